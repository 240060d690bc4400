#pragma once
// Adding the colour under the pointer to the colour list (Alt+1, `ZerithCalculator --pick`).
// Where the pointer can be followed over the whole desktop, it is the screen's pixel under the
// pointer when the key is pressed, shown in the probe's read-out;
// where the desktop keeps the pointer to itself (Wayland), the user picks it on a snapshot of the
// desktop, in the capture overlay's picking mode.

#include <QObject>

class Probe;
class ScreenCapture;
class Workbench;

class ColourPicking : public QObject {
    Q_OBJECT
public:
    ColourPicking(Workbench& bench, ScreenCapture& capture, Probe& probe);

    void pickColour();

private:
    Workbench& bench_;
    ScreenCapture& capture_;
    Probe& probe_;
};
