// Finding records by content: the locate objects, which compare every record
// with a probe record of values held in the storage, and the readers that
// fill records from loose values or from another record.

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"

// ---- value readers --------------------------------------------------------------------

bool IsValueDefSkippedOnLoad(TcxValueDef* ADef)
{
    // dynamic_cast gives null for a definition whose link is no field, and such a definition
    // counts as not skipped.
    auto* field = dynamic_cast<TcxCustomDataField*>(ADef->GetLink());
    return field && field->IsSkippedOnLoad();
}

Variant TcxValueDefUnboundReader::ValueFor(TcxValueDef* ADef)
{
    // An internal record is laid out by mirrors of the definitions the values were given for.
    if (auto* mirror = dynamic_cast<TcxInternalValueDef*>(ADef)) ADef = mirror->GetSourceDef();
    // FDefinitions and FStoredValues run in parallel: the position found here is also the position
    // of the value.
    auto it = std::find(FDefinitions.begin(), FDefinitions.end(), ADef);
    if (it == FDefinitions.end()) return Null();
    const size_t index = static_cast<size_t>(it - FDefinitions.begin());
    // A known definition can still lack a value: Truncate may have cut the list before its
    // position, or resize left an empty pointer there. Both read as Null.
    if (index >= FStoredValues.size() || !FStoredValues[index]) return Null();
    return *FStoredValues[index];
}

// Mirrors are not resolved here as ValueFor does, so values must be given for the source
// definitions.
void TcxValueDefUnboundReader::SetValue(TcxValueDef* ADef, const Variant& AValue)
{
    auto it = std::find(FDefinitions.begin(), FDefinitions.end(), ADef);
    // For a new definition the search ends at end(), so index is the old size, the very position
    // push_back then gives it. With three definitions known, the fourth gets 3.
    size_t index = static_cast<size_t>(it - FDefinitions.begin());
    if (it == FDefinitions.end()) FDefinitions.push_back(ADef);
    // This matters for known definitions too: after Truncate(1) on three values, setting the third
    // grows the list to 3 again and leaves the second empty.
    if (FStoredValues.size() < FDefinitions.size()) FStoredValues.resize(FDefinitions.size());
    FStoredValues[index] = std::make_unique<Variant>(AValue);
}

void TcxValueDefUnboundReader::Truncate(int ACount)
{
    // Only values are dropped. The definitions keep their positions, so a later SetValue finds the
    // same slot.
    if (ACount < 0) ACount = 0;
    if (static_cast<size_t>(ACount) < FStoredValues.size()) FStoredValues.resize(static_cast<size_t>(ACount));
}

namespace {

TcxCustomDataField* FieldOfDef(TcxValueDef* ADef) { return dynamic_cast<TcxCustomDataField*>(ADef->GetLink()); }

}  // namespace

String TcxValueDefRecordReader::TextFor(TcxValueDef* ADef)
{
    TcxCustomDataField* field = FieldOfDef(ADef);
    // Internal fields give an empty text here, while ValueFor does read their values.
    if (!field || field->GetInternal()) return String();
    return FController->GetInternalDisplayText(FSourceRecord, field);
}

Variant TcxValueDefRecordReader::ValueFor(TcxValueDef* ADef)
{
    TcxCustomDataField* field = FieldOfDef(ADef);
    if (!field) return Null();
    return FController->GetInternalValue(FSourceRecord, field);
}

// ---- locate objects -------------------------------------------------------------------

TcxDataControllerLocateObject::TcxDataControllerLocateObject(TcxCustomDataController* AController)
    : FController(AController)
{
    // The list holds plain pointers, so the destructor has to take this object out again.
    FController->FLocateObjects.push_back(this);
}

TcxDataControllerLocateObject::~TcxDataControllerLocateObject()
{
    // A null controller means ProbeLost was told that it is gone: neither its storage nor its list
    // may be touched.
    if (!FController) return;
    ReleaseProbe();
    auto& list = FController->FLocateObjects;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TcxDataControllerLocateObject::ReadValues(TcxValueDefReader* AReader)
{
    if (!FController) return;
    TcxDataStorage* storage = FController->GetStorage();
    // The probe is made at the first read and refilled by later ones; 0 stands for no probe.
    if (FProbeRecord == 0) FProbeRecord = storage->NewInternalRecord();
    FController->BeginReadLocateRecord();
    auto done = guard::on_exit([&] { FController->EndReadLocateRecord(); });
    storage->FillRecord(FProbeRecord, AReader);
}

void TcxDataControllerLocateObject::ReleaseProbe()
{
    if (FProbeRecord == 0 || !FController) return;
    // The number is cleared before the buffer is freed, so IsLocateProbe no longer matches it
    // during the call.
    const int probe = FProbeRecord;
    FProbeRecord = 0;
    FController->GetStorage()->FreeRecordBuffer(probe);
}

void TcxDataControllerLocateObject::ProbeLost(bool AControllerGone)
{
    FProbeRecord = 0;
    if (AControllerGone) FController = nullptr;
}

int TcxDataControllerKeyLocateObject::FindRecordIndex()
{
    if (FProbeRecord == 0 || !FController) return -1;
    return FController->FindRecordByFields(FProbeRecord, KeyFields);
}

TcxDataControllerGroupLocateObject::TcxDataControllerGroupLocateObject(TcxCustomDataController* AController)
    : TcxDataControllerLocateObject(AController)
{
    // The grouping fields are copied once; a later change of the grouping does not reach this
    // object.
    const TcxGroupingFieldList& grouping = AController->GetInfo()->GroupingFields;
    for (int i = 0; i < grouping.Count(); ++i) {
        TcxCustomDataField* field = grouping.Entries(i).Field;
        FGroupFields.push_back(field);
        // Binary search compares as the sort did. One field sorted by display text rules it out
        // for every level, since the search compares values.
        if (AController->IsFieldSortedByDisplayText(field)) FBinarySearch = false;
    }
    if (!FGroupFields.empty()) FSearchFields.push_back(FGroupFields.front());
}

void TcxDataControllerGroupLocateObject::SetLocateLevel(int ALevel)
{
    if (ALevel == FLocateLevel) return;
    FLocateLevel = ALevel;
    // The level is clamped before the cast, as a negative one would become a huge count. Level 1
    // of three grouping fields takes 2 fields, level -1 none.
    const size_t count = std::min(FGroupFields.size(), static_cast<size_t>(std::max(ALevel + 1, 0)));
    FSearchFields.assign(FGroupFields.begin(), FGroupFields.begin() + static_cast<std::ptrdiff_t>(count));
}

int TcxDataControllerGroupLocateObject::FindRecordIndex()
{
    if (FProbeRecord == 0 || !FController) return -1;
    if (FBinarySearch) return FController->FindRecordByValues(FProbeRecord, FLocateLevel + 1);
    // With display text sorting off, CompareByField compares the probe by value; the guard puts
    // the former setting back.
    const bool was = FController->SortByDisplayTextOff;
    FController->SortByDisplayTextOff = true;
    auto restore = guard::on_exit([&] { FController->SortByDisplayTextOff = was; });
    return FController->FindRecordByFields(FProbeRecord, FSearchFields);
}

// ---- the controller's side ------------------------------------------------------------

bool TcxCustomDataController::IsLocateProbe(int ARecordIndex) const
{
    // This also keeps 0 from matching an object that has no probe.
    if (ARecordIndex >= 0) return false;
    for (const TcxDataControllerLocateObject* object : FLocateObjects)
        if (object->GetProbeRecord() == ARecordIndex) return true;
    return false;
}
