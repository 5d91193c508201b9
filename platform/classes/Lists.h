#pragma once
// Pointer lists: TList keeps untyped pointers in order, TObjectList keeps
// objects and, when it owns them, frees those it drops.

#include <functional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Negative when Item1 sorts before Item2, 0 when equal, positive after.
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList : public TObject {
public:
    TList() = default;
    ~TList() override;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    int Add(void* Item);
    void Insert(int Index, void* Item);
    void Delete(int Index);
    // Deletes the first occurrence of Item; its former index, or -1.
    int Remove(void* Item);
    // Takes Item out of the list without deleting it; Item, or nullptr when absent.
    void* Extract(void* Item);
    int IndexOf(void* Item) const;
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    void* First() const;
    void* Last() const;
    // Items[Index]; EListError "List index out of bounds (%d)" outside the list.
    void* Get(int Index) const;
    void Put(int Index, void* Item);
    virtual void Clear();
    // Removes every nullptr.
    void Pack();
    void Sort(const TListSortCompare& Compare);

    int GetCount() const { return static_cast<int>(FList.size()); }
    // Growing adds nullptr items; shrinking deletes from the end.
    void SetCount(int NewCount);
    int GetCapacity() const { return static_cast<int>(FList.capacity()); }
    void SetCapacity(int NewCapacity);
    // The items as they stand, for fast reading.
    const std::vector<void*>& GetList() const { return FList; }

    // Raises EListError with Msg, whose "%d" is replaced by Data.
    [[noreturn]] static void Error(const String& Msg, int Data);

protected:
    // Told whenever an item enters (lnAdded) or leaves (lnExtracted, lnDeleted).
    virtual void Notify(void* Ptr, TListNotification Action);
    void CheckIndex(int Index) const;

private:
    std::vector<void*> FList;
};

// A list of objects. With OwnsObjects (the default) an object that is deleted
// from the list, replaced or left in the list when it is cleared or freed is
// freed too; Extract hands an object back without freeing it.
class TObjectList : public TList {
public:
    explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
    ~TObjectList() override;

    int Add(TObject* AObject) { return TList::Add(AObject); }
    void Insert(int Index, TObject* AObject) { TList::Insert(Index, AObject); }
    int Remove(TObject* AObject) { return TList::Remove(AObject); }
    TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
    int IndexOf(TObject* AObject) const { return TList::IndexOf(AObject); }
    TObject* GetItem(int Index) const { return static_cast<TObject*>(Get(Index)); }
    void SetItem(int Index, TObject* AObject) { Put(Index, AObject); }
    TObject* First() const { return static_cast<TObject*>(TList::First()); }
    TObject* Last() const { return static_cast<TObject*>(TList::Last()); }

    bool GetOwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
    void Notify(void* Ptr, TListNotification Action) override;

private:
    bool FOwnsObjects;
};
