// TWinControl: the window, its creation and messages, children, alignment,
// focus, keys and tab order.
#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/DockTree.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/RichEdit.h"
#include "platform/rtl/Locale.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"

namespace {

// Name of the window property that leads from a window to its control. InitWndProc sets it and
// ControlWndProc removes it at the window's last message.
const char* const kControlProp = "LorvaneControl";

// The control whose window is being created: its window procedure takes over
// at the window's first message, so that no message of the creation is lost.
TWinControl* gCreationControl = nullptr;

}  // namespace

TWinControl* TWinControl::FindControl(HWND Handle)
{
    // A window without the property, such as one made by other code, gives null; callers rely on
    // that to tell controls from foreign windows.
    return Handle ? static_cast<TWinControl*>(GetProp(Handle, kControlProp)) : nullptr;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(std::make_unique<TBrush>())
{
    FBrush->SetColor(FColor);
}

// The control has neither an owner nor a parent control, so the caller has to delete it.
TWinControl* TWinControl::CreateParented(HWND ParentWindow)
{
    auto* c = new TWinControl(nullptr);
    c->SetParentWindow(ParentWindow);
    return c;
}

TWinControl::~TWinControl()
{
    Destroying();
    // Dock clients outlive no site in their records: they no longer have one.
    for (TControl* c : FDockClients) c->FHostDockSite = nullptr;
    FDockClients.clear();
    FDockManager.reset();
    // The form must let go of this control while it can still be asked about it. A form is not
    // told about its own end.
    if (TCustomForm* form = GetParentForm(); form && form != this) form->ControlRemoved(this);
    // The parent forgets this control as a windowed one now: by the time the
    // control base removes it, it no longer is one.
    if (FParent) std::erase(FParent->FTabList, this);
    if (FHandle) DestroyHandle();
    // Children go with their parent, whoever owns them.
    while (!FControls.empty()) {
        // RemoveControl takes the child out of the list and clears its parent first. That makes
        // the loop end, and keeps the child's destructor from reaching back into this control.
        TControl* c = FControls.back();
        RemoveControl(c);
        delete c;
    }
}

// ---- the window -----------------------------------------------------------------

HWND TWinControl::GetHandle()
{
    // Asking for the handle creates the window, and those of the parents, when there is none. Code
    // that only wants to know whether one exists must test FHandle.
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded()
{
    if (FHandle) return;
    // The parents' windows are made from the top down, since a child window needs its parent's
    // window at creation.
    if (FParent) FParent->HandleNeeded();
    CreateHandle();
}

void TWinControl::SetParentWindow(HWND Value)
{
    // A parent control takes precedence: while there is one, a parent window is ignored.
    if (FParent || FParentWindow == Value) return;
    // An existing window is moved under the new parent and so keeps its state. With null there is
    // no place left for it, and it is destroyed.
    if (FHandle && Value) ::SetParent(FHandle, Value);
    else if (FHandle) DestroyHandle();
    FParentWindow = Value;
    UpdateControlState();
}

// Describes the window from the control's present state. CreateWnd uses the result to make the
// window, GetClientRect only to work out the frame of a window that does not exist yet, so this
// must have no side effects.
void TWinControl::CreateParams(TCreateParams& Params)
{
    Params.Caption = FText;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    // Keeps the control from painting over the windows of its children.
    if (ControlStyle.Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
    if (!FEnabled) Params.Style |= WS_DISABLED;
    if (FTabStop) Params.Style |= WS_TABSTOP;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    // Asking for the parameters makes no window: the parent's window is named
    // only when it exists (CreateWnd sees to that before it asks).
    Params.WndParent = FParent ? FParent->FHandle : FParentWindow;
    Params.WindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    Params.WinClassName = ClassName();
    if (UseRightToLeftScrollBar()) Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
}

void TWinControl::CreateWnd()
{
    // Must come before CreateParams, which names the parent's window only if it is there.
    if (FParent) FParent->HandleNeeded();
    TCreateParams params;
    CreateParams(params);
    // Refused here with the control's name, which is clearer than a failed window creation.
    if (!params.WndParent && (params.Style & WS_CHILD))
        throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    WNDCLASS known;
    // A class is registered once under its name. Style, cursor and background therefore come from
    // the first control that uses the name, and different values asked for by a later one have no
    // effect.
    if (!GetClassInfo(nullptr, params.WinClassName, &known)) {
        WNDCLASS wc;
        wc.style = params.WindowClassStyle;
        // This procedure serves only until a window's first message, where it puts a procedure
        // bound to the control in its place.
        wc.lpfnWndProc = InitWndProc;
        wc.hCursor = params.WindowClassCursor ? params.WindowClassCursor : LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = params.WindowClassBackground;
        wc.lpszClassName = params.WinClassName;
        if (!RegisterClass(wc)) throw EOutOfResources("Cannot register window class " + params.WinClassName);
    }
    CreateWindowHandle(params);
    if (!FHandle) throw EOutOfResources("Error creating window");
    if (FImeMode == imDisable || FImeMode == imClose) SetWindowImeEnabled(FHandle, false);
}

void TWinControl::SetImeMode(TImeMode Value)
{
    FImeMode = Value;
    if (FHandle) SetWindowImeEnabled(FHandle, Value != imDisable && Value != imClose);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params)
{
    // The window procedure gets no control as an argument, so the control waits in this variable
    // for the first message. InitWndProc clears it then; clearing it again below covers a creation
    // that failed before any message arrived.
    gCreationControl = this;
    HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style, Params.X, Params.Y,
                            Params.Width, Params.Height, Params.WndParent, nullptr, nullptr, Params.Param);
    gCreationControl = nullptr;
    // InitWndProc has normally stored the handle by now. This serves a window whose class was
    // registered with another procedure.
    if (!FHandle) FHandle = h;
}

// Makes the window and brings it into line with what the control already holds: the order of its
// children, their layout and whether it shows.
void TWinControl::CreateHandle()
{
    if (FHandle) return;
    CreateWnd();
    // Children in z-order; their windows appear when they are showing.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FHandle)
            SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The window's own idea of its client area now rules the layout.
    AlignChildren();
    // Matters when the window is made again while FShowing is already true: UpdateShowing then
    // sees no change and sends no CM_SHOWINGCHANGED that would show it.
    if (FShowing) ShowWindow(FHandle, SW_SHOWNA);
}

void TWinControl::DestroyHandle()
{
    if (!FHandle) return;
    ControlState += csDestroyingHandle;
    // The children give up their windows first, each through its own DestroyWnd. Left to the
    // window system, they would go with this window and skip those steps.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    DestroyWnd();
    ControlState -= csDestroyingHandle;
}

void TWinControl::DestroyWnd()
{
    // The canvas may hold a device context of this window and must give it back while the window
    // is still there.
    if (auto* cc = dynamic_cast<TCustomControl*>(this))
        if (auto* canvas = dynamic_cast<TControlCanvas*>(cc->GetCanvas())) canvas->FreeHandle();
    DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle()
{
    HWND h = FHandle;
    // FHandle stays set during the call, so that DefaultHandler can still pass on the messages of
    // the destruction. ControlWndProc clears it at the last one; the assignment below covers a
    // window that does not run through there.
    if (h) DestroyWindow(h);
    FHandle = nullptr;
}

// For changes that a living window cannot take over. Without a window nothing happens; otherwise a
// new one is made at once if the control is showing, or later when HandleNeeded asks for it.
void TWinControl::RecreateWnd()
{
    if (!FHandle) return;
    DestroyHandle();
    UpdateControlState();
}

LRESULT TWinControl::ControlWndProc(TWinControl* control, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    try {
        control->WindowProc(m);
    } catch (...) {
        // An exception is reported with the control as its source and the message still gets an
        // answer. Only when no handler is installed does it leave the window procedure.
        if (!controlsimpl::HandleException) throw;
        controlsimpl::HandleException(control);
    }
    // WM_NCDESTROY is the last message a window gets. The link between window and control is cut
    // after the control has handled it, so FHandle is still valid for that handling.
    if (msg == WM_NCDESTROY) {
        RemoveProp(hwnd, kControlProp);
        control->FHandle = nullptr;
    }
    return m.Result;
}

LRESULT TWinControl::InitWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWinControl* c = gCreationControl;
    // A message for a window that no control is waiting for gets the default treatment.
    if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
    // Cleared before anything is handled: a window created while this control deals with its first
    // messages must not be bound to this control too.
    gCreationControl = nullptr;
    c->FHandle = hwnd;
    c->FDefWndProc = DefWindowProc;
    SetProp(hwnd, kControlProp, c);
    SetWindowProc(hwnd, [c](HWND h, UINT m, WPARAM w, LPARAM l) { return ControlWndProc(c, h, m, w, l); });
    // The new procedure applies from the next message on, so the one that is here now is passed on
    // by hand.
    return ControlWndProc(c, hwnd, msg, wParam, lParam);
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    // Without a window there is no window procedure to fall back on, and the message goes to the
    // base class.
    if (FHandle) {
        Message.Result = CallWindowProc(FDefWndProc ? FDefWndProc : WNDPROC(DefWindowProc), FHandle, Message.Msg,
                                        Message.WParam, Message.LParam);
        return;
    }
    TControl::DefaultHandler(Message);
}

// ---- children -----------------------------------------------------------------

void TWinControl::InsertControl(TControl* AControl)
{
    // The parent is set first, because the messages below are about what the child takes over from
    // it.
    AControl->FParent = this;
    auto* w = dynamic_cast<TWinControl*>(AControl);
    if (w) {
        FControls.push_back(AControl);
        FTabList.push_back(w);
    } else {
        // Graphic controls lie beneath every windowed one.
        auto firstWin = std::find_if(FControls.begin(), FControls.end(),
                                     [](TControl* c) { return dynamic_cast<TWinControl*>(c) != nullptr; });
        // With two graphic controls and a window in the list, a third graphic control goes in at
        // place 2, before the window. PaintControls and ControlAtPos both rely on this order.
        FControls.insert(firstWin, AControl);
    }
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    AControl->Perform(CM_PARENTBIDIMODECHANGED);
    AControl->UpdateAnchorRules();
    if (w) {
        // A window that exists already moves under this one. Otherwise UpdateControlState makes it
        // once everything above it is showing.
        if (FHandle && w->FHandle) ::SetParent(w->FHandle, FHandle);
        w->UpdateControlState();
    }
    AControl->Invalidate();
    AControl->RequestAlign();
}

// Takes a child out without deleting it. Form, capture and painting are dealt with while the child
// still has its parent; only then is the link cut and the rest aligned. A control that is not a
// child is ignored.
void TWinControl::RemoveControl(TControl* AControl)
{
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end()) return;
    if (TCustomForm* form = GetParentForm()) form->ControlRemoved(AControl);
    if (GetCaptureControl() == AControl) SetCaptureControl(nullptr);
    AControl->Invalidate();
    FControls.erase(it);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
        if (w->FHandle) w->DestroyHandle();
        // Reset here, so that a later insertion into a showing parent counts as a change and sends
        // CM_SHOWINGCHANGED.
        w->FShowing = false;
    }
    AControl->FParent = nullptr;
    if (!GetComponentState().Contains(csDestroying)) AlignChildren();
}

// Goes up from Control to its topmost parent. A control contains itself; null gives false.
bool TWinControl::ContainsControl(TControl* Control) const
{
    while (Control && Control != this) Control = Control->FParent;
    return Control == this;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls)
{
    // Searches from the end of the list, where the topmost child is, so that of two overlapping
    // children the one on top is found.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        bool win = dynamic_cast<TWinControl*>(c) != nullptr;
        if (win && !AllowWinControls) continue;
        if (!c->FVisible || (!c->GetEnabled() && !AllowDisabled)) continue;
        TRect r = c->GetBoundsRect();
        // Right and bottom edges belong to the neighbour. Inside the bounds the child itself
        // decides: by answering CM_HITTEST with 0 it lets the search go on to what lies beneath.
        if (Pos.x >= r.left && Pos.x < r.right && Pos.y >= r.top && Pos.y < r.bottom &&
            c->Perform(CM_HITTEST, 0, MAKELPARAM(Pos.x - r.left, Pos.y - r.top)) != 0)
            return c;
    }
    return nullptr;
}

void TWinControl::NotifyControls(UINT Msg)
{
    // A copy is walked, since handling the message may add or remove children.
    std::vector<TControl*> children = FControls;
    for (TControl* c : children) c->Perform(Msg);
}

// Every parent up to the top must be visible. The topmost one counts when it has a parent window
// or is already showing.
bool TWinControl::IsControlVisible() const
{
    if (!FVisible) return false;
    if (FParent) return FParent->IsControlVisible();
    return FParentWindow != nullptr || FShowing;
}

// ---- geometry and alignment ---------------------------------------------------

void TWinControl::ScaleBy(int M, int D)
{
    if (M == D || D == 0) return;
    // Holds back the layout until all children have their new size; otherwise each change would
    // align the half-scaled rest again.
    DisableAlign();
    std::vector<TControl*> children = FControls;
    for (TControl* c : children) c->ChangeScale(M, D);
    EnableAlign();
}

void TWinControl::ChangeScale(int M, int D)
{
    if (M == D || D == 0) return;
    DisableAlign();
    // Named with its class so that exactly the children are scaled here; the control's own size
    // follows in the next step. The alignment level goes from 1 to 2 and back to 1 inside, so only
    // the last EnableAlign lays out.
    TWinControl::ScaleBy(M, D);
    TControl::ChangeScale(M, D);
    EnableAlign();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (!CanResize(AWidth, AHeight)) return;
    // Unchanged bounds end here, which also keeps a repeated layout from sending anything on.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool sized = AWidth != FWidth || AHeight != FHeight;
    // The fields are set before the window moves. WM_SIZE and WM_MOVE arrive during SetWindowPos,
    // and UpdateBoundsFromWindow then finds nothing new, so Resize is not called twice.
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FHandle) SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // AlignControls sets FAnchoring while it places a control. The anchors are measured afresh
    // only when someone else moves it; a computed place must not become the new reference.
    if (!FAnchoring) UpdateAnchorRules();
    RequestAlign();
    if (sized) {
        // Children depend on the size only, so a mere move leaves them alone.
        AlignChildren();
        Resize();
    }
}

TRect TWinControl::GetClientRect()
{
    if (FHandle) {
        RECT r;
        ::GetClientRect(FHandle, &r);
        return r;
    }
    // Before the window exists, the client area is what its frame will leave
    // of the bounds, so that a layout made now still holds once it exists.
    TCreateParams params;
    CreateParams(params);
    RECT frame{0, 0, 0, 0};
    // The rectangle starts empty, so it comes out as the frame alone. A border of 1 gives -1 to 1,
    // a width of 2, and a control 100 wide gets a client area of 98. The result is kept from going
    // below 0.
    AdjustWindowRectEx(&frame, params.Style, HasMenuBar(), params.ExStyle);
    return Rect(0, 0, std::max(0, GetWidth() - frame.Width()), std::max(0, GetHeight() - frame.Height()));
}

TPoint TWinControl::GetClientOrigin()
{
    // Without a window a child can work out its origin from its parent. Without a parent there is
    // only the window to ask, and GetHandle makes it if need be.
    if (FHandle || !FParent) {
        POINT p{};
        ::ClientToScreen(GetHandle(), &p);
        return p;
    }
    return TControl::GetClientOrigin();
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle)
{
    // Makes the window if there is none. The context comes from GetDC and has to be released with
    // the handle returned here.
    WindowHandle = GetHandle();
    return GetDC(WindowHandle);
}

void TWinControl::AdjustClientRect(TRect& Rect)
{
    Rect.left += BorderWidth;
    Rect.top += BorderWidth;
    Rect.right -= BorderWidth;
    Rect.bottom -= BorderWidth;
}

void TWinControl::EnableAlign()
{
    // Calls nest: only the one that brings the level back to 0 lays out the children. A call too
    // many does nothing, because the level does not go below 0.
    if (FAlignLevel > 0 && --FAlignLevel == 0) AlignChildren();
}

void TWinControl::AlignChildren()
{
    // FAligning stops the layout from starting itself again when the children it places ask for an
    // alignment. While loading or being destroyed there is no point in a layout, since the set of
    // children is still changing.
    if (FAlignLevel > 0 || FAligning || GetComponentState().Contains(csDestroying) ||
        GetComponentState().Contains(csLoading))
        return;
    TRect r = GetClientRect();
    AlignControls(nullptr, r);
    // The dock manager's controls follow the site's size.
    if (FDockManager) FDockManager->ResetBounds(false);
}

// Lays out the children in two passes: first the unaligned ones by their anchors, then the aligned
// ones, each of which takes its strip off Rect. What is left of Rect at the end is free room.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
    FAligning = true;
    AdjustClientRect(Rect);
    // Anchors are measured against the whole client area, not the part that AdjustClientRect
    // leaves for the aligned controls.
    TRect parentRect = GetClientRect();
    // Anchored controls keep their distances to the anchored sides.
    for (TControl* c : FControls) {
        if (c->FAlign != alNone || c->FAnchors == TAnchors{akLeft, akTop}) continue;
        // How much the client area has grown since the anchors were recorded. From 200 to 260
        // wide, dx is 60: anchored left and right the control gets 60 wider, to the right alone it
        // moves by 60, to neither it moves by 30. Starting from the recorded rectangle keeps the
        // rounding of the halves from adding up over many resizes.
        int dx = parentRect.Width() - c->FAnchorParentSize.cx, dy = parentRect.Height() - c->FAnchorParentSize.cy;
        TRect b = c->FAnchorRect;
        int l = b.left, t = b.top, w = b.Width(), h = b.Height();
        if (c->FAnchors.Contains(akRight)) {
            if (c->FAnchors.Contains(akLeft)) w += dx;
            else l += dx;
        } else if (!c->FAnchors.Contains(akLeft)) {
            l += dx / 2;
        }
        if (c->FAnchors.Contains(akBottom)) {
            if (c->FAnchors.Contains(akTop)) h += dy;
            else t += dy;
        } else if (!c->FAnchors.Contains(akTop)) {
            t += dy / 2;
        }
        c->FAnchoring = true;
        c->SetBounds(l, t, w, h);
        c->FAnchoring = false;
    }
    // The order decides who gets the corners: top and bottom take the full width, left and right
    // the height that remains between them, and client the rest.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->FAlign == a && c->FVisible) list.push_back(c);
        // Sorts by nearness to the edge, so that controls keep their order there. Of two bottom
        // controls ending at 100 and 80 the keys are -100 and -80, and the one ending at 100 is
        // placed first, at the very bottom.
        auto key = [a](TControl* c) {
            switch (a) {
            case alTop: return c->FTop;
            case alBottom: return -(c->FTop + c->FHeight);
            case alLeft: return c->FLeft;
            case alRight: return -(c->FLeft + c->FWidth);
            default: return 0;
            }
        };
        // On equal keys the control named by AControl goes first, and the others keep their order
        // in FControls.
        std::stable_sort(list.begin(), list.end(), [&](TControl* x, TControl* y) {
            if (key(x) != key(y)) return key(x) < key(y);
            return x == AControl && y != AControl;
        });
        for (TControl* c : list) {
            c->FAnchoring = true;
            switch (a) {
            case alTop:
                c->SetBounds(Rect.left, Rect.top, Rect.Width(), c->FHeight);
                // Uses the height the control has after SetBounds, which may have refused the one
                // offered. After a bar 26 high at the top, the next control starts at 26.
                Rect.top += c->FHeight;
                break;
            case alBottom:
                c->SetBounds(Rect.left, Rect.bottom - c->FHeight, Rect.Width(), c->FHeight);
                Rect.bottom -= c->FHeight;
                break;
            case alLeft:
                c->SetBounds(Rect.left, Rect.top, c->FWidth, Rect.Height());
                Rect.left += c->FWidth;
                break;
            case alRight:
                c->SetBounds(Rect.right - c->FWidth, Rect.top, c->FWidth, Rect.Height());
                Rect.right -= c->FWidth;
                break;
            default:
                // Rect is not reduced here, so several client controls get the same place and lie
                // over each other.
                c->SetBounds(Rect.left, Rect.top, Rect.Width(), Rect.Height());
                break;
            }
            c->FAnchoring = false;
        }
    }
    FAligning = false;
}

// The size that just holds the visible children, the frame added on. With a rightmost edge at 90,
// bounds 104 wide and a client area of 100, the new width is 94. Without children it returns false
// and leaves both sizes as they were.
bool TWinControl::CanAutoSize(int& NewWidth, int& NewHeight)
{
    if (FControls.empty()) return false;
    int right = 0, bottom = 0;
    for (TControl* c : FControls) {
        if (!c->FVisible) continue;
        right = std::max(right, c->FLeft + c->FWidth);
        bottom = std::max(bottom, c->FTop + c->FHeight);
    }
    TRect client = GetClientRect();
    NewWidth = right + (FWidth - client.Width());
    NewHeight = bottom + (FHeight - client.Height());
    return true;
}

// ---- showing ---------------------------------------------------------------------

void TWinControl::UpdateControlState()
{
    // Nothing can show unless every parent does, so the first one that does not show ends the
    // walk. The topmost control must be a form or have a parent window.
    TWinControl* top = this;
    while (top->FParent) {
        top = top->FParent;
        if (!top->FShowing) return;
    }
    if (dynamic_cast<TCustomForm*>(top) || top->FParentWindow) UpdateShowing();
}

// Brings FShowing into line with the control and its parent, and goes on down. The window is made
// the first time it is to show, and hiding keeps it.
void TWinControl::UpdateShowing()
{
    bool showing = FVisible && (FParent ? FParent->FShowing : FParentWindow != nullptr);
    if (showing && !FHandle) CreateHandle();
    if (showing != FShowing) {
        // Set before the message, because CMShowingChanged reads it to choose between showing and
        // hiding.
        FShowing = showing;
        Perform(CM_SHOWINGCHANGED);
    }
    // Comes last, since the children look at this control's FShowing.
    UpdateChildrenShowing();
}

void TWinControl::UpdateChildrenShowing()
{
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
}

void TWinControl::UpdateTopLevelShowing()
{
    // For a window at the top, its own visibility alone decides; no parent is asked.
    bool showing = FVisible;
    if (showing && !FHandle) CreateHandle();
    if (showing != FShowing) {
        FShowing = showing;
        Perform(CM_SHOWINGCHANGED);
    }
}

void TWinControl::CMShowingChanged(TMessage&)
{
    // Only shows or hides the window; place, size, order and activation stay as they are.
    if (FHandle)
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage& Message)
{
    // A control that is being hidden must not remain the form's active one.
    if (!FVisible && FParent) {
        if (TCustomForm* form = GetParentForm()) form->ControlRemoved(this);
    }
    TControl::CMVisibleChanged(Message);
    UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage& Message)
{
    if (!FEnabled && FParent) {
        // The form is told only when its active control is this one or lies inside it.
        if (TCustomForm* form = GetParentForm(); form && ContainsControl(form->GetActiveControl()))
            form->ControlRemoved(this);
    }
    if (FHandle) EnableWindow(FHandle, FEnabled);
    TControl::CMEnabledChanged(Message);
}

void TWinControl::CMColorChanged(TMessage& Message)
{
    // The brush is what WMEraseBkgnd fills with, so it has to change before the window is painted
    // again.
    FBrush->SetColor(FColor);
    TControl::CMColorChanged(Message);
    NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message)
{
    TControl::CMFontChanged(Message);
    NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMTextChanged(TMessage& Message) { TControl::CMTextChanged(Message); }

void TWinControl::CMBiDiModeChanged(TMessage& Message)
{
    TControl::CMBiDiModeChanged(Message);
    // The window's own scroll bar changes sides with the reading order; the
    // window stays as it is, its frame is measured again.
    if (FHandle) {
        const DWORD ex = static_cast<DWORD>(GetWindowLong(FHandle, GWL_EXSTYLE));
        const DWORD want = UseRightToLeftScrollBar() ? ex | WS_EX_LEFTSCROLLBAR : ex & ~WS_EX_LEFTSCROLLBAR;
        // The frame is measured again only when the style bit really changes.
        if (want != ex) {
            SetWindowLong(FHandle, GWL_EXSTYLE, static_cast<LONG>(want));
            SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::CMSysColorChange(TMessage&)
{
    // Brushes of system colours must be made afresh.
    FBrush->SetColor(FColor);
    NotifyControls(CM_SYSCOLORCHANGE);
    Invalidate();
}

void TWinControl::CMWinIniChange(TMessage&) { NotifyControls(CM_WININICHANGE); }

// ---- painting ----------------------------------------------------------------------

void TWinControl::Invalidate()
{
    // An opaque control covers its whole area itself, so the background is not erased for it,
    // which would only flicker.
    if (FHandle) InvalidateRect(FHandle, nullptr, !ControlStyle.Contains(csOpaque));
}

void TWinControl::Update()
{
    if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint()
{
    // Paints at once, children included, where Invalidate waits for the next paint message.
    if (FHandle) RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TWinControl::WMPaint(TMessage& Message)
{
    // With a device context in WParam the sender wants the picture in that context. BeginPaint is
    // left out then, as it would hand out the window's own.
    if (Message.WParam) {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        PaintWindow(dc);
        PaintControls(dc, nullptr);
        return;
    }
    PaintHandler(Message);
}

void TWinControl::PaintHandler(TMessage&)
{
    PAINTSTRUCT ps;
    // BeginPaint also marks the area as painted; without it the system would keep sending
    // WM_PAINT. EndPaint belongs to each call, even when no context came back.
    HDC dc = BeginPaint(FHandle, &ps);
    if (dc) {
        PaintWindow(dc);
        PaintControls(dc, nullptr);
    }
    EndPaint(FHandle, &ps);
}

void TWinControl::PaintWindow(HDC DC)
{
    TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
    (void)m;   // a plain windowed control has nothing of its own to paint
}

void TWinControl::PaintControls(HDC DC, TControl* First)
{
    // Painting starts at First and goes upwards, or covers every graphic child when it is null. If
    // First is not a child, nothing is painted.
    auto it = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
    for (; it != FControls.end(); ++it) {
        TControl* c = *it;
        // Windowed children get paint messages of their own.
        if (dynamic_cast<TWinControl*>(c) || !c->FVisible) continue;
        if (!RectVisible(DC, &static_cast<const RECT&>(c->GetBoundsRect()))) continue;
        // The child draws as if its corner were at 0, 0 and cannot draw outside its bounds.
        // Restoring afterwards gives the next child the parent's origin and clipping again.
        int saved = SaveDC(DC);
        OffsetViewportOrgEx(DC, c->FLeft, c->FTop, nullptr);
        IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
        RestoreDC(DC, saved);
    }
}

void TWinControl::WMEraseBkgnd(TMessage& Message)
{
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    RECT r = GetClientRect();
    FillRect(dc, &r, FBrush->GetHandle());
    // Tells the system that the background is done, so that it does not erase it itself.
    Message.Result = 1;
}

// ---- messages ------------------------------------------------------------------------

void TWinControl::WndProc(TMessage& Message)
{
    UINT msg = Message.Msg;
    // The wheel is left out: its message goes to the window and not to a child under the mouse.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL) {
        // Mouse messages over a graphic child belong to the child.
        TControl* target = GetCaptureControl();
        // Only a graphic child of this control counts as target here; a windowed control with the
        // capture gets its messages from the system.
        if (target && (target->FParent != this || dynamic_cast<TWinControl*>(target))) target = nullptr;
        // While this control itself holds the capture, no child is looked for, so a drag that
        // began on it stays with it when it passes over a graphic child.
        if (!target && !(GetCapture() == FHandle && GetCaptureControl() == this))
            target = ControlAtPos(Point(Message.XPos(), Message.YPos()), false);
        if (target) {
            // The position is turned into the child's own: the mouse at 45, 12 over a child at 40,
            // 10 becomes 5, 2. With the capture it may be negative or beyond the child's size.
            Message.Result = target->Perform(msg, Message.WParam,
                                             MAKELPARAM(Message.XPos() - target->FLeft, Message.YPos() - target->FTop));
            return;
        }
    }
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        break;
    case WM_CAPTURECHANGED:
        // A graphic child captures through its parent's window, so both cases are dealt with here.
        // The record is kept when the capture goes to this same window.
        if (TControl* c = GetCaptureControl(); c && (c == this || c->FParent == this) &&
                                               reinterpret_cast<HWND>(Message.LParam) != FHandle)
            SetCaptureControl(nullptr);
        break;
    default:
        break;
    }
    TControl::WndProc(Message);
}

// Sends each message to its handler, and what is not named here to the base class. A message
// handled here does not reach the base by itself: the handler has to call it, or DefaultHandler,
// if that treatment is still wanted.
void TWinControl::Dispatch(TMessage& M)
{
    switch (M.Msg) {
    case WM_NCCALCSIZE: NCCalcSizeWithBevel(M); break;
    case WM_NCPAINT: NCPaintWithBevel(M); break;
    case WM_PAINT: WMPaint(M); break;
    case WM_ERASEBKGND: WMEraseBkgnd(M); break;
    case WM_SETFOCUS: WMSetFocus(M); break;
    case WM_KILLFOCUS: WMKillFocus(M); break;
    case WM_KEYDOWN: WMKeyDown(M); break;
    case WM_KEYUP: WMKeyUp(M); break;
    case WM_CHAR: WMChar(M); break;
    case WM_SYSKEYDOWN: WMSysKeyDown(M); break;
    case WM_SYSCHAR: WMSysChar(M); break;
    case WM_SETCURSOR: WMSetCursor(M); break;
    case WM_SIZE: WMSize(M); break;
    case WM_MOVE: WMMove(M); break;
    case WM_COMMAND: WMCommand(M); break;
    case WM_NOTIFY:
        // A child's notification comes back to the child as CN_NOTIFY.
        if (const auto* header = reinterpret_cast<const NMHDR*>(M.LParam))
            if (TWinControl* child = FindControl(header->hwndFrom); child && child != this) {
                M.Result = child->Perform(CN_NOTIFY, M.WParam, M.LParam);
                break;
            }
        // A notification from a foreign window, or from this one, takes the usual way.
        TControl::Dispatch(M);
        break;
    case WM_DRAWITEM: WMDrawItem(M); break;
    case WM_MEASUREITEM: WMMeasureItem(M); break;
    case WM_GETDLGCODE: WMGetDlgCode(M); break;
    case CN_KEYDOWN: CNKeyDown(M); break;
    case CN_KEYUP: CNKeyUp(M); break;
    case CN_CHAR: CNChar(M); break;
    case CN_SYSKEYDOWN: CNSysKeyDown(M); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(M); break;
    case CM_ENTER: CMEnter(M); break;
    case CM_FOCUSCHANGED:
        // Down to every windowed control: each may care where the focus went.
        for (TControl* c : FControls)
            if (auto* w = dynamic_cast<TWinControl*>(c)) w->Perform(CM_FOCUSCHANGED, M.WParam, M.LParam);
        break;
    case CM_EXIT: CMExit(M); break;
    case CM_DIALOGKEY: CMDialogKey(M); break;
    case CM_DIALOGCHAR: CMDialogChar(M); break;
    case CM_CHILDKEY: CMChildKey(M); break;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(M); break;
    case CM_CTL3DCHANGED: CMCtl3DChanged(M); break;
    case CM_DOCKCLIENT: CMDockClient(M); break;
    case CM_UNDOCKCLIENT: CMUnDockClient(M); break;
    case CM_DOCKNOTIFICATION: CMDockNotification(M); break;
    case CM_SHOWHINTCHANGED:
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        break;
    default: TControl::Dispatch(M); break;
    }
}

void TWinControl::WMSize(TMessage& Message)
{
    DefaultHandler(Message);
    if (auto* cc = dynamic_cast<TCustomControl*>(this))
        if (auto* canvas = dynamic_cast<TControlCanvas*>(cc->GetCanvas())) canvas->FreeHandle();
    // A size given from outside (the user, the window manager) is the
    // control's size too, and its children follow it.
    UpdateBoundsFromWindow();
    AlignChildren();
}

void TWinControl::WMMove(TMessage& Message)
{
    DefaultHandler(Message);
    UpdateBoundsFromWindow();
}

// Takes over the window's real place when something other than SetBounds has changed it. Anchors,
// and Resize for a new size, follow as they do there.
void TWinControl::UpdateBoundsFromWindow()
{
    if (!FHandle) return;
    RECT r;
    ::GetWindowRect(FHandle, &r);
    // GetWindowRect gives screen positions, while FLeft and FTop count from the parent's client
    // area. A window at 310, 220 in a parent whose area starts at 300, 200 is at 10, 20.
    if (FParent && FParent->FHandle) MapWindowPoints(nullptr, FParent->FHandle, &r);
    else if (FParentWindow) MapWindowPoints(nullptr, FParentWindow, &r);
    // A child window of no control's (a document in its frame's client) lies in its parent window.
    else if (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) MapWindowPoints(nullptr, ::GetParent(FHandle), &r);
    // This is the usual case after SetBounds, which has stored the same values before moving the
    // window.
    if (r.left == FLeft && r.top == FTop && r.Width() == FWidth && r.Height() == FHeight) return;
    bool sized = r.Width() != FWidth || r.Height() != FHeight;
    FLeft = r.left;
    FTop = r.top;
    FWidth = r.Width();
    FHeight = r.Height();
    if (!FAnchoring) UpdateAnchorRules();
    if (sized) Resize();
}

namespace controlsimpl {
// Sends a notification in the form a window would use: the code in the high word, the low word of
// the handle as the id, the full handle in LParam. The parent's WMCommand finds the control by
// that handle and returns the message to it as CN_COMMAND. Without a parent the control gets
// CN_COMMAND directly.
void NotifyParent(TWinControl* Control, WORD Code)
{
    HWND h = Control->GetHandle();
    auto w = static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(static_cast<WORD>(reinterpret_cast<uintptr_t>(h)), Code)));
    if (Control->GetParent()) Control->GetParent()->Perform(WM_COMMAND, w, reinterpret_cast<LPARAM>(h));
    else Control->Perform(CN_COMMAND, w, reinterpret_cast<LPARAM>(h));
}
}  // namespace controlsimpl

void TWinControl::WMCommand(TMessage& Message)
{
    // Notifications of child windows come back to the child as CN_COMMAND.
    if (TWinControl* child = FindControl(reinterpret_cast<HWND>(Message.LParam)); child && child != this)
        Message.Result = child->Perform(CN_COMMAND, Message.WParam, Message.LParam);
    else
        DefaultHandler(Message);
}

void TWinControl::WMDrawItem(TMessage& Message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    // A missing structure or a foreign window leaves child null, and the message takes the default
    // way.
    if (TWinControl* child = dis ? FindControl(dis->hwndItem) : nullptr; child && child != this)
        Message.Result = child->Perform(CN_DRAWITEM, Message.WParam, Message.LParam);
    else
        DefaultHandler(Message);
}

void TWinControl::WMMeasureItem(TMessage& Message)
{
    // The list that asks is named by its control id (its window handle here).
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    TWinControl* child = nullptr;
    // Only direct children with a window can have asked; if none matches, the default handler
    // answers.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FHandle && mis &&
                                                       reinterpret_cast<uintptr_t>(w->FHandle) == mis->CtlID)
            child = w;
    if (child) Message.Result = child->Perform(CN_MEASUREITEM, Message.WParam, Message.LParam);
    else DefaultHandler(Message);
}

void TWinControl::WMSetCursor(TMessage& Message)
{
    // Only the client area of this very window is dealt with. Over its frame, or for a child
    // window that passed the message up, the system's treatment applies.
    if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
        // The screen's cursor comes first, then that of the graphic child under the mouse, then
        // the control's own. If all are the default, the window system chooses.
        TCursor cursor = controlsimpl::ScreenCursor();
        if (cursor == crDefault) {
            POINT p;
            GetCursorPos(&p);
            ::ScreenToClient(FHandle, &p);
            TControl* c = ControlAtPos(p, false);
            cursor = c ? c->FCursor : FCursor;
            if (cursor == crDefault && c) cursor = FCursor;
        }
        if (cursor != crDefault) {
            controlsimpl::ShowCursor(cursor);
            // A result other than 0 says the cursor is set and ends the search for one.
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}

// ---- focus and tab order -----------------------------------------------------------

int TWinControl::GetTabOrder() const
{
    // Gives -1 without a parent, and otherwise the place in the parent's tab list.
    if (!FParent) return -1;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value)
{
    // While the control and its siblings are read, an order may name a
    // place that a sibling read later makes: it waits for them.
    if (ControlState.Contains(csReadingState)) {
        FReadTabOrder = Value;
        return;
    }
    UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(int Value)
{
    if (!FParent) return;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    // The control is taken out first, so Value counts among the others. In A, B, C, D, moving A to
    // 2 gives B, C, A, D; a value of 9 is cut to 3 and puts it at the end.
    list.erase(it);
    const int n = static_cast<int>(list.size());
    list.insert(list.begin() + std::clamp(Value, 0, n), this);
}

void TWinControl::ReadState(TReader* Reader)
{
    try {
        TControl::ReadState(Reader);
    } catch (...) {
        // A refused read leaves no order waiting to be taken later.
        FReadTabOrder.reset();
        for (TWinControl* c : FTabList) c->FReadTabOrder.reset();
        throw;
    }
    // By now the children are read, so every order that they were given is known.
    FixupTabList();
    // A control read by itself into a parent that is not read with it
    // takes its place at once.
    if (FReadTabOrder && !(FParent && FParent->ControlState.Contains(csReadingState))) {
        UpdateTabOrder(*FReadTabOrder);
        FReadTabOrder.reset();
    }
}

void TWinControl::FixupTabList()
{
    // The orders the stream gave, lowest place first, so that each one
    // placed stays where it is put. An order two children claim goes to the
    // one read later; once the others are placed, a child whose order is
    // below the list goes to its start, and one past it or pushed from its
    // place to its end.
    const int count = static_cast<int>(FTabList.size());
    // Place for place, the child that claimed it. If a and b both ask for 1 and c for 0, then b
    // pushes a out. The list a, b, c becomes c, a, b, then c, b, a, and a is finally put at the
    // end.
    std::vector<TWinControl*> at(static_cast<size_t>(count), nullptr);
    std::vector<TWinControl*> outside;
    for (TWinControl* c : FTabList) {
        if (!c->FReadTabOrder) continue;
        const int order = *c->FReadTabOrder;
        if (order >= 0 && order < count) {
            if (TWinControl* earlier = at[static_cast<size_t>(order)]) outside.push_back(earlier);
            at[static_cast<size_t>(order)] = c;
        } else {
            outside.push_back(c);
        }
    }
    // Walks the table and not FTabList, which UpdateTabOrder changes at every step.
    for (int i = 0; i < count; ++i)
        if (TWinControl* c = at[static_cast<size_t>(i)]) c->UpdateTabOrder(i);
    for (TWinControl* c : outside) c->UpdateTabOrder(*c->FReadTabOrder < 0 ? 0 : count);
    for (TWinControl* c : FTabList) c->FReadTabOrder.reset();
}

void TWinControl::SetTabStop(bool Value)
{
    if (FTabStop == Value) return;
    FTabStop = Value;
    if (FHandle) {
        // An existing window gets the style bit now; a window made later gets it from
        // CreateParams.
        LONG style = GetWindowLong(FHandle, GWL_STYLE);
        SetWindowLong(FHandle, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP)));
    }
    Perform(CM_TABSTOPCHANGED);
}

bool TWinControl::CanFocus()
{
    TCustomForm* form = GetParentForm();
    // Without a form only the control's own state counts. With one, a single hidden or disabled
    // parent, the form included, is enough to refuse.
    if (!form) return FVisible && FEnabled;
    for (TControl* c = this; c; c = c->FParent)
        if (!c->FVisible || !c->GetEnabled()) return false;
    return true;
}

// Tests the field, so asking does not create a window.
bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus()
{
    // The form brings the control forward before it focuses it.
    if (TCustomForm* form = GetParentForm(); form && form != this) {
        form->FocusControl(this);
        return;
    }
    if (FParent) FParent->ShowControl(this);
    // Tested after the parents had their chance to bring the control forward.
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ::SetFocus(GetHandle());
}

void TWinControl::ShowControl(TControl*)
{
    // Only passes the request up, each parent naming itself, so that one further up learns which
    // of its own children leads to the control.
    if (FParent) FParent->ShowControl(this);
}

// Every control is followed directly by what it contains: A with A1 and A2 inside, then B, gives
// A, A1, A2, B.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List)
{
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

// Goes once around the flat tab list from CurControl and returns the first control that fits, or
// null. CheckTabStop asks for a tab stop, CheckParent for a direct child of this control; a
// control that cannot take the focus is passed over in any case.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent)
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    int n = static_cast<int>(list.size());
    if (n == 0) return nullptr;
    auto it = std::find(list.begin(), list.end(), CurControl);
    // For a control that is not in the list, the start is chosen so that the first step lands on
    // the first entry going forward, or on the last going back.
    int start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
    int i = start;
    for (int k = 0; k < n; ++k) {
        // Wraps at both ends; n is added going back because the remainder of a negative number
        // would be negative.
        i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[i];
        // Back at the start, no other control fits.
        if (c == CurControl) return nullptr;
        if ((!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this) && c->CanFocus()) return c;
        if (it == list.end() && i == start) break;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // When tab stops do not matter, the search is kept to direct children, so that it does not
    // wander into nested controls.
    if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

void TWinControl::SelectFirst()
{
    if (TWinControl* c = FindNextControl(nullptr, true, true, false)) c->SetFocus();
}

void TWinControl::WMSetFocus(TMessage& Message)
{
    DefaultHandler(Message);
    // The form is told after the window system's own handling. A form that gets the focus itself
    // does not report it to itself.
    if (TCustomForm* form = GetParentForm(); form && form != this) form->SetFocusedControl(this);
}

void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}

// ---- keys ------------------------------------------------------------------------------

bool TWinControl::DoKeyDown(TMessage& Message)
{
    TCustomForm* form = GetParentForm();
    // With KeyPreview the form sees the key first and may use it up. The test against this ends
    // the chain when the form itself is the control.
    if (form && form != this && form->KeyPreview && form->DoKeyDown(Message)) return true;
    WORD key = Message.CharCode();
    if (!ControlStyle.Contains(csNoStdEvents)) {
        KeyDown(key, KeyDataToShiftState(Message.LParam));
        // A handler uses a key up by setting it to 0; true then keeps the caller from passing it
        // on.
        if (key == 0) return true;
    }
    // A handler may also have put another key in place, and the default handling gets that one.
    Message.WParam = key;
    return false;
}

bool TWinControl::DoKeyUp(TMessage& Message)
{
    TCustomForm* form = GetParentForm();
    if (form && form != this && form->KeyPreview && form->DoKeyUp(Message)) return true;
    WORD key = Message.CharCode();
    if (!ControlStyle.Contains(csNoStdEvents)) {
        KeyUp(key, KeyDataToShiftState(Message.LParam));
        if (key == 0) return true;
    }
    Message.WParam = key;
    return false;
}

bool TWinControl::DoKeyPress(TMessage& Message)
{
    TCustomForm* form = GetParentForm();
    if (form && form != this && form->KeyPreview && form->DoKeyPress(Message)) return true;
    // Holds the whole character code, so that a character beyond 16 bits is not cut.
    char32_t key = static_cast<char32_t>(Message.WParam);
    if (!ControlStyle.Contains(csNoStdEvents)) {
        KeyPress(key);
        if (key == 0) return true;
    }
    Message.WParam = key;
    return false;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key)
{
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::WMKeyDown(TMessage& Message)
{
    // The reflection comes first: shortcuts and dialog keys take the key
    // before the control sees it.
    if (Perform(CN_KEYDOWN, Message.WParam, Message.LParam) != 0) return;
    // The default handling runs only when neither the form nor a handler used the key up.
    if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TMessage& Message)
{
    if (Perform(CN_SYSKEYDOWN, Message.WParam, Message.LParam) != 0) return;
    if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysChar(TMessage& Message)
{
    // The focused control takes its own Alt with a letter first (a grid's
    // detail tabs); else it presses the control whose accelerator it is;
    // when none is, the window system opens the menu bar with it.
    if (Perform(CN_SYSCHAR, Message.WParam, Message.LParam) != 0) return;
    TCustomForm* form = GetParentForm();
    if (form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return;
    DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message)
{
    if (Perform(CN_KEYUP, Message.WParam, Message.LParam) != 0) return;
    if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message)
{
    if (Perform(CN_CHAR, Message.WParam, Message.LParam) != 0) return;
    if (!DoKeyPress(Message)) DefaultHandler(Message);
}

bool TWinControl::IsMenuKey(TMessage& Message)
{
    // The nearest popup menu comes first, from the control up through its parents, and the form's
    // own shortcuts last.
    for (TControl* c = this; c; c = c->FParent)
        if (c->FPopupMenu && c->FPopupMenu->IsShortCut(Message)) return true;
    TCustomForm* form = GetParentForm();
    return form && form->IsShortCut(Message);
}

void TWinControl::CNKeyDown(TMessage& Message)
{
    // Taken until shown otherwise: every early return below leaves 1, so WMKeyDown stops there.
    // Only when all of them pass does the 0 at the end let the control have the key.
    Message.Result = 1;
    if (IsMenuKey(Message)) return;
    // The parents may claim the key before it is looked at as a dialog key; LParam tells them
    // which control it comes from.
    if (Perform(CM_CHILDKEY, Message.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
    // Names what the control would have to ask for to keep the key. It stays 0 for ordinary keys,
    // which are not offered to the form as dialog keys.
    LRESULT mask = 0;
    switch (Message.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
    }
    TCustomForm* form = GetParentForm();
    // The form gets the key only if the control wants it in neither of the two ways. A control
    // that answers WM_GETDLGCODE with DLGC_WANTTAB keeps Tab for itself; for one that does not,
    // the form can move the focus.
    if (mask && Perform(CM_WANTSPECIALKEY, Message.WParam) == 0 && (Perform(WM_GETDLGCODE) & mask) == 0 && form &&
        form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
        return;
    Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& Message)
{
    Message.Result = 1;
    if (IsMenuKey(Message)) return;
    TCustomForm* form = GetParentForm();
    // Unlike in CNKeyDown, the control is not asked whether it wants the key: any system key that
    // is no shortcut goes to the form.
    if (form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
    Message.Result = 0;
}

void TWinControl::CNChar(TMessage& Message)
{
    Message.Result = 1;
    TCustomForm* form = GetParentForm();
    // A control that wants characters, like an edit, keeps them; otherwise a letter can serve as
    // an accelerator.
    if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0 && form &&
        form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
        return;
    Message.Result = 0;
}

void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

// Offers the message to the children one after another until one answers with something other than
// 0; that answer becomes the result. Nested windowed children pass it on in the same way.
void TWinControl::Broadcast(TMessage& Message)
{
    for (TControl* c : std::vector<TControl*>(FControls)) {
        // Each child gets a fresh copy, so what one child changes in the message does not reach
        // the next.
        TMessage m = Message;
        c->WindowProc(m);
        if (m.Result != 0) {
            Message.Result = m.Result;
            return;
        }
    }
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    TControl::GetChildren(Proc, Root);
    // Reports only the children that Root owns; one that belongs to another owner is left out,
    // even though it sits on this control.
    for (TControl* control : FControls)
        if (control->GetOwner() == Root) Proc(control);
}
