// The window as a whole on a fake desktop: its two hotkeys, the arrow-key nudge, and when the
// probe timer runs.

#include "ColourListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmMain.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

using platform::ModAlt;
using platform::ModControl;
using platform::Vk1;
using platform::VkQ;

namespace {
bool Registered(const platform::FakePlatform& desktop, std::uint32_t mods, std::uint32_t key) {
    for (const auto& r : desktop.registered)
        if (r.modifiers == mods && r.virtualKey == key)
            return true;
    return false;
}
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void hotkeysHeldForTheWindowsLife();
    void hotkeysHeldElsewhereAreSilentlyMissing();
    void hotkeysUnsupported();
    void otherCombinationsDoNothing();
    void arrowKeysNudgeThePointerAndStillReachTheControl_data();
    void arrowKeysNudgeThePointerAndStillReachTheControl();
    void arrowKeysInATextFieldMoveTheCaretOnly_data();
    void arrowKeysInATextFieldMoveTheCaretOnly();
    void otherKeysLeaveThePointer();
    void probeTimerFollowsShowAndHide();
    void probeTimerWhenAnotherOwnWindowTakesFocus();
};

void MainWindowTest::hotkeysHeldForTheWindowsLife() {
    platform::FakePlatform desktop;
    {
        TFormMain form(desktop);
        QVERIFY(Registered(desktop, ModControl, VkQ));
        QVERIFY(Registered(desktop, ModAlt, Vk1));
        QCOMPARE(desktop.registered.size(), 2u);
    }
    QVERIFY(desktop.registered.empty());
    QVERIFY(!desktop.press(ModAlt, Vk1));
}

void MainWindowTest::hotkeysHeldElsewhereAreSilentlyMissing() {
    RecordingPrompts boxes;
    platform::FakePlatform desktop;
    desktop.heldElsewhere = {{ModControl, VkQ}, {ModAlt, Vk1}};
    TFormMain form(desktop);
    QVERIFY(desktop.registered.empty());
    form.edtrgb->setText(QStringLiteral("FF0000"));
    QVERIFY(!desktop.press(ModAlt, Vk1));
    QCOMPARE(form.colourList().rowCount(), 0);
    form.AddProbedColor(); // the window itself works on
    QCOMPARE(form.colourList().rowCount(), 1);
    QVERIFY(boxes.shown.isEmpty());
}

void MainWindowTest::hotkeysUnsupported() {
    platform::FakePlatform desktop;
    desktop.supportHotkeys = false;
    TFormMain form(desktop);
    QVERIFY(ShowActive(form));
    QVERIFY(desktop.registered.empty());
}

void MainWindowTest::otherCombinationsDoNothing() {
    platform::FakePlatform desktop;
    TFormMain form(desktop);
    form.edtrgb->setText(QStringLiteral("FF0000"));
    form.WMHotKey(ModAlt | ModControl, Vk1);
    form.WMHotKey(ModControl, Vk1);
    form.WMHotKey(ModAlt, VkQ);
    QCOMPARE(form.colourList().rowCount(), 0);
    form.WMHotKey(ModAlt, Vk1);
    QCOMPARE(form.colourList().rowCount(), 1);
}

void MainWindowTest::arrowKeysNudgeThePointerAndStillReachTheControl_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("currentRow");
    QTest::newRow("left") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << QPoint(99, 100) << 1;
    QTest::newRow("up") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << QPoint(100, 99) << 0;
    QTest::newRow("right") << int(Qt::Key_Right) << Qt::KeyboardModifiers() << QPoint(101, 100)
                           << 1;
    QTest::newRow("down") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << QPoint(100, 101) << 2;
    QTest::newRow("shift down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                << QPoint(100, 101) << 2;
}

void MainWindowTest::arrowKeysNudgeThePointerAndStillReachTheControl() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, pointer);
    QFETCH(int, currentRow);
    platform::FakePlatform desktop;
    desktop.pointer = {100, 100};
    TFormMain form(desktop);
    for (const char* colour : {"000001", "000002", "000003"})
        form.AddColorText(QString::fromLatin1(colour));
    QVERIFY(ShowActive(form));
    form.lvys->setCurrentIndex(form.lvys->model()->index(1, 0));
    QCOMPARE(QApplication::focusWidget(), form.lvys);

    QTest::keyClick(form.lvys, Qt::Key(key), modifiers);
    QCOMPARE(desktop.pointer, pointer);
    QCOMPARE(form.lvys->currentIndex().row(), currentRow);
}

void MainWindowTest::arrowKeysInATextFieldMoveTheCaretOnly_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("caret");
    // The colour box, the interval field, the read-only result field, and the about box's
    // read-only memo, which scrolls by the arrows instead (no caret to check: -1).
    QTest::newRow("colour box, left") << "edtys" << int(Qt::Key_Left) << 0;
    QTest::newRow("colour box, right") << "edtys" << int(Qt::Key_Right) << 2;
    QTest::newRow("colour box, up") << "edtys" << int(Qt::Key_Up) << 1; // a line has no up
    QTest::newRow("interval, left") << "edtjiange" << int(Qt::Key_Left) << 0;
    QTest::newRow("result, down") << "edtps" << int(Qt::Key_Down) << 1;
    QTest::newRow("about memo, down") << "mmo1" << int(Qt::Key_Down) << -1;
}

void MainWindowTest::arrowKeysInATextFieldMoveTheCaretOnly() {
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, caret);
    platform::FakePlatform desktop;
    desktop.pointer = {100, 100};
    TFormMain form(desktop);
    QVERIFY(ShowActive(form));
    auto* widget = form.findChild<QWidget*>(field);
    QVERIFY(widget);
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* memo = qobject_cast<QPlainTextEdit*>(widget);
    QVERIFY(line || memo);
    if (line) {
        line->setText(QStringLiteral("ABC"));
        line->setCursorPosition(1);
    } else {
        memo->setPlainText(QStringLiteral("ABC"));
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(1);
        memo->setTextCursor(cursor);
    }
    widget->setFocus();
    QCOMPARE(QApplication::focusWidget(), widget);
    QTest::keyClick(widget, Qt::Key(key));
    if (caret >= 0)
        QCOMPARE(line ? line->cursorPosition() : memo->textCursor().position(), caret);
    QCOMPARE(desktop.pointer, QPoint(100, 100));
}

void MainWindowTest::otherKeysLeaveThePointer() {
    platform::FakePlatform desktop;
    desktop.pointer = {10, 10};
    TFormMain form(desktop);
    QVERIFY(ShowActive(form));
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Delete})
        QTest::keyClick(form.lvys, key);
    QCOMPARE(desktop.pointer, QPoint(10, 10));
}

void MainWindowTest::probeTimerFollowsShowAndHide() {
    platform::FakePlatform desktop;
    TFormMain form(desktop);
    QVERIFY(ShowActive(form));
    QVERIFY(form.tmr1->isActive());
    form.hide();
    QVERIFY(!form.tmr1->isActive());
    form.show();
    QVERIFY(form.tmr1->isActive());
}

void MainWindowTest::probeTimerWhenAnotherOwnWindowTakesFocus() {
    platform::FakePlatform desktop;
    TFormMain form(desktop);
    QVERIFY(ShowActive(form));

    // Stopped by something else, the timer comes back when another window of ours takes over.
    form.tmr1->stop();
    QDialog other;
    QVERIFY(ShowActive(other));
    QVERIFY(form.tmr1->isActive());
    other.hide();

    // Minimized, it stays off.
    QVERIFY(ShowActive(form));
    form.setWindowState(Qt::WindowMinimized);
    QVERIFY(form.isMinimized());
    QVERIFY(ShowActive(other));
    QVERIFY(!form.tmr1->isActive());
}

ZERITH_GUI_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
