#pragma once
// The live probe as a part of the window: the 150 ms timer tmr1 that reads the colour under the
// pointer into edtrgb and the swatch pnl1, the magnifier painted at (600, 0), the coordinate
// read-outs, and adding the probed colour to the colour list (Alt+1).

#include <QImage>
#include <QObject>
#include <QRect>

#include <cstdint>

class ColourList;
class CoordinateReadout;
class QLineEdit;
class QPainter;
class QTimer;
class ScreenFit;
class Workbench;

class Probe : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QLineEdit* colourText; // edtrgb
        QWidget* swatch;       // pnl1
        QWidget* deviationGroup;
    };
    Probe(Workbench& bench, const Controls& controls, ScreenFit& fit, ColourList& colours);

    QTimer* timer() const { return timer_; }
    CoordinateReadout& coordinates() const { return *coordinates_; }

    void start();
    void stop();
    // Another window of this program took the focus: the probe stops only while minimized.
    void windowDeactivated();

    // The timer's tick: the magnifier and the colour under the pointer.
    void tick();
    void UpdateMagnifier(bool force);
    // Grabs the middle of `area` (device pixels) and enlarges it into bmpMagnifier; true when
    // it grabbed.
    bool CaptureMagnifier(bool force, const QRect& area);
    // Paints the magnifier square in the window's layout coordinates.
    void paintMagnifier(QPainter& painter) const;
    // A colour picked elsewhere (on a snapshot), shown as if probed: edtrgb, pnl1 and the pointer's
    // read-out.
    void showPickedColour(QPoint devicePos, std::uint32_t rgb);
    // What edtrgb shows, into the colour list.
    void addProbedColour();

private:
    void showProbedColour(std::uint32_t rgb);

    Workbench& bench_;
    Controls controls_;
    ScreenFit& fit_;
    ColourList& colours_;
    QTimer* timer_ = nullptr;
    CoordinateReadout* coordinates_ = nullptr;

    double MagnifierRatio = 15.0;
    // The enlarged picture painted at (600, 0), and the grab it was made from.
    QImage bmpMagnifier;
    QImage magnifierSource_;
    // The 300 x 300 desktop area centred on the pointer, and the area grabbed last.
    QRect MagnifierLocation;
    QRect LastLocation{0, 0, 0, 0};
    bool probeFailureShown_ = false;
};
