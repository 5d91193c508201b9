/*
 * Gives a windowed control its focus, mouse, keyboard, popup menu and scroll bar behaviour, plus a
 * drag-and-drop of its own beside the class library's. Messages enter at WndProc and reach
 * Dispatch for the work of a given message; button presses then continue in AfterMouseDown. A left
 * press can arm a drag (dndPending), movement past the threshold makes it dndDragging, and
 * FinishDragAndDrop ends it on release, Esc or a cancel. Handlers may destroy the control, so the
 * mouse code takes an object link and tests link->Ref before it goes on. Child components and
 * their control point at each other, and whichever goes first clears the other's reference.
 */
#include "ui/foundation/cxControl.h"

#include <algorithm>
#include <cstdlib>

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timer.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLookAndFeels.h"

// ---- TcxDragAndDropObject -----------------------------------------------------------------

TcxDragAndDropObject::TcxDragAndDropObject(TcxControl* AControl)
    : FControl(AControl), FCanvas(AControl ? AControl->GetCxCanvas() : nullptr)
{
}

void TcxDragAndDropObject::SetDirty(bool Value)
{
    // DirtyChanged reports real changes only, and runs once the field already holds the new value.
    if (FDirty == Value) return;
    FDirty = Value;
    DirtyChanged();
}

void TcxDragAndDropObject::DragAndDrop(const TPoint&, bool& Accepted)
{
    // Accepted is read but not set here, and MouseMove passes it in as false. An override that
    // accepts the point has to set it before calling this, or the cursor shows a refusal.
    SetDirty(false);
    Screen->SetCursor(GetDragCursor(Accepted));
}

void TcxDragAndDropObject::DoBeginDragAndDrop()
{
    // Both positions start at the same client point, so the first move is measured from where the
    // drag began.
    CurMousePos = PrevMousePos = FControl->ScreenToClient(GetCursorScreenPos());
    BeginDragAndDrop();
}

void TcxDragAndDropObject::DoDragAndDrop(const TPoint& P, bool& Accepted)
{
    // The old position is saved before it is overwritten. After a move from (10,10) to (14,12),
    // PrevMousePos is (10,10) and CurMousePos is (14,12).
    PrevMousePos = CurMousePos;
    CurMousePos = P;
    DragAndDrop(P, Accepted);
}

void TcxDragAndDropObject::DoEndDragAndDrop(bool Accepted)
{
    BeforeEndDragAndDrop(Accepted);
    EndDragAndDrop(Accepted);
}

TCursor TcxDragControlObject::GetDragCursor(bool Accepted, int X, int Y)
{
    // Ctrl shows the copy cursor only over a target that accepts; a refusal keeps the inherited
    // cursor.
    if (Accepted && IsCtrlPressed()) return crcxDragCopy;
    return TDragControlObject::GetDragCursor(Accepted, X, Y);
}

// ---- own scroll bars and size grip -----------------------------------------------------------

TcxControlScrollBar::TcxControlScrollBar(TcxControl* AOwner) : TcxScrollBar(nullptr)
{
    SetColor(clBtnFace);
    ControlStyle -= csFramed;
    ControlStyle += csNoDesignVisible;
    SetTabStop(false);
    SetVisible(false);
    WantedState.Visible = false;
    // The base constructor gets nullptr, so AOwner is not the component owner. It supplies the
    // master look and feel and must already have one at this point.
    GetLookAndFeel()->SetMasterLookAndFeel(AOwner->GetLookAndFeel());
}

void TcxControlScrollBar::FocusParent()
{
    TWinControl* parent = GetParent();
    if (!parent) return;
    // A TcxControl decides for itself whether a click on its scroll bar takes the focus; other
    // windowed parents are asked CanFocus.
    if (auto* control = dynamic_cast<TcxControl*>(parent)) {
        if (control->CanFocusOnScrollBarClick()) control->SetFocus();
    } else if (parent->CanFocus()) {
        parent->SetFocus();
    }
}

void TcxControlScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        // Moving the focus runs exit and enter handlers, which may destroy this bar. The link
        // shows whether it survived, and the guard removes the link on each way out.
        TcxObjectLink* link = AddObjectLink(this);
        auto remove = guard::on_exit([link] { RemoveObjectLink(link); });
        FocusParent();
        if (!link->Ref) return;
    }
    TcxScrollBar::MouseDown(Button, Shift, X, Y);
}

void TcxControlScrollBar::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_DESIGNHITTEST) {
        Message.Result = 1;   // takes mouse input in a designer
        return;
    }
    TcxScrollBar::Dispatch(Message);
}

TcxSizeGrip::TcxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetColor(clBtnFace);
    ControlStyle += csNoDesignVisible;
}

void TcxSizeGrip::Paint()
{
    GetCanvas()->GetBrush()->SetColor(GetColor());
    GetCanvas()->FillRect(GetClientRect());
}

// ---- child components ------------------------------------------------------------------------

TcxControlChildComponent::~TcxControlChildComponent()
{
    // Takes the component off the control's list, which would otherwise keep a dangling pointer.
    // FControl is null here if the control was destroyed first.
    if (FControl) FControl->RemoveChildComponent(this);
}

TcxControlChildComponent* TcxControlChildComponent::CreateForControl(TClass AClass, TcxControl* AControl,
                                                                     bool AssignOwner)
{
    // With AssignOwner the child gets the same owner as the control, not the control itself;
    // without it the child has no owner.
    auto* child = CreateAs<TcxControlChildComponent>(AClass, AssignOwner ? AControl->GetOwner() : nullptr);
    // Initialize runs before the child is attached, so it must not count on FControl.
    child->Initialize();
    child->AttachToControl(AControl);
    return child;
}

void TcxControlChildComponent::AttachToControl(TcxControl* AControl)
{
    if (AControl) AControl->AddChildComponent(this);
}

TComponent* TcxControlChildComponent::GetParentComponent() { return FControl; }

void TcxControlChildComponent::SetParentComponent(TComponent* Value)
{
    // A value that is not a TcxControl, null included, leaves the present attachment as it is.
    if (auto* control = dynamic_cast<TcxControl*>(Value)) control->AddChildComponent(this);
}

// ---- TcxControl: life -------------------------------------------------------------------------

TcxControl::TcxControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    if (HasDragImages()) ControlStyle += csDisplayDragImage;
    FCanvas = std::make_unique<TcxCanvas>(GetCanvas());
    FNormalCursor = GetCursor();
    FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    // The callback captures this, which holds because the control owns the look and feel and
    // destroys it with itself.
    FLookAndFeel->OnChanged = [this](TcxLookAndFeel* Sender, TcxLookAndFeelValues Values) {
        LookAndFeelChanged(Sender, Values);
    };
    SetTabStop(MayFocus());
    ParentBackground = true;
}

TcxControl::~TcxControl()
{
    // A library drag is ended first, while the members its end handlers may use still exist.
    if (Dragging()) EndDrag(false);
    DestroyScrollBars();
    FFontListeners.clear();
    // The pointers are cleared directly because RemoveChildComponent would erase from the list
    // being walked. Children that outlive the control then skip the call in their destructor.
    for (TcxControlChildComponent* child : FChildComponents) child->FControl = nullptr;
    FChildComponents.clear();
    FDragAndDropObject.reset();
    FDragImages.reset();
    FScreenCanvas.reset();
    FCanvas.reset();
    FLookAndFeel.reset();
    // Code further up the stack may still hold a link to this control; clearing the links is what
    // makes its link->Ref test fail.
    ClearObjectLinks(this);
}

void TcxControl::AddChildComponent(TcxControlChildComponent* AComponent)
{
    // A component belongs to one control at a time, so it leaves the old control's list before it
    // joins this one.
    if (AComponent->FControl && AComponent->FControl != this) AComponent->FControl->RemoveChildComponent(AComponent);
    AComponent->FControl = this;
    // Attaching the same component twice adds no second entry.
    if (std::find(FChildComponents.begin(), FChildComponents.end(), AComponent) == FChildComponents.end())
        FChildComponents.push_back(AComponent);
}

void TcxControl::RemoveChildComponent(TcxControlChildComponent* AComponent)
{
    std::erase(FChildComponents, AComponent);
    AComponent->FControl = nullptr;
}

void TcxControl::BeforeDestruction()
{
    if (!IsBeingDestroyed()) TCustomControl::BeforeDestruction();
}

TcxCanvas* TcxControl::GetActiveCanvas()
{
    // Without a window there is nothing to draw on, so a screen canvas stands in until the handle
    // exists. It is destroyed at the first call after that, so callers should not keep the
    // returned pointer.
    if (HandleAllocated()) {
        FScreenCanvas.reset();
        return FCanvas.get();
    }
    if (!FScreenCanvas) FScreenCanvas = std::make_unique<TcxScreenCanvas>();
    return FScreenCanvas.get();
}

void TcxControl::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // Keeps the control's own painting out of the area covered by child windows such as the scroll
    // bars.
    Params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd()
{
    TCustomControl::CreateWnd();
    // Runs each time the window is created, so the scroll bars are parented again after a window
    // is recreated.
    InitControl();
}

void TcxControl::InitControl()
{
    NeedScrollBars();
    // NeedScrollBars may leave the bars uncreated. The two bars and the size grip exist together,
    // so testing one of them is enough.
    if (!FHScrollBar) return;
    FHScrollBar->SetParent(this);
    FVScrollBar->SetParent(this);
    FSizeGrip->SetParent(this);
}

bool TcxControl::IsInternalControl(TControl* Control) const
{
    // Without the null test, a null Control would match the fields while the bars do not exist.
    return Control && (Control == FHScrollBar || Control == FVScrollBar || Control == FSizeGrip);
}

void TcxControl::BringInternalControlsToFront()
{
    if (FHScrollBar) FHScrollBar->BringToFront();
    if (FVScrollBar) FVScrollBar->BringToFront();
    if (FSizeGrip) FSizeGrip->BringToFront();
}

void TcxControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // Drops the pointer when the menu is destroyed. This relies on the FreeNotification call in
    // SetPopupMenu.
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// ---- properties --------------------------------------------------------------------------------

void TcxControl::SetBorderStyle(TcxControlBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    BoundsChanged();   // the border takes room from the client area
}

void TcxControl::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

TcxLookAndFeelPainterClass TcxControl::GetPainter() const { return FLookAndFeel->GetPainter(); }

void TcxControl::SetPopupMenu(TComponent* Value)
{
    // A component of an unsuitable type is treated as null, so it clears the current menu instead
    // of being ignored.
    if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IcxPopupMenuSource*>(Value)) Value = nullptr;
    if (FPopupMenu == Value) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

// Gives null for a menu that is only an IcxPopupMenuSource; ContextMenu passes FPopupMenu itself
// and so serves both kinds.
TPopupMenu* TcxControl::GetPopupMenuForContext() { return dynamic_cast<TPopupMenu*>(FPopupMenu); }

void TcxControl::SetMouseCaptureObject(TObject* Value)
{
    if (FMouseCaptureObject == Value) return;
    // Read before anything changes, because the last step has to know whether this call lost the
    // capture.
    const bool hadCapture = GetCaptureControl() == this;
    // The old object is told to cancel while it is still the current one.
    if (auto* old = dynamic_cast<IcxMouseCaptureObject*>(FMouseCaptureObject)) old->DoCancelMode();
    FMouseCaptureObject = Value;
    if (Value) SetCaptureControl(this);
    else if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    // An armed drag cannot go on without the capture. WM_CANCELMODE takes it through Dispatch,
    // where FinishDragAndDrop(false) returns the state to dndNone.
    if (hadCapture && GetCaptureControl() != this && FDragAndDropState == dndPending) Perform(WM_CANCELMODE, 0, 0);
}

void TcxControl::InvalidateRect(const TRect& R, bool Erase)
{
    if (HandleAllocated()) ::InvalidateRect(GetHandle(), &R, Erase);
}

void TcxControl::InvalidateRegion(TcxRegion* Region, bool Erase)
{
    // Win32 reads a null region as the whole client area, so a missing or empty region is skipped
    // and not passed on.
    if (HandleAllocated() && Region && !Region->IsEmpty()) ::InvalidateRgn(GetHandle(), Region->GetHandle(), Erase);
}

bool TcxControl::IsMouseInPressedArea(int X, int Y) const { return IsWithinDragThreshold(MouseDownPos, X, Y); }

void TcxControl::AddFontListener(IcxFontListener* Listener)
{
    if (std::find(FFontListeners.begin(), FFontListeners.end(), Listener) == FFontListeners.end())
        FFontListeners.push_back(Listener);
}

void TcxControl::RemoveFontListener(IcxFontListener* Listener)
{
    std::erase(FFontListeners, Listener);
}

// ---- geometry ---------------------------------------------------------------------------------

int TcxControl::GetBorderSize() { return FBorderStyle == cxcbsNone ? 0 : GetPainter()->BorderThickness(); }

void TcxControl::GetBounds(TRect& R)
{
    // Before the window exists, the bounds come from the stored size with the origin at (0,0).
    R = HandleAllocated() ? GetClientRect() : Rect(0, 0, GetWidth(), GetHeight());
}

void TcxControl::GetClientBounds(TRect& R)
{
    // Takes off the border on four sides, then the visible bars. A 200 by 100 control with border
    // 2 and bars 17 thick gives (2,2) to (198,98), and finally (2,2) to (181,81).
    GetBounds(R);
    const int border = GetBorderSize();
    InflateRect(&R, -border, -border);
    if (GetHScrollBarVisible()) R.bottom -= FHScrollBar->GetHeight();
    if (GetVScrollBarVisible()) R.right -= FVScrollBar->GetWidth();
}

bool TcxControl::CanFocusOnClick() { return !IsDesigning() && FocusOnClick && MayFocus() && CanFocus(); }

bool TcxControl::CanFocusInForm()
{
    if (!CanFocus()) return false;
    TCustomForm* form = GetParentForm();
    // A control without a parent form passes; otherwise the form too must be focusable, enabled
    // and visible.
    return !form || (form->CanFocus() && form->GetEnabled() && form->GetVisible());
}

bool TcxControl::IsClickPoint(int X, int Y)
{
    // In manual drag mode every point counts as a click; otherwise the pointer must still be near
    // the press.
    return GetDragMode() == dmManual || IsWithinDragThreshold(MouseDownPos, X, Y);
}

bool TcxControl::GetDesignHitTest(int, int, TShiftState)
{
    // The position does not matter: once a press or drag is under way in a designer, the control
    // keeps the mouse until it ends.
    return FDragAndDropState != dndNone || IsMousePressed;
}

// ---- events ---------------------------------------------------------------------------------------

void TcxControl::FocusChanged()
{
    if (OnFocusChanged) OnFocusChanged(this);
}

void TcxControl::HandleFontChange()
{
    // A listener may add or remove listeners while it is being called, which would invalidate a
    // loop over the field itself, so the loop runs on a copy.
    const std::vector<IcxFontListener*> listeners = FFontListeners;
    for (IcxFontListener* l : listeners) l->Changed(this, GetFont());
    Invalidate();
}

// The control's own entry has fired the event already (the class library
// does for every control); a child's entry, named by the message, has not.
void TcxControl::MouseEnter(TControl* AControl)
{
    if (AControl != this && OnMouseEnter) OnMouseEnter(this);
}

void TcxControl::MouseLeave(TControl* AControl)
{
    if (AControl != this && OnMouseLeave) OnMouseLeave(this);
}

void TcxControl::CancelMouseOperations()
{
    IsMousePressed = false;
    SetMouseCaptureObject(nullptr);
}

void TcxControl::FinishMouseOperations()
{
    // The drag ends as accepted before the capture object goes, so SetMouseCaptureObject finds no
    // pending drag to cancel.
    FinishDragAndDrop(true);
    SetMouseCaptureObject(nullptr);
}

bool TcxControl::DoShowPopupMenu(TComponent* Menu, int X, int Y) { return ShowPopupMenu(this, Menu, X, Y); }

void TcxControl::Resize()
{
    TCustomControl::Resize();
    BoundsChanged();
}

bool TcxControl::PaintBorder()
{
    // The result tells Paint whether a border was drawn and the client area needs clipping.
    if (FBorderStyle != cxcbsDefault) return false;
    TRect bounds;
    GetBounds(bounds);
    GetPainter()->PaintControlBorder(FCanvas.get(), bounds);
    return true;
}

void TcxControl::Paint()
{
    if (PaintBorder()) {
        TRect client;
        GetClientBounds(client);
        // Keeps the inherited painting off the border just drawn and out of the scroll bar strips.
        FCanvas->IntersectClipRect(client);
    }
    TCustomControl::Paint();
}

// ---- the mouse ---------------------------------------------------------------------------------------

void TcxControl::WndProc(TMessage& Message)
{
    TcxObjectLink* link = AddObjectLink(this);
    auto remove = guard::on_exit([link] { RemoveObjectLink(link); });
    const UINT msg = Message.Msg;
    const bool mouse = msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST;
    // Coordinates beyond 16 bits do not fit the message: take the cursor's.
    FHasMousePos = mouse && HandleAllocated() && (GetWidth() > 32768 || GetHeight() > 32768);
    // Message coordinates are signed 16-bit values: an x of 40000 would arrive as 40000 - 65536 =
    // -25536.
    if (FHasMousePos) FMousePos = ScreenToClient(GetCursorScreenPos());
    const TPoint at = FHasMousePos ? FMousePos : Point(Message.XPos(), Message.YPos());

    // In a designer this branch needs GetDesignHitTest to claim the point; at run time it needs
    // automatic drag mode. Neither applies while a library drag is running.
    if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && !CurrentDragObject() &&
        ((IsDesigning() && GetDesignHitTest(at.x, at.y, {ssLeft})) ||
         (!IsDesigning() && GetDragMode() == dmAutomatic))) {
        // The drag starts once the mouse moves (AfterMouseDown), not on the press.
        ControlState += csLButtonDown;
        Dispatch(Message);
        if (link->Ref) ControlState -= csLButtonDown;
    } else {
        TCustomControl::WndProc(Message);
    }
    if (!link->Ref) return;
    // Cleared so that later direct calls to the mouse methods use their own arguments.
    FHasMousePos = false;
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) FocusChanged();
    // A change of ParentBackground is noticed at the next paint, by comparing it with the value
    // seen at the last one.
    if (msg == WM_PAINT && ParentBackground != FLastParentBackground) {
        FLastParentBackground = ParentBackground;
        ParentBackgroundChanged();
    }
    // Tested again because FocusChanged and ParentBackgroundChanged may also have destroyed the
    // control.
    if (!link->Ref) return;
    // Runs after the press has been fully handled, since it may start a drag or a scrolling mode.
    // Double clicks do not come here.
    if (msg == WM_LBUTTONDOWN) AfterMouseDown(mbLeft, at.x, at.y);
    else if (msg == WM_RBUTTONDOWN) AfterMouseDown(mbRight, at.x, at.y);
    else if (msg == WM_MBUTTONDOWN) AfterMouseDown(mbMiddle, at.x, at.y);
}

void TcxControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FHasMousePos) {
        X = FMousePos.x;
        Y = FMousePos.y;
    }
    TcxObjectLink* link = AddObjectLink(this);
    // Runs on every return below. The press counts only if the control is alive and still holds
    // the capture at the end.
    auto pressed = guard::on_exit([this, link] {
        if (link->Ref && GetCaptureControl() == this) IsMousePressed = true;
        RemoveObjectLink(link);
    });
    MouseDownPos = Point(X, Y);
    const bool dbl = Shift.Contains(ssDouble);
    if (CanFocusOnClickAt(X, Y) && !dbl) {
        SetFocus();
        if (!link->Ref) return;
        TCustomForm* form = GetParentForm();
        // The form can name this control as active while the window focus is elsewhere; SetFocus
        // alone may then change nothing, so the window is focused directly.
        if (form && form->GetActiveControl() == this && !HasFocusWithin()) ::SetFocus(GetHandle());
        if (!link->Ref) return;
        // The focus was refused, perhaps by another control's exit handler. The press is dropped:
        // no drag, no event, and with the capture released the guard leaves IsMousePressed unset.
        if (!HasFocusWithin() && !AllowMouseDownWithoutFocus()) {
            if (GetCaptureControl() == this) SetCaptureControl(nullptr);
            return;
        }
    }
    if (Button == mbLeft && !dbl && StartDragAndDrop(Point(X, Y))) {
        // An object that starts immediately skips the threshold; otherwise MouseMove starts the
        // drag once the pointer has gone far enough.
        if (GetDragAndDropObject()->StartsImmediately()) BeginDragAndDrop();
        else SetDragAndDropState(dndPending);
    } else {
        // Another press abandons a drag in progress, so a right click during a left-button drag
        // cancels it.
        FinishDragAndDrop(false);
    }
    if (!link->Ref) return;
    BeforeMouseDown(Button, Shift, X, Y);
    if (!link->Ref) return;
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TcxControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FHasMousePos) {
        X = FMousePos.x;
        Y = FMousePos.y;
    }
    // A cursor by position leaves the one the user of the control set.
    const TCursor normal = FNormalCursor;
    SetCursor(GetCursorAt(X, Y));
    // Setting the cursor can bring CM_CURSORCHANGED, and with it CursorChanged, so the saved value
    // is put back afterwards.
    FNormalCursor = normal;
    TcxObjectLink* link = AddObjectLink(this);
    auto remove = guard::on_exit([link] { RemoveObjectLink(link); });
    TCustomControl::MouseMove(Shift, X, Y);
    if (!link->Ref) return;
    // Two separate tests, not an else: the move that crosses the threshold both starts the drag
    // and performs its first step.
    if (FDragAndDropState == dndPending && !IsWithinDragThreshold(MouseDownPos, X, Y)) BeginDragAndDrop();
    if (FDragAndDropState == dndDragging) {
        bool accepted = false;
        DragAndDrop(Point(X, Y), accepted);
    }
}

void TcxControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FHasMousePos) {
        X = FMousePos.x;
        Y = FMousePos.y;
    }
    IsMousePressed = false;
    TcxObjectLink* link = AddObjectLink(this);
    auto remove = guard::on_exit([link] { RemoveObjectLink(link); });
    // The drag is finished before the inherited call, so a mouse-up handler sees the control
    // already out of it. The handlers that end the drag may destroy the control.
    FinishMouseOperations();
    if (link->Ref) TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxControl::AfterMouseDown(TMouseButton Button, int X, int Y)
{
    if (Button == mbLeft) {
        // DetectDrag comes last, once the mode, the capture and CanDrag have agreed. In a designer
        // AllowDesignTimeDrag must agree as well.
        if (GetDragMode() == dmAutomatic && GetCaptureControl() == this && (!IsDesigning() || AllowDesignTimeDrag(X, Y)) &&
            CanDrag(X, Y) && DetectDrag(GetHandle()) == ddDrag)
            BeginDrag(true);
    } else if (Button == mbMiddle && (GetHScrollBarVisible() || GetVScrollBarVisible())) {
        MiddleButtonScroll();
    }
}

void TcxControl::KeyDown(WORD& Key, TShiftState Shift)
{
    // Does nothing when no drag is active. The key still goes on to the inherited handling.
    if (Key == VK_ESCAPE) FinishDragAndDrop(false);
    TCustomControl::KeyDown(Key, Shift);
}

// ---- messages -----------------------------------------------------------------------------------------

void TcxControl::WMGetDlgCode(TMessage& Message)
{
    // The codes are separate bits added at most once, so the sum equals an OR: arrows (1) and Tab
    // (2) give 3.
    LRESULT codes = 0;
    if (FKeys.Contains(ckAll)) codes += DLGC_WANTALLKEYS;
    if (FKeys.Contains(ckArrows)) codes += DLGC_WANTARROWS;
    if (FKeys.Contains(ckChars)) codes += DLGC_WANTCHARS;
    // Ctrl+Tab leaves the control even when it takes Tab.
    if (FKeys.Contains(ckTab) && !IsCtrlPressed()) codes += DLGC_WANTTAB;
    Message.Result = codes;
}

bool TcxControl::PopupMenuShortCut(TMessage& Message)
{
    if (IsDesigning()) return false;
    if (IsPopupMenuShortCut(FPopupMenu, Message)) return true;
    // The control's own menu was tried first; the parents follow from the nearest outward, and the
    // first match ends the search. Parents of other types are passed over, but the walk continues
    // above them.
    for (TWinControl* p = GetParent(); p; p = p->GetParent())
        if (auto* c = dynamic_cast<TcxControl*>(p); c && IsPopupMenuShortCut(c->GetPopupMenu(), Message)) return true;
    return false;
}

void TcxControl::ContextMenu(TMessage& Message)
{
    if (Message.Result != 0) return;
    if (IsDesigning()) {
        TCustomControl::Dispatch(Message);
        return;
    }
    const TPoint screen = Point(Message.XPos(), Message.YPos());
    // Windows sends (-1,-1) when the menu is asked for from the keyboard.
    const bool keyboard = screen.x == -1 && screen.y == -1;
    TPoint p = screen;
    if (!keyboard) {
        p = ScreenToClient(screen);
        const TRect client = GetClientRect();
        // A point outside the client area, such as on the frame, is left to the default handling.
        if (!PtInRect(&client, p)) {
            TCustomControl::Dispatch(Message);
            return;
        }
    }
    bool handled = false;
    // For a keyboard request the handler gets (-1,-1) and can tell it from a click; the menu
    // itself then opens at the client origin.
    DoContextPopup(p, handled);
    if (!handled) {
        const TPoint at = ClientToScreen(keyboard ? Point(0, 0) : p);
        handled = DoShowPopupMenu(FPopupMenu, at.x, at.y);
    }
    Message.Result = handled;
    if (!handled) TCustomControl::Dispatch(Message);
}

void TcxControl::ScrollBarMetricsChanged()
{
    if (!HasScrollBars() || !FHScrollBar) return;
    const int h = GetSystemMetrics(SM_CYHSCROLL), w = GetSystemMetrics(SM_CXVSCROLL);
    // Stops here when nothing changed. Each WM_NCCALCSIZE posts this message, and a needless
    // BoundsChanged could set off another round.
    if (FHScrollBar->GetHeight() == h && FVScrollBar->GetWidth() == w) return;
    FHScrollBar->SetHeight(h);
    FVScrollBar->SetWidth(w);
    BoundsChanged();
}

void TcxControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // When no erasing is needed, result 1 tells Windows that the background is done.
        if (NeedsEraseBackground()) TCustomControl::Dispatch(Message);
        else Message.Result = 1;
        return;
    case WM_CANCELMODE:
        TCustomControl::Dispatch(Message);
        FinishDragAndDrop(false);
        CancelMouseOperations();
        return;
    case WM_CONTEXTMENU:
        ContextMenu(Message);
        return;
    case WM_NCCALCSIZE:
        TCustomControl::Dispatch(Message);
        // Posted, not called, so the bars are resized after the frame calculation has finished.
        if (HandleAllocated()) PostMessage(GetHandle(), CM_SCROLLBARMETRICSCHANGED, 0, 0);
        return;
    case CM_SCROLLBARMETRICSCHANGED:
        ScrollBarMetricsChanged();
        return;
    case CM_COLORCHANGED:
        HandleColorChange();
        TCustomControl::Dispatch(Message);
        return;
    case CM_VISIBLECHANGED:
        TCustomControl::Dispatch(Message);
        VisibleChanged();
        return;
    case CM_TEXTCHANGED:
        TCustomControl::Dispatch(Message);
        TextChanged();
        return;
    case CM_CURSORCHANGED:
        CursorChanged();
        TCustomControl::Dispatch(Message);
        return;
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(Message);
        HandleFontChange();
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
        TCustomControl::Dispatch(Message);
        // A non-null LParam names the child the mouse entered or left; null means the control
        // itself.
        auto* control = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
        if (Message.Msg == CM_MOUSEENTER) MouseEnter(control);
        else MouseLeave(control);
        return;
    }
    case CM_DESIGNHITTEST:
        TCustomControl::Dispatch(Message);
        // The inherited handling answers first; GetDesignHitTest is asked only if it did not claim
        // the point.
        if (Message.Result == 0)
            Message.Result = GetDesignHitTest(Message.XPos(), Message.YPos(), KeysToShiftState(Message.Keys()));
        return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        if (PopupMenuShortCut(Message)) {
            Message.Result = 1;
            return;
        }
        if (Message.Msg == CN_KEYDOWN && FDragAndDropState != dndNone && Message.WParam == VK_ESCAPE) {
            // Esc reaches the control's own key handling, which ends the operation.
            WORD key = VK_ESCAPE;
            KeyDown(key, KeyDataToShiftState(Message.LParam));
            Message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}

// ---- own drag-and-drop -----------------------------------------------------------------------------

TClass TcxControl::GetDragAndDropObjectClass()
{
    return DragAndDropObjectClass ? DragAndDropObjectClass : ClassOf<TcxDragAndDropObject>();
}

TcxDragAndDropObject* TcxControl::GetDragAndDropObject()
{
    // Made on first use and dropped by FinishDragAndDrop, so a new DragAndDropObjectClass takes
    // effect once the present object is gone.
    if (!FDragAndDropObject)
        FDragAndDropObject.reset(CreateAs<TcxDragAndDropObject>(GetDragAndDropObjectClass(), this));
    return FDragAndDropObject.get();
}

void TcxControl::SetDragAndDropState(TcxDragPhase Value)
{
    if (FDragAndDropState == Value) return;
    FDragAndDropState = Value;
    // Leaving a drag outside FinishDragAndDrop also releases the mouse; within it, that is left to
    // the code ending the drag.
    if (Value == dndNone && !FFinishingDragAndDrop) CancelMouseOperations();
}

void TcxControl::BeginDragAndDrop()
{
    GetDragAndDropObject()->DoBeginDragAndDrop();
    SetCaptureControl(this);
    // Saved before the first drag step changes the screen cursor; EndDragAndDrop restores it.
    FDragAndDropPrevCursor = Screen->GetCursor();
    SetDragAndDropState(dndDragging);
}

void TcxControl::DragAndDrop(const TPoint& P, bool& Accepted) { GetDragAndDropObject()->DoDragAndDrop(P, Accepted); }

void TcxControl::EndDragAndDrop(bool Accepted)
{
    // State, cursor and capture return to normal before the object is told, so its end handler
    // runs with no drag active.
    SetDragAndDropState(dndNone);
    Screen->SetCursor(FDragAndDropPrevCursor);
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    SetMouseCaptureObject(nullptr);
    GetDragAndDropObject()->DoEndDragAndDrop(Accepted);
}

void TcxControl::FinishDragAndDrop(bool Accepted)
{
    // Ending a drag releases the capture and runs handlers, which can lead back here. The flag
    // turns such nested calls into no-ops, so the object is not destroyed while its end handler
    // runs.
    if (FFinishingDragAndDrop) return;
    FFinishingDragAndDrop = true;
    auto done = guard::on_exit([this] { FFinishingDragAndDrop = false; });
    if (FDragAndDropState == dndDragging) EndDragAndDrop(Accepted);
    else SetDragAndDropState(dndNone);
    FDragAndDropObject.reset();
}

// ---- the class library's drag and drop ---------------------------------------------------------------

void TcxControl::DoStartDrag(TDragObject*& DragObject)
{
    // Pending painting is done before the drag starts.
    Update();
    TCustomControl::DoStartDrag(DragObject);
    if (!DragObject) {
        DragObject = new TcxDragControlObject(this);
        DragObject->AutoRelease = true;
    }
    if (!AllowStartDrag(DragObject)) {
        // A refused object is deleted here only if it is marked AutoRelease; another one stays
        // with whoever supplied it.
        if (DragObject->AutoRelease) delete DragObject;
        DragObject = nullptr;
        CancelDrag();
    }
}

void TcxControl::DoEndDrag(TObject* Target, int X, int Y)
{
    TCustomControl::DoEndDrag(Target, X, Y);
    FDragImages.reset();
}

void TcxControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // The pointer is kept only while the drag is over the control and is cleared on leave.
    FDragObject = State == dsDragLeave ? nullptr : CurrentDragObject();
    TCustomControl::DragOver(Source, X, Y, State, Accept);
}

TDragImageList* TcxControl::GetDragImages()
{
    if (!HasDragImages()) return nullptr;
    if (!FDragImages) {
        FDragImages = std::make_unique<TcxDragImageList>(nullptr);
        InitDragImages(FDragImages.get());
    }
    // An empty list is kept but reported as null, so InitDragImages does not run again during the
    // same drag.
    return FDragImages->GetCount() > 0 ? FDragImages.get() : nullptr;
}

void TcxControl::InitDragImages(TDragImageList* ADragImages)
{
    TSize size;
    GetDragImagesSize(size);
    ADragImages->SetWidth(size.cx);
    ADragImages->SetHeight(size.cy);
    // A zero size adds no image, which makes GetDragImages return null.
    if (size.cx == 0 || size.cy == 0) return;
    TBitmap bitmap;
    bitmap.SetSize(size.cx, size.cy);
    TcxCanvas canvas(bitmap.GetCanvas());
    DrawDragImage(&canvas, Rect(0, 0, size.cx, size.cy));
    // Pixels in the bitmap's transparent colour become see-through in the drag image.
    ADragImages->AddMasked(&bitmap, bitmap.GetTransparentColor());
}

// ---- TcxCustomizeListBox ---------------------------------------------------------------------------

void TcxCustomizeListBox::CreateParams(TCreateParams& Params)
{
    TListBox::CreateParams(Params);
    Params.WindowClassStyle |= CS_HREDRAW;
}

void TcxCustomizeListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TListBox::MouseDown(Button, Shift, X, Y);   // selects the item
    const int index = GetItemIndex();
    // Only items that carry an object can be dragged; a press on another item just selects it.
    if (Button == mbLeft && index >= 0 && GetItems()->GetObject(index)) {
        FDragAndDropItemIndex = index;
        FMouseDownPos = Point(X, Y);
    }
}

void TcxCustomizeListBox::BeginDragAndDrop()
{
    // In a multi-select list the selection is cut down to the dragged item, inside one update to
    // avoid repeated repainting.
    if (MultiSelect) {
        const int index = GetItemIndex();
        GetItems()->BeginUpdate();
        ClearSelection();
        SetSelected(index, true);
        GetItems()->EndUpdate();
    }
    BeginDrag(false);
}

void TcxCustomizeListBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        if (FDragAndDropItemIndex >= 0) {
            const TPoint p = Point(Message.XPos(), Message.YPos());
            // The move is swallowed while the pointer is both near the press and on the same item.
            // Failing either test starts the drag, so on low rows a small move onto the next item
            // is enough.
            if (IsWithinDragThreshold(FMouseDownPos, p.x, p.y) && ItemAtPos(p, true) == FDragAndDropItemIndex) return;
            SetItemIndex(FDragAndDropItemIndex);
            // Cleared before the drag begins, so that mouse moves arriving during it do not start
            // another.
            FDragAndDropItemIndex = -1;
            BeginDragAndDrop();
            return;
        }
        break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        FDragAndDropItemIndex = -1;
        break;
    default:
        break;
    }
    TListBox::Dispatch(Message);
}

// ---- helpers ----------------------------------------------------------------------------------------

void PostMouseMoveToControl(TControl* Control)
{
    auto* w = dynamic_cast<TWinControl*>(Control);
    if (!w || !w->HandleAllocated()) return;
    const TPoint p = w->ScreenToClient(GetCursorScreenPos());
    // Sends a move at the current cursor position, with no buttons or keys reported, so the
    // control can refresh what depends on the pointer. It is handled later, from the message
    // queue.
    PostMessage(w->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

void RedrawControlNow(TWinControl* Control)
{
    // Without RDW_INVALIDATE this paints at once only what is already invalid, child windows
    // included.
    if (Control && Control->HandleAllocated())
        RedrawWindow(Control->GetHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool IsComponentLoading(TComponent* Component)
{
    return Component && Component->GetComponentState().Contains(csLoading);
}
