/*
 * Tests the reading of colour and deviation texts, and the counting and marking of the pixels that
 * fall within sets of channel ranges. The reading half is mostly tables: small case structs hold
 * an input with its expected result or refusal, helper functions build them, and parameterised
 * tests run one case at a time. The counting half builds small or seeded random pictures and
 * compares two routes to the same numbers, such as a plain loop against the library, one thread
 * against several, or the colour cube against testing pixels one by one. No test depends on what
 * another leaves behind, since the fixture builds its picture afresh for each test.
 */
#include "DeviationSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace colour;

namespace {

using Texts = std::vector<std::string>;

// ---- Reading set texts ----------------------------------------------------------------------

struct SetCase {
    std::string text;
    Texts strict;  // empty: refused
    Texts lenient; // empty: refused
    // Compared only when the lenient reading is expected to refuse; for an accepted text the value
    // is a filler.
    SetTextError::Kind kind = SetTextError::Kind::BadDeviationText;
    std::string badToken; // what the refusal names (of the lenient reading)
};

// The two lists are given separately because a text may pass the lenient reading and fail the
// strict one; an empty list for strict then expects that refusal.
SetCase Accepted(std::string text, Texts strict, Texts lenient) {
    return {std::move(text), std::move(strict), std::move(lenient),
            SetTextError::Kind::BadDeviationText, ""};
}

// Leaves both lists empty, so the test expects strict and lenient reading alike to refuse the
// text.
SetCase Refused(std::string text, SetTextError::Kind kind, std::string badToken) {
    return {std::move(text), {}, {}, kind, std::move(badToken)};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SetCase. Without it a failing case would be shown as raw bytes instead of its text.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class SetTexts : public testing::TestWithParam<SetCase> {};

// Runs one table row through both readings. The strict one is checked only for throwing
// SetTextError, because kind and badToken describe the lenient refusal, and the two can differ: ""
// is EmptyPart when read strictly but NoText when read leniently.
TEST_P(SetTexts, StrictAndLenientReadingsAgreeOnTokens) {
    const SetCase& c = GetParam();
    if (c.strict.empty()) {
        EXPECT_THROW(ParseDeviationSetStrict(c.text), SetTextError);
    } else {
        EXPECT_EQ(ParseDeviationSetStrict(c.text), c.strict);
    }
    if (c.lenient.empty()) {
        try {
            ParseDeviationSetLenient(c.text);
            // Reached only if nothing was thrown. A try block is used here instead of EXPECT_THROW
            // because the caught error's kind and token are examined too.
            ADD_FAILURE() << "accepted";
        } catch (const SetTextError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.token(), c.badToken);
        }
    } else {
        EXPECT_EQ(ParseDeviationSetLenient(c.text), c.lenient);
    }
}

// Upper case on purpose: the first table row gives the same texts in lower case and expects these,
// so reading must also normalise the case of the digits.
const Texts two{"1E90FF-080A0C", "000000-010101"};

// In the lenient reading a line break separates texts as a bar does, but a blank does not: two
// texts with only a space between them are refused as one token. A blank part between bars on one
// line, "| |", is an EmptyPart that names the whole text, while "|\r\n  |" passes because a line
// break stands between the bars. A repeated text is kept twice, so reading does not remove
// duplicates.
INSTANTIATE_TEST_SUITE_P(
    Table, SetTexts,
    testing::Values(Accepted("1e90ff-080a0c|000000-010101", two, two),
                    Accepted("1E90FF-080A0C|1E90FF-080A0C", Texts(2, "1E90FF-080A0C"),
                             Texts(2, "1E90FF-080A0C")),
                    // Blanks and line breaks: only the lenient reading takes them.
                    Accepted(" 1E90FF-080A0C | 000000-010101\t", {}, two),
                    Accepted("1E90FF-080A0C\n000000-010101\n", {}, two),
                    Accepted("1E90FF-080A0C|\r\n  |000000-010101", {}, two),
                    Accepted("\n\n1E90FF-080A0C|\r000000-010101\n\n", {}, two),
                    // Bad tokens are named as they stand, blanks cut off.
                    Refused("1E90FF-080A0C|1E90FF:080A0C", SetTextError::Kind::BadDeviationText,
                            "1E90FF:080A0C"),
                    Refused("1E90FF-080A0C\n 1E90FF-080A0 ", SetTextError::Kind::BadDeviationText,
                            "1E90FF-080A0"),
                    Refused("1E90FF-080A0C 000000-010101", SetTextError::Kind::BadDeviationText,
                            "1E90FF-080A0C 000000-010101"),
                    Refused("\"1E90FF-080A0C\"", SetTextError::Kind::BadDeviationText,
                            "\"1E90FF-080A0C\""),
                    Refused("1E90FG-080A0C", SetTextError::Kind::BadDeviationText, "1E90FG-080A0C"),
                    Refused("1E90FF-080A0C| |000000-010101", SetTextError::Kind::EmptyPart,
                            "1E90FF-080A0C| |000000-010101"),
                    Refused("", SetTextError::Kind::NoText, ""),
                    Refused(" |\n\t", SetTextError::Kind::NoText, "")));

// An empty part has no characters of its own to show, so the error carries the whole text instead.
TEST(SetTexts, StrictReadingNamesTheWholeTextForAnEmptyPart) {
    // The loop variable is a std::string, not a const char*, so that the comparisons below look at
    // the characters and not at addresses.
    for (const std::string text : {"|1E90FF-080A0C", "1E90FF-080A0C|", "A||B", ""}) {
        try {
            ParseDeviationSetStrict(text);
            ADD_FAILURE() << text;
        } catch (const SetTextError& error) {
            // "A||B" has two faults, and the one further left wins: "A" is refused as a bad
            // deviation text before the empty part after it is reported.
            if (text == "A||B") {
                EXPECT_EQ(error.kind(), SetTextError::Kind::BadDeviationText) << text;
                EXPECT_EQ(error.token(), "A");
            } else {
                EXPECT_EQ(error.kind(), SetTextError::Kind::EmptyPart) << text;
                EXPECT_EQ(error.token(), text);
            }
        }
    }
}

// Joining and strict reading are inverse for a list with at least one text. The empty list joins
// to "", which the strict reading refuses, so only its joined form is checked.
TEST(SetTexts, JoiningReadsBackToTheSameTexts) {
    EXPECT_EQ(JoinDeviationSet(Texts{}), "");
    EXPECT_EQ(JoinDeviationSet(Texts{"1E90FF-080A0C"}), "1E90FF-080A0C");
    EXPECT_EQ(JoinDeviationSet(two), "1E90FF-080A0C|000000-010101");
    EXPECT_EQ(ParseDeviationSetStrict(JoinDeviationSet(two)), two);
    // The first appearance decides the order: B, A, B, C, A keeps B, A and C in that order.
    EXPECT_EQ(WithoutDuplicates(Texts{"B", "A", "B", "C", "A"}), (Texts{"B", "A", "C"}));
}

TEST(SetTexts, NumberingKeepsFirstAppearanceAndPlacesEveryText) {
    // Several blocks of texts, most of them repeats, among them the empty text and texts that
    // differ only in case; checked against a plain map.
    std::mt19937 random(7);
    // The two spellings of one deviation text must get separate numbers, because numbering
    // compares characters and does not normalise case.
    std::vector<std::string> pool{"", "1e90ff-080a0c", "1E90FF-080A0C"};
    for (int i = 0; i < 700; ++i) {
        // The factor keeps the 700 generated texts distinct and gives them different lengths, from
        // "0-000000" to "5535381-000000". With the three texts above the pool holds 703.
        pool.push_back(std::to_string(i * 7919) + "-000000");
    }
    Texts texts;
    for (int i = 0; i < 5000; ++i) {
        // With 5000 draws from 703 texts a text comes up about seven times on average. The seed is
        // fixed and the remainder is taken by hand instead of through a distribution, whose
        // results may differ between standard libraries, so the sequence is the same everywhere.
        texts.push_back(pool[random() % pool.size()]);
    }
    const DistinctTexts numbered = NumberDistinct(texts);
    std::map<std::string, std::uint32_t> first;
    Texts distinct;
    ASSERT_EQ(numbered.place.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // emplace leaves an existing entry alone, so a text keeps the number of its first
        // appearance. That number is the size of distinct before the text is added, which is the
        // index it is about to get: B, A, B gives the places 0, 1, 0.
        const auto [at, added] =
            first.emplace(texts[i], static_cast<std::uint32_t>(distinct.size()));
        if (added) {
            distinct.push_back(texts[i]);
        }
        // place runs parallel to the input and indexes distinct, so distinct[place[i]] gives back
        // texts[i].
        EXPECT_EQ(numbered.place[i], at->second) << i;
    }
    EXPECT_EQ(numbered.distinct, distinct);
    // No texts is valid input and gives an empty numbering, not an error.
    EXPECT_TRUE(NumberDistinct({}).distinct.empty());
}

// ---- Reading one colour ---------------------------------------------------------------------

struct ColourCase {
    std::string text;
    std::string colour; // empty: refused with `error`
    ColourTextError error;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// The error stays default-made and is not compared, since the test looks at it only for refused
// texts.
ColourCase Read(std::string text, std::string colour) {
    return {std::move(text), std::move(colour), {}};
}

// Positions count characters from 1. For a wrong character, digits is the number of good digits
// before it; for too many digits it is the number of all digits, and position and character point
// at the seventh. For too few, the position is one past the last digit and character is empty:
// "1E90F" gives position 6 and 5 digits.
ColourCase Refused(std::string text, ColourTextError::Kind kind, std::size_t position,
                   std::string character, std::size_t digits) {
    return {std::move(text), "", {kind, position, std::move(character), digits}};
}

class ColourReading : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourReading, TakesAColourOrNamesTheCharacterThatIsWrong) {
    const ColourCase& c = GetParam();
    const ColourTextReading reading = ReadColourText(c.text);
    EXPECT_EQ(reading.colour, c.colour);
    // The reading converts to true exactly when it holds a colour, so callers may test either one.
    EXPECT_EQ(static_cast<bool>(reading), !c.colour.empty());
    if (c.colour.empty()) {
        EXPECT_EQ(reading.error, c.error);
    }
}

using Kind = ColourTextError::Kind;

// Traced for "0x1E9OFF": the prefix takes positions 1 and 2, the digits 1, E and 9 take 3 to 5, so
// the letter O is named at position 6 after 3 digits. Only one prefix is skipped, which is why the
// second "#" of "##1E90FF" is the wrong character. A wrong character outranks a wrong length:
// "1E90FF0G" has seven digits, yet it is refused for its G and not as too long.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourReading,
    testing::Values(
        Read("1E90FF", "1E90FF"), Read("1e90ff", "1E90FF"), Read("#1E90FF", "1E90FF"),
        Read("0x1e90ff", "1E90FF"), Read("0X1E90FF", "1E90FF"), Read("  1E90FF \t", "1E90FF"),
        Read("\r\n#abcdef\n", "ABCDEF"), Read("000000", "000000"),
        // The typos the colour box used to turn into other colours.
        Refused("1E9OFF", Kind::NotHexDigit, 4, "O", 3),
        Refused("12345G", Kind::NotHexDigit, 6, "G", 5),
        Refused("GGGGGG", Kind::NotHexDigit, 1, "G", 0),
        // Positions count in the text as given, blanks and "#" or "0x" before the digits too.
        Refused("  1E9OFF", Kind::NotHexDigit, 6, "O", 3),
        Refused("#1E9OFF", Kind::NotHexDigit, 5, "O", 3),
        Refused("0x1E9OFF", Kind::NotHexDigit, 6, "O", 3),
        // A character is counted once whatever its size in bytes, and named whole.
        Refused("1É2345", Kind::NotHexDigit, 2, "É", 1),
        Refused("12中456", Kind::NotHexDigit, 3, "中", 2),
        Refused("1😀2345", Kind::NotHexDigit, 2, "😀", 1),
        Refused("é1E9OFF", Kind::NotHexDigit, 1, "é", 0),
        // Inside, a blank is a character like any other.
        Refused("1E 90FF", Kind::NotHexDigit, 3, " ", 2),
        Refused("##1E90FF", Kind::NotHexDigit, 2, "#", 0),
        Refused("1E90FF-080A0C", Kind::NotHexDigit, 7, "-", 6),
        // The first character that is wrong is named, even past the sixth digit.
        Refused("1E90FF0G", Kind::NotHexDigit, 8, "G", 7),
        Refused("0x", Kind::TooFewDigits, 3, "", 0), Refused("#", Kind::TooFewDigits, 2, "", 0),
        Refused("1E90F", Kind::TooFewDigits, 6, "", 5),
        Refused("#1E90F ", Kind::TooFewDigits, 7, "", 5),
        Refused("1E90FFF", Kind::TooManyDigits, 7, "F", 7),
        Refused("#FF1E90FF", Kind::TooManyDigits, 8, "F", 8), Refused("", Kind::Empty, 0, "", 0),
        Refused(" \t\r\n", Kind::Empty, 0, "", 0)));

// ---- Pasted colours -------------------------------------------------------------------------

TEST(ColourTexts, TakeTheUsualNotationsAndNameTheFirstBadToken) {
    // Blanks, line breaks, commas, semicolons and bars all separate colours, and the line break at
    // the end adds no empty token. Repeats stay: 1E90FF is returned three times, once for each
    // notation.
    EXPECT_EQ(ParseColourTexts("#1E90FF 0x1e90ff\n1e90ff,0X000000;FFFFFF|abcdef\r\n"),
              (Texts{"1E90FF", "1E90FF", "1E90FF", "000000", "FFFFFF", "ABCDEF"}));
    // Each pair holds a paste and the token its refusal must name. The paste is split before a
    // token is read, so "0x 1E90FF" fails on a lone "0x", and "rgb(1,2,3)" breaks at its first
    // comma and is named as "rgb(1".
    for (const auto& [text, bad] :
         std::vector<std::pair<std::string, std::string>>{{"1E90FF #1E90F", "#1E90F"},
                                                          {"1E90FF0", "1E90FF0"},
                                                          {"##1E90FF", "##1E90FF"},
                                                          {"0x 1E90FF", "0x"},
                                                          {"1E90FF-000000", "1E90FF-000000"},
                                                          {"rgb(1,2,3)", "rgb(1"}}) {
        try {
            ParseColourTexts(text);
            ADD_FAILURE() << text;
        } catch (const SetTextError& error) {
            EXPECT_EQ(error.kind(), SetTextError::Kind::BadColourText) << text;
            EXPECT_EQ(error.token(), bad) << text;
            // What is wrong in it, as the colour box would say it of the token alone.
            EXPECT_EQ(error.colourError(), ReadColourText(bad).error) << text;
        }
    }
    // A paste made up only of separators is refused instead of giving an empty list.
    EXPECT_THROW(ParseColourTexts(" \n,"), SetTextError);
}

TEST(ColourTexts, APasteTakesEveryColourTheBoxTakesAndOnlyThose) {
    // One reading: a text the box takes is one colour when pasted, and a token the box refuses
    // refuses the paste.
    for (const std::string text : {"1e90ff", "#1E90FF", "0x1E90FF", "0XABCDEF", "1E9OFF", "12345G",
                                   "GGGGGG", "#1E90F", "1E90FFF", "0x", "é12345"}) {
        // The expected result comes from the box reading itself and not from a list, so the test
        // holds the two readers together whichever texts are added here.
        const ColourTextReading reading = ReadColourText(text);
        if (reading) {
            EXPECT_EQ(ParseColourTexts(text), Texts{reading.colour}) << text;
        } else {
            EXPECT_THROW(ParseColourTexts(text), SetTextError) << text;
        }
    }
}

// ---- Numbers and tolerances -----------------------------------------------------------------

struct NumberCase {
    std::string text;
    // No value means the whole text is refused, which keeps a refusal apart from a number that
    // happens to be 0.
    std::optional<std::int32_t> value;
};

class DecimalNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(DecimalNumbers, AreSignAndDigitsWithinThirtyTwoBits) {
    // NumberCase has no PrintTo, so the text is added to the message to show which case failed.
    EXPECT_EQ(ParseDecimalInt32(GetParam().text), GetParam().value) << GetParam().text;
}

// -2147483648 must be accepted although 2147483648 is not, so the digits cannot be read as a
// positive 32-bit number and negated afterwards. The split literals matter: a hex escape would
// swallow a following 5, and "\00" would be a single octal escape. The last case passes its length
// of 3 because a string built from the bare literal would end at the zero byte and read as a
// plain, valid "3".
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalNumbers,
    testing::Values(NumberCase{"30", 30}, NumberCase{"-1", -1}, NumberCase{"+5", 5},
                    NumberCase{"007", 7}, NumberCase{"2147483647", 2147483647},
                    NumberCase{"-2147483648", INT32_MIN}, NumberCase{"2147483648", std::nullopt},
                    NumberCase{"-2147483649", std::nullopt},
                    NumberCase{"99999999999999999999", std::nullopt}, NumberCase{"", std::nullopt},
                    NumberCase{"-", std::nullopt}, NumberCase{"+-1", std::nullopt},
                    NumberCase{" 1", std::nullopt}, NumberCase{"1 ", std::nullopt},
                    NumberCase{"1.5", std::nullopt}, NumberCase{"0x10", std::nullopt},
                    // Nothing is read in part: no character is dropped, no sign lost.
                    NumberCase{"-5", -5}, NumberCase{"1e9", std::nullopt},
                    NumberCase{"1,000", std::nullopt}, NumberCase{"30\n", std::nullopt},
                    NumberCase{"\xEF\xBC\x95", std::nullopt}, // full-width 5
                    NumberCase{"\xE2\x88\x92"
                               "5",
                               std::nullopt},              // minus sign U+2212
                    NumberCase{"3\xD9\xA3", std::nullopt}, // Arabic-Indic 3 after a 3
                    NumberCase{std::string("3\0"
                                           "0",
                                           3),
                               std::nullopt}));

TEST(ToleranceRanges, RaiseLowerBoundsToZeroAndNeverWrap) {
    // Arguments are red, green and blue, then their tolerances in the same order. Red 16 - 32
    // would be -16 and is raised to 0; a tolerance of 0 leaves green with the single value 0x80.
    const ChannelRanges around = ToleranceRanges(0x10, 0x80, 0xFF, 0x20, 0, 80);
    EXPECT_EQ(around.minr, 0);
    EXPECT_EQ(around.maxr, 0x30);
    EXPECT_EQ(around.ming, 0x80);
    EXPECT_EQ(around.maxg, 0x80);
    EXPECT_EQ(around.minb, 0xFF - 80);
    // Only lower bounds are held to the channel range. The upper bound stays at 335, above 255,
    // which is harmless for matching because no channel value is that large.
    EXPECT_EQ(around.maxb, 0xFF + 80);
    // 255 + INT32_MAX does not fit 32 bits. The sum must stop at INT32_MAX; wrapped to a negative
    // maximum, the range would match nothing.
    const ChannelRanges wide = ToleranceRanges(255, 0, 0, INT32_MAX, INT32_MAX, INT32_MAX);
    EXPECT_EQ(wide.maxr, INT32_MAX);
    EXPECT_EQ(wide.minr, 0);
    EXPECT_EQ(wide.ming, 0);
}

// ---- Counting by target ---------------------------------------------------------------------

class TargetCounting : public testing::Test {
protected:
    // 7 x 5 pixels, the row number in red and the column in green, so every pixel differs.
    void SetUp() override {
        image_ = Image(7, 5);
        for (int y = 0; y < image_.height(); ++y) {
            for (int x = 0; x < image_.width(); ++x) {
                // Pixels are three bytes each, in the order red, green, blue, so column x starts 3
                // * x bytes into its row.
                std::uint8_t* p = image_.row(y) + 3 * x;
                p[0] = static_cast<std::uint8_t>(y);
                p[1] = static_cast<std::uint8_t>(x);
                p[2] = 0;
            }
        }
    }

    // Counted one pixel at a time, the way a reader would check it by hand.
    TargetCounts byHand(std::span<const TColorFw> ranges, PixelRect target) const {
        TargetCounts counts;
        // Sized before counting, so that a range without hits has a 0 in its place and the vectors
        // can be compared whole with the library's.
        counts.inside.perRange.assign(ranges.size(), 0);
        counts.outside.perRange.assign(ranges.size(), 0);
        // The corners may come in either order and both belong to the target. No clipping is
        // needed, because the loops below visit only pixels of the picture.
        const int xa = std::min(target.x1, target.x2), xb = std::max(target.x1, target.x2);
        const int ya = std::min(target.y1, target.y2), yb = std::max(target.y1, target.y2);
        for (int y = 0; y < image_.height(); ++y) {
            for (int x = 0; x < image_.width(); ++x) {
                const std::uint8_t* p = image_.row(y) + 3 * x;
                MatchCounts& side =
                    x >= xa && x <= xb && y >= ya && y <= yb ? counts.inside : counts.outside;
                // Ranges may overlap. The pixel in row 2, column 3 lies in both of the first two
                // ranges used below, so it adds 1 to each of their counts but only 1 to the side's
                // total.
                bool any = false;
                for (std::size_t i = 0; i < ranges.size(); ++i) {
                    if (ranges[i].contains(p[0], p[1], p[2])) {
                        ++side.perRange[i];
                        any = true;
                    }
                }
                side.any += any;
            }
        }
        return counts;
    }

    Image image_;
};

TEST_F(TargetCounting, SplitsEveryCountAndCountsAPixelOnce) {
    // Rows 1..3 and columns 2..4, and an overlapping range of rows 0..2, columns 0..6.
    const std::vector<TColorFw> ranges =
        ToColorFws(Texts{"020300-010100", "010300-010300", "FF0000-000000"});
    // The targets are, in turn, a block inside the picture, the same block with its corners
    // swapped, two that overlap the picture in a single corner pixel, one wholly beside it, and
    // one that covers all of it.
    for (const PixelRect target :
         {PixelRect{2, 1, 4, 3}, PixelRect{4, 3, 2, 1}, PixelRect{-5, -5, 0, 0},
          PixelRect{6, 4, 100, 100}, PixelRect{10, 10, 20, 20}, PixelRect{-100, -100, 100, 100}}) {
        const TargetCounts expected = byHand(ranges, target);
        // The same counts are asked for on one thread, on three, and with the cube demanded even
        // for a picture of only 35 pixels.
        for (const CountOptions options :
             {CountOptions{1}, CountOptions{3}, CountOptions{3, true, CubeUse::Always}}) {
            const TargetCounts counts =
                CountMatchesByTarget(image_.view(), ranges, target, options);
            EXPECT_EQ(counts.inside.perRange, expected.inside.perRange)
                << target.x1 << "," << target.y1 << " threads " << options.threads
                << (options.colourCube == CubeUse::Always ? ", cube" : "");
            EXPECT_EQ(counts.inside.any, expected.inside.any);
            EXPECT_EQ(counts.outside.perRange, expected.outside.perRange);
            EXPECT_EQ(counts.outside.any, expected.outside.any);
        }
    }
    // Expected values written out as numbers, so that an error shared by byHand and the library
    // would still show. The first range covers exactly the 9 target pixels; the second covers rows
    // 0 to 2 over 7 columns, 21 pixels, of which 2 rows by 3 columns, 6, are inside and 15
    // outside.
    const TargetCounts whole = CountMatchesByTarget(image_.view(), ranges, {2, 1, 4, 3});
    EXPECT_EQ(whole.inside.perRange, (std::vector<std::uint64_t>{9, 6, 0}));
    // The second range's 6 inside pixels are among the first range's 9, so the total is 9 and not
    // 15.
    EXPECT_EQ(whole.inside.any, 9u);
    EXPECT_EQ(whole.outside.perRange, (std::vector<std::uint64_t>{0, 15, 0}));
    EXPECT_EQ(whole.outside.any, 15u);
}

TEST_F(TargetCounting, SetHitsGiveEveryTextItsLineAndTheSetsTotal) {
    // A text twice (it shares its numbers), and the texts in the order given.
    const Texts texts{"010300-010300", "020300-010100", "FF0000-000000", "010300-010300"};
    // Leaves off the last text, which repeats the first, so that byHand counts each distinct range
    // once.
    const std::vector<TColorFw> distinct = ToColorFws(Texts(texts.begin(), texts.end() - 1));
    // For each text, the index of its range in distinct; the fourth text points back to 0.
    const std::size_t place[] = {0, 1, 2, 0};
    for (const std::optional<PixelRect> target :
         {std::optional<PixelRect>{}, std::optional<PixelRect>{PixelRect{4, 3, 2, 1}},
          std::optional<PixelRect>{PixelRect{6, 4, 100, 100}}}) {
        // Without a target everything is "inside": the whole picture, nothing outside.
        const TargetCounts expected = byHand(distinct, target.value_or(PixelRect{0, 0, 99, 99}));
        const SetHits hits = CountSetHits(image_.view(), texts, target, {.threads = 2});
        ASSERT_EQ(hits.perText.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(hits.perText[i].inside, expected.inside.perRange[place[i]]) << i;
            EXPECT_EQ(hits.perText[i].outside, expected.outside.perRange[place[i]]) << i;
        }
        EXPECT_EQ(hits.total.inside, expected.inside.any);
        EXPECT_EQ(hits.total.outside, expected.outside.any);
    }
    // 9 pixels of one range and 21 of the other, less the 6 they share, make 24. The repeated text
    // adds nothing to the total.
    EXPECT_EQ(CountSetHits(image_.view(), texts, std::nullopt).total.all(), 24u);
    // An empty set is allowed and gives no lines, even with a target.
    EXPECT_TRUE(CountSetHits(image_.view(), {}, PixelRect{2, 1, 4, 3}).perText.empty());
}

// A picture whose channel values are random below `values`, the same for the same seed.
Image RandomImage(int width, int height, unsigned values, unsigned seed) {
    Image image(width, height);
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < image.byteCount(); ++i) {
        // With values at 256 every byte value can occur; a smaller bound packs the channels into a
        // low band, so that narrow ranges still get many hits.
        image.data()[i] = static_cast<std::uint8_t>(random() % values);
    }
    return image;
}

TEST(CountMatches, GivesTheSameOnAnyNumberOfThreadsAndAboveTheTableSize) {
    // Large enough for the class tables, with more ranges than fit one mask word.
    const Image image = RandomImage(700, 400, 64, 7);
    std::vector<TColorFw> ranges;
    for (int i = 0; i < 70; ++i) {
        const int c = i % 64;
        // The three upper bounds come first, then the three lower ones. Blue's upper bound of 63
        // is the largest value in this picture, so blue is limited only from below.
        ranges.push_back({c + 3, c + 5, 63, c, c / 2, i % 7});
    }
    // 16 and 64 ranges fit into 64 bits and 70 do not, so both sides of that limit are tried.
    for (std::size_t count : {std::size_t{16}, std::size_t{64}, std::size_t{70}}) {
        const std::span<const TColorFw> some(ranges.data(), count);
        const MatchCounts one = CountMatches(image.view(), some);
        // The run with default options is the yardstick. A thread count of 0 is valid input as
        // well and must give the same counts.
        for (unsigned threads : {0u, 2u, 5u}) {
            const MatchCounts many = CountMatches(image.view(), some, {threads});
            EXPECT_EQ(many.perRange, one.perRange) << count << " ranges, " << threads;
            EXPECT_EQ(many.any, one.any);
        }
    }
}

TEST(CountMatchesByTarget, AgreesWithCountingTheTargetOnItsOwnAboveTheTableSize) {
    // Large enough for the class tables; the target alone is small enough for the plain masks,
    // so the two sides are counted two different ways.
    const Image image = RandomImage(900, 300, 48, 11);
    std::vector<TColorFw> ranges;
    for (int i = 0; i < 40; ++i) {
        ranges.push_back({i + 6, i + 2, 47, i, i / 3, i % 5});
    }
    const MatchCounts whole = CountMatches(image.view(), ranges);
    // The targets hold 201 x 101 and 50 x 100 pixels and a single column of 300, out of 270,000 in
    // the picture. The second has its corners swapped.
    for (const PixelRect target :
         {PixelRect{3, 5, 203, 105}, PixelRect{899, 299, 850, 200}, PixelRect{0, 0, 0, 299}}) {
        const TargetCounts split = CountMatchesByTarget(image.view(), ranges, target, {3});
        // ClipToImage gives an optional that is dereferenced unchecked here, so every target in
        // the list has to overlap the picture.
        const MatchCounts inside = CountMatches(
            SubView(image.view(), *ClipToImage(target, image.width(), image.height())), ranges);
        EXPECT_EQ(split.inside.perRange, inside.perRange) << target.x1;
        EXPECT_EQ(split.inside.any, inside.any);
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            // Inside and outside must add up to the count over the whole picture: no pixel is lost
            // or counted twice at the target's edge.
            EXPECT_EQ(split.inside.perRange[i] + split.outside.perRange[i], whole.perRange[i]);
        }
        EXPECT_EQ(split.inside.any + split.outside.any, whole.any);
    }
}

TEST(CountMatchesByTarget, ThroughTheColourCubeAgreesWithTestingEveryPixel) {
    // More pixels than the cube takes in one piece on several threads, in rows of a usual
    // width and in rows wider than a piece; ranges of every size, some admitting nothing.
    std::mt19937 random(9);
    std::vector<TColorFw> ranges;
    for (int i = 0; i < 90; ++i) {
        const int r = static_cast<int>(random() % 256), g = static_cast<int>(random() % 256);
        const int b = static_cast<int>(random() % 256), d = static_cast<int>(random() % 90);
        // Bounds may leave 0 to 255 on either side: g - 3 * d can fall to -267. In every ninth
        // range the lower blue bound is b + 1, which lies above the upper bound when d is 0, so
        // such a range admits no pixel.
        ranges.push_back({r + d, g + d / 2, b + d, r - d, g - 3 * d, i % 9 == 0 ? b + 1 : b - d});
    }
    struct Shape {
        int width, height;
        std::optional<PixelRect> target;
    };
    // 2100 x 1001 is 2,102,100 pixels, counted without a target and with one whose corners are
    // swapped. The last shape has rows of 2,200,000 pixels and a target lying only in its second
    // row.
    for (const Shape& shape :
         {Shape{2100, 1001, std::nullopt}, Shape{2100, 1001, {{2099, 1000, 7, 3}}},
          Shape{2200000, 2, {{5, 1, 2100000, 1}}}}) {
        const Image image = RandomImage(shape.width, shape.height, 256, 5);
        const std::optional<PixelRect>& target = shape.target;
        for (unsigned threads : {1u, 4u}) {
            // Without a target the whole count goes into outside and inside stays empty on both
            // routes, so the comparisons below serve both cases.
            auto count = [&](CubeUse cube) {
                const CountOptions options{threads, true, cube};
                return target ? CountMatchesByTarget(image.view(), ranges, *target, options)
                              : TargetCounts{{}, CountMatches(image.view(), ranges, options)};
            };
            const TargetCounts cube = count(CubeUse::Always);
            const TargetCounts pixels = count(CubeUse::Never);
            EXPECT_EQ(cube.inside.perRange, pixels.inside.perRange) << threads;
            EXPECT_EQ(cube.inside.any, pixels.inside.any);
            EXPECT_EQ(cube.outside.perRange, pixels.outside.perRange) << threads;
            EXPECT_EQ(cube.outside.any, pixels.outside.any);
            // Guards against a comparison that proves nothing: two routes that both found no match
            // would agree too.
            EXPECT_GT(pixels.outside.any, 0u);
        }
    }
}

TEST(MarkFalseMatches, PaintsOnlyWhitePixelsOutsideTheTarget) {
    Image match(4, 3);
    // Writes one grey value to all three channels, so 255 gives the white of a match and 0 the
    // black of a miss.
    const auto set = [&](int x, int y, std::uint8_t v) {
        std::uint8_t* p = match.row(y) + 3 * x;
        p[0] = p[1] = p[2] = v;
    };
    set(0, 0, 255); // outside, white
    set(1, 1, 255); // inside, white
    set(3, 2, 255); // outside, white
    set(2, 1, 0);   // inside, black
    // The swapped corners span columns 1 to 2 and rows 0 to 2, so the white pixel at (1, 1) stays
    // as it is. With no colour given, the marks are red.
    MarkFalseMatches(match, {2, 2, 1, 0});
    const auto rgb = [&](int x, int y) {
        const std::uint8_t* p = match.row(y) + 3 * x;
        return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    };
    EXPECT_EQ(rgb(0, 0), 0xFF0000u);
    EXPECT_EQ(rgb(1, 1), 0xFFFFFFu);
    EXPECT_EQ(rgb(3, 2), 0xFF0000u);
    EXPECT_EQ(rgb(2, 1), 0x000000u);
    // This pixel lies outside the target and was not set, so the check also relies on a new Image
    // holding zeros. Outside the target, black must stay black.
    EXPECT_EQ(rgb(3, 0), 0x000000u);
    // A target beside the picture makes every match a false one.
    MarkFalseMatches(match, {10, 10, 12, 12}, 0x00FF00);
    // White until now because the first target protected it; the new target leaves it outside, and
    // the colour passed in replaces the default red.
    EXPECT_EQ(rgb(1, 1), 0x00FF00u);
    EXPECT_EQ(rgb(0, 0), 0xFF0000u) << "already marked pixels are no longer white";
}

} // namespace
