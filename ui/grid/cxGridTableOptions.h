#pragma once
// The settings of a table view that its items, records and editing read:
// behaviour, customizing, data, selection, view and filtering options. Each
// setter that changes a value reports it through the view's Changed.

#include "ui/grid/cxGridCustomView.h"

class TcxCustomGridTableItem;
class TcxCustomGridTableView;

enum TcxGridDragFocusing { dfNone = 0, dfDragOver = 1, dfDragDrop = 2 };
enum TcxGridShowEditButtons { gsebNever = 0, gsebForFocusedRecord = 1, gsebAlways = 2 };

// Stores Value and reports AKind when it differs.
template <typename T>
bool ChangeGridOption(TcxCustomGridOptions* AOptions, T& AField, T Value, TcxGridViewChangeKind AKind)
{
    if (AField == Value) return false;
    AField = Value;
    AOptions->Changed(AKind);
    return true;
}

class TcxCustomGridTableOptionsBehavior : public TcxCustomGridOptionsBehavior {
    LORVANE_CLASS(TcxCustomGridTableOptionsBehavior, TcxCustomGridOptionsBehavior)
public:
    using TcxCustomGridOptionsBehavior::TcxCustomGridOptionsBehavior;
    void Assign(TPersistent* Source) override;

    bool GetAlwaysShowEditor() const { return FAlwaysShowEditor; }
    void SetAlwaysShowEditor(bool Value) { ChangeGridOption(this, FAlwaysShowEditor, Value, vcProperty); }
    int GetBestFitMaxRecordCount() const { return FBestFitMaxRecordCount; }
    void SetBestFitMaxRecordCount(int Value) { ChangeGridOption(this, FBestFitMaxRecordCount, Value < 0 ? 0 : Value, vcProperty); }
    bool GetCopyCaptionsToClipboard() const { return FCopyCaptionsToClipboard; }
    void SetCopyCaptionsToClipboard(bool Value) { ChangeGridOption(this, FCopyCaptionsToClipboard, Value, vcProperty); }
    bool GetDragDropText() const { return FDragDropText; }
    void SetDragDropText(bool Value) { ChangeGridOption(this, FDragDropText, Value, vcProperty); }
    TcxGridDragFocusing GetDragFocusing() const { return FDragFocusing; }
    void SetDragFocusing(TcxGridDragFocusing Value) { ChangeGridOption(this, FDragFocusing, Value, vcProperty); }
    bool GetDragHighlighting() const { return FDragHighlighting; }
    void SetDragHighlighting(bool Value) { ChangeGridOption(this, FDragHighlighting, Value, vcProperty); }
    bool GetDragOpening() const { return FDragOpening; }
    void SetDragOpening(bool Value) { ChangeGridOption(this, FDragOpening, Value, vcProperty); }
    bool GetDragScrolling() const { return FDragScrolling; }
    void SetDragScrolling(bool Value) { ChangeGridOption(this, FDragScrolling, Value, vcProperty); }
    bool GetFocusCellOnCycle() const { return FFocusCellOnCycle; }
    void SetFocusCellOnCycle(bool Value) { ChangeGridOption(this, FFocusCellOnCycle, Value, vcProperty); }
    bool GetFocusCellOnTab() const { return FFocusCellOnTab; }
    // Tab then reaches the grid instead of moving to the next control.
    void SetFocusCellOnTab(bool Value);
    bool GetFocusFirstCellOnNewRecord() const { return FFocusFirstCellOnNewRecord; }
    void SetFocusFirstCellOnNewRecord(bool Value) { ChangeGridOption(this, FFocusFirstCellOnNewRecord, Value, vcProperty); }
    bool GetGoToNextCellOnEnter() const { return FGoToNextCellOnEnter; }
    void SetGoToNextCellOnEnter(bool Value) { ChangeGridOption(this, FGoToNextCellOnEnter, Value, vcProperty); }
    bool GetImmediateEditor() const { return FImmediateEditor; }
    void SetImmediateEditor(bool Value) { ChangeGridOption(this, FImmediateEditor, Value, vcProperty); }
    bool GetIncSearch() const { return FIncSearch; }
    void SetIncSearch(bool Value);
    TcxCustomGridTableItem* GetIncSearchItem() const { return FIncSearchItem; }
    void SetIncSearchItem(TcxCustomGridTableItem* Value) { ChangeGridOption(this, FIncSearchItem, Value, vcProperty); }
    bool GetPullFocusing() const { return FPullFocusing; }
    void SetPullFocusing(bool Value) { ChangeGridOption(this, FPullFocusing, Value, vcProperty); }

private:
    bool FAlwaysShowEditor = false;
    int FBestFitMaxRecordCount = 0;
    bool FCopyCaptionsToClipboard = true;
    bool FDragDropText = false;
    TcxGridDragFocusing FDragFocusing = dfNone;
    bool FDragHighlighting = true;
    bool FDragOpening = true;
    bool FDragScrolling = true;
    bool FFocusCellOnCycle = false;
    bool FFocusCellOnTab = false;
    bool FFocusFirstCellOnNewRecord = false;
    bool FGoToNextCellOnEnter = false;
    bool FImmediateEditor = true;
    bool FIncSearch = false;
    TcxCustomGridTableItem* FIncSearchItem = nullptr;
    bool FPullFocusing = false;
};

class TcxCustomGridTableOptionsCustomize : public TcxCustomGridOptions {
    LORVANE_CLASS(TcxCustomGridTableOptionsCustomize, TcxCustomGridOptions)
public:
    using TcxCustomGridOptions::TcxCustomGridOptions;
    void Assign(TPersistent* Source) override;

    bool GetItemFiltering() const { return FItemFiltering; }
    void SetItemFiltering(bool Value) { ChangeGridOption(this, FItemFiltering, Value, vcSize); }
    bool GetItemGrouping() const { return FItemGrouping; }
    void SetItemGrouping(bool Value) { ChangeGridOption(this, FItemGrouping, Value, vcProperty); }
    bool GetItemHiding() const { return FItemHiding; }
    void SetItemHiding(bool Value) { ChangeGridOption(this, FItemHiding, Value, vcProperty); }
    bool GetItemMoving() const { return FItemMoving; }
    void SetItemMoving(bool Value) { ChangeGridOption(this, FItemMoving, Value, vcProperty); }
    bool GetItemSorting() const { return FItemSorting; }
    void SetItemSorting(bool Value) { ChangeGridOption(this, FItemSorting, Value, vcProperty); }

private:
    bool FItemFiltering = true;
    bool FItemGrouping = true;
    bool FItemHiding = false;
    bool FItemMoving = true;
    bool FItemSorting = true;
};

class TcxCustomGridTableOptionsData : public TcxCustomGridOptionsData {
    LORVANE_CLASS(TcxCustomGridTableOptionsData, TcxCustomGridOptionsData)
public:
    using TcxCustomGridOptionsData::TcxCustomGridOptionsData;
    void Assign(TPersistent* Source) override;

    bool GetAppending() const { return FAppending; }
    void SetAppending(bool Value) { ChangeGridOption(this, FAppending, Value, vcProperty); }
    bool GetCancelOnExit() const { return FCancelOnExit; }
    void SetCancelOnExit(bool Value) { ChangeGridOption(this, FCancelOnExit, Value, vcProperty); }
    bool GetDeleting() const { return FDeleting; }
    void SetDeleting(bool Value) { ChangeGridOption(this, FDeleting, Value, vcProperty); }
    bool GetDeletingConfirmation() const { return FDeletingConfirmation; }
    void SetDeletingConfirmation(bool Value) { ChangeGridOption(this, FDeletingConfirmation, Value, vcProperty); }
    bool GetEditing() const { return FEditing; }
    void SetEditing(bool Value);
    bool GetInserting() const { return FInserting; }
    void SetInserting(bool Value) { ChangeGridOption(this, FInserting, Value, vcProperty); }

private:
    bool FAppending = false;
    bool FCancelOnExit = true;
    bool FDeleting = true;
    bool FDeletingConfirmation = true;
    bool FEditing = true;
    bool FInserting = true;
};

class TcxCustomGridTableOptionsSelection : public TcxCustomGridOptionsSelection {
    LORVANE_CLASS(TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection)
public:
    using TcxCustomGridOptionsSelection::TcxCustomGridOptionsSelection;
    void Assign(TPersistent* Source) override;

    virtual bool IsInvertSelectStored() { return !FInvertSelect; }
    virtual bool IsMultiSelectStored() { return GetMultiSelect(); }
    virtual void SetCellSelect(bool Value);
    virtual void SetInvertSelect(bool Value) { ChangeGridOption(this, FInvertSelect, Value, vcLayout); }
    virtual void SetMultiSelect(bool Value);

    bool GetCellSelect() const { return FCellSelect; }
    bool GetHideFocusRectOnExit() const { return FHideFocusRectOnExit; }
    void SetHideFocusRectOnExit(bool Value) { ChangeGridOption(this, FHideFocusRectOnExit, Value, vcLayout); }
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value) { ChangeGridOption(this, FHideSelection, Value, vcLayout); }
    bool GetInvertSelect() const { return FInvertSelect; }
    // The data controller's own switch.
    bool GetMultiSelect() const;
    bool GetUnselectFocusedRecordOnExit() const { return FUnselectFocusedRecordOnExit; }
    void SetUnselectFocusedRecordOnExit(bool Value) { ChangeGridOption(this, FUnselectFocusedRecordOnExit, Value, vcProperty); }

private:
    bool FCellSelect = true;
    bool FHideFocusRectOnExit = true;
    bool FHideSelection = false;
    bool FInvertSelect = true;
    bool FUnselectFocusedRecordOnExit = true;
};

class TcxCustomGridTableOptionsView : public TcxCustomGridOptionsView {
    LORVANE_CLASS(TcxCustomGridTableOptionsView, TcxCustomGridOptionsView)
public:
    using TcxCustomGridOptionsView::TcxCustomGridOptionsView;
    void Assign(TPersistent* Source) override;

    TcxGridShowEditButtons GetShowEditButtons() const { return FShowEditButtons; }
    void SetShowEditButtons(TcxGridShowEditButtons Value) { ChangeGridOption(this, FShowEditButtons, Value, vcSize); }

private:
    TcxGridShowEditButtons FShowEditButtons = gsebNever;
};

class TcxCustomGridTableFiltering : public TcxCustomGridOptions {
    LORVANE_CLASS(TcxCustomGridTableFiltering, TcxCustomGridOptions)
public:
    using TcxCustomGridOptions::TcxCustomGridOptions;
    void Assign(TPersistent* Source) override;

    bool GetItemMRUItemsList() const { return FItemMRUItemsList; }
    void SetItemMRUItemsList(bool Value) { ChangeGridOption(this, FItemMRUItemsList, Value, vcProperty); }
    int GetItemMRUItemsListCount() const { return FItemMRUItemsListCount; }
    // Every item's list of remembered filter values takes the new capacity.
    void SetItemMRUItemsListCount(int Value);

private:
    bool FItemMRUItemsList = true;
    int FItemMRUItemsListCount = 5;
};
