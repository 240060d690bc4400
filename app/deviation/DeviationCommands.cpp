#include "DeviationCommands.h"

#include "ColourList.h"
#include "ColourListModel.h"
#include "DeviationListModel.h"
#include "DeviationSet.h"
#include "LongWork.h"
#include "MatchView.h"
#include "NumberInput.h"
#include "Prompts.h"
#include "Workbench.h"
#include "ZerithApplication.h"
#include "colour.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

#include <limits>
#include <stdexcept>

DeviationCommands::DeviationCommands(Workbench& bench, const Controls& controls,
                                     ColourList& colours, MatchView& match)
    : QObject(&bench.window()), bench_(bench), controls_(controls), colours_(colours),
      match_(match) {
    // A set text can run to millions of characters (one group per colour of a big picture);
    // the field must show and copy all of it, not a line edit's default 32,767.
    controls.result->setMaxLength(std::numeric_limits<int>::max());
    QLineEdit* result = controls.result;
    connect(qApp, &QApplication::focusChanged, this, [result](QWidget*, QWidget* now) {
        if (now == result)
            result->deselect();
    });
    // The interval takes what is typed as it stands: a filter that dropped keys would turn
    // "-5" into 5 and "1e9" into 19 without a word. A text that is not a number is refused in
    // words when a command reads it.

    // One computation at a time, and none during a harvest.
    bench.work().holdOff(*controls.oneDeviation);
    bench.work().holdOff(*controls.segmentDeviations);

    connect(controls.oneDeviation, &QPushButton::clicked, this,
            Guarded(this, &DeviationCommands::computeOneDeviation));
    connect(controls.segmentDeviations, &QPushButton::clicked, this,
            Guarded(this, &DeviationCommands::computeSegmentDeviations));
    connect(controls.clearList, &QPushButton::clicked, this,
            Guarded(this, &DeviationCommands::clearDeviationList));
    connect(controls.copyChecked, &QPushButton::clicked, this,
            Guarded(this, &DeviationCommands::copyCheckedSet));
}

std::int32_t DeviationCommands::interval() const {
    return ReadDecimalInt32(controls_.interval->text(), tr("间隔"));
}

void DeviationCommands::showResult(const std::string& setText) {
    controls_.result->setText(QString::fromStdString(setText));
    // The usage notes promise "计算最佳偏色并复制": the result goes to the clipboard at once.
    controls_.result->selectAll();
    controls_.result->copy();
}

bool DeviationCommands::haveColours() const {
    if (bench_.colours().rowCount() != 0)
        return true;
    prompts().message(&bench_.window(), tr("请至少添加一个颜色到颜色列表！"));
    return false;
}

void DeviationCommands::computeOneDeviation() {
    if (!bench_.work().idle() || !haveColours())
        return;
    const auto run = bench_.work().begin(LongWork::State::ComputingDeviation);
    const std::vector<std::string> colours = bench_.colours().texts();
    std::string deviation;
    try {
        StepProgress progress(tr("正在计算偏色，请稍候…"), run->feedback(), colours.size());
        colour::CalcListPs(colours, deviation, [&progress] { progress.step(); });
    } catch (const StepProgress::StepsStopped&) {
        return; // cancelled: nothing changes
    }
    if (deviation.empty())
        throw std::runtime_error(tr("计算偏色失败：内存不足").toStdString());
    showResult(deviation);
    bench_.deviations().append(deviation);
    match_.refreshMatch();
}

void DeviationCommands::computeSegmentDeviations() {
    if (!bench_.work().idle() || !haveColours())
        return;
    const auto run = bench_.work().begin(LongWork::State::ComputingSegments);
    colours_.sortForSegments();
    // A copy: events run during the walk, and whatever the user does to the list meanwhile
    // cannot change what the walk reads. The interval matters from two colours on.
    const std::vector<std::uint32_t> colours = bench_.colours().colours();
    const std::int32_t step = colours.size() >= 2 ? interval() : 0;
    WorkProgress progress(tr("正在计算多段偏色，请稍候…"), run->feedback());
    // The groups go into the deviation list together once the walk is done: a cancelled walk
    // adds none.
    const std::optional<std::vector<std::string>> groups = colour::SegmentDeviations(
        colours, step, [&progress](double done) { return progress.report(done); });
    if (!groups)
        return;
    bench_.deviations().append(*groups);
    showResult(colour::JoinDeviationSet(*groups));
    match_.refreshMatch();
}

void DeviationCommands::clearDeviationList() {
    bench_.deviations().clear();
    match_.refreshMatch();
}

void DeviationCommands::copyCheckedSet() {
    const std::vector<DeviationListModel::Row>& rows = bench_.deviations().rows();
    if (rows.empty())
        return;
    std::vector<std::string> checked;
    for (const DeviationListModel::Row& row : rows) {
        if (row.checked)
            checked.push_back(row.caption);
    }
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(colour::JoinDeviationSet(checked)));
    prompts().message(&bench_.window(), tr("已经复制到剪贴板，可以直接粘贴到代码使用！"));
}
