#include "ui/editors/text/cxDropDownEdit.h"

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxEditStyle.h"

// ---- properties ------------------------------------------------------------------------------------

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner)
{
    auto* button = static_cast<TcxEditButton*>(GetButtons()->Add());
    button->SetKind(bkDown);
    FDropDownGlyphButtonIndex = GetDropDownButtonIndex();
}

void TcxCustomDropDownEditProperties::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
    if (!src) {
        TcxCustomTextEditProperties::Assign(Source);
        return;
    }
    BeginUpdate();
    auto done = ::OnExit([this] { EndUpdate(); });
    TcxCustomTextEditProperties::Assign(Source);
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
    SetPopupWidth(src->FPopupWidth);
    PostPopupValueOnTab = src->PostPopupValueOnTab;
    OnCloseQuery = src->OnCloseQuery;
    OnCloseUp = src->OnCloseUp;
    OnInitPopup = src->OnInitPopup;
    OnPopup = src->OnPopup;
}

void TcxCustomDropDownEditProperties::Changed()
{
    if (FChanging) return;
    FChanging = true;
    auto done = ::OnExit([this] { FChanging = false; });
    // The drop-down button shows its glyph when it has one, else its arrow.
    const int index = GetDropDownButtonIndex();
    if (index >= 0 && index < GetButtons()->GetCount()) {
        auto* button = static_cast<TcxEditButton*>(GetButtons()->GetItem(index));
        if (button->GetVisible()) {
            TBitmap* glyph = button->GlyphOrNil();
            if (glyph && !glyph->GetEmpty()) button->SetKind(bkGlyph);
            else if (button->GetKind() == bkGlyph) button->SetKind(bkDown);
        }
    }
    TcxCustomTextEditProperties::Changed();
}

void TcxCustomDropDownEditProperties::SetArrowPressedWhileOpen(bool Value)
{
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

void TcxCustomDropDownEditProperties::SetPopupWidth(int Value)
{
    if (Value < 0) Value = 0;
    else if (Value > 0) Value = std::max(Value, FPopupMinWidth);
    FPopupWidth = Value;
}

void TcxCustomDropDownEditProperties::SetPopupHeight(int Value) { FPopupHeight = std::max(Value, FPopupMinHeight); }

void TcxCustomDropDownEditProperties::SetPopupMinWidth(int Value)
{
    FPopupMinWidth = std::max(Value, 0);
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
    FStoredKind = GetEffectiveKind();
    FStoredNativeStyle = GetEffectiveNativeStyle();
}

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

void TcxEditPopupControlLookAndFeel::Refresh()
{
    TcxLookAndFeelValues changed;
    const TcxLookAndFeelKind kind = GetEffectiveKind();
    const bool native = GetEffectiveNativeStyle();
    if (kind != FStoredKind) changed += lfvKind;
    if (native != FStoredNativeStyle) changed += lfvNativeStyle;
    FStoredKind = kind;
    FStoredNativeStyle = native;
    if (!changed.Empty()) Changed(changed);
}

// ---- the editor -----------------------------------------------------------------------------------------

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomTextEdit(AOwner, Classes)
{
    FPopupLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
    if (!GetComponentState().Contains(csDesigning)) CreatePopupWindow();
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit()
{
    FDestroyingEdit = true;
    RemovePendingPopupShow();
    if (FPopupWindow) {
        if (FPopupWindow->IsVisible()) {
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

void TcxCustomDropDownEdit::CreatePopupWindow()
{
    FPopupWindow.reset(GetActiveProperties()->GetPopupWindowClass()(this));
    FPopupWindow->SetCaptureFocus(GetActiveProperties()->PopupWindowCapturesFocus());
    FPopupWindow->SetTopMost(!InPlaceMode());
    FPopupWindow->OnCloseQuery = [this](TObject* Sender, bool& CanClose) { PopupWindowCloseQuery(Sender, CanClose); };
    FPopupWindow->OnClosed = [this](TObject* Sender) { PopupWindowClosed(Sender); };
    FPopupWindow->OnClosing = [this](TObject* Sender) { PopupWindowClosing(Sender); };
    FPopupWindow->OnShowing = [this](TObject* Sender) { PopupWindowShowing(Sender); };
    FPopupWindow->OnShowed = [this](TObject* Sender) { PopupWindowShowed(Sender); };
}

bool TcxCustomDropDownEdit::OwnsPopupWindow() const { return FPopupWindow && FPopupWindow->IsVisible(); }

bool TcxCustomDropDownEdit::IsPopupShowPending()
{
    MSG msg;
    return FPopupWindow && FPopupWindow->HandleAllocated() &&
           PeekMessage(&msg, FPopupWindow->GetHandle(), CM_SHOWPOPUPWINDOW, CM_SHOWPOPUPWINDOW, PM_NOREMOVE);
}

void TcxCustomDropDownEdit::RemovePendingPopupShow()
{
    MSG msg;
    if (FPopupWindow && FPopupWindow->HandleAllocated() &&
        PeekMessage(&msg, FPopupWindow->GetHandle(), CM_SHOWPOPUPWINDOW, CM_SHOWPOPUPWINDOW, PM_REMOVE))
        PopupWindowClosed(FPopupWindow.get());
}

void TcxCustomDropDownEdit::SetDroppedDown(bool Value)
{
    if (Value == OwnsPopupWindow()) return;
    if (!Value) CloseUp(pcrUnknown);
    // An opening already under way is not asked for twice.
    else if (!IsPopupShowPending()) DropDown();
}

void TcxCustomDropDownEdit::DropDown()
{
    if (!HandleAllocated() || !IsWindowVisible(GetHandle()) || !FPopupWindow) return;
    DoInitPopup();
    if (!CanDropDown()) {
        DoFinalizePopup();
        return;
    }
    PreparePopupWindow();
    FPopupWindow->HandleNeeded();
    FPopupWindow->ShowFocusedControl = GetPopupFocusedControl();
    PostMessage(FPopupWindow->GetHandle(), CM_SHOWPOPUPWINDOW, 0, 0);
}

void TcxCustomDropDownEdit::DoInitPopup()
{
    if (FPopupInitialized) return;
    FPopupInitialized = true;
    auto failed = OnFailure([this] { FPopupInitialized = false; });
    if (GetProperties()->OnInitPopup) GetProperties()->OnInitPopup(this);
    if (GetRepositoryItem() && GetActiveProperties()->OnInitPopup) GetActiveProperties()->OnInitPopup(this);
    if (UsesLookupList()) GetILookupData()->DropDown();
}

bool TcxCustomDropDownEdit::UsesLookupList() { return GetILookupData() && ActiveProperties()->UsesLookupData(); }

void TcxCustomDropDownEdit::InitializeLookupData()
{
    if (GetILookupData() && ActiveProperties()->IsDropDownKind() && !GetComponentState().Contains(csDesigning))
        GetILookupData()->Initialize(FPopupWindow.get());
}

bool TcxCustomDropDownEdit::CanScrollLookupItems(bool ByWheel)
{
    // An in-place editor with its list closed leaves the arrows to its container.
    return !IsInnerEditUnavailable() && !(InPlaceMode() && !OwnsPopupWindow() && !ByWheel);
}

void TcxCustomDropDownEdit::PreparePopupWindow()
{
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
    FSizedThisTime = false;
    Invalidate();
}

void TcxCustomDropDownEdit::DoPopup()
{
    FCloseReason = pcrUnknown;
    if (GetProperties()->OnPopup) GetProperties()->OnPopup(this);
    if (GetRepositoryItem() && GetActiveProperties()->OnPopup) GetActiveProperties()->OnPopup(this);
}

void TcxCustomDropDownEdit::CloseUp(PopupCloseReason Reason)
{
    if (!OwnsPopupWindow()) return;
    bool canClose = true;
    PopupWindowCloseQuery(FPopupWindow.get(), canClose);
    if (!canClose) return;
    LockChangeEvents(true);
    {
        auto unlock = ::OnExit([this] { LockChangeEvents(false); });
        const bool takes = Reason == pcrTab || Reason == pcrToggle || Reason == pcrAccept;
        // The item focused in the list becomes the editor's.
        if (takes && UsesLookupList()) {
            const Variant oldKey = GetILookupData()->GetCurrentKey();
            LockClick(true);
            {
                auto unlockClick = ::OnExit([this] { LockClick(false); });
                GetILookupData()->SelectItem();
            }
            if (GetModifiedAfterEnter() && !VariantsEqual(oldKey, GetILookupData()->GetCurrentKey())) DoUserChange();
        }
        if (takes && !GetActiveProperties()->PostsOnCloseUp() && GetActiveProperties()->ImmediatePost &&
            CanPostEditValue())
            PostEditValue(true);
    }
    FCloseReason = Reason;
    FPopupWindow->ClosePopup();
}

void TcxCustomDropDownEdit::PopupWindowClosed(TObject*)
{
    if (!(GetKeyState(VK_LBUTTON) < 0)) FHotAndPopup = false;
    TcxCustomDropDownEditProperties* p = GetActiveProperties();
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
        auto unlock = ::OnExit([this] { LockChangeEvents(false); });
        if (p->PostsOnCloseUp() && p->ImmediatePost && CanPostEditValue() && ValidateEdit(true)) PostEditValue(false);
    }
    CalculateViewInfoAtCursor();
    Invalidate();
}

void TcxCustomDropDownEdit::DoFinalizePopup()
{
    if (!FPopupInitialized) return;
    FPopupInitialized = false;
    if (UsesLookupList()) GetILookupData()->CloseUp();
    if (GetProperties()->OnDonePopup) GetProperties()->OnDonePopup(this);
    if (GetRepositoryItem() && GetActiveProperties()->OnDonePopup) GetActiveProperties()->OnDonePopup(this);
}

void TcxCustomDropDownEdit::PopupWindowCloseQuery(TObject*, bool& CanClose)
{
    if (GetProperties()->OnCloseQuery) GetProperties()->OnCloseQuery(this, CanClose);
    if (GetRepositoryItem() && GetActiveProperties()->OnCloseQuery) GetActiveProperties()->OnCloseQuery(this, CanClose);
}

void TcxCustomDropDownEdit::DoCloseUp()
{
    DoClosePopup(FCloseReason);
    if (GetProperties()->OnCloseUp) GetProperties()->OnCloseUp(this);
    if (GetRepositoryItem() && GetActiveProperties()->OnCloseUp) GetActiveProperties()->OnCloseUp(this);
}

TWinControl* TcxCustomDropDownEdit::GetPopupFocusedControl()
{
    return GetInnerEdit() ? GetInnerEdit()->GetControl() : nullptr;
}

void TcxCustomDropDownEdit::GetPopupAnchorBounds(TRect& R)
{
    R = TRect{0, 0, GetWidth(), GetHeight()};
    if (GetViewInfo() && GetViewInfo()->ShowShadow) R.right += 3;
    R = RectOffset(R, GetLeft(), GetTop());
}

void TcxCustomDropDownEdit::PopupUserSized()
{
    FSizedThisTime = true;
    FUserSizeRemembered = true;
}

TcxCustomDropDownEditData* TcxCustomDropDownEdit::DropDownEditData()
{
    return dynamic_cast<TcxCustomDropDownEditData*>(GetEditData());
}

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
    if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
        if (OwnsPopupWindow()) CloseUp(pcrToggle);
        else SetDroppedDown(true);
        Key = 0;
        return;
    }
    if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && OwnsPopupWindow()) {
        const bool saved = FUserAction;
        FUserAction = true;
        auto restore = ::OnExit([&] { FUserAction = saved; });
        if (Key == VK_RETURN) CloseUp(DoEditing() ? pcrAccept : pcrCancel);
        else CloseUp(pcrCancel);
        if (!OwnsPopupWindow()) {
            // The key's character must not reach the text.
            MSG msg;
            if (HandleAllocated()) PeekMessage(&msg, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            if (GetInnerEdit() && GetInnerEdit()->GetControl()->HandleAllocated())
                PeekMessage(&msg, GetInnerEdit()->GetControl()->GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            if (Key == VK_ESCAPE) SetCaptureControl(nullptr);
            Key = 0;
            return;
        }
    }
    TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomDropDownEdit::HandleTabKey(TShiftState Shift)
{
    if (OwnsPopupWindow() && GetActiveProperties()->PostPopupValueOnTab) CloseUp(pcrTab);
    TcxCustomTextEdit::HandleTabKey(Shift);
}

void TcxCustomDropDownEdit::DoEditKeyPress(char32_t& Key)
{
    if (Key >= 32 && GetActiveProperties()->ImmediateDropDown && !OwnsPopupWindow()) SetDroppedDown(true);
    if (ForwardCharToPopup(Key)) {
        Key = 0;
        return;
    }
    TcxCustomTextEdit::DoEditKeyPress(Key);
}

void TcxCustomDropDownEdit::DoButtonDown(int ButtonIndex)
{
    TcxCustomTextEdit::DoButtonDown(ButtonIndex);
    if (ButtonIndex != GetActiveProperties()->GetDropDownButtonIndex()) return;
    // A press on the drop-down button while the pointer came over the editor
    // with the popup open only closes the popup (a press elsewhere may have
    // closed it already); it never opens it again.
    if (FHotAndPopup || OwnsPopupWindow()) CloseUp(pcrUnknown);
    else SetDroppedDown(true);
}

void TcxCustomDropDownEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomTextEdit::MouseMove(Shift, X, Y);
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
    TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
    const TPoint p{X, Y};
    if (Button == mbLeft && GetActiveProperties()->DropsDownOnClick() && GetViewInfo() &&
        PtInRect(&GetViewInfo()->InnerEditRect, p) && !OwnsPopupWindow() && !FHotAndPopup && Focused())
        SetDroppedDown(true);
}

void TcxCustomDropDownEdit::Activate(TcxCustomEditData*& EditData)
{
    TcxCustomTextEdit::Activate(EditData);
    TcxCustomDropDownEditData* data = DropDownEditData();
    FUserSizeRemembered = data && data->PopupSizeChanged && GetActiveProperties()->GetPopupSizeable();
    if (GetActiveProperties()->ImmediatePopup) SetDroppedDown(true);
}

void TcxCustomDropDownEdit::ActivateByKey(char32_t Key, TcxCustomEditData*& EditData)
{
    TcxCustomTextEdit::ActivateByKey(Key, EditData);
    const bool forwarded = ForwardsActivationKey(Key);
    TcxCustomDropDownEditProperties* p = GetActiveProperties();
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
    if (TcxCustomDropDownEditData* data = DropDownEditData()) {
        data->PopupSizeChanged = false;
        data->PopupWidth = GetActiveProperties()->GetPopupWidth();
        data->PopupHeight = GetActiveProperties()->GetPopupHeight();
    }
}

bool TcxCustomDropDownEdit::Deactivate()
{
    if (OwnsPopupWindow()) CloseUp(pcrUnknown);
    if (TcxCustomDropDownEditData* data = DropDownEditData()) data->PopupSizeChanged = FUserSizeRemembered;
    const bool result = TcxCustomTextEdit::Deactivate();
    RemovePendingPopupShow();
    return result;
}

void TcxCustomDropDownEdit::DoExit()
{
    CloseUp(pcrUnknown);
    TcxCustomTextEdit::DoExit();
}

void TcxCustomDropDownEdit::FocusChanged()
{
    if (FPopupWindow && !GetActiveProperties()->PopupWindowCapturesFocus() && !Focused()) CloseUp(pcrUnknown);
    TcxCustomTextEdit::FocusChanged();
}

void TcxCustomDropDownEdit::DestroyWnd()
{
    if (FPopupWindow) {
        CloseUp(pcrUnknown);
        DoFinalizePopup();
        if (FPopupWindow->HandleAllocated()) FPopupWindow->DestroyPopupHandle();
    }
    TcxCustomTextEdit::DestroyWnd();
}

void TcxCustomDropDownEdit::PropertiesChanged(TObject* Sender)
{
    if (!GetActiveProperties()->GetPopupSizeable()) FUserSizeRemembered = false;
    if (OwnsPopupWindow()) PreparePopupWindow();
    TcxCustomTextEdit::PropertiesChanged(Sender);
}

void TcxCustomDropDownEdit::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_HINTSHOW) {
        Message.Result = OwnsPopupWindow() ? 1 : 0;
        if (Message.Result) return;
    }
    TcxCustomTextEdit::Dispatch(Message);
}
