// The boreholes' and test holes' part of the road through the program's
// windows, by posted keys and clicks only: after a section of the hill is
// captured, two boreholes and a test hole typed through their windows, two
// points of the section made the boreholes' positions in the point grid, the
// section drawn with the boreholes' columns, a borehole log written, the
// test hole corrected and summarised, and both workbooks exported. The
// sqlite3 shell, ezdxf and openpyxl read what was made.
#include <map>
#include <utility>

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
#include "tests/cad/RoadChecks.h"
#include "tests/cad/CadFixture.h"
#include "tests/cad/PlotFixture.h"
#include "tests/platform/cadhost/DxfPython.h"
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

class BoreholeRoad : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        ForceDirectories(program + "dwt");
        CopyFile(plottest::SectionTemplate(), program + "dwt/Lorvane.dwt", false);
        ForceDirectories(program + "Support");
        for (const char* f : {"Support/CZX.xml", "Support/ZX.xml", "DongTan.xlt"})
            CopyFile(testsupport::ProgramDir() + "/" + f, program + f, false);
        RegisterExcelApplication();
        ForceDirectories(dir.File("books"));
        SetExcelOutputFolder(dir.File("books"));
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

TEST_F(BoreholeRoad, BoreholesAndATestHoleTypedDrawnAndExported)
{
    // A captured section of the hill, as the whole road makes it.
    cad = StartCadHost();
    auto drawing = std::make_unique<TCadDrawing>();
    const Hill hill = DrawHill(*drawing);
    cad->OpenDrawing(std::move(drawing), "/地图/山丘.dxf");
    viewer = cadtest::ShowViewerStandIn(*cad);
    // Back to the main window by a click on its header.
    const TPoint header = frmMain->suiPanel1->ClientToScreen(Point(300, 10));
    Input::Click(TInputButton::Left, POINT{header.x, header.y});
    ProcessPendingMessages();
    OpenProject("山丘");
    const String database = WorkDir + "/LorvaneData.mdb";
    inWindow["指定图层"] = [](const TModalLoopInfo&) { AltKey(VK_F4); };
    Key(VK_F2);
    ASSERT_TRUE(CadLinked);
    cad->AddPick({TPickAnswer::Entity, hill.Section, {0, 0, 0}, 0});
    ClickLink(1, 1);
    answers = {IDYES};
    ClickLink(1, 2);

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

    // 钻孔 → 导出水文试验成果 (Alt+H, H): the test's interval as depths and
    // elevations 12.5 − 4 and 12.5 − 6 below the title.
    boxes.clear();
    Choose('H', 'H');
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "操作完成！所有数据均已导出");
    EXPECT_EQ(WorkbookRows("压水试验成果汇总表", "A1:H2"),
              (std::vector<std::string>{"压水试验成果汇总表|||||||", "ZK1|12.5|4|6|8.5|6.5|0.05|压水试验"}));

    // 绘制钻孔柱状图 on the bar for the current borehole: the first standard
    // taken with Enter; the script written.
    inWindow["选择绘图格式"] = [](const TModalLoopInfo&) { Input::KeyPress(VK_RETURN); };
    boxes.clear();
    ClickLink(2, 4);
    ASSERT_EQ(boxes.size(), 1u);
    const String written = "成功生成SL73.2-95标准的柱状图脚本！";
    EXPECT_EQ(boxes[0].Text.substr(0, written.size()), written);
    EXPECT_TRUE(FileExists(ScriptFolder() + "钻孔柱状图脚本文件（Histogram）.scr"));

    // 动探数据视图, 增加探孔: a super-heavy hole typed with three readings,
    // saved, corrected, summarised (the result window read cell by cell),
    // its workbook exported, saved again and closed.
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
        for (TToolButton* b : {w->tbutSave, w->tbutCacl, w->tbutStat, w->butToExcel, w->tbutSave, w->ToolButton3})
            Typing::ClickButton(b);
    };
    boxes.clear();
    ClickLink(3, 0);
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

    // Back on the section view: two crossings become the boreholes'
    // positions, their type chosen from the list ("地形点" is the fourth,
    // "钻孔位置" seven down) and each borehole picked by a double click in
    // the list its remark's button opens.
    ClickLink(0, 2);
    ASSERT_EQ(frmMain->PageControl1->GetActivePageIndex(), 0);
    TcxGridDBTableView* view = frmMain->cxGrid1DBTableView1;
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

    // 绘制剖面图: the wizard taken as it opens; the drawing saved as DXF
    // holds each borehole's column on layer 钻孔: its number, collar
    // elevation and depth at its head, each stratum's bottom beside it.
    inWindow["剖面绘图向导"] = [](const TModalLoopInfo&) { Input::KeyPress(VK_RETURN); };
    // The edited section is saved first, under a name and number.
    inWindow["输入剖面名称及编号"] = [](const TModalLoopInfo&) {
        TypeOver("山丘钻孔剖面");
        Input::KeyPress(VK_TAB);
        TypeOver("Z-1");
        Input::KeyPress(VK_RETURN);
    };
    boxes.clear();
    const size_t drawings = cad->Documents().size();
    ClickLink(1, 5);
    // The start point's elevation, computed from the contours beyond the
    // first, lies below the drawing's base: the plot says so in its plain
    // box and goes on.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Error");
    ASSERT_EQ(cad->Documents().size(), drawings + 1);
    const String file = dir.File("section.dxf");
    cad->Documents().back()->SaveAs(file);
    EXPECT_EQ(cadtest::BoreholeColumnTexts(dir, file),
              (std::vector<std::string>{"12.50m", "2.50", "20.00m", "3.00", "6.50", "6.50m", "8.00", "8.00m", "ZK1", "ZK2",
                                        "errors 0"}));
}

}  // namespace
}  // namespace apptest
