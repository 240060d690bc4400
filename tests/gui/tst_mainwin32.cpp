// The window on a real Windows desktop (under wine: one on a virtual X display) with the Win32
// backend: its hotkeys from key presses put into the system's input queue, Ctrl+Q starting a
// capture of the real screen, a second program holding the combinations, and the arrow keys
// moving the pointer by one pixel, also at the screen's edges.

#include "CaptureDriver.h"
#include "ColourListModel.h"
#include "GuiTestSupport.h"
#include "HotkeyHolder.h"
#include "Platform.h"
#include "StartProgram.h"
#include "Win32Input.h"
#include "colour.h"
#include "frmMain.h"

#include <QProcess>

#include <cstdio>
#include <cstring>

using platform::ModAlt;
using platform::ModControl;
using platform::ModShift;
using platform::Vk1;
using platform::VkQ;
using win32input::pressCombination;

namespace {

QPoint SystemPointer() {
    POINT point{-9999, -9999};
    GetCursorPos(&point);
    return QPoint(point.x, point.y);
}

} // namespace

class MainWin32Test : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::Platform> desktop;
    std::unique_ptr<TFormMain> form;
    QList<std::pair<std::uint32_t, std::uint32_t>> pressed;
    CaptureDriver driver;

    // Records what reaches the window and passes it on.
    void recordHotkeys() {
        desktop->setHotkeyHandler([this](std::uint32_t modifiers, std::uint32_t key) {
            pressed << std::pair{modifiers, key};
            form->WMHotKey(modifiers, key);
        });
    }

    bool makeWindow() {
        desktop = platform::CreatePlatform();
        form = std::make_unique<TFormMain>(*desktop);
        if (!ShowActive(*form))
            return false;
        // The probe would replace edtrgb with the colour under the pointer.
        form->tmr1->stop();
        form->tmr1->setInterval(24 * 3600 * 1000);
        driver.mainWindow = form.get();
        return true;
    }

    // One window for the whole run: showing one and waiting for it to be active takes wine a
    // while.
    void makeWindowActive() {
        if (!form && !makeWindow())
            return;
        if (!form->isActiveWindow()) {
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        }
        form->lvys->setFocus();
    }

private slots:
    void init() {
        pressed.clear();
        makeWindowActive();
        QVERIFY(form && form->isActiveWindow());
        QVERIFY(desktop->hotkeysSupported());
        desktop->setHotkeyHandler({});
        form->colourList().clear();
        form->edtrgb->clear();
    }
    void cleanupTestCase() {
        form.reset();
        desktop.reset();
    }

    void hotkeysReachTheWindow() {
        recordHotkeys();
        // Alt+1 adds the screen's colour under the pointer as the key is pressed, whatever
        // the probe read last.
        form->edtrgb->setText(QStringLiteral("1E90FF"));
        pressCombination(ModAlt, Vk1);
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(pressed[0], (std::pair{ModAlt, Vk1}));
        QTRY_COMPARE(form->colourList().rowCount(), 1);
        const std::uint32_t under = desktop->pixelAt(*desktop->cursorPos());
        QCOMPARE(form->colourList().text(0), colour::ColourTextOfRgb(under));

        // Keys that are not exactly the combinations reach nobody as hotkeys.
        pressCombination(ModControl | ModShift, VkQ);
        pressCombination(ModAlt | ModShift, Vk1);
        pressCombination(0, Vk1);
        QTest::qWait(300);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(form->colourList().rowCount(), 1);
    }

    void ctrlQCapturesTheRealScreen() {
        recordHotkeys();
        driver.arm([](TUCatchScreenShow& overlay) { QTest::keyClick(&overlay, Qt::Key_Escape); });
        pressCombination(ModControl, VkQ);
        QTRY_VERIFY_WITH_TIMEOUT(driver.ran, 10000);
        QCOMPARE(pressed.value(0), (std::pair{ModControl, VkQ}));
        QVERIFY(driver.hiddenWindowSeen);
        QVERIFY(!driver.leftOpen);
        QTRY_VERIFY(form->isVisible());
    }

    void secondProgramHoldingTheCombinations() {
        // This copy gives its combinations up; the other program takes them first.
        form.reset();
        desktop.reset();
        QProcess other;
        QVERIFY(testsupport::StartProgram(other, QCoreApplication::applicationFilePath(),
                                          {QString::fromLatin1(HoldHotkeysArgument)}, 20000));
        QVERIFY(other.waitForReadyRead(20000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("held 1 1"));

        RecordingPrompts boxes;
        QVERIFY(makeWindow());
        recordHotkeys();
        // This copy says that it cannot have them.
        QTRY_COMPARE(boxes.messages.size(), 1);
        QVERIFY2(
            boxes.messages[0].startsWith(QStringLiteral("热键 Ctrl+Q、Alt+1 已被另一个程序占用")),
            qPrintable(boxes.messages[0]));
        form->edtrgb->setText(QStringLiteral("FF0000"));
        pressCombination(ModAlt, Vk1);
        pressCombination(ModControl, VkQ);
        QByteArray heard;
        QTRY_VERIFY_WITH_TIMEOUT((heard += other.readAll(),
                                  heard.contains("hotkey 1 49") && heard.contains("hotkey 2 81")),
                                 10000);
        QTest::qWait(200);
        QVERIFY(pressed.isEmpty());
        QCOMPARE(form->colourList().rowCount(), 0);

        // Without its hotkeys the window works on.
        form->AddProbedColor();
        QCOMPARE(form->colourList().rowCount(), 1);

        QVERIFY(StopHolder(other));
        // The next test gets a window that holds the combinations again.
        form.reset();
        desktop.reset();
    }

    void arrowKeysMoveThePointerByOnePixel_data() {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("expected");
        // Positions from the screen's bottom-right pixel.
        QTest::addColumn<bool>("fromEnd");
        QTest::newRow("Down") << QPoint(300, 200) << int(VK_DOWN) << 0 << QPoint(300, 201) << false;
        QTest::newRow("Left") << QPoint(300, 200) << int(VK_LEFT) << 0 << QPoint(299, 200) << false;
        QTest::newRow("Shift+Up") << QPoint(300, 200) << int(VK_UP) << int(ModShift)
                                  << QPoint(300, 199) << false;
        QTest::newRow("Right") << QPoint(300, 200) << int(VK_RIGHT) << 0 << QPoint(301, 200)
                               << false;
        QTest::newRow("Left at the left edge")
            << QPoint(0, 150) << int(VK_LEFT) << 0 << QPoint(0, 150) << false;
        QTest::newRow("Up at the top edge")
            << QPoint(150, 0) << int(VK_UP) << 0 << QPoint(150, 0) << false;
        QTest::newRow("Right at the right edge")
            << QPoint(0, -40) << int(VK_RIGHT) << 0 << QPoint(0, -40) << true;
        QTest::newRow("Down at the bottom edge")
            << QPoint(-40, 0) << int(VK_DOWN) << 0 << QPoint(-40, 0) << true;
    }
    void arrowKeysMoveThePointerByOnePixel() {
        QFETCH(QPoint, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, expected);
        QFETCH(bool, fromEnd);
        if (fromEnd) {
            const QPoint end = desktop->primaryScreenRect().bottomRight();
            start += end;
            expected += end;
        }
        QVERIFY(SetCursorPos(start.x(), start.y()));
        QCOMPARE(SystemPointer(), start);
        QCOMPARE(QApplication::focusWidget(), form->lvys);
        pressCombination(std::uint32_t(modifiers), std::uint32_t(key));
        if (expected != start)
            QTRY_COMPARE(SystemPointer(), expected);
        // No second step, and none at an edge: the system keeps the pointer on the screen.
        QTest::qWait(150);
        QCOMPARE(SystemPointer(), expected);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], HoldHotkeysArgument) == 0)
        return HoldHotkeys(argc, argv);
    ZerithApplication app(argc, argv);
    MainWin32Test test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwin32.moc"
