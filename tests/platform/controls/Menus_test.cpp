// Menu shortcuts and popup menus.
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using MenusBase = ControlsTest;

TEST_F(MenusBase, MenuShortcutsAndPopupMenus)
{
    TForm* form = new TForm(Application);
    auto* menu = new TMainMenu(form);
    auto* file = new TMenuItem(menu);
    file->SetCaption("&File");
    menu->GetItems()->Add(file);
    auto* save = new TMenuItem(menu);
    save->SetCaption("&Save");
    save->ShortCut = TextToShortCut("Ctrl+S");
    int saves = 0;
    save->OnClick = [&](TObject*) { ++saves; };
    file->Add(save);
    form->SetMenu(menu);
    auto* b = new TButton(form);
    b->SetParent(form);
    form->Show();
    ProcessPendingMessages();

    EXPECT_EQ(save->ShortCut, scCtrl | 'S');
    EXPECT_EQ(ShortCutToText(save->ShortCut), "Ctrl+S");
    Input::HoldModifiers(false, true, false);
    Key('S');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(saves, 1);
    Key('S');   // without Ctrl it is just a key
    EXPECT_EQ(saves, 1);
    save->SetEnabled(false);
    Input::HoldModifiers(false, true, false);
    Key('S');
    Input::ReleaseModifiers();
    EXPECT_EQ(saves, 1);

    auto* popup = new TPopupMenu(form);
    std::vector<String> clicked;
    for (const char* caption : {"&Copy", "-", "&Paste"}) {
        auto* item = new TMenuItem(popup);
        item->SetCaption(caption);
        item->OnClick = [&clicked, item](TObject*) { clicked.push_back(StripHotkey(item->GetCaption())); };
        popup->GetItems()->Add(item);
    }
    // The hook chooses by command.
    SetModalHook([&](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Kind, "menu");
        EXPECT_EQ(info.Text, "Copy\nPaste");
        return static_cast<int>(popup->GetItems()->GetItem(2)->GetCommand());
    });
    popup->Popup(150, 150);
    // The user chooses with the keyboard: the separator is skipped.
    SetModalHook([](const TModalLoopInfo&) {
        Input::KeyPress(VK_DOWN);
        Input::KeyPress(VK_DOWN);
        Input::KeyPress(VK_RETURN);
        return 0;
    });
    popup->Popup(150, 150);
    SetModalHook([](const TModalLoopInfo&) {
        Input::KeyPress(VK_ESCAPE);
        return 0;
    });
    popup->Popup(150, 150);
    EXPECT_EQ(clicked, (std::vector<String>{"Paste", "Paste"}));
    EXPECT_EQ(popup->GetPopupWindow(), nullptr);
}

// A popup menu has a raised edge (light above and left, dark below and
// right) and etched separators (a shadow line over a highlight line).
TEST_F(MenusBase, APopupMenuHasARaisedEdgeAndEtchedSeparators)
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    form->Show();
    ProcessPendingMessages();
    auto* popup = new TPopupMenu(form);
    for (const char* caption : {"&Copy", "-", "&Paste"}) {
        auto* item = new TMenuItem(popup);
        item->SetCaption(caption);
        popup->GetItems()->Add(item);
    }
    bool looked = false;
    SetModalHook([&](const TModalLoopInfo& info) {
        HWND w = info.Window;
        UpdateWindow(w);
        RECT r;
        GetClientRect(w, &r);
        EXPECT_EQ(GetScreenPixel(w, r.right - 1, r.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(GetScreenPixel(w, r.right - 2, r.bottom - 2), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(GetScreenPixel(w, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(GetScreenPixel(w, r.right - 5, 3), GetSysColor(COLOR_MENU));
        // The separator: its shadow line down a column right of the texts,
        // then the highlight under it.
        int shadowRow = -1;
        for (int y = 2; y < r.bottom - 2 && shadowRow < 0; ++y)
            if (GetScreenPixel(w, r.right - 5, y) == GetSysColor(COLOR_BTNSHADOW)) shadowRow = y;
        EXPECT_GT(shadowRow, 2);
        EXPECT_EQ(GetScreenPixel(w, r.right - 5, shadowRow + 1), GetSysColor(COLOR_BTNHIGHLIGHT));
        looked = true;
        Input::KeyPress(VK_ESCAPE);
        return 0;
    });
    popup->Popup(150, 150);
    EXPECT_TRUE(looked);
}

}  // namespace
