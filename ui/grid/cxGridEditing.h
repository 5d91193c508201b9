#pragma once
// Editing a cell in place: a real editor of the cell's kind is placed over
// the cell, loaded with its value and given the keyboard; when editing ends
// its value goes back into the data controller and the editor is hidden.
// One editor per editor-properties object is made and kept for reuse.

#include <memory>

#include "platform/controls/Controls.h"

class TcxCustomEdit;
class TcxCustomEditData;
class TcxCustomEditProperties;
class TcxCustomGridTableController;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxInplaceEditList;
class TcxTimer;

// Where an editor waits while its cell is off screen: out of sight, keeping
// its focus and its state.
constexpr int cxGridEditParkingLeft = 30000;

class TcxGridEditingController : public TObject {
    LORVANE_CLASS(TcxGridEditingController, TObject)
public:
    using TCreateArg = TcxCustomGridTableController*;
    explicit TcxGridEditingController(TcxCustomGridTableController* AController);
    ~TcxGridEditingController() override;
    TcxGridEditingController(const TcxGridEditingController&) = delete;
    TcxGridEditingController& operator=(const TcxGridEditingController&) = delete;

    // ---- virtual operations, in their order ----
    virtual void AfterViewInfoCalculate();
    virtual void BeforeViewInfoCalculate() { FEditPlaced = false; }
    virtual bool CanFocusSite();
    virtual bool HidesEditOnExit() { return true; }
    virtual bool NeedsHideOnRecordChange();
    virtual void InitEdit();
    virtual bool PrepareEdit(TcxCustomGridTableItem* AItem, bool AIsMouseEvent);
    virtual void AssignEditEvents();
    virtual void UnassignEditEvents();
    virtual void EditAfterKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    virtual void EditChanged(TObject* Sender);
    virtual void EditEditing(TObject* Sender, bool& CanEdit);
    virtual void EditExit(TObject* Sender);
    virtual void EditFocusChanged(TObject* Sender);
    virtual void EditKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    virtual void EditKeyPress(TObject* Sender, char32_t& Key);
    virtual void EditKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    virtual void EditPostEditValue(TObject* Sender);
    virtual void EditValueChanged(TObject* Sender);
    virtual void HideEdit(bool Accept);
    virtual void RemoveEdit(TcxCustomEditProperties* AProperties);

    TcxCustomGridTableController* GetController() const { return FController; }
    TcxCustomGridTableView* GetGridView() const;
    bool IsEditing() const { return FEditedItem != nullptr; }
    TcxCustomGridTableItem* GetEditedItem() const { return FEditedItem; }
    // Switching to another item posts the open editor's value first: a
    // value it refuses keeps the editor where it is.
    void SetEditedItem(TcxCustomGridTableItem* Value);
    TcxCustomEditProperties* GetEditingProperties();
    TcxCustomEdit* GetEdit() const { return FEdit; }
    bool IsEditHiding() const { return FEditHiding; }
    bool IsSettingEditedItem() const { return FEditedItemSetting; }
    bool IsEditPreparing() const { return FEditPreparing; }
    bool GetErrorOnEditExit() const { return FErrorOnEditExit; }
    // A repaint of a cell that keeps the editor leaves its position alone.
    bool IsEditUpdateNeeded() const { return FEditUpdateNeeded; }
    void ClearEditUpdateNeeded() { FEditUpdateNeeded = false; }
    void ShowEdit(TcxCustomGridTableItem* AItem = nullptr);
    void ShowEditByKey(TcxCustomGridTableItem* AItem, char32_t AKey);
    void ShowEditByMouse(TcxCustomGridTableItem* AItem, TShiftState AShift, int X, int Y);
    void UpdateEditShowing();
    void InitEditValue();
    void UpdateEditValue();
    void PlaceEdit();
    void UpdateEditPosition();
    void UpdateEditIfNeeded();
    void StartEditShowingTimer(TcxCustomGridTableItem* AItem);
    void StopEditShowingTimer();
    bool IsEditShowingTimerRunning() const;

private:
    void EditShowingTimerHandler(TObject* Sender);
    bool SiteFocused() const;
    TcxCustomEditData*& EditDataOf(TcxCustomGridTableItem* AItem);

    TcxCustomGridTableController* FController;
    TcxCustomEdit* FEdit = nullptr;
    bool FEditHiding = false;
    TcxCustomGridTableItem* FEditedItem = nullptr;
    bool FEditedItemSetting = false;
    std::unique_ptr<TcxInplaceEditList> FEditList;
    bool FEditPreparing = false;
    std::unique_ptr<TcxTimer> FEditShowingTimer;
    TcxCustomGridTableItem* FEditShowingTimerItem = nullptr;
    bool FEditUpdateNeeded = false;
    bool FInitiatingEditing = false;
    bool FEditPlaced = false;
    bool FErrorOnEditExit = false;
    TNotifyEvent FSavedChange;
    TNotifyEvent FSavedEditValueChanged;
};
