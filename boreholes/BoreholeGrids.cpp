#include "boreholes/BoreholeGrids.h"

#include "app/DataGrids.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"

void AddGridColumns(TcxGridDBTableView* View, const std::vector<TGridColumn>& Columns)
{
    for (const TGridColumn& c : Columns) {
        TcxGridDBColumn* column =
            AddDBColumn(View, {c.FieldName, c.Caption[0] ? c.Caption : nullptr, 0, c.Properties, c.Summary, c.SummaryFormat});
        column->GetOptions()->SetEditing(c.Editing);
        if (!c.Items.empty()) {
            auto* list = static_cast<TcxComboBoxProperties*>(column->GetOwnProperties());
            for (const String& item : c.Items) list->GetItems()->Add(item);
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
