#include "MatchPreview.h"

#include "DeviationSet.h"
#include "ImageFile.h"

namespace {

colour::TargetCounts countAll(const colour::ImageView& view,
                              std::span<const colour::TColorFw> ranges,
                              const std::optional<colour::PixelRect>& target) {
    const colour::CountOptions options{.threads = 0};
    if (target)
        return colour::CountMatchesByTarget(view, ranges, *target, options);
    colour::TargetCounts counts;
    counts.inside = colour::CountMatches(view, ranges, options);
    counts.outside.perRange.assign(ranges.size(), 0);
    return counts;
}

} // namespace

PreviewMatch MatchPreview(const QImage& picture, std::span<const std::string> listed,
                          std::span<const std::string> checked,
                          const std::optional<colour::PixelRect>& target) {
    PreviewMatch result;
    result.splitByTarget = target.has_value();
    const QImage source = imageio::ToRgb888(picture);
    const colour::ImageView view = imageio::ViewOf(source);

    const std::vector<std::string> listedOnce = colour::WithoutDuplicates(listed);
    const std::vector<std::string> checkedOnce = colour::WithoutDuplicates(checked);
    const std::vector<colour::TColorFw> listedRanges = colour::ToColorFws(listedOnce);
    const colour::TargetCounts perText = countAll(view, listedRanges, target);
    for (std::size_t i = 0; i < listedOnce.size(); ++i) {
        result.perText[listedOnce[i]] = {perText.inside.perRange[i], perText.outside.perRange[i]};
    }
    if (checkedOnce.empty())
        return result;

    const std::vector<colour::TColorFw> checkedRanges = colour::ToColorFws(checkedOnce);
    // Usually every row is checked, and the union is then already known.
    const colour::TargetCounts set =
        checkedOnce.size() == listedOnce.size() ? perText : countAll(view, checkedRanges, target);
    result.total = {set.inside.any, set.outside.any};

    colour::Image match = colour::BinarizeBitmap(view, checkedRanges, {.threads = 0});
    if (target)
        colour::MarkFalseMatches(match, *target, FalseMatchRgb);
    result.image = imageio::ToQImage(match);
    return result;
}
