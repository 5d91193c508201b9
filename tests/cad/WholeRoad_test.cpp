// The whole road through the program's windows, as one person walks it, by
// posted keys and clicks only, against a drawing program holding a hill
// known in closed form: a new project, the link and its layers, the section
// line picked, the capture, one elevation typed into the point grid, the
// sort and the missing elevations filled, the save under a name and number,
// the saved section reopened through the manager; two boreholes and a test
// hole typed into their windows, two points of the section made the
// boreholes' positions, the section drawn through the wizard with the
// boreholes' columns, a borehole log written, the test hole corrected and
// summarised, and both workbooks exported. The sqlite3 shell reads the
// stored rows, ezdxf the drawing saved as DXF and openpyxl the workbooks,
// each against values worked out here from the hill and the typed input.
#include <cmath>
#include <map>
#include <sstream>
#include <utility>

#include "app/SetPlot.h"
#include "app/SetPlotWindow.h"
#include "app/SettingsWindows.h"
#include "app/Shared.h"
#include "boreholes/UnitDongTan.h"
#include "boreholes/UnitHistogramData.h"
#include "boreholes/UnitSelectZK.h"
#include "boreholes/UnitTJDT.h"
#include "platform/db/ClientDataSet.h"
#include "platform/excel/ExcelApplication.h"
#include "tests/app/SqliteShell.h"
#include "tests/app/WindowsFixture.h"
#include "tests/boreholes/EditWindowInput.h"
#include "tests/cad/AnalyticHill.h"
#include "tests/cad/CadFixture.h"
#include "tests/cad/PlotFixture.h"
#include "tests/cad/RoadChecks.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarCollns.h"
#include "ui/navbar/dxNavBarViewInfo.h"
#include "ui/pages/cxPC.h"

namespace apptest {
namespace {

using namespace hilltest;
using Typing = boretest::EditWindowInput;

// A row of GetPoint as the shell prints it: Dist|H|X|Y|Handle|PointType.
struct ShellPoint {
    double Dist, H, X, Y;
    String Handle, Type;
};

std::vector<ShellPoint> ParsePoints(const std::string& Text)
{
    std::vector<ShellPoint> out;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '|');) f.push_back(part);
        f.resize(6);
        out.push_back({std::stod(f[0]), std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), f[4], f[5]});
    }
    return out;
}

// The fields of a line the shell printed, split at '|'.
std::vector<std::string> ShellFields(std::string Line)
{
    if (!Line.empty() && Line.back() == '\n') Line.pop_back();
    std::vector<std::string> f;
    std::istringstream fields(Line);
    for (std::string part; std::getline(fields, part, '|');) f.push_back(part);
    return f;
}

// The elevation a point without one at chainage Dist is given: on the line
// through the two points of known elevation around it, or through the two
// nearest where it lies beyond either end.
double FilledElevation(const std::vector<Crossing>& Known, double Dist)
{
    size_t k = 0;
    while (k + 2 < Known.size() && Known[k + 1].Dist < Dist) ++k;
    const Crossing& a = Known[k];
    const Crossing& b = Known[k + 1];
    return a.H + (Dist - a.Dist) * (b.H - a.H) / (b.Dist - a.Dist);
}

class WholeRoad : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        windows->RealChooser = true;
        ForceDirectories(program + "dwt");
        CopyFile(plottest::SectionTemplate(), program + "dwt/Lorvane.dwt", false);
        ForceDirectories(program + "Support");
        for (const char* f : {"Support/CZX.xml", "Support/ZX.xml", "DongTan.xlt"})
            CopyFile(testsupport::ProgramDir() + "/" + f, program + f, false);
        RegisterExcelApplication();
        ForceDirectories(dir.File("books"));
        SetExcelOutputFolder(dir.File("books"));
        // Each window the road opens is driven by what the person does in it.
        onWindow = [this](const TModalLoopInfo& info) {
            auto it = inWindow.find(info.Caption);
            ASSERT_NE(it, inWindow.end()) << "unexpected window " << info.Caption;
            it->second(info);
        };
    }
    void TearDown() override
    {
        SetExcelOutputFolder("");
        UnregisterExcelApplication();
        if (viewer && IsWindow(viewer)) DestroyWindow(viewer);
        if (cad) cad->Revoke();
        WindowsFixture::TearDown();
    }

    // GetPoint as the shell reads it, by chainage.
    std::vector<ShellPoint> StoredPoints(const String& Where = "") const
    {
        return ParsePoints(Shell(WorkDir + "/LorvaneData.mdb",
                                 "SELECT Dist, H, X, Y, Handle, PointType FROM GetPoint " + Where + " ORDER BY Dist, ID"));
    }

    // The crossings stored equal the hill's, with the typed elevation in place.
    void ExpectCrossings(const std::vector<Crossing>& Want)
    {
        const std::vector<ShellPoint> got = StoredPoints("WHERE PointType = '地形点'");
        ASSERT_EQ(got.size(), Want.size());
        for (size_t i = 0; i < Want.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "crossing " << i << " at " << Want[i].Dist);
            EXPECT_EQ(got[i].Handle, Want[i].Handle);
            EXPECT_NEAR(got[i].X, Want[i].X, 0.0005 + 1e-9);
            EXPECT_NEAR(got[i].Y, Want[i].Y, 0.0005 + 1e-9);
            EXPECT_NEAR(got[i].Dist, Want[i].Dist, 0.001);
            EXPECT_EQ(got[i].H, Want[i].H);
        }
    }

    // The cells of Range in the workbook titled Title that the spreadsheet
    // program saved, row by row as openpyxl reads them: numbers in their
    // shortest form, empty cells empty, joined by '|'.
    std::vector<std::string> WorkbookRows(const String& Title, const String& Range)
    {
        const std::string script = R"(
import sys, glob, openpyxl
for f in sorted(glob.glob(sys.argv[1] + '/*.xlsx')):
    ws = openpyxl.load_workbook(f).active
    if str(ws['A1'].value) != sys.argv[2]: continue
    for row in ws[sys.argv[3]]:
        print('|'.join('' if c.value is None else (f'{c.value:g}' if isinstance(c.value, float) else str(c.value)) for c in row))
)";
        return dxftest::RunPython(dir, script, dir.File("books") + "' '" + Title + "' '" + Range);
    }

    std::map<String, std::function<void(const TModalLoopInfo&)>> inWindow;
    std::shared_ptr<TAcadApplication> cad;
    HWND viewer = nullptr;
};

TEST_F(WholeRoad, FromANewProjectToTheDrawnSectionWithBoreholesAndBothWorkbooks)
{
    const String project = "山丘 一号";
    const String name = "山丘 \"北坡\"", number = "A-1'";

    // The drawing program runs the hill's map; its viewer shows;
    // the person comes back to the main window by a click on its header.
    cad = StartCadHost();
    auto drawing = std::make_unique<TCadDrawing>();
    const Hill hill = DrawHill(*drawing);
    drawing->AddLayer("道路");
    cad->OpenDrawing(std::move(drawing), "/地图/山丘.dxf");
    viewer = cadtest::ShowViewerStandIn(*cad);

    const auto backToMain = [&] {
        const TPoint header = frmMain->suiPanel1->ClientToScreen(Point(300, 10));
        Input::Click(TInputButton::Left, POINT{header.x, header.y});
        ProcessPendingMessages();
    };
    backToMain();
    ASSERT_EQ(GetActiveWindow(), frmMain->GetHandle());

    // ---- the project and the section ----------------------------------------------------------

    // 工程 → 工程目录: the chooser's New, a Chinese name with a blank.
    inWindow["请先选择工程项目"] = [](const TModalLoopInfo&) { AltKey('N'); };
    inWindow["确定工程信息"] = [&](const TModalLoopInfo&) {
        TypeOver(project.c_str());
        Input::KeyPress(VK_RETURN);
    };
    Choose('F', 'C');
    ASSERT_EQ(WorkDir, data + "Data/" + project);
    const String database = WorkDir + "/LorvaneData.mdb";
    EXPECT_EQ(frmMain->GetCaption(), AppTitle + " - " + project);

    // F2 links and shows the map-layer window: the corrections typed, a road
    // layer ticked, and Alt+F4 closes it taking them.
    std::vector<String> roadLayers;
    inWindow["指定图层"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmSetplotLayer>(info);
        if (!w) return;
        TcxCheckListBoxItems* items = w->chklstRoad->GetItems();
        for (int i = 0; i < items->GetCount(); ++i) roadLayers.push_back(items->GetItem(i)->GetText());
        w->spinDistRevise->SetFocus();
        TypeOver("0.5");
        Then([w] {
            w->spinHightRevise->SetFocus();
            TypeOver("3");
        });
        Then([w] {
            w->PageControl1->SetActivePageIndex(3);
            w->chklstRoad->SetFocus();
            Press(VK_HOME);
            Press(VK_DOWN, 2);
            Press(VK_SPACE);
        });
        Then([] { AltKey(VK_F4); });
    };
    Key(VK_F2);
    ASSERT_TRUE(CadLinked);
    EXPECT_EQ(roadLayers, (std::vector<String>{"0", "等高线", "道路"}));
    EXPECT_EQ(frmMain->frmSetplotLayer.spinDistRevise, DistCorrection);
    EXPECT_EQ(frmMain->frmSetplotLayer.spinHightRevise, HeightCorrection);
    std::vector<String> ticked;
    for (const TLayerTick& t : frmMain->frmSetplotLayer.chklstRoad)
        if (t.Checked) ticked.push_back(t.Name);
    EXPECT_EQ(ticked, std::vector<String>{"道路"});

    // 选项: equal neighbours kept and no elevation computed by the capture,
    // so that the fill below is the person's own step: 允许自动过滤相同地形点
    // by its letter, the unlettered 允许自动计算无标高线的高程 by the arrows
    // (the fifth item).
    Choose('O', 'F');
    Input::KeyDown(VK_MENU);
    Input::KeyPress('O');
    Input::KeyUp(VK_MENU);
    Press(VK_DOWN, 4);
    Key(VK_RETURN);
    EXPECT_FALSE(frmMain->mnuOptionAutoFilter.GetChecked());
    EXPECT_FALSE(frmMain->mnuOptionAutoCalcH.GetChecked());

    // 选择剖面线 on the bar: the pick happens in the drawing program's window,
    // then the main window comes to the front.
    cad->AddPick({TPickAnswer::Entity, hill.Section, {0, 0, 0}, 0});
    boxes.clear();
    ClickLink(1, 1);
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    ASSERT_EQ(frmMain->SectionSegments.size(), 3u);
    EXPECT_EQ(GetForegroundWindow(), frmMain->GetHandle());
    EXPECT_TRUE(frmMain->mnuAutoGet.GetEnabled());

    // 自动切取剖面 on the bar, Yes to its question: the crossings, and the
    // start, the two turns and the end without an elevation (the section
    // line lies at 0).
    boxes.clear();
    answers = {IDYES};
    ClickLink(1, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "自动获取剖面数据将清空所有已有数据，确定要继续吗？");
    std::vector<Crossing> want = HillCrossings(hill.Contours);
    ExpectCrossings(want);
    const std::vector<ShellPoint> captured = StoredPoints();
    ASSERT_EQ(captured.size(), want.size() + 4);
    EXPECT_EQ(captured.front().Type, "起点");
    EXPECT_EQ(captured.back().Type, "终点");
    EXPECT_NEAR(captured.back().Dist, SectionLength(), 1e-3);
    EXPECT_EQ(Shell(database, "SELECT PointType, H FROM GetPoint WHERE PointType <> '地形点' ORDER BY Dist"),
              "起点|0.0\n转点|0.0\n转点|0.0\n终点|0.0\n");

    // The first crossing is the grid's second row: a click on it, Right to
    // H高程 past 点类型, X坐标 and Y坐标, a new elevation typed and posted.
    TcxGridDBTableView* view = frmMain->cxGrid1DBTableView1;
    Input::Click(TInputButton::Left, GridRowPoint(view, 1));
    Press(VK_RIGHT, 4);
    Input::Type("4.5");
    Key(VK_RETURN);
    Key(VK_DOWN);
    EXPECT_EQ(view->GetTableController()->GetFocusedItem(), frmMain->PointGridColumn("H"));
    ASSERT_NE(want[0].H, 4.5);
    want[0].H = 4.5;
    ExpectCrossings(want);
    EXPECT_TRUE(SectionModified);

    // 数据 → 按累距排序: the rows numbered by chainage, the edit kept.
    Choose('D', 'B');
    ExpectCrossings(want);
    EXPECT_EQ(Shell(database, "SELECT COUNT(*) FROM GetPoint WHERE ID <> (SELECT COUNT(*) FROM GetPoint AS p "
                              "WHERE p.Dist < GetPoint.Dist OR (p.Dist = GetPoint.Dist AND p.ID <= GetPoint.ID))"),
              "0\n");

    // 数据 → 自动计算无标高线的高程 (U): each point at 0 takes, to the
    // centimetre, the elevation on the line through the crossings around it;
    // the start (before the first crossing) and the end (past the last) on
    // the line through the two nearest. The typed 4.5 is one of those the
    // start's line goes through.
    Choose('D', 'U');
    ExpectCrossings(want);
    for (size_t k = 0; k + 1 < want.size(); ++k) ASSERT_GT(want[k + 1].Dist - want[k].Dist, 0.01) << k;
    const double arcEnd = 60 * DistCorrection + ArcR * 4 * std::atan(2) * DistCorrection;
    const std::pair<const char*, double> vertices[] = {
        {"起点", 0}, {"转点", 60 * DistCorrection}, {"转点", arcEnd}, {"终点", SectionLength()}};
    std::vector<std::string> filled;
    {
        std::istringstream in(Shell(database, "SELECT PointType, Dist, H, Memo FROM GetPoint "
                                              "WHERE PointType <> '地形点' ORDER BY Dist"));
        for (std::string line; std::getline(in, line);) filled.push_back(line);
    }
    ASSERT_EQ(filled.size(), std::size(vertices));
    double lowest = want[0].H, highest = want[0].H;
    for (const Crossing& c : want) lowest = std::min(lowest, c.H), highest = std::max(highest, c.H);
    for (size_t i = 0; i < std::size(vertices); ++i) {
        SCOPED_TRACE(filled[i]);
        const std::vector<std::string> f = ShellFields(filled[i]);
        ASSERT_EQ(f.size(), 4u);
        EXPECT_EQ(f[0], vertices[i].first);
        EXPECT_NEAR(std::stod(f[1]), vertices[i].second, 0.001);
        const double h = FilledElevation(want, vertices[i].second);
        EXPECT_GT(h, 0);
        // Rounded to the centimetre from chainages stored to the millimetre.
        EXPECT_NEAR(std::stod(f[2]), h, 0.005 + 0.002);
        EXPECT_EQ(f[3], "高程系自动计算");
        lowest = std::min(lowest, std::stod(f[2]));
        highest = std::max(highest, std::stod(f[2]));
    }
    EXPECT_TRUE(SectionModified);

    // Ctrl+S asks name and number: quotes and blanks kept as typed; the
    // highest and lowest points as worked out above.
    inWindow["输入剖面名称及编号"] = [&](const TModalLoopInfo&) {
        TypeOver(name.c_str());
        Input::KeyPress(VK_TAB);
        TypeOver(number.c_str());
        Input::KeyPress(VK_RETURN);
    };
    CtrlKey('S');
    EXPECT_FALSE(SectionModified);
    {
        const std::vector<std::string> row = ShellFields(
            Shell(database, "SELECT ID, SectionName, SectionNumber, round(Length, 3), maxElevation, minElevation, "
                            "length(SectionData) > 0, COUNT(*) FROM SectionLine"));
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row[0], "1");
        EXPECT_EQ(row[1], name);
        EXPECT_EQ(row[2], number);
        EXPECT_EQ(row[3], FormatFloat("0.000", SectionLength()));
        EXPECT_EQ(std::stod(row[4]), highest);
        EXPECT_EQ(std::stod(row[5]), lowest);
        EXPECT_EQ(row[6], "1");
        EXPECT_EQ(row[7], "1");
    }
    const std::vector<ShellPoint> saved = StoredPoints();

    // Ctrl+N: a saved section is left without a question.
    boxes.clear();
    CtrlKey('N');
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Shell(database, "SELECT COUNT(*) FROM GetPoint"), "0\n");
    EXPECT_EQ(frmMain->labSectionName, "未知");

    // 剖面 → 剖面数据管理: the only section, opened by Alt+O; every point
    // comes back as saved, the filled ones too.
    inWindow["剖面数据管理"] = [](const TModalLoopInfo&) {
        Input::HoldModifiers(false, true, false);
        Input::KeyPress(VK_HOME);
        Input::ReleaseModifiers();
        AltKey('O');
    };
    Choose('S', 'M');
    EXPECT_EQ(frmMain->labSectionName, name);
    EXPECT_EQ(frmMain->labSectionNumber, number);
    ExpectCrossings(want);
    const std::vector<ShellPoint> reopened = StoredPoints();
    ASSERT_EQ(reopened.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(reopened[i].Type, saved[i].Type) << i;
        EXPECT_EQ(reopened[i].H, saved[i].H) << i;
    }
    EXPECT_FALSE(SectionModified);

    // ---- the boreholes and the test hole ------------------------------------------------------

    // 钻孔数据视图 on the bar, then 增加钻孔 twice: each borehole typed,
    // saved and closed in its window; the first with a packer test.
    ClickLink(0, 3);
    ASSERT_EQ(frmMain->PageControl1->GetActivePageIndex(), 1);
    size_t next = 0;
    inWindow["编辑钻孔数据"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmHistogramData>(info);
        if (!w) return;
        const cadtest::TypedBorehole& b = cadtest::RoadBoreholes[next++];
        ProcessPendingMessages();
        for (const auto& [row, text] : b.HeaderRows()) Typing::TypeRow(w->cxVerticalGrid1, row, text);
        w->cxPageControl1->SetActivePageIndex(1);
        ProcessPendingMessages();
        Typing::FocusNewItemRow(w->cxGridBedInfoView);
        for (const auto& [bottom, name] : b.Strata) Typing::TypeGridRow(w->cxGridBedInfoView, {"", bottom, name});
        if (b.Number == "ZK1") {
            w->cxPageControl1->SetActivePageIndex(5);
            ProcessPendingMessages();
            Typing::FocusNewItemRow(w->cxGridHydrologyView);
            Typing::TypeGridRow(w->cxGridHydrologyView, {"4", "6", "0.05", "压水试验"});
        }
        Typing::ClickButton(w->tbutSave);
        Typing::ClickButton(w->tbutCancel);
    };
    boxes.clear();
    ClickLink(2, 0);
    ClickLink(2, 0);
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    ASSERT_EQ(next, 2u);
    // Strata in depth order, each with its thickness.
    EXPECT_EQ(Shell(database, "SELECT ZKNumber, Altitude, Depth, Structure, Groundwater FROM Histogram ORDER BY ZKNumber;"
                              "SELECT ZKNumber, FCdepth, FCName, DepthSpace FROM dbBedInfo ORDER BY ZKNumber, FCdepth;"
                              "SELECT * FROM dbHydrology"),
              "ZK1|12.5|8.0|110 8|3.5\nZK2|20.0|6.5|110 6.5|干孔\n"
              "ZK1|3.0|粘土|3.0\nZK1|8.0|砂岩|5.0\nZK2|2.5|粉土|2.5\nZK2|6.5|砂岩|4.0\n"
              "ZK1|4.0|6.0|0.05|压水试验\n");

    // 动探数据视图, 增加探孔: a super-heavy hole typed with three readings,
    // saved and closed.
    ClickLink(0, 4);
    ASSERT_EQ(frmMain->PageControl1->GetActivePageIndex(), 2);
    int holeWindows = 0;
    inWindow["动力触探孔数据"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmDongTan>(info);
        if (!w) return;
        ++holeWindows;
        ProcessPendingMessages();
        Typing::TypeRow(w->cxVerticalGrid1, "gridZKNumber", "DT1");
        Typing::TypeRow(w->cxVerticalGrid1, "gridDepth", "0.9");
        Typing::TypeRow(w->cxVerticalGrid1, "gridFcInfo", "0.3 0.9");
        // Insert starts the first reading, Down the next; the 2 m rod typed
        // once is kept, the depth steps by 0.3 m.
        Typing::ClickAt(w->cxGridTest, TPoint{w->cxGridTest->GetWidth() / 2, w->cxGridTest->GetHeight() / 2});
        Typing::Key(VK_INSERT);
        const std::pair<String, String> readings[] = {{"2", "12"}, {"", "8"}, {"", "10"}};
        for (size_t i = 0; i < std::size(readings); ++i) {
            if (i) Typing::Key(VK_DOWN);
            for (int column : {0, 2}) {
                const String& text = column == 0 ? readings[i].first : readings[i].second;
                if (text.empty()) continue;
                w->cxGridDBTableViewTest->GetColumn(column)->SetFocused(true);
                Typing::Type(text);
                Typing::Key(VK_RETURN);
            }
        }
        Typing::Key(VK_DOWN);
        Typing::Key(VK_ESCAPE);
        Typing::ClickButton(w->tbutSave);
        Typing::ClickButton(w->ToolButton3);
    };
    boxes.clear();
    ClickLink(3, 0);
    ASSERT_EQ(holeWindows, 1);
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    EXPECT_EQ(Shell(database, "SELECT DTNumber, Depth, TestType, FcInfo FROM Dongtan;"
                              "SELECT L, Depth, N FROM dbDongtanData ORDER BY Depth"),
              "DT1|0.9|超重型重力触探（N120）|0.3 0.9\n2.0|0.3|12\n2.0|0.6|8\n2.0|0.9|10\n");

    // ---- the section drawn with the boreholes -------------------------------------------------

    // Back on the section view: two crossings become the boreholes'
    // positions, their type chosen from the list ("地形点" is the fourth,
    // "钻孔位置" seven down) and each borehole picked by a double click in
    // the list its remark's button opens, which gives the point its collar's
    // elevation.
    ClickLink(0, 2);
    ASSERT_EQ(frmMain->PageControl1->GetActivePageIndex(), 0);
    const std::vector<int> crossings = cadtest::CrossingRows(*frmMain);
    ASSERT_GE(crossings.size(), 6u);
    int pickRow = 0;
    inWindow["选择一个钻孔"] = [&](const TModalLoopInfo& info) {
        auto* picker = Window<TfrmSelectZK>(info);
        if (!picker) return;
        ProcessPendingMessages();
        Input::DoubleClick(TInputButton::Left, GridRowPoint(picker->cxGrid1DBTableView1, pickRow));
    };
    for (int i = 0; i < 2; ++i) {
        Input::Click(TInputButton::Left, GridRowPoint(view, crossings[i * 4]));
        Key(VK_RIGHT);
        ASSERT_EQ(view->GetTableController()->GetFocusedItem(), frmMain->PointGridColumn("PointType"));
        Key(VK_RETURN);
        Key(VK_F4);
        Press(VK_DOWN, 7);
        Key(VK_RETURN);
        // Down stores the row, Up comes back to it, Esc leaves the type's
        // editor and End goes to the remark.
        Key(VK_DOWN);
        Key(VK_UP);
        Key(VK_ESCAPE);
        Key(VK_END);
        ASSERT_EQ(view->GetTableController()->GetFocusedItem(), frmMain->PointGridColumn("Memo"));
        pickRow = i;
        const size_t before = shown.size();
        Key(VK_RETURN);
        CtrlKey(VK_RETURN);
        ASSERT_EQ(shown.size(), before + 1) << "no borehole list for row " << crossings[i * 4];
    }
    EXPECT_EQ(Shell(database, "SELECT Memo, H FROM GetPoint WHERE PointType = '钻孔位置' ORDER BY Dist"),
              "ZK1|12.5\nZK2|20.0\n");
    EXPECT_TRUE(SectionModified);

    // 绘制剖面图 on the bar: the named section is drawn without a question;
    // the wizard, an attitude typed on its last page, Enter. Every point
    // lies above the base, the lowest being the filled start at 3.78 and
    // ZK1's bottom at 12.5 − 8: no box.
    inWindow["剖面绘图向导"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmSetPlot>(info);
        if (!w) return;
        w->PageControl1->SetActivePageIndex(3);
        w->edtStratum->SetFocus();
        TypeOver("178/20");
        Input::KeyPress(VK_RETURN);
    };
    boxes.clear();
    const size_t drawings = cad->Documents().size();
    ClickLink(1, 5);
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    EXPECT_EQ(SetPlotInfo.DipDirection, 178);
    EXPECT_EQ(SetPlotInfo.DipAngle, 20);
    // A new drawing from the section template.
    ASSERT_EQ(cad->Documents().size(), drawings + 1);
    const std::shared_ptr<TAcadDocument> section = cad->Documents().back();

    // The drawing saved as DXF, read by ezdxf: the entities per layer the
    // drawing holds, the terrain line through every point, the title naming
    // the section, no audit error; on layer 钻孔 each borehole's column: its
    // number, collar elevation and depth at its head, each stratum's bottom
    // beside it.
    const String file = dir.File("section.dxf");
    section->SaveAs(file);
    std::vector<std::string> expected;
    for (const auto& [layer, count] : plottest::CountByLayer(section->Drawing()))
        expected.push_back("layer " + layer + " " + IntToStr(count));
    expected.push_back("terrain " + IntToStr(int(saved.size())));
    expected.push_back("titled True");
    expected.push_back("errors 0");
    const std::string script = R"(
import sys, collections, ezdxf
doc = ezdxf.readfile(sys.argv[1])
n = collections.Counter(e.dxf.layer for e in doc.modelspace())
for layer in sorted(n): print("layer", layer, n[layer])
for e in doc.modelspace().query("LWPOLYLINE POLYLINE[layer=='剖面']"):
    if e.dxf.layer == "剖面": print("terrain", len(e) if e.dxftype() == "LWPOLYLINE" else len(list(e.vertices)))
print("titled", any(e.dxf.text.startswith("山丘") for e in doc.modelspace().query("TEXT")))
print("errors", len(doc.audit().errors))
)";
    EXPECT_EQ(dxftest::RunPython(dir, script, file), expected);
    EXPECT_EQ(cadtest::BoreholeColumnTexts(dir, file),
              (std::vector<std::string>{"12.50m", "2.50", "20.00m", "3.00", "6.50", "6.50m", "8.00", "8.00m", "ZK1", "ZK2",
                                        "errors 0"}));

    // ---- the log, the test hole's results and the workbooks -----------------------------------

    // Back to the main window from the drawing program's; 钻孔数据视图,
    // 绘制钻孔柱状图 on the bar for the current borehole: the first standard
    // taken with Enter; the script written.
    EXPECT_EQ(GetForegroundWindow(), viewer);
    backToMain();
    ASSERT_EQ(GetActiveWindow(), frmMain->GetHandle());
    ClickLink(0, 3);
    ASSERT_EQ(frmMain->PageControl1->GetActivePageIndex(), 1);
    inWindow["选择绘图格式"] = [](const TModalLoopInfo&) { Input::KeyPress(VK_RETURN); };
    boxes.clear();
    ClickLink(2, 4);
    ASSERT_EQ(boxes.size(), 1u);
    const String written = "成功生成SL73.2-95标准的柱状图脚本！";
    EXPECT_EQ(boxes[0].Text.substr(0, written.size()), written);
    EXPECT_TRUE(FileExists(ScriptFolder() + "钻孔柱状图脚本文件（Histogram）.scr"));

    // 动探数据视图, 修改当前动探孔数据: the saved hole reopened, corrected,
    // summarised (the result window read cell by cell), its workbook
    // exported, saved again and closed.
    ClickLink(0, 4);
    ASSERT_EQ(frmMain->PageControl1->GetActivePageIndex(), 2);
    std::vector<String> statistics;
    inWindow["动探数据统计分析"] = [&](const TModalLoopInfo& info) {
        auto* t = Window<TfrmTJDT>(info);
        if (!t) return;
        TClientDataSet& d = *t->clientDs;
        for (d.First(); !d.GetEOF(); d.Next()) {
            String row;
            for (int i = 0; i < d.GetFieldCount(); ++i) row += (i ? "|" : "") + d.Fields(i)->GetDisplayText();
            statistics.push_back(row);
        }
        AltKey(VK_F4);
    };
    inWindow["动力触探孔数据"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmDongTan>(info);
        if (!w) return;
        ++holeWindows;
        ProcessPendingMessages();
        for (TToolButton* b : {w->tbutCacl, w->tbutStat, w->butToExcel, w->tbutSave, w->ToolButton3})
            Typing::ClickButton(b);
    };
    boxes.clear();
    ClickLink(3, 2);
    ASSERT_EQ(holeWindows, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "操作完成！所有数据均已导出");
    // At a 2 m rod every blow count of the super-heavy table's row is
    // corrected by 0.90: 12, 8 and 10 become 10.8, 7.2 and 9.
    EXPECT_EQ(Shell(database, "SELECT DTNumber, Depth, TestType, FcInfo FROM Dongtan;"
                              "SELECT L, Depth, N, A, caclN FROM dbDongtanData ORDER BY Depth"),
              "DT1|0.9|超重型重力触探（N120）|0.3 0.9\n2.0|0.3|12|0.9|10.8\n2.0|0.6|8|0.9|7.2\n2.0|0.9|10|0.9|9.0\n");
    // Layer 1 the 0.3 m reading alone; layer 2 7.2 and 9: mean 8.1,
    // deviation 1.8 / √2 = 1.273, D = 1.273 / 8.1 = 0.157,
    // R = 1 − (1.704 / √2 + 4.678 / 4) × 0.1571 = 0.627.
    EXPECT_EQ(statistics, (std::vector<String>{"1|0.00|0.30|12.00|10.80|12.00|10.80||10.80|0.000|0.000|1.000",
                                               "2|0.30|0.90|8.00|7.20|10.00|9.00||8.10|1.273|0.157|0.627"}));
    // Rod length, depths, N, A, corrected N and the layers' formulas (rows
    // 4 to 4 and 5 to 6): C to I, then K and L.
    const String book = "DT1超重型重力触探（N120）试验成果表";
    EXPECT_EQ(WorkbookRows(book, "C4:I6"), (std::vector<std::string>{"2|0.2|0.3|12|0.9|10.8|=ROUND(AVERAGE(H4:H4),2)",
                                                                     "|0.5|0.6|8|0.9|7.2|=ROUND(AVERAGE(H5:H6),2)",
                                                                     "|0.8|0.9|10|0.9|9|"}));
    EXPECT_EQ(WorkbookRows(book, "K4:L6"),
              (std::vector<std::string>{"=ROUND(STDEV(H4:H4),3)|=ROUND(K4/I4,3)", "=ROUND(STDEV(H5:H6),3)|=ROUND(K5/I5,3)", "|"}));

    // 钻孔数据视图, 钻孔 → 导出水文试验成果 (Alt+H, H): the packer test's
    // interval as depths and elevations 12.5 − 4 and 12.5 − 6 below the title.
    ClickLink(0, 3);
    ASSERT_EQ(frmMain->PageControl1->GetActivePageIndex(), 1);
    boxes.clear();
    Choose('H', 'H');
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "操作完成！所有数据均已导出");
    EXPECT_EQ(WorkbookRows("压水试验成果汇总表", "A1:H2"),
              (std::vector<std::string>{"压水试验成果汇总表|||||||", "ZK1|12.5|4|6|8.5|6.5|0.05|压水试验"}));
}

}  // namespace
}  // namespace apptest
