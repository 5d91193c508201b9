// TCustomForm: showing, modal loops, closing, focus within the form.
#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMenu.h"
#include "platform/win/SysMetrics.h"

TCustomForm::TCustomForm(TComponent* AOwner) : TCustomControl(AOwner)
{
    controlsimpl::PublishFormProperties();
    SetVisible(false);
    SetParentFont(false);
    ControlStyle += csAcceptsControls;
    SetColor(clBtnFace);
    SetInitialBounds(0, 0, 320, 240);
    if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    controlsimpl::ForgetDocumentButton(this);
    if (OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
        }
    }
    if (Screen) Screen->RemoveForm(this);
    if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
    Destroying();
    // The menu and its items may be the form's own, freed after the form
    // has stopped being one: their changes no longer reach it.
    if (FMenu) FMenu->OnChange = nullptr;
    TCustomForm* frame = FFormStyle == fsMDIChild ? MDIFrame() : nullptr;
    DestroyHandle();
    // The frame forgets the document: its caption, bar and window list.
    if (frame) frame->MDIChildrenChanged();
}

void TCustomForm::DoCreate()
{
    if (OnCreate) OnCreate(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove) {
        if (AComponent == FMenu) {
            FMenu = nullptr;
            MenuBarChanged();
        }
        if (AComponent == FActiveControl) FActiveControl = nullptr;
        if (AComponent == FFocusedControl) FFocusedControl = nullptr;
        if (AComponent == FWindowMenu) {
            // Its entries went with it.
            FWindowMenu = nullptr;
            FWindowMenuItems.clear();
        }
    }
}

void TCustomForm::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // Docked, the form is one more child of its site.
    if (GetParent()) return;
    Params.WndParent = nullptr;
    Params.Style = WS_CLIPCHILDREN;
    Params.ExStyle = 0;
    switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    case bsToolWindow:
        Params.Style |= WS_CAPTION;
        Params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        Params.Style |= WS_CAPTION | WS_THICKFRAME;
        Params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (FBorderStyle != bsNone && BorderIcons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
    if (FBorderStyle == bsSizeable || FBorderStyle == bsSingle) {
        if (BorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
        if (BorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
    if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
    // Dialogs stay above the form that was active when they were made.
    if (Application && Application->GetMainForm() && Application->GetMainForm() != this &&
        Application->GetMainForm()->HandleAllocated())
        Params.WndParent = Application->GetMainForm()->GetHandle();
    if (FFormStyle == fsMDIChild) {
        // A document lives in its frame's client window.
        TCustomForm* frame = MDIFrame();
        if (!frame || !frame->GetHandle() || !frame->FClientHandle)
            throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
        Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS;
        Params.ExStyle = (Params.ExStyle & ~WS_EX_TOPMOST) | WS_EX_MDICHILD;
        Params.WndParent = frame->FClientHandle;
    }
}

void TCustomForm::Paint()
{
    if (OnPaint) OnPaint(this);
}

void TCustomForm::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    if (FFormStyle == Value) return;
    const bool windowKind = Value == fsMDIChild || Value == fsMDIForm || FFormStyle == fsMDIChild ||
                            FFormStyle == fsMDIForm;
    FFormStyle = Value;
    // A frame needs its client window, a document its place in one.
    if (windowKind) {
        if (HandleAllocated()) RecreateWnd();
        return;
    }
    if (HandleAllocated())
        SetWindowPos(GetHandle(), Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    if (FWindowState == Value) return;
    FWindowState = Value;
    if (HandleAllocated() && GetShowing())
        ShowWindow(GetHandle(), Value == wsMinimized ? SW_MINIMIZE : Value == wsMaximized ? SW_MAXIMIZE : SW_SHOWNORMAL);
}

void TCustomForm::SetMenu(TMainMenu* Value)
{
    if (FMenu == Value) return;
    if (FMenu) {
        FMenu->RemoveFreeNotification(this);
        FMenu->OnChange = nullptr;
    }
    FMenu = Value;
    if (Value) {
        Value->FreeNotification(this);
        // An item shown, hidden, enabled or renamed shows on the bar at once.
        Value->OnChange = [this](TObject*) { MenuBarChanged(); };
    }
    MenuBarChanged();
}

void TCustomForm::MenuBarChanged()
{
    // The bar takes its room from the client area: the frame is measured
    // again and the controls are laid out in what is left.
    if (GetComponentState().Contains(csDestroying)) return;
    if (FFormStyle == fsMDIChild) {
        if (TCustomForm* frame = MDIFrame(); frame && frame->GetActiveMDIChild() == this) frame->MDIChildrenChanged();
        return;
    }
    if (HandleAllocated())
        SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Realign();
}

void TCustomForm::WMNCPaint(TMessage& Message)
{
    DefaultHandler(Message);
    if (HasMenuBar()) controlsimpl::PaintMenuBar(this, FMenu);
}

void TCustomForm::WMNCHitTest(TMessage& Message)
{
    DefaultHandler(Message);
    POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    if (HasMenuBar() && controlsimpl::MenuBarItemAt(this, FMenu, p) != -1) Message.Result = HTMENU;
}

void TCustomForm::WMNCLButtonDown(TMessage& Message)
{
    if (Message.WParam == HTMENU && HasMenuBar()) {
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        if (int b = controlsimpl::MenuBarDocumentButtonAt(this, FMenu, p); b >= 0) {
            controlsimpl::PressDocumentButton(this, FMenu, b);
            return;
        }
        int k = controlsimpl::MenuBarItemAt(this, FMenu, p);
        if (k >= 0) controlsimpl::TrackMenuBar(this, FMenu, k, true);
        return;
    }
    DefaultHandler(Message);
}

void TCustomForm::WMNCCalcSize(TMessage& Message)
{
    DefaultHandler(Message);
    if (!HasMenuBar()) return;
    RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(Message.LParam);
    if (r) r->top = std::min(r->bottom, r->top + GetSystemMetrics(SM_CYMENU));
}

// ---- showing ---------------------------------------------------------------------------

void TCustomForm::UpdateShowing()
{
    if (GetParent()) {
        TCustomControl::UpdateShowing();
        return;
    }
    UpdateTopLevelShowing();
    UpdateChildrenShowing();
}

void TCustomForm::SetParent(TWinControl* AParent)
{
    if (AParent == GetParent()) return;
    if (FFormStyle == fsMDIChild || FFormStyle == fsMDIForm)
        throw EInvalidOperation("Cannot change the parent of a frame or document form");
    // Its window changes kind (top-level or child): it is made afresh.
    const bool kindChanges = !AParent != !GetParent();
    if (kindChanges && HandleAllocated()) {
        // Docked while active, the form it docks into takes the activation over.
        TCustomForm* into = AParent ? AParent->GetParentForm() : nullptr;
        if (GetActiveWindow() == GetHandle() && into && into != this && into->HandleAllocated())
            SetActiveWindow(into->GetHandle());
        DestroyHandle();
    }
    TCustomControl::SetParent(AParent);
    if (!AParent && kindChanges && !GetComponentState().Contains(csDestroying)) UpdateShowing();
}

void TCustomForm::PlaceOnFirstShow()
{
    if (FPlaced) return;
    FPlaced = true;
    TRect area = Screen ? Screen->GetWorkAreaRect() : Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    TCustomForm* over = nullptr;
    if (FPosition == poMainFormCenter && Application) over = Application->GetMainForm();
    if (FPosition == poOwnerFormCenter) over = dynamic_cast<TCustomForm*>(GetOwner());
    if (over == this || (over && !over->GetShowing())) over = nullptr;
    if (over) area = over->GetBoundsRect();
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter || FPosition == poMainFormCenter ||
        FPosition == poOwnerFormCenter)
        SetBounds(area.left + (area.Width() - GetWidth()) / 2, area.top + (area.Height() - GetHeight()) / 2, GetWidth(),
                  GetHeight());
}

void TCustomForm::CMShowingChanged(TMessage&)
{
    if (GetShowing()) {
        // Children first, so that focus can go to them when the form activates.
        UpdateChildrenShowing();
        // Docked, its site places it and its parent form is the active one.
        const bool docked = GetParent() != nullptr;
        if (!docked) PlaceOnFirstShow();
        DoShow();
        int cmd = FWindowState == wsMinimized ? SW_SHOWMINIMIZED : FWindowState == wsMaximized ? SW_SHOWMAXIMIZED
                                                                                              : SW_SHOW;
        ShowWindow(GetHandle(), docked ? SW_SHOWNA : cmd);
        if (FFormStyle != fsMDIChild && !docked && MayActivate()) SetActiveWindow(GetHandle());
    } else {
        DoHide();
        if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
        // The focus left with the form. Its active control is kept, to be
        // focused when the form shows again, but is entered afresh then: an
        // editor that was focused when a dialog closed shows its value for
        // typing again when the dialog is shown the next time.
        FFocusedControl = nullptr;
    }
}

void TCustomForm::DoShow()
{
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide) OnHide(this);
}

void TCustomForm::Show()
{
    SetVisible(true);
    if (HandleAllocated()) {
        // A document comes forward among its frame's documents and becomes the active one.
        BringWindowToTop(GetHandle());
        if (FFormStyle != fsMDIChild && !GetParent() && MayActivate()) SetActiveWindow(GetHandle());
    }
}

// A window marked never to activate is shown and raised, but the active
// window stays where it is, so a drop-down leaves its owner's form active.
bool TCustomForm::MayActivate()
{
    return HandleAllocated() && !(GetWindowLong(GetHandle(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
}

// ---- closing -------------------------------------------------------------------------

namespace {
void PostEditsIn(TWinControl* Control)
{
    Control->Perform(CM_POSTEDITS);
    // Posting may take an editor out of its container: the children are
    // those of before, each still a child when its turn comes.
    std::vector<TWinControl*> children;
    for (int i = 0; i < Control->GetControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Control->GetControl(i))) children.push_back(w);
    for (TWinControl* w : children)
        if (w->GetParent() == Control) PostEditsIn(w);
}
}  // namespace

void PostPendingEdits(TCustomForm* Form)
{
    if (!Form && Screen) Form = Screen->GetActiveForm();
    if (Form) PostEditsIn(Form);
}

// What is typed and not yet posted is part of what closing decides on; a
// value refused keeps the window open, its message shown.
bool TCustomForm::CloseQuery()
{
    try {
        // A dialog cancelled keeps nothing of what was typed in it.
        if (ModalResult != mrCancel) PostPendingEdits(this);
    } catch (...) {
        if (Application) Application->HandleException(this);
        return false;
    }
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close()
{
    if (FormState.Contains(fsModal)) {
        ModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // A document closed goes to its frame's bottom, or stays where it is.
    TCloseAction action = caHide;
    if (FFormStyle == fsMDIChild) action = BorderIcons.Contains(biMinimize) ? caMinimize : caNone;
    DoClose(action);
    if (action == caNone) return;
    if (Application && Application->GetMainForm() == this) {
        Application->Terminate();
        if (action == caFree) Release();
        else Hide();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
    }
}

void TCustomForm::Release()
{
    if (HandleAllocated()) PostMessage(GetHandle(), CM_RELEASE, 0, 0);
    else delete this;
}

void TCustomForm::CMRelease(TMessage&) { delete this; }

bool TCustomForm::CloseModal()
{
    // Answers whether the loop may end now.
    if (!CloseQuery()) {
        ModalResult = mrNone;
        return false;
    }
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) {
        ModalResult = mrNone;
        return false;
    }
    // A form that frees itself goes once its loop has ended and the caller
    // has its answer.
    if (action == caFree) Release();
    return true;
}

namespace {

// Whether Window is Owner or belongs to it through a chain of owners: such
// a window cannot own Owner in turn.
bool OwnedByOrSelf(HWND Window, HWND Owner)
{
    for (HWND h = Window; h; h = GetWindow(h, GW_OWNER))
        if (h == Owner) return true;
    return false;
}

}  // namespace

HWND TCustomForm::ModalOwner(HWND Active) const
{
    if (!Active || !IsWindow(Active)) return nullptr;
    return GetAncestor(Active, GA_ROOT);
}

int TCustomForm::ShowModal()
{
    if (GetVisible() || !GetEnabled() || FormState.Contains(fsModal))
        throw EInvalidOperation("Cannot make a visible window modal");
    if (GetCapture()) SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    FormState += fsModal;
    ModalResult = mrNone;
    HWND previous = GetActiveWindow();
    // Every other top-level window of the program waits for this one.
    std::vector<HWND> disabled;
    if (Screen)
        for (int i = 0; i < Screen->GetFormCount(); ++i) {
            TCustomForm* f = Screen->GetForm(i);
            if (f != this && f->HandleAllocated() && IsWindowEnabled(f->GetHandle())) {
                EnableWindow(f->GetHandle(), false);
                disabled.push_back(f->GetHandle());
            }
        }
    // A window that is no form of ours (a program's own window, as the
    // drawing viewer's) waits too when it was the active one.
    if (previous && IsWindow(previous) && previous != GetHandle() &&
        !dynamic_cast<TCustomForm*>(TWinControl::FindControl(previous)) && IsWindowEnabled(previous)) {
        EnableWindow(previous, false);
        disabled.push_back(previous);
    }
    // While it is shown the modal window belongs to the window it answers,
    // so that the window manager keeps it above that window: a box raised
    // over a dialog stays above the dialog, not only above the main window.
    const HWND ownerBefore = GetWindow(GetHandle(), GW_OWNER);
    const HWND owner = ModalOwner(previous);
    bool ownerChanged = false;
    if (owner && owner != ownerBefore && !OwnedByOrSelf(owner, GetHandle())) {
        SetWindowLongPtr(GetHandle(), GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
        ownerChanged = true;
    }
    auto restore = guard::on_exit([&] {
        // Closed while it had the keyboard, the window hands it back to the
        // one it answered on the desktop too. Left to itself the window
        // manager picks whom to focus, and when nested dialogs close faster
        // than it follows, it may pick another program's window or none,
        // while this program takes its own window for the active one.
        const bool hadKeyboard = HandleAllocated() && GetActiveWindow() == GetHandle();
        for (HWND h : disabled)
            if (IsWindow(h)) EnableWindow(h, true);
        if (HandleAllocated()) Hide();
        if (ownerChanged && HandleAllocated())
            SetWindowLongPtr(GetHandle(), GWL_HWNDPARENT,
                             reinterpret_cast<LONG_PTR>(IsWindow(ownerBefore) ? ownerBefore : nullptr));
        FormState -= fsModal;
        if (previous && IsWindow(previous)) {
            if (hadKeyboard) SetForegroundWindow(previous);
            else SetActiveWindow(previous);
        }
    });
    Show();
    TModalLoopInfo info;
    DescribeModalLoop(info.Kind, info.Text);
    info.Flags = ModalLoopFlags();
    info.Window = GetHandle();
    info.Caption = GetCaption();
    int answer = AnnounceModalLoop(info);
    if (answer != 0) ModalResult = answer;
    ProcessPendingMessages();
    bool done = false;
    while (!done) {
        if (ModalResult != mrNone) {
            done = CloseModal();
            if (done) break;
        }
        if (!RunModalLoop([this] { return ModalResult != mrNone || !GetVisible(); })) break;
        if (!GetVisible() && ModalResult == mrNone) ModalResult = mrCancel;
    }
    return ModalResult;
}

// ---- messages ---------------------------------------------------------------------------

void TCustomForm::Dispatch(TMessage& M)
{
    if (FMenu && controlsimpl::DocumentButtonMessage(this, FMenu, M)) return;
    switch (M.Msg) {
    case WM_ACTIVATE: WMActivate(M); break;
    case WM_MDIACTIVATE: WMMDIActivate(M); break;
    case WM_MDIREFRESHMENU: MDIChildrenChanged(); break;
    case WM_SIZE:
        TCustomControl::Dispatch(M);
        // A document's state changes through its frame too (maximise, the arranging commands).
        if (FFormStyle == fsMDIChild) {
            FWindowState = M.WParam == SIZE_MAXIMIZED ? wsMaximized : M.WParam == SIZE_MINIMIZED ? wsMinimized : wsNormal;
            if (TCustomForm* frame = MDIFrame()) frame->MDIChildrenChanged();
        }
        break;
    case WM_CLOSE: WMClose(M); break;
    case WM_SYSCOMMAND: WMSysCommand(M); break;
    case WM_NCCALCSIZE: WMNCCalcSize(M); break;
    case WM_NCPAINT: WMNCPaint(M); break;
    case WM_NCHITTEST: WMNCHitTest(M); break;
    case WM_NCLBUTTONDOWN: WMNCLButtonDown(M); break;
    case WM_NCLBUTTONDBLCLK:
        // A second quick press on a document button of the bar is a press all the same.
        if (M.WParam == HTMENU && HasMenuBar()) {
            POINT p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
            if (int b = controlsimpl::MenuBarDocumentButtonAt(this, FMenu, p); b >= 0) {
                controlsimpl::PressDocumentButton(this, FMenu, b);
                break;
            }
        }
        TCustomControl::Dispatch(M);
        break;
    case WM_NCDESTROY:
        // The client window went with the frame's.
        FClientHandle = nullptr;
        TCustomControl::Dispatch(M);
        break;
    case CM_RELEASE: CMRelease(M); return;
    default: TCustomControl::Dispatch(M); break;
    }
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMSysCommand(TMessage& Message)
{
    // A command taken out of the window's menu is not obeyed either.
    if (!SystemMenuOffers(GetHandle(), Message.WParam)) return;
    switch (Message.WParam & 0xFFF0) {
    case SC_MINIMIZE: SetWindowState(wsMinimized); break;
    case SC_MAXIMIZE: SetWindowState(wsMaximized); break;
    case SC_RESTORE:
        // Restored from its minimised state, a window goes back to the state
        // it was minimised from: a maximised one is maximised again.
        if (FWindowState == wsMinimized && HandleAllocated()) {
            ShowWindow(GetHandle(), SW_RESTORE);
            FWindowState = IsZoomed(GetHandle()) ? wsMaximized : wsNormal;
        } else {
            SetWindowState(wsNormal);
        }
        break;
    case SC_KEYMENU:
        // Alt or F10 alone highlights the menu bar; Alt with a letter opens
        // the bar item whose accelerator it is.
        if (!FMenu) {
            DefaultHandler(Message);
        } else if (Message.LParam == 0) {
            controlsimpl::TrackMenuBar(this, FMenu, 0, false);
        } else if (!controlsimpl::TrackMenuBarKey(this, FMenu, static_cast<char32_t>(Message.LParam))) {
            MessageBeep(0);
        }
        break;
    default: DefaultHandler(Message); break;
    }
}

void TCustomForm::WMActivate(TMessage& Message)
{
    DefaultHandler(Message);
    SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
}

void TCustomForm::SetActive(bool Value)
{
    if (Value == FActive) return;
    FActive = Value;
    if (Value) {
        // A document is the active form while its frame is the active window.
        const bool shown = FFormStyle != fsMDIChild || (HandleAllocated() && GetActiveWindow() == GetAncestor(GetHandle(), GA_ROOT));
        if (Screen && shown) Screen->SetActiveForm(this);
        if (shown) FocusWithin();
        Activate();
    } else {
        Deactivate();
    }
}

void TCustomForm::FocusWithin()
{
    if (FActivating || !HandleAllocated()) return;
    if (FFormStyle == fsMDIForm) {
        if (TCustomForm* document = GetActiveMDIChild()) {
            if (Screen) Screen->SetActiveForm(document);
            document->FocusWithin();
            return;
        }
    }
    // The focus may be in the form already: a click put it there.
    HWND focus = GetFocus();
    if (FFormStyle == fsMDIChild && focus && IsChild(GetHandle(), focus)) return;
    FActivating = true;
    auto done = guard::on_exit([this] { FActivating = false; });
    TWinControl* target = FActiveControl;
    if (target && !target->CanFocus()) target = nullptr;
    if (!target) target = FindNextControl(nullptr, true, true, false);
    if (target) ::SetFocus(target->GetHandle());
    else ::SetFocus(GetHandle());
}

void TCustomForm::Activate()
{
    FormState += fsActivated;
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::CMDialogKey(TMessage& Message)
{
    if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.WParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (FActiveControl && FActiveControl->GetParent()) {
                FActiveControl->GetParent()->SelectNext(FActiveControl,
                                                        Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
                Message.Result = 1;
            }
            return;
        default: break;
        }
    }
    TCustomControl::CMDialogKey(Message);
}

bool TCustomForm::OwnShortCut(TMessage& Message)
{
    bool handled = false;
    if (OnShortCut) OnShortCut(Message, handled);
    if (handled) return true;
    return FMenu && FMenu->IsShortCut(Message);
}

bool TCustomForm::IsShortCut(TMessage& Message)
{
    if (OwnShortCut(Message)) return true;
    // A frame and its active document answer each other's keys.
    TCustomForm* frame = FFormStyle == fsMDIChild ? MDIFrame() : FFormStyle == fsMDIForm ? this : nullptr;
    if (!frame) return false;
    if (frame != this && frame->OwnShortCut(Message)) return true;
    TCustomForm* document = frame->GetActiveMDIChild();
    if (document && document != this && document->OwnShortCut(Message)) return true;
    // Ctrl+F4 closes the active document, Ctrl+F6 goes to the next one (with Shift the one before).
    const TShortCut key = ShortCutFromMessage(Message);
    if (document && key == ::ShortCut(VK_F4, TShiftState{ssCtrl})) {
        document->Close();
        return true;
    }
    if (document && key == ::ShortCut(VK_F6, TShiftState{ssCtrl})) {
        frame->Next();
        return true;
    }
    if (document && key == ::ShortCut(VK_F6, TShiftState{ssCtrl, ssShift})) {
        frame->Previous();
        return true;
    }
    return false;
}

// ---- focus ----------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (FActiveControl == Control) return;
    if (Control && (!ContainsControl(Control) || Control == this))
        throw EInvalidOperation("Invalid active control");
    if (Control && GetShowing() && FActive) {
        FocusControl(Control);
        return;
    }
    FActiveControl = Control;
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    if (TWinControl* parent = Control->GetParent()) parent->ShowControl(Control);
    if (!Control->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (!GetShowing()) {
        FActiveControl = Control;
        return;
    }
    ::SetFocus(Control->GetHandle());
}

void TCustomForm::SetFocusedControl(TWinControl* Control)
{
    // The keyboard arriving in a document makes it the active one.
    if (FFormStyle == fsMDIChild && !FActive && HandleAllocated())
        SendMessage(::GetParent(GetHandle()), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(GetHandle()), 0);
    if (FFocusedControl == Control) {
        FActiveControl = Control;
        return;
    }
    // Leave the old control up to the common parent, enter the new one from
    // there down, as the user moves between them.
    std::vector<TWinControl*> exits, enters;
    for (TWinControl* c = FFocusedControl; c && c != this && !c->ContainsControl(Control); c = c->GetParent())
        exits.push_back(c);
    for (TWinControl* c = Control; c && c != this && !(FFocusedControl && c->ContainsControl(FFocusedControl));
         c = c->GetParent())
        enters.insert(enters.begin(), c);
    FFocusedControl = Control;
    FActiveControl = Control;
    for (TWinControl* c : exits) c->Perform(CM_EXIT);
    for (TWinControl* c : enters) c->Perform(CM_ENTER);
    // Every control of the form hears where the focus went.
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
    if (Screen && Screen->OnActiveControlChange && Screen->GetActiveForm() == this) Screen->OnActiveControlChange(Screen);
}

void TCustomForm::ControlRemoved(TControl* Control)
{
    auto* w = dynamic_cast<TWinControl*>(Control);
    if (!w) return;
    if (FActiveControl && w->ContainsControl(FActiveControl)) FActiveControl = nullptr;
    if (FFocusedControl && w->ContainsControl(FFocusedControl)) {
        FFocusedControl = nullptr;
        if (HandleAllocated() && GetShowing() && GetFocus() && w->HandleAllocated() &&
            IsChild(w->GetHandle(), GetFocus()))
            ::SetFocus(GetHandle());
        else if (HandleAllocated() && w->HandleAllocated() && GetFocus() == w->GetHandle())
            ::SetFocus(GetHandle());
    }
}

// ---- the screen -------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner), FHintFont(std::make_unique<TFont>()), FMenuFont(std::make_unique<TFont>()),
      FIconFont(std::make_unique<TFont>())
{
    FHintFont->SetColor(clInfoText);
    FMenuFont->SetColor(clMenuText);
}

TScreen::~TScreen() = default;

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form)
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FActiveForm == Form) FActiveForm = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form)
{
    if (FActiveForm == Form) return;
    FActiveForm = Form;
    if (OnActiveFormChange) OnActiveFormChange(this);
}

int TScreen::GetWidth() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::GetHeight() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::GetWorkAreaRect() const
{
    RECT r;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

TRect TScreen::GetDesktopRect() const
{
    return Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                  GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

int TScreen::GetMonitorCount() const { return GetSystemMetrics(SM_CMONITORS); }

void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    if (Root == this)
        for (int i = 0; i < GetComponentCount(); ++i)
            if (!GetComponent(i)->HasParent()) Proc(GetComponent(i));
    TCustomControl::GetChildren(Proc, Root);
}
