#pragma once
// The colours of a picture laid out in the 256x256x256 colour cube, for asking quickly which of
// them lie in a box; internal to the engine.

#include "Separate.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace colour::detail {

// Channel `c` (0 red, 1 green, 2 blue) of a colour given as 0xRRGGBB.
inline int channelOf(std::uint32_t rgb, int c) {
    return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF);
}

// Inclusive bounds per channel (red, green, blue), each within 0..255; a new box is empty.
struct ColourBox {
    std::array<int, 3> lo{256, 256, 256};
    std::array<int, 3> hi{-1, -1, -1};

    bool empty() const { return hi[0] < lo[0] || hi[1] < lo[1] || hi[2] < lo[2]; }
    void include(std::uint32_t rgb) {
        for (int c = 0; c < 3; ++c) {
            const int v = channelOf(rgb, c);
            lo[c] = v < lo[c] ? v : lo[c];
            hi[c] = v > hi[c] ? v : hi[c];
        }
    }
    void include(const ColourBox& other) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = other.lo[c] < lo[c] ? other.lo[c] : lo[c];
            hi[c] = other.hi[c] > hi[c] ? other.hi[c] : hi[c];
        }
    }
    bool contains(std::uint32_t rgb) const {
        for (int c = 0; c < 3; ++c) {
            const int v = channelOf(rgb, c);
            if (v < lo[c] || v > hi[c]) {
                return false;
            }
        }
        return true;
    }
    bool contains(const ColourBox& other) const {
        for (int c = 0; c < 3; ++c) {
            if (other.lo[c] < lo[c] || other.hi[c] > hi[c]) {
                return false;
            }
        }
        return true;
    }
    std::uint64_t volume() const {
        if (empty()) {
            return 0;
        }
        return std::uint64_t(hi[0] - lo[0] + 1) * std::uint64_t(hi[1] - lo[1] + 1) *
               std::uint64_t(hi[2] - lo[2] + 1);
    }
    friend bool operator==(const ColourBox&, const ColourBox&) = default;
};

// The number of bits set in a word, without relying on a processor instruction that the build
// may not assume.
inline int bitCount(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

// A set of colours with their pixel counts. One bit per colour answers "any colour in this
// box" by whole 64-bit words along blue; a coarse bit per 8x8x8 block skips empty parts of the
// cube and settles at once a box that wholly holds an occupied block.
class ColourCube {
public:
    // `colours` ascending by colour, without duplicates or zero counts.
    explicit ColourCube(std::vector<ColourCount> colours);

    bool contains(std::uint32_t rgb) const {
        return (bits_[rgb >> 6] >> (rgb & 63)) & 1; // 0xRRGGBB >> 6 = row * 4 + blue word
    }
    std::uint64_t countOf(std::uint32_t rgb) const;
    bool anyIn(const ColourBox& box) const;
    // The number of colours in the box, in 512ths: exact for a box within a few blocks; for a
    // larger one, blocks it holds whole count exactly and blocks it cuts by the share of their
    // volume it holds. Once past `limit`, some number past it.
    std::uint64_t weightIn(const ColourBox& box, std::uint64_t limit = ~std::uint64_t{0}) const;
    // The pixels of the colours in the box; once past `limit`, some number past it.
    std::uint64_t pixelsIn(const ColourBox& box, std::uint64_t limit = ~std::uint64_t{0}) const;
    std::span<const ColourCount> colours() const { return colours_; }

private:
    // The colours in the blocks r0..r1, g0..g1, b0..b1 (block numbers, inclusive).
    std::uint64_t blockColours(int r0, int r1, int g0, int g1, int b0, int b1) const;
    bool blockOccupied(int br, int bg, int bb) const {
        const unsigned index = unsigned(br) << 10 | unsigned(bg) << 5 | unsigned(bb);
        return (blocks_[index >> 6] >> (index & 63)) & 1;
    }

    std::vector<ColourCount> colours_;
    std::vector<std::uint64_t> bits_;         // bit rgb: colour present
    std::vector<std::uint64_t> blocks_;       // bit r>>3 << 10 | g>>3 << 5 | b>>3: block occupied
    std::vector<std::uint16_t> blockColours_; // colours in each block, numbered as the bits
    // Colours in the blocks below (br, bg, bb) on all three axes, by br * 33 * 33 + bg * 33 + bb
    // with br, bg, bb in 0..32: any run of whole blocks is counted with eight look-ups.
    std::vector<std::uint32_t> blockSums_;
    std::vector<std::uint32_t> rowStart_; // by red << 8 | green: first entry of colours_
};

} // namespace colour::detail
