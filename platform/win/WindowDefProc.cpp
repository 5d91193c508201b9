// Default processing of window messages.

#include <algorithm>
#include <cstring>

#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysMenu.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WindowInternal.h"
#include "platform/win/WindowManager.h"
#include "platform/win/WindowScrollBars.h"

using namespace winimpl;

namespace {

// The zones are tried from the inside out: client area, scroll bars, sizing frame, caption, and
// HTBORDER for whatever is left. A point outside the window, or a dead handle, gives HTNOWHERE.
int HitTest(HWND hwnd, POINT screen)
{
    TWindow* w = Find(hwnd);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    if (!w || !InRect(wr, screen)) return HTNOWHERE;
    POINT p{screen.x - wr.left, screen.y - wr.top};   // window coordinates
    RECT client = ClientInWindow(*w);
    if (InRect(client, p)) return HTCLIENT;
    RECT inset = DefaultNcInset(w->Style, w->ExStyle);
    int width = wr.Width(), height = wr.Height();
    const RECT vBar = ScrollBarInWindow(*w, SB_VERT), hBar = ScrollBarInWindow(*w, SB_HORZ);
    // The bar flags test one axis each, x for the vertical bar and y for the horizontal one. A
    // point with both set, yet beside neither edge of the client area, lies in the box where the
    // bars meet.
    bool inVBar = (w->Style & WS_VSCROLL) && p.x >= vBar.left && p.x < vBar.right;
    bool inHBar = (w->Style & WS_HSCROLL) && p.y >= hBar.top && p.y < hBar.bottom;
    if (inVBar && p.y >= client.top && p.y < client.bottom) return HTVSCROLL;
    if (inHBar && p.x >= client.left && p.x < client.right) return HTHSCROLL;
    if (inVBar && inHBar) return HTGROWBOX;
    // The sizing frame is tested before the caption, so the outermost strip above a title resizes
    // the window instead of moving it.
    if (w->Style & WS_THICKFRAME) {
        int f = GetSystemMetrics(SM_CXSIZEFRAME);
        int corner = GetSystemMetrics(SM_CYCAPTION);
        bool left = p.x < f, right = p.x >= width - f, top = p.y < f, bottom = p.y >= height - f;
        // Corners reach further along the edges than the frame is thick, which makes them easier
        // to grab. With f = 4 and corner = 20, the point (10, 2) is on the top edge and near the
        // left, so it answers HTTOPLEFT, while (30, 2) answers HTTOP.
        bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
        bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
        if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    // WS_CAPTION is two bits, one of them WS_BORDER, so the comparison must be for equality: a
    // window with a plain border would pass a test for nonzero.
    if ((w->Style & WS_CAPTION) == WS_CAPTION && p.y >= inset.left && p.y < client.top) return HTCAPTION;
    return HTBORDER;
}

// Copies at most size - 1 bytes without cutting a UTF-8 sequence.
LRESULT CopyText(const String& text, size_t size, char* buffer)
{
    // A size of 0 has to leave here, because size - 1 is unsigned and would wrap to a huge count.
    if (!buffer || size == 0) return 0;
    // When the text is cut, n steps back while the first byte left out is a continuation byte. For
    // the bytes 61 C3 A9 and size 3, n starts at 2, text[2] is A9, so n drops to 1 and only 61 is
    // copied.
    size_t n = std::min(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

// Alt or F10 pressed alone opens the menu bar when it is released; any
// other key in between takes that away.
WPARAM gMenuKeyDown = 0;

// A key of 0 stands for the menu key pressed alone; WM_SYSCHAR passes the typed character instead.
void SendKeyMenu(HWND hwnd, LPARAM key)
{
    if (HWND top = GetAncestor(hwnd, GA_ROOT)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, key);
}

// Answers 1 once a cursor has been set, here or by an ancestor, and 0 when the cursor was left as
// it is. A parent that is itself a child asks its own parent in turn, so the question climbs
// before it is settled.
LRESULT DefSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    TWindow* w = Find(hwnd);
    // The parent decides first, so that a container can set the cursor of its children.
    if (w && (w->Style & WS_CHILD)) {
        HWND parent = GetParent(hwnd);
        if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return 1;
    }
    // The hit code is signed: HTERROR is -2 and would read as 65534 without the cast, missing its
    // case below.
    int hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
    int cursor = 0;
    switch (hit) {
    case HTCLIENT:
        if (HCURSOR c = GetClassCursor(hwnd)) {
            SetCursor(c);
            return 1;
        }
        return 0;
    case HTERROR:
        return 0;
    case HTLEFT: case HTRIGHT: cursor = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: cursor = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: cursor = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: cursor = IDC_SIZENESW; break;
    default: cursor = IDC_ARROW; break;
    }
    SetCursor(LoadCursor(nullptr, cursor));
    return 1;
}

// A drag of the caption: the window follows the pointer until the left
// button goes up (Escape puts it back). Beside a window manager the manager
// moves it, so that the two never pull one window two ways.
void MoveWithPointer(HWND hwnd, POINT from)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    // A nonzero answer means the window manager has taken the move over, so no loop of its own
    // runs here.
    if (!top || BeginWindowManagerMove(top, from)) return;
    if (GetKeyState(VK_LBUTTON) >= 0) return;   // the press is over already
    RECT start;
    GetWindowRect(top, &start);
    // With the capture, mouse messages keep coming to this window when the pointer runs ahead of
    // it.
    SetCapture(top);
    // Headless, what the user did is all queued already: the drag ends with the queue.
    const bool userThere = GetPresenter() != nullptr;
    MSG msg;
    for (;;) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // An empty queue ends the drag if no user can add to it, or if a message dispatched
            // below took the capture or destroyed the window. Waiting on then could last forever.
            if (!userThere || GetCapture() != top || !IsWindow(top)) break;
            WaitMessage();
            continue;
        }
        // This inner loop must not swallow WM_QUIT. Posting it again lets the outer message loop
        // see it and end too.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The place is worked out from the start of the drag, not from the last step, so errors
        // cannot add up. With start.left 100, from.x 150 and the pointer now at 170, the window
        // goes to 120.
        if (msg.message == WM_MOUSEMOVE) {
            SetWindowPos(top, nullptr, start.left + msg.pt.x - from.x, start.top + msg.pt.y - from.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_CANCELMODE) break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            SetWindowPos(top, nullptr, start.left, start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Dispatched messages may have destroyed the window or given the capture to another, whose
    // capture must stay.
    if (IsWindow(top) && GetCapture() == top) ReleaseCapture();
}

}  // namespace

// Window procedures pass on here what they do not handle themselves. Several cases send further
// messages to the same window, so its own procedure can step in at each stage; such a handler may
// destroy the window, and w must be looked up again before it is used afterwards.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWindow* w = Find(hwnd);
    if (!w) return 0;
    bool handled = false;
    // Painting messages go first; the switch sees only what DefPaintMessage reports as not
    // handled.
    LRESULT painted = DefPaintMessage(hwnd, msg, wParam, lParam, &handled);
    if (handled) return painted;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName) w->Text = cs->lpszName;
        // Zero would make the creation of the window fail.
        return 1;
    }
    case WM_NCCALCSIZE: {
        RECT inset = DefaultNcInset(w->Style, w->ExStyle);
        // Both forms of the message start from a window rectangle and shrink it in place to the
        // client rectangle.
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        if (r) {
            r->left += inset.left;
            r->top += inset.top;
            // The far edges are held at the near ones, so a window smaller than its frame gets an
            // empty client area and not an inverted one. From 0 to 5 with insets of 4, left
            // becomes 4 and right becomes max(4, 1) = 4.
            r->right = std::max(r->left, r->right - inset.right);
            r->bottom = std::max(r->top, r->bottom - inset.bottom);
        }
        return 0;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) {
            // The low four bits of the command carry the hit code; the WM_SYSCOMMAND case masks
            // them off with 0xFFF0 and still finds SC_MOVE. lParam holds the screen point where
            // the drag starts.
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            return 0;
        }
        // A press on a scroll bar shares the double-click case, so the second of two quick clicks
        // scrolls as well.
        [[fallthrough]];
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTVSCROLL || wParam == HTHSCROLL)
            StartScrollTrack(hwnd, static_cast<int>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_NCHITTEST:
        return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT:
        // A null pointer clears the text.
        w->Text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The desktop shows a top-level window's title too.
        NotifyWindowChanged(hwnd);
        return 1;
    case WM_IME_CHAR:
        // A window that does not take committed text itself gets it as typed characters.
        PostMessage(hwnd, WM_CHAR, wParam, lParam);
        return 0;
    case WM_GETTEXT:
        // wParam is the size of the buffer with its terminator; the answer counts the bytes copied
        // without it.
        return CopyText(w->Text, wParam, reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->Text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETCURSOR:
        return DefSetCursor(hwnd, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A parent can refuse or alter the activation for its children: its nonzero answer is
        // final, and 0 leaves the choice to the default.
        if (w->Style & WS_CHILD) {
            if (HWND parent = GetParent(hwnd)) {
                LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
                if (r) return r;
            }
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // A minimised window gets no focus when it is activated.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
        return 0;
    case WM_NCACTIVATE:
        w->NcPaint = true;
        return 1;
    case WM_CHILDACTIVATE:
        if (w->ExStyle & WS_EX_MDICHILD) MdiChildActivate(hwnd);
        return 0;
    // WM_MOVE and WM_SIZE come from here. A procedure that keeps WM_WINDOWPOSCHANGED to itself
    // does not get them from this default.
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!wp) return 0;
        // WM_MOVE carries the corner of the client area, not of the window: Rect.left 100 with a
        // left inset of 4 is sent as 104, in the parent's client coordinates.
        if (!(wp->flags & SWP_NOMOVE))
            SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->Rect.left + w->NcInset.left, w->Rect.top + w->NcInset.top));
        // The WM_MOVE handler may have destroyed the window, so w is fetched anew before its state
        // is read.
        if (!(wp->flags & SWP_NOSIZE) && (w = Find(hwnd))) {
            RECT c;
            GetClientRect(hwnd, &c);
            WPARAM kind = w->Maximized ? SIZE_MAXIMIZED : w->Minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
            SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(c.right, c.bottom));
        }
        return 0;
    }
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // Unhandled, they climb to the parent.
        if (w->Style & WS_CHILD)
            if (HWND parent = GetParent(hwnd)) return SendMessage(parent, msg, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        // The button message has client coordinates, while WM_CONTEXTMENU carries screen
        // coordinates.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_SYSKEYUP: {
        // The key is compared before the memory is cleared, so one press opens the menu at most
        // once.
        bool menuKey = wParam == gMenuKeyDown;
        gMenuKeyDown = 0;
        // Keys have no pointer position; the point (-1, -1) tells the receiver that the menu was
        // asked for from the keyboard.
        if (wParam == VK_APPS || (wParam == VK_F10 && (GetKeyState(VK_SHIFT) < 0)))
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(-1, -1));
        else if (menuKey)
            SendKeyMenu(hwnd, 0);
        return 0;
    }
    case WM_SYSCHAR:
        // Alt was used together with a character, so its release must not open the menu bar as
        // well.
        gMenuKeyDown = 0;
        SendKeyMenu(hwnd, static_cast<LPARAM>(wParam));
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS)
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(-1, -1));
        return 0;
    case WM_SYSKEYDOWN:
        // Only a first press arms the menu key. Its own repeats leave it armed, and any other key
        // disarms it: after Alt, then F4, gMenuKeyDown is 0 and releasing Alt does nothing.
        if ((wParam == VK_MENU || (wParam == VK_F10 && GetKeyState(VK_SHIFT) >= 0)) && !(lParam & KF_REPEAT_BIT))
            gMenuKeyDown = wParam;
        else if (wParam != gMenuKeyDown)
            gMenuKeyDown = 0;
        if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT)) {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            // Posted, not sent, so that this key message is finished before the window closes. The
            // command then runs through WM_SYSCOMMAND to WM_CLOSE, whose default destroys the
            // window.
            if (top) PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCOMMAND:
        // This check covers every source of the command, the keyboard and the caption included, so
        // a command the system menu does not offer has no effect here.
        if (!SystemMenuOffers(hwnd, wParam)) return 0;
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MOVE: MoveWithPointer(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); break;
        default: break;
        }
        return 0;
    case WM_PRINT:
        if ((lParam & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd)) return 0;
        // The background has to be drawn before the client content, which it would otherwise
        // cover.
        if (lParam & PRF_ERASEBKGND) SendMessage(hwnd, WM_ERASEBKGND, wParam, 0);
        if (lParam & PRF_CLIENT) SendMessage(hwnd, WM_PRINTCLIENT, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}
