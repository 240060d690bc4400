#include "Arguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace cli {
namespace {

std::string Quoted(std::string_view token) {
    return "\"" + std::string(token) + "\"";
}

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsHexRun(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsHexDigit);
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

} // namespace

std::optional<std::string> CommandLine::option(const std::string& name) const {
    const auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    return found->second;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::set<std::string>& valueOptions,
                             const std::map<std::string, std::string>& aliases) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        if (const std::size_t equals = arg.find('=');
            arg.starts_with("--") && equals != 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        if (const auto alias = aliases.find(name); alias != aliases.end()) {
            name = alias->second;
        }
        if (!valueOptions.contains(name)) {
            throw UsageError("unknown option " + Quoted(arg));
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                throw UsageError("option " + name + " needs a value");
            }
            value = args[++i];
        }
        if (!line.options.emplace(name, *value).second) {
            throw UsageError("option " + name + " is given more than once");
        }
    }
    return line;
}

std::string ParseColour(std::string_view token) {
    if (token.size() != 6 || !IsHexRun(token)) {
        throw UsageError("bad colour " + Quoted(token) +
                         " (a colour is six hex digits, like 1E90FF)");
    }
    return UpperCase(token);
}

std::string ParseDeviationText(std::string_view token) {
    if (token.size() != 13 || token[6] != '-' || !IsHexRun(token.substr(0, 6)) ||
        !IsHexRun(token.substr(7))) {
        throw UsageError("bad deviation text " + Quoted(token) +
                         " (a deviation text is six hex digits, \"-\" and six more, like "
                         "1E90FF-080A0C)");
    }
    return UpperCase(token);
}

std::vector<std::string> ParseDeviationSet(std::string_view token) {
    std::vector<std::string> texts;
    for (std::string_view part : Split(token, '|')) {
        if (part.empty()) {
            throw UsageError("bad deviation set " + Quoted(token) +
                             " (deviation texts joined by \"|\", with nothing empty between)");
        }
        texts.push_back(ParseDeviationText(part));
    }
    return texts;
}

std::int32_t ParseInt32(std::string_view token, std::string_view what) {
    std::int32_t value = 0;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    const bool plainDigits = !token.empty() && token != "-" &&
                             std::all_of(first + (token[0] == '-' ? 1 : 0), last,
                                         [](char c) { return c >= '0' && c <= '9'; });
    const auto [end, error] = std::from_chars(first, last, value);
    if (!plainDigits || error != std::errc() || end != last) {
        throw UsageError("bad " + std::string(what) + " " + Quoted(token) +
                         " (expected a decimal integer from -2147483648 to 2147483647)");
    }
    return value;
}

colour::PixelRect ParseRect(std::string_view token) {
    const std::vector<std::string_view> parts = Split(token, ',');
    if (parts.size() != 4) {
        throw UsageError("bad rectangle " + Quoted(token) +
                         " (expected X1,Y1,X2,Y2, four integers separated by commas)");
    }
    colour::PixelRect rect;
    rect.x1 = ParseInt32(parts[0], "rectangle corner");
    rect.y1 = ParseInt32(parts[1], "rectangle corner");
    rect.x2 = ParseInt32(parts[2], "rectangle corner");
    rect.y2 = ParseInt32(parts[3], "rectangle corner");
    return rect;
}

Tolerance ParseTolerance(std::string_view token) {
    const std::vector<std::string_view> parts = Split(token, ',');
    if (parts.size() != 3) {
        throw UsageError("bad tolerance " + Quoted(token) +
                         " (expected R,G,B, three integers separated by commas)");
    }
    std::int32_t values[3] = {};
    for (int i = 0; i < 3; ++i) {
        values[i] = ParseInt32(parts[i], "tolerance");
        if (values[i] < 0) {
            throw UsageError("bad tolerance " + Quoted(parts[i]) + " (must not be negative)");
        }
    }
    return {values[0], values[1], values[2]};
}

colour::ChannelRanges RangesAround(std::string_view colourText, const Tolerance& tolerance) {
    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
    colour::HexToRGB(colourText, r, g, b);
    // Computed wide: a tolerance near the 32-bit limit must not wrap around.
    auto upper = [](std::int32_t centre, std::int32_t t) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(
            std::int64_t{centre} + t, std::numeric_limits<std::int32_t>::max()));
    };
    auto lower = [](std::int32_t centre, std::int32_t t) {
        return static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{centre} - t, 0));
    };
    colour::ChannelRanges ranges;
    ranges.minr = lower(r, tolerance.r);
    ranges.maxr = upper(r, tolerance.r);
    ranges.ming = lower(g, tolerance.g);
    ranges.maxg = upper(g, tolerance.g);
    ranges.minb = lower(b, tolerance.b);
    ranges.maxb = upper(b, tolerance.b);
    return ranges;
}

std::vector<std::string> ReadColours(std::istream& in) {
    std::vector<std::string> colours;
    std::string token;
    while (in >> token) {
        colours.push_back(ParseColour(token));
    }
    return colours;
}

} // namespace cli
