#pragma once
// "zerith separate": the deviation set that matches a target rectangle's colours and nothing
// outside it, with the figures that say how well it does.

#include <cstdio>
#include <istream>
#include <string>
#include <vector>

namespace cli {

int RunSeparate(const std::vector<std::string>& args, std::istream& in, std::FILE* out);
extern const char* const kSeparateHelp;

} // namespace cli
