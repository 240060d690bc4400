// Ordering colour texts by luminance.

#include "colour.h"

#include <algorithm>
#include <utility>

namespace colour {

int GrayCompare(std::string_view text1, std::string_view text2, int direction) {
    const double l1 = HexToGray(text1);
    const double l2 = HexToGray(text2);
    return static_cast<int>(direction == 0 ? l1 - l2 : l2 - l1);
}

std::vector<std::size_t> LuminanceOrder(std::span<const std::string> texts, int direction) {
    // Sorting the keys together with their indices keeps the comparisons on contiguous memory.
    struct Keyed {
        double luminance;
        std::size_t index;
    };
    std::vector<Keyed> keyed(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        keyed[i] = {HexToGray(texts[i]), i};
    }
    // Keyed on the exact luminance rather than on GrayCompare: its truncated difference makes
    // "equal" intransitive, which no sort can rely on. Equal keys keep their given order.
    if (direction == 0) {
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Keyed& a, const Keyed& b) { return a.luminance < b.luminance; });
    } else {
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Keyed& a, const Keyed& b) { return a.luminance > b.luminance; });
    }
    std::vector<std::size_t> order(texts.size());
    std::transform(keyed.begin(), keyed.end(), order.begin(),
                   [](const Keyed& k) { return k.index; });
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
