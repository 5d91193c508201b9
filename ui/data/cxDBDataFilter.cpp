// The filter of a dataset-bound controller, which can hand its conditions to
// the dataset's own filter instead of testing the loaded records.

#include "platform/classes/TypInfo.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDBDataUtils.h"

// Builds the filter criteria and items of a dataset-bound controller and decides who does the
// filtering: the controller on its loaded records, or the dataset through its own filter. A
// property setter that alters a value calls Changed, and DoChanged then settles a pending edit,
// calls OnBeforeChange, and passes text, options and the filtered state to ApplyToDataSet if
// automatic filtering is in effect. IsFiltering reads the same settings, so records are not tested
// locally when the handler or the dataset has taken over.
TcxDBDataFilterCriteria::TcxDBDataFilterCriteria(TcxCustomDataController* AController)
    : TcxDataFilterCriteria(AController)
{
    // A function-local static runs its initializer once, so the first instance publishes the
    // properties and later ones skip it.
    static const bool published = [] {
        using T = TcxDBDataFilterCriteria;
        PublishBool<T>("AutoDataSetFilter", &T::GetAutoDataSetFilter, &T::SetAutoDataSetFilter, false);
        PublishBool<T>("IgnoreOrigin", &T::GetIgnoreOrigin, &T::SetIgnoreOrigin, true);
        PublishStr<T>("DateTimeFormat", &T::GetDateTimeFormat, &T::SetDateTimeFormat);
        PublishField<T>("SupportedLike", &T::SupportedLike, true);
        PublishField<T>("TranslateBetween", &T::TranslateBetween, false);
        PublishField<T>("TranslateIn", &T::TranslateIn, false);
        return true;
    }();
    (void)published;
}

TcxFilterOperatorClass TcxDBDataFilterCriteriaItem::GetFilterOperatorClass()
{
    TcxFilterOperatorClass result = TcxDataFilterCriteriaItem::GetFilterOperatorClass();
    auto* controller = dynamic_cast<TcxDBDataController*>(OwnerController());
    // With any other controller the inherited operator class stands, as it does when no adapter is
    // found for the dataset.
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
    // Smart refresh overrides the stored flag: with FAutoDataSetFilter true and smart refresh on,
    // this is false and the dataset's filter is left alone.
    return FAutoDataSetFilter && !GetController()->IsSmartRefresh();
}

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(bool Value)
{
    if (FAutoDataSetFilter == Value) return;
    FAutoDataSetFilter = Value;
    Changed();
}

void TcxDBDataFilterCriteria::SetIgnoreOrigin(bool Value)
{
    if (FIgnoreOrigin == Value) return;
    FIgnoreOrigin = Value;
    Changed();
}

void TcxDBDataFilterCriteria::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxDBDataFilterCriteria*>(Source);
    // A source of another kind has no dataset settings, so only the inherited part is copied.
    if (!source) {
        TcxDataFilterCriteria::Assign(Source);
        return;
    }
    BeginUpdate();
    // The guard pairs BeginUpdate with EndUpdate even when a copy step throws.
    auto done = guard::on_exit([&] { EndUpdate(); });
    TcxDataFilterCriteria::Assign(Source);
    SetAutoDataSetFilter(source->FAutoDataSetFilter);
    SetIgnoreOrigin(source->FIgnoreOrigin);
}

void TcxDBDataFilterCriteria::AssignEvents(TPersistent* ASource)
{
    TcxDataFilterCriteria::AssignEvents(ASource);
    if (auto* source = dynamic_cast<TcxDBDataFilterCriteria*>(ASource)) {
        // Handlers are copied even when empty, so a source without OnBeforeChange clears this
        // one's, which also alters the result of IsFiltering.
        OnBeforeChange = source->OnBeforeChange;
        OnFormatFilterTextValue = source->OnFormatFilterTextValue;
    }
}

void TcxDBDataFilterCriteria::RestoreDefaults()
{
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    TcxDataFilterCriteria::RestoreDefaults();
    // These values must match the defaults published in the constructor.
    SetAutoDataSetFilter(false);
    SetIgnoreOrigin(true);
}

bool TcxDBDataFilterCriteria::IsFiltering() const
{
    // An assigned OnBeforeChange is enough to stop local filtering, whatever the handler does.
    return TcxDataFilterCriteria::IsFiltering() && !OnBeforeChange && !IsAutoDataSetFilter();
}

String TcxDBDataFilterCriteria::DataSetFilterText()
{
    String text;
    GetFilterText(text);
    return text;
}

void TcxDBDataFilterCriteria::DoFormatFilterTextValue(TcxFilterCriteriaItem* AItem, const Variant& AValue,
                                                      String& AText)
{
    TcxDataFilterCriteria::DoFormatFilterTextValue(AItem, AValue, AText);
    // The handler comes last, so it receives the text the inherited formatting produced.
    if (OnFormatFilterTextValue) OnFormatFilterTextValue(this, AValue, AText);
}

void TcxDBDataFilterCriteria::ApplyToDataSet(TDataSet* ADataSet)
{
    const String text = DataSetFilterText();
    TFilterOptions options;
    if (GetOptions().Contains(fcoCaseInsensitive)) options += foCaseInsensitive;
    // An inactive filter still hands over its text but leaves filtering off; an active one with
    // empty text also gives false.
    const bool filtered = GetActive() && !text.empty();
    // The dataset is touched only when something differs: setting the
    // same filter again reloads nothing.
    if (ADataSet->GetFilter() == text && ADataSet->GetFilterOptions() == options &&
        ADataSet->GetFiltered() == filtered)
        return;
    ADataSet->DisableControls();
    auto enable = guard::on_exit([&] { ADataSet->EnableControls(); });
    ADataSet->SetFilter(text);
    ADataSet->SetFilterOptions(options);
    ADataSet->SetFilteredProp(filtered);
}

void TcxDBDataFilterCriteria::DoChanged()
{
    // A controller being made or torn down is not a dataset-bound one yet or
    // any more: nothing is handed on then.
    if (GetController()->IsDestroying()) return;
    // The cast is unchecked: past this point the controller must be a TcxDBDataController.
    auto* controller = static_cast<TcxDBDataController*>(GetController());
    TDataSet* ds = controller->GetDataSet();
    if (ds && (ds->GetState() == dsEdit || ds->GetState() == dsInsert)) {
        // If the pending edit cannot be settled and CheckBrowseMode throws, the filter is switched
        // off and the exception leaves before the dataset is touched.
        auto off = guard::on_failure([&] { SetActive(false); });
        controller->CheckBrowseMode();
    }
    // The handler runs before the dataset is refiltered and may receive a null dataset.
    if (OnBeforeChange && !controller->IsLoading()) OnBeforeChange(this, ds, DataSetFilterText());
    if (IsAutoDataSetFilter() && ds) ApplyToDataSet(ds);
    TcxDataFilterCriteria::DoChanged();
    // A dataset filtered under a synchronised view may leave no row focused:
    // the view would show no current record although the dataset has one.
    if (!controller->IsDestroying() && controller->GetProvider()->IsSyncMode() &&
        controller->GetFocusedRowIndex() < 0 && !controller->IsNewItemRowFocused())
        controller->ChangeFocusedRowIndex(0);
}
