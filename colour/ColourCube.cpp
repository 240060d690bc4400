// Box queries over a set of colours.

#include "ColourCube.h"

#include <algorithm>
#include <array>
#include <bit>

namespace colour::detail {

namespace {

// Answers box queries over a set of colours from several indexes that the constructor builds once
// and the queries only read. Membership lives in one bit per colour, with a coarser bit, a count
// and running sums per 8x8x8 block, while pixel counts stay in the sorted colour list, reached by
// red and green. Box tests walk the occupied blocks and look at single colours only where the box
// cuts a block. Large weight queries skip that walk and combine block sums instead, and pixel sums
// read the list row by row.
constexpr std::size_t cubeWords = (std::size_t{1} << 24) / 64;
constexpr std::size_t blockWords = (std::size_t{1} << 15) / 64;

// The bits lo..hi (0..63) of a word.
std::uint64_t bitSpan(int lo, int hi) {
    // Both shifts stay within 0..63, so a full word (0, 63) is well defined. For lo 8 and hi 15
    // the first factor keeps bits 0..15, the second clears bits 0..7, and 0xFF00 remains.
    return (~std::uint64_t{0} >> (63 - hi)) & (~std::uint64_t{0} << lo);
}

// The part of `box` inside one 8x8x8 block, and whether the box holds the block whole.
struct BlockPart {
    unsigned index; // of the block
    int r0, r1, g0, g1, b0, b1;
    std::size_t word; // blue word of the block within a row
    std::uint64_t mask;
    bool whole;

    std::uint64_t volume() const {
        return std::uint64_t(r1 - r0 + 1) * std::uint64_t(g1 - g0 + 1) * std::uint64_t(b1 - b0 + 1);
    }
};

// The block must be one the box touches; otherwise a lower bound ends up above its upper bound and
// the volume means nothing.
BlockPart partOf(const ColourBox& box, int br, int bg, int bb) {
    BlockPart part{};
    part.index = unsigned(br) << 10 | unsigned(bg) << 5 | unsigned(bb);
    part.r0 = std::max(box.lo[0], br * 8);
    part.r1 = std::min(box.hi[0], br * 8 + 7);
    part.g0 = std::max(box.lo[1], bg * 8);
    part.g1 = std::min(box.hi[1], bg * 8 + 7);
    part.b0 = std::max(box.lo[2], bb * 8);
    part.b1 = std::min(box.hi[2], bb * 8 + 7);
    // Eight blocks of eight blues fill one 64-bit word, so a block never straddles two words.
    // Block 13 holds blues 104..111, which are bits 40..47 of word 1.
    part.word = static_cast<std::size_t>(bb >> 3);
    part.mask = bitSpan(part.b0 & 63, part.b1 & 63);
    part.whole = part.volume() == 512;
    return part;
}

// Calls visit(part) for every occupied block the box touches, until it returns true.
template <typename Visit>
bool visitBlocks(const ColourBox& box, const std::vector<std::uint64_t>& blocks, Visit visit) {
    // An inverted box whose bounds share a block would still be visited, so callers rule out empty
    // boxes first.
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

// A row of 256 blues takes four words, hence the shift by 2; the result agrees with rgb >> 6 for a
// colour of that row.
std::size_t rowWord(int r, int g, std::size_t word) {
    return (static_cast<std::size_t>(r) << 8 | static_cast<std::size_t>(g)) << 2 | word;
}

} // namespace

ColourCube::ColourCube(std::vector<ColourCount> colours)
    : colours_(std::move(colours)), bits_(cubeWords, 0), blocks_(blockWords, 0),
      blockColours_(std::size_t{1} << 15, 0), rowStart_((std::size_t{1} << 16) + 1, 0) {
    for (const ColourCount& colour : colours_) {
        const std::uint32_t rgb = colour.rgb;
        bits_[rgb >> 6] |= std::uint64_t{1} << (rgb & 63);
        const unsigned block = (rgb >> 19 & 31) << 10 | (rgb >> 11 & 31) << 5 | (rgb >> 3 & 31);
        blocks_[block >> 6] |= std::uint64_t{1} << (block & 63);
        ++blockColours_[block];
        // Counting one entry ahead lets the running sum below turn counts into starts: with 2
        // colours in row 0 and 3 in row 1, entries 0, 1 and 2 become 0, 2 and 5. The extra last
        // entry gives the final row an end.
        ++rowStart_[(rgb >> 8) + 1];
    }
    for (std::size_t row = 1; row < rowStart_.size(); ++row) {
        rowStart_[row] += rowStart_[row - 1];
    }
    // Index 0 on each axis is a layer of zeros, so neither the recurrence nor the look-ups need a
    // special case at the cube's edge.
    blockSums_.assign(33 * 33 * 33, 0);
    auto sum = [this](int r, int g, int b) -> std::uint32_t& {
        return blockSums_[std::size_t(r * 33 * 33 + g * 33 + b)];
    };
    for (int r = 1; r <= 32; ++r) {
        for (int g = 1; g <= 32; ++g) {
            for (int b = 1; b <= 32; ++b) {
                const unsigned block =
                    unsigned(r - 1) << 10 | unsigned(g - 1) << 5 | unsigned(b - 1);
                // Adding the three neighbours counts their pairwise overlaps twice, so those are
                // subtracted, which removes the common corner once too often and it is added back.
                // Unsigned wrap on the way is harmless, as the result is at most 2^24.
                sum(r, g, b) = blockColours_[block] + sum(r - 1, g, b) + sum(r, g - 1, b) +
                               sum(r, g, b - 1) - sum(r - 1, g - 1, b) - sum(r - 1, g, b - 1) -
                               sum(r, g - 1, b - 1) + sum(r - 1, g - 1, b - 1);
            }
        }
    }
}

std::uint64_t ColourCube::blockColours(int r0, int r1, int g0, int g1, int b0, int b1) const {
    // Inclusive block numbers; the sums are kept one past them.
    auto sum = [this](int r, int g, int b) -> std::int64_t {
        return blockSums_[std::size_t(r * 33 * 33 + g * 33 + b)];
    };
    // The upper bounds become exclusive to match the sums; the lower ones already name the blocks
    // below the run. Blocks 2..4 on one axis are thus the sum at 5 less the sum at 2.
    ++r1, ++g1, ++b1;
    return static_cast<std::uint64_t>(sum(r1, g1, b1) - sum(r0, g1, b1) - sum(r1, g0, b1) -
                                      sum(r1, g1, b0) + sum(r0, g0, b1) + sum(r0, g1, b0) +
                                      sum(r1, g0, b0) - sum(r0, g0, b0));
}

std::uint64_t ColourCube::countOf(std::uint32_t rgb) const {
    if (!contains(rgb)) {
        return 0;
    }
    // The search covers only the colours sharing this red and green, at most 256, and relies on
    // the list being sorted.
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
    // The assignment is intended: it records the result and also ends the walk at the first whole
    // block.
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

std::uint64_t ColourCube::weightIn(const ColourBox& box, std::uint64_t limit) const {
    std::uint64_t weight = 0;
    if (box.empty()) {
        return weight;
    }
    // Up to this many blocks the cut ones are counted colour by colour.
    constexpr std::uint64_t exactBlocks = 64;
    const std::uint64_t blocks = std::uint64_t((box.hi[0] >> 3) - (box.lo[0] >> 3) + 1) *
                                 std::uint64_t((box.hi[1] >> 3) - (box.lo[1] >> 3) + 1) *
                                 std::uint64_t((box.hi[2] >> 3) - (box.lo[2] >> 3) + 1);
    if (blocks > exactBlocks) {
        // Per channel the box is a run of blocks: the first and the last perhaps in part, the
        // ones between whole. Each block counts with the share of its volume that the box
        // holds, which is the product of the three channels' shares (in eighths).
        struct Run {
            int first, last, eighths;
        };
        std::array<std::array<Run, 3>, 3> runs{};
        std::array<int, 3> runCount{};
        for (int c = 0; c < 3; ++c) {
            const int lo = box.lo[c];
            const int hi = box.hi[c];
            const int first = lo >> 3;
            const int last = hi >> 3;
            auto& run = runs[c];
            int& n = runCount[c];
            // With both ends in one block, a single run avoids counting it twice.
            if (first == last) {
                run[n++] = {first, first, hi - lo + 1};
                continue;
            }
            // Blues 5..20 give shares of 3, 8 and 5 eighths for blocks 0, 1 and 2, together the 16
            // values of the box.
            run[n++] = {first, first, 8 - (lo & 7)};
            if (first + 1 <= last - 1) {
                run[n++] = {first + 1, last - 1, 8};
            }
            run[n++] = {last, last, (hi & 7) + 1};
        }
        for (int i = 0; i < runCount[0]; ++i) {
            for (int j = 0; j < runCount[1]; ++j) {
                for (int k = 0; k < runCount[2]; ++k) {
                    const Run& r = runs[0][i];
                    const Run& g = runs[1][j];
                    const Run& b = runs[2][k];
                    // The three shares multiply to at most 512, the unit of the result. This path
                    // ignores the limit and returns the full estimate.
                    weight += blockColours(r.first, r.last, g.first, g.last, b.first, b.last) *
                              std::uint64_t(r.eighths * g.eighths * b.eighths);
                }
            }
        }
        return weight;
    }
    visitBlocks(box, blocks_, [&](const BlockPart& part) {
        if (part.whole) {
            weight += std::uint64_t{blockColours_[part.index]} * 512;
        } else {
            for (int r = part.r0; r <= part.r1; ++r) {
                for (int g = part.g0; g <= part.g1; ++g) {
                    weight +=
                        std::uint64_t(bitCount(bits_[rowWord(r, g, part.word)] & part.mask)) * 512;
                }
            }
        }
        // Reaching the limit exactly does not stop the walk, so a result no greater than the limit
        // is complete.
        return weight > limit;
    });
    return weight;
}

std::uint64_t ColourCube::pixelsIn(const ColourBox& box, std::uint64_t limit) const {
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
                // Blues ascend within a row, so no later entry can fit.
                if (blue > blueHi) {
                    break;
                }
                if (blue >= blueLo) {
                    count += colours_[i].count;
                }
            }
            if (count > limit) {
                return count;
            }
        }
    }
    return count;
}

} // namespace colour::detail
