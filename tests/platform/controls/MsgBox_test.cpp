// Message boxes answered by the user or by the modal hook.
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using MsgBoxBase = ControlsTest;

TEST_F(MsgBoxBase, MessageBoxesAreAnswered)
{
    SetModalHook([](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Kind, "messagebox");
        EXPECT_EQ(info.Caption, "提示");
        EXPECT_EQ(info.Text, "要保存文件吗？");
        EXPECT_EQ(info.Flags, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
        return IDNO;
    });
    EXPECT_EQ(Application->MessageBox("要保存文件吗？", "提示", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);

    struct Case {
        UINT flags;
        std::function<void()> user;
        int answer;
    };
    const Case cases[] = {
        {MB_OKCANCEL, [] { Input::KeyPress(VK_ESCAPE); }, IDCANCEL},
        {MB_OK, [] { Input::KeyPress(VK_ESCAPE); }, IDOK},
        {MB_YESNO, [] { Input::KeyPress(VK_RETURN); }, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, [] { Input::KeyPress(VK_RETURN); }, IDNO},
        {MB_YESNO, [] { Input::Type("n"); }, IDNO},
        {MB_ABORTRETRYIGNORE, [] { Input::Type("i"); }, IDIGNORE},
    };
    for (const Case& c : cases) {
        SetModalHook([&](const TModalLoopInfo&) {
            c.user();
            return 0;
        });
        EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.flags), c.answer) << c.flags;
    }
}

// The icon the flags name stands at the box's upper left, the text beside
// it: a stop sign's white cross on red, a question mark or an "i" in white
// on blue, a black exclamation mark on a yellow triangle. Points are in the
// icon's 32-pixel square, which starts 16 pixels in from the client's corner.
TEST_F(MsgBoxBase, EachKindOfBoxShowsItsIcon)
{
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), red = RGB(0xD0, 0x20, 0x20),
                   blue = RGB(0x10, 0x50, 0xC0), yellow = RGB(255, 255, 0), face = ColorToRGB(clBtnFace);
    struct Spot {
        int x, y;
        COLORREF colour;
    };
    struct Case {
        UINT flags;
        std::vector<Spot> spots;
    } const cases[] = {
        // The ring of the hook at its top, the dot, the disc left of the glyph, outside the disc.
        {MB_YESNO | MB_ICONQUESTION, {{16, 6, white}, {16, 25, white}, {6, 16, blue}, {1, 1, face}}},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {{16, 6, white}, {6, 16, blue}}},
        {MB_OK | MB_ICONHAND, {{16, 16, white}, {6, 16, red}, {1, 1, face}}},
        {MB_OK | MB_ICONEXCLAMATION, {{16, 15, black}, {16, 26, black}, {8, 27, yellow}, {2, 2, face}}},
        {MB_OK | MB_ICONINFORMATION, {{16, 8, white}, {16, 20, white}, {8, 16, blue}}},
        // No icon: the text starts where an icon would stand.
        {MB_OK, {{1, 1, face}, {16, 16, face}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        int textLeft = -1;
        SetModalHook([&](const TModalLoopInfo& info) {
            UpdateWindow(info.Window);
            for (const Spot& s : c.spots)
                EXPECT_EQ(GetScreenPixel(info.Window, 16 + s.x, 16 + s.y), s.colour) << s.x << "," << s.y;
            auto* box = dynamic_cast<TCustomForm*>(TWinControl::FindControl(info.Window));
            for (TControl* control : box->GetControls())
                if (dynamic_cast<TLabel*>(control)) textLeft = control->GetLeft();
            return IDOK;
        });
        MessageBox(nullptr, "要保存文件吗？", "提示", c.flags);
        EXPECT_EQ(textLeft, (c.flags & 0xF0) ? 16 + 32 + 12 : 16);
    }
}

// Every button of a message box lies whole inside the box's client area,
// for each set of buttons and for texts short and long.
TEST_F(MsgBoxBase, TheButtonsAreWholeInsideTheBox)
{
    const UINT flagSets[] = {MB_OK, MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL};
    const String texts[] = {"短", String(300, 'x'), "第一行\n第二行\n第三行"};
    for (UINT flags : flagSets)
        for (const String& text : texts) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " text " << text.size());
            int buttons = 0;
            SetModalHook([&](const TModalLoopInfo& info) {
                auto* box = dynamic_cast<TCustomForm*>(TWinControl::FindControl(info.Window));
                EXPECT_NE(box, nullptr);
                if (!box) return IDCANCEL;
                RECT client;
                GetClientRect(info.Window, &client);
                EXPECT_EQ(box->GetClientRect(), client);
                for (TControl* c : box->GetControls()) {
                    TRect b = c->GetBoundsRect();
                    EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= client.right && b.bottom <= client.bottom)
                        << c->ClassName() << " " << b.left << "," << b.top << "," << b.right << "," << b.bottom
                        << " in " << client.right << "x" << client.bottom;
                    if (dynamic_cast<TButton*>(c)) {
                        ++buttons;
                        // Room below the buttons, as the box was laid out.
                        EXPECT_EQ(client.bottom - b.bottom, 12);
                    }
                }
                return IDCANCEL;
            });
            MessageBox(nullptr, text, "caption", flags);
            EXPECT_GT(buttons, 0);
        }
}

// A box is wide enough for its title to show whole beside the title bar's
// buttons, however short its text.
TEST_F(MsgBoxBase, TheTitleFitsAboveAShortText)
{
    const String titles[] = {"Run script", "运行脚本", "钻孔柱状图脚本文件的运行结果"};
    for (const String& title : titles) {
        SCOPED_TRACE(title);
        int width = 0;
        SetModalHook([&](const TModalLoopInfo& info) {
            RECT client;
            GetClientRect(info.Window, &client);
            width = client.right;
            return IDOK;
        });
        MessageBox(nullptr, "短", title, MB_OK);
        // The title in the caption font, as the frame draws it.
        NONCLIENTMETRICS ncm;
        SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font = CreateFontIndirect(&ncm.lfCaptionFont);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE text{};
        GetTextExtentPoint32(dc, title, &text);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        EXPECT_GT(text.cx, 40);
        EXPECT_GE(width, text.cx + 3 * GetSystemMetrics(SM_CXSIZE) + 8) << text.cx;
    }
}

// A message with a five-megabyte token (a damaged file's line, quoted whole
// by a careless caller): measured, wrapped and drawn without an overflow, and
// the box stays within the screen.
TEST_F(MsgBoxBase, AHugeTokenIsLaidOutWithinTheScreen)
{
    for (const String& token : {"错误：" + String(5 << 20, '7')}) {
        bool seen = false;
        SetModalHook([&](const TModalLoopInfo& info) {
            seen = true;
            RECT box;
            GetWindowRect(info.Window, &box);
            EXPECT_GT(box.right - box.left, 0);
            EXPECT_LE(box.right - box.left, GetSystemMetrics(SM_CXSCREEN));
            EXPECT_LE(box.bottom - box.top, GetSystemMetrics(SM_CYSCREEN));
            UpdateWindow(info.Window);   // drawn now, with the huge line in it
            return IDOK;
        });
        EXPECT_EQ(MessageBox(nullptr, token, "caption", MB_OK), IDOK);
        EXPECT_TRUE(seen);
    }
}

// A box grows with its text up to three fifths of the screen's width, then
// wraps (a word wider than that too) and grows in height: every text shows
// whole, short or long, Chinese or not, on one line or several, and so does
// the title. The program's boxes (Application->MessageBox) and the drawing
// program's (MessageBox with its window) are the same box.
TEST_F(MsgBoxBase, TheBoxGrowsToShowItsTextWhole)
{
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const int maxWidth = (work.right - work.left) * 3 / 5;
    const String damaged = "不能打开 /home/地质/测区/damaged-truncated.dxf：\"/home/地质/测区/damaged-truncated.dxf\" "
                           "line 8484: LWPOLYLINE 2A7F claims 219 vertices but holds 199.";
    String chinese;
    for (int i = 0; i < 60; ++i) chinese += "剖面数据";
    const struct {
        const char* Name;
        String Text;
        bool Wraps;   // wider than the box may grow
    } cases[] = {
        {"short", "短", false},
        {"one line just under the width", String(40, 'x'), false},
        {"a damaged file's reason", damaged, false},
        {"Chinese without spaces", chinese, true},
        {"several lines", "第一行\r\n第二行比较长一些\r\n\r\n第四行", false},
        {"a long path as one word", "/" + String(400, 'p') + "/剖面.dxf", true},
    };
    const String title = "洛凡[Lorvane]  - 2011";
    for (const bool viaApplication : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(String(c.Name) + (viaApplication ? " (the program)" : " (the drawing program)"));
            int clientW = 0;
            TLabel* label = nullptr;
            TRect labelBounds;
            SetModalHook([&](const TModalLoopInfo& info) {
                auto* box = dynamic_cast<TCustomForm*>(TWinControl::FindControl(info.Window));
                EXPECT_NE(box, nullptr);
                if (!box) return IDOK;
                RECT client;
                GetClientRect(info.Window, &client);
                clientW = client.right;
                for (TControl* ctl : box->GetControls())
                    if (auto* l = dynamic_cast<TLabel*>(ctl)) label = l;
                EXPECT_NE(label, nullptr);
                if (!label) return IDOK;
                labelBounds = label->GetBoundsRect();
                // The text as the label draws it, measured at the label's width: it fits.
                HDC dc = CreateCompatibleDC(nullptr);
                const LOGFONT lf = label->GetFont()->GetLogFont();
                HFONT font = CreateFontIndirect(&lf);
                HGDIOBJ old = SelectObject(dc, font);
                RECT need{0, 0, labelBounds.Width(), 0};
                const UINT wrap = label->GetWordWrap() ? DT_WORDBREAK | DT_EDITCONTROL : 0;
                DrawText(dc, c.Text, &need, wrap | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
                SelectObject(dc, old);
                DeleteObject(font);
                DeleteDC(dc);
                EXPECT_LE(need.right, labelBounds.Width());
                EXPECT_LE(need.bottom, labelBounds.Height());
                EXPECT_LE(labelBounds.right + 16, client.right);
                EXPECT_EQ(label->GetWordWrap(), c.Wraps);
                return IDOK;
            });
            if (viaApplication)
                Application->MessageBox(c.Text, title, MB_OK | MB_ICONWARNING);
            else
                MessageBox(nullptr, c.Text, title, MB_OK | MB_ICONWARNING);
            ASSERT_NE(label, nullptr);
            // Up to the share of the screen, and no wider than its text needs.
            EXPECT_LE(clientW, maxWidth);
            if (c.Wraps) EXPECT_EQ(clientW, maxWidth);
        }
    }
}

// Ctrl+C (or Ctrl+Insert) in a box copies its title and whole text, as
// desktop message boxes do, and leaves the box open; other keys copy nothing.
TEST_F(MsgBoxBase, CtrlCCopiesTheTitleAndText)
{
    const String text = "\"/数据/坏.dxf\" line 6: unknown command \"_BOGUS\".\r\n第二行";
    const String copied = "---------------------------\n运行脚本\n---------------------------\n"
                          "\"/数据/坏.dxf\" line 6: unknown command \"_BOGUS\".\n第二行\n"
                          "---------------------------\n";
    const struct {
        const char* Name;
        WORD Key;
        bool Ctrl;
        String Clipboard;
    } cases[] = {
        {"Ctrl+C", 'C', true, copied},
        {"Ctrl+Insert", VK_INSERT, true, copied},
        {"C alone", 'C', false, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Clipboard()->SetAsText("before");
        bool open = false;
        SetModalHook([&](const TModalLoopInfo& info) {
            Input::HoldModifiers(false, c.Ctrl, false);
            Input::KeyPress(c.Key);
            Input::ReleaseModifiers();
            ProcessPendingMessages();
            open = IsWindowVisible(info.Window);
            Input::KeyPress(VK_ESCAPE);
            return 0;
        });
        EXPECT_EQ(MessageBox(nullptr, text, "运行脚本", MB_OK | MB_ICONWARNING), IDOK);
        EXPECT_TRUE(open);
        EXPECT_EQ(Clipboard()->GetAsText(), c.Clipboard);
    }
}

// A box or dialog raised while a dialog is up belongs to the window it
// answers: to the owner given (its top-level window), or to the window that
// was active when none is given. Raising that window raises the box with it,
// as the window manager keeps a transient window above its owner; the
// dialog belongs to the main window again once the box has gone.
TEST_F(MsgBoxBase, ABoxBelongsToTheWindowItAnswers)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(0, 0, 400, 300);
    main->Show();
    TForm* dialog = new TForm(Application);
    dialog->SetCaption("对话框");
    dialog->SetBounds(40, 40, 240, 160);
    auto* edit = new TEdit(dialog);
    edit->SetParent(dialog);
    ASSERT_EQ(GetWindow(dialog->GetHandle(), GW_OWNER), main->GetHandle());
    auto above = [](HWND a, HWND b) {
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
            if (h == a) return true;
            if (h == b) return false;
        }
        return false;
    };
    struct Case {
        const char* name;
        std::function<int()> raise;
        HWND owner;
    } const cases[] = {
        {"owner: the dialog", [&] { return MessageBox(dialog->GetHandle(), "t", "c", MB_OK); }, dialog->GetHandle()},
        {"owner: a control in the dialog", [&] { return MessageBox(edit->GetHandle(), "t", "c", MB_OK); },
         dialog->GetHandle()},
        {"owner: the main window", [&] { return MessageBox(main->GetHandle(), "t", "c", MB_OK); }, main->GetHandle()},
        {"no owner", [&] { return MessageBox(nullptr, "t", "c", MB_OK); }, dialog->GetHandle()},
        {"the application's box", [&] { return Application->MessageBox("t", "c", MB_OK); }, dialog->GetHandle()},
        {"a dialog over the dialog",
         [&] {
             TForm second(nullptr);
             second.SetCaption("第二个");
             return second.ShowModal();
         },
         dialog->GetHandle()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int boxes = 0;
        SetModalHook([&](const TModalLoopInfo& info) {
            if (info.Window == dialog->GetHandle()) {
                EXPECT_EQ(GetActiveWindow(), dialog->GetHandle());
                c.raise();
                return mrOk;
            }
            ++boxes;
            EXPECT_EQ(GetWindow(info.Window, GW_OWNER), c.owner);
            EXPECT_TRUE(above(info.Window, dialog->GetHandle()));
            SetWindowPos(c.owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            EXPECT_TRUE(above(info.Window, c.owner));
            return IDOK;
        });
        EXPECT_EQ(dialog->ShowModal(), mrOk);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(GetWindow(dialog->GetHandle(), GW_OWNER), main->GetHandle());
    }
}

}  // namespace
