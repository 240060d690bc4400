// Ordering colour texts by luminance.

#include "colour.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace colour {

int GrayCompare(std::string_view text1, std::string_view text2, int direction) {
    const double l1 = HexToGray(text1);
    const double l2 = HexToGray(text2);
    return static_cast<int>(direction == 0 ? l1 - l2 : l2 - l1);
}

std::vector<std::size_t> LuminanceOrder(std::span<const std::string> texts, int direction) {
    std::vector<double> keys(texts.size());
    std::transform(texts.begin(), texts.end(), keys.begin(),
                   [](const std::string& text) { return HexToGray(text); });
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Keyed on the exact luminance rather than on GrayCompare: its truncated difference makes
    // "equal" intransitive, which no sort can rely on. Equal keys keep their given order.
    if (direction == 0) {
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[a] > keys[b]; });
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
