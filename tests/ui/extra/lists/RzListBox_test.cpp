// The framed and tabbed list boxes: incremental search on the clock, group
// headers, automatic tab stops, cells and the stops sent to the list box.
#include <gtest/gtest.h>

#include <functional>

#include "platform/controls/ListView.h"
#include "platform/win/Input.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/extra/lists/ListsFixture.h"
#include "ui/extra/lists/RzListBox.h"

namespace {

using testsupport::Threw;
using testsupport::WhatThrew;

class TTabbedListBoxUnderTest : public TRzCustomTabbedListBox {
public:
    using TRzCustomTabbedListBox::TRzCustomTabbedListBox;
    std::vector<int> sent;   // the stops the list box window last received

protected:
    void Dispatch(TMessage& M) override
    {
        if (M.Msg == LB_SETTABSTOPS) {
            const int* p = reinterpret_cast<const int*>(M.LParam);
            sent.assign(p, p + M.WParam);
        }
        TRzCustomTabbedListBox::Dispatch(M);
    }
};

class RzListBoxTest : public ListControlsTest {
protected:
    void SetUp() override
    {
        ListControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(0, 0, 300, 300);
        list = new TTabbedListBoxUnderTest(form);
        list->SetParent(form);
        list->SetBounds(0, 0, 200, 200);
        form->Show();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        delete form;
        ListControlsTest::TearDown();
    }
    TForm* form = nullptr;
    TTabbedListBoxUnderTest* list = nullptr;
};

TEST_F(RzListBoxTest, IncrementalSearchRunsOnTheClock)
{
    for (const char* s : {"apple", "Abc", "abd", "b", "cat"}) list->GetItems()->Add(s);
    list->SetFocus();
    int matches = 0;
    list->OnMatch = [&](TObject*) { ++matches; };
    Type("ab");
    EXPECT_EQ(list->GetItemIndex(), 1);   // case-insensitive: "Abc" is the first
    EXPECT_EQ(list->GetSearchText(), "ab");
    const int beeps = GetBeepCount();
    Type("x");   // nothing starts with "abx"
    EXPECT_EQ(GetBeepCount(), beeps + 1);
    EXPECT_EQ(list->GetItemIndex(), 1);
    EXPECT_EQ(list->GetSearchText(), "ab");
    RunFor(1400);
    Type("d");   // still within 1.5 s of the last key
    EXPECT_EQ(list->GetItemIndex(), 2);
    RunFor(TRzCustomListBox::SearchTimeout + 10);
    EXPECT_EQ(list->GetSearchText(), "");
    Type("c");
    EXPECT_EQ(list->GetItemIndex(), 4);
    EXPECT_EQ(matches, 4);   // "a", "ab", "abd" and "c" each found an item
    Type("\b");   // back to nothing: the first item
    EXPECT_EQ(list->GetItemIndex(), 0);
}

TEST_F(RzListBoxTest, GroupHeadersAreFoundAndCounted)
{
    list->SetGroupsEnabled(true);
    for (const char* s : {"above", "//钻孔", "ZK1", "/not a group", "//动探", "DT1"}) list->GetItems()->Add(s);
    struct Case {
        int index;
        bool group;
        int findGroup, number;
    };
    const Case cases[] = {{0, false, -1, -1}, {1, true, 1, 0}, {2, false, 1, -1},
                          {3, false, 1, -1},  {4, true, 4, 1}, {5, false, 4, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(list->IsGroup(c.index), c.group) << c.index;
        EXPECT_EQ(list->FindGroup(c.index), c.findGroup) << c.index;
        EXPECT_EQ(list->GroupNumber(c.index), c.number) << c.index;
    }
    EXPECT_FALSE(list->IsGroup(6));
    EXPECT_EQ(list->GroupNumber(-1), -1);
}

TEST_F(RzListBoxTest, AutomaticStopsFollowTheWidestField)
{
    list->GetItems()->Add("AAA\tx");
    list->GetItems()->Add("W\ty");
    list->SetTabStopsMode(tsmAutomatic);
    // One tab per item: one stop, the widest first field in characters + 4.
    TBitmap b;
    b.GetCanvas()->SetFont(list->GetFont());
    const int widest = std::max(b.GetCanvas()->TextWidth("AAA"), b.GetCanvas()->TextWidth("W"));
    const int unit = list->GetCharUnit();
    ASSERT_EQ(list->GetTabStops()->GetCount(), 1);
    EXPECT_EQ(list->GetTabStops()->GetItem(0), widest / unit + 4);
    EXPECT_EQ(list->sent, (std::vector<int>{(widest / unit + 4) * 4}));
    // Adding an item measures again; a second column adds a second stop.
    list->GetItems()->Add("AAAAAAAAAAAA\tz\tq");
    ASSERT_EQ(list->GetTabStops()->GetCount(), 2);
    const int wide = b.GetCanvas()->TextWidth("AAAAAAAAAAAA");
    EXPECT_EQ(list->GetTabStops()->GetItem(0), wide / unit + 4);
    // Manual mode keeps what it has.
    list->SetTabStopsMode(tsmManual);
    list->GetItems()->Add("much much wider than anything before it\t1");
    EXPECT_EQ(list->GetTabStops()->GetItem(0), wide / unit + 4);
}

TEST_F(RzListBoxTest, CellsByRowAndColumn)
{
    list->GetItems()->Add("钻孔\tZK1");
    EXPECT_EQ(list->GetCell(1, 0), "ZK1");
    EXPECT_EQ(WhatThrew([&] { list->GetCell(2, 0); }), Threw<EListError>("Column parameter out of range"));
    EXPECT_EQ(WhatThrew([&] { list->GetCell(-1, 0); }), Threw<EListError>("Column parameter out of range"));
    EXPECT_EQ(WhatThrew([&] { list->GetCell(0, 1); }), Threw<EListError>("Row parameter out of range"));
    EXPECT_EQ(WhatThrew([&] { list->SetCell(0, 1, "x"); }), Threw<EListError>("Row parameter out of range"));
    list->SetCell(0, 0, "探坑");
    EXPECT_EQ(list->GetItems()->Get(0), "探坑\tZK1");
}

TEST_F(RzListBoxTest, AtMostAThousandStopsReachTheListBox)
{
    TRzTabStopList many;
    for (int i = 1; i <= 1200; ++i) many.Add(i * 3);
    list->SetTabStops(&many);
    EXPECT_EQ(list->GetTabStops()->GetCount(), 1200);
    ASSERT_EQ(list->sent.size(), 1000u);
    EXPECT_EQ(list->sent[999], 1000 * 3 * 4);
    list->GetTabStops()->Put(0, 5);   // every change of the list is sent on
    EXPECT_EQ(list->sent[0], 20);
}

TEST_F(RzListBoxTest, TheCharacterUnitNeverFallsToZero)
{
    list->GetFont()->SetHeight(-1);
    EXPECT_GE(list->GetCharUnit(), 1);
    list->GetItems()->Add("a\tb");
    list->SetTabStopsMode(tsmAutomatic);
    EXPECT_EQ(list->GetTabStops()->GetCount(), 1);
}

TEST_F(RzListBoxTest, FocusColourFollowsWhileEqual)
{
    list->SetColor(clWindow);
    list->SetColor(clInfoBk);
    EXPECT_EQ(list->GetFocusColor(), clInfoBk);
    list->SetFocusColor(clYellow);
    list->SetColor(clWhite);
    EXPECT_EQ(list->GetFocusColor(), clYellow);
    list->SetDisabledColor(clSilver);
    list->SetEnabled(false);
    EXPECT_EQ(list->GetColor(), clSilver);
    list->SetEnabled(true);
    EXPECT_EQ(list->GetColor(), clWhite);
    list->SetFocus();
    EXPECT_EQ(list->GetColor(), clYellow);
}

TEST_F(RzListBoxTest, StopsFromAHeadersSections)
{
    auto* header = new THeader(form);
    for (int w : {60, 90, 45, 30}) header->AddSection("列", w);
    TRzTabStopList stops;
    for (int s : {1, -1, 2, 3, 4}) stops.Add(s);   // distinct: the list ignores duplicates
    list->SetTabStops(&stops);
    list->UpdateFromHeader(header);
    const int u = list->GetCharUnit();
    // Sections 0 .. 2 (the last section gives none); stop 1 stays right-aligned.
    const std::vector<int> want = {60 / u + 1, 1 - (150 + 45) / u, 195 / u + 1, 3, 4};
    std::vector<int> got;
    for (int i = 0; i < list->GetTabStops()->GetCount(); ++i) got.push_back(list->GetTabStops()->GetItem(i));
    EXPECT_EQ(got, want);
    TObject notAHeader;
    EXPECT_EQ(WhatThrew([&] { list->UpdateFromHeader(&notAHeader); }),
              Threw<EHeaderError>("Only THeader and THeaderControl components can be passed to "
                                  "TRzCustomTabbedListBox.UpdateFromHeader"));
}

int WidthIn(TFont* Font, const String& Text) { return TMeasureCanvas(Font).TextWidth(Text); }

// The extent is measured only while the bar is on: the widest item with an
// "x" after it, again after every change of the items outside an update and
// after a font change; the window scrolls that far.
TEST_F(RzListBoxTest, HorizontalExtentFollowsTheWidestItemWhileTheBarIsOn)
{
    auto* plain = new TRzCustomListBox(form);
    plain->SetParent(form);
    plain->SetBounds(0, 0, 120, 100);
    const String wide = "东滩剖面 2024 年第三批钻孔", wider = "东滩剖面 2024 年第三批钻孔与探坑记录";
    plain->GetItems()->Add("ZK1");
    plain->GetItems()->Add(wide);
    EXPECT_EQ(plain->GetHorzExtent(), 0);
    EXPECT_EQ(plain->Perform(LB_GETHORIZONTALEXTENT, 0, 0), 0);
    plain->SetHorzScrollBar(true);
    TFont* font = plain->GetFont();
    EXPECT_EQ(plain->GetHorzExtent(), WidthIn(font, wide + "x"));
    EXPECT_EQ(plain->Perform(LB_GETHORIZONTALEXTENT, 0, 0), WidthIn(font, wide + "x"));
    plain->GetItems()->Add(wider);
    EXPECT_EQ(plain->GetHorzExtent(), WidthIn(font, wider + "x"));
    plain->GetItems()->Delete(2);
    EXPECT_EQ(plain->GetHorzExtent(), WidthIn(font, wide + "x"));
    plain->GetItems()->BeginUpdate();
    plain->GetItems()->Insert(0, wider);
    EXPECT_EQ(plain->GetHorzExtent(), WidthIn(font, wide + "x"));   // not inside an update
    plain->GetItems()->EndUpdate();
    EXPECT_EQ(plain->GetHorzExtent(), WidthIn(font, wider + "x"));
    const int before = plain->GetHorzExtent();
    plain->GetFont()->SetSize(14);
    EXPECT_EQ(plain->GetHorzExtent(), WidthIn(font, wider + "x"));
    EXPECT_GT(plain->GetHorzExtent(), before);
    plain->GetItems()->Clear();
    EXPECT_EQ(plain->GetHorzExtent(), 0);
    // Set by hand it reaches the window at once; without the bar it does not.
    plain->SetHorzExtent(500);
    EXPECT_EQ(plain->Perform(LB_GETHORIZONTALEXTENT, 0, 0), 500);
    plain->SetHorzScrollBar(false);
    EXPECT_EQ(plain->GetHorzExtent(), 500);
    EXPECT_EQ(plain->Perform(LB_GETHORIZONTALEXTENT, 0, 0), 0);
}

// The tabbed list measures with its tabs expanded at the stops (stop x
// unit pixels) and adds the item indent.
TEST_F(RzListBoxTest, TabbedExtentExpandsTabsAtTheStops)
{
    TRzTabStopList stops;
    stops.Add(30);
    list->SetTabStops(&stops);
    list->SetItemIndent(5);
    list->GetItems()->Add("钻孔\t东滩剖面第三批");
    list->GetItems()->Add("ZK\t1");
    list->SetHorzScrollBar(true);
    const int unit = list->GetCharUnit();
    ASSERT_LT(WidthIn(list->GetFont(), "钻孔"), 30 * unit);
    EXPECT_EQ(list->GetHorzExtent(), 5 + 30 * unit + WidthIn(list->GetFont(), "东滩剖面第三批x"));
    // Wider than the list: the window's bar scrolls over it.
    EXPECT_EQ(list->GetScrollWidth(), list->GetHorzExtent());
}

// Read from the right, each column of a tabbed item starts at its stop
// counted leftwards from the right edge, 2 pixels in (the list box draws
// its standard items itself: the indent is the owner-drawn items').
TEST_F(RzListBoxTest, ReadFromTheRightTheColumnsStandFromTheRightEdge)
{
    TRzTabStopList stops;
    stops.Add(30);
    list->SetTabStops(&stops);
    list->SetItemIndent(5);
    list->GetItems()->Add("ZK\tAB");
    list->SetBiDiMode(bdRightToLeft);
    ProcessPendingMessages();
    const int unit = list->GetCharUnit();
    const TRect row = list->ItemRect(0);
    const COLORREF back = GetScreenPixel(list->GetHandle(), row.left + 1, row.top + 1);
    std::vector<bool> ink(static_cast<size_t>(row.right));
    for (int x = row.left; x < row.right; ++x)
        for (int y = row.top; y < row.bottom && !ink[x]; ++y) ink[x] = GetScreenPixel(list->GetHandle(), x, y) != back;
    auto lastInkIn = [&](int from, int to) {
        int last = -1;
        for (int x = std::max(from, 0); x < to; ++x)
            if (ink[x]) last = x;
        return last;
    };
    const int start = row.right - 2;   // the reading start
    const int first = lastInkIn(start - WidthIn(list->GetFont(), "ZK"), row.right);
    // (A stroke may reach the pixel at its advance's edge.)
    EXPECT_LE(first, start);
    EXPECT_GE(first, start - 3);
    const int second = lastInkIn(0, start - 30 * unit + 1);
    EXPECT_LE(second, start - 30 * unit - 1);
    EXPECT_GE(second, start - 30 * unit - 3);
    // Nothing between the two columns.
    EXPECT_EQ(lastInkIn(start - 30 * unit + 1, start - WidthIn(list->GetFont(), "ZK") - 1), -1);
}

// An item cut off by the list's edge shows whole in a hint laid over it
// (tabs as eight blanks) while the mouse is on it and the program is in the
// foreground; an item that fits, the mouse leaving or another program in
// front hide it. The tabbed list shows none.
TEST_F(RzListBoxTest, ItemHintsShowItemsCutOffByTheEdge)
{
    auto* plain = new TRzCustomListBox(form);
    plain->SetParent(form);
    plain->SetBounds(210, 10, 80, 120);
    plain->GetItems()->Add("ZK1");
    plain->GetItems()->Add("东滩剖面\t2024 年第三批钻孔");
    ProcessPendingMessages();
    const TRect item = plain->ItemRect(1);
    const TPoint onItem = plain->ClientToScreen(Point(item.left + 10, item.top + 2));
    const TPoint onShort = plain->ClientToScreen(Point(item.left + 10, plain->ItemRect(0).top + 2));
    Input::MouseMove(onItem);
    ProcessPendingMessages();
    THintWindow* hint = plain->GetItemHintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsHintShowing());
    EXPECT_EQ(hint->GetText(), "东滩剖面        2024 年第三批钻孔");
    EXPECT_EQ(hint->GetColor(), Application->HintColor);
    const TRect size = hint->CalcHintRect(Screen->GetWidth(), hint->GetText());
    const TPoint corner = plain->ClientToScreen(Point(item.left, item.top));
    EXPECT_EQ(hint->GetBoundsRect(), Bounds(corner.x - 1, corner.y + (item.Height() - size.Height()) / 2 - 2,
                                           size.Width(), size.Height()));
    Input::MouseMove(onShort);
    ProcessPendingMessages();
    EXPECT_FALSE(hint->IsHintShowing());
    Input::MouseMove(onItem);
    ProcessPendingMessages();
    EXPECT_TRUE(hint->IsHintShowing());
    Input::MouseMove(plain->ClientToScreen(Point(-30, 5)));   // out of the list
    ProcessPendingMessages();
    EXPECT_FALSE(hint->IsHintShowing());
    SetActiveWindow(nullptr);   // the user turned to another program
    ProcessPendingMessages();
    Input::MouseMove(onItem);
    ProcessPendingMessages();
    EXPECT_FALSE(hint->IsHintShowing());
    // The tabbed list leaves its hints off.
    EXPECT_FALSE(list->GetShowItemHints());
    SetActiveWindow(form->GetHandle());
    list->GetItems()->Add("一条比列表宽得多的钻孔与探坑记录说明文字");
    ProcessPendingMessages();
    Input::MouseMove(list->ClientToScreen(Point(20, list->ItemRect(0).top + 2)));
    ProcessPendingMessages();
    EXPECT_EQ(list->GetItemHintWindow(), nullptr);
}

// Deleting items is told once per change of the item list: one Delete, a
// Clear, or a whole update that deleted; adding, replacing or clearing an
// empty list tells nothing.
TEST_F(RzListBoxTest, DeletingItemsIsToldOncePerChange)
{
    auto* plain = new TRzCustomListBox(form);
    plain->SetParent(form);
    int told = 0;
    plain->OnDeleteItems = [&](TObject* Sender) {
        EXPECT_EQ(Sender, plain);
        ++told;
    };
    TStrings* items = plain->GetItems();
    struct Step {
        const char* what;
        std::function<void()> act;
        int told, count;
    } steps[] = {
        {"three added", [&] { items->Add("ZK1"), items->Add("ZK2"), items->Add("ZK3"); }, 0, 3},
        {"one replaced", [&] { items->Put(0, "ZK0"); }, 0, 3},
        {"one deleted", [&] { items->Delete(1); }, 1, 2},
        {"the last deleted", [&] { items->Delete(1); }, 1, 1},
        {"deleted and added in one update",
         [&] {
             items->BeginUpdate();
             items->Delete(0);
             items->Add("ZK4");
             items->Add("ZK5");
             items->EndUpdate();
         },
         0, 2},
        {"two deleted in one update",
         [&] {
             items->BeginUpdate();
             items->Delete(0);
             items->Delete(0);
             items->EndUpdate();
         },
         1, 0},
        {"an empty list cleared", [&] { items->Clear(); }, 0, 0},
        {"two added", [&] { items->Add("ZK6"), items->Add("ZK7"); }, 0, 2},
        {"cleared", [&] { items->Clear(); }, 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        told = 0;
        step.act();
        EXPECT_EQ(told, step.told);
        EXPECT_EQ(plain->GetCount(), step.count);
    }
}

}  // namespace
