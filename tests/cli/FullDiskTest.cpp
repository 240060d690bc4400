// Saving onto a disk that fills up: the tool runs under a limit on the size of the files it may
// write (as under `ulimit -f`). The signal for crossing the limit is left at its default, which
// ends a program that does not ask otherwise; the tool must fail the write as on a full disk,
// report it, and leave the file being replaced unchanged.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/resource.h>

namespace {

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs zerith with files limited to `limit` bytes (no limit when negative).
Result RunLimited(const QStringList& args, qint64 limit) {
    QProcess process;
    if (limit >= 0) {
        process.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit size{};
            getrlimit(RLIMIT_FSIZE, &size);
            size.rlim_cur = static_cast<rlim_t>(limit);
            setrlimit(RLIMIT_FSIZE, &size);
        });
    }
    process.start(QStringLiteral(ZERITH_BINARY), args);
    if (!process.waitForStarted() || !process.waitForFinished(60000) ||
        process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "zerith did not run normally";
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct FullDiskCase {
    std::string name;
    const char* output; // the name of the file that is replaced
    int side;           // the picture is side x side pixels
    qint64 limitBelow;  // the limit lies this many bytes below the new file's size ...
    qint64 limit;       // ... or, when limitBelow is 0, is this
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

class FullDisk : public testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, LeavesTheOldFileAsItWasAndSaysWhy) {
    const FullDiskCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(c.side, c.side, QImage::Format_RGB888);
    for (int y = 0; y < c.side; ++y) {
        for (int x = 0; x < c.side; ++x) {
            picture.setPixel(x, y, (x + y) % 3 == 0 ? qRgb(0x1E, 0x90, 0xFF) : qRgb(x, y, 7));
        }
    }
    const QString input = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(input));
    const QStringList args{QStringLiteral("binarize"), input, QStringLiteral("1E90FF-000000"),
                           QStringLiteral("-o"), dir.filePath(QLatin1String(c.output))};

    // The size of the new file, from a run without a limit.
    const Result free = RunLimited(args, -1);
    ASSERT_EQ(free.exitCode, 0) << free.err;
    const qint64 size = QFileInfo(dir.filePath(QLatin1String(c.output))).size();
    ASSERT_GT(size, c.limitBelow);

    // An old file of other contents, larger than the limit allows to be written again.
    QByteArray old;
    for (int i = 0; old.size() < size + 100; ++i) {
        old += "old contents " + QByteArray::number(i) + "\n";
    }
    const QString target = dir.filePath(QLatin1String(c.output));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(old), old.size());
    }

    const qint64 limit = c.limitBelow > 0 ? size - c.limitBelow : c.limit;
    const Result result = RunLimited(args, limit);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "");
    const std::string expected =
        QDir::toNativeSeparators(target).toStdString() + ": cannot write the file (file too large)";
    // One line: the program's own, without the encoder's messages beside it.
    EXPECT_EQ(result.err, "zerith binarize: " + expected + "\n");
    EXPECT_TRUE(ReadAll(target) == old) << "the old file was changed";
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QLatin1String(c.output), QStringLiteral("picture.png")}));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FullDisk,
    testing::Values(
        // Far below: the first block of data cannot be written.
        FullDiskCase{"BmpEarly", "old.bmp", 300, 0, 1000},
        // Just below: only the last bytes, written while the file is finished, fail.
        FullDiskCase{"BmpLate", "old.bmp", 300, 10, 0},
        FullDiskCase{"SmallBmpLate", "old.bmp", 20, 10, 0},
        FullDiskCase{"BmpOneByteShort", "old.bmp", 300, 1, 0},
        FullDiskCase{"PngEarly", "old.png", 300, 0, 100},
        FullDiskCase{"PngLate", "old.png", 300, 10, 0}),
    [](const auto& info) { return info.param.name; });

} // namespace
