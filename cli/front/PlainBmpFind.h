#pragma once
// "zerith find IMAGE SET [options]" for a plain picture: an uncompressed 24-bit BMP, searched in
// its rows as read from the file, without decoding it into a picture first.

#include <optional>
#include <string>
#include <vector>

namespace cli {

// The exit status when the arguments (after the program's name) are a valid "find" command
// and its IMAGE is a regular file holding such a BMP, with everything printed that the
// commands would print. Nothing, with nothing printed, for anything else: every other case,
// every error and every message are left to the tool's commands.
std::optional<int> FindPlainBmp(const std::vector<std::string>& args);

} // namespace cli
