// The Windows backend against a real desktop (under wine: one on a virtual X display): hotkeys
// from key presses injected into the system's input queue, a second running copy of the program
// (this executable started again), the pointer at the screen's edges, and pixels read back from
// windows painted in known colours at known places.

#include "Platform.h"
#include "Win32Input.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using platform::ModAlt;
using platform::ModControl;
using platform::ModShift;
using platform::Vk1;
using platform::VkQ;

namespace {

constexpr char HotkeyName[] = "ZerithPshotKey";
constexpr char ScaleArgument[] = "--scale";
// How many device pixels the toolkit's pixel is expected to be (--scale N; 1 without).
int expectedScale = 1;
using Press = std::pair<std::uint32_t, std::uint32_t>; // modifiers, virtual key

// The global atom table is shared between processes, so this is true while any copy holds the
// name, this one included.
bool atomExists() {
    return GlobalFindAtomA(HotkeyName) != 0;
}

// Both combinations, as the main window registers them.
std::pair<bool, bool> registerBoth(platform::Platform& desktop) {
    // Both are tried whatever the first one gives, so the pair shows each result separately.
    const bool ctrlQ = desktop.registerHotkey(HotkeyName, ModControl, VkQ);
    const bool alt1 = desktop.registerHotkey(HotkeyName, ModAlt, Vk1);
    return {ctrlQ, alt1};
}

// Another running copy of the program: registers both combinations, says what it got, and
// with --hold keeps them until its standard input closes.
int runCopy(bool hold) {
    // Read before registering, because holding the hotkeys puts the name in the table as well.
    const bool atomBefore = atomExists();
    const std::unique_ptr<platform::Platform> desktop = platform::CreatePlatform();
    const auto [ctrlQ, alt1] = registerBoth(*desktop);
    std::printf("ctrl+q=%d alt+1=%d atom-before=%d\n", ctrlQ, alt1, atomBefore);
    // Output to a pipe is buffered. A holding copy would otherwise sit in the loop below with its
    // answer unsent while the parent waits for it.
    std::fflush(stdout);
    if (hold) {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    }
    desktop->unregisterHotkeys();
    return 0;
}

// Gives each place on a 40 by 30 card its own colour: red reaches 39 * 6 + 1 = 235 and green 29 *
// 7 + 2 = 205, so neither wraps and a shifted or mirrored read shows. At (13, 21) the result is
// red 79, green 149 and blue 344 & 0xFF = 88.
QRgb patternAt(int x, int y) {
    return qRgb((x * 6 + 1) & 0xFF, (y * 7 + 2) & 0xFF, (x * 3 + y * 5 + 200) & 0xFF);
}

// A borderless window showing the pattern pixel for pixel on `deviceRect` of the screen, at any
// whole-number scale of the toolkit.
class ColourCard : public QWidget {
public:
    explicit ColourCard(const QRect& deviceRect)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
          deviceRect_(deviceRect), picture_(deviceRect.size(), QImage::Format_RGB32) {
        // The picture is filled by device pixel, before it is given a ratio; setPixel counts image
        // pixels in either case.
        for (int y = 0; y < picture_.height(); ++y)
            for (int x = 0; x < picture_.width(); ++x)
                picture_.setPixel(x, y, patternAt(x, y));
        const int scale = qRound(QGuiApplication::primaryScreen()->devicePixelRatio());
        picture_.setDevicePixelRatio(scale);
        // Key presses go to the active window, so a card must not take that role from the test's
        // focus window.
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Geometry is in toolkit pixels. At scale 2 a card for (200, 150) of 40 by 30 is placed at
        // (100, 75) with 20 by 15, and the picture's ratio of 2 spreads its 40 by 30 pixels over
        // exactly that area. Positions and sizes that the scale does not divide would be rounded
        // and miss the device rectangle.
        setGeometry(QRect(deviceRect.topLeft() / scale, deviceRect.size() / scale));
    }
    const QRect& deviceRect() const { return deviceRect_; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture_); }

private:
    QRect deviceRect_;
    QImage picture_;
};

// Makes failure messages readable: Alt+1 comes out as (1, 0x31), and no presses as an empty text.
QString describe(const std::vector<Press>& presses) {
    QStringList out;
    for (const auto& [modifiers, key] : presses)
        out << QStringLiteral("(%1, 0x%2)").arg(modifiers).arg(key, 2, 16, QLatin1Char('0'));
    return out.join(QStringLiteral(" "));
}

} // namespace

// Runs each test row against a new desktop object made in init and dropped in cleanup, so no
// hotkey carries over. The focus window and the screen rectangle are set up once and last for the
// whole run. Tests that read pixels call showCards first and take their expected colours from
// shownAt; tests that press keys call recordPresses first, since pressAndCollect only sees what
// that handler stores.
class Win32DesktopTest : public QObject {
    Q_OBJECT

    std::unique_ptr<platform::Platform> desktop;
    std::vector<Press> presses;
    std::unique_ptr<QWidget> focus;
    std::vector<std::unique_ptr<ColourCard>> cards;
    QRect screen;

    void recordPresses() {
        desktop->setHotkeyHandler([this](std::uint32_t modifiers, std::uint32_t key) {
            presses.emplace_back(modifiers, key);
        });
    }

    // Presses `combination`, then a marker combination of the test's own, and waits until the
    // marker arrives: what came before it is everything the first press delivered. Nothing
    // when the marker never comes.
    std::optional<std::vector<Press>> pressAndCollect(Press combination) {
        const Press marker(ModControl | ModShift, VK_F11);
        // The marker may still be held from an earlier call in the same test; registering a
        // combination this copy already holds succeeds.
        if (!desktop->registerHotkey(HotkeyName, marker.first, marker.second))
            return std::nullopt;
        // Cleared before the first key goes out, so that the result holds this call's presses
        // only.
        presses.clear();
        win32input::pressCombination(combination.first, combination.second);
        win32input::pressCombination(marker.first, marker.second);
        // Input is handled in the order it was queued, so once the marker is last, anything the
        // combination delivers is in front of it. This also proves that nothing was delivered
        // without relying on a fixed delay. On a timeout presses keeps what did arrive, for the
        // caller's message.
        if (!QTest::qWaitFor([&] { return !presses.empty() && presses.back() == marker; }, 5000))
            return std::nullopt;
        presses.pop_back();
        return presses;
    }

    // Starts another copy; returns what it reported.
    QString startCopy(QProcess& copy, bool hold) {
        QStringList arguments{QStringLiteral("--copy")};
        if (hold)
            arguments << QStringLiteral("--hold");
        // The same executable with --copy, which main sends to the free runCopy instead of the
        // tests.
        copy.start(QCoreApplication::applicationFilePath(), arguments);
        if (!copy.waitForStarted(20000))
            return QStringLiteral("not started");
        // The line may have arrived already while waiting for the start. A holding copy writes
        // nothing more, so waiting for new data then would run into the timeout.
        if (!copy.canReadLine() && !copy.waitForReadyRead(20000))
            return QStringLiteral("no answer");
        return QString::fromLatin1(copy.readLine()).trimmed();
    }

    // Inside the class this hides the free function of the same name. It waits for the exit, so
    // that the copy's hotkeys and its reference to the name are gone before the test goes on.
    QString runCopy() {
        QProcess copy;
        const QString answer = startCopy(copy, false);
        copy.waitForFinished(20000);
        return answer;
    }

    // Windows of known colours at the top-left corner, in the middle and at the bottom-right
    // corner of the screen, for reading pixels back from them and from beyond the screen.
    // True once they show: the system itself reads their corners as painted.
    bool showCards() {
        // Even positions and sizes, so that they are whole at twice the scale as well.
        const QSize size(40, 30);
        // bottomRight() is the last pixel inside the screen, so going back by 39 and 29 makes a 40
        // by 30 card end on it: on a 1024 by 768 screen it starts at (984, 738).
        for (QPoint at : {QPoint(0, 0), QPoint(200, 150), screen.bottomRight() - QPoint(39, 29)})
            cards.push_back(std::make_unique<ColourCard>(QRect(at, size)));
        for (auto& card : cards) {
            card->show();
            if (!QTest::qWaitForWindowExposed(card.get()))
                return false;
        }
        // Asks Windows directly and not through the desktop object, so that waiting for the cards
        // does not depend on the code under test.
        const auto systemReads = [](QPoint p, int x, int y) {
            HDC screenDc = GetDC(nullptr);
            const COLORREF colour = GetPixel(screenDc, p.x(), p.y());
            ReleaseDC(nullptr, screenDc);
            const QRgb drawn = patternAt(x, y);
            // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the colour is
            // rebuilt from its channels before comparing.
            return colour == RGB(qRed(drawn), qGreen(drawn), qBlue(drawn));
        };
        return QTest::qWaitFor(
            [&] {
                // Checking two opposite corners shows that a card is painted, in the right place
                // and at the right scale.
                for (auto& card : cards) {
                    const QRect& at = card->deviceRect();
                    if (!systemReads(at.topLeft(), 0, 0) ||
                        !systemReads(at.bottomRight(), at.width() - 1, at.height() - 1))
                        return false;
                }
                return true;
            },
            5000);
    }

    // What the screen shows at `p`: a card's pattern, black beyond the screen, or nothing
    // known (the desktop's own background).
    std::optional<std::uint32_t> shownAt(QPoint p) const {
        if (!screen.contains(p))
            return 0u;
        for (const auto& card : cards) {
            const QRect& at = card->deviceRect();
            // The mask drops the opaque alpha that qRgb sets. Screen point (213, 171) is (13, 21)
            // on the middle card, which gives 0x4F9558.
            if (at.contains(p))
                return patternAt(p.x() - at.x(), p.y() - at.y()) & 0xFFFFFFu;
        }
        return std::nullopt;
    }

private slots:
    void initTestCase() {
        // The later checks count on the name being absent at the start; a copy running elsewhere
        // would upset their atom-before values.
        QVERIFY2(!atomExists(), "another program holds the hotkey name");
        // This desktop is a temporary that only supplies the rectangle, so it is gone before the
        // first test makes its own.
        screen = platform::CreatePlatform()->primaryScreenRect();
        QVERIFY(!screen.isEmpty());
        // The cards are laid out by this ratio, so a run at a scale other than the announced one
        // stops here.
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), qreal(expectedScale));
        // Key presses go to the focused window; under wine only then do they reach hotkeys.
        focus = std::make_unique<QWidget>();
        focus->setGeometry(300, 200, 200, 100);
        focus->show();
        focus->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(focus.get()));
    }

    void init() {
        desktop = platform::CreatePlatform();
        QVERIFY(desktop->hotkeysSupported());
        presses.clear();
    }

    void cleanup() {
        // Dropped before the focus is repaired, so that its hotkeys are released whatever the
        // window check below gives.
        desktop.reset();
        cards.clear();
        // A card or a started copy may have left another window active, and the next test's key
        // presses would then go there.
        if (!focus->isActiveWindow()) {
            focus->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(focus.get()));
        }
    }

    // Only the first two combinations are registered. The others swap the keys, add Shift or leave
    // out the modifier, and so show that a near match is not delivered.
    void hotkeysDeliverModifiersAndKey_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("Ctrl+Q") << int(ModControl) << int(VkQ) << true;
        QTest::newRow("Alt+1") << int(ModAlt) << int(Vk1) << true;
        QTest::newRow("Ctrl+1") << int(ModControl) << int(Vk1) << false;
        QTest::newRow("Alt+Q") << int(ModAlt) << int(VkQ) << false;
        QTest::newRow("Ctrl+Shift+Q") << int(ModControl | ModShift) << int(VkQ) << false;
        QTest::newRow("Alt+Shift+1") << int(ModAlt | ModShift) << int(Vk1) << false;
        QTest::newRow("Q alone") << 0 << int(VkQ) << false;
    }
    void hotkeysDeliverModifiersAndKey() {
        QFETCH(int, modifiers);
        QFETCH(int, key);
        QFETCH(bool, delivered);
        recordPresses();
        QCOMPARE(registerBoth(*desktop), std::pair(true, true));
        QVERIFY2(atomExists(), "the name is in the atom table while the hotkeys are held");
        // Stays empty for an undelivered combination. pressAndCollect then has to return an empty
        // list, which differs from the nullopt of a missing marker.
        std::vector<Press> expected;
        if (delivered)
            expected.emplace_back(modifiers, key);
        const std::optional<std::vector<Press>> got = pressAndCollect(Press(modifiers, key));
        QVERIFY2(got, qPrintable(QStringLiteral("no marker after: ") + describe(presses)));
        QVERIFY2(*got == expected, qPrintable(describe(*got)));
    }

    void unregisteredHotkeysAreGoneAndCanBeTakenAgain() {
        recordPresses();
        QCOMPARE(registerBoth(*desktop), std::pair(true, true));
        // Registering a combination that this copy already holds changes nothing.
        QVERIFY(desktop->registerHotkey(HotkeyName, ModControl, VkQ));
        desktop->unregisterHotkeys();
        QVERIFY2(!atomExists(), "the last reference to the name went with the hotkeys");
        presses.clear();
        win32input::pressCombination(ModAlt, Vk1);
        // A marker cannot be used here: registering it would put the name back and give the
        // desktop a hotkey again. The silence is checked after a fixed wait instead.
        QTest::qWait(300);
        QVERIFY2(presses.empty(), qPrintable(describe(presses)));

        QCOMPARE(registerBoth(*desktop), std::pair(true, true));
        // The numbers are written out, not taken from the platform constants, so that the codes
        // handed to the handler are pinned as well: 1 for Alt and 0x31 for the 1 key.
        QVERIFY(pressAndCollect(Press(ModAlt, Vk1)) == std::vector{Press(1, 0x31)});
    }

    void aSecondCopyGetsNeitherHotkey() {
        recordPresses();
        QCOMPARE(registerBoth(*desktop), std::pair(true, true));
        // The copy finds the name because this process holds it, and is refused both combinations.
        QCOMPARE(runCopy(), QStringLiteral("ctrl+q=0 alt+1=0 atom-before=1"));
        // The second copy's attempt took nothing away from the first.
        QVERIFY(pressAndCollect(Press(ModAlt, Vk1)) == std::vector{Press(1, 0x31)});
        QVERIFY2(atomExists(), "the second copy dropped only its own reference");
        // The copy has exited by now, so this desktop holds the last reference.
        desktop.reset();
        QVERIFY2(!atomExists(), "the name goes with the last copy");
    }

    void aCopyStartedOnceTheFirstHasExitedGetsBoth() {
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The roles are turned round: the started copy comes first, finds no name, and keeps both
        // hotkeys while this process tries for them.
        QCOMPARE(startCopy(first, true), QStringLiteral("ctrl+q=1 alt+1=1 atom-before=0"));
        recordPresses();
        QCOMPARE(registerBoth(*desktop), std::pair(false, false));

        // Ends the copy's input, which ends its reading loop; it then unregisters and exits with
        // 0.
        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitCode(), 0);
        // A copy that could not have them does not take them over when they become free.
        presses.clear();
        win32input::pressCombination(ModControl, VkQ);
        QTest::qWait(300);
        QVERIFY2(presses.empty(), qPrintable(describe(presses)));
        QVERIFY2(atomExists(), "this copy still holds a reference to the name");

        // The combinations are free again, but the name is still found because of the reference
        // this process kept after its refused attempt. Once that is given up below, the next copy
        // reports atom-before=0.
        QCOMPARE(runCopy(), QStringLiteral("ctrl+q=1 alt+1=1 atom-before=1"));
        desktop->unregisterHotkeys();
        QCOMPARE(runCopy(), QStringLiteral("ctrl+q=1 alt+1=1 atom-before=0"));
        QVERIFY(!atomExists());
    }

    void pointerMovesByDevicePixelsAndStaysOnTheScreen_data() {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<QPoint>("expected");
        // Start and expected count from the screen's bottom-right pixel.
        QTest::addColumn<bool>("fromEnd");
        QTest::newRow("right") << QPoint(100, 60) << QPoint(1, 0) << QPoint(101, 60) << false;
        QTest::newRow("left") << QPoint(100, 60) << QPoint(-1, 0) << QPoint(99, 60) << false;
        QTest::newRow("down") << QPoint(100, 60) << QPoint(0, 1) << QPoint(100, 61) << false;
        QTest::newRow("up") << QPoint(100, 60) << QPoint(0, -1) << QPoint(100, 59) << false;
        QTest::newRow("far") << QPoint(10, 20) << QPoint(300, 100) << QPoint(310, 120) << false;
        QTest::newRow("left at the left edge")
            << QPoint(0, 37) << QPoint(-1, 0) << QPoint(0, 37) << false;
        QTest::newRow("up at the top edge")
            << QPoint(41, 0) << QPoint(0, -1) << QPoint(41, 0) << false;
        QTest::newRow("up-left at the corner")
            << QPoint(0, 0) << QPoint(-5, -5) << QPoint(0, 0) << false;
        // With fromEnd the points are offsets from the last pixel: on a 1024 by 768 screen (0,
        // -33) stands for (1023, 734), and a step to the right must leave it there.
        QTest::newRow("right at the right edge")
            << QPoint(0, -33) << QPoint(1, 0) << QPoint(0, -33) << true;
        QTest::newRow("down at the bottom edge")
            << QPoint(-29, 0) << QPoint(0, 1) << QPoint(-29, 0) << true;
        QTest::newRow("onto the right edge")
            << QPoint(-1, -12) << QPoint(1, 0) << QPoint(0, -12) << true;
    }
    void pointerMovesByDevicePixelsAndStaysOnTheScreen() {
        QFETCH(QPoint, start);
        QFETCH(QPoint, step);
        QFETCH(QPoint, expected);
        QFETCH(bool, fromEnd);
        if (fromEnd) {
            start += screen.bottomRight();
            expected += screen.bottomRight();
        }
        // The start is set through Windows itself, so that cursorPos is tested apart from
        // movePointerBy.
        QVERIFY(SetCursorPos(start.x(), start.y()));
        // A missing position becomes a point far off the screen, so it fails as a plain mismatch
        // that shows both values.
        QCOMPARE(desktop->cursorPos().value_or(QPoint(-9999, -9999)), start);
        desktop->movePointerBy(step.x(), step.y());
        QCOMPARE(desktop->cursorPos().value_or(QPoint(-9999, -9999)), expected);
        // Windows' own reading guards against a desktop that merely agrees with itself.
        POINT system;
        QVERIFY(GetCursorPos(&system));
        QCOMPARE(QPoint(system.x, system.y), expected);
    }

    void primaryScreenIsTheSystemsScreen() {
        const QScreen* primary = QGuiApplication::primaryScreen();
        // The toolkit reports its own pixels: 512 by 384 at ratio 2 is a screen of 1024 by 768
        // device pixels.
        const QRect device(primary->geometry().topLeft() * primary->devicePixelRatio(),
                           primary->geometry().size() * primary->devicePixelRatio());
        QCOMPARE(screen, device);
        QCOMPARE(screen.topLeft(), QPoint(0, 0));
        // Every monitor the toolkit knows, the primary first.
        const std::vector<QRect> monitors = desktop->monitorRects();
        // Compared before front() is used, which needs a list that is not empty.
        QCOMPARE(monitors.size(), std::size_t(QGuiApplication::screens().size()));
        QCOMPARE(monitors.front(), screen);
    }

    // Each point lies on a card or beyond the screen, because shownAt knows no colour for the
    // background. The middle card spans (200, 150) to (239, 179), and (-25, -3) from the end falls
    // inside the last card.
    void pixelsReadBackAsPainted_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("fromEnd");
        QTest::newRow("top-left corner") << QPoint(0, 0) << false;
        QTest::newRow("first card inside") << QPoint(17, 9) << false;
        QTest::newRow("middle card") << QPoint(213, 171) << false;
        QTest::newRow("middle card's last pixel") << QPoint(239, 179) << false;
        QTest::newRow("bottom-right corner") << QPoint(0, 0) << true;
        QTest::newRow("last card inside") << QPoint(-25, -3) << true;
        QTest::newRow("left of the screen") << QPoint(-1, 5) << false;
        QTest::newRow("above the screen") << QPoint(5, -1) << false;
        QTest::newRow("right of the screen") << QPoint(1, -5) << true;
        QTest::newRow("below the screen") << QPoint(-5, 1) << true;
    }
    void pixelsReadBackAsPainted() {
        QFETCH(QPoint, at);
        QFETCH(bool, fromEnd);
        QVERIFY2(showCards(), "the coloured windows never showed on the screen");
        if (fromEnd)
            at += screen.bottomRight();
        const std::optional<std::uint32_t> expected = shownAt(at);
        QVERIFY(expected);
        // Compared as hexadecimal text so that a failure shows the colours. The expected value has
        // no alpha, so pixelAt must return none either.
        QCOMPARE(QString::number(desktop->pixelAt(at), 16), QString::number(*expected, 16));
    }

    void grabsCopyThePixelsAndBlackBeyondTheScreen_data() {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("fromEnd"); // the rectangle's top-left counts from the end
        QTest::newRow("inside the middle card") << QRect(205, 153, 30, 20) << false;
        QTest::newRow("one pixel") << QRect(222, 160, 1, 1) << false;
        // The rectangle starts 7 columns and 5 rows before the screen, which must come out black;
        // the rest lies on the first card.
        QTest::newRow("across the top-left corner") << QRect(-7, -5, 30, 20) << false;
        // Of the 40 by 30 pixels, 26 columns and 19 rows are on the last card; the 14 columns and
        // 11 rows past the edges must be black.
        QTest::newRow("across the bottom-right corner") << QRect(-25, -18, 40, 30) << true;
        QTest::newRow("wholly left of the screen") << QRect(-50, 10, 20, 10) << false;
        QTest::newRow("wholly below the screen") << QRect(-30, 5, 20, 10) << true;
    }
    void grabsCopyThePixelsAndBlackBeyondTheScreen() {
        QFETCH(QRect, rect);
        QFETCH(bool, fromEnd);
        QVERIFY2(showCards(), "the coloured windows never showed on the screen");
        if (fromEnd)
            rect.translate(screen.bottomRight());
        const QImage grabbed = desktop->grabScreen(rect);
        QCOMPARE(grabbed.format(), QImage::Format_RGB888);
        QCOMPARE(grabbed.size(), rect.size());
        for (int y = 0; y < rect.height(); ++y) {
            for (int x = 0; x < rect.width(); ++x) {
                const QPoint at = rect.topLeft() + QPoint(x, y);
                const std::optional<std::uint32_t> expected = shownAt(at);
                // Fails when a rectangle reaches the desktop's background, where no colour can be
                // expected.
                QVERIFY(expected);
                // QImage::pixel reports an opaque alpha for this format, which the expected value
                // does not carry.
                const std::uint32_t got = grabbed.pixel(x, y) & 0xFFFFFFu;
                if (got != *expected)
                    QFAIL(qPrintable(QStringLiteral("screen pixel (%1, %2): %3, expected %4")
                                         .arg(at.x())
                                         .arg(at.y())
                                         .arg(got, 6, 16, QLatin1Char('0'))
                                         .arg(*expected, 6, 16, QLatin1Char('0'))));
            }
        }
    }

    void cleanupTestCase() { focus.reset(); }
};

int main(int argc, char** argv) {
    // Decided before any application object exists, so a copy opens no window and runs no tests.
    if (argc >= 2 && std::strcmp(argv[1], "--copy") == 0)
        return runCopy(argc >= 3 && std::strcmp(argv[2], "--hold") == 0);
    std::vector<char*> arguments(argv, argv + argc);
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (std::strcmp(*it, ScaleArgument) == 0 && it + 1 != arguments.end()) {
            expectedScale = std::atoi(*(it + 1));
            // Both words are taken out because the test runner would reject an option it does not
            // know. Erasing invalidates the iterators, so the loop has to end here.
            arguments.erase(it, it + 2);
            break;
        }
    }
    int count = static_cast<int>(arguments.size());
    // Added after counting, so that the list ends in a null pointer as argv does without it being
    // an argument.
    arguments.push_back(nullptr);
    // QApplication keeps a reference to count and lowers it when it takes out options of its own,
    // so count and arguments must outlive it, and qExec below gets what remains.
    QApplication app(count, arguments.data());
    Win32DesktopTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, count, arguments.data());
}

#include "tst_win32desktop.moc"
