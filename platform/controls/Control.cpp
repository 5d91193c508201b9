// TControl: geometry, appearance, the messages every control handles, mouse.
#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/DockTree.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/Locale.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "platform/win/SysMetrics.h"

// Turns window messages into the events, property changes and repainting of a control, and keeps
// its place within its parent. A message enters through Perform or WindowProc, passes WndProc,
// where a running or automatic drag may take it, and reaches its handler through Dispatch.
// Property setters store the new value first and then send the control a CM_ message, so a derived
// class reacts by overriding the handler. Geometry changes meet in SetBounds, which applies the
// constraints, repaints, records the anchor base and asks the parent to align again. Colour, font,
// hint and reading order follow the parent while the matching FParent flag is set; setting a value
// of one's own clears it.
TShiftState KeysToShiftState(WORD Keys)
{
    TShiftState s;
    if (Keys & MK_SHIFT) s += ssShift;
    if (Keys & MK_CONTROL) s += ssCtrl;
    if (Keys & MK_LBUTTON) s += ssLeft;
    if (Keys & MK_RBUTTON) s += ssRight;
    if (Keys & MK_MBUTTON) s += ssMiddle;
    if (GetKeyState(VK_MENU) < 0) s += ssAlt;
    return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData)
{
    // Shift and Ctrl come from the key state, but Alt from the message's own KeyData bit. A
    // negative GetKeyState result means that the key is down.
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
    if (KeyData & KF_ALTDOWN_BIT) s += ssAlt;
    return s;
}

TShiftState GetShiftState()
{
    // For callers without a message at hand: keys and mouse buttons alike are read from the key
    // state of the calling thread.
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s += ssAlt;
    if (GetKeyState(VK_LBUTTON) < 0) s += ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0) s += ssRight;
    if (GetKeyState(VK_MBUTTON) < 0) s += ssMiddle;
    return s;
}

int DragThreshold() { return GetSystemMetrics(SM_CXDRAG); }

// ---- size constraints ---------------------------------------------------------------

void TSizeConstraints::Assign(TPersistent* Source)
{
    auto* c = dynamic_cast<TSizeConstraints*>(Source);
    if (!c) {
        TPersistent::Assign(Source);
        return;
    }
    // The fields are copied directly rather than through the setters, so that OnChange runs once,
    // with all four limits in place, and not after each one.
    FMaxHeight = c->FMaxHeight;
    FMaxWidth = c->FMaxWidth;
    FMinHeight = c->FMinHeight;
    FMinWidth = c->FMinWidth;
    Changed();
}

void TSizeConstraints::Changed()
{
    if (OnChange) OnChange(this);
}

// Each setter ignores a negative value and one equal to the present value, so OnChange runs for
// real changes only. Zero is accepted, and as a maximum it means no limit, as CanResize reads it.
#define LORVANE_CONSTRAINT(Setter, Field)              \
    void TSizeConstraints::Setter(int Value)           \
    {                                                  \
        if (Value < 0 || Value == Field) return;       \
        Field = Value;                                 \
        Changed();                                     \
    }
LORVANE_CONSTRAINT(SetMaxHeight, FMaxHeight)
LORVANE_CONSTRAINT(SetMaxWidth, FMaxWidth)
LORVANE_CONSTRAINT(SetMinHeight, FMinHeight)
LORVANE_CONSTRAINT(SetMinWidth, FMinWidth)
#undef LORVANE_CONSTRAINT

// ---- TControl -----------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>(this))
{
    PublishControlProperties();
    // Messages go through this function object and not straight to WndProc, so whoever replaces
    // WindowProc sees them first and has to call the old one to keep the control working.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    // A change to the font object itself, such as a new size, arrives here and makes the font the
    // control's own.
    FFont->OnChange = [this](TObject*) { FontChanged(); };
    // New limits are applied at once by setting the present bounds again: CanResize clips them,
    // and nothing happens when they already fit.
    FConstraints->OnChange = [this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); };
}

TControl::~TControl()
{
    // Nothing may keep a control that is gone: the mouse, the drag.
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    controlsimpl::DragForget(this);
    if (FParent) FParent->RemoveControl(this);
    if (TWinControl* site = FHostDockSite) {
        // The docking link is undone by hand: the field is cleared first, then the site's list and
        // its dock manager forget the control. The site is told last, and not when it is being
        // destroyed itself.
        FHostDockSite = nullptr;
        std::erase(site->FDockClients, this);
        if (site->FDockManager) site->FDockManager->RemoveControl(this);
        if (!site->GetComponentState().Contains(csDestroying)) site->DoRemoveDockClient(this);
    }
    FFont->OnChange = nullptr;
    delete FActionLink;
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Pairs with the FreeNotification call in SetPopupMenu: a menu destroyed before the control
    // leaves no dangling pointer behind.
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::Loaded()
{
    TComponent::Loaded();
    RequestAlign();
}

void TControl::ReadState(TReader* Reader)
{
    // The state found on entry is remembered, so a nested call does not clear csReadingState while
    // the outer one is still reading. The flag is also restored when reading throws.
    const bool reading = ControlState.Contains(csReadingState);
    ControlState += csReadingState;
    try {
        TComponent::ReadState(Reader);
    } catch (...) {
        if (!reading) ControlState -= csReadingState;
        throw;
    }
    if (!reading) ControlState -= csReadingState;
}

void TControl::SetParent(TWinControl* AParent)
{
    // The old parent lets go before the new one takes the control, so it is never in two lists of
    // children. A null parent just detaches it.
    if (FParent == AParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

void TControl::SetPopupMenu(TPopupMenu* Value)
{
    if (FPopupMenu == Value) return;
    // The notification moves with the menu: the old menu need not report its end any more, the new
    // one must, since Notification relies on it.
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value) Value->FreeNotification(this);
}

// ---- geometry --------------------------------------------------------------------

void TControl::SetInitialBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // A control already on a parent has others to tell: the ordinary path does that.
    if (FParent) {
        // SetBounds also applies the constraints, repaints and aligns. Without a parent the fields
        // are stored as given, with no limit applied and no Resize.
        SetBounds(ALeft, ATop, AWidth, AHeight);
        return;
    }
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateAnchorRules();
}

void TControl::ChangeScale(int M, int D)
{
    if (M == D || D == 0) return;
    // The right and bottom edges scale too, so neighbours that touched keep touching.
    const int left = MulDiv(FLeft, M, D), top = MulDiv(FTop, M, D);
    // The width is the difference of two scaled edges, not a scaled width. With M 3 and D 2, a
    // control at left 1 with width 1 gets left 2 and right edge 3, thus width 1, and a neighbour
    // that began at 2 now begins at 3. Scaling the width alone would give 2 and overlap it.
    SetBounds(left, top, MulDiv(FLeft + FWidth, M, D) - left, MulDiv(FTop + FHeight, M, D) - top);
    // A font taken from the parent is left alone here; it changes when the parent's font does.
    if (!FParentFont) FFont->SetSize(MulDiv(FFont->GetSize(), M, D));
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // CanResize must run first, because it alters AWidth and AHeight in place. The comparison then
    // sees the limited size, so a request that is clipped back to the present bounds does nothing,
    // which also ends repeated calls from aligning.
    if (CanResize(AWidth, AHeight) && (ALeft != FLeft || ATop != FTop || AWidth != FWidth || AHeight != FHeight)) {
        // The parent paints the old place again; a parent not yet made has
        // nothing on the screen to repaint (a null window would be every
        // window of the program).
        if (FParent && FVisible && FParent->HandleAllocated()) InvalidateRect(FParent->FHandle, nullptr, true);
        // Worked out before the fields are overwritten; a mere move does not call Resize.
        bool sized = AWidth != FWidth || AHeight != FHeight;
        FLeft = ALeft;
        FTop = ATop;
        FWidth = AWidth;
        FHeight = AHeight;
        if (FParent && FVisible) Invalidate();
        // While FAnchoring is set, the recorded anchor base is left as it is, so that the new
        // bounds do not become the base for later changes.
        if (!FAnchoring) UpdateAnchorRules();
        RequestAlign();
        if (sized) Resize();
    }
}

bool TControl::CanResize(int& NewWidth, int& NewHeight)
{
    int minW = FConstraints->GetMinWidth(), minH = FConstraints->GetMinHeight();
    int maxW = FConstraints->GetMaxWidth(), maxH = FConstraints->GetMaxHeight();
    // A derived class can change the limits here for this one check, without touching the stored
    // constraints.
    ConstrainedResize(minW, minH, maxW, maxH);
    // The maximum is applied before the minimum, so the minimum wins when they contradict each
    // other: with a minimum of 100 and a maximum of 50, a width of 80 becomes 50 and then 100. A
    // maximum of 0 is skipped.
    if (maxW > 0 && NewWidth > maxW) NewWidth = maxW;
    if (NewWidth < minW) NewWidth = minW;
    if (maxH > 0 && NewHeight > maxH) NewHeight = maxH;
    if (NewHeight < minH) NewHeight = minH;
    if (NewWidth < 0) NewWidth = 0;
    if (NewHeight < 0) NewHeight = 0;
    bool resize = true;
    // The event comes after the limits, so its handler is given the size that would really be set.
    // Leaving resize false makes SetBounds drop the whole change, the position included.
    if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
    return resize;
}

void TControl::ConstrainedResize(int&, int&, int&, int&) {}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

TRect TControl::GetClientRect() { return Rect(0, 0, FWidth, FHeight); }

// Adds what the control has around its client area: at width 100 with a client width of 96, a
// Value of 200 sets the width to 204. Here the client area is the whole control, so the difference
// is 0 unless a derived class overrides GetClientRect.
void TControl::SetClientWidth(int Value) { SetWidth(Value + FWidth - GetClientRect().Width()); }
void TControl::SetClientHeight(int Value) { SetHeight(Value + FHeight - GetClientRect().Height()); }

TPoint TControl::GetClientOrigin()
{
    // The origin is found by adding offsets upwards through the parents, so a control without one
    // has no place on the screen. ClientToScreen and ScreenToClient throw in the same case.
    if (!FParent) throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    TPoint p = FParent->GetClientOrigin();
    return Point(p.x + FLeft, p.y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& P)
{
    TPoint o = GetClientOrigin();
    return Point(P.x + o.x, P.y + o.y);
}

TPoint TControl::ScreenToClient(const TPoint& P)
{
    TPoint o = GetClientOrigin();
    return Point(P.x - o.x, P.y - o.y);
}

void TControl::RequestAlign()
{
    // A control being destroyed must not set off another alignment of its siblings.
    if (FParent && !GetComponentState().Contains(csDestroying)) FParent->AlignChildren();
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value) return;
    TAlign old = FAlign;
    FAlign = Value;
    // The alignment brings its own anchors and replaces those set before, so anchors of one's own
    // have to be set after Align.
    FAnchors = controlsimpl::AnchorsOfAlign(Value);
    // Going back to alNone asks for no alignment; the control stays where it was last placed.
    if (old == alNone || Value != alNone) RequestAlign();
}

TAnchors controlsimpl::AnchorsOfAlign(TAlign Align)
{
    switch (Align) {
    case alTop: return {akLeft, akTop, akRight};
    case alBottom: return {akLeft, akRight, akBottom};
    case alLeft: return {akLeft, akTop, akBottom};
    case alRight: return {akRight, akTop, akBottom};
    case alClient: return {akLeft, akTop, akRight, akBottom};
    // Left and top are the anchors of a control that simply keeps its place, as with alNone and
    // alCustom.
    default: return {akLeft, akTop};
    }
}

void TControl::SetAnchors(TAnchors Value)
{
    if (FAnchors == Value) return;
    FAnchors = Value;
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules()
{
    // Takes the present bounds and the parent's client size as the base that anchoring starts
    // from. They belong together, so both are recorded in one step; without a parent the old size
    // stays.
    FAnchorRect = GetBoundsRect();
    if (FParent) {
        TRect r = FParent->GetClientRect();
        FAnchorParentSize = TSize{r.Width(), r.Height()};
    }
}

void TControl::SetAutoSize(bool Value)
{
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    if (Value) AdjustSize();
}

bool TControl::CanAutoSize(int&, int&) { return false; }

void TControl::AdjustSize()
{
    if (!FAutoSize) return;
    int w = FWidth, h = FHeight;
    // CanAutoSize fills in the wanted size and returns whether it applies; the version here
    // declines, so AutoSize has no effect until a derived class overrides it.
    if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

// ---- appearance --------------------------------------------------------------------

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    // Called while FVisible still has its old value, so an override can react, or throw, before
    // anything has changed. The message and the alignment follow once the new value is stored.
    VisibleChanging();
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value);
    RequestAlign();
    SendDockNotification(CM_VISIBLECHANGED, Value, 0);
}

void TControl::Show()
{
    // The parent comes first, so it can bring the control into view by its own means, as a page
    // control does by making the page active.
    if (FParent) FParent->ShowControl(this);
    SetVisible(true);
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value)
{
    if (FColor == Value) {
        // Setting the colour it already has still counts as a choice: the control stops following
        // its parent, though nothing needs repainting.
        FParentColor = false;
        return;
    }
    FColor = Value;
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode Value)
{
    if (FBiDiMode == Value) return;
    FBiDiMode = Value;
    // Cleared before the message goes out. CMParentBiDiModeChanged, which also comes through here,
    // sets it again afterwards.
    FParentBiDiMode = false;
    Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value)
{
    if (FParentBiDiMode == Value) return;
    FParentBiDiMode = Value;
    // While a form is being read the parent's mode is not taken over.
    if (FParent && Value && !GetComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED);
}

// On a Middle East locale, bdRightToLeft turns alignment, reading and scroll bar;
// bdRightToLeftNoAlign turns reading and scroll bar; bdRightToLeftReadingOnly turns reading alone.
// On other locales all three tests are false, whatever the mode.
bool TControl::UseRightToLeftAlignment() const { return SysLocale.MiddleEast && FBiDiMode == bdRightToLeft; }

bool TControl::UseRightToLeftReading() const { return SysLocale.MiddleEast && FBiDiMode != bdLeftToRight; }

bool TControl::UseRightToLeftScrollBar() const
{
    return SysLocale.MiddleEast && (FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign);
}

bool TControl::IsRightToLeft() const
{
    return UseRightToLeftAlignment() || UseRightToLeftReading() || UseRightToLeftScrollBar();
}

UINT TControl::DrawTextBiDiModeFlags(UINT Flags) const
{
    if (UseRightToLeftAlignment()) {
        // Mirrors the horizontal alignment: right becomes left, left becomes right, centred stays.
        // DT_LEFT is 0 and cannot be tested for, so left means neither DT_RIGHT nor DT_CENTER.
        if ((Flags & DT_RIGHT) == DT_RIGHT) Flags &= ~DT_RIGHT;
        else if ((Flags & DT_CENTER) != DT_CENTER) Flags |= DT_RIGHT;
    }
    return Flags | DrawTextBiDiModeFlagsReadingOnly();
}

UINT TControl::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

void TControl::SetParentColor(bool Value)
{
    if (FParentColor == Value) return;
    FParentColor = Value;
    // Switching this on takes the parent's colour at once; switching it off keeps the present
    // colour and just stops following.
    if (FParent && Value) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::FontChanged()
{
    // Runs when the font object reports a change. CMParentFontChanged takes this handler off while
    // it copies the parent's font, or the flag would be lost there.
    FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value)
{
    if (FParentFont == Value) return;
    FParentFont = Value;
    if (FParent && Value) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetText(const String& Value)
{
    if (FText == Value) return;
    FText = Value;
    // A control with a window of its own must hand the text on as well, since the system keeps a
    // separate copy of the window's text.
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) SetWindowText(w->FHandle, Value);
    Perform(CM_TEXTCHANGED);
    SendDockNotification(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value) return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool Value)
{
    // Cleared even when the value is the same, so that a value set explicitly no longer changes
    // with the parent's.
    FParentShowHint = false;
    if (FShowHint == Value) return;
    FShowHint = Value;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value)
{
    if (FParentShowHint == Value) return;
    FParentShowHint = Value;
    if (Value) Perform(CM_PARENTSHOWHINTCHANGED);
}

bool TControl::IsControlVisible() const
{
    // True when the control and the parents above it are visible. The chain ends in false at a
    // control without a parent, unless that one overrides this method.
    return FVisible && FParent && FParent->IsControlVisible();
}

// ---- messages ---------------------------------------------------------------------

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage m{Msg, WParam, LParam, 0};
    // The message is handled before Perform returns and does not pass through the queue. Result
    // starts at 0, so that is what a caller gets when no handler sets it.
    WindowProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message)
{
    UINT msg = Message.Msg;
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        // A running drag takes the mouse from the control that holds it.
        if (CurrentDragObject() && GetCaptureControl() == this &&
            (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP || msg == WM_RBUTTONDOWN)) {
            TPoint screen = ClientToScreen(Point(Message.XPos(), Message.YPos()));
            // Moves go to the drag in screen coordinates, since the target may be another control.
            // A left release ends the drag with true, a right press with false, and none of these
            // messages reaches the ordinary handlers.
            if (msg == WM_MOUSEMOVE) controlsimpl::DragMoveTo(screen);
            else controlsimpl::DragFinish(msg == WM_LBUTTONUP);
            return;
        }
        // With dmAutomatic the press starts a drag instead of reaching WMLButtonDown, so no mouse
        // capture, click or OnMouseDown comes from that message.
        if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic && !Dragging()) {
            BeginDrag(false);
            return;
        }
    }
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& M)
{
    switch (M.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(M); break;
    case WM_RBUTTONDOWN: WMRButtonDown(M); break;
    case WM_MBUTTONDOWN: WMMButtonDown(M); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(M); break;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(M); break;
    case WM_LBUTTONUP: WMLButtonUp(M); break;
    case WM_RBUTTONUP: WMRButtonUp(M); break;
    case WM_MBUTTONUP: WMMButtonUp(M); break;
    case WM_MOUSEMOVE: WMMouseMove(M); break;
    case WM_MOUSEWHEEL: WMMouseWheel(M); break;
    case WM_CANCELMODE: WMCancelMode(M); break;
    case WM_CONTEXTMENU: WMContextMenu(M); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(M); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(M); break;
    case CM_FONTCHANGED: CMFontChanged(M); break;
    case CM_COLORCHANGED: CMColorChanged(M); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(M); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(M); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(M); break;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(M); break;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(M); break;
    case CM_TEXTCHANGED: CMTextChanged(M); break;
    case CM_CURSORCHANGED: CMCursorChanged(M); break;
    case CM_MOUSEENTER: CMMouseEnter(M); break;
    case CM_MOUSELEAVE: CMMouseLeave(M); break;
    case CM_HITTEST: CMHitTest(M); break;
    case CM_DESIGNHITTEST: CMDesignHitTest(M); break;
    case CM_HINTSHOW: CMHintShow(M); break;
    case CM_SYSCOLORCHANGE: CMSysColorChange(M); break;
    case CM_WININICHANGE: CMWinIniChange(M); break;
    // Messages without a case, such as CM_CHANGED from Changed, end here with the result 0 unless
    // a derived class takes them earlier.
    default: DefaultHandler(M); break;
    }
}

void TControl::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FText.size()); break;
    default: Message.Result = 0; break;
    }
}

// ---- painting ---------------------------------------------------------------------

void TControl::Invalidate()
{
    // Without a window of its own, the control is a rectangle on its parent's window, so that part
    // of the parent is invalidated. The background is not erased for a csOpaque control, which
    // paints its whole area and would flicker otherwise.
    if (FParent && FParent->HandleAllocated() && FVisible) {
        RECT r = GetBoundsRect();
        InvalidateRect(FParent->FHandle, &r, !ControlStyle.Contains(csOpaque));
    }
}

void TControl::Update()
{
    if (FParent) FParent->Update();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::BringToFront()
{
    if (!FParent) return;
    auto& list = FParent->FControls;
    // The list runs from back to front, so the last child is on top. The code relies on FParent
    // being set only while the control is in that list: erasing a position that find did not meet
    // is undefined.
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
    // A control with a window also has a place in the system's own z-order, which has to change
    // along with the list.
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
    RequestAlign();
}

void TControl::SendToBack()
{
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::find(list.begin(), list.end(), this));
    // The first place is the back, the reverse of BringToFront.
    list.insert(list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
    RequestAlign();
}

TCustomForm* TControl::GetParentForm() const
{
    const TControl* c = this;
    while (c->FParent) c = c->FParent;
    // Only the topmost control counts: a form without a parent returns itself, and a chain that
    // ends in something other than a form gives nullptr.
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

HDC TControl::GetDeviceContext(HWND& WindowHandle)
{
    if (!FParent) throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    HDC dc = FParent->GetDeviceContext(WindowHandle);
    // The origin moves before clipping, because the clip rectangle is given in the new
    // coordinates: 0, 0 is then the control's own corner, and nothing can be drawn outside its
    // bounds.
    SetViewportOrgEx(dc, FLeft, FTop, nullptr);
    IntersectClipRect(dc, 0, 0, FWidth, FHeight);
    return dc;
}

// ---- message handlers -------------------------------------------------------------

void TControl::CMVisibleChanged(TMessage&)
{
    // Invalidate cannot serve here: it does nothing for a hidden control, and the place of one
    // just hidden has to be painted over.
    if (FParent && FParent->HandleAllocated()) {
        RECT r = GetBoundsRect();
        InvalidateRect(FParent->FHandle, &r, true);
    }
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMFontChanged(TMessage&)
{
    Invalidate();
    AdjustSize();
}

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage& Message)
{
    if (!FParentFont || !FParent) return;
    // Taking the parent's font is not a change of our own choosing.
    FFont->OnChange = nullptr;
    // A nonzero WParam means that the sender passes the font in LParam; otherwise the parent is
    // asked.
    FFont->Assign(Message.WParam ? reinterpret_cast<TFont*>(Message.LParam) : FParent->GetFont());
    FFont->OnChange = [this](TObject*) { FontChanged(); };
    // Sent directly and not through FontChanged, which would clear FParentFont and end the
    // following.
    Perform(CM_FONTCHANGED);
}

void TControl::CMParentColorChanged(TMessage& Message)
{
    if (!FParentColor || !FParent) return;
    // As with the font, a nonzero WParam says that LParam carries the value. The field is set
    // directly, since SetColor would clear FParentColor.
    TColor c = Message.WParam ? static_cast<TColor>(Message.LParam) : FParent->GetColor();
    if (c != FColor) {
        FColor = c;
        Perform(CM_COLORCHANGED);
    }
}

void TControl::CMParentShowHintChanged(TMessage&)
{
    if (FParentShowHint && FParent) {
        // Written to the field, because SetShowHint would stop the control from following its
        // parent.
        FShowHint = FParent->GetShowHint();
        FParentShowHint = true;
    }
}

void TControl::CMBiDiModeChanged(TMessage& Message)
{
    // WParam 1: a caller that repaints by itself.
    if (SysLocale.MiddleEast && Message.WParam == 0) Invalidate();
    // The menus a control owns read as it does while they follow it.
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* menu = dynamic_cast<TMenu*>(GetComponent(i))) menu->ParentBiDiModeChanged(this);
}

void TControl::CMParentBiDiModeChanged(TMessage&)
{
    if (!FParentBiDiMode || !FParent) return;
    SetBiDiMode(FParent->GetBiDiMode());
    // Taking the parent's mode keeps following it.
    FParentBiDiMode = true;
}

void TControl::CMTextChanged(TMessage&)
{
    Invalidate();
    AdjustSize();
}

void TControl::CMCursorChanged(TMessage&)
{
    // The window under the mouse picks the new cursor at its next WM_SETCURSOR.
}

void TControl::CMMouseEnter(TMessage& Message)
{
    // The message climbs the parents with LParam naming the control where it began. OnMouseEnter
    // runs only where LParam is 0: for a label on a panel the label's event fires, while the panel
    // merely learns of it through its handler.
    if (FParent) FParent->Perform(CM_MOUSEENTER, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
    if (Message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& Message)
{
    if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
    if (Message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

// The whole rectangle counts as hit; a derived class can answer otherwise for parts that should
// let the mouse through.
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }
void TControl::CMDesignHitTest(TMessage& Message) { Message.Result = 0; }

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift)
{
    // Shift adds what the message's key word does not tell, such as ssDouble. With csNoStdEvents
    // the standard mouse methods are left out altogether.
    if (!ControlStyle.Contains(csNoStdEvents))
        MouseDown(Button, KeysToShiftState(Message.Keys()) + Shift, Message.XPos(), Message.YPos());
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button)
{
    if (!ControlStyle.Contains(csNoStdEvents))
        MouseUp(Button, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

void TControl::WMLButtonDown(TMessage& Message)
{
    // Another control's hold on the mouse ends before this one takes it. csClicked then marks the
    // press, so that WMLButtonUp can tell a click from a release that began elsewhere.
    SendCancelMode(this);
    if (ControlStyle.Contains(csCaptureMouse)) SetCaptureControl(this);
    if (ControlStyle.Contains(csClickEvents)) ControlState += csClicked;
    DoMouseDown(Message, mbLeft, {});
}

void TControl::WMRButtonDown(TMessage& Message) { DoMouseDown(Message, mbRight, {}); }
void TControl::WMMButtonDown(TMessage& Message) { DoMouseDown(Message, mbMiddle, {}); }

void TControl::WMLButtonDblClk(TMessage& Message)
{
    SendCancelMode(this);
    if (ControlStyle.Contains(csCaptureMouse)) SetCaptureControl(this);
    // csClicked is not set here, so the release after a double click does not bring a second
    // Click.
    if (ControlStyle.Contains(csClickEvents)) DblClick();
    DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMRButtonDblClk(TMessage& Message) { DoMouseDown(Message, mbRight, {ssDouble}); }

void TControl::WMLButtonUp(TMessage& Message)
{
    // Capture and csClicked are both given up before Click runs, so a handler that opens a dialog
    // does not leave the mouse held.
    if (ControlStyle.Contains(csCaptureMouse) && GetCaptureControl() == this) SetCaptureControl(nullptr);
    if (ControlState.Contains(csClicked)) {
        ControlState -= csClicked;
        TRect r = GetClientRect();
        int x = Message.XPos(), y = Message.YPos();
        // Capture also delivers releases outside the control, and those are no click. The right
        // and bottom edges are excluded: at width 75, x 74 clicks and x 75 does not. Click comes
        // before MouseUp.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) Click();
    }
    DoMouseUp(Message, mbLeft);
}

void TControl::WMRButtonUp(TMessage& Message)
{
    DoMouseUp(Message, mbRight);
    // A right click that nobody took asks for the context menu.
    if (Message.Result == 0) {
        TPoint p = ClientToScreen(Point(Message.XPos(), Message.YPos()));
        HWND h = nullptr;
        // The message needs a window handle, so the nearest control upwards that has one supplies
        // it.
        for (TControl* c = this; c && !h; c = c->FParent)
            if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) h = w->FHandle;
        if (h) Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(p.x, p.y));
    }
}

void TControl::WMMButtonUp(TMessage& Message) { DoMouseUp(Message, mbMiddle); }

void TControl::WMMouseMove(TMessage& Message)
{
    if (!ControlStyle.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

void TControl::WMMouseWheel(TMessage& Message)
{
    TPoint p = Point(Message.XPos(), Message.YPos());
    // An unhandled turn of the wheel goes on to the parent with the same parameters, until a
    // control handles it or the chain ends.
    if (DoMouseWheel(KeysToShiftState(LOWORD(Message.WParam)), GET_WHEEL_DELTA_WPARAM(Message.WParam), p))
        Message.Result = 1;
    else if (FParent)
        Message.Result = FParent->Perform(WM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TControl::WMCancelMode(TMessage&)
{
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    // Without this, a release that still arrives after the cancel would count as a click.
    ControlState -= csClicked;
}

void TControl::SendCancelMode(TControl* Sender)
{
    // Ends what another control of the form holds the mouse for.
    TControl* c = GetCaptureControl();
    if (c && c != Sender) c->Perform(WM_CANCELMODE);
}

void TControl::WMContextMenu(TMessage& Message)
{
    if (Message.Result != 0) return;
    TPoint screen = Point(Message.XPos(), Message.YPos());
    // The position -1, -1 stands for a menu asked for by keyboard and is not a point, so it is
    // passed on unconverted.
    TPoint client = (screen.x == -1 && screen.y == -1) ? Point(-1, -1) : ScreenToClient(screen);
    bool handled = false;
    DoContextPopup(client, handled);
    if (handled) {
        Message.Result = 1;
        return;
    }
    // The order is the event, then the control's own menu if AutoPopup allows it, then the parent.
    // The parent gets the original parameters, which are screen coordinates and so hold for it
    // too.
    TPopupMenu* menu = GetPopupMenuForContext();
    if (menu && menu->AutoPopup) {
        // Asked for by keyboard, the menu opens at the control's top left corner.
        if (screen.x == -1 && screen.y == -1) screen = ClientToScreen(Point(0, 0));
        menu->PopupComponent = this;
        menu->Popup(screen.x, screen.y);
        Message.Result = 1;
    } else if (FParent) {
        Message.Result = FParent->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
    }
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled)
{
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click()
{
    // A linked action takes the click; OnClick is called from here only when there is none.
    if (FActionLink && FActionLink->GetAction()) FActionLink->Execute(this);
    else if (OnClick) OnClick(this);
}

// ---- action ---------------------------------------------------------------------------------

TBasicAction* TControl::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

void TControl::SetAction(TBasicAction* Value)
{
    if (!Value) {
        delete FActionLink;
        FActionLink = nullptr;
        return;
    }
    // The link is made once and kept when the action changes; CreateActionLink is virtual so that
    // a derived class can supply its own kind. Setting nullptr deletes it, but the caption and
    // other values taken from the action stay.
    if (!FActionLink) FActionLink = CreateActionLink();
    FActionLink->SetAction(Value);
    ActionChange(Value, false);
}

void TControl::InitiateAction()
{
    if (FActionLink) FActionLink->Update();
}

TControlActionLink* TControl::CreateActionLink()
{
    return new TControlActionLink(this);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action) return;
    // With CheckDefaults, a value is taken from the action only where the control still has its
    // default: an empty caption or hint, enabled, visible. Without it the action overwrites all
    // four.
    if (!CheckDefaults || GetCaption().empty()) SetCaption(action->GetCaption());
    if (!CheckDefaults || GetEnabled()) SetEnabled(action->GetEnabled());
    if (!CheckDefaults || GetVisible()) SetVisible(action->GetVisible());
    if (!CheckDefaults || Hint.empty()) Hint = action->GetHint();
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

// ---- form streams ------------------------------------------------------------------

namespace {

const TEnumNames kAlignNames = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
const TEnumNames kBiDiModeNames = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"};
const TEnumNames kBevelEdgeNames = {"beLeft", "beTop", "beRight", "beBottom"};
const TEnumNames kBevelCutNames = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
const TEnumNames kBevelKindNames = {"bkNone", "bkTile", "bkSoft", "bkFlat"};

}  // namespace

void PublishControlProperties()
{
    // Each control's constructor calls this, but the initializer of a static local runs just once,
    // so the properties are registered with the first control made.
    static const bool published = [] {
        using C = TControl;
        // The bounds are always stored: every control has a place of its own.
        PublishOrd<C>("Left", &C::GetLeft, &C::SetLeft);
        PublishOrd<C>("Top", &C::GetTop, &C::SetTop);
        PublishOrd<C>("Width", &C::GetWidth, &C::SetWidth);
        PublishOrd<C>("Height", &C::GetHeight, &C::SetHeight);
        PublishEnum<C>("Align", &C::GetAlign, &C::SetAlign, alNone, kAlignNames);
        PublishStr<C>("Caption", &C::GetCaption, &C::SetCaption);
        PublishBool<C>("Enabled", &C::GetEnabled, &C::SetEnabled, true);
        PublishBool<C>("Visible", &C::GetVisible, &C::SetVisible, true);
        // A control that follows its parent's reading order stores none of its own.
        PublishEnum<C>("BiDiMode", &C::GetBiDiMode, &C::SetBiDiMode, bdLeftToRight, kBiDiModeNames).Stored =
            [](TObject& O) { return !static_cast<TControl&>(O).GetParentBiDiMode(); };
        PublishBool<C>("ParentBiDiMode", &C::GetParentBiDiMode, &C::SetParentBiDiMode, true);
        controlsimpl::PublishAppearanceProperties();
        using W = TWinControl;
        // The properties of windowed controls are registered in the same pass, under their own
        // class, so plain controls do not have them.
        PublishSet<W>("BevelEdges", &W::GetBevelEdges, &W::SetBevelEdges, TBevelEdges{beLeft, beTop, beRight, beBottom},
                      kBevelEdgeNames);
        PublishEnum<W>("BevelInner", &W::GetBevelInner, &W::SetBevelInner, bvRaised, kBevelCutNames);
        PublishEnum<W>("BevelOuter", &W::GetBevelOuter, &W::SetBevelOuter, bvLowered, kBevelCutNames);
        PublishEnum<W>("BevelKind", &W::GetBevelKind, &W::SetBevelKind, bkNone, kBevelKindNames);
        PublishOrd<W>("BevelWidth", &W::GetBevelWidth, &W::SetBevelWidth, 1);
        controlsimpl::PublishDockProperties();
        return true;
    }();
    (void)published;
}

TComponent* TControl::GetParentComponent() { return FParent; }

void TControl::SetParentComponent(TComponent* Value)
{
    // A parent that is not a windowed control is ignored, and so is nullptr: this does not detach
    // the control, as SetParent(nullptr) does.
    if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}
