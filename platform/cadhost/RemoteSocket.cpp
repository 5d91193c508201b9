/*
 * Turns a path into a socket address, writes whole buffers against a deadline, and looks briefly
 * for incoming bytes. ReadSoon asks its thread's TGiveWay whether to spin and tells it how long
 * each yield took, so one wait shapes the next. On kNothingYet the longer wait is left to the
 * caller.
 */
#include "platform/cadhost/RemoteSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sched.h>
#include <sys/socket.h>

#include "platform/rtl/ResultCodes.h"

namespace remotesocket {

// Steady time: only differences mean anything, and setting the system clock does not move a
// deadline.
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

sockaddr_un AddressOf(const String& Path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The >= keeps a byte for the terminating zero, which the zeroed struct supplies.
    if (Path.empty() || Path.size() >= sizeof a.sun_path)
        throw EOleException("The socket path \"" + Path + "\" is empty or too long.", E_INVALIDARG);
    std::memcpy(a.sun_path, Path.data(), Path.size());
    return a;
}

bool SendAll(int Fd, const String& Bytes, int TimeoutMs)
{
    // The clock is read only once the peer's buffer is full: nearly every
    // send takes all at once.
    std::optional<int64_t> deadline;
    size_t done = 0;
    while (done < Bytes.size()) {
        // Without MSG_NOSIGNAL a write to a closed peer would raise SIGPIPE, which by default ends
        // the process.
        const ssize_t n = ::send(Fd, Bytes.data() + done, Bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Set once, so a peer that takes a few bytes at a time does not extend the limit.
            if (!deadline) deadline = NowMs() + TimeoutMs;
            const int64_t left = *deadline - NowMs();
            if (left <= 0) return false;
            pollfd p{Fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(left));
            continue;
        }
        return false;
    }
    return true;
}

bool TGiveWay::MaySpin()
{
    if (FSleeps == 0) return true;
    --FSleeps;
    return false;
}

bool TGiveWay::CameBackAfter(std::chrono::nanoseconds Away)
{
    if (Away <= kLostTurn) {
        FBackoff = std::max(kFirstSleeps, FBackoff / 2);
        return true;
    }
    // Lost turns in a row cost 8 sleeping waits, then 16, then 32, up to 1024; each quick return
    // halves the figure, down to 8.
    FSleeps = FBackoff;
    FBackoff = std::min(kMostSleeps, FBackoff * 2);
    return false;
}

ssize_t ReadSoon(int Fd, char* Buffer, size_t Size)
{
    // Each thread learns of the programs that share its processor.
    thread_local TGiveWay giveWay;
    if (!giveWay.MaySpin()) return kNothingYet;
    using clock = std::chrono::steady_clock;
    clock::time_point before = clock::now();
    const clock::time_point end = before + std::chrono::nanoseconds(kSpinNs);
    for (;;) {
        // The peer has just been written to or answered: it needs the
        // processor before there is anything to read.
        ::sched_yield();
        const clock::time_point now = clock::now();
        const bool mine = giveWay.CameBackAfter(now - before);
        before = now;
        // Tried even after a lost turn, since the peer may have written meanwhile.
        const ssize_t n = ::recv(Fd, Buffer, Size, MSG_DONTWAIT);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return kReadFailed;
        if (!mine || now >= end) return kNothingYet;
    }
}

}  // namespace remotesocket
