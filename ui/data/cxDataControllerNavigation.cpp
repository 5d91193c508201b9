// The controller's entry points for focus, navigation, selection and the
// bookmarked record.

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"

// Turns requests about focus, movement, selection and the bookmark into calls on FInfo or, for
// steps in grid mode, on the data provider. Outside grid mode the steps end in
// ChangeFocusedRowIndex, which may refuse a move in sync mode. Changes of focus and selection run
// between BeginUpdate and EndUpdate, and these pairs nest when one method calls another. Without
// multi-select the selection getters do not read the stored selection: they derive it from the
// focused row and FFocusedSelected. The bookmark is held as a record index, so it has to be
// checked again when records leave or are filtered out.
bool TcxCustomDataController::ChangeFocusedRowIndex(int ARowIndex)
{
    const int before = FInfo->GetFocusedRowIndex();
    if (ARowIndex != before) {
        // The refusal comes before BeginUpdate, so no update is opened for a move that is not
        // made.
        if (FProvider->IsSyncMode() && !CanChangeFocusedRow()) return false;
        // An edit pending in a detail of the row being left is settled first.
        CheckDetailsBrowseMode();
    }
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FInfo->ChangeFocusedRow(ARowIndex, false);
    // The row focused now is compared, not the one asked for: the new item row is left only if the
    // focus really moved.
    if (FInfo->GetFocusedRowIndex() != before && FNewItemRowFocused) {
        FNewItemRowFocused = false;
        FInfo->PrevFocus.ForceReport = true;
    }
    // The open detail of the focused record gets a focused row of its own,
    // which brings its dataset to that record's rows.
    if (FProvider->IsSyncMode() && SyncMasterOnFocusChange() && GetFocusedRecordIndex() >= 0)
        SyncDetailsFocus(GetFocusedRecordIndex());
    // True means only that the move was not refused. A caller that needs the exact row compares it
    // afterwards, as FocusSelectedRow does.
    return true;
}

void TcxCustomDataController::ChangeFocusedRecordIndex(int ARecordIndex)
{
    // The result is dropped, so a refused move is not reported to the caller.
    ChangeFocusedRowIndex(GetRowIndexByRecordIndex(ARecordIndex, true));
}

int TcxCustomDataController::GetFocusedRecordIndex() const { return FInfo->GetFocusedRecordIndex(); }
int TcxCustomDataController::GetFocusedRowIndex() const { return FInfo->GetFocusedRowIndex(); }

// In grid mode the rows are a window of the data: every step moves the data
// itself and the window follows.
void TcxCustomDataController::GotoFirst()
{
    if (IsGridMode())
        FProvider->First();
    else
        ChangeFocusedRowIndex(0);
}

void TcxCustomDataController::GotoLast()
{
    if (IsGridMode())
        FProvider->Last();
    else
        ChangeFocusedRowIndex(GetRowCount() - 1);
}

void TcxCustomDataController::GotoNext()
{
    if (IsGridMode())
        FProvider->Next();
    else
        ChangeFocusedRowIndex(GetFocusedRowIndex() + 1);
}

void TcxCustomDataController::GotoPrev()
{
    // With no row focused, -1 - 1 is raised to 0 and the first row gets the focus.
    if (IsGridMode())
        FProvider->Prior();
    else
        ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() - 1, 0));
}

void TcxCustomDataController::MoveBy(int ADistance)
{
    // Only the lower end is clamped here: from row 3, a distance of -10 asks for row 0.
    if (IsGridMode())
        FProvider->MoveBy(ADistance);
    else
        ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() + ADistance, 0));
}

void TcxCustomDataController::Scroll(int ADistance)
{
    if (IsGridMode()) FProvider->Scroll(ADistance);
}

bool TcxCustomDataController::IsBOF() const
{
    if (IsGridMode()) return FProvider->IsBOF();
    // Without rows both IsBOF and IsEOF are true; with rows but no focused one, both are false
    // outside grid mode.
    return GetRowCount() == 0 || GetFocusedRowIndex() == 0;
}

bool TcxCustomDataController::IsEOF() const
{
    if (IsGridMode()) return FProvider->IsEOF();
    return GetRowCount() == 0 || GetFocusedRowIndex() == GetRowCount() - 1;
}

int TcxCustomDataController::GetRowCount() const { return FInfo->GetRowCount(); }
TcxRowInfo TcxCustomDataController::GetRowInfo(int ARowIndex) const { return FInfo->GetRowInfo(ARowIndex); }

int TcxCustomDataController::GetRowIndexByRecordIndex(int ARecordIndex, bool AMakeVisible)
{
    CheckRecordIndex(ARecordIndex);
    return FInfo->GetRowIndexByRecordIndex(ARecordIndex, AMakeVisible);
}

String TcxCustomDataController::GetRowDisplayText(const TcxRowInfo& ARowInfo, int AItemIndex)
{
    // A group row shows its grouping value.
    if (ARowInfo.Level < FInfo->Groups.LevelCount() && ARowInfo.RecordIndex != FNewItemRecord)
        AItemIndex = FGroups->GetGroupingItemIndex(ARowInfo.Level);
    // Levels below the number of grouping levels are group rows: with two of them, levels 0 and 1
    // swap the item asked for and level 2 keeps it. The new item record keeps its item at any
    // level.
    return GetDisplayText(ARowInfo.RecordIndex, AItemIndex);
}

Variant TcxCustomDataController::GetRowValue(const TcxRowInfo& ARowInfo, int AItemIndex)
{
    // The same rule as in GetRowDisplayText, so the value and the text of a row belong to the same
    // item.
    if (ARowInfo.Level < FInfo->Groups.LevelCount() && ARowInfo.RecordIndex != FNewItemRecord)
        AItemIndex = FGroups->GetGroupingItemIndex(ARowInfo.Level);
    return GetValue(ARowInfo.RecordIndex, AItemIndex);
}

// ---- selection ------------------------------------------------------------------------

int TcxCustomDataController::GetSelectedCount() const
{
    if (FMultiSelect) return FInfo->GetSelectedCount();
    return FFocusedSelected && GetFocusedRowIndex() >= 0 ? 1 : 0;
}

int TcxCustomDataController::GetSelectedRowIndex(int AIndex) const
{
    if (FMultiSelect) return FInfo->GetSelectedRowIndex(AIndex);
    // If no row is focused this gives the focused index of -1, the same answer as for no
    // selection.
    return AIndex == 0 && FFocusedSelected ? GetFocusedRowIndex() : -1;
}

bool TcxCustomDataController::IsRowSelected(int ARowIndex) const
{
    if (FMultiSelect) return FInfo->IsRowSelected(ARowIndex);
    // The last test keeps -1 from counting as selected when no row is focused.
    return FFocusedSelected && ARowIndex == GetFocusedRowIndex() && ARowIndex >= 0;
}

void TcxCustomDataController::ChangeRowSelection(int ARowIndex, bool ASelect)
{
    if (!FMultiSelect) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FInfo->ChangeRowSelection(ARowIndex, ASelect);
}

void TcxCustomDataController::ClearSelection()
{
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FInfo->ClearSelection();
}

void TcxCustomDataController::SelectRows(int AFromRow, int AToRow)
{
    if (!FMultiSelect) return;
    // The ends may come in either order and both are included: 7 and 3 select rows 3 to 7. Rows
    // selected before stay selected.
    if (AToRow < AFromRow) std::swap(AFromRow, AToRow);
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    for (int row = AFromRow; row <= AToRow; ++row) FInfo->ChangeRowSelection(row, true);
}

void TcxCustomDataController::SelectAll()
{
    // Without this test an empty view would ask for 0 to -1, which SelectRows swaps into -1 to 0.
    if (GetRowCount() > 0) SelectRows(0, GetRowCount() - 1);
}

void TcxCustomDataController::SelectFromAnchor(int ARowIndex, bool AKeepSelection)
{
    const int anchor = GetSelectionAnchorRowIndex();
    if (anchor == -1) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    // The anchor was read before the selection is emptied, so the range still starts there: anchor
    // 6 and row 2 give rows 2 to 6.
    if (!AKeepSelection) FInfo->Selection->RemoveAll();
    SelectRows(anchor, ARowIndex);
}

void TcxCustomDataController::SetSelectionAnchor(int ARowIndex)
{
    FInfo->CheckRowIndex(ARowIndex);
    FInfo->Selection->Anchor = ARowIndex;
}

int TcxCustomDataController::GetSelectionAnchorRowIndex() const { return FInfo->Selection->Anchor; }

void TcxCustomDataController::ClearSelectionAnchor() { FInfo->Selection->ClearAnchor(); }

void TcxCustomDataController::SyncSelectionWithFocus()
{
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FInfo->Selection->RemoveAll();
    const int row = GetFocusedRowIndex();
    // Without multi-select the emptied list is enough, as the getters then go by the focused row.
    if (FMultiSelect && row >= 0) FInfo->ChangeRowSelection(row, true);
}

void TcxCustomDataController::SetMultiSelect(bool AValue)
{
    if (FMultiSelect == AValue) return;
    FMultiSelect = AValue;
    // Set in both directions, so a return to single selection starts with the focused row counted
    // as selected.
    FFocusedSelected = true;
    {
        // The block ends the update before the summary over selected records is told of the
        // change.
        BeginUpdate();
        auto done = guard::on_exit([&] { EndUpdate(); });
        if (!AValue)
            FInfo->ClearSelection();
        else if (GetFocusedRowIndex() >= 0)
            FInfo->ChangeRowSelection(GetFocusedRowIndex(), true);
    }
    if (FSummary->GetOptions().Contains(soSelectedRecords)) SummaryChanged(false);
}

void TcxCustomDataController::SetFocusedSelected(bool AValue)
{
    if (FMultiSelect || FFocusedSelected == AValue) return;
    FFocusedSelected = AValue;
    // Without a focused row nothing is selected under either value, so there is no change to
    // report.
    if (GetFocusedRowIndex() >= 0) {
        FSnapshotCount = 1;
        FSnapshotRow = GetFocusedRowIndex();
        AddChange(cfSelection);
    }
}

void TcxCustomDataController::RecomputeSelectionSnapshot()
{
    FSnapshotCount = GetSelectedCount();
    // The row is kept only for a selection of exactly one; three selected rows give a count of 3
    // and row -1.
    FSnapshotRow = FSnapshotCount == 1 ? GetSelectedRowIndex(0) : -1;
}

bool TcxCustomDataController::FocusSelectedRow(int AIndex)
{
    const int row = GetSelectedRowIndex(AIndex);
    if (row < 0) return false;
    ChangeFocusedRowIndex(row);
    // The move may have been refused, so the row is compared instead of assumed.
    return GetFocusedRowIndex() == row;
}

void TcxCustomDataController::ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc)
{
    if (ASelectedOnly) {
        // The count is read again on each pass, since AProc may change the selection.
        for (int i = 0; i < GetSelectedCount(); ++i) {
            const int row = GetSelectedRowIndex(i);
            if (row >= 0) AProc(row, GetRowInfo(row));
        }
        return;
    }
    for (int row = 0; row < GetRowCount(); ++row) AProc(row, GetRowInfo(row));
}

// The id is the index itself, so it identifies a row only while the rows keep their places.
Variant TcxCustomDataController::GetRowId(int ARowIndex) { return Variant(ARowIndex); }

// ---- bookmark -----------------------------------------------------------------------

void TcxCustomDataController::SaveBookmark()
{
    if (StoreBookmark()) AddChange(cfBookmark);
}

bool TcxCustomDataController::StoreBookmark()
{
    const int record = GetFocusedRecordIndex();
    // Saving the same record again returns false, and SaveBookmark then reports no change.
    if (record == FBookmarkRecord) return false;
    FBookmarkRecord = record;
    return true;
}

void TcxCustomDataController::ClearBookmark()
{
    // Availability is compared before and after, so clearing an absent bookmark reports nothing.
    const bool was = IsBookmarkAvailable();
    ClearBookmarkRecord();
    if (IsBookmarkAvailable() != was) AddChange(cfBookmark);
}

void TcxCustomDataController::GotoBookmark()
{
    if (IsBookmarkAvailable()) GotoBookmarkRecord();
}

bool TcxCustomDataController::IsBookmarkRow(int ARowIndex) const
{
    return IsBookmarkAvailable() && GetRowInfo(ARowIndex).RecordIndex == FBookmarkRecord;
}

bool TcxCustomDataController::IsBookmarkLost(int ARecordIndex)
{
    // Lost means one of three things: it is the record passed in, its index is past the last
    // record, or it has no position among the filtered ones. An ARecordIndex of -1 skips the first
    // test. The count is tested before the position is asked for.
    return (ARecordIndex != -1 && ARecordIndex == FBookmarkRecord) || FBookmarkRecord >= GetRecordCount() ||
           FInfo->GetRecordPos(FBookmarkRecord) < 0;
}

void TcxCustomDataController::CheckBookmarkValid(int ARecordIndex)
{
    if (!IsBookmarkAvailable() || !IsBookmarkLost(ARecordIndex)) return;
    ClearBookmarkRecord();
    // The change is only noted in FChanges; SaveBookmark and ClearBookmark go through AddChange
    // instead.
    FChanges += cfBookmark;
}
