#include "Documentation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString DocumentationDirectory() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        exeDir + QStringLiteral("/docs"),
        exeDir + QStringLiteral("/../share/doc/zerith"),
#ifdef ZERITH_BUILD_DOCS_DIR
        // The copy in the build tree, for programs run from elsewhere in it (the tests).
        QStringLiteral(ZERITH_BUILD_DOCS_DIR),
#endif
    };
    for (const QString& dir : candidates) {
        if (QFileInfo::exists(dir + QStringLiteral("/guide.html")))
            return QDir(dir).canonicalPath();
    }
    return {};
}

QUrl DocumentationUrl(const QString& link) {
    const QUrl url(link);
    if (!url.scheme().isEmpty())
        return url;
    QString folder = DocumentationDirectory();
    // Without the pages, the place they belong: the one the user is told about.
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/docs");
    return QUrl::fromLocalFile(QDir(folder).filePath(link));
}
