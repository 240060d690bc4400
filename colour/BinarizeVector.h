#pragma once
// The match image computed with the processor's 256-bit vector instructions,
// where it has them; internal to the engine.

#include "RangeTables.h"
#include "colour.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace colour::detail {

// Range tests split by nibbles, eight ranges to a byte, so that 16-entry byte
// shuffles can do the lookups: v >= lo exactly when hi(v) > hi(lo), or hi(v) ==
// hi(lo) and lo(v) >= lo(lo); v <= hi likewise. Each table is a 16-entry byte
// table, stored twice for the two halves of a 256-bit register.
class NibbleTables {
public:
    // Beyond this many ranges the per-range work of the vector loop costs more
    // than the table loop's two lookups per pixel.
    static constexpr std::size_t maxRanges = 32;

    explicit NibbleTables(std::span<const TColorFw> ranges);

    enum Kind { HighAbove, HighAtLow, LowFromLow, HighBelow, HighAtHigh, LowUpToHigh, kinds };
    using Table = std::array<std::uint8_t, 32>;

    std::size_t groups() const { return groups_; }
    const Table& table(std::size_t group, int channel, Kind kind) const {
        return tables_[(group * 3 + static_cast<std::size_t>(channel)) * kinds + kind];
    }

private:
    std::size_t groups_ = 0;
    std::vector<Table> tables_;
};

// A few ranges tested on the channel values as they are: a value v is within [lo, hi] exactly
// when v - lo, wrapped to a byte, is at most hi - lo. Fewer steps a pixel than the nibble
// tables' lookups, for each range. Ranges that admit no pixel are left out.
class ByteRanges {
public:
    // Beyond this many ranges the nibble tables cost less per pixel.
    static constexpr std::size_t maxRanges = 4;

    explicit ByteRanges(std::span<const TColorFw> ranges);

    struct Range {
        std::uint8_t low[3];   // red, green, blue
        std::uint8_t width[3]; // hi - lo
    };
    std::span<const Range> ranges() const { return ranges_; }

    // Whether some range admits the pixel at `pixel` (red, green, blue bytes). Without a
    // branch a channel: where pixels are checked one at a time at scattered places, whether
    // one channel is in range is as good as random, and a mispredicted branch costs more than
    // testing all three.
    bool admits(const std::uint8_t* pixel) const {
        bool any = false;
        for (const Range& range : ranges_) {
            any |= (static_cast<std::uint8_t>(pixel[0] - range.low[0]) <= range.width[0]) &
                   (static_cast<std::uint8_t>(pixel[1] - range.low[1]) <= range.width[1]) &
                   (static_cast<std::uint8_t>(pixel[2] - range.low[2]) <= range.width[2]);
        }
        return any;
    }

private:
    std::vector<Range> ranges_;
};

// Whether this processor runs the vector loop.
bool vectorLoopAvailable();

// Counts, of the `count` pixels at `in`, those of the leading whole vectors: into
// perRange[k] the pixels in range k (rangeCount ranges), into `any` those in any range.
// Returns how many pixels it counted; the caller counts the rest. Counts nothing where the
// vector loop is not available.
int countPixelsVector(const NibbleTables& tables, const std::uint8_t* in, int count,
                      std::uint64_t* perRange, std::size_t rangeCount, std::uint64_t& any);

// For the `count` pixels at `in`, those of the leading whole vectors: bit i % 32 of
// bits[i / 32] is set when some range admits pixel i. Returns how many pixels it did; the
// caller does the rest. Does nothing where the vector loop is not available.
int admittedBitsVector(const NibbleTables& tables, const std::uint8_t* in, int count,
                       std::uint32_t* bits);

// The same as admittedBitsVector above, with byte ranges.
int admittedBitsVector(const ByteRanges& ranges, const std::uint8_t* in, int count,
                       std::uint32_t* bits);

// Rows [firstRow, endRow) of the match image; `masks` serves the pixels at the
// end of a row that do not fill a whole vector.
void binarizeRowsVector(const ImageView& source, const NibbleTables& tables,
                        const RangeMasks& masks, Image& result, int firstRow, int endRow);

} // namespace colour::detail
