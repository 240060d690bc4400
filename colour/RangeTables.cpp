/*
 * Turns a list of colour ranges into tables that tell which ranges admit a pixel. RangeMasks
 * spreads the ranges into bit masks per channel value. PixelClasses::build folds those masks, when
 * they fit one word, into red-green classes and a hit byte per class and blue value. A null result
 * means the folding was given up; the masks still answer by themselves.
 */
#include "RangeTables.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace colour::detail {

// One word is kept even for no ranges, so that a lookup still has a zero mask to read.
RangeMasks::RangeMasks(std::span<const TColorFw> ranges)
    : words_(std::max<std::size_t>(1, (ranges.size() + 63) / 64)), red_(256 * words_),
      green_(256 * words_), blue_(256 * words_) {
    auto mark = [this](std::vector<std::uint64_t>& table, std::int32_t min, std::int32_t max,
                       std::size_t k) {
        // Bounds may lie outside a byte: -5..20 marks 0..20, and 300..310 marks nothing. Range 70
        // sets bit 6 of word 1.
        const std::int32_t first = std::max(min, 0);
        const std::int32_t last = std::min(max, 255);
        for (std::int32_t v = first; v <= last; ++v) {
            table[static_cast<std::size_t>(v) * words_ + k / 64] |= std::uint64_t{1} << (k % 64);
        }
    };
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        mark(red_, ranges[k].minr, ranges[k].maxr, k);
        mark(green_, ranges[k].ming, ranges[k].maxg, k);
        mark(blue_, ranges[k].minb, ranges[k].maxb, k);
    }
}

namespace {

// The distinct masks of one channel, and for every channel value the index of its mask.
struct DistinctMasks {
    std::vector<std::uint64_t> masks;
    std::array<std::uint16_t, 256> indexOf{};
};

template <typename MaskOf> DistinctMasks distinctMasks(const MaskOf& maskOf) {
    DistinctMasks result;
    for (unsigned v = 0; v < 256; ++v) {
        const std::uint64_t mask = maskOf(v);
        const auto found = std::find(result.masks.begin(), result.masks.end(), mask);
        // Taken before push_back, which may invalidate `found`; for a new mask this distance is
        // already the index it will get.
        result.indexOf[v] = static_cast<std::uint16_t>(found - result.masks.begin());
        if (found == result.masks.end()) {
            result.masks.push_back(mask);
        }
    }
    return result;
}

// Keeps the cell table (a byte per class and blue value) within a typical per-core cache.
constexpr std::size_t maxClasses = 1024;

} // namespace

std::unique_ptr<PixelClasses> PixelClasses::build(const RangeMasks& masks, std::size_t rangeCount) {
    // Only the first word of each mask is read below, which holds 64 ranges at most.
    if (rangeCount > maxRanges) {
        return nullptr;
    }
    const DistinctMasks red = distinctMasks([&](unsigned v) { return *masks.red(v); });
    const DistinctMasks green = distinctMasks([&](unsigned v) { return *masks.green(v); });

    // Each pair of a distinct red and a distinct green mask gets the class of their AND; many
    // pairs share one (most often the empty one).
    std::unique_ptr<PixelClasses> classes(new PixelClasses);
    std::unordered_map<std::uint64_t, std::uint16_t> classOfMask;
    std::vector<std::uint16_t> classOfPair(red.masks.size() * green.masks.size());
    for (std::size_t i = 0; i < red.masks.size(); ++i) {
        for (std::size_t j = 0; j < green.masks.size(); ++j) {
            const std::uint64_t mask = red.masks[i] & green.masks[j];
            const auto [entry, added] = classOfMask.try_emplace(
                mask, static_cast<std::uint16_t>(classes->classMasks_.size()));
            if (added) {
                // A 1025th distinct mask ends the attempt; 1024 classes already need 1024 * 256 =
                // 262144 cell bytes.
                if (classes->classMasks_.size() == maxClasses) {
                    return nullptr;
                }
                classes->classMasks_.push_back(mask);
            }
            classOfPair[i * green.masks.size() + j] = entry->second;
        }
    }

    classes->redGreenCell_.resize(65536);
    for (unsigned g = 0; g < 256; ++g) {
        for (unsigned r = 0; r < 256; ++r) {
            const std::uint32_t pairClass =
                classOfPair[red.indexOf[r] * green.masks.size() + green.indexOf[g]];
            // Shifted so that cellOf can OR in the blue byte: class 3 with blue 16 gives cell 3 *
            // 256 + 16 = 784.
            classes->redGreenCell_[r | g << 8] = pairClass << 8;
        }
    }
    classes->blueMasks_.resize(256);
    for (unsigned b = 0; b < 256; ++b) {
        classes->blueMasks_[b] = *masks.blue(b);
    }
    // Comes last because cellCount and cellMask read the finished class and blue masks.
    classes->cellHit_.resize(classes->cellCount());
    for (std::size_t cell = 0; cell < classes->cellCount(); ++cell) {
        classes->cellHit_[cell] = classes->cellMask(cell) != 0;
    }
    return classes;
}

} // namespace colour::detail
