// Opening a 4K screenshot as the user sees it: the BMP file read into the preview and its match
// image for 16 checked deviation texts shown (target: under 100 ms), on Qt's offscreen platform.

#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "ImageFile.h"
#include "PictureFiles.h"
#include "Prompts.h"
#include "frmMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

class SilentPrompts : public Prompts {
public:
    void message(QWidget*, const QString&) override {}
    bool ask(QWidget*, const QString&, DefaultAnswer) override { return true; }
    void error(QWidget*, const QString&) override {}
};

// A screenshot-like 3840 x 2160 picture: flat panels, gradients and a noisy photo region.
QImage Screenshot() {
    QImage image(3840, 2160, QImage::Format_RGB888);
    std::uint32_t state = 2024;
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, line += 3) {
            state = state * 1664525u + 1013904223u;
            const bool photo = x > 1280 && y > 1080;
            line[0] = photo ? static_cast<uchar>(state >> 24) : static_cast<uchar>(x * 255 / 3840);
            line[1] = photo ? static_cast<uchar>(state >> 16) : static_cast<uchar>(y * 255 / 2160);
            line[2] = photo ? static_cast<uchar>(state >> 8) : 0x80;
        }
    }
    return image;
}

void BM_OpenScreenshotWithItsMatchImage(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.bmp"));
    imageio::SaveImageFile(Screenshot(), path);

    SilentPrompts answers;
    setPrompts(&answers);
    platform::FakePlatform desktop;
    auto form = std::make_unique<TFormMain>(desktop);
    form->tmr1->stop();
    form->show();
    auto* deviations = qobject_cast<DeviationListModel*>(form->lvps->model());
    for (int i = 0; i < 16; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%02X%02X%02X-0A0A0A", i * 16, 255 - i * 16, i * 9);
        deviations->append(text);
    }
    QCoreApplication::processEvents();

    for (auto _ : state) {
        // The new picture refreshes the match image by itself.
        form->parts().pictureFiles->loadFile(path);
        form->imgpreview->repaint();
        form->img2->repaint();
        QCoreApplication::processEvents();
    }
    form.reset();
    setPrompts(nullptr);
}
BENCHMARK(BM_OpenScreenshotWithItsMatchImage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
