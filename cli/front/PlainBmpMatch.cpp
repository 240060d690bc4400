#include "PlainBmpMatch.h"

#include "Arguments.h"
#include "DeviationSet.h"
#include "FileNames.h"
#include "MatchOutput.h"
#include "colour.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>

namespace cli {
namespace {

// The limits the commands' picture loader sets: any picture beyond them goes to the loader,
// which refuses it with its own message.
constexpr std::int64_t kMaxSide = 30000;
constexpr std::int64_t kMaxDecodedBytes = std::int64_t{1} << 30;

constexpr std::int64_t kFileHeaderSize = 14;

// Where the rows of a BMP lie in its file.
struct PlainLayout {
    std::int64_t pixelOffset = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
    std::int64_t rowStride() const { return (std::int64_t{width} * 24 + 31) / 32 * 4; }
};

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The layout of an uncompressed 24-bit BMP whose headers the commands' loader accepts as they
// are and whose rows are all in the file; nothing for any other file.
std::optional<PlainLayout> PlainLayoutOf(std::span<const std::uint8_t> head, std::int64_t size) {
    const auto have = static_cast<std::int64_t>(head.size());
    if (have < kFileHeaderSize + 40 || head[0] != 'B' || head[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t headerSize = U32(head, 14);
    static constexpr std::array<std::uint32_t, 5> infoHeaders{40, 52, 56, 108, 124};
    if (std::find(infoHeaders.begin(), infoHeaders.end(), headerSize) == infoHeaders.end() ||
        have < kFileHeaderSize + headerSize) {
        return std::nullopt;
    }
    PlainLayout layout;
    layout.pixelOffset = U32(head, 10);
    const std::int64_t width = static_cast<std::int32_t>(U32(head, 18));
    std::int64_t height = static_cast<std::int32_t>(U32(head, 22));
    if (height < 0) {
        layout.topDown = true;
        height = -height;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height * 4 > kMaxDecodedBytes || U16(head, 26) != 1 || U16(head, 28) != 24 ||
        U32(head, 30) != 0) {
        return std::nullopt;
    }
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    if (layout.pixelOffset < kFileHeaderSize + headerSize || layout.pixelOffset >= size ||
        size - layout.pixelOffset < layout.rowStride() * height) {
        return std::nullopt;
    }
    return layout;
}

// The same text for pixels kept blue, green, red (as a BMP file keeps them): red and blue
// swapped in both the colour and the deviation.
std::string RedBlueSwapped(std::string text) {
    std::swap_ranges(text.begin(), text.begin() + 2, text.begin() + 4);
    std::swap_ranges(text.begin() + 7, text.begin() + 9, text.begin() + 11);
    return text;
}

} // namespace

std::optional<int> MatchPlainBmp(const std::vector<std::string>& args) {
    if (args.size() != 3 || args[0] != "match" || args[1].starts_with('-') ||
        args[2].starts_with('-')) {
        return std::nullopt;
    }
    try {
        const std::vector<std::string> set = ParseDeviationSet(args[2]);
        const QString name = imageio::FileNameFromNative(QByteArray::fromStdString(args[1]));
        QFile file(name);
        // Names whose bytes Qt's own conversion would change are left to the commands.
        if (QFile::encodeName(name) != imageio::NativeFileName(name) || !QFileInfo(file).isFile() ||
            !file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const QByteArray head = file.read(kFileHeaderSize + 124);
        const std::optional<PlainLayout> layout =
            PlainLayoutOf(std::span(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                    static_cast<std::size_t>(head.size())),
                          file.size());
        if (!layout) {
            return std::nullopt;
        }
        const std::int64_t stride = layout->rowStride();
        const uchar* rows = file.map(layout->pixelOffset, stride * layout->height);
        if (rows == nullptr) {
            return std::nullopt;
        }
        // The file's rows go from the bottom of the picture up unless it says otherwise.
        const colour::ImageView view =
            layout->topDown ? colour::ImageView{layout->width, layout->height, stride, rows}
                            : colour::ImageView{layout->width, layout->height, -stride,
                                                rows + stride * (layout->height - 1)};
        std::vector<std::string> swapped;
        swapped.reserve(set.size());
        for (const std::string& text : set) {
            swapped.push_back(RedBlueSwapped(text));
        }
        const colour::SetHits hits =
            colour::CountSetHits(view, swapped, std::nullopt, {.threads = 0});
        const std::string block = MatchBlock(set, hits, false);
        if (std::fwrite(block.data(), 1, block.size(), stdout) != block.size() ||
            std::fflush(stdout) != 0) {
            std::fputs("zerith: cannot write to standard output\n", stderr);
            return 1;
        }
        return 0;
    } catch (const std::exception&) {
        // A bad set, or too little memory: the commands say so in their words.
        return std::nullopt;
    }
}

} // namespace cli
