/*
 * Drives the navigator buttons as a user would and reads the result back from the control. Clicks
 * are aimed at the button bounds the painter recorded, turned into screen points, and pending
 * messages are run before the outcome is checked. A held button is timed on the virtual clock, and
 * the go-to-tab menu is answered by a modal hook instead of a person.
 */
#include "platform/win/ModalHook.h"
#include "ui/foundation/cxMessageWindow.h"
#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/pages/cxPCPainter.h"
#include "ui/pages/painters/cxPCPainters.h"

namespace {

class NavigatorTest : public PagesTest {
protected:
    // A single row in the layout style: tabs as wide as their captions say.
    TcxTabControl* MakeRow(int Width, std::vector<String> Captions, TcxPCOptions Options = {})
    {
        auto* c = Place<TcxTabControl>(Width, 100);
        c->HandleNeeded();
        c->SetStyle(TPagesTestPainter::StyleID);
        c->SetOptions(Options);
        for (const String& caption : Captions) c->GetTabs()->Add(caption);
        ProcessPendingMessages();
        return c;
    }
    static TPoint ButtonCentre(TcxCustomTabControl* c, TcxPCNavigatorButton Button)
    {
        auto* painter = dynamic_cast<TcxPCStandardPainter*>(c->GetTabPainter());
        // Bounds are in client coordinates while Input wants screen points. A button that is
        // absent records a failure, but the test goes on.
        for (const TcxPCNavigatorButtonPosition& entry : painter->NavigatorButtonPositions)
            if (entry.Button == Button)
                return c->ClientToScreen(
                    TPoint{(entry.Bounds.left + entry.Bounds.right) / 2, (entry.Bounds.top + entry.Bounds.bottom) / 2});
        ADD_FAILURE() << "button not shown";
        return TPoint{};
    }
    void TearDown() override
    {
        // The hook may still refer to a test's local variables, also after a failed assertion, so
        // it goes before the base class takes the form and the services down.
        SetModalHook(nullptr);
        PagesTest::TearDown();
    }
};

TEST_F(NavigatorTest, HoldingTheForwardArrowRepeatsAfterADelayAndStopsAtTheEnd)
{
    // 168 pixels of line: two 60-pixel tabs fit, so the row can start at tab 6 at most.
    TcxTabControl* c = MakeRow(212, {"60", "60", "60", "60", "60", "60", "60", "60"});
    ASSERT_TRUE(c->GetNavigatorButtons().Contains(nbBottomRight));
    Input::MouseDown(TInputButton::Left, ButtonCentre(c, nbBottomRight));
    ProcessPendingMessages();
    EXPECT_EQ(c->GetFirstVisibleTab(), 1);   // at once
    // After is the time to run, First the tab expected then. The first repeat comes 300 after the
    // press (299 is still too early), later ones 150 apart, until tab 6 is reached.
    struct Step {
        DWORD After;
        int First;
    } steps[] = {{299, 1}, {1, 2}, {149, 2}, {1, 3}, {150, 4}, {150, 5}, {150, 6}, {150, 6}, {1000, 6}};
    for (const Step& s : steps) {
        RunFor(s.After);
        EXPECT_EQ(c->GetFirstVisibleTab(), s.First);
    }
    EXPECT_EQ(c->GetNavigatorButtonState(nbBottomRight), nbsDisabled);
    // The button is still held down here, yet the timer has to be off once the row cannot move
    // further.
    EXPECT_FALSE(c->GetScrollTimer()->GetEnabled());
    Input::MouseUp(TInputButton::Left, ButtonCentre(c, nbBottomRight));
    ProcessPendingMessages();
}

TEST_F(NavigatorTest, TheCloseButtonAsksFirstAndNeedsAnActiveTab)
{
    TcxTabControl* c = MakeRow(300, {"60", "60", "60"}, {pcoCloseButton});
    EXPECT_EQ(c->GetNavigatorButtons(), TcxPCNavigatorButtons{nbClose});
    bool allow = false;
    // Captured by reference, so setting allow later changes the answer without a new handler.
    c->OnCanClose = [&](TObject*, bool& CanClose) { CanClose = allow; };
    Input::Click(TInputButton::Left, ButtonCentre(c, nbClose));
    ProcessPendingMessages();
    EXPECT_EQ(c->GetTabs()->GetCount(), 3);
    allow = true;
    Input::Click(TInputButton::Left, ButtonCentre(c, nbClose));
    ProcessPendingMessages();
    EXPECT_EQ(c->GetTabs()->GetCount(), 2);
    // allow is still true here, so it is the missing active tab that keeps the count at 2.
    c->SetTabIndex(-1);
    EXPECT_EQ(c->GetNavigatorButtonState(nbClose), nbsDisabled);
    Input::Click(TInputButton::Left, ButtonCentre(c, nbClose));
    ProcessPendingMessages();
    EXPECT_EQ(c->GetTabs()->GetCount(), 2);
}

TEST_F(NavigatorTest, TheGoToTabMenuListsEnabledVisibleTabsSorted)
{
    // These captions are not numbers, so each tab falls back to 40 pixels; the five that stay
    // visible overflow the 108-pixel line and bring up the button.
    TcxTabControl* c = MakeRow(120, {"Gamma", "&Beta", "Alpha", "Off", "Hidden", "Delta"}, {pcoGoDialog, pcoSort});
    c->GetTabs()->GetTab(3)->SetEnabled(false);
    c->GetTabs()->GetTab(4)->SetVisible(false);
    ASSERT_TRUE(c->GetNavigatorButtons().Contains(nbGoDialog));
    struct Case {
        const char* Name;
        String Choose;   // empty: dismiss the menu
        // An index in the order the tabs were added, not in the sorted menu: Alpha is 2. The
        // second case keeps it, as both share one control.
        int TabIndex;
    } cases[] = {{"a choice activates its tab", "Alpha", 2}, {"dismissing only releases the button", "", 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        String listed;
        std::vector<String> captions;
        // Stands in for the menu's modal loop: it returns the command of the item to choose, or -1
        // for none. It is set again for each case because it refers to listed and captions, which
        // live for one pass.
        SetModalHook([&](const TModalLoopInfo& Info) -> int {
            EXPECT_EQ(Info.Kind, "menu");
            listed = Info.Text;
            TPopupMenu* menu = c->GetGoDialog();
            int answer = -1;
            for (int i = 0; i < menu->GetItems()->GetCount(); ++i) {
                TMenuItem* item = menu->GetItems()->GetItem(i);
                captions.push_back(item->GetCaption());
                if (StripHotkey(item->GetCaption()) == k.Choose) answer = static_cast<int>(item->GetCommand());
            }
            EXPECT_TRUE(c->GetGoDialogShown());
            return answer;
        });
        Input::Click(TInputButton::Left, ButtonCentre(c, nbGoDialog));
        ProcessPendingMessages();
        // Off is disabled and Hidden invisible, so neither is listed. &Beta sorts as Beta; by
        // plain character order its marker would put it before Alpha.
        EXPECT_EQ(listed, "Alpha\nBeta\nDelta\nGamma");
        EXPECT_EQ(captions, (std::vector<String>{"Alpha", "&Beta", "Delta", "Gamma"}));
        EXPECT_EQ(c->GetTabIndex(), k.TabIndex);
        EXPECT_FALSE(c->GetGoDialogShown());
        EXPECT_EQ(c->GetNavigatorButtonState(nbGoDialog), nbsNormal);
        EXPECT_TRUE(c->GetPressedNavigatorButtons().Empty());
    }
}

TEST_F(NavigatorTest, ButtonsLineUpFromTheEndInTheirOrder)
{
    // The standard sizes (Tabs style): 12 for the go-to-tab button, 20 for the others.
    auto* c = Place<TcxTabControl>(300, 100);
    c->HandleNeeded();
    c->SetStyle(1);
    c->SetOptions({pcoCloseButton, pcoGoDialog});
    for (int i = 0; i < 12; ++i) c->GetTabs()->Add("tab number " + IntToStr(i));
    auto* painter = dynamic_cast<TcxPCStandardPainter*>(c->GetTabPainter());
    // Keeps the painter's order together with the left edges: 12 + 20 + 20 + 20 = 72 pixels,
    // packed without gaps up to the right edge at 300.
    std::vector<std::pair<TcxPCNavigatorButton, int>> placed;
    for (const TcxPCNavigatorButtonPosition& entry : painter->NavigatorButtonPositions)
        placed.emplace_back(entry.Button, entry.Bounds.left);
    EXPECT_EQ(placed, (std::vector<std::pair<TcxPCNavigatorButton, int>>{
                          {nbGoDialog, 300 - 72}, {nbTopLeft, 300 - 60}, {nbBottomRight, 300 - 40}, {nbClose, 300 - 20}}));
}

}  // namespace
