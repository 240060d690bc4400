#pragma once
// Memory for large decoded pictures (internal to imageio).

#include <QImage>

namespace imageio::detail {

// A picture of this size and format whose pixel memory is uninitialised. Large pictures get
// memory that the system may back with huge pages where it can, so that filling a 4K picture
// costs a handful of page faults instead of thousands. A null image when memory is short.
QImage NewPictureForOverwrite(int width, int height, QImage::Format format);

} // namespace imageio::detail
