/*
 * Works out a deviation set for a target in one picture and prints the set followed by its
 * figures. The target is either a rectangle, handed to SeparateRegion, or a list of colours, which
 * CountListedColours first counts in the picture and SeparateColours then works on. Both ways end
 * in the same kind of result, from which a single report is built. Options and the colour list are
 * checked before the picture is decoded, and the report is written in one piece at the end, so an
 * error on the way leaves the output empty.
 */
#include "SeparateCommand.h"

#include "Arguments.h"
#include "DeviationSet.h"
#include "FileNames.h"
#include "ImageFile.h"
#include "Separate.h"

#include <QString>

namespace cli {
namespace {

// A decimal integer of at least `least`.
std::int32_t ParseAtLeast(const std::string& token, std::int32_t least, const char* what) {
    const std::int32_t value = ParseInt32(token, what);
    // The limit itself is accepted: with a least of 1, "1" passes and "0" is refused with
    // "(expected at least 1)" in the message.
    if (value < least) {
        throw UsageError("bad " + std::string(what) + " " + QuotedToken(token) +
                         " (expected at least " + std::to_string(least) + ")");
    }
    return value;
}

} // namespace

int RunSeparate(const std::vector<std::string>& args, std::istream& in, std::FILE* out) {
    const CommandLine line =
        ParseCommandLine(args, {"--target", "--colours", "--interval", "--max-ranges", "--budget"});
    if (line.positional.empty()) {
        throw UsageError("expects an IMAGE");
    }
    if (line.positional.size() > 1) {
        throw UsageError("unexpected argument " + QuotedToken(line.positional[1]));
    }
    const std::optional<std::string> targetText = line.option("--target");
    const std::optional<std::string> coloursFile = line.option("--colours");
    // The two are equal when both options are given or neither is. Inside the branch, a present
    // targetText therefore means both were given, which picks the first message.
    if (targetText.has_value() == coloursFile.has_value()) {
        throw UsageError(targetText ? "takes --target or --colours, not both"
                                    : "needs a target: --target X1,Y1,X2,Y2, the rectangle to "
                                      "separate, or --colours FILE, the colours to separate");
    }
    std::optional<colour::PixelRect> target;
    if (targetText) {
        target = ParseRect(*targetText);
    }
    // An option that is not given leaves the default of SeparateOptions untouched; the help text
    // quotes those defaults, so they change together.
    colour::SeparateOptions options;
    if (const auto text = line.option("--interval")) {
        options.interval = ParseInt32(*text, "interval");
    }
    if (const auto text = line.option("--max-ranges")) {
        // The lower limit is tested while the number is still signed. Cast first, -1 would turn
        // into a huge unsigned count and pass as practically no limit.
        options.maxRanges = static_cast<std::size_t>(ParseAtLeast(*text, 1, "range count"));
    }
    if (const auto text = line.option("--budget")) {
        // Zero is a valid budget, so the limit here is 0 and not 1; a negative number is refused
        // before the cast for the same reason as above.
        options.backgroundBudget = static_cast<std::uint64_t>(ParseAtLeast(*text, 0, "budget"));
    }
    std::vector<std::string> listed;
    if (coloursFile) {
        const std::string source = *coloursFile == "-" ? "standard input" : *coloursFile;
        // The list is read before the picture, so a bad list is reported without the cost of
        // decoding.
        listed = ParseColourList(ReadInputText(*coloursFile, in, "colour list"), source);
    }

    const QImage image = imageio::ToRgb888(imageio::LoadImageFile(
        imageio::FileNameFromNative(QByteArray::fromStdString(line.positional[0]))));
    // The view holds a pointer to pixels it does not own, so image has to stay alive and unchanged
    // for as long as view is used.
    const colour::ImageView view = imageio::ViewOf(image);
    colour::Separation result;
    // Filled with --colours alone; for a rectangle it stays empty and the report has no "absent"
    // lines.
    std::vector<std::uint32_t> absent;
    if (target) {
        // This test has to wait for the picture, since it needs its size. It is still a usage
        // error, so Run turns it into status 2 although the picture itself was read without
        // trouble.
        if (!colour::ClipToImage(*target, view.width, view.height)) {
            throw UsageError("the target " + *targetText + " holds no pixel of the " +
                             std::to_string(view.width) + "x" + std::to_string(view.height) +
                             " image");
        }
        result = colour::SeparateRegion(view, *target, options);
    } else {
        const colour::RegionColours colours = colour::CountListedColours(view, listed);
        for (const colour::ColourCount& colour : colours.inside) {
            // A listed colour keeps its entry in colours.inside even when no pixel has it, and a
            // count of zero is how it is recognised. Nothing sorts absent later, so its lines come
            // out in the order of colours.inside.
            if (colour.count == 0) {
                absent.push_back(colour.rgb);
            }
        }
        result = colour::SeparateColours(colours.inside, colours.outside, options);
    }

    // The newline is added even when the set is empty, so the set is always line one and "ranges"
    // line two, and a script can read the fixed figures by position. The lines that vary in
    // number, "shared" and "absent", come last for the same reason. In the first example of the
    // help the figures add up: 2816 covered, 0 capped and 384 shared inside make the target of
    // 3200.
    std::string text = result.setText + '\n';
    text += "ranges " + std::to_string(result.deviationTexts.size()) + '\n';
    text += "target " + std::to_string(result.targetPixels) + '\n';
    text += "covered " + std::to_string(result.targetPixelsCovered) + '\n';
    text += "outside " + std::to_string(result.backgroundPixelsMatched) + '\n';
    text += "capped " + std::to_string(result.targetPixelsCapped) + '\n';
    for (const colour::SharedColour& shared : result.sharedColours) {
        text += "shared " + colour::RgbText(shared.rgb) + ' ' + std::to_string(shared.inside) +
                ' ' + std::to_string(shared.outside) + '\n';
    }
    for (std::uint32_t rgb : absent) {
        text += "absent " + colour::RgbText(rgb) + '\n';
    }
    // The result is not looked at here; ZerithCommandsMain flushes and tests stdout after the
    // command returns.
    std::fwrite(text.data(), 1, text.size(), out);
    return 0;
}

// The labels and their order are repeated here from the code that builds the report, so a change
// to one needs the same change to the other.
const char* const kSeparateHelp =
    R"(Usage: zerith separate IMAGE --target X1,Y1,X2,Y2 [--interval N] [--max-ranges K]
                       [--budget N]
       zerith separate IMAGE --colours FILE [--interval N] [--max-ranges K] [--budget N]

Computes a deviation set that matches the colours of the target and no pixel outside it,
with few ranges: the target's colours start in the groups "segments" makes, a group whose
range also catches a colour from outside is split, and ranges are joined again wherever
the joined range still catches none. Every range is checked as the colour search reads its
text (centre minus deviation to centre plus deviation), so the set never matches outside
the target unless --budget allows it.

The target is a rectangle of the image (--target), or a list of colours (--colours): then
the pixels of those colours are the target and every other pixel is outside it. Give one
of the two.

A colour that occurs inside the target rectangle and outside it can never be told apart
by colour; such colours are left out and listed. A listed colour is never outside, so
with --colours none is left out.

  --target X1,Y1,X2,Y2 the rectangle (two corners in any order, both included, as for
                       harvest --rect); it must hold at least one pixel of the image
  --colours FILE       the target colours, read from FILE ("-": standard input), one a
                       line or separated by blanks, ",", ";" or "|"; each six hex digits,
                       "#" or "0x" before them allowed. A listed colour the image lacks
                       has no pixel to cover: no range is spent on it, and it is named in
                       an "absent" line
  --interval N         the largest luminance step that keeps two colours in one starting
                       group (default 30, as for segments)
  --max-ranges K       at most K ranges (K >= 1); past that, the ranges covering the fewest
                       target pixels are given up
  --budget N           the set may match up to N pixels outside the target, where that
                       covers more of it or saves ranges (default 0)

Output: the set alone on the first line (empty when nothing can be separated), then one
figure a line:
  ranges N             the number of deviation texts in the set
  target N             the pixels of the target
  covered N            the target pixels the set matches
  outside N            the pixels outside the target the set matches (0 without --budget)
  capped N             target pixels left out because of --max-ranges
  shared COLOUR IN OUT a colour left out because it also occurs outside, with its pixels
                       inside the target and outside it; one line each, most pixels first
  absent COLOUR        with --colours: a listed colour the image lacks; one line each, in
                       ascending order

  zerith separate shot.png --target 120,40,219,71
      6495D7-291D0F|1E3C64-000000|B6CEEE-281B0A
      ranges 3
      target 3200
      covered 2816
      outside 0
      capped 0
      shared FFFFFF 384 15022

  echo '1E3C64 6495D7 7A2F00' | zerith separate shot.png --colours -
      1E3C64-000000|6495D7-000000
      ranges 2
      target 2011
      covered 2011
      outside 0
      capped 0
      absent 7A2F00
)";

} // namespace cli
