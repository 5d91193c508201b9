/*
 * Keeps an ordered vector of raw pointers and reports items that come and go through the virtual
 * Notify. Removal by index, by value, by shrinking or by clearing funnels into Delete, which
 * raises lnDeleted; an owning TObjectList turns that notice into a delete of the object. Sorting,
 * moving and exchanging change only the order, so they notify nobody.
 */
#include "platform/classes/Lists.h"

#include <algorithm>

#include "platform/classes/Internal.h"

void TList::Error(const String& Msg, int Data)
{
    throw EListError(classes_internal::WithNumber(Msg, Data));
}

TList::~TList()
{
    // Only this class's Notify runs from here; a descendant that reacts to
    // deletions clears the list in its own destructor.
    Clear();
}

void TList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
}

int TList::Add(void* Item)
{
    FList.push_back(Item);
    if (Item) Notify(Item, lnAdded);
    return GetCount() - 1;
}

void TList::Insert(int Index, void* Item)
{
    // An Index equal to the count is allowed and appends, which is why CheckIndex isn't used here.
    if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
    FList.insert(FList.begin() + Index, Item);
    if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index)
{
    CheckIndex(Index);
    void* item = FList[static_cast<std::size_t>(Index)];
    // The slot goes before the notice, so a Notify override sees a list that no longer holds the
    // item.
    FList.erase(FList.begin() + Index);
    if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* Item)
{
    int index = IndexOf(Item);
    if (index >= 0) Delete(index);
    return index;
}

void* TList::Extract(void* Item)
{
    int index = IndexOf(Item);
    if (index < 0) return nullptr;
    FList.erase(FList.begin() + index);
    Notify(Item, lnExtracted);
    return Item;
}

int TList::IndexOf(void* Item) const
{
    auto it = std::find(FList.begin(), FList.end(), Item);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    void* item = FList[static_cast<std::size_t>(CurIndex)];
    FList.erase(FList.begin() + CurIndex);
    // NewIndex is the item's final position: in A B C D, Move(0, 2) erases A, then inserts it at
    // 2, giving B C A D.
    FList.insert(FList.begin() + NewIndex, item);
}

void* TList::First() const
{
    return Get(0);
}

void* TList::Last() const
{
    return Get(GetCount() - 1);
}

void* TList::Get(int Index) const
{
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)];
}

void TList::Put(int Index, void* Item)
{
    CheckIndex(Index);
    void* old = FList[static_cast<std::size_t>(Index)];
    FList[static_cast<std::size_t>(Index)] = Item;
    // Putting back the same pointer must not notify, or an owning list would free the object it
    // still holds.
    if (old == Item) return;
    if (old) Notify(old, lnDeleted);
    if (Item) Notify(Item, lnAdded);
}

void TList::Clear()
{
    SetCount(0);
    FList.shrink_to_fit();
}

void TList::Pack()
{
    FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end());
}

void TList::Sort(const TListSortCompare& Compare)
{
    // Items that compare equal keep their relative order.
    std::stable_sort(FList.begin(), FList.end(),
                     [&](void* a, void* b) { return Compare(a, b) < 0; });
}

void TList::SetCount(int NewCount)
{
    if (NewCount < 0) Error("List count out of bounds (%d)", NewCount);
    if (NewCount >= GetCount()) {
        FList.resize(static_cast<std::size_t>(NewCount), nullptr);
        return;
    }
    // Going from the end keeps the remaining indexes valid: from 5 items to 2, it deletes 4, 3, 2.
    for (int i = GetCount() - 1; i >= NewCount; --i) Delete(i);
}

void TList::SetCapacity(int NewCapacity)
{
    if (NewCapacity < GetCount()) Error("List capacity out of bounds (%d)", NewCapacity);
    FList.reserve(static_cast<std::size_t>(NewCapacity));
}

void TList::Notify(void*, TListNotification) {}

TObjectList::~TObjectList()
{
    // Must run here, while this class's Notify is still in force; the base destructor would no
    // longer free owned objects.
    Clear();
}

void TObjectList::Notify(void* Ptr, TListNotification Action)
{
    if (FOwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
    TList::Notify(Ptr, Action);
}
