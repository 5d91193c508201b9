// The row engine: the filtered, sorted and grouped record list, focus and
// selection, and the staged update that recalculates them once per bracket.

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxDataSortKeys.h"
#include "ui/data/cxDataUtils.h"
#include "ui/data/cxTextSearch.h"
#include "ui/data/cxVariants.h"

// The set is built on the first call and shared after that. Readers compare a field's type class
// with its members by pointer, so telling whether a field can be read straight from the buffers
// costs a few comparisons per run of records.
const TcxFilterReadTypes& cxFilterReadTypes()
{
    static const TcxFilterReadTypes types;
    return types;
}

namespace {

// The numbers of one stored type, read from the records' buffers.
template <typename T>
void dcReadNumbers(const TcxDataStorage& AStorage, int APosition, const intptr_t* ARecords, size_t ACount,
                   double* ANumbers, bool* AHave)
{
    // A slot is one flag byte followed by the value. With APosition 8, byte 8 tells whether there
    // is a value and an int32_t lies in bytes 9 to 12. That address need not be aligned, so the
    // value is copied out with memcpy instead of being read through a pointer.
    const intptr_t count = AStorage.GetRecordCount();
    for (size_t i = 0; i < ACount; ++i) {
        const intptr_t record = ARecords[i];
        // A record index outside the storage gives no buffer and so counts as having no number.
        const uint8_t* buffer = record >= 0 && record < count ? AStorage.MainRecordBuffer(static_cast<int>(record)) : nullptr;
        bool have = buffer && buffer[APosition];
        if (have) {
            T value;
            std::memcpy(&value, buffer + APosition + 1, sizeof value);
            ANumbers[i] = static_cast<double>(value);
            // NaN is reported as no number, because it compares false with everything and would
            // give a filter no usable order. A caller must look at AHave before ANumbers: where
            // the flag is clear, the number may not have been written at all.
            have = !std::isnan(ANumbers[i]);
        }
        AHave[i] = have;
    }
}

}  // namespace

// Whole numbers of up to 32 bits and doubles order as their values do; a
// date, a currency or a 64-bit number keeps to the general comparison.
void TcxCustomDataController::StoredFilterNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                                  double* ANumbers, bool* AHave) const
{
    TcxValueDef* def = AField->GetDefinition();
    // With a data source attached nothing is read from the storage. The type stays null, the last
    // branch clears all the flags, and the caller has to get the values another way.
    const TcxValueTypeClass type = def && !FProvider->GetDataSource() ? def->GetTypeClass() : nullptr;
    const TcxFilterReadTypes& types = cxFilterReadTypes();
    // The argument serves for its type alone: read(int16_t()) picks the two-byte reader, and the
    // zero passed in is not used.
    auto read = [&](auto AValue) {
        dcReadNumbers<decltype(AValue)>(*FStorage, def->GetPosition(), ARecords, ACount, ANumbers, AHave);
    };
    if (type && type == types.Integer)
        read(int32_t());
    else if (type && type == types.Smallint)
        read(int16_t());
    else if (type && type == types.Word)
        read(uint16_t());
    else if (type && type == types.Float)
        read(double());
    else
        std::fill(AHave, AHave + ACount, false);
}

bool TcxCustomDataController::GetFilterDataNumber(int ARecordIndex, TcxCustomDataField* AField, double& ANumber)
{
    // The single record goes through the run reader as a run of one, so both ways of asking give
    // the same answer. ANumber may be left unset when the result is false.
    const intptr_t record = ARecordIndex;
    bool have;
    StoredFilterNumbers(AField, &record, 1, &ANumber, &have);
    return have;
}

void TcxCustomDataController::GetFilterDataNumbers(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                                   double* ANumbers, bool* AHave)
{
    StoredFilterNumbers(AField, ARecords, ACount, ANumbers, AHave);
}

// A String value's text is kept on the heap; the slot holds where.
const String* TcxCustomDataController::GetFilterDataText(int ARecordIndex, TcxCustomDataField* AField)
{
    // The result points at the String the record's slot refers to, so it is borrowed and not a
    // copy. It is null when the field is not stored as text, the record is out of range or the
    // slot holds no value.
    const intptr_t record = ARecordIndex;
    const String* text;
    StoredFilterTexts(AField, &record, 1, &text);
    return text;
}

// A data source that keeps its texts in place is read there for a run of
// records; one record at a time asks GetValue as before.
void TcxCustomDataController::GetFilterDataTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                                 const String** ATexts)
{
    // The data source is asked for the run only if it can answer for all of it. Otherwise
    // StoredFilterTexts takes over, and with a data source attached that yields null for each
    // record of the run.
    if (ProviderTextsInPlace(AField, ARecords, ACount))
        FProvider->GetTexts(AField, ARecords, ACount, ATexts);
    else
        StoredFilterTexts(AField, ARecords, ACount, ATexts);
}

// The texts StoredFilterTexts reads, each searched as soon as it is read:
// one loop, so that the reads of the next records overlap the search. A
// data source's texts are read a run ahead of their search instead, where
// the call per text overlaps the search of the texts before.
bool TcxCustomDataController::SearchFilterDataTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                                    const TcxTextContains& ASearch, bool AAccepts, bool* AResults,
                                                    size_t& ADecided)
{
    // False means this route does not apply, and ADecided is then left alone. True means the first
    // ADecided results are filled in, which can be fewer than ACount and even none.
    TcxValueDef* def = AField->GetDefinition();
    if (!def || FProvider->GetDataSource() || def->GetTypeClass() != cxFilterReadTypes().Text) return false;
    const int position = def->GetPosition();
    const auto count = static_cast<size_t>(FStorage->GetRecordCount());
    const uint8_t* const* buffers = FStorage->MainRecordBuffers();
    size_t i = 0;
    for (; i < ACount; ++i) {
        const auto record = static_cast<size_t>(ARecords[i]);  // a negative one is past the count too
        const uint8_t* buffer = record < count ? buffers[record] : nullptr;
        // The run ends at the first record without a usable text: out of range, no value, null or
        // empty. If the third record of ten has no value, ADecided comes back as 2 and the caller
        // has to decide from the third record on.
        if (!buffer || !buffer[position]) break;
        const String* text;
        std::memcpy(&text, buffer + position + 1, sizeof text);
        if (!text || text->empty()) break;
        // Comparing with AAccepts lets one loop serve both senses: with true a record passes when
        // the text is found, with false when it is not.
        AResults[i] = ASearch.InRunText(text->data(), text->size(), text) == AAccepts;
    }
    ADecided = i;
    return true;
}

// A data source makes its value at every call and stores nothing to read
// directly: each record is asked once, and the value goes to the test as made.
// The texts of a source that keeps them in place are read as stored ones.
bool TcxCustomDataController::GetFilterDataValues(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                                  TcxFilterCriteriaItem::TRecordValueSink ASink, void* AContext)
{
    // Stored values and texts kept in place are refused here, since they have quicker ways of
    // being read. False means the sink has not been called.
    if (!FProvider->GetDataSource() || ProviderTextsInPlace(AField, ARecords, ACount)) return false;
    if (ProviderReadsRun(AField, ARecords, ACount)) {
        FProvider->GetValues(AField, ARecords, ACount, ASink, AContext);
        return true;
    }
    // A run with an internal field or a negative record index cannot go to the provider whole, so
    // each value is asked for singly. The sink is given the place in the run, not the record
    // index.
    for (size_t i = 0; i < ACount; ++i) ASink(AContext, i, GetFilterDataValue(static_cast<int>(ARecords[i]), AField));
    return true;
}

// A run with an internal record is left to GetFilterDataValues, which asks
// for it as GetFilterDataValue does.
bool TcxCustomDataController::GetFilterDataMadeNumbers(TcxCustomDataField* AField, const intptr_t* ARecords,
                                                       size_t ACount, double* ANumbers, size_t& ARead,
                                                       Variant& AOther)
{
    // Unlike GetFilterDataValues this has no record-by-record fallback: a run the provider cannot
    // take whole is refused before any output is touched.
    if (!FProvider->GetDataSource() || !ProviderReadsRun(AField, ARecords, ACount)) return false;
    FProvider->GetNumbers(AField, ARecords, ACount, ANumbers, ARead, AOther);
    return true;
}

// What GetInternalValue would ask the provider, for the whole run at once
// (no internal record among them: every sign bit clear).
bool TcxCustomDataController::ProviderReadsRun(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount)
{
    // The sign bit of the combined value is set as soon as one index is negative: 5, -1 and 7
    // together give a negative number, 5 and 7 do not. The loop needs no branch, and an empty run
    // passes.
    intptr_t signs = 0;
    for (size_t i = 0; i < ACount; ++i) signs |= ARecords[i];
    return !AField->GetInternal() && signs >= 0;
}

bool TcxCustomDataController::ProviderTextsInPlace(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount)
{
    // The order of the tests matters: the provider is asked about the field only once a data
    // source is known to exist and the run is known to be readable as a whole.
    return FProvider->GetDataSource() && ProviderReadsRun(AField, ARecords, ACount) && FProvider->ReadsTextsInPlace(AField);
}

// Read straight from the buffers, for every record a filter tests.
void TcxCustomDataController::StoredFilterTexts(TcxCustomDataField* AField, const intptr_t* ARecords, size_t ACount,
                                                const String** ATexts) const
{
    // All of ATexts is filled in either way. A field that is not stored text gets nulls
    // throughout, so a caller needs no separate sign that the route did not apply.
    TcxValueDef* def = AField->GetDefinition();
    if (!def || FProvider->GetDataSource() || def->GetTypeClass() != cxFilterReadTypes().Text) {
        std::fill(ATexts, ATexts + ACount, nullptr);
        return;
    }
    const int position = def->GetPosition();
    // The buffers in locals: the texts handed over are pointers too, and
    // the compiler would read the storage's list again after each.
    const auto count = static_cast<size_t>(FStorage->GetRecordCount());
    const uint8_t* const* buffers = FStorage->MainRecordBuffers();
    for (size_t i = 0; i < ACount; ++i) {
        const auto record = static_cast<size_t>(ARecords[i]);  // a negative one is past the count too
        const uint8_t* buffer = record < count ? buffers[record] : nullptr;
        const String* text = nullptr;
        if (buffer && buffer[position]) {
            std::memcpy(&text, buffer + position + 1, sizeof text);
            // The text is a block of its own, which the caller reads next:
            // it is fetched meanwhile.
            __builtin_prefetch(text);
        }
        ATexts[i] = text;
    }
}

namespace {
// These are bits of FKeptStates and may be combined. The StateFlags of a saved group also use 1
// and 2, but there they mean that this one group was expanded or selected.
constexpr int KeepExpansion = 1;
constexpr int KeepSelection = 2;
}  // namespace

// ---- focusing info -------------------------------------------------------------------

void TcxDataFocusingInfo::AssignFrom(const TcxDataFocusingInfo& ASource)
{
    // ForceReport is cleared and not copied: it asks for one particular report, set by
    // MarkFocusedRecordChanged, and is not part of where the focus stands.
    FocusLevel = ASource.FocusLevel;
    LastRecord = ASource.LastRecord;
    FocusRecord = ASource.FocusRecord;
    FocusRow = ASource.FocusRow;
    ForceReport = false;
}

bool TcxDataFocusingInfo::IsSameFocus(const TcxDataFocusingInfo& AOther) const
{
    // Record and level together identify the focus, as a group row and a record row can show the
    // same record. The row number counts only while a sorting change is pending; at other times a
    // mere shift of rows is not a change of focus.
    if (FocusRecord != AOther.FocusRecord || FocusLevel != AOther.FocusLevel) return false;
    return !FOwner->PendingChanges.Contains(icSorting) || FocusRow == AOther.FocusRow;
}

void TcxDataFocusingInfo::TakeCurrentRecord()
{
    FocusLevel = -1;
    FocusRecord = FOwner->GetController()->GetCurrentRecordIndex();
}

void TcxDataFocusingInfo::Resolve()
{
    // The record is taken from the controller's current record and not from the row itself. The
    // two can disagree, which ChangeFocusedRow checks for right after calling this. A row outside
    // the list leaves no focused record and no level.
    if (FocusRow >= 0 && FocusRow < FOwner->GetRowCount()) {
        FocusLevel = FOwner->GetRowInfo(FocusRow).Level;
        FocusRecord = FOwner->GetController()->GetCurrentRecordIndex();
    } else {
        FocusLevel = FocusRecord = -1;
    }
    LastRecord = FocusRecord;
}

// ---- selection ------------------------------------------------------------------------

void TcxDataSelection::InsertItem(int AIndex, int ARowIndex, int ALevel, int ARecordIndex)
{
    // Nothing is reported from here. ChangeRowSelection calls Changed itself after inserting,
    // while RestoreStates puts items back without marking a new selection change.
    FItems.insert(FItems.begin() + AIndex, TcxDataSelectionItem{ALevel, ARecordIndex, ARowIndex});
    // The items stay in row order: FindByRowIndex searches them by halves.
    assert(AIndex == 0 || FItems[static_cast<size_t>(AIndex) - 1].ItemRow <= ARowIndex);
    assert(AIndex + 1 == Count() || ARowIndex <= FItems[static_cast<size_t>(AIndex) + 1].ItemRow);
}

void TcxDataSelection::DeleteItem(int AIndex)
{
    // The anchor is a row number, so it is compared before the item is erased, while its row can
    // still be read.
    if (Items(AIndex).ItemRow == Anchor) ClearAnchor();
    FItems.erase(FItems.begin() + AIndex);
}

// Shrinking goes through DeleteItem from the end, so that the anchor is cleared when its row goes.
// Growing appends items whose row and record both equal their place in the list: going from 2 to 4
// adds rows 2 and 3, which keeps the row order if the earlier items had the same form.
void TcxDataSelection::SetItemCount(int ACount)
{
    while (Count() > ACount) DeleteItem(Count() - 1);
    while (Count() < ACount) FItems.push_back({0, Count(), Count()});
}

bool TcxDataSelection::FindByRowIndex(int ARowIndex, int& AIndex) const
{
    // On a miss AIndex is the place where the row would have to be inserted, and
    // ChangeRowSelection uses it for that. With rows 2, 5 and 9 selected, asking for 6 returns
    // false with AIndex 2.
    auto it = std::lower_bound(FItems.begin(), FItems.end(), ARowIndex,
                               [](const TcxDataSelectionItem& item, int row) { return item.ItemRow < row; });
    AIndex = static_cast<int>(it - FItems.begin());
    return it != FItems.end() && it->ItemRow == ARowIndex;
}

void TcxDataSelection::Changed()
{
    if (OnChanged) OnChanged();
}

void TcxDataSelection::RemoveAll()
{
    // An empty selection is left without a report, so that clearing it again does not set off an
    // update.
    if (FItems.empty()) return;
    ClearItems();
    Changed();
}

void TcxDataSelection::Reset()
{
    // Unlike RemoveAll this drops the anchor as well and reports even if nothing was selected. It
    // is used where the selected rows have lost their meaning, as when a grouping field goes away.
    ClearAnchor();
    ClearItems();
    Changed();
}

void TcxDataSelection::RemoveItem(int AIndex)
{
    DeleteItem(AIndex);
    Changed();
}

int TcxDataSelection::FindGroupItem(int AGroupIndex) const
{
    // Level -1 marks an item that stands for a group, and its ItemRecord then holds a group index
    // instead of a record index. The list is ordered by row, so looking for a group or a record
    // takes a walk from the start.
    for (int i = 0; i < Count(); ++i)
        if (Items(i).ItemLevel == -1 && Items(i).ItemRecord == AGroupIndex) return i;
    return -1;
}

int TcxDataSelection::FindRecordItem(int ARecordIndex) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i).ItemLevel != -1 && Items(i).ItemRecord == ARecordIndex) return i;
    return -1;
}

void TcxDataSelection::SortByRow()
{
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TcxDataSelectionItem& a, const TcxDataSelectionItem& b) { return a.ItemRow < b.ItemRow; });
}

void TcxDataSelection::DropRecordItems(const std::function<bool(int)>& AKeep)
{
    // Group items pass untouched because their ItemRecord is no record index. The anchor is only
    // noted during the removal and cleared afterwards, once, and the change is likewise reported
    // once however many items went.
    const int anchor = Anchor;
    bool anchorDropped = false;
    auto end = std::remove_if(FItems.begin(), FItems.end(), [&](const TcxDataSelectionItem& item) {
        if (item.ItemLevel == -1 || AKeep(item.ItemRecord)) return false;
        if (item.ItemRow == anchor) anchorDropped = true;
        return true;
    });
    if (end == FItems.end()) return;
    FItems.erase(end, FItems.end());
    if (anchorDropped) ClearAnchor();
    Changed();
}

TcxSelectionChangedInfo* TcxSelectionChangedInfo::CreateForRows(int ARowIndex1, int ARowIndex2)
{
    // The new object is handed to the caller as a bare pointer. A row of -1 stands for no row, and
    // the same row given twice is listed once: rows 3 and 3 give a list of just 3.
    auto* info = new TcxSelectionChangedInfo;
    if (ARowIndex1 != -1) info->ChangedRows.push_back(ARowIndex1);
    if (ARowIndex2 != -1 && ARowIndex2 != ARowIndex1) info->ChangedRows.push_back(ARowIndex2);
    return info;
}

// ---- the row engine ---------------------------------------------------------------

TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* AController)
    : Focus(this), PrevFocus(this), FController(AController)
{
    // The list callbacks only mark what is out of date. The recalculation waits for CheckUpdate,
    // so several list changes inside one bracket cost one update.
    SortingFields.OnChanged = [this] { AddChange(icSorting); };
    GroupingFields.OnChanged = [this] {
        // Groups are made from neighbouring records with equal keys, so a change of grouping needs
        // the records sorted anew and the summaries taken again.
        AddChange(icGrouping);
        AddChange(icSorting);
        AddChange(icSummary);
    };
    Selection.reset(AController->CreateSelection());
    Selection->OnChanged = [this] {
        AddChange(icSelection);
        // When the summaries cover the selected records only, a change of selection changes their
        // values too.
        if (FController->GetSummary()->GetOptions().Contains(soSelectedRecords)) AddChange(icSummary);
    };
}

TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() = default;

void TcxCustomDataControllerInfo::EndChanges()
{
    // Each BeginChanges needs one EndChanges. In nested brackets the inner ones only lower the
    // depth, and the outermost runs the update.
    --UpdateDepth;
    CheckUpdate();
}

void TcxCustomDataControllerInfo::CheckUpdate()
{
    // Changes marked while Recalculating is set do not start a second update inside the first.
    // They land in the same PendingChanges, which Update hands on when it finishes.
    if (!PendingChanges.Empty() && UpdateDepth == 0 && !Recalculating) Update();
}

void TcxCustomDataControllerInfo::Refresh()
{
    AddRefreshChanges();
    CheckUpdate();
}

void TcxCustomDataControllerInfo::AddRefreshChanges()
{
    AddChange(icLoad);
    if (!FController->AreSummariesFrozen()) AddChange(icSummary);
    if (SortingFields.Count() > 0) AddChange(icSorting);
    if (GroupingFields.Count() > 0) AddChange(icGrouping);
}

void TcxCustomDataControllerInfo::ResetFocusing()
{
    AddChange(icResetFocusedRow);
    // The row is not looked up here. The focus is set to the controller's current record with
    // level -1, and RestoreFocus finds the row for it during the update.
    Focus.TakeCurrentRecord();
    CheckUpdate();
}

void TcxCustomDataControllerInfo::MarkSummaryChanged(bool ALayoutOnly)
{
    AddChange(ALayoutOnly ? icLayout : icSummary);
    CheckUpdate();
}

void TcxCustomDataControllerInfo::MarkExpanding()
{
    // This only marks the change, since it is called in the middle of row lookups. The flag makes
    // Update work out the selected rows again, as opening a group moves the rows below it.
    AddChange(icExpanding);
    ExpansionChanged = true;
}

void TcxCustomDataControllerInfo::MarkFocusedRecordChanged(bool APrevChanged)
{
    AddChange(icFocusedRecord);
    if (APrevChanged) PrevFocus.ForceReport = true;
}

void TcxCustomDataControllerInfo::ResetRecordList(bool AWrite)
{
    // Groups name positions of the old list: they go too, after their
    // expansion was noted, and come back with the next grouping pass.
    if (IsGrouped()) {
        // The states are noted before ClearGroups, because the path of a group is read through its
        // first record in the old list.
        SaveStatesBeforeRecordsMove();
        Groups.ClearGroups();
        AddChange(icGrouping);
    }
    FRecordChange.Settled = false;
    const int count = FController->GetRecordCount();
    VisibleRecords.resize(static_cast<size_t>(count));
    // Without AWrite the list has the right length but no meaningful contents. Update uses that
    // only together with FilterRecords(true), which takes the records by number and writes the
    // list itself.
    if (AWrite) std::iota(VisibleRecords.begin(), VisibleRecords.end(), 0);
    VisibleRecordsChanged();
}

// ---- rows -------------------------------------------------------------------------

void TcxCustomDataControllerInfo::CheckRowIndex(int ARowIndex) const
{
    if (ARowIndex < 0 || ARowIndex >= GetRowCount()) cxDataRaiseError(cxSDataRowIndexError);
}

int TcxCustomDataControllerInfo::GetRowCount() const
{
    // With groups the rows are those the group store counts; without them a row number and a
    // position in VisibleRecords are the same thing.
    return IsGrouped() ? Groups.RowCount() : VisibleRecordCount();
}

int TcxCustomDataControllerInfo::GetRecordPos(int ARecordIndex) const
{
    // The record-to-position map is rebuilt once per change of the list, so
    // that focusing and selecting by record stay constant time. The first
    // question after a change (often the only one: where the focused record
    // went) is answered by one scan, cheaper than making the map.
    if (ARecordIndex < 0) return -1;
    if (!FPosValid && !FPosAsked) {
        FPosAsked = true;
        auto it = std::find(VisibleRecords.begin(), VisibleRecords.end(), ARecordIndex);
        return it == VisibleRecords.end() ? -1 : static_cast<int>(it - VisibleRecords.begin());
    }
    if (!FPosValid) {
        int size = FController->GetRecordCount();
        // The map is made large enough for the highest record in the list as well, in case the
        // list still names records past the controller's present count.
        for (int r : VisibleRecords) size = std::max(size, r + 1);
        FPosOfRecord.assign(static_cast<size_t>(size), -1);
        for (size_t i = 0; i < VisibleRecords.size(); ++i)
            if (VisibleRecords[i] >= 0) FPosOfRecord[static_cast<size_t>(VisibleRecords[i])] = static_cast<int>(i);
        FPosValid = true;
    }
    if (ARecordIndex < 0 || ARecordIndex >= static_cast<int>(FPosOfRecord.size())) return -1;
    return FPosOfRecord[static_cast<size_t>(ARecordIndex)];
}

bool TcxCustomDataControllerInfo::IsGroupsAlwaysExpanded() const
{
    return FController->GetOptions().Contains(dcoGroupsAlwaysExpanded);
}

TcxRowInfo TcxCustomDataControllerInfo::GetRowInfo(int ARowIndex) const
{
    CheckRowIndex(ARowIndex);
    TcxRowInfo info;
    if (IsGrouped())
        info = Groups.GetRowInfo(ARowIndex);
    else
        info.RecordIndex = ARowIndex;
    // Up to here RecordIndex held a position in VisibleRecords; this turns it into the record.
    // Callers depend on that, for example when they compare it with Focus.FocusRecord.
    info.RecordIndex = GetRecordIndex(info.RecordIndex);
    return info;
}

int TcxCustomDataControllerInfo::RowOfRecordPos(int AGroup, int APos, bool AMakeVisible)
{
    if (AGroup < 0) return -1;
    // When the row need not be made visible, a record inside a hidden or collapsed group has no
    // row and gives -1. Otherwise the parents are opened first and the group's RowIndex is read
    // after that, because opening groups moves rows.
    if (AMakeVisible) {
        if (Groups.ExpandParents(AGroup, true)) MarkExpanding();
    } else if (!Groups.IsGroupVisible(AGroup) || !Groups.Groups(AGroup).Expanded) {
        return -1;
    }
    const TcxDataGroupInfo& g = Groups.Groups(AGroup);
    // The group's own row comes before its records, hence the 1. A group at row 4 whose records
    // start at position 10 shows position 12 at row 4 + 12 - 10 + 1 = 7.
    return g.RowIndex + APos - g.BeginIndex + 1;
}

int TcxCustomDataControllerInfo::RowOfGroupLevel(int AGroupIndex, int ALevel)
{
    int g = AGroupIndex;
    // The climb goes on only while the group is its parent's first child, so the row found still
    // begins with the same record. Level -1 matches no group, so it leads to the outermost group
    // that begins with this record.
    while (Groups.Groups(g).Level != ALevel) {
        int parent = Groups.Groups(g).Parent;
        if (parent < 0 || Groups.Groups(parent).BeginIndex != g) break;
        g = parent;
    }
    if (Groups.Groups(g).Parent >= 0 && Groups.ExpandParents(g, false)) MarkExpanding();
    return Groups.Groups(g).RowIndex;
}

int TcxCustomDataControllerInfo::GetRowIndexByRecordIndex(int ARecordIndex, bool AMakeVisible)
{
    int pos = GetRecordPos(ARecordIndex);
    if (pos < 0) return -1;
    if (!IsGrouped()) return pos;
    int row = RowOfRecordPos(Groups.DeepestGroupOfPos(pos), pos, AMakeVisible);
    // Opening parents only marks the change, so the update is asked for here. During a running
    // update or inside a bracket CheckUpdate does nothing.
    if (ExpansionChanged) CheckUpdate();
    return row;
}

int TcxCustomDataControllerInfo::GetNearestRowIndex(int ARowIndex) const
{
    CheckRowIndex(ARowIndex);
    const int count = GetRowCount();
    const bool hasNext = ARowIndex + 1 < count;
    const bool hasPrev = ARowIndex > 0;
    // Without groups the next row is taken, then the previous one, and a sole row gives itself.
    // With groups a neighbour of the same level comes first: for a record row followed by a group
    // row and preceded by a record, the answer is the record before it.
    if (!IsGrouped()) return hasNext ? ARowIndex + 1 : (hasPrev ? ARowIndex - 1 : ARowIndex);
    const int level = GetRowInfo(ARowIndex).Level;
    if (hasNext && GetRowInfo(ARowIndex + 1).Level == level) return ARowIndex + 1;
    if (hasPrev && GetRowInfo(ARowIndex - 1).Level == level) return ARowIndex - 1;
    if (!hasNext) return hasPrev ? ARowIndex - 1 : ARowIndex;
    return ARowIndex + 1;
}

// ---- focus ------------------------------------------------------------------------

int TcxCustomDataControllerInfo::GetFocusedRecordIndex() const
{
    const int row = Focus.FocusRow;
    // The focused row can be past the end while the rows are being changed, so it is checked here,
    // where GetRowInfo would raise an error.
    if (row < 0 || row >= GetRowCount()) return -1;
    return GetRowInfo(row).RecordIndex;
}

bool TcxCustomDataControllerInfo::CanFocusRow(int ARowIndex)
{
    // The flag marks the time in which the controller is being asked, and the guard clears it even
    // if the question raises. Row -1, no focus, is asked about as record -1.
    AskingFocusChange = true;
    auto done = guard::on_exit([&] { AskingFocusChange = false; });
    const int record = ARowIndex < 0 ? -1 : GetRowInfo(ARowIndex).RecordIndex;
    return FController->CanFocusRecord(record);
}

void TcxCustomDataControllerInfo::ChangeFocusedRow(int ARowIndex, bool ASkipCheck)
{
    // Without rows the upper bound is -1, so any request becomes no focus.
    ARowIndex = std::clamp(ARowIndex, -1, GetRowCount() - 1);
    if (ARowIndex == Focus.FocusRow) return;
    FocusChanging = true;
    // PrevFocus keeps the state from before the first change still waiting to be reported. Moving
    // from row 2 to 5 and then to 7 in one bracket is compared and reported as a move from 2 to 7.
    if (!PendingChanges.Contains(icFocusedRow)) PrevFocus.AssignFrom(Focus);
    bool allowed = false;
    // The focus is settled and reported whether or not the can-focus question raised.
    auto settle = guard::on_exit([&] {
        // The row count is read again here, because the question to the controller or
        // BeforeFocusedRowChange may have changed the rows in the meantime.
        const int count = GetRowCount();
        if (Focus.FocusRow >= count) Focus.FocusRow = -1;
        if (PrevFocus.FocusRow >= count) PrevFocus.FocusRow = -1;
        if (PrevFocus.FocusRow >= 0 || allowed) {
            Focus.Resolve();
            // Resolve took the controller's current record. If the row shows another one, the
            // record wins and the focus moves to the row of that record, or to -1 if it has none.
            if (Focus.FocusRow >= 0 && GetRowInfo(Focus.FocusRow).RecordIndex != Focus.FocusRecord) {
                Focus.FocusRow = std::clamp(FindRowOfFocusedRecord(false), -1, GetRowCount() - 1);
                Focus.LastRecord = Focus.FocusRecord;
            }
        }
        // Only a real difference from PrevFocus marks changes and notifies the controller. A
        // refused move normally ends here with nothing to report.
        if (!Focus.IsSameFocus(PrevFocus)) {
            AddChange(icFocusedRow);
            AddChange(icFocusedRecord);
            if (FController->IsSingleSelect() && FController->GetSummary()->GetOptions().Contains(soSelectedRecords))
                AddChange(icSummary);
            FController->DoFocusedRecordChanged();
            if (FController->IsSingleSelect()) FController->SetFocusedSelected(true);
        }
        FocusChanging = false;
    });
    allowed = ASkipCheck || CanFocusRow(ARowIndex);
    if (allowed) {
        // The controller is told before FocusRow is set, so it can still see the old focus while
        // it prepares for the new row.
        FController->BeforeFocusedRowChange(ARowIndex);
        Focus.FocusRow = ARowIndex;
    }
}

void TcxCustomDataControllerInfo::ForceFocusRow(int ARowIndex)
{
    // The focus is forgotten first so that ChangeFocusedRow does not leave early on account of the
    // old row. The can-focus question is still asked.
    Focus.Reset();
    ChangeFocusedRow(ARowIndex, false);
}

void TcxCustomDataControllerInfo::FocusRowInBracket(int ARowIndex)
{
    // The bracket holds back the update until the focus has settled; the guard closes it even if
    // the change raises.
    BeginChanges();
    auto done = guard::on_exit([&] { EndChanges(); });
    ChangeFocusedRow(ARowIndex, false);
}

int TcxCustomDataControllerInfo::FindRowOfFocusedRecord(bool AExpandNothing)
{
    const int record = Focus.FocusRecord;
    if (record < 0) return -1;
    // A record that the filter has taken out of the list has no position and therefore no row.
    const int pos = GetRecordPos(record);
    if (pos < 0) return -1;
    if (!IsGrouped()) return pos;
    const int g = Groups.DeepestGroupOfPos(pos);
    if (g < 0) return -1;
    const int level = Focus.FocusLevel;
    const int levelCount = Groups.LevelCount();
    const TcxDataGroupInfo& group = Groups.Groups(g);
    if (!AExpandNothing) {
        // A level equal to LevelCount is a record row and -1 stands for an unspecified level.
        // Anything between is a group row, whose focus should stay on a group of that same level.
        if (level != -1 && level != levelCount) {
            if (pos == group.BeginIndex) return RowOfGroupLevel(g, level);
            // A focused group row stays on its group when its record is no
            // longer the group's first: the group's row, not the record's.
            int a = g;
            while (a >= 0 && Groups.Groups(a).Level != level) a = Groups.Groups(a).Parent;
            if (a >= 0) {
                if (Groups.ExpandParents(a, false)) MarkExpanding();
                return Groups.Groups(a).RowIndex;
            }
        }
        // With an unspecified level a record that starts its group is shown by the outermost group
        // row beginning with it. With two levels and a record at position 0, that is the top
        // group's row, not the record's own.
        if (level == -1 && pos == group.BeginIndex) return RowOfGroupLevel(g, -1);
        int row = RowOfRecordPos(g, pos, true);
        return row;
    }
    // From here on nothing is opened. If the focused row itself is hidden, the answer is the
    // RowIndex of the enclosing group at the wanted level, the deepest level for a record row.
    const bool visible = Groups.IsGroupVisible(g);
    if (level == levelCount && visible && group.Expanded) return group.RowIndex + pos - group.BeginIndex + 1;
    if (level == -1 && visible) return group.RowIndex;
    const int wanted = (level == levelCount || level == -1) ? levelCount - 1 : level;
    int a = g;
    while (a >= 0 && Groups.Groups(a).Level != wanted) a = Groups.Groups(a).Parent;
    return a < 0 ? -1 : Groups.Groups(a).RowIndex;
}

void TcxCustomDataControllerInfo::RefocusAfterCollapse()
{
    const int row = FindRowOfFocusedRecord(true);
    if (row != Focus.FocusRow) ChangeFocusedRow(row, false);
}

void TcxCustomDataControllerInfo::RestoreFocus()
{
    const int row = FindRowOfFocusedRecord(false);
    const int focused = Focus.FocusRow;
    // A row that already shows the focused record keeps the focus, even if the lookup prefers
    // another row for the same record. Otherwise the focus moves without asking the controller,
    // since the record stays and merely its row has changed.
    if (row != focused &&
        (focused < 0 || focused >= GetRowCount() || GetRowInfo(focused).RecordIndex != Focus.FocusRecord))
        ChangeFocusedRow(row, true);
    if (PendingChanges.Contains(icFocusedRow) && PrevFocus.FocusRow >= GetRowCount()) PrevFocus.FocusRow = -1;
    // The mark is set by FilterRecords when a filter chosen by the user took records away. It
    // waits until no row has the focus, and it is cleared before the first row is focused so that
    // this happens once.
    if (FController->FocusFirstRowMark && Focus.FocusRow == -1 && !FController->IsNewItemRowFocused()) {
        FController->FocusFirstRowMark = false;
        if (FController->GetProvider()->LocateDepth == 0) ForceFocusRow(0);
    }
}

// ---- selection ------------------------------------------------------------------------

void TcxCustomDataControllerInfo::ChangeRowSelection(int ARowIndex, bool ASelect)
{
    CheckRowIndex(ARowIndex);
    int index;
    const bool found = Selection->FindByRowIndex(ARowIndex, index);
    if (found && !ASelect) {
        Selection->RemoveItem(index);
    } else if (!found && ASelect) {
        const TcxRowInfo info = GetRowInfo(ARowIndex);
        if (FController->CanSelectRecord(info.RecordIndex)) {
            // A group row is remembered by its group index with level -1, a record row by its
            // level and record. Row numbers change with each expansion or sort, and these are what
            // RecalculateSelectionRows finds the new rows by.
            if (IsGrouped() && info.Level < Groups.LevelCount())
                Selection->InsertItem(index, ARowIndex, -1, Groups.GroupIndexOfRow(ARowIndex, -1));
            else
                Selection->InsertItem(index, ARowIndex, info.Level, info.RecordIndex);
            Selection->Changed();
        }
    }
    CheckUpdate();
}

void TcxCustomDataControllerInfo::ClearSelection()
{
    Selection->RemoveAll();
    CheckUpdate();
}

bool TcxCustomDataControllerInfo::IsRowSelected(int ARowIndex) const
{
    CheckRowIndex(ARowIndex);
    int index;
    return Selection->FindByRowIndex(ARowIndex, index);
}

void TcxCustomDataControllerInfo::RecalculateSelectionRows()
{
    // Rows are looked up without opening groups, so a selected record in a collapsed group stays
    // selected with row -1. The list must be sorted afterwards, as FindByRowIndex searches by
    // halves; the items with -1 come first.
    for (int i = 0; i < Selection->Count(); ++i) {
        TcxDataSelectionItem& item = Selection->Items(i);
        if (item.ItemLevel == -1)
            item.ItemRow = item.ItemRecord >= 0 && item.ItemRecord < Groups.Count()
                               ? Groups.Groups(item.ItemRecord).RowIndex
                               : -1;
        else
            item.ItemRow = GetRowIndexByRecordIndex(item.ItemRecord, false);
    }
    Selection->SortByRow();
}

void TcxCustomDataControllerInfo::CorrectSelection(int ARecordCount)
{
    // With a count of 10, items for record 10 and above are dropped; items for groups stay.
    Selection->DropRecordItems([ARecordCount](int record) { return record < ARecordCount; });
}

// ---- sorting and grouping lists -----------------------------------------------------

void TcxCustomDataControllerInfo::NotifyControllerSortingChanging() { FController->PostBeforeSortingChange(); }

void TcxCustomDataControllerInfo::ChangeSortOrder(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder)
{
    NotifyControllerSortingChanging();
    SortingFields.ApplySortOrder(AField, ASortOrder);
    GroupingFields.SyncSortOrders(SortingFields);
    CheckUpdate();
}

void TcxCustomDataControllerInfo::ChangeSortIndex(TcxCustomDataField* AField, int ASortIndex)
{
    // A field that is not sorted is ignored. Since the field was found, the list has at least one
    // entry and the bounds of the clamp are in order. The controller is told only when the field
    // really moves.
    int index = SortingFields.IndexOfField(AField);
    if (index < 0) return;
    ASortIndex = std::clamp(ASortIndex, 0, SortingFields.Count() - 1);
    if (ASortIndex == index) return;
    NotifyControllerSortingChanging();
    FController->SortingChangedMark = true;
    SortingFields.MoveEntry(index, ASortIndex);
    CheckUpdate();
}

void TcxCustomDataControllerInfo::ClearSorting(bool AKeepGrouped)
{
    const int before = SortingFields.Count();
    if (before == 0) return;
    NotifyControllerSortingChanging();
    if (AKeepGrouped) {
        // The walk goes backwards because deleting an entry shifts those after it.
        for (int i = SortingFields.Count() - 1; i >= 0; --i)
            if (GroupingFields.IndexOfField(SortingFields.Entries(i).Field) < 0) SortingFields.DeleteEntry(i);
    } else {
        SortingFields.RemoveAll();
    }
    GroupingFields.SyncSortOrders(SortingFields);
    if (SortingFields.Count() != before) FController->SortingChangedMark = true;
    CheckUpdate();
}

void TcxCustomDataControllerInfo::ChangeGrouping(TcxCustomDataField* AField, int AGroupIndex)
{
    const int current = GroupingFields.IndexOfField(AField);
    // Asking for the place a field already has, or a negative place for a field that is not
    // grouped, changes nothing and notifies nobody.
    if (current == AGroupIndex || (current < 0 && AGroupIndex < 0)) return;
    NotifyControllerSortingChanging();
    FController->GroupingChangedMark = true;
    GroupingFields.PlaceField(AField, AGroupIndex);
    GroupingFields.SyncSortOrders(SortingFields);
    CheckUpdate();
}

void TcxCustomDataControllerInfo::ClearGrouping()
{
    if (GroupingFields.Count() == 0) return;
    NotifyControllerSortingChanging();
    FController->GroupingChangedMark = true;
    GroupingFields.RemoveAll();
    CheckUpdate();
}

void TcxCustomDataControllerInfo::RemoveField(TcxCustomDataField* AField)
{
    // The field is taken out of every list here that holds a pointer to it, the saved states
    // included. No update is started: the changes stay pending until the next CheckUpdate outside
    // a bracket.
    SortingFields.RemoveField(AField);
    AllSortingFields.RemoveField(AField);
    if (GroupingFields.IndexOfField(AField) >= 0) {
        GroupingFields.RemoveField(AField);
        // Group items hold indexes into groups that are about to be built differently, so the
        // selection cannot be carried over.
        Selection->Reset();
    }
    GroupingFields.SyncSortOrders(SortingFields);
    FSavedFields.clear();
    FSavedGroups.clear();
    FKeptStates = 0;
    // The group store must not keep a field that is going away.
    if (IsGrouped()) {
        Groups.ClearGroups();
        AddChange(icGrouping);
    }
}

void TcxCustomDataControllerInfo::FieldChanged(TcxCustomDataField* AField)
{
    AddChange(icLayout);
    // A changed field matters to the order or the groups only if it takes part in them; otherwise
    // the update has just the layout to renew.
    SortingFields.NotifyIfContains(AField);
    if (GroupingFields.IndexOfField(AField) >= 0) {
        GroupingFields.NotifyIfContains(AField);
        Selection->Reset();
    }
    CheckUpdate();
}

// ---- comparison ---------------------------------------------------------------------

void TcxCustomDataControllerInfo::PrepareCompareModes(const TcxSortingFieldList& AList, bool APrepare)
{
    // Each field carries its mode for the length of one pass: -1 where the controller needs no
    // value comparison, 1 for values and 2 for display texts. Deciding it once saves asking for
    // each pair compared. The callers reset it to 0 through a guard, even when a comparison
    // raises.
    for (int i = 0; i < AList.Count(); ++i) {
        TcxCustomDataField* field = AList.Entries(i).Field;
        if (!APrepare) {
            field->CompareMode = 0;
            continue;
        }
        field->CompareMode = 0;
        if (!FController->NeedsValueComparison(field))
            field->CompareMode = -1;
        else
            field->CompareMode = FController->IsFieldSortedByDisplayText(field) ? 2 : 1;
    }
}

int TcxCustomDataControllerInfo::CompareRecords(int A, int B)
{
    if (A == B) return 0;
    TcxCustomDataProvider* p = FController->GetProvider();
    const int edited = p->EditedRecord;
    const bool prevKept = p->PrevRowRecord != cxNullEditingRecordIndex;
    const bool nextKept = p->NextRowRecord != cxNullEditingRecordIndex;
    if (edited != cxNullEditingRecordIndex && (prevKept || nextKept)) {
        // The edited row keeps its place while its values change.
        if (A == edited) {
            if (prevKept) return 1;
            if (B == p->NextRowRecord) return -1;
            A = p->NextRowRecord;
        } else if (B == edited) {
            if (prevKept) return -1;
            if (A == p->NextRowRecord) return 1;
            B = p->NextRowRecord;
        }
    }
    // The first field that differs decides. CompareEqualRecords settles the rest, and it has to
    // tell any two different records apart, or the order would depend on the sorting method.
    for (int i = 0; i < AllSortingFields.Count(); ++i) {
        int r = FController->CompareBySortingField(A, B, AllSortingFields.Entries(i));
        if (r != 0) return r;
    }
    return FController->CompareEqualRecords(A, B);
}

int TcxCustomDataControllerInfo::CompareForGrouping(int A, int B, int ALevel)
{
    if (A == B) return 0;
    TcxCustomDataProvider* p = FController->GetProvider();
    const int edited = p->EditedRecord;
    if (edited != cxNullEditingRecordIndex) {
        // The edited record stays in the group of its values from before the edit.
        if (p->SavedCopy != 0) {
            // The saved copy stands in for the edited record, so typing a new value into a grouped
            // column does not move the row to another group before the edit ends.
            if (A == edited) A = p->SavedCopy;
            if (B == edited) B = p->SavedCopy;
        } else if (p->PrevRowRecord != cxNullEditingRecordIndex || p->NextRowRecord != cxNullEditingRecordIndex) {
            if (A == edited || B == edited) {
                const int other = A == edited ? B : A;
                if (p->PrevRowRecord != cxNullEditingRecordIndex || other == p->NextRowRecord) return 0;
                if (A == edited) A = p->NextRowRecord;
                if (B == edited) B = p->NextRowRecord;
            }
        }
    }
    // Only the one level is compared. SortRecords merges the grouping fields first, so the entry
    // with the number of a level is that level's field.
    return FController->CompareBySortingField(A, B, AllSortingFields.Entries(ALevel));
}

// ---- the passes ---------------------------------------------------------------------

bool TcxCustomDataControllerInfo::FiltersByCriteriaAlone() const
{
    // A record handler is ignored in grid mode, so there the criteria may still be the only test.
    // The answer must not change between ResetRecordList and FilterRecords, because Update leaves
    // the list unwritten on the strength of it.
    const TcxCustomDataController* c = FController;
    return c->GetFilter()->IsFiltering() && !c->IsIncrementalFilterActive() &&
           (c->IsGridMode() || !c->HasFilterRecordHandler());
}

void TcxCustomDataControllerInfo::FilterRecords(bool AEveryRecord)
{
    TcxCustomDataController* c = FController;
    const bool incremental = c->IsIncrementalFilterActive();
    const bool criteria = c->GetFilter()->IsFiltering();
    const bool handler = !c->IsGridMode() && c->HasFilterRecordHandler();
    assert(!AEveryRecord || FiltersByCriteriaAlone());
    if (!incremental && !criteria && !handler) return;
    const int edited = c->GetProvider()->EditedRecord;
    const size_t before = VisibleRecords.size();
    // One pass that moves the kept records forward in place: the cost does
    // not depend on which records go, and no second list is made.
    size_t from = 0, to = 0;
    auto compact = guard::on_failure([&] {
        // When a test raised: the records not yet tested stay, none twice.
        if (AEveryRecord)
            std::iota(VisibleRecords.begin() + static_cast<long>(to),
                      VisibleRecords.begin() + static_cast<long>(to + (before - from)), static_cast<int>(from));
        else if (to != from)
            std::copy(VisibleRecords.begin() + static_cast<long>(from), VisibleRecords.end(),
                      VisibleRecords.begin() + static_cast<long>(to));
        VisibleRecords.resize(to + (before - from));
        VisibleRecordsChanged();
    });
    if (FiltersByCriteriaAlone()) {
        // Runs of records without the edited one (which stays untested) go
        // to the criteria together.
        constexpr size_t chunk = 256;
        intptr_t records[chunk];
        bool results[chunk];
        // Each record is written, but to moves on only if it passed, so a rejected one is
        // overwritten by the next. Records 4, 7 and 9 with results true, false, true leave 4 and
        // 9, with no branch in the loop.
        auto keep = [&](size_t ACount) {
            for (size_t k = 0; k < ACount; ++k) {
                VisibleRecords[to] = static_cast<int>(records[k]);
                to += results[k];
            }
            from += ACount;
        };
        // With no record edited no search for it is needed: it costs about
        // as much as keeping the records that pass.
        const bool anyEdited = edited != cxNullEditingRecordIndex;
        while (from < before) {
            // If all 1000 records are tested while record 300 is edited, the runs are 0 to 255,
            // then 256 to 299, then 300 by itself, kept untested, and then 301 onwards.
            const size_t most = std::min(chunk, before - from);
            size_t n = most;
            if (AEveryRecord) {
                // Record i is at i: the edited one, if any, is found by its number.
                if (anyEdited && static_cast<size_t>(edited) >= from && static_cast<size_t>(edited) < from + most)
                    n = static_cast<size_t>(edited) - from;
                std::iota(records, records + n, static_cast<intptr_t>(from));
            } else {
                const int* run = VisibleRecords.data() + from;
                if (anyEdited) n = static_cast<size_t>(std::find(run, run + most, edited) - run);
                std::copy(run, run + n, records);
            }
            // The edited record is at the very start of the run: it is kept without a test, and
            // the next run begins behind it.
            if (n == 0) {
                VisibleRecords[to++] = AEveryRecord ? static_cast<int>(from) : VisibleRecords[from];
                ++from;
                continue;
            }
            size_t done = 0;
            try {
                c->GetFilter()->MatchesDataRange(records, n, results, done);
            } catch (...) {
                // The records decided before the failure are accounted for first. The guard above
                // then appends the rest untested, so the list stays complete and free of
                // duplicates.
                keep(done);
                throw;
            }
            keep(n);
        }
    }
    // After the runs above nothing is left for this loop. It serves the cases with a handler or an
    // incremental filter, where each record is asked about singly and the first refusal ends its
    // tests.
    for (; from < before; ++from) {
        const int record = VisibleRecords[from];
        bool keep = record == edited;
        if (!keep) {
            keep = true;
            if (handler && !c->DoFilterRecord(record))
                keep = false;
            else if (incremental && !c->IsRecordMatchingIncrementalFilter(record))
                keep = false;
            else if (criteria && !c->GetFilter()->MatchesData(record))
                keep = false;
        }
        if (keep) VisibleRecords[to++] = record;
    }
    VisibleRecords.resize(to);
    VisibleRecordsChanged();
    if (VisibleRecords.size() != before) {
        // This has to follow the resize, since GetRecordPos must answer for the new list.
        Selection->DropRecordItems([this](int record) { return GetRecordPos(record) >= 0; });
        if (c->FilterChangedByUser) {
            c->FilterChangedByUser = false;
            c->FocusFirstRowMark = true;
        }
    }
}

void TcxCustomDataControllerInfo::SortRecords()
{
    if (FSortKeys) FSortKeys->Clear();
    AllSortingFields.RemoveAll();
    // Grouping fields come first, so records of one group end up next to each other. Grouped by
    // city and sorted by name, the order is city, then name. The list is made even if nothing is
    // sorted below, because BuildGroups compares by its leading entries.
    AllSortingFields.MergeFrom(GroupingFields);
    AllSortingFields.MergeFrom(SortingFields);
    // Without sorting fields the records go back to their own order, the
    // comparison's tie-break (an edited row still keeps its place).
    if (FController->IsGridMode() || VisibleRecords.empty()) return;
    PrepareCompareModes(AllSortingFields, true);
    auto clear = guard::on_exit([&] { PrepareCompareModes(AllSortingFields, false); });
    // The comparison is a total order (ties go by record index), so any
    // correct sort gives the one result; this one stays n log n on any input.
    if (!SortByKeys())
        std::sort(VisibleRecords.begin(), VisibleRecords.end(), [this](int a, int b) { return CompareRecords(a, b) < 0; });
    VisibleRecordsChanged();
}

bool TcxCustomDataControllerInfo::RecordListHolds() const
{
    // Each record at most once, and only records the controller has.
    const int count = FController->GetRecordCount();
    std::vector<bool> seen(static_cast<size_t>(std::max(count, 0)));
    for (int record : VisibleRecords) {
        if (record < 0 || record >= count || seen[static_cast<size_t>(record)]) return false;
        seen[static_cast<size_t>(record)] = true;
    }
    return true;
}


void TcxCustomDataControllerInfo::BuildGroups()
{
    // One walk over the sorted list builds all levels. Keys (A,x), (A,y), (B,x) give five groups:
    // A with its x and y, then B with its x. Groups lie in the order parent, then children.
    Groups.ClearGroups();
    for (int i = 0; i < GroupingFields.Count(); ++i) Groups.AddField(GroupingFields.Entries(i).Field);
    const int levels = Groups.LevelCount();
    const int n = VisibleRecordCount();
    if (n == 0 || levels == 0) {
        // Finish is called for an empty list too, so the group store is left complete on both
        // paths.
        Groups.Finish();
        return;
    }
    PrepareCompareModes(AllSortingFields, true);
    auto clear = guard::on_exit([&] { PrepareCompareModes(AllSortingFields, false); });
    // For each level these hold the group now open and the position of its first record, with
    // which the following records are compared.
    std::vector<int> open(static_cast<size_t>(levels));
    std::vector<int> first(static_cast<size_t>(levels), 0);
    auto openGroup = [&](int level, int pos, int row) {
        int g = Groups.AddGroup();
        TcxDataGroupInfo& info = Groups.Groups(g);
        info.RowIndex = row;
        info.Expanded = false;
        info.Level = level;
        // For a group above the deepest level the range is in group indexes: its first child is
        // the next group added, whose index is Groups.Count() at this point. The deepest groups
        // hold record positions. In the example A has 1 to 2, its x has 0 to 0 and its y has 1 to
        // 1.
        info.BeginIndex = level < levels - 1 ? Groups.Count() : pos;
        open[static_cast<size_t>(level)] = g;
        first[static_cast<size_t>(level)] = pos;
    };
    // Numbers sorted by the sorting pass are compared where they lie, by position.
    const TSortKeys* rows = FSortKeys && FSortKeys->ByPosition() ? FSortKeys.get() : nullptr;
    auto sameGroup = [&](int pos, int record, int level) {
        const int from = first[static_cast<size_t>(level)];
        if (rows) return rows->SameAt(static_cast<size_t>(level), pos, from);
        return CompareGroupingKey(record, GetRecordIndex(from), level) == 0;
    };
    if (rows) {
        // Counted first where that is cheap: a million groups made one by
        // one would be moved as their list grows, into ever fresh memory.
        int count = levels;
        for (int pos = 1; pos < n; ++pos) {
            int level = 0;
            while (level < levels && rows->SameAt(static_cast<size_t>(level), pos, pos - 1)) ++level;
            // A break at one level opens a group there and at all deeper levels. With the
            // five-group example: 2 at the start, 1 for (A,y) and 2 for (B,x).
            count += levels - level;
        }
        Groups.Reserve(count);
    }
    int counter = 0;
    for (int level = 0; level < levels; ++level) openGroup(level, 0, 0);
    for (int pos = 1; pos < n; ++pos) {
        const int record = GetRecordIndex(pos);
        int level = 0;
        while (level < levels && sameGroup(pos, record, level)) ++level;
        if (level == levels) continue;
        // While all groups are still collapsed only the top ones take up rows, so the counter of
        // top groups is the row number to start with.
        if (level == 0) ++counter;
        // Close first, so that every closed group ends at its last descendant.
        for (int l = level; l < levels; ++l) {
            TcxDataGroupInfo& closed = Groups.Groups(open[static_cast<size_t>(l)]);
            closed.EndIndex = l < levels - 1 ? Groups.Count() - 1 : pos - 1;
        }
        for (int l = level; l < levels; ++l) openGroup(l, pos, counter);
    }
    for (int l = 0; l < levels; ++l)
        Groups.Groups(open[static_cast<size_t>(l)]).EndIndex = l < levels - 1 ? Groups.Count() - 1 : n - 1;
    if (FSortKeys) FSortKeys->Clear();
    Groups.Finish();
    // The deepest groups hold every position of the list, each once.
    assert(Groups.TilesPositions(n));
}

// ---- saved states -----------------------------------------------------------------------

std::vector<Variant> TcxCustomDataControllerInfo::GroupPath(int AGroupIndex)
{
    // The first record can speak for the whole group, because its records compare equal on these
    // levels. The path has one entry per level from the top down to the group, and holds texts
    // where the field is sorted by text, so that it matches what the grouping compared.
    int record = GetRecordIndex(Groups.FirstRecordPos(AGroupIndex));
    // An edited record still belongs to the group of its values from before the edit.
    const TcxCustomDataProvider* p = FController->GetProvider();
    if (record == p->EditedRecord && p->SavedCopy != 0) record = p->SavedCopy;
    std::vector<Variant> path;
    for (int level = 0; level <= Groups.Groups(AGroupIndex).Level; ++level) {
        TcxCustomDataField* field = Groups.LevelFields(level);
        if (FController->IsFieldSortedByDisplayText(field))
            path.emplace_back(FController->GetInternalDisplayText(record, field));
        else
            path.push_back(FController->GetInternalValue(record, field));
    }
    return path;
}

int TcxCustomDataControllerInfo::ComparePaths(const std::vector<Variant>& A, const std::vector<Variant>& B) const
{
    const size_t n = std::min(A.size(), B.size());
    for (size_t i = 0; i < n; ++i) {
        int r = FController->CompareValuesByOptions(A[i], B[i]);
        if (r != 0) return r;
    }
    // A path that is the beginning of another comes before it: (A) sorts before (A, x).
    // RestoreStates needs this same order for its search by halves.
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

void TcxCustomDataControllerInfo::DecideAndSaveStates()
{
    // Expansion is endangered by a load or a new grouping. The selection, if there is one, is also
    // noted for a new sort or an expansion, because those move its rows.
    int states = 0;
    if (FController->GetOptions().Contains(dcoSaveExpanding) &&
        (PendingChanges.Contains(icLoad) || PendingChanges.Contains(icGrouping)))
        states |= KeepExpansion;
    if (Selection->Count() > 0 && (PendingChanges.Contains(icLoad) || PendingChanges.Contains(icGrouping) ||
                                   PendingChanges.Contains(icSorting) || PendingChanges.Contains(icExpanding)))
        states |= KeepSelection;
    SaveStates(states);
}

void TcxCustomDataControllerInfo::SaveStatesBeforeRecordsMove()
{
    if (!IsGrouped() || Recalculating) return;
    const TcxInfoChanges pending = PendingChanges;
    // The load is added just for the decision, so that states are kept as for a real load, and the
    // pending changes are then put back as they were.
    PendingChanges += icLoad;
    DecideAndSaveStates();
    PendingChanges = pending;
}

void TcxCustomDataControllerInfo::KeepStatesOverUpdate() { SaveStates(KeepExpansion | KeepSelection); }

void TcxCustomDataControllerInfo::SaveStates(int AStates)
{
    // Asking again for the same states leaves the first snapshot in place. That lets states noted
    // before the records moved survive the call Update makes later, when the old groups may be
    // gone.
    if (AStates == FKeptStates) return;
    bool sameLevels = Groups.LevelCount() == GroupingFields.Count();
    for (int i = 0; sameLevels && i < Groups.LevelCount(); ++i)
        sameLevels = Groups.LevelFields(i) == GroupingFields.Entries(i).Field;
    FKeptStates = AStates;
    FSavedGroups.clear();
    FSavedFields.clear();
    // Without groups for the present fields there are no paths to note. FKeptStates stays set all
    // the same, so RestoreStates still deals with the selection.
    if (AStates == 0 || !sameLevels || FController->GetRecordCount() == 0) return;
    for (int i = 0; i < Groups.LevelCount(); ++i) FSavedFields.push_back(Groups.LevelFields(i));
    const bool keepSelection = (AStates & KeepSelection) != 0;
    const bool alwaysExpanded = IsGroupsAlwaysExpanded();
    for (int g = 0; g < Groups.Count();) {
        const TcxDataGroupInfo& group = Groups.Groups(g);
        uint8_t flags = 0;
        const bool selected = keepSelection && Selection->FindGroupItem(g) >= 0;
        if (group.Expanded) {
            // Bit 1 stands for expanded and bit 2 for selected, so an open, selected group gets 3.
            // Groups with no bit set are not stored and come back collapsed and unselected.
            if (Selection->Count() > 0 || !alwaysExpanded) flags |= 1;
            if (selected) flags |= 2;
        } else if (selected) {
            flags |= 2;
        }
        const int pos = Groups.FirstRecordPos(g);
        // The first record may already be gone from the controller, in which case its values can
        // no longer be asked for and the group is left out.
        if (flags != 0 && pos >= 0 && pos < VisibleRecordCount() && GetRecordIndex(pos) < FController->GetRecordCount())
            FSavedGroups.push_back({GroupPath(g), flags});
        // A collapsed group's subtree is not walked.
        int next = g + 1;
        if (!group.Expanded)
            while (next < Groups.Count() && Groups.Groups(next).Level > group.Level) ++next;
        g = next;
    }
    std::stable_sort(FSavedGroups.begin(), FSavedGroups.end(),
                     [this](const TSavedGroup& a, const TSavedGroup& b) { return ComparePaths(a.Path, b.Path) < 0; });
}

void TcxCustomDataControllerInfo::RestoreStates()
{
    if (IsGrouped() && IsGroupsAlwaysExpanded()) Groups.SetAllExpanded(true);
    if (FKeptStates == 0) return;
    const bool keepExpansion = (FKeptStates & KeepExpansion) != 0;
    const bool keepSelection = (FKeptStates & KeepSelection) != 0;
    // Saved paths mean something only for the same fields in the same order. After any other
    // grouping the selection is dropped instead of being matched to the wrong groups.
    bool sameFields = static_cast<int>(FSavedFields.size()) == Groups.LevelCount();
    for (int i = 0; sameFields && i < Groups.LevelCount(); ++i) sameFields = FSavedFields[static_cast<size_t>(i)] == Groups.LevelFields(i);
    if (!sameFields) {
        if (keepSelection) Selection->Reset();
        return;
    }
    const int levels = Groups.LevelCount();
    // Old group items go because their indexes belong to the former groups; the selected ones are
    // added again below by path. Record items stay if their level is that of a record row now,
    // which without groups is 0.
    for (int i = Selection->Count() - 1; i >= 0; --i)
        if (Selection->Items(i).ItemLevel == -1 || Selection->Items(i).ItemLevel != levels) Selection->DeleteItem(i);
    if (IsGrouped()) {
        // The rows of the groups must be counted before those of the selection, which are read
        // from them. The guard does both even if reading a path raises.
        auto finish = guard::on_exit([&] {
            if (keepExpansion && !IsGroupsAlwaysExpanded()) Groups.UpdateRowIndexes();
            RecalculateSelectionRows();
        });
        if (!FSavedGroups.empty()) {
            for (int g = 0; g < Groups.Count(); ++g) {
                std::vector<Variant> path = GroupPath(g);
                // A group is recognised by its values and not by its index, so it keeps its state
                // even when groups were added or removed before it.
                auto it = std::lower_bound(FSavedGroups.begin(), FSavedGroups.end(), path,
                                           [this](const TSavedGroup& s, const std::vector<Variant>& p) {
                                               return ComparePaths(s.Path, p) < 0;
                                           });
                if (it == FSavedGroups.end() || ComparePaths(it->Path, path) != 0) continue;
                if ((it->StateFlags & 1) && keepExpansion) Groups.Groups(g).Expanded = true;
                if ((it->StateFlags & 2) && keepSelection) Selection->InsertItem(Selection->Count(), -1, -1, g);
            }
        }
    } else if (keepSelection) {
        for (int i = 0; i < Selection->Count(); ++i) {
            TcxDataSelectionItem& item = Selection->Items(i);
            item.ItemRow = GetRecordPos(item.ItemRecord);
        }
        Selection->SortByRow();
    }
    int index;
    // An anchor whose row is no longer selected would make the next range start from an unrelated
    // row.
    if (Selection->Anchor != -1 && !Selection->FindByRowIndex(Selection->Anchor, index)) Selection->ClearAnchor();
}

void TcxCustomDataControllerInfo::ClearStates()
{
    FSavedGroups.clear();
    FSavedFields.clear();
    FKeptStates = 0;
}

// ---- the staged update ------------------------------------------------------------------

void TcxCustomDataControllerInfo::Update()
{
    TcxCustomDataController* c = FController;
    // A mode switch loads the data again, and that load ran its own update.
    if (c->CheckGridModeNeed() && PendingChanges.Empty()) return;
    Recalculating = true;
    // After a failure the saved states and pending changes are thrown away and Recalculating is
    // cleared; left set, it would block each later update in CheckUpdate.
    auto failed = guard::on_failure([&] {
        ClearStates();
        UnsettleRecordChange();
        Recalculating = false;
        PendingChanges = TcxInfoChanges();
    });
    // New group summaries may order the groups otherwise: they are built
    // again, so that the order starts from their values.
    if (PendingChanges.Contains(icSummary) && c->IsSortByGroupSummary() && IsGrouped()) PendingChanges += icGrouping;
    const bool summaryArmed = PendingChanges.Contains(icSummary) && !c->IsReading() && !c->IsDestroying();
    const bool selectedOnly = c->GetSummary()->GetOptions().Contains(soSelectedRecords);
    ExpansionChanged = false;
    // The states are noted before the list or the groups are touched, as they are read from both.
    DecideAndSaveStates();
    const bool regroup = PendingChanges.Contains(icGrouping);
    const bool resort = regroup || PendingChanges.Contains(icSorting);
    // One changed record moves alone; anything more is filtered, summed and
    // sorted again from the records.
    const bool moved = PendingChanges.Contains(icLoad) && MoveChangedRecord(summaryArmed, selectedOnly);
    const bool loaded = PendingChanges.Contains(icLoad) && !moved;
    if (loaded) {
        // The criteria alone take the records by number: the list of them
        // all, larger than the caches for a large table, is not written out
        // only to be read back.
        const bool every = FiltersByCriteriaAlone();
        ResetRecordList(!every);
        FilterRecords(every);
        assert(RecordListHolds());
    }
    const bool footerSummed = summaryArmed && !selectedOnly && !moved;
    // The calculation begins on the filtered list and is completed further down, after the groups
    // have been built and the focus and expansion restored.
    if (footerSummed) c->GetSummary()->StartCalculation();
    if (resort && !moved) {
        SortRecords();
        assert(RecordListHolds());
    }
    if (regroup) BuildGroups();
    if (regroup && summaryArmed && !selectedOnly && c->IsSortByGroupSummary()) {
        // Ordered before expansion, selection and focus are restored, so
        // that they find their groups at the rows the order gives them.
        c->GetSummary()->CalculateGroupSummaries();
        c->ApplySortByGroupSummary();
    }
    if (FSortKeys) FSortKeys->Clear();
    if (resort && c->GetOptions().Contains(dcoFocusTopRowAfterSorting) &&
        (c->GroupingChangedMark || c->SortingChangedMark)) {
        // The user asked for another order, so the old focus is dropped in favour of the first
        // row. The selection is reset as well, which leaves RestoreStates little or nothing to
        // bring back.
        Focus.Reset();
        ChangeFocusedRow(0, false);
        if (Selection->Count() > 0) Selection->Reset();
    }
    // Expansion and selection come before the focus, because the row of the focused record depends
    // on which groups are open.
    RestoreStates();
    RestoreFocus();
    c->CheckBookmarkValid(-1);

    ClearStates();
    // Restoring the focus may have opened groups and moved the rows of items that RestoreStates
    // had already placed.
    if (ExpansionChanged) RecalculateSelectionRows();
    if (PendingChanges.Contains(icSorting) || PendingChanges.Contains(icExpanding)) c->RecomputeSelectionSnapshot();
    if (summaryArmed) {
        if (selectedOnly)
            c->GetSummary()->Recalculate();
        else
            c->GetSummary()->CompleteCalculation();
        if (selectedOnly && c->IsSortByGroupSummary()) {
            // Only now are the values of the selected records known.
            c->ApplySortByGroupSummary();
            // Ordering the groups by their summaries has moved rows, so the focused record must be
            // found once more.
            RestoreFocus();
        }
    }
    SettleRecordChange(loaded, moved, loaded || moved || resort, footerSummed || moved);
    // From here on a failure no longer discards the results. The flag and the pending set are
    // cleared before the controller is told, so changes made in answer to RowEngineChanged are
    // collected afresh and can run an update of their own.
    failed.Dismiss();
    Recalculating = false;
    TcxInfoChanges changes = PendingChanges;
    PendingChanges = TcxInfoChanges();
    c->RowEngineChanged(changes);
}
