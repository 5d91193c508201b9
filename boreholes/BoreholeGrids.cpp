#include "boreholes/BoreholeGrids.h"

#include "app/DataGrids.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"

namespace {
const int kCountColumnMinWidth = 64;
}  // namespace

void AddGridColumns(TcxGridDBTableView* View, const std::vector<TGridColumn>& Columns)
{
    // The view lays itself out once for all its columns, and a list tells
    // its editor once of all its items, not after each.
    View->BeginUpdate();
    auto done = guard::on_exit([View] { View->EndUpdate(); });
    for (const TGridColumn& c : Columns) {
        TcxGridDBColumn* column =
            AddDBColumn(View, {c.FieldName, c.Caption[0] ? c.Caption : nullptr, 0, c.Properties, c.Summary, c.SummaryFormat});
        column->GetOptions()->SetEditing(c.Editing);
        // A column as narrow as its field (a blow count) would cut the
        // count below it short; this width holds "总数:" and four digits.
        if (c.Summary == skCount) column->SetMinWidth(kCountColumnMinWidth);
        if (!c.Items.empty()) {
            TStrings* items = static_cast<TcxComboBoxProperties*>(column->GetOwnProperties())->GetItems();
            items->BeginUpdate();
            auto told = guard::on_exit([items] { items->EndUpdate(); });
            for (const String& item : c.Items) items->Add(item);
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
