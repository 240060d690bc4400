// Speed of separating a target from the rest of a 4K screen by colour, next to the
// binarization of the same picture with the set it produces.
//
// The picture is 3840x2160: red follows the column, green the row, and blue is random within a
// band of 16 values that climbs with the column, about a million distinct colours spread over
// the whole blue axis. In its middle sits a 200x100 button: a blue face, a dark border, white
// letters with a ramp of anti-aliasing shades between face and white; the face is a gentle
// vertical gradient. Pure white and some of
// the shades occur outside as well.
//
//   Separate/CountRegionColours  the pixels counted by colour, inside the target and outside.
//   Separate/SeparateColours     the set computed from those two lists.
//   Separate/SeparateRegion      both together: picture in, set out (target: < 200 ms).
//   Separate/SeparateListedColours
//                                the button's colours given as a list: their pixels anywhere on
//                                the screen against all other pixels.
//   Separate/SeparateRegion/noise
//                                a hard case: a 200x100 target cut out of the noise itself,
//                                whose colours interleave with those just outside it.
//   Separate/SeparateRegion/noiseQuarter
//                                the top left quarter of the screen as the target.
//   Separate/SeparateRegion/randomPicture
//                                the worst case: a picture of random 24-bit colours (seven
//                                million of them) with a 200x100 target, whose colours can only
//                                be matched one by one (some 12,000 ranges).
//   Binarize/BinarizeBitmap/1    the match image of the picture for that set, one thread.
//   Binarize/BinarizeBitmap/all  the same on every hardware thread.

#include "RatioReporter.h"
#include "Separate.h"
#include "colour.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace colour;

constexpr int imageWidth = 3840;
constexpr int imageHeight = 2160;
constexpr PixelRect button{1800, 1000, 1999, 1099};
constexpr PixelRect noise{600, 300, 799, 399};
constexpr PixelRect largeNoise{0, 0, 1919, 1079};

void setPixel(Image& image, int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = image.row(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
}

std::uint32_t blend(std::uint32_t a, std::uint32_t b, int step, int steps) {
    std::uint32_t result = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const int ca = static_cast<int>(a >> shift & 0xFF);
        const int cb = static_cast<int>(b >> shift & 0xFF);
        result |= static_cast<std::uint32_t>(ca + (cb - ca) * step / steps) << shift;
    }
    return result;
}

const Image& screen() {
    static const Image image = [] {
        Image result = Image::forOverwrite(imageWidth, imageHeight);
        std::mt19937 random(2024);
        for (int y = 0; y < imageHeight; ++y) {
            std::uint8_t* p = result.row(y);
            for (int x = 0; x < imageWidth; ++x, p += 3) {
                p[0] = static_cast<std::uint8_t>(x * 256 / imageWidth);
                p[1] = static_cast<std::uint8_t>(y * 256 / imageHeight);
                p[2] = static_cast<std::uint8_t>((random() & 15) + (x / 240) * 16);
            }
        }
        const std::uint32_t border = 0x1E3C64;
        const std::uint32_t letters = 0xFFFFFF;
        for (int y = button.y1; y <= button.y2; ++y) {
            // The face brightens a little from top to bottom.
            const std::uint32_t face = blend(0x3C78C8, 0x5A96E6, y - button.y1, 100);
            for (int x = button.x1; x <= button.x2; ++x) {
                const int u = x - button.x1;
                const int v = y - button.y1;
                std::uint32_t colour = face;
                if (u < 2 || v < 2 || u > 197 || v > 97) {
                    colour = border;
                } else if (v >= 30 && v < 70 && u >= 40 && u < 160) {
                    // Letter strokes: 6 pixels wide with 2-pixel soft edges on both sides.
                    const int phase = (u - 40 + v / 4) % 12;
                    const int ramp[12] = {0, 3, 9, 16, 16, 16, 16, 16, 16, 11, 5, 0};
                    colour = blend(face, letters, std::min(ramp[phase] + (u * 7 + v) % 3, 16), 16);
                }
                setPixel(result, x, y, colour);
            }
        }
        return result;
    }();
    return image;
}

const RegionColours& regionColours() {
    static const RegionColours colours = CountRegionColours(screen().view(), button);
    return colours;
}

const Separation& separation() {
    static const Separation result = SeparateRegion(screen().view(), button);
    return result;
}

void countRegionColours(benchmark::State& state) {
    for (auto _ : state) {
        RegionColours colours = CountRegionColours(screen().view(), button);
        benchmark::DoNotOptimize(colours.outside.data());
    }
}

void separateColours(benchmark::State& state) {
    const RegionColours& colours = regionColours();
    for (auto _ : state) {
        Separation result = SeparateColours(colours.inside, colours.outside);
        benchmark::DoNotOptimize(result.setText.data());
    }
}

void separateRegion(benchmark::State& state) {
    for (auto _ : state) {
        Separation result = SeparateRegion(screen().view(), button);
        benchmark::DoNotOptimize(result.setText.data());
    }
}

void separateListedColours(benchmark::State& state) {
    std::vector<std::string> listed;
    for (const ColourCount& colour : regionColours().inside) {
        listed.push_back(RgbText(colour.rgb));
    }
    for (auto _ : state) {
        Separation result = SeparateListedColours(screen().view(), listed);
        benchmark::DoNotOptimize(result.setText.data());
    }
    state.counters["colours"] = static_cast<double>(listed.size());
}

void separateNoise(benchmark::State& state, PixelRect target) {
    for (auto _ : state) {
        Separation result = SeparateRegion(screen().view(), target);
        benchmark::DoNotOptimize(result.setText.data());
    }
    const Separation result = SeparateRegion(screen().view(), target);
    state.counters["ranges"] = static_cast<double>(result.deviationTexts.size());
    state.counters["covered%"] = 100.0 * static_cast<double>(result.targetPixelsCovered) /
                                 static_cast<double>(result.targetPixels);
}

void separateRandomPicture(benchmark::State& state) {
    Image picture = Image::forOverwrite(imageWidth, imageHeight);
    std::mt19937 random(7);
    for (int y = 0; y < imageHeight; ++y) {
        std::uint8_t* p = picture.row(y);
        for (int x = 0; x < 3 * imageWidth; ++x) {
            p[x] = static_cast<std::uint8_t>(random());
        }
    }
    for (auto _ : state) {
        Separation result = SeparateRegion(picture.view(), button);
        benchmark::DoNotOptimize(result.setText.data());
    }
    const Separation result = SeparateRegion(picture.view(), button);
    state.counters["ranges"] = static_cast<double>(result.deviationTexts.size());
    state.counters["covered%"] = 100.0 * static_cast<double>(result.targetPixelsCovered) /
                                 static_cast<double>(result.targetPixels);
}

void binarize(benchmark::State& state, unsigned threads) {
    BinarizeOptions options;
    options.threads = threads;
    const std::vector<std::string>& texts = separation().deviationTexts;
    for (auto _ : state) {
        Image match = BinarizeBitmap(screen().view(), texts, options);
        benchmark::DoNotOptimize(match.data());
    }
}

void binarizeOnOneThread(benchmark::State& state) {
    binarize(state, 1);
}
void binarizeOnAllThreads(benchmark::State& state) {
    binarize(state, 0);
}

BENCHMARK(countRegionColours)->Name("Separate/CountRegionColours")->Unit(benchmark::kMillisecond);
BENCHMARK(separateColours)->Name("Separate/SeparateColours")->Unit(benchmark::kMillisecond);
BENCHMARK(separateRegion)->Name("Separate/SeparateRegion")->Unit(benchmark::kMillisecond);
BENCHMARK(separateListedColours)
    ->Name("Separate/SeparateListedColours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(separateNoise, small, noise)
    ->Name("Separate/SeparateRegion/noise")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(separateNoise, large, largeNoise)
    ->Name("Separate/SeparateRegion/noiseQuarter")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(separateRandomPicture)
    ->Name("Separate/SeparateRegion/randomPicture")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(binarizeOnOneThread)->Name("Binarize/BinarizeBitmap/1")->Unit(benchmark::kMillisecond);
BENCHMARK(binarizeOnAllThreads)
    ->Name("Binarize/BinarizeBitmap/all")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The usual console table, then the picture's figures and the ratios the target is read from.
class SeparateReporter : public bench::RatioReporter {
protected:
    void Summary() override {
        const Separation& result = separation();
        std::printf("\nPicture: %zu colours in the target, %zu outside\n",
                    regionColours().inside.size(), regionColours().outside.size());
        std::printf("Set (%zu ranges): %s\n", result.deviationTexts.size(), result.setText.c_str());
        std::printf("Target pixels %llu, covered %llu; %zu shared colours left out; background "
                    "pixels matched %llu\n",
                    static_cast<unsigned long long>(result.targetPixels),
                    static_cast<unsigned long long>(result.targetPixelsCovered),
                    result.sharedColours.size(),
                    static_cast<unsigned long long>(result.backgroundPixelsMatched));
        Limit("Separate/SeparateRegion", 0.2);
        Ratio("Separate/SeparateRegion", "Binarize/BinarizeBitmap/1");
        Ratio("Separate/SeparateRegion", "Binarize/BinarizeBitmap/all");
    }
};

} // namespace

int main(int argc, char** argv) {
    SeparateReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
