// The window as a whole on a fake desktop: its two hotkeys, the arrow-key nudge, and when the
// probe timer runs.

#include "ColourListModel.h"
#include "Documentation.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmMain.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using platform::ModAlt;
using platform::ModControl;
using platform::Vk1;
using platform::VkQ;

namespace {
// Looks for an exact pair in the list the fake desktop keeps, so Alt+Ctrl+1 would not pass for
// Alt+1.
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
    void hotkeysHeldElsewhereAreNamedOnceTheWindowShows_data();
    void hotkeysHeldElsewhereAreNamedOnceTheWindowShows();
    void hotkeysUnsupported();
    void otherCombinationsDoNothing();
    void arrowKeysNudgeThePointerAndStillReachTheControl_data();
    void arrowKeysNudgeThePointerAndStillReachTheControl();
    void arrowKeysInATextFieldMoveTheCaretOnly_data();
    void arrowKeysInATextFieldMoveTheCaretOnly();
    void otherKeysLeaveThePointer();
    void probeTimerFollowsShowAndHide();
    void probeTimerWhenAnotherOwnWindowTakesFocus();
    void aDocumentationLinkThatCannotBeOpenedSaysWhereThePageIs_data();
    void aDocumentationLinkThatCannotBeOpenedSaysWhereThePageIs();
};

void MainWindowTest::hotkeysHeldForTheWindowsLife() {
    platform::FakePlatform desktop;
    {
        // The inner scope ends the window while the desktop lives on, so the desktop can still be
        // asked what is registered.
        TFormMain form(desktop);
        QVERIFY(Registered(desktop, ModControl, VkQ));
        QVERIFY(Registered(desktop, ModAlt, Vk1));
        // Exactly two, so a third combination taken by accident fails here.
        QCOMPARE(desktop.registered.size(), 2u);
    }
    QVERIFY(desktop.registered.empty());
    QVERIFY(!desktop.press(ModAlt, Vk1));
}

void MainWindowTest::hotkeysHeldElsewhereAreNamedOnceTheWindowShows_data() {
    using Held = std::vector<platform::FakePlatform::Registration>;
    QTest::addColumn<Held>("held");
    QTest::addColumn<QString>("named"); // empty: no message
    QTest::newRow("both") << Held{{ModControl, VkQ}, {ModAlt, Vk1}} << "Ctrl+Q、Alt+1";
    QTest::newRow("Ctrl+Q") << Held{{ModControl, VkQ}} << "Ctrl+Q";
    QTest::newRow("Alt+1") << Held{{ModAlt, Vk1}} << "Alt+1";
    QTest::newRow("none") << Held{} << QString();
}

void MainWindowTest::hotkeysHeldElsewhereAreNamedOnceTheWindowShows() {
    using Held = std::vector<platform::FakePlatform::Registration>;
    QFETCH(Held, held);
    QFETCH(QString, named);
    RecordingPrompts boxes;
    platform::FakePlatform desktop;
    desktop.heldElsewhere = held;
    TFormMain form(desktop);
    QCOMPARE(desktop.registered.size(), 2 - held.size());
    QVERIFY(boxes.shown.isEmpty()); // not before the window is there
    QVERIFY(ShowActive(form));
    QCoreApplication::processEvents();
    if (named.isEmpty()) {
        QVERIFY(boxes.shown.isEmpty());
        return;
    }
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY2(
        boxes.messages.value(0).startsWith(QStringLiteral("热键 %1 已被另一个程序占用").arg(named)),
        qPrintable(boxes.messages.value(0)));
    // The window itself works on without them.
    form.edtrgb->setText(QStringLiteral("FF0000"));
    form.AddProbedColor();
    QCOMPARE(form.colourList().rowCount(), 1);
}

void MainWindowTest::hotkeysUnsupported() {
    RecordingPrompts boxes;
    platform::FakePlatform desktop;
    desktop.supportHotkeys = false;
    TFormMain form(desktop);
    QVERIFY(ShowActive(form));
    QCoreApplication::processEvents();
    QVERIFY(desktop.registered.empty());
    // No other program holds them: a desktop without hotkeys is nothing to tell.
    QVERIFY(boxes.shown.isEmpty());
}

void MainWindowTest::otherCombinationsDoNothing() {
    platform::FakePlatform desktop;
    TFormMain form(desktop);
    form.edtrgb->setText(QStringLiteral("FF0000"));
    // WMHotKey is called directly, past the desktop's own matching, so the window's comparison is
    // what is tested: first one modifier too many, then each key with the other's modifier.
    form.WMHotKey(ModAlt | ModControl, Vk1);
    form.WMHotKey(ModControl, Vk1);
    form.WMHotKey(ModAlt, VkQ);
    QCOMPARE(form.colourList().rowCount(), 0);
    // The exact pair with the same text adds a row, which shows that the zero above was not due to
    // unusable text.
    form.WMHotKey(ModAlt, Vk1);
    QCOMPARE(form.colourList().rowCount(), 1);
}

void MainWindowTest::arrowKeysNudgeThePointerAndStillReachTheControl_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("currentRow");
    // The start is pointer (100, 100) and row 1. Left changes only x, to 99, and a one-column list
    // has no row to go to, so row 1 stays; up changes y to 99 and also moves the list to row 0.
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
    // Three rows, so that the middle one has a neighbour for both up and down.
    for (const char* colour : {"000001", "000002", "000003"})
        form.AddColorText(QString::fromLatin1(colour));
    QVERIFY(ShowActive(form));
    form.lvys->setCurrentIndex(form.lvys->model()->index(1, 0));
    QCOMPARE(QApplication::focusWidget(), form.lvys);

    QTest::keyClick(form.lvys, Qt::Key(key), modifiers);
    // One click is a press and a release; only one step may come of it, so the release must not
    // nudge again.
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
    // Home and PageDown are navigation keys for a list too, but only the four arrows may move the
    // pointer.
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
    // Read without waiting, so the timer has to stop within hide() itself, and start again within
    // show().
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
    // Activating the dialog takes the focus from the main window; as the timer was stopped by
    // hand, only that change can have restarted it.
    QVERIFY(ShowActive(other));
    QVERIFY(form.tmr1->isActive());
    // Hidden so that the main window can become active again and the dialog can take over a second
    // time below.
    other.hide();

    // Minimized, it stays off.
    QVERIFY(ShowActive(form));
    form.setWindowState(Qt::WindowMinimized);
    QVERIFY(form.isMinimized());
    // The same change of focus as before, now with the main window minimized, must not restart the
    // timer.
    QVERIFY(ShowActive(other));
    QVERIFY(!form.tmr1->isActive());
}

void MainWindowTest::aDocumentationLinkThatCannotBeOpenedSaysWhereThePageIs_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("said"); // the message's first line; the page's path follows
    // The offscreen desktop has no browser: a page that is there cannot be shown either.
    QTest::newRow("no browser")
        << "guide.html"
        << "无法打开说明文档：没有可以打开它的浏览器。请用浏览器打开这个文件：";
    QTest::newRow("a page that is missing") << "missing.html"
                                            << "找不到说明文档：";
}

void MainWindowTest::aDocumentationLinkThatCannotBeOpenedSaysWhereThePageIs() {
    QFETCH(QString, link);
    QFETCH(QString, said);
    RecordingPrompts boxes;
    platform::FakePlatform desktop;
    TFormMain form(desktop);
    QVERIFY(ShowActive(form));
    if (link != QLatin1String("guide.html"))
        form.lnklbl1->setText(QStringLiteral("<a href=\"%1\">?</a>").arg(link));
    form.lnklbl1->setFocus();
    QTest::keyClick(form.lnklbl1, Qt::Key_Return);
    const QString page = QDir::toNativeSeparators(DocumentationUrl(link).toLocalFile());
    QCOMPARE(QFileInfo::exists(page), link == QLatin1String("guide.html"));
    QCOMPARE(boxes.shown, QStringList{QStringLiteral("message: ") + said + u'\n' + page});
}

ZERITH_GUI_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
