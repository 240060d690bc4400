#pragma once
// The BMP path of SaveImageFile (internal to imageio).

#include <QIODevice>
#include <QImage>
#include <QString>

namespace imageio::detail {

// Writes the picture to `device` as one uncompressed, bottom-up BMP file.
//
// The depth is the one LoadImageFile recorded for the file the picture came from (RLE files are
// written uncompressed at their depth), as long as the pixels fit it: palette depths need a
// palette picture whose indices fit, and 16 bits is written as 5-5-5 (or 5-6-5 bit fields when
// the green channel uses its sixth bit, as a loaded 5-6-5 file does). Pictures without a
// recorded depth, or whose pixels do not fit it, are written as 1 bit (two-colour palette
// formats), 8 bits (other palette pictures) or 24 bits (everything else). 32-bit pixels have
// 0 in their fourth byte; alpha is dropped, the colour values are kept as they are.
//
// Throws ImageFileError naming `path` when the device refuses the data or the picture is too
// large for a BMP file.
void WriteBmpFile(const QImage& image, QIODevice& device, const QString& path);

} // namespace imageio::detail
