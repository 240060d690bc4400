#pragma once
// The state of a region selection on the preview picture, kept apart from any widget: which
// corner is awaited, the corners taken so far, and the band that follows the mouse.

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <optional>

class RegionSelection {
public:
    enum class State {
        Off,      // not selecting; a left press adds the probed colour
        First,    // waiting for the first corner (clickcount 0)
        Second,   // waiting for the second corner, the band follows the mouse (clickcount 1)
        Question, // both corners taken, the question is open (clickcount 2)
    };

    State state() const;
    bool isOn() const { return on_; }

    void enter();
    void leave();

    // A left press on the preview at `pixel`. Returns true when it took the second corner, that
    // is when the caller should now ask whether to harvest area().
    bool press(QPoint pixel);
    // The mouse moved to `pixel` on the preview; the band follows while the second corner is
    // awaited.
    void move(QPoint pixel);

    // The outline to show over the picture, or nothing. It spans the first corner and the pixel
    // last under the mouse, both included, so it marks exactly the pixels a harvest would read.
    std::optional<QRect> band() const;

    // The rectangle of both corners, ordered, both included (valid in the Question state).
    QRect area() const;

    // Corners in picture pixel coordinates, and the far corner of the band (one past the pixel
    // under the mouse, equal to the first corner until the mouse has moved).
    std::int32_t clickcount = 0;
    std::int32_t x1 = 0, y1 = 0;
    std::int32_t x2 = 0, y2 = 0;
    std::int32_t oldx = 0, oldy = 0;

private:
    bool on_ = false;
    bool bandStarted_ = false;
};
