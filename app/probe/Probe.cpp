#include "Probe.h"

#include "ColourList.h"
#include "CoordinateReadout.h"
#include "Platform.h"
#include "Prompts.h"
#include "ScreenFit.h"
#include "Workbench.h"
#include "ZerithApplication.h"
#include "colour.h"

#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QTimer>

#include <cmath>

namespace {

// The magnifier square in the client area, and the frame around the enlarged pixel under the
// pointer: its left and top sides lie on that block's first column and row, its right and
// bottom sides just outside it.
constexpr int MagnifierSide = 300;
constexpr QPoint MagnifierOrigin{600, 0};
constexpr QRect MagnifierSquare{600, 0, MagnifierSide, MagnifierSide};
constexpr QRect MagnifierFrame{750, 150, 16, 16};

constexpr int ProbeIntervalMs = 150;

// Nearest-neighbour enlargement of `source` over the whole of `target`.
void enlargeNearest(const QImage& source, QImage& target) {
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    const int sw = src.width(), sh = src.height();
    const int tw = target.width(), th = target.height();
    for (int y = 0; y < th; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y * sh / th));
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < tw; ++x)
            out[x] = in[x * sw / tw];
    }
}

} // namespace

Probe::Probe(Workbench& bench, const Controls& controls, ScreenFit& fit, ColourList& colours)
    : QObject(&bench.window()), bench_(bench), controls_(controls), fit_(fit), colours_(colours) {
    timer_ = new QTimer(&bench.window());
    timer_->setObjectName(QStringLiteral("tmr1"));
    timer_->setInterval(ProbeIntervalMs);
    connect(timer_, &QTimer::timeout, this, Guarded(this, &Probe::tick));
    coordinates_ = new CoordinateReadout(bench.window(), *controls.deviationGroup, bench.preview());
}

void Probe::start() {
    timer_->start();
}

void Probe::stop() {
    timer_->stop();
}

void Probe::windowDeactivated() {
    if (bench_.window().isMinimized())
        timer_->stop();
    else
        timer_->start();
}

void Probe::tick() {
    // A tick never reports an error, except the screen refusing to be read at all; and while
    // that report is open no tick runs (this window losing the focus to it restarts the timer).
    if (probeFailureShown_ || !bench_.window().isVisible())
        return;
    // Where every read is a fresh picture of the whole desktop (Wayland), a timer must not read:
    // the colours are picked on a snapshot instead (ColourPicking).
    if (!bench_.desktop().capabilities().liveScreenReads)
        return;
    try {
        UpdateMagnifier(true);

        const std::optional<QPoint> pointer = bench_.desktop().cursorPos();
        if (!pointer)
            return;
        coordinates_->showPointer(*pointer);
        std::uint32_t rgb = 0;
        try {
            rgb = bench_.desktop().pixelAt(*pointer);
        } catch (const platform::ScreenError&) {
            timer_->stop();
            probeFailureShown_ = true;
            const auto reset = qScopeGuard([this] {
                probeFailureShown_ = false;
                // The box took the focus from this window, which switched the timer on again;
                // the probe stands still until the window is shown or left for another again.
                timer_->stop();
            });
            prompts().message(&bench_.window(), tr("出现意外，请重启本程序"));
            return;
        }
        showProbedColour(rgb);
    } catch (...) {
    }
}

void Probe::UpdateMagnifier(bool force) {
    const std::optional<QPoint> pointer = bench_.desktop().cursorPos();
    if (!pointer)
        return;
    // The area is centred on the pointer: its top-left corner lies half its side up and left.
    const int left = static_cast<int>(pointer->x() - MagnifierSide / 2.0);
    const int top = static_cast<int>(pointer->y() - MagnifierSide / 2.0);
    MagnifierLocation = QRect(left, top, MagnifierSide, MagnifierSide);
    try {
        CaptureMagnifier(force, MagnifierLocation);
    } catch (...) {
    }
}

bool Probe::CaptureMagnifier(bool force, const QRect& area) {
    QWidget& window = bench_.window();
    if (!window.isVisible() || window.width() <= 0 || window.height() <= 0)
        return false;
    if (!force && area == LastLocation)
        return false;
    LastLocation = area;

    // The grabbed square is the middle of the area, one screen pixel per enlarged block.
    const int w = area.width(), h = area.height();
    const int gw = static_cast<int>(std::nearbyint(w / MagnifierRatio));
    const int gh = static_cast<int>(std::nearbyint(h / MagnifierRatio));
    const QRect grabbed(area.left() + (w - gw) / 2, area.top() + (h - gh) / 2, gw, gh);
    if (gw <= 1 || gh <= 1)
        return false;

    const QImage shot = bench_.desktop().grabScreen(grabbed);
    // A still screen gives the same picture: nothing to enlarge or repaint then.
    if (shot == magnifierSource_ && bmpMagnifier.size() == area.size())
        return true;
    if (bmpMagnifier.size() != area.size())
        bmpMagnifier = QImage(area.size(), QImage::Format_RGB32);
    enlargeNearest(shot, bmpMagnifier);
    magnifierSource_ = shot;
    window.update(MagnifierSquare.translated(fit_.rightColumnShift()));
    return true;
}

void Probe::paintMagnifier(QPainter& painter) const {
    if (bmpMagnifier.isNull())
        return;
    painter.drawImage(QRect(MagnifierOrigin, bmpMagnifier.size()), bmpMagnifier);
    const QRect f = MagnifierFrame;
    painter.fillRect(QRect(f.left(), f.top(), f.width(), 1), Qt::red);
    painter.fillRect(QRect(f.left(), f.bottom(), f.width(), 1), Qt::red);
    painter.fillRect(QRect(f.left(), f.top() + 1, 1, f.height() - 2), Qt::red);
    painter.fillRect(QRect(f.right(), f.top() + 1, 1, f.height() - 2), Qt::red);
}

void Probe::showProbedColour(std::uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    const std::int32_t packed = r | (g << 8) | (b << 16);
    const QString text = QString::fromStdString(colour::ColorToHex(packed));
    if (controls_.colourText->text() != text)
        controls_.colourText->setText(text);
    const QColor swatch(r, g, b);
    if (controls_.swatch->palette().color(QPalette::Window) != swatch) {
        QPalette palette = controls_.swatch->palette();
        palette.setColor(QPalette::Window, swatch);
        controls_.swatch->setPalette(palette);
    }
}

void Probe::showPickedColour(QPoint devicePos, std::uint32_t rgb) {
    coordinates_->showPointer(devicePos);
    showProbedColour(rgb);
}

void Probe::addProbedColour() {
    const QString probed = controls_.colourText->text();
    if (!probed.isEmpty())
        colours_.addColourText(probed.toStdString());
}
