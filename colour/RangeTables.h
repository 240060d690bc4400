#pragma once
// Lookup tables for testing pixels against many colour ranges at once; internal to the engine.

#include "colour.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace colour::detail {

// For each channel and each channel value, a bit mask over the ranges: bit k is set when range
// k admits that value on that channel. A pixel lies in range k exactly when bit k survives
// the AND of its three masks. Masks longer than 64 ranges take several words.
class RangeMasks {
public:
    explicit RangeMasks(std::span<const TColorFw> ranges);

    std::size_t words() const { return words_; }
    const std::uint64_t* red(unsigned value) const { return red_.data() + value * words_; }
    const std::uint64_t* green(unsigned value) const { return green_.data() + value * words_; }
    const std::uint64_t* blue(unsigned value) const { return blue_.data() + value * words_; }

    // Whether any range admits the pixel at `pixel` (red, green, blue bytes).
    bool admits(const std::uint8_t* pixel) const {
        const std::uint64_t* r = red(pixel[0]);
        const std::uint64_t* g = green(pixel[1]);
        const std::uint64_t* b = blue(pixel[2]);
        for (std::size_t w = 0; w < words_; ++w) {
            if ((r[w] & g[w] & b[w]) != 0) {
                return true;
            }
        }
        return false;
    }

private:
    std::size_t words_ = 0;
    std::vector<std::uint64_t> red_;
    std::vector<std::uint64_t> green_;
    std::vector<std::uint64_t> blue_;
};

// The same knowledge folded into two lookups per pixel, for up to 64 ranges. The red and green
// bytes of a pixel, taken together as one 16-bit index, give a class: the set of ranges that
// admit that red and that green, numbered densely. The class and the blue byte then name a
// cell whose set of admitting ranges is fixed, so a cell table answers "in any range" with
// one byte. Only built when the cell table stays small enough for the core's cache.
class PixelClasses {
public:
    static constexpr std::size_t maxRanges = 64;

    // Empty when there are too many ranges or too many distinct classes.
    static std::unique_ptr<PixelClasses> build(const RangeMasks& masks, std::size_t rangeCount);

    // Index of the cell of the pixel at `pixel` (red, green, blue bytes).
    std::size_t cellOf(const std::uint8_t* pixel) const {
        // Red and green in one load: fewer instructions per pixel than two byte loads.
        std::uint16_t redGreen;
        std::memcpy(&redGreen, pixel, 2);
        if constexpr (std::endian::native == std::endian::big) {
            redGreen = static_cast<std::uint16_t>(redGreen >> 8 | redGreen << 8);
        }
        return redGreenCell_[redGreen] | pixel[2];
    }
    // The same from red | green << 8 and blue.
    std::size_t cellOf(unsigned redGreen, unsigned blue) const {
        return redGreenCell_[redGreen] | blue;
    }
    std::size_t cellCount() const { return classMasks_.size() * 256; }
    // 1 when some range admits the pixels of the cell, 0 otherwise.
    const std::uint8_t* cellHits() const { return cellHit_.data(); }
    // The ranges admitting the pixels of a cell.
    std::uint64_t cellMask(std::size_t cell) const {
        return classMasks_[cell >> 8] & blueMasks_[cell & 0xFF];
    }

private:
    PixelClasses() = default;

    std::vector<std::uint32_t> redGreenCell_; // by red | green << 8
    std::vector<std::uint64_t> classMasks_;   // ranges admitting the red and green of a class
    std::vector<std::uint64_t> blueMasks_;    // ranges admitting a blue value
    std::vector<std::uint8_t> cellHit_;       // by class * 256 + blue
};

} // namespace colour::detail
