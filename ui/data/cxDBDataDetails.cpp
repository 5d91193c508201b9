// Master-detail over datasets linked by key fields: the master keeps the key
// of each master record, and each clone of a detail view shows the rows of the
// detail dataset that carry its master record's key.

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDBDetailRows.h"
#include "ui/data/cxDBDataUtils.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

namespace {

TcxDBDataController* DBPatternOf(const TcxCustomDataRelation* ARelation)
{
    return dynamic_cast<TcxDBDataController*>(ARelation->GetPatternController());
}

// The query parameters a dataset publishes; nullptr for a dataset without.
TParams* DetailQueryParams(TDataSet* ADataSet)
{
    if (!ADataSet || !IsPublishedProp(ADataSet, "Params")) return nullptr;
    return GetObjectProp<TParams>(ADataSet, "Params");
}

// Whether every named parameter exists and together they hold AValue.
bool DetailParamsHold(TParams* AParams, const String& AParamNames, const Variant& AValue)
{
    const std::vector<String> names = SplitFieldNameList(AParamNames);
    if (names.empty()) return false;
    for (const String& name : names)
        if (!AParams->FindParam(name)) return false;
    return SameKeyValues(AParams->GetParamValues(AParamNames), AValue);
}

}  // namespace

// ---- detail filter adapter -------------------------------------------------------------------

bool TcxDBProviderDetailFilterAdapter::IsCurrentQuery(TDataSet* ADataSet, const String& AParamNames,
                                                      const Variant& AValue)
{
    TParams* params = DetailQueryParams(ADataSet);
    return params && DetailParamsHold(params, AParamNames, AValue);
}

void TcxDBProviderDetailFilterAdapter::ReopenQuery(TDataSet* ADataSet, const String& AParamNames, bool& AReopened,
                                                   const Variant& AValue)
{
    TParams* params = DetailQueryParams(ADataSet);
    if (!params) return;
    if (DetailParamsHold(params, AParamNames, AValue)) {
        ADataSet->First();
        return;
    }
    // A parameter the query lacks is refused before the dataset is closed.
    (void)params->GetParamValues(AParamNames);
    ADataSet->DisableControls();
    auto enable = guard::on_exit([&] { ADataSet->EnableControls(); });
    ADataSet->SetActive(false);
    params->SetParamValues(AParamNames, AValue);
    ADataSet->SetActive(true);
    AReopened = true;
}

void TcxDBProviderDetailFilterAdapter::DetailFirst(TDataSet* ADataSet, const String& AParamNames, bool& AReopened,
                                                   bool ASQLMode, const Variant& AValue)
{
    if (ASQLMode)
        ReopenQuery(ADataSet, AParamNames, AReopened, AValue);
    else
        ADataSet->Locate(AParamNames, AValue, TLocateOptions());
}

TcxDBAdapterList* DetailFilterAdapters()
{
    // Apart from the filter operator adapters: asked for an operator adapter,
    // that list would answer with this one.
    static const std::unique_ptr<TcxDBAdapterList> list =
        cxMakeDataSetAdapterList(cxCreateDBAdapter<TcxDBProviderDetailFilterAdapter>);
    return list.get();
}

// ---- mode controller ---------------------------------------------------------------------------

bool TcxDBDataModeController::DetailIsCurrent(const String& AKeyFieldNames, const Variant& AKeyValues)
{
    if (OnDetailIsCurrentQuery) return OnDetailIsCurrentQuery(this, FController->GetDataSet(), AKeyFieldNames, AKeyValues);
    return FController->GetDetailFilterAdapter()->IsCurrentQuery(FController->GetDataSet(), AKeyFieldNames, AKeyValues);
}

void TcxDBDataModeController::DetailFirst(const String& AKeyFieldNames, const Variant& AKeyValues, bool& AReopened)
{
    AReopened = false;
    if (OnDetailFirst) {
        OnDetailFirst(this, FController->GetDataSet(), AKeyFieldNames, AKeyValues, AReopened);
        return;
    }
    FController->GetDetailFilterAdapter()->DetailFirst(FController->GetDataSet(), AKeyFieldNames, AReopened,
                                                       DetailInSQLMode, AKeyValues);
}

// ---- relation ------------------------------------------------------------------------------

TcxDBDataRelation::~TcxDBDataRelation() { FreeMasterKeyFields(); }

void TcxDBDataRelation::FreeMasterKeyFields()
{
    std::vector<TcxDBDataField*> fields;
    fields.swap(FMasterKeyFields);
    FBoundNames.clear();
    TcxCustomDataController* master = GetDataController();
    for (TcxDBDataField* field : fields) {
        if (master)
            master->FreeField(field);
        else
            delete field;
    }
}

void TcxDBDataRelation::DataFieldRemoved(TcxCustomDataField* AField)
{
    auto it = std::find(FMasterKeyFields.begin(), FMasterKeyFields.end(), AField);
    if (it == FMasterKeyFields.end()) return;
    FMasterKeyFields.erase(it);
    FBoundNames.clear();
}

String TcxDBDataRelation::GetDetailKeyNames() const
{
    TcxDBDataController* pattern = DBPatternOf(this);
    return pattern ? pattern->GetDetailKeyFieldNames() : String();
}

String TcxDBDataRelation::GetMasterKeyNames() const
{
    TcxDBDataController* pattern = DBPatternOf(this);
    return pattern ? pattern->GetMasterKeyFieldNames() : String();
}

bool TcxDBDataRelation::HasKeyLink() const { return !FMasterKeyFields.empty() && !GetDetailKeyNames().empty(); }

Variant TcxDBDataRelation::GetMasterKeyValue(int AMasterRecordIndex)
{
    TcxCustomDataController* master = GetDataController();
    master->CheckRecordIndex(AMasterRecordIndex);
    if (!HasKeyLink()) return Variant();
    if (FMasterKeyFields.size() == 1) return master->GetInternalValue(AMasterRecordIndex, FMasterKeyFields[0]);
    std::vector<Variant> values;
    for (TcxDBDataField* field : FMasterKeyFields) values.push_back(master->GetInternalValue(AMasterRecordIndex, field));
    return VarArrayOf(values);
}

void TcxDBDataRelation::KeyFieldNamesChanged()
{
    TcxCustomDataController* master = GetDataController();
    if (master && master->GetDetailMode() != dmClone) Changed();
}

void TcxDBDataRelation::BindMasterKeyFields()
{
    auto* master = dynamic_cast<TcxDBDataController*>(GetDataController());
    if (!master) return;
    const String names = GetMasterKeyNames();
    if (names == FBoundNames && FMasterKeyFields.size() == SplitFieldNameList(names).size()) return;
    master->BeginUpdate();
    auto done = guard::on_exit([&] { master->EndUpdate(); });
    FreeMasterKeyFields();
    for (const String& name : SplitFieldNameList(names)) {
        auto* field = static_cast<TcxDBDataField*>(master->CreateInternalField());
        master->BindDataField(field, name);
        FMasterKeyFields.push_back(field);
    }
    FBoundNames = names;
    // The master reads the new key fields with its records.
    master->LayoutChanged(1);
}

// ---- controller ----------------------------------------------------------------------------

TcxCustomDataRelation* TcxDBDataController::CreateRelation(TObject* ADetailItem)
{
    return new TcxDBDataRelation(GetRelations(), ADetailItem);
}

void TcxDBDataController::UpdateRelations()
{
    if (IsDestroying()) return;
    if (TcxCustomDataRelationList* relations = GetRelations())
        for (int i = 0; i < relations->GetCount(); ++i)
            if (auto* relation = dynamic_cast<TcxDBDataRelation*>(relations->Relations(i))) relation->BindMasterKeyFields();
    TcxCustomDataController::UpdateRelations();
}

void TcxDBDataController::SetMasterMode(TcxCustomDataRelation* ARelation, int AMasterRecordIndex)
{
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    TcxCustomDataController::SetMasterMode(ARelation, AMasterRecordIndex);
    auto* relation = dynamic_cast<TcxDBDataRelation*>(ARelation);
    FMasterKeyValues = relation && AMasterRecordIndex != -1 ? relation->GetMasterKeyValue(AMasterRecordIndex) : Variant();
    LayoutChanged(2);
}

void TcxDBDataController::SetMasterKeyFieldNames(const String& AValue)
{
    if (FMasterKeyFieldNames == AValue) return;
    FMasterKeyFieldNames = AValue;
    // Only the pattern's names are the relation's; a clone taking them over
    // must not close the details of its own master.
    if (auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation()); relation && IsPattern())
        relation->KeyFieldNamesChanged();
    LayoutChanged(1);
}

void TcxDBDataController::SetDetailKeyFieldNames(const String& AValue)
{
    if (FDetailKeyFieldNames == AValue) return;
    FDetailKeyFieldNames = AValue;
    // Only the pattern's names are the relation's; a clone taking them over
    // must not close the details of its own master.
    if (auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation()); relation && IsPattern())
        relation->KeyFieldNamesChanged();
    LayoutChanged(1);
}

bool TcxDBDataController::IsKeyedClone() const
{
    return GetDetailMode() == dmClone && !GetDetailKeyFieldNames().empty() && !VarIsEmpty(FMasterKeyValues) &&
           !VarIsNull(FMasterKeyValues);
}

std::vector<TField*> TcxDBDataController::DetailKeyFields()
{
    std::vector<TField*> fields;
    TDataSet* ds = GetDataSet();
    if (!ds || !ds->GetActive()) return fields;
    for (const String& name : SplitFieldNameList(GetDetailKeyFieldNames())) {
        TField* field = ds->FindField(name);
        if (!field) return {};
        fields.push_back(field);
    }
    return fields;
}

bool TcxDBDataController::IsDetailRowOfMaster()
{
    const std::vector<TField*> fields = DetailKeyFields();
    if (fields.empty() || !IsKeyedClone()) return false;
    Variant value;
    GetFieldListValue(GetDataSet(), fields, value);
    return SameKeyValues(value, FMasterKeyValues);
}

void TcxDBDataController::AssignMasterKeys(std::vector<std::pair<TField*, Variant>>& AAssigned)
{
    if (!IsKeyedClone()) return;
    const std::vector<TField*> fields = DetailKeyFields();
    if (fields.empty()) return;
    SetFieldListValue(GetDataSet(), fields, FMasterKeyValues);
    for (TField* field : fields) {
        Variant stored;
        GetFieldVariant(field, stored);
        AAssigned.emplace_back(field, stored);
    }
}

TcxDBProviderDetailFilterAdapter* TcxDBDataController::GetDetailFilterAdapter()
{
    auto* adapter = dynamic_cast<TcxDBProviderDetailFilterAdapter*>(DetailFilterAdapters()->FindDataSetAdapter(GetDataSet()));
    if (!adapter) cxDataRaiseError(cxSDBDetailFilterControllerNotFound);
    return adapter;
}

bool TcxDBDataController::IsSQLDetail() const
{
    return FDataModeController.DetailInSQLMode && IsKeyedClone();
}

bool TcxDBDataController::IsDetailQueryCurrent()
{
    TDataSet* ds = GetDataSet();
    if (!IsSQLDetail() || !ds || !ds->GetActive()) return false;
    return FDataModeController.DetailIsCurrent(GetDetailKeyFieldNames(), FMasterKeyValues);
}

bool TcxDBDataController::IsDetailOutOfSync()
{
    if (!IsSQLDetail()) return false;
    // A kept window is out of the dataset whatever the query holds now.
    if (IsGridMode() && DBProvider()->IsWindowDetached()) return true;
    if (IsDetailQueryCurrent()) return false;
    const std::vector<TField*> fields = DetailKeyFields();
    if (fields.empty()) return true;
    Variant value;
    GetFieldListValue(GetDataSet(), fields, value);
    return !SameKeyValues(value, FMasterKeyValues);
}

bool TcxDBDataController::RunDetailFirst()
{
    TcxDBDataProvider* p = DBProvider();
    bool reopened = false;
    // A grid-mode clone whose window shows its rows keeps them before the
    // query goes to another master: the window reads the query's buffers.
    std::vector<TcxDBDataProvider*> detached;
    for (TcxDBDataProvider* other : p->OtherProviders())
        if (other->DBController()->IsGridModeSQLDetail() && other->IsDataSetCurrent()) {
            other->DetachWindow();
            detached.push_back(other);
        }
    try {
        p->InDetailFirst = true;
        auto done = guard::on_exit([&] { p->InDetailFirst = false; });
        FDataModeController.DetailFirst(GetDetailKeyFieldNames(), FMasterKeyValues, reopened);
    } catch (...) {
        // A reopen that failed may leave the dataset closed and its fields
        // gone, unheard by the views: none may keep them.
        if (!GetDataSet() || !GetDataSet()->GetActive()) {
            UpdateFields();
            for (TcxDBDataProvider* other : p->OtherProviders()) other->DBController()->DataSetReopenedByOther();
        } else {
            // The query still holds the rows of the clone that had it: its
            // window is its own again, where it was, and it goes on editing.
            for (TcxDBDataProvider* other : p->OtherProviders())
                if (std::find(detached.begin(), detached.end(), other) != detached.end() && other->IsWindowDetached() &&
                    other->DBController()->IsDetailQueryCurrent())
                    other->ReattachWindow();
        }
        throw;
    }
    if (reopened) {
        // The dataset may have made its fields anew: every view on it binds
        // again, and the other clones no longer have their rows under the cursor.
        UpdateFields();
        for (TcxDBDataProvider* other : p->OtherProviders()) other->DBController()->DataSetReopenedByOther();
    }
    SetDataSetCurrent(true);
    return reopened;
}

void TcxDBDataController::SetDataSetCurrent(bool AValue)
{
    if (FDataSetCurrent == AValue) return;
    if (AValue)
        for (TcxDBDataProvider* other : DBProvider()->OtherProviders()) other->DBController()->SetDataSetCurrent(false);
    FDataSetCurrent = AValue;
    DataSetCurrentChanged(AValue);
}

void TcxDBDataController::DataSetReopenedByOther()
{
    UpdateFields();
    if (GetDetailMode() == dmClone) UpdateFocusing();
}

bool TcxDBDataController::CurrentFieldValues(TDataSet* ADataSet, const String& ANames, Variant& AValue)
{
    std::vector<TField*> fields;
    for (const String& name : SplitFieldNameList(ANames)) {
        TField* field = ADataSet->FindField(name);
        if (!field) return false;
        fields.push_back(field);
    }
    if (fields.empty()) return false;
    GetFieldListValue(ADataSet, fields, AValue);
    return true;
}

bool TcxDBDataController::CanChangeFocusedRow()
{
    auto* master = dynamic_cast<TcxDBDataController*>(GetMasterDataController());
    if (!master || !dynamic_cast<TcxDBDataRelation*>(GetMasterRelation()) || DBProvider()->InMirror) return true;
    // Posting a master's edit may reload that master and with it free this
    // view: the links tell whether both are still there.
    TcxDataListenerLink self(this);
    TcxDataListenerLink masterLink(master);
    if (!master->CanChangeFocusedRow() || !self.GetController() || !masterLink.GetController()) return false;
    master->CheckBrowseMode();
    if (!self.GetController()) return false;
    CheckBrowseMode();
    return self.GetController() && masterLink.GetController();
}

bool TcxDBDataController::IsChainSynchronised()
{
    for (TcxCustomDataController* c = this; c; c = c->GetMasterDataController()) {
        auto* db = dynamic_cast<TcxDBDataController*>(c);
        if (!db || !db->DBProvider()->IsSyncMode() || !db->IsKeyNavigation() || db->DBProvider()->IsEditing()) return false;
    }
    return true;
}

TcxCustomDataController* TcxDBDataController::SyncMasterChain()
{
    if (!IsPattern()) return this;
    auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
    auto* master = relation ? dynamic_cast<TcxDBDataController*>(relation->GetDataController()) : nullptr;
    if (!master || GetDetailKeyFieldNames().empty()) return nullptr;
    if (!IsChainSynchronised() || master->IsCreatingLinkObject()) return nullptr;
    TDataSet* detailSet = GetDataSet();
    TDataSet* masterSet = master->GetDataSet();
    if (!detailSet || !masterSet || !masterSet->GetActive() || detailSet->IsEmpty()) return nullptr;
    Variant detailKey, masterKey;
    if (!CurrentFieldValues(detailSet, GetDetailKeyFieldNames(), detailKey) ||
        !CurrentFieldValues(masterSet, GetMasterKeyFieldNames(), masterKey))
        return nullptr;
    FSyncingMaster = true;
    master->FSyncingMaster = true;
    auto done = guard::on_exit([&] {
        master->FSyncingMaster = false;
        FSyncingMaster = false;
    });
    if (!SameKeyValues(detailKey, masterKey)) {
        TcxDBDataProvider* p = master->DBProvider();
        bool found;
        {
            p->BeginLocate();
            auto end = guard::on_exit([&] { p->EndLocate(); });
            found = masterSet->Locate(GetMasterKeyFieldNames(), detailKey, TLocateOptions());
        }
        if (!found) return nullptr;
        // The locate kept the master's own notice of the move back.
        master->UpdateFocusing();
    }
    // A master that is itself a detail first makes its own masters follow;
    // the clone that then shows the master record opens this detail.
    TcxCustomDataController* shown = master->SyncMasterChain();
    return shown ? ExpandDetailForMaster(shown, relation->GetIndex(), detailKey) : nullptr;
}

TcxCustomDataController* TcxDBDataController::ExpandDetailForMaster(TcxCustomDataController* AController,
                                                                    int ARelationIndex, const Variant& AKeyValue)
{
    if (AController->GetFocusedRowIndex() < 0) return nullptr;
    const int record = AController->GetFocusedRecordIndex();
    if (record < 0) return nullptr;
    AController->ChangeDetailExpanding(record, true);
    if (!AController->GetDetailExpanding(record)) return nullptr;
    // Another relation's open detail that already shows the record stays in front.
    const int active = AController->GetDetailActiveRelationIndex(record);
    if (active >= 0 && active != ARelationIndex && AController->HasDetailLinkObject(record, active)) {
        auto* other = dynamic_cast<TcxDBDataController*>(AController->GetDetailDataController(record, active));
        Variant shown;
        if (other && other->GetDataSet() &&
            CurrentFieldValues(other->GetDataSet(), other->GetDetailKeyFieldNames(), shown) &&
            SameKeyValues(shown, AKeyValue))
            return other;
    }
    AController->ChangeDetailActiveRelationIndex(record, ARelationIndex);
    return AController->GetDetailDataController(record, ARelationIndex);
}

void TcxDBDataController::SyncDetailDataSet()
{
    if (IsGridMode())
        SyncGridModeDetail();
    else if (FPositionsOfOwnQuery && IsSQLDetail() && !IsDetailQueryCurrent())
        RunDetailFirst();
}

void TcxDBDataController::SyncGridModeDetail()
{
    TcxDBDataProvider* p = DBProvider();
    if (!IsSQLDetail() || !p->IsActive() || p->IsDataSetCurrent()) return;
    // An edit pending in the shared dataset is another clone's: it is settled
    // before the query closes under it.
    CheckBrowseMode();
    if (!IsDetailQueryCurrent()) RunDetailFirst();
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    p->ReattachWindow();
    p->UpdateGridModeBuffer();
}

bool TcxDBDataController::CanChangeDetailExpanding(int ARecordIndex, bool AExpanded)
{
    if (IsGridMode() && AExpanded) {
        // Tried twice: the first focusing may post an edit, after which the
        // window is read again and the focus follows the dataset.
        for (int attempt = 0; attempt < 2 && GetFocusedRecordIndex() != ARecordIndex; ++attempt)
            ChangeFocusedRecordIndex(ARecordIndex);
        if (GetFocusedRecordIndex() != ARecordIndex) return false;
    }
    return TcxCustomDataController::CanChangeDetailExpanding(ARecordIndex, AExpanded);
}

TcxDBDetailRows* TcxDBDataController::SharedDetailRows()
{
    if (GetDetailMode() == dmNone) return nullptr;
    auto* pattern = dynamic_cast<TcxDBDataController*>(GetPatternDataController());
    // Only a pattern that hears the dataset knows when the index goes stale.
    if (!pattern || pattern->GetDataSet() != GetDataSet() || !pattern->DBProvider()->IsActive()) return nullptr;
    if (!pattern->FDetailRows) pattern->FDetailRows = std::make_unique<TcxDBDetailRows>();
    return pattern->FDetailRows.get();
}

void TcxDBDataController::DetailRowsChanged()
{
    if (FDetailRows) FDetailRows->Clear();
    // A view going away changes no rows, and its pattern may be gone before it.
    if (GetDetailMode() == dmNone || IsDestroying()) return;
    if (auto* pattern = dynamic_cast<TcxDBDataController*>(GetPatternDataController()); pattern && pattern->FDetailRows)
        pattern->FDetailRows->Clear();
}

bool TcxDBDataController::ReadIndexedRows(const TcxDBDetailRows& AIndex, const std::vector<TField*>& AKeyFields,
                                          const std::function<void(int)>& ARead)
{
    TDataSet* ds = GetDataSet();
    Variant key;
    for (const TcxDBDetailRows::TRun* run : AIndex.RunsOf(FMasterKeyValues))
        for (int i = 0; i < run->Count; ++i) {
            const int position = run->First + i;
            // Onto the run's first row at once, then row by row.
            if (i == 0)
                ds->SetRecNo(position + 1);
            else
                ds->Next();
            // A row that is not where it was, or no longer of this master,
            // means the dataset changed without a word.
            if (ds->GetEOF() || ds->GetRecNo() != position + 1) return false;
            GetFieldListValue(ds, AKeyFields, key);
            if (!SameKeyValues(key, FMasterKeyValues)) return false;
            ARead(position);
        }
    return true;
}

int TcxDBDataController::RecordOfDataSetPosition(int APosition) const
{
    auto it = std::lower_bound(FRecordPositions.begin(), FRecordPositions.end(), APosition);
    if (it == FRecordPositions.end() || *it != APosition) return -1;
    return static_cast<int>(it - FRecordPositions.begin());
}

// ---- provider --------------------------------------------------------------------------------

bool TcxDBDataProvider::GetDetailHasChildren(int ARecordIndex, int ARelationIndex)
{
    TcxCustomDataRelationList* relations = FController->GetRelations();
    if (ARelationIndex < 0 || ARelationIndex >= relations->GetCount())
        return TcxCustomDataProvider::GetDetailHasChildren(ARecordIndex, ARelationIndex);
    auto* relation = dynamic_cast<TcxDBDataRelation*>(relations->Relations(ARelationIndex));
    TcxDBDataController* detail = relation ? DBPatternOf(relation) : nullptr;
    if (!detail) return TcxCustomDataProvider::GetDetailHasChildren(ARecordIndex, ARelationIndex);
    const Variant key = relation->GetMasterKeyValue(ARecordIndex);
    if (detail->OnDetailHasChildren) {
        bool has = true;
        detail->OnDetailHasChildren(detail, ARecordIndex, ARelationIndex, detail->GetDetailKeyFieldNames(), key, has);
        return has;
    }
    // Asking the database per master row would reopen the query each time;
    // in grid mode the views read the dataset a window at a time, and it is
    // not searched whole for them either. (The pattern itself is never in
    // grid mode: its setting, which its clones take, counts.)
    if (detail->GetDataModeController()->DetailInSQLMode || detail->GetDataModeController()->GetGridMode()) return true;
    TDataSet* ds = detail->GetDataSet();
    if (!ds || !ds->GetActive() || VarIsEmpty(key)) return false;
    // The detail dataset is looked at, not moved: its place is restored and
    // the views on it hear nothing of the search.
    TcxDBDataProvider* p = detail->DBProvider();
    p->LockNotifications();
    p->ReadingWalk = true;
    auto unlock = guard::on_exit([&] {
        p->RestoreDataSetPosition();
        p->ReadingWalk = false;
        p->UnlockNotifications();
    });
    p->SaveDataSetPosition();
    return ds->Locate(detail->GetDetailKeyFieldNames(), key, TLocateOptions());
}
