// Capturing the real X screen as a user does: Ctrl+Q or the button, a drag and a double-click
// with the real pointer, Esc on the real keyboard. A card of known pixels lies at the top-left
// corner of the desktop, partly under the main window.

#include "CaptureDriver.h"
#include "GuiTestSupport.h"
#include "Platform.h"
#include "PreviewImage.h"
#include "X11Desk.h"
#include "frmMain.h"

#include <QPushButton>

namespace {

// Every pixel of the card differs from every other, so a shifted or mirrored copy shows.
QRgb cardPixel(int x, int y) {
    return qRgb(x, y, 0x5A);
}

QImage cardPicture() {
    QImage img(256, 256, QImage::Format_RGB888);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            img.setPixel(x, y, cardPixel(x, y));
    return img;
}

QImage oldPicture() {
    return ColourCard::solid(QSize(40, 30), QColor(0x33, 0x66, 0x99));
}

enum Trigger { Hotkey, Button };

} // namespace

class CaptureX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        desktop = platform::CreatePlatform();
        QVERIFY(desktop->hotkeysSupported());
        card = std::make_unique<ColourCard>(cardPicture(), QPoint(0, 0));
        QVERIFY(card->showAndWait());
        form = std::make_unique<TFormMain>(*desktop);
        QVERIFY(ShowActive(*form));
        // Over the card's lower right part: the frozen picture must show the card there.
        form->move(150, 150);
        QTRY_COMPARE(form->frameGeometry().topLeft(), QPoint(150, 150));
        QTest::qWait(300); // the card repaints what the window no longer covers
        driver.mainWindow = form.get();
    }
    void init() {
        form->imgpreview->setPicture(oldPicture());
        QVERIFY(MovePointer(QPoint(600, 900)));
    }
    void cleanupTestCase() {
        form.reset();
        card.reset();
        desktop.reset();
    }

    void dragAndDoubleClickGiveThoseScreenPixels_data() {
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("Ctrl+Q, up-left") << int(Hotkey) << QPoint(20, 20) << QPoint(10, 10);
        QTest::newRow("Ctrl+Q, down-right") << int(Hotkey) << QPoint(10, 10) << QPoint(20, 20);
        QTest::newRow("button, up-left") << int(Button) << QPoint(20, 20) << QPoint(10, 10);
        QTest::newRow("button, down-right") << int(Button) << QPoint(10, 10) << QPoint(20, 20);
    }
    void dragAndDoubleClickGiveThoseScreenPixels() {
        QFETCH(int, trigger);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QImage frozen;
        bool keyboard = false;
        driver.arm([&](TUCatchScreenShow& overlay) {
            QTRY_VERIFY(overlay.hasKeyboard());
            keyboard = true;
            frozen = overlay.frozenPicture();
            DragWithButton(1, from, to);
            QTRY_COMPARE(overlay.selectionState().SelectState, SelectPhase::Selected);
            DoubleClick(1);
            QTRY_VERIFY(!overlay.isVisible());
        });
        start(Trigger(trigger));
        QTRY_VERIFY(driver.ran);
        QVERIFY(!driver.leftOpen);
        QVERIFY(keyboard);
        QVERIFY(driver.hiddenWindowSeen);
        QTRY_VERIFY(form->isVisible() && form->windowHandle()->isExposed());

        QCOMPARE(form->imgpreview->picture(), cardPicture().copy(10, 10, 10, 10));
        // The main window had left the screen before the picture was taken: where it stood,
        // the picture shows the card beneath it.
        QCOMPARE(frozen.copy(0, 0, 256, 256), cardPicture());
    }

    void rightDragSelectsButOnlyALeftDoubleClickAccepts() {
        driver.arm([&](TUCatchScreenShow& overlay) {
            DragWithButton(3, QPoint(30, 40), QPoint(50, 60));
            QTRY_COMPARE(overlay.selectionState().SelectState, SelectPhase::Selected);
            DoubleClick(3);
            QTest::qWait(300);
            QVERIFY(overlay.isVisible());
            DoubleClick(1);
            QTRY_VERIFY(!overlay.isVisible());
        });
        start(Hotkey);
        QTRY_VERIFY(driver.ran);
        QVERIFY(!driver.leftOpen);
        QCOMPARE(form->imgpreview->picture(), cardPicture().copy(30, 40, 20, 20));
    }

    void escapeInEveryStateLeavesThePreviewAndBringsTheWindowBack_data() {
        QTest::addColumn<SelectPhase>("state");
        QTest::newRow("following") << SelectPhase::Following;
        QTest::newRow("dragging") << SelectPhase::Dragging;
        QTest::newRow("selected") << SelectPhase::Selected;
    }
    void escapeInEveryStateLeavesThePreviewAndBringsTheWindowBack() {
        QFETCH(SelectPhase, state);
        driver.arm([&](TUCatchScreenShow& overlay) {
            QTRY_VERIFY(overlay.hasKeyboard());
            QVERIFY(MovePointer(QPoint(60, 60)));
            if (state != SelectPhase::Following)
                QVERIFY(Xdotool({"mousedown", "1"}));
            QVERIFY(MovePointer(QPoint(80, 90)));
            if (state == SelectPhase::Selected)
                QVERIFY(Xdotool({"mouseup", "1"}));
            QTRY_COMPARE(overlay.selectionState().SelectState, state);
            QVERIFY(Xdotool({"key", "Escape"}));
            QTRY_VERIFY(!overlay.isVisible());
            if (state == SelectPhase::Dragging)
                QVERIFY(Xdotool({"mouseup", "1"}));
        });
        start(Hotkey);
        QTRY_VERIFY(driver.ran);
        QVERIFY(!driver.leftOpen);
        QTRY_VERIFY(form->isVisible() && form->windowHandle()->isExposed());
        QCOMPARE(form->imgpreview->picture(), oldPicture());
        QVERIFY(form->tmr1->isActive());
    }

    // Run with the toolkit scaled (QT_SCALE_FACTOR=2): mouse positions then come in whole
    // logical pixels, two device pixels apart, yet a selection must still name device pixels.
    void scaledSelectionIsExactInDevicePixels() {
        if (form->devicePixelRatio() == 1.0)
            QSKIP("the toolkit is not scaled");
        const QRect wanted(11, 13, 41, 21);
        const QImage expected = desktop->grabScreen(wanted);
        driver.arm([&](TUCatchScreenShow& overlay) {
            DragWithButton(1, wanted.topLeft(), wanted.topLeft() + QPoint(41, 21));
            QTRY_COMPARE(overlay.selectionState().SelectState, SelectPhase::Selected);
            DoubleClick(1);
            QTRY_VERIFY(!overlay.isVisible());
        });
        start(Hotkey);
        QTRY_VERIFY(driver.ran);
        QVERIFY(!driver.leftOpen);
        QCOMPARE(form->imgpreview->picture(), expected);
    }

private:
    void start(Trigger trigger) {
        if (trigger == Hotkey) {
            QVERIFY(Xdotool({"key", "ctrl+q"}));
        } else {
            const QPoint at = form->btn1->mapToGlobal(form->btn1->rect().center());
            QVERIFY(MovePointer(at));
            QVERIFY(Xdotool({"click", "1"}));
        }
    }

    std::unique_ptr<platform::Platform> desktop;
    std::unique_ptr<ColourCard> card;
    std::unique_ptr<TFormMain> form;
    CaptureDriver driver;
};

ZERITH_GUI_TEST_MAIN(CaptureX11Test)
#include "test_capture_x11.moc"
