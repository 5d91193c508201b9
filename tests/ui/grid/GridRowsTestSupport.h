#pragma once
// A table view whose records lie in rows 20 pixels high from the top of the
// site, each item a column 50 pixels wide: enough of a layout for the
// controller's keys, paging, mouse and dragging. Records without cells
// (group rows) show an expand button in their first 16 pixels.

#include <vector>

#include "tests/ui/grid/GridTableTestSupport.h"

namespace gridtest {

constexpr int RowHeight = 20;
constexpr int ColumnWidth = 50;

// Stands for the data cells: a press focuses the record and the item, as a
// data cell does.
class TTestRowsCell : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TTestRowsCell, TcxCustomGridViewCellViewInfo)
public:
    using TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo;
    TClass GetHitTestClass() override { return ClassOf<TcxGridRecordCellHitTest>(); }
    bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState) override
    {
        auto* hit = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
        if (AButton != mbLeft || !hit || !hit->CanClick()) return false;
        TcxCustomGridRecord* record = hit->GetHitRecord();
        if (!record) return false;
        record->SetFocused(true);
        if (auto* cell = dynamic_cast<TcxGridRecordCellHitTest*>(hit))
            if (cell->Item) cell->Item->SetFocused(true);
        return true;
    }
};

class TTestRowsViewInfo : public TTestViewInfo, public IcxGridRecordsArea {
    LORVANE_CLASS(TTestRowsViewInfo, TTestViewInfo)
public:
    explicit TTestRowsViewInfo(TcxCustomGridView* AGridView) : TTestViewInfo(AGridView), Cell(this) {}

    TcxCustomGridTableView* TableView() const { return static_cast<TcxCustomGridTableView*>(GetGridView()); }
    int RowCount() const { return TableView()->GetTableViewData()->RowRecordCount(); }
    int Top() const { return std::max(TableView()->GetTableController()->GetTopRecordIndex(), 0); }

    TRect GetRecordsAreaBounds() override { return GetClientBounds(); }
    int Fit() { return GetRecordsAreaBounds().Height() / RowHeight; }
    int GetVisibleRecordCount() override { return std::max(0, std::min(Fit(), RowCount() - Top())); }
    int GetPageRecordCount(int ARecordIndex, bool ACalculateDown) override
    {
        return std::min(Fit(), ACalculateDown ? RowCount() - ARecordIndex : ARecordIndex + 1);
    }
    bool OffsetRecords(int ADelta) override
    {
        Offsets.push_back(ADelta);
        return true;
    }
    // Where row ARow is shown now, in site coordinates.
    TPoint RowPoint(int ARow, int AColumn = 0)
    {
        const TRect area = GetRecordsAreaBounds();
        return TPoint{area.left + AColumn * ColumnWidth + 20, area.top + (ARow - Top()) * RowHeight + 10};
    }

    TcxCustomGridHitTest* DoGetHitTest(const TPoint& P) override
    {
        const TRect area = GetRecordsAreaBounds();
        const int row = P.y >= area.top ? Top() + (P.y - area.top) / RowHeight : -1;
        if (!PtInRect(&area, P) || row < 0 || row >= RowCount() || row - Top() >= Fit())
            return TTestViewInfo::DoGetHitTest(P);
        TcxCustomGridRecord* record = TableView()->GetTableViewData()->GetRowRecord(row);
        TcxGridRecordHitTest* hit;
        if (!record->GetHasCells() && P.x - area.left < 16) {
            hit = TcxCustomGridHitTest::Instance<TcxGridExpandButtonHitTest>(P);
        } else {
            const int column = (P.x - area.left) / ColumnWidth;
            if (record->GetHasCells() && column < TableView()->GetVisibleItemCount()) {
                auto* cell = TcxCustomGridHitTest::Instance<TcxGridRecordCellHitTest>(P);
                cell->Item = TableView()->GetVisibleItem(column);
                hit = cell;
            } else {
                hit = TcxCustomGridHitTest::Instance<TcxGridRecordHitTest>(P);
            }
        }
        InitHitTest(hit);
        hit->SetHitRecord(record);
        hit->ViewInfo = &Cell;
        return hit;
    }

    TTestRowsCell Cell;
    std::vector<int> Offsets;
};

// Counts what the site's scrolling and the drag-step timer ask for.
class TTestRowsController : public TcxCustomGridTableController {
    LORVANE_CLASS(TTestRowsController, TcxCustomGridTableController)
public:
    using TcxCustomGridTableController::TcxCustomGridTableController;
    void Scroll(TScrollBarKind AKind, TScrollCode ACode, int&) override
    {
        if (AKind == sbVertical) ScrollRecords(ACode == scLineDown, 1);
        Scrolls.push_back(ACode == scLineDown ? 4 : 3);
    }
    bool CanDragScroll(int) override { return DragScrollAllowed; }
    void DoScrollStep(int ADirection) override { Steps.push_back(ADirection); }
    std::vector<int> Scrolls;
    std::vector<int> Steps;
    bool DragScrollAllowed = true;
};

class TTestRowsView : public TTestTableView {
    LORVANE_CLASS(TTestRowsView, TTestTableView)
public:
    using TTestTableView::TTestTableView;
    TTestRowsViewInfo* Rows() const { return static_cast<TTestRowsViewInfo*>(GetViewInfo()); }
    TTestRowsController* Controller() const { return static_cast<TTestRowsController*>(GetController()); }

protected:
    TClass GetControllerClass() override { return ClassOf<TTestRowsController>(); }
    TClass GetViewInfoClass() override { return ClassOf<TTestRowsViewInfo>(); }
    // Its rows are no table view info, so the table painter must not paint them.
    TClass GetPainterClass() override { return ClassOf<TcxCustomGridPainter>(); }
};

}  // namespace gridtest
