#include "BmpWriter.h"

#include "ImageFile.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace imageio::detail {
namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr int kDefaultDotsPerMeter = 2835; // 72 dots per inch

// How the pixels are stored in the file.
struct BmpEncoding {
    int bitsPerPixel = 24;    // 1, 4, 8, 16, 24 or 32
    bool sixBitGreen = false; // 16 bits only: 5-6-5 bit fields instead of plain 5-5-5
};

// Sizes and offsets of the file for one picture and encoding.
struct BmpFileLayout {
    qint64 stride = 0; // bytes per row, padded to four
    qint64 paletteEntries = 0;
    qint64 masksSize = 0;
    qint64 pixelOffset = 0;
    qint64 fileSize = 0;
};

bool IsPalettePicture(const QImage& image) {
    const QImage::Format f = image.format();
    return f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8;
}

// Row y alone, converted to `format`. The checks and the writer go through the picture one row
// at a time, so a large picture is never copied whole. Valid while `image` lives.
QImage RowAs(const QImage& image, int y, QImage::Format format) {
    QImage row(image.constScanLine(y), image.width(), 1, image.bytesPerLine(), image.format());
    if (IsPalettePicture(image)) {
        row.setColorTable(image.colorTable());
    }
    return row.convertToFormat(format);
}

int LargestIndex(const QImage& image) {
    int largest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QImage row = RowAs(image, y, QImage::Format_Indexed8);
        const uchar* line = row.constScanLine(0);
        largest = std::max<int>(largest, *std::max_element(line, line + row.width()));
    }
    return largest;
}

// The 16-bit encoding that holds every colour of the picture exactly, if there is one. A loaded
// 16-bit file reads as each channel's value shifted up to eight bits, so its low bits are 0.
std::optional<BmpEncoding> SixteenBitEncoding(const QImage& image) {
    bool sixBitGreen = false;
    for (int y = 0; y < image.height(); ++y) {
        const QImage row = RowAs(image, y, QImage::Format_RGB888);
        const uchar* p = row.constScanLine(0);
        for (int x = 0; x < row.width(); ++x, p += 3) {
            if (((p[0] | p[2]) & 7) != 0 || (p[1] & 3) != 0) {
                return std::nullopt;
            }
            sixBitGreen = sixBitGreen || (p[1] & 4) != 0;
        }
    }
    return BmpEncoding{16, sixBitGreen};
}

BmpEncoding ChooseEncoding(const QImage& image) {
    const bool palette = IsPalettePicture(image);
    const BmpEncoding natural{!palette ? 24 : image.depth() == 1 ? 1 : 8};
    const int recorded = RecordedBmpDepth(image);
    if (recorded == 0) {
        return natural;
    }
    if (recorded <= 8) {
        const bool fits = palette && LargestIndex(image) < (1 << recorded);
        return fits ? BmpEncoding{recorded} : natural;
    }
    if (recorded == 16) {
        return SixteenBitEncoding(image).value_or(natural);
    }
    return BmpEncoding{recorded};
}

BmpFileLayout LayoutFor(const QImage& image, const BmpEncoding& encoding) {
    BmpFileLayout l;
    l.stride = (qint64{image.width()} * encoding.bitsPerPixel + 31) / 32 * 4;
    l.paletteEntries = encoding.bitsPerPixel <= 8 ? qint64{1} << encoding.bitsPerPixel : 0;
    l.masksSize = encoding.sixBitGreen ? 12 : 0;
    l.pixelOffset = kFileHeaderSize + kInfoHeaderSize + l.masksSize + 4 * l.paletteEntries;
    l.fileSize = l.pixelOffset + l.stride * image.height();
    return l;
}

void PutU16(QByteArray& out, std::uint32_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(QByteArray& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

std::uint32_t DotsPerMeter(int value) {
    return static_cast<std::uint32_t>(value > 0 ? value : kDefaultDotsPerMeter);
}

// BITMAPFILEHEADER, BITMAPINFOHEADER, the 5-6-5 masks when used, and the colour table padded
// with black (or cut) to the depth's number of entries.
QByteArray Headers(const QImage& image, const BmpEncoding& encoding, const BmpFileLayout& l) {
    QByteArray out;
    out.reserve(static_cast<qsizetype>(l.pixelOffset));
    out.append("BM");
    PutU32(out, static_cast<std::uint32_t>(l.fileSize));
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(l.pixelOffset));

    PutU32(out, kInfoHeaderSize);
    PutU32(out, static_cast<std::uint32_t>(image.width()));
    PutU32(out, static_cast<std::uint32_t>(image.height())); // positive: bottom row first
    PutU16(out, 1);                                          // colour planes
    PutU16(out, static_cast<std::uint32_t>(encoding.bitsPerPixel));
    PutU32(out, encoding.sixBitGreen ? kBitFields : kUncompressed);
    PutU32(out, static_cast<std::uint32_t>(l.fileSize - l.pixelOffset));
    PutU32(out, DotsPerMeter(image.dotsPerMeterX()));
    PutU32(out, DotsPerMeter(image.dotsPerMeterY()));
    PutU32(out, static_cast<std::uint32_t>(l.paletteEntries));
    PutU32(out, 0); // every colour is important

    if (encoding.sixBitGreen) {
        PutU32(out, 0xF800);
        PutU32(out, 0x07E0);
        PutU32(out, 0x001F);
    }
    const QList<QRgb> table = image.colorTable();
    for (qint64 i = 0; i < l.paletteEntries; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        out.append(static_cast<char>(qBlue(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qRed(c)));
        out.append('\0');
    }
    return out;
}

// Palette indices packed into whole bytes, the leftmost pixel in the highest bits.
void PackIndices(const uchar* indices, int width, int bits, uchar* out) {
    if (bits == 8) {
        std::copy(indices, indices + width, out);
        return;
    }
    for (int x = 0; x < width; ++x) {
        const int bit = x * bits;
        out[bit / 8] = static_cast<uchar>(out[bit / 8] | (indices[x] << (8 - bits - bit % 8)));
    }
}

// RGB888 pixels as blue, green, red (and a zero byte), or as little-endian 16-bit values.
void PackColours(const uchar* rgb, int width, const BmpEncoding& encoding, uchar* out) {
    for (int x = 0; x < width; ++x, rgb += 3) {
        const unsigned r = rgb[0];
        const unsigned g = rgb[1];
        const unsigned b = rgb[2];
        if (encoding.bitsPerPixel == 16) {
            const unsigned value = encoding.sixBitGreen ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                                                        : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
            *out++ = static_cast<uchar>(value & 0xFF);
            *out++ = static_cast<uchar>(value >> 8);
            continue;
        }
        *out++ = static_cast<uchar>(b);
        *out++ = static_cast<uchar>(g);
        *out++ = static_cast<uchar>(r);
        if (encoding.bitsPerPixel == 32) {
            *out++ = 0;
        }
    }
}

// Row y as the file stores it, padding included (always zero).
void PackRow(const QImage& image, int y, const BmpEncoding& encoding, QByteArray& out) {
    out.fill('\0');
    auto* target = reinterpret_cast<uchar*>(out.data());
    if (encoding.bitsPerPixel <= 8) {
        const QImage row = RowAs(image, y, QImage::Format_Indexed8);
        PackIndices(row.constScanLine(0), image.width(), encoding.bitsPerPixel, target);
    } else {
        const QImage row = RowAs(image, y, QImage::Format_RGB888);
        PackColours(row.constScanLine(0), image.width(), encoding, target);
    }
}

} // namespace

void WriteBmpFile(const QImage& image, QIODevice& device, const QString& path) {
    const BmpEncoding encoding = ChooseEncoding(image);
    const BmpFileLayout layout = LayoutFor(image, encoding);
    if (layout.fileSize > std::numeric_limits<std::uint32_t>::max()) {
        throw ImageFileError(path, ImageFileProblem::TooLargeToSave,
                             QStringLiteral("the picture is too large for a BMP file "
                                            "(%1 x %2 pixels)")
                                 .arg(image.width())
                                 .arg(image.height()));
    }
    auto write = [&](const QByteArray& bytes) {
        if (device.write(bytes) != bytes.size()) {
            throw ImageFileError(
                path, ImageFileProblem::WriteFailed,
                QStringLiteral("cannot write the file (%1)").arg(device.errorString()));
        }
    };
    write(Headers(image, encoding, layout));
    QByteArray row(static_cast<qsizetype>(layout.stride), '\0');
    for (int y = image.height() - 1; y >= 0; --y) {
        PackRow(image, y, encoding, row);
        write(row);
    }
}

} // namespace imageio::detail
