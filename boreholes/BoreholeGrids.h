#pragma once
// The columns of the borehole and test-hole windows' and views' grids,
// made from a list.

#include <vector>

#include "ui/data/cxCustomData.h"

class TcxGridDBTableView;

// One column: its field, editor, drop-down items and footer; an empty
// caption takes the field's.
struct TGridColumn {
    const char* FieldName;
    TClass Properties = nullptr;
    std::vector<String> Items = {};
    bool Editing = true;
    TcxSummaryKind Summary = skNone;
    const char* SummaryFormat = "";
    const char* Caption = "";
};

// The columns in order, made by the program's one column maker; a column
// with items gets them in its drop-down list.
void AddGridColumns(TcxGridDBTableView* View, const std::vector<TGridColumn>& Columns);
// A view that shows its rows and changes none of them, one column per field.
void ShowReadOnly(TcxGridDBTableView* View);
