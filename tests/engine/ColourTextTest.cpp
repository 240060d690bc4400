/*
 * Pins down how colour texts turn into numbers and back. Hex digits are read leniently into 16-bit
 * integers and red, green and blue fields, and colours are packed with red in the lowest byte.
 * Grey values are compared as exact doubles, because a change in the last bit counts as a failure.
 * The last tests format packed values back into text and take the extremes of a list. The tests
 * share no state, so they can run in any order.
 */
#include "colour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace colour;

namespace {

struct HexToIntCase {
    std::string text;
    std::uint16_t value;
};

class HexToIntTest : public testing::TestWithParam<HexToIntCase> {};

TEST_P(HexToIntTest, ReadsLeadingHexDigits) {
    EXPECT_EQ(HexToInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Reading stops at the first character that is not a hex digit, so "1G" gives 1, while a leading
// blank or sign gives 0. Longer texts are not refused and only the low 16 bits remain: "12345"
// gives 0x2345.
INSTANTIATE_TEST_SUITE_P(Cases, HexToIntTest,
                         testing::Values(HexToIntCase{"", 0}, HexToIntCase{"1G", 1},
                                         HexToIntCase{"G1", 0}, HexToIntCase{"ff", 255},
                                         HexToIntCase{"fF", 255}, HexToIntCase{"12345", 0x2345},
                                         HexToIntCase{"FFFFFFFFFF", 0xFFFF}, HexToIntCase{" 1", 0},
                                         HexToIntCase{"-1", 0}));

struct RgbCase {
    std::string text;
    std::int32_t r, g, b;
};

class HexToRgbTest : public testing::TestWithParam<RgbCase> {};

TEST_P(HexToRgbTest, ReadsEachFieldLeniently) {
    const RgbCase& c = GetParam();
    // Starting at -1, which no field can yield, shows up an output that HexToRGB fails to write,
    // even where 0 is expected.
    std::int32_t r = -1, g = -1, b = -1;
    HexToRGB(c.text, r, g, b);
    EXPECT_EQ(r, c.r) << c.text;
    EXPECT_EQ(g, c.g) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
    const std::uint32_t packed = HexToColor(c.text);
    // Multiplying by 256 and 65536 puts green in the second byte and blue in the third, so 1E90FF
    // packs to 0xFF901E.
    EXPECT_EQ(packed, static_cast<std::uint32_t>(c.r + c.g * 256 + c.b * 65536)) << c.text;
}

// Fields are cut by position before digits are read. " ABCDEF" splits into " A", "BC" and "DE",
// giving 0, 188 and 222, and the final F is ignored. A short text leaves later fields empty: "ABC"
// gives 171, 12 and 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexToRgbTest,
    testing::Values(RgbCase{"1E90FF", 0x1E, 0x90, 0xFF}, RgbCase{"1e90ff", 30, 144, 255},
                    RgbCase{"ABC", 171, 12, 0}, RgbCase{" ABCDEF", 0, 188, 222},
                    RgbCase{"1G2H3I", 1, 2, 3}, RgbCase{"GGGGGG", 0, 0, 0}, RgbCase{"", 0, 0, 0},
                    RgbCase{"1E90FF77", 30, 144, 255}, RgbCase{"A", 10, 0, 0},
                    // Fields count characters, not the bytes of their UTF-8 form.
                    RgbCase{"1é2345", 0x01, 0x23, 0x45}, RgbCase{"é12345", 0x00, 0x23, 0x45},
                    RgbCase{"12中456", 0x12, 0x00, 0x56}, RgbCase{"AB😀C12", 0xAB, 0x00, 0x12},
                    RgbCase{"ÀÁÂÃÄ1", 0, 0, 0}, RgbCase{"ÀÁÂÃ12", 0, 0, 0x12},
                    // Broken UTF-8: a stray continuation byte joins the character before it.
                    RgbCase{"\x80"
                            "12345",
                            0x00, 0x23, 0x45},
                    RgbCase{"1\x80"
                            "2345",
                            0x01, 0x34, 0x05},
                    RgbCase{"12\xE4\xB8"
                            "3456",
                            0x12, 0x00, 0x45}));

TEST(HexToGray, GivesTheExactValuesOfTheExamples) {
    // Exact comparisons on purpose: each is the double nearest to the decimal value.
    EXPECT_EQ(HexToGray("FFFFFF"), 255.0);
    EXPECT_EQ(HexToGray("000000"), 0.0);
    EXPECT_EQ(HexToGray("808080"), 128.0);
    EXPECT_EQ(HexToGray("FF0000"), 76.245);
    EXPECT_EQ(HexToGray("00FF00"), 149.685);
    EXPECT_EQ(HexToGray("0000FF"), 29.07);
    EXPECT_EQ(HexToGray("1E90FF"), 122.568);
    EXPECT_EQ(HexToGray("1e90ff"), 122.568);
}

// The luminance is defined by an evaluation in 80-bit extended precision rounded to double.
// Where long double is that format, compare every colour against such an evaluation.
TEST(HexToGray, MatchesTheExtendedPrecisionEvaluationForEveryColour) {
    if (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is not the 80-bit extended format here";
    }
    std::uint32_t mismatches = 0;
    std::uint32_t firstMismatch = 0;
    for (int r = 0; r < 256; ++r) {
        const long double t1 = static_cast<long double>(r) * 0.299L;
        for (int g = 0; g < 256; ++g) {
            // The order of the additions is part of the definition, since each one rounds: red
            // plus green first, then blue. Regrouping them could change the last bit of the
            // result.
            const long double t2 = static_cast<long double>(g) * 0.587L + t1;
            for (int b = 0; b < 256; ++b) {
                const double expected =
                    static_cast<double>(static_cast<long double>(b) * 0.114L + t2);
                if (Luminance(r, g, b) != expected) {
                    // Mismatches are only counted here, and the first is kept, so that a broken
                    // formula gives one message instead of up to 16 million.
                    if (mismatches++ == 0) {
                        firstMismatch = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0u) << "first at " << std::hex << firstMismatch;
}

TEST(ColorToHex, FormatsRedFirstInUpperCase) {
    EXPECT_EQ(ColorToHex(0x1E | 0x90 << 8 | 0xFF << 16), "1E90FF");
    EXPECT_EQ(ColorToHex(0x56 | 0x34 << 8 | 0x12 << 16), "563412");
    EXPECT_EQ(ColorToHex(0x00000000), "000000");
    EXPECT_EQ(ColorToHex(0x00FFFFFF), "FFFFFF");
    EXPECT_EQ(ColorToHex(0x7F0A0B0C), "0C0B0A"); // the top byte plays no part
}

TEST(ColorToHex, ResolvesSystemColourReferencesThroughTheLookup) {
    std::vector<int> asked;
    const SystemColourLookup lookup = [&](std::uint8_t element) {
        asked.push_back(element);
        return std::uint32_t{0xFF123456}; // a top byte in the answer is ignored as well
    };
    // A top byte of 0xFF marks a reference whose low byte, here 5, goes to the lookup. The answer
    // 0x123456 has 0x56 in its lowest byte, the red one, hence "563412".
    EXPECT_EQ(ColorToHex(static_cast<std::int32_t>(0xFF000005u), lookup), "563412");
    EXPECT_EQ(asked, std::vector<int>{5});
    EXPECT_EQ(ColorToHex(0x000005, lookup), "050000");
    EXPECT_EQ(asked.size(), 1u) << "plain colours need no lookup";
    // Without a lookup the reference becomes black, not the colour 050000 that its low byte would
    // spell.
    EXPECT_EQ(ColorToHex(static_cast<std::int32_t>(0xFF000005u)), "000000");
}

TEST(ColorToHex, RoundTripsThroughHexToColor) {
    for (std::uint32_t value : {0x000000u, 0x010203u, 0xFFFFFFu, 0xFF901Eu, 0x808080u}) {
        EXPECT_EQ(HexToColor(ColorToHex(static_cast<std::int32_t>(value))), value);
    }
}

TEST(GetMaxMin, GivesLargestAndSmallest) {
    std::int32_t max = 0, min = 0;
    const std::vector<std::int32_t> three{5, 9, 5};
    GetMaxMin(three, max, min);
    EXPECT_EQ(max, 9);
    EXPECT_EQ(min, 5);
    const std::vector<std::int32_t> one{7};
    GetMaxMin(one, max, min);
    EXPECT_EQ(max, 7);
    EXPECT_EQ(min, 7);
    const std::vector<std::int32_t> negative{-3, 4, -8};
    GetMaxMin(negative, max, min);
    EXPECT_EQ(max, 4);
    EXPECT_EQ(min, -8);
    // An empty list leaves both outputs untouched, so the values of the previous call must still
    // stand.
    GetMaxMin({}, max, min);
    EXPECT_EQ(max, 4);
    EXPECT_EQ(min, -8);
}

} // namespace
