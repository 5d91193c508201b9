#pragma once
// The grids of the borehole and test-hole windows and views: a table view
// over a data source filling its parent, its columns made from a list.

#include <vector>

#include "ui/data/cxCustomData.h"

class TComponent;
class TWinControl;
class TDataSource;
class TcxGrid;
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

// A grid named Name filling Parent, with one level showing a table view
// over Source (named Name + "DBTableView1"); answers the view.
TcxGridDBTableView* NewTableGrid(TComponent* Owner, TWinControl* Parent, const String& Name, TDataSource* Source,
                                 TcxGrid** Grid = nullptr);
void AddGridColumns(TcxGridDBTableView* View, const std::vector<TGridColumn>& Columns);
// A view that shows its rows and changes none of them, one column per field.
void ShowReadOnly(TcxGridDBTableView* View);
