// The section drawing command over a project: a small terrain with two
// boreholes drawn into a new drawing and read back from the drawing model
// (and, saved as DXF, by ezdxf); the plot copy with reversal and
// extensions; the refusals; failures midway leave no drawing behind.
#include <cmath>

#include "app/SetPlot.h"
#include "tests/cad/CadFixture.h"
#include "tests/cad/PlotFixture.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "cad/SectionPlot.h"
#include "section/SectionStore.h"

using namespace plottest;

namespace {

// Each test changes the project that SetUp leaves ready to plot (linked drawing, template,
// settings, survey points, borehole tables), fires the plot command or one step of the plotter,
// and reads back what it left in the database, the drawing host, the link and the message boxes.
// Expected coordinates come straight from the SetUp rows: chainage times 2 and height above 100
// times 5. The host's first document is the linked map and a second one is the plot, so a test
// that plots repeatedly has to close each plot before the next. The message boxes collect across
// commands until a test clears them.
class SectionPlot : public cadtest::CadFixture {
public:
    // What the cases of a table change.
    using cadtest::CadFixture::main;
    using apptest::AppFixture::dialogs;
    using apptest::AppFixture::Exec;
    using apptest::AppFixture::program;

protected:
    // Order matters: the base fixture comes first because the program folder and the main form
    // used below belong to it, and the template must be in place before a test plots.
    void SetUp() override
    {
        CadFixture::SetUp();
        ForceDirectories(program + "dwt");
        // A private copy under the program folder, so that tests can delete or overwrite it and
        // leave the shared template alone. The false lets the copy replace an existing file.
        CopyFile(SectionTemplate(), program + "dwt/Lorvane.dwt", false);
        LinkWithViewer();
        main->labSectionName = main->Store->edtSectionName = "工程地质剖面图";
        main->labSectionNumber = main->Store->edtSectionNumber = "3";
        // Keeps the settings wizard from opening; the refusal test clears this to get the wizard
        // and then cancels it.
        main->frmSetPlot->Values.chkCloseGuide = true;
        // Paper millimetres per metre are 1000 divided by the denominator: 1:500 gives 2 along the
        // section and 1:200 gives 5 across, the factors behind the expected coordinates below.
        main->PlotSettings.Info.ScaleX = "1:500";
        main->PlotSettings.Info.ScaleY = "1:200";
        main->PlotSettings.Info.DimTextSpaceL = 50;
        main->PlotSettings.Info.PlotZKRQD = main->PlotSettings.Info.PlotZKTest = true;
        main->PlotSettings.Info.DipDirection = 178;
        main->PlotSettings.Info.DipAngle = 20;
        main->PlotSettings.Info.PlotStyle = 0;
        // East for 50 m, then south for 50 m.
        struct P {
            int id;
            const char* type;
            double x, y, h, dist, angle;
            const char* memo;
        } const points[] = {
            {1, "起点", 1000, 2000, 120, 0, 90, ""},         {2, "地形点", 1020, 2000, 125, 20, 90, ""},
            {3, "钻孔位置", 1030, 2000, 126, 30, 90, "zk1"}, {4, "转点", 1050, 2000, 128, 50, 180, ""},
            {5, "钻孔位置", 1050, 1980, 124, 70, 180, "ZK2"}, {6, "特殊点", 1050, 1970, 122, 80, 180, ""},
            {7, "剖面交点", 1050, 1960, 121, 90, 180, "B-B'"}, {8, "终点", 1050, 1950, 119, 100, 180, ""},
        };
        // The bearing text is derived from the azimuth with the project's own precision, so the
        // two columns agree. The memo links a point to its borehole; point 3 says zk1 in lower
        // case on purpose, against ZK1 in the borehole table.
        for (const P& p : points)
            Exec("Insert Into GetPoint (ID, PointType, X, Y, H, Dist, SectionAngle, Angle, Memo) Values (" +
                 IntToStr(p.id) + ", \"" + p.type + "\", " + FloatToStr(p.x) + ", " + FloatToStr(p.y) + ", " +
                 FloatToStr(p.h) + ", " + FloatToStr(p.dist) + ", " + FloatToStr(p.angle) + ", \"" +
                 AzimuthToBearing(p.angle, main->Precision()) + "\", \"" + p.memo + "\")");
        // ZK1 reaches 106.5 m: the base is 100. ZK2's collar is unknown: it
        // stands on its profile point at 124 m and reaches 114 m.
        Exec("Insert Into Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater, HaveRock, Bedrock, "
             "XXX) Values (\"ZK1\", 126.5, 20, \"1:100\", \"91 20\", \"3.5\", True, 8, 9)");
        Exec("Insert Into Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater, HaveRock, Bedrock) "
             "Values (\"ZK2\", 0, 10, \"1:100\", \"91 10\", \"干孔\", False, 0)");
        // The depths are measured from the collar and increase down the hole; the last one of each
        // hole equals its total depth, 20 m for ZK1 and 10 m for ZK2.
        Exec("Insert Into dbBedInfo (ZKNumber, FCdepth, FCName) Values (\"ZK1\", 8, \"粘土\")");
        Exec("Insert Into dbBedInfo (ZKNumber, FCdepth, FCName) Values (\"ZK1\", 20, \"砂岩\")");
        Exec("Insert Into dbBedInfo (ZKNumber, FCdepth, FCName) Values (\"ZK2\", 10, \"砂土\")");
        Exec("Insert Into dbRQD (ZKNumber, Depth, RQDLength) Values (\"ZK1\", 8, 0)");
        Exec("Insert Into dbRQD (ZKNumber, Depth, RQDLength) Values (\"ZK1\", 14, 3)");
        Exec("Insert Into dbRQD (ZKNumber, Depth, RQDLength) Values (\"ZK1\", 20, 4.8)");
        Exec("Insert Into dbHydrology (ZKNumber, BeginDepth, FinishDepth, K, Kinds) "
             "Values (\"ZK1\", 10, 15, \"q=2.5(Lu)\", \"压水试验\")");
        Exec("Insert Into dbSample (ZKnumber, Depth, Kinds) Values (\"ZK1\", 3, \"土样\")");
        Exec("Insert Into dbSample (ZKnumber, Depth, Kinds) Values (\"ZK1\", 12, \"岩样\")");
        // The rows went in by SQL, past the open dataset; reopening it makes it read them.
        main->tableData->Close();
        main->tableData->Open();
        // Drops whatever setting up and linking showed, so that Messages() holds only what the
        // test itself causes.
        boxes.clear();
    }

    // The drawing the command made, when it made one.
    std::shared_ptr<TAcadDocument> NewDrawing() const
    {
        // Index 0 is the linked map. The result is null when nothing was drawn, and also when
        // there are more than two documents, as after an earlier plot left open.
        return app->Documents().size() == 2 ? app->Documents()[1] : nullptr;
    }

    std::vector<String> Messages() const
    {
        // Texts in the order shown. Comparing the whole list also catches an extra box and prints
        // its wording on failure.
        std::vector<String> texts;
        for (const auto& b : boxes) texts.push_back(b.Text);
        return texts;
    }
};

TEST(SectionPlotRules, BaseRounding)
{
    // From 100 up the base is the next multiple of ten strictly below the value, so 147 and 150
    // both give 140 and 100 gives 90. In the lower pairs it is the multiple of five at or below,
    // so 95 stays, 23 gives 20 and, rounding down and not towards zero, -3 gives -5.
    const std::pair<int, int> ticks[] = {{150, 140}, {147, 140}, {100, 90}, {113, 110}, {110, 100}, {95, 95},
                                         {25, 25},   {23, 20},   {0, 0},    {-3, -5},   {-5, -5},   {-11, -15}};
    for (const auto& [value, base] : ticks) EXPECT_EQ(RoundDownTick(value), base) << value;
}

TEST_F(SectionPlot, PlotScales)
{
    // A denominator that is zero, absent or no number gives 10, the same factor as 1:100, and so
    // never a division by zero.
    struct Scale {
        const char* text;
        double factor;
    } const scales[] = {{"1:500", 2}, {"1:100", 10}, {"1:2000", 0.5}, {"1:0", 10}, {"1:", 10}, {"1:abc", 10}};
    for (const Scale& s : scales) {
        SCOPED_TRACE(s.text);
        main->PlotSettings.Info.ScaleX = s.text;
        main->Plotter->ParsePlotScales();
        EXPECT_DOUBLE_EQ(main->Plotter->PlotFactorH, s.factor);
        // The vertical scale is still SetUp's 1:200, so a bad horizontal scale must not spill over
        // into it.
        EXPECT_DOUBLE_EQ(main->Plotter->PlotFactorV, 5);
    }
}

TEST_F(SectionPlot, TheSectionIsDrawnIntoANewDrawingFromTheTemplate)
{
    // One planted segment with a bulge of 1.5, unlike the two straight runs of the survey points.
    // If plotting wrote its segments here, the count and the bulge checked below would change.
    const std::vector<TSectionInfo> line = main->Capture->SectionSegments = {{"E", 90, 0, 0, 5, 0, 0, 1.5, 5}};
    // A snapshot of the survey points: the command may rearrange its own copy of them but must
    // leave this table as it was.
    const std::vector<String> before = Rows("Select * From GetPoint Order By ID");
    main->mnuPlotClick(main);
    EXPECT_EQ(Messages(), std::vector<String>{});
    auto doc = NewDrawing();
    // Fatal, since everything after it dereferences the document.
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(app->ActiveDocument(), doc);
    EXPECT_EQ(doc->FullName(), "");   // left unsaved for the user
    EXPECT_EQ(doc->Drawing().ActiveLayer, "分层");
    EXPECT_EQ(app->Views().back(), "ZoomExtents");
    EXPECT_TRUE(main->Link->CadLinked);
    EXPECT_FALSE(ProgressWindow.Showing);
    EXPECT_EQ(Rows("Select * From GetPoint Order By ID"), before);
    // The drawn section has its own segments; the section line keeps its own.
    ASSERT_EQ(main->Capture->SectionSegments.size(), 1u);
    EXPECT_EQ(main->Capture->SectionSegments[0].Bulge, 1.5);
    // The azimuth changes from 90 to 180 at the turning point at 50 m, which splits the 100 m into
    // two runs that share that chainage.
    ASSERT_EQ(main->Plotter->PlotSegments.size(), 2u);
    EXPECT_EQ(main->Plotter->PlotSegments[0].EndDist, 50);
    EXPECT_EQ(main->Plotter->PlotSegments[1].StartDist, 50);
    EXPECT_EQ(main->Plotter->PlotSegments[1].EndDist, 100);

    // The ruler counts follow from the scales: heights from 100 to 128 in steps of 4 m make seven
    // steps, and a tick every 5 m over 100 m makes 100 / 5 + 1 = 21. A change to the SetUp rows or
    // scales means deriving these counts again.
    const TCadDrawing& d = doc->Drawing();
    // Derived by hand: ZK1's column (two strata, a water mark, RQD, one
    // pressure test, two samples, a weathering depth), ZK2's (one stratum,
    // a dry hole), rulers with seven steps, 21 minor ticks, three labels.
    EXPECT_EQ(CountByLayer(d), (std::map<String, int>{{"剖面", 1}, {"特殊点", 2}, {"钻孔", 16}, {"辅助", 70},
                                                      {"试验", 4}, {"标尺", 18}, {"栏目", 18}}));
    // Chainage x 2 along, (H - 100) x 5 across.
    const auto profile = All<TCadPolyline>(d, TCadEntityKind::Polyline2d, "剖面");
    ASSERT_EQ(profile.size(), 1u);
    // Sorted by chainage, the order in which the vertices must run.
    const std::vector<String> points = Rows("Select Dist, H From GetPoint Order By Dist");
    ASSERT_EQ(profile[0]->Vertices.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Rows joins the columns with a bar, so each line is split there: the turning point reads
        // 50|128 and belongs at x = 100, y = (128 - 100) x 5 = 140.
        const size_t bar = points[i].find('|');
        EXPECT_DOUBLE_EQ(profile[0]->Vertices[i].x, std::stod(points[i].substr(0, bar)) * 2) << i;
        EXPECT_DOUBLE_EQ(profile[0]->Vertices[i].y, (std::stod(points[i].substr(bar + 1)) - 100) * 5) << i;
    }
    // The base: the lowest ruler label stands at y = 0.
    const auto base = TextsReading(d, "100");
    // Both elevation rulers carry this label, so the check is for at least one and the first is
    // measured.
    ASSERT_FALSE(base.empty());
    EXPECT_DOUBLE_EQ(base[0]->AnchorPoint().y, 0);
    // ZK1 from its collar (the memo's case does not matter), ZK2 from its profile point.
    struct Head {
        // Expected places: ZK1 at chainage 30 gives x = 60 and y = 26.5 x 5 + 5 = 137.5; ZK2 at 70
        // gives x = 140 and y = 24 x 5 + 5 = 125. The last 5 lifts the number above the head of
        // the hole.
        const char* number;
        double x, y;
    } const heads[] = {{"ZK1", 60, (126.5 - 100) * 5 + 5}, {"ZK2", 140, (124 - 100) * 5 + 5}};
    for (const Head& h : heads) {
        const auto t = TextsReading(d, h.number);
        ASSERT_EQ(t.size(), 1u) << h.number;
        EXPECT_DOUBLE_EQ(t[0]->AnchorPoint().x, h.x) << h.number;
        EXPECT_DOUBLE_EQ(t[0]->AnchorPoint().y, h.y) << h.number;
    }
    EXPECT_EQ(TextsReading(d, "特殊点").size(), 1u);
    const auto crossing = Blocks(d, "CrossLine");
    ASSERT_EQ(crossing.size(), 1u);
    // The crossing lies at chainage 90 and height 121, so x = 180 and y = 21 x 5 + 10 = 115.
    EXPECT_DOUBLE_EQ(crossing[0]->InsertionPoint.x, 180);
    EXPECT_DOUBLE_EQ(crossing[0]->InsertionPoint.y, (121 - 100) * 5 + 10);
    EXPECT_EQ(TextsReading(d, "工程地质剖面图（3 - 3'）").size(), 1u);
    // The plan coordinates of the two ends: X of the first point here, Y of the last on the next
    // line.
    EXPECT_EQ(TextsReading(d, "X:1000.00").size(), 1u);
    EXPECT_EQ(TextsReading(d, "Y:1950.00").size(), 1u);
    EXPECT_EQ(Blocks(d, "ZK").size(), 2u);

    // The next command that brings the drawing program forward finds the linked drawing again.
    EXPECT_TRUE(main->Link->ActivateCad());
    EXPECT_EQ(app->ActiveDocument(), app->Documents()[0]);
}

TEST_F(SectionPlot, PlotCopyReversedAndExtended)
{
    // Reversal turns chainage d into 100 - d and each azimuth by 180 degrees, so the crossing at
    // 90|180 becomes 10|0, while the types stay with their points. Extension by 20 and 15 shifts
    // each point by 20, adds new ends at 0 and 135, and turns the old ends into plain elevation
    // points at 20 and 120.
    struct Case {
        bool overturn;
        int addStart, addEnd;
        std::vector<String> rows;   // type|chainage|azimuth
    } const cases[] = {
        {true, 0, 0,
         {"终点|0|0", "剖面交点|10|0", "特殊点|20|0", "钻孔位置|30|0", "转点|50|0", "钻孔位置|70|270", "地形点|80|270",
          "起点|100|270"}},
        {false, 20, 15,
         {"起点|0|90", "高程点|20|90", "地形点|40|90", "钻孔位置|50|90", "转点|70|180", "钻孔位置|90|180",
          "特殊点|100|180", "剖面交点|110|180", "高程点|120|180", "终点|135|180"}},
    };
    // The extended case has to stay last: the query after the loop reads the copy that it leaves
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overturn);
        main->PlotSettings.Info.PlotOverturn = c.overturn;
        main->PlotSettings.Info.AddStart = c.addStart;
        main->PlotSettings.Info.AddEnd = c.addEnd;
        main->mnuPlotClick(main);
        EXPECT_EQ(Messages(), std::vector<String>{});
        // No ordering in the query, so this also fixes the order in which the copy is stored.
        EXPECT_EQ(Rows("Select PointType, Dist, SectionAngle From SectionDataPlot"), c.rows);
        EXPECT_EQ(Rows("Select Count(*) From AutoInsert"), std::vector<String>{"0"});
        // Leaves only the linked map open; with a third document NewDrawing() would return null in
        // the next round.
        app->Close(*NewDrawing());
    }
    // The new ends lie on the section's line, as far on as they extend it.
    EXPECT_EQ(Rows("Select X, Y From SectionDataPlot Where PointType=\"起点\" Or PointType=\"终点\" Order By Dist"),
              (std::vector<String>{"980|2000", "1050|1935"}));
}

// The drawn section's segments are read in the order its rows are drawn, by
// chainage and then point number, whatever order the plot copy holds them
// in: here a turning point at 50 m stored before the crossing numbered
// before it at the same chainage, which would otherwise start a third
// direction back at 90°.
TEST_F(SectionPlot, ThePlotSegmentsFollowTheRowsByChainage)
{
    // The copy is filled by hand and only the segment loader runs, since a full plot would build
    // the copy from the survey points.
    Exec("DELETE * FROM SectionDataPlot");
    struct P {
        int id;
        double x, y, dist, angle;
    } const stored[] = {{1, 1000, 2000, 0, 90}, {4, 1050, 2000, 50, 180}, {3, 1050, 2000, 50, 90},
                        {5, 1050, 1950, 100, 180}};
    for (const P& p : stored)
        Exec("Insert Into SectionDataPlot (ID, X, Y, Dist, SectionAngle) Values (" + IntToStr(p.id) + ", " +
             FloatToStr(p.x) + ", " + FloatToStr(p.y) + ", " + FloatToStr(p.dist) + ", " + FloatToStr(p.angle) + ")");
    // Sorted by chainage and then number the azimuths read 90, 90, 180, 180, one change and so two
    // segments; in stored order they would read 90, 180, 90, 180.
    ASSERT_TRUE(main->Plotter->LoadPlotSegments());
    std::vector<String> segments;
    for (const TSectionInfo& s : main->Plotter->PlotSegments)
        segments.push_back(FloatToStr(s.SectionAngle) + "|" + FloatToStr(s.StartDist) + "|" + FloatToStr(s.EndDist));
    EXPECT_EQ(segments, (std::vector<String>{"90|0|50", "180|50|100"}));
}

TEST_F(SectionPlot, RefusalsDrawNothing)
{
    struct Case {
        const char* name;
        // The setter gets the fixture as a SectionPlot reference. C++ does not let a derived test
        // reach protected members through a reference to its base, hence the public
        // using-declarations in the class.
        std::function<void(SectionPlot&)> set;
        std::vector<String> messages;
    } const cases[] = {
        {"no template", [](SectionPlot& f) { DeleteFile(f.program + "dwt/Lorvane.dwt"); },
         {"工程制图模板文件不存在，无法绘图！\r\r请重新安装程序"}},
        {"no section name",
         [](SectionPlot& f) {
             // This value counts as no number given, so the command asks for name and number; the
             // handler answers with cancel.
             f.main->labSectionNumber = "未知";
             f.dialogs.OnInputSectionName = [](TfrmMain&) { return int(mrCancel); };
         },
         {"必须要指定剖面名称和编号，绘图中止！"}},
        {"wizard cancelled",
         [](SectionPlot& f) {
             // Brings the wizard back so that it can be cancelled. Cancelling is the user's own
             // choice, so no message is expected.
             f.main->frmSetPlot->Values.chkCloseGuide = false;
             f.dialogs.OnSetPlot = [](TfrmMain&) { return int(mrCancel); };
         },
         {}},
        {"more than 500 m", [](SectionPlot& f) { f.Exec("Update GetPoint Set H=619.01 Where ID=4"); },
         {"剖面最大高差：500.01>500m，确定要继续吗？"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*this);
        boxes.clear();
        // Declines the question about the height range, the one case here that asks: 619.01 less
        // the lowest point at 119 is 500.01 m.
        answers = {IDNO};
        main->mnuPlotClick(main);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(app->Documents().size(), 1u);
        // A refusal is no failure of the drawing program, so the link must survive it.
        EXPECT_TRUE(main->Link->CadLinked);
        // Undoes the changes of all the cases, whichever one just ran, so that each starts from
        // the SetUp state with one reason to refuse.
        CopyFile(SectionTemplate(), program + "dwt/Lorvane.dwt", false);
        main->labSectionNumber = "3";
        main->frmSetPlot->Values.chkCloseGuide = true;
        dialogs.OnInputSectionName = dialogs.OnSetPlot = nullptr;
        Exec("Update GetPoint Set H=128 Where ID=4");
    }
    // A height range of exactly 500 m asks nothing.
    Exec("Update GetPoint Set H=619 Where ID=4");
    // 619 - 119 is exactly 500, and the limit is exceeded only above that. The box left by the
    // last case has to go first, as no message is expected now.
    boxes.clear();
    main->mnuPlotClick(main);
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_NE(NewDrawing(), nullptr);
}

// A busy drawing program is told so and keeps its link; a gone one loses it.
TEST_F(SectionPlot, BusyOrGoneDrawingProgram)
{
    struct Case {
        bool gone;
        std::vector<String> messages;
        bool linked;
    } const cases[] = {
        {false, {"AutoCAD中尚有未结束的命令！"}, true},
        {true, {"错误：在AutoCAD中绘图失败！\r\r描述：The RPC server is unavailable."}, false},
    };
    // The gone case comes last because it drops the link and the loop does not link again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gone);
        // One flag drives both states: the first case is reachable but busy, the second idle but
        // gone, so each message can have only one cause.
        app->SetQuiescent(c.gone);
        app->SetGone(c.gone);
        boxes.clear();
        main->mnuPlotClick(main);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(main->Link->CadLinked, c.linked);
        // The status text must say unlinked exactly when the link is lost.
        EXPECT_EQ(main->StatusText[0] == "未链接", !c.linked);
        app->SetGone(false);
        EXPECT_EQ(app->Documents().size(), 1u);
    }
}

TEST_F(SectionPlot, AFailureMidwayLeavesNoHalfDrawing)
{
    const std::vector<String> before = Rows("Select * From GetPoint Order By ID");
    const String prefix = "错误：在AutoCAD中绘图失败！\r\r描述：";
    struct Case {
        // Which call to the host fails. The numbers reach from the start of the drawing to far
        // into it, and forGood decides between one rejected call and a server that stays away.
        int call;
        bool forGood;
    } const cases[] = {{3, false}, {40, false}, {250, false}, {40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "call " << c.call << " for good " << c.forGood);
        // Each failure costs the link, so each case gets a fresh host and links anew. The failure
        // is armed only after linking, so it strikes the plot command and not the link.
        app->Revoke();
        app = StartCadHost();
        LinkWithViewer();
        boxes.clear();
        app->FailCall(c.call, c.forGood);
        main->mnuPlotClick(main);
        const std::vector<String> messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 tests whether the text begins with the prefix; the reason after it
        // is checked separately because it depends on the kind of failure.
        EXPECT_EQ(messages[0].rfind(prefix, 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(c.forGood ? "The RPC server is unavailable." : "rejected"), String::npos)
            << messages[0];
        // A host gone for good cannot be asked to close the half-made drawing, so the document
        // count is checked only after a single rejected call.
        if (!c.forGood) {
            EXPECT_EQ(app->Documents().size(), 1u);   // the half drawing was closed
        }
        // Unlike a busy program, a failure during drawing drops the link even when just one call
        // was rejected, and the commands that need the link are disabled with it.
        EXPECT_FALSE(main->Link->CadLinked);
        EXPECT_FALSE(main->Plotter->mnuPlot.GetEnabled());
        EXPECT_FALSE(main->Link->mnuSetMap.GetEnabled());
        EXPECT_EQ(main->StatusText[0], "未链接");
        EXPECT_FALSE(ProgressWindow.Showing);
        EXPECT_EQ(Rows("Select * From GetPoint Order By ID"), before);
        app->SetGone(false);
    }
}

TEST_F(SectionPlot, ATemplateWithoutTheWaterMarkFailsAfterTheCleanup)
{
    auto t = LoadDxf(SectionTemplate());
    // ZK1 has groundwater at 3.5 m and needs this block. Renaming it lets the plot start normally
    // and fail only when the mark is inserted, with the drawing already open.
    t->FindBlock("water")->Name = "wetter";
    SaveDxf(*t, program + "dwt/Lorvane.dwt");
    main->mnuPlotClick(main);
    EXPECT_EQ(Messages(), std::vector<String>{"错误：在AutoCAD中绘图失败！\r\r描述：The block \"water\" does not exist "
                                              "in the drawing."});
    EXPECT_EQ(app->Documents().size(), 1u);
    EXPECT_FALSE(ProgressWindow.Showing);
    EXPECT_FALSE(main->Link->CadLinked);
}

// The drawing saved as DXF by the drawing program, read by ezdxf: every
// standard, with and without stakes, the same entities per layer as the
// model holds, the Chinese texts in the drawing's code page, the frame.
TEST_F(SectionPlot, TheSavedDrawingReadsBackInEzdxf)
{
    // The output is compared line by line, so the order of the prints is part of the test: code
    // page, layers sorted by name, five text probes, the frame, the error count. The frame is
    // recognised as the polyline with a width, and its first four vertices must all carry 0.45.
    const std::string script = R"(
import sys, collections, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print("codepage", doc.header.get("$DWGCODEPAGE", ""))
n = collections.Counter(e.dxf.layer for e in doc.modelspace())
for layer in sorted(n): print("layer", layer, n[layer])
texts = set(e.dxf.text for e in doc.modelspace().query("TEXT"))
for t in ["ZK1", "视倾角：" , "1+020.00", "工程地质剖面图（3 - 3'）", "工 程 地 质 剖 面 图"]:
    print("text", t, any(x.startswith(t) for x in texts))
for p in doc.modelspace().query("POLYLINE"):
    v = [tuple(x.dxf.location)[:2] for x in p.vertices]
    if any(x.dxf.start_width for x in p.vertices):
        print("frame", len(v), v[0] == v[-1], all(x.dxf.start_width == 0.45 and x.dxf.end_width == 0.45 for x in list(p.vertices)[:4]))
auditor = doc.audit()
print("errors", len(auditor.errors))
)";
    struct Case {
        int style;
        bool stakes;
    } const cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " stakes " << c.stakes);
        main->PlotSettings.Info.PlotStyle = c.style;
        main->PlotSettings.Info.PlotStake = c.stakes;
        // Stakes count on from 1000, so the point at chainage 20 reads 1+020.00, the text probed
        // by the script. Without stakes it must be absent.
        main->PlotSettings.Info.LeftStartStake = 1000;
        main->mnuPlotClick(main);
        ASSERT_EQ(Messages(), std::vector<String>{});
        auto doc = NewDrawing();
        ASSERT_NE(doc, nullptr);
        const String file = dir.File("section" + IntToStr(c.style) + ".dxf");
        doc->SaveAs(file);
        std::vector<std::string> expected{"codepage ANSI_936"};
        // The map's byte order for UTF-8 names is the same as the code point order of Python's
        // sorted, so the layer lines match without sorting again.
        for (const auto& [layer, count] : CountByLayer(doc->Drawing()))
            expected.push_back("layer " + layer + " " + IntToStr(count));
        // The fourth standard has a bottom table, and with it a frame, only when stakes are drawn.
        const bool table = c.style != 3 || c.stakes;
        expected.push_back("text ZK1 True");
        expected.push_back("text 视倾角： True");
        expected.push_back(String("text 1+020.00 ") + (c.stakes ? "True" : "False"));
        // The first two standards share this title, the third has the spaced one on the next line,
        // and the fourth has neither.
        expected.push_back(String("text 工程地质剖面图（3 - 3'） ") + (c.style <= 1 ? "True" : "False"));
        expected.push_back(String("text 工 程 地 质 剖 面 图 ") + (c.style == 2 ? "True" : "False"));
        if (table) expected.push_back("frame 5 True True");
        expected.push_back("errors 0");
        EXPECT_EQ(dxftest::RunPython(dir, script, file), expected);
        // Closed so that NewDrawing() finds the next case's drawing as the second document.
        app->Close(*doc);
    }
}

}  // namespace
