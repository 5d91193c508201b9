// The integer list: ranges, sorted adds and the duplicates policy, indexes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "ui/extra/lists/RzIntegerList.h"

namespace {

using testsupport::Threw;
using testsupport::WhatThrew;

// Copies the list out through GetCount and GetItem, so a test can compare contents and order in
// one expectation.
std::vector<int> ItemsOf(const TRzIntegerList& l)
{
    std::vector<int> v;
    for (int i = 0; i < l.GetCount(); ++i) v.push_back(l.GetItem(i));
    return v;
}

// Each refused call is followed by a check that the bounds or items stayed as they were, so a
// setter or Put has to test the range before it stores anything.
TEST(RzIntegerList, RangeFollowsTheBoundsOnceEitherIsSet)
{
    TRzIntegerList l;
    l.Add(-5);
    l.Add(1000000);   // no range while both bounds are 0
    // The -5 has to go first: a minimum of 1 is refused while the list holds a lower value.
    l.Clear();
    l.SetMinimum(1);
    EXPECT_EQ(l.GetMaximum(), 1);   // raised along
    EXPECT_EQ(l.Add(1), 0);
    EXPECT_EQ(WhatThrew([&] { l.Add(2); }), Threw<EOutOfRange>("Value must be within 1..1"));
    l.SetMaximum(9);
    l.Add(7);
    EXPECT_EQ(WhatThrew([&] { l.SetMaximum(5); }),
              Threw<EOutOfRange>("Unable to set new maximum value.\rList contains values above 5"));
    EXPECT_EQ(l.GetMaximum(), 9);
    EXPECT_EQ(WhatThrew([&] { l.SetMinimum(2); }),
              Threw<EOutOfRange>("Unable to set new minimum value.\rList contains values below 2"));
    // Put is held to the same range as Add, and the 1..9 in the message shows that both refused
    // bounds left no trace.
    EXPECT_EQ(WhatThrew([&] { l.Put(0, 10); }), Threw<EOutOfRange>("Value must be within 1..9"));
    EXPECT_EQ(ItemsOf(l), (std::vector<int>{1, 7}));

    // A tab stop list has a range without any bound being set here. It spans all of 32 bits except
    // INT32_MIN, the one value with no positive counterpart.
    TRzTabStopList stops;
    stops.Add(-2147483647);
    EXPECT_EQ(WhatThrew([&] { stops.Add(INT32_MIN); }),
              Threw<EOutOfRange>("Value must be within -2147483647..2147483647"));
}

TEST(RzIntegerList, SortedAddsFollowTheDuplicatesPolicy)
{
    struct Case {
        TDuplicates mode;
        // Expected result of adding the second 3; the -1 of the dupError row is never compared,
        // because that row takes the error branch.
        int index;
        std::vector<int> after;
        const char* error;
    };
    // The list holds 1, 3, 5 when another 3 arrives. Accepting it stores it at index 1, while
    // ignoring it returns index 1, where the 3 already stands.
    const Case cases[] = {{dupAccept, 1, {1, 3, 3, 5}, nullptr},
                          {dupIgnore, 1, {1, 3, 5}, nullptr},
                          {dupError, -1, {1, 3, 5}, "Duplicates not allowed"}};
    for (const Case& c : cases) {
        TRzIntegerList l;
        l.SetSorted(true);
        l.Duplicates = c.mode;
        // Added out of order so that sorting has work to do, and distinct so that the policy first
        // matters with the extra 3.
        for (int v : {5, 1, 3}) l.Add(v);
        if (c.error) {
            EXPECT_EQ(WhatThrew([&] { l.Add(3); }), Threw<EListError>(c.error));
        } else {
            EXPECT_EQ(l.Add(3), c.index) << c.mode;
        }
        EXPECT_EQ(ItemsOf(l), c.after) << c.mode;
        EXPECT_EQ(l.IndexOf(5), static_cast<int>(c.after.size()) - 1);
        // Overwriting or inserting by position would break the order.
        EXPECT_EQ(WhatThrew([&] { l.Put(0, 9); }), Threw<EListError>("Operation not allowed on sorted list"));
        EXPECT_EQ(WhatThrew([&] { l.Insert(0, 9); }), Threw<EListError>("Operation not allowed on sorted list"));
    }
}

TEST(RzIntegerList, UnsortedIndexesAndIgnoredDuplicates)
{
    TRzIntegerList l;
    for (int v : {4, 2, 8}) l.Add(v);
    EXPECT_EQ(l.Add(2), 3);   // ignored: nothing stored, the index is Count
    EXPECT_EQ(ItemsOf(l), (std::vector<int>{4, 2, 8}));
    l.Insert(3, 6);   // at Count: appends
    EXPECT_EQ(WhatThrew([&] { l.Insert(5, 1); }), Threw<EListError>("List index out of bounds (5)"));
    // From 4, 2, 8, 6 the move takes the 4 to the end, giving 2, 8, 6, 4; the exchange then swaps
    // the first two.
    l.Move(0, 3);
    l.Exchange(0, 1);
    EXPECT_EQ(ItemsOf(l), (std::vector<int>{8, 2, 6, 4}));
    // With four items, 4 is a valid position for Insert but not for GetItem, which ends at Count -
    // 1.
    EXPECT_EQ(WhatThrew([&] { l.GetItem(4); }), Threw<EListError>("List index out of bounds (4)"));
    TRzIntegerList copy;
    copy.Assign(&l);
    EXPECT_TRUE(copy.Equals(&l));
    copy.Delete(0);
    EXPECT_FALSE(copy.Equals(&l));
    l.Sort();
    EXPECT_EQ(ItemsOf(l), (std::vector<int>{2, 4, 6, 8}));
}

// ---- form streams ----------------------------------------------------------------------------

// A component that keeps an integer list as a published object.
class TStopsHolder : public TComponent {
public:
    TStopsHolder() : TComponent(nullptr)
    {
        // The static local makes the registration run once, with the first holder built, however
        // many follow. The comma expression only supplies a value to initialise it with.
        static const bool published = (PublishObject<TStopsHolder>("Stops", &TStopsHolder::GetStops), true);
        (void)published;
    }
    TRzIntegerList* GetStops() { return &FStops; }

private:
    // Held by value: the pointer from GetStops is valid as long as the holder lives and must not
    // be deleted.
    TRzIntegerList FStops;
};

String Streamed(TComponent* C)
{
    TStringStream out;
    out.WriteComponent(C);
    return out.GetDataString();
}

// Reads into an existing component, so what its list already holds takes part in the outcome; a
// failed read reaches the caller as an exception.
void ReadInto(TComponent* C, const String& Bytes)
{
    TStringStream in(Bytes);
    in.ReadComponent(C);
}

// A fresh list stores nothing; bounds and items read back, the items
// added one by one under the list's own policy.
TEST(RzIntegerListStream, BoundsAndItemsReadBack)
{
    TStopsHolder fresh;
    EXPECT_EQ(Streamed(&fresh).find("Stops."), String::npos);

    TStopsHolder source;
    source.GetStops()->SetMinimum(-7);
    source.GetStops()->SetMaximum(300);
    // Both bounds appear among the items, as the range includes its ends, and the order is mixed
    // so that a reordering would show.
    for (int v : {12, -7, 300, 5}) source.GetStops()->Add(v);
    const String bytes = Streamed(&source);
    for (const char* name : {"Stops.Min", "Stops.Max", "Stops.Integers"}) EXPECT_NE(bytes.find(name), String::npos);

    TStopsHolder read;
    // 99 fits the range being read, so it does not block the bounds; it is gone afterwards because
    // reading replaces the items.
    read.GetStops()->Add(99);
    ReadInto(&read, bytes);
    EXPECT_EQ(read.GetStops()->GetMinimum(), -7);
    EXPECT_EQ(read.GetStops()->GetMaximum(), 300);
    EXPECT_EQ(ItemsOf(*read.GetStops()), (std::vector<int>{12, -7, 300, 5}));

    TStopsHolder sorted;
    // The target's own sorted setting outlasts the read, so the same bytes end up in ascending
    // order.
    sorted.GetStops()->SetSorted(true);
    ReadInto(&sorted, bytes);
    EXPECT_EQ(ItemsOf(*sorted.GetStops()), (std::vector<int>{-7, 5, 12, 300}));
}

// A bound the list's items do not fit, an item outside the range, a value
// beyond 32 bits, a text or a stream cut anywhere is refused naming the
// property; the list keeps its bounds and items.
TEST(RzIntegerListStream, ADamagedListChangesNothing)
{
    TStopsHolder source;
    source.GetStops()->SetMinimum(-7);
    source.GetStops()->SetMaximum(100);
    for (int v : {12, 40}) source.GetStops()->Add(v);
    const String bytes = Streamed(&source);
    // 30 fits the stream's range of -7..100, so Low decides: -50 makes the minimum unacceptable,
    // while -5 fits and leaves the damage as the only reason to fail.
    auto target = [](int Low) {
        auto t = std::make_unique<TStopsHolder>();
        t->GetStops()->Add(30);
        t->GetStops()->Add(Low);
        return t;
    };
    // Bounds of 0 and 0 are the target's initial state, so a read that fails on the items must not
    // leave the stream's bounds behind.
    auto expectKept = [](TStopsHolder& Target, int Low) {
        EXPECT_EQ(Target.GetStops()->GetMinimum(), 0);
        EXPECT_EQ(Target.GetStops()->GetMaximum(), 0);
        EXPECT_EQ(ItemsOf(*Target.GetStops()), (std::vector<int>{30, Low}));
    };
    // A list holding an item below the stream's minimum cannot take it.
    {
        auto t = target(-50);
        try {
            ReadInto(t.get(), bytes);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("Stops.Min"), String::npos) << E.Message;
        }
        expectKept(*t, -50);
    }
    // The items as written: vaInt8 12, vaInt8 40.
    const String items = String("\x02\x0C\x02\x28", 4);
    // The damages replace exactly these bytes; without a match the reads below would not test
    // them.
    ASSERT_NE(bytes.find(items), String::npos);
    // Each replacement keeps the first item, 12, intact, so the failure comes after a good item
    // has been read. The explicit lengths keep the zero bytes that a plain literal would end at.
    const struct {
        String To;
        const char* Named;
    } damages[] = {
        {String("\x02\x0C\x02\x7F", 4), "Stops.Integers"},   // 127, above the maximum
        {String("\x02\x0C\x13\x00\x00\x00\x00\x01\x00\x00\x00", 11), "Stops.Integers"},   // 2^32
        {String("\x02\x0C\x06\x01x", 5), "Stops.Integers"},   // a text
    };
    for (const auto& d : damages) {
        const String damaged = testsupport::Replaced(bytes, items, d.To);
        auto t = target(-5);
        try {
            ReadInto(t.get(), damaged);
            ADD_FAILURE() << d.Named;
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find(d.Named), String::npos) << E.Message;
        }
        expectKept(*t, -5);
    }
    // Runs from an empty stream to one lacking just its last byte, with a fresh target each time.
    // Only the exception type is checked, since a cut can fall before any property name.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        auto t = target(-5);
        EXPECT_THROW(ReadInto(t.get(), bytes.substr(0, cut)), EReadError) << cut;
        expectKept(*t, -5);
    }
}

}  // namespace
