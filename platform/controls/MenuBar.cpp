// The main menu bar of a form: drawn in the form's non-client area above the
// client area, opened with the mouse, Alt, F10 and Alt+letter, walked with
// the arrow keys, with drop-downs and submenus.
#include <deque>
#include <memory>

#include "platform/controls/ControlsInternal.h"
#include "platform/controls/MenuWindow.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Hook.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMenu.h"
#include "platform/win/SysMetrics.h"

namespace controlsimpl {

namespace {

constexpr int kDocumentButtons = 3;   // minimise, restore, close

// Where the bar and its items lie, in window coordinates of the form.
struct TBarLayout {
    RECT Bar{};
    POINT WindowOrigin{};   // the window's top-left on the screen
    std::vector<TMenuItem*> Items;
    std::vector<RECT> ItemRects;
    // A frame's maximised document has no caption of its own to be restored,
    // minimised or closed by: the bar carries those buttons at its right end.
    HWND Document = nullptr;
    RECT Buttons[kDocumentButtons]{};
    bool ButtonEnabled[kDocumentButtons]{};
};

// The maximised active document of a frame, or nullptr.
HWND MaximizedDocument(TCustomForm* Form)
{
    if (Form->GetFormStyle() != fsMDIForm) return nullptr;
    TCustomForm* document = Form->GetActiveMDIChild();
    if (!document || !document->HandleAllocated() || !IsZoomed(document->GetHandle())) return nullptr;
    return document->GetHandle();
}

void PlaceDocumentButtons(TBarLayout& l, HWND Document)
{
    l.Document = Document;
    const LONG style = GetWindowLong(Document, GWL_STYLE);
    const int cy = std::max(4, static_cast<int>(l.Bar.Height()) - 4), cx = cy + 2;
    const int top = l.Bar.top + (l.Bar.Height() - cy) / 2;
    // Close stands apart from the other two.
    int right = l.Bar.right - 2;
    for (int k = kDocumentButtons; k-- > 0;) {
        l.Buttons[k] = RECT{right - cx, top, right, top + cy};
        right -= cx + (k == kDocumentButtons - 1 ? 2 : 0);
    }
    const UINT commands[kDocumentButtons] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    const bool has[kDocumentButtons] = {(style & WS_MINIMIZEBOX) != 0, true, (style & WS_SYSMENU) != 0};
    for (int k = 0; k < kDocumentButtons; ++k)
        l.ButtonEnabled[k] = has[k] && SystemMenuOffers(Document, commands[k]);
}

TBarLayout LayoutOf(TCustomForm* Form, TMainMenu* Menu)
{
    TBarLayout l;
    HWND h = Form->GetHandle();
    RECT wr, client;
    GetWindowRect(h, &wr);
    GetClientRect(h, &client);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    l.WindowOrigin = POINT{wr.left, wr.top};
    int left = o.x - wr.left, bottom = o.y - wr.top;
    l.Bar = RECT{left, bottom - GetSystemMetrics(SM_CYMENU), left + client.right, bottom};
    if (HWND document = MaximizedDocument(Form)) PlaceDocumentButtons(l, document);
    TMeasureCanvas canvas(Screen ? Screen->GetMenuFont() : nullptr);
    int x = l.Bar.left;
    for (TMenuItem* item : MenuBarItemsOf(Form, Menu)) {
        int w = canvas.TextWidth(StripHotkey(item->GetCaption())) + 14;
        l.Items.push_back(item);
        l.ItemRects.push_back(RECT{x, l.Bar.top, x + w, l.Bar.bottom});
        x += w;
    }
    return l;
}

// The bar item under a screen point: its index, -1 off the bar, -2 on the
// bar beside the items.
int ItemAt(const TBarLayout& l, POINT screen)
{
    POINT p{screen.x - l.WindowOrigin.x, screen.y - l.WindowOrigin.y};
    auto inside = [&p](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
    if (!inside(l.Bar)) return -1;
    if (l.Document)
        for (const RECT& b : l.Buttons)
            if (inside(b)) return -2;
    for (size_t k = 0; k < l.ItemRects.size(); ++k)
        if (inside(l.ItemRects[k])) return static_cast<int>(k);
    return -2;
}

// The document button under a screen point, or -1.
int ButtonAt(const TBarLayout& l, POINT screen)
{
    if (!l.Document) return -1;
    POINT p{screen.x - l.WindowOrigin.x, screen.y - l.WindowOrigin.y};
    for (int k = 0; k < kDocumentButtons; ++k)
        if (PtInRect(&l.Buttons[k], p)) return k;
    return -1;
}

// The document button held down with the mouse: it looks pressed while the
// pointer is on it, and its command runs when the button is let go there.
struct TPressedButton {
    TCustomForm* Form = nullptr;
    HWND Document = nullptr;
    int Button = -1;
    bool Down = false;
};
TPressedButton gPressed;

void DrawDocumentButton(HDC dc, RECT r, int Button, bool Enabled, bool Down)
{
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (Down ? DFCS_PUSHED : 0));
    if (Down) OffsetRect(&r, 1, 1);
    HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(Enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    const int l = r.left + 4, t = r.top + 3, rr = r.right - 5, b = r.bottom - 4;
    switch (Button) {
    case 0:   // a bar along the bottom
        MoveToEx(dc, l, b, nullptr);
        LineTo(dc, rr - 2, b);
        break;
    case 1: {   // two windows, one behind the other
        const int w = (rr - l) * 2 / 3, h = (b - t) * 2 / 3;
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, rr - w, t, rr + 1, t + h);
        Rectangle(dc, l, b - h, l + w, b + 1);
        break;
    }
    default:   // a cross
        MoveToEx(dc, l, t, nullptr);
        LineTo(dc, rr, b);
        MoveToEx(dc, rr, t, nullptr);
        LineTo(dc, l, b);
        break;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

bool Selectable(TMenuItem* item) { return !item->IsLine() && item->GetEnabled(); }

// The bar item a letter picks: two menus of the bar may share a letter, and
// the one that can open wins over one that is disabled now; -1 for none.
int BarItemOfHotkey(const std::vector<TMenuItem*>& Items, char32_t Key)
{
    int first = -1;
    for (size_t k = 0; k < Items.size(); ++k) {
        if (GetHotkey(Items[k]->GetCaption()) != Key) continue;
        if (Items[k]->GetEnabled()) return static_cast<int>(k);
        if (first < 0) first = static_cast<int>(k);
    }
    return first;
}

// One session of the menu bar, from the key or click that opens it until an
// item is chosen or the bar is left.
class TMenuBarTracker {
public:
    TMenuBarTracker(TCustomForm* AForm, TMainMenu* AMenu) : Form(AForm), Menu(AMenu) {}

    TCustomForm* Form;
    TMainMenu* Menu;
    int Hot = -1;        // the highlighted bar item
    bool Open = false;   // its drop-down is shown

    // From the keyboard the drop-down opens with its first item selected.
    void Run(int Index, bool DropDown, bool SelectFirst);

private:
    std::vector<std::unique_ptr<TMenuWindow>> Windows;   // drop-down, then submenus
    std::deque<MSG> Input;
    bool Done = false;
    TMenuItem* Chosen = nullptr;

    TBarLayout Layout() { return LayoutOf(Form, Menu); }
    void Redraw() { SendMessage(Form->GetHandle(), WM_NCPAINT, 1, 0); }
    void Select(int Index, bool DropDown, bool SelectFirst);
    void CloseTo(size_t Level);
    void OpenDropDown(bool SelectFirst);
    void OpenSubmenu(size_t Level, bool SelectFirst);
    void Step(int Direction);
    void Activate(size_t Level, int Index, bool SelectFirst);
    void Drain();
    void Key(WORD Vk);
    void Mouse(const MSG& Msg);
};

TMenuBarTracker* gTracker = nullptr;

void TMenuBarTracker::Run(int Index, bool DropDown, bool SelectFirst)
{
    TMenuItem* chosen = nullptr;
    {
        TMenuBarTracker* outer = gTracker;
        gTracker = this;
        HHOOK hook = nullptr;
        auto end = guard::on_exit([&] {
            if (hook) UnhookWindowsHookEx(hook);
            Windows.clear();
            gTracker = outer;
            if (Form->HandleAllocated()) Redraw();
        });
        Select(Index, DropDown, SelectFirst);
        // Keys and the mouse belong to the menu while it is tracked, whatever
        // window they were meant for.
        hook = SetWindowsHookEx(WH_GETMESSAGE, [this, &hook](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            auto* msg = reinterpret_cast<MSG*>(lParam);
            if (code == HC_ACTION && wParam == PM_REMOVE) {
                UINT m = msg->message;
                bool key = m >= WM_KEYFIRST && m <= WM_KEYLAST;
                bool mouse = (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
                if (key || mouse) {
                    Input.push_back(*msg);
                    msg->message = WM_NULL;
                }
            }
            return CallNextHookEx(hook, code, wParam, lParam);
        });
        TModalLoopInfo info;
        info.Kind = "menubar";
        info.Window = Form->GetHandle();
        for (TMenuItem* i : Layout().Items) info.Text += (info.Text.empty() ? "" : "\n") + StripHotkey(i->GetCaption());
        if (int answer = AnnounceModalLoop(info)) {
            Chosen = Menu->FindItem(static_cast<UINT>(answer));
            Done = true;
        }
        if (!Done)
            RunModalLoop([this] {
                Drain();
                return Done;
            });
        chosen = Chosen;
    }
    // The item runs once the menu is gone.
    if (chosen) chosen->Click();
}

void TMenuBarTracker::Select(int Index, bool DropDown, bool SelectFirst)
{
    TBarLayout l = Layout();
    int n = static_cast<int>(l.Items.size());
    if (n == 0) {
        Done = true;
        return;
    }
    CloseTo(0);
    Hot = (Index % n + n) % n;
    Open = false;
    if (DropDown) OpenDropDown(SelectFirst);
    Redraw();
}

void TMenuBarTracker::CloseTo(size_t Level)
{
    while (Windows.size() > Level) Windows.pop_back();
    if (Level == 0 && Open) {
        Open = false;
        Redraw();
    }
}

void TMenuBarTracker::OpenDropDown(bool SelectFirst)
{
    TBarLayout l = Layout();
    if (Hot < 0 || Hot >= static_cast<int>(l.Items.size())) return;
    std::vector<TMenuItem*> items = VisibleItemsOf(l.Items[Hot]);
    // An item without a drop-down, or a disabled one, stays highlighted only:
    // nothing of a disabled menu can be chosen.
    if (items.empty() || !l.Items[Hot]->GetEnabled()) return;
    auto w = std::make_unique<TMenuWindow>(items);
    w->Measure();
    const RECT& r = l.ItemRects[Hot];
    w->SetBounds(l.WindowOrigin.x + r.left, l.WindowOrigin.y + r.bottom, w->GetWidth(), w->GetHeight());
    w->Show();
    w->ShowNow();
    if (SelectFirst) {
        w->Selected = -1;
        w->Step(1);
    }
    Windows.push_back(std::move(w));
    Open = true;
    Redraw();
}

void TMenuBarTracker::OpenSubmenu(size_t Level, bool SelectFirst)
{
    TMenuWindow* parent = Windows[Level].get();
    int k = parent->Selected;
    if (!parent->HasSubmenu(k)) return;
    CloseTo(Level + 1);
    auto w = std::make_unique<TMenuWindow>(VisibleItemsOf(parent->Items[k]));
    w->Measure();
    TRect item = parent->ItemRect(k);
    w->SetBounds(parent->GetLeft() + parent->GetWidth() - 3, parent->GetTop() + item.top - 2, w->GetWidth(),
                 w->GetHeight());
    w->Show();
    w->ShowNow();
    if (SelectFirst) w->Step(1);
    Windows.push_back(std::move(w));
}

void TMenuBarTracker::Step(int Direction)
{
    if (Windows.empty()) return;
    Windows.back()->Step(Direction);
}

// Runs item Index of the window at Level: a submenu opens, a command is chosen.
void TMenuBarTracker::Activate(size_t Level, int Index, bool SelectFirst)
{
    TMenuWindow* w = Windows[Level].get();
    if (Index < 0 || !Selectable(w->Items[Index])) return;
    w->Selected = Index;
    w->Invalidate();
    if (w->HasSubmenu(Index)) {
        OpenSubmenu(Level, SelectFirst);
        return;
    }
    Chosen = w->Items[Index];
    Done = true;
}

void TMenuBarTracker::Drain()
{
    while (!Input.empty() && !Done) {
        MSG m = Input.front();
        Input.pop_front();
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) Key(static_cast<WORD>(m.wParam));
        else if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) continue;
        else Mouse(m);
    }
}

void TMenuBarTracker::Key(WORD Vk)
{
    TBarLayout l = Layout();
    switch (Vk) {
    case VK_MENU:
    case VK_F10:
        Done = true;
        return;
    case VK_ESCAPE:
        // Esc closes one level; on the bar itself it leaves the menu.
        if (Windows.size() > 1) CloseTo(Windows.size() - 1);
        else if (Open) CloseTo(0);
        else Done = true;
        return;
    case VK_LEFT:
        if (Windows.size() > 1) CloseTo(Windows.size() - 1);
        else Select(Hot - 1, Open, true);
        return;
    case VK_RIGHT:
        if (!Windows.empty() && Windows.back()->HasSubmenu(Windows.back()->Selected))
            OpenSubmenu(Windows.size() - 1, true);
        else
            Select(Hot + 1, Open, true);
        return;
    case VK_DOWN:
    case VK_UP:
        if (!Open) OpenDropDown(true);
        else Step(Vk == VK_DOWN ? 1 : -1);
        return;
    case VK_RETURN:
        if (!Open) OpenDropDown(true);
        else Activate(Windows.size() - 1, Windows.back()->Selected, true);
        return;
    default:
        break;
    }
    // A letter or digit picks the item whose accelerator it is.
    if (!((Vk >= 'A' && Vk <= 'Z') || (Vk >= '0' && Vk <= '9'))) return;
    char32_t ch = Vk;
    if (!Open) {
        const int k = BarItemOfHotkey(l.Items, ch);
        if (k < 0) {
            MessageBeep(0);
            return;
        }
        Select(k, true, true);
        if (!Open && l.Items[k]->GetEnabled()) {
            // A bar item without a drop-down runs at once.
            Chosen = l.Items[k];
            Done = true;
        }
        return;
    }
    TMenuWindow* w = Windows.back().get();
    bool unique = false;
    if (w->ItemOfHotkey(ch, unique) < 0) {
        MessageBeep(0);
        return;
    }
    const int k = w->PickByHotkey(ch);
    if (k >= 0) Activate(Windows.size() - 1, k, true);
}

void TMenuBarTracker::Mouse(const MSG& Msg)
{
    POINT pt = Msg.pt;
    UINT m = Msg.message;
    bool move = m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE;
    bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN ||
                m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_NCLBUTTONDBLCLK || m == WM_NCRBUTTONDBLCLK;
    bool up = m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_NCLBUTTONUP || m == WM_NCRBUTTONUP;
    // The deepest menu window under the point, and the item there.
    for (size_t level = Windows.size(); level-- > 0;) {
        TMenuWindow* w = Windows[level].get();
        RECT r;
        GetWindowRect(w->GetHandle(), &r);
        if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) continue;
        int k = w->ItemAt(pt.y - r.top);
        if (move) {
            if (k != w->Selected) {
                w->Selected = k >= 0 && Selectable(w->Items[k]) ? k : -1;
                w->Invalidate();
                CloseTo(level + 1);
                // Resting on an item with a submenu opens it.
                if (w->Selected >= 0 && w->HasSubmenu(w->Selected)) OpenSubmenu(level, false);
            }
        } else if (up && k >= 0) {
            Activate(level, k, false);
        }
        return;
    }
    TBarLayout l = Layout();
    int bar = ItemAt(l, pt);
    if (bar >= 0) {
        if (move && bar != Hot) Select(bar, Open, false);
        else if (down && Open && bar == Hot) Done = true;   // a second press on the open item closes it
        else if (down) Select(bar, true, false);
        return;
    }
    // A press anywhere else leaves the menu.
    if (down) Done = true;
}

}  // namespace

void PaintMenuBar(TCustomForm* Form, TMainMenu* Menu)
{
    if (!Form->HandleAllocated()) return;
    TBarLayout l = LayoutOf(Form, Menu);
    if (l.Bar.right <= l.Bar.left || l.Bar.bottom <= l.Bar.top) return;
    HDC dc = GetWindowDC(Form->GetHandle());
    auto release = guard::on_exit([&] { ReleaseDC(Form->GetHandle(), dc); });
    FillRect(dc, &l.Bar, GetSysColorBrush(COLOR_MENU));
    TFont font;
    if (Screen) font.Assign(Screen->GetMenuFont());
    HGDIOBJ oldFont = SelectObject(dc, font.GetHandle());
    SetBkMode(dc, TRANSPARENT);
    TMenuBarTracker* t = gTracker && gTracker->Form == Form ? gTracker : nullptr;
    for (size_t k = 0; k < l.Items.size(); ++k) {
        RECT r = l.ItemRects[k];
        if (t && t->Hot == static_cast<int>(k)) {
            // The item that is open looks pressed; the highlighted one raised.
            RECT edge = r;
            DrawEdge(dc, &edge, t->Open ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
        SetTextColor(dc, GetSysColor(l.Items[k]->GetEnabled() ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
        if (t && t->Hot == static_cast<int>(k) && t->Open) OffsetRect(&r, 1, 1);
        DrawText(dc, l.Items[k]->GetCaption(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    if (l.Document)
        for (int k = 0; k < kDocumentButtons; ++k)
            DrawDocumentButton(dc, l.Buttons[k], k, l.ButtonEnabled[k],
                               gPressed.Form == Form && gPressed.Button == k && gPressed.Down);
}

int MenuBarDocumentButtonAt(TCustomForm* Form, TMainMenu* Menu, POINT Screen)
{
    if (!Form->HandleAllocated()) return -1;
    return ButtonAt(LayoutOf(Form, Menu), Screen);
}

void PressDocumentButton(TCustomForm* Form, TMainMenu* Menu, int Button)
{
    TBarLayout l = LayoutOf(Form, Menu);
    if (!l.Document || Button < 0 || Button >= kDocumentButtons || !l.ButtonEnabled[Button]) return;
    gPressed = TPressedButton{Form, l.Document, Button, true};
    SetCapture(Form->GetHandle());
    SendMessage(Form->GetHandle(), WM_NCPAINT, 1, 0);
}

bool DocumentButtonMessage(TCustomForm* Form, TMainMenu* Menu, TMessage& Message)
{
    if (gPressed.Form != Form) return false;
    const HWND h = Form->GetHandle();
    auto finish = [&](bool run) {
        const TPressedButton pressed = gPressed;
        gPressed = TPressedButton{};
        if (GetCapture() == h) ReleaseCapture();
        SendMessage(h, WM_NCPAINT, 1, 0);
        const UINT commands[kDocumentButtons] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
        if (run && IsWindow(pressed.Document))
            SendMessage(pressed.Document, WM_SYSCOMMAND, commands[pressed.Button], 0);
    };
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        ClientToScreen(h, &p);
        TBarLayout l = LayoutOf(Form, Menu);
        const bool over = l.Document == gPressed.Document && ButtonAt(l, p) == gPressed.Button;
        if (Message.Msg == WM_LBUTTONUP) {
            finish(over);
        } else if (over != gPressed.Down) {
            gPressed.Down = over;
            SendMessage(h, WM_NCPAINT, 1, 0);
        }
        Message.Result = 0;
        return true;
    }
    case WM_KEYDOWN:
        if (Message.WParam != VK_ESCAPE) return false;
        finish(false);
        return true;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // Another window took the mouse: the press is given up.
        if (Message.Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(Message.LParam) == h) return false;
        gPressed = TPressedButton{};
        SendMessage(h, WM_NCPAINT, 1, 0);
        return false;
    default: return false;
    }
}

void ForgetDocumentButton(TCustomForm* Form)
{
    if (gPressed.Form == Form) gPressed = TPressedButton{};
}

int MenuBarItemAt(TCustomForm* Form, TMainMenu* Menu, POINT Screen)
{
    if (!Form->HandleAllocated()) return -1;
    return ItemAt(LayoutOf(Form, Menu), Screen);
}

void TrackMenuBar(TCustomForm* Form, TMainMenu* Menu, int Index, bool DropDown)
{
    if (gTracker || !Form->HandleAllocated() || MenuBarItemsOf(Form, Menu).empty()) return;
    TMenuBarTracker tracker(Form, Menu);
    tracker.Run(Index, DropDown, false);
}

bool TrackMenuBarKey(TCustomForm* Form, TMainMenu* Menu, char32_t Key)
{
    if (Key >= 'a' && Key <= 'z') Key -= 32;
    std::vector<TMenuItem*> items = MenuBarItemsOf(Form, Menu);
    const int k = BarItemOfHotkey(items, Key);
    if (k < 0) return false;
    if (gTracker || !Form->HandleAllocated()) return true;
    TMenuBarTracker tracker(Form, Menu);
    if (VisibleItemsOf(items[k]).empty()) {
        // A bar item without a drop-down runs at once.
        items[k]->Click();
        return true;
    }
    tracker.Run(k, true, true);
    return true;
}

}  // namespace controlsimpl
