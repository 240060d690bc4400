// Luminance steps that sit on an interval, or on a whole number, as exact decimals. What counts is
// the exact difference of the two luminances as stored (each the double nearest to
// (299 R + 587 G + 114 B) / 1000), which may lie a hair above or below the decimal step, while
// subtracting the doubles often rounds it back onto the decimal. The expected results below were
// worked out apart from this code, in exact rational arithmetic on those stored doubles (with the
// luminance itself evaluated the extended-precision way, rounded to double).

#include "colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace colour;

namespace {

struct StepCase {
    const char* first;
    const char* second;
    std::int32_t interval;
    std::string setText; // what a walk over the two colours gives
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.first << " " << c.second << " at " << c.interval;
}

class ExactStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(ExactStepTest, CutsOnlyWhereTheExactStepExceedsTheInterval) {
    const StepCase& c = GetParam();
    const std::vector<std::string> texts{c.first, c.second};
    std::vector<std::string> received;
    const std::string setText = CalcMultiSegmentPs(
        texts, [&] { return c.interval; },
        [&](const std::string& group) { received.push_back(group); });
    EXPECT_EQ(setText, c.setText);
    const bool cut = c.setText.find('|') != std::string::npos;
    EXPECT_EQ(received.size(), cut ? 2u : 1u);
    EXPECT_EQ(LuminanceStepExceeds(HexToGray(c.first), HexToGray(c.second), c.interval), cut);
    EXPECT_EQ(LuminanceStepExceeds(HexToGray(c.second), HexToGray(c.first), c.interval), cut);
}

INSTANTIATE_TEST_SUITE_P(
    Ties, ExactStepTest,
    testing::Values(
        // 1.114 - 0.114 as stored is 1 + 9.7e-17: above the interval, in either walk direction.
        StepCase{"000001", "010102", 1, "000001-000000|010102-000000"},
        StepCase{"010102", "000001", 1, "010102-000000|000001-000000"},
        StepCase{"00000A", "01010B", 1, "00000A-000000|01010B-000000"},  // 1 + 2.2e-16
        StepCase{"000002", "010103", 1, "000002-010101"},                // 1 - 2.8e-17
        StepCase{"000000", "010101", 1, "000000-010101"},                // exactly 1
        StepCase{"474747", "484848", 1, "474747-010101"},                // exactly 1
        StepCase{"0A0A0A", "282828", 30, "191919-0F0F0F"},               // exactly 30
        StepCase{"050201", "0A0706", 5, "050201-000000|0A0706-000000"},  // 5 + 4.4e-16
        StepCase{"040204", "090709", 5, "060406-030303"},                // 5 - 4.4e-16
        StepCase{"110530", "2F234E", 30, "110530-000000|2F234E-000000"}, // 30 + 1.8e-15
        StepCase{"040B29", "222947", 30, "131A38-0F0F0F"},               // 30 - 1.8e-15
        StepCase{"003060", "6494C4", 100, "003060-000000|6494C4-000000"} // 100 + 7.1e-15
        ));

struct CompareCase {
    const char* first;
    const char* second;
    int ascending;  // direction 0: L1 - L2 truncated
    int descending; // any other direction: L2 - L1 truncated
};

void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << c.first << " " << c.second;
}

class ExactGrayCompareTest : public testing::TestWithParam<CompareCase> {};

TEST_P(ExactGrayCompareTest, TruncatesTheExactDifference) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(GrayCompare(c.first, c.second, 0), c.ascending);
    EXPECT_EQ(GrayCompare(c.first, c.second, 1), c.descending);
    EXPECT_EQ(TruncatedLuminanceDifference(HexToGray(c.first), HexToGray(c.second)), c.ascending);
}

INSTANTIATE_TEST_SUITE_P(Ties, ExactGrayCompareTest,
                         testing::Values(
                             // 1.228 - 0.228 as stored is 1 - 2.8e-17: truncates to 0.
                             CompareCase{"010103", "000002", 0, 0},
                             CompareCase{"000002", "010103", 0, 0},
                             CompareCase{"010102", "000001", 1, -1}, // 1 + 9.7e-17
                             CompareCase{"000001", "010102", -1, 1},
                             CompareCase{"090709", "040204", 4, -4},   // 5 - 4.4e-16
                             CompareCase{"0A0706", "050201", 5, -5},   // 5 + 4.4e-16
                             CompareCase{"222947", "040B29", 29, -29}, // 30 - 1.8e-15
                             CompareCase{"2F234E", "110530", 30, -30}, // 30 + 1.8e-15
                             CompareCase{"6494C4", "003060", 100, -100},
                             CompareCase{"282828", "0A0A0A", 30, -30}, // exactly 30
                             CompareCase{"FF0000", "0000FF", 47, -47}  // 47.175
                             ));

// Luminances lie below 256 and are whole multiples of 2^-56 (0 aside, none is below 0.114), so
// the difference of two of them needs at most 64 significant bits: with a 64-bit long double
// mantissa it is exact, which makes an independent yardstick for random pairs.
TEST(ExactLuminanceDifference, AgreesWithExactWideArithmeticOnRandomPairs) {
    if (std::numeric_limits<long double>::digits < 64) {
        GTEST_SKIP() << "long double is too narrow here to hold the differences exactly";
    }
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> channel(0, 255);
    auto lum = [&] { return Luminance(channel(random), channel(random), channel(random)); };
    int ties = 0;
    for (int i = 0; i < 200000; ++i) {
        const double l1 = lum();
        // Every other pair lies a whole step of k apart in decimals: the case that rounds.
        const int k = channel(random) % 64;
        const double l2 = i % 2 || l1 + k >= 256 ? lum() : l1 + k;
        const long double exact = static_cast<long double>(l1) - static_cast<long double>(l2);
        ASSERT_EQ(TruncatedLuminanceDifference(l1, l2), static_cast<int>(std::trunc(exact)))
            << l1 << " " << l2;
        const long double step = std::fabs(exact);
        for (std::int32_t interval : {static_cast<std::int32_t>(step), k, k - 1, k + 1}) {
            ASSERT_EQ(LuminanceStepExceeds(l1, l2, interval), step > interval)
                << l1 << " " << l2 << " " << interval;
        }
        ties += l1 - l2 == -k && exact != -k;
    }
    EXPECT_GT(ties, 0) << "no pair tested the rounding case";
}

} // namespace
