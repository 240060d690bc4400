/*
 * Tracks a rectangle selected with two clicks. enter() starts it, the first press sets one corner,
 * the second sets the other and returns true, and leave() ends it. on_ and clickcount together
 * give the state, so further presses before leave() change nothing.
 */
#include "RegionSelection.h"

#include <algorithm>

RegionSelection::State RegionSelection::state() const {
    if (!on_)
        return State::Off;
    switch (clickcount) {
    case 0:
        return State::First;
    case 1:
        return State::Second;
    default:
        return State::Question;
    }
}

void RegionSelection::enter() {
    on_ = true;
    clickcount = 0;
    bandStarted_ = false;
}

void RegionSelection::leave() {
    on_ = false;
    clickcount = 0;
    bandStarted_ = false;
}

bool RegionSelection::press(QPoint pixel) {
    switch (state()) {
    case State::First:
        x1 = oldx = pixel.x();
        y1 = oldy = pixel.y();
        bandStarted_ = false;
        clickcount = 1;
        return false;
    case State::Second:
        x2 = pixel.x();
        y2 = pixel.y();
        clickcount = 2;
        return true;
    case State::Off:
    case State::Question:
        return false;
    }
    return false;
}

void RegionSelection::move(QPoint pixel) {
    if (state() != State::Second)
        return;
    // Stored one past the mouse pixel, and band() takes the one off again: a mouse at 10 is kept
    // as 11 and outlined to 10.
    oldx = pixel.x() + 1;
    oldy = pixel.y() + 1;
    bandStarted_ = true;
}

std::optional<QRect> RegionSelection::band() const {
    const State s = state();
    if ((s != State::Second && s != State::Question) || !bandStarted_)
        return std::nullopt;
    const int mouseX = oldx - 1;
    const int mouseY = oldy - 1;
    return QRect(QPoint(std::min(x1, mouseX), std::min(y1, mouseY)),
                 QPoint(std::max(x1, mouseX), std::max(y1, mouseY)));
}

// The second corner may lie on any side of the first: x of 8 then 3 gives 3 to 8.
QRect RegionSelection::area() const {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2), std::max(y1, y2)));
}
