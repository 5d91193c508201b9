// The filter of a dataset-bound controller, which can hand its conditions to
// the dataset's own filter instead of testing the loaded records.

#include "platform/db/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDBDataUtils.h"

TcxFilterOperatorClass TcxDBDataFilterCriteriaItem::GetFilterOperatorClass()
{
    TcxFilterOperatorClass result = TcxDataFilterCriteriaItem::GetFilterOperatorClass();
    auto* controller = dynamic_cast<TcxDBDataController*>(OwnerController());
    if (!controller) return result;
    if (TcxDBFilterOperatorAdapter* adapter = GetFilterOperatorAdapter(controller->GetDataSet()))
        adapter->PrepareOperatorClass(this, controller->GetDataSet(), result);
    return result;
}

TcxFilterCriteriaItem* TcxDBDataFilterCriteria::CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                           TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                                           const String& ADisplayValue)
{
    return new TcxDBDataFilterCriteriaItem(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

bool TcxDBDataFilterCriteria::IsAutoDataSetFilter() const
{
    return FAutoDataSetFilter && !GetController()->IsSmartRefresh();
}

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(bool Value)
{
    if (FAutoDataSetFilter == Value) return;
    FAutoDataSetFilter = Value;
    Changed();
}

bool TcxDBDataFilterCriteria::IsFiltering() const
{
    return TcxDataFilterCriteria::IsFiltering() && !IsAutoDataSetFilter();
}

String TcxDBDataFilterCriteria::DataSetFilterText()
{
    String text;
    GetFilterText(text);
    return text;
}

void TcxDBDataFilterCriteria::DoChanged()
{
    if (GetController()->IsDestroying()) return;
    auto* controller = static_cast<TcxDBDataController*>(GetController());
    TDataSet* ds = controller->GetDataSet();
    if (ds && (ds->GetState() == dsEdit || ds->GetState() == dsInsert)) {
        auto off = OnFailure([&] { SetActive(false); });
        controller->CheckBrowseMode();
    }
    if (IsAutoDataSetFilter() && ds) {
        const String text = DataSetFilterText();
        TFilterOptions options;
        if (GetOptions().Contains(fcoCaseInsensitive)) options += foCaseInsensitive;
        const bool filtered = GetActive() && !text.empty();
        // The dataset is touched only when something differs: setting the
        // same filter again reloads nothing.
        if (ds->GetFilter() != text || ds->GetFilterOptions() != options || ds->GetFiltered() != filtered) {
            ds->DisableControls();
            auto enable = OnExit([&] { ds->EnableControls(); });
            ds->SetFilter(text);
            ds->SetFilterOptions(options);
            ds->SetFilteredProp(filtered);
        }
    }
    TcxDataFilterCriteria::DoChanged();
}
