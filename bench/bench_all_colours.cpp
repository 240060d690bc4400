// All 16,777,216 colours of the cube in the colour list, as "添加所有颜色" leaves it on a picture
// that holds every colour: filling the list (goal: under a second, at most 16 bytes a row), and
// "计算多段偏色" at the default interval up to the filled deviation list and result field (goal:
// under a second). Beside them the pieces of the multi-segment command as it walked the list
// one colour at a time, to show where its seconds went. On Qt's offscreen platform.

#include "ColourListModel.h"
#include "DeviationListModel.h"
#include "DeviationSet.h"
#include "FakePlatform.h"
#include "NumberInput.h"
#include "Prompts.h"
#include "RatioReporter.h"
#include "ShownWindow.h"
#include "ZerithApplication.h"
#include "colour.h"
#include "frmMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t AllColours = 1u << 24;

// Every colour once, scattered as the columns of a picture would bring them.
std::vector<std::uint32_t> EveryColour() {
    std::vector<std::uint32_t> colours(AllColours);
    for (std::uint32_t i = 0; i < AllColours; ++i)
        colours[i] = (i * 2654435761u) & 0xFFFFFF; // odd factor: a permutation of the cube
    return colours;
}

std::vector<std::string> EveryColourText() {
    std::vector<std::string> texts;
    texts.reserve(AllColours);
    for (const std::uint32_t rgb : EveryColour())
        texts.push_back(colour::ColourTextOfRgb(rgb));
    return texts;
}

// The process's resident memory now and at its peak since the last reset, in bytes (Linux).
struct Resident {
    double now = 0;
    double peak = 0;
};

Resident ReadResident() {
    Resident resident;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        const double bytes = std::atof(line.c_str() + line.find(':') + 1) * 1024; // "... kB"
        if (line.starts_with("VmRSS:"))
            resident.now = bytes;
        else if (line.starts_with("VmHWM:"))
            resident.peak = bytes;
    }
    return resident;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Memory of the filled list in bytes a row, over what the process held before the colours to
// hand over were made, after the fill and at its peak (which holds those colours too).
void CountMemory(benchmark::State& state, const Resident& before, const Resident& after) {
    state.counters["B/row"] = (after.now - before.now) / AllColours;
    state.counters["peakB/row"] = (after.peak - before.now) / AllColours;
}

// "添加所有颜色" hands the list the colours it found; the list then shows its first rows.
void BM_FillListWithAllColours(benchmark::State& state) {
    const bool asTexts = state.range(0) != 0;
    ShownWindow window(true);
    Resident before, after;
    for (auto _ : state) {
        state.PauseTiming();
        window.form->btn5Click();
        QCoreApplication::processEvents();
        ResetPeak();
        before = ReadResident();
        std::vector<std::uint32_t> colours;
        std::vector<std::string> texts;
        if (asTexts)
            texts = EveryColourText();
        else
            colours = EveryColour();
        state.ResumeTiming();
        if (asTexts) {
            window.form->colourList().append(texts);
            std::vector<std::string>().swap(texts); // as the harvest drops its texts then
        } else {
            window.form->colourList().appendColours(std::move(colours));
        }
        window.showRows();
        state.PauseTiming();
        after = ReadResident();
        if (window.form->colourList().rowCount() != static_cast<int>(AllColours))
            state.SkipWithError("the list does not hold every colour");
        state.ResumeTiming();
    }
    CountMemory(state, before, after);
}
// 0: as colours (0xRRGGBB), 1: as texts.
BENCHMARK(BM_FillListWithAllColours)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The window with every colour in its list, in the order a harvest gives them.
struct FullWindow : ShownWindow {
    FullWindow() : ShownWindow(true) {
        form->colourList().appendColours(EveryColour());
        form->edtjiange->setText(QStringLiteral("30"));
        showRows();
    }
    // With `selected`, a few rows selected and one of them current, as after a click in the
    // list: the sort then has rows to follow.
    void restart(bool selected = false) {
        form->btn7Click();
        form->colourList().clear();
        form->colourList().appendColours(EveryColour());
        if (selected) {
            QAbstractItemModel* rows = form->lvys->model();
            form->lvys->setCurrentIndex(rows->index(5, 0));
            for (int row : {100, 70000, 9000000})
                form->lvys->selectionModel()->select(
                    rows->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        QCoreApplication::processEvents();
    }
};

// "计算多段偏色" in the window, its handler as the button runs it: the list sorted, the interval
// read once, the walk over the list's own colours with its progress, every group handed to the
// deviation list at once, the set text into the result field, both lists shown.
void BM_MultiSegmentAllColours(benchmark::State& state) {
    FullWindow window;
    std::size_t groups = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.restart(state.range(0) != 0);
        state.ResumeTiming();
        TFormMain& form = *window.form;
        const int currentRow = form.lvys->currentIndex().row();
        const std::string current = currentRow < 0 ? "" : form.colourList().text(currentRow);
        form.btn9Click();
        window.showRows();
        if (currentRow >= 0 && form.colourList().text(form.lvys->currentIndex().row()) != current)
            state.SkipWithError("the current row did not follow its colour");
        groups = form.deviationList().rows().size();
    }
    state.counters["groups"] = static_cast<double>(groups);
}
// 0: nothing selected in the colour list, 1: a few rows selected.
BENCHMARK(BM_MultiSegmentAllColours)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Its engine part alone: the sort of the colours and the walk.
void BM_MultiSegmentAllColoursEngine(benchmark::State& state) {
    const std::vector<std::uint32_t> scattered = EveryColour();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint32_t> colours = scattered;
        state.ResumeTiming();
        colour::SortByLuminance(colours, 0);
        const auto texts = colour::SegmentDeviations(colours, 30);
        benchmark::DoNotOptimize(colour::JoinDeviationSet(*texts));
    }
}
BENCHMARK(BM_MultiSegmentAllColoursEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

// The walk over the texts as the handler used to make it, with its callbacks one at a time: the
// interval field read at every step (0), a constant interval with the events check at every step
// (1), a constant interval and no callback (2).
void BM_WalkAllColourTexts(benchmark::State& state) {
    std::vector<std::string> texts = EveryColourText();
    colour::SortByLuminance(texts, 0);
    const QString field = QStringLiteral("30");
    const QString name = QStringLiteral("间隔");
    for (auto _ : state) {
        QElapsedTimer since;
        since.start();
        colour::IntervalSource interval = [] { return 30; };
        colour::YieldStep yield;
        if (state.range(0) == 0)
            interval = [&] { return ReadDecimalInt32(field, name); };
        if (state.range(0) <= 1) {
            yield = [&] {
                if (since.elapsed() > 30) {
                    QCoreApplication::processEvents();
                    since.restart();
                }
            };
        }
        benchmark::DoNotOptimize(colour::CalcMultiSegmentPs(texts, interval, {}, yield));
    }
}
BENCHMARK(BM_WalkAllColourTexts)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

class AllColoursReporter : public bench::RatioReporter {
    void Summary() override {
        std::printf("\nGoals:\n");
        Limit("BM_FillListWithAllColours/0", 1.0);
        Limit("BM_FillListWithAllColours/1", 1.0);
        Limit("BM_MultiSegmentAllColours/0", 1.0);
        Limit("BM_MultiSegmentAllColours/1", 1.0);
        std::printf("  the list's memory: B/row at most 16 (see the counters above)\n");
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ZerithApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AllColoursReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
