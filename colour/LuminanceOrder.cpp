// Ordering colour texts by luminance.

#include "colour.h"

#include <algorithm>
#include <array>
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

namespace {

std::uint32_t SortKey(std::uint32_t rgb, int direction) {
    return SortKey(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, direction);
}

// Colours in a list of millions go by their keys (18 bits) in two stable passes of 9 bits
// each, the low half first: each pass reads its input in order and writes to 512 places that
// move along, which the processor's caches follow, where one pass over the 255,001 keys would
// write all over the list.
constexpr unsigned DigitBits = 9;
constexpr std::size_t Digits = std::size_t{1} << DigitBits;
static_assert(KeyCount <= Digits * Digits);

// Moves `from` into `to` by the digit that `digitOf` gives each item, keeping their order
// within a digit.
template <typename Item, typename DigitOf>
void PassByDigit(std::span<const Item> from, std::span<Item> to, DigitOf digitOf) {
    std::array<std::size_t, Digits + 1> start{};
    for (const Item& item : from) {
        ++start[digitOf(item) + 1];
    }
    for (std::size_t d = 1; d <= Digits; ++d) {
        start[d] += start[d - 1];
    }
    for (const Item& item : from) {
        to[start[digitOf(item)]++] = item;
    }
}

} // namespace

std::vector<std::uint32_t> LuminanceOrder(std::span<const std::uint32_t> rgbColours,
                                          int direction) {
    if (rgbColours.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("too many colours");
    }
    const std::size_t count = rgbColours.size();
    std::vector<std::uint32_t> keys(count);
    std::vector<std::uint32_t> byLow(count);
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = SortKey(rgbColours[i], direction);
        byLow[i] = static_cast<std::uint32_t>(i);
    }
    std::vector<std::uint32_t> order(count);
    PassByDigit<std::uint32_t>(byLow, order,
                               [&](std::uint32_t i) { return keys[i] & (Digits - 1); });
    PassByDigit<std::uint32_t>(order, byLow, [&](std::uint32_t i) { return keys[i] >> DigitBits; });
    return byLow;
}

void SortByLuminance(std::vector<std::uint32_t>& rgbColours, int direction) {
    // The colours themselves go to their places: no order of indexes in between.
    std::vector<std::uint32_t> byLow(rgbColours.size());
    PassByDigit<std::uint32_t>(rgbColours, byLow, [direction](std::uint32_t rgb) {
        return SortKey(rgb, direction) & (Digits - 1);
    });
    PassByDigit<std::uint32_t>(byLow, rgbColours, [direction](std::uint32_t rgb) {
        return SortKey(rgb, direction) >> DigitBits;
    });
}

std::vector<std::uint32_t> LuminancePlaces(std::span<const std::uint32_t> rgbColours,
                                           std::span<const std::uint32_t> rows, int direction) {
    if (rgbColours.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("too many colours");
    }
    if (rows.empty()) {
        return {};
    }
    // A colour's place is the number of colours with a smaller key, plus those with its key
    // that come before it: counted as the counting sort would place it, without moving it.
    std::vector<std::uint32_t> start(KeyCount, 0);
    for (const std::uint32_t rgb : rgbColours) {
        ++start[SortKey(rgb, direction)];
    }
    std::uint32_t before = 0;
    for (std::uint32_t& count : start) {
        before += std::exchange(count, before);
    }
    // The rows asked about, by row, so that one walk down the list meets them in turn.
    std::vector<std::pair<std::uint32_t, std::size_t>> asked;
    asked.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (rows[k] >= rgbColours.size()) {
            throw std::out_of_range("no such row");
        }
        asked.emplace_back(rows[k], k);
    }
    std::sort(asked.begin(), asked.end());
    std::vector<std::uint32_t> places(rows.size());
    auto next = asked.begin();
    for (std::size_t i = 0; i < rgbColours.size() && next != asked.end(); ++i) {
        const std::uint32_t place = start[SortKey(rgbColours[i], direction)]++;
        for (; next != asked.end() && next->first == i; ++next) {
            places[next->second] = place;
        }
    }
    return places;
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
