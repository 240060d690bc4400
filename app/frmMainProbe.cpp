// Screen capture, the live colour probe and the magnifier.

#include "CoordinateReadout.h"
#include "Platform.h"
#include "Prompts.h"
#include "ScreenFit.h"
#include "ZerithApplication.h"
#include "colour.h"
#include "frmCatchScreenShow.h"
#include "frmMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScopeGuard>
#include <QThread>
#include <QWindow>

#include <cmath>
#include <exception>

namespace {

// The magnifier square in the client area, and the frame around the enlarged pixel under the
// pointer: its left and top sides lie on that block's first column and row, its right and
// bottom sides just outside it.
constexpr int MagnifierSide = 300;
constexpr QPoint MagnifierOrigin{600, 0};
constexpr QRect MagnifierSquare{600, 0, MagnifierSide, MagnifierSide};
constexpr QRect MagnifierFrame{750, 150, 16, 16};

// After hiding, how long to wait at most for the window to be unmapped, and then for the
// windows beneath (other programs' too) to repaint what it covered.
constexpr int UnmapTimeoutMs = 1000;
constexpr int RepaintGraceMs = 150;

void pumpEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(5);
    }
}

// Returns once `window` has really left the screen, so that a screen grab cannot contain it.
void waitUntilOffScreen(QWidget& window) {
    QElapsedTimer clock;
    clock.start();
    const QWindow* handle = window.windowHandle();
    while (handle && handle->isExposed() && clock.elapsed() < UnmapTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(2);
    }
    pumpEventsFor(RepaintGraceMs);
}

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

void TFormMain::setupScreenCommands() {
    connect(btn1, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn1Click));
    coordinates_ = new CoordinateReadout(*this, *grp2, *imgpreview);
}

void TFormMain::btn1Click() {
    // Ctrl+Q can arrive while a capture is open (the hotkey is served inside the overlay's
    // modal loop); it does nothing then: one capture at a time.
    if (captureOpen_)
        return;
    const auto capture = [this] {
        captureOpen_ = true;
        const auto comeBack = qScopeGuard([this] {
            UCatchScreenShow = nullptr;
            captureOpen_ = false;
            show();
            raise();
            activateWindow();
        });
        hide();
        waitUntilOffScreen(*this);
        TUCatchScreenShow overlay(platform_);
        UCatchScreenShow = &overlay;
        if (overlay.run() == QDialog::Accepted) {
            imgpreview->setPicture(overlay.result());
            coordinates_->setCapturedRect(overlay.resultScreenRect());
        }
    };
    // The window is back before the error box shows. The box is shown here rather than by the
    // application's guard: this runs inside the toolkit's event delivery (a click, the hotkey),
    // which an exception must not unwind.
    try {
        capture();
    } catch (const std::exception& error) {
        prompts().error(this, tr("抓图失败：%1").arg(QString::fromUtf8(error.what())));
    }
}

void TFormMain::tmr1Timer() {
    // A tick never reports an error, except the screen refusing to be read at all; and while
    // that report is open no tick runs (this window losing the focus to it restarts the timer).
    if (probeFailureShown_ || !isVisible())
        return;
    try {
        UpdateMagnifier(true);

        const std::optional<QPoint> pointer = platform_.cursorPos();
        if (!pointer)
            return;
        coordinates_->showPointer(*pointer);
        std::uint32_t rgb = 0;
        try {
            rgb = platform_.pixelAt(*pointer);
        } catch (const platform::ScreenError&) {
            tmr1->stop();
            probeFailureShown_ = true;
            const auto reset = qScopeGuard([this] {
                probeFailureShown_ = false;
                // The box took the focus from this window, which switched the timer on again;
                // the probe stands still until the window is shown or left for another again.
                tmr1->stop();
            });
            prompts().message(this, tr("出现意外，请重启本程序"));
            return;
        }
        showProbedColour(rgb);
    } catch (...) {
    }
}

void TFormMain::UpdateMagnifier(bool force) {
    const std::optional<QPoint> pointer = platform_.cursorPos();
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

bool TFormMain::CaptureMagnifier(bool force, const QRect& area) {
    if (!isVisible() || width() <= 0 || height() <= 0)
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

    const QImage shot = platform_.grabScreen(grabbed);
    // A still screen gives the same picture: nothing to enlarge or repaint then.
    if (shot == magnifierSource_ && bmpMagnifier.size() == area.size())
        return true;
    if (bmpMagnifier.size() != area.size())
        bmpMagnifier = QImage(area.size(), QImage::Format_RGB32);
    enlargeNearest(shot, bmpMagnifier);
    magnifierSource_ = shot;
    update(MagnifierSquare.translated(-screenFit().offset()));
    return true;
}

void TFormMain::paintMagnifier(QPainter& painter) {
    if (bmpMagnifier.isNull())
        return;
    painter.drawImage(QRect(MagnifierOrigin, bmpMagnifier.size()), bmpMagnifier);
    const QRect f = MagnifierFrame;
    painter.fillRect(QRect(f.left(), f.top(), f.width(), 1), Qt::red);
    painter.fillRect(QRect(f.left(), f.bottom(), f.width(), 1), Qt::red);
    painter.fillRect(QRect(f.left(), f.top() + 1, 1, f.height() - 2), Qt::red);
    painter.fillRect(QRect(f.right(), f.top() + 1, 1, f.height() - 2), Qt::red);
}

void TFormMain::showProbedColour(std::uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    const std::int32_t packed = r | (g << 8) | (b << 16);
    const QString text = QString::fromStdString(colour::ColorToHex(packed));
    if (edtrgb->text() != text)
        edtrgb->setText(text);
    const QColor swatch(r, g, b);
    if (pnl1->palette().color(QPalette::Window) != swatch) {
        QPalette palette = pnl1->palette();
        palette.setColor(QPalette::Window, swatch);
        pnl1->setPalette(palette);
    }
}
