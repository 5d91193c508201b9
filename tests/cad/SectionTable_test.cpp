// The bottom table of the section drawing: rows of each standard, stakes,
// custom rows and the frame, read back from the drawing model.
#include "tests/cad/PlotFixture.h"

#include <algorithm>

using namespace plottest;

namespace {

// Draws only the bottom table from hand-made section data into a fresh template drawing, then
// finds its parts again by position, text and layer. The shared data are two segments with points
// at chainage 0, 20 and 40, drawn one unit per metre, so x equals chainage; the table hangs
// downwards, so depths are negative y. Each case changes the standard, the stakes or the rows
// before drawing, as the sheet is filled in one call. The function below picks out the frame for
// the first test, and gives null when the table has none.
const TCadPolyline* Frame(const TCadDrawing& D)
{
    const TCadPolyline* frame = nullptr;
    // The terrain line is a polyline too and is told apart by its layer; of several others the
    // last would be returned.
    for (const auto* p : All<TCadPolyline>(D, TCadEntityKind::Polyline2d))
        if (p->Layer != "剖面") frame = p;
    return frame;
}

TEST(SectionTable, CustomRowsAndStakesCloseInABoldFrame)
{
    struct Case {
        int style;
        bool stakes;
        std::vector<TCustomRow> custom;
        // Bottoms add up the row heights. The first case starts at -7, has one fixed row of 7 and
        // custom rows of 10 + 12 + 8 = 30, so it ends at -44; the third has two fixed rows (14),
        // stakes (33) and a custom row of 10, so -57. A custom row whose flag is false adds
        // nothing, which leaves the second case at 3 x 7 = 21.
        double left, top, bottom;   // of the frame; no frame when top == bottom
    } const cases[] = {
        {0, false, {{"地层代号", 10, true}, {"岩性描述", 12, true}, {"水文地质", 8, true}}, -30, -7, -7 - 7 - 30},
        {1, false, {{"地层代号", 10, false}}, -40, 0, -21},
        {2, true, {{"备注", 10, true}}, -30, 0, -14 - 33 - 10},
        {3, false, {{"备注", 10, false}}, 0, 0, 0},
        {3, true, {}, -30, 0, -33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " stakes " << c.stakes);
        TemplateDrawing t;
        TPlotData d = TwoSegmentSection(c.style);
        d.Settings.PlotStake = c.stakes;
        d.CustomRows = c.custom;
        TSectionSheet sheet(t.Document());
        DrawSectionTable(sheet, d);
        const TCadPolyline* frame = Frame(t.Drawing());
        // The fourth standard without stakes or a plotted custom row draws no table, not even a
        // stray line.
        if (c.top == c.bottom) {
            EXPECT_EQ(frame, nullptr);
            EXPECT_EQ(t.Drawing().Count(), 0);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        // The section ends at 40; the second standard reaches 10 further to the right, to 50.
        const double right = 40 - (c.style == 1 ? -10 : 0);
        // The frame closes by repeating its first corner as a fifth vertex.
        const double corners[5][2] = {{c.left, c.top}, {right, c.top}, {right, c.bottom}, {c.left, c.bottom},
                                      {c.left, c.top}};
        ASSERT_EQ(frame->Vertices.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_DOUBLE_EQ(frame->Vertices[i].x, corners[i][0]) << i;
            EXPECT_DOUBLE_EQ(frame->Vertices[i].y, corners[i][1]) << i;
            // Widths belong to the segment that starts at a vertex; four segments mean that the
            // fifth vertex has none to check.
            if (i < 4) {
                EXPECT_EQ(frame->StartWidth(i), 0.45);
                EXPECT_EQ(frame->EndWidth(i), 0.45);
            }
        }
        // The last row's own bottom line gave way to the frame.
        for (const auto* l : All<TCadLine>(t.Drawing(), TCadEntityKind::Line))
            EXPECT_FALSE(l->Start.y == c.bottom && l->End.y == c.bottom) << l->Start.x;
        // A header a row, in the middle of the header column.
        std::vector<String> headers;
        // The header column is 30 wide, so its middle at left + 15 tells headers from the other
        // texts.
        for (const TCadText* text : Texts(t.Drawing()))
            if (text->AnchorPoint().x == c.left + 15) headers.push_back(text->Text);
        // Built from top to bottom: the standard's own rows, the three stake rows, then the custom
        // rows flagged for plotting. The comparison thus checks their order too.
        std::vector<String> expected;
        if (c.style == 1) expected = {"水平距离m", "剖面方向"};
        if (c.style <= 2) expected.push_back("勘探点及投影距离m");
        if (c.style == 2) expected.push_back("勘探点深度");
        if (c.stakes) expected.insert(expected.end(), {"设计高程（m）", "地面高程（m）", "桩      号"});
        for (const TCustomRow& r : c.custom)
            if (r.flagPlot) expected.push_back(r.Name);
        EXPECT_EQ(headers, expected);
    }
}

TEST(SectionTable, StakeTextsStandUprightWithTheChainageFromTheLeftStake)
{
    TemplateDrawing t;
    // The fourth standard has nothing but the stake rows, so the table's bottom is at -33.
    TPlotData d = TwoSegmentSection(3);
    d.Settings.PlotStake = true;
    d.Settings.LeftStartStake = 1250;
    // 1250 + 35.5 = 1285.5 reads 1+285.50; the untouched end points at 0 and 40 give 1+250.00 and
    // 1+290.00.
    d.Rows[1].Dist = 35.5;
    d.Rows[1].H = 112.345;
    TSectionSheet sheet(t.Document());
    DrawSectionTable(sheet, d);
    const auto stake = TextsReading(t.Drawing(), "1+285.50");
    ASSERT_EQ(stake.size(), 1u);
    EXPECT_NEAR(stake[0]->AnchorPoint().x, 35.5, 1e-9);
    EXPECT_NEAR(stake[0]->AnchorPoint().y, -33 + 0.5, 1e-9);
    // A quarter turn in radians. The ground height stands in the row 15 above the chainage, at
    // -17.5.
    EXPECT_NEAR(stake[0]->Rotation, 1.5708, 1e-9);
    const auto height = TextsReading(t.Drawing(), "112.35");
    ASSERT_EQ(height.size(), 1u);
    EXPECT_NEAR(height[0]->AnchorPoint().y, -33 + 15.5, 1e-9);
    EXPECT_EQ(TextsReading(t.Drawing(), "1+250.00").size(), 1u);
    EXPECT_EQ(TextsReading(t.Drawing(), "1+290.00").size(), 1u);
}

TEST(SectionTable, ExplorationPointsAndTheirDistancesInTheThirdStandard)
{
    struct Case {
        // Two neighbours give one dimension, a lone point none: 17.5 - 5 and 30 - 17.5 are both
        // 12.50.
        std::vector<double> points;
        std::vector<String> dimensions;
    } const cases[] = {
        {{15}, {}},
        {{5, 17.5, 30}, {"12.50", "12.50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        TemplateDrawing t;
        TPlotData d = TwoSegmentSection(2);
        for (double at : c.points) d.Rows.push_back(PlotRow(9, "钻孔位置", "无此孔", 0, 0, 111, at, 0, ""));
        // The points were appended after the terrain rows, so the rows are put back in order of
        // chainage, which the distances between neighbours rest on.
        std::stable_sort(d.Rows.begin(), d.Rows.end(), [](auto& a, auto& b) { return a.Dist < b.Dist; });
        TSectionSheet sheet(t.Document());
        DrawSectionTable(sheet, d);
        std::vector<String> shown;
        for (const auto* dim : All<TCadAlignedDimension>(t.Drawing(), TCadEntityKind::AlignedDimension))
            shown.push_back(dim->TextOverride);
        EXPECT_EQ(shown, c.dimensions);
        const auto blocks = Blocks(t.Drawing(), "ZK");
        ASSERT_EQ(blocks.size(), c.points.size());
        // Half way down the first row, which is 7 high; the lines counted below run at the same
        // height.
        EXPECT_DOUBLE_EQ(blocks[0]->InsertionPoint.y, -3.5);
        // A depth of 0.00 for each point whose name is no borehole.
        EXPECT_EQ(TextsReading(t.Drawing(), "0.00").size(), c.points.size());
        // A line from the start to the first point, and one on from the last when there are more.
        int lines = 0;
        for (const auto* l : All<TCadLine>(t.Drawing(), TCadEntityKind::Line))
            lines += l->Start.y == -3.5 && l->End.y == -3.5;
        EXPECT_EQ(lines, c.points.size() > 1 ? 2 : 1);
    }
}

}  // namespace
