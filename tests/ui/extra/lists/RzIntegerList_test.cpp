// The integer list: ranges, sorted adds and the duplicates policy, indexes.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "ui/extra/lists/RzIntegerList.h"

namespace {

using testsupport::Threw;
using testsupport::WhatThrew;

std::vector<int> ItemsOf(const TRzIntegerList& l)
{
    std::vector<int> v;
    for (int i = 0; i < l.GetCount(); ++i) v.push_back(l.GetItem(i));
    return v;
}

TEST(RzIntegerList, RangeFollowsTheBoundsOnceEitherIsSet)
{
    TRzIntegerList l;
    l.Add(-5);
    l.Add(1000000);   // no range while both bounds are 0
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
    EXPECT_EQ(WhatThrew([&] { l.Put(0, 10); }), Threw<EOutOfRange>("Value must be within 1..9"));
    EXPECT_EQ(ItemsOf(l), (std::vector<int>{1, 7}));

    TRzTabStopList stops;
    stops.Add(-2147483647);
    EXPECT_EQ(WhatThrew([&] { stops.Add(INT32_MIN); }),
              Threw<EOutOfRange>("Value must be within -2147483647..2147483647"));
}

TEST(RzIntegerList, SortedAddsFollowTheDuplicatesPolicy)
{
    struct Case {
        TDuplicates mode;
        int index;
        std::vector<int> after;
        const char* error;
    };
    const Case cases[] = {{dupAccept, 1, {1, 3, 3, 5}, nullptr},
                          {dupIgnore, 1, {1, 3, 5}, nullptr},
                          {dupError, -1, {1, 3, 5}, "Duplicates not allowed"}};
    for (const Case& c : cases) {
        TRzIntegerList l;
        l.SetSorted(true);
        l.Duplicates = c.mode;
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
    l.Move(0, 3);
    l.Exchange(0, 1);
    EXPECT_EQ(ItemsOf(l), (std::vector<int>{8, 2, 6, 4}));
    EXPECT_EQ(WhatThrew([&] { l.GetItem(4); }), Threw<EListError>("List index out of bounds (4)"));
    TRzIntegerList copy;
    copy.Assign(&l);
    EXPECT_TRUE(copy.Equals(&l));
    copy.Delete(0);
    EXPECT_FALSE(copy.Equals(&l));
    l.Sort();
    EXPECT_EQ(ItemsOf(l), (std::vector<int>{2, 4, 6, 8}));
}

}  // namespace
