#include "ui/grid/cxGridTableOptions.h"

#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

namespace {

TcxCustomGridTableView* OptionsTableView(const TcxCustomGridOptions* AOptions)
{
    return static_cast<TcxCustomGridTableView*>(AOptions->GetGridView());
}

}  // namespace

void TcxCustomGridTableOptionsBehavior::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableOptionsBehavior*>(Source)) {
        SetAlwaysShowEditor(source->GetAlwaysShowEditor());
        SetBestFitMaxRecordCount(source->GetBestFitMaxRecordCount());
        SetCopyCaptionsToClipboard(source->GetCopyCaptionsToClipboard());
        SetDragDropText(source->GetDragDropText());
        SetDragFocusing(source->GetDragFocusing());
        SetDragHighlighting(source->GetDragHighlighting());
        SetDragOpening(source->GetDragOpening());
        SetDragScrolling(source->GetDragScrolling());
        SetFocusCellOnCycle(source->GetFocusCellOnCycle());
        SetFocusCellOnTab(source->GetFocusCellOnTab());
        SetFocusFirstCellOnNewRecord(source->GetFocusFirstCellOnNewRecord());
        SetGoToNextCellOnEnter(source->GetGoToNextCellOnEnter());
        SetImmediateEditor(source->GetImmediateEditor());
        SetIncSearch(source->GetIncSearch());
        SetPullFocusing(source->GetPullFocusing());
    }
    TcxCustomGridOptionsBehavior::Assign(Source);
}

void TcxCustomGridTableOptionsBehavior::SetFocusCellOnTab(bool Value)
{
    if (!ChangeGridOption(this, FFocusCellOnTab, Value, vcProperty)) return;
    if (TcxGridSite* site = OptionsTableView(this)->GetSite()) {
        TcxControlKeys keys = site->GetKeys();
        if (Value) keys.Include(ckTab);
        else keys.Exclude(ckTab);
        site->SetKeys(keys);
    }
}

void TcxCustomGridTableOptionsBehavior::SetIncSearch(bool Value)
{
    if (FIncSearch == Value) return;
    if (!Value) OptionsTableView(this)->GetTableController()->CancelIncSearching();
    ChangeGridOption(this, FIncSearch, Value, vcProperty);
}

void TcxCustomGridTableOptionsCustomize::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableOptionsCustomize*>(Source)) {
        SetItemFiltering(source->GetItemFiltering());
        SetItemGrouping(source->GetItemGrouping());
        SetItemHiding(source->GetItemHiding());
        SetItemMoving(source->GetItemMoving());
        SetItemSorting(source->GetItemSorting());
    }
    TcxCustomGridOptions::Assign(Source);
}

void TcxCustomGridTableOptionsData::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableOptionsData*>(Source)) {
        SetAppending(source->GetAppending());
        SetCancelOnExit(source->GetCancelOnExit());
        SetDeleting(source->GetDeleting());
        SetDeletingConfirmation(source->GetDeletingConfirmation());
        SetEditing(source->GetEditing());
        SetInserting(source->GetInserting());
    }
    TcxCustomGridOptionsData::Assign(Source);
}

void TcxCustomGridTableOptionsData::SetEditing(bool Value)
{
    if (FEditing == Value) return;
    // The open editor closes before editing is refused.
    if (!Value) OptionsTableView(this)->GetTableController()->SetEditingItem(nullptr);
    ChangeGridOption(this, FEditing, Value, vcProperty);
}

void TcxCustomGridTableOptionsSelection::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableOptionsSelection*>(Source)) {
        SetCellSelect(source->GetCellSelect());
        SetHideFocusRectOnExit(source->GetHideFocusRectOnExit());
        SetHideSelection(source->GetHideSelection());
        SetInvertSelect(source->GetInvertSelect());
        SetMultiSelect(source->GetMultiSelect());
        SetUnselectFocusedRecordOnExit(source->GetUnselectFocusedRecordOnExit());
    }
    TcxCustomGridOptionsSelection::Assign(Source);
}

void TcxCustomGridTableOptionsSelection::SetCellSelect(bool Value)
{
    if (FCellSelect == Value) return;
    FCellSelect = Value;
    TcxCustomGridTableView* view = OptionsTableView(this);
    TcxCustomGridTableController* controller = view->GetTableController();
    if (!Value) controller->SetFocusedItem(nullptr);
    else if (!controller->GetFocusedItem()) controller->FocusNextItem(-1, true, false, false);
    Changed(vcProperty);
}

bool TcxCustomGridTableOptionsSelection::GetMultiSelect() const
{
    return OptionsTableView(this)->GetDataController()->GetMultiSelect();
}

void TcxCustomGridTableOptionsSelection::SetMultiSelect(bool Value)
{
    if (GetMultiSelect() == Value) return;
    OptionsTableView(this)->GetDataController()->SetMultiSelect(Value);
    Changed(vcProperty);
}

void TcxCustomGridTableOptionsView::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableOptionsView*>(Source)) SetShowEditButtons(source->GetShowEditButtons());
    TcxCustomGridOptionsView::Assign(Source);
}

void TcxCustomGridTableFiltering::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableFiltering*>(Source)) {
        SetItemMRUItemsList(source->GetItemMRUItemsList());
        SetItemMRUItemsListCount(source->GetItemMRUItemsListCount());
    }
    TcxCustomGridOptions::Assign(Source);
}

void TcxCustomGridTableFiltering::SetItemMRUItemsListCount(int Value)
{
    if (Value < 0) Value = 0;
    if (FItemMRUItemsListCount == Value) return;
    FItemMRUItemsListCount = Value;
    TcxCustomGridTableView* view = OptionsTableView(this);
    for (int i = 0; i < view->GetItemCount(); ++i)
        if (TcxGridItemDataBinding* binding = view->GetItem(i)->GetDataBinding())
            binding->GetFilterMRUValueItems()->SetMaxCount(Value);
    Changed(vcProperty);
}
