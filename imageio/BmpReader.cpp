#include "BmpReader.h"

#include "ChannelSwap.h"
#include "ImageFile.h"
#include "OtherFormats.h"
#include "PictureBuffer.h"
#include "RowBands.h"
#include "SampleScale.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace imageio::detail {
namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr int kCoreHeaderSize = 12;     // the old OS/2-style header: 16-bit sizes, 3-byte palette
constexpr int kOs2ShortHeaderSize = 16; // OS/2 2.x without the fields after the bit count
constexpr int kInfoHeaderSize = 40;
constexpr int kOs2HeaderSize = 64; // the 40-byte fields, then OS/2's own
constexpr int kLargestHeaderSize = 124;

constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kJpeg = 4; // the pixel data is a JPEG file
constexpr std::uint32_t kPng = 5;  // the pixel data is a PNG file
constexpr std::uint32_t kAlphaBitFields = 6;

// An RLE picture of more than kRleFreePixels pixels must have at least one byte of RLE data for
// every kRlePixelsPerByte pixels (four times what runs of 255 pixels give).
constexpr qint64 kRleFreePixels = qint64{2048} * 2048;
constexpr qint64 kRlePixelsPerByte = 512;

// Enough for the largest header, three masks after it and a 256-entry colour table.
constexpr qint64 kHeaderReadSize = kFileHeaderSize + kLargestHeaderSize + 12 + 256 * 4;

std::uint16_t ReadU16(const QByteArray& bytes, qint64 at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const QByteArray& bytes, qint64 at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

void WriteU32(QByteArray& bytes, qint64 at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// What the headers declare, in the units the checks need.
struct BmpLayout {
    std::uint32_t headerSize = 0;
    qint64 width = 0;
    qint64 height = 0; // rows, always positive
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = kUncompressed;
    qint64 paletteStart = 0;
    qint64 paletteEntries = 0;
    int paletteEntrySize = 4;
    bool paletteAsStored = true; // false: the count or the entries differ from what Qt reads
    qint64 headersEnd = 0;       // first byte after headers, masks and colour table
    qint64 pixelOffset = 0;
    std::array<std::uint32_t, 3> masks{}; // red, green, blue of bit-field files

    bool isRle() const { return compression == kRle8 || compression == kRle4; }
    bool isBitFields() const { return compression == kBitFields || compression == kAlphaBitFields; }
    bool isEmbedded() const { return compression == kJpeg || compression == kPng; }
    qint64 rowStride() const { return (width * bitsPerPixel + 31) / 32 * 4; }
};

class BmpReader {
public:
    BmpReader(const QString& path, QIODevice& file) : path_(path), file_(file) {}

    QImage Read() {
        const qint64 fileSize = file_.size();
        if (fileSize == 0) {
            Fail(ImageFileProblem::Empty, QStringLiteral("the file is empty"));
        }
        bytes_ = file_.read(std::min(fileSize, kHeaderReadSize));
        if (bytes_.size() < 2 || bytes_[0] != 'B' || bytes_[1] != 'M') {
            Fail(ImageFileProblem::NotBmp,
                 QStringLiteral("not a BMP file (it does not start with \"BM\")"));
        }
        BmpLayout layout = ParseHeaders(fileSize);
        bitsPerPixel_ = layout.bitsPerPixel;
        if (layout.isEmbedded()) {
            return ReadEmbedded(layout, fileSize);
        }
        if (layout.isRle()) {
            // No valid stream needs more than two bytes per pixel plus two per row for its
            // line ends; a longer one is refused rather than read into memory.
            const qint64 longest = 2 * layout.width * layout.height + 4 * layout.height + 64;
            const qint64 available = fileSize - layout.pixelOffset;
            CheckRleDensity(layout, available);
            rleCutShort_ = available > longest;
            LoadPixelData(layout, std::min(available, longest));
            return DecodeRle(layout);
        }
        const qint64 pixelBytes = layout.rowStride() * layout.height;
        if (fileSize - layout.pixelOffset < pixelBytes) {
            Fail(ImageFileProblem::Truncated,
                 QStringLiteral("the pixel data is truncated (the file has %1 bytes, its "
                                "header needs %2)")
                     .arg(fileSize)
                     .arg(layout.pixelOffset + pixelBytes));
        }
        if (layout.bitsPerPixel == 24 && layout.compression == kUncompressed) {
            return ReadRgb24(layout);
        }
        LoadPixelData(layout, pixelBytes);
        if (layout.isBitFields()) {
            return DecodeBitFields(layout);
        }
        if (layout.bitsPerPixel == 2) {
            return DecodeTwoBit(layout);
        }
        if ((layout.headerSize != kInfoHeaderSize && layout.headerSize < 108) ||
            !layout.paletteAsStored) {
            RewriteAsInfoHeader(layout);
        }
        QImage image = DecodeWithQt();
        if (image.width() != layout.width || image.height() != layout.height) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("the BMP decoder returned a picture of the wrong size"));
        }
        CheckColourIndices(image);
        return image;
    }

    // The file's bits per pixel, once Read() has got past the headers.
    int bitsPerPixel() const { return bitsPerPixel_; }

private:
    // A picture of the file's size, its pixels to be written; refused when memory is short.
    QImage NewPicture(int width, int height, QImage::Format format) const {
        QImage image = NewPictureForOverwrite(width, height, format);
        if (image.isNull()) {
            Fail(ImageFileProblem::OutOfMemory,
                 QStringLiteral("not enough memory for a %1 x %2 picture").arg(width).arg(height));
        }
        return image;
    }

    [[noreturn]] void Fail(ImageFileProblem problem, const QString& reason) const {
        throw ImageFileError(path_, problem, reason);
    }

    void Need(qint64 size) const {
        if (bytes_.size() < size) {
            Fail(ImageFileProblem::Truncated,
                 QStringLiteral("the file ends inside the BMP header"));
        }
    }

    // Keeps the headers and colour table, appends `count` bytes of pixel data read from the
    // declared offset, and points the offset at them: whatever lies between (an embedded
    // profile, junk) is never read, and the decoder sees exactly the bytes we checked.
    void LoadPixelData(BmpLayout& l, qint64 count) {
        bytes_.truncate(l.headersEnd);
        if (!file_.seek(l.pixelOffset)) {
            Fail(ImageFileProblem::ReadFailed,
                 QStringLiteral("cannot read the file (%1)").arg(file_.errorString()));
        }
        const QByteArray pixels = file_.read(count);
        if (pixels.size() != count) {
            Fail(ImageFileProblem::ReadFailed,
                 QStringLiteral("cannot read the file (%1)").arg(file_.errorString()));
        }
        bytes_.append(pixels);
        l.pixelOffset = l.headersEnd;
        WriteU32(bytes_, 10, static_cast<std::uint32_t>(l.pixelOffset));
    }

    BmpLayout ParseHeaders(qint64 fileSize) const {
        BmpLayout l;
        Need(kFileHeaderSize + 4);
        l.pixelOffset = ReadU32(bytes_, 10);
        l.headerSize = ReadU32(bytes_, 14);
        static constexpr std::array<std::uint32_t, 8> known{12, 16, 40, 52, 56, 64, 108, 124};
        if (std::find(known.begin(), known.end(), l.headerSize) == known.end()) {
            Fail(ImageFileProblem::Unsupported,
                 QStringLiteral("unsupported BMP header size (%1 bytes)").arg(l.headerSize));
        }
        Need(kFileHeaderSize + l.headerSize);

        qint64 planes = 0;
        if (l.headerSize == kCoreHeaderSize) {
            l.width = ReadU16(bytes_, 18);
            l.height = ReadU16(bytes_, 20);
            planes = ReadU16(bytes_, 22);
            l.bitsPerPixel = ReadU16(bytes_, 24);
            l.paletteEntrySize = 3;
        } else {
            l.width = static_cast<std::int32_t>(ReadU32(bytes_, 18));
            l.height = static_cast<std::int32_t>(ReadU32(bytes_, 22));
            planes = ReadU16(bytes_, 26);
            l.bitsPerPixel = ReadU16(bytes_, 28);
            l.compression =
                l.headerSize == kOs2ShortHeaderSize ? kUncompressed : ReadU32(bytes_, 30);
        }
        // OS/2 2.x numbers its own compressions 3 and 4 where the others have bit fields and JPEG.
        if (l.headerSize == kOs2HeaderSize && (l.compression == 3 || l.compression == 4)) {
            Fail(ImageFileProblem::Unsupported,
                 QStringLiteral("unsupported compression (OS/2 %1)")
                     .arg(l.compression == 3 ? QStringLiteral("Huffman 1D")
                                             : QStringLiteral("RLE24")));
        }
        if (l.height < 0) {
            l.topDown = true;
            l.height = -l.height;
        }
        if (l.width <= 0) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("invalid image width (%1)").arg(l.width));
        }
        if (l.height == 0) {
            Fail(ImageFileProblem::Damaged, QStringLiteral("invalid image height (0)"));
        }
        if (const QString problem = SizeProblem(l.width, l.height); !problem.isEmpty()) {
            Fail(ImageFileProblem::TooLarge, problem);
        }
        if (planes != 1) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("invalid number of colour planes (%1)").arg(planes));
        }
        if (l.isEmbedded()) {
            // The depth of the wrapped picture is its own (the field is usually 0).
            l.headersEnd = kFileHeaderSize + l.headerSize;
            if (l.pixelOffset < l.headersEnd || l.pixelOffset >= fileSize) {
                Fail(ImageFileProblem::Damaged,
                     QStringLiteral("the pixel data offset (%1) lies outside the file's data "
                                    "(headers end at %2, the file at %3)")
                         .arg(l.pixelOffset)
                         .arg(l.headersEnd)
                         .arg(fileSize));
            }
            return l;
        }
        static constexpr std::array<int, 7> depths{1, 2, 4, 8, 16, 24, 32};
        if (std::find(depths.begin(), depths.end(), l.bitsPerPixel) == depths.end()) {
            Fail(ImageFileProblem::Unsupported,
                 QStringLiteral("unsupported bit depth (%1 bits per pixel)").arg(l.bitsPerPixel));
        }
        CheckCompression(l);

        qint64 masksEnd = kFileHeaderSize + l.headerSize;
        if (l.isBitFields()) {
            if (l.headerSize == kInfoHeaderSize) {
                // The masks follow the header: red, green, blue (and alpha).
                masksEnd += l.compression == kAlphaBitFields ? 16 : 12;
                Need(masksEnd);
            }
            l.masks = CheckMasks(l.bitsPerPixel);
        }
        l.paletteStart = kFileHeaderSize + l.headerSize;
        if (l.bitsPerPixel <= 8) {
            const qint64 maxEntries = qint64{1} << l.bitsPerPixel;
            const bool counted = l.headerSize >= kInfoHeaderSize;
            const qint64 declared = counted ? qint64{ReadU32(bytes_, 46)} : 0;
            if (!counted) {
                // No count in the header: the table ends where the pixel data starts, and has
                // no more entries than the depth can use.
                const qint64 room = (l.pixelOffset - l.paletteStart) / l.paletteEntrySize;
                l.paletteEntries = std::clamp(room, qint64{0}, maxEntries);
            } else {
                // A larger table than the depth can use: its first entries are the colours.
                l.paletteEntries = declared != 0 ? std::min(declared, maxEntries) : maxEntries;
            }
            l.paletteAsStored = l.paletteEntries == (declared != 0 ? declared : maxEntries);
            if (l.paletteEntries == 0) {
                Fail(ImageFileProblem::Damaged,
                     QStringLiteral("the colour table is empty (the pixel data starts where it "
                                    "would)"));
            }
        }
        l.headersEnd = std::max(masksEnd, l.paletteStart + l.paletteEntries * l.paletteEntrySize);

        if (l.pixelOffset >= fileSize) {
            Fail(ImageFileProblem::Truncated,
                 QStringLiteral("the pixel data offset (%1) lies past the end of the file "
                                "(%2 bytes)")
                     .arg(l.pixelOffset)
                     .arg(fileSize));
        }
        if (l.headersEnd > fileSize) {
            Fail(ImageFileProblem::Truncated,
                 QStringLiteral("the file ends inside the colour table"));
        }
        if (l.pixelOffset < l.headersEnd) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("the pixel data offset (%1) overlaps the headers or the colour "
                                "table (they end at %2)")
                     .arg(l.pixelOffset)
                     .arg(l.headersEnd));
        }
        return l;
    }

    void CheckCompression(const BmpLayout& l) const {
        const std::uint32_t c = l.compression;
        const int bits = l.bitsPerPixel;
        if (c > kAlphaBitFields) {
            Fail(ImageFileProblem::Unsupported,
                 QStringLiteral("unsupported compression (type %1)").arg(c));
        }
        const bool valid =
            c == kUncompressed || (c == kRle8 && bits == 8) || (c == kRle4 && bits == 4) ||
            ((c == kBitFields || c == kAlphaBitFields) && (bits == 16 || bits == 32));
        if (!valid) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("compression type %1 is not valid for a %2-bit image")
                     .arg(c)
                     .arg(bits));
        }
        if (l.isRle() && l.topDown) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("a top-down image cannot be RLE-compressed"));
        }
    }

    // Jumps and early row and bitmap ends let a few bytes of RLE data stand for any number of
    // pixels, so the declared size alone would let a tiny file make us allocate and fill a
    // picture of a gigabyte. Real encoders spend at least two bytes on every 255 pixels; a
    // stream that would have to cover far more than that per byte is refused before anything
    // is allocated. Small pictures are exempt, so sparse but honest files still load.
    void CheckRleDensity(const BmpLayout& l, qint64 streamBytes) const {
        const qint64 pixels = l.width * l.height;
        if (pixels > std::max(kRleFreePixels, kRlePixelsPerByte * streamBytes)) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("the RLE data (%1 bytes) is far too short for a %2 x %3 picture")
                     .arg(streamBytes)
                     .arg(l.width)
                     .arg(l.height));
        }
    }

    // The red, green and blue masks. Each must be one run of bits within the pixel, the three
    // apart; an alpha mask is not looked at (alpha is dropped).
    std::array<std::uint32_t, 3> CheckMasks(int bitsPerPixel) const {
        const qint64 at = kFileHeaderSize + kInfoHeaderSize;
        std::array<std::uint32_t, 3> masks{};
        std::uint32_t seen = 0;
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t mask = ReadU32(bytes_, at + 4 * i);
            const bool contiguous = mask != 0 && std::popcount((mask >> std::countr_zero(mask)) +
                                                               std::uint64_t{1}) == 1;
            const bool fits = bitsPerPixel == 32 || (mask >> bitsPerPixel) == 0;
            if (!contiguous || !fits || (mask & seen) != 0) {
                Fail(ImageFileProblem::Unsupported,
                     QStringLiteral("unsupported colour masks (each must be adjacent bits "
                                    "within the pixel, not overlapping)"));
            }
            seen |= mask;
            masks[static_cast<std::size_t>(i)] = mask;
        }
        return masks;
    }

    // A bare 40-byte header with a plain colour table of four-byte entries, which Qt's reader
    // takes as it is: for the header sizes it does not know (16, 52, 56, 64 bytes), the 12-byte
    // one and colour tables whose size is not the one their header gives.
    void RewriteAsInfoHeader(BmpLayout& l) {
        QByteArray out;
        const qint64 pixels = bytes_.size() - l.pixelOffset;
        const qint64 offset = kFileHeaderSize + kInfoHeaderSize + l.paletteEntries * 4;
        out.reserve(offset + pixels);
        out.append(bytes_.constData(), kFileHeaderSize);
        auto put16 = [&out](std::uint32_t v) {
            out.append(static_cast<char>(v & 0xFF));
            out.append(static_cast<char>((v >> 8) & 0xFF));
        };
        auto put32 = [&](std::uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        const bool counted = l.headerSize >= kInfoHeaderSize;
        put32(kInfoHeaderSize);
        put32(static_cast<std::uint32_t>(l.width));
        put32(static_cast<std::uint32_t>(l.topDown ? -l.height : l.height));
        put16(1);
        put16(static_cast<std::uint32_t>(l.bitsPerPixel));
        put32(l.compression);
        put32(0);
        put32(counted ? ReadU32(bytes_, 38) : 0);
        put32(counted ? ReadU32(bytes_, 42) : 0);
        put32(static_cast<std::uint32_t>(l.paletteEntries));
        put32(0);
        for (qint64 i = 0; i < l.paletteEntries; ++i) {
            const char* entry = bytes_.constData() + l.paletteStart + i * l.paletteEntrySize;
            out.append(entry, 3);
            out.append('\0');
        }
        out.append(bytes_.constData() + l.pixelOffset, pixels);
        WriteU32(out, 2, static_cast<std::uint32_t>(out.size()));
        WriteU32(out, 10, static_cast<std::uint32_t>(offset));
        bytes_ = std::move(out);
        l.headerSize = kInfoHeaderSize;
        l.paletteStart = kFileHeaderSize + kInfoHeaderSize;
        l.paletteEntrySize = 4;
        l.pixelOffset = offset;
    }

    // Stored row y of the loaded pixel data, counting from the top of the picture.
    const unsigned char* StoredRow(const BmpLayout& l, qint64 y) const {
        const qint64 row = l.topDown ? y : l.height - 1 - y;
        return reinterpret_cast<const unsigned char*>(bytes_.constData()) + l.pixelOffset +
               row * l.rowStride();
    }

    // Bit fields of any width: a channel of up to eight bits is shifted up to eight (as all
    // readers do, 5 bits of 31 give 248), a wider one is rounded to the nearest 8-bit value,
    // as 16-bit samples are.
    QImage DecodeBitFields(const BmpLayout& l) const {
        const int width = static_cast<int>(l.width);
        const int height = static_cast<int>(l.height);
        QImage image = NewPicture(width, height, QImage::Format_RGB888);
        std::array<int, 3> shift{};
        std::array<int, 3> bits{};
        for (std::size_t c = 0; c < 3; ++c) {
            shift[c] = std::countr_zero(l.masks[c]);
            bits[c] = std::popcount(l.masks[c]);
        }
        auto channel = [&](std::uint32_t pixel, std::size_t c) {
            const std::uint32_t v = (pixel & l.masks[c]) >> shift[c];
            return bits[c] <= 8 ? static_cast<uchar>(v << (8 - bits[c])) : ScaleSample(v, bits[c]);
        };
        const int bytesPerPixel = l.bitsPerPixel / 8;
        for (int y = 0; y < height; ++y) {
            const unsigned char* in = StoredRow(l, y);
            uchar* out = image.scanLine(y);
            for (int x = 0; x < width; ++x, in += bytesPerPixel, out += 3) {
                std::uint32_t pixel = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8;
                if (bytesPerPixel == 4) {
                    pixel |= std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
                }
                out[0] = channel(pixel, 0);
                out[1] = channel(pixel, 1);
                out[2] = channel(pixel, 2);
            }
        }
        if (l.headerSize >= kInfoHeaderSize) {
            image.setDotsPerMeterX(static_cast<std::int32_t>(ReadU32(bytes_, 38)));
            image.setDotsPerMeterY(static_cast<std::int32_t>(ReadU32(bytes_, 42)));
        }
        return image;
    }

    // Two bits per pixel, which Qt's reader does not know: four pixels a byte, from the high
    // bits.
    QImage DecodeTwoBit(const BmpLayout& l) const {
        const int width = static_cast<int>(l.width);
        const int height = static_cast<int>(l.height);
        QImage image = NewPicture(width, height, QImage::Format_Indexed8);
        const std::vector<QRgb> palette = ReadPalette(l);
        image.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
        for (int y = 0; y < height; ++y) {
            const unsigned char* in = StoredRow(l, y);
            uchar* out = image.scanLine(y);
            for (int x = 0; x < width; ++x) {
                out[x] = static_cast<uchar>((in[x / 4] >> (6 - 2 * (x % 4))) & 3);
            }
        }
        CheckColourIndices(image);
        return image;
    }

    // A JPEG or PNG file as the pixel data: decoded as a file of its own would be, with its
    // own checks, and held to the size the BMP header gives.
    QImage ReadEmbedded(const BmpLayout& l, qint64 fileSize) const {
        const bool jpeg = l.compression == kJpeg;
        const QString kind = jpeg ? QStringLiteral("JPEG") : QStringLiteral("PNG");
        const qint64 declared = ReadU32(bytes_, 34);
        const qint64 length = declared != 0 ? declared : fileSize - l.pixelOffset;
        if (l.pixelOffset + length > fileSize) {
            Fail(ImageFileProblem::Truncated,
                 QStringLiteral("the %1 picture inside the BMP file is truncated (the file has "
                                "%2 bytes, its header needs %3)")
                     .arg(kind)
                     .arg(fileSize)
                     .arg(l.pixelOffset + length));
        }
        if (!file_.seek(l.pixelOffset)) {
            Fail(ImageFileProblem::ReadFailed,
                 QStringLiteral("cannot read the file (%1)").arg(file_.errorString()));
        }
        QByteArray data = file_.read(length);
        if (data.size() != length) {
            Fail(ImageFileProblem::ReadFailed,
                 QStringLiteral("cannot read the file (%1)").arg(file_.errorString()));
        }
        const bool isKind = jpeg ? data.startsWith("\xFF\xD8\xFF")
                                 : data.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n"));
        if (!isKind) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("the BMP file says it holds a %1 picture, but its pixel data "
                                "is not one")
                     .arg(kind));
        }
        QImage image = DecodeOtherFormat(path_, std::move(data));
        if (image.width() != l.width || image.height() != l.height) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("the %1 picture inside the BMP file is %2 x %3 pixels, its "
                                "header says %4 x %5")
                     .arg(kind)
                     .arg(image.width())
                     .arg(image.height())
                     .arg(l.width)
                     .arg(l.height));
        }
        return image;
    }

    // The common case of screenshots. A 24-bit BMP row is padded to four bytes exactly as an
    // RGB888 picture's row is, so the pixel data is read in one piece straight into the picture
    // the engine reads (no copy of the whole file, no intermediate 32-bit picture); then the rows
    // are put top-down and blue and red swapped, in place, on every core.
    QImage ReadRgb24(const BmpLayout& l) const {
        const int width = static_cast<int>(l.width);
        const int height = static_cast<int>(l.height);
        QImage image = NewPicture(width, height, QImage::Format_RGB888);
        if (image.bytesPerLine() != l.rowStride()) {
            Fail(ImageFileProblem::Other,
                 QStringLiteral("unexpected row layout of a 24-bit picture"));
        }
        if (l.headerSize >= kInfoHeaderSize) {
            image.setDotsPerMeterX(static_cast<std::int32_t>(ReadU32(bytes_, 38)));
            image.setDotsPerMeterY(static_cast<std::int32_t>(ReadU32(bytes_, 42)));
        }
        const qint64 pixelBytes = l.rowStride() * l.height;
        if (!file_.seek(l.pixelOffset) ||
            file_.read(reinterpret_cast<char*>(image.bits()), pixelBytes) != pixelBytes) {
            Fail(ImageFileProblem::ReadFailed,
                 QStringLiteral("cannot read the file (%1)").arg(file_.errorString()));
        }
        const qsizetype stride = image.bytesPerLine();
        uchar* const bits = image.bits();
        auto row = [&](int y) { return bits + stride * y; };
        // Each band swaps through a row buffer of its own, small enough to stay in the cache.
        // Below some rows per thread, starting a thread costs more than it saves.
        constexpr unsigned kMinRowsPerBand = 64;
        auto bandsFor = [](int rows) {
            return std::clamp(std::thread::hardware_concurrency(), 1u,
                              std::max(1u, static_cast<unsigned>(rows) / kMinRowsPerBand));
        };
        if (l.topDown) {
            colour::ForRowBands(height, bandsFor(height), [&](int first, int end) {
                std::vector<uchar> spare(static_cast<std::size_t>(stride));
                for (int y = first; y < end; ++y) {
                    std::memcpy(spare.data(), row(y), spare.size());
                    CopySwappingRedBlue(spare.data(), row(y), width);
                }
            });
        } else {
            // Row y of the file is row height-1-y of the picture: swap the pairs.
            const int pairs = (height + 1) / 2;
            colour::ForRowBands(pairs, bandsFor(pairs), [&](int first, int end) {
                std::vector<uchar> spare(static_cast<std::size_t>(stride));
                for (int y = first; y < end; ++y) {
                    uchar* top = row(y);
                    uchar* bottom = row(height - 1 - y);
                    std::memcpy(spare.data(), top, spare.size());
                    if (bottom != top) {
                        CopySwappingRedBlue(bottom, top, width);
                    }
                    CopySwappingRedBlue(spare.data(), bottom, width);
                }
            });
        }
        return image;
    }

    QImage DecodeWithQt() const {
        QBuffer buffer;
        buffer.setData(bytes_);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        reader.setDecideFormatFromContent(false);
        reader.setAutoDetectImageFormat(false);
        reader.setAllocationLimit(static_cast<int>(kMaxDecodedBytes >> 20));
        QImage image;
        if (!reader.read(&image) || image.isNull()) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("the BMP decoder cannot read it (%1)").arg(reader.errorString()));
        }
        return image;
    }

    std::vector<QRgb> ReadPalette(const BmpLayout& l) const {
        std::vector<QRgb> palette;
        for (qint64 i = 0; i < l.paletteEntries; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes_.constData()) +
                            l.paletteStart + i * l.paletteEntrySize;
            palette.push_back(qRgb(p[2], p[1], p[0]));
        }
        return palette;
    }

    // Decodes RLE8/RLE4 data. The stream must end with its end-of-bitmap marker, no run may
    // reach beyond its row or below the last row, and no data may be missing. Pixels that the
    // stream skips (with a jump or an early end of line or bitmap) take colour 0.
    QImage DecodeRle(const BmpLayout& l) const {
        const bool fourBit = l.compression == kRle4;
        const int width = static_cast<int>(l.width);
        const int height = static_cast<int>(l.height);
        QImage image(width, height, QImage::Format_Indexed8);
        if (image.isNull()) {
            Fail(ImageFileProblem::OutOfMemory,
                 QStringLiteral("not enough memory for a %1 x %2 picture").arg(width).arg(height));
        }
        image.fill(0);
        const std::vector<QRgb> palette = ReadPalette(l);
        image.setColorTable(QList<QRgb>(palette.begin(), palette.end()));

        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.constData()) + l.pixelOffset;
        const auto* end =
            reinterpret_cast<const unsigned char*>(bytes_.constData()) + bytes_.size();
        auto need = [&](qint64 n) {
            if (end - p < n) {
                Fail(rleCutShort_ ? ImageFileProblem::Damaged : ImageFileProblem::Truncated,
                     rleCutShort_ ? QStringLiteral("the RLE data is longer than any valid "
                                                   "encoding of the picture")
                                  : QStringLiteral("the RLE data ends before its "
                                                   "end-of-bitmap marker"));
            }
        };
        auto pastLastRow = [&] {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("the RLE data runs past the last row of the picture"));
        };
        auto pastRowEnd = [&] {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("the RLE data runs past the end of a row"));
        };
        // x, y count from the bottom-left corner, as the stream does.
        int x = 0;
        int y = 0;
        auto row = [&] { return image.scanLine(height - 1 - y); };
        for (;;) {
            need(2);
            const int count = p[0];
            const int value = p[1];
            p += 2;
            if (count > 0) { // a run of one value (RLE4: two alternating nibbles)
                if (y >= height) {
                    pastLastRow();
                }
                if (x + count > width) {
                    pastRowEnd();
                }
                uchar* out = row() + x;
                for (int i = 0; i < count; ++i) {
                    out[i] = static_cast<uchar>(!fourBit     ? value
                                                : i % 2 == 0 ? value >> 4
                                                             : value & 0x0F);
                }
                x += count;
                continue;
            }
            if (value == 0) { // end of line
                if (y >= height) {
                    pastLastRow();
                }
                x = 0;
                ++y;
            } else if (value == 1) { // end of bitmap
                break;
            } else if (value == 2) { // jump right and up
                need(2);
                x += p[0];
                y += p[1];
                p += 2;
                if (y >= height) {
                    pastLastRow();
                }
                if (x > width) {
                    pastRowEnd();
                }
            } else { // a literal run of `value` pixels, padded to an even number of bytes
                const int literalBytes = fourBit ? (value + 1) / 2 : value;
                need(literalBytes + (literalBytes & 1));
                if (y >= height) {
                    pastLastRow();
                }
                if (x + value > width) {
                    pastRowEnd();
                }
                uchar* out = row() + x;
                for (int i = 0; i < value; ++i) {
                    out[i] = static_cast<uchar>(!fourBit     ? p[i]
                                                : i % 2 == 0 ? p[i / 2] >> 4
                                                             : p[i / 2] & 0x0F);
                }
                p += literalBytes + (literalBytes & 1);
                x += value;
            }
        }
        CheckColourIndices(image);
        return image;
    }

    // A pixel that names a colour beyond the colour table has no colour; Qt would quietly
    // show it as black.
    void CheckColourIndices(const QImage& image) const {
        const int colours = image.colorCount();
        int bad = -1;
        if (image.format() == QImage::Format_Indexed8 && colours < 256) {
            for (int y = 0; y < image.height() && bad < 0; ++y) {
                const uchar* line = image.constScanLine(y);
                const uchar* found = std::find_if(line, line + image.width(),
                                                  [&](uchar index) { return index >= colours; });
                if (found != line + image.width()) {
                    bad = *found;
                }
            }
        } else if (image.format() == QImage::Format_Mono && colours < 2) {
            for (int y = 0; y < image.height() && bad < 0; ++y) {
                const uchar* line = image.constScanLine(y);
                for (int x = 0; x < image.width(); ++x) {
                    if ((line[x >> 3] >> (7 - (x & 7))) & 1) {
                        bad = 1;
                        break;
                    }
                }
            }
        }
        if (bad >= 0) {
            Fail(ImageFileProblem::Damaged,
                 QStringLiteral("a pixel refers to colour %1, but the colour table has only %2 "
                                "entries")
                     .arg(bad)
                     .arg(colours));
        }
    }

    const QString& path_;
    QIODevice& file_;
    QByteArray bytes_;
    bool rleCutShort_ = false;
    int bitsPerPixel_ = 0;
};

} // namespace

QString SizeProblem(qint64 width, qint64 height) {
    if (width > kMaxImageSide || height > kMaxImageSide) {
        return QStringLiteral("the picture is too large (%1 x %2 pixels; a side may have at most "
                              "%3 pixels)")
            .arg(width)
            .arg(height)
            .arg(kMaxImageSide);
    }
    if (width * height * 4 > kMaxDecodedBytes) {
        return QStringLiteral("the picture is too large (%1 x %2 pixels, %3 MiB decoded; at most "
                              "1024 MiB are allowed)")
            .arg(width)
            .arg(height)
            .arg((width * height * 4 + (1 << 20) - 1) >> 20);
    }
    return {};
}

QImage ReadBmpFile(const QString& path, QIODevice& file) {
    BmpReader reader(path, file);
    QImage image = reader.Read();
    // Kept with the picture, so that saving it writes the file's own depth again.
    image.setText(kBmpDepthKey, QString::number(reader.bitsPerPixel()));
    return image;
}

} // namespace imageio::detail
