// Collecting the distinct colours of an image region in column order.

#include "HexDigits.h"
#include "colour.h"

#include <algorithm>
#include <array>

namespace colour {

namespace {

constexpr std::size_t colourCount = std::size_t{1} << 24;

// The 0xRRGGBB value of a text of exactly six upper-case hexadecimal digits, which is how
// every harvested colour is written; -1 for any other text.
std::int64_t canonicalColour(std::string_view text) {
    if (text.size() != 6) {
        return -1;
    }
    std::uint32_t rgb = 0;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return -1;
        }
        rgb = rgb * 16 + static_cast<std::uint32_t>(detail::hexDigitValue(c));
    }
    return rgb;
}

} // namespace

SeenSet::SeenSet() : bits_(colourCount / 64) {}

bool SeenSet::containsRgb(std::uint32_t rgb) const {
    rgb &= 0xFFFFFF;
    return (bits_[rgb / 64] >> (rgb % 64)) & 1;
}

void SeenSet::insertRgb(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    bits_[rgb / 64] |= std::uint64_t{1} << (rgb % 64);
}

void SeenSet::insert(std::string_view colourText) {
    const std::int64_t rgb = canonicalColour(colourText);
    if (rgb >= 0) {
        insertRgb(static_cast<std::uint32_t>(rgb));
    } else if (!contains(colourText)) {
        others_.emplace_back(colourText);
    }
}

bool SeenSet::contains(std::string_view colourText) const {
    const std::int64_t rgb = canonicalColour(colourText);
    if (rgb >= 0) {
        return containsRgb(static_cast<std::uint32_t>(rgb));
    }
    return std::find(others_.begin(), others_.end(), colourText) != others_.end();
}

namespace {

// Marks a pixel that the channel ranges reject; no 0xRRGGBB value has this bit.
constexpr std::uint32_t rejected = 0x80000000u;

// A lookup per channel: whether the value lies inside that channel's range.
struct ChannelFilter {
    std::array<std::uint8_t, 256> red{};
    std::array<std::uint8_t, 256> green{};
    std::array<std::uint8_t, 256> blue{};

    explicit ChannelFilter(const ChannelRanges* ranges) {
        for (int v = 0; v < 256; ++v) {
            red[v] = !ranges || (ranges->minr <= v && v <= ranges->maxr);
            green[v] = !ranges || (ranges->ming <= v && v <= ranges->maxg);
            blue[v] = !ranges || (ranges->minb <= v && v <= ranges->maxb);
        }
    }
};

// Columns per strip: the strip's pixels, transposed, should stay in the core's own cache while
// they are walked, yet each row piece read should span a few cache lines.
int stripWidthFor(int columns, int rows) {
    constexpr int bufferPixels = 1 << 15;
    const int width = std::clamp(bufferPixels / std::max(rows, 1), 16, 256);
    return std::min(width, columns);
}

} // namespace

bool HarvestColors(const ImageView& image, PixelRect rect, SeenSet& seen,
                   const ChannelRanges* ranges, const ColourSink& sink,
                   const HarvestProgress& progress) {
    if (image.empty()) {
        return true;
    }
    const int xa = std::max(std::min(rect.x1, rect.x2), 0);
    const int xb = std::min(std::max(rect.x1, rect.x2), image.width - 1);
    const int ya = std::max(std::min(rect.y1, rect.y2), 0);
    const int yb = std::min(std::max(rect.y1, rect.y2), image.height - 1);
    if (xa > xb || ya > yb) {
        return true;
    }
    const int columns = xb - xa + 1;
    const int rows = yb - ya + 1;
    const int stripWidth = stripWidthFor(columns, rows);
    const ChannelFilter filter(ranges);
    const bool filtered = ranges != nullptr;

    // A row-major image walked column by column touches a new cache line at every pixel. So
    // each strip of columns is first read row by row, which is cheap, into a column-major
    // buffer, and the buffer is then walked in column order.
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(stripWidth) * rows);
    char text[6];
    for (int x0 = xa; x0 <= xb; x0 += stripWidth) {
        const int width = std::min(stripWidth, xb - x0 + 1);
        for (int y = ya; y <= yb; ++y) {
            const std::uint8_t* in = image.row(y) + static_cast<std::ptrdiff_t>(x0) * 3;
            std::uint32_t* out = strip.data() + (y - ya);
            for (int c = 0; c < width; ++c, in += 3, out += rows) {
                std::uint32_t rgb = std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
                if (filtered && !(filter.red[in[0]] & filter.green[in[1]] & filter.blue[in[2]])) {
                    rgb = rejected;
                }
                *out = rgb;
            }
        }
        const std::uint32_t* pixel = strip.data();
        const std::uint32_t* end = pixel + static_cast<std::size_t>(width) * rows;
        for (; pixel != end; ++pixel) {
            const std::uint32_t rgb = *pixel;
            if (rgb == rejected || seen.containsRgb(rgb)) {
                continue;
            }
            seen.insertRgb(rgb);
            detail::writeColourText(text, rgb);
            if (sink) {
                sink(std::string_view(text, 6));
            }
        }
        if (progress) {
            const bool more = x0 + width <= xb;
            const double done = static_cast<double>(x0 + width - xa) / columns;
            if (!progress(done) && more) {
                return false;
            }
        }
    }
    return true;
}

} // namespace colour
