#include "ScreenCapture.h"

#include "CoordinateReadout.h"
#include "LongWork.h"
#include "Platform.h"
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
constexpr int NextFrameMs = 50;

void pumpEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(5);
    }
}

// Returns once `window` has really left the screen, so that a screen grab cannot contain it.
// Where the screen is read from the display's own frame buffer (X11, Windows), the windows
// beneath must first repaint what it covered. A desktop that hands out fresh pictures of its own
// (Wayland) keeps every window's picture and needs only its next frame.
void waitUntilOffScreen(QWidget& window, bool othersRepaint) {
    QElapsedTimer clock;
    clock.start();
    const QWindow* handle = window.windowHandle();
    while (handle && handle->isExposed() && clock.elapsed() < UnmapTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(2);
    }
    pumpEventsFor(othersRepaint ? RepaintGraceMs : NextFrameMs);
}

// What the user reads when the screen cannot be read, in the window's language; the desktop's
// own reason, in English, goes to the program's log.
QString ScreenErrorText(TUCatchScreenShow::Mode mode, const platform::ScreenError& error,
                        const platform::Platform& desktop) {
    qWarning("The screen cannot be read: %s", error.what());
    const QString failed = mode == TUCatchScreenShow::Mode::Pick
                               ? QCoreApplication::translate("ScreenCapture", "取色失败：")
                               : QCoreApplication::translate("ScreenCapture", "抓图失败：");
    if (desktop.capabilities().liveScreenReads)
        return failed + QCoreApplication::translate("ScreenCapture", "系统不让本程序复制屏幕。");
    return failed + QCoreApplication::translate(
                        "ScreenCapture",
                        "桌面没有给出屏幕的画面。Wayland 桌面通过截图门户给出画面："
                        "请确认已安装并运行 xdg-desktop-portal 以及桌面对应的后端"
                        "（GNOME：xdg-desktop-portal-gnome，KDE：xdg-desktop-portal-kde，"
                        "sway 等：xdg-desktop-portal-wlr 和 grim）。"
                        "也可以用别的程序截图，再用“打开图片”载入。");
}

} // namespace

ScreenCapture::ScreenCapture(Workbench& bench, QPushButton& button, CoordinateReadout& coordinates)
    : QObject(&button), bench_(bench), coordinates_(coordinates) {
    connect(&button, &QPushButton::clicked, this, Guarded(this, &ScreenCapture::captureScreen));
}

void ScreenCapture::captureScreen() {
    openOverlay(TUCatchScreenShow::Mode::Select, [this](const TUCatchScreenShow& overlay) {
        bench_.preview().setPicture(overlay.result());
        coordinates_.setCapturedRect(overlay.resultScreenRect());
    });
}

void ScreenCapture::pickColour(std::function<void(QPoint, unsigned)> picked) {
    openOverlay(TUCatchScreenShow::Mode::Pick,
                [picked = std::move(picked)](const TUCatchScreenShow& overlay) {
                    if (const auto pixel = overlay.pickedPixel())
                        picked(*pixel, overlay.pickedColour());
                });
}

void ScreenCapture::openOverlay(TUCatchScreenShow::Mode mode,
                                const std::function<void(const TUCatchScreenShow&)>& accepted) {
    // Ctrl+Q can arrive while a capture is open (the hotkey is served inside the overlay's
    // modal loop) or already waits for long work to stop; it does nothing then: one capture at
    // a time.
    if (state_ != State::Closed)
        return;
    // A harvest or computation running now would go on behind the frozen screen and deliver
    // the old picture's results afterwards: it is stopped first, as its Cancel does.
    state_ = State::Waiting;
    bench_.work().afterStopping([this, mode, accepted] {
        state_ = State::Closed;
        QWidget& window = bench_.window();
        const auto run = [&] {
            state_ = State::Open;
            const auto comeBack = qScopeGuard([&] {
                UCatchScreenShow = nullptr;
                state_ = State::Closed;
                window.show();
                window.raise();
                window.activateWindow();
            });
            window.hide();
            waitUntilOffScreen(window, bench_.desktop().capabilities().liveScreenReads);
            TUCatchScreenShow overlay(bench_.desktop(), nullptr, mode);
            UCatchScreenShow = &overlay;
            if (overlay.run() == QDialog::Accepted)
                accepted(overlay);
        };
        // The window is back before the error box shows. The box is shown here rather than by
        // the application's guard: this runs inside the toolkit's event delivery (a click, the
        // hotkey), which an exception must not unwind.
        try {
            run();
        } catch (const platform::ScreenError& error) {
            prompts().error(&window, ScreenErrorText(mode, error, bench_.desktop()));
        } catch (const std::exception& error) {
            prompts().error(&window, tr("抓图失败：%1").arg(QString::fromUtf8(error.what())));
        }
    });
}
