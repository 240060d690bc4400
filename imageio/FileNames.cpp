#include "FileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <algorithm>

#ifndef _WIN32
#include <csignal>
#endif

namespace imageio {
namespace {

#ifndef _WIN32
constexpr char16_t kFirstEscape = 0xDC80; // stands for the byte 0x80, up to 0xDCFF for 0xFF

// True for a lone surrogate that stands for a byte; the second half of a surrogate pair (a
// character past U+FFFF) may have the same value.
bool IsEscape(QStringView text, qsizetype at) {
    const char16_t c = text[at].unicode();
    return c >= kFirstEscape && c <= kFirstEscape + 0x7F &&
           (at == 0 || !text[at - 1].isHighSurrogate());
}

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
qsizetype Utf8Sequence(QByteArrayView bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
        return 1;
    }
    const qsizetype length = lead >= 0xC2 && lead < 0xE0   ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                                                           : 0;
    if (length == 0 || bytes.size() < length) {
        return 0;
    }
    for (qsizetype i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // No overlong form, UTF-16 surrogate or code point past U+10FFFF.
    const auto second = static_cast<unsigned char>(bytes[1]);
    const bool valid = lead == 0xE0   ? second >= 0xA0
                       : lead == 0xED ? second < 0xA0
                       : lead == 0xF0 ? second >= 0x90
                       : lead == 0xF4 ? second < 0x90
                                      : true;
    return valid ? length : 0;
}
#endif

} // namespace

QString FileNameFromNative(const QByteArray& name) {
#ifdef _WIN32
    return QString::fromUtf8(name);
#else
    QString text;
    text.reserve(name.size());
    const QByteArrayView bytes(name);
    for (qsizetype at = 0; at < bytes.size();) {
        if (const qsizetype length = Utf8Sequence(bytes.sliced(at)); length > 0) {
            text += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        } else {
            text += QChar(
                static_cast<char16_t>(kFirstEscape - 0x80 + static_cast<unsigned char>(bytes[at])));
            ++at;
        }
    }
    return text;
#endif
}

QByteArray NativeFileName(const QString& name) {
#ifdef _WIN32
    return name.toUtf8();
#else
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype at = 0; at <= name.size(); ++at) {
        if (at == name.size() || IsEscape(name, at)) {
            bytes += QStringView(name).sliced(start, at - start).toUtf8();
            if (at < name.size()) {
                bytes += static_cast<char>(name[at].unicode() - kFirstEscape + 0x80);
            }
            start = at + 1;
        }
    }
    return bytes;
#endif
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    // The narrow argv of a Windows program is in the ANSI code page, which turns every character
    // outside it into "?": a Chinese file name on a Western system could not be named at all.
    // The program's wide command line has them all.
    (void)argc;
    (void)argv;
    const QStringList wide = QCoreApplication::arguments();
    for (qsizetype i = 1; i < wide.size(); ++i) {
        arguments.push_back(wide[i].toStdString());
    }
#else
    arguments.assign(argv + std::min(argc, 1), argv + argc);
#endif
    return arguments;
}

QString DisplayFileName(const QString& name) {
    QString shown = QDir::toNativeSeparators(name);
#ifndef _WIN32
    for (qsizetype at = shown.size(); at-- > 0;) {
        if (IsEscape(shown, at)) {
            const int byte = shown[at].unicode() - kFirstEscape + 0x80;
            shown.replace(at, 1, QStringLiteral("\\x") + QString::number(byte, 16).toUpper());
        }
    }
#endif
    return shown;
}

void FailWritesPastTheFileSizeLimit() {
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace imageio
