#pragma once
// Idle means no wake-ups: counts the messages the queue hands out while the
// virtual clock runs on, each of them a time an idle program would have woken.

#include "platform/win/Hook.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"

inline int WakeUpsOver(DWORD ms)
{
    int taken = 0;
    HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, [&](int, WPARAM w, LPARAM) -> LRESULT {
        if (w == PM_REMOVE) ++taken;
        return 0;
    });
    RunFor(ms);
    UnhookWindowsHookEx(hook);
    return taken;
}
