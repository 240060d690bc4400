// The capture command as the main window runs it, on a fake desktop: the window leaves the
// screen for the capture and always comes back, the accepted pixels reach the preview, Esc
// leaves it alone, a second Ctrl+Q during a capture does nothing, an unreadable screen ends in
// the error box.

#include "CaptureDriver.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "PreviewImage.h"
#include "frmMain.h"

#include <QPushButton>

namespace {

// A fake desktop that notes when it goes while a window still holds its hotkeys: that window
// would unregister them later on a desktop that is gone.
class CheckedDesktop : public platform::FakePlatform {
public:
    ~CheckedDesktop() override {
        if (!registered.empty())
            ++goneBeforeItsWindow;
    }
    static inline int goneBeforeItsWindow = 0;
};

QImage oldPicture() {
    QImage img(30, 20, QImage::Format_RGB888);
    img.fill(QColor(0x11, 0x22, 0x33));
    return img;
}

} // namespace

class CaptureWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Qt Test skips cleanup() after a failed init() (a window that cannot be shown), so
        // what that one made may still stand: window first, then its desktop.
        cleanup();
        desktop = std::make_unique<CheckedDesktop>();
        desktop->screen = StripesScreen();
        form = std::make_unique<TFormMain>(*desktop);
        QVERIFY(ShowActive(*form));
        form->imgpreview->setPicture(oldPicture());
        driver.mainWindow = form.get();
    }
    void cleanup() {
        form.reset();
        desktop.reset();
        QCOMPARE(CheckedDesktop::goneBeforeItsWindow, 0);
    }

    void aSetUpAfterAFailedOneTearsDownTheWindowFirst() {
        // What follows a failed init(): the next init() with no cleanup() in between.
        init();
        QCOMPARE(CheckedDesktop::goneBeforeItsWindow, 0);
        QVERIFY(desktop->press(platform::ModAlt, platform::Vk1));
    }

    void buttonCaptureFillsThePreviewWhileTheWindowIsAway() {
        driver.arm([](TUCatchScreenShow& overlay) {
            SelectAndAccept(overlay, QPoint(120, 80), QPoint(100, 50));
        });
        QTest::mouseClick(form->btn1, Qt::LeftButton);
        QVERIFY(driver.ran);
        QVERIFY(!driver.leftOpen);
        QVERIFY(driver.hiddenWindowSeen);
        QVERIFY(form->isVisible());
        QVERIFY(!UCatchScreenShow);
        QCOMPARE(form->imgpreview->picture(), desktop->screen.copy(100, 50, 20, 30));
        QVERIFY(form->tmr1->isActive());
    }

    void escapeLeavesThePreviewAndBringsTheWindowBack() {
        driver.arm([](TUCatchScreenShow& overlay) {
            QTest::mouseMove(&overlay, QPoint(10, 10));
            QTest::mousePress(&overlay, Qt::RightButton, {}, QPoint(10, 10));
            QTest::mouseMove(&overlay, QPoint(40, 40));
            QTest::keyClick(&overlay, Qt::Key_Escape);
            QTest::mouseRelease(&overlay, Qt::RightButton, {}, QPoint(40, 40));
        });
        form->btn1Click();
        QVERIFY(driver.ran);
        QVERIFY(!driver.leftOpen);
        QVERIFY(form->isVisible());
        QCOMPARE(form->imgpreview->picture(), oldPicture());
    }

    void ctrlQDuringACaptureDoesNothing() {
        int overlaysSeen = 0;
        driver.arm([&](TUCatchScreenShow& overlay) {
            ++overlaysSeen;
            // The hotkey is served inside the overlay's modal loop.
            QVERIFY(desktop->press(platform::ModControl, platform::VkQ));
            QCoreApplication::processEvents();
            QCOMPARE(UCatchScreenShow, &overlay);
            QTest::keyClick(&overlay, Qt::Key_Escape);
        });
        QVERIFY(desktop->press(platform::ModControl, platform::VkQ));
        QCOMPARE(overlaysSeen, 1);
        QVERIFY(!driver.leftOpen);
        QVERIFY(form->isVisible());
        QCOMPARE(form->imgpreview->picture(), oldPicture());
    }

    void unreadableScreenEndsInTheErrorBoxWithTheWindowBack() {
        RecordingPrompts boxes;
        desktop->failScreenReads = true;
        driver.arm([](TUCatchScreenShow&) {});
        QTest::mouseClick(form->btn1, Qt::LeftButton);
        QVERIFY(!driver.ran);
        QVERIFY(form->isVisible());
        QCOMPARE(boxes.errors.size(), 1);
        QVERIFY(boxes.errors.front().startsWith(QStringLiteral("抓图失败：")));
        QCOMPARE(form->imgpreview->picture(), oldPicture());

        // The next capture works once the screen can be read again.
        desktop->failScreenReads = false;
        driver.arm([](TUCatchScreenShow& overlay) {
            SelectAndAccept(overlay, QPoint(1, 1), QPoint(6, 6));
        });
        form->btn1Click();
        QCOMPARE(form->imgpreview->picture(), desktop->screen.copy(1, 1, 5, 5));
    }

    // As on Windows, where the primary monitor's corner is the origin: a second monitor left
    // of and above it has negative positions.
    void aSelectionOnAMonitorLeftOfAndAboveThePrimaryOne() {
        desktop->screenOrigin = QPoint(-320, -100);
        desktop->screen = StripesScreen().copy(0, 0, 960, 580);
        desktop->monitors = {QRect(0, 0, 640, 480), QRect(-320, -100, 320, 240)};
        QRect screenRect;
        int windows = 0;
        driver.arm([&](TUCatchScreenShow& overlay) {
            windows = int(overlay.monitorWindows().size());
            QCOMPARE(overlay.frozenOrigin(), QPoint(-320, -100));
            QCOMPARE(overlay.frozenPicture().size(), QSize(960, 580));
            QWidget* second = overlay.monitorWindows().back();
            QCOMPARE(second->geometry(), QRect(-320, -100, 320, 240));
            // The pane's (10, 20) is the desktop's (-310, -80).
            SelectAndAccept(*second, QPoint(30, 40), QPoint(10, 20));
            screenRect = overlay.resultScreenRect();
        });
        form->btn1Click();
        QVERIFY(driver.ran);
        QVERIFY(!driver.leftOpen);
        QCOMPARE(windows, 2);
        QCOMPARE(screenRect, QRect(-310, -80, 20, 20));
        QCOMPARE(form->imgpreview->picture(), desktop->screen.copy(10, 20, 20, 20));
    }

private:
    std::unique_ptr<CheckedDesktop> desktop;
    std::unique_ptr<TFormMain> form;
    CaptureDriver driver;
};

ZERITH_GUI_TEST_MAIN(CaptureWindowTest)
#include "test_capture_window.moc"
