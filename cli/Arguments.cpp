#include "Arguments.h"

#include "DeviationSet.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace cli {
namespace {

std::string Quoted(std::string_view token) {
    return "\"" + std::string(token) + "\"";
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
    if (!colour::IsColourText(token)) {
        throw UsageError("bad colour " + Quoted(token) +
                         " (a colour is six hex digits, like 1E90FF)");
    }
    return colour::UpperHex(token);
}

namespace {

[[noreturn]] void ThrowSetError(const colour::SetTextError& error, std::string_view what) {
    switch (error.kind()) {
    case colour::SetTextError::Kind::EmptyPart:
        throw UsageError("bad deviation set " + Quoted(error.token()) +
                         " (deviation texts joined by \"|\", with nothing empty between)");
    case colour::SetTextError::Kind::NoText:
        throw UsageError(std::string(what) + " holds no deviation text");
    case colour::SetTextError::Kind::BadDeviationText:
    case colour::SetTextError::Kind::BadColourText:
        break;
    }
    throw UsageError("bad deviation text " + Quoted(error.token()) +
                     " (a deviation text is six hex digits, \"-\" and six more, like "
                     "1E90FF-080A0C)");
}

} // namespace

std::string ParseDeviationText(std::string_view token) {
    if (!colour::IsDeviationText(token)) {
        ThrowSetError({colour::SetTextError::Kind::BadDeviationText, std::string(token)}, "");
    }
    return colour::UpperHex(token);
}

std::vector<std::string> ParseDeviationSet(std::string_view token) {
    try {
        return colour::ParseDeviationSetStrict(token);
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

std::int32_t ParseInt32(std::string_view token, std::string_view what) {
    if (const std::optional<std::int32_t> value = colour::ParseDecimalInt32(token)) {
        return *value;
    }
    throw UsageError("bad " + std::string(what) + " " + Quoted(token) +
                     " (expected a decimal integer from -2147483648 to 2147483647)");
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
    return colour::ToleranceRanges(r, g, b, tolerance.r, tolerance.g, tolerance.b);
}

std::vector<std::string> ReadColours(std::istream& in) {
    std::vector<std::string> colours;
    std::string token;
    while (in >> token) {
        colours.push_back(ParseColour(token));
    }
    return colours;
}

std::string ReadInputText(const std::string& name, std::istream& in, std::string_view what) {
    if (name == "-") {
        std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) {
            throw InputFileError("standard input: cannot read the " + std::string(what));
        }
        return content;
    }
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        throw InputFileError(name + ": cannot open the " + std::string(what) + " file");
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        throw InputFileError(name + ": cannot read the " + std::string(what) + " file");
    }
    return content.str();
}

std::vector<std::string> ParseColourList(std::string_view content, std::string_view source) {
    try {
        return colour::ParseColourTexts(content);
    } catch (const colour::SetTextError& error) {
        if (error.kind() == colour::SetTextError::Kind::NoText) {
            throw UsageError(std::string(source) + " holds no colour");
        }
        throw UsageError("bad colour " + Quoted(error.token()) + " in " + std::string(source) +
                         " (a colour is six hex digits, like 1E90FF, #1E90FF or 0x1E90FF)");
    }
}

} // namespace cli
