/*
 * Reduces a drop's URL list to local paths; without URLs the list is empty.
 */
#include "FileDrop.h"

#include <QMimeData>
#include <QUrl>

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
