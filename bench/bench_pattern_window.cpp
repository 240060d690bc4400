// "自动选点" as the user sees it: a 4K screen in the preview with a 200x100 button as the
// target and two other 4K screens (files) where the pattern must not match; from the click on
// the button until the pattern's marks and matches have painted on the preview (target: under
// a second). On Qt's offscreen platform.

#include "MatchTarget.h"
#include "PatternCommands.h"
#include "PatternScenes.h"
#include "PatternWindow.h"
#include "PreviewImage.h"
#include "Prompts.h"
#include "RatioReporter.h"
#include "ShownWindow.h"
#include "ZerithApplication.h"
#include "frmMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QImage ToQImage(const colour::Image& image) {
    QImage picture(image.width(), image.height(), QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.row(y), 3 * image.width(), picture.scanLine(y));
    return picture;
}

void BM_PickPointsInTheWindow(benchmark::State& state) {
    const patternscenes::PickScene& scene = patternscenes::ThePickScene();
    QTemporaryDir folder;
    QStringList others;
    for (int i = 0; i < 2; ++i) {
        others << folder.filePath(QStringLiteral("other%1.bmp").arg(i));
        ToQImage(scene.others[i]).save(others.last());
    }
    ShownWindow shown;
    TFormMain* form = shown.form.get();
    form->imgpreview->setPicture(ToQImage(scene.screen));
    const colour::PixelRect t = scene.target;
    form->target().set(QRect(QPoint(t.x1, t.y1), QPoint(t.x2, t.y2)));
    PatternCommands& pattern = *form->parts().pattern;
    pattern.openWindow();
    for (const QString& path : others) {
        auto* item = new QListWidgetItem(path, pattern.window()->against);
        item->setData(Qt::UserRole, path);
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        pattern.pickPoints();
        form->imgpreview->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["points"] = static_cast<double>(pattern.draft().points().size() - 1);
    state.counters["matches"] = static_cast<double>(pattern.matches().size());
    if (pattern.matches().size() != 1)
        state.SkipWithError("the pattern chosen is not unique");
}
BENCHMARK(BM_PickPointsInTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

class PickReporter : public bench::RatioReporter {
    void Summary() override {
        std::printf("\nGoals:\n");
        Limit("BM_PickPointsInTheWindow", 1.0);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ZerithApplication app(argc, argv);
    PickReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
