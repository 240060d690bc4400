#pragma once
// Command-line tokens of the zerith tool: strict parsing, with errors that name the bad token.

#include "Pattern.h"
#include "colour.h"

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Bad usage or input: reported on standard error, exit status 2, nothing written.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file other than an image that cannot be read: exit status 1, nothing written.
class InputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A token as messages show it: quoted, its first 40 bytes at most (then the length in all),
// with quotes and backslashes escaped and control characters and invalid UTF-8 bytes as \xNN,
// so that no input can cut a message short or reach the terminal as control codes.
std::string QuotedToken(std::string_view token);

// The whole text with control characters (line breaks included) and invalid UTF-8 bytes as
// \xNN, everything else as it is: for messages that hold a file name, which may be any bytes.
std::string PrintableText(std::string_view text);

// The arguments of one sub-command split into positional arguments and options. Options may
// stand anywhere, as "--name value" or "--name=value"; "--" ends them.
struct CommandLine {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;            // name (with its dashes) -> value
    std::map<std::string, std::vector<std::string>> lists; // options that may come again
    std::set<std::string> flags;                           // options without a value given
    bool help = false;                                     // --help or -h was given

    std::optional<std::string> option(const std::string& name) const;
    std::vector<std::string> list(const std::string& name) const;
    bool flag(const std::string& name) const { return flags.contains(name); }
};

// Options of a command besides those taking one value each.
struct MoreOptions {
    std::set<std::string> flags;      // taking no value ("--all")
    std::set<std::string> repeatable; // taking a value, and given any number of times
};

// `valueOptions` lists the accepted options, each taking one value; `aliases` maps short names
// to them ("-o" -> "--output"). Unknown or repeated options and missing values are usage errors,
// and so is a value given to a flag.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::set<std::string>& valueOptions,
                             const std::map<std::string, std::string>& aliases = {},
                             const MoreOptions& more = {});

// A colour as colour::ReadColourText reads it (six hex digits, "#" or "0x" before them or not);
// returned as six upper-case digits. The message names the character that is wrong.
std::string ParseColour(std::string_view token);

// Exactly XXXXXX-XXXXXX in hex; returned in upper case.
std::string ParseDeviationText(std::string_view token);

// One or more deviation texts joined by "|", read as a set file is (blanks around "|" and line
// breaks allowed), with the same messages.
std::vector<std::string> ParseDeviationSet(std::string_view token);

// The content of a set file: deviation texts joined by "|", with blanks around "|" and line
// breaks allowed.
// `source` names where the content came from in the message about a set without any text.
std::vector<std::string> ParseDeviationSetFile(std::string_view content, std::string_view source);

// A set of pattern colours, RRGGBB or RRGGBB-DRDGDB joined by "|"; `what` names it in
// messages ("the set", "the first colours").
std::vector<std::string> ParsePatternSet(std::string_view token, std::string_view what);

// A pattern from its two texts (--first and --points), every bad token named in one message.
colour::Pattern ParsePattern(std::string_view first, std::string_view points);

// The content of a pattern file: the first colours on the first line, the points on the
// second, blanks around separators allowed. `source` names it in messages.
colour::Pattern ParsePatternFile(std::string_view content, std::string_view source);

// A decimal signed 32-bit integer: an optional "-" and digits, nothing else.
std::int32_t ParseInt32(std::string_view token, std::string_view what);

// X1,Y1,X2,Y2 as four decimal signed 32-bit integers.
colour::PixelRect ParseRect(std::string_view token);

// R,G,B as three decimal integers from 0 to 2147483647.
struct Tolerance {
    std::int32_t r = 0, g = 0, b = 0;
};
Tolerance ParseTolerance(std::string_view token);

// The channel ranges of the tolerance command: centre - tolerance raised to 0 up to
// centre + tolerance (not lowered to 255).
colour::ChannelRanges RangesAround(std::string_view colourText, const Tolerance& tolerance);

// The colours of the whole stream, laid out as ParseColourList takes them; none for a stream
// of blanks alone.
std::vector<std::string> ReadColours(std::istream& in);

// The whole content of the file `name`, or of `in` when the name is "-", as UTF-8: a leading
// UTF-8 byte order mark is dropped and UTF-16 with its byte order mark is converted. A file
// that cannot be opened or read throws InputFileError naming it and `what` ("standard input:
// cannot read the WHAT", "NAME: cannot open the WHAT file").
std::string ReadInputText(const std::string& name, std::istream& in, std::string_view what);

// Colours laid out freely, as a colour list is pasted into the window: separated by blanks,
// line breaks, ",", ";" or "|", each six hex digits with an optional "#" or "0x". `source`
// names the content in the message about one without any colour.
std::vector<std::string> ParseColourList(std::string_view content, std::string_view source);

} // namespace cli
