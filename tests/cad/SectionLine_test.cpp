// Picking the section line: the kinds refused, the segment table and
// chainages, the vertex rows, the same line picked again, a refused
// polyline that changes nothing, and an arc followed along its sweep.
#include "tests/cad/CadFixture.h"

#include <cmath>

#include "platform/cadhost/CadSpline.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"

namespace {

class SectionLine : public cadtest::CadFixture {
protected:
    void SetUp() override
    {
        CadFixture::SetUp();
        LinkWithViewer();
    }

    std::vector<String> PointRows()
    {
        return Rows("SELECT ID, PointType, X, Y, H, Dist, Space, Handle, CurrentSection, ObjectType FROM GetPoint "
                    "ORDER BY ID");
    }
};

const char* const FirstPrompt = "请选择一条剖面线 [ESC 退出]";
const char* const RefusalPrompt = "选择错误！剖面线必须是直线或者非拟合曲线多段线！请重新选择 [ESC 退出]";

TEST_F(SectionLine, OtherKindsAreRefusedUntilEscape)
{
    auto circle = std::make_unique<TCadCircle>();
    circle->Radius = 5;
    auto text = std::make_unique<TCadText>();
    text->Text = "山";
    auto spline = std::make_unique<TCadSpline>();
    spline->Curve.Degree = 1;
    spline->Curve.ControlPoints = {{0, 0, 0}, {5, 5, 0}};
    spline->Curve.Knots = {0, 0, 1, 1};
    for (const String& h : {AddEntity(std::move(circle)), AddEntity(std::move(text)), AddEntity(std::move(spline))})
        Pick(h);

    main->mnuSelectPlineClick(main);

    EXPECT_EQ(app->Prompts(), (std::vector<String>{FirstPrompt, RefusalPrompt, RefusalPrompt, RefusalPrompt}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main->labHandle, "未知");
    EXPECT_TRUE(main->Capture->SectionSegments.empty());
    EXPECT_EQ(main->PointCount(), 0);
    EXPECT_FALSE(main->Capture->mnuAutoGet.GetEnabled());
}

// The person picks in the drawing program's window; once a line is taken,
// and once manual capture ends, the main window is in front again. Escape
// from the pick takes nothing and leaves the drawing program in front.
TEST_F(SectionLine, AfterThePickTheMainWindowIsInFrontAgain)
{
    main->Show();
    ProcessPendingMessages();
    main->mnuSelectPlineClick(main);   // no pick: the person pressed Escape
    EXPECT_EQ(GetForegroundWindow(), viewer);
    Pick(AddPolyline({{100, 200}, {110, 200}}));
    main->mnuSelectPlineClick(main);
    EXPECT_EQ(GetForegroundWindow(), main->GetHandle());
    ASSERT_TRUE(main->Capture->mnuHandGet.GetEnabled());
    main->mnuHandGetClick(main);
    EXPECT_EQ(GetForegroundWindow(), main->GetHandle());
    EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
}

// Lines and both kinds of polyline: segments, chainages in metres and the
// vertex rows, with DistRevise 2 and segments 10 and 20 long.
TEST_F(SectionLine, SegmentsChainagesAndVertexRowsByKind)
{
    main->frmSetplotLayer.DistRevise = 2;
    struct Case {
        const char* name;
        bool heavy;
        const char* type;
    } cases[] = {{"lightweight", false, "Polyline"}, {"two-dimensional", true, "2dPolyline"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->Capture->CurrentSectionHandle.clear();
        const String h = AddPolyline({{100, 200}, {110, 200}, {110, 220}}, 5, c.heavy);
        Pick(h);
        main->mnuSelectPlineClick(main);

        EXPECT_TRUE(boxes.empty());
        ASSERT_EQ(main->Capture->SectionSegments.size(), 2u);
        const TSectionInfo& a = main->Capture->SectionSegments[0];
        const TSectionInfo& b = main->Capture->SectionSegments[1];
        EXPECT_EQ((std::vector<double>{a.StartX, a.StartY, a.EndX, a.EndY, a.StartDist, a.EndDist, a.SectionAngle}),
                  (std::vector<double>{100, 200, 110, 200, 0, 20, 90}));
        EXPECT_EQ((std::vector<double>{b.StartX, b.StartY, b.EndX, b.EndY, b.StartDist, b.EndDist, b.SectionAngle}),
                  (std::vector<double>{110, 200, 110, 220, 20, 60, 0}));
        EXPECT_EQ(main->Capture->SectionVertices, (std::vector<double>{100, 200, 110, 200, 110, 220}));
        EXPECT_EQ(main->Capture->SectionBoxMin[0], 100);
        EXPECT_EQ(main->Capture->SectionBoxMax[1], 220);
        EXPECT_EQ(main->Capture->SectionLineKind, c.heavy ? 2 : 1);
        EXPECT_EQ(main->labLength, "60.00");
        EXPECT_EQ(main->labElevation, "5.00");
        EXPECT_EQ(main->labHandle, h);
        EXPECT_EQ(main->labLayer, "0");
        EXPECT_EQ(main->labType, c.type);
        EXPECT_EQ(main->Capture->CurrentSectionHandle, h);
        const String tail = "|" + h + "|" + h + "|" + c.type;
        EXPECT_EQ(PointRows(), (std::vector<String>{"1|起点|100|200|5|0|0" + tail, "2|转点|110|200|5|20|20" + tail,
                                                   "3|终点|110|220|5|60|40" + tail}));
        EXPECT_EQ(main->OpenSection.PointCounter, 3);
        EXPECT_TRUE(main->OpenSection.Modified);
        for (const TCommandItem* item : {&main->Capture->mnuAutoGet, &main->Capture->mnuHandGet, &main->Capture->nbSectionAutoGetPoint,
                                         &main->Capture->nbSectionHandGetPoint})
            EXPECT_TRUE(item->GetEnabled());
        EXPECT_FALSE(main->tableData->ControlsDisabled());
    }
}

TEST_F(SectionLine, ALineTakesTheHeightOfItsStart)
{
    auto line = std::make_unique<TCadLine>();
    line->Start = {0, 0, 7};
    line->End = {3, 4, 9};
    const String h = AddEntity(std::move(line));
    Pick(h);
    main->mnuSelectPlineClick(main);
    EXPECT_EQ(main->Capture->SectionLineKind, 0);
    EXPECT_EQ(main->labType, "Line");
    EXPECT_EQ(main->labElevation, "7.00");
    EXPECT_EQ(main->labLength, "5.00");
    EXPECT_EQ(PointRows(), (std::vector<String>{"1|起点|0|0|7|0|0|" + h + "|" + h + "|Line",
                                               "2|终点|3|4|7|5|5|" + h + "|" + h + "|Line"}));
}

// An arc runs counter-clockwise from its start angle: its one segment carries
// the bulge of that sweep, so that it is followed along the arc.
TEST_F(SectionLine, AnArcIsOneSegmentBulgedByItsSweep)
{
    struct Case {
        double start, end, sweep;
    } cases[] = {{0, M_PI / 2, M_PI / 2}, {0, 1.5 * M_PI, 1.5 * M_PI}, {1.5 * M_PI, M_PI / 2, M_PI}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        main->Capture->CurrentSectionHandle.clear();
        boxes.clear();
        auto arc = std::make_unique<TCadArc>();
        arc->Center = {50, 50, 0};
        arc->Radius = 10;
        arc->StartAngle = c.start;
        arc->EndAngle = c.end;
        Pick(AddEntity(std::move(arc)));
        main->mnuSelectPlineClick(main);

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, "AcDbArc");
        ASSERT_EQ(main->Capture->SectionSegments.size(), 1u);
        const TSectionInfo& s = main->Capture->SectionSegments[0];
        EXPECT_NEAR(s.Bulge, std::tan(c.sweep / 4), 1e-12);
        EXPECT_NEAR(s.EndDist, 10 * c.sweep, 1e-9);
        EXPECT_NEAR(s.StartX, 50 + 10 * std::cos(c.start), 1e-9);
        EXPECT_NEAR(s.EndY, 50 + 10 * std::sin(c.end), 1e-9);
        EXPECT_EQ(main->Capture->SectionVertices.size(), 4u);   // one x, y pair per end
        EXPECT_EQ(main->Capture->SectionLineKind, 3);
        const std::vector<String> rows = Rows("SELECT PointType, H FROM GetPoint ORDER BY ID");
        EXPECT_EQ(rows, (std::vector<String>{"起点|0", "终点|0"}));
    }
}

TEST_F(SectionLine, TheSameLineKeepsItsPointsAnotherAsksFirst)
{
    const String first = AddPolyline({{0, 0}, {10, 0}});
    const String second = AddPolyline({{0, 5}, {30, 5}});
    Pick(first);
    main->mnuSelectPlineClick(main);
    Exec("INSERT INTO GetPoint (ID, CurrentSection, PointType, Dist) VALUES (9, \"" + first + "\", \"地形点\", 4)");
    main->tableData->Close();
    main->tableData->Open();
    main->UpdateCommandState();

    // The same line: the segments follow a new distance factor, the points stay.
    main->frmSetplotLayer.DistRevise = 3;
    Pick(first);
    main->mnuSelectPlineClick(main);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main->labLength, "30.00");
    EXPECT_EQ(main->PointCount(), 3);

    // Another line, refused: nothing changes.
    answers = {IDNO};
    Pick(second);
    main->mnuSelectPlineClick(main);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "选择的剖面线不是已有数据链接的剖面线\r\r要使用新选择的剖面线吗（使用后将清空所有数据）？");
    EXPECT_EQ(main->labHandle, first);
    EXPECT_EQ(main->Capture->SectionVertices, (std::vector<double>{0, 0, 10, 0}));
    EXPECT_EQ(main->PointCount(), 3);

    // Accepted: it replaces the line and its points.
    answers = {IDYES};
    Pick(second);
    main->mnuSelectPlineClick(main);
    EXPECT_EQ(main->labHandle, second);
    EXPECT_EQ(main->labLength, "90.00");
    EXPECT_EQ(Rows("SELECT PointType, Dist, CurrentSection FROM GetPoint ORDER BY ID"),
              (std::vector<String>{"起点|0|" + second, "终点|90|" + second}));
}

TEST_F(SectionLine, APolylineOfOneVertexChangesNothing)
{
    const String good = AddPolyline({{0, 0}, {10, 0}, {10, 10}});
    Pick(good);
    main->mnuSelectPlineClick(main);
    const std::vector<String> rowsBefore = PointRows();
    const auto minBefore = main->Capture->SectionBoxMin, maxBefore = main->Capture->SectionBoxMax;

    answers = {IDYES, IDOK};
    Pick(AddPolyline({{500, 500}}));
    main->mnuSelectPlineClick(main);

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Text, "剖面线端点数据错误，请重新选择剖面线！");
    EXPECT_EQ(main->Capture->SectionVertices, (std::vector<double>{0, 0, 10, 0, 10, 10}));
    EXPECT_EQ(main->Capture->SectionBoxMin, minBefore);
    EXPECT_EQ(main->Capture->SectionBoxMax, maxBefore);
    EXPECT_EQ(main->Capture->SectionSegments.size(), 2u);
    EXPECT_EQ(main->labHandle, good);
    EXPECT_EQ(main->Capture->CurrentSectionHandle, good);
    EXPECT_EQ(PointRows(), rowsBefore);
    EXPECT_FALSE(main->tableData->ControlsDisabled());
}

TEST_F(SectionLine, ALostOrBusyDrawingProgramChangesNothing)
{
    const String h = AddPolyline({{0, 0}, {10, 0}});
    app->SetQuiescent(false);
    Pick(h);
    main->mnuSelectPlineClick(main);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "AutoCAD中尚有未结束的命令！");
    EXPECT_TRUE(main->Link->CadLinked);
    EXPECT_TRUE(app->Prompts().empty());

    boxes.clear();
    app->SetQuiescent(true);
    DestroyWindow(viewer);   // the drawing program's window is nowhere
    main->mnuSelectPlineClick(main);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "与 AutoCAD 失去链接！");
    EXPECT_FALSE(main->Link->CadLinked);
    EXPECT_EQ(main->StatusText[0], "未链接");
    // Every command of the link goes with it, on the menus and the navigation bar.
    for (const TCommandItem* item : {&main->Capture->mnuSelectPline, &main->Capture->nbSectionSelectLine, &main->Link->mnuSetMap,
                                     &main->Capture->nbSectionHandGetPoint, &main->Capture->nbSectionAutoGetPoint})
        EXPECT_FALSE(item->GetEnabled()) << item->GetCaption();
    EXPECT_EQ(main->labHandle, "未知");
    EXPECT_EQ(main->PointCount(), 0);
}

// After a plot the viewer's title names the plot's drawing until it catches
// up with the linked one: the next pick still finds the drawing program, and
// the link, the status bar and the commands stay as they were.
TEST_F(SectionLine, APickAfterAPlotFindsTheRetitledViewer)
{
    const String h = AddPolyline({{0, 0}, {10, 0}});
    app->NewDrawing();   // the plot's drawing, the active one now
    SetWindowText(viewer, app->Caption());
    Pick(h);
    main->mnuSelectPlineClick(main);
    EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
    EXPECT_TRUE(main->Link->CadLinked);
    EXPECT_EQ(main->StatusText[0], "已链接至AutoCAD lorvane-cad 1.0");
    EXPECT_EQ(main->labHandle, h);
    for (const TCommandItem* item : {&main->Capture->mnuSelectPline, &main->Capture->nbSectionSelectLine, &main->Capture->mnuHandGet})
        EXPECT_TRUE(item->GetEnabled()) << item->GetCaption();
}

// A row that cannot be written raises and leaves no half-made row; the
// vertex writer reports it, and the command says so.
TEST_F(SectionLine, AFailedWriteIsReported)
{
    main->tableData->BeforePost = [](TDataSet*) { throw EDatabaseError("磁盘已满"); };
    TSectionPoint d;
    d.PointType = "地形点";
    try {
        main->Capture->AppendSectionPoint(d);
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.Message, "磁盘已满");
    }
    EXPECT_EQ(main->tableData->GetState(), dsBrowse);
    EXPECT_EQ(main->PointCount(), 0);

    main->Capture->SectionSegments = {TSectionInfo{"E", 90, 0, 0, 10, 0, 0, 0, 10}};
    EXPECT_FALSE(main->Capture->InitSectionVertices(0));
    EXPECT_EQ(main->tableData->GetState(), dsBrowse);

    main->Capture->CurrentSectionHandle.clear();
    Pick(AddPolyline({{0, 0}, {10, 0}}));
    main->mnuSelectPlineClick(main);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "初始化剖面数据失败");
    EXPECT_EQ(main->PointCount(), 0);
    EXPECT_FALSE(main->Capture->mnuAutoGet.GetEnabled());
}

}  // namespace
