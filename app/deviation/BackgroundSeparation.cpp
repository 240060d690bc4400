#include "BackgroundSeparation.h"

#include "ColourListModel.h"
#include "DeviationCommands.h"
#include "DeviationList.h"
#include "DeviationListModel.h"
#include "ImageFile.h"
#include "LongWork.h"
#include "MatchTarget.h"
#include "MatchView.h"
#include "PreviewImage.h"
#include "Prompts.h"
#include "Separate.h"
#include "Workbench.h"
#include "colour.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>

namespace {

// Colours listed by name in the report; the rest are only counted.
constexpr std::size_t listedSharedColours = 10;
// A target whose colours interleave with the background's (a patch of a photograph) can take
// thousands of ranges: no script wants them, and the list and the preview would crawl.
constexpr std::size_t windowRangeCap = 64;

} // namespace

BackgroundSeparation::BackgroundSeparation(Workbench& bench, DeviationList& list,
                                           DeviationCommands& commands, MatchView& match)
    : QObject(&bench.window()), bench_(bench), commands_(commands), match_(match) {
    list.addSeparator();
    QAction* command =
        list.addCommand("actExcludeBackground", tr("排除背景"), [this] { excludeBackground(); });
    // It reads the colour list and the picture that a harvest or a computation is working on.
    bench.work().holdOff(*command);
}

void BackgroundSeparation::excludeBackground() {
    if (!bench_.work().idle())
        return;
    // The target is the selected rectangle; without one, the colours of the colour list, with
    // the rest of the picture as background. The rectangle wins: it is the more deliberate
    // choice, while the list often just holds colours picked on the way.
    const std::optional<colour::PixelRect> target = bench_.target().pixelRect();
    if (!target && bench_.colours().rowCount() == 0) {
        prompts().message(&bench_.window(),
                          tr("请先在图片上选择目标区域，或在颜色列表中加入目标颜色！"));
        return;
    }
    colour::SeparateOptions options;
    options.interval = commands_.interval();
    options.maxRanges = windowRangeCap;

    colour::Separation result;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // The same 24-bit reading of the picture as the binarization preview uses.
        const QImage source = imageio::ToRgb888(bench_.preview().picture());
        if (target) {
            result = colour::SeparateRegion(imageio::ViewOf(source), *target, options);
        } else {
            result = colour::SeparateListedColours(imageio::ViewOf(source),
                                                   bench_.colours().texts(), options);
        }

        // The preview then shows exactly the new set; the earlier rows stay, unchecked.
        if (!result.deviationTexts.empty()) {
            bench_.deviations().setAllChecked(false);
            bench_.deviations().append(result.deviationTexts);
            commands_.showResult(result.setText);
        }
        match_.refreshMatch();
    }
    if (!target && result.targetPixels == 0) {
        prompts().message(&bench_.window(), tr("颜色列表中的颜色都不在图片中，没有生成偏色。"));
        return;
    }
    prompts().message(&bench_.window(), report(result));
}

QString BackgroundSeparation::report(const colour::Separation& result) const {
    QString report;
    if (result.deviationTexts.empty()) {
        report = tr("目标内没有只在目标内出现的颜色，没有生成偏色。");
    } else {
        report = tr("生成 %1 段偏色，覆盖目标的 %2 / %3 个像素，目标外匹配 %4 个像素。")
                     .arg(result.deviationTexts.size())
                     .arg(result.targetPixelsCovered)
                     .arg(result.targetPixels)
                     .arg(result.backgroundPixelsMatched);
    }
    if (result.targetPixelsCapped != 0) {
        report += u'\n' + tr("最多 %1 段偏色：另有 %2 个目标像素未覆盖。")
                              .arg(windowRangeCap)
                              .arg(result.targetPixelsCapped);
    }
    if (!result.sharedColours.empty()) {
        report += u'\n' + tr("以下 %1 个颜色在目标外也出现，只凭颜色无法区分，已排除：")
                              .arg(result.sharedColours.size());
        const std::size_t listed = std::min(result.sharedColours.size(), listedSharedColours);
        for (std::size_t i = 0; i < listed; ++i) {
            const colour::SharedColour& shared = result.sharedColours[i];
            report += u'\n' + tr("%1（目标内 %2 个像素，目标外 %3 个像素）")
                                  .arg(QString::fromStdString(colour::RgbText(shared.rgb)))
                                  .arg(shared.inside)
                                  .arg(shared.outside);
        }
        if (result.sharedColours.size() > listed)
            report += u'\n' + tr("……另有 %1 个颜色").arg(result.sharedColours.size() - listed);
    }
    return report;
}
