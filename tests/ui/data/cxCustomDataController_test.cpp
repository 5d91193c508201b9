/*
 * Drives a data controller through editing, deletion, notification, search, filter, bookmark and
 * navigation calls, then compares the outcome with short strings. A fixture fills the records and
 * keeps a log. Handlers append to that log, and the helpers below turn log and records into text
 * such as "UpdRec BeforePost AfterPost" or "10 25 30". Watchers and handlers are attached after
 * the fill, so setup noise stays out of the expected strings. Row text reads "1 0" for record
 * indexes in display order, and "g0:1" for a group row whose first record is 1.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/data/cxDataControllerTestSupport.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

namespace {

using cxdctest::ErrorOf;
using cxdctest::TFixture;

// Picks the insert, post, cancel and delete events out of the log by their prefixes, so data and
// focus reports don't disturb the comparison. A prefix test is enough because arguments, as in
// "BeforeDelete(4)", come at the end.
std::string EditingEvents(TFixture& F)
{
    std::string s;
    for (const auto& e : F.Log)
        if (e.rfind("Before", 0) == 0 || e.rfind("After", 0) == 0 || e.rfind("NewRecord", 0) == 0)
            s += (s.empty() ? "" : " ") + e;
    // The whole log is emptied, including the entries that were filtered out, so a second call
    // reports only what happened since this one.
    F.Log.clear();
    return s;
}

// ---- editing ---------------------------------------------------------------------------

struct TEditCase {
    const char* Name;
    std::function<void(TFixture&)> Steps;
    const char* Events;
    // The state set as an integer: 0 when no edit is open, 2 + 4 + 8 for a typed change to an
    // existing record, 1 + 4 + 8 for a typed new record.
    int EditState;
    const char* Values;   // column 0 of every record after the steps
};

// Walks record indexes, not rows, so sorting, grouping and filtering don't alter the text. Null is
// written as "null" to keep it visible between its neighbours.
std::string Values(TFixture& F)
{
    std::string s;
    for (int r = 0; r < F.DC.GetRecordCount(); ++r)
        s += (s.empty() ? "" : " ") + VarToStrDef(F.DC.GetValue(r, 0), "null");
    return s;
}

class EditSequences : public ::testing::TestWithParam<TEditCase> {};

// Each case starts from the records 10, 20, 30 with row 1 focused, so an edit acts on 20 and an
// insert lands at index 1.
TEST_P(EditSequences, FireTheirEventsAndLeaveTheirState)
{
    const TEditCase& c = GetParam();
    TFixture f;
    f.Fill({{10}, {20}, {30}});
    // The focus moves before the watch starts; otherwise the move could show up among the events
    // of the case.
    f.DC.ChangeFocusedRowIndex(1);
    f.WatchEditing();
    c.Steps(f);
    std::string events;
    // Entries with arguments are dropped, except the two whose record index matters: NewRecord(1)
    // proves where a record was inserted and BeforeDelete(1) which one was removed.
    for (const auto& e : f.Log)
        if (e.find('(') == std::string::npos || e.rfind("NewRecord", 0) == 0 || e.rfind("BeforeDelete", 0) == 0)
            events += (events.empty() ? "" : " ") + e;
    EXPECT_EQ(events, c.Events);
    EXPECT_EQ(static_cast<int>(f.DC.GetEditState().ToInt()), c.EditState);
    EXPECT_EQ(Values(f), c.Values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditSequences,
    ::testing::Values(
        TEditCase{"EditThenType",
                  [](TFixture& f) {
                      f.DC.Edit();
                      // The typed value can be read from the record at once. With no Post, the
                      // values are already "10 25 30" while the edit is still open.
                      f.DC.SetEditValue(0, 25, evsValue);
                  },
                  "UpdRec", 2 + 4 + 8, "10 25 30"},
        TEditCase{"EditTypeCancelRestores",
                  [](TFixture& f) {
                      // No Edit call comes first: setting a value opens the edit by itself, with
                      // the same UpdRec as an explicit Edit.
                      f.DC.SetEditValue(0, 25, evsValue);
                      // Cancel has to put 20 back, since the typed 25 was already visible in the
                      // record.
                      f.DC.Cancel();
                  },
                  "UpdRec BeforeCancel AfterCancel", 0, "10 20 30"},
        TEditCase{"EditTypePost",
                  [](TFixture& f) {
                      f.DC.SetEditValue(0, 25, evsValue);
                      f.DC.Post();
                  },
                  "UpdRec BeforePost AfterPost", 0, "10 25 30"},
        TEditCase{"UnchangedInsertPostedFiresOnlyCancel",
                  [](TFixture& f) {
                      f.DC.Insert();
                      // Posting a new record in which nothing was typed turns into a cancel: the
                      // cancel events fire instead of the post events, and the record disappears
                      // again.
                      f.DC.Post();
                  },
                  "BeforeInsert NewRecord(1) AfterInsert BeforeCancel AfterCancel", 0, "10 20 30"},
        TEditCase{"InsertTypePost",
                  [](TFixture& f) {
                      // The new record takes the index of the focused one and pushes it down: 15
                      // goes to index 1 and 20 moves to index 2.
                      f.DC.Insert();
                      f.DC.SetEditValue(0, 15, evsValue);
                      f.DC.Post();
                  },
                  "BeforeInsert NewRecord(1) AfterInsert BeforePost AfterPost", 0, "10 15 20 30"},
        TEditCase{"LosingTheFocusPostsATypedEdit",
                  [](TFixture& f) {
                      f.DC.SetEditValue(0, 25, evsValue);
                      // Leaving the editor posts when something was typed, so the events equal
                      // those of an explicit Post.
                      f.DC.DoExitEditing();
                  },
                  "UpdRec BeforePost AfterPost", 0, "10 25 30"},
        TEditCase{"LosingTheFocusPostsATypedInsert",
                  [](TFixture& f) {
                      f.DC.Insert();
                      f.DC.SetEditValue(0, 15, evsValue);
                      f.DC.DoExitEditing();
                  },
                  "BeforeInsert NewRecord(1) AfterInsert BeforePost AfterPost", 0, "10 15 20 30"},
        TEditCase{"LosingTheFocusCancelsAnUntouchedInsert",
                  [](TFixture& f) {
                      f.DC.Insert();
                      // With nothing typed, leaving the editor drops the new record, just as Post
                      // does above.
                      f.DC.DoExitEditing();
                  },
                  "BeforeInsert NewRecord(1) AfterInsert BeforeCancel AfterCancel", 0, "10 20 30"},
        TEditCase{"LosingTheFocusWithoutAnEditChangesNothing",
                  [](TFixture& f) { f.DC.DoExitEditing(); },
                  "", 0, "10 20 30"},
        TEditCase{"InsertIsPending",
                  [](TFixture& f) {
                      f.DC.Insert();
                      f.DC.SetEditValue(0, 15, evsValue);
                  },
                  "BeforeInsert NewRecord(1) AfterInsert", 1 + 4 + 8, "10 15 20 30"},
        TEditCase{"AppendCancelled",
                  [](TFixture& f) {
                      // Append fires the same events as Insert; what differs is the index, 3,
                      // which is the record count before the call. Cancelling returns the count to
                      // three.
                      f.DC.Append();
                      f.DC.SetEditValue(0, 40, evsValue);
                      f.DC.Cancel();
                  },
                  "BeforeInsert NewRecord(3) AfterInsert BeforeCancel AfterCancel", 0, "10 20 30"},
        TEditCase{"EmptyTextStoresNull",
                  [](TFixture& f) {
                      f.DC.SetEditValue(0, Variant(""), evsText);
                      f.DC.Post();
                  },
                  "UpdRec BeforePost AfterPost", 0, "10 null 30"},
        TEditCase{"DeleteFocused",
                  [](TFixture& f) { f.DC.DeleteFocused(); },
                  "BeforeDelete(1) AfterDelete", 0, "10 30"}),
    [](const ::testing::TestParamInfo<TEditCase>& info) { return std::string(info.param.Name); });

// A value typed into the new item row lives outside the counted records until the focus leaves
// that row. The move posts it, and it joins at the end.
TEST(DataControllerEditing, LeavingTheNewItemRowPostsItsRecord)
{
    TFixture f;
    f.Fill({{10}, {20}});
    f.DC.SetUseNewItemRowForEditing(true);
    f.DC.SetNewItemRowFocused(true);
    EXPECT_TRUE(f.DC.IsNewItemRowFocused());
    f.DC.SetEditValue(0, 99, evsValue);
    EXPECT_EQ(f.DC.GetEditState().ToInt(), 1u + 4 + 8);
    // The edit is open and holds 99, yet the count is still 2: the record is not among the others
    // before it is posted.
    EXPECT_EQ(f.DC.GetRecordCount(), 2);
    // No Post is called here; moving the focus to a data row is what posts the record.
    f.DC.ChangeFocusedRowIndex(0);
    EXPECT_EQ(f.DC.GetEditState().ToInt(), 0u);
    EXPECT_EQ(Values(f), "10 20 99");
    EXPECT_FALSE(f.DC.IsNewItemRowFocused());
}

// Sorting and grouping must ignore a typed value until Post; otherwise the row would jump away
// from under the user while it is being edited.
TEST(DataControllerEditing, EditedRowKeepsItsPlaceAndGroupUntilPost)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{1, 1}, {2, 1}, {3, 2}});
    f.DC.ChangeSorting(0, soAscending);
    f.DC.ChangeFocusedRowIndex(0);
    // Record 0 now holds 9 beside 2 and 3, but the order stays "0 1 2". Only after Post does the
    // sort apply, giving 2, 3, 9, which is "1 2 0".
    f.DC.SetEditValue(0, 9, evsValue);
    EXPECT_EQ(f.Rows(), "0 1 2");
    f.DC.Post();
    EXPECT_EQ(f.Rows(), "1 2 0");

    // Column 1 is grouped while the sort on column 0 stays. Records 1 and 0 share the value 1 and
    // are ordered 2, 9; record 2 forms the second group.
    f.DC.GetGroups()->ChangeGrouping(1, 0);
    f.DC.GetGroups()->FullExpand();
    EXPECT_EQ(f.Rows(), "g0:1 1 0 g0:2 2");
    // Row 0 is the group row, so row 1 is record 1.
    f.DC.ChangeFocusedRowIndex(1);
    f.DC.SetEditValue(1, 2, evsValue);
    EXPECT_EQ(f.Rows(), "g0:1 1 0 g0:2 2");
    f.DC.Post();
    // Record 1 has left the first group for the second. The first group now begins with record 0,
    // and the second holds records 1 and 2, sorted 2, 3.
    EXPECT_EQ(f.Rows(), "g0:0 0 g0:1 1 2");
}

// A selected group row stands for the records beneath it, even when collapsed, so one selection
// can mix group rows and data rows.
TEST(DataControllerEditing, DeleteSelectionTakesGroupRecordsAndDataRows)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{1, 10}, {2, 20}, {1, 30}, {3, 40}, {3, 50}});
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    f.DC.GetGroups()->ChangeExpanding(2, true, false);   // group 3
    // Only the third group is expanded, so rows 0 to 2 are groups and rows 3 and 4 are records 3
    // and 4.
    EXPECT_EQ(f.Rows(), "g0:0 g0:1 g0:3 3 4");
    f.DC.SetMultiSelect(true);
    f.DC.ChangeRowSelection(0, true);   // group 1: records 0 and 2
    f.DC.ChangeRowSelection(4, true);   // record 4
    f.WatchEditing();
    f.DC.DeleteSelection();
    // Deletion runs from the highest record index down. Removing 4 first leaves 2 and 0 valid;
    // going upwards would shift the indexes still waiting.
    EXPECT_EQ(EditingEvents(f), "BeforeDelete(4) AfterDelete BeforeDelete(2) AfterDelete BeforeDelete(0) AfterDelete");
    EXPECT_EQ(f.DC.GetRecordCount(), 2);
    // The survivors, records 1 and 3, have moved to indexes 0 and 1, recognised by 20 and 40 in
    // column 1.
    EXPECT_EQ(f.DC.GetValue(0, 1).AsInteger(), 20);
    EXPECT_EQ(f.DC.GetValue(1, 1).AsInteger(), 40);
    EXPECT_EQ(f.DC.GetSelectedCount(), 0);
}

// An exception from the before-event reaches the caller and ends the deletion. Records already
// deleted stay deleted, and the rest must remain consistent with rows and focus.
TEST(DataControllerEditing, RaisingDeleteStopsAndKeepsTheRest)
{
    TFixture f;
    f.Fill({{1}, {2}, {3}, {4}});
    f.DC.SetMultiSelect(true);
    f.DC.ChangeFocusedRowIndex(0);
    f.DC.SelectAll();
    f.DC.OnBeforeDelete = [](TcxCustomDataController*, int r) {
        if (r == 1) throw EcxInvalidDataControllerOperation("kept");
    };
    EXPECT_EQ(ErrorOf([&] { f.DC.DeleteSelection(); }), "kept");
    // Records 3 and 2 went first, then the handler raised for record 1, so records 0 and 1 are
    // left.
    EXPECT_EQ(Values(f), "1 2");
    EXPECT_EQ(f.DC.GetRowCount(), 2);
    EXPECT_EQ(f.DC.GetFocusedRecordIndex(), 0);
}

// ---- records and checks -------------------------------------------------------------------

TEST(DataControllerRecords, IndexChecks)
{
    TFixture f;
    f.Fill({{1}, {2}});
    // An insert index equal to the count is allowed and appends. It also raises the count to 3,
    // which is why the next line needs 4, not 3, to be out of range.
    EXPECT_EQ(f.DC.InsertRecord(2), 2);
    EXPECT_EQ(ErrorOf([&] { f.DC.InsertRecord(4); }), "记录索引超出范围");
    EXPECT_EQ(ErrorOf([&] { f.DC.GetValue(3, 0); }), "记录索引超出范围");
    EXPECT_EQ(ErrorOf([&] { f.DC.GetValue(0, 1); }), "项目索引超出范围");
    // Both indexes are wrong here, and the record error is reported: the record is checked before
    // the item.
    EXPECT_EQ(ErrorOf([&] { f.DC.GetValue(5, 5); }), "记录索引超出范围");
    EXPECT_EQ(ErrorOf([&] { f.DC.AddItem(f.Columns[0].get()); }), "项目已存在");
    // No record has been focused, so there is none whose edit value could be read.
    EXPECT_EQ(ErrorOf([&] { f.DC.GetEditValue(0, evsValue); }), "记录索引超出范围");
    // The new-item record exists once any record is checked, and passes the check.
    const int newItem = f.DC.GetNewItemRecordIndex();
    // The index is negative, so it can't collide with that of an ordinary record.
    EXPECT_LT(newItem, 0);
    EXPECT_EQ(ErrorOf([&] { f.DC.SetValue(newItem, 0, 7); }), "no error");
    // A negative count is treated as zero rather than refused.
    f.DC.SetRecordCount(-5);
    EXPECT_EQ(f.DC.GetRecordCount(), 0);
}

// Changes between BeginUpdate and EndUpdate are merged into one report. The first number grows
// with their spread: 0 for one value, 1 for two items of one record, 4 for more than one record.
// The item becomes -1 when a whole record is meant, while the widest report carries the last item
// and record set.
TEST(DataControllerNotifications, ChangesOfABracketMergeIntoOneReport)
{
    struct TCase {
        std::vector<std::pair<int, int>> Sets;   // record, item
        const char* Report;
    };
    for (const TCase& c : std::vector<TCase>{
             {{{1, 0}}, "Data(0,0,1)"},
             {{{1, 0}, {1, 1}}, "Data(1,-1,1)"},
             {{{1, 0}, {2, 0}}, "Data(4,0,2)"},
             {{{1, 0}, {2, 0}, {2, 1}}, "Data(4,1,2)"},
         }) {
        TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>()});
        f.Fill({{1, 1}, {2, 2}, {3, 3}});
        std::string records;
        f.DC.OnRecordChanged = [&](TcxCustomDataController*, int r, int i) {
            records += std::to_string(r) + "/" + std::to_string(i);
        };
        f.DC.BeginUpdate();
        for (auto [r, i] : c.Sets) f.DC.SetValue(r, i, 5);
        f.DC.EndUpdate();
        EXPECT_EQ(f.Events(), c.Report) << c.Sets.size();
        // The record event must fire exactly when the changes stay within one record; once they
        // span records, no single index could describe them.
        EXPECT_EQ(records.empty(), std::string(c.Report).rfind("Data(4", 0) == 0) << c.Report;
    }
}

TEST(DataControllerNotifications, ThousandValuesMakeOneUpdateReportedInOrder)
{
    TFixture f;
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < 1000; ++i) rows.push_back({i});
    f.Fill(rows);
    f.DC.SetMultiSelect(true);
    std::string order;
    f.DC.OnUpdateControl = [&](TcxCustomDataController*, TcxUpdateControlInfo* AInfo) { f.LogInfo(AInfo); };
    f.DC.OnSortingChanged = [&](TObject*) { f.Log.push_back("Sorting"); };
    f.DC.BeginUpdate();
    // Values run downwards, 1000 at record 0 to 1 at record 999, so the ascending sort reverses
    // all the rows.
    for (int i = 0; i < 1000; ++i) f.DC.SetValue(i, 0, 1000 - i);
    // Record 3 is focused while it is still row 3. Its value 997 sorts to row 996, so the report
    // shows row 996 but record 3: the focus follows the record.
    f.DC.ChangeFocusedRowIndex(3);
    f.DC.ChangeRowSelection(5, true);
    f.DC.ChangeSorting(0, soAscending);
    f.DC.EndUpdate();
    // The parts come in a fixed order, data, focus, selection, with the sorting event after the
    // control update, although the sort was requested before the bracket closed.
    EXPECT_EQ(f.Events(), "Data(4,0,999) Row(-1>996) Rec(-1>3) Sel Sorting");
    EXPECT_EQ(f.DC.GetRowInfo(0).RecordIndex, 999);
}

// The owner of a controller, read from a form stream step by step: its
// properties and children are read, then the read ends and Loaded follows.
class TReadOwner : public TComponent {
public:
    TReadOwner() : TComponent(nullptr) {}
    // Clears the reading state alone, so a step can run after the read has ended but before Loaded
    // is called.
    void EndReading() { SetComponentStateItem(csReading, false); }
};

// While its owner is read, a controller tells nobody that its grouping or
// its sorting changed; once the read is over, each change is told again,
// also while the owner is still loading and before its Loaded.
TEST(DataControllerNotifications, GroupingAndSortingAreNotToldWhileTheOwnerIsRead)
{
    // The order of these locals matters: they are destroyed in reverse, so the controller goes
    // before the column it uses and before its owner.
    TReadOwner owner;
    cxdctest::TColumn column;
    TcxDataController dc(&owner);
    dc.AddItem(&column);
    dc.ChangeValueTypeClass(0, cxValueTypeClass<TcxIntegerValueType>());
    dc.SetRecordCount(3);
    for (int r = 0; r < 3; ++r) dc.SetValue(r, 0, 3 - r);
    std::string told;
    dc.OnGroupingChanged = [&](TObject*) { told += "G"; };
    dc.OnSortingChanged = [&](TObject*) { told += "S"; };
    struct Step {
        const char* what;
        std::function<void()> action;
        const char* told;   // what the application heard of
    };
    // The steps share one controller and must run in this order. The third undoes the first two,
    // so that grouping and sorting afterwards are real changes again and have something to tell.
    const Step steps[] = {
        {"read: grouped", [&] { owner.Loading(); dc.GetGroups()->ChangeGrouping(0, 0); }, ""},
        {"read: sorted", [&] { dc.ChangeSorting(0, soDescending); }, ""},
        {"read: ungrouped and unsorted", [&] { dc.GetGroups()->ChangeGrouping(0, -1); dc.ChangeSorting(0, soNone); }, ""},
        {"loading, read over: grouped", [&] { owner.EndReading(); dc.GetGroups()->ChangeGrouping(0, 0); }, "G"},
        {"loading, read over: sorted", [&] { dc.ChangeSorting(0, soAscending); }, "S"},
        {"loaded: ungrouped and unsorted", [&] { owner.Loaded(); dc.GetGroups()->ChangeGrouping(0, -1); dc.ChangeSorting(0, soNone); }, "GS"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared per step, so an event held back earlier and told late would show up in the wrong
        // step.
        told.clear();
        step.action();
        EXPECT_EQ(told, step.told);
    }
}

TEST(DataControllerNotifications, RecordChangedOnlyForRecordKinds)
{
    TFixture f;
    f.Fill({{1}, {2}});
    std::string log;
    f.DC.OnRecordChanged = [&](TcxCustomDataController*, int r, int) { log += "R" + std::to_string(r); };
    f.DC.OnDataChanged = [&](TObject*) { log += "D"; };
    f.DC.SetValue(1, 0, 3);
    f.DC.AppendRecord();
    f.DC.DeleteRecord(0);
    // The value change tells the record and then the data, "R1D"; the append and the delete add
    // one "D" each without naming a record.
    EXPECT_EQ(log, "R1DDD");
}

// ---- search and text lookups ----------------------------------------------------------------

TEST(DataControllerSearch, LocateWrapsOnceLocateNextNever)
{
    TFixture f({cxValueTypeClass<TcxStringValueType>()});
    f.Fill({{"apple"}, {"Banana"}, {"apricot"}, {"berry"}});
    f.DC.ChangeFocusedRowIndex(2);
    TcxDataControllerSearch* s = f.DC.GetSearch();
    EXPECT_FALSE(s->Locate(0, ""));
    // Matching ignores case and looks at the start of the text. The search includes the focused
    // row, so "apricot" at row 2 is found without moving.
    EXPECT_TRUE(s->Locate(0, "AP"));   // the focused row matches
    EXPECT_EQ(f.DC.GetFocusedRowIndex(), 2);
    // From row 2 the next match downwards is "berry" at row 3, not "Banana" at row 1.
    EXPECT_TRUE(s->Locate(0, "b"));
    EXPECT_EQ(f.DC.GetFocusedRowIndex(), 3);
    EXPECT_TRUE(s->Locate(0, "ban"));   // wraps to the top
    EXPECT_EQ(f.DC.GetFocusedRowIndex(), 1);
    EXPECT_TRUE(s->GetSearching());
    // "Banana" is the sole match, so stepping on finds nothing. The failed step leaves the search
    // and its text in place.
    EXPECT_FALSE(s->LocateNext(false));
    EXPECT_EQ(s->GetSearchText(), "ban");
    f.DC.ChangeFocusedRowIndex(0);   // by hand: the search ends
    EXPECT_FALSE(s->GetSearching());
}

TEST(DataControllerSearch, FindRecordIndexByTextWrapsUnlessStartedAtTheFirstPosition)
{
    TFixture f({cxValueTypeClass<TcxStringValueType>()});
    f.Fill({{"x"}, {"ab"}, {"c"}, {"ab"}, {"d"}});
    // Only records 1 and 3 hold "ab". Forward from 4 finds nothing unless wrapping is on, which
    // leads to 1; backward from 0 with wrapping goes to the end and meets 3. A start of 5 lies
    // past the last record and gives -1 even with wrapping.
    struct TCase {
        int Start;
        bool Forward, Wrap;
        int Expected;
    };
    for (const TCase& c : std::vector<TCase>{
             {2, true, false, 3}, {4, true, false, -1}, {4, true, true, 1}, {0, false, true, 3},
             {4, false, true, 3}, {2, false, false, 1}, {0, false, false, -1}, {5, true, true, -1}}) {
        // The call takes wrap before forward, the reverse of the field order in the case.
        EXPECT_EQ(f.DC.FindRecordIndexByText(c.Start, 0, "AB", false, c.Wrap, c.Forward), c.Expected)
            << c.Start << c.Forward << c.Wrap;
    }
}

TEST(DataControllerFilter, IncrementalFilterAndCriteria)
{
    TFixture f({cxValueTypeClass<TcxStringValueType>(), cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{"abc", 1}, {"abd", 2}, {"x", 3}, {Null(), 4}});
    // The result is the index of a match, so 0 is a success; -1 means no row is left. The null
    // text in record 3 doesn't match.
    EXPECT_EQ(f.DC.SetIncrementalFilter(0, "AB"), 0);
    EXPECT_EQ(f.Rows(), "0 1");
    EXPECT_EQ(f.DC.SetIncrementalFilter(0, "zz"), -1);
    EXPECT_EQ(f.DC.GetRowCount(), 0);
    f.DC.ResetIncrementalFilter();
    EXPECT_EQ(f.DC.GetRowCount(), 4);
    TcxDataFilterCriteria* filter = f.DC.GetFilter();
    filter->AddItem(filter->GetRoot(), f.Columns[1].get(), ckGreater, 1, "1");
    EXPECT_EQ(f.Rows(), "0 1 2 3");   // not active yet
    // Switching the filter on applies the criterion: numbers above 1 keep records 1, 2 and 3.
    // Record 3 stays despite its null text, because the test is on the other column.
    filter->SetActive(true);
    EXPECT_EQ(f.Rows(), "1 2 3");
}

TEST(DataControllerFilter, ValueListHasFixedEntriesBlanksAndSortedDistinctValues)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>()});
    f.Fill({{3}, {1}, {Null()}, {3}, {2}});
    // The caller owns the list it gets, hence the unique_ptr.
    std::unique_ptr<TcxFilterValueList> list(f.DC.GetFilter()->CreateValueList());
    static_cast<TcxDataFilterValueList*>(list.get())->Load(0);
    std::string s;
    for (int i = 0; i < list->GetCount(); ++i) s += (s.empty() ? "" : "|") + list->GetItem(i).DisplayText;
    // The four fixed entries come first. The value 3 occurs twice but is listed once, and null
    // gets no value entry because the blank entries stand for it.
    EXPECT_EQ(s, "(全部显示)|(定制过滤...)|(空)|(非空)|1|2|3");
}

TEST(DataControllerBookmark, FilteringTheBookmarkOutClearsItOnce)
{
    TFixture f;
    f.Fill({{1}, {2}, {3}});
    f.DC.ChangeFocusedRowIndex(1);
    f.DC.SaveBookmark();
    EXPECT_TRUE(f.DC.IsBookmarkRow(1));
    // The result is dropped: reports made by saving the bookmark must not count in the check
    // below.
    f.Events();
    f.DC.SetOnFilterRecord([](TcxCustomDataController*, int r, bool& accept) { accept = r != 1; });
    EXPECT_FALSE(f.DC.IsBookmarkAvailable());
    std::string events = f.Events();
    // Equal first and last positions mean at most one report, but they are also equal when there
    // is none, so the next line is needed to prove exactly one.
    EXPECT_EQ(events.find("Bookmark"), events.rfind("Bookmark"));
    EXPECT_NE(events.find("Bookmark"), std::string::npos);
}

TEST(DataControllerNavigation, StepsStayInsideTheRows)
{
    TFixture f;
    f.Fill({{1}, {2}, {3}, {4}, {5}});
    f.DC.GotoPrev();
    EXPECT_EQ(f.DC.GetFocusedRowIndex(), 0);
    f.DC.ChangeFocusedRowIndex(3);
    // Three rows lie above row 3, so a move of -10 stops at row 0 instead of failing or losing the
    // focus.
    f.DC.MoveBy(-10);
    EXPECT_EQ(f.DC.GetFocusedRowIndex(), 0);
    f.DC.GotoLast();
    EXPECT_TRUE(f.DC.IsEOF());
    f.DC.GotoNext();
    EXPECT_EQ(f.DC.GetFocusedRowIndex(), 4);
}

}  // namespace

namespace {

// Runs the same deletion with and without event watchers, since the result must not depend on
// whether anybody listens.
TEST(DataControllerEditing, DeletingWithoutWatchersLeavesTheSameRecords)
{
    for (bool watched : {true, false}) {
        TFixture f({cxValueTypeClass<TcxIntegerValueType>()});
        std::vector<std::vector<Variant>> rows;
        for (int i = 0; i < 20; ++i) rows.push_back({i});
        f.Fill(rows);
        if (watched) f.WatchEditing();
        f.DC.ChangeFocusedRowIndex(10);
        f.DC.SaveBookmark();   // record 10
        f.DC.SetMultiSelect(true);
        // Starts from an empty selection, so the focused record 10 can't be among those deleted.
        f.DC.ClearSelection();
        for (int row : {0, 3, 4, 9, 19}) f.DC.ChangeRowSelection(row, true);
        f.DC.DeleteSelection();
        EXPECT_EQ(Values(f), "1 2 5 6 7 8 10 11 12 13 14 15 16 17 18") << watched;
        // Four of the deleted records lie before record 10, so it moves to index 6. The bookmark
        // has to follow the record, which the value 10 confirms after the jump.
        EXPECT_TRUE(f.DC.IsBookmarkAvailable()) << watched;
        f.DC.GotoBookmark();
        EXPECT_EQ(f.V(f.DC.GetFocusedRecordIndex()), 10) << watched;
    }
}

// An after-event that destroys the controller ends the operation: nothing of
// the controller is touched afterwards.
TEST(DataControllerEditing, AnAfterEventMayDestroyTheController)
{
    struct TCase {
        const char* Name;
        std::function<void(TcxDataController&, bool&)> Arm;
        std::function<void(TcxDataController&)> Run;
    };
    auto destroy = [](TcxDataController* AController, bool& ARan) {
        // The flag is set before the delete because the running handler belongs to the controller
        // being destroyed.
        ARan = true;
        delete AController;
    };
    const TCase cases[] = {
        {"post of an insert",
         [&](TcxDataController& c, bool& ran) { c.OnAfterPost = [&](TcxCustomDataController*) { destroy(&c, ran); }; },
         [](TcxDataController& c) {
             c.Insert();
             c.SetEditValue(0, Variant(9), evsValue);
             c.Post();
         }},
        {"post of an edit",
         [&](TcxDataController& c, bool& ran) { c.OnAfterPost = [&](TcxCustomDataController*) { destroy(&c, ran); }; },
         [](TcxDataController& c) {
             c.SetEditValue(0, Variant(9), evsValue);
             c.Post();
         }},
        {"cancel",
         [&](TcxDataController& c, bool& ran) { c.OnAfterCancel = [&](TcxCustomDataController*) { destroy(&c, ran); }; },
         [](TcxDataController& c) {
             c.SetEditValue(0, Variant(9), evsValue);
             c.Cancel();
         }},
        {"delete",
         [&](TcxDataController& c, bool& ran) { c.OnAfterDelete = [&](TcxCustomDataController*) { destroy(&c, ran); }; },
         [](TcxDataController& c) { c.DeleteFocused(); }},
    };
    for (const TCase& c : cases) {
        cxdctest::TColumn column;
        // A raw pointer, because the armed handler deletes the controller. Deleting it here as
        // well would free it twice, and it must not be used once Run returns.
        auto* controller = new TcxDataController(nullptr);
        controller->AddItem(&column);
        controller->ChangeValueTypeClass(0, cxValueTypeClass<TcxIntegerValueType>());
        controller->SetRecordCount(3);
        controller->ChangeFocusedRowIndex(1);
        // Kept outside the controller so that it can still be read afterwards. It proves that the
        // event fired, without which the case would pass having destroyed nothing.
        bool ran = false;
        c.Arm(*controller, ran);
        c.Run(*controller);
        EXPECT_TRUE(ran) << c.Name;
    }
}

}  // namespace
