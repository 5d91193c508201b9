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
    // Within a refill (BeginRefill) the entries' room is kept for the
    // filling that follows.
    virtual void Clear();
    // ACount value entries more, at the end, not made yet: a list filled
    // out of order makes each by MakeValueAt before any is read, or drops
    // them by DropValueSlots.
    void AppendValueSlots(size_t ACount);
    // Makes value entry AIndex, one of those appended by AppendValueSlots.
    void MakeValueAt(int AIndex, Variant&& AValue, String&& ADisplayText);
    // The entries from AIndex on go; they are value entries appended by
    // AppendValueSlots, made or not.
    void DropValueSlots(int AIndex);
    // The entries from AIndex on, value entries appended by AppendValueSlots
    // and all made, become those at AIndex + AShown[k] in the order of k;
    // the others go.
    void ShowValueSlots(int AIndex, const std::vector<size_t>& AShown);
    // Room for the work of filling the list, kept from one filling to the next.
    TcxFilterValueRoom& GetRoom();
    // An equal entry, or where the value belongs among the values.
    virtual bool Find(const Variant& AValue, const String& ADisplayText, int& AIndex);
    // The entry that shows the condition; -1 when that entry is absent.
    virtual int GetItemIndexByCriteriaItem(TcxFilterCriteriaItem* AItem);

    int GetCount() const { return static_cast<int>(FOrder.size()); }
    const TcxFilterValueItem& GetItem(int Index) const { return FItems[FOrder.at(static_cast<size_t>(Index))]; }
    int IndexOfKind(TcxFilterValueEntryKind AKind) const;
    int MRUSeparatorIndex() const;
    int FirstValueIndex() const;
    int MaxCount() const;
    TcxFilterCriteria* GetCriteria() const { return FCriteria; }

    bool SortByDisplayText = false;

protected:
    // Brackets a filling that starts with Clear: the entries cleared are
    // dropped one by one as new ones take their room, in the pass that
    // writes the new ones, and those left over at EndRefill. A list of a
    // large column is filled again each time its drop-down opens, and
    // dropping its old entries in a pass of their own reads them all once
    // more. Outside a refill Clear drops every entry at once.
    void BeginRefill() { FRefilling = true; }
    void EndRefill();

private:
    // A new entry, in the room of one left from before a refill or after
    // the others; its place in FItems.
    template <typename TValue, typename TText>
    uint32_t NewEntry(TcxFilterValueEntryKind AKind, TValue&& AValue, TText&& ADisplayText);
    int CompareEntry(const TcxFilterValueItem& AItem, const Variant& AValue, const String& ADisplayText);
    void InsertAt(int AIndex, TcxFilterValueEntryKind AKind, const Variant& AValue, const String& ADisplayText);

    TcxFilterCriteria* FCriteria;
    // The entries as they were made; FOrder[i] is where entry i lies. A
    // large column's entries are made in the order its records come, and
    // an entry put above others moves only its place in FOrder: the
    // entries themselves are large, and are never moved about.
    std::vector<TcxFilterValueItem> FItems;
    std::vector<uint32_t> FOrder;
    // The entries made: FItems from FMade on are the ones left from before
    // a refill, none outside one.
    size_t FMade = 0;
    bool FRefilling = false;
    std::unique_ptr<TcxFilterValueRoom> FRoom;
};
