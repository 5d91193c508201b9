// The extra mouse buttons and the sideways wheel: their own messages, never
// those of the middle button or the vertical wheel.

#include "tests/platform/win/WinTestFixture.h"

namespace {

using ExtraButtons = WinTest;

TEST_F(ExtraButtons, SideButtonsAreXButtonsWithTheirNumberAndKeyState)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    struct Case {
        TInputButton button;
        WORD number;
        WPARAM flag;
    };
    // Clearing the recorder on each pass keeps the counts below at one message per button.
    for (const Case& c : {Case{TInputButton::X1, XBUTTON1, MK_XBUTTON1}, Case{TInputButton::X2, XBUTTON2, MK_XBUTTON2}}) {
        SCOPED_TRACE(c.number);
        rec.Clear();
        Input::MouseDown(c.button, POINT{10, 20});
        ProcessPendingMessages();
        ASSERT_EQ(rec.Of(WM_XBUTTONDOWN).size(), 1u);
        WPARAM w = rec.Of(WM_XBUTTONDOWN)[0].wParam;
        EXPECT_EQ(HIWORD(w), c.number);
        // The low word holds the state of keys and buttons, so only this button's bit is looked
        // at.
        EXPECT_EQ(LOWORD(w) & c.flag, c.flag);
        // GetKeyState is negative while the button is down, so this has to come before MouseUp.
        EXPECT_TRUE(GetKeyState(c.number == XBUTTON1 ? VK_XBUTTON1 : VK_XBUTTON2) < 0);
        Input::MouseUp(c.button, POINT{10, 20});
        ProcessPendingMessages();
        ASSERT_EQ(rec.Of(WM_XBUTTONUP).size(), 1u);
        EXPECT_EQ(HIWORD(rec.Of(WM_XBUTTONUP)[0].wParam), c.number);
        EXPECT_TRUE(rec.Of(WM_MBUTTONDOWN).empty());
        EXPECT_TRUE(rec.Of(WM_MBUTTONUP).empty());
        EXPECT_EQ(rec.Of(WM_XBUTTONDOWN)[0].hwnd, h);
    }
}

TEST_F(ExtraButtons, TheSidewaysWheelScrollsAcross)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    SetFocus(h);
    Input::HWheel(WHEEL_DELTA, POINT{10, 10});
    Input::HWheel(-WHEEL_DELTA, POINT{10, 10});
    ProcessPendingMessages();
    ASSERT_EQ(rec.Of(WM_MOUSEHWHEEL).size(), 2u);
    // HIWORD gives an unsigned value, so the cast to short brings the sign back: a delta of -120
    // travels as 65416. The two messages must also keep the order in which the wheel was turned.
    EXPECT_EQ(static_cast<short>(HIWORD(rec.Of(WM_MOUSEHWHEEL)[0].wParam)), WHEEL_DELTA);
    EXPECT_EQ(static_cast<short>(HIWORD(rec.Of(WM_MOUSEHWHEEL)[1].wParam)), -WHEEL_DELTA);
    EXPECT_TRUE(rec.Of(WM_MOUSEWHEEL).empty());
}

}  // namespace
