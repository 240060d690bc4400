// End-to-end runs of the real zerith binary: outputs, messages and exit codes.

#include "CliRun.h"
#include "ZerithVersion.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The tool writes its lines the way the system's own console programs do: ending in CRLF on
// Windows (the C runtime's text mode, so a redirected file is one colour a line in any Windows
// editor, and scripts there read either ending), in LF elsewhere. LineEnds checks exactly that;
// the other tests compare the text with "\n" for each line end.
#ifdef _WIN32
constexpr std::string_view kLineEnd = "\r\n";
#else
constexpr std::string_view kLineEnd = "\n";
#endif

using clitest::Args;
using clitest::Result;
using clitest::RunZerith;

// Joins the arguments with single spaces and without quotes, so the result serves as a label and
// cannot be split back into the same arguments.
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        text += (text.empty() ? "" : " ") + arg;
    }
    return text;
}

// ---- Colour commands ------------------------------------------------------------------------

struct ColourRun {
    std::vector<std::string> args;
    std::string input; // standard input
    // Expected standard output in full, with "\n" for each line end, since it is compared with
    // Result::out and not with rawOut.
    std::string output;
};

// GoogleTest finds this overload through the parameter's namespace and uses it to show a case by
// its command line. It has to stay in the same namespace as ColourRun, or failures would show the
// struct in the library's fallback form.
void PrintTo(const ColourRun& run, std::ostream* os) {
    *os << Joined(run.args);
}

class ColourCommands : public testing::TestWithParam<ColourRun> {};

// Runs one command line for each table row. Standard error has to be empty as well, so a command
// that prints the right result along with a warning still fails.
TEST_P(ColourCommands, PrintTheResult) {
    const ColourRun& run = GetParam();
    const Result result = RunZerith(Args(run.args), QByteArray::fromStdString(run.input));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, run.output);
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ColourCommands,
    testing::Values(
        ColourRun{{"ps", "102030", "142A3B"}, "", "122535-020506\n"},
        ColourRun{{"ps", "1e90ff"}, "", "1E90FF-000000\n"},
        // Colours as the window's box and paste take them.
        ColourRun{{"ps", "#102030", "0x142a3b"}, "", "122535-020506\n"},
        ColourRun{{"ps", " 0X1E90FF\t"}, "", "1E90FF-000000\n"},
        ColourRun{{"ps"}, "#102030, 0x142A3B;\n", "122535-020506\n"},
        ColourRun{{"segments", "--interval", "0"},
                  "0a0a0a|#0A0A0A|282828",
                  "0A0A0A-000000|282828-000000\n"},
        ColourRun{{"ps", "000000", "FFFFFF"}, "", "7F7F7F-808080\n"},
        ColourRun{{"ps"}, "102030\n  142a3b\t\n", "122535-020506\n"},
        // Colours from a file written on Windows.
        ColourRun{{"ps"}, "102030\r\n142a3b\r\n", "122535-020506\n"},
        ColourRun{{"segments", "0A0A0A", "282828", "474747", "484848"},
                  "",
                  "191919-0F0F0F|474747-010101\n"},
        // Sorted by luminance first, so the order given does not matter.
        ColourRun{{"segments", "484848", "0a0a0a", "474747", "282828"},
                  "",
                  "191919-0F0F0F|474747-010101\n"},
        ColourRun{{"segments", "--order", "desc", "0A0A0A", "282828", "474747", "484848"},
                  "",
                  "474747-010101|191919-0F0F0F\n"},
        ColourRun{
            {"segments", "--order=given", "484848", "0A0A0A"}, "", "484848-000000|0A0A0A-000000\n"},
        ColourRun{{"segments", "--interval", "-1", "0A0A0A", "282828", "474747", "484848"},
                  "",
                  "0A0A0A-000000|282828-000000|474747-000000|484848-000000\n"},
        ColourRun{{"segments", "--interval", "0"},
                  "0A0A0A 0A0A0A 282828",
                  "0A0A0A-000000|282828-000000\n"},
        ColourRun{
            {"segments", "--interval", "2147483647", "000000", "FFFFFF"}, "", "7F7F7F-808080\n"},
        // The window's interval field reads a leading "+" too; both read numbers one way.
        ColourRun{{"segments", "--interval", "+0", "0A0A0A", "0A0A0A", "282828"},
                  "",
                  "0A0A0A-000000|282828-000000\n"}));

TEST(LineEnds, EveryLineEndsTheSystemsWay) {
    // Needs rawOut, because in `out` the line ends have already been converted and a wrong one
    // would no longer show.
    EXPECT_EQ(RunZerith({"ps", "102030", "142A3B"}).rawOut,
              "122535-020506" + std::string(kLineEnd));
    const std::string help = RunZerith({QStringLiteral("--help")}).rawOut;
    std::size_t lines = 0;
    for (std::size_t at = help.find(kLineEnd); at != std::string::npos;
         at = help.find(kLineEnd, at + kLineEnd.size()))
        ++lines;
    EXPECT_GT(lines, 5u);
    // Compares the system line ends with the plain newlines. On Windows a lone "\n" raises only
    // the second count, so one line written without its "\r" makes the two differ.
    EXPECT_EQ(static_cast<std::size_t>(std::count(help.begin(), help.end(), '\n')), lines);
    EXPECT_EQ(help.substr(help.size() - kLineEnd.size()), kLineEnd);
}

// ---- Bad usage ------------------------------------------------------------------------------

struct BadRun {
    std::vector<std::string> args;
    std::string input;
    // Matched as a substring, so a row pins the part that names the fault and leaves the rest of
    // the wording free to change.
    std::string message; // a part of the message on standard error
};

// The same printing hook as for ColourRun; GoogleTest needs a separate overload for each parameter
// type.
void PrintTo(const BadRun& run, std::ostream* os) {
    *os << Joined(run.args);
}

class BadUsage : public testing::TestWithParam<BadRun> {};

// Exit code 2 stands for wrong usage, as against 1 for files that cannot be read or written.
// Standard output has to stay empty, so a script that captures it gets no partial result from a
// refused command.
TEST_P(BadUsage, ExitsWithTwoAndNamesTheBadToken) {
    const BadRun& run = GetParam();
    const Result result = RunZerith(Args(run.args), QByteArray::fromStdString(run.input));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(run.message), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadUsage,
    testing::Values(
        BadRun{{}, "", "Usage: zerith COMMAND"},
        BadRun{{"colours"}, "", "unknown command \"colours\""},
        BadRun{{"ps", "102030", "12345G"}, "", "bad colour \"12345G\""},
        BadRun{{"ps", "1E90FF0"}, "", "bad colour \"1E90FF0\""},
        BadRun{{"ps", "#1E90F"}, "", "bad colour \"#1E90F\""},
        BadRun{{"ps"}, "102030 oops", "bad colour \"oops\""},
        // The character that is wrong, counted as the user sees the text.
        BadRun{
            {"ps", "1E9OFF"}, "", "bad colour \"1E9OFF\": \"O\" at character 4 is not a hex digit"},
        BadRun{{"ps", "GGGGGG"}, "", "\"G\" at character 1 is not a hex digit"},
        BadRun{{"ps", "#1E9OFF"}, "", "\"O\" at character 5 is not a hex digit"},
        BadRun{{"ps", "1E90FF0"}, "", "it has 7 hex digits, not six"},
        BadRun{{"ps"}, "102030\n#1E90F\n", "bad colour \"#1E90F\": it has 5 hex digits, not six"},
        BadRun{{"ps", ""}, "", "bad colour \"\": it is empty"},
        BadRun{{"harvest", "a.png", "--near", "1E9OFF", "--tolerance", "1,1,1"},
               "",
               "\"O\" at character 4 is not a hex digit"},
        BadRun{{"ps"}, " \n", "no colours given"},
        BadRun{{"segments", "--interval"}, "", "option --interval needs a value"},
        BadRun{{"segments", "--interval", "1.5", "000000"}, "", "bad interval \"1.5\""},
        BadRun{{"segments", "--interval", "++5", "000000"}, "", "bad interval \"++5\""},
        BadRun{{"segments", "--interval", " 5", "000000"}, "", "bad interval \" 5\""},
        BadRun{
            {"segments", "--interval", "2147483648", "000000"}, "", "bad interval \"2147483648\""},
        BadRun{{"segments", "--interval", "1", "--interval", "2", "000000"},
               "",
               "option --interval is given more than once"},
        BadRun{{"segments", "--order", "up", "000000"}, "", "bad order \"up\""},
        BadRun{{"segments", "--reverse", "000000"}, "", "unknown option \"--reverse\""},
        BadRun{{"harvest"}, "", "expects an IMAGE"},
        BadRun{{"harvest", "a.png", "b.png"}, "", "unexpected argument \"b.png\""},
        BadRun{{"harvest", "a.png", "--rect", "1,2,3"}, "", "bad rectangle \"1,2,3\""},
        BadRun{{"harvest", "a.png", "--rect", "1,2,x,4"}, "", "bad rectangle corner \"x\""},
        BadRun{{"harvest", "a.png", "--near", "000000"}, "", "--near and --tolerance go together"},
        BadRun{{"harvest", "a.png", "--near", "00000", "--tolerance", "1,1,1"},
               "",
               "bad colour \"00000\""},
        BadRun{{"harvest", "a.png", "--near", "000000", "--tolerance", "1,-1,1"},
               "",
               "bad tolerance \"-1\""},
        BadRun{{"match", "a.png", "1E90FF-080A0C||000000-000000"},
               "",
               "bad deviation set \"1E90FF-080A0C||000000-000000\""},
        BadRun{{"match", "a.png", "1E90FF-080A0C|1E90FF:080A0C"},
               "",
               "bad deviation text \"1E90FF:080A0C\""},
        BadRun{{"match", "a.png", "1E90FF-080A0"}, "", "bad deviation text \"1E90FF-080A0\""},
        BadRun{{"match", "a.png"}, "", "expects an IMAGE and a SET"},
        BadRun{
            {"match", "a.png", "b.png", "1E90FF-080A0C"}, "", "several images go with --set-file"},
        BadRun{{"match", "--set-file", "-"}, "1E90FF-080A0C", "expects at least one IMAGE"},
        BadRun{{"match", "--set-file", "-", "a.png"},
               " 1E90FF-080A0C |\n 1E90FF-080A0 \n",
               "bad deviation text \"1E90FF-080A0\""},
        BadRun{{"match", "--set-file", "-", "a.png"},
               "1E90FF-080A0C||000000-000000",
               "bad deviation set \"1E90FF-080A0C||000000-000000\""},
        BadRun{{"match", "--set-file", "-", "a.png"}, " \n|\n", "standard input holds no"},
        BadRun{{"match", "a.png", "1E90FF-080A0C", "--target", "1,2,3"},
               "",
               "bad rectangle \"1,2,3\""},
        BadRun{{"separate"}, "", "expects an IMAGE"},
        BadRun{{"separate", "a.png"}, "", "needs a target: --target X1,Y1,X2,Y2"},
        BadRun{{"separate", "a.png", "--target", "0,0,1,1", "--colours", "-"},
               "101010",
               "takes --target or --colours, not both"},
        BadRun{{"separate", "a.png", "--colours", "-"},
               "101010 | 10101G",
               "bad colour \"10101G\" in standard input: \"G\" at character 6 is not a hex digit"},
        BadRun{{"separate", "a.png", "--colours", "-"}, " |\n", "standard input holds no colour"},
        BadRun{{"separate", "a.png", "b.png", "--target", "0,0,1,1"},
               "",
               "unexpected argument \"b.png\""},
        BadRun{{"separate", "a.png", "--target", "0,0,1"}, "", "bad rectangle \"0,0,1\""},
        BadRun{{"separate", "a.png", "--target", "0,0,1,1", "--max-ranges", "0"},
               "",
               "bad range count \"0\""},
        BadRun{{"separate", "a.png", "--target", "0,0,1,1", "--budget", "-1"},
               "",
               "bad budget \"-1\""},
        BadRun{{"binarize", "a.png", "1E90FF-080A0C"}, "", "needs -o OUT"},
        BadRun{{"binarize", "a.png", "1E90FF-080A0C", "-o", "out.jpg"},
               "",
               "bad output name \"out.jpg\""}));

TEST(Help, EveryCommandHasItsOwnAndTheOverviewListsThemAll) {
    const Result overview = RunZerith({QStringLiteral("--help")});
    EXPECT_EQ(overview.exitCode, 0);
    for (const char* name : {"ps", "segments", "harvest", "binarize", "match", "separate", "find",
                             "pattern", "pattern-pick"}) {
        EXPECT_NE(overview.out.find(std::string("  ") + name + " "), std::string::npos) << name;
        const Result help = RunZerith({QString::fromLatin1(name), QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << name;
        EXPECT_EQ(help.out.rfind(std::string("Usage: zerith ") + name + " ", 0), 0u) << help.out;
    }
}

TEST(Version, BothSpellingsPrintTheBuildsVersionAndNothingElse) {
    // The build's version, the one the window's caption and about box show too.
    const std::string version = ZerithVersion;
    // Dotted decimal numbers, such as 2.2 (<regex> trips GCC 12's warnings in the sanitizer
    // build, so the form is checked by hand).
    const bool dottedNumbers =
        !version.empty() && std::isdigit(static_cast<unsigned char>(version.front())) &&
        std::isdigit(static_cast<unsigned char>(version.back())) &&
        version.find('.') != std::string::npos && version.find("..") == std::string::npos &&
        version.find_first_not_of("0123456789.") == std::string::npos;
    // The checks below build their expected text from this version, so a malformed one ends the
    // test here instead of being compared with itself.
    ASSERT_TRUE(dottedNumbers) << version;
    for (const char* spelling : {"--version", "-V"}) {
        const Result result = RunZerith({QString::fromLatin1(spelling)});
        EXPECT_EQ(result.exitCode, 0) << spelling;
        // Full equality, since scripts may read this line: one program name, one space, the
        // version and a line end, with nothing before or after.
        EXPECT_EQ(result.out, "zerith " + version + "\n") << spelling;
        EXPECT_EQ(result.err, "") << spelling;
    }
    EXPECT_NE(RunZerith({QStringLiteral("--help")}).out.find("--version"), std::string::npos);
}

// ---- Image commands -------------------------------------------------------------------------

class ImageCommands : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on pictures
        // that were not written.
        ASSERT_TRUE(dir_.isValid());
        // Left column red over blue, right column red over red, then a column of greys.
        QImage image(3, 2, QImage::Format_RGB888);
        image.setPixel(0, 0, qRgb(255, 0, 0));
        image.setPixel(0, 1, qRgb(0, 0, 255));
        image.setPixel(1, 0, qRgb(255, 0, 0));
        image.setPixel(1, 1, qRgb(255, 0, 0));
        image.setPixel(2, 0, qRgb(0x10, 0x10, 0x10));
        image.setPixel(2, 1, qRgb(0x60, 0x10, 0x10));
        picture_ = dir_.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(image.save(picture_));
        // The upper-case suffix makes the tests that read this file check that the suffix is
        // recognised in either case. The format is passed to save() explicitly.
        bmp_ = dir_.filePath(QStringLiteral("picture.BMP"));
        ASSERT_TRUE(image.save(bmp_, "bmp"));
    }

    // Gives a path inside the temporary folder and creates nothing, so tests also use it to name
    // files that must be missing.
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Each test gets a fresh fixture and so a fresh folder, which is removed with its contents
    // when the fixture is destroyed. Files from one test cannot reach another.
    QTemporaryDir dir_;
    QString picture_;
    QString bmp_;
};

TEST_F(ImageCommands, HarvestPrintsColoursInColumnOrder) {
    // Going down each column in turn gives red, blue, red, red, 101010, 601010, and repeats are
    // dropped. Reading by rows would print 101010 before 0000FF, so this output tells the two
    // orders apart.
    EXPECT_EQ(RunZerith({"harvest", picture_}).out, "FF0000\n0000FF\n101010\n601010\n");
    EXPECT_EQ(RunZerith({"harvest", bmp_}).out, "FF0000\n0000FF\n101010\n601010\n");
    // Corners in any order, both included, clipped to the picture.
    EXPECT_EQ(RunZerith({"harvest", picture_, "--rect", "9,1,1,-5"}).out,
              "FF0000\n101010\n601010\n");
    // Both corners are included, so equal corners select one pixel, here the blue one at column 0,
    // row 1.
    EXPECT_EQ(RunZerith({"harvest", picture_, "--rect", "0,1,0,1"}).out, "0000FF\n");
    // A rectangle beside the picture gives harvest an empty output, whereas separate treats a
    // target placed like that as an error.
    EXPECT_EQ(RunZerith({"harvest", picture_, "--rect", "5,5,9,9"}).out, "");
}

TEST_F(ImageCommands, HarvestNearAColourNeverPrintsThatColour) {
    // 101010 is the near colour itself; 601010 lies 0x50 = 80 away in red.
    EXPECT_EQ(RunZerith({"harvest", picture_, "--near", "101010", "--tolerance", "80,0,0"}).out,
              "601010\n");
    // One less than the distance of 80 drops 601010; together with the run above, this shows that
    // the tolerance includes its limit.
    EXPECT_EQ(RunZerith({"harvest", picture_, "--near", "101010", "--tolerance", "79,0,0"}).out,
              "");
    EXPECT_EQ(RunZerith({"harvest", picture_, "--near", "ff0000", "--tolerance", "0,0,0"}).out, "");
    // The tolerance is the largest 32-bit int, so adding a channel value to it in an int would
    // overflow. The near colour 000000 is not in the picture, which is why all four colours are
    // printed.
    const Result wide = RunZerith({"harvest", picture_, "--near", "000000", "--tolerance",
                                   "2147483647,2147483647,2147483647"});
    EXPECT_EQ(wide.out, "FF0000\n0000FF\n101010\n601010\n") << wide.err;
}

TEST_F(ImageCommands, MatchCountsEachTextAndTheirUnion) {
    const Result result =
        RunZerith({"match", picture_, "ff0000-000000|FF0000-FF0000|101010-500000"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // FF0000-FF0000 lets red take any value but holds green and blue at 0, so it finds the three
    // red pixels again. 101010-500000 allows red up to 0x10 + 0x50 = 0x60 and finds two pixels.
    // The last line counts pixels that match at least one text: 3 + 2 = 5, not the sum of 8.
    // Lower-case input comes back in upper case.
    EXPECT_EQ(result.out, "FF0000-000000 3\nFF0000-FF0000 3\n101010-500000 2\nall 5\n");
}

TEST_F(ImageCommands, MatchReadsTheSetFromAFileOrStandardInputLaidOutFreely) {
    const std::string expected = "FF0000-000000 3\nFF0000-FF0000 3\n101010-500000 2\nall 5\n";
    // Mixes what a hand-edited file may hold: leading blanks, a tab, both kinds of line end, an
    // empty line, and bars at the end and at the start of a line. A line break separates texts
    // just as a bar does.
    const QByteArray laidOut = " ff0000-000000 |\r\n\tFF0000-FF0000\n\n|101010-500000\n";
    QFile file(Path("set.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(laidOut);
    // Closing flushes the buffered bytes to disk; the child process started next could otherwise
    // read an empty or partial file.
    file.close();
    const Result fromFile = RunZerith({"match", "--set-file", Path("set.txt"), picture_});
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, expected);
    // Here the option follows the picture and takes its value after "=", so both the order of the
    // arguments and the second spelling are covered too.
    const Result fromInput = RunZerith({"match", picture_, "--set-file=-"}, laidOut);
    EXPECT_EQ(fromInput.out, expected) << fromInput.err;
    // A name outside the Windows code page, in a folder named so too.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("偏色")));
    const QString named = dir_.filePath(QStringLiteral("偏色/集合€.txt"));
    // QFile::copy does not create folders, so the folder made above has to exist first.
    ASSERT_TRUE(QFile::copy(Path("set.txt"), named));
    const Result fromNamed = RunZerith({"match", "--set-file", named, picture_});
    EXPECT_EQ(fromNamed.exitCode, 0) << fromNamed.err;
    EXPECT_EQ(fromNamed.out, expected);
}

TEST_F(ImageCommands, MatchTakesASetOnTheCommandLineAsItTakesASetFile) {
    // Blanks around "|" as a script or the window's own export may lay a set out; the plain
    // BMP goes through the tool's front, the PNG through the commands.
    const std::string expected = "FF0000-000000 3\nFF0000-FF0000 3\n101010-500000 2\nall 5\n";
    for (const QString& picture : {picture_, bmp_}) {
        const Result result =
            RunZerith({"match", picture, " ff0000-000000 | FF0000-FF0000|\t101010-500000 "});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, expected);
    }
    // A bad set gets the same message from either place.
    for (const QByteArray& set : {QByteArray("1E90FF-080A0C | 1E90FF:080A0C"),
                                  QByteArray("1E90FF-080A0C | | 000000-000000")}) {
        const Result fromArgument = RunZerith({"match", bmp_, QString::fromLatin1(set)});
        const Result fromFile = RunZerith({"match", "--set-file", "-", bmp_}, set);
        EXPECT_EQ(fromArgument.exitCode, 2) << set.constData();
        EXPECT_EQ(fromFile.exitCode, 2) << set.constData();
        EXPECT_EQ(fromArgument.err, fromFile.err) << set.constData();
    }
}

// Windows editors and shells write text files with a byte order mark, or as UTF-16.
QByteArray Utf16WithMark(const QString& text, bool bigEndian) {
    // U+FEFF in the byte order of the text: FE FF when the high byte comes first, FF FE when the
    // low byte does.
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        // Writes one UTF-16 code unit: the euro sign, U+20AC, becomes 20 AC in big-endian order
        // and AC 20 in little-endian order.
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

TEST_F(ImageCommands, MatchReadsSetFilesThatWindowsToolsWrite) {
    const QString set = QStringLiteral("FF0000-000000|\r\n101010-500000\r\n");
    // Three encodings of one text, UTF-8 with a mark and UTF-16 in both byte orders, have to give
    // the same counts. A mark left in place would become part of the first text and make it
    // invalid.
    for (const QByteArray& content :
         {"\xEF\xBB\xBF" + set.toUtf8(), Utf16WithMark(set, false), Utf16WithMark(set, true)}) {
        const Result result = RunZerith({"match", "--set-file", "-", picture_}, content);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The bytes are shown in hex on failure, because the three cases look alike as text.
        EXPECT_EQ(result.out, "FF0000-000000 3\n101010-500000 2\nall 5\n")
            << content.toHex().toStdString();
    }
    // A bad text in UTF-16 is named as the user wrote it, not as its bytes.
    const Result refused = RunZerith({"match", "--set-file", "-", picture_},
                                     Utf16WithMark(QStringLiteral("1E90FF-08€"), false));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("\"1E90FF-08€\""), std::string::npos) << refused.err;
}

TEST_F(ImageCommands, MatchSplitsEveryCountByTheTarget) {
    // Columns 1..2 of both rows: the red pixel of column 0 is the one false match.
    for (const char* target : {"1,0,2,1", "2,1,1,0", "1,-9,99,99"}) {
        // The three targets select the same pixels: the second swaps the corners, and the third
        // reaches past the picture and is clipped. The set holds FF0000-000000 twice to show that
        // a repeated text keeps its own line but adds nothing to the union.
        const Result result = RunZerith(
            {"match", picture_, "FF0000-000000|101010-500000|FF0000-000000", "--target", target});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The first figure counts matches inside the target and the second those outside. Red has
        // two pixels in column 1 and one in column 0, and both greys lie in column 2, so the union
        // is 4 inside and 1 outside.
        EXPECT_EQ(result.out, "FF0000-000000 2 1\n101010-500000 2 0\nFF0000-000000 2 1\nall 4 1\n")
            << target;
    }
    // A target beside the picture: every match is a false one.
    EXPECT_EQ(RunZerith({"match", picture_, "0000FF-000000", "--target", "7,7,9,9"}).out,
              "0000FF-000000 0 1\nall 0 1\n");
}

TEST_F(ImageCommands, MatchOverSeveralPicturesGivesOneBlockEachAndSkipsUnreadableOnes) {
    QImage blue(2, 1, QImage::Format_RGB888);
    blue.fill(qRgb(0, 0, 255));
    const QString second = Path("blue.png");
    ASSERT_TRUE(blue.save(second));
    const QString missing = Path("missing.png");
    const Result result =
        RunZerith({"match", "--set-file", "-", "--target", "0,0,0,0", picture_, missing, second},
                  "0000FF-000000\nFF0000-000000\n");
    EXPECT_EQ(result.exitCode, 1);
    // The target is the single pixel 0,0 and is applied to each picture afresh. In the first
    // picture that pixel is red, leaving two reds and the blue outside; in the second it is one of
    // the two blues.
    EXPECT_EQ(result.out,
              picture_.toStdString() + ":\n0000FF-000000 0 1\nFF0000-000000 1 2\nall 1 3\n" +
                  second.toStdString() + ":\n0000FF-000000 1 1\nFF0000-000000 0 0\nall 1 1\n");
    EXPECT_NE(
        result.err.find(QDir::toNativeSeparators(missing).toStdString() + ": cannot open the file"),
        std::string::npos)
        << result.err;
    // One picture through --set-file prints exactly what the positional form prints.
    EXPECT_EQ(RunZerith({"match", "--set-file", "-", picture_}, "0000FF-000000").out,
              RunZerith({"match", picture_, "0000FF-000000"}).out);
}

// Columns 1..2 are the target. Inside: 101010, 121212, 141414 and FFFFFF; outside: FFFFFF,
// 181818, 131313 and 000000.
class SeparateCommand : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Indexed as columns[x][y], so each inner pair is one column from top to bottom and not a
        // row of the picture.
        const QRgb columns[4][2] = {{qRgb(255, 255, 255), qRgb(0x18, 0x18, 0x18)},
                                    {qRgb(0x10, 0x10, 0x10), qRgb(255, 255, 255)},
                                    {qRgb(0x12, 0x12, 0x12), qRgb(0x14, 0x14, 0x14)},
                                    {qRgb(0, 0, 0), qRgb(0x13, 0x13, 0x13)}};
        QImage image(4, 2, QImage::Format_RGB888);
        for (int x = 0; x < 4; ++x) {
            for (int y = 0; y < 2; ++y) {
                image.setPixel(x, y, columns[x][y]);
            }
        }
        picture_ = dir_.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(image.save(picture_));
    }

    QTemporaryDir dir_;
    QString picture_;
};

TEST_F(SeparateCommand, PrintsTheSetThenOneFigureALine) {
    // One range over 10..14 would catch 131313 from outside: 101010 and 121212 stay
    // together, 141414 goes alone.
    const Result result = RunZerith({"separate", picture_, "--target", "2,1,1,0"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The first range is 11 with deviation 1, so it spans 10 to 12 and stops short of the outside
    // 131313. White occurs once inside and once outside; taking it would cost an outside pixel, so
    // it is listed as shared with both counts, and three of the four target pixels are covered.
    EXPECT_EQ(result.out, "111111-010101|141414-000000\nranges 2\ntarget 4\ncovered 3\n"
                          "outside 0\ncapped 0\nshared FFFFFF 1 1\n");
    EXPECT_EQ(result.err, "");

    const Result capped =
        RunZerith({"separate", picture_, "--target", "1,0,2,1", "--max-ranges", "1"});
    // With one range allowed, the one that covers two pixels is kept and 141414, worth one, is
    // dropped. The figure after "capped" turns to 1 to report that the limit cut the result short.
    EXPECT_EQ(capped.out, "111111-010101\nranges 1\ntarget 4\ncovered 2\noutside 0\n"
                          "capped 1\nshared FFFFFF 1 1\n");
    // A budget of one outside pixel buys pure white.
    const Result budget = RunZerith({"separate", picture_, "--target", "1,0,2,1", "--budget", "1"});
    EXPECT_EQ(budget.exitCode, 0) << budget.err;
    EXPECT_NE(budget.out.find("outside 1"), std::string::npos) << budget.out;
}

// The listed colours are the target, every other pixel the background: white is no longer
// shared once it is listed, and a listed colour the picture lacks is named.
TEST_F(SeparateCommand, TakesTheTargetAsAListOfColours) {
    // The list mixes bars, blanks and line breaks as separators, and plain, "#" and "0x" spellings
    // of a colour.
    const Result piped =
        RunZerith({"separate", picture_, "--colours", "-"}, "101010 | 121212\n#141414 0x0a0b0c\n");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    // The target figure counts pixels of the listed colours: one each for 101010, 121212 and
    // 141414, and none for 0A0B0C, which is reported as absent. White is not listed, so it is
    // plain background and has no shared line.
    EXPECT_EQ(piped.out, "111111-010101|141414-000000\nranges 2\ntarget 3\ncovered 3\n"
                         "outside 0\ncapped 0\nabsent 0A0B0C\n");

    const QString list = dir_.filePath(QStringLiteral("colours.txt"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FFFFFF,101010;121212|141414\n");
    file.close();
    const Result listed = RunZerith({"separate", picture_, "--colours", list});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // White fills two pixels, so the target grows to 2 + 3 = 5, and with both of them wanted it
    // can be covered without an outside pixel.
    EXPECT_EQ(listed.out, "111111-010101|FFFFFF-000000|141414-000000\nranges 3\ntarget 5\ncovered "
                          "5\noutside 0\ncapped 0\n");

    const QString missing = dir_.filePath(QStringLiteral("none.txt"));
    const Result unreadable = RunZerith({"separate", picture_, "--colours", missing});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_NE(unreadable.err.find(": cannot open the colour list file"), std::string::npos)
        << unreadable.err;
}

TEST_F(SeparateCommand, ATargetBesideThePictureIsAnError) {
    // The columns run from 0 to 3, so a left edge of 4 is the nearest one that misses the picture.
    // Without a target pixel there is nothing to separate, and the result is a usage error with
    // code 2.
    const Result result = RunZerith({"separate", picture_, "--target", "4,0,9,9"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("holds no pixel of the 4x2 image"), std::string::npos) << result.err;
}

TEST_F(ImageCommands, AMissingSetFileExitsWithOneAndNamesIt) {
    const QString missing = Path("no-such-set.txt");
    const Result result = RunZerith({"match", "--set-file", missing, picture_});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    // The set file is named with the separators it was given, while the picture tests expect
    // native separators in their messages. On Windows the two differ.
    EXPECT_NE(result.err.find(missing.toStdString() + ": cannot open the set file"),
              std::string::npos)
        << result.err;
}

TEST_F(ImageCommands, BinarizeWritesTheMatchImage) {
    const QString out = Path("match.bmp");
    const Result result = RunZerith({"binarize", bmp_, "0000FF-000000|101010-000000", "-o", out});
    // Both texts have deviation 0, so the blue pixel and one grey match, and 601010 does not.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "2 of 6 pixels match\n");
    const QImage match(out);
    ASSERT_EQ(match.size(), QSize(3, 2));
    EXPECT_EQ(match.depth(), 32); // read back from a 24-bit file
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    // The picture is not symmetric, so these positions also catch a mirrored or upside-down
    // result: flipped top to bottom, pixel 0,0 would be white.
    EXPECT_EQ(match.pixel(0, 0), black);
    EXPECT_EQ(match.pixel(0, 1), white);
    EXPECT_EQ(match.pixel(1, 0), black);
    EXPECT_EQ(match.pixel(2, 0), white);
    EXPECT_EQ(match.pixel(2, 1), black);

    const QString png = Path("match.png");
    // Here the option comes before the picture, in its long form with "=", and the suffix asks for
    // a PNG.
    EXPECT_EQ(RunZerith({"binarize", "--output=" + png, picture_, "FF0000-000000"}).out,
              "3 of 6 pixels match\n");
    EXPECT_EQ(QImage(png).pixel(1, 1), white);
}

TEST_F(ImageCommands, UsageErrorsWriteNothing) {
    const QString out = Path("never.png");
    // The deviation has five digits instead of six. The set has to be refused before the output is
    // opened, or an empty file would be left behind.
    EXPECT_EQ(RunZerith({"binarize", picture_, "FF0000-00000", "-o", out}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ImageCommands, UnreadableImagesExitWithOneAndNameTheFile) {
    QFile truncated(Path("cut.bmp"));
    QFile whole(bmp_);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // Cuts the last three bytes and leaves the header whole, so the file is still recognised as a
    // BMP and fails on its pixel data.
    truncated.write(whole.readAll().chopped(3));
    truncated.close();
    // PNG content under a BMP name: the expected message shows that the suffix, not the content,
    // decides how the file is read.
    QFile::copy(picture_, Path("renamed.bmp"));

    const struct {
        QString file;
        std::string reason;
    } cases[] = {
        {Path("cut.bmp"), "the pixel data is truncated"},
        {Path("renamed.bmp"), "not a BMP file"},
        {Path("missing.png"), "cannot open the file"},
    };
    for (const auto& c : cases) {
        // The three commands that take a picture here have to report each bad file alike, which
        // makes nine runs.
        for (const QStringList& args :
             {QStringList{"harvest", c.file}, QStringList{"match", c.file, "000000-000000"},
              QStringList{"binarize", c.file, "000000-000000", "-o", Path("out.png")}}) {
            const Result result = RunZerith(args);
            EXPECT_EQ(result.exitCode, 1) << args.join(' ').toStdString();
            EXPECT_EQ(result.out, "");
            const std::string expected =
                QDir::toNativeSeparators(c.file).toStdString() + ": " + c.reason;
            EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
        }
    }
    // Checked once after the loop, since the binarize runs share this output name and none of them
    // may create it.
    EXPECT_FALSE(QFile::exists(Path("out.png")));
}

TEST_F(ImageCommands, AnUnwritableOutputExitsWithOne) {
    // The folders do not exist and are not created by the command, so the write fails after the
    // picture and the set have been read. That is a file error with code 1, not wrong usage.
    const QString out = Path("no/such/folder/match.png");
    const Result result = RunZerith({"binarize", picture_, "FF0000-000000", "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(QDir::toNativeSeparators(out).toStdString() + ": cannot write"),
              std::string::npos)
        << result.err;
}

} // namespace
