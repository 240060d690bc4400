// Other formats, saving, and the 24-bit view handed to the engine.

#include "ImageFile.h"
#include "BmpBuilder.h"
#include "BmpWriter.h"
#include "TempFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks loading, saving and viewing images through the imageio functions, mostly by way of files
// in a temporary folder. Small generators build pictures in memory; these are encoded or saved,
// loaded again and compared colour by colour. Refusals are judged by the thrown ImageFileError and
// its text. The depth a BMP file came from travels with the QImage as a text entry under
// kBmpDepthKey, which several tests plant, look for or expect to be ignored. The last tests
// compare the engine's view of a picture with the pixels Qt reports.
QByteArray Encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return bytes;
}

// A picture where neighbouring pixels differ, so that lost or shifted pixels show.
QImage Noise(int width, int height, QImage::Format format = QImage::Format_RGB888) {
    QImage image(width, height, format);
    // The seed is fixed, so two calls with the same size and format give the same picture and a
    // failure can be repeated. The multiplication wraps at 32 bits, which is well defined for
    // unsigned values.
    std::uint32_t state = 99;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // Only ARGB32 pictures get a varying alpha: 0 in column 0, 40 in column 1, up to 240
            // in column 6. Other formats get 255, so no colour depends on alpha there.
            image.setPixel(x, y,
                           qRgba(state >> 24, (state >> 16) & 255, (state >> 8) & 255,
                                 format == QImage::Format_ARGB32 ? (x * 40) & 255 : 255));
        }
    }
    return image;
}

// A picture that claims to come from a BMP file of `bits` bits per pixel.
QImage Recorded(QImage image, int bits) {
    // The image was passed by value, so the entry is added to this copy and the caller's picture
    // stays without it.
    image.setText(imageio::kBmpDepthKey, QString::number(bits));
    return image;
}

// Compares colours only: alpha is not part of what the engine sees.
void ExpectSameColours(const QImage& actual, const QImage& expected) {
    // Both sides go through the same conversion, so a palette picture can be compared with a
    // true-colour one.
    const QImage a = imageio::ToRgb888(actual);
    const QImage e = imageio::ToRgb888(expected);
    // Sizes must agree before the loops, which read both pictures at the same coordinates. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.size(), e.size());
    for (int y = 0; y < e.height(); ++y) {
        for (int x = 0; x < e.width(); ++x) {
            ASSERT_EQ(a.pixel(x, y), e.pixel(x, y)) << "pixel " << x << "," << y;
        }
    }
}

// Passes only if loading throws an ImageFileError whose message starts with the path in native
// form and contains `reason`. An exception of another type is not caught here and fails the test
// through the framework.
void ExpectRefused(const QString& path, const std::string& reason) {
    try {
        imageio::LoadImageFile(path);
        ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const imageio::ImageFileError& error) {
        const std::string message = error.what();
        // A reverse search from position 0 can match only at index 0, so this asks whether the
        // message starts with the path, a colon and a space.
        EXPECT_EQ(message.rfind(QDir::toNativeSeparators(path).toStdString() + ": ", 0), 0u)
            << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

// The checksum that ends each PNG chunk, worked out bit by bit: start with all ones, shift right,
// and invert at the end. Without a correct value a reader may reject the chunk for its checksum
// before the size in it matters.
std::uint32_t Crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        // Where char is signed, a byte such as 0x89 would otherwise widen to 0xFFFFFF89 and
        // disturb the upper 24 bits.
        crc ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) {
            // 0 - (crc & 1) is 0 for an even value and 0xFFFFFFFF for an odd one, so the
            // polynomial is mixed in only when a 1 bit is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG numbers have their highest byte first, the reverse of bmptest::Put32: 40000 (0x9C40) becomes
// 00 00 9C 40.
void PutBigEndian32(QByteArray& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(static_cast<char>((v >> shift) & 0xFF));
    }
}

// ---- Other formats --------------------------------------------------------------------------

TEST(OtherFormats, PngKeepsItsColoursAndAlphaIsDroppedWithoutBlending) {
    QTemporaryDir dir;
    const QImage source = Noise(7, 5, QImage::Format_ARGB32);
    const QString path = WriteTempFile(dir, QStringLiteral("picture.png"), Encode(source, "png"));
    const QImage loaded = imageio::LoadImageFile(path);
    EXPECT_FALSE(loaded.hasAlphaChannel()); // dropped as the file is read
    ExpectSameColours(loaded, source.convertToFormat(QImage::Format_RGB32));
    const QImage rgb = imageio::ToRgb888(loaded);
    // The first noise pixel is (70, 65, 106) with alpha 0. Blending it or passing it through a
    // premultiplied format would lose that colour.
    EXPECT_EQ(rgb.pixel(0, 0) & 0xFFFFFF, source.pixel(0, 0) & 0xFFFFFF); // alpha 0 there
}

TEST(OtherFormats, TruncatedPngIsRefused) {
    QTemporaryDir dir;
    const QByteArray png = Encode(Noise(64, 64), "png");
    // The cut removes the IEND chunk that closes a PNG and whatever stands before it in the second
    // half.
    ExpectRefused(WriteTempFile(dir, QStringLiteral("cut.png"), png.left(png.size() / 2)),
                  "the PNG file is truncated");
}

TEST(OtherFormats, TruncatedJpegIsRefused) {
    QTemporaryDir dir;
    const QByteArray jpeg = Encode(Noise(64, 64), "jpeg", 95);
    // JPEG support is a Qt plug-in. Without it Encode returns no bytes, and the checks below would
    // say nothing about truncation.
    ASSERT_FALSE(jpeg.isEmpty()) << "no JPEG plugin";
    const QString whole = WriteTempFile(dir, QStringLiteral("whole.jpg"), jpeg);
    // The whole file has to load first, so that the refusal below can only come from the missing
    // half.
    EXPECT_EQ(imageio::LoadImageFile(whole).size(), QSize(64, 64));
    ExpectRefused(WriteTempFile(dir, QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)),
                  "the JPEG file is truncated");
}

TEST(OtherFormats, HugeDeclaredSizeIsRefusedBeforeDecoding) {
    // A PNG announcing 40000 x 40000 pixels, with a token of pixel data.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    // Writes one chunk: length, type, data, checksum. The length counts the data alone, while the
    // checksum covers type and data but not the length.
    auto addChunk = [&png](const QByteArray& type, const QByteArray& data) {
        PutBigEndian32(png, static_cast<std::uint32_t>(data.size()));
        png += type + data;
        PutBigEndian32(png, Crc32(type + data));
    };
    QByteArray header;
    PutBigEndian32(header, 40000);
    PutBigEndian32(header, 40000);
    // These five bytes complete the 13 that an IHDR chunk must have, after four each for width and
    // height.
    header.append(QByteArray::fromHex("0802000000")); // 8-bit RGB
    addChunk("IHDR", header);
    addChunk("IDAT", QByteArray::fromHex("789c030000000001"));
    addChunk("IEND", {});
    QTemporaryDir dir;
    // At three bytes a pixel the picture would take 4,800,000,000 bytes. The expected reason is
    // the size, not the missing pixel data, so the check has to work from the header.
    ExpectRefused(WriteTempFile(dir, QStringLiteral("huge.png"), png),
                  "too large (40000 x 40000 pixels");
}

TEST(OtherFormats, BmpContentUnderAnotherNameGetsTheStrictChecks) {
    bmptest::Bmp bmp;
    bmp.width = 4;
    bmp.height = 4;
    // Four pixels of three bytes make 12 bytes, already a multiple of four, so four rows take 48
    // bytes without padding.
    bmp.pixels = QByteArray(48, '\x10');
    QTemporaryDir dir;
    // The whole file has 14 + 40 + 48 = 102 bytes, so dropping one leaves the last row a byte
    // short. The name does not say BMP; the content has to.
    ExpectRefused(WriteTempFile(dir, QStringLiteral("picture.img"), bmp.Build().chopped(1)),
                  "the pixel data is truncated");
}

TEST(OtherFormats, ATextFieldCannotPassForABmpDepth) {
    QTemporaryDir dir;
    // 32 is planted because a true-colour picture without a recorded depth is saved with 24 bits:
    // if the text were believed, the byte checked at the end would be 32.
    const QByteArray png = Encode(Recorded(Noise(4, 3), 32), "png");
    ASSERT_TRUE(png.contains(imageio::kBmpDepthKey.latin1())); // Qt writes it as a text field
    const QImage loaded =
        imageio::LoadImageFile(WriteTempFile(dir, QStringLiteral("picture.png"), png));
    EXPECT_EQ(imageio::RecordedBmpDepth(loaded), 0);
    const QString saved = dir.filePath(QStringLiteral("saved.bmp"));
    imageio::SaveImageFile(loaded, saved);
    // Byte 28 is the low byte of the bits-per-pixel field: 14 bytes of file header, then size,
    // width and height at four bytes each and two bytes of planes.
    EXPECT_EQ(static_cast<unsigned char>(ReadFile(saved)[28]), 24);
}

TEST(OtherFormats, MissingFilesFoldersAndUnknownContentAreRefused) {
    QTemporaryDir dir;
    ExpectRefused(dir.filePath(QStringLiteral("missing.bmp")), "cannot open the file");
    ExpectRefused(dir.filePath(QStringLiteral("missing.png")), "cannot open the file");
    // A folder whose name ends like a picture must be reported as a folder, not as a file that
    // cannot be opened.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("my.bmp")));
    ExpectRefused(dir.filePath(QStringLiteral("my.bmp")), "is a folder");
    ExpectRefused(WriteTempFile(dir, QStringLiteral("notes.txt"), "hello\n"),
                  "not an image file of a known format (the formats read are BMP, PNG, JPEG, "
                  "GIF, ICO, CUR, PBM, PGM, PPM, XBM and XPM)");
}

// Formats that screenshot tools save but that are not read say so, by name, whatever plug-ins
// the machine's Qt has.
TEST(OtherFormats, WebpAndTiffAreNamedAndRefused) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* format;
    };
    const std::vector<Case> cases = {
        // A lossless 1 x 1 WebP, and the headers of both TIFF byte orders.
        {"shot.webp",
         QByteArray::fromHex("524946461a000000574542505650384c0d0000002f0000001007101111888"
                             "8fe0700"),
         "WebP"},
        {"shot.tif", QByteArray::fromHex("49492a000800000000000000"), "TIFF"},
        {"shot.tiff", QByteArray::fromHex("4d4d002a0000000800000000"), "TIFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = WriteTempFile(dir, QString::fromLatin1(c.name), c.bytes);
        // ExpectRefused is not used here because these cases also pin the kind of problem and
        // compare the complete reason, which carries no path.
        try {
            imageio::LoadImageFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const imageio::ImageFileError& error) {
            EXPECT_EQ(error.problem(), imageio::ImageFileProblem::Unsupported);
            EXPECT_EQ(error.reason().toStdString(),
                      std::string("a ") + c.format +
                          " picture, a format that is not read (the formats read are BMP, PNG, "
                          "JPEG, GIF, ICO, CUR, PBM, PGM, PPM, XBM and XPM)");
        }
    }
}

// ---- Saving ---------------------------------------------------------------------------------

struct SaveCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    std::string name;
    QImage image;
    int bitsPerPixel; // as written to the BMP header
    // googletest finds this function by its argument type and prints the name instead of the
    // object's raw bytes.
    friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

// `colours` must lie between 1 and 256: it is used as a divisor, and Indexed8 has one byte per
// index. Green falls by one per entry, so no two entries are equal.
QImage IndexedImage(int colours, int width, int height) {
    QImage image(width, height, QImage::Format_Indexed8);
    for (int i = 0; i < colours; ++i) {
        image.setColor(i, qRgb(i * 7 % 256, 255 - i, i * 3 % 256));
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For 200 colours and 5 x 3 pixels the highest index is 4 * 5 + 2 * 3 = 26, already
            // more than four bits can hold.
            image.setPixel(x, y, static_cast<uint>((x * 5 + y * 3) % colours));
        }
    }
    return image;
}

QImage MonoImage() {
    QImage image(11, 3, QImage::Format_Mono);
    // Neither colour is black or white, so a writer that replaced the palette with a default one
    // would be noticed. Eleven pixels also leave part of each row's second byte unused.
    image.setColor(0, qRgb(200, 10, 10));
    image.setColor(1, qRgb(5, 5, 90));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 11; ++x) {
            image.setPixel(x, y, static_cast<uint>((x + y) % 3 == 0));
        }
    }
    return image;
}

class SaveBmp : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveBmp, WritesTheDocumentedDepthAndReadsBackTheSameColours) {
    QTemporaryDir dir;
    // The upper-case extension checks that the format is chosen without regard to case.
    const QString path = dir.filePath(QStringLiteral("saved.BMP"));
    imageio::SaveImageFile(GetParam().image, path);
    const QByteArray bytes = ReadFile(path);
    // The depth field occupies bytes 28 and 29, so a shorter file must stop the test before the
    // index below.
    ASSERT_GE(bytes.size(), 30);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), GetParam().bitsPerPixel);
    ExpectSameColours(imageio::LoadImageFile(path), GetParam().image);
}

// Without a recorded depth, Indexed8 is written with 8 bits even for 16 colours, and Mono with 1.
// A recorded depth is followed only where it holds the picture: 32 bits can take the two-colour
// one, 4 bits cannot take index 26.
INSTANTIATE_TEST_SUITE_P(
    Formats, SaveBmp,
    testing::Values(
        // Pictures that never came from a BMP file: a capture is RGB888 or RGB32.
        SaveCase{"Rgb888", Noise(5, 3), 24},
        SaveCase{"Rgb32", Noise(5, 3).convertToFormat(QImage::Format_RGB32), 24},
        SaveCase{"Argb32", Noise(5, 3, QImage::Format_ARGB32), 24},
        SaveCase{"Indexed200Colours", IndexedImage(200, 5, 3), 8},
        SaveCase{"Indexed16Colours", IndexedImage(16, 5, 3), 8}, SaveCase{"Mono", MonoImage(), 1},
        // A recorded depth the pixels no longer fit is not used: no colour may be lost.
        SaveCase{"FourBitsRecordedForIndicesUpTo199", Recorded(IndexedImage(200, 5, 3), 4), 8},
        SaveCase{"PaletteDepthRecordedForTrueColour", Recorded(Noise(5, 3), 8), 24},
        SaveCase{"SixteenBitsRecordedForFullColours",
                 Recorded(Noise(5, 3).convertToFormat(QImage::Format_RGB32), 16), 24},
        SaveCase{"ThirtyTwoBitsRecordedForAPalettePicture", Recorded(MonoImage(), 32), 32}),
    [](const auto& info) { return info.param.name; });

TEST(Save, PngRoundTripKeepsEveryPixel) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.png"));
    const QImage image = Noise(9, 4);
    imageio::SaveImageFile(image, path);
    ExpectSameColours(imageio::LoadImageFile(path), image);
}

TEST(Save, PngLeavesTheRecordedBmpDepthOut) {
    bmptest::Bmp bmp;
    bmp.width = 3;
    bmp.height = 2;
    bmp.bits = 8;
    bmp.palette = {qRgb(1, 2, 3), qRgb(200, 100, 50)};
    bmp.pixels = QByteArray::fromHex("0001000001000000");
    QTemporaryDir dir;
    const QImage loaded =
        imageio::LoadImageFile(WriteTempFile(dir, QStringLiteral("picture.bmp"), bmp.Build()));
    // If loading had recorded nothing, the absence of the key in the PNG below would prove
    // nothing.
    ASSERT_EQ(imageio::RecordedBmpDepth(loaded), 8);
    const QString path = dir.filePath(QStringLiteral("saved.png"));
    imageio::SaveImageFile(loaded, path);
    EXPECT_FALSE(ReadFile(path).contains(imageio::kBmpDepthKey.latin1()));
    const QImage reloaded = imageio::LoadImageFile(path);
    EXPECT_EQ(imageio::RecordedBmpDepth(reloaded), 0);
    ExpectSameColours(reloaded, loaded);
}

TEST(Save, RefusalsNameTheFileAndLeaveNothingBehind) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("out.jpg"));
    EXPECT_THROW(imageio::SaveImageFile(Noise(2, 2), jpeg), imageio::ImageFileError);
    // The refusal must come before a file is created, or the unfinished file must be removed.
    EXPECT_FALSE(QFile::exists(jpeg));

    const QString inMissingFolder = dir.filePath(QStringLiteral("no/such/folder/out.bmp"));
    try {
        imageio::SaveImageFile(Noise(2, 2), inMissingFolder);
        ADD_FAILURE() << "no error";
    } catch (const imageio::ImageFileError& error) {
        EXPECT_NE(std::string(error.what()).find("out.bmp: cannot write"), std::string::npos)
            << error.what();
    }

    // Nothing to save: an existing file keeps its contents.
    const QString existing = WriteTempFile(dir, QStringLiteral("keep.bmp"), "old contents");
    EXPECT_THROW(imageio::SaveImageFile(QImage(), existing), imageio::ImageFileError);
    EXPECT_EQ(ReadFile(existing), QByteArray("old contents"));
}

// A device that takes a given number of bytes and then fails, as a full disk does.
class FillingDevice : public QIODevice {
public:
    // Opened here, because QIODevice refuses to write to a device that is not open.
    explicit FillingDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A block that does not fit is refused whole and takes no room, so the error comes at the
    // first write that exceeds what is left.
    qint64 writeData(const char*, qint64 size) override {
        if (size > room_) {
            setErrorString(QStringLiteral("no space left"));
            return -1;
        }
        room_ -= size;
        return size;
    }

private:
    qint64 room_;
};

TEST(Save, AFailingDeviceIsAnErrorNotASuccess) {
    // A 5 x 4 picture needs 54 + 4 * 16 = 118 bytes. The device fails with no room at all, six
    // bytes after the headers, and after three of the four rows.
    for (const qint64 room : {qint64{0}, qint64{60}, qint64{54 + 16 * 3}}) {
        SCOPED_TRACE(room);
        FillingDevice device(room);
        try {
            imageio::detail::WriteBmpFile(Noise(5, 4), device, QStringLiteral("out.bmp"));
            ADD_FAILURE() << "no error";
        } catch (const imageio::ImageFileError& error) {
            EXPECT_NE(std::string(error.what())
                          .find("out.bmp: cannot write the file (no space "
                                "left)"),
                      std::string::npos)
                << error.what();
        }
    }
}

// ---- The engine's view ----------------------------------------------------------------------

TEST(ViewOf, FollowsBytesPerLineAsTheStride) {
    const QImage image = Noise(5, 3); // 15 bytes of pixels per row, 16 per line
    // The test depends on the spare byte: with 15 bytes per line, a view that worked out its
    // stride from the width would pass too.
    ASSERT_EQ(image.bytesPerLine(), 16);
    const colour::ImageView view = imageio::ViewOf(image);
    EXPECT_EQ(view.width, 5);
    EXPECT_EQ(view.height, 3);
    EXPECT_EQ(view.stride, 16);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const std::uint8_t* p = view.row(y) + 3 * x;
            EXPECT_EQ(qRgb(p[0], p[1], p[2]), image.pixel(x, y));
        }
    }
    // RGB32 has four bytes per pixel, so it must be refused rather than read as packed triples.
    EXPECT_THROW(imageio::ViewOf(image.convertToFormat(QImage::Format_RGB32)),
                 std::invalid_argument);
}

TEST(ViewOf, EngineImagesComeBackAsTheSamePixels) {
    colour::Image engineImage(3, 2);
    for (int i = 0; i < 18; ++i) {
        // The largest value is 17 * 13 = 221, so no byte wraps and the 18 bytes all differ.
        engineImage.data()[i] = static_cast<std::uint8_t>(i * 13);
    }
    const QImage image = imageio::ToQImage(engineImage);
    const colour::ImageView view = imageio::ViewOf(image);
    for (int y = 0; y < 2; ++y) {
        // Only the 9 bytes of the three pixels are compared, because a QImage line is padded to
        // 12.
        EXPECT_EQ(std::memcmp(view.row(y), engineImage.row(y), 9), 0);
    }
}

} // namespace
