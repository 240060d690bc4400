// The strict BMP path: well-formed files of every depth read pixel-exact and are saved again in
// their own depth, damaged ones are refused with one message naming the file and the fault.

#include "BmpBuilder.h"
#include "ImageFile.h"
#include "PngBuilder.h"
#include "TempFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using bmptest::Bmp;
using bmptest::EncodeRows;

// Builds BMP files whose colours are known in advance and checks what the loader makes of them.
// RoundTrip pairs a file with its expected colours, top row first, and Malformed pairs damaged
// bytes with part of the expected message; functions return lists of both, which feed the
// parameterised tests. RoundTrips() holds files that must also be saved again in their own depth,
// while those of OtherReadersFiles() are only read. Each test writes its bytes to a temporary
// folder and goes through LoadImageFile, so path handling and messages are covered as well.
std::uint32_t HeaderField(const QByteArray& bytes, int at, int size) {
    std::uint32_t value = 0;
    // BMP fields have their lowest byte first, so the loop starts at the last byte and shifts it
    // up. The cast keeps bytes from 0x80 up from being sign-extended.
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The multipliers are odd, so for i from 0 to 255 no two entries share a value in any channel. A
// wrong index therefore shows as a wrong colour: entry 0 is (11, 5, 200), entry 1 is (48, 96,
// 253).
QRgb PaletteColour(int i) {
    return qRgb((i * 37 + 11) & 255, (i * 91 + 5) & 255, (i * 53 + 200) & 255);
}

// The channels follow different formulas, so swapped channels, rows or columns change the result:
// pixel (1, 2) is (54, 121, 35).
QRgb TrueColour(int x, int y) {
    return qRgb((x * 40 + y * 7) & 255, (y * 60 + x) & 255, (x * y * 13 + 9) & 255);
}

// A BMP file together with the colours it must read as, top row first.
struct RoundTrip {
    // Used as the test's name, so it must be unique within a list. OtherReadersFiles() also looks
    // up "Rle8" by it.
    std::string name;
    Bmp bmp;
    std::vector<QRgb> expected;
    std::optional<QImage::Format> format; // the format it must keep (palette files)
    std::uint32_t savedCompression = 0;   // saved in the file's depth, uncompressed but for 5-6-5
    friend void PrintTo(const RoundTrip& t, std::ostream* os) { *os << t.name; }
};

// Makes a palette file and its expected colours. A `tableSize` of 0 means the default: 200 entries
// for 8 bits, otherwise as many as the depth can address, such as 16 for 4 bits.
RoundTrip Indexed(const std::string& name, int bits, int width, int height, bool topDown = false,
                  int tableSize = 0) {
    RoundTrip t{name, {}, {}, bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8};
    const int colours = tableSize != 0 ? tableSize : bits == 8 ? 200 : 1 << bits;
    for (int i = 0; i < colours; ++i) {
        t.bmp.palette.push_back(PaletteColour(i));
    }
    if (bits == 1) {
        // Entry 0 brighter than entry 1: Qt swaps the two internally, which must not show.
        t.bmp.palette = {qRgb(250, 240, 230), qRgb(10, 20, 30)};
    }
    std::vector<std::uint32_t> indices;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The remainder keeps each index inside the table, also for short ones: with 5
            // entries, pixel (2, 0) gets index 6 % 5 = 1.
            const std::uint32_t index = static_cast<std::uint32_t>(x * 3 + y * 7) % colours;
            indices.push_back(index);
            t.expected.push_back(t.bmp.palette[index]);
        }
    }
    t.bmp.width = width;
    // Direction changes only the sign of the height and the order in which EncodeRows stores the
    // rows. The expected colours stay top row first.
    t.bmp.height = topDown ? -height : height;
    t.bmp.bits = bits;
    t.bmp.pixels = EncodeRows(indices, width, bits, topDown);
    return t;
}

RoundTrip TrueColourFile(const std::string& name, int bits, int width, int height,
                         bool topDown = false) {
    RoundTrip t{name, {}, {}, std::nullopt};
    std::vector<std::uint32_t> values;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = TrueColour(x, y);
            // The fourth byte of a plain 32-bit pixel is unused and must be ignored.
            values.push_back((c & 0xFFFFFF) | (bits == 32 ? 0xA5000000u : 0u));
            t.expected.push_back(c);
        }
    }
    t.bmp.width = width;
    t.bmp.height = topDown ? -height : height;
    t.bmp.bits = bits;
    t.bmp.pixels = EncodeRows(values, width, bits, topDown);
    return t;
}

// 16-bit pixels with `redBits`, `greenBits`, 5 blue bits; each channel reads as its value
// shifted up to eight bits.
RoundTrip SixteenBit(const std::string& name, int greenBits, bool bitFields) {
    RoundTrip t{name, {}, {}, std::nullopt};
    const int width = 3;
    std::vector<std::uint32_t> values;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < width; ++x) {
            // The first pixel has red 3, green 1 and blue 30. As 5-5-5 it is stored as 0x0C3E and
            // must read as (24, 8, 240); as 5-6-5 it is 0x183E and must read as (24, 4, 240).
            const std::uint32_t r = (x * 11 + y * 5 + 3) & 31;
            const std::uint32_t g = (x * 23 + y * 17 + 1) & ((1u << greenBits) - 1);
            const std::uint32_t b = (x * 7 + y * 29 + 30) & 31;
            values.push_back(r << (5 + greenBits) | g << 5 | b);
            t.expected.push_back(qRgb(static_cast<int>(r << 3),
                                      static_cast<int>(g << (8 - greenBits)),
                                      static_cast<int>(b << 3)));
        }
    }
    t.bmp.width = width;
    t.bmp.height = 2;
    t.bmp.bits = 16;
    t.bmp.pixels = EncodeRows(values, width, 16);
    // With compression 0 a 16-bit pixel means 5-5-5, so six green bits need the masks: 0xF800,
    // 0x07E0 and 0x001F.
    if (bitFields) {
        t.bmp.compression = 3;
        t.bmp.masks = {0x1Fu << (5 + greenBits), ((1u << greenBits) - 1) << 5, 0x1F};
    }
    // The saved file needs bit fields for 5-6-5 for the same reason; 5-5-5 can be saved without
    // masks.
    t.savedCompression = greenBits == 6 ? 3 : 0;
    return t;
}

// Each file here is loaded, and then loaded, saved and loaded again. A file whose depth is not
// kept on saving belongs in OtherReadersFiles() instead.
std::vector<RoundTrip> RoundTrips() {
    std::vector<RoundTrip> cases;
    // The odd widths leave bits or bytes of padding at the row ends: 13 one-bit pixels fill 13
    // bits of a 32-bit row.
    cases.push_back(Indexed("OneBit", 1, 13, 3));
    cases.push_back(Indexed("FourBit", 4, 7, 3));
    cases.push_back(Indexed("EightBit", 8, 5, 4));
    cases.push_back(TrueColourFile("TwentyFourBit", 24, 5, 3));
    cases.push_back(TrueColourFile("ThirtyTwoBit", 32, 5, 3));
    cases.push_back(TrueColourFile("TopDownTwentyFourBit", 24, 5, 3, true));
    // Rows long enough for the vector path of the channel swap, with a tail it leaves to the
    // plain loop, and an odd number of rows, whose middle row swaps with itself.
    cases.push_back(TrueColourFile("WideTwentyFourBit", 24, 37, 5));
    cases.push_back(TrueColourFile("WideTopDownTwentyFourBit", 24, 38, 4, true));
    cases.push_back(Indexed("TopDownEightBit", 8, 5, 4, true));
    cases.push_back(Indexed("TopDownOneBit", 1, 9, 3, true));
    cases.push_back(SixteenBit("SixteenBit555", 5, false));
    cases.push_back(SixteenBit("SixteenBit565", 6, true));

    RoundTrip core = TrueColourFile("CoreHeaderTwentyFourBit", 24, 5, 3);
    // The 12-byte header stores width and height in 16 bits each and has no compression field.
    core.bmp.headerSize = 12;
    cases.push_back(core);

    RoundTrip v2 = Indexed("FiftyTwoByteHeaderEightBit", 8, 5, 2);
    // Here the three masks belong to the header. They are written as 0, since a palette file has
    // no use for them.
    v2.bmp.headerSize = 52;
    cases.push_back(v2);

    RoundTrip v3 = SixteenBit("FiftySixByteHeaderSixteenBit565", 6, true);
    v3.bmp.headerSize = 56;
    cases.push_back(v3);

    RoundTrip v5 = Indexed("V5HeaderFourBit", 4, 5, 3);
    // Build() fills the part after the masks with zeros up to 124 bytes, so the colour table must
    // be found by the header's size and not at a fixed place.
    v5.bmp.headerSize = 124;
    cases.push_back(v5);

    // Alpha in a 32-bit file is dropped without blending the colour.
    RoundTrip alpha{"V5HeaderThirtyTwoBitWithAlpha", {}, {}, std::nullopt};
    std::vector<std::uint32_t> values;
    for (int i = 0; i < 6; ++i) {
        const QRgb c = TrueColour(i, i + 1);
        // Alpha runs from 0 to 250 in steps of 50, while the expected colour is the stored one. A
        // blending reader would fail at the first pixel, which is fully transparent.
        values.push_back((c & 0xFFFFFF) | static_cast<std::uint32_t>(i * 50) << 24);
        alpha.expected.push_back(c);
    }
    alpha.bmp.width = 3;
    alpha.bmp.height = 2;
    alpha.bmp.bits = 32;
    alpha.bmp.compression = 3;
    alpha.bmp.headerSize = 124;
    alpha.bmp.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    alpha.bmp.pixels = EncodeRows(values, 3, 32);
    cases.push_back(alpha);

    // Bytes between the colour table and the pixels (an embedded profile, say) are skipped.
    RoundTrip gap = Indexed("PixelsAfterAGap", 8, 5, 2);
    const QByteArray padded = QByteArray(100, '\x77') + gap.bmp.pixels;
    // The headers take 54 bytes and the 200 entries 800, so the pixels start at 954 after 100
    // filler bytes. Without this value Build() would give 854, the start of the filler.
    gap.bmp.pixelOffset = 14 + 40 + 200 * 4 + 100;
    gap.bmp.pixels = padded;
    cases.push_back(gap);

    // RLE8, 5 x 3: a run and a run (bottom row), a literal run of five, then a run, a jump
    // over two pixels (which take colour 0) and a run, ended by the end-of-bitmap marker.
    RoundTrip rle8{"Rle8", {}, {}, QImage::Format_Indexed8};
    rle8.bmp.width = 5;
    rle8.bmp.height = 3;
    rle8.bmp.bits = 8;
    // savedCompression stays 0 for both RLE files: they are expected to be saved with the same
    // depth but uncompressed.
    rle8.bmp.compression = 1;
    rle8.bmp.palette = {PaletteColour(0), PaletteColour(1), PaletteColour(2), PaletteColour(3),
                        PaletteColour(4)};
    rle8.bmp.pixels = QByteArray::fromHex("03010202"
                                          "0000"
                                          "00050403020100"
                                          "00"
                                          "0000"
                                          "0103"
                                          "00020200"
                                          "0201"
                                          "0001");
    // The stream starts with the bottom row and this list with the top one, so the groups stand in
    // reverse order: 3, 0, 0, 1, 1 is encoded last.
    const std::vector<int> rle8Rows = {3, 0, 0, 1, 1, /**/ 4, 3, 2, 1, 0, /**/ 1, 1, 1, 2, 2};
    for (int index : rle8Rows) {
        rle8.expected.push_back(PaletteColour(index));
    }
    cases.push_back(rle8);

    // RLE4, 5 x 2: a run of alternating nibbles (bottom row), then a literal run of three and
    // a run of two.
    RoundTrip rle4{"Rle4", {}, {}, QImage::Format_Indexed8};
    rle4.bmp.width = 5;
    rle4.bmp.height = 2;
    rle4.bmp.bits = 4;
    rle4.bmp.compression = 2;
    for (int i = 0; i < 16; ++i) {
        rle4.bmp.palette.push_back(PaletteColour(i));
    }
    rle4.bmp.pixels = QByteArray::fromHex("0512"
                                          "0000"
                                          "00033450"
                                          "0266"
                                          "0001");
    // Top row first again. The run of five alternates between the nibbles 1 and 2 and gives the
    // second group, the bottom row.
    for (int index : {3, 4, 5, 6, 6, /**/ 1, 2, 1, 2, 1}) {
        rle4.expected.push_back(PaletteColour(index));
    }
    cases.push_back(rle4);
    return cases;
}

// Compares a loaded picture with the expected colours after conversion to RGB888, so that palette
// and true-colour results share one check.
void ExpectPixels(const QImage& loaded, const RoundTrip& t) {
    const QImage rgb = imageio::ToRgb888(loaded);
    const int width = t.bmp.width;
    // The height is negative for top-down files, but the loaded picture must have the positive
    // size either way.
    const int height = std::abs(t.bmp.height);
    ASSERT_EQ(rgb.size(), QSize(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A picture without alpha reports 255 for it, so the expected value gets the same
            // upper byte.
            EXPECT_EQ(rgb.pixel(x, y),
                      t.expected[static_cast<std::size_t>(y) * width + x] | 0xFF000000u)
                << "pixel " << x << "," << y;
        }
    }
}

class BmpRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(BmpRoundTrip, ReadsPixelExact) {
    const RoundTrip& t = GetParam();
    QTemporaryDir dir;
    const QString path = WriteTempFile(dir, QStringLiteral("picture.bmp"), t.bmp.Build());
    const QImage loaded = imageio::LoadImageFile(path);
    // Only palette files set a format. For true colour the loader may choose one, as long as the
    // colours agree.
    if (t.format) {
        EXPECT_EQ(loaded.format(), *t.format);
    }
    EXPECT_EQ(imageio::RecordedBmpDepth(loaded), t.bmp.bits);
    ExpectPixels(loaded, t);
}

TEST_P(BmpRoundTrip, IsSavedInItsOwnDepthAndReadsBackPixelExact) {
    const RoundTrip& t = GetParam();
    QTemporaryDir dir;
    const QString path = WriteTempFile(dir, QStringLiteral("picture.bmp"), t.bmp.Build());
    const QString saved = dir.filePath(QStringLiteral("saved.bmp"));
    imageio::SaveImageFile(imageio::LoadImageFile(path), saved);

    const QByteArray bytes = ReadFile(saved);
    // 14 bytes of file header and 40 of picture header are read below, so a shorter file must stop
    // the test here.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(HeaderField(bytes, 2, 4), static_cast<std::uint32_t>(bytes.size()));
    // The saved header has 40 bytes whatever the source had, be it 12, 52, 56 or 124.
    EXPECT_EQ(HeaderField(bytes, 14, 4), 40u);
    // The saved height is positive even for a top-down source, so the rows have to be turned round
    // on saving.
    EXPECT_EQ(static_cast<std::int32_t>(HeaderField(bytes, 22, 4)), std::abs(t.bmp.height));
    EXPECT_EQ(HeaderField(bytes, 28, 2), static_cast<std::uint32_t>(t.bmp.bits));
    EXPECT_EQ(HeaderField(bytes, 30, 4), t.savedCompression);
    // Reading the result back shows that pixels and header fit together, which the field checks
    // above cannot.
    const QImage reloaded = imageio::LoadImageFile(saved);
    EXPECT_EQ(imageio::RecordedBmpDepth(reloaded), t.bmp.bits);
    ExpectPixels(reloaded, t);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, BmpRoundTrip, testing::ValuesIn(RoundTrips()),
                         [](const auto& info) { return info.param.name; });

// A plain bottom-up file with a full colour table (or none) is written back byte for byte:
// headers, palette, pixel order and row padding all as a BMP file has them.
TEST(BmpSave, PlainFilesComeBackByteForByte) {
    RoundTrip thirtyTwo = TrueColourFile("ThirtyTwoBit", 32, 5, 3);
    // Built before the loop below clears the fourth bytes, so it still has 0xA5 in each pixel. The
    // case list builds the file again afterwards to get the expected result.
    const QByteArray source = thirtyTwo.bmp.Build();
    // Starts at the fourth byte and goes from pixel to pixel. At 32 bits a row needs no padding,
    // so the step stays in line across the 60 bytes.
    for (qsizetype i = 3; i < thirtyTwo.bmp.pixels.size(); i += 4) {
        thirtyTwo.bmp.pixels[i] = '\0'; // the unused fourth byte is written as 0
    }
    struct Case {
        const char* name;
        QByteArray original;
        QByteArray expected; // empty: the original
    };
    // Equal bytes also mean equal resolution, size and colour-count fields, which comparing pixels
    // would not notice.
    const std::vector<Case> cases = {
        {"4 bits", Indexed("", 4, 7, 3).bmp.Build(), {}},
        {"24 bits", TrueColourFile("", 24, 5, 3).bmp.Build(), {}},
        {"16 bits 5-5-5", SixteenBit("", 5, false).bmp.Build(), {}},
        {"16 bits 5-6-5", SixteenBit("", 6, true).bmp.Build(), {}},
        {"32 bits", source, thirtyTwo.bmp.Build()},
    };
    for (const auto& [name, original, expected] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString path = WriteTempFile(dir, QStringLiteral("picture.bmp"), original);
        const QString saved = dir.filePath(QStringLiteral("saved.bmp"));
        imageio::SaveImageFile(imageio::LoadImageFile(path), saved);
        EXPECT_EQ(ReadFile(saved), expected.isEmpty() ? original : expected);
    }
}

// ---- Variants that other readers open ------------------------------------------------------

// The 8-bit value of a channel of `bits` bits: shifted up when it has at most eight (5 bits of
// 31 give 248), the nearest 8-bit value when it has more, as for 16-bit samples.
int ChannelValue(std::uint32_t v, int bits) {
    // With 5 bits 31 gives 248, and with 3 bits 7 gives 224; neither reaches 255. With 10 bits
    // 1023 gives 255 and 512 gives 128, as 127.6 is rounded. `bits` must be from 1 to 31, or the
    // shifts are undefined.
    return bits <= 8 ? static_cast<int>(v << (8 - bits))
                     : static_cast<int>(std::lround(v * 255.0 / ((1u << bits) - 1)));
}

// Bit-field pixels of `bits` bits per pixel with the given masks (red, green, blue, alpha),
// each channel's values spread over its whole range.
RoundTrip BitFieldFile(const std::string& name, int bits, std::uint32_t compression,
                       std::vector<std::uint32_t> masks, std::uint32_t headerSize = 40) {
    RoundTrip t{name, {}, {}, std::nullopt};
    const int width = 5;
    const int height = 3;
    std::vector<std::uint32_t> values;
    std::uint32_t state = 4242;
    for (int i = 0; i < width * height; ++i) {
        std::uint32_t pixel = 0;
        int colour[3] = {};
        for (std::size_t c = 0; c < masks.size(); ++c) {
            const std::uint32_t mask = masks[c];
            // A mask of 0 means the pixel lacks this channel. It must be skipped because
            // __builtin_ctz is undefined for 0.
            if (mask == 0) {
                continue;
            }
            // Position and width describe the mask only if its bits are contiguous: 0x000FFC00
            // gives a shift of 10 and a width of 10.
            const int shift = __builtin_ctz(mask);
            const int channelBits = __builtin_popcount(mask);
            const std::uint32_t top =
                channelBits == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << channelBits) - 1;
            // The low bits of such a generator repeat after few steps, so the value below is taken
            // from bit 7 upwards.
            state = state * 1664525u + 1013904223u;
            // The first pixel has each channel at its maximum and the second at 0, so both ends of
            // the scale are tested whatever the generator gives.
            const std::uint32_t v = i == 0 ? top : i == 1 ? 0 : (state >> 7) & top;
            pixel |= v << shift;
            // The fourth mask is alpha. Its bits go into the stored pixel but must not affect the
            // expected colour.
            if (c < 3) {
                colour[c] = ChannelValue(v, channelBits);
            }
        }
        values.push_back(pixel);
        t.expected.push_back(qRgb(colour[0], colour[1], colour[2]));
    }
    t.bmp.width = width;
    t.bmp.height = height;
    t.bmp.bits = bits;
    t.bmp.compression = compression;
    // The masks are moved only now, because the loop above still needs them.
    t.bmp.masks = std::move(masks);
    t.bmp.headerSize = headerSize;
    t.bmp.pixels = EncodeRows(values, width, bits);
    return t;
}

// A BMP whose pixel data is a PNG file (compression 5) of a 6 x 3 RGB picture.
RoundTrip EmbeddedPng() {
    RoundTrip t{"EmbeddedPng", {}, {}, std::nullopt};
    pngtest::Png png;
    png.width = 6;
    png.height = 3;
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            const QRgb c = TrueColour(x, y);
            png.samples.insert(png.samples.end(), {static_cast<std::uint32_t>(qRed(c)),
                                                   static_cast<std::uint32_t>(qGreen(c)),
                                                   static_cast<std::uint32_t>(qBlue(c))});
            t.expected.push_back(c);
        }
    }
    t.bmp.width = png.width;
    t.bmp.height = png.height;
    // The embedded picture has its own depth, so the BMP header gives 0 here, while width and
    // height must match those of the PNG.
    t.bmp.bits = 0;
    t.bmp.compression = 5;
    t.bmp.pixels = png.Build();
    return t;
}

// Files that only have to read correctly. They include an embedded PNG, more colours than the
// depth can use and channels wider than eight bits, and no claim is made about how they would be
// saved.
std::vector<RoundTrip> OtherReadersFiles() {
    std::vector<RoundTrip> cases;
    // OS/2 1.x: the colour table has no count; it ends where the pixel data starts.
    RoundTrip coreSmall = Indexed("CoreHeaderEightBitTableOf20", 8, 5, 3, false, 20);
    // Entries take three bytes here, so 20 of them put the pixels at 14 + 12 + 60 = 86. A reader
    // gets the count back as (86 - 26) / 3.
    coreSmall.bmp.headerSize = 12;
    cases.push_back(coreSmall);
    RoundTrip coreFour = Indexed("CoreHeaderFourBitTableOf5", 4, 7, 3, false, 5);
    coreFour.bmp.headerSize = 12;
    cases.push_back(coreFour);
    RoundTrip coreFull = Indexed("CoreHeaderFourBitTableOf16", 4, 7, 3);
    coreFull.bmp.headerSize = 12;
    cases.push_back(coreFull);
    RoundTrip coreOne = Indexed("CoreHeaderOneBit", 1, 9, 2);
    coreOne.bmp.headerSize = 12;
    cases.push_back(coreOne);
    // OS/2 2.x: the 16-byte header (no count either) and the 64-byte one.
    RoundTrip shortHeader = Indexed("Os2ShortHeaderFourBitTableOf11", 4, 7, 3, false, 11);
    // This header goes with four-byte entries: the pixels start at 14 + 16 + 44 = 74, and (74 -
    // 30) / 4 gives the 11 entries.
    shortHeader.bmp.headerSize = 16;
    cases.push_back(shortHeader);
    RoundTrip shortTrue = TrueColourFile("Os2ShortHeaderTwentyFourBit", 24, 5, 3);
    shortTrue.bmp.headerSize = 16;
    cases.push_back(shortTrue);
    RoundTrip os2 = Indexed("Os2HeaderEightBit", 8, 5, 3);
    os2.bmp.headerSize = 64;
    cases.push_back(os2);
    RoundTrip os2True = TrueColourFile("Os2HeaderTwentyFourBit", 24, 5, 3);
    os2True.bmp.headerSize = 64;
    cases.push_back(os2True);
    const std::vector<RoundTrip> plain = RoundTrips();
    // The result is dereferenced without a check, so RoundTrips() must keep a case named "Rle8".
    RoundTrip os2Rle = *std::find_if(plain.begin(), plain.end(),
                                     [](const RoundTrip& r) { return r.name == "Rle8"; });
    os2Rle.name = "Os2HeaderRle8";
    os2Rle.bmp.headerSize = 64;
    cases.push_back(os2Rle);
    // More colours in the table than the depth can use: the first ones count.
    RoundTrip large = Indexed("FourBitTableOf17", 4, 7, 3);
    // The header now counts 17 entries and the pixels start after the last of them, although a
    // four-bit index can reach only 15. A reader that skipped just 16 would take table bytes for
    // pixels.
    large.bmp.palette.push_back(qRgb(1, 2, 3));
    cases.push_back(large);
    RoundTrip huge = Indexed("OneBitTableOf256", 1, 13, 3);
    for (int i = 2; i < 256; ++i) {
        // Indexed() has already made entries 0 and 1. These additions are reddish, unlike the two
        // real colours, so using them would show.
        huge.bmp.palette.push_back(qRgb(i, 0, 0));
    }
    cases.push_back(huge);
    // Two bits a pixel.
    cases.push_back(Indexed("TwoBit", 2, 7, 3));
    cases.push_back(Indexed("TopDownTwoBit", 2, 9, 2, true));
    // Channels wider than eight bits.
    cases.push_back(BitFieldFile("ThirtyTwoBit101010", 32, 3, {0x3FF00000, 0x000FFC00, 0x3FF}));
    // Mixes both rules of ChannelValue() in one pixel: the 16 red bits are scaled and rounded, the
    // eight green and blue bits are taken as they are.
    cases.push_back(
        BitFieldFile("ThirtyTwoBit16RedAnd8Green", 32, 3, {0xFFFF0000, 0x0000FF00, 0x000000FF}));
    // Here the scaled and the shifted channels share 16 bits: full red reads as 255, full green
    // and blue as 224.
    cases.push_back(BitFieldFile("SixteenBit10_3_3", 16, 3, {0xFFC0, 0x0038, 0x0007}));
    cases.push_back(BitFieldFile("V5HeaderThirtyTwoBit12_12_8", 32, 3,
                                 {0xFFF00000, 0x000FFF00, 0x000000FF, 0}, 124));
    // BI_ALPHABITFIELDS: four masks after a 40-byte header; the colour is kept under alpha.
    cases.push_back(BitFieldFile("AlphaBitFieldsThirtyTwoBit", 32, 6,
                                 {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}));
    // Alpha has the highest four bits and red the next four, so a reader that ignored the masks
    // would mix the channels up. A full channel reads as 15 << 4 = 240.
    cases.push_back(
        BitFieldFile("AlphaBitFieldsSixteenBit4444", 16, 6, {0x0F00, 0x00F0, 0x000F, 0xF000}));
    cases.push_back(EmbeddedPng());
    return cases;
}

class BmpOtherReadersOpen : public testing::TestWithParam<RoundTrip> {};

TEST_P(BmpOtherReadersOpen, ReadsPixelExact) {
    const RoundTrip& t = GetParam();
    QTemporaryDir dir;
    const QString path = WriteTempFile(dir, QStringLiteral("picture.bmp"), t.bmp.Build());
    // Neither format nor recorded depth is checked, unlike in BmpRoundTrip.
    ExpectPixels(imageio::LoadImageFile(path), t);
}

INSTANTIATE_TEST_SUITE_P(Variants, BmpOtherReadersOpen, testing::ValuesIn(OtherReadersFiles()),
                         [](const auto& info) { return info.param.name; });

// A JPEG inside a BMP reads as the same JPEG on its own, damage included.
TEST(BmpEmbedded, JpegReadsAsTheJpegFileDoes) {
    QImage source(16, 8, QImage::Format_RGB888);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            source.setPixel(x, y, TrueColour(x, y));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Stops the test if Qt cannot write JPEG, since the comparison below needs real data.
    ASSERT_TRUE(source.save(&buffer, "jpeg", 90));
    Bmp bmp;
    bmp.width = 16;
    bmp.height = 8;
    bmp.bits = 0;
    bmp.compression = 4;
    bmp.pixels = jpeg;
    QTemporaryDir dir;
    // JPEG is lossy, so the reference is the same data loaded from its own file and not the source
    // picture.
    const QImage alone = imageio::ToRgb888(
        imageio::LoadImageFile(WriteTempFile(dir, QStringLiteral("a.jpg"), jpeg)));
    const QImage wrapped = imageio::ToRgb888(
        imageio::LoadImageFile(WriteTempFile(dir, QStringLiteral("w.bmp"), bmp.Build())));
    EXPECT_EQ(wrapped, alone);
    // The BMP part stays consistent, because Build() takes its sizes from the shortened data. Only
    // the JPEG inside is incomplete.
    bmp.pixels = jpeg.left(jpeg.size() / 2);
    try {
        imageio::LoadImageFile(WriteTempFile(dir, QStringLiteral("cut.bmp"), bmp.Build()));
        FAIL() << "a cut JPEG inside a BMP loads";
    } catch (const imageio::ImageFileError& error) {
        EXPECT_NE(std::string(error.what()).find("JPEG"), std::string::npos) << error.what();
    }
}

// ---- Damaged files --------------------------------------------------------------------------

struct Malformed {
    std::string name;
    // A function, so that a file is built when its test runs and not while the tests are being
    // registered.
    std::function<QByteArray()> bytes;
    std::string reason; // a part of the message that says what is wrong
    friend void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }
};

// A sound 24-bit file that the cases below damage in one place or a few. Rows are rounded up to
// four bytes: width 4 gives 12 and width 1 gives 4, so the 4 x 4 file has 54 + 48 = 102 bytes.
Bmp Plain24(int width, int height) {
    Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.pixels = QByteArray((width * 3 + 3) / 4 * 4 * std::abs(height), '\x40');
    return bmp;
}

// A 4 x 2 picture with a table of three colours around the given stream. The stream is stored as
// it is, so a case controls each code in it.
Bmp Rle8(const QByteArray& stream) {
    Bmp bmp;
    bmp.width = 4;
    bmp.height = 2;
    bmp.bits = 8;
    bmp.compression = 1;
    bmp.palette = {PaletteColour(0), PaletteColour(1), PaletteColour(2)};
    bmp.pixels = stream;
    return bmp;
}

// A complete PNG written by Qt. In this table it is stored under a name ending in .bmp, so it must
// be refused as not being a BMP file, although its content could be read.
QByteArray PngBytes() {
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(qRgb(1, 2, 3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

std::vector<Malformed> MalformedFiles() {
    // Takes the file by value, applies the change and builds the bytes. The cases capture this
    // lambda by copy with [=], because they run after this function has returned; a reference
    // would dangle.
    auto with = [](Bmp bmp, const std::function<void(Bmp&)>& change) {
        change(bmp);
        return bmp.Build();
    };
    return {
        {"Empty", [] { return QByteArray(); }, "the file is empty"},
        {"TextFile", [] { return QByteArray("just some text\n"); }, "not a BMP file"},
        {"PngRenamedBmp", PngBytes, "not a BMP file"},
        {"CutInsideHeader", [] { return Plain24(4, 4).Build().left(30); },
         "ends inside the BMP header"},
        {"ZeroWidth", [=] { return with(Plain24(4, 4), [](Bmp& b) { b.width = 0; }); },
         "invalid image width (0)"},
        {"NegativeWidth", [=] { return with(Plain24(4, 4), [](Bmp& b) { b.width = -4; }); },
         "invalid image width (-4)"},
        {"ZeroHeight", [=] { return with(Plain24(4, 4), [](Bmp& b) { b.height = 0; }); },
         "invalid image height (0)"},
        {"HugeHeaderWithoutData",
         [=] {
             return with(Plain24(1, 1), [](Bmp& b) {
                 // At four bytes a pixel this is 3,600,000,000 bytes or 3433.2 MiB, which rounds
                 // up to the 3434 in the message.
                 b.width = 30000;
                 b.height = 30000;
             });
         },
         // Within the side limit: it is the decoded size that is too much.
         "too large (30000 x 30000 pixels, 3434 MiB decoded; at most 1024 MiB are allowed)"},
        {"TallerThanTheLimit",
         [=] {
             return with(Plain24(1, 1), [](Bmp& b) {
                 b.width = 10;
                 // One row over the limit. The height is negative, yet the message gives 30001, so
                 // the limit must be applied to the size without its sign.
                 b.height = -30001;
             });
         },
         "too large (10 x 30001 pixels; a side may have at most 30000 pixels)"},
        // Within the limits, so only the size check against the file keeps it from
        // allocating 800 MB of pixels.
        {"LargeHeaderWithoutData",
         [=] {
             return with(Plain24(1, 1), [](Bmp& b) {
                 // 20000 x 10000 pixels at four bytes are about 763 MiB, below the 1024 allowed.
                 b.width = 20000;
                 b.height = 10000;
             });
         },
         "the pixel data is truncated"},
        {"TruncatedPixelData", [] { return Plain24(4, 4).Build().chopped(5); },
         "the pixel data is truncated (the file has 97 bytes, its header needs 102)"},
        {"PixelOffsetPastTheEnd",
         [=] { return with(Plain24(4, 4), [](Bmp& b) { b.pixelOffset = 5000; }); },
         "the pixel data offset (5000) lies past the end of the file"},
        {"PixelOffsetInsideTheColourTable",
         [=] {
             Bmp bmp = Indexed("", 8, 4, 2).bmp;
             // This offset lies after the second of 200 entries; the table ends at 854.
             bmp.pixelOffset = 14 + 40 + 8;
             return bmp.Build();
         },
         "overlaps the headers or the colour table"},
        {"BadBitDepth", [=] { return with(Plain24(4, 4), [](Bmp& b) { b.bits = 7; }); },
         "unsupported bit depth (7 bits per pixel)"},
        {"TwoPlanes", [=] { return with(Plain24(4, 4), [](Bmp& b) { b.planes = 2; }); },
         "invalid number of colour planes (2)"},
        {"RleOnTrueColour", [=] { return with(Plain24(4, 4), [](Bmp& b) { b.compression = 1; }); },
         "compression type 1 is not valid for a 24-bit image"},
        {"JpegCompressionWithoutAJpeg",
         [=] { return with(Plain24(4, 4), [](Bmp& b) { b.compression = 4; }); },
         "the BMP file says it holds a JPEG picture, but its pixel data is not one"},
        {"PngCompressionWithoutAPng",
         [=] { return with(Plain24(4, 4), [](Bmp& b) { b.compression = 5; }); },
         "the BMP file says it holds a PNG picture, but its pixel data is not one"},
        {"EmbeddedPngOfAnotherSize",
         [=] {
             Bmp bmp = EmbeddedPng().bmp;
             // The PNG stays 6 pixels wide while the header now says 7, and the message must give
             // both sizes.
             bmp.width += 1;
             return bmp.Build();
         },
         "the PNG picture inside the BMP file is 6 x 3 pixels, its header says 7 x 3"},
        {"EmbeddedPngCut",
         [=] {
             Bmp bmp = EmbeddedPng().bmp;
             // A PNG ends with a 12-byte IEND chunk, so cutting 20 bytes removes that and the end
             // of the chunk before it.
             bmp.pixels.chop(20);
             return bmp.Build();
         },
         "the PNG file is truncated"},
        {"Os2HuffmanCompression",
         [=] {
             return with(Plain24(4, 4), [](Bmp& b) {
                 // The header size decides what compression 3 means: with 64 bytes it is the
                 // Huffman coding, with 40 it stands for bit fields.
                 b.headerSize = 64;
                 b.bits = 1;
                 b.compression = 3;
             });
         },
         "unsupported compression (OS/2 Huffman 1D)"},
        {"UnsupportedCompression",
         [=] { return with(Plain24(4, 4), [](Bmp& b) { b.compression = 7; }); },
         "unsupported compression (type 7)"},
        {"UnknownHeaderSize",
         [=] { return with(Plain24(4, 4), [](Bmp& b) { b.headerSize = 20; }); },
         "unsupported BMP header size (20 bytes)"},
        {"ColourIndexBeyondTheTable",
         [=] {
             Bmp bmp = Indexed("", 8, 4, 1).bmp;
             // Build() writes the table's size into the header, so the file itself is consistent
             // with two entries. Only the third pixel, with index 5, is out of range.
             bmp.palette.resize(2);
             bmp.pixels = QByteArray::fromHex("00010500");
             return bmp.Build();
         },
         "a pixel refers to colour 5, but the colour table has only 2 entries"},
        {"OverlappingColourMasks",
         [=] {
             Bmp bmp = Plain24(2, 2);
             bmp.bits = 32;
             bmp.compression = 3;
             // The red and green masks share bit 20 (0x00100000), so the two channels cannot be
             // told apart there.
             bmp.masks = {0x3FF00000, 0x001FFC00, 0x000003FF};
             // Two rows of eight bytes, as the size requires, so that the masks are the only
             // fault.
             bmp.pixels = QByteArray(16, '\x7f');
             return bmp.Build();
         },
         "unsupported colour masks"},
        {"ColourMaskBeyondTheSixteenBitPixel",
         [=] {
             Bmp bmp = Plain24(2, 2);
             bmp.bits = 16;
             bmp.compression = 6;
             // The red mask covers bits 16 to 20, while a 16-bit pixel ends at bit 15.
             bmp.masks = {0x1F0000, 0x03E0, 0x001F, 0};
             bmp.pixels = QByteArray(8, '\x7f');
             return bmp.Build();
         },
         "unsupported colour masks"},
        {"TwoBitIndexBeyondTheTable",
         [=] {
             Bmp bmp = Indexed("", 2, 4, 1).bmp;
             bmp.palette.resize(3);
             bmp.pixels = QByteArray::fromHex("1b000000"); // 0, 1, 2, 3
             return bmp.Build();
         },
         "a pixel refers to colour 3, but the colour table has only 3 entries"},
        {"Os2ColourTableOfNoEntries",
         [=] {
             Bmp bmp = Indexed("", 8, 4, 1).bmp;
             bmp.headerSize = 12;
             // With a 12-byte header the table's size follows from the pixel offset. That is now
             // 14 + 12 = 26, directly after the header, which leaves no entries.
             bmp.palette.clear();
             return bmp.Build();
         },
         "the colour table is empty"},
        {"RleRunPastTheRowEnd", [] { return Rle8(QByteArray::fromHex("c8010005070001")).Build(); },
         "the RLE data runs past the end of a row"},
        {"RleWithoutEndMarker", [] { return Rle8(QByteArray::fromHex("04010000040200")).Build(); },
         "the RLE data ends before its end-of-bitmap marker"},
        {"RleLiteralCutShort", [] { return Rle8(QByteArray::fromHex("0004010201")).Build(); },
         "the RLE data ends before its end-of-bitmap marker"},
        {"RleJumpBelowTheLastRow", [] { return Rle8(QByteArray::fromHex("040100020005")).Build(); },
         "the RLE data runs past the last row"},
        {"RleGarbage",
         [] {
             QByteArray garbage;
             std::uint32_t state = 12345;
             for (int i = 0; i < 200; ++i) {
                 state = state * 1103515245u + 12345u;
                 garbage.append(static_cast<char>(state >> 16));
             }
             // Only the beginning of the RLE messages is expected, because the case does not fix
             // which fault the decoder meets first.
             return Rle8(garbage).Build();
         },
         "the RLE data"},
        // A line end and the end marker, leaving every pixel colour 0: four bytes must not make
        // us allocate and fill a picture of a quarter gigabyte.
        {"RleTinyStreamForAHugePicture",
         [] {
             Bmp bmp = Rle8(QByteArray::fromHex("00000001"));
             // 16384 x 16384 makes 268,435,456 pixels, each side being below the limit of 30000.
             bmp.width = 16384;
             bmp.height = 16384;
             return bmp.Build();
         },
         "the RLE data (4 bytes) is far too short for a 16384 x 16384 picture"},
        {"TopDownRle",
         [] {
             // The stream is valid for two rows of four pixels with an end marker, so the negative
             // height below is the only reason to refuse the file.
             Bmp bmp = Rle8(QByteArray::fromHex("040100000401"
                                                "0001"));
             bmp.height = -2;
             return bmp.Build();
         },
         "a top-down image cannot be RLE-compressed"},
    };
}

// The same kind of stream for a picture of ordinary size is a valid, if sparse, file.
TEST(BmpRle, ShortStreamForAnOrdinaryPictureLoads) {
    Bmp bmp = Rle8(QByteArray::fromHex("01020001")); // one pixel of colour 2, then the end
    bmp.width = 2048;
    bmp.height = 2048;
    QTemporaryDir dir;
    const QImage loaded =
        imageio::LoadImageFile(WriteTempFile(dir, QStringLiteral("sparse.bmp"), bmp.Build()));
    ASSERT_EQ(loaded.size(), QSize(2048, 2048));
    // RLE data starts in the bottom row, so the single encoded pixel is at the lower left, in row
    // 2047.
    EXPECT_EQ(loaded.pixel(0, 2047), PaletteColour(2) | 0xFF000000u);
    // The pixels that the stream does not reach take colour 0, checked right beside the encoded
    // one and in the opposite corner.
    EXPECT_EQ(loaded.pixel(1, 2047), PaletteColour(0) | 0xFF000000u);
    EXPECT_EQ(loaded.pixel(2047, 0), PaletteColour(0) | 0xFF000000u);
}

class MalformedBmp : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedBmp, IsRefusedWithAMessageNamingTheFile) {
    QTemporaryDir dir;
    const QString path = WriteTempFile(dir, QStringLiteral("damaged.bmp"), GetParam().bytes());
    try {
        imageio::LoadImageFile(path);
        FAIL() << "no error";
    } catch (const imageio::ImageFileError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind(QDir::toNativeSeparators(path).toStdString() + ": ", 0), 0u)
            << message;
        // The table gives only part of the message, so its wording may change around that part.
        EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
        // The message has to stay on a single line.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // path() must return the name exactly as it was passed in, while the message uses native
        // separators.
        EXPECT_EQ(error.path(), path);
    }
}

// The lambda makes the case's name part of the test's name, so a failure can be run again by
// itself.
INSTANTIATE_TEST_SUITE_P(Table, MalformedBmp, testing::ValuesIn(MalformedFiles()),
                         [](const auto& info) { return info.param.name; });

} // namespace
