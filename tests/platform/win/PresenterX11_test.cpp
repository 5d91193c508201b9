// The X11 presenter as a desktop program under a real X server: the window
// manager frames captioned windows and what it (or the user) does to them
// reaches the program; titles read back in UTF-8; owned dialogs are
// transient and modal; pop-ups place themselves; the clipboard is shared
// with other programs; keys and composed text arrive as the user typed them;
// other programs' windows are found and brought to the front.

#include "tests/platform/win/WinTestFixture.h"

// Before the X11 headers, whose macros would meet its names.
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/PresenterX11Internal.h"
#include "platform/win/SysMenu.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/win/Clipboard.h"
#include "platform/win/FeedbackWindow.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/support/X11Screen.h"
#include "tests/support/XServer.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::WaitUntil;
using testsupport::XServer;

// A window system showing on a private X server, with a connection of the
// test's own to look at what the server shows.
class X11Desktop : public WinTest {
protected:
    void Start(bool windowManager)
    {
        XServer::Options o;
        o.WindowManager = windowManager;
        server = std::make_unique<XServer>(o);
        display = std::make_unique<ScopedEnv>("DISPLAY", server->Name().c_str());
        String error;
        ASSERT_TRUE(StartX11Presenter(&error)) << error;
        look = XOpenDisplay(server->Name().c_str());
        ASSERT_NE(look, nullptr);
    }
    void TearDown() override
    {
        if (look) XCloseDisplay(look);
        StopX11Presenter();
        WinTest::TearDown();
    }

    // Runs the queue until done answers true (or a generous limit passes).
    bool Until(const std::function<bool()>& done)
    {
        return WaitUntil(done, 20000, [] { ProcessPendingMessages(); });
    }
    std::string Run(const std::vector<std::string>& argv, const std::string& input = std::string())
    {
        return server->Run(argv, [] { ProcessPendingMessages(); }, input);
    }

    // The X window whose UTF-8 title is the given one (0 while there is none).
    ::Window XWindowTitled(const String& title) { return Search(DefaultRootWindow(look), title); }
    ::Window Search(::Window w, const String& title)
    {
        Atom utf8 = XInternAtom(look, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        bool match = XGetWindowProperty(look, w, XInternAtom(look, "_NET_WM_NAME", False), 0, 1024, False, utf8,
                                        &type, &format, &n, &after, &data) == Success &&
                     data && String(reinterpret_cast<const char*>(data), n) == title;
        if (data) XFree(data);
        if (match) return w;
        ::Window root, parent, *children = nullptr;
        unsigned int count = 0;
        ::Window found = 0;
        if (XQueryTree(look, w, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) found = Search(children[i], title);
            if (children) XFree(children);
        }
        return found;
    }
    // Whether the window manager has taken the window on (it marks its state).
    bool Managed(::Window w) { return testsupport::ManagedByWindowManager(look, w); }
    RECT PlaceOnScreen(::Window w)
    {
        XWindowAttributes wa;
        if (!XGetWindowAttributes(look, w, &wa)) return RECT{};
        int x = 0, y = 0;
        ::Window child;
        XTranslateCoordinates(look, w, DefaultRootWindow(look), 0, 0, &x, &y, &child);
        return RECT{x, y, x + wa.width, y + wa.height};
    }
    static std::string Id(::Window w) { return std::to_string(w); }

    // How many pixels of the client area differ between the screen and the
    // headless picture; -1 while the screen cannot be read.
    int ClientPixelsDiffering(HWND h) { return x11test::ClientPixelsDiffering(look, h); }

    // Paints the client area in bands, so that any misplaced pixel shows.
    void PaintBands()
    {
        rec.handlers[WM_PAINT] = [](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT c;
            GetClientRect(h, &c);
            for (int i = 0; i * 10 < c.bottom; ++i) {
                RECT band{c.left, i * 10, c.right, i * 10 + 10};
                HBRUSH b = CreateSolidBrush(RGB(static_cast<BYTE>(i * 30), static_cast<BYTE>(255 - i * 20), 77));
                FillRect(dc, &band, b);
                DeleteObject(b);
            }
            EndPaint(h, &ps);
            return 0;
        };
    }

    std::unique_ptr<XServer> server;
    std::unique_ptr<ScopedEnv> display;
    Display* look = nullptr;
};

TEST_F(X11Desktop, TheTitleGoesOutInUtf8WithTheProgramsClass)
{
    Start(false);
    HWND h = TopLevel(RECT{20, 20, 320, 220}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(h, "剖面图 — 1号");
    ::Window w = 0;
    ASSERT_TRUE(Until([&] { return (w = XWindowTitled("剖面图 — 1号")) != 0; }));
    ScopedEnv utf8("LC_ALL", "C.UTF-8");
    std::string props = Run({"xprop", "-id", Id(w), "_NET_WM_NAME", "WM_CLASS"});
    EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"剖面图 — 1号\""), std::string::npos) << props;
    EXPECT_NE(props.find("WM_CLASS(STRING) = \"lorvane\", \"lorvane\""), std::string::npos) << props;
    // A new title follows.
    SetWindowText(h, "地形图");
    EXPECT_TRUE(Until([&] { return XWindowTitled("地形图") == w; }));
    // A title that is not UTF-8 (a GBK file name from an archive) goes out converted, or escaped.
    SetWindowText(h, "lorvane-cad - \xB5\xD8\xD0\xCE\xCD\xBC.dxf");
    EXPECT_TRUE(Until([&] { return XWindowTitled("lorvane-cad - 地形图.dxf") == w; }));
    SetWindowText(h, "lorvane-cad - map\xFF.dxf");
    EXPECT_TRUE(Until([&] { return XWindowTitled("lorvane-cad - map\\xFF.dxf") == w; }));
}

// A program that names itself is known to the desktop by its own class.
TEST_F(X11Desktop, AProgramThatNamesItselfHasItsOwnClass)
{
    SetX11ProgramClass("lorvane-cad", "Lorvane-cad");
    auto back = guard::on_exit([] { SetX11ProgramClass("lorvane", "lorvane"); });
    Start(false);
    HWND h = TopLevel(RECT{20, 20, 320, 220}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(h, "drawing");
    ::Window w = 0;
    ASSERT_TRUE(Until([&] { return (w = XWindowTitled("drawing")) != 0; }));
    EXPECT_NE(Run({"xprop", "-id", Id(w), "WM_CLASS"}).find("WM_CLASS(STRING) = \"lorvane-cad\", \"Lorvane-cad\""),
              std::string::npos);
}

TEST_F(X11Desktop, TheScreenShowsTheClientAreaOfAFramedWindow)
{
    Start(false);
    PaintBands();
    HWND h = TopLevel(RECT{30, 40, 330, 240}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(h, "client");
    ::Window w = 0;
    ASSERT_TRUE(Until([&] { return (w = XWindowTitled("client")) != 0; }));
    // The X window is the client area: the frame is the window manager's.
    RECT cr;
    GetClientRect(h, &cr);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    EXPECT_TRUE(Until([&] { return PlaceOnScreen(w) == (RECT{o.x, o.y, o.x + cr.Width(), o.y + cr.Height()}); }));
    EXPECT_TRUE(Until([&] { return ClientPixelsDiffering(h) == 0; })) << ClientPixelsDiffering(h);
}

TEST_F(X11Desktop, MovesAndSizesFromTheWindowManagerReachTheWindow)
{
    Start(true);
    PaintBands();
    HWND h = TopLevel(RECT{40, 50, 440, 350}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(h, "sized from outside");
    ::Window w = 0;
    ASSERT_TRUE(Until([&] { return (w = XWindowTitled("sized from outside")) != 0 && Managed(w); }));
    rec.Clear();
    Run({"xdotool", "windowsize", Id(w), "520", "330"});
    ASSERT_TRUE(Until([&] {
        RECT c;
        GetClientRect(h, &c);
        return c.Width() == 520 && c.Height() == 330;
    }));
    ASSERT_FALSE(rec.Of(WM_SIZE).empty());
    EXPECT_EQ(rec.Of(WM_SIZE).back().lParam, MAKELPARAM(520, 330));
    // The new area is painted: no band of nothing where the window grew.
    EXPECT_TRUE(Until([&] { return ClientPixelsDiffering(h) == 0; })) << ClientPixelsDiffering(h);

    Run({"xdotool", "windowmove", Id(w), "150", "120"});
    // Where the program has the client area is where the screen shows it.
    EXPECT_TRUE(Until([&] {
        POINT o{0, 0};
        ClientToScreen(h, &o);
        RECT placed = PlaceOnScreen(w);
        return o.x == placed.left && o.y == placed.top && o.x != 0 && (placed.left != 40 || placed.top != 50);
    }));
    EXPECT_TRUE(Until([&] { return ClientPixelsDiffering(h) == 0; })) << ClientPixelsDiffering(h);
}

// The window manager's close (its button, its Alt+F4) reaches a window as
// its close command, unless the window waits on a modal one: then it takes
// no input, and the close is dropped.
TEST_F(X11Desktop, TheWindowManagersCloseReachesOnlyAWindowThatTakesInput)
{
    Start(false);
    // Two windows side by side: one that waits, and another to pace the test.
    HWND windows[2];
    ::Window x[2] = {0, 0};
    const char* titles[2] = {"等候", "另一个"};
    for (int i = 0; i < 2; ++i) {
        windows[i] = TopLevel(RECT{20 + 320 * i, 20, 320 + 320 * i, 220}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        SetWindowText(windows[i], titles[i]);
        ASSERT_TRUE(Until([&] { return (x[i] = XWindowTitled(titles[i])) != 0; }));
    }
    const HWND waiting = windows[0], other = windows[1];
    const ::Window w = x[0], o = x[1];
    // Asked to close, a window stays: the test counts the asking.
    rec.handlers[WM_CLOSE] = [](HWND, WPARAM, LPARAM) -> std::optional<LRESULT> { return 0; };
    auto askClose = [&](::Window x) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = x;
        e.xclient.message_type = XInternAtom(look, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(look, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(look, x, False, NoEventMask, &e);
        XFlush(look);
    };
    auto closesOf = [&](HWND h) {
        size_t n = 0;
        for (const LoggedMessage& m : rec.Of(WM_CLOSE)) n += m.hwnd == h;
        return n;
    };
    rec.Clear();
    EnableWindow(waiting, false);
    askClose(w);
    // The other window's asking, sent after, arrives after the first was read.
    askClose(o);
    ASSERT_TRUE(Until([&] { return closesOf(other) == 1; }));
    EXPECT_EQ(closesOf(waiting), 0u);
    EnableWindow(waiting, true);
    askClose(w);
    EXPECT_TRUE(Until([&] { return closesOf(waiting) == 1; }));
}

TEST_F(X11Desktop, OwnedDialogsAreTransientAndModalWhileTheOwnerWaits)
{
    Start(false);
    HWND owner = TopLevel(RECT{20, 20, 420, 320}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(owner, "owner");
    ::Window ow = 0;
    ASSERT_TRUE(Until([&] { return (ow = XWindowTitled("owner")) != 0; }));
    EnableWindow(owner, false);
    HWND dialog = TopLevel(RECT{60, 60, 260, 200}, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, owner);
    SetWindowText(dialog, "dialog");
    ShowWindow(dialog, SW_SHOW);
    ::Window dw = 0;
    ASSERT_TRUE(Until([&] { return (dw = XWindowTitled("dialog")) != 0; }));
    ::Window transientFor = 0;
    EXPECT_TRUE(XGetTransientForHint(look, dw, &transientFor));
    EXPECT_EQ(transientFor, ow);
    std::string props = Run({"xprop", "-id", Id(dw), "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE"});
    EXPECT_NE(props.find("_NET_WM_STATE_MODAL"), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << props;
}

TEST_F(X11Desktop, PopupsPlaceThemselves)
{
    Start(true);
    HWND popup = TopLevel(RECT{100, 110, 260, 230}, WS_POPUP | WS_BORDER | WS_VISIBLE);
    // The only override-redirect window at the pop-up's place is its own, unframed.
    auto overrideAtPlace = [&] {
        ::Window root, parent, *children = nullptr;
        unsigned int n = 0;
        bool found = false;
        if (XQueryTree(look, DefaultRootWindow(look), &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i) {
                XWindowAttributes wa;
                if (XGetWindowAttributes(look, children[i], &wa) && wa.override_redirect && wa.x == 100 &&
                    wa.y == 110 && wa.width == 160 && wa.height == 120 && wa.map_state == IsViewable)
                    found = true;
            }
            if (children) XFree(children);
        }
        return found;
    };
    EXPECT_TRUE(Until(overrideAtPlace));
    EXPECT_TRUE(IsWindowVisible(popup));
}

TEST_F(X11Desktop, TextCopiedHereIsPastedElsewhereAndTheOtherWay)
{
    Start(false);
    HWND h = TopLevel(RECT{20, 20, 220, 120}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ProcessPendingMessages();
    SetClipboardText("倾角 35° dip");
    EXPECT_EQ(Run({"xclip", "-o", "-selection", "clipboard"}), "倾角 35° dip");
    EXPECT_EQ(Run({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}).find("UTF8_STRING") != std::string::npos,
              true);
    // A program that asks for STRING gets Latin-1, with '?' for what Latin-1 lacks.
    EXPECT_EQ(Run({"xclip", "-o", "-selection", "clipboard", "-t", "STRING"}), "?? 35\xB0 dip");
    // The text outlives the window it was copied from.
    DestroyWindow(h);
    ProcessPendingMessages();
    EXPECT_EQ(Run({"xclip", "-o", "-selection", "clipboard"}), "倾角 35° dip");

    // Another program takes the clipboard: its text is what a paste gets.
    server->Start({"xclip", "-quiet", "-i", "-selection", "clipboard"}, "钻孔 ZK1\n第二行");
    String pasted;
    EXPECT_TRUE(Until([&] { return GetClipboardText(&pasted) && pasted == "钻孔 ZK1\n第二行"; })) << pasted;
    EXPECT_TRUE(ClipboardHasText());
    // A picture on the clipboard is no text to paste.
    server->Start({"xclip", "-quiet", "-i", "-selection", "clipboard", "-t", "image/png"}, "\x89PNG");
    EXPECT_TRUE(Until([&] { return !ClipboardHasText(); }));
    EXPECT_FALSE(GetClipboardText(&pasted));
    // Emptied here, the clipboard is nobody's.
    SetClipboardText("x");
    EmptyClipboard();
    EXPECT_FALSE(ClipboardHasText());
    EXPECT_THROW(Run({"xclip", "-o", "-selection", "clipboard"}), std::runtime_error);
}

// The primary selection is the display's: what is selected here another
// program pastes with its middle button, and the other way.
TEST_F(X11Desktop, ThePrimarySelectionIsSharedWithOtherPrograms)
{
    Start(false);
    HWND h = TopLevel(RECT{20, 20, 220, 120}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ProcessPendingMessages();
    SetPrimarySelection("选中的 35° dip");
    EXPECT_EQ(Run({"xclip", "-o", "-selection", "primary"}), "选中的 35° dip");
    // The clipboard is another selection: copying leaves the primary one alone.
    SetClipboardText("copied");
    EXPECT_EQ(Run({"xclip", "-o", "-selection", "primary"}), "选中的 35° dip");
    DestroyWindow(h);
    ProcessPendingMessages();

    server->Start({"xclip", "-quiet", "-i", "-selection", "primary"}, "另一程序 selected");
    String pasted;
    EXPECT_TRUE(Until([&] { return GetPrimarySelection(&pasted) && pasted == "另一程序 selected"; })) << pasted;
    String copied;
    EXPECT_TRUE(GetClipboardText(&copied));
    EXPECT_EQ(copied, "copied");
}

TEST_F(X11Desktop, KeysTypeTheCharactersTheKeyboardMakes)
{
    Start(false);
    HWND h = TopLevel(RECT{20, 20, 220, 120}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(h, "typing");
    ::Window w = 0;
    ASSERT_TRUE(Until([&] { return (w = XWindowTitled("typing")) != 0; }));
    SetFocus(h);
    Run({"xdotool", "windowfocus", "--sync", Id(w)});
    // A French keyboard: é and ° are keys of their own there, and a and z swap places.
    Run({"setxkbmap", "-layout", "fr"});
    Run({"xdotool", "type", "--delay", "0", "aé°Z!"});
    std::u32string typed;
    EXPECT_TRUE(Until([&] {
        typed.clear();
        for (const auto& m : rec.Of(WM_CHAR)) typed.push_back(static_cast<char32_t>(m.wParam));
        return typed == U"aé°Z!";
    })) << testing::PrintToString(std::vector<uint32_t>(typed.begin(), typed.end()));
}

// Alt+F4 closes a window through the window manager, which takes the
// keyboard for the chord: the Alt's release never reaches the program. When
// the keyboard comes back to the other window, Alt is up: a letter typed
// there is a letter, not a menu's accelerator.
TEST_F(X11Desktop, AnAltTheWindowManagerTookIsUpWhenTheKeyboardComesBack)
{
    Start(true);
    HWND stays = TopLevel(RECT{20, 20, 320, 220}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(stays, "stays");
    HWND closes = TopLevel(RECT{80, 80, 380, 280}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(closes, "closes");
    ::Window sw = 0, cw = 0;
    ASSERT_TRUE(Until([&] {
        return (sw = XWindowTitled("stays")) && (cw = XWindowTitled("closes")) && Managed(sw) && Managed(cw);
    }));
    // While the window manager hands the focus from one window to another
    // the focus can rest on no window, and xdotool then fails: not yet.
    const auto tried = [&](const std::vector<std::string>& argv, std::string* answer) {
        try {
            const std::string said = Run(argv);
            if (answer) *answer = said;
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    };
    ASSERT_TRUE(Until([&] { return tried({"xdotool", "windowactivate", "--sync", Id(cw)}, nullptr); }));
    ASSERT_TRUE(Until([&] { return GetActiveWindow() == closes; }));
    SetFocus(closes);
    Run({"xdotool", "key", "--delay", "0", "alt+F4"});
    ASSERT_TRUE(Until([&] { return !IsWindow(closes); }));
    ASSERT_TRUE(Until([&] {
        std::string focus;
        return tried({"xdotool", "getwindowfocus"}, &focus) && focus == Id(sw) + "\n";
    }));
    ASSERT_TRUE(Until([&] { return GetActiveWindow() == stays; }));
    SetFocus(stays);
    rec.Clear();
    Run({"xdotool", "type", "--delay", "0", "d"});
    ASSERT_TRUE(Until([&] { return !rec.Seen({WM_CHAR, WM_SYSCHAR}).empty(); }));
    EXPECT_EQ(rec.Seen({WM_CHAR, WM_SYSCHAR}), (std::vector<std::pair<HWND, UINT>>{{stays, WM_CHAR}}));
    EXPECT_GE(GetKeyState(VK_MENU), 0);
}

// Keys typed ahead of a busy program while the keyboard leaves its window
// and comes back, an Alt held all along: the program reads them all once
// the Alt is up again, its release waiting behind the letter, and the
// letter is still an Alt chord (Alt+O and the arrows typed ahead of a
// menu reach the menu, not the window under it).
TEST_F(X11Desktop, AnAltHeldWhileTheKeyboardCameBackHoldsForTheKeysTypedAhead)
{
    Start(false);
    HWND h = TopLevel(RECT{20, 20, 220, 120}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(h, "typed ahead");
    ::Window w = 0;
    ASSERT_TRUE(Until([&] { return (w = XWindowTitled("typed ahead")) != 0; }));
    const ::Window other = XCreateSimpleWindow(look, DefaultRootWindow(look), 300, 20, 100, 100, 0, 0, 0xFFFFFF);
    XMapWindow(look, other);
    XSync(look, False);
    auto destroy = guard::on_exit([&] {
        XDestroyWindow(look, other);
        XSync(look, False);
    });
    SetFocus(h);
    Run({"xdotool", "windowfocus", "--sync", Id(w)});
    ASSERT_TRUE(Until([&] { return GetActiveWindow() == h; }));
    rec.Clear();
    // The program answers nothing while these are typed.
    server->Run({"sh", "-c",
                 "xdotool keydown alt && xdotool windowfocus --sync " + Id(other) + " && xdotool windowfocus --sync " +
                     Id(w) + " && xdotool key o && xdotool keyup alt"});
    ASSERT_TRUE(Until([&] { return !rec.Seen({WM_CHAR, WM_SYSCHAR}).empty(); }));
    EXPECT_EQ(rec.Seen({WM_CHAR, WM_SYSCHAR}), (std::vector<std::pair<HWND, UINT>>{{h, WM_SYSCHAR}}));
    // Once its release is read, the Alt is up.
    ASSERT_TRUE(Until([&] { return GetKeyState(VK_MENU) >= 0; }));
}

TEST_F(X11Desktop, ComposedTextArrivesAsCommittedInputMethodText)
{
    // The display's own input method composes; a Chinese input method server
    // delivers its text through the same commit.
    Start(false);
    HWND h = TopLevel(RECT{20, 20, 220, 120}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(h, "composing");
    ::Window w = 0;
    ASSERT_TRUE(Until([&] { return (w = XWindowTitled("composing")) != 0; }));
    SetFocus(h);
    Run({"xdotool", "windowfocus", "--sync", Id(w)});
    Run({"setxkbmap", "-layout", "us", "-option", "compose:ralt"});
    Run({"xdotool", "key", "--delay", "0", "Multi_key", "apostrophe", "e"});
    EXPECT_TRUE(Until([&] { return !rec.Of(WM_IME_ENDCOMPOSITION).empty(); }));
    ASSERT_EQ(rec.Of(WM_IME_CHAR).size(), 1u);
    EXPECT_EQ(rec.Of(WM_IME_CHAR)[0].wParam, static_cast<WPARAM>(U'é'));
    EXPECT_EQ(rec.Of(WM_IME_STARTCOMPOSITION).size(), 1u);
    // One character reaches the window, by default processing, not twice.
    ASSERT_TRUE(Until([&] { return !rec.Of(WM_CHAR).empty(); }));
    ProcessPendingMessages();
    ASSERT_EQ(rec.Of(WM_CHAR).size(), 1u);
    EXPECT_EQ(rec.Of(WM_CHAR)[0].wParam, static_cast<WPARAM>(U'é'));
}

TEST_F(X11Desktop, ExtraMouseButtonsAreTheirOwn)
{
    Start(false);
    HWND h = TopLevel(RECT{20, 20, 220, 120}, WS_POPUP | WS_VISIBLE);
    SetFocus(h);
    ProcessPendingMessages();
    Run({"xdotool", "mousemove", "--sync", "60", "60"});
    struct Case {
        const char* button;
        UINT message;
    };
    for (const Case& c : {Case{"6", WM_MOUSEHWHEEL}, Case{"7", WM_MOUSEHWHEEL}, Case{"8", WM_XBUTTONDOWN},
                          Case{"9", WM_XBUTTONDOWN}}) {
        SCOPED_TRACE(c.button);
        rec.Clear();
        Run({"xdotool", "click", c.button});
        EXPECT_TRUE(Until([&] { return !rec.Of(c.message).empty(); }));
        EXPECT_TRUE(rec.Of(WM_MBUTTONDOWN).empty());
    }
}

// The screen shows a feedback window's picture only within its shape, the
// window beneath everywhere else, and a click on the picture reaches the
// window beneath it.
TEST_F(X11Desktop, AFeedbackWindowIsShapedAndLetsTheMouseThrough)
{
    Start(false);
    HWND beneath = TopLevel(RECT{20, 20, 220, 120}, WS_POPUP | WS_VISIBLE);
    PaintBands();   // band 2 (rows 20..29 of the window) is RGB(60, 215, 77)
    SetActiveWindow(beneath);
    ProcessPendingMessages();
    HBITMAP picture = CreateCompatibleBitmap(nullptr, 40, 20);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT all{0, 0, 40, 20};
        FillRect(dc, &all, red);
        DeleteObject(red);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // The right half of the picture lies outside its shape.
    HRGN shape = CreateRectRgn(0, 0, 20, 20);
    TFeedbackWindow feedback;
    ASSERT_TRUE(feedback.SetPicture(picture, shape));
    DeleteObject(shape);
    DeleteObject(picture);
    feedback.ShowAt(POINT{60, 40});   // over rows 20..39 of the window beneath

    auto screenAt = [&](int x, int y) -> unsigned long {
        XImage* shot = XGetImage(look, DefaultRootWindow(look), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!shot) return 0xFFFFFFFF;
        unsigned long px = XGetPixel(shot, 0, 0) & 0xFFFFFF;
        XDestroyImage(shot);
        return px;
    };
    const unsigned long red = 0xFF0000, band2 = (60ul << 16) | (215ul << 8) | 77ul;
    EXPECT_TRUE(Until([&] { return screenAt(65, 45) == red; })) << std::hex << screenAt(65, 45);
    EXPECT_EQ(screenAt(79, 49), red);
    EXPECT_EQ(screenAt(85, 45), band2);   // cut off by the shape
    EXPECT_EQ(screenAt(99, 45), band2);

    // The X window takes no input at all, so that the pointer's events go to
    // whatever lies beneath it, another program's window as much as ours.
    ::Window shown = 0;
    {
        ::Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(look, DefaultRootWindow(look), &root, &parent, &children, &count))
            for (unsigned int i = 0; i < count; ++i)
                if (PlaceOnScreen(children[i]) == RECT{60, 40, 100, 60}) shown = children[i];
        if (children) XFree(children);
    }
    ASSERT_NE(shown, 0u);
    int rectCount = -1, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(look, shown, ShapeInput, &rectCount, &ordering);
    EXPECT_EQ(rectCount, 0);
    if (rects) XFree(rects);
    rects = XShapeGetRectangles(look, shown, ShapeBounding, &rectCount, &ordering);
    ASSERT_EQ(rectCount, 1);
    EXPECT_EQ(rects[0].width, 20);
    EXPECT_EQ(rects[0].height, 20);
    XFree(rects);

    rec.Clear();
    Run({"xdotool", "mousemove", "--sync", "70", "45", "click", "1"});
    EXPECT_TRUE(Until([&] { return !rec.Of(WM_LBUTTONUP).empty(); }));
    ASSERT_FALSE(rec.Of(WM_LBUTTONDOWN).empty());
    EXPECT_EQ(rec.Of(WM_LBUTTONDOWN).front().hwnd, beneath);
    EXPECT_EQ(rec.Of(WM_LBUTTONDOWN).front().lParam, MAKELPARAM(50, 25));
    EXPECT_EQ(GetActiveWindow(), beneath);

    feedback.Hide();
    EXPECT_TRUE(Until([&] { return screenAt(65, 45) == band2; }));
}

// A top-level window of another program, made over a connection of its own.
class OtherProgramWindow {
public:
    OtherProgramWindow(const std::string& display, const String& title)
    {
        d_ = XOpenDisplay(display.c_str());
        if (!d_) return;
        w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 500, 300, 200, 150, 0, 0, 0xFFFFFF);
        Atom utf8 = XInternAtom(d_, "UTF8_STRING", False);
        XChangeProperty(d_, w_, XInternAtom(d_, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        XMapWindow(d_, w_);
        XSync(d_, False);
    }
    ~OtherProgramWindow()
    {
        if (d_) XCloseDisplay(d_);
    }
    ::Window Id() const { return w_; }
    Display* Connection() const { return d_; }

private:
    Display* d_ = nullptr;
    ::Window w_ = 0;
};

::Window ActiveWindow(Display* d)
{
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window w = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
        data && n == 1)
        w = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return w;
}

TEST_F(X11Desktop, AnotherProgramsWindowIsFoundRestoredAndBroughtToTheFront)
{
    Start(true);
    OtherProgramWindow cad(server->Name(), "lorvane-cad - 地形图.dxf");
    ASSERT_NE(cad.Id(), 0u);
    HWND found = nullptr;
    ASSERT_TRUE(Until([&] { return (found = FindWindow("", "lorvane-cad - 地形图.dxf")) != nullptr; }));
    // A window the window manager has not taken on yet cannot be minimised through it.
    ASSERT_TRUE(Until([&] { return Managed(cad.Id()); }));
    EXPECT_EQ(FindWindow("", "no such window"), nullptr);
    EXPECT_TRUE(Until([&] { return !IsIconic(found); }));

    XIconifyWindow(cad.Connection(), cad.Id(), DefaultScreen(cad.Connection()));
    XSync(cad.Connection(), False);
    ASSERT_TRUE(Until([&] { return IsIconic(found); }));
    ShowWindow(found, SW_RESTORE);
    EXPECT_TRUE(Until([&] { return !IsIconic(found); }));

    HWND mine = TopLevel(RECT{20, 20, 220, 120}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(mine, "main");
    ::Window mw = 0;
    ASSERT_TRUE(Until([&] { return (mw = XWindowTitled("main")) != 0 && Managed(mw); }));
    Run({"xdotool", "windowactivate", "--sync", Id(mw)});
    ASSERT_EQ(ActiveWindow(look), mw);
    EXPECT_TRUE(SetForegroundWindow(found));
    EXPECT_TRUE(Until([&] { return ActiveWindow(look) == cad.Id(); }));
}

TEST_F(X11Desktop, WithoutAWindowManagerAnotherProgramsWindowIsRaised)
{
    Start(false);
    OtherProgramWindow cad(server->Name(), "绘图");
    HWND mine = TopLevel(RECT{450, 250, 750, 500}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ProcessPendingMessages();
    HWND found = nullptr;
    ASSERT_TRUE(Until([&] { return (found = FindWindow("", "绘图")) != nullptr; }));
    // Above the program's own window where they overlap.
    auto onTop = [&] {
        ::Window root, parent, *children = nullptr;
        unsigned int n = 0;
        bool top = false;
        if (XQueryTree(look, DefaultRootWindow(look), &root, &parent, &children, &n)) {
            top = n > 0 && children[n - 1] == cad.Id();
            if (children) XFree(children);
        }
        return top;
    };
    EXPECT_TRUE(SetForegroundWindow(found));
    EXPECT_TRUE(Until(onTop));
    (void)mine;
}

// ---- the window menu and the window manager ----------------------------------------------

// Hears which top-level windows changed.
class TToldWindows : public TPresenter {
public:
    void WindowChanged(HWND top) override { Told.push_back(top); }
    void PixelsChanged(HWND, const RECT&) override {}
    void CursorChanged(HCURSOR) override {}
    std::vector<HWND> Told;
};

// What the presenter asks the window manager to offer for a framed window
// follows its menu: a size command taken out is no longer offered, and
// without restore neither minimising nor maximising is (the window could
// not come back). Worked out without a display.
TEST_F(WinTest, TheWindowManagerIsAskedForWhatTheWindowMenuHolds)
{
    TPresenter* before = GetPresenter();
    TToldWindows told;
    SetPresenter(&told);
    auto back = guard::on_exit([before] { SetPresenter(before); });
    const long Resize = 2, Move = 4, Minimize = 8, Maximize = 16, Close = 32;
    HWND h = TopLevel(RECT{20, 20, 320, 220}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(x11impl::MotifFunctionsOf(h), std::nullopt) << "a menu never asked for";
    HMENU menu = GetSystemMenu(h, false);
    ASSERT_NE(menu, nullptr);
    struct Step {
        const char* Name;
        std::function<bool()> Change;
        std::optional<long> Functions;
        bool Told;
    };
    const Step steps[] = {
        {"asked for", [] { return true; }, std::nullopt, false},
        {"the separator taken out", [&] { return DeleteMenu(menu, 5, MF_BYPOSITION); }, std::nullopt, true},
        {"minimise taken out", [&] { return RemoveMenu(menu, SC_MINIMIZE, MF_BYCOMMAND); },
         Move | Close | Resize | Maximize, true},
        {"maximise taken out", [&] { return DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND); }, Move | Close | Resize,
         true},
        {"minimise put back", [&] { return InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND, SC_MINIMIZE, "最小化(&N)"); },
         Move | Close | Resize | Minimize, true},
        {"restore taken out", [&] { return DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND); }, Move | Close | Resize,
         true},
        {"maximise and restore put back",
         [&] {
             return AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "最大化(&X)") &&
                    AppendMenu(menu, MF_STRING, SC_RESTORE, "还原(&R)");
         },
         std::nullopt, true},
        {"maximise taken out again", [&] { return DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND); },
         Move | Close | Resize | Minimize, true},
        {"the menu reverted", [&] { return GetSystemMenu(h, true) == nullptr; }, std::nullopt, true},
    };
    for (const Step& step : steps) {
        told.Told.clear();
        ASSERT_TRUE(step.Change()) << step.Name;
        EXPECT_EQ(x11impl::MotifFunctionsOf(h), step.Functions) << step.Name;
        EXPECT_EQ(std::count(told.Told.begin(), told.Told.end(), h) > 0, step.Told) << step.Name;
    }
    // What the frame offers follows the window's style as well: a window
    // of fixed size is not offered resizing, a dialog neither minimising
    // nor maximising, whatever its menu holds.
    struct Styled {
        const char* Name;
        DWORD Style;
        long Functions;
    };
    const Styled styled[] = {
        {"fixed size", (WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME), Move | Close | Minimize | Maximize},
        {"a dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, Move | Close},
        {"a sizeable dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, Move | Close | Resize},
        {"only a minimise button", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, Move | Close | Minimize},
    };
    for (const Styled& s : styled) {
        HWND w = TopLevel(RECT{20, 20, 320, 220}, s.Style | WS_VISIBLE);
        EXPECT_EQ(x11impl::MotifFunctionsOf(w), std::optional<long>(s.Functions)) << s.Name;
        GetSystemMenu(w, false);
        EXPECT_EQ(x11impl::MotifFunctionsOf(w), std::optional<long>(s.Functions)) << s.Name << ", menu asked for";
        DestroyWindow(w);
    }
    HWND fixed = TopLevel(RECT{20, 20, 320, 220}, (WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME) | WS_VISIBLE);
    DeleteMenu(GetSystemMenu(fixed, false), SC_MAXIMIZE, MF_BYCOMMAND);
    EXPECT_EQ(x11impl::MotifFunctionsOf(fixed), Move | Close | Minimize);
    // Other menus, and the menu of a window that went, tell no window.
    HMENU other = CreatePopupMenu();
    HMENU gone = GetSystemMenu(fixed, false);
    DestroyWindow(fixed);
    told.Told.clear();
    AppendMenu(other, MF_STRING, SC_MAXIMIZE, "x");
    DeleteMenu(other, SC_MAXIMIZE, MF_BYCOMMAND);
    EXPECT_FALSE(DeleteMenu(gone, SC_MINIMIZE, MF_BYCOMMAND));
    EXPECT_TRUE(told.Told.empty());
    DestroyMenu(other);
}

// The window functions a window asks its window manager for (_MOTIF_WM_HINTS:
// flags, functions, ...); nullopt while it sets none.
std::optional<long> AskedFunctions(Display* look, ::Window w)
{
    const Atom hints = XInternAtom(look, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> functions;
    if (XGetWindowProperty(look, w, hints, 0, 5, False, hints, &type, &format, &n, &after, &data) == Success &&
        data && format == 32 && n >= 2 && (reinterpret_cast<long*>(data)[0] & 1))
        functions = reinterpret_cast<long*>(data)[1];
    if (data) XFree(data);
    return functions;
}

// On a real server the framed window carries the functions its menu leaves
// (window managers such as xfwm4, KWin and Mutter take minimise and maximise
// from them; openbox, the tests' manager, reads only resize and move there).
TEST_F(X11Desktop, TheWindowCarriesTheFunctionsItsMenuLeaves)
{
    Start(false);
    HWND h = TopLevel(RECT{20, 20, 320, 220}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowText(h, "窗口菜单");
    ::Window w = 0;
    ASSERT_TRUE(Until([&] { return (w = XWindowTitled("窗口菜单")) != 0; }));
    EXPECT_EQ(AskedFunctions(look, w), std::nullopt);
    const long Resize = 2, Move = 4, Minimize = 8, Maximize = 16, Close = 32;
    HMENU menu = GetSystemMenu(h, false);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    EXPECT_TRUE(Until([&] { return AskedFunctions(look, w) == std::optional<long>(Move | Close | Resize | Minimize); }));
    DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
    EXPECT_TRUE(Until([&] { return AskedFunctions(look, w) == std::optional<long>(Move | Close | Resize); }));
    GetSystemMenu(h, true);
    EXPECT_TRUE(Until([&] { return !AskedFunctions(look, w); }));
    // A window shown after its menu lost a command carries the functions from the start.
    HWND later = TopLevel(RECT{20, 20, 320, 220}, WS_OVERLAPPEDWINDOW);
    SetWindowText(later, "后来");
    DeleteMenu(GetSystemMenu(later, false), SC_MINIMIZE, MF_BYCOMMAND);
    ShowWindow(later, SW_SHOW);
    ::Window lw = 0;
    ASSERT_TRUE(Until([&] { return (lw = XWindowTitled("后来")) != 0; }));
    EXPECT_TRUE(Until([&] { return AskedFunctions(look, lw) == std::optional<long>(Move | Close | Resize | Maximize); }));
}

}  // namespace
