// Data fields and the provider: the edit, insert, post, cancel and delete
// sequences of a controller over its own storage, or over a custom source.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/ole/VariantPeek.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxVariants.h"

// ---- fields -----------------------------------------------------------------------

TcxCustomDataField::TcxCustomDataField(TcxCustomDataFieldList* AOwnerList) : FOwnerList(AOwnerList) {}

TcxCustomDataField::~TcxCustomDataField()
{
    if (FOwnerList) FOwnerList->FieldRemoving(this);
    // The field it shared from outlives it: a field's sharers are handed on
    // before it goes.
    LinkSharedFrom(nullptr);
    // A field that shared another's definition holds none of its own.
    delete FDefinition;
}

void TcxCustomDataField::LinkSharedFrom(TcxCustomDataField* AField)
{
    if (FSharedFrom == AField) return;
    if (FSharedFrom) {
        assert(FSharedFrom->FSharerCount > 0);
        --FSharedFrom->FSharerCount;
    }
    FSharedFrom = AField;
    if (AField) ++AField->FSharerCount;
}

void TcxCustomDataField::SetItem(TObject* Value)
{
    if (FItem == Value) return;
    TObject* old = FItem;
    FItem = Value;
    if (FOwnerList && FOwnerList->PlaceOf(this) >= 0) FOwnerList->ItemChanged(this, old);
}

bool TcxCustomDataField::CanModify(TcxEditValueSource) const
{
    return GetDefinition() != nullptr || OwnerController()->IsProviderMode();
}

TcxCustomDataController* TcxCustomDataField::OwnerController() const { return FOwnerList->GetController(); }

int TcxCustomDataField::Index() const { return FOwnerList ? FOwnerList->PlaceOf(this) : -1; }

void TcxCustomDataField::SetInternal(bool Value)
{
    if (FInternal == Value) return;
    FInternal = Value;
    FOwnerList->Recount();
}

void TcxCustomDataField::SetTypeClass(TcxValueTypeClass Value)
{
    if (FSharedFrom || FTypeClass == Value) return;
    BeginRebuild();
    FTypeClass = Value;
    EndRebuild();
}

void TcxCustomDataField::SetStoreText(bool Value)
{
    if (FSharedFrom || FStoreText == Value) return;
    BeginRebuild();
    FStoreText = Value;
    EndRebuild();
}

void TcxCustomDataField::BeginRebuild()
{
    if (FSharedFrom) return;
    if (FRebuildLock++ > 0) return;
    delete FDefinition;
    FDefinition = nullptr;
}

void TcxCustomDataField::EndRebuild()
{
    if (FSharedFrom || FRebuildLock == 0) return;
    if (--FRebuildLock > 0 || !FTypeClass) return;
    FDefinition = OwnerController()->GetStorage()->GetValueDefs()->Add(FTypeClass, true, FStoreText, this);
}

void TcxCustomDataField::ShareDefinitionOf(TcxCustomDataField* AField)
{
    TcxCustomDataField* owner = AField->DefinitionOwner();
    if (owner == this) return;
    if (!FSharedFrom) {
        SetTypeClass(nullptr);
        FStoreText = false;
    }
    LinkSharedFrom(owner);
}

void TcxCustomDataField::TakeOverDefinition(TcxCustomDataField* ASource)
{
    LinkSharedFrom(nullptr);
    delete FDefinition;
    FDefinition = ASource->FDefinition;
    FTypeClass = ASource->FTypeClass;
    FStoreText = ASource->FStoreText;
    if (FDefinition) FDefinition->SetLink(this);
    ASource->FDefinition = nullptr;
    ASource->FTypeClass = nullptr;
    ASource->FStoreText = false;
}

// Callers ask whether a field they listed earlier is still there, so this
// one looks at no field: it searches, from the end, since fields are removed
// newest first when a control lets go of all its items.
int TcxCustomDataFieldList::IndexOf(const TcxCustomDataField* AField) const
{
    auto it = std::find(FItems.rbegin(), FItems.rend(), AField);
    return it == FItems.rend() ? -1 : static_cast<int>(FItems.rend() - it) - 1;
}

// Fields know their places and the list knows its fields by item, so that
// neither answer grows with the number of fields: a control with thousands
// of items asks both for each item it adds, values or frees.
int TcxCustomDataFieldList::PlaceOf(const TcxCustomDataField* AField) const
{
    if (AField->FIndex < 0 || AField->FIndex >= Count()) return -1;
    return FItems[static_cast<size_t>(AField->FIndex)] == AField ? AField->FIndex : -1;
}

TcxCustomDataField* TcxCustomDataFieldList::FieldOfItem(TObject* AItem) const
{
    // Fields without an item are internal ones: the first of them.
    if (!AItem) {
        for (TcxCustomDataField* field : FItems)
            if (!field->GetItem()) return field;
        return nullptr;
    }
    auto it = FByItem.find(AItem);
    return it == FByItem.end() ? nullptr : it->second;
}

void TcxCustomDataFieldList::Renumber(size_t AFrom)
{
    for (size_t i = AFrom; i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int>(i);
}

void TcxCustomDataFieldList::ForgetItem(const TcxCustomDataField* AField, const TObject* AItem)
{
    auto it = AItem ? FByItem.find(AItem) : FByItem.end();
    if (it != FByItem.end() && it->second == AField) FByItem.erase(it);
}

void TcxCustomDataFieldList::ItemChanged(TcxCustomDataField* AField, TObject* AOld)
{
    ForgetItem(AField, AOld);
    if (AField->FItem) FByItem[AField->FItem] = AField;
}

void TcxCustomDataFieldList::InsertField(TcxCustomDataField* AField)
{
    // Internal fields stay after the item fields, so that an item's index is
    // its field's index.
    // The list stays in that order, so only the count of internal fields
    // changes.
    assert(PlaceOf(AField) < 0);
    size_t at = FItems.size();
    if (AField->GetInternal()) {
        FItems.push_back(AField);
        ++FInternalCount;
    } else {
        at = static_cast<size_t>(PublicCount());
        FItems.insert(FItems.begin() + PublicCount(), AField);
    }
    Renumber(at);
    // The controller refuses a second field for an item.
    assert(!AField->FItem || !FByItem.count(AField->FItem));
    if (AField->FItem) FByItem[AField->FItem] = AField;
    assert(FInternalCount == std::count_if(FItems.begin(), FItems.end(), [](auto* f) { return f->GetInternal(); }));
}

bool TcxCustomDataFieldList::SetPublicOrder(const std::vector<TcxCustomDataField*>& AOrder)
{
    assert(static_cast<int>(AOrder.size()) == PublicCount());
    if (std::equal(AOrder.begin(), AOrder.end(), FItems.begin())) return false;
    std::copy(AOrder.begin(), AOrder.end(), FItems.begin());
    Renumber(0);
    return true;
}

void TcxCustomDataFieldList::FieldRemoving(TcxCustomDataField* AField)
{
    int index = PlaceOf(AField);
    if (index < 0) return;
    FieldWasDestroyed = true;
    // The fields using its definition get it before the controller forgets
    // the field, so that they are whole when it looks at them.
    HandOnDefinition(AField);
    FController->FieldRemoved(AField);
    index = PlaceOf(AField);
    FItems.erase(FItems.begin() + index);
    Renumber(static_cast<size_t>(index));
    AField->FIndex = -1;
    ForgetItem(AField, AField->FItem);
    if (AField->GetInternal()) --FInternalCount;
}

void TcxCustomDataFieldList::HandOnDefinition(TcxCustomDataField* AField)
{
    // A field that itself shares passes its sharers on to the field it shares from.
    TcxCustomDataField* heir = AField->FSharedFrom;
    for (auto it = FItems.begin(); AField->FSharerCount > 0 && it != FItems.end(); ++it) {
        TcxCustomDataField* field = *it;
        if (field == AField || field->FSharedFrom != AField) continue;
        if (heir)
            field->LinkSharedFrom(heir);
        else {
            field->TakeOverDefinition(AField);
            heir = field;
        }
    }
}

void TcxCustomDataFieldList::ForgetReferenceLinks(TcxCustomDataField* AField)
{
    HandOnDefinition(AField);
    if (!AField->FSharedFrom) return;
    AField->LinkSharedFrom(nullptr);
    AField->FTypeClass = nullptr;
    AField->FStoreText = false;
}

bool TcxCustomDataFieldList::HasPublicSharer(const TcxCustomDataField* AField) const
{
    for (const TcxCustomDataField* field : FItems) {
        if (field == AField || field->GetInternal()) continue;
        for (const TcxCustomDataField* link = field->FSharedFrom; link; link = link->FSharedFrom)
            if (link == AField) return true;
    }
    return false;
}

void TcxCustomDataFieldList::Recount()
{
    FInternalCount = static_cast<int>(std::count_if(FItems.begin(), FItems.end(),
                                                    [](TcxCustomDataField* f) { return f->GetInternal(); }));
    // An internal field made public again moves in front of the internal ones.
    std::stable_partition(FItems.begin(), FItems.end(), [](TcxCustomDataField* f) { return !f->GetInternal(); });
    Renumber(0);
}

void TcxCustomDataFieldList::FreeAll()
{
    while (!FItems.empty()) {
        TcxCustomDataField* field = FItems.back();
        FItems.pop_back();
        field->FIndex = -1;
        ForgetItem(field, field->FItem);
        if (field->GetInternal()) --FInternalCount;
        HandOnDefinition(field);
        field->FOwnerList = nullptr;
        FController->FieldRemoved(field);
        delete field;
    }
}

// ---- provider ---------------------------------------------------------------------

TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* AController) : FController(AController) {}

TcxCustomDataProvider::~TcxCustomDataProvider() = default;

bool TcxCustomDataProvider::CanDelete() { return FController->GetRecordCount() > 0; }

bool TcxCustomDataProvider::CanInitEditing(int ARecordIndex)
{
    FController->CheckRecordIndex(ARecordIndex);
    if (!IsEditing()) DoEditRecord();
    if (IsEditing()) SetChanging();
    return true;
}

void TcxCustomDataProvider::UnlockNotifications()
{
    --NotifyLockCount;
    if (NotifyLockCount == 0 && FController) FController->NotificationsUnlocked();
}

void TcxCustomDataProvider::SetDataSource(TcxCustomDataSource* ADataSource)
{
    if (!IsUnboundMode() || FDataSource == ADataSource) return;
    FDataSource = ADataSource;
    if (!FController->IsDestroying()) FController->ResetData();
}

void TcxCustomDataProvider::SaveRecordCopy(int ARecordIndex)
{
    if (SavedCopy == 0) SavedCopy = FController->GetStorage()->NewInternalRecord();
    FController->AssignRecord(ARecordIndex, SavedCopy);
}

void TcxCustomDataProvider::FreeSavedCopy()
{
    if (SavedCopy == 0) return;
    FController->GetStorage()->FreeRecordBuffer(SavedCopy);
    SavedCopy = 0;
}

void TcxCustomDataProvider::LoadFromDataSource()
{
    if (!FDataSource) return;
    int count = FDataSource->GetRecordCount();
    for (int i = 0; i < count; ++i) FController->AddRecordHandle(FDataSource->GetRecordHandle(i));
    // Read once now, while the records' buffers lie one after another as
    // they were made.
    MainHandles();
}

const intptr_t* TcxCustomDataProvider::MainHandles()
{
    TcxCustomDataField* field = FController->GetRecordHandleField();
    const TcxValueDef* def = field ? field->GetDefinition() : nullptr;
    if (!def || def->GetTypeClass() != cxValueTypeClass<TcxLargeIntValueType>()) return nullptr;
    const TcxDataStorage& storage = *FController->GetStorage();
    const auto count = static_cast<size_t>(storage.GetRecordCount());
    if (FHandlesChanges == storage.MainChanges() && FHandlesDef == def && FHandles.size() == count)
        return FHandles.data();
    FHandles.resize(count);
    const uint8_t* const* buffers = storage.MainRecordBuffers();
    const auto position = static_cast<size_t>(def->GetPosition());
    constexpr size_t ahead = 8;
    bool indexes = true;
    for (size_t i = 0; i < count; ++i) {
        if (i + ahead < count) __builtin_prefetch(buffers[i + ahead]);
        const uint8_t* buffer = buffers[i];
        intptr_t handle = -1;
        if (buffer && buffer[position]) {
            int64_t stored;
            std::memcpy(&stored, buffer + position + 1, sizeof stored);
            handle = static_cast<intptr_t>(stored);
        }
        FHandles[i] = handle;
        indexes = indexes && handle == static_cast<intptr_t>(i);
    }
    FHandlesAreIndexes = indexes;
    FHandlesChanges = storage.MainChanges();
    FHandlesDef = def;
    return FHandles.data();
}

intptr_t TcxCustomDataProvider::GetRecordHandle(int ARecordIndex) const
{
    TcxCustomDataField* field = FController->GetRecordHandleField();
    if (!field || !field->GetDefinition()) return -1;
    TcxDataStorage* storage = FController->GetStorage();
    if (ARecordIndex >= 0) {
        // Asked for every value a data source hands out: the stored 64-bit
        // handle is read where it lies, without making a value.
        const uint8_t* p;
        if (storage->ValueLocation(ARecordIndex, field->GetDefinition(), p)) return -1;
        int64_t handle;
        std::memcpy(&handle, p, sizeof handle);
        return static_cast<intptr_t>(handle);
    }
    Variant v = storage->RecordValue(ARecordIndex, field->GetDefinition());
    return VarIsNull(v) ? -1 : static_cast<intptr_t>(v.AsInt64());
}

int TcxCustomDataProvider::IndexOfHandle(intptr_t AHandle)
{
    // Asked once per record, a search from the first record would make a
    // pass over all records quadratic: the records are kept sorted by handle.
    const int count = FController->GetStorage()->GetRecordCount();
    if (FHandleIndexCount != count) {
        FHandleIndex.clear();
        FHandleIndex.reserve(static_cast<size_t>(count));
        for (int r = 0; r < count; ++r) FHandleIndex.emplace_back(GetRecordHandle(r), r);
        std::sort(FHandleIndex.begin(), FHandleIndex.end());
        FHandleIndexCount = count;
    }
    auto it = std::lower_bound(FHandleIndex.begin(), FHandleIndex.end(), std::make_pair(AHandle, -1));
    return it != FHandleIndex.end() && it->first == AHandle ? it->second : -1;
}

void TcxCustomDataProvider::UpdateData()
{
    if (UpdatingData) return;
    UpdatingData = true;
    auto done = guard::on_exit([&] { UpdatingData = false; });
    if (IsChanging()) FController->UpdateData();
}

void TcxCustomDataProvider::PostEditingData()
{
    UpdateData();
    ResetChanging();
}

Variant TcxCustomDataProvider::GetEditValue(int ARecordIndex, TcxCustomDataField* AField, TcxEditValueSource)
{
    if (ARecordIndex == cxNullEditingRecordIndex) cxDataRaiseError(cxSDataRecordIndexError);
    return FController->GetInternalValue(ARecordIndex, AField);
}

bool TcxCustomDataProvider::SetEditValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                                         TcxEditValueSource ASource)
{
    const bool emptyText = ASource == evsText && VarIsStr(AValue) && AValue.AsString().empty();
    FController->SetValue(ARecordIndex, AField->Index(), emptyText ? Null() : AValue);
    SetModified();
    return true;
}

void TcxCustomDataProvider::AssignItemValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue)
{
    FController->SetValue(ARecordIndex, AField->Index(), AValue);
}

void TcxCustomDataProvider::InitInsertingRecord(int ARecordIndex, const std::vector<Variant>& AGroupValues)
{
    TcxCustomDataControllerInfo* info = FController->GetInfo();
    if (info->IsGrouped() && FController->GetOptions().Contains(dcoAssignGroupingValues))
        for (int level = 0; level < info->Groups.LevelCount() && level < static_cast<int>(AGroupValues.size()); ++level)
            AssignItemValue(ARecordIndex, info->Groups.LevelFields(level), AGroupValues[static_cast<size_t>(level)]);
    FController->DoNewRecord(ARecordIndex);
}

void TcxCustomDataProvider::RunEdit()
{
    TcxCustomDataController* c = FController;
    if (c->GetUseNewItemRowForEditing() && c->IsNewItemRowFocused() && !IsInserting()) {
        Insert();
        return;
    }
    EditedRecord = c->GetRecordIndexToEdit();
    if (EditedRecord >= 0) {
        PrevRowRecord = NextRowRecord = cxNullEditingRecordIndex;
        const int row = c->GetFocusedRowIndex();
        if (row >= 0) {
            // The neighbour keeps the edited row where it is while its values change.
            if (row < c->GetRowCount() - 1)
                NextRowRecord = c->GetRowInfo(row + 1).RecordIndex;
            else
                PrevRowRecord = c->GetRowInfo(row == 0 ? row : row - 1).RecordIndex;
        }
    }
    if (EditedRecord == cxNullEditingRecordIndex) return;
    if ((!IsDataSetBrowsable() || c->IsSmartRefresh()) && !IsInserting()) SaveRecordCopy(EditedRecord);
    c->AddChange(cfUpdateRecord);
}

void TcxCustomDataProvider::RunInsert(bool AAppend)
{
    TcxCustomDataController* c = FController;
    if (!IsDataSetBrowsable() && IsInserting() && !IsChanging() && !IsModified()) return;
    if (IsEditing() && (IsChanging() || IsModified()) && !IsDataSetBrowsable()) {
        if (IsChanging()) PostEditingData();
        Post();
    }
    c->DoBeforeInsert();
    std::vector<Variant> groupValues;
    {
        c->BeginUpdate();
        auto done = guard::on_exit([&] { c->EndUpdate(); });
        if (c->GetUseNewItemRowForEditing()) {
            int focused = c->GetFocusedRecordIndex();
            if (focused < 0 && c->GetRowCount() > 0) focused = c->GetRowInfo(0).RecordIndex;
            groupValues = c->GetGroupValues(focused);
            EditedRecord = c->GetNewItemRecordIndex();
            c->SetNewItemRowFocused(true);
        } else {
            if (!AAppend) c->ClearSelection();
            if (IsGridMode()) {
                EditedRecord = c->GetCurrentRecordIndex();
                groupValues = c->GetGroupValues(EditedRecord);
            } else if (AAppend) {
                const int rows = c->GetRowCount();
                const int last = rows > 0 ? c->GetRowInfo(rows - 1).RecordIndex : -1;
                groupValues = c->GetGroupValues(last);
                EditedRecord = c->AppendRecord();
                PrevRowRecord = last >= 0 ? last : cxNullEditingRecordIndex;
            } else {
                int before = c->GetFocusedRecordIndex();
                if (before < 0) before = 0;
                groupValues = c->GetGroupValues(before);
                EditedRecord = c->InsertRecord(std::min(before, c->GetRecordCount()));
                NextRowRecord = before >= EditedRecord ? before + 1 : before;
            }
        }
        InitInsertingRecord(EditedRecord, groupValues);
        ResetChanging();
        InsertMode = true;
    }
    c->ChangeFocusedRecordIndex(EditedRecord);
    c->DoAfterInsert();
}

void TcxCustomDataProvider::Post()
{
    TcxCustomDataController* c = FController;
    UpdateData();
    int posted = EditedRecord;
    if (!IsInserting() || IsModified()) {
        c->DoBeforePost();
        if (IsInserting() && EditedRecord == c->GetNewItemRecordIndex() && EditedRecord < 0) {
            const int source = EditedRecord;
            {
                AppendingPosted = true;
                auto done = guard::on_exit([&] { AppendingPosted = false; });
                posted = c->AppendRecord();
            }
            PostedNewRecord = posted;
            c->AssignRecord(source, posted);
        }
        c->GetInfo()->SaveStatesBeforeRecordsMove();
        ClearEditing();
        c->DataChanged(ckRecord, -1, posted);
        c->DoAfterPost();
    } else {
        Cancel();
        c->DataChanged(ckRecord, -1, -1);
    }
}

void TcxCustomDataProvider::Cancel()
{
    TcxCustomDataController* c = FController;
    c->DoBeforeCancel();
    {
        c->BeginUpdate();
        auto done = guard::on_exit([&] { c->EndUpdate(); });
        const int record = EditedRecord;
        if (record != cxNullEditingRecordIndex &&
            (record < c->GetRecordCount() || record == c->GetNewItemRecordIndex())) {
            if (IsInserting()) {
                const int focused = c->GetFocusedRecordIndex();
                if (record >= 0) {
                    EditedRecord = cxNullEditingRecordIndex;
                    c->DeleteRecord(record);
                }
                if (!c->InCancel && focused >= 0 && focused >= c->GetRecordCount() && focused - 1 >= 0)
                    c->ChangeFocusedRecordIndex(focused - 1);
            } else if (SavedCopy != 0) {
                c->AssignRecord(SavedCopy, record);
            }
        }
        ClearEditing();
    }
    c->DoAfterCancel();
}

void TcxCustomDataProvider::ClearEditing()
{
    if (EditedRecord < 0 && EditedRecord != cxNullEditingRecordIndex &&
        EditedRecord == FController->FNewItemRecord)
        FController->GetStorage()->FreeRecordBuffer(EditedRecord);
    EditedRecord = PrevRowRecord = NextRowRecord = cxNullEditingRecordIndex;
    InsertMode = false;
    ResetChanging();
    ResetModified();
    FreeSavedCopy();
}

void TcxCustomDataProvider::BeginDeleting()
{
    TcxCustomDataController* c = FController;
    if (IsGridMode()) return;
    const int row = c->GetFocusedRowIndex();
    if (row < 0) return;
    if (c->IsSingleSelect() || c->IsRowSelected(row) || c->GetSelectedCount() == 0)
        c->DeletingRefocusRecord = c->GetRowInfo(c->GetInfo()->GetNearestRowIndex(row)).RecordIndex;
    else
        c->DeletingRefocusRecord = c->GetFocusedRecordIndex();
}

void TcxCustomDataProvider::EndDeleting() { FController->DeletingRefocusRecord = -1; }

void TcxCustomDataProvider::DeleteFocused()
{
    TcxCustomDataController* c = FController;
    const int record = c->GetFocusedRecordIndex();
    if (record < 0) return;
    c->DoBeforeDelete(record);
    {
        const bool provider = c->IsProviderMode();
        if (provider) c->BeginSaveViewState();
        auto done = guard::on_exit([&] {
            if (provider) c->EndSaveViewState();
        });
        c->DeleteRecord(record);
        c->RefocusAfterDelete();
    }
    c->DoAfterDelete();
}

void TcxCustomDataProvider::DeleteRecords(const std::vector<int>& AList)
{
    TcxCustomDataController* c = FController;
    const bool provider = c->IsProviderMode();
    if (provider) c->BeginSaveViewState();
    auto done = guard::on_exit([&] {
        if (provider) c->EndSaveViewState();
    });
    {
        c->BeginFullUpdate();
        auto full = guard::on_exit([&] { c->EndFullUpdate(); });
        // Nobody watches the single deletes: the records go in one pass.
        if (!provider && !c->OnBeforeDelete && !c->OnAfterDelete)
            c->DeleteRecordsAtOnce(AList);
        else
            for (auto it = AList.rbegin(); it != AList.rend(); ++it) {
                c->DoBeforeDelete(*it);
                c->DeleteRecord(*it);
                c->DoAfterDelete();
            }
        if (c->DeletingSelection) c->ClearSelection();
    }
    c->RefocusAfterDelete();
}

void TcxCustomDataProvider::DeleteSelection()
{
    TcxCustomDataController* c = FController;
    std::vector<int> list;
    for (int i = 0; i < c->GetSelectedCount(); ++i) {
        const int row = c->GetSelectedRowIndex(i);
        if (c->GetRowInfo(row).Level < c->GetInfo()->Groups.LevelCount())
            c->GetGroups()->CollectRecordIndexesOfRow(list, row);
        else
            list.push_back(c->GetRowInfo(row).RecordIndex);
    }
    c->DeletingSelection = true;
    auto done = guard::on_exit([&] { c->DeletingSelection = false; });
    c->DeleteRecordList(std::move(list));
}

// ---- provider mode --------------------------------------------------------------------

Variant TcxCustomDataProvider::GetValue(int ARecordIndex, TcxCustomDataField* AField)
{
    if (!FDataSource) return Null();
    return FDataSource->GetValue(GetRecordHandle(ARecordIndex), AField->Index());
}

// A filter pass asks for one item's value of every record: finding the
// item's index (a search of the field list) and the handles' place in the
// record buffers once per run leaves the data source's own call per value.
template <typename TEach>
void TcxCustomDataProvider::EachRecordHandle(const intptr_t* ARecords, size_t ACount, TEach&& AEach)
{
    if (!MainHandles()) {
        for (size_t i = 0; i < ACount; ++i)
            if (!AEach(i, GetRecordHandle(static_cast<int>(ARecords[i])))) return;
        return;
    }
    // The handles of a block are read in one loop, then the source is asked
    // for each value: a loop of the source's calls alone. Where every handle
    // is its record's index the records are their own handles, each checked
    // as it is taken. The source's calls come between, and one that changes
    // the records has the rest of the block read afresh.
    const TcxDataStorage& storage = *FController->GetStorage();
    // A copy of its own, which the source's calls cannot reach: what it
    // holds stays in registers.
    auto each = AEach;
    constexpr size_t block = 256;
    intptr_t read[block];
    size_t done = 0;
    while (done < ACount) {
        const size_t want = std::min(block, ACount - done);
        const uint64_t changes = storage.MainChanges();
        const bool indexes = MainHandles() && FHandlesAreIndexes;
        const size_t count = FHandles.size();
        const intptr_t* handles = ARecords + done;
        size_t n = want;
        if (!indexes) {
            n = ReadRecordHandles(ARecords + done, want, read);
            handles = read;
        }
        size_t i = 0;
        while (i < n) {
            if (indexes && static_cast<size_t>(handles[i]) >= count) {
                n = i;
                break;
            }
            if (!each(done + i, handles[i])) return;
            ++i;
            if (storage.MainChanges() != changes) break;
        }
        done += i;
        if (i < n || n == want) continue;
        // A record whose handle is not kept with the others: refused as one
        // value at a time is.
        if (!each(done, GetRecordHandle(static_cast<int>(ARecords[done])))) return;
        ++done;
    }
}

void TcxCustomDataProvider::GetValues(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                      TcxFilterCriteriaItem::TRecordValueSink ASink, void* AContext)
{
    if (!FDataSource) {
        for (size_t i = 0; i < ACount; ++i) ASink(AContext, i, Null());
        return;
    }
    const int item = AField->Index();
    EachRecordHandle(ARecords, ACount, [&](size_t AIndex, intptr_t AHandle) {
        ASink(AContext, AIndex, FDataSource->GetValue(AHandle, item));
        return true;
    });
}

namespace {

// The number at AData of a T kept in place, when it is a plain number as
// VarPeekPlainNumber tells of its value: every whole number of these
// types, and a double that is finite.
template <typename T>
bool dpPlainNumber(const uint8_t* AData, double& ANumber)
{
    T value;
    std::memcpy(&value, AData, sizeof value);
    ANumber = static_cast<double>(value);
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(value);
    else
        return true;
}

// Where the source keeps the value, nullptr for a null one. A source that
// raises gives nothing here: the general test asks GetValue for the value,
// which raises or answers as a value would have.
const uint8_t* dpInfoForCompare(TcxCustomDataSource* ASource, intptr_t AHandle, int AItem)
{
    const uint8_t* data = nullptr;
    try {
        if (!ASource->GetInfoForCompare(AHandle, AItem, data)) return nullptr;
    } catch (...) {
        return nullptr;
    }
    return data;
}

// The same for a run of handles, asked of the source a run at a time:
// AHas[i] False for a null value, the record a source stops at (left to
// GetValue) and, as a source that raises instead of stopping cannot tell
// where it stopped, the rest of a run that raised; each record is asked
// once.
void dpInfosForCompare(TcxCustomDataSource* ASource, const intptr_t* AHandles, size_t ACount, int AItem,
                       const uint8_t** AData, bool* AHas)
{
    size_t from = 0;
    while (from < ACount) {
        size_t answered;
        try {
            answered = ASource->GetInfosForCompare(AHandles + from, ACount - from, AItem, AData + from, AHas + from);
        } catch (...) {
            std::fill(AHas + from, AHas + ACount, false);
            return;
        }
        from += std::min(answered, ACount - from);
        if (from < ACount) AHas[from++] = false;
    }
}

}  // namespace

TcxValueTypeClass TcxCustomDataProvider::InPlaceFilterType(TcxCustomDataField* AField)
{
    if (!FDataSource || AField->GetInternal() || !FDataSource->SupportsCompareInfo()) return nullptr;
    const TcxValueDef* def = AField->GetDefinition();
    if (!def) return nullptr;
    const TcxValueTypeClass type = def->GetTypeClass();
    const TcxFilterReadTypes& types = cxFilterReadTypes();
    const bool read = type == types.Integer || type == types.Smallint || type == types.Word || type == types.Float ||
                      type == types.Text;
    return read ? type : nullptr;
}

// The handles of the records as EachRecordHandle reads them, up to the
// first that is not a main record (none are where handles are not kept
// so): a loop that asks the source nothing.
size_t TcxCustomDataProvider::ReadRecordHandles(const intptr_t* ARecords, size_t ACount, intptr_t* AHandles)
{
    const intptr_t* handles = MainHandles();
    if (!handles) return 0;
    const size_t count = FHandles.size();
    size_t i = 0;
    for (; i < ACount; ++i) {
        const auto record = static_cast<size_t>(ARecords[i]);
        if (record >= count) break;
        AHandles[i] = handles[record];
    }
    return i;
}

// The handles of a block of records are read first, then the source is
// asked for each value in place: two tight loops instead of one that reads
// the records' list again after every call. A caller that takes every
// value (AWhole: AEach never stops the read) lets the source answer the
// block in one call; one that may stop asks value by value, so that what
// it leaves unread was never asked.
template <typename TEach>
void TcxCustomDataProvider::EachInPlaceValue(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                             bool AWhole, TEach&& AEach)
{
    const int item = AField->Index();
    TcxCustomDataSource* const source = FDataSource;
    // A copy of its own, which the source's calls cannot reach: what it
    // holds stays in registers.
    auto each = AEach;
    constexpr size_t block = 256;
    intptr_t handles[block];
    const uint8_t* data[block];
    bool has[block];
    size_t done = 0;
    while (done < ACount) {
        const size_t want = std::min(block, ACount - done);
        const size_t n = ReadRecordHandles(ARecords + done, want, handles);
        if (AWhole) {
            dpInfosForCompare(source, handles, n, item, data, has);
            for (size_t i = 0; i < n; ++i) each(done + i, handles[i], has[i] ? data[i] : nullptr);
        } else {
            for (size_t i = 0; i < n; ++i)
                if (!each(done + i, handles[i], dpInfoForCompare(source, handles[i], item))) return;
        }
        done += n;
        if (n == want) continue;
        const intptr_t handle = GetRecordHandle(static_cast<int>(ARecords[done]));   // refused as one value at a time is
        if (!each(done, handle, dpInfoForCompare(source, handle, item))) return;
        ++done;
    }
}

// Each value is looked at in the loop that asks for it: no call per value
// but the source's own. A source that keeps its values in place is read
// there; a value that is no plain number (a null included) is then asked
// for through GetValue as every value is otherwise.
void TcxCustomDataProvider::GetNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                       double* ANumbers, size_t& ARead, Variant& AOther)
{
    ARead = 0;
    if (ACount == 0) return;
    if (!FDataSource) {
        AOther = Null();
        return;
    }
    const int item = AField->Index();
    size_t read = 0;
    // Made where each record is read: a call of its own per record costs
    // about as much as a source's plain answer.
    auto byValue = [&](size_t AIndex, intptr_t AHandle) __attribute__((always_inline)) {
        Variant value = FDataSource->GetValue(AHandle, item);
        if (VarPeekPlainNumber(value, ANumbers[AIndex])) {
            read = AIndex + 1;
            return true;
        }
        AOther = std::move(value);
        return false;
    };
    auto inPlace = [&](auto AValue) {
        using T = decltype(AValue);
        EachInPlaceValue(AField, ARecords, ACount, false, [&](size_t AIndex, intptr_t AHandle, const uint8_t* AData) {
            if (AData && dpPlainNumber<T>(AData, ANumbers[AIndex])) {
                read = AIndex + 1;
                return true;
            }
            return byValue(AIndex, AHandle);
        });
    };
    try {
        const TcxValueTypeClass type = InPlaceFilterType(AField);
        const TcxFilterReadTypes& types = cxFilterReadTypes();
        if (!type || type == types.Text)
            EachRecordHandle(ARecords, ACount, byValue);
        else if (type == types.Integer)
            inPlace(int32_t());
        else if (type == types.Smallint)
            inPlace(int16_t());
        else if (type == types.Word)
            inPlace(uint16_t());
        else
            inPlace(double());
    } catch (...) {
        ARead = read;
        throw;
    }
    ARead = read;
}

bool TcxCustomDataProvider::ReadsTextsInPlace(TcxCustomDataField* AField)
{
    return InPlaceFilterType(AField) == cxFilterReadTypes().Text;
}

void TcxCustomDataProvider::GetTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                     const String** ATexts)
{
    EachInPlaceValue(AField, ARecords, ACount, true, [ATexts](size_t AIndex, intptr_t, const uint8_t* AData) {
        ATexts[AIndex] = reinterpret_cast<const String*>(AData);
        // The caller searches the texts next: they are fetched meanwhile.
        __builtin_prefetch(AData);
        return true;
    });
}

String TcxCustomDataProvider::GetDisplayText(int ARecordIndex, TcxCustomDataField* AField)
{
    if (!FDataSource) return String();
    return FDataSource->GetDisplayText(GetRecordHandle(ARecordIndex), AField->Index());
}

void TcxCustomDataProvider::SetValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue)
{
    if (FDataSource) FDataSource->SetValue(GetRecordHandle(ARecordIndex), AField->Index(), AValue);
}

void TcxCustomDataProvider::DeleteRecord(int ARecordIndex)
{
    if (FDataSource) FDataSource->DeleteRecord(GetRecordHandle(ARecordIndex));
}

int TcxCustomDataProvider::AppendRecord()
{
    if (!FDataSource) return -1;
    return FController->AddRecordHandle(FDataSource->AppendRecord());
}

Variant TcxCustomDataProvider::GetRecordId(int ARecordIndex)
{
    if (!FDataSource) return Null();
    return FDataSource->GetRecordId(GetRecordHandle(ARecordIndex));
}

namespace {

// A value said to be there without an address is taken as null where the
// type would read the value through it; texts and variants are addressed
// objects, and a nil one compares as their type has it.
bool ProviderNilIsNull(TcxValueTypeClass AType)
{
    return !AType->IsString() && AType != cxValueTypeClass<TcxVariantValueType>();
}

}  // namespace

void TcxCustomDataProvider::GetInfosForCompare(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                               const uint8_t** AData, uint8_t* ANulls)
{
    TcxValueDef* def = AField->GetDefinition();
    if (!FDataSource || !def) {
        std::fill(AData, AData + ACount, nullptr);
        std::fill(ANulls, ANulls + ACount, 1);
        return;
    }
    const bool nilIsNull = ProviderNilIsNull(def->GetTypeClass());
    const int item = AField->Index();
    EachRecordHandle(ARecords, ACount, [&](size_t AIndex, intptr_t AHandle) {
        const uint8_t* data = nullptr;
        const bool null = !FDataSource->GetInfoForCompare(AHandle, item, data) || (!data && nilIsNull);
        ANulls[AIndex] = null;
        AData[AIndex] = null ? nullptr : data;
        return true;
    });
}

int TcxCustomDataProvider::CompareRecords(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField)
{
    TcxValueDef* def = AField->GetDefinition();
    if (!def) return 0;
    TcxDataStorage* storage = FController->GetStorage();
    // Internal fields and internal records (the new-item row, a saved copy)
    // keep their values in the storage.
    if (AField->GetInternal() || (ARecordIndex1 < 0 && ARecordIndex2 < 0))
        return storage->CompareRecordValues(ARecordIndex1, ARecordIndex2, def);
    if (!FDataSource || !FDataSource->SupportsCompareInfo())
        return CompareVariants(FController->GetInternalValue(ARecordIndex1, AField),
                               FController->GetInternalValue(ARecordIndex2, AField));
    auto info = [&](int ARecord, const uint8_t*& P) {
        P = nullptr;
        if (ARecord < 0) {
            // The value where the internal record's mirror of the definition keeps it.
            TcxValueDef* own = def;
            return !storage->ResolveValueDef(ARecord, own) || storage->ValueLocation(ARecord, own, P);
        }
        return !FDataSource->GetInfoForCompare(GetRecordHandle(ARecord), AField->Index(), P) ||
               (!P && ProviderNilIsNull(def->GetTypeClass()));
    };
    const uint8_t* p1;
    const uint8_t* p2;
    const bool null1 = info(ARecordIndex1, p1);
    const bool null2 = info(ARecordIndex2, p2);
    return def->CompareNullable(null1, null2, p1, p2);
}

int TcxCustomDataProvider::NativeCompare(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField)
{
    if (!FDataSource) return 0;
    return FDataSource->NativeCompare(GetRecordHandle(ARecordIndex1), GetRecordHandle(ARecordIndex2), AField->Index());
}

// ---- reports from the data -----------------------------------------------------------

void TcxCustomDataProvider::ActiveChanged(bool AActive)
{
    FController->ActiveChanged(AActive);
    ClearEditing();
}

void TcxCustomDataProvider::DataChanged(TcxDataChangeKind AKind, int AItemIndex, int ARecordIndex)
{
    if (NotifyLockCount == 0) FController->DataChanged(AKind, AItemIndex, ARecordIndex);
    if (AppendingPosted)
        ResetChanging();
    else
        ClearEditing();
}

void TcxCustomDataProvider::LayoutChanged(int AKind) { FController->LayoutChanged(AKind); }
