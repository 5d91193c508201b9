/*
 * Drives TList as an ordered array of bare pointers and TObjectList as a list that may also own
 * what it holds. The first test walks one list through a chain of edits, so each expected position
 * depends on the calls before it. The second passes a counter to its objects and reads from it
 * when the list frees them.
 */
#include <gtest/gtest.h>

#include "platform/classes/Lists.h"

namespace {

// Counts living instances through a caller's integer, which must outlive every instance because
// the destructor writes to it.
class TCounted : public TObject {
public:
    explicit TCounted(int* ALive) : Live(ALive) { ++*Live; }
    ~TCounted() override { --*Live; }
    int* Live;
};

TEST(ListTest, KeepsOrderAndRefusesIndexesOutside)
{
    int a = 1, b = 2, c = 3;
    TList list;
    list.Add(&a);
    list.Add(&c);
    list.Insert(1, &b);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Get(1), &b);
    list.Move(0, 2);     // b c a
    EXPECT_EQ(list.First(), &b);
    EXPECT_EQ(list.Last(), &a);
    list.Exchange(0, 1); // c b a
    EXPECT_EQ(list.IndexOf(&c), 0);
    EXPECT_EQ(list.Remove(&b), 1);
    EXPECT_EQ(list.Remove(&b), -1);
    // Pack drops the null entry just added, so the count returns to 2.
    list.Add(nullptr);
    list.Pack();
    EXPECT_EQ(list.GetCount(), 2);
    list.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
    EXPECT_EQ(list.Get(0), &a);

    try {
        list.Get(5);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (5)");
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    // With two items left, 3 is past even the append position.
    EXPECT_THROW(list.Insert(3, &a), EListError);
    EXPECT_THROW(list.Move(0, 2), EListError);
}

TEST(ObjectListTest, OwningListFreesWhatItDropsButNotWhatItHandsBack)
{
    int live = 0;
    {
        TObjectList list;
        for (int i = 0; i < 4; ++i) list.Add(new TCounted(&live));
        EXPECT_EQ(live, 4);
        list.Delete(0);
        EXPECT_EQ(live, 3);
        TObject* kept = list.Extract(list.GetItem(0));
        EXPECT_EQ(live, 3);
        delete kept;
        list.SetItem(0, new TCounted(&live));   // replaces and frees the old one
        EXPECT_EQ(live, 2);
        list.Remove(list.Last());
        EXPECT_EQ(live, 1);
        list.Add(new TCounted(&live));
    }
    EXPECT_EQ(live, 0);   // the rest went with the list

    TCounted outside(&live);
    {
        TObjectList borrowed(false);
        borrowed.Add(&outside);
        borrowed.Clear();
    }
    EXPECT_EQ(live, 1);
}

}  // namespace
