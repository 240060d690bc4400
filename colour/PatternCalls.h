#pragma once
// Ready calls of the common script engines for a multi-point pattern, to paste into a script,
// each with what that engine cannot say of the pattern exactly. The similarity is always 1.0
// (or its engine's "exact"): below it some engines widen exact colours and let points miss.

#include "Pattern.h"
#include "colour.h"

#include <string>
#include <vector>

namespace colour {

// Where an emitted call differs from the pattern; the window words each for the user.
enum class CallNote {
    RegionEdgesMayBeExcluded,   // some implementations leave out column x2 and row y2
    NegativePointsMayBeIgnored, // some implementations ignore the "-" of a point
    NegativePointsLeftOut,      // the engine has no negative points: they are left out
    OnlyFirstColourOfASet,      // one colour a point (and a first colour): the others are left out
    OneThresholdForAll,         // one threshold, the largest deviation: may match more
    NoScanOrder,                // results come in the engine's own order
    CentreTiesMayDiffer,        // from the centre, ties may be taken in another order
    StrictRegionNotExpressed,   // only the first colour is limited to the region
    TooManyColoursForAPoint,    // more colours in a point than the engine takes
    WholePatternInRegion,       // only matches with every point in the region are found
    ResultIsBoxMiddle,          // the engine's X, Y is the middle of the points' box
    SomeTakeBgr,                // some engines of the family read BBGGRR and put dir before sim
};

struct EngineCall {
    std::string text;
    std::vector<CallNote> notes;
    // Where the engine's own X, Y of a match lie from the first colour's pixel: the first
    // colour is at (X - resultDx, Y - resultDy). Not zero only with ResultIsBoxMiddle.
    int resultDx = 0;
    int resultDy = 0;
};

// Where the script searches: the region (inclusive, corners in any order) and the scan order
// (0 to 8, as FindOptions numbers them).
struct CallPlace {
    PixelRect region;
    int dir = 0;
    bool strictRegion = false;
};

// FindMultiColor(x1,y1,x2,y2,"first","points",1.0,dir,intX,intY) of the COM-plugin engines.
EngineCall ComPluginCall(const Pattern& pattern, const CallPlace& place);

// images.findMultiColors(img, "#RRGGBB", [[dx, dy, "#RRGGBB"], ...],
// {region: [x, y, w, h], threshold: t}) of AutoJs6, t the largest deviation of any channel.
EngineCall AutoJsCall(const Pattern& pattern, const CallPlace& place);

// FindText(&X, &Y, x1, y1, x2, y2, 0, 0, "|<>##000000$0/0/C-D,dx/dy/C-D,...", , 0, , , , dir)
// of AutoHotkey's FindText, with its own number of the scan order. FindText scans the corner
// of the box around all points, keeps that box inside the region, and gives the box's middle
// (its corner plus half its width and height, rounded down) as X, Y.
EngineCall FindTextCall(const Pattern& pattern, const CallPlace& place);

} // namespace colour
