// The user's view kept across a reload or a deletion: which master records
// have their details open, with which relation, down through the details,
// found again by the records' key values.

#include <algorithm>

#include "ui/data/cxCustomData.h"
#include "ui/data/cxVariants.h"

TcxSaveObject::~TcxSaveObject() = default;

void TcxSaveObject::SaveState(TcxCustomDataController* AController)
{
    FExpandedDetails.clear();
    TcxCustomDataRelationList* relations = AController->FRelations.get();
    if (!relations || AController->FCreatingLinkObject || AController->IsDestroying() || !AController->IsKeyNavigation())
        return;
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
    if (FExpandedDetails.empty() || AController->FCreatingLinkObject || !AController->IsKeyNavigation()) return;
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
