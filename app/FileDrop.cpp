/*
 * Takes the local file paths out of a drop and tests a path for the bitmap extension. The two
 * functions do not call each other, so a caller that wants only bitmaps has to apply both.
 */
#include "FileDrop.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// Where the file name starts: after the last directory separator (and, for Windows paths, the
// drive colon).
qsizetype fileNameStart(const QString& path) {
    // lastIndexOf gives -1 without a separator, so the name then starts at 0.
    qsizetype start = path.lastIndexOf(QLatin1Char('/')) + 1;
#ifdef Q_OS_WIN
    start = std::max(
        {start, path.lastIndexOf(QLatin1Char('\\')) + 1, path.lastIndexOf(QLatin1Char(':')) + 1});
#endif
    return start;
}

char16_t asciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

bool HasBmpExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Also covers a path without a dot, as -1 lies before any start. In "a.bmp/pic" the dot is at
    // 1 and the name starts at 6.
    if (dot < fileNameStart(path))
        return false;
    const QStringView extension = QStringView(path).mid(dot);
    static constexpr char16_t bmp[] = u".bmp";
    if (extension.size() != 4)
        return false;
    for (qsizetype i = 0; i < 4; ++i) {
        if (asciiLower(extension[i].unicode()) != bmp[i])
            return false;
    }
    return true;
}

QStringList DroppedFilePaths(const QMimeData& data) {
    QStringList paths;
    if (!data.hasUrls())
        return paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}
