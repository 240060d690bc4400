// Adding the colour under the pointer on a desktop that keeps the pointer to itself (a fake one
// that claims what a Wayland desktop claims): Alt+1 opens the overlay on a snapshot in picking
// mode, a click or Enter adds the pixel under the crosshair, the arrows move it one device pixel
// a press, Esc adds nothing; the window explains the desktop once and serves Ctrl+Q and Alt+1
// itself while it has the keyboard; a screen that cannot be read is told in the window's
// language. Where the desktop follows the pointer, Alt+1 adds what the probe shows, as before.

#include "CaptureDriver.h"
#include "ColourListModel.h"
#include "CoordinateReadout.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "PreviewImage.h"
#include "frmMain.h"

#include <QPushButton>

namespace {

QString stripesText(QPoint p) {
    const QRgb c = StripesScreen().pixel(p);
    return QString("%1").arg(c & 0xFFFFFFu, 6, 16, QChar('0')).toUpper();
}

void moveOn(QWidget& window, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), window.mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
}

} // namespace

class ColourPickingTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        form.reset();
        desktop = std::make_unique<platform::FakePlatform>();
        desktop->screen = StripesScreen();
        desktop->claimed = {false, false, false};
        desktop->supportHotkeys = false;
        desktop->pointer = QPoint(5, 5); // a pointer the picking must not use
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(*desktop);
        QVERIFY(ShowActive(*form));
        QCoreApplication::processEvents();
        driver.mainWindow = form.get();
    }
    void cleanup() {
        form.reset();
        boxes.reset();
        desktop.reset();
    }

    void pickingAddsThePixelUnderTheCrosshair_data() {
        QTest::addColumn<QString>("keys");  // after a move to (100, 50); empty: a click there
        QTest::addColumn<QPoint>("picked"); // none: nothing added
        QTest::newRow("click") << QString() << QPoint(100, 50);
        QTest::newRow("arrows, Enter") << "RRRUD U Enter" << QPoint(103, 49);
        QTest::newRow("Esc") << "Esc" << QPoint(-1, -1);
        QTest::newRow("past the edge") << QString("L").repeated(120) + " Enter" << QPoint(0, 50);
    }
    void pickingAddsThePixelUnderTheCrosshair() {
        QFETCH(QString, keys);
        QFETCH(QPoint, picked);
        bool picking = false;
        driver.arm([&](TUCatchScreenShow& overlay) {
            picking = overlay.mode() == TUCatchScreenShow::Mode::Pick;
            moveOn(overlay, QPoint(100, 50));
            if (keys.isEmpty()) {
                QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(100, 50));
                return;
            }
            for (const QString& key : keys.split(' ', Qt::SkipEmptyParts)) {
                if (key == "Enter" || key == "Esc") {
                    QTest::keyClick(&overlay, key == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
                    continue;
                }
                for (QChar c : key)
                    QTest::keyClick(&overlay, c == 'R'   ? Qt::Key_Right
                                              : c == 'L' ? Qt::Key_Left
                                              : c == 'U' ? Qt::Key_Up
                                                         : Qt::Key_Down);
            }
        });
        form->AddProbedColor();
        QVERIFY(driver.ran);
        QVERIFY(picking);
        QVERIFY(driver.hiddenWindowSeen);
        QVERIFY(!driver.leftOpen);
        QVERIFY(form->isVisible());
        QCOMPARE(desktop->pointer, QPoint(5, 5));
        if (picked.x() < 0) {
            QCOMPARE(form->colourList().rowCount(), 0);
            return;
        }
        QCOMPARE(form->colourList().rowCount(), 1);
        QCOMPARE(QString::fromStdString(form->colourList().text(0)), stripesText(picked));
        QCOMPARE(form->edtrgb->text(), stripesText(picked));
        QVERIFY2(form->coordinates().lblPointerPos->text().endsWith(
                     QString("%1,%2").arg(picked.x()).arg(picked.y())),
                 qPrintable(form->coordinates().lblPointerPos->text()));
    }

    // The probe's timer reads nothing where each read is a whole screenshot; a screen that
    // cannot be read stays silent there.
    void theTimerDoesNotReadTheScreen() {
        desktop->failScreenReads = true;
        form->tmr1Timer();
        form->tmr1Timer();
        QVERIFY(boxes->errors.isEmpty());
        QCOMPARE(boxes->messages.size(), 1); // the explanation of the desktop, no more
        QVERIFY(form->edtrgb->text().isEmpty());
    }

    void theDesktopIsExplainedOnceAndTheKeysWorkInTheWindow() {
        QCOMPARE(boxes->messages.size(), 1);
        QVERIFY(boxes->messages.front().contains("ZerithCalculator --capture"));
        QVERIFY(boxes->messages.front().contains("ZerithCalculator --pick"));
        bool captured = false;
        driver.arm([&](TUCatchScreenShow& overlay) {
            captured = overlay.mode() == TUCatchScreenShow::Mode::Select;
            QTest::keyClick(&overlay, Qt::Key_Escape);
        });
        QTest::keyClick(form->lvys, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(captured);
        QCOMPARE(boxes->messages.size(), 1);
    }

    void anUnreadableScreenIsToldInTheWindowsLanguage_data() {
        QTest::addColumn<bool>("pick");
        QTest::newRow("capture") << false;
        QTest::newRow("pick") << true;
    }
    void anUnreadableScreenIsToldInTheWindowsLanguage() {
        QFETCH(bool, pick);
        desktop->failScreenReads = true;
        driver.arm([](TUCatchScreenShow&) {});
        if (pick)
            form->AddProbedColor();
        else
            QTest::mouseClick(form->btn1, Qt::LeftButton);
        QVERIFY(!driver.ran);
        QVERIFY(form->isVisible());
        QCOMPARE(boxes->errors.size(), 1);
        const QString text = boxes->errors.front();
        QVERIFY2(text.startsWith(pick ? "取色失败：" : "抓图失败："), qPrintable(text));
        // The desktop's own words are English; the box has none of them.
        QVERIFY2(!text.contains("the screen cannot be read"), qPrintable(text));
        QVERIFY2(text.contains("xdg-desktop-portal"), qPrintable(text));
        QCOMPARE(form->colourList().rowCount(), 0);
    }

    // A desktop that follows the pointer: Alt+1 adds what the probe shows, with no overlay.
    void whereThePointerIsFollowedAltOneAddsThePixelUnderIt() {
        desktop->claimed = {};
        driver.arm([](TUCatchScreenShow&) {});
        desktop->screen.setPixel(30, 20, qRgb(0x12, 0x34, 0x56));
        desktop->pointer = QPoint(30, 20);
        // What the probe read at its last tick, elsewhere: not what is added.
        form->edtrgb->setText("654321");
        form->AddProbedColor();
        QCoreApplication::processEvents();
        QVERIFY(!driver.ran);
        QCOMPARE(form->colourList().rowCount(), 1);
        QCOMPARE(QString::fromStdString(form->colourList().text(0)), QString("123456"));
        QCOMPARE(form->edtrgb->text(), QString("123456"));
    }

private:
    std::unique_ptr<platform::FakePlatform> desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;
    CaptureDriver driver;
};

ZERITH_GUI_TEST_MAIN(ColourPickingTest)

#include "test_colour_picking.moc"
