/*
 * Joins the list view, its menu, the colour box and the buttons to the colour model reached
 * through the workbench. Typed, pasted and harvested colours end in a model append; deletes and
 * sorts go to the model too, which tells the view what changed. The rows live in the model, while
 * the sort direction is kept here and turns round with each header click. Delete pressed on the
 * list arrives through an event filter.
 */
#include "ColourList.h"

#include "ColourColumnsFit.h"
#include "ColourListModel.h"
#include "DeviationSet.h"
#include "ListClipboard.h"
#include "ListClipboardKeys.h"
#include "Prompts.h"
#include "SelectedRows.h"
#include "SwatchDelegate.h"
#include "Workbench.h"
#include "ZerithApplication.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QValidator>

namespace {

// Upper-cases whatever is typed or pasted, so the edit shows and keeps upper case only.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Accepts everything, since a QLineEdit withholds returnPressed while its validator refuses
    // the text. Enter on a wrong colour thus still reaches addTypedColour, which says what is
    // wrong.
    State validate(QString& input, int& /*pos*/) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

constexpr int ListRowHeight = 17;

} // namespace

ColourList::ColourList(Workbench& bench, const Controls& controls)
    : QObject(controls.list), bench_(bench), controls_(controls) {
    QTableView* list = controls.list;
    list->setModel(&bench.colours());
    auto* swatches = new SwatchDelegate(list);
    list->setItemDelegate(swatches);
    list->setShowGrid(false); // the delegate draws the grid under the swatches
    QHeaderView* columns = list->horizontalHeader();
    new ColourColumnsFit(list, swatches);
    columns->setSectionsClickable(true);
    columns->setHighlightSections(false);
    QHeaderView* rows = list->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(ListRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(ListRowHeight);
    connect(columns, &QHeaderView::sectionClicked, this,
            [this](int) { RunGuarded([this] { sortByLuminance(); }); });

    menu_ = new QMenu(&bench.window());
    menu_->setObjectName(QStringLiteral("pm1"));
    menu_->addAction(controls.deleteSelectedAction);
    menu_->addAction(controls.clearAction);
    // A scroll area such as QTableView reports this position in viewport coordinates, so it is
    // mapped through the viewport; mapping it through the list would leave out the header's
    // height.
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](QPoint at) { menu_->popup(list->viewport()->mapToGlobal(at)); });
    connect(controls.deleteSelectedAction, &QAction::triggered, this,
            Guarded(this, &ColourList::deleteSelectedColours));
    connect(controls.clearAction, &QAction::triggered, this,
            Guarded(this, &ColourList::clearColours));
    connect(controls.add, &QPushButton::clicked, this, Guarded(this, &ColourList::addTypedColour));
    // Enter in the colour box adds the colour, as the button next to it does.
    connect(controls.colourBox, &QLineEdit::returnPressed, this,
            Guarded(this, &ColourList::addTypedColour));
    connect(controls.clear, &QPushButton::clicked, this, Guarded(this, &ColourList::clearColours));
    controls.colourBox->setValidator(new UpperCaseValidator(controls.colourBox));

    new ListClipboardKeys(
        list, [this] { copySelectedColours(); }, [this] { return pasteColours(); });
    list->installEventFilter(this);
}

// The model parses the text and throws std::invalid_argument for one that is no colour, before any
// row is added.
void ColourList::addColourText(const std::string& text) {
    bench_.colours().append(text);
}

void ColourList::addColourTexts(std::vector<std::string> texts) {
    bench_.colours().append(std::move(texts));
}

void ColourList::addColours(std::vector<std::uint32_t> colours) {
    bench_.colours().appendColours(std::move(colours));
}

void ColourList::addTypedColour() {
    const QString typed = controls_.colourBox->text();
    const colour::ColourTextReading reading = colour::ReadColourText(typed.toStdString());
    if (reading) {
        // The reader's form goes to the model, not the typed text, which may carry a prefix such
        // as # or 0x.
        addColourText(reading.colour);
        return;
    }
    // Nothing typed asks for a colour; anything else that is not one is refused by what is
    // wrong with it, never turned into some other colour.
    if (reading.error.kind == colour::ColourTextError::Kind::Empty) {
        prompts().message(&bench_.window(), tr("请输入要添加的颜色[6位RGB]！"));
        return;
    }
    prompts().message(&bench_.window(),
                      tr("%1（应为六位十六进制数，如 1E90FF、#1E90FF 或 0x1E90FF）。")
                          .arg(ColourRefusal(typed, reading.error)));
}

void ColourList::clearColours() {
    bench_.colours().clear();
}

void ColourList::deleteSelectedColours() {
    const QItemSelection selected = controls_.list->selectionModel()->selection();
    if (selected.isEmpty())
        return;
    // Row numbers are copied out because the selection's ranges hold persistent indexes, which the
    // removal itself changes. Ranges may name a row twice, for instance once per column; the model
    // merges them.
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(static_cast<std::size_t>(selected.size()));
    for (const QItemSelectionRange& range : selected)
        ranges.emplace_back(range.top(), range.bottom());
    // The model may announce up to 32 separate removals, so painting waits until the last one is
    // done.
    controls_.list->setUpdatesEnabled(false);
    bench_.colours().removeRowRanges(std::move(ranges));
    controls_.list->setUpdatesEnabled(true);
}

void ColourList::sortByLuminance() {
    sortForSegments();
    // Turned only after the sort has used it: the first click sorts with 0, the second with 1, the
    // third with 0 again.
    sortFlag_ = sortFlag_ == 0 ? 1 : 0;
}

void ColourList::sortForSegments() {
    bench_.colours().sortByLuminance(sortFlag_);
}

void ColourList::keyDown(int key) {
    if (key == Qt::Key_Delete)
        deleteSelectedColours();
}

void ColourList::copySelectedColours() {
    QString lines;
    // Every line ends in a newline, the last one too, so two rows give two newlines.
    for (int row : SelectedRows(*controls_.list))
        lines += QString::fromStdString(bench_.colours().text(row)) + u'\n';
    // With no rows selected the clipboard keeps what it held.
    if (lines.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(lines);
}

bool ColourList::pasteColours() {
    std::vector<std::string> colours = ColourTextsToPaste(QGuiApplication::clipboard()->text());
    if (colours.empty())
        return false;
    addColourTexts(std::move(colours));
    return true;
}

bool ColourList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != controls_.list || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning false lets other keys go on to the list. Modifiers are not looked at, so
    // Shift+Delete counts as Delete in this filter.
    if (key != Qt::Key_Delete)
        return false;
    RunGuarded([&] { keyDown(key); });
    return true;
}
