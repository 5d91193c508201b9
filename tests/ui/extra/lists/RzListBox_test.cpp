// The framed and tabbed list boxes: incremental search on the clock, group
// headers, automatic tab stops, cells and the stops sent to the list box.
#include <gtest/gtest.h>

#include "platform/controls/ListView.h"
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

}  // namespace
