/*
 * Counts what the listed texts match and draws the matches of the checked ones. The picture is
 * converted once, and counting and binarizing read it through the same view, so source has to stay
 * alive throughout. With nothing checked, the per-text counts are returned and total and image
 * keep their defaults.
 */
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
    const std::vector<std::string> listedOnce = colour::WithoutDuplicates(listed);
    // Has to be a subset of the listed texts: equal lengths are taken below to mean equal sets,
    // and the total is then reused.
    const std::vector<std::string> checkedOnce = colour::WithoutDuplicates(checked);
    const colour::SetHits perText = colour::CountSetHits(view, listedOnce, target, options);
    for (std::size_t i = 0; i < listedOnce.size(); ++i) {
        result.perText[listedOnce[i]] = perText.perText[i];
    }
    if (checkedOnce.empty())
        return result;

    // Usually every row is checked, and the union is then already known.
    result.total = checkedOnce.size() == listedOnce.size()
                       ? perText.total
                       : colour::CountSetHits(view, checkedOnce, target, options).total;

    const std::vector<colour::TColorFw> checkedRanges = colour::ToColorFws(checkedOnce);
    colour::Image match = colour::BinarizeBitmap(view, checkedRanges, {.threads = 0});
    if (target)
        colour::MarkFalseMatches(match, *target, FalseMatchRgb);
    result.image = imageio::ToQImage(match);
    return result;
}
