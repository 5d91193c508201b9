/*
 * Drives a scrolling control on a simulated desktop and checks which bars it shows, where they lie
 * and which scroll calls reach it. A content control answers each request for bar parameters from
 * its content size and logs what it is told to scroll, so a test sets a size, refreshes and then
 * reads bars or log. Screen points are offset by the form's client origin, (100, 100).
 * Middle-button scrolling waits for input while messages are pumped, so the idle handler plays the
 * user there: it queues input or moves the clock on, one step per call.
 */
#include "ui/foundation/cxControl.h"

#include "platform/graphics/ResourceBitmaps.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"

namespace {

// Content of a given size, scrolled by whole pixels; every scroll is logged.
class TContentControl : public TcxControl {
public:
    using TcxControl::TcxControl;
    int ContentWidth = 0, ContentHeight = 0;
    int Passes = 0;
    struct TScrollCall {
        TScrollBarKind Kind;
        TScrollCode Code;
        DWORD Tick;
    };
    // In order of arrival. Tests clear it before a second gesture so that earlier calls don't
    // count.
    std::vector<TScrollCall> Scrolls;

    void SetScrollBarsParameters() override
    {
        // Counts requests for parameters, not refreshes: one refresh may ask more than once while
        // the bars settle.
        ++Passes;
        TRect r;
        // Read anew on each pass, because a bar that has just appeared narrows the client area and
        // so the page of the other bar.
        GetClientBounds(r);
        // Positions are inclusive, so content of 200 runs from 0 to 199 and fits a page of 200
        // exactly; with a page of 184 it no longer fits.
        SetScrollBarInfo(sbHorizontal, 0, ContentWidth - 1, 1, r.Width(), 0, true, true);
        SetScrollBarInfo(sbVertical, 0, ContentHeight - 1, 1, r.Height(), 0, true, true);
    }
    void Scroll(TScrollBarKind Kind, TScrollCode Code, int&) override
    {
        // The tick is kept so that a test can measure the interval between calls. The position
        // argument is left as it came.
        Scrolls.push_back({Kind, Code, GetTickCount()});
    }
};

class ScrollingTest : public FoundationControlTest {
protected:
    // 200 x 200 without a border in a form whose client origin is (100, 100).
    TContentControl* MakeControl(int ContentWidth, int ContentHeight)
    {
        // Owns the control through its constructor argument, so deleting the form frees both.
        TForm* form = ShowForm();
        form->SetBounds(100, 100, 400, 400);
        auto* c = new TContentControl(form);
        c->SetBorderStyle(cxcbsNone);
        c->ContentWidth = ContentWidth;
        c->ContentHeight = ContentHeight;
        c->SetParent(form);
        c->SetBounds(0, 0, 200, 200);
        // Queued messages are handled before the explicit refresh, so the caller gets bars that
        // match the final 200 x 200 bounds.
        ProcessPendingMessages();
        c->RefreshScrollBars();
        return c;
    }
};

TEST_F(ScrollingTest, BarsThatNeedEachOtherSettle)
{
    // In the 190 x 210 case 210 exceeds 200, so the vertical bar comes and leaves a width of 184;
    // 190 no longer fits that, so the horizontal bar comes too. At 200 x 200 neither bar is needed
    // and none may appear.
    struct Case {
        int W, H;
        bool HVisible, VVisible;
    } cases[] = {
        {100, 100, false, false}, {300, 100, true, false}, {100, 300, false, true},
        {190, 210, true, true},   // the vertical bar makes the horizontal one needed, and so on
        {200, 200, false, false}, {300, 300, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.W << "x" << k.H);
        TContentControl* c = MakeControl(k.W, k.H);
        EXPECT_EQ(c->GetHScrollBarVisible(), k.HVisible);
        EXPECT_EQ(c->GetVScrollBarVisible(), k.VVisible);
        // The grip fills the corner that two bars leave free, so one bar alone must not show it.
        EXPECT_EQ(c->GetSizeGrip()->GetVisible(), k.HVisible && k.VVisible);
        TRect client;
        c->GetClientBounds(client);
        // A bar is 16 pixels thick here: 200 - 16 = 184.
        EXPECT_EQ(client, Rect(0, 0, k.VVisible ? 184 : 200, k.HVisible ? 184 : 200));
        if (k.HVisible) {
            // Ends at the client's right edge, not the control's: with both bars it stops at 184,
            // clear of the grip.
            EXPECT_EQ(c->GetHScrollBar()->GetBoundsRect(), Rect(0, 184, client.right, 200));
        }
        if (k.VVisible) {
            EXPECT_EQ(c->GetVScrollBar()->GetBoundsRect(), Rect(184, 0, 200, client.bottom));
        }
        if (k.HVisible && k.VVisible) {
            EXPECT_EQ(c->GetSizeGrip()->GetBoundsRect(), Rect(184, 184, 200, 200));
        }
        if (k.VVisible) {
            // For 300 x 300 this gives a maximum of 299 and a page of 184, the height left above
            // the horizontal bar.
            EXPECT_EQ(c->GetVScrollBar()->GetMax(), k.H - 1);
            EXPECT_EQ(c->GetVScrollBar()->GetPageSize(), client.Height());
        }
        // Takes the control with it, so the next case starts from a new form.
        delete c->GetParent();
    }
}

// A control that answers it has no scroll bars, as containers and page
// controls do: asked after its constructor, so that its answer counts.
class TBarlessControl : public TContentControl {
public:
    using TContentControl::TContentControl;
    bool HasScrollBars() const override { return false; }
};

TEST_F(ScrollingTest, OnlyAControlWithScrollBarsMakesThem)
{
    for (bool bars : {true, false}) {
        SCOPED_TRACE(bars ? "with bars" : "without bars");
        TForm* form = ShowForm();
        TContentControl* c = bars ? new TContentControl(form) : new TBarlessControl(form);
        c->ContentWidth = c->ContentHeight = 500;   // more than it shows: bars would be wanted
        c->SetParent(form);
        c->SetBounds(0, 0, 100, 100);
        // The window is made before the refresh, so a missing bar can't be put down to a missing
        // window.
        c->HandleNeeded();
        c->RefreshScrollBars();
        ProcessPendingMessages();
        int children = 0;
        // Adds 0 or 1 per child; only children the control calls internal count.
        for (int i = 0; i < c->GetControlCount(); ++i) children += c->IsInternalControl(c->GetControl(i));
        if (bars) {
            ASSERT_NE(c->GetHScrollBar(), nullptr);
            EXPECT_EQ(c->GetHScrollBar()->GetParent(), c);
            EXPECT_EQ(c->GetVScrollBar()->GetParent(), c);
            EXPECT_EQ(c->GetSizeGrip()->GetParent(), c);
            // Two bars and the size grip.
            EXPECT_EQ(children, 3);
        } else {
            EXPECT_EQ(c->GetHScrollBar(), nullptr);
            EXPECT_EQ(c->GetVScrollBar(), nullptr);
            EXPECT_EQ(c->GetSizeGrip(), nullptr);
            EXPECT_EQ(children, 0);
            EXPECT_FALSE(c->GetHScrollBarVisible());
            EXPECT_FALSE(c->GetVScrollBarVisible());
        }
        delete form;
    }
}

TEST_F(ScrollingTest, ScrollBarsStyleAndFittingContent)
{
    TContentControl* c = MakeControl(300, 300);
    // Both directions overflow at 300 x 300, so the horizontal bar is hidden by the style and not
    // for want of content.
    c->SetScrollBars(ssVertical);
    EXPECT_FALSE(c->GetHScrollBarVisible());
    EXPECT_TRUE(c->GetVScrollBarVisible());

    // Exactly fitting content: hidden when allowed to hide, else shown disabled.
    c->SetScrollBarInfo(sbVertical, 0, 99, 1, 100, 0, true, true);
    // Positions 0 to 99 are 100 in number and the page is 100, so there is nothing to scroll. The
    // wanted state is what these direct calls set.
    EXPECT_FALSE(c->GetVScrollBar()->WantedState.Visible);
    c->SetScrollBarInfo(sbVertical, 0, 99, 1, 100, 0, true, false);
    EXPECT_TRUE(c->GetVScrollBar()->WantedState.Visible);
    EXPECT_FALSE(c->GetVScrollBar()->WantedState.Enabled);
}

TEST_F(ScrollingTest, ThreeRefreshesInABracketGiveOneUpdate)
{
    TContentControl* c = MakeControl(100, 100);
    // Drops the passes made while the control was being set up.
    c->Passes = 0;
    c->BeginScrollBarsUpdate();
    c->BeginScrollBarsUpdate();
    c->RefreshScrollBars();
    c->RefreshScrollBars();
    c->EndScrollBarsUpdate();
    // The first End only brought the nesting from two to one, so this request is still held back.
    c->RefreshScrollBars();
    EXPECT_EQ(c->Passes, 0);
    // Changed inside the bracket after the last request: the one update at the outer End must read
    // the size as it is then, 500, and show the bar.
    c->ContentHeight = 500;
    c->EndScrollBarsUpdate();
    EXPECT_TRUE(c->GetVScrollBarVisible());
    const int passes = c->Passes;
    // Not compared with 1, since settling the bars may take more than one pass.
    EXPECT_GT(passes, 0);
    // A bracket without a request updates nothing.
    c->BeginScrollBarsUpdate();
    c->EndScrollBarsUpdate();
    EXPECT_EQ(c->Passes, passes);
}

TEST_F(ScrollingTest, OwnBarsAndTheWheelScrollThroughOneOperation)
{
    TContentControl* c = MakeControl(100, 1000);
    ASSERT_TRUE(c->GetVScrollBarVisible());
    c->SetFocus();   // the wheel goes to the focused window
    TcxControlScrollBar* bar = c->GetVScrollBar();
    bar->ScrollByCode(scLineDown);
    ASSERT_EQ(c->Scrolls.size(), 1u);
    EXPECT_EQ(c->Scrolls[0].Kind, sbVertical);
    EXPECT_EQ(c->Scrolls[0].Code, scLineDown);

    c->Scrolls.clear();
    // -120 is one wheel notch towards the user. The point lies inside the control, which covers
    // 100 to 300 on the screen.
    Input::Wheel(-120, Point(150, 150));
    ProcessPendingMessages();
    int lines = 0;
    // The number of lines per notch is a system setting, so it is asked for; at 3, one notch must
    // give three line-down calls.
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    ASSERT_EQ(static_cast<int>(c->Scrolls.size()), lines);
    EXPECT_EQ(c->Scrolls[0].Code, scLineDown);
}

TEST_F(ScrollingTest, MiddleButtonAtSpeed3ScrollsEvery200ms)
{
    TContentControl* c = MakeControl(100, 1000);
    ASSERT_TRUE(c->GetVScrollBarVisible());
    const TPoint anchor = Point(150, 150);
    MoveMouse(anchor.x, anchor.y);
    const DWORD start = GetTickCount();
    int calls = 0;
    bool sawScrolling = false;
    // The user moves 10 pixels beyond the 28-pixel anchor's neutral zone
    // and holds still; after a second, a left click ends it.
    SetIdleHandler([&] {
        // Latched, because by the time the pump returns the scrolling is over.
        sawScrolling = sawScrolling || c->IsScrollingContent();
        if (calls > 500) return false;   // never ended: fail instead of hanging
        if (calls++ == 0) {
            // The anchor reaches 14 pixels from its centre, so 24 below it is 10 pixels outside.
            Input::MouseMove(Point(anchor.x, anchor.y + 14 + 10));
            return true;
        }
        // The clock moves in steps of 20, so 1000 ms passes before the click and the fifth scroll
        // has its chance.
        if (GetTickCount() - start >= 1010) {
            if (GetTickCount() - start < 2000) Input::MouseDown(TInputButton::Left, Point(anchor.x, anchor.y + 24));
            // Takes the elapsed time past 2000, so the click is sent once. It would also add
            // scrolls to the log if the click had not ended the scrolling.
            AdvanceClock(1000);
            return true;
        }
        AdvanceClock(20);
        return true;
    });
    Input::MouseDown(TInputButton::Middle, anchor);
    EXPECT_NO_THROW(ProcessPendingMessages());
    // The handler refers to locals of this test, so it must not outlive them.
    SetIdleHandler(nullptr);
    EXPECT_TRUE(sawScrolling);
    EXPECT_FALSE(c->IsScrollingContent());
    // Five calls 200 ms apart fit into the second before the click; the sixth would come after it.
    ASSERT_EQ(c->Scrolls.size(), 5u);
    for (size_t i = 0; i < c->Scrolls.size(); ++i) {
        EXPECT_EQ(c->Scrolls[i].Kind, sbVertical);
        EXPECT_EQ(c->Scrolls[i].Code, scLineDown);
        if (i) {
            EXPECT_EQ(c->Scrolls[i].Tick - c->Scrolls[i - 1].Tick, 200u);
        }
    }
    // The buttons are let go so that none stays pressed in the simulated input.
    Input::MouseUp(TInputButton::Left, Point(anchor.x, anchor.y + 24));
    Input::MouseUp(TInputButton::Middle, anchor);
    ProcessPendingMessages();
}

// The anchor shows the program's picture for the bars that scroll, centred
// on the point, round, and goes away with the scrolling.
TEST_F(ScrollingTest, TheAnchorIsTheBarsPictureClippedToARing)
{
    // The size alone picks the picture: only the direction that exceeds 200 has a bar.
    struct Case {
        int W, H;
        const char* Picture;
    } cases[] = {{100, 1000, "CX_VERSCROLLBITMAP"}, {1000, 100, "CX_HORSCROLLBITMAP"}, {1000, 1000, "CX_FULLSCROLLBITMAP"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Picture);
        TContentControl* c = MakeControl(k.W, k.H);
        TBitmap expected;
        // Size is taken from the same picture, so the expected bounds follow it.
        LoadBitmapFromResourceName(&expected, k.Picture);
        const int w = expected.GetWidth(), h = expected.GetHeight();
        const TPoint anchor = Point(150, 150);
        MoveMouse(anchor.x, anchor.y);
        HWND anchorWnd = nullptr;
        TRect bounds{};
        bool roundRegion = false;
        bool checked = false;
        SetIdleHandler([&] {
            if (checked) return false;
            checked = true;
            // Looks for a visible top-level window of the STATIC class while the scrolling is
            // still on.
            EnumWindows([&](HWND wnd) {
                if (GetClassName(wnd) == "STATIC" && IsWindowVisible(wnd)) anchorWnd = wnd;
                return true;
            });
            if (anchorWnd) {
                // Bounds and region are taken here because the window no longer exists once the
                // pump returns.
                GetWindowRect(anchorWnd, &bounds);
                // GetWindowRgn copies into an existing region, so the test makes one and deletes
                // it itself.
                HRGN rgn = CreateRectRgn(0, 0, 0, 0);
                // Round: the middle of each edge is in, the corners are out.
                roundRegion = GetWindowRgn(anchorWnd, rgn) != RGN_ERROR && PtInRegion(rgn, w / 2, 0) &&
                              PtInRegion(rgn, 0, h / 2) && PtInRegion(rgn, w - 1, h / 2) &&
                              PtInRegion(rgn, w / 2, h - 1) && !PtInRegion(rgn, 0, 0) &&
                              !PtInRegion(rgn, w - 1, h - 1);
                DeleteObject(rgn);
            }
            Input::MouseDown(TInputButton::Left, anchor);
            return true;
        });
        Input::MouseDown(TInputButton::Middle, anchor);
        ProcessPendingMessages();
        SetIdleHandler(nullptr);
        ASSERT_NE(anchorWnd, nullptr);
        // Halves are rounded down: a picture 28 wide spans 136 to 164 around 150.
        EXPECT_EQ(bounds, Rect(anchor.x - w / 2, anchor.y - h / 2, anchor.x - w / 2 + w, anchor.y - h / 2 + h));
        EXPECT_TRUE(roundRegion);
        EXPECT_FALSE(IsWindow(anchorWnd));
        Input::MouseUp(TInputButton::Left, anchor);
        Input::MouseUp(TInputButton::Middle, anchor);
        ProcessPendingMessages();
        delete c->GetParent();
    }
}

TEST_F(ScrollingTest, AMiddleClickWithoutMovingStaysOnUntilTheNextClickWhichGoesNoFurther)
{
    TContentControl* c = MakeControl(100, 1000);
    std::vector<TMouseButton> downs;
    // Shows which presses get through to the control's own event.
    c->OnMouseDown = [&](TObject*, TMouseButton Button, TShiftState, int, int) { downs.push_back(Button); };
    const TPoint anchor = Point(150, 150);
    MoveMouse(anchor.x, anchor.y);
    int calls = 0;
    bool onAfterRelease = false;
    SetIdleHandler([&] {
        // One step per idle call, so the input queued by a step is handled before the next one.
        switch (calls++) {
        case 0: Input::MouseUp(TInputButton::Middle, anchor); return true;
        case 1: AdvanceClock(500); return true;
        case 2:
            // Read 500 ms after the button came up, just before the click that ends the scrolling.
            onAfterRelease = c->IsScrollingContent();
            Input::MouseDown(TInputButton::Left, anchor);
            return true;
        default: return false;
        }
    });
    Input::MouseDown(TInputButton::Middle, anchor);
    ProcessPendingMessages();
    SetIdleHandler(nullptr);
    EXPECT_TRUE(onAfterRelease);
    EXPECT_FALSE(c->IsScrollingContent());
    // The pointer never left the anchor's neutral zone, so there was no direction to scroll in.
    EXPECT_TRUE(c->Scrolls.empty());
    // The left click that ended the scrolling was swallowed; only the middle press that began it
    // arrived.
    EXPECT_EQ(downs, std::vector<TMouseButton>{mbMiddle});
    Input::MouseUp(TInputButton::Left, anchor);
    ProcessPendingMessages();
}

}  // namespace
