#pragma once
// The link between a filter control and a filtered view, apart from the
// control itself: a view implements it without knowing the control.

#include "platform/rtl/System.h"

class TcxCustomEditProperties;
class TcxFilterCriteria;
class TcxValueType;
using TcxValueTypeClass = const TcxValueType*;

// An item is named by its ID: the view's own, stable while items move or
// others go.
class IcxFilterControl {
public:
    virtual String GetCaption(int Index) = 0;
    virtual int GetCount() = 0;
    virtual TcxFilterCriteria* GetCriteria() = 0;
    // The ID of the item at Index. The view's criteria write and read items
    // by these IDs in the criteria's binary form.
    virtual int GetItemLink(int Index) = 0;
    virtual String GetItemLinkName(int Index) = 0;
    virtual TcxCustomEditProperties* GetProperties(int Index) = 0;
    virtual TcxValueTypeClass GetValueType(int Index) = 0;

protected:
    ~IcxFilterControl() = default;
};
