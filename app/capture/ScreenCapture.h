#pragma once
// Screen capture as a part of the window (btn1, Ctrl+Q): hides the window, lets the user select
// a rectangle of the frozen desktop and puts it into the preview; the window always comes back.

#include <QObject>

class CoordinateReadout;
class QPushButton;
class Workbench;

class ScreenCapture : public QObject {
    Q_OBJECT
public:
    ScreenCapture(Workbench& bench, QPushButton& button, CoordinateReadout& coordinates);

    void captureScreen();
    bool isOpen() const { return open_; }

private:
    Workbench& bench_;
    CoordinateReadout& coordinates_;
    bool open_ = false;
};
