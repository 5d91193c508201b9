#pragma once
// The bar's lists of groups, items and style items. The components belong to
// the window that holds the bar; a list only orders them and tells the bar of
// every change with how much of its layout to rebuild.

#include <vector>

#include "platform/classes/Classes.h"
#include "ui/navbar/dxNavBarBase.h"

class TdxNavBarComponentCollection;

class TdxNavBarComponentCollectionItem : public TComponent {
    LORVANE_CLASS(TdxNavBarComponentCollectionItem, TComponent)
public:
    explicit TdxNavBarComponentCollectionItem(TComponent* AOwner);
    // Leaves its list first, so that the list never holds a freed item.
    ~TdxNavBarComponentCollectionItem() override;

    TdxNavBarComponentCollection* GetCollection() const { return FCollection; }
    // The place in the list, -1 outside one.
    int GetIndex() const;
    // Clamped to the list; reported (doRecreate) even when it stays.
    void SetIndex(int AIndex);
    // The bar that owns the list, or nullptr.
    TComponent* GetParentComponent() override;
    bool HasParent() override;
    // Read as a child of a bar: it joins the bar's list of its kind.
    void ReadState(TReader* Reader) override;
    // The bar's list this kind of object belongs to; nullptr for none.
    virtual TdxNavBarComponentCollection* CollectionOf(TComponent*) { return nullptr; }

    virtual void UpdateActionLinks() {}
    void Changed(TdxNavBarChangeType AType);

    void AddToCollection(TdxNavBarComponentCollection* ACollection);
    void RemoveFromCollection(TdxNavBarComponentCollection* ACollection);

private:
    TdxNavBarComponentCollection* FCollection = nullptr;
};

class TdxNavBarComponentCollection : public TPersistent {
    LORVANE_CLASS(TdxNavBarComponentCollection, TPersistent)
public:
    // Makes an item of the list's class owned by AOwner.
    using TItemClass = TdxNavBarComponentCollectionItem* (*)(TComponent* AOwner);

    TdxNavBarComponentCollection(TComponent* AOwner, TItemClass AItemClass);
    // Tells nothing, and frees every item still listed that is not already going.
    ~TdxNavBarComponentCollection() override;
    TdxNavBarComponentCollection(const TdxNavBarComponentCollection&) = delete;
    TdxNavBarComponentCollection& operator=(const TdxNavBarComponentCollection&) = delete;

    // From a list of this kind: the same number of new items, each assigned
    // from its counterpart; doRecreate once.
    void Assign(TPersistent* Source) override;

    TComponent* GetOwnerBar() const { return FOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // EListError for an index outside the list.
    TdxNavBarComponentCollectionItem* GetItem(int AIndex) const;
    int IndexOf(const TdxNavBarComponentCollectionItem* AItem) const;

    // A new item, owned by the bar's owner, at the end of the list.
    TdxNavBarComponentCollectionItem* Add();
    // Frees the item at AIndex unless it is already going.
    void Delete(int AIndex);
    void Clear();
    TdxNavBarComponentCollectionItem* ItemByName(const String& AName) const;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    bool IsUpdating() const { return FUpdateCount != 0; }
    virtual void UpdateActionLinks();
    void Changed(TdxNavBarChangeType AType);

    TdxNavBarChangeEvent OnChange;

protected:
    TPersistent* GetOwner() override { return FOwner; }

private:
    friend class TdxNavBarComponentCollectionItem;
    void Insert(TdxNavBarComponentCollectionItem* AItem);
    void Extract(TdxNavBarComponentCollectionItem* AItem);
    void Move(int AFrom, int ATo);

    TComponent* FOwner;
    TItemClass FItemClass;
    std::vector<TdxNavBarComponentCollectionItem*> FItems;
    int FUpdateCount = 0;
};

// The list of an item class IC: Items(i) answers IC.
template <typename IC>
class TdxNavBarTypedCollection : public TdxNavBarComponentCollection {
public:
    explicit TdxNavBarTypedCollection(TComponent* AOwner)
        : TdxNavBarComponentCollection(AOwner, [](TComponent* O) -> TdxNavBarComponentCollectionItem* {
              return new IC(O);
          })
    {
    }
    IC* Items(int AIndex) const { return static_cast<IC*>(GetItem(AIndex)); }
    IC* Add() { return static_cast<IC*>(TdxNavBarComponentCollection::Add()); }
};
