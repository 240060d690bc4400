#pragma once
// The strict BMP path of LoadImageFile (internal to imageio).

#include <QIODevice>
#include <QImage>
#include <QString>

namespace imageio::detail {

// Checks the headers of the open file (or of a buffer holding its bytes) against what its pixel
// data needs, then decodes it. Uncompressed and bit-field files are decoded by Qt's BMP reader
// (never by content sniffing); RLE files by our own decoder, which insists on a complete stream.
// The file's bits per pixel are recorded under kBmpDepthKey. Throws ImageFileError.
QImage ReadBmpFile(const QString& path, QIODevice& file);

// Reason text when a declared size exceeds the decoding limits; empty when it is acceptable.
QString SizeProblem(qint64 width, qint64 height);

} // namespace imageio::detail
