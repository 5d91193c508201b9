// The borehole window as a person uses it: opened through the main
// window's commands, its header rows and detail grids typed, its tool bar
// clicked, read back by the sqlite3 shell.
#include "app/Shared.h"
#include "platform/win/Clipboard.h"
#include "ui/editors/text/cxTextEdit.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeData.h"
#include "boreholes/UnitHistogramData.h"
#include "boreholes/UnitHistogramSelectPlotStyle.h"

#include "tests/boreholes/BoreholeProject.h"
#include "tests/boreholes/EditWindowInput.h"
#include "tests/boreholes/GridFooter.h"
#include "tests/support/FullRepaint.h"
#include "ui/editors/text/cxNavigator.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableViewInfo.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridStyleSheet.h"
#include "ui/pages/cxPC.h"

namespace {

class BoreholeWindowTest : public boretest::ProjectTest, protected boretest::EditWindowInput {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        onForm = [this](const TModalLoopInfo& info) {
            TWinControl* form = TWinControl::FindControl(info.Window);
            // The log command's chooser: its first layout.
            if (dynamic_cast<TfrmHistogramSelectPlotStyle*>(form)) {
                Input::KeyPress(VK_RETURN);
                return 0;
            }
            auto* w = dynamic_cast<TfrmHistogramData*>(form);
            if (!w) return int(mrCancel);
            ++shown;
            window = w;
            // The window takes the focus, and with it opens its tables.
            ProcessPendingMessages();
            if (drive) drive(*w);
            window = nullptr;
            return int(mrCancel);
        };
    }
    void TearDown() override
    {
        // The main window's controls go while the styles they use still live.
        if (mainWindowBuilt) Application->DestroyComponents();
        ProjectTest::TearDown();
    }
    // The main window as the program shows it, its tables' captions set.
    void BuildMainWindow()
    {
        frmMain->BuildWindow();
        mainWindowBuilt = true;
    }
    void TypeRow(const String& Name, const String& Text) { EditWindowInput::TypeRow(window->cxVerticalGrid1, Name, Text); }
    // A new borehole's one core run, typed: 3 m, 2.5 m of core, 2 m of RQD.
    TcxGridDBTableView* OneCoreRun(TfrmHistogramData& W)
    {
        TypeRow("gridZKNumber", "ZK9");
        TypeRows(2, W.cxGridRQDView, {{"3", "2.5", "2"}});
        return W.cxGridRQDView;
    }
    // The header rows a borehole is saved with: its number, a structure and
    // depth of Depth metres, a dry hole.
    void TypeHeader(const String& Number, const String& Depth)
    {
        TypeRow("gridZKNumber", Number);
        TypeRow("gridStructure", "110 " + Depth);
        TypeRow("gridDepth", Depth);
        TypeRow("gridGroundwater", "干孔");
    }
    // Rows typed into a detail grid one after another through its new-item
    // row, as a person types them: Up from the top row reaches the new-item
    // row and Home the first cell keys stop at; one text per such cell, each
    // followed by Enter, or Tab for a cell left as it is. Past the last cell
    // the row is stored (unless a box refused it) and the new-item row waits
    // for the next, on its first cell.
    void TypeRows(int Page, TcxGridDBTableView* View, const std::vector<std::vector<String>>& Rows)
    {
        window->cxPageControl1->SetActivePageIndex(Page);
        ProcessPendingMessages();
        FocusNewItemRow(View);
        TcxCustomDataController* data = View->GetDataController();
        ASSERT_TRUE(data->IsNewItemRowFocused());
        for (const std::vector<String>& row : Rows) {
            ASSERT_EQ(View->GetController()->GetFocusedItem(), FirstTypedColumn(View));
            const int before = data->GetRecordCount();
            const size_t boxesBefore = boxes.size();
            TypeGridRow(View, row);
            if (boxes.size() == boxesBefore) {
                EXPECT_EQ(data->GetRecordCount(), before + 1) << "row " << row.back() << " not stored";
                ASSERT_TRUE(data->IsNewItemRowFocused());
            }
        }
    }

    TfrmHistogramData* window = nullptr;
    std::function<void(TfrmHistogramData&)> drive;
    int shown = 0;
    bool mainWindowBuilt = false;
};

TEST_F(BoreholeWindowTest, TheWindowsControls)
{
    drive = [&](TfrmHistogramData& w) {
        EXPECT_EQ(w.GetCaption(), "编辑钻孔数据");
        EXPECT_EQ(w.GetWidth(), 822);
        EXPECT_EQ(w.GetHeight(), 520);
        // Centred on the main window at (40, 30), 1000 x 700: 40 + 178 / 2, 30 + 180 / 2.
        EXPECT_EQ(w.GetLeft(), 129);
        EXPECT_EQ(w.GetTop(), 120);
        String bar;
        for (TToolButton* b : {w.tbutPlot, w.tbutClear, w.tbutSave, w.tbutCancel, w.tbutShowRQD}) bar += b->Hint + "|";
        EXPECT_EQ(bar, "开始生成CAD制图脚本|清除所有钻孔附加数据|保存数据|放弃修改并退出|显示RQD数值|");
        EXPECT_FALSE(w.tbutSave->GetEnabled());
        EXPECT_TRUE(w.tbutShowRQD->GetDown());
        String pages;
        for (int i = 0; i < w.cxPageControl1->GetPageCount(); ++i) pages += w.cxPageControl1->GetPage(i)->GetCaption() + "|";
        EXPECT_EQ(pages, "基本资料|分层信息|岩芯采取率|标贯试验|取样数据|水文试验|");
        // A new borehole: today's dates, the window's defaults.
        EXPECT_EQ(RowsText(w.cxVerticalGrid1, {"gridBeginDate", "gridFinishDate", "gridObservationDate"}),
                  "必填信息|钻孔编号=|孔口高程=300|钻孔结构=|钻孔深度=0|绘图比例=1:100|"
                  "选填信息|图纸编号=|开孔日期=2023-03-15|终孔日期=2023-03-15|钻孔位置=|钻孔坐标=X = ? , Y = ?|"
                  "钻头类型=硬质合金钻头|钻孔角度=垂直地面|地下水位=|观测日期=2023-03-15|有无基岩=True|基岩埋深=0|"
                  "强风化带下限=0|中（弱）风化带下限=0|弱（微）风化带下限=0|");
        EXPECT_EQ(Captions(w.cxGridBedInfoView), "地层代号|层底深度|岩土名称|工程地质说明|");
        // Its grids share the data module's built-in sheets with the program's others.
        ASSERT_NE(frmMain->dbMd, nullptr);
        EXPECT_EQ(w.cxVerticalGrid1->GetVgStyles()->GetStyleSheet(), frmMain->dbMd->cxVerticalGridStyleSheetQuarnel);
        EXPECT_EQ(w.cxGridBedInfoView->GetStyles()->GetStyleSheet(), frmMain->dbMd->GridTableViewStyleSheetQuarnel);
        EXPECT_FALSE(w.cxGridBedInfoView->GetColumn(3)->GetVisible());
        EXPECT_EQ(Captions(w.cxGridRQDView), "回次深度|岩芯长度|RQD岩芯长|");
        EXPECT_EQ(Captions(w.cxGridSPTView), "试验深度|锤击数|");
        EXPECT_EQ(Captions(w.cxGridSampleView), "取样深度|取样类型|");
        EXPECT_EQ(Captions(w.cxGridHydrologyView), "试段顶界|试段底界|成果值|试验类型|");
        for (TcxGridDBTableView* v : {w.cxGridBedInfoView, w.cxGridRQDView, w.cxGridSPTView, w.cxGridSampleView,
                                      w.cxGridHydrologyView}) {
            EXPECT_EQ(v->GetOptionsView()->GetNewItemRowInfoText(), "点击这里添加新数据");
            TcxNavigatorControlButtons* b = v->GetNavigatorButtons();
            EXPECT_EQ(b->GetButton(NBDI_INSERT)->GetHint(), "增加新的分层数据");
            EXPECT_EQ(b->GetButton(NBDI_CANCEL)->GetHint(), "取消所做的修改");
        }
        // The RQD column shows while its button is down.
        ClickButton(w.tbutShowRQD);
        EXPECT_FALSE(w.cxGridRQDView->GetColumn(2)->GetVisible());
        // Apart in time, so that the second press is no double click.
        AdvanceClock(1000);
        ClickButton(w.tbutShowRQD);
        EXPECT_TRUE(w.cxGridRQDView->GetColumn(2)->GetVisible());
    };
    BuildMainWindow();
    frmMain->SetWindowState(wsNormal);
    frmMain->SetBounds(40, 30, 1000, 700);
    frmMain->Show();
    ProcessPendingMessages();
    frmMain->mnuHistogramAddClick(nullptr);
    EXPECT_EQ(shown, 1);
}

// Pages chosen by their tabs: after each the window shows what a full
// repaint shows, no header, footer or scroll bar of the page before left.
TEST_F(BoreholeWindowTest, EachPageShowsWhatAFullRepaintShows)
{
    drive = [&](TfrmHistogramData& w) {
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(w.GetHandle(), "shown"));
        for (int page : {1, 2, 0, 3, 5, 1, 4, 1}) {
            const TRect r = w.cxPageControl1->GetTabs()->GetTab(page)->GetVisibleRect();
            ClickAt(w.cxPageControl1, TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            ASSERT_EQ(w.cxPageControl1->GetActivePageIndex(), page);
            const std::string step = "page" + std::to_string(page);
            EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(w.GetHandle(), step.c_str()));
        }
    };
    BuildMainWindow();
    frmMain->Show();
    ProcessPendingMessages();
    frmMain->mnuHistogramAddClick(nullptr);
    EXPECT_EQ(shown, 1);
}

TEST_F(BoreholeWindowTest, ABoreholeTypedFromNothingSavedReopenedAndRenamed)
{
    drive = [&](TfrmHistogramData& w) {
        TypeRow("gridZKNumber", "ZK7");
        EXPECT_TRUE(w.tbutSave->GetEnabled());
        TypeRow("gridStructure", "110 6");
        TypeRow("gridDepth", "6");
        TypeRow("gridGroundwater", "2.5");
        // Strata through the new-item row: the bottom typed, the name typed
        // as the list has it; each new stratum's code is mlQ4.
        TypeRows(1, w.cxGridBedInfoView, {{"6", "砂岩"}});
        TypeRows(2, w.cxGridRQDView, {{"6", "2.8", "2.1"}});
        TypeRows(3, w.cxGridSPTView, {{"3", "12"}});
        TypeRows(4, w.cxGridSampleView, {{"4.5", "岩样"}});
        TypeRows(5, w.cxGridHydrologyView, {{"4", "6", "0.05", "压水试验"}});
        ClickButton(w.tbutSave);
        EXPECT_FALSE(w.tbutSave->GetEnabled());
    };
    frmMain->mnuHistogramAddClick(nullptr);
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    const String saved = "ZK7|6.0|110 6|2.5\n"
                         "ZK7|mlQ4|6.0|砂岩|6.0\n"
                         "ZK7|6.0|2.8|2.1\n"
                         "ZK7|3.0|12\n"
                         "ZK7|4.5|岩样\n"
                         "ZK7|4.0|6.0|0.05|压水试验\n";
    const char* const rows =
        "select ZKNumber,Depth,Structure,Groundwater from Histogram order by ZKNumber;"
        "select ZKNumber,DHinfo,FCdepth,FCName,DepthSpace from dbBedInfo order by rowid;"
        "select * from dbRQD order by rowid; select * from dbSPT order by rowid;"
        "select * from dbSample order by rowid; select * from dbHydrology order by rowid;";
    EXPECT_EQ(ShellRows(rows), saved);

    // Reopened through the view's command: its rows shown; renamed, 退出
    // asks, and Cancel keeps the window open with the new name; closed
    // with Yes to the same question, it is saved as a second borehole.
    answers = {IDCANCEL, IDYES};
    bool stayedOpen = false;
    drive = [&](TfrmHistogramData& w) {
        EXPECT_EQ(ColumnText(w.cxGridRQDView, "Depth"), "6.00 ");
        TypeRow("gridZKNumber", "ZK8");
        ClickButton(w.tbutCancel);
        // The window's own loop asks; once it waits again, the window is
        // still there with what was typed, and 退出 is clicked once more.
        SetIdleHandler([&, win = &w] {
            stayedOpen = win->GetVisible() && win->ModalResult == mrNone && win->gridZKNumber == "ZK8" &&
                         ShellRows("select ZKNumber from Histogram") == "ZK7\n";
            // The click is left to the window's own loop.
            const TPoint p = win->tbutCancel->ClientToScreen(TPoint{10, 10});
            Input::Click(TInputButton::Left, POINT{p.x, p.y});
            // Last: this handler, and what it holds, goes with it.
            SetIdleHandler(nullptr);
            return true;
        });
    };
    frmMain->mnuHistogramEditClick(nullptr);
    SetIdleHandler(nullptr);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes, (std::vector<String>{"当前钻孔数据已被修改，要保存吗？", "当前钻孔数据已被修改，要保存吗？"}));
    EXPECT_EQ(ShellRows("select ZKNumber from Histogram order by ZKNumber; select count(*) from dbBedInfo"),
              "ZK7\nZK8\n2\n");
}

// Two rows of a detail grid may agree in every column typed (two tests at
// one depth): removing the second removes that one, not its twin.
TEST_F(BoreholeWindowTest, OfTwoRowsAtOneDepthTheOneRemovedIsTheOneMeant)
{
    drive = [&](TfrmHistogramData& w) {
        TypeRow("gridZKNumber", "ZK7");
        TypeRow("gridStructure", "110 6");
        TypeRow("gridDepth", "6");
        TypeRow("gridGroundwater", "2.5");
        TypeRows(1, w.cxGridBedInfoView, {{"6", "砂岩"}});
        TypeRows(3, w.cxGridSPTView, {{"3", "12"}, {"3", "15"}});
        TcxCustomDataController* data = w.cxGridSPTView->GetDataController();
        data->ChangeFocusedRowIndex(1);
        data->DeleteFocused();
        ClickButton(w.tbutSave);
    };
    frmMain->mnuHistogramAddClick(nullptr);
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(ShellRows("select * from dbSPT order by rowid"), "ZK7|3.0|12\n");
}

// Whatever the person types, in the header or in any detail grid, is there
// to be saved: Save, off on a borehole just opened, comes on, and closing
// asks.
TEST_F(BoreholeWindowTest, TypingInTheHeaderOrAnyDetailGridEnablesSave)
{
    using Window = TfrmHistogramData;
    const struct {
        const char* what;
        std::function<void(Window&)> type;
    } cases[] = {
        {"a header row", [this](Window&) { TypeRow("gridAltitude", "12.5"); }},
        {"strata", [this](Window& w) { TypeRows(1, w.cxGridBedInfoView, {{"12", "砾石"}}); }},
        {"core runs", [this](Window& w) { TypeRows(2, w.cxGridRQDView, {{"10.2", "1.8", "1.2"}}); }},
        {"standard penetration", [this](Window& w) { TypeRows(3, w.cxGridSPTView, {{"5", "9"}}); }},
        {"samples", [this](Window& w) { TypeRows(4, w.cxGridSampleView, {{"5", "土样"}}); }},
        {"hydrological tests", [this](Window& w) { TypeRows(5, w.cxGridHydrologyView, {{"4", "6", "0.05", "压水试验"}}); }},
    };
    AddBorehole("ZK1");
    Reread(*frmMain->dbMd->dbBasic);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool before = true, after = false;
        drive = [&](Window& w) {
            before = w.tbutSave->GetEnabled();
            c.type(w);
            after = w.tbutSave->GetEnabled();
        };
        boxes.clear();
        // No to the close question: nothing is stored.
        answers = {IDNO};
        frmMain->mnuHistogramEditClick(nullptr);
        EXPECT_FALSE(before);
        EXPECT_TRUE(after);
        EXPECT_EQ(boxes, std::vector<String>{"当前钻孔数据已被修改，要保存吗？"});
    }
}

TEST_F(BoreholeWindowTest, StrataAndCoreRunsTypedOneAfterAnotherAreSavedInDepthOrder)
{
    drive = [&](TfrmHistogramData& w) {
        TypeHeader("ZK9", "7.5");
        // Typed out of order: the grid sorts them by their bottoms.
        TypeRows(1, w.cxGridBedInfoView, {{"4", "粉土"}, {"7.5", "砂岩"}, {"1.2", "粘土"}});
        EXPECT_EQ(ColumnText(w.cxGridBedInfoView, "FCdepth"), "1.20 4.00 7.50 ");
        EXPECT_EQ(w.cxGridBedInfoView->GetDataController()->GetSummary()->GetFooterSummaryDisplayText(0), "总数:3");
        TypeRows(2, w.cxGridRQDView, {{"3", "2.5", "2"}, {"7.5", "4.1", "3.9"}});
        EXPECT_EQ(ColumnText(w.cxGridRQDView, "Depth"), "3.00 7.50 ");
        ClickButton(w.tbutSave);
        EXPECT_FALSE(w.tbutSave->GetEnabled());
    };
    frmMain->mnuHistogramAddClick(nullptr);
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    // Stored in depth order, each with its thickness below the one above.
    EXPECT_EQ(ShellRows("select ZKNumber,DHinfo,FCdepth,FCName,DepthSpace from dbBedInfo order by rowid;"
                        "select * from dbRQD order by rowid"),
              "ZK9|mlQ4|1.2|粘土|1.2\nZK9|mlQ4|4.0|粉土|2.8\nZK9|mlQ4|7.5|砂岩|3.5\n"
              "ZK9|3.0|2.5|2.0\nZK9|7.5|4.1|3.9\n");
}

// Each wrong input is named with the window still open and every typed row
// kept (the close question that follows proves the changes unsaved); the
// stored tables stay as they were unless the case saved on purpose.
TEST_F(BoreholeWindowTest, WrongInputIsNamedWithTheWindowOpenAndTheTypedRowsKept)
{
    using Window = TfrmHistogramData;
    const String closeQuestion = "当前钻孔数据已被修改，要保存吗？";
    struct Case {
        const char* what;
        bool editZK1;   // opened on the stored ZK1, else for a new borehole
        std::function<void(Window&)> type;
        TToolButton* Window::*button;
        std::deque<int> answers;
        std::vector<String> boxes;
        const char* strata;   // the strata grid's bottoms afterwards
        const char* stored;   // the boreholes and strata the shell reads afterwards
    };
    const char* const zk1Only = "ZK1|91 3.5 75 10.2\nZK1|4.0\nZK1|10.2\n";
    const auto newHole = [this](const String& Number, const String& Depth, std::vector<std::vector<String>> Strata) {
        return [=, this](Window& w) {
            if (!Number.empty()) TypeRow("gridZKNumber", Number);
            TypeRow("gridStructure", "110 " + Depth);
            TypeRow("gridDepth", Depth);
            TypeRow("gridGroundwater", "干孔");
            TypeRows(1, w.cxGridBedInfoView, Strata);
        };
    };
    const Case cases[] = {
        {"no number", false, newHole("", "6", {{"6", "砂岩"}}), &Window::tbutSave, {IDNO},
         {"错误：无法保存钻孔数据！\r\r必须填写钻孔编号！", closeQuestion}, "6.00 ", zk1Only},
        {"a number of blanks", false, newHole("   ", "6", {{"6", "砂岩"}}), &Window::tbutSave, {IDNO},
         {"错误：无法保存钻孔数据！\r\r必须填写钻孔编号！", closeQuestion}, "6.00 ", zk1Only},
        {"a stored number in other letters, answered No", false, newHole("zk1", "6", {{"6", "砂岩"}}),
         &Window::tbutSave, {IDNO, IDNO},
         {"注意：编号为 ZK1 的钻孔已存在！\r\r是/否覆盖替换为当前输入的数据！", closeQuestion}, "6.00 ", zk1Only},
        {"a required value emptied", true,
         [this](Window& w) {
             ClickRow(w.cxVerticalGrid1, "gridStructure");
             Input::KeyDown(VK_CONTROL);
             Key('A');
             Input::KeyUp(VK_CONTROL);
             Key(VK_DELETE);
             Key(VK_RETURN);
             TypeRows(1, w.cxGridBedInfoView, {{"12", "砾石"}});
         },
         &Window::tbutSave, {IDNO},
         {"错误：无法修改钻孔！\r\r描述：必须填写钻孔结构", closeQuestion}, "4.00 10.20 12.00 ", zk1Only},
        // The depth's editor refuses the letter with a beep: the row has no
        // bottom, and neither leaving it nor saving stores it; the save stops
        // at the row the grid cannot post, and closing names that row again
        // before it asks about the rest.
        {"a depth typed as text", false, newHole("ZK5", "6", {{"4", "粘土"}, {"深", "砂岩"}}), &Window::tbutSave,
         {IDOK, IDOK, IDNO}, {"必须填写层底深度", "必须填写层底深度", closeQuestion}, "4.00 ",
         zk1Only},
        {"a stratum deeper than the hole", false, newHole("ZK5", "6", {{"4", "粘土"}, {"8", "砂岩"}}),
         nullptr, {}, {"钻孔深度 与 钻孔分层中的最终孔深 不一致"}, "4.00 8.00 ",
         "ZK1|91 3.5 75 10.2\nZK5|110 6\nZK1|4.0\nZK1|10.2\nZK5|4.0\nZK5|8.0\n"},
        {"a scale outside the five", true, [](Window&) {}, &Window::tbutPlot, {},
         {"错误：无法识别的绘图比例 1:250 ！"}, "4.00 10.20 ", zk1Only},
    };
    BuildMainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenProject(data + "Data/工程");
        AddBorehole("ZK1");
        if (c.button == &Window::tbutPlot) Exec("Update Histogram Set Scale=\"1:250\"");
        Reread(*frmMain->dbMd->dbBasic);
        boxes.clear();
        answers = c.answers;
        bool stayedOpen = false;
        drive = [&](Window& w) {
            c.type(w);
            if (c.button) {
                ClickButton(w.*c.button);
            } else {
                // Saved as typed; the log command then finds the fault.
                ClickButton(w.tbutSave);
                ASSERT_TRUE(boxes.empty()) << boxes[0];
                ClickButton(w.tbutPlot);
            }
            stayedOpen = w.GetVisible() && w.ModalResult == mrNone;
            EXPECT_EQ(ColumnText(w.cxGridBedInfoView, "FCdepth"), c.strata);
        };
        if (c.editZK1) frmMain->mnuHistogramEditClick(nullptr);
        else frmMain->mnuHistogramAddClick(nullptr);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(ShellRows("select ZKNumber, Structure from Histogram order by ZKNumber;"
                            "select ZKNumber, FCdepth from dbBedInfo order by ZKNumber, FCdepth"),
                  c.stored);
    }
}

// A letter typed into a number column is refused as it is typed, with a
// beep, and what was typed around it stands.
TEST_F(BoreholeWindowTest, LettersTypedIntoNumberColumnsAreRefusedWithABeep)
{
    struct Case {
        int page;
        TcxGridDBTableView* TfrmHistogramData::*view;
        std::vector<String> row;
        const char* field;
        const char* shown;
    };
    const Case cases[] = {
        {1, &TfrmHistogramData::cxGridBedInfoView, {"12.5m", "砂岩"}, "FCdepth", "12.50 "},
        {2, &TfrmHistogramData::cxGridRQDView, {"3米", "2.5", "2"}, "Depth", "3.00 "},
        {3, &TfrmHistogramData::cxGridSPTView, {"2", "1O"}, "N635", "1 "},
    };
    drive = [&](TfrmHistogramData& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.field);
            const int beeps = GetBeepCount();
            TypeRows(c.page, w.*c.view, {c.row});
            EXPECT_EQ(GetBeepCount() - beeps, 1);
            EXPECT_EQ(ColumnText(w.*c.view, c.field), c.shown);
        }
    };
    answers = {IDNO};
    frmMain->mnuHistogramAddClick(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(boxes, std::vector<String>{"当前钻孔数据已被修改，要保存吗？"});
}

// Each detail page at the window's own size, its rows many: the count and
// the sums in its footer read whole, no scroll bar over them.
TEST_F(BoreholeWindowTest, EachPagesFooterIsReadWhole)
{
    AddBorehole("ZK1");
    Exec("Delete From dbBedInfo");
    for (int i = 1; i <= 150; ++i) {
        const String d = IntToStr(i);
        Exec("Insert Into dbBedInfo (ZKNumber, DHinfo, FCdepth, FCName) Values (\"ZK1\", \"Q4\", " + d + ", \"粘土\")");
        Exec("Insert Into dbRQD (ZKNumber, Depth, DrillCoreLength, RQDLength) Values (\"ZK1\", " + d + ", 1, 1)");
        Exec("Insert Into dbSPT (ZKNumber, Depth, N635) Values (\"ZK1\", " + d + ", 5)");
        Exec("Insert Into dbSample (ZKnumber, Depth, Kinds) Values (\"ZK1\", " + d + ", \"土样\")");
        Exec("Insert Into dbHydrology (ZKNumber, BeginDepth, FinishDepth, K, Kinds) Values (\"ZK1\", " + d + ", " + d +
             ", \"1\", \"\")");
    }
    std::vector<String> read;
    drive = [&](TfrmHistogramData& w) {
        ASSERT_EQ(w.GetWidth(), 822);
        ASSERT_EQ(w.GetHeight(), 520);
        int page = 1;
        for (TcxGridDBTableView* v : {w.cxGridBedInfoView, w.cxGridRQDView, w.cxGridSPTView, w.cxGridSampleView,
                                      w.cxGridHydrologyView}) {
            w.cxPageControl1->SetActivePageIndex(page++);
            ProcessPendingMessages();
            read.push_back(boretest::FooterAsRead(v));
        }
    };
    BuildMainWindow();
    frmMain->Show();
    ProcessPendingMessages();
    frmMain->mnuHistogramEditClick(nullptr);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(read, (std::vector<String>{"总数:150|", "11325.00|总数:150|", "11325.00|总数:150|", "11325.00|总数:150|",
                                         "总数:150|"}));
}

// Rows typed with keys alone into every detail grid, as a person types
// them: a value, Tab or Enter, the next value, and Enter after the last. A
// value typed into a list's cell is taken from the list it opens by Enter.
// Right after each Tab the next cell's editor is open (a list's button
// shows); right after a row's last Enter the row is stored and the new-item
// row waits with the first cell's editor open, so that the digits typed next
// go into it. The grids then hold exactly the rows typed.
TEST_F(BoreholeWindowTest, RowsTypedWithKeysAloneInEveryGrid)
{
    using View = TcxGridDBTableView* TfrmHistogramData::*;
    struct Walk {
        int page;
        View view;
        std::vector<std::vector<String>> rows;   // "\t" and "\n" are the keys, anything else is typed
        const char* field;
        const char* shown;   // the field's cells afterwards
    };
    const Walk walks[] = {
        {1, &TfrmHistogramData::cxGridBedInfoView,
         {{"4", "\t", "粉土", "\n"}, {"7.5", "\t", "砂岩", "\n"}, {"1.2", "\n", "粘土", "\n"}}, "FCName", "粘土 粉土 砂岩 "},
        {2, &TfrmHistogramData::cxGridRQDView,
         {{"3", "\t", "2.5", "\t", "2", "\n"}, {"7.5", "\n", "4.1", "\t", "3.9", "\n"}}, "DrillCoreLength", "2.50 4.10 "},
        {3, &TfrmHistogramData::cxGridSPTView, {{"3", "\t", "12", "\n"}, {"6", "\t", "20", "\n"}}, "N635", "12 20 "},
        {4, &TfrmHistogramData::cxGridSampleView, {{"4.5", "\t", "岩样", "\n"}, {"6", "\t", "土样", "\n"}}, "Kinds",
         "岩样 土样 "},
        {5, &TfrmHistogramData::cxGridHydrologyView, {{"4", "\t", "6", "\t", "0.05", "\t", "压水试验", "\n"}}, "K",
         "0.05 "},
    };
    drive = [&](TfrmHistogramData& w) {
        TypeHeader("ZK9", "7.5");
        for (const Walk& walk : walks) {
            SCOPED_TRACE(walk.field);
            TcxGridDBTableView* view = w.*walk.view;
            TcxCustomDataController* data = view->GetDataController();
            TcxGridEditingController* editing = view->GetController()->GetEditingController();
            w.cxPageControl1->SetActivePageIndex(walk.page);
            ProcessPendingMessages();
            FocusNewItemRow(view);
            for (const std::vector<String>& row : walk.rows) {
                const int before = data->GetRecordCount();
                for (size_t k = 0; k < row.size(); ++k) {
                    const String& step = row[k];
                    SCOPED_TRACE(step);
                    if (step == "\t" || step == "\n") {
                        Key(step == "\t" ? VK_TAB : VK_RETURN);
                    } else {
                        Type(step);
                        auto* list = dynamic_cast<TcxCustomDropDownEdit*>(editing->GetEdit());
                        if (list && list->GetDroppedDown()) Key(VK_RETURN);
                        continue;
                    }
                    // Wherever the key left the typing, an editor is open there with the focus.
                    ASSERT_TRUE(editing->IsEditing());
                    TcxCustomEdit* edit = editing->GetEdit();
                    EXPECT_TRUE(edit->GetVisible() && edit->Focused());
                    const bool rowEnds = k + 1 == row.size();
                    EXPECT_EQ(data->GetRecordCount(), before + (rowEnds ? 1 : 0));
                    EXPECT_TRUE(data->IsNewItemRowFocused());
                    if (rowEnds) EXPECT_EQ(view->GetController()->GetFocusedItem(), FirstTypedColumn(view));
                    // A list's cell shows its button.
                    if (dynamic_cast<TcxCustomDropDownEdit*>(edit)) EXPECT_GT(edit->GetViewInfo()->GetButtonCount(), 0);
                }
            }
            EXPECT_EQ(ColumnText(view, walk.field), walk.shown);
            EXPECT_EQ(data->GetRecordCount(), int(walk.rows.size()));
        }
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        ClickButton(w.tbutSave);
    };
    frmMain->mnuHistogramAddClick(nullptr);
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(ShellRows("select FCdepth, FCName from dbBedInfo order by FCdepth; select * from dbRQD order by Depth;"
                        "select * from dbSPT order by Depth; select * from dbSample order by Depth;"
                        "select * from dbHydrology"),
              "1.2|粘土\n4.0|粉土\n7.5|砂岩\nZK9|3.0|2.5|2.0\nZK9|7.5|4.1|3.9\nZK9|3.0|12\nZK9|6.0|20\n"
              "ZK9|4.5|岩样\nZK9|6.0|土样\nZK9|4.0|6.0|0.05|压水试验\n");
}

// A click on the new-item row while a row's editor is open takes the typing
// there: the editor closes with its row, and what is typed next starts the
// new row, not the row clicked before.
TEST_F(BoreholeWindowTest, AClickOnTheNewItemRowWhileEditingTakesTheTypingThere)
{
    drive = [&](TfrmHistogramData& w) {
        TcxGridDBTableView* view = OneCoreRun(w);
        TcxGridEditingController* editing = view->GetController()->GetEditingController();
        auto* layout = static_cast<TcxCustomGridTableViewInfo*>(view->GetViewInfo());
        // The stored row's second cell, clicked: its editor opens, and a
        // digit is added to its value.
        const TRect cell = layout->GetRecordsViewInfo()->GetItem(0)->Bounds;
        ClickAt(view->GetSite(), TPoint{cell.left + 80, (cell.top + cell.bottom) / 2});
        ASSERT_TRUE(editing->IsEditing());
        ASSERT_FALSE(view->GetDataController()->IsNewItemRowFocused());
        Key(VK_END);
        Type("6");
        const TRect r = static_cast<TcxGridRowsViewInfo*>(layout->GetRecordsViewInfo())->NewItemRowViewInfo->Bounds;
        ClickAt(view->GetSite(), TPoint{r.left + 30, (r.top + r.bottom) / 2});
        EXPECT_TRUE(view->GetDataController()->IsNewItemRowFocused());
        EXPECT_EQ(view->GetController()->GetFocusedItem(), view->GetColumn(0));
        EXPECT_TRUE(editing->IsEditing());
        EXPECT_EQ(ColumnText(view, "DrillCoreLength"), "2.56 ");
        Type("7.5");
        Key(VK_TAB);
        Type("4.1");
        Key(VK_TAB);
        Type("3.9");
        Key(VK_RETURN);
        EXPECT_EQ(ColumnText(view, "Depth"), "3.00 7.50 ");
        EXPECT_EQ(ColumnText(view, "DrillCoreLength"), "2.56 4.10 ");
        EXPECT_TRUE(boxes.empty()) << boxes[0];
    };
    answers = {IDNO};
    frmMain->mnuHistogramAddClick(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(boxes, std::vector<String>{"当前钻孔数据已被修改，要保存吗？"});
}

// A stratum typed into the new-item row without its bottom, its name taken
// from the list, and left by Tab past its last cell: the row is refused
// with the field's message and stays as typed, the row before keeps its own
// name; Shift+Tab goes back for the depth, and Tab past the name stores it.
TEST_F(BoreholeWindowTest, ARowLeftByTabWithoutItsDepthIsRefusedAndKept)
{
    drive = [&](TfrmHistogramData& w) {
        TypeHeader("ZK9", "7.5");
        TcxGridDBTableView* view = w.cxGridBedInfoView;
        TcxCustomDataController* data = view->GetDataController();
        TypeRows(1, view, {{"4", "粉土"}});
        Key(VK_TAB);
        Type("砂岩");
        auto* list = dynamic_cast<TcxCustomDropDownEdit*>(view->GetController()->GetEditingController()->GetEdit());
        ASSERT_TRUE(list && list->GetDroppedDown());
        Key(VK_RETURN);
        Key(VK_TAB);
        EXPECT_EQ(boxes, std::vector<String>{"必须填写层底深度"});
        EXPECT_EQ(data->GetRecordCount(), 1);
        EXPECT_EQ(ColumnText(view, "FCName"), "粉土 ");
        EXPECT_TRUE(data->IsNewItemRowFocused());
        Input::HoldModifiers(true, false, false);
        Key(VK_TAB);
        Input::ReleaseModifiers();
        EXPECT_EQ(view->GetController()->GetFocusedItem(), view->GetColumn(1));
        Type("7.5");
        Key(VK_TAB);
        Key(VK_TAB);
        EXPECT_EQ(data->GetRecordCount(), 2);
        // Tab through the empty new-item row stores nothing.
        Key(VK_TAB);
        Key(VK_TAB);
        EXPECT_EQ(data->GetRecordCount(), 2);
        EXPECT_TRUE(data->IsNewItemRowFocused());
        EXPECT_EQ(ColumnText(view, "FCName"), "粉土 砂岩 ");
        EXPECT_EQ(ColumnText(view, "FCdepth"), "4.00 7.50 ");
        ClickButton(w.tbutSave);
    };
    frmMain->mnuHistogramAddClick(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(boxes, std::vector<String>{"必须填写层底深度"});
    EXPECT_EQ(ShellRows("select FCdepth, FCName from dbBedInfo order by FCdepth"), "4.0|粉土\n7.5|砂岩\n");
}

// Text that is no number pasted into a number cell, then left by Enter or
// by Tab: the field's own message names it, and right after it the cell is
// still being edited with the text; Esc then gives the cell its value back.
TEST_F(BoreholeWindowTest, TextPastedIntoANumberCellIsRefusedAndEscGivesTheValueBack)
{
    SetClipboardText("十二米");
    drive = [&](TfrmHistogramData& w) {
        TcxGridDBTableView* view = OneCoreRun(w);
        TcxGridEditingController* editing = view->GetController()->GetEditingController();
        auto* layout = static_cast<TcxCustomGridTableViewInfo*>(view->GetViewInfo());
        for (int leave : {VK_RETURN, VK_TAB}) {
            SCOPED_TRACE(leave == VK_RETURN ? "Enter" : "Tab");
            boxes.clear();
            const TRect cell = layout->GetRecordsViewInfo()->GetItem(0)->Bounds;
            ClickAt(view->GetSite(), TPoint{cell.left + 30, (cell.top + cell.bottom) / 2});
            ASSERT_TRUE(editing->IsEditing());
            Input::KeyDown(VK_CONTROL);
            Key('A');
            Key('V');
            Input::KeyUp(VK_CONTROL);
            Key(leave);
            EXPECT_EQ(boxes, std::vector<String>{"“十二米”不是数字：回次深度只能填写数字"});
            ASSERT_TRUE(editing->IsEditing());
            EXPECT_EQ(static_cast<TcxCustomTextEdit*>(editing->GetEdit())->GetText(), "十二米");
            EXPECT_EQ(view->GetController()->GetFocusedItem(), view->GetColumn(0));
            EXPECT_EQ(view->GetDataController()->GetFocusedRowIndex(), 0);
            Key(VK_ESCAPE);
            EXPECT_FALSE(editing->IsEditing());
            EXPECT_EQ(ColumnText(view, "Depth"), "3.00 ");
        }
    };
    answers = {IDOK, IDOK, IDNO};
    frmMain->mnuHistogramAddClick(nullptr);
    EXPECT_EQ(shown, 1);
}

}  // namespace
