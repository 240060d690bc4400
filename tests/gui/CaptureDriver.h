#pragma once
// Plays a script on the capture overlay once a capture has opened it, from inside the capture's
// modal loop. Whatever starts the capture (a click, a hotkey) runs after arm().

#include "frmCatchScreenShow.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class CaptureDriver {
public:
    using Script = std::function<void(TUCatchScreenShow& overlay)>;

    CaptureDriver() {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
    }

    // Runs `script` as soon as an overlay is on screen. A script that leaves it open counts as
    // a failure (leftOpen) and the overlay is closed, so no test hangs in the modal loop.
    void arm(Script script) {
        script_ = std::move(script);
        ran = leftOpen = false;
        hiddenWindowSeen = false;
        poll_.start();
    }

    // The window that must be off the screen while the overlay is up (checked when it opens).
    QWidget* mainWindow = nullptr;
    bool ran = false;
    bool leftOpen = false;
    bool hiddenWindowSeen = false;

private:
    void check() {
        TUCatchScreenShow* overlay = UCatchScreenShow;
        if (!overlay || !overlay->isVisible())
            return;
        poll_.stop();
        ran = true;
        hiddenWindowSeen = mainWindow && !mainWindow->isVisible();
        script_(*overlay);
        if (UCatchScreenShow == overlay && overlay->isVisible()) {
            leftOpen = true;
            overlay->reject();
        }
    }

    Script script_;
    QTimer poll_;
};
