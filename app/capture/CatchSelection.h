#pragma once
// The selection of one capture and the figures drawn for it, apart from the windows that show it.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

// Where a capture stands. The numbers are the ones the selection has always used.
enum class SelectPhase {
    Following = 0, // no selection yet: the crosshair follows the mouse
    Dragging = 1,  // a button is held down: the band follows the mouse
    Selected = 2,  // released: the band stays until the capture is accepted or cancelled
};

// The selection of one capture, kept apart from the window that shows it. Positions are pixels
// of the frozen picture. start() begins a capture afresh; the mouse handlers only record.
struct CatchSelection {
    SelectPhase SelectState = SelectPhase::Following;
    bool IsDragging = false;
    bool ShowCross = false;
    int CrossX = -1, CrossY = -1;
    int StartX = -1, StartY = -1;
    int EndX = -1, EndY = -1;
    int MoveX = -1, MoveY = -1;

    void start();
    void move(QPoint pos);
    // Any button. False when the press starts nothing (a selection is under way or made).
    bool press(QPoint pos);
    // Any button. False unless it ends a drag.
    bool release(QPoint pos);
    bool canAccept() const { return SelectState == SelectPhase::Selected; }

    // The accepted rectangle: corners ordered, Left <= x < Right, Top <= y < Bottom.
    QRect selection() const;
    // What is shown over the picture now: the crosshair position, or the band (start to the
    // last move).
    std::optional<QPoint> cross() const;
    std::optional<QRect> band() const;
};

// The pixel strips, none overlapping, whose inversion draws the crosshair through `at` across a
// picture of `size`, or the outline of `rect` (its right and bottom edges excluded).
std::vector<QRect> crosshairStrips(QPoint at, QSize size);
std::vector<QRect> outlineStrips(const QRect& rect);
