#pragma once
// Plays a script on the capture overlay once a capture has opened it, from inside the capture's
// modal loop. Whatever starts the capture (a click, a hotkey) runs after arm().

#include "frmCatchScreenShow.h"

#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// A 640 x 480 screen whose every pixel tells where it is: red the column, green the row (each
// modulo 256), blue a mix of both.
inline QImage StripesScreen() {
    QImage img(640, 480, QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF));
    return img;
}

// Drags a selection on the overlay from `from` to `to` and accepts it with a double-click
// there, as a user does.
inline void SelectAndAccept(QWidget& overlay, QPoint from, QPoint to) {
    QTest::mouseMove(&overlay, from);
    QTest::mousePress(&overlay, Qt::LeftButton, {}, from);
    QTest::mouseMove(&overlay, to);
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, to);
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, to);
    QTest::mouseDClick(&overlay, Qt::LeftButton, {}, to);
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, to);
}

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
