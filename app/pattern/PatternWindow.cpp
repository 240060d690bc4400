/*
 * Builds a dialog-style window whose controls are public members with fixed object names, so other
 * code can reach, fill and connect them. The constructor creates the controls first and then
 * stacks them in nested layouts; it connects no button. Input leaves through signals instead: key
 * presses on the table pass the event filter first, and Ctrl+V that no focused control has used
 * reaches the window's own key handler. Closing is announced by a signal too.
 */
#include "PatternWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Also keeps the button from becoming a dialog's auto-default, which Enter would press from
// another field.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Each control gets the window as its parent, so Qt deletes it with the window. The order of
// creation also sets the default Tab order, so moving a control here changes keyboard navigation.
PatternWindow::PatternWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    // A dialog window: it stays above the main window, whose preview it is clicked on beside.
    setObjectName(QStringLiteral("frmPattern"));
    setWindowTitle(tr("多点找色"));
    resize(620, 440);

    points = new QTableView(this);
    points->setObjectName(QStringLiteral("tblPatternPoints"));
    points->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Together with row selection this leaves at most one point selected, so an arrow or Delete
    // press has one clear subject.
    points->setSelectionMode(QAbstractItemView::SingleSelection);
    points->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    points->verticalHeader()->hide();
    points->horizontalHeader()->setStretchLastSection(true);
    // Without the filter the table would use the arrow keys itself to move its current cell.
    points->installEventFilter(this);

    deviation = new QLineEdit(QStringLiteral("000000"), this);
    deviation->setObjectName(QStringLiteral("edtPatternDeviation"));
    // Shorter input is acceptable too: "1F" and even an empty field pass, while "G" or a seventh
    // digit is refused. Whoever reads the field must cope with fewer than six digits.
    deviation->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), deviation));
    deviation->setMaximumWidth(80);
    scanOrder = new QComboBox(this);
    scanOrder->setObjectName(QStringLiteral("cmbScanOrder"));
    // Each text begins with its own index in the box, so entry 4 is the scan from the centre.
    // Inserting or reordering entries would break that match.
    const QStringList orders = {tr("0 从上到下，每行从左到右"),
                                tr("1 从下到上，每行从左到右"),
                                tr("2 从上到下，每行从右到左"),
                                tr("3 从下到上，每行从右到左"),
                                tr("4 从中心向外"),
                                tr("5 从左到右，每列从上到下"),
                                tr("6 从右到左，每列从上到下"),
                                tr("7 从左到右，每列从下到上"),
                                tr("8 从右到左，每列从下到上")};
    scanOrder->addItems(orders);
    maxPoints = new QSpinBox(this);
    maxPoints->setObjectName(QStringLiteral("spnMaxPoints"));
    // The spin box clamps to this range: setting 40 gives 32, and 0 gives 1.
    maxPoints->setRange(1, 32);
    maxPoints->setValue(8);
    strictRegion = new QCheckBox(tr("所有点都在区域内"), this);
    strictRegion->setObjectName(QStringLiteral("chkStrictRegion"));

    find = Button(this, "btnPatternFind", tr("查找"));
    pick = Button(this, "btnPatternPick", tr("自动选点"));
    copy = new QToolButton(this);
    copy->setObjectName(QStringLiteral("btnPatternCopy"));
    copy->setText(tr("复制"));
    // Splits the button: its body emits clicked, while the arrow beside it opens a menu. The menu
    // is not attached in this constructor.
    copy->setPopupMode(QToolButton::MenuButtonPopup);
    paste = Button(this, "btnPatternPaste", tr("粘贴"));
    removePoint = Button(this, "btnPatternRemove", tr("删除点"));
    undo = Button(this, "btnPatternUndo", tr("撤销"));
    clear = Button(this, "btnPatternClear", tr("清空"));
    checkPictures = Button(this, "btnPatternCheckPictures", tr("用多张图片检验…"));

    against = new QListWidget(this);
    against->setObjectName(QStringLiteral("lstPatternAgainst"));
    against->setMaximumHeight(70);
    addAgainst = Button(this, "btnPatternAddAgainst", tr("添加对比图片…"));
    removeAgainst = Button(this, "btnPatternRemoveAgainst", tr("移除"));

    result = new QLabel(this);
    result->setObjectName(QStringLiteral("lblPatternResult"));
    result->setWordWrap(true);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Reserves room for a few lines, so that a longer report moves the controls above it less.
    result->setMinimumHeight(48);
    result->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* hint =
        new QLabel(tr("窗口打开时，单击预览图添加点（第一个点是首色），Ctrl+单击添加排除点；"
                      "方向键移动选中的点，Del 删除。"),
                   this);
    hint->setWordWrap(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("新点偏差:"), this), 0, 0);
    fields->addWidget(deviation, 0, 1);
    fields->addWidget(new QLabel(tr("扫描方向:"), this), 0, 2);
    fields->addWidget(scanOrder, 0, 3);
    fields->addWidget(new QLabel(tr("最多点数:"), this), 1, 0);
    fields->addWidget(maxPoints, 1, 1);
    // Spans the last two columns, under the scan order's label and box.
    fields->addWidget(strictRegion, 1, 2, 1, 2);

    auto* commands = new QHBoxLayout;
    // The list mixes push buttons and a tool button; the casts give its elements one common type,
    // without which the loop's list type could not be deduced.
    for (QWidget* button :
         {static_cast<QWidget*>(find), static_cast<QWidget*>(pick), static_cast<QWidget*>(copy),
          static_cast<QWidget*>(paste), static_cast<QWidget*>(removePoint),
          static_cast<QWidget*>(undo), static_cast<QWidget*>(clear)})
        commands->addWidget(button);
    commands->addStretch();

    auto* againstRow = new QHBoxLayout;
    auto* againstButtons = new QVBoxLayout;
    againstButtons->addWidget(addAgainst);
    againstButtons->addWidget(removeAgainst);
    againstButtons->addWidget(checkPictures);
    againstButtons->addStretch();
    auto* againstSide = new QVBoxLayout;
    auto* againstCaption = new QLabel(tr("对比图片（自动选点用）：不勾选的图中不得匹配；勾选的图"
                                         "在同一位置也是目标，各点偏差按其颜色变化放宽:"),
                                      this);
    againstCaption->setWordWrap(true);
    againstSide->addWidget(againstCaption);
    againstSide->addWidget(against);
    // The stretch gives spare width to the list, so the buttons beside it stay narrow.
    againstRow->addLayout(againstSide, 1);
    againstRow->addLayout(againstButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    // Only the table has a stretch factor, so it takes the extra height when the window grows.
    layout->addWidget(points, 1);
    layout->addLayout(fields);
    layout->addLayout(commands);
    layout->addLayout(againstRow);
    layout->addWidget(result);
}

// A focused line edit handles Ctrl+V itself, so pasting into the deviation field does not end up
// here.
void PatternWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        emit pasteRequested();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Turns arrows into one-step moves with y growing downwards: Left gives (-1, 0), Up gives (0, -1).
// Modifiers are not looked at, so Shift+Left moves the same way, and a held key repeats the
// signal.
bool PatternWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != points || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Left:
        emit arrowPressed(-1, 0);
        return true;
    case Qt::Key_Right:
        emit arrowPressed(1, 0);
        return true;
    case Qt::Key_Up:
        emit arrowPressed(0, -1);
        return true;
    case Qt::Key_Down:
        emit arrowPressed(0, 1);
        return true;
    case Qt::Key_Delete:
        emit deletePressed();
        return true;
    default:
        break;
    }
    // Returning true consumes the key, so the window's key handler does not emit a second paste
    // request for the same press.
    if (key->matches(QKeySequence::Paste)) {
        emit pasteRequested();
        return true;
    }
    // Other keys still reach the table, such as the edit key that opens a cell.
    return false;
}

// The signal goes out before the base class handles the event, so directly connected slots run
// while the close is still in progress.
void PatternWindow::closeEvent(QCloseEvent* event) {
    emit closed();
    QWidget::closeEvent(event);
}
