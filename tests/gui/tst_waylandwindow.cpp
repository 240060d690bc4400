// The window on a real Wayland desktop (tests/wayland/with-sway.sh: headless sway with the
// screenshot portal), natively and through XWayland: a capture through the real overlay gives
// the screen's exact device pixels on every output and at every scale, the picking overlay adds
// the colour under the pointer, `ZerithCalculator --capture` reaches the copy that runs, and the
// window explains the desktop once without an error box.

#include "CaptureDriver.h"
#include "ColourListModel.h"
#include "CoordinateReadout.h"
#include "GuiTestSupport.h"
#include "KnownDesktop.h"
#include "Platform.h"
#include "PreviewImage.h"
#include "SingleInstance.h"
#include "frmMain.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>

#include <memory>
#include <vector>

using knowndesktop::Desktop;

namespace {

// The first pixel of `image`, whose top-left lies at `origin` on the desktop, that is not the
// known one, described; empty when all are.
QString firstMismatch(const QImage& image, QPoint origin, const Desktop& desktop) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint device = origin + QPoint(x, y);
            const std::uint32_t seen = image.pixel(x, y) & 0xFFFFFFu;
            if (seen != desktop.colourAt(device))
                return QString("device pixel (%1, %2) is %3, expected %4")
                    .arg(device.x())
                    .arg(device.y())
                    .arg(seen, 6, 16, QChar('0'))
                    .arg(desktop.colourAt(device), 6, 16, QChar('0'));
        }
    return {};
}

QString colourText(std::uint32_t rgb) {
    return QString("%1").arg(rgb, 6, 16, QChar('0')).toUpper();
}

} // namespace

class WaylandWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        desktop_ = Desktop::fromEnvironment();
        QVERIFY2(desktop_.valid(), "run under tests/wayland/with-sway.sh");
        backend_ = platform::CreatePlatform();
        // The window's explanation of the desktop, which it shows on start.
        startBoxes_ = std::make_unique<RecordingPrompts>();
        form_ = std::make_unique<TFormMain>(*backend_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        driver_.mainWindow = form_.get();
    }
    void cleanupTestCase() {
        form_.reset();
        pictures_.clear();
        backend_.reset();
    }

    // A drag on each output's overlay window gives exactly those device pixels of the screen.
    void captureIsExactThroughTheOverlay_data() {
        QTest::addColumn<int>("output");
        for (int i = 0; i < desktop_.outputs; ++i)
            QTest::newRow(qPrintable(QString("output %1").arg(i))) << i;
    }
    void captureIsExactThroughTheOverlay() {
        QFETCH(int, output);
        showPictures();
        if (QTest::currentTestFailed())
            return;
        if (QGuiApplication::platformName() == "xcb" && desktop_.scale != 1)
            QSKIP("X programs are drawn enlarged at this scale: their pixels are not the screen's");
        RecordingPrompts boxes;
        QRect onScreen;
        QString problem;
        driver_.arm([&](TUCatchScreenShow& overlay) {
            QWidget* window = nullptr;
            for (QWidget* w : overlay.monitorWindows())
                if (w->windowHandle() && desktop_.outputOf(*w->windowHandle()->screen()) == output)
                    window = w;
            if (!window) {
                problem = "no overlay window on that output";
                return;
            }
            // Full screen on its own output, not moved to the primary one.
            QTRY_COMPARE(window->size(), window->windowHandle()->screen()->geometry().size());
            QTRY_VERIFY(window->windowHandle()->isExposed());
            // On the screen, the overlay covers its own output at its own scale: its crosshair
            // inverts the very device column of the pointer there, and not the next one.
            const QPoint from(10, 20);
            const QPoint device = QPoint(output * desktop_.outputSize.width(), 0) +
                                  from * desktop_.scale + QPoint(0, 7);
            bool crossSeen = false;
            // A loaded machine (two cores, the sanitizer build) may take seconds until the
            // compositor shows the overlay's frame: the move is made again until it does.
            QDeadlineTimer deadline(10000);
            while (!crossSeen && !deadline.hasExpired()) {
                QMouseEvent move(QEvent::MouseMove, QPointF(from),
                                 window->mapToGlobal(QPointF(from)), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(window, &move);
                QTest::qWait(50);
                const QImage shot = backend_->grabScreen(QRect(device, QSize(2, 1)));
                crossSeen =
                    (shot.pixel(0, 0) & 0xFFFFFFu) == (~desktop_.colourAt(device) & 0xFFFFFFu) &&
                    (shot.pixel(1, 0) & 0xFFFFFFu) == desktop_.colourAt(device + QPoint(1, 0));
            }
            if (!crossSeen) {
                problem = "the overlay's crosshair is not on the screen where it belongs";
                return;
            }
            SelectAndAccept(*window, from, QPoint(45, 38));
        });
        form_->btn1Click();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(driver_.ran);
        QVERIFY(driver_.hiddenWindowSeen);
        QVERIFY(!driver_.leftOpen);
        QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.shown.join('\n')));
        const int s = desktop_.scale;
        const QPoint corner(output * desktop_.outputSize.width(), 0);
        const QRect expected(corner + QPoint(10, 20) * s,
                             corner + QPoint(45, 38) * s - QPoint(1, 1));
        QCOMPARE(form_->coordinates().capturedRect().value_or(QRect()), expected);
        const QImage picture = form_->imgpreview->picture();
        QCOMPARE(picture.size(), expected.size());
        problem = firstMismatch(picture, expected.topLeft(), desktop_);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Alt+1 opens the snapshot; the pixel under the pointer (moved there by the arrows, one
    // device pixel a press) goes into the colour list, or nothing on Esc.
    void pickingAddsTheColourUnderThePointer_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<QPoint>("nudge");
        QTest::newRow("click") << 0 << QPoint();
        QTest::newRow("arrows, then Enter") << 1 << QPoint(3, -2);
        QTest::newRow("Esc") << 2 << QPoint();
    }
    void pickingAddsTheColourUnderThePointer() {
        QFETCH(int, way);
        QFETCH(QPoint, nudge);
        showPictures();
        if (QTest::currentTestFailed())
            return;
        if (QGuiApplication::platformName() == "xcb" && desktop_.scale != 1)
            QSKIP("X programs are drawn enlarged at this scale: their pixels are not the screen's");
        RecordingPrompts boxes;
        form_->colourList().clear();
        const int output = desktop_.outputs - 1;
        const QPoint at(57, 33);
        bool picking = false;
        driver_.arm([&](TUCatchScreenShow& overlay) {
            picking = overlay.mode() == TUCatchScreenShow::Mode::Pick;
            QWidget* window = nullptr;
            for (QWidget* w : overlay.monitorWindows())
                if (w->windowHandle() && desktop_.outputOf(*w->windowHandle()->screen()) == output)
                    window = w;
            QVERIFY(window);
            QTRY_VERIFY(window->windowHandle()->isExposed());
            // A move as the desktop's pointer events bring it (the toolkit cannot move the
            // pointer here).
            QMouseEvent move(QEvent::MouseMove, QPointF(at), window->mapToGlobal(QPointF(at)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window, &move);
            if (way == 0) {
                QTest::mouseClick(window, Qt::LeftButton, {}, at);
                return;
            }
            if (way == 2) {
                QTest::keyClick(window, Qt::Key_Escape);
                return;
            }
            for (int i = 0; i < std::abs(nudge.x()); ++i)
                QTest::keyClick(window, nudge.x() > 0 ? Qt::Key_Right : Qt::Key_Left);
            for (int i = 0; i < std::abs(nudge.y()); ++i)
                QTest::keyClick(window, nudge.y() > 0 ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(window, Qt::Key_Return);
        });
        form_->AddProbedColor();
        QVERIFY(driver_.ran);
        QVERIFY(picking);
        QVERIFY(!driver_.leftOpen);
        QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.shown.join('\n')));
        if (way == 2) {
            QCOMPARE(form_->colourList().rowCount(), 0);
            return;
        }
        const QPoint device =
            QPoint(output * desktop_.outputSize.width(), 0) + at * desktop_.scale + nudge;
        QCOMPARE(form_->colourList().rowCount(), 1);
        QCOMPARE(QString::fromStdString(form_->colourList().text(0)),
                 colourText(desktop_.colourAt(device)));
        QCOMPARE(form_->edtrgb->text(), colourText(desktop_.colourAt(device)));
    }

    // The bound keys' command reaches this copy; a plain start brings it forward instead of
    // opening a second window.
    void startsFromTheCommandLineReachTheRunningCopy() {
        SingleInstance instance;
        QVERIFY(!instance.handOver(StartCommand::Show, true)); // this copy is the first
        instance.serve(*form_,
                       {[this] { form_->btn1Click(); }, [this] { form_->AddProbedColor(); }},
                       StartCommand::Show);
        bool captured = false;
        driver_.arm([&](TUCatchScreenShow& overlay) {
            captured = overlay.mode() == TUCatchScreenShow::Mode::Select;
            QTest::keyClick(&overlay, Qt::Key_Escape);
        });
        QProcess capture;
        capture.start(ZERITH_CALCULATOR, {"--capture"});
        QTRY_VERIFY_WITH_TIMEOUT(capture.state() == QProcess::NotRunning, 10000);
        QCOMPARE(capture.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(driver_.ran, 5000);
        QVERIFY(captured);

        form_->hide();
        QProcess plain;
        plain.start(ZERITH_CALCULATOR, QStringList{});
        QTRY_VERIFY_WITH_TIMEOUT(plain.state() == QProcess::NotRunning, 10000);
        QCOMPARE(plain.exitCode(), 0);
        QTRY_VERIFY(form_->isVisible());
    }

    // No error box, whatever the probe's timer meets; the desktop is explained once.
    void theWindowExplainsTheDesktopOnceAndShowsNoErrorBox() {
        RecordingPrompts boxes;
        TFormMain form(*backend_);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(1000); // several ticks of the probe
        QVERIFY(boxes.errors.isEmpty());
        QCOMPARE(boxes.messages.size(), 1);
        QVERIFY2(boxes.messages.front().contains("ZerithCalculator --capture"),
                 qPrintable(boxes.messages.front()));
    }

private:
    // Shows the known pictures and waits until the desktop shows exactly them.
    void showPictures() {
        // The known pictures full screen on every output, over the window. The desktop keeps
        // one full-screen window a workspace, so each overlay took the pictures out of it:
        // they ask for it again. (Made once: windows made anew after a capture did not always
        // show.)
        if (pictures_.empty())
            for (QScreen* screen : QGuiApplication::screens())
                pictures_.push_back(std::make_unique<knowndesktop::PictureWindow>(
                    screen,
                    knowndesktop::knownPicture(desktop_.outputOf(*screen), desktop_.outputSize)));
        for (const auto& picture : pictures_) {
            if (picture->isVisible())
                picture->showNormal();
            picture->showFullScreen();
        }
        for (const auto& picture : pictures_)
            QVERIFY(QTest::qWaitForWindowExposed(picture.get()));
        // The desktop shows their first frames a moment after they are exposed.
        QRect all;
        for (const QRect& monitor : backend_->monitorRects())
            all |= monitor;
        // Nothing else either: no window over them, nothing left of an overlay.
        QString problem;
        for (int attempt = 0; attempt < 40; ++attempt) {
            problem = firstMismatch(backend_->grabScreen(all), all.topLeft(), desktop_);
            if (problem.isEmpty())
                return;
            QTest::qWait(50);
        }
        qWarning("%s", qPrintable(problem));
        QFAIL("the desktop does not show the pictures");
    }

    Desktop desktop_;
    std::unique_ptr<RecordingPrompts> startBoxes_;
    std::unique_ptr<platform::Platform> backend_;
    std::unique_ptr<TFormMain> form_;
    std::vector<std::unique_ptr<knowndesktop::PictureWindow>> pictures_;
    CaptureDriver driver_;
};

ZERITH_GUI_TEST_MAIN(WaylandWindowTest)

#include "tst_waylandwindow.moc"
