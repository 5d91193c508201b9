// The dataset-bound controller: binding items to dataset fields, loading the
// dataset's records, keys, and moving the dataset to the focused record.

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDBDataUtils.h"
#include "ui/data/cxDBDetailRows.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

namespace {

TcxValueTypeClass ValueTypeOfField(TField* AField)
{
    switch (AField->GetDataType()) {
    case ftString: return cxValueTypeClass<TcxStringValueType>();
    case ftSmallint: return cxValueTypeClass<TcxSmallintValueType>();
    case ftInteger:
    case ftAutoInc: return cxValueTypeClass<TcxIntegerValueType>();
    case ftWord: return cxValueTypeClass<TcxWordValueType>();
    case ftBoolean: return cxValueTypeClass<TcxBooleanValueType>();
    case ftFloat:
    case ftCurrency: return cxValueTypeClass<TcxFloatValueType>();
    case ftBCD: return cxValueTypeClass<TcxCurrencyValueType>();
    case ftDate:
    case ftTime:
    case ftDateTime: return cxValueTypeClass<TcxDateTimeValueType>();
    case ftWideString: return cxValueTypeClass<TcxWideStringValueType>();
    case ftLargeint: return cxValueTypeClass<TcxLargeIntValueType>();
    case ftFMTBcd: return cxValueTypeClass<TcxFMTBcdValueType>();
    default: return cxValueTypeClass<TcxVariantValueType>();
    }
}

}  // namespace

TcxDBDataModeController::TcxDBDataModeController(TcxDBDataController* AController) : FController(AController)
{
    static const bool published = [] {
        using M = TcxDBDataModeController;
        PublishBool<M>("DetailInSQLMode", &M::GetDetailInSQLMode, &M::SetDetailInSQLMode, false);
        PublishBool<M>("GridMode", &M::GetGridMode, &M::SetGridMode, false);
        PublishOrd<M>("GridModeBufferCount", &M::GetGridModeBufferCount, &M::SetGridModeBufferCount, 0);
        PublishBool<M>("SmartRefresh", &M::GetSmartRefresh, &M::SetSmartRefresh, false);
        PublishBool<M>("SyncMode", &M::GetSyncMode, &M::SetSyncMode, true);
        return true;
    }();
    (void)published;
}

void TcxDBDataModeController::SetSmartRefresh(bool Value)
{
    if (FSmartRefresh == Value) return;
    FSmartRefresh = Value;
    FController->UpdateFocusing();
}

void TcxDBDataModeController::SetGridMode(bool Value)
{
    if (FGridMode == Value) return;
    const bool was = FController->IsGridMode();
    FGridMode = Value;
    if (FController->IsGridMode() != was) FController->ResetData();
}

void TcxDBDataModeController::SetGridModeBufferCount(int Value)
{
    Value = std::max(Value, 0);
    if (FGridModeBufferCount == Value) return;
    FGridModeBufferCount = Value;
    if (!FController->IsGridMode()) return;
    FController->BeginUpdate();
    auto end = guard::on_exit([&] { FController->EndUpdate(); });
    FController->DBProvider()->UpdateGridModeBuffer();
}

void TcxDBDataModeController::SetSyncMode(bool Value)
{
    if (FSyncMode == Value) return;
    FSyncMode = Value;
    if (FController->GetProvider()->IsActive()) FController->UpdateFocusing();
}

void TcxDBDataModeController::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxDBDataModeController*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    DetailInSQLMode = source->DetailInSQLMode;
    SetGridMode(source->FGridMode);
    SetGridModeBufferCount(source->FGridModeBufferCount);
    SetSmartRefresh(source->FSmartRefresh);
    SetSyncMode(source->FSyncMode);
    OnDetailFirst = source->OnDetailFirst;
    OnDetailIsCurrentQuery = source->OnDetailIsCurrentQuery;
}

void TcxDBDataController::Assign(TPersistent* Source)
{
    TcxCustomDataController::Assign(Source);
    auto* source = dynamic_cast<TcxDBDataController*>(Source);
    if (!source) return;
    FDataModeController.Assign(&source->FDataModeController);
    SetDataSource(source->GetDataSource());
    SetKeyFieldNames(source->FKeyFieldNames);
    SetDetailKeyFieldNames(source->FDetailKeyFieldNames);
    SetMasterKeyFieldNames(source->FMasterKeyFieldNames);
    OnDetailHasChildren = source->OnDetailHasChildren;
}

TcxDBDataController::TcxDBDataController(TComponent* AOwner)
    : TcxCustomDataController(AOwner), FDataModeController(this)
{
    InitController();
}

TcxDBDataController::~TcxDBDataController()
{
    // The link goes before the fields it reads.
    if (GetProvider()) DBProvider()->SetDataSource(nullptr);
}

// ---- fields ---------------------------------------------------------------------------

TField* TcxDBDataController::GetItemTField(int AItemIndex) const
{
    return static_cast<TcxDBDataField*>(GetItemField(AItemIndex))->GetTField();
}

String TcxDBDataController::GetItemFieldName(int AItemIndex) const
{
    return static_cast<TcxDBDataField*>(GetItemField(AItemIndex))->FieldName;
}

String TcxDBDataController::GetItemName(int AItemIndex) const
{
    auto* field = static_cast<TcxDBDataField*>(GetItemField(AItemIndex));
    return field->GetTField() ? GetFilterFieldName(field->GetTField(), DBFilter()->GetIgnoreOrigin()) : field->FieldName;
}

bool TcxDBDataController::IsDataField(TcxCustomDataField* AField) const
{
    auto* field = dynamic_cast<TcxDBDataField*>(AField);
    return (field && field->GetTField()) || TcxCustomDataController::IsDataField(AField);
}

void TcxDBDataController::ChangeFieldName(int AItemIndex, const String& AFieldName)
{
    auto* field = static_cast<TcxDBDataField*>(GetItemField(AItemIndex));
    if (field->FieldName == AFieldName) return;
    const TcxValueTypeClass before = field->GetTypeClass();
    if (!BindDataField(field, AFieldName)) {
        // Bound anew: a change of type is told when the field is bound.
        LayoutChanged(1);
        return;
    }
    if (field->GetTypeClass() != before) DoValueTypeClassChanged(AItemIndex);
    // The values are those of the field referred to, already read: the
    // rows are only worked out again.
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    GetInfo()->AddChange(icLoad);
    GetInfo()->FieldChanged(field);
    AddChange(cfData);
}

bool TcxDBDataController::BindDataField(TcxDBDataField* AField, const String& AName)
{
    if (GetProvider()->IsEditing()) GetProvider()->ClearEditing();
    // A field that referred to this one takes its sub-fields over with the
    // definition; without one they go.
    GetFields()->ForgetReferenceLinks(AField);
    FreeLookupKeys(AField);
    AField->FieldName = AName;
    // Several names bind through sub-fields of their own; nothing refers to
    // an unbound field.
    if (AName.empty() || IsMultipleFieldNames(AName)) return false;
    const String name = AnsiUpperCase(AName);
    for (int i = 0; i < GetFields()->Count(); ++i) {
        auto* other = dynamic_cast<TcxDBDataField*>(GetFields()->Fields(i));
        if (!other || other == AField || AnsiUpperCase(other->FieldName) != name) continue;
        if (other->DefinitionOwner() == AField) continue;
        AField->BoundField = nullptr;
        AField->ShareDefinitionOf(other);
        return true;
    }
    return false;
}

void TcxDBDataController::Loaded()
{
    if (!FStructureBuilt && DBProvider()->CanRecreateFields()) LayoutChanged(1);
    TcxCustomDataController::Loaded();
    FStructureBuilt = true;
}

void TcxDBDataController::SetKeyFieldNames(const String& AValue)
{
    if (FKeyFieldNames == AValue) return;
    FKeyFieldNames = AValue;
    for (TcxDBDataField* field : FKeyFields) FreeField(field);
    FKeyFields.clear();
    for (const String& name : SplitFieldNameList(AValue)) {
        auto* field = static_cast<TcxDBDataField*>(CreateInternalField());
        BindDataField(field, name);
        FKeyFields.push_back(field);
    }
    LayoutChanged(1);
}

void TcxDBDataController::BindField(TcxDBDataField* AField)
{
    // The field referred to binds for both.
    if (AField->IsReferring()) return;
    const TcxValueTypeClass before = AField->GetTypeClass();
    BindFieldType(AField);
    if (AField->GetTypeClass() != before) ReportTypeChange(AField);
}

void TcxDBDataController::ReportTypeChange(TcxDBDataField* AField)
{
    for (int i = 0; i < GetFields()->Count(); ++i) {
        TcxCustomDataField* field = GetFields()->Fields(i);
        if (!field->GetInternal() && field->DefinitionOwner() == AField->DefinitionOwner()) DoValueTypeClassChanged(i);
    }
}

void TcxDBDataController::BindFieldType(TcxDBDataField* AField)
{
    // Several names: one internal field per name does the binding, and this
    // one answers for them together.
    if (!AField->KeyParent && IsMultipleFieldNames(AField->FieldName)) {
        AField->BoundField = nullptr;
        BindSubFields(AField, SplitFieldNameList(AField->FieldName));
        SetFieldType(AField, cxValueTypeClass<TcxVariantValueType>(), false);
        return;
    }
    TDataSet* ds = GetDataSet();
    // A closed dataset's persistent fields bind too: a view read while its
    // dataset is closed knows its columns' fields and types before it opens.
    // Fields made on opening go with the closing and are never bound closed.
    const bool bindable = ds && (ds->GetActive() || !ds->GetDefaultFields());
    TField* f = bindable && !AField->FieldName.empty() ? ds->FindField(AField->FieldName) : nullptr;
    if (f && !f->GetFieldName().empty() && AField->FieldName.empty()) f = nullptr;
    AField->BoundField = f;
    if (!(f && f->GetLookup() && !f->KeyFields.empty()) && !AField->OwnKeySubFields.empty()) FreeLookupKeys(AField);
    if (!f) {
        if (!AField->GetInternal() && AField->FieldName.empty()) return;   // an unbound item keeps its own type
        if (!AField->GetTypeClass()) AField->SetTypeClass(cxValueTypeClass<TcxStringValueType>());
        return;
    }
    if (f->GetLookup() && !f->KeyFields.empty()) BindSubFields(AField, SplitFieldNameList(f->KeyFields));
    SetFieldType(AField, ValueTypeOfField(f), FieldNeedsStoredText(f, false));
}

// Type and kept texts change together: the definition is made once for both.
void TcxDBDataController::SetFieldType(TcxDBDataField* AField, TcxValueTypeClass AType, bool AStoreText)
{
    if (AField->GetTypeClass() == AType && AField->GetStoreText() == AStoreText) return;
    AField->BeginRebuild();
    auto done = guard::on_exit([&] { AField->EndRebuild(); });
    AField->SetStoreText(AStoreText);
    AField->SetTypeClass(AType);
}

void TcxDBDataController::UpdateFields()
{
    std::vector<TcxDBDataField*> orphans;
    orphans.swap(FOrphanKeyFields);
    for (TcxDBDataField* field : orphans) FreeField(field);
    // Binding makes and frees the key fields of lookup fields: the fields
    // are listed first, and each is bound while it still exists.
    std::vector<TcxDBDataField*> fields;
    for (int i = 0; i < GetFields()->Count(); ++i)
        if (auto* field = dynamic_cast<TcxDBDataField*>(GetFields()->Fields(i))) fields.push_back(field);
    for (TcxDBDataField* field : fields)
        if (GetFields()->IndexOf(field) >= 0 && !field->KeyParent) BindField(field);
}

void TcxDBDataController::BindSubFields(TcxDBDataField* AField, const std::vector<String>& ANames)
{
    bool same = AField->OwnKeySubFields.size() == ANames.size();
    for (size_t i = 0; same && i < ANames.size(); ++i) same = AField->OwnKeySubFields[i]->FieldName == ANames[i];
    if (!same) {
        FreeLookupKeys(AField);
        for (const String& name : ANames) {
            auto* key = static_cast<TcxDBDataField*>(CreateInternalField());
            key->KeyParent = AField;
            AField->OwnKeySubFields.push_back(key);
            BindDataField(key, name);
        }
    }
    for (TcxDBDataField* key : AField->OwnKeySubFields) BindField(key);
}

void TcxDBDataController::FreeLookupKeys(TcxDBDataField* AField)
{
    std::vector<TcxDBDataField*> keys;
    keys.swap(AField->OwnKeySubFields);
    for (TcxDBDataField* key : keys) {
        key->KeyParent = nullptr;
        FreeField(key);
    }
}

void TcxDBDataController::FieldRemoved(TcxCustomDataField* AField)
{
    TcxCustomDataController::FieldRemoved(AField);
    auto* field = dynamic_cast<TcxDBDataField*>(AField);
    if (!field) return;
    FOrphanKeyFields.erase(std::remove(FOrphanKeyFields.begin(), FOrphanKeyFields.end(), field), FOrphanKeyFields.end());
    if (TcxDBDataField* parent = field->KeyParent) {
        auto& keys = parent->OwnKeySubFields;
        keys.erase(std::remove(keys.begin(), keys.end(), field), keys.end());
    }
    // The field list is in the middle of removing this field: its key
    // fields go at the next binding pass. (A field that referred to it has
    // taken them over already.)
    for (TcxDBDataField* key : field->OwnKeySubFields) {
        key->KeyParent = nullptr;
        FOrphanKeyFields.push_back(key);
    }
    field->OwnKeySubFields.clear();
}

Variant TcxDBDataController::SubFieldsValue(int ARecordIndex, const std::vector<TcxDBDataField*>& AFields)
{
    if (AFields.empty()) return Null();
    if (AFields.size() == 1) return GetInternalValue(ARecordIndex, AFields[0]);
    std::vector<Variant> values;
    for (TcxDBDataField* field : AFields) values.push_back(GetInternalValue(ARecordIndex, field));
    return VarArrayOf(values);
}

bool TcxDBDataController::NeedsValueComparison(TcxCustomDataField* AField) const
{
    auto* field = dynamic_cast<const TcxDBDataField*>(AField);
    if (field && field->IsMultiName() && AField->CompareMode == 0) return true;
    return TcxCustomDataController::NeedsValueComparison(AField);
}

Variant TcxDBDataController::GetRecordFieldValue(int ARecordIndex, TcxCustomDataField* AField)
{
    auto* field = static_cast<TcxDBDataField*>(AField);
    if (field->IsLookup() && !field->GetKeySubFields().empty()) return LookupKeyValue(ARecordIndex, field);
    return TcxCustomDataController::GetRecordFieldValue(ARecordIndex, AField);
}

Variant TcxDBDataController::GetFilterDataValue(int ARecordIndex, TcxCustomDataField* AField)
{
    auto* field = static_cast<TcxDBDataField*>(AField);
    if (field->IsLookup()) return LookupKeyValue(ARecordIndex, field);
    return TcxCustomDataController::GetFilterDataValue(ARecordIndex, AField);
}

bool TcxDBDataController::GetFilterDataNumber(int ARecordIndex, TcxCustomDataField* AField, double& ANumber)
{
    auto* field = static_cast<TcxDBDataField*>(AField);
    if (IsGridMode()) return false;
    if (field->IsLookup())
        return field->GetKeySubFields().size() == 1 &&
               TcxCustomDataController::GetFilterDataNumber(ARecordIndex, field->GetKeySubFields()[0], ANumber);
    return TcxCustomDataController::GetFilterDataNumber(ARecordIndex, AField, ANumber);
}

// A lookup field's key, or grid mode: one record at a time.
void TcxDBDataController::GetFilterDataNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                               double* ANumbers, bool* AHave)
{
    if (!IsGridMode() && !static_cast<TcxDBDataField*>(AField)->IsLookup()) {
        TcxCustomDataController::GetFilterDataNumbers(AField, ARecords, ACount, ANumbers, AHave);
        return;
    }
    for (size_t i = 0; i < ACount; ++i) AHave[i] = GetFilterDataNumber(static_cast<int>(ARecords[i]), AField, ANumbers[i]);
}

// A lookup field filters by its key, not by a stored text.
const String* TcxDBDataController::GetFilterDataText(int ARecordIndex, TcxCustomDataField* AField)
{
    if (IsGridMode() || static_cast<TcxDBDataField*>(AField)->IsLookup()) return nullptr;
    return TcxCustomDataController::GetFilterDataText(ARecordIndex, AField);
}

void TcxDBDataController::GetFilterDataTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                             const String** ATexts)
{
    if (IsGridMode() || static_cast<TcxDBDataField*>(AField)->IsLookup())
        std::fill(ATexts, ATexts + ACount, nullptr);
    else
        TcxCustomDataController::GetFilterDataTexts(AField, ARecords, ACount, ATexts);
}

bool TcxDBDataController::SearchFilterDataTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                                const TcxTextContains& ASearch, bool AAccepts, bool* AResults,
                                                size_t& ADecided)
{
    if (IsGridMode() || static_cast<TcxDBDataField*>(AField)->IsLookup()) return false;
    return TcxCustomDataController::SearchFilterDataTexts(AField, ARecords, ACount, ASearch, AAccepts, AResults,
                                                          ADecided);
}

// ---- loading ---------------------------------------------------------------------------

namespace {

// Copies the dataset's current record into stored records: the bound fields
// and their definitions are looked up once for a whole load, not per record.
// A display text that is the field's number in its display format is made
// when a record is shown, not for every record read (the grid shows a page
// of a table that may hold tens of thousands); a load, whose records are
// all new, sets how each definition makes its texts, in the format the
// field has then, and a record read again later makes them the same way.
class LkRecordReader {
public:
    LkRecordReader(TcxCustomDataFieldList* AFields, TcxDataStorage* AStorage, bool ALoading) : FStorage(AStorage)
    {
        if (ALoading)
            for (int i = 0; i < AFields->Count(); ++i)
                if (TcxValueDef* def = AFields->Fields(i)->GetDefinition()) def->SetTextMaker(nullptr);
        for (int i = 0; i < AFields->Count(); ++i) {
            auto* field = static_cast<TcxDBDataField*>(AFields->Fields(i));
            // A field referring to another reads nothing: the values go
            // once into the definition they share.
            TcxValueDef* def = field->GetDefinition();
            if (field->IsReferring() || !field->BoundField || !def) continue;
            TcxFieldVariantReader reader(field->BoundField);
            // Texts, whole numbers and doubles kept as such go in without a
            // variant between the field and the record.
            const TcxValueTypeClass type = def->GetTypeClass();
            const TWay way = reader.IsText() && type == cxValueTypeClass<TcxStringValueType>()       ? wayText
                             : reader.IsInteger() && type == cxValueTypeClass<TcxIntegerValueType>() ? wayInteger
                             : reader.IsFloat() && type == cxValueTypeClass<TcxFloatValueType>()     ? wayFloat
                                                                                                   : wayValue;
            if (ALoading && def->GetKeepsText()) def->SetTextMaker(FieldDisplayTextMaker(field->BoundField, type));
            FItems.push_back({std::move(reader), def, way, def->MakesText()});
        }
    }

    void Read(int ARecordIndex)
    {
        if (FItems.empty()) return;
        // The record's buffer is found once for all its values: a load
        // stores every value of tens of thousands of records.
        uint8_t* buffer = FStorage->EnsureRecordBuffer(ARecordIndex);
        for (Item& item : FItems) {
            TcxValueDef* def = item.Def;
            if (!FStorage->ResolveValueDef(ARecordIndex, def)) continue;
            int32_t number = 0;
            double real = 0;
            if (item.Way == wayText && item.Reader.ReadText(FText)) {
                def->StoreStringIn(buffer, std::move(FText));
            } else if (item.Way == wayInteger && item.Reader.ReadInteger(number)) {
                def->StoreNumberIn(buffer, number);
            } else if (item.Way == wayFloat && item.Reader.ReadFloat(real)) {
                def->StoreNumberIn(buffer, real);
            } else if (item.Way != wayValue) {
                def->StoreValueIn(buffer, Null());
            } else {
                item.Reader.Read(FValue);
                def->StoreValueIn(buffer, FValue);
            }
            // Storing the value forgot the text made of the one before; an
            // edit buffer keeps the text it is given.
            if (item.Def->GetKeepsText() && !(item.MadeWhenShown && ARecordIndex >= 0)) {
                const String text = item.Reader.GetField()->GetDisplayText();
                // The field's text handler may have reshaped the records.
                buffer = FStorage->EnsureRecordBuffer(ARecordIndex);
                def->StoreTextIn(buffer, text);
            }
        }
    }

private:
    enum TWay { wayValue, wayText, wayInteger, wayFloat };
    struct Item {
        TcxFieldVariantReader Reader;
        TcxValueDef* Def;
        TWay Way;
        bool MadeWhenShown;
    };
    TcxDataStorage* FStorage;
    std::vector<Item> FItems;
    Variant FValue;
    String FText;
};

}  // namespace

void TcxDBDataController::ReadCurrentRecord(int ARecordIndex)
{
    LkRecordReader(GetFields(), GetStorage(), false).Read(ARecordIndex);
}

void TcxDBDataController::LoadStorage()
{
    BeginSaveViewState();
    auto done = guard::on_exit([&] { EndSaveViewState(); });
    TcxDBDataProvider* p = DBProvider();
    // A clone in SQL mode has the query opened for its master row first (in
    // grid mode too: its window is the query's); a handler of its own
    // positions the dataset as it likes. Either runs before anything is
    // read, and outside the notification lock, so that the views sharing
    // the dataset see the whole of it.
    if (IsKeyedClone() && p->IsActive() && !IsEditingStateForLoad()) {
        if (IsSQLDetail() ? !IsDetailQueryCurrent()
                          : !IsGridMode() && static_cast<bool>(FDataModeController.OnDetailFirst))
            RunDetailFirst();
    }
    // The groups are noted and dropped while their records can still be read.
    GetInfo()->ResetRecordList();
    UpdateFields();
    ReleaseDetailObjects(0);
    GetStorage()->SetRecordCount(0);
    FRecordPositions.clear();
    InvalidateKeyIndex();
    p->UpdatingRecord = cxNullEditingRecordIndex;
    TDataSet* ds = GetDataSet();
    if (IsGridMode()) {
        // A window kept while another clone had the query is laid again
        // where it was, when the query is this clone's now. While the query
        // is still another's (its pending edit kept it from being opened
        // again), the kept rows stay: the buffers hold the other's rows.
        const bool othersTurn = IsSQLDetail() && !IsDetailQueryCurrent() && ds && ds->GetActive();
        if (othersTurn && p->IsWindowDetached())
            GetStorage()->SetRecordCount(p->DetachedRowCount());
        else if (IsSQLDetail() && IsDetailQueryCurrent())
            p->ReattachWindow();
        else
            p->DropDetachedWindow();
        if (!p->IsWindowDetached()) p->LoadGridModeBuffer();
        GetInfo()->ResetRecordList();
        CheckBookmarkValid(-1);
        UpdateFocusing();
        AddChange(cfData);
        return;
    }
    p->DropDetachedWindow();
    // A pattern is never shown; a clone shows the rows of its master
    // record, wherever they stand in the dataset, and none without a key.
    // A query opened for its master row holds nothing but its rows.
    const TcxDataControllerDetailMode mode = GetDetailMode();
    FPositionsOfOwnQuery = mode == dmClone && IsDetailQueryCurrent();
    const std::vector<TField*> keyFields =
        mode == dmClone && IsKeyedClone() && !FPositionsOfOwnQuery ? DetailKeyFields() : std::vector<TField*>();
    const bool loads = mode == dmNone || FPositionsOfOwnQuery || !keyFields.empty();
    if (loads && p->IsActive() && !IsEditingStateForLoad()) {
        p->LockNotifications();
        p->ReadingWalk = true;
        auto unlock = guard::on_exit([&] {
            p->UnlockNotifications();
            p->ReadingWalk = false;
        });
        p->SaveDataSetPosition();
        p->CurrentRecord = -1;
        LkRecordReader reader(GetFields(), GetStorage(), true);
        auto addRecord = [&](int APosition) {
            if (mode == dmClone) FRecordPositions.push_back(APosition);
            const int record = GetStorage()->AddRecord();
            reader.Read(record);
            return record;
        };
        const bool watched = ds->BeforeScroll || ds->AfterScroll;
        // A clone reads its master's rows where the index it shares with the
        // other clones says they stand; without one, the walk below lays it
        // anew. A dataset whose scrolls are watched is walked, as its
        // handlers expect to see every record go by.
        TcxDBDetailRows* index = keyFields.empty() || watched ? nullptr : SharedDetailRows();
        bool readByIndex = false;
        if (index && index->Serves(ds, keyFields, FMasterKeyValues)) {
            const int currentRecNo = ds->IsEmpty() ? 0 : ds->GetRecNo();
            try {
                readByIndex = ReadIndexedRows(*index, keyFields, [&](int APosition) {
                    const int record = addRecord(APosition);
                    if (APosition + 1 == currentRecNo) p->CurrentRecord = record;
                });
            } catch (const EAbort&) {
                throw;
            } catch (const Exception&) {
                // The index no longer fits the dataset: it is walked.
            }
            if (!readByIndex) {
                GetStorage()->SetRecordCount(0);
                FRecordPositions.clear();
                p->CurrentRecord = -1;
            }
        }
        if (readByIndex) {
            p->ReloadPending = false;
        } else {
            if (index) index->Start(ds, keyFields);
            // Half laid, the index would answer for rows it never saw.
            auto unlaid = guard::on_failure([&] {
                if (index) index->Clear();
            });
            int position = 0;
            // The stored record of the dataset's record at hand, -1 when it
            // is not one of this controller's.
            auto readRecord = [&]() -> int {
                const int at = position++;
                if (!keyFields.empty()) {
                    Variant key;
                    GetFieldListValue(ds, keyFields, key);
                    if (index) index->Add(key, at);
                    if (!SameKeyValues(key, FMasterKeyValues)) return -1;
                }
                return addRecord(at);
            };
            // A dataset that can hand its records over is read where its
            // cursor stands.
            const bool handedOver = !watched && ds->ForEachRecord([&](bool AIsCurrent) {
                const int record = readRecord();
                if (record >= 0 && AIsCurrent && p->CurrentRecord < 0) p->CurrentRecord = record;
            });
            if (!handedOver) {
                const TBookmarkStr current = ds->IsEmpty() ? TBookmarkStr() : ds->GetBookmarkStr();
                for (ds->First(); !ds->GetEOF(); ds->Next()) {
                    const int record = readRecord();
                    if (record >= 0 && !current.empty() && p->CurrentRecord < 0 && ds->GetBookmarkStr() == current)
                        p->CurrentRecord = record;
                }
            }
            // A dataset in the middle of its own post may show no records to
            // a walk from inside its notification; the load is then done
            // again once the post is over.
            p->ReloadPending = position == 0 && ds->GetRecordCount() > 0;
            if (index) {
                if (p->ReloadPending) index->Clear();
                else index->Finish();
            }
        }
        // Also where the cursor stayed: the dataset's window and ends are
        // then what they are after a walk.
        p->RestoreDataSetPosition();
    }
    GetInfo()->ResetRecordList();
    CheckBookmarkValid(-1);
    UpdateFocusing();
    AddChange(cfData);
}

bool TcxDBDataController::IsEditingStateForLoad() const
{
    TDataSet* ds = GetDataSet();
    return ds && (ds->GetState() == dsEdit || ds->GetState() == dsInsert);
}

void TcxDBDataController::DataChanged(TcxDataChangeKind AKind, int AItemIndex, int ARecordIndex)
{
    const bool oneRecord = (AKind == ckItemValue || AKind == ckRecord) && ARecordIndex >= 0;
    if (!oneRecord || !KeyIndexHoldsRecord(ARecordIndex)) InvalidateKeyIndex();
    TcxCustomDataController::DataChanged(AKind, AItemIndex, ARecordIndex);
}

// A whole-number key held in the records orders as its stored form does
// (nulls first), so it is not read out value by value to be compared.
TcxValueDef* TcxDBDataController::StoredWholeNumberKey() const
{
    TcxValueDef* def = FKeyFields.size() == 1 && !IsProviderMode() && !FKeyFields[0]->IsMultiName()
                           ? FKeyFields[0]->GetDefinition()
                           : nullptr;
    const TcxValueTypeClass type = def ? def->GetTypeClass() : nullptr;
    const bool whole = type && (type == cxValueTypeClass<TcxIntegerValueType>() ||
                                type == cxValueTypeClass<TcxSmallintValueType>() ||
                                type == cxValueTypeClass<TcxWordValueType>() ||
                                type == cxValueTypeClass<TcxLargeIntValueType>());
    return whole ? def : nullptr;
}

// Whether the records' key order is still the one made before the record's
// values changed: its key still lies between those of its neighbours in that
// order, as rebuilding the order would find (a post that changes no key then
// keeps the order, which costs a pass over every record to make again).
bool TcxDBDataController::KeyIndexHoldsRecord(int ARecordIndex)
{
    if (!FKeyIndexValid || IsGridMode() || ARecordIndex >= GetRecordCount()) return false;
    const int count = GetRecordCount();
    if (FKeyIndex.empty()) {
        // The records are their own order: the rebuild compares each with
        // the one before, and only the two pairs of this record changed.
        TcxValueDef* def = StoredWholeNumberKey();
        auto ordered = [&](int A, int B) {
            return def ? GetStorage()->CompareRecordValues(A, B, def) <= 0
                       : CompareVariants(GetRecordKey(B), GetRecordKey(A)) >= 0;
        };
        return (ARecordIndex == 0 || ordered(ARecordIndex - 1, ARecordIndex)) &&
               (ARecordIndex == count - 1 || ordered(ARecordIndex, ARecordIndex + 1));
    }
    if (FKeyIndex.size() != static_cast<size_t>(count)) return false;
    const auto at = std::find(FKeyIndex.begin(), FKeyIndex.end(), ARecordIndex);
    if (at == FKeyIndex.end()) return false;
    const size_t pos = static_cast<size_t>(at - FKeyIndex.begin());
    // Made by a stable sort of the keys: equal keys keep the records' order.
    const Variant key = GetRecordKey(ARecordIndex);
    auto before = [&](int A, const Variant& AKey, int B, const Variant& BKey) {
        const int r = CompareVariants(AKey, BKey);
        return r < 0 || (r == 0 && A < B);
    };
    if (pos > 0 && !before(FKeyIndex[pos - 1], GetRecordKey(FKeyIndex[pos - 1]), ARecordIndex, key)) return false;
    if (pos + 1 < FKeyIndex.size() && !before(ARecordIndex, key, FKeyIndex[pos + 1], GetRecordKey(FKeyIndex[pos + 1])))
        return false;
    return true;
}

void TcxDBDataController::RereadRecord(int ARecordIndex)
{
    if (ARecordIndex == cxNullEditingRecordIndex) return;
    GetInfo()->BeforeRecordWrite(ARecordIndex);
    ReadCurrentRecord(ARecordIndex);
    DataChanged(ckRecord, -1, ARecordIndex);
}

void TcxDBDataController::RereadEditingRecord() { RereadRecord(GetProvider()->EditedRecord); }

void TcxDBDataController::RefreshExternalData()
{
    if (GetDataSet()) GetDataSet()->Refresh();
}

// ---- keys --------------------------------------------------------------------------------

// The window of grid mode changes with every scroll: records are not found
// again by key there.
bool TcxDBDataController::IsKeyNavigation() const { return !FKeyFields.empty() && !IsGridMode(); }

bool TcxDBDataController::IsSmartRefresh() const
{
    return IsKeyNavigation() && const_cast<TcxDBDataController*>(this)->FDataModeController.GetSmartRefresh();
}

Variant TcxDBDataController::GetRecordKey(int ARecordIndex)
{
    if (FKeyFields.empty()) return VarArrayOf({});
    return SubFieldsValue(ARecordIndex, FKeyFields);
}

void TcxDBDataController::GetKeyTFields(std::vector<TField*>& AList) const
{
    AList.clear();
    for (TcxDBDataField* field : FKeyFields) {
        if (!field->GetTField()) cxDataRaiseError(cxSDBKeyFieldNotFound);
        AList.push_back(field->GetTField());
    }
}

Variant TcxDBDataController::GetDataSetKeyValue()
{
    std::vector<TField*> fields;
    GetKeyTFields(fields);
    Variant value;
    GetFieldListValue(GetDataSet(), fields, value);
    return value;
}

int TcxDBDataController::FindRecordIndexByKey(const Variant& AKeyValue)
{
    if (IsGridMode()) {
        for (int r = 0; r < GetRecordCount(); ++r)
            if (SameVariants(GetRecordKey(r), AKeyValue)) return r;
        return -1;
    }
    // Records put in key order once per change of the records: finding the
    // record of the dataset's cursor at every move stays logarithmic.
    if (!FKeyIndexValid || (!FKeyIndex.empty() && FKeyIndex.size() != static_cast<size_t>(GetRecordCount()))) {
        FKeyIndex.clear();
        const int count = GetRecordCount();
        // Records mostly come in key order: they are then their own index,
        // and no key is kept twice.
        bool sorted = true;
        if (TcxValueDef* def = StoredWholeNumberKey()) {
            for (int r = 1; r < count && sorted; ++r) sorted = GetStorage()->CompareRecordValues(r - 1, r, def) <= 0;
        } else {
            Variant previous, key;
            for (int r = 0; r < count && sorted; ++r) {
                key = GetRecordKey(r);
                sorted = r == 0 || CompareVariants(key, previous) >= 0;
                previous = std::move(key);
            }
        }
        if (!sorted) {
            std::vector<Variant> keys;
            keys.reserve(static_cast<size_t>(count));
            for (int r = 0; r < count; ++r) keys.push_back(GetRecordKey(r));
            FKeyIndex.resize(static_cast<size_t>(count));
            for (int r = 0; r < count; ++r) FKeyIndex[static_cast<size_t>(r)] = r;
            // Among equal keys the first record stays first.
            std::stable_sort(FKeyIndex.begin(), FKeyIndex.end(), [&](int a, int b) {
                return CompareVariants(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]) < 0;
            });
        }
        FKeyIndexValid = true;
    }
    if (FKeyFields.size() > 1 && !VarIsArray(AKeyValue)) return -1;
    const int count = FKeyIndex.empty() ? GetRecordCount() : static_cast<int>(FKeyIndex.size());
    auto recordAt = [&](int APos) { return FKeyIndex.empty() ? APos : FKeyIndex[static_cast<size_t>(APos)]; };
    // The first position whose key is not below the one looked for.
    int low = 0, high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CompareVariants(GetRecordKey(recordAt(middle)), AKeyValue) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == count || CompareVariants(GetRecordKey(recordAt(low)), AKeyValue) != 0) return -1;
    return recordAt(low);
}

bool TcxDBDataController::LocateByKey(const Variant& AKeyValue)
{
    const int record = FindRecordIndexByKey(AKeyValue);
    if (record < 0 && IsGridMode()) {
        // Not in the window: the dataset is asked once, and the window
        // moves to what it found.
        TDataSet* ds = GetDataSet();
        if (!ds || !ds->GetActive() || FKeyFields.empty()) return false;
        TcxDBDataProvider* p = DBProvider();
        bool found;
        {
            p->BeginLocate();
            auto done = guard::on_exit([&] { p->EndLocate(); });
            found = ds->Locate(FKeyFieldNames, AKeyValue, TLocateOptions());
        }
        if (found) {
            // The window moved under the locate: its rows are read again.
            BeginUpdate();
            auto end = guard::on_exit([&] { EndUpdate(); });
            p->UpdateGridModeBuffer();
        }
        return found;
    }
    if (record < 0) return false;
    const int row = GetRowIndexByRecordIndex(record, true);
    if (row < 0) return false;
    ChangeFocusedRowIndex(row);
    return true;
}

// ---- focus and the dataset's cursor ----------------------------------------------------------

int TcxDBDataController::GetCurrentRecordIndex()
{
    TcxDBDataProvider* p = DBProvider();
    if (IsGridMode()) {
        // No row of a kept window is under the cursor.
        if (p->IsWindowDetached()) return -1;
        const int row = p->GetActiveBufferRow();
        return row < GetRecordCount() ? row : -1;
    }
    // While the dataset inserts, its current record is the new one.
    if (p->IsInserting() && p->EditedRecord != cxNullEditingRecordIndex) return p->EditedRecord;
    if (p->IsSyncMode()) {
        const int record = p->CurrentRecord;
        return record < GetRecordCount() ? record : -1;
    }
    return GetFocusedRecordIndex();
}

bool TcxDBDataController::GotoDataSetRecord(int ARecordIndex)
{
    TDataSet* ds = GetDataSet();
    TcxDBDataProvider* p = DBProvider();
    if (ARecordIndex < 0 || !ds || !ds->GetActive()) return false;
    if (IsGridMode()) {
        // A record is a row of the window: the dataset moves by rows.
        CheckBrowseMode();
        if (ARecordIndex >= p->GetBufferRowCount()) return false;
        ds->MoveBy(ARecordIndex - p->GetActiveBufferRow());
    } else if (IsKeyNavigation()) {
        const Variant key = GetRecordKey(ARecordIndex);
        if (ARecordIndex == p->CurrentRecord && SameVariants(key, GetDataSetKeyValue())) {
            CheckBrowseMode();
            return true;
        }
        CheckBrowseMode();
        if (!ds->Locate(FKeyFieldNames, key, TLocateOptions())) return false;
    } else {
        // Records are loaded in the dataset's order: the record's index is
        // its position, counted from where the dataset says it is; a clone's
        // positions are those of its own query.
        CheckBrowseMode();
        SyncDetailDataSet();
        const bool clone = GetDetailMode() == dmClone;
        if (clone && ARecordIndex >= static_cast<int>(FRecordPositions.size())) return false;
        const int position = clone ? FRecordPositions[static_cast<size_t>(ARecordIndex)] : ARecordIndex;
        const int recNo = ds->GetRecNo();
        if (recNo > 0) {
            ds->MoveBy(position - (recNo - 1));
        } else {
            ds->First();
            ds->MoveBy(position);
        }
    }
    p->CurrentRecord = ARecordIndex;
    return true;
}

bool TcxDBDataController::CanFocusRecord(int ARecordIndex)
{
    TcxDBDataProvider* p = DBProvider();
    TDataSet* ds = GetDataSet();
    if (ds && ds->GetState() == dsInsert && ARecordIndex == p->EditedRecord) return true;
    if (ARecordIndex < 0 && GetUseNewItemRowForEditing()) {
        if (!p->IsInserting()) CheckBrowseMode();
        return true;
    }
    // A grid-mode clone in SQL mode is out of sync mode while another
    // clone has the query: focusing a row of it brings the query back first.
    const bool regain = IsGridModeSQLDetail() && !p->IsDataSetCurrent();
    if (!p->IsSyncMode() && !regain) return TcxCustomDataController::CanFocusRecord(ARecordIndex);
    // A row typed into the new-item row is posted before the cursor moves:
    // posted under the locate, its notification would pass for a scroll and
    // the row would never reach the grid.
    if (ds && ds->GetState() == dsInsert && p->InsertMode && p->EditedRecord < 0) CheckBrowseMode();
    p->BeginLocate();
    auto done = guard::on_exit([&] { p->EndLocate(); });
    SyncDetailDataSet();
    if (!p->IsSyncMode()) return TcxCustomDataController::CanFocusRecord(ARecordIndex);
    GotoDataSetRecord(ARecordIndex);
    return true;
}

void TcxDBDataController::CheckBrowseMode()
{
    TDataSet* ds = GetDataSet();
    if (!ds || !(ds->GetState() == dsEdit || ds->GetState() == dsInsert)) return;
    // A new row that another view of the dataset (another detail clone)
    // added is settled as that view would: only it knows which values it
    // filled in itself, so only it can tell a row left untouched.
    if (ds->GetState() == dsInsert && !DBProvider()->InsertMode)
        for (TcxDBDataProvider* other : DBProvider()->OtherProviders())
            if (other->InsertMode) {
                other->DBController()->CheckBrowseMode();
                return;
            }
    ds->UpdateRecord();
    if (DBProvider()->IsDataSetModified())
        ds->Post();
    else
        Cancel();
}

void TcxDBDataController::UpdateFocusing()
{
    if (InUpdateFocusing) return;
    InUpdateFocusing = true;
    auto guard = guard::on_exit([&] { InUpdateFocusing = false; });
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    TcxDBDataProvider* p = DBProvider();
    TDataSet* ds = GetDataSet();
    if (p->IsSyncMode() && ds && !ds->IsEmpty()) {
        if (IsGridMode()) {
            p->CurrentRecord = p->GetActiveBufferRow();
        } else if (IsKeyNavigation()) {
            p->CurrentRecord = FindRecordIndexByKey(GetDataSetKeyValue());
        } else if (GetDetailMode() == dmClone) {
            // Positions in a query opened for this master row say nothing
            // once another row's query is open.
            const bool stale = FPositionsOfOwnQuery && !IsDetailQueryCurrent();
            p->CurrentRecord = ds->GetRecNo() > 0 && !stale ? RecordOfDataSetPosition(ds->GetRecNo() - 1) : -1;
        } else if (ds->GetRecNo() > 0) {
            p->CurrentRecord = std::min(ds->GetRecNo() - 1, GetRecordCount() - 1);
        }
    }
    TcxCustomDataController::UpdateFocusing();
    // A detail dataset moved by itself takes the master views with it.
    // (Not while this pattern is itself taking part in such a move.)
    if (IsPattern() && !FSyncingMaster && p->IsSyncMode() && !IsLoading() && !p->IsDetailFirstRunning()) SyncMasterChain();
}

// ---- grid mode -----------------------------------------------------------------------------

Variant TcxDBDataController::GetInternalValue(int ARecordIndex, TcxCustomDataField* AField)
{
    if (auto* field = dynamic_cast<TcxDBDataField*>(AField); field && field->IsMultiName())
        return SubFieldsValue(ARecordIndex, field->GetKeySubFields());
    // A locate object's probe lives in the storage, not in the window.
    if (IsGridMode() && !IsLocateProbe(ARecordIndex))
        if (auto* field = dynamic_cast<TcxDBDataField*>(AField); field && field->GetTField())
            return DBProvider()->GetGridModeValue(ARecordIndex, field);
    return TcxCustomDataController::GetInternalValue(ARecordIndex, AField);
}

// A field over several dataset fields answers theirs together.
bool TcxDBDataController::AnswersStoredValues(TcxCustomDataField* AField) const
{
    if (auto* field = dynamic_cast<TcxDBDataField*>(AField); field && field->IsMultiName()) return false;
    return TcxCustomDataController::AnswersStoredValues(AField);
}

String TcxDBDataController::GetInternalDisplayText(int ARecordIndex, TcxCustomDataField* AField)
{
    if (auto* field = dynamic_cast<TcxDBDataField*>(AField); field && field->IsMultiName()) {
        // The texts of the fields in the order of the names, as lists in texts are written.
        String text;
        const std::vector<TcxDBDataField*>& names = field->GetKeySubFields();
        for (size_t i = 0; i < names.size(); ++i)
            text += (i ? ";" : "") + GetInternalDisplayText(ARecordIndex, names[i]);
        return text;
    }
    if (IsGridMode() && !IsLocateProbe(ARecordIndex))
        if (auto* field = dynamic_cast<TcxDBDataField*>(AField); field && field->GetTField())
            return DBProvider()->GetGridModeDisplayText(ARecordIndex, field);
    return TcxCustomDataController::GetInternalDisplayText(ARecordIndex, AField);
}

void TcxDBDataController::DataScrolled(int ADistance)
{
    if (!IsGridMode()) {
        TcxCustomDataController::DataScrolled(ADistance);
        return;
    }
    // Another clone's query scrolled: nothing of it is this clone's window.
    if (IsGridModeSQLDetail() && !DBProvider()->IsDataSetCurrent()) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    DBProvider()->CurrentRecord = DBProvider()->GetActiveBufferRow();
    if (ADistance != 0) {
        GridModeScrolled();
        // The rows now stand for other records: their open details go.
        CollapseDetails();
    }
    TcxCustomDataController::DataScrolled(ADistance);
    if (IsDataSetSequenced()) UpdateGridModeScrollBars();
}

bool TcxDBDataController::IsDataSetSequenced() const
{
    TDataSet* ds = GetDataSet();
    return ds && ds->IsSequenced();
}

void TcxDBDataController::ResetData()
{
    if (!IsGridMode() && GetProvider()) DBProvider()->SetBufferCountOutsideGridMode();
    // Bookmarks and rows do not carry over from one mode or dataset to another.
    if (GetInfo()) {
        GetInfo()->Selection->Reset();
        ClearBookmarkRecord();
    }
    TcxCustomDataController::ResetData();
}

// ---- bookmark and rows in grid mode ---------------------------------------------------------

bool TcxDBDataController::IsBookmarkAvailable() const
{
    return IsGridMode() ? !FGridBookmark.empty() : TcxCustomDataController::IsBookmarkAvailable();
}

bool TcxDBDataController::IsBookmarkRow(int ARowIndex) const
{
    if (!IsGridMode()) return TcxCustomDataController::IsBookmarkRow(ARowIndex);
    return !FGridBookmark.empty() && DBProvider()->GetBufferRowBookmark(ARowIndex) == FGridBookmark;
}

// Saving in grid mode reports no change.
bool TcxDBDataController::StoreBookmark()
{
    if (!IsGridMode()) return TcxCustomDataController::StoreBookmark();
    TDataSet* ds = GetDataSet();
    if (!ds || !ds->GetActive() || ds->IsEmpty()) return false;
    const TBookmarkStr current = ds->GetBookmarkStr();
    if (FGridBookmark.empty() || DBProvider()->CompareBookmarks(current, FGridBookmark) != 0) FGridBookmark = current;
    return false;
}

void TcxDBDataController::ClearBookmarkRecord()
{
    FGridBookmark.clear();
    TcxCustomDataController::ClearBookmarkRecord();
}

void TcxDBDataController::GotoBookmarkRecord()
{
    if (!IsGridMode()) {
        TcxCustomDataController::GotoBookmarkRecord();
        return;
    }
    TDataSet* ds = GetDataSet();
    if (!DBProvider()->BookmarkValid(FGridBookmark)) return;
    CheckBrowseMode();
    ds->SetBookmarkStr(FGridBookmark);
    RecomputeSelectionSnapshot();
}

bool TcxDBDataController::IsBookmarkLost(int ARecordIndex)
{
    if (!IsGridMode()) return TcxCustomDataController::IsBookmarkLost(ARecordIndex);
    return !GetDataSet() || !DBProvider()->BookmarkValid(FGridBookmark);
}

Variant TcxDBDataController::GetRowId(int ARowIndex)
{
    if (!IsGridMode()) return TcxCustomDataController::GetRowId(ARowIndex);
    return Variant(String(DBProvider()->GetBufferRowBookmark(ARowIndex)));
}

bool TcxDBDataController::FocusSelectedRow(int AIndex)
{
    TDataSet* ds = GetDataSet();
    if (!IsGridMode() || !ds || IsSingleSelect()) return TcxCustomDataController::FocusSelectedRow(AIndex);
    const TBookmarkStr bookmark = DBSelection()->Bookmarks(AIndex);
    if (!DBProvider()->BookmarkValid(bookmark)) return false;
    CheckBrowseMode();
    ds->SetBookmarkStr(bookmark);
    return true;
}

void TcxDBDataController::ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc)
{
    TDataSet* ds = GetDataSet();
    if (!IsGridMode() || !ds || !ds->GetActive() || (ASelectedOnly && IsSingleSelect())) {
        TcxCustomDataController::ForEachRow(ASelectedOnly, AProc);
        return;
    }
    // The window holds only some of the records: the dataset visits each in
    // turn, and the row the procedure sees is the focused one. The cursor
    // goes back where it was afterwards.
    TcxDBDataProvider* p = DBProvider();
    CheckBrowseMode();
    p->SaveDataSetPosition();
    auto restore = guard::on_exit([&] { p->RestoreDataSetPosition(); });
    auto visit = [&] {
        const int row = GetFocusedRowIndex();
        if (row >= 0) AProc(row, GetRowInfo(row));
    };
    if (ASelectedOnly) {
        TcxDBDataSelection* selection = DBSelection();
        const std::vector<TBookmarkStr> marks = [&] {
            std::vector<TBookmarkStr> list;
            for (int i = 0; i < selection->BookmarkCount(); ++i) list.push_back(selection->Bookmarks(i));
            return list;
        }();
        for (const TBookmarkStr& mark : marks) {
            if (!p->BookmarkValid(mark)) continue;
            ds->SetBookmarkStr(mark);
            visit();
        }
        return;
    }
    for (ds->First(); !ds->GetEOF(); ds->Next()) visit();
}

bool TcxDBDataController::IncrementalSearchInDataSet(const String& AText, bool AForward, bool ANext)
{
    return DBProvider()->SearchDataSet(AText, AForward, ANext);
}
