// A walk or a scroll through many rows keeps records only for what is shown
// (and the focused and editing rows): focus, selection, open details, the
// active detail and an unposted edit are the same when the rows come back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Messages.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableViewController.h"

namespace {

constexpr int ReleaseRowCount = 400;

// Four hundred boreholes, each a master row of two detail levels.
class GridRecordsReleaseTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        Hole = AddColumn("钻孔编号");
        Hole->SetVisible(true);
        for (int i = 0; i < 2; ++i) Level->Add(Grid->GetOwner())->SetGridView(MakeTableView());
        std::vector<std::vector<String>> rows;
        for (int i = 0; i < ReleaseRowCount; ++i) rows.push_back({"ZK" + std::to_string(i)});
        Fill(rows);
        View->GetOptionsSelection()->SetMultiSelect(true);
        View->GetSite()->SetFocus();
        ProcessPendingMessages();
    }
    TcxGridTableController* Controller() const { return static_cast<TcxGridTableController*>(View->GetController()); }
    TcxGridMasterDataRow* Master(int ARecordIndex) const
    {
        return dynamic_cast<TcxGridMasterDataRow*>(Rows()->GetRecordByRecordIndex(ARecordIndex));
    }
    void Key(WORD AKey, TShiftState AShift = {})
    {
        WORD key = AKey;
        Controller()->KeyDown(key, AShift);
        ProcessPendingMessages();
    }
    // One wheel notch or scroll-bar line at a time: the focus stays put.
    void ScrollLines(TScrollCode ACode, int ACount)
    {
        for (int i = 0; i < ACount; ++i) {
            int pos = 0;
            Controller()->Scroll(sbVertical, ACode, pos);
            ProcessPendingMessages();
        }
    }
    // Records held at most: what shows, the focused and editing ones, and
    // what gathers between two releases.
    int HeldBound() const { return 3 * (Controller()->GetVisibleRecordCount() + 2) + 64; }
    // Measured sizes are held by row, as records are, and to the same bound.
    int HeldSizes() const { return View->GetViewInfoCache()->HeldItemCount(); }

    TcxGridColumn* Hole = nullptr;
};

TEST_F(GridRecordsReleaseTest, AScrollAwayAndBackKeepsFocusSelectionDetailsAndAnUnpostedEdit)
{
    TcxCustomDataController* data = Data();
    Controller()->SetFocusedRecordIndex(1);
    data->ChangeRowSelection(1, true);
    data->ChangeRowSelection(2, true);
    Master(3)->SetExpanded(true);
    Master(3)->SetActiveDetailIndex(1);
    TcxCustomGridView* detail = Master(3)->DetailGridViews(1);
    ASSERT_NE(detail, nullptr);
    data->Edit();
    ASSERT_TRUE(data->SetEditValue(Hole->GetIndex(), Variant(String("改")), evsValue));
    TcxCustomGridRecord* editing = Rows()->GetEditingRecord();
    ASSERT_NE(editing, nullptr);

    ScrollLines(scLineDown, ReleaseRowCount);
    ASSERT_GT(Controller()->GetTopRecordIndex(), ReleaseRowCount / 2);
    EXPECT_GT(Rows()->CreatedRecordCount(), ReleaseRowCount / 2);
    EXPECT_LE(Rows()->HeldRecordCount(), HeldBound());
    EXPECT_LE(HeldSizes(), HeldBound());
    // The editing record is the one it was, still holding the typed text.
    EXPECT_EQ(Rows()->GetEditingRecord(), editing);
    EXPECT_EQ(editing->GetDisplayText(Hole->GetIndex()), "改");

    // Back by the wheel, three rows a notch.
    for (int i = 0; i < ReleaseRowCount / 3 + 1; ++i) {
        View->GetSite()->ScrollContentLines(3, 3);
        ProcessPendingMessages();
    }
    ASSERT_EQ(Controller()->GetTopRecordIndex(), 0);
    EXPECT_LE(Rows()->HeldRecordCount(), HeldBound());
    EXPECT_LE(HeldSizes(), HeldBound());
    EXPECT_EQ(Controller()->GetFocusedRecordIndex(), 1);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(Rows()->GetRow(row)->GetSelected(), row == 1 || row == 2) << row;
    EXPECT_TRUE(Master(3)->GetExpanded());
    EXPECT_EQ(Master(3)->GetActiveDetailIndex(), 1);
    EXPECT_EQ(Master(3)->DetailGridViews(1), detail);
    EXPECT_EQ(Rows()->GetRow(1)->GetDisplayText(Hole->GetIndex()), "改");
    data->Post();
    EXPECT_EQ(data->GetDisplayText(1, Hole->GetIndex()), "改");
}

TEST_F(GridRecordsReleaseTest, AWalkDownAndHomeAgainHoldsOnlyWhatShows)
{
    Controller()->SetFocusedRecordIndex(0);
    for (int i = 1; i < ReleaseRowCount; ++i) Key(VK_DOWN);
    ASSERT_EQ(Controller()->GetFocusedRecordIndex(), ReleaseRowCount - 1);
    EXPECT_GE(Rows()->CreatedRecordCount(), ReleaseRowCount - 1);
    EXPECT_LE(Rows()->HeldRecordCount(), HeldBound());
    EXPECT_LE(HeldSizes(), HeldBound());
    // The rows shown have their records, each the row it stands for.
    const int top = Controller()->GetTopRecordIndex();
    for (int row = top; row < ReleaseRowCount; ++row) {
        TcxCustomGridRecord* record = Rows()->GetCreatedRecord(row);
        ASSERT_NE(record, nullptr) << row;
        EXPECT_EQ(record->GetIndex(), row);
        EXPECT_EQ(record->GetDisplayText(Hole->GetIndex()), "ZK" + std::to_string(row));
    }
    Key(VK_HOME, TShiftState{ssCtrl});
    EXPECT_EQ(Controller()->GetFocusedRecordIndex(), 0);
    EXPECT_EQ(Controller()->GetTopRecordIndex(), 0);
    EXPECT_LE(Rows()->HeldRecordCount(), HeldBound());
    EXPECT_LE(HeldSizes(), HeldBound());
    EXPECT_TRUE(Rows()->GetRow(0)->GetFocused());
}

// Rows of one and of two lines, and two open master rows: the sizes a walk
// down measured and let go are measured again on the way back, the same. An
// open detail is sized by the room left below its row when it is first
// measured, so its row keeps that size wherever it scrolls.
TEST_F(GridRecordsReleaseTest, AWalkDownAndBackShowsEveryRowAtTheSizeItHad)
{
    View->GetOptionsView()->SetCellAutoHeight(true);
    std::vector<std::vector<String>> rows;
    for (int i = 0; i < ReleaseRowCount; ++i) rows.push_back({"ZK" + std::to_string(i) + (i % 3 == 0 ? "\n第二行" : "")});
    Fill(rows);
    Master(5)->SetExpanded(true);
    Master(300)->SetExpanded(true);
    auto* layout = static_cast<TcxGridTableViewInfo*>(View->GetViewInfo());
    // Each row's height, as shown at each step of the walk.
    std::vector<int> down(ReleaseRowCount, -1), up(ReleaseRowCount, -1);
    auto note = [&](std::vector<int>& AHeights) {
        layout->Recalculate();
        TcxGridRowsViewInfo* shown = layout->GetRowsViewInfo();
        const int top = Controller()->GetTopRecordIndex();
        for (int i = 0; i < shown->MeasuredCount; ++i) AHeights[static_cast<size_t>(top + i)] = shown->GetRow(i)->Bounds.Height();
    };
    Controller()->SetFocusedRecordIndex(0);
    ProcessPendingMessages();
    note(down);
    for (int i = 1; i < ReleaseRowCount; ++i) {
        Key(VK_DOWN);
        note(down);
    }
    ASSERT_EQ(Controller()->GetFocusedRecordIndex(), ReleaseRowCount - 1);
    EXPECT_LE(HeldSizes(), HeldBound());
    for (int i = 1; i < ReleaseRowCount; ++i) {
        Key(VK_UP);
        note(up);
    }
    ASSERT_EQ(Controller()->GetTopRecordIndex(), 0);
    EXPECT_LE(HeldSizes(), HeldBound());
    EXPECT_EQ(up, down);
    EXPECT_GT(down[3], down[4]) << "two lines make a row taller than one";
}

}  // namespace
