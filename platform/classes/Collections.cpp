/*
 * Keeps an ordered list of items in step with each item's pointer back to it. Items join and leave
 * through InsertItem and RemoveItem, which the item's constructor, destructor and SetCollection
 * call, so deleting an item also takes it off the list. FUpdateCount gates the news: while it is
 * above zero neither Changed reaches Update, and the EndUpdate that brings it to zero sends one
 * Update(nullptr) for everything. Notify is not held back by that count.
 */
#include "platform/classes/Collections.h"

#include <algorithm>

#include "platform/classes/Lists.h"
#include "platform/rtl/ScopeGuard.h"

// ---- TCollectionItem ------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection)
{
    if (Collection) Collection->InsertItem(this);
}

// By now the descendant's part of the item is gone, so a Notify override that hears cnExtracting
// from here may use the item only as a plain TCollectionItem.
TCollectionItem::~TCollectionItem()
{
    if (FCollection) FCollection->RemoveItem(this);
}

// The item goes to the end of Value and gets a new ID there. Setting the collection it is already
// in returns early and keeps both place and ID.
void TCollectionItem::SetCollection(TCollection* Value)
{
    if (FCollection == Value) return;
    if (FCollection) FCollection->RemoveItem(this);
    if (Value) Value->InsertItem(this);
}

int TCollectionItem::GetIndex() const
{
    if (!FCollection) return -1;
    auto& items = FCollection->FItems;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value)
{
    int current = GetIndex();
    if (current < 0 || current == Value) return;
    FCollection->MoveItem(current, Value);
    // A move shifts the indexes of other items too, so the whole collection is reported.
    Changed(true);
}

String TCollectionItem::GetDisplayName()
{
    return ClassName();
}

void TCollectionItem::SetDisplayName(const String&)
{
    Changed(false);
}

TPersistent* TCollectionItem::GetOwner()
{
    return FCollection;
}

String TCollectionItem::GetNamePath()
{
    if (!FCollection) return ClassName();
    return FCollection->GetNamePath() + "[" + std::to_string(GetIndex()) + "]";
}

void TCollectionItem::Changed(bool AllItems)
{
    if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---- TCollection ----------------------------------------------------------------

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(ItemClass)
{
    if (ItemClass && !ItemClass->InheritsFrom(ClassOf<TCollectionItem>()))
        RaiseNotDescendant(ItemClass, ClassOf<TCollectionItem>());
}

TCollection::~TCollection()
{
    // Going away: nobody is told of the items leaving one by one.
    FUpdateCount = 1;
    while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Add()
{
    const TCollectionItemClass itemClass = GetItemClass();
    if (!itemClass || !itemClass->CanCreate()) throw EInvalidOperation("The collection has no item class");
    // The item joins the collection from its base constructor; Update waits
    // until the whole item is built.
    ++FUpdateCount;
    TCollectionItem* item = nullptr;
    {
        // The guard lowers the count also when the constructor raises. Inside an outer BeginUpdate
        // the count goes 1, 2, 1, and the Changed below stays silent until that EndUpdate.
        auto resume = guard::on_exit([&] { --FUpdateCount; });
        item = CreateAs<TCollectionItem>(itemClass, this);
    }
    Changed();
    return item;
}

TCollectionItem* TCollection::CreateTrialItem()
{
    const TCollectionItemClass itemClass = GetItemClass();
    if (!itemClass || !itemClass->CanCreate()) throw EInvalidOperation("The collection has no item class");
    return CreateAs<TCollectionItem>(itemClass, nullptr);
}

TCollectionItem* TCollection::Insert(int Index)
{
    TCollectionItem* item = Add();
    // With three items, Insert(0) adds at place 3 and then moves to 0. Outside BeginUpdate that
    // sends two Updates, one for each step.
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(int Index)
{
    TCollectionItem* item = GetItem(Index);
    // Sent while the item is still whole and listed; cnExtracting follows from its destructor.
    // Clear deletes directly and sends no cnDeleting.
    Notify(item, cnDeleting);
    delete item;
}

void TCollection::Clear()
{
    if (FItems.empty()) return;
    BeginUpdate();
    auto end = guard::on_exit([&] { EndUpdate(); });
    while (!FItems.empty()) delete FItems.back();
}

void TCollection::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TCollection*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Clear would otherwise free the very items that are to be copied.
    if (source == this) return;
    BeginUpdate();
    auto end = guard::on_exit([&] { EndUpdate(); });
    Clear();
    for (TCollectionItem* item : source->FItems) Add()->Assign(item);
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    if (FUpdateCount > 0) --FUpdateCount;
    Changed();
}

TCollectionItem* TCollection::GetItem(int Index) const
{
    if (Index < 0 || Index >= GetCount()) TList::Error("List index out of bounds (%d)", Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TCollection::SetItem(int Index, TCollectionItem* Value)
{
    GetItem(Index)->Assign(Value);
}

TCollectionItem* TCollection::FindItemID(int ID) const
{
    for (TCollectionItem* item : FItems)
        if (item->FID == ID) return item;
    return nullptr;
}

TPersistent* TCollection::GetOwner()
{
    return nullptr;
}

String TCollection::GetNamePath()
{
    return ClassName();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed()
{
    if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item)
{
    FItems.push_back(Item);
    // The link and the ID are set before Notify, so an override can already ask the item for both.
    Item->FCollection = this;
    Item->FID = FNextID++;
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    // Told first, while the item still has its index and its collection.
    Notify(Item, cnExtracting);
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it != FItems.end()) FItems.erase(it);
    Item->FCollection = nullptr;
    Changed();
}

void TCollection::MoveItem(int CurIndex, int NewIndex)
{
    if (NewIndex < 0 || NewIndex >= GetCount()) TList::Error("List index out of bounds (%d)", NewIndex);
    TCollectionItem* item = FItems[static_cast<std::size_t>(CurIndex)];
    FItems.erase(FItems.begin() + CurIndex);
    // NewIndex counts places after the item was taken out: moving 0 to 2 in A B C D gives B C A D.
    FItems.insert(FItems.begin() + NewIndex, item);
}
