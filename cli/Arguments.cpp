/*
 * Turns command line words, files and standard input into checked values, and turns what goes
 * wrong into messages for the user. ParseCommandLine sorts the words into positionals, flags,
 * options and lists, and the other parsers read single values from text. Most of the reading is
 * left to the colour library, whose typed errors the Throw helpers reword as UsageError. Text
 * quoted in those messages passes through QuotedToken, so control characters in the input are not
 * printed raw. ReadInputText reports unreadable input as InputFileError and strips byte order
 * marks before the text is parsed.
 */
#include "Arguments.h"

#include "DeviationSet.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <type_traits>
#include <utility>

namespace cli {
namespace {

// The length of the UTF-8 sequence of a printable character at the start of `text`, or 0 for
// a byte that is not one (a control character, a stray or invalid byte).
std::size_t PrintableSequence(std::string_view text) {
    // The text must not be empty, as its first byte is read without a check; AppendEscaped calls
    // this only while bytes are left.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 0x20 && lead < 0x7F) {
        return 1;
    }
    // Leads 80 to BF are continuation bytes, C0 and C1 could only start overlong forms, and F5 and
    // above would lie past U+10FFFF, so all of them get length 0, as do control characters.
    const std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    // A sequence cut off by the end of the text is refused here, which also keeps the reads below
    // within bounds.
    if (length == 0 || text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // The second byte also rules out overlong forms, UTF-16 surrogates and code points past
    // U+10FFFF, none of which is valid UTF-8, and C1 control characters (U+0080 to U+009F).
    const auto second = static_cast<unsigned char>(text[1]);
    // For example, ED A0 80 would be the surrogate U+D800 and F4 90 80 80 would be U+110000, so
    // both give 0, while E2 82 AC (U+20AC) passes and gives 3.
    const bool valid = lead == 0xC2   ? second >= 0xA0
                       : lead == 0xE0 ? second >= 0xA0
                       : lead == 0xED ? second < 0xA0
                       : lead == 0xF0 ? second >= 0x90
                       : lead == 0xF4 ? second < 0x90
                                      : true;
    return valid ? length : 0;
}

// Empty parts are kept, so "1,,2" gives three parts and an empty text gives one empty part.
// Callers can thus check the exact number of parts. The views point into `text` and must not
// outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // At the last part `end` is npos; the huge count that results is cut by substr to the rest
        // of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Appends `text` up to `shownBytes` bytes (a character that starts before them is kept whole)
// with control characters and invalid UTF-8 bytes as \xNN, and, when `quoted`, quotes and
// backslashes after a backslash. Returns the bytes it has read.
std::size_t AppendEscaped(std::string& out, std::string_view text, std::size_t shownBytes,
                          bool quoted) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::size_t at = 0;
    while (at < text.size() && at < shownBytes) {
        const char c = text[at];
        // Backslashes are doubled so that a typed \x0A, shown as \\x0A, can be told from a real
        // newline byte, shown as \x0A.
        if (quoted && (c == '"' || c == '\\')) {
            out += '\\';
            out += c;
            ++at;
        } else if (const std::size_t length = PrintableSequence(text.substr(at)); length > 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            // Only one byte is consumed, so reading resumes at the next byte and a valid character
            // after a stray byte still shows as itself.
            const auto byte = static_cast<unsigned char>(c);
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
            ++at;
        }
    }
    return at;
}

} // namespace

// Puts a token in quotes for a message and cuts long ones. The limit counts bytes of the token,
// not of the escaped output: a three-byte character that starts at offset 39 is kept whole, so 42
// bytes are shown. The total size is added only when something was left out.
std::string QuotedToken(std::string_view token) {
    constexpr std::size_t kShownBytes = 40;
    std::string out = "\"";
    const std::size_t shown = AppendEscaped(out, token, kShownBytes, true);
    out += '"';
    if (shown < token.size()) {
        out += "... (" + std::to_string(token.size()) + " bytes in all)";
    }
    return out;
}

// Escapes the whole text without quotes or a limit. Newlines and tabs count as control characters
// too, so a text of several lines comes out as one.
std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text, text.size(), false);
    return out;
}

// An option given as "--name=" yields an empty string, which is different from nullopt for one
// that was not given.
std::optional<std::string> CommandLine::option(const std::string& name) const {
    const auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    return found->second;
}

// An option that was not given yields an empty list, so callers need no separate test for it.
std::vector<std::string> CommandLine::list(const std::string& name) const {
    const auto found = lists.find(name);
    return found == lists.end() ? std::vector<std::string>{} : found->second;
}

// Walks the words once, from left to right. A name is split from its "=value" first, then its
// alias is resolved, and only then is it looked up, so `valueOptions`, `more.flags` and
// `more.repeatable` must hold the resolved names. Help does not end the walk: a bad option after
// it still throws.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::set<std::string>& valueOptions,
                             const std::map<std::string, std::string>& aliases,
                             const MoreOptions& more) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is positional, and ReadInputText takes it as standard input. A positional
        // that starts with a minus, such as -3, has to come after "--", or it is looked up as an
        // option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Only long options are split, and at the first "=": "--set=a=b" gives the value "a=b",
        // while "-s=5" is looked up whole.
        if (const std::size_t equals = arg.find('=');
            arg.starts_with("--") && equals != 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        if (const auto alias = aliases.find(name); alias != aliases.end()) {
            name = alias->second;
        }
        if (more.flags.contains(name)) {
            if (value) {
                throw UsageError("option " + name + " takes no value");
            }
            // The alias is already resolved, so the short and the long form of one flag together
            // count as a repeat.
            if (!line.flags.insert(name).second) {
                throw UsageError("option " + name + " is given more than once");
            }
            continue;
        }
        const bool repeatable = more.repeatable.contains(name);
        if (!valueOptions.contains(name) && !repeatable) {
            // The word is quoted as it was typed, with its value and before any alias was applied.
            throw UsageError("unknown option " + QuotedToken(arg));
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                throw UsageError("option " + name + " needs a value");
            }
            // The next word is taken whatever it looks like, so "-3" or even "--" can be a value.
            // Advancing `i` keeps it from being read again as a word of its own.
            value = args[++i];
        }
        if (repeatable) {
            // Values of a repeatable option gather in the order they were given.
            line.lists[name].push_back(*value);
            continue;
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeat is
        // noticed.
        if (!line.options.emplace(name, *value).second) {
            throw UsageError("option " + name + " is given more than once");
        }
    }
    return line;
}

namespace {

constexpr std::string_view kColourNotation =
    " (a colour is six hex digits, like 1E90FF, #1E90FF or "
    "0x1E90FF)";

// What is wrong with a colour, after its quoted token: ": \"O\" at character 4 is not a hex
// digit".
std::string ColourProblem(const colour::ColourTextError& error) {
    using Kind = colour::ColourTextError::Kind;
    // Both wrong-count kinds leave the switch for the shared message below, which gives the number
    // of digits found.
    switch (error.kind) {
    case Kind::Empty:
        return ": it is empty";
    case Kind::NotHexDigit:
        return ": " + QuotedToken(error.character) + " at character " +
               std::to_string(error.position) + " is not a hex digit";
    case Kind::TooFewDigits:
    case Kind::TooManyDigits:
        break;
    }
    return ": it has " + std::to_string(error.digits) + " hex digits, not six";
}

// Joins the token, its source and the problem into one message. With the source "a.txt" and five
// digits it reads: bad colour "1E90F" in a.txt: it has 5 hex digits, not six, followed by the
// notation. An empty source leaves out the "in" part.
[[noreturn]] void ThrowColourError(std::string_view token, const colour::ColourTextError& error,
                                   std::string_view source) {
    throw UsageError("bad colour " + QuotedToken(token) +
                     (source.empty() ? "" : " in " + std::string(source)) + ColourProblem(error) +
                     std::string(kColourNotation));
}

} // namespace

std::string ParseColour(std::string_view token) {
    colour::ColourTextReading reading = colour::ReadColourText(token);
    if (!reading) {
        ThrowColourError(token, reading.error, "");
    }
    // The colour is a member of a local object, which a return does not move by itself, hence the
    // explicit move.
    return std::move(reading.colour);
}

namespace {

// `what` names the input and is used only when it holds no text at all; the other messages quote
// the offending token instead.
[[noreturn]] void ThrowSetError(const colour::SetTextError& error, std::string_view what) {
    switch (error.kind()) {
    case colour::SetTextError::Kind::EmptyPart:
        throw UsageError("bad deviation set " + QuotedToken(error.token()) +
                         " (deviation texts joined by \"|\", with nothing empty between)");
    case colour::SetTextError::Kind::NoText:
        throw UsageError(std::string(what) + " holds no deviation text");
    case colour::SetTextError::Kind::BadDeviationText:
    case colour::SetTextError::Kind::BadColourText:
        break;
    }
    throw UsageError("bad deviation text " + QuotedToken(error.token()) +
                     " (a deviation text is six hex digits, \"-\" and six more, like "
                     "1E90FF-080A0C)");
}

} // namespace

std::string ParseDeviationText(std::string_view token) {
    if (!colour::IsDeviationText(token)) {
        // The error is built here only to share the wording. Its kind never reaches the message
        // that uses `what`, so that can stay empty.
        ThrowSetError({colour::SetTextError::Kind::BadDeviationText, std::string(token)}, "");
    }
    return colour::UpperHex(token);
}

std::vector<std::string> ParseDeviationSet(std::string_view token) {
    try {
        return colour::ParseDeviationSetLenient(token);
    } catch (const colour::SetTextError& error) {
        ThrowSetError(error, "the set");
    }
}

std::vector<std::string> ParseDeviationSetFile(std::string_view content, std::string_view source) {
    try {
        return colour::ParseDeviationSetLenient(content);
    } catch (const colour::SetTextError& error) {
        ThrowSetError(error, source);
    }
}

namespace {

// Lists each bad token with its own reason, such as "1x" (not an offset), "GG" (not a colour), so
// that the user can mend them together.
std::string PatternTokens(const colour::PatternTextError& error) {
    using Kind = colour::PatternTextError::Kind;
    std::string list;
    for (const colour::PatternTextError::Token& token : error.tokens()) {
        if (!list.empty()) {
            list += ", ";
        }
        // NoText and ExtraLines add no note, because ThrowPatternError words those cases itself.
        list += QuotedToken(token.text);
        switch (token.kind) {
        case Kind::BadColour:
            list += " (not a colour)";
            break;
        case Kind::BadOffset:
            list += " (not an offset)";
            break;
        case Kind::BadPoint:
            list += " (not DX|DY|COLOUR)";
            break;
        case Kind::EmptyPart:
            list += " (an empty part)";
            break;
        case Kind::NoText:
        case Kind::ExtraLines:
            break;
        }
    }
    return list;
}

constexpr const char* kColourHint =
    "a colour is six hex digits, like 1E90FF, or a colour, \"-\" and six hex digits of "
    "deviation, like 1E90FF-080A0C";

// Picks the message by the part of the pattern that failed. `what` names the first colours and
// matters only for that part, and an empty `source` means the text came from the command line. The
// error must carry at least one token for the file and first-colour cases, since the front one is
// read.
[[noreturn]] void ThrowPatternError(const colour::PatternTextError& error, std::string_view what,
                                    std::string_view source) {
    using Part = colour::PatternTextError::Part;
    const std::string in = source.empty() ? "" : " in " + std::string(source);
    if (error.part() == Part::File) {
        throw UsageError(std::string(source) +
                         " has more than two lines: " + QuotedToken(error.tokens().front().text) +
                         " (the first colours go on the first line, the points on the second)");
    }
    if (error.part() == Part::First) {
        if (error.tokens().front().kind == colour::PatternTextError::Kind::NoText) {
            throw UsageError(source.empty() ? "no colour in the " + std::string(what)
                                            : std::string(source) + " holds no colour");
        }
        throw UsageError("bad " + std::string(what) + in + ": " + PatternTokens(error) + " (" +
                         kColourHint + "; several are joined by \"|\")");
    }
    throw UsageError("bad points" + in + ": " + PatternTokens(error) +
                     " (a point is DX|DY|COLOUR, like 12|-3|FFFFFF-101010, several colours of "
                     "one point joined by \"|\", a \"-\" before its first colour for \"none "
                     "of these\"; points are joined by \",\"; " +
                     kColourHint + ")");
}

} // namespace

std::vector<std::string> ParsePatternSet(std::string_view token, std::string_view what) {
    try {
        return colour::ParsePatternSet(token);
    } catch (const colour::PatternTextError& error) {
        ThrowPatternError(error, what, "");
    }
}

colour::Pattern ParsePattern(std::string_view first, std::string_view points) {
    // Both texts are read, so that one message names every bad token of either.
    colour::Pattern pattern;
    std::string problems;
    try {
        pattern.first = ParsePatternSet(first, "first colours");
    } catch (const UsageError& error) {
        // The message is kept rather than rethrown, so that the points are still read.
        problems = error.what();
    }
    try {
        pattern.points = colour::ParsePatternPoints(points);
    } catch (const colour::PatternTextError& error) {
        // ThrowPatternError can only throw, so its exception is caught at once to get the wording.
        // With both texts bad, the two messages are joined by "; ".
        try {
            ThrowPatternError(error, "", "");
        } catch (const UsageError& pointsError) {
            problems += (problems.empty() ? "" : "; ") + std::string(pointsError.what());
        }
    }
    if (!problems.empty()) {
        throw UsageError(problems);
    }
    return pattern;
}

colour::Pattern ParsePatternFile(std::string_view content, std::string_view source) {
    try {
        return colour::ParsePatternFile(content);
    } catch (const colour::PatternTextError& error) {
        // The source named here goes into the message, including the one for a file with too many
        // lines.
        ThrowPatternError(error, "first colours", source);
    }
}

// `what` names the value in the message, so one parser serves rectangles, tolerances and others
// alike.
std::int32_t ParseInt32(std::string_view token, std::string_view what) {
    if (const std::optional<std::int32_t> value = colour::ParseDecimalInt32(token)) {
        return *value;
    }
    throw UsageError("bad " + std::string(what) + " " + QuotedToken(token) +
                     " (expected a decimal integer from -2147483648 to 2147483647)");
}

// Needs exactly four parts, so a trailing comma as in "1,2,3,4," is refused as five. The corners
// are returned as given: their order and sign are not checked here.
colour::PixelRect ParseRect(std::string_view token) {
    const std::vector<std::string_view> parts = Split(token, ',');
    if (parts.size() != 4) {
        throw UsageError("bad rectangle " + QuotedToken(token) +
                         " (expected X1,Y1,X2,Y2, four integers separated by commas)");
    }
    colour::PixelRect rect;
    rect.x1 = ParseInt32(parts[0], "rectangle corner");
    rect.y1 = ParseInt32(parts[1], "rectangle corner");
    rect.x2 = ParseInt32(parts[2], "rectangle corner");
    rect.y2 = ParseInt32(parts[3], "rectangle corner");
    return rect;
}

// Takes one deviation per channel, in the order red, green, blue. Negative values are refused; no
// upper limit is set here.
Tolerance ParseTolerance(std::string_view token) {
    const std::vector<std::string_view> parts = Split(token, ',');
    if (parts.size() != 3) {
        throw UsageError("bad tolerance " + QuotedToken(token) +
                         " (expected R,G,B, three integers separated by commas)");
    }
    std::int32_t values[3] = {};
    for (int i = 0; i < 3; ++i) {
        values[i] = ParseInt32(parts[i], "tolerance");
        if (values[i] < 0) {
            throw UsageError("bad tolerance " + QuotedToken(parts[i]) + " (must not be negative)");
        }
    }
    return {values[0], values[1], values[2]};
}

colour::ChannelRanges RangesAround(std::string_view colourText, const Tolerance& tolerance) {
    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
    colour::HexToRGB(colourText, r, g, b);
    return colour::ToleranceRanges(r, g, b, tolerance.r, tolerance.g, tolerance.b);
}

// Reads standard input through ReadInputText. Input without any colour gives an empty list here,
// whereas ParseColourList treats it as an error.
std::vector<std::string> ReadColours(std::istream& in) {
    try {
        return colour::ParseColourTexts(ReadInputText("-", in, "colours"));
    } catch (const colour::SetTextError& error) {
        if (error.kind() == colour::SetTextError::Kind::NoText) {
            return {};
        }
        ThrowColourError(error.token(), error.colourError(), "");
    }
}

namespace {

// The first byte carries the length and the top bits, and each further byte carries six bits.
// U+20AC, for example, becomes E2 82 AC. Surrogates are not filtered here; Utf16ToUtf8 replaces
// them before calling.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 after its byte order mark, as UTF-8; an unpaired surrogate or a last odd byte reads
// as U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    // Reads two bytes, so `at + 1` must lie inside the text; both callers check that first.
    auto unit = [&](std::size_t at) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? char32_t(first) << 8 | second : char32_t(second) << 8 | first;
    };
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t c = unit(at);
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < bytes.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half of a pair gives ten bits above 0x10000: D83D DE00 becomes 0x10000 +
                // (0x3D << 10) + 0x200, which is U+1F600.
                AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                // Skips the low half; the loop's own step skips the high one.
                at += 2;
                continue;
            }
        }
        // A high surrogate without its partner is replaced alone, and the unit after it is then
        // read in its own right.
        AppendUtf8(out, c >= 0xD800 && c < 0xE000 ? char32_t{0xFFFD} : c);
    }
    if (at < bytes.size()) {
        AppendUtf8(out, 0xFFFD);
    }
    return out;
}

// A text file as Windows editors and shells write them: Notepad may begin UTF-8 with a byte
// order mark, and Windows PowerShell's ">" writes UTF-16. Either is read as the UTF-8 it
// stands for, instead of refusing the first text for bytes the user cannot see.
std::string WithoutByteOrderMark(std::string content) {
    const std::string_view bytes = content;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return content.substr(3);
    }
    if (bytes.starts_with("\xFF\xFE")) {
        // The mark is cut off before the conversion, or it would come out as U+FEFF in front of
        // the first text.
        return Utf16ToUtf8(bytes.substr(2), false);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return Utf16ToUtf8(bytes.substr(2), true);
    }
    return content;
}

// A file name from the command line (UTF-8 where the system names files in UTF-16) as the
// system's own. Windows would read a narrow name in its code page and could not open a file
// whose name has a character outside it; elsewhere a name is bytes, taken as they are.
std::filesystem::path NativePath(const std::string& name) {
    // This is not a template, so both branches must compile on every system, although only one of
    // them runs.
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
        return name;
    } else {
        // The char8_t string tells the path that the bytes are UTF-8, so no code page is involved.
        return std::u8string(name.begin(), name.end());
    }
}

} // namespace

// Returns the whole input as one text, from `in` when the name is "-" and otherwise from the file
// of that name; a file really called "-" can be given as "./-". `what` only serves the messages.
std::string ReadInputText(const std::string& name, std::istream& in, std::string_view what) {
    if (name == "-") {
        std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) {
            throw InputFileError("standard input: cannot read the " + std::string(what));
        }
        return WithoutByteOrderMark(std::move(content));
    }
    // Binary mode keeps the bytes as stored. Windows' text mode would turn CR LF into LF, which
    // can break UTF-16 units apart before they are decoded.
    std::ifstream file(NativePath(name), std::ios::binary);
    if (!file) {
        throw InputFileError(name + ": cannot open the " + std::string(what) + " file");
    }
    std::ostringstream content;
    // Inserting an empty file sets the fail bit on `content`, not on `file`, so an empty file
    // yields an empty text and the parser decides what that means.
    content << file.rdbuf();
    if (file.bad()) {
        throw InputFileError(name + ": cannot read the " + std::string(what) + " file");
    }
    return WithoutByteOrderMark(std::move(content).str());
}

// `source` names the input in both messages. A text without any colour is an error here, unlike in
// ReadColours.
std::vector<std::string> ParseColourList(std::string_view content, std::string_view source) {
    try {
        return colour::ParseColourTexts(content);
    } catch (const colour::SetTextError& error) {
        if (error.kind() == colour::SetTextError::Kind::NoText) {
            throw UsageError(std::string(source) + " holds no colour");
        }
        ThrowColourError(error.token(), error.colourError(), source);
    }
}

} // namespace cli
