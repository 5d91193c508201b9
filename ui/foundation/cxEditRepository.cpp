/*
 * Keeps shared editor properties in items, and the items in repositories. A change travels from
 * the properties object's event through the item's PropertiesChanged to its listeners. Membership
 * has two sides, the item's FRepository and the repository's FItems, and SetRepository changes
 * both together, whether an item is created in code, read from a stream, given a parent or
 * destroyed.
 */
#include "ui/foundation/cxEditRepository.h"

#include "platform/classes/Filer.h"

#include <algorithm>

namespace {

std::unique_ptr<TcxEditRepository>& DefaultRepository()
{
    static std::unique_ptr<TcxEditRepository> Repository;
    return Repository;
}

}  // namespace

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner) : TComponent(AOwner)
{
    // An item is stored as the settings of its editor properties.
    static const bool published =
        (PublishObject<TcxEditRepositoryItem>("Properties", &TcxEditRepositoryItem::GetProperties), true);
    (void)published;
}

TcxEditRepositoryItem::~TcxEditRepositoryItem()
{
    // Counts down and checks the size again at each step, since a listener may remove itself or
    // others while it is told. With three listeners, if the call for index 2 removes two of them,
    // index 1 is past the end and is skipped, and index 0 is still told.
    for (size_t i = FListeners.size(); i-- > 0;) {
        if (i >= FListeners.size()) continue;   // a listener left while told
        FListeners[i]->ItemRemoved(this);
    }
    SetRepository(nullptr);
    FProperties.reset();
}

TcxCustomEditProperties* TcxEditRepositoryItem::GetProperties()
{
    if (!FProperties) {
        FProperties.reset(CreateAs<TcxCustomEditProperties>(GetEditPropertiesClass(), this));
        // The item owns the properties object, so the captured pointer stays valid for as long as
        // the event can fire from it.
        FProperties->OnPropertiesChanged = [this](TObject*) { PropertiesChanged(); };
    }
    return FProperties.get();
}

void TcxEditRepositoryItem::PropertiesChanged()
{
    for (size_t i = FListeners.size(); i-- > 0;) {
        if (i >= FListeners.size()) continue;
        FListeners[i]->PropertiesChanged(this);
    }
}

void TcxEditRepositoryItem::AddListener(IcxEditRepositoryItemListener* Listener)
{
    // A listener is held once however often it is added, so one RemoveListener is enough. The
    // pointers are not owned: a listener has to remove itself before it is destroyed.
    if (std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end())
        FListeners.push_back(Listener);
}

void TcxEditRepositoryItem::RemoveListener(IcxEditRepositoryItemListener* Listener)
{
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), Listener), FListeners.end());
}

void TcxEditRepositoryItem::SetRepository(TcxEditRepository* Value)
{
    if (FRepository == Value) return;
    if (FRepository) {
        auto& Items = FRepository->FItems;
        Items.erase(std::remove(Items.begin(), Items.end(), this), Items.end());
    }
    FRepository = Value;
    // The search keeps the item from being listed twice, as Clear would then meet it again.
    if (FRepository && std::find(FRepository->FItems.begin(), FRepository->FItems.end(), this) ==
                           FRepository->FItems.end())
        FRepository->FItems.push_back(this);
}

TComponent* TcxEditRepositoryItem::GetParentComponent()
{
    return FRepository;
}

bool TcxEditRepositoryItem::HasParent()
{
    return FRepository != nullptr;
}

void TcxEditRepositoryItem::SetParentComponent(TComponent* Value)
{
    // While the component is loading the parent is not taken from here; ReadState takes it from
    // the reader.
    if (GetComponentState().Contains(csLoading)) return;
    SetRepository(dynamic_cast<TcxEditRepository*>(Value));
}

void TcxEditRepositoryItem::ReadState(TReader* Reader)
{
    TComponent::ReadState(Reader);
    SetRepository(dynamic_cast<TcxEditRepository*>(Reader->GetParent()));
}

TcxEditRepository::TcxEditRepository(TComponent* AOwner) : TComponent(AOwner) {}

TcxEditRepository::~TcxEditRepository()
{
    Clear();
}

TcxEditRepositoryItem* TcxEditRepository::AddNewItem(TClass ItemClass)
{
    return CreateItemEx(ItemClass, this);
}

TcxEditRepositoryItem* TcxEditRepository::CreateItemEx(TClass ItemClass, TComponent* Owner)
{
    auto* Item = CreateAs<TcxEditRepositoryItem>(ItemClass, Owner);
    Item->SetRepository(this);
    return Item;
}

void TcxEditRepository::Clear()
{
    while (!FItems.empty()) delete FItems.back();   // each item leaves the list as it goes
}

void TcxEditRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    for (TcxEditRepositoryItem* Item : FItems)
        if (Item->GetOwner() == Root) Proc(Item);
}

TcxEditRepository* GetDefaultEditRepository()
{
    // A call after FreeDefaultEditRepository makes a new, empty repository.
    if (!DefaultRepository()) DefaultRepository() = std::make_unique<TcxEditRepository>(nullptr);
    return DefaultRepository().get();
}

void FreeDefaultEditRepository()
{
    DefaultRepository().reset();
}
