#pragma once
// Structure checks of the formats other than BMP that Qt decodes here (internal to imageio).
//
// Each check walks the file's own structure against the bytes really there, before any
// decoder sees it: chunk and block lengths must stay within the file, the file must reach its
// format's end mark, and the declared picture size must be one the data can hold. So a cut
// file is refused instead of decoded into made-up pixels, and a few bytes cannot make the
// decoder allocate a picture far beyond what they could describe. Reading the file and decoding
// it stay elsewhere; these functions look at bytes only.

#include <QByteArray>
#include <QString>

namespace imageio::detail {

// Pictures of at most this many pixels are exempt from the density checks (small sparse files
// are honest); larger ones need at least one byte of data for so many pixels as each format's
// best compression can reach.
inline constexpr qint64 kFreePixels = qint64{2048} * 2048;

// Checks `bytes`, the whole file, as the format Qt named (lower case: "png", "jpeg", "gif",
// "ico", "cur", "pbm", "pgm", "ppm", "xbm", "xpm"). Other formats pass unchecked. Throws
// ImageFileError naming `path`.
void CheckFormatStructure(const QString& path, const QByteArray& bytes, const QByteArray& format);

// The first picture of an icon file that CheckFormatStructure passed, when that picture is a
// whole PNG file inside it (as large icons are stored); empty when it is a bitmap. The first is
// the one an icon file opens as.
QByteArray FirstIconPng(const QByteArray& bytes);

// The text formats: PBM, PGM and PPM (plain and raw), XBM and XPM.
void CheckPnm(const QString& path, const QByteArray& bytes);
void CheckXbm(const QString& path, const QByteArray& bytes);
void CheckXpm(const QString& path, const QByteArray& bytes);

} // namespace imageio::detail
