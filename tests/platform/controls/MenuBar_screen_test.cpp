// The menu bar on a real screen: keys a person types ahead of a drop-down
// that has not opened yet (a busy or loaded program reads them all at
// once) reach the drop-down in the order typed, also when the keyboard went
// to another window and came back while the Alt was held.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class MenuBarOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        String error;
        ASSERT_TRUE(screen.Start(&error)) << error;
        StartControls();
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        if (other) XDestroyWindow(screen.Look(), other);
        form.reset();
        StopControls();
        screen.Stop();
        ResetWindowSystem();
    }
    std::unique_ptr<TForm> form;
    std::vector<String> chosen;
    ::Window other = 0;
    x11test::ScreenSession screen;
};

TEST_F(MenuBarOnScreen, KeysTypedAheadOfTheDropDownReachItInOrder)
{
    form = std::make_unique<TForm>(nullptr);
    form->SetCaption("the main window");
    form->SetBounds(20, 40, 400, 300);
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 120, 21);
    auto* menu = new TMainMenu(form.get());
    auto add = [&](TMenuItem* AParent, const String& ACaption) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(ACaption);
        item->OnClick = [this, item](TObject*) { chosen.push_back(item->GetCaption()); };
        AParent->Add(item);
        return item;
    };
    add(add(menu->GetItems(), "文件(&F)"), "新建(&N)");
    TMenuItem* options = add(menu->GetItems(), "选项(&O)");
    // The fifth item carries no letter: it is reached by the arrows only.
    for (const char* caption : {"过滤(&F)", "插入(&I)", "文字(&T)", "标高(&H)", "计算高程", "其他(&Q)"})
        add(options, caption);
    form->SetMenu(menu);
    form->Show();
    const std::string id = screen.WindowIdOf("^the main window$");
    ASSERT_FALSE(id.empty());
    // Another program's window, where the keyboard goes for a moment.
    Display* look = screen.Look();
    other = XCreateSimpleWindow(look, DefaultRootWindow(look), 440, 40, 100, 100, 0, 0, 0xFFFFFF);
    XMapWindow(look, other);
    XSync(look, False);
    screen.Run({"xdotool", "windowfocus", "--sync", id});
    edit->SetFocus();
    ASSERT_TRUE(screen.Until([&] { return GetActiveWindow() == form->GetHandle(); }));
    SetModalHook([](const TModalLoopInfo&) { return 0; });
    const std::string arrows = " && xdotool key --delay 0 Down Down Down Down Return";
    const struct {
        const char* What;
        std::string Typed;
    } cases[] = {
        {"typed at once", "xdotool key --delay 0 alt+o" + arrows},
        {"the keyboard away and back while the Alt is held",
         "xdotool keydown alt && xdotool windowfocus --sync " + std::to_string(other) +
             " && xdotool windowfocus --sync " + id + " && xdotool key o && xdotool keyup alt" + arrows},
    };
    for (const auto& c : cases) {
        chosen.clear();
        // The program is busy while the keys are typed: all of them wait
        // for it in the server, and it reads them at once.
        screen.RunWhileBusy({"sh", "-c", c.Typed});
        ASSERT_TRUE(screen.Until([&] { return !chosen.empty(); }, 10000)) << c.What << ": nothing chosen";
        EXPECT_EQ(chosen, std::vector<String>{"计算高程"}) << c.What;
        EXPECT_EQ(edit->GetText(), "") << c.What;
    }
}

}  // namespace
