#pragma once
// The looks of the rows of a table view: a data row with one cell per
// column in view (and a band standing in for them when no column is shown)
// and its preview band, the new item row with its prompt, a master row with
// its expand button column, and a group row with its caption cell.

#include <memory>
#include <vector>

#include "ui/grid/cxGridTableLayout.h"

class TcxGridColumn;

class TcxGridDataRowViewInfo;
class TcxGridDataCellViewInfo;

// A cell of a row that belongs to no column: it draws the grid lines and
// takes the look of its record.
class TcxGridCellViewInfo : public TcxGridTableCellViewInfo {
    LORVANE_CLASS(TcxGridCellViewInfo, TcxGridTableCellViewInfo)
public:
    using TcxGridTableCellViewInfo::TcxGridTableCellViewInfo;
    TColor GetBorderColor(TcxBorder) override;
    int GetBorderWidth(TcxBorder) override;
    void GetViewParams(TcxViewParams& AParams) override;
    TcxGridTableViewInfo* GetGridTableViewInfo() const;
};

// What a data cell is made with when its class comes from its row's class
// reference.
class TcxGridDataCellViewInfoArgs : public TObject {
    LORVANE_CLASS(TcxGridDataCellViewInfoArgs, TObject)
public:
    TcxGridDataCellViewInfoArgs() = default;
    TcxGridDataCellViewInfoArgs(TcxGridDataRowViewInfo* ARowViewInfo, TcxGridColumn* AColumn)
        : RowViewInfo(ARowViewInfo), Column(AColumn)
    {
    }
    TcxGridDataRowViewInfo* RowViewInfo = nullptr;
    TcxGridColumn* Column = nullptr;
};

// The cell of one column in one data row. Equal neighbouring cells of a
// merging column become one: the topmost (merging) cell takes the height of
// them all and is the one painted; the cells it covers (merged) stay for hit
// tests and keep the focus and selection of their own rows.
class TcxGridDataCellViewInfo : public TcxGridTableDataCellViewInfo {
    LORVANE_CLASS(TcxGridDataCellViewInfo, TcxGridTableDataCellViewInfo)
public:
    using TCreateArg = TcxGridDataCellViewInfoArgs*;
    explicit TcxGridDataCellViewInfo(TcxGridDataCellViewInfoArgs* AArgs);
    TcxGridDataCellViewInfo(TcxGridDataRowViewInfo* ARowViewInfo, TcxGridColumn* AColumn);
    ~TcxGridDataCellViewInfo() override;

    // ---- virtual operations, in their order ----
    // Takes in the equal cells of the rows below; a cell already taken in
    // by one above only gets its own height back.
    virtual void CalculateCellMerging();
    virtual void ClearCellMerging();
    virtual bool CanBeMergingCell();
    virtual bool CanCellMerging();

    int CalculateWidth() override;
    // Also wraps while its row is as high as its cells need.
    bool GetMultiLine() override;
    TColor GetBorderColor(TcxBorder) override;
    int GetBorderWidth(TcxBorder) override;
    TcxBorders GetBorders() override;
    bool GetVisible() override;
    bool GetVisibleForHitTest() override;
    bool HasHitTestPoint(const TPoint& P) override;
    void DoOffset(int DX, int DY) override;
    void BeforeRecalculation() override;
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    using TcxGridTableDataCellViewInfo::Calculate;
    bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;
    void Paint(TcxCanvas* ACanvas) override;
    bool CalculateSelected() override;
    bool IsFocusedCell() override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    // Out of the layout it covers no cell and is covered by none.
    void LeaveLayout() override;
    void EnterLayout() override;

    TcxGridDataRowViewInfo* GetRowViewInfo() const;
    TcxGridColumn* GetColumn() const;
    int ColumnIndex = -1;

    bool IsMerging = false;
    bool IsMerged = false;
    // The cells this one covers, top to bottom; made with the first of them.
    std::unique_ptr<std::vector<TcxGridDataCellViewInfo*>> MergedCells;
    TcxGridDataCellViewInfo* MergingCell = nullptr;
    int UnmergedHeight = 0;
    TRect UnmergedBounds{};

private:
    // Whether the column's compare rule takes ACell's value as equal to this one's.
    bool CompareWith(TcxGridDataCellViewInfo* ACell, TcxCustomEditProperties* AProperties, const Variant& AValue);
    // The cell's own selected state, as a cell of no merging.
    bool OwnSelected();
    // The merged cell in the focused row, nil when its row is not among them.
    TcxGridDataCellViewInfo* FocusedMergedCell();
    // Lets go of the cells linked to this one before it goes.
    void Unlink();
};

// The preview band of a row: a text across the row's cells.
class TcxGridPreviewHitTest : public TcxGridRecordCellHitTest {
    LORVANE_CLASS(TcxGridPreviewHitTest, TcxGridRecordCellHitTest)
public:
    int GetHitTestCode() const override { return 231; }
};

// The band of a data row that shows the preview column's text, as wide as
// the row's cells, above or below them. Its height is measured once per
// record and kept in the record's cache item between layouts.
class TcxGridPreviewCellViewInfo : public TcxGridDataCellViewInfo {
    LORVANE_CLASS(TcxGridPreviewCellViewInfo, TcxGridDataCellViewInfo)
public:
    using TcxGridDataCellViewInfo::TcxGridDataCellViewInfo;

    // Measures the band.
    int CalculateHeight() override;
    // The measured band, measuring it the first time.
    int GetHeight() override;
    int CalculateWidth() override;
    TBitmap* GetBackgroundBitmap() override;
    TcxBorders GetBorders() override;
    TClass GetHitTestClass() override;
    bool GetMultiLine() override { return true; }
    void GetTextBounds(TRect& R) override;
    void GetEditViewDataContentOffset(TRect& R) override;
    int GetMaxLineCount() override;
    bool GetAutoHeight() override;

private:
    // Where the row has no cache item to keep it in.
    int FHeight = 0;
    bool FHeightKnown = false;
};

// The band of a data row that has no column cells.
class TcxGridDataRowCellsAreaViewInfo : public TcxGridCellViewInfo {
    LORVANE_CLASS(TcxGridDataRowCellsAreaViewInfo, TcxGridCellViewInfo)
public:
    using TcxGridCellViewInfo::TcxGridCellViewInfo;
    int CalculateHeight() override { return 0; }
    int CalculateWidth() override { return 0; }
    bool GetVisible() override;
    TcxBorders GetBorders() override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridDataRowViewInfo : public TcxCustomGridRowViewInfo {
    LORVANE_CLASS(TcxGridDataRowViewInfo, TcxCustomGridRowViewInfo)
public:
    explicit TcxGridDataRowViewInfo(TcxGridRecordViewInfoArgs* AArgs);
    TcxGridDataRowViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord);
    ~TcxGridDataRowViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void CalculateCell(int AIndex);
    virtual int GetCellHeight(int AIndex);
    virtual int GetCellsAreaHeight();
    virtual int GetCellLeft(int AIndex);
    virtual int GetCellTop(int AIndex);
    virtual void CalculateCellsAreaBounds(TRect& R);
    virtual TClass GetCellsAreaViewInfoClass();
    virtual TClass GetCellViewInfoClass(int AIndex);
    virtual int GetCellWidth(int AIndex);
    virtual TClass GetPreviewViewInfoClass();
    virtual bool GetShowPreview();
    virtual bool IsCellVisible(int AIndex);
    virtual void CellBeforeRecalculation(TcxGridDataCellViewInfo*) {}
    virtual TcxBorders GetRowCellBorders(bool AIsRight);

    // ---- the row's operations ----
    void CalculateCellMerging() override;
    void ClearCellMerging() override;
    int CalculateHeight() override;
    // The rows follow their cells' heights: cell auto height or a cell-height handler.
    bool GetAutoHeight() override;
    bool CanSize() override;
    void CheckSizingHeight(int& AHeight) override;
    int GetSizableHeight() override;
    void SetSizingHeight(int AHeight) override;
    // A cell taken into a merged cell stands for the whole of it.
    void GetItemBounds(TcxCustomGridTableItem* AItem, TRect& R) override;
    // The whole record also reaches over the merged cells it is part of.
    void GetBoundsForItem(TcxCustomGridTableItem* AItem, TRect& R) override;
    TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) override;
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    void DoOffset(int DX, int DY) override;
    void BeforeRecalculation() override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    void Calculate(int ALeftBound, int ATopBound) override;
    using TcxCustomGridRowViewInfo::Calculate;
    // A plain data row is laid out again for another one: its cells stay
    // with the columns still shown in their places.
    bool CanBeReused() override;
    void LeaveLayout() override;
    void Reuse(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord) override;

    int CellCount();
    // Made on first need.
    TcxGridDataCellViewInfo* GetCell(int AIndex);
    // The tallest cell of the row, each measured at its column's width.
    int CalculateAutoHeight();
    class TcxGridColumnHeaderViewInfo* GetColumnHeader(int AIndex);
    // The preview band's height; 0 without a preview.
    int GetPreviewHeight();

    std::unique_ptr<TcxGridDataRowCellsAreaViewInfo> CellsAreaViewInfo;
    int CellsAreaHeight = 0;
    TRect CellsAreaBounds{};
    std::vector<std::unique_ptr<TcxGridDataCellViewInfo>> CellViewInfos;
    std::unique_ptr<TcxGridPreviewCellViewInfo> PreviewViewInfo;

private:
    void FreeSpareCells();
    // Out of the layout: the cells of the row's last one, by place, until
    // GetCell takes them again or the row is laid out.
    std::vector<std::unique_ptr<TcxGridDataCellViewInfo>> FSpareCells;
};

class TcxGridNewItemRowViewInfo : public TcxGridDataRowViewInfo {
    LORVANE_CLASS(TcxGridNewItemRowViewInfo, TcxGridDataRowViewInfo)
public:
    explicit TcxGridNewItemRowViewInfo(TcxGridRecordViewInfoArgs* AArgs);
    TcxGridNewItemRowViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord);

    // ---- virtual operations, in their order ----
    virtual void GetInfoSeparatorBounds(TRect& R);
    virtual bool GetShowInfoText();

    int GetHeight() override;
    bool GetAutoHeight() override { return false; }
    int GetFootersHeight() override;
    bool HasSeparator() override { return false; }
    bool HasLastHorzGridLine() override { return false; }
    bool GetVisible() override { return true; }
    TAlignment GetAlignmentHorz() override { return taCenter; }
    TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
    void GetText(String& AText) override;
    void GetTextBounds(TRect& R) override;
    void GetViewParams(TcxViewParams& AParams) override;
    int GetCellLeft(int AIndex) override;
    int GetCellWidth(int AIndex) override;
    bool GetShowPreview() override { return false; }
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

    int HeightCache = 0;
};

class TcxGridDetailsAreaViewInfo;
class TcxGridDetailsSiteViewInfo;
class TcxGridExpandButtonCellViewInfo;
class TcxGridMasterDataRow;

// A data row whose details (a site with the active detail view and, when
// the level asks, its tabs) open below its cells, beside the column of its
// expand button (cxGridMasterRowViewInfo.cpp).
class TcxGridMasterDataRowViewInfo : public TcxGridDataRowViewInfo {
    LORVANE_CLASS(TcxGridMasterDataRowViewInfo, TcxGridDataRowViewInfo)
public:
    explicit TcxGridMasterDataRowViewInfo(TcxGridRecordViewInfoArgs* AArgs);
    ~TcxGridMasterDataRowViewInfo() override;

    // ---- virtual operations, in their order ----
    // The room the rows leave below a row of ARowHeight.
    virtual int CalculateDetailsSiteMaxHeight(int ARowHeight);
    virtual TClass GetDetailsAreaViewInfoClass();
    virtual TClass GetDetailsSiteViewInfoClass();
    virtual TClass GetExpandButtonCellViewInfoClass();
    // Only the focused master row's tabs take their accelerator keys.
    virtual bool SupportsTabAccelerators();

    // ---- the row's operations ----
    int CalculateHeight() override;
    int GetOwnHeight() override;
    int GetCellsLeft() override;
    int GetCellsWidth() override;
    int GetMeasureHeight() override;
    void GetExpandButtonAreaBounds(TRect& R) override;
    void Calculate(int ALeftBound, int ATopBound) override;
    using TcxGridDataRowViewInfo::Calculate;
    void DoOffset(int DX, int DY) override;
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    void VisibilityChanged(bool AVisible) override;
    bool ProcessDialogChar(char32_t AChar) override;
    bool IsDetailVisible(TcxCustomGridView* ADetail) override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

    TcxGridMasterDataRow* GetMasterRow() const;
    bool IsDetailsSiteVisible();
    // DetailsSiteMaxHeight for the row's top, once per layout of the row.
    void CheckDetailsSiteMaxHeight();

    std::unique_ptr<TcxGridDetailsAreaViewInfo> DetailsAreaViewInfo;
    std::unique_ptr<TcxGridDetailsSiteViewInfo> DetailsSiteViewInfo;
    std::unique_ptr<TcxGridExpandButtonCellViewInfo> ExpandButtonCellViewInfo;
    int DetailsSiteMaxHeight = 0;

private:
    void CalculateDetails();
    // The top the row is being laid out at; unknown while it is only measured.
    int FCalculatingTop = 0;
    bool FCalculatingTopKnown = false;
    bool FDetailsSiteMaxHeightKnown = false;
};

// The caption cell of a group row.
class TcxGridGroupCellViewInfo : public TcxGridCellViewInfo {
    LORVANE_CLASS(TcxGridGroupCellViewInfo, TcxGridCellViewInfo)
public:
    using TcxGridCellViewInfo::TcxGridCellViewInfo;
    int CalculateHeight() override;
    int CalculateWidth() override;
    void GetText(String& AText) override;
    void GetTextBounds(TRect& R) override;
    TcxAlignmentVert GetAlignmentVert() override;
    TcxBorders GetBorders() override;
    TColor GetBorderColor(TcxBorder ABorder) override;
    int GetBorderWidth(TcxBorder ABorder) override;
    TBitmap* GetBackgroundBitmap() override;
    void GetViewParams(TcxViewParams& AParams) override;
    bool DoCustomDraw(TcxCanvas* ACanvas) override;
    bool HasCustomDraw() override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    class TcxGridGroupRowViewInfo* GetRowViewInfo() const;
};

class TcxGridGroupRowViewInfo : public TcxCustomGridRowViewInfo {
    LORVANE_CLASS(TcxGridGroupRowViewInfo, TcxCustomGridRowViewInfo)
public:
    explicit TcxGridGroupRowViewInfo(TcxGridRecordViewInfoArgs* AArgs);
    ~TcxGridGroupRowViewInfo() override;

    // ---- virtual operations, in their order ----
    // The piece of the separator under an expanded row's expand button,
    // which the row's own separator leaves to the indent; empty otherwise.
    virtual void GetIndentSeparatorBounds(TRect& R);

    int CalculateHeight() override;
    bool CanSize() override;
    void CheckSizingHeight(int& AHeight) override;
    void SetSizingHeight(int AHeight) override;
    bool HasSeparator() override;
    // Expanded, the row's separator starts right of its expand button.
    void GetSeparatorBounds(TRect& R) override;
    bool HasFooter(int AIndex) override;
    void GetExpandButtonAreaBounds(TRect& R) override;
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    void Calculate(int ALeftBound, int ATopBound) override;
    using TcxCustomGridRowViewInfo::Calculate;

    std::unique_ptr<TcxGridGroupCellViewInfo> CellViewInfo;
};
