// Multi-point patterns: their texts, and every match in each scan order, against a brute-force
// reading of the definitions.

#include "Pattern.h"
#include "PatternPick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace colour;
using Kind = PatternTextError::Kind;

// ---- Texts ----------------------------------------------------------------------------------

TEST(PatternText, ReadsBothTextsAndWritesThemBack) {
    // The input mixes lower case, missing deviations and a plus sign, all of which must vanish in
    // the normal form that the checks below expect.
    const Pattern pattern = ParsePattern(
        "1e90ff-080a0c|FFFFFF", "12|-3|FFFFFF-101010,30|5|-203040-000000|0a0b0c,+0|0|000000");
    EXPECT_EQ(pattern.first, (std::vector<std::string>{"1E90FF-080A0C", "FFFFFF-000000"}));
    ASSERT_EQ(pattern.points.size(), 3u);
    // The minus before the first colour makes the whole point negative, so it is kept as one flag
    // and not as part of either colour.
    EXPECT_EQ(pattern.points[1], (PatternPoint{30, 5, true, {"203040-000000", "0A0B0C-000000"}}));
    EXPECT_EQ(FormatPatternSet(pattern.first), "1E90FF-080A0C|FFFFFF-000000");
    EXPECT_EQ(FormatPatternPoints(pattern.points),
              "12|-3|FFFFFF-101010,30|5|-203040-000000|0A0B0C-000000,0|0|000000-000000");
    // The written form must read back to an equal pattern, so writing loses nothing that the
    // parser keeps.
    EXPECT_EQ(ParsePattern(FormatPatternSet(pattern.first), FormatPatternPoints(pattern.points)),
              pattern);
    // A pattern may have no points, while an empty first set is refused, as the first case of
    // PatternTextRefused shows.
    EXPECT_TRUE(ParsePatternPoints("").empty());
}

struct BadText {
    std::string first;
    std::string points;
    PatternTextError::Part part;
    // Compared as a list, so both the order of the tokens and their number count.
    std::vector<PatternTextError::Token> tokens;
};

void PrintTo(const BadText& bad, std::ostream* os) {
    *os << '"' << bad.first << "\" \"" << bad.points << '"';
}

class PatternTextRefused : public testing::TestWithParam<BadText> {};

TEST_P(PatternTextRefused, NamingEveryBadToken) {
    const BadText& bad = GetParam();
    try {
        // The call has to throw. If it returns, FAIL ends the test, and an exception of another
        // type passes the handler and is reported by GoogleTest as a failure.
        ParsePattern(bad.first, bad.points);
        FAIL() << "accepted";
    } catch (const PatternTextError& error) {
        EXPECT_EQ(error.part(), bad.part);
        EXPECT_EQ(error.tokens(), bad.tokens);
    }
}

using P = PatternTextError::Part;
// A colour or offset is named by its own token, but an empty part is reported with the whole text,
// since it has no text of its own. A minus is allowed only before the first colour of a point, so
// in 5|6|FFFFFF|-000000 the second colour is bad. The offset 99999999999 is refused because it
// does not fit in an int, and 3|4 because a point needs a colour. Blanks are refused here, though
// ParsePatternFile allows them around separators.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTextRefused,
    testing::Values(BadText{"", "", P::First, {{Kind::NoText, ""}}},
                    BadText{"1E90FF|GG0000|1E90FF-08",
                            "",
                            P::First,
                            {{Kind::BadColour, "GG0000"}, {Kind::BadColour, "1E90FF-08"}}},
                    BadText{
                        "1E90FF||FFFFFF|", "", P::First, {{Kind::EmptyPart, "1E90FF||FFFFFF|"}}},
                    BadText{" 1E90FF", "", P::First, {{Kind::BadColour, " 1E90FF"}}},
                    BadText{"-1E90FF", "", P::First, {{Kind::BadColour, "-1E90FF"}}},
                    // Every bad token of the points, in order, in one refusal.
                    BadText{"1E90FF",
                            "1x|2|FFFFFF,3|4,5|6|FFFFFF|-000000,7|8|-,9|99999999999|00000G",
                            P::Points,
                            {{Kind::BadOffset, "1x"},
                             {Kind::BadPoint, "3|4"},
                             {Kind::BadColour, "-000000"},
                             {Kind::BadColour, "-"},
                             {Kind::BadOffset, "99999999999"},
                             {Kind::BadColour, "00000G"}}},
                    BadText{"1E90FF",
                            "1|2|FFFFFF,,3|4|000000",
                            P::Points,
                            {{Kind::EmptyPart, "1|2|FFFFFF,,3|4|000000"}}},
                    BadText{"1E90FF", "1|2||FFFFFF", P::Points, {{Kind::EmptyPart, "1|2||FFFFFF"}}},
                    BadText{"1E90FF", "1| 2|FFFFFF", P::Points, {{Kind::BadOffset, " 2"}}}));

TEST(PatternText, FileAllowsBlanksAroundSeparatorsAndAtLineEnds) {
    // Blank lines before, between and after the two texts are skipped, either kind of line end is
    // taken, and a blank may even stand between the minus and its colour.
    const Pattern pattern = ParsePatternFile(
        "\n  1e90ff-080a0c | FFFFFF \r\n\r\n 12 | -3 | - FFFFFF , 4|5|000000\t\n\n");
    EXPECT_EQ(pattern, ParsePattern("1E90FF-080A0C|FFFFFF", "12|-3|-FFFFFF,4|5|000000"));
    EXPECT_TRUE(ParsePatternFile("1E90FF\n").points.empty());
    try {
        // The first two filled lines are the first set and the points. A third is an error of the
        // file itself, named by the text of that line.
        ParsePatternFile("1E90FF\n1|2|FFFFFF\n3|4|000000\n");
        FAIL() << "accepted";
    } catch (const PatternTextError& error) {
        EXPECT_EQ(error.part(), PatternTextError::Part::File);
        EXPECT_EQ(error.tokens(),
                  (std::vector<PatternTextError::Token>{{Kind::ExtraLines, "3|4|000000"}}));
    }
    // With nothing but blanks there is no line for the first set, which a pattern cannot do
    // without.
    EXPECT_THROW(ParsePatternFile(" \n\t\n"), PatternTextError);
    // Blanks may surround a number but not split it, so 1 2 does not become 12.
    EXPECT_THROW(ParsePatternFile("1E90FF\n1 2|3|FFFFFF\n"), PatternTextError);
}

// ---- Matching against the definitions -------------------------------------------------------

// The definitions read from the texts directly.
struct Box {
    // The middle of the admitted range for red, green and blue, in the order of the bytes of a
    // pixel.
    int c[3];
    // How far a channel may lie from its middle, both ends included.
    int d[3];
    bool admits(const std::uint8_t* p) const {
        for (int k = 0; k < 3; ++k) {
            // The sums are made in int and need no cutting at 0 or 255: a middle of 0 with a
            // deviation of 2 gives -2 to 2, and a byte simply cannot be below 0.
            if (p[k] < c[k] - d[k] || p[k] > c[k] + d[k]) {
                return false;
            }
        }
        return true;
    }
};

// Needs the normal form with its deviation, as the parser gives it: colour digits at 0, 2 and 4,
// the dash at 6, deviation digits at 7, 9 and 11. 1E90FF-080A0C gives middles 30, 144, 255 and
// deviations 8, 10, 12.
Box BoxOf(const std::string& text) {
    Box box{};
    for (int k = 0; k < 3; ++k) {
        box.c[k] = std::stoi(text.substr(2 * k, 2), nullptr, 16);
        box.d[k] = std::stoi(text.substr(7 + 2 * k, 2), nullptr, 16);
    }
    return box;
}

// One admitting colour is enough, and an empty set admits nothing. The texts are read again for
// every pixel, which is slow but shares no code with the engine under test.
bool AnyAdmits(const std::vector<std::string>& set, const std::uint8_t* p) {
    return std::any_of(set.begin(), set.end(),
                       [&](const std::string& t) { return BoxOf(t).admits(p); });
}

// Takes the corners in any order and counts the edges as inside. The coordinates are long long
// because callers pass sums of a position and an offset.
bool Inside(long long x, long long y, const PixelRect& r) {
    return x >= std::min(r.x1, r.x2) && x <= std::max(r.x1, r.x2) && y >= std::min(r.y1, r.y2) &&
           y <= std::max(r.y1, r.y2);
}

bool BruteMatch(const Image& image, const Pattern& pattern, int x, int y,
                const FindOptions& options) {
    const PixelRect whole{0, 0, image.width() - 1, image.height() - 1};
    const PixelRect region = options.region.value_or(whole);
    // The check against the whole picture has to come before the pixel is read, since a region may
    // reach past the picture and image.row must not be asked for a row that is not there.
    if (!Inside(x, y, region) || !Inside(x, y, whole) ||
        !AnyAdmits(pattern.first, image.row(y) + 3 * x)) {
        return false;
    }
    for (const PatternPoint& point : pattern.points) {
        // Added in long long because an offset can be as large as an int allows: 1 + 2147483647
        // would overflow as int.
        const long long px = static_cast<long long>(x) + point.dx;
        const long long py = static_cast<long long>(y) + point.dy;
        // Fails the point before its sign is looked at, so a negative point outside the picture
        // does not hold either. The strict region is treated the same way.
        if (!Inside(px, py, whole) || (options.strictRegion && !Inside(px, py, region))) {
            return false;
        }
        const bool admitted =
            AnyAdmits(point.colours, image.row(static_cast<int>(py)) + 3 * static_cast<int>(px));
        // The two are equal when a negative point's colour is there or a positive point's colour
        // is missing, and both mean no match.
        if (admitted == point.negative) {
            return false;
        }
    }
    return true;
}

// The scan orders spelled out: the key each order sorts by.
std::tuple<long long, long long, long long> BruteKey(const PixelPoint& p, int dir,
                                                     const PixelRect& region) {
    const long long x = p.x;
    const long long y = p.y;
    // The keys are sorted upwards, so a minus sign turns a direction round, and the first number
    // is the outer loop. Order 1, with -y and then x, goes through the rows from the bottom up and
    // through each row from left to right.
    switch (dir) {
    case 0:
        return {y, x, 0};
    case 1:
        return {-y, x, 0};
    case 2:
        return {y, -x, 0};
    case 3:
        return {-y, -x, 0};
    // The centre is that of the region as given, even where the region reaches past the picture.
    case 4: {
        // Distances from ((X1 + X2) / 2, (Y1 + Y2) / 2) doubled, so halves stay.
        const long long ddx = 2 * x - (static_cast<long long>(region.x1) + region.x2);
        const long long ddy = 2 * y - (static_cast<long long>(region.y1) + region.y2);
        // Compares squares, so no root is needed. For the region 0,0 to 6,3 the place 3,2 gets 0 +
        // 1 = 1 and the place 1,0 gets 16 + 9 = 25, which is 2.5 pixels once halved. Equal
        // distances go by row, then by column.
        return {ddx * ddx + ddy * ddy, y, x};
    }
    case 5:
        return {x, y, 0};
    case 6:
        return {-x, y, 0};
    case 7:
        return {x, -y, 0};
    default:
        return {-x, -y, 0};
    }
}

// Tries every pixel, then sorts. It ignores the limit and the thread count, so the caller has to
// cut the list itself when it sets a limit.
std::vector<PixelPoint> BruteAll(const Image& image, const Pattern& pattern,
                                 const FindOptions& options) {
    std::vector<PixelPoint> all;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (BruteMatch(image, pattern, x, y, options)) {
                all.push_back({x, y});
            }
        }
    }
    // Without a region the whole picture gives the centre that order 4 measures from.
    const PixelRect region =
        options.region.value_or(PixelRect{0, 0, image.width() - 1, image.height() - 1});
    // Each key holds both x and y, so no two pixels compare equal and the result does not depend
    // on how std::sort treats ties.
    std::sort(all.begin(), all.end(), [&](const PixelPoint& a, const PixelPoint& b) {
        return BruteKey(a, options.dir, region) < BruteKey(b, options.dir, region);
    });
    return all;
}

// Pixels are three bytes, red first. The position is not checked, so callers must keep it inside
// the picture.
void Set(Image& image, int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = image.row(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
}

// A 7x5 picture with the colour 102030 at six places; the orders put them differently.
//   . A . . . B .
//   . . . . . . .
//   C . . D . . E
//   . . . . . . .
//   . F . . . . .
Image SixPlaces() {
    // The tests count on a new Image being black: the point 0|1|000000 in the PatternPoints table
    // holds on pixels that nobody has set.
    Image image(7, 5);
    for (const auto& [x, y] : {std::pair{1, 0}, {5, 0}, {0, 2}, {3, 2}, {6, 2}, {1, 4}}) {
        Set(image, x, y, 0x102030);
    }
    return image;
}

struct OrderCase {
    int dir;
    std::optional<PixelRect> region;
    // Needs at least two places, since the test takes the front and the first two. The shortest
    // list in the table has exactly two.
    std::vector<PixelPoint> expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << "dir " << c.dir << (c.region ? " with a region" : "");
}

class ScanOrders : public testing::TestWithParam<OrderCase> {};

TEST_P(ScanOrders, ListMatchesInTheirOrder) {
    const OrderCase& c = GetParam();
    const Image image = SixPlaces();
    const Pattern pattern = ParsePattern("102030", "");
    FindOptions options;
    options.dir = c.dir;
    options.region = c.region;
    EXPECT_EQ(FindAll(image.view(), pattern, options), c.expected);
    // Checks the brute force against the same table, so the random tests further down can rely on
    // it as their reference.
    EXPECT_EQ(FindAll(image.view(), pattern, options), BruteAll(image, pattern, options));
    EXPECT_EQ(FindFirst(image.view(), pattern, options), c.expected.front());
    // The limit must keep the first two in scan order, not two that happen to be found first.
    options.limit = 2;
    EXPECT_EQ(FindAll(image.view(), pattern, options),
              std::vector<PixelPoint>(c.expected.begin(), c.expected.begin() + 2));
}

const PixelPoint A{1, 0}, B{5, 0}, C{0, 2}, D{3, 2}, E{6, 2}, F{1, 4};
// Order 0 reads the picture as text. Order 5 goes column by column from the left: C in column 0, A
// and F in column 1, then D, B and E.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanOrders,
    testing::Values(OrderCase{0, {}, {A, B, C, D, E, F}}, OrderCase{1, {}, {F, C, D, E, A, B}},
                    OrderCase{2, {}, {B, A, E, D, C, F}}, OrderCase{3, {}, {F, E, D, C, B, A}},
                    // Centre (3, 2): D at 0; A, B, F at 8, ties by y then x; C, E at 9.
                    OrderCase{4, {}, {D, A, B, F, C, E}}, OrderCase{5, {}, {C, A, F, D, B, E}},
                    OrderCase{6, {}, {E, B, D, A, F, C}}, OrderCase{7, {}, {C, F, A, D, B, E}},
                    OrderCase{8, {}, {E, B, D, F, A, C}},
                    // The centre of 0,0..6,3 is (3, 1.5), the half kept: D is 0.5 away,
                    // A and B 2.5, C and E 3.04; F lies outside.
                    OrderCase{4, PixelRect{6, 3, 0, 0}, {D, A, B, C, E}},
                    // A region limits the first colour; corners in any order.
                    OrderCase{0, PixelRect{6, 4, 2, 1}, {D, E}}));

TEST(PatternFind, NothingFoundGivesNothing) {
    const Image image = SixPlaces();
    EXPECT_EQ(FindFirst(image.view(), ParsePattern("FFFFFF", ""), {}), std::nullopt);
    EXPECT_TRUE(FindAll(image.view(), ParsePattern("FFFFFF", ""), {}).empty());
    FindOptions outside;
    // Lies wholly beyond the 7x5 picture, so the colour is there but no place may be reported.
    outside.region = PixelRect{10, 10, 20, 20};
    EXPECT_EQ(FindFirst(image.view(), ParsePattern("102030", ""), outside), std::nullopt);
    // A picture with no pixels is a valid input and gives no match.
    EXPECT_EQ(FindFirst(Image().view(), ParsePattern("102030", ""), {}), std::nullopt);
}

// Points: negative ones, ones outside the picture, several colours, a strict region.
struct PointCase {
    const char* what;
    std::string points;
    std::optional<PixelRect> region;
    // When set, the points must lie in the region too, not just the first colour.
    bool strict;
    std::vector<PixelPoint> expected;
};

void PrintTo(const PointCase& c, std::ostream* os) {
    *os << c.what;
}

class PatternPoints : public testing::TestWithParam<PointCase> {};

// The six places of SixPlaces, with 405060 right of A and E's place (E's is outside), and
// 708090 right of D and below C.
Image SixPlacesWithNeighbours() {
    // Together with the six places this makes nine pixels that are not black, a number
    // PatternCountsTest relies on.
    Image image = SixPlaces();
    Set(image, 2, 0, 0x405060);
    Set(image, 4, 2, 0x708090);
    Set(image, 0, 3, 0x708090);
    return image;
}

TEST_P(PatternPoints, HoldAsDefined) {
    const PointCase& c = GetParam();
    const Image image = SixPlacesWithNeighbours();
    const Pattern pattern = ParsePattern("102030", c.points);
    FindOptions options;
    options.region = c.region;
    options.strictRegion = c.strict;
    EXPECT_EQ(FindAll(image.view(), pattern, options), c.expected);
    EXPECT_EQ(FindAll(image.view(), pattern, options), BruteAll(image, pattern, options));
}

// 40 lies 3 below 43, so 435363-030303 still admits 405060, while 44 less 3 is 41 and misses it.
// The two points of 708090 hold at D and at C but at no common place. In the strict negative case
// D fails although its point is negative, because 4,2 lies outside the region.
INSTANTIATE_TEST_SUITE_P(
    Table, PatternPoints,
    testing::Values(
        PointCase{"one colour", "1|0|405060", {}, false, {A}},
        PointCase{"within a deviation", "1|0|435363-030303", {}, false, {A}},
        PointCase{"just beyond it", "1|0|445363-030303", {}, false, {}},
        PointCase{"several colours a point", "1|0|405060|708090", {}, false, {A, D}},
        PointCase{"two points", "1|0|708090,0|1|708090", {}, false, {}},
        // Negative: the pixel right is not 405060; E's is outside the picture, so E fails.
        PointCase{"negative", "1|0|-405060", {}, false, {B, C, D, F}},
        PointCase{"negative of several", "1|0|-405060|708090", {}, false, {B, C, F}},
        // Points below the last row never hold, negative or not.
        PointCase{"outside the picture", "0|1|000000", {}, false, {A, B, D, E}},
        PointCase{"far outside", "0|-2147483648|-000000", {}, false, {}},
        // The region limits the first colour only...
        PointCase{"region, points beyond it", "1|0|708090", PixelRect{0, 0, 3, 4}, false, {D}},
        // ...unless strict: then D's point at (4, 2) lies outside it.
        PointCase{"strict region", "1|0|708090", PixelRect{0, 0, 3, 4}, true, {}},
        PointCase{"strict region, negative", "1|0|-708090", PixelRect{0, 0, 3, 4}, true, {A, C, F}},
        PointCase{"first colour beside", "0|0|102030,0|0|-FFFFFF", {}, false, {A, B, C, D, E, F}}));

// Random pictures of few colours, random patterns, every order, region and strictness: the
// engine agrees with the brute force on every match and the first one.
TEST(PatternFind, AgreesWithBruteForceOnRandomPictures) {
    std::mt19937 random(23);
    // 102030 and 112233 are close on purpose: a deviation of 2 can cover the steps of 1 in red and
    // 2 in green, but not the 3 in blue, so the blue channel has to tell them apart.
    const std::uint32_t palette[] = {0x000000, 0x102030, 0x112233, 0xFFFFFF, 0x808080};
    auto colourText = [&](bool deviation) {
        char text[16];
        const std::uint32_t c = palette[random() % 5];
        const auto spread = [&] { return deviation ? static_cast<unsigned>(random() % 3) : 0u; };
        // Drawn in separate statements because the order in which function arguments are evaluated
        // is open. This way the same seed gives the same text with every compiler.
        const unsigned dr = spread();
        const unsigned dg = spread();
        const unsigned db = spread();
        std::snprintf(text, sizeof text, "%06X-%02X%02X%02X", c, dr, dg, db);
        return std::string(text);
    };
    for (int round = 0; round < 120; ++round) {
        // Wide enough for whole vectors and a rest.
        const int width = 1 + static_cast<int>(random() % 80);
        // Between 1 and 12 rows, while points reach up to 3 rows away, so many points fall outside
        // the picture.
        const int height = 1 + static_cast<int>(random() % 12);
        Image image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Set(image, x, y, palette[random() % 5]);
            }
        }
        Pattern pattern;
        pattern.first = {colourText(true)};
        if (random() % 3 == 0) {
            pattern.first.push_back(colourText(false));
        }
        const int points = static_cast<int>(random() % 4);
        for (int i = 0; i < points; ++i) {
            PatternPoint point;
            point.dx = static_cast<int>(random() % 9) - 4;
            point.dy = static_cast<int>(random() % 7) - 3;
            point.negative = random() % 3 == 0;
            point.colours = {colourText(true)};
            if (random() % 2 == 0) {
                point.colours.push_back(colourText(false));
            }
            pattern.points.push_back(point);
        }
        FindOptions options;
        // Goes through the scan orders in turn, so 120 rounds try each of them several times.
        options.dir = round % kScanOrders;
        if (random() % 2 == 0) {
            // The corners run from -5 to 84 and from -2 to 13, in any order, so regions may be
            // turned round, reach past the picture or miss it altogether.
            options.region =
                PixelRect{static_cast<int>(random() % 90) - 5, static_cast<int>(random() % 16) - 2,
                          static_cast<int>(random() % 90) - 5, static_cast<int>(random() % 16) - 2};
            options.strictRegion = random() % 2 == 0;
        }
        // Switches between one thread and four, so both ways of searching are held to the same
        // brute force.
        options.threads = round % 2 == 0 ? 1 : 4;
        const std::vector<PixelPoint> expected = BruteAll(image, pattern, options);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + FormatPatternSet(pattern.first) +
                     " " + FormatPatternPoints(pattern.points));
        EXPECT_EQ(FindAll(image.view(), pattern, options), expected);
        const std::optional<PixelPoint> first = FindFirst(image.view(), pattern, options);
        // front must not be called on an empty list, hence the check before it.
        EXPECT_EQ(first, expected.empty() ? std::nullopt : std::optional(expected.front()));
        const PatternMatcher matcher(pattern);
        // Starts at -1 and ends at the width and height themselves, so the ring of pixels just
        // outside the picture is asked about too and has to give false.
        for (int y = -1; y <= height; ++y) {
            for (int x = -1; x <= width; ++x) {
                const bool inPicture = x >= 0 && y >= 0 && x < width && y < height;
                ASSERT_EQ(matcher.matchesAt(image.view(), x, y, options),
                          inPicture && BruteMatch(image, pattern, x, y, options))
                    << x << "," << y;
            }
        }
    }
}

// Wide rows of colours close to each other, first sets of one to eight colours (each way of
// scanning for them) and points of several colours: where a row admits many pixels, few or
// none, the engine agrees with the brute force.
TEST(PatternFind, AgreesWithBruteForceOnFirstSetsOfEveryLength) {
    std::mt19937 random(41);
    auto colour = [&]() -> std::uint32_t {
        // Near mid-grey, and at the ends of each channel, where ranges are cut at 0 and 255.
        const std::uint32_t ends[] = {0x000000, 0xFFFFFF, 0x00FF00, 0xFF00FF};
        if (random() % 4 == 0) {
            return ends[random() % 4];
        }
        // Each channel gets 0 to 5 on top of 7A, at most 7F, so nothing carries into the next
        // channel. With deviations of 0 to 2, some neighbours are admitted and others just missed.
        std::uint32_t c = 0x7A7A7A;
        for (const std::uint32_t channel : {0x010000u, 0x000100u, 0x000001u}) {
            c += channel * static_cast<std::uint32_t>(random() % 6);
        }
        return c;
    };
    auto colourText = [&] {
        const std::uint32_t c = colour();
        unsigned d[3];
        for (unsigned& channel : d) {
            channel = static_cast<unsigned>(random() % 3);
        }
        char text[16];
        std::snprintf(text, sizeof text, "%06X-%02X%02X%02X", static_cast<unsigned>(c), d[0], d[1],
                      d[2]);
        return std::string(text);
    };
    for (int round = 0; round < 60; ++round) {
        const int width = 1 + static_cast<int>(random() % 300);
        const int height = 1 + static_cast<int>(random() % 6);
        Image image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Set(image, x, y, colour());
            }
        }
        Pattern pattern;
        // Runs through the lengths 1 to 8 by the round number, so each length gets at least seven
        // of the 60 rounds.
        const int firstColours = 1 + round % 8;
        for (int i = 0; i < firstColours; ++i) {
            pattern.first.push_back(colourText());
        }
        // The bound is drawn again at every check and is at most 2, so a pattern gets no more than
        // two points.
        for (int i = 0; i < static_cast<int>(random() % 3); ++i) {
            PatternPoint point;
            // Up to 20 columns to either side, so near both ends of a row the point lies outside
            // the picture, and in narrow pictures it does so often.
            point.dx = static_cast<int>(random() % 41) - 20;
            point.dy = static_cast<int>(random() % 3) - 1;
            point.negative = random() % 3 == 0;
            // The first check always passes because 0 is not above any draw, so a point has at
            // least one colour. It can have at most three.
            for (int k = 0; k <= static_cast<int>(random() % 3); ++k) {
                point.colours.push_back(colourText());
            }
            pattern.points.push_back(point);
        }
        FindOptions options;
        options.dir = static_cast<int>(random() % kScanOrders);
        const std::vector<PixelPoint> expected = BruteAll(image, pattern, options);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + FormatPatternSet(pattern.first) +
                     " " + FormatPatternPoints(pattern.points));
        EXPECT_EQ(FindAll(image.view(), pattern, options), expected);
        EXPECT_EQ(FindFirst(image.view(), pattern, options),
                  expected.empty() ? std::nullopt : std::optional(expected.front()));
    }
}

TEST(PatternFind, AllMatchesAreTheSameOnManyThreads) {
    // A picture big enough to be split into bands.
    Image image(1000, 700);
    std::mt19937 random(5);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // About one pixel in 50 has the first colour, some 14000 of 700000. Around half of
            // those have white to the right, and around half of these have no white below left,
            // which leaves roughly 3500 matches.
            Set(image, x, y, random() % 50 == 0 ? 0x102030 : (random() % 2 ? 0xFFFFFF : 0));
        }
    }
    const Pattern pattern = ParsePattern("102030", "1|0|FFFFFF,-1|1|-FFFFFF");
    for (int dir = 0; dir < kScanOrders; ++dir) {
        FindOptions one;
        one.dir = dir;
        FindOptions all = one;
        all.threads = 0;
        const std::vector<PixelPoint> found = FindAll(image.view(), pattern, one);
        // Makes sure there are matches enough for the comparison to mean something, and that front
        // below has an element to give.
        EXPECT_GT(found.size(), 1000u);
        // The result may not depend on the number of threads, so matches found in different bands
        // have to come out in scan order.
        EXPECT_EQ(FindAll(image.view(), pattern, all), found) << dir;
        EXPECT_EQ(FindFirst(image.view(), pattern, all), found.front()) << dir;
    }
}

TEST(PatternCountsTest, CountsWhatEachSetAdmits) {
    const Image image = SixPlacesWithNeighbours();
    const PatternCounts counts = CountPatternColours(
        image.view(), ParsePattern("102030|405060", "1|0|-708090,2|2|000000-010101"));
    // Six pixels of 102030 and one of 405060.
    EXPECT_EQ(counts.first, 7u);
    // A set is counted over the whole picture, without regard to its offset or its sign: the
    // negative point counts the 2 pixels that are 708090, not the 33 others. The second set admits
    // the 26 black pixels, 35 less the nine coloured ones.
    EXPECT_EQ(counts.points, (std::vector<std::uint64_t>{2, 35 - 9}));
}

// ---- Choosing points ------------------------------------------------------------------------

// What a pick promises, checked by brute force: the first colour and points lie in the target,
// the figures are the matches there are, and a unique pattern matches at its place only.
void ExpectPickHolds(const PatternPick& pick, const Image& image, const PixelRect& target,
                     const std::vector<const Image*>& against) {
    // Puts the corners in order, so the target may be given from either side.
    const PixelRect t{std::min(target.x1, target.x2), std::min(target.y1, target.y2),
                      std::max(target.x1, target.x2), std::max(target.y1, target.y2)};
    EXPECT_TRUE(Inside(pick.at.x, pick.at.y, t));
    for (const PatternPoint& point : pick.pattern.points) {
        EXPECT_TRUE(Inside(static_cast<long long>(pick.at.x) + point.dx,
                           static_cast<long long>(pick.at.y) + point.dy, t));
        // A picked point is built from one colour with its deviation, though patterns in general
        // allow several.
        EXPECT_EQ(point.colours.size(), 1u);
    }
    // Default options search the whole picture, so matches outside the target are counted too.
    const std::vector<PixelPoint> matches = BruteAll(image, pick.pattern, {});
    EXPECT_EQ(pick.matches, matches.size());
    EXPECT_NE(std::find(matches.begin(), matches.end(), pick.at), matches.end());
    std::uint64_t elsewhere = 0;
    for (std::size_t k = 0; k < against.size(); ++k) {
        // Counted for each picture apart, then summed, because the pick reports both figures. The
        // use of at turns a missing entry into an exception.
        const std::size_t n = BruteAll(*against[k], pick.pattern, {}).size();
        EXPECT_EQ(pick.againstEach.at(k), n);
        elsewhere += n;
    }
    EXPECT_EQ(pick.against, elsewhere);
}

// A screen of a few colours with look-alike buttons: copies of one button, each with a pixel
// or more changed. The copies never repeat the button exactly.
struct Screen {
    Image image;
    // Where the copies lie, in the order they were placed. The tests take the first as the target
    // and change the others.
    std::vector<PixelRect> buttons;
};

// Fills the picture with random colours, divides it into cells, shuffles the cells and copies the
// button into the first ones. The copies are exact at this stage: the caller has to run
// ChangeLabel on every one that should differ.
Screen LookAlikes(std::mt19937& random, const Image& button, int copies, int width, int height) {
    // Colours far enough apart that a deviation never joins two of them.
    const std::uint32_t palette[] = {0x202020, 0x406080, 0xC0C0C0, 0x1E90FF, 0xF0F0F0, 0x800000};
    Screen screen{Image(width, height), {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Set(screen.image, x, y, palette[random() % 6]);
        }
    }
    const int bw = button.width();
    const int bh = button.height();
    // A cell is two pixels wider and higher than the button, which leaves a margin of one pixel on
    // each side, so copies neither touch nor overlap.
    const int columns = width / (bw + 2);
    std::vector<int> slots(static_cast<std::size_t>(columns * (height / (bh + 2))));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i] = static_cast<int>(i);
    }
    // Standard libraries may shuffle differently for the same seed, so a test must take the places
    // from the returned buttons and not assume them.
    std::shuffle(slots.begin(), slots.end(), random);
    // Stops when the cells run out, so a small picture may hold fewer copies than asked for.
    for (int c = 0; c < copies && c < static_cast<int>(slots.size()); ++c) {
        // With a button of 14 by 6 and 12 columns, cell 13 is the second one in the second row: x0
        // = 1 * 16 + 1 = 17 and y0 = 1 * 8 + 1 = 9.
        const int x0 = slots[static_cast<std::size_t>(c)] % columns * (bw + 2) + 1;
        const int y0 = slots[static_cast<std::size_t>(c)] / columns * (bh + 2) + 1;
        for (int y = 0; y < bh; ++y) {
            std::copy_n(button.row(y), 3 * bw, screen.image.row(y0 + y) + 3 * x0);
        }
        // The corners are inclusive, hence the minus one.
        screen.buttons.push_back({x0, y0, x0 + bw - 1, y0 + bh - 1});
    }
    return screen;
}

// Look-alikes differ from the button where buttons do: in a few pixels of their label, one or
// two of `label` (offsets in the button), changed far beyond any deviation used.
void ChangeLabel(std::mt19937& random, Image& image, const PixelRect& button,
                 const std::vector<PixelPoint>& label) {
    const std::size_t first = random() % label.size();
    const std::size_t changes = 1 + random() % 2;
    for (std::size_t i = 0; i < changes; ++i) {
        // The index wraps round, so the second change can go from the last label pixel to the
        // first. The label's places must differ: changing one pixel twice would undo the change.
        const PixelPoint& at = label[(first + i) % label.size()];
        std::uint8_t* p = image.row(button.y1 + at.y) + 3 * (button.x1 + at.x);
        // Flipping these bits moves red by at least 43 whatever its value, for instance 40 to 15
        // in hex, while the deviations used go up to 3.
        p[0] = static_cast<std::uint8_t>(p[0] ^ 0x55);
    }
}

std::vector<PixelPoint> RandomLabel(std::mt19937& random, const Image& button) {
    std::vector<PixelPoint> label;
    // Draws again until four different places are found, so a button of fewer than four pixels
    // would keep this loop running for ever.
    while (label.size() < 4) {
        const PixelPoint at{static_cast<int>(random() % static_cast<unsigned>(button.width())),
                            static_cast<int>(random() % static_cast<unsigned>(button.height()))};
        if (std::find(label.begin(), label.end(), at) == label.end()) {
            label.push_back(at);
        }
    }
    return label;
}

TEST(PatternPickTest, MatchesOnceAtTheTargetAndNeverInTheOtherPictures) {
    std::mt19937 random(2323);
    for (int round = 0; round < 16; ++round) {
        // Even rounds ask for exact colours, odd ones allow 3 on every channel.
        const int deviation = round % 2 == 0 ? 0 : 3;
        // The button: a few colours of the screen's palette, so that its colours are common.
        const std::uint32_t colours[] = {0x202020, 0x406080, 0xC0C0C0, 0xF0F0F0};
        Image button(14 + static_cast<int>(random() % 10), 6 + static_cast<int>(random() % 6));
        for (int y = 0; y < button.height(); ++y) {
            for (int x = 0; x < button.width(); ++x) {
                Set(button, x, y, colours[random() % 4]);
            }
        }
        // Even the largest button, 23 by 11, leaves 8 columns and 9 rows of cells, so all six
        // copies fit and the first one exists.
        Screen screen = LookAlikes(random, button, 6, 200, 120);
        const PixelRect target = screen.buttons[0];
        const std::vector<PixelPoint> label = RandomLabel(random, button);
        // Starts at 1 to leave the target as it was. All the others lose one or two pixels of the
        // same label, so the pattern has to include the pixels that tell them apart.
        for (std::size_t b = 1; b < screen.buttons.size(); ++b) {
            ChangeLabel(random, screen.image, screen.buttons[b], label);
        }
        std::vector<Screen> others;
        for (int k = 0; k < 2; ++k) {
            others.push_back(LookAlikes(random, button, 5, 180, 100));
            // Here the first copy is changed as well, so neither of the other pictures is given an
            // unchanged copy of the button.
            for (const PixelRect& b : others.back().buttons) {
                ChangeLabel(random, others.back().image, b, label);
            }
        }
        // Views refer to the pictures' pixels, so they are taken once the pictures are finished
        // and the vector no longer grows.
        const std::vector<ImageView> views{others[0].image.view(), others[1].image.view()};
        PickOptions options;
        options.deviationR = options.deviationG = options.deviationB = deviation;
        const std::optional<PatternPick> pick =
            PickPattern(screen.image.view(), target, views, options);
        ASSERT_TRUE(pick);
        SCOPED_TRACE("round " + std::to_string(round) + ": " +
                     FormatPatternSet(pick->pattern.first) + " " +
                     FormatPatternPoints(pick->pattern.points));
        EXPECT_TRUE(pick->unique());
        EXPECT_LE(pick->pattern.points.size(), 8u);
        ExpectPickHolds(*pick, screen.image, target, {&others[0].image, &others[1].image});
        // Stricter than comparing counts: the one match in the picture has to be the place that
        // was picked.
        EXPECT_EQ(BruteAll(screen.image, pick->pattern, {}), std::vector<PixelPoint>{pick->at});
    }
}

TEST(PatternPickTest, AddsANegativePointWhereItRulesOutMore) {
    // The target's second pixel, 0A0A0A, admits the first look-alike's 0C0C0C within the
    // deviation 2; "none of 0D0D0D-020202" rules out both look-alikes and still holds at 0A0A0A.
    Image image(12, 3);
    Set(image, 1, 1, 0xFF0000);
    Set(image, 2, 1, 0x0A0A0A);
    Set(image, 5, 0, 0xFF0000);
    Set(image, 6, 0, 0x0C0C0C);
    Set(image, 5, 2, 0xFF0000);
    Set(image, 6, 2, 0x0D0D0D);
    PickOptions options;
    options.deviationR = options.deviationG = options.deviationB = 2;
    // All three red pixels look alike, and the pixel two to the right is black beside each of
    // them, so only the middle pixel of the target can decide.
    const std::optional<PatternPick> pick =
        PickPattern(image.view(), PixelRect{1, 1, 3, 1}, {}, options);
    ASSERT_TRUE(pick);
    EXPECT_EQ(FormatPatternSet(pick->pattern.first), "FF0000-020202");
    // 0D0D0D-020202 covers 0B to 0F, which takes in 0C and 0D but not 0A. The positive choice,
    // 0A0A0A-020202, covers 08 to 0C and would let the first look-alike through.
    EXPECT_EQ(FormatPatternPoints(pick->pattern.points), "1|0|-0D0D0D-020202");
    EXPECT_EQ(pick->at, (PixelPoint{1, 1}));
    EXPECT_TRUE(pick->unique());
}

TEST(PatternPickTest, PrefersTheRarestColourAndNeedsNoPointsWhenItIsUnique) {
    Image image = SixPlaces();
    Set(image, 4, 3, 0x405060);
    // The target holds black, one of the six pixels of 102030 and the single 405060. That last
    // colour occurs once in the picture, so it is unique without any point.
    const std::optional<PatternPick> pick =
        PickPattern(image.view(), PixelRect{2, 1, 4, 3}, {}, {});
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->pattern, ParsePattern("405060", ""));
    EXPECT_EQ(pick->at, (PixelPoint{4, 3}));
    EXPECT_TRUE(pick->unique());
}

TEST(PatternPickTest, ReportsTheBestWhenNoneIsUnique) {
    // The other picture holds the target exactly: nothing inside it can tell the two apart.
    std::mt19937 random(7);
    Image button(10, 6);
    for (int y = 0; y < button.height(); ++y) {
        for (int x = 0; x < button.width(); ++x) {
            Set(button, x, y, random() % 2 ? 0x202020 : 0xC0C0C0);
        }
    }
    Screen screen = LookAlikes(random, button, 3, 80, 40);
    // This copy is left unchanged, so any pattern made of the target's own pixels matches here
    // too.
    Screen other = LookAlikes(random, button, 1, 40, 30);
    const std::vector<PixelPoint> label = RandomLabel(random, button);
    for (std::size_t b = 1; b < screen.buttons.size(); ++b) {
        ChangeLabel(random, screen.image, screen.buttons[b], label);
    }
    const ImageView views[] = {other.image.view()};
    const std::optional<PatternPick> pick =
        PickPattern(screen.image.view(), screen.buttons[0], views, {});
    ASSERT_TRUE(pick);
    // A pick is still returned when it cannot be unique. The caller has to ask unique() and must
    // not take a returned pick as proof.
    EXPECT_FALSE(pick->unique());
    EXPECT_GE(pick->against, 1u);
    ExpectPickHolds(*pick, screen.image, screen.buttons[0], {&other.image});
}

TEST(PatternPickTest, StopsWhenCancelledAndRefusesATargetOutsideThePicture) {
    const Image image = SixPlacesWithNeighbours();
    // Below any valid fraction, so a first report of 0 passes the check.
    double last = -1;
    bool monotonic = true;
    const std::optional<PatternPick> done =
        PickPattern(image.view(), PixelRect{0, 0, 3, 2}, {}, {}, [&](double fraction) {
            monotonic = monotonic && fraction >= last && fraction <= 1.0;
            last = fraction;
            return true;
        });
    EXPECT_TRUE(done);
    EXPECT_TRUE(monotonic);
    // Unlike SegmentDeviations, whose reports stay below 1.0, a finished pick ends with a report
    // of exactly 1.0.
    EXPECT_EQ(last, 1.0);
    // A no to the very first report must give nothing at all, not the best pattern so far.
    EXPECT_EQ(
        PickPattern(image.view(), PixelRect{0, 0, 3, 2}, {}, {}, [](double) { return false; }),
        std::nullopt);
    // A target with no pixel in the picture is a mistake of the caller and throws, while an empty
    // result is what a cancelled pick gives.
    EXPECT_THROW(PickPattern(image.view(), PixelRect{20, 20, 30, 30}, {}, {}),
                 std::invalid_argument);
}

} // namespace
