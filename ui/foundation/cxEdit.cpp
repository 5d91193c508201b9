// The editor control: value, change events, validation and posting; keys,
// mouse, focus, in-place activation and the clipboard; construction, active
// properties, repository items, size and painting. Also the data binding and
// the in-place edit list.

#include "ui/foundation/cxEdit.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/SysMetrics.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxEditUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxMessageWindow.h"

namespace {

// Set by CreateInplaceEdit for the one editor it is making.
bool gNextEditInPlace = false;

}  // namespace

// ---- properties: the classes they belong with -----------------------------------------------

TcxCustomEditClass TcxCustomEditProperties::GetEditClass() const
{
    return &NewEditOf<TcxCustomEdit>;
}

TClass TcxCustomEditProperties::GetViewInfoClass() const
{
    return ClassOf<TcxCustomEditViewInfo>();
}

// The caller owns the result; the callers here put it straight into a unique_ptr.
TcxCustomEditViewData* TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag)
{
    auto* ViewData = new TcxCustomEditViewData(this, Style, InPlaceMode);
    ViewData->DrawValueFlag = Flag;
    return ViewData;
}

// Measuring uses temporary view data, so a size can be had from properties and a style without
// creating an editor control.
void TcxCustomEditProperties::GetEditSize(TcxCanvas* Canvas, TcxCustomEditStyle* Style, bool InPlaceMode,
                                          const Variant& Value, const TcxEditSizeProperties& SizeProperties,
                                          TSize& Size)
{
    std::unique_ptr<TcxCustomEditViewData> ViewData(CreateViewData(Style, InPlaceMode, false));
    ViewData->GetEditSize(Canvas, Value, SizeProperties, nullptr, Size);
}

// ---- data binding ----------------------------------------------------------------------------

TcxEditDataBinding::TcxEditDataBinding(TComponent* AEdit)
    : TcxEditDataBinding(AEdit, new TcxCustomEditDefaultValuesProvider(nullptr))
{
}

// The binding owns the provider. An AEdit that is no TcxCustomEdit leaves FEdit null, and most
// methods below use FEdit without testing it.
TcxEditDataBinding::TcxEditDataBinding(TComponent* AEdit, TcxCustomEditDefaultValuesProvider* AProvider)
    : FEdit(dynamic_cast<TcxCustomEdit*>(AEdit)), FProvider(AProvider)
{
}

TcxEditDataBinding::~TcxEditDataBinding() = default;

TPersistent* TcxEditDataBinding::GetOwner()
{
    return FEdit;
}

IcxEditDefaultValuesProvider* TcxEditDataBinding::GetDefaultValuesProvider() const
{
    return FProvider.get();
}

// Without a provider the data counts as available, so IsEffectivelyReadOnly then depends on the
// properties alone.
bool TcxEditDataBinding::IsDataAvailable() const
{
    return FProvider ? FProvider->IsDataAvailable() : true;
}

void TcxEditDataBinding::DefaultValuesChanged()
{
    // The editor's own properties report the change back through OnPropertiesChanged. With a
    // repository item that route is closed with EndUpdate(false), and the editor is told directly
    // instead.
    TcxCustomEditProperties* Properties = FEdit->GetActiveProperties();
    if (!FEdit->GetRepositoryItem()) {
        Properties->Changed();
        return;
    }
    // The other users of the shared item are not told: the defaults are this editor's.
    Properties->BeginUpdate();
    Properties->Changed();
    Properties->EndUpdate(false);
    FEdit->PropertiesChanged(Properties);
}

void TcxEditDataBinding::GetDisplayValue(Variant& Value)
{
    String Text;
    FEdit->FormatDisplayText(Text);
    Value = Variant(Text);
}

bool TcxEditDataBinding::DataModified()
{
    return FEdit->GetModifiedAfterEnter();
}

// This binding has no store apart from the editor, so the stored value is simply the current edit
// value.
void TcxEditDataBinding::GetStoredValue(Variant& Value)
{
    Value = FEdit->GetEditValue();
}

void TcxEditDataBinding::Reset()
{
    FEdit->RevertEditValue();
}

void TcxEditDataBinding::SetDisplayValue(const Variant& Value)
{
    FEdit->SetInnerEditDisplayValue(Value);
}

bool TcxEditDataBinding::IsEditorDesigning()
{
    return FEdit->IsDesigning();
}

void TcxEditDataBinding::UpdateDisplayValue()
{
    FEdit->SynchronizeDisplayValue();
}

// ---- construction ----------------------------------------------------------------------------

TcxEditClasses DefaultEditClasses()
{
    return TcxEditClasses{ClassOf<TcxCustomEditProperties>(), nullptr, ClassOf<TcxEditDataBinding>(),
                          &NewContainerStyleOf<TcxEditStyle>, ClassOf<TcxCustomEditViewInfo>()};
}

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner) : TcxCustomEdit(AOwner, DefaultEditClasses()) {}

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxContainer(AOwner, &NewContainerStylesOf<TcxContainerStyles>, Classes.Style, Classes.ViewInfo),
      FClasses(Classes)
{
    // The lambda runs at the first construction only, so the properties are published once however
    // many editors are made.
    static const bool published = [] {
        // Set once the whole form is read: the item may come after the edit.
        PublishReference<TcxCustomEdit, TcxEditRepositoryItem>("RepositoryItem", &TcxCustomEdit::GetRepositoryItem,
                                                               &TcxCustomEdit::SetRepositoryItem);
        PublishBool<TcxCustomEdit>("AutoSize", &TcxCustomEdit::GetAutoSize, &TcxCustomEdit::SetAutoSize, true);
        PublishObject<TcxCustomEdit>("Properties", &TcxCustomEdit::GetProperties);
        // Stored by the stream properties of the same names, and only where
        // the edit does not size itself (DefineProperties).
        PublishOrd<TcxCustomEdit>("Height", &TControl::GetHeight, &TControl::SetHeight).Stored = [](TObject&) {
            return false;
        };
        PublishOrd<TcxCustomEdit>("Width", &TControl::GetWidth, &TControl::SetWidth).Stored = [](TObject&) {
            return false;
        };
        return true;
    }();
    (void)published;
    // The flag is taken and cleared before Initialize, so another editor constructed in the course
    // of it does not become in-place too.
    FInPlace = gNextEditInPlace;
    gNextEditInPlace = false;
    Initialize(Classes);
}

// The order matters. The properties must exist before view data can be made, and the data binding
// before PropertiesChanged can run, since that asks it for availability. FInitialized comes last:
// until then RefreshContainer does nothing and CanResize leaves sizes alone.
void TcxCustomEdit::Initialize(const TcxEditClasses& Classes)
{
    // The style was made before the editor knew it would be in place.
    if (FInPlace) GetStyle()->SetStyleController(nullptr);
    FProperties.reset(CreateAs<TcxCustomEditProperties>(Classes.Properties, this));
    {
        // This view data is made only for its content parameters. CreateViewData hands the saved
        // copy to later view data of an in-place editor.
        std::unique_ptr<TcxCustomEditViewData> ViewData(CreateViewData());
        FContentParams = ViewData->ContentParams;
        FContentParamsFilled = true;
    }
    ControlStyle += csCaptureMouse;
    ControlStyle += csSetCaption;
    SetTabStop(true);
    if (Classes.InnerEdit) {
        TWinControl* Control = Classes.InnerEdit(this);
        FInnerEdit = dynamic_cast<IcxCustomInnerEdit*>(Control);
        if (FInnerEdit) {
            InitializeInnerEdit();
            SetInnerControl(Control);
        }
    }
    ControlStyle += csReplicatable;
    if (FInnerEdit) FInnerEdit->GetControl()->ControlStyle += csReplicatable;
    FDataBinding.reset(CreateAs<TcxEditDataBinding>(Classes.DataBinding, this));
    // The size of an in-place editor is left to its container, and SetAutoSize refuses to change
    // this later.
    FAutoSize = !FInPlace;
    FCaptureButtonIndex = -1;
    FEditValue = Null();
    FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChanged(Sender); };
    if (FInPlace) {
        TcxControlKeys K = GetKeys();
        K.Include(ckAll).Include(ckArrows);
        // Tab is claimed only by an editor class without an inner edit.
        if (!Classes.InnerEdit) K.Include(ckTab);
        SetKeys(K);
    }
    FActivationClickTimer = std::make_unique<TcxTimer>(nullptr);
    FActivationClickTimer->SetEnabled(false);
    // The timer spans one double-click time after ActivateByMouse; a left press while it runs is
    // taken by MouseDown as the second click.
    FActivationClickTimer->SetInterval(GetDoubleClickTime());
    FActivationClickTimer->SetOnTimer([this](TObject* Sender) { ActivationTimerTick(Sender); });
    FActivationClickTimer->SetEnabled(false);
    if (!FInPlace) FProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
    GetViewInfo()->Edit = this;
    FFirstParent = true;
    FInitialized = true;
}

TcxCustomEdit::~TcxCustomEdit()
{
    // The inner window gets its own procedure back first, while the window and the editor that the
    // hook refers to still exist.
    TcxCustomEdit::UnhookInnerEditWndProc();
    FActivationClickTimer.reset();
    if (FRepositoryItem) {
        FRepositoryItem->RemoveListener(this);
        FRepositoryItem->RemoveFreeNotification(this);
        FRepositoryItem = nullptr;
    }
    if (FInnerEdit) {
        // The change handler captures this editor, so it is taken off before the inner control is
        // dismantled. The container then forgets the control before it is deleted, and is not left
        // with a dangling pointer.
        FInnerEdit->SetOnChange(nullptr);
        TWinControl* Control = FInnerEdit->GetControl();
        FInnerEdit = nullptr;
        SetInnerControl(nullptr);
        delete Control;
    }
    if (FProperties) {
        FProperties->OnPropertiesChanged = nullptr;
        // The provider belongs to the data binding, so the properties must let go of it before the
        // binding is destroyed below.
        if (!FInPlace) FProperties->SetDefaultValuesProvider(nullptr);
    }
    FDataBinding.reset();
    FSavedModified.clear();
    FProperties.reset();
    if (GetViewInfo()) GetViewInfo()->Edit = nullptr;
}

TcxCustomEdit* CreateInplaceEdit(TcxCustomEditClass EditClass, TComponent* Owner)
{
    gNextEditInPlace = true;
    // The guard clears the flag even if the constructor throws before reaching the line that takes
    // it, so the next ordinary editor is not made in-place.
    auto Reset = guard::on_exit([] { gNextEditInPlace = false; });
    return EditClass(Owner);
}

void TcxCustomEdit::InitializeInnerEdit()
{
    FInnerEdit->SetParent(this);
    FInnerEdit->SetOnChange([this](TObject* Sender) { InnerEditChanged(Sender); });
    FInnerEdit->GetControl()->SetParentShowHint(false);
}

TcxCustomEditViewData* TcxCustomEdit::CreateViewData()
{
    // The result belongs to the caller. Each call makes new view data from the active properties
    // and style, so it reflects the settings of this moment.
    TcxCustomEditViewData* ViewData = InternalGetActiveProperties()->CreateViewData(GetActiveStyle(), FInPlace);
    if (FInPlace && FContentParamsFilled) ViewData->ContentParams = FContentParams;
    // During destruction, or before a promised inner edit exists, the view data gets no editor to
    // ask.
    ViewData->Edit = IsInnerEditUnavailable() ? nullptr : this;
    ViewData->WindowHandle = HandleAllocated() ? GetHandle() : nullptr;
    InitializeViewData(ViewData);
    return ViewData;
}

void TcxCustomEdit::InitializeViewData(TcxCustomEditViewData* ViewData)
{
    ViewData->Enabled = GetEnabled();
    // Focus is not asked for until construction has finished.
    ViewData->Focused = FInitialized && Focused();
    ViewData->HScrollBar = nullptr;
    ViewData->VScrollBar = nullptr;
    ViewData->InnerEdit = FInnerEdit;
    ViewData->Designing = IsDesigning();
}

bool TcxCustomEdit::IsInnerEditUnavailable() const
{
    // The second test covers the part of construction in which the class has an inner edit but
    // Initialize has not made it yet.
    return IsDestroying() || (FClasses.InnerEdit && !FInnerEdit);
}

// ---- active properties and the repository item -----------------------------------------------

TcxCustomEditProperties* TcxCustomEdit::InternalGetActiveProperties()
{
    if (!FRepositoryItem) return FProperties.get();
    TcxCustomEditProperties* Shared = FRepositoryItem->GetProperties();
    // Asking has a side effect: the shared properties are pointed at this editor's default values,
    // because several editors may use one item. Ask again before relying on defaults instead of
    // keeping the pointer across work on other editors. During construction and destruction there
    // may be no binding.
    Shared->SetDefaultValuesProvider(FDataBinding ? FDataBinding->GetDefaultValuesProvider() : nullptr);
    return Shared;
}

bool TcxCustomEdit::IsRepositoryItemAcceptable(TcxEditRepositoryItem* Item)
{
    // Null is acceptable and means a return to the editor's own properties. An item must offer the
    // editor's property class or a descendant of it.
    return !Item || Item->GetEditPropertiesClass()->InheritsFrom(FClasses.Properties);
}

void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* Value)
{
    if (FRepositoryItem == Value) return;
    // The test comes before anything is changed, so a refused item leaves the present one fully
    // connected.
    if (!IsRepositoryItemAcceptable(Value)) throw Exception(GetLocalizedString("此仓库项目不可接收"));
    RepositoryItemChanging();
    if (FRepositoryItem) {
        FRepositoryItem->RemoveListener(this);
        FRepositoryItem->RemoveFreeNotification(this);
    }
    FRepositoryItem = Value;
    if (FRepositoryItem) {
        FRepositoryItem->AddListener(this);
        FRepositoryItem->FreeNotification(this);
    }
    // While loading or being destroyed the editor only switches its links; Loaded carries out the
    // refresh that is skipped here.
    const bool Quiet = GetComponentState().Contains(csLoading) || IsDestroying();
    if (FRepositoryItem) {
        // While an item is in use, the editor's own properties get neither default values nor a
        // change handler, so changes to them do not refresh an editor that shows other settings.
        FProperties->SetDefaultValuesProvider(nullptr);
        if (!Quiet) PropertiesChanged(FRepositoryItem->GetProperties());
        FProperties->OnPropertiesChanged = nullptr;
    } else {
        // During loading the handler stays off, and Loaded sets it once the properties are
        // completely read.
        if (!Quiet) FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChanged(Sender); };
        FProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
        if (!Quiet) PropertiesChanged(FProperties.get());
    }
    RepositoryItemChanged();
}

void TcxCustomEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TcxContainer::Notification(AComponent, Operation);
    // When the item is freed the editor returns to its own properties, so no pointer to the dead
    // item remains.
    if (Operation == opRemove && AComponent == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TcxCustomEdit::ItemRemoved(TcxEditRepositoryItem* Sender)
{
    if (Sender == FRepositoryItem) {
        FRepositoryItem->RemoveFreeNotification(this);
        FRepositoryItem = nullptr;
    }
}

void TcxCustomEdit::PropertiesChanged(TcxEditRepositoryItem* Sender)
{
    if (GetComponentState().Contains(csLoading) || IsDestroying()) return;
    PropertiesChanged(Sender->GetProperties());
}

void TcxCustomEdit::PropertiesChanged(TObject*)
{
    // New settings may refuse a value that passed under the old ones, so it has to be validated
    // again.
    FValidated = false;
    if (FInnerEdit) FInnerEdit->SetReadOnly(IsEffectivelyReadOnly());
    // Once the editor is read-only, pending typing no longer counts as modified, which keeps
    // HandleExit from validating and posting it.
    if (FModifiedAfterEnter && IsEffectivelyReadOnly()) SetModifiedAfterEnter(false);
    // The settings' transparency shows on the editor both ways.
    const bool Wanted = InternalGetActiveProperties()->GetTransparent();
    if (Wanted != FTransparent) SetTransparent(Wanted);
    RefreshStateAtCursor(false);
}

bool TcxCustomEdit::IsEffectivelyReadOnly()
{
    return InternalGetActiveProperties()->GetReadOnly() || !FDataBinding->IsDataAvailable();
}

void TcxCustomEdit::SetTransparent(bool Value)
{
    if (FTransparent == Value) return;
    FTransparent = Value;
    RefreshStateAtCursor(false);
    if (HandleAllocated()) Invalidate();
}

bool TcxCustomEdit::IsDataBound()
{
    IcxEditDefaultValuesProvider* P = FDataBinding->GetDefaultValuesProvider();
    return P && P->IsDataBound();
}

bool TcxCustomEdit::IsPaintCopyMode() const
{
    return ControlState.Contains(csPaintCopy) && const_cast<TcxCustomEdit*>(this)->IsDataBound();
}

// ---- container overrides ---------------------------------------------------------------------

void TcxCustomEdit::GetBorderExtent(TRect& R)
{
    // The result holds four widths rather than a rectangle. Bounds from 0 to 100 with an inner
    // area from 2 to 80 give left 2 and right 20.
    const TcxCustomEditViewInfo* V = GetViewInfo();
    R = TRect{V->InnerControlRect.left - V->ControlBounds.left, V->InnerControlRect.top - V->ControlBounds.top,
              V->ControlBounds.right - V->InnerControlRect.right, V->ControlBounds.bottom - V->InnerControlRect.bottom};
}

TcxContainerStyleValues TcxCustomEdit::GetHiddenStyleValues() const
{
    return TcxContainerStyleValues{svButtonStyle, svButtonTransparency, svPopupBorderStyle, svGradientButtons};
}

void TcxCustomEdit::GetWindowShapeBounds(TRect& R)
{
    // The frame's outer edge: the buttons and the inner space lie inside it.
    const TcxCustomEditViewInfo* V = GetViewInfo();
    const int W = V->FrameWidth;
    // The inner rectangle is widened by the frame on all sides, from 2..98 to 0..100 for a width
    // of 2, and then corrected for sides that have no frame edge.
    R = RectInflate(V->FrameInnerRect, W, W);
    ShrinkRectByMissingEdges(R, W, V->FrameEdges);
}

bool TcxCustomEdit::IsTransparentBackground() const
{
    return HasNativeParentBackground() || IsTransparent();
}

bool TcxCustomEdit::IsNativeStyle()
{
    return TcxCustomEditViewData::UsesNativeStyle(GetStyle()->GetLookAndFeel());
}

void TcxCustomEdit::FocusInnerControl()
{
    if (FInnerEdit) FInnerEdit->SafelySetFocus();
}

void TcxCustomEdit::CalculateViewInfo(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift,
                                      bool IsMouseEvent)
{
    std::unique_ptr<TcxCustomEditViewData> ViewData(CreateViewData());
    TcxCustomEditViewInfo* V = GetViewInfo();
    ViewData->Calculate(GetCxCanvas(), TRect{0, 0, GetWidth(), GetHeight()}, P, Button, Shift, V, IsMouseEvent);
    // The width follows from the border style that Calculate has just chosen, so it is set
    // afterwards. GetWindowShapeBounds relies on it.
    V->FrameWidth = ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(V->BorderStyle));
}

void TcxCustomEdit::CalculateViewInfoAtCursor()
{
    TPoint P;
    GetMouseCursorPos(P);
    if (HandleAllocated()) P = ScreenToClient(P);
    CalculateViewInfo(P, cmbNone, GetCurrentShiftState(), false);
}

// Recalculates the view info and applies it to the screen and the inner control. For a mouse event
// the old view info is copied first, which lets the changes be compared and button presses,
// releases and clicks be derived from them. Other refreshes go through the layout steps even when
// nothing has changed.
bool TcxCustomEdit::RefreshContainer(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift,
                                     bool IsMouseEvent)
{
    if (!HandleAllocated() || ControlState.Contains(csDestroyingHandle) || IsDestroying() || !FInitialized)
        return false;
    // If the mouse capture has gone elsewhere, the button remembered for it no longer applies.
    if (FCaptureButtonIndex != -1 && GetCapture() != GetHandle()) FCaptureButtonIndex = -1;
    std::unique_ptr<TcxCustomEditViewInfo> Copy;
    if (IsMouseEvent) {
        Copy.reset(CreateAs<TcxCustomEditViewInfo>(FClasses.ViewInfo));
        Copy->Assign(GetViewInfo());
    }
    CalculateViewInfo(P, Button, Shift, IsMouseEvent);
    TRect Inner{};
    if (FInnerEdit && IsInnerEditShown()) Inner = FInnerEdit->GetControl()->GetBoundsRect();
    const bool Changed = GetViewInfo()->InvalidateChanges(this, Inner, Copy.get());
    // A mouse event that changes nothing visible ends here, which spares the layout work on plain
    // mouse moves.
    if (Copy && !Changed) return false;
    AdjustInnerControl();
    ApplyStyleToInnerControl();
    UpdateShape();
    // Button handlers run from here, so this comes after the layout is complete; the editor's
    // state has to be tested again afterwards.
    if (Copy) ProcessViewInfoChanges(Copy.get(), Button != cmbNone);
    // A button's click may have hidden the editor and taken its window (a
    // grid's editor whose button opens a dialog).
    if (!HandleAllocated() || IsDestroying()) return true;
    if (GetViewInfo()->State.Contains(csfHot)) {
        TRect Hot;
        GetHotTrackBounds(Hot);
        BeginMouseTracking(this, Hot, this);
    }
    return true;
}

void TcxCustomEdit::AdjustInnerControl()
{
    if (!HandleAllocated() || IsDestroying()) return;
    int W = GetWidth(), H = GetHeight();
    CalculateAutoSize(W, H);
    // Bounds are set only when the automatic size differs, so an editor that already fits causes
    // no further resizing.
    if (W != GetWidth() || H != GetHeight()) SetBounds(GetLeft(), GetTop(), W, H);
    if (FInnerEdit) AdjustInnerEditPosition();
}

void TcxCustomEdit::AdjustInnerEditPosition()
{
    if (FInnerEdit) TcxContainer::AdjustInnerControl();
}

bool TcxCustomEdit::CanAutoWidth()
{
    return InternalGetActiveProperties()->GetButtonsViewStyle() == 2;
}

void TcxCustomEdit::GetEditSizeProperties(TcxEditSizeProperties& SizeProperties)
{
    SizeProperties = TcxEditSizeProperties();
    SizeProperties.MaxLineCount = 1;
    SizeProperties.Width = GetWidth();
}

// Changes just the dimensions that the alignment leaves free. An editor aligned to the top keeps
// its width and gets its height from the content; one aligned to the left keeps its height.
// Measuring uses the screen canvas, so no window is needed.
void TcxCustomEdit::CalculateAutoSize(int& Width, int& Height)
{
    if (!AutoSizeAllowed()) return;
    TcxEditSizeProperties SizeProperties;
    GetEditSizeProperties(SizeProperties);
    std::unique_ptr<TcxCustomEditViewData> ViewData(CreateViewData());
    TSize Size;
    ViewData->GetEditSize(GetScreenCanvas(), GetEditValue(), SizeProperties, nullptr, Size);
    const TAlign A = GetAlign();
    if (CanAutoWidth() && A != alTop && A != alBottom && A != alClient && A != alCustom) Width = Size.cx;
    if (A != alLeft && A != alRight && A != alClient && A != alCustom) Height = Size.cy;
}

bool TcxCustomEdit::CanResize(int& NewWidth, int& NewHeight)
{
    const bool Result = TcxContainer::CanResize(NewWidth, NewHeight);
    // A requested size is corrected before it takes effect: if the content needs a height of 21, a
    // request for 50 becomes 21 unless the alignment fixes the height.
    if (Result && !GetComponentState().Contains(csLoading) && FInitialized) CalculateAutoSize(NewWidth, NewHeight);
    return Result;
}

void TcxCustomEdit::SetAutoSize(bool Value)
{
    if (FAutoSize == Value || FInPlace) return;
    FAutoSize = Value;
    if (Value) {
        // AdjustInnerControl does nothing without a window, so the window is created first when
        // the parent already has one.
        if (GetParent() && GetParent()->HandleAllocated()) HandleNeeded();
        AdjustInnerControl();
        RefreshStateAtCursor(false);
    }
}

// The answer is a position in the view info, not in the properties' button collection;
// DoButtonClick translates it. -1 means no button.
int TcxCustomEdit::GetButtonIndexAt(const TPoint& P)
{
    TcxCustomEditViewInfo* V = GetViewInfo();
    for (int i = 0; i < V->GetButtonCount(); ++i)
        if (RectContainsPoint(V->GetButton(i)->VisibleBounds, P)) return i;
    return -1;
}

int TcxCustomEdit::GetDefaultButtonIndex()
{
    TcxCustomEditViewInfo* V = GetViewInfo();
    for (int i = 0; i < V->GetButtonCount(); ++i)
        if (V->GetButton(i)->Default) return i;
    return -1;
}

void TcxCustomEdit::Paint()
{
    if (IsPaintCopyMode()) {
        PaintCopy();
        return;
    }
    GetViewInfo()->Paint(GetCxCanvas());
}

// Paints the stored value through separate view info, so the layout and button state of the live
// editor stay untouched. The mouse position of -1, -1 lies outside the bounds, so no button is
// drawn as being under the mouse.
void TcxCustomEdit::PaintCopy()
{
    TcxCanvas* Canvas = GetCxCanvas();
    ClipPaintToWindowShape(Canvas);
    std::unique_ptr<TcxCustomEditViewInfo> V(CreateAs<TcxCustomEditViewInfo>(FClasses.ViewInfo));
    V->Edit = this;
    std::unique_ptr<TcxCustomEditViewData> ViewData(CreateViewData());
    Variant Stored;
    FDataBinding->GetStoredValue(Stored);
    ViewData->EditValueToDrawValue(Canvas, Stored, V.get());
    ViewData->Calculate(Canvas, TRect{0, 0, GetWidth(), GetHeight()}, TPoint{-1, -1}, cmbNone, TShiftState(),
                        V.get(), false);
    V->Paint(Canvas);
    // The painted area leaves the clipping region, so later painting on this canvas does not cover
    // it.
    Canvas->ExcludeClipRect(TRect{0, 0, GetWidth(), GetHeight()});
}

void TcxCustomEdit::DefineProperties(TFiler* Filer)
{
    TcxContainer::DefineProperties(Filer);
    Filer->DefineProperty(
        "Height", [this](TReader* Reader) { SetHeight(static_cast<int>(Reader->ReadInteger())); },
        [this](TWriter* Writer) { Writer->WriteInteger(GetHeight()); }, !AutoSizeAllowed());
    // The width is left out only where it is automatic as well. An ordinary self-sizing editor
    // therefore stores its width but not its height.
    Filer->DefineProperty(
        "Width", [this](TReader* Reader) { SetWidth(static_cast<int>(Reader->ReadInteger())); },
        [this](TWriter* Writer) { Writer->WriteInteger(GetWidth()); }, !(AutoSizeAllowed() && CanAutoWidth()));
}

void TcxCustomEdit::ReadState(TReader* Reader)
{
    // Reading the properties one by one must not refresh the editor each time; Loaded puts the
    // handler back.
    FProperties->OnPropertiesChanged = nullptr;
    TcxContainer::ReadState(Reader);
}

void TcxCustomEdit::Loaded()
{
    TcxContainer::Loaded();
    // Bringing the loaded state to the screen is not a change by the user, so events raised
    // meanwhile are held and then dropped, and clicks are ignored.
    LockChangeEvents(true);
    LockClick(true);
    auto Unlock = guard::on_exit([this] {
        LockClick(false);
        LockChangeEvents(false, false);
    });
    FDataBinding->RefreshUnboundDisplay();
    RefreshStateAtCursor(false);
    if (!FRepositoryItem) FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChanged(Sender); };
    // Makes up for the refreshes that PropertiesChanged skips while the component is loading.
    PropertiesChanged(InternalGetActiveProperties());
    GetViewInfo()->ShowShadow = false;
    ContainerStyleChanged(GetStyle());
}

void TcxCustomEdit::SetParent(TWinControl* AParent)
{
    // The display is prepared once, at the first real parent, before the base class attaches the
    // editor to it.
    if (FFirstParent && AParent) {
        FFirstParent = false;
        FDataBinding->RefreshUnboundDisplay();
        PropertiesChanged(FProperties.get());
        FDataBinding->UpdateDisplayValue();
    }
    TcxContainer::SetParent(AParent);
}

// ---- value, change events, validation and posting ---------------------------------------------

bool TcxCustomEdit::HasOnChange() const
{
    return FProperties->OnChange || (FRepositoryItem && FRepositoryItem->GetProperties()->OnChange);
}

bool TcxCustomEdit::HasOnEditValueChanged() const
{
    return FProperties->OnEditValueChanged ||
           (FRepositoryItem && FRepositoryItem->GetProperties()->OnEditValueChanged);
}

bool TcxCustomEdit::HasValidateHandler()
{
    return FProperties->OnValidate || (FRepositoryItem && FRepositoryItem->GetProperties()->OnValidate);
}

void TcxCustomEdit::FireValidate(Variant& DisplayValue, String& ErrorText, bool& Error)
{
    // Both handlers run, the editor's own first. The item's handler receives the value, text and
    // error flag as the first one left them and may overrule them.
    if (FProperties->OnValidate) FProperties->OnValidate(this, DisplayValue, ErrorText, Error);
    if (FRepositoryItem && FRepositoryItem->GetProperties()->OnValidate)
        FRepositoryItem->GetProperties()->OnValidate(this, DisplayValue, ErrorText, Error);
}

String TcxCustomEdit::GetValidationDisplayText()
{
    String Text;
    FormatDisplayText(Text);
    return Text;
}

// In place the properties decide alone. Elsewhere an explicitly assigned read-only setting decides
// first; without one, both the provider (if there is one) and the binding must agree.
bool TcxCustomEdit::CanModify()
{
    if (FInPlace) return InternalGetActiveProperties()->CanModify();
    TcxCustomEditProperties* P = InternalGetActiveProperties();
    if (P->GetAssignedValues()->GetReadOnly()) return !P->GetReadOnly();
    IcxEditDefaultValuesProvider* Provider = FDataBinding->GetDefaultValuesProvider();
    return (!Provider || Provider->CanSetEditValue()) && FDataBinding->CanModify();
}

void TcxCustomEdit::InnerEditChanged(TObject*)
{
    // A change to the inner text made while the editor lacks the focus does not count as the
    // user's modification, though it is still reported.
    if (Focused()) SetModifiedAfterEnter(true);
    FireChange();
}

void TcxCustomEdit::DoOnChange()
{
    if (FProperties->OnChange) FProperties->OnChange(this);
    if (FRepositoryItem && FRepositoryItem->GetProperties()->OnChange) FRepositoryItem->GetProperties()->OnChange(this);
}

void TcxCustomEdit::DoOnEditValueChanged()
{
    if (FProperties->OnEditValueChanged) FProperties->OnEditValueChanged(this);
    if (FRepositoryItem && FRepositoryItem->GetProperties()->OnEditValueChanged)
        FRepositoryItem->GetProperties()->OnEditValueChanged(this);
}

void TcxCustomEdit::DoClosePopup(int Reason)
{
    if (FProperties->OnClosePopup) FProperties->OnClosePopup(this, Reason);
    if (FRepositoryItem && InternalGetActiveProperties()->OnClosePopup)
        InternalGetActiveProperties()->OnClosePopup(this, Reason);
}

// The two flags are linked: setting this one also sets FEditModified and voids an earlier
// validation. Clearing it leaves FEditModified alone, whereas SetEditModified(false) clears both.
void TcxCustomEdit::SetModifiedAfterEnter(bool Value)
{
    FModifiedAfterEnter = Value;
    if (Value) {
        FValidated = false;
        FEditModified = true;
    }
}

void TcxCustomEdit::SetEditModified(bool Value)
{
    FEditModified = Value;
    if (!Value) FModifiedAfterEnter = false;
}

// The saved pairs form a stack, so saves may nest, as when an event fires during an exit. Each
// needs its own RestoreModified; a restore without a save is ignored.
void TcxCustomEdit::SaveModified()
{
    FSavedModified.emplace_back(FEditModified, FModifiedAfterEnter);
}

void TcxCustomEdit::RestoreModified()
{
    if (FSavedModified.empty()) return;
    FEditModified = FSavedModified.back().first;
    FModifiedAfterEnter = FSavedModified.back().second;
    FSavedModified.pop_back();
}

void TcxCustomEdit::LockClick(bool Lock)
{
    if (Lock)
        ++FClickLockCount;
    else if (FClickLockCount > 0)
        --FClickLockCount;
}

// While this count is above zero, AssignEditValue and ChangeEditValue return without doing
// anything. Surplus unlocks are ignored, so the count does not fall below zero.
void TcxCustomEdit::LockEditValueChanging(bool Lock)
{
    if (Lock)
        ++FEditValueChangingLockCount;
    else if (FEditValueChangingLockCount > 0)
        --FEditValueChangingLockCount;
}

void TcxCustomEdit::Click()
{
    if (IsDestroying() || FClickLockCount > 0) return;
    if (GetComponentState().Contains(csLoading) && !CanClickWhileLoading()) return;
    TcxContainer::Click();
}

// Locks nest, and only the last unlock reports. Three changes under two locks lead to one OnChange
// when the second lock is released, or to none if that call passes InvokeChangedOnUnlock as false.
// The argument of inner unlocks has no effect.
void TcxCustomEdit::LockChangeEvents(bool Lock, bool InvokeChangedOnUnlock)
{
    if (Lock) {
        if (FChangeEventsLockCount == 0) FPendingChange = FPendingEditValueChanged = false;
        ++FChangeEventsLockCount;
        return;
    }
    if (FChangeEventsLockCount == 0) return;
    if (--FChangeEventsLockCount > 0) return;
    if (!InvokeChangedOnUnlock || GetComponentState().Contains(csLoading) || IsDestroying()) return;
    const bool Change = FPendingChange, ValueChanged = FPendingEditValueChanged;
    // The marks are cleared before the handlers run, so a handler may lock and change the value
    // again without an old mark being reported twice.
    FPendingChange = FPendingEditValueChanged = false;
    if (Change && HasOnChange()) DoOnChange();
    if (ValueChanged && HasOnEditValueChanged()) DoOnEditValueChanged();
}

namespace {

// Runs Fire with both modified flags set for an in-place editor, as its
// container reads them, and puts them back afterwards.
template <typename F>
void FireAsModified(TcxCustomEdit* Edit, bool InPlace, F Fire)
{
    if (!InPlace) {
        Fire();
        return;
    }
    Edit->SaveModified();
    // The pair is put back even if a handler throws. FValidated is not part of it, so setting the
    // modified flag here also means that the value is validated again.
    auto Restore = guard::on_exit([Edit] { Edit->RestoreModified(); });
    Edit->SetModifiedAfterEnter(true);
    Fire();
}

}  // namespace

void TcxCustomEdit::FireChange()
{
    if (GetComponentState().Contains(csLoading) || IsDestroying()) return;
    if (HasOnChange()) {
        if (FChangeEventsLockCount > 0)
            FPendingChange = true;
        else
            FireAsModified(this, FInPlace, [this] { DoOnChange(); });
    }
    TcxCustomEditProperties* P = InternalGetActiveProperties();
    // Where values cannot be compared, InternalSetEditValue does not detect a change, so the value
    // event is raised along with the change event here.
    if (!P->FiresOwnChangeEvent() && !P->CanCompareEditValue()) DoEditValueChanged();
}

void TcxCustomEdit::DoEditValueChanged()
{
    if (GetComponentState().Contains(csLoading) || IsDestroying() || !HasOnEditValueChanged()) return;
    if (FChangeEventsLockCount > 0) {
        FPendingEditValueChanged = true;
        return;
    }
    FireAsModified(this, FInPlace, [this] { DoOnEditValueChanged(); });
}

void TcxCustomEdit::DoUserChange()
{
    SetModifiedAfterEnter(true);
    if (FClickLockCount == 0) Click();
}

// Works like ChangeEditValue, but also holds back clicks, so controls that click when their value
// changes stay quiet. The guard releases the lock on the early return too.
void TcxCustomEdit::AssignEditValue(const Variant& Value)
{
    if (FEditValueChangingLockCount > 0) return;
    LockClick(true);
    auto Unlock = guard::on_exit([this] { LockClick(false); });
    if (FUserAction && !DoEditing()) return;
    InternalSetEditValue(Value, true);
}

void TcxCustomEdit::ChangeEditValue(const Variant& Value)
{
    if (FEditValueChangingLockCount > 0) return;
    if (FUserAction && !DoEditing()) return;
    InternalSetEditValue(Value, true);
}

void TcxCustomEdit::InternalSetEditValue(const Variant& Value, bool)
{
    if (FUserAction && !DoEditing()) return;
    TcxCustomEditProperties* P = InternalGetActiveProperties();
    // The comparison needs the old value, so it comes before the assignment. A different variant
    // type is a change in itself: the number 1 replaced by the text "1" counts.
    const bool Changed =
        P->CanCompareEditValue() && (VarType(FEditValue) != VarType(Value) || !VariantsEqual(FEditValue, Value));
    FEditValue = Value;
    // The display is brought up to date before events fire, so handlers see the new text together
    // with the new value.
    SynchronizeDisplayValue();
    // A value set by the user marks the editor modified; one set by the program leaves it
    // unmodified, with nothing to post.
    if (FUserAction)
        SetModifiedAfterEnter(true);
    else
        SetEditModified(false);
    if (Changed) {
        DoEditValueChanged();
        if (!P->FiresOwnChangeEvent()) FireChange();
    }
}

void TcxCustomEdit::SetValidatedDisplayValue(const Variant& Value)
{
    // Taking over the validated text must not disturb the modified flags, because CanPostEditValue
    // decides by them right afterwards.
    SaveModified();
    auto Restore = guard::on_exit([this] { RestoreModified(); });
    InternalSetDisplayValue(Value);
}

void TcxCustomEdit::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused)
{
    InternalGetActiveProperties()->EditValueToDisplayValue(EditValue, DisplayValue, EditFocused);
}

// Asks whether the user may start changing the value. Once the data counts as modified the answer
// is yes straight away, so handlers and the data are not asked again for every key.
bool TcxCustomEdit::DoEditing()
{
    if (!CanEdit()) return false;
    if (FDataBinding->DataModified()) return true;
    FInDoEditing = true;
    auto Done = guard::on_exit([this] { FInDoEditing = false; });
    bool Result = CanModify();
    if (FInPlace) {
        if (Result && OnEditing) {
            // The value must not be replaced while the container is deciding whether it may be
            // edited.
            LockEditValueChanging(true);
            auto Unlock = guard::on_exit([this] { LockEditValueChanging(false); });
            OnEditing(this, Result);
        }
        return Result;
    }
    if (Result && OnEditing) OnEditing(this, Result);
    if (Result) {
        // Starting to edit may make the data refresh its controls; the lock keeps such a refresh
        // from overwriting the editor's value.
        LockEditValueChanging(true);
        auto Unlock = guard::on_exit([this] { LockEditValueChanging(false); });
        Result = FDataBinding->BeginEditing();
    }
    return Result;
}

bool TcxCustomEdit::ValidateEdit(bool RaiseOnError)
{
    // Untouched values and values that already passed are not checked again, so validating on
    // Enter and then leaving does not run the handlers twice.
    if (!FModifiedAfterEnter || FValidated) return true;
    String Text;
    FormatDisplayText(Text);
    Variant DisplayValue(Text);
    String ErrorText;
    bool Error = false;
    TcxCustomEditProperties* P = InternalGetActiveProperties();
    // Validation may alter DisplayValue as well as refuse it, and the altered text is what gets
    // shown or stored below.
    if (P->CanValidate()) P->ValidateDisplayValue(DisplayValue, ErrorText, Error, this);
    if (Error) {
        // Whatever happens to the error, the text shown is the one validated, selected.
        auto ShowValue = guard::on_exit([&] {
            String Shown;
            FormatDisplayText(Shown);
            if (Shown != VarToStr(DisplayValue)) {
                SetInnerEditDisplayValue(DisplayValue);
                if (GetVisible()) SelectAll();
                if (!IsInnerEditShown()) UpdateDrawValue();
            }
        });
        // HandleValidationError throws if there is an error text. With an empty text it returns,
        // and the failure is reported by the answer alone.
        if (RaiseOnError) {
            HandleValidationError(ErrorText);
            if (Application) Application->ProcessMessages();
        }
        return false;
    }
    // If a user action is refused by DoEditing, the value is not taken over and stays unvalidated,
    // yet the answer is still true because the text itself is valid.
    if (!FUserAction || DoEditing()) {
        SetValidatedDisplayValue(DisplayValue);
        if (!FInPlace && !Focused()) SetModifiedAfterEnter(false);
        FValidated = true;
    }
    return true;
}

void TcxCustomEdit::HandleValidationError(const String& ErrorText)
{
    if (!Focused() && GetVisible() && CanFocus()) {
        // Moving the focus back causes exit and focus events; with this flag set, HandleExit and
        // FocusChanged ignore them and do not validate the bad value again.
        FErrorFocusGuard = true;
        auto Guard = guard::on_exit([this] { FErrorFocusGuard = false; });
        if (FInnerEdit)
            FInnerEdit->SafelySetFocus();
        else
            SetFocus();
    }
    if (GetVisible()) SelectAll();
    if (InternalGetActiveProperties()->BeepOnError) MessageBeep(0);
    // An empty text means no new exception. PostEditValue depends on this, since it calls here
    // while another exception is already on its way.
    if (!ErrorText.empty()) throw Exception(ErrorText);
}

void TcxCustomEdit::PostEditValue(bool ValidateFirst)
{
    if (ValidateFirst) {
        const bool Saved = FUserAction;
        // With the flag off, ValidateEdit takes the value over without asking DoEditing for
        // permission again.
        FUserAction = false;
        auto Restore = guard::on_exit([&] { FUserAction = Saved; });
        if (!ValidateEdit(true)) return;
    }
    // A value the data refused must not look saved, in a grid as much as on
    // a form: the editor shows it focused and selected, stays modified, and
    // the error goes on to whoever handles it.
    auto Refused = guard::on_failure([this] { HandleValidationError(String()); });
    BeginPosting();
    // This guard is declared after the one for failures and therefore runs before it: posting has
    // ended by the time the error is shown.
    auto End = guard::on_exit([this] { EndPosting(); });
    // An in-place editor hands its value to its container through OnPost and then counts as
    // unmodified; other editors write to their data binding.
    if (FInPlace) {
        if (OnPost) OnPost(this);
        SetEditModified(false);
    } else {
        FDataBinding->StoreValue(GetEditValue());
    }
}

bool TcxCustomEdit::CanPostEditValue()
{
    return FDataBinding->DataModified() && !IsDesigning();
}

// Brings back the stored value of a bound editor, or else the value DoEnter remembered. Events
// wait until the end, so handlers see the restored state and not the steps towards it.
void TcxCustomEdit::RevertEditValue()
{
    if (!FModifiedAfterEnter || !InternalGetActiveProperties()->CanResetEditValue()) return;
    LockChangeEvents(true);
    auto Unlock = guard::on_exit([this] { LockChangeEvents(false, true); });
    FModifiedAfterEnter = false;
    if (IsDataBound()) {
        Variant Stored;
        FDataBinding->GetStoredValue(Stored);
        ChangeEditValue(Stored);
    } else {
        ChangeEditValue(FPrevEditValue);
    }
    SetEditModified(true);
    SelectAll();
    if (InternalGetActiveProperties()->ImmediatePost && CanPostEditValue()) PostEditValue(false);
}

bool TcxCustomEdit::IsFocusedForDisplay()
{
    // When the display does not depend on the focus, the answer is true throughout, so the same
    // text form is used in both states.
    return Focused() || !InternalGetActiveProperties()->DisplayDependsOnFocus();
}

bool TcxCustomEdit::Deactivate()
{
    const bool Valid = ValidateEdit(true);
    if (Valid) {
        SynchronizeDisplayValue();
        FValidated = true;
    }
    return Valid;
}

// ---- keys ------------------------------------------------------------------------------------

bool TcxCustomEdit::HandlesKeyBeforeContainer(WORD Key, TShiftState Shift)
{
    return GetDefaultButtonIndex() >= 0 && ShortCut(Key, Shift) == InternalGetActiveProperties()->ClickKey;
}

void TcxCustomEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    FEscHandled = false;
    // The click key skips the container, which might otherwise use it up before DoEditKeyDown can
    // press the default button.
    if (!HandlesKeyBeforeContainer(Key, Shift)) TcxContainer::KeyDown(Key, Shift);
    if (Key != 0) DoEditKeyDown(Key, Shift);
}

// Tries the clear key first, then the key of the default button, then the ordinary editing keys.
// Setting Key to 0 marks it as used, and callers go on only with a key that is not 0.
void TcxCustomEdit::DoEditKeyDown(WORD& Key, TShiftState Shift)
{
    if (Key == 0) return;
    TcxCustomEditProperties* P = InternalGetActiveProperties();
    const TShortCut SC = ShortCut(Key, Shift);
    if (P->ClearKey != 0 && SC == P->ClearKey) {
        ClearKeyWasPressed();
        Key = 0;
        return;
    }
    if (GetDefaultButtonIndex() >= 0 && SC == P->ClickKey) {
        // The character of the same key must not reach the text.
        MSG Msg;
        if (!PeekMessage(&Msg, HandleAllocated() ? GetHandle() : nullptr, WM_CHAR, WM_CHAR, PM_REMOVE) && FInnerEdit &&
            FInnerEdit->GetControl()->HandleAllocated())
            PeekMessage(&Msg, FInnerEdit->GetControl()->GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
        ClickDefaultButton();
        Key = 0;
        return;
    }
    if (AllowsEditKey(Key, Shift)) {
        if (Key == VK_TAB && Focused() && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !P->WantsTabKey()) {
            HandleTabKey(Shift);
            DoAfterKeyDown(Key, Shift);
            // The handler may have used the key itself, in which case the focus stays where it is.
            if (Key == 0) return;
            Key = 0;
            if (TCustomForm* Form = GetParentForm())
                Form->SelectNext(Form->GetActiveControl(), !Shift.Contains(ssShift), true);
            // If the focus ended on the editor's own window, for instance with no other control to
            // go to, it is passed to the inner edit.
            if (HandleAllocated() && FInnerEdit && GetFocus() == GetHandle()) FInnerEdit->SafelySetFocus();
            return;
        }
        if (Key == VK_RETURN && P->ValidateOnEnter) {
            Key = 0;
            // Events from validating and posting are held until both are done, and released even
            // if validation throws.
            LockChangeEvents(true);
            auto Unlock = guard::on_exit([this] { LockChangeEvents(false, true); });
            if (ValidateEdit(true) && CanPostEditValue()) PostEditValue(false);
        } else if (Key == VK_ESCAPE && FModifiedAfterEnter) {
            RevertEditValue();
            FEscHandled = true;
            Key = 0;
        }
        if (HandlesNavigationKeys()) return;
        // Only Page Up, Page Down, End, Home and the arrows (codes 0x21 to 0x28) go on to
        // OnAfterKeyDown from here. A key already used, now 0, also stops at this test. Keys
        // refused by AllowsEditKey skip this block, reach the handler and are then used up.
        if (Key < VK_PRIOR || Key > VK_DOWN) return;
    }
    DoAfterKeyDown(Key, Shift);
    Key = 0;
}

void TcxCustomEdit::ClearKeyWasPressed()
{
    const bool Saved = FUserAction;
    FUserAction = true;
    auto Restore = guard::on_exit([&] { FUserAction = Saved; });
    // Only a value really cleared counts as validated: a refused clear keeps
    // whatever was typed, and that still has to pass validation.
    const Variant Before = FEditValue;
    bool Cleared = false;
    if (FEditValueChangingLockCount == 0 && DoEditing()) {
        InternalSetEditValue(Null(), true);
        // The value is read back because InternalSetEditValue can still refuse the change.
        Cleared = VarIsNull(FEditValue);
    }
    // Set last, since marking the editor modified inside InternalSetEditValue resets this flag.
    if (Cleared) FValidated = true;
    (void)Before;
}

void TcxCustomEdit::DoAfterKeyDown(WORD& Key, TShiftState Shift)
{
    if (OnAfterKeyDown) OnAfterKeyDown(this, Key, Shift);
}

void TcxCustomEdit::KeyPress(char32_t& Key)
{
    // The character that follows a reverting Escape belongs to the same key press, so it is
    // swallowed as well.
    if (Key == 27 && FEscHandled) {
        FEscHandled = false;
        Key = 0;
        return;
    }
    TcxContainer::KeyPress(Key);
    if (Key != 0) DoEditKeyPress(Key);
}

void TcxCustomEdit::KeyUp(WORD& Key, TShiftState Shift)
{
    TcxContainer::KeyUp(Key, Shift);
    if (Key != 0) DoEditKeyUp(Key, Shift);
}

bool TcxCustomEdit::AllowsEditKey(WORD& Key, TShiftState Shift)
{
    // The order of the tests matters: DoEditing may start an edit in the data, so it is asked only
    // for a key that edits, and only while nothing is modified yet.
    return FDataBinding->DataModified() || !IsEditKey(Key, Shift) || DoEditing();
}

bool TcxCustomEdit::AcceptsChar(char32_t Key) { return InternalGetActiveProperties()->IsValidChar(Key); }

bool TcxCustomEdit::FilterEditChar(char32_t& Key)
{
    // Control characters below 32 are not checked against the accepted ones. An unacceptable
    // character beeps, while one refused because editing is not allowed disappears silently.
    if (Key >= 32 && !AcceptsChar(Key)) {
        Key = 0;
        MessageBeep(0);
    } else if (!FDataBinding->DataModified() && IsEditChar(Key) && !DoEditing()) {
        Key = 0;
    }
    return Key != 0;
}

void TcxCustomEdit::ClickDefaultButton()
{
    const int Index = GetDefaultButtonIndex();
    if (Index >= 0) DoButtonClick(Index);
}

void TcxCustomEdit::DoButtonClick(int ButtonIndex)
{
    // Handlers get the index in the button collection, not the one in the view. It is read first
    // because a handler may change the view.
    const int Collection = GetViewInfo()->GetButton(ButtonIndex)->ButtonIndex;
    if (FProperties->OnButtonClick) FProperties->OnButtonClick(this, Collection);
    if (FRepositoryItem && FRepositoryItem->GetProperties()->OnButtonClick)
        FRepositoryItem->GetProperties()->OnButtonClick(this, Collection);
}

bool TcxCustomEdit::IsFocusedOrActive()
{
    if (Focused()) return true;
    TCustomForm* Form = GetParentForm();
    if (!Form) return false;
    TWinControl* Active = Form->GetActiveControl();
    // The form's active control counts even when its window does not hold the focus, as when
    // another program is in front.
    return Active == this || (FInnerEdit && Active == FInnerEdit->GetControl());
}

bool TcxCustomEdit::HasWindow(HWND Wnd)
{
    if (!Wnd) return false;
    if (HandleAllocated() && (Wnd == GetHandle() || IsChild(GetHandle(), Wnd))) return true;
    return false;
}

bool TcxCustomEdit::CanUseMouseWheel(TShiftState Shift)
{
    // An in-place editor leaves the wheel to its container unless its settings claim it or Ctrl is
    // held.
    return !FInPlace || InternalGetActiveProperties()->UseMouseWheel || Shift.Contains(ssCtrl);
}

// ---- mouse -----------------------------------------------------------------------------------

void TcxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The press that activated the editor went to its container, so Windows reports no double
    // click here. A second press within the timer's span stands for it, except on a button, where
    // it is a plain press.
    if (Button == mbLeft && FActivationClickTimer->GetEnabled()) {
        FActivationClickTimer->SetEnabled(false);
        if (GetButtonIndexAt(TPoint{X, Y}) < 0) DblClick();
    }
    TcxContainer::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && HandleAllocated() && GetCapture() == GetHandle()) {
        const int Index = GetButtonIndexAt(TPoint{X, Y});
        // Recorded only if the base class captured the mouse and the refresh really shows the
        // button as pressed.
        if (Index >= 0 && GetViewInfo()->GetButton(Index)->State == ebsPressed) FCaptureButtonIndex = Index;
    }
}

void TcxCustomEdit::DblClick()
{
    TPoint P;
    GetMouseCursorPos(P);
    if (HandleAllocated()) P = ScreenToClient(P);
    if (GetButtonIndexAt(P) < 0) {
        TcxContainer::DblClick();
        return;
    }
    TShiftState Shift = GetCurrentShiftState();
    // The second press of a double click on a button is replayed as an ordinary press, so fast
    // clicking presses the button each time.
    Shift.Include(ssLeft);
    MouseDown(mbLeft, Shift, P.x, P.y);
    Click();
}

void TcxCustomEdit::ProcessViewInfoChanges(TcxCustomEditViewInfo* OldViewInfo, bool)
{
    TcxCustomEditViewInfo* V = GetViewInfo();
    if (OldViewInfo->PressedButton == V->PressedButton && OldViewInfo->HotButton == V->HotButton) return;
    if (OldViewInfo->PressedButton >= 0) {
        DoButtonUp(OldViewInfo->PressedButton);
        // A click needs the mouse to be on the button that was pressed. If button 1 was pressed
        // and is now hot, it is released and clicked; if button 2 is hot, button 1 is only
        // released.
        if (OldViewInfo->PressedButton == V->HotButton && V->HotButton < V->GetButtonCount())
            DoButtonClick(OldViewInfo->PressedButton);
    }
    if (V->PressedButton >= 0 && OldViewInfo->PressedButton < 0) DoButtonDown(V->PressedButton);
}

// ---- focus -----------------------------------------------------------------------------------

void TcxCustomEdit::DoEnter()
{
    // Entry handlers and display updates may touch the modified flags, so the pair is kept aside
    // meanwhile.
    SaveModified();
    TcxContainer::DoEnter();
    if (SyncsDisplayOnFocusChange()) {
        FDataBinding->UpdateDisplayValue();
        SynchronizeDisplayValue();
    }
    // RevertEditValue returns to this value when the editor is not bound to data.
    if (InternalGetActiveProperties()->CanResetEditValue()) FPrevEditValue = FEditValue;
    RestoreModified();
    FModifiedAfterEnter = false;
}

void TcxCustomEdit::DoExit()
{
    const bool Saved = FUserAction;
    FUserAction = false;
    auto Restore = guard::on_exit([&] { FUserAction = Saved; });
    HandleExit(true);
}

// Validates and posts pending typing, refreshes the display, and only then lets the base class
// report the exit. A value found invalid ends the exit early, without that report.
void TcxCustomEdit::HandleExit(bool CallInherited)
{
    if (IsDestroying() || FErrorFocusGuard) return;
    SaveModified();
    bool Restored = false;
    // The saved pair must come off the stack exactly once. The normal path does this itself before
    // the base exit; the guard covers early returns and exceptions.
    auto RestorePair = guard::on_exit([&] {
        if (!Restored) RestoreModified();
    });
    if (FModifiedAfterEnter) {
        LockChangeEvents(true);
        bool Valid = false;
        {
            // If validating or posting throws, the lock is released here and pending events fire.
            // Otherwise the call below releases it and drops them for an invalid value.
            auto Unlock = guard::on_failure([this] { LockChangeEvents(false, true); });
            Valid = ValidateEdit(true);
            if (Valid && !FInPlace && CanPostEditValue()) PostEditValue(false);
        }
        LockChangeEvents(false, Valid);
        if (!Valid) return;
    }
    if (SyncsDisplayOnFocusChange()) FDataBinding->UpdateDisplayValue();
    UpdateDrawValue();
    RefreshStateAtCursor(false);
    Restored = true;
    RestoreModified();
    if (CallInherited) TcxContainer::DoExit();
    FModifiedAfterEnter = false;
}

void TcxCustomEdit::FocusChanged()
{
    if (IsDestroying() || FErrorFocusGuard) return;
    const bool Now = Focused();
    // The focus may move between the editor and its inner edit without the editor losing it; the
    // redrawing below is then not needed.
    if (Now == FFocusedState) {
        TcxContainer::FocusChanged();
        return;
    }
    FFocusedState = Now;
    TcxContainer::FocusChanged();
    UpdateDrawValue();
    TCustomForm* Form = GetParentForm();
    // A modal form that is already hidden with a result other than cancel still gets its value
    // validated, but without raising an error.
    if (Form && !Form->GetVisible() && Form->FormState.Contains(fsModal) && Form->ModalResult != mrNone &&
        Form->ModalResult != mrCancel)
        ValidateEdit(false);
}

void TcxCustomEdit::CreateHandle()
{
    TcxContainer::CreateHandle();
    // A window recreated while the editor is focused must pass the focus on to the inner edit
    // again.
    if (FInnerEdit && Focused()) FInnerEdit->SafelySetFocus();
}

// ---- in-place activation ---------------------------------------------------------------------

void TcxCustomEdit::Activate(TcxCustomEditData*& EditData)
{
    // The edit data is created at the first activation and returned through the reference, so the
    // caller can pass it in again next time.
    if (!EditData && GetEditDataClass()) EditData = CreateAs<TcxCustomEditData>(GetEditDataClass(), this);
    FEditData = EditData;
    if (FEditData && FEditData->Cleared) {
        ResetEditData();
        FEditData->Cleared = false;
    }
    SetVisible(true);
    // The editor is made visible first, because a hidden control cannot take the focus.
    if (HandleAllocated() && CanFocus()) {
        SetFocus();
        if (InternalGetActiveProperties()->GetAutoSelect()) SelectAll();
    }
    SynchronizeDisplayValue();
    // Showing, focusing and selecting are no edits, so the editor starts out unmodified whatever
    // they did.
    SetEditModified(false);
}

void TcxCustomEdit::ActivateByKey(char32_t Key, TcxCustomEditData*& EditData)
{
    HookInnerEditWndProc();
    auto Unhook = guard::on_exit([this] { UnhookInnerEditWndProc(); });
    Activate(EditData);
    if (!ForwardsActivationKey(Key) || !HandleAllocated()) return;
    // The text boxes take Ctrl+V and Ctrl+X as the key goes down, and that
    // press went to the control that opened this editor: the character it
    // made stands for the command.
    if (Key == 0x16)
        SendMessage(GetHandle(), WM_PASTE, 0, 0);
    else if (Key == 0x18)
        SendMessage(GetHandle(), WM_CUT, 0, 0);
    else
        SendMessage(GetHandle(), WM_CHAR, Key, 0);
}

void TcxCustomEdit::InnerEditWndProc(TMessage& Message)
{
    if (FHookedInnerWnd)
        Message.Result =
            CallWindowProc(FInnerEditSavedProc, FHookedInnerWnd, Message.Msg, Message.WParam, Message.LParam);
}

void TcxCustomEdit::HookInnerEditWndProc()
{
    // Hooking twice would save the hook as the original procedure, and forwarding a message would
    // then call itself without end.
    if (!FInnerEdit || FHookedInnerWnd) return;
    TWinControl* Inner = FInnerEdit->GetControl();
    if (!Inner) return;
    HWND Wnd = Inner->GetHandle();
    FHookedInnerWnd = Wnd;
    FInnerEditSavedProc = SetWindowProc(Wnd, [this](HWND, UINT Msg, WPARAM W, LPARAM L) -> LRESULT {
        TMessage M;
        M.Msg = Msg;
        M.WParam = W;
        M.LParam = L;
        InnerEditWndProc(M);
        return M.Result;
    });
}

void TcxCustomEdit::UnhookInnerEditWndProc()
{
    if (!FHookedInnerWnd) return;
    HWND Wnd = FHookedInnerWnd;
    FHookedInnerWnd = nullptr;
    // A window destroyed during the activation took its procedure with it.
    if (IsWindow(Wnd)) SetWindowProc(Wnd, FInnerEditSavedProc);
    FInnerEditSavedProc = nullptr;
}

void TcxCustomEdit::ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& EditData)
{
    Activate(EditData);
    TPoint P{X, Y};
    // X and Y arrive in the parent's coordinates and are converted to the editor's own through the
    // screen.
    if (GetParent()) P = ScreenToClient(GetParent()->ClientToScreen(P));
    if (HandleAllocated()) {
        const LPARAM Where = MAKELPARAM(P.x, P.y);
        if (Shift.Contains(ssLeft)) {
            SendMessage(GetHandle(), WM_LBUTTONDOWN, ShiftStateToMouseKeys(Shift), Where);
            // The button may have been released during activation, with the release sent
            // elsewhere. The high bit tells whether it is down now; if it is not, the capture
            // would otherwise stay with the editor.
            if (GetCapture() == GetHandle() && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) ReleaseCapture();
        } else {
            SendMessage(GetHandle(), WM_LBUTTONUP, ShiftStateToMouseKeys(Shift), Where);
        }
    }
    // Started only after the replayed press, which would otherwise be counted as the second click
    // itself.
    FActivationClickTimer->SetEnabled(true);
}

void TcxCustomEdit::ActivationTimerTick(TObject*)
{
    // Switches itself off, so the timer fires once per activation.
    FActivationClickTimer->SetEnabled(false);
}

// ---- messages --------------------------------------------------------------------------------

void TcxCustomEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_COPY:
        CopyToClipboard();
        return;
    case WM_CUT: {
        const bool Saved = FUserAction;
        FUserAction = true;
        auto Restore = guard::on_exit([&] { FUserAction = Saved; });
        // Cutting from a read-only editor, or one without data, copies the text and leaves the
        // value alone.
        if (InternalGetActiveProperties()->GetReadOnly() || !FDataBinding->IsDataAvailable())
            CopyToClipboard();
        else
            CutToClipboard();
        return;
    }
    case WM_PASTE:
        if (!InternalGetActiveProperties()->GetReadOnly() && FDataBinding->IsDataAvailable()) {
            const bool Saved = FUserAction;
            FUserAction = true;
            auto Restore = guard::on_exit([&] { FUserAction = Saved; });
            PasteFromClipboard();
        }
        return;
    case CM_SHOWINGCHANGED:
        TcxContainer::Dispatch(Message);
        // The inner control is laid out after the base class has handled the showing, when the
        // window can exist.
        if (GetVisible()) AdjustInnerControl();
        return;
    default:
        TcxContainer::Dispatch(Message);
    }
}

void TcxCustomEdit::CMDialogChar(TMessage& Message)
{
    char32_t Key = static_cast<char32_t>(Message.WParam);
    // Letters are compared in upper case, so "a" (97) becomes "A" (65) before it is matched with
    // the captions' accelerators.
    if (Key >= 'a' && Key <= 'z') Key -= 32;
    TcxCustomEditViewInfo* V = GetViewInfo();
    TcxEditButtons* Buttons = InternalGetActiveProperties()->GetButtons();
    for (int i = 0; Key != 0 && i < V->GetButtonCount(); ++i) {
        // A button group's view lists its own buttons, which are no edit
        // buttons and have no accelerators of these.
        const int Index = V->GetButton(i)->ButtonIndex;
        if (Index < 0 || Index >= Buttons->GetCount()) continue;
        TcxEditButton* Button = Buttons->GetItem(Index);
        if (Button->GetEnabled() && GetHotkey(Button->GetCaption()) == Key) {
            // DoButtonClick expects the position in the view, hence i and not the collection
            // index.
            DoButtonClick(i);
            Message.Result = 1;
            return;
        }
    }
    TcxContainer::CMDialogChar(Message);
}

// ---- edit data and the in-place edit list ----------------------------------------------------

TcxCustomEditData::TcxCustomEditData(TComponent* AEdit)
    : FEdit(dynamic_cast<TcxCustomEdit*>(AEdit)), FNotificator(std::make_unique<TcxFreeNotificator>(nullptr))
{
    // Either object may be freed first: this clears the link when the editor goes, and the
    // destructor clears the editor's link when the data goes.
    FNotificator->OnFreeNotification = [this](TComponent* Sender) {
        if (Sender == FEdit) FEdit = nullptr;
    };
    if (FEdit) FNotificator->AddSender(FEdit);
    // The editor does not point at this object yet, so it stays marked as cleared and Activate
    // resets the editor for it.
    Clear();
}

TcxCustomEditData::~TcxCustomEditData()
{
    if (FEdit && FEdit->FEditData == this) FEdit->FEditData = nullptr;
    FNotificator.reset();
}

void TcxCustomEditData::Clear()
{
    Cleared = true;
    // An editor using this data is reset at once; otherwise the mark stays set until the next
    // activation.
    if (FEdit && FEdit->FEditData == this) {
        FEdit->ResetEditData();
        Cleared = false;
    }
}

TcxInplaceEditList::~TcxInplaceEditList()
{
    Clear();
}

TcxCustomEdit* TcxInplaceEditList::CreateEdit(TcxCustomEditProperties* Properties)
{
    // The editor has no owner, so the list must delete it, which RemoveItemAt does.
    TcxCustomEdit* Edit = CreateInplaceEdit(Properties->GetEditClass(), nullptr);
    Edit->SetVisible(false);
    return Edit;
}

TcxCustomEdit* TcxInplaceEditList::GetEdit(TcxCustomEditProperties* Properties)
{
    const int Index = FindItem(Properties);
    TcxCustomEdit* Edit;
    if (Index >= 0) {
        Edit = FItems[Index].Edit;
    } else {
        Edit = CreateEdit(Properties);
        FItems.push_back(Item{Edit, Properties});
    }
    // Copying the settings may raise change events that mean nothing to the user; they are held
    // and then dropped.
    Edit->LockChangeEvents(true);
    auto Unlock = guard::on_exit([Edit] { Edit->LockChangeEvents(false, false); });
    // The settings are copied at each request, so a reused editor picks up changes made to them
    // since the last time.
    Edit->GetProperties()->Assign(Properties);
    return Edit;
}

TcxCustomEdit* TcxInplaceEditList::GetEditByPropertiesClass(TClass PropertiesClass)
{
    for (const Item& I : FItems)
        if (I.Edit->GetProperties()->ClassType() == PropertiesClass) return I.Edit;
    // The temporary properties serve only to learn which editor class belongs to them. The new
    // entry is filed under the editor's own properties.
    std::unique_ptr<TcxCustomEditProperties> Probe(CreateAs<TcxCustomEditProperties>(PropertiesClass, nullptr));
    TcxCustomEdit* Edit = CreateInplaceEdit(Probe->GetEditClass(), nullptr);
    FItems.push_back(Item{Edit, Edit->GetProperties()});
    return Edit;
}

int TcxInplaceEditList::FindItem(TcxCustomEditProperties* Properties) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Properties == Properties) return static_cast<int>(i);
    return -1;
}

void TcxInplaceEditList::DropItem(TcxCustomEditProperties* Properties)
{
    // Properties without an entry give -1, which RemoveItemAt ignores.
    RemoveItemAt(FindItem(Properties));
}

void TcxInplaceEditList::RemoveItemAt(int Index)
{
    if (Index < 0 || Index >= GetCount()) return;
    TcxCustomEdit* Edit = FItems[Index].Edit;
    // The entry leaves the list before the editor is deleted, so nothing run by the deletion can
    // find it there.
    FItems.erase(FItems.begin() + Index);
    Edit->SetParent(nullptr);
    delete Edit;
}

void TcxInplaceEditList::Clear()
{
    // Removing from the end keeps the remaining indexes valid.
    for (int i = GetCount() - 1; i >= 0; --i) RemoveItemAt(i);
}
