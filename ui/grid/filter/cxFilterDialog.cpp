#include "ui/grid/filter/cxFilterDialog.h"

#include <algorithm>
#include <vector>

#include "ui/data/cxFilter.h"

namespace {

bool IsBasicKind(TcxFilterConditionKind AKind) { return AKind <= ckNotLike; }

// Takes the link of a simple entry (AItem), or answers False.
bool TakeSimpleEntry(TcxCustomFilterCriteriaItem* AItem, std::vector<TObject*>& ASeen)
{
    TObject* Link = nullptr;
    if (!AItem->IsItemList()) {
        auto* Condition = static_cast<TcxFilterCriteriaItem*>(AItem);
        if (!IsBasicKind(Condition->GetOperatorKind())) return false;
        Link = Condition->GetItemLink();
    } else {
        auto* List = static_cast<TcxFilterCriteriaItemList*>(AItem);
        if (List->GetCount() != 2) return false;
        if (List->GetBoolOperatorKind() != jkAnd && List->GetBoolOperatorKind() != jkOr) return false;
        TcxFilterCriteriaItem* Pair[2];
        for (int I = 0; I < 2; ++I) {
            if (List->GetItem(I)->IsItemList()) return false;
            Pair[I] = static_cast<TcxFilterCriteriaItem*>(List->GetItem(I));
            if (!IsBasicKind(Pair[I]->GetOperatorKind())) return false;
        }
        if (Pair[0]->GetItemLink() != Pair[1]->GetItemLink()) return false;
        Link = Pair[0]->GetItemLink();
    }
    if (std::find(ASeen.begin(), ASeen.end(), Link) != ASeen.end()) return false;
    ASeen.push_back(Link);
    return true;
}

}  // namespace

bool IsFilterTooComplex(TcxFilterCriteria* ACriteria)
{
    TcxFilterCriteriaItemList* Root = ACriteria->GetRoot();
    if (Root->GetBoolOperatorKind() != jkAnd) return true;
    std::vector<TObject*> Seen;
    for (int I = 0; I < Root->GetCount(); ++I)
        if (!TakeSimpleEntry(Root->GetItem(I), Seen)) return true;
    return false;
}
