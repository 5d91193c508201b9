// The decision-maker of an editing control: focus of items and records, when
// the in-place editor opens and closes, and how keys and clicks move between
// cells.

#include <cassert>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

// Ties the focus of records and items to the life of the in-place editor. Mouse and key events
// come in here, the hit-test controller turns points into cells, the navigator turns keys into
// moves, and the editing controller opens and closes the editor. Focus changes go through
// SetFocusedRecordItem or SetFocusedItem, which close the editor before moving. Reopening it is
// often put off: a request sets a flag that AfterPaint honours. CreateSubObjects has to run before
// the events arrive.
TcxCustomControlController::TcxCustomControlController(TObject* AControl)
    : FEditingControl(static_cast<TcxEditingControl*>(AControl))
{
}

// Creates the helpers from the classes the control and this controller name. Most methods here use
// them without a null test. The hot-track controller is given the control, the other three this
// controller.
void TcxCustomControlController::CreateSubObjects()
{
    FEditingController.reset(CreateAs<TcxEditingController>(FEditingControl->GetEditingControllerClass(), this));
    FHitTestController.reset(CreateAs<TcxCustomHitTestController>(FEditingControl->GetHitTestControllerClass(), this));
    FHotTrackController.reset(CreateAs<TcxHotTrackController>(FEditingControl->GetHotTrackControllerClass(), FEditingControl));
    FNavigator.reset(CreateAs<TcxCustomCellNavigator>(GetNavigatorClass(), this));
}

TcxCustomControlController::~TcxCustomControlController()
{
    // Explicit resets fix the order however the fields are declared: the navigator and the editing
    // controller go while the hot-track and hit-test controllers still exist.
    FNavigator.reset();
    FEditingController.reset();
    FHotTrackController.reset();
    FHitTestController.reset();
}

IcxEditingControlOptions* TcxCustomControlController::GetOptions() const
{
    return FEditingControl->GetOptions();
}

TcxCustomDataController* TcxCustomControlController::GetDataController() const
{
    return FEditingControl->GetDataController();
}

bool TcxCustomControlController::IsEditing() const
{
    return FEditingController->IsEditing();
}

TcxCustomInplaceEditContainer* TcxCustomControlController::GetEditingItem() const
{
    return FEditingController->GetEditingItem();
}

void TcxCustomControlController::SetEditingItem(TcxCustomInplaceEditContainer* Value)
{
    // Tells SetFocusedItem, should it be reached during the call, that the change comes from
    // setting the editing item. The guard clears it even on an exception.
    FSettingEditingItem = true;
    auto Done = guard::on_exit([this] { FSettingEditingItem = false; });
    FEditingController->SetEditingItem(Value);
}

// ---- options --------------------------------------------------------------------------------

bool TcxCustomControlController::GetAlwaysShowEditor()
{
    return GetOptions()->GetOptionsBehavior()->GetAlwaysShowEditor();
}

bool TcxCustomControlController::GetFocusCellOnCycle()
{
    return GetOptions()->GetOptionsBehavior()->GetFocusCellOnCycle();
}

bool TcxCustomControlController::GetGoToNextCellOnEnter()
{
    return GetOptions()->GetOptionsBehavior()->GetGoToNextCellOnEnter();
}

bool TcxCustomControlController::GetGoToNextCellOnTab()
{
    return GetOptions()->GetOptionsBehavior()->GetGoToNextCellOnTab();
}

bool TcxCustomControlController::GetImmediateEditor()
{
    TcxControlOptionsBehavior* B = GetOptions()->GetOptionsBehavior();
    // Under automatic dragging a press may start a drag, so a click opens the editor at once only
    // in manual drag mode.
    return (B->GetImmediateEditor() || B->GetAlwaysShowEditor()) && FEditingControl->GetDragMode() == dmManual;
}

bool TcxCustomControlController::GetCancelEditingOnExit()
{
    // Only a fresh record nobody has touched is thrown away: a state of esInsert alone cancels,
    // while esInsert with esModified does not.
    const TcxDataControllerEditState State = GetDataController()->GetEditState();
    return GetOptions()->GetOptionsData()->GetCancelOnExit() && State.Contains(esInsert) &&
           !State.Contains(esModified) && !State.Contains(esChanging);
}

// ---- small answers --------------------------------------------------------------------------

int TcxCustomControlController::GetFocusedRecordIndex()
{
    return GetDataController()->GetFocusedRecordIndex();
}

TcxEditCellViewInfo* TcxCustomControlController::GetEditingCellViewInfo()
{
    return GetFocusedCellViewInfo(GetEditingItem());
}

bool TcxCustomControlController::EditHasFocus()
{
    TcxCustomEdit* Edit = FEditingController->GetEdit();
    return Edit && Edit->IsFocusedOrActive();
}

void TcxCustomControlController::CancelHint()
{
    FHotTrackController->CancelHint();
}

void TcxCustomControlController::EditDblClick(TObject*)
{
    FEditingControl->DblClick();
}

void TcxCustomControlController::BehaviorChanged()
{
    if (FEditingControl->GetViewInfo()) FEditingControl->GetViewInfo()->UpdateSelectionParams();
}

void TcxCustomControlController::EditFreeing()
{
    // An editor still active is left alone. Otherwise the focus returns to the control, if the
    // focus was within it, and the editor is requested again for after the next paint rather than
    // shown during its own release.
    if (!FEditingController->IsEditInactive()) return;
    if (FEditingControl->CanFocusInForm() && FEditingControl->HasFocusWithin()) FEditingControl->SetFocus();
    RequestAlwaysShowEditor();
}

// Tells which keys the controller wants for itself. Tab counts only while the option to move by
// Tab is on; the shift state plays no part.
bool TcxCustomControlController::IsKeyForController(WORD Key, TShiftState)
{
    switch (Key) {
    case VK_TAB: return GetGoToNextCellOnTab();
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT: return true;
    default: return false;
    }
}

// ---- always show the editor -------------------------------------------------------------------

void TcxCustomControlController::RequestAlwaysShowEditor()
{
    // Requests made while SetFocusedRecordItem is moving the focus are dropped, since it shows the
    // editor itself at its end.
    if (AllowCheckEdit) FAlwaysShowEditorRequested = true;
}

void TcxCustomControlController::ApplyAlwaysShowEditorIfRequested()
{
    if (FAlwaysShowEditorRequested) ApplyAlwaysShowEditor();
}

void TcxCustomControlController::ApplyAlwaysShowEditor()
{
    // Cleared before the editor is shown, so a paint set off by ShowEdit does not find the request
    // still pending.
    FAlwaysShowEditorRequested = false;
    if (AllowCheckEdit && GetAlwaysShowEditor()) FEditingController->ShowEdit(nullptr);
}

void TcxCustomControlController::RequestAlwaysShowEditorAtCell()
{
    TcxControlOptionsBehavior* B = GetOptions()->GetOptionsBehavior();
    if (!IsEditing() && (B->GetImmediateEditor() || B->GetAlwaysShowEditor()) &&
        FEditingControl->GetDragAndDropState() == dndNone && FHitTestController->HitAtEditCell())
        RequestAlwaysShowEditor();
}

// ---- focus of items, records and cells --------------------------------------------------------

void TcxCustomControlController::SetFocusedItem(TcxCustomInplaceEditContainer* Item)
{
    // The editor closes before the focus is examined, so it is closed even when the item then
    // refuses the focus.
    FEditingController->HideEdit(true);
    // Null passes this test and takes the focus away from the current item.
    if (Item && !Item->CanFocus()) return;
    if (Item != FFocusedItem) {
        TcxCustomInplaceEditContainer* Prev = FFocusedItem;
        if (Prev && !FSettingEditingItem) FEditingController->HideEdit(true);
        FFocusedItem = Item;
        FocusedItemChanged(Prev);
    } else if (Item) {
        // Focusing the same item again changes nothing but scrolls it back into view.
        MakeFocusedItemVisible();
    }
    ApplyAlwaysShowEditor();
}

void TcxCustomControlController::FocusedItemChanged(TcxCustomInplaceEditContainer* Prev)
{
    // While the form loads or the control is being destroyed, no cell is scrolled to or refreshed.
    if (FEditingControl->GetComponentState().Contains(csLoading) || FEditingControl->IsBeingDestroyed()) return;
    DoCancelIncSearch();
    MakeFocusedItemVisible();
    // FFocusedItem already holds the new item here, so both the cell gaining the focus and the one
    // losing it are redrawn.
    if (!CellRefreshSuppressed && Prev != FFocusedItem) {
        if (FFocusedItem)
            if (TcxEditCellViewInfo* Cell = GetFocusedCellViewInfo(FFocusedItem)) Cell->Refresh(false);
        if (Prev)
            if (TcxEditCellViewInfo* Cell = GetFocusedCellViewInfo(Prev)) Cell->Refresh(false);
    }
    FNavigator->Refresh();
}

void TcxCustomControlController::SetFocusedRecordIndex(int Index)
{
    TcxCustomDataController* DC = GetDataController();
    if (Index >= 0 && Index < DC->GetRecordCount()) {
        // Either this controller or the data controller can refuse the move; the focus then stays
        // on the old record.
        if (!CanFocusRecord(Index) || !DC->ChangeFocusedRowIndex(Index)) return;
    }
    // The index is read back, as the data controller decides which record ends up focused. An
    // index out of range skips the change and gets here directly.
    if (DC->GetFocusedRecordIndex() == Index) MakeFocusedRecordVisible();
}

// Moves record and item as one step. The editor is held back until both are set; otherwise it
// could open on the new record with the old item, a cell nobody asked for.
void TcxCustomControlController::SetFocusedRecordItem(int RecordIndex, TcxCustomInplaceEditContainer* Item)
{
    FEditingController->HideEdit(true);
    AllowCheckEdit = false;
    // Runs on every way out. AllowCheckEdit must be true again before ApplyAlwaysShowEditor, which
    // does nothing while it is false.
    auto Restore = guard::on_exit([this] {
        AllowCheckEdit = true;
        ApplyAlwaysShowEditor();
        CellRefreshSuppressed = false;
    });
    // Refreshing is suppressed only if neither record nor item changes. With record 3 and item A
    // focused, asking for the same cell keeps it suppressed, while record 3 with item B lifts it
    // on the second test and both cells are redrawn.
    CellRefreshSuppressed = RecordIndex == GetFocusedRecordIndex();
    SetFocusedRecordIndex(RecordIndex);
    CellRefreshSuppressed = CellRefreshSuppressed && Item == FFocusedItem;
    SetFocusedItem(Item);
}

void TcxCustomControlController::FocusedRecordChanged(int, int)
{
    // Some editors stay open across records. For those the last call loads the new record's value.
    if (FEditingController->HidesEditOnRecordChange()) FEditingController->HideEdit(true);
    ApplyAlwaysShowEditor();
    FEditingController->UpdateEditValue();
}

// ---- refreshing cells -------------------------------------------------------------------------

void TcxCustomControlController::RefreshItemCell(TcxCustomInplaceEditContainer* Item)
{
    if (CellRefreshSuppressed) return;
    TcxEditCellViewInfo* Cell = GetFocusedCellViewInfo(Item);
    // Refresh(true) reports a changed height, which moves the cells around it and so needs a new
    // layout.
    if (Cell && Cell->Refresh(true)) FEditingControl->LayoutChanged();
}

// Stops at the first cell whose height changed, because the full layout that follows covers the
// others.
void TcxCustomControlController::RefreshAllCells()
{
    bool HeightChanged = false;
    {
        FEditingControl->BeginUpdate();
        // The inner block ends the update before the layout starts; the layout is skipped if an
        // outer update still holds the lock.
        auto Unlock = guard::on_exit([this] { FEditingControl->EndUpdateQuiet(); });
        for (int I = 0; I < FEditingControl->GetContainerCount() && !HeightChanged; ++I) {
            TcxEditCellViewInfo* Cell = GetFocusedCellViewInfo(FEditingControl->GetContainer(I));
            if (Cell) HeightChanged = Cell->Refresh(true);
        }
    }
    if (HeightChanged && !FEditingControl->IsLocked()) {
        FEditingControl->BeforeLayoutUpdate();
        FEditingControl->LayoutChanged();
    }
}

void TcxCustomControlController::DoCancelIncSearch()
{
    if (TcxDataControllerSearch* Search = GetDataController()->GetSearch()) Search->Cancel();
    if (FFocusedItem)
        if (TcxEditCellViewInfo* Cell = GetFocusedCellViewInfo(FFocusedItem)) Cell->Refresh(true);
}

// ---- mouse ----------------------------------------------------------------------------------

void TcxCustomControlController::BeforeMouseDown(TMouseButton, TShiftState, int, int)
{
    // Remembered for EndDrag, which reopens the editor if the drag closed it.
    EditorOpenBeforeDrag = IsEditing();
}

// Handles a press in stages: the mouse event itself, the move of focus to the cell, then opening
// the editor. The cell is looked up anew after each stage, because each can scroll or rebuild the
// view.
void TcxCustomControlController::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const int PrevRecord = GetFocusedRecordIndex();
    TcxCustomInplaceEditContainer* PrevItem = FFocusedItem;
    IsDblClick = Shift.Contains(ssDouble);
    WasFocusedBeforeClick = false;
    FEditingController->StopEditShowingTimer();
    bool OnHotTrackPoint = false;
    // Taken from the last hit test, before the press can change the layout. Later it is compared
    // by address and not dereferenced, as it may no longer exist.
    TcxEditCellViewInfo* PressedCell = FHitTestController->GetEditCellViewInfo();
    if (PressedCell && PressedCell->EditViewInfo)
        OnHotTrackPoint = PressedCell->EditViewInfo->IsHotTrackPoint(Point(X, Y));
    // MouseDown and the focus change can run handlers that free the control. Ref is then null and
    // no member may be touched, so the guard captures the link alone.
    TcxObjectLink* Link = AddObjectLink(FEditingControl);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    MouseDown(Button, Shift, X, Y);
    if (!Link->Ref) return;
    FHitTestController->HitTestAt(X, Y, Shift);
    TcxEditCellViewInfo* Cell = FHitTestController->GetEditCellViewInfo();
    if (Button == mbMiddle || !Cell) return;
    TcxCustomInplaceEditContainer* CellItem = Cell->GetEditContainer();
    SetFocusedRecordItem(Cell->GetRecordIndex(), CellItem);
    if (!Link->Ref) return;
    FHitTestController->HitTestAt(X, Y, Shift);
    Cell = FHitTestController->GetEditCellViewInfo();
    if (!Cell) return;
    const bool SameCell = OnHotTrackPoint && Cell == PressedCell;
    // A press on a hot-tracked point of the same cell passes its real position on, so the editor
    // can react to that spot. An immediate editor just opens, with no shift state and the position
    // -1, -1.
    if (GetImmediateEditor() || SameCell) {
        if (Button == mbLeft) {
            if (SameCell)
                FEditingController->ShowEditByMouse(Cell->GetEditContainer(), Shift, X, Y);
            else
                FEditingController->ShowEditByMouse(Cell->GetEditContainer(), TShiftState(), -1, -1);
        }
        return;
    }
    // True when the press hit the cell that already had the focus; HandleMouseUp then starts the
    // delayed opening of the editor.
    WasFocusedBeforeClick = PrevRecord == GetFocusedRecordIndex() && PrevItem == FFocusedItem && FFocusedItem;
    if (!WasFocusedBeforeClick && FFocusedItem) FFocusedItem->CancelIncSearch();
}

void TcxCustomControlController::HandleMouseMove(TShiftState Shift, int X, int Y)
{
    MouseMove(Shift, X, Y);
    FHitTestController->HitTestAt(X, Y, Shift);
}

void TcxCustomControlController::HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    MouseUp(Button, Shift, X, Y);
    // A click on the cell already focused opens the editor after a delay, which leaves time for a
    // double click. The next press stops that timer.
    if (WasFocusedBeforeClick && !IsEditing() && !IsDblClick && FHitTestController->HitAtEditCell() &&
        Button == mbLeft)
        FEditingController->StartEditShowingTimer(FHitTestController->GetEditCellViewInfo()->GetEditContainer());
    FHitTestController->HitTestAt(X, Y, Shift);
    // An immediate editor does not wait: the timer just started is stopped and the editor opens
    // now.
    if (!IsEditing() && !IsDblClick && FHitTestController->HitAtEditCell() && GetImmediateEditor()) {
        FEditingController->StopEditShowingTimer();
        if (Button == mbLeft) FEditingController->ShowEdit(FHitTestController->GetEditCellViewInfo()->GetEditContainer());
    }
}

void TcxCustomControlController::MouseEnter()
{
    FHitTestController->Recalculate();
}

void TcxCustomControlController::MouseLeave()
{
    CancelHint();
    FHitTestController->ClearState();
    // The mouse mark is set by hand because SetHitTestItem updates the hot element only during a
    // mouse event; without it the last cell would stay hot.
    FHitTestController->SetHitState(0, true);
    FHitTestController->SetHitTestItem(nullptr);
    FHitTestController->SetHitState(0, false);
}

void TcxCustomControlController::CancelMouseOperations()
{
    ControlFocusChanged();
}

// ---- focus of the control -----------------------------------------------------------------------

void TcxCustomControlController::ControlFocusChanged()
{
    TcxCustomEdit* Edit = FEditingController->GetEdit();
    // The control counts as focused while its open editor has the focus, so moving between the two
    // is no loss of focus.
    const bool HasFocus = FEditingControl->HasFocusWithin() || (IsEditing() && Edit && Edit->IsFocusedOrActive());
    if (HasFocus) {
        ApplyAlwaysShowEditor();
        // Read again, since ApplyAlwaysShowEditor may have created an editor in the meantime.
        Edit = FEditingController->GetEdit();
        if (IsEditing() && Edit && GetAlwaysShowEditor() && !Edit->IsFocusedOrActive() && Edit->CanFocus())
            Edit->SetFocus();
        else if (Edit && !Edit->IsFocusedOrActive() && !GetAlwaysShowEditor())
            FEditingController->HideEdit(true);
        else if (GetAlwaysShowEditor() && !IsEditing() && GetImmediateEditor())
            FEditingController->ShowEdit(nullptr);
    }
    if (HasFocus != FFocused) {
        // FocusedStateChanged reads FFocused, so the new value is stored first.
        SetFocused(HasFocus);
        FocusedStateChanged();
    }
}

void TcxCustomControlController::FocusedStateChanged()
{
    if (!FFocused && FEditingController->HidesEditOnFocusLoss()) FEditingController->HideEdit(true);
    if (FEditingControl->GetViewInfo()) FEditingControl->GetViewInfo()->UpdateSelectionParams();
}

bool TcxCustomControlController::MayFocus()
{
    // The focus may move to the control freely unless an open editor would lose it. A permanently
    // shown editor keeps it; another must first pass validation.
    if (!FEditingControl->HasFocusWithin() || !IsEditing()) return true;
    if (GetAlwaysShowEditor()) return false;
    TcxCustomEdit* Edit = FEditingController->GetEdit();
    return !Edit || Edit->ValidateEdit(true);
}

void TcxCustomControlController::ControlExit()
{
    TcxCustomDataController* DC = GetDataController();
    // Leaving the control either discards an untouched new record or keeps the input. In the
    // second case the editor's value is posted first, so that posting the record includes it.
    if (GetCancelEditingOnExit()) {
        DC->Cancel();
        return;
    }
    DC->PostEditingData();
    if (PostsAfterEdit()) DC->Post();
}

// ---- keys -----------------------------------------------------------------------------------

void TcxCustomControlController::KeyDown(WORD& Key, TShiftState Shift)
{
    // The navigator comes first. A key it took arrives below as 0 and matches no case.
    if (!BlockRecordKeyboardHandling) FNavigator->KeyDown(Key, Shift);
    // With Ctrl or Alt held, Tab and Enter do not move between cells here; Shift alone reverses
    // the direction.
    const bool PlainOrShift = Shift.Empty() || Shift == TShiftState{ssShift};
    switch (Key) {
    case VK_TAB:
        if (GetGoToNextCellOnTab() && PlainOrShift) {
            FNavigator->SelectCell(Shift.Empty(), FNavigator->DownOnTab, Shift);
            Key = 0;
        }
        break;
    case VK_RETURN:
        // Unlike Tab, Enter is not zeroed after the move and stays visible to the caller.
        if (GetGoToNextCellOnEnter() && PlainOrShift) FNavigator->SelectCell(Shift.Empty(), FNavigator->DownOnEnter, Shift);
        break;
    case VK_ESCAPE: GetDataController()->Cancel(); break;
    case VK_PRIOR:
    case VK_NEXT: MoveByPage(Key == VK_NEXT, Shift); break;
    default: break;
    }
}

void TcxCustomControlController::KeyPress(char32_t& Key)
{
    // Skips one character and resets itself, before the navigator, which has a flag of its own,
    // sees it.
    if (SuppressNextKeyPress) {
        SuppressNextKeyPress = false;
        return;
    }
    FNavigator->KeyPress(Key);
}

// ---- the class library's drag and own drag-and-drop ---------------------------------------------

void TcxCustomControlController::DragOver(TObject*, int, int, bool&)
{
    FEditingController->HideEdit(true);
}

void TcxCustomControlController::EndDrag(TObject*, int X, int Y)
{
    // The hit test is renewed first, as the mouse may have been released over another cell than
    // the one last found.
    FHitTestController->HitTestAt(X, Y, TShiftState());
    if (EditorOpenBeforeDrag || GetAlwaysShowEditor()) FEditingController->ShowEdit(nullptr);
}

void TcxCustomControlController::BeginDragAndDrop()
{
    FEditingController->HideEdit(true);
}

void TcxCustomControlController::EndDragAndDrop(bool)
{
    if (FEditingControl->GetDragAndDropState() == dndNone) ApplyAlwaysShowEditor();
}

// ---- painting, messages, layout ------------------------------------------------------------------

void TcxCustomControlController::BeforePaint()
{
    // Updates asked for by PrepareLayoutChange are carried out here, so the editor is in place
    // before the cells are drawn.
    FEditingController->UpdateEditIfNeeded();
}

void TcxCustomControlController::AfterPaint()
{
    // Delayed requests end here, when the cells have been laid out and drawn.
    ApplyAlwaysShowEditorIfRequested();
}

void TcxCustomControlController::WndProc(TMessage& Message)
{
    // Text composed through an input method needs an editor to go into, so the start of a
    // composition opens one.
    if (Message.Msg == WM_IME_STARTCOMPOSITION) FEditingController->ShowEdit(nullptr);
}

void TcxCustomControlController::PrepareLayoutChange()
{
    // The editor is only marked for update, as its cell has no new place yet. The hit test and hot
    // tracking let go of their cells, which the new layout may free.
    FEditingController->RequestUpdateEdit();
    FHitTestController->ClearState();
    FHitTestController->SetHitTestItem(nullptr);
    FHotTrackController->Reset();
}

void TcxCustomControlController::ClearViewInfoReferences()
{
    // Drops the references to cells without asking for an update of the editor.
    FHitTestController->ClearState();
    FHitTestController->SetHitTestItem(nullptr);
    FHotTrackController->Reset();
}
