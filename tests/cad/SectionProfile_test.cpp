// The section drawing above and in its bottom table, drawn from hand-made
// data into the section template and read back from the drawing model.
#include "tests/cad/PlotFixture.h"

#include <cmath>

#include "platform/rtl/SysUtils.h"

using namespace plottest;

namespace {

TEST(SectionProfile, EachStandardDrawsItsEntitiesOnTheirLayers)
{
    // Derived by hand for two segments, no special, exploration or crossing
    // points, ruler step 10 m (one label step, a final label), 5 minor
    // ticks, one labelled tick and the end of the horizontal ruler.
    struct Case {
        int style;
        bool stakes;
        std::map<String, int> layers;
    } const cases[] = {
        {0, false, {{"剖面", 1}, {"标尺", 6}, {"辅助", 28}, {"栏目", 14}}},
        {1, false, {{"剖面", 1}, {"标尺", 6}, {"辅助", 28}, {"栏目", 20}}},
        {2, false, {{"剖面", 1}, {"标尺", 6}, {"辅助", 11}, {"栏目", 17}}},
        {3, false, {{"剖面", 1}, {"标尺", 6}, {"辅助", 11}, {"栏目", 2}}},
        // Three stake rows and two stake texts for each of the three points.
        {0, true, {{"剖面", 1}, {"标尺", 6}, {"辅助", 28}, {"栏目", 29}}},
        {3, true, {{"剖面", 1}, {"标尺", 6}, {"辅助", 26}, {"栏目", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " stakes " << c.stakes);
        TemplateDrawing t;
        TPlotData d = TwoSegmentSection(c.style);
        d.Settings.PlotStake = c.stakes;
        TSectionSheet sheet(t.Document());
        DrawSection(sheet, d);
        EXPECT_EQ(CountByLayer(t.Drawing()), c.layers);

        // The terrain line runs through (chainage, elevation above the base).
        const auto profile = All<TCadPolyline>(t.Drawing(), TCadEntityKind::Polyline2d, "剖面");
        ASSERT_EQ(profile.size(), 1u);
        ASSERT_EQ(profile[0]->Vertices.size(), 3u);
        const double expected[3][2] = {{0, 10}, {20, 12}, {40, 11}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(profile[0]->Vertices[i].x, expected[i][0]);
            EXPECT_DOUBLE_EQ(profile[0]->Vertices[i].y, expected[i][1]);
        }
    }
}

TEST(SectionProfile, ElevationRulersEndOnAHalfStep)
{
    // 1:200 across: a step of 2 m; base 100 and 33 m of range become 34.
    TemplateDrawing t;
    TPlotData d = TwoSegmentSection(0);
    d.FactorV = 5;
    d.Settings.ScaleY = "1:200";
    d.Range = 33;
    TSectionSheet sheet(t.Document());
    DrawSectionProfile(sheet, d);

    std::vector<String> left, right;
    for (const TCadText* text : Texts(t.Drawing())) {
        const TCadPoint p = text->AnchorPoint();
        if (p.x == -12 && text->Alignment == cadtext::taRight) {
            EXPECT_DOUBLE_EQ(p.y, (std::stoi(text->Text) - 100) * 5.0) << text->Text;
            left.push_back(text->Text);
        }
        if (p.x == 40 + 10 + 3) right.push_back(text->Text);
    }
    const std::vector<String> labels{"100", "104", "108", "112", "116", "120", "124", "128", "132"};
    EXPECT_EQ(left, labels);
    EXPECT_EQ(right, labels);
    std::vector<double> leftBlocks, rightBlocks;
    for (const auto* b : Blocks(t.Drawing(), "Ruler"))
        (b->InsertionPoint.x == -11 ? leftBlocks : rightBlocks).push_back(b->InsertionPoint.y);
    const std::vector<double> heights{10, 30, 50, 70, 90, 110, 130, 150};
    EXPECT_EQ(leftBlocks, heights);
    EXPECT_EQ(rightBlocks, heights);
    // The ruler's lines reach the raised range, 34 m up.
    bool capped = false;
    for (const auto* l : All<TCadLine>(t.Drawing(), TCadEntityKind::Line, "标尺"))
        capped = capped || (l->Start.y == 170 && l->End.y == 170);
    EXPECT_TRUE(capped);
}

TEST(SectionProfile, HorizontalRulerLabelsEverySpacingAndTheTotal)
{
    TemplateDrawing t;
    TPlotData d = TwoSegmentSection(0);
    d.Total = 230;
    d.FactorH = 2;
    d.Settings.ScaleX = "1:500";
    TSectionSheet sheet(t.Document());
    DrawSectionProfile(sheet, d);
    std::vector<String> labels;
    for (const TCadText* text : Texts(t.Drawing()))
        if (text->AnchorPoint().y == -3) {
            labels.push_back(text->Text);
            EXPECT_DOUBLE_EQ(text->AnchorPoint().x, text->Text == "230.00m" ? 460 : std::stod(text->Text) * 2);
        }
    EXPECT_EQ(labels, (std::vector<String>{"0", "50", "100", "150", "200", "230.00m"}));
    int minor = 0;
    for (const auto* l : All<TCadLine>(t.Drawing(), TCadEntityKind::Line))
        minor += l->Start.y == 0 && l->End.y == -1 && l->Start.x == l->End.x;
    EXPECT_EQ(minor, 230 / 5 + 1);   // every 5 m, from 0
}

TEST(SectionProfile, ArrowsBearingsAttitudeAndApparentDip)
{
    TemplateDrawing t;
    TPlotData d = TwoSegmentSection(0);
    d.Segments = {{AzimuthToBearing(30, d.Precision), 30, 0, 0, 10, 17.32, 0, 0, 40}};
    d.Settings.DipDirection = 30;   // the section runs down the dip
    d.Settings.DipAngle = 45;
    d.FactorV = 2.5;   // an exaggeration of 2.5
    TSectionSheet sheet(t.Document());
    DrawSectionProfile(sheet, d);

    ASSERT_EQ(Blocks(t.Drawing(), "LeftArrow").size(), 1u);
    EXPECT_DOUBLE_EQ(Blocks(t.Drawing(), "RightArrow")[0]->InsertionPoint.x, 40);
    EXPECT_EQ(TextsReading(t.Drawing(), AzimuthToBearing(210, d.Precision)).size(), 1u);
    EXPECT_EQ(TextsReading(t.Drawing(), AzimuthToBearing(30, d.Precision)).size(), 1u);

    const TApparentDip dip = ApparentDip(30, 45, 30);
    const auto attitude = TextsReading(t.Drawing(), AttitudeText(30, 45, d.Precision));
    ASSERT_EQ(attitude.size(), 1u);
    EXPECT_EQ(attitude[0]->Layer, "栏目");
    EXPECT_NEAR(std::remainder(attitude[0]->Rotation - dip.Dip, 2 * M_PI), 0, 1e-12);
    EXPECT_DOUBLE_EQ(attitude[0]->AnchorPoint().x, 20);
    // The apparent dip in degrees, exaggerated: with pi, not 3.14.
    const String shown = "视倾角：" + FormatFloat("0.0", 2.5 * dip.Dip * 180 / M_PI);
    EXPECT_EQ(shown, "视倾角：-112.5");   // 3.14 would give -112.6
    const auto apparent = TextsReading(t.Drawing(), shown);
    ASSERT_EQ(apparent.size(), 1u);
    EXPECT_EQ(apparent[0]->Layer, "辅助");
}

TEST(SectionProfile, TitlesOfEachStandard)
{
    struct Case {
        int style;
        std::vector<std::pair<String, double>> titles;   // text and the height of its anchor
    } const cases[] = {
        {0, {{"工程地质剖面图（A - A'）", 42.5}, {"比例：1:1000", 34.5}}},
        {2, {{"工 程 地 质 剖 面 图", 55.5}, {"A － A'", 48.5}, {"比例尺", 42.5}, {"水平1:1000", 43.5},
             {"垂直1:1000", 41.5}}},
        {3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        TemplateDrawing t;
        TSectionSheet sheet(t.Document());
        DrawSectionProfile(sheet, TwoSegmentSection(c.style));
        std::vector<std::pair<String, double>> titles;
        for (const TCadText* text : Texts(t.Drawing()))
            if (text->StyleName == "仿宋") titles.push_back({text->Text, text->AnchorPoint().y});
        EXPECT_EQ(titles, c.titles);
    }
}

}  // namespace
