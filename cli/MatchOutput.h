#pragma once
// The lines "zerith match" prints for one picture, shared by the tool's front and its commands.

#include "DeviationSet.h"

#include <string>
#include <vector>

namespace cli {

// One line for each text of the set, in the order given: the text and its hits (inside and
// outside the target when there is one), then "all" and the set's total; with `heading`, the
// block starts with a line "HEADING:".
std::string MatchBlock(const std::vector<std::string>& set, const colour::SetHits& hits,
                       bool withTarget, const std::string* heading = nullptr);

} // namespace cli
