#pragma once
// The painters of a table view: the column header with its areas, the
// group-by box with its connectors, the footer, the indicator, and the table
// painter that draws them around the rows. Frames, buttons and marks come
// from the look-and-feel painter.

#include <memory>
#include <vector>

#include "ui/grid/cxGridCustomTablePainters.h"
#include "ui/grid/cxGridViewParts.h"

class TcxGridColumnContainerViewInfo;
class TcxGridColumnHeaderViewInfo;
class TcxGridIndicatorViewInfo;

class TcxGridColumnContainerPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxGridColumnContainerPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    void DrawContent() override;
    bool NeedsExcludeFromClipRect() override { return true; }
    // ---- virtual operations, in their order ----
    virtual void DrawItems();
    virtual bool DrawItemsFirst() { return true; }
    TcxGridColumnContainerViewInfo* GetContainer() const;
};

class TcxGridHeaderPainter : public TcxGridColumnContainerPainter {
    LORVANE_CLASS(TcxGridHeaderPainter, TcxGridColumnContainerPainter)
public:
    using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;
    bool DrawItemsFirst() override;
};

class TcxGridGroupByBoxPainter : public TcxGridColumnContainerPainter {
    LORVANE_CLASS(TcxGridGroupByBoxPainter, TcxGridColumnContainerPainter)
public:
    using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;
    void DrawContent() override;
};

class TcxGridFooterPainter : public TcxGridColumnContainerPainter {
    LORVANE_CLASS(TcxGridFooterPainter, TcxGridColumnContainerPainter)
public:
    using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;
    void DrawBorders() override;
    bool DrawItemsFirst() override;
    virtual void DrawSeparator();
};

class TcxGridColumnHeaderPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxGridColumnHeaderPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    // The header frame is part of the look-and-feel header.
    void DrawBorders() override {}
    void DrawContent() override;
    void DoPaint() override;
    bool NeedsExcludeFromClipRect() override { return true; }
    // ---- virtual operations, in their order ----
    virtual void DrawAreas();
    virtual void DrawPressed();
    TcxGridColumnHeaderViewInfo* GetHeader() const;
    // The cell's state on its own canvas; a picture elsewhere shows it normal.
    TcxButtonState GetButtonState();
};

class TcxGridFooterCellPainter : public TcxGridColumnHeaderPainter {
    LORVANE_CLASS(TcxGridFooterCellPainter, TcxGridColumnHeaderPainter)
public:
    using TcxGridColumnHeaderPainter::TcxGridColumnHeaderPainter;
    void DrawBorders() override {}
    void DrawContent() override;
    void DoPaint() override { TcxCustomGridCellPainter::DoPaint(); }
};

class TcxGridColumnHeaderAreaPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxGridColumnHeaderAreaPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    bool NeedsExcludeFromClipRect() override { return true; }
};

class TcxGridColumnHeaderSortingMarkPainter : public TcxGridColumnHeaderAreaPainter {
    LORVANE_CLASS(TcxGridColumnHeaderSortingMarkPainter, TcxGridColumnHeaderAreaPainter)
public:
    using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;
    void DoPaint() override;
};

class TcxGridColumnHeaderFilterButtonPainter : public TcxGridColumnHeaderAreaPainter {
    LORVANE_CLASS(TcxGridColumnHeaderFilterButtonPainter, TcxGridColumnHeaderAreaPainter)
public:
    using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;
    void DoPaint() override;
};

class TcxGridColumnHeaderGlyphPainter : public TcxGridColumnHeaderAreaPainter {
    LORVANE_CLASS(TcxGridColumnHeaderGlyphPainter, TcxGridColumnHeaderAreaPainter)
public:
    using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;
    void DoPaint() override;
};

class TcxCustomGridIndicatorItemPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxCustomGridIndicatorItemPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    bool NeedsExcludeFromClipRect() override { return true; }
};

class TcxGridIndicatorHeaderItemPainter : public TcxCustomGridIndicatorItemPainter {
    LORVANE_CLASS(TcxGridIndicatorHeaderItemPainter, TcxCustomGridIndicatorItemPainter)
public:
    using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;
    bool DrawBitmapBackground(TcxCanvas* ACanvas, const TRect& R) override;
    void DrawContent() override;
    virtual void DrawQuickCustomizationMark();
};

class TcxGridIndicatorRowItemPainter : public TcxCustomGridIndicatorItemPainter {
    LORVANE_CLASS(TcxGridIndicatorRowItemPainter, TcxCustomGridIndicatorItemPainter)
public:
    using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;
    void DrawContent() override;
};

class TcxGridIndicatorFooterItemPainter : public TcxCustomGridIndicatorItemPainter {
    LORVANE_CLASS(TcxGridIndicatorFooterItemPainter, TcxCustomGridIndicatorItemPainter)
public:
    using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;
    void DrawBorders() override;
};

class TcxGridIndicatorPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxGridIndicatorPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    void DrawContent() override;
    bool NeedsExcludeFromClipRect() override { return true; }
    // ---- virtual operations, in their order ----
    virtual void DrawItems();
    virtual bool DrawItemsFirst();
    TcxGridIndicatorViewInfo* GetIndicator() const;
};

// ---- rows ------------------------------------------------------------------------------

class TcxCustomGridRowViewInfo;
class TcxGridDataRowViewInfo;
class TcxGridRowsViewInfo;

// A data cell hands its grid lines to the table painter, which draws them
// all at once after the rows.
class TcxGridDataCellPainter : public TcxGridTableDataCellPainter {
    LORVANE_CLASS(TcxGridDataCellPainter, TcxGridTableDataCellPainter)
public:
    using TcxGridTableDataCellPainter::TcxGridTableDataCellPainter;
    void DrawBorder(TcxBorder ABorder) override;
};

class TcxGridCellsAreaPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxGridCellsAreaPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    void DrawBorder(TcxBorder ABorder) override;
};

class TcxCustomGridRowPainter : public TcxCustomGridRecordPainter {
    LORVANE_CLASS(TcxCustomGridRowPainter, TcxCustomGridRecordPainter)
public:
    using TcxCustomGridRecordPainter::TcxCustomGridRecordPainter;
    void DoPaint() override;
    // ---- virtual operations, in their order ----
    virtual void DrawFooters();
    virtual void DrawIndents();
    virtual void DrawIndentPart(int AIndex, const TRect& R);
    virtual void DrawLastHorzGridLine();
    virtual void DrawSeparator();
    TcxCustomGridRowViewInfo* GetRow() const;
};

class TcxGridDataRowPainter : public TcxCustomGridRowPainter {
    LORVANE_CLASS(TcxGridDataRowPainter, TcxCustomGridRowPainter)
public:
    using TcxCustomGridRowPainter::TcxCustomGridRowPainter;
    void DoPaint() override;
    virtual void DrawCells();
    virtual bool HasCellsToDraw() { return true; }
    TcxGridDataRowViewInfo* GetDataRow() const;
};

class TcxGridNewItemRowPainter : public TcxGridDataRowPainter {
    LORVANE_CLASS(TcxGridNewItemRowPainter, TcxGridDataRowPainter)
public:
    using TcxGridDataRowPainter::TcxGridDataRowPainter;
    void DrawBackground() override;
    void DoPaint() override;
    bool HasCellsToDraw() override;
    virtual void DrawInfoSeparator();
};

class TcxGridMasterDataRowViewInfo;

// A master row: its details site and the area holding it, then the row as a
// data row, whose cells end with the expand button's column.
class TcxGridMasterDataRowPainter : public TcxGridDataRowPainter {
    LORVANE_CLASS(TcxGridMasterDataRowPainter, TcxGridDataRowPainter)
public:
    using TcxGridDataRowPainter::TcxGridDataRowPainter;
    bool NeedsPainting() override;
    void DoPaint() override;
    void DrawCells() override;
    virtual void DrawDetailsSite();
    virtual void DrawDetailsArea();
    virtual void DrawExpandButtonCell();
    TcxGridMasterDataRowViewInfo* GetMasterRow() const;
};

class TcxGridExpandButtonCellPainter : public TcxGridCellsAreaPainter {
    LORVANE_CLASS(TcxGridExpandButtonCellPainter, TcxGridCellsAreaPainter)
public:
    using TcxGridCellsAreaPainter::TcxGridCellsAreaPainter;
    void DrawBorder(TcxBorder ABorder) override;
};

// A group row's caption: under an expanded row's expand button the next
// level's indent begins, so the line below stops short of it there.
class TcxGridGroupCellPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxGridGroupCellPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    void DrawBorder(TcxBorder ABorder) override;
};

class TcxGridGroupRowPainter : public TcxCustomGridRowPainter {
    LORVANE_CLASS(TcxGridGroupRowPainter, TcxCustomGridRowPainter)
public:
    using TcxCustomGridRowPainter::TcxCustomGridRowPainter;
    void DrawBackground() override {}
    void DoPaint() override;
    // The piece under an expanded row's button is painted as its indent.
    void DrawSeparator() override;
};

class TcxGridRowsPainter : public TcxCustomGridRecordsPainter {
    LORVANE_CLASS(TcxGridRowsPainter, TcxCustomGridRecordsPainter)
public:
    using TcxCustomGridRecordsPainter::TcxCustomGridRecordsPainter;
    void Paint() override;
    void DrawDataRowCells(TcxGridDataRowViewInfo* ARowViewInfo);
};

class TcxGridTablePainter : public TcxCustomGridTablePainter {
    LORVANE_CLASS(TcxGridTablePainter, TcxCustomGridTablePainter)
public:
    using TcxCustomGridTablePainter::TcxCustomGridTablePainter;
    void PaintContent() override;
    bool CanScrollWindow(int ADistance, int DX, int DY) override;
    void DrawRecords() override;
    void ScrollRecords(int ADistance) override;
    void ScrollPixels(int DX, int DY) override;
    // ---- virtual operations, in their order ----
    virtual void DrawFooter();
    virtual void DrawGroupByBox();
    virtual void DrawHeader();
    virtual void DrawIndicator();

    // Gathers a grid line while the rows are painted; False outside that.
    bool AddGridLine(const TRect& R) override;
    // The polyline points of the gathered lines, two per line.
    static void GridLinePoints(const std::vector<TRect>& ALines, std::vector<TPoint>& APoints);

    // Only while DrawRecords runs.
    std::unique_ptr<std::vector<TRect>> LineRects;
};
