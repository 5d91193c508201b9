#pragma once
// The input controller of a table view, as far as items, records and cell
// editing need it: the focused item and record, the item being edited,
// searched or sized, moving the focus to the next item a user may focus, the
// keys that cancel and delete records, and the editing controller it owns.

#include <memory>

#include "ui/grid/cxGridViewParts.h"

class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxGridEditingController;

class TcxCustomGridTableController : public TcxCustomGridController {
    LORVANE_CLASS(TcxCustomGridTableController, TcxCustomGridController)
public:
    explicit TcxCustomGridTableController(TcxCustomGridView* AGridView);
    ~TcxCustomGridTableController() override;

    // ---- virtual operations ----
    virtual bool CanDelete(bool ACheckOptions);
    virtual void CheckEdit();
    virtual bool IsCancelOnExitNeeded();
    virtual bool IsKeyForController(WORD AKey, TShiftState AShift);
    virtual TClass GetEditingControllerClass();
    virtual void DeleteSelection();
    // The site's key entry; the focused record has the key first unless it
    // comes from the editor.
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);
    bool IsEditing() override;
    // The next visible item from AFocusedItemIndex (a visible index) that
    // can take the focus, wrapping around when AGoOnCycle; True when one did.
    virtual bool FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool AGoToNextRecordOnCycle);
    virtual void FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem) { (void)APrevFocusedItem; }
    virtual void FocusedRecordChanged(int, int) {}
    virtual void MakeItemVisible(TcxCustomGridTableItem*) {}
    virtual void MakeRecordVisible(TcxCustomGridRecord*) {}
    // Whether no record can take the focus before, or after, the focused one.
    virtual bool IsStart();
    virtual bool IsFinish();
    virtual void CancelIncSearching();
    virtual int GetTopRecordIndex() { return 0; }
    // A typed character starts editing the item with itself.
    virtual void ShowEditByKey(TcxCustomGridTableItem* AItem, char32_t AKey);

    TcxCustomGridTableView* GetTableView() const;

    TcxCustomGridTableItem* GetFocusedItem() const { return FFocusedItem; }
    void SetFocusedItem(TcxCustomGridTableItem* Value);
    int GetFocusedItemIndex() const;
    TcxCustomGridTableItem* GetEditingItem() const;
    void SetEditingItem(TcxCustomGridTableItem* Value);
    TcxGridEditingController* GetEditingController();
    // A key the editor passes on: the focused record does not get it, and
    // deleting asks whatever the options say.
    void KeyDownFromEditor(WORD& Key, TShiftState Shift);
    bool IsKeyFromEditor() const { return FKeyFromEditor; }
    void ClearPendingEditorCheck() { FEditorCheckPending = false; }
    void SuspendEditorCheck(bool Value) { FEditorCheckEnabled = !Value; }
    void MakeFocusedItemVisible();
    TcxCustomGridTableItem* GetIncSearchingItem() const { return FIncSearchingItem; }
    // The item whose width the user sets by its edge: auto width leaves it be.
    TcxCustomGridTableItem* ForcingWidthItem = nullptr;
    // The record a drag is held over.
    TcxCustomGridRecord* DragHighlightedRecord = nullptr;

    // The focused row of the data controller and its record.
    int GetFocusedRecordIndex() const;
    void SetFocusedRecordIndex(int Value);
    TcxCustomGridRecord* GetFocusedRecord() const;
    void SetFocusedRecord(TcxCustomGridRecord* Value);
    void ChangeRecordSelection(TcxCustomGridRecord* ARecord, bool Value);
    void MakeFocusedRecordVisible();
    // An item leaves the view: nothing keeps pointing at it.
    void ItemRemoved(TcxCustomGridTableItem* AItem);

private:
    bool FEditorCheckEnabled = true;
    bool FKeyFromEditor = false;
    bool FEditorCheckPending = false;
    std::unique_ptr<TcxGridEditingController> FEditingController;
    TcxCustomGridTableItem* FFocusedItem = nullptr;
    TcxCustomGridTableItem* FIncSearchingItem = nullptr;
};
