#pragma once
// The work behind the preview's harvesting commands, apart from the window: the channel ranges
// of the tolerance command and one harvesting run over a picture.

#include "colour.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// The ranges [c - t, c + t] per channel around the colour (r, g, b). Lower bounds are raised to
// 0; upper bounds are not lowered to 255. Worked out in 64 bits and held within 32 bits, so no
// tolerance can wrap a bound round.
colour::ChannelRanges ToleranceRanges(std::int32_t r, std::int32_t g, std::int32_t b,
                                      std::int32_t tR, std::int32_t tG, std::int32_t tB);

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
