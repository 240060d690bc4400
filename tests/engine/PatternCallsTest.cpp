// The engines' calls for a pattern, against texts written out by hand.

#include "PatternCalls.h"

#include <gtest/gtest.h>

namespace {

using namespace colour;
using N = CallNote;

// One pattern in one place, with the call expected from each of the three engines. Where a case
// leaves out resultDx and resultDy, they keep their defaults and are still compared.
struct CallCase {
    const char* what;
    std::string first;
    std::string points;
    // Written as the region, the scan order and whether the region is strict. The corners may come
    // in any order: 300,200,100,50 must be written as 100,50,300,200.
    CallPlace place;
    EngineCall com;
    // This engine takes a region as left, top, width and height with both edges counted: 100 to
    // 300 by 50 to 200 becomes [100, 50, 201, 151].
    EngineCall autoJs;
    EngineCall findText;
};

void PrintTo(const CallCase& c, std::ostream* os) {
    *os << c.what;
}

class EngineCalls : public testing::TestWithParam<CallCase> {};

TEST_P(EngineCalls, AreWrittenAsEachEngineTakesThem) {
    const CallCase& c = GetParam();
    // Parsing fills in a missing deviation as -000000, which is why the expected texts carry
    // deviations that the case's own texts lack.
    const Pattern pattern = ParsePattern(c.first, c.points);
    // The list can only be deduced if its three pairs have one type, so each engine's function
    // must return the same type as the expected call. The pairs live until the loop ends, so the
    // references stay valid.
    for (const auto& [call, expected] : {std::pair{ComPluginCall(pattern, c.place), c.com},
                                         std::pair{AutoJsCall(pattern, c.place), c.autoJs},
                                         std::pair{FindTextCall(pattern, c.place), c.findText}}) {
        EXPECT_EQ(call.text, expected.text);
        // The expected text is printed because it shows which of the three engines failed.
        EXPECT_EQ(call.notes, expected.notes) << expected.text;
        EXPECT_EQ(call.resultDx, expected.resultDx) << expected.text;
        EXPECT_EQ(call.resultDy, expected.resultDy) << expected.text;
    }
}

// The threshold is the largest deviation among the colours kept: 16 in the second case, from
// 101010. FindText's result offset is the box's left or top edge plus half its size, rounded down.
// Columns -4 to 3 are 8 wide, so -4 + 4 = 0, and rows -2 to 0 are 3 high, so -2 + 1 = -1. Negative
// points count towards the box as well: in the second case the point at 30,5 sets its right and
// bottom edges. Scan orders 0, 4 and 8 become FindText's 1, 9 and 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineCalls,
    testing::Values(
        CallCase{"exact colours",
                 "1E90FF",
                 "12|-3|FFFFFF,30|5|203040",
                 {{0, 0, 1919, 1079}, 0, false},
                 {"FindMultiColor(0,0,1919,1079,\"1E90FF-000000\",\"12|-3|FFFFFF-000000,30|5|"
                  "203040-000000\",1.0,0,intX,intY)",
                  {N::RegionEdgesMayBeExcluded, N::SomeTakeBgr}},
                 {"images.findMultiColors(img, \"#1E90FF\", [[12, -3, \"#FFFFFF\"], [30, 5, "
                  "\"#203040\"]], {region: [0, 0, 1920, 1080], threshold: 0})",
                  {}},
                 {"FindText(&X, &Y, 0, 0, 1919, 1079, 0, 0, \"|<>##000000$0/0/1E90FF-000000,12/"
                  "-3/FFFFFF-000000,30/5/203040-000000\", , 0, , , , 1)",
                  // The box spans 0..30 and -3..5: its middle is 15 right of and 1 below the
                  // first colour.
                  {N::WholePatternInRegion, N::ResultIsBoxMiddle},
                  15,
                  1}},
        CallCase{"negative points, several colours, deviations, a strict region from the centre",
                 "1E90FF-080A0C|1F91FF",
                 "12|-3|FFFFFF-101010,30|5|-203040-000000|102030-020202",
                 {{300, 200, 100, 50}, 4, true},
                 {"FindMultiColor(100,50,300,200,\"1E90FF-080A0C|1F91FF-000000\",\"12|-3|FFFFFF-"
                  "101010,30|5|-203040-000000|102030-020202\",1.0,4,intX,intY)",
                  {N::RegionEdgesMayBeExcluded, N::SomeTakeBgr, N::NegativePointsMayBeIgnored,
                   N::StrictRegionNotExpressed}},
                 {"images.findMultiColors(img, \"#1E90FF\", [[12, -3, \"#FFFFFF\"]], {region: "
                  "[100, 50, 201, 151], threshold: 16})",
                  {N::OnlyFirstColourOfASet, N::NegativePointsLeftOut, N::OneThresholdForAll,
                   N::NoScanOrder, N::StrictRegionNotExpressed}},
                 {"FindText(&X, &Y, 100, 50, 300, 200, 0, 0, \"|<>##000000$0/0/1E90FF-080A0C/"
                  "1F91FF-000000,12/-3/FFFFFF-101010,30/5/-203040-000000/102030-020202\", , 0, "
                  ", , , 9)",
                  {N::CentreTiesMayDiffer, N::ResultIsBoxMiddle},
                  15,
                  1}},
        // The first colour alone with one deviation on every channel: AutoJs6's first rule is
        // exactly that. Columns right to left, bottom to top are FindText's 8 too.
        CallCase{"first colour alone",
                 "1E90FF-050505",
                 "",
                 {{0, 0, 9, 9}, 8, false},
                 {"FindMultiColor(0,0,9,9,\"1E90FF-050505\",\"\",1.0,8,intX,intY)",
                  {N::RegionEdgesMayBeExcluded, N::SomeTakeBgr}},
                 {"images.findMultiColors(img, \"#1E90FF\", [], {region: [0, 0, 10, 10], "
                  "threshold: 5})",
                  {N::NoScanOrder}},
                 {"FindText(&X, &Y, 0, 0, 9, 9, 0, 0, \"|<>##000000$0/0/1E90FF-050505\", , 0, , "
                  ", , 8)",
                  {}}},
        // Points left of and above the first colour: FindText's box starts there, and its
        // middle (rounded down) can fall on the first colour's column.
        CallCase{"points on both sides",
                 "1E90FF",
                 "-4|0|FFFFFF,3|-2|000000",
                 {{0, 0, 99, 99}, 0, false},
                 {"FindMultiColor(0,0,99,99,\"1E90FF-000000\",\"-4|0|FFFFFF-000000,3|-2|000000-"
                  "000000\",1.0,0,intX,intY)",
                  {N::RegionEdgesMayBeExcluded, N::SomeTakeBgr}},
                 {"images.findMultiColors(img, \"#1E90FF\", [[-4, 0, \"#FFFFFF\"], [3, -2, "
                  "\"#000000\"]], {region: [0, 0, 100, 100], threshold: 0})",
                  {}},
                 {"FindText(&X, &Y, 0, 0, 99, 99, 0, 0, \"|<>##000000$0/0/1E90FF-000000,-4/0/"
                  "FFFFFF-000000,3/-2/000000-000000\", , 0, , , , 1)",
                  {N::WholePatternInRegion, N::ResultIsBoxMiddle},
                  0,
                  -1}}));

} // namespace
