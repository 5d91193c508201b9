#include "boreholes/BoreholeGrids.h"

#include "platform/controls/Controls.h"
#include "platform/db/DataSource.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridLevel.h"

TcxGridDBTableView* NewTableGrid(TComponent* Owner, TWinControl* Parent, const String& Name, TDataSource* Source,
                                 TcxGrid** Grid)
{
    auto* grid = new TcxGrid(Owner);
    grid->SetName(Name);
    grid->SetParent(Parent);
    grid->SetAlign(alClient);
    TcxGridLevel* level = grid->GetRootLevel()->Add(Owner);
    level->SetName(Name + "Level1");
    auto* view = static_cast<TcxGridDBTableView*>(grid->CreateView(ClassOf<TcxGridDBTableView>()));
    view->SetName(Name + "DBTableView1");
    level->SetGridView(view);
    view->GetDataController()->SetDataSource(Source);
    if (Grid) *Grid = grid;
    return view;
}

void AddGridColumns(TcxGridDBTableView* View, const std::vector<TGridColumn>& Columns)
{
    for (const TGridColumn& c : Columns) {
        TcxGridDBColumn* column = View->CreateColumn();
        column->SetName(View->GetName() + c.FieldName);
        column->GetDataBinding()->SetFieldName(c.FieldName);
        if (c.Caption[0]) column->SetCaption(c.Caption);
        column->GetOptions()->SetEditing(c.Editing);
        if (c.Properties) column->SetPropertiesClass(c.Properties);
        if (!c.Items.empty()) {
            auto* list = static_cast<TcxComboBoxProperties*>(column->GetOwnProperties());
            for (const String& item : c.Items) list->GetItems()->Add(item);
        }
        if (c.Summary != skNone) {
            column->GetSummary()->SetFooterKind(c.Summary);
            column->GetSummary()->SetFooterFormat(c.SummaryFormat);
        }
    }
}

void ShowReadOnly(TcxGridDBTableView* View)
{
    View->GetOptionsData()->SetEditing(false);
    View->GetOptionsData()->SetInserting(false);
    View->GetOptionsData()->SetAppending(false);
    View->GetOptionsData()->SetDeleting(false);
    View->GetOptionsView()->SetGroupByBox(false);
    View->GetDataController()->CreateAllItems();
}
