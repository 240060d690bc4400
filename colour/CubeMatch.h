#pragma once
// Matching against very many ranges at once through the 256x256x256 colour cube; internal to
// the engine. Testing a pixel against every range costs time for each range; here each range
// is marked once, at the eight corners of its box, and running sums over the cube turn the
// marks into "how many ranges admit this colour". A pixel's colour is then one look-up, and a
// range's own count a box sum over the picture's colour counts: eight look-ups in their running
// sums. The cost is fixed, about two passes over a 64 MiB cube, however many ranges there are.

#include "DeviationSet.h"
#include "colour.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace colour::detail {

enum class CubeWork { Binarize, Count };

// Whether the cube can do the work exactly (its counts are 32 bits wide) and, unless `forced`,
// whether it is faster than testing each pixel against the ranges.
bool cubeMatchUsable(CubeWork work, std::size_t pixels, std::size_t ranges, bool forced);

// One 32-bit cell per colour 0xRRGGBB (64 MiB), made without clearing: clear() clears it on
// several threads at once, because the first touch of that much fresh memory costs more than
// all the rest of the work done in it.
class ColourCells {
public:
    static constexpr std::size_t size = std::size_t{1} << 24;

    ColourCells() : cells_(new std::uint32_t[size]) {}
    void clear(unsigned bands);
    std::uint32_t* data() { return cells_.get(); }

private:
    std::unique_ptr<std::uint32_t[]> cells_;
};

// The colour 0xRRGGBB of the pixel at `pixel` (red, green, blue bytes).
inline std::uint32_t rgbOfPixel(const std::uint8_t* pixel) {
    return std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | std::uint32_t{pixel[2]};
}

// One bit per colour 0xRRGGBB, set when some range admits the colour. Few or small ranges are
// filled in row by row of their boxes; beyond some millions of rows in all (or always, with
// CubeUse::Always), the ranges are marked into the cube instead, at its fixed cost.
class CoveredColours {
public:
    // When it uses the cube it works in `cells` if given, leaving them holding nothing of use:
    // a caller that needs such cells afterwards saves making them a second time.
    CoveredColours(std::span<const TColorFw> ranges, unsigned threads,
                   CubeUse use = CubeUse::Automatic, ColourCells* cells = nullptr);

    bool contains(std::uint32_t rgb) const { return (bits_[rgb >> 6] >> (rgb & 63)) & 1; }
    // The pixel at `pixel` (red, green, blue bytes).
    bool admits(const std::uint8_t* pixel) const { return contains(rgbOfPixel(pixel)); }

private:
    static bool throughCube(std::span<const TColorFw> ranges, CubeUse use);
    void fillRows(std::span<const TColorFw> ranges);
    void markInCube(std::span<const TColorFw> ranges, unsigned bands, ColourCells& cells);

    std::vector<std::uint64_t> bits_;
};

// What CountMatchesByTarget gives (everything in `outside` without a target); `inside` is
// already clipped to the image.
TargetCounts countByCube(const ImageView& source, std::span<const TColorFw> ranges,
                         const std::optional<PixelRect>& inside, unsigned threads, CubeUse use);

} // namespace colour::detail
