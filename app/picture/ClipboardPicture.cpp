/*
 * Rejects absent or empty clipboard images before converting the rest.
 */
#include "ClipboardPicture.h"

#include "ImageFile.h"

#include <QClipboard>
#include <QMimeData>

std::optional<QImage> ClipboardPicture(const QClipboard& clipboard) {
    const QMimeData* data = clipboard.mimeData();
    if (!data || !data->hasImage())
        return std::nullopt;
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    // An advertised image can still convert to a null one.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    return imageio::ToRgb888(picture);
}
