#pragma once
// The controller of a grid of columns: the horizontal position in pixels, the
// arrow, Home and End keys, the new item row as a focus stop above the first
// row, sorting by a click on a column header, cells picked by columns, and the
// drag-scroll bands at the view's edges. Record focus, selection, paging and
// the mouse are the base table controller's.

#include <vector>

#include "ui/grid/cxGridTableController.h"

class TcxGridColumn;
class TcxGridTableView;
class TcxGridTableViewInfo;

class TcxGridTableController : public TcxCustomGridTableController {
    LORVANE_CLASS(TcxGridTableController, TcxCustomGridTableController)
public:
    explicit TcxGridTableController(TcxCustomGridView* AGridView);
    ~TcxGridTableController() override;

    // ---- virtual operations, in their order ----
    // While a width is forced on a column, the columns auto width keeps.
    virtual bool IsColumnWidthKept(TcxGridColumn* AColumn);
    virtual void RequestLayoutChange();
    // Whether the expanded last master row's details are cut off, so that the
    // view must scroll one record further to show them.
    virtual bool IsLastMasterRowDetailsCut(bool AForScrollBar);
    virtual TClass GetColumnHeaderMovingObjectClass();
    virtual bool CanUpdateCellSelection(TcxGridColumn* APrevFocusedColumn);
    virtual void DoCellSelectionByKey(WORD Key, TShiftState Shift);
    virtual bool IsCellMultiSelect();

    // ---- the base controllers' operations ----
    TScrollStyle GetMouseWheelScrollKind() override { return ssVertical; }
    // The horizontal bar counts pixels, the vertical one records.
    bool IsPixelScrollBar(TScrollBarKind Kind) override { return Kind == sbHorizontal; }
    void ViewUnfocused() override;
    void CheckCustomizationFormBounds(TRect& R) override;
    TcxGridCustomizationFormClass GetCustomizationFormClass() override;
    TcxGridPopupClass GetItemsCustomizationPopupClass() override;
    void DoCancelMode() override;
    void SetScrollBarsParameters() override;
    bool CanHideScrollBar(TScrollBarKind AKind) override;
    void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
    void EndDragAndDrop(bool Accepted) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void DoKeyDown(WORD& Key, TShiftState Shift) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool CanAppend() override;
    bool CanDelete(bool ACheckOptions) override;
    void RefreshTopRecordIndex() override;
    void FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem) override;
    TcxCustomGridRecord* GetFocusedRecord() override;
    int GetMaxTopRecordIndex() override;
    int GetScrollBarRecordCount() override;
    void DoScrollStep(int ADirection) override;
    void ChangeFocusedRecord(TcxCustomGridRecord* ARecord) override;
    bool CanDragScroll(int ADirection) override;
    bool CanPostponeRecordSelection() override;
    // Also a master row's detail tab a drag rests on.
    TcxCustomGridDragOpenInfo* GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) override;
    bool IsMultiSelectClick(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;
    void DoMouseNormalSelection(TcxCustomGridHitTest* AHitTest) override;
    void DoMouseRangeSelection(bool AClearSelection, TObject* AData) override;
    void DoNormalSelection() override;
    bool IsKeyChangingSelection(WORD AKey, TShiftState AShift, bool AFocusedRecordChanged) override;
    void DoKeySelection(WORD& AKey, TShiftState AShift) override;
    bool CanAddRangeToSelection() override { return !IsCellMultiSelect(); }
    bool CanToggleSelectionByMouse() override { return !IsCellMultiSelect(); }
    void ScrollPageDown() override;
    void ScrollPageUp() override;
    void DoPullFocusingScrolling(int ADirection) override;
    bool GetPullFocusingScrollingDirection(int X, int Y, int& ADirection) override;
    bool SupportsPullFocusing() override;
    int GetDragScrollDirection(int X, int Y) override;
    void UpdateDragScrollDirection(const TPoint& P) override;
    void ClearSelection() override;
    void MakeItemVisible(TcxCustomGridTableItem* AItem) override;
    void MakeRecordVisible(TcxCustomGridRecord* ARecord) override;
    void SelectAll() override;

    // ---- the horizontal position ----
    int GetLeftPos() const { return FLeftPos; }
    void SetLeftPos(int Value);
    // Keeps Value within what the columns are wider than the client.
    void CheckLeftPos(int& Value);

    // ---- sorting by a header click ----
    TcxGridColumn* GetHeaderPressedColumn() const { return FHeaderPressedColumn; }
    void SetHeaderPressedColumn(TcxGridColumn* Value);
    void SortByHeaderClick(TcxGridColumn* AColumn, TShiftState AShift);
    // Shows every grouped column again and drops the grouping.
    void UngroupColumns();

    // ---- cells picked by columns ----
    int GetColumnSelectionCount() const { return static_cast<int>(FColumnSelection.size()); }
    TcxGridColumn* GetSelectedColumn(int AIndex) const { return FColumnSelection.at(static_cast<size_t>(AIndex)); }
    // Reached through the column's selected flag only.
    void AddSelectedColumn(TcxGridColumn* AColumn);
    void RemoveSelectedColumn(TcxGridColumn* AColumn);
    void ClearColumnSelection();
    void SelectAllColumns() { SelectColumnRange(nullptr, nullptr); }
    void SelectColumnRange(TcxGridColumn* AFromColumn, TcxGridColumn* AToColumn);
    void SelectColumnsFromAnchor();
    void SelectFocusedCell();

    // ---- the new item row as a focus stop ----
    bool FocusNewItemRowFromTop();
    bool LeaveNewItemRowDown();

    // The column at which a range of selected columns starts.
    TcxGridColumn* ColumnSelectionAnchor = nullptr;
    // The column whose width its header's edge is dragging.
    TcxGridColumn* WidthSizingColumn = nullptr;

    // How far a drag must come to an edge to scroll the view.
    static constexpr int DragScrollBand = 15;
    // The pixels one horizontal step scrolls.
    static constexpr int HorzScrollStep = 10;

private:
    TcxGridTableView* GetGridTableView() const;
    TcxGridTableViewInfo* GetGridTableViewInfo() const;
    TcxGridColumn* GetFocusedColumn() const;
    bool HasNewItemRow() const;
    bool IsNewItemRowFocused() const;
    // The scrollable area (header to footer) and the records area.
    TRect GetScrollableArea() const;
    // Repaints a column's header cell and its group-by box cell.
    void InvalidateHeader(TcxGridColumn* AColumn);

    int FLeftPos = 0;
    TcxGridColumn* FHeaderPressedColumn = nullptr;
    // Not owned; each has its selected flag set.
    std::vector<TcxGridColumn*> FColumnSelection;
};
