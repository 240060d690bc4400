#pragma once
// The sub-commands of the zerith tool. Each takes the arguments after its name, writes its
// result to `out` and returns the exit status; bad usage throws UsageError, an unreadable or
// unwritable image throws imageio::ImageFileError.

#include <cstdio>
#include <istream>
#include <string>
#include <vector>

namespace cli {

struct Command {
    const char* name;
    const char* synopsis; // the arguments, for the overview
    const char* summary;  // one line, for the overview
    const char* help;     // the full text of "zerith NAME --help"
    int (*run)(const std::vector<std::string>& args, std::istream& in, std::FILE* out);
};

const std::vector<Command>& Commands();

} // namespace cli
