/*
 * Checks how a list of colours is condensed into deviation texts, a centre and a deviation for
 * each channel that together cover the colours. CalcListPs covers the whole list with one text.
 * CalcMultiSegmentPs walks the list in order, starts a new group where the grey value jumps by
 * more than an interval, hands over each group and returns them joined by bars. The callbacks
 * count calls or throw, which pins down when the functions ask, yield and write their output.
 */
#include "colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace colour;

namespace {

struct ListCase {
    std::vector<std::string> texts;
    std::string deviation;
};

class CalcListPsTest : public testing::TestWithParam<ListCase> {};

TEST_P(CalcListPsTest, GivesTheCoveringDeviationText) {
    const ListCase& c = GetParam();
    std::string output = "previous";
    CalcListPs(c.texts, output);
    EXPECT_EQ(output, c.deviation);
}

// The centre is the middle of the lowest and highest value rounded down, the deviation half the
// span rounded up. For 102030 and 142A3B, blue runs from 48 to 59: centre 107 / 2 = 53 (35),
// deviation 12 / 2 = 6 (06). Texts are read leniently, so "ABC" counts as AB, 0C, 00.
INSTANTIATE_TEST_SUITE_P(Cases, CalcListPsTest,
                         testing::Values(ListCase{{"1E90FF"}, "1E90FF-000000"},
                                         ListCase{{"1E90FF", "1E90FF"}, "1E90FF-000000"},
                                         ListCase{{"102030", "142A3B"}, "122535-020506"},
                                         ListCase{{"142A3B", "102030"}, "122535-020506"},
                                         ListCase{{"000000", "FFFFFF"}, "7F7F7F-808080"},
                                         ListCase{{"000000", "010101"}, "000000-010101"},
                                         ListCase{{"1e90ff"}, "1E90FF-000000"},
                                         ListCase{{"GGGGGG", "0A0A0A"}, "050505-050505"},
                                         ListCase{{"ABC", "1E90FF77"}, "644E7F-474280"}));

TEST(CalcListPs, LeavesTheOutputAloneForAnEmptySequence) {
    std::string output = "0A0A0A-000000";
    CalcListPs({}, output, [] { FAIL() << "no yield for an empty sequence"; });
    EXPECT_EQ(output, "0A0A0A-000000");
}

TEST(CalcListPs, YieldsAfterEachTextFromTheSecondOn) {
    const std::vector<std::string> texts{"000000", "111111", "222222", "333333"};
    int yields = 0;
    std::string output;
    CalcListPs(texts, output, [&] { ++yields; });
    // The first text brings no yield, so four texts give three.
    EXPECT_EQ(yields, 3);
    EXPECT_EQ(output, "191919-1A1A1A");
}

TEST(CalcListPs, AbsorbsExhaustedMemoryAndKeepsTheOutput) {
    const std::vector<std::string> texts{"000000", "FFFFFF"};
    std::string output = "kept";
    // The exception comes from the yield after the second text, in the middle of the walk. It must
    // not escape, and no partial result may reach the output.
    EXPECT_NO_THROW(CalcListPs(texts, output, [] { throw std::bad_alloc(); }));
    EXPECT_EQ(output, "kept");
}

// Random colour sets: every colour lies inside the computed ranges, and each range is the
// narrowest a centre and deviation can express (odd spans reach one below the minimum).
TEST(CalcListPs, RangesCoverEveryColourAndAreTheNarrowestPossible) {
    std::mt19937 random(12345);
    for (int round = 0; round < 500; ++round) {
        // Picking the limits first gives sets of many widths, from a single value to the full
        // range, instead of mostly wide ones.
        const int lowest = std::uniform_int_distribution<int>(0, 255)(random);
        const int highest = std::uniform_int_distribution<int>(lowest, 255)(random);
        std::uniform_int_distribution<int> channel(lowest, highest);
        const int count = std::uniform_int_distribution<int>(1, 30)(random);
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            texts.push_back(
                ColorToHex(channel(random) | channel(random) << 8 | channel(random) << 16));
        }
        std::string output;
        CalcListPs(texts, output);
        // Six digits, a hyphen and six digits. The checks are fatal because the substr calls below
        // rely on these positions.
        ASSERT_EQ(output.size(), 13u);
        ASSERT_EQ(output[6], '-');
        ASSERT_TRUE(std::none_of(output.begin(), output.end(), [](char c) {
            return c >= 'a' && c <= 'z';
        })) << output;
        for (int ch = 0; ch < 3; ++ch) {
            const int centre = HexToInt(output.substr(2 * ch, 2));
            const int deviation = HexToInt(output.substr(7 + 2 * ch, 2));
            int min = 255, max = 0;
            for (const std::string& text : texts) {
                const int v = HexToInt(text.substr(2 * ch, 2));
                min = std::min(min, v);
                max = std::max(max, v);
                // The lower end may be -1, as with 0 and 255, where centre 127 and deviation 128
                // result. The comparison therefore has to stay in signed integers.
                ASSERT_LE(centre - deviation, v) << output;
                ASSERT_LE(v, centre + deviation) << output;
            }
            ASSERT_EQ(deviation, (max - min + 1) / 2) << output;
            ASSERT_EQ(centre, (min + max) / 2) << output;
        }
        std::shuffle(texts.begin(), texts.end(), random);
        std::string shuffled;
        CalcListPs(texts, shuffled);
        ASSERT_EQ(shuffled, output) << "order must not matter";
    }
}

struct SegmentCase {
    std::vector<std::string> texts;
    std::int32_t interval;
    std::vector<std::string> groups;
};

class CalcMultiSegmentPsTest : public testing::TestWithParam<SegmentCase> {};

TEST_P(CalcMultiSegmentPsTest, CutsWhereAStepExceedsTheInterval) {
    const SegmentCase& c = GetParam();
    int asked = 0;
    int yields = 0;
    std::vector<std::string> received;
    const std::string setText = CalcMultiSegmentPs(
        c.texts,
        [&] {
            // The interval is asked for anew at each step between neighbours, so n texts give n -
            // 1 questions and a list of none or one gives none.
            ++asked;
            return c.interval;
        },
        [&](const std::string& text) { received.push_back(text); }, [&] { ++yields; });
    EXPECT_EQ(received, c.groups);
    std::string joined;
    for (const std::string& group : c.groups) {
        joined += (joined.empty() ? "" : "|") + group;
    }
    EXPECT_EQ(setText, joined);
    EXPECT_EQ(asked, std::max<int>(0, static_cast<int>(c.texts.size()) - 1));
    // The walk yields once for each text, the first included, unlike CalcListPs.
    EXPECT_EQ(yields, static_cast<int>(c.texts.size()));
}

const std::vector<std::string> greys{"0A0A0A", "282828", "474747", "484848"}; // 10, 40, 71, 72

// A step equal to the interval does not cut. With 30, the step 10 to 40 stays in the group, 40 to
// 71 is 31 and cuts, and 71 to 72 stays. The first group has centre 25 (19) and deviation 15 (0F).
// An interval of -1 cuts at each step, while 0 keeps equal neighbours together. Falling steps
// count by their size, like rising ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcMultiSegmentPsTest,
    testing::Values(
        SegmentCase{greys, 30, {"191919-0F0F0F", "474747-010101"}},
        SegmentCase{
            greys, -1, {"0A0A0A-000000", "282828-000000", "474747-000000", "484848-000000"}},
        SegmentCase{greys, 255, {"292929-1F1F1F"}},
        SegmentCase{{"0A0A0A", "0A0A0A", "282828"}, 0, {"0A0A0A-000000", "282828-000000"}},
        SegmentCase{{"1E90FF"}, -5, {"1E90FF-000000"}}, SegmentCase{{}, 30, {}},
        // 000000 to 000001 is a step of 0.114: more than 0, so it cuts.
        SegmentCase{{"000000", "000001"}, 0, {"000000-000000", "000001-000000"}},
        // Walked as given, not sorted: only neighbours are compared.
        SegmentCase{{"FFFFFF", "000000", "FFFFFF"},
                    254,
                    {"FFFFFF-000000", "000000-000000", "FFFFFF-000000"}}));

TEST(CalcMultiSegmentPs, AFailingIntervalEndsTheWalkAfterDeliveringEarlierGroups) {
    std::vector<std::string> received;
    int asked = 0;
    auto interval = [&]() -> std::int32_t {
        if (++asked == 3) {
            throw std::runtime_error("interval unreadable");
        }
        return 30;
    };
    // The exception passes through to the caller, so no set text is returned, and the group begun
    // at 71 is never delivered.
    EXPECT_THROW(CalcMultiSegmentPs(greys, interval,
                                    [&](const std::string& text) { received.push_back(text); }),
                 std::runtime_error);
    // The third question comes before the step 71 -> 72; the cut at 40 -> 71 happened already.
    EXPECT_EQ(received, std::vector<std::string>{"191919-0F0F0F"});
    EXPECT_EQ(asked, 3);
}

TEST(CalcMultiSegmentPs, ASingleTextNeverAsksForTheInterval) {
    const std::vector<std::string> one{"123456"};
    // The throwing callback proves that no question is asked. The empty delivery callback is
    // accepted, and the group still appears in the returned text.
    const std::string setText =
        CalcMultiSegmentPs(one, []() -> std::int32_t { throw std::runtime_error("unusable"); }, {});
    EXPECT_EQ(setText, "123456-000000");
}

} // namespace
