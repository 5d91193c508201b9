// The point grid of the section view over GetPoint, driven by posted keys and
// clicks: its columns and footer, editing the three editable cells, the
// selection the delete commands work on, its popup menu, and the columns the
// column menu hides staying hidden when the program is started again.
#include "platform/win/Clipboard.h"
#include "section/PointProcessing.h"
#include "tests/app/WindowsFixture.h"
#include "tests/support/FullRepaint.h"
#include "ui/data/cxDBData.h"
#include "ui/foundation/cxEdit.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridTableController.h"
#include "section/SectionStore.h"

namespace apptest {
namespace {

class PointGrid : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        OpenProject("甲");
        // Out of chainage order, as captures and imports leave them.
        Points({{20, 101}, {0, 100}, {12.5, 99}, {30, 98}});
        Exec("UPDATE GetPoint SET Space = Dist / 2");
        frmMain->tableData->Refresh();
        ProcessPendingMessages();
        boxes.clear();
    }
    TcxGridDBTableView* View() const { return frmMain->cxGrid1DBTableView1; }
    TcxCustomDataController* Data() const { return View()->GetDataController(); }
    int ColumnIndex(const char* FieldName) const { return frmMain->PointGridColumn(FieldName)->GetIndex(); }
    String Cell(int Row, const char* FieldName) const
    {
        return Data()->GetRowDisplayText(Data()->GetRowInfo(Row), ColumnIndex(FieldName));
    }
    // The point numbers down the grid.
    std::vector<String> ShownIDs() const
    {
        std::vector<String> ids;
        for (int r = 0; r < Data()->GetRowCount(); ++r) ids.push_back(Cell(r, "ID"));
        return ids;
    }
    String Footer(const char* FieldName) const
    {
        TcxDataSummary* summary = Data()->GetSummary();
        TcxDataSummaryItems* items = summary->GetFooterSummaryItems();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->GetItemLink() == frmMain->PointGridColumn(FieldName)) return summary->GetFooterSummaryDisplayText(i);
        return "(none)";
    }
    // A point inside the row shown Row-th from the top, in the point-number column.
    POINT RowPoint(int Row) const { return GridRowPoint(View(), Row); }
    void ClickRow(int Row, bool Shift = false, bool Ctrl = false)
    {
        Input::HoldModifiers(Shift, Ctrl, false);
        Input::Click(TInputButton::Left, RowPoint(Row));
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    }
    // Focuses the cell of the row shown Row-th and of the field's column.
    void FocusCell(int Row, const char* FieldName)
    {
        View()->GetSite()->SetFocus();
        View()->GetTableController()->SetFocusedRecordIndex(Row);
        frmMain->PointGridColumn(FieldName)->SetFocused(true);
        ProcessPendingMessages();
    }
    std::vector<int> Selected() const { return frmMain->SelectedPointIDs; }
};

TEST_F(PointGrid, ShowsThePointsByChainageWithTheColumnsAndFooterOfTheLayout)
{
    struct Column {
        const char* field;
        const char* caption;
        int width;
        bool visible, editing;
    } const columns[] = {
        {"ID", "点号", 47, true, false},         {"PointType", "点类型", 89, true, true},
        {"X", "X坐标", 78, true, false},          {"Y", "Y坐标", 78, true, false},
        {"H", "H高程", 88, true, true},           {"SectionAngle", "方位角", 67, true, false},
        {"Angle", "剖面方向", 72, true, false},   {"Dist", "累距", 71, true, false},
        {"Space", "间距", 0, false, false},       {"Layer", "交线图层", 72, true, false},
        {"ObjectType", "交线类型", 0, false, false}, {"Memo", "备注", 95, true, true},
    };
    ASSERT_EQ(View()->GetItemCount(), 12);
    for (int i = 0; i < 12; ++i) {
        const Column& c = columns[i];
        SCOPED_TRACE(c.field);
        TcxGridDBColumn* column = View()->GetColumn(i);
        EXPECT_EQ(column->GetDataBinding()->GetFieldName(), c.field);
        EXPECT_EQ(column->GetCaption(), c.caption);
        if (c.width) EXPECT_EQ(column->GetWidth(), c.width);
        EXPECT_EQ(column->GetVisible(), c.visible);
        EXPECT_EQ(column->GetOptions()->GetEditing(), c.editing);
    }
    EXPECT_EQ(frmMain->PointGridColumn("SectionAngle")->GetOwnProperties()->GetAlignment()->GetHorz(), taRightJustify);
    EXPECT_TRUE(View()->GetOptionsView()->GetIndicator());
    EXPECT_TRUE(View()->GetOptionsView()->GetFooter());
    EXPECT_TRUE(View()->GetOptionsSelection()->GetMultiSelect());
    EXPECT_FALSE(View()->GetOptionsData()->GetInserting());
    EXPECT_EQ(View()->GetDataController()->GetKeyFieldNames(), "ID");
    EXPECT_TRUE(View()->GetDataController()->GetDataModeController()->GetSmartRefresh());

    EXPECT_EQ(ShownIDs(), (std::vector<String>{"2", "3", "1", "4"}));
    EXPECT_EQ(Cell(1, "Dist"), "12.50");
    EXPECT_EQ(Cell(1, "H"), "99.00");
    EXPECT_EQ(Footer("ID"), "Σ 4");
    EXPECT_EQ(Footer("Dist"), "30.00m");
    EXPECT_EQ(Footer("Space"), "Σ 31.25");
    EXPECT_EQ(Footer("H"), "Min 98.00");

    // Below zero the sign stays with the number; a value that rounds to
    // nothing shows no sign at all.
    struct Lowest {
        const char* h;
        const char* footer;
    } const lowest[] = {{"-0.43", "Min -0.43"}, {"-1234.5", "Min -1234.50"}, {"-0.001", "Min 0.00"}, {"0", "Min 0.00"}};
    for (const Lowest& c : lowest) {
        Exec(String("UPDATE GetPoint SET H = ") + c.h + ", Space = -Dist WHERE ID = 4");
        frmMain->tableData->Refresh();
        ProcessPendingMessages();
        EXPECT_EQ(Footer("H"), c.footer) << c.h;
    }
    EXPECT_EQ(Footer("Space"), "Σ -13.75");

    // The precision settings give the shown decimals.
    frmMain->frmSetJD.comboxH = 3;
    frmMain->frmSetJD.comboxDist = 1;
    frmMain->SetJD();
    ProcessPendingMessages();
    EXPECT_EQ(Cell(1, "H"), "99.000");
    EXPECT_EQ(Cell(1, "Dist"), "12.5");
}

// Columns narrower than the window leave a band right of the header and
// the footer: it is painted as the background, in the window's own size,
// widened, and with more points than the grid shows.
TEST_F(PointGrid, TheBandRightOfTheColumnsIsPaintedAsAFullRepaintPaintsIt)
{
    EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(frmMain->GetHandle(), "opened"));
    frmMain->SetBounds(0, 0, 1200, 800);
    EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(frmMain->GetHandle(), "widened"));
    std::vector<std::pair<double, double>> many;
    for (int i = 0; i <= 40; ++i) many.push_back({double(i), 100.0 + i % 2});
    Points(many);
    EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(frmMain->GetHandle(), "many points"));
}

TEST_F(PointGrid, TheTypeTheElevationAndTheRemarkAreEditedInPlace)
{
    Exec("INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater, HaveRock, Bedrock) "
         "VALUES (\"ZK7\", 310.5, 10.2, \"1:100\", \"91 3.5 75 10.2\", \"干孔\", False, 0)");
    frmMain->dbMd->dbBasic->Close();
    frmMain->dbMd->dbBasic->Open();

    // The elevation of point 3 (second row) through the calculator editor.
    FocusCell(1, "H");
    Input::Type("123.5");
    Key(VK_RETURN);
    Key(VK_DOWN);
    EXPECT_EQ(Rows("SELECT H FROM GetPoint WHERE ID = 3"), std::vector<String>{"123.5"});
    EXPECT_TRUE(frmMain->OpenSection.Modified);

    // A type chosen from the list: "地形点" is the fourth; seven down is "钻孔位置".
    FocusCell(0, "PointType");
    // Enter opens the editor (F2 is the link's key in this window), F4 its list.
    Key(VK_RETURN);
    Key(VK_F4);
    Press(VK_DOWN, 7);
    Key(VK_RETURN);
    Key(VK_DOWN);
    EXPECT_EQ(Rows("SELECT PointType FROM GetPoint WHERE ID = 2"), std::vector<String>{"钻孔位置"});

    // The remark's button picks a borehole: its number and elevation go in.
    onWindow = [&](const TModalLoopInfo& info) {
        ASSERT_EQ(info.Caption, "选择一个钻孔");
        // The row left current is the one picked.
        frmMain->dbMd->dbBasic->First();
        dynamic_cast<TForm*>(TWinControl::FindControl(info.Window))->ModalResult = mrOk;
    };
    FocusCell(0, "Memo");
    Key(VK_RETURN);
    Input::HoldModifiers(false, true, false);
    Input::KeyPress(VK_RETURN);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(shown, std::vector<String>{"选择一个钻孔"});
    EXPECT_EQ(Rows("SELECT Memo, H FROM GetPoint WHERE ID = 2"), std::vector<String>{"ZK7|310.5"});
    EXPECT_TRUE(boxes.empty()) << boxes.at(0).Text;
    // Only those three are edited: typing on a chainage changes nothing.
    FocusCell(2, "Dist");
    Input::Type("5");
    Key(VK_RETURN);
    Key(VK_DOWN);
    EXPECT_EQ(Rows("SELECT Dist FROM GetPoint WHERE ID = 1"), std::vector<String>{"20"});
}

// The remark's button clicked and a borehole double-clicked in the picker,
// as a person picks it: the picker opens while the button's release is
// being handled and closes on the second press, so the editor it came from
// is hidden and out of the grid by the time that release, and the second
// one, are done with. Neither may reach a control that has no window.
TEST_F(PointGrid, ABoreholeDoubleClickedInThePickerOpenedByTheRemarksButton)
{
    for (const char* zk : {"ZK1", "ZK7"})
        Exec(String("INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater, HaveRock, Bedrock) "
                    "VALUES (\"") + zk + "\", 310.5, 10.2, \"1:100\", \"91 3.5 75 10.2\", \"干孔\", False, 0)");
    frmMain->dbMd->dbBasic->Close();
    frmMain->dbMd->dbBasic->Open();
    Exec("UPDATE GetPoint SET PointType = \"钻孔位置\" WHERE ID = 2");
    frmMain->tableData->Refresh();
    ProcessPendingMessages();
    onWindow = [&](const TModalLoopInfo& info) {
        ASSERT_EQ(info.Caption, "选择一个钻孔");
        auto* picker = Window<TForm>(info);
        ProcessPendingMessages();
        // Over the main window, as the other dialogs.
        const TRect owner = frmMain->GetBoundsRect(), r = picker->GetBoundsRect();
        EXPECT_LE(std::abs((r.left + r.right) - (owner.left + owner.right)), 1);
        EXPECT_LE(std::abs((r.top + r.bottom) - (owner.top + owner.bottom)), 1);
        auto* view = dynamic_cast<TcxGridDBTableView*>(picker->FindComponent("cxGrid1DBTableView1"));
        ASSERT_NE(view, nullptr);
        Input::DoubleClick(TInputButton::Left, GridRowPoint(view, 1));
    };
    FocusCell(0, "Memo");
    Key(VK_RETURN);
    TcxCustomEdit* edit = View()->GetController()->GetEditingController()->GetEdit();
    ASSERT_NE(edit, nullptr);
    const TRect button = edit->GetViewInfo()->GetButton(0)->Bounds;
    const TPoint at = edit->ClientToScreen(TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    Input::Click(TInputButton::Left, POINT{at.x, at.y});
    ProcessPendingMessages();
    EXPECT_EQ(shown, std::vector<String>{"选择一个钻孔"});
    EXPECT_TRUE(boxes.empty()) << boxes.at(0).Text;
    EXPECT_EQ(Rows("SELECT Memo, H FROM GetPoint WHERE ID = 2"), std::vector<String>{"ZK7|310.5"});
    EXPECT_FALSE(View()->GetTableController()->IsEditing());
    // The grid goes on as before: the next remark is typed in place.
    FocusCell(1, "Memo");
    Input::Type("x");
    Key(VK_RETURN);
    Key(VK_DOWN);
    EXPECT_TRUE(boxes.empty()) << boxes.at(0).Text;
    EXPECT_EQ(Rows("SELECT Memo FROM GetPoint WHERE ID = 3"), std::vector<String>{"x"});
}

// An editor left by the arrows closes with its row: the text typed or
// pasted into one remark never shows in, nor goes into, the next row's.
TEST_F(PointGrid, AnEditorLeftByTheArrowsStaysWithItsRow)
{
    SetClipboardText("陡坎边");
    const auto paste = [] {
        Input::HoldModifiers(false, true, false);
        Input::KeyPress('V');
        Input::ReleaseModifiers();
    };
    struct Step {
        const char* what;
        std::function<void()> keys;
        int leave;   // the arrow that leaves the row
        const char* id;
        const char* memo;
    };
    // Shown by chainage: points 2, 3, 1, 4.
    const Step steps[] = {
        {"a letter typed", [] { Input::Type("a"); }, VK_DOWN, "2", "a"},
        {"pasted", paste, VK_DOWN, "3", "陡坎边"},
        {"pasted after a letter", [&] { Input::Type("b"); paste(); }, VK_UP, "1", "b陡坎边"},
    };
    FocusCell(0, "Memo");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.keys();
        Key(s.leave);
        EXPECT_FALSE(View()->GetTableController()->IsEditing());
        EXPECT_EQ(Rows(String("SELECT Memo FROM GetPoint WHERE ID = ") + s.id), std::vector<String>{s.memo});
    }
    EXPECT_EQ(Rows("SELECT ID, Memo FROM GetPoint WHERE Memo IS NOT NULL ORDER BY ID"),
              (std::vector<String>{"1|b陡坎边", "2|a", "3|陡坎边"}));
}

// A command reads the points as the grid shows them: an elevation typed
// and not yet posted goes in first, from an editor still open or from a row
// still being edited, whatever reaches the command (menu keys, the bar's
// link, the tool bar); a value the field refuses stops the command there.
TEST_F(PointGrid, ACommandPostsTheElevationTypedBeforeItReadsThePoints)
{
    struct Case {
        const char* what;
        bool enter;   // the editor closed, the row still being edited
        std::function<void()> command;
        const char* zeroH;   // what the table holds at 12.5 m afterwards
    };
    // 删除所有高程为零的地形点 deletes in the table with a statement: a zero
    // still in the grid only would leave the point; sorting reopens the table.
    const Case cases[] = {
        {"editor open, 删除所有高程为零的地形点 by the menu keys", false, [] { Choose('D', 'D'); }, ""},
        {"row being edited, the same", true, [] { Choose('D', 'D'); }, ""},
        {"editor open, 按累距排序 by the menu keys", false, [] { Choose('D', 'B'); }, "12.5|0"},
        {"row being edited, 按累距排序 by the command", true, [] { frmMain->Processing->mnuDataSort.Execute(); }, "12.5|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Points({{20, 101}, {0, 100}, {12.5, 99}, {30, 98}});
        ProcessPendingMessages();
        answers.assign({IDYES});
        boxes.clear();
        FocusCell(1, "H");
        Input::Type("0");
        ProcessPendingMessages();
        if (c.enter) Key(VK_RETURN);
        EXPECT_EQ(Cell(1, "H"), c.enter ? "0.00" : "99.00");
        c.command();
        EXPECT_EQ(Rows("SELECT Dist, H FROM GetPoint WHERE Dist = 12.5"),
                  c.zeroH[0] ? std::vector<String>{c.zeroH} : std::vector<String>{});
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM GetPoint WHERE H <> 0"), std::vector<String>{"3"});
    }
}

TEST_F(PointGrid, RowsAreSelectedByMouseAndKeysAndTheDeleteCommandAsksWithTheCount)
{
    struct Case {
        const char* what;
        std::function<void()> input;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"a click", [this] { ClickRow(1); }, {3}},
        {"Shift+click", [this] { ClickRow(3, true); }, {3, 1, 4}},
        {"Ctrl+click takes one out", [this] { ClickRow(2, false, true); }, {3, 4}},
        {"Shift+Up from a clicked row", [this] {
             ClickRow(2);
             Input::HoldModifiers(true, false, false);
             Input::KeyPress(VK_UP);
             Input::KeyPress(VK_UP);
             Input::ReleaseModifiers();
             ProcessPendingMessages();
         }, {2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.input();
        std::vector<int> got = Selected();
        std::vector<int> want = c.selected;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_TRUE(frmMain->mnuDeleteSelect.GetEnabled());
        EXPECT_TRUE(frmMain->mnupupDeleteSelect.GetEnabled());
    }
    // The three rows go after the question names their count.
    // 数据 holds two items of the letter S: S highlights this one, Enter runs it.
    answers.push_back(IDYES);
    AltKey('D');
    Input::KeyPress('S');
    Key(VK_RETURN);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "确实要删除所选择的 3 条记录吗？");
    EXPECT_EQ(Rows("SELECT ID FROM GetPoint"), std::vector<String>{"4"});
    EXPECT_EQ(ShownIDs(), std::vector<String>{"4"});
    EXPECT_TRUE(frmMain->OpenSection.Modified);
}

// The commands that reopen the point table have the grid read the points
// once each (the close before only empties it), and it then shows the
// table's points in chainage order.
TEST_F(PointGrid, TheSortFilterAndDeleteCommandsReadThePointsOnce)
{
    int reads = 0;
    TObject counter;
    Data()->AddDataChangedListener(&counter, [&](TObject*) { reads += Data()->GetRecordCount() > 0; });
    const struct {
        const char* Name;
        void (TfrmMain::*Command)(TObject*);
    } commands[] = {{"sort", &TfrmMain::mnuDataSortClick},
                    {"filter", &TfrmMain::mnuAutoFilterClick},
                    {"delete", &TfrmMain::mnuDeleteZeroHPointClick}};
    for (const auto& c : commands) {
        reads = 0;
        if (c.Command == &TfrmMain::mnuDeleteZeroHPointClick) answers.push_back(IDYES);
        (frmMain->*c.Command)(frmMain);
        ProcessPendingMessages();
        EXPECT_EQ(reads, 1) << c.Name;
        EXPECT_EQ(ShownIDs(), Rows("SELECT ID FROM GetPoint ORDER BY Dist")) << c.Name;
    }
    EXPECT_TRUE(boxes.size() == 1 && answers.empty());
    Data()->RemoveDataChangedListener(&counter);
}

// The text export after the sort, the contour interpolation and the fill
// lists the points as the grid shows them, by point number: the table keeps
// them in the order they came (the captured ones scrambled, the interpolated
// one last), which is no order a surveyor can read.
TEST_F(PointGrid, TheTextExportListsThePointsAsTheGridShowsThem)
{
    Points({{30, 102}, {0, 100}, {20, 0}, {10, 102}, {40, 102}, {50, 104}});
    frmMain->mnuDataSortClick(frmMain);
    answers = {IDYES};
    frmMain->mnuSectionAutoInsertClick(frmMain);
    frmMain->mnuAutoCalcHClick(frmMain);
    ProcessPendingMessages();
    frmMain->frmExportSet.FormCreate();
    for (TLayerTick& t : frmMain->frmExportSet.checklistExportFields)
        t.Checked = t.Name == "点号" || t.Name == "累距" || t.Name == "H高程";
    frmMain->frmExportSet.cmboxCH = 0;
    String grid = "点号,H高程,累距\r\n";
    for (int r = 0; r < Data()->GetRowCount(); ++r) {
        const int record = Data()->GetRowInfo(r).RecordIndex;
        grid += Cell(r, "ID");
        for (const char* field : {"H", "Dist"})
            grid += "," + FloatToStr(Data()->GetValue(record, ColumnIndex(field)).AsDouble());
        grid += "\r\n";
    }
    EXPECT_EQ(grid, "点号,H高程,累距\r\n1,100,0\r\n2,102,10\r\n3,102,20\r\n4,102,30\r\n5,102.5,35\r\n"
                    "6,102,40\r\n7,104,50\r\n");
    EXPECT_EQ(frmMain->ExportTextContent(), grid);
    EXPECT_EQ(boxes.size(), 1u);
}

// The commands that open the point table for a new section have the grid
// read the points once, formatted, or not at all where the table opens
// empty: the points left in a project's table are emptied before they show.
TEST_F(PointGrid, TheProjectOpenImportAndEntryReadThePointsOnce)
{
    int reads = 0;
    TObject counter;
    Data()->AddDataChangedListener(&counter, [&](TObject*) { reads += Data()->GetRecordCount() > 0; });
    // The commands' dialogs answer by script here.
    SetProgramDialogs(&dialogs);
    const String folder = windows->Folder;
    dialogs.OnSelectWork = [&](String& Folder) {
        Folder = folder;
        return int(mrOk);
    };
    dialogs.OnInportData = [](TfrmMain& m) {
        m.InportDataFileName = testsupport::SourceDir() + "/tests/fixtures/app/survey-layout0.txt";
        m.InportDataLayout = 0;
        return int(mrOk);
    };
    dialogs.OnHandKeyInput = [](TfrmMain&, THandKeyInput& e) {
        for (const auto& [dist, h] : std::vector<std::pair<double, double>>{{10, 101}, {0, 100}}) {
            e.DaoTable1->Append();
            e.DaoTable1->FieldByName("Dist")->SetAsFloat(dist);
            e.DaoTable1->FieldByName("H")->SetAsFloat(h);
            e.DaoTable1->Post();
        }
        return int(mrOk);
    };
    const struct {
        const char* Name;
        void (TfrmMain::*Command)(TObject*);
        std::deque<int> Answers;
        int Reads;
    } commands[] = {
        {"survey import", &TfrmMain::mnuInportDataClick, {IDYES}, 1},
        {"manual entry", &TfrmMain::mnuInputSectionClick, {IDYES, IDNO}, 1},
        {"project open", &TfrmMain::mnuChangeDirClick, {IDNO}, 0},
        {"emptying", &TfrmMain::mnuDataClearClick, {IDYES}, 0},
    };
    for (const auto& c : commands) {
        // Each starts from the four points of the fixture, shown.
        Points({{20, 101}, {0, 100}, {12.5, 99}, {30, 98}});
        ProcessPendingMessages();
        frmMain->OpenSection.Modified = true;
        reads = 0;
        answers = c.Answers;
        (frmMain->*c.Command)(frmMain);
        ProcessPendingMessages();
        EXPECT_EQ(reads, c.Reads) << c.Name;
        EXPECT_TRUE(answers.empty()) << c.Name;
        EXPECT_EQ(ShownIDs(), Rows("SELECT ID FROM GetPoint ORDER BY Dist")) << c.Name;
        EXPECT_EQ(Data()->GetRecordCount(), c.Reads ? frmMain->tableData->GetRecordCount() : 0) << c.Name;
    }
    SetProgramDialogs(windows);
    Data()->RemoveDataChangedListener(&counter);
}

// A section with more points than the grid shows, saved and opened again
// through the manager: the grid shows its first points from the top, the
// focused one among them, however far down it was scrolled before.
TEST_F(PointGrid, AReopenedSectionShowsItsFirstPointsWithTheFocusedOneInView)
{
    std::vector<std::pair<double, double>> many;
    for (int i = 0; i <= 60; ++i) many.push_back({double(i), 100.0 + i % 3});
    Points(many);
    ProcessPendingMessages();
    SetProgramDialogs(&dialogs);
    dialogs.OnInputSectionName = [](TfrmMain& m) {
        m.Store->edtSectionName = "长剖面";
        m.Store->edtSectionNumber = "L-1";
        return int(mrOk);
    };
    dialogs.OnManageSection = [](TfrmMain& m) {
        m.Store->ManagerOpen(1);
        return int(mrOk);
    };
    frmMain->mnuSaveClick(frmMain);
    ASSERT_FALSE(frmMain->OpenSection.Modified);
    TcxCustomGridTableController* controller = View()->GetTableController();
    struct Case {
        const char* what;
        std::function<void()> before;
    } const cases[] = {
        {"opened over the same section, scrolled to its end", [&] { Key(VK_END); }},
        {"opened after 新建", [&] { frmMain->mnuNewClick(frmMain); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View()->GetSite()->SetFocus();
        controller->SetFocusedRecordIndex(40);
        ProcessPendingMessages();
        c.before();
        ProcessPendingMessages();
        frmMain->mnuManageSectionClick(frmMain);
        ProcessPendingMessages();
        ASSERT_EQ(Data()->GetRowCount(), 61);
        EXPECT_EQ(controller->GetTopRecordIndex(), 0);
        const int focused = Data()->GetFocusedRowIndex();
        EXPECT_EQ(focused, 0);
        EXPECT_LE(focused, controller->GetLastVisibleRecordIndex());
        EXPECT_EQ(Cell(0, "Dist"), "0.00");
    }
    EXPECT_TRUE(boxes.empty()) << boxes.at(0).Text;
    SetProgramDialogs(windows);
}

TEST_F(PointGrid, TheRightButtonAndTheMenuKeyOpenThePopupMenu)
{
    // A right click on the third row focuses it; the popup's delete takes it alone, unasked.
    Input::Click(TInputButton::Right, RowPoint(2));
    Input::KeyPress('S');
    ProcessPendingMessages();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Rows("SELECT ID FROM GetPoint ORDER BY ID"), (std::vector<String>{"2", "3", "4"}));

    // The menu key on the focused first row.
    ClickRow(0);
    Input::KeyPress(VK_APPS);
    Input::KeyPress('S');
    ProcessPendingMessages();
    EXPECT_EQ(Rows("SELECT ID FROM GetPoint ORDER BY ID"), (std::vector<String>{"3", "4"}));
    EXPECT_EQ(ShownIDs(), (std::vector<String>{"3", "4"}));
}

TEST_F(PointGrid, AColumnHiddenByTheColumnMenuStaysHiddenWhenTheProgramStartsAgain)
{
    TMenuItem* x = MenuItem("X坐标");
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->GetChecked());
    // 列表, then the third item.
    Input::KeyDown(VK_MENU);
    Input::KeyPress('L');
    Input::KeyUp(VK_MENU);
    Press(VK_DOWN, 2);
    Key(VK_RETURN);
    EXPECT_FALSE(frmMain->PointGridColumn("X")->GetVisible());
    EXPECT_FALSE(MenuItem("X坐标")->GetChecked());

    // The program ends and starts again with the project.
    TdbMd* data = frmMain->dbMd;
    delete frmMain;
    delete data;
    ProcessPendingMessages();
    CreateMain();
    frmMain->BuildWindow();
    frmMain->Show();
    ProcessPendingMessages();
    OpenProject("甲");
    EXPECT_FALSE(frmMain->PointGridColumn("X")->GetVisible());
    EXPECT_TRUE(frmMain->PointGridColumn("Y")->GetVisible());
    EXPECT_FALSE(MenuItem("X坐标")->GetChecked());

    // Ticked again, it shows.
    MenuItem("X坐标")->Click();
    EXPECT_TRUE(frmMain->PointGridColumn("X")->GetVisible());
}

}  // namespace
}  // namespace apptest
