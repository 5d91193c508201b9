#pragma once
// The binding base through which list-type controls are tied to data, and the
// text and date routines of incremental search, summaries and date filters.

#include <functional>

#include "platform/classes/Classes.h"
#include "platform/ole/Variant.h"

class TBasicAction;

using TcxDataBindingNotifyEvent = std::function<void()>;

// A bound control points the three events at its own handlers; the base
// binding has no data of its own, so every binding answers as below.
class TcxCustomDataBinding : public TPersistent {
public:
    TcxCustomDataBinding(TComponent* AOwner, TComponent* ADataComponent);
    ~TcxCustomDataBinding() override = default;

    TPersistent* GetOwner() override { return FOwner; }
    TComponent* GetDataComponent() const { return FDataComponent; }
    TComponent* GetVisualControl() const { return FVisualControl; }
    void SetVisualControl(TComponent* AControl);

    virtual bool GetReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool AValue) { FReadOnly = AValue; }
    virtual bool CanModify() { return !GetReadOnly(); }
    virtual bool ExecuteAction(TBasicAction* AAction);
    virtual void GetStoredValue(int AValueKind, bool AFocused, Variant& AValue);
    virtual bool HasDataValue() { return true; }
    virtual void RefreshDisplay() {}
    virtual bool BeginEdit() { return CanModify(); }
    virtual void SetStoredValue(int AValueKind, const Variant& AValue);
    virtual bool UpdateAction(TBasicAction* AAction);
    virtual void UpdateOnExit() {}

    TcxDataBindingNotifyEvent OnDataChange;
    TcxDataBindingNotifyEvent OnDataSetChange;
    TcxDataBindingNotifyEvent OnUpdateData;

protected:
    virtual void NotifyDataChange();
    virtual void NotifyDataSetChange();
    virtual bool ReservedQueryA() { return false; }
    virtual void NotifyUpdateData();
    virtual void VisualControlChanged() {}
    virtual bool ReservedQueryB() { return false; }

private:
    TComponent* FOwner;
    TComponent* FDataComponent;
    TComponent* FVisualControl = nullptr;
    bool FReadOnly = false;
};

// Case-insensitive (locale upper case) equality, or with APartial a prefix
// test. An empty search text matches only an empty text.
bool DataCompareText(const String& AText, const String& ASearchText, bool APartial);
// The display format of money built from the locale's currency settings.
String CurrencyDisplayFormat();
double TruncDate(TDateTime ADateTime);
double TimePart(TDateTime ADateTime);
// The locale's first day of the week, 0 = Sunday .. 6 = Saturday.
int LocaleFirstDayOfWeek();
// The latest day on or before ADate that is the locale's first day of week.
TDateTime WeekStart(TDateTime ADate);
