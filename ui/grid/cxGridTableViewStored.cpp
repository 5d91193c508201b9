// What a stored layout keeps of a table view beside the base view's version:
// its filter with the recent filters, and its items and summaries as children.

#include "ui/grid/cxGridTableView.h"

#include <memory>

#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableOptions.h"

namespace {

// The three filter names share a beginning, so the first two are compared whole and the numbered
// one by its prefix. A layout stored under another spelling would no longer be matched here.
const String kFilterActive = "FilterActive";
const String kFilter = "Filter";
const String kFilterMRUItem = "FilterMRUItem";
const String kFooterSummaryItem = "FooterSummaryItem";
const String kDefaultGroupSummaryItem = "DefaultGroupSummaryItem";
const String kSummaryGroup = "SummaryGroup";

// A text shorter than the prefix is simply unequal: "Filter" against "FilterMRUItem" compares 6
// characters with 13 and gives false.
bool StartsWith(const String& AText, const String& APrefix) { return AText.compare(0, APrefix.size(), APrefix) == 0; }

// The counterpart of ReadCriteria: what SaveToStream writes here LoadFromStream reads there, so
// the two must change together.
String CriteriaHexText(TcxFilterCriteria* ACriteria)
{
    TMemoryStream stream;
    ACriteria->SaveToStream(&stream);
    return StreamToHexText(&stream);
}

// Criteria of the view's data controller read from a stored "Hex:" text; the
// view's own criteria are not touched.
std::unique_ptr<TcxDataFilterCriteria> ReadCriteria(TcxCustomGridTableView* AView, const String& AText)
{
    TMemoryStream stream;
    HexTextToStream(AText, &stream);
    // Loading starts at the stream's position, which filling the stream may have left behind the
    // data.
    stream.SetPosition(0);
    // Held by the pointer before loading, so criteria that fail to load are freed on the way out.
    std::unique_ptr<TcxDataFilterCriteria> criteria(AView->GetDataController()->CreateFilterCriteria());
    criteria->LoadFromStream(&stream);
    return criteria;
}

// The n of "FilterMRUItem"n.
int MRUItemNumber(const String& AName) { return StrToInt(AName.substr(kFilterMRUItem.size())); }

// The n of "SummaryGroup"n..., the digits up to "_"; -1 when they are none.
int SummaryGroupNumber(const String& AName)
{
    // The search starts behind the prefix. In "SummaryGroup12_Item3" the prefix takes 12
    // characters and "_" is at 14, so two characters, "12", are read; without "_" the rest of the
    // name is.
    const size_t end = AName.find('_', kSummaryGroup.size());
    int number = -1;
    if (!TryStrToInt(AName.substr(kSummaryGroup.size(), end == String::npos ? String::npos : end - kSummaryGroup.size()), number))
        return -1;
    return number;
}

String Numbered(const String& APrefix, int ANumber) { return APrefix + std::to_string(ANumber); }

}  // namespace

// Lists the names that GetPropertyValue answers for. With StoreFilter off the base view's names
// stand alone; the base's own result is not looked at.
bool TcxCustomGridTableView::GetProperties(TStrings* AProperties)
{
    TcxCustomGridView::GetProperties(AProperties);
    if (!StoreFilter) return true;
    AProperties->Add(kFilterActive);
    AProperties->Add(kFilter);
    // Oldest first: each one restored goes on top, so the list comes back in its order.
    if (FFiltering->GetMRUItemsList())
        for (int i = FFiltering->GetMRUItems()->GetCount() - 1; i >= 0; --i) AProperties->Add(Numbered(kFilterMRUItem, i));
    return true;
}

// The filter's names are handled here and any other goes to the base. A recent filter's name must
// end in a number, or StrToInt throws.
void TcxCustomGridTableView::GetPropertyValue(const String& AName, Variant& AValue)
{
    TcxDataFilterCriteria* filter = GetDataController()->GetFilter();
    if (AName == kFilterActive) {
        AValue = filter->GetActive();
    } else if (AName == kFilter) {
        AValue = Variant(CriteriaHexText(filter));
    } else if (StartsWith(AName, kFilterMRUItem)) {
        const int number = MRUItemNumber(AName);
        TcxGridFilterMRUItems* items = FFiltering->GetMRUItems();
        // A number outside the list leaves AValue as the caller passed it.
        if (number >= 0 && number < items->GetCount()) AValue = Variant(CriteriaHexText(items->GetItem(number)->GetFilter()));
    } else {
        TcxCustomGridView::GetPropertyValue(AName, AValue);
    }
}

void TcxCustomGridTableView::SetPropertyValue(const String& AName, const Variant& AValue)
{
    // The base view's properties stay outside the try, so their errors keep their own message.
    const bool filterValue = AName == kFilterActive || AName == kFilter || StartsWith(AName, kFilterMRUItem);
    if (!filterValue) {
        TcxCustomGridView::SetPropertyValue(AName, AValue);
        return;
    }
    try {
        TcxDataFilterCriteria* filter = GetDataController()->GetFilter();
        if (AName == kFilterActive) {
            filter->SetActive(StoredValueToBoolean(AValue));
        } else if (AName == kFilter) {
            // Read whole first: a damaged value leaves the filter as it was.
            std::unique_ptr<TcxDataFilterCriteria> read = ReadCriteria(this, AValue.AsString());
            filter->AssignItems(read.get());
        } else {
            // Called for its check alone: a name without a number fails before the value is read.
            // The number does not choose the place, the order of the Add calls does.
            MRUItemNumber(AName);
            std::unique_ptr<TcxDataFilterCriteria> read = ReadCriteria(this, AValue.AsString());
            FFiltering->GetMRUItems()->Add(read.get());
        }
    } catch (Exception& e) {
        // Caught by reference and thrown on with a bare throw, so the exception keeps its type
        // while its message now names the property before the first cause.
        e.Message = Format(GetLocalizedString("存储的布局属性“%s”无法读取：%s"), {AName, e.Message});
        throw;
    }
}

// Items go under their own names whether or not summaries are stored; summaries have names built
// from their place, which CreateChild takes apart again.
void TcxCustomGridTableView::GetChildren(TStringList* AChildren)
{
    for (TcxCustomGridTableItem* item : FItems) AChildren->AddObject(item->GetName(), item);
    if (!StoreSummaries) return;
    TcxDataSummary* summary = GetDataController()->GetSummary();
    TcxDataSummaryItems* footer = summary->GetFooterSummaryItems();
    for (int i = 0; i < footer->Count(); ++i) AChildren->AddObject(Numbered(kFooterSummaryItem, i), footer->Items(i));
    TcxDataSummaryItems* defaults = summary->GetDefaultGroupSummaryItems();
    for (int i = 0; i < defaults->Count(); ++i) AChildren->AddObject(Numbered(kDefaultGroupSummaryItem, i), defaults->Items(i));
    TcxDataSummaryGroups* groups = summary->GetSummaryGroups();
    for (int n = 0; n < groups->Count(); ++n) {
        TcxDataSummaryGroup* group = groups->Items(n);
        // A group comes before its parts, as CreateChild needs it to exist first. Group 1 with two
        // items and a link gives SummaryGroup1, SummaryGroup1_Item0, SummaryGroup1_Item1,
        // SummaryGroup1_Link0.
        const String name = Numbered(kSummaryGroup, n);
        AChildren->AddObject(name, group);
        TcxDataSummaryItems* items = group->GetSummaryItems();
        for (int m = 0; m < items->Count(); ++m) AChildren->AddObject(Numbered(name + "_Item", m), items->Items(m));
        TcxDataSummaryGroupItemLinks* links = group->GetLinks();
        for (int m = 0; m < links->Count(); ++m) AChildren->AddObject(Numbered(name + "_Link", m), links->Items(m));
    }
}

TObject* TcxCustomGridTableView::CreateChild(const String& AObjectName, const String& AClassName)
{
    TObject* created = nullptr;
    // The class is tested before the name, so an item that happens to be called "SummaryGroup1" is
    // still made as an item. For summaries the name alone decides.
    if (GetItemClass()->ClassNameIs(AClassName)) {
        TcxCustomGridTableItem* item = CreateItem();
        // A name the view cannot give its item leaves no nameless item behind.
        try {
            item->SetName(AObjectName);
        } catch (...) {
            delete item;
            throw;
        }
        created = item;
    } else if (StoreSummaries) {
        TcxDataSummary* summary = GetDataController()->GetSummary();
        TcxDataSummaryGroups* groups = summary->GetSummaryGroups();
        // The number behind a footer or default summary's name is not read; the order of creation
        // gives the place.
        if (StartsWith(AObjectName, kFooterSummaryItem)) {
            created = summary->GetFooterSummaryItems()->Add();
        } else if (StartsWith(AObjectName, kDefaultGroupSummaryItem)) {
            created = summary->GetDefaultGroupSummaryItems()->Add();
        } else if (StartsWith(AObjectName, kSummaryGroup)) {
            const int number = SummaryGroupNumber(AObjectName);
            // Items and links need their group to be there already: with one group made,
            // "SummaryGroup0_Item0" finds it, while "SummaryGroup1_Link0" fails 1 < 1 and makes
            // nothing. A group itself is added whatever its number, so groups have to arrive in
            // the order 0, 1, 2 for their parts to find the right one.
            const bool known = number >= 0 && number < groups->Count();
            if (number < 0) created = nullptr;
            else if (AObjectName.find("Item") != String::npos) created = known ? groups->Items(number)->GetSummaryItems()->Add() : nullptr;
            else if (AObjectName.find("Link") == String::npos) created = groups->Add();
            else created = known ? groups->Items(number)->GetLinks()->Add() : nullptr;
        }
    }
    // Raised after an item has its name, and not at all when nothing was made.
    if (created && OnInitStoredObject) OnInitStoredObject(this, created);
    return created;
}
