// Reading deviation texts into colour ranges, and matching images against them.

#include "BinarizeVector.h"
#include "CubeMatch.h"
#include "DeviationSet.h"
#include "HexDigits.h"
#include "RangeTables.h"
#include "RowBands.h"
#include "colour.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

namespace colour {

using detail::binarizeRowsVector;
using detail::field;
using detail::NibbleTables;
using detail::PixelClasses;
using detail::RangeMasks;
using detail::vectorLoopAvailable;

TColorFw DeviationToColorFw(std::string_view deviationText) {
    // The fields are counted in characters. When the 13 bytes they can reach are all ASCII, as
    // in every well-formed text, characters are bytes, and each field is read where it stands
    // instead of walking the text from its start: five times faster on a long list.
    const std::string_view reach = deviationText.substr(0, 13);
    const bool ascii = std::none_of(reach.begin(), reach.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    auto at = [&](std::size_t pos) {
        return ascii ? deviationText.substr(std::min(pos, deviationText.size()), 2)
                     : field(deviationText, pos);
    };
    const std::int32_t r = HexToInt(at(0));
    const std::int32_t g = HexToInt(at(2));
    const std::int32_t b = HexToInt(at(4));
    // Position 6 holds the '-' and is skipped without a look.
    const std::int32_t dr = HexToInt(at(7));
    const std::int32_t dg = HexToInt(at(9));
    const std::int32_t db = HexToInt(at(11));
    TColorFw range;
    range.maxr = r + dr;
    range.maxg = g + dg;
    range.maxb = b + db;
    range.minr = std::max(r - dr, 0);
    range.ming = std::max(g - dg, 0);
    range.minb = std::max(b - db, 0);
    return range;
}

namespace {

// Below this many pixels the class tables cost more to build than they save.
constexpr std::size_t minPixelsForClasses = std::size_t{1} << 17;

std::size_t pixelCount(const ImageView& image) {
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

bool useCube(detail::CubeWork work, CubeUse use, const ImageView& image, std::size_t ranges) {
    return use != CubeUse::Never &&
           detail::cubeMatchUsable(work, pixelCount(image), ranges, use == CubeUse::Always);
}

// The output bytes of eight pixels: in entry `hits`, the pixel i is white when
// bit 7 - i is set. Writing eight pixels as one 24-byte copy instead of 24
// single bytes keeps the stores from becoming the bottleneck.
using EightPixels = std::array<std::uint8_t, 24>;
constexpr std::array<EightPixels, 256> eightPixelPatterns = [] {
    std::array<EightPixels, 256> patterns{};
    for (unsigned hits = 0; hits < 256; ++hits) {
        for (unsigned i = 0; i < 24; ++i) {
            patterns[hits][i] = (hits >> (7 - i / 3)) & 1 ? 0xFF : 0x00;
        }
    }
    return patterns;
}();

void writePixel(std::uint8_t* out, bool white) {
    const std::uint8_t value = white ? 0xFF : 0x00;
    out[0] = value;
    out[1] = value;
    out[2] = value;
}

// Rows [firstRow, endRow) of the match image through the class tables.
void binarizeRowsByClass(const ImageView& source, const PixelClasses& classes, Image& result,
                         int firstRow, int endRow) {
    const std::uint8_t* cellHit = classes.cellHits();
    auto hit = [&](const std::uint8_t* pixel) -> unsigned {
        return cellHit[classes.cellOf(pixel)];
    };
    const int width = source.width;
    // Up to 64 groups of eight pixels are looked up first and written afterwards:
    // the table reads then do not queue behind the stores, which is measurably
    // faster.
    constexpr int groupsPerBlock = 64;
    std::uint8_t groupHits[groupsPerBlock];
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint8_t* out = result.row(y);
        int x = 0;
        while (x + 8 <= width) {
            const int groups = std::min((width - x) / 8, groupsPerBlock);
            for (int g = 0; g < groups; ++g, in += 24) {
                unsigned hits = 0;
                for (unsigned i = 0; i < 8; ++i) {
                    hits = hits * 2 + hit(in + 3 * i);
                }
                groupHits[g] = static_cast<std::uint8_t>(hits);
            }
            for (int g = 0; g < groups; ++g, out += 24) {
                std::memcpy(out, eightPixelPatterns[groupHits[g]].data(), 24);
            }
            x += groups * 8;
        }
        for (; x < width; ++x, in += 3, out += 3) {
            writePixel(out, hit(in) != 0);
        }
    }
}

// The same pixel by pixel through anything that says whether a pixel is admitted: the
// per-channel masks (for any number of ranges) or the set of admitted colours.
template <typename Admitted>
void binarizeRowsOneByOne(const ImageView& source, const Admitted& admitted, Image& result,
                          int firstRow, int endRow) {
    const int width = source.width;
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint8_t* out = result.row(y);
        for (int x = 0; x < width; ++x, in += 3, out += 3) {
            writePixel(out, admitted.admits(in));
        }
    }
}

unsigned threadCountFor(const ImageView& source, unsigned requested) {
    unsigned threads = requested != 0 ? requested : std::thread::hardware_concurrency();
    // Below some work per thread, starting a thread costs more than it saves.
    constexpr std::size_t minPixelsPerThread = std::size_t{1} << 16;
    const std::size_t useful = std::max<std::size_t>(1, pixelCount(source) / minPixelsPerThread);
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, useful));
    threads = std::min(threads, static_cast<unsigned>(source.height));
    return std::max(threads, 1u);
}

} // namespace

Image BinarizeBitmap(const ImageView& source, std::span<const std::string> deviationTexts,
                     BinarizeOptions options) {
    std::vector<TColorFw> ranges;
    ranges.reserve(deviationTexts.size());
    for (const std::string& text : deviationTexts) {
        ranges.push_back(DeviationToColorFw(text));
    }
    return BinarizeBitmap(source, std::span<const TColorFw>(ranges), options);
}

Image BinarizeBitmap(const ImageView& source, std::span<const TColorFw> ranges,
                     BinarizeOptions options) {
    if (source.empty()) {
        return Image();
    }
    if (ranges.empty()) {
        return Image(source.width, source.height);
    }
    Image result = Image::forOverwrite(source.width, source.height);
    const unsigned threads = threadCountFor(source, options.threads);
    if (useCube(detail::CubeWork::Binarize, options.colourCube, source, ranges.size())) {
        const detail::CoveredColours covered(ranges, options.threads, options.colourCube);
        ForRowBands(source.height, threads, [&](int first, int end) {
            binarizeRowsOneByOne(source, covered, result, first, end);
        });
        return result;
    }
    const RangeMasks masks(ranges);
    if (options.vectorInstructions && ranges.size() <= NibbleTables::maxRanges &&
        vectorLoopAvailable()) {
        const NibbleTables nibbles(ranges);
        ForRowBands(source.height, threads, [&](int first, int end) {
            binarizeRowsVector(source, nibbles, masks, result, first, end);
        });
        return result;
    }
    const std::unique_ptr<PixelClasses> classes = pixelCount(source) >= minPixelsForClasses
                                                      ? PixelClasses::build(masks, ranges.size())
                                                      : nullptr;
    if (classes) {
        ForRowBands(source.height, threads, [&](int first, int end) {
            binarizeRowsByClass(source, *classes, result, first, end);
        });
    } else {
        ForRowBands(source.height, threads, [&](int first, int end) {
            binarizeRowsOneByOne(source, masks, result, first, end);
        });
    }
    return result;
}

namespace {

void addCounts(MatchCounts& into, const MatchCounts& from) {
    into.any += from.any;
    for (std::size_t i = 0; i < into.perRange.size(); ++i) {
        into.perRange[i] += from.perRange[i];
    }
}

// Counting through the class tables: first how many pixels fall into each cell, then each
// cell's count goes to the ranges of that cell.
class CellTally {
public:
    explicit CellTally(const PixelClasses& classes, std::size_t rangeCount)
        : classes_(classes), perCell_(classes.cellCount()) {
        counts_.perRange.assign(rangeCount, 0);
    }

    // The pixels of columns [xBegin, xEnd) of one row.
    void add(const std::uint8_t* row, int xBegin, int xEnd) {
        const std::size_t pixels = static_cast<std::size_t>(xEnd - xBegin);
        if (pixels > maxPending - pending_) {
            flush();
        }
        pending_ += pixels;
        // Every pixel is tallied, in no range or not: a branch-free increment costs less than
        // finding the pixels some range admits first (binarizing's own look-up) and tallying
        // only those. Four pixels are read in two 8-byte loads, which leaves the loads to the
        // tables and the tallies: the loop is bound by memory operations, not by arithmetic.
        const std::uint8_t* in = row + static_cast<std::ptrdiff_t>(xBegin) * 3;
        std::uint32_t* perCell = perCell_.data();
        const int n = xEnd - xBegin;
        int i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // The second load reaches two bytes into the pixel after the four.
            for (; i + 5 <= n; i += 4) {
                std::uint64_t first;
                std::uint64_t second;
                std::memcpy(&first, in + 3 * i, 8);
                std::memcpy(&second, in + 3 * i + 6, 8);
                const std::size_t c0 = classes_.cellOf(first & 0xFFFF, (first >> 16) & 0xFF);
                const std::size_t c1 =
                    classes_.cellOf((first >> 24) & 0xFFFF, (first >> 40) & 0xFF);
                const std::size_t c2 = classes_.cellOf(second & 0xFFFF, (second >> 16) & 0xFF);
                const std::size_t c3 =
                    classes_.cellOf((second >> 24) & 0xFFFF, (second >> 40) & 0xFF);
                ++perCell[c0];
                ++perCell[c1];
                ++perCell[c2];
                ++perCell[c3];
            }
        }
        for (; i < n; ++i) {
            ++perCell[classes_.cellOf(in + 3 * i)];
        }
    }

    void addTo(MatchCounts& counts) const { addCounts(counts, counts_); }

    // Moves the cell tallies to the per-range counts.
    void flush() {
        for (std::size_t cell = 0; cell < perCell_.size(); ++cell) {
            const std::uint64_t pixels = perCell_[cell];
            if (pixels == 0) {
                continue;
            }
            perCell_[cell] = 0;
            std::uint64_t ranges = classes_.cellMask(cell);
            if (ranges == 0) {
                continue; // pixels in no range
            }
            counts_.any += pixels;
            for (; ranges != 0; ranges &= ranges - 1) {
                counts_.perRange[static_cast<std::size_t>(std::countr_zero(ranges))] += pixels;
            }
        }
        pending_ = 0;
    }

private:
    // The cell tallies are 32 bits wide to halve what the band's cache holds; they are moved to
    // the per-range counts before they could overflow.
    static constexpr std::size_t maxPending = 0xFFFFFFFFu;

    const PixelClasses& classes_;
    std::vector<std::uint32_t> perCell_;
    MatchCounts counts_;
    std::size_t pending_ = 0;
};

// The same through the per-channel masks, pixel by pixel, for any number of ranges.
class MaskTally {
public:
    MaskTally(const RangeMasks& masks, std::size_t rangeCount) : masks_(masks) {
        counts_.perRange.assign(rangeCount, 0);
    }

    void add(const std::uint8_t* row, int xBegin, int xEnd) {
        const std::size_t words = masks_.words();
        const std::uint8_t* in = row + static_cast<std::ptrdiff_t>(xBegin) * 3;
        for (int x = xBegin; x < xEnd; ++x, in += 3) {
            const std::uint64_t* red = masks_.red(in[0]);
            const std::uint64_t* green = masks_.green(in[1]);
            const std::uint64_t* blue = masks_.blue(in[2]);
            bool hit = false;
            for (std::size_t w = 0; w < words; ++w) {
                std::uint64_t ranges = red[w] & green[w] & blue[w];
                hit = hit || ranges != 0;
                for (; ranges != 0; ranges &= ranges - 1) {
                    ++counts_.perRange[w * 64 + static_cast<std::size_t>(std::countr_zero(ranges))];
                }
            }
            counts_.any += hit ? 1 : 0;
        }
    }

    void flush() {}

    void addTo(MatchCounts& counts) const { addCounts(counts, counts_); }

private:
    const RangeMasks& masks_;
    MatchCounts counts_;
};

// Counting with the vector loop, up to its number of ranges; the pixels at the end of a
// stretch that do not fill a whole vector go through the masks.
class VectorTally {
public:
    VectorTally(const NibbleTables& tables, const RangeMasks& masks, std::size_t rangeCount)
        : tables_(tables), rest_(masks, rangeCount) {
        counts_.perRange.assign(rangeCount, 0);
    }

    void add(const std::uint8_t* row, int xBegin, int xEnd) {
        const int done = detail::countPixelsVector(
            tables_, row + static_cast<std::ptrdiff_t>(xBegin) * 3, xEnd - xBegin,
            counts_.perRange.data(), counts_.perRange.size(), counts_.any);
        rest_.add(row, xBegin + done, xEnd);
    }

    void flush() {}

    void addTo(MatchCounts& counts) const {
        rest_.addTo(counts);
        addCounts(counts, counts_);
    }

private:
    const NibbleTables& tables_;
    MaskTally rest_;
    MatchCounts counts_;
};

// The tables behind one count, built once for all its rows, and tallies over them: the vector
// loop up to its number of ranges, the class tables for pictures big enough to repay building
// them, the per-channel masks otherwise.
class CountTables {
public:
    CountTables(std::span<const TColorFw> ranges, std::size_t pixels, CountOptions options)
        : rangeCount_(ranges.size()), masks_(ranges) {
        if (options.vectorInstructions && ranges.size() <= NibbleTables::maxRanges &&
            vectorLoopAvailable()) {
            nibbles_.emplace(ranges);
        } else if (pixels >= minPixelsForClasses) {
            classes_ = PixelClasses::build(masks_, ranges.size());
        }
    }

    class Tally {
    public:
        void add(const std::uint8_t* row, int xBegin, int xEnd) {
            std::visit([&](auto& tally) { tally.add(row, xBegin, xEnd); }, tally_);
        }
        void flush() {
            std::visit([](auto& tally) { tally.flush(); }, tally_);
        }
        void addTo(MatchCounts& counts) const {
            std::visit([&](const auto& tally) { tally.addTo(counts); }, tally_);
        }

    private:
        friend class CountTables;
        template <typename T, typename... Args>
        explicit Tally(std::in_place_type_t<T> type, Args&&... args)
            : tally_(type, std::forward<Args>(args)...) {}

        std::variant<VectorTally, CellTally, MaskTally> tally_;
    };

    std::size_t rangeCount() const { return rangeCount_; }

    Tally makeTally() const {
        if (nibbles_) {
            return Tally(std::in_place_type<VectorTally>, *nibbles_, masks_, rangeCount_);
        }
        if (classes_) {
            return Tally(std::in_place_type<CellTally>, *classes_, rangeCount_);
        }
        return Tally(std::in_place_type<MaskTally>, masks_, rangeCount_);
    }

private:
    std::size_t rangeCount_;
    RangeMasks masks_;
    std::optional<NibbleTables> nibbles_;
    std::unique_ptr<PixelClasses> classes_;
};

// Counts one image in bands of rows on several threads, each pixel into the tally of the
// inside of `target` (when given, clipped to the image) or of the outside: one pass in all.
template <typename Tally, typename MakeTally>
void countInBands(const ImageView& source, const std::optional<PixelRect>& target,
                  unsigned requestedThreads, const MakeTally& makeTally, MatchCounts& inside,
                  MatchCounts& outside) {
    const unsigned threads = threadCountFor(source, requestedThreads);
    std::mutex totals;
    ForRowBands(source.height, threads, [&](int first, int end) {
        Tally out = makeTally();
        std::optional<Tally> in;
        if (target && target->y1 < end && target->y2 >= first) {
            in.emplace(makeTally());
        }
        for (int y = first; y < end; ++y) {
            const std::uint8_t* row = source.row(y);
            if (in && y >= target->y1 && y <= target->y2) {
                out.add(row, 0, target->x1);
                in->add(row, target->x1, target->x2 + 1);
                out.add(row, target->x2 + 1, source.width);
            } else {
                out.add(row, 0, source.width);
            }
        }
        // Each band counts on its own; only the per-range sums at its end are shared.
        out.flush();
        if (in) {
            in->flush();
        }
        const std::lock_guard<std::mutex> lock(totals);
        out.addTo(outside);
        if (in) {
            in->addTo(inside);
        }
    });
}

TargetCounts countSplit(const ImageView& source, std::span<const TColorFw> ranges,
                        const std::optional<PixelRect>& target, CountOptions options) {
    TargetCounts counts;
    counts.inside.perRange.assign(ranges.size(), 0);
    counts.outside.perRange.assign(ranges.size(), 0);
    if (source.empty() || ranges.empty()) {
        return counts;
    }
    if (useCube(detail::CubeWork::Count, options.colourCube, source, ranges.size())) {
        return detail::countByCube(source, ranges, target, options.threads, options.colourCube);
    }
    const CountTables tables(ranges, pixelCount(source), options);
    countInBands<CountTables::Tally>(
        source, target, options.threads, [&] { return tables.makeTally(); }, counts.inside,
        counts.outside);
    return counts;
}

} // namespace

MatchCounts CountMatches(const ImageView& source, std::span<const TColorFw> ranges) {
    return CountMatches(source, ranges, CountOptions{});
}

MatchCounts CountMatches(const ImageView& source, std::span<const TColorFw> ranges,
                         CountOptions options) {
    return countSplit(source, ranges, std::nullopt, options).outside;
}

TargetCounts CountMatchesByTarget(const ImageView& source, std::span<const TColorFw> ranges,
                                  PixelRect target, CountOptions options) {
    const std::optional<PixelRect> inside = ClipToImage(target, source.width, source.height);
    return countSplit(source, ranges, inside, options);
}

struct MatchCounter::State {
    State(std::span<const TColorFw> ranges, std::size_t pixels, unsigned lanes,
          CountOptions options)
        : tables(ranges, pixels, options) {
        lanes = std::max(lanes, 1u);
        tallies.reserve(lanes);
        for (unsigned lane = 0; lane < lanes; ++lane) {
            tallies.push_back(tables.makeTally());
        }
    }

    CountTables tables;
    std::vector<CountTables::Tally> tallies;
};

MatchCounter::MatchCounter(std::span<const TColorFw> ranges, std::size_t pixels, unsigned lanes,
                           CountOptions options)
    : state_(std::make_unique<State>(ranges, pixels, lanes, options)) {}

MatchCounter::~MatchCounter() = default;

void MatchCounter::add(const ImageView& rows, unsigned lane) {
    CountTables::Tally& tally = state_->tallies.at(lane);
    for (int y = 0; y < rows.height; ++y) {
        tally.add(rows.row(y), 0, rows.width);
    }
}

MatchCounts MatchCounter::counts() {
    MatchCounts total;
    total.perRange.assign(state_->tables.rangeCount(), 0);
    for (CountTables::Tally& tally : state_->tallies) {
        tally.flush();
        tally.addTo(total);
    }
    return total;
}

} // namespace colour
