// What the controller decides for sorting, comparison, filtering and text
// search: how two records compare on a field, which records pass the
// incremental filter, and the search over the filtered records.

#include <algorithm>
#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxDataUtils.h"
#include "ui/data/cxVariants.h"

// ---- sorting -------------------------------------------------------------------------

void TcxCustomDataController::ChangeSorting(int AItemIndex, TcxDataSortOrder ASortOrder)
{
    CheckItemIndex(AItemIndex);
    TcxCustomDataField* field = FFields->Fields(AItemIndex);
    // Only SortingFields is asked, so a field that is merely grouped counts as soNone here and can
    // still get a sorting of its own.
    if (FInfo->SortingFields.SortOrderOf(field) == ASortOrder) return;
    PostBeforeSortingChange();
    SortingChangedMark = true;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FInfo->ChangeSortOrder(field, ASortOrder);
}

void TcxCustomDataController::SetSortByGroupSummary(TcxDataSummaryItem* AItem, TcxDataSortOrder AOrder)
{
    // An item of another controller's summary would have no meaning for the groups here.
    assert(!AItem || AItem->GetCollection()->GetSummary() == FSummary.get());
    if (AItem == FSortByGroupSummaryItem && AOrder == FSortByGroupSummaryOrder) return;
    PostBeforeSortingChange();
    FSortByGroupSummaryItem = AItem;
    FSortByGroupSummaryOrder = AOrder;
    RegroupForSummaryOrder();
    // RegroupForSummaryOrder only marks what has to be rebuilt, and no update is open here to act
    // on it, so it is asked for.
    FInfo->CheckUpdate();
}

void TcxCustomDataController::SummaryItemRemoved(TcxDataSummaryItem* AItem)
{
    if (AItem != FSortByGroupSummaryItem) return;
    // The pointer is dropped while the item is being removed, so ApplySortByGroupSummary cannot
    // reach it later.
    FSortByGroupSummaryItem = nullptr;
    FSortByGroupSummaryOrder = soNone;
    // The groups are rebuilt by the update the removal itself asks for: the
    // summary's item list is being changed right now.
    if (!IsDestroying()) RegroupForSummaryOrder();
}

// The groups are built again from their values: the summary order starts
// from the order of the values every time, so equal summaries keep it, and
// expansion and selection are restored by value.
void TcxCustomDataController::RegroupForSummaryOrder()
{
    // With -1 no summary orders the groups, until ApplySortByGroupSummary sets the index again.
    FInfo->Groups.OrderSummaryIndex = -1;
    // Without groups the chosen item and direction are just kept for when there are some.
    if (!FInfo->IsGrouped()) return;
    SortingChangedMark = true;
    FInfo->AddChange(icGrouping);
    if (!AreSummariesFrozen()) FInfo->AddChange(icSummary);
}

void TcxCustomDataController::ApplySortByGroupSummary()
{
    TcxDataGroups& groups = FInfo->Groups;
    // Reset first, so the return below leaves no index of an earlier item behind.
    groups.OrderSummaryIndex = -1;
    TcxDataSummaryItem* item = FSortByGroupSummaryItem;
    // Group values are held per item of the outermost level's collection:
    // an item of another collection has no value in them.
    if (!item || item->GetCollection() != FSummary->GroupSummaryItemsOfLevel(0)) return;
    groups.OrderSummaryIndex = item->Index();
    // An item set without a direction sorts ascending.
    groups.OrderSummaryDirection = FSortByGroupSummaryOrder == soNone ? soAscending : FSortByGroupSummaryOrder;
    groups.SortBySummary();
}

void TcxCustomDataController::ChangeItemSortingIndex(int AItemIndex, int ASortingIndex)
{
    CheckItemIndex(AItemIndex);
    TcxCustomDataField* field = FFields->Fields(AItemIndex);
    if (GetItemSortingIndex(AItemIndex) == ASortingIndex) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    const bool grouped = FInfo->GroupingFields.IndexOfField(field) >= 0;
    // A grouped ascending field that is to leave the sorting just loses its own entry;
    // GetItemSortOrder then answers with the order held by the grouping.
    if (grouped && ASortingIndex == -1 && GetItemSortOrder(AItemIndex) == soAscending) {
        ChangeSorting(AItemIndex, soNone);
        return;
    }
    // Only a field with a sorting entry can be given a place, so one is made first. For a field
    // that is only grouped it takes the grouping's order. For a field neither sorted nor grouped
    // the order is soNone, ChangeSorting returns at once, and the test below finds no entry to
    // move.
    if (FInfo->SortingFields.IndexOfField(field) < 0) ChangeSorting(AItemIndex, GetItemSortOrder(AItemIndex));
    if (FInfo->SortingFields.IndexOfField(field) >= 0) FInfo->ChangeSortIndex(field, ASortingIndex);
}

void TcxCustomDataController::ClearSorting(bool AKeepGrouped)
{
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FInfo->ClearSorting(AKeepGrouped);
}

TcxDataSortOrder TcxCustomDataController::GetItemSortOrder(int AItemIndex) const
{
    TcxCustomDataField* field = GetItemField(AItemIndex);
    // The field's own sorting goes before the order it has from the grouping.
    TcxDataSortOrder order = FInfo->SortingFields.SortOrderOf(field);
    return order != soNone ? order : FInfo->GroupingFields.SortOrderOf(field);
}

int TcxCustomDataController::GetItemSortingIndex(int AItemIndex) const
{
    // A field that is only grouped has no entry here and gives -1.
    return FInfo->SortingFields.IndexOfField(GetItemField(AItemIndex));
}

int TcxCustomDataController::GetSortingItemCount() const { return FInfo->SortingFields.Count(); }

int TcxCustomDataController::GetSortingItemIndex(int AIndex) const
{
    return FInfo->SortingFields.Entries(AIndex).Field->Index();
}

// ---- comparison ------------------------------------------------------------------------

int TcxCustomDataController::CompareValuesByOptions(const Variant& V1, const Variant& V2) const
{
    // The options apply only when both values are strings; a string against a number or Null goes
    // to CompareVariants.
    if (VarIsStr(V1) && VarIsStr(V2)) {
        const bool ansi = FOptions.Contains(dcoAnsiSort);
        const bool caseless = FOptions.Contains(dcoCaseInsensitive);
        if (ansi && caseless) return AnsiCompareText(V1.AsString(), V2.AsString());
        if (ansi) return AnsiCompareStr(V1.AsString(), V2.AsString());
        // Both sides are raised to upper case and then compared by character code: "a" comes
        // before "B" here, though its own code 97 is above 66.
        if (caseless) return CompareStr(AnsiUpperCase(V1.AsString()), AnsiUpperCase(V2.AsString()));
    }
    return CompareVariants(V1, V2);
}

int TcxCustomDataController::CompareByField(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField)
{
    if ((OnCompare && !AField->GetInternal()) || NeedsValueComparison(AField)) {
        // A source that orders its records by itself is asked for its own
        // records; the controller's internal records it does not know.
        if (!OnCompare && ARecordIndex1 >= 0 && ARecordIndex2 >= 0 && !AField->GetInternal() && IsProviderMode() &&
            FProvider->GetDataSource()->IsNativeCompare())
            return FProvider->NativeCompare(ARecordIndex1, ARecordIndex2, AField);
        // GetComparedValue gives the display text instead of the value when the field's
        // CompareMode is 2.
        const Variant v1 = GetComparedValue(ARecordIndex1, AField);
        const Variant v2 = GetComparedValue(ARecordIndex2, AField);
        if (OnCompare) {
            // Starts as equal, so a handler that leaves it alone reports no difference.
            int compare = 0;
            OnCompare(this, ARecordIndex1, ARecordIndex2, AField->Index(), v1, v2, compare);
            return compare;
        }
        return CompareValuesByOptions(v1, v2);
    }
    TcxValueDef* def = AField->GetDefinition();
    // A field without a definition has nothing to compare in place, and its records count as
    // equal.
    if (!def) return 0;
    if (IsProviderMode()) return FProvider->CompareRecords(ARecordIndex1, ARecordIndex2, AField);
    // Values that are not in the storage are compared as values; stored ones,
    // internal records included, as the sort compared them.
    if (IsGridMode())
        return CompareVariants(GetInternalValue(ARecordIndex1, AField), GetInternalValue(ARecordIndex2, AField));
    return FStorage->CompareRecordValues(ARecordIndex1, ARecordIndex2, def);
}

int TcxCustomDataController::CompareBySortingField(int ARecordIndex1, int ARecordIndex2,
                                                   const TcxSortingFieldInfo& AInfo)
{
    int r = CompareByField(ARecordIndex1, ARecordIndex2, AInfo.Field);
    // Only the sign is turned, so equal records stay equal in both directions.
    return AInfo.SortOrder == soDescending ? -r : r;
}

Variant TcxCustomDataController::GetComparedValue(int ARecordIndex, TcxCustomDataField* AField)
{
    if (AField->CompareMode == 2) return Variant(GetInternalDisplayText(ARecordIndex, AField));
    return GetInternalValue(ARecordIndex, AField);
}

bool TcxCustomDataController::NeedsValueComparison(TcxCustomDataField* AField) const
{
    // A mode other than 0 is an answer prepared beforehand, which spares the tests below for each
    // pair of records: above 0 means compare as values, below 0 compare in place.
    if (AField->CompareMode != 0) return AField->CompareMode > 0;
    if (AField->ValueComparison || NeedsOptionsComparison(AField) || IsFieldSortedByDisplayText(AField)) return true;
    // A data source compares its values in place only when it shows where
    // they lie, and only as a value type orders them: without either, its
    // values are asked for and compared as values.
    if (!IsProviderMode()) return false;
    return !FProvider->GetDataSource()->SupportsCompareInfo() || !AField->GetDefinition();
}

bool TcxCustomDataController::NeedsOptionsComparison(TcxCustomDataField* AField) const
{
    // Only text definitions are affected, as CompareValuesByOptions uses these options on strings
    // alone.
    return (FOptions.Contains(dcoAnsiSort) || FOptions.Contains(dcoCaseInsensitive)) && AField->GetDefinition() &&
           AField->GetDefinition()->GetIsText();
}

bool TcxCustomDataController::IsFieldSortedByDisplayText(TcxCustomDataField* AField) const
{
    // SortByDisplayTextOff is raised by the group locate object during its linear search, so its
    // values are compared as values.
    if (AField->GetInternal() || SortByDisplayTextOff) return false;
    return IsSortByDisplayText(AField->Index(), FOptions.Contains(dcoSortByDisplayText));
}

bool TcxCustomDataController::NeedsTextComparison(int AItemIndex) const
{
    TcxCustomDataField* field = GetItemField(AItemIndex);
    // Unlike NeedsOptionsComparison, this does not count dcoCaseInsensitive.
    return IsSortByDisplayText(AItemIndex, true) ||
           (FOptions.Contains(dcoAnsiSort) && field->GetDefinition() && field->GetDefinition()->GetIsText());
}

std::vector<Variant> TcxCustomDataController::GetGroupValues(int ARecordIndex)
{
    // There is one entry for each grouping field. A record index out of range, such as that of an
    // internal record, leaves them all Null.
    std::vector<Variant> values(static_cast<size_t>(FInfo->GroupingFields.Count()), Null());
    if (ARecordIndex >= 0 && ARecordIndex < GetRecordCount())
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = GetRecordFieldValue(ARecordIndex, FInfo->GroupingFields.Entries(static_cast<int>(i)).Field);
    return values;
}

int TcxCustomDataController::FindRecordByFields(int ALocateRecord, const std::vector<TcxCustomDataField*>& AFields)
{
    // Without this test the first record would pass as equal, since no field could tell it apart.
    if (AFields.empty()) return -1;
    TcxSortingFieldList list;
    for (TcxCustomDataField* field : AFields) list.AddEntry(field, soAscending);
    // The compare modes are prepared once for the whole scan, and the guard clears them on every
    // way out, an exception from a compare handler included.
    FInfo->PrepareCompareModes(list, true);
    auto clear = guard::on_exit([&] { FInfo->PrepareCompareModes(list, false); });
    // Every record is visited, filtered-out ones too, and the lowest matching index is returned.
    // This needs no sorting order, unlike FindRecordByValues.
    for (int record = 0; record < GetRecordCount(); ++record) {
        bool equal = true;
        for (TcxCustomDataField* field : AFields)
            if (CompareByField(ALocateRecord, record, field) != 0) {
                equal = false;
                break;
            }
        if (equal) return record;
    }
    return -1;
}

int TcxCustomDataController::FindRecordByValues(int ALocateRecord, int AKeyCount)
{
    // The records are in sorting order, descending fields included: each
    // field is compared in its own direction, as the sort placed them.
    TcxCustomDataControllerInfo* info = FInfo.get();
    const TcxSortingFieldList& fields = info->AllSortingFields;
    // The keys are the leading sorting fields, the only ones by which the records are ordered as a
    // whole. Asking for 3 when 2 fields are sorted compares 2.
    const int keys = std::min(AKeyCount, fields.Count());
    if (keys <= 0) return -1;
    info->PrepareCompareModes(fields, true);
    auto clear = guard::on_exit([&] { info->PrepareCompareModes(fields, false); });
    int low = 0;
    // The search runs over positions of filtered records, so a match that is filtered out is not
    // found.
    int high = info->VisibleRecordCount() - 1;
    while (low <= high) {
        // Written this way the sum cannot overflow. With 7 records the first middle is 3; a probe
        // that sorts before it leaves 0 to 2.
        const int middle = low + (high - low) / 2;
        const int record = info->GetRecordIndex(middle);
        int r = 0;
        // Stops at the first field that differs, since later fields only order records equal in
        // the earlier ones.
        for (int i = 0; i < keys && r == 0; ++i) r = CompareBySortingField(ALocateRecord, record, fields.Entries(i));
        // With several equal records this is whichever the halving meets, not necessarily the
        // first.
        if (r == 0) return record;
        if (r < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

// ---- filtering ---------------------------------------------------------------------------

void TcxCustomDataController::FilterChanged()
{
    FilterChangedByUser = true;
    // Cancel comes before the refresh. The bookmark and the selection snapshot come after it,
    // because both depend on which records pass the new filter.
    Cancel();
    DoRefresh();
    CheckBookmarkValid(-1);
    RecomputeSelectionSnapshot();
}

int TcxCustomDataController::SetIncrementalFilter(int AItemIndex, const String& AText)
{
    CheckItemIndex(AItemIndex);
    FIncrementalFilterField = FFields->Fields(AItemIndex);
    FIncrementalFilterText = AText;
    DoRefresh();
    // The result is the first record that passes, or -1 when none does; the filter stays set in
    // both cases.
    return FInfo->VisibleRecordCount() == 0 ? -1 : FInfo->GetRecordIndex(0);
}

bool TcxCustomDataController::ChangeIncrementalFilterText(const String& AText)
{
    // Only a running filter can change its text. True means the new text was applied, not that a
    // record matches it.
    if (!FIncrementalFilterField || AText == FIncrementalFilterText) return false;
    SetIncrementalFilter(FIncrementalFilterField->Index(), AText);
    return true;
}

void TcxCustomDataController::ResetIncrementalFilter()
{
    // Read before the field and text are dropped; it decides whether the records have to be
    // refreshed at all.
    const bool active = IsIncrementalFilterActive();
    FIncrementalFilterField = nullptr;
    FIncrementalFilterText.clear();
    if (active && !IsDestroying()) DoRefresh();
}

bool TcxCustomDataController::IsRecordMatchingIncrementalFilter(int ARecordIndex)
{
    // FIncrementalFilterField must be set by now, as the text is taken from it unchecked.
    return DataCompareText(GetInternalDisplayText(ARecordIndex, FIncrementalFilterField), FIncrementalFilterText, true);
}

int TcxCustomDataController::FindRecordIndexByText(int AStartPos, int AItemIndex, const String& AText, bool APartial,
                                                   bool AWrapAround, bool AForward)
{
    CheckItemIndex(AItemIndex);
    const int count = FInfo->VisibleRecordCount();
    // AStartPos is a position among the filtered records, while the result is a record index. An
    // empty view ends here as well, since no start lies below a count of 0.
    if (AStartPos < 0 || AStartPos >= count) return -1;
    TcxCustomDataField* field = FFields->Fields(AItemIndex);
    auto matches = [&](int pos) {
        return DataCompareText(GetInternalDisplayText(FInfo->GetRecordIndex(pos), field), AText, APartial);
    };
    const int step = AForward ? 1 : -1;
    for (int pos = AStartPos; pos >= 0 && pos < count; pos += step)
        if (matches(pos)) return FInfo->GetRecordIndex(pos);
    // A search that started at the first position of its direction has seen everything.
    const int first = AForward ? 0 : count - 1;
    if (!AWrapAround || AStartPos == first) return -1;
    // Covers just the part not yet seen. From 4 of 10 going forward, 4 to 9 come first and then 0
    // to 3; going backward, 4 to 0 and then 9 to 5. The loop ends because AStartPos is known to be
    // in range.
    for (int pos = first; pos != AStartPos; pos += step)
        if (matches(pos)) return FInfo->GetRecordIndex(pos);
    return -1;
}
