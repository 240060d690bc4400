/*
 * Turns a grid of colours into the bytes of an uncompressed BMP and such bytes back into a grid,
 * so that a test can make an input file or check an output file. makeBmp collects a palette where
 * the depth needs one, then writes headers and padded rows; readBmp checks the header before it
 * decodes the rows. Both take the row length from rowBytes and hold pixels top row first, so the
 * file's own row order stays inside these two functions.
 */
#pragma once
// Small BMP files written and read byte by byte for the window's file tests, independent of the
// program's own reader and writer.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <optional>
#include <vector>

namespace bmptest {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture as plain rows of colours, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<Rgb> rgb; // width * height, row by row from the top
    // No bounds check: x must lie in 0..width-1 and y in 0..height-1. In a picture 5 wide, at(2,
    // 1) reads element 7.
    Rgb at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    friend bool operator==(const Pixels&, const Pixels&) = default;
};

// Appends the low byte first on a host of either byte order: 0x1234 goes out as 34 12.
inline void put16(QByteArray& out, std::uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
inline void put32(QByteArray& out, std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
// Reads without a length check, so the caller must know that the bytes exist; readBmp tests for 54
// bytes before its first call.
inline std::uint16_t get16(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<std::uint16_t>(in.constData() + at);
}
inline std::uint32_t get32(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<std::uint32_t>(in.constData() + at);
}

// Rows are padded to a multiple of 4 bytes. Width 5 at 24 bits is 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes, the last one padding.
inline int rowBytes(int width, int bits) {
    return ((width * bits + 31) / 32) * 4;
}

// An uncompressed BMP (BITMAPINFOHEADER) of `bits` 1, 4, 8, 24 or 32 per pixel. For palette
// depths the picture's colours must fit the palette; `topDown` writes a negative height.
inline QByteArray makeBmp(const Pixels& p, int bits, bool topDown = false) {
    // Colours enter the palette in order of first appearance, so the top left pixel gets index 0.
    // At 24 and 32 bits it stays empty and adds no bytes.
    std::vector<Rgb> palette;
    std::vector<int> index(p.rgb.size(), 0);
    if (bits <= 8) {
        for (std::size_t i = 0; i < p.rgb.size(); ++i) {
            std::size_t k = 0;
            while (k < palette.size() && !(palette[k] == p.rgb[i]))
                ++k;
            if (k == palette.size())
                palette.push_back(p.rgb[i]);
            index[i] = static_cast<int>(k);
        }
        // Filled up with black to the full 2, 16 or 256 entries, which fixes the pixel offset for
        // a given depth.
        while (palette.size() < (std::size_t{1} << bits))
            palette.push_back({});
    }
    const int stride = rowBytes(p.width, bits);
    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(palette.size() * 4);
    // File header, info header, then 4 bytes for each palette entry: at 4 bits that is 54 + 64 =
    // 118.
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(stride) * p.height;
    QByteArray out;
    out.append("BM", 2);
    put32(out, offset + imageBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(p.width));
    // The cast keeps the two's complement bits, so a height of -2 is stored as FE FF FF FF and
    // readBmp gets the sign back by casting to int32.
    put32(out, static_cast<std::uint32_t>(topDown ? -p.height : p.height));
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(bits));
    put32(out, 0); // BI_RGB
    put32(out, imageBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, static_cast<std::uint32_t>(palette.size()));
    put32(out, 0);
    for (const Rgb& c : palette) {
        out.append(static_cast<char>(c.b));
        out.append(static_cast<char>(c.g));
        out.append(static_cast<char>(c.r));
        out.append('\0');
    }
    for (int row = 0; row < p.height; ++row) {
        // row counts in file order and y in picture order: bottom-up with height 3, the first row
        // written is y = 2.
        const int y = topDown ? row : p.height - 1 - row;
        QByteArray line(stride, '\0');
        for (int x = 0; x < p.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * p.width + x;
            const Rgb c = p.rgb[i];
            switch (bits) {
            case 1:
                // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, shifted by 5.
                // The OR relies on the line starting as zeros.
                line[x / 8] = static_cast<char>(line[x / 8] | (index[i] << (7 - x % 8)));
                break;
            case 4:
                line[x / 2] = static_cast<char>(line[x / 2] | (index[i] << (x % 2 ? 0 : 4)));
                break;
            case 8:
                line[x] = static_cast<char>(index[i]);
                break;
            default: {
                const int at = x * (bits / 8);
                line[at] = static_cast<char>(c.b);
                line[at + 1] = static_cast<char>(c.g);
                line[at + 2] = static_cast<char>(c.r);
            }
            }
        }
        out.append(line);
    }
    return out;
}

// What an uncompressed BMP file holds: its depth and its pixels. Only what makeBmp writes and
// what a plain BMP writer produces (BI_RGB, or BI_BITFIELDS with the usual 32-bit masks).
struct Decoded {
    int bits = 0;
    Pixels pixels;
};

inline std::optional<Decoded> readBmp(const QByteArray& in) {
    if (in.size() < 54 || !in.startsWith("BM"))
        return std::nullopt;
    const std::uint32_t offset = get32(in, 10);
    const std::uint32_t headerSize = get32(in, 14);
    const auto width = static_cast<std::int32_t>(get32(in, 18));
    const auto rawHeight = static_cast<std::int32_t>(get32(in, 22));
    const int bits = get16(in, 28);
    const std::uint32_t compression = get32(in, 30);
    if (width <= 0 || rawHeight == 0 || (compression != 0 && compression != 3))
        return std::nullopt;
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    std::uint32_t colours = get32(in, 46);
    if (bits <= 8 && colours == 0)
        colours = 1u << bits;
    // With a 40-byte header, compression 3 puts three 4-byte masks between header and palette,
    // which moves the palette from 54 to 66.
    const qsizetype paletteAt = 14 + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
    const int stride = rowBytes(width, bits);
    // The last row must be complete, padding included; a file cut short gives no picture.
    if (in.size() < static_cast<qsizetype>(offset) + qsizetype{stride} * height)
        return std::nullopt;
    Decoded d;
    d.bits = bits;
    d.pixels.width = width;
    d.pixels.height = height;
    d.pixels.rgb.resize(static_cast<std::size_t>(width) * height);
    auto paletteColour = [&](int k) {
        const qsizetype at = paletteAt + qsizetype{k} * 4;
        return Rgb{static_cast<std::uint8_t>(in[at + 2]), static_cast<std::uint8_t>(in[at + 1]),
                   static_cast<std::uint8_t>(in[at])};
    };
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        const auto* line = reinterpret_cast<const std::uint8_t*>(in.constData()) + offset +
                           qsizetype{stride} * row;
        for (int x = 0; x < width; ++x) {
            Rgb c;
            switch (bits) {
            case 1:
                c = paletteColour((line[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                c = paletteColour((line[x / 2] >> (x % 2 ? 0 : 4)) & 15);
                break;
            case 8:
                c = paletteColour(line[x]);
                break;
            case 24:
            case 32: {
                const std::uint8_t* px = line + x * (bits / 8);
                c = {px[2], px[1], px[0]};
                break;
            }
            default:
                // An unsupported depth such as 16 gets this far and is refused at the first pixel.
                return std::nullopt;
            }
            d.pixels.rgb[static_cast<std::size_t>(y) * width + x] = c;
        }
    }
    return d;
}

} // namespace bmptest
