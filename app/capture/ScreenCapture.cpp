#include "ScreenCapture.h"

#include "CoordinateReadout.h"
#include "LongWork.h"
#include "PreviewImage.h"
#include "Prompts.h"
#include "Workbench.h"
#include "ZerithApplication.h"
#include "frmCatchScreenShow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QWindow>

#include <exception>

namespace {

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

} // namespace

ScreenCapture::ScreenCapture(Workbench& bench, QPushButton& button, CoordinateReadout& coordinates)
    : QObject(&button), bench_(bench), coordinates_(coordinates) {
    connect(&button, &QPushButton::clicked, this, Guarded(this, &ScreenCapture::captureScreen));
}

void ScreenCapture::captureScreen() {
    // Ctrl+Q can arrive while a capture is open (the hotkey is served inside the overlay's
    // modal loop) or already waits for long work to stop; it does nothing then: one capture at
    // a time.
    if (state_ != State::Closed)
        return;
    // A harvest or computation running now would go on behind the frozen screen and deliver
    // the old picture's results afterwards: it is stopped first, as its Cancel does.
    state_ = State::Waiting;
    bench_.work().afterStopping([this] {
        state_ = State::Closed;
        captureNow();
    });
}

void ScreenCapture::captureNow() {
    QWidget& window = bench_.window();
    const auto capture = [&] {
        state_ = State::Open;
        const auto comeBack = qScopeGuard([&] {
            UCatchScreenShow = nullptr;
            state_ = State::Closed;
            window.show();
            window.raise();
            window.activateWindow();
        });
        window.hide();
        waitUntilOffScreen(window);
        TUCatchScreenShow overlay(bench_.desktop());
        UCatchScreenShow = &overlay;
        if (overlay.run() == QDialog::Accepted) {
            bench_.preview().setPicture(overlay.result());
            coordinates_.setCapturedRect(overlay.resultScreenRect());
        }
    };
    // The window is back before the error box shows. The box is shown here rather than by the
    // application's guard: this runs inside the toolkit's event delivery (a click, the hotkey),
    // which an exception must not unwind.
    try {
        capture();
    } catch (const std::exception& error) {
        prompts().error(&window, tr("抓图失败：%1").arg(QString::fromUtf8(error.what())));
    }
}
