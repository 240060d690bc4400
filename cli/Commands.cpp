/*
 * Turns the arguments of a sub-command into printed lines or a written image, and holds the table
 * through which the front reaches each handler. The handlers written here follow one path: split
 * the tokens, check and convert the option texts, then read colours or load an image, pass them to
 * the colour functions and send the result through a buffered writer. Option checks come before
 * standard input is read or an image is loaded, so bad usage fails early. Failures leave as
 * exceptions that no handler here catches; a handler that returns at all returns 0. The table also
 * lists handlers whose code comes in through other headers.
 */
#include "Commands.h"

#include "Arguments.h"
#include "FileNames.h"
#include "ImageFile.h"
#include "MatchCommand.h"
#include "PatternCommands.h"
#include "SeparateCommand.h"
#include "colour.h"

#include <QString>

#include <string_view>

namespace cli {
namespace {

// Collects output and hands it to the stream in large pieces (harvesting can print millions
// of lines).
class Output {
public:
    explicit Output(std::FILE* out) : out_(out) {}
    // Writes what is still below the size limit. A temporary such as Output(out).line(x) therefore
    // reaches the stream by the end of its statement, and a named Output when its scope ends, also
    // when an exception unwinds it.
    ~Output() { flush(); }
    // A copy would hold the same pending bytes and write them a second time.
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void line(std::string_view text) {
        buffer_.append(text);
        buffer_.push_back('\n');
        // The limit is 65536 bytes, tested after the whole line is in, so a line is not split
        // between two flushes and the buffer may exceed the limit by part of a line.
        if (buffer_.size() >= 1 << 16) {
            flush();
        }
    }
    void flush() {
        if (!buffer_.empty()) {
            // The result is not looked at here; for stdout a failed write stays in the stream's
            // error flag, which ZerithCommandsMain tests at the end.
            std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
            buffer_.clear();
        }
    }

private:
    // Borrowed: flushing hands bytes to it but does not close it.
    std::FILE* out_;
    std::string buffer_;
};

QString FileName(const std::string& arg) {
    return imageio::FileNameFromNative(QByteArray::fromStdString(arg));
}

// The colours given as arguments, or read from standard input when there are none.
std::vector<std::string> ColoursFrom(const std::vector<std::string>& positional, std::istream& in) {
    std::vector<std::string> colours;
    // Standard input is touched only without arguments, so colours from the two sources are never
    // mixed.
    if (positional.empty()) {
        colours = ReadColours(in);
    } else {
        for (const std::string& token : positional) {
            colours.push_back(ParseColour(token));
        }
    }
    // Reached with an empty list only from the stream branch, when the input is blank; the callers
    // can then count on at least one colour.
    if (colours.empty()) {
        throw UsageError("no colours given (as arguments or on standard input)");
    }
    return colours;
}

// Demands exactly `count` positional arguments. `names` completes the message after "expects", so
// it needs its own article.
void ExpectPositional(const CommandLine& line, std::size_t count, const char* names) {
    if (line.positional.size() < count) {
        throw UsageError(std::string("expects ") + names);
    }
    if (line.positional.size() > count) {
        // Positions start at 0, so index `count` is the first argument too many: with count 1,
        // "a.png b.png" names b.png.
        throw UsageError("unexpected argument " + QuotedToken(line.positional[count]));
    }
}

// The image as 24-bit RGB, whatever its file holds.
QImage LoadRgb(const std::string& arg) {
    return imageio::ToRgb888(imageio::LoadImageFile(FileName(arg)));
}

int RunPs(const std::vector<std::string>& args, std::istream& in, std::FILE* out) {
    const CommandLine line = ParseCommandLine(args, {});
    const std::vector<std::string> colours = ColoursFrom(line.positional, in);
    std::string deviation;
    colour::CalcListPs(colours, deviation);
    Output(out).line(deviation);
    return 0;
}

int RunSegments(const std::vector<std::string>& args, std::istream& in, std::FILE* out) {
    const CommandLine line = ParseCommandLine(args, {"--interval", "--order"});
    std::int32_t interval = 30;
    if (const auto text = line.option("--interval")) {
        interval = ParseInt32(*text, "interval");
    }
    // Checked before the colours are fetched, so a misspelt order fails without waiting for
    // standard input.
    const std::string order = line.option("--order").value_or("asc");
    if (order != "asc" && order != "desc" && order != "given") {
        throw UsageError("bad order " + QuotedToken(order) + " (expected asc, desc or given)");
    }
    std::vector<std::string> colours = ColoursFrom(line.positional, in);
    if (order != "given") {
        // The last argument picks the direction: 0 for ascending, 1 for descending. With "given"
        // the step is skipped, and the grouping below then cuts between neighbours in the caller's
        // order.
        colour::SortByLuminance(colours, order == "asc" ? 0 : 1);
    }
    // The interval is passed as a callable, here one with a constant answer, and the second
    // callable discards the text it receives; the returned set is what gets printed.
    const std::string set = colour::CalcMultiSegmentPs(
        colours, [interval] { return interval; }, [](const std::string&) {});
    Output(out).line(set);
    return 0;
}

int RunHarvest(const std::vector<std::string>& args, std::istream&, std::FILE* out) {
    const CommandLine line = ParseCommandLine(args, {"--rect", "--near", "--tolerance"});
    ExpectPositional(line, 1, "an IMAGE");
    std::optional<colour::PixelRect> rect;
    if (const auto text = line.option("--rect")) {
        rect = ParseRect(*text);
    }
    const auto nearText = line.option("--near");
    const auto toleranceText = line.option("--tolerance");
    // True when just one of the two is present. Past this check nearText alone decides, and
    // toleranceText can be dereferenced whenever nearText holds a value.
    if (nearText.has_value() != toleranceText.has_value()) {
        throw UsageError("--near and --tolerance go together");
    }
    std::optional<colour::ChannelRanges> ranges;
    colour::SeenSet seen;
    if (nearText) {
        const std::string nearColour = ParseColour(*nearText);
        ranges = RangesAround(nearColour, ParseTolerance(*toleranceText));
        // The near colour is where the run starts from, never one of its findings.
        seen.insert(nearColour);
    }

    const QImage image = LoadRgb(line.positional[0]);
    const colour::ImageView view = imageio::ViewOf(image);
    // Corners are inclusive, hence the minus one: a 640 by 480 image gives 0,0,639,479.
    const colour::PixelRect area =
        rect.value_or(colour::PixelRect{0, 0, view.width - 1, view.height - 1});
    Output output(out);
    // A null pointer stands for no colour filter. `seen` goes in already holding the near colour,
    // in the upper-case form ParseColour returns, which is how that colour is kept out of the
    // output.
    colour::HarvestColors(view, area, seen, ranges ? &*ranges : nullptr,
                          [&](std::string_view text) { output.line(text); });
    return 0;
}

// Parses the set and checks the output name before the image is loaded, so a usage error costs no
// decoding and leaves no file behind.
int RunBinarize(const std::vector<std::string>& args, std::istream&, std::FILE* out) {
    const CommandLine line = ParseCommandLine(args, {"--output"}, {{"-o", "--output"}});
    ExpectPositional(line, 2, "an IMAGE and a SET");
    const std::vector<std::string> set = ParseDeviationSet(line.positional[1]);
    const auto target = line.option("--output");
    if (!target) {
        throw UsageError("needs -o OUT, the file to write the match image to");
    }
    if (!imageio::IsSupportedSaveName(FileName(*target))) {
        throw UsageError("bad output name " + QuotedToken(*target) +
                         " (it must end in .bmp or .png)");
    }

    const QImage image = LoadRgb(line.positional[0]);
    const colour::ImageView view = imageio::ViewOf(image);
    colour::BinarizeOptions options;
    options.threads = 0;
    const colour::Image match = colour::BinarizeBitmap(view, set, options);
    std::uint64_t matched = 0;
    for (int y = 0; y < match.height(); ++y) {
        const std::uint8_t* row = match.row(y);
        for (int x = 0; x < match.width(); ++x) {
            // The match image has three bytes per pixel and is white or black, so the first byte
            // of a pixel settles it: pixel 2 is read at row[6]. The comparison adds 1 or 0.
            matched += row[3 * x] != 0;
        }
    }
    // Saved before the count is printed, so a failed save throws and no success line appears.
    imageio::SaveImageFile(imageio::ToQImage(match), FileName(*target));
    // Both factors are widened before multiplying; 50000 by 50000 is 2500000000, more than a
    // 32-bit int holds.
    const std::uint64_t total = std::uint64_t(match.width()) * std::uint64_t(match.height());
    Output(out).line(std::to_string(matched) + " of " + std::to_string(total) + " pixels match");
    return 0;
}

// In the example red spans 10 to 14, giving centre 12 and deviation 02. Blue spans 30 to 3B, an
// odd distance: the centre is rounded down to 35 and the deviation up to 06, so that 3B is still
// reached.
constexpr const char* kPsHelp = R"(Usage: zerith ps COLOUR...

Prints one deviation text whose ranges cover every colour given: per channel the centre
between the smallest and the largest value and the deviation that reaches both.
Without COLOUR arguments the colours are read from standard input, separated by blanks,
line breaks, ",", ";" or "|".

  zerith ps 102030 142A3B          prints 122535-020506
  printf '000000\nFFFFFF\n' | zerith ps
)";

// The example's luminances are 10, 40, 71 and 72. The step of 30 does not exceed the default
// interval and keeps the first two together; the step of 31 cuts. The first group spans 10 to 40,
// so centre 25 (19) and deviation 15 (0F).
constexpr const char* kSegmentsHelp =
    R"(Usage: zerith segments [--interval N] [--order asc|desc|given] COLOUR...

Sorts the colours by luminance (0.299 R + 0.587 G + 0.114 B; a stable sort, so colours of
equal luminance keep their order), cuts the list wherever the luminance of two neighbours
differs by more than N, and prints one deviation text per group, joined by "|".
Without COLOUR arguments the colours are read from standard input, as for ps.

  --interval N   the largest step that keeps two neighbours together (default 30); a
                 decimal integer, may be negative (then every colour is a group of its own)
  --order asc    sort by ascending luminance (default)
  --order desc   sort by descending luminance
  --order given  keep the order given

  zerith segments 0A0A0A 282828 474747 484848
                                   prints 191919-0F0F0F|474747-010101
)";

// The example keeps colours whose channels each lie from 0 to 80: the lower bound, 0 - 80, is
// raised to 0.
constexpr const char* kHarvestHelp =
    R"(Usage: zerith harvest IMAGE [--rect X1,Y1,X2,Y2] [--near COLOUR --tolerance R,G,B]

Prints every distinct colour of the image, one per line, in column order: the leftmost
column from top to bottom first, each colour where it first occurs.

  --rect X1,Y1,X2,Y2        only the rectangle with these two corners (in any order, both
                            included); the part outside the image is ignored
  --near COLOUR --tolerance R,G,B
                            only colours whose red, green and blue each lie within the
                            tolerance of COLOUR; COLOUR itself is never printed

  zerith harvest shot.png --near 000000 --tolerance 80,80,80
)";

// In the example 1E90FF-080A0C accepts red 16 to 26, green 86 to 9A and blue from F3 up, while
// FFFFFF-000000 accepts pure white alone.
constexpr const char* kBinarizeHelp = R"(Usage: zerith binarize IMAGE SET -o OUT

Writes the match image: white where a pixel lies inside at least one range of the deviation
set, black elsewhere. OUT must end in .bmp (24-bit BMP) or .png. Prints
"<matched> of <total> pixels match".

  -o, --output OUT   the file to write

  zerith binarize shot.png '1E90FF-080A0C|FFFFFF-000000' -o match.png
)";

} // namespace

// Built on the first call and kept until the program ends, so pointers to its entries stay valid.
// The overview prints entries in this order, and lookup goes by the name field; a new command
// needs an entry here to be found.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"ps", "COLOUR...", "one deviation text covering all colours", kPsHelp, RunPs},
        {"segments", "[--interval N] [--order asc|desc|given] COLOUR...",
         "deviation texts for runs of colours close in luminance", kSegmentsHelp, RunSegments},
        {"harvest", "IMAGE [--rect X1,Y1,X2,Y2] [--near COLOUR --tolerance R,G,B]",
         "distinct colours of an image in column order", kHarvestHelp, RunHarvest},
        {"binarize", "IMAGE SET -o OUT", "write the match image of a deviation set", kBinarizeHelp,
         RunBinarize},
        {"match", "IMAGE SET | --set-file FILE IMAGE... [--target X1,Y1,X2,Y2]",
         "count the pixels each deviation text matches", kMatchHelp, RunMatch},
        {"separate",
         "IMAGE --target X1,Y1,X2,Y2 | --colours FILE [--interval N] [--max-ranges K]...",
         "a set that matches the target's colours and nothing outside it", kSeparateHelp,
         RunSeparate},
        {"find", "IMAGE SET [--region X1,Y1,X2,Y2] [--dir D] [--all] [--limit N]",
         "where a set first matches, as a script's colour search finds it", kFindHelp, RunFind},
        {"pattern",
         "IMAGE... --first SET --points TEXT | --pattern-file FILE [--region X1,Y1,X2,Y2] "
         "[--strict-region] [--dir D] [--all] [--limit N]",
         "where a multi-point colour pattern matches", kPatternHelp, RunPattern},
        {"pattern-pick",
         "IMAGE --target X1,Y1,X2,Y2 [--against IMAGE]... [--max-points K] [--deviation DRDGDB]",
         "a multi-point pattern that matches the target only", kPatternPickHelp, RunPatternPick},
    };
    return commands;
}

} // namespace cli
