#include "ui/grid/cxGridTableController.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Messages.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

TcxCustomGridTableController::TcxCustomGridTableController(TcxCustomGridView* AGridView)
    : TcxCustomGridController(AGridView)
{
}

TcxCustomGridTableController::~TcxCustomGridTableController() = default;

TClass TcxCustomGridTableController::GetEditingControllerClass() { return ClassOf<TcxGridEditingController>(); }

TcxGridEditingController* TcxCustomGridTableController::GetEditingController()
{
    if (!FEditingController)
        FEditingController.reset(CreateAs<TcxGridEditingController>(GetEditingControllerClass(), this));
    return FEditingController.get();
}

TcxCustomGridTableItem* TcxCustomGridTableController::GetEditingItem() const
{
    return FEditingController ? FEditingController->GetEditingItem() : nullptr;
}

bool TcxCustomGridTableController::IsEditing()
{
    if (TcxCustomGridController::IsEditing()) return true;
    TcxCustomEdit* edit = FEditingController ? FEditingController->GetEdit() : nullptr;
    return edit && edit->Focused();
}

TcxCustomGridTableView* TcxCustomGridTableController::GetTableView() const
{
    return static_cast<TcxCustomGridTableView*>(GetGridView());
}

void TcxCustomGridTableController::SetFocusedItem(TcxCustomGridTableItem* Value)
{
    if (FFocusedItem == Value) return;
    if (Value && !Value->CanFocus(GetFocusedRecord())) return;
    // The open editor's value goes into the record before the focus moves on.
    if (FFocusedItem && FEditingController && !FEditingController->IsSettingEditingItem())
        FEditingController->HideEdit(true);
    TcxCustomGridTableItem* prev = FFocusedItem;
    FFocusedItem = Value;
    FocusedItemChanged(prev);
    GetTableView()->DoFocusedItemChanged(prev, Value);
    CheckEdit();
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
    if (!Value && !FEditingController) return;
    GetEditingController()->SetEditingItem(Value);
}

void TcxCustomGridTableController::ShowEditByKey(TcxCustomGridTableItem* AItem, char32_t AKey)
{
    GetEditingController()->ShowEditByKey(AItem, AKey);
}

void TcxCustomGridTableController::MakeFocusedItemVisible()
{
    if (FFocusedItem) MakeItemVisible(FFocusedItem);
}

void TcxCustomGridTableController::CheckEdit()
{
    FEditorCheckPending = false;
    if (FEditorCheckEnabled && GetTableView()->GetTableOptionsBehavior()->GetAlwaysShowEditor())
        GetEditingController()->UpdateEditShowing();
}

bool TcxCustomGridTableController::IsCancelOnExitNeeded()
{
    return GetTableView()->GetTableOptionsData()->GetCancelOnExit() &&
           GetDataController()->GetEditState() == TcxDataControllerEditState{esInsert};
}

bool TcxCustomGridTableController::IsKeyForController(WORD AKey, TShiftState AShift)
{
    // What an editor leaves of moving between records and cells; a key that
    // edits text (Delete among them) stays the editor's.
    switch (AKey) {
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: return true;
    case VK_INSERT: return AShift.Empty();
    default: return false;
    }
}

bool TcxCustomGridTableController::CanDelete(bool ACheckOptions)
{
    return GetDataController()->GetEditOperations().Contains(eoDelete) &&
           (!ACheckOptions || GetTableView()->GetTableOptionsData()->GetDeleting());
}

void TcxCustomGridTableController::DeleteSelection()
{
    if (!CanDelete(false)) return;
    TcxCustomDataController* data = GetDataController();
    const int selected = data->GetSelectedCount();
    const bool several = data->GetMultiSelect() && selected > 0 &&
                         (selected > 1 || data->GetSelectedRowIndex(0) != GetFocusedRecordIndex());
    // A key typed in a cell editor was meant for the text: it never deletes
    // records unasked.
    if (GetTableView()->GetTableOptionsData()->GetDeletingConfirmation() || FKeyFromEditor) {
        const String text = GetLocalizedString(several ? scxGridDeletingSelectedConfirmationText
                                                       : scxGridDeletingFocusedConfirmationText);
        if (Application->MessageBox(text, GetLocalizedString(scxGridDeletingConfirmationCaption),
                                    MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
    }
    if (several) data->DeleteSelection();
    else data->DeleteFocused();
}

void TcxCustomGridTableController::KeyDownFromEditor(WORD& Key, TShiftState Shift)
{
    FKeyFromEditor = true;
    auto done = guard::on_exit([&] { FKeyFromEditor = false; });
    KeyDown(Key, Shift);
}

void TcxCustomGridTableController::KeyDown(WORD& Key, TShiftState Shift)
{
    if (!FKeyFromEditor)
        if (TcxCustomGridRecord* record = GetFocusedRecord()) record->KeyDown(Key, Shift);
    TcxCustomDataController* data = GetDataController();
    switch (Key) {
    case VK_ESCAPE:
        if (data->IsEditing()) data->Cancel();
        break;
    case VK_DELETE:
        if ((Shift.Empty() || Shift == TShiftState{ssCtrl}) && CanDelete(true)) {
            DeleteSelection();
            Key = 0;
        }
        break;
    case VK_RETURN:
        if (GetTableView()->GetTableOptionsBehavior()->GetGoToNextCellOnEnter() &&
            (Shift.Empty() || Shift == TShiftState{ssShift}) && FFocusedItem) {
            FocusNextItem(FFocusedItem->GetVisibleIndex(), Shift.Empty(), false, false);
            Key = 0;
        }
        break;
    default: break;
    }
}

void TcxCustomGridTableController::KeyPress(char32_t& Key)
{
    TcxCustomGridRecord* record = GetFocusedRecord();
    if (!record) return;
    if (record->GetExpandKeyPressed()) {
        record->SetExpandKeyPressed(false);
        Key = 0;
        return;
    }
    record->KeyPress(Key);
}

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
    if (GetEditingItem() == AItem) FEditingController->HideEdit(false);
    if (FIncSearchingItem == AItem) CancelIncSearching();
    if (ForcingWidthItem == AItem) ForcingWidthItem = nullptr;
    if (FFocusedItem == AItem) {
        FFocusedItem = nullptr;
        GetTableView()->DoFocusedItemChanged(AItem, nullptr);
    }
}
