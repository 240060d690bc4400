// Box queries over a set of colours.

#include "ColourCube.h"

#include <algorithm>
#include <bit>

namespace colour::detail {

namespace {

constexpr std::size_t cubeWords = (std::size_t{1} << 24) / 64;
constexpr std::size_t blockWords = (std::size_t{1} << 15) / 64;

// The bits lo..hi (0..63) of a word.
std::uint64_t bitSpan(int lo, int hi) {
    return (~std::uint64_t{0} >> (63 - hi)) & (~std::uint64_t{0} << lo);
}

// The part of `box` inside one 8x8x8 block, and whether the box holds the block whole.
struct BlockPart {
    int r0, r1, g0, g1;
    std::size_t word; // blue word of the block within a row
    std::uint64_t mask;
    bool whole;
};

BlockPart partOf(const ColourBox& box, int br, int bg, int bb) {
    BlockPart part{};
    part.r0 = std::max(box.lo[0], br * 8);
    part.r1 = std::min(box.hi[0], br * 8 + 7);
    part.g0 = std::max(box.lo[1], bg * 8);
    part.g1 = std::min(box.hi[1], bg * 8 + 7);
    const int b0 = std::max(box.lo[2], bb * 8);
    const int b1 = std::min(box.hi[2], bb * 8 + 7);
    part.word = static_cast<std::size_t>(bb >> 3);
    part.mask = bitSpan(b0 & 63, b1 & 63);
    part.whole = part.r1 - part.r0 == 7 && part.g1 - part.g0 == 7 && b1 - b0 == 7;
    return part;
}

// Calls visit(part) for every occupied block the box touches, until it returns true.
template <typename Visit>
bool visitBlocks(const ColourBox& box, const std::vector<std::uint64_t>& blocks, Visit visit) {
    for (int br = box.lo[0] >> 3; br <= box.hi[0] >> 3; ++br) {
        for (int bg = box.lo[1] >> 3; bg <= box.hi[1] >> 3; ++bg) {
            for (int bb = box.lo[2] >> 3; bb <= box.hi[2] >> 3; ++bb) {
                const unsigned index = unsigned(br) << 10 | unsigned(bg) << 5 | unsigned(bb);
                if (((blocks[index >> 6] >> (index & 63)) & 1) != 0 &&
                    visit(partOf(box, br, bg, bb))) {
                    return true;
                }
            }
        }
    }
    return false;
}

std::size_t rowWord(int r, int g, std::size_t word) {
    return (static_cast<std::size_t>(r) << 8 | static_cast<std::size_t>(g)) << 2 | word;
}

} // namespace

ColourCube::ColourCube(std::vector<ColourCount> colours)
    : colours_(std::move(colours)), bits_(cubeWords, 0), blocks_(blockWords, 0),
      rowStart_((std::size_t{1} << 16) + 1, 0) {
    for (const ColourCount& colour : colours_) {
        const std::uint32_t rgb = colour.rgb;
        bits_[rgb >> 6] |= std::uint64_t{1} << (rgb & 63);
        const unsigned block = (rgb >> 19 & 31) << 10 | (rgb >> 11 & 31) << 5 | (rgb >> 3 & 31);
        blocks_[block >> 6] |= std::uint64_t{1} << (block & 63);
        ++rowStart_[(rgb >> 8) + 1];
    }
    for (std::size_t row = 1; row < rowStart_.size(); ++row) {
        rowStart_[row] += rowStart_[row - 1];
    }
}

std::uint64_t ColourCube::countOf(std::uint32_t rgb) const {
    if (!contains(rgb)) {
        return 0;
    }
    const auto first = colours_.begin() + rowStart_[rgb >> 8];
    const auto last = colours_.begin() + rowStart_[(rgb >> 8) + 1];
    const auto found = std::lower_bound(
        first, last, rgb, [](const ColourCount& c, std::uint32_t value) { return c.rgb < value; });
    return found != last && found->rgb == rgb ? found->count : 0;
}

bool ColourCube::anyIn(const ColourBox& box) const {
    if (box.empty()) {
        return false;
    }
    // A box that holds an occupied block whole is settled without looking at single colours.
    bool whole = false;
    visitBlocks(box, blocks_, [&](const BlockPart& part) { return whole = part.whole; });
    if (whole) {
        return true;
    }
    return visitBlocks(box, blocks_, [&](const BlockPart& part) {
        for (int r = part.r0; r <= part.r1; ++r) {
            for (int g = part.g0; g <= part.g1; ++g) {
                if ((bits_[rowWord(r, g, part.word)] & part.mask) != 0) {
                    return true;
                }
            }
        }
        return false;
    });
}

std::uint64_t ColourCube::coloursIn(const ColourBox& box, std::uint64_t limit) const {
    std::uint64_t count = 0;
    if (box.empty()) {
        return count;
    }
    visitBlocks(box, blocks_, [&](const BlockPart& part) {
        for (int r = part.r0; r <= part.r1; ++r) {
            for (int g = part.g0; g <= part.g1; ++g) {
                count += static_cast<std::uint64_t>(
                    std::popcount(bits_[rowWord(r, g, part.word)] & part.mask));
            }
        }
        return count > limit;
    });
    return count;
}

std::uint64_t ColourCube::pixelsIn(const ColourBox& box) const {
    std::uint64_t count = 0;
    if (box.empty()) {
        return count;
    }
    const std::uint32_t blueLo = static_cast<std::uint32_t>(box.lo[2]);
    const std::uint32_t blueHi = static_cast<std::uint32_t>(box.hi[2]);
    for (int r = box.lo[0]; r <= box.hi[0]; ++r) {
        for (int g = box.lo[1]; g <= box.hi[1]; ++g) {
            const std::uint32_t row = std::uint32_t(r) << 8 | std::uint32_t(g);
            for (std::uint32_t i = rowStart_[row]; i < rowStart_[row + 1]; ++i) {
                const std::uint32_t blue = colours_[i].rgb & 0xFF;
                if (blue > blueHi) {
                    break;
                }
                if (blue >= blueLo) {
                    count += colours_[i].count;
                }
            }
        }
    }
    return count;
}

} // namespace colour::detail
