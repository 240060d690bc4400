// The Wayland desktop backend on a real Wayland desktop (tests/wayland/with-sway.sh: headless
// sway with the screenshot portal): a known picture shown full screen on every output comes
// back from the screen exactly, in device pixels, at the outputs' scale; on XWayland too.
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

// Every device pixel of every output has its own colour, so a picture shifted, scaled or
// taken from the wrong output by a single pixel does not match.
std::uint32_t knownColour(int output, QPoint device) {
    const int x = device.x(), y = device.y();
    return static_cast<std::uint32_t>(((x & 0xFF) << 16) | ((y & 0xFF) << 8) |
                                      ((x >> 8) & 0x7) << 5 | ((y >> 8) & 0x7) << 2 |
                                      (output & 0x3));
}

QImage knownPicture(int output, QSize deviceSize) {
    QImage picture(deviceSize, QImage::Format_RGB32);
    for (int y = 0; y < deviceSize.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < deviceSize.width(); ++x)
            line[x] = 0xFF000000u | knownColour(output, {x, y});
    }
    return picture;
}

// A full-screen window showing one output's known picture, one picture pixel a device pixel.
class PictureWindow : public QRasterWindow {
public:
    PictureWindow(QScreen* screen, QImage picture) : picture_(std::move(picture)) {
        // The toolkit moves a window to the screen its geometry lies on, and asks the desktop
        // for full screen on that one.
        setScreen(screen);
        setGeometry(screen->geometry());
        setFlags(Qt::FramelessWindowHint);
        picture_.setDevicePixelRatio(screen->devicePixelRatio());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), picture_);
    }

private:
    QImage picture_;
};

// What the desktop was set up with (tests/wayland/with-sway.sh says).
struct Desktop {
    int scale = 1;
    int outputs = 1;
    QSize outputSize; // device pixels of each output; they stand side by side, left to right
};

Desktop desktopFromEnvironment() {
    Desktop d;
    d.scale = qEnvironmentVariableIntValue("ZERITH_SWAY_SCALE");
    d.outputs = qEnvironmentVariableIntValue("ZERITH_SWAY_OUTPUTS");
    const QStringList size = qEnvironmentVariable("ZERITH_SWAY_SIZE").split('x');
    if (size.size() == 2)
        d.outputSize = QSize(size[0].toInt(), size[1].toInt());
    return d;
}

// The first pixel of `image` (whose top-left is `origin` on the desktop) that differs from the
// known pictures, described; empty when all match. Pixels outside every output are black.
QString firstMismatch(const QImage& image, QPoint origin, const Desktop& desktop) {
    const int w = desktop.outputSize.width(), h = desktop.outputSize.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint device = origin + QPoint(x, y);
            const int output = device.x() >= 0 ? device.x() / w : -1;
            const bool on =
                output >= 0 && output < desktop.outputs && device.y() >= 0 && device.y() < h;
            const std::uint32_t wanted =
                on ? knownColour(output, device - QPoint(output * w, 0)) : 0;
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
        desktop_ = desktopFromEnvironment();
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
