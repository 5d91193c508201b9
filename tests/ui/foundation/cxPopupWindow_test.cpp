/*
 * Tests where TcxPopupWindow places itself, how it sizes itself around its children, and how it
 * behaves with an owner form when activation moves. Placement runs on a fixed pair of monitors
 * with different work areas, so the expected points follow from plain arithmetic on the anchor,
 * the popup size and the area edges. Sizing checks that frame and gap shift the children and that
 * a new frame undoes the shift. The activation test records the caption messages the owner
 * receives while the popup opens and closes.
 */
#include "ui/foundation/cxPopupWindow.h"

#include "platform/controls/StdCtrls.h"
#include "platform/win/SysMetrics.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"

namespace {

class PopupWindowTest : public ControlUtilsTest {
protected:
    void SetUp() override
    {
        ControlUtilsTest::SetUp();
        // Primary on the left with a task bar; a second, shorter one on its right.
        SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040)},
                     {Rect(1920, 0, 3200, 1024), Rect(1920, 0, 3200, 1024)}});
    }
};

TEST_F(PopupWindowTest, PlacementOverTwoMonitors)
{
    struct Case {
        const char* Name;
        TcxPopupDirection Direction;
        TcxPopupHorzAlignment Horz;
        TcxPopupVertAlignment Vert;
        TRect Owner;
        int Width, Height;
        TPoint Expected;
    } cases[] = {
        {"below", pdiVertical, phaLeft, pvaBottom, Rect(100, 200, 300, 220), 200, 300, Point(100, 220)},
        {"near the bottom, more room above: above", pdiVertical, phaLeft, pvaBottom, Rect(100, 900, 300, 920), 200,
         300, Point(100, 600)},
        {"equal room: stays below, not pushed up", pdiVertical, phaLeft, pvaBottom, Rect(100, 500, 300, 540), 200,
         600, Point(100, 540)},
        {"above without room above, not more room: below", pdiVertical, phaLeft, pvaTop, Rect(100, 50, 300, 70), 200,
         300, Point(100, 70)},
        {"right-aligned", pdiVertical, phaRight, pvaBottom, Rect(100, 200, 300, 220), 150, 100, Point(150, 220)},
        {"second monitor, past its right edge", pdiVertical, phaLeft, pvaBottom, Rect(3100, 100, 3180, 120), 300,
         100, Point(2900, 120)},
        {"wider than the work area: its left edge", pdiVertical, phaLeft, pvaBottom, Rect(2000, 100, 2100, 120), 1500,
         100, Point(1920, 120)},
        {"second monitor's bottom is its own", pdiVertical, phaLeft, pvaBottom, Rect(2000, 900, 2100, 920), 100, 200,
         Point(2000, 700)},
        {"beside, flipped left with more room there", pdiHorizontal, phaRight, pvaTop, Rect(3000, 100, 3100, 120),
         300, 100, Point(2700, 100)},
        {"beside, pushed up into the area", pdiHorizontal, phaRight, pvaTop, Rect(100, 1000, 200, 1020), 100, 200,
         Point(200, 840)},
        {"centred", pdiVertical, phaCenter, pvaBottom, Rect(100, 200, 300, 220), 100, 50, Point(150, 220)},
        {"centred at the left edge", pdiVertical, phaCenter, pvaBottom, Rect(0, 200, 40, 220), 100, 50,
         Point(0, 220)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TcxPopupWindow popup;
        popup.PopupDirection = c.Direction;
        popup.HorzPlacement = c.Horz;
        popup.VertPlacement = c.Vert;
        popup.AnchorBounds = c.Owner;
        // Only the size matters here; the result is worked out from AnchorBounds and not from the
        // popup's own 0, 0.
        popup.SetBounds(0, 0, c.Width, c.Height);
        TPoint p;
        popup.CalculatePosition(p);
        EXPECT_EQ(p, c.Expected);
        EXPECT_EQ(popup.VertPlacement, c.Vert);   // the properties never change
    }
}

TEST_F(PopupWindowTest, SizeFollowsTheChildrenAndTheFrame)
{
    TcxPopupWindow popup;
    auto* a = new TEdit(&popup);
    a->SetParent(&popup);
    a->SetBounds(0, 0, 80, 20);
    auto* b = new TEdit(&popup);
    b->SetParent(&popup);
    b->SetBounds(10, 30, 100, 20);
    popup.SetBorderStyle(pfsDoubleRaised);
    popup.BorderGap = 1;
    // The children reach 110 across (10 + 100) and 50 down (30 + 20). A double frame of 2 and a
    // gap of 1 add 3 on each side and move the children by 3.
    popup.CalculateSize();
    EXPECT_EQ(popup.GetWidth(), 3 + 110 + 3);
    EXPECT_EQ(popup.GetHeight(), 3 + 50 + 3);
    EXPECT_EQ(b->GetLeft(), 13);
    EXPECT_EQ(popup.GetNCWidth(), 6);

    // Another frame moves the children back first, so sizing again is stable.
    popup.SetBorderStyle(pfsSingle);
    EXPECT_EQ(b->GetLeft(), 10);
    // The single frame and the gap add 2 on each side. Had the children kept their shift of 3, the
    // extent would have grown with each change of frame.
    popup.CalculateSize();
    EXPECT_EQ(popup.GetWidth(), 2 + 110 + 2);
    EXPECT_EQ(b->GetTop(), 32);
}

TEST_F(PopupWindowTest, SwitchingToAnotherApplicationClosesThePopupAndTheOwnerCaptionGoesInactive)
{
    TForm* owner = ShowForm();
    SetActiveWindow(owner->GetHandle());
    std::vector<WPARAM> ncActivate;
    // The old procedure is captured before the assignment replaces it, and each message is passed
    // on, so the form goes on working while WM_NCACTIVATE is recorded.
    owner->WindowProc = [&, old = owner->WindowProc](TMessage& m) {
        if (m.Msg == WM_NCACTIVATE) ncActivate.push_back(m.WParam);
        old(m);
    };
    TcxPopupWindow popup;
    popup.AnchorParent = owner;
    popup.AnchorBounds = Rect(0, 0, 100, 20);
    popup.SetBounds(0, 0, 100, 100);
    popup.Popup();
    SetActiveWindow(popup.GetHandle());
    ProcessPendingMessages();
    ASSERT_TRUE(popup.GetVisible());
    // With an AnchorParent the anchor is relative to the form's client area, whose origin is at
    // (100, 100), so its bottom of 20 puts the popup at 120.
    EXPECT_EQ(popup.GetLeft(), 100);
    EXPECT_EQ(popup.GetTop(), 120);
    ASSERT_FALSE(ncActivate.empty());
    EXPECT_EQ(ncActivate.back(), 1u);   // the owner keeps its active caption

    // A zero wParam says that the application is losing activation.
    BroadcastSystemMessage(WM_ACTIVATEAPP, 0, 0);
    ProcessPendingMessages();
    EXPECT_FALSE(popup.GetVisible());
    EXPECT_EQ(ncActivate.back(), 0u);
}

}  // namespace
