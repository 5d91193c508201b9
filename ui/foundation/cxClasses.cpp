/*
 * Supplies the bookkeeping that components share: class registries, links that are emptied when
 * their target goes, and forwarding of free notifications. One registry is ordered by inheritance,
 * so that a lookup finds the entry nearest to a class; the other is a list of described classes
 * that can be kept sorted. Object links live in one file-wide controller, created with the first
 * link and dropped with the last. A TcxComponent clears the links to itself in its destructor, so
 * a holder can test Ref before using it but must still remove the link.
 */
#include "ui/foundation/cxClasses.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"

// ---- TcxComponent ----------------------------------------------------------------

TcxComponent::~TcxComponent()
{
    ClearObjectLinks(this);
}

void TcxComponent::Loaded()
{
    TComponent::Loaded();
    RefreshFakeLinks();
}

void TcxComponent::BeforeDestruction()
{
    // Destroying is skipped when destruction has already been announced, for example by an owner
    // that is going away.
    if (!IsBeingDestroyed()) Destroying();
    TComponent::BeforeDestruction();
}

void TcxComponent::CollectFakeComponentLinks(std::vector<TComponent*>&) {}

void TcxComponent::RefreshFakeLinks()
{
    // The links matter only at design time, and only for a component that has an owner and is not
    // being destroyed.
    if (!IsDesigningNow() || IsBeingDestroyed() || !GetOwner()) return;
    std::vector<TComponent*> list;
    CollectFakeComponentLinks(list);
    TComponent** links[] = {&FakeComponentLink1, &FakeComponentLink2, &FakeComponentLink3};
    // Slots beyond the collected list are set to nullptr, so no pointer from an earlier refresh
    // remains. Components after the third are dropped.
    for (size_t i = 0; i < 3; ++i) *links[i] = i < list.size() ? list[i] : nullptr;
}

// ---- TcxObjectList -----------------------------------------------------------------

TcxObjectList::~TcxObjectList()
{
    Clear();
}

void TcxObjectList::Clear()
{
    // The list owns its objects: they are deleted here, before the base class forgets the
    // pointers.
    for (int i = 0; i < GetCount(); ++i) delete GetItem(i);
    TList::Clear();
}

// ---- TcxRegisteredClassList ----------------------------------------------------------

const TcxRegisteredClassListItemData& TcxRegisteredClassList::GetItem(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[Index];
}

// Ancestors stand before their descendants, so searching from the end meets the nearest ancestor,
// or the class itself, first. When there is none the result is false, but Index then holds the
// first descendant's position, or keeps the caller's value; RegisterEntry relies on that.
bool TcxRegisteredClassList::Find(TClass AItemClass, int& Index) const
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        TClass item = FItems[i].ItemClass;
        if (AItemClass && AItemClass->InheritsFrom(item)) {
            Index = i;
            return true;
        }
        if (item->InheritsFrom(AItemClass)) Index = i;
    }
    return false;
}

TClass TcxRegisteredClassList::LookupClass(TClass AItemClass) const
{
    int index = -1;
    return Find(AItemClass, index) ? FItems[index].RegisteredClass : nullptr;
}

// Keeps ancestors before descendants. With A and C listed, where C descends from B and B from A,
// adding B finds A at 0 and inserts at 1, giving A, B, C. Registering a class again puts the new
// entry after the old one, so LookupClass returns the newer.
void TcxRegisteredClassList::RegisterEntry(TClass AItemClass, TClass ARegisteredClass)
{
    const TcxRegisteredClassListItemData data{AItemClass, ARegisteredClass};
    int index = -1;
    if (Find(AItemClass, index))
        FItems.insert(FItems.begin() + index + 1, data);
    else if (index == -1)
        FItems.push_back(data);
    else
        FItems.insert(FItems.begin() + index, data);
}

void TcxRegisteredClassList::UnregisterEntry(TClass AItemClass, TClass ARegisteredClass)
{
    // Runs backwards so that erasing does not shift entries still to be checked. Both classes must
    // match, so other registrations of AItemClass stay.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (FItems[i].ItemClass == AItemClass && FItems[i].RegisteredClass == ARegisteredClass)
            FItems.erase(FItems.begin() + i);
}

// ---- TcxRegisteredClasses --------------------------------------------------------------

TClass TcxRegisteredClasses::GetItem(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[Index].Class;
}

String TcxRegisteredClasses::GetDescription(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    const String& s = FItems[Index].Description;
    // The part from the first bar on is left out; without a bar, find returns npos and the whole
    // text is kept.
    return s.substr(0, s.find('|'));
}

void TcxRegisteredClasses::SetSorted(bool Value)
{
    if (FSorted == Value) return;
    // Turning sorting off leaves the entries in their present order.
    FSorted = Value;
    if (FSorted) Sort();
}

int TcxRegisteredClasses::GetIndexByClass(TClass AClass) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (FItems[i].Class == AClass) return i;
    return -1;
}

void TcxRegisteredClasses::Register(TClass AClass, const String& ADescription)
{
    // A class already listed is ignored, even with another description.
    if (GetIndexByClass(AClass) != -1) return;
    FItems.push_back({ADescription, AClass});
    if (FSorted) Sort();
    if (FRegisterClasses) RegisterClass(AClass);
}

void TcxRegisteredClasses::Unregister(TClass AClass)
{
    const int index = GetIndexByClass(AClass);
    if (index != -1) FItems.erase(FItems.begin() + index);
}

TClass TcxRegisteredClasses::FindByClassName(const String& AClassName) const
{
    for (const Entry& e : FItems)
        if (e.Class->ClassName() == AClassName) return e.Class;
    return nullptr;
}

int TcxRegisteredClasses::CompareEntries(int Index1, int Index2) const
{
    return AnsiCompareText(GetDescription(Index1), GetDescription(Index2));
}

void TcxRegisteredClasses::Sort()
{
    // Sorts positions, so that CompareEntries (which descendants override)
    // always reads the entries as they stand before the sort.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // A stable sort keeps entries that compare equal in the order they had.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return CompareEntries(a, b) < 0; });
    std::vector<Entry> sorted;
    sorted.reserve(FItems.size());
    for (int i : order) sorted.push_back(FItems[i]);
    FItems.swap(sorted);
}

// ---- object links ------------------------------------------------------------------------

namespace {

// The live links; exists while at least one link does.
struct TcxObjectLinkController {
    std::vector<TcxObjectLink*> Links;
};
std::unique_ptr<TcxObjectLinkController> Controller;
// Counts links not yet removed, including cleared ones that have left Links. After two links to
// one object are cleared, Links is empty but the count is still 2, and the controller stays until
// both are removed.
int LinkCount = 0;

}  // namespace

TcxObjectLink* AddObjectLink(TObject* AObject)
{
    if (!Controller) Controller = std::make_unique<TcxObjectLinkController>();
    auto link = std::make_unique<TcxObjectLink>();
    link->Ref = AObject;
    Controller->Links.push_back(link.get());
    ++LinkCount;
    // The caller owns the link and gives it back through RemoveObjectLink; deleting it directly
    // would leave its pointer in the list and the count too high.
    return link.release();
}

void RemoveObjectLink(TcxObjectLink* ALink)
{
    if (!ALink) return;
    // A cleared link has already left the list.
    if (ALink->Ref && Controller) {
        auto& links = Controller->Links;
        links.erase(std::find(links.begin(), links.end(), ALink));
    }
    delete ALink;
    if (--LinkCount == 0) Controller.reset();
}

void ClearObjectLinks(TObject* AComponent)
{
    if (!Controller) return;
    auto& links = Controller->Links;
    // Several links may point to the same object, so the search goes on after a match. The links
    // themselves are not deleted, as their holders still have them.
    for (int i = static_cast<int>(links.size()) - 1; i >= 0; --i)
        if (links[i]->Ref == AComponent) {
            links[i]->Ref = nullptr;
            links.erase(links.begin() + i);
        }
}

bool ObjectLinkControllerExists()
{
    return Controller != nullptr;
}

// ---- TcxFreeNotificator ----------------------------------------------------------------

void TcxFreeNotificator::AddSender(TComponent* AComponent)
{
    if (AComponent) AComponent->FreeNotification(this);
}

void TcxFreeNotificator::RemoveSender(TComponent* AComponent)
{
    if (AComponent) AComponent->RemoveFreeNotification(this);
}

void TcxFreeNotificator::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Insertions are not passed on, and the handler may be unset.
    if (Operation == opRemove && OnFreeNotification) OnFreeNotification(AComponent);
}

// ---- small routines ----------------------------------------------------------------------

TPersistent* GetPersistentOwner(TPersistent* APersistent)
{
    return APersistent ? APersistent->GetOwner() : nullptr;
}

SIZE MakeSize(int cx, int cy)
{
    return SIZE{cx, cy};
}

bool MemoryStreamsEqual(TMemoryStream* AStream1, TMemoryStream* AStream2)
{
    const int64_t size = AStream1->GetSize();
    if (size != AStream2->GetSize()) return false;
    // The size test keeps memcmp away from the buffers of empty streams.
    return size == 0 || std::memcmp(AStream1->GetMemory(), AStream2->GetMemory(), static_cast<size_t>(size)) == 0;
}

uint8_t GetByteAt(const void* Buffer, int Index)
{
    return static_cast<const uint8_t*>(Buffer)[Index];
}

void SetByteAt(void* Buffer, int Index, uint8_t Value)
{
    static_cast<uint8_t*>(Buffer)[Index] = Value;
}
