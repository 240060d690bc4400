#include "ImageFile.h"

#include "BmpReader.h"
#include "BmpWriter.h"
#include "FileNames.h"
#include "FormatChecks.h"
#include "NativeFile.h"
#include "OtherFormats.h"
#include "PngReader.h"
#include "ReplacingFile.h"
#include "StandardErrorCapture.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace imageio {
namespace {

QString DisplayName(const QString& path) {
    return DisplayFileName(path);
}

// Qt's decoders report trouble as logged warnings: libpng says why a read failed, and the JPEG
// decoder reports damaged or truncated data only that way (it fills the missing part with grey
// and calls the read a success). While a file is decoded on this thread, the warnings are
// collected here instead of being printed; messages of other threads go on as before. libpng
// prints its fatal errors on standard error itself, so that is caught meanwhile as well.
// The message handler is one for the whole program, so decodes that collect messages take
// turns: two of them at once, on two threads, would each put back the other's handler.
class DecoderMessages {
public:
    DecoderMessages() : turn_(turns_), thread_(QThread::currentThread()) {
        active_.store(this);
        previous_ = qInstallMessageHandler(&Handle);
    }
    ~DecoderMessages() {
        stopCapture();
        qInstallMessageHandler(previous_);
        active_.store(nullptr);
    }
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;

    const QString& first() const { return first_; }
    const QString& firstJpegWarning() const { return firstJpeg_; }
    const QString& libpngError() const { return libpng_; }

    // Ends the catching of standard error: libpng's lines are the decoder's, anything else
    // written meanwhile (by another thread) is passed on.
    void stopCapture() {
        for (const QByteArray& line : capture_.stop().split('\n')) {
            if (line.startsWith("libpng")) {
                if (libpng_.isEmpty()) {
                    libpng_ = QString::fromUtf8(line.trimmed());
                }
            } else if (!line.isEmpty()) {
                std::fprintf(stderr, "%s\n", line.constData());
            }
        }
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        DecoderMessages* self = active_.load();
        if (self != nullptr && QThread::currentThread() == self->thread_ && type != QtFatalMsg) {
            // Notes (libpng's warnings about ancillary chunks) are dropped; warnings explain a
            // failure in the program's own message, never as stray lines of their own.
            if (type != QtWarningMsg && type != QtCriticalMsg) {
                return;
            }
            if (self->first_.isEmpty()) {
                self->first_ = text;
            }
            if (self->firstJpeg_.isEmpty() && context.category != nullptr &&
                std::strcmp(context.category, "qt.gui.imageio.jpeg") == 0) {
                self->firstJpeg_ = text;
            }
            return;
        }
        if (previous_ != nullptr) {
            previous_(type, context, text);
        } else {
            std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        }
    }

    static inline std::mutex turns_;
    static inline std::atomic<DecoderMessages*> active_{nullptr};
    static inline QtMessageHandler previous_ = nullptr;
    std::lock_guard<std::mutex> turn_;
    detail::StandardErrorCapture capture_;
    QThread* thread_;
    QString first_;
    QString firstJpeg_;
    QString libpng_;
};

// The picture without the recorded BMP depth, which is ours and not part of the picture. It
// reads the pixels of `image` in place, so it is valid only while `image` lives unchanged.
QImage WithoutBmpDepth(const QImage& image) {
    if (image.text(kBmpDepthKey).isEmpty()) {
        return image;
    }
    QImage view(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                image.format());
    view.setColorTable(image.colorTable());
    view.setDotsPerMeterX(image.dotsPerMeterX());
    view.setDotsPerMeterY(image.dotsPerMeterY());
    view.setOffset(image.offset());
    view.setColorSpace(image.colorSpace());
    for (const QString& key : image.textKeys()) {
        if (key != kBmpDepthKey) {
            view.setText(key, image.text(key));
        }
    }
    return view;
}

void WritePng(const QImage& image, detail::ReplacingFile& file, const QString& path) {
    QImageWriter writer(&file, "png");
    if (!writer.write(WithoutBmpDepth(image)) || file.failed()) {
        if (file.failed()) {
            file.throwFailure();
        }
        throw ImageFileError(
            path, ImageFileProblem::WriteFailed,
            QStringLiteral("cannot write the picture (%1)").arg(writer.errorString()));
    }
}

bool CanAllocate(QSize size, QImage::Format format) {
    const QImage probe(size, format == QImage::Format_Invalid ? QImage::Format_ARGB32 : format);
    return !probe.isNull();
}

// No picture within the decoding limits needs a file this large, whatever its format.
constexpr qint64 kMaxOtherFileBytes = qint64{4} << 30;

// The formats read, each with structure checks of its own before its decoder sees it. Another
// format that a Qt plug-in of the machine would decode is refused: its files would go unchecked.
constexpr const char* kReadFormats[] = {"png", "jpeg", "gif", "ico", "cur",
                                        "pbm", "pgm",  "ppm", "xbm", "xpm"};

QString ReadFormatsText() {
    return QStringLiteral("the formats read are BMP, PNG, JPEG, GIF, ICO, CUR, PBM, PGM, PPM, "
                          "XBM and XPM");
}

// A picture format that is known by its first bytes but not read here.
QString FormatNameOf(const QByteArray& bytes) {
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") {
        return QStringLiteral("WebP");
    }
    if (bytes.startsWith(QByteArrayView("II*\0", 4)) ||
        bytes.startsWith(QByteArrayView("MM\0*", 4))) {
        return QStringLiteral("TIFF");
    }
    return {};
}

[[noreturn]] void RefuseFormat(const QString& path, const QString& name) {
    throw ImageFileError(path, ImageFileProblem::Unsupported,
                         QStringLiteral("a %1 picture, a format that is not read (%2)")
                             .arg(name, ReadFormatsText()));
}

} // namespace

namespace detail {

QImage DecodeOtherFormat(const QString& path, QByteArray bytes) {
    // PNG is read with libpng directly: Qt's handler makes up pixels for some transparency
    // keys and palettes.
    if (bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n"))) {
        CheckFormatStructure(path, bytes, "png");
        return ReadPng(path, bytes);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DecoderMessages messages;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(static_cast<int>(kMaxDecodedBytes >> 20));
    if (const QString name = FormatNameOf(bytes); !name.isEmpty()) {
        RefuseFormat(path, name);
    }
    if (!reader.canRead()) {
        throw ImageFileError(
            path, ImageFileProblem::UnknownFormat,
            QStringLiteral("not an image file of a known format (%1)").arg(ReadFormatsText()));
    }
    const QByteArray named = reader.format().toLower();
    if (std::none_of(std::begin(kReadFormats), std::end(kReadFormats),
                     [&](const char* f) { return named == f; })) {
        RefuseFormat(path, QString::fromLatin1(named.toUpper()));
    }
    CheckFormatStructure(path, bytes, named);
    // An icon stored as a PNG file is read as PNG files are, not by the icon decoder's own PNG
    // reading.
    if (named == "ico" || named == "cur") {
        if (const QByteArray png = FirstIconPng(bytes); !png.isEmpty()) {
            return ReadPng(path, png);
        }
    }
    const QString format = QString::fromLatin1(reader.format().toUpper());
    // The declared size, checked before anything is allocated for the pixels.
    const QSize declared = reader.size();
    if (declared.isValid()) {
        if (const QString problem = SizeProblem(declared.width(), declared.height());
            !problem.isEmpty()) {
            throw ImageFileError(path, ImageFileProblem::TooLarge, problem);
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // Qt's decoders give up without a word when there is no memory for the picture: when
        // a picture of the declared size cannot be had now either, that was the reason.
        if (declared.isValid() && !CanAllocate(declared, reader.imageFormat())) {
            throw std::bad_alloc();
        }
        messages.stopCapture();
        const QString why = !messages.first().isEmpty()         ? messages.first()
                            : !messages.libpngError().isEmpty() ? messages.libpngError()
                                                                : reader.errorString();
        throw ImageFileError(path, ImageFileProblem::Damaged,
                             QStringLiteral("cannot decode the %1 image (%2)").arg(format, why));
    }
    if (!messages.firstJpegWarning().isEmpty()) {
        throw ImageFileError(
            path, ImageFileProblem::Damaged,
            QStringLiteral("the JPEG data is damaged (%1)").arg(messages.firstJpegWarning()));
    }
    if (const QString problem = SizeProblem(image.width(), image.height()); !problem.isEmpty()) {
        throw ImageFileError(path, ImageFileProblem::TooLarge, problem);
    }
    // A text field of, say, a GIF file must not pass for the depth of a BMP file.
    if (!image.text(kBmpDepthKey).isEmpty()) {
        image = WithoutBmpDepth(image).copy();
    }
    return image;
}

} // namespace detail

namespace {

QImage ReadOtherFormat(const QString& path, QIODevice& file) {
    if (file.size() > kMaxOtherFileBytes) {
        throw ImageFileError(path, ImageFileProblem::TooLarge,
                             QStringLiteral("the file is too large (%1 MiB) for a picture within "
                                            "the decoding limits")
                                 .arg(file.size() >> 20));
    }
    // The decoder reads the very bytes that the structure checks have seen. The data of a pipe
    // is in memory already, and is shared rather than copied.
    const auto* inMemory = qobject_cast<const QBuffer*>(&file);
    QByteArray bytes = inMemory != nullptr ? inMemory->data() : file.readAll();
    if (bytes.size() != file.size()) {
        throw ImageFileError(path, ImageFileProblem::ReadFailed,
                             QStringLiteral("cannot read the file (%1)").arg(file.errorString()));
    }
    file.close();
    return detail::DecodeOtherFormat(path, std::move(bytes));
}

} // namespace

ImageFileError::ImageFileError(const QString& path, ImageFileProblem problem, const QString& reason)
    : std::runtime_error((DisplayName(path) + QStringLiteral(": ") + reason).toStdString()),
      path_(path), problem_(problem), reason_(reason) {}

QString ImageFileError::message() const {
    return QString::fromUtf8(what());
}

bool HasBmpExtension(const QString& path) {
    return path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
}

namespace {

// No pipe is read past this: it would be refused as a file of this size.
constexpr qint64 kMaxStreamBytes = kMaxOtherFileBytes;

// All the data of a pipe, up to the size that no picture within the limits needs.
QByteArray ReadStream(const QString& path, QFile& stream) {
    QByteArray bytes;
    constexpr qint64 kChunk = qint64{1} << 20;
    for (;;) {
        if (bytes.size() > kMaxStreamBytes) {
            throw ImageFileError(path, ImageFileProblem::TooLarge,
                                 QStringLiteral("the data is too large (more than %1 MiB) for a "
                                                "picture within the decoding limits")
                                     .arg(kMaxStreamBytes >> 20));
        }
        const qsizetype had = bytes.size();
        bytes.resize(had + kChunk);
        const qint64 read = stream.read(bytes.data() + had, kChunk);
        if (read < 0) {
            throw ImageFileError(
                path, ImageFileProblem::ReadFailed,
                QStringLiteral("cannot read the data (%1)").arg(stream.errorString()));
        }
        bytes.resize(had + read);
        if (read == 0) {
            return bytes;
        }
    }
}

// The picture in `device`: a file, or a buffer with all of a pipe's data.
QImage LoadFrom(const QString& path, QIODevice& device, bool fromStream) {
    // BMP files are never sniffed for other content; files of other names that start like a
    // BMP get the same strict checks instead of the lenient decoder.
    if (device.size() > 0 && (HasBmpExtension(path) || device.peek(2) == QByteArrayView("BM"))) {
        return detail::ReadBmpFile(path, device);
    }
    if (device.size() == 0) {
        throw ImageFileError(path, ImageFileProblem::Empty,
                             fromStream ? QStringLiteral("no data came through the pipe")
                                        : QStringLiteral("the file is empty"));
    }
    return ReadOtherFormat(path, device);
}

QImage LoadCheckedFile(const QString& path) {
    QFile file;
    detail::InputKind kind = detail::InputKind::Regular;
    detail::SystemError error;
    if (!detail::OpenForReading(path, file, kind, error)) {
        throw ImageFileError(path, error.problem,
                             QStringLiteral("cannot open the file (%1)").arg(error.text));
    }
    switch (kind) {
    case detail::InputKind::Folder:
        throw ImageFileError(path, ImageFileProblem::IsFolder,
                             QStringLiteral("is a folder, not an image file"));
    case detail::InputKind::Device:
        // A device may never end, and has no size to check the picture against.
        throw ImageFileError(path, ImageFileProblem::NotRegularFile,
                             QStringLiteral("is a device, not an image file"));
    case detail::InputKind::Stream: {
        // A pipe (standard input as /dev/stdin, say) is read to its end first; the picture
        // is then checked against the size of that data as it would be against a file's.
        QByteArray bytes = ReadStream(path, file);
        file.close();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return LoadFrom(path, buffer, true);
    }
    case detail::InputKind::Regular:
        break;
    }
    return LoadFrom(path, file, false);
}

} // namespace

QImage LoadImageFile(const QString& path) {
    try {
        return LoadCheckedFile(path);
    } catch (const std::bad_alloc&) {
        throw ImageFileError(path, ImageFileProblem::OutOfMemory,
                             QStringLiteral("not enough memory to read the picture"));
    }
}

int RecordedBmpDepth(const QImage& image) {
    static constexpr std::array<int, 6> depths{1, 4, 8, 16, 24, 32};
    bool ok = false;
    const int depth = image.text(kBmpDepthKey).toInt(&ok);
    return ok && std::find(depths.begin(), depths.end(), depth) != depths.end() ? depth : 0;
}

QImage ToRgb888(const QImage& image) {
    if (image.isNull() || image.format() == QImage::Format_RGB888) {
        return image;
    }
    QImage converted = image.convertToFormat(QImage::Format_RGB888);
    if (converted.isNull()) {
        throw std::bad_alloc();
    }
    return converted;
}

colour::ImageView ViewOf(const QImage& rgb888) {
    if (rgb888.isNull()) {
        return {};
    }
    if (rgb888.format() != QImage::Format_RGB888) {
        throw std::invalid_argument("ViewOf needs a QImage::Format_RGB888 image");
    }
    return {rgb888.width(), rgb888.height(), rgb888.bytesPerLine(), rgb888.constBits()};
}

QImage ToQImage(const colour::Image& image) {
    if (image.empty()) {
        return {};
    }
    QImage out(image.width(), image.height(), QImage::Format_RGB888);
    if (out.isNull()) {
        throw std::bad_alloc();
    }
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(out.scanLine(y), image.row(y), static_cast<std::size_t>(image.stride()));
    }
    return out;
}

bool IsSupportedSaveName(const QString& path) {
    return HasBmpExtension(path) || path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

namespace {

void WriteImageFile(const QImage& image, const QString& path) {
    detail::ReplacingFile file(path);
    file.create();
    try {
        if (HasBmpExtension(path)) {
            detail::WriteBmpFile(image, file, path);
        } else {
            WritePng(image, file, path);
        }
    } catch (const ImageFileError&) {
        // The writer saw the device refuse the data; the device knows why.
        if (file.failed()) {
            file.throwFailure();
        }
        throw;
    }
    file.commit();
}

} // namespace

void SaveImageFile(const QImage& image, const QString& path) {
    if (!IsSupportedSaveName(path)) {
        throw ImageFileError(path, ImageFileProblem::UnsupportedName,
                             QStringLiteral("cannot save this file type (the name must "
                                            "end in .bmp or .png)"));
    }
    if (image.isNull()) {
        throw ImageFileError(path, ImageFileProblem::NothingToSave,
                             QStringLiteral("there is no picture to save"));
    }
    try {
        WriteImageFile(image, path);
    } catch (const std::bad_alloc&) {
        throw ImageFileError(path, ImageFileProblem::OutOfMemory,
                             QStringLiteral("not enough memory to write the picture"));
    }
}

} // namespace imageio
