/*
 * Keeps the record objects of a table view's rows, making each one from the data controller's row
 * info when its row is first asked for. A record holds its place and row info, and puts questions
 * about values, focus and selection to the controllers. The slots, the list of made rows and the
 * map by record index describe the same records, so code that makes or frees one has to update all
 * three. The new item record stands outside them, with index -1. Refresh and ReleaseHiddenRecords
 * free records, so no pointer should be held across either.
 */
#include "ui/grid/cxGridRecords.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Messages.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

// ---- records ---------------------------------------------------------------------------

TcxCustomGridRecord::TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData)
    : FIndex(-1), FRowInfo{}, FViewData(AViewData)
{
}

TcxCustomGridRecord::TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData, int AIndex, const TcxRowInfo& ARowInfo)
    : FIndex(AIndex), FRowInfo(ARowInfo), FViewData(AViewData)
{
}

TcxCustomGridRecord::~TcxCustomGridRecord()
{
    // The view info may live longer than the record, so its link back is cleared here; otherwise
    // it would keep the address of a freed object.
    if (FViewInfo) FViewInfo->GridRecord = nullptr;
}

TcxCustomGridTableView* TcxCustomGridRecord::GetGridView() const { return FViewData->GetTableView(); }

TcxCustomGridTableController* TcxCustomGridRecord::GetTableController() const { return FViewData->GetTableController(); }

TcxCustomDataController* TcxCustomGridRecord::GetDataController() const { return FViewData->GetDataController(); }

bool TcxCustomGridRecord::GetDrawFocused() { return GetGridView()->DrawRecordFocused(this); }

bool TcxCustomGridRecord::GetDrawSelected() { return GetGridView()->DrawRecordSelected(this); }

// In an empty list the count minus one is -1, the index of the new item record, so that record
// then answers true.
bool TcxCustomGridRecord::GetIsLast() { return FIndex == FViewData->RowRecordCount() - 1; }

TcxCustomGridRecord* TcxCustomGridRecord::GetParentRecord()
{
    if (FRowInfo.Level == 0) {
        // A detail's top records hang under the master record that shows it.
        auto* view = dynamic_cast<TcxCustomGridTableView*>(GetGridView());
        return view ? view->GetMasterGridRecord() : nullptr;
    }
    // The parent is the nearest row above with a lower level. With levels 0, 1, 2, 2, row 3 passes
    // row 2, which has the same level, and stops at row 1. The walk makes a record for every row
    // it passes that has none yet.
    for (int i = FIndex - 1; i >= 0; --i) {
        TcxCustomGridRecord* record = FViewData->GetRowRecord(i);
        if (record->GetRowLevel() < FRowInfo.Level) return record;
    }
    return nullptr;
}

bool TcxCustomGridRecord::GetSelected()
{
    if (IsNewItemRecord()) return GetDataController()->IsNewItemRowFocused();
    return GetDataController()->IsRowSelected(FIndex);
}

bool TcxCustomGridRecord::GetVisible()
{
    if (IsNewItemRecord()) return true;
    return FViewInfo && FViewInfo->GetVisible();
}

void TcxCustomGridRecord::SetSelected(bool Value)
{
    if (IsNewItemRecord()) {
        if (Value != GetSelected()) GetDataController()->SetNewItemRowFocused(Value);
        return;
    }
    GetTableController()->SetRecordSelected(this, Value);
}

String TcxCustomGridRecord::GetDisplayText(int AItemIndex) { return GetDataController()->GetRowDisplayText(FRowInfo, AItemIndex); }

int TcxCustomGridRecord::GetValueCount() { return GetDataController()->GetItemCount(); }

Variant TcxCustomGridRecord::GetValue(int AItemIndex) { return GetDataController()->GetRowValue(FRowInfo, AItemIndex); }

void TcxCustomGridRecord::SetDisplayText(int AItemIndex, const String& AText)
{
    GetDataController()->SetDisplayText(FRowInfo.RecordIndex, AItemIndex, AText);
}

void TcxCustomGridRecord::SetValue(int AItemIndex, const Variant& AValue)
{
    GetDataController()->SetValue(FRowInfo.RecordIndex, AItemIndex, AValue);
}

bool TcxCustomGridRecord::GetCanFocus()
{
    TcxCustomGridTableView* view = GetGridView();
    bool allow = true;
    if (view->OnCanFocusRecord) view->OnCanFocusRecord(view, this, allow);
    return allow;
}

void TcxCustomGridRecord::Invalidate(TcxCustomGridTableItem* AItem)
{
    TcxCustomGridTableView* view = GetGridView();
    view->AddViewChange(new TcxGridRecordChange(view, this, FRowInfo.RecordIndex, FIndex, AItem));
}

void TcxCustomGridRecord::KeyDown(WORD& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_ADD:
    case VK_SUBTRACT:
        if (!GetExpandable()) return;
        // The character that follows the key is not typed into the grid.
        FExpandKeyPressed = true;
        SetExpanded(Key == VK_ADD);
        Key = 0;
        return;
    case VK_RETURN:
    case VK_F2:
    case VK_PROCESSKEY: {
        TcxCustomGridTableItem* item = GetTableController()->GetFocusedItem();
        if (!GetHasCells() || !item) return;
        // Shift is accepted with Enter only: Shift+Enter opens the editor, while Shift+F2 leaves
        // the key to the caller.
        const bool plain = Shift.Empty() || (Key == VK_RETURN && Shift == TShiftState{ssShift});
        if (!plain) return;
        const WORD key = Key;
        item->SetEditing(true);
        // Key is cleared only once editing has really begun, so a refused edit leaves it to the
        // caller. VK_PROCESSKEY is left as it is, since it marks a key that the input method is
        // handling.
        if (item->IsEditing() && key != VK_PROCESSKEY) Key = 0;
        return;
    }
    default: return;
    }
}

void TcxCustomGridRecord::KeyPress(char32_t& Key)
{
    // Every code point from the space up starts editing, as do Backspace,
    // Ctrl+V and Ctrl+X: a character from the input method too.
    const bool starts = Key == 8 || Key == 22 || Key == 24 || Key >= 32;
    if (!starts || !GetHasCells()) return;
    TcxCustomGridTableItem* item = GetTableController()->GetFocusedItem();
    if (!item) return;
    GetTableController()->ShowEditByKey(item, Key);
    // Cleared only after ShowEditByKey has been given the character.
    Key = 0;
}

bool TcxCustomGridRecord::GetFocused() { return GetTableController()->GetFocusedRecord() == this; }

void TcxCustomGridRecord::SetFocused(bool Value)
{
    // Clearing the focus on a record that does not have it does nothing, so it cannot take the
    // focus from another record.
    if (Value) GetTableController()->SetFocusedRecord(this);
    else if (GetFocused()) GetTableController()->SetFocusedRecordIndex(-1);
}

bool TcxCustomGridRecord::IsNewItemRecord() const { return FViewData->GetNewItemRecord() == this; }

bool TcxCustomGridRecord::IsValid() const
{
    return FRowInfo.RecordIndex >= 0 && FRowInfo.RecordIndex < GetDataController()->GetRecordCount();
}

bool TcxCustomGridRecord::IsDragHighlighted() const { return GetTableController()->DragHighlightedRecord == this; }

void TcxCustomGridRecord::SetExpanded(bool Value)
{
    if (GetExpanded() == Value) return;
    if (Value) Expand(false);
    else Collapse(false);
}

void TcxCustomGridRecord::Expand(bool ARecurse)
{
    if (GetExpandable()) DoExpand(ARecurse);
}

void TcxCustomGridRecord::Collapse(bool ARecurse)
{
    if (GetExpandable()) DoCollapse(ARecurse);
}

void TcxCustomGridRecord::MakeVisible() { GetTableController()->MakeRecordVisible(this); }

void TcxCustomGridRecord::RefreshRecordInfo()
{
    if (IsNewItemRecord()) {
        FRowInfo = TcxRowInfo{};
        FRowInfo.Expanded = false;
        FRowInfo.Level = 0;
        FRowInfo.RecordIndex = GetDataController()->GetNewItemRecordIndex();
    } else {
        FRowInfo = GetDataController()->GetRowInfo(FIndex);
    }
}

// Counts how many levels end at this row by comparing its level with that of the next row. At
// level 2, a next row at level 0 gives 2, one at level 1 gives 1 and one at level 2 gives 0; the
// last row ends all its levels.
int TcxCustomGridRecord::LastParentRecordCount()
{
    const int level = FRowInfo.Level;
    if (level == 0) return 0;
    const bool last = FIndex == FViewData->RowRecordCount() - 1;
    const int nextLevel = last ? -1 : GetDataController()->GetRowInfo(FIndex + 1).Level;
    int count = 0;
    for (int i = 0; i < level; ++i) {
        if (!last && nextLevel >= level - i) break;
        ++count;
    }
    return count;
}

// ---- view data -------------------------------------------------------------------------

TcxCustomGridTableViewData::TcxCustomGridTableViewData(TcxCustomGridView* AGridView) : TcxCustomGridViewData(AGridView) {}

TcxCustomGridTableViewData::~TcxCustomGridTableViewData()
{
    FNewItemRecord.reset();
    // The slots hold plain pointers, so the vector would free none of the records itself.
    DestroyRecords();
}

TcxCustomGridTableView* TcxCustomGridTableViewData::GetTableView() const
{
    return static_cast<TcxCustomGridTableView*>(GetGridView());
}

TcxCustomGridTableController* TcxCustomGridTableViewData::GetTableController() const
{
    return GetTableView()->GetTableController();
}

void TcxCustomGridTableViewData::DestroyRecords()
{
    // The shortcuts to records go first and the slots last, and only made rows are visited, so the
    // cost follows the number of records held and not the length of the list.
    FEditingRecord = nullptr;
    FCreatedByRecordIndex.clear();
    for (int row : FCreatedRows) {
        TcxCustomGridRecord*& record = FRecords[static_cast<size_t>(row)];
        delete record;
        record = nullptr;
    }
    FCreatedRows.clear();
    FRecords.clear();
    FCreatedCount = 0;
    FKeptRecords = 0;
}

void TcxCustomGridTableViewData::IndexCreated(TcxCustomGridRecord* ARecord)
{
    // Rows may share a record index. If row 7 is made first and row 3 later, both with record
    // index 12, row 3 replaces row 7; made the other way round, row 3 stays.
    auto [it, inserted] = FCreatedByRecordIndex.try_emplace(ARecord->GetDataRecordIndex(), ARecord);
    if (!inserted && ARecord->GetIndex() < it->second->GetIndex()) it->second = ARecord;
}

void TcxCustomGridTableViewData::ReindexCreated()
{
    FCreatedByRecordIndex.clear();
    for (int row : FCreatedRows) IndexCreated(FRecords[static_cast<size_t>(row)]);
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRowRecord(int AIndex)
{
    if (AIndex < 0 || AIndex >= RowRecordCount())
        throw EListError("List index out of bounds (" + IntToStr(AIndex) + ")");
    // The reference points into FRecords, so nothing may resize that vector before the new record
    // is stored through it.
    TcxCustomGridRecord*& slot = FRecords[static_cast<size_t>(AIndex)];
    if (slot) return slot;
    const TcxRowInfo info = GetDataController()->GetRowInfo(AIndex);
    auto* record = CreateAs<TcxCustomGridRecord>(GetRecordClass(info), this);
    record->FIndex = AIndex;
    record->FRowInfo = info;
    slot = record;
    ++FCreatedCount;
    FCreatedRows.push_back(AIndex);
    IndexCreated(record);
    return record;
}

void TcxCustomGridTableViewData::ReleaseHiddenRecords()
{
    TcxCustomGridTableController* controller = GetTableController();
    const int focusedRow = controller ? controller->GetFocusedRecordIndex() : -1;
    TcxCustomGridRecord* highlighted = controller ? controller->DragHighlightedRecord : nullptr;
    // One test serves both the view info cache and the records below. The focused row is compared
    // by index, so it is kept in the cache even when its record has not been made.
    auto wanted = [&](int ARow) {
        if (ARow == focusedRow) return true;
        TcxCustomGridRecord* record = GetCreatedRecord(ARow);
        return record && (record->HasViewInfo() || record == FEditingRecord || record == highlighted);
    };
    // The measured sizes of the rows kept stay with them: those shown are
    // not measured again at every scroll.
    if (TcxCustomGridViewInfoCache* cache = GetGridView()->GetViewInfoCache()) cache->ReleaseItems(wanted);
    // Freeing is worth its walk over the held records only once they have
    // grown well past what was kept.
    if (static_cast<int>(FCreatedRows.size()) <= 2 * FKeptRecords + 64) return;
    // Reached only past the limit: if the last release kept 40 records, more than 2 * 40 + 64 =
    // 144 must be held now. After a refresh nothing counts as kept and 65 are enough.
    std::vector<int> kept;
    kept.reserve(FCreatedRows.size());
    for (int row : FCreatedRows) {
        if (wanted(row)) {
            kept.push_back(row);
            continue;
        }
        TcxCustomGridRecord*& record = FRecords[static_cast<size_t>(row)];
        delete record;
        record = nullptr;
    }
    FCreatedRows = std::move(kept);
    FKeptRecords = static_cast<int>(FCreatedRows.size());
    // The map still names freed records until it is rebuilt. Rebuilding also lets a kept row take
    // over a record index whose earlier row was freed.
    ReindexCreated();
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordAt(int AIndex)
{
    return HasRecordAt(AIndex) ? GetRowRecord(AIndex) : nullptr;
}

bool TcxCustomGridTableViewData::HasRecordAt(int AIndex) const { return AIndex >= 0 && AIndex < RowRecordCount(); }

TcxCustomGridRecord* TcxCustomGridTableViewData::GetCreatedRecord(int AIndex) const
{
    return HasRecordAt(AIndex) ? FRecords[static_cast<size_t>(AIndex)] : nullptr;
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetCreatedRecordByRecordIndex(int ARecordIndex) const
{
    if (FNewItemRecord && FNewItemRecord->GetDataRecordIndex() == ARecordIndex) return FNewItemRecord.get();
    auto it = FCreatedByRecordIndex.find(ARecordIndex);
    return it == FCreatedByRecordIndex.end() ? nullptr : it->second;
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByRecordIndex(int ARecordIndex)
{
    TcxCustomDataController* controller = GetDataController();
    // Asked before the range test, so that the new item record is found whatever index the
    // controller gives it.
    if (FNewItemRecord && ARecordIndex == controller->GetNewItemRecordIndex()) return FNewItemRecord.get();
    if (ARecordIndex < 0 || ARecordIndex >= controller->GetRecordCount()) return nullptr;
    // Under an update lock, or with row info out of date, the row lookup is not used. Only records
    // already made can be found then, so the result may be null although the record index is
    // valid.
    if (GetTableView()->IsUpdateLocked() || !controller->IsRowInfoValid()) {
        auto it = FCreatedByRecordIndex.find(ARecordIndex);
        return it == FCreatedByRecordIndex.end() ? nullptr : it->second;
    }
    const int row = controller->GetRowIndexByRecordIndex(ARecordIndex, false);
    return row == -1 ? nullptr : GetRecordAt(row);
}

void TcxCustomGridTableViewData::RefreshEditingRecord()
{
    TcxCustomDataController* controller = GetDataController();
    FEditingRecord = controller->IsEditing() ? GetRecordByRecordIndex(controller->GetEditingRecordIndex()) : nullptr;
}

void TcxCustomGridTableViewData::RefreshRecords()
{
    if (FNewItemRecord) FNewItemRecord->RefreshRecordInfo();
    // Records keep their class and row and only read their info again, so the rows must still be
    // there; a changed row count needs Refresh.
    for (int row : FCreatedRows) FRecords[static_cast<size_t>(row)]->RefreshRecordInfo();
    ReindexCreated();
    // Comes after the loop, because the lookup may make a record and so append to FCreatedRows,
    // which would invalidate the loop's iterators.
    RefreshEditingRecord();
}

TcxCustomGridRecord* TcxCustomGridTableViewData::CreateNewItemRecord()
{
    auto* record = CreateAs<TcxCustomGridRecord>(GetNewItemRecordClass(), this);
    // Stored before the refresh, because IsNewItemRecord compares against this pointer; without it
    // RefreshRecordInfo would ask the controller for row -1.
    FNewItemRecord.reset(record);
    record->FIndex = -1;
    record->RefreshRecordInfo();
    return record;
}

void TcxCustomGridTableViewData::CheckNewItemRecord()
{
    if (HasNewItemRecord()) {
        if (!FNewItemRecord) CreateNewItemRecord();
    } else {
        FNewItemRecord.reset();
    }
}

void TcxCustomGridTableViewData::Refresh(int ARecordCount)
{
    if (HasNewItemRecord()) {
        FNewItemRecord.reset();
        CreateNewItemRecord();
    }
    DestroyRecords();
    FRecords.assign(static_cast<size_t>(std::max(ARecordCount, 0)), nullptr);
    RefreshEditingRecord();
    GetTableView()->RequestSizeChange();
}

void TcxCustomGridTableViewData::Collapse(bool ARecurse)
{
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    // Last to first: a collapse changes only the rows after its record.
    for (int i = RowRecordCount() - 1; i >= 0; --i)
        if (i < RowRecordCount()) GetRowRecord(i)->Collapse(ARecurse);
}

void TcxCustomGridTableViewData::Expand(bool ARecurse)
{
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    // Last to first as well: the rows an expansion adds come after its
    // record, so every record there was at the start is asked once and none
    // that an expansion added, while the rows before stay where they were.
    for (int i = RowRecordCount() - 1; i >= 0; --i)
        if (i < RowRecordCount()) GetRowRecord(i)->Expand(ARecurse);
}

// ---- hit tests -------------------------------------------------------------------------

TcxCustomGridRecord* TcxGridRecordHitTest::GetHitRecord() const
{
    // The hit keeps a place and not a pointer, so after a rebuild it answers with the record now
    // at that index, or null if the list has become shorter.
    if (!ViewData) return nullptr;
    if (IsNewItemRecord) return ViewData->GetNewItemRecord();
    return ViewData->GetRecordAt(RecordIndex);
}

void TcxGridRecordHitTest::SetHitRecord(TcxCustomGridRecord* Value)
{
    ViewData = Value ? Value->GetViewData() : nullptr;
    RecordIndex = Value ? Value->GetIndex() : -1;
    // The new item record has index -1, which GetRecordAt would answer with null, so this flag
    // sends GetHitRecord to it.
    IsNewItemRecord = Value && Value->IsNewItemRecord();
}
