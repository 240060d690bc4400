/*
 * Turns typed tolerances and picture areas into the engine's types and runs a colour harvest over
 * a picture. ReadTolerance parses one field, ToleranceRanges spreads three such values around a
 * colour, and HarvestPicture hands ranges, area and the caller's seen set to
 * colour::HarvestColors. The engine reads the pixels through a raw view, so the object that holds
 * them must outlive the call. Its progress callback both drives the progress box and carries the
 * user's cancel back as false.
 */
#include "ImageCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

std::int32_t clampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Works in 64 bits, so a huge tolerance stops at the 32-bit limits instead of overflowing. Centre
// 5 with tolerance 10 gives 0 to 15: the lower end is held at 0, while the upper end has no limit
// at 255. A negative tolerance puts min above max: centre 100 with -5 gives min 105 and max 95.
void rangeAround(std::int32_t centre, std::int32_t tolerance, std::int32_t& min,
                 std::int32_t& max) {
    max = clampToInt32(std::int64_t{centre} + tolerance);
    min = clampToInt32(std::max<std::int64_t>(std::int64_t{centre} - tolerance, 0));
}

// A view of 24-bit pixels; the picture is converted only when it holds another format.
class RgbPixels {
public:
    // Copying a QImage shares its pixels, so a picture already in this format costs no conversion
    // or deep copy.
    explicit RgbPixels(const QImage& picture)
        : image_(picture.format() == QImage::Format_RGB888
                     ? picture
                     : picture.convertToFormat(QImage::Format_RGB888)) {}

    // Points into image_ and is valid only while this object lives. The line length is passed
    // separately because QImage pads its rows.
    colour::ImageView view() const {
        return {image_.width(), image_.height(), image_.bytesPerLine(), image_.constBits()};
    }

private:
    QImage image_;
};

// Decides, while a run goes on, whether to show the progress box, and reports to it.
class HarvestProgressBox {
public:
    explicit HarvestProgressBox(QWidget* parent) : parent_(parent) { clock_.start(); }

    // Returns true to go on. Nothing is shown for the first 400 ms; after that the box is updated
    // at most once per 50 ms, and calls in between only look at the cancel flag.
    bool report(double fractionDone) {
        const qint64 now = clock_.elapsed();
        if (!box_) {
            if (now < showAfterMs)
                return true;
            box_ = std::make_unique<QProgressDialog>(
                QCoreApplication::translate("HarvestPicture", "正在添加颜色，请稍候…"),
                QCoreApplication::translate("HarvestPicture", "取消"), 0, steps, parent_);
            box_->setWindowTitle(QCoreApplication::applicationName());
            box_->setWindowModality(Qt::WindowModal);
            // The wait has already happened above, so the dialog must not add its own delay.
            box_->setMinimumDuration(0);
            box_->setAutoClose(false);
            box_->setAutoReset(false);
        } else if (now - lastReportMs_ < reportEveryMs) {
            return !box_->wasCanceled();
        }
        // The value set next is capped at 999 of 1000, so the box does not reach its maximum while
        // the run is still going.
        lastReportMs_ = now;
        // With a modal box, setValue lets pending events run, so a click on Cancel arrives.
        box_->setValue(std::clamp(static_cast<int>(fractionDone * steps), 0, steps - 1));
        return !box_->wasCanceled();
    }

private:
    static constexpr qint64 showAfterMs = 400;
    static constexpr qint64 reportEveryMs = 50;
    static constexpr int steps = 1000;

    QWidget* parent_;
    QElapsedTimer clock_;
    qint64 lastReportMs_ = 0;
    std::unique_ptr<QProgressDialog> box_;
};

} // namespace

std::int32_t ReadTolerance(const QString& text) {
    // Decimal digits with an optional sign, nothing else; the value must fit 32 bits.
    const QString trimmed = text.trimmed();
    bool ok = !trimmed.isEmpty();
    for (qsizetype i = 0; ok && i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
             (i == 0 && trimmed.size() > 1 && (c == QLatin1Char('-') || c == QLatin1Char('+')));
    }
    // A number that is too large passes the character test, and toInt then clears ok, so it ends
    // in the same error as stray characters.
    const int value = ok ? trimmed.toInt(&ok, 10) : 0;
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("“%1”不是有效的色差值：请输入 -2147483648 到 2147483647 之间的整数。")
                .arg(text)
                .toStdString());
    return value;
}

colour::ChannelRanges ToleranceRanges(std::int32_t r, std::int32_t g, std::int32_t b,
                                      std::int32_t tR, std::int32_t tG, std::int32_t tB) {
    colour::ChannelRanges ranges;
    rangeAround(r, tR, ranges.minr, ranges.maxr);
    rangeAround(g, tG, ranges.ming, ranges.maxg);
    rangeAround(b, tB, ranges.minb, ranges.maxb);
    return ranges;
}

// QRect's right() and bottom() are the last pixels inside: left 10 with width 5 gives right 14.
colour::PixelRect ToPixelRect(const QRect& area) {
    return {area.left(), area.top(), area.right(), area.bottom()};
}

colour::PixelRect WholePicture(const QImage& picture) {
    return {0, 0, picture.width() - 1, picture.height() - 1};
}

QStringList HarvestPicture(const QImage& picture, const colour::PixelRect& area,
                           colour::SeenSet& seen, const colour::ChannelRanges* ranges,
                           QWidget* parent) {
    QStringList found;
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return found;
    const RgbPixels pixels(picture);
    HarvestProgressBox progress(parent);
    colour::HarvestColors(
        pixels.view(), area, seen, ranges,
        [&found](std::string_view text) {
            found.append(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        },
        [&progress](double fractionDone) { return progress.report(fractionDone); });
    return found;
}
