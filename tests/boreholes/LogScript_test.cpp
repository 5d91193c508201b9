// The borehole-log scripts line by line, against fixtures worked out by hand
// from the layouts, and the script file's bytes.
#include "boreholes/LogScript.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "boreholes/BoreholeChecks.h"
#include "boreholes/DptScript.h"
#include "platform/rtl/SysUtils.h"
#include "tests/boreholes/BoreholeTestSupport.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "tests/support/TestSupport.h"

using testsupport::ProgramDir;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::Thrown;
using testsupport::WhatThrew;
using testsupport::WriteFileBytes;

namespace {

using boretest::IsNumber;

// A borehole that runs every step: three structure segments, hatched and
// unhatched strata, core runs above and below the bedrock, three weathering
// limits, every sample kind and one of none, a penetration test and two
// hydrological tests. At 1:100 (10 units per metre) it fits the A4 frame.
TBoreholeLog Borehole()
{
    // The expected scripts below are worked out from these values, so changing one here means
    // recalculating the lines of both layouts that depend on it.
    TBoreholeLog b;
    TBoreholeHeader& h = b.Header;
    h.ZKNumber = "ZK1";
    h.Altitude = 300;
    h.Depth = 10.2;
    h.Scale = "1:100";
    h.PlotNumber = "图-1";
    h.BeginDate = EncodeDate(2006, 4, 7);
    h.FinishDate = EncodeDate(2006, 4, 9);
    // Pairs of diameter and bottom depth, from the top down. A wall is drawn at half the diameter
    // in centimetres from the hole's axis: 110 gives 5.5, so with the axis at 65.5 the walls stand
    // at 60 and 71 down to 2 m, which is y = -20.
    h.Structure = "110 2 91 6 75 10.2";
    h.Location = "坝址";
    // The comma parts the text into two lines of the title block, X above Y.
    h.Coordinate = "X = 100, Y = 200";
    h.Kinds = "硬质合金钻头";
    h.Angle = "垂直地面";
    // The SL layout prints this as a depth, 3.50m, while DL prints the elevation 300 - 3.5 =
    // 296.50m. Both draw the mark at y = -35.
    h.Groundwater = "3.5";
    h.ObservationDate = EncodeDate(2006, 4, 10);
    h.HaveRock = true;
    // Bedrock starts at 4 m, so the RQD curve and the first weathering zone begin at y = -40.
    h.Bedrock = 4;
    h.XXX = 5;
    h.XX = 7;
    h.X = 9;
    b.Strata = {{"mlQ4", 1.5, "杂填土", 1.5, ""}, {"mlQ4", 4, "粘土", 2.5, ""}, {"mlQ4", 10.2, "砂土", 6.2, ""}};
    // Recovery is core length over run length, drawn across 20 units: the last run gives 4.0 / 4.2
    // x 20 = 19.05, which puts the SL curve at 99.55. The middle run crosses the bedrock at 4 m,
    // and its RQD is taken over the 2 m of rock only, so 2.0 / 2 reaches the full width. The last
    // RQD is 3.0 / 4.2 x 20 = 14.29.
    b.CoreRuns = {{3, 2.5, 0}, {6, 2.8, 2.0}, {10.2, 4.0, 3.0}};
    b.Spt = {{2.5, 12}};
    // Samples are numbered within their kind, so the second 土样 gets number 2 although it is the
    // fourth sample. 其它 has no symbol and leaves no line in the script.
    b.Samples = {{1.0, "土样"}, {5.0, "岩样"}, {8.0, "水样"}, {9.0, "土样"}, {9.5, "其它"}};
    b.Hydrology = {{4.5, 6.5, "0.12", "压水试验"}, {7, 9, "0.003", "注水试验"}};
    // 粘土 is missing from this list, so its stratum gets a zoom window but no hatch. 花岗岩 is listed
    // but matches no stratum.
    b.RockSoilNames = {"杂填土", "砂土", "花岗岩"};
    // The template path is joined straight onto this text, so it has to end in a slash. WorkDir
    // below has none, and the script puts one in before the file name.
    b.AppPath = "/opt/lorvane/";
    b.WorkDir = "/home/u/工程";
    // Units per metre at the chosen scale: 1000 mm / 100 = 10.
    b.ScaleFactor = 10;
    // The depth in units, 10.2 x 10 = 102, is what decides between the A4 and A3 frames.
    b.LogDepth = 10.2;
    b.IsNumberText = IsNumber;
    return b;
}

// Depths become negative y values, so the stratum from 4 m to 10.2 m runs from -40 to -102, with
// its name at the middle, -71. Its zoom window reaches 2 units further both ways, -38 to -104. The
// fresh-rock labels stand at 0.33 and 0.67 of the 12 units below the last limit: -90 - 3.96 =
// -93.96 and -90 - 8.04 = -98.04. Blanks at line ends count, because a drawing script takes a
// blank as the end of an entry. The three diameter texts form one list entry, joined by lone CRs.
const std::vector<String> SlA4 = {
    "New",
    "\"/opt/lorvane/dwt/SDZHU_A4.dwt\"",
    "OSNAP _None",
    "Layer S 文字 ",
    "text S 黑体 J MC 148.5,64 5 0 ZK1 工程地质柱状图",
    "text S 仿宋 J MC 65.5,2 2 0 绘图比例1:100",
    "text J ML 45,42.44 2.5 0 X = 100",
    "text J ML 45,37.44 2.5 0 Y = 200",
    "Line 252,-35 267,-35 ",
    "Insert Water 254,-35 1 1 0",
    "text J BL 256,-35 2 0 3.50m",
    "text J TR 267,-36 2 0 2006-04-10",
    "text J MC 153.37,39.68 3 0 300.00",
    "text J MC 240.67,39.68 3 0 坝址",
    "text J MC 66.07,29.68 3 0 垂直地面",
    "text J MC 153.37,29.68 3 0 硬质合金钻头",
    "text J MC 245.50,32.44 3 0 2006-04-07",
    "text J MC 245.50,27.44 3 0 2006-04-09",
    "text S 仿宋 J MC 66.07,49.68 3 0 ",
    "text J MC 153.37,49.68 3 0 ",
    "text J MC 245.67,49.68 3 0 ",
    "Layer S 结构线 ",
    "Pline 60,0 w 0.35 0.35 60,-20 60.95,-20 60.95,-60 61.75,-60 61.75,-102 ",
    "Pline 71,0 w 0.35 0.35 71,-20 70.05,-20 70.05,-60 69.25,-60 69.25,-102 ",
    "text J MC 65.5,-10 2 90 Φ=110\rtext J MC 65.5,-40 2 90 Φ=91\rtext J MC 65.5,-81 2 90 Φ=75",
    "Layer S 分层线 ",
    "line 15,-15 60,-15 ",
    "line 71,-15 80.5,-15 ",
    "line 130.5,-15 237,-15 ",
    "text J MC 23.25,-13 2.5 0 298.50",
    "text J MC 35.75,-13 2.5 0 1.50",
    "text J MC 45.75,-7.5 2.5 0 1.50",
    "text J ML 135.5,-7.5 2.5 0 杂填土",
    "line 15,-40 60.95,-40 ",
    "line 70.05,-40 80.5,-40 ",
    "line 130.5,-40 237,-40 ",
    "text J MC 23.25,-38 2.5 0 296.00",
    "text J MC 35.75,-38 2.5 0 4.00",
    "text J MC 45.75,-27.5 2.5 0 2.50",
    "text J ML 135.5,-27.5 2.5 0 粘土",
    "line 15,-102 61.75,-102 ",
    "line 69.25,-102 80.5,-102 ",
    "line 130.5,-102 237,-102 ",
    "text J MC 23.25,-100 2.5 0 289.80",
    "text J MC 35.75,-100 2.5 0 10.20",
    "text J MC 45.75,-71 2.5 0 6.20",
    "text J ML 135.5,-71 2.5 0 砂土",
    "line 0,-102 277,-102 ",
    "Layer S 充填 ",
    "Layer On 辅助线 ",
    "layer off 0,文字,柱状图框 ",
    "Zoom W 45.5,2.00 85.5,-17.00",
    "BHATCH P 杂填土 20 45 54.5,-7.50 ",
    "BHATCH P 杂填土 20 45 76.5,-7.50 ",
    "Zoom W 45.5,-13.00 85.5,-42.00",
    "Zoom W 45.5,-38.00 85.5,-104.00",
    "BHATCH P 砂土 2 0 54.5,-71.00 ",
    "BHATCH P 砂土 2 0 76.5,-71.00 ",
    "layer off 辅助线 ",
    "layer ON 0,文字,柱状图框 ",
    "Layer S 岩芯采取率 ",
    "Pline 97.1666666666667,0 w 0.35 0.35 97.1666666666667,-30"
    " 97.1666666666667,-30 99.1666666666667,-30 99.1666666666667,-30 99.1666666666667,-60"
    " 99.1666666666667,-60 99.5476190476191,-60 99.5476190476191,-60 99.5476190476191,-102 ",
    "Zoom E",
    "BHATCH P PLAST 10 45 81,-101.00 ",
    "Pline 100.5,-40 w 0.35 0.35 120.5,-40 120.5,-60 114.785714285714,-60 114.785714285714,-102 ",
    "BHATCH P PLAST 10 45 0 101,-101.00 ",
    "Layer S 分层线 ",
    "Line 120.5,-40 130.5,-40 ",
    "Line 120.5,-50 130.5,-50 ",
    "Line 15,-50 40.5,-50 ",
    "text J BC 35.75,-50 2.5 0 5.00",
    "text J BC 23.25,-50 2.5 0 295.00",
    "text J MC 125.5,-45 2.5 0 强",
    "Line 120.5,-70 130.5,-70 ",
    "Line 15,-70 40.5,-70 ",
    "text J BC 35.75,-70 2.5 0 7.00",
    "text J BC 23.25,-70 2.5 0 293.00",
    "text J MC 125.5,-60 2.5 0 弱",
    "Line 120.5,-90 130.5,-90 ",
    "Line 15,-90 40.5,-90 ",
    "text J BC 35.75,-90 2.5 0 9.00",
    "text J BC 23.25,-90 2.5 0 291.00",
    "text J MC 125.5,-80 2.5 0 微",
    "text J MC 125.5,-93.96 2.5 0 新",
    "text J MC 125.5,-98.04 2.5 0 鲜",
    "Layer S 取样试验 ",
    "Insert TY 272,-10 1 1 0",
    "text S 黑体 J MC 275,-8.5 2 0 1",
    "text S 黑体 J MC 272,-11.5 2 0 1.00",
    "Insert YY 272,-50 1 1 0",
    "text S 黑体 J MC 275,-48.5 2 0 1",
    "text S 黑体 J MC 272,-51.5 2 0 5.00",
    "Insert SY 272,-80 1 1 0",
    "text S 黑体 J MC 275,-78.5 2 0 1",
    "text S 黑体 J MC 272,-81.5 2 0 8.00",
    "Insert TY 272,-90 1 1 0",
    "text S 黑体 J MC 275,-88.5 2 0 2",
    "text S 黑体 J MC 272,-91.5 2 0 9.00",
    "Layer S 取样试验 ",
    "Insert BG 268.5,-25 1 1 0",
    "text S 黑体 269.5,-25 2 0 N=12",
    "line 237,-45 252,-45 ",
    "line 237,-65 252,-65 ",
    "_dimaligned 237,-45 237,-65 T 0.12 ",
    "241.95,-65",
    "line 237,-70 252,-70 ",
    "line 237,-90 252,-90 ",
    "_dimaligned 237,-70 237,-90 T 0.003 ",
    "247.05,-90",
    "text J MC 37.62,-117.316 3 0 ",
    "text J MC 93.02,-117.316 3 0 ",
    "text J MC 203.82,-117.316 3 0 ",
    "text J MC 259.3,-117.316 3 0 图-1",
    "Layer S 文字 ",
    "OSNAP _int,_MID,_END,_NOD,_CEN",
    "SAVEAS  \"/home/u/工程/ZK1工程地质柱状图.dwg\"",
    "Zoom E",
};

// The same borehole in the other layout. The hole's axis moves to x = 80, the elevation and depth
// columns change places, and a stratum takes four line pieces instead of three, as the line also
// breaks between x = 50 and 65. The core curve starts from 120 and the RQD curve from 140. The
// hydrological column is again 15 wide, so the two dimension points lie at 160 + 4.95 and 160 +
// 10.05, a third and two thirds across.
const std::vector<String> DlA4 = {
    "New",
    "\"/opt/lorvane/dwt/DL5127-2001_A4.dwt\"",
    "OSNAP _None",
    "Layer S 文字 ",
    "text S 仿宋 J MC 80,2 2 0 绘图比例1:100",
    "text J ML 159.5,42.44 2.5 0 X = 100",
    "text J ML 159.5,37.44 2.5 0 Y = 200",
    "Line 50,-35 65,-35 ",
    "Insert Water 52,-35 1 1 0",
    "text J BL 54,-35 2 0 296.50m",
    "text J TR 65,-36 2 0 2006-04-10",
    "text J MC 111.07,39.68 3 0 300.00",
    "text J MC 261.67,39.68 3 0 坝址",
    "text J MC 265.50,32.44 3 0 2006-04-07",
    "text J MC 265.50,27.44 3 0 2006-04-09",
    "text J MC 57.67,29.68 3 0 ",
    "text J MC 118.25,29.68 3 0 ",
    "text J MC 187.17,29.68 3 0 ",
    "text J MC 46.5,40 3 0 ZK1",
    "Layer S 结构线 ",
    "Pline 74.5,0 w 0.35 0.35 74.5,-20 75.45,-20 75.45,-60 76.25,-60 76.25,-102 ",
    "Pline 85.5,0 w 0.35 0.35 85.5,-20 84.55,-20 84.55,-60 83.75,-60 83.75,-102 ",
    "text J MC 80,-10 2 90 Φ=110\rtext J MC 80,-40 2 90 Φ=91\rtext J MC 80,-81 2 90 Φ=75",
    "Layer S 分层线 ",
    "line 15,-15 50,-15 ",
    "line 65,-15 74.5,-15 ",
    "line 85.5,-15 95,-15 ",
    "line 175,-15 252,-15 ",
    "text J MC 32.5,-13 2.5 0 298.50",
    "text J MC 20,-13 2.5 0 1.50",
    "text J MC 45.75,-7.5 2.5 0 1.50",
    "text J ML 180.0,-7.5 2.5 0 杂填土",
    "line 15,-40 50,-40 ",
    "line 65,-40 75.45,-40 ",
    "line 84.55,-40 95,-40 ",
    "line 175,-40 252,-40 ",
    "text J MC 32.5,-38 2.5 0 296.00",
    "text J MC 20,-38 2.5 0 4.00",
    "text J MC 45.75,-27.5 2.5 0 2.50",
    "text J ML 180.0,-27.5 2.5 0 粘土",
    "line 15,-102 50,-102 ",
    "line 65,-102 76.25,-102 ",
    "line 83.75,-102 95,-102 ",
    "line 175,-102 252,-102 ",
    "text J MC 32.5,-100 2.5 0 289.80",
    "text J MC 20,-100 2.5 0 10.20",
    "text J MC 45.75,-71 2.5 0 6.20",
    "text J ML 180.0,-71 2.5 0 砂土",
    "line 0,-102 277,-102 ",
    "Layer S 充填 ",
    "Layer On 辅助线 ",
    "layer off 0,文字,柱状图框 ",
    "Zoom W 55.5,2.00 95.5,-17.00",
    "BHATCH P 杂填土 20 45 67.5,-7.50 ",
    "BHATCH P 杂填土 20 45 92.5,-7.50 ",
    "Zoom W 55.5,-13.00 95.5,-42.00",
    "Zoom W 55.5,-38.00 95.5,-104.00",
    "BHATCH P 砂土 2 0 67.5,-71.00 ",
    "BHATCH P 砂土 2 0 92.5,-71.00 ",
    "layer off 辅助线 ",
    "layer ON 0,文字,柱状图框 ",
    "Layer S 岩芯采取率 ",
    "Pline 136.666666666667,0 w 0.35 0.35 136.666666666667,-30"
    " 136.666666666667,-30 138.666666666667,-30 138.666666666667,-30 138.666666666667,-60"
    " 138.666666666667,-60 139.047619047619,-60 139.047619047619,-60 139.047619047619,-102 ",
    "Zoom E",
    "BHATCH P PLAST 10 45 121,-101.00 ",
    "Pline 140,-40 w 0.35 0.35 160,-40 160,-60 154.285714285714,-60 154.285714285714,-102 ",
    "BHATCH P PLAST 10 45 0 141,-101.00 ",
    "Layer S 分层线 ",
    "Line 95,-40 105,-40 ",
    "Line 95,-50 105,-50 ",
    "Line 15,-50 40,-50 ",
    "text J BC 20,-50 2.5 0 5.00",
    "text J BC 32.5,-50 2.5 0 295.00",
    "text J MC 100,-45 2.5 0 强",
    "Line 95,-70 105,-70 ",
    "Line 15,-70 40,-70 ",
    "text J BC 20,-70 2.5 0 7.00",
    "text J BC 32.5,-70 2.5 0 293.00",
    "text J MC 100,-60 2.5 0 弱",
    "Line 95,-90 105,-90 ",
    "Line 15,-90 40,-90 ",
    "text J BC 20,-90 2.5 0 9.00",
    "text J BC 32.5,-90 2.5 0 291.00",
    "text J MC 100,-80 2.5 0 微",
    "text J MC 100,-93.96 2.5 0 新",
    "text J MC 100,-98.04 2.5 0 鲜",
    "Layer S 取样试验 ",
    "Insert TY 272,-10 1 1 0",
    "text S 黑体 J MC 275,-8.5 2 0 1",
    "text S 黑体 J MC 272,-11.5 2 0 1.00",
    "Insert YY 272,-50 1 1 0",
    "text S 黑体 J MC 275,-48.5 2 0 1",
    "text S 黑体 J MC 272,-51.5 2 0 5.00",
    "Insert SY 272,-80 1 1 0",
    "text S 黑体 J MC 275,-78.5 2 0 1",
    "text S 黑体 J MC 272,-81.5 2 0 8.00",
    "Insert TY 272,-90 1 1 0",
    "text S 黑体 J MC 275,-88.5 2 0 2",
    "text S 黑体 J MC 272,-91.5 2 0 9.00",
    "Layer S 取样试验 ",
    "Insert BG 253.5,-25 1 1 0",
    "text S 黑体 254.5,-25 2 0 N=12",
    "line 160,-45 175,-45 ",
    "line 160,-65 175,-65 ",
    "_dimaligned 160,-45 160,-65 T 0.12 ",
    "164.95,-65",
    "line 160,-70 175,-70 ",
    "line 160,-90 175,-90 ",
    "_dimaligned 160,-70 160,-90 T 0.003 ",
    "170.05,-90",
    "text J MC 37.62,-117.316 3 0 ",
    "text J MC 93.02,-117.316 3 0 ",
    "text J MC 203.82,-117.316 3 0 ",
    "text J MC 259.3,-117.316 3 0 图-1",
    "Layer S 文字 ",
    "OSNAP _int,_MID,_END,_NOD,_CEN",
    "SAVEAS  \"/home/u/工程/ZK1工程地质柱状图.dwg\"",
    "Zoom E",
};

// Builds a script that is expected to succeed. The structure pairs are changed by the build, so a
// caller that wants to see them afterwards hands in its own vector; otherwise a local copy split
// from the header is used up here.
std::vector<String> Build(TLogLayout layout, const TBoreholeLog& b, int stretch, std::vector<String>* pairs = nullptr)
{
    std::vector<String> own = SplitOnBlanks(b.Header.Structure);
    std::vector<String>& p = pairs ? *pairs : own;
    if (!pairs) p = own;
    std::vector<String> lines;
    // An empty message means success. The check doesn't stop the test, so the lines come back even
    // after a failure and the caller's comparison shows how far they got.
    EXPECT_EQ(BuildLogScript(layout, b, stretch, p, lines), "");
    return lines;
}

// Expected lines with one line replaced by another.
std::vector<String> With(std::vector<String> lines, const String& from, const String& to)
{
    // Only the first match in a line is replaced, but any number of lines may change: -117.316
    // stands in four title-block lines. A text that is not found changes nothing and raises no
    // error.
    for (String& l : lines)
        if (l.find(from) != String::npos) l.replace(l.find(from), from.size(), to);
    return lines;
}

TEST(LogScript, EveryStepOfBothLayoutsLineByLine)
{
    // Passed in explicitly so that the rewritten pairs can be looked at after the build.
    std::vector<String> pairs = SplitOnBlanks("110 2 91 6 75 10.2");
    EXPECT_EQ(Build(TLogLayout::SL, Borehole(), 0, &pairs), SlA4);
    // The diameters are left as the half-widths the strata step read.
    EXPECT_EQ(pairs, (std::vector<String>{"5.5", "2", "4.55", "6", "3.75", "10.2"}));
    EXPECT_EQ(Build(TLogLayout::DL, Borehole(), 0), DlA4);
}

TEST(LogScript, DeeperLogsTakeTheA3FrameAndLongOnesStretchIt)
{
    // 12 m at 1:100 is 120 units, over the A4 frame's 112.
    TBoreholeLog deep = Borehole();
    // Only the log depth grows. The strata, runs and samples still end at 10.2 m, so their
    // expected lines stay as they are for A4.
    deep.LogDepth = 12;
    // The title block sits 210 units lower on the A3 frame: -117.316 - 210 = -327.316.
    std::vector<String> a3 = With(With(SlA4, "SDZHU_A4", "SDZHU_A3"), "-117.316", "-327.316");
    // Only the frame, the title block and the dry-hole free depth end change.
    std::vector<String> got = Build(TLogLayout::SL, deep, 0);
    // The loop below indexes both lists together, so a difference in length has to stop the test
    // here. The 新 and 鲜 labels are left out of the comparison because their heights follow the log
    // depth.
    ASSERT_EQ(got.size(), a3.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].find("新") == String::npos && got[i].find("鲜") == String::npos) {
            EXPECT_EQ(got[i], a3[i]) << i;
        }

    // On a stretched frame the title block is placed from the wanted length, 340 + 15 = 355, and
    // not from the A3 position.
    std::vector<String> stretched = With(a3, "-327.316", "-355");
    // The stretch pulls the lower frame edge down by what the A3 frame lacks: 340 - 312 = 28. The
    // crossing window spans from 5 to 30 units below 312, so it catches the bottom of the frame
    // and the title block. The empty entry ends the selection before the two points of the move
    // are given.
    const std::vector<String> stretch{"Layer On 辅助线 ", "Zoom 0.5", "OSNAP _None", "stretch", "C",
                                      "287,-342", "-20,-317", "", "0,0", "0,-28", "Zoom E"};
    // The stretch comes right after the template is opened and before anything is drawn, so no log
    // content falls inside its window. The usual OSNAP line still follows it.
    stretched.insert(stretched.begin() + 2, stretch.begin(), stretch.end());
    got = Build(TLogLayout::SL, deep, 340);
    ASSERT_EQ(got.size(), stretched.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].find("新") == String::npos && got[i].find("鲜") == String::npos) {
            EXPECT_EQ(got[i], stretched[i]) << i;
        }

    got = Build(TLogLayout::DL, deep, 340);
    // These entries are the template and the whole stretch sequence. The DL frame holds 322 units,
    // so the move is 340 - 322 = 18 and the window lies 10 units lower than in SL.
    EXPECT_EQ(std::vector<String>(got.begin() + 1, got.begin() + 13),
              (std::vector<String>{"\"/opt/lorvane/dwt/DL5127-2001_A3.dwt\"", "Layer On 辅助线 ", "Zoom 0.5",
                                   "OSNAP _None", "stretch", "C", "287,-352", "-20,-327", "", "0,0", "0,-18",
                                   "Zoom E"}));
}

TEST(LogScript, WaterLevelsWeatheringAndEmptyTables)
{
    TBoreholeLog b = Borehole();
    // A water level that is not a number is written out as text at the top of the column, with the
    // date under it and no water symbol.
    b.Header.Groundwater = "干孔";
    // Zero means that a limit was not found. With XXX and X at zero only the 7 m limit is drawn.
    // Its label stands midway between y = 1 and -70, at -34.5, and the next one midway between -70
    // and -102, at -86.
    b.Header.XXX = 0;
    b.Header.X = 0;
    b.CoreRuns = {{10.2, 9, 0}};
    b.Samples.clear();
    b.Spt.clear();
    b.Hydrology.clear();
    std::vector<String> got = Build(TLogLayout::SL, b, 0);
    // Looks for the given lines as one unbroken run, so an extra or misplaced line between them
    // fails the check. The weathering run ends with the first title-block line, which shows that
    // the emptied tables put nothing in between.
    auto has = [&](const std::vector<String>& run) { return std::search(got.begin(), got.end(), run.begin(), run.end()) != got.end(); };
    EXPECT_TRUE(has({"text J TL 254,-1 2 0 干孔", "text J TR 267,-4 2 0 2006-04-10", "text J MC 153.37,39.68 3 0 300.00"}));
    // Only the middle limit: its zone is labelled from -1, the rest below it as slightly weathered.
    EXPECT_TRUE(has({"Layer S 分层线 ", "Line 120.5,-70 130.5,-70 ", "Line 15,-70 40.5,-70 ",
                     "text J BC 35.75,-70 2.5 0 7.00", "text J BC 23.25,-70 2.5 0 293.00",
                     "text J MC 125.5,-34.5 2.5 0 弱", "text J MC 125.5,-86 2.5 0 微",
                     "text J MC 37.62,-117.316 3 0 "}));
    // A single core run hatches one unit above its bottom.
    EXPECT_TRUE(has({"Zoom E", "BHATCH P PLAST 10 45 81,-101.00 "}));
    // Empty tables add nothing, not even their layer.
    EXPECT_EQ(std::count(got.begin(), got.end(), "Layer S 取样试验 "), 0);
    EXPECT_EQ(got.back(), "Zoom E");
}

TEST(LogScript, AFailingStepNamesItselfAndBuildsNothing)
{
    // Each case spoils a fresh copy of the borehole in one way. The first structure has a diameter
    // without a depth, the second has the letter l inside a number, and the third has two core
    // runs ending at 3 m, which leaves the second run no length to divide by.
    struct Case {
        std::function<void(TBoreholeLog&)> spoil;
        String message;
    } const cases[] = {
        {[](TBoreholeLog& b) { b.Header.Structure = "110 2 91"; }, "绘制钻孔结构数据错误，请检查数据！"},
        {[](TBoreholeLog& b) { b.Header.Structure = "1l0 2"; }, "绘制钻孔结构数据错误，请检查数据！"},
        {[](TBoreholeLog& b) { b.CoreRuns = {{3, 1, 0}, {3, 1, 0}}; }, "绘制钻孔采取率曲线或RQD曲线错误，请检查数据！"},
    };
    for (const Case& c : cases) {
        TBoreholeLog b = Borehole();
        c.spoil(b);
        // The list starts out filled so that the check for emptiness proves the failed build
        // cleared it, and not merely that nothing was added.
        std::vector<String> pairs = SplitOnBlanks(b.Header.Structure), lines{"left over"};
        EXPECT_EQ(BuildLogScript(TLogLayout::SL, b, 0, pairs, lines), c.message);
        EXPECT_TRUE(lines.empty());
    }
}

TEST(LogScript, TheFileIsInTheSystemCodePageWithCrLfAndLoneCrsInside)
{
    TempDir dir;
    const String file = dir.File("钻孔柱状图脚本文件（Histogram）.scr");
    // The bytes are spelled out in GBK: Φ is A6 B5 and 文字 is CE C4 D7 D6. List entries end in CR
    // LF, while a CR inside an entry stays alone.
    SaveScriptFile({"New", "text J MC 65.5,-10 2 90 Φ=110\rtext J MC 65.5,-40 2 90 Φ=91", "Layer S 文字 "}, file);
    EXPECT_EQ(ReadFileBytes(file), "New\r\ntext J MC 65.5,-10 2 90 \xA6\xB5=110\rtext J MC 65.5,-40 2 90 \xA6\xB5=91\r\n"
                                   "Layer S \xCE\xC4\xD7\xD6 \r\n");
    // A text the code page cannot hold leaves the old file as it was.
    Thrown t = WhatThrew([&] { SaveScriptFile({"New", "text 🙂"}, file); });
    // The emoji has no GBK form. The conversion therefore has to fail before the file is opened
    // for writing, or the earlier script would already be cut short.
    EXPECT_EQ(t.Class, "EConvertError");
    EXPECT_EQ(ReadFileBytes(file).substr(0, 5), "New\r\n");
    // A script is never written over a device or a folder, which stay what they were.
    for (const String& target : {String("/dev/null"), dir.Path()}) {
        t = WhatThrew([&] { SaveScriptFile({"New"}, target); });
        EXPECT_EQ(t.Class, "EFCreateError");
        // Finding the text at position 0 is a test for the start of the message; what follows
        // depends on the kind of target.
        EXPECT_EQ(t.Message.rfind("Cannot create file \"" + target + "\". It is a ", 0), 0u) << t.Message;
    }
    EXPECT_TRUE(DirectoryExists(dir.Path()));
}

// The layers, blocks and text styles a script names, each as "kind name".
std::set<String> NamesIn(const std::vector<String>& lines)
{
    // A set, because a script selects the same layer or style many times and one look in the
    // template is enough for each.
    std::set<String> names;
    for (const String& line : lines) {
        std::istringstream words(line);
        std::vector<String> w;
        for (String x; words >> x;) w.push_back(x);
        // Short commands such as New and Zoom E name nothing. Splitting on white space also drops
        // the blank at the end of a layer line, and since it treats CR as a blank, an entry of
        // several joined commands is judged by its first one.
        if (w.size() < 3) continue;
        // The scripts write both Layer and layer, so the command word is compared in lower case.
        String command = LowerCase(w[0]);
        if (command == "layer") {
            // "Layer S name", "Layer On a,b", "layer off a,b,c"
            std::istringstream list(w[2]);
            for (String n; std::getline(list, n, ',');) names.insert("layer " + n);
        } else if (command == "insert") {
            names.insert("block " + w[1]);
        } else if (command == "text" && w[1] == "S") {
            // Only text lines with S name a style. The ones that start with J go on using the
            // style set before them.
            names.insert("style " + w[2]);
        }
    }
    return names;
}

// What ezdxf finds in a drawing, in the same form.
std::set<String> NamesInDrawing(const String& file)
{
    TempDir dir;
    // Blocks whose names start with an asterisk are skipped, since they are the drawing's own
    // layout and anonymous blocks and not ones a script would insert. The templates end in .dwt,
    // but ezdxf reads DXF, so that is what they have to contain.
    WriteFileBytes(dir.File("read.py"),
                   "import sys, ezdxf\n"
                   "doc = ezdxf.readfile(sys.argv[1])\n"
                   "for l in doc.layers: print('layer', l.dxf.name)\n"
                   "for b in doc.blocks:\n"
                   "    if not b.name.startswith('*'): print('block', b.name)\n"
                   "for s in doc.styles: print('style', s.dxf.name)\n");
    // The quotes keep a program folder with blanks in its path together as one argument.
    const String cmd = "/usr/bin/python3 " + dir.File("read.py") + " '" + file + "' > " + dir.File("out") + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadFileBytes(dir.File("out"));
    std::set<String> names;
    std::istringstream out(ReadFileBytes(dir.File("out")));
    for (String line; std::getline(out, line);) names.insert(line);
    return names;
}

TEST(LogTemplates, EveryLayerBlockAndStyleTheScriptsNameIsInTheirTemplate)
{
    // The penetration-test curve script has a template of its own, so a small hole with a single
    // reading is enough to bring out the names it uses.
    TDptHole hole;
    hole.Scale = "1:100";
    hole.Groundwater = 2;
    hole.TestType = "超重型重力触探（N120）";
    // One script is held against both frame sizes of its layout, because the frame changes the
    // template and some positions but not the names used. A layer, block or style renamed in one
    // template alone is caught this way.
    struct Case {
        std::vector<String> templates;
        std::vector<String> script;
    } const cases[] = {
        {{"SDZHU_A4.dwt", "SDZHU_A3.dwt"}, Build(TLogLayout::SL, Borehole(), 0)},
        {{"DL5127-2001_A4.dwt", "DL5127-2001_A3.dwt"}, Build(TLogLayout::DL, Borehole(), 0)},
        {{"DongTan.dwt"}, DptCurveScript(hole, {{1.2, 0.3, 5, 1, 5}}, {"0.3"}, "/", "")},
    };
    for (const Case& c : cases) {
        std::set<String> needed = NamesIn(c.script);
        // Without this an empty script would pass, as the loop below would have nothing to look
        // for.
        ASSERT_FALSE(needed.empty());
        for (const String& t : c.templates) {
            SCOPED_TRACE(t);
            std::set<String> present;
            // Names are compared in lower case on both sides, as drawing programs don't tell
            // layer, block or style names apart by case.
            for (const String& n : NamesInDrawing(ProgramDir() + "/dwt/" + t)) present.insert(LowerCase(n));
            for (const String& n : needed) EXPECT_TRUE(present.count(LowerCase(n))) << n;
        }
    }
}

}  // namespace

namespace {

// The logs the program writes, run in the drawing-program stand-in on the
// program's own frame templates and hatch patterns, and read back from the
// file the script saved by a reader nobody here wrote. The hatch areas are
// worked out from the script's lines: the column's helper lines on the
// left and top (x = 50.5 or 65, y = 0), the stratum lines, the hole wall.
TEST(LogScriptRun, BothLayoutsDrawAndSaveTheLog)
{
    struct Case {
        TLogLayout Layout;
        // Counted in CR LF lines: the three diameter texts joined by lone CRs are a single line.
        // DL comes one line later, because its three strata take one more line piece each and its
        // title block two lines fewer.
        int PassedOverLine;   // the core hatch's stray "0"
        // A hatch entry gives the pattern, whether the outline is closed, its corner count and its
        // extent as left, bottom, right, top. The lower stratum has six corners because the hole
        // wall steps from 60.95 to 61.75 at 6 m. The core area has eight, from the two steps
        // between its three runs.
        std::vector<std::string> Wanted;
    } const cases[] = {
        {TLogLayout::SL, 66, {"hatch 杂填土 1 4 50.5 -15.0 60.0 0.0", "hatch 杂填土 1 4 71.0 -15.0 80.5 0.0",
                              "hatch 砂岩 1 6 50.5 -102.0 61.75 -40.0", "hatch 砂岩 1 6 69.25 -102.0 80.5 -40.0",
                              // Left of the core curve (x = 80.5 + 20 x recovery), under the RQD curve.
                              "hatch PLAST 1 8 80.5 -102.0 99.548 0.0", "hatch PLAST 1 6 100.5 -102.0 120.5 -40.0",
                              "text ZK1 工程地质柱状图 黑体 148.5 64.0", "text 砂岩 仿宋 135.5 -71.0"}},
        {TLogLayout::DL, 67, {"hatch 杂填土 1 4 65.0 -15.0 74.5 0.0", "hatch 杂填土 1 4 85.5 -15.0 95.0 0.0",
                              "hatch 砂岩 1 6 65.0 -102.0 76.25 -40.0", "hatch 砂岩 1 6 83.75 -102.0 95.0 -40.0",
                              "hatch PLAST 1 8 120.0 -102.0 139.048 0.0", "hatch PLAST 1 6 140.0 -102.0 160.0 -40.0",
                              "text 砂岩 仿宋 180.0 -71.0"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TBoreholeLog log = Borehole();
        // The real program folder replaces the made-up one, so the script opens the templates that
        // are shipped with the program.
        log.AppPath = ProgramDir() + "/";
        log.WorkDir = dir.Path();
        // Hatched strata are those with a pattern of the program's own list.
        log.Strata[2].FCName = "砂岩";
        log.RockSoilNames = {"杂填土", "砂岩"};
        const String script = dir.File("钻孔柱状图脚本文件（Histogram）.scr");
        const std::vector<String> lines = Build(c.Layout, log, 0);
        boretest::ScriptRun run(lines, script);
        // The whole list of notes is compared, so a note about any other script line fails the
        // test too.
        EXPECT_EQ(run.Notes, (std::vector<String>{"\"" + script + "\" 第 " + std::to_string(c.PassedOverLine) +
                                                   " 行：BHATCH：\"0\" 不是点，已跳过。"}));
        // The script asks for a .dwg name, but the drawing is saved under the same name with .dxf,
        // which is what the reader below can open.
        const String saved = dir.File("ZK1工程地质柱状图.dxf");
        ASSERT_EQ(run.App->ActiveDocument()->FullName(), saved);
        const TCadDrawing& drawing = run.App->ActiveDocument()->Drawing();

        // Counted from the drawing in memory and compared with what is read from the file, so an
        // entity lost or moved to another layer during saving shows up.
        std::map<String, int> perLayer;
        for (const auto& e : drawing.ModelSpace()) ++perLayer[e->Layer];
        // The entries have to follow the print order of the Python text below: code page, layers,
        // inserts, hatches, texts, audit. The layer names agree in order because the map sorts
        // UTF-8 by bytes, which is the same as Python's order by code point.
        std::vector<std::string> wanted{"codepage ANSI_936"};
        for (const auto& [layer, n] : perLayer) wanted.push_back("layer " + layer + " " + std::to_string(n));
        // Every block the script inserts, as it names them.
        std::vector<String> inserts;
        // The block name lies between the seven characters of the command and the next blank:
        // "Insert Water 254,-35" gives Water. Repeats are kept, so two 土样 samples need two TY
        // inserts.
        for (const String& l : lines)
            if (l.rfind("Insert ", 0) == 0) inserts.push_back(l.substr(7, l.find(' ', 7) - 7));
        std::sort(inserts.begin(), inserts.end());
        String list = "inserts";
        for (const String& b : inserts) list += " " + b;
        wanted.push_back(list);
        wanted.insert(wanted.end(), c.Wanted.begin(), c.Wanted.end());
        // The last line asks for a file in which the ezdxf audit finds no errors.
        wanted.push_back("audit 0");

        const auto out = dxftest::RunPython(dir, R"(
import sys, ezdxf
from collections import Counter
doc = ezdxf.readfile(sys.argv[1])
print("codepage", doc.header.get("$DWGCODEPAGE"))
msp = doc.modelspace()
for layer, n in sorted(Counter(e.dxf.layer for e in msp).items()):
    print("layer", layer, n)
print(" ".join(["inserts"] + sorted(i.dxf.name for i in msp.query("INSERT"))))
for h in msp.query("HATCH"):
    v = h.paths[0].vertices
    xs, ys = [p[0] for p in v], [p[1] for p in v]
    print("hatch", h.dxf.pattern_name, h.paths[0].is_closed, len(v), round(min(xs), 3), round(min(ys), 3), round(max(xs), 3), round(max(ys), 3))
for t in msp.query("TEXT"):
    if t.dxf.text in ("ZK1 工程地质柱状图", "砂岩"):
        print("text", t.dxf.text, t.dxf.style, round(t.dxf.align_point[0], 3), round(t.dxf.align_point[1], 3))
print("audit", len(doc.audit().errors))
)",
                                            saved);
        EXPECT_EQ(out, wanted);
    }
}

}  // namespace
