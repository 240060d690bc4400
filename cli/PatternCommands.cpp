/*
 * Runs three searches over images: a colour set alone, a multi-point pattern, and the choice of a
 * pattern for a target rectangle. The first two turn their arguments into a pattern and search
 * options, build a matcher and print through MatchLines, so their output has the same form. The
 * third works the other way round: it takes a rectangle and pictures to avoid, and prints a
 * pattern followed by figures about it. Wrong usage is thrown as UsageError, and pictures pass
 * through LoadRgb before they are viewed.
 */
#include "PatternCommands.h"

#include "Arguments.h"
#include "DeviationSet.h"
#include "FileNames.h"
#include "ImageFile.h"
#include "Pattern.h"
#include "PatternPick.h"
#include "SearchArguments.h"

#include <QString>

#include <optional>

namespace cli {
namespace {

// Throws imageio::ImageFileError when the picture cannot be read. RunPattern catches it for each
// image and goes on; RunFind and RunPatternPick let it pass to their caller, as they have no
// result to give without the picture.
QImage LoadRgb(const std::string& name) {
    return imageio::ToRgb888(
        imageio::LoadImageFile(imageio::FileNameFromNative(QByteArray::fromStdString(name))));
}

// The bound is inclusive: with `least` 0, "0" passes and "-1" is refused. A caller that converts
// the result to an unsigned type relies on this, since a negative number would become a huge one.
std::int32_t ParseAtLeast(const std::string& token, std::int32_t least, const char* what) {
    const std::int32_t value = ParseInt32(token, what);
    if (value < least) {
        throw UsageError("bad " + std::string(what) + " " + QuotedToken(token) +
                         " (expected at least " + std::to_string(least) + ")");
    }
    return value;
}

void Write(const std::string& text, std::FILE* out) {
    std::fwrite(text.data(), 1, text.size(), out);
}

} // namespace

// Finding nothing is an ordinary result: the status is 0 whether or not a pixel matches, and a
// script has to look at the printed lines to tell the two apart.
int RunFind(const std::vector<std::string>& args, std::istream&, std::FILE* out) {
    const FindRequest request = ParseFindArguments(args);
    const QImage image = LoadRgb(request.image);
    Write(MatchLines(colour::PatternMatcher(request.pattern), imageio::ViewOf(image),
                     request.options, request.all),
          out);
    return 0;
}

// The pattern and the options are settled before the first image is loaded, so a usage error comes
// out before any result is printed.
int RunPattern(const std::vector<std::string>& args, std::istream& in, std::FILE* out) {
    const CommandLine line = ParseCommandLine(
        args, {"--first", "--points", "--pattern-file", "--region", "--dir", "--limit"}, {},
        {.flags = {"--all", "--strict-region"}, .repeatable = {}});
    if (line.positional.empty()) {
        throw UsageError("expects at least one IMAGE");
    }
    const auto first = line.option("--first");
    const auto points = line.option("--points");
    const auto file = line.option("--pattern-file");
    colour::Pattern pattern;
    if (file) {
        // Even one of the two options beside --pattern-file is refused, so that no part of a
        // pattern is silently ignored.
        if (first || points) {
            throw UsageError("takes --pattern-file or --first and --points, not both");
        }
        const std::string source =
            *file == "-" ? "standard input" : "pattern file \"" + *file + "\"";
        pattern = ParsePatternFile(ReadInputText(*file, in, "pattern"), source);
    } else {
        // What counts is that the options are present, not that they hold text: --points "" passes
        // here and means a pattern without points, while leaving --points out is an error.
        if (!first || !points) {
            throw UsageError("needs the pattern: --first SET and --points TEXT (\"\" for none), "
                             "or --pattern-file FILE");
        }
        pattern = ParsePattern(*first, *points);
    }
    // Filled in by SearchOptions together with the returned options; it later chooses between the
    // first match and all of them in MatchLines.
    bool all = false;
    const colour::FindOptions options = SearchOptions(line, all);
    // Built once and used for all the images, since the pattern does not change between them.
    const colour::PatternMatcher matcher(pattern);

    // A picture that cannot be read is reported and skipped: the others are still searched.
    const bool headings = line.positional.size() > 1;
    int status = 0;
    for (const std::string& name : line.positional) {
        QImage image;
        try {
            image = LoadRgb(name);
        } catch (const imageio::ImageFileError& error) {
            std::fprintf(stderr, "zerith pattern: %s\n", PrintableText(error.what()).c_str());
            status = 1;
            continue;
        }
        // The heading is joined to the lines before writing, so an image that fails to load leaves
        // no heading without results behind it.
        std::string block = headings ? name + ":\n" : std::string();
        block += MatchLines(matcher, imageio::ViewOf(image), options, all);
        Write(block, out);
    }
    return status;
}

// Arguments that can be checked alone are checked before any picture is loaded; the target can
// only be compared with the image's size afterwards.
int RunPatternPick(const std::vector<std::string>& args, std::istream&, std::FILE* out) {
    const CommandLine line = ParseCommandLine(args, {"--target", "--max-points", "--deviation"}, {},
                                              {.flags = {}, .repeatable = {"--against"}});
    if (line.positional.empty()) {
        throw UsageError("expects an IMAGE");
    }
    if (line.positional.size() > 1) {
        throw UsageError("unexpected argument " + QuotedToken(line.positional[1]) +
                         " (other pictures go with --against)");
    }
    const auto targetText = line.option("--target");
    if (!targetText) {
        throw UsageError("needs --target X1,Y1,X2,Y2, the rectangle to find");
    }
    const colour::PixelRect target = ParseRect(*targetText);
    colour::PickOptions options;
    // Without the option the default in PickOptions stays. Zero is allowed and leaves a pattern of
    // the first colour alone.
    if (const auto text = line.option("--max-points")) {
        options.maxPoints = static_cast<std::size_t>(ParseAtLeast(*text, 0, "point count"));
    }
    if (const auto text = line.option("--deviation")) {
        // The text is checked before HexToRGB splits it into the three channels: 080A0C gives red
        // 8, green 10 and blue 12.
        if (!colour::IsColourText(*text)) {
            throw UsageError("bad deviation " + QuotedToken(*text) +
                             " (six hex digits, DRDGDB, like 080A0C)");
        }
        colour::HexToRGB(*text, options.deviationR, options.deviationG, options.deviationB);
    }

    const QImage image = LoadRgb(line.positional[0]);
    // The view refers to the pixels of `image`, which therefore has to stay alive and unchanged
    // until the pick is made.
    const colour::ImageView view = imageio::ViewOf(image);
    // Clipping serves only as a test for at least one shared pixel. A target that reaches partly
    // beyond the image is accepted, and PickPattern receives it as it was given.
    if (!colour::ClipToImage(target, view.width, view.height)) {
        throw UsageError("the target " + *targetText + " holds no pixel of the " +
                         std::to_string(view.width) + "x" + std::to_string(view.height) + " image");
    }
    std::vector<QImage> others;
    std::vector<colour::ImageView> against;
    // A picture that cannot be read ends the command here instead of being skipped as in
    // RunPattern: the "against" figure would otherwise leave out a picture the user asked about.
    for (const std::string& name : line.list("--against")) {
        others.push_back(LoadRgb(name));
    }
    // The views are taken in a second loop, once `others` has stopped growing and its images no
    // longer move. `others` must outlive `against`.
    for (const QImage& other : others) {
        against.push_back(imageio::ViewOf(other));
    }
    const std::optional<colour::PatternPick> pick =
        colour::PickPattern(view, target, against, options);
    // The first two lines are in the form that --first and --points take, or the two lines of a
    // pattern file. Both line ends are written even when there are no points, so the figures stay
    // at the same place in the output.
    std::string text = colour::FormatPatternSet(pick->pattern.first) + '\n';
    text += colour::FormatPatternPoints(pick->pattern.points) + '\n';
    text += "at " + std::to_string(pick->at.x) + ',' + std::to_string(pick->at.y) + '\n';
    text += "points " + std::to_string(pick->pattern.points.size()) + '\n';
    text += "matches " + std::to_string(pick->matches) + '\n';
    text += "against " + std::to_string(pick->against) + '\n';
    Write(text, out);
    return 0;
}

// In the example, 1E90FF-080A0C admits red 16 to 26, green 86 to 9A and blue F3 to FF in hex; blue
// cannot go beyond FF although FF+0C would. With --dir 3 the match at x 219 comes before the one
// at 218, because rows are read right to left.
const char* const kFindHelp =
    R"(Usage: zerith find IMAGE SET [--region X1,Y1,X2,Y2] [--dir D] [--all] [--limit N]

Prints where the set first matches, as a colour search in a script finds it: one line "X,Y",
or "-1,-1" when no pixel matches. A pixel matches when some colour of the set admits it: a
colour C-D admits every pixel whose red, green and blue each lie within C-D and C+D, both ends
included; a colour C alone means C-000000. The exit status is 0 either way.

  --region X1,Y1,X2,Y2 only pixels inside this rectangle (two corners in any order, both
                       included; the part outside the image is ignored)
  --dir D              the scan order, 0 to 8 (default 0):
                         0 rows top to bottom, each left to right
                         1 rows bottom to top, each left to right
                         2 rows top to bottom, each right to left
                         3 rows bottom to top, each right to left
                         4 outward from the region's centre ((X1+X2)/2, (Y1+Y2)/2, halves
                           kept) by distance, ties by y, then x
                         5 columns left to right, each top to bottom
                         6 columns right to left, each top to bottom
                         7 columns left to right, each bottom to top
                         8 columns right to left, each bottom to top
  --all                every match, one "X,Y" line each, in the scan order (nothing when
                       none matches)
  --limit N            with --all: the first N matches only (N >= 1)

  zerith find shot.png '1E90FF-080A0C|FFFFFF'
      120,40
  zerith find shot.png 1E90FF --dir 3 --all --limit 2
      219,71
      218,71
)";

// In the example the match at (120,40) means that the pixel at (132,37) has each channel between
// EF and FF, and that the pixel at (150,45) is inside the picture but is not exactly 203040.
const char* const kPatternHelp =
    R"(Usage: zerith pattern IMAGE... --first SET --points TEXT [--region X1,Y1,X2,Y2]
                       [--strict-region] [--dir D] [--all] [--limit N]
       zerith pattern IMAGE... --pattern-file FILE [options as above]

Finds a multi-point colour pattern as a script's multi-point colour search does, and prints
where it first matches ("X,Y", or "-1,-1" when nowhere), or with --all every match.

The pattern matches at (X,Y) when the first set admits the pixel there and every point holds.
A point DX|DY|COLOUR[|COLOUR...] holds when the pixel at (X+DX, Y+DY) lies inside the picture
and one of its colours admits it; with a "-" before its first colour (DX|DY|-COLOUR...) it
holds when that pixel lies inside the picture and none of them admits it. Points are joined
by ",". A colour is C-D (admitting each channel within C-D to C+D, both ends included) or C
alone (C-000000), in hex, as for find.

  --first SET          the first colours, joined by "|"
  --points TEXT        the points ("" for none), like 12|-3|FFFFFF-101010,30|5|-203040
  --pattern-file FILE  the pattern from FILE ("-": standard input): the first colours on the
                       first line, the points on the second; blanks around "|" and "," and
                       blank lines are allowed, UTF-8 (with or without a byte order mark) or
                       UTF-16 with one
  --region X1,Y1,X2,Y2 where the first colour may lie (as for find); the points may reach
                       beyond it
  --strict-region      every point's pixel must lie inside the region too
  --dir D, --all, --limit N
                       as for find

With several images each image's lines follow a line holding its name and a ":". An image
that cannot be read is reported on standard error and skipped, and the exit status is then 1.

  zerith pattern shot.png --first 1E90FF-080A0C --points '12|-3|FFFFFF-101010,30|5|-203040'
      120,40
)";

// The defaults named here, 8 points and deviation 000000, are not set by RunPatternPick but come
// from colour::PickOptions, so a change there has to be repeated in this text. The list of figures
// likewise follows the order in which RunPatternPick appends them.
const char* const kPatternPickHelp =
    R"(Usage: zerith pattern-pick IMAGE --target X1,Y1,X2,Y2 [--against IMAGE]...
                            [--max-points K] [--deviation DRDGDB]

Chooses a multi-point pattern for the target: a first colour and the fewest points, all
inside the target, such that the pattern matches at the target's place and nowhere else in
IMAGE, and nowhere in any --against picture. The first colour is the rarest the target has
over all the pictures (the fewest places for a script to check); points are added where
they rule out the most false matches, negative ones ("none of these") where that rules out
more. When no pattern within the cap is unique, the one with the fewest false matches is
printed; the figures say so, and the exit status is still 0.

  --target X1,Y1,X2,Y2 the rectangle (two corners in any order, both included); it must
                       hold at least one pixel of the image
  --against IMAGE      a picture where the pattern must not match at all; may be given
                       several times
  --max-points K       at most K points besides the first colour (default 8)
  --deviation DRDGDB   the deviation written for every colour (default 000000)

Output: the first colours on line 1, the points on line 2 (both as pattern takes them), then
one figure a line:
  at X,Y               where the first colour lies in IMAGE
  points K             the number of points
  matches N            the places the pattern matches in IMAGE (1 when unique)
  against M            the places it matches in the --against pictures, together

  zerith pattern-pick shot.png --target 120,40,219,71 --against other.png
      1E90FF-000000
      12|-3|FFFFFF-000000,30|5|-203040-000000
      at 124,41
      points 2
      matches 1
      against 0
)";

} // namespace cli
