#pragma once
// The entries of a column's filter drop-down: the most recent filters on
// top, the fixed entries (all, custom, blanks, non-blanks), then the
// column's distinct values in order.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ole/Variant.h"

class TcxFilterCriteria;
class TcxFilterCriteriaItem;
struct TcxFilterValueRoom;

enum TcxFilterValueEntryKind : uint8_t {
    vekAll, vekCustom, vekBlanks, vekNonBlanks, vekOther, vekValue, vekMRU, vekMRUSeparator,
};

struct TcxFilterValueItem {
    TcxFilterValueEntryKind Kind;
    Variant Value;
    String DisplayText;
};

class TcxFilterValueList : public TObject {
public:
    explicit TcxFilterValueList(TcxFilterCriteria* ACriteria);
    ~TcxFilterValueList() override;

    virtual int CompareItem(int AIndex, const Variant& AValue, const String& ADisplayText);
    // Values go in order and once each; a full list takes no more values.
    virtual void Add(TcxFilterValueEntryKind AKind, const Variant& AValue, const String& ADisplayText, bool AAppend);
    // Values met in turn, AValues[i] shown as ATextOf(i): the same entries
    // as adding each (the first of equal values kept, a full list taking no
    // more), sorted once rather than each inserted into its place. A text is
    // made only for a value that is listed, unless the texts are what is
    // compared.
    void AddValues(const std::vector<Variant>& AValues, const std::function<String(size_t)>& ATextOf);
    virtual void Clear() { FItems.clear(); }
    // ACount value entries more, at the end, holding nothing yet: a list
    // filled out of order gives each its value by SetValueAt.
    void AppendValueSlots(size_t ACount);
    // What value entry AIndex holds and shows, for a list filled out of order.
    void SetValueAt(int AIndex, const Variant& AValue, const String& ADisplayText);
    // Room for the work of filling the list, kept from one filling to the next.
    TcxFilterValueRoom& GetRoom();
    // An equal entry, or where the value belongs among the values.
    virtual bool Find(const Variant& AValue, const String& ADisplayText, int& AIndex);
    // The entry that shows the condition; -1 when that entry is absent.
    virtual int GetItemIndexByCriteriaItem(TcxFilterCriteriaItem* AItem);

    int GetCount() const { return static_cast<int>(FItems.size()); }
    const TcxFilterValueItem& GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    int IndexOfKind(TcxFilterValueEntryKind AKind) const;
    int MRUSeparatorIndex() const;
    int FirstValueIndex() const;
    int MaxCount() const;
    TcxFilterCriteria* GetCriteria() const { return FCriteria; }

    bool SortByDisplayText = false;

private:
    int CompareEntry(const TcxFilterValueItem& AItem, const Variant& AValue, const String& ADisplayText);
    void InsertAt(int AIndex, TcxFilterValueEntryKind AKind, const Variant& AValue, const String& ADisplayText);

    TcxFilterCriteria* FCriteria;
    std::vector<TcxFilterValueItem> FItems;
    std::unique_ptr<TcxFilterValueRoom> FRoom;
};
