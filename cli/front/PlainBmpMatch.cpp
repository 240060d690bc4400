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
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

namespace cli {
namespace {

// The limits the commands' picture loader sets: any picture beyond them goes to the loader,
// which refuses it with its own message.
constexpr std::int64_t kMaxSide = 30000;
constexpr std::int64_t kMaxDecodedBytes = std::int64_t{1} << 30;

constexpr std::int64_t kFileHeaderSize = 14;

// The bytes read at a time: whole rows, at least one.
constexpr std::int64_t kPieceBytes = std::int64_t{1} << 17;

// Where the rows of a BMP lie in its file.
struct PlainLayout {
    std::int64_t pixelOffset = 0;
    int width = 0;
    int height = 0; // a top-down file's too: the order of the rows does not matter here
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

// The threads that read and count the pieces of a picture. Reading is one piece at a time
// anyway; a few threads keep it busy while the pieces read are counted.
constexpr unsigned kMaxCountingThreads = 8;

// Reads the rows of the picture from `file` (at its first row) and counts them into the lanes
// of `counter`, a thread to a lane: each thread reads a piece under a lock, in the file's order,
// and counts it in its own buffer while the others read, so that a piece is counted where it
// was just read. Pieces small enough to stay in the core's cache read about as fast as `cat`
// reads. False when the file ends before the last row.
bool CountRows(QFile& file, const PlainLayout& layout, unsigned threads,
               colour::SetHitsCounter& counter) {
    const std::int64_t stride = layout.rowStride();
    const int rowsPerPiece =
        static_cast<int>(std::clamp<std::int64_t>(kPieceBytes / stride, 1, layout.height));
    std::mutex reading;
    int rowsRead = 0;
    bool complete = true;
    auto work = [&](unsigned lane) {
        std::vector<std::uint8_t> piece(static_cast<std::size_t>(stride * rowsPerPiece));
        for (;;) {
            int rows = 0;
            {
                const std::lock_guard lock(reading);
                rows = std::min(rowsPerPiece, layout.height - rowsRead);
                if (rows <= 0 || !complete) {
                    return;
                }
                const std::int64_t bytes = stride * rows;
                if (file.read(reinterpret_cast<char*>(piece.data()), bytes) != bytes) {
                    complete = false;
                    return;
                }
                rowsRead += rows;
            }
            counter.add(colour::ImageView{layout.width, rows, stride, piece.data()}, lane);
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned lane = 1; lane < threads; ++lane) {
        try {
            helpers.emplace_back(work, lane);
        } catch (const std::system_error&) {
            break; // the threads started so far, this one among them, read and count it all
        }
    }
    work(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return complete;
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
            !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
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
        std::vector<std::string> swapped;
        swapped.reserve(set.size());
        for (const std::string& text : set) {
            swapped.push_back(RedBlueSwapped(text));
        }
        // The rows are read a piece at a time, not mapped: a mapped file that another program
        // shortens while it is counted ends this program with a bus error, where a read just
        // comes up short. A file that holds fewer rows than its headers say by then is left to
        // the commands, which say so.
        const unsigned threads =
            std::clamp(std::thread::hardware_concurrency(), 1u, kMaxCountingThreads);
        colour::SetHitsCounter counter(swapped,
                                       static_cast<std::size_t>(layout->width) *
                                           static_cast<std::size_t>(layout->height),
                                       threads);
        if (!file.seek(layout->pixelOffset) || !CountRows(file, *layout, threads, counter)) {
            return std::nullopt;
        }
        const colour::SetHits hits = counter.hits();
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
