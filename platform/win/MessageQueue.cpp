// The message queue: posting, sending, taking and dispatching.

#include "platform/win/MessageQueue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win/Hook.h"
#include "platform/win/Input.h"
#include "platform/win/Timer.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

namespace {

struct TQueue {
    std::mutex Lock;
    std::condition_variable Posted;
    std::deque<MSG> Messages;
    bool QuitPosted = false;
    int QuitCode = 0;
};

TQueue& Queue()
{
    static TQueue* q = new TQueue;   // other threads may post during exit
    return *q;
}

struct TLocal {
    int SendDepth = 0;
    DWORD LastTime = 0;
    POINT LastPos;
    TIdleHandler Idle;
    TEventSource* Source = nullptr;
};

TLocal& Local()
{
    static TLocal l;
    return l;
}

const HWND kThreadOnly = reinterpret_cast<HWND>(-1);
constexpr int kHeadlessWaitLimitMs = 30000;

}  // namespace

bool MessageMatches(const MSG& m, HWND filter, UINT minMsg, UINT maxMsg)
{
    if (filter == kThreadOnly) {
        if (m.hwnd) return false;
    } else if (filter && m.hwnd != filter) {
        return false;
    }
    if (minMsg == 0 && maxMsg == 0) return true;
    return m.message >= minMsg && m.message <= maxMsg;
}

void ResetQueue()
{
    TQueue& q = Queue();
    {
        std::lock_guard<std::mutex> g(q.Lock);
        q.Messages.clear();
        q.QuitPosted = false;
        q.QuitCode = 0;
    }
    Local().Idle = nullptr;
}

}  // namespace winimpl

using namespace winimpl;

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TQueue& q = Queue();
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    TEventSource* source = nullptr;
    {
        std::lock_guard<std::mutex> g(q.Lock);
        q.Messages.push_back(m);
        source = Local().Source;
    }
    q.Posted.notify_all();
    if (source) source->Wake();
    return true;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWindow* w = Find(hwnd);
    if (!w) return 0;
    std::shared_ptr<const WNDPROC> proc = w->Proc;
    if (HasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
        w = Find(hwnd);
        if (!w) return 0;
        proc = w->Proc;   // a hook may have subclassed the window meanwhile
    }
    TLocal& l = Local();
    ++l.SendDepth;
    struct Leave { TLocal& l; ~Leave() { --l.SendDepth; } } leave{l};
    return proc ? (*proc)(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

bool SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!Find(hwnd)) return false;
    SendMessage(hwnd, msg, wParam, lParam);
    return true;
}

void PostQuitMessage(int exitCode)
{
    TQueue& q = Queue();
    {
        std::lock_guard<std::mutex> g(q.Lock);
        q.QuitPosted = true;
        q.QuitCode = exitCode;
    }
    q.Posted.notify_all();
}

bool InSendMessage() { return Local().SendDepth > 0; }
DWORD GetMessageTime() { return Local().LastTime; }
DWORD GetMessagePos()
{
    const POINT& p = Local().LastPos;
    return static_cast<DWORD>(MAKELPARAM(p.x, p.y));
}

namespace {

bool TakePosted(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove)
{
    TQueue& q = Queue();
    std::lock_guard<std::mutex> g(q.Lock);
    for (auto it = q.Messages.begin(); it != q.Messages.end(); ++it) {
        if (!MessageMatches(*it, filter, minMsg, maxMsg)) continue;
        *msg = *it;
        if (remove) q.Messages.erase(it);
        return true;
    }
    return false;
}

bool TakeQuit(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove)
{
    TQueue& q = Queue();
    std::lock_guard<std::mutex> g(q.Lock);
    if (!q.QuitPosted) return false;
    MSG m;
    m.message = WM_QUIT;
    m.wParam = static_cast<WPARAM>(q.QuitCode);
    if (filter && filter != kThreadOnly) return false;
    if (!MessageMatches(m, nullptr, minMsg, maxMsg)) return false;
    *msg = m;
    if (remove) q.QuitPosted = false;
    return true;
}

bool QueueHasWork()
{
    {
        TQueue& q = Queue();
        std::lock_guard<std::mutex> g(q.Lock);
        if (!q.Messages.empty() || q.QuitPosted) return true;
    }
    return HasPendingInput() || HasPendingPaint() || NextTimerDue() == 0;
}

}  // namespace

bool PeekMessage(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags)
{
    if (TEventSource* source = Local().Source) source->Pump(0);
    bool remove = (removeFlags & PM_REMOVE) != 0;
    MSG m;
    bool got = TakePosted(&m, hwnd, minMsg, maxMsg, remove);
    if (got) {
        m.time = GetTickCount();
        GetCursorPos(&m.pt);
    }
    got = got || TakeInputMessage(&m, hwnd, minMsg, maxMsg, remove) ||
          TakeQuit(&m, hwnd, minMsg, maxMsg, remove) ||
          TakePaintMessage(&m, hwnd, minMsg, maxMsg, remove) ||
          TakeTimerMessage(&m, hwnd, minMsg, maxMsg, remove);
    if (!got) return false;
    if (m.message != WM_PAINT && m.message != WM_TIMER && !m.time) {
        m.time = GetTickCount();
        GetCursorPos(&m.pt);
    }
    if (HasHooks(WH_GETMESSAGE))
        CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&m));
    if (remove) {
        Local().LastTime = m.time;
        Local().LastPos = m.pt;
    }
    if (msg) *msg = m;
    return true;
}

bool WaitMessage()
{
    TLocal& l = Local();
    for (;;) {
        if (QueueHasWork()) return true;
        if (VirtualClockInstalled()) {
            // Time stands still in a test until the test moves it: a wait with
            // nothing to come would never end.
            if (l.Idle && l.Idle()) continue;
            throw EMessageLoopStalled(
                "The message loop waits for input, but nothing is queued and no idle handler supplies any");
        }
        long due = NextTimerDue();
        if (l.Source) {
            l.Source->Pump(due < 0 ? -1 : static_cast<int>(due));
            continue;
        }
        TQueue& q = Queue();
        std::unique_lock<std::mutex> g(q.Lock);
        auto ready = [&] { return !q.Messages.empty() || q.QuitPosted; };
        if (due >= 0) {
            q.Posted.wait_for(g, std::chrono::milliseconds(due), ready);
            continue;
        }
        // Headless, with no timer to wait for: only another thread can still
        // post. Waiting for it has a limit, so that a loop nothing will ever
        // answer fails instead of hanging.
        if (!q.Posted.wait_for(g, std::chrono::milliseconds(kHeadlessWaitLimitMs), ready))
            throw EMessageLoopStalled("The message loop waited " + std::to_string(kHeadlessWaitLimitMs / 1000) +
                                      " s for a message that never came, with no display to bring input");
    }
}

bool IsHeadless() { return Local().Source == nullptr; }

bool GetMessage(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg)
{
    MSG m;
    while (!PeekMessage(&m, hwnd, minMsg, maxMsg, PM_REMOVE)) WaitMessage();
    if (msg) *msg = m;
    return m.message != WM_QUIT;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg) return 0;
    if (msg->message == WM_TIMER) {
        LRESULT r = 0;
        if (DispatchTimer(*msg, &r)) return r;
    }
    TWindow* w = Find(msg->hwnd);
    if (!w || IsRoot(msg->hwnd)) return 0;
    std::shared_ptr<const WNDPROC> proc = w->Proc;
    LRESULT r = proc ? (*proc)(msg->hwnd, msg->message, msg->wParam, msg->lParam)
                     : DefWindowProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) AfterValidateByDispatch(msg->hwnd);
    return r;
}

int ProcessPendingMessages()
{
    int count = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++count;
    }
    return count;
}

void SetIdleHandler(TIdleHandler handler) { Local().Idle = std::move(handler); }

void SetEventSource(TEventSource* source)
{
    TQueue& q = Queue();
    std::lock_guard<std::mutex> g(q.Lock);
    Local().Source = source;
}
