// Counting the colours of an image: inside a rectangle and outside it, or those of a list and
// all others.

#include "ColourCube.h"
#include "RowBands.h"
#include "Separate.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <system_error>
#include <thread>

namespace colour {

namespace {

// Pixel counts per colour without a counter for each of the 2^24 colours: one pass marks the
// colours that occur, and a second counts into a dense array indexed by a colour's rank among
// them (a few megabytes, which stay in the cache, instead of 64). Both passes may run on
// several bands of rows at once.
class ColourTally {
public:
    ColourTally() : bits_(words, 0) {}

    // Safe to call from several threads at once: a bit is only written, atomically, when it
    // is not yet set, which after the first pixels of a colour is the rare case.
    void mark(const std::uint8_t* pixels, int count) {
        std::uint32_t last = ~std::uint32_t{0};
        for (int i = 0; i < count; ++i, pixels += 3) {
            const std::uint32_t rgb =
                std::uint32_t(pixels[0]) << 16 | std::uint32_t(pixels[1]) << 8 | pixels[2];
            if (rgb == last) {
                continue;
            }
            last = rgb;
            const std::uint64_t bit = std::uint64_t{1} << (rgb & 63);
            std::atomic_ref<std::uint64_t> word(bits_[rgb >> 6]);
            if ((word.load(std::memory_order_relaxed) & bit) == 0) {
                word.fetch_or(bit, std::memory_order_relaxed);
            }
        }
    }

    // After marking: numbers the colours; returns how many there are.
    std::size_t rank() {
        rank_.resize(words);
        std::uint32_t total = 0;
        for (std::size_t w = 0; w < words; ++w) {
            rank_[w] = total;
            total += static_cast<std::uint32_t>(std::popcount(bits_[w]));
        }
        return total;
    }

    // Adds the pixels to `counts`, one counter per colour in rank order.
    void count(const std::uint8_t* pixels, int count, std::uint32_t* counts) const {
        std::uint32_t last = ~std::uint32_t{0};
        std::uint32_t* counter = nullptr;
        for (int i = 0; i < count; ++i, pixels += 3) {
            const std::uint32_t rgb =
                std::uint32_t(pixels[0]) << 16 | std::uint32_t(pixels[1]) << 8 | pixels[2];
            if (rgb != last) {
                const std::uint64_t below = (std::uint64_t{1} << (rgb & 63)) - 1;
                counter = counts + rank_[rgb >> 6] +
                          static_cast<std::uint32_t>(detail::bitCount(bits_[rgb >> 6] & below));
                last = rgb;
            }
            ++*counter;
        }
    }

    std::vector<ColourCount> colours(const std::vector<std::uint64_t>& counts) const {
        std::vector<ColourCount> result;
        result.reserve(counts.size());
        std::size_t index = 0;
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t bits = bits_[w]; bits != 0; bits &= bits - 1) {
                const auto rgb = static_cast<std::uint32_t>(w * 64 + std::countr_zero(bits));
                result.push_back({rgb, counts[index++]});
            }
        }
        return result;
    }

private:
    static constexpr std::size_t words = (std::size_t{1} << 24) / 64;
    std::vector<std::uint64_t> bits_;
    std::vector<std::uint32_t> rank_;
};

// A band of rows worth a thread of its own, in pixels; and the most bands.
constexpr std::size_t pixelsPerBand = std::size_t{1} << 20;
constexpr unsigned maxBands = 8;

// Below this many pixels sorting them is cheaper than clearing and scanning the tallies.
constexpr std::size_t smallImage = std::size_t{1} << 16;

std::vector<ColourCount> runsOf(std::vector<std::uint32_t>& colours) {
    std::sort(colours.begin(), colours.end());
    std::vector<ColourCount> result;
    for (std::uint32_t rgb : colours) {
        if (!result.empty() && result.back().rgb == rgb) {
            ++result.back().count;
        } else {
            result.push_back({rgb, 1});
        }
    }
    return result;
}

RegionColours countBySorting(const ImageView& image, int left, int right, int top, int bottom) {
    std::vector<std::uint32_t> inside;
    std::vector<std::uint32_t> outside;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* p = image.row(y);
        for (int x = 0; x < image.width; ++x, p += 3) {
            const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            const bool in = left <= x && x <= right && top <= y && y <= bottom;
            (in ? inside : outside).push_back(rgb);
        }
    }
    return {runsOf(inside), runsOf(outside)};
}

// The colours inside the columns left..right of rows top..bottom (already clipped to the
// image; left > right or top > bottom for none) and of all other pixels.
RegionColours countColours(const ImageView& image, int left, int right, int top, int bottom) {
    RegionColours result;
    if (image.empty()) {
        return result;
    }
    const bool any = left <= right && top <= bottom;

    if (static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) <
        smallImage) {
        return countBySorting(image, left, right, top, bottom);
    }
    const std::size_t pixels =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    std::size_t wanted = std::clamp<std::size_t>(
        std::min<std::size_t>(pixels / pixelsPerBand, std::thread::hardware_concurrency()), 1,
        maxBands);
    // Bands of under 2^31 pixels, so that 32-bit counters hold any band's count.
    wanted = std::max(wanted, pixels / (std::size_t{1} << 31) + 1);
    const auto bands =
        static_cast<unsigned>(std::min(wanted, static_cast<std::size_t>(image.height)));

    ColourTally inside;
    ColourTally outside;
    // Each row is up to three runs: left of the rectangle, in it, right of it.
    auto eachRun = [&](int first, int end, auto visit) {
        for (int y = first; y < end; ++y) {
            const std::uint8_t* row = image.row(y);
            if (!any || y < top || y > bottom) {
                visit(false, row, image.width);
                continue;
            }
            visit(false, row, left);
            visit(true, row + 3 * left, right - left + 1);
            visit(false, row + 3 * (right + 1), image.width - 1 - right);
        }
    };
    ForRowBands(image.height, bands, [&](int first, int end) {
        eachRun(first, end,
                [&](bool in, const std::uint8_t* p, int n) { (in ? inside : outside).mark(p, n); });
    });
    const std::size_t insideColours = inside.rank();
    const std::size_t outsideColours = outside.rank();
    // Each band counts into 32-bit counters of its own, added up afterwards.
    std::vector<std::vector<std::uint32_t>> insideCounts(bands), outsideCounts(bands);
    std::atomic<unsigned> nextBand{0};
    ForRowBands(image.height, bands, [&](int first, int end) {
        const unsigned band = nextBand++;
        insideCounts[band].assign(insideColours, 0);
        outsideCounts[band].assign(outsideColours, 0);
        eachRun(first, end, [&](bool in, const std::uint8_t* p, int n) {
            if (in) {
                inside.count(p, n, insideCounts[band].data());
            } else {
                outside.count(p, n, outsideCounts[band].data());
            }
        });
    });
    auto total = [](const std::vector<std::vector<std::uint32_t>>& parts, std::size_t size) {
        std::vector<std::uint64_t> sums(size, 0);
        for (const std::vector<std::uint32_t>& part : parts) {
            for (std::size_t i = 0; i < size; ++i) {
                sums[i] += part[i];
            }
        }
        return sums;
    };
    result.inside = inside.colours(total(insideCounts, insideColours));
    result.outside = outside.colours(total(outsideCounts, outsideColours));
    return result;
}

} // namespace

RegionColours CountRegionColours(const ImageView& image, PixelRect region) {
    // The rectangle clipped to the image; left > right when nothing of it lies inside.
    const int left = std::max(std::min(region.x1, region.x2), 0);
    const int right = std::min(std::max(region.x1, region.x2), image.width - 1);
    const int top = std::max(std::min(region.y1, region.y2), 0);
    const int bottom = std::min(std::max(region.y1, region.y2), image.height - 1);
    return countColours(image, left, right, top, bottom);
}

RegionColours CountListedColours(const ImageView& image, std::span<const std::string> listed) {
    std::vector<std::uint32_t> wanted;
    wanted.reserve(listed.size());
    for (const std::string& text : listed) {
        std::int32_t r = 0, g = 0, b = 0;
        HexToRGB(text, r, g, b);
        wanted.push_back(std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b));
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    // Every colour of the image once, then split by the list: both are in ascending order.
    std::vector<ColourCount> all = countColours(image, 0, -1, 0, -1).outside;
    RegionColours result;
    result.inside.reserve(wanted.size());
    result.outside.reserve(all.size());
    auto next = all.begin();
    for (std::uint32_t rgb : wanted) {
        for (; next != all.end() && next->rgb < rgb; ++next) {
            result.outside.push_back(*next);
        }
        const bool present = next != all.end() && next->rgb == rgb;
        result.inside.push_back({rgb, present ? (next++)->count : 0});
    }
    result.outside.insert(result.outside.end(), next, all.end());
    return result;
}

Separation SeparateListedColours(const ImageView& image, std::span<const std::string> listed,
                                 const SeparateOptions& options) {
    const RegionColours colours = CountListedColours(image, listed);
    return SeparateColours(colours.inside, colours.outside, options);
}

} // namespace colour
