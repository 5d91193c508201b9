// Push buttons, check boxes, radio buttons and labels.
#include <algorithm>
#include <vector>

#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Input.h"
#include "platform/win/Text.h"

// Disabled text is drawn twice for an etched look: a highlight copy one pixel down and right, then
// a shadow copy over it. Enabled text takes whatever text colour the device context already has.
void controlsimpl::DrawCaption(TCanvas* c, const String& text, TRect r, UINT flags, bool enabled)
{
    HDC dc = c->GetHandle();
    SetBkMode(dc, TRANSPARENT);
    if (!enabled) {
        TRect shifted = Rect(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
        SetTextColor(dc, ColorToRGB(clBtnHighlight));
        ::DrawText(dc, text, &shifted, flags);
        SetTextColor(dc, ColorToRGB(clBtnShadow));
    }
    ::DrawText(dc, text, &r, flags);
}

namespace {
using controlsimpl::DrawCaption;

// Owner drawing of buttons: the window's style says whether its owner draws it.
bool HasOwnerDrawStyle(TWinControl* c)
{
    // Without a window there is no style to read, so the answer is false until the handle exists.
    // The button type is a number in the low style bits, hence the mask and the comparison instead
    // of a single bit test.
    return c->HandleAllocated() &&
           (static_cast<DWORD>(GetWindowLong(c->GetHandle(), GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW;
}

// The owner hears the size of what it will draw, once, as for owner-drawn lists.
void MeasureOwnerDrawn(TWinControl* c)
{
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_BUTTON;
    mis.CtlID = static_cast<UINT>(reinterpret_cast<uintptr_t>(c->GetHandle()));
    mis.itemWidth = static_cast<UINT>(c->GetWidth());
    mis.itemHeight = static_cast<UINT>(c->GetHeight());
    // Without a parent to pass the message back, the control gets the CN_ form directly. Nothing
    // is read back from the struct, so a size the handler writes there does not resize the button.
    if (c->GetParent()) c->GetParent()->Perform(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    else c->Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
}

// Asks the owner to draw the whole button in the state (ODS_ bits).
void DrawOwnerDrawn(TWinControl* c, HDC dc, const RECT& r, UINT state)
{
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(reinterpret_cast<uintptr_t>(c->GetHandle()));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = c->GetHandle();
    dis.hDC = dc;
    dis.rcItem = r;
    if (c->GetParent()) c->GetParent()->Perform(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    else c->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}
}  // namespace

// ---- TButtonControl -------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TButtonControl::Dispatch(TMessage& Message)
{
    TCustomControl::Dispatch(Message);
}

void TButtonControl::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_BUTTON; }

void TButtonControl::DoEnter()
{
    // Focus is part of what the buttons paint, so gaining it calls for a repaint; DoExit does the
    // same for losing it.
    Invalidate();
    TCustomControl::DoEnter();
}

void TButtonControl::DoExit()
{
    Invalidate();
    TCustomControl::DoExit();
}

void TButtonControl::CMDialogChar(TMessage& Message)
{
    // The caption's accelerator clicks the control, with or without Alt.
    char32_t key = static_cast<char32_t>(Message.WParam);
    // Only a to z are folded to upper case before the comparison, so 'a' (97) is looked up as 'A'
    // (65).
    if (key >= 'a' && key <= 'z') key -= 32;
    if (key != 0 && GetHotkey(GetText()) == key && CanFocus()) {
        SetFocus();
        Click();
        Message.Result = 1;
        return;
    }
    TCustomControl::CMDialogChar(Message);
}

// ---- TButton ----------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetInitialBounds(0, 0, 75, 25);
    ControlStyle -= csClickEvents;   // the button clicks on release, by itself
}

void TButton::SetDefault(bool Value)
{
    if (FDefault == Value) return;
    FDefault = Value;
    TCustomForm* form = GetParentForm();
    // Without a form there is no focused control to pass, and UpdateActive falls back on FDefault.
    UpdateActive(form ? form->GetActiveControl() : nullptr);
    Invalidate();
}

// While some TButton has the focus, that one alone counts as active; otherwise the default button
// does. With OK as default, focusing Cancel turns OK off and Cancel on, and focusing an edit turns
// OK on again. A null control is treated like an edit.
void TButton::UpdateActive(TWinControl* FocusedControl)
{
    bool active = dynamic_cast<TButton*>(FocusedControl) ? FocusedControl == this : FDefault;
    if (active != FActive) SetButtonStyle(active);
}

void TButton::SetButtonStyle(bool ADefault)
{
    if (FActive == ADefault) return;
    FActive = ADefault;
    Invalidate();
}

bool TButton::IsOwnerDrawn() { return HasOwnerDrawStyle(this); }

void TButton::CreateWnd()
{
    TButtonControl::CreateWnd();
    // The style can be read only once the inherited call has made the window.
    if (IsOwnerDrawn()) MeasureOwnerDrawn(this);
}

void TButton::Dispatch(TMessage& Message)
{
    // Every button works out its own state from the newly focused control, so none has to switch
    // another one off.
    if (Message.Msg == CM_FOCUSCHANGED) UpdateActive(reinterpret_cast<TWinControl*>(Message.LParam));
    TButtonControl::Dispatch(Message);
}

void TButton::Click()
{
    // A default button pressed by Enter leaves the focus where an edit is
    // pending; a cancel button takes back what it would post.
    if (ModalResult != mrCancel) PostPendingEdits(GetParentForm());
    // Set before the inherited Click, so that code run from there sees the form's result and can
    // still change it. A ModalResult of 0 leaves the form's value alone.
    if (TCustomForm* form = GetParentForm(); form && ModalResult != 0) form->ModalResult = ModalResult;
    TButtonControl::Click();
}

void TButton::CMDialogKey(TMessage& Message)
{
    bool enter = Message.WParam == VK_RETURN && FDefault;
    bool esc = Message.WParam == VK_ESCAPE && Cancel;
    // GetKeyState is negative while a key is held, so the last test lets Alt+Enter and Alt+Escape
    // pass on to the inherited handler.
    if ((enter || esc) && GetVisible() && GetEnabled() && (GetKeyState(VK_MENU) >= 0)) {
        Click();
        Message.Result = 1;
        return;
    }
    TButtonControl::CMDialogKey(Message);
}

void TButton::CMDialogChar(TMessage& Message)
{
    // A push button's accelerator clicks it where the focus is: a text
    // being edited keeps the focus.
    char32_t key = static_cast<char32_t>(Message.WParam);
    if (key >= 'a' && key <= 'z') key -= 32;
    if (key != 0 && GetHotkey(GetText()) == key && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    // Goes past TButtonControl, whose handler would only repeat the test that has just failed.
    TCustomControl::CMDialogChar(Message);
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        FPressed = true;
        Invalidate();
    }
    TButtonControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Read before FPressed is cleared below. The release must lie inside the button: at a width of
    // 75, X from 0 to 74 clicks, while 75 or -1 cancels the press.
    bool click = Button == mbLeft && FPressed && X >= 0 && Y >= 0 && X < GetWidth() && Y < GetHeight();
    if (Button == mbLeft) {
        FPressed = false;
        Invalidate();
    }
    TButtonControl::MouseUp(Button, Shift, X, Y);
    // Click runs last, with the pressed state already cleared and the inherited handler done;
    // nothing in this method touches the button after it.
    if (click) Click();
}

void TButton::KeyDown(WORD& Key, TShiftState Shift)
{
    if (Key == VK_SPACE) {
        // Kept apart from FPressed, which the mouse sets too: KeyUp clicks only if the space bar
        // also went down on this button, not if the focus arrived while it was held.
        FSpaceDown = true;
        FPressed = true;
        Invalidate();
    }
    TButtonControl::KeyDown(Key, Shift);
}

void TButton::KeyUp(WORD& Key, TShiftState Shift)
{
    bool click = Key == VK_SPACE && FSpaceDown;
    if (Key == VK_SPACE) {
        FSpaceDown = false;
        FPressed = false;
        Invalidate();
    }
    TButtonControl::KeyUp(Key, Shift);
    if (click) Click();
}

void TButton::Paint()
{
    TCanvas* c = GetCanvas();
    RECT r = GetClientRect();
    HDC dc = c->GetHandle();
    bool focused = Focused();
    if (IsOwnerDrawn()) {
        DrawOwnerDrawn(this, dc, r,
                       (FPressed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (GetEnabled() ? 0 : ODS_DISABLED));
        return;
    }
    if (FActive || focused) {
        HBRUSH frame = CreateSolidBrush(ColorToRGB(clWindowFrame));
        ::FrameRect(dc, &r, frame);
        // The brush is created anew for each paint and belongs to this method; without the delete
        // every repaint would leak a GDI handle.
        DeleteObject(frame);
        // The frame has used the outermost pixel, so the button face, caption and focus rectangle
        // all move in by one.
        r.left += 1, r.top += 1, r.right -= 1, r.bottom -= 1;
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (FPressed ? DFCS_PUSHED : 0) | (GetEnabled() ? 0 : DFCS_INACTIVE));
    c->SetFont(GetFont());
    TRect tr = r;
    if (FPressed) OffsetRect(&tr, 1, 1);
    DrawCaption(c, GetText(), tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE, GetEnabled());
    if (focused) {
        RECT fr = r;
        // In a focused 75 by 25 client area the face spans 1 to 74 and 1 to 24, which puts the
        // dotted rectangle at 4 to 71 and 4 to 21.
        fr.left += 3, fr.top += 3, fr.right -= 3, fr.bottom -= 3;
        ::DrawFocusRect(dc, &fr);
    }
}

// ---- check boxes and radio buttons --------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetInitialBounds(0, 0, 97, 17);
}

// The neighbours are unchecked, and report it, before this button's own state changes. The nested
// calls pass cbUnchecked and so do not search the group again. The report at the end names
// TButtonControl::Click, because this class's own Click would toggle once more.
void TCustomCheckBox::SetState(TCheckBoxState Value)
{
    if (FState == Value) return;
    // Checking a radio button unchecks the others of its group (its parent).
    if (FRadio && Value == cbChecked && GetParent())
        for (TControl* c : GetParent()->GetControls())
            if (auto* r = dynamic_cast<TCustomCheckBox*>(c); r && r != this && r->FRadio) r->SetState(cbUnchecked);
    FState = Value;
    Invalidate();
    // Needed after FState is set: while the old neighbour was being unchecked no button was
    // checked, and its own update made the whole group tab stops.
    if (FRadio) UpdateGroupTabStops();
    // A change made by the program is reported like one made by the user.
    TButtonControl::Click();
}

void TCustomCheckBox::UpdateGroupTabStops()
{
    // Tab reaches a group of radio buttons at its checked one; with none
    // checked, at each of them.
    if (!GetParent()) return;
    std::vector<TCustomCheckBox*> group;
    bool anyChecked = false;
    for (TControl* c : GetParent()->GetControls())
        if (auto* r = dynamic_cast<TCustomCheckBox*>(c); r && r->FRadio) {
            group.push_back(r);
            anyChecked = anyChecked || r->FState == cbChecked;
        }
    // A second pass, since each tab stop depends on the whole group: with the second of three
    // checked they become false, true, false; with none checked, all true.
    for (TCustomCheckBox* r : group) r->SetTabStop(!anyChecked || r->FState == cbChecked);
}

void TCustomCheckBox::Toggle()
{
    switch (FState) {
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it grayed is
    // skipped, though a box already grayed still goes on to checked.
    case cbUnchecked: SetState(AllowGrayed ? cbGrayed : cbChecked); break;
    case cbGrayed: SetState(cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    }
}

void TCustomCheckBox::Click()
{
    if (CanFocus() && !Focused()) SetFocus();
    // There is no inherited call here: SetState reports the click, and only if the state really
    // changes.
    Toggle();
}

void TCustomCheckBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case BM_GETCHECK: Message.Result = FState; return;
    case BM_SETCHECK: {
        // Set as the program says: no click, and the neighbours are left as they are.
        TCheckBoxState state = Message.WParam == BST_CHECKED         ? cbChecked
                               : Message.WParam == BST_INDETERMINATE ? cbGrayed
                                                                     : cbUnchecked;
        if (state == FState) return;
        FState = state;
        Invalidate();
        // Tab stops follow the states as they are, so two buttons both checked by message are both
        // tab stops.
        if (FRadio) UpdateGroupTabStops();
        return;
    }
    default: TButtonControl::Dispatch(Message);
    }
}

void TCustomCheckBox::KeyUp(WORD& Key, TShiftState Shift)
{
    if (Key == VK_SPACE) Click();
    TButtonControl::KeyUp(Key, Shift);
}

void TCustomCheckBox::Paint()
{
    TCanvas* c = GetCanvas();
    TRect client = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(client);
    int box = 13;
    // Centres the box vertically: in a height of 17, (17 - 13) / 2 puts its top at 2.
    RECT br = Bounds(0, (client.Height() - box) / 2, box, box);
    UINT state = FRadio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (FState == cbChecked) state |= DFCS_CHECKED;
    // Grayed is drawn as a checked box in the inactive look, the same as a checked box that is
    // disabled.
    if (FState == cbGrayed) state |= DFCS_CHECKED | DFCS_INACTIVE;
    if (!GetEnabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(c->GetHandle(), &br, DFC_BUTTON, state);
    c->SetFont(GetFont());
    TRect tr = Rect(box + 6, 0, client.right, client.bottom);
    DrawCaption(c, GetText(), tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE, GetEnabled());
    if (Focused()) {
        // Round the caption with a pixel of room on every side, so that the
        // dotted line never runs over a letter.
        RECT calc = Rect(0, 0, client.right, client.bottom);
        ::DrawText(c->GetHandle(), GetText(), &calc, DT_CALCRECT | DT_SINGLELINE);
        int top = (client.Height() - calc.bottom) / 2;
        // For a 97 by 17 control and a caption measuring 40 by 13, top is 2 and the rectangle is
        // 17, 0, 61, 17. The limits keep it inside the client area when the caption is larger.
        RECT fr = Rect(tr.left - 2, std::max(0, top - 2), std::min<LONG>(client.right, tr.left + calc.right + 2),
                       std::min<LONG>(client.bottom, top + calc.bottom + 2));
        ::DrawFocusRect(c->GetHandle(), &fr);
    }
}

TRadioButton::TRadioButton(TComponent* AOwner) : TCustomCheckBox(AOwner) { FRadio = true; }

void TRadioButton::Toggle()
{
    if (FState == cbChecked) return;   // a radio button is unchecked by its neighbours
    SetState(cbChecked);
}

bool TRadioButton::IsOwnerDrawn() { return HasOwnerDrawStyle(this); }

void TRadioButton::CreateWnd()
{
    // The window may be made again with another style, so both branches below set the flag.
    TCustomCheckBox::CreateWnd();
    // An owner-drawn button tells its parent of clicks instead of acting on them.
    if (IsOwnerDrawn()) {
        ControlStyle -= csClickEvents;
        MeasureOwnerDrawn(this);
    } else {
        ControlStyle += csClickEvents;
    }
}

void TRadioButton::Notify(WORD Code) { controlsimpl::NotifyParent(this, Code); }

void TRadioButton::Dispatch(TMessage& Message)
{
    if (!IsOwnerDrawn()) {
        TCustomCheckBox::Dispatch(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        if (CanFocus() && !Focused()) SetFocus();
        FPressed = true;
        Invalidate();
        TCustomCheckBox::Dispatch(Message);
        return;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click is not a click of its own.
        TCustomCheckBox::Dispatch(Message);
        // FPressed stays false here, so the release that follows sends no BN_CLICKED: a double
        // click yields one BN_CLICKED, then one BN_DOUBLECLICKED.
        Notify(BN_DOUBLECLICKED);
        return;
    case WM_LBUTTONUP: {
        bool click = FPressed && Message.XPos() >= 0 && Message.YPos() >= 0 && Message.XPos() < GetWidth() &&
                     Message.YPos() < GetHeight();
        if (FPressed) Invalidate();
        FPressed = false;
        TCustomCheckBox::Dispatch(Message);
        if (click) Notify(BN_CLICKED);
        return;
    }
    // A parent that reflects the notifications sends them back in this form, and only now does the
    // owner-drawn button check itself.
    case CN_COMMAND:
        if (HIWORD(Message.WParam) == BN_CLICKED) Click();
        else if (HIWORD(Message.WParam) == BN_DOUBLECLICKED) DblClick();
        return;
    default: TCustomCheckBox::Dispatch(Message);
    }
}

void TRadioButton::KeyUp(WORD& Key, TShiftState Shift)
{
    if (Key == VK_SPACE && IsOwnerDrawn()) {
        Notify(BN_CLICKED);
        // Skips TCustomCheckBox::KeyUp, which would click directly on top of the notification.
        TButtonControl::KeyUp(Key, Shift);
        return;
    }
    TCustomCheckBox::KeyUp(Key, Shift);
}

void TRadioButton::Paint()
{
    if (!IsOwnerDrawn()) {
        TCustomCheckBox::Paint();
        return;
    }
    // The state bits tell of pressed, focused and disabled, not of checked; BM_GETCHECK answers
    // that.
    DrawOwnerDrawn(this, GetCanvas()->GetHandle(), GetClientRect(),
                   (FPressed ? ODS_SELECTED : 0) | (Focused() ? ODS_FOCUS : 0) | (GetEnabled() ? 0 : ODS_DISABLED));
}

void TRadioButton::WMGetDlgCode(TMessage& Message)
{
    TCustomCheckBox::WMGetDlgCode(Message);
    // Without this flag dialog navigation would keep the arrow keys and KeyDown would not see
    // them.
    Message.Result |= DLGC_WANTARROWS;
}

void TRadioButton::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomCheckBox::KeyDown(Key, Shift);
    if (!GetParent() || (Key != VK_LEFT && Key != VK_RIGHT && Key != VK_UP && Key != VK_DOWN)) return;
    std::vector<TRadioButton*> group;
    // This button is taken in even if it cannot get the focus, so the search for its position
    // below is sure to find it.
    for (TControl* c : GetParent()->GetControls())
        if (auto* r = dynamic_cast<TRadioButton*>(c); r && (r == this || r->CanFocus())) group.push_back(r);
    std::sort(group.begin(), group.end(),
              [](TRadioButton* a, TRadioButton* b) { return a->GetTabOrder() < b->GetTabOrder(); });
    int n = static_cast<int>(group.size());
    int at = static_cast<int>(std::find(group.begin(), group.end(), this) - group.begin());
    int step = Key == VK_RIGHT || Key == VK_DOWN ? 1 : -1;
    // The arrow is used up even when there is no other button to move to.
    Key = 0;
    if (n < 2) return;
    // Adding n keeps the index from going negative: in a group of three, left from position 0
    // gives (0 - 1 + 3) % 3 = 2, the last button.
    TRadioButton* next = group[(at + step + n) % n];
    next->SetFocus();
    next->Toggle();
}

// ---- labels -------------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // The label sizes itself to its text from the first text on.
    SetAutoSize(true);
    SetInitialBounds(0, 0, 65, 17);
    ControlStyle += csOpaque;
    ControlStyle -= csCaptureMouse;
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // Forgets a control that is being destroyed; otherwise the accelerator would follow a dangling
    // pointer.
    if (Operation == opRemove && AComponent == FocusControl) FocusControl = nullptr;
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    AdjustSize();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    if (FTransparent == Value) return;
    FTransparent = Value;
    // An opaque control promises to cover its whole area. A transparent one does not fill its
    // background, so what lies behind it has to be painted.
    if (Value) ControlStyle -= csOpaque;
    else ControlStyle += csOpaque;
    Invalidate();
}

// Measuring and painting share these flags, so the text breaks into lines the same way in both.
// DT_EDITCONTROL lets a word wider than the label break between characters, and DT_NOPREFIX draws
// an ampersand as itself.
UINT TCustomLabel::TextFlags() const
{
    UINT f = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    if (FWordWrap) f |= DT_WORDBREAK;
    if (FWordWrap && BreakLongWords) f |= DT_EDITCONTROL;
    if (!ShowAccelChar) f |= DT_NOPREFIX;
    return DrawTextBiDiModeFlags(f | DT_EXPANDTABS);
}

bool TCustomLabel::CanAutoSize(int& NewWidth, int& NewHeight)
{
    TMeasureCanvas canvas(GetFont());
    // Wrapped text is measured at the present width and changes only the height; unwrapped text
    // gets a width of 16383 to spread out in.
    RECT r = Rect(0, 0, FWordWrap ? GetWidth() : 0x3FFF, 0);
    // Empty text is measured as one space, so the label keeps the height of a line.
    String text = GetText().empty() ? String(" ") : GetText();
    ::DrawText(canvas.GetHandle(), text, &r, TextFlags() | DT_CALCRECT);
    if (!FWordWrap) NewWidth = r.right;
    NewHeight = r.bottom;
    return true;
}

void TCustomLabel::Paint()
{
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    if (!FTransparent) {
        c->GetBrush()->SetColor(GetColor());
        c->FillRect(r);
    }
    c->GetBrush()->SetStyle(bsClear);
    c->SetFont(GetFont());
    UINT flags = TextFlags();
    if (Layout != tlTop) {
        RECT calc = r;
        ::DrawText(c->GetHandle(), GetText(), &calc, flags | DT_CALCRECT);
        // The offset is worked out by hand because DT_VCENTER works for single lines only. Text 26
        // high in a label of 40 gives dy = 14, so it moves down 7 when centred and 14 at the
        // bottom.
        int dy = r.Height() - (calc.bottom - calc.top);
        r.top += Layout == tlCenter ? dy / 2 : dy;
    }
    DrawCaption(c, GetText(), r, flags, GetEnabled());
}

void TCustomLabel::Dispatch(TMessage& Message)
{
    // A label takes no focus itself, so its accelerator hands the focus to FocusControl. If that
    // control cannot take it, the message goes on to the inherited handler unanswered.
    if (Message.Msg == CM_DIALOGCHAR && ShowAccelChar && FocusControl && GetEnabled()) {
        if (IsAccel(static_cast<char32_t>(Message.WParam), GetText()) && FocusControl->CanFocus()) {
            FocusControl->SetFocus();
            Message.Result = 1;
            return;
        }
    }
    TGraphicControl::Dispatch(Message);
}
