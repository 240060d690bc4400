#pragma once
// Deviation sets as scripts hold them: reading a set text exactly or laid out over lines,
// writing one, reading typed numbers and pasted colours, and counting what a set matches in a
// picture, in total and split by a target rectangle. Shared by the window and the zerith tool,
// so that each of these rules exists once.

#include "colour.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace colour {

// Why a text is not a colour. Positions count characters from 1, in the text as it was given
// (blanks before it included), as a user counts them in what they typed.
struct ColourTextError {
    enum class Kind {
        Empty,         // nothing but blanks
        NotHexDigit,   // `character`, at `position`, is not a hex digit
        TooFewDigits,  // only `digits` hex digits; `position` is where the next one is missing
        TooManyDigits, // `digits` hex digits; `character`, at `position`, is the seventh
    };
    Kind kind = Kind::Empty;
    std::size_t position = 0; // 0 for Empty
    std::string character;    // UTF-8; empty for Empty and TooFewDigits
    std::size_t digits = 0;   // the hex digits in all, or for NotHexDigit those before it
    friend bool operator==(const ColourTextError&, const ColourTextError&) = default;
};

// A colour as people write one: six hex digits in either case, with "#" or "0x" (or "0X")
// before them or not, blanks and control characters at either end left out. The one reading of
// a colour for every place one is typed, pasted or given: the colour box, the colour list's
// paste, the tool's arguments and colour files.
struct ColourTextReading {
    std::string colour;    // RRGGBB in upper case; empty when the text is refused
    ColourTextError error; // why it was refused
    explicit operator bool() const { return !colour.empty(); }
};
ColourTextReading ReadColourText(std::string_view text);

// A text that was refused, with the piece that is wrong.
class SetTextError : public std::runtime_error {
public:
    enum class Kind {
        BadDeviationText, // token() is not six hex digits, "-" and six more
        BadColourText,    // token() is not a colour (six hex digits, "#" or "0x" before them)
        EmptyPart,        // token() (the text, or its line) has nothing between two "|"
        NoText,           // the text holds nothing but blanks and separators
    };
    SetTextError(Kind kind, std::string token);
    // BadColourText, with what is wrong in the token.
    SetTextError(std::string token, ColourTextError colourError);

    Kind kind() const { return kind_; }
    const std::string& token() const { return token_; }
    // For BadColourText: why the token is not a colour (positions within the token).
    const ColourTextError& colourError() const { return colourError_; }

private:
    Kind kind_;
    std::string token_;
    ColourTextError colourError_;
};

// Exactly six hexadecimal digits, either case.
bool IsColourText(std::string_view token);
// Exactly six hexadecimal digits, "-" and six more, either case.
bool IsDeviationText(std::string_view token);
// The text with a-f raised to A-F (our texts are always written in upper case).
std::string UpperHex(std::string_view text);

// Whether a set text is exactly as a script holds it: deviation texts joined by "|", nothing
// else, no blanks, no empty part. Returns the texts in upper case, in order, duplicates kept.
// What we write reads back through it; sets given to us go through ParseDeviationSetLenient.
std::vector<std::string> ParseDeviationSetStrict(std::string_view text);

// The one reading of a set text given to us, wherever it comes from (pasted into the deviation
// list, a tool argument, a set file): the same tokens laid out freely, blanks (spaces, tabs)
// around "|" and at either end, line breaks between texts (a line break separates like "|",
// and a "|" at the end or start of a line is the wrapping of one set over several lines), empty
// lines. Still an error: a token that is not a deviation text, "||" within a line, and a text
// without any deviation text.
std::vector<std::string> ParseDeviationSetLenient(std::string_view text);

// The set text of `texts`: joined by "|", in order, without blanks; empty for no texts.
std::string JoinDeviationSet(std::span<const std::string> texts);

// Colours found in a pasted text or a colour file: tokens separated by blanks, line breaks,
// ",", ";" or "|", each read by ReadColourText. Returned as colour texts (upper case), in
// order. Any other token throws (BadColourText, with its colourError()); nothing throws NoText.
std::vector<std::string> ParseColourTexts(std::string_view text);

// A decimal signed 32-bit integer: an optional "+" or "-", then digits, nothing else (no
// blanks). Nothing when the text is anything else or out of range.
std::optional<std::int32_t> ParseDecimalInt32(std::string_view text);

// The channel ranges [c - t, c + t] around the colour (r, g, b): lower bounds raised to 0,
// upper bounds not lowered to 255, worked out wide and held within 32 bits so that no
// tolerance wraps a bound round.
ChannelRanges ToleranceRanges(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t tR,
                              std::int32_t tG, std::int32_t tB);

// The ranges of deviation texts, in order (read as DeviationToColorFw does).
std::vector<TColorFw> ToColorFws(std::span<const std::string> deviationTexts);

// Texts numbered by first appearance: `distinct` holds each text once, in that order, and
// `place[i]` is where the i-th text given stands in it.
struct DistinctTexts {
    std::vector<std::string> distinct;
    std::vector<std::uint32_t> place;
};
// Lists of 2^32 texts or more throw std::length_error.
DistinctTexts NumberDistinct(std::span<const std::string> texts);

// The texts once each, in the order of first appearance.
std::vector<std::string> WithoutDuplicates(std::span<const std::string> texts);

// The rectangle with its corners ordered and cut to a width x height image; nothing when no
// pixel of it lies in the image.
std::optional<PixelRect> ClipToImage(PixelRect rect, int width, int height);

// The part of an image inside an ordered rectangle that lies within it (see ClipToImage).
ImageView SubView(const ImageView& image, const PixelRect& clipped);

// Matches inside a target rectangle and outside it (false matches); a pixel is counted once
// in "any" on either side, and inside + outside is what CountMatches gives for the whole image.
struct TargetCounts {
    MatchCounts inside;
    MatchCounts outside;
};

struct CountOptions {
    unsigned threads = 1; // 0 means: use every hardware thread
    // As for BinarizeBitmap: the counts are the same either way.
    bool vectorInstructions = true;
    CubeUse colourCube = CubeUse::Automatic;
};

// CountMatches with the rows shared among threads.
MatchCounts CountMatches(const ImageView& source, std::span<const TColorFw> ranges,
                         CountOptions options);

// The counts split by the target (corners in any order, both included, clipped to the image).
TargetCounts CountMatchesByTarget(const ImageView& source, std::span<const TColorFw> ranges,
                                  PixelRect target, CountOptions options = {});

// Counts a picture that comes a few rows at a time, such as one read from a file in pieces;
// the counts are those CountMatches gives for all the rows at once, in any order. Rows may be
// added from several threads at once, each thread with its own lane. It tests each pixel
// against the ranges: it never uses the colour cube.
class MatchCounter {
public:
    // `pixels`: how many pixels will come in all, which decides what tables are worth building.
    MatchCounter(std::span<const TColorFw> ranges, std::size_t pixels, unsigned lanes = 1,
                 CountOptions options = {});
    ~MatchCounter();
    MatchCounter(const MatchCounter&) = delete;
    MatchCounter& operator=(const MatchCounter&) = delete;

    // `lane` < the number of lanes.
    void add(const ImageView& rows, unsigned lane = 0);
    // The counts of all the rows added so far; no lane may be adding meanwhile.
    MatchCounts counts();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// What a set of deviation texts hits in a picture, the one count behind the window's hit
// column and total, the several-pictures table and `zerith match`.
struct SetHits {
    struct Hits {
        std::uint64_t inside = 0;  // in the target, or in the whole picture without one
        std::uint64_t outside = 0; // outside the target (false matches); 0 without one
        std::uint64_t all() const { return inside + outside; }
    };
    // One entry per text given, in that order; equal texts are counted once and share it.
    std::vector<Hits> perText;
    // Pixels hit by at least one text, each counted once.
    Hits total;
};

// Counts every text of `texts` (deviation texts, duplicates allowed) and the set as a whole,
// split by the target when there is one (see CountMatchesByTarget).
SetHits CountSetHits(const ImageView& source, std::span<const std::string> texts,
                     const std::optional<PixelRect>& target, CountOptions options = {});
// The same for texts already numbered, with the ranges of `texts.distinct` (ToColorFws), for a
// caller that needs those too and should not read a long list twice.
SetHits CountSetHits(const ImageView& source, const DistinctTexts& texts,
                     std::span<const TColorFw> distinctRanges,
                     const std::optional<PixelRect>& target, CountOptions options = {});

// CountSetHits (with no target) for a picture that comes a few rows at a time, as MatchCounter.
class SetHitsCounter {
public:
    SetHitsCounter(std::span<const std::string> texts, std::size_t pixels, unsigned lanes = 1);

    void add(const ImageView& rows, unsigned lane = 0) { counter_.add(rows, lane); }
    SetHits hits();

private:
    DistinctTexts texts_;
    MatchCounter counter_;
};

// Paints the white pixels of a match image that lie outside the target in `rgb` (0xRRGGBB),
// so that false matches stand out; pixels inside the target stay as they are.
void MarkFalseMatches(Image& match, PixelRect target, std::uint32_t rgb = 0xFF0000);

} // namespace colour
