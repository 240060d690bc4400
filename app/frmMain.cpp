#include "frmMain.h"

#include "Appearance.h"
#include "ColourListModel.h"
#include "DeviationListModel.h"
#include "Documentation.h"
#include "Platform.h"
#include "Prompts.h"
#include "ScreenFit.h"
#include "SwatchDelegate.h"
#include "ZerithApplication.h"
#include "ZerithVersion.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>

TFormMain* FormMain = nullptr;
std::int32_t SortFlag = 0;
bool IsSelectArea = false;

namespace {

// Upper-cases whatever is typed or pasted, so the edit shows and keeps upper case only.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

QValidator* DigitsOnly(QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

// Leading and trailing characters with a code of 32 or less: blanks and control characters.
QString TrimControlCharacters(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

constexpr Qt::WindowFlags MainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

constexpr int ProbeIntervalMs = 150;
constexpr int ListRowHeight = 17;

} // namespace

static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

TFormMain::TFormMain(platform::Platform& platform, QWidget* parent)
    : QWidget(parent, MainWindowFlags), platform_(platform) {
    InitResources();
    setupUi(this);
    FormMain = this;
    // The version and its date come from the build; the layout holds their places.
    const QString version = QString::fromLatin1(ZerithVersion);
    setWindowTitle(windowTitle().arg(version));
    mmo1->setPlainText(mmo1->toPlainText().arg(version, QString::fromLatin1(ZerithReleaseDate)));
    setFont(WindowFont());
    // 900 x 622, or less with scroll bars on a screen too small for it.
    screenFit_ = new ScreenFit(*this, QSize(900, 622));
    setWindowIcon(ProgramIcon());

    // System colours that the layout file cannot name.
    QPalette swatch = pnl1->palette();
    swatch.setColor(QPalette::Window, palette().color(QPalette::Base));
    pnl1->setPalette(swatch);
    QPalette previewBack = pnl2->palette();
    previewBack.setColor(QPalette::Window, palette().color(QPalette::Base));
    pnl2->setPalette(previewBack);
    QPalette memo = mmo1->palette();
    memo.setColor(QPalette::Base, palette().color(QPalette::Button).darker(106));
    mmo1->setPalette(memo);
    QPalette hotTrack = btn10->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        hotTrack.setColor(group, QPalette::ButtonText, palette().color(QPalette::Link));
    btn10->setPalette(hotTrack);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(ProbeIntervalMs);
    connect(tmr1, &QTimer::timeout, this, Guarded(this, &TFormMain::tmr1Timer));

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    pm1->addAction(N1);
    pm1->addAction(N2);

    for (QLabel* link : {lnklbl1, lnklbl2, lnklbl3, lnklbl4})
        connect(link, &QLabel::linkActivated, this, Guarded(this, &TFormMain::lnklbl1LinkClick));

    edtys->setValidator(new UpperCaseValidator(edtys));
    for (QLineEdit* edit : {edtR, edtG, edtB, edtjiange})
        edit->setValidator(DigitsOnly(edit));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == edtps)
            edtps->deselect();
    });

    setupColourList();
    setupDeviationCommands();
    setupImageCommands();
    setupScreenCommands();
    setupSetCheck();

    FormCreate();
    qApp->installEventFilter(this);
    tmr1->start();
}

TFormMain::~TFormMain() {
    qApp->removeEventFilter(this);
    FormDestroy();
    if (FormMain == this)
        FormMain = nullptr;
}

void TFormMain::FormCreate() {
    SortFlag = 0;
    // Nothing tells the user when a combination is unavailable: another copy or another program
    // holds it, and this copy works on without it.
    try {
        platform_.setHotkeyHandler([this](std::uint32_t modifiers, std::uint32_t virtualKey) {
            RunGuarded([&] { WMHotKey(modifiers, virtualKey); });
        });
        platform_.registerHotkey("ZerithPshotKey", platform::ModControl, platform::VkQ);
        platform_.registerHotkey("ZerithPshotKey", platform::ModAlt, platform::Vk1);
    } catch (...) {
    }
    IsSelectArea = false;
    lvys->setFocus();
}

void TFormMain::FormDestroy() {
    try {
        platform_.unregisterHotkeys();
        platform_.setHotkeyHandler({});
    } catch (...) {
    }
}

void TFormMain::FormShow() {
    tmr1->start();
}

void TFormMain::FormHide() {
    tmr1->stop();
}

void TFormMain::FormDeactivate() {
    if (isMinimized())
        tmr1->stop();
    else
        tmr1->start();
}

void TFormMain::showEvent(QShowEvent* event) {
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            screenFit_->fitTo(*screen);
            screenFit_->centreOn(*screen);
        }
    }
    // Spontaneous show and hide events come from minimizing and restoring, which leave the
    // probe as it is.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TFormMain::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        FormHide();
    QWidget::hideEvent(event);
}

void TFormMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // Only another window of this program taking the focus counts, not another application.
        QWidget* now = QApplication::activeWindow();
        if (now && now != this)
            FormDeactivate();
    }
    QWidget::changeEvent(event);
}

void TFormMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.translate(-screenFit_->offset());
    paintMagnifier(painter);
}

void TFormMain::keyPressEvent(QKeyEvent* event) {
    // Only a key press that the focused control left alone gets here, so the controls' own
    // Ctrl+V (an edit's paste, a list's) goes first; without a picture the key goes on unused.
    bool pasted = false;
    if (event->matches(QKeySequence::Paste))
        RunGuarded([&] { pasted = PastePicture(); });
    if (pasted)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    // A key event travels up from the focused control to its parents; act on its first stop.
    QWidget* focused = QApplication::focusWidget();
    if (widget != (focused ? focused : this))
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    RunGuarded([&] { FormKeyDown(key); });
    if (widget == lvys && key == Qt::Key_Delete) {
        RunGuarded([&] { lvysKeyDown(key); });
        return true;
    }
    return false;
}

void TFormMain::FormKeyDown(int key) {
    switch (key) {
    case Qt::Key_Left:
        platform_.movePointerBy(-1, 0);
        break;
    case Qt::Key_Up:
        platform_.movePointerBy(0, -1);
        break;
    case Qt::Key_Right:
        platform_.movePointerBy(1, 0);
        break;
    case Qt::Key_Down:
        platform_.movePointerBy(0, 1);
        break;
    default:
        break;
    }
}

void TFormMain::WMHotKey(std::uint32_t modifiers, std::uint32_t virtualKey) {
    if (virtualKey == platform::VkQ && modifiers == platform::ModControl)
        btn1Click();
    if (virtualKey == platform::Vk1 && modifiers == platform::ModAlt)
        AddProbedColor();
}

void TFormMain::lnklbl1LinkClick(const QString& link) {
    QDesktopServices::openUrl(DocumentationUrl(link));
}

// ---- colour list ----------------------------------------------------------------------------

void TFormMain::setupColourList() {
    lvysModel = new ColourListModel(this);
    lvys->setModel(lvysModel);
    lvys->setItemDelegate(new SwatchDelegate(lvys));
    lvys->setShowGrid(false); // the delegate draws the grid under the swatches
    QHeaderView* columns = lvys->horizontalHeader();
    columns->setMinimumSectionSize(50);
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(ColourListModel::CaptionColumn, QHeaderView::Stretch);
    columns->setSectionResizeMode(ColourListModel::SwatchColumn, QHeaderView::Fixed);
    columns->resizeSection(ColourListModel::SwatchColumn, 60);
    columns->setSectionsClickable(true);
    columns->setHighlightSections(false);
    QHeaderView* rows = lvys->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(ListRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(ListRowHeight);
    connect(columns, &QHeaderView::sectionClicked, this,
            Guarded(this, &TFormMain::lvysColumnClick));

    connect(lvys, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { pm1->popup(lvys->viewport()->mapToGlobal(at)); });
    connect(N1, &QAction::triggered, this, Guarded(this, &TFormMain::N1Click));
    connect(N2, &QAction::triggered, this, Guarded(this, &TFormMain::btn5Click));
    connect(btn4, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn4Click));
    // Enter in the colour edit adds the colour, as the button next to it does.
    connect(edtys, &QLineEdit::returnPressed, this, Guarded(this, &TFormMain::btn4Click));
    connect(btn5, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn5Click));
    connect(imgpreview, &PreviewImage::pressed, this,
            Guarded(this, &TFormMain::imgpreviewMouseDown));
}

void TFormMain::AddColorText(const QString& text) {
    lvysModel->append(text.toStdString());
}

void TFormMain::AddColorTexts(std::vector<std::string> texts) {
    lvysModel->append(std::move(texts));
}

void TFormMain::AddProbedColor() {
    const QString probed = edtrgb->text();
    if (!probed.isEmpty())
        AddColorText(probed);
}

void TFormMain::btn4Click() {
    const QString typed = TrimControlCharacters(edtys->text());
    // Six characters, as the caption is read by character: a letter outside the basic plane
    // takes two UTF-16 units but one place.
    if (typed.toUcs4().size() != 6) {
        prompts().message(this, tr("请输入要添加的颜色[6位RGB]！"));
        return;
    }
    AddColorText(typed);
}

void TFormMain::btn5Click() {
    lvysModel->clear();
}

void TFormMain::N1Click() {
    const QItemSelection selected = lvys->selectionModel()->selection();
    if (selected.isEmpty())
        return;
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(static_cast<std::size_t>(selected.size()));
    for (const QItemSelectionRange& range : selected)
        ranges.emplace_back(range.top(), range.bottom());
    lvys->setUpdatesEnabled(false);
    lvysModel->removeRowRanges(std::move(ranges));
    lvys->setUpdatesEnabled(true);
}

void TFormMain::lvysKeyDown(int key) {
    if (key == Qt::Key_Delete)
        N1Click();
}

void TFormMain::lvysColumnClick(int /*column*/) {
    lvysModel->sortByLuminance(SortFlag);
    SortFlag = SortFlag == 0 ? 1 : 0;
}

void TFormMain::imgpreviewMouseDown(Qt::MouseButton button, QPoint pixel) {
    if (button != Qt::LeftButton)
        return;
    if (IsSelectArea)
        imgpreviewRegionPress(pixel);
    else
        AddProbedColor();
}
