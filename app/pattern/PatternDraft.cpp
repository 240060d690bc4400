/*
 * Edits a multi-point pattern held as colours with offsets from point 0, plus an optional anchor
 * that ties those offsets to picture pixels. Editing methods call remember() after any argument
 * checks and before touching the points, so a refused edit leaves no undo step and undo() restores
 * points and anchor together. Colour texts are cut by position: six hex digits, a dash, then the
 * deviation. pattern() splits point 0 from the rest, and the export texts are built from its
 * result.
 */
#include "PatternDraft.h"

#include "colour.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t HistoryDepth = 200;

// Red goes into the low byte and blue into bits 16 to 23, the reverse of QRgb: red 1, green 2,
// blue 3 pack to 0x030201. The caller must have checked that the pixel lies in the picture.
std::string PixelColour(const QImage& picture, QPoint at, const std::string& deviation) {
    const QRgb rgb = picture.pixel(at);
    const std::int32_t packed = qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
    return colour::ColorToHex(packed) + '-' + deviation;
}

// The deviation of a deviation text ("RRGGBB-DRDGDB" gives "DRDGDB").
std::string DeviationOf(const std::string& text) {
    // Index 7 is just past the six digits and the dash; a text without a deviation counts as zero
    // in each channel.
    return text.size() > 7 ? text.substr(7) : std::string("000000");
}

} // namespace

std::optional<QPoint> PatternDraft::pixelOf(std::size_t index) const {
    if (!anchor_ || index >= points_.size())
        return std::nullopt;
    return *anchor_ + QPoint(points_[index].dx, points_[index].dy);
}

// Stores the state before a change. With 200 states held, the next one makes 201 and the oldest is
// dropped.
void PatternDraft::remember() {
    history_.push_back({points_, anchor_});
    if (history_.size() > HistoryDepth)
        history_.erase(history_.begin());
}

void PatternDraft::addPixel(const QImage& picture, QPoint at, const std::string& deviation,
                            bool negative) {
    if (!picture.rect().contains(at))
        return;
    remember();
    // Without an anchor a clicked pixel has no offset to the existing points, so an unplaced
    // pattern is replaced by a new one. The negative flag is ignored here, since the first colour
    // must stay positive.
    if (points_.empty() || !anchor_) {
        points_.clear();
        anchor_ = at;
        points_.push_back({0, 0, false, {PixelColour(picture, at, deviation)}});
        return;
    }
    const QPoint offset = at - *anchor_;
    points_.push_back({offset.x(), offset.y(), negative, {PixelColour(picture, at, deviation)}});
}

void PatternDraft::remove(std::size_t index) {
    if (index >= points_.size())
        return;
    remember();
    if (index == 0) {
        // Without its first colour the pattern means nothing: the next point takes its place.
        points_.erase(points_.begin());
        if (points_.empty()) {
            anchor_.reset();
            return;
        }
        // This must be a copy: the loop sets the front point's own offsets to 0, and a reference
        // would then subtract 0 from the later points. With next at (5, -2), a point at (8, 1)
        // becomes (3, 3) and the anchor shifts by (5, -2), so its pixel stays the same.
        const colour::PatternPoint next = points_.front();
        for (colour::PatternPoint& point : points_) {
            point.dx -= next.dx;
            point.dy -= next.dy;
        }
        points_.front().negative = false;
        if (anchor_)
            *anchor_ += QPoint(next.dx, next.dy);
        return;
    }
    points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool PatternDraft::move(const QImage& picture, std::size_t index, QPoint step) {
    const std::optional<QPoint> from = pixelOf(index);
    if (!from || !picture.rect().contains(*from + step))
        return false;
    remember();
    colour::PatternPoint& point = points_[index];
    const std::string deviation = DeviationOf(point.colours.front());
    // The one colour read at the new pixel replaces the point's whole set; only the deviation of
    // the set's first colour survives.
    point.colours = {PixelColour(picture, *from + step, deviation)};
    if (index == 0) {
        *anchor_ += step;
        // The anchor moved by step, so the other offsets shrink by it: step (1, 0) turns offset
        // (4, 2) into (3, 2).
        for (std::size_t i = 1; i < points_.size(); ++i) {
            points_[i].dx -= step.x();
            points_[i].dy -= step.y();
        }
    } else {
        point.dx += step.x();
        point.dy += step.y();
    }
    return true;
}

void PatternDraft::setDeviation(std::size_t index, const std::string& deviation) {
    if (index >= points_.size())
        return;
    remember();
    for (std::string& text : points_[index].colours)
        text = text.substr(0, 6) + '-' + deviation;
}

void PatternDraft::setNegative(std::size_t index, bool negative) {
    if (index == 0 || index >= points_.size() || points_[index].negative == negative)
        return;
    remember();
    points_[index].negative = negative;
}

void PatternDraft::widenToSpread(const std::vector<QImage>& showing) {
    if (!anchor_ || showing.empty())
        return;
    remember();
    for (std::size_t i = 0; i < points_.size(); ++i) {
        colour::PatternPoint& point = points_[i];
        if (point.negative)
            continue;
        const QPoint at = *pixelOf(i);
        for (std::string& text : point.colours) {
            std::int32_t r = 0, g = 0, b = 0, dr = 0, dg = 0, db = 0;
            colour::HexToRGB(text.substr(0, 6), r, g, b);
            colour::HexToRGB(DeviationOf(text), dr, dg, db);
            for (const QImage& picture : showing) {
                if (!picture.rect().contains(at))
                    continue;
                const QRgb seen = picture.pixel(at);
                // Starting from the present deviation means it can only grow. Red 100 with
                // deviation 5 gets 10 when seen as 110, and keeps 5 when seen as 97.
                dr = std::max(dr, std::abs(qRed(seen) - r));
                dg = std::max(dg, std::abs(qGreen(seen) - g));
                db = std::max(db, std::abs(qBlue(seen) - b));
            }
            const std::int32_t packed = dr | (dg << 8) | (db << 16);
            text = text.substr(0, 6) + '-' + colour::ColorToHex(packed);
        }
    }
}

void PatternDraft::load(const colour::Pattern& pattern) {
    // Runs even when the new pattern is empty, so undo() can bring back the replaced draft.
    remember();
    points_.clear();
    anchor_.reset();
    if (pattern.first.empty())
        return;
    points_.push_back({0, 0, false, pattern.first});
    points_.insert(points_.end(), pattern.points.begin(), pattern.points.end());
}

void PatternDraft::clear() {
    if (points_.empty())
        return;
    remember();
    points_.clear();
    anchor_.reset();
}

bool PatternDraft::undo() {
    if (history_.empty())
        return false;
    points_ = std::move(history_.back().points);
    anchor_ = history_.back().anchor;
    history_.pop_back();
    return true;
}

colour::Pattern PatternDraft::pattern() const {
    colour::Pattern result;
    if (points_.empty())
        return result;
    result.first = points_.front().colours;
    // The return for an empty draft makes begin() + 1 valid; a lone first colour gives an empty
    // list.
    result.points.assign(points_.begin() + 1, points_.end());
    return result;
}

std::string PatternDraft::firstText() const {
    const colour::Pattern p = pattern();
    return colour::FormatPatternSet(p.first);
}

std::string PatternDraft::pointsText() const {
    const colour::Pattern p = pattern();
    return colour::FormatPatternPoints(p.points);
}

std::string PatternDraft::clipboardText() const {
    return firstText() + '\n' + pointsText() + '\n';
}
