#include "ui/grid/cxGridTableController.h"

#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

TcxCustomGridTableView* TcxCustomGridTableController::GetTableView() const
{
    return static_cast<TcxCustomGridTableView*>(GetGridView());
}

void TcxCustomGridTableController::SetFocusedItem(TcxCustomGridTableItem* Value)
{
    if (FFocusedItem == Value) return;
    if (Value && !Value->CanFocus(GetFocusedRecord())) return;
    TcxCustomGridTableItem* prev = FFocusedItem;
    FFocusedItem = Value;
    if (FEditingItem && FEditingItem != Value) FEditingItem = nullptr;
    FocusedItemChanged(prev);
    GetTableView()->DoFocusedItemChanged(prev, Value);
}

int TcxCustomGridTableController::GetFocusedItemIndex() const { return FFocusedItem ? FFocusedItem->GetIndex() : -1; }

bool TcxCustomGridTableController::FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool)
{
    TcxCustomGridTableView* view = GetTableView();
    const int count = view->GetVisibleItemCount();
    if (count == 0) return false;
    TcxCustomGridRecord* record = GetFocusedRecord();
    const int step = AGoForward ? 1 : -1;
    int index = AFocusedItemIndex;
    // At most one pass round the visible items.
    for (int passed = 0; passed < count; ++passed) {
        index += step;
        if (index < 0 || index >= count) {
            if (!AGoOnCycle) return false;
            index = AGoForward ? 0 : count - 1;
        }
        if (index == AFocusedItemIndex) return false;
        TcxCustomGridTableItem* item = view->GetVisibleItem(index);
        if (item->CanFocus(record)) {
            SetFocusedItem(item);
            return FFocusedItem == item;
        }
    }
    return false;
}

void TcxCustomGridTableController::SetEditingItem(TcxCustomGridTableItem* Value)
{
    if (FEditingItem == Value) return;
    if (Value && !Value->CanEdit()) return;
    if (Value && !GetTableView()->DoEditing(Value)) return;
    if (Value) Value->Focus();
    FEditingItem = Value;
}

void TcxCustomGridTableController::ShowEditByKey(TcxCustomGridTableItem* AItem, char32_t) { AItem->SetEditing(true); }

void TcxCustomGridTableController::CancelIncSearching()
{
    if (!FIncSearchingItem) return;
    FIncSearchingItem = nullptr;
    GetDataController()->CancelIncrementalSearch();
}

int TcxCustomGridTableController::GetFocusedRecordIndex() const { return GetDataController()->GetFocusedRowIndex(); }

void TcxCustomGridTableController::SetFocusedRecordIndex(int Value) { GetDataController()->ChangeFocusedRowIndex(Value); }

TcxCustomGridRecord* TcxCustomGridTableController::GetFocusedRecord() const
{
    TcxCustomGridTableViewData* viewData = GetTableView()->GetTableViewData();
    if (!viewData) return nullptr;
    if (GetDataController()->IsNewItemRowFocused()) return viewData->GetNewItemRecord();
    return viewData->GetRecordAt(GetFocusedRecordIndex());
}

void TcxCustomGridTableController::SetFocusedRecord(TcxCustomGridRecord* Value)
{
    SetFocusedRecordIndex(Value ? Value->GetIndex() : -1);
}

void TcxCustomGridTableController::ChangeRecordSelection(TcxCustomGridRecord* ARecord, bool Value)
{
    if (ARecord && ARecord->GetIndex() >= 0) GetDataController()->ChangeRowSelection(ARecord->GetIndex(), Value);
}

void TcxCustomGridTableController::MakeFocusedRecordVisible()
{
    if (TcxCustomGridRecord* record = GetFocusedRecord()) MakeRecordVisible(record);
}

bool TcxCustomGridTableController::IsStart()
{
    return GetFocusedRecordIndex() <= 0;
}

bool TcxCustomGridTableController::IsFinish()
{
    const int count = GetDataController()->GetRowCount();
    return count == 0 || GetFocusedRecordIndex() == count - 1;
}

void TcxCustomGridTableController::ItemRemoved(TcxCustomGridTableItem* AItem)
{
    if (FEditingItem == AItem) FEditingItem = nullptr;
    if (FIncSearchingItem == AItem) CancelIncSearching();
    if (ForcingWidthItem == AItem) ForcingWidthItem = nullptr;
    if (FFocusedItem == AItem) {
        FFocusedItem = nullptr;
        GetTableView()->DoFocusedItemChanged(AItem, nullptr);
    }
}
