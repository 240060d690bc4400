// What the tool's messages show of hostile input: a short, escaped prefix of a bad token, file
// names and decoders' words without control characters, and nothing but its own lines.

#include "CliRun.h"

#include <QDir>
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

// Nothing a terminal would act on: no control character but the line ends, no invalid UTF-8.
void ExpectPrintable(const std::string& text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    EXPECT_TRUE(QString::fromUtf8(bytes).toUtf8() == bytes)
        << "not valid UTF-8: " << text.substr(0, 200);
    const auto control = std::find_if(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c != '\n' && (byte < 0x20 || byte == 0x7F);
    });
    EXPECT_TRUE(control == text.end())
        << "control character " << int(static_cast<unsigned char>(*control)) << " in "
        << text.substr(0, 200);
    EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos) << text; // C1 control character
}

struct HostileRun {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    std::string firstLine; // of standard error
    // The line goes on with the system's own words for why, which differ between systems.
    bool systemReasonFollows = false;
};

void PrintTo(const HostileRun& run, std::ostream* os) {
    *os << run.name;
}

class HostileInput : public testing::TestWithParam<HostileRun> {};

TEST_P(HostileInput, IsShownShortAndEscapedInOneWholeMessage) {
    const HostileRun& run = GetParam();
    const Result result = RunZerith(Args(run.args), QByteArray::fromStdString(run.input));
    EXPECT_EQ(result.exitCode, run.exitCode) << result.err;
    EXPECT_EQ(result.out, "");
    const std::string firstLine = result.err.substr(0, result.err.find('\n'));
    if (run.systemReasonFollows) {
        EXPECT_EQ(firstLine.substr(0, run.firstLine.size()), run.firstLine);
        EXPECT_TRUE(firstLine.ends_with(')')) << firstLine;
    } else {
        EXPECT_EQ(firstLine, run.firstLine);
    }
    ExpectPrintable(result.err);
    EXPECT_LT(result.err.size(), 400u);
}

const std::string kColourHint = " (a colour is six hex digits, like 1E90FF, #1E90FF or 0x1E90FF)";

HostileRun ControlCodesInAFileNameRun() {
    HostileRun run{"ControlCodesInAFileName",
                   {"harvest", "no\x1B[31m\x08.png"},
                   "",
                   1,
                   "zerith harvest: no\\x1B[31m\\x08.png: cannot open the file ("};
#ifdef _WIN32
    // Such a name is not a valid one at all on Windows, which says so in its own words.
    run.systemReasonFollows = true;
#else
    run.firstLine += "no such file or directory)";
#endif
    return run;
}

HostileRun HugeTokenRun() {
    const std::string unit = "\x1B[31m\x07";
    std::string token;
    while (token.size() < (4u << 20)) {
        token += unit;
    }
    // The first 40 bytes: six units and four bytes of the seventh.
    std::string shown;
    for (int i = 0; i < 6; ++i) {
        shown += "\\x1B[31m\\x07";
    }
    shown += "\\x1B[31";
    return {"HugeTokenOnStandardInput",
            {"ps"},
            "000000 " + token,
            2,
            // The control character it starts with is left out as a blank at the edge would
            // be, and still counted.
            "zerith ps: bad colour \"" + shown + "\"... (" + std::to_string(token.size()) +
                " bytes in all): \"[\" at character 2 is not a hex digit" + kColourHint};
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileInput,
    testing::Values(
        // The message goes on past the NUL byte to its end.
        HostileRun{
            "NulOnStandardInput",
            {"ps"},
            std::string("102030 ab\0cd 405060", 19),
            2,
            "zerith ps: bad colour \"ab\\x00cd\": \"\\x00\" at character 3 is not a hex digit" +
                kColourHint},
        HostileRun{"NulInASetOnStandardInput",
                   {"match", "--set-file", "-", "a.png"},
                   std::string("1E90FF-080A0C|1E90FF\0-080A0C", 28),
                   2,
                   "zerith match: bad deviation text \"1E90FF\\x00-080A0C\" (a deviation text is "
                   "six hex digits, \"-\" and six more, like 1E90FF-080A0C)"},
        HostileRun{
            "TerminalControlCodes",
            {"ps", "A\x1B[2J\x07\x7F\xC2\x9B"},
            "",
            2,
            "zerith ps: bad colour \"A\\x1B[2J\\x07\\x7F\\xC2\\x9B\": \"\\x1B\" at character 2 "
            "is not a hex digit" +
                kColourHint},
        HostileRun{
            "QuotesAndBackslashes",
            {"ps", "a\"b\\c"},
            "",
            2,
            "zerith ps: bad colour \"a\\\"b\\\\c\": \"\\\"\" at character 2 is not a hex digit" +
                kColourHint},
        // Stray bytes, overlong forms, a UTF-16 surrogate and a code point past U+10FFFF.
        HostileRun{"InvalidUtf8",
                   {"ps"},
                   "\xFF\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xE2\x82",
                   2,
                   "zerith ps: bad colour \"\\xFF\\xC0\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80"
                   "\\xE2\\x82\": \"\\xFF\" at character 1 is not a hex digit" +
                       kColourHint},
        HostileRun{"PrintableCharactersStayAsTheyAre",
                   {"ps", "中文é"},
                   "",
                   2,
                   "zerith ps: bad colour \"中文é\": \"中\" at character 1 is not a hex digit" +
                       kColourHint},
        HostileRun{"UnknownCommand",
                   {"\x1B]0;title\x07"},
                   "",
                   2,
                   "zerith: unknown command \"\\x1B]0;title\\x07\""},
        // Long, yet within the 32767 characters of a Windows command line.
        HostileRun{"LongArgument",
                   {"segments", "--order", std::string(30000, 'x'), "000000"},
                   "",
                   2,
                   "zerith segments: bad order \"" + std::string(40, 'x') +
                       "\"... (30000 bytes in all) (expected asc, desc or given)"},
        // A few megabytes with control characters all through it.
        HugeTokenRun(), ControlCodesInAFileNameRun(),
        HostileRun{"ControlCodesInASetFileName",
                   {"match", "--set-file", "no\x1B[31m\x08.txt", "a.png"},
                   "",
                   1,
                   "zerith match: no\\x1B[31m\\x08.txt: cannot open the set file"}),
    [](const auto& info) { return info.param.name; });

// The tool's own line and nothing else: no warning of a decoder or of Qt beside it.
class DecoderTrouble : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QImage image(64, 64, QImage::Format_RGB888);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                image.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 255));
            }
        }
        QFile file(Path("picture.png"));
        ASSERT_TRUE(image.save(&file, "png"));
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        png_ = file.readAll();
    }

    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    QString Write(const char* name, const QByteArray& bytes) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir dir_;
    QByteArray png_;
};

TEST_F(DecoderTrouble, ADamagedPngGivesOneLineOfTheProgramsOwn) {
    const qsizetype data = png_.indexOf("IDAT") + 4;
    ASSERT_GT(data, 4);
    QByteArray badCrc = png_;
    badCrc[data + 10] = static_cast<char>(badCrc[data + 10] ^ 0x55);
    QByteArray badChunkName = png_;
    badChunkName.replace(png_.indexOf("IDAT"), 4, "I\x01T\x02");
    const QString files[] = {Write("crc.png", badCrc), Write("chunk.png", badChunkName)};
    for (const QString& file : files) {
        const Result result = RunZerith({"harvest", file});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        const std::string prefix =
            "zerith harvest: " + QDir::toNativeSeparators(file).toStdString() + ": ";
        EXPECT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        ExpectPrintable(result.err);
    }
}

TEST_F(DecoderTrouble, SizeLimitMessagesNameTheLimitThatWasPassed) {
    QImage one(1, 1, QImage::Format_RGB888);
    one.fill(Qt::red);
    QFile file(Path("one.bmp"));
    ASSERT_TRUE(one.save(&file, "bmp"));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bmp = file.readAll();
    const auto withSize = [&](qint32 width, qint32 height) {
        QByteArray bytes = bmp;
        for (int i = 0; i < 4; ++i) {
            bytes[18 + i] = static_cast<char>((width >> (8 * i)) & 0xFF);
            bytes[22 + i] = static_cast<char>((height >> (8 * i)) & 0xFF);
        }
        return bytes;
    };
    const struct {
        const char* name;
        qint32 width, height;
        std::string reason;
    } cases[] = {
        // At the side limit: it is the decoded size that is too much, and the message says so.
        {"square.bmp", 30000, 30000,
         "the picture is too large (30000 x 30000 pixels, 3434 MiB decoded; at most 1024 MiB are "
         "allowed)"},
        {"tall.bmp", 10, 30001,
         "the picture is too large (10 x 30001 pixels; a side may have at most 30000 pixels)"},
    };
    for (const auto& c : cases) {
        const QString path = Write(c.name, withSize(c.width, c.height));
        const Result result = RunZerith({"harvest", path});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "zerith harvest: " + QDir::toNativeSeparators(path).toStdString() +
                                  ": " + c.reason + "\n");
    }
}

} // namespace
