/*
 * Checks the ordering of colour texts by luminance and the integer comparison that goes with it.
 * GrayCompare cuts the difference to a whole number, so close colours compare as equal, while
 * LuminanceOrder and SortByLuminance go by the full luminance and keep ties in input order.
 * Direction 0 runs from dark to light, the other values tried here from light to dark.
 */
#include "colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace colour;

namespace {

TEST(GrayCompare, TruncatesTheDifferenceTowardZero) {
    EXPECT_EQ(GrayCompare("000000", "000001", 0), 0); // 0 and 0.114 count as equal
    EXPECT_EQ(GrayCompare("000001", "000000", 0), 0);
    EXPECT_EQ(GrayCompare("0A0A0A", "282828", 0), -30);
    EXPECT_EQ(GrayCompare("0A0A0A", "282828", 1), 30);
    EXPECT_EQ(GrayCompare("0A0A0A", "282828", 7), 30);
    EXPECT_EQ(GrayCompare("FF0000", "000000", 0), 76); // 76.245
    // Negative differences are cut toward zero too: -76.245 gives -76, where rounding down would
    // give -77.
    EXPECT_EQ(GrayCompare("000000", "FF0000", 0), -76);
}

struct OrderCase {
    std::vector<std::string> texts;
    int direction;
    // Positions in texts, in sorted order. Descending is not ascending reversed: with equal reds
    // at 0 and 2, black at 1 and white at 3, the results are 1, 0, 2, 3 and 3, 0, 2, 1.
    std::vector<std::size_t> order;
};

class LuminanceOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(LuminanceOrderTest, IsStableAndExact) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(LuminanceOrder(c.texts, c.direction), c.order);
}

// Equal keys (FF0000 and ff0000; GGGGGG, 000000 and 00, which all read as black) keep their
// order in both directions; 000000 and 000001 differ by less than one, which the truncating
// comparison would call equal, and must still be ordered.
INSTANTIATE_TEST_SUITE_P(
    Cases, LuminanceOrderTest,
    testing::Values(OrderCase{{}, 0, {}}, OrderCase{{"FFFFFF"}, 1, {0}},
                    OrderCase{{"000001", "000000"}, 0, {1, 0}},
                    OrderCase{{"000000", "000001"}, 1, {1, 0}},
                    OrderCase{{"FF0000", "000000", "ff0000", "FFFFFF"}, 0, {1, 0, 2, 3}},
                    OrderCase{{"FF0000", "000000", "ff0000", "FFFFFF"}, 1, {3, 0, 2, 1}},
                    OrderCase{{"GGGGGG", "000000", "0A0A0A", "00", "000005"}, 0, {0, 1, 3, 4, 2}},
                    OrderCase{{"GGGGGG", "000000", "0A0A0A", "00", "000005"}, 1, {2, 4, 0, 1, 3}}));

TEST(LuminanceOrder, SortsRandomListsLikeAStableSortOnLuminance) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> small(0, 40); // many equal luminances
    std::vector<std::string> texts;
    for (int i = 0; i < 2000; ++i) {
        texts.push_back(ColorToHex(small(random) | small(random) << 8 | small(random) << 16));
    }
    for (int direction : {0, 1}) {
        std::vector<std::string> expected = texts;
        // Full luminances give the strict weak ordering that stable_sort needs. GrayCompare would
        // not: 0 ties with 0.6 and 0.6 with 1.2, yet 0 and 1.2 differ by 1.
        std::stable_sort(expected.begin(), expected.end(),
                         [direction](const std::string& a, const std::string& b) {
                             return direction == 0 ? HexToGray(a) < HexToGray(b)
                                                   : HexToGray(a) > HexToGray(b);
                         });
        std::vector<std::string> sorted = texts;
        SortByLuminance(sorted, direction);
        EXPECT_EQ(sorted, expected) << "direction " << direction;
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            // Zero is allowed because neighbours less than one apart truncate to it.
            ASSERT_LE(GrayCompare(sorted[i - 1], sorted[i], direction), 0);
        }
    }
}

} // namespace
