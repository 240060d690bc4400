#pragma once
// The search options of "zerith find" and "zerith pattern" and the lines they print, shared by
// the tool's front and its commands.

#include "Arguments.h"
#include "Pattern.h"

#include <string>
#include <vector>

namespace cli {

// --region, --dir, --strict-region, --all and --limit; `all` says whether every match is
// printed. Searches use every hardware thread.
colour::FindOptions SearchOptions(const CommandLine& line, bool& all);

// "zerith find IMAGE SET [options]" read from its arguments (after the command's name).
struct FindRequest {
    std::string image;
    colour::Pattern pattern; // the set as a pattern's first colours, without points
    colour::FindOptions options;
    bool all = false;
};
FindRequest ParseFindArguments(const std::vector<std::string>& args);

// One "X,Y" line a point.
std::string PointLines(const std::vector<colour::PixelPoint>& points);

// The lines for one picture: the first match ("-1,-1" for none), or every match.
std::string MatchLines(const colour::PatternMatcher& matcher, const colour::ImageView& view,
                       const colour::FindOptions& options, bool all);

} // namespace cli
