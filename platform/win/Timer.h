#pragma once
// Timers and the clock. Outside tests the clock is the real one; a test
// installs the virtual clock and moves time on by itself, and then timers,
// double clicks, GetTickCount and the run-time library's Now and Date all
// follow it.

#include <functional>

#include "platform/rtl/System.h"
#include "platform/win/Messages.h"

using UINT_PTR = uintptr_t;
// Called instead of the window procedure for WM_TIMER when given.
using TIMERPROC = std::function<void(HWND, UINT, UINT_PTR, DWORD)>;

// A window's timer is known by (window, id) and replaced when set again;
// hwnd 0 makes a thread timer whose new id is answered. Elapse is at least
// 10 ms. WM_TIMER comes when the queue is otherwise idle and is never queued
// twice: a late timer fires once.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
bool KillTimer(HWND hwnd, UINT_PTR id);

// Milliseconds since the window system started (or the virtual clock's start).
DWORD GetTickCount();

// ---- the virtual clock ---------------------------------------------------------
// Installs the virtual clock at the given date and time (the run-time
// library's Now follows it) with the tick count at startTick.
void InstallVirtualClock(TDateTime now, DWORD startTick = 1000000);
// Back to the real clock (ResetWindowSystem does this too).
void RemoveVirtualClock();
bool VirtualClockInstalled();
// Moves the virtual clock on without running anything.
void AdvanceClock(DWORD ms);
// Moves the virtual clock on by ms in steps, stopping at each moment a timer
// falls due and running the queue there, as time passes for a user.
void RunFor(DWORD ms);
