// The list box driven by keys and mouse, and drawn by its owner.
#include "platform/controls/StdCtrls.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"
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
    // Six rows of which four show: the vertical bar takes its room.
    EXPECT_EQ(list->ItemRect(1), Bounds(2, 22, 116 - GetSystemMetrics(SM_CXVSCROLL), 20));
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
    const int w = 116 - GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(list->ItemRect(0), Bounds(2, 2, w, 10));
    EXPECT_EQ(list->ItemRect(2), Bounds(2, 2 + 10 + 15, w, 20));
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

SCROLLINFO BarOf(TWinControl* c, int bar)
{
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(c->GetHandle(), bar, &si);
    return si;
}

bool HasBar(TWinControl* c, DWORD bit) { return GetWindowLong(c->GetHandle(), GWL_STYLE) & bit; }

// The window's own vertical bar follows the items and the top item, and
// working it moves the list.
TEST_F(ListBoxTest, TheVerticalBarFollowsTheItemsAndMovesTheList)
{
    list->GetItems()->BeginUpdate();
    for (int i = 6; i < 100; ++i) list->GetItems()->Add("item " + std::to_string(i));
    list->GetItems()->EndUpdate();
    ASSERT_TRUE(HasBar(list, WS_VSCROLL));
    EXPECT_FALSE(HasBar(list, WS_HSCROLL));
    SCROLLINFO si = BarOf(list, SB_VERT);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(si.nPage, 4u);
    EXPECT_EQ(si.nPos, 0);

    struct Step {
        const char* name;
        int code, track, top;
    };
    const Step steps[] = {
        {"line down", SB_LINEDOWN, 0, 1},  {"page down", SB_PAGEDOWN, 0, 5}, {"line up", SB_LINEUP, 0, 4},
        {"page up", SB_PAGEUP, 0, 0},      {"line up at the top", SB_LINEUP, 0, 0},
        {"thumb", SB_THUMBTRACK, 40, 40},  {"bottom", SB_BOTTOM, 0, 96},  {"top", SB_TOP, 0, 0},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        SendMessage(list->GetHandle(), WM_VSCROLL, static_cast<WPARAM>(MAKELPARAM(st.code, st.track)), 0);
        EXPECT_EQ(list->GetTopIndex(), st.top);
        EXPECT_EQ(BarOf(list, SB_VERT).nPos, st.top);
    }
    list->SetItemIndex(60);
    EXPECT_EQ(BarOf(list, SB_VERT).nPos, list->GetTopIndex());
    // Few enough items to show whole: the bar goes and gives its room back.
    list->GetItems()->BeginUpdate();
    while (list->GetCount() > 3) list->GetItems()->Delete(list->GetCount() - 1);
    list->GetItems()->EndUpdate();
    EXPECT_FALSE(HasBar(list, WS_VSCROLL));
    EXPECT_EQ(list->ItemRect(0).Width(), 116);
}

// Scrolling by fewer rows than the list shows moves the rows' pixels and
// draws only the rows that came into view; a longer jump draws every row.
TEST_F(ListBoxTest, AShortScrollDrawsOnlyTheRowsThatComeIntoView)
{
    auto colourOf = [](int index) { return RGB(static_cast<BYTE>(index * 2), 100, static_cast<BYTE>(255 - index)); };
    list->OnDrawItem = [&](TWinControl*, int index, TRect r, TOwnerDrawState) {
        drawn.push_back(index);
        list->GetCanvas()->GetBrush()->SetColor(static_cast<TColor>(colourOf(index)));
        list->GetCanvas()->FillRect(r);
    };
    list->GetItems()->BeginUpdate();
    for (int i = 6; i < 100; ++i) list->GetItems()->Add("item " + std::to_string(i));
    list->GetItems()->EndUpdate();
    ProcessPendingMessages();
    struct Step {
        const char* name;
        int top;
        std::vector<int> drawn;
    };
    // Four rows of 20 show inside the border; a full repaint also draws the
    // row hidden under the bottom edge. The caret row (0, out of view at
    // first) is drawn again where it goes, for its focus rectangle.
    const Step steps[] = {{"one down", 1, {4}},
                          {"three down", 4, {5, 6, 7}},
                          {"two up", 2, {2, 3}},
                          {"a page down", 6, {6, 7, 8, 9, 10}},
                          {"far", 50, {50, 51, 52, 53, 54}}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        drawn.clear();
        list->SetTopIndex(st.top);
        UpdateWindow(list->GetHandle());
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, st.drawn);
        // Every row shows as a full repaint would draw it.
        for (int row = 0; row < 4; ++row)
            for (int x : {2, 60, 100})
                EXPECT_EQ(GetScreenPixel(list->GetHandle(), x, 2 + row * 20 + (row % 2 ? 1 : 18)),
                          colourOf(st.top + row))
                    << "row " << row << " x " << x;
        EXPECT_EQ(BarOf(list, SB_VERT).nPos, st.top);
    }
}

// The list paints its whole client itself: it erases nothing before, unless
// its drawing is switched off.
TEST_F(ListBoxTest, PaintingLeavesNothingToErase)
{
    HDC dc = GetDC(list->GetHandle());
    RECT all{0, 0, 100, 80};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    EXPECT_EQ(SendMessage(list->GetHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(GetPixel(dc, 50, 40), RGB(255, 0, 0));
    SendMessage(list->GetHandle(), WM_SETREDRAW, FALSE, 0);
    EXPECT_EQ(SendMessage(list->GetHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(GetPixel(dc, 50, 40), ColorToRGB(list->GetColor()));
    SendMessage(list->GetHandle(), WM_SETREDRAW, TRUE, 0);
    DeleteObject(red);
    ReleaseDC(list->GetHandle(), dc);
}

// The user works the list's own bar with the mouse: its arrow and its thumb
// move the list.
TEST_F(ListBoxTest, TheMouseOnTheListsBarMovesTheList)
{
    list->GetItems()->BeginUpdate();
    for (int i = 6; i < 100; ++i) list->GetItems()->Add("item " + std::to_string(i));
    list->GetItems()->EndUpdate();
    const TRect client = list->GetClientRect();
    auto onBar = [&](int y) {
        POINT p{client.right + 8, y};
        ClientToScreen(list->GetHandle(), &p);
        return p;
    };
    Input::Click(TInputButton::Left, onBar(client.bottom - 8));   // the down arrow
    ProcessPendingMessages();
    EXPECT_EQ(list->GetTopIndex(), 1);
    // The thumb, at the track's top below the 16-pixel arrow, dragged to the
    // bottom shows the last page.
    Input::MouseDown(TInputButton::Left, onBar(16 + 1));
    Input::MouseMove(onBar(client.bottom + 50));
    Input::MouseUp(TInputButton::Left, onBar(client.bottom + 50));
    ProcessPendingMessages();
    EXPECT_EQ(list->GetTopIndex(), 96);
    EXPECT_EQ(BarOf(list, SB_VERT).nPos, 96);
    EXPECT_EQ(clicks, 0) << "working the bar selects nothing";
}

// Items wider than the list scroll sideways under the horizontal bar.
TEST_F(ListBoxTest, AScrollWidthBeyondTheListScrollsItSideways)
{
    list->GetItems()->Clear();
    list->GetItems()->Add("wide");
    SendMessage(list->GetHandle(), LB_SETHORIZONTALEXTENT, 400, 0);
    EXPECT_EQ(SendMessage(list->GetHandle(), LB_GETHORIZONTALEXTENT, 0, 0), 400);
    ASSERT_TRUE(HasBar(list, WS_HSCROLL));
    SCROLLINFO si = BarOf(list, SB_HORZ);
    EXPECT_EQ(si.nMax, 399);
    EXPECT_EQ(static_cast<int>(si.nPage), list->GetClientRect().Width() - 4);
    struct Step {
        int code, track, left;
    };
    const Step steps[] = {
        {SB_LINEDOWN, 0, 2 - 8}, {SB_LINEDOWN, 0, 2 - 16}, {SB_LINEUP, 0, 2 - 8},
        {SB_THUMBTRACK, 100, 2 - 100}, {SB_BOTTOM, 0, 2 - (400 - 116)}, {SB_TOP, 0, 2},
    };
    for (const Step& st : steps) {
        SendMessage(list->GetHandle(), WM_HSCROLL, static_cast<WPARAM>(MAKELPARAM(st.code, st.track)), 0);
        EXPECT_EQ(list->ItemRect(0).left, st.left) << st.code;
        EXPECT_EQ(list->ItemRect(0).Width(), 400);
    }
    SendMessage(list->GetHandle(), LB_SETHORIZONTALEXTENT, 0, 0);
    EXPECT_FALSE(HasBar(list, WS_HSCROLL));
    EXPECT_EQ(list->ItemRect(0), Bounds(2, 2, 116, 20));
}

// Items flow down a column and on into the next; the columns scroll whole
// under the horizontal bar.
TEST_F(ListBoxTest, ColumnsFlowTheItemsAndScrollWhole)
{
    list->SetBounds(10, 10, 124, 104);   // five rows of 20; 120 wide inside the border
    list->GetItems()->BeginUpdate();
    for (int i = 6; i < 23; ++i) list->GetItems()->Add("item " + std::to_string(i));
    list->GetItems()->EndUpdate();
    list->SetColumns(2);
    EXPECT_FALSE(HasBar(list, WS_VSCROLL));
    ASSERT_TRUE(HasBar(list, WS_HSCROLL));
    const int rows = (list->GetClientRect().Height() - 4) / 20;
    ASSERT_EQ(rows, 4);   // the horizontal bar takes the fifth row
    SCROLLINFO si = BarOf(list, SB_HORZ);
    EXPECT_EQ(si.nMax, 5);   // 23 items in six columns of four
    EXPECT_EQ(si.nPage, 2u);

    struct Where {
        int x, y, item;
    };
    const Where at[] = {{5, 5, 0}, {5, 25, 1}, {5, 65, 3}, {65, 5, 4}, {65, 65, 7}, {5, 85, -1}};
    for (const Where& w : at) EXPECT_EQ(list->ItemAtPos(Point(w.x, w.y), true), w.item) << w.x << "," << w.y;
    EXPECT_EQ(list->ItemRect(5), Bounds(62, 22, 60, 20));

    // Right moves a row's width across; a selection past the last column
    // shown brings its column in at the right.
    list->SetItemIndex(1);
    list->SetFocus();
    Key(VK_RIGHT);
    EXPECT_EQ(list->GetItemIndex(), 5);
    Key(VK_RIGHT);
    EXPECT_EQ(list->GetItemIndex(), 9);
    EXPECT_EQ(list->GetTopIndex(), 4);
    EXPECT_EQ(BarOf(list, SB_HORZ).nPos, 1);
    Key(VK_LEFT);
    EXPECT_EQ(list->GetTopIndex(), 4);
    SendMessage(list->GetHandle(), WM_HSCROLL, static_cast<WPARAM>(MAKELPARAM(SB_LINEDOWN, 0)), 0);
    EXPECT_EQ(list->GetTopIndex(), 8);
    SendMessage(list->GetHandle(), WM_HSCROLL, static_cast<WPARAM>(MAKELPARAM(SB_BOTTOM, 0)), 0);
    EXPECT_EQ(list->GetTopIndex(), 16);
    list->SetTopIndex(13);   // a top item inside a column starts that column
    EXPECT_EQ(list->GetTopIndex(), 12);
}

// A virtual list asks for the texts and objects of the rows it shows, and
// for the item a typed text finds; it keeps no items itself.
TEST_F(ListBoxTest, AVirtualListAsksForTheRowsItShowsOnly)
{
    std::vector<int> asked;
    std::vector<String> finds;
    list->SetStyle(lbVirtual);
    list->OnData = [&](TWinControl*, int index, String& data) {
        asked.push_back(index);
        data = "row " + std::to_string(index);
    };
    list->OnDataFind = [&](TWinControl*, const String& text) {
        finds.push_back(text);
        return text == "row 7" ? 7 : -1;
    };
    list->SetCount(1000000);
    EXPECT_EQ(list->GetCount(), 1000000);
    EXPECT_EQ(BarOf(list, SB_VERT).nMax, 999999);
    list->SetItemIndex(999999);
    asked.clear();
    list->Repaint();
    ProcessPendingMessages();
    ASSERT_FALSE(asked.empty());
    for (int i : asked) EXPECT_GE(i, 999996);
    EXPECT_EQ(list->GetTopIndex(), 999996);
    EXPECT_EQ(SendMessage(list->GetHandle(), LB_GETTEXTLEN, 12345, 0), 9);

    const char* row7 = "row 7";
    EXPECT_EQ(SendMessage(list->GetHandle(), LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(row7)), 7);
    const char* none = "nothing";
    EXPECT_EQ(SendMessage(list->GetHandle(), LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(none)),
              LB_ERR);
    EXPECT_EQ(finds, (std::vector<String>{"row 7", "nothing"}));
    EXPECT_EQ(list->GetItemIndex(), 999999);

    // Only a virtual list takes a count.
    TListBox* plain = new TListBox(form);
    plain->SetParent(form);
    try {
        plain->SetCount(3);
        ADD_FAILURE() << "a count was taken";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "Count can be set only in a virtual style");
    }
    EXPECT_EQ(SendMessage(plain->GetHandle(), LB_SETCOUNT, 3, 0), LB_ERR);
}

// Owner drawing of a virtual list hands each row the object OnDataObject gives.
class DataSeeingListBox : public TListBox {
public:
    using TListBox::TListBox;
    std::vector<std::pair<int, uintptr_t>> Seen;

protected:
    void CNDrawItem(TMessage& Message) override
    {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
        Seen.emplace_back(static_cast<int>(dis->itemID), dis->itemData);
        TListBox::CNDrawItem(Message);
    }
};

TEST_F(ListBoxTest, AVirtualOwnerDrawnListHandsEachRowItsObject)
{
    auto* v = new DataSeeingListBox(form);
    v->SetParent(form);
    v->SetBounds(140, 10, 120, 84);
    v->SetStyle(lbVirtualOwnerDraw);
    v->SetItemHeight(20);
    TObject marker;
    v->OnDataObject = [&](TWinControl*, int index, TObject*& object) { object = index == 2 ? &marker : nullptr; };
    v->SetCount(50);
    v->Repaint();
    ProcessPendingMessages();
    std::vector<std::pair<int, uintptr_t>> expected;
    // Four whole rows and the top line of the fifth.
    for (int i = 0; i < 5; ++i) expected.emplace_back(i, i == 2 ? reinterpret_cast<uintptr_t>(&marker) : 0);
    EXPECT_EQ(v->Seen, expected);
}

// Tabs jump to multiples of TabWidth dialog units, a quarter of the average
// character width each; without a TabWidth they are not expanded.
TEST_F(ListBoxTest, TabsJumpToMultiplesOfTheTabWidth)
{
    TListBox* t = new TListBox(form);
    t->SetParent(form);
    t->SetBounds(140, 100, 150, 24);
    t->GetItems()->Add("\tX");
    TMeasureCanvas m(t->GetFont());
    TEXTMETRIC tm;
    GetTextMetrics(m.GetHandle(), &tm);
    // The leftmost dark pixel of the row: where the X starts.
    auto firstInk = [&] {
        t->Repaint();
        ProcessPendingMessages();
        for (int x = 2; x < 140; ++x)
            for (int y = 2; y < 20; ++y)
                if (GetRValue(GetScreenPixel(form->GetHandle(), 140 + x, 100 + y)) < 128) return x;
        return -1;
    };
    const int plain = firstInk();
    for (int width : {40, 60}) {
        SCOPED_TRACE(width);
        t->SetTabWidth(width);
        const int stop = 2 + 2 + width * static_cast<int>(tm.tmAveCharWidth) / 4;
        const int x = firstInk();
        EXPECT_GE(x, stop);
        EXPECT_LT(x, stop + static_cast<int>(tm.tmAveCharWidth) + 2);
    }
    EXPECT_LT(plain, 2 + 2 + 40 * static_cast<int>(tm.tmAveCharWidth) / 4);
}

// The caret item carries the focus rectangle apart from the selection, and
// is brought into view; without a border the items start at the corner.
TEST_F(ListBoxTest, TheCaretItemMovesApartFromTheSelection)
{
    list->GetItems()->BeginUpdate();
    for (int i = 6; i < 20; ++i) list->GetItems()->Add("item " + std::to_string(i));
    list->GetItems()->EndUpdate();
    struct Case {
        bool multi;
        int caret;
        LRESULT result;
        int itemIndex, top;
    };
    const Case cases[] = {
        {true, 12, 0, 1, 9},    // multi: selection kept, caret shown
        {true, 25, LB_ERR, 1, 0},
        {false, 12, 0, 12, 9},  // one selection: the caret is the selection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        list->MultiSelect = c.multi;
        list->SetTopIndex(0);
        list->SetItemIndex(1);
        EXPECT_EQ(SendMessage(list->GetHandle(), LB_SETCARETINDEX, static_cast<WPARAM>(c.caret), 0), c.result);
        EXPECT_EQ(list->GetItemIndex(), c.itemIndex);
        EXPECT_EQ(list->GetTopIndex(), c.top);
        EXPECT_EQ(SendMessage(list->GetHandle(), LB_GETCARETINDEX, 0, 0), c.result == 0 ? c.caret : 1);
        if (c.multi) {
            EXPECT_TRUE(list->GetSelected(1));
            EXPECT_FALSE(list->GetSelected(12));
        }
    }
    list->SetBorderStyle(bsNone);
    list->SetTopIndex(0);
    EXPECT_EQ(list->ItemRect(0), Bounds(0, 0, 120 - GetSystemMetrics(SM_CXVSCROLL), 20));
    EXPECT_EQ(list->ItemAtPos(Point(1, 1), true), 0);
}

TEST_F(ListBoxTest, TextItemDataStopsAndRedrawByMessage)
{
    const String wide = "钻孔位置\t高程";
    list->GetItems()->Add(wide);
    const WPARAM last = static_cast<WPARAM>(list->GetCount() - 1);
    const LRESULT len = list->Perform(LB_GETTEXTLEN, last, 0);
    ASSERT_EQ(len, static_cast<LRESULT>(wide.size()));   // bytes, not characters
    std::string buffer(static_cast<size_t>(len) + 1, 'x');
    EXPECT_EQ(list->Perform(LB_GETTEXT, last, reinterpret_cast<LPARAM>(buffer.data())), len);
    EXPECT_EQ(buffer, wide + '\0');
    EXPECT_EQ(list->Perform(LB_GETTEXT, last + 1, reinterpret_cast<LPARAM>(buffer.data())), LB_ERR);

    TObject marker;
    EXPECT_EQ(list->Perform(LB_SETITEMDATA, 1, reinterpret_cast<LPARAM>(&marker)), 0);
    EXPECT_EQ(list->Perform(LB_GETITEMDATA, 1, 0), reinterpret_cast<LRESULT>(&marker));
    EXPECT_EQ(list->GetItems()->GetObject(1), &marker);
    EXPECT_EQ(list->Perform(LB_GETITEMDATA, 99, 0), LB_ERR);

    // Stops in quarters of an average character: tabs line up there.
    const int stops[] = {40};
    EXPECT_EQ(list->Perform(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)), 1);

    ProcessPendingMessages();
    drawn.clear();
    list->Perform(WM_SETREDRAW, 0, 0);
    list->Repaint();
    EXPECT_TRUE(drawn.empty());
    list->Perform(WM_SETREDRAW, 1, 0);
    ProcessPendingMessages();
    EXPECT_FALSE(drawn.empty());
}

}  // namespace
