#pragma once
// Decoding the formats other than BMP from the bytes of a whole file (internal to imageio): the
// strict path of LoadImageFile after the file has been read, and of pictures that a BMP file
// wraps.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace imageio::detail {

// Decodes `bytes` as the format its content shows, after that format's structure and size
// checks. Formats without checks of their own are refused, and so are data of no known format;
// the messages say which formats are read. Throws ImageFileError naming `path`.
QImage DecodeOtherFormat(const QString& path, QByteArray bytes);

} // namespace imageio::detail
