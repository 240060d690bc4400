// Multi-point patterns on a 3840x2160 screen, beside the baselines they are judged by, in one
// run (the ratios are printed at the end).
//
// The screen: random colours of a 64-colour palette, with the first colour of the pattern
// sprinkled over 1 % of the pixels, and the whole pattern at 24 places.
//
//   Pattern/BinarizeFirst      BinarizeBitmap of the first colour alone, one thread: the
//                              baseline of finding every match.
//   Pattern/FindAll            every match of a 10-point pattern, one thread
//                              (target: within 1.5x of Pattern/BinarizeFirst).
//   Pattern/OpenCvPeer         the same matches the way OpenCV-based engines find them (inRange
//                              mask of the first colour, each candidate checked), when built
//                              with OpenCV (target: FindAll/all at least 10x faster).
//   Pattern/FindAll/all        the same on every hardware thread.
//   Pattern/FindFirst          the first match in row order, one thread.
//   Pattern/Pick               choosing a pattern for a 200x100 button of the screen, with two
//                              other 4K screens where it must not match, each showing look-alike
//                              buttons with other labels (target: < 1 s).

#include "DeviationSet.h"
#include "Pattern.h"
#include "PatternPick.h"
#include "PatternScenes.h"
#include "RatioReporter.h"
#include "colour.h"

#if defined(ZERITH_BENCH_WITH_OPENCV)
#include "peers/opencv_pattern.h"
#endif

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace colour;
using namespace patternscenes;

// The 10 offsets of the pattern, and its colours as taken from the place (100, 100).
const int offsets[10][2] = {{3, 0},  {0, 3},  {-4, 2}, {7, -5},  {12, 1},
                            {-9, 8}, {5, 11}, {15, 4}, {-2, -6}, {20, 9}};

struct Scene {
    Image screen;
    Pattern pattern;
};

const Scene& TheScene() {
    static const Scene scene = [] {
        Scene s{NoiseScreen(2023, 0.01), {}};
        Set(s.screen, 100, 100, firstColour);
        s.pattern.first = {"1E90FF-000000"};
        for (const auto& o : offsets) {
            char text[16];
            std::snprintf(text, sizeof text, "%06X-000000", Get(s.screen, 100 + o[0], 100 + o[1]));
            s.pattern.points.push_back({o[0], o[1], false, {text}});
        }
        // The whole pattern at 24 more places.
        std::mt19937 random(9);
        for (int copy = 0; copy < 24; ++copy) {
            const int x = 40 + static_cast<int>(random() % (width - 80));
            const int y = 40 + static_cast<int>(random() % (height - 80));
            for (int dy = -10; dy <= 12; ++dy) {
                for (int dx = -10; dx <= 21; ++dx) {
                    Set(s.screen, x + dx, y + dy, Get(s.screen, 100 + dx, 100 + dy));
                }
            }
        }
        return s;
    }();
    return scene;
}

void BinarizeFirst(benchmark::State& state) {
    const Scene& scene = TheScene();
    const std::vector<TColorFw> ranges = ToColorFws(scene.pattern.first);
    for (auto _ : state) {
        Image match = BinarizeBitmap(scene.screen.view(), ranges, {.threads = 1});
        benchmark::DoNotOptimize(match.data());
    }
}

void FindAllBench(benchmark::State& state) {
    const Scene& scene = TheScene();
    const PatternMatcher matcher(scene.pattern);
    std::size_t found = 0;
    for (auto _ : state) {
        found = matcher.findAll(scene.screen.view(), {}).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = static_cast<double>(found);
    state.counters["first"] =
        static_cast<double>(CountPatternColours(scene.screen.view(), scene.pattern).first);
}

void FindAllThreads(benchmark::State& state) {
    const Scene& scene = TheScene();
    const PatternMatcher matcher(scene.pattern);
    FindOptions options;
    options.threads = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(matcher.findAll(scene.screen.view(), options).size());
    }
}

void FindFirstBench(benchmark::State& state) {
    const Scene& scene = TheScene();
    const PatternMatcher matcher(scene.pattern);
    for (auto _ : state) {
        benchmark::DoNotOptimize(matcher.findFirst(scene.screen.view(), {}));
    }
}

#if defined(ZERITH_BENCH_WITH_OPENCV)
void OpenCvPeer(benchmark::State& state) {
    const Scene& scene = TheScene();
    std::size_t found = 0;
    for (auto _ : state) {
        found = peers::OpenCvFindAll(scene.screen.view(), scene.pattern).size();
        benchmark::DoNotOptimize(found);
    }
    if (found != FindAll(scene.screen.view(), scene.pattern).size()) {
        state.SkipWithError("the peer finds other matches");
    }
    state.counters["matches"] = static_cast<double>(found);
}
#endif

void Pick(benchmark::State& state) {
    const PickScene& scene = ThePickScene();
    const ImageView against[] = {scene.others[0].view(), scene.others[1].view()};
    std::optional<PatternPick> pick;
    for (auto _ : state) {
        pick = PickPattern(scene.screen.view(), scene.target, against, {});
        benchmark::DoNotOptimize(pick);
    }
    if (!pick || !pick->unique()) {
        const std::string why = "no unique pattern: " + FormatPatternSet(pick->pattern.first) +
                                " " + FormatPatternPoints(pick->pattern.points) + ", " +
                                std::to_string(pick->matches) + " matches, " +
                                std::to_string(pick->against) + " against";
        state.SkipWithError(why.c_str());
        return;
    }
    state.counters["points"] = static_cast<double>(pick->pattern.points.size());
}

class Reporter : public bench::RatioReporter {
    void Summary() override {
        std::printf("\nPatterns on a 3840x2160 screen:\n");
        Ratio("Pattern/FindAll", "Pattern/BinarizeFirst", "<= 1.5");
        Ratio("Pattern/FindAll", "Pattern/OpenCvPeer");
        Ratio("Pattern/FindAll/all", "Pattern/OpenCvPeer", "<= 0.1");
        Limit("Pattern/Pick", 1.0);
    }
};

} // namespace

BENCHMARK(BinarizeFirst)
    ->Name("Pattern/BinarizeFirst")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FindAllBench)->Name("Pattern/FindAll")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FindAllThreads)
    ->Name("Pattern/FindAll/all")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#if defined(ZERITH_BENCH_WITH_OPENCV)
BENCHMARK(OpenCvPeer)->Name("Pattern/OpenCvPeer")->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
BENCHMARK(FindFirstBench)->Name("Pattern/FindFirst")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Pick)->Name("Pattern/Pick")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    Reporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
