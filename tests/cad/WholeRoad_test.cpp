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
#include <map>
#include <utility>

#include "app/SetPlot.h"
#include "app/SetPlotWindow.h"
#include "app/SettingsWindows.h"
#include "app/Shared.h"
#include "boreholes/UnitDongTan.h"
#include "boreholes/UnitHistogramData.h"
#include "boreholes/UnitSelectZK.h"
#include "boreholes/UnitTJDT.h"
#include "platform/excel/ExcelApplication.h"
#include "tests/app/SqliteShell.h"
#include "tests/app/WindowsFixture.h"
#include "tests/boreholes/EditWindowInput.h"
#include "tests/cad/AnalyticHill.h"
#include "tests/cad/CadFixture.h"
#include "tests/cad/PlotFixture.h"
#include "tests/cad/RoadChecks.h"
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
#include "cad/SectionCapture.h"
#include "cad/CadLink.h"

namespace apptest {
namespace {

using namespace hilltest;
using namespace cadtest;
using Typing = boretest::EditWindowInput;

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

    std::map<String, std::function<void(const TModalLoopInfo&)>> inWindow;
    std::shared_ptr<TAcadApplication> cad;
    HWND viewer = nullptr;
};

TEST_F(WholeRoad, FromANewProjectToTheDrawnSectionWithBoreholesAndBothWorkbooks)
{
    const String& project = RoadProject;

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
    ASSERT_EQ(frmMain->WorkDir, data + "Data/" + project);
    const String database = frmMain->WorkDir + "/LorvaneData.mdb";
    EXPECT_EQ(frmMain->GetCaption(), frmMain->ProgramInfo.Title + " - " + project);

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
    ASSERT_TRUE(frmMain->Link->CadLinked);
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
    ASSERT_EQ(frmMain->Capture->SectionSegments.size(), 3u);
    EXPECT_EQ(GetForegroundWindow(), frmMain->GetHandle());
    EXPECT_TRUE(frmMain->Capture->mnuAutoGet.GetEnabled());

    // 自动切取剖面 on the bar, Yes to its question: the crossings, and the
    // start, the two turns and the end without an elevation (the section
    // line lies at 0).
    boxes.clear();
    answers = {IDYES};
    ClickLink(1, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "自动获取剖面数据将清空所有已有数据，确定要继续吗？");
    std::vector<Crossing> want = HillCrossings(hill.Contours);
    ExpectCaptured(database, want);

    // The first crossing is the grid's second row: a click on it, Right to
    // H高程 past 点类型, X坐标 and Y坐标, a new elevation typed and posted.
    TcxGridDBTableView* view = frmMain->cxGrid1DBTableView1;
    Input::Click(TInputButton::Left, GridRowPoint(view, 1));
    Press(VK_RIGHT, 4);
    Input::Type(RoadTypedElevation.c_str());
    Key(VK_RETURN);
    Key(VK_DOWN);
    EXPECT_EQ(view->GetTableController()->GetFocusedItem(), frmMain->PointGridColumn("H"));
    ASSERT_NE(want[0].H, 4.5);
    want[0].H = 4.5;
    ExpectCrossings(database, want);
    EXPECT_TRUE(frmMain->OpenSection.Modified);

    // 数据 → 按累距排序: the rows numbered by chainage, the edit kept.
    Choose('D', 'B');
    ExpectCrossings(database, want);
    ExpectNumberedByChainage(database);

    // 数据 → 自动计算无标高线的高程 (U): the points at 0 filled from the
    // crossings around them; the typed 4.5 is one of those the start's
    // line goes through.
    Choose('D', 'U');
    const std::pair<double, double> lowestHighest = ExpectFilled(database, want);
    EXPECT_TRUE(frmMain->OpenSection.Modified);

    // Ctrl+S asks name and number: quotes and blanks kept as typed; the
    // highest and lowest points as worked out above.
    inWindow["输入剖面名称及编号"] = [&](const TModalLoopInfo&) {
        TypeOver(RoadSectionName.c_str());
        Input::KeyPress(VK_TAB);
        TypeOver(RoadSectionNumber.c_str());
        Input::KeyPress(VK_RETURN);
    };
    CtrlKey('S');
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    ExpectSavedSection(database, lowestHighest);
    const std::vector<ShellPoint> saved = StoredPoints(database);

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
    EXPECT_EQ(frmMain->labSectionName, RoadSectionName);
    EXPECT_EQ(frmMain->labSectionNumber, RoadSectionNumber);
    ExpectReopened(database, want, saved);
    EXPECT_FALSE(frmMain->OpenSection.Modified);

    // ---- the boreholes and the test hole ------------------------------------------------------

    // 钻孔数据视图 on the bar, then 增加钻孔 twice: each borehole typed,
    // saved and closed in its window; the first with a packer test.
    ClickLink(0, 3);
    ASSERT_EQ(frmMain->PageControl1->GetActivePageIndex(), 1);
    size_t next = 0;
    inWindow["编辑钻孔数据"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmHistogramData>(info);
        if (!w) return;
        const TypedBorehole& b = RoadBoreholes[next++];
        ProcessPendingMessages();
        for (const auto& [row, text] : b.HeaderRows()) Typing::TypeRow(w->cxVerticalGrid1, row, text);
        w->cxPageControl1->SetActivePageIndex(1);
        ProcessPendingMessages();
        Typing::FocusNewItemRow(w->cxGridBedInfoView);
        for (const auto& [bottom, name] : b.Strata) Typing::TypeGridRow(w->cxGridBedInfoView, {bottom, name});
        for (const std::vector<String>& test : b.Hydrology) {
            w->cxPageControl1->SetActivePageIndex(5);
            ProcessPendingMessages();
            Typing::FocusNewItemRow(w->cxGridHydrologyView);
            Typing::TypeGridRow(w->cxGridHydrologyView, test);
        }
        Typing::ClickButton(w->tbutSave);
        Typing::ClickButton(w->tbutCancel);
    };
    boxes.clear();
    ClickLink(2, 0);
    ClickLink(2, 0);
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    ASSERT_EQ(next, 2u);
    EXPECT_EQ(StoredBoreholes(database), RoadBoreholesStored);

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
        for (const auto& [row, text] : RoadTestHole.HeaderRows) Typing::TypeRow(w->cxVerticalGrid1, row, text);
        // Insert starts the first reading, Down the next; the 2 m rod typed
        // once is kept, the depth steps by 0.3 m.
        Typing::ClickAt(w->cxGridTest, TPoint{w->cxGridTest->GetWidth() / 2, w->cxGridTest->GetHeight() / 2});
        Typing::Key(VK_INSERT);
        const auto& readings = RoadTestHole.Readings;
        for (size_t i = 0; i < readings.size(); ++i) {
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
    EXPECT_EQ(StoredTestHole(database, false), RoadTestHoleStored);

    // ---- the section drawn with the boreholes -------------------------------------------------

    // Back on the section view: two crossings become the boreholes'
    // positions, their type chosen from the list ("地形点" is the fourth,
    // "钻孔位置" seven down) and each borehole picked by a double click in
    // the list its remark's button opens, which gives the point its collar's
    // elevation.
    ClickLink(0, 2);
    ASSERT_EQ(frmMain->PageControl1->GetActivePageIndex(), 0);
    const std::vector<int> crossings = CrossingRows(*frmMain);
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
    EXPECT_EQ(StoredBoreholePositions(database), RoadPositionsStored);
    EXPECT_TRUE(frmMain->OpenSection.Modified);

    // 绘制剖面图 on the bar: the named section is drawn without a question;
    // the wizard, an attitude typed on its last page, Enter. Every point
    // lies above the base, the lowest being the filled start at 3.78 and
    // ZK1's bottom at 12.5 − 8: no box.
    inWindow["剖面绘图向导"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmSetPlot>(info);
        if (!w) return;
        w->PageControl1->SetActivePageIndex(3);
        w->edtStratum->SetFocus();
        TypeOver(RoadAttitude.c_str());
        Input::KeyPress(VK_RETURN);
    };
    boxes.clear();
    const size_t drawings = cad->Documents().size();
    ClickLink(1, 5);
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    EXPECT_EQ(frmMain->PlotSettings.Info.DipDirection, 178);
    EXPECT_EQ(frmMain->PlotSettings.Info.DipAngle, 20);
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
    EXPECT_EQ(SectionDrawingRead(dir, file), SectionDrawingWanted(section->Drawing(), saved.size()));
    EXPECT_EQ(BoreholeColumnTexts(dir, file), RoadBoreholeColumns);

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
        statistics = boretest::StatisticsRows(*t);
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
    EXPECT_EQ(boxes[0].Text, "操作完成！所有数据均已导出到文件：\r\r" + frmMain->WorkDir + "/DT1动探试验.xlsx");
    EXPECT_EQ(StoredTestHole(database, true), RoadTestHoleCorrected);
    EXPECT_EQ(statistics, RoadStatistics);
    // Saved in the project's folder, under what it holds.
    ExpectTestHoleWorkbook(dir, frmMain->WorkDir);

    // 钻孔数据视图, 钻孔 → 导出水文试验成果 (Alt+H, H).
    ClickLink(0, 3);
    ASSERT_EQ(frmMain->PageControl1->GetActivePageIndex(), 1);
    boxes.clear();
    Choose('H', 'H');
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "操作完成！所有数据均已导出到文件：\r\r" + frmMain->WorkDir + "/水文试验 ZK1.xlsx");
    ExpectHydrologyWorkbook(dir, frmMain->WorkDir);
}

}  // namespace
}  // namespace apptest
