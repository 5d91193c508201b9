#pragma once
// The painters of a table view: they draw what its view info laid out.

#include "ui/grid/cxGridViewParts.h"

class TcxGridTablePainter : public TcxCustomGridPainter {
    LORVANE_CLASS(TcxGridTablePainter, TcxCustomGridPainter)
public:
    using TcxCustomGridPainter::TcxCustomGridPainter;
};
