#pragma once
// What both ends of remote dispatch do with the socket itself: its address,
// and writes that give up on a peer that has gone or stopped reading.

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

// Reads what has come, or comes within kSpinNs, into Buffer without sleeping
// until the peer writes; between tries the processor is given to any other
// thread that is ready (on one core, the peer itself). Answers the bytes
// read, 0 at the end of the stream, kNothingYet or kReadFailed.
ssize_t ReadSoon(int Fd, char* Buffer, size_t Size);

}  // namespace remotesocket
