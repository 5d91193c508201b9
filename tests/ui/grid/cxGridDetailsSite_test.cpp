/*
 * Checks how the root level's tabs and the active view share a 300 x 200 grid, where each tab
 * lies, and how a click or an accelerator changes the active level. The tests set the tab position
 * and add levels, then drain the message queue before they read the layout from the grid's view
 * info or pixels from its windows. Expected sizes are built from the grid's own font and painter,
 * so they hold for whatever font and border width are in force.
 */
#include <gtest/gtest.h>

#include "platform/controls/Messages.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/grid/cxGridDetailsSite.h"

using gridtest::TTestView;

namespace {

// Tabs() is null when the root level shows no tabs, so a test that reads tabs has to set a tab
// position first. The accessors ask the grid at each call and keep no pointer to a view info
// between calls.
class GridDetailsSiteTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Grid = MakeGrid(300, 200);
        // Without a border the grid's client area is the full 300 x 200, which the expected
        // rectangles below rely on.
        Grid->SetBorderStyle(cxcbsNone);
    }
    TcxGridTopDetailsSiteViewInfo* Site() { return Grid->GetViewInfo()->GetDetailsSiteViewInfo(); }
    TcxCustomGridDetailsSiteTabsViewInfo* Tabs() { return Site()->GetTabsViewInfo(); }
    // The tab border width and the text height of the grid's font.
    int B() { return Grid->GetPainter()->TabBorderWidth(false); }
    int TextHeight() { return Grid->GetActiveCanvas()->FontHeight(Grid->GetFont()); }
    // The canvas measures with the font selected into it, so the grid's font is set first;
    // TextHeight needs no such step because it passes the font along.
    int TextWidth(const String& AText)
    {
        Grid->GetActiveCanvas()->SetFont(Grid->GetFont());
        return Grid->GetActiveCanvas()->TextWidth(AText);
    }

    TcxGrid* Grid = nullptr;
};

// With a text height of 13 and a border of 1 the row is 13 + 4 + 2 + 5 = 24 pixels high, which
// leaves the client (0, 24, 300, 200), and the view's site must fill exactly that.
TEST_F(GridDetailsSiteTest, OneTopLevelUnderTopTabsGetsATabRowAboveItsView)
{
    Grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);
    TTestView* view = nullptr;
    AddLevelWithView(Grid, &view, "点");
    ProcessPendingMessages();
    ASSERT_NE(Tabs(), nullptr);
    ASSERT_EQ(Tabs()->GetCount(), 1);
    // A tab is its text height with the cell margin and its border twice; the
    // row adds the 4-pixel root band and one pixel.
    const int rowHeight = TextHeight() + 4 + 2 * B() + 5;
    EXPECT_EQ(Tabs()->Bounds.Height(), rowHeight);
    TRect client;
    Site()->GetClientBounds(client);
    EXPECT_EQ(client, MakeRect(0, rowHeight, 300, 200));
    EXPECT_EQ(view->GetSite()->GetBoundsRect(), client);
    // The single tab is the active one: it starts 2 pixels in, less its border.
    const TRect& tab = Tabs()->GetTab(0)->Bounds;
    EXPECT_EQ(tab.left, 2 - B());
    EXPECT_EQ(tab.top, 2);
    // Text, 4 of margin and 10 more, then the left and right borders, then one border width of
    // growth on either side because the tab is active. A text 20 wide with a border of 1 gives 20
    // + 14 + 2 + 2 = 38, from x 1 to 39.
    EXPECT_EQ(tab.Width(), TextWidth("点") + 4 + 10 + 2 * B() + 2 * B());
}

TEST_F(GridDetailsSiteTest, WithTwoTabsTheRowGrowsAndTheInactiveTabSitsLower)
{
    Grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);
    AddLevelWithView(Grid, nullptr, "Alpha");
    AddLevelWithView(Grid, nullptr, "Beta");
    ProcessPendingMessages();
    ASSERT_EQ(Tabs()->GetCount(), 2);
    // The last 2 is the step by which the active tab rises above the others; a row with a single
    // tab does without it.
    EXPECT_EQ(Tabs()->Bounds.Height(), TextHeight() + 4 + 2 * B() + 5 + 2);
    const TRect& active = Tabs()->GetTab(0)->Bounds;
    const TRect& inactive = Tabs()->GetTab(1)->Bounds;
    EXPECT_EQ(inactive.top, active.top + 2);
    EXPECT_EQ(active.bottom, inactive.bottom);
    EXPECT_EQ(inactive.left, active.right);
    // The inactive tab has no border towards the active one.
    EXPECT_EQ(Tabs()->GetTab(1)->Borders, (TcxBorders{bTop, bBottom, bRight}));
    // The active tab is open at the bottom, towards the view.
    EXPECT_EQ(Tabs()->GetTab(0)->Borders, (TcxBorders{bLeft, bTop, bRight}));
    // Only the right border counts in the width here, since the left one is left out beside the
    // active tab.
    EXPECT_EQ(Tabs()->GetTab(1)->Bounds.Width(), TextWidth("Beta") + 4 + 10 + B());
}

TEST_F(GridDetailsSiteTest, WithoutTabsTheClientIsTheSiteLessItsFrame)
{
    TTestView* view = nullptr;
    TcxGridLevel* level = AddLevelWithView(Grid, &view);
    ProcessPendingMessages();
    EXPECT_EQ(Tabs(), nullptr);
    TRect client;
    Site()->GetClientBounds(client);
    EXPECT_EQ(client, MakeRect(0, 0, 300, 200));   // the root has no frame
    // The level's own frame width is 1, yet it takes nothing from the root site.
    EXPECT_EQ(Site()->NonClientHeight(), 0);
    EXPECT_EQ(level->GetOptions()->GetDetailFrameWidth(), 1);
}

TEST_F(GridDetailsSiteTest, AnyMouseButtonOnATabActivatesItsLevel)
{
    Grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);
    TcxGridLevel* a = AddLevelWithView(Grid, nullptr, "Alpha");
    TcxGridLevel* b = AddLevelWithView(Grid, nullptr, "Beta");
    ProcessPendingMessages();
    // The bounds are read again for each click, because the active tab is larger than the others
    // and so the tabs change size as the active level changes.
    auto clickTab = [&](int AIndex, TInputButton AButton) {
        const TRect& R = Tabs()->GetTab(AIndex)->Bounds;
        const TPoint screen = Grid->ClientToScreen(MakePoint((R.left + R.right) / 2, (R.top + R.bottom) / 2));
        Input::Click(AButton, screen);
        ProcessPendingMessages();
    };
    // The order 1, 0, 1 makes each click change the active level, so a button that did nothing
    // would be noticed.
    clickTab(1, TInputButton::Right);
    EXPECT_EQ(Grid->GetActiveLevel(), b);
    clickTab(0, TInputButton::Left);
    EXPECT_EQ(Grid->GetActiveLevel(), a);
    clickTab(1, TInputButton::Middle);
    EXPECT_EQ(Grid->GetActiveLevel(), b);
}

TEST_F(GridDetailsSiteTest, ATopTabsAcceleratorSwitchesToIt)
{
    Grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);
    TcxGridLevel* a = AddLevelWithView(Grid, nullptr, "&Points");
    TcxGridLevel* b = AddLevelWithView(Grid, nullptr, "&Holes");
    ProcessPendingMessages();
    // Perform returns 1 when a tab took the character and 0 when none did; an unmatched one such
    // as 'x' must leave the active level alone.
    EXPECT_EQ(Grid->Perform(CM_DIALOGCHAR, 'h', 0), 1);
    EXPECT_EQ(Grid->GetActiveLevel(), b);
    EXPECT_EQ(Grid->Perform(CM_DIALOGCHAR, 'x', 0), 0);
    EXPECT_EQ(Grid->GetActiveLevel(), b);
    Grid->Perform(CM_DIALOGCHAR, 'P', 0);
    EXPECT_EQ(Grid->GetActiveLevel(), a);
    String shown;
    a->GetDisplayCaption(shown);
    EXPECT_EQ(Tabs()->GetTab(0)->Text, shown);
}

// A typed character is a code point: a tab whose accelerator is a Chinese
// character, or a letter beyond ASCII typed in the other case, switches too.
TEST_F(GridDetailsSiteTest, AnAcceleratorBeyondAsciiSwitchesToItsTab)
{
    Grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);
    TcxGridLevel* holes = AddLevelWithView(Grid, nullptr, "&钻孔");
    TcxGridLevel* layers = AddLevelWithView(Grid, nullptr, "地&层");
    TcxGridLevel* umlaut = AddLevelWithView(Grid, nullptr, "&Änderung");
    ProcessPendingMessages();
    struct Case {
        char32_t key;
        LRESULT handled;
        TcxGridLevel* active;
    };
    // The rows build on each other, as a refused key must leave the level of the row before
    // active. '地' and '孔' stand in captions but not right after the ampersand, so they are
    // refused.
    const Case cases[] = {
        {U'层', 1, layers}, {U'钻', 1, holes},  {U'ä', 1, umlaut},
        {U'地', 0, umlaut}, {U'孔', 0, umlaut}, {U'层', 1, layers},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Grid->Perform(CM_DIALOGCHAR, static_cast<WPARAM>(c.key), 0), c.handled) << std::hex << int(c.key);
        EXPECT_EQ(Grid->GetActiveLevel(), c.active) << std::hex << int(c.key);
    }
}

TEST_F(GridDetailsSiteTest, AGridWithoutVisibleLevelsPaintsOnlyItsBackground)
{
    Grid->SetColor(clRed);
    TcxGridLevel* level = AddLevelWithView(Grid);
    level->SetVisible(false);
    ProcessPendingMessages();
    EXPECT_EQ(Grid->GetActiveLevel(), nullptr);
    // The pixels are read from the window itself, so it has to be painted before they are fetched.
    RedrawControlNow(Form);
    HDC dc = GetDC(Grid->GetHandle());
    EXPECT_EQ(GetPixel(dc, 150, 100), ColorToRGB(clRed));
    EXPECT_EQ(GetPixel(dc, 2, 2), ColorToRGB(clRed));
    ReleaseDC(Grid->GetHandle(), dc);
}

TEST_F(GridDetailsSiteTest, LeftTabsStandInAColumnAndTheInactiveOneSitsFurtherIn)
{
    Grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpLeft);
    TTestView* view = nullptr;
    AddLevelWithView(Grid, &view, "Alpha");
    AddLevelWithView(Grid, nullptr, "Beta");
    ProcessPendingMessages();
    ASSERT_EQ(Tabs()->GetCount(), 2);
    // A left tab is as wide as its text with margins, 10 more and its border
    // twice; the column adds the active tab's step of 3, the band and a pixel.
    const int cross = std::max(TextWidth("Alpha"), TextWidth("Beta")) + 4 + 10 + 2 * B();
    // With captions 30 and 24 wide and a border of 1, cross is 30 + 4 + 10 + 2 = 46 and the column
    // 54. At a text height of 13 the active tab is (2, 1, 51, 22) and the inactive one (5, 22, 51,
    // 40): both end at the same right edge.
    const int columnWidth = cross + 3 + 4 + 1;
    EXPECT_EQ(Tabs()->Bounds, MakeRect(0, 0, columnWidth, 200));
    TRect client;
    Site()->GetClientBounds(client);
    EXPECT_EQ(client, MakeRect(columnWidth, 0, 300, 200));
    EXPECT_EQ(view->GetSite()->GetBoundsRect(), client);
    const TRect& active = Tabs()->GetTab(0)->Bounds;
    const TRect& inactive = Tabs()->GetTab(1)->Bounds;
    EXPECT_EQ(active, MakeRect(2, 2 - B(), 2 + cross + 3, 2 - B() + TextHeight() + 4 + 4 * B()));
    EXPECT_EQ(inactive, MakeRect(5, active.bottom, 2 + cross + 3, active.bottom + TextHeight() + 4 + B()));
    EXPECT_EQ(Tabs()->GetTab(0)->Borders, (TcxBorders{bLeft, bTop, bBottom}));
    // The inactive tab has no top border, as the active one above it already draws its bottom
    // border there.
    EXPECT_EQ(Tabs()->GetTab(1)->Borders, (TcxBorders{bLeft, bRight, bBottom}));
}

TEST_F(GridDetailsSiteTest, TheTabRowIsPaintedInItsBackgroundAndTheViewFillsTheRest)
{
    Grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);
    TTestView* view = nullptr;
    AddLevelWithView(Grid, &view, "Alpha");
    ProcessPendingMessages();
    RedrawControlNow(Form);
    const int rowHeight = Tabs()->Bounds.Height();
    HDC dc = GetDC(Grid->GetHandle());
    // Right of the only tab, above the band the tabs stand on.
    EXPECT_EQ(GetPixel(dc, 290, 2), ColorToRGB(Grid->GetPainter()->DefaultTabsBackgroundColor()));
    ReleaseDC(Grid->GetHandle(), dc);
    // The view's site is a window of its own, so its pixels are read from its own device context
    // and in its own coordinates, here at its centre.
    HDC siteDC = GetDC(view->GetSite()->GetHandle());
    EXPECT_EQ(GetPixel(siteDC, 150, (200 - rowHeight) / 2), ColorToRGB(Grid->GetPainter()->DefaultContentColor()));
    ReleaseDC(view->GetSite()->GetHandle(), siteDC);
}

}  // namespace
