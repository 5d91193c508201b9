/*
 * Exercises collections: making items through an item class, their IDs and order, the calls that
 * report changes, and assignment. TLayers is an owned collection of captioned items that logs its
 * Update and Notify calls as text, so tests can compare which calls came and in what order.
 * Setting a caption reports one item, while adding or deleting reports the whole list, unless
 * BeginUpdate holds the reports back until EndUpdate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Collections.h"

namespace {

class TLayerItem : public TCollectionItem {
    LORVANE_CLASS(TLayerItem, TCollectionItem)
public:
    explicit TLayerItem(TCollection* Collection) : TCollectionItem(Collection) {}
    String GetCaption() const { return FCaption; }
    // Changed(false) reports this one item, so the collection gets Update with the item and not
    // with null.
    void SetCaption(const String& Value)
    {
        FCaption = Value;
        Changed(false);
    }
    // Copies the field directly instead of through SetCaption, so this override itself reports no
    // change.
    void Assign(TPersistent* Source) override
    {
        if (auto* item = dynamic_cast<TLayerItem*>(Source)) {
            FCaption = item->FCaption;
            return;
        }
        TCollectionItem::Assign(Source);
    }

private:
    String FCaption;
};

// Writes down every Update and Notify it gets.
class TLayers : public TOwnedCollection {
public:
    explicit TLayers(TPersistent* AOwner = nullptr) : TOwnedCollection(AOwner, ItemClassOf<TLayerItem>()) {}
    // Clears here because the overrides and Log still exist at this point; in the base destructor
    // the virtual calls would no longer reach TLayers.
    ~TLayers() override { Clear(); }
    // Gives two updates outside a batch: one for the whole list from Add, then one for the item
    // from its caption.
    TLayerItem* AddLayer(const String& Caption)
    {
        auto* item = static_cast<TLayerItem*>(Add());
        item->SetCaption(Caption);
        return item;
    }
    TLayerItem* Layer(int Index) const { return static_cast<TLayerItem*>(GetItem(Index)); }
    std::vector<std::string> Log;

protected:
    // A null item means that the list as a whole changed.
    void Update(TCollectionItem* Item) override
    {
        Log.push_back(Item ? "update " + static_cast<TLayerItem*>(Item)->GetCaption() : "update all");
    }
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override
    {
        // Indexed by the notification value, so the words must stand in the order of
        // TCollectionNotification.
        static const char* names[] = {"added", "extracting", "deleting"};
        Log.push_back(std::string(names[Action]) + " " + std::to_string(Item->GetID()));
    }
};

std::vector<std::string> Captions(const TLayers& layers)
{
    std::vector<std::string> out;
    for (int i = 0; i < layers.GetCount(); ++i) out.push_back(layers.Layer(i)->GetCaption());
    return out;
}

TEST(CollectionTest, ItemClassMakesItemsWithIdsThatAreNeverReused)
{
    TLayers layers;
    layers.AddLayer("a");
    layers.AddLayer("b");
    layers.AddLayer("c");
    TCollectionItem& first = *layers.GetItem(0);
    // Takes typeid of a reference to get the class of the object itself, not the declared item
    // type.
    EXPECT_EQ(typeid(first), typeid(TLayerItem));
    EXPECT_TRUE(layers.GetItemClass() == ItemClassOf<TLayerItem>());
    EXPECT_EQ(layers.Layer(2)->GetID(), 2);
    layers.Delete(1);
    // The IDs so far were 0, 1 and 2. Deleting 1 leaves two items, yet the next ID is 3.
    EXPECT_EQ(layers.AddLayer("d")->GetID(), 3);
    EXPECT_EQ(layers.FindItemID(1), nullptr);
    EXPECT_EQ(static_cast<TLayerItem*>(layers.FindItemID(3))->GetCaption(), "d");

    layers.Insert(0);
    EXPECT_EQ(Captions(layers), (std::vector<std::string>{"", "a", "c", "d"}));
    // Moves d from place 3 to 1, and a and c each shift up by one.
    layers.Layer(3)->SetIndex(1);
    EXPECT_EQ(Captions(layers), (std::vector<std::string>{"", "d", "a", "c"}));
    EXPECT_EQ(layers.Layer(1)->GetIndex(), 1);
    EXPECT_THROW(layers.Layer(0)->SetIndex(4), EListError);
    try {
        layers.GetItem(4);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (4)");
    }

    // An item freed directly leaves its collection.
    delete layers.Layer(0);
    EXPECT_EQ(layers.GetCount(), 3);

    // Moved to another collection it gets an ID there.
    TLayers other;
    other.AddLayer("x");
    TLayerItem* moved = layers.Layer(0);
    moved->SetCollection(&other);
    EXPECT_EQ(moved->GetCollection(), &other);
    // The other collection counts for itself: x has 0 there, so the moved item gets 1 in place of
    // its former 3.
    EXPECT_EQ(moved->GetID(), 1);
    EXPECT_EQ(layers.GetCount(), 2);
}

TEST(CollectionTest, UpdatesAreTellingAndBatched)
{
    TLayers layers;
    TLayerItem* a = layers.AddLayer("a");
    EXPECT_EQ(layers.Log, (std::vector<std::string>{"added 0", "update all", "update a"}));

    layers.Log.clear();
    layers.BeginUpdate();
    a->SetCaption("a2");
    layers.AddLayer("b");
    layers.Delete(0);
    // Notifications still come at once inside the batch, with IDs and not places; the updates for
    // both captions, the new item and the deletion are held back.
    EXPECT_EQ(layers.Log, (std::vector<std::string>{"added 1", "deleting 0", "extracting 0"}));
    layers.EndUpdate();
    EXPECT_EQ(layers.Log.back(), "update all");
    // The three notifications and a single update for the whole batch.
    EXPECT_EQ(layers.Log.size(), 4u);

    layers.Log.clear();
    layers.Clear();
    // Clear gives no "deleting" line, unlike Delete, and one update at the end. The 1 is the ID of
    // b.
    EXPECT_EQ(layers.Log, (std::vector<std::string>{"extracting 1", "update all"}));
}

TEST(CollectionTest, AssignOwnerAndNamePath)
{
    TPersistent form;
    TLayers source(&form);
    source.AddLayer("sand");
    source.AddLayer("clay");
    TLayers copy;
    copy.AddLayer("old");
    copy.Assign(&source);
    // Assigning replaces the former contents, so "old" is gone.
    EXPECT_EQ(Captions(copy), (std::vector<std::string>{"sand", "clay"}));
    EXPECT_EQ(source.GetOwner(), &form);
    EXPECT_EQ(copy.GetOwner(), nullptr);
    EXPECT_EQ(source.GetItem(1)->GetOwner(), &source);
    // The path is made of the class name of the collection and the place of the item.
    EXPECT_EQ(source.GetItem(1)->GetNamePath(), "TLayers[1]");

    TPersistent stranger;
    EXPECT_THROW(copy.Assign(&stranger), EConvertError);
}

}  // namespace
