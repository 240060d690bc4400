// Collecting the distinct colours of an image region in column order.

#include "HexDigits.h"
#include "colour.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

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

// The bit number of a colour given as 0xRRGGBB: red | green << 8 | blue << 16.
std::uint32_t bitOfRgb(std::uint32_t rgb) {
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

// The 0xRRGGBB value of a bit number.
std::uint32_t rgbOfBit(std::uint32_t bit) {
    return (bit & 0xFF) << 16 | (bit & 0xFF00) | (bit >> 16 & 0xFF);
}

} // namespace

namespace detail {

struct SeenBits {
    static std::uint64_t* words(SeenSet& seen) { return seen.bits_.data(); }
};

} // namespace detail

SeenSet::SeenSet() : bits_(colourCount / 64) {}

bool SeenSet::containsRgb(std::uint32_t rgb) const {
    const std::uint32_t bit = bitOfRgb(rgb);
    return (bits_[bit / 64] >> (bit % 64)) & 1;
}

void SeenSet::insertRgb(std::uint32_t rgb) {
    const std::uint32_t bit = bitOfRgb(rgb);
    bits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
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

// Marks a pixel that the channel ranges reject; no colour's bit number has this bit.
constexpr std::uint32_t rejected = 0x80000000u;

// A lookup per channel: whether the value lies inside that channel's range.
struct ChannelFilter {
    std::array<std::uint8_t, 256> red{};
    std::array<std::uint8_t, 256> green{};
    std::array<std::uint8_t, 256> blue{};

    explicit ChannelFilter(const ChannelRanges& ranges) {
        for (int v = 0; v < 256; ++v) {
            red[v] = ranges.minr <= v && v <= ranges.maxr;
            green[v] = ranges.ming <= v && v <= ranges.maxg;
            blue[v] = ranges.minb <= v && v <= ranges.maxb;
        }
    }
    bool admits(std::uint32_t bit) const {
        return red[bit & 0xFF] & green[bit >> 8 & 0xFF] & blue[bit >> 16 & 0xFF];
    }
};

// Columns per strip. The strip's pixels, transposed, are walked in order, so they may live
// in the larger caches; what matters more is that each row piece read spans several cache
// lines, since every piece starts a new memory stream.
int stripWidthFor(int columns, int rows) {
    constexpr int bufferPixels = 1 << 18;
    const int width = std::clamp(bufferPixels / std::max(rows, 1), 16, 256);
    return std::min(width, columns);
}

// Asks for the cache lines of `bytes` bytes from `p` ahead of use.
void prefetch([[maybe_unused]] const std::uint8_t* p, [[maybe_unused]] int bytes) {
#if defined(__GNUC__)
    for (int offset = 0; offset < bytes; offset += 64) {
        __builtin_prefetch(p + offset);
    }
    __builtin_prefetch(p + bytes - 1);
#endif
}

// The bit number of the pixel at `p`, read as one 32-bit word whose top byte (the next
// pixel's red) is dropped; `p` must have a byte after the pixel.
std::uint32_t bitOfPixelWithSpare(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t word;
        std::memcpy(&word, p, 4);
        return word & 0xFFFFFF;
    } else {
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    }
}

std::uint32_t bitOfPixel(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}

// Tests and sets each pixel's bit in column order, handing the text of every colour not seen
// before to `sink`; with `filtered`, pixels marked rejected are passed over.
template <bool filtered>
void walkStrip(const std::uint32_t* pixel, const std::uint32_t* end, std::uint64_t* seenBits,
               const ColourSink& sink) {
    char text[6];
    for (; pixel != end; ++pixel) {
        const std::uint32_t bit = *pixel;
        if (filtered && bit == rejected) {
            continue;
        }
        std::uint64_t& word = seenBits[bit / 64];
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        if (word & mask) {
            continue;
        }
        word |= mask;
        if (sink) {
            detail::writeColourText(text, rgbOfBit(bit));
            sink(std::string_view(text, 6));
        }
    }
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
    const std::optional<ChannelFilter> filter =
        ranges ? std::optional<ChannelFilter>(*ranges) : std::nullopt;
    std::uint64_t* seenBits = detail::SeenBits::words(seen);

    // Walking a row-major image column by column touches a new cache line at every pixel. So
    // each strip of columns is first read row by row into a column-major buffer of bit
    // numbers, and the buffer is then walked in column order.
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(stripWidth) * rows);
    constexpr int rowsAhead = 4;
    for (int x0 = xa; x0 <= xb; x0 += stripWidth) {
        const int width = std::min(stripWidth, xb - x0 + 1);
        int y = ya;
        // Four rows at a time, so that each column of the buffer gets four neighbouring
        // entries per visit instead of one: a quarter of the cache lines touched.
        for (; y + 3 <= yb; y += 4) {
            if (y + 3 + rowsAhead <= yb) {
                for (int k = 0; k < 4; ++k) {
                    prefetch(image.row(y + k + rowsAhead) + static_cast<std::ptrdiff_t>(x0) * 3,
                             width * 3);
                }
            }
            const std::uint8_t* in[4];
            for (int k = 0; k < 4; ++k) {
                in[k] = image.row(y + k) + static_cast<std::ptrdiff_t>(x0) * 3;
            }
            std::uint32_t* out = strip.data() + (y - ya);
            for (int c = 0; c + 1 < width; ++c, out += rows) {
                for (int k = 0; k < 4; ++k) {
                    out[k] = bitOfPixelWithSpare(in[k]);
                    in[k] += 3;
                }
            }
            // The last pixel of each piece is read bytewise: it may be the last of the image.
            for (int k = 0; k < 4; ++k) {
                out[k] = bitOfPixel(in[k]);
            }
        }
        for (; y <= yb; ++y) {
            const std::uint8_t* in = image.row(y) + static_cast<std::ptrdiff_t>(x0) * 3;
            std::uint32_t* out = strip.data() + (y - ya);
            for (int c = 0; c + 1 < width; ++c, in += 3, out += rows) {
                *out = bitOfPixelWithSpare(in);
            }
            *out = bitOfPixel(in);
        }
        if (filter) {
            std::uint32_t* bit = strip.data();
            std::uint32_t* const stripEnd = bit + static_cast<std::size_t>(width) * rows;
            for (; bit != stripEnd; ++bit) {
                *bit = filter->admits(*bit) ? *bit : rejected;
            }
        }
        const std::uint32_t* const begin = strip.data();
        const std::uint32_t* const end = begin + static_cast<std::size_t>(width) * rows;
        if (filter) {
            walkStrip<true>(begin, end, seenBits, sink);
        } else {
            walkStrip<false>(begin, end, seenBits, sink);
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
