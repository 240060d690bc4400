// Pictures of the other formats that Qt decodes: cut files are refused, never shown with
// made-up pixels, and a few bytes cannot pass for a huge picture.

#include "ImageFile.h"
#include "TempFiles.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Draws black diagonals one pixel wide on white, shifted by one column per row: x = 0, 5, 10 in
// row 0 and x = 1, 6, 11 in row 1. Two colours are enough for the one-bit formats, and a displaced
// row still shows.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return image;
}

QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Not a fatal check, because those cannot be used in a function that returns a value. A format
    // that Qt cannot write here is still reported by name.
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// GIF stores its sizes low byte first: 16000 is 0x3E80 and goes out as 80 3E.
void PutLe16(QByteArray& out, int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// A GIF of a two-colour picture, written without compression: every pixel is a literal 9-bit
// code, with a clear code often enough that the code size never grows.
QByteArray Gif(int width, int height, int screenWidth = 0, int screenHeight = 0) {
    QByteArray out("GIF89a");
    // Zero means the size of the picture itself. Another value declares a screen larger than the
    // one frame in the file, as GifHugeScreen does.
    PutLe16(out, screenWidth ? screenWidth : width);
    PutLe16(out, screenHeight ? screenHeight : height);
    // The length is given because the zero bytes would otherwise end the string early.
    out.append("\x80\x00\x00", 3); // a global table of two colours
    out.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    out.append(',');
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, width);
    PutLe16(out, height);
    out.append('\0');
    out.append('\x08'); // 8-bit codes, written as 9 bits
    QByteArray data;
    std::uint32_t bits = 0;
    int count = 0;
    // Packs the codes from the lowest bit up and hands out full bytes. After the clear code 256
    // one byte 00 goes out and a 1 bit remains; a following code 1 makes that 3 and sends 03. At
    // most 7 bits wait between calls, so `bits` never holds more than 16.
    auto code = [&](std::uint32_t value) {
        bits |= value << count;
        count += 9;
        while (count >= 8) {
            data.append(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    const QImage picture = Pattern(width, height);
    int sinceClear = 0;
    code(256);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With 8-bit codes, 256 is clear, 257 is end and new entries start at 258. At most 250
            // literals follow a clear, which add at most 249 entries, up to 506; at 512 a decoder
            // would switch to 10-bit codes.
            if (++sinceClear == 250) {
                code(256);
                sinceClear = 0;
            }
            code(picture.pixel(x, y) == qRgb(0, 0, 0) ? 0 : 1);
        }
    }
    code(257);
    // The last code usually ends inside a byte; without this its remaining bits would be lost.
    if (count > 0) {
        data.append(static_cast<char>(bits & 0xFF));
    }
    // GIF data comes in blocks of at most 255 bytes, each led by its length. The empty block after
    // the loop ends the list, and the semicolon ends the file.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(static_cast<char>(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(';');
    return out;
}

// Plain (text) PBM, PGM or PPM.
QByteArray PlainPnm(char kind, const QImage& image) {
    // The comment line sits between the kind and the size, so a reader that checks the structure
    // has to skip it as well.
    QByteArray out = QByteArray("P") + kind + "\n# a comment\n" +
                     QByteArray::number(image.width()) + " " + QByteArray::number(image.height()) +
                     "\n";
    // A PBM has no maximum value; writing one would make it the first pixels.
    if (kind != '1') {
        out += "255\n";
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (kind == '1') {
                // In a PBM 1 is black, the reverse of the grey and colour kinds.
                out += qRed(c) == 0 ? "1 " : "0 ";
            } else if (kind == '2') {
                out += QByteArray::number(qGray(c) / 3) + " ";
            } else {
                // Different divisors keep the channels of a white pixel apart: 85, 51 and 36. Each
                // number is followed by a blank, so the file ends in a blank and a line end, the
                // two bytes that the plain cases count as harmless.
                out += QByteArray::number(qRed(c) / 3) + " " + QByteArray::number(qGreen(c) / 5) +
                       " " + QByteArray::number(qBlue(c) / 7) + " ";
            }
        }
        out += "\n";
    }
    return out;
}

struct CutCase {
    std::string name;
    std::function<QByteArray()> file;
    // Used as the extension of the files written for the case.
    const char* suffix;
    // Cuts that leave at least this many bytes at the end may still load: only closing
    // punctuation or blanks are gone (0: every cut must be refused).
    int harmlessTail = 0;
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};

class CutFiles : public testing::TestWithParam<CutCase> {};

// Loads the whole file first, since the refusals would prove nothing if the file were bad to begin
// with. Every case must supply a 23 x 17 picture.
TEST_P(CutFiles, TheWholeFileLoadsAndEveryCutIsRefused) {
    const CutCase& c = GetParam();
    const QByteArray whole = c.file();
    ASSERT_FALSE(whole.isEmpty());
    QTemporaryDir dir;
    const QString path = WriteTempFile(dir, QStringLiteral("whole.") + c.suffix, whole);
    const QImage loaded = imageio::LoadImageFile(path);
    EXPECT_EQ(loaded.size(), QSize(23, 17));
    const QString cutPath = dir.filePath(QStringLiteral("cut.") + c.suffix);
    int accepted = 0;
    // The longest cut tried is one byte shorter than what the harmless tail allows. In the plain
    // PGM that leaves 8 of the final 85, still a number, and it must be refused all the same.
    for (qsizetype length = 1; length < whole.size() - c.harmlessTail; ++length) {
        WriteTempFile(dir, QStringLiteral("cut.") + c.suffix, whole.left(length));
        try {
            imageio::LoadImageFile(cutPath);
            ADD_FAILURE() << "a cut to " << length << " of " << whole.size() << " bytes loads";
            // Stops at the fourth cut that loads, so a missing check does not bury the log under
            // one failure per byte.
            if (++accepted > 3) {
                break;
            }
        } catch (const imageio::ImageFileError& error) {
            // The refusal must name a particular kind of problem; the catch-all value counts as a
            // failure.
            EXPECT_NE(error.problem(), imageio::ImageFileProblem::Other) << error.what();
        }
    }
}

// A width of 23 leaves one unused bit in the third byte of each raw PBM row, so data size and
// pixel count are not simply proportional.
INSTANTIATE_TEST_SUITE_P(
    Formats, CutFiles,
    testing::Values(CutCase{"Png", [] { return Encode(Pattern(23, 17), "png"); }, "png"},
                    CutCase{"Jpeg", [] { return Encode(Pattern(23, 17), "jpeg"); }, "jpg"},
                    CutCase{"Gif", [] { return Gif(23, 17); }, "gif"},
                    CutCase{"Ico", [] { return Encode(Pattern(23, 17), "ico"); }, "ico"},
                    CutCase{"RawPbm", [] { return Encode(Pattern(23, 17), "pbm"); }, "pbm"},
                    CutCase{"RawPgm", [] { return Encode(Pattern(23, 17), "pgm"); }, "pgm"},
                    CutCase{"RawPpm", [] { return Encode(Pattern(23, 17), "ppm"); }, "ppm"},
                    CutCase{"PlainPbm", [] { return PlainPnm('1', Pattern(23, 17)); }, "pbm", 2},
                    CutCase{"PlainPgm", [] { return PlainPnm('2', Pattern(23, 17)); }, "pgm", 2},
                    CutCase{"PlainPpm", [] { return PlainPnm('3', Pattern(23, 17)); }, "ppm", 2},
                    // "};" and the line end.
                    CutCase{"Xbm", [] { return Encode(Pattern(23, 17), "xbm"); }, "xbm", 3},
                    CutCase{"Xpm", [] { return Encode(Pattern(23, 17), "xpm"); }, "xpm", 3}),
    [](const auto& info) { return info.param.name; });

// Confirms that the hand-written encoder and the loader agree on every pixel; the cut test looks
// just at the size.
TEST(CutFiles, GifPixelsAreTheOnesWritten) {
    QTemporaryDir dir;
    const QImage loaded = imageio::ToRgb888(
        imageio::LoadImageFile(WriteTempFile(dir, QStringLiteral("p.gif"), Gif(23, 17))));
    const QImage expected = Pattern(23, 17);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 23; ++x) {
            ASSERT_EQ(loaded.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
        }
    }
}

// The checksum PNG uses, worked out bit by bit without a table.
std::uint32_t Crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) {
            // `0u - (crc & 1u)` is all ones when the lowest bit is set and zero otherwise, so the
            // constant is applied just when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG numbers go high byte first: 16384 is written as 00 00 40 00.
void PutBe32(QByteArray& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(static_cast<char>((v >> shift) & 0xFF));
    }
}

// The length counts the data alone, while the checksum covers type and data. A chunk is therefore
// 12 bytes longer than its data.
QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray out;
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    out += type + data;
    PutBe32(out, Crc32(type + data));
    return out;
}

// Gives the 8-byte signature and an IHDR chunk of 12 + 13 bytes, 33 in all. The 448 bytes expected
// for PngHugeChunk are these 33, 4 for the length, 11 of text and 400 of filler.
QByteArray PngHeader(std::uint32_t width, std::uint32_t height) {
    QByteArray header;
    PutBe32(header, width);
    PutBe32(header, height);
    header.append(QByteArray::fromHex("0802000000")); // 8-bit RGB
    return QByteArray::fromHex("89504e470d0a1a0a") + PngChunk("IHDR", header);
}

// A JPEG whose frame header declares another size.
QByteArray JpegDeclaring(int width, int height) {
    QByteArray jpeg = Encode(Pattern(16, 16), "jpeg");
    // Starts behind the two-byte start marker; the bound keeps the last write, at `at + 8`, inside
    // the data.
    for (qsizetype at = 2; at + 9 < jpeg.size(); ++at) {
        // Frame headers have markers from C0 up, but C4 in that range introduces Huffman tables
        // and must not be patched.
        if (static_cast<unsigned char>(jpeg[at]) == 0xFF &&
            (static_cast<unsigned char>(jpeg[at + 1]) & 0xF0) == 0xC0 &&
            static_cast<unsigned char>(jpeg[at + 1]) != 0xC4) {
            // Marker, length and precision take five bytes; then comes the height, before the
            // width, each high byte first.
            jpeg[at + 5] = static_cast<char>(height >> 8);
            jpeg[at + 6] = static_cast<char>(height & 0xFF);
            jpeg[at + 7] = static_cast<char>(width >> 8);
            jpeg[at + 8] = static_cast<char>(width & 0xFF);
            return jpeg;
        }
    }
    // Reached when no frame header was found. The picture keeps its true size, so the failure is
    // recorded here rather than left to a puzzling one later.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

struct BombCase {
    std::string name;
    std::function<QByteArray()> file;
    const char* suffix;
    // A part of the message. It ties the refusal to the mismatch of sizes, so an error for some
    // other cause does not pass.
    std::string reason;
    friend void PrintTo(const BombCase& c, std::ostream* os) { *os << c.name; }
};

class Bombs : public testing::TestWithParam<BombCase> {};

// Refused by the structure checks, before a decoder could allocate what the file declares.
TEST_P(Bombs, AreRefusedBeforeDecoding) {
    const BombCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = WriteTempFile(dir, QStringLiteral("bomb.") + c.suffix, c.file());
    try {
        imageio::LoadImageFile(path);
        ADD_FAILURE() << "loads";
    } catch (const imageio::ImageFileError& error) {
        EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Bombs,
    testing::Values(
        // A text chunk that claims nearly 2 GB in a file of a few hundred bytes.
        BombCase{"PngHugeChunk",
                 [] {
                     QByteArray png = PngHeader(16, 16);
                     PutBe32(png, 0x7FFFFFF0u);
                     return png + "tEXtComment" + QByteArray(400, 'x');
                 },
                 "png", "the PNG file is truncated (it has 448 bytes"},
        BombCase{"PngHugePictureTinyData",
                 [] {
                     // The eight IDAT bytes are a complete zlib stream of no data, and the chunk
                     // checksums are right, so what remains to object to is how little data there
                     // is.
                     return PngHeader(16384, 16384) +
                            PngChunk("IDAT", QByteArray::fromHex("789c030000000001")) +
                            PngChunk("IEND", {});
                 },
                 "png", "the PNG pixel data (8 bytes) is far too short for a 16384 x 16384"},
        BombCase{"JpegHugePicture", [] { return JpegDeclaring(16384, 16384); }, "jpg",
                 "is far too short for a 16384 x 16384 picture"},
        BombCase{"GifHugeScreen", [] { return Gif(16, 16, 16000, 16000); }, "gif",
                 "is far too short for a 16000 x 16000 picture"},
        BombCase{"RawPpmHugePicture", [] { return QByteArray("P6\n16384 16384\n255\n") + "abc"; },
                 "ppm", "the pixel data is truncated"},
        BombCase{"PlainPgmHugePicture", [] { return QByteArray("P2\n16384 16384\n255\n1 2 3\n"); },
                 "pgm", "the pixel data is truncated"},
        BombCase{"XpmHugePicture",
                 [] {
                     // One row of four pixels stands for 16384 rows of 16384.
                     return QByteArray("/* XPM */\nstatic char *p[] = {\n\"16384 16384 1 1\",\n"
                                       "\"a c #000000\",\n\"aaaa\"\n};\n");
                 },
                 "xpm", "the XPM file is truncated"},
        BombCase{"XbmHugePicture",
                 [] {
                     // At one bit a pixel this size needs 32 MiB of values; two are given.
                     return QByteArray("#define p_width 16384\n#define p_height 16384\n"
                                       "static char p_bits[] = {\n0x00, 0x01 };\n");
                 },
                 "xbm", "the XBM file is truncated"}),
    [](const auto& info) { return info.param.name; });

// Large pictures whose data is honestly small still load.
TEST(Bombs, LargeUniformPicturesStillLoad) {
    // Guards the other side of the size checks: 6.76 million pixels of one colour compress to very
    // little, and a limit set too strictly would refuse them.
    QImage plain(2600, 2600, QImage::Format_RGB32);
    plain.fill(qRgb(0x1E, 0x90, 0xFF));
    QTemporaryDir dir;
    for (const char* format : {"png", "jpeg"}) {
        const QByteArray bytes = Encode(plain, format);
        SCOPED_TRACE(format);
        const QImage loaded = imageio::LoadImageFile(
            WriteTempFile(dir, QStringLiteral("plain.") + QLatin1String(format), bytes));
        EXPECT_EQ(loaded.size(), plain.size());
    }
    // Without compression this GIF has about 5 MB of data for 4.41 million pixels, so here it is
    // the sheer size that must be accepted.
    const QImage gif =
        imageio::LoadImageFile(WriteTempFile(dir, QStringLiteral("large.gif"), Gif(2100, 2100)));
    EXPECT_EQ(gif.size(), QSize(2100, 2100));
}

} // namespace
