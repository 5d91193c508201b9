/*
 * Drives the keyboard, mouse, focus, selection, scrolling and dragging of a grid view that shows
 * records made of items. Key and mouse events are turned into moves of the focused record and
 * item, and the data controller keeps the focused row, the selected rows and the selection anchor,
 * so that most questions here are passed on to it. FindNextRecord and FindNextItem look for a
 * target without moving anything, while FocusNextRecord and FocusNextItem carry the move out. An
 * edited value is put into its record before the focus leaves it, and selection follows once the
 * focus has moved. Calls that may run outside code are followed by a look at a listener link,
 * whose GridView is null once the view has gone. Timers, popups and the editing controller are
 * made on first need and owned here.
 */
#include "ui/grid/cxGridTableController.h"

#include <algorithm>
#include <cassert>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Messages.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridDragAndDrop.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridPopups.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"
#include "ui/grid/cxGridTableViewInfo.h"

namespace {

// The shared walk of items and records: from the focused index onward (or
// from the start without one), wrapping round when AGoOnCycle, until a
// candidate passes ACanFocus or the walk comes back where it began.
template <typename TCanFocus>
int FindNextFocusableIndex(int ACount, int AFocusedIndex, bool AGoForward, bool AGoOnCycle, bool& ACycleChanged,
                           TCanFocus ACanFocus)
{
    // ACycleChanged tells the caller that the walk passed an end. With 5 entries, focus on 4,
    // going forward with cycling, first is 5, the walk wraps to 0 and returns 0 with the flag set.
    // Without cycling the same call returns -1 with the flag clear.
    ACycleChanged = false;
    if (ACount <= 0) return -1;
    const int step = AGoForward ? 1 : -1;
    int first;
    // With no focus, going forward starts at the first entry. Going back has nothing before it, so
    // it starts at the last entry only when cycling is allowed; GoToLast depends on this.
    if (AFocusedIndex == -1) {
        if (AGoForward) first = 0;
        else if (AGoOnCycle) first = ACount - 1;
        else return -1;
    } else {
        first = AFocusedIndex + step;
    }
    int index = first;
    // Every index is tried at most once, and the wrap itself is one step.
    for (int tried = 0; tried <= ACount + 1; ++tried) {
        if (index < 0 || index >= ACount) {
            if (!AGoOnCycle) return -1;
            index = AGoForward ? 0 : ACount - 1;
            ACycleChanged = true;
        }
        // Ends a cycling walk that had no focus to come back to. With 3 entries that all refuse
        // and a focus of -1, it tries 0, 1 and 2, wraps to 0 and stops here.
        if (tried > 0 && index == first) return -1;
        // Ends a cycling walk that has come round to the focused entry, which is therefore not
        // returned as its own successor. With 3 entries and focus on 1, going forward tries 2 and
        // 0 and then stops at 1.
        if (ACycleChanged && index == AFocusedIndex) return -1;
        if (ACanFocus(index)) return index;
        index += step;
    }
    return -1;
}

// Two null ids count as the same record and a null never equals a real id, so the plain comparison
// below is reached with two real values.
bool SameRecordId(const Variant& A, const Variant& B)
{
    if (VarIsNull(A) || VarIsNull(B)) return VarIsNull(A) && VarIsNull(B);
    return A == B;
}

// Drops the mouse button flags from a shift state, so that callers can compare whole sets. A Ctrl
// press arrives as {ssLeft, ssCtrl} and must equal {ssCtrl} in DoMouseSelection.
TShiftState SelectionShift(TShiftState AShift)
{
    TShiftState result;
    for (TShiftStateItem key : {ssShift, ssAlt, ssCtrl})
        if (AShift.Contains(key)) result.Include(key);
    return result;
}

}  // namespace

// ---- opening a record a drag rests on --------------------------------------------------

bool TcxGridDragOpenInfoExpand::Matches(TcxCustomGridDragOpenInfo* AInfo)
{
    // The base match has to come first: the cast is reached only when it has passed.
    return TcxCustomGridDragOpenInfo::Matches(AInfo) &&
           static_cast<TcxGridDragOpenInfoExpand*>(AInfo)->GridRecord == GridRecord;
}

void TcxGridDragOpenInfoExpand::Perform() { GridRecord->Expand(false); }

// ---- construction ----------------------------------------------------------------------

TcxCustomGridTableController::TcxCustomGridTableController(TcxCustomGridView* AGridView)
    : TcxCustomGridController(AGridView)
{
}

TcxCustomGridTableController::~TcxCustomGridTableController()
{
    // The timers go first, since their handlers hold this controller and call into it. Resetting
    // everything here by hand fixes the order whatever the order of the fields, and does so before
    // the base destructor runs.
    FDeferredUpdateTimer.reset();
    FDragScrollTimer.reset();
    FDragStepTimer.reset();
    FPullFocusingScrollingTimer.reset();
    FEditingController.reset();
    FItemsCustomizationPopup.reset();
    FFilterPopup.reset();
    FFilterMRUItemsPopup.reset();
}

// A popup class is a factory function here. GetFilterMRUItemsPopup calls it once with the view and
// takes ownership of the popup it returns; the two classes below work alike.
TcxGridPopupClass TcxCustomGridTableController::GetFilterMRUItemsPopupClass()
{
    return [](TcxCustomGridView* AGridView) -> TcxCustomGridPopup* { return new TcxGridFilterMRUItemsPopup(AGridView); };
}

TcxGridPopupClass TcxCustomGridTableController::GetFilterPopupClass()
{
    return [](TcxCustomGridView* AGridView) -> TcxCustomGridPopup* { return new TcxGridFilterPopup(AGridView); };
}

TcxGridPopupClass TcxCustomGridTableController::GetItemsCustomizationPopupClass()
{
    return [](TcxCustomGridView* AGridView) -> TcxCustomGridPopup* {
        return new TcxCustomGridItemsCustomizationPopup(AGridView);
    };
}

// Made on the first call and kept until the controller goes, so later calls give the same popup.
// The pointer returned stays owned by the controller.
TcxCustomGridPopup* TcxCustomGridTableController::GetFilterMRUItemsPopup()
{
    if (!FFilterMRUItemsPopup) FFilterMRUItemsPopup.reset(GetFilterMRUItemsPopupClass()(GetGridView()));
    return FFilterMRUItemsPopup.get();
}

TcxCustomGridPopup* TcxCustomGridTableController::GetFilterPopup()
{
    if (!FFilterPopup) FFilterPopup.reset(GetFilterPopupClass()(GetGridView()));
    return FFilterPopup.get();
}

TcxCustomGridPopup* TcxCustomGridTableController::GetItemsCustomizationPopup()
{
    if (!FItemsCustomizationPopup) FItemsCustomizationPopup.reset(GetItemsCustomizationPopupClass()(GetGridView()));
    return FItemsCustomizationPopup.get();
}

// With AMake false the answer is whatever exists already, which may be null. This lets a caller
// look for a popup without creating it by asking.
TcxCustomGridPopup* TcxCustomGridTableController::GetPopup(TcxGridControllerPopup AKind, bool AMake)
{
    switch (AKind) {
    case gcpFilterMRUItems: return AMake ? GetFilterMRUItemsPopup() : FFilterMRUItemsPopup.get();
    case gcpFilter: return AMake ? GetFilterPopup() : FFilterPopup.get();
    case gcpItemsCustomization: return AMake ? GetItemsCustomizationPopup() : FItemsCustomizationPopup.get();
    }
    return nullptr;
}

// The cast is unchecked: a view passed here must be null or have a table controller. Null comes
// back without a view, without a controller, or when AMake is false and the popup has not been
// made.
IcxCustomGridPopup* TableControllerPopup(TcxCustomGridView* AGridView, TcxGridControllerPopup AKind, bool AMake)
{
    // A cell going with its view asks after the controller may have gone.
    auto* controller = static_cast<TcxCustomGridTableController*>(AGridView ? AGridView->GetController() : nullptr);
    return controller ? controller->GetPopup(AKind, AMake) : nullptr;
}

TClass TcxCustomGridTableController::GetEditingControllerClass() { return ClassOf<TcxGridEditingController>(); }

// Creates the editing controller on first use. Methods that only ask about an editor test
// FEditingController directly instead, so that a question does not create one.
TcxGridEditingController* TcxCustomGridTableController::GetEditingController()
{
    if (!FEditingController)
        FEditingController.reset(CreateAs<TcxGridEditingController>(GetEditingControllerClass(), this));
    return FEditingController.get();
}

TcxCustomGridTableView* TcxCustomGridTableController::GetTableView() const
{
    return static_cast<TcxCustomGridTableView*>(GetGridView());
}

// The view info may itself be the records area; otherwise the table view info is asked for its
// area. The result can be null, which GetVisibleRecordCount, GetRecordsAreaBounds and
// ChangeTopRecordIndex each allow for.
IcxGridRecordsArea* TcxCustomGridTableController::GetRecordsArea() const
{
    TcxCustomGridViewInfo* viewInfo = GetViewInfo();
    if (auto* area = dynamic_cast<IcxGridRecordsArea*>(viewInfo)) return area;
    auto* tableViewInfo = dynamic_cast<TcxCustomGridTableViewInfo*>(viewInfo);
    return tableViewInfo ? tableViewInfo->GetRecordsArea() : nullptr;
}

bool TcxCustomGridTableController::IsGridMode() const { return GetDataController()->IsGridMode(); }

// ---- editing ---------------------------------------------------------------------------

TcxCustomGridTableItem* TcxCustomGridTableController::GetEditingItem() const
{
    return FEditingController ? FEditingController->GetEditedItem() : nullptr;
}

void TcxCustomGridTableController::SetEditingItem(TcxCustomGridTableItem* Value)
{
    // Without an editing controller no item is being edited, so clearing the edited item needs
    // nothing made.
    if (!Value && !FEditingController) return;
    GetEditingController()->SetEditedItem(Value);
}

// Wider than IsCellBeingEdited: it also holds when the base controller says so, or when the editor
// has the keyboard focus whatever the editing controller's own state.
bool TcxCustomGridTableController::IsEditing()
{
    if (TcxCustomGridController::IsEditing()) return true;
    TcxCustomEdit* edit = FEditingController ? FEditingController->GetEdit() : nullptr;
    return edit && edit->Focused();
}

bool TcxCustomGridTableController::IsCellBeingEdited() const
{
    return FEditingController && FEditingController->IsEditing();
}

void TcxCustomGridTableController::ShowEditByKey(TcxCustomGridTableItem* AItem, char32_t AKey)
{
    GetEditingController()->ShowEditByKey(AItem, AKey);
}

// Brings up the editor in views that show it permanently. It clears the pending mark first, so a
// check asked for by DoViewFocused is done once, either in AfterPaint or by an earlier direct call
// such as the one in SetFocusedItem.
void TcxCustomGridTableController::CheckEdit()
{
    FEditorCheckPending = false;
    if (FEditorCheckEnabled && GetTableView()->GetTableOptionsBehavior()->GetAlwaysShowEditor())
        GetEditingController()->UpdateEditShowing();
}

// Editing needs a focused item, the view's option, and a data controller that reports both the
// edit and the synchronized operation; one of the two is not enough.
bool TcxCustomGridTableController::CanEdit()
{
    const TcxDataControllerEditOperations operations = GetDataController()->GetEditOperations();
    return FFocusedItem && GetTableView()->GetTableOptionsData()->GetEditing() && operations.Contains(eoEdit) &&
           operations.Contains(eoSynchronized);
}

// The edit state must be exactly {esInsert}. Once the new record also carries esModified the sets
// differ, and DoExit posts the record instead of cancelling it.
bool TcxCustomGridTableController::IsCancelOnExitNeeded()
{
    return GetTableView()->GetTableOptionsData()->GetCancelOnExit() &&
           GetDataController()->GetEditState() == TcxDataControllerEditState{esInsert};
}

// Marks the key as coming from a cell editor for the length of the call. DoKeyDown then leaves out
// the record's own key handling and DeleteSelection asks before deleting. The guard clears the
// mark even when a handler throws.
void TcxCustomGridTableController::KeyDownFromEditor(WORD& Key, TShiftState Shift)
{
    FKeyFromEditor = true;
    auto done = guard::on_exit([&] { FKeyFromEditor = false; });
    KeyDown(Key, Shift);
}

// Drops each reference to the item that is tested below, so that none outlives it. The editor is
// closed first, through the editing controller that reported the item as edited.
void TcxCustomGridTableController::ItemRemoved(TcxCustomGridTableItem* AItem)
{
    if (GetEditingItem() == AItem) FEditingController->HideEdit(false);
    if (IncSearchingItem() == AItem) CancelIncSearching();
    if (ForcingWidthItem == AItem) ForcingWidthItem = nullptr;
    if (FPullFocusingItem == AItem) FPullFocusingItem = nullptr;
    if (FPullFocusingAnchor.Item == AItem) FPullFocusingAnchor.Item = nullptr;
    if (FFocusedItem == AItem) {
        // The field is cleared directly instead of through SetFocusedItem, which would close the
        // editor with its value kept, scroll, and invalidate cells for an item on its way out. The
        // view is still told of the change, with the old item.
        FFocusedItem = nullptr;
        GetTableView()->DoFocusedItemChanged(AItem, nullptr);
    }
}

// ---- focusing an item ------------------------------------------------------------------

void TcxCustomGridTableController::SetFocusedItem(TcxCustomGridTableItem* Value)
{
    // An item may refuse the focus depending on the focused record, and then nothing changes. Null
    // passes this test and takes the focus from the current item.
    if (Value && !Value->CanFocus(GetFocusedRecord())) return;
    // Focusing the focused item again changes nothing but still scrolls it into view.
    if (Value == FFocusedItem) {
        MakeFocusedItemVisible();
        return;
    }
    // The open editor's value goes into the record before the focus moves on.
    if (FFocusedItem && FEditingController && !FEditingController->IsSettingEditedItem())
        FEditingController->HideEdit(true);
    TcxCustomGridTableItem* prev = FFocusedItem;
    // The field is set before FocusedItemChanged, which reads it as the new item. CheckEdit comes
    // last, so a permanently shown editor is updated for the new item and not for the old one.
    FFocusedItem = Value;
    FocusedItemChanged(prev);
    CheckEdit();
}

// What follows from a changed item: a pending editor and a running search belong to the old item
// and are dropped, the new item is scrolled into view, and the view is told last, when the rest is
// in place.
void TcxCustomGridTableController::FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem)
{
    TcxCustomGridTableView* view = GetTableView();
    // A view being taken down gets no scrolling, drawing or notice.
    if (view->IsBeingDestroyedNow()) return;
    FPostponedEditor = false;
    CancelIncSearching();
    MakeFocusedItemVisible();
    if (TcxCustomGridRecord* record = GetFocusedRecord()) {
        // Only the two cells concerned are redrawn, not the whole record.
        if (APrevFocusedItem) record->Invalidate(APrevFocusedItem);
        if (FFocusedItem) record->Invalidate(FFocusedItem);
    }
    view->DoFocusedItemChanged(APrevFocusedItem, FFocusedItem);
}

// This index is not the one FindNextItem walks by: that walk goes over the visible items, so
// FocusNextCell passes GetVisibleIndex instead. With no focused item the result is -1.
int TcxCustomGridTableController::GetFocusedItemIndex() const { return FFocusedItem ? FFocusedItem->GetIndex() : -1; }

void TcxCustomGridTableController::MakeFocusedItemVisible()
{
    if (FFocusedItem) MakeItemVisible(FFocusedItem);
}

// Searches by visible index and moves nothing. The record is passed in because an item's readiness
// to take the focus can differ from record to record.
int TcxCustomGridTableController::FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle,
                                               bool& ACycleChanged, TcxCustomGridRecord* ARecord)
{
    TcxCustomGridTableView* view = GetTableView();
    return FindNextFocusableIndex(view->GetVisibleItemCount(), AFocusedItemIndex, AGoForward, AGoOnCycle,
                                  ACycleChanged,
                                  [&](int AIndex) { return view->GetVisibleItem(AIndex)->CanFocus(ARecord); });
}

// Moves to the next focusable item and, when the walk wraps and AGoToNextRecordOnCycle is set, to
// the next record as well. With three focusable items and the last one focused, going forward
// finds item 0 with the wrap noted, moves the record focus on, then focuses item 0 there.
bool TcxCustomGridTableController::FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle,
                                                 bool AGoToNextRecordOnCycle)
{
    bool cycled = false;
    // Wrapping is allowed for either reason: to stay in the record, or to learn that the record
    // has been used up. The cycled flag tells the two apart further on.
    const int index = FindNextItem(AFocusedItemIndex, AGoForward, AGoOnCycle || AGoToNextRecordOnCycle, cycled,
                                   GetFocusedRecord());
    if (index == -1) return false;
    // Asked before anything is posted or focused, so a refusal leaves the record and the focus as
    // they are.
    if (!CanFocusNextItem(AFocusedItemIndex, index, AGoForward, AGoOnCycle, AGoToNextRecordOnCycle)) return false;
    if (cycled && AGoToNextRecordOnCycle) {
        TcxCustomGridRecord* record = GetFocusedRecord();
        if (record && record->IsNewItemRecord()) {
            // The new-item row keeps the focus for the next record typed. A
            // dataset-bound controller follows its dataset to the record just
            // posted, which takes the focus from the new-item row (and the
            // post may make the view's records anew): it is given back. What
            // the open editor holds goes into the record first (Tab reaches
            // here with the editor still open): posted without it, a row
            // typed only there would be dropped as empty, and the editor's
            // value then written into the record the dataset is left on.
            if (FEditingController && FEditingController->IsEditing()) FEditingController->UpdateEditValue();
            GetDataController()->Post();
            TcxCustomGridTableViewData* viewData = GetTableView()->GetTableViewData();
            if (TcxCustomGridRecord* newItem = viewData ? viewData->GetNewItemRecord() : nullptr;
                newItem && !newItem->GetFocused())
                newItem->SetFocused(true);
        } else {
            // Without a next record the call fails before the item focus is touched.
            if (!FocusNextRecord(GetFocusedRecordIndex(), AGoForward, false, false, false)) return false;
            TcxCustomGridRecord* next = GetFocusedRecord();
            // A record without cells has no item to focus. The record focus has already moved by
            // then, though the result is false.
            if (!next || !next->GetHasCells()) return false;
        }
    }
    TcxCustomGridTableView* view = GetTableView();
    // The index was found before the record changed or was posted, so it is checked against the
    // items visible now.
    if (index >= view->GetVisibleItemCount()) return false;
    TcxCustomGridTableItem* item = view->GetVisibleItem(index);
    SetFocusedItem(item);
    // SetFocusedItem may refuse silently, so success is read from the field.
    return FFocusedItem == item;
}

// Steps cell by cell while the record has cells and cells can be selected; otherwise it steps by
// whole records, provided the focus may go on past a record. AProcessCellsOnly turns the record
// step off.
bool TcxCustomGridTableController::FocusNextCell(bool AGoForward, bool AProcessCellsOnly, bool AAllowCellsCycle)
{
    TcxCustomGridTableView* view = GetTableView();
    const bool cellSelect = view->GetTableOptionsSelection()->GetCellSelect();
    const bool focusCellOnCycle = view->GetTableOptionsBehavior()->GetFocusCellOnCycle();
    TcxCustomGridRecord* record = GetFocusedRecord();
    if (record && record->GetHasCells() && cellSelect)
        return FocusNextItem(FFocusedItem ? FFocusedItem->GetVisibleIndex() : -1, AGoForward, false,
                             AAllowCellsCycle && focusCellOnCycle);
    if (AProcessCellsOnly || !focusCellOnCycle) return false;
    if (!FocusNextRecord(GetFocusedRecordIndex(), AGoForward, false, false, false)) return false;
    record = GetFocusedRecord();
    // Starting from -1, going forward lands on the first focusable item of the new record. Going
    // back lands on the last, for which cycling has to be allowed. The result is not used: the
    // record has moved, which already counts as success.
    if (record && record->GetHasCells() && cellSelect) FocusNextItem(-1, AGoForward, true, false);
    return true;
}

// ---- focusing a record -----------------------------------------------------------------

int TcxCustomGridTableController::GetFocusedRecordIndex() const { return GetDataController()->GetFocusedRowIndex(); }

// Asks the data controller to move the focused row; the view then follows. The index -1 has no
// record to refuse it and so can be passed to clear the focus.
void TcxCustomGridTableController::SetFocusedRecordIndex(int Value)
{
    TcxCustomGridTableViewData* viewData = GetTableView()->GetTableViewData();
    if (TcxCustomGridRecord* record = viewData->GetRecordAt(Value))
        if (!record->GetCanFocus()) return;
    TcxCustomDataController* data = GetDataController();
    const int prev = data->GetFocusedRowIndex();
    // A refusal shows in two ways: ChangeFocusedRowIndex returns false, or it returns true and the
    // focused row is still the old one.
    if (!data->ChangeFocusedRowIndex(Value)) return;
    if (Value != prev && data->GetFocusedRowIndex() == prev) return;   // the data controller refused
    // DetailFocused turns this off while it focuses the master record, so that the master view
    // does not take the focus back from its detail.
    if (!FFocusFollowsView) return;
    // Focusing the focused row again moves nothing, but a row that was scrolled away is brought
    // back into view.
    if (Value == prev) MakeFocusedRecordVisible();
    if (GetFocusedRecord()) GetGridView()->SetFocused(true);
}

// The new-item row is tested first because it is reached through its own record and not by a row
// index. The result is null without view data or without a focused row, and callers must expect
// that.
TcxCustomGridRecord* TcxCustomGridTableController::GetFocusedRecord()
{
    TcxCustomGridTableViewData* viewData = GetTableView()->GetTableViewData();
    if (!viewData) return nullptr;
    if (GetDataController()->IsNewItemRowFocused()) return viewData->GetNewItemRecord();
    return viewData->GetRecordAt(GetFocusedRecordIndex());
}

// The new-item record is taken through its selection, as it cannot be reached by a row index. Null
// clears the focus by passing -1.
void TcxCustomGridTableController::ChangeFocusedRecord(TcxCustomGridRecord* ARecord)
{
    if (ARecord && ARecord->IsNewItemRecord()) {
        ARecord->SetSelected(true);
        return;
    }
    SetFocusedRecordIndex(ARecord ? ARecord->GetIndex() : -1);
}

void TcxCustomGridTableController::MakeFocusedRecordVisible()
{
    // The second press of a double click does not scroll, which would move the record from under
    // the mouse between the two presses.
    if (IsDblClickPress()) return;
    if (TcxCustomGridRecord* record = GetFocusedRecord()) MakeRecordVisible(record);
}

// Looks for a record and leaves the focus alone, which is why IsStart and IsFinish can use it as a
// plain question.
int TcxCustomGridTableController::FindNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle,
                                                 bool& ACycleChanged)
{
    TcxCustomGridTableViewData* viewData = GetTableView()->GetTableViewData();
    return FindNextFocusableIndex(viewData->RowRecordCount(), AFocusedRecordIndex, AGoForward, AGoOnCycle,
                                  ACycleChanged,
                                  [&](int AIndex) { return viewData->GetRowRecord(AIndex)->GetCanFocus(); });
}

// Moves the record focus by one, in this order: settle a running edit, try the children of the
// current record, walk this view's rows, append a record if that is allowed, and last step out to
// the master view. The result is true also when the move consists of cancelling an insert or
// appending a record.
bool TcxCustomGridTableController::FocusNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle,
                                                   bool AGoIntoDetail, bool AGoOutOfDetail)
{
    TcxCustomGridTableView* view = GetTableView();
    // Posting can run outside code that takes the view away. The link is asked afterwards, and the
    // call ends without touching the view if it has gone.
    std::unique_ptr<TcxGridListenerLink> link(view->AddListenerLink());
    TcxCustomDataController* data = GetDataController();
    if (data->IsEditing()) {
        // The open editor's value must be in the record before the state is read, or an edit typed
        // only in the editor would not show as esModified.
        if (FEditingController && FEditingController->IsEditing()) FEditingController->UpdateEditValue();
        const TcxDataControllerEditState state = data->GetEditState();
        if (state.Contains(esModified)) {
            data->Post();
            if (!link->GridView) return true;
            // Posting can move the record to another row, as when the rows are sorted, so the
            // index the caller passed no longer counts.
            AFocusedRecordIndex = GetFocusedRecordIndex();
        } else if (state.Contains(esInsert)) {
            // An insert nobody typed into goes: the rows close up over it,
            // which is the move forward (or, at the end, the move back).
            const bool atLast = AFocusedRecordIndex == data->GetRowCount() - 1;
            // With 5 rows and the insert at row 2, going forward cancels it and the following
            // record closes up into row 2. With the insert at row 4, the last one, going back
            // cancels it. The other two cases go on to the ordinary walk.
            if (AGoForward != atLast) {
                data->Cancel();
                return true;
            }
        }
        if (!link->GridView) return true;
    }
    // Without a focus in grid mode the data is first taken to its own end, because the loaded rows
    // may lie elsewhere. The index stays -1, so the walk below starts at the matching end of the
    // rows loaded then.
    if (IsGridMode() && AFocusedRecordIndex == -1) {
        if (AGoForward) data->GotoFirst();
        else if (AGoOnCycle) data->GotoLast();
    }
    TcxCustomGridTableViewData* viewData = view->GetTableViewData();
    TcxCustomGridRecord* target = nullptr;
    // Going forward into details, the first focusable child of the current record comes before the
    // next row of this view.
    if (AGoForward && AGoIntoDetail)
        if (TcxCustomGridRecord* record = viewData->GetRecordAt(AFocusedRecordIndex))
            target = record->GetFirstFocusableChild();
    if (!target) {
        bool cycled = false;
        int index = FindNextRecord(AFocusedRecordIndex, AGoForward, AGoOnCycle, cycled);
        // No row was found, but the data may go on past the loaded rows. The atEdge flag is true
        // when it does; the data is then scrolled by one and the search runs again from the focus
        // as it stands after the scroll.
        if (index == -1 && IsGridMode() && AFocusedRecordIndex != -1) {
            // Only a window of the data is loaded: it moves by a row first.
            const bool atEdge = AGoForward ? !data->IsEOF() : !data->IsBOF();
            if (atEdge) {
                data->Scroll(AGoForward ? 1 : -1);
                index = FindNextRecord(GetFocusedRecordIndex(), AGoForward, AGoOnCycle, cycled);
            }
        }
        if (index == -1) {
            // Moving forward past the last record adds a new one where the view's option and
            // CanAppend allow it. This is tried before leaving a detail.
            if (AGoForward && view->GetTableOptionsData()->GetAppending() && CanAppend()) {
                CreateNewRecord(true);
                return true;
            }
            if (!AGoOutOfDetail || !view->IsDetail()) return false;
            auto* master = dynamic_cast<TcxCustomGridTableView*>(view->GetMasterGridView());
            if (!master) return false;
            TcxCustomGridTableController* masterController = master->GetTableController();
            // Going back out of a detail, the record before its first row is the master record it
            // belongs to. Going forward that record has already been passed.
            if (!AGoForward) {
                TcxCustomGridRecord* masterRecord =
                    master->GetTableViewData()->GetRecordByRecordIndex(data->GetMasterRecordIndex());
                if (masterRecord && masterRecord->GetCanFocus()) {
                    masterRecord->SetFocused(true);
                    return true;
                }
            }
            if (master->GetDataController()->IsGridMode()) return false;
            // The move goes on in the master view from its own focused record. Forward, details
            // are not entered, or the walk would return to the detail just left. Backward, they
            // are, so it ends on the last child of the master record before. The last argument
            // lets it climb out of further levels.
            return masterController->FocusNextRecord(masterController->GetFocusedRecordIndex(), AGoForward, false,
                                                     !AGoForward, true);
        }
        target = viewData->GetRowRecord(index);
        // Going back, a row with an open detail is entered from its end: its last focusable child
        // comes before the row itself.
        if (!AGoForward && AGoIntoDetail)
            if (TcxCustomGridRecord* child = target->GetLastFocusableChild(true)) target = child;
    }
    TcxCustomGrid* grid = view->GetGrid();
    // Noted before the focus moves, to tell afterwards whether the move went into another view.
    // The target's view can be a detail and not this view.
    TcxCustomGridView* prevFocusedView = grid ? grid->GetFocusedView() : nullptr;
    TcxCustomGridTableView* targetView = target->GetGridView();
    target->SetFocused(true);
    // When the focus went into the target's own view, the selection is moved there by that view's
    // controller. The caller cannot do it: GoToNext selects only while its own view is focused.
    if (grid && prevFocusedView != grid->GetFocusedView())
        if (auto* focused = dynamic_cast<TcxCustomGridTableView*>(grid->GetFocusedView()))
            if (focused == targetView && focused->GetTableController()->CanProcessMultiSelect(true))
                focused->GetTableController()->SelectFocusedRecord(true);
    return true;
}

bool TcxCustomGridTableController::GoToFirst() { return FocusNextRecord(-1, true, false, false, false); }

// Passing -1 with cycling allowed starts the walk at the last row. Without cycling a backward walk
// from -1 finds nothing.
bool TcxCustomGridTableController::GoToLast(bool AGoIntoDetail)
{
    return FocusNextRecord(-1, false, true, AGoIntoDetail, false);
}

// AGoIntoDetail serves for both directions of a detail, going into one and coming out of it. The
// selection follows only a successful move, and only while this view still has the focus.
bool TcxCustomGridTableController::GoToNext(bool AGoIntoDetail, bool ASyncSelection)
{
    const bool result = FocusNextRecord(GetFocusedRecordIndex(), true, false, AGoIntoDetail, AGoIntoDetail);
    if (result && ASyncSelection && CanProcessMultiSelect(true)) SelectFocusedRecord(true);
    return result;
}

bool TcxCustomGridTableController::GoToPrev(bool AGoIntoDetail, bool ASyncSelection)
{
    const bool result = FocusNextRecord(GetFocusedRecordIndex(), false, false, AGoIntoDetail, AGoIntoDetail);
    if (result && ASyncSelection && CanProcessMultiSelect(true)) SelectFocusedRecord(true);
    return result;
}

// The selection is synchronized with whatever row is focused afterwards, which is the old one if
// the data controller refused AIndex.
void TcxCustomGridTableController::FocusRecordWithSelection(int AIndex, bool ASyncSelection)
{
    SetFocusedRecordIndex(AIndex);
    if (ASyncSelection && CanProcessMultiSelect(true)) SelectFocusedRecord(true);
}

bool TcxCustomGridTableController::IsStart()
{
    // True also for an empty view and when no record is focused, since a backward walk without
    // cycling has nowhere to begin.
    bool cycled = false;
    return FindNextRecord(GetFocusedRecordIndex(), false, false, cycled) == -1;
}

bool TcxCustomGridTableController::IsFinish()
{
    // With no focused record this is false as long as some record can take the focus, because a
    // forward walk then starts at row 0.
    bool cycled = false;
    return FindNextRecord(GetFocusedRecordIndex(), true, false, cycled) == -1;
}

// ---- new and deleted records -----------------------------------------------------------

bool TcxCustomGridTableController::CanAppend()
{
    // No second record is added while an insert is open. Pull focusing is ruled out because its
    // scrolling goes through FocusNextRecord, which would otherwise append a record each time the
    // mouse is held past the last one.
    TcxCustomDataController* data = GetDataController();
    return data->GetEditOperations().Contains(eoAppend) && !data->GetEditState().Contains(esInsert) && !FPullFocusing;
}

// The Insert key passes true and so respects the view's option. CreateNewRecord passes false,
// which lets code insert where the user may not; the data controller's permission is needed either
// way. CanDelete works the same way.
bool TcxCustomGridTableController::CanInsert(bool ACheckOptions)
{
    return GetDataController()->GetEditOperations().Contains(eoInsert) &&
           (!ACheckOptions || GetTableView()->GetTableOptionsData()->GetInserting());
}

bool TcxCustomGridTableController::CanDelete(bool ACheckOptions)
{
    return GetDataController()->GetEditOperations().Contains(eoDelete) &&
           (!ACheckOptions || GetTableView()->GetTableOptionsData()->GetDeleting());
}

void TcxCustomGridTableController::CreateNewRecord(bool AtEnd)
{
    // Noted before the new record is made, since the editor's state can change along with it. The
    // editor is shown again below only if it was open here.
    const bool editorShown = FEditingController && FEditingController->GetEdit() && FEditingController->IsEditing();
    TcxCustomDataController* data = GetDataController();
    if (AtEnd) {
        if (CanAppend()) data->Append();
    } else if (CanInsert(false)) {
        data->Insert();
        // In a multi-select view being focused does not select a row, so the new row is selected
        // explicitly.
        if (data->GetMultiSelect() && GetFocusedRecordIndex() >= 0)
            data->ChangeRowSelection(GetFocusedRecordIndex(), true);
    }
    // The edit state tells whether an insert really began; the data controller may have declined
    // it.
    if (data->GetEditState().Contains(esInsert) && GetTableView()->GetTableOptionsBehavior()->GetFocusFirstCellOnNewRecord()) {
        FocusFirstItem();
        if (editorShown) GetEditingController()->ShowEdit();
    }
}

void TcxCustomGridTableController::DeleteSelection()
{
    // The option is not checked here, only the data controller's permission. DoKeyDown checks the
    // option itself before it calls.
    if (!CanDelete(false)) return;
    TcxCustomDataController* data = GetDataController();
    const int selected = data->GetSelectedCount();
    // A single selected row that is also the focused one counts as deleting the focused record.
    // One selected row elsewhere, or more than one, deletes the selection. With nothing selected
    // the focused record goes.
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

// ---- keys ------------------------------------------------------------------------------

void TcxCustomGridTableController::KeyDown(WORD& Key, TShiftState Shift)
{
    TcxCustomGridTableView* view = GetTableView();
    if (TcxCustomGridTableViewData* records = view->GetTableViewData()) records->ReleaseHiddenRecords();
    // Both the search and the key handling below can end the view. Key is then set to 0, so that
    // whoever called does not handle it further.
    std::unique_ptr<TcxGridListenerLink> link(view->AddListenerLink());
    const int prevTop = FTopRecordIndex;
    if (IsIncSearching()) {
        // A running search sees the key first and sets it to 0 when it uses it. Other keys go on
        // to the normal handling.
        ProcessIncSearchKey(Key, Shift);
        if (!link->GridView) {
            Key = 0;
            return;
        }
    }
    // Taken before the key is handled: whether the focus moved decides below if the selection has
    // to follow.
    const int prevFocused = GetFocusedRecordIndex();
    // A focus the data moved (a reread, a delete, code) leaves no anchor:
    // Shift then extends from the record the user starts from.
    if (prevFocused != -1 && Shift.Contains(ssShift) && CanProcessMultiSelect(true) &&
        !GetDataController()->HasSelectionAnchor())
        SetSelectionAnchor(prevFocused);
    TcxCustomGridController::KeyDown(Key, Shift);
    // The selection is done after the key has moved the focus, because it selects, or extends to,
    // the record focused now.
    if (link->GridView && IsMultiSelectKey(Key, Shift, GetFocusedRecordIndex() != prevFocused))
        DoKeySelection(Key, Shift);
    if (!link->GridView) {
        Key = 0;
        return;
    }
    // When the key scrolled the records the site is updated at once, so that a key held down shows
    // each step.
    if (FTopRecordIndex != prevTop)
        if (TcxGridSite* site = GetSite()) site->Update();
}

void TcxCustomGridTableController::DoKeyDown(WORD& Key, TShiftState Shift)
{
    // The focused record gets the key first and may use it up. A key from an editor skips this and
    // is matched against the keys below directly.
    if (!FKeyFromEditor)
        if (TcxCustomGridRecord* record = GetFocusedRecord()) record->KeyDown(Key, Shift);
    TcxCustomGridTableView* view = GetTableView();
    TcxCustomGridTableOptionsBehavior* behavior = view->GetTableOptionsBehavior();
    TcxCustomDataController* data = GetDataController();
    const bool plainOrShift = Shift.Empty() || Shift == TShiftState{ssShift};
    const bool ctrl = Shift == TShiftState{ssCtrl};
    switch (Key) {
    case VK_TAB:
    case VK_RETURN: {
        const bool wanted = Key == VK_TAB ? behavior->GetFocusCellOnTab() : behavior->GetGoToNextCellOnEnter();
        // Shift reverses the direction, for Enter as for Tab. The key is used up even when there
        // is no further cell, and with any other modifier it is left alone.
        if (wanted && plainOrShift) {
            FocusNextCell(Shift.Empty(), false, true);
            Key = 0;
        }
        break;
    }
    case VK_ESCAPE:
        if (data->IsEditing()) {
            data->Cancel();
            // Once the edit has really ended, a multi-select view selects the focused record
            // again. If the data controller is still editing, the selection stays as it is.
            if (!data->IsEditing() && data->GetMultiSelect())
                if (TcxCustomGridRecord* record = GetFocusedRecord()) record->SetSelected(true);
        }
        break;
    // False leaves the selection to KeyDown, which treats the page keys as selection keys and so
    // can tell Shift and Ctrl apart.
    case VK_PRIOR: FocusPrevPage(false); break;
    case VK_NEXT: FocusNextPage(false); break;
    case VK_INSERT:
        // Plain Insert adds a record, if allowed, and Ctrl+Insert copies. While a cell is being
        // edited the copy is left out.
        if (Shift.Empty() && CanInsert(true)) CreateNewRecord(false);
        else if (ctrl && !IsCellBeingEdited()) view->CopyToClipboard(false);
        break;
    case VK_DELETE:
        if ((Shift.Empty() || ctrl) && CanDelete(true)) {
            DeleteSelection();
            Key = 0;
        }
        break;
    case 'A':
        if (ctrl) SelectAll();
        break;
    case 'C':
        // In an open editor Ctrl+C copies the editor's own selection.
        if (ctrl && !IsCellBeingEdited()) view->CopyToClipboard(false);
        break;
    default: break;
    }
}

void TcxCustomGridTableController::KeyPress(char32_t& Key)
{
    // Set by DoKeySelection after Ctrl+Space. One character is passed over and the mark is
    // cleared, so the next one is handled normally.
    if (FSkipNextChar) {
        FSkipNextChar = false;
        return;
    }
    // Code 8 is the backspace character and those above 31 are printable. Backspace is used up
    // without changing the text here, because ProcessIncSearchKey has shortened it on the key
    // press already. No search starts while a record is being edited.
    if (Key == 8 || Key > 31) {
        TcxCustomGridTableItem* item = GetIncSearchingItem();
        if (item && item->CanIncSearch() && !GetDataController()->IsEditing()) {
            if (Key != 8) SetIncSearchingText(GetIncSearchingText() + CodePointToString(Key));
            Key = 0;
            return;
        }
    }
    TcxCustomGridRecord* record = GetFocusedRecord();
    if (!record) return;
    // The key that produced this character has already expanded or collapsed the record, so the
    // character is swallowed once and the mark cleared.
    if (record->GetExpandKeyPressed()) {
        record->SetExpandKeyPressed(false);
        Key = 0;
        return;
    }
    record->KeyPress(Key);
}

// Insert counts only without modifiers, so Ctrl+Insert gives false here. The other listed keys
// count with any modifiers.
bool TcxCustomGridTableController::IsKeyForController(WORD AKey, TShiftState AShift)
{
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

// ---- incremental search ----------------------------------------------------------------

bool TcxCustomGridTableController::IsIncSearching() const { return GetDataController()->GetSearch()->GetSearching(); }

String TcxCustomGridTableController::GetIncSearchingText() const
{
    return GetDataController()->GetSearch()->GetSearchText();
}

// The item the running search works on, which can differ from the item a new search would take.
// Null when no search runs or when the search's item index lies outside the current items.
TcxCustomGridTableItem* TcxCustomGridTableController::IncSearchingItem() const
{
    if (!IsIncSearching()) return nullptr;
    const int index = GetDataController()->GetSearch()->GetItemIndex();
    if (index < 0 || index >= GetDataController()->GetItemCount()) return nullptr;
    return dynamic_cast<TcxCustomGridTableItem*>(GetDataController()->GetItem(index));
}

// Chooses the item a new search starts in: the focused item when cells can be selected, otherwise
// the item set in the options, otherwise the first visible one. It can be null.
TcxCustomGridTableItem* TcxCustomGridTableController::GetIncSearchingItem()
{
    TcxCustomGridTableView* view = GetTableView();
    if (view->GetTableOptionsSelection()->GetCellSelect()) return FFocusedItem;
    if (TcxCustomGridTableItem* item = view->GetTableOptionsBehavior()->GetIncSearchItem()) return item;
    return view->GetVisibleItemCount() > 0 ? view->GetVisibleItem(0) : nullptr;
}

void TcxCustomGridTableController::SetIncSearchingText(const String& AText)
{
    // A running search keeps its own item; only a new one chooses an item. Nothing happens when
    // there is no item or the text is unchanged.
    TcxCustomGridTableItem* item = IsIncSearching() ? IncSearchingItem() : GetIncSearchingItem();
    if (AText == GetIncSearchingText() || !item) return;
    // An empty text ends the search, so deleting the last character with Backspace also leaves the
    // search.
    if (AText.empty()) {
        CancelIncSearching();
        return;
    }
    TcxCustomDataController* data = GetDataController();
    data->GetSearch()->Locate(data->GetItemIndexByItem(item), AText);
}

void TcxCustomGridTableController::CancelIncSearching() { GetDataController()->GetSearch()->Cancel(); }

// Keys used by the search are set to 0, which keeps them from the normal handling in KeyDown. The
// arrows are used only with Ctrl, where they jump between matches; plain arrows still move the
// focus.
void TcxCustomGridTableController::ProcessIncSearchKey(WORD& AKey, TShiftState AShift)
{
    switch (AKey) {
    case VK_BACK: {
        String text = GetIncSearchingText();
        // The last character typed, however many bytes it takes.
        size_t end = text.size();
        while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, and the loop has stepped back
        // over them. For the bytes 61 C3 A9, end goes from 3 to 2 and the text is cut to 1 byte,
        // so both bytes of the accented letter go together.
        text.resize(end > 0 ? end - 1 : 0);
        SetIncSearchingText(text);
        AKey = 0;
        break;
    }
    case VK_ESCAPE:
        CancelIncSearching();
        AKey = 0;
        break;
    case VK_UP:
    case VK_DOWN:
        if (AShift == TShiftState{ssCtrl}) {
            GetDataController()->GetSearch()->LocateNext(AKey == VK_DOWN);
            AKey = 0;
        }
        break;
    default: break;
    }
}

// ---- selection -------------------------------------------------------------------------

int TcxCustomGridTableController::GetSelectedRecordCount() const { return GetDataController()->GetSelectedCount(); }

TcxCustomGridRecord* TcxCustomGridTableController::GetSelectedRecord(int AIndex) const
{
    // An index without a selected row gives -1, which becomes null here.
    const int row = GetDataController()->GetSelectedRowIndex(AIndex);
    return row == -1 ? nullptr : GetTableView()->GetTableViewData()->GetRecordAt(row);
}

bool TcxCustomGridTableController::GetMultiSelect() const { return GetDataController()->GetMultiSelect(); }

void TcxCustomGridTableController::SetRecordSelected(TcxCustomGridRecord* ARecord, bool Value)
{
    // Records without a row index and views without multi-select are passed over silently.
    if (ARecord && ARecord->GetIndex() >= 0 && GetMultiSelect())
        GetDataController()->ChangeRowSelection(ARecord->GetIndex(), Value);
}

// Keys change the selection only while this view is focused. A mouse click needs no such test.
bool TcxCustomGridTableController::CanProcessMultiSelect(bool AIsKeyboard)
{
    return GetMultiSelect() && (!AIsKeyboard || GetGridView()->IsFocused());
}

bool TcxCustomGridTableController::IsMultiSelectKey(WORD AKey, TShiftState AShift, bool AFocusedRecordChanged)
{
    return CanProcessMultiSelect(true) && IsKeyChangingSelection(AKey, AShift, AFocusedRecordChanged);
}

bool TcxCustomGridTableController::IsKeyChangingSelection(WORD AKey, TShiftState AShift, bool AFocusedRecordChanged)
{
    // These count even when the focus stayed put: Space toggles in place, and a page key at the
    // end of the records still narrows or extends the selection.
    if (AKey == VK_SPACE || AKey == VK_PRIOR || AKey == VK_NEXT) return true;
    // Other keys matter only if they moved the focus. Ctrl+A does not, so the selection it has
    // just made survives.
    if (!AFocusedRecordChanged) return false;
    // Copying leaves the selection it copies.
    if ((AKey == VK_INSERT || AKey == 'C') && AShift == TShiftState{ssCtrl}) return false;
    return true;
}

// Three cases: Ctrl+Space toggles the focused record, Shift extends from the anchor, and anything
// else selects the focused record. With Ctrl alone the last case moves only the anchor, so the
// focus can travel without losing the selection.
void TcxCustomGridTableController::DoKeySelection(WORD& AKey, TShiftState AShift)
{
    if (AKey == VK_SPACE && AShift == TShiftState{ssCtrl}) {
        ToggleFocusedRecordSelection();
        // The space character that follows is not typed into the grid.
        FSkipNextChar = true;
    } else if (AShift.Contains(ssShift) && AKey != 0) {
        SelectFromAnchor(true);
    } else {
        SelectFocusedRecord(AShift != TShiftState{ssCtrl});
    }
}

void TcxCustomGridTableController::SetSelectionAnchor(int ARowIndex)
{
    GetDataController()->SetSelectionAnchor(ARowIndex);
}

void TcxCustomGridTableController::SelectFocusedRecord(bool AClearOthers)
{
    // A key that took the last records away leaves no record to anchor.
    if (GetFocusedRecordIndex() == -1) return;
    // The anchor moves even when the other records stay selected, so a later Shift extends from
    // here.
    SetSelectionAnchor(GetFocusedRecordIndex());
    if (AClearOthers) DoNormalSelection();
}

void TcxCustomGridTableController::DoNormalSelection()
{
    TcxCustomDataController* data = GetDataController();
    const int focused = GetFocusedRecordIndex();
    // The wanted state already holds, so no update is started.
    if (data->GetSelectedCount() == 1 && data->GetSelectedRowIndex(0) == focused) return;
    data->BeginUpdate();
    // The guard pairs EndUpdate with BeginUpdate even if selecting throws; otherwise the data
    // controller would be left in its update.
    auto done = guard::on_exit([&] { data->EndUpdate(); });
    data->ClearSelection();
    if (TcxCustomGridRecord* record = GetFocusedRecord()) record->SetSelected(true);
}

// Selects from the anchor to the focused record, so the focus has to be moved before this is
// called. The data controller's flag has the opposite sense, which is why AClearOthers is negated.
void TcxCustomGridTableController::SelectFromAnchor(bool AClearOthers)
{
    const int focused = GetFocusedRecordIndex();
    if (focused == -1) return;
    GetDataController()->SelectFromAnchor(focused, !AClearOthers);
}

void TcxCustomGridTableController::ToggleFocusedRecordSelection()
{
    if (TcxCustomGridRecord* record = GetFocusedRecord()) record->SetSelected(!record->GetSelected());
}

void TcxCustomGridTableController::SelectAll() { GetDataController()->SelectAll(); }

void TcxCustomGridTableController::ClearSelection() { GetDataController()->ClearSelection(); }

// The hit object is not used: the range ends at the focused record. For a click that is the
// clicked record, since IsMultiSelectClick lets no other through.
void TcxCustomGridTableController::DoMouseRangeSelection(bool AClearSelection, TObject*)
{
    SelectFromAnchor(AClearSelection);
}

void TcxCustomGridTableController::InvalidateFocusedRecord()
{
    if (TcxCustomGridRecord* record = GetFocusedRecord()) record->Invalidate();
}

void TcxCustomGridTableController::InvalidateSelection()
{
    TcxCustomDataController* data = GetDataController();
    // Several selected rows may lie anywhere, so the view is laid out again instead of drawing
    // each one. A view without multi-select takes the same way.
    if (data->GetSelectedCount() > 1 || !GetMultiSelect()) {
        GetGridView()->RequestLayoutChange();
        return;
    }
    // A multi-select view may have nothing selected (a focus taken with no
    // record clicked yet): only the focused record needs drawing then.
    if (data->GetSelectedCount() == 1)
        if (TcxCustomGridRecord* record = GetSelectedRecord(0)) record->Invalidate();
    InvalidateFocusedRecord();
}

// ---- pages and the top record ----------------------------------------------------------

int TcxCustomGridTableController::GetVisibleRecordCount()
{
    IcxGridRecordsArea* area = GetRecordsArea();
    return area ? area->GetVisibleRecordCount() : 0;
}

// With top record 10, 5 visible and 100 rows this is 14; with only 12 rows it is 11. When nothing
// is laid out yet one record is assumed, giving the top record itself. Without rows it is -1.
int TcxCustomGridTableController::GetLastVisibleRecordIndex()
{
    const int count = GetTableView()->GetTableViewData()->RowRecordCount();
    return std::min(FTopRecordIndex + std::max(GetVisibleRecordCount(), 1) - 1, count - 1);
}

TRect TcxCustomGridTableController::GetRecordsAreaBounds()
{
    IcxGridRecordsArea* area = GetRecordsArea();
    return area ? area->GetRecordsAreaBounds() : TRect{};
}

// The first press goes to the end of the page and the next one turns it. With 100 rows, 10 visible
// and focus on 3, it focuses 9; pressed again, the top becomes 10 and 19 is focused. The focus is
// brought into view first, so that the page it is measured against contains it.
void TcxCustomGridTableController::FocusNextPage(bool ASyncSelection)
{
    MakeFocusedRecordVisible();
    if (GetFocusedRecordIndex() == GetLastVisibleRecordIndex()) ScrollPageDown();
    FocusRecordWithSelection(GetLastVisibleRecordIndex(), ASyncSelection);
    if (TcxGridSite* site = GetSite()) site->Invalidate();
}

// The mirror of FocusNextPage, measured against the top record: first to the top of the page, then
// a page back.
void TcxCustomGridTableController::FocusPrevPage(bool ASyncSelection)
{
    MakeFocusedRecordVisible();
    if (GetFocusedRecordIndex() == FTopRecordIndex) ScrollPageUp();
    FocusRecordWithSelection(FTopRecordIndex, ASyncSelection);
    if (TcxGridSite* site = GetSite()) site->Invalidate();
}

void TcxCustomGridTableController::ScrollPageDown() { SetTopRecordIndex(FTopRecordIndex + GetVisibleRecordCount()); }

void TcxCustomGridTableController::ScrollPageUp() { SetTopRecordIndex(FTopRecordIndex - GetVisibleRecordCount()); }

// A data controller that offers record navigation may do the scroll itself and answers true if it
// did. Otherwise the top record moves by one page.
void TcxCustomGridTableController::ScrollPage(bool AForward)
{
    auto* navigation = dynamic_cast<IcxGridRecordNavigation*>(GetDataController());
    if (navigation && navigation->DoScrollPage(AForward)) return;
    if (AForward) ScrollPageDown();
    else ScrollPageUp();
}

void TcxCustomGridTableController::ScrollRecords(bool AForward, int ACount)
{
    auto* navigation = dynamic_cast<IcxGridRecordNavigation*>(GetDataController());
    // The data controller is given the direction only; ACount applies to the fallback below.
    if (navigation && navigation->DoScroll(AForward)) return;
    SetTopRecordIndex(FTopRecordIndex + (AForward ? ACount : -ACount));
}

// CheckTopRecordIndex takes the index by reference and corrects it before it is used, so a caller
// may pass one out of range.
void TcxCustomGridTableController::SetTopRecordIndexChecked(int AIndex)
{
    CheckTopRecordIndex(AIndex);
    ChangeTopRecordIndex(AIndex);
}

// Puts the current top record through the limits again, for when the number of records or the room
// for them has changed.
void TcxCustomGridTableController::RefreshTopRecordIndex() { SetTopRecordIndexChecked(FTopRecordIndex); }

void TcxCustomGridTableController::CheckTopRecordIndex(int& AIndex)
{
    // Scrolling the data or measuring a page can lead back here. The inner call leaves its index
    // alone, and the outer one finishes the check.
    if (FCheckingTopRecordIndex) return;
    FCheckingTopRecordIndex = true;
    auto done = guard::on_exit([&] { FCheckingTopRecordIndex = false; });
    TcxCustomDataController* data = GetDataController();
    // In grid mode a move past the loaded rows scrolls the data instead. An open insert rules this
    // out, as does FNoGridModeScrolling.
    const bool gridMode = IsGridMode() && !FNoGridModeScrolling && !data->GetEditState().Contains(esInsert);
    if (AIndex < 0) {
        // The overshoot is the distance: an index of -3 scrolls the data back by 3 and then stands
        // at 0.
        if (gridMode && !data->IsBOF()) data->Scroll(AIndex);
        AIndex = 0;
    }
    const int count = GetTableView()->GetTableViewData()->RowRecordCount();
    // Without rows, count - 1 is -1, so an index of 0 becomes -1, the value that stands for no top
    // record.
    if (AIndex > count - 1) {
        if (gridMode && !data->IsEOF()) data->Scroll(AIndex - (count - 1));
        AIndex = count - 1;
    }
    // Outside grid mode the last page is kept full. With 20 rows and 10 to a page, an index of 25
    // is first cut to 19 and then to 10.
    if (AIndex > 0) {
        const int maxIndex = GetMaxTopRecordIndex();
        if (AIndex > maxIndex) {
            if (gridMode && !data->IsEOF()) data->Scroll(AIndex - maxIndex);
            else AIndex = maxIndex;
        }
    }
    // The top record is one of the records, or none when there are none;
    // a grid-mode scroll above moves the records under it instead.
    assert(gridMode || (count == 0 ? AIndex == -1 : AIndex >= 0 && AIndex < count));
}

// Applies an index without checking it; SetTopRecordIndexChecked does the checking. The field
// changes before the area is asked to shift, so a layout made on the way sees the new top.
void TcxCustomGridTableController::ChangeTopRecordIndex(int AIndex)
{
    if (AIndex == FTopRecordIndex) return;
    const int delta = AIndex - FTopRecordIndex;
    FTopRecordIndex = AIndex;
    TcxCustomGridView* view = GetGridView();
    IcxGridRecordsArea* area = GetRecordsArea();
    // Shifting the records already laid out spares a full layout. When there is no area, or it
    // cannot shift, the view is laid out anew.
    if (!area || !area->OffsetRecords(delta)) {
        if (view->IsVisible()) view->RequestSizeChange(true);
        else view->RequestLayoutChange();
    }
}

// Counts the records that fit on a page from ARecordIndex, down or up. It is 0 without an area or
// with empty bounds. An area answering -1 has no count of its own, and the visible count stands
// in.
int TcxCustomGridTableController::GetPageRecordCount(int ARecordIndex, bool ACalculateDown)
{
    IcxGridRecordsArea* area = GetRecordsArea();
    if (!area) return 0;
    const TRect bounds = area->GetRecordsAreaBounds();
    if (IsRectEmpty(&bounds)) return 0;
    const int count = area->GetPageRecordCount(ARecordIndex, ACalculateDown);
    return count == -1 ? GetVisibleRecordCount() : count;
}

// The highest top record that still fills the page. With 100 rows of which the last 8 fit, it is
// 92. At least one record is counted, so before any layout it is 99 and not 100, which would be
// past the end.
int TcxCustomGridTableController::GetMaxTopRecordIndex()
{
    const int count = GetTableView()->GetTableViewData()->RowRecordCount();
    if (count == 0) return 0;
    return std::max(0, count - std::max(1, GetPageRecordCount(count - 1, false)));
}

void TcxCustomGridTableController::MakeRecordVisible(TcxCustomGridRecord* ARecord)
{
    if (!ARecord || !GetControl()) return;
    // While a focused detail is scrolling a record of its own into view, this master view stays
    // where it is. The detail turns to its master once that scroll is done, at the end of this
    // same method.
    if (auto* focused = dynamic_cast<TcxCustomGridTableView*>(GetControl()->GetFocusedView()))
        if (GetGridView()->HasAsMaster(focused) && focused->GetTableController()->FMakingRecordVisible) return;
    const int index = ARecord->GetIndex();
    if (index < 0) return;
    {
        FMakingRecordVisible = true;
        auto done = guard::on_exit([&] { FMakingRecordVisible = false; });
        // A record above the page becomes the top one; a record below it is handled next and comes
        // to the bottom.
        if (index < FTopRecordIndex) SetTopRecordIndex(index);
        if (GetVisibleRecordCount() > 0) {
            while (index > GetLastVisibleRecordIndex()) {
                const int top = FTopRecordIndex;
                // With 10 to a page and record 25 wanted, the top becomes 25 - 10 + 1 = 16, which
                // makes 25 the last one visible. The loop repeats because the number of visible
                // records can change with the new top.
                SetTopRecordIndex(index - GetPageRecordCount(index, false) + 1);
                // The top did not move, so another round would give the same result and the loop
                // would not end.
                if (FTopRecordIndex == top) break;
            }
        } else if (index > FTopRecordIndex) {
            // With no visible count to go by, making the record the top one is sure to include it.
            SetTopRecordIndex(index);
        }
    }
    // A record shown in a detail is seen only when its master row is.
    GetTableView()->MakeMasterGridRecordVisible();
}

void TcxCustomGridTableController::PostponeGridModeBufferCountUpdate()
{
    // Requests made while one is waiting are covered by it, so a burst of them leads to one
    // update.
    if (FDeferredUpdatePending) return;
    FDeferredUpdatePending = true;
    FDeferredUpdateTimer = std::make_unique<TcxTimer>(nullptr);
    FDeferredUpdateTimer->SetInterval(1);
    FDeferredUpdateTimer->SetOnTimer([this](TObject* Sender) { DeferredUpdateTimerHandler(Sender); });
}

void TcxCustomGridTableController::DeferredUpdateTimerHandler(TObject*)
{
    // The timer keeps running while the view is hidden and asks again at each tick, so the update
    // waits until the view is visible.
    if (!GetGridView()->IsVisible()) return;
    // The timer goes from inside its own handler: nothing of it is touched
    // once the handler returns.
    FDeferredUpdateTimer->SetEnabled(false);
    std::unique_ptr<TcxTimer> timer = std::move(FDeferredUpdateTimer);
    // Cleared before the update, so that a request made during it starts a new timer and is not
    // lost.
    FDeferredUpdatePending = false;
    if (auto* navigation = dynamic_cast<IcxGridRecordNavigation*>(GetDataController()))
        navigation->UpdateGridModeBufferCount();
}

// In grid mode the scroll bar gets one extra position at each end beyond which the data goes on,
// so the user can still scroll off the loaded rows.
int TcxCustomGridTableController::GetScrollBarOffsetBegin()
{
    return IsGridMode() && !GetDataController()->IsBOF() ? 1 : 0;
}

int TcxCustomGridTableController::GetScrollBarOffsetEnd()
{
    return IsGridMode() && !GetDataController()->IsEOF() ? 1 : 0;
}

int TcxCustomGridTableController::GetScrollBarPos()
{
    if (auto* navigation = dynamic_cast<IcxGridRecordNavigation*>(GetDataController())) {
        const int pos = navigation->GetScrollBarPos();
        // An answer of -1 means the data controller leaves the position to the view.
        if (pos != -1) return pos;
    }
    return GetScrollBarOffsetBegin() + FTopRecordIndex;
}

int TcxCustomGridTableController::GetScrollBarRecordCount()
{
    if (auto* navigation = dynamic_cast<IcxGridRecordNavigation*>(GetDataController())) {
        const int count = navigation->GetScrollBarRecordCount();
        if (count != -1) return count;
    }
    // With 50 rows loaded and more data at both ends this is 1 + 50 + 1 = 52, and top record 0
    // then stands at position 1.
    return GetScrollBarOffsetBegin() + GetTableView()->GetTableViewData()->RowRecordCount() +
           GetScrollBarOffsetEnd();
}

void TcxCustomGridTableController::SetScrollBarPos(int AValue)
{
    if (auto* navigation = dynamic_cast<IcxGridRecordNavigation*>(GetDataController()))
        if (navigation->SetScrollBarPos(AValue)) return;
    // The reverse of GetScrollBarPos. With more data before the loaded rows, position 0 gives
    // index -1, which CheckTopRecordIndex answers by scrolling the data back.
    SetTopRecordIndex(AValue - (IsGridMode() ? GetScrollBarOffsetBegin() : 0));
}

bool TcxCustomGridTableController::CanHideScrollBar(TScrollBarKind)
{
    return GetVisibleRecordCount() >= GetTableView()->GetTableViewData()->RowRecordCount();
}

// ---- the base controller's operations ---------------------------------------------------

void TcxCustomGridTableController::AfterPaint()
{
    TcxCustomGridController::AfterPaint();
    // DoViewFocused leaves the check to this point, so the editor is placed over cells that have
    // been painted.
    if (FEditorCheckPending) CheckEdit();
}

void TcxCustomGridTableController::BeforePaint()
{
    TcxCustomGridController::BeforePaint();
    if (FEditingController) FEditingController->UpdateEditIfNeeded();
}

void TcxCustomGridTableController::BeforeKillFocus()
{
    TcxCustomGridTableView* view = GetTableView();
    if (view->IsBeingDestroyedNow()) {
        // A view on its way out closes its editor and goes no further: nothing is posted, unlike
        // in the normal case below.
        if (FEditingController) FEditingController->HideEdit(false);
        return;
    }
    PostPendingEdit();
}

void TcxCustomGridTableController::PostPendingEdit()
{
    // A value the field refuses raises from the editor, which stays open with it.
    if (FEditingController) FEditingController->HideEdit(true);
    GetDataController()->DoExitEditing();
}

bool TcxCustomGridTableController::CanFocusOnClick(int X, int Y)
{
    if (!TcxCustomGridController::CanFocusOnClick(X, Y)) return false;
    TcxGridSite* site = GetSite();
    // Navigator buttons leave the open editor focused.
    if (site && site->Focused() && FEditingController && FEditingController->GetEdit() &&
        GetViewInfo()->GetHitTest(X, Y)->GetHitTestCode() == 1)
        return false;
    return true;
}

// Makes the master record of a focused detail the focused one in this view, without focusing the
// view itself. The previous value is saved and restored, so calls nested through several levels of
// details do not end the protection early.
void TcxCustomGridTableController::DetailFocused(TcxCustomGridView* ADetail)
{
    const bool saved = FFocusFollowsView;
    FFocusFollowsView = false;
    auto done = guard::on_exit([&] { FFocusFollowsView = saved; });
    TcxCustomGridController::DetailFocused(ADetail);
    const int masterRecordIndex = ADetail->GetDataController()->GetMasterRecordIndex();
    if (TcxCustomGridRecord* record = GetTableView()->GetTableViewData()->GetRecordByRecordIndex(masterRecordIndex))
        record->SetFocused(true);
}

bool TcxCustomGridTableController::ProcessDetailAccelerator(TcxCustomGridView* ADetail, char32_t AChar)
{
    const int masterRecordIndex = ADetail->GetDataController()->GetMasterRecordIndex();
    TcxCustomGridRecord* record = GetTableView()->GetTableViewData()->GetRecordByRecordIndex(masterRecordIndex);
    return record && record->GetViewInfo() && record->GetViewInfo()->ProcessDialogChar(AChar);
}

bool TcxCustomGridTableController::ProcessAccelerator(char32_t AChar)
{
    // The focused record gets the accelerator before the rest of the view.
    TcxCustomGridRecord* record = GetFocusedRecord();
    if (record && record->GetViewInfo() && record->GetViewInfo()->ProcessDialogChar(AChar)) return true;
    return TcxCustomGridController::ProcessAccelerator(AChar);
}

void TcxCustomGridTableController::DoEnter()
{
    TcxCustomGridController::DoEnter();
    CheckEdit();
}

void TcxCustomGridTableController::DoExit()
{
    TcxCustomDataController* data = GetDataController();
    // Decides the open edit before the base controller handles the exit: an untouched insert is
    // dropped if the option asks for it, and anything else is posted.
    if (IsCancelOnExitNeeded()) data->Cancel();
    else data->PostEditingData();
    TcxCustomGridController::DoExit();
}

TObject* TcxCustomGridTableController::GetPatternObject(TObject* AObject)
{
    // An item is matched with its counterpart in the pattern view by id, since the two views hold
    // different item objects. Other objects are left to the base.
    if (auto* item = dynamic_cast<TcxCustomGridTableItem*>(AObject))
        if (auto* pattern = dynamic_cast<TcxCustomGridTableView*>(GetGridView()->GetPatternGridView()))
            return pattern->FindItemByID(item->GetID());
    return TcxCustomGridController::GetPatternObject(AObject);
}

// While the site has the focus and an editor exists, the focus may move only if the editor's value
// is valid. A permanently shown editor is refused outright, and an exception from the check counts
// as a refusal.
bool TcxCustomGridTableController::MayFocus()
{
    if (!TcxCustomGridController::MayFocus()) return false;
    TcxGridSite* site = GetSite();
    if (!site || !site->Focused()) return true;
    TcxCustomEdit* edit = FEditingController ? FEditingController->GetEdit() : nullptr;
    if (!edit) return true;
    if (GetTableView()->GetTableOptionsBehavior()->GetAlwaysShowEditor()) return false;
    try {
        return edit->ValidateEdit(true);
    } catch (const Exception&) {
        return false;
    }
}

void TcxCustomGridTableController::ViewUnfocused()
{
    TcxCustomGridController::ViewUnfocused();
    TcxCustomDataController* data = GetDataController();
    // Only a selection made up of just the focused record is taken away. With several records, or
    // another one selected, the selection stays.
    if (GetTableView()->GetTableOptionsSelection()->GetUnselectFocusedRecordOnExit() && GetMultiSelect() &&
        data->GetSelectedCount() == 1 && data->GetSelectedRowIndex(0) == GetFocusedRecordIndex())
        data->ChangeRowSelection(GetFocusedRecordIndex(), false);
    InvalidateFocusedRecord();
}

void TcxCustomGridTableController::DoViewFocused(bool AMakeMasterFocused)
{
    if (!GetEditingController()->CanFocusSite()) return;
    TcxCustomGridController::DoViewFocused(AMakeMasterFocused);
    InvalidateFocusedRecord();
    // The editor check waits for AfterPaint instead of running here.
    FEditorCheckPending = true;
}

void TcxCustomGridTableController::ControlFocusChanged()
{
    TcxCustomGridController::ControlFocusChanged();
    InvalidateSelection();
}

void TcxCustomGridTableController::DoCancelMode()
{
    // Ends what a held mouse button had begun. The postponed selection is forgotten, so a later
    // release does not narrow or toggle anything.
    TcxCustomGridController::DoCancelMode();
    FPressedCell = nullptr;
    StopPullFocusing();
    FPostponedUnselect = false;
}

void TcxCustomGridTableController::BeginDragAndDrop()
{
    // The open editor's value is stored before the drag begins.
    if (FEditingController) FEditingController->HideEdit(true);
    TcxCustomGridController::BeginDragAndDrop();
}

void TcxCustomGridTableController::EndDragAndDrop(bool Accepted)
{
    // The step timer is stopped first, because its handler works with the site's drag object. The
    // editor check comes last, when the drag is over.
    SetDragScrollDirection(0);
    TcxCustomGridController::EndDragAndDrop(Accepted);
    CheckEdit();
}

void TcxCustomGridTableController::BeforeStartDrag()
{
    TcxCustomGridController::BeforeStartDrag();
    TcxCustomDataController* data = GetDataController();
    // A running edit is settled before records are dragged: changes are posted, and an edit
    // without changes is cancelled.
    if (!data->IsEditing()) return;
    if (data->GetEditState().Contains(esModified)) data->Post();
    else data->Cancel();
}

// ---- the mouse over records -------------------------------------------------------------

bool TcxCustomGridTableController::IsRecordHit(TcxCustomGridHitTest* AHitTest)
{
    auto* recordHit = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
    return recordHit && recordHit->CanClick();
}

TcxCustomGridRecord* TcxCustomGridTableController::GetHitRecord(TcxCustomGridHitTest* AHitTest) const
{
    auto* recordHit = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
    return recordHit ? recordHit->GetHitRecord() : nullptr;
}

// The new-item row gives -1 like a miss, so its number is not taken for a row of the data.
int TcxCustomGridTableController::GetHitRecordIndex(TcxCustomGridHitTest* AHitTest) const
{
    auto* recordHit = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
    return recordHit && !recordHit->IsNewItemRecord ? recordHit->RecordIndex : -1;
}

bool TcxCustomGridTableController::CanPostponeRecordSelection() { return !GetEditingItem(); }

// The record under the mouse must have the focus by now. If the press could not move the focus
// there, the selection stays as it was.
bool TcxCustomGridTableController::IsMultiSelectClick(TcxCustomGridHitTest* AHitTest, TShiftState)
{
    if (!CanProcessMultiSelect(false) || !IsRecordHit(AHitTest)) return false;
    TcxCustomGridRecord* record = GetHitRecord(AHitTest);
    return record && record == GetFocusedRecord();
}

void TcxCustomGridTableController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A press begins something new, so an editor still due from an earlier click is stopped first.
    GetEditingController()->StopEditShowingTimer();
    TcxCustomGridView* view = GetGridView();
    std::unique_ptr<TcxGridListenerLink> link(view->AddListenerLink());
    // The press may relayout the view and take the pooled hit test again:
    // what lies under the mouse is asked anew afterwards.
    auto afterwards = [&] {
        if (!link->GridView) return;
        TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(X, Y);
        if (!BelongsToView(hitTest)) return;
        if (IsMultiSelectClick(hitTest, Shift)) DoMouseSelection(hitTest, Shift);
        // Pulling starts only from a plain left press on a record, while the site holds the mouse
        // and dragging is left to code; in automatic mode the same gesture would begin a drag.
        if (Shift == TShiftState{ssLeft} && IsRecordHit(hitTest) && SupportsPullFocusing() &&
            GetCaptureControl() == GetSite() && view->GetDragMode() == dmManual)
            StartPullFocusing(hitTest);
    };
    // The selection and the start of pulling take place on both ways out, also when the press
    // raises an error, which is then passed on.
    try {
        TcxCustomGridController::MouseDown(Button, Shift, X, Y);
    } catch (...) {
        afterwards();
        throw;
    }
    afterwards();
}

// Decides by modifiers: none selects the record alone, Ctrl toggles it, Shift selects a range. A
// press on a record already selected is put off to the release, because it may be the start of a
// drag.
void TcxCustomGridTableController::DoMouseSelection(TcxCustomGridHitTest* AHitTest, TShiftState AShift)
{
    TcxCustomGridRecord* record = GetHitRecord(AHitTest);
    if (!record) return;
    const TShiftState shift = SelectionShift(AShift);
    const TShiftState ctrl{ssCtrl};
    // Not put off while an item is being edited or on a double click, where the selection changes
    // at once.
    const bool canPostpone = record->GetSelected() && CanPostponeRecordSelection() && !IsDblClickPress();
    // Shift keeps the old anchor, so repeated Shift clicks all measure from the same record.
    if (shift.Empty() || shift == ctrl) SetSelectionAnchor(record->GetIndex());
    if (shift == ctrl && CanToggleSelectionByMouse()) {
        if (canPostpone) {
            FPostponedUnselect = true;
            FPostponedUnselectRecordIndex = record->GetIndex();
        } else {
            record->SetSelected(!record->GetSelected());
        }
    } else if (shift == TShiftState{ssShift} || shift == TShiftState{ssShift, ssCtrl}) {
        // Shift alone replaces the selection by the range. With Ctrl as well the range is added,
        // if the controller allows that.
        DoMouseRangeSelection(!(shift.Contains(ssCtrl) && CanAddRangeToSelection()), AHitTest);
    } else if (canPostpone) {
        // A press on a selected record keeps the selection while the button
        // is down, so that it can be dragged; the release narrows it.
        FPostponedUnselect = true;
        FPostponedUnselectRecordIndex = record->GetIndex();
    } else {
        DoMouseNormalSelection(AHitTest);
    }
}

// Carries out what DoMouseSelection put off. With records 3, 4 and 5 selected, a plain press on 4
// changes nothing and the release leaves 4 alone selected. A release over another record does
// nothing.
void TcxCustomGridTableController::DoMouseSelectionUp(TcxCustomGridHitTest* AHitTest, TShiftState AShift)
{
    TcxCustomGridRecord* record = GetHitRecord(AHitTest);
    if (!FPostponedUnselect || !record || record->GetIndex() != FPostponedUnselectRecordIndex) return;
    if (SelectionShift(AShift) == TShiftState{ssCtrl} && CanToggleSelectionByMouse())
        record->SetSelected(!record->GetSelected());
    else
        DoNormalSelection();
}

void TcxCustomGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    std::unique_ptr<TcxGridListenerLink> link(GetGridView()->AddListenerLink());
    TcxCustomGridController::MouseUp(Button, Shift, X, Y);
    if (!link->GridView) return;
    // The press is over whichever button was released. The selection below is for the left button
    // only.
    FPressedCell = nullptr;
    StopPullFocusing();
    if (Button == mbLeft) {
        TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(X, Y);
        if (BelongsToView(hitTest) && IsMultiSelectClick(hitTest, Shift)) DoMouseSelectionUp(hitTest, Shift);
    }
    // Comes after DoMouseSelectionUp, which still needs to know what the press put off.
    if (link->GridView) ResetPostponedSelection();
}

// ---- pull focusing ---------------------------------------------------------------------

bool TcxCustomGridTableController::SupportsPullFocusing()
{
    return GetTableView()->GetTableOptionsBehavior()->GetPullFocusing();
}

void TcxCustomGridTableController::StartPullFocusing(TcxCustomGridHitTest* AAnchor)
{
    FPullFocusing = true;
    FPullFocusingMousePos = AAnchor->Pos;
    // The pooled hit test is taken again by the next move: what it pointed
    // at is kept instead.
    FPullFocusingAnchor.HitTestClass = AAnchor->ClassType();
    FPullFocusingAnchor.RecordIndex = GetHitRecordIndex(AAnchor);
    auto* cellHit = dynamic_cast<TcxGridRecordCellHitTest*>(AAnchor);
    FPullFocusingAnchor.Item = cellHit ? cellHit->Item : nullptr;
    // With nothing remembered, the first move over a record counts as a change in
    // PullFocusingMoved, and the range selection starts with it.
    FPullFocusingRecordId = Null();
    FPullFocusingItem = nullptr;
}

void TcxCustomGridTableController::StopPullFocusing()
{
    StopPullFocusingScrolling();
    FPullFocusingRecordId = Null();
    FPullFocusingItem = nullptr;
    FPullFocusing = false;
}

// Identifies the focused record in a way that holds while rows shift under a pull: its id where
// the data gives one. Null when there is no focused record or its data index is out of range.
Variant TcxCustomGridTableController::GetFocusedRecordId()
{
    TcxCustomGridRecord* record = GetFocusedRecord();
    if (!record) return Null();
    const int recordIndex = record->GetDataRecordIndex();
    if (recordIndex < 0 || recordIndex >= GetDataController()->GetRecordCount()) return Null();
    // Without a data source a record is named by its index.
    const Variant id = GetDataController()->GetRecordId(recordIndex);
    return VarIsNull(id) ? Variant(recordIndex) : id;
}

// Called after each pull step, so that PullFocusingMoved compares the next step with the position
// this one reached.
void TcxCustomGridTableController::RememberPullFocusing()
{
    FPullFocusingRecordId = GetFocusedRecordId();
    FPullFocusingItem = FFocusedItem;
}

// A change of record or of item is enough.
bool TcxCustomGridTableController::PullFocusingMoved()
{
    return !SameRecordId(GetFocusedRecordId(), FPullFocusingRecordId) || FFocusedItem != FPullFocusingItem;
}

void TcxCustomGridTableController::MouseMove(TShiftState Shift, int X, int Y)
{
    std::unique_ptr<TcxGridListenerLink> link(GetGridView()->AddListenerLink());
    TcxCustomGridController::MouseMove(Shift, X, Y);
    if (!link->GridView || !FPullFocusing) return;
    const TPoint P{X, Y};
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(P);
    if (IsRecordHit(hitTest) && BelongsToView(hitTest)) {
        // A mouse message at the same position is ignored; without this, content scrolled under a
        // resting mouse would pull the focus along.
        if (P != FPullFocusingMousePos) {
            StopPullFocusingScrolling();
            DoPullFocusing(hitTest);
            if (!link->GridView) return;
            // Must follow DoPullFocusing, which compares with the previous position. Done before,
            // each step would look unmoved and the range would not grow.
            RememberPullFocusing();
            if (TcxGridSite* site = GetSite()) site->Update();
        }
    } else {
        // Outside the records the mouse scrolls them for as long as it stays beyond an edge.
        // Elsewhere, as over a part of the area without a record, the scrolling stops.
        int direction = 0;
        if (GetPullFocusingScrollingDirection(X, Y, direction)) StartPullFocusingScrolling(direction);
        else StopPullFocusingScrolling();
    }
    FPullFocusingMousePos = P;
}

void TcxCustomGridTableController::DoPullFocusing(TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridRecord* record = GetHitRecord(AHitTest);
    if (!record) return;
    // The record is focused before the item, because an item's ability to take the focus is judged
    // against the focused record.
    record->SetFocused(true);
    if (auto* cellHit = dynamic_cast<TcxGridRecordCellHitTest*>(AHitTest))
        if (cellHit->Item) cellHit->Item->SetFocused(true);
    if (GetMultiSelect() && PullFocusingMoved()) DoMouseRangeSelection(true, &FPullFocusingAnchor);
}

// Gives 3 before the records area and 4 past it, along the axis the records scroll on.
// DoPullFocusingScrolling reads them as back and forward. The right and bottom edges already count
// as outside.
bool TcxCustomGridTableController::GetPullFocusingScrollingDirection(int X, int Y, int& ADirection)
{
    const TRect area = GetRecordsAreaBounds();
    ADirection = 0;
    if (IsRecordsScrollHorizontal()) {
        if (X < area.left) ADirection = 3;
        else if (X >= area.right) ADirection = 4;
    } else {
        if (Y < area.top) ADirection = 3;
        else if (Y >= area.bottom) ADirection = 4;
    }
    return ADirection != 0;
}

void TcxCustomGridTableController::StartPullFocusingScrolling(int ADirection)
{
    FPullFocusingScrollingDirection = ADirection;
    if (FPullFocusingScrollingTimer) return;   // a running timer only takes the new direction
    FPullFocusingScrollingTimer = std::make_unique<TcxTimer>(nullptr);
    FPullFocusingScrollingTimer->SetInterval(50);
    FPullFocusingScrollingTimer->SetOnTimer([this](TObject* Sender) { PullFocusingTimerHandler(Sender); });
}

void TcxCustomGridTableController::StopPullFocusingScrolling()
{
    FPullFocusingScrollingTimer.reset();
    FPullFocusingScrollingDirection = 0;
}

void TcxCustomGridTableController::PullFocusingTimerHandler(TObject*)
{
    // Moving the focus may end the view and this controller with it, so nothing more is touched
    // once the link is empty.
    std::unique_ptr<TcxGridListenerLink> link(GetGridView()->AddListenerLink());
    DoPullFocusingScrolling(FPullFocusingScrollingDirection);
    if (!link->GridView) return;
    if (TcxGridSite* site = GetSite()) site->Update();
    RememberPullFocusing();
}

void TcxCustomGridTableController::DoPullFocusingScrolling(int ADirection)
{
    if (ADirection != 3 && ADirection != 4) return;
    // The focus goes to the edge record first and then one beyond it, which scrolls the view by a
    // record each tick. With 10 at the top and 19 the last visible, direction 4 focuses 19 and
    // then 20.
    SetFocusedRecordIndex(ADirection == 3 ? FTopRecordIndex : GetLastVisibleRecordIndex());
    FocusNextRecord(GetFocusedRecordIndex(), ADirection == 4, false, false, false);
    if (GetMultiSelect() && PullFocusingMoved()) DoMouseRangeSelection(true, &FPullFocusingAnchor);
}

// ---- dragging ----------------------------------------------------------------------------

bool TcxCustomGridTableController::CanDrag(int X, int Y)
{
    return TcxCustomGridController::CanDrag(X, Y) && IsRecordHit(GetViewInfo()->GetHitTest(X, Y));
}

void TcxCustomGridTableController::StartDrag(TDragObject*& DragObject)
{
    TcxCustomGridController::StartDrag(DragObject);
    if (TcxGridSite* site = GetSite()) site->DragCursor = GetSelectedRecordCount() <= 1 ? crGridDrag : crGridMultiDrag;
    // The text is kept for the length of the drag: GetDragImagesSize and DrawDragImage both work
    // from it and so agree.
    GetDragDropText(FDragText);
}

// The text is that of the focused cell. It stays empty without the option, a focused record or a
// focused item, and an empty text means no drag image.
void TcxCustomGridTableController::GetDragDropText(String& AText)
{
    AText.clear();
    if (!GetTableView()->GetTableOptionsBehavior()->GetDragDropText()) return;
    TcxCustomGridRecord* record = GetFocusedRecord();
    if (record && FFocusedItem) AText = record->GetDisplayText(FFocusedItem->GetIndex());
}

void TcxCustomGridTableController::GetDragDropTextViewParams(TcxViewParams& AParams)
{
    AParams = TcxViewParams{};
    AParams.Color = clWindow;
    AParams.TextColor = clWindowText;
    if (TcxGridSite* site = GetSite()) AParams.Font = site->GetFont();
}

void TcxCustomGridTableController::GetDragImagesSize(TSize& Size)
{
    if (FDragText.empty()) {
        Size = TSize{0, 0};
        return;
    }
    TcxViewParams params;
    GetDragDropTextViewParams(params);
    TcxCanvas* canvas = GetContainerScreenCanvas();
    if (params.Font) canvas->SetFont(params.Font);
    const TSize text = canvas->TextExtent(FDragText);
    // Room for what DrawDragImage leaves free: 25 to the left of the frame and 5 on each side of
    // the text make 35 across, and 5 above and below make 10. A text of 100 by 16 gives 135 by 26.
    Size = TSize{text.cx + 35, text.cy + 10};
}

void TcxCustomGridTableController::DrawDragImage(TcxCanvas* ACanvas, const TRect& R)
{
    if (FDragText.empty()) return;
    TcxViewParams params;
    GetDragDropTextViewParams(params);
    TRect bounds = R;
    ACanvas->SetBrushColor(params.Color);
    ACanvas->FillRect(bounds);
    bounds.left += 25;
    // A frame three pixels wide, in the text's colour.
    for (int i = 0; i < 3; ++i) {
        ACanvas->FrameRect(bounds, params.TextColor);
        bounds = RectInflate(bounds, -1, -1);
    }
    bounds = RectInflate(R, -5, -5);
    // The text starts 5 inside the frame, at 30 from the left. In an image 135 wide it runs from
    // 30 to 130, exactly the 100 that were measured.
    bounds.left = std::max(bounds.left, R.left + 25 + 5);
    if (params.Font) ACanvas->SetFont(params.Font);
    ACanvas->GetFont()->SetColor(params.TextColor);
    // With a clear brush the text is drawn without a background of its own. The solid style is put
    // back for the next user of the canvas.
    ACanvas->GetBrush()->SetStyle(bsClear);
    ACanvas->DrawText(FDragText, bounds, ctfAlignLeft | ctfAlignVCenter | ctfSingleLine);
    ACanvas->GetBrush()->SetStyle(bsSolid);
}

void TcxCustomGridTableController::SetDragHighlightedRecord(TcxCustomGridRecord* Value)
{
    if (DragHighlightedRecord == Value) return;
    TcxCustomGridRecord* prev = DragHighlightedRecord;
    // Set before either record is invalidated, so that a redraw finds the new state. Both are
    // redrawn: one loses the highlight and the other gains it.
    DragHighlightedRecord = Value;
    if (prev) prev->Invalidate();
    if (Value) Value->Invalidate();
}

bool TcxCustomGridTableController::IsFirstRecordForDragScroll(TcxCustomGridRecord* ARecord)
{
    return ARecord->GetIndex() == FTopRecordIndex;
}

// With top record 10 and 5 visible, record 14 gives 4 >= 4 and counts as last. A record only
// partly visible below it counts as well.
bool TcxCustomGridTableController::IsLastRecordForDragScroll(TcxCustomGridRecord* ARecord)
{
    return ARecord->GetIndex() - FTopRecordIndex >= GetVisibleRecordCount() - 1;
}

int TcxCustomGridTableController::GetDragScrollDirection(int X, int Y)
{
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(X, Y);
    if (!IsRecordHit(hitTest)) return 0;
    TcxCustomGridRecord* record = GetHitRecord(hitTest);
    if (!record) return 0;
    const bool horizontal = IsRecordsScrollHorizontal();
    // The first record is tested before the last, so a single visible record scrolls back and not
    // forward. The direction depends on the axis: 1 and 2 for horizontal records, 3 and 4 for
    // vertical ones.
    if (IsFirstRecordForDragScroll(record)) return horizontal ? 1 : 3;
    if (IsLastRecordForDragScroll(record)) return horizontal ? 2 : 4;
    return 0;
}

// A null result tells DragOver that nothing can be opened under the mouse, and it then stops an
// opening that was waiting.
TcxCustomGridDragOpenInfo* TcxCustomGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest)
{
    if (AHitTest->GetHitTestCode() != 108) return nullptr;
    TcxCustomGridRecord* record = GetHitRecord(AHitTest);
    return record ? new TcxGridDragOpenInfoExpand(record) : nullptr;
}

void TcxCustomGridTableController::StartDragScroll(int ADirection)
{
    FDragScrollDirection = ADirection;
    if (FDragScrollTimer) return;   // a running timer only takes the new direction
    FDragScrollTimer = std::make_unique<TcxTimer>(nullptr);
    FDragScrollTimer->SetInterval(static_cast<UINT>(GetDragScrollInterval()));
    FDragScrollTimer->SetOnTimer([this](TObject* Sender) { DragScrollTimerHandler(Sender); });
}

// Dropping the timer also lets StartDragScroll make a new one; while one exists, it only changes
// the direction.
void TcxCustomGridTableController::StopDragScroll()
{
    FDragScrollTimer.reset();
    FDragScrollDirection = 0;
}

void TcxCustomGridTableController::DragScrollTimerHandler(TObject*)
{
    TcxGridSite* site = GetSite();
    if (!site) return;
    site->ScrollContent(FDragScrollDirection);
    site->Update();
}

void TcxCustomGridTableController::FocusRecordAt(int X, int Y)
{
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(X, Y);
    if (!IsRecordHit(hitTest)) return;
    auto* viewHit = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest);
    // The mouse may be over a detail shown inside this view. That view is focused then, and none
    // of its records is.
    if (viewHit && viewHit->GridView && viewHit->GridView != GetGridView()) {
        viewHit->GridView->SetFocused(true);
        return;
    }
    if (TcxCustomGridRecord* record = GetHitRecord(hitTest)) record->SetFocused(true);
}

// Each drag option works on its own. Leaving the view stops the scrolling, the waiting opening and
// the highlight, and it does not move the focus.
void TcxCustomGridTableController::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    TcxCustomGridController::DragOver(Source, X, Y, State, Accept);
    TcxCustomGridTableOptionsBehavior* behavior = GetTableView()->GetTableOptionsBehavior();
    const bool leaving = State == dsDragLeave;
    if (behavior->GetDragScrolling()) {
        const int direction = GetDragScrollDirection(X, Y);
        if (direction != 0 && !leaving) StartDragScroll(direction);
        else StopDragScroll();
    }
    if (behavior->GetDragOpening())
        if (TcxCustomGrid* grid = GetControl()) {
            TcxCustomGridDragOpenInfo* info = leaving ? nullptr : GetDragOpenInfo(GetViewInfo()->GetHitTest(X, Y));
            if (info) grid->GetController()->StartDragOpen(info);
            else grid->GetController()->StopDragOpen();
        }
    if (behavior->GetDragHighlighting()) {
        TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(X, Y);
        SetDragHighlightedRecord(!leaving && IsRecordHit(hitTest) ? GetHitRecord(hitTest) : nullptr);
    }
    if (leaving) return;
    if (behavior->GetDragFocusing() == dfDragOver) FocusRecordAt(X, Y);
}

void TcxCustomGridTableController::DragDrop(TObject* Source, int X, int Y)
{
    // The focus moves before the base handles the drop, so whatever handles it finds the record
    // under the mouse focused.
    if (GetTableView()->GetTableOptionsBehavior()->GetDragFocusing() == dfDragDrop) FocusRecordAt(X, Y);
    TcxCustomGridController::DragDrop(Source, X, Y);
}

void TcxCustomGridTableController::EndDrag(TObject* Target, int X, int Y)
{
    // A drag can end without a last dsDragLeave for this view, so the highlight, the waiting
    // opening and the scrolling are ended here as well.
    SetDragHighlightedRecord(nullptr);
    if (TcxCustomGrid* grid = GetControl()) grid->GetController()->StopDragOpen();
    StopDragScroll();
    TcxCustomGridController::EndDrag(Target, X, Y);
}

// Sets the scrolling for the site's own drag-and-drop object, with a timer separate from that of
// StartDragScroll. A new direction makes a new timer, because the delay depends on the direction;
// 0 stops it.
void TcxCustomGridTableController::SetDragScrollDirection(int ADirection)
{
    if (ADirection == FDragStepDirection) return;
    FDragStepTimer.reset();
    FDragStepDirection = ADirection;
    if (ADirection == 0) return;
    FDragStepTimer = std::make_unique<TcxTimer>(nullptr);
    FDragStepTimer->SetInterval(static_cast<UINT>(GetDragScrollDelay(ADirection)));
    FDragStepTimer->SetOnTimer([this](TObject* Sender) { DragStepTimerHandler(Sender); });
}

void TcxCustomGridTableController::DragStepTimerHandler(TObject*)
{
    if (!CanDragScroll(FDragStepDirection)) return;
    TcxGridSite* site = GetSite();
    auto* drag = site ? dynamic_cast<TcxCustomGridDragAndDropObject*>(site->GetDragAndDropObject()) : nullptr;
    // The feedback is taken off before the content moves and put back after the site has been
    // painted, or its traces would scroll along with the content.
    if (drag) drag->HideFeedback();
    DoScrollStep(FDragStepDirection);
    if (site) site->Update();
    // Without a drag object the content is still scrolled, but there is no drop place to bring up
    // to date. Past this line the site is known to exist, since the drag object came from it.
    if (!drag) return;
    drag->ShowFeedback();
    // The drop place follows the content that moved under the mouse.
    bool accepted = false;
    drag->DoDragAndDrop(site->ScreenToClient(GetCursorScreenPos()), accepted);
}
