// One record changed alone: the row engine tests only that record against
// the filter, finds its new place by binary search with the sort's own
// comparison, and adjusts the footer's counts, minimums and maximums by its
// old and new values. Wherever the result could differ from filtering,
// sorting and summing every record again, the full pass runs instead.

#include "ui/data/cxDataRecordChange.h"

#include <bit>
#include <cstdint>

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxVariants.h"

namespace {

bool IsRowsChange(TcxInfoChange AChange)
{
    return AChange == icLoad || AChange == icGrouping || AChange == icSorting || AChange == icExpanding ||
           AChange == icSummary;
}

// The same stored value: same type, same bits. Values that only compare
// equal (0 and -0, 5 and 5.0) are not, and neither is anything this cannot
// tell apart cheaply; the caller then takes the full pass.
bool SameStoredValue(const Variant& A, const Variant& B)
{
    const Variant& a = A.Target();
    const Variant& b = B.Target();
    if (a.VarType() != b.VarType()) return false;
    switch (a.VarType()) {
    case varEmpty: case varNull: return true;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
        return a.AsInt64() == b.AsInt64();
    case varSingle: case varDouble: case varDate:
        return std::bit_cast<uint64_t>(a.AsDouble()) == std::bit_cast<uint64_t>(b.AsDouble());
    case varCurrency: return a.AsCurrency().Scaled == b.AsCurrency().Scaled;
    case varBoolean: return a.AsBoolean() == b.AsBoolean();
    case varString: case varOleStr: return a.AsString() == b.AsString();
    default: return false;
    }
}

// Values whose comparison is a plain order: numbers of one kind, dates,
// texts. A minimum over them is the one value that no other beats.
bool IsOrderedScalar(const Variant& V)
{
    switch (V.Target().VarType()) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
    case varSingle: case varDouble: case varDate: case varCurrency: case varString: case varOleStr:
        return true;
    default: return false;
    }
}

}  // namespace

void TcxCustomDataControllerInfo::RowsChanging(TcxInfoChange AChange)
{
    if (!IsRowsChange(AChange)) return;
    if (Recalculating) FRecordChange.ChangedWhileUpdating = true;
    if (!FRefreshingRecord) FRecordChange.Spoiled = true;
}

void TcxCustomDataControllerInfo::BeforeRecordWrite(int ARecordIndex)
{
    TcxDataRecordChange& change = FRecordChange;
    // A second write keeps the values from before the first: those are the
    // ones the footer was summed from.
    if (change.Spoiled || change.Record == ARecordIndex) return;
    TcxCustomDataController* c = FController;
    const bool rowsPending = PendingChanges.Contains(icLoad) || PendingChanges.Contains(icSorting) ||
                             PendingChanges.Contains(icGrouping) || PendingChanges.Contains(icSummary);
    if (change.Record >= 0 || ARecordIndex < 0 || ARecordIndex >= c->GetRecordCount() || Recalculating || rowsPending) {
        change.Spoiled = true;
        return;
    }
    TcxDataSummaryItems* footer = c->GetSummary()->GetFooterSummaryItems();
    change.OldFooterValues.clear();
    for (int i = 0; i < footer->Count(); ++i) {
        TcxCustomDataField* field = footer->Items(i)->GetField();
        change.OldFooterValues.push_back(field ? c->GetInternalValue(ARecordIndex, field) : Null());
    }
    change.Record = ARecordIndex;
}

void TcxCustomDataControllerInfo::RefreshRecord(int ARecordIndex)
{
    TcxDataRecordChange& change = FRecordChange;
    if (change.Spoiled || change.Record != ARecordIndex) {
        Refresh();
        return;
    }
    change.Reported = true;
    {
        FRefreshingRecord = true;
        auto done = guard::on_exit([&] { FRefreshingRecord = false; });
        AddRefreshChanges();
    }
    CheckUpdate();
}

void TcxCustomDataControllerInfo::SettleRecordChange(bool ALoaded, bool AMoved, bool ARowsMade, bool AFooterSummed)
{
    TcxDataRecordChange& change = FRecordChange;
    if (ALoaded)
        change.Settled = true;
    else if (!AMoved && change.Record >= 0)
        change.Settled = false;   // a record was written and its row not made again
    if (AFooterSummed)
        change.FooterCurrent = true;
    else if (ALoaded)
        change.FooterCurrent = false;
    if (change.ChangedWhileUpdating) change.Settled = false;
    if (ARowsMade) {
        const TcxCustomDataProvider* p = FController->GetProvider();
        change.Edited = p->EditedRecord;
        change.PrevRow = p->PrevRowRecord;
        change.NextRow = p->NextRowRecord;
    }
    change.Forget();
}

void TcxCustomDataControllerInfo::UnsettleRecordChange()
{
    FRecordChange.Settled = false;
    FRecordChange.Forget();
}

bool TcxCustomDataControllerInfo::MoveChangedRecord(bool ASummaryArmed, bool ASelectedOnly)
{
    TcxDataRecordChange& change = FRecordChange;
    TcxCustomDataController* c = FController;
    const int record = change.Record;
    if (!change.Settled || change.Spoiled || !change.Reported || change.ChangedWhileUpdating || record < 0 ||
        record >= c->GetRecordCount())
        return false;
    // Whatever orders, filters or sums by more than the record's own stored
    // values: groups, a data source, handlers, display texts.
    if (c->IsGridMode() || c->IsProviderMode() || IsGrouped() || GroupingFields.Count() > 0 ||
        c->IsSortByGroupSummary() || c->OnCompare || c->HasFilterRecordHandler())
        return false;
    for (int i = 0; i < SortingFields.Count(); ++i)
        if (c->IsFieldSortedByDisplayText(SortingFields.Entries(i).Field)) return false;
    TcxDataSummary* summary = c->GetSummary();
    TcxDataSummaryItems* footer = summary->GetFooterSummaryItems();
    if (!ASummaryArmed || ASelectedOnly || !change.FooterCurrent || footer->OnSummary ||
        static_cast<int>(change.OldFooterValues.size()) != footer->Count())
        return false;

    // The edited record keeps its place next to a neighbour. The rows were
    // made keeping the same one; or the record that moves is the one whose
    // place was kept; or no place was kept then, and a record edited since
    // has not changed, so that it still lies where it is kept. The
    // neighbour holding another edited record's place stays put.
    const TcxCustomDataProvider* p = c->GetProvider();
    const bool samePlaceKeeping =
        change.Edited == p->EditedRecord && change.PrevRow == p->PrevRowRecord && change.NextRow == p->NextRowRecord;
    if (!samePlaceKeeping && change.Edited != record && change.Edited != cxNullEditingRecordIndex) return false;
    if (p->EditedRecord != record && p->EditedRecord != cxNullEditingRecordIndex &&
        (record == p->PrevRowRecord || record == p->NextRowRecord))
        return false;

    const int oldPos = GetRecordPos(record);
    const bool incremental = c->IsIncrementalFilterActive();
    const bool criteria = c->GetFilter()->IsFiltering();
    // Without a filter every record has a row.
    if (!incremental && !criteria && oldPos < 0) return false;
    bool visible = true;
    if (record != p->EditedRecord) {
        if (incremental && !c->IsRecordMatchingIncrementalFilter(record))
            visible = false;
        else if (criteria && !c->GetFilter()->MatchesData(record))
            visible = false;
    }

    // The place among the other rows, which stay in their order.
    const int others = VisibleRecordCount() - (oldPos >= 0 ? 1 : 0);
    auto other = [&](int AIndex) {
        return VisibleRecords[static_cast<size_t>(oldPos >= 0 && AIndex >= oldPos ? AIndex + 1 : AIndex)];
    };
    int place = 0;
    if (visible) {
        AllSortingFields.RemoveAll();
        AllSortingFields.MergeFrom(GroupingFields);
        AllSortingFields.MergeFrom(SortingFields);
        // Without sorting fields the rows keep the records' own order.
        const bool sorted = SortingFields.Count() > 0;
        if (sorted) PrepareCompareModes(AllSortingFields, true);
        auto clear = guard::on_exit([&] {
            if (sorted) PrepareCompareModes(AllSortingFields, false);
        });
        int low = 0, high = others;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            const int against = other(middle);
            const bool after = sorted ? CompareRecords(record, against) > 0 : record > against;
            if (after)
                low = middle + 1;
            else
                high = middle;
        }
        place = low;
    }

    std::vector<Variant> footerValues;
    if (!AdjustFooterForRecord(record, oldPos >= 0, visible, footerValues)) return false;

    // Nothing raised: the rows and the footer change together.
    if (oldPos >= 0) VisibleRecords.erase(VisibleRecords.begin() + oldPos);
    if (visible) VisibleRecords.insert(VisibleRecords.begin() + place, record);
    VisibleRecordsChanged();
    if (footer->Count() > 0) summary->FFooterSummaryValues = VarArrayOf(footerValues);
    // As the filter pass leaves the selection and the focus when records
    // have no row.
    if ((incremental || criteria) && VisibleRecordCount() != c->GetRecordCount()) {
        Selection->DropRecordItems([this](int ARecord) { return GetRecordPos(ARecord) >= 0; });
        if (c->FilterChangedByUser) {
            c->FilterChangedByUser = false;
            c->FocusFirstRowMark = true;
        }
    }
    return true;
}

// The footer values after the record's change, from the values before: a
// count moves by one, a minimum or maximum is the new value when that beats
// it and stays when the old value did not hold it. A sum or average of a
// changed value, an old value equal to the minimum or maximum and a new one
// equal to it (the first of equals is kept) need every record again.
bool TcxCustomDataControllerInfo::AdjustFooterForRecord(int ARecord, bool AHadRow, bool AHasRow,
                                                        std::vector<Variant>& AValues)
{
    TcxCustomDataController* c = FController;
    TcxDataSummary* summary = c->GetSummary();
    TcxDataSummaryItems* footer = summary->GetFooterSummaryItems();
    AValues.clear();
    if (footer->Count() == 0) return true;
    const Variant& current = summary->GetFooterSummaryValues();
    if (!VarIsArray(current) || VarArrayHighBound(current, 1) != footer->Count() - 1) return false;
    const bool nullIgnore = summary->GetOptions().Contains(soNullIgnore);
    for (int i = 0; i < footer->Count(); ++i) {
        TcxDataSummaryItem* item = footer->Items(i);
        Variant value = VarArrayGet(current, {i});
        const TcxSummaryKind kind = item->GetKind();
        TcxCustomDataField* field = item->GetField();
        if (!item->CanCalculate() || kind == skNone) {
            AValues.push_back(value);
            continue;
        }
        const Variant& before = FRecordChange.OldFooterValues[static_cast<size_t>(i)];
        const Variant after = field ? c->GetInternalValue(ARecord, field) : Null();
        auto counted = [&](const Variant& V) { return !(nullIgnore && field && VarIsNull(V)); };
        const bool wasIn = AHadRow && counted(before);
        const bool isIn = AHasRow && counted(after);
        if (wasIn == isIn && (!wasIn || SameStoredValue(before, after))) {
            AValues.push_back(value);
            continue;
        }
        if (kind == skCount) {
            if (value.Target().VarType() != varInteger) return false;
            AValues.emplace_back(value.AsInteger() + (isIn ? 1 : 0) - (wasIn ? 1 : 0));
            continue;
        }
        if (kind != skMin && kind != skMax) return false;
        // Nulls take no part in a minimum or maximum.
        const bool oldTakes = wasIn && !VarIsNull(before);
        const bool newTakes = isIn && !VarIsNull(after);
        const bool none = VarIsNull(value);
        for (const Variant& v : {before, after, value})
            if (!VarIsNull(v) && !IsOrderedScalar(v)) return false;
        if ((oldTakes && !none && before.Target().VarType() != value.Target().VarType()) ||
            (newTakes && !none && after.Target().VarType() != value.Target().VarType()))
            return false;
        const int sign = kind == skMin ? 1 : -1;
        if (oldTakes) {
            // The old value must have lain strictly beyond the extreme.
            if (none || sign * CompareVariants(before, value) <= 0) return false;
        }
        if (newTakes) {
            if (none) {
                value = after;
            } else {
                const int r = sign * CompareVariants(after, value);
                if (r == 0) return false;
                if (r < 0) value = after;
            }
        }
        AValues.push_back(value);
    }
    return true;
}
