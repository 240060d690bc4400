// Structure checks of the text-based formats: PBM, PGM and PPM (plain and raw), XBM and XPM.

#include "FormatChecks.h"

#include "ImageFile.h"

#include <QList>

#include <algorithm>
#include <cctype>
#include <optional>

namespace imageio::detail {
namespace {

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void Fail(const QString& path, ImageFileProblem problem, const QString& reason) {
    throw ImageFileError(path, problem, reason);
}

[[noreturn]] void FailTruncated(const QString& path, const char* format, const char* what) {
    Fail(path, ImageFileProblem::Truncated,
         QStringLiteral("the %1 file is truncated (%2)")
             .arg(QLatin1String(format), QLatin1String(what)));
}

// Reads the header tokens and samples of a PBM, PGM or PPM file.
class PnmScanner {
public:
    explicit PnmScanner(const QByteArray& bytes) : bytes_(bytes) {}

    qint64 at() const { return at_; }
    void skip(qint64 n) { at_ += n; }

    // The next decimal number after blanks and comments; nothing at the end of the file. With
    // `single` only one digit is read (the samples of a plain PBM file may touch).
    std::optional<qint64> number(bool single = false) {
        for (;;) {
            while (at_ < bytes_.size() && IsSpace(bytes_[at_])) {
                ++at_;
            }
            if (at_ < bytes_.size() && bytes_[at_] == '#') {
                while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r') {
                    ++at_;
                }
                continue;
            }
            break;
        }
        if (at_ >= bytes_.size() || !IsDigit(bytes_[at_])) {
            return std::nullopt;
        }
        qint64 value = 0;
        do {
            value = std::min<qint64>(value * 10 + (bytes_[at_] - '0'), qint64{1} << 40);
            ++at_;
        } while (!single && at_ < bytes_.size() && IsDigit(bytes_[at_]));
        return value;
    }

    bool atEnd() const { return at_ >= bytes_.size(); }

private:
    const QByteArray& bytes_;
    qint64 at_ = 0;
};

// The text between the first `{` and the last needed item, as C string literals (XPM) with
// comments left out.
struct CStrings {
    QList<QByteArray> strings;
    qint64 end = 0; // the first byte after the last string read
};

CStrings ReadCStrings(const QByteArray& bytes, qint64 from, qint64 wanted) {
    CStrings out;
    qint64 at = from;
    while (at < bytes.size() && out.strings.size() < wanted) {
        const char c = bytes[at];
        if (c == '/' && at + 1 < bytes.size() && bytes[at + 1] == '*') {
            const qint64 close = bytes.indexOf("*/", at + 2);
            at = close < 0 ? bytes.size() : close + 2;
        } else if (c == '"') {
            const qint64 close = bytes.indexOf('"', at + 1);
            if (close < 0) {
                break; // cut inside a string
            }
            out.strings.append(bytes.mid(at + 1, close - at - 1));
            at = close + 1;
            out.end = at;
        } else {
            ++at;
        }
    }
    return out;
}

} // namespace

void CheckPnm(const QString& path, const QByteArray& bytes) {
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6') {
        Fail(path, ImageFileProblem::Damaged, QStringLiteral("not a PBM, PGM or PPM file"));
    }
    const int kind = bytes[1] - '0';
    const bool bitmap = kind == 1 || kind == 4;
    const bool plain = kind <= 3;
    const qint64 channels = kind == 3 || kind == 6 ? 3 : 1;
    PnmScanner scan(bytes);
    scan.skip(2);
    const std::optional<qint64> width = scan.number();
    const std::optional<qint64> height = scan.number();
    const std::optional<qint64> maxValue = bitmap ? std::optional<qint64>(1) : scan.number();
    if (!width || !height || !maxValue) {
        FailTruncated(path, "PNM", "it ends inside the header");
    }
    if (*width <= 0 || *height <= 0 || *maxValue <= 0 || *maxValue > 65535) {
        Fail(path, ImageFileProblem::Damaged,
             QStringLiteral("the PNM header is damaged (%1 x %2 pixels, largest value %3)")
                 .arg(*width)
                 .arg(*height)
                 .arg(*maxValue));
    }
    const qint64 samples = *width * *height * channels;
    if (!plain) {
        scan.skip(1); // the one blank after the header
        const qint64 bytesPerSample = *maxValue > 255 ? 2 : 1;
        const qint64 needed = bitmap ? (*width + 7) / 8 * *height : samples * bytesPerSample;
        if (bytes.size() - scan.at() < needed) {
            Fail(path, ImageFileProblem::Truncated,
                 QStringLiteral("the pixel data is truncated (the file has %1 bytes, its header "
                                "needs %2)")
                     .arg(bytes.size())
                     .arg(scan.at() + needed));
        }
        return;
    }
    // Each sample takes at least a digit, and but for plain PBM a blank after it.
    const qint64 least = bitmap ? samples : 2 * samples - 1;
    if (bytes.size() - scan.at() < least) {
        Fail(path, ImageFileProblem::Truncated,
             QStringLiteral("the pixel data is truncated (the file has %1 bytes, its header "
                            "needs at least %2)")
                 .arg(bytes.size())
                 .arg(scan.at() + least));
    }
    for (qint64 i = 0; i < samples; ++i) {
        if (!scan.number(bitmap)) {
            FailTruncated(path, "PNM", "it holds fewer samples than its header announces");
        }
    }
    // A cut inside the last number would leave a smaller value that still reads.
    if (!bitmap && scan.atEnd()) {
        FailTruncated(path, "PNM", "it ends inside its last number");
    }
}

void CheckXbm(const QString& path, const QByteArray& bytes) {
    // "#define NAME_width W", "#define NAME_height H", then "{ 0x.., ... }".
    auto define = [&](const char* suffix) -> std::optional<qint64> {
        const qint64 at = bytes.indexOf(suffix);
        if (at < 0) {
            return std::nullopt;
        }
        PnmScanner scan(bytes);
        scan.skip(at + static_cast<qint64>(qstrlen(suffix)));
        return scan.number();
    };
    const std::optional<qint64> width = define("_width");
    const std::optional<qint64> height = define("_height");
    const qint64 open = bytes.indexOf('{');
    if (!width || !height || open < 0) {
        FailTruncated(path, "XBM", "it ends inside the header");
    }
    const qint64 needed = (*width + 7) / 8 * *height;
    // Each value is written as 0xNN and a comma at the least.
    if (bytes.size() - open < 3 * needed) {
        FailTruncated(path, "XBM", "it holds fewer values than its size needs");
    }
    qint64 values = 0;
    qint64 at = open + 1;
    while (values < needed) {
        const qint64 next = bytes.indexOf('x', at);
        const qint64 close = bytes.indexOf('}', at);
        if (next < 0 || (close >= 0 && close < next)) {
            FailTruncated(path, "XBM", "it holds fewer values than its size needs");
        }
        at = next + 1;
        ++values;
    }
    if (bytes.indexOf('}', at) < 0) {
        FailTruncated(path, "XBM", "it ends before its closing brace");
    }
}

void CheckXpm(const QString& path, const QByteArray& bytes) {
    const qint64 open = bytes.indexOf('{');
    if (open < 0) {
        FailTruncated(path, "XPM", "it ends inside the header");
    }
    const CStrings head = ReadCStrings(bytes, open + 1, 1);
    if (head.strings.isEmpty()) {
        FailTruncated(path, "XPM", "it ends inside the header");
    }
    const QList<QByteArray> values = head.strings.first().simplified().split(' ');
    bool ok[4] = {};
    const qint64 width = values.value(0).toLongLong(&ok[0]);
    const qint64 height = values.value(1).toLongLong(&ok[1]);
    const qint64 colours = values.value(2).toLongLong(&ok[2]);
    const qint64 perPixel = values.value(3).toLongLong(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || width <= 0 || height <= 0 || colours <= 0 ||
        perPixel <= 0 || perPixel > 8) {
        Fail(path, ImageFileProblem::Damaged, QStringLiteral("the XPM header is damaged"));
    }
    // Each row is a string of width x characters-per-pixel characters and two quotes.
    if (bytes.size() - head.end < height * (width * perPixel + 2)) {
        FailTruncated(path, "XPM", "it holds fewer pixels than its size needs");
    }
    const CStrings body = ReadCStrings(bytes, head.end, colours + height);
    if (body.strings.size() < colours + height) {
        FailTruncated(path, "XPM", "it holds fewer rows than its size needs");
    }
    for (qint64 y = 0; y < height; ++y) {
        if (body.strings[colours + y].size() < width * perPixel) {
            FailTruncated(path, "XPM", "a row is shorter than the picture is wide");
        }
    }
    if (bytes.indexOf('}', body.end) < 0) {
        FailTruncated(path, "XPM", "it ends before its closing brace");
    }
}

} // namespace imageio::detail
