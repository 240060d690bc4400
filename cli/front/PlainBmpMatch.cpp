#include "PlainBmpMatch.h"

#include "Arguments.h"
#include "DeviationSet.h"
#include "MatchOutput.h"
#include "PlainBmp.h"
#include "colour.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>

namespace cli {
namespace {

// Reads the rows of the picture from `file` (at its first row) and counts them into the lanes
// of `counter`, a thread to a lane: each thread reads a piece under a lock, in the file's order,
// and counts it in its own buffer while the others read, so that a piece is counted where it
// was just read. False when the file ends before the last row.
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
    OnThreads(threads, work);
    return complete;
}

} // namespace

std::optional<int> MatchPlainBmp(const std::vector<std::string>& args) {
    if (args.size() != 3 || args[0] != "match" || args[1].starts_with('-') ||
        args[2].starts_with('-')) {
        return std::nullopt;
    }
    try {
        const std::vector<std::string> set = ParseDeviationSet(args[2]);
        std::optional<PlainBmp> bmp = OpenPlainBmp(args[1]);
        if (!bmp) {
            return std::nullopt;
        }
        const PlainLayout* layout = &bmp->layout;
        QFile& file = *bmp->file;
        std::vector<std::string> swapped;
        swapped.reserve(set.size());
        for (const std::string& text : set) {
            swapped.push_back(RedBlueSwapped(text));
        }
        // The rows are read a piece at a time, not mapped: a mapped file that another program
        // shortens while it is counted ends this program with a bus error, where a read just
        // comes up short. A file that holds fewer rows than its headers say by then is left to
        // the commands, which say so.
        const unsigned threads = ReadingThreads();
        colour::SetHitsCounter counter(swapped,
                                       static_cast<std::size_t>(layout->width) *
                                           static_cast<std::size_t>(layout->height),
                                       threads);
        if (!file.seek(layout->pixelOffset) || !CountRows(file, *layout, threads, counter)) {
            return std::nullopt;
        }
        const colour::SetHits hits = counter.hits();
        return WriteOutput(MatchBlock(set, hits, false));
    } catch (const std::exception&) {
        // A bad set, or too little memory: the commands say so in their words.
        return std::nullopt;
    }
}

} // namespace cli
