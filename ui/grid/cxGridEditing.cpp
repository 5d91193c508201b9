#include "ui/grid/cxGridEditing.h"

#include <memory>

#include "platform/controls/Forms.h"
#include "platform/controls/Messages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Messages.h"
#include "ui/foundation/cxInplaceEditingImpl.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

template class TcxInplaceEditingControllerFor<TcxCustomGridTableController, TcxCustomGridTableView,
                                              TcxCustomGridTableItem>;

TcxGridEditingController::TcxGridEditingController(TcxCustomGridTableController* AController)
    : TcxGridEditingControllerBase(AController)
{
}

TcxGridEditingController::~TcxGridEditingController() = default;

TcxCustomGridTableView* TcxGridEditingController::GetGridView() const { return FController->GetTableView(); }

bool TcxGridEditingController::SiteFocused() const
{
    TcxGridSite* site = GetGridView()->GetSite();
    return site && site->Focused();
}

TcxCustomEditProperties* TcxGridEditingController::GetEditingProperties()
{
    if (!FEditingItem) return nullptr;
    return FEditingItem->GetPropertiesForRecord(FController->GetFocusedRecord());
}

// ---- the edited item -------------------------------------------------------------------

void TcxGridEditingController::FocusItemToEdit(TcxCustomGridTableItem* Item)
{
    // Another cell's open editor keeps a typed value: it goes into the
    // record before that editor closes, and one it refuses keeps it open.
    if (FEditingItem) UpdateEditValue();
    Item->Focus();
}

// ---- showing ---------------------------------------------------------------------------

bool TcxGridEditingController::PrepareEdit(TcxCustomGridTableItem* AItem, bool AIsMouseEvent)
{
    FController->ClearPendingEditorCheck();
    if (FPreparing || FHiding || !AItem) return false;
    FPreparing = true;
    auto done = guard::on_exit([&] { FPreparing = false; });
    if (AItem == FEditingItem && !FSettingItem) {
        const bool ready = FEdit && ((SiteFocused() && !FEdit->Focused()) || AIsMouseEvent);
        if (ready) GetGridView()->RequestRepaint();
        return ready;
    }
    if (!SiteFocused()) return false;
    AItem->SetEditing(true);
    if (FEditingItem != AItem) return false;
    if (AItem->IsFocusedCellPartlyHidden()) {
        AItem->SetEditing(false);
        return false;
    }
    TcxCustomEditProperties* properties = GetEditingProperties();
    try {
        TcxEditRepositoryItem* repositoryItem = AItem->GetRepositoryItem();
        const bool shared = repositoryItem && AItem->GetOwnProperties() && properties == repositoryItem->GetProperties();
        FEdit = FEditList->GetEdit(shared ? AItem->GetOwnProperties() : properties);
        if (shared) FEdit->SetRepositoryItem(repositoryItem);
    } catch (...) {
        AItem->SetEditing(false);
        throw;
    }
    GetGridView()->RequestRepaint();
    InitEdit();
    // Tab reaches the editor, not the next control.
    if (TcxGridSite* site = GetGridView()->GetSite()) site->SetTabStop(false);
    return true;
}

void TcxGridEditingController::AttachEdit() { FEdit->SetParent(GetGridView()->GetSite()); }

void TcxGridEditingController::UpdateEditShowing()
{
    if (IsEditing() && !FEditingItem->GetFocusedCellViewInfo()) HideEdit(false);
    else ShowEdit(nullptr);
}

// ---- values ----------------------------------------------------------------------------

void TcxGridEditingController::InitEditValue()
{
    if (!IsEditing() || FHiding || FInitiatingEditing || !FEdit) return;
    Variant value;
    FEditingItem->GetEditValue(value);
    FEdit->LockChangeEvents(true);
    auto unlock = guard::on_exit([&] { FEdit->LockChangeEvents(false, false); });
    FEdit->SetEditValue(value);
    FEdit->SelectAll();
}

void TcxGridEditingController::UpdateEditValue()
{
    if (!IsEditing() || !FEdit || !FEdit->GetModifiedAfterEnter()) return;
    FEdit->ValidateEdit(true);
    FEditingItem->SetEditValue(FEdit->GetEditValue());
    FEdit->SetModifiedAfterEnter(false);
}

// ---- hiding ----------------------------------------------------------------------------

void TcxGridEditingController::HideEdit(bool Accept)
{
    FController->ClearPendingEditorCheck();
    FUpdateEditRequested = false;
    StopEditShowingTimer();
    if (!IsEditing() || FHiding) return;
    FHiding = true;
    auto done = guard::on_exit([&] { FHiding = false; });
    if (Accept && FEdit) {
        // The typed value goes into the record first; a value the editor
        // refuses raises here and leaves the editor as it is.
        UpdateEditValue();
        if (!FEdit->Deactivate()) throw EAbort("");
        GetGridView()->GetDataController()->PostEditingData();
        if (TcxCustomEditProperties* properties = GetEditingProperties())
            FEdit->GetActiveProperties()->CopyEditingStateTo(properties);
    }
    SetEditedItem(nullptr);
    TcxCustomGridTableView* view = GetGridView();
    TcxGridSite* site = view->GetSite();
    if (view->IsFocused() && site) site->SetTabStop(view->GetTabStop());
    if (FEdit) {
        UnassignEditEvents();
        if (FEdit->Focused() && view->IsFocused()) {
            FEdit->SetModifiedAfterEnter(false);
            if (!view->IsBeingDestroyedNow()) {
                FController->SuspendEditorCheck(true);
                auto resume = guard::on_exit([&] { FController->SuspendEditorCheck(false); });
                FController->ViewFocused(false);
                if (site && site->CanFocus()) site->SetFocus();
            }
        } else {
            view->RequestRepaint();
        }
        FEdit->SetParent(nullptr);
        FEdit->SetRepositoryItem(nullptr);
        FEdit = nullptr;
    }
    FErrorOnExit = false;
}

void TcxGridEditingController::RemoveEdit(TcxCustomEditProperties* AProperties)
{
    if (FEdit && AProperties == GetEditingProperties()) SetEditedItem(nullptr);
    FEditList->DropItem(AProperties);
}

// ---- the editor's events ---------------------------------------------------------------

void TcxGridEditingController::EditAfterKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    if (!FController->IsKeyForController(Key, Shift)) return;
    const bool tab = Key == VK_TAB;
    // The grid's own handlers may free the view, and this with it.
    std::unique_ptr<TcxGridListenerLink> link(GetGridView()->AddListenerLink());
    FController->KeyDownFromEditor(Key, Shift);
    // Tab that took the typing on to the next cell opens that cell's editor,
    // as Enter does: a row is typed with keys alone, and a list's button
    // shows where the typing is.
    if (tab && Key == 0 && link->GridView && !IsEditing()) ShowEdit(nullptr);
}

void TcxGridEditingController::EditExit(TObject*)
{
    if (HidesEditOnExit()) HideEditOnExit(!FController->IsCancelOnExitNeeded());
}

void TcxGridEditingController::EditFocusChanged(TObject*)
{
    if (TcxGridSite* site = GetGridView()->GetSite()) site->Invalidate();
}

void TcxGridEditingController::EditKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    FController->MakeFocusedItemVisible();
    GetGridView()->DoEditKeyDown(FEditingItem, FEdit, Key, Shift);
    switch (Key) {
    case VK_RETURN: {
        HideEdit(true);
        if (GetGridView()->GetTableOptionsBehavior()->GetGoToNextCellOnEnter()) {
            WORD key = VK_RETURN;
            FController->KeyDownFromEditor(key, Shift);
            ShowEdit(nullptr);
        } else {
            FController->CheckEdit();
        }
        Key = 0;
        return;
    }
    case VK_ESCAPE: {
        const bool modified = FEdit && FEdit->GetModifiedAfterEnter();
        HideEdit(false);
        // An unmodified editor hands Esc to the grid, which cancels the
        // record; with no record being edited the form has the key, as it
        // would with the grid focused, so that a dialog closes on it. The
        // editor itself drops an Esc it has nothing to undo, so the key is
        // handed on here, before an editor that is always shown opens again
        // on the record that is focused after the cancel.
        if (modified) {
            Key = 0;
        } else {
            // The grid's own handlers may free the view, and this with it.
            std::unique_ptr<TcxGridListenerLink> link(GetGridView()->AddListenerLink());
            const bool recordEdited = GetGridView()->GetDataController()->IsEditing();
            FController->KeyDownFromEditor(Key, Shift);
            if (link->GridView && Key != 0 && !recordEdited)
                if (TCustomForm* form = GetGridView()->GetSite()->GetParentForm();
                    form && form->Perform(CM_DIALOGKEY, Key, 0) != 0)
                    Key = 0;
            if (!link->GridView) {
                Key = 0;
                return;
            }
        }
        FController->CheckEdit();
        return;
    }
    case VK_DELETE:
        if (Shift == TShiftState{ssCtrl}) FController->KeyDownFromEditor(Key, Shift);
        return;
    default: return;
    }
}

void TcxGridEditingController::EditKeyPress(TObject*, char32_t& Key)
{
    GetGridView()->DoEditKeyPress(FEditingItem, FEdit, Key);
}

void TcxGridEditingController::EditKeyUp(TObject*, WORD& Key, TShiftState Shift)
{
    GetGridView()->DoEditKeyUp(FEditingItem, FEdit, Key, Shift);
}

void TcxGridEditingController::EditPostEditValue(TObject*) { UpdateEditValue(); }

// ---- placing ---------------------------------------------------------------------------

bool TcxGridEditingController::CanFocusSite()
{
    return !(FEdit && FEdit->Focused() && !FHiding);
}

bool TcxGridEditingController::NeedsHideOnRecordChange()
{
    TcxCustomGridTableView* view = GetGridView();
    if (!view->GetTableOptionsBehavior()->GetAlwaysShowEditor()) return true;
    if (!FEditingItem) return false;
    if (FEditingItem->OnGetProperties || FEditingItem->ShowButtons(false)) return true;
    TcxCustomEditProperties* properties = FEditingItem->GetPropertiesValue();
    if (properties && (properties->GetSupportedOperations() & 1) != 0) return true;
    return static_cast<bool>(view->OnEditing) || static_cast<bool>(view->OnInitEdit);
}

void TcxGridEditingController::PlaceEdit()
{
    if (!FEdit || !FEditingItem) return;
    TcxCustomGridCellViewInfo* cell = FEditingItem->GetFocusedCellViewInfo();
    if (!cell || RectIsEmpty(cell->Bounds)) return;
    if (!FInitiatingEditing) {
        if (FPreparing) UpdateEditPosition();
        else FUpdateEditRequested = true;
    }
    FPlaced = true;
}

void TcxGridEditingController::UpdateEditPosition()
{
    FUpdateEditRequested = false;
    if (!FEdit || !FEditingItem) return;
    TcxCustomGridCellViewInfo* cell = FEditingItem->GetFocusedCellViewInfo();
    if (!cell || FEditingItem->IsFocusedCellPartlyHidden() || RectIsEmpty(cell->Bounds)) return;
    // A data cell gives the editor its text area, cut to what is shown.
    TRect r = cell->Bounds;
    if (auto* dataCell = dynamic_cast<TcxGridTableDataCellViewInfo*>(cell)) dataCell->GetEditBounds(r);
    FEdit->SetBounds(r.left, r.top, r.Width(), r.Height());
}

void TcxGridEditingController::AfterViewInfoCalculate()
{
    if (IsEditing() && FPlaced && !FEditingItem->IsFocusedCellPartlyHidden()) return;
    FUpdateEditRequested = false;
    if (FEdit && !FPreparing) FEdit->SetLeft(cxGridEditParkingLeft);
}
