/*
 * Keeps a list of the popup windows now shown and closes them when the user presses the mouse
 * elsewhere, leaves the program, or hides or closes the owner. Popup sizes, places and lists a
 * window; ClosePopup takes it off the list before hiding it. Three hooks on the thread watch
 * messages bound for other windows and act on that shared list, so StartPopupHooks must run before
 * popups can react to such events, and StopPopupHooks ends it. Popups either capture the focus,
 * with an optional message loop of their own, or float without being activated, and many branches
 * depend on which kind it is.
 */
#include "ui/foundation/cxCustomPopupWindow.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Hook.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Region.h"
#include "platform/win/Window.h"
#include "ui/foundation/cxControlUtils.h"

namespace {

// State shared by the hook procedures and the popup class. It has no locking: the hooks are
// installed for one thread, and popups are expected to live on that same thread.
struct TPopupUnit {
    // Oldest popup first, since Popup appends; the last entry is the one opened most recently. The
    // pointers are not owned: ClosePopup and the destructor remove their own entry.
    std::vector<TcxCustomPopupWindow*> Visible;
    HHOOK CallWndProcHook = nullptr;
    HHOOK GetMessageHook = nullptr;
    HHOOK MouseHook = nullptr;
    // Set while the mouse hook closes a popup: the owner form's caption
    // must not go inactive meanwhile.
    bool MouseClosing = false;
    // Windows whose next WM_NCACTIVATE is already being swallowed.
    std::set<HWND> Swallowing;
};
TPopupUnit PopupUnit;

std::vector<TcxCustomPopupWindow*>& VisiblePopups()
{
    return PopupUnit.Visible;
}

// Compares addresses only and never looks into P, so it can be asked about a popup from an earlier
// copy of the list that may have been freed since.
bool IsListed(TcxCustomPopupWindow* P)
{
    auto& L = VisiblePopups();
    return std::find(L.begin(), L.end(), P) != L.end();
}

void Unlist(TcxCustomPopupWindow* P)
{
    auto& L = VisiblePopups();
    L.erase(std::remove(L.begin(), L.end(), P), L.end());
}

// A missing component counts as one being destroyed, so callers need no null test of their own.
bool IsComponentDestroying(TComponent* C)
{
    return !C || C->GetComponentState().Contains(csDestroying);
}

bool IsLiveWindowed(TWinControl* C)
{
    return C && !IsComponentDestroying(C) && C->HandleAllocated();
}

TCustomForm* OwnerFormOf(TcxCustomPopupWindow* P)
{
    return P->GetOwnerControl() ? P->GetOwnerControl()->GetParentForm() : nullptr;
}

// Wnd is the window of one of Control's windowed children or inside one.
bool IsInsideChildControls(TWinControl* Control, HWND Wnd)
{
    for (TControl* Child : Control->GetControls()) {
        auto* W = dynamic_cast<TWinControl*>(Child);
        if (!W) continue;
        if ((W->HandleAllocated() && W->GetHandle() == Wnd) || IsInsideChildControls(W, Wnd)) return true;
    }
    return false;
}

// Looks only below Control: its own window gives False here, because IsWindowOfControl has tested
// that one already. The window tree is asked first, then the control tree, which also finds child
// controls whose windows are not system children of Control's window.
bool IsInsideControlOrPopups(TWinControl* Control, HWND Wnd)
{
    if (!Wnd || (Control->HandleAllocated() && Wnd == Control->GetHandle())) return false;
    if (Control->HandleAllocated() && IsChild(Control->GetHandle(), Wnd)) return true;
    if (IsInsideChildControls(Control, Wnd)) return true;
    if (!dynamic_cast<TcxCustomPopupWindow*>(Control)) return false;
    // A popup opened from inside this popup counts as inside it.
    for (TcxCustomPopupWindow* Q : std::vector<TcxCustomPopupWindow*>(VisiblePopups())) {
        if (Q == Control) continue;
        TWinControl* Owner = Q->GetOwnerControl();
        if (!Owner) continue;
        // Going back through IsWindowOfControl makes this work at any depth. If popup A opened B
        // and B opened C, a window in C is found inside C, therefore inside B, therefore inside A,
        // and a press there closes none of the three.
        if ((Owner->GetParentForm() == Control || Owner == Control) && IsWindowOfControl(Q, Wnd, true)) return true;
    }
    return false;
}

bool IsClickInOwnerForm(TcxCustomPopupWindow* P, HWND W)
{
    TCustomForm* Form = OwnerFormOf(P);
    if (!Form || !Form->HandleAllocated()) return false;
    HWND F = Form->GetHandle();
    if (W == F || IsChild(F, W)) return true;
    // A form placed in a parent control ends the search here; only a form without one is checked
    // for a foreign window around it.
    if (Form->GetParent()) return false;
    // A form placed inside a window of another program's making: the
    // top-level window holding it counts as the form.
    HWND Top = F;
    // GetParent also returns the owner of a top-level window, which does not contain the form. The
    // IsChild test stops the climb there, so that an owning window is not mistaken for a holding
    // one.
    while (HWND Up = GetParent(Top)) {
        if (!IsChild(Up, F)) break;
        Top = Up;
    }
    return Top != F && (W == Top || IsChild(Top, W));
}

void ClosePopupsFromEndDownTo(int Index)
{
    // Newest first, so a popup goes before the one it was opened from. Closing runs event handlers
    // that may close others too, hence the size is read again: with three popups and Index 0, if
    // closing number 2 also takes number 1 away, step 1 is skipped and step 0 still closes the
    // last one.
    for (int I = static_cast<int>(VisiblePopups().size()) - 1; I >= Index; --I)
        if (I < static_cast<int>(VisiblePopups().size())) VisiblePopups()[I]->ClosePopup();
}

// Decides a mouse press aimed at W at screen point Pt: closes every popup
// the press is outside of; False when the press must not arrive (its owner
// went while its popup closed).
bool CloseOutsidePopups(HWND W, UINT Msg, const TPoint& Pt)
{
    bool Result = true;
    // After each close the scan starts over on a fresh copy of the list, as the handlers run by
    // closing may have closed or freed other popups. ClosePopup unlists first, so each round
    // leaves one popup fewer unless a handler opens another.
    bool Restart = true;
    while (Restart) {
        Restart = false;
        for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(VisiblePopups())) {
            if (!IsListed(P)) continue;
            // A popup that captures the focus is considered only while it is the active window;
            // otherwise, for example behind a dialog it opened, it stays.
            if (P->GetCaptureFocus() && !(P->HandleAllocated() && GetActiveWindow() == P->GetHandle())) continue;
            if (IsWindowOfControl(P, W, true)) continue;
            TWinControl* Owner = P->GetOwnerControl();
            auto* OwnerPopup = dynamic_cast<TcxCustomPopupWindow*>(OwnerFormOf(P));
            // Presses outside the owner's form do not close the popup here, except in the document
            // frame case below. When the owner form is itself a popup that is no longer shown, the
            // press counts wherever it lands, since a popup must not outlive the one it came from.
            if (!IsClickInOwnerForm(P, W) && !(OwnerPopup && !OwnerPopup->IsVisible())) {
                // A press in the frame around the owner's document, or in another document.
                TCustomForm* Form = OwnerFormOf(P);
                if (Form && Form->GetFormStyle() == fsMDIChild && IsClickInMdiSiblings(P, W)) {
                    P->ClosePopup();
                    Restart = true;
                    break;
                }
                continue;
            }
            bool OnOwner = false;
            // Measured before the popup closes, because closing may move, hide or free the owner.
            // Only left presses in the client area count, not those on a window frame.
            if (Owner && (Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) && IsWindowOfControl(Owner, W, true)) {
                TRect B;
                P->GetOwnerScreenBounds(B);
                OnOwner = PtInRect(&B, Pt);
            }
            PopupUnit.MouseClosing = true;
            {
                auto Done = guard::on_exit([] { PopupUnit.MouseClosing = false; });
                P->CloseLocked();
            }
            // The owner may have gone while its popup closed.
            if (OnOwner && (!P->GetOwnerControl() || IsComponentDestroying(Owner) || !Owner->GetVisible()))
                Result = false;
            Restart = true;
            break;
        }
    }
    return Result;
}

// Lets the next WM_NCACTIVATE of W pass unhandled, answered 1.
void SwallowNextNCActivate(HWND W)
{
    // The saved procedure must be the real one. A second replacement before the first has fired
    // would save the temporary procedure instead and later put that back.
    if (PopupUnit.Swallowing.count(W)) return;
    WNDPROC Saved = GetWindowProc(W);
    PopupUnit.Swallowing.insert(W);
    // The replacement does not look at the message number: the hook runs just before delivery, so
    // the first call is the WM_NCACTIVATE meant. It restores the old procedure at once. Answering
    // 1 lets the deactivation go on, while the caption is not redrawn as inactive because the
    // default handling never runs.
    SetWindowProc(W, [Saved](HWND Wnd, UINT, WPARAM, LPARAM) -> LRESULT {
        SetWindowProc(Wnd, Saved);
        PopupUnit.Swallowing.erase(Wnd);
        return 1;
    });
}

// Runs before the target window gets the message. The loops that close popups mostly walk a copy
// of the list, because closing changes the list itself.
void CallWndProcAction(const CWPSTRUCT& M)
{
    const HWND W = M.hwnd;
    switch (M.message) {
    case WM_DESTROY:
        for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(VisiblePopups()))
            if (!P->IsDestroying() && P->HandleAllocated() && P->GetHandle() == W) {
                P->Close();
                break;
            }
        break;
    case WM_CLOSE:
        for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(VisiblePopups())) {
            if (P->IsDestroying()) continue;
            TWinControl* Owner = P->GetOwnerControl();
            if (P->HandleAllocated() && P->GetHandle() == W) {
                // A popup asked to close may refuse through CloseQuery. Once a focus-capturing one
                // has really gone, the request is passed on to the top-level window of its owner,
                // so one close command ends both.
                if (P->CloseQuery()) P->ClosePopup();
                if (!IsListed(P) && P->GetCaptureFocus() && IsLiveWindowed(Owner))
                    SendMessage(GetFirstNonChildAncestor(Owner->GetHandle()), WM_CLOSE, 0, 0);
                break;
            }
            if (P->GetCaptureFocus()) continue;
            if (Owner && !IsComponentDestroying(Owner)) {
                TCustomForm* Form = Owner->GetParentForm();
                // The owner's form closing takes the popup with it; so does an owner that has no
                // form, or whose form has no window.
                if (!Form || !Form->HandleAllocated() || Form->GetHandle() == W) P->ClosePopup();
            }
            break;
        }
        break;
    case WM_SHOWWINDOW:
        // A wParam of 0 means the window is being hidden. The popup belonging to it closes
        // together with every popup opened later.
        if (M.wParam != 0) break;
        for (int I = static_cast<int>(VisiblePopups().size()) - 1; I >= 0; --I) {
            TcxCustomPopupWindow* P = VisiblePopups()[I];
            if (P->IsDestroying()) continue;
            TWinControl* Owner = P->GetOwnerControl();
            if (IsLiveWindowed(Owner) && Owner->GetHandle() == W) {
                ClosePopupsFromEndDownTo(I);
                break;
            }
        }
        break;
    case WM_ACTIVATEAPP: {
        if (M.wParam != 0) break;
        bool Closed = true;
        while (Closed) {
            Closed = false;
            for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(VisiblePopups())) {
                if (!IsListed(P)) continue;
                TCustomForm* Form = OwnerFormOf(P);
                // Posted rather than sent: WH_CALLWNDPROC sees only sent messages, so this one is
                // not swallowed below and the form's caption does turn inactive when the whole
                // program loses activation.
                if (Form && Form->HandleAllocated()) PostMessage(Form->GetHandle(), WM_NCACTIVATE, 0, 0);
                // Popups that are still the active window, have no window, or are disabled (as
                // under a modal dialog) are passed over. The others close one at a time, with the
                // list copied anew after each.
                bool ActiveCapturing =
                    P->GetCaptureFocus() && P->HandleAllocated() && GetActiveWindow() == P->GetHandle();
                if (ActiveCapturing || !P->HandleAllocated() || !IsWindowEnabled(P->GetHandle())) continue;
                P->ClosePopup();
                if (auto* C = dynamic_cast<TcxContainer*>(P->GetOwnerControl())) C->FocusChanged();
                Closed = true;
                break;
            }
        }
        break;
    }
    case WM_WINDOWPOSCHANGED: {
        bool Closed = true;
        while (Closed) {
            Closed = false;
            for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(VisiblePopups())) {
                if (P->IsDestroying() || !P->HandleAllocated()) continue;
                TWinControl* Owner = P->GetOwnerControl();
                // IsWindowVisible also looks at the parents, so an owner inside a hidden parent
                // counts as hidden even if its own visible flag is set.
                if (IsLiveWindowed(Owner) && Owner->GetHandle() == W && !IsWindowVisible(W)) {
                    P->ClosePopup();
                    Closed = true;
                    break;
                }
            }
        }
        break;
    }
    case WM_NCACTIVATE: {
        // A wParam of 0 asks for an inactive caption. The owner form keeps its active look while
        // its popup is shown, so that the two appear as one window.
        if (M.wParam != 0) break;
        bool Swallow = PopupUnit.MouseClosing;
        for (TcxCustomPopupWindow* P : VisiblePopups()) {
            if (Swallow) break;
            if (P->IsDestroying()) continue;
            TCustomForm* Form = OwnerFormOf(P);
            Swallow = Form && Form->HandleAllocated() && Form->GetHandle() == W;
        }
        if (Swallow) SwallowNextNCActivate(W);
        break;
    }
    default:
        break;
    }
}

LRESULT CallWndProcHook(int Code, WPARAM WParam, LPARAM LParam)
{
    if (Code == HC_ACTION && !VisiblePopups().empty()) CallWndProcAction(*reinterpret_cast<CWPSTRUCT*>(LParam));
    return CallNextHookEx(PopupUnit.CallWndProcHook, Code, WParam, LParam);
}

LRESULT GetMessageHook(int Code, WPARAM WParam, LPARAM LParam)
{
    // Messages that are only peeked at stay in the queue and come by again, so the decision is
    // made when they are removed.
    if (Code == HC_ACTION && !VisiblePopups().empty() && WParam == PM_REMOVE) {
        auto* M = reinterpret_cast<MSG*>(LParam);
        TcxCustomPopupWindow* Last = VisiblePopups().back();
        // Menu accelerators must not reach the form behind an open popup.
        if (M->message == WM_SYSKEYDOWN && !(Last->GetCaptureFocus() && Last->OwnMessageLoop) &&
            !Last->IsSysKeyAccepted(static_cast<WORD>(M->wParam)))
            M->message = WM_NULL;
    }
    return CallNextHookEx(PopupUnit.GetMessageHook, Code, WParam, LParam);
}

LRESULT MouseHook(int Code, WPARAM WParam, LPARAM LParam)
{
    if (Code == HC_ACTION && !VisiblePopups().empty()) {
        auto* M = reinterpret_cast<MOUSEHOOKSTRUCT*>(LParam);
        switch (WParam) {
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A nonzero result from a mouse hook discards the press. That happens when the press
            // was on the owner and closing its popup removed or hid that owner.
            if (!CloseOutsidePopups(M->hwnd, static_cast<UINT>(WParam), M->pt)) return 1;
            break;
        default:
            break;
        }
    }
    return CallNextHookEx(PopupUnit.MouseHook, Code, WParam, LParam);
}

}  // namespace

// ---- TcxCustomPopupWindow -------------------------------------------------------------------

TcxCustomPopupWindow::TcxCustomPopupWindow(TWinControl* AOwnerControl)
    : TcxCustomPopupWindow(AOwnerControl, &NewContainerStyleOf<TcxContainerStyle>, ClassOf<TcxContainerViewInfo>())
{
}

// The style is made before the view info, and its change handler is attached only after it exists,
// so creating it does not call PopupStyleChanged. The owner is not owned here: the free
// notification is what keeps FOwnerControl from dangling.
TcxCustomPopupWindow::TcxCustomPopupWindow(TWinControl* AOwnerControl, TcxContainerStyleClass AStyleClass,
                                           TClass AViewInfoClass)
    : FOwnerControl(AOwnerControl), FStyleClass(AStyleClass), FViewInfoClass(AViewInfoClass)
{
    SetFormStyle(fsNormal);
    SetVisible(false);
    FStyle.reset(FStyleClass(this, false, nullptr, cssNormal));
    FStyle->OnChanged = [this](TObject* Sender) { PopupStyleChanged(Sender); };
    FViewInfo.reset(CreateAs<TcxContainerViewInfo>(FViewInfoClass));
    KeyPreview = true;
    // An owner freed while its popup is shown closes the popup.
    if (FOwnerControl) FOwnerControl->FreeNotification(this);
}

void TcxCustomPopupWindow::Notification(TComponent* AComponent, TOperation Operation)
{
    TcxPopupWindow::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FFocusedControl) FFocusedControl = nullptr;
    if (AComponent == FOwnerControl) {
        // Closed before the pointer is cleared, so that the closing handlers can still ask which
        // control owned the popup.
        ClosePopup();
        FOwnerControl = nullptr;
    }
}

TcxCustomPopupWindow::~TcxCustomPopupWindow()
{
    FDestroying = true;
    // Removed from the list directly instead of through ClosePopup, so destruction raises neither
    // OnClosing nor OnClosed. FDestroying is set first for the hooks, which skip popups marked
    // that way. The style loses its handler before it is freed, so nothing calls back into an
    // object half gone.
    Unlist(this);
    FViewInfo.reset();
    FStyle->OnChanged = nullptr;
    FStyle.reset();
}

// Shown means listed, whatever the window's own state: already True while OnShowing runs, and
// already False when OnClosing is called.
bool TcxCustomPopupWindow::IsVisible() const
{
    return IsListed(const_cast<TcxCustomPopupWindow*>(this));
}

bool TcxCustomPopupWindow::IsOwnerControlVisible() const
{
    return FOwnerControl && FOwnerControl->HandleAllocated() && IsWindowVisible(FOwnerControl->GetHandle());
}

void TcxCustomPopupWindow::DoClosed()
{
    if (OnClosed) OnClosed(this);
}

void TcxCustomPopupWindow::DoClosing()
{
    if (OnClosing) OnClosing(this);
}

void TcxCustomPopupWindow::DoShowed()
{
    if (OnShowed) OnShowed(this);
}

// Keys that still get through with Alt held while this is the last popup: Page Up to Down Arrow in
// virtual key order, which includes End, Home and the four arrows, and F4. GetMessageHook blanks
// the rest.
bool TcxCustomPopupWindow::IsSysKeyAccepted(WORD Key)
{
    return (Key >= VK_PRIOR && Key <= VK_DOWN) || Key == VK_F4;
}

void TcxCustomPopupWindow::GetOwnerScreenBounds(TRect& R)
{
    // AnchorBounds is in the client coordinates of the owner's parent, so without a parent, or
    // with a separate AnchorParent, the inherited calculation is used.
    if (AnchorParent || !FOwnerControl || !FOwnerControl->GetParent()) {
        TcxPopupWindow::GetOwnerScreenBounds(R);
        return;
    }
    TWinControl* Parent = FOwnerControl->GetParent();
    const TPoint TL = Parent->ClientToScreen(Point(AnchorBounds.left, AnchorBounds.top));
    const TPoint BR = Parent->ClientToScreen(Point(AnchorBounds.right, AnchorBounds.bottom));
    R = Rect(TL.x, TL.y, BR.x, BR.y);
}

// Shrinks the popup instead of moving it back. With a work area of 0,0 to 1920,1040, a popup of
// 200 by 300 at -30,800 loses the 30 hidden on the left and becomes 170 wide at x 0; below y 800
// only 240 remain, so its height becomes 240.
void TcxCustomPopupWindow::FitIntoWorkArea(TPoint& P)
{
    if (!CanShrinkToFit()) return;
    int W = GetWidth(), H = GetHeight();
    const TRect A = GetDesktopWorkArea(P);
    if (P.x < A.left) {
        W -= A.left - P.x;
        P.x = A.left;
    }
    if (P.y < A.top) {
        H -= A.top - P.y;
        P.y = A.top;
    }
    H = std::min(H, static_cast<int>(A.bottom - P.y));
    SetWidth(std::min(static_cast<int>(A.right - P.x), W));
    SetHeight(H);
    // The window may not accept the height asked for. At the top edge the bottom is then kept in
    // place: asked for 90 but left at 100, the popup moves up by 10 and its lower edge stays where
    // it was.
    if (GetHeight() != H && P.y == A.top) P.y += H - GetHeight();
}

void TcxCustomPopupWindow::Popup(TWinControl* AFocusedControl)
{
    // Does nothing, and raises no event, when the popup is already shown or its owner is not
    // visible on screen.
    if (IsVisible() || !IsOwnerControlVisible()) return;
    InitPopup();
    CalculateSize();
    TPoint P{0, 0};
    CalculatePosition(P);
    FitIntoWorkArea(P);
    // Listed before Show, so the hooks and Deactivate already count this popup while showing it
    // moves the activation and the focus.
    VisiblePopups().push_back(this);
    if (OnShowing) OnShowing(this);
    SetBounds(P.x, P.y, GetWidth(), GetHeight());
    Show();

    if (FCaptureFocus) {
        TWinControl* F = AFocusedControl;
        // A popup that captures the focus needs a target inside the tab order: the control asked
        // for, else the first one found here, else the popup itself. The other kind just passes on
        // the control it was given, which may be null.
        if (!F || !F->CanFocus() || !F->GetTabStop()) F = FindNextControl(nullptr, true, true, false);
        FFocusedControl = F ? F : this;
    } else {
        FFocusedControl = AFocusedControl;
    }
    if (FFocusedControl && FFocusedControl->CanFocus())
        FFocusedControl->SetFocus();
    else if (FCaptureFocus && HandleAllocated())
        ::SetFocus(GetHandle());

    // A popup without focus stands above all windows. One with focus does so only if its owner's
    // form is topmost as well, as it would otherwise cover other programs' windows.
    bool Topmost = !FCaptureFocus;
    if (!Topmost) {
        TCustomForm* Form = FOwnerControl->GetParentForm();
        Topmost = !Form || (Form->HandleAllocated() && (GetWindowLong(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST));
    }
    if (HandleAllocated())
        SetWindowPos(GetHandle(), Topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Cleared so that a result left from an earlier showing does not end the loop below at once.
    ModalResult = mrNone;
    DoShowed();

    if (!FCaptureFocus || !OwnMessageLoop) return;
    // With its own loop, Popup returns only after the popup has closed or the program is ending. A
    // refused CloseQuery resets ModalResult and the loop goes on.
    while (GetVisible() && IsVisible()) {
        if (Application->GetTerminated()) break;
        MSG M;
        // Takes Alt, Alt+Enter and Alt+Space out of the queue before they are dispatched, so they
        // cannot open a window menu behind the popup.
        if (PeekMessage(&M, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
            (M.wParam == VK_RETURN || M.wParam == VK_MENU || M.wParam == VK_SPACE))
            PeekMessage(&M, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
        if (ModalResult != mrNone) {
            if (CloseQuery())
                ModalCloseUp();
            else
                ModalResult = mrNone;
        }
        if (!GetVisible() || !IsVisible()) break;
        Application->HandleMessage();
    }
}

// Unlisting comes first and guards against re-entry: hiding the window or a handler may lead back
// here, and the second call then returns at once, so the events are raised once per closing.
void TcxCustomPopupWindow::ClosePopup()
{
    if (!IsVisible()) return;
    Unlist(this);
    DoClosing();
    if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
    Hide();
    DoClosed();
    if (HoldsCapture()) ReleaseCapture();
}

// Hiding an active window deactivates it, which would bring Deactivate in and close further
// popups. The lock holds that off for this window, and the guard clears it even if a handler
// throws.
void TcxCustomPopupWindow::CloseLocked()
{
    FClosingLock = true;
    auto Done = guard::on_exit([this] { FClosingLock = false; });
    ClosePopup();
}

bool TcxCustomPopupWindow::HoldsCapture()
{
    HWND C = GetCapture();
    return C && HandleAllocated() && (C == GetHandle() || IsChild(GetHandle(), C));
}

// Closes from the newest popup back to the one being activated. With A, B and C open and A
// becoming active, C closes, then B, and the loop stops at A. FActivating is needed because
// GetActiveWindow may not yet name the new window during the message.
void TcxCustomPopupWindow::Deactivate()
{
    if (FClosingLock) return;
    if (VisiblePopups().empty()) return;
    HWND Active = FActivating ? FActivating : GetActiveWindow();
    bool Stopped = false;
    std::vector<TcxCustomPopupWindow*> Shown = VisiblePopups();
    for (auto It = Shown.rbegin(); It != Shown.rend(); ++It) {
        TcxCustomPopupWindow* P = *It;
        if (!IsListed(P)) continue;
        if (P->HandleAllocated() && P->GetHandle() == Active) {
            Stopped = true;
            break;
        }
        if (P->HandleAllocated() && IsWindowEnabled(P->GetHandle())) P->ClosePopup();
    }
    if (!Stopped && !VisiblePopups().empty()) ClosePopup();
}

void TcxCustomPopupWindow::KeyDown(WORD& Key, TShiftState Shift)
{
    // While the mouse is captured, Escape only ends that capture; the key is consumed, so it takes
    // a second press to reach the usual handling.
    if (Key == VK_ESCAPE && IsVisible() && HoldsCapture()) {
        ReleaseCapture();
        Key = 0;
        return;
    }
    TcxPopupWindow::KeyDown(Key, Shift);
}

bool TcxCustomPopupWindow::Focused()
{
    if (!IsVisible() || !FCaptureFocus || !HandleAllocated()) return false;
    HWND F = GetFocus();
    return F && (F == GetHandle() || IsChild(GetHandle(), F));
}

void TcxCustomPopupWindow::VisibleChanged()
{
    TcxPopupWindow::VisibleChanged();
    if (!FCaptureFocus || !FOwnerControl || !HandleAllocated() || IsWindowVisible(GetHandle())) return;
    TCustomForm* Form = FOwnerControl->GetParentForm();
    // When a focus-capturing popup is hidden, the system may leave the focus on the bare form. It
    // is then handed to the owner control; a focus that has already gone elsewhere is left alone.
    if (Form && Form->HandleAllocated() && GetFocus() == Form->GetHandle() && FOwnerControl->CanFocus() &&
        !Form->GetComponentState().Contains(csDesigning))
        FOwnerControl->SetFocus();
}

void TcxCustomPopupWindow::CreateParams(TCreateParams& Params)
{
    TcxPopupWindow::CreateParams(Params);
    TCustomForm* Form = FOwnerControl ? FOwnerControl->GetParentForm() : nullptr;
    if (FCaptureFocus) {
        if (Form && Form->HandleAllocated()) Params.WndParent = Form->GetHandle();
        Params.Style &= ~WS_CHILD;
        Params.Style |= WS_POPUP;
        Params.ExStyle &= ~WS_EX_TOPMOST;
        if (FTopMost && (!Form || !Form->HandleAllocated() ||
                         (GetWindowLong(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST)))
            Params.ExStyle |= WS_EX_TOPMOST;
    } else {
        // A tool window that never takes the focus, standing over every
        // other window.
        Params.Style = WS_POPUP;
        Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
        if (Form && Form->HandleAllocated()) Params.WndParent = Form->GetHandle();
    }
    Params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateHandle()
{
    // The window being made counts as a shown popup meanwhile, so that the
    // hooks take the messages of its creation for a popup's.
    bool WasListed = IsVisible();
    // Only a window not yet listed is added, and only then removed again, so recreating the window
    // of a shown popup neither doubles nor drops its entry.
    if (!WasListed) VisiblePopups().push_back(this);
    auto Done = guard::on_exit([this, WasListed] {
        if (!WasListed) Unlist(this);
    });
    TcxPopupWindow::CreateHandle();
}

// Also decides the window styles in CreateParams, so a change replaces an existing window and
// reopens a popup that is shown.
void TcxCustomPopupWindow::SetCaptureFocus(bool Value)
{
    if (FCaptureFocus == Value) return;
    FCaptureFocus = Value;
    WindowKindChanged();
}

void TcxCustomPopupWindow::SetTopMost(bool Value)
{
    if (FTopMost == Value) return;
    FTopMost = Value;
    WindowKindChanged();
}

void TcxCustomPopupWindow::WindowKindChanged()
{
    // The window's styles decide the kind: a new window, shown again.
    if (HandleAllocated()) RecreateWnd();
    if (IsVisible()) {
        ClosePopup();
        Popup(FFocusedControl);
    }
}

void TcxCustomPopupWindow::CMShowingChanged(TMessage& Message)
{
    if (FCaptureFocus || !GetShowing()) {
        TcxPopupWindow::CMShowingChanged(Message);
        return;
    }
    // Shown without taking the activation from the owner's form.
    UpdateChildrenShowing();
    DoShow();
    ShowWindow(GetHandle(), SW_SHOWNA);
}

void TcxCustomPopupWindow::AdjustClientRect(TRect& Rect)
{
    // The frame's view info places the contents once it has been worked
    // out; before that the client area stands.
    if (!IsRectEmpty(&FViewInfo->InnerControlRect))
        Rect = FViewInfo->InnerControlRect;
    else
        TcxPopupWindow::AdjustClientRect(Rect);
}

void TcxCustomPopupWindow::Paint()
{
    FViewInfo->Paint(GetCanvas());
}

void TcxCustomPopupWindow::WMActivate(TMessage& Message)
{
    // The window being activated is told with the deactivation, before it
    // becomes the active one.
    HWND Saved = FActivating;
    // Kept only for the duration of the inherited handling, where Deactivate reads it. The
    // previous value is put back afterwards because activation messages can nest.
    FActivating = LOWORD(Message.WParam) == WA_INACTIVE ? reinterpret_cast<HWND>(Message.LParam) : nullptr;
    auto Restore = guard::on_exit([this, Saved] { FActivating = Saved; });
    TcxPopupWindow::WMActivate(Message);
}

void TcxCustomPopupWindow::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ACTIVATEAPP:
        // Switching programs is the hooks' business.
        return;
    case WM_ERASEBKGND:
        if (!ErasesBackground()) {
            // A nonzero result tells the system the background has been dealt with.
            Message.Result = 1;
            return;
        }
        break;
    case CM_CLOSEPOPUPWINDOW:
        CloseLocked();
        // The owner is sent the message so that it reacts as if focused; this alone does not move
        // the system focus.
        if (IsLiveWindowed(FOwnerControl)) SendMessage(FOwnerControl->GetHandle(), WM_SETFOCUS, 0, 0);
        return;
    case CM_SHOWPOPUPWINDOW:
        Popup(FFocusedControl);
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
        TcxPopupWindow::Dispatch(Message);
        // A null LParam means the popup itself; otherwise it points to the child control the mouse
        // entered or left.
        auto* Control = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
        if (Message.Msg == CM_MOUSEENTER)
            MouseEnterNotify(Control);
        else
            MouseLeaveNotify(Control);
        return;
    }
    default:
        break;
    }
    TcxPopupWindow::Dispatch(Message);
}

// ---- free functions -------------------------------------------------------------------------

void PostClosePopupMessage(TcxCustomPopupWindow* APopup)
{
    // Posted, so the popup closes only after the code now running has returned to the message
    // loop. This lets a control inside the popup ask for the closing from its own event.
    if (APopup && APopup->HandleAllocated()) PostMessage(APopup->GetHandle(), CM_CLOSEPOPUPWINDOW, 0, 0);
}

int GetVisiblePopupCount()
{
    return static_cast<int>(VisiblePopups().size());
}

TcxCustomPopupWindow* GetVisiblePopup(int Index)
{
    // Index 0 is the oldest popup; an index out of range throws instead of returning null.
    return VisiblePopups().at(Index);
}

bool IsWindowOfControl(TWinControl* Control, HWND Wnd, bool IncludeChildren)
{
    if (!Control || !Wnd) return false;
    if (Control->HandleAllocated() && Control->GetHandle() == Wnd) return true;
    return IncludeChildren && IsInsideControlOrPopups(Control, Wnd);
}

bool IsClickInMdiSiblings(TcxCustomPopupWindow* Popup, HWND W)
{
    TCustomForm* F = OwnerFormOf(Popup);
    if (!F || !F->HandleAllocated() || !W || !Screen) return false;
    // The parent of a document window is the frame's client area, so a press on its empty
    // background counts too. The frame is then found by that same window, and its controls and the
    // other documents are searched.
    const HWND C = GetParent(F->GetHandle());
    if (!C) return false;
    if (W == C) return true;
    for (int I = 0; I < Screen->GetFormCount(); ++I) {
        TCustomForm* Frame = Screen->GetForm(I);
        if (Frame->GetFormStyle() != fsMDIForm || Frame->GetClientHandle() != C) continue;
        if (IsWindowOfControl(Frame, W, true)) return true;
        for (int K = 0; K < Frame->GetMDIChildCount(); ++K)
            if (TCustomForm* Sibling = Frame->GetMDIChildren(K); Sibling != F && IsWindowOfControl(Sibling, W, true))
                return true;
        return false;
    }
    return false;
}

bool IsControlUnderMouse(TWinControl* Control)
{
    if (!GetActiveWindow() || !IsControlWindowVisible(Control)) return false;
    TPoint P;
    GetMouseCursorPos(P);
    if (FindVCLWindow(P) != Control) return false;
    // A control of a document answers to its document's activity, not to its frame's.
    HWND Top = Control->GetHandle();
    // Climbs to the first document form or the first window that is not a child; its activity
    // decides, so a control in an inactive document does not react.
    for (HWND H = Top; H; H = GetParent(H)) {
        Top = H;
        auto* Own = dynamic_cast<TCustomForm*>(TWinControl::FindControl(H));
        if ((Own && Own->GetFormStyle() == fsMDIChild) || !(GetWindowLong(H, GWL_STYLE) & WS_CHILD)) break;
    }
    auto* Form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(Top));
    if (Form && !Form->GetActive() && Form->GetFormStyle() != fsMDIForm) {
        if (VisiblePopups().empty()) return false;
        TWinControl* Owner = VisiblePopups().front()->GetOwnerControl();
        // An open popup may have taken the activation from the form. The form still counts as
        // active if the oldest popup belongs to a control in it.
        return Owner && Owner->HandleAllocated() && (Owner->GetHandle() == Top || IsChild(Top, Owner->GetHandle()));
    }
    return true;
}

void StartPopupHooks()
{
    PopupUnit.Visible.clear();
    PopupUnit.CallWndProcHook = SetWindowsHookEx(WH_CALLWNDPROC, CallWndProcHook, nullptr, GetCurrentThreadId());
    PopupUnit.GetMessageHook = SetWindowsHookEx(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
    PopupUnit.MouseHook = SetWindowsHookEx(WH_MOUSE, MouseHook, nullptr, GetCurrentThreadId());
}

void StopPopupHooks()
{
    // Removed in the reverse order of installation. The handles are cleared, so a second call does
    // nothing more.
    for (HHOOK* H : {&PopupUnit.MouseHook, &PopupUnit.GetMessageHook, &PopupUnit.CallWndProcHook}) {
        if (*H) UnhookWindowsHookEx(*H);
        *H = nullptr;
    }
    PopupUnit.Visible.clear();
    PopupUnit.Swallowing.clear();
    PopupUnit.MouseClosing = false;
}
