#pragma once
// "zerith find", "zerith pattern" and "zerith pattern-pick": where a set or a multi-point
// pattern matches, and a pattern chosen for a target.

#include <cstdio>
#include <istream>
#include <string>
#include <vector>

namespace cli {

int RunFind(const std::vector<std::string>& args, std::istream& in, std::FILE* out);
int RunPattern(const std::vector<std::string>& args, std::istream& in, std::FILE* out);
int RunPatternPick(const std::vector<std::string>& args, std::istream& in, std::FILE* out);
extern const char* const kFindHelp;
extern const char* const kPatternHelp;
extern const char* const kPatternPickHelp;

} // namespace cli
