// The whole-image harvest as the user sees it: a 3840 x 2160 preview with hundreds of thousands
// of distinct colours, from the command to the rows laid out in the colour list. Runs on Qt's
// offscreen platform, so no display is needed.

#include "ColourListModel.h"
#include "FakePlatform.h"
#include "Prompts.h"
#include "ZerithApplication.h"
#include "frmMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class AlwaysYes : public Prompts {
public:
    void message(QWidget*, const QString&) override {}
    bool ask(QWidget*, const QString&, DefaultAnswer) override { return true; }
    void error(QWidget*, const QString&) override {}
};

// 3840 x 2160 with `distinct` colours, spread over the picture in a scattered order.
QImage ManyColours(int distinct) {
    QImage image(3840, 2160, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t k = (state >> 8) % static_cast<std::uint32_t>(distinct);
            line[x] = 0xFF000000u | ((k * 2654435761u) & 0xFFFFFFu);
        }
    }
    return image;
}

struct Window {
    AlwaysYes answers;
    platform::FakePlatform desktop;
    std::unique_ptr<TFormMain> form;

    Window() {
        setPrompts(&answers);
        form = std::make_unique<TFormMain>(desktop);
        form->tmr1->stop();
        form->show();
        QCoreApplication::processEvents();
    }
    ~Window() {
        form.reset();
        setPrompts(nullptr);
    }
};

void BM_HarvestWholePictureIntoTheList(benchmark::State& state) {
    Window window;
    window.form->imgpreview->setPicture(ManyColours(static_cast<int>(state.range(0))));
    std::size_t added = 0;
    for (auto _ : state) {
        window.form->btn10Click();
        // The list shows the new rows: layout and one paint of the view.
        window.form->lvys->viewport()->repaint();
        QCoreApplication::processEvents();
        added = window.form->colourList().texts().size();
        state.PauseTiming();
        window.form->btn5Click();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["colours"] = static_cast<double>(added);
}
BENCHMARK(BM_HarvestWholePictureIntoTheList)
    ->Arg(1000)
    ->Arg(300000)
    ->Arg(800000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ZerithApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
