#include "MatchPreview.h"

#include "DeviationSet.h"
#include "ImageFile.h"

PreviewMatch MatchPreview(const QImage& picture, std::span<const std::string> listed,
                          std::span<const std::string> checked,
                          const std::optional<colour::PixelRect>& target) {
    PreviewMatch result;
    result.splitByTarget = target.has_value();
    const QImage source = imageio::ToRgb888(picture);
    const colour::ImageView view = imageio::ViewOf(source);

    const colour::CountOptions options{.threads = 0};
    const colour::DistinctTexts listedOnce = colour::NumberDistinct(listed);
    std::vector<colour::TColorFw> ranges = colour::ToColorFws(listedOnce.distinct);
    colour::SetHits listedHits = colour::CountSetHits(view, listedOnce, ranges, target, options);
    result.perText = std::move(listedHits.perText);
    if (checked.empty())
        return result;

    // From here on `ranges` are those of the checked texts. Usually every row is checked, and
    // they and the union are then already known: the checked texts are some of the listed
    // ones, so as many means the same.
    if (checked.size() == listed.size()) {
        result.total = listedHits.total;
    } else {
        const colour::DistinctTexts checkedOnce = colour::NumberDistinct(checked);
        ranges = colour::ToColorFws(checkedOnce.distinct);
        result.total = colour::CountSetHits(view, checkedOnce, ranges, target, options).total;
    }

    colour::Image match = colour::BinarizeBitmap(view, ranges, {.threads = 0});
    if (target)
        colour::MarkFalseMatches(match, *target, FalseMatchRgb);
    result.image = imageio::ToQImage(match);
    return result;
}
