// The whole road through the program's windows, by posted keys and clicks
// only, against a drawing program holding a hill known in closed form: a new
// project, the link and its layers, the section line picked, the capture, one
// elevation typed into the point grid, the sort, the save under a name and
// number, a new section, the saved one reopened through the manager and drawn
// through the wizard. The sqlite3 shell reads the stored rows and ezdxf the
// drawing saved as DXF.
#include <cmath>
#include <map>
#include <sstream>

#include "app/SetPlot.h"
#include "app/SetPlotWindow.h"
#include "app/SettingsWindows.h"
#include "tests/app/SqliteShell.h"
#include "tests/app/WindowsFixture.h"
#include "tests/cad/AnalyticHill.h"
#include "tests/cad/CadFixture.h"
#include "tests/cad/PlotFixture.h"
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

class WindowsRoad : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        windows->RealChooser = true;
        ForceDirectories(program + "dwt");
        CopyFile(plottest::SectionTemplate(), program + "dwt/Lorvane.dwt", false);
        // Each window the road opens is driven by what the person does in it.
        onWindow = [this](const TModalLoopInfo& info) {
            auto it = inWindow.find(info.Caption);
            ASSERT_NE(it, inWindow.end()) << "unexpected window " << info.Caption;
            it->second(info);
        };
    }
    void TearDown() override
    {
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

    // The crossings stored equal the hill's, with Changed's elevation in place.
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

    std::map<String, std::function<void(const TModalLoopInfo&)>> inWindow;
    std::shared_ptr<TAcadApplication> cad;
    HWND viewer = nullptr;
};

TEST_F(WindowsRoad, FromANewProjectToTheDrawnSection)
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

    const TPoint header = frmMain->suiPanel1->ClientToScreen(Point(300, 10));
    Input::Click(TInputButton::Left, POINT{header.x, header.y});
    ProcessPendingMessages();
    ASSERT_EQ(GetActiveWindow(), frmMain->GetHandle());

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

    // 选项: equal neighbours kept and no elevation computed, as the capture's
    // own tests have it: 允许自动过滤相同地形点 by its letter, the unlettered
    // 允许自动计算无标高线的高程 by the arrows (the fifth item).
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

    // 自动切取剖面 on the bar, Yes to its question.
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

    // The first crossing is the grid's second row: a click on it, Right to
    // H高程 past 点类型, X坐标 and Y坐标, a new elevation typed and posted.
    TcxGridDBTableView* view = frmMain->cxGrid1DBTableView1;
    Input::Click(TInputButton::Left, GridRowPoint(view, 1));
    Press(VK_RIGHT, 4);
    Input::Type("150.5");
    Key(VK_RETURN);
    Key(VK_DOWN);
    EXPECT_EQ(view->GetTableController()->GetFocusedItem(), frmMain->PointGridColumn("H"));
    want[0].H = 150.5;
    ExpectCrossings(want);
    EXPECT_TRUE(SectionModified);

    // 数据 → 按累距排序: the rows numbered by chainage, the edit kept.
    Choose('D', 'B');
    ExpectCrossings(want);
    EXPECT_EQ(Shell(database, "SELECT COUNT(*) FROM GetPoint WHERE ID <> (SELECT COUNT(*) FROM GetPoint AS p "
                              "WHERE p.Dist < GetPoint.Dist OR (p.Dist = GetPoint.Dist AND p.ID <= GetPoint.ID))"),
              "0\n");

    // Ctrl+S asks name and number: quotes and blanks kept as typed.
    inWindow["输入剖面名称及编号"] = [&](const TModalLoopInfo&) {
        TypeOver(name.c_str());
        Input::KeyPress(VK_TAB);
        TypeOver(number.c_str());
        Input::KeyPress(VK_RETURN);
    };
    CtrlKey('S');
    EXPECT_FALSE(SectionModified);
    // The lowest point is a vertex row's, whatever the drawing gave it.
    std::string lowest = Shell(database, "SELECT MIN(H) FROM GetPoint");
    lowest.pop_back();
    EXPECT_EQ(Shell(database, "SELECT ID, SectionName, SectionNumber, round(Length, 3), maxElevation, minElevation, "
                              "length(SectionData) > 0 FROM SectionLine"),
              "1|" + name + "|" + number + "|" + FormatFloat("0.000", SectionLength()) + "|150.5|" + lowest + "|1\n");
    const std::vector<ShellPoint> saved = StoredPoints();

    // Ctrl+N: a saved section is left without a question.
    boxes.clear();
    CtrlKey('N');
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Shell(database, "SELECT COUNT(*) FROM GetPoint"), "0\n");
    EXPECT_EQ(frmMain->labSectionName, "未知");

    // 剖面 → 剖面数据管理: the only section, opened by Alt+O.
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
    EXPECT_EQ(StoredPoints().size(), saved.size());
    EXPECT_FALSE(SectionModified);

    // 绘制剖面图 on the bar: the wizard, an attitude typed on its last page, Enter.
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
    EXPECT_TRUE(boxes.empty()) << boxes.at(0).Text;
    EXPECT_EQ(SetPlotInfo.DipDirection, 178);
    EXPECT_EQ(SetPlotInfo.DipAngle, 20);
    // A new drawing from the section template.
    ASSERT_EQ(cad->Documents().size(), drawings + 1);
    const std::shared_ptr<TAcadDocument> section = cad->Documents().back();

    // The drawing saved as DXF, read by ezdxf: the entities per layer the
    // drawing holds, the title naming the section, no audit error.
    const String file = dir.File("section.dxf");
    section->SaveAs(file);
    std::vector<std::string> expected;
    for (const auto& [layer, count] : plottest::CountByLayer(section->Drawing()))
        expected.push_back("layer " + layer + " " + IntToStr(count));
    // The terrain line passes through every point.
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
}

}  // namespace
}  // namespace apptest
