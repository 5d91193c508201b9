// Timers on the real or the virtual clock.

#include "platform/win/Timer.h"

#include <chrono>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

namespace {

// Keeps the program's timers in one list and tells the time from either the steady clock or a
// virtual one moved by hand. SetTimer stores a due tick, NextTimerDue says how long until the
// earliest, and TakeTimerMessage turns a due entry into a WM_TIMER message, which DispatchTimer
// hands to the timer's callback if it has one. Due ticks are on the scale of the clock in use, so
// switching clocks shifts them all.
struct TTimer {
    HWND Window = nullptr;
    UINT_PTR Id = 0;
    UINT Elapse = 0;
    TIMERPROC Proc;
    int64_t Due = 0;
};

struct TClock {
    bool Virtual = false;
    int64_t VirtualTick = 0;
    TDateTime VirtualStart = 0;   // the date and time at VirtualStartTick
    int64_t VirtualStartTick = 0;
    std::vector<TTimer> Timers;
    UINT_PTR NextThreadId = 0x7F00;
};

TClock& Clock()
{
    static TClock c;
    return c;
}

// Real time counts in milliseconds from the first real reading, so it starts near 0 and changes to
// the system date do not move it.
int64_t Now64()
{
    TClock& c = Clock();
    if (c.Virtual) return c.VirtualTick;
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// The pointer goes into the vector: adding or erasing a timer may leave it dangling.
TTimer* FindTimer(HWND hwnd, UINT_PTR id)
{
    for (auto& t : Clock().Timers)
        if (t.Window == hwnd && t.Id == id) return &t;
    return nullptr;
}

}  // namespace

bool TakeTimerMessage(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove)
{
    MSG probe;
    probe.message = WM_TIMER;
    int64_t now = Now64();
    TTimer* best = nullptr;
    for (auto& t : Clock().Timers) {
        probe.hwnd = t.Window;
        if (t.Due > now || !MessageMatches(probe, filter, minMsg, maxMsg)) continue;
        // The longest overdue timer wins; on equal due ticks the one earlier in the list stays.
        if (!best || t.Due < best->Due) best = &t;
    }
    if (!best) return false;
    msg->hwnd = best->Window;
    msg->message = WM_TIMER;
    msg->wParam = best->Id;
    // Only marks that a callback exists; DispatchTimer looks the callback itself up again by
    // window and id.
    msg->lParam = best->Proc ? 1 : 0;
    msg->time = static_cast<DWORD>(now);
    GetCursorPos(&msg->pt);
    // A late timer fires once and starts counting again from now.
    if (remove) best->Due = now + best->Elapse;
    return true;
}

// Milliseconds until the earliest timer: 0 if one is already due, -1 if there are none.
long NextTimerDue()
{
    int64_t now = Now64();
    long best = -1;
    for (auto& t : Clock().Timers) {
        long d = t.Due <= now ? 0 : static_cast<long>(t.Due - now);
        if (best < 0 || d < best) best = d;
    }
    return best;
}

bool DispatchTimer(const MSG& msg, LRESULT* result)
{
    *result = 0;
    if (msg.lParam == 0) return false;
    TTimer* t = FindTimer(msg.hwnd, msg.wParam);
    if (!t || !t->Proc) return true;   // killed after it was taken: nothing to call
    // Called through a copy, since the callback may set or kill timers and so move or destroy the
    // entry.
    TIMERPROC proc = t->Proc;
    proc(msg.hwnd, WM_TIMER, msg.wParam, msg.time);
    return true;
}

void ForgetWindowTimers(HWND hwnd)
{
    auto& ts = Clock().Timers;
    std::erase_if(ts, [&](const TTimer& t) { return t.Window == hwnd; });
}

void ResetTimers()
{
    Clock().Timers.clear();
    RemoveVirtualClock();
}

}  // namespace winimpl

using namespace winimpl;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    if (hwnd && !IsWindow(hwnd)) return 0;
    TClock& c = Clock();
    // Without a window the caller's id is ignored, and each call makes a new timer under the next
    // number.
    if (!hwnd) id = ++c.NextThreadId;
    if (elapseMs < 10) elapseMs = 10;
    TTimer* t = FindTimer(hwnd, id);
    if (!t) {
        c.Timers.push_back(TTimer{});
        t = &c.Timers.back();
        t->Window = hwnd;
        t->Id = id;
    }
    t->Elapse = elapseMs;
    t->Proc = std::move(proc);
    t->Due = Now64() + elapseMs;
    return hwnd ? (id ? id : 1) : id;
}

bool KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& ts = Clock().Timers;
    auto n = std::erase_if(ts, [&](const TTimer& t) { return t.Window == hwnd && t.Id == id; });
    return n > 0;
}

DWORD GetTickCount() { return static_cast<DWORD>(Now64()); }

void InstallVirtualClock(TDateTime now, DWORD startTick)
{
    TClock& c = Clock();
    // Timers keep their remaining time across the switch of clocks.
    int64_t old = Now64();
    c.Virtual = true;
    c.VirtualTick = startTick;
    c.VirtualStart = now;
    c.VirtualStartTick = startTick;
    // With the old clock at 5000 and startTick 100, a timer due at 5200 becomes due at 300, still
    // 200 ms away.
    for (auto& t : c.Timers) t.Due = t.Due - old + startTick;
    // The run-time library's Now and Date move with the same clock.
    SetClock([] {
        const TClock& k = Clock();
        return k.VirtualStart + static_cast<double>(k.VirtualTick - k.VirtualStartTick) / 86400000.0;
    });
}

void RemoveVirtualClock()
{
    TClock& c = Clock();
    if (!c.Virtual) return;
    // Must be read before the flag is cleared, while Now64 still answers virtual time.
    int64_t old = Now64();
    c.Virtual = false;
    SetClock(nullptr);
    int64_t now = Now64();
    for (auto& t : c.Timers) t.Due = t.Due - old + now;
}

bool VirtualClockInstalled() { return Clock().Virtual; }

void AdvanceClock(DWORD ms)
{
    TClock& c = Clock();
    if (!c.Virtual) throw EInvalidOperation("AdvanceClock needs the virtual clock");
    c.VirtualTick += ms;
}

void RunFor(DWORD ms)
{
    TClock& c = Clock();
    if (!c.Virtual) throw EInvalidOperation("RunFor needs the virtual clock");
    int64_t target = c.VirtualTick + ms;
    ProcessPendingMessages();
    for (;;) {
        long due = NextTimerDue();
        if (due < 0 || c.VirtualTick + due > target) break;
        // Steps to each due tick in turn, so callbacks see the time they were due. From 1000,
        // RunFor(700) with a 300 ms timer due at 1300 stops at 1300 and 1600, then ends at 1700.
        c.VirtualTick += due;
        ProcessPendingMessages();
    }
    c.VirtualTick = target;
    ProcessPendingMessages();
}
