// One borehole column of the section drawing, read back from the drawing
// model: its pieces on their layers, the RQD curve left of the axis, the
// test results, the water mark only for a water level that is a number.
#include "tests/cad/PlotFixture.h"

using namespace plottest;

namespace {

// ZK1: collar 126.5 m, 20 m deep, three strata, rock from 12 m; drawn at 1:200
// across over a base of 100, its axis at x = 50.
TBoreholeLog Hole()
{
    TBoreholeLog h;
    h.Header.ZKNumber = "ZK1";
    h.Header.Altitude = 126.5;
    h.Header.Depth = 20;
    h.Header.Groundwater = "3.5";
    h.Header.Bedrock = 12;
    h.Header.XXX = 12;
    h.Header.XX = 15;
    h.Strata = {{"Q4", 5, "粘土", 0, ""}, {"T1", 12, "砂岩", 0, ""}, {"T1", 20, "灰岩", 0, ""}};
    h.CoreRuns = {{12, 0, 0}, {15, 3, 2.4}, {14, 1, 1}, {20, 5, 3}};
    h.Hydrology = {{13, 16, "K=2.5(Lu)", "压水试验"}, {16, 20, "K=", "压水试验"}, {2, 4, "1.2e-4", "注水试验"},
                   {4, 5, "  ", "注水试验"}};
    h.Samples = {{3, "土样"}, {13, "岩样"}, {0, "岩样"}, {8, "扰动样"}};
    return h;
}

TPlotData Frame()
{
    TPlotData d = TwoSegmentSection(0);
    d.FactorV = 5;
    d.Settings.PlotZKRQD = d.Settings.PlotZKTest = true;
    return d;
}

struct Drawn {
    TemplateDrawing t;
    void Draw(const TPlotData& d, const TBoreholeLog& h, double Top = 60)
    {
        TSectionSheet sheet(t.Document());
        sheet.SetLayer("钻孔");
        DrawBoreholeInSection(sheet, d, h, 50, Top);
    }
};

TEST(BoreholeColumn, StrataHeadRqdTestsWaterWeatheringAndSamples)
{
    Drawn c;
    c.Draw(Frame(), Hole());
    const TCadDrawing& d = c.t.Drawing();
    // 辅助: a tick and a name a stratum, a line and a text a weathering depth;
    // 钻孔: a depth a stratum, outline, bottom mark, head line and three head
    // texts, the water block; 试验: the mirrored RQD curve, two dimensions,
    // one result text, two samples.
    EXPECT_EQ(CountByLayer(d), (std::map<String, int>{{"辅助", 10}, {"钻孔", 10}, {"试验", 6}}));

    const double top = (126.5 - 100) * 5;   // the collar, not the profile point
    auto y = [&](double depth) { return top - depth * 5; };
    const auto head = TextsReading(d, "ZK1");
    ASSERT_EQ(head.size(), 1u);
    EXPECT_DOUBLE_EQ(head[0]->AnchorPoint().y, top + 5);
    EXPECT_EQ(TextsReading(d, "126.50m").size(), 1u);
    EXPECT_EQ(TextsReading(d, "20.00m").size(), 1u);
    const auto depth = TextsReading(d, "12.00");
    ASSERT_EQ(depth.size(), 1u);
    EXPECT_DOUBLE_EQ(depth[0]->AnchorPoint().x, 54);   // beside the test results
    EXPECT_DOUBLE_EQ(depth[0]->AnchorPoint().y, y(12) + 1.5);
    const auto name = TextsReading(d, "砂岩");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_DOUBLE_EQ(name[0]->AnchorPoint().y, (y(5) + y(12)) / 2);
    EXPECT_EQ(name[0]->StyleName, "EngHT");

    // The outline down the left and up the right of the axis.
    const auto outline = All<TCadPolyline>(d, TCadEntityKind::Polyline2d, "钻孔");
    ASSERT_EQ(outline.size(), 1u);
    ASSERT_EQ(outline[0]->Vertices.size(), 8u);
    EXPECT_DOUBLE_EQ(outline[0]->Vertices[3].x, 49.5);
    EXPECT_DOUBLE_EQ(outline[0]->Vertices[3].y, y(20));
    EXPECT_DOUBLE_EQ(outline[0]->Vertices[7].x, 50.5);
    EXPECT_DOUBLE_EQ(outline[0]->Vertices[7].y, top);

    // RQD 0.8 from 12 to 15 m, 0.6 from 15 to 20 m (the run at 14 m goes
    // back up and counts not), mirrored left of the axis, no copy right of it.
    const auto rqd = All<TCadPolyline>(d, TCadEntityKind::Polyline2d, "试验");
    ASSERT_EQ(rqd.size(), 1u);
    const double expected[6][2] = {{49.5, y(12)}, {45.5, y(12)}, {45.5, y(15)},
                                   {46.5, y(15)}, {46.5, y(20)}, {49.5, y(20)}};
    ASSERT_EQ(rqd[0]->Vertices.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(rqd[0]->Vertices[i].x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(rqd[0]->Vertices[i].y, expected[i][1], 1e-9) << i;
    }

    std::vector<String> results;
    for (const auto* dim : All<TCadAlignedDimension>(d, TCadEntityKind::AlignedDimension, "试验")) {
        results.push_back(dim->TextOverride);
        EXPECT_EQ(dim->StyleName, "ISO-Test");
    }
    EXPECT_EQ(results, (std::vector<String>{"2.5", "？"}));
    EXPECT_EQ(TextsReading(d, "1.2e-4").size(), 1u);

    const auto water = Blocks(d, "water");
    ASSERT_EQ(water.size(), 1u);
    EXPECT_DOUBLE_EQ(water[0]->InsertionPoint.y, y(3.5));
    EXPECT_EQ(TextsReading(d, "XXX12.00").size(), 1u);
    EXPECT_EQ(TextsReading(d, "XX15.00").size(), 1u);
    EXPECT_EQ(TextsReading(d, "■").size(), 1u);
    EXPECT_EQ(TextsReading(d, "●").size(), 1u);
}

TEST(BoreholeColumn, EdgeCases)
{
    struct Case {
        const char* name;
        void (*change)(TBoreholeLog&, TPlotData&);
        std::map<String, int> layers;
        int water;
    } const cases[] = {
        // Without strata: no column, head or labels, the rest stays.
        {"no strata", [](TBoreholeLog& h, TPlotData&) { h.Strata.clear(); },
         {{"辅助", 4}, {"钻孔", 1}, {"试验", 6}}, 1},
        {"dry hole", [](TBoreholeLog& h, TPlotData&) { h.Header.Groundwater = "干孔"; },
         {{"辅助", 10}, {"钻孔", 9}, {"试验", 6}}, 0},
        {"about a depth", [](TBoreholeLog& h, TPlotData&) { h.Header.Groundwater = "约3.5"; },
         {{"辅助", 10}, {"钻孔", 9}, {"试验", 6}}, 0},
        {"nothing optional",
         [](TBoreholeLog&, TPlotData& d) { d.Settings.PlotZKRQD = d.Settings.PlotZKTest = false; },
         {{"辅助", 10}, {"钻孔", 10}, {"试验", 2}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBoreholeLog h = Hole();
        TPlotData d = Frame();
        c.change(h, d);
        Drawn drawn;
        drawn.Draw(d, h);
        EXPECT_EQ(CountByLayer(drawn.t.Drawing()), c.layers);
        EXPECT_EQ(Blocks(drawn.t.Drawing(), "water").size(), size_t(c.water));
    }
}

TEST(BoreholeColumn, UnknownCollarKeepsTheProfilePointAsTop)
{
    Drawn c;
    TBoreholeLog h = Hole();
    h.Header.Altitude = 0;
    c.Draw(Frame(), h, 42);
    const auto head = TextsReading(c.t.Drawing(), "0.00m");
    ASSERT_EQ(head.size(), 1u);
    EXPECT_DOUBLE_EQ(head[0]->AnchorPoint().y, 42 + 5);
}

TEST(BoreholeColumn, ATemplateWithoutWhatTheColumnNeedsFails)
{
    struct Case {
        const char* missing;
        void (*remove)(TCadDrawing&);
    } const cases[] = {
        {"water", [](TCadDrawing& d) { d.FindBlock("water")->Name = "wetter"; }},
        {"试验", [](TCadDrawing& d) { d.FindLayer("试验")->Name = "实验"; }},
        {"EngHT", [](TCadDrawing& d) { d.FindTextStyle("EngHT")->Name = "EngH"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        Drawn drawn;
        c.remove(drawn.t.Drawing());
        EXPECT_THROW(drawn.Draw(Frame(), Hole()), Exception);
    }
}

}  // namespace
