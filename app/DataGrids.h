#pragma once
// The program's grids over its tables: one table view in a grid placed on
// a window, its columns bound to fields by name, footers and display
// formats as each window's layout gives them.

#include "platform/classes/ClassRefs.h"
#include "platform/rtl/System.h"
#include "ui/data/cxCustomData.h"

class TComponent;
class TDataSource;
class TWinControl;
class TcxGrid;
class TcxGridDBColumn;
class TcxGridDBTableView;
class TcxGridTableViewStyleSheet;

// A grid aligned to fill Parent, showing one table view named ViewName
// over Source in the looks of Sheet (the data module's, which every grid of
// the program shares; none leaves the view's own); the grid answers in Grid
// when asked.
TcxGridDBTableView* AddDBTableView(TComponent* Owner, TWinControl* Parent, const String& GridName, const String& ViewName,
                                   TDataSource* Source, TcxGridTableViewStyleSheet* Sheet, TcxGrid** Grid = nullptr);

// The view tells the table's rows apart by the table's key: a post then
// reads its own row again instead of the whole table.
void SetRowKey(TcxGridDBTableView* View, const String& KeyFieldNames);

// One column of a window's layout: the field, its caption and width (0
// keeps the field's), its editor (none: the field's own text), and a footer.
struct TDBColumnLook {
    const char* FieldName;
    const char* Caption;
    int Width = 0;
    TClass Properties = nullptr;
    TcxSummaryKind Footer = skNone;
    const char* FooterFormat = "";
};

// A column of View for Look, named after the view and the field.
TcxGridDBColumn* AddDBColumn(TcxGridDBTableView* View, const TDBColumnLook& Look);

// The calculator or text column shows its numbers in Format.
void SetColumnDisplayFormat(TcxGridDBColumn* Column, const String& Format);
