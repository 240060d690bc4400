// The deviation commands: one deviation for the whole colour list, one per run of close
// luminances, the deviation list, its export and the binarization preview.
//
// Each command works on a copy of the list captions taken when it starts: the commands let
// pending window events run while they walk, and whatever the user does meanwhile (add, delete,
// sort, start another command) cannot change what a running command reads.

#include "frmMain.h"

#include "ColourListModel.h"
#include "DeviationListModel.h"
#include "DeviationSet.h"
#include "ImageFile.h"
#include "NumberInput.h"
#include "Prompts.h"
#include "ZerithApplication.h"
#include "colour.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Lets pending window events run now and then during a long walk, often enough for the window
// to repaint and answer, rarely enough not to cost more than the walk itself.
class PendingEvents {
public:
    PendingEvents() { sinceLast_.start(); }
    void operator()() {
        if (sinceLast_.elapsed() < IntervalMs)
            return;
        QCoreApplication::processEvents();
        sinceLast_.restart();
    }

private:
    static constexpr qint64 IntervalMs = 30;
    QElapsedTimer sinceLast_;
};

} // namespace

void TFormMain::setupDeviationCommands() {
    lvpsModel = new DeviationListModel(this);
    lvps->setModel(lvpsModel);
    QHeaderView* columns = lvps->horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    QHeaderView* rows = lvps->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(17);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(17);

    connect(imgpreview, &PreviewImage::pictureChanged, &matchTarget, &MatchTarget::pictureReplaced);

    // A set text can run to millions of characters (one group per colour of a big picture);
    // the field must show and copy all of it, not a line edit's default 32,767.
    edtps->setMaxLength(std::numeric_limits<int>::max());

    connect(btn11, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn11Click));
    connect(btn9, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn9Click));
    connect(btn7, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn7Click));
    connect(btn8, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn8Click));
    connect(btn13, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn13Click));
}

void TFormMain::copyResult() {
    // The usage notes promise "计算最佳偏色并复制": the result goes to the clipboard at once.
    edtps->selectAll();
    edtps->copy();
}

void TFormMain::btn11Click() {
    if (lvysModel->rowCount() == 0)
        return;
    const std::vector<std::string> colours = lvysModel->texts();
    PendingEvents pending;
    std::string deviation;
    colour::CalcListPs(colours, deviation, [&pending] { pending(); });
    if (deviation.empty())
        throw std::runtime_error(tr("计算偏色失败：内存不足").toStdString());
    edtps->setText(QString::fromStdString(deviation));
    copyResult();
    lvpsModel->append(deviation);
    btn8Click();
}

void TFormMain::btn9Click() {
    if (lvysModel->rowCount() == 0)
        return;
    lvysModel->sortByLuminance(SortFlag);
    const std::vector<std::string> colours = lvysModel->texts();
    PendingEvents pending;
    const std::string deviations = colour::CalcMultiSegmentPs(
        colours, [this] { return ReadDecimalInt32(edtjiange->text(), tr("间隔")); },
        [this](const std::string& group) { lvpsModel->append(group); }, [&pending] { pending(); });
    edtps->setText(QString::fromStdString(deviations));
    copyResult();
    btn8Click();
}

void TFormMain::btn7Click() {
    lvpsModel->clear();
    btn8Click();
}

void TFormMain::btn8Click() {
    btn8->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { btn8->setEnabled(true); });
    img2->clearPicture();
    img2->repaint();

    // Taken in one go, without letting events in: a million rows take some milliseconds.
    const std::uint64_t version = lvpsModel->rowsVersion();
    const std::vector<DeviationListModel::Row>& rows = lvpsModel->rows();
    std::vector<std::string> listed;
    listed.reserve(rows.size());
    for (const DeviationListModel::Row& row : rows)
        listed.push_back(row.caption);
    // Usually every row is checked: the captions are then not copied a second time.
    std::vector<std::string> checked;
    const bool allChecked = std::all_of(
        rows.begin(), rows.end(), [](const DeviationListModel::Row& row) { return row.checked; });
    if (!allChecked) {
        for (const DeviationListModel::Row& row : rows)
            if (row.checked)
                checked.push_back(row.caption);
    }
    // The match image (white, false matches outside a target red) and the hits of every row.
    ShowMatch(listed, allChecked ? listed : checked, version);
}

void TFormMain::btn13Click() {
    const std::vector<DeviationListModel::Row> rows = lvpsModel->rows();
    if (rows.empty())
        return;
    std::vector<std::string> checked;
    for (const DeviationListModel::Row& row : rows) {
        if (row.checked)
            checked.push_back(row.caption);
    }
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(colour::JoinDeviationSet(checked)));
    prompts().message(this, tr("已经复制到剪贴板，可以直接粘贴到代码使用！"));
}
