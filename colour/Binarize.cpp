// Reading deviation texts into colour ranges, and matching images against them.

#include "HexDigits.h"
#include "RangeMasks.h"
#include "colour.h"

#include <algorithm>
#include <bit>
#include <system_error>
#include <thread>

namespace colour {

using detail::field;
using detail::RangeMasks;

TColorFw DeviationToColorFw(std::string_view deviationText) {
    const std::int32_t r = HexToInt(field(deviationText, 0));
    const std::int32_t g = HexToInt(field(deviationText, 2));
    const std::int32_t b = HexToInt(field(deviationText, 4));
    // Position 6 holds the '-' and is skipped without a look.
    const std::int32_t dr = HexToInt(field(deviationText, 7));
    const std::int32_t dg = HexToInt(field(deviationText, 9));
    const std::int32_t db = HexToInt(field(deviationText, 11));
    TColorFw range;
    range.maxr = r + dr;
    range.maxg = g + dg;
    range.maxb = b + db;
    range.minr = std::max(r - dr, 0);
    range.ming = std::max(g - dg, 0);
    range.minb = std::max(b - db, 0);
    return range;
}

namespace detail {

RangeMasks::RangeMasks(std::span<const TColorFw> ranges)
    : words_(std::max<std::size_t>(1, (ranges.size() + 63) / 64)), red_(256 * words_),
      green_(256 * words_), blue_(256 * words_) {
    auto mark = [this](std::vector<std::uint64_t>& table, std::int32_t min, std::int32_t max,
                       std::size_t k) {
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

} // namespace detail

namespace {

// Rows [firstRow, endRow) of the match image, for up to 64 ranges (one mask word).
void binarizeRowsOneWord(const ImageView& source, const RangeMasks& masks, Image& result,
                         int firstRow, int endRow) {
    const std::uint64_t* red = masks.red(0);
    const std::uint64_t* green = masks.green(0);
    const std::uint64_t* blue = masks.blue(0);
    const int width = source.width;
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint8_t* __restrict in = source.row(y);
        std::uint8_t* __restrict out = result.row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint64_t hit = red[in[0]] & green[in[1]] & blue[in[2]];
            const std::uint8_t value = hit != 0 ? 0xFF : 0x00;
            out[0] = value;
            out[1] = value;
            out[2] = value;
            in += 3;
            out += 3;
        }
    }
}

// The same for any number of ranges.
void binarizeRowsManyWords(const ImageView& source, const RangeMasks& masks, Image& result,
                           int firstRow, int endRow) {
    const std::size_t words = masks.words();
    const int width = source.width;
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint8_t* out = result.row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint64_t* red = masks.red(in[0]);
            const std::uint64_t* green = masks.green(in[1]);
            const std::uint64_t* blue = masks.blue(in[2]);
            bool hit = false;
            for (std::size_t w = 0; w < words && !hit; ++w) {
                hit = (red[w] & green[w] & blue[w]) != 0;
            }
            const std::uint8_t value = hit ? 0xFF : 0x00;
            out[0] = value;
            out[1] = value;
            out[2] = value;
            in += 3;
            out += 3;
        }
    }
}

unsigned threadCountFor(const ImageView& source, unsigned requested) {
    unsigned threads = requested != 0 ? requested : std::thread::hardware_concurrency();
    // Below some work per thread, starting a thread costs more than it saves.
    constexpr std::size_t minPixelsPerThread = 1 << 16;
    const std::size_t pixels =
        static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height);
    const std::size_t useful = std::max<std::size_t>(1, pixels / minPixelsPerThread);
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, useful));
    threads = std::min(threads, static_cast<unsigned>(source.height));
    return std::max(threads, 1u);
}

// Runs work(firstRow, endRow) over the rows in `threads` nearly equal bands, the last band on
// the calling thread. A band whose thread cannot be started runs on the calling thread.
template <typename Work> void forRowBands(int height, unsigned threads, const Work& work) {
    std::vector<std::jthread> helpers;
    helpers.reserve(threads);
    auto bandStart = [&](unsigned band) {
        return static_cast<int>(static_cast<long long>(height) * band / threads);
    };
    for (unsigned band = 0; band + 1 < threads; ++band) {
        const int first = bandStart(band);
        const int end = bandStart(band + 1);
        try {
            helpers.emplace_back([&work, first, end] { work(first, end); });
        } catch (const std::system_error&) {
            work(first, end);
        }
    }
    work(bandStart(threads - 1), height);
    // The helpers join as they go out of scope.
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
    const RangeMasks masks(ranges);
    Image result = Image::forOverwrite(source.width, source.height);
    const unsigned threads = threadCountFor(source, options.threads);
    if (masks.words() == 1) {
        forRowBands(source.height, threads, [&](int first, int end) {
            binarizeRowsOneWord(source, masks, result, first, end);
        });
    } else {
        forRowBands(source.height, threads, [&](int first, int end) {
            binarizeRowsManyWords(source, masks, result, first, end);
        });
    }
    return result;
}

MatchCounts CountMatches(const ImageView& source, std::span<const TColorFw> ranges) {
    MatchCounts counts;
    counts.perRange.assign(ranges.size(), 0);
    if (source.empty() || ranges.empty()) {
        return counts;
    }
    const RangeMasks masks(ranges);
    const std::size_t words = masks.words();
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = source.row(y);
        for (int x = 0; x < source.width; ++x, in += 3) {
            const std::uint64_t* red = masks.red(in[0]);
            const std::uint64_t* green = masks.green(in[1]);
            const std::uint64_t* blue = masks.blue(in[2]);
            bool hit = false;
            for (std::size_t w = 0; w < words; ++w) {
                std::uint64_t bits = red[w] & green[w] & blue[w];
                hit = hit || bits != 0;
                while (bits != 0) {
                    ++counts.perRange[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
                    bits &= bits - 1;
                }
            }
            counts.any += hit ? 1 : 0;
        }
    }
    return counts;
}

} // namespace colour
