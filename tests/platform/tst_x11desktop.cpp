// The X11 desktop backend against a real X server: hotkeys through the server's key grabs, the
// pointer, and screen reads. Keys and pointer moves come from xdotool, as from a person.
#include "Platform.h"
#include "XServerClient.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using platform::ModAlt;
using platform::ModControl;
using platform::Vk1;
using platform::VkQ;

namespace {

using Delivery = std::pair<quint32, quint32>;
// Both hotkeys are registered under this one name, here and in the second copy, so the tests tell
// them apart by modifiers and key.
constexpr const char* HotkeyName = "ZerithPshotKey";
// For Latin-1 characters an X keysym equals the character code, so 'q' (0x71) can be used
// directly.
constexpr std::uint32_t KeysymQ = 'q';
constexpr std::uint32_t Keysym1 = '1';
// OtherCopy passes this to the test's own executable, and main compares it with argv[1] to choose
// the holding role.
constexpr const char* HoldHotkeysArgument = "--hold-hotkeys";

// A true result says nothing about the handler. Callers wait for received_ afterwards.
bool press(const QString& keys) {
    return runTool("xdotool", {"key", keys});
}

// Where xdotool says the pointer is.
QPoint pointerSeenByXdotool() {
    QString text;
    // On failure the result is (-1, -1), a position no data row expects, so the caller's
    // comparison fails.
    if (!runTool("xdotool", {"getmouselocation", "--shell"}, &text))
        return {-1, -1};
    // With --shell the answer comes as lines such as "X=501". MultilineOption lets ^ and $ match
    // at each line, so this captures "501" wherever the line stands.
    const auto x =
        QRegularExpression("^X=(-?\\d+)$", QRegularExpression::MultilineOption).match(text);
    const auto y =
        QRegularExpression("^Y=(-?\\d+)$", QRegularExpression::MultilineOption).match(text);
    return {x.captured(1).toInt(), y.captured(1).toInt()};
}

// The first pixel of `image` that differs from `expected`, described; empty when all match.
QString firstMismatch(const QImage& image, const std::function<std::uint32_t(QPoint)>& expected) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // QImage::pixel returns alpha in the top byte, 0xFF for an opaque image. The mask
            // drops it, so 0xFF123456 compares as 0x123456.
            const std::uint32_t seen = image.pixel(x, y) & 0xFFFFFFu;
            const std::uint32_t wanted = expected({x, y});
            if (seen != wanted)
                return QString("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(seen, 6, 16, QChar('0'))
                    .arg(wanted, 6, 16, QChar('0'));
        }
    }
    // An image without pixels also ends here, so an empty answer says nothing about the image's
    // size.
    return {};
}

// Counts Q presses whatever modifiers are held, so a Ctrl+Q that leaked past the hotkey grab would
// show up in qPresses just as a plain q does.
class KeyCountingWindow : public QRasterWindow {
public:
    int qPresses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Q)
            ++qPresses;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    }
};

// Another running copy of the program, holding (or trying to hold) both hotkeys.
class OtherCopy {
public:
    bool start() {
        // Runs this same executable again; the argument makes main call holdHotkeys instead of
        // running the tests.
        process_.start(QCoreApplication::applicationFilePath(), {HoldHotkeysArgument});
        if (!process_.waitForStarted(10000))
            return false;
        // Output can arrive in pieces, so it waits until a whole line is there. The ten seconds
        // apply to each wait, not to the loop as a whole.
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000))
                return false;
        }
        // Trimming removes the newline, so that "1 1\n" compares equal to "1 1".
        registered_ = QString::fromUtf8(process_.readLine()).trimmed();
        return true;
    }
    // "1 1" when it got Ctrl+Q and Alt+1, "0 0" when it got neither.
    QString registered() const { return registered_; }
    // Lets it end; true when it ended cleanly.
    bool finish() {
        // Closing the pipe gives the other copy end-of-file on its standard input, which is what
        // ends the loop in holdHotkeys.
        process_.closeWriteChannel();
        // The wait comes first because the exit status and code mean something only once the
        // process has ended. A crash or a non-zero code counts as not clean.
        return process_.waitForFinished(10000) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }

private:
    // QProcess kills a process that is still running when it is destroyed, so a test that fails
    // before finish() does not leave the other copy holding the keys.
    QProcess process_;
    QString registered_;
};

// Undefines the monitors a test made, whatever way it ends.
struct MonitorsGuard {
    // The guard is created before the monitors are defined, so either name may not exist yet. Both
    // deletions are tried and their results ignored.
    ~MonitorsGuard() {
        runTool("xrandr", {"--delmonitor", "left"});
        runTool("xrandr", {"--delmonitor", "right"});
    }
};

// The virtual server's one output, or empty when this display has several monitors (a real
// desktop, whose configuration the tests leave alone) or no RandR monitors.
QString singleOutput() {
    QString monitors;
    if (!runTool("xrandr", {"--listmonitors"}, &monitors) || !monitors.startsWith("Monitors: 1"))
        return {};
    // The second line describes the one monitor and ends with its output, as in " 0: +*screen
    // 1280/338x800/211+0+0  screen", which gives "screen". It is trimmed first because a trailing
    // blank would make the last section empty.
    return monitors.section('\n', 1, 1).trimmed().section(' ', -1);
}

// Puts the keyboard mapping back as it was.
struct KeymapGuard {
    // Arguments for xmodmap. While the list is empty the destructor does nothing.
    QStringList restore;
    ~KeymapGuard() {
        if (!restore.isEmpty())
            runTool("xmodmap", restore);
    }
};

} // namespace

// Drives one shared backend with real key presses and checks what its handler collected in
// received_. Qt Test runs initTestCase once, then init and cleanup around each test function and
// each of its data rows. So every test starts with no hotkeys registered and an empty received_,
// and registers what it needs itself. Tests that change the keymap, the monitors or the screen
// size undo it through guard objects, since a failing QVERIFY or QCOMPARE returns from the
// function early.
class X11DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hotkeyReachesHandlerOnce_data();
    void hotkeyReachesHandlerOnce();
    void heldHotkeyRepeats();
    void hotkeyWinsOverTheProgramsOwnFocusedWindow();
    void hotkeyFollowsKeyboardRemap();
    void hotkeyWithScrollLockOnceItIsAModifier();
    void combinationHeldElsewhereLeavesNothingGrabbed_data();
    void combinationHeldElsewhereLeavesNothingGrabbed();
    void secondRunningCopyGetsNeitherHotkey();
    void hotkeysComeFreeWhenTheOtherCopyEnds();
    void unregisterReleasesEveryCombination();

    void movePointerBy_data();
    void movePointerBy();

    void readsKnownColours();
    void partsBeyondTheScreenAreBlack();
    void followsAScreenResize();
    void readsEveryMonitor_data();
    void readsEveryMonitor();

private:
    // Both results are stored before they are combined. Writing the calls straight into the &&
    // would skip Alt+1 whenever Ctrl+Q was refused.
    bool registerBoth() {
        const bool capture = desktop_->registerHotkey(HotkeyName, ModControl, VkQ);
        const bool probe = desktop_->registerHotkey(HotkeyName, ModAlt, Vk1);
        return capture && probe;
    }
    void turnLocksOff();

    // Created once in initTestCase and used by all tests; cleanup takes its hotkeys back after
    // each one.
    std::unique_ptr<platform::Platform> desktop_;
    // Filled by the handler in order of arrival and emptied by init.
    std::vector<Delivery> received_;
};

void X11DesktopTest::initTestCase() {
    // Requires Qt's X11 plugin. When initTestCase fails, Qt Test runs none of the test functions,
    // so a wrong platform is reported once instead of by each test.
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    desktop_ = platform::CreatePlatform();
    QVERIFY(desktop_->hotkeysSupported());
    desktop_->setHotkeyHandler([this](std::uint32_t modifiers, std::uint32_t key) {
        received_.push_back({modifiers, key});
    });
    // A harmless command run early, so that a missing tool is reported as such and not as hotkeys
    // that fail to arrive.
    QVERIFY2(runTool("xdotool", {"version"}), "xdotool is needed to press keys");
}

void X11DesktopTest::init() {
    XServerClient client;
    QVERIFY(client.connected());
    client.focusPointerRoot();
    QTest::qWait(20); // let anything still queued from the last test arrive first
    received_.clear();
}

void X11DesktopTest::cleanup() {
    // Hotkeys go first, so the lock key presses that follow meet no registered hotkey. This also
    // runs after a test that failed halfway.
    desktop_->unregisterHotkeys();
    turnLocksOff();
}

// Lock keys toggle, so a key is pressed only when the server reports its lock as on; pressing
// blindly would switch on a lock that was off.
void X11DesktopTest::turnLocksOff() {
    XServerClient client;
    const std::uint16_t state = client.modifierState();
    if (state & XCB_MOD_MASK_LOCK)
        press("Caps_Lock");
    const std::uint16_t numLock = client.numLockMask();
    // A zero mask means that no modifier carries NumLock, so there is nothing to switch off.
    if (numLock && (state & numLock))
        press("Num_Lock");
}

void X11DesktopTest::hotkeyReachesHandlerOnce_data() {
    // A full argument list rather than a key name, so that a row can spell out the order of single
    // key presses and releases.
    QTest::addColumn<QStringList>("typing"); // xdotool's arguments
    QTest::addColumn<QStringList>("locks");
    QTest::addColumn<quint32>("modifiers");
    QTest::addColumn<quint32>("key");

    const QStringList ctrlQ{"key", "ctrl+q"};
    QTest::newRow("Ctrl+Q") << ctrlQ << QStringList{} << ModControl << VkQ;
    // X key grabs match the modifier state exactly, and a lock that is on adds its bit. Ctrl+Q
    // arrives with state 0x04 (Control), but with 0x06 once CapsLock adds 0x02. These rows check
    // that the handler is still called, and is given the plain modifiers without the lock bits.
    QTest::newRow("Ctrl+Q, NumLock on") << ctrlQ << QStringList{"Num_Lock"} << ModControl << VkQ;
    QTest::newRow("Ctrl+Q, CapsLock on") << ctrlQ << QStringList{"Caps_Lock"} << ModControl << VkQ;
    QTest::newRow("Ctrl+Q, both locks on")
        << ctrlQ << QStringList{"Num_Lock", "Caps_Lock"} << ModControl << VkQ;
    // Q let go while Ctrl is still down: the release matches the combination too.
    QTest::newRow("Ctrl+Q, Q released first")
        << QStringList{"keydown", "ctrl", "keydown", "q", "keyup", "q", "keyup", "ctrl"}
        << QStringList{} << ModControl << VkQ;
    QTest::newRow("Alt+1") << QStringList{"key", "alt+1"} << QStringList{} << ModAlt << Vk1;
    QTest::newRow("Alt+1, NumLock on")
        << QStringList{"key", "alt+1"} << QStringList{"Num_Lock"} << ModAlt << Vk1;
}

void X11DesktopTest::hotkeyReachesHandlerOnce() {
    QFETCH(QStringList, typing);
    QFETCH(QStringList, locks);
    QFETCH(quint32, modifiers);
    QFETCH(quint32, key);

    QVERIFY(registerBoth());
    XServerClient client;
    for (const QString& lock : locks) {
        QVERIFY(press(lock));
        // CapsLock has a fixed modifier bit in X, while the one for NumLock depends on the keymap
        // and has to be asked for.
        const std::uint16_t mask =
            lock == "Caps_Lock" ? std::uint16_t(XCB_MOD_MASK_LOCK) : client.numLockMask();
        // If the lock had not gone on, the row would quietly test the plain combination a second
        // time.
        QVERIFY2(client.modifierState() & mask, qPrintable(lock + " did not switch on"));
    }

    QVERIFY(runTool("xdotool", typing));
    QTRY_COMPARE(received_.size(), std::size_t(1));
    // The count has already reached one; the extra wait gives a second delivery, for example from
    // the key release, time to show up before the count is compared again.
    QTest::qWait(200);
    QCOMPARE(received_.size(), std::size_t(1));
    QCOMPARE(received_.front(), Delivery(modifiers, key));
}

void X11DesktopTest::heldHotkeyRepeats() {
    QVERIFY(registerBoth());
    // Held for well over the server's auto-repeat delay.
    QVERIFY(runTool("xdotool", {"keydown", "alt", "keydown", "1", "sleep", "1.5", "keyup", "1",
                                "keyup", "alt"}));
    // How many repeats arrive depends on the server's repeat settings, so the test asks only for
    // more than one.
    QTRY_VERIFY(received_.size() > 1);
    for (const Delivery& delivery : received_)
        QCOMPARE(delivery, Delivery(ModAlt, Vk1));
}

void X11DesktopTest::hotkeyWinsOverTheProgramsOwnFocusedWindow() {
    QVERIFY(registerBoth());
    KeyCountingWindow window;
    window.setGeometry(50, 50, 120, 80);
    window.show();
    // An X window must be viewable before it can take the input focus, so activation is requested
    // after the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.requestActivate();
    // Without the focus the window would get no keys at all, and a count of zero below would prove
    // nothing.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QVERIFY(press("ctrl+q"));
    QTRY_COMPARE(received_.size(), std::size_t(1));
    QTest::qWait(200);
    QCOMPARE(window.qPresses, 0);

    // Q alone is not ours: the focused window gets it as usual.
    QVERIFY(press("q"));
    // This also shows that the window does receive key presses, which gives the earlier count of
    // zero its meaning.
    QTRY_COMPARE(window.qPresses, 1);
    QCOMPARE(received_.size(), std::size_t(1));
}

void X11DesktopTest::hotkeyFollowsKeyboardRemap() {
    // Registered before the remap on purpose: X grabs a keycode, not a symbol, so the hotkey works
    // afterwards only if the backend moves its grab to Q's new keycode.
    QVERIFY(registerBoth());
    QString table;
    QVERIFY(runTool("xmodmap", {"-pke"}, &table));
    // A line such as "keycode  24 = q Q" gives "24" and "q Q". An unassigned keycode has nothing
    // after the equals sign, so its second capture is empty.
    const QRegularExpression line("^keycode\\s+(\\d+) =(.*)$", QRegularExpression::MultilineOption);
    QString qKeycode, qSymbols, freeKeycode;
    for (auto it = line.globalMatch(table); it.hasNext();) {
        const auto match = it.next();
        const QString symbols = match.captured(2).trimmed();
        // Takes the first keycode whose unshifted symbol is q and keeps its whole symbol list for
        // restoring. For the free keycode the last unassigned one in the table wins.
        if (symbols.section(' ', 0, 0) == "q" && qKeycode.isEmpty()) {
            qKeycode = match.captured(1);
            qSymbols = symbols;
        } else if (symbols.isEmpty()) {
            freeKeycode = match.captured(1);
        }
    }
    QVERIFY(!qKeycode.isEmpty() && !freeKeycode.isEmpty());

    // Q moves to another keycode, as when the user switches keyboard layouts.
    KeymapGuard guard;
    // Filled in before the mapping changes, so that a failure anywhere below still puts it back:
    // first the borrowed keycode is cleared, then Q's old one gets its symbols again.
    guard.restore = {"-e", "keycode " + freeKeycode + " =", "-e",
                     "keycode " + qKeycode + " = " + qSymbols};
    QVERIFY(runTool("xmodmap", {"-e", "keycode " + qKeycode + " =", "-e",
                                "keycode " + freeKeycode + " = q Q"}));
    QTest::qWait(300); // the backend hears of the change through the event loop

    QVERIFY(press("ctrl+q"));
    QTRY_COMPARE(received_.size(), std::size_t(1));
    QCOMPARE(received_.front(), Delivery(ModControl, VkQ));
}

void X11DesktopTest::hotkeyWithScrollLockOnceItIsAModifier() {
    QVERIFY(registerBoth());
    // Most keymaps leave ScrollLock without a modifier; once it has one, it locks like NumLock.
    struct ScrollLockGuard {
        // The lock is switched off while the key still belongs to mod3. Once the key is removed
        // from it, pressing it could no longer clear that modifier.
        ~ScrollLockGuard() {
            XServerClient client;
            if (client.modifierState() & XCB_MOD_MASK_3)
                press("Scroll_Lock");
            runTool("xmodmap", {"-e", "remove mod3 = Scroll_Lock"});
        }
    } guard;
    QVERIFY(runTool("xmodmap", {"-e", "add mod3 = Scroll_Lock"}));
    QTest::qWait(300); // the backend hears of the change through the event loop
    QVERIFY(press("Scroll_Lock"));
    XServerClient client;
    // Ctrl+Q will now arrive with state 0x24, Control 0x04 plus Mod3 0x20. If the lock were off,
    // the test would pass on the plain 0x04.
    QVERIFY2(client.modifierState() & XCB_MOD_MASK_3, "ScrollLock did not lock its modifier");

    QVERIFY(press("ctrl+q"));
    QTRY_COMPARE(received_.size(), std::size_t(1));
    QCOMPARE(received_.front(), Delivery(ModControl, VkQ));
}

void X11DesktopTest::combinationHeldElsewhereLeavesNothingGrabbed_data() {
    QTest::addColumn<bool>("withNumLock");
    QTest::addColumn<bool>("withCapsLock");
    // Each row has another client hold one of the lock combinations of Ctrl+Q before the backend
    // asks for the hotkey.
    QTest::newRow("plain Ctrl+Q held") << false << false;
    QTest::newRow("Ctrl+Q with NumLock held") << true << false;
    QTest::newRow("Ctrl+Q with both locks held") << true << true;
}

void X11DesktopTest::combinationHeldElsewhereLeavesNothingGrabbed() {
    QFETCH(bool, withNumLock);
    QFETCH(bool, withCapsLock);

    XServerClient other;
    const std::uint16_t numLock = other.numLockMask();
    // With a zero mask the NumLock row would be the same as the plain one.
    QVERIFY(numLock != 0);
    // With NumLock on Mod2 (0x10), the row with both locks gives 0x04 | 0x10 | 0x02 = 0x16.
    const std::uint16_t held =
        XCB_MOD_MASK_CONTROL | (withNumLock ? numLock : 0) | (withCapsLock ? XCB_MOD_MASK_LOCK : 0);
    QVERIFY(other.grabKey(KeysymQ, held));

    // The server refuses a key and modifier combination that another client has grabbed. One
    // refused combination must fail the whole hotkey, while Alt+1 stays unaffected.
    QVERIFY(!desktop_->registerHotkey(HotkeyName, ModControl, VkQ));
    QVERIFY(desktop_->registerHotkey(HotkeyName, ModAlt, Vk1));

    // Every other combination of Ctrl+Q is free: we kept none of those we got before the refusal.
    XServerClient third;
    // The four lock states in which Ctrl+Q can arrive. They are tried from a third client because
    // X lets a client grab again what it already holds, so asking through `other` would prove
    // less.
    const std::uint16_t lockSets[] = {0, XCB_MOD_MASK_LOCK, numLock,
                                      std::uint16_t(XCB_MOD_MASK_LOCK | numLock)};
    for (std::uint16_t locks : lockSets) {
        const std::uint16_t combination = XCB_MOD_MASK_CONTROL | locks;
        // The combination that `other` holds is left out, since it would be refused whatever the
        // backend did.
        if (combination != held)
            QVERIFY2(third.grabKey(KeysymQ, combination), qPrintable(QString::number(locks)));
    }

    // Without Ctrl+Q the program goes on, and Alt+1 works.
    QVERIFY(press("ctrl+q"));
    // Pressed after Ctrl+Q, so a wrong Ctrl+Q delivery would stand in received_ as well and fail
    // the comparison of the whole list.
    QVERIFY(press("alt+1"));
    QTRY_COMPARE(received_.size(), std::size_t(1));
    QTest::qWait(200);
    QCOMPARE(received_, std::vector<Delivery>{Delivery(ModAlt, Vk1)});
}

void X11DesktopTest::secondRunningCopyGetsNeitherHotkey() {
    QVERIFY(registerBoth());
    OtherCopy second;
    QVERIFY(second.start());
    QCOMPARE(second.registered(), QString("0 0"));

    QVERIFY(press("ctrl+q"));
    // Pressed while the second copy is still running: its failed attempt must not have cost this
    // one its grab.
    QTRY_COMPARE(received_.size(), std::size_t(1));
    QVERIFY2(second.finish(), "the second copy did not end cleanly");
}

void X11DesktopTest::hotkeysComeFreeWhenTheOtherCopyEnds() {
    OtherCopy first;
    QVERIFY(first.start());
    QCOMPARE(first.registered(), QString("1 1"));
    QVERIFY(!desktop_->registerHotkey(HotkeyName, ModControl, VkQ));
    QVERIFY(!desktop_->registerHotkey(HotkeyName, ModAlt, Vk1));
    // The backend must still be able to talk to the server after two refused registrations.
    QVERIFY(desktop_->cursorPos().has_value());
    QVERIFY(first.finish());

    // The server lets the grabs go once that client's connection has closed.
    QTRY_VERIFY(desktop_->registerHotkey(HotkeyName, ModControl, VkQ));
    // This one needs no polling: both grabs belonged to the same connection, so they went
    // together.
    QVERIFY(desktop_->registerHotkey(HotkeyName, ModAlt, Vk1));
    QVERIFY(press("alt+1"));
    QTRY_COMPARE(received_.size(), std::size_t(1));
}

void X11DesktopTest::unregisterReleasesEveryCombination() {
    QVERIFY(registerBoth());
    desktop_->unregisterHotkeys();
    XServerClient other;
    // Another client can take these combinations only if the backend has let go of them. A single
    // grab left behind would be refused here.
    QVERIFY(other.grabKeyWithLocks(KeysymQ, XCB_MOD_MASK_CONTROL));
    QVERIFY(other.grabKeyWithLocks(Keysym1, XCB_MOD_MASK_1));
    QVERIFY(press("ctrl+q"));
    // A fixed wait, because there is no event to poll for when nothing should arrive.
    QTest::qWait(200);
    QVERIFY(received_.empty());
}

void X11DesktopTest::movePointerBy_data() {
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("right") << QPoint(500, 400) << QPoint(1, 0) << QPoint(501, 400);
    QTest::newRow("left") << QPoint(500, 400) << QPoint(-1, 0) << QPoint(499, 400);
    QTest::newRow("down") << QPoint(500, 400) << QPoint(0, 1) << QPoint(500, 401);
    QTest::newRow("up") << QPoint(500, 400) << QPoint(0, -1) << QPoint(500, 399);
    // The server keeps the pointer on the screen.
    QTest::newRow("left at the left edge") << QPoint(0, 300) << QPoint(-1, 0) << QPoint(0, 300);
    QTest::newRow("up at the top edge") << QPoint(300, 0) << QPoint(0, -1) << QPoint(300, 0);
}

void X11DesktopTest::movePointerBy() {
    QFETCH(QPoint, start);
    QFETCH(QPoint, step);
    QFETCH(QPoint, expected);

    QVERIFY(
        runTool("xdotool", {"mousemove", QString::number(start.x()), QString::number(start.y())}));
    // Confirms the starting point before the step. Comparing with an optional makes a missing
    // position fail too.
    QCOMPARE(desktop_->cursorPos(), std::optional<QPoint>(start));
    desktop_->movePointerBy(step.x(), step.y());
    QCOMPARE(desktop_->cursorPos(), std::optional<QPoint>(expected));
    // A second opinion from outside the backend, so a cursorPos that merely agreed with
    // movePointerBy would not be enough.
    QCOMPARE(pointerSeenByXdotool(), expected);
}

void X11DesktopTest::readsKnownColours() {
    XServerClient painter;
    const QRect area(200, 150, 40, 30);
    // Relative to the base window, not to the screen: it covers local columns 10 to 29 and rows 10
    // to 19, so its corner is at (210, 160) on the screen.
    const QRect inner(10, 10, 20, 10);
    const xcb_window_t base = painter.showWindow(area, 0xFF0000);
    painter.showWindow(inner, 0x123456, base);
    painter.showWindow(QRect(0, 0, 1, 1), 0x00FF00, base);
    // The expected picture in local coordinates. The green pixel is tested first, then the inner
    // rectangle, and everything else is the red base.
    const auto colourAt = [&](QPoint local) -> std::uint32_t {
        if (local == QPoint(0, 0))
            return 0x00FF00;
        return inner.contains(local) ? 0x123456 : 0xFF0000;
    };

    // Polls for the window that was shown last; the checks after it read once.
    QTRY_COMPARE(desktop_->pixelAt(area.topLeft()), std::uint32_t(0x00FF00));
    // The points sit on the edges: (10, 10) and (29, 19) are the inner rectangle's first and last
    // pixels, (30, 19) and (29, 20) lie just outside it, and (39, 29) is the last pixel of the
    // area.
    for (QPoint local : {QPoint(1, 0), QPoint(0, 1), QPoint(10, 10), QPoint(29, 19), QPoint(30, 19),
                         QPoint(29, 20), QPoint(39, 29)})
        QCOMPARE(desktop_->pixelAt(area.topLeft() + local), colourAt(local));

    const QImage whole = desktop_->grabScreen(area);
    QCOMPARE(whole.size(), area.size());
    QCOMPARE(whole.format(), QImage::Format_RGB888);
    QCOMPARE(firstMismatch(whole, colourAt), QString());

    // A rectangle that starts inside: its pixel (0, 0) is the screen's pixel at its corner.
    const QRect part(area.topLeft() + QPoint(5, 7), QSize(12, 9));
    QCOMPARE(firstMismatch(desktop_->grabScreen(part),
                           [&](QPoint p) { return colourAt(p + QPoint(5, 7)); }),
             QString());
}

void X11DesktopTest::partsBeyondTheScreenAreBlack() {
    XServerClient painter;
    const QSize root = painter.rootSize();
    constexpr std::uint32_t blue = 0x3366CC;
    painter.showWindow(QRect(0, 0, 10, 10), blue);
    painter.showWindow(QRect(root.width() - 10, root.height() - 10, 10, 10), blue);
    QTRY_COMPARE(desktop_->pixelAt({0, 0}), blue);

    // Four columns and three rows lie off the screen, so image pixel (4, 3) is screen pixel (0, 0)
    // and the blue starts there.
    const QImage topLeft = desktop_->grabScreen(QRect(-4, -3, 8, 8));
    QCOMPARE(topLeft.size(), QSize(8, 8));
    QCOMPARE(firstMismatch(topLeft, [](QPoint p) { return p.x() >= 4 && p.y() >= 3 ? blue : 0u; }),
             QString());
    const QImage bottomRight =
        desktop_->grabScreen(QRect(root.width() - 4, root.height() - 3, 8, 8));
    // Here the rectangle starts on the screen, four columns and three rows before the corner, so
    // the blue is at the top left of the image.
    QCOMPARE(
        firstMismatch(bottomRight, [](QPoint p) { return p.x() < 4 && p.y() < 3 ? blue : 0u; }),
        QString());
    // Even a rectangle wholly off the screen gives an image of the size asked for, all black.
    const QImage nowhere = desktop_->grabScreen(QRect(-50, -50, 10, 10));
    QCOMPARE(nowhere.size(), QSize(10, 10));
    QCOMPARE(firstMismatch(nowhere, [](QPoint) { return 0u; }), QString());

    QCOMPARE(desktop_->pixelAt({-1, 0}), 0u);
    // The last column is width - 1, so this x is the first one beyond the right edge.
    QCOMPARE(desktop_->pixelAt({root.width(), 5}), 0u);
}

void X11DesktopTest::followsAScreenResize() {
    const QString output = singleOutput();
    if (output.isEmpty())
        QSKIP("needs an X server with RandR and a single monitor to resize");
    XServerClient painter;
    const QSize full = painter.rootSize();
    // A 1280 x 800 screen, for example, becomes 1024 x 544.
    const QSize small = full - QSize(256, 256);
    const auto size = [](QSize s) { return QString("%1x%2").arg(s.width()).arg(s.height()); };
    // Puts the screen back to full size and turns the output on again, however the test ends.
    struct SizeGuard {
        QStringList restore;
        ~SizeGuard() { runTool("xrandr", restore); }
    } guard{{"--fb", size(full), "--output", output, "--auto"}};

    // Read straight after the screen shrank, before the news of it has come through the event
    // loop: the part beyond the new edge is black, not an error.
    QVERIFY(runTool("xrandr", {"--output", output, "--off", "--fb", size(small)}));
    // The strip starts 40 pixels before the new right edge and is 100 wide, so its columns 40 to
    // 99 lie beyond the edge; those 60 are the ones checked.
    const QImage strip = desktop_->grabScreen(QRect(small.width() - 40, 100, 100, 10));
    QCOMPARE(firstMismatch(strip.copy(40, 0, 60, 10), [](QPoint) { return 0u; }), QString());
    QCOMPARE(desktop_->pixelAt({small.width() + 10, 100}), 0u);

    // Grown again, the new part is read from the screen.
    QVERIFY(runTool("xrandr", guard.restore));
    // The square lies within 50 pixels of the full right edge, inside the 256 columns that were
    // gone. The pixel polled next is near its middle.
    painter.showWindow(QRect(full.width() - 50, 100, 20, 20), 0x5A7B9C);
    QTRY_COMPARE(desktop_->pixelAt({full.width() - 40, 110}), std::uint32_t(0x5A7B9C));
    QCOMPARE(desktop_->primaryScreenRect(), QRect(QPoint(0, 0), full));
}

void X11DesktopTest::readsEveryMonitor_data() {
    QTest::addColumn<bool>("primaryOnTheRight");
    // Both orders are tried because with the primary on the right, the primary monitor no longer
    // starts at screen position (0, 0).
    QTest::newRow("primary on the left") << false;
    QTest::newRow("primary on the right") << true;
}

void X11DesktopTest::readsEveryMonitor() {
    QFETCH(bool, primaryOnTheRight);

    // Two monitors side by side, made by splitting the virtual server's one output. On a real
    // desktop with monitors of its own the test leaves the configuration alone.
    const QString output = singleOutput();
    if (output.isEmpty())
        QSKIP("needs an X server with RandR monitors and a single monitor to split");

    XServerClient painter;
    const QSize root = painter.rootSize();
    const int half = root.width() / 2;
    const QRect left(0, 0, half, root.height());
    // The right monitor takes what is left, so an odd width loses no column: 1281 splits into 640
    // and 641.
    const QRect right(half, 0, root.width() - half, root.height());
    // The form xrandr takes for a monitor: pixels/millimetres for width and height, then the
    // offset. A left half of 640 x 800 gives "640/100x800/100+0+0".
    const auto geometry = [](const QRect& r) {
        return QString("%1/100x%2/100+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    };
    // Declared before the first monitor is defined, so that it also cleans up when only one of the
    // two commands succeeds.
    MonitorsGuard guard;
    const QString primaryName = primaryOnTheRight ? "right" : "left";
    const QString otherName = primaryOnTheRight ? "left" : "right";
    // The asterisk marks the primary monitor. The one output goes to it, and the other monitor is
    // defined with "none" because there is no second output to give it.
    if (!runTool("xrandr", {"--setmonitor", "*" + primaryName,
                            geometry(primaryOnTheRight ? right : left), output}) ||
        !runTool("xrandr",
                 {"--setmonitor", otherName, geometry(primaryOnTheRight ? left : right), "none"}))
        QSKIP("this X server cannot define monitors");

    QCOMPARE(desktop_->primaryScreenRect(), primaryOnTheRight ? right : left);

    // The two squares touch at the border between the monitors: this one ends at column half - 1
    // and the next begins at column half.
    painter.showWindow(QRect(half - 20, 100, 20, 20), 0x204060);
    painter.showWindow(QRect(half, 100, 20, 20), 0xC0A080);
    QTRY_COMPARE(desktop_->pixelAt({half + 5, 105}), std::uint32_t(0xC0A080));
    QCOMPARE(desktop_->pixelAt({half - 1, 105}), std::uint32_t(0x204060));
    // One grab across both monitors. Its columns 0 to 19 come from the left one and 20 to 39 from
    // the right one.
    QCOMPARE(firstMismatch(desktop_->grabScreen(QRect(half - 20, 100, 40, 20)),
                           [](QPoint p) { return p.x() < 20 ? 0x204060u : 0xC0A080u; }),
             QString());

    QVERIFY(runTool("xdotool", {"mousemove", QString::number(half + 30), "200"}));
    // Positions count from the corner of the whole screen, not of a monitor, so the answer must be
    // the same whichever monitor is primary.
    QCOMPARE(desktop_->cursorPos(), std::optional<QPoint>(QPoint(half + 30, 200)));
    desktop_->movePointerBy(1, 0);
    QCOMPARE(desktop_->cursorPos(), std::optional<QPoint>(QPoint(half + 31, 200)));
}

// As a second running copy: take both hotkeys if possible, say which were had ("1 1", "0 0"),
// and hold them until standard input closes.
static int holdHotkeys(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const std::unique_ptr<platform::Platform> desktop = platform::CreatePlatform();
    const bool capture = desktop->registerHotkey(HotkeyName, ModControl, VkQ);
    const bool probe = desktop->registerHotkey(HotkeyName, ModAlt, Vk1);
    std::printf("%d %d\n", capture ? 1 : 0, probe ? 1 : 0);
    // Standard output is a pipe here and so is buffered. Without the flush the line would stay in
    // this process while it waits below, and OtherCopy::start would time out.
    std::fflush(stdout);
    // No event loop is needed to keep the hotkeys: the server holds the grabs for as long as this
    // process's connection is open.
    while (std::getchar() != EOF) {
    }
    return 0;
}

int main(int argc, char** argv) {
    // Checked before anything else; otherwise the second copy would run the whole test suite and
    // start further copies of itself.
    if (argc > 1 && std::strcmp(argv[1], HoldHotkeysArgument) == 0)
        return holdHotkeys(argc, argv);
    QGuiApplication app(argc, argv);
    X11DesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11desktop.moc"
