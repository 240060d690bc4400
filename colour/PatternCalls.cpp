// Engine calls for a multi-point pattern.

#include "PatternCalls.h"

#include <algorithm>
#include <cstdint>

namespace colour {

namespace {

// Writes a multi-point pattern and a search place as call text for three script engines. Each
// builder first puts the region's corners in order, then assembles the text from the pattern's
// colours and points, and adds a note where the call departs from the pattern. The builders share
// the small helpers here but no state, so they can be called in any order. The result is a fresh
// EngineCall holding the text, the notes and, for FindText, the offset between the engine's X, Y
// and the first colour's pixel.
PixelRect ordered(PixelRect r) {
    if (r.x1 > r.x2) {
        std::swap(r.x1, r.x2);
    }
    if (r.y1 > r.y2) {
        std::swap(r.y1, r.y2);
    }
    return r;
}

bool hasNegative(const Pattern& pattern) {
    return std::any_of(pattern.points.begin(), pattern.points.end(),
                       [](const PatternPoint& p) { return p.negative; });
}

std::string number(long long n) {
    return std::to_string(n);
}

// Reads two hex digits of a colour text. In "RRGGBB-RRGGBB" the deviation's channels start at 7, 9
// and 11, so "FF8000-102030" gives 16, 32 and 48 there. A text that ends before `at` makes substr
// throw.
int hexPair(const std::string& text, std::size_t at) {
    return std::stoi(text.substr(at, 2), nullptr, 16);
}

// Keeps the notes free of duplicates, in the order first added, so a builder may add the same note
// again at every point.
void addNote(EngineCall& call, CallNote note) {
    if (std::find(call.notes.begin(), call.notes.end(), note) == call.notes.end()) {
        call.notes.push_back(note);
    }
}

} // namespace

EngineCall ComPluginCall(const Pattern& pattern, const CallPlace& place) {
    const PixelRect r = ordered(place.region);
    EngineCall call;
    call.text = "FindMultiColor(" + number(r.x1) + "," + number(r.y1) + "," + number(r.x2) + "," +
                number(r.y2) + ",\"" + FormatPatternSet(pattern.first) + "\",\"" +
                FormatPatternPoints(pattern.points) + "\",1.0," + number(place.dir) + ",intX,intY)";
    addNote(call, CallNote::RegionEdgesMayBeExcluded);
    addNote(call, CallNote::SomeTakeBgr);
    if (hasNegative(pattern)) {
        addNote(call, CallNote::NegativePointsMayBeIgnored);
    }
    if (place.strictRegion) {
        addNote(call, CallNote::StrictRegionNotExpressed);
    }
    return call;
}

EngineCall AutoJsCall(const Pattern& pattern, const CallPlace& place) {
    const PixelRect r = ordered(place.region);
    EngineCall call;
    // One threshold for all: the largest deviation of any channel of any colour kept.
    int threshold = 0;
    bool uniformFirst = true;
    auto colourOf = [&](const std::vector<std::string>& set) {
        if (set.size() > 1) {
            addNote(call, CallNote::OnlyFirstColourOfASet);
        }
        // The set must not be empty, since its front is read. The deviation after the six digits
        // is cut off here and reaches the call only through the threshold.
        return "\"#" + set.front().substr(0, 6) + "\"";
    };
    auto widest = [&](const std::string& text) {
        int most = 0;
        for (int k = 0; k < 3; ++k) {
            most = std::max(most, hexPair(text, 7 + 2 * static_cast<std::size_t>(k)));
        }
        return most;
    };
    const std::string first = colourOf(pattern.first);
    threshold = widest(pattern.first.front());
    // Has to run before the loop over the points, while threshold is still the first colour's own
    // widest deviation: 101010 is uniform, 100010 is not.
    for (int k = 0; k < 3; ++k) {
        uniformFirst = uniformFirst && hexPair(pattern.first.front(),
                                               7 + 2 * static_cast<std::size_t>(k)) == threshold;
    }
    std::string points;
    bool anyPoint = false;
    for (const PatternPoint& point : pattern.points) {
        // Skipped before threshold and colourOf see the point, so a point left out neither widens
        // the threshold nor adds a note about its colours.
        if (point.negative) {
            addNote(call, CallNote::NegativePointsLeftOut);
            continue;
        }
        threshold = std::max(threshold, widest(point.colours.front()));
        points += std::string(anyPoint ? ", " : "") + "[" + number(point.dx) + ", " +
                  number(point.dy) + ", " + colourOf(point.colours) + "]";
        anyPoint = true;
    }
    // The first colour within +-t on every channel, the others within t on average: exact
    // only where t is 0, or where there are no points and the first colour's deviation is t
    // on every channel.
    if (threshold > 0 && (anyPoint || !uniformFirst)) {
        addNote(call, CallNote::OneThresholdForAll);
    }
    if (place.dir != 0) {
        addNote(call, CallNote::NoScanOrder);
    }
    if (place.strictRegion) {
        addNote(call, CallNote::StrictRegionNotExpressed);
    }
    // The region goes out as width and height with both edges counted: x1 10 and x2 19 give 10.
    // The difference is taken in long long because a very wide region could overflow int.
    call.text = "images.findMultiColors(img, " + first + ", [" + points + "], {region: [" +
                number(r.x1) + ", " + number(r.y1) + ", " +
                number(static_cast<long long>(r.x2) - r.x1 + 1) + ", " +
                number(static_cast<long long>(r.y2) - r.y1 + 1) +
                "], threshold: " + number(threshold) + "})";
    return call;
}

EngineCall FindTextCall(const Pattern& pattern, const CallPlace& place) {
    const PixelRect r = ordered(place.region);
    EngineCall call;
    constexpr std::size_t maxColours = 10;
    auto colours = [&](const std::vector<std::string>& set) {
        if (set.size() > maxColours) {
            addNote(call, CallNote::TooManyColoursForAPoint);
        }
        std::string text;
        for (std::size_t i = 0; i < std::min(set.size(), maxColours); ++i) {
            text += (i == 0 ? "" : "/") + set[i];
        }
        return text;
    };
    std::string text = "|<>##000000$0/0/" + colours(pattern.first);
    for (const PatternPoint& point : pattern.points) {
        text += "," + number(point.dx) + "/" + number(point.dy) + "/" +
                (point.negative ? "-" : "") + colours(point.colours);
    }
    // FindText numbers its orders by the direction within a line first.
    static constexpr int findTextDir[kScanOrders] = {1, 3, 2, 4, 9, 5, 7, 6, 8};
    // An order outside the table falls back to 0, which is written as 1, so the index stays in
    // range.
    const int dir = place.dir >= 0 && place.dir < kScanOrders ? place.dir : 0;
    if (dir == 4) {
        addNote(call, CallNote::CentreTiesMayDiffer);
    }
    // The box around the first colour's pixel (0, 0) and the points.
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    for (const PatternPoint& point : pattern.points) {
        left = std::min(left, point.dx);
        right = std::max(right, point.dx);
        top = std::min(top, point.dy);
        bottom = std::max(bottom, point.dy);
    }
    // With a single-pixel box, or when the strict region is wanted anyway, keeping the box inside
    // the region changes nothing worth a note.
    if (!place.strictRegion && (left < right || top < bottom)) {
        addNote(call, CallNote::WholePatternInRegion);
    }
    // Half the box's width is added to its left edge: left -3 and right 4 make a width of 8, so
    // resultDx is 1. The 64-bit difference keeps far-apart offsets from overflowing. Without
    // points both results are 0.
    call.resultDx = static_cast<int>(left + (std::int64_t{right} - left + 1) / 2);
    call.resultDy = static_cast<int>(top + (std::int64_t{bottom} - top + 1) / 2);
    if (call.resultDx != 0 || call.resultDy != 0) {
        addNote(call, CallNote::ResultIsBoxMiddle);
    }
    call.text = "FindText(&X, &Y, " + number(r.x1) + ", " + number(r.y1) + ", " + number(r.x2) +
                ", " + number(r.y2) + ", 0, 0, \"" + text + "\", , 0, , , , " +
                number(findTextDir[dir]) + ")";
    return call;
}

} // namespace colour
