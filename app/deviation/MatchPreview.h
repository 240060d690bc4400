#pragma once
// The work behind the binarization preview, apart from the window: the match image of a picture
// for the checked deviation texts (false matches outside a target in red) and what every
// deviation text of the list matches, per text and for the checked set as a whole.

#include "DeviationSet.h"
#include "colour.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct PreviewMatch {
    // Empty when no text is checked; otherwise white where a checked text matches, black
    // elsewhere, and with a target the matches outside it in red.
    QImage image;
    // Inside the target (or in the whole picture without one) and outside it.
    using Hits = colour::SetHits::Hits;
    // Per deviation text of the list, checked or not, in the list's order.
    std::vector<Hits> perText;
    // The checked set, a pixel counted once.
    Hits total;
    bool splitByTarget = false;
};

// The colour of false matches in the match image.
inline constexpr std::uint32_t FalseMatchRgb = 0xFF0000;

// `listed` are the captions of every row of the deviation list, `checked` those of the checked
// rows (duplicates allowed in both). Reads the picture's own colour values (palettes resolved,
// alpha dropped), as a colour search would. Without checked texts the image stays empty, but
// every listed text is still counted.
PreviewMatch MatchPreview(const QImage& picture, std::span<const std::string> listed,
                          std::span<const std::string> checked,
                          const std::optional<colour::PixelRect>& target);
