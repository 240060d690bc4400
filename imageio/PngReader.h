#pragma once
// The PNG path of LoadImageFile (internal to imageio), on libpng directly.
//
// Every colour type, bit depth and interlacing gives the samples as stored: alpha channels and
// transparency keys are dropped (the colour under them is kept, never blended), gamma, colour
// profiles and significant-bit chunks leave the values alone, 16-bit samples are rounded to the
// nearest 8-bit value (v / 257) and samples of fewer bits are scaled up exactly.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace imageio::detail {

// Decodes `bytes`, a whole PNG file that has passed the PNG structure checks. Palette and grey
// pictures come back as Format_Mono (1 bit) or Format_Indexed8 with their palette's colours
// (opaque) or the grey levels, the colour ones as Format_RGB888. A pixel whose palette index lies
// beyond the palette is refused, as is any damage libpng finds. Throws ImageFileError naming
// `path`; std::bad_alloc when memory is short.
QImage ReadPng(const QString& path, const QByteArray& bytes);

} // namespace imageio::detail
