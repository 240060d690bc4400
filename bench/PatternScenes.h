#pragma once
// The 4K screens the pattern benchmarks search, shared by the engine's and the window's: random
// colours of a 64-colour palette with a first colour sprinkled over a share of the pixels, and
// the scene for choosing a pattern for a 200x100 button with two other screens.

#include "colour.h"

#include <cstdint>
#include <random>

namespace patternscenes {

using colour::Image;
using colour::PixelRect;

inline constexpr int width = 3840;
inline constexpr int height = 2160;
inline constexpr std::uint32_t firstColour = 0x1E90FF;

inline void Set(Image& image, int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = image.row(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
}

inline std::uint32_t Get(const Image& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + 3 * x;
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

// 64 colours, none of them the first colour.
inline std::uint32_t PaletteColour(unsigned n) {
    return 0x101010u * (n % 4) + 0x400000u * (n / 16) + 0x004000u * (n / 4 % 4);
}

inline Image NoiseScreen(unsigned seed, double firstShare) {
    Image image = Image::forOverwrite(width, height);
    std::mt19937 random(seed);
    const auto firstEvery = static_cast<unsigned>(1.0 / firstShare);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned r = random();
            Set(image, x, y, r % firstEvery == 0 ? firstColour : PaletteColour(r >> 8 & 63));
        }
    }
    return image;
}

// Screens for the pick: a 200x100 button of a few colours at (1800, 1000), and look-alike
// copies of it on the screen and on two others, each with a few label pixels changed.
struct PickScene {
    Image screen;
    Image others[2];
    PixelRect target;
};

inline const PickScene& ThePickScene() {
    static const PickScene scene = [] {
        PickScene s{NoiseScreen(1, 0.001),
                    {NoiseScreen(2, 0.001), NoiseScreen(3, 0.001)},
                    {1800, 1000, 1999, 1099}};
        Image button(200, 100);
        std::mt19937 random(77);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                // A flat face with a border and a label of palette colours.
                const bool border = x < 3 || y < 3 || x >= 197 || y >= 97;
                const bool label = x >= 60 && x < 140 && y >= 40 && y < 60;
                Set(button, x, y,
                    border  ? 0x202020
                    : label ? PaletteColour(random() % 64)
                            : 0x3060C0);
            }
        }
        auto place = [&](Image& image, int x0, int y0, bool change) {
            for (int y = 0; y < 100; ++y) {
                for (int x = 0; x < 200; ++x) {
                    Set(image, x0 + x, y0 + y, Get(button, x, y));
                }
            }
            if (change) {
                // Another label: other words on the same button.
                for (int y = 40; y < 60; ++y) {
                    for (int x = 60; x < 140; ++x) {
                        Set(image, x0 + x, y0 + y, PaletteColour(random() % 64));
                    }
                }
            }
        };
        place(s.screen, 1800, 1000, false);
        for (int i = 0; i < 6; ++i) {
            place(s.screen, 100 + 300 * i, 200, true);
            place(s.others[0], 100 + 300 * i, 600, true);
            place(s.others[1], 100 + 300 * i, 1400, true);
        }
        return s;
    }();
    return scene;
}

} // namespace patternscenes
