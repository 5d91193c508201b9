// Automatic capture against an analytic hill: every crossing row equals the
// computed crossing of the section line with the hill's circular contours;
// the other contour kinds take their own elevation; a capture broken midway
// leaves the points, the transaction and the drawing as they were.
#include "tests/cad/CadFixture.h"
#include "tests/cad/AnalyticHill.h"

#include <algorithm>
#include <cmath>

#include "app/dbMd.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadSpline.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "ui/data/cxDBData.h"
#include "cad/SectionCapture.h"
#include "cad/SectionPlot.h"
#include "cad/CadLink.h"

namespace {

using namespace hilltest;
using Expected = Crossing;

class AutoCapture : public cadtest::CadFixture {
protected:
    void SetUp() override
    {
        CadFixture::SetUp();
        Prepare();
    }

    // The hill and the section line in a fresh drawing program, linked and picked.
    void Prepare()
    {
        if (viewer) DestroyWindow(viewer);
        OnLayers = [](TfrmMain& m) {
            m.frmSetplotLayer.spinDistRevise = DistCorrection;
            m.frmSetplotLayer.spinHightRevise = HeightCorrection;
        };
        LinkWithViewer();
        const Hill hill = DrawHill(Drawing());
        contours = hill.Contours;
        section = hill.Section;
        main->mnuOptionAutoFilter.SetChecked(false);
        main->mnuOptionAutoCalcH.SetChecked(false);
        main->mnuOptionAutoAddText.SetChecked(false);
        Pick(section);
        main->mnuSelectPlineClick(main);
        ASSERT_EQ(main->Capture->SectionSegments.size(), 3u);
        boxes.clear();
    }

    // A capture that clears the vertex rows after its question and succeeds.
    void Capture()
    {
        answers = {IDYES};
        main->mnuAutoGetClick(main);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, "自动获取剖面数据将清空所有已有数据，确定要继续吗？");
        boxes.clear();
    }

    std::vector<Expected> HillCrossings() const { return hilltest::HillCrossings(contours); }

    struct Row {
        String PointType, Handle, Layer, ObjectType;
        double X, Y, H, Dist;
        int ID;
    };
    std::vector<Row> PointRows(const String& Where = "")
    {
        std::vector<Row> out;
        for (const String& line : Rows("SELECT PointType, Handle, Layer, ObjectType, X, Y, H, Dist, ID FROM GetPoint " +
                                       Where + " ORDER BY Dist, ID")) {
            std::vector<String> f;
            size_t from = 0;
            for (size_t bar; (bar = line.find('|', from)) != String::npos; from = bar + 1) f.push_back(line.substr(from, bar - from));
            f.push_back(line.substr(from));
            out.push_back({f[0], f[1], f[2], f[3], StrToFloat(f[4]), StrToFloat(f[5]), StrToFloat(f[6]),
                           StrToFloat(f[7]), StrToInt(f[8])});
        }
        return out;
    }

    std::vector<String> contours;
    String section;
};

TEST_F(AutoCapture, EveryContourRowIsTheAnalyticCrossing)
{
    Capture();

    const std::vector<Expected> want = HillCrossings();
    const std::vector<Row> got = PointRows("WHERE PointType='地形点'");
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << " at " << want[i].Dist);
        EXPECT_EQ(got[i].Handle, want[i].Handle);
        EXPECT_NEAR(got[i].X, want[i].X, 0.0005 + 1e-9);
        EXPECT_NEAR(got[i].Y, want[i].Y, 0.0005 + 1e-9);
        EXPECT_NEAR(got[i].X * 1000, std::round(got[i].X * 1000), 1e-6);   // rounded to 0.001
        EXPECT_NEAR(got[i].Y * 1000, std::round(got[i].Y * 1000), 1e-6);
        EXPECT_NEAR(got[i].Dist, want[i].Dist, 0.001);
        EXPECT_EQ(got[i].H, want[i].H);
        EXPECT_EQ(got[i].Layer, "等高线");
        EXPECT_EQ(got[i].ObjectType, std::stoi(std::to_string(int(want[i].H - 3))) % 2 == 0 ? "2dPolyline" : "Polyline");
    }
    // The contours only the arc reaches, twice each with one handle, among them
    // the one that enters and leaves the arc's box by the side the chord faces.
    for (int level : {28, 29}) {
        int n = 0;
        for (const Row& r : got) n += r.Handle == contours[level - 1] && r.X > 0;
        EXPECT_EQ(n, 2) << level;
    }

    // The vertex rows, the whole table sorted by chainage and numbered in that order.
    const std::vector<Row> all = PointRows();
    ASSERT_EQ(all.size(), got.size() + 4);
    EXPECT_EQ(all.front().PointType, "起点");
    EXPECT_EQ(all.back().PointType, "终点");
    EXPECT_NEAR(all.back().Dist, SectionLength(), 1e-3);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].ID, int(i) + 1);
    EXPECT_EQ(frmMain->dbMd->DB->TransactionDepth(), 0);
    EXPECT_TRUE(main->OpenSection.Modified);
    EXPECT_TRUE(main->Plotter->mnuPlot.GetEnabled());
    EXPECT_TRUE(app->ActiveDocument()->SelectionSetList().empty());
    EXPECT_EQ(app->Views().back(), "ZoomPrevious");
}

// The point grid's data controller reads the captured points once, after
// the filter and the elevation fill that follow the capture, not once for
// the table opened and again for the change.
TEST_F(AutoCapture, TheGridReadsTheCapturedPointsOnce)
{
    TDataSource source(nullptr);
    source.SetDataSet(main->tableData);
    TcxDBDataController grid(nullptr);
    std::vector<std::unique_ptr<TObject>> columns;
    for (const char* name : {"ID", "Dist", "H"}) {
        columns.push_back(std::make_unique<TObject>());
        grid.AddItem(columns.back().get());
        grid.ChangeFieldName(grid.GetItemCount() - 1, name);
    }
    grid.SetKeyFieldNames("ID");
    grid.SetDataSource(&source);
    int reads = 0;
    TObject counter;
    grid.AddDataChangedListener(&counter, [&](TObject*) { reads += grid.GetRecordCount() > 0; });
    main->mnuOptionAutoFilter.SetChecked(true);
    main->mnuOptionAutoCalcH.SetChecked(true);
    Capture();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(grid.GetRecordCount(), int(PointRows().size()));
    grid.RemoveDataChangedListener(&counter);
    grid.SetDataSource(nullptr);
}

TEST_F(AutoCapture, OtherContourKindsTakeTheirOwnElevation)
{
    auto line = std::make_unique<TCadLine>();
    line->Start = {-55, -10, 0};
    line->End = {-55, 0, 0};
    const String road = AddEntity(std::move(line));
    auto p3 = std::make_unique<TCadPolyline3d>();
    p3->Vertices = {{-57, -10, 12}, {-57, 0, 12}};
    const String poly3d = AddEntity(std::move(p3));
    auto s = std::make_unique<TCadSpline>();
    s->Curve.Degree = 1;
    s->Curve.ControlPoints = {{-58.5, -10, 7}, {-58.5, 0, 7}};
    s->Curve.Knots = {0, 0, 1, 1};
    const String spline = AddEntity(std::move(s));
    // An elevation of four decimals: H is rounded to three after the height correction.
    auto fine = std::make_unique<TCadPolyline>(false);
    fine->Vertices = {{-56, -10, 0}, {-56, 0, 0}};
    fine->Elevation = 123.4567;
    const String precise = AddEntity(std::move(fine));

    Capture();
    const std::vector<Row> rows = PointRows("WHERE Dist < 3");
    struct Want {
        String handle, type;
        double x, dist, h;
    } want[] = {{"", "起点", -60, 0, 0}, {spline, "Spline", -58.5, 0.75, 10},
                {poly3d, "3dPolyline", -57, 1.5, 15}, {precise, "Polyline", -56, 2, 126.457},
                {road, "Line", -55, 2.5, 3}};
    ASSERT_EQ(rows.size(), std::size(want));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(want[i].type);
        if (i > 0) {
            EXPECT_EQ(rows[i].Handle, want[i].handle);
        }
        EXPECT_EQ(i == 0 ? rows[i].PointType : rows[i].ObjectType, want[i].type);
        EXPECT_NEAR(rows[i].X, want[i].x, 1e-9);
        EXPECT_NEAR(rows[i].Dist, want[i].dist, 1e-9);
        EXPECT_EQ(rows[i].H, want[i].h);
    }
}

// Feature lines that climb: each crossing takes the height of the line where
// it is crossed (the section runs along y = -5; the heights add 3).
TEST_F(AutoCapture, SlopedFeatureLinesTakeTheirHeightAtTheCrossing)
{
    auto p3 = std::make_unique<TCadPolyline3d>();
    p3->Vertices = {{-57, -20, 40}, {-57, -10, 80}, {-57, 0, 160}};   // crossed halfway up the second run
    const String poly3d = AddEntity(std::move(p3));
    auto line = std::make_unique<TCadLine>();
    line->Start = {-55, -10, 20};
    line->End = {-55, 0, 30};   // crossed halfway
    const String road = AddEntity(std::move(line));
    auto quarter = std::make_unique<TCadLine>();
    quarter->Start = {-54, -6, 10};
    quarter->End = {-54, -2, 50};   // crossed a quarter of the way
    const String ramp = AddEntity(std::move(quarter));

    Capture();
    const std::vector<Row> rows = PointRows("WHERE Dist > 0 AND Dist < 4");
    struct Want {
        String handle;
        double dist, h;
    } want[] = {{poly3d, 1.5, 123}, {road, 2.5, 28}, {ramp, 3.0, 23}};
    ASSERT_EQ(rows.size(), std::size(want));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Handle, want[i].handle);
        EXPECT_NEAR(rows[i].Dist, want[i].dist, 1e-9);
        EXPECT_EQ(rows[i].H, want[i].h) << rows[i].ObjectType;
    }
}

TEST_F(AutoCapture, NoAtTheClearingQuestionKeepsThePoints)
{
    const std::vector<String> before = Rows("SELECT * FROM GetPoint ORDER BY ID");
    answers = {IDNO};
    main->mnuAutoGetClick(main);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "自动获取剖面数据将清空所有已有数据，确定要继续吗？");
    EXPECT_EQ(Rows("SELECT * FROM GetPoint ORDER BY ID"), before);
    EXPECT_TRUE(app->Views().empty());
}

// The drawing program fails midway, once or for good: the points, the
// point counter, the transaction and the drawing are as they were.
TEST_F(AutoCapture, ABrokenCaptureLeavesEverythingAsItWas)
{
    for (bool forGood : {false, true}) {
        for (int failAt : {12, 40, 90}) {
            SCOPED_TRACE(testing::Message() << "call " << failAt << (forGood ? " for good" : " once"));
            app->Revoke();
            app = StartCadHost();
            main->Capture->CurrentSectionHandle.clear();
            Prepare();
            Capture();   // a capture to lose
            const std::vector<String> before = Rows("SELECT * FROM GetPoint ORDER BY ID");
            const int counter = main->OpenSection.PointCounter;
            const size_t views = app->Views().size();
            app->FailCall(failAt, forGood);
            answers = {IDYES, IDOK};

            main->mnuAutoGetClick(main);

            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_TRUE(boxes[1].Text.starts_with("错误：无法进行自动取点操作\r\r描述：")) << boxes[1].Text;
            EXPECT_NE(boxes[1].Text.find(forGood ? "The RPC server is unavailable." : "rejected"), String::npos)
                << boxes[1].Text;
            EXPECT_EQ(Rows("SELECT * FROM GetPoint ORDER BY ID"), before);
            EXPECT_EQ(main->OpenSection.PointCounter, counter);
            EXPECT_EQ(frmMain->dbMd->DB->TransactionDepth(), 0);
            EXPECT_FALSE(main->Link->CadLinked);
            EXPECT_EQ(main->StatusText[0], "未链接");
            EXPECT_FALSE(main->tableData->ControlsDisabled());
            EXPECT_FALSE(ProgressWindow.Showing);
            if (!forGood) {
                EXPECT_TRUE(app->ActiveDocument()->SelectionSetList().empty());
                int temporary = 0;
                for (const auto& e : Drawing().ModelSpace())
                    temporary += e->Kind() == TCadEntityKind::Polyline2d && e->Layer == "0";
                EXPECT_EQ(temporary, 0);
                ASSERT_GT(app->Views().size(), views);
                EXPECT_EQ(app->Views().back(), "ZoomPrevious");
            }
        }
    }
}

// A terrain written by ezdxf, a writer nobody here wrote, opened by the
// drawing program and captured as any map: circular contours (closed
// lightweight polylines of two half-circle arcs), an old-style 2D polyline,
// a 3D polyline and a line, against their analytic crossings.
class TerrainDxfCapture : public cadtest::CadFixture {};

TEST_F(TerrainDxfCapture, CaptureOverATerrainWrittenByEzdxf)
{
    const std::string script = R"(
import sys, ezdxf
doc = ezdxf.new("R2000")
msp = doc.modelspace()
for name in ["等高线", "道路", "剖面线"]: doc.layers.add(name)
for k in range(10):
    r = 10 * k + 15
    msp.add_lwpolyline([(500 - r, 500, 0, 0, 1), (500 + r, 500, 0, 0, 1)], format="xyseb", close=True,
                       dxfattribs={"layer": "等高线", "elevation": 200 - 10 * k})
msp.add_polyline2d([(470, 300), (470, 700)], dxfattribs={"layer": "等高线", "elevation": (0, 0, 77)})
msp.add_polyline3d([(590, 300, 55), (590, 700, 65)], dxfattribs={"layer": "等高线"})
msp.add_line((600, 300), (600, 700), dxfattribs={"layer": "道路"})
msp.add_lwpolyline([(380, 480), (620, 480)], dxfattribs={"layer": "剖面线"})
doc.saveas(sys.argv[1])
)";
    const String file = dir.File("terrain.dxf");
    dxftest::RunPython(dir, script, file);
    app->CloseAll();
    app->OpenDrawing(LoadDxf(file), file);
    OnLayers = [](TfrmMain& m) { m.frmSetplotLayer.spinHightRevise = 3; };
    LinkWithViewer();
    // The layer lists are the file's.
    std::vector<String> layers;
    for (const TLayerTick& t : main->frmSetplotLayer.chklstDgxLine) layers.push_back(t.Name);
    for (const char* name : {"0", "等高线", "道路", "剖面线"})
        EXPECT_NE(std::find(layers.begin(), layers.end(), name), layers.end()) << name;
    EXPECT_EQ(main->suiPanel1Caption, "AutoCAD图形文件：terrain.dxf");

    String section;
    for (const auto& e : Drawing().ModelSpace())
        if (e->Layer == "剖面线") section = e->Handle;
    SetCommandsChecked({&main->mnuOptionAutoAddText, &main->mnuOptionAutoCalcH, &main->mnuOptionAutoFilter}, false);
    Pick(section);
    main->mnuSelectPlineClick(main);
    boxes.clear();
    answers = {IDYES};
    main->mnuAutoGetClick(main);
    ASSERT_EQ(boxes.size(), 1u);

    std::vector<std::pair<double, double>> want;   // chainage, elevation
    for (int k = 0; k < 10; ++k) {
        const double r = 10 * k + 15;
        if (r <= 20) continue;
        for (double side : {-1.0, 1.0}) want.push_back({500 + side * std::sqrt(r * r - 400) - 380, 200 - 10 * k + 3});
    }
    // The 3D polyline climbs from 55 at y = 300 to 65 at y = 700: crossed at
    // y = 480 it stands at 55 + 180 / 400 * 10 = 59.5.
    want.insert(want.end(), {{90, 80}, {210, 62.5}, {220, 3}});
    std::sort(want.begin(), want.end());
    std::vector<std::pair<double, double>> got;
    for (const String& row : Rows("SELECT Dist, H FROM GetPoint WHERE PointType='地形点' ORDER BY Dist")) {
        const size_t bar = row.find('|');
        got.push_back({StrToFloat(row.substr(0, bar)), StrToFloat(row.substr(bar + 1))});
    }
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 0.001) << i;
        EXPECT_DOUBLE_EQ(got[i].second, want[i].second) << i;
    }
}

}  // namespace
