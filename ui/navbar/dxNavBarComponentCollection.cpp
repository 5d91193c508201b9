/*
 * Keeps components in an ordered list and reports changes of that list to its OnChange handler.
 * The list holds plain pointers and each item points back to its list, so joining and leaving go
 * through AddToCollection and RemoveFromCollection, which keep both sides in step. Items join
 * through Add or, when read from a stream, through ReadState; they leave when deleted from either
 * side. Although Add gives new items the owner of the bar, the list also deletes its items when it
 * is cleared or destroyed.
 */
#include "ui/navbar/dxNavBarComponentCollection.h"

#include <algorithm>
#include <cassert>

#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

// ---- items -------------------------------------------------------------------------------

TdxNavBarComponentCollectionItem::TdxNavBarComponentCollectionItem(TComponent* AOwner) : TComponent(AOwner) {}

TdxNavBarComponentCollectionItem::~TdxNavBarComponentCollectionItem()
{
    // Covers an item deleted from outside, which would otherwise leave a dangling pointer in the
    // list. When the list itself deletes an item, FCollection is already null and nothing happens
    // here.
    if (FCollection) RemoveFromCollection(FCollection);
}

int TdxNavBarComponentCollectionItem::GetIndex() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TdxNavBarComponentCollectionItem::SetIndex(int AIndex)
{
    if (FCollection) {
        // Out-of-range positions go to the nearest end: with three items, 10 becomes 2 and -4
        // becomes 0. The item itself is in the list, so the upper bound is at least 0.
        const int index = std::clamp(AIndex, 0, FCollection->Count() - 1);
        const int current = GetIndex();
        if (index != current) FCollection->Move(current, index);
    }
    Changed(doRecreate);
}

void TdxNavBarComponentCollectionItem::ReadState(TReader* Reader)
{
    TComponent::ReadState(Reader);
    TdxNavBarComponentCollection* collection = CollectionOf(Reader->GetParent());
    // The parent being read decides the list. If it offers none, or the item is already in it,
    // membership stays as it is.
    if (collection && collection != FCollection) {
        // Has to leave the old list first, as AddToCollection asserts that the item is in none.
        if (FCollection) RemoveFromCollection(FCollection);
        AddToCollection(collection);
    }
}

TComponent* TdxNavBarComponentCollectionItem::GetParentComponent()
{
    return FCollection ? FCollection->GetOwnerBar() : nullptr;
}

bool TdxNavBarComponentCollectionItem::HasParent()
{
    return GetParentComponent() != nullptr;
}

void TdxNavBarComponentCollectionItem::Changed(TdxNavBarChangeType AType)
{
    if (FCollection) FCollection->Changed(AType);
}

void TdxNavBarComponentCollectionItem::AddToCollection(TdxNavBarComponentCollection* ACollection)
{
    assert(!FCollection);   // an item is in one list at a time
    ACollection->Insert(this);
    // Set before Changed, which reports through FCollection and would do nothing while it is null.
    FCollection = ACollection;
    Changed(doRecreate);
}

void TdxNavBarComponentCollectionItem::RemoveFromCollection(TdxNavBarComponentCollection* ACollection)
{
    // Cleared first so that the item's destructor does not remove it a second time. The report
    // therefore goes through the parameter, and after Extract, so the handler sees the list
    // without the item.
    FCollection = nullptr;
    ACollection->Extract(this);
    ACollection->Changed(doRecreate);
}

// ---- lists -------------------------------------------------------------------------------

TdxNavBarComponentCollection::TdxNavBarComponentCollection(TComponent* AOwner, TItemClass AItemClass)
    : FOwner(AOwner), FItemClass(AItemClass)
{
}

TdxNavBarComponentCollection::~TdxNavBarComponentCollection()
{
    // Silences the list for good: the handler must not be called for a list that is being torn
    // down.
    FUpdateCount = 1;
    OnChange = nullptr;
    while (!FItems.empty()) {
        TdxNavBarComponentCollectionItem* item = FItems.back();
        item->RemoveFromCollection(this);
        // An item already being destroyed is deleted by whoever started that; deleting it here too
        // would destroy it twice.
        if (!item->GetComponentState().Contains(csDestroying)) delete item;
    }
}

void TdxNavBarComponentCollection::Insert(TdxNavBarComponentCollectionItem* AItem)
{
    FItems.push_back(AItem);
}

void TdxNavBarComponentCollection::Extract(TdxNavBarComponentCollectionItem* AItem)
{
    auto it = std::find(FItems.begin(), FItems.end(), AItem);
    if (it != FItems.end()) FItems.erase(it);
}

// ATo is the position after the move: in A B C D, moving 0 to 2 gives B C A D. Neither index is
// checked and nothing is reported; SetIndex does both.
void TdxNavBarComponentCollection::Move(int AFrom, int ATo)
{
    TdxNavBarComponentCollectionItem* item = FItems[AFrom];
    FItems.erase(FItems.begin() + AFrom);
    FItems.insert(FItems.begin() + ATo, item);
}

TdxNavBarComponentCollectionItem* TdxNavBarComponentCollection::GetItem(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    return FItems[AIndex];
}

int TdxNavBarComponentCollection::IndexOf(const TdxNavBarComponentCollectionItem* AItem) const
{
    auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TdxNavBarComponentCollectionItem* TdxNavBarComponentCollection::Add()
{
    TdxNavBarComponentCollectionItem* item = FItemClass(FOwner ? FOwner->GetOwner() : nullptr);
    item->AddToCollection(this);
    return item;
}

void TdxNavBarComponentCollection::Delete(int AIndex)
{
    // Throws on a bad index before anything has changed.
    TdxNavBarComponentCollectionItem* item = GetItem(AIndex);
    item->RemoveFromCollection(this);
    if (!item->GetComponentState().Contains(csDestroying)) delete item;
}

void TdxNavBarComponentCollection::Clear()
{
    if (FItems.empty()) return;
    {
        BeginUpdate();
        auto done = guard::on_exit([this] { EndUpdate(); });
        for (int i = Count() - 1; i >= 0; --i) Delete(i);
    }
    // Comes after the inner block, because Changed drops reports while an update is open. Called
    // from Assign, this one is dropped too, and Assign reports once at its end.
    Changed(doRecreate);
}

TdxNavBarComponentCollectionItem* TdxNavBarComponentCollection::ItemByName(const String& AName) const
{
    for (auto* item : FItems)
        if (item->GetName() == AName) return item;
    return nullptr;
}

void TdxNavBarComponentCollection::UpdateActionLinks()
{
    for (auto* item : FItems) item->UpdateActionLinks();
}

void TdxNavBarComponentCollection::Changed(TdxNavBarChangeType AType)
{
    // A report made during an update is lost, not queued, so whoever opens one must call Changed
    // afterwards.
    if (FUpdateCount == 0 && OnChange) OnChange(this, AType);
}

void TdxNavBarComponentCollection::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TdxNavBarComponentCollection*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Clearing first would destroy the very items to be copied.
    if (source == this) return;
    {
        BeginUpdate();
        auto done = guard::on_exit([this] { EndUpdate(); });
        Clear();
        for (auto* item : source->FItems) Add()->Assign(item);
    }
    Changed(doRecreate);
}
