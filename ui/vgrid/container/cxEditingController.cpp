// The one in-place editor of an editing control: which item is edited,
// preparing and placing the editor over the focused cell, wiring its events
// back, carrying its value into the data, and closing it.

#include <cassert>

#include "platform/controls/Forms.h"
#include "platform/controls/Messages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxInplaceEditingImpl.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

// Matches the extern template declaration in the header, which keeps other units from
// instantiating the base themselves; without this line they would fail to link.
template class TcxInplaceEditingControllerFor<TcxCustomControlController, TcxEditingControl,
                                              TcxCustomInplaceEditContainer>;

TcxEditingController::TcxEditingController(TObject* AController)
    : TcxEditingControllerBase(static_cast<TcxCustomControlController*>(AController))
{
}

TcxEditingController::~TcxEditingController() = default;

TcxEditingControl* TcxEditingController::GetEditingControl() const
{
    return FController->GetEditingControl();
}

TcxCustomEditProperties* TcxEditingController::GetEditingProperties()
{
    if (!FEditingItem || GetEditingControl()->IsBeingDestroyed()) return nullptr;
    TcxEditCellViewInfo* Cell = FController->GetEditingCellViewInfo();
    // By default the cell passes its record index cast to a pointer, so record 3 travels as the
    // value 3, and record 0 looks the same as having no cell.
    void* Data = Cell ? Cell->GetPropertiesData() : nullptr;
    TcxCustomEditProperties* P = FEditingItem->GetProperties(Data);
    // P goes in by reference and may come back replaced, so it is returned only after this call.
    FEditingItem->GetEditingProperties(Data, P);
    return P;
}

void TcxEditingController::FocusItemToEdit(TcxCustomInplaceEditContainer* Item)
{
    FController->SetFocusedItem(Item);
}

bool TcxEditingController::PrepareEdit(TcxCustomInplaceEditContainer* Item, bool OnMouseEvent)
{
    FController->ClearAlwaysShowEditorRequest();
    TcxEditingControl* Control = GetEditingControl();
    // FPreparing and FHiding stop re-entry: the steps below and those in HideEdit call out to code
    // that may ask for an editor again.
    if (FPreparing || FHiding || !Item || Control->Dragging() || Control->GetDragAndDropState() != dndNone) return false;
    if (Item != FEditingItem || FSettingItem) {
        if (!Control->Focused()) return false;
        FPreparing = true;
        auto Done = guard::on_exit([this] { FPreparing = false; });
        FController->BeforeShowEdit();
        TcxEditCellViewInfo* Cell = FController->GetFocusedCellViewInfo(Item);
        Item->SetEditing(Cell != nullptr);
        // SetEditing can end with another item, or none, as the editing one. The result is read
        // back here, and the guard above clears FPreparing on this exit too.
        if (Item != FEditingItem) return false;
        try {
            TcxCustomEditProperties* P = GetEditingProperties();
            Item->SetEditValueSource(P && P->CanUseDataDisplayText(1) ? evsText : evsValue);
            FEdit = FEditList->GetEdit(P);
            FEditProperties = P;
            // A cached editor may still carry its last place. It stays hidden while it changes
            // parent, until UpdateEditPosition has given it bounds.
            FEdit->SetVisible(false);
            FEdit->SetParent(nullptr);
            FEdit->SetParent(Control);
        } catch (...) {
            // No editor came out of the cache or it could not be parented: forget it and take the
            // item out of editing before the error goes on, or the item would count as edited
            // without an editor.
            FEdit = nullptr;
            Item->SetEditing(false);
            throw;
        }
        if (Cell) Cell->InvalidateCell(false);
        InitEdit();
        return true;
    }
    if (!FEdit) return false;
    // The item is already being edited. There is something to do only when the control itself
    // holds the focus instead of its editor, or when a mouse click asks for it.
    return (Control->Focused() && !FEdit->Focused()) || OnMouseEvent;
}

// ---- placement ----------------------------------------------------------------------------

void TcxEditingController::PlaceEdit()
{
    // While the editor is being opened it is placed at once; later calls only request an update,
    // which UpdateEditPosition carries out and clears.
    if (FPreparing)
        UpdateEditPosition();
    else
        RequestUpdateEdit();
    FPlaced = true;
}

void TcxEditingController::UpdateEditPosition()
{
    FUpdateEditRequested = false;
    if (!FEditingItem || !FEdit) return;
    FController->BeforeShowEdit();
    TcxEditCellViewInfo* Cell = FController->GetFocusedCellViewInfo(FController->GetFocusedItem());
    // With nothing to cover, the editor is parked at 30000, far to the right, and its visible flag
    // is left as it was.
    if (!Cell || !Cell->Visible || RectIsEmpty(Cell->EditRect)) {
        FEdit->SetLeft(30000);
        return;
    }
    if (FPreparing) Cell->Refresh(false);
    Cell->PrepareEditStyle();
    FEdit->GetStyle()->Assign(GetEditingControl()->GetEditStyle());
    const TRect& R = Cell->EditRect;
    FEdit->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    FEdit->SetVisible(true);
}

void TcxEditingController::MoveEditOffScreen()
{
    if (!FEditingItem || !FEdit) return;
    // Once placed, an editor whose cell is not visible is left alone, along with any update still
    // requested for it.
    if (!FPlaced || FEditingItem->IsCellVisible()) {
        FUpdateEditRequested = false;
        FEdit->SetLeft(30000);
    }
}

// ---- values ---------------------------------------------------------------------------------

void TcxEditingController::UpdateEditValue()
{
    // Loading the value while the editor is posting, being hidden or starting to edit would
    // overwrite what the user has just entered.
    if (!FEditingItem || !FEdit || FHiding || FInitiatingEditing || FEdit->IsPosting()) return;
    Variant V;
    FEditingItem->GetEditValue(V);
    FEdit->SetEditValue(V);
    FEdit->SelectAll();
}

void TcxEditingController::UpdateData()
{
    if (!FEditingItem || !FEdit || !FEdit->GetEditModified()) return;
    // Validation comes before the write: if it raises an error, the item keeps its old value and
    // the editor stays modified.
    FEdit->ValidateEdit(true);
    FEditingItem->SetEditValue(FEdit->GetEditValue());
    FEdit->SetModifiedAfterEnter(false);
}

// ---- closing --------------------------------------------------------------------------------

void TcxEditingController::HideEdit(bool Accept)
{
    // These three steps come before the test below, so even a call that finds nothing to hide
    // withdraws a showing that is still pending.
    FController->ClearAlwaysShowEditorRequest();
    StopEditShowingTimer();
    FUpdateEditRequested = false;
    if (FHiding || !FEditingItem || GetEditingControl()->IsBeingDestroyed()) return;
    FHiding = true;
    auto Done = guard::on_exit([this] { FHiding = false; });
    TcxCustomDataController* DC = FController->GetDataController();
    if (Accept && FEdit) {
        // An editor that refuses to close aborts the operation silently. FEditingItem is still
        // set, so editing goes on, and the guard clears FHiding.
        if (!FEdit->Deactivate()) throw EAbort();
        DC->PostEditingData();
        if (FController->PostsAfterEdit()) DC->Post();
        // Posting runs outside code that may already have ended the editing.
        if (!FEditingItem) return;
        if (TcxEditCellViewInfo* Cell = FController->GetFocusedCellViewInfo(FEditingItem))
            if (Cell->Properties) FEdit->GetActiveProperties()->CopyEditingStateTo(Cell->Properties);
    }
    TcxCustomInplaceEditContainer* Item = FEditingItem;
    // DoEdited calls out, and the item may be destroyed there. The link's Ref turns null in that
    // case, and the refresh below is skipped.
    TcxObjectLink* Link = AddObjectLink(Item);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    if (!GetEditingControl()->IsBeingDestroyed()) GetEditingControl()->DoEdited(Item);
    // Cleared before the refresh, so that the cell is no longer taken for the one being edited.
    FEditingItem = nullptr;
    if (Link->Ref) FController->RefreshItemCell(Item);
    FreeEdit();
    FErrorOnExit = false;
}

void TcxEditingController::FreeEdit()
{
    if (!FEdit) return;
    UnassignEditEvents();
    FEdit->SetEditModified(false);
    {
        // The old value is saved, not assumed to be true, so a nested call does not switch the
        // flag back on too early.
        const bool Saved = FController->AllowCheckEdit;
        FController->AllowCheckEdit = false;
        auto Restore = guard::on_exit([this, Saved] { FController->AllowCheckEdit = Saved; });
        FController->EditFreeing();
    }
    // The editor is hidden, not deleted: it belongs to FEditList and can be handed out again for
    // the same properties.
    FEdit->SetVisible(false);
    FEdit = nullptr;
    FEditProperties = nullptr;
}

void TcxEditingController::RemoveEdit(TcxCustomEditProperties* Properties)
{
    // The cache holds one editor per properties object, a copy of them.
    if (FEdit && FEditProperties == Properties) SetEditingItem(nullptr);
    // If the ordinary way of closing has left this editor open, it is let go by force. Dropping
    // the cache entry first would leave FEdit pointing at a dropped editor.
    if (FEdit && FEditProperties == Properties) {
        FreeEdit();
        FEditingItem = nullptr;
    }
    FEditList->DropItem(Properties);
}

// ---- the editor's events --------------------------------------------------------------------

void TcxEditingController::EditKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    TcxEditingControl* Control = GetEditingControl();
    if (Control->OnKeyDown) Control->OnKeyDown(Control, Key, Shift);
    if (Key == 0) return;
    FController->BeforeEditKeyDown(Key, Shift);
    if (FController->IsKeyForController(Key, Shift)) FController->MakeFocusedItemVisible();
    switch (Key) {
    case VK_RETURN:
        // When the editor refuses its value this throws EAbort, so the focus does not move and the
        // key is not cleared.
        HideEdit(true);
        if (FController->GetGoToNextCellOnEnter()) {
            FController->BlockRecordKeyboardHandling = true;
            {
                auto Unblock = guard::on_exit([this] { FController->BlockRecordKeyboardHandling = false; });
                // The controller gets a copy of the key; the editor's own Key is cleared below
                // whatever the controller does with it.
                WORD K = VK_RETURN;
                FController->KeyDown(K, Shift);
            }
            ShowEdit(nullptr);
        } else {
            FController->ApplyAlwaysShowEditor();
        }
        Key = 0;
        break;
    case VK_ESCAPE: {
        // Read before HideEdit, which resets the modified flag and lets go of the editor.
        const bool Modified = FEdit && FEdit->GetEditModified();
        HideEdit(false);
        // False means the control is gone and this controller with it, so nothing here may be
        // touched afterwards.
        if (!Modified && !PassEscapeOn(Key, Shift)) return;
        FController->ApplyAlwaysShowEditor();
        // A modified editor takes back only the cell's change.
        if (Modified) Key = 0;
        break;
    }
    case VK_DELETE:
        if (Shift == TShiftState{ssCtrl}) {
            FController->KeyDown(Key, Shift);
            Key = 0;
        }
        break;
    default:
        break;
    }
}

// An editor with nothing to undo hands Esc on, one step back at a time: the
// controller cancels the record being edited, and when nothing is being
// edited the form takes the key as it does with the grid focused, so that a
// dialog closes on it. The editor itself drops an Esc it has nothing to
// undo, and one always shown would open again before the key got anywhere.
// False when the control went with the key.
bool TcxEditingController::PassEscapeOn(WORD& Key, TShiftState Shift)
{
    TcxEditingControl* Control = GetEditingControl();
    TcxCustomDataController* Data = FController->GetDataController();
    // Taken before KeyDown, which may cancel the record. Asked afterwards, the answer would be no,
    // and one Esc would both cancel the record and close the dialog.
    const bool RecordEdited = Data && Data->IsEditing();
    TcxObjectLink* Link = AddObjectLink(Control);
    auto Unlink = guard::on_exit([Link] { RemoveObjectLink(Link); });
    FController->KeyDown(Key, Shift);
    if (Link->Ref && Key != 0 && !RecordEdited)
        if (TCustomForm* Form = Control->GetParentForm(); Form && Form->Perform(CM_DIALOGKEY, Key, 0) != 0) Key = 0;
    if (Link->Ref) return true;
    Key = 0;
    return false;
}

void TcxEditingController::EditAfterKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    if (FController->IsKeyForController(Key, Shift)) FController->KeyDown(Key, Shift);
}

void TcxEditingController::EditKeyPress(TObject*, char32_t& Key)
{
    TcxEditingControl* Control = GetEditingControl();
    if (Control->OnKeyPress) Control->OnKeyPress(Control, Key);
    // Code 27 is Esc, already dealt with in EditKeyDown; the character is dropped after the
    // control's handler has seen it.
    if (Key == 27) Key = 0;
    FController->MakeFocusedItemVisible();
}

void TcxEditingController::EditKeyUp(TObject*, WORD& Key, TShiftState Shift)
{
    TcxEditingControl* Control = GetEditingControl();
    if (Control->OnKeyUp) Control->OnKeyUp(Control, Key, Shift);
}

void TcxEditingController::EditPostEditValue(TObject*)
{
    UpdateData();
}

void TcxEditingController::EditExit(TObject*)
{
    if (HidesEditOnFocusLoss()) HideEditOnExit(!FController->GetCancelEditingOnExit());
    FController->ControlFocusChanged();
}

bool TcxEditingController::HidesEditOnFocusLoss()
{
    // The editor outlives the loss of focus only when it is always shown and the focus has left
    // the control altogether. If the focus moves elsewhere within the control, it is hidden.
    return !(FController->GetAlwaysShowEditor() && !GetEditingControl()->HasFocusWithin());
}

bool TcxEditingController::HidesEditOnRecordChange()
{
    TcxEditingControl* Control = GetEditingControl();
    // An always shown editor can stay open across records only if no handler could answer
    // differently for the next one.
    const bool Plain = FController->GetAlwaysShowEditor() && !(FEditingItem && FEditingItem->OnGetEditProperties) &&
                       !Control->OnEditing && !Control->OnInitEdit;
    return !Plain;
}

bool TcxEditingController::IsEditInactive()
{
    return !(FEdit && FEdit->IsFocusedOrActive() && !FHiding);
}

// ---- delayed showing --------------------------------------------------------------------------

void TcxEditingController::EditShownByTimer()
{
    FController->EditorOpenBeforeDrag = FEdit != nullptr;
}
