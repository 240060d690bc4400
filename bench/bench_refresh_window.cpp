// The refresh of the binarization preview as the user sees it, on a 4K picture with 16 checked
// deviation texts: the match image, the hits of every row and the checked set's total, shown
// in the window (target: under 100 ms), without and with a target (false matches in red), on
// Qt's offscreen platform. And "排除背景" as the user sees it: a 200 x 100 button on the same
// picture as the target, its set computed, put into the list and shown with its match image
// and hits (target: under a second). And the same refresh with a million rows, as "添加所有颜色"
// and "计算多段偏色" with an interval of 0 leave on a screenshot of a million colours (target:
// under half a second).

#include "BackgroundSeparation.h"
#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "Prompts.h"
#include "ShownWindow.h"
#include "frmMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 3840 x 2160 capture-like picture: gradients with a noisy region.
QImage Capture() {
    QImage image(3840, 2160, QImage::Format_RGB32);
    std::uint32_t state = 7;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = x > 1920 && y > 1080 ? 0xFF000000u | (state >> 8)
                                           : qRgb(x * 255 / 3840, y * 255 / 2160, 0x40);
        }
    }
    return image;
}

// Each iteration: "刷新二值化区" until the match image and the list have painted.
void TimeRefreshes(benchmark::State& state, TFormMain& form) {
    for (auto _ : state) {
        form.btn8Click();
        form.img2->repaint();
        form.lvps->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}

void BM_RefreshPreviewAndHits(benchmark::State& state) {
    ShownWindow shown;
    TFormMain* form = shown.form.get();
    form->imgpreview->setPicture(Capture());
    for (int i = 0; i < 16; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%02X%02X40-0C0C0C", i * 16, 255 - i * 16);
        form->deviationList().append(text);
    }
    if (state.range(0) != 0)
        form->target().set(QRect(QPoint(100, 100), QPoint(1499, 899)));
    QCoreApplication::processEvents();

    TimeRefreshes(state, *form);
}

void BM_RefreshAMillionRows(benchmark::State& state) {
    ShownWindow shown;
    TFormMain* form = shown.form.get();
    form->imgpreview->setPicture(Capture());
    std::vector<std::string> texts;
    constexpr std::uint32_t rows = 1'000'000;
    texts.reserve(rows);
    for (std::uint32_t i = 0; i < rows; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%06X-010101", i * 13 & 0xFFFFFF);
        texts.emplace_back(text);
    }
    form->deviationList().append(texts);
    QCoreApplication::processEvents();

    TimeRefreshes(state, *form);
}
BENCHMARK(BM_RefreshAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The capture-like picture with a 200 x 100 button on it: a face shaded in 100 steps between
// two colours, a darker border, a few pixels of text in a colour found elsewhere too.
QImage ScreenWithButton(QRect button) {
    QImage image = Capture();
    for (int y = button.top(); y <= button.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = button.left(); x <= button.right(); ++x) {
            const bool border = x == button.left() || x == button.right() || y == button.top() ||
                                y == button.bottom();
            const int step = (y - button.top()) * 100 / button.height();
            line[x] = border ? qRgb(0x30, 0x50, 0x90) : qRgb(0x40 + step, 0x80 + step / 2, 0xE0);
        }
        if (y > button.top() + 40 && y < button.top() + 60)
            for (int x = button.left() + 60; x < button.left() + 140; x += 3)
                line[x] = qRgb(0xFF, 0xFF, 0xFF);
    }
    return image;
}

void BM_ExcludeBackground(benchmark::State& state) {
    ShownWindow shown;
    TFormMain* form = shown.form.get();
    const QRect button(1000, 400, 200, 100);
    form->imgpreview->setPicture(ScreenWithButton(button));
    QCoreApplication::processEvents();

    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form->deviationList().clear();
        form->target().set(button);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->parts().separation->excludeBackground();
        form->img2->repaint();
        form->lvps->viewport()->repaint();
        QCoreApplication::processEvents();
        rows = static_cast<std::size_t>(form->lvps->model()->rowCount());
    }
    state.counters["ranges"] = static_cast<double>(rows);
}
BENCHMARK(BM_ExcludeBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_RefreshPreviewAndHits)
    ->ArgName("target")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
