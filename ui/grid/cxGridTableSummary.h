#pragma once
// The summary items and group item links of the grid's table views: each
// names the column it belongs to, and a stored layout keeps that column by
// its stored name.

#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxStoredObject.h"

class TcxGridColumn;
class TStrings;

namespace gridsummary {

// The one stored property of every summary object of a view: "Column".
bool GetProperties(TStrings* AProperties);
// The column's stored name; empty without a column.
void GetPropertyValue(TObject* AItemLink, const String& AName, Variant& AValue);
// The item of the summary's view stored under the name (or, failing that,
// whose ID the text gives); nil when there is none or no view.
TObject* FindColumn(TcxDataSummary* ASummary, const Variant& AValue);

}  // namespace gridsummary

// A summary object of a view whose item link is one of the view's columns,
// stored by that column's stored name.
template <typename Base>
class TcxGridSummaryColumnObject : public Base, public IcxStoredObject {
public:
    using Base::Base;

    String GetObjectName() override { return String(); }
    bool GetProperties(TStrings* AProperties) override { return gridsummary::GetProperties(AProperties); }
    void GetPropertyValue(const String& AName, Variant& AValue) override
    {
        gridsummary::GetPropertyValue(this->GetItemLink(), AName, AValue);
    }
    // A name that names no item of the view clears the column.
    void SetPropertyValue(const String& AName, const Variant& AValue) override
    {
        if (AName == "Column") this->SetItemLink(gridsummary::FindColumn(GetOwnerSummary(), AValue));
    }

protected:
    virtual TcxDataSummary* GetOwnerSummary() const = 0;
};

// Both publish their column as "Column", a reference a form stream keeps by
// the column's name.
class TcxGridTableSummaryItem : public TcxGridSummaryColumnObject<TcxDataSummaryItem> {
    LORVANE_CLASS(TcxGridTableSummaryItem, TcxDataSummaryItem)
public:
    explicit TcxGridTableSummaryItem(TCollection* ACollection);
    TcxGridColumn* GetColumn() const;
    void SetColumn(TcxGridColumn* Value);

protected:
    TcxDataSummary* GetOwnerSummary() const override { return GetCollection() ? GetCollection()->GetSummary() : nullptr; }
};

class TcxGridTableSummaryGroupItemLink : public TcxGridSummaryColumnObject<TcxDataSummaryGroupItemLink> {
    LORVANE_CLASS(TcxGridTableSummaryGroupItemLink, TcxDataSummaryGroupItemLink)
public:
    explicit TcxGridTableSummaryGroupItemLink(TCollection* ACollection);
    TcxGridColumn* GetColumn() const;
    void SetColumn(TcxGridColumn* Value);

protected:
    TcxDataSummary* GetOwnerSummary() const override;
};
