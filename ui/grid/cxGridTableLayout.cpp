#include "ui/grid/cxGridTableLayout.h"

#include <algorithm>

#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridTable.h"

TcxGridTableView* TcxGridTableViewInfo::GetGridView() const
{
    return static_cast<TcxGridTableView*>(TcxCustomGridViewInfo::GetGridView());
}

void TcxGridTableViewInfo::CalculateExpandButtonParams()
{
    ExpandButtonOffset = 3;
    LevelIndent = GetLookAndFeelPainter()->ExpandButtonExtent() + 2 * ExpandButtonOffset;
}

TColor TcxGridTableViewInfo::GetGridLineColor() { return GetGridView()->GetOptionsView()->GetGridLineColorValue(); }

int TcxGridTableViewInfo::GetLevelCount()
{
    TcxGridTableView* view = GetGridView();
    int count = view->GetGroupedColumnCount();
    if (count > 0 && view->GetOptionsView()->GetGroupRowStyle() == grsOffice11) --count;
    if (view->IsMaster()) ++count;
    return count;
}

int TcxGridTableViewInfo::GetVisibleLevel(int ALevel)
{
    TcxGridTableView* view = GetGridView();
    const int grouped = view->GetGroupedColumnCount();
    // The deepest records stand under Office 2003 group rows, which draw no indent.
    if (ALevel > 0 && ALevel == grouped && view->GetOptionsView()->GetGroupRowStyle() == grsOffice11) return ALevel - 1;
    return ALevel;
}

TcxBorders TcxGridTableViewInfo::GetCellBorders(bool AIsRightmost)
{
    switch (GetGridView()->GetOptionsView()->GetGridLines()) {
    case glBoth: return TcxBorders{bRight, bBottom};
    case glVertical: return TcxBorders{bRight};
    case glHorizontal: return AIsRightmost ? TcxBorders{bRight, bBottom} : TcxBorders{bBottom};
    case glNone: return TcxBorders{};
    }
    return TcxBorders{};
}

int TcxGridTableViewInfo::CalculateDataRowHeight()
{
    TcxGridTableView* view = GetGridView();
    TcxCanvas* canvas = GetCanvas();
    int height = 0;
    if (view->GetVisibleColumnCount() > 0) {
        for (int i = 0; i < view->GetVisibleColumnCount(); ++i) {
            TcxGridColumn* column = view->GetVisibleColumn(i);
            TcxViewParams params;
            column->GetStyles()->GetContentParams(nullptr, params);
            if (canvas) height = std::max(height, column->CalculateDefaultCellHeight(canvas, params.Font));
        }
    } else {
        TcxViewParams params;
        view->GetStyles()->GetViewParams(1, nullptr, nullptr, params);
        height = GetFontHeight(params.Font) + 4;
    }
    const TcxGridLines lines = view->GetOptionsView()->GetGridLines();
    if (lines == glBoth || lines == glHorizontal) height += GetGridLineWidth();
    return height;
}

int TcxGridTableViewInfo::CalculateGroupRowHeight(bool AMinHeight)
{
    TcxGridTableView* view = GetGridView();
    TcxViewParams params;
    view->GetStyles()->GetGroupParams(nullptr, 0, params);
    int height = std::max(GetFontHeight(params.Font), GetLookAndFeelPainter()->ExpandButtonExtent()) + 4;
    if (view->GetOptionsView()->GetGroupRowStyle() == grsStandard) {
        const TcxGridLines lines = view->GetOptionsView()->GetGridLines();
        if (lines == glBoth || lines == glHorizontal) height += GetGridLineWidth();
    } else {
        if (!AMinHeight) height *= 2;
        height += 2;
    }
    return height;
}

int TcxGridTableViewInfo::GetColumnWidth(TcxGridColumn* AColumn) { return AColumn->GetWidth(); }

int TcxGridTableViewInfo::GetColumnGridLinesWidth(TcxGridColumn* AColumn)
{
    const TcxBorders borders = GetCellBorders(AColumn->IsLast());
    return (borders.Contains(bLeft) ? GetGridLineWidth() : 0) + (borders.Contains(bRight) ? GetGridLineWidth() : 0);
}

int TcxGridTableViewInfo::GetColumnBestFitWidth(TcxGridColumn*) { return 0; }
