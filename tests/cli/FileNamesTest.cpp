// Names and streams as a Unix system has them: a file name is any bytes, not always UTF-8, and
// a picture may come through a pipe (standard input as /dev/stdin).

#include "CliRun.h"

#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

// Runs the zerith tool as a child process and checks its exit code, output, messages and the files
// it leaves, for file names that are not UTF-8 and for input from a pipe or a device. The fixture
// makes a fresh folder with a two-pixel PNG for each test. Tests about odd names go through
// RunRaw, which hands the argument bytes to posix_spawn untouched and captures both streams in
// files in a second folder. Tests about pipes and devices use RunZerith instead.
extern char** environ;

namespace {

using clitest::Result;
using clitest::RunZerith;

// A file that cannot be opened gives an empty string, the same as an empty file, so SetUp checks
// the PNG bytes before any test relies on them.
std::string ReadFile(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, byte for byte.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened yields an empty list, not an error.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting lets the tests compare the whole list with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

class UnixNamesAndPipes : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(streams_.isValid());
        folder_ = dir_.path().toStdString();
        // The pixels are 1E90FF and 000000 from left to right, the two lines that harvest is
        // expected to print.
        QImage image(2, 1, QImage::Format_RGB888);
        image.setPixel(0, 0, qRgb(0x1E, 0x90, 0xFF));
        image.setPixel(1, 0, qRgb(0, 0, 0));
        ASSERT_TRUE(image.save(dir_.filePath(QStringLiteral("picture.png"))));
        png_ = ReadFile(Path("picture.png"));
        ASSERT_FALSE(png_.empty());
    }

    // Qt cannot remove what it cannot name.
    void TearDown() override {
        // This runs before the members are destroyed, so dir_ finds its folder already emptied
        // when it removes it.
        for (const std::string& name : Names(folder_)) {
            std::remove(Path(name).c_str());
        }
    }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // Runs zerith with arguments passed as they are, byte for byte.
    Result RunRaw(const std::vector<std::string>& args) const {
        // The argv pointers point into these strings, so the vector must be complete before the
        // first pointer is taken; growing it later could move them.
        std::vector<std::string> all{ZERITH_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        const std::string out = streams_.filePath(QStringLiteral("out")).toStdString();
        const std::string err = streams_.filePath(QStringLiteral("err")).toStdString();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions take effect in the child only; the test's own streams stay as they are.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t child = 0;
        Result result;
        // posix_spawn returns the error number itself, so anything but 0 means that no child was
        // started and there is nothing to wait for.
        if (posix_spawn(&child, ZERITH_BINARY, &actions, nullptr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start " << ZERITH_BINARY;
        } else {
            int status = 0;
            ::waitpid(child, &status, 0);
            // A child ended by a signal has no exit code; -1 matches neither the 0 nor the 1 that
            // the tests expect.
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // The files are read only after waitpid, when the child has finished writing.
            result.out = ReadFile(out);
            result.err = ReadFile(err);
        }
        posix_spawn_file_actions_destroy(&actions);
        return result;
    }

    QTemporaryDir dir_;
    QTemporaryDir streams_; // the tool's output, apart from the folder it works in
    std::string folder_;
    std::string png_;
};

// Bytes that are not UTF-8: a Latin-1 letter, a stray continuation byte, an overlong slash.
const std::string kPicture = "Bild-\xE4-\x80.png";
// A \x escape takes in every hex digit that follows, so each one here is ended by another
// backslash or by a character such as the dot.
const std::string kMatch = "match-\xFE\xC0\xAF.bmp";

TEST_F(UnixNamesAndPipes, APictureWhoseNameIsNotUtf8IsRead) {
    WriteFile(Path(kPicture), png_);
    for (const std::string& name : {Path(kPicture), kPicture}) {
        Result result;
        if (name == kPicture) {
            // A name relative to the working folder as well.
            const std::string here = std::filesystem::current_path();
            // The child inherits the working folder, which belongs to the whole test process; it
            // is put back before any check.
            std::filesystem::current_path(folder_);
            result = RunRaw({"harvest", name});
            std::filesystem::current_path(here);
        } else {
            result = RunRaw({"harvest", name});
        }
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "1E90FF\n000000\n");
    }
}

TEST_F(UnixNamesAndPipes, AnOutputWhoseNameIsNotUtf8GetsExactlyThatName) {
    const Result result =
        RunRaw({"binarize", Path("picture.png"), "1E90FF-000000", "-o", Path(kMatch)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The full list is compared, so a leftover temporary file would fail the test. The match name
    // sorts first, as "m" comes before "p".
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{kMatch, "picture.png"}));
    // A BMP file starts with the bytes "BM", so this shows that the format was BMP as the name's
    // ending asks.
    EXPECT_EQ(ReadFile(Path(kMatch)).substr(0, 2), "BM");

    // Replacing it leaves no other file either.
    const Result again =
        RunRaw({"binarize", Path("picture.png"), "000000-000000", "-o", Path(kMatch)});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{kMatch, "picture.png"}));
}

TEST_F(UnixNamesAndPipes, MessagesShowTheBytesThatAreNotUtf8Escaped) {
    const Result result = RunRaw({"harvest", Path("missing-\xE4.png")});
    EXPECT_EQ(result.exitCode, 1);
    // The doubled backslash makes the expected text the four characters \xE4, where the argument
    // held the single byte.
    EXPECT_EQ(result.err, "zerith harvest: " + Path("missing-\\xE4.png") +
                              ": cannot open the file (no such file or directory)\n");
}

// ---- Pictures through a pipe ------------------------------------------------------------------

TEST_F(UnixNamesAndPipes, APictureThroughAPipeIsReadLikeAFile) {
    QImage image(2, 1, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(0x1E, 0x90, 0xFF));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    ASSERT_TRUE(image.save(dir_.filePath(QStringLiteral("picture.bmp")), "bmp"));
    const std::string bmp = ReadFile(Path("picture.bmp"));
    for (const std::string& bytes : {png_, bmp}) {
        // QProcess gives the tool a pipe as its standard input.
        const Result result =
            RunZerith({"harvest", "/dev/stdin"}, QByteArray::fromStdString(bytes));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "1E90FF\n000000\n");
    }
}

TEST_F(UnixNamesAndPipes, APipeIsCheckedAsAFileIs) {
    // At 4 pixels of 3 bytes a row takes 12 bytes, a multiple of four, so BMP adds no padding.
    // Cutting 3 bytes off the end below therefore loses a real pixel while the header stays whole.
    const std::string bmp = [this] {
        QImage image(4, 4, QImage::Format_RGB888);
        image.fill(Qt::blue);
        image.save(dir_.filePath(QStringLiteral("blue.bmp")), "bmp");
        return ReadFile(Path("blue.bmp"));
    }();
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"", "no data came through the pipe"},
        {bmp.substr(0, bmp.size() - 3), "the pixel data is truncated"},
        {"not a picture at all", "not an image file of a known format"},
    };
    for (const auto& c : cases) {
        const Result result =
            RunZerith({"harvest", "/dev/stdin"}, QByteArray::fromStdString(c.bytes));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(result.err.rfind("zerith harvest: /dev/stdin: " + c.reason, 0), 0u) << result.err;
    }
}

TEST_F(UnixNamesAndPipes, ADeviceIsRefusedAsSuch) {
    // Unlike a pipe, which is read through /dev/stdin above, a device is expected to be turned
    // down by its kind, with a message of its own.
    const Result result = RunZerith({"harvest", "/dev/null"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "zerith harvest: /dev/null: is a device, not an image file\n");
}

} // namespace
