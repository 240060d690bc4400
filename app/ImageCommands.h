#pragma once
// The work behind the preview's harvesting commands, apart from the window: one harvesting run
// over a picture (the tolerance command's channel ranges are the engine's ToleranceRanges).

#include "colour.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// The inclusive rectangle between two corners as the engine takes it.
colour::PixelRect ToPixelRect(const QRect& area);
// The whole picture.
colour::PixelRect WholePicture(const QImage& picture);

// One harvesting run: every colour of `area` (clipped to the picture) that passes `ranges`
// (when given) and is not in `seen`, as colour texts in column order. Reads the picture's own
// pixels. A run that takes long shows a cancellable progress box owned by `parent`; a cancel
// keeps the colours found so far.
std::vector<std::string> HarvestPicture(const QImage& picture, const colour::PixelRect& area,
                                        colour::SeenSet& seen, const colour::ChannelRanges* ranges,
                                        QWidget* parent);
