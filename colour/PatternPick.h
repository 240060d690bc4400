#pragma once
// Choosing a multi-point pattern automatically: from a target rectangle, a first colour and
// the fewest points, all inside the target, such that the pattern matches at the target's
// place and nowhere else in the picture, nor anywhere in other pictures where it must not
// match. Shared by the window and the zerith tool.

#include "Pattern.h"
#include "colour.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace colour {

struct PickOptions {
    std::size_t maxPoints = 8; // points besides the first colour
    // The deviation written for every colour of the pattern, per channel (0 to 255).
    std::int32_t deviationR = 0;
    std::int32_t deviationG = 0;
    std::int32_t deviationB = 0;
    unsigned threads = 0; // 0 means: use every hardware thread
};

struct PatternPick {
    Pattern pattern;
    PixelPoint at;             // where the first colour lies in the picture (inside the target)
    std::uint64_t matches = 0; // matches in the picture, the one at `at` among them
    std::uint64_t against = 0; // matches in the other pictures, together
    std::vector<std::uint64_t> againstEach; // the same for each other picture, in order
    bool unique() const { return matches == 1 && against == 0; }
};

// Called now and then with the fraction of the work done; returning false cancels.
using PickProgress = std::function<bool(double fractionDone)>;

// The pattern of the target (corners in any order, clipped to the picture; it must hold a
// pixel, or std::invalid_argument is thrown). The first colour is the rarest the target offers
// over all the pictures (fewest places to check, the fastest for a script); points are added
// one at a time, each the one that rules out the most places where the pattern still matches
// besides the target's, negative where that rules out more, until it matches at the target
// only or the cap is reached; points that turn out not to be needed are dropped again. When no
// pattern within the cap is unique, the one with the fewest false matches is returned, its
// figures saying so. The figures are counted by matching the pattern as a script would.
// Nothing when cancelled.
std::optional<PatternPick> PickPattern(const ImageView& image, PixelRect target,
                                       std::span<const ImageView> against,
                                       const PickOptions& options = {},
                                       const PickProgress& progress = {});

} // namespace colour
