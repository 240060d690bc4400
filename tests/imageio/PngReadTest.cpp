// PNG pictures give exactly their stored colours: for every colour type, bit depth, interlacing
// and transparency form, each pixel is checked against the samples the test wrote into the file
// (alpha dropped, colour kept, no blending, no gamma), never against another decoder.

#include "ImageFile.h"
#include "PngBuilder.h"
#include "TempFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace {

using pngtest::Png;

struct MatrixCase {
    int colourType;
    int depth;
    bool trns;
    bool interlaced;
    int width;
    int height;
    friend void PrintTo(const MatrixCase& c, std::ostream* os) {
        static const char* const kNames[] = {"Grey", "", "Rgb", "Palette", "GreyAlpha", "", "Rgba"};
        *os << kNames[c.colourType] << c.depth << (c.trns ? "Trns" : "")
            << (c.interlaced ? "Interlaced" : "") << "_" << c.width << "x" << c.height;
    }
};

// The 8-bit value nearest to a sample, worked out in floating point.
int Nearest8(std::uint32_t value, int depth) {
    return static_cast<int>(std::lround(value * 255.0 / ((1u << depth) - 1)));
}

std::uint32_t Random(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

QByteArray Be16(std::uint32_t v) {
    QByteArray out;
    out.append(static_cast<char>((v >> 8) & 0xFF));
    out.append(static_cast<char>(v & 0xFF));
    return out;
}

// A picture of the case's kind, its samples spread over the whole range (the extremes
// included), with the chunks that must not change its colours.
Png MakePicture(const MatrixCase& c) {
    Png png;
    png.width = c.width;
    png.height = c.height;
    png.depth = c.depth;
    png.colourType = c.colourType;
    png.interlaced = c.interlaced;
    const std::uint32_t top = (1u << c.depth) - 1;
    std::uint32_t state = 7u * c.colourType + 131u * c.depth + c.width;
    const int paletteSize = c.colourType == 3 ? std::min(1 << c.depth, 3 + c.depth * 20) : 0;
    const std::size_t count = static_cast<std::size_t>(c.width) * c.height * png.channels();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t limit =
            paletteSize > 0 ? static_cast<std::uint32_t>(paletteSize) : top + 1;
        png.samples.push_back(i % 7 == 0 ? 0 : i % 7 == 1 ? limit - 1 : Random(state) % limit);
    }
    for (int i = 0; i < paletteSize; ++i) {
        png.palette.push_back(qRgb(Random(state) & 255, Random(state) & 255, Random(state) & 255));
    }
    // Gamma 1/2.2 and an sRGB intent; a decoder that honoured them would change the colours.
    pngtest::AddChunk(png.extras, "gAMA", QByteArray::fromHex("0000b18f"));
    // Fewer significant bits than stored: the stored value is still the sample.
    const int sbitChannels = c.colourType == 3 ? 3 : png.channels();
    pngtest::AddChunk(
        png.extras, "sBIT",
        QByteArray(sbitChannels, static_cast<char>(std::max(1, std::min(c.depth, 8) / 2))));
    if (c.trns) {
        // The key is the colour of a pixel of the picture (the second one: the lightest grey),
        // so that pixels of the key are there to be checked; a palette's first entries get
        // alpha 0 and 128.
        const std::uint32_t* key = png.samples.data() + png.channels();
        if (c.colourType == 0) {
            png.trns = Be16(key[0]);
        } else if (c.colourType == 2) {
            png.trns = Be16(key[0]) + Be16(key[1]) + Be16(key[2]);
        } else {
            png.trns = QByteArray::fromHex("0080");
        }
    }
    return png;
}

// The colour the picture must show at (x, y), from the samples alone.
QRgb Expected(const Png& png, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * png.width + x) * png.channels();
    const std::uint32_t* s = png.samples.data() + at;
    switch (png.colourType) {
    case 3: {
        const QRgb c = png.palette[s[0]];
        return qRgb(qRed(c), qGreen(c), qBlue(c));
    }
    case 2:
    case 6:
        return qRgb(Nearest8(s[0], png.depth), Nearest8(s[1], png.depth),
                    Nearest8(s[2], png.depth));
    default: {
        const int g = Nearest8(s[0], png.depth);
        return qRgb(g, g, g);
    }
    }
}

// An icon file holding `png` as its one picture, as large icons are stored.
QByteArray InIcon(const Png& png) {
    const QByteArray data = png.Build();
    QByteArray ico("\0\0\1\0\1\0", 6);
    ico.append(static_cast<char>(png.width & 0xFF));
    ico.append(static_cast<char>(png.height & 0xFF));
    ico.append(QByteArray("\0\0\1\0\x20\0", 6)); // no palette, one plane, 32 bits
    for (const qint64 v : {qint64{data.size()}, qint64{6 + 16}}) {
        for (int shift = 0; shift < 32; shift += 8) {
            ico.append(static_cast<char>((v >> shift) & 0xFF));
        }
    }
    return ico + data;
}

class PngMatrix : public testing::TestWithParam<MatrixCase> {
protected:
    static void ExpectStoredColours(const Png& png, const QString& name, const QByteArray& file) {
        QTemporaryDir dir;
        const QImage loaded =
            imageio::ToRgb888(imageio::LoadImageFile(WriteTempFile(dir, name, file)));
        ASSERT_EQ(loaded.size(), QSize(png.width, png.height));
        int wrong = 0;
        for (int y = 0; y < png.height; ++y) {
            for (int x = 0; x < png.width; ++x) {
                const QRgb want = Expected(png, x, y);
                const QRgb got = loaded.pixel(x, y) | 0xFF000000u;
                if (got != want && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                                  << (got & 0xFFFFFF) << " instead of " << (want & 0xFFFFFF);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_P(PngMatrix, EveryPixelHasItsStoredColour) {
    const Png png = MakePicture(GetParam());
    ExpectStoredColours(png, QStringLiteral("picture.png"), png.Build());
}

// The same pictures stored inside icon files.
TEST_P(PngMatrix, InsideAnIconToo) {
    const Png png = MakePicture(GetParam());
    ExpectStoredColours(png, QStringLiteral("picture.ico"), InIcon(png));
}

std::vector<MatrixCase> AllCases() {
    struct Kind {
        int colourType;
        std::vector<int> depths;
        bool trnsAllowed;
    };
    const std::vector<Kind> kinds{{0, {1, 2, 4, 8, 16}, true},
                                  {2, {8, 16}, true},
                                  {3, {1, 2, 4, 8}, true},
                                  {4, {8, 16}, false},
                                  {6, {8, 16}, false}};
    std::vector<MatrixCase> cases;
    for (const Kind& k : kinds) {
        for (int depth : k.depths) {
            for (bool trns : {false, true}) {
                if (trns && !k.trnsAllowed) {
                    continue;
                }
                for (bool interlaced : {false, true}) {
                    // Odd sizes leave bytes half used, and the small one has passes of no
                    // pixels.
                    cases.push_back({k.colourType, depth, trns, interlaced, 37, 19});
                    cases.push_back({k.colourType, depth, trns, interlaced, 3, 2});
                }
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PngMatrix, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<MatrixCase>& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// A palette index beyond the palette names no colour: the file is refused, not shown with some
// other colour in that place.
struct BadIndexCase {
    const char* name;
    int depth;
    int paletteSize;
    std::uint32_t index;
    bool interlaced;
    friend void PrintTo(const BadIndexCase& c, std::ostream* os) { *os << c.name; }
};

class PngBadIndex : public testing::TestWithParam<BadIndexCase> {};

TEST_P(PngBadIndex, IsRefused) {
    const BadIndexCase& c = GetParam();
    Png png;
    png.width = 5;
    png.height = 3;
    png.depth = c.depth;
    png.colourType = 3;
    png.interlaced = c.interlaced;
    for (int i = 0; i < c.paletteSize; ++i) {
        png.palette.push_back(qRgb(40 * i, 255 - 30 * i, 7));
    }
    png.samples.assign(15, 0);
    png.samples[13] = c.index;
    QTemporaryDir dir;
    const QString path = WriteTempFile(dir, QStringLiteral("palette.png"), png.Build());
    try {
        imageio::LoadImageFile(path);
        FAIL() << "loaded";
    } catch (const imageio::ImageFileError& error) {
        EXPECT_EQ(error.problem(), imageio::ImageFileProblem::Damaged);
        const std::string want = "a pixel refers to colour " + std::to_string(c.index) +
                                 ", but the palette has only " + std::to_string(c.paletteSize) +
                                 " entries";
        EXPECT_NE(std::string(error.what()).find(want), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, PngBadIndex,
                         testing::Values(BadIndexCase{"Index255Of4", 8, 4, 255, false},
                                         BadIndexCase{"Index4Of4", 8, 4, 4, true},
                                         BadIndexCase{"OneBitIndex1Of1", 1, 1, 1, false},
                                         BadIndexCase{"TwoBitIndex3Of3", 2, 3, 3, false},
                                         BadIndexCase{"FourBitIndex15Of2", 4, 2, 15, true}),
                         [](const testing::TestParamInfo<BadIndexCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
