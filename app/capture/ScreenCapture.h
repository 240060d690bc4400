#pragma once
// Screen capture as a part of the window (btn1, Ctrl+Q): hides the window, lets the user select
// a rectangle of the frozen desktop and puts it into the preview; the window always comes back.
// Long work running when the command comes is stopped first. On a desktop that keeps the pointer
// to itself it also picks colours: the overlay on a snapshot, where the user clicks the pixel.

#include "frmCatchScreenShow.h"

#include <QObject>
#include <QPoint>

#include <functional>

class CoordinateReadout;
class QPushButton;
class Workbench;

class ScreenCapture : public QObject {
    Q_OBJECT
public:
    ScreenCapture(Workbench& bench, QPushButton& button, CoordinateReadout& coordinates);

    void captureScreen();
    // Opens the overlay in picking mode on a snapshot of the desktop; `picked` gets the pixel the
    // user chose (device pixels of the desktop) and its colour as 0xRRGGBB, nothing on Esc.
    void pickColour(std::function<void(QPoint, unsigned)> picked);
    bool isOpen() const { return state_ == State::Open; }

private:
    // Waiting: for long work to stop before the capture opens.
    enum class State { Closed, Waiting, Open };

    // Once long work has stopped: hides the window, runs the overlay and hands it to `accepted`
    // when the user accepts; the window comes back in every case.
    void openOverlay(TUCatchScreenShow::Mode mode,
                     const std::function<void(const TUCatchScreenShow&)>& accepted);

    Workbench& bench_;
    CoordinateReadout& coordinates_;
    State state_ = State::Closed;
};
