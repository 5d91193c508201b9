/*
 * Drives a tab control through its style, options, keyboard and mouse, and checks which painter it
 * ends up with and which tab is active. The style number selects a painter class through
 * TcxPCPaintersFactory, with style 0 resolved from the look and feel. The painter in turn decides
 * how input acts: some styles activate a tab at once, others first move a mark or show a pressed
 * tab. The factory's list is shared by the whole process, so a test that empties it has to fill it
 * again.
 */
#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/pages/cxPCPainter.h"

namespace {

class TabControlTest : public PagesTest {
protected:
    // The first tab added becomes active, so the tests start from index 0 without setting it.
    TcxTabControl* MakeControl()
    {
        auto* c = Place<TcxTabControl>(300, 200);
        c->HandleNeeded();
        for (const char* caption : {"one", "two", "three"}) c->GetTabs()->Add(caption);
        return c;
    }
    // Asks the painter in use and not the control, because GetStyle returns the number that was
    // set, which stays 0 however it is resolved.
    static String StyleOf(TcxCustomTabControl* c) { return c->GetTabPainter()->GetStyleName(); }
};

// Changing the look and feel of a living control must swap its painter while the style number
// stays 0.
TEST_F(TabControlTest, StyleZeroFollowsTheLookAndFeel)
{
    struct Case {
        const char* Name;
        TcxLookAndFeelKind Kind;
        String Style;
    } cases[] = {
        {"ultra-flat", lfUltraFlat, "UltraFlat"},
        {"Office 2003", lfOffice11, "Office11"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TcxTabControl* c = MakeControl();
        c->GetLookAndFeel()->SetKind(k.Kind);
        EXPECT_EQ(StyleOf(c), k.Style);
        EXPECT_EQ(c->GetStyle(), 0);
        // Only the control is deleted; the next case places a new one on the same form.
        delete c;
    }
}

TEST_F(TabControlTest, TheDefaultControlGetsUltraFlat)
{
    TcxTabControl* c = MakeControl();
    EXPECT_EQ(StyleOf(c), "UltraFlat");
    EXPECT_EQ(c->GetStyle(), 0);
}

// Style 4 has no registered class. Asking for it must keep style 5 and the very same painter
// object, which the pointer comparison shows. Style 0 is still accepted afterwards, as it stands
// for the look and feel's choice.
TEST_F(TabControlTest, AStyleWithoutAPainterIsIgnored)
{
    TcxTabControl* c = MakeControl();
    c->SetStyle(5);
    TcxPCCustomPainter* painter = c->GetTabPainter();
    c->SetStyle(4);
    EXPECT_EQ(c->GetStyle(), 5);
    EXPECT_EQ(c->GetTabPainter(), painter);
    EXPECT_EQ(StyleOf(c), "ExtraFlat");
    c->SetStyle(0);
    EXPECT_EQ(c->GetStyle(), 0);
    EXPECT_EQ(StyleOf(c), "UltraFlat");
}

TEST_F(TabControlTest, FactoryFindsClassesByStyleAndKeepsOneEntryPerClass)
{
    EXPECT_EQ(TcxPCPaintersFactory::GetPainterClass(4), nullptr);
    EXPECT_EQ(TcxPCPaintersFactory::GetPainterClass(6), ClassOf<TcxPCUltraFlatPainter>());
    const int count = TcxPCPaintersFactory::Count();
    // This class is already registered, since the lookup of style 6 just found it, so adding it
    // again must leave the count alone.
    TcxPCPaintersFactory::AddPainterClass(ClassOf<TcxPCUltraFlatPainter>());
    EXPECT_EQ(TcxPCPaintersFactory::Count(), count);
}

TEST_F(TabControlTest, AnEmptyFactoryHasNoDefaultStyle)
{
    StopPages();
    // The test painter is registered apart from the others, so StopPages does not remove it and
    // the list is empty only after this call.
    TcxPCPaintersFactory::RemovePainterClass(ClassOf<TPagesTestPainter>());
    EXPECT_FALSE(TcxPCPaintersFactory::Exists());
    TcxLookAndFeel lookAndFeel(nullptr);
    EXPECT_EQ(testsupport::WhatThrew([&] { TcxPCPaintersFactory::GetDefaultStyleID(&lookAndFeel); }),
              testsupport::Threw<Exception>("TcxPCPaintersFactory.GetDefaultStyleID: 没有已登记的风格"));
    // Puts back both what StopPages took away and the test painter; later tests in the same
    // process would otherwise find no styles.
    StartPages();
    TcxPCPaintersFactory::AddPainterClass(ClassOf<TPagesTestPainter>());
    EXPECT_TRUE(TcxPCPaintersFactory::Exists());
}

// Either key would move away from tab 0 if the tabs were shown, so a false result together with an
// unchanged index means the input was not used.
TEST_F(TabControlTest, HiddenTabsTakeNoClicksAndNoKeys)
{
    TcxTabControl* c = MakeControl();
    c->SetHideTabs(true);
    ProcessPendingMessages();
    WORD key = VK_RIGHT;
    EXPECT_FALSE(c->ProcessKey(key, TShiftState{}));
    key = VK_TAB;
    EXPECT_FALSE(c->ProcessKey(key, TShiftState{ssCtrl}));
    Input::Click(TInputButton::Left, c->ClientToScreen(TPoint{60, 10}));
    ProcessPendingMessages();
    EXPECT_EQ(c->GetTabIndex(), 0);
    // The pages take the whole control.
    EXPECT_EQ(c->GetTabPainter()->GetPageClientRectInControl(), (TRect{0, 0, 300, 200}));
}

// The planted width serves as a marker. It survives pcoSort, and the pcoCloseButton step then
// proves that a layout really does overwrite it.
TEST_F(TabControlTest, ChangingSortAloneDoesNotLayOutAgain)
{
    TcxTabControl* c = MakeControl();
    c->GetVisibleTabs()->GetTab(0)->Width = 1;   // a layout would recompute it
    c->SetOptions(c->GetOptions() + TcxPCOptions{pcoSort});
    EXPECT_EQ(c->GetVisibleTabs()->GetTab(0)->Width, 1);
    c->SetOptions(c->GetOptions() + TcxPCOptions{pcoCloseButton});
    EXPECT_GT(c->GetVisibleTabs()->GetTab(0)->Width, 1);
}

TEST_F(TabControlTest, KeysStepThroughEnabledTabs)
{
    TcxTabControl* c = MakeControl();
    c->GetTabs()->Add("four");
    // Tabs 0, 2 and 3 stay enabled, so Right from 0 lands on 2, and Ctrl+Tab from 3 goes round to
    // 0.
    c->GetTabs()->GetTab(1)->SetEnabled(false);
    struct Case {
        const char* Name;
        int Start;
        WORD Key;
        TShiftState Shift;
        // Handled is separate from End because a key can be consumed without moving: Right on tab
        // 3 returns true and stays on 3, while Tab alone returns false.
        bool Handled;
        int End;
    } cases[] = {
        {"Right skips a disabled tab", 0, VK_RIGHT, {}, true, 2},
        {"Left skips it back", 2, VK_LEFT, {}, true, 0},
        {"Right on the last tab is handled and changes nothing", 3, VK_RIGHT, {}, true, 3},
        {"Ctrl+Tab wraps", 3, VK_TAB, {ssCtrl}, true, 0},
        {"Ctrl+Shift+Tab wraps back", 0, VK_TAB, {ssCtrl, ssShift}, true, 3},
        {"Tab alone is not the control's", 0, VK_TAB, {}, false, 0},
        {"End goes to the last", 0, VK_END, {}, true, 3},
        {"Home goes to the first", 3, VK_HOME, {}, true, 0},
        {"Alt with an arrow is not the control's", 0, VK_RIGHT, {ssAlt}, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // Each case sets its own start, so none depends on where the one before it ended.
        c->SetTabIndex(k.Start);
        WORD key = k.Key;
        EXPECT_EQ(c->ProcessKey(key, k.Shift), k.Handled);
        EXPECT_EQ(c->GetTabIndex(), k.End);
    }
}

}  // namespace

namespace {

// Styles with a pressed look keep a keyboard mark apart from the active tab,
// and activate a pressed tab only when the mouse comes up on it.
TEST_F(TabControlTest, ButtonStylesMoveAMarkAndActivateOnReturnOrRelease)
{
    // Right moves the mark from the active tab 0 to 1 and then 2 while tab 0 stays active. Return
    // activates tab 2 and resets the mark to -1. Ctrl+Tab does not use the mark: it goes straight
    // from 2 round to 0.
    TcxTabControl* c = MakeControl();
    c->SetStyle(2);
    WORD key = VK_RIGHT;
    EXPECT_TRUE(c->ProcessKey(key, TShiftState{}));
    EXPECT_EQ(c->GetFocusedTab(), 1);
    EXPECT_EQ(c->GetTabIndex(), 0);
    key = VK_RIGHT;
    c->ProcessKey(key, TShiftState{});
    EXPECT_EQ(c->GetFocusedTab(), 2);
    key = VK_RETURN;
    EXPECT_TRUE(c->ProcessKey(key, TShiftState{}));
    EXPECT_EQ(c->GetTabIndex(), 2);
    EXPECT_EQ(c->GetFocusedTab(), -1);
    key = VK_TAB;
    EXPECT_TRUE(c->ProcessKey(key, TShiftState{ssCtrl}));
    EXPECT_EQ(c->GetTabIndex(), 0);

    // Pending layout and painting are finished first, so that the rectangle read next is where the
    // tab really lies on the screen.
    ProcessPendingMessages();
    TRect r = c->GetVisibleTabs()->GetTab(1)->GetVisibleRect();
    TPoint p = c->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Input::MouseDown(TInputButton::Left, p);
    ProcessPendingMessages();
    EXPECT_EQ(c->GetPressedTab(), 1);
    EXPECT_EQ(c->GetTabIndex(), 0);
    EXPECT_TRUE(c->GetTabPainter()->IsTabPressed(1));
    // The button is released at the point where it went down, still on tab 1; only now does the
    // active index change, and the pressed tab returns to -1.
    Input::MouseUp(TInputButton::Left, p);
    ProcessPendingMessages();
    EXPECT_EQ(c->GetPressedTab(), -1);
    EXPECT_EQ(c->GetTabIndex(), 1);
}

}  // namespace
