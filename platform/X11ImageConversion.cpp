/*
 * Copies a raw server image into part of an RGB888 picture, checking the layout and the data
 * length before the first write. The padded row length serves both that check and the step from
 * one source row to the next. Pixels in the common byte layout are copied byte by byte; others are
 * assembled into one number, from which each channel's mask picks its bits and scales them to
 * eight. No state is kept between calls.
 */
#include "X11ImageConversion.h"

#include <bit>

namespace platform::x11 {

namespace {

bool isContiguousMask(std::uint32_t mask) {
    // countr_zero gives 32 for an empty mask, and shifting a 32-bit value by 32 is undefined, so
    // zero has to leave first.
    if (mask == 0)
        return false;
    const std::uint32_t lowest = mask >> std::countr_zero(mask);
    // Adding one to a solid run of ones clears the whole run: 0xF800 shifts down to 0x1F, and 0x1F
    // & 0x20 is 0. A gap leaves bits behind: 0xF0F & 0xF10 is 0xF00.
    return (lowest & (lowest + 1)) == 0;
}

// One channel's place in a pixel value and how to widen or narrow it to eight bits.
class Channel {
public:
    explicit Channel(std::uint32_t mask)
        : mask_(mask), shift_(std::countr_zero(mask)), bits_(std::popcount(mask)) {}

    std::uint8_t from(std::uint32_t pixel) const {
        const std::uint32_t value = (pixel & mask_) >> shift_;
        if (bits_ >= 8)
            return static_cast<std::uint8_t>(value >> (bits_ - 8));
        const std::uint32_t maximum = (1u << bits_) - 1;
        // Rounds to nearest and maps the full value to 255: with five bits, 31 gives 7920 / 31 =
        // 255 and 16 gives 4095 / 31 = 132.
        return static_cast<std::uint8_t>((value * 255 + maximum / 2) / maximum);
    }

private:
    std::uint32_t mask_;
    int shift_;
    int bits_;
};

std::uint32_t readPixel(const std::uint8_t* p, int bytes, bool msbFirst) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        // The most significant byte has to be taken first: for the bytes 34 12 in little-endian
        // order, index 1 and then 0 give 0x1234.
        const int byteIndex = msbFirst ? i : bytes - 1 - i;
        value = (value << 8) | p[byteIndex];
    }
    return value;
}

} // namespace

bool isSupported(const PixelLayout& layout) {
    const bool knownDepth =
        layout.bitsPerPixel == 16 || layout.bitsPerPixel == 24 || layout.bitsPerPixel == 32;
    const bool knownPad =
        layout.scanlinePad == 8 || layout.scanlinePad == 16 || layout.scanlinePad == 32;
    return knownDepth && knownPad && isContiguousMask(layout.redMask) &&
           isContiguousMask(layout.greenMask) && isContiguousMask(layout.blueMask);
}

std::size_t bytesPerRow(const PixelLayout& layout, int width) {
    const std::size_t bits = static_cast<std::size_t>(width) * layout.bitsPerPixel;
    const std::size_t pad = static_cast<std::size_t>(layout.scanlinePad);
    // Rounds up to whole pad units: three 24-bit pixels are 72 bits, which a pad of 32 makes 96
    // bits, or 12 bytes.
    return (bits + pad - 1) / pad * pad / 8;
}

bool copyZPixmap(const std::uint8_t* data, std::size_t dataLength, QSize size,
                 const PixelLayout& layout, QImage& target, QPoint at) {
    if (!isSupported(layout) || size.isEmpty() || target.format() != QImage::Format_RGB888)
        return false;
    const std::size_t stride = bytesPerRow(layout, size.width());
    if (dataLength < stride * static_cast<std::size_t>(size.height()))
        return false;

    // Only the part that lands inside the target is written.
    const QRect destination = QRect(at, size).intersected(target.rect());
    if (destination.isEmpty())
        return true;

    const int bytes = layout.bitsPerPixel / 8;
    const Channel red(layout.redMask), green(layout.greenMask), blue(layout.blueMask);
    const bool standardLayout = bytes == 4 && !layout.mostSignificantByteFirst &&
                                layout.redMask == 0xFF0000 && layout.greenMask == 0xFF00 &&
                                layout.blueMask == 0xFF;
    for (int y = destination.top(); y <= destination.bottom(); ++y) {
        // A negative `at` starts the source inside the image: with at.x() = -2 and left = 0, two
        // pixels of the row are skipped.
        const std::uint8_t* source = data + static_cast<std::size_t>(y - at.y()) * stride +
                                     static_cast<std::size_t>(destination.left() - at.x()) * bytes;
        std::uint8_t* out = target.scanLine(y) + static_cast<std::size_t>(destination.left()) * 3;
        if (standardLayout) {
            // The usual 32-bit little-endian layout: bytes are blue, green, red, unused.
            for (int x = 0; x < destination.width(); ++x, source += 4, out += 3) {
                out[0] = source[2];
                out[1] = source[1];
                out[2] = source[0];
            }
            continue;
        }
        for (int x = 0; x < destination.width(); ++x, source += bytes, out += 3) {
            const std::uint32_t pixel = readPixel(source, bytes, layout.mostSignificantByteFirst);
            out[0] = red.from(pixel);
            out[1] = green.from(pixel);
            out[2] = blue.from(pixel);
        }
    }
    return true;
}

} // namespace platform::x11
