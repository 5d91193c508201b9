// The application's hints.
#include "platform/controls/ExtCtrls.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using ApplicationBase = ControlsTest;

TEST_F(ApplicationBase, HintsShowAfterThePauseAndHideOnLeave)
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetBounds(10, 10, 75, 25);
    b->Hint = "Saves the section";
    b->SetShowHint(true);
    String shown;
    b->OnMouseEnter = [&](TObject*) { shown += "enter;"; };
    b->OnMouseLeave = [&](TObject*) { shown += "leave;"; };
    form->Show();
    ProcessPendingMessages();
    TPoint inside = b->ClientToScreen(Point(5, 5));
    SetCursorPos(inside.x, inside.y);
    ProcessPendingMessages();
    EXPECT_EQ(shown, "enter;");
    RunFor(Application->HintPause - 50);
    EXPECT_TRUE(!Application->GetHintWindow() || !Application->GetHintWindow()->IsHintShowing());
    RunFor(100);
    ASSERT_NE(Application->GetHintWindow(), nullptr);
    EXPECT_TRUE(Application->GetHintWindow()->IsHintShowing());
    EXPECT_EQ(Application->GetHintWindow()->GetText(), "Saves the section");
    EXPECT_EQ(Application->Hint, "Saves the section");
    TPoint outside = form->ClientToScreen(Point(200, 150));
    SetCursorPos(outside.x, outside.y);
    ProcessPendingMessages();
    EXPECT_EQ(shown, "enter;leave;");
    EXPECT_FALSE(Application->GetHintWindow()->IsHintShowing());
}

}  // namespace
