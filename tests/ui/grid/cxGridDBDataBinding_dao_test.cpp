// A table view over the point table of a project database: columns made from
// the table's fields, rows written by the sqlite3 shell shown, and a cell
// typed and a record deleted by keys reaching the database.

#include <gtest/gtest.h>

#include <filesystem>

#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/db/DataSource.h"
#include "platform/win/Input.h"
#include "platform/win/ModalHook.h"
#include "tests/dao/DaoFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/data/cxDBDataTestSupport.h"
#include "tests/ui/grid/GridPointTableTestSupport.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridTableController.h"

namespace {

// Runs a table view against a live dataset over the GetPoint table and compares what the grid
// shows, what the dataset holds and what a separate shell reads from the database. SetUp inserts
// five points, opens the project and builds the grid, but sets no data source, so a test decides
// when Bind connects the view and makes its columns. Column and RowOf then turn field names and
// point IDs into the indexes the grid calls take. Tests that act through the grid pump pending
// messages before looking at the result, and those that write check the database through Shell.
class GridDBDataBindingDao : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Another program wrote the points, out of chainage order.
        Shell("INSERT INTO GetPoint (ID, PointType, Dist, Memo) VALUES (1, '起点', 0, 'a'), "
              "(2, '地形点', 12.5, 'b'), (3, '钻孔位置', 30, 'c'), (4, '地形点', 7.25, 'd'), (5, '终点', 50, 'e')");
        // Opened after the insert, so the dataset starts out with all five rows; a test that
        // inserts more through Shell has to close and open Table itself.
        Project.Open();
        // Borrowed pointers: Project keeps its owner in a smart pointer, and TearDown deletes none
        // of these.
        Owner = Project.Owner.get();
        Db = Project.Db;
        Table = Project.Table;

        Grid = MakeGrid(702, 202);
        Grid->SetBorderStyle(cxcbsNone);
        TcxGridLevel* level = Grid->GetRootLevel()->Add(Grid->GetOwner());
        View = static_cast<TcxGridDBTableView*>(Grid->CreateView(ClassOf<TcxGridDBTableView>()));
        // Column names start with this name, the field Dist giving cxGrid1DBTableView1Dist, so
        // renaming the view breaks the tests that spell column names out.
        View->SetName("cxGrid1DBTableView1");
        level->SetGridView(View);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // A test's hook captures that test's locals by reference, so it goes before anything else
        // is taken down. The form follows while Project, a member and so destroyed after TearDown,
        // is still alive, and its pointer is cleared so that the base class meets no dangling one.
        SetModalHook(nullptr);
        delete Form;
        Form = nullptr;
        GridTest::TearDown();
    }
    std::string Shell(const std::string& Sql) const { return Project.Shell(Sql); }
    TcxGridItemDBDataBinding* Binding(int AIndex) const { return View->GetColumn(AIndex)->GetDataBinding(); }
    // The view over the table, one column per field.
    void Bind()
    {
        // The source comes first, because CreateAllItems takes its fields from the source's
        // dataset and makes nothing without one. A further call adds a second set of columns
        // instead of replacing the first, so call Bind once per test.
        View->GetDataController()->SetDataSource(&Source);
        View->GetDataController()->CreateAllItems();
        ProcessPendingMessages();
    }
    int Column(const String& AFieldName)
    {
        // The first match wins, so with two sets of columns the index is that of the older one.
        // Callers pass the result on unchecked, which means a field name without a column reaches
        // the grid as -1.
        for (int i = 0; i < View->GetItemCount(); ++i)
            if (Binding(i)->GetFieldName() == AFieldName) return i;
        return -1;
    }
    // The row showing the point with AID.
    int RowOf(int AID)
    {
        // Matches the text shown in the ID column, so Bind must have run. Look a row up again
        // after each change instead of keeping its number, since deleting a record moves the rows
        // behind it; an ID that no held row shows gives -1.
        TcxCustomDataController* data = View->GetDataController();
        for (int r = 0; r < data->GetRowCount(); ++r)
            if (data->GetRowDisplayText(data->GetRowInfo(r), Column("ID")) == std::to_string(AID)) return r;
        return -1;
    }

    // Order matters here: Hive and Project are built from Dir, and members are destroyed in
    // reverse, so the directory outlives both. Source refers into Project and has to stay below it
    // too.
    testsupport::TempDir Dir;
    testsupport::EnvScope Hive{"LORVANE_REGISTRY_DIR", Dir.File("registry")};
    gridtest::TPointTableProject Project{Dir};
    TComponent* Owner = nullptr;
    TDaoDatabase* Db = nullptr;
    TDaoTable* Table = nullptr;
    TDataSource& Source = Project.Source;
    TcxGrid* Grid = nullptr;
    TcxGridDBTableView* View = nullptr;
};

TEST_F(GridDBDataBindingDao, EveryFieldGetsAColumnNamedAfterTheViewAndTheField)
{
    // Without a dataset there is nothing to make.
    View->GetDataController()->CreateAllItems();
    EXPECT_EQ(View->GetItemCount(), 0);
    EXPECT_FALSE(View->GetDataController()->IsDataChangeable());

    Bind();
    EXPECT_TRUE(View->GetDataController()->IsDataChangeable());
    // Fatal on purpose: the loop uses one index for both the columns and the fields, and a
    // differing count would run it past the shorter list.
    ASSERT_EQ(View->GetItemCount(), Table->GetFieldCount());
    for (int i = 0; i < View->GetItemCount(); ++i) {
        TField* field = Table->GetFields()->Fields(i);
        SCOPED_TRACE(field->GetFieldName());
        EXPECT_EQ(Binding(i)->GetFieldName(), field->GetFieldName());
        EXPECT_EQ(View->GetItem(i)->GetName(), "cxGrid1DBTableView1" + field->GetFieldName());
        EXPECT_EQ(View->GetItem(i)->GetCaption(), field->GetDisplayName());
    }
    EXPECT_EQ(View->GetItem(Column("Dist"))->GetName(), "cxGrid1DBTableView1Dist");
    EXPECT_EQ(View->GetDataController()->GetRowCount(), 5);
    EXPECT_EQ(View->GetDataController()->GetScrollBarPos(), -1);   // not in grid mode: the controller's own top record

    // A second set takes numbered names.
    View->GetDataController()->CreateAllItems();
    // The second set follows the first, so its Dist column stands one whole field count further
    // on; the plain name is taken and the new column gets a 1 at its end.
    EXPECT_EQ(View->GetItem(Table->GetFieldCount() + Column("Dist"))->GetName(), "cxGrid1DBTableView1Dist1");
    View->GetDataController()->DeleteAllItems();
    EXPECT_EQ(View->GetItemCount(), 0);
    EXPECT_EQ(View->GetNextID(), 0);
}

TEST_F(GridDBDataBindingDao, AFieldNameBindsTheColumnAndAnotherOneForgetsItsFilterValues)
{
    Bind();
    TcxGridItemDBDataBinding* binding = Binding(Column("Memo"));
    binding->GetFilterMRUValueItems()->Add(new TcxGridFilterMRUValueItem(Variant(String("a")), "a"));
    // Setting the name the column already has changes nothing, so the remembered value stays; only
    // the different name two lines down empties the list.
    binding->SetFieldName("Memo");
    EXPECT_EQ(binding->GetFilterMRUValueItems()->GetCount(), 1);
    binding->SetFieldName("PointType");
    EXPECT_EQ(binding->GetFilterMRUValueItems()->GetCount(), 0);
    EXPECT_EQ(binding->GetField(), Table->FindField("PointType"));

    // A name the table lacks leaves the column unbound.
    binding->SetFieldName("NoSuchField");
    EXPECT_EQ(binding->GetField(), nullptr);
    String caption;
    binding->GetDefaultCaption(caption);
    EXPECT_EQ(caption, "NoSuchField");
    // caption still holds NoSuchField at this point, so the empty result shows that the call
    // overwrites its argument when there is no field to filter by.
    binding->GetFilterFieldName(caption);
    EXPECT_EQ(caption, "");
    EXPECT_EQ(binding->GetDefaultWidth(), 64);
}

TEST_F(GridDBDataBindingDao, TheDefaultWidthIsTheFieldsDisplayWidthInNoughtsAndNeverBelowTheMinimum)
{
    Bind();
    TcxCustomGridTableItem* memo = View->GetItem(Column("Memo"));
    TcxCanvas* canvas = View->GetViewInfo()->GetCanvas();
    TcxViewParams params;
    // The expected width is measured with the column's own content font, no record being given, so
    // the test holds for whatever font the machine supplies.
    memo->GetStyles()->GetContentParams(nullptr, params);
    canvas->SetFont(params.Font);
    const int nought = canvas->TextWidth("0");
    ASSERT_GT(nought, 0);
    // Keeps the second case meaningful: one nought plus 4 must fall short of the minimum of 20.
    // With a nought 7 wide, a display width of 10 gives 10 * 7 + 4 = 74, while a display width of
    // 1 gives 11 and is raised to 20.
    ASSERT_LT(nought + 4, 20);
    struct Case {
        int displayWidth;
        int width;
    } cases[] = {{10, nought * 10 + 4}, {1, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayWidth);
        Table->FindField("Memo")->SetDisplayWidth(c.displayWidth);
        EXPECT_EQ(memo->GetDataBinding()->GetDefaultWidth(), c.width);
    }
}

TEST_F(GridDBDataBindingDao, ACellTypedAndARecordDeletedByKeysReachTheDatabase)
{
    Bind();
    // The simulated keys need a focused window, so the grid's site takes the focus before a record
    // and a column are chosen.
    View->GetSite()->SetFocus();
    ProcessPendingMessages();
    TcxCustomGridTableController* controller = View->GetTableController();
    controller->SetFocusedRecordIndex(RowOf(2));
    View->GetItem(Column("Memo"))->SetFocused(true);
    ProcessPendingMessages();
    // Typing on the focused cell opens its editor, and the character replaces the old text "b"
    // instead of being added to it, which is why the database ends up with this character alone.
    Input::Type("新");
    ProcessPendingMessages();
    ASSERT_TRUE(View->GetItem(Column("Memo"))->IsEditing());
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    controller->SetFocusedRecordIndex(RowOf(4));   // leaving the record posts it
    ProcessPendingMessages();
    // Shell puts a space after each value, hence the one at the end here and in the ID list "1 2 4
    // 5 " below.
    EXPECT_EQ(Shell("SELECT Memo FROM GetPoint WHERE ID = 2"), "新 ");

    std::vector<TModalLoopInfo> asked;
    // The deletion asks in a modal message box that would otherwise wait for a user. The hook
    // answers OK to a message box and 0 to other loops, and records each one so that the test can
    // demand exactly one question.
    SetModalHook([&](const TModalLoopInfo& Info) -> int {
        asked.push_back(Info);
        return Info.Kind == "messagebox" ? IDOK : 0;
    });
    controller->SetFocusedRecordIndex(RowOf(3));
    ProcessPendingMessages();
    Input::KeyPress(VK_DELETE);
    ProcessPendingMessages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, "删除当前记录吗?");
    EXPECT_EQ(Shell("SELECT ID FROM GetPoint ORDER BY ID"), "1 2 4 5 ");
    EXPECT_EQ(View->GetDataController()->GetRowCount(), 4);
}

// An editor that may show the data's own text only where a part of the text
// is asked for, formatting the full text itself.
class TPartTextProperties : public TcxTextEditProperties {
    LORVANE_CLASS(TPartTextProperties, TcxTextEditProperties)
public:
    explicit TPartTextProperties(TPersistent* AOwner) : TcxTextEditProperties(AOwner) {}
    // A Flag of 0 lets the field's text through; any other value makes the editor format the value
    // itself. The plain "12.5" expected with this class therefore needs the view to pass a nonzero
    // Flag for each row, the first included.
    bool CanUseDataDisplayText(int Flag) override { return !Flag; }
};

// The view asks a column's editor for the full text of every record alike:
// the first record is no exception.
TEST_F(GridDBDataBindingDao, EveryRowsTextComesFromTheSameSource)
{
    // The prefix marks text that came through the field, so a cell shows at a glance which source
    // it used.
    Table->FieldByName("Dist")->OnGetText = [](TField* F, String& Text, bool) { Text = "约" + F->GetAsString(); };
    Bind();
    TcxCustomDataController* data = View->GetDataController();
    const struct {
        int id;
        // own is what the editor makes of the bare value, field what OnGetText returns: "12.5"
        // against "约12.5".
        const char* own, *field;
    } rows[] = {{1, "0", "约0"}, {2, "12.5", "约12.5"}, {3, "30", "约30"}, {4, "7.25", "约7.25"}, {5, "50", "约50"}};
    struct Case {
        TClass properties;
        bool ownText;
    } const cases[] = {{ClassOf<TPartTextProperties>(), true}, {ClassOf<TcxTextEditProperties>(), false}};
    for (const Case& c : cases) {
        // Both passes use the same column and records, so texts kept from the first editor class
        // would fail the second pass.
        View->GetColumn(Column("Dist"))->SetPropertiesClass(c.properties);
        ProcessPendingMessages();
        for (const auto& r : rows)
            EXPECT_EQ(data->GetRowDisplayText(data->GetRowInfo(RowOf(r.id)), Column("Dist")), c.ownText ? r.own : r.field)
                << r.id;
    }
}

TEST_F(GridDBDataBindingDao, InGridModeTheScrollBarFollowsTheRecordNumbers)
{
    Bind();
    View->GetDataController()->GetDataModeController()->SetGridMode(true);
    ProcessPendingMessages();
    ASSERT_TRUE(View->GetDataController()->IsGridModeScrollingByRecNo());
    // Scroll positions count from 0 and record numbers from 1, so position 3 makes record 4 the
    // current one.
    ASSERT_TRUE(View->GetDataController()->SetScrollBarPos(3));
    EXPECT_EQ(Table->GetRecNo(), 4);
    EXPECT_EQ(View->GetDataController()->GetScrollBarPos(), 3);
    // Five records and the ten rows shown at once, less one.
    EXPECT_EQ(View->GetDataController()->GetScrollBarRecordCount(), 5 + View->GetTableController()->GetVisibleRecordCount() - 1);
    // The dataset moved by other code: the scroll bar shows where it is now.
    for (int recNo : {2, 5, 1}) {
        // No messages are pumped between the move and the check: the scroll bar has to follow the
        // dataset at once.
        Table->SetRecNo(recNo);
        EXPECT_EQ(View->GetSite()->GetVScrollBar()->WantedState.Position, recNo - 1) << recNo;
    }
}

// Selected rows deleted in grid mode go from the database, and the grid then
// shows what it shows on a fresh open of what is left.
TEST_F(GridDBDataBindingDao, RowsDeletedInGridModeLeaveWhatAFreshOpenShows)
{
    std::string more;
    // Builds "(6, '地形点', 12), (7, '地形点', 14)" and so on up to 40, with no comma before the first;
    // with the five from SetUp that makes 40 points.
    for (int id = 6; id <= 40; ++id)
        more += std::string(more.empty() ? "" : ", ") + "(" + std::to_string(id) + ", '地形点', " + std::to_string(id * 2) + ")";
    Shell("INSERT INTO GetPoint (ID, PointType, Dist) VALUES " + more);
    // The shell's insert bypasses the open dataset, which has to be reopened to see the new rows.
    Table->Close();
    Table->Open();
    View->GetOptionsSelection()->SetMultiSelect(true);
    // No hook is set in this test, so a confirmation box would have nobody to answer it.
    View->GetOptionsData()->SetDeletingConfirmation(false);
    TcxCustomDataController* data = View->GetDataController();
    View->GetDataController()->GetDataModeController()->SetGridMode(true);
    Bind();
    ASSERT_TRUE(data->IsGridMode());
    // The rows of IDs 3, 4 and 6, by their place in the window.
    for (int id : {3, 4, 6}) data->ChangeRowSelection(RowOf(id), true);
    ASSERT_EQ(data->GetSelectedCount(), 3);
    // Rows behind a deleted one move up, so row numbers taken beforehand go stale during the
    // deletion. Two neighbours and one row apart from them would show a wrong record being hit.
    data->DeleteSelection();
    ProcessPendingMessages();
    std::string left;
    for (int id = 1; id <= 40; ++id)
        if (id != 3 && id != 4 && id != 6) left += std::to_string(id) + " ";
    EXPECT_EQ(Shell("SELECT ID FROM GetPoint ORDER BY ID"), left);

    auto shown = [&] {
        std::vector<String> rows;
        for (int r = 0; r < data->GetRowCount(); ++r) rows.push_back(data->GetRowDisplayText(data->GetRowInfo(r), Column("ID")));
        return rows;
    };
    // Copied before the reopening, and checked for content because two empty lists would compare
    // equal.
    const std::vector<String> afterDelete = shown();
    ASSERT_FALSE(afterDelete.empty());
    Table->Close();
    Table->Open();
    ProcessPendingMessages();
    EXPECT_EQ(afterDelete, shown());
}

TEST_F(GridDBDataBindingDao, ADataSourceOwnedElsewhereIsListedForTheFormDesigner)
{
    // The two sources differ in owner alone: elsewhere hangs under a separate component, beside
    // under the view's own owner, and both read the same table.
    auto* dataModule = new TComponent(Owner);
    auto* elsewhere = new TDataSource(dataModule);
    elsewhere->SetDataSet(Table);
    auto* beside = new TDataSource(View->GetOwner());
    beside->SetDataSet(Table);
    View->SetDesigning(true, false);
    View->GetDataController()->SetDataSource(elsewhere);
    // The link holds the source's owner, not the source itself.
    EXPECT_EQ(View->FakeComponentLink1, dataModule);
    // One on the view's own form needs no link.
    View->GetDataController()->SetDataSource(beside);
    EXPECT_EQ(View->FakeComponentLink1, nullptr);
    // The link is empty after the step before, so it is filled again to let the null source below
    // show that it clears it.
    View->GetDataController()->SetDataSource(elsewhere);
    EXPECT_EQ(View->FakeComponentLink1, dataModule);
    View->GetDataController()->SetDataSource(nullptr);
    EXPECT_EQ(View->FakeComponentLink1, nullptr);
    View->SetDesigning(false, false);
}

TEST_F(GridDBDataBindingDao, ASummaryIsStoredUnderItsColumnsName)
{
    Bind();
    TcxDataSummaryItem* added =
        View->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add(View->GetItem(Column("Dist")), spFooter, skSum);
    auto* item = dynamic_cast<TcxGridDBTableSummaryItem*>(added);
    ASSERT_NE(item, nullptr);
    Variant value;
    item->GetPropertyValue("Column", value);
    EXPECT_EQ(value.AsString(), "cxGrid1DBTableView1Dist");
    // Writing the property looks the name up among the view's columns. A name that matches none
    // leaves the summary without a column instead of keeping the previous one or raising an error.
    item->SetPropertyValue("Column", Variant(String("cxGrid1DBTableView1H")));
    EXPECT_EQ(item->GetColumn(), View->GetItem(Column("H")));
    item->SetPropertyValue("Column", Variant(String("nothing")));
    EXPECT_EQ(item->GetColumn(), nullptr);
}

}  // namespace
