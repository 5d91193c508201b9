#pragma once
// Where the parts of a table view lie on its site: the level indents of
// grouped and master rows, the grid lines, the heights rows need and the
// widths columns take.

#include "ui/foundation/cxCanvas.h"
#include "ui/grid/cxGridViewParts.h"

class TcxGridColumn;
class TcxGridTableView;

class TcxGridTableViewInfo : public TcxCustomGridViewInfo {
    LORVANE_CLASS(TcxGridTableViewInfo, TcxCustomGridViewInfo)
public:
    using TcxCustomGridViewInfo::TcxCustomGridViewInfo;

    // ---- virtual operations, in their order ----
    virtual void CalculateExpandButtonParams();
    virtual int GetLevelIndentsWidth() { return GetLevelCount() * LevelIndent; }
    virtual int GetGridLineWidth() { return 1; }
    virtual TColor GetGridLineColor();
    // Grouping levels (the innermost one draws no indent with the Office 2003
    // look) and one more for the expand buttons of master rows.
    virtual int GetLevelCount();
    virtual TcxBorders GetCellBorders(bool AIsRightmost);
    virtual int GetVisibleLevel(int ALevel);

    TcxGridTableView* GetGridView() const;
    // The smallest heights the options let a data and a group row take.
    int GetDataRowMinHeight() { return CalculateDataRowHeight(); }
    int GetGroupRowMinHeight() { return CalculateGroupRowHeight(true); }
    int CalculateDataRowHeight();
    int CalculateGroupRowHeight(bool AMinHeight);
    // The width a column takes in this layout.
    int GetColumnWidth(TcxGridColumn* AColumn);
    // The grid lines the column's cells draw beside their content.
    int GetColumnGridLinesWidth(TcxGridColumn* AColumn);
    // The widest a header, footer or row needs the column.
    int GetColumnBestFitWidth(TcxGridColumn* AColumn);

    int ExpandButtonOffset = 3;
    int LevelIndent = 0;
};
