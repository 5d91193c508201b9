#pragma once
// Collections: an ordered list of items of one item class that the collection
// makes and frees. Items carry an ID that is never reused within their
// collection; changes are batched by BeginUpdate/EndUpdate and told through
// Update(Item).

#include <vector>

#include "platform/classes/Classes.h"

class TCollection;
class TCollectionItem;

// The class of a collection's items: a class reference whose constructor
// takes the collection.
using TCollectionItemClass = TClass;

// The item class of T: TCollection(ItemClassOf<TMyItem>()).
template <typename T>
TCollectionItemClass ItemClassOf()
{
    return ClassOf<T>();
}

class TCollectionItem : public TPersistent {
    LORVANE_CLASS(TCollectionItem, TPersistent)
public:
    using TCreateArg = TCollection*;

    // Joins Collection (when given) at its end.
    explicit TCollectionItem(TCollection* Collection);
    // Leaves its collection.
    ~TCollectionItem() override;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    TCollection* GetCollection() const { return FCollection; }
    // Moves the item to another collection (nullptr: to none).
    virtual void SetCollection(TCollection* Value);
    int GetID() const { return FID; }
    // The item's place in its collection, -1 without one.
    int GetIndex() const;
    // Moves the item within its collection; EListError outside it.
    virtual void SetIndex(int Value);
    virtual String GetDisplayName();
    virtual void SetDisplayName(const String& Value);

    TPersistent* GetOwner() override;
    String GetNamePath() override;

protected:
    // Tells the collection that this item (AllItems false) or the whole
    // collection (true) changed; nothing while the collection is updating.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
    LORVANE_CLASS(TCollection, TPersistent)
public:
    // EInvalidCast when ItemClass is not a TCollectionItem class; nullptr
    // gives a collection that cannot add items.
    explicit TCollection(TCollectionItemClass ItemClass);
    // Frees the items. Overrides of Notify and Update of a descendant no
    // longer run here: a descendant that must hear of them calls Clear in its
    // own destructor.
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    // A new item of the item class at the end.
    TCollectionItem* Add();
    // A new item at Index.
    TCollectionItem* Insert(int Index);
    // Frees the item at Index.
    void Delete(int Index);
    void Clear();
    // Items of the same count, each assigned from Source's item at its index.
    void Assign(TPersistent* Source) override;

    virtual void BeginUpdate();
    virtual void EndUpdate();
    int GetUpdateCount() const { return FUpdateCount; }

    int GetCount() const { return static_cast<int>(FItems.size()); }
    // Items[Index]; EListError "List index out of bounds (%d)" outside the list.
    TCollectionItem* GetItem(int Index) const;
    // Assigns Value to the item at Index.
    void SetItem(int Index, TCollectionItem* Value);
    TCollectionItem* FindItemID(int ID) const;
    // The class Add makes. A collection whose items take the class of what
    // it belongs to (a view's own summary items) answers that class here.
    virtual TCollectionItemClass GetItemClass() const { return FItemClass; }
    // An item of the item class as Add would make it, but outside the
    // collection: a reader tries on it what a stream would add before it
    // changes anything. A collection whose items must know where they would
    // belong to take their settings gives them that here.
    virtual TCollectionItem* CreateTrialItem();
    int GetNextID() const { return FNextID; }

    TPersistent* GetOwner() override;
    String GetNamePath() override;

protected:
    // Told after a change: Item is the changed item, or nullptr for changes that
    // touch the whole collection (adding, deleting, moving, EndUpdate).
    virtual void Update(TCollectionItem* Item);
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
    // Update(nullptr), unless the collection is updating.
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);
    void MoveItem(int CurIndex, int NewIndex);

    TCollectionItemClass FItemClass;
    std::vector<TCollectionItem*> FItems;
    int FUpdateCount = 0;
    int FNextID = 0;
};

// A collection that reports the object it belongs to.
class TOwnedCollection : public TCollection {
public:
    TOwnedCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
        : TCollection(ItemClass), FOwner(AOwner) {}
    TPersistent* GetOwner() override { return FOwner; }

private:
    TPersistent* FOwner;
};
