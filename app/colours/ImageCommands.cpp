#include "ImageCommands.h"

#include "ImageFile.h"

#include <QCoreApplication>

colour::PixelRect ToPixelRect(const QRect& area) {
    return {area.left(), area.top(), area.right(), area.bottom()};
}

colour::PixelRect WholePicture(const QImage& picture) {
    return {0, 0, picture.width() - 1, picture.height() - 1};
}

std::optional<std::vector<std::uint32_t>>
HarvestPicture(const QImage& picture, const colour::PixelRect& area, colour::SeenSet& seen,
               const colour::ChannelRanges* ranges, const HarvestFeedback& feedback) {
    // Packed colours, four bytes each: a picture of all 16.7 million colours would need half a
    // gigabyte as texts.
    std::vector<std::uint32_t> found;
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return found;
    // The picture's own colour values, palettes resolved and alpha left out. A local copy, so
    // nothing that runs while the progress box is up can pull the pixels away.
    const QImage pixels = imageio::ToRgb888(picture);
    WorkProgress progress(QCoreApplication::translate("HarvestPicture", "正在添加颜色，请稍候…"),
                          feedback);
    const bool finished = colour::HarvestColors(
        imageio::ViewOf(pixels), area, seen, ranges,
        [&found](std::string_view text) { found.push_back(*colour::RgbOfColourText(text)); },
        [&progress](double fractionDone) { return progress.report(fractionDone); });
    if (!finished)
        return std::nullopt; // the colours found before the cancel go with it
    return found;
}
