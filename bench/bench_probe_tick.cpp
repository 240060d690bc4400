// What one tick of the live probe costs the program: the 20 x 20 grab, the enlargement, the
// repaint of the magnifier square and the read-out. The core_ppm counter is that cost at one
// tick every 150 ms, in millionths of one core (the whole process, every thread): the target is
// below 1 % of a core, 10000 ppm.
//
// With DISPLAY set the ticks read the real X screen (the backend's requests included); without
// it they run on Qt's offscreen platform against the fake desktop.

#include "FakePlatform.h"
#include "Platform.h"
#include "ZerithApplication.h"
#include "frmMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

constexpr double TickSeconds = 0.150;

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The process's CPU time per tick since `start`, as millionths of a core at one tick per 150 ms.
double CorePpm(const benchmark::State& state, double start) {
    const double perTick = (ProcessCpuSeconds() - start) / static_cast<double>(state.iterations());
    return perTick / TickSeconds * 1e6;
}

bool OnRealScreen() {
    return std::getenv("DISPLAY") != nullptr;
}

std::unique_ptr<platform::Platform> Desktop() {
    if (OnRealScreen())
        return platform::CreatePlatform();
    auto fake = std::make_unique<platform::FakePlatform>();
    fake->screen = QImage(1280, 1024, QImage::Format_RGB888);
    for (int y = 0; y < fake->screen.height(); ++y)
        for (int x = 0; x < fake->screen.width(); ++x)
            fake->screen.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    return fake;
}

// Moves the pointer, on the fake desktop or the real one.
void PutPointer(platform::Platform& desktop, QPoint at) {
    if (auto* fake = dynamic_cast<platform::FakePlatform*>(&desktop)) {
        fake->pointer = at;
        return;
    }
    if (const auto now = desktop.cursorPos())
        desktop.movePointerBy(at.x() - now->x(), at.y() - now->y());
}

struct Window {
    std::unique_ptr<platform::Platform> desktop = Desktop();
    std::unique_ptr<TFormMain> form;

    Window() {
        form = std::make_unique<TFormMain>(*desktop);
        form->tmr1->stop();
        form->move(300, 200);
        form->show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
};

// The pointer stands still over an unchanging screen: the usual idle tick.
void BM_ProbeTickStill(benchmark::State& state) {
    Window window;
    PutPointer(*window.desktop, QPoint(100, 100));
    const double start = ProcessCpuSeconds();
    for (auto _ : state) {
        window.form->tmr1Timer();
        QCoreApplication::processEvents();
    }
    state.counters["core_ppm"] = CorePpm(state, start);
}
BENCHMARK(BM_ProbeTickStill)->Unit(benchmark::kMicrosecond);

// The picture under the pointer changes every tick: enlargement and repaint every time.
void BM_ProbeTickMoving(benchmark::State& state) {
    Window window;
    int step = 0;
    const double start = ProcessCpuSeconds();
    for (auto _ : state) {
        PutPointer(*window.desktop, QPoint(50 + (step % 2) * 37, 60 + (step % 3) * 23));
        ++step;
        window.form->tmr1Timer();
        QCoreApplication::processEvents();
    }
    state.counters["core_ppm"] = CorePpm(state, start);
}
BENCHMARK(BM_ProbeTickMoving)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!OnRealScreen())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ZerithApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
