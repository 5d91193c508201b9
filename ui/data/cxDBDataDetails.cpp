// Master-detail over datasets linked by key fields: the master keeps the key
// of each master record, and each clone of a detail view shows the rows of the
// detail dataset that carry its master record's key.

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDBDataUtils.h"
#include "ui/data/cxVariants.h"

namespace {

TcxDBDataController* DBPatternOf(const TcxCustomDataRelation* ARelation)
{
    return dynamic_cast<TcxDBDataController*>(ARelation->GetPatternController());
}

}  // namespace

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
    auto done = OnExit([&] { master->EndUpdate(); });
    FreeMasterKeyFields();
    for (const String& name : SplitFieldNameList(names)) {
        auto* field = static_cast<TcxDBDataField*>(master->CreateInternalField());
        field->FieldName = name;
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
    auto done = OnExit([&] { EndUpdate(); });
    TcxCustomDataController::SetMasterMode(ARelation, AMasterRecordIndex);
    auto* relation = dynamic_cast<TcxDBDataRelation*>(ARelation);
    FMasterKeyValues = relation && AMasterRecordIndex != -1 ? relation->GetMasterKeyValue(AMasterRecordIndex) : Variant();
    LayoutChanged(2);
}

void TcxDBDataController::SetMasterKeyFieldNames(const String& AValue)
{
    if (FMasterKeyFieldNames == AValue) return;
    FMasterKeyFieldNames = AValue;
    if (auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation())) relation->KeyFieldNamesChanged();
    LayoutChanged(1);
}

void TcxDBDataController::SetDetailKeyFieldNames(const String& AValue)
{
    if (FDetailKeyFieldNames == AValue) return;
    FDetailKeyFieldNames = AValue;
    if (auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation())) relation->KeyFieldNamesChanged();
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
    if (detail->GetDataModeController()->DetailInSQLMode) return true;
    TDataSet* ds = detail->GetDataSet();
    if (!ds || !ds->GetActive() || VarIsEmpty(key)) return false;
    // The detail dataset is looked at, not moved: its place is restored and
    // the views on it hear nothing of the search.
    TcxDBDataProvider* p = detail->DBProvider();
    p->LockNotifications();
    p->ReadingWalk = true;
    auto unlock = OnExit([&] {
        p->RestoreDataSetPosition();
        p->ReadingWalk = false;
        p->UnlockNotifications();
    });
    p->SaveDataSetPosition();
    return ds->Locate(detail->GetDetailKeyFieldNames(), key, TLocateOptions());
}
