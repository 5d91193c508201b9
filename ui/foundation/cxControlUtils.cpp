/*
 * Gathers small services shared by controls: geometry and keyboard helpers, drag detection,
 * mouse-leave watching, an hourglass count, popup menus and settings forwarding. The state is
 * module-wide: a list of tracking timers, the hourglass count, the user32 handle and two objects
 * made on first request. StartControlUtilities registers the streamable classes, enters the
 * cursors and loads user32; StopControlUtilities unregisters the classes and frees what is left. A
 * tracker lives from BeginMouseTracking, through repeated TimeOut checks, to EndMouseTracking,
 * which deletes it. No locks are taken, so the shared state relies on use from one thread.
 */
#include "ui/foundation/cxControlUtils.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/UtilWindow.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Region.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/foundation/cxScrollBar.h"

// ---- small functions ----------------------------------------------------------------------

int GetDblClickInterval() { return static_cast<int>(GetDoubleClickTime()); }

TSize GetScrollBarSize() { return TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

namespace {
using TMonitorFromPoint = HMONITOR (*)(POINT, DWORD);
using TGetMonitorInfo = bool (*)(HMONITOR, MONITORINFO*);

// Loaded by StartControlUtilities and freed by StopControlUtilities; GetDesktopWorkArea looks its
// two functions up through it on each call.
HMODULE gUser32 = nullptr;
// Makes start and stop idempotent. It is a flag and not a count, so one stop undoes any number of
// starts.
bool gStarted = false;
}  // namespace

TRect GetDesktopWorkArea(const TPoint& P)
{
    auto monitorFromPoint = GetProc<TMonitorFromPoint>(gUser32, "MonitorFromPoint");
    auto getMonitorInfo = GetProc<TGetMonitorInfo>(gUser32, "GetMonitorInfoA");
    if (monitorFromPoint && getMonitorInfo) {
        MONITORINFO info;
        // With MONITOR_DEFAULTTONEAREST a point outside every monitor still yields one, so the
        // fallback below is reached only when a function is missing or the query fails.
        if (getMonitorInfo(monitorFromPoint(P, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
    }
    TRect r;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

void FitRectToWorkArea(TRect& R, const TPoint& DesktopPoint)
{
    const TRect area = GetDesktopWorkArea(DesktopPoint);
    // The right and bottom edges go first so that the left and top corrections have the last word.
    // With an area of 0 to 1920, a span of 100 to 2100 moves to -80 to 1920 and then to 0 to 2000:
    // the left edge shows and the excess hangs off the right.
    if (R.right > area.right) OffsetRect(&R, area.right - R.right, 0);
    if (R.bottom > area.bottom) OffsetRect(&R, 0, area.bottom - R.bottom);
    if (R.left < area.left) OffsetRect(&R, area.left - R.left, 0);
    if (R.top < area.top) OffsetRect(&R, 0, area.top - R.top);
}

TPoint GetCursorScreenPos()
{
    TPoint p;
    GetCursorPos(&p);
    return p;
}

bool IsChildWindow(HWND Wnd) { return (GetWindowLong(Wnd, GWL_STYLE) & WS_CHILD) != 0; }

// The key-down state is the top bit of the 16-bit result, which makes the value negative. This
// reads the key as it is now, not as it was when the current message was queued.
bool IsCtrlPressed() { return GetAsyncKeyState(VK_CONTROL) < 0; }

bool IsWithinDragThreshold(const TPoint& PressPoint, int X, int Y)
{
    // The comparison is strict on both axes: with a threshold of 4 and a press at x = 100, 103 is
    // still within it and 104 is not.
    const int t = DragThreshold();
    return std::abs(X - PressPoint.x) < t && std::abs(Y - PressPoint.y) < t;
}

bool IsNumericChar(char32_t C, int Kind)
{
    if ((C >= U'0' && C <= U'9') || C == U'+' || C == U'-') return true;
    // Going through unsigned char keeps a separator above 127 from being sign-extended into a huge
    // code point that no typed character could equal.
    const auto separator = static_cast<char32_t>(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
    if (Kind == 1) return C == separator;
    if (Kind == 2) return C == separator || C == U'e' || C == U'E';
    return false;
}

// Refuses the control characters that arrive as key presses, such as Backspace (8), Tab (9), Enter
// (13) and Esc (27).
bool IsTextChar(char32_t C) { return C >= 32; }

// Keeps the low 16 bits only, so a code point above 0xFFFF does not survive the trip: 0x1F600
// becomes 0xF600.
WORD CharAsKey(char32_t C) { return static_cast<WORD>(C); }

void MapWindowPointToWindow(HWND From, HWND To, TPoint& P) { MapWindowPoints(From, To, &P, 1); }

void MapRectToWindow(HWND From, HWND To, TRect& R) { MapWindowPoints(From, To, &R); }

bool HasParentWithHandle(TControl* Control)
{
    // The walk begins at the parent, so the control's own window does not count; a null control or
    // one without a parent gives false.
    for (TWinControl* p = Control ? Control->GetParent() : nullptr; p; p = p->GetParent())
        if (p->HandleAllocated()) return true;
    return false;
}

// ---- drag detection -------------------------------------------------------------------------

TcxDragDetect DetectDrag(HWND Wnd)
{
    // The capture sends mouse messages to Wnd even when the pointer is outside it, and it doubles
    // as the loop's condition: when another window takes it, the loop ends.
    SetCapture(Wnd);
    const TPoint start = GetCursorScreenPos();
    const int t = DragThreshold();
    // The square is centred on the cursor at the time of the call, in screen coordinates like
    // msg.pt. PtInRect leaves out the right and bottom edges: with a start of 100 and a threshold
    // of 4, 96 is inside and 104 already counts as a drag.
    const TRect square{start.x - t, start.y - t, start.x + t, start.y + t};
    // This value stands when the loop ends without a verdict, that is on a lost capture or on
    // WM_QUIT.
    TcxDragDetect result = ddCancel;
    auto release = guard::on_exit([Wnd] {
        // The capture may have passed to another window by now, and that window must keep it.
        if (GetCapture() == Wnd) ReleaseCapture();
    });
    bool done = false;
    while (!done && GetCapture() == Wnd) {
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The program is ending: its loop must see the quit too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_ESCAPE) {
                result = ddCancel;
                done = true;
            }
            break;
        case WM_MOUSEMOVE:
            if (msg.hwnd == Wnd && !PtInRect(&square, msg.pt)) {
                result = ddDrag;
                done = true;
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            result = ddNone;
            done = true;
            break;
        default:
            break;
        }
        // The deciding message is dispatched too, so the window still gets its button-up or key
        // message before the result is returned.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return result;
}

// ---- mouse tracking -----------------------------------------------------------------------------

namespace {

// Checks every 10 ms whether the mouse is still over what it tracks.
class TMouseTrackingTimer : public TcxTimer {
    LORVANE_CLASS(TMouseTrackingTimer, TcxTimer)
public:
    TMouseTrackingTimer(TWinControl* Control, const TRect& Bounds, IcxMouseTrackingCaller* Caller)
        : TcxTimer(nullptr), TrackedCaller(Caller), TrackedControl(Control), TrackedBounds(Bounds)
    {
        // Asks to be told when the control is destroyed; Notification then clears TrackedControl,
        // so that TimeOut does not touch a dead control.
        if (Control) Control->FreeNotification(this);
        SetInterval(10);
        SetOnTimer([](TObject*) {});
    }

    IcxMouseTrackingCaller* TrackedCaller;
    TWinControl* TrackedControl;
    TRect TrackedBounds;

protected:
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TcxTimer::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == TrackedControl) TrackedControl = nullptr;
    }
    void TimeOut() override;
};

// Holds the live trackers, at most one for each caller. The list owns them: they are deleted by
// EndMouseTracking or, if still there at the end, by StopControlUtilities.
std::vector<TMouseTrackingTimer*>& Trackers()
{
    static std::vector<TMouseTrackingTimer*> list;
    return list;
}

TMouseTrackingTimer* FindTracker(IcxMouseTrackingCaller* Caller)
{
    for (TMouseTrackingTimer* t : Trackers())
        if (t->TrackedCaller == Caller) return t;
    return nullptr;
}

// Decides whether the mouse is still inside and, if not, tells the control first and the caller
// second, then ends the tracking. An IcxMouseTrackingCallerEx is asked afresh each time and counts
// as left once its control or window is gone; any other caller is judged by the screen rectangle
// fixed at the start, which does not follow a control that moves.
void TMouseTrackingTimer::TimeOut()
{
    // Only locals from here on: the caller, or the control's leave handling,
    // may end the tracking and so free this timer.
    IcxMouseTrackingCaller* caller = TrackedCaller;
    TWinControl* control = TrackedControl;
    const TPoint cursor = GetCursorScreenPos();
    bool inside;
    if (auto* ex = dynamic_cast<IcxMouseTrackingCallerEx*>(caller))
        inside = control && control->HandleAllocated() && ex->PtInCaller(control->ScreenToClient(cursor));
    else
        inside = PtInRect(&TrackedBounds, cursor);
    if (inside) return;
    if (control && control->HandleAllocated()) {
        const TRect client = control->GetClientRect();
        // The mouse may have left the tracked part yet still be over the control; the control
        // hears of a leave only when its whole client area has been left.
        if (!PtInRect(&client, control->ScreenToClient(cursor)))
            control->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(control));
    }
    if (FindTracker(caller) != this) return;   // the control's leave handling ended it
    // The tracker is still listed during this call, so a BeginMouseTracking for the same caller
    // from inside MouseLeave does nothing. If MouseLeave ends the tracking itself, the next line
    // finds nothing to do.
    caller->MouseLeave();
    EndMouseTracking(caller);
}

}  // namespace

void BeginMouseTracking(TWinControl* Control, const TRect& R, IcxMouseTrackingCaller* Caller)
{
    if (!Caller || IsMouseTracking(Caller)) return;
    // A control without a window has no mouse to lose; asking where it lies
    // on the screen would make its window again (a hidden in-place editor
    // has no parent to make it in).
    if (Control && !Control->HandleAllocated()) return;
    TRect bounds = R;
    if (Control) {
        // The corners are converted once, here, because TimeOut compares the rectangle with the
        // cursor's screen position.
        const TPoint tl = Control->ClientToScreen(Point(R.left, R.top));
        const TPoint br = Control->ClientToScreen(Point(R.right, R.bottom));
        bounds = Rect(tl.x, tl.y, br.x, br.y);
    }
    Trackers().push_back(new TMouseTrackingTimer(Control, bounds, Caller));
}

void EndMouseTracking(IcxMouseTrackingCaller* Caller)
{
    TMouseTrackingTimer* t = FindTracker(Caller);
    if (!t) return;
    auto& list = Trackers();
    // Taken out of the list before it is deleted, so that FindTracker cannot meet a timer that is
    // being destroyed.
    list.erase(std::find(list.begin(), list.end(), t));
    delete t;
}

bool IsMouseTracking(IcxMouseTrackingCaller* Caller) { return FindTracker(Caller) != nullptr; }

// ---- hourglass ---------------------------------------------------------------------------------

namespace {
int gHourglassCount = 0;
TCursor gHourglassSaved = crDefault;
}  // namespace

void ShowHourglassCursor()
{
    // Only the step from 0 to 1 saves the cursor. Saving on an inner call would store the
    // hourglass itself, and the last Hide would then restore that.
    if (gHourglassCount++ == 0) {
        gHourglassSaved = Screen->GetCursor();
        Screen->SetCursor(crHourGlass);
    }
}

void HideHourglassCursor()
{
    if (gHourglassCount == 0) return;
    if (--gHourglassCount == 0) Screen->SetCursor(gHourglassSaved);
}

// ---- popup menus ---------------------------------------------------------------------------------

bool IsPopupMenuShortCut(TComponent* PopupMenu, TMessage& Message)
{
    if (!PopupMenu) return false;
    // The interface is tried before TPopupMenu, so a component that is both is treated as a
    // source.
    if (auto* source = dynamic_cast<IcxPopupMenuSource*>(PopupMenu)) return source->IsShortCut(Message);
    if (auto* menu = dynamic_cast<TPopupMenu*>(PopupMenu)) return menu->IsShortCut(Message);
    return false;
}

bool ShowPopupMenu(TControl* Control, TComponent* PopupMenu, int X, int Y)
{
    if (!PopupMenu) return false;
    if (auto* source = dynamic_cast<IcxPopupMenuSource*>(PopupMenu)) {
        // A source is shown without regard to AutoPopup, which is a TPopupMenu setting, and it is
        // not told which control it is shown for.
        source->Popup(X, Y);
        return true;
    }
    auto* menu = dynamic_cast<TPopupMenu*>(PopupMenu);
    if (!menu || !menu->AutoPopup) return false;
    // Set before Popup, so that handlers run while the menu is open can see which control it
    // belongs to.
    menu->PopupComponent = Control;
    menu->Popup(X, Y);
    return true;
}

// Estimates the height by adding up the visible items, without showing the menu. With a text
// height of 15 an item takes 19, so three visible items give 4 + 3 * 19 = 61; with 24-pixel images
// they give 4 + 3 * 24 = 76.
int GetPopupMenuHeight(TPopupMenu* PopupMenu)
{
    TMeasureCanvas canvas(Screen->GetMenuFont());
    const int itemHeight = canvas.TextHeight("Qg") + 4;
    int height = 4;
    TMenuItem* items = PopupMenu->GetItems();
    for (int i = 0; i < items->GetCount(); ++i) {
        TMenuItem* item = items->GetItem(i);
        if (!item->GetVisible()) continue;
        int h = itemHeight;
        // An item with a picture measures at least as tall as the picture.
        if (PopupMenu->Images) h = std::max(h, PopupMenu->Images->GetHeight());
        height += h;
    }
    return height;
}

void SetFormFontScaled(TCustomForm* Form, TFont* Font)
{
    // The canvas takes the form's font only when it paints; measure with it now.
    auto measure = [Form] {
        Form->GetCanvas()->SetFont(Form->GetFont());
        return Form->GetCanvas()->TextHeight("Qq");
    };
    const int before = measure();
    Form->SetFont(Font);
    const int after = measure();
    // A zero height would become a divisor below, and equal heights leave nothing to scale; the
    // new font stays set in both cases.
    if (before == 0 || before == after) return;
    Form->ScaleBy(after, before);
    // The ratio is that of the text heights: going from 13 to 16, a client width of 390 becomes
    // 480.
    Form->SetClientWidth(MulDiv(Form->GetClientWidth(), after, before));
    Form->SetClientHeight(MulDiv(Form->GetClientHeight(), after, before));
}

// ---- settings forwarding ---------------------------------------------------------------------

TcxSettingsController::~TcxSettingsController() { DeallocateHWnd(FWindow); }

// Adding a listener twice has no effect, so a single RemoveListener is enough. The list does not
// own the controls; each must be removed before it is destroyed, since WndProc calls into them.
void TcxSettingsController::AddListener(TWinControl* AListener)
{
    if (std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end()) return;
    FListeners.push_back(AListener);
    if (!FWindow) FWindow = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
}

void TcxSettingsController::RemoveListener(TWinControl* AListener)
{
    auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
    if (it == FListeners.end()) return;
    FListeners.erase(it);
    if (FListeners.empty()) {
        DeallocateHWnd(FWindow);
        FWindow = nullptr;
    }
}

void TcxSettingsController::WndProc(TMessage& Message)
{
    try {
        if (Message.Msg == WM_SETTINGCHANGE && Message.WParam == SPI_SETNONCLIENTMETRICS) {
            // A listener may leave while it is told: tell those still listening.
            const std::vector<TWinControl*> listeners = FListeners;
            // The second search, in the live list, comes before any use of the pointer: a listener
            // that left during an earlier notification may already be destroyed.
            for (TWinControl* c : listeners)
                if (std::find(FListeners.begin(), FListeners.end(), c) != FListeners.end() && c->HandleAllocated())
                    SendNotifyMessage(c->GetHandle(), CM_SCROLLBARMETRICSCHANGED, 0, 0);
            Message.Result = 0;
            return;
        }
        Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
    } catch (...) {
        // An exception must not escape into the system code that called the window procedure, so
        // it is handed to the application here.
        if (Application) Application->HandleException(this);
    }
}

namespace {
std::unique_ptr<TcxSettingsController> gSettingsController;
std::unique_ptr<TcxMessageWindow> gSharedMessageWindow;
}  // namespace

// Made on the first call and owned here; StopControlUtilities frees it, so the pointer must not be
// kept beyond that.
TcxSettingsController* GetSettingsController()
{
    if (!gSettingsController) gSettingsController = std::make_unique<TcxSettingsController>();
    return gSettingsController.get();
}

void MeasureItemAsControl(TControl* AControl, TMessage& Message)
{
    // For a measure message LParam carries the address of the sender's structure, which is filled
    // in place; a result of 1 says the message was handled.
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    mis->itemWidth = static_cast<UINT>(AControl->GetWidth());
    mis->itemHeight = static_cast<UINT>(AControl->GetHeight());
    Message.Result = 1;
}

TcxMessageWindow* GetSharedMessageWindow()
{
    if (!gSharedMessageWindow) gSharedMessageWindow = std::make_unique<TcxMessageWindow>();
    return gSharedMessageWindow.get();
}

// ---- start and end -------------------------------------------------------------------------------

namespace {
struct TCursorEntry {
    TCursor Id;
    const char* Name;
};
// Pairs each cursor number with the name of its resource. crcxHandPoint is not listed because it
// is a system cursor and is loaded separately.
const TCursorEntry kCursors[] = {
    {crcxDragCopy, "CX_DRAGCOPYCURSOR"},     {crcxFullScroll, "CX_FULLSCROLLCURSOR"},
    {crcxHorScroll, "CX_HORSCROLLCURSOR"},   {crcxVerScroll, "CX_VERSCROLLCURSOR"},
    {crcxUpScroll, "CX_UPSCROLLCURSOR"},     {crcxRightScroll, "CX_RIGHTSCROLLCURSOR"},
    {crcxDownScroll, "CX_DOWNSCROLLCURSOR"}, {crcxLeftScroll, "CX_LEFTSCROLLCURSOR"},
    {crcxRemove, "CX_REMOVECURSOR"},         {crcxVertSize, "CX_VERTSIZECURSOR"},
    {crcxHorzSize, "CX_HORZSIZECURSOR"},     {crcxMultiDrag, "CX_MULTIDRAGCURSOR"},
    {crcxNoDrop, "CX_NODROPCURSOR"},         {crcxDrag, "CX_DRAGCURSOR"},
};
}  // namespace

void StartControlUtilities()
{
    if (gStarted) return;
    gStarted = true;
    // A form stream makes a timer or a scroll bar by its class name.
    RegisterClass(ClassOf<TcxTimer>());
    RegisterClass(ClassOf<TcxScrollBar>());
    for (const TCursorEntry& c : kCursors) Screen->SetCursors(c.Id, LoadCursorByName(c.Name));
    Screen->SetCursors(crcxHandPoint, LoadCursor(nullptr, IDC_HAND));
    gUser32 = LoadLibrary("user32.dll");
}

void StopControlUtilities()
{
    if (!gStarted) return;
    gStarted = false;
    UnRegisterClass(ClassOf<TcxScrollBar>());
    UnRegisterClass(ClassOf<TcxTimer>());
    if (!Trackers().empty()) {
        // Whoever began tracking forgot to end it; the program still ends
        // whole: the trackers go and the slip is reported, not thrown.
        std::vector<TMouseTrackingTimer*> left;
        // The shared list is emptied before the first delete, so lookups made while the timers are
        // being destroyed find no tracker.
        left.swap(Trackers());
        for (TMouseTrackingTimer* t : left) delete t;
        try {
            // Thrown and caught on the spot so that HandleException runs while an exception is
            // current.
            throw Exception("MouseTrackingTimerList.Count <> 0");
        } catch (...) {
            if (Application) Application->HandleException(nullptr);
        }
    }
    if (gUser32) FreeLibrary(gUser32);
    gUser32 = nullptr;
    gSettingsController.reset();
    // Comes after the remaining trackers are deleted, since they are timers themselves.
    FreeTimerWindow();
    gSharedMessageWindow.reset();
    gHourglassCount = 0;
}
