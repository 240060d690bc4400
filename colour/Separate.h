#pragma once
// Separating a target from its background by colour alone: a deviation set that matches the
// target's colours and no colour that occurs outside it, with few ranges. The target is a
// rectangle of the picture, or a list of colours with the rest of the picture as background.

#include "colour.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace colour {

// A colour (0xRRGGBB) and the number of pixels that have it.
struct ColourCount {
    std::uint32_t rgb = 0;
    std::uint64_t count = 0;
    friend bool operator==(const ColourCount&, const ColourCount&) = default;
};

struct SeparateOptions {
    // The largest luminance step that keeps two target colours in one starting group, as for
    // the segmented deviation; negative starts every colour in a group of its own.
    std::int32_t interval = 30;
    // At most this many ranges (0: no cap). Past the cap the ranges covering the fewest target
    // pixels are given up.
    std::size_t maxRanges = 0;
    // Background pixels the set may match in exchange for covering more target pixels or using
    // fewer ranges (0: none at all).
    std::uint64_t backgroundBudget = 0;
};

// A target colour that also occurs outside the target, and was not covered.
struct SharedColour {
    std::uint32_t rgb = 0;
    std::uint64_t inside = 0;  // pixels of the target with this colour
    std::uint64_t outside = 0; // pixels outside the target with this colour
    friend bool operator==(const SharedColour&, const SharedColour&) = default;
};

struct Separation {
    std::vector<std::string> deviationTexts; // most target pixels first
    std::string setText;                     // the texts joined by '|'
    std::uint64_t targetPixels = 0;
    std::uint64_t targetPixelsCovered = 0;
    // Target colours left out because they occur outside as well, most target pixels first.
    std::vector<SharedColour> sharedColours;
    // Target pixels of colours absent outside that the range cap left out.
    std::uint64_t targetPixelsCapped = 0;
    std::uint64_t backgroundPixelsMatched = 0;
};

// The figures above are measured on the ranges the texts stand for (as BinarizeBitmap reads
// them), not taken from the construction. Duplicate colours in either list are summed;
// colours with a count of 0 are ignored.
Separation SeparateColours(std::span<const ColourCount> target,
                           std::span<const ColourCount> background,
                           const SeparateOptions& options = {});

// The colours of the pixels inside an inclusive rectangle (corners in any order, clipped to the
// image) and of all other pixels, each list in ascending colour order.
struct RegionColours {
    std::vector<ColourCount> inside;
    std::vector<ColourCount> outside;
};
RegionColours CountRegionColours(const ImageView& image, PixelRect region);

// CountRegionColours followed by SeparateColours.
Separation SeparateRegion(const ImageView& image, PixelRect region,
                          const SeparateOptions& options = {});

// The target given as colours rather than as a place: `inside` holds each listed colour once
// with its pixels in the image, `outside` every other colour of the image; both in ascending
// colour order. The list is colour texts, each read as HexToRGB reads it (as the deviation
// commands read the colour list). A listed colour the image lacks stays in `inside` with a
// count of 0: it is still a target colour, so never background, but has nothing to cover.
RegionColours CountListedColours(const ImageView& image, std::span<const std::string> listed);

// CountListedColours followed by SeparateColours. No colour is shared by construction, so the
// set covers every listed colour of the image (within the cap). Listed colours the image lacks
// count 0 and are ignored like any colour of no pixels: the set is fitted to this picture, and
// a range stretched to reach a colour it never shows would only be a guess.
Separation SeparateListedColours(const ImageView& image, std::span<const std::string> listed,
                                 const SeparateOptions& options = {});

// Six upper-case hex digits of a colour given as 0xRRGGBB.
std::string RgbText(std::uint32_t rgb);

} // namespace colour
