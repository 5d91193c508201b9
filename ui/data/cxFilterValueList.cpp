#include "ui/data/cxFilterValueList.h"

#include <set>

#include "platform/rtl/SysUtils.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxVariants.h"

int TcxFilterValueList::IndexOfKind(TcxFilterValueEntryKind AKind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (FItems[static_cast<size_t>(i)].Kind == AKind) return i;
    return -1;
}

int TcxFilterValueList::MRUSeparatorIndex() const
{
    for (int i = 0; i < GetCount(); ++i) {
        TcxFilterValueEntryKind kind = FItems[static_cast<size_t>(i)].Kind;
        if (kind == vekMRU) continue;
        return kind == vekMRUSeparator ? i : -1;
    }
    return -1;
}

// Values are the last entries, so a binary search finds the first of them.
int TcxFilterValueList::FirstValueIndex() const
{
    int index = IndexOfKind(vekValue);
    return index < 0 ? GetCount() : index;
}

int TcxFilterValueList::MaxCount() const { return FCriteria->MaxValueListCount; }

void TcxFilterValueList::InsertAt(int AIndex, TcxFilterValueEntryKind AKind, const Variant& AValue,
                                  const String& ADisplayText)
{
    FItems.insert(FItems.begin() + AIndex, TcxFilterValueItem{AKind, AValue, ADisplayText});
}

int TcxFilterValueList::CompareItem(int AIndex, const Variant& AValue, const String& ADisplayText)
{
    return CompareEntry(FItems.at(static_cast<size_t>(AIndex)), AValue, ADisplayText);
}

int TcxFilterValueList::CompareEntry(const TcxFilterValueItem& item, const Variant& AValue, const String& ADisplayText)
{
    if (SortByDisplayText) {
        bool caseless = FCriteria->GetOptions().Contains(fcoCaseInsensitive);
        String a = caseless ? AnsiUpperCase(item.DisplayText) : item.DisplayText;
        String b = caseless ? AnsiUpperCase(ADisplayText) : ADisplayText;
        int c = AnsiCompareStr(a, b);
        return (c > 0) - (c < 0);
    }
    Variant a, b;
    FCriteria->PrepareValue(item.Value, a);
    FCriteria->PrepareValue(AValue, b);
    return CompareVariants(a, b);
}

void TcxFilterValueList::Add(TcxFilterValueEntryKind AKind, const Variant& AValue, const String& ADisplayText,
                             bool AAppend)
{
    if (AKind == vekMRU) {
        int separator = MRUSeparatorIndex();
        if (separator < 0) {
            InsertAt(0, vekMRUSeparator, Null(), String());
            separator = 0;
        }
        InsertAt(separator, AKind, AValue, ADisplayText);
    } else if (AKind == vekValue && AAppend) {
        InsertAt(GetCount(), AKind, AValue, ADisplayText);
    } else if (AKind == vekValue) {
        if (MaxCount() != 0 && GetCount() >= MaxCount()) return;
        int index = 0;
        if (!Find(AValue, ADisplayText, index)) InsertAt(index, AKind, AValue, ADisplayText);
    } else {
        InsertAt(FirstValueIndex(), AKind, AValue, ADisplayText);
    }
}

void TcxFilterValueList::AddValues(const std::vector<TcxFilterValueItem>& AValues)
{
    // Values or recent filters already listed take part in every search:
    // then the values go one by one.
    if (FirstValueIndex() < GetCount() || MRUSeparatorIndex() >= 0) {
        for (const TcxFilterValueItem& v : AValues) Add(vekValue, v.Value, v.DisplayText, false);
        return;
    }
    auto less = [&](size_t a, size_t b) {
        return CompareEntry(AValues[a], AValues[b].Value, AValues[b].DisplayText) < 0;
    };
    std::set<size_t, decltype(less)> distinct(less);
    for (size_t i = 0; i < AValues.size(); ++i) {
        if (MaxCount() != 0 && GetCount() + static_cast<int>(distinct.size()) >= MaxCount()) break;
        distinct.insert(i);   // an equal value already in keeps its place and text
    }
    FItems.reserve(FItems.size() + distinct.size());
    for (size_t i : distinct) FItems.push_back(TcxFilterValueItem{vekValue, AValues[i].Value, AValues[i].DisplayText});
}

bool TcxFilterValueList::Find(const Variant& AValue, const String& ADisplayText, int& AIndex)
{
    int separator = MRUSeparatorIndex();
    for (int i = 0; i < separator; ++i)
        if (CompareItem(i, AValue, ADisplayText) == 0) {
            AIndex = i;
            return true;
        }
    int low = FirstValueIndex(), high = GetCount() - 1;
    bool found = false;
    while (low <= high) {
        int mid = (low + high) / 2;
        int c = CompareItem(mid, AValue, ADisplayText);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                low = mid;
                found = true;
                break;
            }
        }
    }
    AIndex = low;
    return found;
}

int TcxFilterValueList::GetItemIndexByCriteriaItem(TcxFilterCriteriaItem* AItem)
{
    if (!AItem) return -1;
    TcxFilterConditionKind kind = AItem->GetOperatorKind();
    if (AItem->IsNullValue(AItem->GetValue())) {
        if (kind == ckEqual) return IndexOfKind(vekBlanks);
        if (kind == ckNotEqual) return IndexOfKind(vekNonBlanks);
    }
    if (AItem->GetParent() != FCriteria->GetRoot() || kind != ckEqual) return IndexOfKind(vekCustom);
    int index = 0;
    if (Find(AItem->GetValue(), AItem->DisplayValue, index)) return index;
    return IndexOfKind(vekAll);
}
