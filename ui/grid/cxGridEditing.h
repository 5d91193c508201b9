#pragma once
// Editing a cell in place: a real editor of the cell's kind is placed over
// the cell, loaded with its value and given the keyboard; when editing ends
// its value goes back into the data controller and the editor is hidden.
// One editor per editor-properties object is made and kept for reuse.

#include "platform/controls/Controls.h"
#include "ui/foundation/cxInplaceEditing.h"

class TcxCustomGridTableController;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;

// Where an editor waits while its cell is off screen: out of sight, keeping
// its focus and its state.
constexpr int cxGridEditParkingLeft = 30000;

using TcxGridEditingControllerBase =
    TcxInplaceEditingControllerFor<TcxCustomGridTableController, TcxCustomGridTableView, TcxCustomGridTableItem>;
// Made once, with the grid's editing controller.
extern template class TcxInplaceEditingControllerFor<TcxCustomGridTableController, TcxCustomGridTableView,
                                                     TcxCustomGridTableItem>;

class TcxGridEditingController : public TcxGridEditingControllerBase {
    LORVANE_CLASS(TcxGridEditingController, TcxGridEditingControllerBase)
public:
    using TCreateArg = TcxCustomGridTableController*;
    explicit TcxGridEditingController(TcxCustomGridTableController* AController);
    ~TcxGridEditingController() override;

    // ---- virtual operations, in their order ----
    virtual void AfterViewInfoCalculate();
    virtual void BeforeViewInfoCalculate() { FPlaced = false; }
    virtual bool CanFocusSite();
    virtual bool HidesEditOnExit() { return true; }
    virtual bool NeedsHideOnRecordChange();
    bool PrepareEdit(TcxCustomGridTableItem* AItem, bool AIsMouseEvent) override;
    void EditAfterKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) override;
    void EditExit(TObject* Sender) override;
    void EditFocusChanged(TObject* Sender) override;
    void EditKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) override;
    void EditKeyPress(TObject* Sender, char32_t& Key) override;
    void EditKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) override;
    void EditPostEditValue(TObject* Sender) override;
    void HideEdit(bool Accept) override;
    void RemoveEdit(TcxCustomEditProperties* AProperties) override;

    TcxCustomGridTableView* GetGridView() const;
    TcxCustomGridTableItem* GetEditedItem() const { return FEditingItem; }
    // Switching to another item posts the open editor's value first: a
    // value it refuses keeps the editor where it is.
    void SetEditedItem(TcxCustomGridTableItem* Value) { ChangeEditingItem(Value); }
    TcxCustomEditProperties* GetEditingProperties();
    bool IsEditHiding() const { return FHiding; }
    bool IsSettingEditedItem() const { return FSettingItem; }
    bool IsEditPreparing() const { return FPreparing; }
    bool GetErrorOnEditExit() const { return FErrorOnExit; }
    // A repaint of a cell that keeps the editor leaves its position alone.
    bool IsEditUpdateNeeded() const { return FUpdateEditRequested; }
    void ClearEditUpdateNeeded() { FUpdateEditRequested = false; }
    void UpdateEditShowing();
    void InitEditValue();
    void UpdateEditValue();
    void PlaceEdit() override;
    void UpdateEditPosition() override;

protected:
    TcxCustomGridTableView* GetEditingHost() const override { return GetGridView(); }
    void FocusItemToEdit(TcxCustomGridTableItem* Item) override;
    void AttachEdit() override;
    void LoadEditValue() override { InitEditValue(); }

private:
    bool SiteFocused() const;
};
