/*
 * Checks which kind of row the view data makes for each record and how group and master rows
 * expand, caption themselves and take keys. The tests fill a small table, group its columns or
 * attach detail levels, then act on the row objects directly and read their state back. A key
 * handler reports that it used a key by setting it to zero, and many checks rest on this. The
 * master row tests also follow when detail views are made, kept, dropped and entered by the focus.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/Messages.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/grid/cxGridLevel.h"

namespace {

class GridRowsTest : public GridTableViewTest {
protected:
    // Boreholes and their strata: two boreholes, three strata.
    void FillStrata()
    {
        Hole = AddColumn("钻孔编号");
        Stratum = AddColumn("层号");
        Hole->SetVisible(true);
        Stratum->SetVisible(true);
        Fill({{"ZK1", "1"}, {"ZK1", "2"}, {"ZK2", "1"}});
    }
    // The class of every row, in row order.
    std::vector<TClass> RowClasses()
    {
        std::vector<TClass> classes;
        for (int i = 0; i < Rows()->GetRowCount(); ++i) classes.push_back(Rows()->GetRow(i)->ClassType());
        return classes;
    }
    // Both columns are null until FillStrata has run.
    TcxGridColumn* Hole = nullptr;
    TcxGridColumn* Stratum = nullptr;
};

TEST_F(GridRowsTest, TheLevelOfARowChoosesItsClass)
{
    FillStrata();
    EXPECT_EQ(RowClasses(), (std::vector<TClass>(3, ClassOf<TcxGridDataRow>())));

    Hole->SetGroupIndex(0);
    Stratum->SetGroupIndex(1);
    // The argument makes it recursive; the nested strata groups have to open too for the records
    // to appear.
    Rows()->Expand(true);
    // ZK1 > 1 > record, 2 > record; ZK2 > 1 > record.
    const TClass group = ClassOf<TcxGridGroupRow>();
    const TClass data = ClassOf<TcxGridDataRow>();
    EXPECT_EQ(RowClasses(), (std::vector<TClass>{group, group, data, group, data, group, group, data}));
    EXPECT_FALSE(Rows()->GetRow(0)->GetHasCells());
    EXPECT_TRUE(Rows()->GetRow(0)->GetIsParentLevelRecord());
    EXPECT_TRUE(Rows()->GetRow(2)->GetIsData());

    Rows()->Collapse(true);
    // Only the two borehole groups remain of the eight rows.
    EXPECT_EQ(RowClasses(), (std::vector<TClass>{group, group}));
}

TEST_F(GridRowsTest, EveryRowOfAMasterViewIsAMasterRow)
{
    FillStrata();
    TcxGridLevel* detail = Level->Add(Grid->GetOwner());
    detail->SetGridView(MakeTableView());
    Data()->SetRecordCount(Data()->GetRecordCount());   // rows made afresh for the new kind
    EXPECT_EQ(RowClasses(), (std::vector<TClass>(3, ClassOf<TcxGridMasterDataRow>())));
}

TEST_F(GridRowsTest, TheGroupCaptionIsTheColumnCaptionAColonAndTheValue)
{
    FillStrata();
    Hole->SetGroupIndex(0);
    auto* row = dynamic_cast<TcxGridGroupRow*>(Rows()->GetRow(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GroupedColumn(), Hole);
    String text;
    row->GetDisplayCaption(text);
    EXPECT_EQ(text, "钻孔编号 : ZK1") << "no blank follows without group summaries";

    Stratum->GetSummary()->SetGroupKind(skCount);
    // Fetched again after the summary change instead of reusing the earlier pointer, as the rows
    // may have been made anew.
    row = dynamic_cast<TcxGridGroupRow*>(Rows()->GetRow(0));
    row->GetDisplayCaption(text);
    // The count is that of the group's own records: two of the three belong to ZK1.
    EXPECT_EQ(text, "钻孔编号 : ZK1 (COUNT=2)");
}

TEST_F(GridRowsTest, GroupRowKeysExpandAndCollapseOrAreLeftToTheController)
{
    // One key press on a group row. The key counts as consumed when KeyDown sets it to zero; a key
    // left as it was is for the controller to handle, as with Right on a row that is already open.
    struct Case {
        const char* what;
        bool alwaysExpanded;
        bool expandedBefore;
        WORD key;
        bool consumed;
        bool expandedAfter;
    };
    const Case cases[] = {
        {"Right opens", false, false, VK_RIGHT, true, true},
        {"Right on an open row", false, true, VK_RIGHT, false, true},
        {"Left closes", false, true, VK_LEFT, true, false},
        {"Left on a closed row", false, false, VK_LEFT, false, false},
        {"* opens", false, false, VK_MULTIPLY, true, true},
        {"+ opens", false, false, VK_ADD, true, true},
        {"- closes", false, true, VK_SUBTRACT, true, false},
        {"Down", false, false, VK_DOWN, false, false},
        {"Left, always expanded", true, true, VK_LEFT, false, true},
        {"Right, always expanded", true, true, VK_RIGHT, false, true},
        {"*, always expanded", true, true, VK_MULTIPLY, false, true},
        {"+, always expanded", true, true, VK_ADD, false, true},
        {"-, always expanded", true, true, VK_SUBTRACT, false, true},
    };
    FillStrata();
    Hole->SetGroupIndex(0);
    for (const Case& c : cases) {
        // The options come as a set: it is copied, changed in one element and written back, so the
        // other options stay as they are.
        TcxDataControllerOptions options = Data()->GetOptions();
        if (c.alwaysExpanded) options.Include(dcoGroupsAlwaysExpanded);
        else options.Exclude(dcoGroupsAlwaysExpanded);
        Data()->SetOptions(options);
        // Skipped for groups that are always expanded: there the option itself has to hold the row
        // open, and the assertion below confirms that it does.
        if (!c.alwaysExpanded) Rows()->GetRow(0)->SetExpanded(c.expandedBefore);
        ASSERT_EQ(Rows()->GetRow(0)->GetExpanded(), c.expandedBefore) << c.what;

        // KeyDown changes its argument, so it gets a copy and the table of cases stays intact.
        WORD key = c.key;
        Rows()->GetRow(0)->KeyDown(key, TShiftState{});
        EXPECT_EQ(key == 0, c.consumed) << c.what;
        EXPECT_EQ(Rows()->GetRow(0)->GetExpanded(), c.expandedAfter) << c.what;
    }
}

TEST_F(GridRowsTest, StarOpensEveryNestedGroupAndSwallowsTheCharacterAfterIt)
{
    FillStrata();
    Hole->SetGroupIndex(0);
    Stratum->SetGroupIndex(1);
    // Both boreholes start closed, so every further row counted below was opened by the key.
    ASSERT_EQ(Rows()->GetRowCount(), 2);
    TcxCustomGridRow* row = Rows()->GetRow(0);
    WORD key = VK_MULTIPLY;
    row->KeyDown(key, TShiftState{});
    EXPECT_EQ(key, 0);
    // ZK1, its two strata groups with a record each, then ZK2 closed.
    ASSERT_EQ(Rows()->GetRowCount(), 6);
    // Rows 1 and 3 are the strata groups of ZK1, with a record after each; row 5 is ZK2, which the
    // key on row 0 must not touch.
    EXPECT_TRUE(Rows()->GetRow(1)->GetExpanded());
    EXPECT_TRUE(Rows()->GetRow(3)->GetExpanded());
    EXPECT_FALSE(Rows()->GetRow(5)->GetExpanded());
}

// Gives the view two detail levels, so that its data rows become master rows.
class GridMasterRowsTest : public GridRowsTest {
protected:
    void SetUp() override
    {
        GridRowsTest::SetUp();
        Detail1 = Level->Add(Grid->GetOwner());
        Detail1->SetGridView(MakeTableView());
        Detail2 = Level->Add(Grid->GetOwner());
        Detail2->SetGridView(MakeTableView());
        // Comes last so that the rows are made when both detail levels already exist and need no
        // remaking.
        FillStrata();
    }
    // Takes a record index, not a row index, and gives null when that record's row is not a master
    // row.
    TcxGridMasterDataRow* Master(int ARecordIndex)
    {
        return dynamic_cast<TcxGridMasterDataRow*>(Rows()->GetRecordByRecordIndex(ARecordIndex));
    }
    TcxGridLevel* Detail1 = nullptr;
    TcxGridLevel* Detail2 = nullptr;
};

TEST_F(GridMasterRowsTest, LeftAndRightNeverOpenAMasterRowButPlusAndStarDo)
{
    ASSERT_NE(Master(0), nullptr);
    for (WORD k : {VK_RIGHT, VK_LEFT}) {
        WORD key = k;
        Master(0)->KeyDown(key, TShiftState{});
        EXPECT_EQ(key, k) << "passed on untouched";
        EXPECT_FALSE(Master(0)->GetExpanded());
    }
    WORD key = VK_ADD;
    Master(0)->KeyDown(key, TShiftState{});
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(Master(0)->GetExpanded());
    EXPECT_TRUE(Master(0)->DetailGridViewExists(0)) << "the open row's details show it";
    EXPECT_FALSE(Master(0)->DetailGridViewExists(1)) << "a detail is made when first asked for";
    // Asking for a detail view makes it if necessary, while DetailGridViewExists only looks. That
    // is why the second detail is checked with the latter alone.
    ASSERT_NE(Master(0)->DetailGridViews(0), nullptr);
    EXPECT_TRUE(Master(0)->DetailGridViewExists(0));
    key = VK_SUBTRACT;
    Master(0)->KeyDown(key, TShiftState{});
    EXPECT_FALSE(Master(0)->GetExpanded());
    EXPECT_TRUE(Master(0)->DetailGridViewExists(0)) << "a plain collapse keeps the detail";

    key = VK_MULTIPLY;
    // Record 1 has not been opened so far, so both of its details must come from this key press.
    Master(1)->KeyDown(key, TShiftState{});
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(Master(1)->GetExpanded());
    EXPECT_TRUE(Master(1)->DetailGridViewExists(0));
    EXPECT_TRUE(Master(1)->DetailGridViewExists(1)) << "a recursive expansion opens every detail";
}

TEST_F(GridMasterRowsTest, WithoutButtonsForEmptyDetailsARowWithoutDetailDataCannotOpen)
{
    // No detail holds data in this test, yet by default the row can still be opened.
    EXPECT_TRUE(Master(0)->GetExpandable());
    View->GetOptionsView()->SetExpandButtonsForEmptyDetails(false);
    EXPECT_FALSE(Master(0)->GetHasChildren());
    EXPECT_FALSE(Master(0)->GetExpandable());
    WORD key = VK_ADD;
    Master(0)->KeyDown(key, TShiftState{});
    EXPECT_FALSE(Master(0)->GetExpanded());

    View->GetOptionsView()->SetExpandButtonsForEmptyDetails(true);
    // Opened while the option still allows it; once the option is off again, only the row's open
    // state keeps it expandable.
    Master(0)->SetExpanded(true);
    View->GetOptionsView()->SetExpandButtonsForEmptyDetails(false);
    EXPECT_TRUE(Master(0)->GetExpandable()) << "an open row can always close";
}

TEST_F(GridMasterRowsTest, DoubleClickTogglesAMasterRowOnlyWhenTheViewSaysSo)
{
    EXPECT_TRUE(Master(0)->GetExpandOnDblClick());
    View->GetOptionsBehavior()->SetExpandMasterRowOnDblClick(false);
    EXPECT_FALSE(Master(0)->GetExpandOnDblClick());
}

TEST_F(GridMasterRowsTest, AHiddenDetailIsNeverTheActiveOneAndOnlyARealChangeIsTold)
{
    Master(0)->SetExpanded(true);
    ASSERT_EQ(Master(0)->GetActiveDetailIndex(), 0);
    std::vector<TcxGridLevel*> tabs;
    // The handler writes to a local vector through a reference, so it is removed at the end of the
    // test, before the vector is gone.
    Grid->OnActiveTabChanged = [&](TcxCustomGrid*, TcxGridLevel* ALevel) { tabs.push_back(ALevel); };

    Detail1->SetVisible(false);
    EXPECT_EQ(Master(0)->GetActiveDetailIndex(), 1);
    EXPECT_EQ(Master(0)->ActiveDetailLevel(), Detail2);
    // Hiding the active level may itself have announced a new tab; clearing leaves only what the
    // next call reports.
    tabs.clear();
    Master(0)->SetActiveDetailIndex(0);
    EXPECT_EQ(Master(0)->GetActiveDetailIndex(), 1) << "the hidden level is not taken";
    EXPECT_TRUE(tabs.empty()) << "no tab became active";

    Detail1->SetVisible(true);
    tabs.clear();
    Master(0)->SetActiveDetailIndex(0);
    // Repeats the same index on purpose: the first call moves from 1 to 0 and is told, the second
    // changes nothing, so a single entry is expected.
    Master(0)->SetActiveDetailIndex(0);
    EXPECT_EQ(Master(0)->GetActiveDetailIndex(), 0);
    EXPECT_EQ(tabs, (std::vector<TcxGridLevel*>{Detail1}));
    Grid->OnActiveTabChanged = nullptr;
}

TEST_F(GridMasterRowsTest, AFreedDetailLeavesItsPatternOnTheLevel)
{
    // The pattern is the view assigned to the level; each master row shows a clone of it, and
    // dropping the clones must leave the pattern attached.
    TcxCustomGridView* pattern = Detail1->GetGridView();
    Master(0)->SetExpanded(true);
    TcxCustomGridView* clone = Master(0)->DetailGridViews(0);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, pattern);
    // Hiding another detail level drops every row's detail views (the open
    // row's layout makes its own again).
    Detail2->SetVisible(false);
    // Only the pattern is looked at from here on; the clone pointer may no longer be valid after
    // the details were dropped.
    EXPECT_EQ(Detail1->GetGridView(), pattern);
    EXPECT_EQ(pattern->GetLevel(), Detail1);
    Detail2->SetVisible(true);
    EXPECT_NE(Master(0)->DetailGridViews(0), nullptr) << "the level still makes details";
}

TEST_F(GridMasterRowsTest, TheFocusEntersAnOpenDetailAtItsFirstOrLastRow)
{
    EXPECT_EQ(Master(0)->GetFirstFocusableChild(), nullptr) << "closed";
    Master(0)->SetExpanded(true);
    auto* detail = dynamic_cast<TcxGridTableView*>(Master(0)->ActiveDetailGridView());
    ASSERT_NE(detail, nullptr);
    // The detail gets a column of its own here, and then rows, so that there is something in it to
    // focus.
    TcxGridColumn* column = detail->CreateColumn();
    column->SetVisible(true);
    auto* data = detail->GetDataController();
    EXPECT_EQ(Master(0)->GetFirstFocusableChild(), nullptr) << "an empty detail";
    // Three empty records are enough: rows 0 and 2 become the first and last places the focus can
    // enter.
    data->SetRecordCount(3);
    EXPECT_EQ(Master(0)->GetFirstFocusableChild(), detail->GetViewData()->GetRow(0));
    EXPECT_EQ(Master(0)->GetLastFocusableChild(true), detail->GetViewData()->GetRow(2));
    detail->GetOptionsView()->SetNewItemRow(true);
    // The new item row comes before the data rows, so it takes over as the first place.
    EXPECT_EQ(Master(0)->GetFirstFocusableChild(), detail->GetViewData()->GetNewItemRecord());
}

}  // namespace
