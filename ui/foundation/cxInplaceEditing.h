#pragma once
// What the editing controllers of the data grid and of the in-place editing
// container have in common: the one in-place editor open at a time, taken
// from a cache that keeps one editor per properties object; the item it
// edits and how editing of an item starts; showing the editor by code, key
// or click; wiring its events back to the controller and the control it
// edits for; and the editor shown after a double click's time. How an
// editor is prepared, placed over its cell, loaded, posted and hidden, and
// what its keys do, each controller adds for itself.
//
// TController is the owner (the controller that decides when to edit),
// THost the control or view whose editing events the editor raises, TItem
// the kind of item edited. The members are defined in
// ui/foundation/cxInplaceEditingImpl.h, which the two controllers' sources
// include to make their one instance.

#include <memory>

#include "platform/controls/Controls.h"

class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxInplaceEditList;
class TcxTimer;

template <class TController, class THost, class TItem>
class TcxInplaceEditingControllerFor : public TObject {
    LORVANE_CLASS(TcxInplaceEditingControllerFor, TObject)
public:
    explicit TcxInplaceEditingControllerFor(TController* AController);
    ~TcxInplaceEditingControllerFor() override;
    TcxInplaceEditingControllerFor(const TcxInplaceEditingControllerFor&) = delete;
    TcxInplaceEditingControllerFor& operator=(const TcxInplaceEditingControllerFor&) = delete;

    // ---- virtual operations both controllers have ----
    virtual void AssignEditEvents();
    virtual void UnassignEditEvents();
    virtual void InitEdit();
    virtual bool PrepareEdit(TItem* Item, bool OnMouseEvent) = 0;
    virtual void EditAfterKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) = 0;
    virtual void EditChanged(TObject* Sender);
    virtual void EditEditing(TObject* Sender, bool& CanEdit);
    virtual void EditExit(TObject* Sender) = 0;
    virtual void EditFocusChanged(TObject*) {}
    virtual void EditKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) = 0;
    virtual void EditKeyPress(TObject* Sender, char32_t& Key) = 0;
    virtual void EditKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) = 0;
    virtual void EditPostEditValue(TObject* Sender) = 0;
    virtual void EditValueChanged(TObject* Sender);
    virtual void HideEdit(bool Accept) = 0;
    virtual void RemoveEdit(TcxCustomEditProperties* Properties) = 0;
    // Places the editor over the focused cell at once while it is being
    // prepared, otherwise asks for that before the next paint.
    virtual void PlaceEdit() = 0;
    virtual void UpdateEditPosition() = 0;

    TController* GetController() const { return FController; }
    bool IsEditing() const { return FEditingItem != nullptr; }
    TcxCustomEdit* GetEdit() const { return FEdit; }
    TcxInplaceEditList* GetEditList() const { return FEditList.get(); }
    // Nil stands for the controller's focused item; the editor is activated
    // with the item's edit data when it could be prepared.
    void ShowEdit(TItem* Item = nullptr);
    void ShowEditByKey(TItem* Item, char32_t Key);
    void ShowEditByMouse(TItem* Item, TShiftState Shift, int X, int Y);
    void RequestUpdateEdit() { FUpdateEditRequested = true; }
    void UpdateEditIfNeeded();
    // The item is put into editing after the system's double-click time,
    // unless a second click (a double click) stops the timer first.
    void StartEditShowingTimer(TItem* Item);
    void StopEditShowingTimer();
    bool IsEditShowingTimerRunning() const;

protected:
    virtual THost* GetEditingHost() const = 0;
    // Called once the item may be edited and before the open editor closes:
    // the item becomes the controller's focused one.
    virtual void FocusItemToEdit(TItem* Item) = 0;
    // Gives the new editor its window parent and whatever else it must know
    // before it is placed; the handlers of its properties are cleared then.
    virtual void AttachEdit() {}
    // The edited item's value into the editor.
    virtual void LoadEditValue() = 0;
    // After the delayed editor was asked for.
    virtual void EditShownByTimer() {}

    // Start editing an item, or stop with nil; nothing while a change of
    // item is running. An item that cannot be edited, or whose control
    // refuses, changes nothing.
    void ChangeEditingItem(TItem* Item);
    // Closes the editor as the focus leaves it. A value the editor refuses
    // keeps it open with the focus back, and the error is remembered.
    void HideEditOnExit(bool Accept);

    TController* FController;
    TcxCustomEdit* FEdit = nullptr;
    bool FHiding = false;
    TItem* FEditingItem = nullptr;
    bool FSettingItem = false;
    std::unique_ptr<TcxInplaceEditList> FEditList;
    bool FPreparing = false;
    std::unique_ptr<TcxTimer> FEditShowingTimer;
    TItem* FEditShowingTimerItem = nullptr;
    bool FUpdateEditRequested = false;
    bool FInitiatingEditing = false;
    bool FPlaced = false;
    bool FErrorOnExit = false;
    // The handlers the editor's properties had before they were wired to
    // this controller, called first and given back when it lets them go.
    TcxCustomEditProperties* FWiredProperties = nullptr;
    TNotifyEvent FSavedOnChange;
    TNotifyEvent FSavedOnEditValueChanged;

private:
    void EditShowingTimerHandler(TObject* Sender);
};
