/*
 * Carries out the shared life of an in-place editor: choosing the item, showing the editor,
 * routing its events and closing it. ChangeEditingItem asks the item and the host for permission,
 * hides the current editor and calls ShowEdit, which relies on the derived PrepareEdit to supply
 * FEdit. InitEdit saves the properties' own handlers and wires the editor to this object, and
 * UnassignEditEvents must undo that before the editor is wired again or the controller goes. The
 * delayed start uses a reusable timer that leads to the item's SetEditing.
 */
#pragma once
// The members of the editing controllers' common base. Only the source that
// makes a controller's instance of it includes this, so that the controls
// using the controllers compile none of it.

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/SysMetrics.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/foundation/cxInplaceEditing.h"
#include "ui/foundation/cxMessageWindow.h"

template <class TController, class THost, class TItem>
TcxInplaceEditingControllerFor<TController, THost, TItem>::TcxInplaceEditingControllerFor(TController* AController)
    : FController(AController), FEditList(std::make_unique<TcxInplaceEditList>())
{
}

template <class TController, class THost, class TItem>
TcxInplaceEditingControllerFor<TController, THost, TItem>::~TcxInplaceEditingControllerFor()
{
    // The timer and the editor's handlers capture this, so both are cut off before the members are
    // destroyed. The derived part is already gone here, so the call reaches this class's
    // UnassignEditEvents, not an override.
    StopEditShowingTimer();
    if (FEdit) UnassignEditEvents();
    FEdit = nullptr;
}

// ---- the edited item ------------------------------------------------------------------------

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::ChangeEditingItem(TItem* Item)
{
    // FSettingItem rejects nested calls: hiding, focusing or showing may lead back here while the
    // change is still under way.
    if (Item == FEditingItem || FSettingItem) return;
    FSettingItem = true;
    // Resets the flag on every way out, including the early returns and exceptions.
    auto done = guard::on_exit([this] { FSettingItem = false; });
    if (Item) {
        // The item is asked first, and the host only if the item agrees. Both come before
        // HideEdit, so a refusal leaves the open editor and FEditingItem as they were.
        if (!Item->CanEdit() || !GetEditingHost()->DoEditing(Item)) return;
        FocusItemToEdit(Item);
    }
    HideEdit(false);
    // Set only after the old editor is hidden, so HideEdit still sees the old item, and before
    // ShowEdit, because InitEdit and the event handlers read it.
    FEditingItem = Item;
    if (!FEditingItem) return;
    try {
        ShowEdit(Item);
    } catch (...) {
        // Without this reset IsEditing would go on answering true for an item whose editor failed
        // to open.
        FEditingItem = nullptr;
        throw;
    }
    // Called from a preparation, the editor comes when that goes on.
    if (!FEdit && !FPreparing) FEditingItem = nullptr;
}

// ---- showing --------------------------------------------------------------------------------

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::ShowEdit(TItem* Item)
{
    if (!Item) Item = FController->GetFocusedItem();
    // PrepareEdit may be handed null when nothing is focused and must then answer false, as Item
    // is dereferenced after a true answer. A true answer also promises that FEdit is set.
    if (PrepareEdit(Item, false)) FEdit->Activate(Item->EditDataRef());
}

// Differs from ShowEdit only in the activation, which passes on the key that opened the editor.
template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::ShowEditByKey(TItem* Item, char32_t Key)
{
    if (!Item) Item = FController->GetFocusedItem();
    if (PrepareEdit(Item, false)) FEdit->ActivateByKey(Key, Item->EditDataRef());
}

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::ShowEditByMouse(TItem* Item, TShiftState Shift, int X,
                                                                                int Y)
{
    if (!Item) Item = FController->GetFocusedItem();
    // True tells PrepareEdit that a mouse event is the cause; the other two ways of showing pass
    // false.
    if (PrepareEdit(Item, true)) FEdit->ActivateByMouse(Shift, X, Y, Item->EditDataRef());
}

// Expects FEdit to be set and no earlier wiring left in place. Run twice on the same properties
// without UnassignEditEvents between, it would save this controller's own handler as the original,
// and EditChanged would then call itself without end.
template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::InitEdit()
{
    // The properties' own handlers stay quiet while the editor is set up,
    // and are called first by this controller's once it is.
    TcxCustomEditProperties* properties = FEdit->GetActiveProperties();
    // The object is remembered, not looked up again later, so that the saved handlers go back to
    // the same properties even if the editor's active ones change.
    FWiredProperties = properties;
    FSavedOnChange = properties->OnChange;
    FSavedOnEditValueChanged = properties->OnEditValueChanged;
    properties->OnChange = nullptr;
    properties->OnEditValueChanged = nullptr;
    AttachEdit();
    PlaceEdit();
    LoadEditValue();
    // Wired only after LoadEditValue, so that loading the value is not reported to the host as a
    // change. The host's DoInitEdit follows, with the handlers already in place.
    AssignEditEvents();
    GetEditingHost()->DoInitEdit(FEditingItem, FEdit);
}

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::UpdateEditIfNeeded()
{
    // The request flag is not cleared here; it stays set unless UpdateEditPosition resets it.
    if (FUpdateEditRequested) UpdateEditPosition();
}

// ---- the editor's events --------------------------------------------------------------------

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::AssignEditEvents()
{
    // Each handler calls a virtual method through this, so the derived controller's version runs.
    // The captured pointer is why these must be removed before the controller is destroyed.
    FEdit->OnAfterKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { EditAfterKeyDown(Sender, Key, Shift); };
    FEdit->OnEditing = [this](TObject* Sender, bool& CanEdit) { EditEditing(Sender, CanEdit); };
    FEdit->OnPost = [this](TObject* Sender) { EditPostEditValue(Sender); };
    FEdit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
    FEdit->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEdit->OnKeyPress = [this](TObject* Sender, char32_t& Key) { EditKeyPress(Sender, Key); };
    FEdit->OnKeyUp = [this](TObject* Sender, WORD& Key, TShiftState Shift) { EditKeyUp(Sender, Key, Shift); };
    if (FWiredProperties) {
        FWiredProperties->OnChange = [this](TObject* Sender) { EditChanged(Sender); };
        FWiredProperties->OnEditValueChanged = [this](TObject* Sender) { EditValueChanged(Sender); };
    }
}

// Needs a non-null FEdit. Forgetting FWiredProperties at the end means that a second call leaves
// the restored handlers alone.
template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::UnassignEditEvents()
{
    FEdit->OnAfterKeyDown = nullptr;
    FEdit->OnEditing = nullptr;
    FEdit->OnPost = nullptr;
    FEdit->OnExit = nullptr;
    FEdit->OnKeyDown = nullptr;
    FEdit->OnKeyPress = nullptr;
    FEdit->OnKeyUp = nullptr;
    if (FWiredProperties) {
        FWiredProperties->OnChange = FSavedOnChange;
        FWiredProperties->OnEditValueChanged = FSavedOnEditValueChanged;
    }
    FWiredProperties = nullptr;
    FSavedOnChange = nullptr;
    FSavedOnEditValueChanged = nullptr;
}

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::EditChanged(TObject* Sender)
{
    if (FSavedOnChange) FSavedOnChange(Sender);
    // Tested after the saved handler has run, since that handler may have ended the editing.
    if (FEditingItem) GetEditingHost()->DoEditChanged(FEditingItem);
}

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::EditValueChanged(TObject* Sender)
{
    if (FSavedOnEditValueChanged) FSavedOnEditValueChanged(Sender);
    if (FEditingItem) GetEditingHost()->DoEditValueChanged(FEditingItem);
}

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::EditEditing(TObject*, bool& CanEdit)
{
    // Marks the time during which CanInitEditing runs; the guard clears it even if that call
    // throws. With no edited item the answer is false.
    FInitiatingEditing = true;
    auto done = guard::on_exit([this] { FInitiatingEditing = false; });
    CanEdit = FEditingItem && FEditingItem->CanInitEditing();
}

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::HideEditOnExit(bool Accept)
{
    // Kept in a local because HideEdit may change FEdit before it throws, and the focus has to
    // return to the editor that was open.
    TcxCustomEdit* edit = FEdit;
    try {
        HideEdit(Accept);
    } catch (...) {
        if (edit && edit->CanFocus()) edit->SetFocus();
        FErrorOnExit = true;
        throw;
    }
}

// ---- the delayed editor ---------------------------------------------------------------------

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::StartEditShowingTimer(TItem* Item)
{
    // Drops any earlier pending item and restarts the wait. The item is held as a plain pointer,
    // so it must outlive the wait or the timer must be stopped first.
    StopEditShowingTimer();
    FEditShowingTimerItem = Item;
    if (!FEditShowingTimer) {
        FEditShowingTimer = std::make_unique<TcxTimer>(nullptr);
        FEditShowingTimer->SetOnTimer([this](TObject* Sender) { EditShowingTimerHandler(Sender); });
    }
    FEditShowingTimer->SetInterval(GetDoubleClickTime());
    FEditShowingTimer->SetEnabled(true);
}

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::StopEditShowingTimer()
{
    // Kept, stopped, when it stops itself: the timer is still at work then.
    if (FEditShowingTimer) FEditShowingTimer->SetEnabled(false);
    FEditShowingTimerItem = nullptr;
}

template <class TController, class THost, class TItem>
bool TcxInplaceEditingControllerFor<TController, THost, TItem>::IsEditShowingTimerRunning() const
{
    // The timer object survives a stop, so its existence alone does not mean that a start is
    // pending.
    return FEditShowingTimer && FEditShowingTimer->GetEnabled();
}

template <class TController, class THost, class TItem>
void TcxInplaceEditingControllerFor<TController, THost, TItem>::EditShowingTimerHandler(TObject*)
{
    // Taken before the stop, which clears the field. Stopping makes the timer fire once only, and
    // doing so before SetEditing leaves alone any new wait which that call may start.
    TItem* item = FEditShowingTimerItem;
    StopEditShowingTimer();
    if (item) item->SetEditing(true);
    EditShownByTimer();
}
