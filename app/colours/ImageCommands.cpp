#include "ImageCommands.h"

#include "ImageFile.h"
#include "ZerithApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <memory>

namespace {

// Decides, while a run goes on, whether to show the progress box, and reports to it.
class HarvestProgressBox {
public:
    explicit HarvestProgressBox(const HarvestFeedback& feedback) : feedback_(feedback) {
        clock_.start();
    }

    bool report(double fractionDone) {
        const qint64 now = clock_.elapsed();
        if (!box_) {
            if (now < feedback_.showAfterMs)
                return true;
            box_ = std::make_unique<QProgressDialog>(
                QCoreApplication::translate("HarvestPicture", "正在添加颜色，请稍候…"),
                QCoreApplication::translate("HarvestPicture", "取消"), 0, steps, feedback_.parent);
            box_->setWindowTitle(ApplicationTitle());
            box_->setWindowModality(Qt::WindowModal);
            box_->setMinimumDuration(0);
            box_->setAutoClose(false);
            box_->setAutoReset(false);
        } else if (now - lastReportMs_ < feedback_.reportEveryMs) {
            return !box_->wasCanceled();
        }
        lastReportMs_ = now;
        // With a modal box, setValue lets pending events run, so a click on Cancel arrives.
        box_->setValue(std::clamp(static_cast<int>(fractionDone * steps), 0, steps - 1));
        return !box_->wasCanceled();
    }

private:
    static constexpr int steps = 1000;

    HarvestFeedback feedback_;
    QElapsedTimer clock_;
    qint64 lastReportMs_ = 0;
    std::unique_ptr<QProgressDialog> box_;
};

} // namespace

colour::PixelRect ToPixelRect(const QRect& area) {
    return {area.left(), area.top(), area.right(), area.bottom()};
}

colour::PixelRect WholePicture(const QImage& picture) {
    return {0, 0, picture.width() - 1, picture.height() - 1};
}

std::optional<std::vector<std::string>>
HarvestPicture(const QImage& picture, const colour::PixelRect& area, colour::SeenSet& seen,
               const colour::ChannelRanges* ranges, const HarvestFeedback& feedback) {
    std::vector<std::string> found;
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return found;
    // The picture's own colour values, palettes resolved and alpha left out. A local copy, so
    // nothing that runs while the progress box is up can pull the pixels away.
    const QImage pixels = imageio::ToRgb888(picture);
    HarvestProgressBox progress(feedback);
    const bool finished = colour::HarvestColors(
        imageio::ViewOf(pixels), area, seen, ranges,
        [&found](std::string_view text) { found.emplace_back(text); },
        [&progress](double fractionDone) { return progress.report(fractionDone); });
    if (!finished)
        return std::nullopt; // the colours found before the cancel go with it
    return found;
}
