// The data controller: items and records, the edit state machine, and the
// batching of changes into one notification pass per update bracket.

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataConsts.h"

// Stores the owner and nothing else. The storage, field list, provider and row engine are built by
// InitController, so methods that reach those parts need that call first.
TcxCustomDataController::TcxCustomDataController(TComponent* AOwner) : FOwner(AOwner) {}

void TcxCustomDataController::InitController()
{
    // FInfo doubles as the mark that the parts exist: a repeated call stops here, and the
    // destructor, DoRefresh and CheckChanges test the same pointer.
    if (FInfo) return;
    FStorage = std::make_unique<TcxDataStorage>();
    FFields = std::make_unique<TcxCustomDataFieldList>(this);
    FFilter.reset(CreateFilterCriteria());
    FSearch = std::make_unique<TcxDataControllerSearch>(this);
    FSummary = std::make_unique<TcxDataSummary>(this);
    FProvider.reset(CreateProvider());
    FInfo = std::make_unique<TcxCustomDataControllerInfo>(this);
    FGroups = std::make_unique<TcxDataControllerGroups>(this);
    // Both fields hold numbers of internal records, which become stale once the storage has
    // dropped those records. Zero means "none", so GetNewItemRecordIndex allocates a new record at
    // its next call.
    FStorage->OnInternalRecordsCleared = [this](TObject*) {
        FProvider->SavedCopy = 0;
        FNewItemRecord = 0;
        for (TcxDataControllerLocateObject* object : FLocateObjects) object->ProbeLost(false);
    };
}

TcxCustomDataController::~TcxCustomDataController()
{
    // Set first, because IsDestroying reads it: from here on NotifyChanges discards what has
    // gathered and NotifyDataChanged returns without calling handlers.
    FDestroying = true;
    // Links still alive on the stack of Post, Cancel or DeleteFocused learn here that the
    // controller is gone. Their later checks see null and leave its members alone.
    for (TcxDataListenerLink* link : FListenerLinks) link->FController = nullptr;
    FListenerLinks.clear();
    if (!FInfo) return;
    // The callback uses the provider, which is destroyed before the storage below. Left in place,
    // it could run against a provider that no longer exists.
    FStorage->OnInternalRecordsCleared = nullptr;
    for (TcxDataControllerLocateObject* object : FLocateObjects) object->ProbeLost(true);
    // Detail clones and relations go while the fields they read still exist.
    FRelations.reset();
    if (FMasterRelation) {
        // The relation may name this controller as its pattern. That pointer is cleared before
        // detaching so that the relation doesn't keep the address of a destroyed object.
        if (FMasterRelation->GetPatternController() == this) FMasterRelation->SetPatternController(nullptr);
        DetachFromMaster();
    }
    // Fields go first, while every part they are removed from still exists.
    FFields->FreeAll();
    FInfo.reset();
    FGroups.reset();
    FSummary.reset();
    FFilter.reset();
    FSearch.reset();
    FProvider.reset();
    FStorage.reset();
}

// InitController puts the provider and the filter criteria made by these factories into owning
// pointers, so each call has to return a new object that nothing else owns.
TcxCustomDataProvider* TcxCustomDataController::CreateProvider() { return new TcxCustomDataProvider(this); }
TcxDataSelection* TcxCustomDataController::CreateSelection() { return new TcxDataSelection(this); }
TcxDataFilterCriteria* TcxCustomDataController::CreateFilterCriteria() { return new TcxDataFilterCriteria(this); }
TcxCustomDataField* TcxCustomDataController::CreateFieldObject() { return new TcxCustomDataField(FFields.get()); }
TClass TcxCustomDataController::GetSummaryItemClass() const { return ClassOf<TcxDataSummaryItem>(); }

TClass TcxCustomDataController::GetSummaryGroupItemLinkClass() const { return ClassOf<TcxDataSummaryGroupItemLink>(); }

// Copies the options, the filter, the summary and the listed events. Records, fields and the
// editing events, such as OnAfterPost, stay as they are in the target. A source of another class
// goes to the base class.
void TcxCustomDataController::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxCustomDataController*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    SetOptions(source->FOptions);
    FFilter->Assign(source->FFilter.get());
    FSummary->Assign(source->FSummary.get());
    OnCompare = source->OnCompare;
    OnDataChanged = source->OnDataChanged;
    OnDetailCollapsing = source->OnDetailCollapsing;
    OnDetailCollapsed = source->OnDetailCollapsed;
    OnDetailExpanding = source->OnDetailExpanding;
    OnDetailExpanded = source->OnDetailExpanded;
    OnGroupingChanged = source->OnGroupingChanged;
    OnRecordChanged = source->OnRecordChanged;
    OnSortingChanged = source->OnSortingChanged;
}

// Also true while the owner is being destroyed, so notifications stop before this object's own
// destructor has begun.
bool TcxCustomDataController::IsDestroying() const
{
    return FDestroying || (FOwner && FOwner->GetComponentState().Contains(csDestroying));
}

bool TcxCustomDataController::IsLoading() const { return FOwner && FOwner->GetComponentState().Contains(csLoading); }
bool TcxCustomDataController::IsReading() const { return FOwner && FOwner->GetComponentState().Contains(csReading); }
bool TcxCustomDataController::IsProviderMode() const { return FProvider->GetDataSource() != nullptr; }
bool TcxCustomDataController::IsKeyNavigation() const { return IsProviderMode() && FProvider->IsRecordIdSupported(); }
// Without a data source, loading is allowed only while FResetRunning is set. LoadStorage empties
// the records before it loads, so an ordinary structure change in an unbound controller must not
// get that far.
bool TcxCustomDataController::CanLoadData() const { return IsProviderMode() || FResetRunning; }

void TcxCustomDataController::SetOptions(TcxDataControllerOptions Value)
{
    if (FOptions == Value) return;
    FOptions = Value;
    DoRefresh();
}

// ---- items --------------------------------------------------------------------------

TcxCustomDataField* TcxCustomDataController::AddItem(TObject* AItem)
{
    // An item may belong to one field at most, since FieldOfItem looks a field up by its item. A
    // null item skips the test, so several fields without an item can exist.
    if (AItem && FFields->FieldOfItem(AItem)) cxDataRaiseError(cxSDataItemExistError);
    TcxCustomDataField* field = CreateFieldObject();
    field->SetItem(AItem);
    FFields->InsertField(field);
    return field;
}

void TcxCustomDataController::RemoveItem(TObject* AItem)
{
    TcxCustomDataField* field = FFields->FieldOfItem(AItem);
    if (!field) return;
    // The bracket joins the removal of the field and the two changes that FreeField adds into one
    // pass. The guard closes it even if the deletion throws.
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FreeField(field);
}

void TcxCustomDataController::FreeField(TcxCustomDataField* AField)
{
    // Editing is dropped before the field is deleted, so no edit in progress can go on with a
    // field that has gone. The load and layout changes follow the deletion, when the field list is
    // already in its new state.
    if (FProvider->IsEditing()) FProvider->ClearEditing();
    delete AField;
    FInfo->AddChange(icLoad);
    FInfo->AddChange(icLayout);
}

// An internal field still counts as a data field when a public field shares it.
bool TcxCustomDataController::IsDataField(TcxCustomDataField* AField) const
{
    return !AField->GetInternal() || FFields->HasPublicSharer(AField);
}

TcxCustomDataField* TcxCustomDataController::CreateInternalField()
{
    TcxCustomDataField* field = CreateFieldObject();
    field->SetInternal(true);
    FFields->InsertField(field);
    return field;
}

// Gives -1 for a null item, an item without a field and an item whose field is internal.
int TcxCustomDataController::GetItemIndexByItem(TObject* AItem) const
{
    TcxCustomDataField* field = AItem ? FFields->FieldOfItem(AItem) : nullptr;
    return field && !field->GetInternal() ? field->Index() : -1;
}

// A filter link may be the field itself or the item that the field stands for. Both lead to the
// field's index, but just the second way turns internal fields down with -1.
int TcxCustomDataController::GetFilterItemID(TObject* AItemLink) const
{
    auto* field = dynamic_cast<TcxCustomDataField*>(AItemLink);
    return field ? field->Index() : GetItemIndexByItem(AItemLink);
}

// The reverse of GetFilterItemID. It returns the field rather than the field's item, which
// GetFilterItemID accepts as a link as well. An index out of range gives null instead of an error.
TObject* TcxCustomDataController::GetFilterItemByID(int AID) const
{
    if (AID < 0 || AID >= GetItemCount()) return nullptr;
    return FFields->Fields(AID);
}

TObject* TcxCustomDataController::GetItem(int AItemIndex) const
{
    CheckItemIndex(AItemIndex);
    return FFields->Fields(AItemIndex)->GetItem();
}

String TcxCustomDataController::GetItemCaption(int) const { return String(); }

TcxCustomDataField* TcxCustomDataController::GetItemField(int AItemIndex) const
{
    CheckItemIndex(AItemIndex);
    return FFields->Fields(AItemIndex);
}

TcxValueTypeClass TcxCustomDataController::GetItemValueTypeClass(int AItemIndex) const
{
    return GetItemField(AItemIndex)->GetTypeClass();
}

void TcxCustomDataController::ChangeValueTypeClass(int AItemIndex, TcxValueTypeClass AValueTypeClass)
{
    TcxCustomDataField* field = GetItemField(AItemIndex);
    if (field->GetTypeClass() == AValueTypeClass) return;
    // The edit ends before the type changes, because its values belong to the old type. With a
    // data source the stored records are then thrown away and loaded again under the new type.
    if (FProvider->IsEditing()) FProvider->ClearEditing();
    field->SetTypeClass(AValueTypeClass);
    if (IsProviderMode()) ResetData();
    FInfo->FieldChanged(field);
    DoValueTypeClassChanged(AItemIndex);
}

bool TcxCustomDataController::GetItemTextStored(int AItemIndex) const { return GetItemField(AItemIndex)->GetStoreText(); }

void TcxCustomDataController::ChangeTextStored(int AItemIndex, bool AValue)
{
    TcxCustomDataField* field = GetItemField(AItemIndex);
    if (field->GetStoreText() == AValue) return;
    if (FProvider->IsEditing()) FProvider->ClearEditing();
    field->SetStoreText(AValue);
    FInfo->FieldChanged(field);
}

void TcxCustomDataController::ChangeItemValueComparison(int AItemIndex, bool AValue)
{
    TcxCustomDataField* field = GetItemField(AItemIndex);
    if (field->ValueComparison == AValue) return;
    field->ValueComparison = AValue;
    FInfo->FieldChanged(field);
}

void TcxCustomDataController::CheckItemIndex(int AItemIndex) const
{
    if (AItemIndex < 0 || AItemIndex >= GetItemCount()) cxDataRaiseError(cxSDataItemIndexError);
}

// Three kinds of index pass: an ordinary record, the new-item record and the provider's saved
// copy. With 5 records, 0 to 4 pass and 5 raises the error. The check isn't passive:
// GetNewItemRecordIndex allocates the new-item record if there is none yet.
void TcxCustomDataController::CheckRecordIndex(int ARecordIndex)
{
    const int newItem = GetNewItemRecordIndex();
    if (ARecordIndex >= 0 && ARecordIndex < GetRecordCount()) return;
    if (ARecordIndex == newItem) return;
    if (FProvider->SavedCopy != 0 && ARecordIndex == FProvider->SavedCopy) return;
    cxDataRaiseError(cxSDataRecordIndexError);
}

void TcxCustomDataController::CheckRecordAndItem(int ARecordIndex, int AItemIndex)
{
    CheckRecordIndex(ARecordIndex);
    CheckItemIndex(AItemIndex);
}

// Allocates the internal record on first use and then keeps returning the same number. Internal
// records have negative numbers, so 0 is free to mean "not allocated".
int TcxCustomDataController::GetNewItemRecordIndex()
{
    if (FNewItemRecord == 0) FNewItemRecord = FStorage->NewInternalRecord();
    return FNewItemRecord;
}

// ---- records ------------------------------------------------------------------------

int TcxCustomDataController::GetRecordCount() const { return FStorage->GetRecordCount(); }

// Adds a record for a row of the data source and keeps the row's handle in the hidden field that
// ResetData creates. It doesn't call DataChanged, so a load of many rows isn't reported row by row
// from here.
int TcxCustomDataController::AddRecordHandle(intptr_t AHandle)
{
    const int record = FStorage->AddRecord();
    FProvider->HandlesChanged();
    if (FRecordHandleField && FRecordHandleField->GetDefinition())
        FStorage->SetRecordValue(record, FRecordHandleField->GetDefinition(), Variant(static_cast<long long>(AHandle)));
    return record;
}

int TcxCustomDataController::AppendRecord()
{
    if (IsProviderMode()) return FProvider->AppendRecord();
    const int record = FStorage->AddRecord();
    DataChanged(ckNewRecords, -1, -1);
    return record;
}

// An index equal to the record count is allowed and inserts at the end. With a data source the
// position is ignored: the provider appends, and its result is returned in place of ARecordIndex.
int TcxCustomDataController::InsertRecord(int ARecordIndex)
{
    if (ARecordIndex < 0 || ARecordIndex > GetRecordCount()) cxDataRaiseError(cxSDataRecordIndexError);
    if (IsProviderMode()) return FProvider->AppendRecord();
    // States have to be saved while the record indexes still match the rows; after the insert the
    // same numbers mean other records.
    FInfo->SaveStatesBeforeRecordsMove();
    FStorage->InsertEmptyRecord(ARecordIndex);
    RenumberDetails();
    // A bookmark at or behind the insert position moves along with its record. Inserting at 3
    // turns bookmark 3 into 4 and leaves 2 alone. The value -1 for "no bookmark" is below any
    // valid position and stays.
    if (FBookmarkRecord >= ARecordIndex) ++FBookmarkRecord;
    DataChanged(ckNewRecords, -1, -1);
    return ARecordIndex;
}

void TcxCustomDataController::DeleteRecord(int ARecordIndex)
{
    CheckRecordIndex(ARecordIndex);
    // The edited index is dropped before the record goes; otherwise it would point at the record
    // that moves into the freed place.
    if (ARecordIndex == FProvider->EditedRecord) FProvider->EditedRecord = cxNullEditingRecordIndex;
    if (IsProviderMode() && ARecordIndex >= 0) {
        FProvider->DeleteRecord(ARecordIndex);
        FStorage->RemoveRecord(ARecordIndex);
        DataChanged(ckDeletedRecords, -1, -1);
        return;
    }
    if (ARecordIndex < 0) {
        // An internal record keeps its place; only its values go.
        FStorage->FreeRecordBuffer(ARecordIndex);
        // The in-use flag is set on the record's buffer once the old values are gone, so the
        // number still counts as taken and holders such as FNewItemRecord can go on using it.
        TcxDataStorage::SetRecordFlag(FStorage->EnsureRecordBuffer(ARecordIndex), TcxDataStorage::InternalRecordInUse, true);
        return;
    }
    // The order matters. States are saved and details released while ARecordIndex still names the
    // doomed record. Details are renumbered and the record list reset after the storage has closed
    // the gap.
    FInfo->SaveStatesBeforeRecordsMove();
    if (FRelations) FRelations->ReleaseDetailObjects(ARecordIndex, ARecordIndex + 1);
    FStorage->RemoveRecord(ARecordIndex);
    DoRecordDeleted(ARecordIndex);
    RenumberDetails();
    FInfo->ResetRecordList();
    // The bookmark follows its record; deleting that record loses it.
    if (FBookmarkRecord > ARecordIndex)
        --FBookmarkRecord;
    else
        CheckBookmarkValid(ARecordIndex);
    DataChanged(ckDeletedRecords, -1, -1);
}

// The list must be ascending, as the binary searches and the use of front() depend on it, and free
// of duplicates, as the bookmark shift counts entries. DeleteRecordList shows how to prepare one.
void TcxCustomDataController::DeleteRecordsAtOnce(const std::vector<int>& ASortedIndexes)
{
    if (ASortedIndexes.empty()) return;
    // All indexes are checked before anything changes, so a bad one raises the error with the
    // records still intact.
    for (int record : ASortedIndexes) CheckRecordIndex(record);
    const int edited = FProvider->EditedRecord;
    if (std::binary_search(ASortedIndexes.begin(), ASortedIndexes.end(), edited))
        FProvider->EditedRecord = cxNullEditingRecordIndex;
    FInfo->SaveStatesBeforeRecordsMove();
    if (FRelations)
        for (int record : ASortedIndexes) FRelations->ReleaseDetailObjects(record, record + 1);
    FStorage->RemoveRecords(ASortedIndexes);
    RenumberDetails();
    // The lowest deleted index decides. After deleting 1 and 4, an edit on record 0 goes on, while
    // an edit on record 2 ends, because that record has moved to another index.
    CheckEditingRecordAfterDelete(ASortedIndexes.front());
    FInfo->ResetRecordList();
    // A surviving bookmark moves down by the number of deleted records in front of it. With 1 and
    // 4 deleted, bookmark 5 has two in front and becomes 3, while bookmark 4 was itself deleted
    // and goes through the validity check.
    if (FBookmarkRecord >= 0) {
        if (std::binary_search(ASortedIndexes.begin(), ASortedIndexes.end(), FBookmarkRecord))
            CheckBookmarkValid(FBookmarkRecord);
        else
            FBookmarkRecord -= static_cast<int>(
                std::lower_bound(ASortedIndexes.begin(), ASortedIndexes.end(), FBookmarkRecord) - ASortedIndexes.begin());
    }
    DataChanged(ckDeletedRecords, -1, -1);
}

// A negative count is treated as 0, and an unchanged count does nothing. In grid mode the call is
// ignored.
void TcxCustomDataController::SetRecordCount(int ACount)
{
    if (IsGridMode()) return;
    ACount = std::max(ACount, 0);
    const int old = GetRecordCount();
    if (ACount == old) return;
    // Details go before the storage shrinks, while the records they belong to still exist. The
    // selection, bookmark and edited record are checked afterwards against the new count.
    ReleaseDetailObjects(ACount);
    FStorage->SetRecordCount(ACount);
    FInfo->ResetRecordList();
    FInfo->CorrectSelection(ACount);
    CheckBookmarkValid(-1);
    CheckEditingRecordAfterDelete(-1);
    DataChanged(ACount < old ? ckDeletedRecords : ckNewRecords, -1, -1);
}

// The provider answers for ordinary records of public fields. Internal records, with negative
// indexes, and internal fields are read from the storage even when a data source is attached. A
// field without a definition has no stored value and gives Null.
Variant TcxCustomDataController::GetInternalValue(int ARecordIndex, TcxCustomDataField* AField)
{
    if (IsProviderMode() && ARecordIndex >= 0 && !AField->GetInternal()) return FProvider->GetValue(ARecordIndex, AField);
    if (!AField->GetDefinition()) return Null();
    return FStorage->RecordValue(ARecordIndex, AField->GetDefinition());
}

// True when the field has a value slot and the storage is the real source of its values, which it
// isn't with a data source or in grid mode.
bool TcxCustomDataController::AnswersStoredValues(TcxCustomDataField* AField) const
{
    TcxValueDef* def = AField->GetDefinition();
    return def && def->GetSlotLength() > 0 && !IsProviderMode() && !IsGridMode();
}

String TcxCustomDataController::GetInternalDisplayText(int ARecordIndex, TcxCustomDataField* AField)
{
    if (IsProviderMode() && ARecordIndex >= 0 && !AField->GetInternal())
        return FProvider->GetDisplayText(ARecordIndex, AField);
    if (!AField->GetDefinition()) return String();
    return FStorage->RecordText(ARecordIndex, AField->GetDefinition());
}

Variant TcxCustomDataController::GetValue(int ARecordIndex, int AItemIndex)
{
    CheckRecordAndItem(ARecordIndex, AItemIndex);
    return GetInternalValue(ARecordIndex, FFields->Fields(AItemIndex));
}

String TcxCustomDataController::GetDisplayText(int ARecordIndex, int AItemIndex)
{
    CheckRecordAndItem(ARecordIndex, AItemIndex);
    return GetInternalDisplayText(ARecordIndex, FFields->Fields(AItemIndex));
}

void TcxCustomDataController::SetValue(int ARecordIndex, int AItemIndex, const Variant& AValue)
{
    if (IsGridMode()) return;
    CheckRecordAndItem(ARecordIndex, AItemIndex);
    TcxCustomDataField* field = FFields->Fields(AItemIndex);
    // A new value in a grouping field can move the record to another group, so the states are
    // saved while the old groups still stand.
    if (FInfo->GroupingFields.IndexOfField(field) >= 0) FInfo->SaveStatesBeforeRecordsMove();
    // The row engine is told before the write, while the old value can still be read.
    FInfo->BeforeRecordWrite(ARecordIndex);
    if (IsProviderMode() && ARecordIndex >= 0)
        FProvider->SetValue(ARecordIndex, field, AValue);
    else if (field->GetDefinition())
        FStorage->SetRecordValue(ARecordIndex, field->GetDefinition(), AValue);
    DataChanged(ckItemValue, AItemIndex, ARecordIndex);
}

void TcxCustomDataController::SetDisplayText(int ARecordIndex, int AItemIndex, const String& AText)
{
    if (IsGridMode()) return;
    CheckRecordAndItem(ARecordIndex, AItemIndex);
    TcxCustomDataField* field = FFields->Fields(AItemIndex);
    FInfo->BeforeRecordWrite(ARecordIndex);
    if (field->GetDefinition()) FStorage->SetRecordText(ARecordIndex, field->GetDefinition(), AText);
    DataChanged(ckItemValue, AItemIndex, ARecordIndex);
}

// Internal records aren't accepted here. Null means that the records have no id, either because
// there is no data source or because the provider doesn't support ids.
Variant TcxCustomDataController::GetRecordId(int ARecordIndex)
{
    if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) cxDataRaiseError(cxSDataRecordIndexError);
    if (IsProviderMode() && FProvider->IsRecordIdSupported()) return FProvider->GetRecordId(ARecordIndex);
    return Null();
}

// Copies the public fields that have a definition, one by one. Either index may be an internal
// record. Values for an ordinary record go through the provider when a data source is attached,
// otherwise into the storage.
void TcxCustomDataController::AssignRecord(int ASourceRecordIndex, int ADestRecordIndex)
{
    const bool toProvider = IsProviderMode() && ADestRecordIndex >= 0;
    for (int i = 0; i < FFields->Count(); ++i) {
        TcxCustomDataField* field = FFields->Fields(i);
        TcxValueDef* def = field->GetDefinition();
        if (!def || field->GetInternal()) continue;
        Variant value = GetInternalValue(ASourceRecordIndex, field);
        if (toProvider) {
            FProvider->SetValue(ADestRecordIndex, field, value);
            continue;
        }
        FStorage->SetRecordValue(ADestRecordIndex, def, value);
        // Some definitions keep a text beside the value. It is copied separately, because the
        // value alone doesn't carry it.
        if (def->GetKeepsText())
            FStorage->SetRecordText(ADestRecordIndex, def, FStorage->RecordText(ASourceRecordIndex, def));
    }
    // A copy into an internal record is silent, since it changes no row that the data shows.
    if (ADestRecordIndex >= 0) DataChanged(ckRecord, -1, -1);
}

// ---- editing ----------------------------------------------------------------------

void TcxCustomDataController::Edit()
{
    if (FProvider->CanModify()) FProvider->Edit();
}

void TcxCustomDataController::Insert()
{
    if (FProvider->CanInsert()) FProvider->Insert();
}

void TcxCustomDataController::Append()
{
    if (FProvider->CanAppend()) FProvider->Append();
}

void TcxCustomDataController::Post()
{
    if (!FProvider->IsEditing()) return;
    // A posted record that the filter now rejects leaves the focus on the first row.
    FilterChangedByUser = true;
    // The after-post event may destroy the controller.
    TcxDataListenerLink self(this);
    FProvider->Post();
    // The provider belongs to the controller, so it may be touched again only if the link still
    // holds. The mark is cleared here, after Post has returned, so it is still there while the
    // posting runs.
    if (self.GetController()) FProvider->PostedNewRecord = -1;
}

void TcxCustomDataController::Cancel()
{
    // The cancel events and the focus change below can lead back here. The flag turns such a
    // nested call into nothing.
    if (InCancel) return;
    // The after-cancel event may destroy the controller.
    TcxDataListenerLink self(this);
    InCancel = true;
    auto done = guard::on_exit([&] {
        if (self.GetController()) InCancel = false;
    });
    // The row is read before the cancel, because cancelling an insert can take a row away. With
    // row 7 focused and 7 rows left, the target becomes 6; with no rows left it becomes -1.
    const int row = GetFocusedRowIndex();
    if (!FProvider->IsEditing()) return;
    FProvider->Cancel();
    if (!self.GetController()) return;
    const int target = std::min(row, GetRowCount() - 1);
    // While the row engine is already asking about a focus change, that change decides the focus
    // and this one is left out.
    if (!FInfo->AskingFocusChange) ChangeFocusedRowIndex(target);
}

void TcxCustomDataController::PostEditingData() { FProvider->PostEditingData(); }

// An edit without modifications is cancelled rather than posted, so an untouched insert doesn't
// turn into a record.
void TcxCustomDataController::DoExitEditing()
{
    if (!IsEditing()) return;
    if (GetEditState().Contains(esModified)) Post();
    else Cancel();
}

// A remembered record gets the focus if its index still exists. Without one, the last row gets it,
// but only outside update brackets, with no record focused and at least one row left. In other
// cases the focus stays as it is.
void TcxCustomDataController::RefocusAfterDelete()
{
    if (DeletingRefocusRecord >= 0 && DeletingRefocusRecord < GetRecordCount())
        ChangeFocusedRecordIndex(DeletingRefocusRecord);
    else if (DeletingRefocusRecord < 0 && GetLockCount() == 0 && GetFocusedRecordIndex() < 0 && GetRowCount() > 0)
        ChangeFocusedRecordIndex(GetRowInfo(GetRowCount() - 1).RecordIndex);
}

void TcxCustomDataController::DeleteFocused()
{
    const int row = GetFocusedRowIndex();
    if (row < 0 || !FProvider->CanDelete()) return;
    // The after-delete event may destroy the controller.
    TcxDataListenerLink self(this);
    FProvider->BeginDeleting();
    // Closes what BeginDeleting opened on each way out, including an exception, unless the
    // controller was destroyed meanwhile.
    auto done = guard::on_exit([&] {
        if (self.GetController()) FProvider->EndDeleting();
    });
    // Rows above the data level are group rows, and deleting one deletes the records under it.
    // With two grouping levels, levels 0 and 1 are groups and level 2 is a record.
    if (GetRowInfo(row).Level < FInfo->Groups.LevelCount()) {
        std::vector<int> list;
        FGroups->CollectRecordIndexesOfRow(list, row);
        DeleteRecordList(std::move(list));
    } else {
        FProvider->DeleteFocused();
    }
    if (self.GetController()) ClearSelection();
}

void TcxCustomDataController::DeleteSelection()
{
    if (GetSelectedCount() == 0 || !FProvider->CanDelete()) return;
    FProvider->BeginDeleting();
    auto done = guard::on_exit([&] { FProvider->EndDeleting(); });
    if (IsSingleSelect())
        FProvider->DeleteFocused();
    else
        FProvider->DeleteSelection();
    ClearSelection();
}

// Takes the list in any order and with repeats, as sorting and removing duplicates come first. The
// searches below rely on that.
void TcxCustomDataController::DeleteRecordList(std::vector<int> AList)
{
    std::sort(AList.begin(), AList.end());
    AList.erase(std::unique(AList.begin(), AList.end()), AList.end());
    // Moves the remembered record to its index after the delete. With 2 and 4 deleted, 6 becomes
    // 4. upper_bound counts the record itself too, so if 4 was remembered it becomes 2, the new
    // index of old record 3. Deleting a remembered record 0 gives -1, which sends
    // RefocusAfterDelete to its last-row case.
    if (DeletingRefocusRecord >= 0)
        DeletingRefocusRecord -=
            static_cast<int>(std::upper_bound(AList.begin(), AList.end(), DeletingRefocusRecord) - AList.begin());
    // A failed delete leaves the focus where it is.
    const int focused = GetFocusedRecordIndex();
    auto failed = guard::on_failure([&] { DeletingRefocusRecord = focused; });
    FProvider->DeleteRecords(AList);
}

Variant TcxCustomDataController::GetEditValue(int AItemIndex, TcxEditValueSource ASource)
{
    CheckItemIndex(AItemIndex);
    // The new-item row has no values until an edit starts. Returning Null here also avoids
    // allocating its internal record just to read it.
    if (FUseNewItemRowForEditing && IsNewItemRowFocused() && !FProvider->IsEditing()) return Null();
    return FProvider->GetEditValue(GetEditingRecordIndex(), FFields->Fields(AItemIndex), ASource);
}

bool TcxCustomDataController::CanInitEditing(int AItemIndex)
{
    CheckItemIndex(AItemIndex);
    TcxCustomDataField* field = FFields->Fields(AItemIndex);
    // An unbound field can be edited even if the provider allows no modification. The field itself
    // and then the provider still have to agree for the record in question.
    if (!FProvider->CanModify() && !field->IsUnbound()) return false;
    if (!field->CanModify(GetItemEditValueSource(AItemIndex))) return false;
    return FProvider->CanInitEditing(GetEditingRecordIndex());
}

bool TcxCustomDataController::SetEditValue(int AItemIndex, const Variant& AValue, TcxEditValueSource ASource)
{
    if (!CanInitEditing(AItemIndex)) return false;
    bool result = FProvider->SetEditValue(GetEditingRecordIndex(), FFields->Fields(AItemIndex), AValue, ASource);
    // An immediate post follows only a value that was accepted. The result tells whether the value
    // was set, not whether anything was posted.
    if (result && IsImmediatePost()) Post();
    return result;
}

// A state alone isn't enough: the provider must also name the edited record. DeleteRecord clears
// that index first, so an edit on a deleted record stops counting at once.
bool TcxCustomDataController::IsEditing() const
{
    TcxDataControllerEditState state = GetEditState();
    return (state.Contains(esInsert) || state.Contains(esEdit)) && FProvider->EditedRecord != cxNullEditingRecordIndex;
}

TcxDataControllerEditState TcxCustomDataController::GetEditState() const
{
    TcxDataControllerEditState state;
    // Inserting is tested first, so an insert is reported as esInsert and not also as esEdit. The
    // changing and modified flags are added only to one of these two states.
    if (FProvider->IsInserting())
        state += esInsert;
    else if (FProvider->IsEditing())
        state += esEdit;
    if (!state.Empty()) {
        if (FProvider->IsChanging()) state += esChanging;
        if (FProvider->IsModified()) state += esModified;
    }
    return state;
}

TcxDataControllerEditOperations TcxCustomDataController::GetEditOperations()
{
    TcxDataControllerEditOperations ops;
    if (FProvider->CanAppend()) ops += eoAppend;
    if (FProvider->CanDelete()) ops += eoDelete;
    if (FProvider->CanModify()) ops += eoEdit;
    if (FProvider->CanInsert()) ops += eoInsert;
    if (!FProvider->IsDataSetBrowsable() || FProvider->IsSyncMode()) ops += eoSynchronized;
    return ops;
}

// A running edit keeps its own record even if the focus is elsewhere. Without one, the record that
// an edit would start on is returned, or cxNullEditingRecordIndex if there is none.
int TcxCustomDataController::GetEditingRecordIndex()
{
    return FProvider->EditedRecord != cxNullEditingRecordIndex ? FProvider->EditedRecord : GetRecordIndexToEdit();
}

int TcxCustomDataController::GetRecordIndexToEdit()
{
    if (FUseNewItemRowForEditing && IsNewItemRowFocused()) return GetNewItemRecordIndex();
    const int record = GetFocusedRecordIndex();
    return record >= 0 ? record : cxNullEditingRecordIndex;
}

bool TcxCustomDataController::IsNewItemRowFocused() const
{
    // The mark alone doesn't prove the focus, because it can stay set after a data row has been
    // focused. Row -1 alone doesn't either, as it also stands for no focus at all.
    return FUseNewItemRowForEditing && FNewItemRowFocused && GetFocusedRowIndex() == -1;
}

void TcxCustomDataController::SetNewItemRowFocused(bool AValue)
{
    // A data row focused meanwhile (a dataset following the record it just
    // posted) leaves the mark set: focusing the new-item row must still
    // unfocus that row.
    const bool markedButLeft = AValue && FNewItemRowFocused && GetFocusedRowIndex() != -1;
    if (FNewItemRowFocused != AValue || markedButLeft) {
        BeginUpdate();
        auto done = guard::on_exit([&] { EndUpdate(); });
        // Entering the new-item row takes the focus off the data rows. Leaving it posts what was
        // typed there, except during destruction. Both run before the mark changes, so Post still
        // sees the state in which the edit was made.
        if (AValue)
            ChangeFocusedRowIndex(-1);
        else if (!IsDestroying())
            Post();
        // Row -1 can be the focused row both before and after, so comparing indexes might show no
        // change. The change is therefore marked explicitly.
        FInfo->MarkFocusedRecordChanged(true);
        FNewItemRowFocused = AValue;
    }
    // Runs after the bracket above has closed and its notifications are out. IsInserting keeps a
    // repeated call from starting a second insert.
    if (FOptions.Contains(dcoInsertOnNewItemRowFocusing) && IsNewItemRowFocused() && !FProvider->IsInserting()) Insert();
}

void TcxCustomDataController::SetUseNewItemRowForEditing(bool AValue)
{
    if (FUseNewItemRowForEditing == AValue) return;
    // The edit is cancelled under the old setting, because GetRecordIndexToEdit and
    // IsNewItemRowFocused both depend on the flag.
    Cancel();
    ClearSelection();
    FUseNewItemRowForEditing = AValue;
    AddChange(cfData);
}

bool TcxCustomDataController::IsImmediatePost() const
{
    return FOptions.Contains(dcoImmediatePost) || FProvider->IsUnboundEditing();
}

void TcxCustomDataController::PostBeforeSortingChange()
{
    if (IsEditing()) Post();
}

// The answer is always true; the point is the side effect. Moving to another record than the
// edited one posts first when the dataset isn't in its browse state.
bool TcxCustomDataController::CanFocusRecord(int ARecordIndex)
{
    if (!FProvider->IsDataSetBrowsable() && ARecordIndex != FProvider->EditedRecord) Post();
    return true;
}

// ARecordIndex is the lowest deleted index, or -1 if just the record count matters. The edit
// survives if its record lies below the deleted one and still exists. With record 3 edited,
// deleting 5 keeps the edit and deleting 3 or 2 ends it.
void TcxCustomDataController::CheckEditingRecordAfterDelete(int ARecordIndex)
{
    const int edited = FProvider->EditedRecord;
    if (edited == cxNullEditingRecordIndex) return;
    if ((ARecordIndex < 0 || ARecordIndex > edited) && edited < GetRecordCount()) return;
    FProvider->ClearEditing();
}

// The handler may destroy the controller, so nothing here may use a member after it returns. The
// same goes for DoAfterDelete and DoAfterPost.
void TcxCustomDataController::DoAfterCancel()
{
    if (OnAfterCancel) OnAfterCancel(this);
}
void TcxCustomDataController::DoAfterDelete()
{
    if (OnAfterDelete) OnAfterDelete(this);
}
void TcxCustomDataController::DoAfterInsert()
{
    if (OnAfterInsert) OnAfterInsert(this);
}
void TcxCustomDataController::DoAfterPost()
{
    if (OnAfterPost) OnAfterPost(this);
}
void TcxCustomDataController::DoBeforeCancel()
{
    if (OnBeforeCancel) OnBeforeCancel(this);
}
void TcxCustomDataController::DoBeforeDelete(int ARecordIndex)
{
    if (OnBeforeDelete) OnBeforeDelete(this, ARecordIndex);
}
void TcxCustomDataController::DoBeforeInsert()
{
    if (OnBeforeInsert) OnBeforeInsert(this);
}
void TcxCustomDataController::DoBeforePost()
{
    if (OnBeforePost) OnBeforePost(this);
}
void TcxCustomDataController::DoNewRecord(int ARecordIndex)
{
    if (OnNewRecord) OnNewRecord(this, ARecordIndex);
}

// A record is accepted unless the handler clears the flag, so without a handler all records pass.
bool TcxCustomDataController::DoFilterRecord(int ARecordIndex)
{
    bool accept = true;
    if (FOnFilterRecord) FOnFilterRecord(this, ARecordIndex, accept);
    return accept;
}

void TcxCustomDataController::SetOnFilterRecord(TcxDataFilterRecordEvent AValue)
{
    // Two handlers can't be compared, so replacing one by another counts as a change. Only setting
    // an empty handler over an empty one skips the new filtering. The test has to come before the
    // old handler is overwritten.
    const bool changed = static_cast<bool>(AValue) || static_cast<bool>(FOnFilterRecord);
    FOnFilterRecord = std::move(AValue);
    if (changed) FilterChanged();
}

// ---- update batching and notification -------------------------------------------------

void TcxCustomDataController::BeginUpdate() { FInfo->BeginChanges(); }

// The row engine closes its bracket first, so that the rows are up to date when CheckChanges sends
// out what has gathered. With an outer bracket still open, CheckChanges returns and the changes
// wait.
void TcxCustomDataController::EndUpdate()
{
    FInfo->EndChanges();
    CheckChanges();
}

int TcxCustomDataController::GetLockCount() const { return FInfo->UpdateDepth; }

void TcxCustomDataController::BeginSaveViewState()
{
    // Only the outermost call opens a bracket and saves the state; nested calls just count. Each
    // call needs its own EndSaveViewState.
    if (FSaveViewStateDepth++ > 0) return;
    BeginUpdate();
    // If saving the state throws, the caller won't reach EndSaveViewState, so the depth and the
    // bracket are put back here.
    auto undo = guard::on_failure([&] {
        FSaveObject.reset();
        --FSaveViewStateDepth;
        EndUpdate();
    });
    FSaveObject = std::make_unique<TcxSaveObject>();
    FSaveObject->SaveState(this);
}

void TcxCustomDataController::EndSaveViewState()
{
    if (--FSaveViewStateDepth > 0) return;
    // The bracket opened by BeginSaveViewState closes last, so the restored focus and selection go
    // out together with the changes made in between.
    auto done = guard::on_exit([&] {
        FSaveObject.reset();
        EndUpdate();
    });
    if (FSaveObject) FSaveObject->RestoreState(this);
    // Without keys the view state cannot be found again; only the selection
    // is kept within the records that remain.
    FInfo->CorrectSelection(GetRecordCount());
    CheckBookmarkValid(-1);
}

// Gathers the changes and sends them at once if no bracket is open; otherwise the closing
// EndUpdate does it.
void TcxCustomDataController::AddChanges(TcxDataControllerChanges AChanges)
{
    FChanges += AChanges;
    CheckChanges();
}

void TcxCustomDataController::CheckChanges()
{
    if (!FInfo || FInfo->UpdateDepth > 0 || FInfo->Recalculating) return;
    if (FChanges.Empty()) return;
    // A structure change that came inside the bracket is carried out now. The flag falls first,
    // because UpdateStructure doesn't load while it is set. If the layout change already sends the
    // gathered changes, NotifyChanges finds an empty set and sends nothing.
    if (FStructurePending) {
        FStructurePending = false;
        LayoutChanged(1);
    }
    NotifyChanges();
}

// Translates the row engine's changes into the controller's own. Loading, grouping, sorting and
// expanding all count as changed data, since each can alter the list of rows.
void TcxCustomDataController::RowEngineChanged(TcxInfoChanges AChanges)
{
    TcxDataControllerChanges changes;
    if (AChanges.Contains(icLoad) || AChanges.Contains(icGrouping) || AChanges.Contains(icSorting) ||
        AChanges.Contains(icExpanding))
        changes += cfData;
    if (AChanges.Contains(icLayout)) changes += cfLayout;
    if (AChanges.Contains(icFocusedRow) || AChanges.Contains(icFocusedRecord) || AChanges.Contains(icResetFocusedRow))
        changes += cfFocus;
    if (AChanges.Contains(icSelection)) changes += cfSelection;
    if (AChanges.Contains(icSummary)) changes += cfRowLayout;
    if (GroupingChangedMark) changes += cfGrouping;
    if (SortingChangedMark) changes += cfSorting;
    // The marks are cleared before AddChanges, which may notify at once. A handler that groups or
    // sorts again can then set them anew without losing them.
    GroupingChangedMark = SortingChangedMark = false;
    AddChanges(changes);
}

// Takes ownership of AInfo and frees it on return, even if the handler throws. A receiver must not
// keep the pointer.
void TcxCustomDataController::SendInfo(TcxUpdateControlInfo* AInfo)
{
    std::unique_ptr<TcxUpdateControlInfo> info(AInfo);
    UpdateControl(info.get());
}

void TcxCustomDataController::UpdateControl(TcxUpdateControlInfo* AInfo)
{
    if (OnUpdateControl) OnUpdateControl(this, AInfo);
}

void TcxCustomDataController::NotifyChanges()
{
    if (IsDestroying()) {
        FChanges = TcxDataControllerChanges();
        return;
    }
    // The set is copied and emptied before anything is sent. Changes made by a handler then form a
    // new set, and a nested notification doesn't send the same ones again.
    const TcxDataControllerChanges changes = FChanges;
    FChanges = TcxDataControllerChanges();
    if (changes.Contains(cfData)) {
        TcxDataChangeKind kind = FPendingKind;
        const bool newItemInUse = FUseNewItemRowForEditing && FPendingRecord == FNewItemRecord && FNewItemRecord != 0;
        // The kind is widened to fit what is known: an item change without an item becomes a
        // record change, and a change below ckNewRecords without a record becomes a total one. The
        // new-item record is exempt from the second step, since its own index is negative.
        if (kind == ckItemValue && FPendingItem == -1) kind = ckRecord;
        if (kind < ckNewRecords && FPendingRecord == -1 && !newItemInUse) kind = ckTotal;
        // The pending fields are reset at the end of this block and not earlier, because
        // NotifyDataChanged reads them too.
        auto reset = guard::on_exit([&] {
            FPendingKind = ckTotal;
            FPendingItem = FPendingRecord = -1;
            FPendingMerged = FPendingSet = false;
        });
        SendInfo(new TcxDataChangedInfo(kind, FPendingItem, FPendingRecord));
        NotifyDataChanged();
    } else if (changes.Contains(cfLayout) || changes.Contains(cfDetails) || changes.Contains(cfRowLayout)) {
        SendInfo(new TcxLayoutChangedInfo);
    } else if (changes.Contains(cfUpdateRecord)) {
        SendInfo(new TcxUpdateRecordInfo(GetFocusedRecordIndex()));
        CancelIncrementalSearch();
    }
    // The last reported focus is compared with the present one. The record message is left out if
    // there was no record before and there is none now, unless a report is forced.
    if (changes.Contains(cfFocus)) {
        TcxDataFocusingInfo& prev = FInfo->PrevFocus;
        const int row = FInfo->GetFocusedRowIndex();
        const int record = FInfo->GetFocusedRecordIndex();
        if (prev.FocusRow != row) SendInfo(new TcxFocusedRowChangedInfo(prev.FocusRow, row));
        if (prev.LastRecord >= 0 || record >= 0 || prev.ForceReport) {
            SendInfo(new TcxFocusedRecordChangedInfo(prev.LastRecord, record, prev.FocusRow, row, prev.ForceReport));
            CancelIncrementalSearch();
        }
        // Stored after the messages, which take their old values from it.
        prev.AssignFrom(FInfo->Focus);
    }
    if (changes.Contains(cfSelection)) {
        const int count = GetSelectedCount();
        const int single = count == 1 ? GetSelectedRowIndex(0) : -1;
        // With at most one row selected before and now, the message names both rows: moving from
        // row 3 to row 5 sends 3 and 5, and -1 stands for none. Going from two rows to one sends
        // the general message.
        if (count <= 1 && FSnapshotCount <= 1)
            SendInfo(TcxSelectionChangedInfo::CreateForRows(FSnapshotCount == 1 ? FSnapshotRow : -1, single));
        else
            SendInfo(new TcxSelectionChangedInfo);
        FSnapshotCount = count;
        FSnapshotRow = single;
    }
    if (changes.Contains(cfSearch)) SendInfo(new TcxSearchChangedInfo);
    if (changes.Contains(cfBookmark)) SendInfo(new TcxBookmarkChangedInfo);
    if (changes.Contains(cfGrouping) && !IsReading() && OnGroupingChanged) OnGroupingChanged(this);
    // A handler that changes the sorting again would lead back here. The flag keeps it from being
    // called a second time inside itself.
    if (changes.Contains(cfSorting) && !IsReading() && !FInSortingNotification && OnSortingChanged) {
        FInSortingNotification = true;
        auto done = guard::on_exit([&] { FInSortingNotification = false; });
        OnSortingChanged(this);
    }
}

void TcxCustomDataController::NotifyDataChanged()
{
    if (IsDestroying()) return;
    if (!OnDataChanged && !OnRecordChanged && FListeners.empty()) return;
    // During loading any number of reports shrink to one flag, and Loaded then sends a single
    // notification.
    if (IsLoading()) {
        FNotifyPendingWhileLoading = true;
        return;
    }
    const bool newItemInUse = FUseNewItemRowForEditing && FPendingRecord == FNewItemRecord && FNewItemRecord != 0;
    if ((FPendingKind == ckItemValue || FPendingKind == ckRecord) && (FPendingRecord != -1 || newItemInUse) &&
        OnRecordChanged)
        OnRecordChanged(this, FPendingRecord, FPendingItem);
    if (OnDataChanged) OnDataChanged(this);
    if (IsGridMode() && FProvider->LocateDepth > 0) return;
    // A handler may add or remove listeners, which would break a loop over the list itself. The
    // loop uses a copy, so such changes take effect from the next pass.
    std::vector<TListener> listeners = FListeners;
    for (const TListener& listener : listeners) listener.Event(this);
}

void TcxCustomDataController::AddDataChangedListener(TObject* AObject, TNotifyEvent AEvent)
{
    FListeners.push_back({AObject, std::move(AEvent)});
}

void TcxCustomDataController::RemoveDataChangedListener(TObject* AObject)
{
    // Removes the first entry of the object. One that was added twice needs two removals.
    auto it = std::find_if(FListeners.begin(), FListeners.end(), [&](const TListener& l) { return l.Owner == AObject; });
    if (it != FListeners.end()) FListeners.erase(it);
}

void TcxCustomDataController::Loaded()
{
    if (FNotifyPendingWhileLoading) {
        FNotifyPendingWhileLoading = false;
        NotifyDataChanged();
    }
    FSummary->DoAfterSummary();
}

// Records what changed for the next notification and tells the row engine. Writing item 0 and then
// item 1 of record 2 goes from ckItemValue to ckRecord with item -1. A write to record 3 after
// that makes it ckTotal.
void TcxCustomDataController::DataChanged(TcxDataChangeKind AKind, int AItemIndex, int ARecordIndex)
{
    // Changes of one bracket merge into one report: a second record, or a
    // change of the record set beside anything else, makes the whole data changed.
    if (FPendingMerged) {
        FPendingKind = ckTotal;
    } else if (FPendingRecord != -1 && ARecordIndex != FPendingRecord) {
        FPendingKind = ckTotal;
    } else if (FPendingSet && FPendingKind != AKind && (FPendingKind >= ckNewRecords || AKind >= ckNewRecords)) {
        FPendingKind = ckTotal;
    } else if (AKind != ckItemValue || FPendingItem == -1 || AItemIndex == FPendingItem) {
        FPendingKind = AKind;
    } else {
        FPendingKind = ckRecord;
        AItemIndex = -1;
    }
    // FPendingSet still has its value from before this call, so a lone total change doesn't count
    // as merged. Once merged, later reports stay total until NotifyChanges resets the fields.
    FPendingMerged = FPendingKind == ckTotal && FPendingSet;
    FPendingSet = true;
    FPendingItem = AItemIndex;
    FPendingRecord = ARecordIndex;
    if (AKind == ckTotal) {
        UpdateStructure(false);
        return;
    }
    if (AKind == ckNewRecords || AKind == ckDeletedRecords) {
        FInfo->AddChange(icResetFocusedRow);
        FInfo->Focus.TakeCurrentRecord();
    }
    // A change within one ordinary record refreshes that record alone. Changes of the record set
    // and of internal records refresh everything.
    if ((AKind == ckItemValue || AKind == ckRecord) && ARecordIndex >= 0)
        FInfo->RefreshRecord(ARecordIndex);
    else
        FInfo->Refresh();
}

void TcxCustomDataController::LayoutChanged(int) { StructureChanged(FProvider->IsActive()); }

void TcxCustomDataController::ActiveChanged(bool AActive)
{
    (void)AActive;
    StructureChanged(FProvider->IsActive());
}

// A change during a running structure update is dropped, and one during a field update waits for
// EndUpdateFields. Inside a bracket it is marked pending: UpdateStructure then refreshes without
// loading, and CheckChanges repeats the change after the bracket.
void TcxCustomDataController::StructureChanged(bool AForce)
{
    if (FStructureUpdating) return;
    if (FUpdateFieldsCount > 0) {
        FUpdateFieldsPending = true;
        return;
    }
    if (GetLockCount() > 0) FStructurePending = true;
    if (CanLoadData()) UpdateStructure(AForce);
}

// However many structure changes came during the field updates, one layout change follows when the
// last level closes. A call without an open level does nothing.
void TcxCustomDataController::EndUpdateFields()
{
    if (FUpdateFieldsCount == 0) return;
    if (--FUpdateFieldsCount > 0 || !FUpdateFieldsPending) return;
    FUpdateFieldsPending = false;
    LayoutChanged(1);
}

void TcxCustomDataController::UpdateStructure(bool AForce)
{
    (void)AForce;
    FStructureUpdating = true;
    BeginFullUpdate();
    // The flags fall before EndFullUpdate, because closing the bracket can start a pending
    // structure change, which StructureChanged would drop if FStructureUpdating were still set.
    auto done = guard::on_exit([&] {
        FStructureUpdating = false;
        FResetRunning = false;
        EndFullUpdate();
    });
    if (CanLoadData() && !FStructurePending) LoadStorage();
    FInfo->Refresh();
}

// Empties the storage, details first, and fills it again if the provider is active. With an
// inactive provider the controller is left without records, and the data change is reported all
// the same.
void TcxCustomDataController::LoadStorage()
{
    ReleaseDetailObjects(0);
    FStorage->SetRecordCount(0);
    if (FProvider->IsActive()) {
        LoadData();
        FInfo->ResetRecordList();
        CheckBookmarkValid(-1);
        UpdateFocusing();
    }
    AddChange(cfData);
}

void TcxCustomDataController::LoadData()
{
    // Notifications are held while the records come in and are released even if loading throws.
    FProvider->LockNotifications();
    auto done = guard::on_exit([&] { FProvider->UnlockNotifications(); });
    if (IsProviderMode()) FProvider->LoadFromDataSource();
}

void TcxCustomDataController::UpdateFocusing()
{
    // While a locate runs inside a focus change, that change sets the focus itself, and a reset
    // would disturb it.
    if (FProvider->LocateDepth > 0 && FInfo->FocusChanging) return;
    FInfo->ResetFocusing();
}

// Grouping needs all records to be present. The grid mode is compared before and after setting
// that need, and the data is reset only if it flipped. The result tells the caller whether that
// happened.
bool TcxCustomDataController::CheckGridModeNeed()
{
    const bool was = IsGridMode();
    FProvider->NeedsAllRecords = FInfo->GroupingFields.Count() > 0;
    if (IsGridMode() == was) return false;
    ResetData();
    return true;
}

void TcxCustomDataController::ResetData()
{
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FProvider->ClearEditing();
    // Records that live only in an unbound controller are kept, because no source could supply
    // them again. All others are dropped and can be loaded anew.
    if (!FProvider->IsUnboundMode() || IsProviderMode()) {
        ReleaseDetailObjects(0);
        FStorage->SetRecordCount(0);
    }
    FBookmarkRecord = -1;
    FInfo->ResetRecordList();
    CheckBookmarkValid(-1);
    FStorage->SetOnlyStoredValues(IsProviderMode() || IsGridMode());
    if (!IsProviderMode()) {
        if (FRecordHandleField) {
            TcxCustomDataField* field = FRecordHandleField;
            // Cleared before the delete, so nothing that runs while the field is being removed can
            // reach it through this pointer.
            FRecordHandleField = nullptr;
            delete field;
        }
    } else if (!FRecordHandleField) {
        // The hidden field keeps the provider's handle for each record as a large integer;
        // AddRecordHandle fills it.
        FRecordHandleField = CreateInternalField();
        FRecordHandleField->SetTypeClass(cxValueTypeClass<TcxLargeIntValueType>());
    }
    // Lets CanLoadData agree to the structure change that follows even without a data source.
    // UpdateStructure clears it again.
    FResetRunning = true;
    LayoutChanged(2);
}

// Drops the references to a field that is going away. The later parts are tested for null, as a
// field may be removed when they don't exist. If the field served the incremental filter or the
// search, its text is cleared as well.
void TcxCustomDataController::FieldRemoved(TcxCustomDataField* AField)
{
    if (AField == FRecordHandleField) FRecordHandleField = nullptr;
    if (FRelations) FRelations->DataFieldRemoved(AField);
    if (!FInfo) return;
    FInfo->RemoveField(AField);
    if (FFilter) FFilter->RemoveField(AField);
    if (FSummary) FSummary->UnbindField(AField);
    if (AField == FIncrementalFilterField) {
        FIncrementalFilterField = nullptr;
        FIncrementalFilterText.clear();
    }
    if (AField == SearchField) {
        Searching = false;
        SearchText.clear();
        SearchField = nullptr;
    }
}

void TcxCustomDataController::DoRefresh()
{
    if (!FInfo) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FInfo->Refresh();
}

bool TcxCustomDataController::IsRowInfoValid() const
{
    // Row information can be relied on only between recalculations and with no change waiting in
    // the row engine.
    return FInfo && !FInfo->Recalculating && FInfo->PendingChanges.Empty();
}

bool TcxCustomDataController::RefreshIfItemSorted(int AItemIndex)
{
    // An index of -1 stands for no particular item and refreshes in any case. The result tells
    // whether a refresh was made.
    if (AItemIndex != -1 && GetItemSortOrder(AItemIndex) == soNone) return false;
    DoRefresh();
    return true;
}

// Builds the field order from the items. It gives up without changing anything if an item has no
// public field, and it skips the layout change if SetPublicOrder returns false.
void TcxCustomDataController::UpdateItemIndexes()
{
    std::vector<TcxCustomDataField*> order;
    order.reserve(static_cast<size_t>(GetItemCount()));
    for (int i = 0; i < GetItemCount(); ++i) {
        TcxCustomDataField* field = FFields->FieldOfItem(GetItem(i));
        if (!field || field->GetInternal()) return;   // the items are not all there yet
        order.push_back(field);
    }
    if (!FFields->SetPublicOrder(order)) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FInfo->AddChange(icLayout);
}

void TcxCustomDataController::SummaryChanged(bool ARedraw) { FInfo->MarkSummaryChanged(ARedraw); }

void TcxCustomDataController::CancelIncrementalSearch() { FSearch->Cancel(); }

void TcxCustomDataController::NotificationsUnlocked()
{
    if (OnNotificationsUnlocked) OnNotificationsUnlocked(this);
}

// ---- the unbound controller ----------------------------------------------------------

TcxDataController::TcxDataController(TComponent* AOwner) : TcxCustomDataController(AOwner)
{
    // Must come first, since ActiveChanged reaches the provider and the row engine that are
    // created here.
    InitController();
    ActiveChanged(true);
}

// ---- listener links ---------------------------------------------------------------------

TcxDataListenerLink::TcxDataListenerLink(TcxCustomDataController* AController) : FController(AController)
{
    // The controller keeps the address of the link, so the link must not be moved or copied while
    // registered. The callers here use it as a local variable.
    if (FController) FController->FListenerLinks.push_back(this);
}

TcxDataListenerLink::~TcxDataListenerLink()
{
    // A null controller means that it was destroyed first and its list of links no longer exists,
    // so there is nothing to remove.
    if (!FController) return;
    auto& links = FController->FListenerLinks;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
}
