/*
 * Turns the image library's error, a path plus a kind of problem, into translated text for the
 * user. The open and save functions both look up the reason by kind and put it under a line naming
 * the file; only opening may add a list of readable formats. The free functions are the public
 * face of a file-local class that holds the wording.
 */
#include "ImageFileMessages.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The texts' translation context.
class ImageFileMessages {
    // Provides tr() with this class as context, without deriving from QObject.
    Q_DECLARE_TR_FUNCTIONS(ImageFileMessages)
public:
    static QString reason(imageio::ImageFileProblem problem);
    static QString openFailed(const QString& file, const QString& reason) {
        // Both values go into one arg() call, so a file name containing "%2" is kept as it is
        // rather than replaced by the reason.
        return tr("打开图片失败：%1\n%2").arg(file, reason);
    }
    static QString saveFailed(const QString& file, const QString& reason) {
        return tr("保存图片失败：%1\n%2").arg(file, reason);
    }
};

QString ImageFileMessages::reason(imageio::ImageFileProblem problem) {
    using P = imageio::ImageFileProblem;
    switch (problem) {
    case P::NotFound:
        return tr("找不到该文件或它所在的文件夹");
    case P::PermissionDenied:
        return tr("没有访问该文件的权限");
    case P::IsFolder:
        return tr("这是一个文件夹，不是文件");
    case P::NotRegularFile:
        return tr("这不是普通文件（而是管道或设备），无法使用");
    case P::Empty:
        return tr("文件是空的");
    case P::ReadFailed:
        return tr("读取文件时出错");
    case P::UnknownFormat:
        return tr("不是可以识别的图片文件");
    case P::NotBmp:
        return tr("不是 BMP 文件");
    case P::Unsupported:
        return tr("图片使用了不支持的格式");
    case P::Truncated:
        return tr("文件不完整，图片数据被截断了");
    case P::Damaged:
        return tr("文件已损坏");
    case P::TooLarge:
        // The limits are written out as plain text, so they must be changed by hand whenever the
        // loader's limits change.
        return tr("图片太大（每边最多 30000 像素，解码后最多 1 GiB）");
    case P::OutOfMemory:
        return tr("内存不足");
    case P::UnsupportedName:
        return tr("只能保存为 BMP 或 PNG 文件");
    case P::NothingToSave:
        return tr("没有可以保存的图片");
    case P::TooLargeToSave:
        return tr("图片太大，无法保存为 BMP 文件");
    case P::NoSpace:
        return tr("磁盘空间不足");
    case P::FileTooLarge:
        return tr("文件超过了系统允许的最大大小");
    case P::ReadOnly:
        return tr("磁盘是只读的");
    case P::WriteFailed:
        return tr("写入文件时出错");
    // There is no default label, so compilers can warn about a kind without a case. Such a value
    // gets the general text below.
    case P::Other:
        break;
    }
    return tr("无法处理该文件");
}

} // namespace

QString ImageFileReason(imageio::ImageFileProblem problem) {
    return ImageFileMessages::reason(problem);
}

QString OpenFailedText(const imageio::ImageFileError& error) {
    QString text = ImageFileMessages::openFailed(QDir::toNativeSeparators(error.path()),
                                                 ImageFileReason(error.problem()));
    // A picture of another format (WebP, TIFF...) is refused by what it is: the user then
    // needs to know what to save it as.
    const imageio::ImageFileProblem problem = error.problem();
    // This function lies outside the class, so the translation context is spelled out and must
    // stay equal to the class name.
    if (problem == imageio::ImageFileProblem::UnknownFormat ||
        problem == imageio::ImageFileProblem::Unsupported)
        text += u'\n' +
                QCoreApplication::translate(
                    "ImageFileMessages",
                    "可以读取的格式：BMP、PNG、JPEG、GIF、ICO、CUR、PBM、PGM、PPM、XBM 和 XPM。");
    return text;
}

QString SaveFailedText(const imageio::ImageFileError& error) {
    return ImageFileMessages::saveFailed(QDir::toNativeSeparators(error.path()),
                                         ImageFileReason(error.problem()));
}
