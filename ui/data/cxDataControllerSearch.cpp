// Incremental search: the prefix search a view runs while the user types.

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataUtils.h"

// Finds records whose text in one item starts with the text typed, and focuses them. Locate starts
// a search at the focused record and wraps around; LocateNext goes on from there in either
// direction without wrapping. Both scan positions among the filtered records with ScanRecords and
// move the focus through FocusFoundRecord, while in grid mode the search is handed to the
// controller's data set. The search state, SearchField, SearchText and Searching, lives in the
// controller. Focus moves made by the search run under a lock, so that a Cancel they set off does
// not end it.
int TcxDataControllerSearch::GetItemIndex() const
{
    return FController->SearchField ? FController->SearchField->Index() : -1;
}

bool TcxDataControllerSearch::GetSearching() const { return FController->Searching; }

String TcxDataControllerSearch::GetSearchText() const { return FController->SearchText; }

void TcxDataControllerSearch::Cancel()
{
    // Cancel leaves SearchField as it is, so GetItemIndex still answers after a search has ended.
    if (FSearchLocked || !FController->Searching) return;
    FController->Searching = false;
    FController->SearchText.clear();
    FController->AddChange(cfSearch);
}

int TcxDataControllerSearch::ScanRecords(int AFrom, int ATo, bool AForward, const String& AText)
{
    TcxCustomDataControllerInfo* info = FController->GetInfo();
    const int count = info->VisibleRecordCount();
    // An ATo of -1 means the end of the direction: with 10 records, 9 going forward and 0 going
    // backward.
    if (ATo == -1) ATo = AForward ? count - 1 : 0;
    const int item = GetItemIndex();
    const int step = AForward ? 1 : -1;
    for (int pos = AFrom; AForward ? pos <= ATo : pos >= ATo; pos += step) {
        if (pos < 0 || pos >= count) break;
        if (DataCompareText(FController->GetIncrementalSearchText(info->GetRecordIndex(pos), item), AText, true))
            return pos;
    }
    return -1;
}

void TcxDataControllerSearch::FocusFoundRecord(int AFilteredIndex)
{
    Lock();
    auto done = guard::on_exit([&] { Unlock(); });
    FController->ChangeFocusedRecordIndex(FController->GetInfo()->GetRecordIndex(AFilteredIndex));
    if (FController->GetMultiSelect()) FController->SyncSelectionWithFocus();
}

bool TcxDataControllerSearch::SearchInDataSet(const String& AText, bool AForward, bool ANext)
{
    Lock();
    auto done = guard::on_exit([&] { Unlock(); });
    return FController->IncrementalSearchInDataSet(AText, AForward, ANext);
}

bool TcxDataControllerSearch::Locate(int AItemIndex, const String& ASubText)
{
    TcxCustomDataControllerInfo* info = FController->GetInfo();
    if (FController->IsGridMode()) {
        // Only a window of the records is held: the data itself is searched.
        if (ASubText.empty()) return false;
        FController->CheckItemIndex(AItemIndex);
        // The field is set before the search and stays set if nothing is found; Searching and
        // SearchText change only on success.
        FController->SearchField = FController->GetItemField(AItemIndex);
        if (!SearchInDataSet(ASubText, true, false)) return false;
        FController->Searching = true;
        FController->SearchText = ASubText;
        FController->AddChange(cfSearch);
        return true;
    }
    if (ASubText.empty() || info->VisibleRecordCount() == 0) return false;
    FController->CheckItemIndex(AItemIndex);
    FController->SearchField = FController->GetItemField(AItemIndex);
    const int focused = FController->GetFocusedRecordIndex();
    // A focused record that is filtered out has no position, and the scan then starts at 0.
    int start = focused >= 0 ? info->GetRecordPos(focused) : 0;
    if (start < 0) start = 0;
    // The focused record itself is tested first, so a text that grows can stay on it.
    int pos = ScanRecords(start, -1, true, ASubText);
    // From position 4 of 10 this scans 0 to 3 after 4 to 9. The start > 0 test is needed: start -
    // 1 would be -1, which ScanRecords takes as the end of the list.
    if (pos < 0 && start > 0) pos = ScanRecords(0, start - 1, true, ASubText);
    if (pos < 0) return false;
    FocusFoundRecord(pos);
    FController->Searching = true;
    FController->SearchText = ASubText;
    FController->AddChange(cfSearch);
    return true;
}

bool TcxDataControllerSearch::LocateNext(bool AForward)
{
    TcxCustomDataControllerInfo* info = FController->GetInfo();
    if (FController->IsGridMode() && FController->Searching && FController->SearchField)
        return SearchInDataSet(FController->SearchText, AForward, true);
    if (!FController->Searching || FController->SearchText.empty() || !FController->SearchField ||
        info->VisibleRecordCount() == 0)
        return false;
    const int focused = FController->GetFocusedRecordIndex();
    const int current = focused >= 0 ? info->GetRecordPos(focused) : -1;
    if (current < 0) return false;
    // From the last of 10 positions the range is 10 to 9, so nothing is scanned. The search stays
    // active after a miss.
    const int pos = AForward ? ScanRecords(current + 1, -1, true, FController->SearchText)
                             : ScanRecords(current - 1, -1, false, FController->SearchText);
    if (pos < 0) return false;
    FocusFoundRecord(pos);
    return true;
}
