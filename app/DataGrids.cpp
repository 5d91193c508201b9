// The program's grids over its tables.
#include "app/DataGrids.h"

#include "app/Shared.h"
#include "platform/controls/Controls.h"
#include "platform/db/DataSource.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridLevel.h"

// Owner owns the grid and its level, while Parent only shows the grid. The view appears because
// SetGridView hangs it on the level, whose name derives from the grid's: "cxGrid1" gives
// "cxGrid1Level1".
TcxGridDBTableView* AddDBTableView(TComponent* Owner, TWinControl* Parent, const String& GridName, const String& ViewName,
                                   TDataSource* Source, TcxGridTableViewStyleSheet* Sheet, TcxGrid** Grid)
{
    auto* grid = new TcxGrid(Owner);
    grid->SetName(GridName);
    grid->SetParent(Parent);
    grid->SetAlign(alClient);
    TcxGridLevel* level = grid->GetRootLevel()->Add(Owner);
    level->SetName(GridName + "Level1");
    // The cast holds because the class reference passed to CreateView names this same class.
    auto* view = static_cast<TcxGridDBTableView*>(grid->CreateView(ClassOf<TcxGridDBTableView>()));
    view->SetName(ViewName);
    level->SetGridView(view);
    if (Sheet) view->GetStyles()->SetStyleSheet(Sheet);
    view->GetDataController()->SetDataSource(Source);
    if (Grid) *Grid = grid;
    return view;
}

void SetRowKey(TcxGridDBTableView* View, const String& KeyFieldNames)
{
    TcxGridDBDataController* data = View->GetDataController();
    data->SetKeyFieldNames(KeyFieldNames);
    // Smart refresh finds rows by the key fields, so they are set first.
    data->GetDataModeController()->SetSmartRefresh(true);
}

// A null, zero or skNone entry in Look leaves that setting of the column untouched. Field "Dist"
// in view "cxGrid1DBTableView1" gives the name "cxGrid1DBTableView1Dist", so a field placed twice
// in one view would repeat a name.
TcxGridDBColumn* AddDBColumn(TcxGridDBTableView* View, const TDBColumnLook& Look)
{
    TcxGridDBColumn* column = View->CreateColumn();
    column->SetName(View->GetName() + Look.FieldName);
    column->GetDataBinding()->SetFieldName(Look.FieldName);
    if (Look.Caption) column->SetCaption(Look.Caption);
    if (Look.Width > 0) column->SetWidth(Look.Width);
    if (Look.Properties) column->SetPropertiesClass(Look.Properties);
    if (Look.Footer != skNone) {
        column->GetSummary()->SetFooterKind(Look.Footer);
        column->GetSummary()->SetFooterFormat(Look.FooterFormat);
    }
    return column;
}

// Needs a column whose own properties are of a text kind, so its editor class must be set first;
// otherwise the cast gives null and Format is dropped without a word.
void SetColumnDisplayFormat(TcxGridDBColumn* Column, const String& Format)
{
    if (auto* text = dynamic_cast<TcxCustomTextEditProperties*>(Column->GetOwnProperties())) text->SetDisplayFormat(Format);
}
