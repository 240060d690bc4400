// The Wayland desktop backend on a real Wayland desktop (tests/wayland/with-sway.sh: headless
// sway with the screenshot portal): a known picture shown full screen on every output comes
// back from the screen exactly, in device pixels, at the outputs' scale; on XWayland too.
#include "KnownDesktop.h"
#include "Platform.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using knowndesktop::Desktop;
using knowndesktop::knownColour;
using knowndesktop::knownPicture;
using knowndesktop::PictureWindow;

// The first pixel of `image` (whose top-left is `origin` on the desktop) that differs from the
// known pictures, described; empty when all match. Pixels outside every output are black.
QString firstMismatch(const QImage& image, QPoint origin, const Desktop& desktop) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint device = origin + QPoint(x, y);
            const std::uint32_t wanted = desktop.colourAt(device);
            const std::uint32_t seen = image.pixel(x, y) & 0xFFFFFFu;
            if (seen != wanted)
                return QString("device pixel (%1, %2) is %3, expected %4")
                    .arg(device.x())
                    .arg(device.y())
                    .arg(seen, 6, 16, QChar('0'))
                    .arg(wanted, 6, 16, QChar('0'));
        }
    }
    return {};
}

} // namespace

class WaylandDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        desktop_ = Desktop::fromEnvironment();
        QVERIFY2(desktop_.outputs > 0 && !desktop_.outputSize.isEmpty(),
                 "run under tests/wayland/with-sway.sh");
        backend_ = platform::CreatePlatform();
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), desktop_.outputs);
        for (QScreen* screen : screens) {
            // The outputs stand left to right; each window shows its output's picture.
            const int output =
                screen->geometry().x() * desktop_.scale / desktop_.outputSize.width();
            windows_.push_back(
                std::make_unique<PictureWindow>(screen, knownPicture(output, desktop_.outputSize)));
            windows_.back()->showFullScreen();
        }
        for (const auto& window : windows_)
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase() { windows_.clear(); }

    // A pointer outside the program's windows is unknown there: said so, not made up.
    void pointerIsKnownOnlyToOwnWindows() {
        const platform::Capabilities can = backend_->capabilities();
        QVERIFY(!can.pointerAnywhere);
        QVERIFY(!can.movesPointer);
        QVERIFY(!can.liveScreenReads);
        QVERIFY(!backend_->cursorPos().has_value());
        backend_->movePointerBy(3, 0);
        // sway has no shortcut portal: no hotkey is claimed to work.
        QVERIFY(!backend_->hotkeysSupported());
        QVERIFY(!backend_->registerHotkey("ZerithPshotKey", platform::ModControl, platform::VkQ));
    }

    // Every output in device pixels, side by side, the primary first; each names its screen.
    void monitorsAreInDevicePixels() {
        const std::vector<QRect> monitors = backend_->monitorRects();
        QCOMPARE(static_cast<int>(monitors.size()), desktop_.outputs);
        std::vector<QRect> expected;
        for (int i = 0; i < desktop_.outputs; ++i)
            expected.push_back(
                QRect(QPoint(i * desktop_.outputSize.width(), 0), desktop_.outputSize));
        for (const QRect& monitor : monitors)
            QVERIFY2(std::find(expected.begin(), expected.end(), monitor) != expected.end(),
                     qPrintable(QString("unexpected monitor %1,%2 %3x%4")
                                    .arg(monitor.x())
                                    .arg(monitor.y())
                                    .arg(monitor.width())
                                    .arg(monitor.height())));
        QCOMPARE(backend_->primaryScreenRect(), monitors.front());
        QCOMPARE(backend_->screenOf(monitors.front()), QGuiApplication::primaryScreen());
        for (const QRect& monitor : monitors) {
            const QScreen* screen = backend_->screenOf(monitor);
            QVERIFY(screen);
            QCOMPARE(screen->geometry().topLeft() * desktop_.scale, monitor.topLeft());
        }
        QVERIFY(!backend_->screenOf(QRect(1, 1, 10, 10)));
    }

    void captureIsExact_data() {
        QTest::addColumn<QRect>("area");
        const int w = desktop_.outputSize.width(), h = desktop_.outputSize.height();
        const int all = w * desktop_.outputs;
        QTest::newRow("the whole desktop") << QRect(0, 0, all, h);
        QTest::newRow("one output's corner") << QRect(w - 7, h - 5, 7, 5);
        QTest::newRow("past the desktop's edges, black there") << QRect(-3, -2, all + 6, 9);
        if (desktop_.outputs > 1)
            QTest::newRow("across two outputs") << QRect(w - 20, h / 2, 40, 10);
    }

    // What the windows show comes back exactly, pixel for pixel.
    void captureIsExact() {
        QFETCH(QRect, area);
        if (QGuiApplication::platformName() == "xcb" && desktop_.scale != 1)
            QSKIP("X programs are drawn enlarged at this scale: their pixels are not the "
                  "screen's");
        // The desktop shows the windows' first frames a moment after they are exposed.
        QString problem;
        QImage shot;
        for (int attempt = 0; attempt < 20; ++attempt) {
            shot = backend_->grabScreen(area);
            QCOMPARE(shot.size(), area.size());
            problem = firstMismatch(shot, area.topLeft(), desktop_);
            if (problem.isEmpty())
                break;
            QTest::qWait(100);
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void pixelAtReadsOnePixel() {
        if (QGuiApplication::platformName() == "xcb" && desktop_.scale != 1)
            QSKIP("X programs are drawn enlarged at this scale");
        const QPoint last(desktop_.outputs * desktop_.outputSize.width() - 1,
                          desktop_.outputSize.height() - 1);
        const QPoint inLast =
            last - QPoint((desktop_.outputs - 1) * desktop_.outputSize.width(), 0);
        QCOMPARE(backend_->pixelAt(last), knownColour(desktop_.outputs - 1, inLast));
        QCOMPARE(backend_->pixelAt(QPoint(-1, 0)), 0u);
    }

private:
    Desktop desktop_;
    std::unique_ptr<platform::Platform> backend_;
    std::vector<std::unique_ptr<PictureWindow>> windows_;
};

QTEST_MAIN(WaylandDesktopTest)

#include "tst_waylanddesktop.moc"
