/*
 * Links summary objects to columns in two ways: by a stored name in a saved layout and by a
 * published reference in a form. The functions in gridsummary do the layout work for both classes,
 * writing the item's name and later finding the item from it.
 */
#include "ui/grid/cxGridTableSummary.h"

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridTable.h"

namespace gridsummary {

bool GetProperties(TStrings* AProperties)
{
    AProperties->Add("Column");
    return true;
}

void GetPropertyValue(TObject* AItemLink, const String& AName, Variant& AValue)
{
    // Any other property name leaves AValue untouched. A missing link, or one that is not a table
    // item, gives an empty string, which FindColumn reads back as no column.
    if (AName != "Column") return;
    auto* item = dynamic_cast<TcxCustomGridTableItem*>(AItemLink);
    AValue = Variant(item ? item->GetObjectName() : String());
}

TObject* FindColumn(TcxDataSummary* ASummary, const Variant& AValue)
{
    TcxCustomGridTableView* view = ASummary ? gridviewdata::ViewOf(ASummary->GetController()) : nullptr;
    const String name = AValue.AsString();
    // An item without a name is stored by no name: nothing names it.
    if (!view || name.empty()) return nullptr;
    // Names win over IDs: the text "12" first looks for an item of that name, and only if there is
    // none is it read as ID 12.
    if (TcxCustomGridTableItem* item = view->FindItemByName(name)) return item;
    int id = 0;
    return TryStrToInt(name, id) ? view->FindItemByID(id) : nullptr;
}

}  // namespace gridsummary

TcxGridTableSummaryItem::TcxGridTableSummaryItem(TCollection* ACollection) : TcxGridSummaryColumnObject(ACollection)
{
    // Registration happens when the first object is constructed and is not repeated for later
    // ones.
    static const bool published = [] {
        using C = TcxGridTableSummaryItem;
        PublishReference<C, TcxGridColumn>("Column", &C::GetColumn, &C::SetColumn);
        return true;
    }();
    (void)published;
}

TcxGridTableSummaryGroupItemLink::TcxGridTableSummaryGroupItemLink(TCollection* ACollection)
    : TcxGridSummaryColumnObject(ACollection)
{
    static const bool published = [] {
        using C = TcxGridTableSummaryGroupItemLink;
        PublishReference<C, TcxGridColumn>("Column", &C::GetColumn, &C::SetColumn);
        return true;
    }();
    (void)published;
}

// Null both without a link and when the linked item is not a TcxGridColumn.
TcxGridColumn* TcxGridTableSummaryItem::GetColumn() const { return dynamic_cast<TcxGridColumn*>(GetItemLink()); }
void TcxGridTableSummaryItem::SetColumn(TcxGridColumn* Value) { SetItemLink(Value); }

TcxGridColumn* TcxGridTableSummaryGroupItemLink::GetColumn() const { return dynamic_cast<TcxGridColumn*>(GetItemLink()); }
void TcxGridTableSummaryGroupItemLink::SetColumn(TcxGridColumn* Value) { SetItemLink(Value); }

TcxDataSummary* TcxGridTableSummaryGroupItemLink::GetOwnerSummary() const
{
    // A link reaches the summary through its group, one step further than a summary item does.
    // Outside a collection there is none, and FindColumn then finds nothing.
    return GetCollection() ? GetCollection()->GetSummaryGroup()->GetSummary() : nullptr;
}
