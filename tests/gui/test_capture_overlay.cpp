// The capture overlay on a fake desktop: which pixels a selection yields, which buttons select
// and accept, Esc in every state, and that the crosshair and band never reach the picture.

#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmCatchScreenShow.h"

#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A colour per pixel that tells position and orientation apart.
QRgb patternAt(int x, int y) {
    // Red and green repeat after 256 pixels, so blue carries the higher bits: (300, 200) gives 44,
    // 200, 0x50, while (44, 200) gives 44, 200, 0x40. Within 640 by 480 no two pixels are equal.
    return qRgb(x & 0xFF, y & 0xFF, 0x40 + ((x >> 8) << 4) + (y >> 8));
}

QImage patternScreen(int width, int height) {
    QImage img(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, patternAt(x, y));
    return img;
}

// Applying it twice gives the colour back, so a pixel inverted twice on screen would fail a
// comparison with this.
QRgb inverted(QRgb c) {
    return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
}

// The code starts at -1, which is neither Rejected (0) nor Accepted (1).
struct Outcome {
    int code = -1;
    QImage result;
    bool leftOpen = false;
};

// Runs one capture and plays `script` on the open overlay. A script that leaves the overlay
// open is a failure; the overlay is then closed so the test does not hang.
Outcome capture(TUCatchScreenShow& overlay, const std::function<void()>& script) {
    Outcome out;
    // Queued before run() because run() comes back only when the capture has ended; the timer
    // fires in the event loop while the overlay is open.
    QTimer::singleShot(0, &overlay, [&] {
        script();
        // A failing QVERIFY or QCOMPARE in a script returns from that lambda only. This check
        // still runs then and closes the overlay, so run() can return.
        if (overlay.isVisible()) {
            out.leftOpen = true;
            overlay.reject();
        }
    });
    out.code = overlay.run();
    out.result = overlay.result();
    return out;
}

// What a double-click delivers: a click, then the double-click with its release.
void doubleClick(QWidget* w, Qt::MouseButton button, QPoint at) {
    QTest::mouseClick(w, button, {}, at);
    QTest::mouseDClick(w, button, {}, at);
    QTest::mouseRelease(w, button, {}, at);
}

// Two moves follow the press, so the band is updated on the way and not just at its end.
void drag(QWidget* w, Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mouseMove(w, from);
    QTest::mousePress(w, button, {}, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, button, {}, to);
}

} // namespace

class CaptureOverlayTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so a change such as failScreenReads does
    // not carry over to the next one.
    void init() {
        desktop = std::make_unique<platform::FakePlatform>();
        desktop->screen = patternScreen(640, 480);
    }

    void selectionGivesThoseScreenPixels_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<QRect>("expected");
        // The far edge is not part of the selection: from 10 to 20 gives columns 10 to 19, ten
        // pixels, whichever corner the drag starts from.
        const QRect tenByTen(10, 10, 10, 10);
        QTest::newRow("down-right") << int(Qt::LeftButton) << QPoint(10, 10) << QPoint(20, 20)
                                    << QPoint(20, 20) << tenByTen;
        QTest::newRow("up-left") << int(Qt::LeftButton) << QPoint(20, 20) << QPoint(10, 10)
                                 << QPoint(10, 10) << tenByTen;
        QTest::newRow("down-left") << int(Qt::LeftButton) << QPoint(20, 10) << QPoint(10, 20)
                                   << QPoint(10, 20) << tenByTen;
        QTest::newRow("up-right") << int(Qt::LeftButton) << QPoint(10, 20) << QPoint(20, 10)
                                  << QPoint(20, 10) << tenByTen;
        QTest::newRow("right button") << int(Qt::RightButton) << QPoint(20, 20) << QPoint(10, 10)
                                      << QPoint(10, 10) << tenByTen;
        QTest::newRow("middle button") << int(Qt::MiddleButton) << QPoint(10, 10) << QPoint(20, 20)
                                       << QPoint(20, 20) << tenByTen;
        // The release point decides, not the last move: 300,200 to 290,230 spans 10 by 30, though
        // the pointer was last moved to 310,210.
        QTest::newRow("released away from the last move")
            << int(Qt::LeftButton) << QPoint(300, 200) << QPoint(310, 210) << QPoint(290, 230)
            << QRect(290, 200, 10, 30);
        QTest::newRow("one column") << int(Qt::LeftButton) << QPoint(30, 30) << QPoint(30, 60)
                                    << QPoint(30, 60) << QRect(30, 30, 0, 30);
        QTest::newRow("press and release in place")
            << int(Qt::LeftButton) << QPoint(30, 30) << QPoint(30, 30) << QPoint(30, 30)
            << QRect(30, 30, 0, 0);
        // The press point is the excluded far corner here: 639 - 600 = 39 and 479 - 400 = 79, so
        // column 639 and row 479 stay out.
        QTest::newRow("bottom-right corner of the screen")
            << int(Qt::LeftButton) << QPoint(639, 479) << QPoint(600, 400) << QPoint(600, 400)
            << QRect(600, 400, 39, 79);
    }
    void selectionGivesThoseScreenPixels() {
        QFETCH(int, button);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QPoint, release);
        QFETCH(QRect, expected);
        TUCatchScreenShow overlay(*desktop);
        const Outcome out = capture(overlay, [&] {
            QTest::mouseMove(&overlay, from);
            QTest::mousePress(&overlay, Qt::MouseButton(button), {}, from);
            QTest::mouseMove(&overlay, to);
            QTest::mouseRelease(&overlay, Qt::MouseButton(button), {}, release);
            // Accepting takes the left button whichever button made the selection, and without it
            // the overlay would stay open.
            doubleClick(&overlay, Qt::LeftButton, release);
        });
        QVERIFY(!out.leftOpen);
        QCOMPARE(out.code, int(QDialog::Accepted));
        // QRect counts a rectangle with no width or no height as empty, so the 0 by 30 column
        // yields a null picture just as the 0 by 0 click does, although both are accepted.
        if (expected.isEmpty()) {
            QVERIFY(out.result.isNull());
            return;
        }
        QCOMPARE(out.result.size(), expected.size());
        QCOMPARE(out.result, desktop->screen.copy(expected));
    }

    void doubleClickAsFirstActionAcceptsAnEmptyPicture() {
        TUCatchScreenShow overlay(*desktop);
        const Outcome out = capture(overlay, [&] {
            QTest::mouseMove(&overlay, QPoint(50, 50));
            doubleClick(&overlay, Qt::LeftButton, QPoint(50, 50));
        });
        QVERIFY(!out.leftOpen);
        QCOMPARE(out.code, int(QDialog::Accepted));
        QVERIFY(out.result.isNull());
    }

    void onlyLeftDoubleClickAcceptsAndASelectionCannotBeRedrawn() {
        TUCatchScreenShow overlay(*desktop);
        const Outcome out = capture(overlay, [&] {
            // Leaves a band of 40,40 with size 20 by 10, which the steps below must not change.
            drag(&overlay, Qt::RightButton, QPoint(40, 40), QPoint(60, 50));
            doubleClick(&overlay, Qt::RightButton, QPoint(60, 50));
            doubleClick(&overlay, Qt::MiddleButton, QPoint(60, 50));
            QVERIFY(overlay.isVisible());
            // A new drag over the made selection starts nothing.
            drag(&overlay, Qt::LeftButton, QPoint(100, 100), QPoint(200, 200));
            QCOMPARE(overlay.selectionState().SelectState, SelectPhase::Selected);
            QCOMPARE(overlay.selectionState().band(), QRect(40, 40, 20, 10));
            // This point lies outside the band: accepting does not depend on where the
            // double-click lands, and the picture is still the first selection.
            doubleClick(&overlay, Qt::LeftButton, QPoint(150, 150));
        });
        QVERIFY(!out.leftOpen);
        QCOMPARE(out.code, int(QDialog::Accepted));
        QCOMPARE(out.result, desktop->screen.copy(40, 40, 20, 10));
    }

    // presses and releases act as flags for how far a drag gets before Esc; state is the phase
    // that must result, checked before the key is sent.
    void escapeCancelsInEveryState_data() {
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("releases");
        QTest::addColumn<SelectPhase>("state");
        QTest::newRow("following") << 0 << 0 << SelectPhase::Following;
        QTest::newRow("dragging") << 1 << 0 << SelectPhase::Dragging;
        QTest::newRow("selected") << 1 << 1 << SelectPhase::Selected;
    }
    void escapeCancelsInEveryState() {
        QFETCH(int, presses);
        QFETCH(int, releases);
        QFETCH(SelectPhase, state);
        TUCatchScreenShow overlay(*desktop);
        const Outcome out = capture(overlay, [&] {
            QTest::mouseMove(&overlay, QPoint(70, 70));
            if (presses)
                QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(70, 70));
            QTest::mouseMove(&overlay, QPoint(90, 95));
            if (releases)
                QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(90, 95));
            QCOMPARE(overlay.selectionState().SelectState, state);
            // Another key must leave the overlay open, so that the closing below is due to Esc.
            QTest::keyClick(&overlay, Qt::Key_A);
            QVERIFY(overlay.isVisible());
            QTest::keyClick(&overlay, Qt::Key_Escape);
            // The button held through Esc is let go after the overlay has closed.
            if (presses && !releases)
                QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(90, 95));
        });
        QVERIFY(!out.leftOpen);
        QCOMPARE(out.code, int(QDialog::Rejected));
        // Holds for the selected row too: a finished selection yields nothing when it is
        // cancelled.
        QVERIFY(out.result.isNull());

        // The next capture starts in the crosshair phase whatever the last one ended in.
        const Outcome again = capture(overlay, [&] {
            // The same overlay object runs again, so state left from a cancelled drag or selection
            // would show here.
            QCOMPARE(overlay.selectionState().SelectState, SelectPhase::Following);
            QVERIFY(!overlay.selectionState().IsDragging);
            QTest::keyClick(&overlay, Qt::Key_Escape);
        });
        QVERIFY(!again.leftOpen);
    }

    void crosshairAndBandInvertPixelsButNeverTouchThePicture() {
        TUCatchScreenShow overlay(*desktop);
        const QImage& screen = desktop->screen;
        const Outcome out = capture(overlay, [&] {
            // Two moves, so that there is an earlier crosshair at 100,50 whose lines must have
            // vanished when the second is drawn.
            QTest::mouseMove(&overlay, QPoint(100, 50));
            QTest::mouseMove(&overlay, QPoint(120, 60));
            QImage shown = overlay.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.pixel(120, 10), inverted(screen.pixel(120, 10)));
            QCOMPARE(shown.pixel(300, 60), inverted(screen.pixel(300, 60)));
            // The lines cross here; inverting once for each line would restore the original colour
            // and fail.
            QCOMPARE(shown.pixel(120, 60), inverted(screen.pixel(120, 60)));
            QCOMPARE(shown.pixel(100, 10), screen.pixel(100, 10)); // the old crosshair is gone
            QCOMPARE(shown.pixel(121, 61), screen.pixel(121, 61));

            QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(120, 60));
            QTest::mouseMove(&overlay, QPoint(140, 90));
            shown = overlay.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.pixel(130, 60), inverted(screen.pixel(130, 60))); // band, top side
            // The band is 20 wide from 120, so its right side is column 139, the last selected
            // one, and not 140 under the pointer.
            QCOMPARE(shown.pixel(139, 70), inverted(screen.pixel(139, 70))); // band, right side
            QCOMPARE(shown.pixel(120, 10), screen.pixel(120, 10)); // no crosshair while dragging
            QCOMPARE(shown.pixel(130, 70), screen.pixel(130, 70)); // inside the band
            // The widget shows inverted pixels at this moment, yet the picture that the result is
            // cut from must be unchanged.
            QCOMPARE(overlay.frozenPicture(), screen);

            QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(140, 90));
            doubleClick(&overlay, Qt::LeftButton, QPoint(140, 90));
        });
        QVERIFY(!out.leftOpen);
        QCOMPARE(out.result, screen.copy(120, 60, 20, 30));
    }

    void unreadableScreenEndsTheCaptureBeforeAnythingShows() {
        desktop->failScreenReads = true;
        TUCatchScreenShow overlay(*desktop);
        bool shown = false;
        // Queued ahead of run() as a probe: should the overlay open after all, this notes it and
        // closes it, so the test fails instead of hanging.
        QTimer::singleShot(0, &overlay, [&] {
            shown = overlay.isVisible();
            overlay.reject();
        });
        QVERIFY_THROWS_EXCEPTION(platform::ScreenError, overlay.run());
        QVERIFY(!overlay.isVisible());
        // If run() threw before any event loop started, the probe is still waiting; this lets it
        // fire while the overlay and the flag exist.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
    }

private:
    // Overlays are built on a reference to this desktop. They are locals of the tests, so they are
    // gone before init() replaces it.
    std::unique_ptr<platform::FakePlatform> desktop;
};

ZERITH_GUI_TEST_MAIN(CaptureOverlayTest)
#include "test_capture_overlay.moc"
