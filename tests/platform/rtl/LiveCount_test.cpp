// The live-place count against a plain vector of flags, after random runs of
// appends, changes and rebuilds, at lengths around powers of two (where the
// tree's nodes change shape).

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/rtl/LiveCount.h"

namespace {

// Every question the count answers, asked of the flags by counting them.
void ExpectSameAsFlags(const ranks::LiveCount& count, const std::vector<bool>& live, const char* when)
{
    ASSERT_EQ(live.size(), count.Size()) << when;
    size_t before = 0;
    std::vector<size_t> places;
    for (size_t i = 0; i <= live.size(); ++i) {
        ASSERT_EQ(before, count.Before(i)) << when << ", place " << i;
        if (i < live.size() && live[i]) {
            places.push_back(i);
            ++before;
        }
    }
    EXPECT_EQ(before, count.Total()) << when;
    // Beyond the end the count stays the total.
    EXPECT_EQ(before, count.Before(live.size() + 5)) << when;
    for (size_t rank = 0; rank < places.size(); ++rank) ASSERT_EQ(places[rank], count.Nth(rank)) << when << ", rank " << rank;
    EXPECT_EQ(ranks::LiveCount::npos, count.Nth(places.size())) << when;
}

TEST(LiveCountTest, AnswersAsCountingTheFlagsWould)
{
    std::mt19937 random(34);
    for (size_t length : {0u, 1u, 2u, 7u, 8u, 9u, 63u, 64u, 65u, 300u}) {
        std::vector<bool> live(length);
        for (size_t i = 0; i < length; ++i) live[i] = random() % 3 != 0;
        ranks::LiveCount count;
        count.Build(length, [&](size_t i) { return bool(live[i]); });
        ExpectSameAsFlags(count, live, "built");

        // Appended one by one, the tree is the one built at once.
        ranks::LiveCount grown;
        for (size_t i = 0; i < length; ++i) grown.Append(live[i]);
        ExpectSameAsFlags(grown, live, "appended");

        // Places turning gone and live again, mixed with appends.
        for (int step = 0; step < 200; ++step) {
            if (live.empty() || random() % 5 == 0) {
                const bool flag = random() % 2 != 0;
                live.push_back(flag);
                grown.Append(flag);
                continue;
            }
            const size_t at = random() % live.size();
            const bool flag = !live[at];
            live[at] = flag;
            grown.Change(at, flag);
        }
        ExpectSameAsFlags(grown, live, "changed");
    }
}

TEST(LiveCountTest, AllGoneAndAllLive)
{
    ranks::LiveCount count;
    count.Build(5, [](size_t) { return false; });
    EXPECT_EQ(0u, count.Total());
    EXPECT_EQ(0u, count.Before(5));
    EXPECT_EQ(ranks::LiveCount::npos, count.Nth(0));
    for (size_t i = 0; i < 5; ++i) count.Change(i, true);
    for (size_t rank = 0; rank < 5; ++rank) EXPECT_EQ(rank, count.Nth(rank));
    count.Build(0, [](size_t) { return true; });
    EXPECT_EQ(0u, count.Size());
    EXPECT_EQ(ranks::LiveCount::npos, count.Nth(0));
}

}  // namespace
