#pragma once
// pattern/: multi-point colour patterns in the window: the pattern being built (this draft), its
// table of points, the pattern window with its commands (find, choose points automatically,
// copy, paste, check against several pictures) and the preview tool that clicks points.
//
// The pattern being built, apart from any widget: its points with their offsets from the first
// colour and their colours, where the first colour lies on the preview's picture (when the
// points were clicked there), and an undo history. It owns its texts for export.

#include "Pattern.h"

#include <QPoint>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QImage;

class PatternDraft {
public:
    // Point 0 is the first colour, at offset (0, 0) and never negative.
    const std::vector<colour::PatternPoint>& points() const { return points_; }
    bool isEmpty() const { return points_.empty(); }
    // The picture pixel of the first colour; none for a pattern pasted as text.
    std::optional<QPoint> anchor() const { return anchor_; }
    // The picture pixel of point `index`, when the pattern is anchored.
    std::optional<QPoint> pixelOf(std::size_t index) const;

    // The pixel `at` of `picture` with the deviation `deviation` (DRDGDB): the first colour
    // when the draft is empty, else a point at its offset from the first colour.
    void addPixel(const QImage& picture, QPoint at, const std::string& deviation, bool negative);
    void remove(std::size_t index);
    // Moves point `index` by one step on the picture and takes the colour found there (its
    // deviation kept); moving the first colour moves where the pattern sits, the other points
    // staying on their pixels. False when the pixel lies outside the picture.
    bool move(const QImage& picture, std::size_t index, QPoint step);
    // Every colour of point `index` gets the deviation `deviation` (DRDGDB).
    void setDeviation(std::size_t index, const std::string& deviation);
    void setNegative(std::size_t index, bool negative);
    // Each point's deviation widened, channel by channel, to how far its colour differs in
    // `showing` (pictures of the same screen, the target at the same place) at the point's
    // pixel. Negative points keep theirs: they name colours that must not be there. Only for an
    // anchored draft; pixels outside a picture are passed over.
    void widenToSpread(const std::vector<QImage>& showing);
    // A pattern read from its texts replaces the draft; it sits nowhere until placed.
    void load(const colour::Pattern& pattern);
    // Where the first colour lies (after a search found it, say).
    void place(QPoint anchor) { anchor_ = anchor; }
    void clear();
    // Takes back the last change; false when there is none.
    bool undo();

    // The pattern as the engine reads it; empty texts without points.
    colour::Pattern pattern() const;
    std::string firstText() const;
    std::string pointsText() const;
    // "first" and "points" on two lines, as a script or a pattern file holds them.
    std::string clipboardText() const;

private:
    struct State {
        std::vector<colour::PatternPoint> points;
        std::optional<QPoint> anchor;
    };
    void remember();

    std::vector<colour::PatternPoint> points_;
    std::optional<QPoint> anchor_;
    std::vector<State> history_;
};
