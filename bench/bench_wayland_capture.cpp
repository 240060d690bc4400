// A capture on a Wayland desktop, as the capture overlay takes it before it shows: the monitors'
// layout and one picture of the whole desktop through the screenshot portal. The target is
// below 300 ms for 1920 x 1080.
//
// Run it on the headless desktop, e.g.
//   QT_QPA_PLATFORM=wayland tests/wayland/with-sway.sh --size 1920x1080
//   build/release/bench/zerith_bench_wayland
// The desktop shows a full-screen window: the portal's picture is compressed on its way, so
// what the screen shows counts. "Detailed" is a picture with a new colour at every pixel (the
// worst for the compression), "Plain" one flat colour.

#include "Platform.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

class PictureWindow : public QRasterWindow {
public:
    explicit PictureWindow(QScreen* screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    void show(const QImage& picture) {
        picture_ = picture;
        picture_.setDevicePixelRatio(screen()->devicePixelRatio());
        showFullScreen();
        update();
        if (!QTest::qWaitForWindowExposed(this))
            std::fprintf(stderr, "the picture window was not shown\n");
        // A few frames for the desktop to show it.
        QTest::qWait(300);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), picture_);
    }

private:
    QImage picture_;
};

QImage screenPicture(QSize size, bool detailed) {
    QImage picture(size, QImage::Format_RGB32);
    if (!detailed) {
        picture.fill(QColor(0x1E, 0x90, 0xFF));
        return picture;
    }
    QRandomGenerator random(27);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return picture;
}

void Capture(benchmark::State& state, bool detailed) {
    const std::unique_ptr<platform::Platform> desktop = platform::CreatePlatform();
    std::vector<std::unique_ptr<PictureWindow>> windows;
    for (QScreen* screen : QGuiApplication::screens()) {
        windows.push_back(std::make_unique<PictureWindow>(screen));
        const QSize device =
            (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
        windows.back()->show(screenPicture(device, detailed));
    }
    QSize size;
    for (auto _ : state) {
        QRect all;
        for (const QRect& monitor : desktop->monitorRects())
            all |= monitor;
        try {
            const QImage shot = desktop->grabScreen(all);
            size = shot.size();
            benchmark::DoNotOptimize(shot.constBits());
        } catch (const platform::ScreenError& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}

void Detailed(benchmark::State& state) {
    Capture(state, true);
}
void Plain(benchmark::State& state) {
    Capture(state, false);
}

BENCHMARK(Detailed)
    ->Name("WaylandCapture/Detailed")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1);
BENCHMARK(Plain)
    ->Name("WaylandCapture/Plain")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1);

class CaptureReporter : public bench::RatioReporter {
    void Summary() override {
        std::printf("\nGoals (1920 x 1080):\n");
        Limit("WaylandCapture/Detailed", 0.3);
        Limit("WaylandCapture/Plain", 0.3);
    }
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    CaptureReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
