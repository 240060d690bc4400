// The coordinates a script's region needs: the pointer's screen position with each probe tick,
// the pixel under the mouse on the preview (and its screen position after a capture), and the
// captured rectangle with its copy command. On a fake desktop.

#include "CaptureDriver.h"
#include "CoordinateReadout.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "PreviewImage.h"
#include "frmMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

// Runs the main form on a fake desktop and checks what its coordinate readout shows, stores and
// copies. A test either sets the fake pointer and calls the timer handler itself, or goes through
// capture, which arms the shared driver and then issues the capture command. Mouse events sent to
// the preview afterwards must give picture positions, plus screen positions for as long as the
// picture is the captured one. Desktop and form are new for every test, while the driver is kept
// and pointed at the new form.
class CoordinatesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        desktop = std::make_unique<platform::FakePlatform>();
        desktop->screen = StripesScreen();
        form = std::make_unique<TFormMain>(*desktop);
        QVERIFY(ShowActive(*form));
        driver.mainWindow = form.get();
        // The clipboard outlives a single test, so a known text keeps a copy left by an earlier
        // test from passing for a new one.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    }
    void cleanup() {
        // The form was built on the desktop object, so it goes first and never outlives it.
        form.reset();
        desktop.reset();
    }

    void theProbeShowsThePointerWithEachTick_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("on the screen") << QPoint(37, 412) << QStringLiteral("坐标：37,412");
        QTest::newRow("left of and above the origin")
            << QPoint(-1920, -8) << QStringLiteral("坐标：-1920,-8");
    }
    void theProbeShowsThePointerWithEachTick() {
        QFETCH(QPoint, pointer);
        QFETCH(QString, shown);
        desktop->pointer = pointer;
        form->tmr1Timer();
        QCOMPARE(form->coordinates().lblPointerPos->text(), shown);
        // A second tick must refresh the label: 37,412 becomes 38,413, and -1920,-8 becomes
        // -1919,-7.
        desktop->pointer += QPoint(1, 1);
        form->tmr1Timer();
        QCOMPARE(form->coordinates().lblPointerPos->text(),
                 QStringLiteral("坐标：%1,%2").arg(pointer.x() + 1).arg(pointer.y() + 1));
    }

    void aCaptureShowsItsRectangleAndCopiesIt() {
        CoordinateReadout& readout = form->coordinates();
        QVERIFY(!readout.btnCopyCaptureRect->isEnabled());
        QVERIFY(readout.lblCaptureRect->text().isEmpty());
        // Dragged up and to the left, so the corners have to be put in order: 120 - 100 gives 20
        // columns and 80 - 50 gives 30 rows.
        capture(QPoint(120, 80), QPoint(100, 50));
        QCOMPARE(form->imgpreview->picture().size(), QSize(20, 30));
        // Both corners inclusive: columns 100 to 119, rows 50 to 79.
        QCOMPARE(readout.capturedRect(), QRect(QPoint(100, 50), QPoint(119, 79)));
        QVERIFY2(readout.lblCaptureRect->text().contains(QStringLiteral("100,50")) &&
                     readout.lblCaptureRect->text().contains(QStringLiteral("119,79")),
                 qPrintable(readout.lblCaptureRect->text()));
        QVERIFY(readout.btnCopyCaptureRect->isEnabled());
        QTest::mouseClick(readout.btnCopyCaptureRect, Qt::LeftButton);
        // Left, top, right, bottom, with commas and no blanks.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("100,50,119,79"));
    }

    void thePreviewShowsThePixelUnderTheMouseAndWhereItWasOnTheScreen() {
        CoordinateReadout& readout = form->coordinates();
        capture(QPoint(100, 50), QPoint(120, 80));
        QTest::mouseMove(form->imgpreview, QPoint(3, 4));
        // The capture's top-left corner is added to the picture position: 100 + 3 and 50 + 4.
        QCOMPARE(readout.lblPreviewPos->text(), QStringLiteral("图片：3,4  屏幕：103,54"));
        QTest::mouseMove(form->imgpreview, QPoint(19, 29));
        QCOMPARE(readout.lblPreviewPos->text(), QStringLiteral("图片：19,29  屏幕：119,79"));
        // Beyond the picture there is no pixel to name.
        QTest::mouseMove(form->imgpreview, QPoint(20, 5));
        QCOMPARE(readout.lblPreviewPos->text(), QString());
        // Brings the text back first, so that the empty label below is the work of the leave
        // event.
        QTest::mouseMove(form->imgpreview, QPoint(2, 2));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(form->imgpreview, &leave);
        QCOMPARE(readout.lblPreviewPos->text(), QString());
    }

    void anotherPictureForgetsTheCapture() {
        CoordinateReadout& readout = form->coordinates();
        capture(QPoint(100, 50), QPoint(120, 80));
        // The mouse then stays at 3,4 through the paste: the label must drop its screen part
        // without a new move.
        QTest::mouseMove(form->imgpreview, QPoint(3, 4));
        QImage pasted(40, 40, QImage::Format_RGB888);
        pasted.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(pasted);
        form->lvys->setFocus();
        QTest::keyClick(form->lvys, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->imgpreview->picture().size(), QSize(40, 40));
        QCOMPARE(readout.capturedRect(), std::nullopt);
        QVERIFY(readout.lblCaptureRect->text().isEmpty());
        QVERIFY(!readout.btnCopyCaptureRect->isEnabled());
        QCOMPARE(readout.lblPreviewPos->text(), QStringLiteral("图片：3,4"));
        QTest::mouseMove(form->imgpreview, QPoint(30, 35));
        QCOMPARE(readout.lblPreviewPos->text(), QStringLiteral("图片：30,35"));
    }

    void anEmptyCaptureHasNoRectangle() {
        capture(QPoint(100, 50), QPoint(120, 80));
        // Equal corners enclose no pixel. The capture before it leaves a rectangle and a picture
        // that must both go.
        capture(QPoint(60, 60), QPoint(60, 60));
        QVERIFY(!form->imgpreview->hasPicture());
        QCOMPARE(form->coordinates().capturedRect(), std::nullopt);
        QVERIFY(!form->coordinates().btnCopyCaptureRect->isEnabled());
    }

private:
    void capture(QPoint from, QPoint to) {
        // Armed before the click, because the overlay has been handled by the time btn1Click
        // returns. The callback refers to this call's own parameters, so it must run before
        // capture ends.
        driver.arm([&](TUCatchScreenShow& overlay) { SelectAndAccept(overlay, from, to); });
        form->btn1Click();
        QVERIFY(driver.ran);
        QVERIFY(!driver.leftOpen);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    std::unique_ptr<platform::FakePlatform> desktop;
    std::unique_ptr<TFormMain> form;
    CaptureDriver driver;
};

ZERITH_GUI_TEST_MAIN(CoordinatesTest)
#include "test_coordinates.moc"
