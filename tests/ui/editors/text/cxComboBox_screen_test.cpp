// The form of a fixed-list combo, a mask edit and a push button on a real
// screen: a Chinese character typed on the X server opens the list at the
// item it starts, Down and Enter choose the next one, the text reads back,
// and the screen shows exactly what the headless surfaces hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/editors/text/SoilForm.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class ComboBoxScreenTest : public TextEditTest {
protected:
    void TearDown() override
    {
        delete Form;
        ProcessPendingMessages();
        screen.Stop();
        TextEditTest::TearDown();
    }
    bool Until(const std::function<bool()>& Done)
    {
        return testsupport::WaitUntil(Done, 20000, [] { ProcessPendingMessages(); });
    }
    // A key of the X server's keyboard, as the user presses it.
    void Key(const std::string& Name) { screen.Run({"xdotool", "key", "--delay", "0", Name}); }

    x11test::ScreenSession screen;
    TForm* Form = nullptr;
};

TEST_F(ComboBoxScreenTest, AKeyTypedOnTheScreenChoosesAnItemAndTheScreenShowsTheHeadlessPicture)
{
    // The display's own key lookup, not an input method server, makes the character.
    testsupport::ScopedEnv noInputMethod("XMODIFIERS", "@im=lorvane-test-none");
    String error;
    ASSERT_TRUE(screen.Start(&error)) << error;
    // A window with a caption, by which the server finds it.
    Form = new TForm(Application);
    Form->SetBounds(100, 100, 300, 200);
    Form->SetCaption("soil form on the screen");
    Form->Show();
    ProcessPendingMessages();
    auto* combo = PlaceTextEdit<TcxComboBox>(Form, 10);
    const soil_form::SoilForm soils = soil_form::CompleteSoilForm(Form, combo);
    const std::string id = screen.WindowIdOf("soil form on the screen");
    ASSERT_FALSE(id.empty());
    screen.Run({"xdotool", "windowfocus", "--sync", id});
    combo->SetFocus();
    ProcessPendingMessages();
    ASSERT_TRUE(combo->Focused());
    // 粉 gets a key of its own, as a Chinese keyboard map would give it.
    screen.Server().BindKeySyms({0x1007C89});
    for (int i = 0; i < 5; ++i) ProcessPendingMessages();

    Key("U7C89");
    EXPECT_TRUE(Until([&] { return combo->GetDroppedDown() && combo->GetText() == "粉土"; })) << combo->GetText();
    Key("Down");
    auto* list = static_cast<TcxCustomComboBoxListBox*>(combo->GetLookupData()->GetList());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Until([&] { return list->GetItemIndex() == 1; }));
    // The open list, its row moved to in the highlight colour, shows as its surface holds it.
    TcxCustomEditPopupWindow* popup = combo->GetPopupWindow();
    UpdateWindow(popup->GetHandle());
    const TRect row = list->ItemRect(1);
    const TPoint inRow = popup->ScreenToClient(list->ClientToScreen(TPoint{row.right - 3, (row.top + row.bottom) / 2}));
    EXPECT_EQ(GetScreenPixel(popup->GetHandle(), inRow.x, inRow.y), ColorToRGB(clHighlight));
    EXPECT_EQ(screen.PixelsDifferingFromSurface(popup->GetHandle()), 0);

    Key("Return");
    EXPECT_TRUE(Until([&] { return !combo->GetDroppedDown(); }));
    EXPECT_EQ(combo->GetText(), "粉质黏土");
    EXPECT_EQ(combo->GetItemIndex(), 1);
    EXPECT_EQ(soils.Mask->GetText(), "");
    const HWND window = Form->GetHandle();
    UpdateWindow(window);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(window), 0);
}

}  // namespace
