#include "PlainBmpFind.h"

#include "PlainBmp.h"
#include "SearchArguments.h"
#include "colour.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

namespace cli {
namespace {

using colour::FindOptions;
using colour::PixelPoint;
using colour::PixelRect;

// The picture cut into pieces of whole rows, numbered in the order a search needs them: from
// the bottom for the orders that scan rows bottom to top, from the top for all others.
struct Pieces {
    int height = 0;
    int rowsPerPiece = 1;
    bool fromBottom = false;

    int count() const { return (height + rowsPerPiece - 1) / rowsPerPiece; }
    // The picture's rows [first, end) of piece `n`.
    std::pair<int, int> rows(int n) const {
        const std::int64_t a = std::int64_t{n} * rowsPerPiece;
        const std::int64_t b = std::min<std::int64_t>(a + rowsPerPiece, height);
        return fromBottom ? std::pair{static_cast<int>(height - b), static_cast<int>(height - a)}
                          : std::pair{static_cast<int>(a), static_cast<int>(b)};
    }
};

// The search of the picture's rows [first, end), held in `piece`, with the options' region
// cut to those rows; the matches in the picture's coordinates, in the order `dir` (0 to 3)
// within the piece.
std::vector<PixelPoint> SearchPiece(const colour::PatternMatcher& matcher,
                                    const colour::ImageView& piece, int first,
                                    const FindOptions& options, int dir) {
    FindOptions cut;
    cut.dir = dir;
    cut.threads = 1;
    if (options.region) {
        const PixelRect& r = *options.region;
        const std::int64_t top = std::max<std::int64_t>(std::min(r.y1, r.y2), first);
        const std::int64_t bottom =
            std::min<std::int64_t>(std::max(r.y1, r.y2), std::int64_t{first} + piece.height - 1);
        if (top > bottom) {
            return {};
        }
        cut.region =
            PixelRect{r.x1, static_cast<int>(top - first), r.x2, static_cast<int>(bottom - first)};
    }
    std::vector<PixelPoint> found = matcher.findAll(piece, cut);
    for (PixelPoint& p : found) {
        p.y += first;
    }
    return found;
}

// The lines "zerith find" prints for the picture in the file, read a piece at a time by a few
// threads, each searching the pieces it read; nothing when the file ends before its last row.
// The orders that scan rows stop reading once the pieces searched hold the matches wanted.
std::optional<std::string> FindInRows(const PlainBmp& bmp, const colour::PatternMatcher& matcher,
                                      const FindOptions& options, bool all) {
    const PlainLayout& layout = bmp.layout;
    const std::int64_t stride = layout.rowStride();
    const bool byRows = options.dir <= 3;
    Pieces pieces;
    pieces.height = layout.height;
    pieces.rowsPerPiece =
        static_cast<int>(std::clamp<std::int64_t>(kPieceBytes / stride, 1, layout.height));
    pieces.fromBottom = options.dir == 1 || options.dir == 3;
    const std::size_t wanted = all ? options.limit : 1;

    std::vector<std::vector<PixelPoint>> found(static_cast<std::size_t>(pieces.count()));
    std::vector<bool> done(found.size());
    std::mutex lock;
    int next = 0;
    int stopAt = pieces.count();   // no piece from here on is needed
    int searched = 0;              // pieces [0, searched) are searched
    std::size_t matchesBefore = 0; // in those pieces
    bool complete = true;
    auto work = [&](unsigned) {
        try {
            std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride) *
                                             static_cast<std::size_t>(pieces.rowsPerPiece));
            for (;;) {
                int n = 0;
                std::pair<int, int> rows;
                {
                    const std::lock_guard hold(lock);
                    if (next >= stopAt || !complete) {
                        return;
                    }
                    n = next++;
                    rows = pieces.rows(n);
                    // A bottom-up file holds the picture's last row first.
                    const int fileRow = layout.topDown ? rows.first : layout.height - rows.second;
                    const std::int64_t bytes = stride * (rows.second - rows.first);
                    if (!bmp.file->seek(layout.pixelOffset + stride * fileRow) ||
                        bmp.file->read(reinterpret_cast<char*>(buffer.data()), bytes) != bytes) {
                        complete = false;
                        return;
                    }
                }
                const int height = rows.second - rows.first;
                const colour::ImageView piece{
                    layout.width, height, layout.topDown ? stride : -stride,
                    layout.topDown ? buffer.data() : buffer.data() + stride * (height - 1)};
                std::vector<PixelPoint> matches =
                    SearchPiece(matcher, piece, rows.first, options, byRows ? options.dir : 0);
                const std::lock_guard hold(lock);
                found[static_cast<std::size_t>(n)] = std::move(matches);
                done[static_cast<std::size_t>(n)] = true;
                while (searched < pieces.count() && done[static_cast<std::size_t>(searched)]) {
                    matchesBefore += found[static_cast<std::size_t>(searched++)].size();
                    if (byRows && matchesBefore >= wanted) {
                        stopAt = std::min(stopAt, searched);
                    }
                }
            }
        } catch (const std::exception&) {
            const std::lock_guard hold(lock);
            complete = false;
        }
    };
    OnThreads(ReadingThreads(), work);
    if (!complete) {
        return std::nullopt;
    }

    std::vector<PixelPoint> matches;
    for (int n = 0; n < stopAt; ++n) {
        const std::vector<PixelPoint>& part = found[static_cast<std::size_t>(n)];
        matches.insert(matches.end(), part.begin(), part.end());
    }
    FindOptions order = options;
    order.limit = wanted;
    if (byRows) {
        order.dir = 0; // found in the order asked for already
    }
    colour::PutInScanOrder(matches, order, layout.width, layout.height);
    if (!all) {
        return matches.empty() ? std::string("-1,-1\n") : PointLines(matches);
    }
    return PointLines(matches);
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
        // The pixels are blue, green, red: the set says the same with red and blue swapped.
        for (std::string& text : request.pattern.first) {
            text = RedBlueSwapped(text);
        }
        // The rows are read, not mapped (see MatchPlainBmp). A file that holds fewer rows than
        // its headers say by then is left to the commands, which say so.
        const std::optional<std::string> lines =
            FindInRows(*bmp, colour::PatternMatcher(request.pattern), request.options, request.all);
        if (!lines) {
            return std::nullopt;
        }
        return WriteOutput(*lines);
    } catch (const std::exception&) {
        // Bad arguments, or too little memory: the commands say so in their words.
        return std::nullopt;
    }
}

} // namespace cli
