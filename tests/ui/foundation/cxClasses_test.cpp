/*
 * Checks the foundation's class registries, object links, free notification, design-time links and
 * small helper routines. The registry tests share the edit family declared first: how deep a class
 * lies in it decides which registered ancestor answers a lookup. Each test builds its own
 * registries, but the table of class names and the object link controller are global, so the tests
 * that touch them undo their changes before they end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxClasses.h"

namespace {

// A small family: an edit, a masked edit below it, a spin edit beside it.
class TEditItem : public TcxInterfacedPersistent {
    LORVANE_CLASS(TEditItem, TcxInterfacedPersistent)
public:
    using TcxInterfacedPersistent::TcxInterfacedPersistent;
};
class TMaskEditItem : public TEditItem {
    LORVANE_CLASS(TMaskEditItem, TEditItem)
public:
    using TEditItem::TEditItem;
};
// Left out of every class list below, so that looking it up has to climb: to the mask edit when
// that is registered, otherwise on to the edit.
class TDateEditItem : public TMaskEditItem {
    LORVANE_CLASS(TDateEditItem, TMaskEditItem)
public:
    using TMaskEditItem::TMaskEditItem;
};
class TSpinEditItem : public TEditItem {
    LORVANE_CLASS(TSpinEditItem, TEditItem)
public:
    using TEditItem::TEditItem;
};
// The classes registered for them.
class TEditViewer : public TObject {
    LORVANE_CLASS(TEditViewer, TObject)
};
class TMaskViewer : public TObject {
    LORVANE_CLASS(TMaskViewer, TObject)
};
class TSpinViewer : public TObject {
    LORVANE_CLASS(TSpinViewer, TObject)
};

TClass Edit() { return ClassOf<TEditItem>(); }
TClass Mask() { return ClassOf<TMaskEditItem>(); }
TClass Date() { return ClassOf<TDateEditItem>(); }
TClass Spin() { return ClassOf<TSpinEditItem>(); }

// Follows the index order of the list, which is what the storage checks compare. Names instead of
// class references make a mismatch readable.
std::vector<std::string> ItemClasses(const TcxRegisteredClassList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetItem(i).ItemClass->ClassName());
    return out;
}

TEST(RegisteredClassListTest, TheNearestRegisteredAncestorAnswersWhateverTheOrderOfRegistration)
{
    struct Case {
        const char* Name;
        std::vector<TClass> Order;   // item classes, registered in this order
        // An ancestor is stored before its descendants, however late it was registered. Siblings
        // keep their order: Spin, Mask, Edit is stored as Edit, Spin, Mask.
        std::vector<std::string> Stored;
    };
    const Case cases[] = {
        {"ancestor first", {Edit(), Mask()}, {"TEditItem", "TMaskEditItem"}},
        {"descendant first", {Mask(), Edit()}, {"TEditItem", "TMaskEditItem"}},
        {"two descendants, then their ancestor", {Spin(), Mask(), Edit()},
         {"TEditItem", "TSpinEditItem", "TMaskEditItem"}},
    };
    TClass viewerOf[] = {ClassOf<TEditViewer>(), ClassOf<TMaskViewer>(), ClassOf<TSpinViewer>()};
    // Whatever is neither edit nor mask gets the spin viewer, so a new class in an Order needs a
    // branch of its own here.
    auto viewerFor = [&](TClass item) {
        return item == Edit() ? viewerOf[0] : item == Mask() ? viewerOf[1] : viewerOf[2];
    };
    for (const Case& c : cases) {
        TcxRegisteredClassList list;
        for (TClass item : c.Order) list.Register(item, viewerFor(item));
        EXPECT_EQ(ItemClasses(list), c.Stored) << c.Name;
        // A date edit is a mask edit before it is an edit.
        EXPECT_EQ(list.LookupClass(Date()), ClassOf<TMaskViewer>()) << c.Name;
        // An exact entry answers for itself; the mask edit registered below it plays no part.
        EXPECT_EQ(list.LookupClass(Edit()), ClassOf<TEditViewer>()) << c.Name;
        // This class lies above everything registered. The search goes from a class to its
        // ancestors and not down to descendants, so it finds nothing.
        EXPECT_EQ(list.LookupClass(ClassOf<TcxInterfacedPersistent>()), nullptr) << c.Name;
    }
}

TEST(RegisteredClassListTest, FindLeavesTheLowestDescendantWhenNothingFits)
{
    TcxRegisteredClassList list;
    list.Register(Spin(), ClassOf<TSpinViewer>());
    list.Register(Mask(), ClassOf<TMaskViewer>());
    // A marker value that shows whether Find wrote to the index at all.
    int index = 7;
    // The edit is not registered, but both entries descend from it: Spin at 0 and Mask at 1. Find
    // fails, yet leaves the lower index, 0.
    EXPECT_FALSE(list.Find(Edit(), index));
    EXPECT_EQ(index, 0);
    index = 7;
    // The viewer class is unrelated to both entries, so the marker stays.
    EXPECT_FALSE(list.Find(ClassOf<TEditViewer>(), index));
    EXPECT_EQ(index, 7);
}

TEST(RegisteredClassListTest, UnregisteringTakesOnlyTheExactPair)
{
    TcxRegisteredClassList list;
    list.Register(Edit(), ClassOf<TEditViewer>());
    list.Register(Mask(), ClassOf<TMaskViewer>());
    // The item class is registered, but with another viewer, so nothing may be removed.
    list.Unregister(Mask(), ClassOf<TEditViewer>());
    EXPECT_EQ(list.GetCount(), 2);
    list.Unregister(Mask(), ClassOf<TMaskViewer>());
    EXPECT_EQ(ItemClasses(list), std::vector<std::string>{"TEditItem"});
    // With the mask entry gone, the date edit climbs one step further and gets the viewer of the
    // edit.
    EXPECT_EQ(list.LookupClass(Date()), ClassOf<TEditViewer>());
    // One entry is left, so index 1 lies just past the end and throws instead of giving an empty
    // item.
    EXPECT_THROW(list.GetItem(1), EListError);
}

// Orders by the length of the description instead, as a descendant may.
class TByLength : public TcxRegisteredClasses {
public:
    // Negative puts Index1 first. The sizes are cast before subtracting because they are unsigned:
    // for "Edit" and "SpinEdit", 4 - 8 has to give -4 and not wrap around.
    int CompareEntries(int Index1, int Index2) const override
    {
        return static_cast<int>(GetDescription(Index1).size()) - static_cast<int>(GetDescription(Index2).size());
    }
};

TEST(RegisteredClassesTest, DescriptionsSortingAndNames)
{
    TcxRegisteredClasses classes;
    // Only the part before the bar is kept as the description.
    classes.Register(Spin(), "SpinEdit|Edits a number with buttons.");
    classes.Register(Mask(), "MaskEdit|Represents a generic masked edit control.");
    // Registering a class again neither adds an entry nor replaces its description, as the count
    // of 3 and "MaskEdit" show.
    classes.Register(Mask(), "Another description");
    classes.Register(Edit(), "edit");
    EXPECT_EQ(classes.GetCount(), 3);
    EXPECT_EQ(classes.GetDescription(1), "MaskEdit");
    EXPECT_EQ(classes.GetDescription(2), "edit");

    // Sorts the entries already there, ignoring case: by character codes "edit" would come after
    // "MaskEdit" and "SpinEdit".
    classes.SetSorted(true);
    EXPECT_EQ(classes.GetItem(0), Edit());
    EXPECT_EQ(classes.GetItem(1), Mask());
    EXPECT_EQ(classes.GetItem(2), Spin());
    // Once sorted, the registry puts new entries in their place: "DateEdit" goes before "edit", to
    // index 0.
    classes.Register(Date(), "DateEdit");
    EXPECT_EQ(classes.GetIndexByClass(Date()), 0);

    EXPECT_EQ(classes.FindByClassName("TMaskEditItem"), Mask());
    // Looking up by class name respects case, unlike the sorting.
    EXPECT_EQ(classes.FindByClassName("tmaskedititem"), nullptr);
    classes.Unregister(Mask());
    // Unregistering a class that is no longer there does nothing; four entries less one leaves
    // three.
    classes.Unregister(Mask());
    EXPECT_EQ(classes.GetIndexByClass(Mask()), -1);
    EXPECT_EQ(classes.GetCount(), 3);

    TByLength byLength;
    byLength.Register(Spin(), "SpinEdit");
    byLength.Register(Edit(), "Edit");
    byLength.SetSorted(true);
    EXPECT_EQ(byLength.GetItem(0), Edit());
}

TEST(RegisteredClassesTest, AClassRegistryCanMakeItsClassesKnownByName)
{
    // The table of names outlives this test, so the class is taken out again however the test
    // ends.
    auto forget = guard::on_exit([] { UnRegisterClass(Spin()); });
    TcxRegisteredClasses quiet;
    quiet.Register(Spin(), "SpinEdit");
    EXPECT_EQ(GetClass("TSpinEditItem"), nullptr);
    // The argument makes Register announce the class by name as well; the registry above, built
    // without it, did not.
    TcxRegisteredClasses named(true);
    named.Register(Spin(), "SpinEdit");
    EXPECT_EQ(FindClass("TSpinEditItem"), Spin());
}

TEST(ObjectLinksTest, ALinkToAComponentThatGoesReadsNil)
{
    // The checks on the controller's lifetime mean something only if no earlier link keeps one
    // alive.
    ASSERT_FALSE(ObjectLinkControllerExists());
    auto* kept = new TcxComponent(nullptr);
    auto* gone = new TcxComponent(nullptr);
    TcxObjectLink* toKept = AddObjectLink(kept);
    TcxObjectLink* toGone = AddObjectLink(gone);
    // A second link to the same component, so that deleting it has to clear both.
    TcxObjectLink* toGoneAgain = AddObjectLink(gone);
    EXPECT_TRUE(ObjectLinkControllerExists());

    // Deleting the component sets Ref to null in its links. The link objects stay valid until they
    // are removed.
    delete gone;
    EXPECT_EQ(toGone->Ref, nullptr);
    EXPECT_EQ(toGoneAgain->Ref, nullptr);
    EXPECT_EQ(toKept->Ref, kept);

    // Removing cleared links frees them without touching the live one.
    RemoveObjectLink(toGone);
    RemoveObjectLink(toGoneAgain);
    // The controller lives as long as a link is left, here toKept.
    EXPECT_TRUE(ObjectLinkControllerExists());
    // Clears the links while the component lives on; the link itself still has to be removed.
    ClearObjectLinks(kept);
    EXPECT_EQ(toKept->Ref, nullptr);
    RemoveObjectLink(toKept);
    EXPECT_FALSE(ObjectLinkControllerExists());
    ClearObjectLinks(kept);   // no controller: nothing happens
    delete kept;
}

TEST(FreeNotificatorTest, TellsOfEveryWatchedComponentThatGoes)
{
    TcxFreeNotificator notificator(nullptr);
    std::vector<TComponent*> told;
    notificator.OnFreeNotification = [&](TComponent* c) { told.push_back(c); };
    auto* watched = new TComponent(nullptr);
    auto* dropped = new TComponent(nullptr);
    notificator.AddSender(watched);
    notificator.AddSender(dropped);
    // A null sender is accepted and adds nothing to watch.
    notificator.AddSender(nullptr);
    notificator.RemoveSender(dropped);
    delete dropped;
    EXPECT_TRUE(told.empty());
    delete watched;
    // Only the address is compared, since the component is already gone.
    EXPECT_EQ(told, std::vector<TComponent*>{watched});
}

// Offers its two children as links while designed.
class TGridLike : public TcxComponent {
    LORVANE_CLASS(TGridLike, TcxComponent)
public:
    using TcxComponent::TcxComponent;
    std::vector<TComponent*> Children;

protected:
    // The position in the list decides the slot: the first child goes to FakeComponentLink1, the
    // second to FakeComponentLink2.
    void CollectFakeComponentLinks(std::vector<TComponent*>& List) override { List = Children; }
};

TEST(ComponentTest, FakeLinksFollowTheChildrenOnlyWhileDesigned)
{
    TComponent form(nullptr);
    auto* grid = new TGridLike(&form);
    TComponent a(nullptr), b(nullptr);
    grid->Children = {&a, &b};
    // An old value in a slot for which there is no child: it has to survive at run time and be
    // cleared when designed.
    grid->FakeComponentLink3 = &form;

    grid->Loaded();   // at run time nothing changes
    EXPECT_EQ(grid->FakeComponentLink1, nullptr);
    EXPECT_EQ(grid->FakeComponentLink3, &form);

    grid->SetDesigning(true);
    grid->Loaded();
    EXPECT_EQ(grid->FakeComponentLink1, &a);
    EXPECT_EQ(grid->FakeComponentLink2, &b);
    EXPECT_EQ(grid->FakeComponentLink3, nullptr);
    EXPECT_TRUE(grid->IsDesigningNow());
    EXPECT_FALSE(grid->IsBeingDestroyed());
}

TEST(ComponentTest, PersistentsAreMadeWithTheirOwnerThroughTheirClass)
{
    TPersistent owner;
    // The class reference decides what is made, here a date edit, although the static type is only
    // the common base.
    std::unique_ptr<TcxInterfacedPersistent> item(CreateAs<TcxInterfacedPersistent>(Date(), &owner));
    EXPECT_EQ(item->ClassType(), Date());
    EXPECT_EQ(GetPersistentOwner(item.get()), &owner);
    EXPECT_EQ(GetPersistentOwner(nullptr), nullptr);
}

// Counts how many of its kind are alive.
class TCounted : public TObject {
public:
    // Keeps a reference, so the counter has to outlive each object that uses it.
    explicit TCounted(int& Alive) : FAlive(Alive) { ++FAlive; }
    ~TCounted() override { --FAlive; }

private:
    int& FAlive;
};

TEST(SmallRoutinesTest, ObjectListsStreamsSizesAndBytes)
{
    int alive = 0;
    {
        TcxObjectList list;
        list.Add(new TCounted(alive));
        list.Add(new TCounted(alive));
        list.Clear();
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(list.GetCount(), 0);
        // Left in the list on purpose, so that the list's destructor has something to free.
        list.Add(new TCounted(alive));
    }
    EXPECT_EQ(alive, 0);

    TMemoryStream a, b;
    EXPECT_TRUE(MemoryStreamsEqual(&a, &b));
    a.Write("abc", 3);
    // Same size, different last byte, so the contents have to be compared.
    b.Write("abd", 3);
    EXPECT_FALSE(MemoryStreamsEqual(&a, &b));
    // Now "abc" against "ab": a shared beginning is not enough when the sizes differ.
    b.SetSize(2);
    EXPECT_FALSE(MemoryStreamsEqual(&a, &b));
    a.SetSize(2);
    EXPECT_TRUE(MemoryStreamsEqual(&a, &b));

    // The parentheses keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(MakeSize(3, 4), (SIZE{3, 4}));
    uint8_t bytes[3] = {1, 2, 3};
    SetByteAt(bytes, 1, 9);
    EXPECT_EQ(GetByteAt(bytes, 1), 9);
}

}  // namespace
