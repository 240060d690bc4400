/*
 * Builds the main window and passes its events on to the parts that do the work. The constructor
 * creates the controls, then the workbench, then the parts, and only then the hotkeys and the
 * running timer, whose handlers reach into parts_. Showing and hiding start and stop the probe,
 * and painting draws its magnifier. Destruction unregisters the hotkeys, then deletes the parts
 * while the workbench they refer to still exists.
 */
#include "frmMain.h"

#include "AboutBox.h"
#include "Appearance.h"
#include "BackgroundSeparation.h"
#include "ColourList.h"
#include "ColourListModel.h"
#include "ColourPicking.h"
#include "DeviationCommands.h"
#include "DeviationList.h"
#include "DeviationListModel.h"
#include "GlobalHotkeys.h"
#include "Harvest.h"
#include "MatchTarget.h"
#include "MatchView.h"
#include "PatternCommands.h"
#include "PictureFiles.h"
#include "PreviewTools.h"
#include "Probe.h"
#include "ScreenCapture.h"
#include "ScreenFit.h"
#include "SetCheck.h"
#include "WindowKeys.h"
#include "Workbench.h"
#include "ZerithApplication.h"
#include "ZerithVersion.h"

#include <QKeyEvent>
#include <QPainter>

TFormMain* FormMain = nullptr;

// The design's handler names, each forwarded to the part that does the work.
// clang-format off
void TFormMain::FormShow()                                                { parts_.probe->start(); }
void TFormMain::FormHide()                                                { parts_.probe->stop(); }
void TFormMain::FormDeactivate()                                          { parts_.probe->windowDeactivated(); }
// WindowKeys reaches nudge through its own event filter, which leaves text fields out; a direct
// call here skips that check and moves the pointer whatever has the focus.
void TFormMain::FormKeyDown(int key)                                      { parts_.keys->nudge(key); }
void TFormMain::WMHotKey(std::uint32_t modifiers, std::uint32_t key)      { hotkeys_->dispatch(modifiers, key); }
void TFormMain::lnklbl1LinkClick(const QString& link)                     { parts_.about->openLink(link); }
void TFormMain::AddColorText(const QString& text)                         { parts_.colourList->addColourText(text.toStdString()); }
void TFormMain::AddProbedColor()                                          { parts_.picking->pickColour(); }
void TFormMain::btn1Click()                                               { parts_.capture->captureScreen(); }
void TFormMain::btn2Click()                                               { parts_.pictureFiles->openPicture(); }
void TFormMain::btn3Click()                                               { parts_.pictureFiles->savePicture(); }
void TFormMain::btn4Click()                                               { parts_.colourList->addTypedColour(); }
void TFormMain::btn5Click()                                               { parts_.colourList->clearColours(); }
void TFormMain::btn6Click()                                               { parts_.harvest->harvestByTolerance(); }
void TFormMain::btn7Click()                                               { parts_.deviationCommands->clearDeviationList(); }
void TFormMain::btn8Click()                                               { parts_.match->refreshMatch(); }
void TFormMain::btn9Click()                                               { parts_.deviationCommands->computeSegmentDeviations(); }
void TFormMain::btn10Click()                                              { parts_.harvest->harvestWholePicture(); }
void TFormMain::btn11Click()                                              { parts_.deviationCommands->computeOneDeviation(); }
void TFormMain::btn12Click()                                              { parts_.harvest->toggleRegionSelection(); }
void TFormMain::btn13Click()                                              { parts_.deviationCommands->copyCheckedSet(); }
void TFormMain::N1Click()                                                 { parts_.colourList->deleteSelectedColours(); }
// The column is ignored: a click on any header asks for the same sort.
void TFormMain::lvysColumnClick(int /*column*/)                           { parts_.colourList->sortByLuminance(); }
void TFormMain::lvysKeyDown(int key)                                      { parts_.colourList->keyDown(key); }
// The active tool is looked up for each event, so a press or a move goes to whichever tool is
// active at that moment.
void TFormMain::imgpreviewMouseDown(Qt::MouseButton button, QPoint pixel) { parts_.previewTools->active()->press(button, pixel, {}); }
void TFormMain::imgpreviewMouseMove(QPoint pixel)                         { parts_.previewTools->active()->move(pixel); }
void TFormMain::tmr1Timer()                                               { parts_.probe->tick(); }
void TFormMain::DragFileProc(const QStringList& paths)                    { parts_.pictureFiles->openDroppedFiles(paths); }
// clang-format on

namespace {

// CustomizeWindowHint turns off the default title bar hints, so each button the window should have
// must be named here.
constexpr Qt::WindowFlags MainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

} // namespace

// Q_INIT_RESOURCE declares a function of the global namespace and does not work inside another
// one, so this helper is static instead of sitting in the unnamed namespace above.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

TFormMain::TFormMain(platform::Platform& platform, QWidget* parent)
    : QWidget(parent, MainWindowFlags) {
    InitResources();
    setupUi(this);
    FormMain = this;
    // arg() fills the place marker in the title that setupUi has just set, so this cannot move
    // above setupUi.
    setWindowTitle(windowTitle().arg(QString::fromLatin1(ZerithVersion)));
    setFont(WindowFont());
    setWindowIcon(ProgramIcon());
    UseSystemColours(*this, {pnl1, pnl2}, *btn10);

    // The workbench keeps references only. The models have the window as parent, so Qt deletes
    // them in the base class destructor, after the workbench has gone.
    bench_ = std::make_unique<Workbench>(*this, platform, *imgpreview, *new ColourListModel(this),
                                         *new DeviationListModel(this), *new MatchTarget(this));
    Workbench& bench = *bench_;
    // parts_ starts with null pointers, and the calls below dereference the parts they pass on, so
    // a part must be made after those it takes. Probe, for example, needs screenFit and colourList
    // to be set already.
    WindowParts& p = parts_;
    // 900 x 622 at least, or less with scroll bars on a screen too small for it.
    p.screenFit = new ScreenFit(*this, QSize(900, 622),
                                {grp1, pnl2, imgpreview, grp2, grp3, img2, grp4, mmo1});
    p.keys = new WindowKeys(*this, platform);
    p.about = new AboutBox(*this, *mmo1, {lnklbl1, lnklbl2, lnklbl3, lnklbl4});
    p.previewTools = new PreviewTools(*imgpreview);
    p.colourList = new ColourList(bench, {lvys, edtys, btn4, btn5, N1, N2});
    p.probe = new Probe(bench, {edtrgb, pnl1, grp2}, *p.screenFit, *p.colourList);
    // Connected here and not where previewTools is made, because the colour list did not exist
    // then. The callback holds the list's pointer, so it may not be called once the parts are
    // deleted.
    p.previewTools->pickInto(
        [list = p.colourList](const std::string& text) { list->addColourText(text); });
    p.capture = new ScreenCapture(bench, *btn1, p.probe->coordinates());
    p.picking = new ColourPicking(bench, *p.capture, *p.probe);
    p.match = new MatchView(bench, {btn8, img2, grp2});
    p.deviationList = new DeviationList(bench, *lvps, *p.match);
    p.deviationCommands = new DeviationCommands(bench, {btn11, btn9, btn7, btn13, edtjiange, edtps},
                                                *p.colourList, *p.match);
    p.separation =
        new BackgroundSeparation(bench, *p.deviationList, *p.deviationCommands, *p.match);
    p.setCheck = new SetCheck(bench, *p.deviationList);
    p.harvest = new Harvest(bench, {btn10, btn12, btn6, edtR, edtG, edtB}, *p.previewTools,
                            *p.colourList, *p.match);
    // Last: it takes the drops of every control made before it.
    p.pictureFiles = new PictureFiles(bench, *btn2, *btn3, *p.setCheck);
    p.pattern = new PatternCommands(bench, *p.previewTools, *p.deviationList);
    // The timer is the probe's; tmr1 is only a second pointer to it, and it is started below once
    // everything a tick could need exists.
    tmr1 = p.probe->timer();
    hotkeys_ = std::make_unique<GlobalHotkeys>(
        platform, *this,
        GlobalHotkeys::Commands{[this] { btn1Click(); }, [this] { AddProbedColor(); }});

    FormCreate();
    tmr1->start();
}

TFormMain::~TFormMain() {
    // The hotkeys go first so that no key press reaches a deleted part. The parts are deleted here
    // by hand because Qt would delete children of the window only after the members, bench_
    // included, were destroyed.
    FormDestroy();
    DestroyParts(parts_);
    // Cleared only if it still names this window, so that destroying one window does not wipe the
    // pointer to another made later.
    if (FormMain == this)
        FormMain = nullptr;
}

void TFormMain::FormCreate() {
    // A key press makes a round trip: the callback calls WMHotKey, which hands the key to
    // hotkeys_->dispatch, and the commands given to the constructor lead back to btn1Click or
    // AddProbedColor. hotkeys_ must therefore exist before this runs.
    hotkeys_->registerKeys(
        [this](std::uint32_t modifiers, std::uint32_t key) { WMHotKey(modifiers, key); });
    lvys->setFocus();
}

void TFormMain::FormDestroy() {
    hotkeys_->unregisterKeys();
}

void TFormMain::showEvent(QShowEvent* event) {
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
        // activeWindow() is null when the focus went to another program. A dialog of this program
        // opening gives a non-null `now` and tells the probe; switching to a browser gives null
        // and does not.
        if (now && now != this)
            FormDeactivate();
    }
    QWidget::changeEvent(event);
}

void TFormMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    // Moves the origin so that the probe can paint in layout coordinates while the magnifier
    // follows the right column. With 100 pixels of extra width and no scrolling the shift is (100,
    // 0); with no extra width and contents scrolled by (30, 20) it is (-30, -20).
    painter.translate(parts_.screenFit->rightColumnShift());
    parts_.probe->paintMagnifier(painter);
}

void TFormMain::keyPressEvent(QKeyEvent* event) {
    // Only a key press that the focused control left alone gets here, so the controls' own
    // Ctrl+V (an edit's paste, a list's) goes first; without a picture the key goes on unused.
    bool pasted = false;
    if (event->matches(QKeySequence::Paste))
        RunGuarded([&] { pasted = parts_.pictureFiles->pastePicture(); });
    // Accepting ends the key's journey here; the base class ignores a key it has no use for, which
    // lets it travel on to a parent.
    if (pasted)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}
