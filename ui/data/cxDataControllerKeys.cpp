// The user's view kept across a reload or a deletion: which master records
// have their details open, with which relation, down through the details,
// and which records are selected, found again by the records' key values.

#include <algorithm>

#include "ui/data/cxCustomData.h"
#include "ui/data/cxVariants.h"

TcxSaveObject::~TcxSaveObject() = default;

void TcxSaveObject::SaveState(TcxCustomDataController* AController)
{
    FExpandedDetails.clear();
    FSelectedRows.clear();
    if (AController->FCreatingLinkObject || AController->IsDestroying() || !AController->IsKeyNavigation()) return;
    SaveSelectedRows(AController);
    TcxCustomDataRelationList* relations = AController->FRelations.get();
    if (!relations) return;
    relations->ForEachDetailObject([&](int ARecord, TcxDetailObject* AObject) {
        if (!AObject->Expanded) return;
        TcxDetailKeyInfo info;
        info.KeyValue = AController->GetKeyValue(ARecord);
        info.RelationIndex = AObject->ActiveRelationPos;
        if (TObject* link = AObject->LinkAt(AObject->ActiveRelationPos))
            if (TcxCustomDataController* detail = AController->GetDetailDataControllerByLinkObject(link)) {
                info.SubState = std::make_unique<TcxSaveObject>();
                info.SubState->SaveState(detail);
            }
        FExpandedDetails.push_back(std::move(info));
    });
    std::stable_sort(FExpandedDetails.begin(), FExpandedDetails.end(),
                     [](const auto& a, const auto& b) { return CompareVariants(a.KeyValue, b.KeyValue) < 0; });
}

void TcxSaveObject::RestoreState(TcxCustomDataController* AController)
{
    if (AController->FCreatingLinkObject || !AController->IsKeyNavigation()) return;
    RestoreSelectedRows(AController);
    // Without an open detail there is no key to look for: a reload of many
    // records reads none of their keys here.
    if (FExpandedDetails.empty()) return;
    // A key found again gets its state back; two records of one key both get
    // it, as it was saved for the first of them.
    for (int r = 0; r < AController->GetRecordCount(); ++r) {
        const Variant key = AController->GetKeyValue(r);
        auto it = std::lower_bound(FExpandedDetails.begin(), FExpandedDetails.end(), key,
                                   [](const auto& a, const Variant& k) { return CompareVariants(a.KeyValue, k) < 0; });
        if (it == FExpandedDetails.end() || !SameVariants(it->KeyValue, key)) continue;
        AController->ChangeDetailExpanding(r, true);
        AController->ChangeDetailActiveRelationIndex(r, it->RelationIndex);
        if (!it->SubState || !AController->GetDetailExpanding(r) ||
            AController->GetDetailActiveRelationIndex(r) != it->RelationIndex)
            continue;
        if (TcxCustomDataController* detail = AController->GetDetailDataController(r, it->RelationIndex))
            it->SubState->RestoreState(detail);
    }
}

void TcxSaveObject::SaveSelectedRows(TcxCustomDataController* AController)
{
    TcxCustomDataControllerInfo* info = AController->GetInfo();
    const TcxDataSelection* selection = info->Selection.get();
    // Group rows are kept by their grouping values in the row engine.
    for (int i = 0; i < selection->Count(); ++i) {
        const TcxDataSelectionItem& item = selection->Items(i);
        if (item.ItemLevel == -1 || item.ItemRecord < 0 || item.ItemRecord >= AController->GetRecordCount()) continue;
        FSelectedRows.push_back({AController->GetKeyValue(item.ItemRecord), i, false});
    }
    info->KeepStatesOverUpdate();
    std::stable_sort(FSelectedRows.begin(), FSelectedRows.end(),
                     [](const auto& a, const auto& b) { return CompareVariants(a.KeyValue, b.KeyValue) < 0; });
}

void TcxSaveObject::RestoreSelectedRows(TcxCustomDataController* AController)
{
    TcxCustomDataControllerInfo* info = AController->GetInfo();
    TcxDataSelection* selection = info->Selection.get();
    if (FSelectedRows.empty() || selection->Count() == 0) return;
    auto isRecordItem = [&](int APos) { return APos < selection->Count() && selection->Items(APos).ItemLevel != -1; };
    // Each selected key goes to the first record that has it, in record order.
    for (int r = 0; r < AController->GetRecordCount(); ++r) {
        const Variant key = AController->GetKeyValue(r);
        auto it = std::lower_bound(FSelectedRows.begin(), FSelectedRows.end(), key,
                                   [](const auto& a, const Variant& k) { return CompareVariants(a.KeyValue, k) < 0; });
        while (it != FSelectedRows.end() && it->Used && SameVariants(it->KeyValue, key)) ++it;
        if (it == FSelectedRows.end() || !SameVariants(it->KeyValue, key)) continue;
        it->Used = true;
        if (isRecordItem(it->SelectionPos)) selection->Items(it->SelectionPos).ItemRecord = r;
    }
    // A key no record has any more: its record left, and its item goes.
    for (const TcxSelectedKeyInfo& k : FSelectedRows)
        if (!k.Used && isRecordItem(k.SelectionPos)) selection->Items(k.SelectionPos).ItemRecord = -1;
    for (int i = selection->Count() - 1; i >= 0; --i)
        if (selection->Items(i).ItemLevel != -1 && selection->Items(i).ItemRecord == -1) selection->DeleteItem(i);
    // The rows of the selection are found again at the end of the update.
    info->MarkExpanding();
}
