// Ordering colour texts by luminance.

#include "colour.h"

#include <cstdint>
#include <utility>

namespace colour {

int GrayCompare(std::string_view text1, std::string_view text2, int direction) {
    const double l1 = HexToGray(text1);
    const double l2 = HexToGray(text2);
    return direction == 0 ? TruncatedLuminanceDifference(l1, l2)
                          : TruncatedLuminanceDifference(l2, l1);
}

std::vector<std::size_t> LuminanceOrder(std::span<const std::string> texts, int direction) {
    // Keyed on the exact luminance rather than on GrayCompare: its truncated difference makes
    // "equal" intransitive, which no sort can rely on. The luminance is the weighted sum
    // 299 R + 587 G + 114 B divided by 1000, so the integer sum orders exactly as the luminance
    // does and lies in 0..255000: a counting sort puts a million colours in order in one pass,
    // and keeps equal keys in their given order in either direction.
    constexpr std::size_t KeyCount = 255 * 1000 + 1;
    std::vector<std::uint32_t> keys(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::int32_t r = 0, g = 0, b = 0;
        HexToRGB(texts[i], r, g, b);
        const std::uint32_t weighted = 299u * static_cast<std::uint32_t>(r) +
                                       587u * static_cast<std::uint32_t>(g) +
                                       114u * static_cast<std::uint32_t>(b);
        keys[i] = direction == 0 ? weighted : static_cast<std::uint32_t>(KeyCount - 1) - weighted;
    }
    std::vector<std::size_t> start(KeyCount + 1, 0);
    for (std::uint32_t key : keys) {
        ++start[key + 1];
    }
    for (std::size_t k = 1; k <= KeyCount; ++k) {
        start[k] += start[k - 1];
    }
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        order[start[keys[i]]++] = i;
    }
    return order;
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
