// Checking a deviation set against the preview: the deviation list's popup menu, the two lists'
// clipboard keys, what each text and the checked set hit, and the target that splits the hits
// into those inside it and the false matches outside it.

#include "frmMain.h"

#include "ColourListModel.h"
#include "DeviationListModel.h"
#include "DeviationSet.h"
#include "HitColumnsFit.h"
#include "ListClipboard.h"
#include "ListClipboardKeys.h"
#include "MatchPreview.h"
#include "PictureCheckWindow.h"
#include "PictureFormats.h"
#include "ZerithApplication.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace {

// The rows of a list's selection, top to bottom. The lists select whole rows, so the rows of
// the selection's ranges are the selected rows; asking the selection row by row whether all of
// a row is in it took most of a second for a million rows.
std::vector<int> SelectedRows(const QAbstractItemView* list) {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : list->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

void TFormMain::setupSetCheck() {
    new HitColumnsFit(lvps);

    // What the checked set hits in total: two lines at most, in the free corner right of the
    // deviation list's caption row, above btn7 (the corner under btn13 holds the capture's
    // read-out). Each line stays one line: a third would not fit above btn7.
    lblhits = new QLabel(grp2);
    lblhits->setObjectName(QStringLiteral("lblhits"));
    lblhits->setGeometry(495, 16, 103, 28);
    lblhits->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    setupDeviationListMenu();

    // The binarization preview's own menu: the target can be let go of there.
    pm3 = new QMenu(this);
    pm3->setObjectName(QStringLiteral("pm3"));
    actClearTarget = pm3->addAction(tr("清除目标"));
    actClearTarget->setObjectName(QStringLiteral("actClearTarget"));
    connect(actClearTarget, &QAction::triggered, this, Guarded(this, &TFormMain::ClearTarget));
    img2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(img2, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        actClearTarget->setEnabled(matchTarget.isSet());
        pm3->popup(img2->mapToGlobal(at));
    });

    new ListClipboardKeys(
        lvps, [this] { CopySelectedDeviations(); }, [this] { return PasteDeviationSet(); });
    new ListClipboardKeys(
        lvys, [this] { CopySelectedColours(); }, [this] { return PasteColours(); });
}

void TFormMain::setupDeviationListMenu() {
    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    const auto add = [this](const char* name, const QString& caption,
                            void (TFormMain::*handler)()) {
        QAction* action = pm2->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, Guarded(this, handler));
        return action;
    };
    add("actPasteDeviationSet", tr("粘贴偏色文本"), &TFormMain::PasteDeviationSetClick);
    add("actCopySelectedDeviations", tr("复制选中的偏色文本"), &TFormMain::CopySelectedDeviations);
    add("actDeleteSelectedDeviations", tr("删除选中"), &TFormMain::DeleteSelectedDeviations);
    pm2->addSeparator();
    add("actCheckAllDeviations", tr("全部勾选"), &TFormMain::CheckAllDeviations);
    add("actUncheckAllDeviations", tr("全部取消勾选"), &TFormMain::UncheckAllDeviations);
    pm2->addSeparator();
    add("actExcludeBackground", tr("排除背景"), &TFormMain::ExcludeBackgroundClick);
    add("actCheckPictures", tr("用多张图片检验勾选的偏色…"), &TFormMain::CheckPicturesClick);
    // Further commands on the deviation list join the menu here.

    lvps->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvps, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { pm2->popup(lvps->viewport()->mapToGlobal(at)); });
}

// ---- the deviation list's commands ----------------------------------------------------------

bool TFormMain::PasteDeviationSet() {
    const QString text = QGuiApplication::clipboard()->text();
    const std::vector<std::string> texts = DeviationTextsToPaste(text);
    if (texts.empty())
        return false;
    lvpsModel->append(texts);
    btn8Click();
    return true;
}

void TFormMain::PasteDeviationSetClick() {
    PasteDeviationSet();
}

void TFormMain::CopySelectedDeviations() {
    std::vector<std::string> texts;
    for (int row : SelectedRows(lvps))
        texts.push_back(lvpsModel->rows()[static_cast<std::size_t>(row)].caption);
    if (texts.empty())
        return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(colour::JoinDeviationSet(texts)));
}

void TFormMain::DeleteSelectedDeviations() {
    const std::vector<int> rows = SelectedRows(lvps);
    if (rows.empty())
        return;
    lvpsModel->removeRows(rows);
    btn8Click();
}

void TFormMain::CheckAllDeviations() {
    lvpsModel->setAllChecked(true);
}

void TFormMain::UncheckAllDeviations() {
    lvpsModel->setAllChecked(false);
}

// ---- the colour list's clipboard keys -------------------------------------------------------

void TFormMain::CopySelectedColours() {
    QString lines;
    for (int row : SelectedRows(lvys))
        lines += QString::fromStdString(lvysModel->text(row)) + u'\n';
    if (lines.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(lines);
}

bool TFormMain::PasteColours() {
    std::vector<std::string> colours = ColourTextsToPaste(QGuiApplication::clipboard()->text());
    if (colours.empty())
        return false;
    AddColorTexts(std::move(colours));
    return true;
}

// ---- hits and the target --------------------------------------------------------------------

void TFormMain::ShowMatch(const std::vector<std::string>& listed,
                          const std::vector<std::string>& checked, std::uint64_t rowsVersion) {
    PreviewMatch match =
        MatchPreview(imgpreview->picture(), listed, checked, matchTarget.pixelRect());
    lvpsModel->setHits(std::move(match.perText), match.splitByTarget, rowsVersion);
    if (checked.empty())
        lblhits->clear();
    else if (match.splitByTarget)
        lblhits->setText(
            tr("目标内：%1\n误匹配：%2").arg(match.total.inside).arg(match.total.outside));
    else
        lblhits->setText(tr("命中：%1").arg(match.total.inside));
    if (!match.image.isNull())
        img2->setPicture(match.image);
}

void TFormMain::ClearTarget() {
    if (!matchTarget.isSet())
        return;
    matchTarget.clear();
    TargetMarked();
}

void TFormMain::TargetMarked() {
    // The user marked or let go of the target: a preview on show is redrawn for it at once. A
    // target lost to a new picture waits, like the rest of the preview, for the next refresh.
    if (img2->hasPicture())
        btn8Click();
}

// ---- several pictures -----------------------------------------------------------------------

void TFormMain::CheckPicturesClick() {
    if (CheckedDeviationTexts().empty())
        return;
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, tr("选择要检验的图片"), {}, OpenDialogNameFilters().join(QStringLiteral(";;")));
    if (!paths.isEmpty())
        CheckPictures(paths);
}

void TFormMain::CheckPictures(const QStringList& paths) {
    std::vector<std::string> texts = CheckedDeviationTexts();
    if (texts.empty() || paths.isEmpty())
        return;
    auto* window = new PictureCheckWindow(paths, std::move(texts), matchTarget.pixelRect(), this);
    window->show();
}

std::vector<std::string> TFormMain::CheckedDeviationTexts() const {
    std::vector<std::string> checked;
    for (const DeviationListModel::Row& row : lvpsModel->rows()) {
        if (row.checked)
            checked.push_back(row.caption);
    }
    return colour::WithoutDuplicates(checked);
}
