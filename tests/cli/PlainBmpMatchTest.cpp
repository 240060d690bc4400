// "zerith match IMAGE SET" on BMP files of every layout: the positional form, which counts a
// plain 24-bit file's rows as it reads them, must print what the set-file form prints after
// decoding the picture, and what counting the pixels by hand gives.

#include "BmpBytes.h"
#include "CliRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using clitest::BmpBytes;
using clitest::BmpFile;
using clitest::Result;
using clitest::Rgb;
using clitest::RunZerith;

// Red, green and blue differ on every pixel, with exact hits of the set below among them.
Rgb PixelAt(int x, int y) {
    // Such a pixel hits the first and third entries of the set, which are the same text, and
    // neither of the others: its green of 0 is below the fourth entry's minimum of 1.
    if ((x + y) % 4 == 0) {
        return {0xFF, 0x00, 0x00};
    }
    // Pixels around the second entry's bounds, red up to 0x20 and blue from 0xF7: (4, 1) gives red
    // 0x20 and blue 0xF7, just inside on both, while (6, 0) gives red 0x22 and misses.
    if ((x + 2 * y) % 5 == 1) {
        return {(0x1C + x) & 0xFF, 0x00, (0xF8 - y) & 0xFF};
    }
    return {(x * 37 + y * 11) & 0xFF, (x * 13 + y * 71) & 0xFF, (x * 91 + y * 29) & 0xFF};
}

// Twice a text, and red and blue deviations that differ, so that a text read with its channels
// swapped counts other pixels.
const std::string kSet = "FF0000-000000|0000FF-200008|FF0000-000000|808080-7F7F40";

// Works out the expected output from PixelAt, with no file and no parsing of the set, so the
// tool's reading of either cannot influence it.
std::string CountedByHand(int width, int height) {
    struct Range {
        std::string text;
        std::array<int, 3> centre, deviation;
    };
    // The entries of kSet as numbers, in the same order; a change to one must be made to the
    // other, or the comparison fails.
    const std::vector<Range> ranges{{"FF0000-000000", {0xFF, 0, 0}, {0, 0, 0}},
                                    {"0000FF-200008", {0, 0, 0xFF}, {0x20, 0, 0x08}},
                                    {"FF0000-000000", {0xFF, 0, 0}, {0, 0, 0}},
                                    {"808080-7F7F40", {0x80, 0x80, 0x80}, {0x7F, 0x7F, 0x40}}};
    std::vector<int> hits(ranges.size());
    int all = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb p = PixelAt(x, y);
            const std::array<int, 3> value{p.r, p.g, p.b};
            bool any = false;
            for (std::size_t i = 0; i < ranges.size(); ++i) {
                bool inside = true;
                for (int c = 0; c < 3; ++c) {
                    // Plain int arithmetic lets a bound leave 0..255 without wrapping: blue 0xFF +
                    // 0x08 is 0x107, which admits 0xFF.
                    inside = inside && value[c] >= ranges[i].centre[c] - ranges[i].deviation[c] &&
                             value[c] <= ranges[i].centre[c] + ranges[i].deviation[c];
                }
                hits[i] += inside;
                any = any || inside;
            }
            // A pixel adds one here however many entries it hits: a pure red one adds 1 to
            // hits[0], 1 to hits[2] and 1 to this total.
            all += any;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        out += ranges[i].text + " " + std::to_string(hits[i]) + "\n";
    }
    return out + "all " + std::to_string(all) + "\n";
}

class PlainBmpMatch : public testing::TestWithParam<BmpFile> {};

TEST_P(PlainBmpMatch, PrintsWhatDecodingThePictureGives) {
    const BmpFile& f = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(f.name) + QStringLiteral(".bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BmpBytes(f, PixelAt));
    file.close();

    const Result positional = RunZerith({"match", path, QString::fromStdString(kSet)});
    const Result fromFile =
        RunZerith({"match", "--set-file", "-", path}, QByteArray::fromStdString(kSet));
    EXPECT_EQ(positional.exitCode, f.exitCode) << positional.err;
    EXPECT_EQ(positional.out, fromFile.out);
    EXPECT_EQ(positional.err, fromFile.err);
    EXPECT_EQ(positional.exitCode, fromFile.exitCode);
    if (f.exitCode == 0) {
        EXPECT_EQ(positional.out, CountedByHand(f.width, f.height < 0 ? -f.height : f.height));
    } else {
        EXPECT_EQ(positional.out, "");
        EXPECT_NE(positional.err.find(f.name), std::string::npos) << positional.err;
    }
}

// The cut file loses just a padding byte: 35 pixels take 105 of a row's 108 bytes, and even so
// both forms must fail. The width of 30001 is one past the largest side allowed.
INSTANTIATE_TEST_SUITE_P(Layouts, PlainBmpMatch,
                         testing::Values(BmpFile{"bottom_up_padded_rows", 37, 23},
                                         BmpFile{"top_down", 40, -9}, BmpFile{"one_pixel", 1, 1},
                                         // Read in several pieces, the last one short.
                                         BmpFile{"many_pieces", 3001, 50},
                                         BmpFile{"v5_header", 33, 17, 124},
                                         BmpFile{"gap_before_pixels", 35, 8, 40, 24, 10},
                                         BmpFile{"bytes_after_pixels", 35, 8, 40, 24, 0, 7},
                                         BmpFile{"thirty_two_bits", 21, 6, 40, 32},
                                         BmpFile{"pixels_cut_short", 35, 8, 40, 24, 0, 0, 1, 1},
                                         BmpFile{"no_rows", 35, 0, 40, 24, 0, 0, 0, 1},
                                         BmpFile{"too_wide", 30001, 1, 40, 24, 0, 0, 0, 1}),
                         [](const testing::TestParamInfo<BmpFile>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
