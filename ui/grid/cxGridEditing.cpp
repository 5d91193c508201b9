#include "ui/grid/cxGridEditing.h"

#include <memory>

#include "platform/controls/Forms.h"
#include "platform/controls/Messages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Messages.h"
#include "platform/win/SysMetrics.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

TcxGridEditingController::TcxGridEditingController(TcxCustomGridTableController* AController)
    : FController(AController), FEditList(std::make_unique<TcxInplaceEditList>())
{
}

TcxGridEditingController::~TcxGridEditingController()
{
    StopEditShowingTimer();
    if (FEdit) UnassignEditEvents();
    FEdit = nullptr;
    FEditList.reset();
}

TcxCustomGridTableView* TcxGridEditingController::GetGridView() const { return FController->GetTableView(); }

bool TcxGridEditingController::SiteFocused() const
{
    TcxGridSite* site = GetGridView()->GetSite();
    return site && site->Focused();
}

TcxCustomEditData*& TcxGridEditingController::EditDataOf(TcxCustomGridTableItem* AItem) { return AItem->EditDataRef(); }

TcxCustomEditProperties* TcxGridEditingController::GetEditingProperties()
{
    if (!FEditedItem) return nullptr;
    return FEditedItem->GetPropertiesForRecord(FController->GetFocusedRecord());
}

// ---- the edited item -------------------------------------------------------------------

void TcxGridEditingController::SetEditedItem(TcxCustomGridTableItem* Value)
{
    if (Value == FEditedItem || FEditedItemSetting) return;
    FEditedItemSetting = true;
    auto done = guard::on_exit([&] { FEditedItemSetting = false; });
    if (Value) {
        if (!Value->CanEdit() || !GetGridView()->DoEditing(Value)) return;
        // Another cell's open editor keeps a typed value: it goes into the
        // record before that editor closes, and one it refuses keeps it open.
        if (FEditedItem) UpdateEditValue();
        Value->Focus();
    }
    HideEdit(false);
    FEditedItem = Value;
    if (!FEditedItem) return;
    try {
        ShowEdit(Value);
    } catch (...) {
        FEditedItem = nullptr;
        throw;
    }
    if (!FEdit && !FEditPreparing) FEditedItem = nullptr;
}

// ---- showing ---------------------------------------------------------------------------

bool TcxGridEditingController::PrepareEdit(TcxCustomGridTableItem* AItem, bool AIsMouseEvent)
{
    FController->ClearPendingEditorCheck();
    if (FEditPreparing || FEditHiding || !AItem) return false;
    FEditPreparing = true;
    auto done = guard::on_exit([&] { FEditPreparing = false; });
    if (AItem == FEditedItem && !FEditedItemSetting) {
        const bool ready = FEdit && ((SiteFocused() && !FEdit->Focused()) || AIsMouseEvent);
        if (ready) GetGridView()->RequestRepaint();
        return ready;
    }
    if (!SiteFocused()) return false;
    AItem->SetEditing(true);
    if (FEditedItem != AItem) return false;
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

void TcxGridEditingController::InitEdit()
{
    TcxCustomEditProperties* properties = FEdit->GetActiveProperties();
    FSavedChange = properties->OnChange;
    FSavedEditValueChanged = properties->OnEditValueChanged;
    properties->OnChange = nullptr;
    properties->OnEditValueChanged = nullptr;
    FEdit->SetParent(GetGridView()->GetSite());
    PlaceEdit();
    InitEditValue();
    AssignEditEvents();
    GetGridView()->DoInitEdit(FEditedItem, FEdit);
}

void TcxGridEditingController::ShowEdit(TcxCustomGridTableItem* AItem)
{
    if (!AItem) AItem = FController->GetFocusedItem();
    if (PrepareEdit(AItem, false)) FEdit->Activate(EditDataOf(AItem));
}

void TcxGridEditingController::ShowEditByKey(TcxCustomGridTableItem* AItem, char32_t AKey)
{
    if (PrepareEdit(AItem, false)) FEdit->ActivateByKey(AKey, EditDataOf(AItem));
}

void TcxGridEditingController::ShowEditByMouse(TcxCustomGridTableItem* AItem, TShiftState AShift, int X, int Y)
{
    if (PrepareEdit(AItem, true)) FEdit->ActivateByMouse(AShift, X, Y, EditDataOf(AItem));
}

void TcxGridEditingController::UpdateEditShowing()
{
    if (IsEditing() && !FEditedItem->GetFocusedCellViewInfo()) HideEdit(false);
    else ShowEdit(nullptr);
}

// ---- values ----------------------------------------------------------------------------

void TcxGridEditingController::InitEditValue()
{
    if (!IsEditing() || FEditHiding || FInitiatingEditing || !FEdit) return;
    Variant value;
    FEditedItem->GetEditValue(value);
    FEdit->LockChangeEvents(true);
    auto unlock = guard::on_exit([&] { FEdit->LockChangeEvents(false, false); });
    FEdit->SetEditValue(value);
    FEdit->SelectAll();
}

void TcxGridEditingController::UpdateEditValue()
{
    if (!IsEditing() || !FEdit || !FEdit->GetModifiedAfterEnter()) return;
    FEdit->ValidateEdit(true);
    FEditedItem->SetEditValue(FEdit->GetEditValue());
    FEdit->SetModifiedAfterEnter(false);
}

// ---- hiding ----------------------------------------------------------------------------

void TcxGridEditingController::HideEdit(bool Accept)
{
    FController->ClearPendingEditorCheck();
    FEditUpdateNeeded = false;
    StopEditShowingTimer();
    if (!IsEditing() || FEditHiding) return;
    FEditHiding = true;
    auto done = guard::on_exit([&] { FEditHiding = false; });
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
    FErrorOnEditExit = false;
}

void TcxGridEditingController::RemoveEdit(TcxCustomEditProperties* AProperties)
{
    if (FEdit && AProperties == GetEditingProperties()) SetEditedItem(nullptr);
    FEditList->DropItem(AProperties);
}

// ---- the editor's events ---------------------------------------------------------------

void TcxGridEditingController::AssignEditEvents()
{
    FEdit->OnAfterKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { EditAfterKeyDown(Sender, Key, Shift); };
    FEdit->OnEditing = [this](TObject* Sender, bool& CanEdit) { EditEditing(Sender, CanEdit); };
    FEdit->OnPost = [this](TObject* Sender) { EditPostEditValue(Sender); };
    FEdit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
    FEdit->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEdit->OnKeyPress = [this](TObject* Sender, char32_t& Key) { EditKeyPress(Sender, Key); };
    FEdit->OnKeyUp = [this](TObject* Sender, WORD& Key, TShiftState Shift) { EditKeyUp(Sender, Key, Shift); };
    TcxCustomEditProperties* properties = FEdit->GetActiveProperties();
    properties->OnChange = [this](TObject* Sender) { EditChanged(Sender); };
    properties->OnEditValueChanged = [this](TObject* Sender) { EditValueChanged(Sender); };
}

void TcxGridEditingController::UnassignEditEvents()
{
    FEdit->OnAfterKeyDown = nullptr;
    FEdit->OnEditing = nullptr;
    FEdit->OnPost = nullptr;
    FEdit->OnExit = nullptr;
    FEdit->OnKeyDown = nullptr;
    FEdit->OnKeyPress = nullptr;
    FEdit->OnKeyUp = nullptr;
    TcxCustomEditProperties* properties = FEdit->GetActiveProperties();
    properties->OnChange = FSavedChange;
    properties->OnEditValueChanged = FSavedEditValueChanged;
    FSavedChange = nullptr;
    FSavedEditValueChanged = nullptr;
}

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

void TcxGridEditingController::EditChanged(TObject* Sender)
{
    if (FSavedChange) FSavedChange(Sender);
    if (FEditedItem) GetGridView()->DoEditChanged(FEditedItem);
}

void TcxGridEditingController::EditEditing(TObject*, bool& CanEdit)
{
    FInitiatingEditing = true;
    auto done = guard::on_exit([&] { FInitiatingEditing = false; });
    CanEdit = FEditedItem && FEditedItem->CanInitEditing();
}

void TcxGridEditingController::EditExit(TObject*)
{
    if (!HidesEditOnExit()) return;
    try {
        HideEdit(!FController->IsCancelOnExitNeeded());
    } catch (...) {
        if (FEdit && FEdit->CanFocus()) FEdit->SetFocus();
        FErrorOnEditExit = true;
        throw;
    }
}

void TcxGridEditingController::EditFocusChanged(TObject*)
{
    if (TcxGridSite* site = GetGridView()->GetSite()) site->Invalidate();
}

void TcxGridEditingController::EditKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    FController->MakeFocusedItemVisible();
    GetGridView()->DoEditKeyDown(FEditedItem, FEdit, Key, Shift);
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
    GetGridView()->DoEditKeyPress(FEditedItem, FEdit, Key);
}

void TcxGridEditingController::EditKeyUp(TObject*, WORD& Key, TShiftState Shift)
{
    GetGridView()->DoEditKeyUp(FEditedItem, FEdit, Key, Shift);
}

void TcxGridEditingController::EditPostEditValue(TObject*) { UpdateEditValue(); }

void TcxGridEditingController::EditValueChanged(TObject* Sender)
{
    if (FSavedEditValueChanged) FSavedEditValueChanged(Sender);
    if (FEditedItem) GetGridView()->DoEditValueChanged(FEditedItem);
}

// ---- placing ---------------------------------------------------------------------------

bool TcxGridEditingController::CanFocusSite()
{
    return !(FEdit && FEdit->Focused() && !FEditHiding);
}

bool TcxGridEditingController::NeedsHideOnRecordChange()
{
    TcxCustomGridTableView* view = GetGridView();
    if (!view->GetTableOptionsBehavior()->GetAlwaysShowEditor()) return true;
    if (!FEditedItem) return false;
    if (FEditedItem->OnGetProperties || FEditedItem->ShowButtons(false)) return true;
    TcxCustomEditProperties* properties = FEditedItem->GetPropertiesValue();
    if (properties && (properties->GetSupportedOperations() & 1) != 0) return true;
    return static_cast<bool>(view->OnEditing) || static_cast<bool>(view->OnInitEdit);
}

void TcxGridEditingController::PlaceEdit()
{
    if (!FEdit || !FEditedItem) return;
    TcxCustomGridCellViewInfo* cell = FEditedItem->GetFocusedCellViewInfo();
    if (!cell || RectIsEmpty(cell->Bounds)) return;
    if (!FInitiatingEditing) {
        if (FEditPreparing) UpdateEditPosition();
        else FEditUpdateNeeded = true;
    }
    FEditPlaced = true;
}

void TcxGridEditingController::UpdateEditPosition()
{
    FEditUpdateNeeded = false;
    if (!FEdit || !FEditedItem) return;
    TcxCustomGridCellViewInfo* cell = FEditedItem->GetFocusedCellViewInfo();
    if (!cell || FEditedItem->IsFocusedCellPartlyHidden() || RectIsEmpty(cell->Bounds)) return;
    // A data cell gives the editor its text area, cut to what is shown.
    TRect r = cell->Bounds;
    if (auto* dataCell = dynamic_cast<TcxGridTableDataCellViewInfo*>(cell)) dataCell->GetEditBounds(r);
    FEdit->SetBounds(r.left, r.top, r.Width(), r.Height());
}

void TcxGridEditingController::UpdateEditIfNeeded()
{
    if (FEditUpdateNeeded) UpdateEditPosition();
}

void TcxGridEditingController::AfterViewInfoCalculate()
{
    if (IsEditing() && FEditPlaced && !FEditedItem->IsFocusedCellPartlyHidden()) return;
    FEditUpdateNeeded = false;
    if (FEdit && !FEditPreparing) FEdit->SetLeft(cxGridEditParkingLeft);
}

// ---- the delayed editor ----------------------------------------------------------------

void TcxGridEditingController::StartEditShowingTimer(TcxCustomGridTableItem* AItem)
{
    StopEditShowingTimer();
    FEditShowingTimerItem = AItem;
    if (!FEditShowingTimer) {
        FEditShowingTimer = std::make_unique<TcxTimer>(nullptr);
        FEditShowingTimer->SetOnTimer([this](TObject* Sender) { EditShowingTimerHandler(Sender); });
    }
    FEditShowingTimer->SetInterval(GetDoubleClickTime());
    FEditShowingTimer->SetEnabled(true);
}

void TcxGridEditingController::StopEditShowingTimer()
{
    // Kept, stopped, when it stops itself: the timer is still at work then.
    if (FEditShowingTimer) FEditShowingTimer->SetEnabled(false);
    FEditShowingTimerItem = nullptr;
}

bool TcxGridEditingController::IsEditShowingTimerRunning() const
{
    return FEditShowingTimer && FEditShowingTimer->GetEnabled();
}

void TcxGridEditingController::EditShowingTimerHandler(TObject*)
{
    TcxCustomGridTableItem* item = FEditShowingTimerItem;
    StopEditShowingTimer();
    if (item) item->SetEditing(true);
}
