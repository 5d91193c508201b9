/*
 * Exercises a grid table view through its public accessors: option defaults and limits, the
 * preview column, summaries, grouping, focus and selection, stored properties, and the search
 * highlight. The tests work on the View that the shared fixture base supplies, adding columns with
 * AddColumn and rows with Fill where records matter. The fixture classes declared here are empty
 * and only sort the tests into groups. A test that needs a second view gets it from MakeTableView
 * and deletes it itself. Where focus or painting is checked, pending messages are processed first
 * so that the state has settled before it is read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/Strings.h"
#include "platform/classes/ClassRefs.h"
#include "platform/win/Input.h"
#include "tests/support/FullRepaint.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableLayout.h"

namespace {

class GridTableOptionsTest : public GridTableViewTest {};

TEST_F(GridTableOptionsTest, ANewViewStartsWithTheDocumentedDefaults)
{
    TcxGridTableOptionsView* options = View->GetOptionsView();
    EXPECT_TRUE(options->GetGroupByBox());
    EXPECT_TRUE(options->GetHeader());
    EXPECT_FALSE(options->GetIndicator());
    EXPECT_FALSE(options->GetFooter());
    EXPECT_FALSE(options->GetNewItemRow());
    EXPECT_FALSE(options->GetColumnAutoWidth());
    EXPECT_EQ(options->GetIndicatorWidth(), 12);
    EXPECT_EQ(options->GetNewItemRowSeparatorWidth(), 6);
    EXPECT_TRUE(options->GetExpandButtonsForEmptyDetails());
    EXPECT_EQ(options->GetGridLines(), glBoth);
    // This literal has to equal the resource text. The test of IsNewItemRowInfoTextStored further
    // down sets the same literal to get back to an unstored value, so the two must change
    // together.
    EXPECT_EQ(options->GetNewItemRowInfoText(), "单击此处添加新行");
    TcxGridPreview* preview = View->GetPreview();
    EXPECT_EQ(preview->GetLeftIndent(), 20);
    EXPECT_EQ(preview->GetRightIndent(), 5);
    EXPECT_EQ(preview->GetMaxLineCount(), 3);
    EXPECT_TRUE(preview->GetAutoHeight());
    EXPECT_EQ(preview->GetPlace(), ppBottom);
    EXPECT_TRUE(View->GetOptionsCustomize()->GetColumnHidingOnGrouping());
    EXPECT_TRUE(View->GetOptionsCustomize()->GetColumnHorzSizing());
    EXPECT_TRUE(View->GetOptionsBehavior()->GetExpandMasterRowOnDblClick());
    EXPECT_TRUE(View->GetOptionsBehavior()->GetCopyPreviewToClipboard());
    EXPECT_EQ(View->GetFiltering()->GetColumnMRUItemsListCount(), 5);
}

// Each case goes through a setter and then the matching getter, so what is compared is the value
// kept, not the value passed. The new item row separator has a floor of 2: 1 is kept as 2, while 9
// passes unchanged. The other settings have a floor of 0, so an indicator width of -5 reads back
// as 0.
TEST_F(GridTableOptionsTest, OutOfRangeValuesAreClampedWhereTheyAreStored)
{
    TcxGridTableOptionsView* options = View->GetOptionsView();
    TcxGridPreview* preview = View->GetPreview();
    struct Case {
        const char* what;
        std::function<void(int)> set;
        std::function<int()> get;
        int given, stored;
    };
    // The lambdas capture options and preview by reference; both locals are declared before this
    // vector and outlive it. The two trailing numbers of each entry are the value given and the
    // value expected back.
    const std::vector<Case> cases = {
        {"NewItemRowSeparatorWidth", [&](int v) { options->SetNewItemRowSeparatorWidth(v); },
         [&] { return options->GetNewItemRowSeparatorWidth(); }, 1, 2},
        {"NewItemRowSeparatorWidth", [&](int v) { options->SetNewItemRowSeparatorWidth(v); },
         [&] { return options->GetNewItemRowSeparatorWidth(); }, 9, 9},
        {"IndicatorWidth", [&](int v) { options->SetIndicatorWidth(v); }, [&] { return options->GetIndicatorWidth(); }, -5, 0},
        {"HeaderHeight", [&](int v) { options->SetHeaderHeight(v); }, [&] { return options->GetHeaderHeight(); }, -1, 0},
        {"RowSeparatorWidth", [&](int v) { options->SetRowSeparatorWidth(v); }, [&] { return options->GetRowSeparatorWidth(); }, -3, 0},
        {"DataRowHeight", [&](int v) { options->SetDataRowHeight(v); }, [&] { return options->GetDataRowHeight(); }, -7, 0},
        {"GroupRowHeight", [&](int v) { options->SetGroupRowHeight(v); }, [&] { return options->GetGroupRowHeight(); }, -7, 0},
        {"Preview.LeftIndent", [&](int v) { preview->SetLeftIndent(v); }, [&] { return preview->GetLeftIndent(); }, -1, 0},
        {"Preview.RightIndent", [&](int v) { preview->SetRightIndent(v); }, [&] { return preview->GetRightIndent(); }, -1, 0},
        {"Preview.MaxLineCount", [&](int v) { preview->SetMaxLineCount(v); }, [&] { return preview->GetMaxLineCount(); }, -2, 0},
    };
    for (const Case& c : cases) {
        c.set(c.given);
        EXPECT_EQ(c.get(), c.stored) << c.what << " := " << c.given;
    }
}

// The lower limit is the default height of a cell, plus one pixel when horizontal grid lines are
// drawn. The expected number is measured with the view's own canvas and the column's content font,
// because a fixed figure would break with another font or screen resolution.
TEST_F(GridTableOptionsTest, AFixedDataRowHeightIsNeverBelowWhatTheCellsNeed)
{
    TcxGridColumn* column = AddColumn("H");
    // The cast is unchecked, so this relies on the view creating a TcxGridTableViewInfo as its
    // view info.
    auto* viewInfo = static_cast<TcxGridTableViewInfo*>(View->GetViewInfo());
    TcxViewParams params;
    column->GetStyles()->GetContentParams(nullptr, params);
    const int cell = column->CalculateDefaultCellHeight(viewInfo->GetCanvas(), params.Font);
    // The test asks for a height of 3 below. If a cell needed no more than that, nothing would be
    // raised and the expectations would not test the limit.
    ASSERT_GT(cell, 3);

    // With grid lines under every row the row needs one pixel more for its line.
    View->GetOptionsView()->SetDataRowHeight(3);
    EXPECT_EQ(View->GetOptionsView()->GetDataRowHeight(), cell + 1);
    // Going back to 0 drops the raised height of cell + 1, so the next expectation can only come
    // from the new request for 3 under vertical lines.
    View->GetOptionsView()->SetDataRowHeight(0);
    View->GetOptionsView()->SetGridLines(glVertical);
    View->GetOptionsView()->SetDataRowHeight(3);
    EXPECT_EQ(View->GetOptionsView()->GetDataRowHeight(), cell);
    // A request above the limit is kept exactly; the limit raises small heights and does not
    // otherwise adjust them.
    View->GetOptionsView()->SetDataRowHeight(cell + 40);
    EXPECT_EQ(View->GetOptionsView()->GetDataRowHeight(), cell + 40);
}

// Whether the text is stored follows from comparing it with the resource text, not from a flag set
// on assignment. That is why assigning the resource text again turns the answer back to false.
TEST_F(GridTableOptionsTest, TheNewItemRowInfoTextIsStoredOnlyWhenItDiffersFromTheResourceText)
{
    TcxGridTableOptionsView* options = View->GetOptionsView();
    EXPECT_FALSE(options->IsNewItemRowInfoTextStored());
    options->SetNewItemRowInfoText("点击这里添加新数据");
    EXPECT_TRUE(options->IsNewItemRowInfoTextStored());
    options->SetNewItemRowInfoText("单击此处添加新行");
    EXPECT_FALSE(options->IsNewItemRowInfoTextStored());
}

// One option drives two things that have to stay in step: the record that stands for the new item
// row, and the data controller's flag for editing through that row. Both are checked in each
// direction.
TEST_F(GridTableOptionsTest, TheNewItemRowOptionMakesAndDropsTheNewItemRecord)
{
    AddColumn("A");
    Fill({{"x"}});
    EXPECT_EQ(Rows()->GetNewItemRecord(), nullptr);
    View->GetOptionsView()->SetNewItemRow(true);
    ASSERT_NE(Rows()->GetNewItemRecord(), nullptr);
    // Checks the dynamic type of the record, since a plain record in this place would also pass
    // the null check.
    EXPECT_NE(dynamic_cast<TcxGridNewItemRow*>(Rows()->GetNewItemRecord()), nullptr);
    EXPECT_TRUE(Data()->GetUseNewItemRowForEditing());
    View->GetOptionsView()->SetNewItemRow(false);
    EXPECT_EQ(Rows()->GetNewItemRecord(), nullptr);
    EXPECT_FALSE(Data()->GetUseNewItemRowForEditing());
}

TEST_F(GridTableOptionsTest, CellMultiSelectLocksTheRecordSelectionSwitches)
{
    TcxGridTableOptionsSelection* selection = View->GetOptionsSelection();
    // These starting values are asserted because the end of the test expects MultiSelect and
    // InvertSelect to return to them.
    ASSERT_TRUE(selection->GetCellSelect());
    ASSERT_TRUE(selection->GetInvertSelect());
    ASSERT_FALSE(selection->GetMultiSelect());

    // Turning cell multi-selection on forces MultiSelect to read true and InvertSelect to read
    // false, whatever was set for them before.
    selection->SetCellMultiSelect(true);
    EXPECT_TRUE(selection->GetMultiSelect());
    EXPECT_FALSE(selection->GetInvertSelect());
    EXPECT_TRUE(selection->GetCellSelect());
    // Switches that would undo cell selection are ignored while it is on,
    // and none of them is written to a form then.
    selection->SetMultiSelect(false);
    selection->SetInvertSelect(true);
    selection->SetCellSelect(false);
    EXPECT_TRUE(selection->GetMultiSelect());
    EXPECT_FALSE(selection->GetInvertSelect());
    EXPECT_TRUE(selection->GetCellSelect());
    EXPECT_FALSE(selection->IsMultiSelectStored());
    EXPECT_FALSE(selection->IsInvertSelectStored());
    EXPECT_FALSE(selection->IsCellSelectStored());

    // With the lock gone, MultiSelect reads false and InvertSelect true, as at the start. The
    // setter takes effect again, and its non-default value counts as stored.
    selection->SetCellMultiSelect(false);
    EXPECT_FALSE(selection->GetMultiSelect());
    EXPECT_TRUE(selection->GetInvertSelect());
    selection->SetMultiSelect(true);
    EXPECT_TRUE(selection->GetMultiSelect());
    EXPECT_TRUE(selection->IsMultiSelectStored());
}

// ---- preview ---------------------------------------------------------------------------

class GridPreviewTest : public GridTableViewTest {};

// The preview treats a column of another view like null. The last assignment shows that this is
// more than ignoring the call: a was the preview column, and passing the foreign one clears it
// instead of leaving a in place.
TEST_F(GridPreviewTest, OnlyAColumnOfTheSameViewBecomesThePreviewColumn)
{
    TcxGridColumn* a = AddColumn("A");
    TcxGridTableView* other = MakeTableView();
    TcxGridColumn* foreign = AddColumn("F", other);
    View->GetPreview()->SetColumn(foreign);
    EXPECT_EQ(View->GetPreview()->GetColumn(), nullptr);
    View->GetPreview()->SetColumn(a);
    EXPECT_EQ(View->GetPreview()->GetColumn(), a);
    View->GetPreview()->SetColumn(foreign);
    EXPECT_EQ(View->GetPreview()->GetColumn(), nullptr);
    delete other;
}

// A preview column is taken out of the visible columns and reads as hidden, but that state is not
// reported as stored, so the preview's effect does not get written as the column's own choice.
// Clearing the preview restores both visibility and position.
TEST_F(GridPreviewTest, ThePreviewColumnLeavesTheColumnsAndComesBackWhenCleared)
{
    TcxGridColumn* a = AddColumn("A");
    TcxGridColumn* b = AddColumn("B");
    TcxGridColumn* c = AddColumn("C");
    for (TcxGridColumn* column : {a, b, c}) column->SetVisible(true);
    ASSERT_EQ(View->GetVisibleColumnCount(), 3);

    // The middle column is used so that position matters: coming back at index 1, between a and c,
    // differs from being appended at the end.
    View->GetPreview()->SetColumn(b);
    ASSERT_EQ(View->GetVisibleColumnCount(), 2);
    EXPECT_EQ(View->GetVisibleColumn(0), a);
    EXPECT_EQ(View->GetVisibleColumn(1), c);
    EXPECT_FALSE(b->GetVisible());
    EXPECT_TRUE(b->GetHidden());
    EXPECT_FALSE(b->IsVisibleStored());
    EXPECT_FALSE(View->GetPreview()->GetActive()) << "a preview that is not shown is not active";
    // Active needs both a column and Visible. The column was set just before, so this call is what
    // turns the preview active.
    View->GetPreview()->SetVisible(true);
    EXPECT_TRUE(View->GetPreview()->GetActive());

    View->GetPreview()->SetColumn(nullptr);
    ASSERT_EQ(View->GetVisibleColumnCount(), 3);
    EXPECT_EQ(View->GetVisibleColumn(1), b);
    EXPECT_TRUE(b->GetVisible());
}

// Deleting the column must clear the preview's pointer to it, or the preview would keep a dangling
// one. The test leaves the preview's Visible switched on, so Active turns false only because the
// column is gone.
TEST_F(GridPreviewTest, AFreedPreviewColumnLeavesNoPreviewBehind)
{
    TcxGridColumn* a = AddColumn("A");
    View->GetPreview()->SetColumn(a);
    View->GetPreview()->SetVisible(true);
    delete a;
    EXPECT_EQ(View->GetPreview()->GetColumn(), nullptr);
    EXPECT_FALSE(View->GetPreview()->GetActive());
}

// Assign cannot copy the column pointer, since that column belongs to the source view; it looks up
// the counterpart in its own view. Both b and b2 are the second column added to their view, while
// their differing captions rule out a match by caption. Plain settings such as the left indent are
// copied as they are.
TEST_F(GridPreviewTest, ACopiedPreviewPointsAtTheColumnWithTheSameID)
{
    AddColumn("A");
    TcxGridColumn* b = AddColumn("B");
    View->GetPreview()->SetColumn(b);
    View->GetPreview()->SetLeftIndent(7);
    TcxGridTableView* other = MakeTableView();
    AddColumn("A2", other);
    TcxGridColumn* b2 = AddColumn("B2", other);
    other->GetPreview()->Assign(View->GetPreview());
    EXPECT_EQ(other->GetPreview()->GetColumn(), b2);
    EXPECT_EQ(other->GetPreview()->GetLeftIndent(), 7);
    delete other;
}

// ---- columns ---------------------------------------------------------------------------

class GridColumnTest : public GridTableViewTest {};

// The column's summary holds its settings in items of the data controller's summary collections.
// An item appears once a kind or a format is set and disappears when both are back at their
// defaults, so the counts checked here follow each setter.
TEST_F(GridColumnTest, AColumnSummaryKeepsOneDataControllerItemPerPlace)
{
    AddColumn("A");
    TcxGridColumn* column = AddColumn("B");
    TcxGridColumnSummary* summary = column->GetSummary();
    TcxDataSummary* data = Data()->GetSummary();

    summary->SetFooterKind(skSum);
    ASSERT_EQ(data->GetFooterSummaryItems()->Count(), 1);
    EXPECT_EQ(data->GetFooterSummaryItems()->Items(0)->GetItemLink(), column);
    EXPECT_EQ(data->GetFooterSummaryItems()->Items(0)->GetKind(), skSum);
    EXPECT_EQ(summary->GetFooterKind(), skSum);

    // The group row's and the group footer's summaries share one collection
    // but not a position.
    summary->SetGroupKind(skCount);
    summary->SetGroupFooterKind(skMax);
    ASSERT_EQ(data->GetDefaultGroupSummaryItems()->Count(), 2);
    EXPECT_EQ(summary->GetGroupKind(), skCount);
    EXPECT_EQ(summary->GetGroupFooterKind(), skMax);
    // Only the group footer gets a format. The group row's format must stay empty although both
    // items link to the same column, which shows that the items are told apart by position and not
    // by link alone.
    summary->SetGroupFooterFormat("最大 0.00");
    EXPECT_EQ(summary->GetGroupFooterFormat(), "最大 0.00");
    EXPECT_EQ(summary->GetGroupFormat(), "");

    summary->SetFooterKind(skNone);
    EXPECT_EQ(data->GetFooterSummaryItems()->Count(), 0) << "an item left with defaults goes";
    summary->SetFooterFormat("Σ 0");
    ASSERT_EQ(data->GetFooterSummaryItems()->Count(), 1) << "a format alone keeps an item";
    EXPECT_EQ(summary->GetFooterKind(), skNone);
    summary->SetFooterFormat("");
    EXPECT_EQ(data->GetFooterSummaryItems()->Count(), 0);

    // The summary is no stored property of the column.
    TStringList names;
    column->GetProperties(&names);
    std::vector<String> got;
    for (int i = 0; i < names.GetCount(); ++i) got.push_back(names.Get(i));
    // Comparing whole vectors checks order and count as well as names, so a stored property added
    // to or moved within the column has to be reflected here.
    EXPECT_EQ(got, (std::vector<String>{"GroupIndex", "Width", "AlignmentHorz", "Index", "Visible", "SortOrder",
                                        "SortIndex", "WasVisibleBeforeGrouping"}));
}

// Freed by its owner while the view lives on, the focused column hands the
// focus to the next one and leaves the preview.
TEST_F(GridColumnTest, AFocusedColumnFreedBeforeItsViewPassesTheFocusOn)
{
    TcxGridColumn* hole = AddColumn("孔号");
    TcxGridColumn* depth = AddColumn("深度");
    Fill({{"ZK1", "1.5"}, {"ZK2", "2.0"}});
    // The column passes through the preview and out again before it is freed, so the deletion is
    // tried on a column that the preview has already held once.
    View->GetPreview()->SetColumn(hole);
    View->GetPreview()->SetColumn(nullptr);
    View->GetController()->SetFocusedRecordIndex(0);
    hole->SetFocused(true);
    // Focus changes may leave work in the message queue. It is run here so that the assertion sees
    // the settled focus, and again after the deletion for the same reason.
    ProcessPendingMessages();
    ASSERT_EQ(View->GetController()->GetFocusedItem(), hole);
    delete hole;
    ProcessPendingMessages();
    EXPECT_EQ(View->GetItemCount(), 1);
    EXPECT_EQ(View->GetController()->GetFocusedItem(), depth);
    EXPECT_EQ(View->GetVisibleColumnCount(), 1);
}

// The handlers log a name with a question mark when they get an unexpected sender or column. One
// comparison of the log therefore covers order, number of calls and arguments. DoHeaderClick is
// called directly, so no mouse input is involved.
TEST_F(GridColumnTest, ClickingAHeaderTellsTheColumnBeforeTheView)
{
    TcxGridColumn* column = AddColumn("A");
    std::vector<String> calls;
    column->OnHeaderClick = [&](TObject* Sender) { calls.push_back(Sender == column ? "column" : "column?"); };
    View->OnColumnHeaderClick = [&](TcxGridTableView* Sender, TcxGridColumn* AColumn) {
        calls.push_back(Sender == View && AColumn == column ? "view" : "view?");
    };
    column->DoHeaderClick();
    EXPECT_EQ(calls, (std::vector<String>{"column", "view"}));
}

// The footer takes the alignment of the column's edit properties until it is given one of its own.
// Whether it is stored is decided by comparing the two, so an assigned value stops being stored
// once the editor's alignment becomes equal to it.
TEST_F(GridColumnTest, TheFooterFollowsTheEditorsAlignmentUntilOneIsAssigned)
{
    TcxGridColumn* column = AddColumn("A");
    TcxCustomEditProperties* properties = column->GetPropertiesValue();
    ASSERT_NE(properties, nullptr);
    properties->GetAlignment()->SetHorz(taRightJustify);
    EXPECT_EQ(column->GetFooterAlignmentHorz(), taRightJustify);
    EXPECT_FALSE(column->IsFooterAlignmentHorzStored());
    column->SetFooterAlignmentHorz(taCenter);
    EXPECT_EQ(column->GetFooterAlignmentHorz(), taCenter);
    EXPECT_TRUE(column->IsFooterAlignmentHorzStored());
    properties->GetAlignment()->SetHorz(taCenter);
    EXPECT_FALSE(column->IsFooterAlignmentHorzStored()) << "equal to the editor's: nothing to write";
}

// A grouped column is hidden only if the view's ColumnHidingOnGrouping is on, the column's Moving
// option is on and another column is still shown. Each case after the first breaks exactly one of
// these conditions. In "moving off", for example, hiding is on and the other column is visible,
// yet the grouped one stays.
TEST_F(GridColumnTest, GroupingHidesAColumnOnlyWhereItMayBeMovedAndIsNotTheLastOneShown)
{
    struct Case {
        const char* what;
        bool hidingOnGrouping, moving, alone;
        bool visibleAfter;
    };
    const Case cases[] = {
        {"plain", true, true, false, false},
        {"hiding off", false, true, false, true},
        {"moving off", true, false, false, true},
        {"the only column shown", true, true, true, true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh view so that grouping and visibility from the previous one cannot
        // carry over.
        TcxGridTableView* view = MakeTableView();
        TcxGridColumn* grouped = AddColumn("G", view);
        TcxGridColumn* other = AddColumn("O", view);
        grouped->SetVisible(true);
        other->SetVisible(!c.alone);
        view->GetOptionsCustomize()->SetColumnHidingOnGrouping(c.hidingOnGrouping);
        grouped->GetOptions()->SetMoving(c.moving);

        grouped->GroupBy(0);
        EXPECT_EQ(grouped->GetGroupIndex(), 0) << c.what;
        EXPECT_EQ(grouped->GetVisible(), c.visibleAfter) << c.what;
        // An index of -1 ungroups the column. It is expected to be visible afterwards in every
        // case, whether or not grouping had hidden it.
        grouped->GroupBy(-1);
        EXPECT_EQ(grouped->GetGroupIndex(), -1) << c.what;
        EXPECT_TRUE(grouped->GetVisible()) << c.what << ": shown again after ungrouping";
        delete view;
    }
}

// Grouping can be refused by the column's own option or by the view's ColumnGrouping. The column's
// option is switched back on before the second half, so that refusal can only come from the view.
TEST_F(GridColumnTest, AColumnThatCannotBeGroupedIsLeftAlone)
{
    TcxGridColumn* column = AddColumn("A");
    column->SetVisible(true);
    column->GetOptions()->SetGrouping(false);
    column->GroupBy(0);
    EXPECT_EQ(column->GetGroupIndex(), -1);
    column->GetOptions()->SetGrouping(true);
    View->GetOptionsCustomize()->SetColumnGrouping(false);
    column->GroupBy(0);
    EXPECT_EQ(column->GetGroupIndex(), -1);
    EXPECT_TRUE(column->GetVisible());
}

TEST_F(GridColumnTest, SwitchingGroupBySortingClearsEveryGroupingAndSorting)
{
    TcxGridColumn* a = AddColumn("A");
    TcxGridColumn* b = AddColumn("B");
    a->SetVisible(true);
    b->SetVisible(true);
    Fill({{"1", "x"}, {"2", "y"}});
    a->GroupBy(0);
    b->SetSortOrder(soDescending);
    // Both assertions make sure there is something to undo; with no grouping in force, the
    // expectations after the switch would partly hold by themselves.
    ASSERT_FALSE(a->GetVisible());
    ASSERT_EQ(View->GetGroupedColumnCount(), 1);

    View->GetOptionsCustomize()->SetGroupBySorting(true);
    EXPECT_EQ(View->GetGroupedColumnCount(), 0);
    EXPECT_EQ(a->GetGroupIndex(), -1);
    EXPECT_TRUE(a->GetVisible()) << "a column the grouping hid shows again";
    EXPECT_EQ(b->GetSortOrder(), soNone);
}

TEST_F(GridColumnTest, CellMultiSelectCopiesOnlyTheSelectedColumnsAndThePreviewLast)
{
    TcxGridColumn* a = AddColumn("A");
    TcxGridColumn* b = AddColumn("B");
    TcxGridColumn* c = AddColumn("C");
    TcxGridColumn* memo = AddColumn("Memo");
    for (TcxGridColumn* column : {a, b, c, memo}) column->SetVisible(true);
    // The same vector is passed to each call without being cleared, so GetItemsForClipboard has to
    // replace its contents and not append to them.
    std::vector<TcxCustomGridTableItem*> list;

    View->GetItemsForClipboard(list, false);
    EXPECT_EQ(list, (std::vector<TcxCustomGridTableItem*>{a, b, c, memo}));

    // From here a false second argument limits the result to the selected columns, while true
    // still returns all the shown ones. Before cell multi-selection was on, false returned all
    // four.
    View->GetOptionsSelection()->SetCellMultiSelect(true);
    b->SetSelected(true);
    View->GetItemsForClipboard(list, false);
    EXPECT_EQ(list, (std::vector<TcxCustomGridTableItem*>{b}));
    View->GetItemsForClipboard(list, true);
    EXPECT_EQ(list, (std::vector<TcxCustomGridTableItem*>{a, b, c, memo}));

    // As the preview column, memo leaves the shown columns and is appended after them even though
    // it is not selected, which gives b, memo. Switching off CopyPreviewToClipboard removes it
    // again, even when all columns are asked for.
    View->GetPreview()->SetColumn(memo);
    View->GetPreview()->SetVisible(true);
    View->GetItemsForClipboard(list, false);
    EXPECT_EQ(list, (std::vector<TcxCustomGridTableItem*>{b, memo}));
    View->GetOptionsBehavior()->SetCopyPreviewToClipboard(false);
    View->GetItemsForClipboard(list, true);
    EXPECT_EQ(list, (std::vector<TcxCustomGridTableItem*>{a, b, c}));
}

// Focusing b drops the selection of a, which was set explicitly just before. The two
// DrawRecordCellSelected calls differ only in the column passed, so their different answers come
// from the column's selection.
TEST_F(GridColumnTest, FocusingAColumnMakesItTheOnlySelectedOne)
{
    TcxGridColumn* a = AddColumn("A");
    TcxGridColumn* b = AddColumn("B");
    a->SetVisible(true);
    b->SetVisible(true);
    a->SetSelected(true);
    b->Focus();
    EXPECT_FALSE(a->GetSelected());
    EXPECT_TRUE(b->GetSelected());
    View->GetOptionsSelection()->SetCellMultiSelect(true);
    EXPECT_FALSE(View->DrawRecordCellSelected(nullptr, a, nullptr, false));
    EXPECT_TRUE(View->DrawRecordCellSelected(nullptr, b, nullptr, false));
}

// ---- stored layout ---------------------------------------------------------------------

class GridTableStoredTest : public GridTableViewTest {};

TEST_F(GridTableStoredTest, TheViewStoresItsFourOptionsBeforeTheBaseNames)
{
    TStringList names;
    View->GetProperties(&names);
    // Guards the indexed reads that follow, which need at least five names.
    ASSERT_GE(names.GetCount(), 5);
    EXPECT_EQ(names.Get(0), "Footer");
    EXPECT_EQ(names.Get(1), "GroupByBox");
    EXPECT_EQ(names.Get(2), "GroupFooters");
    EXPECT_EQ(names.Get(3), "NewItemRow");
    EXPECT_EQ(names.Get(4), "Version");

    View->GetOptionsView()->SetFooter(true);
    View->GetOptionsView()->SetGroupFooters(gfAlwaysVisible);
    Variant value;
    View->GetPropertyValue("Footer", value);
    EXPECT_TRUE(value.AsBoolean());
    View->GetPropertyValue("GroupFooters", value);
    // The mode is stored as its ordinal, and gfAlwaysVisible has the value 2.
    EXPECT_EQ(value.AsInteger(), 2);
}

// GroupFooters accepts an integer mode as well as Boolean text in either letter case. TRUE maps to
// gfVisibleWhenExpanded, the same as the integer 1, and FALSE to gfInvisible, the same as 0.
TEST_F(GridTableStoredTest, GroupFootersReadsAModeOrAnOlderBoolean)
{
    struct Case {
        Variant stored;
        TcxGridGroupFootersMode mode;
    };
    const Case cases[] = {
        {Variant(String("TRUE")), gfVisibleWhenExpanded},
        {Variant(String("false")), gfInvisible},
        {Variant(2), gfAlwaysVisible},
        {Variant(1), gfVisibleWhenExpanded},
        {Variant(0), gfInvisible},
    };
    for (const Case& c : cases) {
        // Starts each case from a mode other than the expected one, so a value that was silently
        // ignored would fail. A case expecting gfInvisible starts from gfAlwaysVisible; the others
        // start from gfInvisible.
        View->GetOptionsView()->SetGroupFooters(c.mode == gfInvisible ? gfAlwaysVisible : gfInvisible);
        View->SetPropertyValue("GroupFooters", c.stored);
        EXPECT_EQ(View->GetOptionsView()->GetGroupFooters(), c.mode) << VarToStr(c.stored);
    }
    EXPECT_THROW(View->SetPropertyValue("GroupFooters", Variant(String("sometimes"))), EPropertyConvertError);

    // Boolean options accept both text and a real Boolean variant; one of each is tried.
    View->SetPropertyValue("NewItemRow", Variant(String("TRUE")));
    EXPECT_TRUE(View->GetOptionsView()->GetNewItemRow());
    View->SetPropertyValue("GroupByBox", Variant(false));
    EXPECT_FALSE(View->GetOptionsView()->GetGroupByBox());
}

// A stored layout whose Boolean text is neither TRUE nor FALSE is refused
// with that text named, and the option it was meant for stays as it was:
// the view's own options and a column's visibility alike.
TEST_F(GridTableStoredTest, ABadBooleanTextIsNamedAndLeavesItsOptionAsItWas)
{
    TcxGridColumn* column = AddColumn("孔号");
    TcxGridTableOptionsView* options = View->GetOptionsView();
    // The options are moved away from their defaults, so a refused value that reset its option to
    // the default would show up in the checks at the end.
    options->SetFooter(true);
    options->SetGroupByBox(false);
    options->SetGroupFooters(gfAlwaysVisible);
    options->SetNewItemRow(true);
    struct Case {
        const char* Name;
        const char* Text;
    };
    const Case cases[] = {
        {"Footer", "yes"}, {"GroupByBox", "1"}, {"GroupFooters", "sometimes"}, {"NewItemRow", ""}, {"Visible", "假"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            // Visible is a property of the column and the other names belong to the view, so the
            // call has to go to the matching object.
            if (String(c.Name) == "Visible") column->SetPropertyValue(c.Name, Variant(String(c.Text)));
            else View->SetPropertyValue(c.Name, Variant(String(c.Text)));
            // Reached only when no exception was thrown, which means the bad text was accepted.
            ADD_FAILURE() << "\"" << c.Text << "\" was taken";
        } catch (const EPropertyConvertError& e) {
            // The whole message is compared, so it must name both the property and the rejected
            // text; for the first case these are Footer and yes.
            EXPECT_EQ(e.Message, String("存储的属性“") + c.Name + "”的值“" + c.Text + "”不是布尔值（应为 TRUE 或 FALSE）");
        }
    }
    // A mode no grid knows.
    EXPECT_THROW(View->SetPropertyValue("GroupFooters", Variant(7)), EPropertyConvertError);
    EXPECT_TRUE(options->GetFooter());
    EXPECT_FALSE(options->GetGroupByBox());
    EXPECT_EQ(options->GetGroupFooters(), gfAlwaysVisible);
    EXPECT_TRUE(options->GetNewItemRow());
    EXPECT_TRUE(column->GetVisible());
}

// Values set through SetPropertyValue must act like the real setters: the width changes and the
// column really becomes grouped. The group position is then read back through the property
// interface as an integer. B is shown too, so A is not the only visible column when it is grouped.
TEST_F(GridTableStoredTest, AColumnRestoresItsWidthAndGroupPosition)
{
    TcxGridColumn* column = AddColumn("A");
    column->SetVisible(true);
    AddColumn("B")->SetVisible(true);
    column->SetPropertyValue("Width", Variant(77));
    EXPECT_EQ(column->GetWidth(), 77);
    column->SetPropertyValue("GroupIndex", Variant(0));
    EXPECT_EQ(column->GetGroupIndex(), 0);
    Variant value;
    column->GetPropertyValue("GroupIndex", value);
    EXPECT_EQ(value.AsInteger(), 0);
}

TEST_F(GridTableStoredTest, TheTableViewIsRegisteredAsTable)
{
    TcxGridRegisteredViews* views = cxGridRegisteredViews();
    // The description is checked only when the class turns up in the list. Without this flag, a
    // missing registration would skip that check and let the loop pass.
    bool found = false;
    for (int i = 0; i < views->GetCount(); ++i)
        if (views->GetItem(i) == ClassOf<TcxGridTableView>()) {
            found = true;
            EXPECT_EQ(views->GetDescription(i), "Table");
        }
    EXPECT_TRUE(found);
    EXPECT_NE(FindClass("TcxGridColumn"), nullptr);
    EXPECT_NE(FindClass("TcxGridTableViewStyleSheet"), nullptr);
}

// ---- the search's highlight and the focused item of a copied view -----------------------

class GridTableSearchTest : public GridTableViewTest {};

// Typing on while the match stays on the focused record widens the searched
// cell's highlight at once: the screen right after each key is what a full
// repaint of the same state shows.
TEST_F(GridTableSearchTest, TheHighlightFollowsEachKeyWhileTheFocusStays)
{
    TcxGridColumn* name = AddColumn("名称");
    AddColumn("备注");
    // The names are chosen so that the focus need not move: antelope, the focused first record,
    // matches a, an, ant and ante, while anvil drops out at the third letter. With no focus change
    // to cause a repaint, the highlight must be refreshed by the change of search text alone.
    Fill({{"antelope", "x"}, {"bee", "y"}, {"anvil", "z"}});
    View->GetTableOptionsBehavior()->SetIncSearch(true);
    // Typed keys go to the window that has the input focus, so the site has to take it before any
    // key is sent.
    View->GetSite()->SetFocus();
    View->GetTableController()->SetFocusedRecordIndex(0);
    name->SetFocused(true);
    ProcessPendingMessages();
    for (const char* key : {"a", "n", "t", "e"}) {
        SCOPED_TRACE(key);
        Input::Type(key);
        ProcessPendingMessages();
        // If the focus had moved, the repaint checked next could come from that move, and the case
        // meant here would no longer be tested.
        ASSERT_EQ(View->GetTableController()->GetFocusedRecordIndex(), 0);
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(Form->GetHandle(), "search"));
    }
    // Backspace narrows it again, and the end of the search takes it away.
    for (int key : {VK_BACK, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        // Backspace shortens the search from ante to ant. Escape then ends it while text is still
        // left, so a highlight that is really present has to vanish.
        Input::KeyPress(key);
        ProcessPendingMessages();
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(Form->GetHandle(), "search"));
    }
}

// A view read with no focused item focuses the first one that takes the
// focus, so that the keys have a cell to start from; a focused one stays.
TEST_F(GridTableSearchTest, AViewReadWithoutAFocusedItemFocusesTheFirstThatTakesIt)
{
    struct Case {
        const char* what;
        bool firstVisible, firstFocusing;
        int focused;    // the column focused before, -1 for none
        int expected;   // the column focused afterwards
    } cases[] = {
        {"the first", true, true, -1, 0},
        {"the first hidden", false, true, -1, 1},
        {"the first not taking the focus", true, false, -1, 1},
        {"one focused stays", true, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TcxGridTableView* view = MakeTableView();
        for (const char* caption : {"甲", "乙", "丙"}) AddColumn(caption, view);
        // Only the first column is varied. When it is hidden or does not take the focus, the
        // search for a focusable item has to go on to index 1.
        view->GetColumn(0)->SetVisible(c.firstVisible);
        view->GetColumn(0)->GetOptions()->SetFocusing(c.firstFocusing);
        TcxCustomGridTableController* controller = view->GetTableController();
        // Null is set explicitly so that the result does not depend on whether adding the columns
        // has already focused one.
        controller->SetFocusedItem(c.focused < 0 ? nullptr : view->GetColumn(c.focused));
        // Loaded is called directly in place of reading a real form. It has to come after the
        // columns and the focus are set up, because it picks an item from the state it finds.
        view->Loaded();
        TcxCustomGridTableItem* focused = controller->GetFocusedItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->GetIndex(), c.expected);
        delete view;
    }
}

}  // namespace
