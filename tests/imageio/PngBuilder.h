#pragma once
// Writes PNG files from samples the test chose, byte by byte, so that the test knows exactly
// what a file holds, without asking any decoder: every colour type and bit depth, Adam7
// interlacing, and the chunks that must not change the colours (transparency, gamma, significant
// bits).

#include <QByteArray>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace pngtest {

inline void PutBe32(QByteArray& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(static_cast<char>((v >> shift) & 0xFF));
    }
}

inline std::uint32_t Crc32(const QByteArray& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void AddChunk(QByteArray& png, const char* type, const QByteArray& data) {
    PutBe32(png, static_cast<std::uint32_t>(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    png += body;
    PutBe32(png, Crc32(body));
}

// A zlib stream of `data` (qCompress puts a four-byte length before one).
inline QByteArray Zlib(const QByteArray& data) {
    return qCompress(data).mid(4);
}

struct Png {
    int width = 0;
    int height = 0;
    int depth = 8;
    int colourType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool interlaced = false;
    // width * height * channels samples, row by row, each below 2^depth (palette: indices).
    std::vector<std::uint32_t> samples;
    std::vector<QRgb> palette;
    QByteArray trns;   // the tRNS chunk's data as stored (empty: none)
    QByteArray extras; // whole chunks put before the pixel data (gAMA, sBIT, ...)

    int channels() const {
        return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    }

    // A stored row of the pixels at x = first, first + step, ... of picture row y, behind
    // filter type 0.
    QByteArray Row(int y, int first, int step) const {
        const int n = channels();
        QByteArray row(1, '\0');
        std::uint32_t bits = 0;
        int count = 0;
        for (int x = first; x < width; x += step) {
            for (int c = 0; c < n; ++c) {
                const std::uint32_t v = samples[(static_cast<std::size_t>(y) * width + x) * n + c];
                bits = (bits << depth) | v;
                count += depth;
                while (count >= 8) {
                    row.append(static_cast<char>((bits >> (count - 8)) & 0xFF));
                    count -= 8;
                }
            }
        }
        if (count > 0) {
            row.append(static_cast<char>((bits << (8 - count)) & 0xFF));
        }
        return row;
    }

    QByteArray Build() const {
        QByteArray raw;
        if (!interlaced) {
            for (int y = 0; y < height; ++y) {
                raw += Row(y, 0, 1);
            }
        } else {
            // Adam7: the first row and column of each pass, and its steps.
            static constexpr int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0},
                                                 {0, 2}, {1, 0}, {0, 1}};
            static constexpr int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4},
                                                {2, 4}, {2, 2}, {1, 2}};
            for (int pass = 0; pass < 7; ++pass) {
                const int x0 = kStart[pass][0];
                if (x0 >= width) {
                    continue; // a pass of no columns has no rows either
                }
                for (int y = kStart[pass][1]; y < height; y += kStep[pass][1]) {
                    raw += Row(y, x0, kStep[pass][0]);
                }
            }
        }
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        QByteArray header;
        PutBe32(header, static_cast<std::uint32_t>(width));
        PutBe32(header, static_cast<std::uint32_t>(height));
        header.append(static_cast<char>(depth));
        header.append(static_cast<char>(colourType));
        header.append('\0');
        header.append('\0');
        header.append(interlaced ? '\1' : '\0');
        AddChunk(png, "IHDR", header);
        png += extras;
        if (!palette.empty()) {
            QByteArray plte;
            for (QRgb c : palette) {
                plte.append(static_cast<char>(qRed(c)));
                plte.append(static_cast<char>(qGreen(c)));
                plte.append(static_cast<char>(qBlue(c)));
            }
            AddChunk(png, "PLTE", plte);
        }
        if (!trns.isEmpty()) {
            AddChunk(png, "tRNS", trns);
        }
        AddChunk(png, "IDAT", Zlib(raw));
        AddChunk(png, "IEND", {});
        return png;
    }
};

} // namespace pngtest
