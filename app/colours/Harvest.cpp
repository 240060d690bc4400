#include "Harvest.h"

#include "ColourList.h"
#include "ColourListModel.h"
#include "DeviationSet.h"
#include "ImageCommands.h"
#include "LongWork.h"
#include "MatchTarget.h"
#include "MatchView.h"
#include "NumberInput.h"
#include "PreviewImage.h"
#include "Prompts.h"
#include "Workbench.h"
#include "WrapButton.h"
#include "ZerithApplication.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// btn12's caption from the layout, and the one it shows while a selection is on.
QString DesignCaption() {
    return QCoreApplication::translate("TFormMain", "选择图片指定区域并添加区域内所有颜色到列表");
}
QString CancelCaption() {
    return QCoreApplication::translate("TFormMain", "取消选择");
}

} // namespace

Harvest::Harvest(Workbench& bench, const Controls& controls, PreviewTools& tools,
                 ColourList& colours, MatchView& match)
    : QObject(&bench.window()), bench_(bench), controls_(controls), tools_(tools),
      colours_(colours), match_(match) {
    connect(controls.wholePicture, &QPushButton::clicked, this,
            Guarded(this, &Harvest::harvestWholePicture));
    connect(controls.region, &QPushButton::clicked, this,
            Guarded(this, &Harvest::toggleRegionSelection));
    connect(controls.tolerance, &QPushButton::clicked, this,
            Guarded(this, &Harvest::harvestByTolerance));
    // One harvest at a time, and none while a deviation is computed.
    for (QWidget* control :
         {static_cast<QWidget*>(controls.wholePicture), static_cast<QWidget*>(controls.region),
          static_cast<QWidget*>(controls.tolerance)})
        bench.work().holdOff(*control);
    for (QLineEdit* edit : {controls.red, controls.green, controls.blue})
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

void Harvest::addHarvested(std::optional<std::vector<std::uint32_t>> colours) {
    // A cancelled run gives nothing: the list stays exactly as it was before the command.
    if (colours && !colours->empty())
        colours_.addColours(std::move(*colours));
}

void Harvest::harvestWholePicture() {
    if (!bench_.work().idle())
        return;
    if (!prompts().ask(&bench_.window(),
                       tr("确定要添加图片所有颜色到列表吗，如果图片比较大添加会很慢，"
                          "请耐心等待[建议截取小图片]?")))
        return;
    // A hotkey served while the question was open may have begun other work.
    const auto run = bench_.work().begin(LongWork::State::Harvesting);
    if (!run)
        return;
    const QImage picture = bench_.preview().picture();
    colour::SeenSet seen;
    addHarvested(HarvestPicture(picture, WholePicture(picture), seen, nullptr, run->feedback()));
}

void Harvest::toggleRegionSelection() {
    if (!selection_.isOn()) {
        controls_.region->setText(CancelCaption());
        bench_.preview().setCursor(Qt::CrossCursor);
        selection_.enter();
        tools_.takeUp(this);
    } else {
        leaveRegionSelection();
    }
}

void Harvest::leaveRegionSelection() {
    PreviewImage& preview = bench_.preview();
    preview.setBand(std::nullopt);
    controls_.region->setText(DesignCaption());
    preview.unsetCursor();
    selection_.leave();
    tools_.putDown(this);
}

void Harvest::press(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers /*modifiers*/) {
    if (button == Qt::LeftButton)
        regionPress(pixel);
}

void Harvest::move(QPoint pixel) {
    regionMove(pixel);
}

void Harvest::regionPress(QPoint pixel) {
    // A selection left on while other work runs takes no corner meanwhile.
    if (!bench_.work().idle() || !selection_.press(pixel))
        return;
    // The band stays on the preview while the question is open.
    // The user has just chosen the region to add: Enter answers Yes.
    const bool yes = prompts().ask(&bench_.window(), tr("确定要添加选择区域的所有颜色到列表吗?"),
                                   Prompts::DefaultAnswer::Yes);
    const QRect area = selection_.area();
    leaveRegionSelection();
    // The rectangle also marks where the checked set should match, whether or not its colours
    // are added: marking the target is a reason of its own to select a region.
    bench_.target().set(area);
    match_.targetMarked();
    if (!yes)
        return;
    const auto run = bench_.work().begin(LongWork::State::Harvesting);
    if (!run)
        return;
    const QImage picture = bench_.preview().picture();
    colour::SeenSet seen;
    // Corners may lie beyond the picture (the preview area can be larger); only the part of the
    // rectangle inside the picture has pixels to read.
    addHarvested(HarvestPicture(picture, ToPixelRect(area), seen, nullptr, run->feedback()));
}

void Harvest::regionMove(QPoint pixel) {
    // The preview reports moves over itself only: the band stays where it was when the mouse
    // left it with a button held.
    if (selection_.state() != RegionSelection::State::Second)
        return;
    selection_.move(pixel);
    bench_.preview().setBand(selection_.band());
}

void Harvest::harvestByTolerance() {
    if (!bench_.work().idle())
        return;
    const ColourListModel& list = bench_.colours();
    QWidget* window = &bench_.window();
    if (list.rowCount() == 0) {
        prompts().message(window, tr("请至少添加一个颜色到颜色列表！"));
        return;
    }
    if (controls_.red->text().isEmpty() || controls_.green->text().isEmpty() ||
        controls_.blue->text().isEmpty()) {
        prompts().message(window, tr("请先设置色差值！"));
        return;
    }
    const std::int32_t tR = ReadDecimalInt32(controls_.red->text(), tr("R色差值"));
    const std::int32_t tG = ReadDecimalInt32(controls_.green->text(), tr("G色差值"));
    const std::int32_t tB = ReadDecimalInt32(controls_.blue->text(), tr("B色差值"));
    const std::string first = list.text(0);
    std::int32_t r = 0, g = 0, b = 0;
    colour::HexToRGB(first, r, g, b);
    const colour::ChannelRanges ranges = colour::ToleranceRanges(r, g, b, tR, tG, tB);
    colour::SeenSet seen;
    seen.insert(first);
    const auto run = bench_.work().begin(LongWork::State::Harvesting);
    if (!run)
        return;
    const QImage picture = bench_.preview().picture();
    addHarvested(HarvestPicture(picture, WholePicture(picture), seen, &ranges, run->feedback()));
}
