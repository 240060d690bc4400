// Ordering colour texts by luminance.

#include "colour.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace colour {

int GrayCompare(std::string_view text1, std::string_view text2, int direction) {
    const double l1 = HexToGray(text1);
    const double l2 = HexToGray(text2);
    return direction == 0 ? TruncatedLuminanceDifference(l1, l2)
                          : TruncatedLuminanceDifference(l2, l1);
}

namespace {

// Keyed on the exact luminance rather than on GrayCompare: its truncated difference makes
// "equal" intransitive, which no sort can rely on. The luminance is the weighted sum
// 299 R + 587 G + 114 B divided by 1000, so the integer sum orders exactly as the luminance
// does and lies in 0..255000: a counting sort puts a million colours in order in one pass, and
// keeps equal keys in their given order in either direction.
constexpr std::size_t KeyCount = 255 * 1000 + 1;

std::uint32_t SortKey(std::uint32_t r, std::uint32_t g, std::uint32_t b, int direction) {
    const std::uint32_t weighted = 299u * r + 587u * g + 114u * b;
    return direction == 0 ? weighted : static_cast<std::uint32_t>(KeyCount - 1) - weighted;
}

// The stable order of items by their keys (each < KeyCount), keyed on demand.
template <typename Index, typename KeyOf>
std::vector<Index> CountingOrder(std::size_t count, KeyOf keyOf) {
    std::vector<std::uint32_t> keys(count);
    std::vector<Index> start(KeyCount + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = keyOf(i);
        ++start[keys[i] + 1];
    }
    for (std::size_t k = 1; k <= KeyCount; ++k) {
        start[k] += start[k - 1];
    }
    std::vector<Index> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[start[keys[i]]++] = static_cast<Index>(i);
    }
    return order;
}

} // namespace

std::vector<std::size_t> LuminanceOrder(std::span<const std::string> texts, int direction) {
    return CountingOrder<std::size_t>(texts.size(), [&](std::size_t i) {
        std::int32_t r = 0, g = 0, b = 0;
        HexToRGB(texts[i], r, g, b);
        return SortKey(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(g),
                       static_cast<std::uint32_t>(b), direction);
    });
}

std::vector<std::uint32_t> LuminanceOrder(std::span<const std::uint32_t> rgbColours,
                                          int direction) {
    if (rgbColours.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("too many colours");
    }
    return CountingOrder<std::uint32_t>(rgbColours.size(), [&](std::size_t i) {
        const std::uint32_t rgb = rgbColours[i];
        return SortKey(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, direction);
    });
}

void SortByLuminance(std::vector<std::uint32_t>& rgbColours, int direction) {
    // The colours themselves go to their places: no order of indexes in between.
    std::vector<std::size_t> start(KeyCount + 1, 0);
    for (std::uint32_t rgb : rgbColours) {
        ++start[SortKey(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, direction) + 1];
    }
    for (std::size_t k = 1; k <= KeyCount; ++k) {
        start[k] += start[k - 1];
    }
    std::vector<std::uint32_t> sorted(rgbColours.size());
    for (std::uint32_t rgb : rgbColours) {
        sorted[start[SortKey(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, direction)]++] = rgb;
    }
    rgbColours = std::move(sorted);
}

void SortByLuminance(std::vector<std::string>& texts, int direction) {
    const std::vector<std::size_t> order = LuminanceOrder(texts, direction);
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (std::size_t index : order) {
        sorted.push_back(std::move(texts[index]));
    }
    texts = std::move(sorted);
}

} // namespace colour
