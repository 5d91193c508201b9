// The detail rows of each master key, laid by one walk of the dataset.

#include "ui/data/cxDBDetailRows.h"

#include <algorithm>

#include "ui/data/cxVariants.h"

bool TcxDBDetailRows::Comparable(const Variant& AKey)
{
    if (VarIsArray(AKey)) {
        for (int i = VarArrayLowBound(AKey, 1); i <= VarArrayHighBound(AKey, 1); ++i)
            if (!Comparable(AKey[i])) return false;
        return true;
    }
    return AKey.Target().VarType() != varBoolean;
}

bool TcxDBDetailRows::Serves(TDataSet* ADataSet, const std::vector<TField*>& AKeyFields, const Variant& AKey) const
{
    return FReady && FComparable && ADataSet == FDataSet && AKeyFields == FKeyFields && Comparable(AKey);
}

std::vector<const TcxDBDetailRows::TRun*> TcxDBDetailRows::RunsOf(const Variant& AKey) const
{
    auto low = std::lower_bound(FRuns.begin(), FRuns.end(), AKey,
                                [](const TRun& ARun, const Variant& AValue) { return CompareVariants(ARun.Key, AValue) < 0; });
    std::vector<const TRun*> runs;
    for (auto it = low; it != FRuns.end() && CompareVariants(it->Key, AKey) == 0; ++it) runs.push_back(&*it);
    // Sorted stably, the runs of one key are still in the dataset's order.
    return runs;
}

void TcxDBDetailRows::Start(TDataSet* ADataSet, const std::vector<TField*>& AKeyFields)
{
    Clear();
    FDataSet = ADataSet;
    FKeyFields = AKeyFields;
}

void TcxDBDetailRows::Add(const Variant& AKey, int APosition)
{
    // The rows of one master mostly follow each other: a run of them costs
    // one comparison a row, and the sort sees runs, not rows.
    if (!FRuns.empty()) {
        TRun& last = FRuns.back();
        if (last.First + last.Count == APosition && CompareVariants(last.Key, AKey) == 0) {
            ++last.Count;
            return;
        }
    }
    FComparable = FComparable && Comparable(AKey);
    FRuns.push_back({AKey, APosition, 1});
}

void TcxDBDetailRows::Finish()
{
    std::stable_sort(FRuns.begin(), FRuns.end(),
                     [](const TRun& A, const TRun& B) { return CompareVariants(A.Key, B.Key) < 0; });
    FReady = true;
}

void TcxDBDetailRows::Clear()
{
    FDataSet = nullptr;
    FKeyFields.clear();
    FRuns.clear();
    FReady = false;
    FComparable = true;
}
