// Manual capture by scripted picks: defaults of the elevation, picks off the
// line refused, the earlier segment at a vertex, chainage along an arc, the
// marks in the drawing; and locating a point of the table in the drawing.
#include "tests/cad/CadFixture.h"
#include "cad/SectionCapture.h"

#include <cmath>

namespace {

class ManualCapture : public cadtest::CadFixture {
protected:
    void SetUp() override
    {
        CadFixture::SetUp();
        LinkWithViewer();
        // East 100, then a half circle counter-clockwise to (100, 100).
        section = AddPolyline({{0, 0}, {100, 0, 1}, {100, 100}});
        Pick(section);
        main->mnuSelectPlineClick(main);
        ASSERT_EQ(main->PointCount(), 3);
        app->Session().Prompts.clear();
    }

    void PickPoint(double X, double Y) { app->AddPick({TPickAnswer::Point, "", {X, Y, 0}, 0}); }
    void Type(double Value) { app->AddPick({TPickAnswer::Number, "", {}, Value}); }
    void Escape() { app->AddPick({TPickAnswer::Cancel, "", {}, 0}); }

    String section;
};

const char* const PickPrompt = "请在屏幕上指定点的位置 [ESC退出]";
const char* const OffLine = "点在剖面线以外，请在屏幕上另取一点 [ESC退出]";
String Elevation(const char* Default) { return String("请输入该点高程 [ 输入 0 退出 ] 默认值：") + Default + ">>"; }

TEST_F(ManualCapture, PicksOnTheLineBecomePointsWithTheirElevations)
{
    ASSERT_EQ(main->frmSetplotLayer.ContourInterval, 1);
    PickPoint(30, 0.5);
    Type(100);
    PickPoint(-5, 0);     // behind the start, on the line's extension
    PickPoint(120, 0);    // past the end of the first segment
    PickPoint(100, 0);    // the vertex: the earlier segment
    Type(102);
    PickPoint(150, 50);   // a quarter along the half circle
    Escape();             // the default stands
    PickPoint(50, 0);
    Type(0);              // ends without a point

    main->mnuHandGetClick(main);

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(app->Prompts(), (std::vector<String>{PickPrompt, Elevation("1.00"), PickPrompt, OffLine, OffLine,
                                                   Elevation("200.00"), PickPrompt, Elevation("104.00"), PickPrompt,
                                                   Elevation("106.00")}));
    EXPECT_EQ(Rows("SELECT ID, PointType, X, Y, H, SectionAngle FROM GetPoint WHERE PointType='手动取点' ORDER BY ID"),
              (std::vector<String>{"4|手动取点|30|0.5|100|90", "5|手动取点|100|0|102|90", "6|手动取点|150|50|104|0"}));
    const std::vector<String> dists = Rows("SELECT Dist FROM GetPoint WHERE PointType='手动取点' ORDER BY ID");
    ASSERT_EQ(dists.size(), 3u);
    EXPECT_EQ(StrToFloat(dists[0]), 30);
    EXPECT_EQ(StrToFloat(dists[1]), 100);
    EXPECT_NEAR(StrToFloat(dists[2]), 100 + 25 * M_PI, 1e-9);
    EXPECT_TRUE(main->OpenSection.Modified);

    // The marks: a text and a point per new row, on their own layer of colour 4.
    const TCadLayer* layer = Drawing().FindLayer("洛凡.手动取点层");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Color, 4);
    std::vector<String> texts;
    int points = 0;
    for (const auto& e : Drawing().ModelSpace()) {
        if (e->Layer != "洛凡.手动取点层") continue;
        if (auto* t = dynamic_cast<const TCadText*>(e.get())) texts.push_back(t->Text);
        points += e->Kind() == TCadEntityKind::Point;
    }
    EXPECT_EQ(texts, (std::vector<String>{"点4 H100.00", "点5 H102.00", "点6 H104.00"}));
    EXPECT_EQ(points, 3);
}

TEST_F(ManualCapture, EscapeAtTheFirstPickAddsNothing)
{
    main->mnuHandGetClick(main);
    EXPECT_EQ(app->Prompts(), (std::vector<String>{PickPrompt}));
    EXPECT_EQ(main->PointCount(), 3);

    app->SetQuiescent(false);
    main->mnuHandGetClick(main);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "AutoCAD中尚有未结束的命令！");
}

// The matching table: which segment a pick falls on and at what chainage.
TEST_F(ManualCapture, SegmentMatchTable)
{
    struct Case {
        double x, y;
        int segment;
        double chainage;
    } cases[] = {
        {0, 0, 0, 0},
        {-0.5, 0, -1, 0},                          // behind the start
        {50, 0.99, 0, 50},                         // within the tolerance
        {50, 1.01, -1, 0},                         // beyond it
        {100.005, 0, 0, 100.005},                  // past the end by less than the resolution
        {100, 100, 1, 50 * M_PI + 100},            // the end of the arc
        {100, 50, -1, 0},                          // on the arc's chord, far from the arc
        {95, 100, -1, 0},                          // near the arc's circle, past its end
        {150, 50.5, 1, 100 + 50 * (M_PI / 2 + std::atan2(0.5, 50))},   // off the arc, within tolerance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        double chainage = -1;
        const int got = main->Capture->MatchSectionSegment(c.x, c.y, chainage);
        EXPECT_EQ(got, c.segment);
        if (got >= 0) {
            EXPECT_NEAR(chainage, c.chainage, 1e-9);
        }
    }
}

TEST_F(ManualCapture, LocatingAPointHighlightsItsEntityAndCentresTheView)
{
    auto contour = std::make_unique<TCadLine>();
    contour->Start = {40, -5, 0};
    contour->End = {40, 5, 0};
    const String crossed = AddEntity(std::move(contour));
    Exec("INSERT INTO GetPoint (ID, Handle, PointType, X, Y) VALUES (7, \"" + crossed + "\", \"地形点\", 40, 0)");
    Exec("INSERT INTO GetPoint (ID, Handle, PointType, X, Y) VALUES (8, \"\", \"手动取点\", 60.5, 0.25)");
    main->tableData->Close();
    main->tableData->Open();
    struct Case {
        int id;
        String highlighted;
        const char* view;
    } cases[] = {{7, crossed, "ZoomCenter 40,0,0 5"}, {8, "", "ZoomCenter 60.5,0.25,0 5"}, {1, section, "ZoomCenter 0,0,0 5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (const auto& e : Drawing().ModelSpace()) e->Highlighted = false;
        for (main->tableData->First(); main->tableData->FieldByName("ID")->GetAsInteger() != c.id; main->tableData->Next())
            ASSERT_FALSE(main->tableData->GetEOF());
        main->mnuPupLookupCadClick(main);
        std::vector<String> lit;
        for (const auto& e : Drawing().ModelSpace())
            if (e->Highlighted) lit.push_back(e->Handle);
        EXPECT_EQ(lit, c.highlighted.empty() ? std::vector<String>{} : std::vector<String>{c.highlighted});
        EXPECT_EQ(app->Views().back(), c.view);
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
