#pragma once
// What both ends of remote dispatch do with the socket itself: its address,
// and writes that give up on a peer that has gone or stopped reading.

#include <cstdint>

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

}  // namespace remotesocket
