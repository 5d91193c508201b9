/*
 * Opens the grid's drop-down popups, the column filter list, the recent filters and the
 * column-visibility check list, and drives them with simulated clicks and keys. Each popup comes
 * from the view's controller and is tied to a test owner that supplies its place and its column. A
 * choice in a filter popup closes it, changes the data controller's filter and feeds the lists of
 * recent values and recent filters, which the next opening shows. Input and opening take effect
 * through the message queue, so messages are processed after each step before anything is checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/Strings.h"
#include "platform/win/Input.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Messages.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/data/cxFilterValueList.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridPopups.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableOptions.h"

namespace {

// The cell a popup drops down from: a rectangle of the site, the column it filters.
class TestPopupOwner : public IcxGridFilterPopupOwner {
public:
    // LosingTheOwnerClosesThePopup runs with this answer: there the popup is expected to close as
    // soon as its owner is set to null.
    bool ClosePopupWhenNilOwner() override { return true; }
    void GetOwnerBounds(TRect& R) override { R = Bounds; }
    void PopupClosed() override { ++Closings; }
    TcxCustomGridTableItem* GetItem() override { return Item; }

    // In site coordinates, 60 wide and 20 high. The popup is expected with its right edge at 160
    // and its top at 20, once both are converted to the screen. The sizing test narrows this
    // rectangle.
    TRect Bounds{100, 0, 160, 20};
    TcxCustomGridTableItem* Item = nullptr;
    int Closings = 0;
};

class GridPopupTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        A = AddColumn("A");
        B = AddColumn("B");
        // The values repeat on purpose. "a2" stands in two of the four rows, so the list shows
        // three distinct values and filtering by it leaves two rows; "a2" together with "b1"
        // leaves only the second row.
        Fill({{"a1", "b1"}, {"a2", "b1"}, {"a3", "b2"}, {"a2", "b2"}});
        Owner.Item = A;
    }
    TcxCustomGridTableController* Controller() const
    {
        return static_cast<TcxCustomGridTableController*>(View->GetController());
    }
    TcxDataFilterCriteria* Filter() const { return View->GetDataController()->GetFilter(); }
    TcxGridFilterMRUItems* FilterMRU() const { return View->GetFiltering()->GetMRUItems(); }
    // Drops a popup down from Owner, handling the messages itself.
    template <typename T>
    T* Open(TcxCustomGridPopup* APopup)
    {
        // Without a loop of its own Popup returns while the popup is still open, and the test can
        // go on to send it input.
        APopup->OwnMessageLoop = false;
        // The owner has to be set before Popup, since the popup takes its position and the column
        // to filter from it.
        APopup->SetOwner(&Owner);
        APopup->Popup();
        ProcessPendingMessages();
        return static_cast<T*>(APopup);
    }
    TcxGridFilterPopup* OpenFilterPopup() { return Open<TcxGridFilterPopup>(Controller()->GetFilterPopup()); }
    // Clicks 5 pixels in from the left edge, halfway down the entry. ItemRect is in the list's own
    // coordinates and Input::Click takes screen ones, so the popup must be on the screen when this
    // is called.
    static void ClickEntry(TcxListBox* AList, int AIndex)
    {
        const TRect R = AList->ItemRect(AIndex);
        Input::Click(TInputButton::Left, AList->ClientToScreen(TPoint{R.left + 5, (R.top + R.bottom) / 2}));
        ProcessPendingMessages();
    }
    // The position in GetTexts serves the tests as the index of the list box entry, so the two
    // lists have to run in parallel.
    static int IndexOfText(TcxGridFilterPopup* APopup, const String& AText)
    {
        return APopup->GetTexts()->IndexOf(AText);
    }
    static std::vector<String> Texts(TStrings* AStrings)
    {
        std::vector<String> texts;
        for (int i = 0; i < AStrings->GetCount(); ++i) texts.push_back(AStrings->Get(i));
        return texts;
    }
    // Counts the rows the filter lets through: all 4 while it is off, 2 for "a2".
    int FilteredRowCount() const { return View->GetDataController()->GetRowCount(); }

    TcxGridColumn* A = nullptr;
    TcxGridColumn* B = nullptr;
    TestPopupOwner Owner;
};

// ---- the column filter popup --------------------------------------------------------------

TEST_F(GridPopupTest, TheFilterPopupListsTheFixedEntriesThenTheColumnsValues)
{
    TcxGridFilterPopup* popup = OpenFilterPopup();
    ASSERT_TRUE(popup->IsPopupShown());
    EXPECT_EQ(popup->GetItem(), A);
    EXPECT_EQ(Texts(popup->GetListBox()->GetItems()),
              (std::vector<String>{"(全部显示)", "(定制过滤...)", "a1", "a2", "a3"}));
    // No condition on the column: "(全部显示)" is the chosen entry.
    EXPECT_EQ(popup->GetListBox()->GetItemIndex(), 0);
    // The popup's right edge is the owner's right edge.
    const TPoint ownerRight = View->GetSite()->ClientToScreen(TPoint{Owner.Bounds.right, Owner.Bounds.bottom});
    EXPECT_EQ(popup->GetBoundsRect().right, ownerRight.x);
    EXPECT_EQ(popup->GetBoundsRect().top, ownerRight.y);
}

TEST_F(GridPopupTest, ChoosingAValueFiltersTheColumnAndRemembersTheValueAndTheFilter)
{
    TcxGridFilterPopup* popup = OpenFilterPopup();
    ClickEntry(popup->GetListBox(), IndexOfText(popup, "a2"));
    EXPECT_FALSE(popup->IsPopupShown());
    EXPECT_EQ(Owner.Closings, 1);
    EXPECT_TRUE(Filter()->GetActive());
    EXPECT_EQ(FilteredRowCount(), 2);
    TcxGridFilterMRUValueItems* values = A->GetDataBinding()->GetFilterMRUValueItems();
    ASSERT_EQ(values->GetCount(), 1);
    EXPECT_EQ(values->GetValueItem(0)->DisplayText, "a2");
    ASSERT_EQ(FilterMRU()->GetCount(), 1);
    // The remembered filter is compared with the present one by its criteria, not by its caption.
    EXPECT_TRUE(FilterMRU()->GetItem(0)->EqualsCriteria(Filter()));

    // Open again: the recent value stands first, above a separator, and the
    // entry of the present condition is the chosen one.
    popup = OpenFilterPopup();
    const std::vector<String> texts = Texts(popup->GetTexts());
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "a2");
    EXPECT_EQ(popup->GetValues()->GetItem(0).Kind, vekMRU);
    EXPECT_EQ(popup->GetValues()->GetItem(1).Kind, vekMRUSeparator);
    EXPECT_EQ(popup->GetTexts()->Get(popup->GetListBox()->GetItemIndex()), "a2");
}

TEST_F(GridPopupTest, TheSeparatorIsNoChoice)
{
    // Choosing a value once is what creates a recent value, and with it the separator. At the next
    // opening "a2" is at index 0 and the separator at index 1.
    TcxGridFilterPopup* popup = OpenFilterPopup();
    ClickEntry(popup->GetListBox(), IndexOfText(popup, "a2"));
    // The user turns the filter off; a click on the separator must not turn
    // it on again, close the popup or remember anything.
    Filter()->SetActive(false);
    // Taken after the first choice has been remembered, so that the check below sees only what the
    // click on the separator adds.
    const int remembered = FilterMRU()->GetCount();
    popup = OpenFilterPopup();
    ASSERT_EQ(popup->GetValues()->GetItem(1).Kind, vekMRUSeparator);
    ClickEntry(popup->GetListBox(), 1);
    EXPECT_TRUE(popup->IsPopupShown());
    EXPECT_FALSE(Filter()->GetActive());
    EXPECT_EQ(FilterMRU()->GetCount(), remembered);
    EXPECT_EQ(FilteredRowCount(), 4);
    // Enter on it does nothing either.
    popup->GetListBox()->SetItemIndex(1);
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_TRUE(popup->IsPopupShown());
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_FALSE(popup->IsPopupShown());
    EXPECT_FALSE(Filter()->GetActive());
}

TEST_F(GridPopupTest, ShowAllRemovesOnlyThatColumnsConditionAndRemembersWhatRemains)
{
    // Conditions on two columns narrow the rows together: "b1" leaves the first two rows, and "a2"
    // then leaves only the second of them.
    B->GetDataBinding()->AddToFilter(nullptr, ckEqual, Variant("b1"), "b1", true);
    A->GetDataBinding()->AddToFilter(nullptr, ckEqual, Variant("a2"), "a2", true);
    Filter()->SetActive(true);
    EXPECT_EQ(FilteredRowCount(), 1);

    TcxGridFilterPopup* popup = OpenFilterPopup();
    EXPECT_EQ(popup->GetTexts()->Get(popup->GetListBox()->GetItemIndex()), "a2");
    ClickEntry(popup->GetListBox(), IndexOfText(popup, "(全部显示)"));
    EXPECT_EQ(Filter()->FindItemByItemLink(A), nullptr);
    EXPECT_NE(Filter()->FindItemByItemLink(B), nullptr);
    // With the condition on A gone, "b1" alone lets through the rows (a1, b1) and (a2, b1).
    EXPECT_EQ(FilteredRowCount(), 2);
    // Setting the two conditions in code put nothing among the recent filters. The one entry comes
    // from the choice in the popup and holds the condition on B that was left.
    ASSERT_EQ(FilterMRU()->GetCount(), 1);
    EXPECT_TRUE(FilterMRU()->GetItem(0)->EqualsCriteria(Filter()));
}

TEST_F(GridPopupTest, AClickBesideTheEntriesLeavesThePopupOpen)
{
    TcxGridFilterPopup* popup = OpenFilterPopup();
    // The action is called directly with -1, the index that stands for no entry, instead of
    // clicking at a point outside the rows.
    popup->GetListBox()->DoAction(-1);
    EXPECT_TRUE(popup->IsPopupShown());
    EXPECT_EQ(Owner.Closings, 0);
}

TEST_F(GridPopupTest, TheListIsSizedByItsRowsTheOptionsAndTheOwner)
{
    std::vector<std::vector<String>> rows;
    for (int i = 0; i < 20; ++i) rows.push_back({"v" + std::to_string(100 + i), "b"});
    Fill(rows);   // 22 entries with the two fixed ones
    const int scrollBar = GetSystemMetrics(SM_CXVSCROLL);

    // 0 lifts the limit on rows, so all 22 entries show. The width measured here, without a scroll
    // bar, is the base for the comparison below.
    View->GetFiltering()->SetMaxDropDownCount(0);
    TcxGridFilterPopup* popup = OpenFilterPopup();
    // The same list box serves every opening in this test, so the pointer stays good after
    // ClosePopup. The popup is closed and opened again each time for the changed options to count.
    TcxGridPopupListBox* list = popup->GetListBox();
    const int itemHeight = list->GetItemHeight();
    ASSERT_GT(itemHeight, 0);
    EXPECT_EQ(list->GetClientHeight(), 22 * itemHeight);
    const int allWidth = list->GetClientWidth();
    popup->ClosePopup();

    // The default 15: fifteen rows and room for the scroll bar.
    View->GetFiltering()->SetMaxDropDownCount(15);
    popup = OpenFilterPopup();
    EXPECT_EQ(list->GetClientHeight(), 15 * itemHeight);
    EXPECT_EQ(list->GetClientWidth(), allWidth + scrollBar);
    popup->ClosePopup();

    // A narrow width limit, but never narrower than the owner less the frame.
    View->GetFiltering()->SetMaxDropDownCount(0);
    View->GetFiltering()->SetDropDownWidth(20);
    popup = OpenFilterPopup();
    // The limit of 20 is below the owner's width of 60, so the owner decides: the list gets 60
    // less the popup's frame.
    EXPECT_EQ(list->GetClientWidth(), Owner.Bounds.Width() - popup->GetNCWidth());
    popup->ClosePopup();
    // Now the owner runs from 150 to 160. Its 10 pixels are less than the limit of 20, so the
    // limit decides instead.
    Owner.Bounds.left = Owner.Bounds.right - 10;
    popup = OpenFilterPopup();
    EXPECT_EQ(list->GetClientWidth(), 20);
    popup->ClosePopup();
}

TEST_F(GridPopupTest, LosingTheOwnerClosesThePopup)
{
    TcxGridFilterPopup* popup = OpenFilterPopup();
    popup->SetOwner(nullptr);
    EXPECT_FALSE(popup->IsPopupShown());
    EXPECT_EQ(popup->GetListBox()->GetItems()->GetCount(), 0);
}

// ---- the recent filters popup -----------------------------------------------------------

TEST_F(GridPopupTest, ARecentFilterIsChosenFromTheRecentFiltersPopup)
{
    TcxGridFilterPopup* filterPopup = OpenFilterPopup();
    ClickEntry(filterPopup->GetListBox(), IndexOfText(filterPopup, "a1"));
    filterPopup = OpenFilterPopup();
    ClickEntry(filterPopup->GetListBox(), IndexOfText(filterPopup, "a3"));
    ASSERT_EQ(FilterMRU()->GetCount(), 2);
    String a1Caption;
    // Recent filters stand newest first. "a3" was chosen last and is at index 0, which leaves "a1"
    // at index 1.
    FilterMRU()->GetItem(1)->GetFilter()->GetFilterCaption(a1Caption);

    auto* popup = Open<TcxGridFilterMRUItemsPopup>(Controller()->GetFilterMRUItemsPopup());
    // The filter applied now is not offered.
    EXPECT_EQ(Texts(popup->GetListBox()->GetItems()), (std::vector<String>{a1Caption}));
    EXPECT_EQ(popup->GetListBox()->ItemVerticalPadding, 2);
    ClickEntry(popup->GetListBox(), 0);
    EXPECT_FALSE(popup->IsPopupShown());
    EXPECT_EQ(FilteredRowCount(), 1);
    String caption;
    Filter()->GetFilterCaption(caption);
    EXPECT_EQ(caption, a1Caption);
    // The chosen filter moved to the front.
    String front;
    FilterMRU()->GetItem(0)->GetFilter()->GetFilterCaption(front);
    EXPECT_EQ(front, a1Caption);
}

// ---- the column-visibility popup --------------------------------------------------------

TEST_F(GridPopupTest, UncheckingAnItemHidesItsColumnAtOnceAndEscCloses)
{
    // Two different switches are set here: Hidden keeps C out of the list altogether, while a B
    // that is merely not visible is still offered, unchecked.
    TcxGridColumn* hiddenOne = AddColumn("C");
    hiddenOne->SetHidden(true);
    B->SetVisible(false);
    auto* popup = Open<TcxCustomGridItemsCustomizationPopup>(Controller()->GetItemsCustomizationPopup());
    TcxCheckListBoxItems* items = popup->GetCheckListBox()->GetItems();
    ASSERT_EQ(items->GetCount(), 2);   // a hidden item is not offered
    EXPECT_EQ(items->GetItem(0)->GetText(), "A");
    EXPECT_TRUE(items->GetItem(0)->GetChecked());
    EXPECT_FALSE(items->GetItem(1)->GetChecked());

    // Space toggles the entry that is current in the list, so the index is set first. The popup
    // stays open, which lets several columns be switched in one go.
    popup->GetCheckListBox()->SetItemIndex(0);
    Input::KeyPress(VK_SPACE);
    ProcessPendingMessages();
    EXPECT_FALSE(A->GetVisible());
    EXPECT_TRUE(popup->IsPopupShown());
    popup->GetCheckListBox()->SetItemIndex(1);
    Input::KeyPress(VK_SPACE);
    ProcessPendingMessages();
    EXPECT_TRUE(B->GetVisible());

    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_FALSE(popup->IsPopupShown());
    // Closing empties the check list but keeps the collection itself, so the pointer taken before
    // can still be asked for its count.
    EXPECT_EQ(items->GetCount(), 0);
}

TEST_F(GridPopupTest, TheVisibilityPopupShowsAsManyRowsAsTheOptionAllows)
{
    // Five columns with A and B. The default limit leaves room for all of them, so the width
    // measured below is without a scroll bar.
    for (const char* caption : {"C", "D", "E"}) AddColumn(caption);
    auto* popup = Open<TcxCustomGridItemsCustomizationPopup>(Controller()->GetItemsCustomizationPopup());
    TcxCheckListBox* list = popup->GetCheckListBox();
    EXPECT_EQ(list->GetClientHeight(), list->GetRowsHeight(5));
    const int allWidth = list->GetClientWidth();
    popup->ClosePopup();

    // Three rows for five columns: the list has to scroll and grows wider by exactly the scroll
    // bar, so the captions keep their room.
    View->GetOptionsCustomize()->SetItemsQuickCustomizationMaxDropDownCount(3);
    popup = Open<TcxCustomGridItemsCustomizationPopup>(Controller()->GetItemsCustomizationPopup());
    EXPECT_EQ(list->GetClientHeight(), list->GetRowsHeight(3));
    EXPECT_EQ(list->GetClientWidth(), allWidth + GetSystemMetrics(SM_CXVSCROLL));
    popup->ClosePopup();
}

}  // namespace
