#pragma once
// Multi-point colour patterns as scripts hold them: a first colour set and points at fixed
// offsets from it, each with its own colours, that must all hold at one place. Reading and
// writing the two texts, finding the first or every match in a scan order, and how many pixels
// each part admits. Shared by the window and the zerith tool.
//
// Definitions:
// - A colour C-D admits a pixel when every channel lies within C-D and C+D, both ends
//   included (as BinarizeBitmap reads a deviation text); C alone means C-000000.
// - A point dx|dy|SET holds at (x, y) when the pixel (x + dx, y + dy) lies in the picture and
//   some colour of SET admits it; a negative point ("-" before its first colour) holds when
//   that pixel lies in the picture and no colour of SET admits it.
// - A pattern matches at (x, y) when its first set admits (x, y) and every point holds there.
// - A region (inclusive, corners in any order) limits where the first colour may lie; with
//   `strictRegion` every point's pixel must lie in it too.

#include "colour.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace colour {

struct PatternPoint {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    bool negative = false;
    std::vector<std::string> colours; // deviation texts, RRGGBB-DRDGDB in upper case
    friend bool operator==(const PatternPoint&, const PatternPoint&) = default;
};

struct Pattern {
    std::vector<std::string> first; // deviation texts, RRGGBB-DRDGDB in upper case
    std::vector<PatternPoint> points;
    friend bool operator==(const Pattern&, const Pattern&) = default;
};

// A pattern text that was refused, with every piece of it that is wrong.
class PatternTextError : public std::runtime_error {
public:
    enum class Kind {
        BadColour,  // not RRGGBB or RRGGBB-DRDGDB in hex (a "-" before a later colour too)
        BadOffset,  // a point's dx or dy is not a decimal 32-bit integer
        BadPoint,   // a point without dx, dy and at least one colour
        EmptyPart,  // nothing between two separators (the token is the text it is in)
        NoText,     // the first set is empty
        ExtraLines, // a pattern file with more than two lines (the token is the third)
    };
    struct Token {
        Kind kind;
        std::string text;
        friend bool operator==(const Token&, const Token&) = default;
    };
    enum class Part { First, Points, File };

    PatternTextError(Part part, std::vector<Token> tokens);
    Part part() const { return part_; }
    const std::vector<Token>& tokens() const { return tokens_; }

private:
    Part part_;
    std::vector<Token> tokens_;
};

// A set of pattern colours: RRGGBB or RRGGBB-DRDGDB (either case) joined by "|", nothing else.
// Returns the colours as deviation texts in upper case, in order.
std::vector<std::string> ParsePatternSet(std::string_view text);

// The points text: dx|dy|COLOUR[|COLOUR...] joined by ",", a "-" before a point's first colour
// making it negative. An empty text is a pattern without points.
std::vector<PatternPoint> ParsePatternPoints(std::string_view text);

// Both texts; a refusal names the bad tokens of the first set when it has any, else those of
// the points (a caller that names both at once reads the two texts apart).
Pattern ParsePattern(std::string_view first, std::string_view points);

// A pattern laid out in a file: the first set on the first line, the points on the second (the
// second may be missing: no points). Blanks (spaces, tabs) are allowed around every separator
// and at either end of a line; blank lines are skipped; lines may end in "\r\n".
Pattern ParsePatternFile(std::string_view content);

// The texts a script takes, without blanks: the first set joined by "|" and the points text.
std::string FormatPatternSet(std::span<const std::string> colours);
std::string FormatPatternPoints(std::span<const PatternPoint> points);

// A pixel position.
struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The orders in which matches are found, by number as scripts give them:
// 0 rows top to bottom, each left to right; 1 rows bottom to top, left to right; 2 rows top to
// bottom, right to left; 3 rows bottom to top, right to left; 4 outward from the region's
// centre ((X1 + X2) / 2, (Y1 + Y2) / 2, halves kept) by squared distance, ties by y then x;
// 5 columns left to right, each top to bottom; 6 columns right to left, top to bottom;
// 7 columns left to right, bottom to top; 8 columns right to left, bottom to top.
constexpr int kScanOrders = 9;

struct FindOptions {
    // Where the first colour may lie (corners in any order, clipped to the picture); the
    // whole picture without one. Order 4 measures from the centre of the region as given.
    std::optional<PixelRect> region;
    bool strictRegion = false; // every point's pixel in the region too
    int dir = 0;               // 0 to 8, see above; others read as 0
    // At most this many matches from FindAll, the first ones in the scan order.
    std::size_t limit = std::numeric_limits<std::size_t>::max();
    unsigned threads = 1; // 0 means: use every hardware thread
};

// Whether `a` comes before `b` in the scan order (for the region of `options`, the picture
// without one).
bool ScansBefore(const PixelPoint& a, const PixelPoint& b, const FindOptions& options, int width,
                 int height);

// Matches listed in row order (0) put in the scan order of `options` (for its region, the
// picture without one), the first options.limit of them kept.
void PutInScanOrder(std::vector<PixelPoint>& matches, const FindOptions& options, int width,
                    int height);

// A pattern read into the tables a search uses; build it once to search many pictures.
class PatternMatcher {
public:
    explicit PatternMatcher(const Pattern& pattern);
    ~PatternMatcher();
    PatternMatcher(PatternMatcher&&) noexcept;
    PatternMatcher& operator=(PatternMatcher&&) noexcept;

    // Whether the pattern matches at (x, y), with the region and strictness of `options`.
    bool matchesAt(const ImageView& image, int x, int y, const FindOptions& options = {}) const;
    // The first match in the scan order.
    std::optional<PixelPoint> findFirst(const ImageView& image,
                                        const FindOptions& options = {}) const;
    // Every match in the scan order (at most options.limit).
    std::vector<PixelPoint> findAll(const ImageView& image, const FindOptions& options = {}) const;
    // How many places match, whatever the limit.
    std::uint64_t countAll(const ImageView& image, const FindOptions& options = {}) const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

std::optional<PixelPoint> FindFirst(const ImageView& image, const Pattern& pattern,
                                    const FindOptions& options = {});
std::vector<PixelPoint> FindAll(const ImageView& image, const Pattern& pattern,
                                const FindOptions& options = {});

// How many pixels of the picture each part's colours admit: the first set, then each point's
// set in order (the colours it names, whether the point is negative or not).
struct PatternCounts {
    std::uint64_t first = 0;
    std::vector<std::uint64_t> points;
};
PatternCounts CountPatternColours(const ImageView& image, const Pattern& pattern,
                                  unsigned threads = 1);

} // namespace colour
