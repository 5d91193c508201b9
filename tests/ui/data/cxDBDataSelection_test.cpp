#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/ui/data/cxDBDataTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/data/cxDataConsts.h"

namespace {

// A window of five rows over twenty records ID = 10 .. 200.
class DBGridSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        cxdbtest::MakeTable(DS, 20, [](int i) { return i * 1.0; });
        Source.SetDataSet(&DS);
        B.DC.SetDataSource(&Source);
        B.DC.GetDataModeController()->SetGridModeBufferCount(5);
        B.DC.GetDataModeController()->SetGridMode(true);
        ASSERT_TRUE(B.DC.IsGridMode());
        B.DC.SetMultiSelect(true);
        B.DC.ClearSelection();
    }
    int CurrentId() { return DS.FieldByName("ID")->GetAsInteger(); }
    void GoTo(int AId) { ASSERT_TRUE(DS.Locate("ID", AId, TLocateOptions())); }
    // The IDs of the selected records, in the selection's order.
    std::string SelectedIds()
    {
        std::string s;
        TcxDBDataSelection* selection = B.DC.DBSelection();
        for (int i = 0; i < selection->BookmarkCount(); ++i) {
            const TBookmarkStr saved = DS.GetBookmarkStr();
            DS.DisableControls();
            DS.SetBookmarkStr(selection->Bookmarks(i));
            s += (s.empty() ? "" : " ") + std::to_string(CurrentId());
            DS.SetBookmarkStr(saved);
            DS.EnableControls();
        }
        return s;
    }
    // The selected rows of the window, as IDs.
    std::string SelectedRowIds()
    {
        std::string s;
        for (int row = 0; row < B.DC.GetRowCount(); ++row)
            if (B.DC.IsRowSelected(row)) s += (s.empty() ? "" : " ") + VarToStr(B.DC.GetValue(row, 0));
        return s;
    }

    TClientDataSet DS{nullptr};
    TDataSource Source{nullptr};
    cxdbtest::TBound B{nullptr};
};

// Rows picked in one window stay selected when the window moves away and
// back, and only their rows show as selected.
TEST_F(DBGridSelection, SelectedRowsAreKeptByBookmarkAsTheWindowMoves)
{
    B.DC.ChangeRowSelection(3, true);   // 40
    B.DC.ChangeRowSelection(1, true);   // 20
    EXPECT_EQ(SelectedIds(), "20 40");
    EXPECT_EQ(B.DC.GetSelectedCount(), 2);
    struct TStep {
        const char* Name;
        std::function<void()> Run;
        const char* Window;
        const char* Rows;
        int Row0, Row1;   // GetSelectedRowIndex of both
    };
    const TStep steps[] = {
        {"start", [] {}, "10 20 30 40 50", "20 40", 1, 3},
        {"scrolled by one", [&] { B.DC.MoveBy(5); }, "20 30 40 50 60", "20 40", 0, 2},
        {"far away", [&] { B.DC.GotoLast(); }, "160 170 180 190 200", "", -1, -1},
        {"back", [&] { B.DC.GotoFirst(); }, "10 20 30 40 50", "20 40", 1, 3},
    };
    for (const TStep& s : steps) {
        s.Run();
        EXPECT_EQ(B.Ids(), s.Window) << s.Name;
        EXPECT_EQ(SelectedRowIds(), s.Rows) << s.Name;
        EXPECT_EQ(B.DC.GetSelectedCount(), 2) << s.Name;
        EXPECT_EQ(B.DC.GetSelectedRowIndex(0), s.Row0) << s.Name;
        EXPECT_EQ(B.DC.GetSelectedRowIndex(1), s.Row1) << s.Name;
    }
    B.DC.GotoLast();
    B.DC.ChangeRowSelection(2, true);   // 180
    EXPECT_EQ(SelectedIds(), "20 40 180");
    B.DC.GotoFirst();
    B.DC.ChangeRowSelection(1, false);
    EXPECT_EQ(SelectedIds(), "40 180");
}

// A range from the anchor reaches records outside the window, in either
// direction; the dataset's cursor ends where it was.
TEST_F(DBGridSelection, RangesFromTheAnchorReachBeyondTheWindow)
{
    struct TCase {
        const char* Name;
        int AnchorId;
        int ToId;
        bool Keep;
        const char* Selected;
    };
    const TCase cases[] = {
        {"downwards", 30, 90, false, "30 40 50 60 70 80 90"},
        {"upwards", 150, 120, false, "120 130 140 150"},
        {"one record", 70, 70, false, "70"},
        {"kept and merged", 50, 60, true, "20 50 60 190"},
        {"replaced", 190, 200, false, "190 200"},
    };
    for (const TCase& c : cases) {
        B.DC.ClearSelection();
        if (c.Keep) {
            GoTo(20);
            B.DC.ChangeRowSelection(B.DC.GetFocusedRowIndex(), true);
            GoTo(190);
            B.DC.ChangeRowSelection(B.DC.GetFocusedRowIndex(), true);
        }
        GoTo(c.AnchorId);
        B.DC.SetSelectionAnchor(B.DC.GetFocusedRowIndex());
        EXPECT_TRUE(B.DC.HasSelectionAnchor()) << c.Name;
        EXPECT_EQ(B.DC.GetSelectionAnchorRowIndex(), -1) << c.Name;
        GoTo(c.ToId);
        B.DC.SelectFromAnchor(B.DC.GetFocusedRowIndex(), c.Keep);
        EXPECT_EQ(SelectedIds(), c.Selected) << c.Name;
        EXPECT_EQ(CurrentId(), c.ToId) << c.Name;
        EXPECT_EQ(B.FocusedId(), c.ToId) << c.Name;
    }
    // A range grown by one record and shrunk again.
    B.DC.ClearSelection();
    GoTo(30);
    B.DC.SetSelectionAnchor(B.DC.GetFocusedRowIndex());
    for (int to : {40, 50, 60, 50, 40, 30, 20}) {
        GoTo(to);
        B.DC.SelectFromAnchor(B.DC.GetFocusedRowIndex(), false);
    }
    EXPECT_EQ(SelectedIds(), "20 30");
    B.DC.ClearSelectionAnchor();
    EXPECT_FALSE(B.DC.HasSelectionAnchor());
}

// Select all takes every record; a delete of the selection removes the
// records outside the window too.
TEST_F(DBGridSelection, SelectAllAndDeleteReachEveryRecord)
{
    GoTo(130);
    B.DC.SelectAll();
    EXPECT_EQ(B.DC.GetSelectedCount(), 20);
    EXPECT_EQ(CurrentId(), 130);
    EXPECT_EQ(SelectedRowIds(), B.Ids());
    B.DC.ClearSelection();
    for (int id : {10, 70, 200}) {
        GoTo(id);
        B.DC.ChangeRowSelection(B.DC.GetFocusedRowIndex(), true);
    }
    B.DC.DeleteSelection();
    EXPECT_EQ(DS.GetRecordCount(), 17);
    for (int id : {10, 70, 200}) EXPECT_FALSE(DS.Locate("ID", id, TLocateOptions())) << id;
    EXPECT_EQ(B.DC.GetSelectedCount(), 0);
}

// Records another control deletes leave the selection at the next change of the dataset.
TEST_F(DBGridSelection, RecordsDeletedElsewhereLeaveTheSelection)
{
    for (int id : {20, 30, 150}) {
        GoTo(id);
        B.DC.ChangeRowSelection(B.DC.GetFocusedRowIndex(), true);
    }
    GoTo(150);
    DS.Delete();
    EXPECT_EQ(SelectedIds(), "20 30");
    GoTo(20);
    DS.Delete();
    EXPECT_EQ(SelectedIds(), "30");
    EXPECT_EQ(B.DC.GetSelectedCount(), 1);
}

// Every row, or every selected one, is visited with the dataset on its
// record; the cursor goes back afterwards.
TEST_F(DBGridSelection, ForEachRowVisitsRecordsBeyondTheWindow)
{
    for (int id : {180, 40, 110}) {
        GoTo(id);
        B.DC.ChangeRowSelection(B.DC.GetFocusedRowIndex(), true);
    }
    GoTo(60);
    struct TCase {
        bool Multi, SelectedOnly;
        const char* Visited;
    };
    const TCase cases[] = {
        {true, true, "40 110 180"},
        {true, false, "10 20 30 40 50 60 70 80 90 100 110 120 130 140 150 160 170 180 190 200"},
        {false, true, "60"},
    };
    for (const TCase& c : cases) {
        B.DC.SetMultiSelect(c.Multi);
        std::string visited;
        B.DC.ForEachRow(c.SelectedOnly, [&](int ARow, const TcxRowInfo& AInfo) {
            EXPECT_EQ(ARow, B.DC.GetFocusedRowIndex());
            EXPECT_EQ(AInfo.RecordIndex, ARow);
            visited += (visited.empty() ? "" : " ") + VarToStr(B.DC.GetValue(ARow, 0));
        });
        EXPECT_EQ(visited, c.Visited) << c.Multi << c.SelectedOnly;
        EXPECT_EQ(CurrentId(), 60);
    }
}

// Selected rows are focused by their place in the selection, wherever they are.
TEST_F(DBGridSelection, FocusingASelectedRowMovesTheDataSet)
{
    for (int id : {190, 30}) {
        GoTo(id);
        B.DC.ChangeRowSelection(B.DC.GetFocusedRowIndex(), true);
    }
    GoTo(100);
    EXPECT_TRUE(B.DC.FocusSelectedRow(1));
    EXPECT_EQ(CurrentId(), 190);
    EXPECT_EQ(B.FocusedId(), 190);
    EXPECT_TRUE(B.DC.FocusSelectedRow(0));
    EXPECT_EQ(B.FocusedId(), 30);
    EXPECT_EQ(B.DC.GetSelectedBookmark(1), B.DC.DBSelection()->Bookmarks(1));
}

// The bookmark of grid mode is the dataset's: kept while the window moves,
// gone with its record. Saving it reports nothing.
TEST_F(DBGridSelection, TheBookmarkIsTheDataSetsBookmark)
{
    int reported = 0;
    B.DC.OnUpdateControl = [&](TcxCustomDataController*, TcxUpdateControlInfo* AInfo) {
        if (dynamic_cast<TcxBookmarkChangedInfo*>(AInfo)) ++reported;
    };
    GoTo(40);
    B.DC.SaveBookmark();
    EXPECT_EQ(reported, 0);
    EXPECT_TRUE(B.DC.IsBookmarkAvailable());
    EXPECT_TRUE(B.DC.IsBookmarkRow(B.DC.GetFocusedRowIndex()));
    EXPECT_FALSE(B.DC.IsBookmarkRow(0));
    B.DC.GotoLast();
    for (int row = 0; row < B.DC.GetRowCount(); ++row) EXPECT_FALSE(B.DC.IsBookmarkRow(row)) << row;
    B.DC.GotoBookmark();
    EXPECT_EQ(CurrentId(), 40);
    EXPECT_EQ(B.FocusedId(), 40);
    // The row id names the record, whichever row shows it.
    const Variant id = B.DC.GetRowId(B.DC.GetFocusedRowIndex());
    GoTo(10);
    EXPECT_EQ(VarToStr(B.DC.GetRowId(3)), VarToStr(id));
    EXPECT_NE(VarToStr(B.DC.GetRowId(2)), VarToStr(id));
    GoTo(40);
    DS.Delete();
    EXPECT_FALSE(B.DC.IsBookmarkAvailable());
    EXPECT_EQ(reported, 1);
    B.DC.GotoBookmark();
    EXPECT_EQ(CurrentId(), 50);
}

// Outside grid mode the bookmark selection operations are refused; the rows
// are named by their index.
TEST_F(DBGridSelection, OutsideGridModeTheRowsAreTheirIndexes)
{
    B.DC.ChangeRowSelection(2, true);
    B.DC.GetDataModeController()->SetGridMode(false);
    EXPECT_EQ(B.DC.GetSelectedCount(), 0);
    for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
             [&] { B.DC.GetSelectedBookmark(0); }, [&] { B.DC.GetSelectionAnchorBookmark(); }}) {
        const testsupport::Thrown t = testsupport::WhatThrew(call);
        EXPECT_EQ(t.Class, "EcxInvalidDataControllerOperation");
        EXPECT_EQ(t.Message, "数据控制器当前不在表格(Grid)模式");
    }
    EXPECT_EQ(B.DC.GetRowId(7).AsInteger(), 7);
    B.DC.ChangeRowSelection(12, true);
    B.DC.ChangeRowSelection(7, true);
    std::string visited;
    B.DC.ForEachRow(true, [&](int ARow, const TcxRowInfo&) { visited += std::to_string(ARow) + " "; });
    EXPECT_EQ(visited, "7 12 ");
    EXPECT_TRUE(B.DC.FocusSelectedRow(1));
    EXPECT_EQ(B.FocusedId(), 130);
}

}  // namespace
