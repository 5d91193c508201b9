/*
 * Passes calls between a table view and its dataset-backed data controller in both directions.
 * Several overrides run the inherited step and then tell the view, while questions about items,
 * captions and display texts go to the gridviewdata helpers. Field names are held by the
 * controller under the item's index, so a binding reads and writes its name there and can do so
 * only while its item has an index. In grid mode over a sequenced dataset, scrolling goes by the
 * dataset's record numbers. StartGridDBTableView publishes the field name property and registers
 * the view and its stream classes.
 */
#include "ui/grid/cxGridDBDataBinding.h"

#include <algorithm>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxFilter.h"
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"
#include "ui/foundation/cxComponentNames.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

// ---- the data controller ---------------------------------------------------------------

TcxGridDBDataController::TcxGridDBDataController(TComponent* AOwner) : TcxDBDataController(AOwner)
{
    // A function-local static is initialised once, so the properties are published when the first
    // controller is made and later instances skip the block.
    static const bool published = [] {
        using C = TcxGridDBDataController;
        PublishObject<C>("DataModeController", &C::GetDataModeController);
        PublishReference<C, TDataSource>("DataSource", &C::GetDataSource, &C::SetDataSource);
        PublishStr<C>("KeyFieldNames", &C::GetKeyFieldNames, &C::SetKeyFieldNames);
        // Kept as set: a view may name its detail keys before its master's.
        PublishStr<C>("DetailKeyFieldNames", &C::GetStoredDetailKeyFieldNames, &C::SetDetailKeyFieldNames);
        PublishStr<C>("MasterKeyFieldNames", &C::GetMasterKeyFieldNames, &C::SetMasterKeyFieldNames);
        PublishObject<C>("Filter", &C::GetFilter);
        // The three options listed here are the published default; the names table gives each
        // option its text.
        PublishSet<C>("Options", &C::GetOptions, &C::SetOptions,
                      TcxDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding},
                      gridviewdata::DataControllerOptionNames());
        PublishObject<C>("Summary", &C::GetSummary);
        return true;
    }();
    (void)published;
}

TcxGridDBDataController::~TcxGridDBDataController() = default;

// Gives null while the controller has no view, so callers test the result before using it.
TcxCustomGridTableView* TcxGridDBDataController::GetGridViewValue() const { return gridviewdata::ViewOf(this); }

TcxCustomGridView* TcxGridDBDataController::GetGridView() { return GetGridViewValue(); }

TcxCustomGridTableController* TcxGridDBDataController::GetTableController() const
{
    TcxCustomGridTableView* view = GetGridViewValue();
    return view ? view->GetTableController() : nullptr;
}

// The gate for the record-number path: where this is false, DoScroll, DoScrollPage and
// SetScrollBarPos return false, and the two scroll bar getters return -1.
bool TcxGridDBDataController::IsGridModeScrollingByRecNo()
{
    return IsGridMode() && IsDataSetSequenced();
}

// Adds one item per field without looking at the items already in the view, so existing ones stay
// and are not matched against the fields.
void TcxGridDBDataController::CreateAllItems()
{
    TDataSet* dataSet = GetDataSet();
    TcxCustomGridTableView* view = GetGridViewValue();
    if (!dataSet || !view) return;
    ShowHourglassCursor();
    // Guards run in reverse order of declaration, also when an exception leaves the loop: first
    // the fields' update ends, then the view's, and the cursor is restored last, after the view
    // has caught up.
    auto hourglass = guard::on_exit([] { HideHourglassCursor(); });
    view->BeginUpdate();
    BeginUpdateFields();
    auto done = guard::on_exit([&] {
        EndUpdateFields();
        view->EndUpdate();
    });
    for (int i = 0; i < dataSet->GetFieldCount(); ++i) {
        TField* field = dataSet->GetFields()->Fields(i);
        TcxCustomGridTableItem* item = view->CreateItem();
        // An item whose binding is of another class stays without a field, but still takes its
        // name and visibility from it below.
        if (auto* binding = dynamic_cast<TcxGridItemDBDataBinding*>(item->GetDataBinding()))
            binding->SetFieldName(field->GetFieldName());
        item->SetName(CreateUniqueName(view->GetOwner(), view, item, field->GetFieldName(), "TcxGrid"));
        item->SetVisible(field->GetVisible());
    }
}

// The loop reads the count again on each pass, so it relies on a deleted item taking itself out of
// the view's list.
void TcxGridDBDataController::DeleteAllItems()
{
    TcxCustomGridTableView* view = GetGridViewValue();
    if (!view) return;
    // Last first, so that the identifiers are taken back down to 0.
    view->BeginUpdate();
    auto done = guard::on_exit([&] { view->EndUpdate(); });
    while (view->GetItemCount() > 0) delete view->GetItem(view->GetItemCount() - 1);
}

// Adds the data source's owner only when it differs from the view's own owner, and only once, so a
// list shared by several views gets no duplicates from here.
void TcxGridDBDataController::CollectFakeComponentLinks(std::vector<TComponent*>& AList)
{
    TDataSource* source = GetDataSource();
    TcxCustomGridTableView* view = GetGridViewValue();
    if (!source || !view || !source->GetOwner() || source->GetOwner() == view->GetOwner()) return;
    if (std::find(AList.begin(), AList.end(), source->GetOwner()) == AList.end()) AList.push_back(source->GetOwner());
}

// ---- record navigation -----------------------------------------------------------------

void TcxGridDBDataController::UpdateGridModeBufferCount()
{
    if (!IsGridMode()) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    DBProvider()->UpdateGridModeBuffer();
}

// True means the request was handed to the view's controller, not that the focus moved; false
// means nothing was done here.
bool TcxGridDBDataController::DoScroll(bool AForward)
{
    TcxCustomGridTableController* controller = GetTableController();
    if (!controller || !IsGridModeScrollingByRecNo()) return false;
    if (AForward) controller->GoToNext(false, false);
    else controller->GoToPrev(false, false);
    return true;
}

bool TcxGridDBDataController::DoScrollPage(bool AForward)
{
    TcxCustomGridTableController* controller = GetTableController();
    if (!controller || !IsGridModeScrollingByRecNo()) return false;
    if (AForward) controller->FocusNextPage(false);
    else controller->FocusPrevPage(false);
    return true;
}

TClass TcxGridDBDataController::GetItemDataBindingClass() { return ClassOf<TcxGridItemDBDataBinding>(); }

TClass TcxGridDBDataController::GetItemDefaultValuesProviderClass() { return ClassOf<TcxGridDBDefaultValuesProvider>(); }

// Outside grid mode the view's controller decides whether this is the start; in grid mode, or
// without a view, the inherited answer stands. IsEOF follows the same rule for the end.
bool TcxGridDBDataController::IsBOF()
{
    TcxCustomGridTableController* controller = GetTableController();
    return IsGridMode() || !controller ? TcxCustomDataController::IsBOF() : controller->IsStart();
}

bool TcxGridDBDataController::IsEOF()
{
    TcxCustomGridTableController* controller = GetTableController();
    return IsGridMode() || !controller ? TcxCustomDataController::IsEOF() : controller->IsFinish();
}

void TcxGridDBDataController::UpdateGridModeScrollBars()
{
    TcxDBDataController::UpdateGridModeScrollBars();
    TcxCustomGridTableView* view = GetGridViewValue();
    // The site can be missing even when the view exists, so both are checked before the refresh.
    if (TcxGridSite* site = view ? view->GetSite() : nullptr) site->RefreshScrollBars();
}

// Record numbers start at 1 and scroll positions at 0, so record 5 gives position 4. The result is
// remembered, and during an insert the last remembered position is returned, which keeps the thumb
// where it was.
int TcxGridDBDataController::GetScrollBarPos()
{
    if (!IsGridModeScrollingByRecNo()) return -1;
    // While a record is inserted the dataset's number stands for no row.
    if (!GetEditState().Contains(esInsert)) FPrevScrollBarPos = GetDataSet()->GetRecNo() - 1;
    return FPrevScrollBarPos;
}

// Adds the visible rows less one, so that the last record can be scrolled to the top. With 100
// records and 10 visible rows the count is 109; a thumb covering 10 then stops at position 99,
// which is record 100.
int TcxGridDBDataController::GetScrollBarRecordCount()
{
    if (!IsGridModeScrollingByRecNo()) return -1;
    TcxCustomGridTableController* controller = GetTableController();
    const int shown = controller ? controller->GetVisibleRecordCount() : 0;
    return GetDataSet()->GetRecordCount() + shown - 1;
}

// The inverse of GetScrollBarPos: position 4 selects record 5. Setting the record number moves the
// dataset's current record, not just the picture.
bool TcxGridDBDataController::SetScrollBarPos(int AValue)
{
    if (!IsGridModeScrollingByRecNo()) return false;
    GetDataSet()->SetRecNo(AValue + 1);
    return true;
}

// ---- the controller's questions, answered by the view ------------------------------------

bool TcxGridDBDataController::CanSelectRecord(int ARecordIndex)
{
    return gridviewdata::CanSelectRecord(this, ARecordIndex);
}

int TcxGridDBDataController::GetDefaultActiveRelationIndex()
{
    return gridviewdata::GetDefaultActiveRelationIndex(this);
}

// Objects that are not table items are turned away here with -1 and do not reach the inherited
// lookup.
int TcxGridDBDataController::GetItemIndexByItem(TObject* AItem) const
{
    if (!dynamic_cast<TcxCustomGridTableItem*>(AItem)) return -1;
    return TcxDBDataController::GetItemIndexByItem(AItem);
}

// The view's item comes first; the inherited lookup serves when the view has none at this index.
TObject* TcxGridDBDataController::GetItem(int AItemIndex) const
{
    if (TcxCustomGridTableItem* item = gridviewdata::GetItem(this, AItemIndex)) return item;
    return TcxDBDataController::GetItem(AItemIndex);
}

String TcxGridDBDataController::GetItemCaption(int AItemIndex) const
{
    return gridviewdata::GetItemCaption(this, AItemIndex);
}

void TcxGridDBDataController::FilterChanged()
{
    TcxDBDataController::FilterChanged();
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->FilterChanged();
}

void TcxGridDBDataController::DoValueTypeClassChanged(int AItemIndex)
{
    TcxDBDataController::DoValueTypeClassChanged(AItemIndex);
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->ValueTypeClassChanged(AItemIndex);
}

// The view is locked before the controller and, in EndFullUpdate, released after it. The view's
// update therefore encloses the controller's, and the view is not released while the controller is
// still in its own full update.
void TcxGridDBDataController::BeginFullUpdate()
{
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->BeginUpdate();
    TcxDBDataController::BeginFullUpdate();
}

void TcxGridDBDataController::EndFullUpdate()
{
    TcxDBDataController::EndFullUpdate();
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->EndUpdate();
}

// The inherited text is passed as a callback, so it is worked out only if the helper calls for it.
String TcxGridDBDataController::GetInternalDisplayText(int ARecordIndex, TcxCustomDataField* AField)
{
    return gridviewdata::GetDisplayText(this, ARecordIndex, AField, [&] {
        return TcxDBDataController::GetInternalDisplayText(ARecordIndex, AField);
    });
}

void TcxGridDBDataController::FocusControl(int AItemIndex, bool& ADone)
{
    TcxDBDataController::FocusControl(AItemIndex, ADone);
    gridviewdata::FocusControl(this, AItemIndex, ADone);
}

bool TcxGridDBDataController::CanItemUseDataDisplayText(int AItemIndex)
{
    return gridviewdata::CanItemUseDataDisplayText(this, AItemIndex);
}

void TcxGridDBDataController::UpdateData()
{
    TcxDBDataController::UpdateData();
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->UpdateData();
}

TObject* TcxGridDBDataController::CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex)
{
    return gridviewdata::CreateDetailLinkObject(ARelation, ARecordIndex);
}

TcxCustomDataController* TcxGridDBDataController::GetDetailDataControllerByLinkObject(TObject* ALinkObject)
{
    return gridviewdata::GetDetailDataControllerByLinkObject(ALinkObject);
}

// The helper answers in three ways: -1 leaves the decision to the inherited rule, 0 means no, and
// other values mean yes.
bool TcxGridDBDataController::IsSortByDisplayText(int AItemIndex, bool ACheckProperties) const
{
    const int answer = gridviewdata::IsSortByDisplayText(this, AItemIndex, ACheckProperties);
    return answer == -1 ? TcxDBDataController::IsSortByDisplayText(AItemIndex, ACheckProperties) : answer != 0;
}

// Without a view to ask, the master is synchronised.
bool TcxGridDBDataController::SyncMasterOnFocusChange()
{
    TcxCustomGridTableView* view = GetGridViewValue();
    return !view || view->GetSynchronization();
}

void TcxGridDBDataController::DataSetCurrentChanged(bool AIsCurrent)
{
    TcxDBDataController::DataSetCurrentChanged(AIsCurrent);
    // The dataset can still report changes while the view is being torn down; the navigators are
    // left alone then.
    if (TcxCustomGridTableView* view = GetGridViewValue(); view && !view->IsBeingDestroyed()) view->RefreshNavigators();
}

void TcxGridDBDataController::DataSourceChanged()
{
    if (TcxCustomGridTableView* view = GetGridViewValue()) view->RefreshFakeLinks();
}

// A null class from the helper means the view names none, and the inherited class is used.
// GetSummaryGroupItemLinkClass works the same way.
TClass TcxGridDBDataController::GetSummaryItemClass() const
{
    if (TClass itemClass = gridviewdata::SummaryItemClass(this)) return itemClass;
    return TcxDBDataController::GetSummaryItemClass();
}

TClass TcxGridDBDataController::GetSummaryGroupItemLinkClass() const
{
    if (TClass linkClass = gridviewdata::SummaryGroupItemLinkClass(this)) return linkClass;
    return TcxDBDataController::GetSummaryGroupItemLinkClass();
}

// ---- an item's binding -------------------------------------------------------------------

TcxGridDBDataController* TcxGridItemDBDataBinding::GetDBDataController() const
{
    // Null when the item's controller is not a dataset one; the getters below then answer with an
    // empty name or a null field.
    return dynamic_cast<TcxGridDBDataController*>(GetDataController());
}

String TcxGridItemDBDataBinding::GetFieldName() const
{
    TcxGridDBDataController* controller = GetDBDataController();
    const int index = GetItem()->GetIndex();
    return controller && index != -1 ? controller->GetItemFieldName(index) : String();
}

// Setting the current name again returns early and so keeps the remembered filter values. An item
// without an index has no place in the controller to hold a name, so the value is dropped.
void TcxGridItemDBDataBinding::SetFieldName(const String& Value)
{
    TcxGridDBDataController* controller = GetDBDataController();
    const int index = GetItem()->GetIndex();
    if (!controller || index == -1 || Value == GetFieldName()) return;
    GetFilterMRUValueItems()->Clear();
    controller->ChangeFieldName(index, Value);
}

TField* TcxGridItemDBDataBinding::GetField() const
{
    TcxGridDBDataController* controller = GetDBDataController();
    const int index = GetItem()->GetIndex();
    return controller && index != -1 ? controller->GetItemTField(index) : nullptr;
}

// The field is bound before the inherited settings are copied, so those land on the new binding. A
// source of another class passes only through the inherited step.
void TcxGridItemDBDataBinding::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxGridItemDBDataBinding*>(Source)) SetFieldName(source->GetFieldName());
    TcxGridItemDataBinding::Assign(Source);
}

// Uses the name of the field actually found, so a stored name that matches no field gives an empty
// filter name, unlike GetFieldName.
void TcxGridItemDBDataBinding::GetFilterFieldName(String& AName)
{
    TField* field = GetField();
    AName = field ? field->GetFieldName() : String();
}

// Hands the provider both the field and the name. They can differ in presence: a name whose field
// is not found leaves a null field beside a non-empty name, and CanSetEditValue goes by the name.
void TcxGridItemDBDataBinding::Init()
{
    TcxGridItemDataBinding::Init();
    if (auto* provider = dynamic_cast<TcxGridDBDefaultValuesProvider*>(GetDefaultValuesProvider())) {
        provider->SetField(GetField());
        provider->SetFieldName(GetFieldName());
    }
}

// When the field is not found, the stored field name still serves as the caption.
void TcxGridItemDBDataBinding::GetDefaultCaption(String& ACaption)
{
    TField* field = GetField();
    ACaption = field ? field->GetDisplayName() : GetFieldName();
}

TcxEditRepositoryItem* TcxGridItemDBDataBinding::GetDefaultRepositoryItem()
{
    return GetEditDBRegisteredRepositoryItems()->GetItemByField(GetField());
}

// With a "0" 7 pixels wide and a display width of 10, the field's width is 7 * 10 + 4 = 74; a
// minimum of 80 raises it to 80, unless the item has a fixed width. Without a field or a canvas to
// measure on, the inherited width is used, under the same minimum.
int TcxGridItemDBDataBinding::GetDefaultWidth(bool AConsiderCaption)
{
    TcxCustomGridTableItem* item = GetItem();
    int width;
    TField* field = GetField();
    TcxCustomGridTableView* view = GetGridView();
    TcxCanvas* canvas = view && view->GetViewInfo() ? view->GetViewInfo()->GetCanvas() : nullptr;
    if (field && canvas) {
        TcxViewParams params;
        // No record is passed, so the font is the item's content font in general and not that of
        // one row.
        item->GetStyles()->GetContentParams(nullptr, params);
        if (params.Font) canvas->SetFont(params.Font);
        width = canvas->TextWidth("0") * field->GetDisplayWidth() + 4;
    } else {
        width = TcxGridItemDataBinding::GetDefaultWidth(AConsiderCaption);
    }
    return item->HasFixedWidth() ? width : std::max(width, item->GetMinWidth());
}

// ---- default values ----------------------------------------------------------------------

TcxGridItemDBDataBinding* TcxGridDBDefaultValuesProvider::GetDataBinding() const
{
    // The provider's owner is the binding it serves; the cast gives null for an owner of another
    // class.
    return dynamic_cast<TcxGridItemDBDataBinding*>(const_cast<TcxGridDBDefaultValuesProvider*>(this)->GetOwner());
}

// An empty name marks an unbound item; with a name, the inherited check decides, even if no field
// was found for it.
bool TcxGridDBDefaultValuesProvider::CanSetEditValue()
{
    return FFieldName.empty() || TcxCustomDBEditDefaultValuesProvider::CanSetEditValue();
}

bool TcxGridDBDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted)
{
    TcxGridItemDBDataBinding* binding = GetDataBinding();
    return binding && gridviewdata::IsDisplayFormatDefined(binding->GetItem(), AIsCurrencyValueAccepted);
}

// ---- summary items -----------------------------------------------------------------------

TcxGridDBTableSummaryItem::TcxGridDBTableSummaryItem(TCollection* ACollection) : TcxGridSummaryColumnObject(ACollection)
{
    static const bool published = [] {
        using C = TcxGridDBTableSummaryItem;
        PublishReference<C, TcxGridDBColumn>("Column", &C::GetColumn, &C::SetColumn);
        return true;
    }();
    (void)published;
}

TcxCustomGridTableItem* TcxGridDBTableSummaryItem::GetColumn() const
{
    return dynamic_cast<TcxCustomGridTableItem*>(GetItemLink());
}

// ---- the column and the view -------------------------------------------------------------

TcxGridItemDBDataBinding* TcxGridDBColumn::GetDataBinding() const
{
    // The unchecked cast relies on the controller's GetItemDataBindingClass naming this binding
    // class; the two must change together.
    return static_cast<TcxGridItemDBDataBinding*>(TcxGridColumn::GetDataBinding());
}

void TcxGridDBColumn::SetDataBinding(TcxGridItemDBDataBinding* Value) { GetDataBinding()->Assign(Value); }

TcxGridDBDataController* TcxGridDBTableView::GetDataController() const
{
    // Holds because GetDataControllerClass names this controller class. The casts in GetColumn and
    // CreateColumn rest on GetItemClass in the same way.
    return static_cast<TcxGridDBDataController*>(TcxGridTableView::GetDataController());
}

// Copies settings into the controller the view already has; the view does not adopt the one passed
// in.
void TcxGridDBTableView::SetDataController(TcxGridDBDataController* Value) { GetDataController()->Assign(Value); }

TcxGridDBColumn* TcxGridDBTableView::GetColumn(int AIndex) const
{
    return static_cast<TcxGridDBColumn*>(TcxGridTableView::GetColumn(AIndex));
}

TcxGridDBColumn* TcxGridDBTableView::CreateColumn() { return static_cast<TcxGridDBColumn*>(CreateItem()); }

// The property is published once per run, while the view and class registrations are repeated on
// each call, so the view can be registered again after a stop.
void StartGridDBTableView()
{
    // A column keeps the field it shows; read after the column joins its
    // view, which holds the names of its columns' fields.
    static const bool published = [] {
        using B = TcxGridItemDBDataBinding;
        PublishStr<B>("FieldName", &B::GetFieldName, &B::SetFieldName);
        return true;
    }();
    (void)published;
    cxGridRegisteredViews()->Register(ClassOf<TcxGridDBTableView>(), "DB Table");
    RegisterClasses({ClassOf<TcxGridItemDBDataBinding>(), ClassOf<TcxGridDBColumn>()});
}

// Withdraws only the view; the stream classes and the published field name stay in place.
void StopGridDBTableView() { cxGridRegisteredViews()->Unregister(ClassOf<TcxGridDBTableView>()); }
