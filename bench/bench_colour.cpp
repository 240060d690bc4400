// Speed of the colour engine's heavy routines, each next to the baseline it is judged against,
// all in one run so that the ratios can be read off together (they are printed at the end).
//
// The image is 3840x2160 (a 4K screen), a colour gradient with noise: red follows the column,
// green the row and blue is random in 0..15, about a million distinct colours.
//
//   Copy/memcpy              one plain copy of the image's bytes into an existing buffer: the
//                            floor for any routine that reads the image and writes one as big.
//   Binarize/naive16         the textbook match image: each pixel tested against the 16 ranges
//                            one after another.
//   Binarize/BinarizeBitmap16/1
//                            BinarizeBitmap with the same 16 ranges on one thread
//                            (target: within 3x of Copy/memcpy, at least 10x faster than naive).
//   Binarize/BinarizeBitmap16/all
//                            the same with the rows split across every hardware thread
//                            (target: within 1.5x of Copy/memcpy).
//   Binarize/BinarizeBitmap16/portable
//                            one thread without vector instructions: the table loop that runs
//                            where the processor lacks AVX2.
//   Binarize/opencv16        cv::inRange per range OR-ed together with cv::bitwise_or, when the
//                            benchmark is built with OpenCV.
//   Count/BinarizeBitmap/ranges:<16|64>/threads:<1|0>  (threads 0: every hardware thread)
//                            BinarizeBitmap with 16 ranges (the vector loop) or 64 (beyond its
//                            32: the class tables), on one thread and on all: the baseline of
//                            the counting below.
//   Count/CountMatches/ranges:<16|64>/threads:<1|0>
//                            the hits of each of the same ranges and of all of them together
//                            (a pixel once), on one thread and on all (target: no slower than
//                            the binarization with the same ranges and threads).
//   Count/Noise/<BinarizeBitmap|CountMatches>/ranges:64/threads:<1|0>
//                            the same on random noise with 64 wider ranges: the class tables at
//                            their fullest and the hits scattered (no target; for comparison).
//   Count/CountMatchesByTarget64/all
//                            the same split by a target rectangle of a quarter of the picture.
//   ManyRanges/<Binarize|Count>/ranges:<N>/cube:<0|1>
//                            BinarizeBitmap and CountMatches on every hardware thread with N
//                            ranges, testing each pixel against them (cube:0) or through the
//                            colour cube (cube:1), which costs the same for any N; a million
//                            ranges only through the cube (each pixel against them all takes
//                            half a minute).
//   Harvest/rowOrderBitmap   one row-order pass that tests and sets a 2^24-bit seen bitmap per
//                            pixel and counts the new colours: the least any distinct-colour
//                            scan can do.
//   Harvest/HarvestColors    the whole image in column order, every new colour text handed to
//                            a sink (target: within 1.5x of the row-order pass).
//   Deviation/CalcListPs     one deviation text over 1,000,000 colour texts (target: < 100 ms).
//   Deviation/CalcMultiSegmentPs/<interval>
//                            the segmented walk over the same texts sorted by luminance; an
//                            interval of 0 closes a group at nearly every step, 30 almost never
//                            (target: < 100 ms).
//   Deviation/LuminanceOrder the stable luminance sort that precedes the segmented walk.
//   Deviation/NumberDistinct, Deviation/ToColorFws
//                            a million deviation texts, a tenth of them repeated, numbered once
//                            each and read into ranges: what every refresh of the window's
//                            match image does with the list before it counts.

#include "DeviationSet.h"
#include "RatioReporter.h"
#include "colour.h"

#include <benchmark/benchmark.h>

#if defined(ZERITH_BENCH_WITH_OPENCV)
#include <opencv2/core.hpp>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace colour;

constexpr int imageWidth = 3840;
constexpr int imageHeight = 2160;

// A 4K picture whose pixel (x, y) gets its red, green and blue bytes from `fill`, which may
// draw on a random generator seeded with `seed`.
template <typename Fill> Image fourKPicture(unsigned seed, const Fill& fill) {
    Image result(imageWidth, imageHeight);
    std::mt19937 random(seed);
    for (int y = 0; y < imageHeight; ++y) {
        std::uint8_t* p = result.row(y);
        for (int x = 0; x < imageWidth; ++x, p += 3) {
            fill(x, y, random, p);
        }
    }
    return result;
}

const Image& testImage() {
    static const Image image =
        fourKPicture(2024, [](int x, int y, std::mt19937& random, std::uint8_t* p) {
            p[0] = static_cast<std::uint8_t>(x * 256 / imageWidth);
            p[1] = static_cast<std::uint8_t>(y * 256 / imageHeight);
            p[2] = static_cast<std::uint8_t>(random() & 15);
        });
    return image;
}

// `count` random ranges near the picture's colours (blue small, as in the picture), some of
// them overlapping; the same ones on every run.
std::vector<TColorFw> randomRanges(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> centre(0, 255);
    std::uniform_int_distribution<int> deviation(0, 24);
    std::vector<TColorFw> result;
    for (int k = 0; k < count; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%02X%02X%02X-%02X%02X%02X", centre(random),
                      centre(random), centre(random) / 16, deviation(random), deviation(random),
                      deviation(random) / 4);
        result.push_back(DeviationToColorFw(text));
    }
    return result;
}

const std::vector<TColorFw>& sixteenRanges() {
    static const std::vector<TColorFw> ranges = randomRanges(16, 16);
    return ranges;
}

// Beyond the vector loop's 32.
const std::vector<TColorFw>& sixtyFourRanges() {
    static const std::vector<TColorFw> ranges = randomRanges(64, 64);
    return ranges;
}

const std::vector<std::string>& millionColourTexts() {
    static const std::vector<std::string> texts = [] {
        std::mt19937 random(1000000);
        std::vector<std::string> result;
        result.reserve(1000000);
        for (int i = 0; i < 1000000; ++i) {
            result.push_back(ColorToHex(static_cast<std::int32_t>(random() & 0xFFFFFF)));
        }
        return result;
    }();
    return texts;
}

// A million deviation texts as a long list holds them, one in ten a repeat of an earlier one.
const std::vector<std::string>& millionDeviationTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> result;
        result.reserve(1000000);
        for (const std::string& colourText : millionColourTexts()) {
            result.push_back(result.size() % 10 == 9 ? result[result.size() / 2]
                                                     : colourText + "-040404");
        }
        return result;
    }();
    return texts;
}

const std::vector<std::string>& millionSortedTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> result = millionColourTexts();
        SortByLuminance(result, 0);
        return result;
    }();
    return texts;
}

void setImageBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(testImage().byteCount()));
}

// ---- Binarization ---------------------------------------------------------------------------

void copyImageBytes(benchmark::State& state) {
    const Image& source = testImage();
    Image target(source.width(), source.height());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.byteCount());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    setImageBytes(state);
}

void binarizeNaively(benchmark::State& state) {
    const Image& source = testImage();
    const std::vector<TColorFw>& ranges = sixteenRanges();
    for (auto _ : state) {
        Image result = Image::forOverwrite(source.width(), source.height());
        for (int y = 0; y < source.height(); ++y) {
            const std::uint8_t* in = source.row(y);
            std::uint8_t* out = result.row(y);
            for (int x = 0; x < source.width(); ++x, in += 3, out += 3) {
                bool inside = false;
                for (const TColorFw& range : ranges) {
                    if (range.contains(in[0], in[1], in[2])) {
                        inside = true;
                    }
                }
                out[0] = out[1] = out[2] = inside ? 0xFF : 0x00;
            }
        }
        benchmark::DoNotOptimize(result.data());
    }
    setImageBytes(state);
}

void binarizeWithTables(benchmark::State& state, BinarizeOptions options) {
    const Image& source = testImage();
    for (auto _ : state) {
        Image result = BinarizeBitmap(source.view(), sixteenRanges(), options);
        benchmark::DoNotOptimize(result.data());
    }
    setImageBytes(state);
}

void binarizeOnOneThread(benchmark::State& state) {
    binarizeWithTables(state, {1, true});
}

void binarizeOnAllThreads(benchmark::State& state) {
    binarizeWithTables(state, {0, true});
}

void binarizePortably(benchmark::State& state) {
    binarizeWithTables(state, {1, false});
}

#if defined(ZERITH_BENCH_WITH_OPENCV)
void binarizeWithOpenCv(benchmark::State& state) {
    const Image& source = testImage();
    const cv::Mat image(source.height(), source.width(), CV_8UC3,
                        const_cast<std::uint8_t*>(source.data()),
                        static_cast<std::size_t>(source.stride()));
    cv::Mat matches;
    cv::Mat one;
    for (auto _ : state) {
        matches = cv::Mat::zeros(image.size(), CV_8UC1);
        for (const TColorFw& r : sixteenRanges()) {
            cv::inRange(image, cv::Scalar(r.minr, r.ming, r.minb),
                        cv::Scalar(r.maxr, r.maxg, r.maxb), one);
            cv::bitwise_or(matches, one, matches);
        }
        benchmark::DoNotOptimize(matches.data);
    }
    setImageBytes(state);
}
#endif

// ---- Counting -------------------------------------------------------------------------------

const std::vector<TColorFw>& rangesOfCount(std::int64_t count) {
    return count == 16 ? sixteenRanges() : sixtyFourRanges();
}

// The worst picture for the class tables: random noise, nearly every pixel a colour of its own,
// with 64 ranges of up to 40 on every channel, so that their tables have many classes and the
// pixels that fall in some range are scattered.
const Image& noiseImage() {
    static const Image image = fourKPicture(5, [](int, int, std::mt19937& random, std::uint8_t* p) {
        const std::uint32_t value = random();
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        p[2] = static_cast<std::uint8_t>(value >> 16);
    });
    return image;
}

const std::vector<TColorFw>& noiseRanges() {
    static const std::vector<TColorFw> ranges = [] {
        std::mt19937 random(40);
        std::vector<TColorFw> result;
        for (int k = 0; k < 64; ++k) {
            const auto centre = [&] { return static_cast<std::int32_t>(random() % 256); };
            const auto deviation = [&] { return static_cast<std::int32_t>(random() % 40); };
            const std::int32_t r = centre(), g = centre(), b = centre();
            const std::int32_t dr = deviation(), dg = deviation(), db = deviation();
            result.push_back({r + dr, g + dg, b + db, std::max(r - dr, 0), std::max(g - dg, 0),
                              std::max(b - db, 0)});
        }
        return result;
    }();
    return ranges;
}

// The picture and ranges of one counting case: the gradient with 16 or 64 ranges, or the noise.
struct CountCase {
    const Image& picture;
    const std::vector<TColorFw>& ranges;
};
CountCase countCase(const benchmark::State& state, bool noise) {
    if (noise) {
        return {noiseImage(), noiseRanges()};
    }
    return {testImage(), rangesOfCount(state.range(0))};
}

// Arguments: the number of ranges (16 or 64), the threads (1, or 0 for all).
void binarizeForCounting(benchmark::State& state, bool noise) {
    const CountCase work = countCase(state, noise);
    const BinarizeOptions options{.threads = static_cast<unsigned>(state.range(1))};
    for (auto _ : state) {
        Image result = BinarizeBitmap(work.picture.view(), work.ranges, options);
        benchmark::DoNotOptimize(result.data());
    }
    setImageBytes(state);
}

void countMatches(benchmark::State& state, bool noise) {
    const CountCase work = countCase(state, noise);
    const CountOptions options{.threads = static_cast<unsigned>(state.range(1))};
    std::uint64_t any = 0;
    for (auto _ : state) {
        const MatchCounts counts = CountMatches(work.picture.view(), work.ranges, options);
        any = counts.any;
        benchmark::DoNotOptimize(counts.perRange.data());
    }
    state.counters["hits"] = static_cast<double>(any);
    setImageBytes(state);
}

// Arguments: the number of ranges, and 1 to go through the colour cube.
const std::vector<TColorFw>& manyRanges(std::int64_t count) {
    static std::map<std::int64_t, std::vector<TColorFw>> made;
    std::vector<TColorFw>& ranges = made[count];
    if (ranges.empty()) {
        ranges = randomRanges(static_cast<int>(count), static_cast<unsigned>(count));
    }
    return ranges;
}

CubeUse cubeUseOf(const benchmark::State& state) {
    return state.range(1) != 0 ? CubeUse::Always : CubeUse::Never;
}

void binarizeManyRanges(benchmark::State& state) {
    const std::vector<TColorFw>& ranges = manyRanges(state.range(0));
    const BinarizeOptions options{.threads = 0, .colourCube = cubeUseOf(state)};
    for (auto _ : state) {
        Image result = BinarizeBitmap(testImage().view(), ranges, options);
        benchmark::DoNotOptimize(result.data());
    }
    setImageBytes(state);
}

void countManyRanges(benchmark::State& state) {
    const std::vector<TColorFw>& ranges = manyRanges(state.range(0));
    const CountOptions options{.threads = 0, .colourCube = cubeUseOf(state)};
    std::uint64_t any = 0;
    for (auto _ : state) {
        const MatchCounts counts = CountMatches(testImage().view(), ranges, options);
        any = counts.any;
        benchmark::DoNotOptimize(counts.perRange.data());
    }
    state.counters["hits"] = static_cast<double>(any);
    setImageBytes(state);
}

void countSixtyFourByTarget(benchmark::State& state) {
    const Image& source = testImage();
    const PixelRect quarter{imageWidth / 4, imageHeight / 4, imageWidth * 3 / 4 - 1,
                            imageHeight * 3 / 4 - 1};
    for (auto _ : state) {
        const TargetCounts counts =
            CountMatchesByTarget(source.view(), sixtyFourRanges(), quarter, {.threads = 0});
        benchmark::DoNotOptimize(counts.outside.perRange.data());
    }
    setImageBytes(state);
}

// ---- Harvesting -----------------------------------------------------------------------------

void harvestInRowOrder(benchmark::State& state) {
    const Image& source = testImage();
    std::size_t distinct = 0;
    for (auto _ : state) {
        std::vector<std::uint64_t> seen(std::size_t{1} << 18);
        distinct = 0;
        for (int y = 0; y < source.height(); ++y) {
            const std::uint8_t* in = source.row(y);
            for (int x = 0; x < source.width(); ++x, in += 3) {
                const std::uint32_t rgb =
                    std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
                std::uint64_t& word = seen[rgb / 64];
                const std::uint64_t bit = std::uint64_t{1} << (rgb % 64);
                if (!(word & bit)) {
                    word |= bit;
                    ++distinct;
                }
            }
        }
        benchmark::DoNotOptimize(distinct);
    }
    state.counters["colours"] = static_cast<double>(distinct);
    setImageBytes(state);
}

void harvestColours(benchmark::State& state) {
    const Image& source = testImage();
    std::size_t distinct = 0;
    for (auto _ : state) {
        SeenSet seen;
        distinct = 0;
        unsigned check = 0;
        HarvestColors(source.view(), {0, 0, source.width() - 1, source.height() - 1}, seen, nullptr,
                      [&](std::string_view text) {
                          ++distinct;
                          check += static_cast<unsigned char>(text[5]);
                      });
        benchmark::DoNotOptimize(check);
    }
    state.counters["colours"] = static_cast<double>(distinct);
    setImageBytes(state);
}

// ---- Deviation texts ------------------------------------------------------------------------

void calcListPs(benchmark::State& state) {
    const std::vector<std::string>& texts = millionColourTexts();
    for (auto _ : state) {
        std::string output;
        CalcListPs(texts, output);
        benchmark::DoNotOptimize(output.data());
    }
}

void calcMultiSegmentPs(benchmark::State& state) {
    const std::vector<std::string>& texts = millionSortedTexts();
    const auto interval = static_cast<std::int32_t>(state.range(0));
    std::size_t groups = 0;
    for (auto _ : state) {
        groups = 0;
        const std::string setText = CalcMultiSegmentPs(
            texts, [interval] { return interval; }, [&](const std::string&) { ++groups; });
        benchmark::DoNotOptimize(setText.data());
    }
    state.counters["groups"] = static_cast<double>(groups);
}

void sortByLuminance(benchmark::State& state) {
    const std::vector<std::string>& texts = millionColourTexts();
    for (auto _ : state) {
        const std::vector<std::size_t> order = LuminanceOrder(texts, 0);
        benchmark::DoNotOptimize(order.data());
    }
}

BENCHMARK(copyImageBytes)->Name("Copy/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(binarizeNaively)->Name("Binarize/naive16")->Unit(benchmark::kMillisecond);
BENCHMARK(binarizeOnOneThread)->Name("Binarize/BinarizeBitmap16/1")->Unit(benchmark::kMillisecond);
BENCHMARK(binarizeOnAllThreads)
    ->Name("Binarize/BinarizeBitmap16/all")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(binarizePortably)
    ->Name("Binarize/BinarizeBitmap16/portable")
    ->Unit(benchmark::kMillisecond);
#if defined(ZERITH_BENCH_WITH_OPENCV)
BENCHMARK(binarizeWithOpenCv)->Name("Binarize/opencv16")->Unit(benchmark::kMillisecond);
#endif
// The numbers of ranges given, each on one thread and on every thread.
void countArguments(benchmark::internal::Benchmark* benchmark,
                    const std::vector<std::int64_t>& ranges) {
    benchmark->ArgNames({"ranges", "threads"})
        ->ArgsProduct({ranges, {1, 0}})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
void gradientCountArguments(benchmark::internal::Benchmark* benchmark) {
    countArguments(benchmark, {16, 64});
}
void noiseCountArguments(benchmark::internal::Benchmark* benchmark) {
    countArguments(benchmark, {64});
}
BENCHMARK_CAPTURE(binarizeForCounting, gradient, false)
    ->Name("Count/BinarizeBitmap")
    ->Apply(gradientCountArguments);
BENCHMARK_CAPTURE(countMatches, gradient, false)
    ->Name("Count/CountMatches")
    ->Apply(gradientCountArguments);
BENCHMARK_CAPTURE(binarizeForCounting, noise, true)
    ->Name("Count/Noise/BinarizeBitmap")
    ->Apply(noiseCountArguments);
BENCHMARK_CAPTURE(countMatches, noise, true)
    ->Name("Count/Noise/CountMatches")
    ->Apply(noiseCountArguments);
BENCHMARK(countSixtyFourByTarget)
    ->Name("Count/CountMatchesByTarget64")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The ranges both ways, and a million only through the cube.
void manyRangesArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"ranges", "cube"})
        ->ArgsProduct({{512, 4096, 65536}, {0, 1}})
        ->Args({1 << 20, 1})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
BENCHMARK(binarizeManyRanges)->Name("ManyRanges/Binarize")->Apply(manyRangesArguments);
BENCHMARK(countManyRanges)->Name("ManyRanges/Count")->Apply(manyRangesArguments);
BENCHMARK(harvestInRowOrder)->Name("Harvest/rowOrderBitmap")->Unit(benchmark::kMillisecond);
BENCHMARK(harvestColours)->Name("Harvest/HarvestColors")->Unit(benchmark::kMillisecond);
BENCHMARK(calcListPs)->Name("Deviation/CalcListPs")->Unit(benchmark::kMillisecond);
BENCHMARK(calcMultiSegmentPs)
    ->Name("Deviation/CalcMultiSegmentPs")
    ->Arg(0)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(sortByLuminance)->Name("Deviation/LuminanceOrder")->Unit(benchmark::kMillisecond);

void numberDistinct(benchmark::State& state) {
    const std::vector<std::string>& texts = millionDeviationTexts();
    for (auto _ : state) {
        const DistinctTexts numbered = NumberDistinct(texts);
        benchmark::DoNotOptimize(numbered.place.data());
    }
}
BENCHMARK(numberDistinct)->Name("Deviation/NumberDistinct")->Unit(benchmark::kMillisecond);

void toColorFws(benchmark::State& state) {
    const std::vector<std::string>& texts = millionDeviationTexts();
    for (auto _ : state) {
        const std::vector<TColorFw> ranges = ToColorFws(texts);
        benchmark::DoNotOptimize(ranges.data());
    }
}
BENCHMARK(toColorFws)->Name("Deviation/ToColorFws")->Unit(benchmark::kMillisecond);

// Shows the usual console table and, at the end, the ratios the targets are stated in.
class ColourReporter : public bench::RatioReporter {
protected:
    void Summary() override {
        std::printf("\nRatios (real time; best repetition, or the medians):\n");
        Ratio("Binarize/BinarizeBitmap16/1", "Copy/memcpy", "<= 3");
        Ratio("Binarize/BinarizeBitmap16/all", "Copy/memcpy", "<= 1.5");
        Ratio("Binarize/naive16", "Binarize/BinarizeBitmap16/1", ">= 10");
        Ratio("Binarize/BinarizeBitmap16/portable", "Copy/memcpy");
        Ratio("Binarize/opencv16", "Binarize/BinarizeBitmap16/1");
        for (const char* ranges : {"16", "64"}) {
            for (const char* threads : {"1", "0"}) {
                const std::string args = std::string("/ranges:") + ranges + "/threads:" + threads;
                Ratio(("Count/CountMatches" + args).c_str(),
                      ("Count/BinarizeBitmap" + args).c_str(), "<= 1");
            }
        }
        Ratio("Count/CountMatchesByTarget64", "Count/BinarizeBitmap/ranges:64/threads:0");
        for (const char* threads : {"1", "0"}) {
            const std::string args = std::string("/ranges:64/threads:") + threads;
            Ratio(("Count/Noise/CountMatches" + args).c_str(),
                  ("Count/Noise/BinarizeBitmap" + args).c_str());
        }
        for (const char* kind : {"Binarize", "Count"}) {
            for (const char* ranges : {"512", "4096", "65536"}) {
                const std::string name = std::string("ManyRanges/") + kind + "/ranges:" + ranges;
                Ratio((name + "/cube:1").c_str(), (name + "/cube:0").c_str());
            }
        }
        Ratio("Harvest/HarvestColors", "Harvest/rowOrderBitmap", "<= 1.5");
        Limit("Deviation/CalcListPs", 0.1);
        Limit("Deviation/CalcMultiSegmentPs/0", 0.1);
        Limit("Deviation/CalcMultiSegmentPs/30", 0.1);
    }
};

} // namespace

int main(int argc, char** argv) {
    ColourReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
