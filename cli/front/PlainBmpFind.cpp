#include "PlainBmpFind.h"

#include "PlainBmp.h"
#include "SearchArguments.h"
#include "colour.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>

namespace cli {
namespace {

// Reads `bytes` bytes from the file's current position; false when it ends before.
bool ReadExactly(QFile& file, std::uint8_t* to, std::int64_t bytes) {
    constexpr std::int64_t kChunk = std::int64_t{1} << 24;
    while (bytes > 0) {
        const std::int64_t want = std::min(bytes, kChunk);
        if (file.read(reinterpret_cast<char*>(to), want) != want) {
            return false;
        }
        to += want;
        bytes -= want;
    }
    return true;
}

} // namespace

std::optional<int> FindPlainBmp(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "find") {
        return std::nullopt;
    }
    // Help is the commands' to print.
    if (std::any_of(args.begin(), args.end(),
                    [](const std::string& arg) { return arg == "--help" || arg == "-h"; })) {
        return std::nullopt;
    }
    try {
        FindRequest request = ParseFindArguments({args.begin() + 1, args.end()});
        const std::optional<PlainBmp> bmp = OpenPlainBmp(request.image);
        if (!bmp) {
            return std::nullopt;
        }
        const PlainLayout& layout = bmp->layout;
        // The rows are read, not mapped (see MatchPlainBmp), all of them: every scan order
        // starts somewhere else in the file. A file that holds fewer rows than its headers say
        // by then is left to the commands, which say so.
        const std::int64_t stride = layout.rowStride();
        const auto rows = std::make_unique_for_overwrite<std::uint8_t[]>(
            static_cast<std::size_t>(stride * layout.height));
        if (!bmp->file->seek(layout.pixelOffset) ||
            !ReadExactly(*bmp->file, rows.get(), stride * layout.height)) {
            return std::nullopt;
        }
        // A bottom-up file is the picture seen from its last row, backwards.
        const colour::ImageView view{layout.width, layout.height, layout.topDown ? stride : -stride,
                                     layout.topDown ? rows.get()
                                                    : rows.get() + stride * (layout.height - 1)};
        // The pixels are blue, green, red: the set says the same with red and blue swapped.
        for (std::string& text : request.pattern.first) {
            text = RedBlueSwapped(text);
        }
        return WriteOutput(MatchLines(colour::PatternMatcher(request.pattern), view,
                                      request.options, request.all));
    } catch (const std::exception&) {
        // Bad arguments, or too little memory: the commands say so in their words.
        return std::nullopt;
    }
}

} // namespace cli
