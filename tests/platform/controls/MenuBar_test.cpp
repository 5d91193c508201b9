// The main menu bar of a form: where it lies, and opening it with the mouse,
// Alt, F10 and Alt+letter, walking it with the arrows, submenus.
#include <functional>

#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/SysMetrics.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

class MenuBarTest : public ControlsTest {
public:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(100, 100, 400, 300);
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 120, 21);
        save = new TButton(form);
        save->SetParent(form);
        save->SetCaption("&Save");
        save->SetBounds(10, 50, 75, 25);
        save->OnClick = [this](TObject*) { chosen.push_back("Save"); };
        menu = new TMainMenu(form);
        TMenuItem* file = Add(menu->GetItems(), "文件(&F)");
        Add(file, "新建(&N)");
        Add(file, "打开(&O)")->SetEnabled(false);
        Add(file, "-");
        TMenuItem* exportTo = Add(file, "导出(&E)");
        Add(exportTo, "&DXF");
        Add(exportTo, "图片(&P)");
        TMenuItem* editing = Add(menu->GetItems(), "编辑(&E)");
        Add(editing, "复制(&C)");
        Add(editing, "清除(&C)");   // the same letter as the item above
        TMenuItem* hidden = Add(menu->GetItems(), "隐藏(&I)");
        hidden->SetVisible(false);
        Add(hidden, "不见(&X)");
        Add(Add(menu->GetItems(), "帮助(&H)"), "关于(&A)");
        form->SetMenu(menu);
        form->Show();
        ProcessPendingMessages();
        edit->SetFocus();
        ProcessPendingMessages();
        // Every session of the bar runs on the input the test queued.
        SetModalHook([](const TModalLoopInfo&) { return 0; });
    }

    TMenuItem* Add(TMenuItem* parent, const String& caption)
    {
        auto* item = new TMenuItem(menu);
        item->SetCaption(caption);
        item->OnClick = [this, item](TObject*) { chosen.push_back(StripHotkey(item->GetCaption())); };
        parent->Add(item);
        return item;
    }

    // The screen point in the middle of bar item k (items are as wide as
    // their text in the menu font, with 7 pixels on either side).
    POINT BarItem(int k)
    {
        TMeasureCanvas canvas(Screen->GetMenuFont());
        TPoint origin = form->ClientToScreen(Point(0, 0));
        int x = origin.x;
        const char* captions[] = {"文件(F)", "编辑(E)", "帮助(H)"};
        for (int i = 0; i < k; ++i) x += canvas.TextWidth(captions[i]) + 14;
        return POINT{x + 8, origin.y - GetSystemMetrics(SM_CYMENU) / 2};
    }

    static void Click(POINT p)
    {
        Input::MouseMove(p);
        Input::MouseDown(TInputButton::Left, p);
        Input::MouseUp(TInputButton::Left, p);
    }

    static void AltWith(WORD vk)
    {
        Input::KeyDown(VK_MENU);
        Input::KeyPress(vk);
        Input::KeyUp(VK_MENU);
    }

    // The height of a menu row in the menu font.
    static int RowHeight()
    {
        TMeasureCanvas canvas(Screen->GetMenuFont());
        return canvas.TextHeight("Qg") + 6;
    }

    // The menu window shown last lies on top of every other window.
    static RECT SubmenuRect()
    {
        RECT r{};
        GetWindowRect(GetTopWindow(nullptr), &r);
        return r;
    }

    // The middle of row `row` of the drop-down under bar item k, given the
    // pixels of separators above it.
    POINT DropDownRow(int k, int row, int separators = 0)
    {
        TPoint origin = form->ClientToScreen(Point(0, 0));
        return POINT{BarItem(k).x + 12, origin.y + 2 + row * RowHeight() + separators + RowHeight() / 2};
    }

    TForm* form = nullptr;
    TEdit* edit = nullptr;
    TButton* save = nullptr;
    TMainMenu* menu = nullptr;
    std::vector<String> chosen;
};

TEST_F(MenuBarTest, TheBarTakesItsRoomAboveTheClientArea)
{
    RECT window, client;
    GetWindowRect(form->GetHandle(), &window);
    GetClientRect(form->GetHandle(), &client);
    TPoint origin = form->ClientToScreen(Point(0, 0));
    int caption = GetSystemMetrics(SM_CYCAPTION), frame = GetSystemMetrics(SM_CXSIZEFRAME);
    EXPECT_EQ(origin.y - window.top, frame + caption + GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(client.bottom, 300 - 2 * frame - caption - GetSystemMetrics(SM_CYMENU));
    // The bar answers the hit test as the menu; the client area stays the client's.
    POINT bar = BarItem(0);
    EXPECT_EQ(SendMessage(form->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(bar.x, bar.y)), HTMENU);
    EXPECT_EQ(SendMessage(form->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(origin.x + 5, origin.y + 5)), HTCLIENT);
    // Without the menu the client area grows back.
    form->SetMenu(nullptr);
    GetClientRect(form->GetHandle(), &client);
    EXPECT_EQ(client.bottom, 300 - 2 * frame - caption);
    EXPECT_EQ(form->GetClientRect().bottom, client.bottom);
}

TEST_F(MenuBarTest, KeysAndTheMouseChooseItems)
{
    struct Case {
        const char* what;
        std::function<void(MenuBarTest&)> user;
        std::vector<String> chosen;
    };
    const Case cases[] = {
        {"Alt, Down opens the first item, Enter runs it",
         [](MenuBarTest&) {
             Input::KeyPress(VK_MENU);
             Input::KeyPress(VK_DOWN);
             Input::KeyPress(VK_RETURN);
         },
         {"新建(N)"}},
        {"F10, Right, Enter opens the second item",
         [](MenuBarTest&) {
             Input::KeyPress(VK_F10);
             Input::KeyPress(VK_RIGHT);
             Input::KeyPress(VK_RETURN);
             Input::KeyPress(VK_RETURN);
         },
         {"复制(C)"}},
        {"Alt+F opens the file menu, N runs New", [](MenuBarTest&) {
             AltWith('F');
             Input::KeyPress('N');
         },
         {"新建(N)"}},
        {"the arrows skip a disabled item and a separator; Enter opens a submenu", [](MenuBarTest&) {
             AltWith('F');
             Input::KeyPress(VK_DOWN);      // past Open and the separator to Export
             Input::KeyPress(VK_RETURN);    // its submenu opens on its first item
             Input::KeyPress(VK_RETURN);
         },
         {"DXF"}},
        {"a letter opens a submenu, another letter runs its item", [](MenuBarTest&) {
             AltWith('F');
             Input::KeyPress('E');
             Input::KeyPress('P');
         },
         {"图片(P)"}},
        {"a letter two items carry steps to the next item carrying it; Enter runs the one highlighted",
         [](MenuBarTest&) {
             AltWith('E');               // the drop-down opens on 复制
             Input::KeyPress('C');       // 清除
             Input::KeyPress('C');       // 复制 again
             Input::KeyPress('C');       // 清除
             Input::KeyPress(VK_RETURN);
         },
         {"清除(C)"}},
        {"a letter two items carry runs neither", [](MenuBarTest&) {
             AltWith('E');
             Input::KeyPress('C');
             Input::KeyPress(VK_ESCAPE);
             Input::KeyPress(VK_ESCAPE);
         },
         {}},
        {"Right opens a submenu, Left closes it, Right on a plain item moves along the bar", [](MenuBarTest&) {
             AltWith('F');
             Input::KeyPress(VK_UP);        // from New up to Export, the last item
             Input::KeyPress(VK_RIGHT);     // into its submenu
             Input::KeyPress(VK_LEFT);      // back
             Input::KeyPress(VK_UP);        // New (Open is disabled)
             Input::KeyPress(VK_RIGHT);     // on to Edit
             Input::KeyPress(VK_RETURN);
         },
         {"复制(C)"}},
        {"the arrows wrap around the bar and skip hidden items", [](MenuBarTest&) {
             AltWith('F');
             Input::KeyPress(VK_LEFT);      // to Help
             Input::KeyPress(VK_RETURN);
         },
         {"关于(A)"}},
        {"Esc closes the drop-down, a second Esc leaves the bar", [](MenuBarTest&) {
             AltWith('H');
             Input::KeyPress(VK_ESCAPE);
             Input::KeyPress(VK_ESCAPE);
         },
         {}},
        {"Alt again leaves the bar", [](MenuBarTest&) {
             Input::KeyPress(VK_MENU);
             Input::KeyPress(VK_MENU);
         },
         {}},
        {"Alt with a button's letter presses the button", [](MenuBarTest&) { AltWith('S'); }, {"Save"}},
        {"a click opens a bar item, a click on an item runs it", [](MenuBarTest& t) {
             Click(t.BarItem(1));
             Click(t.DropDownRow(1, 0));
         },
         {"复制(C)"}},
        {"resting on an item with a submenu opens it", [](MenuBarTest& t) {
             Click(t.BarItem(0));
             // Once the drop-down shows (it lies on top), the mouse rests on
             // Export and clicks the second item of its submenu.
             SetModalHook([](const TModalLoopInfo&) {
                 RECT drop = SubmenuRect();
                 int h = RowHeight(), exportTop = 2 + 2 * h + 8;   // below New, Open and a separator
                 Input::MouseMove(POINT{drop.left + 20, drop.top + exportTop + h / 2});
                 int subTop = drop.top + exportTop - 2;
                 Click(POINT{drop.right - 3 + 20, subTop + 2 + h + h / 2});
                 return 0;
             });
         },
         {"图片(P)"}},
        {"a click elsewhere closes the menu", [](MenuBarTest& t) {
             Click(t.BarItem(0));
             Click(POINT{t.BarItem(0).x + 300, t.BarItem(0).y + 200});
         },
         {}},
        {"a second click on the open item closes it", [](MenuBarTest& t) {
             Click(t.BarItem(0));
             Click(t.BarItem(0));
         },
         {}},
        {"a disabled menu opens nothing to choose, by key or click", [](MenuBarTest& t) {
             t.menu->GetItems()->GetItem(1)->SetEnabled(false);
             AltWith('E');
             Input::KeyPress('C');
             Input::KeyPress(VK_DOWN);
             Input::KeyPress(VK_RETURN);
             Click(t.BarItem(1));
             Click(t.DropDownRow(1, 0));
             Input::KeyPress(VK_ESCAPE);
             Input::KeyPress(VK_ESCAPE);
         },
         {}},
        {"of two menus sharing a letter, the one that can open wins", [](MenuBarTest& t) {
             TMenuItem* edit = t.menu->GetItems()->GetItem(1);
             edit->SetCaption("编辑(&H)");
             edit->SetEnabled(false);
             AltWith('H');
             Input::KeyPress('A');
         },
         {"关于(A)"}},
        {"while both can, the first", [](MenuBarTest& t) {
             t.menu->GetItems()->GetItem(1)->SetEnabled(true);
             AltWith('H');
             Input::KeyPress(VK_RETURN);
         },
         {"复制(C)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chosen.clear();
        SetModalHook([](const TModalLoopInfo&) { return 0; });
        c.user(*this);
        ProcessPendingMessages();
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(ModalLoopDepth(), 0);
        // The edit keeps the focus through it all.
        EXPECT_EQ(GetFocus(), edit->GetHandle());
    }
}

}  // namespace
