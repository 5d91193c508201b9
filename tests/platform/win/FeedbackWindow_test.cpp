// The feedback window: its picture shows on the desktop above every window,
// only within its shape, without activating, without taking the mouse and
// without making anything beneath repaint.

#include "tests/platform/win/WinTestFixture.h"

#include "platform/win/FeedbackWindow.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/Region.h"

namespace {

// The three colours differ from one another and from black, so a single desktop pixel tells which
// surface is showing there.
constexpr COLORREF kBeneath = RGB(10, 200, 30);
constexpr COLORREF kLeft = RGB(250, 0, 0);
constexpr COLORREF kRight = RGB(0, 0, 250);

// A window that paints itself kBeneath and counts its paints.
class FeedbackWindowTest : public WinTest {
protected:
    // Leaves a visible, active window that has finished its first paint, with the counts cleared
    // afterwards, so any later entry in paints comes from the test itself.
    void SetUp() override
    {
        WinTest::SetUp();
        // BeginPaint validates the update region; without it the window would stay invalid and
        // WM_PAINT would keep coming. Returning a value marks the message as handled.
        rec.handlers[WM_PAINT] = [this](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
            ++paints[h];
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH b = CreateSolidBrush(kBeneath);
            RECT c;
            GetClientRect(h, &c);
            FillRect(dc, &c, b);
            DeleteObject(b);
            EndPaint(h, &ps);
            return 0;
        };
        // Covers x 100 to 299 and y 100 to 249, so a picture shown at (150, 120) lies wholly
        // inside it and every uncovered pixel around it should be kBeneath.
        beneath = TopLevel(RECT{100, 100, 300, 250}, WS_POPUP | WS_VISIBLE);
        SetActiveWindow(beneath);
        ProcessPendingMessages();
        paints.clear();
        picture = MakePicture();
    }
    void TearDown() override
    {
        DeleteObject(picture);
        WinTest::TearDown();
    }

    // 20 x 10: left half kLeft, right half kRight.
    static HBITMAP MakePicture()
    {
        HBITMAP bmp = CreateCompatibleBitmap(nullptr, 20, 10);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        HBRUSH l = CreateSolidBrush(kLeft), r = CreateSolidBrush(kRight);
        RECT lr{0, 0, 10, 10}, rr{10, 0, 20, 10};
        FillRect(dc, &lr, l);
        FillRect(dc, &rr, r);
        DeleteObject(l);
        DeleteObject(r);
        // The bitmap has to leave this DC before it is handed out, since a bitmap can be selected
        // into just one DC at a time.
        SelectObject(dc, old);
        DeleteDC(dc);
        return bmp;
    }
    // Looks at both stages of a repaint: paints counts those already carried out, and
    // GetUpdateRect reports one still waiting. Call it after ProcessPendingMessages, so that a
    // queued paint has had its chance to be counted.
    bool BeneathUntouched()
    {
        RECT update;
        return paints[beneath] == 0 && !GetUpdateRect(beneath, &update, false);
    }

    HWND beneath = nullptr;
    HBITMAP picture = nullptr;
    std::map<HWND, int> paints;
};

TEST_F(FeedbackWindowTest, ShowsItsPictureInItsShapeOverTheWindowBeneath)
{
    // The top left 5 x 5 corner lies outside the shape.
    HRGN shape = CreateRectRgn(0, 0, 20, 10);
    HRGN corner = CreateRectRgn(0, 0, 5, 5);
    // Cuts the corner out of the full rectangle, leaving 200 - 25 = 175 of the picture's pixels in
    // the shape.
    CombineRgn(shape, shape, corner, RGN_DIFF);
    TFeedbackWindow feedback;
    ASSERT_TRUE(feedback.SetPicture(picture, shape));
    DeleteObject(shape);
    DeleteObject(corner);
    feedback.ShowAt(POINT{150, 120});
    EXPECT_TRUE(feedback.GetVisible());

    struct Case {
        int x, y;
        COLORREF shown;
    };
    // Subtract (150, 120) to get the place in the picture: (155, 120) is its pixel (5, 0), the
    // first one right of the cut. The colours change between columns 9 and 10, that is between x
    // 159 and 160.
    const Case cases[] = {
        {150, 120, kBeneath},   // in the cut corner
        {154, 124, kBeneath},
        {155, 120, kLeft},      // just right of the corner
        {150, 125, kLeft},      // just below it
        {159, 129, kLeft},
        {160, 120, kRight},
        {169, 129, kRight},
        {170, 120, kBeneath},   // past the picture's right edge
        {150, 130, kBeneath},   // below it
    };
    for (const Case& c : cases) EXPECT_EQ(GetDesktopPixel(c.x, c.y), c.shown) << c.x << "," << c.y;

    // The mouse goes through to the window beneath, which stays active.
    EXPECT_EQ(WindowFromPoint(POINT{160, 125}), beneath);
    EXPECT_EQ(GetActiveWindow(), beneath);
    ProcessPendingMessages();
    EXPECT_TRUE(BeneathUntouched());
}

TEST_F(FeedbackWindowTest, MovingAndHidingLeaveNoTraceAndRepaintNothingBeneath)
{
    TFeedbackWindow feedback;
    ASSERT_TRUE(feedback.SetPicture(picture));
    feedback.ShowAt(POINT{150, 120});
    // The move by (3, 2) leaves the picture at x 153 to 172 and y 122 to 131. The old corner (150,
    // 120) is uncovered and must show the window beneath again without that window being asked to
    // paint.
    feedback.ShowAt(POINT{153, 122});   // overlaps where it was
    EXPECT_EQ(feedback.GetPosition(), (POINT{153, 122}));
    EXPECT_EQ(GetDesktopPixel(150, 120), kBeneath);
    EXPECT_EQ(GetDesktopPixel(152, 131), kBeneath);
    EXPECT_EQ(GetDesktopPixel(153, 122), kLeft);
    EXPECT_EQ(GetDesktopPixel(172, 131), kRight);
    EXPECT_EQ(GetDesktopPixel(173, 122), kBeneath);
    feedback.Hide();
    EXPECT_FALSE(feedback.GetVisible());
    // The scan takes in both places the picture has been, with a margin of at least two pixels, so
    // leftovers of either position would be found.
    for (int y = 118; y < 134; ++y)
        for (int x = 148; x < 176; ++x) ASSERT_EQ(GetDesktopPixel(x, y), kBeneath) << x << "," << y;
    ProcessPendingMessages();
    EXPECT_TRUE(BeneathUntouched());
    EXPECT_EQ(GetActiveWindow(), beneath);
}

TEST_F(FeedbackWindowTest, StaysAboveWindowsRaisedOrShownAfterIt)
{
    TFeedbackWindow feedback;
    ASSERT_TRUE(feedback.SetPicture(picture));
    feedback.ShowAt(POINT{150, 120});
    // This window and the one beneath both cover the whole picture, and each is brought forward
    // after it. If the feedback window kept an ordinary place in the stacking order, one of them
    // would hide it.
    HWND later = TopLevel(RECT{140, 110, 200, 160}, WS_POPUP | WS_VISIBLE);
    SetActiveWindow(later);
    BringWindowToTop(beneath);
    ProcessPendingMessages();
    EXPECT_EQ(GetDesktopPixel(155, 125), kLeft);
    EXPECT_EQ(GetDesktopPixel(165, 125), kRight);
}

TEST_F(FeedbackWindowTest, ANewPictureShowsAtOnceAndABadOneChangesNothing)
{
    TFeedbackWindow feedback;
    EXPECT_FALSE(feedback.SetPicture(nullptr));
    feedback.ShowAt(POINT{150, 120});   // nothing to show yet
    EXPECT_FALSE(feedback.GetVisible());
    ASSERT_TRUE(feedback.SetPicture(picture));
    feedback.ShowAt(POINT{150, 120});
    HBITMAP wide = CreateCompatibleBitmap(nullptr, 30, 4);   // black
    // The window is already visible, and no ShowAt follows: the new picture has to appear from
    // this call. The bitmap is freed right afterwards, so what is shown must not depend on the
    // caller's handle.
    ASSERT_TRUE(feedback.SetPicture(wide));
    DeleteObject(wide);
    EXPECT_EQ(feedback.GetSize().cx, 30);
    // The new picture covers x 150 to 179 and y 120 to 123. This point lies right of the old
    // picture, whose last column was 169, while (155, 126) lies below the new one but inside the
    // old.
    EXPECT_EQ(GetDesktopPixel(175, 121), RGB(0, 0, 0));
    EXPECT_EQ(GetDesktopPixel(155, 126), kBeneath);   // the old picture went with its size
    // A window handle stands in for a handle of the wrong kind. It must be refused with the
    // current picture and size kept.
    EXPECT_FALSE(feedback.SetPicture(reinterpret_cast<HBITMAP>(beneath)));
    EXPECT_EQ(feedback.GetSize().cx, 30);
}

TEST_F(FeedbackWindowTest, OutlivesAResetOfTheWindowSystem)
{
    TFeedbackWindow feedback;
    ASSERT_TRUE(feedback.SetPicture(picture));
    feedback.ShowAt(POINT{150, 120});
    // Takes the window away while the feedback object lives on. SetPicture is not called again, so
    // the object has to keep the picture itself and make a new window at the next ShowAt.
    ResetWindowSystem();
    EXPECT_EQ(feedback.GetHandle(), nullptr);
    EXPECT_FALSE(feedback.GetVisible());
    feedback.ShowAt(POINT{10, 10});   // made anew
    EXPECT_TRUE(feedback.GetVisible());
    EXPECT_EQ(GetDesktopPixel(12, 12), kLeft);
}

}  // namespace
