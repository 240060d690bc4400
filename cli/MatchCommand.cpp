/*
 * Counts the pixels a deviation set matches in one or more images and writes one block of lines
 * per image. Arguments decide first where the set comes from, the command line or a file; after
 * that both forms share one loop that loads, counts, formats and writes. Wrong usage throws before
 * an image is opened, while an unreadable image costs only its own block and turns the exit status
 * to 1.
 */
#include "MatchCommand.h"

#include "Arguments.h"
#include "DeviationSet.h"
#include "FileNames.h"
#include "ImageFile.h"
#include "MatchOutput.h"
#include "colour.h"

#include <QString>

#include <optional>

namespace cli {

int RunMatch(const std::vector<std::string>& args, std::istream& in, std::FILE* out) {
    const CommandLine line = ParseCommandLine(args, {"--set-file", "--target"});
    const std::optional<std::string> setFile = line.option("--set-file");
    std::optional<colour::PixelRect> target;
    if (const auto text = line.option("--target")) {
        target = ParseRect(*text);
    }
    std::vector<std::string> images;
    std::vector<std::string> set;
    // The option changes what the positional arguments mean: with it they are all images, without
    // it they are exactly one image followed by the set.
    if (setFile) {
        if (line.positional.empty()) {
            throw UsageError("expects at least one IMAGE");
        }
        images = line.positional;
        // The second argument is a readable label for where the text came from; "-" is the name
        // that stands for standard input.
        set = ParseDeviationSetFile(ReadInputText(*setFile, in, "set"),
                                    *setFile == "-" ? "standard input"
                                                    : "set file \"" + *setFile + "\"");
    } else {
        if (line.positional.size() < 2) {
            throw UsageError("expects an IMAGE and a SET (or --set-file FILE and IMAGE...)");
        }
        if (line.positional.size() > 2) {
            throw UsageError("unexpected argument " + QuotedToken(line.positional[2]) +
                             " (several images go with --set-file)");
        }
        images = {line.positional[0]};
        set = ParseDeviationSet(line.positional[1]);
    }

    // A picture that cannot be read is reported and skipped: the others are still counted.
    int status = 0;
    for (const std::string& name : images) {
        QImage image;
        try {
            image = imageio::ToRgb888(imageio::LoadImageFile(
                imageio::FileNameFromNative(QByteArray::fromStdString(name))));
        } catch (const imageio::ImageFileError& error) {
            std::fprintf(stderr, "zerith match: %s\n", PrintableText(error.what()).c_str());
            status = 1;
            continue;
        }
        const colour::SetHits hits =
            colour::CountSetHits(imageio::ViewOf(image), set, target, {.threads = 0});
        // The heading depends on how many images were named, not on how many could be read, so a
        // block keeps its name line even when the other images were skipped.
        const std::string block =
            MatchBlock(set, hits, target.has_value(), images.size() > 1 ? &name : nullptr);
        std::fwrite(block.data(), 1, block.size(), out);
    }
    return status;
}

// In the first example the two texts match 1520 and 38 pixels, 1558 together, while "all" says
// 1551: 7 pixels lie in both ranges and count once in the total.
const char* const kMatchHelp =
    R"(Usage: zerith match IMAGE SET [--target X1,Y1,X2,Y2]
       zerith match --set-file FILE IMAGE... [--target X1,Y1,X2,Y2]

For each deviation text of the set, in order, prints the text and the number of pixels of
the image it matches; then "all" and the number of pixels matched by at least one (a pixel
inside several ranges counts once).

  --set-file FILE      read the set from FILE ("-": standard input) instead of the command
                       line; there, as on the command line, blanks around "|" are allowed,
                       and line breaks between texts too
  --target X1,Y1,X2,Y2 the rectangle where the set should match (two corners in any order,
                       both included, as for harvest --rect): every line then carries two
                       numbers, the pixels inside the target and those outside it (false
                       matches)

With several images each image's block starts with a line holding its name and a ":", and
ends with its own "all" line. An image that cannot be read is reported on standard error and
skipped, and the exit status is then 1.

  zerith match shot.png '1E90FF-080A0C|FFFFFF-000000'
      1E90FF-080A0C 1520
      FFFFFF-000000 38
      all 1551
  zerith match --set-file set.txt --target 10,10,60,40 a.png b.png
      a.png:
      1E90FF-080A0C 1500 20
      ...
      all 1530 21
      b.png:
      ...
)";

} // namespace cli
