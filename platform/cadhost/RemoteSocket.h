#pragma once
// What both ends of remote dispatch do with the socket itself: its address,
// and writes that give up on a peer that has gone or stopped reading.

#include <chrono>
#include <cstdint>

#include <sys/types.h>
#include <sys/un.h>

#include "platform/rtl/Exceptions.h"

namespace remotesocket {

// How long one side waits for the other to take what it writes, and for a
// server to answer the greeting: a peer that stops reading is given up, not
// waited for.
constexpr int kSendTimeoutMs = 10000;
constexpr int kHelloTimeoutMs = 10000;

int64_t NowMs();

// EOleException for a path that is empty or too long for a socket address.
sockaddr_un AddressOf(const String& Path);

// Writes every byte, waiting for room at most TimeoutMs in all; false when
// the peer has gone or does not take the bytes in time.
bool SendAll(int Fd, const String& Bytes, int TimeoutMs);

// How long one side keeps trying to read before it sleeps until the peer
// writes: a peer in a conversation answers, or asks again, within a few
// microseconds, and finding its bytes costs one read where a sleep costs a
// poll and two switches of thread.
constexpr int64_t kSpinNs = 30000;

// What ReadSoon answers when no byte came within the spin, and on an error.
constexpr ssize_t kNothingYet = -1;
constexpr ssize_t kReadFailed = -2;

// Whether a waiting thread may spin, from how its giving way went before.
// Giving way hands the processor to the peer when both share it and costs
// nothing when no other thread wants it; but when another program is ready
// on the same processor, it takes the whole of its turn, milliseconds for
// every answer. A giving way that long in coming back makes the next waits
// sleep in poll instead, where the answer wakes the waiter at once; the
// spin is tried again after a number of waits that doubles while the other
// program stays and halves again once it has gone.
class TGiveWay {
public:
    // Longer than a peer takes to answer but for the rare long call, and
    // shorter than the turn another program is given.
    static constexpr std::chrono::microseconds kLostTurn{250};
    static constexpr int kFirstSleeps = 8;
    static constexpr int kMostSleeps = 1024;

    // False when this wait sleeps at once.
    bool MaySpin();
    // How long the thread was away when it gave way; false when it lost its
    // turn, and the wait sleeps from now on.
    bool CameBackAfter(std::chrono::nanoseconds Away);

private:
    int FSleeps = 0;                   // waits left that sleep at once
    int FBackoff = kFirstSleeps;       // how many sleep after the next lost turn
};

// Reads what has come, or comes within kSpinNs, into Buffer without sleeping
// until the peer writes; between tries the processor is given to any other
// thread that is ready (on one core, the peer itself), unless the thread's
// TGiveWay says it sleeps. Answers the bytes read, 0 at the end of the
// stream, kNothingYet or kReadFailed.
ssize_t ReadSoon(int Fd, char* Buffer, size_t Size);

}  // namespace remotesocket
