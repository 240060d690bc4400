/*
 * Walks an image file's raw bytes and throws ImageFileError as soon as its blocks, end mark or
 * declared size do not add up. CheckFormatStructure picks the walker by format name. The PNG, JPEG
 * and GIF walkers prove a range with need(), read numbers from it, move an offset past the block,
 * and finally weigh the declared size against the compressed data they counted. The icon walker
 * goes through a table of entries instead and hands embedded PNG files to the PNG walker.
 * FirstIconPng reads that table without checks, so it must run after the icon check has passed.
 */
#include "FormatChecks.h"

#include "BmpReader.h"
#include "ImageFile.h"

#include <algorithm>
#include <cstdint>

namespace imageio::detail {
namespace {

// Reads numbers from the file's bytes and refuses, with one message, anything past its end.
class Bytes {
public:
    Bytes(const QString& path, const QByteArray& bytes, const char* format)
        : path_(path), bytes_(bytes), format_(format) {}

    qint64 size() const { return bytes_.size(); }
    // The readers below do no range check, so need() must cover the bytes first. The cast keeps
    // bytes from 0x80 up from turning negative; the bytes 01 02 give 258 through be16 and 513
    // through le16.
    std::uint32_t u8(qint64 at) const { return static_cast<unsigned char>(bytes_[at]); }
    std::uint32_t be16(qint64 at) const { return u8(at) << 8 | u8(at + 1); }
    std::uint32_t le16(qint64 at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t be32(qint64 at) const { return be16(at) << 16 | be16(at + 2); }
    std::uint32_t le32(qint64 at) const { return le16(at) | le16(at + 2) << 16; }

    // Fails unless `count` bytes from `at` lie within the file.
    void need(qint64 at, qint64 count, const char* where) const {
        // Callers build both numbers from fields of at most 32 bits, so the 64-bit sum cannot
        // overflow. A range that ends exactly at the end of the file passes.
        if (at < 0 || count < 0 || at + count > size()) {
            fail(ImageFileProblem::Truncated,
                 QStringLiteral("the %1 file is truncated (it has %2 bytes and ends inside %3, "
                                "which would need %4)")
                     .arg(QLatin1String(format_))
                     .arg(size())
                     .arg(QLatin1String(where))
                     .arg(at + count));
        }
    }

    [[noreturn]] void fail(ImageFileProblem problem, const QString& reason) const {
        throw ImageFileError(path_, problem, reason);
    }

    // Refuses a picture larger than kFreePixels that has less than one byte of data for every
    // `pixelsPerByte` pixels.
    void checkSize(qint64 width, qint64 height) const {
        if (const QString problem = SizeProblem(width, height); !problem.isEmpty()) {
            fail(ImageFileProblem::TooLarge, problem);
        }
    }

    // A size beyond the decoding limits is refused as such first.
    void checkDensity(qint64 width, qint64 height, qint64 dataBytes, qint64 pixelsPerByte) const {
        checkSize(width, height);
        const qint64 pixels = width * height;
        // With 1024 pixels per byte, a 3000 x 3000 picture (9,000,000 pixels, above the 4,194,304
        // exempt) needs at least 8790 bytes.
        if (pixels > kFreePixels && pixels > dataBytes * pixelsPerByte) {
            fail(ImageFileProblem::Damaged,
                 QStringLiteral("the %1 data (%2 bytes) is far too short for a %3 x %4 picture")
                     .arg(QLatin1String(format_))
                     .arg(dataBytes)
                     .arg(width)
                     .arg(height));
        }
    }

private:
    const QString& path_;
    const QByteArray& bytes_;
    const char* format_;
};

// PNG: every chunk within the file, up to IEND; the pixel data no more than deflate's largest
// ratio (1032 to 1) away from the declared picture.
void CheckPng(const QString& path, const QByteArray& bytes) {
    const Bytes b(path, bytes, "PNG");
    // Signature, chunk length and type, IHDR data and checksum: 33 bytes, which also covers the
    // fixed offsets read below.
    b.need(0, 8 + 8 + 13 + 4, "the header");
    if (b.be32(8) != 13 || bytes.mid(12, 4) != "IHDR") {
        b.fail(ImageFileProblem::Damaged, QStringLiteral("the PNG file does not begin with its "
                                                         "header chunk"));
    }
    const qint64 width = b.be32(16);
    const qint64 height = b.be32(20);
    const int bitDepth = static_cast<int>(b.u8(24));
    const int colourType = static_cast<int>(b.u8(25));
    qint64 idat = 0;
    bool ended = false;
    // Starts right after the signature, so IHDR is walked again like other chunks. Each round
    // moves on by at least 12 bytes, so a file without IEND runs into need() at its end.
    for (qint64 at = 8; !ended;) {
        b.need(at, 8, "a chunk header");
        const qint64 length = b.be32(at);
        if (length > 0x7FFFFFFF) {
            b.fail(ImageFileProblem::Damaged,
                   QStringLiteral("a PNG chunk declares an impossible length (%1)").arg(length));
        }
        const QByteArray type = bytes.mid(at + 4, 4);
        // The 12 bytes are length, type and checksum around the data: a chunk of 100 data bytes at
        // offset 33 is followed by the next at 145.
        b.need(at, 12 + length, "a chunk");
        if (type == "IDAT") {
            // The compressed stream may be split over several IDAT chunks, so their lengths are
            // added up.
            idat += length;
        }
        ended = type == "IEND";
        at += 12 + length;
    }
    if (idat == 0) {
        b.fail(ImageFileProblem::Damaged, QStringLiteral("the PNG file holds no pixel data"));
    }
    // Grey and palette pictures (types 0 and 3) have one channel, as does any value not listed.
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Rows are rounded up to whole bytes: 10 pixels of one bit take 2 bytes.
    const qint64 rowBytes = (width * channels * bitDepth + 7) / 8;
    // Must come before the multiplication below, as both sides are 32-bit numbers straight from
    // the file.
    b.checkSize(width, height);
    // Counts unpacked bytes rather than pixels and has no exemption for small pictures; the 4096
    // is their leeway. A 100 x 100 RGB picture of 8 bits unpacks to 30,000 bytes and so needs at
    // least 26 bytes of IDAT data.
    if (height * rowBytes > idat * 1032 + 4096) {
        b.fail(ImageFileProblem::Damaged,
               QStringLiteral("the PNG pixel data (%1 bytes) is far too short for a %2 x %3 "
                              "picture")
                   .arg(idat)
                   .arg(width)
                   .arg(height));
    }
}

// JPEG: every marker segment within the file, a frame header, scan data, and the end marker.
// Huffman coding spends at least one bit on each 8 x 8 block, so a large picture needs at least
// one byte per 512 pixels (arithmetic-coded files are held to half of that).
void CheckJpeg(const QString& path, const QByteArray& bytes) {
    const Bytes b(path, bytes, "JPEG");
    b.need(0, 4, "the header");
    qint64 width = 0;
    qint64 height = 0;
    bool frame = false;
    qint64 scanBytes = 0;
    qint64 at = 2;
    for (;;) {
        b.need(at, 2, "a marker");
        if (b.u8(at) != 0xFF) {
            b.fail(ImageFileProblem::Damaged,
                   QStringLiteral("the JPEG data is damaged (no marker at byte %1)").arg(at));
        }
        const std::uint32_t marker = b.u8(at + 1);
        if (marker == 0xFF) { // fill byte
            // Moves one byte only, so the second FF can itself be the start of the marker.
            ++at;
            continue;
        }
        at += 2;
        // The only way out of the loop without an exception; bytes after the end marker are not
        // looked at.
        if (marker == 0xD9) {
            break;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue; // no segment
        }
        b.need(at, 2, "a segment length");
        const qint64 length = b.be16(at);
        // The length counts its own two bytes, so adding it to the offset, which still points at
        // the length field, lands just past the segment.
        if (length < 2) {
            b.fail(ImageFileProblem::Damaged, QStringLiteral("the JPEG data is damaged (a "
                                                             "segment of impossible length)"));
        }
        b.need(at, length, "a segment");
        // C4, C8 and CC lie in the same range but are not frame headers: Huffman tables, a
        // reserved code and arithmetic-coding conditions.
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof && !frame) {
            b.need(at, 7, "the frame header");
            // Offset 2 holds the sample precision, so height comes at 3 and width at 5.
            height = b.be16(at + 3);
            width = b.be16(at + 5);
            frame = true;
        }
        at += length;
        if (marker == 0xDA) {
            // Entropy-coded data up to the next marker; FF 00 and restart markers belong to it.
            const qint64 start = at;
            // If no marker follows, this stops at the last byte at the latest, and need() at the
            // top of the outer loop reports the file as truncated.
            while (at + 1 < b.size() && !(b.u8(at) == 0xFF && b.u8(at + 1) != 0 &&
                                          !(b.u8(at + 1) >= 0xD0 && b.u8(at + 1) <= 0xD7))) {
                ++at;
            }
            // Progressive files have several scans, and all of them count towards the picture.
            scanBytes += at - start;
        }
    }
    if (!frame || scanBytes == 0) {
        b.fail(ImageFileProblem::Damaged, QStringLiteral("the JPEG file holds no picture"));
    }
    // One limit serves both kinds of coding: a 4000 x 4000 picture needs 15,625 bytes of scan
    // data.
    b.checkDensity(width, height, scanBytes, 1024);
}

// GIF: every block within the file, up to the trailer. LZW codes are at least three bits long
// and stand for at most 4096 pixels each, so the first picture's data bounds its size.
void CheckGif(const QString& path, const QByteArray& bytes) {
    const Bytes b(path, bytes, "GIF");
    b.need(0, 13, "the header");
    qint64 width = b.le16(6);
    qint64 height = b.le16(8);
    qint64 at = 13;
    if (b.u8(10) & 0x80) {
        // The low three bits n mean 2 << n colours of three bytes, so 7 gives 256 colours and 768
        // bytes. The offset may now lie past the end; the next need() catches that.
        at += 3 * (qint64{2} << (b.u8(10) & 7));
    }
    // Reads length-prefixed blocks up to the one of length zero, leaves the offset just after it
    // and returns the number of data bytes without the length bytes.
    auto subBlocks = [&] {
        qint64 total = 0;
        for (;;) {
            b.need(at, 1, "a data block");
            const qint64 n = b.u8(at);
            ++at;
            if (n == 0) {
                return total;
            }
            b.need(at, n, "a data block");
            at += n;
            total += n;
        }
    };
    // Minus one means no picture seen yet, which keeps that apart from a picture with zero data
    // bytes.
    qint64 firstData = -1;
    for (;;) {
        b.need(at, 1, "the block list (there is no trailer)");
        const std::uint32_t kind = b.u8(at);
        ++at;
        if (kind == 0x3B) {
            break;
        }
        if (kind == 0x21) {
            b.need(at, 1, "an extension");
            // Skips the label, since extensions of every kind carry their content in sub-blocks.
            ++at;
            subBlocks();
        } else if (kind == 0x2C) {
            b.need(at, 9, "an image header");
            const qint64 frameRight = b.le16(at) + qint64{b.le16(at + 4)};
            const qint64 frameBottom = b.le16(at + 2) + qint64{b.le16(at + 6)};
            const std::uint32_t flags = b.u8(at + 8);
            at += 9;
            if (flags & 0x80) {
                at += 3 * (qint64{2} << (flags & 7));
            }
            b.need(at, 1, "an image");
            ++at; // LZW minimum code size
            const qint64 data = subBlocks();
            if (firstData < 0) {
                firstData = data;
                // The first frame may reach beyond the declared screen: on a screen 100 wide, a
                // frame 80 wide placed at 50 makes the width 130.
                width = std::max(width, frameRight);
                height = std::max(height, frameBottom);
            }
        } else {
            b.fail(ImageFileProblem::Damaged,
                   QStringLiteral("the GIF data is damaged (an unknown block at byte %1)")
                       .arg(at - 1));
        }
    }
    if (firstData < 0) {
        b.fail(ImageFileProblem::Damaged, QStringLiteral("the GIF file holds no picture"));
    }
    b.checkDensity(width, height, firstData, 4096);
}

// ICO and CUR: every image within the file; icons are at most 256 x 256 pixels, whatever their
// bitmap header claims.
void CheckIco(const QString& path, const QByteArray& bytes) {
    const Bytes b(path, bytes, "ICO");
    b.need(0, 6, "the header");
    const qint64 count = b.le16(4);
    if (count == 0) {
        b.fail(ImageFileProblem::Damaged, QStringLiteral("the icon file holds no picture"));
    }
    b.need(6, 16 * count, "the image list");
    for (qint64 i = 0; i < count; ++i) {
        const qint64 entry = 6 + 16 * i;
        const qint64 size = b.le32(entry + 8);
        const qint64 offset = b.le32(entry + 12);
        b.need(offset, size, "an image");
        if (size >= 16 && bytes.mid(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
            // The slice is checked as a file of its own, so its chunks must fit inside this entry
            // and not merely inside the icon file. The 256-pixel limit below is not applied to it.
            CheckPng(path, bytes.mid(offset, size));
            continue;
        }
        b.need(offset, 16, "an image header");
        const qint64 width = b.le32(offset + 4);
        // The stored height covers the colour rows and the mask rows, so 64 means 32 pixels.
        // Reading it as signed makes negative heights fail the test below, and a stored height of
        // 1 halves to 0 and fails too.
        const qint64 height = static_cast<std::int32_t>(b.le32(offset + 8)) / 2;
        if (width <= 0 || width > 256 || height <= 0 || height > 256) {
            b.fail(ImageFileProblem::Damaged,
                   QStringLiteral("an icon declares an impossible size (%1 x %2 pixels)")
                       .arg(width)
                       .arg(height));
        }
    }
}

} // namespace

QByteArray FirstIconPng(const QByteArray& bytes) {
    const Bytes b(QString(), bytes, "ICO");
    // The first entry starts at byte 6, behind the directory header. CheckIco has proved that at
    // least one entry exists and that its range lies within the file.
    const qint64 size = b.le32(6 + 8);
    const qint64 offset = b.le32(6 + 12);
    const QByteArray picture = bytes.mid(offset, size);
    return picture.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)) ? picture : QByteArray();
}

// Names are compared exactly, so an upper-case name would match no branch and pass unchecked.
void CheckFormatStructure(const QString& path, const QByteArray& bytes, const QByteArray& format) {
    if (format == "png") {
        CheckPng(path, bytes);
    } else if (format == "jpeg" || format == "jpg") {
        CheckJpeg(path, bytes);
    } else if (format == "gif") {
        CheckGif(path, bytes);
    } else if (format == "ico" || format == "cur") {
        CheckIco(path, bytes);
    } else if (format == "pbm" || format == "pgm" || format == "ppm") {
        CheckPnm(path, bytes);
    } else if (format == "xbm") {
        CheckXbm(path, bytes);
    } else if (format == "xpm") {
        CheckXpm(path, bytes);
    }
}

} // namespace imageio::detail
