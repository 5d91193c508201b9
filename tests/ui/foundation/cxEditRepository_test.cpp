/*
 * Checks how repository items report changes and their own end to listeners, and which object
 * frees them. A change made through an item's properties object travels to the item and from there
 * to the registered listeners, which count what they hear. The ownership test gives one item the
 * form as owner, moves another between repositories, then frees the repository while the form is
 * still alive.
 */
#include "ui/foundation/cxEditRepository.h"

#include <gtest/gtest.h>

#include <memory>

namespace editrepo_test {

// A listener that records what it heard and, when told the item goes, still
// reads the item's settings.
class Listener : public IcxEditRepositoryItemListener {
public:
    void ItemRemoved(TcxEditRepositoryItem* sender) override
    {
        removed.push_back(sender);
        readOnlyAtRemoval = sender->GetProperties()->GetReadOnly();
    }
    void PropertiesChanged(TcxEditRepositoryItem*) override { ++changes; }
    std::vector<TcxEditRepositoryItem*> removed;
    bool readOnlyAtRemoval = false;
    int changes = 0;
};

TEST(EditRepositoryTest, ListenersHearChangesOnceAndTheItemsEnd)
{
    auto item = std::make_unique<TcxEditRepositoryItem>(nullptr);
    Listener first, second;
    item->AddListener(&first);
    item->AddListener(&second);
    // A second registration of the same listener is ignored, so the count stays 2 and one change
    // is heard once.
    item->AddListener(&first);
    EXPECT_EQ(item->GetListenerCount(), 2);

    TcxCustomEditProperties* properties = item->GetProperties();
    // Both setters run inside one update, so each listener hears a single change when it ends.
    properties->BeginUpdate();
    properties->SetReadOnly(true);
    properties->SetTransparent(true);
    properties->EndUpdate(true);
    EXPECT_EQ(first.changes, 1);
    EXPECT_EQ(second.changes, 1);

    item->RemoveListener(&second);
    properties->SetAutoSelect(false);
    EXPECT_EQ(first.changes, 2);
    EXPECT_EQ(second.changes, 1);

    TcxEditRepositoryItem* raw = item.get();
    // The item must go before the listeners it points to. Locals die in reverse order, so without
    // this reset the listeners would go first. After it, raw serves for comparing addresses and
    // must not be dereferenced.
    item.reset();
    ASSERT_EQ(first.removed.size(), 1u);
    EXPECT_EQ(first.removed[0], raw);
    EXPECT_TRUE(first.readOnlyAtRemoval) << "the settings still exist while listeners are told";
    EXPECT_TRUE(second.removed.empty());
}

TEST(EditRepositoryTest, ItemsBelongToTheirRepositoryWhateverTheirOwner)
{
    TComponent form(nullptr);
    auto repository = std::make_unique<TcxEditRepository>(&form);
    TcxEditRepositoryItem* own = repository->AddNewItem(ClassOf<TcxEditRepositoryItem>());
    TcxEditRepositoryItem* formItem = repository->CreateItemEx(ClassOf<TcxEditRepositoryItem>(), &form);
    EXPECT_EQ(repository->GetCount(), 2);
    EXPECT_EQ(formItem->GetRepository(), repository.get());
    EXPECT_TRUE(formItem->HasParent());
    EXPECT_EQ(formItem->GetParentComponent(), repository.get());

    std::vector<TComponent*> children;
    // GetChildren filters by the owner passed in: own is in the list too but was not created for
    // the form, so it is left out.
    repository->GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
    EXPECT_EQ(children, std::vector<TComponent*>{formItem});

    // Moving an item takes it out of the old list.
    TcxEditRepository other(nullptr);
    own->SetRepository(&other);
    EXPECT_EQ(repository->GetCount(), 1);
    EXPECT_EQ(other.GetCount(), 1);
    own->SetRepository(repository.get());

    Listener listener;
    formItem->AddListener(&listener);
    repository.reset();   // frees both items, the form's too
    EXPECT_EQ(listener.removed.size(), 1u);
    EXPECT_EQ(form.FindComponent(""), nullptr);
    // The repository and formItem have both left the form's component list, so the form's
    // destructor won't free them a second time.
    EXPECT_EQ(form.GetComponentCount(), 0);
}

TEST(EditRepositoryTest, TheDefaultRepositoryIsMadeOnce)
{
    TcxEditRepository* repository = GetDefaultEditRepository();
    EXPECT_EQ(GetDefaultEditRepository(), repository);
    EXPECT_EQ(repository->GetOwner(), nullptr);
    FreeDefaultEditRepository();
}

}  // namespace editrepo_test
