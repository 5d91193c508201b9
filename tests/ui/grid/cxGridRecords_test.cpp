/*
 * Checks the record list of a table view: when record objects are made, which changes drop them,
 * and what keys typed at a record do. The tests load rows through Fill, reach the list through
 * Records() and change the rows through the data controller or the items. Such a change can
 * rebuild the list, so a record pointer taken before it has to be fetched again afterwards. The
 * editing tests need a focused row and a focused site before any key is sent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Messages.h"
#include "tests/ui/grid/GridTableTestSupport.h"

using gridtest::TTestItem;
using gridtest::TTestTableViewData;

namespace {

class GridRecordsTest : public GridTableTest {
protected:
    // Editors open only over a site that has the focus.
    void FocusSite()
    {
        View->GetSite()->SetFocus();
        ProcessPendingMessages();
    }
    TTestTableViewData* Records() const { return View->TestViewData(); }
};

TEST_F(GridRecordsTest, RecordsAreMadeOnDemandAndNoneSurvivesARebuild)
{
    View->AddTestItem();
    EXPECT_EQ(Records()->RowRecordCount(), 0);
    // With no rows, GetRecordAt answers null where GetRowRecord throws, so GetRecordAt is the one
    // to probe an index with.
    EXPECT_EQ(Records()->GetRecordAt(0), nullptr);
    EXPECT_THROW(Records()->GetRowRecord(0), EListError);

    Fill({{"a"}, {"b"}, {"c"}});
    // RowRecordCount counts rows and CreatedRecordCount the objects made for them, so 3 and 0
    // stand side by side right after a fill.
    ASSERT_EQ(Records()->RowRecordCount(), 3);
    EXPECT_EQ(Records()->CreatedRecordCount(), 0);
    TcxCustomGridRecord* second = Records()->GetRowRecord(1);
    // Asking twice gives the same object and the count stops at 1: rows 0 and 2 still have none.
    EXPECT_EQ(Records()->GetRowRecord(1), second);
    EXPECT_EQ(Records()->CreatedRecordCount(), 1);
    EXPECT_EQ(second->GetDisplayText(0), "b");
    EXPECT_EQ(Records()->GetRecordAt(3), nullptr);
    EXPECT_EQ(Records()->GetRecordAt(-1), nullptr);

    Data()->AppendRecord();   // the row count changes: every record goes
    ASSERT_EQ(Records()->RowRecordCount(), 4);
    EXPECT_EQ(Records()->CreatedRecordCount(), 0);
    // GetCreatedRecord looks without making anything, so null means row 1 has no object until
    // GetRowRecord asks for it below.
    EXPECT_EQ(Records()->GetCreatedRecord(1), nullptr);
    TcxCustomGridRecord* again = Records()->GetRowRecord(1);
    // The new record is judged by its content. Comparing it with the old pointer would prove
    // nothing, since a freed address may be handed out again.
    EXPECT_EQ(again->GetDataRecordIndex(), 1);
    EXPECT_EQ(again->GetDisplayText(0), "b");
}

TEST_F(GridRecordsTest, InsideAnUpdateARecordIndexFindsOnlyRecordsMadeAlready)
{
    TTestItem* item = View->AddTestItem();
    Fill({{"c"}, {"a"}, {"b"}});
    item->SetSortOrder(soAscending);   // rows: a (record 1), b (2), c (0)
    ASSERT_EQ(Records()->RowRecordCount(), 3);
    // Taken as a baseline, so the test does not depend on whether sorting already made some
    // records.
    const int made = Records()->CreatedRecordCount();

    View->BeginUpdate();
    // Data record 0 ("c") is sorted to row 2. Both sides may be null here; what counts is that the
    // lookup agrees with the list and makes nothing.
    EXPECT_EQ(Records()->GetRecordByRecordIndex(0), Records()->GetCreatedRecord(2));
    EXPECT_EQ(Records()->CreatedRecordCount(), made);
    View->EndUpdate();

    // Outside the update the same lookup does make the missing record, so the one inside the next
    // update finds it.
    TcxCustomGridRecord* record = Records()->GetRecordByRecordIndex(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetIndex(), 2);
    EXPECT_EQ(record->GetDataRecordIndex(), 0);
    View->BeginUpdate();
    EXPECT_EQ(Records()->GetRecordByRecordIndex(0), record);
    EXPECT_EQ(Records()->GetRecordByRecordIndex(1), Records()->GetCreatedRecord(0));
    View->EndUpdate();
    // Valid data record indexes are 0 to 2; one step past either end gives null, not an exception.
    EXPECT_EQ(Records()->GetRecordByRecordIndex(-1), nullptr);
    EXPECT_EQ(Records()->GetRecordByRecordIndex(3), nullptr);
}

TEST_F(GridRecordsTest, EnterF2AndTheInputMethodKeyStartEditingTheFocusedCell)
{
    TTestItem* item = View->AddTestItem();
    Fill({{"a"}, {"b"}});
    Data()->ChangeFocusedRowIndex(0);
    FocusSite();
    TcxCustomGridTableController* controller = View->GetTableController();
    ASSERT_EQ(controller->GetFocusedItem(), item);
    struct Case {
        const char* name;
        WORD key;
        TShiftState shift;
        bool editing;
        // Kept apart from editing because the two can differ: the input method key opens the
        // editor yet stays in the key variable for further handling.
        bool consumed;
    } cases[] = {
        {"Enter", VK_RETURN, {}, true, true},
        {"Shift+Enter", VK_RETURN, {ssShift}, true, true},
        {"Shift+Ctrl+Enter", VK_RETURN, {ssShift, ssCtrl}, false, false},
        {"F2", VK_F2, {}, true, true},
        {"Shift+F2", VK_F2, {ssShift}, false, false},
        {"input method", VK_PROCESSKEY, {}, true, false},
        {"numeric + on a data row", VK_ADD, {}, false, false},
        {"Down", VK_DOWN, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the editor a previous case may have opened; otherwise a case expecting no editing
        // would fail for the wrong reason.
        controller->SetEditingItem(nullptr);
        TcxCustomGridRecord* record = controller->GetFocusedRecord();
        ASSERT_NE(record, nullptr);
        WORD key = c.key;
        record->KeyDown(key, c.shift);
        EXPECT_EQ(item->IsEditing(), c.editing);
        // KeyDown takes the key by reference and sets it to zero once it has used it, hence the
        // fresh copy for each case.
        EXPECT_EQ(key == 0, c.consumed);
        EXPECT_FALSE(record->GetExpandKeyPressed());
    }

    // A refusing handler keeps the record as it is and the key goes on.
    controller->SetEditingItem(nullptr);
    View->OnEditing = [](TcxCustomGridTableView*, TcxCustomGridTableItem*, bool& AAllow) { AAllow = false; };
    WORD key = VK_RETURN;
    controller->GetFocusedRecord()->KeyDown(key, {});
    EXPECT_FALSE(item->IsEditing());
    EXPECT_EQ(key, VK_RETURN);
}

TEST_F(GridRecordsTest, TypedCharactersStartEditingEveryCodePointFromTheSpaceUp)
{
    TTestItem* item = View->AddTestItem();
    Fill({{"a"}});
    Data()->ChangeFocusedRowIndex(0);
    FocusSite();
    TcxCustomGridTableController* controller = View->GetTableController();
    struct Case {
        char32_t key;
        bool starts;
    } cases[] = {{U'a', true}, {U'中', true}, {U' ', true}, {8, true}, {22, true}, {24, true},
                 {7, false},   {13, false},   {27, false},  {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.key));
        controller->SetEditingItem(nullptr);
        char32_t key = c.key;
        controller->GetFocusedRecord()->KeyPress(key);
        EXPECT_EQ(item->IsEditing(), c.starts);
        EXPECT_EQ(key == 0, c.starts);
    }
}

TEST_F(GridRecordsTest, PlusAndMinusOpenAndCloseAGroupAndMarkTheKey)
{
    TTestItem* item = View->AddTestItem();
    Fill({{"x"}, {"x"}, {"y"}});
    item->SetGroupIndex(0);
    ASSERT_EQ(Records()->RowRecordCount(), 2);   // two closed groups
    WORD key = VK_ADD;
    Records()->GetRowRecord(0)->KeyDown(key, {});
    EXPECT_EQ(key, 0);
    // Opening the first group adds its two data rows: x, its two rows, y. The group record is then
    // fetched anew, because the list has changed.
    ASSERT_EQ(Records()->RowRecordCount(), 4);
    TcxCustomGridRecord* group = Records()->GetRowRecord(0);
    EXPECT_TRUE(group->GetExpanded());
    key = VK_SUBTRACT;
    group->KeyDown(key, {});   // the rows are rebuilt: the record is gone
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Records()->RowRecordCount(), 2);
}

TEST_F(GridRecordsTest, ParentsAndLastParentCountsFollowTheLevels)
{
    TTestItem* a = View->AddTestItem();
    TTestItem* b = View->AddTestItem();
    Fill({{"x", "p"}, {"x", "q"}, {"y", "p"}});
    a->SetGroupIndex(0);
    b->SetGroupIndex(1);
    Records()->Expand(true);
    // x, p, (x p), q, (x q), y, p, (y p)
    ASSERT_EQ(Records()->RowRecordCount(), 8);
    // One entry per row. Row 4 (x q) ends both q and x, so its last parent count is 2; row 2 (x p)
    // ends p, but q still follows within x, so it is 1. Row 3 (q) has 0, as its own data row comes
    // after it. A parent of -1 marks a top-level group.
    const int levels[] = {0, 1, 2, 1, 2, 0, 1, 2};
    const int lastParents[] = {0, 0, 1, 0, 2, 0, 0, 2};
    const int parents[] = {-1, 0, 1, 0, 3, -1, 5, 6};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        TcxCustomGridRecord* record = Records()->GetRowRecord(i);
        EXPECT_EQ(record->GetRowLevel(), levels[i]);
        EXPECT_EQ(record->LastParentRecordCount(), lastParents[i]);
        TcxCustomGridRecord* parent = record->GetParentRecord();
        EXPECT_EQ(parent ? parent->GetIndex() : -1, parents[i]);
    }
    Records()->Collapse(false);
    EXPECT_EQ(Records()->RowRecordCount(), 2);
}

TEST_F(GridRecordsTest, TheNewItemRecordStandsOutsideTheList)
{
    View->AddTestItem();
    Fill({{"a"}});
    Records()->NewItemRow = true;
    // Brings the new item record into line with the flag: made here, dropped at the end of the
    // test once the flag is false.
    Records()->CheckNewItemRecord();
    TcxCustomGridRecord* record = Records()->GetNewItemRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetIndex(), -1);
    EXPECT_TRUE(record->IsNewItemRecord());
    EXPECT_EQ(Records()->RowRecordCount(), 1);
    EXPECT_TRUE(record->GetVisible());
    EXPECT_FALSE(record->GetSelected());
    // The lookup by data record index reaches this record too, although it has no place among the
    // rows and the row count stays 1.
    EXPECT_EQ(Records()->GetRecordByRecordIndex(record->GetDataRecordIndex()), record);

    Data()->SetUseNewItemRowForEditing(true);
    record = Records()->GetNewItemRecord();   // made again with the rows
    // With the new item row in use for editing, selecting its record moves the focus to that row,
    // and GetSelected then answers true.
    record->SetSelected(true);
    EXPECT_TRUE(Data()->IsNewItemRowFocused());
    EXPECT_TRUE(record->GetSelected());

    Records()->NewItemRow = false;
    Records()->CheckNewItemRecord();
    EXPECT_EQ(Records()->GetNewItemRecord(), nullptr);
}

TEST_F(GridRecordsTest, RecordHitTestsKeepAPlaceNotAnObject)
{
    struct Case {
        TcxGridRecordHitTest* hitTest;
        int code;
        bool canClick;
    } cases[] = {
        {TcxCustomGridHitTest::Instance<TcxGridRecordHitTest>({}), 106, true},
        {TcxCustomGridHitTest::Instance<TcxGridRecordCellHitTest>({}), 107, true},
        {TcxCustomGridHitTest::Instance<TcxGridExpandButtonHitTest>({}), 108, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hitTest->GetHitTestCode(), c.code);
        EXPECT_EQ(c.hitTest->CanClick(), c.canClick);
    }
    const int filterCodes[] = {
        TcxCustomGridHitTest::Instance<TcxGridFilterHitTest>({})->GetHitTestCode(),
        TcxCustomGridHitTest::Instance<TcxGridFilterActivateButtonHitTest>({})->GetHitTestCode(),
        TcxCustomGridHitTest::Instance<TcxGridFilterCloseButtonHitTest>({})->GetHitTestCode(),
        TcxCustomGridHitTest::Instance<TcxGridFilterDropDownButtonHitTest>({})->GetHitTestCode(),
        TcxCustomGridHitTest::Instance<TcxGridFilterCustomizeButtonHitTest>({})->GetHitTestCode()};
    // Filter parts take codes 101 to 105, directly below the record codes 106 to 108 checked
    // above.
    EXPECT_EQ(std::vector<int>(std::begin(filterCodes), std::end(filterCodes)), (std::vector<int>{101, 102, 103, 104, 105}));

    View->AddTestItem();
    Fill({{"a"}, {"b"}});
    TcxGridRecordHitTest* hitTest = cases[0].hitTest;
    hitTest->SetHitRecord(Records()->GetRowRecord(1));
    Data()->AppendRecord();   // the record object goes; the place stays
    // The hit test kept row index 1, so it answers with the record now standing for that row, not
    // the object it was given.
    TcxCustomGridRecord* record = hitTest->GetHitRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetIndex(), 1);
    EXPECT_EQ(record->GetDisplayText(0), "b");
    hitTest->SetHitRecord(nullptr);
    EXPECT_EQ(hitTest->GetHitRecord(), nullptr);
    // Setting null also resets the stored index to -1, so no earlier row can be found through it.
    EXPECT_EQ(hitTest->RecordIndex, -1);
}

}  // namespace
