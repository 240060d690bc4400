/*
 * Decides from a file's first bytes and its size whether its rows can be used as they lie, and
 * offers the helpers for working on such rows with several threads and printing the result. A file
 * that does not qualify gives an empty result instead of an error, so the caller can leave it to
 * another reader.
 */
#include "PlainBmp.h"

#include "FileNames.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

namespace cli {
namespace {

// The limits the commands' picture loader sets: any picture beyond them goes to the loader,
// which refuses it with its own message.
constexpr std::int64_t kMaxSide = 30000;
// Counted at 4 bytes a pixel, so it can bind before the side limit: a picture 30000 wide may have
// at most 8947 rows.
constexpr std::int64_t kMaxDecodedBytes = std::int64_t{1} << 30;

constexpr std::int64_t kFileHeaderSize = 14;

// Reads the lowest byte first. The caller makes sure that bytes `at` to `at` + 3 exist.
std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The first check guarantees 54 bytes, which covers all the fields read below; the last of them
// ends at byte 33.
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
    // Held in 64 bits so that negating the lowest 32-bit value cannot overflow.
    std::int64_t height = static_cast<std::int32_t>(U32(head, 22));
    if (height < 0) {
        height = -height;
        layout.topDown = true;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height * 4 > kMaxDecodedBytes || U16(head, 26) != 1 || U16(head, 28) != 24 ||
        U32(head, 30) != 0) {
        return std::nullopt;
    }
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    // Rows are padded to 4 bytes: a width of 5 takes 15 bytes of pixels and a stride of 16.
    if (layout.pixelOffset < kFileHeaderSize + headerSize || layout.pixelOffset >= size ||
        size - layout.pixelOffset < layout.rowStride() * height) {
        return std::nullopt;
    }
    return layout;
}

} // namespace

std::optional<PlainBmp> OpenPlainBmp(const std::string& nativeName) {
    const QString name = imageio::FileNameFromNative(QByteArray::fromStdString(nativeName));
    auto file = std::make_unique<QFile>(name);
    if (QFile::encodeName(name) != imageio::NativeFileName(name) || !QFileInfo(*file).isFile() ||
        !file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return std::nullopt;
    }
    // Enough for the file header and the longest accepted info header.
    const QByteArray head = file->read(kFileHeaderSize + 124);
    const std::optional<PlainLayout> layout =
        PlainLayoutOf(std::span(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                static_cast<std::size_t>(head.size())),
                      file->size());
    if (!layout) {
        return std::nullopt;
    }
    return PlainBmp{std::move(file), *layout};
}

// "1E90FF-080A0C" becomes "FF901E-0C0A08". The text must have the full 13 characters, as the
// positions are fixed.
std::string RedBlueSwapped(std::string text) {
    std::swap_ranges(text.begin(), text.begin() + 2, text.begin() + 4);
    std::swap_ranges(text.begin() + 7, text.begin() + 9, text.begin() + 11);
    return text;
}

unsigned ReadingThreads() {
    constexpr unsigned kMaxReadingThreads = 8;
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxReadingThreads);
}

// `threads` must be at least 1, and `work` must not let an exception escape, or the joins below
// would be missed.
void OnThreads(unsigned threads, const std::function<void(unsigned lane)>& work) {
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned lane = 1; lane < threads; ++lane) {
        try {
            helpers.emplace_back(work, lane);
        } catch (const std::system_error&) {
            // Lanes that did not start are never run, so `work` has to draw its tasks from a
            // shared pool, not from its lane number.
            break;
        }
    }
    work(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

int WriteOutput(const std::string& text) {
    // The flush brings out errors that buffering would hide until exit.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        std::fputs("zerith: cannot write to standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace cli
