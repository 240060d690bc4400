/*
 * Checks the harvest of distinct colours from an image rectangle: which pixels count, in what
 * order, and how progress and cancelling work. Images built from 0xRRGGBB values go through
 * HarvestColors with a SeenSet holding the seeds, and the texts its callback receives are compared
 * with fixed lists or with a plain walk that recomputes them. The SeenSet is both input and
 * output: texts already in it are skipped and new ones are added. The last test exercises that set
 * by itself.
 */
#include "colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace colour;

namespace {

// 0xRRGGBB pixels, row by row.
Image makeImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The cast comes before the multiplication, so the index is computed in size_t. The
            // list must hold at least width * height values.
            const std::uint32_t rgb = pixels[static_cast<std::size_t>(y) * width + x];
            std::uint8_t* p = image.row(y) + x * 3;
            p[0] = static_cast<std::uint8_t>(rgb >> 16);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb);
        }
    }
    return image;
}

// A null ranges means no channel filter. No progress callback is passed, so nothing can cancel the
// walk and a false result is a failure.
std::vector<std::string> harvest(const Image& image, PixelRect rect,
                                 const ChannelRanges* ranges = nullptr,
                                 std::vector<std::string> seeds = {}) {
    SeenSet seen;
    for (const std::string& seed : seeds) {
        seen.insert(seed);
    }
    std::vector<std::string> texts;
    const bool finished = HarvestColors(image.view(), rect, seen, ranges,
                                        [&](std::string_view text) { texts.emplace_back(text); });
    EXPECT_TRUE(finished);
    return texts;
}

// Column by column, pixel by pixel, with an ordinary set of texts.
std::vector<std::string> reference(const Image& image, PixelRect rect, const ChannelRanges* ranges,
                                   const std::vector<std::string>& seeds) {
    std::set<std::string> seen(seeds.begin(), seeds.end());
    std::vector<std::string> texts;
    // Ordering the corners before clipping lets them come in either order. A rectangle wholly
    // outside leaves the low bound above the high one: x from 3 to 9 on an image 3 wide gives xa =
    // 3 and xb = 2, and the loops do nothing.
    const int xa = std::max(std::min(rect.x1, rect.x2), 0);
    const int xb = std::min(std::max(rect.x1, rect.x2), image.width() - 1);
    const int ya = std::max(std::min(rect.y1, rect.y2), 0);
    const int yb = std::min(std::max(rect.y1, rect.y2), image.height() - 1);
    for (int x = xa; x <= xb; ++x) {
        for (int y = ya; y <= yb; ++y) {
            const std::uint8_t* p = image.row(y) + x * 3;
            if (ranges && !(ranges->minr <= p[0] && p[0] <= ranges->maxr && ranges->ming <= p[1] &&
                            p[1] <= ranges->maxg && ranges->minb <= p[2] && p[2] <= ranges->maxb)) {
                continue;
            }
            // Red goes into the low byte here, the opposite of the packing in makeImage.
            // ColorToHex still writes red first, so the bytes FF 00 00 become FF0000.
            const std::string text = ColorToHex(p[0] | p[1] << 8 | p[2] << 16);
            if (seen.insert(text).second) {
                texts.push_back(text);
            }
        }
    }
    return texts;
}

using Texts = std::vector<std::string>;

TEST(HarvestColors, TakesColumnsLeftToRightAndEachTopToBottom) {
    const Image redOverBlue = makeImage(2, 2, {0xFF0000, 0xFF0000, 0x0000FF, 0xFF0000});
    EXPECT_EQ(harvest(redOverBlue, {0, 0, 1, 1}), (Texts{"FF0000", "0000FF"}));
    // This grid tells the two walking orders apart: going by rows would start 000001, 000002. The
    // image above gives red, then blue, either way and shows that repeats are dropped.
    const Image grid = makeImage(3, 2, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(harvest(grid, {0, 0, 2, 1}),
              (Texts{"000001", "000004", "000002", "000005", "000003", "000006"}));
}

struct RectCase {
    PixelRect rect;
    Texts texts;
};

class HarvestRectTest : public testing::TestWithParam<RectCase> {};

// 3 by 3 image with colours 000001 to 000009 row by row.
TEST_P(HarvestRectTest, VisitsTheClippedInclusiveRectangle) {
    const Image image = makeImage(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(harvest(image, GetParam().rect), GetParam().texts);
}

// Swapped corners must give the same list as ordered ones. Clipping leaves {-5, 2, 0, 100} with
// column 0 and row 2, which is pixel 7, while {3, 0, 9, 2} starts one column past the last and
// gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarvestRectTest,
    testing::Values(RectCase{{1, 1, 1, 1}, {"000005"}}, RectCase{{2, 0, 2, 0}, {"000003"}},
                    RectCase{{1, 0, 2, 1}, {"000002", "000005", "000003", "000006"}},
                    RectCase{{2, 1, 1, 0}, {"000002", "000005", "000003", "000006"}},
                    RectCase{{1, 0, 2, 1}, {"000002", "000005", "000003", "000006"}},
                    RectCase{{2, 0, 1, 1}, {"000002", "000005", "000003", "000006"}},
                    RectCase{{-5, 2, 0, 100}, {"000007"}}, RectCase{{2, -1, 50, 0}, {"000003"}},
                    RectCase{{3, 0, 9, 2}, {}}, RectCase{{0, -2, 2, -1}, {}},
                    RectCase{{-9, -9, -1, -1}, {}}));

TEST(HarvestColors, KeepsOnlyPixelsInsideTheChannelRangesAndNotSeenBefore) {
    const Image image =
        makeImage(3, 2, {0x000000, 0x505050, 0x102030, 0x515050, 0x000000, 0x500000});
    const ChannelRanges ranges{0, 0x50, 0, 0x50, 0, 0x50};
    EXPECT_EQ(harvest(image, {0, 0, 2, 1}, &ranges, {"000000"}),
              (Texts{"505050", "102030", "500000"}));
    // A seed that is not a well-formed colour text blocks nothing that a pixel could give.
    EXPECT_EQ(harvest(image, {0, 0, 2, 1}, &ranges, {"GHIJKL", "ff0000"}),
              (Texts{"000000", "505050", "102030", "500000"}));
    // An upper bound past 255 excludes nothing, so the lower bounds decide: 500000 fails on green.
    // 515050 comes before 505050 because it lies in column 0, under a black pixel.
    const ChannelRanges upperUnclamped{0x50, 999, 0x50, 999, 0x50, 999};
    EXPECT_EQ(harvest(image, {0, 0, 2, 1}, &upperUnclamped), (Texts{"515050", "505050"}));
}

TEST(HarvestColors, AgreesWithAColumnByColumnWalkOnRandomImages) {
    std::mt19937 random(99);
    struct Size {
        int width, height;
    };
    // Wide and tall shapes give partial strips of columns at the right edge.
    for (const Size size : {Size{700, 3}, Size{300, 70}, Size{37, 900}, Size{1, 1}, Size{5, 1}}) {
        std::vector<std::uint32_t> palette(60);
        for (std::uint32_t& colour : palette) {
            colour = random() & 0xFFFFFF;
        }
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
        for (std::uint32_t& pixel : pixels) {
            pixel = random() % 4 == 0 ? random() & 0xFFFFFF : palette[random() % palette.size()];
        }
        const Image image = makeImage(size.width, size.height, pixels);
        std::uniform_int_distribution<int> xs(-3, size.width + 2);
        std::uniform_int_distribution<int> ys(-3, size.height + 2);
        for (int round = 0; round < 6; ++round) {
            // Round 0 covers the whole image. Later corners reach up to 3 pixels past the edges in
            // either order, so swapped, clipped and empty rectangles can occur.
            const PixelRect rect = round == 0
                                       ? PixelRect{0, 0, size.width - 1, size.height - 1}
                                       : PixelRect{xs(random), ys(random), xs(random), ys(random)};
            const ChannelRanges ranges{20, 200, 0, 255, 60, 300};
            const ChannelRanges* maybeRanges = round % 2 ? &ranges : nullptr;
            const std::vector<std::string> seeds{ColorToHex(static_cast<std::int32_t>(palette[0])),
                                                 "NOTHEX"};
            EXPECT_EQ(harvest(image, rect, maybeRanges, seeds),
                      reference(image, rect, maybeRanges, seeds))
                << size.width << "x" << size.height << " round " << round;
        }
    }
}

TEST(HarvestColors, CancelsBetweenStripsKeepingWhatWasHandedOut) {
    std::vector<std::uint32_t> pixels(4000 * 2);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint32_t>(i);
    }
    const Image image = makeImage(4000, 2, pixels);
    SeenSet seen;
    Texts texts;
    std::vector<double> fractions;
    const bool finished = HarvestColors(
        image.view(), {0, 0, 3999, 1}, seen, nullptr,
        [&](std::string_view text) { texts.emplace_back(text); },
        [&](double done) {
            // The fraction is stored before the size is tested, so the first call returns true and
            // the second false. A count of two also shows that no call follows the refusal.
            fractions.push_back(done);
            return fractions.size() < 2;
        });
    EXPECT_FALSE(finished);
    ASSERT_EQ(fractions.size(), 2u);
    EXPECT_GT(fractions[0], 0.0);
    EXPECT_LT(fractions[1], 1.0);
    const Texts all = reference(image, {0, 0, 3999, 1}, nullptr, {});
    ASSERT_FALSE(texts.empty());
    // Has to end the test on failure: std::equal with three iterators reads texts.size() elements
    // from all, and would run past its end if texts were longer.
    ASSERT_LT(texts.size(), all.size());
    EXPECT_TRUE(std::equal(texts.begin(), texts.end(), all.begin())) << "a prefix of the order";
    for (const std::string& text : texts) {
        EXPECT_TRUE(seen.contains(text)) << text;
    }
    // The last colour in the order is column 3999 of row 1, value 7999 or 001F3F, whose strip the
    // cancelled walk did not reach.
    EXPECT_FALSE(seen.contains(all.back()));
}

TEST(HarvestColors, ReportsProgressUpToTheWhole) {
    const Image image = makeImage(600, 1, std::vector<std::uint32_t>(600, 7));
    SeenSet seen;
    std::vector<double> fractions;
    // The text callback is empty here, yet the colour must still enter the seen set, as the last
    // check confirms.
    const bool finished =
        HarvestColors(image.view(), {0, 0, 599, 0}, seen, nullptr, {}, [&](double done) {
            fractions.push_back(done);
            return done < 1.0; // refusing after the last strip cancels nothing
        });
    EXPECT_TRUE(finished);
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(seen.containsRgb(0x000007));
}

TEST(SeenSet, KeepsTextsExactly) {
    SeenSet seen;
    EXPECT_FALSE(seen.contains("1E90FF"));
    seen.insert("1E90FF");
    EXPECT_TRUE(seen.contains("1E90FF"));
    // Text and number reach the same entry, so a colour added as upper case text is found by its
    // RGB value, and insertRgb below works the other way round. Lower case counts as a different
    // text.
    EXPECT_TRUE(seen.containsRgb(0x1E90FF));
    EXPECT_FALSE(seen.contains("1e90ff"));
    EXPECT_FALSE(seen.contains("1E90FF "));
    seen.insert("1e90ff");
    EXPECT_TRUE(seen.contains("1e90ff"));
    EXPECT_FALSE(seen.containsRgb(0x1E90FE));
    seen.insertRgb(0xFFFFFF);
    EXPECT_TRUE(seen.contains("FFFFFF"));
    seen.insert("");
    EXPECT_TRUE(seen.contains(""));
    EXPECT_FALSE(seen.contains("000000"));
}

} // namespace
