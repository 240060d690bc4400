// "zerith find", "zerith pattern" and "zerith pattern-pick" run as a script runs them.

#include "CliRun.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using clitest::Args;
using clitest::Result;
using clitest::RunZerith;

// A 6x4 picture, black but for 1E90FF at (2,1) and (4,3), white at (3,1) and 1F91FF at (0,3):
//   . . . . . .
//   . . B W . .
//   . . . . . .
//   b . . . B .
class PatternCommands : public testing::Test {
protected:
    // GoogleTest runs this before each test, and a failed ASSERT here keeps the test body from
    // running. The picture is chosen so that each place tells something apart: 1F91FF is one step
    // off 1E90FF in red and in green, so it matches only with a deviation of at least 010100, and
    // of the two 1E90FF pixels only the one at 2,1 has white on its right.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QImage image(6, 4, QImage::Format_RGB888);
        image.fill(Qt::black);
        image.setPixel(2, 1, qRgb(0x1E, 0x90, 0xFF));
        image.setPixel(4, 3, qRgb(0x1E, 0x90, 0xFF));
        image.setPixel(3, 1, qRgb(0xFF, 0xFF, 0xFF));
        image.setPixel(0, 3, qRgb(0x1F, 0x91, 0xFF));
        picture_ = Path("picture.png");
        // PNG keeps each colour exactly, which the searches without a deviation depend on.
        ASSERT_TRUE(image.save(picture_));
        // The same as a plain BMP, the form screenshots are often saved in.
        bmp_ = Path("picture.bmp");
        ASSERT_TRUE(image.save(bmp_, "bmp"));
    }

    // Only joins the name to the directory and creates nothing, so tests also use it to name files
    // that must be missing.
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Opening with WriteOnly empties an existing file, so the same name can be used again. The
    // file closes as the function returns, so the bytes are on disk before the tool is started.
    // The check is an EXPECT because ASSERT needs a function that returns void.
    QString Write(const char* name, const QByteArray& bytes) const {
        const QString path = Path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Removed with its files when the fixture is destroyed, so no test sees what another one
    // wrote.
    QTemporaryDir dir_;
    QString picture_;
    QString bmp_;
};

struct Run {
    // The first element is the command; the test puts the picture right behind it.
    std::vector<std::string> args; // after the picture
    std::string output;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Run. A
// failing case is then shown by its command line.
void PrintTo(const Run& run, std::ostream* os) {
    for (const std::string& arg : run.args) {
        *os << arg << ' ';
    }
}

// PatternCommands already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class SearchForms : public PatternCommands, public testing::WithParamInterface<Run> {};

TEST_P(SearchForms, PrintPlacesOneALine) {
    for (const QString& picture : {picture_, bmp_}) {
        // A fresh copy for each picture, since the insertion below changes the list.
        std::vector<std::string> args = GetParam().args;
        // Turns {"find", "1E90FF"} into find, picture, 1E90FF.
        args.insert(args.begin() + 1, picture.toStdString());
        const Result result = RunZerith(Args(args));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, GetParam().output);
        EXPECT_EQ(result.err, "");
    }
}

// Finding nothing still exits with 0: it prints -1,-1 without --all and nothing with it. For --dir
// 4 the squared distances from the centre are 0.5 for 2,1, then 4.5 for 4,3 and 8.5 for 0,3. The
// region 5,3,3,0 gives its corners in reverse and covers columns 3 to 5, which leaves out 2,1. A
// minus before a point's colours negates the whole list: -FFFFFF accepts the black beside 4,3,
// while -FFFFFF|000000 refuses both neighbours.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchForms,
    testing::Values(
        Run{{"find", "1E90FF"}, "2,1\n"}, Run{{"find", "1e90ff-010101"}, "2,1\n"},
        Run{{"find", "1E90FF-010101", "--dir", "1"}, "0,3\n"},
        Run{{"find", "1E90FF-010101", "--dir", "3"}, "4,3\n"},
        Run{{"find", "1E90FF-010101", "--dir", "5"}, "0,3\n"},
        Run{{"find", "1E90FF", "--all"}, "2,1\n4,3\n"},
        Run{{"find", "1E90FF|1F91FF", "--all", "--dir", "8"}, "4,3\n2,1\n0,3\n"},
        Run{{"find", "1E90FF|1F91FF", "--all", "--dir=6", "--limit", "2"}, "4,3\n2,1\n"},
        // From the centre of the region 0,0..5,3, (2.5, 1.5).
        Run{{"find", "1E90FF|1F91FF", "--all", "--dir", "4"}, "2,1\n4,3\n0,3\n"},
        Run{{"find", "1E90FF", "--region", "5,3,3,0"}, "4,3\n"}, Run{{"find", "123456"}, "-1,-1\n"},
        Run{{"find", "123456", "--all"}, ""},
        Run{{"find", "1E90FF", "--region", "10,10,20,20"}, "-1,-1\n"},
        Run{{"pattern", "--first", "1E90FF", "--points", "1|0|FFFFFF"}, "2,1\n"},
        Run{{"pattern", "--first", "1E90FF", "--points", "1|0|-FFFFFF"}, "4,3\n"},
        Run{{"pattern", "--first", "1E90FF", "--points", "1|0|-FFFFFF|000000"}, "-1,-1\n"},
        // The point of 4,3 lies below the picture; of 2,1 on black.
        Run{{"pattern", "--first", "1E90FF", "--points", "0|1|000000", "--all"}, "2,1\n"},
        Run{{"pattern", "--first", "1E90FF", "--points", ""}, "2,1\n"},
        // A region limits the first colour; the point may lie beyond it unless it is strict.
        Run{{"pattern", "--first", "1E90FF", "--points", "1|0|FFFFFF", "--region", "0,0,2,3"},
            "2,1\n"},
        Run{{"pattern", "--first", "1E90FF", "--points", "1|0|FFFFFF", "--region", "0,0,2,3",
             "--strict-region"},
            "-1,-1\n"}));

// With several pictures, each one's places follow a line with its path. The point lies two pixels
// to the left, at 0,1 and 2,3, both black, so both places match.
TEST_F(PatternCommands, PatternTakesSeveralPicturesAndSkipsUnreadableOnes) {
    const QString missing = Path("missing.png");
    const Result result = RunZerith({"pattern", picture_, missing, bmp_, "--first", "1E90FF",
                                     "--points", "-2|0|000000", "--all"});
    // The missing picture sets the status, though the pictures before and after it are still
    // searched and printed.
    EXPECT_EQ(result.exitCode, 1);
    const std::string a = picture_.toStdString();
    const std::string b = bmp_.toStdString();
    EXPECT_EQ(result.out, a + ":\n2,1\n4,3\n" + b + ":\n2,1\n4,3\n");
    EXPECT_NE(result.err.find("missing.png"), std::string::npos) << result.err;
}

TEST_F(PatternCommands, PatternFilesAreReadAsSetFilesAre) {
    // The second text has lower case, spaces, a blank line and a spare colour that is nowhere in
    // the picture, so the answer stays 2,1. In the third the literal is split after the byte order
    // mark, because the hex escape would otherwise take in the digits of 1E90FF.
    std::vector<QByteArray> files{
        "1E90FF\n1|0|FFFFFF\n",
        " 1e90ff | 0A0B0C-000000 \r\n\r\n 1 | 0 | FFFFFF \r\n",
        "\xEF\xBB\xBF"
        "1E90FF\n1|0|FFFFFF",
    };
    // UTF-16 as Windows PowerShell writes it, little-endian after its byte order mark.
    QByteArray utf16("\xFF\xFE", 2);
    for (const char c : std::string("1E90FF\r\n1|0|FFFFFF\r\n")) {
        // An ASCII character in little-endian UTF-16 is its own byte followed by a zero byte.
        utf16 += c;
        utf16 += '\0';
    }
    files.push_back(utf16);
    for (const QByteArray& bytes : files) {
        const QString file = Write("pattern.txt", bytes);
        const Result fromFile = RunZerith({"pattern", picture_, "--pattern-file", file});
        EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
        EXPECT_EQ(fromFile.out, "2,1\n") << bytes.toStdString();
        // The dash reads the pattern from standard input, which must decode the same bytes to the
        // same result.
        const Result piped = RunZerith({"pattern", picture_, "--pattern-file", "-"}, bytes);
        EXPECT_EQ(piped.out, "2,1\n") << piped.err;
    }
    const Result missing = RunZerith({"pattern", picture_, "--pattern-file", Path("none.txt")});
    // A pattern file that cannot be opened gives 1, as an unreadable picture does, not the 2 of
    // bad usage.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot open the pattern file"), std::string::npos) << missing.err;
}

TEST_F(PatternCommands, PickedPatternMatchesAtItsPlaceOnly) {
    // Look-alikes: the target 1E90FF beside white at 2,1; a copy with white at 0,3 in the
    // other picture.
    QImage other(6, 4, QImage::Format_RGB888);
    other.fill(Qt::black);
    other.setPixel(0, 3, qRgb(0x1E, 0x90, 0xFF));
    other.setPixel(1, 3, qRgb(0xFF, 0xFF, 0xFF));
    // Without this pixel the copy would agree with the target in all four pixels, and no point
    // inside the target could tell them apart.
    other.setPixel(1, 2, qRgb(0xFF, 0xFF, 0xFF));
    const QString otherPath = Path("other.png");
    ASSERT_TRUE(other.save(otherPath));
    const Result pick =
        RunZerith({"pattern-pick", picture_, "--target", "2,0,3,1", "--against", otherPath});
    EXPECT_EQ(pick.exitCode, 0) << pick.err;
    // Black above the white rules out the copy, white beside it the blue at 4,3.
    EXPECT_EQ(pick.out, "1E90FF-000000\n1|-1|000000-000000,1|0|FFFFFF-000000\nat 2,1\n"
                        "points 2\nmatches 1\nagainst 0\n");
    // Feeds the picked texts back into a search to confirm the printed figures: one place in the
    // picture, and only the path line for the other one.
    const Result check = RunZerith({"pattern", picture_, otherPath, "--first", "1E90FF-000000",
                                    "--points", "1|-1|000000-000000,1|0|FFFFFF-000000", "--all"});
    EXPECT_EQ(check.out, picture_.toStdString() + ":\n2,1\n" + otherPath.toStdString() + ":\n");

    // The same picture as the other one: nothing can be unique, and the figures say so.
    const Result none = RunZerith({"pattern-pick", picture_, "--target", "2,1,3,1", "--against",
                                   picture_, "--deviation", "010101", "--max-points", "3"});
    // A pattern that is not unique is still a result, not a failure.
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_NE(none.out.find("\nmatches 1\nagainst 1\n"), std::string::npos) << none.out;
    // Takes the first line and drops the six digits of the colour, leaving the deviation that was
    // asked for.
    EXPECT_EQ(none.out.substr(0, none.out.find('\n')).substr(6), "-010101") << none.out;
}

TEST_F(PatternCommands, OneMessageNamesTheBadTokensOfBothTexts) {
    const Result result =
        RunZerith({"pattern", picture_, "--first", "1E9|FFFFFF", "--points", "1|2|FFFFFG"});
    EXPECT_EQ(result.exitCode, 2);
    // Both complaints are looked for in the first line alone, so two separate messages would fail.
    const std::string line = result.err.substr(0, result.err.find('\n'));
    EXPECT_NE(line.find("bad first colours: \"1E9\" (not a colour)"), std::string::npos) << line;
    EXPECT_NE(line.find("bad points: \"FFFFFG\" (not a colour)"), std::string::npos) << line;
}

struct BadRun {
    std::vector<std::string> args; // "IMAGE" stands for the picture
    // Given to the tool as standard input; it matters only where the pattern file is a dash.
    std::string input;
    // A part of the error output, not the whole of it.
    std::string message;
};

void PrintTo(const BadRun& run, std::ostream* os) {
    for (const std::string& arg : run.args) {
        *os << arg << ' ';
    }
}

class BadPatternUsage : public PatternCommands, public testing::WithParamInterface<BadRun> {};

TEST_P(BadPatternUsage, ExitsWithTwoNamingEveryBadToken) {
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        // Only an argument that is exactly IMAGE is replaced, wherever it stands and however
        // often.
        if (arg == "IMAGE") {
            arg = picture_.toStdString();
        }
    }
    const Result result = RunZerith(Args(args), QByteArray::fromStdString(GetParam().input));
    EXPECT_EQ(result.exitCode, 2);
    // Nothing may reach the output before the usage is refused, so a script never takes a partial
    // answer for a result.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // Exactly two lines, however many tokens are bad, so the tool cannot report each on a line of
    // its own.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
}

// Good parts are not named: of 1E90FF|GG0000|1E90FF-0 only the last two are. An empty --points
// counts as given, so it clashes with --pattern-file, while leaving both out means the pattern is
// missing. The target 6,0,9,9 starts one column past the last, 5, and is bad usage too, though
// that shows only once the picture's size is known.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPatternUsage,
    testing::Values(
        BadRun{{"find", "IMAGE"}, "", "expects an IMAGE and a SET"},
        BadRun{{"find", "IMAGE", "1E90FF", "x"}, "", "unexpected argument \"x\""},
        BadRun{{"find", "IMAGE", "1E90FF|GG0000|1E90FF-0"},
               "",
               "bad set: \"GG0000\" (not a colour), \"1E90FF-0\" (not a colour)"},
        BadRun{{"find", "IMAGE", "1E90FF||000000"}, "", "\"1E90FF||000000\" (an empty part)"},
        BadRun{{"find", "IMAGE", ""}, "", "no colour in the set"},
        BadRun{{"find", "IMAGE", "1E90FF", "--dir", "9"}, "", "bad scan order \"9\""},
        BadRun{{"find", "IMAGE", "1E90FF", "--dir", "x"}, "", "bad scan order \"x\""},
        BadRun{{"find", "IMAGE", "1E90FF", "--limit", "3"}, "", "--limit goes with --all"},
        BadRun{{"find", "IMAGE", "1E90FF", "--all", "--limit", "0"}, "", "bad limit \"0\""},
        BadRun{{"find", "IMAGE", "1E90FF", "--all=yes"}, "", "option --all takes no value"},
        BadRun{{"find", "IMAGE", "1E90FF", "--all", "--all"}, "", "--all is given more than once"},
        BadRun{{"find", "IMAGE", "1E90FF", "--region", "1,2,3"}, "", "bad rectangle \"1,2,3\""},
        BadRun{{"pattern", "--first", "1E90FF", "--points", ""}, "", "expects at least one IMAGE"},
        BadRun{{"pattern", "IMAGE", "--first", "1E90FF"}, "", "needs the pattern"},
        BadRun{{"pattern", "IMAGE", "--first", "1E90FF", "--points", "", "--pattern-file", "-"},
               "",
               "not both"},
        BadRun{{"pattern", "IMAGE", "--first", "1E90FF", "--points", "1x|2|FFFFFF,3|4,5|6|-"},
               "",
               "bad points: \"1x\" (not an offset), \"3|4\" (not DX|DY|COLOUR), \"-\" (not a "
               "colour)"},
        BadRun{{"pattern", "IMAGE", "--pattern-file", "-"},
               "1E90FF\n1|2|FFFFFF\n3|4|000000\n",
               "standard input has more than two lines: \"3|4|000000\""},
        BadRun{{"pattern", "IMAGE", "--pattern-file", "-"},
               "1E90FF\n1|2|FFFFFG\n",
               "bad points in standard input: \"FFFFFG\" (not a colour)"},
        BadRun{{"pattern", "IMAGE", "--pattern-file", "-"}, " \n", "holds no colour"},
        BadRun{{"pattern-pick", "IMAGE"}, "", "needs --target X1,Y1,X2,Y2"},
        BadRun{{"pattern-pick", "IMAGE", "IMAGE", "--target", "0,0,1,1"},
               "",
               "other pictures go with --against"},
        BadRun{{"pattern-pick", "IMAGE", "--target", "0,0,1,1", "--deviation", "08080"},
               "",
               "bad deviation \"08080\""},
        BadRun{{"pattern-pick", "IMAGE", "--target", "0,0,1,1", "--max-points", "-1"},
               "",
               "bad point count \"-1\""},
        BadRun{{"pattern-pick", "IMAGE", "--target", "6,0,9,9"},
               "",
               "holds no pixel of the 6x4 image"}));

} // namespace
