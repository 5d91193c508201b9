// The selection of a dataset-bound controller in grid mode: only a window of
// the records is held, so the selected records are kept as the dataset's
// bookmarks, in the dataset's order, and found again as the window moves.

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDataConsts.h"

// In grid mode the selection lives in two lists: the items, which are placeholders without rows,
// and the bookmarks, which say which records are meant. Entry N of one belongs to entry N of the
// other, so whatever changes one list has to bring the other to the same length.
bool TcxDBDataSelection::IsGridMode() const { return FController->IsGridMode(); }

TcxDBDataProvider* TcxDBDataSelection::Provider() const
{
    return static_cast<TcxDBDataProvider*>(FController->GetProvider());
}

void TcxDBDataSelection::ClearAnchor()
{
    TcxDataSelection::ClearAnchor();
    AnchorBookmark.clear();
}

void TcxDBDataSelection::InsertItem(int AIndex, int ARowIndex, int ALevel, int ARecordIndex)
{
    // While FInSelectAll is set only the item list changes, since SyncCount is then fitting the
    // items to bookmarks that are already in place.
    if (!IsGridMode() || FInSelectAll) {
        TcxDataSelection::InsertItem(AIndex, ARowIndex, ALevel, ARecordIndex);
        return;
    }
    // A row of the window stands for its record only while the window stays.
    const TBookmarkStr bookmark = GetRowBookmark(ARowIndex);
    // The item gets -1 for both row and record. AIndex has to be the place FindByRowIndex gave for
    // this row: the bookmark goes to the same index, and FindBookmark's binary search fails if the
    // order is broken.
    TcxDataSelection::InsertItem(AIndex, -1, ALevel, -1);
    FBookmarks.insert(FBookmarks.begin() + AIndex, bookmark);
}

void TcxDBDataSelection::ClearItems()
{
    TcxDataSelection::ClearItems();
    FBookmarks.clear();
}

void TcxDBDataSelection::DeleteItem(int AIndex)
{
    if (!IsGridMode()) {
        TcxDataSelection::DeleteItem(AIndex);
        return;
    }
    // The items have no rows here: the anchor is the anchor bookmark.
    FItems.erase(FItems.begin() + AIndex);
    // During SyncCount the bookmarks are already right, and an index past their end has none to
    // remove, so only the item goes.
    if (FInSelectAll || AIndex >= BookmarkCount()) return;
    // Compared before the erase, while the bookmark is still there. An anchor must not outlive the
    // selected record it stands on.
    if (FBookmarks[static_cast<size_t>(AIndex)] == AnchorBookmark) ClearAnchor();
    FBookmarks.erase(FBookmarks.begin() + AIndex);
}

bool TcxDBDataSelection::FindByRowIndex(int ARowIndex, int& AIndex) const
{
    if (!IsGridMode()) return TcxDataSelection::FindByRowIndex(ARowIndex, AIndex);
    return FindBookmark(GetRowBookmark(ARowIndex), AIndex);
}

// In grid mode the items follow the bookmarks' order, not the rows', and
// records are dropped by the dataset's changes alone.
void TcxDBDataSelection::SortByRow()
{
    if (!IsGridMode()) TcxDataSelection::SortByRow();
}

void TcxDBDataSelection::DropRecordItems(const std::function<bool(int)>& AKeep)
{
    if (!IsGridMode()) TcxDataSelection::DropRecordItems(AKeep);
}

int TcxDBDataSelection::SelectedRowIndex(int AIndex) const
{
    // Turns a selected item into its row in the current window, or -1 when its record lies outside
    // it.
    if (!IsGridMode()) return TcxDataSelection::SelectedRowIndex(AIndex);
    if (AIndex < 0 || AIndex >= BookmarkCount()) return -1;
    TcxDBDataProvider* p = Provider();
    const int rows = p->GetBufferRowCount();
    if (rows == 0) return -1;
    const TBookmarkStr& bookmark = Bookmarks(AIndex);
    // Only a bookmark between the window's ends can be one of its rows.
    if (p->CompareBookmarks(bookmark, p->GetBufferRowBookmark(0)) < 0 ||
        p->CompareBookmarks(bookmark, p->GetBufferRowBookmark(rows - 1)) > 0)
        return -1;
    for (int row = 0; row < rows; ++row)
        if (p->GetBufferRowBookmark(row) == bookmark) return row;
    return -1;
}

// Binary search in the dataset's order. When nothing matches, AIndex is the place where the
// bookmark would keep that order. With bookmarks at records 10, 20 and 30 and a search for 25,
// middle 1 moves low to 2, middle 2 moves high to 1, and AIndex becomes 2, between 20 and 30.
bool TcxDBDataSelection::FindBookmark(const TBookmarkStr& ABookmark, int& AIndex) const
{
    TcxDBDataProvider* p = Provider();
    int low = 0;
    int high = BookmarkCount() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int r = p->CompareBookmarks(Bookmarks(middle), ABookmark);
        if (r == 0) {
            AIndex = middle;
            return true;
        }
        if (r < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    AIndex = low;
    return false;
}

TBookmarkStr TcxDBDataSelection::GetRowBookmark(int ARowIndex) const
{
    // Outside grid mode the answer is the empty bookmark, the same value that stands for no
    // anchor.
    if (!IsGridMode()) return TBookmarkStr();
    return Provider()->GetBufferRowBookmark(ARowIndex);
}

bool TcxDBDataSelection::DropInvalidBookmarks()
{
    TcxDBDataProvider* p = Provider();
    bool dropped = false;
    // Runs from the end, so a deletion shifts only entries already looked at. DeleteItem takes the
    // item along, and the anchor too if it was that bookmark.
    for (int i = BookmarkCount() - 1; i >= 0; --i)
        if (Bookmarks(i).empty() || !p->BookmarkValid(Bookmarks(i))) {
            DeleteItem(i);
            dropped = true;
        }
    return dropped;
}

// Fits the number of items to the bookmarks after these were changed directly. With 5 items and 3
// bookmarks the last two items go; with 2 items and 3 bookmarks one placeholder is added.
void TcxDBDataSelection::SyncCount()
{
    FInSelectAll = true;
    // Reset on every way out: a flag left set would make later inserts and deletes skip the
    // bookmarks.
    auto done = guard::on_exit([&] { FInSelectAll = false; });
    while (Count() > BookmarkCount()) DeleteItem(Count() - 1);
    while (Count() < BookmarkCount()) TcxDataSelection::InsertItem(Count(), -1, 0, -1);
}

void TcxDBDataSelection::AddCurrent()
{
    if (!FController->CanSelectRecord(-1)) return;
    const TBookmarkStr bookmark = Provider()->GetDataSet()->GetBookmarkStr();
    int index;
    // FindBookmark leaves the insertion place in index when it fails, so the order holds and a
    // record already selected by a kept range is not added twice. The items are not touched: the
    // caller runs SyncCount after its walk.
    if (!FindBookmark(bookmark, index)) FBookmarks.insert(FBookmarks.begin() + index, bookmark);
}

void TcxDBDataSelection::Finish()
{
    // Called once the walk is over, with the notifications unlocked and the dataset back at its
    // saved position.
    Changed();
    FController->GetInfo()->CheckUpdate();
    // The cursor walked while the notifications were held: the window and the focus follow now.
    Provider()->WindowFollowsDataSet();
}

void TcxDBDataSelection::SelectAll()
{
    TcxDBDataProvider* p = Provider();
    TDataSet* ds = p->GetDataSet();
    if (!IsGridMode() || !ds || !ds->GetActive()) return;
    {
        // The walk moves the dataset's own cursor, so notifications are held and the position is
        // saved first.
        p->LockNotifications();
        auto unlock = guard::on_exit([&] { p->UnlockNotifications(); });
        p->SaveDataSetPosition();
        {
            // If the walk throws, both lists are emptied together instead of keeping a partial
            // selection whose items and bookmarks differ in number.
            auto failed = guard::on_failure([&] {
                FBookmarks.clear();
                SyncCount();
            });
            FBookmarks.clear();
            // Records come in the dataset's order: each goes at the end.
            for (ds->First(); !ds->GetEOF(); ds->Next())
                if (FController->CanSelectRecord(-1)) FBookmarks.push_back(ds->GetBookmarkStr());
            SyncCount();
        }
        p->RestoreDataSetPosition();
    }
    Finish();
}

void TcxDBDataSelection::SelectRange(const TBookmarkStr& ABookmark, bool AKeepSelection)
{
    TcxDBDataProvider* p = Provider();
    TDataSet* ds = p->GetDataSet();
    if (!IsGridMode() || !ds || !ds->GetActive() || AnchorBookmark.empty() || ABookmark.empty()) return;
    if (ds->GetState() == dsInsert && ds->GetEOF()) return;
    {
        p->LockNotifications();
        auto unlock = guard::on_exit([&] { p->UnlockNotifications(); });
        p->SaveDataSetPosition();
        // The walk only goes forward, so the earlier end becomes its start. With the anchor at
        // record 7 and a target at record 3 it runs from 3 to 7, both included. Equal bookmarks
        // give a range of one record.
        const bool anchorFirst = p->CompareBookmarks(AnchorBookmark, ABookmark) <= 0;
        const TBookmarkStr start = anchorFirst ? AnchorBookmark : ABookmark;
        const TBookmarkStr end = anchorFirst ? ABookmark : AnchorBookmark;
        {
            auto failed = guard::on_failure([&] {
                FBookmarks.clear();
                SyncCount();
            });
            // The anchor is kept either way, so the next range starts from the same record.
            if (!AKeepSelection) FBookmarks.clear();
            ds->SetBookmarkStr(start);
            while (!ds->GetEOF()) {
                AddCurrent();
                // Tested after the record was added, so the end belongs to the range. The test is
                // for at or past the end, so the walk also stops if the cursor never lands exactly
                // on it.
                if (p->CompareBookmarks(ds->GetBookmarkStr(), end) >= 0) break;
                ds->Next();
            }
            SyncCount();
        }
        p->RestoreDataSetPosition();
    }
    Finish();
}

// ---- the controller's side ----------------------------------------------------------------

TcxDataSelection* TcxDBDataController::CreateSelection() { return new TcxDBDataSelection(this); }

TcxDBDataSelection* TcxDBDataController::DBSelection() const
{
    // The cast holds because CreateSelection makes a TcxDBDataSelection for this controller.
    return static_cast<TcxDBDataSelection*>(GetInfo()->Selection.get());
}

namespace {

void CheckGridMode(const TcxDBDataController* AController)
{
    if (!AController->IsGridMode()) cxDataRaiseError(cxSDBNotInGridMode);
}

}  // namespace

TBookmarkStr TcxDBDataController::GetSelectedBookmark(int AIndex) const
{
    CheckGridMode(this);
    // With single selection the focused row is the selection, and AIndex is not used.
    if (IsSingleSelect()) return DBSelection()->GetRowBookmark(GetFocusedRowIndex());
    return DBSelection()->Bookmarks(AIndex);
}

TBookmarkStr TcxDBDataController::GetSelectionAnchorBookmark() const
{
    CheckGridMode(this);
    return DBSelection()->AnchorBookmark;
}

int TcxDBDataController::GetSelectionAnchorRowIndex() const
{
    // The anchor has no fixed row in grid mode, so -1 does not mean that none is set;
    // HasSelectionAnchor tells that.
    return IsGridMode() ? -1 : TcxCustomDataController::GetSelectionAnchorRowIndex();
}

bool TcxDBDataController::HasSelectionAnchor() const
{
    return IsGridMode() ? !DBSelection()->AnchorBookmark.empty() : TcxCustomDataController::HasSelectionAnchor();
}

void TcxDBDataController::ClearSelectionAnchor() { DBSelection()->ClearAnchor(); }

void TcxDBDataController::SelectAll()
{
    if (!IsGridMode()) {
        TcxCustomDataController::SelectAll();
        return;
    }
    // Without multiple selection the call does nothing in grid mode.
    if (GetMultiSelect()) DBSelection()->SelectAll();
}

void TcxDBDataController::SetSelectionAnchor(int ARowIndex)
{
    if (!IsGridMode()) {
        TcxCustomDataController::SetSelectionAnchor(ARowIndex);
        return;
    }
    // The row is checked before its bookmark is read from the window.
    GetInfo()->CheckRowIndex(ARowIndex);
    DBSelection()->AnchorBookmark = DBSelection()->GetRowBookmark(ARowIndex);
}

void TcxDBDataController::SelectFromAnchor(int ARowIndex, bool AKeepSelection)
{
    if (!IsGridMode()) {
        TcxCustomDataController::SelectFromAnchor(ARowIndex, AKeepSelection);
        return;
    }
    GetInfo()->CheckRowIndex(ARowIndex);
    // Without an anchor or multiple selection the present selection stays as it is, even if
    // AKeepSelection is false.
    if (GetMultiSelect() && HasSelectionAnchor())
        DBSelection()->SelectRange(DBSelection()->GetRowBookmark(ARowIndex), AKeepSelection);
}
