#pragma once
// Plain pictures as the front reads them itself: uncompressed 24-bit BMP files, whose rows are
// used as they lie in the file, blue, green, red, without decoding the picture first.

#include <QFile>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cli {

// Where the rows of a BMP lie in its file.
struct PlainLayout {
    std::int64_t pixelOffset = 0;
    int width = 0;
    int height = 0;
    bool topDown = false; // the first row in the file is the picture's top row
    std::int64_t rowStride() const { return (std::int64_t{width} * 24 + 31) / 32 * 4; }
};

struct PlainBmp {
    std::unique_ptr<QFile> file; // open for reading, unbuffered
    PlainLayout layout;
};

// The file named `name` (bytes as given on the command line) when it is a regular file holding
// an uncompressed 24-bit BMP whose headers the commands' loader accepts as they are and whose
// rows are all in the file; nothing for any other file, and for names whose bytes Qt's own
// conversion would change (those are left to the commands).
std::optional<PlainBmp> OpenPlainBmp(const std::string& name);

// The same deviation text (RRGGBB-DRDGDB) for pixels kept blue, green, red: red and blue
// swapped in both the colour and the deviation.
std::string RedBlueSwapped(std::string text);

// The bytes read at a time: whole rows, at least one. Pieces this small stay in the core's
// cache between being read and being used, and read about as fast as `cat` reads.
constexpr std::int64_t kPieceBytes = std::int64_t{1} << 17;

// The threads that read the pieces of a picture and work on them: reading is one piece at a
// time anyway; a few threads keep it busy while the pieces read are worked on.
unsigned ReadingThreads();

// Runs work(lane) on `threads` threads, lane 0 on this one, and waits for them all. When no
// more threads can be started, those started so far do it all.
void OnThreads(unsigned threads, const std::function<void(unsigned lane)>& work);

// Writes `text` to standard output: 0 when it is all written, else 1 with the commands' message.
int WriteOutput(const std::string& text);

} // namespace cli
