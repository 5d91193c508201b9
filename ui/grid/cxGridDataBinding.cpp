/*
 * Connects a table view to the data controller it owns, in both directions. Questions put to the
 * controller mostly pass through free functions in gridviewdata, which find the view through the
 * controller's owner; where the view has no answer, nil, -1 or a callback leads back to the base
 * class. Streamed records take two steps: ReadData only keeps the bytes, and Loaded hands them to
 * the controller. Each item's binding reaches the controller by the item's index, and filter
 * conditions by the item itself. The change objects at the end hold indexes and look their records
 * up again when they run.
 */
#include "ui/grid/cxGridDataBinding.h"

#include <cstdint>
#include <functional>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxFilterValueList.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

// ---- the data controller ---------------------------------------------------------------

namespace {

// One list serves both the published Options and DataControllerOptionNames, so renaming an entry
// changes what form streams are written and read with in both places.
const TEnumNames kDataControllerOptionNames = {
    "dcoAnsiSort",         "dcoCaseInsensitive",        "dcoAssignGroupingValues", "dcoAssignMasterDetailKeys",
    "dcoSaveExpanding",    "dcoSortByDisplayText",      "dcoFocusTopRowAfterSorting", "dcoGroupsAlwaysExpanded",
    "dcoImmediatePost",    "dcoInsertOnNewItemRowFocusing"};

}  // namespace

const std::vector<String>& gridviewdata::DataControllerOptionNames() { return kDataControllerOptionNames; }

TcxGridDataController::TcxGridDataController(TComponent* AOwner) : TcxDataController(AOwner)
{
    // The initializer of a local static runs once, on the first construction, so the properties
    // are published once for the class and not for each controller.
    static const bool published = [] {
        using C = TcxGridDataController;
        PublishObject<C>("Filter", &C::GetFilter);
        PublishSet<C>("Options", &C::GetOptions, &C::SetOptions,
                      TcxDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding},
                      kDataControllerOptionNames);
        PublishObject<C>("Summary", &C::GetSummary);
        return true;
    }();
    (void)published;
}

void TcxGridDataController::DefineProperties(TFiler* Filer)
{
    TcxDataController::DefineProperties(Filer);
    // StoresData is asked here, while the property is being defined, not later when the writer
    // runs. The handlers capture this, so they are good only as long as the controller lives.
    Filer->DefineBinaryProperty(
        "Data", [this](TStream* AStream) { ReadData(AStream); }, [this](TStream* AStream) { WriteData(AStream); },
        StoresData());
}

// Defined here and not in the header, because destroying FPendingData needs the complete
// TMemoryStream, which the header only declares.
TcxGridDataController::~TcxGridDataController() = default;

TcxCustomGridTableView* TcxGridDataController::GetGridViewValue() const { return gridviewdata::ViewOf(this); }

TcxCustomGridView* TcxGridDataController::GetGridView() { return GetGridViewValue(); }

// Copies by a round trip through memory: the source writes its own stream format and this
// controller loads it.
void TcxGridDataController::AssignData(TcxCustomDataController* ADataController)
{
    TMemoryStream stream;
    ADataController->SaveToStream(&stream);
    // Saving leaves the position at the end; without the rewind the load would find nothing to
    // read.
    stream.SetPosition(0);
    LoadFromStream(&stream);
}

TClass TcxGridDataController::GetItemDataBindingClass() { return ClassOf<TcxGridItemDataBinding>(); }

TClass TcxGridDataController::GetItemDefaultValuesProviderClass() { return ClassOf<TcxGridDefaultValuesProvider>(); }

// With a view, its table controller decides; the base class answers only for a controller that no
// table view owns. IsEOF works the same way.
bool TcxGridDataController::IsBOF()
{
    TcxCustomGridTableView* view = GetGridViewValue();
    return view ? view->GetTableController()->IsStart() : TcxCustomDataController::IsBOF();
}

bool TcxGridDataController::IsEOF()
{
    TcxCustomGridTableView* view = GetGridViewValue();
    return view ? view->GetTableController()->IsFinish() : TcxCustomDataController::IsEOF();
}

// ---- what a table view's data controller asks its view ------------------------------------

namespace gridviewdata {

TcxCustomGridTableView* ViewOf(const TcxCustomDataController* AController)
{
    // A cast of nil gives nil, so a controller without an owner and one owned by something other
    // than a table view look the same to callers: both have no view.
    return dynamic_cast<TcxCustomGridTableView*>(AController->GetOwnerComponent());
}

// Without a view nothing restricts the selection, so the answer is True.
bool CanSelectRecord(const TcxCustomDataController* AController, int ARecordIndex)
{
    TcxCustomGridTableView* view = ViewOf(AController);
    return !view || view->DoCanSelectRecord(ARecordIndex);
}

// Relation 0 is active by default when the view's level counts at least one entry; without a view,
// a level or entries the answer is -1.
int GetDefaultActiveRelationIndex(const TcxCustomDataController* AController)
{
    TcxCustomGridTableView* view = ViewOf(AController);
    TcxGridLevel* level = view ? view->GetLevel() : nullptr;
    return level && level->GetCount() > 0 ? 0 : -1;
}

TcxCustomGridTableItem* GetItem(const TcxCustomDataController* AController, int AItemIndex)
{
    TcxCustomGridTableView* view = ViewOf(AController);
    // Both ends are checked, so callers may pass any index: with 3 items, 0 to 2 give an item,
    // while -1 and 3 give nil.
    if (view && AItemIndex >= 0 && AItemIndex < view->GetItemCount()) return view->GetItem(AItemIndex);
    return nullptr;
}

String GetItemCaption(const TcxCustomDataController* AController, int AItemIndex)
{
    // Asks through the controller's virtual GetItem, not the view directly, so an item known only
    // to the base class is considered too. Anything that is not a table item has an empty caption.
    auto* item = dynamic_cast<TcxCustomGridTableItem*>(AController->GetItem(AItemIndex));
    return item ? item->GetCaption() : String();
}

// Picks the edit properties that apply, lets them format the raw value or takes the inherited
// text, then passes the result through the item's text hook. AInheritedText is called only when
// its text is needed.
String GetDisplayText(TcxCustomDataController* AController, int ARecordIndex, TcxCustomDataField* AField,
                      const std::function<String()>& AInheritedText)
{
    TcxCustomGridTableView* view = ViewOf(AController);
    // An internal field has no item in the view. The -1 sends it to the inherited text below, past
    // the item's formatting and its text hook.
    const int itemIndex = AField->GetInternal() ? -1 : AField->Index();
    if (!view || itemIndex < 0 || itemIndex >= view->GetItemCount()) return AInheritedText();
    TcxCustomGridTableItem* item = view->GetItem(itemIndex);
    TcxCustomEditProperties* properties = item->GetPropertiesValue();
    // Properties may differ by record, but they are asked for only when the record object already
    // exists. Looking up a text creates no records; for one not yet created the item's common
    // properties stand.
    if (item->OnGetProperties)
        if (TcxCustomGridRecord* record = view->GetTableViewData()->GetCreatedRecordByRecordIndex(ARecordIndex))
            properties = item->GetPropertiesForRecord(record);
    String text;
    // The question is about the full text, for every record alike.
    if (properties && !properties->CanUseDataDisplayText(1))
        properties->FormatDisplayText(AController->GetInternalValue(ARecordIndex, AField), text);
    else
        text = AInheritedText();
    // Runs last and on both paths, so the item's handler sees the finished text whichever way it
    // was made.
    item->DoGetDataText(ARecordIndex, text);
    return text;
}

// ADone is left as it was when the view has no such item. Otherwise it is read back from the item
// after the request, so a focus change that did not take place reports False.
void FocusControl(const TcxCustomDataController* AController, int AItemIndex, bool& ADone)
{
    TcxCustomGridTableItem* item = GetItem(AController, AItemIndex);
    if (!item) return;
    item->SetFocused(true);
    ADone = item->Focused();
}

// No table item or no properties means no editor objects to the data's own text, hence True.
bool CanItemUseDataDisplayText(const TcxCustomDataController* AController, int AItemIndex)
{
    auto* item = dynamic_cast<TcxCustomGridTableItem*>(AController->GetItem(AItemIndex));
    TcxCustomEditProperties* properties = item ? item->GetPropertiesValue() : nullptr;
    return !properties || properties->CanUseDataDisplayText(-1);
}

// The link object of a detail is the view the level creates for that master record.
// GetDetailDataControllerByLinkObject goes the other way, from that view to its controller.
TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex)
{
    auto* level = dynamic_cast<TcxGridLevel*>(ARelation->GetDetailItem());
    return level ? level->CreateDetailView(ARelation, ARecordIndex) : nullptr;
}

TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject)
{
    auto* view = dynamic_cast<TcxCustomGridView*>(ALinkObject);
    return view ? view->GetDataController() : nullptr;
}

// Returns an int to leave room for a third answer: 0 is no, -1 is "ask the base class", anything
// else is yes.
int IsSortByDisplayText(const TcxCustomDataController* AController, int AItemIndex, bool ACheckProperties)
{
    auto* item = dynamic_cast<TcxCustomGridTableItem*>(AController->GetItem(AItemIndex));
    return item ? item->IsSortByDisplayText(ACheckProperties) : -1;
}

// The controller is asked first, with the currency flag inverted, and only for an item that has an
// index. Failing that, an assigned OnGetDataText counts as a format, since it shapes the text.
bool IsDisplayFormatDefined(TcxCustomGridTableItem* AItem, bool AIsCurrencyValueAccepted)
{
    TcxCustomDataController* controller = AItem->GetDataController();
    if (controller && AItem->GetIndex() != -1 &&
        controller->IsDisplayFormatDefined(AItem->GetIndex(), !AIsCurrencyValueAccepted))
        return true;
    return static_cast<bool>(AItem->OnGetDataText);
}

TClass SummaryItemClass(const TcxCustomDataController* AController)
{
    TcxCustomGridTableView* view = ViewOf(AController);
    return view ? view->GetSummaryItemClass() : nullptr;
}

TClass SummaryGroupItemLinkClass(const TcxCustomDataController* AController)
{
    TcxCustomGridTableView* view = ViewOf(AController);
    return view ? view->GetSummaryGroupItemLinkClass() : nullptr;
}

}  // namespace gridviewdata

// ---- the data controller's answers -------------------------------------------------------

bool TcxGridDataController::CanSelectRecord(int ARecordIndex)
{
    return gridviewdata::CanSelectRecord(this, ARecordIndex);
}

int TcxGridDataController::GetDefaultActiveRelationIndex() { return gridviewdata::GetDefaultActiveRelationIndex(this); }

// Objects that are not table items get -1 at once and never reach the base class.
int TcxGridDataController::GetItemIndexByItem(TObject* AItem) const
{
    if (!dynamic_cast<TcxCustomGridTableItem*>(AItem)) return -1;
    return TcxDataController::GetItemIndexByItem(AItem);
}

// The view's items come first; the base class is asked only for an index at which the view has
// none.
TObject* TcxGridDataController::GetItem(int AItemIndex) const
{
    if (TcxCustomGridTableItem* item = gridviewdata::GetItem(this, AItemIndex)) return item;
    return TcxDataController::GetItem(AItemIndex);
}

String TcxGridDataController::GetItemCaption(int AItemIndex) const
{
    return gridviewdata::GetItemCaption(this, AItemIndex);
}

// Turns an item, or a field standing for one, into the item's ID. For example, a field for which
// the base class returns 2 yields 7 when the item at index 2 has ID 7. GetFilterItemByID reverses
// this by searching the view for the ID, so the two must keep to the same numbering.
int TcxGridDataController::GetFilterItemID(TObject* AItemLink) const
{
    auto* item = dynamic_cast<TcxCustomGridTableItem*>(AItemLink);
    if (!item) {
        // A field names the item at its place.
        const int index = TcxDataController::GetFilterItemID(AItemLink);
        item = dynamic_cast<TcxCustomGridTableItem*>(index >= 0 && index < GetItemCount() ? GetItem(index) : nullptr);
    }
    // When neither the link nor its place leads to a table item, the base class's own number is
    // returned unchanged.
    return item ? item->GetID() : TcxDataController::GetFilterItemID(AItemLink);
}

TObject* TcxGridDataController::GetFilterItemByID(int AID) const
{
    TcxCustomGridTableView* view = GetGridViewValue();
    return view ? view->FindItemByID(AID) : TcxDataController::GetFilterItemByID(AID);
}

// The base class goes first, so the view is told about a filter the controller has already taken
// in.
void TcxGridDataController::FilterChanged()
{
    TcxDataController::FilterChanged();
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->FilterChanged();
}

void TcxGridDataController::DoValueTypeClassChanged(int AItemIndex)
{
    TcxDataController::DoValueTypeClassChanged(AItemIndex);
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->ValueTypeClassChanged(AItemIndex);
}

// The view's update encloses the controller's: begun before it here and ended after it in
// EndFullUpdate. Whatever the base class sets off while ending thus still falls inside the view's
// update. Each call needs its counterpart.
void TcxGridDataController::BeginFullUpdate()
{
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->BeginUpdate();
    TcxDataController::BeginFullUpdate();
}

void TcxGridDataController::EndFullUpdate()
{
    TcxDataController::EndFullUpdate();
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->EndUpdate();
}

void TcxGridDataController::Loaded()
{
    TcxDataController::Loaded();
    if (!FPendingData) return;
    // Moved out of the member before loading, so HasPendingData is already False during the load,
    // a second Loaded does not load again, and the bytes are freed even if loading throws.
    std::unique_ptr<TMemoryStream> data = std::move(FPendingData);
    LoadFromStream(data.get());
}

String TcxGridDataController::GetInternalDisplayText(int ARecordIndex, TcxCustomDataField* AField)
{
    return gridviewdata::GetDisplayText(this, ARecordIndex, AField, [&] {
        return TcxDataController::GetInternalDisplayText(ARecordIndex, AField);
    });
}

void TcxGridDataController::FocusControl(int AItemIndex, bool& ADone)
{
    // The base class runs first; if the view has the item, its answer then replaces the one in
    // ADone.
    TcxDataController::FocusControl(AItemIndex, ADone);
    gridviewdata::FocusControl(this, AItemIndex, ADone);
}

bool TcxGridDataController::CanItemUseDataDisplayText(int AItemIndex)
{
    return gridviewdata::CanItemUseDataDisplayText(this, AItemIndex);
}

void TcxGridDataController::UpdateData()
{
    TcxDataController::UpdateData();
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->UpdateData();
}

TObject* TcxGridDataController::CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex)
{
    return gridviewdata::CreateDetailLinkObject(ARelation, ARecordIndex);
}

TcxCustomDataController* TcxGridDataController::GetDetailDataControllerByLinkObject(TObject* ALinkObject)
{
    return gridviewdata::GetDetailDataControllerByLinkObject(ALinkObject);
}

bool TcxGridDataController::IsSortByDisplayText(int AItemIndex, bool ACheckProperties) const
{
    // Only -1 goes on to the base class; a 0 from the item is a real no and stands.
    const int answer = gridviewdata::IsSortByDisplayText(this, AItemIndex, ACheckProperties);
    return answer == -1 ? TcxDataController::IsSortByDisplayText(AItemIndex, ACheckProperties) : answer != 0;
}

void TcxGridDataController::WriteData(TStream* AStream)
{
    // Saved to memory first because the byte count must precede the data and is known only once
    // the data has been written.
    TMemoryStream data;
    SaveToStream(&data);
    const int64_t size = data.GetSize();
    const auto count = static_cast<int32_t>(size);
    // The bytes are split by shifts, lowest first, so the stream is the same on every processor: a
    // count of 300 is written as 2C 01 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                              static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
    AStream->WriteBuffer(bytes, 4);
    data.SetPosition(0);
    if (size > 0) AStream->CopyFrom(&data, size);
}

void TcxGridDataController::ReadData(TStream* AStream)
{
    // Remembered so that a refused count can put the stream back. The check for 4 bytes comes
    // before any reading and needs no such step.
    const int64_t start = AStream->GetPosition();
    const int64_t available = AStream->GetSize() - start;
    uint8_t bytes[4] = {};
    if (available < 4)
        throw EReadError("Data: the byte count needs 4 bytes, the stream holds " + IntToStr(static_cast<int>(available)));
    AStream->ReadBuffer(bytes, 4);
    const auto count = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    // The count must fit what follows its own 4 bytes: with 14 bytes available, 10 is accepted and
    // 11 refused. Four FF bytes read as -1 and are refused as negative.
    if (count < 0 || count > available - 4) {
        AStream->SetPosition(start);
        throw EReadError("Data: a byte count of " + IntToStr(count) + " at offset " + IntToStr(static_cast<int>(start)) +
                         " does not fit the " + IntToStr(static_cast<int>(available - 4)) + " bytes that follow");
    }
    // Filled as a local first: if copying throws, FPendingData keeps what it had. A count of 0
    // still leaves an empty stream pending, which Loaded will load.
    auto data = std::make_unique<TMemoryStream>();
    if (count > 0) data->CopyFrom(AStream, count);
    data->SetPosition(0);
    FPendingData = std::move(data);
}

// ---- filter values remembered ----------------------------------------------------------

bool TcxGridFilterMRUValueItem::Equals(TcxMRUItem* AItem)
{
    // Only the value counts, not the display text: the same value under another text is the same
    // entry. An item of another class is never equal.
    auto* other = dynamic_cast<TcxGridFilterMRUValueItem*>(AItem);
    return other && VariantsEqual(Value, other->Value);
}

// ---- default values --------------------------------------------------------------------

TcxGridItemDataBinding* TcxGridDefaultValuesProvider::GetDataBinding() const
{
    // The cast is unchecked, so a provider of this class must be created with a
    // TcxGridItemDataBinding as its owner, as the binding's constructor does.
    return static_cast<TcxGridItemDataBinding*>(const_cast<TcxGridDefaultValuesProvider*>(this)->GetOwner());
}

bool TcxGridDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted)
{
    return gridviewdata::IsDisplayFormatDefined(GetDataBinding()->GetItem(), AIsCurrencyValueAccepted);
}

// ---- the item's binding ----------------------------------------------------------------

TcxGridItemDataBinding::TcxGridItemDataBinding(TcxCustomGridTableItem* AItem) : FItem(AItem)
{
    TcxCustomGridTableView* view = AItem->GetGridView();
    // The controller names the provider class, so another kind of controller can supply its own.
    // Without a view, or with a controller lacking this interface, the provider stays nil and
    // GetDefaultValuesProvider returns nil.
    auto* navigation = view ? dynamic_cast<IcxGridRecordNavigation*>(view->GetDataController()) : nullptr;
    if (navigation)
        FDefaultValuesProvider.reset(
            CreateAs<TcxCustomEditDefaultValuesProvider>(navigation->GetItemDefaultValuesProviderClass(), this));
    FFilterMRUValueItems = std::make_unique<TcxGridFilterMRUValueItems>();
    if (view) FFilterMRUValueItems->SetMaxCount(view->GetFiltering()->GetItemMRUItemsListCount());
}

TcxGridItemDataBinding::~TcxGridItemDataBinding() = default;

TcxCustomGridTableView* TcxGridItemDataBinding::GetGridView() const { return FItem->GetGridView(); }

TcxCustomDataController* TcxGridItemDataBinding::GetDataController() const { return FItem->GetDataController(); }

IcxEditDefaultValuesProvider* TcxGridItemDataBinding::GetDefaultValuesProvider() const
{
    return FDefaultValuesProvider.get();
}

// Takes over the link object and the value type only. The item stays this binding's own, and the
// remembered filter values are not copied. Sources of another class are left to the base class.
void TcxGridItemDataBinding::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxGridItemDataBinding*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    SetLinkObject(source->GetLinkObject());
    SetValueTypeClass(source->GetValueTypeClass());
}

TcxValueTypeClass TcxGridItemDataBinding::GetDefaultValueTypeClass() { return cxValueTypeClass<TcxStringValueType>(); }

TClass TcxGridItemDataBinding::GetFilterMRUValueItemsClass() { return ClassOf<TcxGridFilterMRUValueItems>(); }

// An item without a value type differs from the default as well, so it also answers True.
bool TcxGridItemDataBinding::StoresValueType() { return GetValueTypeClass() != GetDefaultValueTypeClass(); }

TcxEditRepositoryItem* TcxGridItemDataBinding::GetDefaultRepositoryItem()
{
    return GetEditDataRegisteredRepositoryItems()->GetItem(GetValueTypeClass());
}

int TcxGridItemDataBinding::GetDefaultWidth(bool) { return 64; }

// The object is referenced, not owned: the binding never frees it. Setting the same object again
// returns early and spares the view a layout.
void TcxGridItemDataBinding::SetLinkObject(TObject* Value)
{
    if (FLinkObject == Value) return;
    FLinkObject = Value;
    FItem->Changed(vcLayout);
}

TcxValueTypeClass TcxGridItemDataBinding::GetValueTypeClass()
{
    TcxCustomDataController* controller = GetDataController();
    // An index of -1 means the item has no place in the controller yet, so there is no type to
    // read. SetValueTypeClass ignores a value in the same state.
    if (!controller || FItem->GetIndex() == -1) return nullptr;
    return controller->GetItemValueTypeClass(FItem->GetIndex());
}

void TcxGridItemDataBinding::SetValueTypeClass(TcxValueTypeClass Value)
{
    TcxCustomDataController* controller = GetDataController();
    if (controller && FItem->GetIndex() != -1) controller->ChangeValueTypeClass(FItem->GetIndex(), Value);
}

String TcxGridItemDataBinding::GetValueType()
{
    TcxValueTypeClass valueType = GetValueTypeClass();
    return valueType ? valueType->Caption() : String();
}

void TcxGridItemDataBinding::SetValueType(const String& Value)
{
    if (Value == GetValueType()) return;
    // A caption that names no type leaves the item without one.
    SetValueTypeClass(GetValueTypeClassList()->ItemByCaption(Value));
}

// Needs a data controller, which is used without a check. The display text is settled first, then
// old conditions go, then the new one is added.
TcxFilterCriteriaItem* TcxGridItemDataBinding::AddToFilter(TcxFilterCriteriaItemList* AItemList, int AOperatorKind,
                                                           const Variant& AValue, String ADisplayText,
                                                           bool AReplaceExistent)
{
    // An empty text is filled from the value itself; for Null it stays empty and is left to the
    // item's handler on the next line.
    if (ADisplayText.empty() && !VarIsNull(AValue)) ADisplayText = AValue.AsString();
    FItem->DoGetFilterDisplayText(AValue, ADisplayText);
    TcxDataFilterCriteria* filter = GetDataController()->GetFilter();
    // Must come before the add: it removes the item's conditions by item, and afterwards it would
    // take the new one away too.
    if (AReplaceExistent) filter->RemoveItemByItemLink(FItem);
    return filter->AddItem(AItemList, FItem, static_cast<TcxFilterConditionKind>(AOperatorKind), AValue, ADisplayText);
}

bool TcxGridItemDataBinding::IsFiltered()
{
    return GetDataController()->GetFilter()->FindItemByItemLink(FItem) != nullptr;
}

void TcxGridItemDataBinding::SetFiltered(bool Value)
{
    // True changes nothing, since a condition needs an operator and a value; AddToFilter is the
    // way to make one.
    if (!Value) GetDataController()->GetFilter()->RemoveItemByItemLink(FItem);
}

// Builds the list in layers: values from the data, then whatever the item's handler does to them,
// then the remembered ones. Only then are the strings rebuilt from it, so they reflect all three.
void TcxGridItemDataBinding::GetFilterValues(TStrings* AStrings, TcxFilterValueList* AValueList)
{
    // Only a list that can read from the data is loaded by item index; any other kind keeps the
    // entries it came with.
    if (auto* dataList = dynamic_cast<TcxDataFilterValueList*>(AValueList)) dataList->Load(FItem->GetIndex());
    FItem->DoGetFilterValues(AValueList);
    if (FItem->CanShowFilterMRUItems())
        for (int i = 0; i < FFilterMRUValueItems->GetCount(); ++i) {
            TcxGridFilterMRUValueItem* entry = FFilterMRUValueItems->GetValueItem(i);
            AValueList->Add(vekMRU, entry->Value, entry->DisplayText, true);
        }
    AStrings->BeginUpdate();
    // Ends the update on every way out, also when a text handler throws in the loop below.
    auto done = guard::on_exit([&] { AStrings->EndUpdate(); });
    AStrings->Clear();
    for (int i = 0; i < AValueList->GetCount(); ++i) {
        const TcxFilterValueItem& entry = AValueList->GetItem(i);
        // The handler works on a copy, so the entry in AValueList keeps its original text. Each
        // entry adds one string, in list order.
        String text = entry.DisplayText;
        FItem->DoGetFilterDisplayText(entry.Value, text);
        AStrings->Add(text);
    }
}

// ---- changes ---------------------------------------------------------------------------

TcxGridRecordChange::TcxGridRecordChange(TcxCustomGridView* AGridView, TcxCustomGridRecord* ARecord, int ARecordIndex,
                                         int ARowIndex, TcxCustomGridTableItem* AItem)
    : TcxCustomGridViewChange(AGridView), Item(AItem), Record(ARecord), RecordIndex(ARecordIndex), RowIndex(ARowIndex)
{
}

// Finds the record again, lays it out anew and asks for a repaint of just the part concerned. It
// gives up quietly at each point where there is nothing on screen to update.
void TcxGridRecordChange::Execute()
{
    auto* view = static_cast<TcxCustomGridTableView*>(GridView);
    if (!view->GetGrid() || !view->GetSite()) return;
    // Looked up now: the record the change was made for may have been freed.
    TcxCustomGridTableViewData* viewData = view->GetTableViewData();
    // A RowIndex of -1 stands for the new item record, which has no place in the record list.
    TcxCustomGridRecord* record = RowIndex == -1 ? viewData->GetNewItemRecord() : viewData->GetCreatedRecord(RowIndex);
    // Rows may have moved since the change was queued. If it was made for row 5 showing record 12
    // and row 5 now shows record 30, the row is dropped and record 12 is looked up instead.
    if (!record || record->GetDataRecordIndex() != RecordIndex)
        record = viewData->GetCreatedRecordByRecordIndex(RecordIndex);
    if (!record || !record->GetViewInfo()) return;
    // Item is followed here, unlike Record, so it must still exist when the change runs. One that
    // has since left the view or been hidden has no cell to repaint.
    if (Item && (Item->GetGridView() != view || Item->GetVisibleIndex() == -1 || !Item->ActuallyVisible())) return;
    TcxCustomGridRecordViewInfo* viewInfo = record->GetViewInfo();
    // Comes before the bounds are read, so the repaint covers the cell where it now is.
    viewInfo->Recalculate();
    TRect bounds{};
    viewInfo->GetBoundsForItem(Item, bounds);
    view->RequestRepaint(bounds);
}

// A layout, size or data change of the same view makes this one needless, as it covers more than a
// single record.
bool TcxGridRecordChange::IsAbsorbedBy(TcxCustomGridChange* AChange)
{
    auto* other = dynamic_cast<TcxCustomGridViewChange*>(AChange);
    if (!other || other->GridView != GridView) return false;
    return dynamic_cast<TcxGridLayoutChange*>(AChange) || dynamic_cast<TcxGridSizeChange*>(AChange) ||
           dynamic_cast<TcxGridDataChange*>(AChange);
}

// Must agree with IsSameAs: equal changes need equal keys. Record is compared there but left out
// here, which at worst gives two different changes one key.
size_t TcxGridRecordChange::GetSameKey()
{
    size_t key = TcxCustomGridViewChange::GetSameKey();
    key = MixKey(key, static_cast<size_t>(RecordIndex));
    key = MixKey(key, static_cast<size_t>(RowIndex));
    return MixKey(key, std::hash<const void*>()(Item));
}

bool TcxGridRecordChange::IsSameAs(TcxCustomGridChange* AChange)
{
    if (!TcxCustomGridViewChange::IsSameAs(AChange)) return false;
    // The unchecked cast relies on the base comparison having turned away changes of another
    // class.
    auto* other = static_cast<TcxGridRecordChange*>(AChange);
    return other->Record == Record && other->RecordIndex == RecordIndex && other->RowIndex == RowIndex &&
           other->Item == Item;
}

// Scrolls the focused row into view, refreshes the row that lost the focus and the one that got
// it, and announces the change last, when the view already shows the new state.
void TcxGridFocusedRecordChange::Execute()
{
    auto* view = static_cast<TcxCustomGridTableView*>(GridView);
    TcxCustomGridTableViewData* viewData = view->GetTableViewData();
    TcxCustomGridRecord* shown = viewData->GetCreatedRecord(FocusedRecordIndex);
    // Taken before the scrolling below, to tell afterwards whether the row's view info is a new
    // one. It is only compared, never followed, since scrolling may replace it.
    const TcxCustomGridRecordViewInfo* shownBefore = shown ? shown->GetViewInfo() : nullptr;
    view->GetTableController()->MakeFocusedRecordVisible();
    if (TcxCustomGridRecord* record = viewData->GetRecordAt(PrevFocusedRecordIndex)) record->Invalidate();
    if (TcxCustomGridRecord* record = viewData->GetRecordAt(FocusedRecordIndex)) {
        // A row that came into view just now was laid out with its focus
        // already: it needs painting, not laying out again.
        TcxCustomGridRecordViewInfo* viewInfo = record->GetViewInfo();
        // Moving from row 4 to a visible row 5 finds the same view info, so the row is
        // invalidated. Moving to row 40 out of sight finds none before and a new one now, so a
        // repaint is enough.
        if (viewInfo && viewInfo != shownBefore) {
            TRect bounds{};
            viewInfo->GetBoundsForItem(nullptr, bounds);
            view->RequestRepaint(bounds);
        } else {
            record->Invalidate();
        }
    }
    if (NewItemRecordFocusingChanged)
        if (TcxCustomGridRecord* record = viewData->GetNewItemRecord()) record->Invalidate();
    view->DoFocusedRecordChanged(PrevFocusedRecordIndex, FocusedRecordIndex, NewItemRecordFocusingChanged);
}

// NewItemRecordFocusingChanged is not part of the key; two changes differing only in it share a
// key and are told apart by IsSameAs.
size_t TcxGridFocusedRecordChange::GetSameKey()
{
    size_t key = TcxCustomGridViewChange::GetSameKey();
    key = MixKey(key, static_cast<size_t>(PrevFocusedRecordIndex));
    return MixKey(key, static_cast<size_t>(FocusedRecordIndex));
}

bool TcxGridFocusedRecordChange::IsSameAs(TcxCustomGridChange* AChange)
{
    if (!TcxCustomGridViewChange::IsSameAs(AChange)) return false;
    auto* other = static_cast<TcxGridFocusedRecordChange*>(AChange);
    return other->PrevFocusedRecordIndex == PrevFocusedRecordIndex && other->FocusedRecordIndex == FocusedRecordIndex &&
           other->NewItemRecordFocusingChanged == NewItemRecordFocusingChanged;
}

TClass TcxGridDataController::GetSummaryItemClass() const
{
    // A class named by the view wins; nil, from the view or for want of one, leaves the choice to
    // the base class. The group item links below follow the same rule.
    if (TClass itemClass = gridviewdata::SummaryItemClass(this)) return itemClass;
    return TcxDataController::GetSummaryItemClass();
}

TClass TcxGridDataController::GetSummaryGroupItemLinkClass() const
{
    if (TClass linkClass = gridviewdata::SummaryGroupItemLinkClass(this)) return linkClass;
    return TcxDataController::GetSummaryGroupItemLinkClass();
}
