/*
 * Checks that pixels are whitened or counted by whether they lie inside at least one colour range,
 * first on hand-picked values and then against a slow per-pixel reference. DeviationToColorFw
 * turns range texts into numeric bounds, and the random ranges start from it too. One picture and
 * one list of ranges go through BinarizeBitmap and CountMatches in several settings, and through
 * MatchCounter in pieces of rows; the results must equal those of TColorFw::contains. The
 * generators share one random engine, seeded per case, so the order of their calls decides what
 * picture results.
 */
#include "DeviationSet.h"
#include "colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace colour;

namespace {

// Pixels in a buffer that ends exactly where the last row's pixels end, so that a read of the
// padding after the last row, or past the end, is caught by the address sanitizer.
struct TestImage {
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    // Declared last because its initializer reads stride, and members are initialized in the order
    // of declaration.
    std::vector<std::uint8_t> bytes;

    // The last row gets no padding: 3 x 2 pixels with padding 1 have a stride of 10 and 10 + 9 =
    // 19 bytes. A height of 0 gives an empty buffer.
    TestImage(int w, int h, int padding = 0, std::uint8_t paddingByte = 0)
        : width(w), height(h), stride(static_cast<std::ptrdiff_t>(w) * 3 + padding),
          bytes(h > 0 ? static_cast<std::size_t>(stride) * (h - 1) + w * 3 : 0, paddingByte) {}

    // Points into bytes without owning them, so the image must outlive the view.
    ImageView view() const { return {width, height, stride, bytes.data()}; }
    std::uint8_t* pixel(int x, int y) { return bytes.data() + y * stride + x * 3; }
    // Takes 0xRRGGBB and stores red first, then green and blue.
    void set(int x, int y, std::uint32_t rgb) {
        std::uint8_t* p = pixel(x, y);
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
    }
};

struct FwCase {
    std::string text;
    TColorFw range; // maxr, maxg, maxb, minr, ming, minb
};

class DeviationToColorFwTest : public testing::TestWithParam<FwCase> {};

TEST_P(DeviationToColorFwTest, ReadsBoundsLeniently) {
    EXPECT_EQ(DeviationToColorFw(GetParam().text), GetParam().range) << GetParam().text;
}

// Bounds are centre minus and plus deviation, per channel: 0x12 and 0x02 give 0x10 to 0x14. The
// minimum stops at 0, but the maximum may pass 255, as in 255 + 128 = 383. The seventh character
// is skipped whatever it is, lower-case digits count, missing deviation fields are 0 and text
// after the last field is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviationToColorFwTest,
    testing::Values(FwCase{"122535-020506", {0x14, 0x2A, 0x3B, 0x10, 0x20, 0x2F}},
                    FwCase{"000000-010101", {1, 1, 1, 0, 0, 0}},
                    FwCase{"FFFFFF-808080", {383, 383, 383, 127, 127, 127}},
                    FwCase{"122535X020506", {0x14, 0x2A, 0x3B, 0x10, 0x20, 0x2F}},
                    FwCase{"122535", {0x12, 0x25, 0x35, 0x12, 0x25, 0x35}},
                    FwCase{"122535-02", {0x14, 0x25, 0x35, 0x10, 0x25, 0x35}},
                    FwCase{"1e90ff-0a0b0c", {0x28, 0x9B, 0x10B, 0x14, 0x85, 0xF3}},
                    FwCase{"122535中020506", {0x14, 0x2A, 0x3B, 0x10, 0x20, 0x2F}},
                    // Fields count characters: the green field is "中5", read as 0.
                    FwCase{"12中535-020506", {0x14, 0x05, 0x3B, 0x10, 0x00, 0x2F}},
                    FwCase{"122535-020506中", {0x14, 0x2A, 0x3B, 0x10, 0x20, 0x2F}},
                    FwCase{"", {0, 0, 0, 0, 0, 0}}));

struct MatchCase {
    std::vector<std::string> texts;
    std::uint32_t pixel; // 0xRRGGBB
    bool white;
};

class BinarizeMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(BinarizeMatchTest, WhitensExactlyThePixelsInsideSomeRange) {
    const MatchCase& c = GetParam();
    TestImage image(1, 1);
    image.set(0, 0, c.pixel);
    const Image result = BinarizeBitmap(image.view(), std::span<const std::string>(c.texts));
    ASSERT_EQ(result.width(), 1);
    ASSERT_EQ(result.height(), 1);
    const std::uint8_t expected = c.white ? 0xFF : 0x00;
    EXPECT_EQ(result.row(0)[0], expected);
    EXPECT_EQ(result.row(0)[1], expected);
    EXPECT_EQ(result.row(0)[2], expected);
}

// Both ends of a range belong to it: FFFFFF-808080 starts at 0x7F, so 0x7F7F7F is white and
// 0x7E7F7F is black. Two ranges admit their union, not what lies between them: red 0x18 is white
// when 0x00..0x20 and 0x10..0x30 cover it, and black between the single values 0x10 and 0x20.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinarizeMatchTest,
    testing::Values(
        MatchCase{{"1E90FF-000000"}, 0x1E90FF, true}, MatchCase{{"1E90FF-000000"}, 0x1E90FE, false},
        MatchCase{{"1E90FF-000000"}, 0x1F90FF, false}, MatchCase{{"1E90FF"}, 0x1E90FF, true},
        MatchCase{{"1E90FF"}, 0x1E91FF, false}, MatchCase{{"000000-010101"}, 0x000000, true},
        MatchCase{{"000000-010101"}, 0x010101, true}, MatchCase{{"000000-010101"}, 0x020101, false},
        MatchCase{{"FFFFFF-808080"}, 0x7F7F7F, true}, MatchCase{{"FFFFFF-808080"}, 0xFFFFFF, true},
        MatchCase{{"FFFFFF-808080"}, 0x7E7F7F, false},
        MatchCase{{"FFFFFF-808080"}, 0x7F7F7E, false}, MatchCase{{"1E90FFX000000"}, 0x1E90FF, true},
        MatchCase{{"100000-000000", "200000-000000"}, 0x100000, true},
        MatchCase{{"100000-000000", "200000-000000"}, 0x200000, true},
        MatchCase{{"100000-100000", "200000-100000"}, 0x180000, true},
        MatchCase{{"100000-000000", "200000-000000"}, 0x180000, false}));

// The source is filled with 0xFF, so a result that copied it would not pass for black. Empty
// sources are tried as a default view and as one with a height and a pointer but no width.
TEST(BinarizeBitmap, AnEmptyListGivesBlackAndAnEmptySourceGivesAnEmptyImage) {
    TestImage image(4, 3, 0, 0xFF);
    const Image black = BinarizeBitmap(image.view(), std::span<const std::string>());
    ASSERT_EQ(black.width(), 4);
    ASSERT_EQ(black.height(), 3);
    for (std::size_t i = 0; i < black.byteCount(); ++i) {
        ASSERT_EQ(black.data()[i], 0) << i;
    }
    const std::vector<std::string> texts{"FFFFFF-000000"};
    EXPECT_TRUE(BinarizeBitmap(ImageView{}, texts).empty());
    EXPECT_TRUE(BinarizeBitmap(ImageView{0, 5, 0, image.bytes.data()}, texts).empty());
}

// A range text's centre near an end of the channel and a deviation up to 128.
TColorFw randomRange(std::mt19937& random) {
    // A third of the draws lie in 0..6, a third in 249..255 and a third anywhere, so that ranges
    // often reach or pass an end of the channel.
    auto channel = [&] {
        switch (std::uniform_int_distribution<int>(0, 2)(random)) {
        case 0:
            return std::uniform_int_distribution<int>(0, 6)(random);
        case 1:
            return std::uniform_int_distribution<int>(249, 255)(random);
        default:
            return std::uniform_int_distribution<int>(0, 255)(random);
        }
    };
    std::uniform_int_distribution<int> deviation(0, 128);
    char text[16];
    // Red and green deviations are divided down to 0..32, while blue keeps 0..128. The order in
    // which the arguments draw is up to the compiler, so ranges may differ between builds; the
    // test computes what it expects from the ranges it gets.
    std::snprintf(text, sizeof text, "%02X%02X%02X-%02X%02X%02X", channel(), channel(), channel(),
                  deviation(random) / 4, deviation(random) / 4, deviation(random));
    return DeviationToColorFw(text);
}

// A range given directly rather than read from a text: bounds outside 0..255, or a minimum
// above the maximum (which admits nothing).
TColorFw oddRange(std::mt19937& random) {
    TColorFw range = randomRange(random);
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0:
        // The old maximum becomes the minimum. Taking 1 off the new maximum keeps the range empty
        // even if both were equal: 5..5 turns into 5..4.
        std::swap(range.ming, range.maxg);
        range.maxg -= 1;
        break;
    case 1:
        // Truncated to a byte, -40 would be 216 and shut out low reds that belong to the range.
        range.minr = -40;
        break;
    case 2:
        range.minb = 250;
        range.maxb = 400;
        break;
    default:
        // No byte reaches 256, so nothing matches; bounds cut to a byte would be 0..44 and match
        // low reds.
        range.minr = 256;
        range.maxr = 300;
        break;
    }
    return range;
}

// Pixels scattered around the ranges' bounds and over the whole cube.
void fillRandomly(TestImage& image, const std::vector<TColorFw>& ranges, std::mt19937& random) {
    std::uniform_int_distribution<int> any(0, 255);
    // The list of ranges must not be empty, or size() - 1 wraps round to a huge index.
    std::uniform_int_distribution<std::size_t> pick(0, ranges.size() - 1);
    std::uniform_int_distribution<int> jitter(-2, 2);
    // Jitter puts values on a bound and up to two steps to either side; the clamp keeps them bytes
    // when the bound is not one: 400 becomes 255.
    auto near = [&](std::int32_t bound) { return std::clamp(bound + jitter(random), 0, 255); };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            // About half the pixels are aimed at one range, with red, green and blue picking their
            // low or high bound separately, so that different corners turn up.
            if (any(random) < 128) {
                const TColorFw& r = ranges[pick(random)];
                const bool low = any(random) < 128;
                p[0] = static_cast<std::uint8_t>(near(low ? r.minr : r.maxr));
                p[1] = static_cast<std::uint8_t>(near(any(random) < 128 ? r.ming : r.maxg));
                p[2] = static_cast<std::uint8_t>(near(any(random) < 128 ? r.minb : r.maxb));
            } else {
                p[0] = static_cast<std::uint8_t>(any(random));
                p[1] = static_cast<std::uint8_t>(any(random));
                p[2] = static_cast<std::uint8_t>(any(random));
            }
        }
    }
}

struct ReferenceCase {
    int width;
    int height;
    int padding;
    std::size_t ranges;
    unsigned threads;
    bool alsoCube = false; // also through the colour cube (a fixed cost too high for every case)
};

class BinarizeReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(BinarizeReferenceTest, AgreesWithTestingEveryRangePerPixel) {
    const ReferenceCase& c = GetParam();
    std::mt19937 random(static_cast<unsigned>(c.width * 31 + c.ranges));
    std::vector<TColorFw> ranges;
    for (std::size_t k = 0; k < c.ranges; ++k) {
        // Every fifth range is odd, from index 4 on. ranges[0] thus comes from a text, and its
        // minimum fits the byte used as padding below.
        ranges.push_back(k % 5 == 4 ? oddRange(random) : randomRange(random));
    }
    // Padding bytes that would match if they were taken for pixels.
    TestImage image(c.width, c.height, c.padding, static_cast<std::uint8_t>(ranges[0].minr));
    fillRandomly(image, ranges, random);
    const std::vector<std::uint8_t> before = image.bytes;

    std::vector<std::uint8_t> expected; // per pixel, row by row
    std::vector<std::uint64_t> perRange(ranges.size(), 0);
    std::uint64_t any = 0;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            bool inside = false;
            // Goes on after a hit, because a pixel counts for each range that holds it but once in
            // the total.
            for (std::size_t k = 0; k < ranges.size(); ++k) {
                if (ranges[k].contains(p[0], p[1], p[2])) {
                    inside = true;
                    ++perRange[k];
                }
            }
            any += inside ? 1 : 0;
            expected.push_back(inside ? 0xFF : 0x00);
        }
    }
    if (c.width * c.height > 100) { // the images must hold matches and misses to be telling
        EXPECT_GT(any, 0u);
        EXPECT_LT(any, static_cast<std::uint64_t>(c.width) * c.height);
    }

    std::vector<BinarizeOptions> binarizeWays{{c.threads, true}, {c.threads, false}};
    std::vector<CountOptions> countWays{{c.threads, true}, {c.threads, false}};
    if (c.alsoCube) {
        binarizeWays.push_back({c.threads, true, CubeUse::Always});
        countWays.push_back({c.threads, true, CubeUse::Always});
    }
    for (const BinarizeOptions& options : binarizeWays) {
        const bool vectorInstructions = options.vectorInstructions;
        const Image result = BinarizeBitmap(image.view(), ranges, options);
        ASSERT_EQ(result.width(), c.width);
        ASSERT_EQ(result.height(), c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t want = expected[static_cast<std::size_t>(y) * c.width + x];
                const std::uint8_t* out = result.row(y) + x * 3;
                ASSERT_TRUE(out[0] == want && out[1] == want && out[2] == want)
                    << "pixel " << x << "," << y << (vectorInstructions ? " (vector)" : "")
                    << (options.colourCube == CubeUse::Always ? " (cube)" : "");
            }
        }
    }
    EXPECT_EQ(image.bytes, before) << "the source must not change";
    for (const CountOptions& options : countWays) {
        const bool vectorInstructions = options.vectorInstructions;
        const MatchCounts counts = CountMatches(image.view(), ranges, options);
        EXPECT_EQ(counts.perRange, perRange)
            << (vectorInstructions ? "vector" : "")
            << (options.colourCube == CubeUse::Always ? ", cube" : "");
        EXPECT_EQ(counts.any, any);
        if (options.colourCube == CubeUse::Always) {
            continue; // rows in pieces are never counted through the cube
        }

        // The same rows in pieces of a few, out of order and spread over lanes.
        MatchCounter counter(ranges,
                             static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height),
                             3, CountOptions{1, vectorInstructions});
        constexpr int piece = 7;
        // Starts at the last piece and goes up: 61 rows begin at (61 - 1) / 7 * 7 = 56 with 5
        // rows, then 49, 42 and so on down to 0. Lanes go 0, 1, 2 and round again, matching the 3
        // given to the counter.
        for (int first = (c.height - 1) / piece * piece, lane = 0; first >= 0;
             first -= piece, lane = (lane + 1) % 3) {
            const int rows = std::min(piece, c.height - first);
            counter.add(ImageView{c.width, rows, image.stride, image.pixel(0, first)},
                        static_cast<unsigned>(lane));
        }
        const MatchCounts pieces = counter.counts();
        EXPECT_EQ(pieces.perRange, perRange)
            << "in pieces" << (vectorInstructions ? ", vector" : "");
        EXPECT_EQ(pieces.any, any);
    }
}

// The 1 x 1 and 3 x 2 cases have too few pixels for the check on matches and misses, and 1 x 1 has
// fewer rows than its 8 threads. 131 x 7 is a single piece for MatchCounter, and 97 x 61 has a
// short last one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinarizeReferenceTest,
    testing::Values(ReferenceCase{97, 61, 0, 1, 1}, ReferenceCase{97, 61, 0, 5, 1, true},
                    ReferenceCase{64, 40, 5, 64, 1}, ReferenceCase{33, 70, 1, 65, 1},
                    ReferenceCase{50, 50, 7, 130, 1, true}, ReferenceCase{701, 403, 2, 16, 4},
                    ReferenceCase{640, 301, 0, 16, 0}, ReferenceCase{512, 517, 3, 70, 3, true},
                    ReferenceCase{600, 300, 1, 64, 1}, ReferenceCase{600, 300, 0, 40, 2},
                    ReferenceCase{1000, 150, 3, 32, 2}, ReferenceCase{97, 61, 0, 33, 1},
                    ReferenceCase{131, 7, 0, 17, 1}, ReferenceCase{31, 9, 2, 9, 1},
                    ReferenceCase{1, 1, 0, 3, 8, true}, ReferenceCase{3, 2, 1, 2, 2},
                    // Rows longer than the counting's block of pixels.
                    ReferenceCase{4133, 33, 1, 64, 2}));

TEST(CountMatches, CountsNothingWithoutRangesOrPixels) {
    TestImage image(3, 2);
    const MatchCounts none = CountMatches(image.view(), {});
    EXPECT_TRUE(none.perRange.empty());
    EXPECT_EQ(none.any, 0u);
    const std::vector<TColorFw> ranges{DeviationToColorFw("000000-000000")};
    // Without pixels there is still one entry per range, with a count of 0.
    const MatchCounts empty = CountMatches(ImageView{}, ranges);
    EXPECT_EQ(empty.perRange, std::vector<std::uint64_t>{0});
    // TestImage starts out as zero bytes, so all 3 x 2 = 6 pixels are black and match.
    const MatchCounts all = CountMatches(image.view(), ranges);
    EXPECT_EQ(all.perRange, std::vector<std::uint64_t>{6});
    EXPECT_EQ(all.any, 6u);
}

} // namespace
