// The controller's records as one binary stream: a signature, the value
// type of every column, then the records in the storage's record form.

#include <algorithm>

#include "platform/classes/Streams.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

namespace {

const char* const Signature = "DataController1";

// Columns go out and come back in the order of their fields, whatever the
// order in which their definitions were made.
int MarkStreamed(TcxDataStorage* AStorage)
{
    int count = 0;
    TcxValueDefs* defs = AStorage->GetValueDefs();
    for (int i = 0; i < defs->DefCount(); ++i) {
        TcxValueDef* def = defs->Defs(i);
        auto* field = dynamic_cast<TcxCustomDataField*>(def->GetLink());
        def->Streamed = !field || !field->GetInternal();
        if (def->Streamed) ++count;
    }
    return count;
}

void StartStreaming(TcxDataStorage* AStorage)
{
    AStorage->StartStreaming([](TcxValueDef* a, TcxValueDef* b) {
        auto* fa = dynamic_cast<TcxCustomDataField*>(a->GetLink());
        auto* fb = dynamic_cast<TcxCustomDataField*>(b->GetLink());
        return (fa ? fa->Index() : 0) < (fb ? fb->Index() : 0);
    });
}

}  // namespace

void TcxCustomDataController::SaveToStream(TStream* AStream)
{
    if (IsProviderMode()) cxDataRaiseError(cxSDataProviderModeError);
    TcxWriter writer(AStream);
    writer.PutText(Signature);
    const int count = MarkStreamed(FStorage.get());
    writer.PutInteger(count);
    StartStreaming(FStorage.get());
    auto done = OnExit([&] { FStorage->FinishStreaming(); });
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
    if (count != MarkStreamed(FStorage.get())) cxDataRaiseError(cxSDataInvalidStreamFormat);
    StartStreaming(FStorage.get());
    auto done = OnExit([&] { FStorage->FinishStreaming(); });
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
    auto update = OnExit([&] { EndUpdate(); });
    auto restore = OnFailure([&] {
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
