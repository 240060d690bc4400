#pragma once
// Screen capture as a part of the window (btn1, Ctrl+Q): hides the window, lets the user select
// a rectangle of the frozen desktop and puts it into the preview; the window always comes back.
// Long work running when the command comes is stopped first.

#include <QObject>

class CoordinateReadout;
class QPushButton;
class Workbench;

class ScreenCapture : public QObject {
    Q_OBJECT
public:
    ScreenCapture(Workbench& bench, QPushButton& button, CoordinateReadout& coordinates);

    void captureScreen();
    bool isOpen() const { return state_ == State::Open; }

private:
    // Waiting: for long work to stop before the capture opens.
    enum class State { Closed, Waiting, Open };

    void captureNow();

    Workbench& bench_;
    CoordinateReadout& coordinates_;
    State state_ = State::Closed;
};
