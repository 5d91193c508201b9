// How a thread waiting for its peer on the socket chooses between spinning
// and sleeping: it spins while giving way comes back at once, sleeps for a
// number of waits after it lost its turn to another program, that number
// doubling while the other program stays, and spins again once it has gone.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/cadhost/RemoteSocket.h"

namespace {

using remotesocket::TGiveWay;
using namespace std::chrono_literals;

// The waits that sleep at once before the thread may spin again.
int SleepsBeforeSpinning(TGiveWay& G)
{
    int sleeps = 0;
    while (!G.MaySpin() && sleeps <= 2 * TGiveWay::kMostSleeps) ++sleeps;
    return sleeps;
}

TEST(RemoteGiveWay, ALostTurnSleepsForLongerWhileTheOtherProgramStaysAndLessOnceItGoes)
{
    struct Step {
        const char* what;
        std::chrono::nanoseconds away;   // how long one giving way took
        bool mine;                       // the wait goes on spinning
        int sleeps;                      // then, the waits that sleep at once
    };
    const std::chrono::nanoseconds quick = 3us, lost = 3ms;
    const Step steps[] = {
        {"the peer answers on the same processor", quick, true, 0},
        {"as long as a peer may take", TGiveWay::kLostTurn, true, 0},
        {"another program takes the turn", lost, false, TGiveWay::kFirstSleeps},
        {"and again when the spin is tried", lost, false, 2 * TGiveWay::kFirstSleeps},
        {"and again", lost, false, 4 * TGiveWay::kFirstSleeps},
        {"and again", lost, false, 8 * TGiveWay::kFirstSleeps},
        {"and again", lost, false, 16 * TGiveWay::kFirstSleeps},
        {"and again", lost, false, 32 * TGiveWay::kFirstSleeps},
        {"and again", lost, false, 64 * TGiveWay::kFirstSleeps},
        {"and again", lost, false, TGiveWay::kMostSleeps},
        {"never longer than the most", lost, false, TGiveWay::kMostSleeps},
        {"it has gone", quick, true, 0},
        {"a lost turn after one quick one", lost, false, TGiveWay::kMostSleeps / 2},
        {"gone", quick, true, 0},
        {"gone for longer", quick, true, 0},
        {"a lost turn after two quick ones", lost, false, TGiveWay::kMostSleeps / 4},
    };
    TGiveWay g;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(g.MaySpin());
        EXPECT_EQ(g.CameBackAfter(s.away), s.mine);
        EXPECT_EQ(SleepsBeforeSpinning(g), s.sleeps);
    }
    // Quick from then on: the first number of sleeps again after a lost turn.
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(g.CameBackAfter(quick));
    EXPECT_FALSE(g.CameBackAfter(lost));
    EXPECT_EQ(SleepsBeforeSpinning(g), TGiveWay::kFirstSleeps);
}

}  // namespace
