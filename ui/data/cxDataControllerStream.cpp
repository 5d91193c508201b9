// The controller's records as one binary stream: a signature, the value
// type of every column, then the records in the storage's record form.

#include <algorithm>
#include <unordered_map>

#include "platform/classes/Streams.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

namespace {

const char* const Signature = "DataController1";

// Every column is written once: a definition that several items share is
// one column, also when an internal field holds it for them. Internal
// fields of the controller's own are left out.
int MarkStreamed(const TcxCustomDataController* AController, TcxDataStorage* AStorage)
{
    int count = 0;
    TcxValueDefs* defs = AStorage->GetValueDefs();
    for (int i = 0; i < defs->DefCount(); ++i) {
        TcxValueDef* def = defs->Defs(i);
        auto* field = dynamic_cast<TcxCustomDataField*>(def->GetLink());
        def->Streamed = !field || AController->TcxCustomDataController::IsDataField(field);
        if (def->Streamed) ++count;
    }
    return count;
}

// Columns go out and come back in the order of their fields, whatever the
// order in which their definitions were made. A shared definition stands
// where the first item using it stands, whichever field holds it.
void StartStreaming(const TcxCustomDataFieldList* AFields, TcxDataStorage* AStorage)
{
    std::unordered_map<const TcxValueDef*, int> positions;
    for (int i = AFields->Count() - 1; i >= 0; --i) {
        TcxCustomDataField* field = AFields->Fields(i);
        if (TcxValueDef* def = field->GetDefinition(); def && (!field->GetInternal() || def->GetLink() == field))
            if (auto it = positions.find(def); it == positions.end() || !field->GetInternal()) positions[def] = i;
    }
    auto position = [&](const TcxValueDef* ADef) {
        auto it = positions.find(ADef);
        return it == positions.end() ? 0 : it->second;
    };
    AStorage->StartStreaming([&](TcxValueDef* a, TcxValueDef* b) { return position(a) < position(b); });
}

}  // namespace

void TcxCustomDataController::SaveToStream(TStream* AStream)
{
    if (IsProviderMode()) cxDataRaiseError(cxSDataProviderModeError);
    TcxWriter writer(AStream);
    writer.PutText(Signature);
    const int count = MarkStreamed(this, FStorage.get());
    writer.PutInteger(count);
    StartStreaming(FFields.get(), FStorage.get());
    auto done = guard::on_exit([&] { FStorage->FinishStreaming(); });
    for (TcxValueDef* def : FStorage->StreamingOrder())
        if (def->Streamed) writer.PutText(def->GetTypeClass()->ClassName());
    writer.PutInteger(GetRecordCount());
    for (int record = 0; record < GetRecordCount(); ++record) FStorage->SaveRecord(record, AStream);
}

void TcxCustomDataController::LoadFromStream(TStream* AStream)
{
    if (IsProviderMode()) cxDataRaiseError(cxSDataProviderModeError);
    TcxReader reader(AStream);
    if (reader.GetText() != Signature) cxDataRaiseError(cxSDataInvalidStreamFormat);
    const int count = reader.GetInteger();
    if (count != MarkStreamed(this, FStorage.get())) cxDataRaiseError(cxSDataInvalidStreamFormat);
    StartStreaming(FFields.get(), FStorage.get());
    auto done = guard::on_exit([&] { FStorage->FinishStreaming(); });
    for (TcxValueDef* def : FStorage->StreamingOrder())
        if (def->Streamed && reader.GetText() != def->GetTypeClass()->ClassName())
            cxDataRaiseError(cxSDataInvalidStreamFormat);
    // Every record takes at least its presence byte.
    const int records = StreamReadCount(AStream, 1);

    // The records are read over the old ones; a damaged stream puts the old
    // ones back, so that a failed load changes nothing.
    TMemoryStream backup;
    const int oldCount = GetRecordCount();
    for (int record = 0; record < oldCount; ++record) FStorage->SaveRecord(record, &backup);
    BeginUpdate();
    auto update = guard::on_exit([&] { EndUpdate(); });
    auto restore = guard::on_failure([&] {
        FStorage->SetRecordCount(oldCount);
        backup.SetPosition(0);
        for (int record = 0; record < oldCount; ++record) FStorage->LoadRecord(record, &backup);
        FInfo->ResetRecordList();
        FInfo->Refresh();
    });
    FInfo->ClearSelection();
    ReleaseDetailObjects(0);
    FStorage->SetRecordCount(records);
    FInfo->ResetRecordList();
    for (int record = 0; record < records; ++record) FStorage->LoadRecord(record, AStream);
    FInfo->Refresh();
}
