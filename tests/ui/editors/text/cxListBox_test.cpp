// The look-and-feel list box: whole-row heights (also with rows measured as
// 0 or less), the binding's selection, a read-only list, typing to find.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/controls/StdCtrls.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timer.h"
#include "tests/ui/editors/text/TextEditFixture.h"
#include "ui/editors/text/cxListBox.h"

namespace list_box_test {

class ListBoxTest : public TextEditTest {
protected:
    TcxListBox* NewListBox(TForm* Form)
    {
        auto* L = new TcxListBox(Form);
        L->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        L->SetParent(Form);
        L->SetBounds(10, 10, 150, 120);
        ProcessPendingMessages();
        return L;
    }
    static void AddItems(TcxListBox* L, int Count)
    {
        for (int i = 0; i < Count; ++i) L->GetItems()->Add("第" + std::to_string(i) + "层");
    }
    static int BorderHeight(TcxListBox* L)
    {
        return L->GetHeight() - L->GetInnerListBox()->GetHeight();
    }
};

TEST_F(ListBoxTest, IntegralHeightKeepsWholeRows)
{
    TForm* Form = ShowForm();
    auto* L = NewListBox(Form);
    AddItems(L, 20);
    L->SetListStyle(lbOwnerDrawFixed);
    L->SetItemHeight(13);
    L->SetIntegralHeight(true);
    const int Border = BorderHeight(L);
    struct Case {
        int Wanted, Got;
    };
    // Five rows of 13 in 70 with a border of 2 + 2 give 69; a height that
    // holds whole rows stays; at least one row; rows beyond the items count
    // at the row height too.
    const Case Cases[] = {
        {Border + 66, Border + 65}, {Border + 65, Border + 65}, {Border + 56, Border + 52},
        {5, Border + 13},           {Border + 13, Border + 13}, {300, Border + (300 - Border) / 13 * 13},
    };
    for (const Case& C : Cases) {
        L->SetHeight(C.Wanted);
        EXPECT_EQ(L->GetHeight(), C.Got) << C.Wanted;
    }
    // Rows wider than the list take a horizontal bar's height more.
    L->SetScrollWidth(400);
    L->SetHeight(Border + 66 + GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(L->GetHeight(), Border + 65 + GetSystemMetrics(SM_CYHSCROLL));
    // Filling the client area, whole rows do not matter.
    L->SetScrollWidth(0);
    L->SetAlign(alClient);
    EXPECT_EQ(L->GetHeight(), Form->GetClientHeight());
}

// Rows measured as 0 or less count as one pixel each: the height is still found.
TEST_F(ListBoxTest, RowsMeasuredAsNothingStillGiveAHeight)
{
    TForm* Form = ShowForm();
    for (int Measured : {0, -5, 1}) {
        auto* L = NewListBox(Form);
        AddItems(L, 6);
        L->SetListStyle(lbOwnerDrawVariable);
        L->SetOnMeasureItem([&](TcxListBox*, int, int& Height) { Height = Measured; });
        const int Border = BorderHeight(L);
        L->SetIntegralHeight(true);
        // Six one-pixel rows and the border, then rows as high as the list's own.
        const int Row = L->GetItemHeight();
        EXPECT_EQ(L->IntegralHeightFor(Border + 6 + Row + Row / 2), Border + 6 + Row) << Measured;
        EXPECT_EQ(L->IntegralHeightFor(Border + 4), Border + 4) << Measured;
        EXPECT_EQ(L->IntegralHeightFor(Border + 6 + 2 * Row), Border + 6 + 2 * Row) << Measured;
        delete L;
    }
}

TEST_F(ListBoxTest, TheStandAloneBindingSelectsTheFirstEmptyItem)
{
    TForm* Form = ShowForm();
    auto* L = NewListBox(Form);
    std::unique_ptr<TStringList> Items(new TStringList);
    for (const char* S : {"粉土", "", "砂岩"}) Items->Add(S);
    L->SetItems(Items.get());
    EXPECT_EQ(L->GetItemIndex(), 1);
    Items->Delete(1);
    L->SetItems(Items.get());
    EXPECT_EQ(L->GetItemIndex(), -1);
}

TEST_F(ListBoxTest, AReadOnlyListOnlyTakesTheFocus)
{
    TForm* Form = ShowForm();
    auto* L = NewListBox(Form);
    AddItems(L, 5);
    L->SetItemIndex(1);
    L->SetReadOnly(true);
    int Downs = 0;
    L->GetInnerListBox()->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++Downs; };
    const TRect R = L->ItemRect(3);
    const TPoint Screen = L->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    Input::Click(TInputButton::Left, Screen);
    ProcessPendingMessages();
    EXPECT_EQ(L->GetItemIndex(), 1);
    EXPECT_TRUE(L->Focused());
    EXPECT_EQ(Downs, 1);
    Press(VK_DOWN);
    EXPECT_EQ(L->GetItemIndex(), 1);

    L->SetReadOnly(false);
    Press(VK_DOWN);
    EXPECT_EQ(L->GetItemIndex(), 2);
    Input::Click(TInputButton::Left, Screen);
    ProcessPendingMessages();
    EXPECT_EQ(L->GetItemIndex(), 3);
}

TEST_F(ListBoxTest, TypedCharactersFindAnItemWithinTheDelay)
{
    TForm* Form = ShowForm();
    auto* L = NewListBox(Form);
    for (const char* S : {"粉土", "粉质黏土", "砂岩", "砂质泥岩"}) L->GetItems()->Add(S);
    L->SetFocus();
    ProcessPendingMessages();
    Type("砂质");
    EXPECT_EQ(L->GetItemIndex(), 3);
    AdvanceClock(600);
    Type("粉");
    EXPECT_EQ(L->GetItemIndex(), 0);
}

TEST_F(ListBoxTest, ListMessagesReachTheInnerList)
{
    TForm* Form = ShowForm();
    auto* L = NewListBox(Form);
    AddItems(L, 3);
    EXPECT_EQ(SendMessage(L->GetHandle(), LB_GETCOUNT, 0, 0), 3);
    SendMessage(L->GetHandle(), LB_SETCURSEL, 2, 0);
    EXPECT_EQ(L->GetItemIndex(), 2);
}

// With columns the items flow on into the next column and the list scrolls
// sideways instead of down; back to no columns, it scrolls down again.
TEST_F(ListBoxTest, ColumnsFlowTheItemsSideways)
{
    TForm* Form = ShowForm();
    auto* L = NewListBox(Form);
    AddItems(L, 30);
    TcxInnerListBox* Inner = L->GetInnerListBox();
    struct Case {
        int Set, Got;
        bool Flows;   // the first item past a column's rows sits beside the first
    };
    const Case Cases[] = {{2, 2, true}, {0, 0, false}, {3, 3, true}, {-1, 0, false}};
    for (const Case& C : Cases) {
        L->SetColumns(C.Set);
        ProcessPendingMessages();
        EXPECT_EQ(L->GetColumns(), C.Got) << C.Set;
        EXPECT_EQ(Inner->GetColumns(), C.Got) << C.Set;
        const TRect First = L->ItemRect(0);
        int K = 1;   // the first item of the second column, if any
        while (K < 30 && L->ItemRect(K).left == First.left) ++K;
        if (C.Flows) {
            ASSERT_LT(K, 30) << C.Set;
            EXPECT_GT(K, 1) << C.Set;
            const TRect Next = L->ItemRect(K);
            EXPECT_EQ(Next.top, First.top) << C.Set;
            EXPECT_GE(Next.left, First.right) << C.Set;
            // A column's last row shows whole above the horizontal bar.
            EXPECT_LE(L->ItemRect(K - 1).bottom, Inner->GetTop() + Inner->GetClientHeight()) << C.Set;
            EXPECT_EQ(L->ItemAtPos(TPoint{Next.left + 2, Next.top + 2}, true), K) << C.Set;
        } else {
            EXPECT_EQ(K, 30) << C.Set;
            EXPECT_EQ(L->ItemRect(29).top, First.top + 29 * L->GetItemHeight()) << C.Set;
        }
        EXPECT_EQ(Inner->GetHScrollBar()->GetVisible(), C.Flows) << C.Set;
        EXPECT_EQ(Inner->GetVScrollBar()->GetVisible(), !C.Flows) << C.Set;
    }
}

TEST_F(ListBoxTest, TabWidthReachesTheList)
{
    TForm* Form = ShowForm();
    auto* L = NewListBox(Form);
    for (auto [Set, Got] : {std::pair{8, 8}, std::pair{0, 0}, std::pair{-3, 0}}) {
        L->SetTabWidth(Set);
        EXPECT_EQ(L->GetTabWidth(), Got) << Set;
        EXPECT_EQ(L->GetInnerListBox()->GetTabWidth(), Got) << Set;
    }
}

// A virtual list of a million rows asks for the texts of the rows it shows
// only, with the list box as the sender; typed text finds a row through
// OnDataFind, and objects come from OnDataObject.
TEST_F(ListBoxTest, VirtualRowsAreAskedForAsTheyShow)
{
    TForm* Form = ShowForm();
    auto* L = NewListBox(Form);
    L->SetListStyle(lbVirtual);
    constexpr int Rows = 1000000;
    L->SetCount(Rows);
    std::vector<int> asked;
    std::vector<String> found;
    TObject marker;
    L->SetOnData([&](TcxListBox* Sender, int Index, String& Data) {
        EXPECT_EQ(Sender, L);
        asked.push_back(Index);
        Data = "第" + std::to_string(Index) + "层";
    });
    L->SetOnDataFind([&](TcxListBox* Sender, const String& Text) {
        EXPECT_EQ(Sender, L);
        found.push_back(Text);
        return Rows - 2;
    });
    L->SetOnDataObject([&](TcxListBox* Sender, int, TObject*& Object) {
        EXPECT_EQ(Sender, L);
        Object = &marker;
    });
    EXPECT_EQ(L->GetCount(), Rows);
    const int shown = L->GetInnerListBox()->GetClientHeight() / L->GetItemHeight() + 1;
    for (int target : {0, Rows - 1}) {
        SCOPED_TRACE(target);
        asked.clear();
        L->SetItemIndex(target);
        L->Invalidate();
        ProcessPendingMessages();
        ASSERT_FALSE(asked.empty());
        EXPECT_LE(static_cast<int>(asked.size()), 2 * shown);
        for (int i : asked) EXPECT_LE(std::abs(i - target), shown);
    }
    L->SetFocus();
    ProcessPendingMessages();
    Type("第");
    EXPECT_EQ(found, std::vector<String>{"第"});
    EXPECT_EQ(L->GetItemIndex(), Rows - 2);
    TObject* object = nullptr;
    L->SetOnData(nullptr);
    L->GetInnerListBox()->OnDataObject(L->GetInnerListBox(), 5, object);
    EXPECT_EQ(object, &marker);
}

// A new font gives the rows of the standard styles its height, as a list made
// with that font has; rows of a fixed owner-drawn height keep theirs; whole
// rows follow the new height.
TEST_F(ListBoxTest, ANewFontGivesTheStandardRowsItsHeight)
{
    TForm* Form = ShowForm();
    struct Case {
        TListBoxStyle Style;
        bool FollowsFont;
    };
    const Case Cases[] = {{lbStandard, true}, {lbVirtual, true}, {lbOwnerDrawFixed, false}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Style);
        auto* L = NewListBox(Form);
        L->SetListStyle(C.Style);
        if (C.Style == lbVirtual) {
            L->SetCount(20);
        } else {
            AddItems(L, 20);
        }
        if (C.Style == lbOwnerDrawFixed) L->SetItemHeight(15);
        L->SetIntegralHeight(true);
        ProcessPendingMessages();
        TcxInnerListBox* Inner = L->GetInnerListBox();
        const int Before = Inner->GetItemHeight();
        L->GetFont()->SetSize(L->GetFont()->GetSize() * 2);
        ProcessPendingMessages();
        const int Expected = C.FollowsFont ? Inner->GetCxCanvas()->FontHeight(Inner->GetFont()) : Before;
        if (C.FollowsFont) {
            ASSERT_GT(Expected, Before);
        }
        EXPECT_EQ(Inner->GetItemHeight(), Expected);
        EXPECT_EQ(Inner->ItemRect(1).top - Inner->ItemRect(0).top, Expected);
        // The list still holds whole rows of the height they are drawn with.
        const int Border = BorderHeight(L);
        EXPECT_EQ((L->GetHeight() - Border) % Expected, 0) << L->GetHeight();
        delete L;
    }
}

}  // namespace list_box_test
