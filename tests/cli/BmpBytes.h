#pragma once
// BMP files of every layout, written byte by byte, for the tests of the tool's own BMP reading.

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace clitest {

struct Rgb {
    int r, g, b;
};

struct BmpFile {
    const char* name;
    int width;
    int height; // negative: rows stored top-down
    int headerSize = 40;
    int bitsPerPixel = 24;
    int gap = 0;      // bytes between the headers and the pixels
    int trailing = 0; // bytes after the pixels
    int cut = 0;      // bytes missing from the end
    int exitCode = 0;
};

inline void PutLittleEndian(QByteArray& bytes, int at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// The file's bytes for the picture whose pixel (x, y) is pixelAt(x, y).
inline QByteArray BmpBytes(const BmpFile& f, const std::function<Rgb(int, int)>& pixelAt) {
    const int rows = f.height < 0 ? -f.height : f.height;
    const int bytesPerPixel = f.bitsPerPixel / 8;
    const int stride = (f.width * f.bitsPerPixel + 31) / 32 * 4;
    const int offset = 14 + f.headerSize + f.gap;
    QByteArray bytes(offset + stride * rows + f.trailing, '\x5A');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLittleEndian(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
    PutLittleEndian(bytes, 6, 0, 4);
    PutLittleEndian(bytes, 10, static_cast<std::uint32_t>(offset), 4);
    PutLittleEndian(bytes, 14, static_cast<std::uint32_t>(f.headerSize), 4);
    for (int at = 18; at < 14 + f.headerSize; ++at) {
        bytes[at] = 0;
    }
    PutLittleEndian(bytes, 18, static_cast<std::uint32_t>(f.width), 4);
    PutLittleEndian(bytes, 22, static_cast<std::uint32_t>(f.height), 4);
    PutLittleEndian(bytes, 26, 1, 2);
    PutLittleEndian(bytes, 28, static_cast<std::uint32_t>(f.bitsPerPixel), 2);
    PutLittleEndian(bytes, 34, static_cast<std::uint32_t>(stride * rows), 4);
    for (int y = 0; y < rows; ++y) {
        const int fileRow = f.height < 0 ? y : rows - 1 - y;
        for (int x = 0; x < f.width; ++x) {
            const Rgb p = pixelAt(x, y);
            const int at = offset + fileRow * stride + x * bytesPerPixel;
            bytes[at] = static_cast<char>(p.b);
            bytes[at + 1] = static_cast<char>(p.g);
            bytes[at + 2] = static_cast<char>(p.r);
            if (bytesPerPixel == 4) {
                bytes[at + 3] = 0;
            }
        }
    }
    bytes.chop(f.cut);
    return bytes;
}

} // namespace clitest
