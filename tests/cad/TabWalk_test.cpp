// Tab and Shift+Tab through every window of the program, as a person who
// uses the keys alone: each page of the main window, every dialog, the
// borehole window on each of its pages, the test-hole window and the windows
// they open, each walked with a grid's editor open and with it closed. After
// each key the focus must be on a control of that window that takes it; a
// focus change that re-entered itself ended the program here once.
#include "app/ProgramWindows.h"
#include "app/Settings.h"
#include "boreholes/UnitDongTan.h"
#include "boreholes/UnitHistogramData.h"
#include "boreholes/UnitTJDT.h"
#include "tests/app/WindowsFixture.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/pages/cxPC.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridViewInfo.h"

namespace apptest {
namespace {

constexpr int kWalk = 40;

template <typename T>
void ControlsOf(TWinControl* Parent, std::vector<T*>& Found)
{
    for (int i = 0; i < Parent->GetControlCount(); ++i) {
        TControl* c = Parent->GetControl(i);
        if (auto* t = dynamic_cast<T*>(c)) Found.push_back(t);
        if (auto* w = dynamic_cast<TWinControl*>(c)) ControlsOf(w, Found);
    }
}

class TabWalk : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        OpenProject("甲");
        Points({{0, 100}, {10, 101}, {20, 99}});
        Exec("INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater, HaveRock, Bedrock) "
             "VALUES (\"ZK1\", 310.5, 10.2, \"1:100\", \"91 3.5 75 10.2\", \"干孔\", False, 0)");
        frmMain->dbMd->dbBasic->Close();
        frmMain->dbMd->dbBasic->Open();
        boxes.clear();
        // Every window that opens is walked, then left as Esc would leave it.
        onWindow = [this](const TModalLoopInfo& info) {
            auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(info.Window));
            ASSERT_NE(form, nullptr) << info.Caption;
            ProcessPendingMessages();
            walked.push_back(info.Caption);
            if (auto* borehole = dynamic_cast<TfrmHistogramData*>(form)) {
                for (int page = 0; page < borehole->cxPageControl1->GetPageCount(); ++page) {
                    borehole->cxPageControl1->SetActivePageIndex(page);
                    ProcessPendingMessages();
                    WalkWithEditors(*form, info.Caption + " page " + std::to_string(page));
                }
            } else {
                WalkWithEditors(*form, info.Caption);
            }
            form->ModalResult = mrCancel;
        };
    }

    // The focus is on a control of Form that takes it: one shown and
    // enabled, and not a grid's own window, which hands it to its view.
    static void ExpectTaken(TCustomForm& Form, const std::string& Where)
    {
        TWinControl* c = TWinControl::FindControl(GetFocus());
        ASSERT_NE(c, nullptr) << Where << ": the focus is on no control";
        EXPECT_EQ(c->GetParentForm(), &Form) << Where << ": the focus left the window for " << c->GetName();
        EXPECT_TRUE(c->CanFocus()) << Where << ": " << c->GetName() << " cannot take the focus";
        EXPECT_EQ(dynamic_cast<TcxCustomGrid*>(c), nullptr) << Where << ": the grid " << c->GetName() << " kept the focus";
    }

    static void Walk(TCustomForm& Form, const std::string& Where)
    {
        for (bool back : {false, true})
            for (int i = 0; i < kWalk; ++i) {
                if (back) Input::HoldModifiers(true, false, false);
                Input::KeyPress(VK_TAB);
                if (back) Input::ReleaseModifiers();
                ProcessPendingMessages();
                ExpectTaken(Form, Where + (back ? " Shift+Tab " : " Tab ") + std::to_string(i + 1));
                if (::testing::Test::HasFatalFailure()) return;
            }
    }

    // A walk from the window as it opened, then one from an open editor in
    // each grid and each vertical grid shown.
    static void WalkWithEditors(TCustomForm& Form, const String& Where)
    {
        Walk(Form, Where + " (editor closed)");
        std::vector<TcxGridSite*> sites;
        ControlsOf(&Form, sites);
        for (TcxGridSite* site : sites) {
            if (!site->CanFocus()) continue;
            auto* view = dynamic_cast<TcxCustomGridTableView*>(site->GetGridView());
            if (!view) continue;
            site->SetFocus();
            ProcessPendingMessages();
            auto* controller = static_cast<TcxCustomGridTableController*>(view->GetController());
            if (!controller->GetFocusedItem() && view->GetItemCount() > 0) view->GetItem(0)->SetFocused(true);
            controller->GetEditingController()->ShowEdit(nullptr);
            ProcessPendingMessages();
            Walk(Form, Where + " (editor open in " + site->GetGrid()->GetName() + ")");
            Key(VK_ESCAPE);
        }
        std::vector<TcxVerticalGrid*> vgrids;
        ControlsOf(&Form, vgrids);
        for (TcxVerticalGrid* g : vgrids) {
            if (!g->CanFocus()) continue;
            for (int i = 0; i < g->GetRows()->Count(); ++i) {
                auto* info = g->GetVgViewInfo()->FindRowViewInfo(g->GetRows()->Items(i));
                if (!info || info->ValuesRect.Width() <= 0) continue;
                const TRect& r = info->ValuesRect;
                const TPoint p = g->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                Input::Click(TInputButton::Left, POINT{p.x, p.y});
                ProcessPendingMessages();
                Input::Type("12");
                ProcessPendingMessages();
                Walk(Form, Where + " (editor open in " + g->GetName() + ")");
                break;
            }
        }
    }

    std::vector<String> walked;
};

TEST_F(TabWalk, EveryWindowKeepsTheFocusOnAControlThatTakesIt)
{
    // The main window's three views, from the bar, and the point grid's editor.
    const int pages[] = {2, 3, 4};
    for (int link : pages) {
        ClickLink(0, link);
        SCOPED_TRACE("main window, view link " + std::to_string(link));
        WalkWithEditors(*frmMain, "main window view " + std::to_string(link));
    }
    ClickLink(0, 2);

    // The dialogs, each opened as its command opens it.
    TSetJDValues precision;
    windows->InputSectionName(*frmMain);
    windows->SetJD(*frmMain, precision);
    windows->AddPoint(*frmMain);
    windows->AddCliff(*frmMain);
    windows->SetplotLayer(*frmMain);
    windows->ExportSet(*frmMain);
    windows->InportData(*frmMain);
    windows->SetPlot(*frmMain);
    windows->ManageSection(*frmMain);
    frmMain->mnuInputSectionClick(nullptr);
    frmMain->mnuHelpAbout.Execute();
    windows->RealChooser = true;
    String folder;
    windows->SelectWork(*frmMain, folder);

    // The borehole window on each page, the test-hole window and its
    // statistics, the borehole picker.
    ClickLink(0, 3);
    frmMain->mnuHistogramAddClick(nullptr);
    ClickLink(0, 4);
    frmMain->mnuDongtanAddClick(nullptr);
    ClickLink(0, 2);
    Exec("UPDATE GetPoint SET PointType = \"钻孔位置\"");
    frmMain->tableData->Refresh();
    frmMain->PickBoreholeForPoint();
    ClickLink(0, 3);
    frmMain->mnuHistogramPlotClick(nullptr);
    (new TfrmTJDT(Application, frmMain->dbMd->GridTableViewStyleSheetQuarnel))->ShowModal();

    EXPECT_EQ(walked, (std::vector<String>{"输入剖面名称及编号", "取点设置", "输入已知平距高程的地形点", "添加陡崖或陡坎",
                                           "指定图层", "数据导出设置", "导入外剖测量数据文件", "剖面绘图向导",
                                           "剖面数据管理", "输入断面数据（平距高程模式）", "", "请先选择工程项目", "编辑钻孔数据",
                                           "动力触探孔数据", "选择一个钻孔", "选择绘图格式", "动探数据统计分析"}));
    // The edit windows typed into ask before they close without saving.
    for (auto& b : boxes) EXPECT_EQ(b.Text, "当前钻孔数据已被修改，要保存吗？");
}

}  // namespace
}  // namespace apptest
