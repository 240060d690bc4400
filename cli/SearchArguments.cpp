/*
 * Turns command-line arguments into search options and matches into printed lines. SearchOptions
 * works on a line that is already parsed, so each command first declares the options it takes;
 * ParseFindArguments does both steps for "find". MatchLines runs the search and hands its points
 * to PointLines.
 */
#include "SearchArguments.h"

namespace cli {

colour::FindOptions SearchOptions(const CommandLine& line, bool& all) {
    colour::FindOptions options;
    options.threads = 0;
    if (const auto text = line.option("--region")) {
        options.region = ParseRect(*text);
    }
    if (const auto text = line.option("--dir")) {
        const std::int32_t dir = ParseInt32(*text, "scan order");
        // Orders run from 0 to kScanOrders - 1; the message spells the range out as 0 to 8, so it
        // has to change along with that constant.
        if (dir < 0 || dir >= colour::kScanOrders) {
            throw UsageError("bad scan order " + QuotedToken(*text) + " (expected 0 to 8)");
        }
        options.dir = dir;
    }
    // ParseFindArguments does not declare this flag: a set without points has no other pixel to
    // keep inside the region.
    options.strictRegion = line.flag("--strict-region");
    // Read before --limit, whose check depends on it.
    all = line.flag("--all");
    if (const auto text = line.option("--limit")) {
        if (!all) {
            throw UsageError("--limit goes with --all");
        }
        const std::int32_t limit = ParseInt32(*text, "limit");
        if (limit < 1) {
            throw UsageError("bad limit " + QuotedToken(*text) + " (expected at least 1)");
        }
        options.limit = static_cast<std::size_t>(limit);
    }
    return options;
}

FindRequest ParseFindArguments(const std::vector<std::string>& args) {
    const CommandLine line = ParseCommandLine(args, {"--region", "--dir", "--limit"}, {},
                                              {.flags = {"--all"}, .repeatable = {}});
    if (line.positional.size() < 2) {
        throw UsageError("expects an IMAGE and a SET");
    }
    if (line.positional.size() > 2) {
        throw UsageError("unexpected argument " + QuotedToken(line.positional[2]));
    }
    FindRequest request;
    request.image = line.positional[0];
    request.pattern.first = ParsePatternSet(line.positional[1], "set");
    request.options = SearchOptions(line, request.all);
    return request;
}

std::string MatchLines(const colour::PatternMatcher& matcher, const colour::ImageView& view,
                       const colour::FindOptions& options, bool all) {
    // Only a single search prints "-1,-1" for no match; with `all` an empty result gives an empty
    // text.
    if (!all) {
        const std::optional<colour::PixelPoint> first = matcher.findFirst(view, options);
        return first ? PointLines({*first}) : std::string("-1,-1\n");
    }
    return PointLines(matcher.findAll(view, options));
}

std::string PointLines(const std::vector<colour::PixelPoint>& points) {
    std::string text;
    for (const colour::PixelPoint& p : points) {
        text += std::to_string(p.x) + ',' + std::to_string(p.y) + '\n';
    }
    return text;
}

} // namespace cli
