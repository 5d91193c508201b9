// Edit-carrying items: their values in the control's data controller, the
// editor properties they paint and edit with, their data binding, options and
// styles, and the value-type names a binding is given.

#include <cassert>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

// ---- value-type names --------------------------------------------------------------------

namespace {
// Exists between StartInplaceContainer and StopInplaceContainer and is null outside that span,
// which the data binding checks for.
std::unique_ptr<TcxValueTypeClassRepository> gValueTypeRepository;
}

int TcxValueTypeClassRepository::AddValueTypeName(const String& Name, TcxValueTypeClass Class)
{
    // A class is registered once. Adding it again under another name returns the first index and
    // drops the new name: after "Boolean" at 0 and "String" at 1, adding the string class as
    // "Text" returns 1.
    for (size_t I = 0; I < FItems.size(); ++I)
        if (FItems[I].second == Class) return static_cast<int>(I);
    FItems.emplace_back(Name, Class);
    return static_cast<int>(FItems.size()) - 1;
}

TcxValueTypeClass TcxValueTypeClassRepository::GetClassByName(const String& Name) const
{
    // Names are compared without regard to case; an unknown name gives null.
    for (const auto& Item : FItems)
        if (SameText(Item.first, Name)) return Item.second;
    return nullptr;
}

// Gives an empty string for a class that was never registered.
String TcxValueTypeClassRepository::GetNameByClass(TcxValueTypeClass Class) const
{
    for (const auto& Item : FItems)
        if (Item.second == Class) return Item.first;
    return String();
}

TcxValueTypeClassRepository* cxValueTypeClassRepository()
{
    return gValueTypeRepository.get();
}

// Must run before value types are set by name. A second call starts over with a fresh repository.
void StartInplaceContainer()
{
    gValueTypeRepository = std::make_unique<TcxValueTypeClassRepository>();
    TcxValueTypeClassRepository* R = gValueTypeRepository.get();
    R->AddValueTypeName("Boolean", cxValueTypeClass<TcxBooleanValueType>());
    R->AddValueTypeName("String", cxValueTypeClass<TcxStringValueType>());
    R->AddValueTypeName("Integer", cxValueTypeClass<TcxIntegerValueType>());
    R->AddValueTypeName("Currency", cxValueTypeClass<TcxCurrencyValueType>());
    R->AddValueTypeName("Float", cxValueTypeClass<TcxFloatValueType>());
    R->AddValueTypeName("DateTime", cxValueTypeClass<TcxDateTimeValueType>());
    R->AddValueTypeName("Variant", cxValueTypeClass<TcxVariantValueType>());
}

void StopInplaceContainer()
{
    // The hook is removed first, while the module's data is still there.
    RemoveDragMouseHook();
    gValueTypeRepository.reset();
}

// ---- data binding ------------------------------------------------------------------------

TcxCustomItemDataBinding::TcxCustomItemDataBinding(TPersistent* AOwner) : TcxOwnedPersistent(AOwner) {}

TcxCustomItemDataBinding::~TcxCustomItemDataBinding() = default;

void TcxCustomItemDataBinding::Init()
{
    // The provider is made here and not in the constructor. CreateSubObjects calls this straight
    // after creating the binding; until then GetDefaultValuesProvider returns null.
    FDefaultValuesProvider.reset(CreateAs<TcxCustomEditDefaultValuesProvider>(GetDefaultValuesProviderClass(), this));
}

TcxCustomInplaceEditContainer* TcxCustomItemDataBinding::GetItem() const
{
    // The cast is unchecked, so a binding may only be created with an edit container as its owner.
    return static_cast<TcxCustomInplaceEditContainer*>(FOwner);
}

// Finds the editor registered for the binding's value type. GetDefaultEditProperties falls back on
// it when the item has neither a repository item nor properties of its own.
TcxEditRepositoryItem* TcxCustomItemDataBinding::GetDefaultRepositoryItem()
{
    TcxEditDataRegisteredRepositoryItems* Items = GetEditDataRegisteredRepositoryItems();
    return Items ? Items->GetItem(GetValueTypeClass()) : nullptr;
}

IcxEditDefaultValuesProvider* TcxCustomItemDataBinding::GetDefaultValuesProvider(TcxCustomEditProperties*)
{
    return FDefaultValuesProvider.get();
}

TcxValueTypeClass TcxCustomItemDataBinding::GetValueTypeClass() const
{
    return cxValueTypeClass<TcxStringValueType>();
}

void TcxCustomItemDataBinding::ValueTypeClassChanged()
{
    TcxCustomInplaceEditContainer* Item = GetItem();
    // An item without a control has no data controller to tell. SetEditingControl calls this
    // method again once the item is attached.
    if (TcxCustomDataController* DC = Item->GetDataController())
        DC->ChangeValueTypeClass(Item->GetItemIndex(), GetValueTypeClass());
    // The default editor is chosen by value type, so a new type can mean new properties.
    Item->UpdatePropertiesValue();
}

void TcxItemDataBinding::Assign(TPersistent* Source)
{
    if (auto* S = dynamic_cast<TcxItemDataBinding*>(Source)) {
        // The name is tried first and the class second. The second call covers a class that has no
        // registered name; when the name was found it changes nothing.
        SetValueType(S->GetValueType());
        SetValueTypeClass(S->GetValueTypeClass());
        return;
    }
    TcxCustomItemDataBinding::Assign(Source);
}

TcxValueTypeClass TcxItemDataBinding::GetValueTypeClass() const
{
    // A null field stands for the default type, which is the string type.
    return FValueTypeClass ? FValueTypeClass : TcxCustomItemDataBinding::GetValueTypeClass();
}

void TcxItemDataBinding::SetValueTypeClass(TcxValueTypeClass Value)
{
    // Compares with the effective class, so choosing the string type on a binding that was never
    // set changes nothing and the field stays null.
    if (GetValueTypeClass() == Value) return;
    FValueTypeClass = Value;
    ValueTypeClassChanged();
}

String TcxItemDataBinding::GetValueType() const
{
    TcxValueTypeClassRepository* R = cxValueTypeClassRepository();
    return R ? R->GetNameByClass(GetValueTypeClass()) : String();
}

void TcxItemDataBinding::SetValueType(const String& Value)
{
    TcxValueTypeClassRepository* R = cxValueTypeClassRepository();
    TcxValueTypeClass Class = R ? R->GetClassByName(Value) : nullptr;
    // An unknown name, or a call made while no repository exists, leaves the present type as it
    // is.
    if (Class) SetValueTypeClass(Class);
}

bool TcxItemDataBinding::IsValueTypeStored() const
{
    return FValueTypeClass != cxValueTypeClass<TcxStringValueType>();
}

// ---- item options ------------------------------------------------------------------------

TcxCustomInplaceEditContainer* TcxCustomEditContainerItemOptions::GetItem() const
{
    return static_cast<TcxCustomInplaceEditContainer*>(FOwner);
}

void TcxCustomEditContainerItemOptions::Changed()
{
    // The options may have no owner, in which case there is no view to refresh.
    if (GetItem()) GetItem()->Changed();
}

void TcxCustomEditContainerItemOptions::SetEditing(bool Value)
{
    if (FEditing == Value) return;
    FEditing = Value;
    // Forbidding editing also closes the editor if this item is the one being edited.
    if (!Value && GetItem() && GetItem()->GetEditing()) GetItem()->SetEditing(false);
}

void TcxCustomEditContainerItemOptions::SetFiltering(bool Value)
{
    if (FFiltering == Value) return;
    FFiltering = Value;
    Changed();
}

void TcxCustomEditContainerItemOptions::SetShowEditButtons(TcxEditItemShowEditButtons Value)
{
    if (FShowEditButtons == Value) return;
    FShowEditButtons = Value;
    Changed();
}

void TcxCustomEditContainerItemOptions::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxCustomEditContainerItemOptions*>(Source);
    if (!S) {
        TcxOwnedPersistent::Assign(Source);
        return;
    }
    // The setters are used where a change has effects, such as closing an open editor or
    // refreshing the view. The plain fields further down are copied without telling anyone.
    SetEditing(S->GetEditing());
    SetFiltering(S->GetFiltering());
    SetFocusing(S->GetFocusing());
    SetIncSearch(S->GetIncSearch());
    SetShowEditButtons(S->GetShowEditButtons());
    Customizing = S->Customizing;
    Moving = S->Moving;
    Sorting = S->Sorting;
    FTabStop = S->FTabStop;
}

// ---- item styles -------------------------------------------------------------------------

void TcxEditContainerStyles::Assign(TPersistent* Source)
{
    if (auto* S = dynamic_cast<TcxEditContainerStyles*>(Source)) SetContent(S->GetContent());
    TcxStyles::Assign(Source);
}

void TcxEditContainerStyles::Changed(int Index)
{
    TcxStyles::Changed(Index);
    auto* Item = dynamic_cast<TcxCustomInplaceEditContainer*>(GetOwner());
    // An item outside a control has no view to refresh.
    if (Item && Item->GetEditingControl()) Item->GetEditingControl()->ViewChanged();
}

// ---- the data controller -----------------------------------------------------------------

TcxControlDataController::TcxControlDataController(TcxEditingControl* AControl)
    : TcxDataController(AControl), FControl(AControl)
{
}

TObject* TcxControlDataController::GetItem(int AItemIndex) const
{
    return FControl->GetContainer(AItemIndex);
}

int TcxControlDataController::GetItemIndexByItem(TObject* AItem) const
{
    auto* Item = dynamic_cast<TcxCustomInplaceEditContainer*>(AItem);
    // Gives -1 for null or for an object that is not an edit container.
    return Item ? Item->GetItemIndex() : -1;
}

void TcxControlDataController::UpdateItemIndexes()
{
    FControl->UpdateItemIndexes();
}

TcxEditValueSource TcxControlDataController::GetItemEditValueSource(int AItemIndex)
{
    TcxCustomInplaceEditContainer* Item = FControl->GetContainer(AItemIndex);
    TcxCustomEditProperties* P = Item->GetCurrentProperties();
    // Decides whether the editor reads and writes display text or the raw value. An item without
    // properties uses the value.
    return P && P->CanUseDataDisplayText(1) ? evsText : evsValue;
}

void TcxControlDataController::UpdateControl(TcxUpdateControlInfo* AInfo)
{
    // The base class handles the update first, so the control is told afterwards.
    TcxDataController::UpdateControl(AInfo);
    FControl->DataControllerUpdate(AInfo);
}

void TcxControlDataController::UpdateData()
{
    FControl->UpdateData();
}

// ---- the item ----------------------------------------------------------------------------

TcxCustomInplaceEditContainer::TcxCustomInplaceEditContainer(TComponent* AOwner) : TComponent(AOwner) {}

// Builds the options, styles and data binding, whose classes the item supplies. It must run once
// after construction and before the item is used, because other methods reach these objects
// without a null check.
void TcxCustomInplaceEditContainer::CreateSubObjects()
{
    assert(!FOptions && "companions are made once");
    FOptions.reset(CreateAs<TcxCustomEditContainerItemOptions>(GetOptionsClass(), this));
    FStyles.reset(CreateAs<TcxEditContainerStyles>(GetStylesClass(), this));
    FDataBinding.reset(CreateAs<TcxCustomItemDataBinding>(GetDataBindingClass(), this));
    // The binding needs its provider before UpdatePropertiesValue, which hands that provider to
    // the properties.
    FDataBinding->Init();
    UpdatePropertiesValue();
}

TcxCustomInplaceEditContainer::~TcxCustomInplaceEditContainer()
{
    FUpdatingProperties = true;   // nothing is recomputed while the item goes
    // Done while the item is still attached, so SetRepositoryItem can reach the controller and
    // have editors made from the shared properties removed.
    SetRepositoryItem(nullptr);
    // Closes the item's editor if it is open and takes the item off the control, while its
    // companions still exist.
    SetEditingControl(nullptr);
    FOptions.reset();
    FDataBinding.reset();
    FStyles.reset();
    FreeEditData();
    // The view data was created from the properties, so it goes before them.
    FEditViewData.reset();
    FProperties.reset();
}

void TcxCustomInplaceEditContainer::FreeEditData()
{
    delete FEditData;
    FEditData = nullptr;
}

void TcxCustomInplaceEditContainer::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxCustomInplaceEditContainer*>(Source);
    if (!S) {
        TComponent::Assign(Source);
        return;
    }
    FDataBinding->Assign(S->GetDataBinding());
    // The class comes before the properties: SetProperties copies into an existing object and does
    // nothing when the item has none of its own.
    SetPropertiesClass(S->GetPropertiesClass());
    SetProperties(S->GetOwnProperties());
    SetRepositoryItem(S->GetRepositoryItem());
    FStyles->Assign(S->GetStyles());
    OnGetEditProperties = S->OnGetEditProperties;
}

TcxCustomDataController* TcxCustomInplaceEditContainer::GetDataController()
{
    // Null while the item is in no control. The value accessors below use the result unchecked, so
    // they need an attached item; GetValueCount checks first and returns 0.
    return FEditingControl ? FEditingControl->GetDataController() : nullptr;
}

void TcxCustomInplaceEditContainer::GetValue(int RecordIndex, Variant& Value)
{
    Value = GetDataController()->GetValue(RecordIndex, FItemIndex);
}

void TcxCustomInplaceEditContainer::SetValue(int RecordIndex, const Variant& Value)
{
    GetDataController()->SetValue(RecordIndex, FItemIndex, Value);
}

void TcxCustomInplaceEditContainer::GetCurrentValue(Variant& Value)
{
    // Works on the data controller's focused record, whatever record is being drawn.
    GetValue(GetDataController()->GetFocusedRecordIndex(), Value);
}

void TcxCustomInplaceEditContainer::SetCurrentValue(const Variant& Value)
{
    SetValue(GetDataController()->GetFocusedRecordIndex(), Value);
}

int TcxCustomInplaceEditContainer::GetValueCount()
{
    return FEditingControl ? GetDataController()->GetRecordCount() : 0;
}

void TcxCustomInplaceEditContainer::GetDisplayValue(TcxCustomEditProperties* Properties, int RecordIndex,
                                                    Variant& Value)
{
    // Takes the data controller's display text when the properties allow it, and the stored value
    // otherwise.
    if (Properties && Properties->CanUseDataDisplayText(0))
        Value = Variant(GetDataController()->GetDisplayText(RecordIndex, FItemIndex));
    else
        GetValue(RecordIndex, Value);
}

void TcxCustomInplaceEditContainer::GetEditValue(Variant& Value)
{
    // Outside editing the result is an unassigned Variant. During editing with no records it is
    // Null, so the two cases can be told apart.
    if (!GetEditing()) {
        Value = Variant();
        return;
    }
    TcxCustomDataController* DC = GetDataController();
    if (DC->GetRecordCount() == 0)
        Value = Null();
    else
        Value = DC->GetEditValue(FItemIndex, FEditValueSource);
}

void TcxCustomInplaceEditContainer::SetEditValue(const Variant& Value)
{
    // Ignored unless this item is being edited, so a late call cannot write into another item's
    // edit.
    if (GetEditing()) GetDataController()->SetEditValue(FItemIndex, Value, FEditValueSource);
}

TcxValueTypeClass TcxCustomInplaceEditContainer::GetValueTypeClass()
{
    return FDataBinding->GetValueTypeClass();
}

bool TcxCustomInplaceEditContainer::CanFocus()
{
    return FOptions->GetFocusing();
}

bool TcxCustomInplaceEditContainer::CanTabStop()
{
    return FOptions->GetTabStop();
}

// Editing needs all of these: a control, an item that may take the focus, permission from both the
// control and the item, a data controller that is synchronized, and at least one record.
bool TcxCustomInplaceEditContainer::CanEdit()
{
    if (!FEditingControl || !CanFocus()) return false;
    IcxEditingControlOptions* O = FEditingControl->GetOptions();
    TcxCustomDataController* DC = GetDataController();
    return O->GetOptionsData()->GetEditing() && FOptions->GetEditing() &&
           DC->GetEditOperations().Contains(eoSynchronized) && DC->GetRecordCount() > 0;
}

bool TcxCustomInplaceEditContainer::CanInitEditing()
{
    return GetDataController()->CanInitEditing(FItemIndex);
}

bool TcxCustomInplaceEditContainer::GetEditing()
{
    TcxCustomControlController* C = GetController();
    return C && C->GetEditingController()->GetEditingItem() == this;
}

void TcxCustomInplaceEditContainer::SetEditing(bool Value)
{
    TcxCustomControlController* C = GetController();
    if (!C) return;
    if (Value)
        C->GetEditingController()->SetEditingItem(this);
    else if (GetEditing())
        C->GetEditingController()->SetEditingItem(nullptr);
}

bool TcxCustomInplaceEditContainer::GetFocused()
{
    TcxCustomControlController* C = GetController();
    return C && C->GetFocusedItem() == this;
}

void TcxCustomInplaceEditContainer::SetFocused(bool Value)
{
    // Setting false does nothing; the focus is not taken away through this method.
    if (Value && GetController()) GetController()->SetFocusedItem(this);
}

void TcxCustomInplaceEditContainer::CancelIncSearch()
{
    if (GetController()) GetController()->DoCancelIncSearch();
}

TcxCustomControlController* TcxCustomInplaceEditContainer::GetController()
{
    return FEditingControl ? FEditingControl->GetController() : nullptr;
}

TcxCanvas* TcxCustomInplaceEditContainer::GetControlCanvas()
{
    // Falls back on the screen canvas, so cells can be measured before the control has a window.
    if (FEditingControl && FEditingControl->HandleAllocated()) return FEditingControl->GetCxCanvas();
    return GetScreenCanvas();
}

TcxCustomEditStyle* TcxCustomInplaceEditContainer::GetEditStyle()
{
    return FEditingControl ? FEditingControl->GetEditStyle() : nullptr;
}

TcxEditCellViewInfo* TcxCustomInplaceEditContainer::GetFocusedCellViewInfo()
{
    TcxCustomControlController* C = GetController();
    return C ? C->GetFocusedCellViewInfo(this) : nullptr;
}

bool TcxCustomInplaceEditContainer::IsCellVisible()
{
    TcxEditCellViewInfo* Cell = GetFocusedCellViewInfo();
    // Both a focused cell and a visible part of it are needed. SetBounds empties ClipRect for a
    // cell that is out of view.
    return Cell && !RectIsEmpty(Cell->ClipRect);
}

// ---- properties ---------------------------------------------------------------------------

TcxCustomEditProperties* TcxCustomInplaceEditContainer::GetDefaultEditProperties()
{
    // The order of precedence is the repository item, then the item's own properties, then the
    // editor registered for the value type. Null is possible if none of them exists.
    if (FRepositoryItem) return FRepositoryItem->GetProperties();
    if (FProperties) return FProperties.get();
    TcxEditRepositoryItem* Default = FDataBinding->GetDefaultRepositoryItem();
    return Default ? Default->GetProperties() : nullptr;
}

TcxCustomEditProperties* TcxCustomInplaceEditContainer::GetProperties(void* Data)
{
    return GetPropertiesFromEvent(Data, FPropertiesValue, OnGetEditProperties);
}

void TcxCustomInplaceEditContainer::GetEditingProperties(void* Data, TcxCustomEditProperties*& Properties)
{
    // Starts from the properties passed in, not from FPropertiesValue, and asks a separate event,
    // so a cell can be edited with other properties than it is painted with.
    Properties = GetPropertiesFromEvent(Data, Properties, OnGetEditingProperties);
}

TcxCustomEditProperties* TcxCustomInplaceEditContainer::GetPropertiesFromEvent(
    void* Data, TcxCustomEditProperties* Properties, const TcxGetEditPropertiesEvent& Event)
{
    TcxCustomEditProperties* Result = Properties;
    if (Event) {
        TcxCustomEditProperties* P = Properties;
        // The handler may replace P with other properties. If it sets P to null, the original
        // properties are used.
        Event(this, Data, P);
        if (P) Result = P;
    }
    InitProperties(Result);
    return Result;
}

void TcxCustomInplaceEditContainer::InitProperties(TcxCustomEditProperties* Properties)
{
    if (!Properties) return;
    const bool WasLocked = Properties->IsLocked();
    Properties->LockUpdate(true);
    // Properties from a repository item can serve several items, and the last one to use them left
    // its own provider there. That is why this is done each time properties are fetched and not
    // once.
    Properties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider(Properties));
    Properties->LockUpdate(WasLocked && Properties->IsLocked());
}

// Picks the properties in force and rebuilds what depends on them. It runs whenever the repository
// item, the own properties, the value type or the control changes.
void TcxCustomInplaceEditContainer::UpdatePropertiesValue()
{
    // Stops re-entry, as a change made below can report back here through PropertiesChanged. The
    // destructor raises the same flag to keep this from running at all.
    if (GetComponentState().Contains(csDestroying) || FUpdatingProperties || !FDataBinding) return;
    FUpdatingProperties = true;
    // Lowers the flag even on an exception; otherwise later changes would all be ignored.
    auto Done = guard::on_exit([this] { FUpdatingProperties = false; });
    TcxEditingController* EC = GetController() ? GetController()->GetEditingController() : nullptr;
    // The edit data is kept while the editing controller has an editor or is hiding one, since
    // that editor may still be using it.
    if (!EC || (!EC->GetEdit() && !EC->IsHiding())) FreeEditData();
    // The old view data was made from the old properties, so it is dropped before FPropertiesValue
    // moves on.
    FEditViewData.reset();
    FPropertiesValue = GetDefaultEditProperties();
    InitProperties(FPropertiesValue);
    // View data needs the control's edit style, so a detached item has none and
    // GetEditDefaultHeight then returns 0.
    if (FEditingControl && FPropertiesValue) FEditViewData.reset(CreateEditViewData(FPropertiesValue, nullptr));
    if (FPropertiesValue && !FPropertiesValue->OnPropertiesChanged)
        FPropertiesValue->OnPropertiesChanged = [this](TObject*) { PropertiesChanged(); };
    PropertiesValueChanged();
}

void TcxCustomInplaceEditContainer::PropertiesChanged()
{
    UpdatePropertiesValue();
}

void TcxCustomInplaceEditContainer::Changed()
{
    if (FEditingControl) FEditingControl->ViewChanged();
}

void TcxCustomInplaceEditContainer::DataChanged()
{
    FDataBinding->DataChanged();
    UpdatePropertiesValue();
}

String TcxCustomInplaceEditContainer::GetPropertiesClassName() const
{
    return FProperties ? FProperties->ClassType()->ClassName() : String();
}

void TcxCustomInplaceEditContainer::SetPropertiesClassName(const String& Value)
{
    if (Value == GetPropertiesClassName()) return;
    // An empty name leads to a null class, which drops the item's own properties and returns it to
    // the repository or default ones.
    TClass Class = nullptr;
    if (!Value.empty()) {
        Class = GetRegisteredEditProperties()->FindByClassName(Value);
        // An unknown name must not cost the item its own properties (display
        // format, items, buttons): refuse it, naming it.
        if (!Class) throw Exception("未知的编辑器属性类：\"" + Value + "\"");
    }
    SetPropertiesClass(Class);
}

void TcxCustomInplaceEditContainer::SetPropertiesClass(TClass Value)
{
    // Nothing to do when the class is the same and the object is there exactly when a class is
    // set. The second test lets the call through if the two disagree.
    if (FPropertiesClass == Value && (FProperties != nullptr) == (Value != nullptr)) return;
    // FPropertiesValue is a plain pointer that may refer to the object about to be deleted, so it
    // is cleared first.
    if (FPropertiesValue == FProperties.get()) FPropertiesValue = nullptr;
    // Editors made for these properties are removed while the properties still exist, as they are
    // looked up by them.
    if (GetController() && FProperties) GetController()->GetEditingController()->RemoveEdit(FProperties.get());
    FreeEditData();
    FEditViewData.reset();
    FProperties.reset();
    FPropertiesClass = Value;
    if (Value) FProperties.reset(CreateAs<TcxCustomEditProperties>(Value, this));
    UpdatePropertiesValue();
}

void TcxCustomInplaceEditContainer::SetProperties(TcxCustomEditProperties* Value)
{
    // Copies the contents and takes no ownership of Value. Without own properties, or with null,
    // nothing happens.
    if (FProperties && Value) FProperties->Assign(Value);
}

void TcxCustomInplaceEditContainer::SetRepositoryItem(TcxEditRepositoryItem* Value)
{
    if (FRepositoryItem == Value) return;
    if (FRepositoryItem) {
        FRepositoryItem->RemoveListener(this);
        // Removes the editors made from the old shared properties while FRepositoryItem still
        // points to them.
        if (GetController()) GetController()->GetEditingController()->RemoveEdit(FRepositoryItem->GetProperties());
    }
    FRepositoryItem = Value;
    // As a listener the item hears when the shared properties change or the repository item is
    // removed, and reacts through the two methods below.
    if (FRepositoryItem) FRepositoryItem->AddListener(this);
    UpdatePropertiesValue();
}

void TcxCustomInplaceEditContainer::ItemRemoved(TcxEditRepositoryItem* Sender)
{
    // Lets go of the repository item before it disappears; the item then returns to its own or
    // default properties.
    if (Sender == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TcxCustomInplaceEditContainer::PropertiesChanged(TcxEditRepositoryItem*)
{
    PropertiesChanged();
}

void TcxCustomInplaceEditContainer::SetEditingControl(TcxEditingControl* Value)
{
    if (FEditingControl == Value) return;
    // A new item can change the default edit height, so the new control reworks its styles at the
    // next Calculate.
    if (Value && Value->GetViewInfo()) Value->GetViewInfo()->SetState(cvis_StyleInvalid, true);
    if (FEditingControl) {
        TcxEditingControl* Old = FEditingControl;
        // The editor is hidden while the item is still attached to the old control, and only if it
        // is this item's.
        if (Old->GetController() && Old->GetController()->GetEditingController()->GetEditingItem() == this)
            Old->GetController()->GetEditingController()->HideEdit(false);
        // Cleared before RemoveContainer, so code that calls back into the item finds it already
        // detached.
        FEditingControl = nullptr;
        Old->RemoveContainer(this);
    }
    if (Value) {
        Value->BeginUpdate();
        // Ends the update even if attaching throws.
        auto Quiet = guard::on_exit([Value] { Value->EndUpdateQuiet(); });
        FEditingControl = Value;
        Value->AddContainer(this);
        // Comes after AddContainer, because it reports the value type to the data controller under
        // this item's index.
        FDataBinding->ValueTypeClassChanged();
    }
    // For a detached item this drops the view data that was tied to the old control.
    UpdatePropertiesValue();
}

// ---- cells --------------------------------------------------------------------------------

void TcxCustomInplaceEditContainer::DoGetDisplayText(int, String&) {}

void TcxCustomInplaceEditContainer::ViewDataGetDisplayText(TcxCustomEditViewData*, String& Text)
{
    // The view data's callback passes only the text, so the record comes from FCalcRecordIndex.
    // Whoever starts a calculation must set that first, as InitEditViewInfo and
    // CalculateEditViewInfo do.
    DoGetDisplayText(FCalcRecordIndex, Text);
}

TcxCustomEditViewData* TcxCustomInplaceEditContainer::CreateEditViewData(TcxCustomEditProperties* Properties, void*)
{
    TcxCustomEditViewData* Result = Properties->CreateViewData(GetEditStyle(), true);
    Result->OnGetDisplayText = [this](TcxCustomEditViewData* Sender, String& Text) {
        ViewDataGetDisplayText(Sender, Text);
    };
    return Result;
}

// Prepares a cell for measuring or drawing: its value and looks are read each time, while the view
// data and edit view info are rebuilt only when the properties differ from last time or none exist
// yet.
void TcxCustomInplaceEditContainer::InitEditViewInfo(TcxEditCellViewInfo* Cell)
{
    TcxCustomEditProperties* P = GetProperties(Cell->GetPropertiesData());
    Variant V;
    Cell->GetDisplayValue(V);
    Cell->CellValue = V;
    Cell->GetViewParams(Cell->ViewParams);
    if (P != Cell->Properties || !Cell->EditViewInfo) {
        Cell->ReleaseViewData();
        Cell->EditViewInfo.reset();
        Cell->Properties = P;
        // Cells using the item's regular properties share its view data. Cells given other
        // properties by the event get their own, which they delete.
        if (P == FPropertiesValue && FEditViewData)
            Cell->ViewData = FEditViewData.get();
        else
            Cell->SetOwnedViewData(CreateEditViewData(P, Cell->GetPropertiesData()));
        Cell->EditViewInfo.reset(CreateAs<TcxCustomEditViewInfo>(P->GetViewInfoClass()));
        if (!Cell->ViewDataOwned) Cell->ViewData->PrepareData();
    } else if (!Cell->ViewDataOwned && FEditViewData) {
        // The item may have rebuilt its view data for the same properties since the last call, so
        // the borrowed pointer is refreshed.
        Cell->ViewData = FEditViewData.get();
    }
    // Set for the display text callback, which MeasureCell can trigger next without setting it
    // itself.
    FCalcRecordIndex = Cell->GetRecordIndex();
}

void TcxCustomInplaceEditContainer::PrepareCellEditStyle(TcxEditCellViewInfo* Cell, TFont* Font)
{
    TcxCustomEditStyle* Style = GetEditStyle();
    if (!Style) return;
    // An explicit font wins over the cell's. If neither exists, the shared style keeps the font it
    // has.
    TFont* F = Font ? Font : Cell->ViewParams.Font;
    if (F) Style->SetFont(F);
    Style->SetColor(Cell->ViewParams.Color);
    Style->SetTextColor(Cell->ViewParams.TextColor);
    Style->SetButtonTransparency(Cell->GetButtonTransparency());
    // The font follows the cell, never the style: it does not count as set.
    Style->SetAssignedValues(Style->GetAssignedValues() - csvFont);
    if (Cell->EditViewInfo) Cell->EditViewInfo->Transparent = Cell->HasBackgroundBitmap();
}

void TcxCustomInplaceEditContainer::CalculateEditViewInfo(const Variant& Value, TcxEditCellViewInfo* Cell,
                                                          const TPoint& MousePos)
{
    TcxCanvas* Canvas = GetControlCanvas();
    // The edit style is shared by the control's cells, so it is loaded with this cell's looks
    // before the view data uses it.
    PrepareCellEditStyle(Cell, Cell->ViewParams.Font);
    TcxCustomEditViewData* VD = Cell->ViewData;
    FCalcRecordIndex = Cell->GetRecordIndex();
    // Turns the value into what is drawn, which the layout in the next call then places inside
    // EditRect.
    VD->EditValueToDrawValue(Canvas, Value, Cell->EditViewInfo.get());
    VD->CalculateInRect(Canvas, Cell->EditRect, MousePos, cmbNone, TShiftState(), Cell->EditViewInfo.get(), false);
}

void TcxCustomInplaceEditContainer::MeasureCell(TcxEditCellViewInfo* Cell, bool LimitWidth, TSize& Size)
{
    TcxCanvas* Canvas = GetControlCanvas();
    TFont* Font = Cell->ViewParams.Font ? Cell->ViewParams.Font : FEditingControl->GetFont();
    PrepareCellEditStyle(Cell, Font);
    TcxEditSizeProperties SP;
    SP.MaxLineCount = Cell->GetMaxLineCount();
    const TRect Offsets = Cell->GetEditContentOffsets();
    // A width of -1 means no limit. Otherwise the text gets the content width less the side
    // offsets: 98 wide with offsets of 2 and 2 leaves 94, and the 4 is added back to the result
    // below.
    SP.Width = LimitWidth ? RectWidth(Cell->ContentRect) - Offsets.left - Offsets.right : -1;
    Cell->ViewData->GetEditSize(Canvas, Cell->CellValue, SP, Cell->EditViewInfo.get(), Size);
    Size.cx += Offsets.left + Offsets.right;
    Size.cy += Offsets.top + Offsets.bottom;
}

int TcxCustomInplaceEditContainer::GetEditDefaultHeight(TFont* Font)
{
    // Without view data or a control there is nothing to measure with, so the height is 0.
    if (!FEditViewData || !FEditingControl) return 0;
    TcxCustomEditStyle* Style = GetEditStyle();
    Style->SetFont(Font ? Font : FEditingControl->GetFont());
    TcxEditSizeProperties SP;
    SP.Width = -1;
    TSize Size{};
    // Measures with a Null value and no width limit, so the height depends on the font and editor,
    // not on a record's contents.
    FEditViewData->GetEditSize(GetControlCanvas(), Null(), SP, nullptr, Size);
    return Size.cy;
}

int TcxCustomInplaceEditContainer::GetCellHeight(TcxEditCellViewInfo* Cell)
{
    TSize Size{};
    MeasureCell(Cell, true, Size);
    // Adds a pixel for each horizontal border, matching what SetBounds takes off. A measured
    // height of 18 with both borders gives 20.
    return Size.cy + (Cell->Borders.Contains(bTop) ? 1 : 0) + (Cell->Borders.Contains(bBottom) ? 1 : 0);
}

int TcxCustomInplaceEditContainer::GetCellWidth(TcxEditCellViewInfo* Cell)
{
    TSize Size{};
    // Measured without a width limit, so the result is the width the content would like, side
    // offsets included.
    MeasureCell(Cell, false, Size);
    return Size.cx;
}
