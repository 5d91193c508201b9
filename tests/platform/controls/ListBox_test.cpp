// The list box driven by keys and mouse, and drawn by its owner.
#include "platform/controls/StdCtrls.h"
#include "platform/win/Presenter.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

class ListBoxTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 300, 200);
        list = new TListBox(form);
        list->SetParent(form);
        list->SetBounds(10, 10, 120, 84);   // four rows of 20 inside the border
        list->SetStyle(lbOwnerDrawFixed);
        list->SetItemHeight(20);
        for (const char* s : {"Alpha", "beta", "Gamma", "delta", "Epsilon", "zeta"}) list->GetItems()->Add(s);
        list->OnDrawItem = [this](TWinControl*, int index, TRect r, TOwnerDrawState state) {
            drawn.push_back(index);
            if (state.Contains(odSelected)) selectedDrawn = index;
            TCanvas* c = list->GetCanvas();
            c->GetBrush()->SetColor(index % 2 ? clLime : clAqua);
            c->FillRect(r);
        };
        list->OnClick = [this](TObject*) { ++clicks; };
        form->Show();
        ProcessPendingMessages();
    }
    TForm* form = nullptr;
    TListBox* list = nullptr;
    std::vector<int> drawn;
    int selectedDrawn = -1;
    int clicks = 0;
};

TEST_F(ListBoxTest, OwnerDrawnRowsThroughTheReflection)
{
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4}));   // the fifth row is partly visible
    HWND h = form->GetHandle();
    EXPECT_EQ(GetScreenPixel(h, 20, 15), RGB(0, 255, 255));   // row 0
    EXPECT_EQ(GetScreenPixel(h, 20, 35), RGB(0, 255, 0));     // row 1
    EXPECT_EQ(list->ItemAtPos(Point(20, 45), true), 2);
    EXPECT_EQ(list->ItemRect(1), Bounds(2, 22, 116, 20));
}

TEST_F(ListBoxTest, KeysAndClicksSelect)
{
    ClickAt(list, 20, 30);
    EXPECT_EQ(list->GetItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(list->Focused());
    drawn.clear();
    ProcessPendingMessages();
    EXPECT_EQ(selectedDrawn, 1);

    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(list->GetItemIndex(), 4);
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(list->GetTopIndex(), 1);   // scrolled to keep it in view
    Key(VK_END);
    EXPECT_EQ(list->GetItemIndex(), 5);
    Key(VK_HOME);
    EXPECT_EQ(list->GetItemIndex(), 0);
    EXPECT_EQ(list->GetTopIndex(), 0);

    // Searching as the list box messages do: case-insensitive prefixes, wrapping.
    EXPECT_EQ(list->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GAM")), 2);
    EXPECT_EQ(list->Perform(LB_FINDSTRING, 3, reinterpret_cast<LPARAM>("alp")), 0);
    EXPECT_EQ(list->Perform(LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_EQ(list->Perform(LB_GETCOUNT), 6);

    // Removing items keeps the index inside the list.
    list->SetItemIndex(5);
    list->GetItems()->Delete(5);
    EXPECT_EQ(list->GetItemIndex(), 4);
    EXPECT_THROW(list->GetSelected(9), EListError);
}

TEST_F(ListBoxTest, VariableHeightsComeFromMeasureItem)
{
    list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + 5 * index; };
    list->SetStyle(lbOwnerDrawVariable);
    EXPECT_EQ(list->ItemRect(0), Bounds(2, 2, 116, 10));
    EXPECT_EQ(list->ItemRect(2), Bounds(2, 2 + 10 + 15, 116, 20));
    EXPECT_EQ(list->ItemAtPos(Point(5, 30), true), 2);
}

// Selecting an item out of view scrolls just far enough to show it whole.
TEST_F(ListBoxTest, ASelectionOutOfViewScrollsItIntoView)
{
    struct Case {
        bool variable;
        int count, select, top;
    };
    const Case cases[] = {
        {false, 100000, 99999, 99996},   // four rows of 20
        {false, 100000, 50, 47},
        {false, 6, 2, 0},                  // in view already
        {true, 6, 5, 4},                   // heights 10 + 5i: 35 + 30 of the 80
        {true, 6, 4, 2},                   // 30 + 25 + 20
        {true, 6, 3, 0},                   // in view already: 10 + 15 + 20 + 25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        list->Clear();
        list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + 5 * index; };
        list->SetStyle(c.variable ? lbOwnerDrawVariable : lbOwnerDrawFixed);
        list->GetItems()->BeginUpdate();
        for (int i = 0; i < c.count; ++i) list->GetItems()->Add("item " + std::to_string(i));
        list->GetItems()->EndUpdate();
        list->SetTopIndex(0);
        list->SetItemIndex(c.select);
        EXPECT_EQ(list->GetTopIndex(), c.top);
        // Going back up shows the item at the top.
        list->SetItemIndex(c.top > 0 ? c.top - 1 : 0);
        EXPECT_EQ(list->GetTopIndex(), c.top > 0 ? c.top - 1 : 0);
    }
}

// Clicks with and without extended selection: rows 20 high from y 2.
TEST_F(ListBoxTest, ClicksSelectExtendedOrOneByOne)
{
    struct Click {
        int row;
        bool shift, ctrl;
    };
    struct Case {
        bool extended;
        std::vector<Click> clicks;
        std::vector<bool> selected;
    };
    const Case cases[] = {
        {true, {{0, false, false}, {2, true, false}}, {true, true, true, false}},
        {true, {{0, false, false}, {2, false, true}}, {true, false, true, false}},
        {true, {{0, false, false}, {2, false, false}}, {false, false, true, false}},
        {false, {{0, false, false}, {2, false, false}}, {true, false, true, false}},
        {false, {{0, false, false}, {2, true, false}, {0, false, false}}, {false, false, true, false}},
    };
    list->MultiSelect = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extended);
        list->ExtendedSelect = c.extended;
        list->ClearSelection();
        for (const Click& k : c.clicks) {
            POINT p{20, 2 + 20 * k.row + 5};
            ClientToScreen(list->GetHandle(), &p);
            Input::HoldModifiers(k.shift, k.ctrl, false);
            Input::Click(TInputButton::Left, p);
            Input::ReleaseModifiers();
            ProcessPendingMessages();
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list->GetSelected(i), c.selected[i]) << i;
    }
}

}  // namespace
