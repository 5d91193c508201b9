// A grid that docks (DragKind dkDock): onto a page control it takes a page
// of its own, floated it lives in a window of its own, and its view's site
// goes with it each time, drawn and at the grid's size.
#include <gtest/gtest.h>

#include "platform/controls/Forms.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/pages/cxPC.h"

namespace {

using GridDocking = GridTest;

// The view's site lies in the grid's window, shown, over the grid's area
// (less the grid's border).
void ExpectSiteInGrid(TcxGrid* Grid, gridtest::TTestView* View)
{
    TWinControl* site = View->GetSite();
    ASSERT_NE(site, nullptr);
    ASSERT_TRUE(Grid->HandleAllocated());
    ASSERT_TRUE(site->HandleAllocated());
    EXPECT_EQ(::GetParent(site->GetHandle()), Grid->GetHandle());
    EXPECT_TRUE(IsWindowVisible(site->GetHandle()));
    EXPECT_EQ(site->GetWidth(), Grid->GetClientWidth());
    EXPECT_GT(site->GetHeight(), 0);
}

TEST_F(GridDocking, AGridDocksOnAPageFloatsAndKeepsItsView)
{
    TcxGrid* grid = MakeGrid(300, 200);
    grid->SetBorderStyle(cxcbsNone);
    gridtest::TTestView* view = nullptr;
    AddLevelWithView(grid, &view);
    grid->DragKind = dkDock;
    auto* pages = new TcxPageControl(Form);
    pages->SetParent(Form);
    pages->SetBounds(320, 10, 340, 260);
    pages->SetDockSite(true);
    ProcessPendingMessages();
    ExpectSiteInGrid(grid, view);

    ASSERT_TRUE(grid->ManualDock(pages));
    ProcessPendingMessages();
    ASSERT_EQ(pages->GetPageCount(), 1);
    EXPECT_EQ(grid->GetParent(), pages->GetPage(0));
    // Not a form: its page has no caption of its own.
    EXPECT_EQ(pages->GetPage(0)->GetCaption(), "");
    EXPECT_EQ(grid->GetBoundsRect(), pages->GetPage(0)->GetClientRect());
    ExpectSiteInGrid(grid, view);

    ASSERT_TRUE(grid->ManualFloat(Bounds(500, 320, 260, 180)));
    ProcessPendingMessages();
    auto* host = dynamic_cast<TCustomDockForm*>(grid->GetHostDockSite());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(pages->GetPageCount(), 0);
    EXPECT_EQ(grid->GetParent(), host);
    EXPECT_TRUE(IsWindowVisible(host->GetHandle()));
    EXPECT_EQ(grid->GetBoundsRect(), Rect(0, 0, host->GetClientWidth(), host->GetClientHeight()));
    ExpectSiteInGrid(grid, view);

    // Docked back: the floating window goes, the grid is whole on its page again.
    ASSERT_TRUE(grid->ManualDock(pages));
    ProcessPendingMessages();
    EXPECT_EQ(grid->GetParent(), pages->GetPage(0));
    ExpectSiteInGrid(grid, view);
}

}  // namespace
