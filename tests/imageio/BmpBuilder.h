#pragma once
// Writes BMP files byte by byte, so that tests know exactly which pixels a file holds and can
// damage any field of it on purpose.

#include <QByteArray>
#include <QRgb>

#include <cstdint>
#include <optional>
#include <vector>

namespace bmptest {

inline void Put16(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

inline void Put32(QByteArray& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

struct Bmp {
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows stored top row first
    int bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40; // 12, 16, 40, 52, 56, 64, 108 or 124
    std::uint32_t planes = 1;
    std::vector<QRgb> palette;
    std::optional<std::uint32_t> coloursUsed; // default: the palette's size
    std::vector<std::uint32_t> masks; // red, green, blue (and alpha) for bit fields (3 and 6)
    QByteArray pixels;                // the pixel data exactly as stored
    std::optional<std::uint32_t> pixelOffset; // default: right after the colour table

    int paletteEntrySize() const { return headerSize == 12 ? 3 : 4; }

    QByteArray Build() const {
        QByteArray info;
        if (headerSize == 12) {
            Put32(info, 12);
            Put16(info, static_cast<std::uint32_t>(width));
            Put16(info, static_cast<std::uint32_t>(height));
            Put16(info, planes);
            Put16(info, static_cast<std::uint32_t>(bits));
        } else if (headerSize == 16) {
            Put32(info, 16);
            Put32(info, static_cast<std::uint32_t>(width));
            Put32(info, static_cast<std::uint32_t>(height));
            Put16(info, planes);
            Put16(info, static_cast<std::uint32_t>(bits));
        } else {
            Put32(info, headerSize);
            Put32(info, static_cast<std::uint32_t>(width));
            Put32(info, static_cast<std::uint32_t>(height));
            Put16(info, planes);
            Put16(info, static_cast<std::uint32_t>(bits));
            Put32(info, compression);
            Put32(info, static_cast<std::uint32_t>(pixels.size()));
            Put32(info, 2835);
            Put32(info, 2835);
            Put32(info, coloursUsed.value_or(static_cast<std::uint32_t>(palette.size())));
            Put32(info, 0);
            // A 40-byte header with bit fields has the three masks right after it (four with
            // alpha bit fields); from 52 bytes on they are part of the header (with alpha from
            // 56 on).
            if (headerSize == 40) {
                const std::size_t after = compression == 3 ? 3 : compression == 6 ? 4 : 0;
                for (std::size_t i = 0; i < after; ++i) {
                    Put32(info, i < masks.size() ? masks[i] : 0);
                }
            } else {
                for (std::size_t i = 0; i < (headerSize == 52 ? 3u : 4u); ++i) {
                    Put32(info, i < masks.size() ? masks[i] : 0);
                }
                while (static_cast<std::uint32_t>(info.size()) < headerSize) {
                    Put32(info, 0);
                }
            }
        }
        QByteArray table;
        for (QRgb c : palette) {
            table.append(static_cast<char>(qBlue(c)));
            table.append(static_cast<char>(qGreen(c)));
            table.append(static_cast<char>(qRed(c)));
            if (paletteEntrySize() == 4) {
                table.append('\0');
            }
        }
        const std::uint32_t offset = 14 + static_cast<std::uint32_t>(info.size() + table.size());
        QByteArray file("BM");
        Put32(file, offset + static_cast<std::uint32_t>(pixels.size()));
        Put32(file, 0);
        Put32(file, pixelOffset.value_or(offset));
        file += info;
        file += table;
        file += pixels;
        return file;
    }
};

// Pixel rows as a BMP stores them: `values` holds width * rows entries, top row first, each a
// palette index (1, 4, 8 bits), a packed 16-bit value, or a 0xRRGGBB colour (24 bits) or
// 0xXXRRGGBB value (32 bits). Rows are padded to four bytes and stored bottom row first unless
// `topDown`.
inline QByteArray EncodeRows(const std::vector<std::uint32_t>& values, int width, int bits,
                             bool topDown = false) {
    const int rows = static_cast<int>(values.size()) / width;
    const int stride = (width * bits + 31) / 32 * 4;
    QByteArray out;
    for (int i = 0; i < rows; ++i) {
        const int y = topDown ? i : rows - 1 - i;
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = values[static_cast<std::size_t>(y) * width + x];
            if (bits < 8) {
                const int bit = x * bits;
                const int shift = 8 - bits - bit % 8;
                row[bit / 8] =
                    static_cast<char>(static_cast<unsigned char>(row[bit / 8]) | (v << shift));
            } else {
                for (int b = 0; b < bits / 8; ++b) {
                    row[x * bits / 8 + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
                }
            }
        }
        out += row;
    }
    return out;
}

} // namespace bmptest
