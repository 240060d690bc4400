// Running out of memory: the tool runs under a limit on its address space, small enough that a
// large picture cannot be held but the program itself starts. It must say so in words, name the
// file, exit with status 3 and write nothing.

#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/resource.h>
#include <zlib.h>

namespace {

using clitest::Result;
using clitest::RunZerith;

#if defined(__SANITIZE_ADDRESS__)
#define ZERITH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZERITH_ADDRESS_SANITIZER 1
#endif
#endif

void AppendBigEndian(QByteArray& bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes += static_cast<char>((value >> shift) & 0xFF);
    }
}

QByteArray Chunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    AppendBigEndian(chunk, static_cast<quint32>(data.size()));
    const QByteArray body = QByteArray(type) + data;
    chunk += body;
    AppendBigEndian(chunk, static_cast<quint32>(crc32(
                               0, reinterpret_cast<const Bytef*>(body.constData()), body.size())));
    return chunk;
}

// A PNG of `side` x `side` pixels, every row the same, deflated a row at a time so that the
// test never holds the whole picture.
QByteArray UniformPng(int side, int colourType, int bitDepth, int bytesPerRow) {
    QByteArray header;
    AppendBigEndian(header, static_cast<quint32>(side));
    AppendBigEndian(header, static_cast<quint32>(side));
    header += static_cast<char>(bitDepth);
    header += static_cast<char>(colourType);
    header += QByteArray(3, '\0'); // deflate, adaptive filters, no interlacing
    QByteArray row(1 + bytesPerRow, '\x5A');
    row[0] = '\0'; // no filter

    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, 1), Z_OK);
    QByteArray data;
    char out[1 << 16];
    for (int y = 0; y <= side; ++y) {
        const bool last = y == side;
        stream.next_in = reinterpret_cast<Bytef*>(last ? nullptr : row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(out, static_cast<qsizetype>(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", data) +
           Chunk("IEND", {});
}

constexpr rlim_t kAddressSpace = rlim_t{400} << 20;

void LimitAddressSpace() {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = kAddressSpace;
    setrlimit(RLIMIT_AS, &limit);
}

class OutOfMemory : public testing::Test {
protected:
    void SetUp() override {
#ifdef ZERITH_ADDRESS_SANITIZER
        GTEST_SKIP() << "the address sanitizer reserves terabytes of address space for its "
                        "shadow memory, so a limit on the address space stops the program "
                        "before it starts";
#endif
        ASSERT_TRUE(dir_.isValid());
    }

    QString Write(const char* name, const QByteArray& bytes) const {
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return file.fileName();
    }

    QString Out() const {
        return dir_.filePath(QStringLiteral("match.png"));
    }

    QTemporaryDir dir_;
};

TEST_F(OutOfMemory, TheProgramStillRunsUnderTheLimit) {
    const Result result = RunZerith({"ps", "102030"}, {}, LimitAddressSpace);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "102030-000000\n");
}

TEST_F(OutOfMemory, WhileDecodingNamesThePicture) {
    // 12000 x 12000 RGB: more than the limit once decoded at four bytes a pixel.
    const QString picture = Write("large.png", UniformPng(12000, 2, 8, 3 * 12000));
    const std::string where = ": " + QDir::toNativeSeparators(picture).toStdString() +
                              ": not enough memory to read the picture\n";
    for (const char* command : {"harvest", "binarize"}) {
        QStringList args{QString::fromLatin1(command), picture};
        if (std::string(command) == "binarize") {
            args << QStringLiteral("5A5A5A-000000") << QStringLiteral("-o") << Out();
        }
        const Result result = RunZerith(args, {}, LimitAddressSpace);
        EXPECT_EQ(result.exitCode, 3) << command;
        EXPECT_EQ(result.out, "") << command;
        EXPECT_EQ(result.err, "zerith " + std::string(command) + where);
    }
    EXPECT_FALSE(QFile::exists(Out()));
}

TEST_F(OutOfMemory, AfterDecodingNamesTheFilesOfTheWork) {
    // 16000 x 16000 at one bit a pixel decodes to 32 MB, but not to 24-bit colour.
    const QString picture = Write("mono.png", UniformPng(16000, 0, 1, 2000));
    const Result result =
        RunZerith({"binarize", picture, "FFFFFF-000000", "-o", Out()}, {}, LimitAddressSpace);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "zerith binarize: not enough memory for this work (working on " +
                              picture.toStdString() + ")\n");
    EXPECT_FALSE(QFile::exists(Out()));
}

TEST(OutOfMemoryStatus, IsDocumentedInTheHelp) {
    const Result help = RunZerith({QStringLiteral("--help")});
    EXPECT_NE(help.out.find("3 not enough memory"), std::string::npos) << help.out;
}

} // namespace
