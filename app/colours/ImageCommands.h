#pragma once
// The work behind the preview's harvesting commands, apart from the window: one harvesting run
// over a picture (the tolerance command's channel ranges are the engine's ToleranceRanges).

#include "LongWork.h"
#include "colour.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The inclusive rectangle between two corners as the engine takes it.
colour::PixelRect ToPixelRect(const QRect& area);
// The whole picture.
colour::PixelRect WholePicture(const QImage& picture);

// How a run that takes long reports: a cancellable progress box owned by `parent`, shown once
// the run has taken `showAfterMs` and brought up to date at most every `reportEveryMs`.
using HarvestFeedback = ProgressFeedback;

// One harvesting run: every colour of `area` (clipped to the picture) that passes `ranges`
// (when given) and is not in `seen`, as packed colours (0xRRGGBB) in column order. Reads the
// picture's own pixels. Gives nothing when the user cancels the run: a cancelled command adds no
// colour.
std::optional<std::vector<std::uint32_t>>
HarvestPicture(const QImage& picture, const colour::PixelRect& area, colour::SeenSet& seen,
               const colour::ChannelRanges* ranges, const HarvestFeedback& feedback);
