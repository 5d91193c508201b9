// The borehole header grid on a desktop with a window manager, filled in by
// the X server's own pointer and keys as a person would: the rows read back
// what the headless end-to-end test reads, and the screen shows the grid
// exactly as its headless surface holds it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/WindowManager.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/vgrid/BoreholeHeaderGrid.h"
#include "tests/ui/vgrid/container/ContainerTestSupport.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class VGridScreenTest : public containertest::ContainerTest, protected vgridtest::BoreholeHeader {
protected:
    void TearDown() override
    {
        delete Form;
        Form = nullptr;
        ProcessPendingMessages();
        screen.Stop();
        ContainerTest::TearDown();
    }
    bool Until(const std::function<bool()>& Done) { return screen.Until(Done); }
    void ClickAt(const TPoint& P)
    {
        const TPoint S = Target->ClientToScreen(P);
        screen.ClickAt(POINT{S.x, S.y});
    }
    void Keys(std::vector<std::string> Names) { screen.Keys(std::move(Names)); }
    bool Editing() { return Target->GetController()->IsEditing(); }
    String EditText()
    {
        return static_cast<TcxCustomTextEdit*>(Target->GetController()->GetEditingController()->GetEdit())->GetText();
    }

    x11test::ScreenSession screen;
};

TEST_F(VGridScreenTest, FilledInOnTheScreenItShowsWhatItsSurfaceHolds)
{
    // The display's own key lookup, not an input method server, makes the characters.
    testsupport::ScopedEnv noInputMethod("XMODIFIERS", "@im=lorvane-test-none");
    String error;
    ASSERT_TRUE(screen.Start(&error, true)) << error;
    ASSERT_TRUE(WindowManagerFramesWindows());
    Form = new TForm(Application);
    Form->SetBounds(100, 100, 340, 260);
    Form->SetCaption("borehole header on the screen");
    auto* grid = new TcxVerticalGrid(Form);
    grid->SetParent(Form);
    grid->SetAlign(alClient);
    Build(grid, Form);
    Form->Show();
    ProcessPendingMessages();
    const std::string id = screen.WindowIdOf("borehole header on the screen");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(screen.Placed(id, Form->GetHandle()));
    screen.Run({"xdotool", "windowfocus", "--sync", id});
    // 钻孔一号: keys of their own, as a Chinese keyboard map would give them.
    screen.Server().BindKeySyms({0x10094BB, 0x1005B54, 0x1004E00, 0x10053F7});
    for (int I = 0; I < 5; ++I) ProcessPendingMessages();

    ClickAt(ValuePoint(Number));
    ASSERT_TRUE(Until([&] { return Editing(); }));
    Keys({"U94BB", "U5B54", "U4E00", "U53F7"});
    EXPECT_TRUE(Until([&] { return EditText() == "钻孔一号"; })) << EditText();
    Keys({"Return"});
    EXPECT_TRUE(Until([&] { return VarToStr(Number->GetValue()) == "钻孔一号"; }));

    ClickAt(ValuePoint(Altitude));
    ASSERT_TRUE(Until([&] { return Editing(); }));
    screen.Run({"xdotool", "type", "--delay", "0", "12.5"});
    EXPECT_TRUE(Until([&] { return EditText() == "12.5"; })) << EditText();
    Keys({"Return"});
    EXPECT_TRUE(Until([&] { return !VarIsNull(Altitude->GetValue()) && Altitude->GetValue().AsDouble() == 12.5; }));

    // The button opens the list, Down moves to the next entry, Enter takes
    // it and Enter again stores it.
    ClickAt(ValuePoint(Scale));
    ASSERT_TRUE(Until([&] { return Editing(); }));
    ClickAt(ScaleButtonPoint());
    auto* Combo = static_cast<TcxCustomComboBox*>(Target->GetController()->GetEditingController()->GetEdit());
    ASSERT_TRUE(Until([&] { return Combo->GetDroppedDown(); }));
    Keys({"Down"});
    for (int I = 0; I < 5; ++I) ProcessPendingMessages();
    Keys({"Return"});
    EXPECT_TRUE(Until([&] { return !Combo->GetDroppedDown() && EditText() == "1:200"; })) << EditText();
    Keys({"Return"});
    EXPECT_TRUE(Until([&] { return VarToStr(Scale->GetValue()) == "1:200"; })) << VarToStr(Scale->GetValue());

    // A click on the check box of another row clears it; leaving the row stores it.
    ClickAt(ValuePoint(Rock));
    ClickAt(CaptionPoint(Number));
    EXPECT_TRUE(Until([&] { return !Editing() && !Rock->GetValue().AsBoolean(); }));
    EXPECT_EQ(Target->GetFocusedRow(), RowOf(Number));

    const HWND Window = Form->GetHandle();
    UpdateWindow(Window);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(Window), 0);
}

}  // namespace
