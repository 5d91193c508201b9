// Menu shortcuts and popup menus.
#include <map>

#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/UtilWindow.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using MenusBase = ControlsTest;

// The accelerator of a caption is the character after a single '&',
// whichever script it is written in, matched without regard to case.
TEST(Hotkeys, AnyCharacterAfterASingleAmpersandIsTheAccelerator)
{
    struct Case {
        const char* caption;
        char32_t key;
        bool accel;
    };
    const Case cases[] = {
        {"&Name:", U'n', true},      {"&Name:", U'N', true},     {"&Name:", U'a', false},
        {"&钻孔", U'钻', true},      {"钻&孔", U'孔', true},     {"钻&孔", U'钻', false},
        {"层&ä", U'Ä', true},        {"层&Ä", U'ä', true},       {"&Ж", U'ж', true},
        {"A&&B", U'B', false},       {"A&&&B", U'b', true},      {"No mark", U'N', false},
        {"Trailing&", U'&', false},  {"&Name:", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAccel(c.key, c.caption), c.accel) << c.caption << " key U+" << std::hex << int(c.key);
    EXPECT_EQ(GetHotkey("&钻孔"), U'钻');
}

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

// Items whose menu is OwnerDraw measure and draw themselves with their
// events; without OwnerDraw the events are not asked.
TEST_F(MenusBase, OwnerDrawnItemsMeasureAndDrawThemselves)
{
    TForm* form = new TForm(Application);
    form->Show();   // keys reach the menu through the focused window
    ProcessPendingMessages();
    auto* popup = new TPopupMenu(form);
    auto* plain = new TMenuItem(popup);
    plain->SetCaption("&Copy");
    popup->GetItems()->Add(plain);
    auto* own = new TMenuItem(popup);
    own->SetCaption("&Paint");
    popup->GetItems()->Add(own);
    int measured = 0;
    own->OnMeasureItem = [&](TObject* Sender, TCanvas*, int& Width, int& Height) {
        EXPECT_EQ(Sender, own);
        EXPECT_GT(Width, 0);   // preset with the menu's own measure
        ++measured;
        Width = 150;
        Height = 25;
    };
    std::vector<TRect> drawn;
    own->OnDrawItem = [&](TObject*, TCanvas* ACanvas, const TRect& ARect, bool) {
        drawn.push_back(ARect);
        ACanvas->GetBrush()->SetColor(clBlue);
        ACanvas->FillRect(ARect);
    };
    for (bool ownerDraw : {false, true}) {
        SCOPED_TRACE(ownerDraw);
        popup->OwnerDraw = ownerDraw;
        measured = 0;
        drawn.clear();
        EXPECT_EQ(own->IsOwnerDrawn(), ownerDraw);
        SetModalHook([&](const TModalLoopInfo& info) {
            UpdateWindow(info.Window);
            RECT r;
            GetClientRect(info.Window, &r);
            if (ownerDraw) {
                EXPECT_EQ(r.right, 154);   // the item's width and the menu's edges
                EXPECT_EQ(drawn.size(), 1u);
                if (!drawn.empty()) {
                    EXPECT_EQ(drawn[0].Height(), 25);
                    EXPECT_EQ(drawn[0].bottom, r.bottom - 2);
                    EXPECT_EQ(GetScreenPixel(info.Window, drawn[0].left + 5, drawn[0].top + 12), RGB(0, 0, 255));
                }
            } else {
                EXPECT_LT(r.right, 154);
                EXPECT_NE(GetScreenPixel(info.Window, r.right / 2, r.bottom - 4), RGB(0, 0, 255));
            }
            Input::KeyPress(VK_ESCAPE);
            return 0;
        });
        popup->Popup(150, 150);
        EXPECT_EQ(measured, ownerDraw ? 1 : 0);
        if (!ownerDraw) {
            EXPECT_TRUE(drawn.empty());
        }
    }
}

// An item drawn with its whole state sees whether it is highlighted, checked
// or disabled; an auto-check item turns its check before its click runs.
TEST_F(MenusBase, AdvancedDrawingSeesTheItemsStateAndAutoCheckTurnsTheCheck)
{
    TForm* form = new TForm(Application);
    form->Show();
    ProcessPendingMessages();
    auto* popup = new TPopupMenu(form);
    popup->OwnerDraw = true;
    std::map<String, TOwnerDrawState> states;
    auto add = [&](const char* ACaption, bool AEnabled, bool AChecked) {
        auto* item = new TMenuItem(popup);
        item->SetCaption(ACaption);
        item->SetEnabled(AEnabled);
        item->SetChecked(AChecked);
        item->OnAdvancedDrawItem = [&states, item](TObject*, TCanvas*, const TRect&, TOwnerDrawState AState) {
            states[item->GetCaption()] = AState;
        };
        popup->GetItems()->Add(item);
        return item;
    };
    TMenuItem* checked = add("&Checked", true, true);
    add("&Grey", false, false);
    TMenuItem* plain = add("&Plain", true, false);
    plain->AutoCheck = true;
    bool checkedInClick = false;
    plain->OnClick = [&](TObject*) { checkedInClick = plain->GetChecked(); };
    EXPECT_TRUE(checked->IsOwnerDrawn());
    SetModalHook([&](const TModalLoopInfo& info) {
        // The mouse over the first item highlights it.
        SendMessage(info.Window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));
        UpdateWindow(info.Window);
        EXPECT_EQ(states["&Checked"], (TOwnerDrawState{odSelected, odChecked}));
        EXPECT_EQ(states["&Grey"], (TOwnerDrawState{odGrayed, odDisabled}));
        EXPECT_EQ(states["&Plain"], TOwnerDrawState());
        // Down passes the disabled item; Enter chooses the plain one.
        Input::KeyPress(VK_DOWN);
        Input::KeyPress(VK_RETURN);
        return 0;
    });
    popup->Popup(150, 150);
    EXPECT_TRUE(checkedInClick);
    EXPECT_TRUE(plain->GetChecked());
    // A second click turns it off again; an item without auto-check keeps its check.
    plain->Click();
    EXPECT_FALSE(plain->GetChecked());
    checked->Click();
    EXPECT_TRUE(checked->GetChecked());
}

// A menu by handle shown for an owner window: the owner prepares it, measures
// and draws its owner-drawn item, and the choice comes back as a command,
// or as WM_COMMAND to the owner without TPM_RETURNCMD.
class TrackedMenu : public MenusBase {
protected:
    void SetUp() override
    {
        MenusBase::SetUp();
        // Keys reach a menu through the focused window.
        (new TForm(Application))->Show();
        ProcessPendingMessages();
        owner = AllocateHWnd([this](TMessage& M) {
            heard.push_back(M.Msg);
            if (M.Msg == WM_INITMENUPOPUP) initWith = reinterpret_cast<HMENU>(M.WParam);
            if (M.Msg == WM_MEASUREITEM) {
                auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam);
                measure = *mis;
                mis->itemWidth = 120;
                mis->itemHeight = 30;
                M.Result = 1;
            }
            if (M.Msg == WM_DRAWITEM) {
                auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam);
                draws.push_back(*dis);
                HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
                FillRect(dis->hDC, &dis->rcItem, red);
                DeleteObject(red);
                M.Result = 1;
            }
            if (M.Msg == WM_COMMAND) commands.push_back(static_cast<UINT>(M.WParam));
        });
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 10, "&Open\tCtrl+O");
        AppendMenu(menu, MF_SEPARATOR, 0);
        AppendMenu(menu, MF_STRING | MF_GRAYED, 30, "&Delete");
        AppendOwnerDrawnMenu(menu, 0, 40, 0xABC);
    }
    void TearDown() override
    {
        DestroyMenu(menu);
        DeallocateHWnd(owner);
        MenusBase::TearDown();
    }

    HWND owner = nullptr;
    HMENU menu = nullptr;
    HMENU initWith = nullptr;
    std::vector<UINT> heard, commands;
    MEASUREITEMSTRUCT measure;
    std::vector<DRAWITEMSTRUCT> draws;
};

TEST_F(TrackedMenu, TheChoiceComesBackAsItsCommand)
{
    struct Case {
        const char* what;
        std::function<int(const TModalLoopInfo&)> user;
        int answer;
    };
    const Case cases[] = {
        {"the hook chooses Open", [](const TModalLoopInfo&) { return 10; }, 10},
        {"the hook chooses the owner's item", [](const TModalLoopInfo&) { return 40; }, 40},
        {"a disabled item is not chosen", [](const TModalLoopInfo&) { return 30; }, 0},
        {"down twice skips the separator and the disabled item",
         [](const TModalLoopInfo&) {
             Input::KeyPress(VK_DOWN);
             Input::KeyPress(VK_DOWN);
             Input::KeyPress(VK_RETURN);
             return 0;
         },
         40},
        {"escape chooses nothing",
         [](const TModalLoopInfo&) {
             Input::KeyPress(VK_ESCAPE);
             return 0;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        SetModalHook(c.user);
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 150, 150, 0, owner, nullptr), c.answer);
        ProcessPendingMessages();
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), WM_INITMENUPOPUP);
        EXPECT_EQ(initWith, menu);
        EXPECT_TRUE(commands.empty());   // the answer is the only word of it
    }
    EXPECT_EQ(measure.CtlType, ODT_MENU);
    EXPECT_EQ(measure.itemID, 40u);
    EXPECT_EQ(measure.itemData, 0xABCu);
}

TEST_F(TrackedMenu, TheOwnerDrawsItsItemInTheMenuWindow)
{
    RECT client{};
    HWND shown = nullptr;
    SetModalHook([&](const TModalLoopInfo& info) {
        shown = info.Window;
        UpdateWindow(info.Window);
        GetClientRect(info.Window, &client);
        if (!draws.empty()) {
            const RECT& r = draws.back().rcItem;
            EXPECT_EQ(GetScreenPixel(info.Window, (r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(255, 0, 0));
        }
        // The menu's bottom right lies at the point asked.
        RECT wr;
        GetWindowRect(info.Window, &wr);
        EXPECT_EQ(wr.right, 300);
        EXPECT_EQ(wr.bottom, 250);
        Input::KeyPress(VK_ESCAPE);
        return 0;
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 300, 250, 0, owner, nullptr), 0);
    ASSERT_FALSE(draws.empty());
    const DRAWITEMSTRUCT& d = draws.back();
    EXPECT_EQ(d.CtlType, ODT_MENU);
    EXPECT_EQ(d.itemID, 40u);
    EXPECT_EQ(d.itemData, 0xABCu);
    EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(d.hwndItem, reinterpret_cast<HWND>(menu));
    EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 30);
    EXPECT_EQ(d.rcItem.bottom, client.bottom - 2);
    EXPECT_GE(client.right, 124);
    EXPECT_FALSE(IsWindow(shown));
}

TEST_F(TrackedMenu, WithoutReturnCmdTheOwnerHearsTheCommand)
{
    SetModalHook([](const TModalLoopInfo&) { return 10; });
    EXPECT_EQ(TrackPopupMenu(menu, 0, 150, 150, 0, owner, nullptr), 1);
    ProcessPendingMessages();
    EXPECT_EQ(commands, (std::vector<UINT>{10}));
    SetModalHook([](const TModalLoopInfo&) {
        Input::KeyPress(VK_ESCAPE);
        return 0;
    });
    EXPECT_EQ(TrackPopupMenu(menu, 0, 150, 150, 0, owner, nullptr), 0);
    ProcessPendingMessages();
    EXPECT_EQ(commands.size(), 1u);
    // Nothing shows for a menu or an owner that is not one.
    EXPECT_EQ(TrackPopupMenu(nullptr, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0);
}

}  // namespace

namespace {

// A form freed with the main menu it shows and the items it owns: the items
// go after the form has stopped being one, and their going reaches it no
// more (the sanitizers see any call that still does).
TEST_F(MenusBase, AFormFreesItsMainMenuAndItsOwnItems)
{
    auto* form = new TForm(nullptr);
    auto* menu = new TMainMenu(form);
    form->SetMenu(menu);
    auto* file = new TMenuItem(form);
    file->SetCaption("文件");
    menu->GetItems()->Add(file);
    auto* open = new TMenuItem(form);
    open->SetCaption("打开");
    file->Add(open);
    delete form;
}

}  // namespace
