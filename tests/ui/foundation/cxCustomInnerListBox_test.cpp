/*
 * Tests a list box living inside a container control: search by typing, the order in which keys
 * are heard, and an own scroll bar laid over the native one. SetUp links list and container both
 * ways, hooks recorders to both and gives the list the focus, since typed input goes to the
 * focused window. Time moves only as far as needed through AdvanceClock, which lets the search
 * delay be tested to the millisecond.
 */
#include "ui/foundation/cxCustomInnerListBox.h"

#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/Timer.h"
#include "tests/ui/foundation/ContainerFixture.h"

namespace {

class InnerListBoxTest : public ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        Form = ShowForm();
        Host = NewContainer(Form, 150, 120);
        List = new TcxCustomInnerListBox(Host);
        List->SetParent(Host);
        List->Container = Host;
        Host->SetInnerControl(List);
        // Ignoring case, three items start with "a", two of them with "ab" and one with "abb", so
        // each further letter moves the match. The two Chinese items share their first character
        // for the same purpose.
        for (const char* Item : {"Apple", "abacus", "Abbey", "banana", "黄土", "黄色", "Cherry"})
            List->GetItems()->Add(Item);
        Host->RefreshStateAtCursor(false);
        Host->OnKeyPress = [this](TObject*, char32_t& Key) { HostKeys.push_back(Key); };
        Host->OnKeyDown = [this](TObject*, WORD& Key, TShiftState) { HostKeyDowns.push_back(Key); };
        List->OnClick = [this](TObject*) { ++Clicks; };
        List->SetFocus();
        ProcessPendingMessages();
    }
    void Type(const String& Text)
    {
        Input::Type(Text);
        ProcessPendingMessages();
    }

    TForm* Form = nullptr;
    TestContainer* Host = nullptr;
    TcxCustomInnerListBox* List = nullptr;
    std::vector<char32_t> HostKeys;
    std::vector<WORD> HostKeyDowns;
    int Clicks = 0;
};

TEST_F(InnerListBoxTest, TypedTextFindsTheFirstItemStartingWithItWithinTheDelay)
{
    ASSERT_EQ(GetFocus(), List->GetHandle());
    ASSERT_TRUE(Host->Focused());
    // The steps build on each other and cannot be reordered. The delay is 500: after 499 a letter
    // extends the text, so "a" becomes "ab", while after exactly 500 it starts a new one, so "b"
    // finds banana instead of extending "ab".
    struct Step {
        const char* Name;
        const char* Typed;
        DWORD PauseBefore;
        const char* Text;
        int Index;
    } Steps[] = {
        {"a finds the first a, any case", "a", 0, "a", 0},
        {"ab within the delay", "b", 499, "ab", 1},
        {"abb", "b", 100, "abb", 2},
        {"backspace searches again", "\b", 100, "ab", 1},
        {"a pause of the delay starts afresh", "b", 500, "b", 3},
        {"a double-byte character", "黄", 600, "黄", 4},
        {"whole characters", "色", 10, "黄色", 5},
        {"backspace takes the whole character", "\b", 10, "黄", 4},
        {"an empty text selects the first item", "\b", 10, "", 0},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        AdvanceClock(S.PauseBefore);
        // Each step must select with one OnClick, as if the user had clicked the item, including
        // those that shorten the text.
        int Before = Clicks;
        Type(S.Typed);
        EXPECT_EQ(List->GetAutoCompleteText(), S.Text);
        EXPECT_EQ(List->GetItemIndex(), S.Index);
        EXPECT_EQ(Clicks, Before + 1);
    }
}

// The delay a form may give the list: a value set by name is the list's,
// stored only away from the usual half second, on either side of it.
TEST_F(InnerListBoxTest, TheAutoCompleteDelayIsPublishedWithTheUsualHalfSecond)
{
    const TPropInfo* info = GetPropInfo(List, "AutoCompleteDelay");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(List->AutoCompleteDelay, 500);
    EXPECT_FALSE(IsStoredProp(List, *info));
    for (int delay : {499, 501}) {
        SetOrdProp(List, "AutoCompleteDelay", delay);
        EXPECT_EQ(List->AutoCompleteDelay, delay);
        EXPECT_TRUE(IsStoredProp(List, *info)) << delay;
    }
    // Whether the value is stored depends on what it is now, not on its having been set.
    SetOrdProp(List, "AutoCompleteDelay", 500);
    EXPECT_FALSE(IsStoredProp(List, *info));
}

// Keys pass the container's handler before the list's own. Enter goes no further than the
// container, and a tab character reaches neither.
TEST_F(InnerListBoxTest, TheContainerSeesKeysFirstTabNeverArrivesAndEnterStopsThere)
{
    Type("c");
    EXPECT_EQ(HostKeys, (std::vector<char32_t>{U'c'}));
    EXPECT_EQ(List->GetItemIndex(), 6);
    std::vector<char32_t> ListKeys;
    List->OnKeyPress = [&](TObject*, char32_t& Key) { ListKeys.push_back(Key); };
    // Lets the delay run out, so the "c" typed before no longer counts as search text.
    AdvanceClock(1000);
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(HostKeys.back(), U'\r');
    EXPECT_TRUE(ListKeys.empty());
    EXPECT_EQ(HostKeyDowns.back(), VK_RETURN);

    HostKeys.clear();
    // Sent straight to the list, so the character arrives without the form's Tab navigation taking
    // it first.
    List->Perform(WM_CHAR, '\t', 0);
    EXPECT_TRUE(HostKeys.empty());
    EXPECT_TRUE(ListKeys.empty());
}

TEST_F(InnerListBoxTest, TheListBelongsToItsContainer)
{
    EXPECT_EQ(GetOwningContainer(List), Host);
    EXPECT_EQ(List->GetControlContainer(), Host);
    EXPECT_EQ(Host->GetInnerControl(), List);
    EXPECT_EQ(List->GetBoundsRect(), Host->GetViewInfo()->InnerControlRect);
    // With every item in sight the own bars stay hidden.
    List->UpdateOwnScrollBars();
    EXPECT_FALSE(List->GetVScrollBar()->GetVisible());
    TRect Grip;
    List->GetSizeGripRect(Grip);
    EXPECT_EQ(Grip, TRect{});
}

TEST_F(InnerListBoxTest, TheOwnVerticalBarLiesOverTheNativeOneAndScrollsTheList)
{
    TcxScrollBar* Bar = List->GetVScrollBar();
    EXPECT_FALSE(Bar->GetVisible());
    for (int I = 0; I < 20; ++I) {
        String Text = "item " + IntToStr(I);
        // Added by message and not through the item list, so the bar has to follow the native
        // control's own state.
        List->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text.c_str()));
    }
    ProcessPendingMessages();
    ASSERT_TRUE(Bar->GetVisible());
    EXPECT_EQ(Bar->GetParent(), Host);
    SCROLLBARINFO Native;
    ASSERT_TRUE(GetScrollBarInfo(List->GetHandle(), OBJID_VSCROLL, &Native));
    // The native bar's rectangle is in screen coordinates, but the own bar is a child of the
    // container and is placed in its client coordinates.
    TPoint TopLeft = Host->ScreenToClient(Point(Native.rcScrollBar.left, Native.rcScrollBar.top));
    EXPECT_EQ(Bar->GetBoundsRect(), Bounds(TopLeft.x, TopLeft.y, Native.rcScrollBar.right - Native.rcScrollBar.left,
                                           Native.rcScrollBar.bottom - Native.rcScrollBar.top));
    const int Rows = (List->GetClientHeight() - 4) / List->GetItemHeight();
    // The 7 items from SetUp and 20 new ones make 27, so the last index is 26.
    EXPECT_EQ(Bar->GetMax(), 26);
    EXPECT_EQ(Bar->GetPageSize(), Rows);

    // A page is the number of whole visible rows, so the list's top item moves from 0 to Rows, and
    // one line further to Rows + 1. List and bar must agree after a scroll.
    Bar->ScrollByCode(scPageDown);
    EXPECT_EQ(List->GetTopIndex(), Rows);
    EXPECT_EQ(Bar->GetPosition(), Rows);
    Bar->ScrollByCode(scLineDown);
    EXPECT_EQ(List->GetTopIndex(), Rows + 1);
    Bar->ScrollByCode(scTop);
    EXPECT_EQ(List->GetTopIndex(), 0);
}

}  // namespace
