// File names between the system's bytes and QString: every name comes back byte for byte.

#include "FileNames.h"

#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using imageio::DisplayFileName;
using imageio::FileNameFromNative;
using imageio::NativeFileName;

TEST(FileNames, Utf8NamesAreTheirCharacters) {
    for (const char* name : {"picture.png", "/tmp/截图 1.png", "é\xF0\x9F\x98\x80.bmp", ""}) {
        EXPECT_EQ(FileNameFromNative(name), QString::fromUtf8(name)) << name;
        EXPECT_EQ(NativeFileName(QString::fromUtf8(name)), QByteArray(name)) << name;
        EXPECT_EQ(DisplayFileName(QString::fromUtf8(name)),
                  QDir::toNativeSeparators(QString::fromUtf8(name)))
            << name;
    }
}

#ifndef _WIN32
TEST(FileNames, BytesThatAreNotUtf8ComeBackUnchanged) {
    const struct {
        QByteArray bytes;
        const char* shown;
    } cases[] = {
        {"Bild-\xE4.png", "Bild-\\xE4.png"},
        {"\xFF\xFE", "\\xFF\\xFE"},
        {"cut-\xE4\xB8.png", "cut-\\xE4\\xB8.png"}, // the start of a three-byte character
        {"over\xC0\xAF", "over\\xC0\\xAF"},         // an overlong "/"
        {"sur\xED\xA0\x80", "sur\\xED\\xA0\\x80"},  // a UTF-16 surrogate
        {"\x80\xBF\xF8", "\\x80\\xBF\\xF8"},
        // A character past U+FFFF whose second UTF-16 half looks like an escaped byte.
        {"\xF1\xB5\x82\x97\xE4", "\xF1\xB5\x82\x97\\xE4"},
    };
    for (const auto& c : cases) {
        const QString name = FileNameFromNative(c.bytes);
        EXPECT_EQ(NativeFileName(name), c.bytes) << c.shown;
        EXPECT_EQ(DisplayFileName(name), QString::fromUtf8(c.shown));
    }
    // Any bytes at all.
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes(random.bounded(1, 24), '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random.bounded(1, 256));
        }
        EXPECT_EQ(NativeFileName(FileNameFromNative(bytes)), bytes) << bytes.toHex().constData();
    }
}
#endif

} // namespace
