/*
 * Matches a fixed table of formats against what Qt's image reader reports, and builds from the
 * result both the open dialog's filters and the check on a dropped file's name. Both take their
 * extensions from the same filtered list, so a format the dialog offers is also one a drop
 * accepts. Qt is asked anew each time that list is built; only the table is kept.
 */
#include "PictureFormats.h"

#include <QCoreApplication>
#include <QImageReader>

#include <algorithm>
#include <vector>

namespace {

struct PictureFormat {
    const char* reader;     // the name the image reader knows the format by
    const char* caption;    // how the dialog names it
    QStringList extensions; // lower case, without the dot
};

// In the order the dialog lists them. BMP is always there: the loader has its own reader.
const std::vector<PictureFormat>& KnownFormats() {
    static const std::vector<PictureFormat> formats{
        {"bmp", "BMP", {"bmp"}},           {"png", "PNG", {"png"}},
        {"jpeg", "JPEG", {"jpg", "jpeg"}}, {"gif", "GIF", {"gif"}},
        {"ico", "ICO", {"ico"}},           {"ppm", "PBM/PGM/PPM", {"pbm", "pgm", "ppm"}},
        {"xpm", "XPM", {"xpm"}},           {"xbm", "XBM", {"xbm"}},
    };
    return formats;
}

std::vector<const PictureFormat*> ReadableFormats() {
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    // The pointers lead into the static table, so they stay valid after the return.
    std::vector<const PictureFormat*> found;
    for (const PictureFormat& format : KnownFormats()) {
        if (format.reader == QByteArrayView("bmp") || readable.contains(QByteArray(format.reader)))
            found.push_back(&format);
    }
    return found;
}

QString Patterns(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return patterns.join(u' ');
}

} // namespace

QStringList OpenDialogNameFilters() {
    const std::vector<const PictureFormat*> formats = ReadableFormats();
    QStringList filters;
    // BMP's filter reads as it always has; the dialog opens with it chosen.
    filters << QStringLiteral("BMP(*.bmp)");
    filters << QCoreApplication::translate("PictureFormats", "所有图片(%1)")
                   .arg(OpenablePicturePatterns());
    for (const PictureFormat* format : formats) {
        // A format with several extensions lists them all in one filter, such as JPEG(*.jpg
        // *.jpeg).
        if (format->reader != QByteArrayView("bmp"))
            filters << QStringLiteral("%1(%2)").arg(QLatin1String(format->caption),
                                                    Patterns(format->extensions));
    }
    return filters;
}

QString OpenablePicturePatterns() {
    QStringList all;
    for (const PictureFormat* format : ReadableFormats())
        all << format->extensions;
    return Patterns(all);
}

QString DroppedNameExtension(const QString& path) {
    // Both separators count, and an absent one gives -1, which no dot lies before. In C:\a.b\c the
    // last dot is at 4 and the last separator at 6, so the result is empty.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || dot < slash || dot < path.lastIndexOf(u':'))
        return {};
    // A name that ends in a dot gives an empty text too, which IsOpenablePictureName refuses.
    return path.mid(dot + 1).toLower();
}

bool IsOpenablePictureName(const QString& path) {
    const QString extension = DroppedNameExtension(path);
    if (extension.isEmpty())
        return false;
    const std::vector<const PictureFormat*> formats = ReadableFormats();
    return std::any_of(formats.begin(), formats.end(), [&](const PictureFormat* format) {
        return format->extensions.contains(extension);
    });
}
