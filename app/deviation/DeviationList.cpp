/*
 * Connects the table view to the deviation model and turns menu choices and clipboard keys into
 * changes of that model. Pasting and deleting change the rows and then have the match refreshed;
 * copying and checking do not ask for a refresh. The constructor's order matters: the model is set
 * before the column fitting is attached, and the menu exists before any command is added.
 */
#include "DeviationList.h"

#include "DeviationListModel.h"
#include "DeviationSet.h"
#include "HitColumnsFit.h"
#include "ListClipboard.h"
#include "ListClipboardKeys.h"
#include "MatchView.h"
#include "SelectedRows.h"
#include "Workbench.h"
#include "ZerithApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

DeviationList::DeviationList(Workbench& bench, QTableView& list, MatchView& match)
    : QObject(&list), bench_(bench), list_(list), match_(match) {
    list.setModel(&bench.deviations());
    QHeaderView* columns = list.horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    QHeaderView* rows = list.verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(17);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(17);
    // Must follow setModel: its constructor connects to the view's current model and measures the
    // columns at once.
    new HitColumnsFit(&list);

    menu_ = new QMenu(&bench.window());
    menu_->setObjectName(QStringLiteral("pm2"));
    addCommand("actPasteDeviationSet", tr("粘贴偏色文本"), [this] { pasteSet(); });
    addCommand("actCopySelectedDeviations", tr("复制选中的偏色文本"), [this] { copySelected(); });
    addCommand("actDeleteSelectedDeviations", tr("删除选中"), [this] { deleteSelected(); });
    addSeparator();
    addCommand("actCheckAllDeviations", tr("全部勾选"), [this] { checkAll(); });
    addCommand("actUncheckAllDeviations", tr("全部取消勾选"), [this] { uncheckAll(); });
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view reports the click in viewport coordinates, so the viewport, not the list, maps
    // it to the screen.
    connect(&list, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { menu_->popup(list_.viewport()->mapToGlobal(at)); });

    // The keys share these methods with the menu; here pasteSet's result is passed on, while the
    // menu action drops it.
    new ListClipboardKeys(
        &list, [this] { copySelected(); }, [this] { return pasteSet(); });
}

// The action belongs to the menu. The callback is moved into the connection and runs inside
// RunGuarded, so a command may simply throw.
QAction* DeviationList::addCommand(const char* objectName, const QString& caption,
                                   std::function<void()> command) {
    QAction* action = menu_->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    connect(action, &QAction::triggered, this,
            [command = std::move(command)] { RunGuarded(command); });
    return action;
}

void DeviationList::addSeparator() {
    menu_->addSeparator();
}

bool DeviationList::pasteSet() {
    // The whole text is parsed before the model is touched, so a throw here leaves the list as it
    // was.
    const std::vector<std::string> texts =
        DeviationTextsToPaste(QGuiApplication::clipboard()->text());
    if (texts.empty())
        return false;
    bench_.deviations().append(texts);
    match_.refreshMatch();
    return true;
}

// With nothing selected the clipboard keeps its content.
void DeviationList::copySelected() {
    std::vector<std::string> texts;
    for (int row : SelectedRows(list_))
        texts.push_back(bench_.deviations().rows()[static_cast<std::size_t>(row)].caption);
    if (texts.empty())
        return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(colour::JoinDeviationSet(texts)));
}

void DeviationList::deleteSelected() {
    // The row numbers are collected first, since removing rows changes the selection they come
    // from.
    const std::vector<int> rows = SelectedRows(list_);
    if (rows.empty())
        return;
    bench_.deviations().removeRows(rows);
    match_.refreshMatch();
}

// Checking leaves the rows and their version alone, so counts already stored still belong to their
// rows.
void DeviationList::checkAll() {
    bench_.deviations().setAllChecked(true);
}

void DeviationList::uncheckAll() {
    bench_.deviations().setAllChecked(false);
}

std::vector<std::string> DeviationList::checkedTexts() const {
    std::vector<std::string> checked;
    for (const DeviationListModel::Row& row : bench_.deviations().rows()) {
        if (row.checked)
            checked.push_back(row.caption);
    }
    return colour::WithoutDuplicates(checked);
}
