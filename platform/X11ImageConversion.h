#pragma once
// Turning the raw pixels of an X server's ZPixmap image into RGB888. Kept apart from the xcb
// calls so that byte orders and channel masks we cannot get from the local X server are testable.

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstddef>
#include <cstdint>

namespace platform::x11 {

// How the server lays out the pixels of a ZPixmap image of the root window's depth.
struct PixelLayout {
    int bitsPerPixel = 32; // 16, 24 or 32 are understood
    bool mostSignificantByteFirst = false;
    std::uint32_t redMask = 0xFF0000;
    std::uint32_t greenMask = 0x00FF00;
    std::uint32_t blueMask = 0x0000FF;
    int scanlinePad = 32; // bits each row is padded to
};

// Whether copyZPixmap understands this layout (TrueColor with 16, 24 or 32 bits per pixel).
bool isSupported(const PixelLayout& layout);

// Bytes in one row of a ZPixmap image `width` pixels wide.
std::size_t bytesPerRow(const PixelLayout& layout, int width);

// Copies the `size` pixels in `data` (`dataLength` bytes, rows padded as the layout says) into
// `target` (RGB888) with their top-left at `at`. Returns false when the layout is unsupported or
// the data is shorter than the image needs; `target` is then unchanged.
bool copyZPixmap(const std::uint8_t* data, std::size_t dataLength, QSize size,
                 const PixelLayout& layout, QImage& target, QPoint at);

} // namespace platform::x11
