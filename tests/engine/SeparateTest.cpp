#include "Separate.h"
#include "colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace colour;

namespace {

std::string joined(const std::vector<std::string>& texts) {
    std::string set;
    for (const std::string& text : texts) {
        set += (set.empty() ? "" : "|") + text;
    }
    return set;
}

// ---- Small cases whose answer is known ------------------------------------------------------

struct KnownCase {
    const char* name;
    std::vector<ColourCount> target;
    std::vector<ColourCount> background;
    SeparateOptions options;
    std::string set;
    std::uint64_t covered;
    std::vector<SharedColour> shared;
    std::uint64_t capped;
    std::uint64_t backgroundMatched;
};

class SeparateKnownTest : public testing::TestWithParam<KnownCase> {};

TEST_P(SeparateKnownTest, GivesTheExpectedSetAndFigures) {
    const KnownCase& c = GetParam();
    const Separation result = SeparateColours(c.target, c.background, c.options);
    EXPECT_EQ(result.setText, c.set);
    EXPECT_EQ(result.setText, joined(result.deviationTexts));
    EXPECT_EQ(result.targetPixelsCovered, c.covered);
    EXPECT_EQ(result.sharedColours, c.shared);
    EXPECT_EQ(result.targetPixelsCapped, c.capped);
    EXPECT_EQ(result.backgroundPixelsMatched, c.backgroundMatched);
    std::uint64_t total = 0;
    for (const ColourCount& colour : c.target) {
        total += colour.count;
    }
    EXPECT_EQ(result.targetPixels, total);
}

SeparateOptions budget(std::uint64_t pixels) {
    SeparateOptions options;
    options.backgroundBudget = pixels;
    return options;
}

SeparateOptions cap(std::size_t ranges) {
    SeparateOptions options;
    options.maxRanges = ranges;
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeparateKnownTest,
    testing::Values(
        KnownCase{"NothingToSeparate", {}, {{0x102030, 4}}, {}, "", 0, {}, 0, 0},
        // Without background the whole target is one range, as the plain deviation gives it.
        KnownCase{
            "NoBackground", {{0x102030, 1}, {0x142A3B, 2}}, {}, {}, "122535-020506", 3, {}, 0, 0},
        // A colour on both sides can never be separated; it is listed with both counts.
        KnownCase{"SharedColourLeftOut",
                  {{0xFFFFFF, 10}, {0x000000, 5}},
                  {{0xFFFFFF, 100}, {0x808080, 7}},
                  {},
                  "000000-000000",
                  5,
                  {{0xFFFFFF, 10, 100}},
                  0,
                  0},
        // Red 10..11 is an odd span: the usual text 0A0000-010000 also matches red 9, which
        // occurs outside; the text one wider above is clean.
        KnownCase{"OddSpanWidensAwayFromBackground",
                  {{0x0A0000, 3}, {0x0B0000, 1}},
                  {{0x090000, 1}},
                  {},
                  "0B0000-010000",
                  4,
                  {},
                  0,
                  0},
        // With background on both sides of the odd span, only two exact ranges are clean.
        KnownCase{"OddSpanHemmedIn",
                  {{0x0A0000, 3}, {0x0B0000, 1}},
                  {{0x090000, 1}, {0x0C0000, 1}},
                  {},
                  "0A0000-000000|0B0000-000000",
                  4,
                  {},
                  0,
                  0},
        // A background colour between two clusters splits them; the cap keeps the larger.
        KnownCase{"BackgroundBetweenClusters",
                  {{0x101010, 1}, {0x121212, 1}, {0x303030, 5}, {0x323232, 1}},
                  {{0x202020, 9}},
                  {},
                  "313131-010101|111111-010101",
                  8,
                  {},
                  0,
                  0},
        KnownCase{"CapKeepsMostPixels",
                  {{0x101010, 1}, {0x121212, 1}, {0x303030, 5}, {0x323232, 1}},
                  {{0x202020, 9}},
                  cap(1),
                  "313131-010101",
                  6,
                  {},
                  2,
                  0},
        // A budget buys a shared colour when its outside pixels fit, and not otherwise.
        KnownCase{"BudgetCoversSharedColour",
                  {{0x000000, 50}, {0xFFFFFF, 40}},
                  {{0xFFFFFF, 3}, {0x808080, 1}},
                  budget(3),
                  "000000-000000|FFFFFF-000000",
                  90,
                  {},
                  0,
                  3},
        KnownCase{"BudgetTooSmall",
                  {{0x000000, 50}, {0xFFFFFF, 40}},
                  {{0xFFFFFF, 3}, {0x808080, 1}},
                  budget(2),
                  "000000-000000",
                  50,
                  {{0xFFFFFF, 40, 3}},
                  0,
                  0},
        // Duplicates are summed and zero counts ignored, on both sides.
        KnownCase{"DuplicatesAndZeroCounts",
                  {{0x000000, 2}, {0x000000, 3}, {0x0000FF, 0}},
                  {{0x000001, 0}, {0x000002, 1}, {0x000002, 1}},
                  {},
                  "000000-000000",
                  5,
                  {},
                  0,
                  0}),
    [](const testing::TestParamInfo<KnownCase>& info) { return std::string(info.param.name); });

// ---- Random pictures, checked through the binarization --------------------------------------

struct Picture {
    Image image;
    PixelRect target;
};

// A picture drawn from a small palette in patches, so that colours repeat inside and outside
// the target; the target a random rectangle, its corners in any order.
Picture randomPicture(std::mt19937& random) {
    std::uniform_int_distribution<int> size(8, 40);
    const int width = size(random);
    const int height = size(random);
    std::uniform_int_distribution<int> paletteSize(4, 60);
    std::vector<std::uint32_t> palette(static_cast<std::size_t>(paletteSize(random)));
    // Clustered colours: small steps around a few centres, so that boxes interlock.
    std::uniform_int_distribution<int> centre(0, 255);
    std::uniform_int_distribution<int> step(-12, 12);
    const std::uint32_t base[3] = {std::uint32_t(centre(random)), std::uint32_t(centre(random)),
                                   std::uint32_t(centre(random))};
    for (std::uint32_t& colour : palette) {
        colour = 0;
        for (int c = 0; c < 3; ++c) {
            const int v =
                std::clamp(int(base[c]) + step(random) * (random() % 3 == 0 ? 4 : 1), 0, 255);
            colour = colour << 8 | std::uint32_t(v);
        }
    }
    Picture picture{Image(width, height), {}};
    std::uniform_int_distribution<std::size_t> pick(0, palette.size() - 1);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = picture.image.row(y);
        std::uint32_t colour = palette[pick(random)];
        for (int x = 0; x < width; ++x, p += 3) {
            if (random() % 3 == 0) {
                colour = palette[pick(random)];
            }
            p[0] = static_cast<std::uint8_t>(colour >> 16);
            p[1] = static_cast<std::uint8_t>(colour >> 8);
            p[2] = static_cast<std::uint8_t>(colour);
        }
    }
    std::uniform_int_distribution<int> x(-3, width + 2);
    std::uniform_int_distribution<int> y(-3, height + 2);
    picture.target = {x(random), y(random), x(random), y(random)};
    return picture;
}

bool insideTarget(const PixelRect& rect, int x, int y) {
    return std::min(rect.x1, rect.x2) <= x && x <= std::max(rect.x1, rect.x2) &&
           std::min(rect.y1, rect.y2) <= y && y <= std::max(rect.y1, rect.y2);
}

std::uint32_t pixelAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + 3 * x;
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

struct PictureCheck {
    const char* name;
    SeparateOptions options;
};

class SeparatePictureTest : public testing::TestWithParam<PictureCheck> {};

// The match image of the produced set, computed by the binarization, against the picture:
// no match outside the target beyond the budget, every target pixel whose colour is absent
// outside matched (without a cap), and the figures as the match image counts them.
void checkAgainstMatchImage(const Picture& picture, const SeparateOptions& options) {
    const Separation result = SeparateRegion(picture.image.view(), picture.target, options);
    const Image match = BinarizeBitmap(picture.image.view(), result.deviationTexts);

    std::set<std::uint32_t> outsideColours;
    for (int y = 0; y < picture.image.height(); ++y) {
        for (int x = 0; x < picture.image.width(); ++x) {
            if (!insideTarget(picture.target, x, y)) {
                outsideColours.insert(pixelAt(picture.image, x, y));
            }
        }
    }
    std::uint64_t whiteOutside = 0;
    std::uint64_t whiteInside = 0;
    std::uint64_t ownMissed = 0;
    std::uint64_t targetPixels = 0;
    for (int y = 0; y < picture.image.height(); ++y) {
        for (int x = 0; x < picture.image.width(); ++x) {
            const bool white = match.row(y)[3 * x] != 0;
            if (!insideTarget(picture.target, x, y)) {
                whiteOutside += white;
                continue;
            }
            ++targetPixels;
            whiteInside += white;
            if (!white && outsideColours.count(pixelAt(picture.image, x, y)) == 0) {
                ++ownMissed;
            }
        }
    }
    SCOPED_TRACE("set " + result.setText.substr(0, 200));
    EXPECT_EQ(whiteOutside, result.backgroundPixelsMatched);
    EXPECT_LE(whiteOutside, options.backgroundBudget);
    EXPECT_EQ(whiteInside, result.targetPixelsCovered);
    EXPECT_EQ(targetPixels, result.targetPixels);
    EXPECT_EQ(ownMissed, result.targetPixelsCapped);
    if (options.maxRanges == 0) {
        EXPECT_EQ(ownMissed, 0u);
    } else {
        EXPECT_LE(result.deviationTexts.size(), options.maxRanges);
    }
    std::uint64_t sharedInside = 0;
    for (const SharedColour& shared : result.sharedColours) {
        EXPECT_EQ(outsideColours.count(shared.rgb), 1u) << RgbText(shared.rgb);
        sharedInside += shared.inside;
    }
    EXPECT_EQ(whiteInside + sharedInside + ownMissed, targetPixels);
}

TEST_P(SeparatePictureTest, MatchImageAgreesWithTheFigures) {
    std::mt19937 random(1234);
    for (int round = 0; round < 150 && !testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        checkAgainstMatchImage(randomPicture(random), GetParam().options);
    }
}

// Noise of many colours, those inside the target mixed in among those outside: thousands of
// small ranges, which the merging and choosing handle in bounded steps.
TEST(SeparateNoiseTest, ManyRangesStillMatchNothingOutside) {
    Picture picture{Image(160, 120), {40, 30, 119, 89}};
    std::mt19937 random(9);
    for (int y = 0; y < picture.image.height(); ++y) {
        std::uint8_t* p = picture.image.row(y);
        for (int x = 0; x < 3 * picture.image.width(); ++x) {
            p[x] = static_cast<std::uint8_t>(random() & 0x3F);
        }
    }
    checkAgainstMatchImage(picture, {});
    const Separation result = SeparateRegion(picture.image.view(), picture.target);
    EXPECT_GT(result.deviationTexts.size(), 1024u);
}

SeparateOptions withInterval(std::int32_t interval) {
    SeparateOptions options;
    options.interval = interval;
    return options;
}

INSTANTIATE_TEST_SUITE_P(Options, SeparatePictureTest,
                         testing::Values(PictureCheck{"Defaults", {}},
                                         PictureCheck{"EveryColourAlone", withInterval(-1)},
                                         PictureCheck{"OneGroup", withInterval(1000)},
                                         PictureCheck{"Budget", budget(6)},
                                         PictureCheck{"Cap", cap(2)}),
                         [](const testing::TestParamInfo<PictureCheck>& info) {
                             return std::string(info.param.name);
                         });

// ---- Against the fewest ranges possible -----------------------------------------------------

// Every channel range a deviation text can stand for, as far as channel values 0..7 tell them
// apart, found by reading texts back rather than by reasoning about centres.
std::vector<std::pair<int, int>> channelRanges() {
    std::set<std::pair<int, int>> ranges;
    for (int centre = 0; centre <= 16; ++centre) {
        for (int deviation = 0; deviation <= 16; ++deviation) {
            char text[14];
            std::snprintf(text, sizeof text, "%02X0000-%02X0000", centre, deviation);
            const TColorFw range = DeviationToColorFw(text);
            if (range.minr <= 7) {
                ranges.insert({range.minr, std::min(range.maxr, 7)});
            }
        }
    }
    return {ranges.begin(), ranges.end()};
}

// The fewest deviation texts that match every target colour absent from the background and
// no background colour (channel values 0..7 only), by trying every box.
std::size_t fewestRanges(const std::vector<std::uint32_t>& target,
                         const std::vector<std::uint32_t>& background) {
    std::vector<std::uint32_t> own;
    for (std::uint32_t colour : target) {
        if (std::find(background.begin(), background.end(), colour) == background.end()) {
            own.push_back(colour);
        }
    }
    const std::vector<std::pair<int, int>> ranges = channelRanges();
    std::set<unsigned> covers;
    for (const auto& r : ranges) {
        for (const auto& g : ranges) {
            for (const auto& b : ranges) {
                const TColorFw box{r.second, g.second, b.second, r.first, g.first, b.first};
                auto in = [&](std::uint32_t c) {
                    return box.contains(int(c >> 16), int(c >> 8 & 0xFF), int(c & 0xFF));
                };
                if (std::any_of(background.begin(), background.end(), in)) {
                    continue;
                }
                unsigned mask = 0;
                for (std::size_t i = 0; i < own.size(); ++i) {
                    mask |= in(own[i]) ? 1u << i : 0u;
                }
                if (mask != 0) {
                    covers.insert(mask);
                }
            }
        }
    }
    const unsigned full = (1u << own.size()) - 1;
    std::vector<std::size_t> fewest(full + 1, 1000);
    fewest[0] = 0;
    for (unsigned mask = 0; mask <= full; ++mask) {
        for (unsigned cover : covers) {
            fewest[mask | cover] = std::min(fewest[mask | cover], fewest[mask] + 1);
        }
    }
    return fewest[full];
}

// The separation is a heuristic; on small cases it stays within 1.5 times the fewest ranges
// possible, and finds the fewest in most of them.
TEST(SeparateOptimumTest, RangeCountWithinHalfAgainTheOptimum) {
    std::mt19937 random(77);
    std::uniform_int_distribution<std::uint32_t> value(0, 7);
    auto randomColour = [&] { return value(random) << 16 | value(random) << 8 | value(random); };
    int optimal = 0;
    for (int round = 0; round < 120; ++round) {
        std::vector<std::uint32_t> target, background;
        std::vector<ColourCount> targetCounts, backgroundCounts;
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t colour = randomColour();
            if (std::find(target.begin(), target.end(), colour) == target.end()) {
                target.push_back(colour);
                targetCounts.push_back({colour, 1});
            }
        }
        const int backgroundSize = 1 + round % 24;
        for (int i = 0; i < backgroundSize; ++i) {
            background.push_back(randomColour());
            backgroundCounts.push_back({background.back(), 1});
        }
        const Separation result = SeparateColours(targetCounts, backgroundCounts);
        const std::size_t fewest = fewestRanges(target, background);
        ASSERT_EQ(result.targetPixelsCapped, 0u);
        ASSERT_EQ(result.backgroundPixelsMatched, 0u);
        EXPECT_LE(2 * result.deviationTexts.size(), 3 * fewest) << "round " << round;
        optimal += result.deviationTexts.size() == fewest;
    }
    EXPECT_GE(optimal, 100);
}

// ---- Counting a region's colours ------------------------------------------------------------

TEST(CountRegionColoursTest, SplitsPixelsByTheRectangleClippedToTheImage) {
    Image image(4, 3);
    const std::uint32_t colours[3][4] = {{0x000001, 0x000001, 0x000002, 0x000003},
                                         {0x000001, 0xFFFFFF, 0xFFFFFF, 0x000003},
                                         {0x000002, 0x000002, 0xFFFFFF, 0x000001}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = image.row(y) + 3 * x;
            p[0] = std::uint8_t(colours[y][x] >> 16);
            p[1] = std::uint8_t(colours[y][x] >> 8);
            p[2] = std::uint8_t(colours[y][x]);
        }
    }
    // Columns 1..2 of rows 1..5, given bottom right first: rows 1..2 of the image.
    const RegionColours region = CountRegionColours(image.view(), {2, 5, 1, 1});
    EXPECT_EQ(region.inside, (std::vector<ColourCount>{{0x000002, 1}, {0xFFFFFF, 3}}));
    EXPECT_EQ(region.outside,
              (std::vector<ColourCount>{{0x000001, 4}, {0x000002, 2}, {0x000003, 2}}));

    const RegionColours outsideImage = CountRegionColours(image.view(), {10, 10, 20, 20});
    EXPECT_TRUE(outsideImage.inside.empty());
    std::uint64_t total = 0;
    for (const ColourCount& colour : outsideImage.outside) {
        total += colour.count;
    }
    EXPECT_EQ(total, 12u);
}

// Large images are tallied another way than small ones; both agree with a plain count.
TEST(CountRegionColoursTest, LargeImageAgreesWithAPlainCount) {
    Image image(320, 240);
    std::mt19937 random(5);
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* p = image.row(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            // Runs of equal pixels, as on screens, and a spread of colours.
            const std::uint32_t colour = x % 7 < 4 ? 0x204060 : random() % 5000 * 3331;
            p[0] = std::uint8_t(colour >> 16);
            p[1] = std::uint8_t(colour >> 8);
            p[2] = std::uint8_t(colour);
        }
    }
    const PixelRect rect{250, 10, 30, 199};
    std::map<std::uint32_t, std::uint64_t> inside, outside;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++(insideTarget(rect, x, y) ? inside : outside)[pixelAt(image, x, y)];
        }
    }
    auto listOf = [](const std::map<std::uint32_t, std::uint64_t>& counts) {
        std::vector<ColourCount> list;
        for (const auto& [rgb, count] : counts) {
            list.push_back({rgb, count});
        }
        return list;
    };
    const RegionColours region = CountRegionColours(image.view(), rect);
    EXPECT_EQ(region.inside, listOf(inside));
    EXPECT_EQ(region.outside, listOf(outside));
}

// ---- The colours of a list as the target ----------------------------------------------------

class ListedColoursTest : public testing::TestWithParam<std::pair<int, int>> {};

// Small images are counted by sorting, large ones by tallies; both split the plain count by
// the list, and a listed colour the image lacks stays with a count of 0.
TEST_P(ListedColoursTest, SplitsThePlainCountByTheList) {
    const auto [width, height] = GetParam();
    Image image(width, height);
    std::mt19937 random(11);
    std::map<std::uint32_t, std::uint64_t> plain;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const std::uint32_t colour = x % 5 < 3 ? 0x204060 : random() % 40 * 0x030507;
            p[0] = std::uint8_t(colour >> 16);
            p[1] = std::uint8_t(colour >> 8);
            p[2] = std::uint8_t(colour);
            ++plain[colour];
        }
    }
    // Listed: the run colour twice, in either case, a spread colour and an absent colour.
    const std::uint32_t spread = 7 * 0x030507;
    ASSERT_EQ(plain.count(0x0A0B0C), 0u);
    const std::vector<std::string> listed{"0a0b0c", "204060", RgbText(spread), "204060"};
    const RegionColours colours = CountListedColours(image.view(), listed);

    EXPECT_EQ(colours.inside,
              (std::vector<ColourCount>{
                  {0x0A0B0C, 0}, {spread, plain[spread]}, {0x204060, plain[0x204060]}}));
    std::vector<ColourCount> outside;
    for (const auto& [rgb, count] : plain) {
        if (rgb != 0x204060 && rgb != spread) {
            outside.push_back({rgb, count});
        }
    }
    EXPECT_EQ(colours.outside, outside);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ListedColoursTest,
                         testing::Values(std::pair{16, 12}, std::pair{320, 240}));

// The set of a random choice of a picture's colours, run through the binarization: every pixel
// of a listed colour matched, no other pixel, and the figures as the match image counts them.
TEST(SeparateListedTest, MatchesTheListedColoursAndNoOtherPixel) {
    std::mt19937 random(4321);
    for (int round = 0; round < 100 && !testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Image image = randomPicture(random).image;
        std::set<std::uint32_t> present;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                present.insert(pixelAt(image, x, y));
            }
        }
        std::set<std::uint32_t> listed{0x010203}; // rarely in the picture
        for (std::uint32_t colour : present) {
            if (random() % 2 == 0) {
                listed.insert(colour);
            }
        }
        std::vector<std::string> texts;
        for (std::uint32_t colour : listed) {
            texts.push_back(RgbText(colour));
        }
        SeparateOptions options;
        options.interval = std::array{-1, 30, 1000}[round % 3];
        const Separation result = SeparateListedColours(image.view(), texts, options);
        const Image match = BinarizeBitmap(image.view(), result.deviationTexts);

        std::uint64_t listedPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const std::uint32_t colour = pixelAt(image, x, y);
                const bool isListed = listed.count(colour) != 0;
                listedPixels += isListed;
                ASSERT_EQ(match.row(y)[3 * x] != 0, isListed)
                    << RgbText(colour) << " at " << x << "," << y << " by " << result.setText;
            }
        }
        EXPECT_EQ(result.targetPixels, listedPixels);
        EXPECT_EQ(result.targetPixelsCovered, listedPixels);
        EXPECT_EQ(result.backgroundPixelsMatched, 0u);
        EXPECT_TRUE(result.sharedColours.empty());
    }
}

} // namespace
