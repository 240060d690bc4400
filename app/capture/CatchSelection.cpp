/*
 * Records one rectangle selection and computes the strips that draw it. start() enters Following,
 * a press leads to Dragging and a release to Selected, from where only start() leads back. Moves
 * steer the crosshair before the press and the band during the drag. The strips must not overlap,
 * because they are drawn by inversion and a pixel inverted twice shows its old colour again.
 */
#include "CatchSelection.h"

#include <algorithm>

// ---- selection state ----

void CatchSelection::start() {
    *this = CatchSelection{};
    SelectState = SelectPhase::Following;
    ShowCross = true;
}

void CatchSelection::move(QPoint pos) {
    if (IsDragging) {
        MoveX = pos.x();
        MoveY = pos.y();
    } else if (ShowCross) {
        CrossX = pos.x();
        CrossY = pos.y();
    }
}

bool CatchSelection::press(QPoint pos) {
    if (IsDragging || SelectState != SelectPhase::Following)
        return false;
    ShowCross = false;
    // The move position is set too, so the band starts empty at the press instead of reaching to
    // -1, -1.
    StartX = MoveX = pos.x();
    StartY = MoveY = pos.y();
    IsDragging = true;
    SelectState = SelectPhase::Dragging;
    return true;
}

bool CatchSelection::release(QPoint pos) {
    if (!IsDragging)
        return false;
    // selection() ends at this point, while band() goes on showing the last move.
    EndX = pos.x();
    EndY = pos.y();
    IsDragging = false;
    SelectState = SelectPhase::Selected;
    return true;
}

namespace {
// The larger coordinate is excluded: x from 15 to 10 gives left 10 and width 5, and a click
// without a drag gives an empty rectangle.
QRect orderedRect(int x1, int y1, int x2, int y2) {
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    return QRect(left, top, std::max(x1, x2) - left, std::max(y1, y2) - top);
}
} // namespace

QRect CatchSelection::selection() const {
    return orderedRect(StartX, StartY, EndX, EndY);
}

std::optional<QPoint> CatchSelection::cross() const {
    // Both at -1 means no move has arrived since start().
    if (!ShowCross || (CrossX == -1 && CrossY == -1))
        return std::nullopt;
    return QPoint(CrossX, CrossY);
}

std::optional<QRect> CatchSelection::band() const {
    if (SelectState == SelectPhase::Following)
        return std::nullopt;
    return orderedRect(StartX, StartY, MoveX, MoveY);
}

// ---- figures ----

std::vector<QRect> crosshairStrips(QPoint at, QSize size) {
    std::vector<QRect> strips;
    const bool rowInside = at.y() >= 0 && at.y() < size.height();
    const bool columnInside = at.x() >= 0 && at.x() < size.width();
    if (rowInside)
        strips.emplace_back(0, at.y(), size.width(), 1);
    if (columnInside) {
        if (!rowInside) {
            strips.emplace_back(at.x(), 0, 1, size.height());
        } else {
            // Leave out the crossing: the row already inverts it once.
            if (at.y() > 0)
                strips.emplace_back(at.x(), 0, 1, at.y());
            if (at.y() + 1 < size.height())
                strips.emplace_back(at.x(), at.y() + 1, 1, size.height() - at.y() - 1);
        }
    }
    return strips;
}

std::vector<QRect> outlineStrips(const QRect& rect) {
    std::vector<QRect> strips;
    if (rect.width() <= 0 || rect.height() <= 0)
        return strips;
    const int l = rect.x(), t = rect.y(), w = rect.width(), h = rect.height();
    strips.emplace_back(l, t, w, 1);
    if (h > 1)
        strips.emplace_back(l, t + h - 1, w, 1);
    // The sides leave out the corners: a 4 by 3 outline is 4 + 4 + 1 + 1 pixels.
    if (h > 2) {
        strips.emplace_back(l, t + 1, 1, h - 2);
        if (w > 1)
            strips.emplace_back(l + w - 1, t + 1, 1, h - 2);
    }
    return strips;
}
