#pragma once
// "zerith match": how many pixels a deviation set matches, per text and in total, in one or
// several pictures, optionally split by a target rectangle.

#include <cstdio>
#include <istream>
#include <string>
#include <vector>

namespace cli {

int RunMatch(const std::vector<std::string>& args, std::istream& in, std::FILE* out);
extern const char* const kMatchHelp;

} // namespace cli
