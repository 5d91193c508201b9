/*
 * Lends a control from a form to a drop-down window while it is open and gives it back on closing.
 * The properties object holds the control without owning it and drops the pointer when a free
 * notification arrives. On opening, the editor refuses circular parenting, then saves the
 * control's parent, alignment, bounds, border style and visibility before moving it; on closing,
 * or on destruction while still open, it puts them back. The FSaved flag ties the two halves
 * together: saving twice keeps the first record, and restoring twice does nothing the second time.
 */
#include "ui/editors/text/cxPopupEdit.h"
#include "ui/editors/text/cxEditPublished.h"

#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxLocalizer.h"

// ---- properties --------------------------------------------------------------------------------------

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner), FNotificator(std::make_unique<TcxFreeNotificator>(nullptr))
{
    // Comparing with the sender clears the pointer only if the freed component is the control held
    // now.
    FNotificator->OnFreeNotification = [this](TComponent* Sender) {
        if (Sender == FPopupControl) FPopupControl = nullptr;
    };
    PopupAutoSize = true;
    // These values are repeated as the published defaults in TcxPopupEditProperties, such as
    // height 200 and width 250; change both places together.
    SetPopupMinHeight(100);
    SetPopupMinWidth(100);
    SetPopupHeight(200);
    SetPopupWidth(250);
    SetPopupSizeable(true);
}

TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties()
{
    if (FPopupControl) FNotificator->RemoveSender(FPopupControl);
}

void TcxCustomPopupEditProperties::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TcxCustomPopupEditProperties*>(Source);
    BeginUpdate();
    // Runs EndUpdate on leaving by return or by exception, so the update opened above stays paired
    // even if the inherited Assign throws.
    auto done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomDropDownEditProperties::Assign(Source);
    // A source of another kind makes src null and leaves the current control in place.
    if (src) SetPopupControl(src->FPopupControl);
}

TcxCustomEditClass TcxCustomPopupEditProperties::GetEditClass() const { return &NewEditOf<TcxPopupEdit>; }

void TcxCustomPopupEditProperties::SetPopupControl(TControl* Value)
{
    if (FPopupControl == Value) return;
    // The old control is unhooked before the new one is watched, and the early return above keeps
    // the same control from being registered twice.
    if (FPopupControl) FNotificator->RemoveSender(FPopupControl);
    FPopupControl = Value;
    if (FPopupControl) FNotificator->AddSender(FPopupControl);
}

TcxPopupEditProperties::TcxPopupEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner)
{
    ImmediateDropDown = true;
    ImmediatePopup = true;
    // The initializer of a local static runs once, so the first instance constructed publishes the
    // settings and later ones skip it.
    static const bool published = [] {
        using P = TcxPopupEditProperties;
        PublishTextSettings<P>({"MaxLength", "MaskKind",
                                "EditMask",
                                "ButtonGlyph",
                                "CaseInsensitive",
                                "CharCase",
                                "EchoMode",
                                "HideSelection",
                                "IgnoreMaskBlank",
                                "ImeMode",
                                "ImeName",
                                {"ImmediateDropDown", true},
                                {"ImmediatePopup", true},
                                "IncrementalSearch",
                                "LookupItems",
                                "LookupItemsSorted",
                                "OEMConvert",
                                "PasswordChar",
                                "PopupAlignment",
                                "PopupAutoSize",
                                "PopupClientEdge",
                                {"PopupMinHeight", 100},
                                {"PopupMinWidth", 100},
                                {"PopupHeight", 200},
                                {"PopupSizeable", true},
                                "PopupSysPanelStyle",
                                {"PopupWidth", 250}});
        PublishReference<P, TControl>("PopupControl", &P::GetPopupControl, &P::SetPopupControl);
        UnpublishSettings<P>({"ClearKey", "ClickKey", "ImmediatePost", "Transparent", "UseMouseWheel"});
        return true;
    }();
    (void)published;
}

// ---- the editor -----------------------------------------------------------------------------------------

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomDropDownEdit(AOwner, Classes)
{
}

TcxCustomPopupEdit::~TcxCustomPopupEdit()
{
    // The lent control goes home before its popup goes.
    if (GetPopupWindow() && GetPopupWindow()->IsVisible()) RestorePopupControlData();
}

TcxCustomPopupEditProperties* TcxCustomPopupEdit::GetActiveProperties()
{
    return static_cast<TcxCustomPopupEditProperties*>(TcxCustomDropDownEdit::GetActiveProperties());
}

// PreparePopupWindow uses the control without a null test, so an editor with none assigned must
// answer false here.
bool TcxCustomPopupEdit::CanDropDown() { return GetActiveProperties()->GetPopupControl() != nullptr; }

void TcxCustomPopupEdit::DoInitPopup()
{
    // The lent control may not hold the editor, nor the popup itself.
    if (TControl* control = GetActiveProperties()->GetPopupControl()) {
        bool circular = control == GetPopupWindow();
        // The walk starts at the editor itself, so the editor and its whole chain of parents count
        // as circular.
        for (TControl* c = this; c && !circular; c = c->GetParent()) circular = c == control;
        if (circular) throw Exception(GetLocalizedString("不允许循环引用"));
    }
    TcxCustomDropDownEdit::DoInitPopup();
}

TWinControl* TcxCustomPopupEdit::GetPopupFocusedControl()
{
    // A control that is no TWinControl cannot take the focus; the cast then yields null.
    return dynamic_cast<TWinControl*>(GetActiveProperties()->GetPopupControl());
}

void TcxCustomPopupEdit::GetPopupContentSize(TSize& Size)
{
    TControl* control = GetActiveProperties()->GetPopupControl();
    Size = control ? TSize{control->GetWidth(), control->GetHeight()} : TSize{0, 0};
}

void TcxCustomPopupEdit::PreparePopupWindow()
{
    TControl* control = GetActiveProperties()->GetPopupControl();
    // Saved first, because the steps below overwrite the alignment, parent and visibility that
    // must be given back.
    SavePopupControlData();
    // Its own size is the content's: no alignment of its form may stretch it
    // in the popup before it is placed there.
    control->SetAlign(alNone);
    control->SetParent(GetPopupWindow());
    control->SetVisible(true);
    TcxCustomDropDownEdit::PreparePopupWindow();
    control->SetAlign(alClient);
}

void TcxCustomPopupEdit::PositionPopupWindowChilds(const TRect& R)
{
    if (TControl* control = GetActiveProperties()->GetPopupControl())
        control->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
}

void TcxCustomPopupEdit::PopupWindowClosed(TObject* Sender)
{
    RestorePopupControlData();
    TcxCustomDropDownEdit::PopupWindowClosed(Sender);
}

void TcxCustomPopupEdit::PostCloseUp(TObject*, PopupCloseReason Reason)
{
    // Stored before the message is posted, so the reason is in place when the close is carried
    // out.
    FCloseReason = Reason;
    PostClosePopupMessage(GetPopupWindow());
}

void TcxCustomPopupEdit::SavePopupControlData()
{
    // Prepared again while open (a settings change), the control keeps the
    // place it had on its form, not the popup's.
    if (FSaved) return;
    TControl* control = GetActiveProperties()->GetPopupControl();
    if (!control) return;
    FSavedControl = control;
    FSavedAlign = control->GetAlign();
    // The border goes before the bounds are read, and RestorePopupControlData sets the bounds
    // before the border returns, so both work on the borderless form.
    if (auto* form = dynamic_cast<TCustomForm*>(control)) {
        FSavedBorderStyle = form->GetBorderStyle();
        form->SetBorderStyle(bsNone);
    }
    FSavedBounds = control->GetBoundsRect();
    FSavedParent = control->GetParent();
    FSavedVisible = control->GetVisible();
    FSaved = true;
}

void TcxCustomPopupEdit::RestorePopupControlData()
{
    if (!FSaved) return;
    // Cleared ahead of the early return below, so the next opening saves afresh even when this
    // control is given up.
    FSaved = false;
    TControl* control = FSavedControl;
    FSavedControl = nullptr;
    // A control freed or replaced meanwhile has nothing to go back to.
    if (!control || control != GetActiveProperties()->GetPopupControl()) return;
    // Hidden while it moves and given its old visibility last, so it is not shown half restored.
    control->SetVisible(false);
    control->SetParent(FSavedParent);
    control->SetAlign(FSavedAlign);
    control->SetBoundsRect(FSavedBounds);
    if (auto* form = dynamic_cast<TCustomForm*>(control)) form->SetBorderStyle(FSavedBorderStyle);
    control->SetVisible(FSavedVisible);
}

TcxPopupEdit::TcxPopupEdit(TComponent* AOwner)
    : TcxCustomPopupEdit(AOwner, DropDownEditClasses(ClassOf<TcxPopupEditProperties>()))
{
    static const bool published =
        (PublishEditValues<TcxPopupEdit>({pevBeepOnEnter, pevImeMode, pevImeName, pevText}),
         UnpublishWindowExtras<TcxPopupEdit>(), true);
    (void)published;
}
