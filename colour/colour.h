#pragma once
// The colour engine: colour texts, luminance, deviation texts, range matching, binarization and
// colour harvesting. Pure C++ with no toolkit and no platform dependency.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace colour {

// ---- Colour texts and luminance -------------------------------------------------------------
// Texts are UTF-8, and positions in them count characters, not bytes: a letter such as "é"
// takes one place like any other character (and, not being a hex digit, ends its field).

// Value of the leading hexadecimal digits of `text`, reduced modulo 65536. Stops at the first
// character that is not a hex digit; an empty text gives 0.
std::uint16_t HexToInt(std::string_view text);

// Packed colour value of a colour text: red in bits 0-7, green 8-15, blue 16-23, top byte 0.
std::uint32_t HexToColor(std::string_view colourText);

// The three channel fields (characters 1-2, 3-4, 5-6) read leniently through HexToInt.
void HexToRGB(std::string_view colourText, std::int32_t& r, std::int32_t& g, std::int32_t& b);

// Luminance 0.299 R + 0.587 G + 0.114 B, bit-exact with an extended-precision evaluation.
double Luminance(int r, int g, int b);
double HexToGray(std::string_view colourText);

// Comparisons on the exact difference of two luminances as stored. Subtracting the doubles
// rounds, and a rounded step can land on the very value it is compared with: 010102 and 000001
// (1.114 and 0.114 as stored) lie 1 + 9.7e-17 apart, yet 1.114 - 0.114 gives exactly 1.0.
// Whether |l1 - l2| > interval.
bool LuminanceStepExceeds(double l1, double l2, std::int32_t interval);
// l1 - l2 truncated toward zero.
int TruncatedLuminanceDifference(double l1, double l2);

// Resolves a system-colour reference (a negative packed value) by its element number, the low
// byte, to a packed colour value. Supplied by whoever knows the desktop's colours.
using SystemColourLookup = std::function<std::uint32_t(std::uint8_t element)>;

// Six upper-case hex digits, red first. Negative values are resolved through `lookup` first
// (without one they read as black); for other values the top byte is ignored.
std::string ColorToHex(std::int32_t colour, const SystemColourLookup& lookup = {});

// Colours held as 0xRRGGBB, as a list of millions keeps them (4 bytes each instead of a text).
// The colour of exactly six hex digits in either case; nothing for any other text.
std::optional<std::uint32_t> RgbOfColourText(std::string_view colourText);
// Its colour text: six upper-case hex digits. The top byte is ignored.
std::string ColourTextOfRgb(std::uint32_t rgb);

// Largest and smallest element of a non-empty array (largest first). An empty array leaves
// both untouched.
void GetMaxMin(std::span<const std::int32_t> values, std::int32_t& max, std::int32_t& min);

// ---- Luminance ordering ---------------------------------------------------------------------

// The colour list's comparison: the luminance difference truncated toward zero, L1 - L2 for
// direction 0 and L2 - L1 otherwise. Not a strict weak ordering: never hand it to std::sort.
int GrayCompare(std::string_view text1, std::string_view text2, int direction);

// A stable permutation of `texts` ordered by exact luminance: ascending for direction 0,
// descending otherwise. result[i] is the index in `texts` of the item that goes to place i.
std::vector<std::size_t> LuminanceOrder(std::span<const std::string> texts, int direction);

// Sorts `texts` in place in that order.
void SortByLuminance(std::vector<std::string>& texts, int direction);

// The same order for colours held as 0xRRGGBB, which read as their colour texts do.
// result[i] is the index of the colour that goes to place i; 2^32 colours or more throw
// std::length_error.
std::vector<std::uint32_t> LuminanceOrder(std::span<const std::uint32_t> rgbColours, int direction);
void SortByLuminance(std::vector<std::uint32_t>& rgbColours, int direction);
// Where the colours at `rows` (indexes into rgbColours, in any order, repeats allowed) stand
// once the list is sorted so: result[k] is the new place of rgbColours[rows[k]]. For the few
// rows that something follows through a sort, without an order of the whole list.
std::vector<std::uint32_t> LuminancePlaces(std::span<const std::uint32_t> rgbColours,
                                           std::span<const std::uint32_t> rows, int direction);

// ---- Deviation computation ------------------------------------------------------------------

// Called between colours of a long computation. Empty means: do not yield at all.
using YieldStep = std::function<void()>;

// One deviation text (RRGGBB-rrggbb) covering every colour text. Leaves `output` untouched when
// `texts` is empty, or when the computation fails for lack of memory.
void CalcListPs(std::span<const std::string> texts, std::string& output,
                const YieldStep& yield = {});

// Asked anew before every comparison of two neighbours; may throw, which ends the walk.
using IntervalSource = std::function<std::int32_t()>;
// Receives each group's deviation text the moment the group closes.
using GroupReceiver = std::function<void(const std::string& deviationText)>;

// Walks `texts` in the given order, cuts it where the luminance step between neighbours is
// strictly greater than the interval, and returns the groups' deviation texts joined by '|'.
// An exception from `interval` propagates; groups closed before it have been delivered.
std::string CalcMultiSegmentPs(std::span<const std::string> texts, const IntervalSource& interval,
                               const GroupReceiver& receiver, const YieldStep& yield = {});

// Called now and then during a long computation with the fraction done (0 to 1); returning
// false cancels it.
using WorkProgress = std::function<bool(double fractionDone)>;

// CalcMultiSegmentPs at list size: colours held as 0xRRGGBB, one interval for the whole walk,
// and the groups' deviation texts handed back all at once, in walk order (join them with
// JoinDeviationSet for the set text). The texts are those CalcMultiSegmentPs gives for the
// colours' texts with that interval. `progress` is asked about every 2^16 colours; nothing is
// returned when it cancels.
std::optional<std::vector<std::string>> SegmentDeviations(std::span<const std::uint32_t> rgbColours,
                                                          std::int32_t interval,
                                                          const WorkProgress& progress = {});

// ---- Range matching -------------------------------------------------------------------------

// One inclusive colour range. Upper bounds are not clamped; lower bounds are raised to 0.
struct TColorFw {
    std::int32_t maxr = 0;
    std::int32_t maxg = 0;
    std::int32_t maxb = 0;
    std::int32_t minr = 0;
    std::int32_t ming = 0;
    std::int32_t minb = 0;

    bool contains(int r, int g, int b) const {
        return minr <= r && r <= maxr && ming <= g && g <= maxg && minb <= b && b <= maxb;
    }
    friend bool operator==(const TColorFw&, const TColorFw&) = default;
};

// Reads a deviation text leniently (fields at 1-2, 3-4, 5-6 and 8-9, 10-11, 12-13; character 7
// is not examined).
TColorFw DeviationToColorFw(std::string_view deviationText);

// ---- Images ---------------------------------------------------------------------------------

// A non-owning view of 24-bit pixels, three bytes per pixel in the order red, green, blue.
// Only the width * 3 pixel bytes of each row are read; padding up to the stride never is.
struct ImageView {
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0; // bytes from one row to the next
    const std::uint8_t* data = nullptr;

    bool empty() const { return width <= 0 || height <= 0 || data == nullptr; }
    const std::uint8_t* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
};

// An owned 24-bit RGB image with tightly packed rows. A new image is black.
class Image {
public:
    Image() = default;
    Image(int width, int height);
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image() = default;

    // An image whose pixel bytes are left unset, for producers that write every byte anyway
    // (clearing a large image first costs as much as a copy of it).
    static Image forOverwrite(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::ptrdiff_t stride() const { return static_cast<std::ptrdiff_t>(width_) * 3; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    std::size_t byteCount() const { return static_cast<std::size_t>(stride()) * height_; }
    std::uint8_t* row(int y) { return pixels_.get() + y * stride(); }
    const std::uint8_t* row(int y) const { return pixels_.get() + y * stride(); }
    std::uint8_t* data() { return pixels_.get(); }
    const std::uint8_t* data() const { return pixels_.get(); }
    ImageView view() const { return {width_, height_, stride(), pixels_.get()}; }

private:
    struct Uninitialised {};
    Image(int width, int height, Uninitialised);

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<std::uint8_t[]> pixels_;
};

// ---- Binarization ---------------------------------------------------------------------------

// Whether matching tests each pixel against the ranges or looks its colour up in the colour
// cube, into which all the ranges are marked first: a fixed cost that pays from some thousands
// of ranges on. The result is the same either way; choosing is for comparing the two.
enum class CubeUse { Automatic, Always, Never };

struct BinarizeOptions {
    unsigned threads = 1; // 0 means: use every hardware thread
    // Use the processor's vector instructions where it has them (for up to 32 ranges). The
    // result is the same either way; switching them off is for comparing the two.
    bool vectorInstructions = true;
    CubeUse colourCube = CubeUse::Automatic;
};

// The match image: white where a pixel lies in at least one range, black elsewhere. The source
// is never changed; an empty list gives an all-black image, an empty source an empty image.
Image BinarizeBitmap(const ImageView& source, std::span<const std::string> deviationTexts,
                     BinarizeOptions options = {});
Image BinarizeBitmap(const ImageView& source, std::span<const TColorFw> ranges,
                     BinarizeOptions options = {});

// Pixels matched by each range (in order) and by at least one of them.
struct MatchCounts {
    std::vector<std::uint64_t> perRange;
    std::uint64_t any = 0;
};
MatchCounts CountMatches(const ImageView& source, std::span<const TColorFw> ranges);

// ---- Harvesting -----------------------------------------------------------------------------

namespace detail {
struct SeenBits;
}

// The colour texts met during one harvesting run. Holds any text; texts that are not six
// upper-case hex digits can never equal a harvested pixel's text, so they are kept apart.
class SeenSet {
public:
    SeenSet();
    void insert(std::string_view colourText);
    bool contains(std::string_view colourText) const;
    bool containsRgb(std::uint32_t rgb) const; // 0xRRGGBB
    void insertRgb(std::uint32_t rgb);

private:
    friend struct detail::SeenBits; // the harvesting loop tests the bits directly

    // One bit per 24-bit colour, numbered red | green << 8 | blue << 16 (the order in which
    // a pixel's bytes lie in memory).
    std::vector<std::uint64_t> bits_;
    std::vector<std::string> others_;
};

// Inclusive per-channel ranges (signed; the maxima may exceed 255, the minima are >= 0).
struct ChannelRanges {
    std::int32_t minr = 0, maxr = 255;
    std::int32_t ming = 0, maxg = 255;
    std::int32_t minb = 0, maxb = 255;
};

// Inclusive pixel rectangle; the corners may come in any order and may lie outside the image.
struct PixelRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Receives each new colour text in column order (may be empty: the colours then only join the
// seen-set).
using ColourSink = std::function<void(std::string_view colourText)>;
// Called between strips of columns with the fraction of columns done; returning false cancels
// the run (after the last strip it changes nothing).
using HarvestProgress = std::function<bool(double fractionDone)>;

// Visits the rectangle (clipped to the image) column by column, leftmost column first and each
// column from top to bottom, and hands every colour not yet in `seen` (and inside `ranges`, when
// given) to `sink` at its first occurrence, adding it to `seen`. Returns false when cancelled;
// the colours handed out until then stay in `seen`.
bool HarvestColors(const ImageView& image, PixelRect rect, SeenSet& seen,
                   const ChannelRanges* ranges, const ColourSink& sink,
                   const HarvestProgress& progress = {});

} // namespace colour
