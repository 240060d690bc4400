// "zerith find" on BMP files of every layout: the tool searches a plain 24-bit file's rows as it
// reads them, and must print, for every scan order, region and limit, what searching the
// decoded picture prints ("zerith pattern" with the set as its first colours and no points),
// and refuse what the decoder refuses, in the same words.

#include "BmpBytes.h"
#include "CliRun.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::Args;
using clitest::BmpBytes;
using clitest::BmpFile;
using clitest::Result;
using clitest::Rgb;
using clitest::RunZerith;

// Matches of the set scattered so that every scan order finds another one first, among
// look-alikes that match only when red and blue are swapped, over noise that sometimes falls
// in the set's wider colour.
Rgb PixelAt(int x, int y) {
    if ((x * 7 + y * 13) % 23 == 0) {
        return {0x1E, 0x90, 0xFF};
    }
    if ((x * 5 + y * 3) % 29 == 1) {
        return {0xFF, 0x90, 0x1E};
    }
    return {(0xB8 + x * 3 + y) & 0xFF, (0x18 + x * y) & 0x3F, (x * 91 + y * 29) & 0xFF};
}

const std::string kSet = "1E90FF|C02010-100F08";

// The options after IMAGE SET.
const std::vector<std::vector<std::string>> kSearches{
    {},
    {"--dir", "1"},
    {"--dir", "2"},
    {"--dir", "3"},
    {"--dir", "4"},
    {"--dir=5"},
    {"--dir", "6"},
    {"--dir", "7"},
    {"--dir", "8"},
    {"--all"},
    {"--all", "--dir", "4"},
    {"--dir", "8", "--all", "--limit", "3"},
    {"--all", "--dir", "3", "--limit", "2"},
    {"--region", "30,20,3,2"},
    {"--region", "3,2,30,20", "--dir", "4", "--all"},
    {"--region", "-10,5,12,1000", "--dir", "7", "--all"},
    {"--region", "2,1,2,1", "--dir", "6"},
    {"--region", "500,500,600,600"},
};

class PlainBmpFind : public testing::TestWithParam<BmpFile> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const BmpFile& f = GetParam();
        path_ = dir_.filePath(QString::fromLatin1(f.name) + QStringLiteral(".bmp"));
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BmpBytes(f, PixelAt));
    }

    // The same search through the decoded picture.
    Result Decoded(const std::vector<std::string>& options) const {
        QStringList args{"pattern", path_, "--first", QString::fromStdString(kSet), "--points", ""};
        return RunZerith(args + Args(options));
    }

    QTemporaryDir dir_;
    QString path_;
};

TEST_P(PlainBmpFind, PrintsWhatSearchingTheDecodedPictureGives) {
    const BmpFile& f = GetParam();
    for (const std::vector<std::string>& options : kSearches) {
        SCOPED_TRACE(testing::PrintToString(options));
        const Result found =
            RunZerith(QStringList{"find", path_, QString::fromStdString(kSet)} + Args(options));
        const Result decoded = Decoded(options);
        EXPECT_EQ(found.exitCode, f.exitCode) << found.err;
        EXPECT_EQ(found.out, decoded.out);
        if (f.exitCode == 0) {
            EXPECT_EQ(found.err, "");
            EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
        } else {
            // Refused in the decoder's words, nothing printed.
            std::string expected = decoded.err;
            expected.replace(0, std::string("zerith pattern:").size(), "zerith find:");
            EXPECT_EQ(found.err, expected);
            EXPECT_NE(found.err.find(f.name), std::string::npos) << found.err;
            EXPECT_EQ(found.out, "");
            break; // the refusal does not depend on the options
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PlainBmpFind,
    testing::Values(BmpFile{"bottom_up_padded_rows", 37, 23}, BmpFile{"top_down", 40, -9},
                    BmpFile{"one_pixel", 1, 1}, BmpFile{"wide", 3001, 5},
                    // Read in several pieces, the last one short.
                    BmpFile{"many_pieces", 3001, 50}, BmpFile{"many_pieces_top_down", 3001, -50},
                    BmpFile{"v5_header", 33, 17, 124},
                    BmpFile{"gap_before_pixels", 35, 8, 40, 24, 10},
                    BmpFile{"bytes_after_pixels", 35, 8, 40, 24, 0, 7},
                    BmpFile{"thirty_two_bits", 21, 6, 40, 32},
                    BmpFile{"pixels_cut_short", 35, 8, 40, 24, 0, 0, 1, 1},
                    BmpFile{"no_rows", 35, 0, 40, 24, 0, 0, 0, 1},
                    BmpFile{"too_wide", 30001, 1, 40, 24, 0, 0, 0, 1}),
    [](const testing::TestParamInfo<BmpFile>& info) { return std::string(info.param.name); });

// Bad usage is reported as for any other picture, before the picture is read.
TEST(PlainBmpFindUsage, RefusesAsForAnyPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(9, 5, QImage::Format_RGB888);
    image.fill(qRgb(0x1E, 0x90, 0xFF));
    const QString bmp = dir.filePath(QStringLiteral("shot.bmp"));
    const QString png = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(image.save(bmp, "bmp"));
    ASSERT_TRUE(image.save(png));
    const std::vector<std::vector<std::string>> cases{
        {"1E90FF", "--dir", "9"},
        {"1E90FF", "--limit", "2"},
        {"1E90FF", "--all", "--limit", "0"},
        {"1E90FF", "--region", "1,2,3"},
        {"1E90FG|1E90FF-0A"},
        {"1E90FF", "extra"},
        {"1E90FF", "--all", "--all"},
        {"1E90FF", "--strict-region"},
        {},
        {"1E90FF", "--help"},
    };
    for (const std::vector<std::string>& rest : cases) {
        SCOPED_TRACE(testing::PrintToString(rest));
        const Result fromBmp = RunZerith(QStringList{"find", bmp} + Args(rest));
        const Result fromPng = RunZerith(QStringList{"find", png} + Args(rest));
        EXPECT_EQ(fromBmp.exitCode, fromPng.exitCode);
        EXPECT_EQ(fromBmp.out, fromPng.out);
        EXPECT_EQ(fromBmp.err, fromPng.err);
        if (rest.empty() || rest.back() != "--help") {
            EXPECT_EQ(fromBmp.exitCode, 2) << fromBmp.err;
        }
    }
}

} // namespace
