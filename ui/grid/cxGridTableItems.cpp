/*
 * Keeps the state of one item of a table view, such as a column, and carries each change of it on
 * to the view and the data controller. Caption, width, visibility and options live in the item,
 * while sort order, sort index and group index are read from and written to the controller under
 * the item's index. The editor settings in force are worked out by UpdatePropertiesValue and kept
 * in FPropertiesValue, from which measuring, abilities and drawing start. Joining a view through
 * SetGridView makes the data binding first and resolves the editor after it, and leaving undoes
 * both. Initialize has to run before options or styles are used. Stored layouts and Assign go
 * mostly through the same setters as ordinary changes, so limits and notices hold there too.
 */
#include "ui/grid/cxGridTableItems.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Forms.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/editors/text/cxDropDownEdit.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableView.h"

namespace {

// Sorting and grouping can take a while on many records.
class TItemHourglass {
public:
    // Screen may be null, for instance when no screen object has been set up; the guard then saves
    // a plain crDefault and its other steps do nothing.
    TItemHourglass() : FSaved(Screen ? Screen->GetCursor() : crDefault)
    {
        if (Screen) Screen->SetCursor(crHourGlass);
    }
    // Restoring in the destructor brings the cursor back on an exception as well. Guards may nest:
    // an inner one saves crHourGlass and puts that back, and the outermost restores the cursor
    // from before.
    ~TItemHourglass()
    {
        if (Screen) Screen->SetCursor(FSaved);
    }
    // A copy would restore the saved cursor a second time, at the end of its own life.
    TItemHourglass(const TItemHourglass&) = delete;
    TItemHourglass& operator=(const TItemHourglass&) = delete;

private:
    TCursor FSaved;
};

}  // namespace

// ---- options ---------------------------------------------------------------------------

void TcxCustomGridTableItemCustomOptions::Changed(TcxGridViewChangeKind AKind) { FItem->Changed(AKind); }

// Ends the chain of Assign calls for sources of this family, whose values the derived classes have
// already copied. A source of another class goes on to TPersistent.
void TcxCustomGridTableItemCustomOptions::Assign(TPersistent* Source)
{
    if (!dynamic_cast<TcxCustomGridTableItemCustomOptions*>(Source)) TPersistent::Assign(Source);
}

void TcxCustomGridTableItemOptions::Assign(TPersistent* Source)
{
    // Copying through the setters makes each real difference act as if it were set by hand: an
    // edit in progress ends, the focus moves on, the filter list is rebuilt. Equal values cause
    // nothing.
    if (auto* source = dynamic_cast<TcxCustomGridTableItemOptions*>(Source)) {
        SetEditing(source->GetEditing());
        SetFiltering(source->GetFiltering());
        SetFilteringMRUItemsList(source->GetFilteringMRUItemsList());
        SetFocusing(source->GetFocusing());
        SetGrouping(source->GetGrouping());
        SetIncSearch(source->GetIncSearch());
        SetMoving(source->GetMoving());
        SetShowEditButtons(source->GetShowEditButtons());
        SetSortByDisplayText(source->GetSortByDisplayText());
        SetSorting(source->GetSorting());
    }
    TcxCustomGridTableItemCustomOptions::Assign(Source);
}

// The common path of the plain flags. The field is written before the notice, so whoever reacts to
// the notice already reads the new value, and setting the same value again sends none.
void TcxCustomGridTableItemOptions::SetFlag(bool& AField, bool Value, TcxGridViewChangeKind AKind)
{
    if (AField == Value) return;
    AField = Value;
    Changed(AKind);
}

void TcxCustomGridTableItemOptions::SetEditing(bool Value)
{
    if (FEditing == Value) return;
    // The edit is ended while the option still allows editing; SetFlag turns it off afterwards.
    if (!Value && GetItem()->IsEditing()) GetItem()->SetEditing(false);
    SetFlag(FEditing, Value, vcProperty);
}

void TcxCustomGridTableItemOptions::SetFiltering(bool Value)
{
    if (FFiltering == Value) return;
    FFiltering = Value;
    // The view's list is rebuilt after FFiltering is written, because CanFilter reads this option
    // and would otherwise still answer by the old value.
    if (TcxCustomGridTableView* view = GetItem()->GetGridView()) view->RefreshFilterableItemsList();
    Changed(vcLayout);
}

void TcxCustomGridTableItemOptions::SetFilteringMRUItemsList(bool Value) { SetFlag(FFilteringMRUItemsList, Value, vcProperty); }

void TcxCustomGridTableItemOptions::SetFocusing(bool Value)
{
    if (FFocusing == Value) return;
    FFocusing = Value;
    // The field is already false here, so CanFocus refuses this item while the controller looks
    // for another one to take the focus.
    if (!Value && GetItem()->Focused()) GetItem()->SetFocused(false);
    Changed(vcProperty);
}

void TcxCustomGridTableItemOptions::SetGrouping(bool Value) { SetFlag(FGrouping, Value, vcProperty); }

void TcxCustomGridTableItemOptions::SetIncSearch(bool Value)
{
    if (FIncSearch == Value) return;
    // A search running in this item is cancelled before the option goes, since CanIncSearch would
    // no longer admit the item it runs in.
    if (!Value && GetItem()->IsIncSearching()) {
        if (TcxCustomGridTableView* view = GetItem()->GetGridView()) view->GetTableController()->CancelIncSearching();
    }
    SetFlag(FIncSearch, Value, vcProperty);
}

void TcxCustomGridTableItemOptions::SetMoving(bool Value) { SetFlag(FMoving, Value, vcProperty); }

void TcxCustomGridTableItemOptions::SetShowEditButtons(TcxGridItemShowEditButtons Value)
{
    if (FShowEditButtons == Value) return;
    FShowEditButtons = Value;
    Changed(vcLayout);
}

void TcxCustomGridTableItemOptions::SetSortByDisplayText(TcxGridItemSortByDisplayText Value)
{
    if (FSortByDisplayText == Value) return;
    FSortByDisplayText = Value;
    // The rows order by the other key now; nothing else changes.
    if (TcxCustomDataController* controller = GetItem()->GetDataController()) controller->Refresh();
}

void TcxCustomGridTableItemOptions::SetSorting(bool Value) { SetFlag(FSorting, Value, vcProperty); }

// ---- styles ----------------------------------------------------------------------------

TcxCustomGridTableItem* TcxCustomGridTableItemStyles::GetItem() const
{
    // The owner is the item that CreateSubClasses passed when it made the object, which is why the
    // static cast holds. Styles made with another kind of owner would break it.
    return static_cast<TcxCustomGridTableItem*>(const_cast<TcxCustomGridTableItemStyles*>(this)->GetOwner());
}

TcxCustomGridView* TcxCustomGridTableItemStyles::GetGridView() const { return GetItem()->GetGridView(); }

void TcxCustomGridTableItemStyles::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableItemStyles*>(Source)) {
        SetContent(source->GetContent());
        SetOnGetContentStyle(source->GetOnGetContentStyle());
    }
    TcxCustomGridStyles::Assign(Source);
}

void TcxCustomGridTableItemStyles::GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams)
{
    // Without a view there is nothing to ask; the view's look follows once it is there.
    if (!GetGridView()) return;
    TcxCustomGridStyles::GetDefaultViewParams(Index, AData, AParams);
}

// The handler may choose a style for the cell, and GetViewParams then works out the look with that
// style as an extra candidate. Without a record the handler is not asked and the style stays null.
void TcxCustomGridTableItemStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams)
{
    TcxStyle* style = nullptr;
    if (ARecord && FOnGetContentStyle)
        FOnGetContentStyle(static_cast<TcxCustomGridTableView*>(GetGridView()), ARecord, GetItem(), style);
    GetViewParams(isContent, ARecord, style, AParams);
}

void TcxCustomGridTableItemStyles::SetOnGetContentStyle(TcxGridGetCellStyleEvent Value)
{
    FOnGetContentStyle = std::move(Value);
    GetItem()->Changed(vcProperty);
}

// ---- construction ----------------------------------------------------------------------

namespace {

// A name's position in its list stands for the value of the enumeration, so the lists must keep
// the order of their types. For example, taCenter is third in the list and has the value 2.
const TEnumNames kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
const TEnumNames kAlignmentVertNames = {"vaTop", "vaBottom", "vaCenter"};
const TEnumNames kSortOrderNames = {"soNone", "soAscending", "soDescending"};
const TEnumNames kShowEditButtonsNames = {"isebDefault", "isebNever", "isebAlways"};
const TEnumNames kSortByDisplayTextNames = {"isbtDefault", "isbtOn", "isbtOff"};

}  // namespace

// The static initializer runs once for the whole program, however many items are made. The names
// given here are what saved forms contain, so renaming one cuts the forms saved earlier off from
// that setting.
TcxCustomGridTableItem::TcxCustomGridTableItem(TComponent* AOwner) : TcxComponent(AOwner)
{
    // What an item stores in a form stream, described once before the
    // first item is made.
    static const bool published = [] {
        using O = TcxCustomGridTableItemOptions;
        PublishBool<O>("Editing", &O::GetEditing, &O::SetEditing, true);
        PublishBool<O>("Filtering", &O::GetFiltering, &O::SetFiltering, true);
        PublishBool<O>("FilteringMRUItemsList", &O::GetFilteringMRUItemsList, &O::SetFilteringMRUItemsList, true);
        PublishBool<O>("Focusing", &O::GetFocusing, &O::SetFocusing, true);
        PublishBool<O>("Grouping", &O::GetGrouping, &O::SetGrouping, true);
        PublishBool<O>("IncSearch", &O::GetIncSearch, &O::SetIncSearch, true);
        PublishBool<O>("Moving", &O::GetMoving, &O::SetMoving, true);
        PublishEnum<O>("ShowEditButtons", &O::GetShowEditButtons, &O::SetShowEditButtons, isebDefault,
                       kShowEditButtonsNames);
        PublishEnum<O>("SortByDisplayText", &O::GetSortByDisplayText, &O::SetSortByDisplayText, isbtDefault,
                       kSortByDisplayTextNames);
        PublishBool<O>("Sorting", &O::GetSorting, &O::SetSorting, true);
        using B = TcxGridItemDataBinding;
        PublishStr<B>("ValueType", &B::GetValueType, &B::SetValueType).Stored = [](TObject& Object) {
            return static_cast<B&>(Object).StoresValueType();
        };
        using I = TcxCustomGridTableItem;
        PublishOrd<I>("BestFitMaxWidth", &I::GetBestFitMaxWidth, &I::SetBestFitMaxWidth, 0);
        PublishStr<I>("Caption", &I::GetCaption, &I::SetCaption).Stored = [](TObject& Object) {
            return static_cast<I&>(Object).IsCaptionStored();
        };
        PublishObject<I>("DataBinding", &I::GetDataBinding);
        PublishOrd<I>("GroupIndex", &I::GetGroupIndex, &I::SetGroupIndex, -1);
        // The assigned flag decides about storing, not the value: an alignment set expressly to
        // the default is still written, and one never set is left out.
        PublishEnum<I>("HeaderAlignmentHorz", &I::GetHeaderAlignmentHorz, &I::SetHeaderAlignmentHorz, taLeftJustify,
                       kAlignmentNames)
            .Stored = [](TObject& Object) { return static_cast<I&>(Object).FIsHeaderAlignmentHorzAssigned; };
        PublishEnum<I>("HeaderAlignmentVert", &I::GetHeaderAlignmentVert, &I::SetHeaderAlignmentVert, vaTop,
                       kAlignmentVertNames)
            .Stored = [](TObject& Object) { return static_cast<I&>(Object).FIsHeaderAlignmentVertAssigned; };
        PublishBool<I>("Hidden", &I::GetHidden, &I::SetHidden, false).Stored = [](TObject& Object) {
            return static_cast<I&>(Object).IsHiddenStored();
        };
        PublishOrd<I>("MinWidth", &I::GetMinWidth, &I::SetMinWidth, 20);
        PublishObject<I>("Options", &I::GetOptions);
        // The class first: the settings below are those of an object of it.
        PublishStr<I>("PropertiesClassName", &I::GetPropertiesClassName, &I::SetPropertiesClassName);
        PublishObject<I>("Properties", &I::GetOwnProperties);
        PublishReference<I, TcxEditRepositoryItem>("RepositoryItem", &I::GetRepositoryItem, &I::SetRepositoryItem);
        PublishOrd<I>("SortIndex", &I::GetSortIndex, &I::SetSortIndex, -1);
        // A sort order is written only together with a place among the sorted items. An item that
        // is ascending but has the sort index -1 stores no order.
        PublishEnum<I>("SortOrder", &I::GetSortOrder, &I::SetSortOrder, soNone, kSortOrderNames).Stored =
            [](TObject& Object) {
                auto& item = static_cast<I&>(Object);
                return item.GetSortOrder() != soNone && item.GetSortIndex() != -1;
            };
        PublishField<I>("Tag", &TComponent::Tag, intptr_t(0));
        PublishBool<I>("Visible", &I::GetVisible, &I::SetVisible, true).Stored = [](TObject& Object) {
            return static_cast<I&>(Object).IsVisibleStored();
        };
        // Width has no fixed default to compare with, since GetDefaultWidth depends on the data
        // binding. The flag alone tells whether a width was set, so 64 set by hand is stored even
        // where the default is 64 too.
        TPropInfo& width = PublishOrd<I>("Width", &I::GetWidth, &I::SetWidth);
        width.Stored = [](TObject& Object) { return static_cast<I&>(Object).FIsWidthAssigned; };
        return true;
    }();
    (void)published;
}

// A reader attaches the item to its view by this call. A parent that is not a table view is
// ignored and the item stays without a view.
void TcxCustomGridTableItem::SetParentComponent(TComponent* Value)
{
    if (auto* view = dynamic_cast<TcxCustomGridTableView*>(Value)) view->AddItem(this);
}

TComponent* TcxCustomGridTableItem::GetParentComponent() { return FGridView; }

void TcxCustomGridTableItem::DefineProperties(TFiler* Filer)
{
    TcxComponent::DefineProperties(Filer);
    // The flag travels apart from the text, because IsCaptionStored leaves out a caption equal to
    // the default. Without it such an item would come back as one that merely follows its default.
    Filer->DefineProperty(
        "IsCaptionAssigned", [this](TReader* Reader) { SetIsCaptionAssigned(Reader->ReadBoolean()); },
        [this](TWriter* Writer) { Writer->WriteBoolean(FIsCaptionAssigned); }, StoresIsCaptionAssigned());
    // The view's filter names its items by ID. A read hands the IDs out
    // afresh in reading order, so once an item was removed or moved they
    // are stored, for every item of the view, and the filter keeps naming
    // the columns it named.
    Filer->DefineProperty(
        "ID",
        [this](TReader* Reader) {
            const int64_t id = Reader->ReadInteger();
            if (!FGridView) return;
            // The ID from before is captured so that the callback can put it back if the reader
            // turns the value down.
            const int before = FID;
            FGridView->SetItemID(this, id);
            Reader->OnRefused([this, before] { FID = before; });
        },
        [this](TWriter* Writer) { Writer->WriteInteger(FID); }, FGridView && !FGridView->ItemIDsFollowIndexes());
}

// Options and styles are made here and not in the constructor. CanFocus, CanEdit and ShowButtons
// read FOptions without a check, so this must have run before them. The flag makes repeated calls
// harmless, and since it is set first, a nested call does not make the objects twice.
void TcxCustomGridTableItem::Initialize()
{
    if (FSubClassesMade) return;
    FSubClassesMade = true;
    CreateSubClasses();
}

// FDestroying is set first, so that SetRepositoryItem stops after dropping its listener and
// neither resolves the editor again nor sends notices for an item on its way out.
void TcxCustomGridTableItem::LeaveView()
{
    FDestroying = true;
    SetRepositoryItem(nullptr);
    if (FGridView) FGridView->RemoveItem(this);
}

TcxCustomGridTableItem::~TcxCustomGridTableItem()
{
    // The item leaves the view while its options, styles and properties still exist, as the view
    // may ask for them during the removal.
    LeaveView();
    if (FDefaultRepositoryItem) RepositoryItemRemoved(FDefaultRepositoryItem);
    ForgetDefaultRepositoryItem();
    // The shared view data goes before the properties that made it, and freeing it gives back its
    // use of the edit style. Reversing these steps would leave it pointing at freed objects.
    if (FEditViewData) FreeEditViewData(FEditViewData);
    FProperties.reset();
    FStyles.reset();
    FOptions.reset();
    ResetEditData();
    FEditStyle.reset();
    FCells.clear();
}

void TcxCustomGridTableItem::CreateSubClasses()
{
    FOptions.reset(CreateAs<TcxCustomGridTableItemOptions>(GetOptionsClass(), this));
    FStyles.reset(CreateAs<TcxCustomGridTableItemStyles>(GetStylesClass(), this));
}

void TcxCustomGridTableItem::DestroySubClasses()
{
    FProperties.reset();
    FStyles.reset();
    FOptions.reset();
}

TClass TcxCustomGridTableItem::GetOptionsClass() { return ClassOf<TcxCustomGridTableItemOptions>(); }

TClass TcxCustomGridTableItem::GetStylesClass() { return ClassOf<TcxCustomGridTableItemStyles>(); }

// The controller is told the value type under FIndex, so the item must already hold its index in
// the view when SetGridView is called.
void TcxCustomGridTableItem::CreateDataBinding()
{
    TClass bindingClass = FGridView->GetItemDataBindingClass();
    FDataBinding.reset(CreateAs<TcxGridItemDataBinding>(bindingClass, this));
    if (TcxCustomDataController* controller = GetDataController())
        controller->ChangeValueTypeClass(FIndex, FDataBinding->GetDefaultValueTypeClass());
}

void TcxCustomGridTableItem::DestroyDataBinding() { FDataBinding.reset(); }

void TcxCustomGridTableItem::SetDataBinding(TcxGridItemDataBinding* Value)
{
    if (FDataBinding && Value) FDataBinding->Assign(Value);
}

TcxCustomDataController* TcxCustomGridTableItem::GetDataController() const
{
    return FGridView ? FGridView->GetDataController() : nullptr;
}

// The order matters: the default editor comes from the data binding, so the binding has to exist
// before the editor is resolved. With a null view GetEffectiveProperties gives null, so
// FPropertiesValue is cleared and the shared view data is freed.
void TcxCustomGridTableItem::SetGridView(TcxCustomGridTableView* Value)
{
    FGridView = Value;
    if (Value) CreateDataBinding();
    else DestroyDataBinding();
    UpdatePropertiesValue();
}

// Either the item is being read itself or its view is loading as a whole. The width setters ask
// this to tell stored values from later changes.
bool TcxCustomGridTableItem::IsLoadingNow() const
{
    if (GetComponentState().Contains(csLoading)) return true;
    return FGridView && FGridView->GetIsLoading();
}

// ---- caption ---------------------------------------------------------------------------

String TcxCustomGridTableItem::GetCaption()
{
    if (FIsCaptionAssigned) return FCaption;
    String caption;
    GetDefaultCaption(caption);
    return caption;
}

void TcxCustomGridTableItem::SetCaption(const String& Value)
{
    // The text shown already: the item keeps following its default.
    if (Value == GetCaption()) return;
    FCaption = Value;
    FIsCaptionAssigned = true;
    CaptionChanged();
}

// Compares with the default as it is now. If "Name" was assigned and the default has since become
// "Name" too, the text is not stored; once the default changes, it is stored again.
bool TcxCustomGridTableItem::IsCaptionStored()
{
    if (!FIsCaptionAssigned) return false;
    String caption;
    GetDefaultCaption(caption);
    return FCaption != caption;
}

void TcxCustomGridTableItem::GetDefaultCaption(String& ACaption)
{
    if (FDataBinding) FDataBinding->GetDefaultCaption(ACaption);
    else ACaption.clear();
}

void TcxCustomGridTableItem::CaptionChanged()
{
    // The condition covers both tests: a caption on show, because the item is visible or grouped,
    // may need other room and calls for a new layout. Otherwise a property notice is enough.
    Changed(GetVisible() || GetGroupIndex() != -1 ? vcLayout : vcProperty);
    // The customization form lists items by caption, hidden ones included, so it is refreshed in
    // either case.
    if (FGridView) FGridView->RefreshCustomizationForm();
}

void TcxCustomGridTableItem::Changed(TcxGridViewChangeKind AKind)
{
    if (FGridView) FGridView->Changed(AKind);
}

void TcxCustomGridTableItem::DataChanged()
{
    if (FDataBinding) FDataBinding->DataChanged();
}

// ---- width -----------------------------------------------------------------------------

int TcxCustomGridTableItem::GetDefaultWidth() { return FDataBinding ? FDataBinding->GetDefaultWidth() : 64; }

int TcxCustomGridTableItem::GetWidth() { return FIsWidthAssigned ? FWidth : GetDefaultWidth(); }

// With a minimum of 20, SetWidth(5) gives 20; an item of fixed width is held only to 0 or more.
void TcxCustomGridTableItem::SetWidth(int Value)
{
    Value = std::max(Value, HasFixedWidth() ? 0 : FMinWidth);
    // While loading, a width equal to the current one is still recorded, so that FIsWidthAssigned
    // survives the round trip. Later, setting the width already shown leaves the item following
    // its default.
    if (!IsLoadingNow() && Value == GetWidth()) return;
    FWidth = Value;
    FIsWidthAssigned = true;
    Changed(vcSize);
}

// An item of fixed width cannot shrink, so its minimum is the width itself and FMinWidth is not
// used.
int TcxCustomGridTableItem::GetMinWidth() { return HasFixedWidth() ? GetWidth() : FMinWidth; }

void TcxCustomGridTableItem::SetMinWidth(int Value)
{
    Value = std::max(Value, 0);
    if (FMinWidth == Value) return;
    FMinWidth = Value;
    // Raising the minimum above the width pulls the width along: with a width of 64 and a new
    // minimum of 100, SetWidth(100) runs and sends the size notice itself. While loading this is
    // put off, as the stored width may not have been read yet.
    if (!IsLoadingNow() && GetWidth() < Value) SetWidth(Value);
    else Changed(vcSize);
}

// Zero means no upper limit for GetBestFitWidth, and negative values become zero.
void TcxCustomGridTableItem::SetBestFitMaxWidth(int Value)
{
    Value = std::max(Value, 0);
    if (FBestFitMaxWidth == Value) return;
    FBestFitMaxWidth = Value;
    Changed(vcProperty);
}

// Sets a width that the automatic distribution must respect. While SetWidth and its notices run,
// ForcingWidthItem names this item, and HasFixedWidthForAutoWidth then answers true for it.
void TcxCustomGridTableItem::ForceWidth(int Value)
{
    TcxCustomGridTableController* controller = FGridView ? FGridView->GetTableController() : nullptr;
    if (!controller) {
        SetWidth(Value);
        return;
    }
    // The earlier item is kept and not assumed to be null, so that nested calls restore the right
    // one. The restoring is done on both the normal and the exceptional path, or the item would go
    // on counting as fixed.
    TcxCustomGridTableItem* saved = controller->ForcingWidthItem;
    controller->ForcingWidthItem = this;
    try {
        SetWidth(Value);
    } catch (...) {
        controller->ForcingWidthItem = saved;
        throw;
    }
    controller->ForcingWidthItem = saved;
}

bool TcxCustomGridTableItem::HasFixedWidthForAutoWidth()
{
    TcxCustomGridTableController* controller = FGridView ? FGridView->GetTableController() : nullptr;
    return (controller && controller->ForcingWidthItem == this) || HasFixedWidth();
}

int TcxCustomGridTableItem::GetBestFitWidth()
{
    int width = CalculateBestFitWidth();
    if (FBestFitMaxWidth != 0) width = std::min(width, FBestFitMaxWidth);
    return width;
}

// Takes the widest content among the records looked at, raises it to the editor's least content
// width and adds the editor's constant part. Without a view, canvas or editor the result is 0.
int TcxCustomGridTableItem::CalculateBestFitWidth()
{
    if (!FGridView) return 0;
    TcxCanvas* canvas = FGridView->GetPainter() ? FGridView->GetPainter()->GetCanvas() : nullptr;
    TcxCustomEditProperties* properties = GetPropertiesValue();
    if (!canvas || !properties) return 0;
    // Where the editor cannot show the data's own display text, the raw value is measured and the
    // editor formats it. Otherwise the ready text is measured.
    const bool useValue = !properties->CanUseDataDisplayText(-1);
    TcxCustomEditViewData* viewData = CreateEditViewData(properties);
    if (!viewData) return 0;
    TcxEditSizeProperties sizeProperties;
    int result = 0;
    TcxCustomGridTableViewData* records = FGridView->GetTableViewData();
    const int count = records ? records->RowRecordCount() : 0;
    int first = 0;
    int last = count - 1;
    // A limit above 0 measures that many records from the top visible one and not the whole data.
    // With a limit of 100, the top record 40 and 120 records, first is 40 and last is min(139,
    // 119) = 119.
    if (const int limit = FGridView->GetTableOptionsBehavior()->GetBestFitMaxRecordCount(); limit > 0) {
        first = std::max(FGridView->GetTableController()->GetTopRecordIndex(), 0);
        last = std::min(first + limit - 1, count - 1);
    }
    for (int i = first; i <= last; ++i) {
        TcxCustomGridRecord* record = records->GetRowRecord(i);
        // Records without cells, such as group rows, show nothing in this column and must not
        // widen it.
        if (!record->GetHasCells()) continue;
        Variant value = useValue ? record->GetValue(FIndex) : Variant(record->GetDisplayText(FIndex));
        TSize size{};
        viewData->CalculateEditContentSize(canvas, value, sizeProperties, size);
        result = std::max(result, static_cast<int>(size.cx));
    }
    TSize minContent{}, constantPart{};
    viewData->CalculateEditConstantPartSize(canvas, sizeProperties, minContent, nullptr, constantPart);
    result = std::max(result, static_cast<int>(minContent.cx)) + static_cast<int>(constantPart.cx);
    // Gives back the use of the edit style that CreateEditViewData took; a plain delete would
    // leave the count too high and the style alive.
    FreeEditViewData(viewData);
    // Two pixels are added to a measured width, so 80 becomes 82. Zero stays zero and keeps its
    // meaning of nothing measured.
    return result != 0 ? result + 2 : 0;
}

void TcxCustomGridTableItem::ApplyBestFit(bool ACheckCanHorzSize)
{
    if (!FGridView || FGridView->IsPattern()) return;
    if (ACheckCanHorzSize && !CanHorzSize()) return;
    TItemHourglass hourglass;
    // A result of 0 does not collapse an ordinary column, because SetWidth lifts it to the minimum
    // width.
    ForceWidth(GetBestFitWidth());
    // SetWidth sends nothing when the width stays the same, and its notice goes out while the item
    // still counts as fixed. This one comes after the forcing has ended, so the other columns are
    // laid out under the usual rules.
    Changed(vcSize);
}

int TcxCustomGridTableItem::CalculateDefaultCellHeight(TcxCanvas* ACanvas, TFont* AFont)
{
    TcxCustomEditProperties* properties = GetPropertiesValue();
    if (!properties) return 0;
    // Taken and released as a pair: without the release below, the use count would never return to
    // zero and the style would be kept until the item is destroyed.
    TcxCustomEditStyle* style = GetEditStyle();
    style->SetFont(AFont);
    TSize size{};
    TcxEditSizeProperties sizeProperties;
    properties->GetEditSize(ACanvas, style, true, Null(), sizeProperties, size);
    ReleaseEditStyle();
    return size.cy != 0 ? size.cy + 2 : 0;
}

// ---- alignment, visibility -------------------------------------------------------------

void TcxCustomGridTableItem::SetHeaderAlignmentHorz(TAlignment Value)
{
    // The flag is set ahead of the comparison, so choosing the alignment already in force still
    // counts as assigned and is stored.
    FIsHeaderAlignmentHorzAssigned = true;
    if (FHeaderAlignmentHorz == Value) return;
    FHeaderAlignmentHorz = Value;
    Changed(vcLayout);
}

void TcxCustomGridTableItem::SetHeaderAlignmentVert(TcxAlignmentVert Value)
{
    FIsHeaderAlignmentVertAssigned = true;
    if (FHeaderAlignmentVert == Value) return;
    FHeaderAlignmentVert = Value;
    Changed(vcLayout);
}

void TcxCustomGridTableItem::SetVisible(bool Value)
{
    if (GetVisible() == Value) return;
    FVisible = Value;
    // No change notice is sent from here; the view learns of it by this call and answers for its
    // lists and layout.
    if (FGridView) FGridView->ItemVisibilityChanged(this, Value);
}

void TcxCustomGridTableItem::SetHidden(bool Value)
{
    if (GetHidden() == Value) return;
    FHidden = Value;
    HiddenChanged();
}

// The view's list of visible items is rebuilt first, so that the form and the notice after it find
// the lists up to date.
void TcxCustomGridTableItem::HiddenChanged()
{
    if (FGridView) {
        FGridView->RefreshVisibleItemsList();
        FGridView->RefreshCustomizationForm();
    }
    Changed(vcProperty);
}

bool TcxCustomGridTableItem::IsFirstVisible() { return FVisibleIndex == 0; }

bool TcxCustomGridTableItem::IsLastVisible()
{
    // The test against -1 is needed: with no visible items the count minus one is -1 as well, and
    // a hidden item would pass for the last one.
    return FGridView && FVisibleIndex != -1 && FVisibleIndex == FGridView->GetVisibleItemCount() - 1;
}

// Only the flags are dropped and the old values stay in their fields. GetCaption and GetWidth go
// back to the defaults because they look at the flags first.
void TcxCustomGridTableItem::RestoreDefaults()
{
    FIsCaptionAssigned = false;
    FIsHeaderAlignmentHorzAssigned = false;
    FIsHeaderAlignmentVertAssigned = false;
    FIsWidthAssigned = false;
    Changed(vcSize);
}

// ---- the editor ------------------------------------------------------------------------

void TcxCustomGridTableItem::ForgetDefaultRepositoryItem()
{
    if (!FDefaultRepositoryItem) return;
    FDefaultRepositoryItem->RemoveListener(this);
    FDefaultRepositoryItem = nullptr;
}

// Finds the editor settings in force. A repository item set on this item comes first, then the
// item's own properties, then the default of the data binding; without a view there are none.
TcxCustomEditProperties* TcxCustomGridTableItem::GetEffectiveProperties()
{
    // The listener on the previous default is dropped before a new one may be added below, so the
    // item never listens to a default it no longer uses.
    ForgetDefaultRepositoryItem();
    if (!FGridView) return nullptr;
    if (FProperties && !FRepositoryItem) return FProperties.get();
    TcxEditRepositoryItem* item = GetEffectiveRepositoryItem();
    return item ? item->GetProperties() : nullptr;
}

// Falling back to the binding's default also makes this item its listener and remembers it in
// FDefaultRepositoryItem. A caller must therefore forget the earlier default first, as
// GetEffectiveProperties does, or the listeners would pile up.
TcxEditRepositoryItem* TcxCustomGridTableItem::GetEffectiveRepositoryItem()
{
    if (FRepositoryItem) return FRepositoryItem;
    TcxEditRepositoryItem* item = FDataBinding ? FDataBinding->GetDefaultRepositoryItem() : nullptr;
    if (item) {
        item->AddListener(this);
        FDefaultRepositoryItem = item;
    }
    return item;
}

void TcxCustomGridTableItem::UpdatePropertiesValue()
{
    TcxCustomEditProperties* properties = GetEffectiveProperties();
    // The shared drawing model belongs to the properties it was made for.
    if (properties != FPropertiesValue && FEditViewData) FreeEditViewData(FEditViewData);
    FPropertiesValue = properties;
    // Sorting and display texts depend on the editor.
    if (!FDestroying && FPropertiesValue)
        if (TcxCustomDataController* controller = GetDataController()) controller->Refresh();
}

void TcxCustomGridTableItem::InitProperties(TcxCustomEditProperties* AProperties)
{
    if (!AProperties) return;
    // Asked for every cell a grid lays out: the provider is nearly always
    // the one already set, and setting it again changes nothing but the lock.
    IcxEditDefaultValuesProvider* provider = FDataBinding ? FDataBinding->GetDefaultValuesProvider() : nullptr;
    if (AProperties->GetDefaultValuesProvider() == provider) {
        AProperties->LockUpdate(false);
        return;
    }
    AProperties->LockUpdate(true);
    AProperties->SetDefaultValuesProvider(provider);
    AProperties->LockUpdate(false);
}

// Besides returning the settings, this gives them this item's provider of default values. One
// settings object can serve several items, so the provider may have been another item's since the
// last call.
TcxCustomEditProperties* TcxCustomGridTableItem::GetPropertiesValue()
{
    InitProperties(FPropertiesValue);
    return FPropertiesValue;
}

// The handler may exchange the settings for one record, starting from those of the item. The
// result has not been given this item's provider yet; GetPropertiesForRecord does that too.
TcxCustomEditProperties* TcxCustomGridTableItem::GetProperties(TcxCustomGridRecord* ARecord)
{
    TcxCustomEditProperties* properties = FPropertiesValue;
    if (OnGetProperties) OnGetProperties(this, ARecord, properties);
    return properties;
}

TcxCustomEditProperties* TcxCustomGridTableItem::GetPropertiesForRecord(TcxCustomGridRecord* ARecord)
{
    TcxCustomEditProperties* properties = GetProperties(ARecord);
    InitProperties(properties);
    return properties;
}

void TcxCustomGridTableItem::SetOwnProperties(TcxCustomEditProperties* Value)
{
    if (FProperties && Value) FProperties->Assign(Value);
}

String TcxCustomGridTableItem::GetPropertiesClassName() const
{
    return FProperties ? FProperties->ClassType()->ClassName() : String();
}

void TcxCustomGridTableItem::SetPropertiesClassName(const String& Value)
{
    // The name is looked up among the registered editors. The empty name that
    // GetPropertiesClassName gives for an item without own properties is not treated specially
    // here.
    SetPropertiesClass(GetRegisteredEditProperties()->FindByClassName(Value));
}

void TcxCustomGridTableItem::ResetEditData()
{
    delete FEditData;
    FEditData = nullptr;
}

// The editing controller may hold an editor made for these settings, and it has to let go of it
// before they are freed or replaced.
void TcxCustomGridTableItem::RemoveEditOf(TcxCustomEditProperties* AProperties)
{
    if (!AProperties || !FGridView || !FGridView->GetTableController()) return;
    FGridView->GetTableController()->GetEditingController()->RemoveEdit(AProperties);
}

// The steps depend on each other: the editor in use is removed while the old settings live, the
// new object is made, FPropertiesValue is pointed at it, and only then are the others told. Until
// UpdatePropertiesValue runs, FPropertiesValue may still point at the freed object.
void TcxCustomGridTableItem::SetPropertiesClass(TClass Value)
{
    if (FPropertiesClass == Value) return;
    RemoveEditOf(FProperties.get());
    FPropertiesClass = Value;
    RecreateProperties();
    UpdatePropertiesValue();
    PropertiesChanged();
}

void TcxCustomGridTableItem::RecreateProperties()
{
    FProperties.reset();
    // A null class leaves the item without own properties, and it falls back to the repository
    // item or the binding's default.
    if (!FPropertiesClass) return;
    FProperties.reset(CreateAs<TcxCustomEditProperties>(FPropertiesClass, this));
    // Hooked up after the object is made, so whatever it sets in its constructor is not reported
    // as a change by the user.
    FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChangedHandler(Sender); };
}

void TcxCustomGridTableItem::SetRepositoryItem(TcxEditRepositoryItem* Value)
{
    if (FRepositoryItem == Value) return;
    if (FRepositoryItem) {
        FRepositoryItem->RemoveListener(this);
        // The editor built from the old item's settings is removed while that item is still at
        // hand. During destruction this is skipped, as is all that follows the exchange of
        // listeners.
        if (!FDestroying) RemoveEditOf(FRepositoryItem->GetProperties());
    }
    FRepositoryItem = Value;
    if (FRepositoryItem) FRepositoryItem->AddListener(this);
    if (FDestroying) return;
    UpdatePropertiesValue();
    PropertiesChanged();
}

// The removed item can be the borrowed default or the one set expressly. For a default the next
// one is looked up at once, unless this item is being destroyed; for an expressly set one the item
// returns to its own properties or the default.
void TcxCustomGridTableItem::RepositoryItemRemoved(TcxEditRepositoryItem* AItem)
{
    if (AItem == FDefaultRepositoryItem) {
        ForgetDefaultRepositoryItem();
        if (!FDestroying) UpdatePropertiesValue();
    } else if (AItem == FRepositoryItem) {
        SetRepositoryItem(nullptr);
    }
}

void TcxCustomGridTableItem::RepositoryItemPropertiesChanged(TcxEditRepositoryItem*)
{
    if (FGridView && FGridView->IsPattern()) return;
    PropertiesChanged();
}

void TcxCustomGridTableItem::PropertiesChanged()
{
    if (FDestroying) return;
    if (FGridView) FGridView->RefreshFilterableItemsList();
    ResetEditData();
    TcxCustomDataController* controller = GetDataController();
    // A change of editor can alter the sort keys. If the item is sorted, the controller refreshes
    // the data and the separate size notice is not sent; otherwise the layout alone is renewed.
    if (controller && FIndex != -1 && controller->RefreshIfItemSorted(FIndex)) return;
    Changed(vcSize);
}

void TcxCustomGridTableItem::PropertiesChangedHandler(TObject*) { PropertiesChanged(); }

void TcxCustomGridTableItem::ValueTypeClassChanged()
{
    // The recently used filter values are of the old type and could no longer be compared with the
    // data. The editor is resolved again after that, since the binding's default may differ for
    // the new type.
    if (FDataBinding) FDataBinding->GetFilterMRUValueItems()->Clear();
    UpdatePropertiesValue();
    if (FProperties) FProperties->Changed();
}

TcxCustomEditStyle* TcxCustomGridTableItem::CreateEditStyle() { return new TcxEditStyle(nullptr, true); }

// Every call counts as one use and needs one ReleaseEditStyle. With two view data alive the count
// is 2, and the shared style is freed with the second release, not the first.
TcxCustomEditStyle* TcxCustomGridTableItem::GetEditStyle()
{
    if (!FEditStyle) FEditStyle.reset(CreateEditStyle());
    ++FEditStyleUseCount;
    return FEditStyle.get();
}

void TcxCustomGridTableItem::ReleaseEditStyle()
{
    if (FEditStyleUseCount == 0) return;
    if (--FEditStyleUseCount == 0) FEditStyle.reset();
}

// The view data takes a use of the edit style, so it must be freed with FreeEditViewData and not
// by a plain delete.
TcxCustomEditViewData* TcxCustomGridTableItem::CreateEditViewData(TcxCustomEditProperties* AProperties)
{
    if (!AProperties) return nullptr;
    TcxCustomEditViewData* viewData = AProperties->CreateViewData(GetEditStyle(), true);
    return viewData;
}

void TcxCustomGridTableItem::FreeEditViewData(TcxCustomEditViewData*& AEditViewData)
{
    if (!AEditViewData) return;
    delete AEditViewData;
    // The caller's pointer is cleared through the reference, which lets the FEditViewData tests in
    // this class tell that nothing is kept any more.
    AEditViewData = nullptr;
    ReleaseEditStyle();
}

namespace {

// The view data of a text editor, and of a drop-down one, keep nothing of a
// value they drew but what a cell sets before it draws the next (its paint
// options, content margins and line count): the cells of a column can take
// them one after another. Those of other editors keep states of their own.
bool IsShareableEditViewData(TcxCustomEditViewData* AViewData)
{
    // The class must match exactly. A class derived from one of these could keep states of its
    // own, so it is not taken as shareable.
    const TClass cls = AViewData->ClassType();
    return cls == ClassOf<TcxCustomTextEditViewData>() || cls == ClassOf<TcxCustomDropDownEditViewData>();
}

}  // namespace

// Gives a cell its view data, shared where possible. AIsNew tells who owns it: if true the caller
// must hand it to FreeEditViewData, if false it belongs to the item and must be left alone.
TcxCustomEditViewData* TcxCustomGridTableItem::GetEditViewData(TcxCustomEditProperties* AProperties, bool& AIsNew)
{
    // Sharing is ruled out when a handler may change the settings from record to record, or when
    // the settings asked for are not the ones FEditViewData was made for.
    AIsNew = OnGetProperties || AProperties != FPropertiesValue || !AProperties;
    if (!AIsNew && !FEditViewData && FGridView && FGridView->SharesEditViewData()) {
        TcxCustomEditViewData* made = CreateEditViewData(AProperties);
        // View data of another class was already made to find out its type, so it goes to the
        // caller as its own and is not thrown away. FEditViewData stays null, and the next cell
        // takes the same way.
        if (!IsShareableEditViewData(made)) {
            AIsNew = true;
            return made;
        }
        FEditViewData = made;
    }
    if (AIsNew || !FEditViewData) {
        AIsNew = true;
        return CreateEditViewData(AProperties);
    }
    // As it was made, for the settings the cell makes before it draws.
    FEditViewData->PaintOptions = 0;
    FEditViewData->MaxRowCount = cxEditUnboundedExtent;
    FEditViewData->ContentParams.ContentMargins = TRect{};
    return FEditViewData;
}

// Cells that were given the shared object must not use it after this. The next GetEditViewData
// makes a new one if sharing is still possible.
void TcxCustomGridTableItem::ReleaseSharedEditViewData()
{
    if (FEditViewData) FreeEditViewData(FEditViewData);
}

void TcxCustomGridTableItem::InitStyle(TcxCustomEditStyle* AStyle, const TcxViewParams& AParams, bool AIsFocusedRecord)
{
    AStyle->SetColor(AParams.Color);
    AStyle->SetFont(AParams.Font);
    AStyle->SetTextColor(AParams.TextColor);
    AStyle->SetButtonTransparency(ShowButtons(AIsFocusedRecord) ? ebtNone : ebtHideInactive);
    AStyle->SetHotTrack(true);
}

// The item's own choice comes first, and only isebDefault asks the view. For example, isebNever
// hides the buttons even under gsebAlways, while isebDefault with gsebForFocusedRecord shows them
// in the focused record alone.
bool TcxCustomGridTableItem::ShowButtons(bool AIsFocusedRecord)
{
    switch (FOptions->GetShowEditButtons()) {
    case isebAlways: return true;
    case isebNever: return false;
    case isebDefault: break;
    }
    if (!FGridView) return false;
    switch (FGridView->GetTableOptionsView()->GetShowEditButtons()) {
    case gsebAlways: return true;
    case gsebForFocusedRecord: return AIsFocusedRecord;
    case gsebNever: break;
    }
    return false;
}

// ---- abilities -------------------------------------------------------------------------

namespace {

bool ItemSupports(TcxCustomGridTableItem* AItem, uint16_t AOperation)
{
    // The settings are null for an item without a view or without any editor, and then no
    // operation is supported.
    TcxCustomEditProperties* properties = AItem->GetPropertiesValue();
    return properties && (properties->GetSupportedOperations() & AOperation) != 0;
}

}  // namespace

bool TcxCustomGridTableItem::CanAutoHeight() { return ItemSupports(this, cxEditSupportsAutoHeight); }

// Every condition must hold: a focused record with cells, an item that may take the focus, editing
// allowed by both the view and the item, and a controller that offers eoSynchronized. The view is
// checked first, since the later steps use it and the controller unchecked.
bool TcxCustomGridTableItem::CanEdit()
{
    if (!FGridView) return false;
    TcxCustomGridRecord* record = FGridView->GetTableController()->GetFocusedRecord();
    if (!record || !CanFocus(record)) return false;
    if (!FGridView->GetTableOptionsData()->GetEditing() || !FOptions->GetEditing()) return false;
    if (!record->GetHasCells() || !ActuallyVisible()) return false;
    return GetDataController()->GetEditOperations().Contains(eoSynchronized);
}

// AVisually asks whether the user may filter, which also needs the view's customization option.
// Without it the answer covers the item and its editor alone, so an item can be filterable while
// the user is offered no way to do it.
bool TcxCustomGridTableItem::CanFilter(bool AVisually)
{
    if (!ItemSupports(this, cxEditSupportsFiltering) || !FOptions->GetFiltering()) return false;
    return !AVisually || (FGridView && FGridView->GetOptionsCustomize()->GetItemFiltering());
}

bool TcxCustomGridTableItem::CanShowFilterMRUItems()
{
    return FGridView && FGridView->GetFiltering()->GetItemMRUItemsList() && FOptions->GetFilteringMRUItemsList();
}

bool TcxCustomGridTableItem::CanFocus(TcxCustomGridRecord*)
{
    return ActuallyVisible() && FGridView && FGridView->GetTableOptionsSelection()->GetCellSelect() &&
           FOptions->GetFocusing();
}

// Grouping needs the editor's sorting ability, because grouped records are brought together by
// order.
bool TcxCustomGridTableItem::CanGroup()
{
    return ItemSupports(this, cxEditSupportsSorting) && FGridView && FGridView->GetOptionsCustomize()->GetItemGrouping() &&
           FOptions->GetGrouping();
}

bool TcxCustomGridTableItem::IsMovingAllowed()
{
    return FGridView && FGridView->GetOptionsCustomize()->GetItemMoving() && FOptions->GetMoving();
}

bool TcxCustomGridTableItem::CanMove()
{
    // The only visible item cannot be moved, as the view would be left without one. A hidden item
    // has the visible index -1 and is not held back by this.
    return IsMovingAllowed() && !(FVisibleIndex == 0 && FGridView->GetVisibleItemCount() == 1);
}

bool TcxCustomGridTableItem::CanHorzSize() { return !HasFixedWidth(); }

bool TcxCustomGridTableItem::CanIncSearch()
{
    return ItemSupports(this, cxEditSupportsIncSearch) && FGridView && FGridView->GetTableOptionsBehavior()->GetIncSearch() &&
           FOptions->GetIncSearch();
}

bool TcxCustomGridTableItem::CanInitEditing()
{
    TcxCustomDataController* controller = GetDataController();
    return controller && controller->CanInitEditing(FIndex);
}

bool TcxCustomGridTableItem::CanSort()
{
    return ItemSupports(this, cxEditSupportsSorting) && FGridView && FGridView->GetOptionsCustomize()->GetItemSorting() &&
           FOptions->GetSorting();
}

bool TcxCustomGridTableItem::IsFocusedCellPartlyHidden()
{
    // Whether the focused cell lies wholly inside the records area is the
    // table view's to tell; without its layout nothing is hidden.
    return false;
}

// Null when no record is focused, when the focused record has no view info at present, or when
// that view info has no cell for the item.
TcxCustomGridCellViewInfo* TcxCustomGridTableItem::GetFocusedCellViewInfo()
{
    if (!FGridView) return nullptr;
    TcxCustomGridRecord* record = FGridView->GetTableController()->GetFocusedRecord();
    TcxCustomGridRecordViewInfo* viewInfo = record ? record->GetViewInfo() : nullptr;
    return viewInfo ? viewInfo->GetCellViewInfoByItem(this) : nullptr;
}

// ---- values ----------------------------------------------------------------------------

void TcxCustomGridTableItem::GetEditValue(Variant& AValue)
{
    // Called for its effect and not its result: it gives the editor settings this item's provider
    // of defaults before the value is asked for.
    GetPropertiesValue();
    if (FGridView && FGridView->GetTableController()->GetFocusedRecord())
        AValue = GetDataController()->GetEditValue(FIndex, evsValue);
    else
        AValue = Null();
}

void TcxCustomGridTableItem::SetEditValue(const Variant& AValue)
{
    GetPropertiesValue();
    // Unlike GetEditValue this has no check for a view, so the item must belong to one.
    GetDataController()->SetEditValue(FIndex, AValue, evsValue);
}

void TcxCustomGridTableItem::DoGetFilterDisplayText(const Variant& AValue, String& ADisplayText)
{
    if (OnGetFilterDisplayText) OnGetFilterDisplayText(this, AValue, ADisplayText);
}

void TcxCustomGridTableItem::DoCustomDrawCell(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone)
{
    if (OnCustomDrawCell) OnCustomDrawCell(FGridView, ACanvas, AViewInfo, ADone);
}

void TcxCustomGridTableItem::DoGetDataText(int ARecordIndex, String& AText)
{
    if (OnGetDataText) OnGetDataText(this, ARecordIndex, AText);
}

void TcxCustomGridTableItem::DoGetDisplayText(TcxCustomGridRecord* ARecord, String& AText)
{
    if (OnGetDisplayText) OnGetDisplayText(this, ARecord, AText);
}

void TcxCustomGridTableItem::DoGetFilterValues(TcxFilterValueList* AValueList)
{
    if (OnGetFilterValues) OnGetFilterValues(this, AValueList);
}

void TcxCustomGridTableItem::DoUserFiltering(const Variant& AValue, const String& ADisplayText)
{
    if (OnUserFiltering) OnUserFiltering(this, AValue, ADisplayText);
}

// ---- sorting and grouping --------------------------------------------------------------

TcxDataSortOrder TcxCustomGridTableItem::GetSortOrder()
{
    TcxCustomDataController* controller = GetDataController();
    // An index of -1 means the controller has no field for this item, so it counts as unsorted and
    // the controller is not asked.
    return controller && FIndex != -1 ? controller->GetItemSortOrder(FIndex) : soNone;
}

void TcxCustomGridTableItem::SetSortOrder(TcxDataSortOrder Value)
{
    // Outside a view an item has nothing to sort.
    if (GetSortOrder() == Value || !GetDataController()) return;
    TItemHourglass hourglass;
    GetDataController()->ChangeSorting(FIndex, Value);
}

int TcxCustomGridTableItem::GetSortIndex()
{
    TcxCustomDataController* controller = GetDataController();
    return controller && FIndex != -1 ? controller->GetItemSortingIndex(FIndex) : -1;
}

// While items are being restored, their places arrive one by one: the item for place 1 may come
// before the one for place 0. The places are therefore gathered in the view's list and applied
// later.
void TcxCustomGridTableItem::SetSortIndex(int Value)
{
    if (FGridView && FGridView->IsRestoringItems()) {
        FGridView->PutInSortIndexList(this, Value);
        // A value of -1 needs no other item to be in place, so it is noted in the list and also
        // takes effect at once.
        if (Value != -1) return;
    }
    ChangeSortIndex(Value);
}

void TcxCustomGridTableItem::ChangeSortIndex(int Value)
{
    if (GetSortIndex() == Value || !GetDataController()) return;
    TItemHourglass hourglass;
    GetDataController()->ChangeItemSortingIndex(FIndex, Value);
}

int TcxCustomGridTableItem::GetGroupIndex()
{
    TcxCustomDataController* controller = GetDataController();
    return controller && FIndex != -1 ? controller->GetGroups()->GetItemGroupIndex(FIndex) : -1;
}

void TcxCustomGridTableItem::SetGroupIndex(int Value)
{
    // Here -1 does not enter the list at all but is applied directly, unlike in SetSortIndex.
    if (FGridView && FGridView->IsRestoringItems() && Value != -1) {
        FGridView->PutInGroupIndexList(this, Value);
        return;
    }
    ChangeGroupIndex(Value);
}

void TcxCustomGridTableItem::ChangeGroupIndex(int Value)
{
    if (GetGroupIndex() == Value || !GetDataController()) return;
    TItemHourglass hourglass;
    // Remembered only on the step from ungrouped to grouped: going from level 0 to level 1 keeps
    // the first answer. While the gathered lists are applied the field is left alone, so a value
    // read from a stored layout is not overwritten.
    if (GetGroupIndex() == -1 && !FGridView->IsApplyingIndexLists()) FWasVisibleBeforeGrouping = GetVisible();
    GetDataController()->GetGroups()->ChangeGrouping(FIndex, Value);
}

void TcxCustomGridTableItem::SetIndex(int Value)
{
    if (FGridView) FGridView->ChangeItemIndex(this, Value);
}

// The option decides first. With isbtDefault a handler for the data text is enough, since the text
// shown may then differ from the value; after that the editor is asked, if the caller allows it.
bool TcxCustomGridTableItem::IsSortByDisplayText(bool AUseEditorFeature)
{
    switch (FOptions->GetSortByDisplayText()) {
    case isbtOn: return true;
    case isbtOff: return false;
    case isbtDefault: break;
    }
    if (OnGetDataText) return true;
    return AUseEditorFeature && ItemSupports(this, cxEditSupportsSortingByDisplayText);
}

// ---- focus and editing -----------------------------------------------------------------

bool TcxCustomGridTableItem::Focused() const
{
    return FGridView && FGridView->GetTableController()->GetFocusedItem() == this;
}

bool TcxCustomGridTableItem::IsEditing() const
{
    return FGridView && FGridView->GetTableController()->GetEditingItem() == this;
}

bool TcxCustomGridTableItem::IsIncSearching() const
{
    return FGridView && FGridView->GetTableController()->IncSearchingItem() == this;
}

void TcxCustomGridTableItem::SetFocused(bool Value)
{
    if (!FGridView) return;
    TcxCustomGridTableController* controller = FGridView->GetTableController();
    if (Value) {
        controller->SetFocusedItem(this);
        return;
    }
    if (!Focused()) return;
    // The controller looks for another item starting from this one's visible index, and the focus
    // is cleared only if none takes it.
    if (!controller->FocusNextItem(FVisibleIndex, true, true, false)) controller->SetFocusedItem(nullptr);
}

void TcxCustomGridTableItem::SetEditing(bool Value)
{
    if (!FGridView) return;
    // Turning editing off acts only if this item is the one being edited, so the call cannot end
    // the edit of another item.
    if (Value || IsEditing()) FGridView->GetTableController()->SetEditingItem(Value ? this : nullptr);
}

void TcxCustomGridTableItem::RemoveCell(TcxCustomGridCellViewInfo* ACell)
{
    // Takes the cell out of the list without deleting it. A cell not in the list changes nothing.
    FCells.erase(std::remove(FCells.begin(), FCells.end(), ACell), FCells.end());
}

// ---- stored layout ---------------------------------------------------------------------

String TcxCustomGridTableItem::GetObjectName() { return GetName(); }

bool TcxCustomGridTableItem::GetStoredProperties(TStrings* AProperties)
{
    // These names must match the comparisons in GetStoredPropertyValue and SetStoredPropertyValue.
    // One that appears only here would be handed to the event handlers in those methods, and
    // without a handler it would be lost.
    for (const char* name : {"AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex", "WasVisibleBeforeGrouping"})
        AProperties->Add(name);
    if (OnGetStoredProperties) OnGetStoredProperties(this, AProperties);
    return true;
}

void TcxCustomGridTableItem::GetStoredPropertyValue(const String& AName, Variant& AValue)
{
    if (AName == "AlignmentHorz") {
        TcxCustomEditProperties* properties = GetPropertiesValue();
        AValue = static_cast<int>(properties ? properties->GetAlignment()->GetHorz() : cxEditDefaultHorzAlignment);
    } else if (AName == "Index") {
        AValue = FIndex;
    } else if (AName == "Visible") {
        AValue = GetVisible();
    } else if (AName == "SortOrder") {
        AValue = static_cast<int>(GetSortOrder());
    } else if (AName == "SortIndex") {
        AValue = GetSortIndex();
    } else if (AName == "WasVisibleBeforeGrouping") {
        AValue = FWasVisibleBeforeGrouping;
    } else if (OnGetStoredPropertyValue) {
        OnGetStoredPropertyValue(this, AName, AValue);
    }
}

void TcxCustomGridTableItem::SetStoredPropertyValue(const String& AName, const Variant& AValue)
{
    if (AName == "AlignmentHorz") {
        // The stored value comes from outside the program, so it is converted and checked against
        // the range from taLeftJustify to taCenter before the cast to the enumeration.
        const auto alignment = static_cast<TAlignment>(StoredValueToInteger(AValue, AName, taLeftJustify, taCenter));
        TcxCustomEditProperties* properties = GetPropertiesValue();
        if (properties && properties->GetAlignment()->GetHorz() == alignment) return;
        // A shared default editor is never changed: the item takes its own
        // properties of the same class first.
        if (!FRepositoryItem && !FProperties && properties) SetPropertiesClass(properties->ClassType());
        // The settings are asked for again, because SetPropertiesClass may just have replaced the
        // ones read above.
        if (TcxCustomEditProperties* own = GetPropertiesValue()) own->GetAlignment()->SetHorz(alignment);
    } else if (AName == "Index") {
        SetIndex(StoredValueToInteger(AValue, AName, 0, cxGridMaxStoredItemPosition));
    } else if (AName == "Visible") {
        SetVisible(StoredValueToBoolean(AValue, AName));
    } else if (AName == "SortOrder") {
        SetSortOrder(static_cast<TcxDataSortOrder>(StoredValueToInteger(AValue, AName, soNone, soDescending)));
    } else if (AName == "SortIndex") {
        // The range starts at -1 here, the value of an unsorted item, whereas Index above starts
        // at 0.
        SetSortIndex(StoredValueToInteger(AValue, AName, -1, cxGridMaxStoredItemPosition));
    } else if (AName == "WasVisibleBeforeGrouping") {
        // Written straight to the field, as no setter exists in these steps and nothing visible
        // depends on it until the item is ungrouped.
        FWasVisibleBeforeGrouping = StoredValueToBoolean(AValue, AName);
    } else if (OnSetStoredPropertyValue) {
        OnSetStoredPropertyValue(this, AName, AValue);
    }
}

// ---- copying ---------------------------------------------------------------------------

void TcxCustomGridTableItem::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxCustomGridTableItem*>(Source);
    if (!source) {
        TcxComponent::Assign(Source);
        return;
    }
    SetBestFitMaxWidth(source->GetBestFitMaxWidth());
    // The binding is copied ahead of the layout, since the value type and the default editor come
    // from it.
    if (FDataBinding && source->GetDataBinding()) FDataBinding->Assign(source->GetDataBinding());
    FIsCaptionAssigned = source->FIsCaptionAssigned;
    if (FIsCaptionAssigned) {
        FCaption = source->FCaption;
        CaptionChanged();
    }
    AssignLayout(source);
    Tag = source->Tag;
    SetVisible(source->GetVisible());
    FIsWidthAssigned = source->FIsWidthAssigned;
    // Comes after AssignLayout, which has already copied the minimum width that SetWidth applies.
    // With a source of width 10 and minimum 5, a target still at its minimum of 20 would otherwise
    // end up 20 wide.
    if (FIsWidthAssigned) SetWidth(source->FWidth);
    AssignEvents(source);
}

void TcxCustomGridTableItem::AssignLayout(TcxCustomGridTableItem* Source)
{
    SetGroupIndex(Source->GetGroupIndex());
    FIsHeaderAlignmentHorzAssigned = Source->FIsHeaderAlignmentHorzAssigned;
    if (FIsHeaderAlignmentHorzAssigned) SetHeaderAlignmentHorz(Source->FHeaderAlignmentHorz);
    FIsHeaderAlignmentVertAssigned = Source->FIsHeaderAlignmentVertAssigned;
    if (FIsHeaderAlignmentVertAssigned) SetHeaderAlignmentVert(Source->FHeaderAlignmentVert);
    SetHidden(Source->GetHidden());
    SetMinWidth(Source->FMinWidth);
    if (FOptions && Source->FOptions) FOptions->Assign(Source->FOptions.get());
    // Makes an own properties object of the source's class, so that the next line has something to
    // copy into. If the classes are the same already, the present object is kept and overwritten.
    SetPropertiesClass(Source->GetPropertiesClass());
    if (FProperties && Source->FProperties) FProperties->Assign(Source->FProperties.get());
    SetRepositoryItem(Source->GetRepositoryItem());
    // The order goes before the index: the item has to be sorted before it can be given a place
    // among the sorted ones.
    SetSortOrder(Source->GetSortOrder());
    SetSortIndex(Source->GetSortIndex());
    if (FStyles && Source->FStyles) FStyles->Assign(Source->FStyles.get());
}

void TcxCustomGridTableItem::AssignEvents(TcxCustomGridTableItem* Source)
{
    // The handlers are copied directly and no notice is sent, so cells drawn earlier keep their
    // look until something else renews them.
    OnCustomDrawCell = Source->OnCustomDrawCell;
    OnGetDataText = Source->OnGetDataText;
    OnGetDisplayText = Source->OnGetDisplayText;
    OnGetFilterDisplayText = Source->OnGetFilterDisplayText;
    OnGetFilterValues = Source->OnGetFilterValues;
    OnGetProperties = Source->OnGetProperties;
    OnGetStoredProperties = Source->OnGetStoredProperties;
    OnGetStoredPropertyValue = Source->OnGetStoredPropertyValue;
    OnSetStoredPropertyValue = Source->OnSetStoredPropertyValue;
    OnUserFiltering = Source->OnUserFiltering;
}
