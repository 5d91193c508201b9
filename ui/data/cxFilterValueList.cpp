/*
 * Keeps the entries of a filter drop-down in two vectors: FItems holds them in the order they were
 * made, and FOrder holds their places in the order they are shown. Putting an entry between others
 * therefore shifts only small numbers. Add finds the position for a single entry and leaves the
 * rest to InsertAt, while AddValues sorts a whole batch first. A filler that meets values out of
 * order calls AppendValueSlots, then MakeValueAt, then ShowValueSlots or DropValueSlots. Clear,
 * NewEntry and EndRefill share FMade, the boundary between entries in use and leftovers that may
 * be written over.
 */
#include "ui/data/cxFilterValueList.h"

#include <algorithm>
#include <cassert>
#include <numeric>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxFilterDistinct.h"
#include "ui/data/cxVariants.h"

TcxFilterValueList::TcxFilterValueList(TcxFilterCriteria* ACriteria) : FCriteria(ACriteria) {}

// Defined here because destroying FRoom needs the full TcxFilterValueRoom, which the header only
// declares.
TcxFilterValueList::~TcxFilterValueList() = default;

void TcxFilterValueList::Clear()
{
    FOrder.clear();
    // During a refill the old entries stay, and with FMade back at 0 NewEntry writes over them
    // from the start.
    if (!FRefilling) FItems.clear();
    FMade = 0;
}

void TcxFilterValueList::EndRefill()
{
    FRefilling = false;
    // A refill that made 3 entries over 10 old ones drops the last 7; one that outgrew the old
    // ones has nothing to erase.
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(FMade), FItems.end());
}

template <typename TValue, typename TText>
uint32_t TcxFilterValueList::NewEntry(TcxFilterValueEntryKind AKind, TValue&& AValue, TText&& ADisplayText)
{
    // UINT32_MAX marks an unmade slot in FOrder, so no entry may get that place.
    assert(FMade < UINT32_MAX);
    if (FMade < FItems.size()) {
        // The entries left are written over in turn; a large list's are out
        // of the caches by then, and fetching those a few places ahead
        // overlaps the wait for them with the making of the entries between.
        constexpr size_t ahead = 6;
        if (FMade + ahead < FItems.size()) {
            const char* next = reinterpret_cast<const char*>(&FItems[FMade + ahead]);
            for (size_t line = 0; line < sizeof(TcxFilterValueItem); line += 64) __builtin_prefetch(next + line, 1);
        }
        TcxFilterValueItem& item = FItems[FMade];
        item.Kind = AKind;
        item.Value = std::forward<TValue>(AValue);
        item.DisplayText = std::forward<TText>(ADisplayText);
    } else {
        FItems.push_back(TcxFilterValueItem{AKind, std::forward<TValue>(AValue), std::forward<TText>(ADisplayText)});
    }
    return static_cast<uint32_t>(FMade++);
}

TcxFilterValueRoom& TcxFilterValueList::GetRoom()
{
    if (!FRoom) FRoom = std::make_unique<TcxFilterValueRoom>();
    return *FRoom;
}

// Slots not made yet are marked by a place no entry has.
void TcxFilterValueList::AppendValueSlots(size_t ACount)
{
    assert(FMade + ACount < UINT32_MAX);
    FOrder.resize(FOrder.size() + ACount, UINT32_MAX);
    FItems.reserve(FMade + ACount);
}

void TcxFilterValueList::MakeValueAt(int AIndex, Variant&& AValue, String&& ADisplayText)
{
    // The reference stays valid through NewEntry, which changes FItems but not FOrder.
    uint32_t& place = FOrder.at(static_cast<size_t>(AIndex));
    assert(place == UINT32_MAX);
    place = NewEntry(vekValue, std::move(AValue), std::move(ADisplayText));
}

void TcxFilterValueList::DropValueSlots(int AIndex)
{
    // The slots' entries were made after every other entry: they are the
    // last ones made.
    size_t made = FMade;
    // With FMade 5 and slots holding 4, unmade and 3, made drops to 3 and the entries at 3 and 4
    // go. If no slot was made, it stays at FMade.
    for (size_t i = static_cast<size_t>(AIndex); i < FOrder.size(); ++i)
        if (FOrder[i] != UINT32_MAX) made = std::min(made, static_cast<size_t>(FOrder[i]));
    FOrder.resize(static_cast<size_t>(AIndex));
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(made), FItems.end());
    FMade = made;
}

void TcxFilterValueList::ShowValueSlots(int AIndex, const std::vector<size_t>& AShown)
{
    const auto base = static_cast<size_t>(AIndex);
    std::vector<uint32_t>& places = GetRoom().Places;
    places.assign(FOrder.begin() + static_cast<std::ptrdiff_t>(base), FOrder.end());
    if (AShown.size() < places.size()) {
        // The slots' entries were made after every other entry: the ones
        // shown move up over the others, in the order they were made.
        const uint32_t first = *std::min_element(places.begin(), places.end());
        assert(FMade - first == places.size());
        std::vector<uint32_t> moved(FMade - first, UINT32_MAX);
        // Slots at places 4, 3, 5 with AShown {2, 0} mark offsets 2 and 1. The entry at 4 then
        // moves to 3 and the one at 5 to 4, and FOrder ends with 4, 3: old slot 2 first, then old
        // slot 0.
        for (size_t slot : AShown) moved[places[slot] - first] = 0;
        uint32_t to = first;
        for (size_t i = first; i < FMade; ++i) {
            if (moved[i - first] == UINT32_MAX) continue;
            if (to != i) FItems[to] = std::move(FItems[i]);
            moved[i - first] = to++;
        }
        FItems.erase(FItems.begin() + to, FItems.end());
        FMade = to;
        // Slots left out turn into UINT32_MAX here, which does no harm because the loop below
        // reads only the places AShown names.
        for (uint32_t& place : places) place = moved[place - first];
    }
    FOrder.resize(base + AShown.size());
    for (size_t k = 0; k < AShown.size(); ++k) FOrder[base + k] = places[AShown[k]];
}

int TcxFilterValueList::IndexOfKind(TcxFilterValueEntryKind AKind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i).Kind == AKind) return i;
    return -1;
}

int TcxFilterValueList::MRUSeparatorIndex() const
{
    // Only the run of vekMRU entries at the top is passed over; the first entry of another kind
    // settles the answer.
    for (int i = 0; i < GetCount(); ++i) {
        TcxFilterValueEntryKind kind = GetItem(i).Kind;
        if (kind == vekMRU) continue;
        return kind == vekMRUSeparator ? i : -1;
    }
    return -1;
}

// Values are the last entries, so a binary search finds the first of them.
int TcxFilterValueList::FirstValueIndex() const
{
    // This walks the entries from the top. Without values the result is the count, which is where
    // a first value goes.
    int index = IndexOfKind(vekValue);
    return index < 0 ? GetCount() : index;
}

int TcxFilterValueList::MaxCount() const { return FCriteria->MaxValueListCount; }

void TcxFilterValueList::InsertAt(int AIndex, TcxFilterValueEntryKind AKind, const Variant& AValue,
                                  const String& ADisplayText)
{
    const uint32_t place = NewEntry(AKind, AValue, ADisplayText);
    // If the insert into FOrder throws, the new entry is given back. In a refill it becomes a
    // leftover; otherwise it is erased, since nothing may lie past FMade then.
    auto undo = guard::on_failure([&] {
        --FMade;
        if (!FRefilling) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(FMade), FItems.end());
    });
    FOrder.insert(FOrder.begin() + AIndex, place);
}

int TcxFilterValueList::CompareItem(int AIndex, const Variant& AValue, const String& ADisplayText)
{
    return CompareEntry(GetItem(AIndex), AValue, ADisplayText);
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
    // Both sides go through PrepareValue, so the order here is that of the keys AddValues sorts
    // by.
    FCriteria->PrepareValue(item.Value, a);
    FCriteria->PrepareValue(AValue, b);
    return CompareVariants(a, b);
}

void TcxFilterValueList::Add(TcxFilterValueEntryKind AKind, const Variant& AValue, const String& ADisplayText,
                             bool AAppend)
{
    if (AKind == vekMRU) {
        int separator = MRUSeparatorIndex();
        // The separator is made with the first recent filter, and each filter goes right above it:
        // adding A, then B gives A, B, separator.
        if (separator < 0) {
            InsertAt(0, vekMRUSeparator, Null(), String());
            separator = 0;
        }
        InsertAt(separator, AKind, AValue, ADisplayText);
    } else if (AKind == vekValue && AAppend) {
        // An appended value skips both the limit and the search for an equal one, so the caller
        // must keep the order Find relies on.
        InsertAt(GetCount(), AKind, AValue, ADisplayText);
    } else if (AKind == vekValue) {
        // The limit counts every entry, the fixed ones included, and 0 means no limit.
        if (MaxCount() != 0 && GetCount() >= MaxCount()) return;
        int index = 0;
        if (!Find(AValue, ADisplayText, index)) InsertAt(index, AKind, AValue, ADisplayText);
    } else {
        InsertAt(FirstValueIndex(), AKind, AValue, ADisplayText);
    }
}

void TcxFilterValueList::AddValues(const std::vector<Variant>& AValues, const std::function<String(size_t)>& ATextOf)
{
    const size_t n = AValues.size();
    // Values or recent filters already listed take part in every search:
    // then the values go one by one.
    if (FirstValueIndex() < GetCount() || MRUSeparatorIndex() >= 0) {
        for (size_t i = 0; i < n; ++i) Add(vekValue, AValues[i], ATextOf(i), false);
        return;
    }
    if (SortByDisplayText) {
        std::vector<String> texts(n);
        for (size_t i = 0; i < n; ++i) texts[i] = ATextOf(i);
        cxAddFirstOfEachText(*this, texts, [&](size_t i) { return AValues[i]; });
        return;
    }
    // What is compared, made once for each value: its value as the
    // criteria compare it.
    std::vector<Variant> keys(n);
    for (size_t i = 0; i < n; ++i) FCriteria->PrepareValue(AValues[i], keys[i]);
    // Equal values sorted in the order they were met: the first of each run
    // is the one that would have been added, with its text.
    std::vector<size_t> order(n);
    // Values 3, 1, 3, 1 sort to the indexes 1, 3, 0, 2, and the first of each run gives firsts 1,
    // 0. An unstable sort could pick a later duplicate with another text.
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareVariants(keys[a], keys[b]) < 0; });
    std::vector<size_t> firsts;
    for (size_t k = 0; k < n; ++k)
        if (k == 0 || CompareVariants(keys[order[k - 1]], keys[order[k]]) != 0) firsts.push_back(order[k]);
    cxAppendFirstMet(*this, firsts, n, [&](size_t i) { return AValues[i]; }, ATextOf);
}

bool TcxFilterValueList::Find(const Variant& AValue, const String& ADisplayText, int& AIndex)
{
    // Recent filters are in no value order, so they are compared one by one; a separator of -1
    // skips the loop.
    int separator = MRUSeparatorIndex();
    for (int i = 0; i < separator; ++i)
        if (CompareItem(i, AValue, ADisplayText) == 0) {
            AIndex = i;
            return true;
        }
    int low = FirstValueIndex(), high = GetCount() - 1;
    bool found = false;
    while (low <= high) {
        // With 10, 20, 30 at indexes 4 to 6, looking for 25 tries 5, then 6, and ends with low at
        // 6, the place to insert it.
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
    // A null value under another operator falls through to the custom entry below.
    if (AItem->IsNullValue(AItem->GetValue())) {
        if (kind == ckEqual) return IndexOfKind(vekBlanks);
        if (kind == ckNotEqual) return IndexOfKind(vekNonBlanks);
    }
    if (AItem->GetParent() != FCriteria->GetRoot() || kind != ckEqual) return IndexOfKind(vekCustom);
    int index = 0;
    if (Find(AItem->GetValue(), AItem->DisplayValue, index)) return index;
    // An equality with a value that is not listed is shown as the vekAll entry.
    return IndexOfKind(vekAll);
}
