/*
 * Declares the option groups of a table view together with the list of recent filters. Simple
 * setters go through ChangeGridOption, which compares, stores and then calls Changed with the kind
 * of update wanted; setters with side effects are defined in the source file. Integer options are
 * clamped to zero or more before they are compared. TcxCustomGridTableFiltering owns the
 * TcxGridFilterMRUItems list, which points back to it to reach the view and to report when the
 * number of visible filters changes. Multi-selection is the exception among the options, since its
 * state lives in the data controller.
 */
#pragma once
// The settings of a table view that its items, records and editing read:
// behaviour, customizing, data, selection, view and filtering options. Each
// setter that changes a value reports it through the view's Changed.

#include <memory>
#include <vector>

#include "ui/foundation/cxAutoWidth.h"
#include "ui/grid/cxGridCustomView.h"

class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxDataFilterCriteria;

enum TcxGridDragFocusing { dfNone = 0, dfDragOver = 1, dfDragDrop = 2 };
enum TcxGridFilterPosition { fpTop = 0, fpBottom = 1 };
enum TcxGridFilterVisible { fvNever = 0, fvNonEmpty = 1, fvAlways = 2 };
enum TcxGridShowEditButtons { gsebNever = 0, gsebForFocusedRecord = 1, gsebAlways = 2 };

// Stores Value and reports AKind when it differs.
template <typename T>
bool ChangeGridOption(TcxCustomGridOptions* AOptions, T& AField, T Value, TcxGridViewChangeKind AKind)
{
    // T is deduced from both the field and the value, so their types must match exactly. The false
    // result lets a setter such as SetFocusCellOnTab skip its further work.
    if (AField == Value) return false;
    AField = Value;
    // The field is written first, so code that runs in response to Changed already reads the new
    // value.
    AOptions->Changed(AKind);
    return true;
}

// Most setters here only store and report vcProperty. SetFocusCellOnTab also edits the site's key
// set, and SetIncSearch can cancel a running search.
class TcxCustomGridTableOptionsBehavior : public TcxCustomGridOptionsBehavior {
    LORVANE_CLASS(TcxCustomGridTableOptionsBehavior, TcxCustomGridOptionsBehavior)
public:
    using TcxCustomGridOptionsBehavior::TcxCustomGridOptionsBehavior;
    // FIncSearchItem is left out of the copy; it is a pointer to one particular item, not a plain
    // setting.
    void Assign(TPersistent* Source) override;

    bool GetAlwaysShowEditor() const { return FAlwaysShowEditor; }
    void SetAlwaysShowEditor(bool Value) { ChangeGridOption(this, FAlwaysShowEditor, Value, vcProperty); }
    int GetBestFitMaxRecordCount() const { return FBestFitMaxRecordCount; }
    // Clamping happens before the comparison: -5 becomes 0, and if the field is 0 already nothing
    // is reported.
    void SetBestFitMaxRecordCount(int Value) { ChangeGridOption(this, FBestFitMaxRecordCount, Value < 0 ? 0 : Value, vcProperty); }
    bool GetCellHints() const { return FCellHints; }
    void SetCellHints(bool Value) { ChangeGridOption(this, FCellHints, Value, vcProperty); }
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
    // Switching off cancels the search in progress before the field changes.
    void SetIncSearch(bool Value);
    TcxCustomGridTableItem* GetIncSearchItem() const { return FIncSearchItem; }
    // Compared by address. The item is not owned, and null means that no item is set.
    void SetIncSearchItem(TcxCustomGridTableItem* Value) { ChangeGridOption(this, FIncSearchItem, Value, vcProperty); }
    bool GetNavigatorHints() const { return FNavigatorHints; }
    void SetNavigatorHints(bool Value) { ChangeGridOption(this, FNavigatorHints, Value, vcProperty); }
    bool GetPullFocusing() const { return FPullFocusing; }
    void SetPullFocusing(bool Value) { ChangeGridOption(this, FPullFocusing, Value, vcProperty); }

private:
    bool FAlwaysShowEditor = false;
    int FBestFitMaxRecordCount = 0;
    bool FCellHints = false;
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
    // A borrowed pointer, not owned and not cleared by this class when the item goes away.
    TcxCustomGridTableItem* FIncSearchItem = nullptr;
    bool FNavigatorHints = false;
    bool FPullFocusing = false;
};

// Two switches, filtering and quick customization, report vcSize; the others report vcProperty.
class TcxCustomGridTableOptionsCustomize : public TcxCustomGridOptions {
    LORVANE_CLASS(TcxCustomGridTableOptionsCustomize, TcxCustomGridOptions)
public:
    using TcxCustomGridOptions::TcxCustomGridOptions;
    void Assign(TPersistent* Source) override;

    bool GetItemFiltering() const { return FItemFiltering; }
    // Reported as vcSize rather than vcProperty, so the view measures again instead of only noting
    // a new value.
    void SetItemFiltering(bool Value) { ChangeGridOption(this, FItemFiltering, Value, vcSize); }
    bool GetItemGrouping() const { return FItemGrouping; }
    void SetItemGrouping(bool Value) { ChangeGridOption(this, FItemGrouping, Value, vcProperty); }
    bool GetItemHiding() const { return FItemHiding; }
    void SetItemHiding(bool Value) { ChangeGridOption(this, FItemHiding, Value, vcProperty); }
    bool GetItemMoving() const { return FItemMoving; }
    void SetItemMoving(bool Value) { ChangeGridOption(this, FItemMoving, Value, vcProperty); }
    bool GetItemSorting() const { return FItemSorting; }
    void SetItemSorting(bool Value) { ChangeGridOption(this, FItemSorting, Value, vcProperty); }
    bool GetItemsQuickCustomization() const { return FItemsQuickCustomization; }
    void SetItemsQuickCustomization(bool Value) { ChangeGridOption(this, FItemsQuickCustomization, Value, vcSize); }
    int GetItemsQuickCustomizationMaxDropDownCount() const { return FItemsQuickCustomizationMaxDropDownCount; }
    // A negative count is stored as 0, so readers never meet a value below zero.
    void SetItemsQuickCustomizationMaxDropDownCount(int Value)
    {
        ChangeGridOption(this, FItemsQuickCustomizationMaxDropDownCount, Value < 0 ? 0 : Value, vcProperty);
    }

private:
    bool FItemFiltering = true;
    bool FItemGrouping = true;
    bool FItemHiding = false;
    bool FItemMoving = true;
    bool FItemSorting = true;
    bool FItemsQuickCustomization = false;
    int FItemsQuickCustomizationMaxDropDownCount = 0;
};

// The setters for deleting, editing and inserting refresh the view's navigators before they
// report, which is why they do not use ChangeGridOption. The rest only store and report.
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
    void SetDeleting(bool Value);
    bool GetDeletingConfirmation() const { return FDeletingConfirmation; }
    void SetDeletingConfirmation(bool Value) { ChangeGridOption(this, FDeletingConfirmation, Value, vcProperty); }
    bool GetEditing() const { return FEditing; }
    // Turning editing off also clears the controller's editing item, while FEditing is still true.
    void SetEditing(bool Value);
    bool GetInserting() const { return FInserting; }
    void SetInserting(bool Value);

private:
    bool FAppending = false;
    bool FCancelOnExit = true;
    bool FDeleting = true;
    bool FDeletingConfirmation = true;
    bool FEditing = true;
    bool FInserting = true;
};

// Cell selection is tied to the controller's focused item, and multi-selection to the data
// controller. The three virtual setters let a derived view add its own rules.
class TcxCustomGridTableOptionsSelection : public TcxCustomGridOptionsSelection {
    LORVANE_CLASS(TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection)
public:
    using TcxCustomGridOptionsSelection::TcxCustomGridOptionsSelection;
    void Assign(TPersistent* Source) override;

    // Tells whether the value needs saving: FInvertSelect starts as true, so only false is worth
    // storing.
    virtual bool IsInvertSelectStored() { return !FInvertSelect; }
    // The opposite case of the method above: here it is true that needs storing, and the value is
    // read from the data controller.
    virtual bool IsMultiSelectStored() { return GetMultiSelect(); }
    // Off clears the focused item; on gives the focus to an item if none has it.
    virtual void SetCellSelect(bool Value);
    // Reports vcLayout, while the cell and multi-selection setters report vcProperty.
    virtual void SetInvertSelect(bool Value) { ChangeGridOption(this, FInvertSelect, Value, vcLayout); }
    // Has no backing field in this class. The value is compared with and written to the data
    // controller, then reported.
    virtual void SetMultiSelect(bool Value);

    bool GetCellSelect() const { return FCellSelect; }
    bool GetHideFocusRectOnExit() const { return FHideFocusRectOnExit; }
    void SetHideFocusRectOnExit(bool Value) { ChangeGridOption(this, FHideFocusRectOnExit, Value, vcLayout); }
    // The same switch under its older name, as older layouts set it; never
    // stored under this name.
    bool GetHideFocusRect() const { return GetHideFocusRectOnExit(); }
    void SetHideFocusRect(bool Value) { SetHideFocusRectOnExit(Value); }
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

// The kind each setter reports is part of its effect: automatic heights, line count, navigator and
// edit buttons report vcSize, while the ellipsis switches and the focus rectangle report vcLayout.
class TcxCustomGridTableOptionsView : public TcxCustomGridOptionsView {
    LORVANE_CLASS(TcxCustomGridTableOptionsView, TcxCustomGridOptionsView)
public:
    using TcxCustomGridOptionsView::TcxCustomGridOptionsView;
    void Assign(TPersistent* Source) override;

    bool GetCellAutoHeight() const { return FCellAutoHeight; }
    void SetCellAutoHeight(bool Value) { ChangeGridOption(this, FCellAutoHeight, Value, vcSize); }
    bool GetCellEndEllipsis() const { return FCellEndEllipsis; }
    void SetCellEndEllipsis(bool Value) { ChangeGridOption(this, FCellEndEllipsis, Value, vcLayout); }
    int GetCellTextMaxLineCount() const { return FCellTextMaxLineCount; }
    // Negative counts become 0 before the comparison.
    void SetCellTextMaxLineCount(int Value) { ChangeGridOption(this, FCellTextMaxLineCount, Value < 0 ? 0 : Value, vcSize); }
    bool GetFocusRect() const { return FFocusRect; }
    void SetFocusRect(bool Value) { ChangeGridOption(this, FFocusRect, Value, vcLayout); }
    bool GetHeaderAutoHeight() const { return FHeaderAutoHeight; }
    // Calls HeaderAutoHeightChanged after storing, not Changed directly, so an override of that
    // hook replaces the report.
    void SetHeaderAutoHeight(bool Value);
    bool GetHeaderEndEllipsis() const { return FHeaderEndEllipsis; }
    void SetHeaderEndEllipsis(bool Value) { ChangeGridOption(this, FHeaderEndEllipsis, Value, vcLayout); }
    bool GetNavigator() const { return FNavigator; }
    void SetNavigator(bool Value) { ChangeGridOption(this, FNavigator, Value, vcSize); }
    int GetNavigatorOffset() const { return FNavigatorOffset; }
    // Clamped to 0 or more, so -10 is stored as 0.
    void SetNavigatorOffset(int Value) { ChangeGridOption(this, FNavigatorOffset, Value < 0 ? 0 : Value, vcSize); }
    TcxGridShowEditButtons GetShowEditButtons() const { return FShowEditButtons; }
    void SetShowEditButtons(TcxGridShowEditButtons Value) { ChangeGridOption(this, FShowEditButtons, Value, vcSize); }

protected:
    // What a change of the header's auto height asks of the view.
    virtual void HeaderAutoHeightChanged() { Changed(vcSize); }

private:
    bool FCellAutoHeight = false;
    bool FCellEndEllipsis = false;
    int FCellTextMaxLineCount = 0;
    bool FFocusRect = true;
    bool FHeaderAutoHeight = false;
    bool FHeaderEndEllipsis = false;
    bool FNavigator = false;
    int FNavigatorOffset = 50;
    TcxGridShowEditButtons FShowEditButtons = gsebNever;
};

// One remembered filter: a copy of the criteria it was made from.
class TcxGridFilterMRUItem : public TcxMRUItem {
    LORVANE_CLASS(TcxGridFilterMRUItem, TcxMRUItem)
public:
    // Needs a view with a data controller, since the controller creates the criteria object that
    // is then filled from ACriteria.
    TcxGridFilterMRUItem(TcxCustomGridTableView* AGridView, TcxDataFilterCriteria* ACriteria);
    ~TcxGridFilterMRUItem() override;
    // Equal when both criteria write the same bytes.
    bool Equals(TcxMRUItem* AItem) override;
    // Serializes both criteria on every call, so it costs more than a comparison of fields.
    bool EqualsCriteria(TcxDataFilterCriteria* ACriteria);
    // The item keeps ownership; the pointer is valid as long as the item lives. Changing the
    // criteria through it changes the remembered filter, as RemoveItemLink does on purpose.
    TcxDataFilterCriteria* GetFilter() const { return FFilter.get(); }

private:
    std::unique_ptr<TcxDataFilterCriteria> FFilter;
};

// Declared ahead because the list and the filtering options refer to each other.
class TcxCustomGridTableFiltering;

// The recent filters, newest first; the visible ones leave out the filter
// applied now.
class TcxGridFilterMRUItems : public TcxMRUItems {
    LORVANE_CLASS(TcxGridFilterMRUItems, TcxMRUItems)
public:
    using TCreateArg = TcxCustomGridTableFiltering*;
    // Only stores the pointer, so it can be called while the filtering object is still being
    // constructed.
    explicit TcxGridFilterMRUItems(TcxCustomGridTableFiltering* AFiltering) : Filtering(AFiltering) {}
    // The cast relies on the list holding nothing but TcxGridFilterMRUItem objects, which is what
    // Add puts in.
    TcxGridFilterMRUItem* GetItem(int Index) const { return static_cast<TcxGridFilterMRUItem*>(TcxMRUItems::GetItem(Index)); }
    int VisibleCount() const { return static_cast<int>(VisibleItems.size()); }
    // Index counts visible items, not list positions. An index out of range throws, and so does a
    // negative one, because it turns into a very large size_t.
    TcxGridFilterMRUItem* GetVisibleItem(int Index) const { return VisibleItems.at(static_cast<size_t>(Index)); }
    // An empty criteria is not listed; nil means the view's filter now.
    void Add(TcxDataFilterCriteria* ACriteria);
    // Refreshes the visible items only if at least one entry was deleted.
    void DeleteEmptyItems();
    // An item leaves the view: its conditions leave every remembered filter.
    void RemoveItemLink(TObject* AItemLink);
    // Rebuilds VisibleItems from scratch and tells Filtering when their number has changed. It has
    // to run after the applied filter changes; FilterChanged does this.
    void RefreshVisibleItems();

    // Back pointer to the owner, used to reach the view and its current filter; not owned.
    TcxCustomGridTableFiltering* Filtering;
    // Borrowed pointers in list order, valid only while their items stay in the list. With A, B
    // and C remembered and B applied, this holds A and C: visible item 1 is C, while list item 1
    // is B.
    std::vector<TcxGridFilterMRUItem*> VisibleItems;
};

// Holds the filter settings and owns the recent filters. Dialogs, the list and the view meet here:
// an applied filter is remembered through AddFilterToMRUItems, and a changed one reaches the list
// through FilterChanged.
class TcxCustomGridTableFiltering : public TcxCustomGridOptions {
    LORVANE_CLASS(TcxCustomGridTableFiltering, TcxCustomGridOptions)
public:
    explicit TcxCustomGridTableFiltering(TcxCustomGridView* AGridView);
    ~TcxCustomGridTableFiltering() override;
    void Assign(TPersistent* Source) override;

    // ---- virtual operations, in their order ----
    virtual void FilterChanged();
    virtual TClass GetMRUItemsClass() { return ClassOf<TcxGridFilterMRUItems>(); }
    // True only when the list is switched on and there is something to offer besides the current
    // filter.
    virtual bool IsMRUItemsListAvailable();
    // Called by the list after a refresh that changed the count. It asks for a new size only if
    // the list is on and one of the two counts is 0.
    virtual void MRUItemsVisibleCountChanged(int AOldCount, int ANewCount);

    bool GetCustomizeDialog() const { return FCustomizeDialog; }
    void SetCustomizeDialog(bool Value) { ChangeGridOption(this, FCustomizeDialog, Value, vcLayout); }
    int GetDropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int Value) { ChangeGridOption(this, FDropDownWidth, Value < 0 ? 0 : Value, vcProperty); }
    bool GetItemMRUItemsList() const { return FItemMRUItemsList; }
    void SetItemMRUItemsList(bool Value) { ChangeGridOption(this, FItemMRUItemsList, Value, vcProperty); }
    int GetItemMRUItemsListCount() const { return FItemMRUItemsListCount; }
    // Every item's list of remembered filter values takes the new capacity.
    void SetItemMRUItemsListCount(int Value);
    int GetMaxDropDownCount() const { return FMaxDropDownCount; }
    void SetMaxDropDownCount(int Value) { ChangeGridOption(this, FMaxDropDownCount, Value < 0 ? 0 : Value, vcProperty); }
    // Never null after construction; this object keeps ownership.
    TcxGridFilterMRUItems* GetMRUItems() const { return FMRUItems.get(); }
    bool GetMRUItemsList() const { return FMRUItemsList; }
    // Switching the list off does not empty it. New filters are no longer added, and those kept
    // can be offered again later.
    void SetMRUItemsList(bool Value) { ChangeGridOption(this, FMRUItemsList, Value, vcSize); }
    int GetMRUItemsListCount() const { return FMRUItemsListCount; }
    // Negative values become 0, which sets the list's capacity to 0 as well.
    void SetMRUItemsListCount(int Value);
    int GetMRUItemsListDropDownCount() const { return FMRUItemsListDropDownCount; }
    // Limits only what a drop-down asks for; the number of filters kept is set by
    // SetMRUItemsListCount.
    void SetMRUItemsListDropDownCount(int Value)
    {
        ChangeGridOption(this, FMRUItemsListDropDownCount, Value < 0 ? 0 : Value, vcProperty);
    }
    TcxGridFilterPosition GetPosition() const { return FPosition; }
    void SetPosition(TcxGridFilterPosition Value) { ChangeGridOption(this, FPosition, Value, vcLayout); }
    TcxGridFilterVisible GetVisible() const { return FVisible; }
    void SetVisible(TcxGridFilterVisible Value) { ChangeGridOption(this, FVisible, Value, vcSize); }

    // nil: the view's filter now.
    void AddFilterToMRUItems(TcxDataFilterCriteria* ACriteria = nullptr);
    // The one-column dialog for AItem when the filter fits it, else the
    // filter builder; a confirmed filter is activated and remembered.
    void RunCustomizeDialog(TcxCustomGridTableItem* AItem);
    // The filter builder's apply step: the filter becomes active and is
    // remembered.
    void FilterControlDialogApply(TObject* Sender);
    // Valid only for options that belong to a table view, as the downcast is unchecked.
    TcxCustomGridTableView* GetTableView() const;

private:
    // One place more than asked for: the filter applied now is kept but not
    // offered.
    void UpdateMRUItemsMaxCount();

    bool FCustomizeDialog = true;
    int FDropDownWidth = 0;
    bool FItemMRUItemsList = true;
    // Capacity per item for remembered values, separate from FMRUItemsListCount, which is for
    // whole filters.
    int FItemMRUItemsListCount = 5;
    int FMaxDropDownCount = 15;
    std::unique_ptr<TcxGridFilterMRUItems> FMRUItems;
    bool FMRUItemsList = true;
    // The number offered, not the number kept: 10 here means a capacity of 11.
    int FMRUItemsListCount = 10;
    int FMRUItemsListDropDownCount = 0;
    TcxGridFilterPosition FPosition = fpBottom;
    TcxGridFilterVisible FVisible = fvNonEmpty;
};
