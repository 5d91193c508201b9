#pragma once
// Where the parts of a table view lie on its site: the group-by box, the
// filter box, the header, the footer and the indicator around the rows; the
// rows area with its row heights and the count of rows that fit; the
// geometry every row shares (level indents, expand button, separator); and
// the widths the columns take.

#include <vector>

#include "ui/foundation/cxCanvas.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableViewInfo.h"

class TcxGridColumn;
class TcxGridDataCellViewInfo;
class TcxGridFooterViewInfo;
class TcxGridGroupByBoxViewInfo;
class TcxGridHeaderViewInfo;
class TcxGridIndicatorRowItemViewInfo;
class TcxGridIndicatorViewInfo;
class TcxGridNewItemRowViewInfo;
class TcxGridTableView;
class TcxGridRowsViewInfo;
class TcxGridRowFootersViewInfo;

// What makes the painter of a footer.
using TcxGridFooterPainterClass = std::unique_ptr<TcxCustomGridCellPainter> (*)(TcxCanvas* ACanvas,
                                                                                TcxCustomGridCellViewInfo* AFooter);

// ---- the table -------------------------------------------------------------------------

class TcxGridTableViewInfo : public TcxCustomGridTableViewInfo {
    LORVANE_CLASS(TcxGridTableViewInfo, TcxCustomGridTableViewInfo)
public:
    explicit TcxGridTableViewInfo(TcxCustomGridView* AGridView);
    ~TcxGridTableViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void CalculateParts();
    virtual bool UsesHeightOptions() { return true; }
    virtual TcxGridFooterPainterClass GetFooterPainterClass();
    virtual int CalculateDataWidth();
    virtual void CalculateExpandButtonParams();
    virtual int GetLevelIndentsWidth() { return GetLevelCount() * LevelIndent; }
    virtual TClass GetFooterViewInfoClass();
    virtual int GetGridLineWidth() { return 1; }
    virtual TClass GetGroupByBoxViewInfoClass();
    virtual TClass GetHeaderViewInfoClass();
    virtual TClass GetIndicatorViewInfoClass();
    virtual TColor GetGridLineColor();
    virtual TClass GetHeaderViewInfoSpecificClass();
    // Grouping levels (the innermost one draws no indent with the Office 2003
    // look) and one more for the expand buttons of master rows.
    virtual int GetLevelCount();
    virtual TcxBorders GetCellBorders(bool AIsRightmost);
    virtual int GetCellHeightInArea(int, int ACellsAreaHeight) { return ACellsAreaHeight; }
    virtual int GetCellTopOffset(int, int) { return 0; }
    virtual void GetVScrollRects(int ADistance, TRect& AScrollRect, TRect& AUpdateRect);
    virtual void GetHScrollRects(int ADistance, TRect& AScrollRect, TRect& AUpdateRect);
    virtual int GetVisibleLevel(int ALevel);

    // ---- the base view infos' operations ----
    void CreateViewInfos() override;
    void DestroyViewInfos(bool AIsRecreating) override;
    void BeforeCalculating() override;
    void Calculate() override;
    void GetClientBoundsCalculated(TRect& R) override;
    void CalculatePartBounds(TcxCustomGridPartViewInfo* APart, TRect& R) override;
    TClass GetRecordsViewInfoClass() override;
    int GetPageRecordCount() override;
    int GetDefaultGridModeBufferCount() override;
    int GetHeightForRecordCount(int ARecordCount) override;
    void GetWholeRecordsHeight(int& AHeight, int AExtraRecords) override;
    int GetNonRecordsAreaHeight(bool ACheckScrollBar) override;
    void GetHeight(const TRect& AMaxBounds, int& AHeight, bool& AFullyVisible) override;
    void GetWidth(int AMaxWidth, int& AWidth) override;
    TcxCustomGridHitTest* DoGetHitTest(const TPoint& P) override;
    void DoOffset(int ARecordCountDelta, int DX, int DY) override;

    TcxGridTableView* GetGridView() const;
    TcxGridRowsViewInfo* GetRowsViewInfo() const;
    TcxGridHeaderViewInfo* GetHeaderViewInfo() const { return HeaderPart.get(); }
    TcxGridFooterViewInfo* GetFooterViewInfo() const { return FooterPart.get(); }
    TcxGridGroupByBoxViewInfo* GetGroupByBoxViewInfo() const { return GroupByBoxPart.get(); }
    TcxGridIndicatorViewInfo* GetIndicatorViewInfo() const { return IndicatorPart.get(); }
    // The sum of the column header widths, once per calculation.
    int GetDataWidth();
    // What the columns share under automatic widths: the client width less the indicator.
    int GetClientWidthForColumns();
    // The smallest heights the options let a data and a group row take.
    int GetDataRowMinHeight();
    int GetGroupRowMinHeight();
    // The width a column's header takes in this layout.
    int GetColumnWidth(TcxGridColumn* AColumn);
    // The grid lines the column's cells draw beside their content.
    int GetColumnGridLinesWidth(TcxGridColumn* AColumn);
    // The widest a header, footer or row needs the column.
    int GetColumnBestFitWidth(TcxGridColumn* AColumn);
    // The rows' height unit: a data row with its separator.
    int GetDataRowFullHeight();
    // A line below every row, counted in the rows' heights.
    bool HasHorzGridLines();
    // How far the columns are scrolled to the left (the controller keeps it).
    int GetLeftPos() const;

    int DataWidth = 0;
    int ExpandButtonOffset = 3;
    std::unique_ptr<TcxGridFooterViewInfo> FooterPart;
    std::unique_ptr<TcxGridGroupByBoxViewInfo> GroupByBoxPart;
    std::unique_ptr<TcxGridHeaderViewInfo> HeaderPart;
    std::unique_ptr<TcxGridIndicatorViewInfo> IndicatorPart;
    int LevelIndent = 0;
    int PrevDataRowHeight = 0;

private:
    // A layout made for asking sizes and not shown.
    bool IsSizeQuery() { return IsCalculatingSize || !IsRealCalculation(); }
    void CloseOrphanedFilterPopup();
};

// ---- the rows area ---------------------------------------------------------------------

class TcxGridRowsViewInfo : public TcxCustomGridRecordsViewInfo {
    LORVANE_CLASS(TcxGridRowsViewInfo, TcxCustomGridRecordsViewInfo)
public:
    explicit TcxGridRowsViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
    ~TcxGridRowsViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void CalculateRowHeights();
    virtual int GetRowHeight() { return RowHeight; }
    virtual int CalculateGroupRowDefaultHeight(bool AMinHeight);
    virtual int GetGroupRowHeight() { return GroupRowHeight; }
    virtual int GetRestHeight(int ATop) { return ContentBounds.bottom - ATop; }
    virtual int CalculateDataRowHeight();
    virtual int GetDataRowHeight() { return DataRowHeight; }
    virtual int GetDataRowFullHeight();
    virtual TBitmap* GetGroupBackgroundBitmap();
    virtual int GetGroupRowSeparatorWidth();
    virtual bool IsHorzScrollable() { return true; }
    virtual TClass GetNewItemRowViewInfoClass();
    virtual int GetRowWidth();
    virtual int GetSeparatorWidth();
    virtual bool GetShowNewItemRow();
    virtual bool HasLastHorzGridLine(class TcxCustomGridRowViewInfo* ARow);
    virtual int CalculateGroupRowHeight(bool AMinHeight, const TcxViewParams& AParams);
    virtual bool CanDataRowSize();
    virtual TClass GetCellsAreaViewInfoClass();
    virtual int GetRowMaxHeight(int ATop);
    virtual bool IsDataRowHeightAssigned();

    // ---- the records area's operations ----
    void CalculateBounds() override;
    void GetContentAreaBounds(TRect& R) override;
    void CalculateVisibleCount() override;
    int GetItemLeftBound(int AIndex) override;
    int GetShiftDistance(int ADelta) override;
    int GetItemTopBound(int AIndex) override;
    void OffsetItem(int AIndex, int DY) override;
    // Not while a row's details are cut short: their room depends on where
    // the row stands, and a shifted row would keep the room it had.
    bool CanOffset(int ADelta) override;
    bool IsRecordHeightDependsOnData() override;
    // A preview band as high as its text makes every row as high as its record needs.
    bool HasVariableRecordHeight() override;
    std::unique_ptr<TcxCustomGridRecordsPainter> CreatePainter(TcxCanvas* ACanvas) override;
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    void Calculate() override;
    void OffsetBounds(int DX, int DY) override;
    // Merged cells are let go before rows leave and taken in again after.
    void BeforeOffset() override;
    void AfterOffset() override;

    TcxGridTableViewInfo* GetTableViewInfo() const { return static_cast<TcxGridTableViewInfo*>(GridViewInfo); }
    TcxGridTableView* GetGridView() const;
    TcxCustomGridRowViewInfo* GetRow(int AIndex);
    // Every measured row takes in the equal cells below it, or lets them go.
    void CalculateCellMerging();
    void ClearCellMerging();
    // While the rows paint, a merged cell is painted once, by the first of its
    // rows that paints: a row whose part alone is repainted still shows it.
    bool IsPaintingRows() const { return FPaintingRows; }
    void BeginPaintingRows();
    void EndPaintingRows();
    // False when the cell was painted before in this pass; notes it.
    bool NoteMergingCellPainted(TcxGridDataCellViewInfo* ACell);

    int RowHeight = 0;
    int GroupRowHeight = 0;
    std::unique_ptr<TcxGridNewItemRowViewInfo> NewItemRowViewInfo;
    int RestHeight = 0;
    int DataRowHeight = 0;
    int MeasuredCount = 0;

private:
    // Whether the rows lie one below another (checked after a layout or a shift).
    bool RowsStacked();

    // Whether a column in view merges its equal cells now.
    bool AnyColumnMergesCells();

    bool FPaintingRows = false;
    std::vector<TcxGridDataCellViewInfo*> FPaintedMergingCells;
    // Some cell may cover others, or may have covered others at the last
    // pass and be taller than its row: set by a pass while a column merges,
    // cleared by one after no column merges any more. Rows come in and go
    // with no cell covering or covered.
    bool FCellsMayBeMerged = false;
};

// ---- the common row --------------------------------------------------------------------

class TcxCustomGridRowViewInfo : public TcxCustomGridRecordViewInfo {
    LORVANE_CLASS(TcxCustomGridRowViewInfo, TcxCustomGridRecordViewInfo)
public:
    explicit TcxCustomGridRowViewInfo(TcxGridRecordViewInfoArgs* AArgs);
    TcxCustomGridRowViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord);
    ~TcxCustomGridRowViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void CalculateCellMerging() {}
    virtual void ClearCellMerging() {}
    virtual bool CanSize() { return false; }
    virtual void CheckSizingHeight(int& AHeight) { if (AHeight <= 0) AHeight = 1; }
    virtual int GetSizableHeight() { return GetOwnHeight(); }
    virtual int GetFootersHeight();
    virtual int GetContentLeft();
    virtual int GetOwnHeight() { return Bounds.Height() - GetFootersHeight(); }
    virtual int GetCellsLeft() { return GetContentLeft(); }
    virtual int GetCellsWidth();
    virtual TClass GetFootersViewInfoClass();
    virtual void GetLastHorzGridLineBounds(TRect& R);
    virtual int GetMeasureHeight() { return GetHeight(); }
    virtual int GetNonSizableHeight() { return Bounds.Height() - GetSizableHeight(); }
    virtual int GetSizingHeight() { return Bounds.Height(); }
    virtual void GetSeparatorBounds(TRect& R);
    virtual TColor GetSeparatorColor();
    virtual bool HasSeparator() { return true; }
    // Whether the row closes the group whose footer has this index.
    virtual bool HasFooter(int AIndex);
    virtual bool HasLastHorzGridLine();
    virtual void SetSizingHeight(int AHeight) = 0;

    // ---- the record's operations ----
    int CalculateHeight() override { return GetFootersHeight(); }
    int CalculateWidth() override;
    int GetWidth() override { return CalculateWidth(); }
    bool GetVisible() override;
    void CalculateExpandButtonBounds(TRect& R) override;
    void GetBoundsForItem(TcxCustomGridTableItem* AItem, TRect& R) override;
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
    void DoOffset(int DX, int DY) override;
    void Calculate(int ALeftBound, int ATopBound) override;
    using TcxCustomGridRecordViewInfo::Calculate;
    // Its indicator item and footers go with the layout they were made in.
    void LeaveLayout() override;
    void Reuse(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord) override;

    TcxGridTableView* GetGridView() const;
    TcxGridTableViewInfo* GetGridTableViewInfo() const { return static_cast<TcxGridTableViewInfo*>(GridViewInfo); }
    TcxGridRowsViewInfo* GetRowsViewInfo() const { return static_cast<TcxGridRowsViewInfo*>(RecordsViewInfo); }
    int GetSeparatorWidth();
    int GetLevel() const;
    // The indent cell of level AIndex (0 the outermost).
    void GetIndentBounds(int AIndex, TRect& R);
    // The row's group footers, made on first use and afresh at each calculation.
    TcxGridRowFootersViewInfo* GetFootersViewInfo();
    // The level of the row after this one; -1 after the last.
    int GetNextRowLevel() const;

    std::unique_ptr<TcxGridRowFootersViewInfo> FootersViewInfo;
    TcxGridIndicatorRowItemViewInfo* IndicatorItem = nullptr;

protected:
    // Puts the footers under the row's own content.
    void CalculateFooters();

private:
    // Without group footers no row has one: a row laid out then makes no
    // footers view info only to learn that it holds none.
    bool MayHaveFooters();
};

// A level indent of a row: a click there neither focuses nor selects.
class TcxGridRowLevelIndentHitTest : public TcxGridRecordHitTest {
    LORVANE_CLASS(TcxGridRowLevelIndentHitTest, TcxGridRecordHitTest)
public:
    int GetHitTestCode() const override { return 216; }
    bool CanClick() const override { return false; }
};

// ---- cache -----------------------------------------------------------------------------

// What a row measured, kept between layouts until a size change drops it:
// the preview band's height.
class TcxGridTableViewInfoCacheItem : public TcxCustomGridTableViewInfoCacheItem {
public:
    using TcxCustomGridTableViewInfoCacheItem::TcxCustomGridTableViewInfoCacheItem;
    void UnassignValues(bool AKeepMaster) override;
    int GetPreviewHeight() const { return FPreviewHeight; }
    void SetPreviewHeight(int Value)
    {
        FPreviewHeight = Value;
        IsPreviewHeightAssigned = true;
    }
    bool IsPreviewHeightAssigned = false;

private:
    int FPreviewHeight = 0;
};

// A master row also keeps what its details site measured: laying out an
// open detail view is the costliest part of a master view's layout.
class TcxGridMasterTableViewInfoCacheItem : public TcxGridTableViewInfoCacheItem {
public:
    using TcxGridTableViewInfoCacheItem::TcxGridTableViewInfoCacheItem;
    // Drops the details' cached sizes too: the site's size follows them.
    void UnassignValues(bool AKeepMaster) override;
    // An open detail's site is sized by the room below its row where it was
    // first measured; the row keeps that size as it scrolls.
    bool HoldsPlacedSizes() const override { return FDetailsSiteHeightAssigned; }

    // One measurement of the site gives its height, normal height and
    // whether the detail fits; they are kept and dropped together.
    void SetDetailsSiteHeights(int AHeight, int ANormalHeight, bool AFullyVisible);
    bool IsDetailsSiteHeightAssigned() const { return FDetailsSiteHeightAssigned; }
    int GetDetailsSiteHeight() const { return FDetailsSiteHeight; }
    int GetDetailsSiteNormalHeight() const { return FDetailsSiteNormalHeight; }
    bool GetDetailsSiteFullyVisible() const { return FDetailsSiteFullyVisible; }
    void SetDetailsSiteWidth(int Value);
    bool IsDetailsSiteWidthAssigned() const { return FDetailsSiteWidthAssigned; }
    int GetDetailsSiteWidth() const { return FDetailsSiteWidth; }

private:
    void UnassignDetailCaches(bool AKeepMaster);
    int FDetailsSiteHeight = 0;
    int FDetailsSiteNormalHeight = 0;
    int FDetailsSiteWidth = 0;
    bool FDetailsSiteFullyVisible = false;
    bool FDetailsSiteHeightAssigned = false;
    bool FDetailsSiteWidthAssigned = false;
    bool FUnassigningValues = false;
};

// Master rows get the item that keeps their details' sizes; the kind is
// read from the row's data, so no record object is made for it.
class TcxGridTableViewInfoCache : public TcxCustomGridTableViewInfoCache {
    LORVANE_CLASS(TcxGridTableViewInfoCache, TcxCustomGridTableViewInfoCache)
public:
    using TcxCustomGridTableViewInfoCache::TcxCustomGridTableViewInfoCache;
    TcxCustomGridViewInfoCacheItem* CreateItem(int AIndex) override;
};
