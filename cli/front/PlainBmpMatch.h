#pragma once
// "zerith match IMAGE SET" for a plain picture: an uncompressed 24-bit BMP, whose rows are read
// as they lie in the file and counted there, without decoding it into a picture first.

#include <optional>
#include <string>
#include <vector>

namespace cli {

// The exit status when the arguments (after the program's name) are "match IMAGE SET", the set
// is valid and IMAGE is a regular file holding such a BMP, with everything printed that the
// commands would print. Nothing, with nothing printed, for anything else: every other case,
// every error and every message are left to the tool's commands.
std::optional<int> MatchPlainBmp(const std::vector<std::string>& args);

} // namespace cli
