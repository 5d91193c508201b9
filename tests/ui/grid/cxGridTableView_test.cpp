/*
 * Checks what a table view decides for its cells and what it hands to others: the selection look,
 * styles, the lists of grouped and sorted items, recent filters, clipboard text and the filter
 * control's view of the items. Most tests start with TwoColumns, which makes items A and B and
 * fills the rows, and then reach them as items 0 and 1. Tests of the selection also need the
 * focus, which FocusSite gives. GridFilterMRUTest adds Apply and Listed, which put filters on and
 * read the recent ones back as plain values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/controls/StdCtrls.h"
#include "tests/ui/grid/GridTableTestSupport.h"
#include "ui/data/cxFilter.h"
#include "ui/foundation/cxStyles.h"
#include "ui/grid/cxGridTableStyles.h"

using gridtest::TTestItem;
using gridtest::TTestRecordsViewInfo;
using gridtest::TTestRowViewInfo;

namespace {

class GridCustomTableViewTest : public GridTableTest {
protected:
    void SetUp() override
    {
        GridTableTest::SetUp();
        TTestRecordsViewInfo::ShowRecords = true;
    }
    void TearDown() override
    {
        // The flag is static and outlives the fixture, so left on it would carry over into other
        // tests of the same program.
        TTestRecordsViewInfo::ShowRecords = false;
        GridTableTest::TearDown();
    }
    TcxCustomGridRecordsViewInfo* Records() const { return View->TestViewInfo()->GetRecordsViewInfo(); }
    void Relayout()
    {
        View->TestViewInfo()->Recalculate();
        ProcessPendingMessages();
    }
    // Two items A and B over rows of two texts each; focus on row 0.
    void TwoColumns(const std::vector<std::vector<String>>& ARows)
    {
        View->AddTestItem("A")->SetCaption("A");
        View->AddTestItem("B")->SetCaption("B");
        Fill(ARows);
    }
    // Works through the waiting messages after the focus has moved, so the view has dealt with the
    // change before the test looks at it.
    void FocusSite()
    {
        View->GetSite()->SetFocus();
        ProcessPendingMessages();
    }
    // Makes the repository on the first call and uses it again for later styles. It is created
    // with the form as its owner.
    TcxStyle* NewStyle()
    {
        if (!Repository) Repository = new TcxStyleRepository(Form);
        return static_cast<TcxStyle*>(Repository->NewStyle(ClassOf<TcxStyle>()));
    }
    TcxStyleRepository* Repository = nullptr;
};

// ---- selection look ------------------------------------------------------------------------

TEST_F(GridCustomTableViewTest, WhichCellsOfASelectedRecordShowTheSelectionLook)
{
    TwoColumns({{"a0", "b0"}, {"a1", "b1"}});
    FocusSite();
    TcxCustomGridTableItem* a = View->GetItem(0);
    TcxCustomGridTableItem* b = View->GetItem(1);
    View->GetTableController()->SetFocusedRecordIndex(0);
    a->SetFocused(true);
    TcxCustomGridRecord* focused = View->GetTableViewData()->GetRowRecord(0);
    TcxCustomGridRecord* other = View->GetTableViewData()->GetRowRecord(1);
    // The cases rest on this: focusing a record also selects it, while record 1 stays unselected.
    ASSERT_TRUE(focused->GetSelected());
    struct Case {
        bool CellSelect, InvertSelect, MultiSelect;
        // The answers expected for a in the focused record, for b in the same record, and for a in
        // the other record.
        bool FocusedCell, OtherCellOfFocused, CellOfUnselected;
    };
    for (const Case& c : {
             // whole record selected
             Case{false, true, false, true, true, false},
             // the focused cell keeps the normal look so that the focus shows
             Case{true, true, false, false, true, false},
             // only the focused cell
             Case{true, false, false, true, false, false},
             // every cell of the selected record
             Case{true, false, true, true, true, false},
         }) {
        SCOPED_TRACE(testing::Message() << c.CellSelect << c.InvertSelect << c.MultiSelect);
        TcxCustomGridTableOptionsSelection* selection = View->GetTableOptionsSelection();
        selection->SetCellSelect(c.CellSelect);
        selection->SetInvertSelect(c.InvertSelect);
        selection->SetMultiSelect(c.MultiSelect);
        // The focus is set again after the options, so a case does not depend on what the one
        // before left. An item is focused only in the cases where single cells can be selected.
        View->GetTableController()->SetFocusedRecordIndex(0);
        if (c.CellSelect) a->SetFocused(true);
        EXPECT_EQ(View->DrawDataCellSelected(focused, a, nullptr, false), c.FocusedCell);
        EXPECT_EQ(View->DrawDataCellSelected(focused, b, nullptr, false), c.OtherCellOfFocused);
        EXPECT_EQ(View->DrawDataCellSelected(other, a, nullptr, false), c.CellOfUnselected);
    }
}

TEST_F(GridCustomTableViewTest, WithHideSelectionNoCellLooksSelectedWhileTheSiteHasNoFocus)
{
    TwoColumns({{"a0", "b0"}});
    // Without cell selection the whole record looks selected, so item 1 can be asked about
    // although no cell was focused.
    View->GetTableOptionsSelection()->SetCellSelect(false);
    FocusSite();
    View->GetTableController()->SetFocusedRecordIndex(0);
    TcxCustomGridRecord* record = View->GetTableViewData()->GetRowRecord(0);
    ASSERT_TRUE(View->DrawDataCellSelected(record, View->GetItem(1), nullptr, false));
    // A second control that can take the focus away from the view's site.
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(0, 210, 50, 20);
    other->SetFocus();
    ProcessPendingMessages();
    ASSERT_FALSE(View->GetSite()->Focused());
    // Losing the focus does not by itself change the look; it takes HideSelection as well.
    EXPECT_TRUE(View->DrawDataCellSelected(record, View->GetItem(1), nullptr, false));
    View->GetTableOptionsSelection()->SetHideSelection(true);
    EXPECT_FALSE(View->DrawDataCellSelected(record, View->GetItem(1), nullptr, false));
}

// ---- styles --------------------------------------------------------------------------------

TEST_F(GridCustomTableViewTest, EvenRecordsTakeTheirOwnStyleAndOddOnesTheContentStyle)
{
    TwoColumns({{"0", ""}, {"1", ""}, {"2", ""}, {"3", ""}});
    TcxStyle* even = NewStyle();
    even->SetColor(clYellow);
    TcxStyle* content = NewStyle();
    content->SetColor(clAqua);
    TcxCustomGridTableViewStyles* styles = View->GetTableStyles();
    styles->SetStyle(TcxCustomGridTableViewStyles::vsContentEven, even);
    // Both styles are set, so the even one has to win over the content style on the rows 0 and 2.
    // Rows count from 0, which makes the first one even.
    styles->SetStyle(TcxCustomGridTableViewStyles::vsContent, content);
    for (int row = 0; row < 4; ++row) {
        TcxViewParams params;
        styles->GetContentParams(View->GetTableViewData()->GetRowRecord(row), View->GetItem(0), params);
        EXPECT_EQ(params.Color, row % 2 == 0 ? clYellow : clAqua) << row;
    }
}

TEST_F(GridCustomTableViewTest, ASelectedCellKeepsItsColumnsFontInTheSelectionColours)
{
    TwoColumns({{"a0", "b0"}});
    TcxStyle* bold = NewStyle();
    auto font = std::make_unique<TFont>();
    font->SetStyle(TFontStyles{fsBold});
    bold->SetFont(font.get());
    // Only B has the bold style. The cell's font must come from there and its colours from the
    // selection, so neither source can supply the whole result.
    View->GetItem(1)->GetStyles()->SetContent(bold);
    View->GetTableOptionsSelection()->SetCellSelect(false);
    FocusSite();
    View->GetTableController()->SetFocusedRecordIndex(0);
    TcxCustomGridRecord* record = View->GetTableViewData()->GetRowRecord(0);
    TcxViewParams params;
    View->GetTableStyles()->GetDataCellParams(record, View->GetItem(1), nullptr, false, params);
    // No style for the selection is set in this test, so the painter's default colours are the
    // ones to expect.
    EXPECT_EQ(params.Color, View->GetLookAndFeelPainter()->DefaultSelectionColor());
    EXPECT_EQ(params.TextColor, View->GetLookAndFeelPainter()->DefaultSelectionTextColor());
    ASSERT_NE(params.Font, nullptr);
    EXPECT_TRUE(params.Font->GetStyle().Contains(fsBold));
}

// ---- grouped and sorted items --------------------------------------------------------------

// The grouped items come by grouping level, the sorted ones in sorting
// order; an item grouped but never sorted apart is only grouped.
TEST_F(GridCustomTableViewTest, GroupedAndSortedItemsComeInTheirLevelAndSortingOrder)
{
    TTestItem* a = View->AddTestItem("A");
    TTestItem* b = View->AddTestItem("B");
    TTestItem* c = View->AddTestItem("C");
    using TItems = std::vector<TcxCustomGridTableItem*>;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        TItems grouped, sorted;
    };
    const Case cases[] = {
        {"nothing", [] {}, {}, {}},
        {"two sorted",
         [&] {
             // C is sorted first, so it leads the list although it stands last among the items.
             c->SetSortOrder(soDescending);
             a->SetSortOrder(soAscending);
         },
         {}, {c, a}},
        {"two grouped, neither sorted apart",
         [&] {
             // The levels run against the item order. Grouping alone puts nothing in the sorted
             // list.
             b->SetGroupIndex(0);
             a->SetGroupIndex(1);
         },
         {b, a}, {}},
        {"a sorted item, then a grouped one sorted after it",
         [&] {
             // B is in both lists, and comes second among the sorted items because A was sorted
             // before it.
             a->SetSortOrder(soAscending);
             b->SetGroupIndex(0);
             b->SetSortOrder(soDescending);
         },
         {b}, {a, b}},
    };
    // Reads a list through its count and its getter by index, so one lambda serves the grouped and
    // the sorted items.
    auto items = [](int ACount, const std::function<TcxCustomGridTableItem*(int)>& AItem) {
        TItems result;
        for (int i = 0; i < ACount; ++i) result.push_back(AItem(i));
        return result;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Data()->GetGroups()->ClearGrouping();
        Data()->ClearSorting(false);
        k.arrange();
        EXPECT_EQ(items(View->GetGroupedItemCount(), [&](int i) { return View->GetGroupedItem(i); }), k.grouped);
        EXPECT_EQ(items(View->GetSortedItemCount(), [&](int i) { return View->GetSortedItem(i); }), k.sorted);
        // The first index past the end and -1 give null and no exception. For an empty list that
        // first index is 0.
        for (int outside : {-1, static_cast<int>(k.grouped.size())}) EXPECT_EQ(View->GetGroupedItem(outside), nullptr);
        for (int outside : {-1, static_cast<int>(k.sorted.size())}) EXPECT_EQ(View->GetSortedItem(outside), nullptr);
    }
}

// ---- options -------------------------------------------------------------------------------

TEST_F(GridCustomTableViewTest, CountsNeverGoBelowZero)
{
    // A negative number is taken without an error and becomes 0. For the count of recent filters 0
    // has a meaning of its own, as it lifts the limit.
    View->GetTableOptionsView()->SetNavigatorOffset(-5);
    EXPECT_EQ(View->GetTableOptionsView()->GetNavigatorOffset(), 0);
    View->GetFiltering()->SetMRUItemsListCount(-1);
    EXPECT_EQ(View->GetFiltering()->GetMRUItemsListCount(), 0);
    View->GetFiltering()->SetMaxDropDownCount(-3);
    EXPECT_EQ(View->GetFiltering()->GetMaxDropDownCount(), 0);
    View->GetTableOptionsView()->SetCellTextMaxLineCount(-2);
    EXPECT_EQ(View->GetTableOptionsView()->GetCellTextMaxLineCount(), 0);
}

// ---- recent filters ------------------------------------------------------------------------

class GridFilterMRUTest : public GridCustomTableViewTest {
protected:
    // Puts on a filter with one condition, that item 0 equals AValue. The update bracket joins
    // clearing, adding and switching on into one change, and the filter goes into the recent ones
    // only after it is complete.
    void Apply(const String& AValue)
    {
        TcxDataFilterCriteria* filter = Data()->GetFilter();
        filter->BeginUpdate();
        filter->Clear();
        filter->AddItem(filter->GetRoot(), View->GetItem(0), ckEqual, Variant(AValue), AValue);
        filter->SetActive(true);
        filter->EndUpdate();
        View->GetFiltering()->AddFilterToMRUItems();
    }
    // The value each listed filter compares with, newest first.
    std::vector<String> Listed(bool AVisibleOnly)
    {
        TcxGridFilterMRUItems* items = View->GetFiltering()->GetMRUItems();
        std::vector<String> result;
        // The visible items leave out the filter applied now: with 4, 3, 2, 1 listed and 4
        // applied, the visible ones are 3, 2, 1.
        const int count = AVisibleOnly ? items->VisibleCount() : items->GetCount();
        for (int i = 0; i < count; ++i) {
            TcxGridFilterMRUItem* item = AVisibleOnly ? items->GetVisibleItem(i) : items->GetItem(i);
            // The cast holds because Apply puts a single condition directly under the root.
            auto* condition = static_cast<TcxFilterCriteriaItem*>(item->GetFilter()->GetRoot()->GetItem(0));
            result.push_back(VarToStr(condition->GetValue()));
        }
        return result;
    }
};

TEST_F(GridFilterMRUTest, TheListKeepsTheFilterAppliedNowAndOffersTheOthers)
{
    TwoColumns({{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}});
    // The limit counts the filters offered besides the one applied, so with 3 the list holds up to
    // four. Applying 5 as the fifth drops 1, the oldest.
    View->GetFiltering()->SetMRUItemsListCount(3);
    for (const char* value : {"1", "2", "3", "4"}) Apply(value);
    EXPECT_EQ(Listed(false), (std::vector<String>{"4", "3", "2", "1"}));
    EXPECT_EQ(Listed(true), (std::vector<String>{"3", "2", "1"}));
    Apply("5");
    EXPECT_EQ(Listed(false), (std::vector<String>{"5", "4", "3", "2"}));

    // An equal filter moves up and the list does not grow.
    Apply("3");
    EXPECT_EQ(Listed(false), (std::vector<String>{"3", "5", "4", "2"}));
    EXPECT_EQ(Listed(true), (std::vector<String>{"5", "4", "2"}));
    EXPECT_TRUE(View->GetFiltering()->IsMRUItemsListAvailable());

    // No limit at 0.
    View->GetFiltering()->SetMRUItemsListCount(0);
    // The list starts as 3, 5, 4, 2. The values 1 and 9 are new, while 2, 4 and 5 are listed
    // already and move up when applied, which leaves 3 at the end and six filters in all.
    for (const char* value : {"1", "2", "4", "5", "9"}) Apply(value);
    EXPECT_EQ(Listed(false), (std::vector<String>{"9", "5", "4", "2", "1", "3"}));
}

TEST_F(GridFilterMRUTest, SwitchedOffTheListOffersNothingAndMissesWhatWasApplied)
{
    TwoColumns({{"1", ""}, {"2", ""}});
    View->GetFiltering()->SetMRUItemsList(false);
    Apply("1");
    Apply("2");
    EXPECT_FALSE(View->GetFiltering()->IsMRUItemsListAvailable());
    // Switching the list on again does not bring in the filters that were applied while it was
    // off, not even the one still in use.
    View->GetFiltering()->SetMRUItemsList(true);
    EXPECT_TRUE(Listed(false).empty());
}

TEST_F(GridFilterMRUTest, RemovingAnItemDropsTheFiltersItEmptied)
{
    TwoColumns({{"1", "x"}, {"2", "y"}});
    Apply("1");
    Apply("2");
    ASSERT_EQ(Listed(false).size(), 2u);
    // Both filters have their only condition on this item. Without it they have nothing left to
    // compare, so they leave the list.
    delete View->GetItem(0);
    EXPECT_EQ(View->GetFiltering()->GetMRUItems()->GetCount(), 0);
}

// ---- clipboard -----------------------------------------------------------------------------

TEST_F(GridCustomTableViewTest, CopiedRowsAreTabSeparatedLinesAfterTheCaptions)
{
    TwoColumns({{"a0", "b0"}, {"a1", "b1"}, {"a2", "b2"}});
    View->GetTableOptionsSelection()->SetMultiSelect(true);
    // Row 2 is selected before row 0, so the text shows whether the copy follows the rows or the
    // order of selecting.
    Data()->ChangeRowSelection(2, true);
    Data()->ChangeRowSelection(0, true);
    View->CopyToClipboard(false);
    // The selection lists its rows in row order.
    EXPECT_EQ(Clipboard()->GetAsText(), "A\tB\r\na0\tb0\r\na2\tb2\r\n");
    // The argument asks for all rows, so row 1 appears although it is not selected.
    View->CopyToClipboard(true);
    EXPECT_EQ(Clipboard()->GetAsText(), "A\tB\r\na0\tb0\r\na1\tb1\r\na2\tb2\r\n");
    View->GetTableOptionsBehavior()->SetCopyCaptionsToClipboard(false);
    // A hidden item leaves the lines together with its tab, so only the texts of B remain.
    View->GetItem(0)->SetVisible(false);
    View->CopyToClipboard(true);
    EXPECT_EQ(Clipboard()->GetAsText(), "b0\r\nb1\r\nb2\r\n");
}

TEST_F(GridCustomTableViewTest, WithoutVisibleItemsEachLineIsEmpty)
{
    TwoColumns({{"a0", "b0"}, {"a1", "b1"}});
    View->GetItem(0)->SetVisible(false);
    View->GetItem(1)->SetVisible(false);
    View->CopyToClipboard(true);
    // Three line ends: one for the captions and one for each of the two rows.
    EXPECT_EQ(Clipboard()->GetAsText(), "\r\n\r\n\r\n");
}

TEST_F(GridCustomTableViewTest, AGroupLineHoldsOnlyItsGroupText)
{
    TwoColumns({{"g1", "x"}, {"g2", "y"}, {"g1", "z"}});
    View->GetItem(0)->SetGroupIndex(0);
    // Expanded so that the data rows are among the view's rows when the copy is made.
    View->GetTableViewData()->Expand(true);
    View->CopyToClipboard(true);
    // Group lines hold the group value once, data lines every item.
    EXPECT_EQ(Clipboard()->GetAsText(), "A\tB\r\ng1\r\ng1\tx\r\ng1\tz\r\ng2\r\ng2\ty\r\n");
}

TEST_F(GridCustomTableViewTest, CellsHoldingTabsLineBreaksOrALeadingQuoteAreQuoted)
{
    // A tab, a line break or a quote at the start puts the cell in quotes, and the quotes inside
    // it are then doubled. In say "hi" the quotes are not at the start, so that cell stays as it
    // is. A lone line feed at the end is enough to quote the last one.
    TwoColumns({{"a\tb", "line1\r\nline2"}, {"\"quoted\" text", "say \"hi\""}, {"中文", "end\n"}});
    View->GetTableOptionsBehavior()->SetCopyCaptionsToClipboard(false);
    View->CopyToClipboard(true);
    EXPECT_EQ(Clipboard()->GetAsText(),
              "\"a\tb\"\t\"line1\r\nline2\"\r\n"
              "\"\"\"quoted\"\" text\"\tsay \"hi\"\r\n"
              "中文\t\"end\n\"\r\n");
}

// ---- the filter control's side ------------------------------------------------------------

TEST_F(GridCustomTableViewTest, TheFilterControlSeesFilterableItemsByID)
{
    TwoColumns({{"1", "x"}});
    auto* third = View->AddTestItem("C");
    third->SetCaption("Third");
    // Takes the third item out of what the filter control sees, so the count is 2 although the
    // view has three items.
    third->GetOptions()->SetFiltering(false);
    // The view itself serves as the filter control's source, so no separate object is asked.
    IcxFilterControl* control = View;
    ASSERT_EQ(control->GetCount(), 2);
    EXPECT_EQ(control->GetCaption(1), "B");
    // The link is the item's ID and not its place, which matters once items have been deleted.
    EXPECT_EQ(control->GetItemLink(1), View->GetItem(1)->GetID());
    EXPECT_EQ(control->GetCriteria(), Data()->GetFilter());
    EXPECT_EQ(control->GetItemLinkName(0), "");
}

TEST_F(GridCustomTableViewTest, StoredCriteriaNameItemsByIDAfterAnEarlierItemWentAway)
{
    // Items A (ID 0), B (ID 1), C (ID 2); A goes, B and C move up a place.
    TwoColumns({{"a", "b"}});
    TcxCustomGridTableItem* c = View->AddTestItem("C");
    TcxDataFilterCriteria* filter = Data()->GetFilter();
    // C now stands at place 1 but keeps ID 2, so the place and the ID no longer agree.
    delete View->GetItem(0);
    ASSERT_EQ(c->GetIndex(), 1);
    filter->AddItem(filter->GetRoot(), c, ckEqual, Variant("v"), "v");
    TMemoryStream stream;
    filter->SaveToStream(&stream);
    // Empties the criteria, so the condition found below can come only from the stream.
    filter->Clear();
    // Saving left the stream at its end; loading has to start from the beginning.
    stream.SetPosition(0);
    filter->LoadFromStream(&stream);
    ASSERT_EQ(filter->GetRoot()->GetCount(), 1);
    auto* condition = static_cast<TcxFilterCriteriaItem*>(filter->GetRoot()->GetItem(0));
    // Had the place 1 been stored and read as an ID, the condition would now belong to B.
    EXPECT_EQ(condition->GetItemLink(), c);
    // And the bytes carry the ID 2, not the place 1.
    EXPECT_EQ(filter->GetIDByItemLink(c), 2);
}

}  // namespace
