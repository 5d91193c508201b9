/*
 * Checks how an editor's view data lays out buttons, measures the editor and tracks the mouse over
 * a button. Tests that need real input or alignment show a form, and pending messages must be
 * processed before their results are read. The layout and size tests need no window: they build
 * properties and a style, then calculate on the screen canvas. Those turn native style off,
 * because the expected numbers count on a border of 2 pixels a side.
 */
#include "ui/foundation/cxEdit.h"

#include "platform/win/SysMetrics.h"
#include "tests/ui/foundation/EditFixture.h"
#include "ui/foundation/cxGraphics.h"

namespace editviewdata_test {

class EditViewDataTest : public EditTest {
protected:
    // Gives the middle of the button in screen coordinates, the form the simulated mouse input
    // takes. The layout must be up to date, since the bounds come from the current view info.
    TPoint CentreOf(TcxCustomEdit* E, int Button)
    {
        const TRect R = E->GetViewInfo()->GetButton(Button)->Bounds;
        return E->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    }
};

// Press a button, leave it while held, come back, let go: pressed, normal,
// pressed, hot, and one click; letting go elsewhere clicks nothing.
TEST_F(EditViewDataTest, AHeldButtonFollowsTheMouseAndClicksWhereItIsReleased)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    E->GetProperties()->GetButtons()->Add()->SetWidth(16);
    int Clicks = 0;
    E->GetProperties()->OnButtonClick = [&](TObject*, int) { ++Clicks; };
    ProcessPendingMessages();
    const TPoint Over = CentreOf(E, 0);
    const TPoint Off = E->ClientToScreen(TPoint{20, 10});
    // Looks the button up again on every call, so no pointer into the view info is held while
    // messages are processed.
    auto State = [&] { return E->GetViewInfo()->GetButton(0)->State; };

    Input::MouseMove(Over);
    Input::MouseDown(TInputButton::Left, Over);
    ProcessPendingMessages();
    EXPECT_EQ(State(), ebsPressed);
    // The editor remembers which button holds the mouse; that is how a press can return after the
    // pointer has left.
    EXPECT_EQ(E->GetCaptureButtonIndex(), 0);
    MoveMouse(Off.x, Off.y);
    EXPECT_EQ(State(), ebsNormal);
    MoveMouse(Over.x, Over.y);
    EXPECT_EQ(State(), ebsPressed) << "the held button takes the press back";
    Input::MouseUp(TInputButton::Left, Over);
    ProcessPendingMessages();
    EXPECT_EQ(State(), ebsHot);
    EXPECT_EQ(Clicks, 1);

    Input::MouseDown(TInputButton::Left, Over);
    ProcessPendingMessages();
    MoveMouse(Off.x, Off.y);
    Input::MouseUp(TInputButton::Left, Off);
    ProcessPendingMessages();
    EXPECT_EQ(State(), ebsNormal);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(EditViewDataTest, ACutButtonEndsWhereTheSpaceEnds)
{
    TestEditProperties Properties(nullptr);
    TcxEditStyle Style(nullptr, false);
    Style.GetLookAndFeel()->SetNativeStyle(false);
    Properties.GetButtons()->Add()->SetWidth(50);
    std::unique_ptr<TcxCustomEditViewData> Data(Properties.CreateViewData(&Style, false));
    TcxCustomEditViewInfo V;
    // The mouse position (-1, -1) lies outside the bounds, so no button is hot.
    Data->Calculate(GetScreenCanvas(), TRect{0, 0, 30, 20}, TPoint{-1, -1}, cmbNone, TShiftState(), &V, false);
    ASSERT_EQ(V.GetButtonCount(), 1);
    const TcxEditButtonViewInfo* B = V.GetButton(0);
    // The borders leave x from 2 to 28. The button keeps its full width of 50 and ends at 28, so
    // it starts at -22; the visible part is cut at 2 and is 26 wide.
    EXPECT_EQ(B->Bounds, TRect(28 - 50, 2, 28, 18));
    EXPECT_EQ(B->VisibleBounds, TRect(2, 2, 28, 18));
    EXPECT_EQ(V.InnerControlRect.Width(), 0) << "nothing is left for the text";
}

TEST_F(EditViewDataTest, SizesOfButtonEditors)
{
    // A button without a set width takes the system's horizontal scroll bar height as its width.
    const int S = GetSystemMetrics(SM_CYHSCROLL);
    TcxEditStyle Style(nullptr, false);
    Style.GetLookAndFeel()->SetNativeStyle(false);
    TcxCanvas* Canvas = GetScreenCanvas();

    // One drop-down button, empty value: borders (2 a side) and the button.
    TestEditProperties Drop(nullptr);
    Drop.GetButtons()->Add();
    TSize Size;
    Drop.GetEditSize(Canvas, &Style, false, Null(), TcxEditSizeProperties(), Size);
    EXPECT_EQ(Size.cx, 2 + S + 2);
    // The empty value adds no text line and the button asks for no height, so the borders alone
    // remain: 2 + 2.
    EXPECT_EQ(Size.cy, 4);

    // Buttons with automatic width: the buttons' width, a line of text high.
    TestEditProperties Only(nullptr);
    Only.SetButtonsViewStyle(2);
    Only.GetButtons()->Add()->SetWidth(20);
    Only.GetButtons()->Add()->SetWidth(30);
    Only.GetEditSize(Canvas, &Style, false, Null(), TcxEditSizeProperties(), Size);
    // The line height must be measured in the font the style shows, or the expected height below
    // would not match.
    Canvas->SetFont(Style.GetVisibleFont());
    EXPECT_EQ(Size.cx, 2 + 20 + 30 + 2);
    EXPECT_EQ(Size.cy, 4 + (1 + 3) + Canvas->TextHeight("Zg")) << "frame, text offsets and a line";
}

TEST_F(EditViewDataTest, AutoSizeKeepsWhatTheAlignmentFixes)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    E->SetBounds(10, 10, 120, 40);
    E->SetAutoSize(true);
    ProcessPendingMessages();
    EXPECT_EQ(E->GetWidth(), 120) << "no automatic width";
    EXPECT_EQ(E->GetHeight(), 4) << "the measured height: the frame alone";
    // Left alignment stretches the editor to the form's client height. Automatic sizing has to
    // leave that height alone, or it would pull the editor back to the 4 pixels measured above.
    E->SetAlign(alLeft);
    ProcessPendingMessages();
    EXPECT_EQ(E->GetHeight(), Form->GetClientHeight()) << "a left-aligned editor keeps the height it is given";
}

}  // namespace editviewdata_test
