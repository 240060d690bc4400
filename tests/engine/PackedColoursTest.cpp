// Colours held as 0xRRGGBB, as the colour list keeps millions of them: they read, sort and cut
// into groups exactly as their colour texts do.

#include "DeviationSet.h"
#include "colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace colour;

namespace {

using Texts = std::vector<std::string>;
using Colours = std::vector<std::uint32_t>;

// Keeps the order of the list, so index i means the same colour in both forms. The sort test needs
// this to compare the rows that LuminanceOrder gives for texts and for colours.
Texts TextsOf(const Colours& colours) {
    Texts texts;
    for (std::uint32_t rgb : colours) {
        texts.push_back(ColourTextOfRgb(rgb));
    }
    return texts;
}

// What the walk over the texts gives, group by group.
Texts GroupsOfTexts(const Texts& texts, std::int32_t interval) {
    Texts groups;
    // The interval is passed as a callable and the groups arrive one by one through the second
    // callback, so they are gathered here in the order they were reported.
    CalcMultiSegmentPs(
        texts, [interval] { return interval; },
        [&](const std::string& group) { groups.push_back(group); });
    return groups;
}

TEST(PackedColours, ReadAndWriteAsTheirTexts) {
    EXPECT_EQ(RgbOfColourText("1E90FF"), 0x1E90FFu);
    // Lower-case digits are read too, but writing gives upper case, so a text comes back unchanged
    // only if it was upper case already.
    EXPECT_EQ(RgbOfColourText("abcdef"), 0xABCDEFu);
    EXPECT_EQ(ColourTextOfRgb(0x1E90FF), "1E90FF");
    EXPECT_EQ(ColourTextOfRgb(0xFF00000A), "00000A"); // the top byte is no part of the colour
    // Refused are the empty text, one digit too few or too many, a leading #, a letter O in place
    // of a zero, letters past F, and six bytes whose last is not ASCII.
    for (const char* text : {"", "1E90F", "1E90FFF", "#1E90FF", "1E9OFF", "GGGGGG", "12345\xC3"}) {
        EXPECT_EQ(RgbOfColourText(text), std::nullopt) << text;
    }
    // The step is 0x07070A, so the loop tries 37 colours from 000000 upwards. The extra 3 makes
    // blue drift away from red and green, so the samples are not all greys.
    for (std::uint32_t rgb = 0; rgb < 0x1000000; rgb += 0x010101 * 7 + 3) {
        ASSERT_EQ(RgbOfColourText(ColourTextOfRgb(rgb)), rgb);
        ASSERT_EQ(ReadColourText(ColourTextOfRgb(rgb)).colour, ColourTextOfRgb(rgb));
    }
}

TEST(PackedColours, SortInTheOrderOfTheirTexts) {
    std::mt19937 random(11);
    std::uniform_int_distribution<std::uint32_t> small(0, 40); // many equal luminances
    Colours colours;
    for (int i = 0; i < 3000; ++i) {
        // The language leaves the order of the three draws open, so the list may differ between
        // compilers. Nothing below rests on particular colours, only on both forms starting from
        // the same list.
        colours.push_back(small(random) << 16 | small(random) << 8 | small(random));
    }
    const Texts texts = TextsOf(colours);
    for (int direction : {0, 1}) {
        const std::vector<std::size_t> byText = LuminanceOrder(texts, direction);
        const std::vector<std::uint32_t> byColour = LuminanceOrder(colours, direction);
        // The two orders hold different integer types, so they are compared value by value. The
        // form with four iterators also fails on unequal lengths. Equal luminances must fall in
        // the same order in both.
        ASSERT_TRUE(std::equal(byText.begin(), byText.end(), byColour.begin(), byColour.end()))
            << "direction " << direction;
        // The sort works in place, so it gets a copy: the unsorted list is needed again for the
        // other direction and for the places below.
        Colours sorted = colours;
        SortByLuminance(sorted, direction);
        Texts sortedTexts = texts;
        SortByLuminance(sortedTexts, direction);
        EXPECT_EQ(TextsOf(sorted), sortedTexts) << "direction " << direction;
    }
    // The places of a few rows, repeats and the ends among them, as the order puts them.
    const std::vector<std::uint32_t> rows{2999, 0, 17, 17, 1500, 2998};
    for (int direction : {0, 1}) {
        const std::vector<std::uint32_t> order = LuminanceOrder(colours, direction);
        std::vector<std::uint32_t> placeOf(order.size());
        for (std::uint32_t place = 0; place < order.size(); ++place) {
            // Turns the order round: order gives the row at a place, placeOf gives the place of a
            // row. An order of 2, 0, 1 becomes the places 1, 2, 0.
            placeOf[order[place]] = place;
        }
        std::vector<std::uint32_t> expected;
        for (std::uint32_t row : rows) {
            expected.push_back(placeOf[row]);
        }
        EXPECT_EQ(LuminancePlaces(colours, rows, direction), expected) << "direction " << direction;
    }
    EXPECT_TRUE(LuminancePlaces(colours, {}, 0).empty());
    // The rows run from 0 to 2999, so 3000 is the first one past the end.
    EXPECT_THROW(LuminancePlaces(colours, std::vector<std::uint32_t>{3000}, 0), std::out_of_range);
    Colours none;
    SortByLuminance(none, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(LuminanceOrder(Colours{}, 1).empty());
}

struct WalkCase {
    Colours colours;
    std::int32_t interval;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of WalkCase. It
// names the case in a failure.
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.colours.size() << " colours at " << c.interval;
}

class SegmentDeviationsTest : public testing::TestWithParam<WalkCase> {};

TEST_P(SegmentDeviationsTest, GiveTheGroupsTheWalkOverTheTextsGives) {
    const WalkCase& c = GetParam();
    const std::optional<Texts> groups = SegmentDeviations(c.colours, c.interval);
    ASSERT_TRUE(groups.has_value());
    EXPECT_EQ(*groups, GroupsOfTexts(TextsOf(c.colours), c.interval));
}

const Colours greys{0x0A0A0A, 0x282828, 0x474747, 0x484848}; // luminance 10, 40, 71, 72

// The greys step by 30, 31 and 1, so an interval of 30 meets a step equal to it, one above it and
// one below it. INT32_MIN and INT32_MAX are there because negating or adding to them could
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentDeviationsTest,
    testing::Values(WalkCase{greys, 30}, WalkCase{greys, -1}, WalkCase{greys, 255},
                    WalkCase{greys, INT32_MIN}, WalkCase{greys, INT32_MAX},
                    WalkCase{{0x0A0A0A, 0x0A0A0A, 0x282828}, 0}, WalkCase{{0x1E90FF}, -5},
                    WalkCase{{}, 30},
                    // Steps that sit on the interval as decimals but not as the stored luminances.
                    WalkCase{{0x000001, 0x010102}, 1}, WalkCase{{0x010102, 0x000001}, 1},
                    WalkCase{{0x000002, 0x010103}, 1}, WalkCase{{0x110530, 0x2F234E}, 30},
                    WalkCase{{0x040B29, 0x222947}, 30}, WalkCase{{0x0A0A0A, 0x282828}, 30},
                    // Walked as given, not sorted: only neighbours are compared.
                    WalkCase{{0xFFFFFF, 0x000000, 0xFFFFFF}, 254}));

TEST(SegmentDeviations, AgreeWithTheWalkOverTextsOnSortedRandomLists) {
    std::mt19937 random(5);
    for (std::int32_t interval : {0, 1, 3, 30}) {
        std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFF);
        Colours colours(70000); // more than one piece between progress reports
        for (std::uint32_t& rgb : colours) {
            // For 0 and 1 the mask leaves 16 values a channel, 4096 colours for 70000 entries, so
            // the sorted list is full of repeats and small steps.
            rgb = any(random) & (interval < 3 ? 0x0F0F0F : 0xFFFFFF);
        }
        // Intervals 0 and 30 give direction 0, and 1 and 3 give direction 1, so the walk is
        // checked on lists sorted both ways.
        SortByLuminance(colours, interval % 2);
        const std::optional<Texts> groups = SegmentDeviations(colours, interval);
        ASSERT_TRUE(groups.has_value());
        ASSERT_EQ(*groups, GroupsOfTexts(TextsOf(colours), interval)) << "interval " << interval;
    }
}

TEST(SegmentDeviations, ReportProgressAndStopWhenCancelled) {
    Colours colours(200000);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The largest value is 199999 * 83 = 16599917, below 0x1000000, so the mask changes
        // nothing and no colour repeats.
        colours[i] = static_cast<std::uint32_t>(i * 83) & 0xFFFFFF;
    }
    std::vector<double> reported;
    const std::optional<Texts> all = SegmentDeviations(colours, -1, [&](double done) {
        reported.push_back(done);
        return true;
    });
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), colours.size()); // a negative interval cuts between every two
    ASSERT_GE(reported.size(), 3u);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_GE(reported.front(), 0.0);
    // With the reports sorted, checking the first and the last bounds them all. The end of the
    // work is told by the returned groups, not by a report of 1.0.
    EXPECT_LT(reported.back(), 1.0);

    int asked = 0;
    const std::optional<Texts> cancelled =
        SegmentDeviations(colours, -1, [&](double) { return ++asked < 2; });
    EXPECT_FALSE(cancelled.has_value());
    EXPECT_EQ(asked, 2); // nothing more is asked once it is cancelled
}

} // namespace
