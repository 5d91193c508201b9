/*
 * Runs the popup side of a text editor with a drop-down button: the settings it is opened with,
 * the sequence that shows and closes it, and the passing of keys, mouse presses and values between
 * text box, popup window and lookup list. Opening is asynchronous: DropDown initializes and lays
 * out the popup, then posts a show message, so for a while the popup is pending but not visible.
 * Closing goes through CloseUp, which asks for consent, may take the list's item and closes the
 * window; PopupWindowClosed then saves a user-made size, finalizes and raises the close events.
 * FPopupInitialized pairs each initialization with one finalization, FCloseReason carries the
 * reason from CloseUp to the close events, and FHotAndPopup keeps a press on the button from
 * reopening a popup it has just closed.
 */
#include "ui/editors/text/cxDropDownEdit.h"

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxEditStyle.h"

// ---- properties ------------------------------------------------------------------------------------

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner)
{
    auto* button = static_cast<TcxEditButton*>(GetButtons()->Add());
    button->SetKind(bkDown);
    // Records which button carries the drop-down glyph; it has to follow the Add above, since
    // before that there is no drop-down button to index.
    FDropDownGlyphButtonIndex = GetDropDownButtonIndex();
}

// Copies the popup settings when the source is a drop-down properties object; a source of another
// type is left wholly to the base class.
void TcxCustomDropDownEditProperties::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
    if (!src) {
        TcxCustomMaskEditProperties::Assign(Source);
        return;
    }
    // The update bracket is closed by the guard, so EndUpdate also runs if one of the copies below
    // throws.
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomMaskEditProperties::Assign(Source);
    ImmediateDropDown = src->ImmediateDropDown;
    ImmediatePopup = src->ImmediatePopup;
    SetArrowPressedWhileOpen(src->FArrowPressedWhileOpen);
    PopupAutoSize = src->PopupAutoSize;
    SetPopupClientEdge(src->FPopupClientEdge);
    PopupPlacementAxis = src->PopupPlacementAxis;
    SetPopupHeight(src->FPopupHeight);
    PopupHorzPlacement = src->PopupHorzPlacement;
    SetPopupMinHeight(src->FPopupMinHeight);
    SetPopupMinWidth(src->FPopupMinWidth);
    SetPopupSizeable(src->FPopupSizeable);
    SetPopupSysPanelStyle(src->FPopupSysPanelStyle);
    PopupVertPlacement = src->PopupVertPlacement;
    // Set after the minimum width, so the value is checked against the copied minimum and not
    // against the one this object had before.
    SetPopupWidth(src->FPopupWidth);
    PostPopupValueOnTab = src->PostPopupValueOnTab;
    OnCloseQuery = src->OnCloseQuery;
    OnCloseUp = src->OnCloseUp;
    OnInitPopup = src->OnInitPopup;
    OnPopup = src->OnPopup;
}

// The index is checked on each call because the button collection can shrink after the index was
// recorded; callers treat null as having no glyph.
TcxEditButton* TcxCustomDropDownEditProperties::GlyphButton() const
{
    const int index = GetDropDownGlyphButtonIndex();
    if (index < 0 || index >= GetButtons()->GetCount()) return nullptr;
    return static_cast<TcxEditButton*>(GetButtons()->GetItem(index));
}

TBitmap* TcxCustomDropDownEditProperties::GetButtonGlyph()
{
    TcxEditButton* button = GlyphButton();
    return button ? button->GetGlyph() : nullptr;
}

void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value)
{
    // The button's kind follows its glyph in Changed.
    if (TcxEditButton* button = GlyphButton()) button->SetGlyph(Value);
}

bool TcxCustomDropDownEditProperties::HasButtonGlyph() const
{
    TcxEditButton* button = GlyphButton();
    TBitmap* glyph = button ? button->GlyphOrNil() : nullptr;
    return glyph && !glyph->GetEmpty();
}

// Brings the drop-down button's kind into line with its glyph before passing the notification on.
// FChanging drops nested calls, so a SetKind below that reports back here cannot recurse; the base
// Changed at the end covers it.
void TcxCustomDropDownEditProperties::Changed()
{
    if (FChanging) return;
    FChanging = true;
    auto done = guard::on_exit([this] { FChanging = false; });
    // The drop-down button shows its glyph when it has one, else its arrow.
    const int index = GetDropDownButtonIndex();
    if (index >= 0 && index < GetButtons()->GetCount()) {
        auto* button = static_cast<TcxEditButton*>(GetButtons()->GetItem(index));
        if (button->GetVisible()) {
            TBitmap* glyph = button->GlyphOrNil();
            // An empty bitmap counts as no glyph. The arrow is restored only from bkGlyph, so a
            // button that was given some other kind keeps it when it has no glyph.
            if (glyph && !glyph->GetEmpty()) button->SetKind(bkGlyph);
            else if (button->GetKind() == bkGlyph) button->SetKind(bkDown);
        }
    }
    TcxCustomMaskEditProperties::Changed();
}

TcxCustomEditViewData* TcxCustomDropDownEditProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                                       bool Flag)
{
    auto* ViewData = new TcxCustomDropDownEditViewData(this, Style, InPlaceMode);
    ViewData->DrawValueFlag = Flag;
    return ViewData;
}

// ---- the text box ----------------------------------------------------------------------------------

void TcxCustomDropDownInnerEdit::WndProc(TMessage& Message)
{
    auto* Edit = dynamic_cast<TcxCustomDropDownEdit*>(Owner());
    // While the popup is open the hint request is answered with 1 and goes no further, so no hint
    // covers the popup. The editor's own Dispatch does the same, because the text box is a
    // separate window that gets its own request.
    if (Message.Msg == CM_HINTSHOW && Edit && Edit->OwnsPopupWindow()) {
        Message.Result = 1;
        return;
    }
    TcxCustomInnerTextEdit::WndProc(Message);
}

TcxEditClasses TcxCustomDropDownEdit::DropDownEditClasses(TClass PropertiesClass)
{
    TcxEditClasses Classes = MaskEditClasses(PropertiesClass);
    // Replaces just the text box factory of the mask editor's classes, so that the box created is
    // the one whose WndProc holds back hints while the popup is open.
    Classes.InnerEdit = &NewInnerEditOf<TcxCustomDropDownInnerEdit>;
    return Classes;
}

// ---- what the buttons show -------------------------------------------------------------------------

void TcxCustomDropDownEditViewData::Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos,
                                              TcxContainerMouseButton Button, TShiftState Shift,
                                              TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    // The base calculation runs first because IsSelected, set below, overrides its result. A
    // list-only editor shows its value as selected while focused, outside a container and with the
    // popup closed.
    TcxCustomTextEditViewData::Calculate(Canvas, Bounds, MousePos, Button, Shift, ViewInfo, IsMouseEvent);
    auto* V = static_cast<TcxCustomTextEditViewInfo*>(ViewInfo);
    TcxCustomTextEditProperties* P = TextProperties();
    auto* TextEdit = dynamic_cast<TcxCustomTextEdit*>(Edit);
    // Typed letters kept inverted show on the plain background instead.
    const bool KeepsTyped = TextEdit && P->GetKeepFindSelection() && TextEdit->GetFindSelection();
    V->IsSelected = !GetInPlace() && Focused && P->GetTextEditingMode() == temListOnly && !HasPopupWindow &&
                    !V->Transparent && !KeepsTyped;
}

bool TcxCustomDropDownEditViewData::CanPressButton(TcxCustomEditViewInfo* ViewInfo, int Index)
{
    auto* P = static_cast<TcxCustomDropDownEditProperties*>(GetProperties());
    // With HotAndPopup set, a press on the drop-down button is meant to close the popup, so the
    // button does not take the press as a new one. Other buttons follow the base rule.
    return !(HotAndPopup && Index == P->GetDropDownButtonIndex()) &&
           TcxCustomTextEditViewData::CanPressButton(ViewInfo, Index);
}

bool TcxCustomDropDownEditViewData::IsButtonDrawnPressed(TcxCustomEditViewInfo* ViewInfo, int Index)
{
    auto* P = static_cast<TcxCustomDropDownEditProperties*>(GetProperties());
    // HotAndPopup counts as open here, so the arrow stays drawn pressed while the mouse button
    // that closed the popup is still held.
    if (Index == P->GetDropDownButtonIndex() && (HasPopupWindow || HotAndPopup) && P->GetArrowPressedWhileOpen())
        return true;
    return TcxCustomTextEditViewData::IsButtonDrawnPressed(ViewInfo, Index);
}

void TcxCustomDropDownEditProperties::SetArrowPressedWhileOpen(bool Value)
{
    // An equal value returns before Changed, so assigning the same setting again causes no
    // notification. The three setters below follow the same pattern.
    if (FArrowPressedWhileOpen == Value) return;
    FArrowPressedWhileOpen = Value;
    Changed();
}

void TcxCustomDropDownEditProperties::SetPopupClientEdge(bool Value)
{
    if (FPopupClientEdge == Value) return;
    FPopupClientEdge = Value;
    Changed();
}

void TcxCustomDropDownEditProperties::SetPopupSizeable(bool Value)
{
    if (FPopupSizeable == Value) return;
    FPopupSizeable = Value;
    Changed();
}

void TcxCustomDropDownEditProperties::SetPopupSysPanelStyle(bool Value)
{
    if (FPopupSysPanelStyle == Value) return;
    FPopupSysPanelStyle = Value;
    Changed();
}

// Zero is kept as a value of its own and is not raised to the minimum. With a minimum of 100, -5
// and 0 give 0, 60 gives 100 and 150 stays 150.
void TcxCustomDropDownEditProperties::SetPopupWidth(int Value)
{
    if (Value < 0) Value = 0;
    else if (Value > 0) Value = std::max(Value, FPopupMinWidth);
    FPopupWidth = Value;
}

// Unlike the width, the height has no exempt zero: with a minimum of 50, a height of 0 becomes 50.
void TcxCustomDropDownEditProperties::SetPopupHeight(int Value) { FPopupHeight = std::max(Value, FPopupMinHeight); }

void TcxCustomDropDownEditProperties::SetPopupMinWidth(int Value)
{
    FPopupMinWidth = std::max(Value, 0);
    // Applies the new minimum to the width already set. Raising the minimum to 100 turns a width
    // of 60 into 100; lowering it again leaves 100, as the earlier width is not kept.
    SetPopupWidth(FPopupWidth);
}

void TcxCustomDropDownEditProperties::SetPopupMinHeight(int Value)
{
    FPopupMinHeight = std::max(Value, 0);
    SetPopupHeight(FPopupHeight);
}

TAlignment TcxCustomDropDownEditProperties::GetPopupAlignment() const
{
    switch (PopupHorzPlacement) {
    case phaCenter: return taCenter;
    case phaRight: return taRightJustify;
    default: return taLeftJustify;
    }
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value)
{
    const TcxPopupHorzAlignment placement =
        Value == taCenter ? phaCenter : Value == taRightJustify ? phaRight : phaLeft;
    if (PopupHorzPlacement == placement) return;
    PopupHorzPlacement = placement;
    Changed();
}

// ---- the popup's look-and-feel ------------------------------------------------------------------------

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit)
    : TcxLookAndFeel(AEdit), FEdit(AEdit), FStoredKind(lfStandard), FStoredNativeStyle(false)
{
    // Starts from the editor's present look, so that the first Refresh reports real changes and
    // not differences from the initial placeholders.
    FStoredKind = GetEffectiveKind();
    FStoredNativeStyle = GetEffectiveNativeStyle();
}

// In a container the editor's style decides the kind. A standalone editor derives it from how its
// first button is drawn, so the popup matches the button beside it; with no view info or no
// buttons the result is lfStandard.
TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::GetEffectiveKind() const
{
    if (!FEdit) return lfStandard;
    if (FEdit->InPlaceMode()) return FEdit->GetStyle()->GetLookAndFeel()->GetKind();
    TcxCustomEditViewInfo* vi = FEdit->GetViewInfo();
    if (!vi || vi->ButtonsInfo.empty()) return lfStandard;
    switch (vi->ButtonsInfo[0]->ButtonStyle) {
    case btsFlat:
    case btsSimple:
    case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
    }
}

bool TcxEditPopupControlLookAndFeel::GetEffectiveNativeStyle() const
{
    return FEdit && FEdit->GetViewInfo() && FEdit->GetViewInfo()->UseTheme;
}

// Compares the look derived from the editor now with the one stored last time and notifies just
// for the parts that differ.
void TcxEditPopupControlLookAndFeel::Refresh()
{
    TcxLookAndFeelValues changed;
    const TcxLookAndFeelKind kind = GetEffectiveKind();
    const bool native = GetEffectiveNativeStyle();
    if (kind != FStoredKind) changed += lfvKind;
    if (native != FStoredNativeStyle) changed += lfvNativeStyle;
    // Stored before Changed is called, so a listener that calls Refresh again finds no difference
    // and the notification does not repeat.
    FStoredKind = kind;
    FStoredNativeStyle = native;
    if (!changed.Empty()) Changed(changed);
}

// ---- the editor -----------------------------------------------------------------------------------------

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomMaskEdit(AOwner, Classes)
{
    FPopupLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
    // In the designer no popup window is made here, which is one reason the methods below test
    // FPopupWindow before using it.
    if (!GetComponentState().Contains(csDesigning)) CreatePopupWindow();
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit()
{
    // Must be set before RemovePendingPopupShow: if a show is still queued, that call runs
    // PopupWindowClosed, which then stops after finalizing and raises no close events on a
    // half-destroyed editor.
    FDestroyingEdit = true;
    RemovePendingPopupShow();
    if (FPopupWindow) {
        if (FPopupWindow->IsVisible()) {
            // Detached before ClosePopup, so closing the window here does not come back into
            // PopupWindowClosed.
            FPopupWindow->OnClosed = nullptr;
            FPopupWindow->ClosePopup();
        }
        FPopupWindow->OnClosed = nullptr;
        FPopupWindow->OnShowed = nullptr;
        FPopupWindow->OnCloseQuery = nullptr;
    }
    FPopupWindow.reset();
    FPopupLookAndFeel.reset();
}

TcxCustomDropDownEditProperties* TcxCustomDropDownEdit::GetProperties() const
{
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::GetProperties());
}

TcxCustomDropDownEditProperties* TcxCustomDropDownEdit::GetActiveProperties()
{
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::GetActiveProperties());
}

// The popup state is copied into the view data at creation, so CanPressButton and
// IsButtonDrawnPressed work from a snapshot; a later change of state needs new view data to become
// visible.
TcxCustomEditViewData* TcxCustomDropDownEdit::CreateViewData()
{
    TcxCustomEditViewData* ViewData = TcxCustomMaskEdit::CreateViewData();
    if (auto* DropDown = dynamic_cast<TcxCustomDropDownEditViewData*>(ViewData)) {
        DropDown->HasPopupWindow = OwnsPopupWindow();
        DropDown->HotAndPopup = FHotAndPopup;
    }
    return ViewData;
}

// Makes the window from the class the active properties name and wires its events to this editor.
// The handlers capture this, so the window must not outlive the editor; the destructor releases
// it.
void TcxCustomDropDownEdit::CreatePopupWindow()
{
    FPopupWindow.reset(GetActiveProperties()->GetPopupWindowClass()(this));
    FPopupWindow->SetCaptureFocus(GetActiveProperties()->PopupWindowCapturesFocus());
    FPopupWindow->SetTopMost(!InPlaceMode());
    // The popup is a window of its own, not the editor's child: it reads as the editor does.
    FPopupWindow->SetBiDiMode(GetBiDiMode());
    FPopupWindow->OnCloseQuery = [this](TObject* Sender, bool& CanClose) { PopupWindowCloseQuery(Sender, CanClose); };
    FPopupWindow->OnClosed = [this](TObject* Sender) { PopupWindowClosed(Sender); };
    FPopupWindow->OnClosing = [this](TObject* Sender) { PopupWindowClosing(Sender); };
    FPopupWindow->OnShowing = [this](TObject* Sender) { PopupWindowShowing(Sender); };
    FPopupWindow->OnShowed = [this](TObject* Sender) { PopupWindowShowed(Sender); };
}

bool TcxCustomDropDownEdit::OwnsPopupWindow() const { return FPopupWindow && FPopupWindow->IsVisible(); }

// An opening that was asked for but not yet carried out exists only as a posted message, so the
// queue itself is inspected. PM_NOREMOVE leaves the message in place.
bool TcxCustomDropDownEdit::IsPopupShowPending()
{
    MSG msg;
    return FPopupWindow && FPopupWindow->HandleAllocated() &&
           PeekMessage(&msg, FPopupWindow->GetHandle(), CM_SHOWPOPUPWINDOW, CM_SHOWPOPUPWINDOW, PM_NOREMOVE);
}

// Cancels an opening that is still queued. DropDown has already run the initialization by then, so
// when a message is in fact removed PopupWindowClosed is called to finalize, although the popup
// was never visible.
void TcxCustomDropDownEdit::RemovePendingPopupShow()
{
    MSG msg;
    if (FPopupWindow && FPopupWindow->HandleAllocated() &&
        PeekMessage(&msg, FPopupWindow->GetHandle(), CM_SHOWPOPUPWINDOW, CM_SHOWPOPUPWINDOW, PM_REMOVE))
        PopupWindowClosed(FPopupWindow.get());
}

// Closing this way passes pcrUnknown, for which CloseUp takes no item from the list.
void TcxCustomDropDownEdit::SetDroppedDown(bool Value)
{
    if (Value == OwnsPopupWindow()) return;
    if (!Value) CloseUp(pcrUnknown);
    // An opening already under way is not asked for twice.
    else if (!IsPopupShowPending()) DropDown();
}

// Prepares the popup and queues its showing. On return the popup is not yet visible and
// OwnsPopupWindow still answers false; IsPopupShowPending covers that interval.
void TcxCustomDropDownEdit::DropDown()
{
    if (!HandleAllocated() || !IsWindowVisible(GetHandle()) || !FPopupWindow) return;
    DoInitPopup();
    // Asked after DoInitPopup, so the answer can take account of what the init handlers set up. A
    // refusal undoes the initialization at once, otherwise the next opening would skip it.
    if (!CanDropDown()) {
        DoFinalizePopup();
        return;
    }
    PreparePopupWindow();
    // The editor may have taken another reading order since the popup was made.
    FPopupWindow->SetBiDiMode(GetBiDiMode());
    // The message below needs a window to be posted to, and the handle may be missing after
    // DestroyWnd destroyed it.
    FPopupWindow->HandleNeeded();
    FPopupWindow->ShowFocusedControl = GetPopupFocusedControl();
    PostMessage(FPopupWindow->GetHandle(), CM_SHOWPOPUPWINDOW, 0, 0);
}

// Runs once per opening, until DoFinalizePopup clears the flag. If a handler throws, the guard
// clears it too, so the next attempt initializes again.
void TcxCustomDropDownEdit::DoInitPopup()
{
    if (FPopupInitialized) return;
    FPopupInitialized = true;
    auto failed = guard::on_failure([this] { FPopupInitialized = false; });
    if (GetProperties()->OnInitPopup) GetProperties()->OnInitPopup(this);
    // The editor's own properties are served first, then those in force through a repository item.
    // The other popup events here follow the same order.
    if (GetRepositoryItem() && GetActiveProperties()->OnInitPopup) GetActiveProperties()->OnInitPopup(this);
    if (GetActiveProperties()->UsesLookupData() && GetILookupData()) GetILookupData()->DropDown();
}

void TcxCustomDropDownEdit::InitializeLookupData()
{
    if (GetILookupData() && !IsDesigning() && GetActiveProperties()->IsDropDownKind() && FPopupWindow)
        GetILookupData()->Initialize(FPopupWindow.get());
}

void TcxCustomDropDownEdit::PositionPopupWindowChilds(const TRect& ClientRect)
{
    if (GetILookupData()) GetILookupData()->PositionVisualArea(ClientRect);
}

// Lays out the popup from the current settings. The order matters: the content is attached before
// it is measured, the size is known before the position is chosen, the position is fitted to the
// work area before the bounds are set, and the frame is worked out for those bounds before its
// client rectangle is handed to the content. PropertiesChanged also calls this while the popup is
// open.
void TcxCustomDropDownEdit::PreparePopupWindow()
{
    // Set again on each preparation, because the properties may have changed since
    // CreatePopupWindow.
    FPopupWindow->SetCaptureFocus(GetActiveProperties()->PopupWindowCapturesFocus());
    InitializeLookupData();
    SetupPopupWindow();
    FPopupWindow->CalculateSize();
    TPoint p{0, 0};
    FPopupWindow->CalculatePosition(p);
    FPopupWindow->FitIntoWorkArea(p);
    FPopupWindow->SetBounds(p.x, p.y, FPopupWindow->GetWidth(), FPopupWindow->GetHeight());
    FPopupWindow->Realign();
    PositionPopupWindowChilds(FPopupWindow->GetEditViewInfo()->ClientRect);
    FPopupWindow->UpdatePopupWindowShape();
}

void TcxCustomDropDownEdit::SetupPopupWindow()
{
    TcxCustomDropDownEditProperties* p = GetActiveProperties();
    TcxCustomEditPopupWindow* w = FPopupWindow.get();
    w->AnchorParent = GetParent();
    w->PopupDirection = p->PopupPlacementAxis == ppaHorizontal ? pdiHorizontal : pdiVertical;
    w->HorzPlacement = p->PopupHorzPlacement;
    w->VertPlacement = p->PopupVertPlacement;
    w->SetClientEdge(p->GetPopupClientEdge());
    w->MinHeight = p->GetPopupMinHeight();
    w->MinWidth = p->GetPopupMinWidth();
    w->AutoSize = p->PopupAutoSize;
    w->SetSizeable(p->GetPopupSizeable());
    w->SetSysPanelStyle(p->GetPopupSysPanelStyle());
    TcxCustomDropDownEditData* data = DropDownEditData();
    // Inside a container the size the user gave the popup is kept in the edit data, not in the
    // properties, so a sizeable popup reads it from there. PopupWindowClosed writes these fields
    // and ResetEditData fills them from the properties.
    if (InPlaceMode() && p->GetPopupSizeable() && data) {
        w->PopupWidth = data->PopupWidth;
        w->PopupHeight = data->PopupHeight;
    } else {
        w->PopupWidth = p->GetPopupWidth();
        w->PopupHeight = p->GetPopupHeight();
    }
    w->SetCloseButton(GetActiveStyle()->GetPopupCloseButton());
    TcxCustomEditViewInfo* vi = GetViewInfo();
    w->SetBorderStyle(vi->PopupBorderStyle);
    w->SetNativeStyle(vi->UseTheme);
    w->SetShadow(vi->ShowShadow);
}

void TcxCustomDropDownEdit::PopupWindowShowed(TObject*)
{
    CalculateViewInfoAtCursor();
    FPopupWindow->CalculateViewInfo();
    PositionPopupWindowChilds(FPopupWindow->GetEditViewInfo()->ClientRect);
    DoPopup();
    UpdateDrawValue();
    TcxCustomDropDownEditProperties* p = GetActiveProperties();
    if (p->UsesLookupData() && GetILookupData() && GetFindSelection() && p->ImmediateDropDown &&
        p->PopupWindowCapturesFocus())
        GetILookupData()->DroppedDown();
    // From here on, only resizing done during this opening makes PopupWindowClosed save the size.
    FSizedThisTime = false;
    Invalidate();
}

void TcxCustomDropDownEdit::DoPopup()
{
    // Cleared for each opening, so a popup that closes without going through CloseUp reports
    // pcrUnknown and not the reason of an earlier closing.
    FCloseReason = pcrUnknown;
    if (GetProperties()->OnPopup) GetProperties()->OnPopup(this);
    if (GetRepositoryItem() && GetActiveProperties()->OnPopup) GetActiveProperties()->OnPopup(this);
}

// Closes an open popup, first taking the list's item if the reason is Tab, toggle or accept.
// Without an open popup it does nothing, so callers need not check.
void TcxCustomDropDownEdit::CloseUp(PopupCloseReason Reason)
{
    if (!OwnsPopupWindow()) return;
    bool canClose = true;
    // The query comes before any item is taken, so a refused close leaves both popup and value
    // untouched.
    PopupWindowCloseQuery(FPopupWindow.get(), canClose);
    if (!canClose) return;
    LockChangeEvents(true);
    {
        auto unlock = guard::on_exit([this] { LockChangeEvents(false); });
        if (Reason == pcrTab || Reason == pcrToggle || Reason == pcrAccept) {
            // Closing to take the value takes the list's item; a cancel or a
            // lost focus leaves the text as it is.
            if (GetActiveProperties()->UsesLookupData() && GetILookupData()) {
                IcxTextEditLookupData* lookup = GetILookupData();
                // The key is noted before SelectItem so that, in an edited control, DoUserChange
                // is called only if the selection really moved to another key.
                const Variant before = lookup->GetCurrentKey();
                LockClick(true);
                {
                    auto unlockClick = guard::on_exit([this] { LockClick(false); });
                    lookup->SelectItem();
                }
                if (GetModifiedAfterEnter() && !VariantsEqual(before, lookup->GetCurrentKey())) DoUserChange();
            }
            // The value is posted either here or in PopupWindowClosed: PostsOnCloseUp picks the
            // later place, and testing it in both keeps the value from being posted twice.
            if (!GetActiveProperties()->PostsOnCloseUp() && GetActiveProperties()->ImmediatePost && CanPostEditValue())
                PostEditValue(true);
        }
    }
    // Has to be set before ClosePopup, since DoCloseUp hands it to DoClosePopup once the window
    // has closed.
    FCloseReason = Reason;
    FPopupWindow->ClosePopup();
}

void TcxCustomDropDownEdit::PopupWindowClosed(TObject*)
{
    // If the left button is still down, the press that closed the popup may be on the drop-down
    // button. The flag then survives, DoButtonDown calls CloseUp, which finds no popup, and
    // nothing reopens.
    if (!(GetKeyState(VK_LBUTTON) < 0)) FHotAndPopup = false;
    TcxCustomDropDownEditProperties* p = GetActiveProperties();
    // Saved before finalizing and before the close events, so handlers already see the remembered
    // size. A standalone editor writes it to its own properties, an in-place one to its edit data.
    if (p->GetPopupSizeable() && FSizedThisTime) {
        if (InPlaceMode()) {
            if (TcxCustomDropDownEditData* data = DropDownEditData()) {
                data->PopupWidth = FPopupWindow->GetWidth();
                data->PopupHeight = FPopupWindow->GetHeight();
                data->PopupSizeChanged = true;
            }
        } else {
            GetProperties()->SetPopupWidth(FPopupWindow->GetWidth());
            GetProperties()->SetPopupHeight(FPopupWindow->GetHeight());
        }
    }
    DoFinalizePopup();
    if (FDestroyingEdit) return;
    DoCloseUp();
    LockChangeEvents(true);
    {
        auto unlock = guard::on_exit([this] { LockChangeEvents(false); });
        if (p->PostsOnCloseUp() && p->ImmediatePost && CanPostEditValue() && ValidateEdit(true)) PostEditValue(false);
    }
    CalculateViewInfoAtCursor();
    Invalidate();
}

void TcxCustomDropDownEdit::DoFinalizePopup()
{
    // May be called more than once for an opening: DropDown, PopupWindowClosed and DestroyWnd all
    // do so, and the flag lets the first call alone take effect. It is cleared before the handlers
    // run, so a nested call does nothing.
    if (!FPopupInitialized) return;
    FPopupInitialized = false;
    if (GetActiveProperties()->UsesLookupData() && GetILookupData()) GetILookupData()->CloseUp();
    if (GetProperties()->OnDonePopup) GetProperties()->OnDonePopup(this);
    if (GetRepositoryItem() && GetActiveProperties()->OnDonePopup) GetActiveProperties()->OnDonePopup(this);
}

void TcxCustomDropDownEdit::PopupWindowCloseQuery(TObject*, bool& CanClose)
{
    // Both handlers work on the same CanClose, so the repository item's handler sees the first
    // one's answer and can change it.
    if (GetProperties()->OnCloseQuery) GetProperties()->OnCloseQuery(this, CanClose);
    if (GetRepositoryItem() && GetActiveProperties()->OnCloseQuery) GetActiveProperties()->OnCloseQuery(this, CanClose);
}

void TcxCustomDropDownEdit::DoCloseUp()
{
    DoClosePopup(FCloseReason);
    if (GetProperties()->OnCloseUp) GetProperties()->OnCloseUp(this);
    if (GetRepositoryItem() && GetActiveProperties()->OnCloseUp) GetActiveProperties()->OnCloseUp(this);
}

// The list gets the focus only if the popup captures it; otherwise, or when the list has no active
// control, the text box keeps it and typing continues there.
TWinControl* TcxCustomDropDownEdit::GetPopupFocusedControl()
{
    TcxCustomDropDownEditProperties* p = GetActiveProperties();
    if (GetILookupData() && p->IsDropDownKind() && p->PopupWindowCapturesFocus())
        if (TWinControl* list = GetILookupData()->GetActiveControl()) return list;
    return GetInnerEdit() ? GetInnerEdit()->GetControl() : nullptr;
}

void TcxCustomDropDownEdit::GetPopupAnchorBounds(TRect& R)
{
    // The part of the editor its parent shows: an in-place editor partly
    // scrolled out of its cell anchors the popup to what can be seen.
    R = TRect{0, 0, GetWidth(), GetHeight()};
    if (InPlaceMode() && GetParent()) {
        // Moves the parent's client area into the editor's coordinates. An editor 100 wide at Left
        // = -20 shows 20 to 100; the final offset turns that into 0 to 80 in the parent. If
        // nothing intersects, the whole editor remains the anchor.
        const TRect parent = RectOffset(GetParent()->GetClientRect(), -GetLeft(), -GetTop());
        TRect visible;
        if (IntersectRect(&visible, &R, &parent)) R = visible;
    }
    // Three more pixels on the right bring the editor's drawn shadow into the anchor.
    if (GetViewInfo() && GetViewInfo()->ShowShadow) R.right += 3;
    R = RectOffset(R, GetLeft(), GetTop());
}

void TcxCustomDropDownEdit::PopupUserSized()
{
    // Two flags with different lifetimes: the first lasts for this opening, the second until
    // Deactivate stores it in the edit data.
    FSizedThisTime = true;
    FUserSizeRemembered = true;
}

TcxCustomDropDownEditData* TcxCustomDropDownEdit::DropDownEditData()
{
    return dynamic_cast<TcxCustomDropDownEditData*>(GetEditData());
}

// Returns true if the character was handed to the popup, in which case the caller must not use it
// as well. The window needs a handle but need not be visible, as its show message may still be
// queued.
bool TcxCustomDropDownEdit::ForwardCharToPopup(char32_t Key)
{
    if (!GetActiveProperties()->PopupWindowCapturesFocus() || Key == U'\r' || !CanDropDown() ||
        !GetPopupFocusedControl() || !FPopupWindow || !FPopupWindow->HandleAllocated())
        return false;
    // The whole code point travels: a Chinese character arrives as typed.
    PostMessage(FPopupWindow->GetHandle(), CM_POPUPFORWARDCHAR, static_cast<WPARAM>(Key), 0);
    return true;
}

void TcxCustomDropDownEdit::DoEditKeyDown(WORD& Key, TShiftState Shift)
{
    const bool alt = Shift.Contains(ssAlt);
    // Alt+Up, Alt+Down and F4 without Alt open or close the popup; closing with them takes the
    // list's item, as pcrToggle does in CloseUp.
    if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
        if (OwnsPopupWindow()) CloseUp(pcrToggle);
        else SetDroppedDown(true);
        Key = 0;
        return;
    }
    if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && OwnsPopupWindow()) {
        const bool saved = FUserAction;
        FUserAction = true;
        auto restore = guard::on_exit([&] { FUserAction = saved; });
        // Enter accepts only if editing is allowed; in a read-only state it closes like Esc and
        // takes no item.
        if (Key == VK_RETURN) CloseUp(DoEditing() ? pcrAccept : pcrCancel);
        else CloseUp(pcrCancel);
        // A close query may have refused. The popup is then still open and the key goes on to the
        // base class.
        if (!OwnsPopupWindow()) {
            // The key's character must not reach the text.
            MSG msg;
            // TranslateMessage queues WM_CHAR before the key-down is dispatched, so clearing Key
            // is not enough. The character is removed from the queue of both the editor and its
            // text box, either of which may have received the key.
            if (HandleAllocated()) PeekMessage(&msg, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            if (GetInnerEdit() && GetInnerEdit()->GetControl()->HandleAllocated())
                PeekMessage(&msg, GetInnerEdit()->GetControl()->GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            if (Key == VK_ESCAPE) SetCaptureControl(nullptr);
            Key = 0;
            return;
        }
    }
    TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

// In a grid cell with the popup open, Enter, Esc and the other control keys
// belong to the popup: the grid must not take Enter to store and close the
// editor before the list's item is taken.
bool TcxCustomDropDownEdit::HandlesKeyBeforeContainer(WORD Key, TShiftState Shift)
{
    if (TcxCustomMaskEdit::HandlesKeyBeforeContainer(Key, Shift)) return true;
    if (!InPlaceMode() || !OwnsPopupWindow()) return false;
    // Enter (13), Tab (9) and Esc (27) pass the Key < 32 test. A plain VK_DOWN (40) does not, so
    // for it the base class's answer above stands.
    return Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || Key < 32 || Key > 255;
}

void TcxCustomDropDownEdit::HandleTabKey(TShiftState Shift)
{
    // Has to come before the base handling, while the popup is still open and its item can be
    // taken. Without PostPopupValueOnTab it is not closed here, and a later DoExit closes it
    // without taking the item.
    if (OwnsPopupWindow() && GetActiveProperties()->PostPopupValueOnTab) CloseUp(pcrTab);
    TcxCustomMaskEdit::HandleTabKey(Shift);
}

void TcxCustomDropDownEdit::DoEditKeyPress(char32_t& Key)
{
    // Opening comes before forwarding: DropDown creates the handle and posts the show message, so
    // the character posted next is handled after the popup is shown. Control characters such as
    // Backspace (8) do not open it.
    if (Key >= 32 && GetActiveProperties()->ImmediateDropDown && !OwnsPopupWindow()) SetDroppedDown(true);
    if (ForwardCharToPopup(Key)) {
        Key = 0;
        return;
    }
    TcxCustomMaskEdit::DoEditKeyPress(Key);
}

void TcxCustomDropDownEdit::DoButtonDown(int ButtonIndex)
{
    TcxCustomMaskEdit::DoButtonDown(ButtonIndex);
    if (ButtonIndex != GetActiveProperties()->GetDropDownButtonIndex()) return;
    // A press on the drop-down button while the pointer came over the editor
    // with the popup open only closes the popup (a press elsewhere may have
    // closed it already); it never opens it again.
    if (FHotAndPopup || OwnsPopupWindow()) CloseUp(pcrUnknown);
    else SetDroppedDown(true);
}

void TcxCustomDropDownEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomMaskEdit::MouseMove(Shift, X, Y);
    // Not updated while the left button is held, so the flag keeps the state from before the press
    // until DoButtonDown has used it.
    if (!Shift.Contains(ssLeft)) UpdateHotAndPopup(X, Y);
}

void TcxCustomDropDownEdit::UpdateHotAndPopup(int X, int Y)
{
    const TRect client{0, 0, GetWidth(), GetHeight()};
    const TPoint p{X, Y};
    FHotAndPopup = OwnsPopupWindow() && PtInRect(&client, p);
}

void TcxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
    const TPoint p{X, Y};
    // A click in the text area opens the popup if the properties ask for it. FHotAndPopup is
    // tested because the same press may have just closed the popup.
    if (Button == mbLeft && GetActiveProperties()->DropsDownOnClick() && GetViewInfo() &&
        PtInRect(&GetViewInfo()->InnerEditRect, p) && !OwnsPopupWindow() && !FHotAndPopup && Focused())
        SetDroppedDown(true);
}

void TcxCustomDropDownEdit::Activate(TcxCustomEditData*& EditData)
{
    TcxCustomMaskEdit::Activate(EditData);
    TcxCustomDropDownEditData* data = DropDownEditData();
    // Takes over whether the user sized the popup in an earlier activation, unless the popup can
    // no longer be sized. Deactivate writes the flag back.
    FUserSizeRemembered = data && data->PopupSizeChanged && GetActiveProperties()->GetPopupSizeable();
    if (GetActiveProperties()->ImmediatePopup) SetDroppedDown(true);
}

void TcxCustomDropDownEdit::ActivateByKey(char32_t Key, TcxCustomEditData*& EditData)
{
    TcxCustomMaskEdit::ActivateByKey(Key, EditData);
    const bool forwarded = ForwardsActivationKey(Key);
    TcxCustomDropDownEditProperties* p = GetActiveProperties();
    // With ImmediateDropDown and a focus-capturing popup, typing "a" opens the popup and is then
    // posted to it. For Enter, or a popup that leaves the focus in the text, forwarded is true and
    // neither step happens.
    if (Key >= 32 && p->ImmediateDropDown && !p->ImmediatePopup && !forwarded) SetDroppedDown(true);
    if (!forwarded) ForwardCharToPopup(Key);
}

bool TcxCustomDropDownEdit::ForwardsActivationKey(char32_t Key)
{
    TcxCustomDropDownEditProperties* p = GetActiveProperties();
    if (!p->ImmediateDropDown) return true;
    return !(p->PopupWindowCapturesFocus() && Key != U'\r');
}

void TcxCustomDropDownEdit::ResetEditData()
{
    // Drops a size the user gave the popup and returns to the one in the properties.
    if (TcxCustomDropDownEditData* data = DropDownEditData()) {
        data->PopupSizeChanged = false;
        data->PopupWidth = GetActiveProperties()->GetPopupWidth();
        data->PopupHeight = GetActiveProperties()->GetPopupHeight();
    }
}

bool TcxCustomDropDownEdit::Deactivate()
{
    // Closed first, because PopupWindowClosed stores the final size in the edit data that the next
    // line completes.
    if (OwnsPopupWindow()) CloseUp(pcrUnknown);
    if (TcxCustomDropDownEditData* data = DropDownEditData()) data->PopupSizeChanged = FUserSizeRemembered;
    const bool result = TcxCustomMaskEdit::Deactivate();
    // An opening may still be queued, for instance from ImmediatePopup; left there, it would show
    // the popup for an editor that is no longer active.
    RemovePendingPopupShow();
    return result;
}

void TcxCustomDropDownEdit::DoExit()
{
    CloseUp(pcrUnknown);
    TcxCustomMaskEdit::DoExit();
}

void TcxCustomDropDownEdit::DoStartDock(TDragDockObject*& DragObject)
{
    CloseUp(pcrUnknown);
    TcxCustomMaskEdit::DoStartDock(DragObject);
}

void TcxCustomDropDownEdit::FocusChanged()
{
    // A popup that captures the focus takes it from the editor by opening, so losing it is no
    // reason to close then. One that leaves the focus in the text closes as soon as the editor
    // loses it.
    if (FPopupWindow && !GetActiveProperties()->PopupWindowCapturesFocus() && !Focused()) CloseUp(pcrUnknown);
    TcxCustomMaskEdit::FocusChanged();
}

void TcxCustomDropDownEdit::DestroyWnd()
{
    if (FPopupWindow) {
        CloseUp(pcrUnknown);
        // Needed besides CloseUp for an opening that was initialized but never shown, or a close
        // that was refused; otherwise it does nothing.
        DoFinalizePopup();
        if (FPopupWindow->HandleAllocated()) FPopupWindow->DestroyPopupHandle();
    }
    TcxCustomMaskEdit::DestroyWnd();
}

void TcxCustomDropDownEdit::CreateHandle()
{
    TcxCustomMaskEdit::CreateHandle();
    InitializeLookupData();
}

void TcxCustomDropDownEdit::PropertiesChanged(TObject* Sender)
{
    // A size set by the user no longer applies once the popup cannot be sized, so Deactivate must
    // not record it.
    if (!GetActiveProperties()->GetPopupSizeable()) FUserSizeRemembered = false;
    if (OwnsPopupWindow()) PreparePopupWindow();
    TcxCustomMaskEdit::PropertiesChanged(Sender);
}

void TcxCustomDropDownEdit::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_HINTSHOW) {
        Message.Result = OwnsPopupWindow() ? 1 : 0;
        if (Message.Result) return;
    }
    if (Message.Msg == CM_SYNCLOOKUPWITHTEXT) {
        SyncLookupWithText();
        return;
    }
    TcxCustomMaskEdit::Dispatch(Message);
}

void TcxCustomDropDownEdit::SyncLookupWithText()
{
    IcxTextEditLookupData* lookup = GetILookupData();
    if (!OwnsPopupWindow() || !lookup) return;
    const Variant before = lookup->GetCurrentKey();
    LockClick(true);
    {
        auto unlock = guard::on_exit([this] { LockClick(false); });
        lookup->TextChanged();
    }
    // DoUserChange is called here, after the lookup has settled, and only if the text led to
    // another key.
    if (!VariantsEqual(before, lookup->GetCurrentKey())) DoUserChange();
    switch (GetActiveProperties()->GetTextEditingMode()) {
    case temFree: {
        const String text = GetDisplayText();
        // Find runs only with the caret at the end of the text: for "abc" that is position 3,
        // while at 1 the selection is switched off without a search. Code points are counted, so a
        // character stored as several units counts once.
        SetFindSelection(static_cast<int>(ToCodePoints(text).size()) == GetSelStart() && lookup->Find(text));
        break;
    }
    case temListOnly: SetFindSelection(true); break;
    default: break;
    }
}

void TcxCustomDropDownEdit::PasteFromClipboard()
{
    const String before = GetDisplayText();
    TcxCustomMaskEdit::PasteFromClipboard();
    // Opens only for a user's paste that changed the text; a paste from code, or of the same text,
    // leaves the popup closed.
    if (!FUserAction || GetDisplayText() == before || !GetActiveProperties()->ImmediateDropDown || OwnsPopupWindow())
        return;
    // Pasted text opens the list at the item it names.
    SetDroppedDown(true);
    // The popup is only queued to open at this point, and SyncLookupWithText ignores a closed one.
    // Posting this behind the show message lets it run once the popup is up.
    if (GetILookupData() && HandleAllocated()) PostMessage(GetHandle(), CM_SYNCLOOKUPWITHTEXT, 0, 0);
}

bool TcxCustomDropDownEdit::CanScrollLookupItems(bool ByWheel)
{
    if (IsInnerEditUnavailable()) return false;
    // In a container with the popup closed, keys do not scroll the items, while the wheel is not
    // refused here.
    return !(InPlaceMode() && !OwnsPopupWindow() && !ByWheel);
}

// Passes the wheel to the open list if the base class has not used it. The delta travels as a
// 16-bit pattern in the high word of wParam: -120 becomes 0xFF880000. The wheel counts as handled
// even if the list has no active control.
bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    IcxTextEditLookupData* lookup = GetILookupData();
    if (!CanScrollLookupItems(true) || !OwnsPopupWindow() || !GetActiveProperties()->UsesLookupData() || !lookup ||
        lookup->IsEmpty())
        return false;
    // The open list scrolls, not the value.
    if (TWinControl* list = lookup->GetActiveControl())
        SendMessage(list->GetHandle(), WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(WheelDelta)) << 16,
                    MAKELPARAM(MousePos.x, MousePos.y));
    return true;
}
