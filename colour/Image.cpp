/*
 * Holds a picture as one block of three bytes per pixel, with no padding between rows. The other
 * allocating constructors delegate to the uninitialised one, which settles the size before they
 * zero or copy the bytes.
 */
#include "colour.h"

#include <algorithm>
#include <utility>

namespace colour {

namespace {

std::size_t byteCountOf(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

} // namespace

// A side of zero or less makes both zero: 5 x -1 becomes 0 x 0 with no pixel bytes.
Image::Image(int width, int height, Uninitialised)
    : width_(width > 0 && height > 0 ? width : 0), height_(width > 0 && height > 0 ? height : 0),
      pixels_(std::make_unique_for_overwrite<std::uint8_t[]>(byteCountOf(width_, height_))) {}

Image::Image(int width, int height) : Image(width, height, Uninitialised{}) {
    std::fill_n(pixels_.get(), byteCount(), std::uint8_t{0});
}

Image Image::forOverwrite(int width, int height) {
    return Image(width, height, Uninitialised{});
}

Image::Image(const Image& other) : Image(other.width_, other.height_, Uninitialised{}) {
    std::copy_n(other.pixels_.get(), byteCount(), pixels_.get());
}

Image& Image::operator=(const Image& other) {
    if (this != &other) {
        // Copying first leaves this image unchanged if the allocation throws.
        Image copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The source becomes 0 x 0, matching the block it gave up.
Image::Image(Image&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)) {}

Image& Image::operator=(Image&& other) noexcept {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    return *this;
}

} // namespace colour
