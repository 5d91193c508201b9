#pragma once
// Painters of a table view: the filter box and its buttons, data cells
// through their editor view info, records, the records area, the
// navigator's place, and the view painter every table view starts from,
// which also scrolls the site when the records move.

#include <memory>

#include "ui/grid/cxGridViewParts.h"

class TcxCustomGridRecordsViewInfo;
class TcxCustomGridRecordViewInfo;
class TcxCustomGridTableView;
class TcxCustomGridTableViewInfo;
class TcxGridFilterViewInfo;
class TcxGridTableDataCellViewInfo;

// A band above or below the records.
class TcxCustomGridPartPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxCustomGridPartPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
};

// A painted button is cut out of the clip region: nothing later covers it.
class TcxCustomGridFilterButtonPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxCustomGridFilterButtonPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    bool NeedsExcludeFromClipRect() override { return true; }
};

class TcxGridFilterCloseButtonPainter : public TcxCustomGridFilterButtonPainter {
    LORVANE_CLASS(TcxGridFilterCloseButtonPainter, TcxCustomGridFilterButtonPainter)
public:
    using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;
    void DrawContent() override;
};

class TcxGridFilterActivateButtonPainter : public TcxCustomGridFilterButtonPainter {
    LORVANE_CLASS(TcxGridFilterActivateButtonPainter, TcxCustomGridFilterButtonPainter)
public:
    using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;
    void DrawContent() override;
};

class TcxGridFilterDropDownButtonPainter : public TcxCustomGridFilterButtonPainter {
    LORVANE_CLASS(TcxGridFilterDropDownButtonPainter, TcxCustomGridFilterButtonPainter)
public:
    using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;
    void DrawContent() override;
};

// A look-and-feel button with the cell's caption: no cell background and no
// custom draw.
class TcxGridFilterCustomizeButtonPainter : public TcxCustomGridFilterButtonPainter {
    LORVANE_CLASS(TcxGridFilterCustomizeButtonPainter, TcxCustomGridFilterButtonPainter)
public:
    using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;
    void DoPaint() override;
};

// The filter text looks like a link while the mouse is over it.
class TcxGridFilterPainter : public TcxCustomGridPartPainter {
    LORVANE_CLASS(TcxGridFilterPainter, TcxCustomGridPartPainter)
public:
    using TcxCustomGridPartPainter::TcxCustomGridPartPainter;
    virtual void DrawButtons();
    bool NeedsExcludeFromClipRect() override { return true; }
    void DoPaint() override;
    void BeforeDrawText() override;
    void AfterDrawText() override;

    bool AddedUnderline = false;
};

class TcxGridTableDataCellPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxGridTableDataCellPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    virtual void DrawCellFocusRect();
    void DrawContent() override;
    void DoPaint() override;
    TcxGridTableDataCellViewInfo* GetDataCell() const;
};

// A record paints only its own parts; its cells paint themselves.
class TcxCustomGridRecordPainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxCustomGridRecordPainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    virtual void DrawExpandButton();
    virtual bool DrawExpandButtonBeforePaint();
    virtual void DrawRecordFocusRect();
    void BeforePaint() override;
    void DrawBackground() override;
    void DoPaint() override {}
    void DrawFocusRect() override;
    TcxCustomGridRecordViewInfo* GetRecordViewInfo() const;
};

class TcxCustomGridRecordsPainter : public TObject {
    LORVANE_CLASS(TcxCustomGridRecordsPainter, TObject)
public:
    virtual void Paint();
    TcxCustomGridRecordsPainter(TcxCanvas* ACanvas, TcxCustomGridRecordsViewInfo* AViewInfo)
        : Canvas(ACanvas), ViewInfo(AViewInfo)
    {
    }
    TcxCanvas* Canvas;
    TcxCustomGridRecordsViewInfo* ViewInfo;
};

class TcxNavigatorSitePainter : public TcxCustomGridCellPainter {
    LORVANE_CLASS(TcxNavigatorSitePainter, TcxCustomGridCellPainter)
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    bool NeedsExcludeFromClipRect() override { return true; }
};

class TcxCustomGridTablePainter : public TcxCustomGridPainter {
    LORVANE_CLASS(TcxCustomGridTablePainter, TcxCustomGridPainter)
public:
    using TcxCustomGridPainter::TcxCustomGridPainter;

    // ---- virtual operations, in their order ----
    virtual bool CanScrollWindow(int ADistance, int DX, int DY);
    virtual void DrawFilterBar();
    virtual void DrawNoDataText();
    virtual void DrawNavigator();
    virtual void DrawRecords();
    virtual void ScrollRecords(int ADistance);
    virtual void ScrollPixels(int DX, int DY);

    void BeforePaint() override;
    void PaintContent() override;
    void DrawFocusRect(const TRect& R, bool AHideFocusRect) override;
    void DrawBackground() override;

    // After the view info moved its records or pixels.
    void ScrollData(int ADistance, int DX, int DY);
    TcxCustomGridTableView* GetTableView() const;
    TcxCustomGridTableViewInfo* GetTableViewInfo() const;
};
