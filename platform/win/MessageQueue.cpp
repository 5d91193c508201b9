// The message queue: posting, sending, taking and dispatching.

#include "platform/win/MessageQueue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/win/Hook.h"
#include "platform/win/Input.h"
#include "platform/win/Timer.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

namespace {

// The part of the queue that threads share. Lock guards Messages, the quit fields and Polling;
// WakeFd is set once when the queue is made and read without it. If eventfd fails, WakeFd is -1
// and headless waits sleep on Posted even when there are watches.
struct TQueue {
    std::mutex Lock;
    std::condition_variable Posted;
    std::deque<MSG> Messages;
    // Quit is a flag beside the list, not an entry in it: it comes out after matching posted
    // messages and input, and a second PostQuitMessage before it is taken only replaces the code.
    bool QuitPosted = false;
    int QuitCode = 0;
    // A wait that sleeps on descriptors instead of the condition hears posts here.
    int WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Set from just before PollWatched sleeps in poll until it has woken; WakePoller writes to
    // WakeFd only then.
    bool Polling = false;
};

// Fds is called anew at each check, so the descriptors may change without a new watch. It runs
// while the list of watches is being walked, so it must not add or end one.
struct TWatch {
    HWND Window;
    UINT Message;
    TDescriptorList Fds;
};

TQueue& Queue()
{
    static TQueue* q = new TQueue;   // other threads may post during exit
    return *q;
}

// State of the user-interface thread. It is one plain static, not thread_local, and PostMessage
// depends on that: a post from another thread finds Source here, under the queue's Lock. The other
// fields are used without a lock, so they belong to the user-interface thread.
struct TLocal {
    int SendDepth = 0;
    DWORD LastTime = 0;
    POINT LastPos;
    TIdleHandler Idle;
    TBeforeWaitHandler BeforeWait;
    TEventSource* Source = nullptr;
    std::vector<TWatch> Watches;
};

TLocal& Local()
{
    static TLocal l;
    return l;
}

const HWND kThreadOnly = reinterpret_cast<HWND>(-1);
constexpr int kHeadlessWaitLimitMs = 30000;

}  // namespace

// The bounds are inclusive: WM_MOUSEFIRST..WM_MOUSELAST (0x0200..0x020E) takes WM_MOUSEWHEEL
// (0x020A) and passes over WM_KEYDOWN (0x0100).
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

// The event source, the before-wait handler and the time and position of the last message stay as
// they were.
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
    Local().Watches.clear();
}

}  // namespace winimpl

using namespace winimpl;

namespace {

// The flag is copied under the lock and the write comes after it. If the sleep ends in between,
// the count stays in WakeFd and only makes the next poll return early, after which WaitMessage
// looks again.
void WakePoller(TQueue& q)
{
    bool polling;
    {
        std::lock_guard<std::mutex> g(q.Lock);
        polling = q.Polling;
    }
    uint64_t one = 1;
    if (polling && q.WakeFd >= 0) (void)!write(q.WakeFd, &one, sizeof one);
}

// The watches of live windows; those of destroyed windows end here.
std::vector<TWatch>& LiveWatches()
{
    auto& ws = Local().Watches;
    std::erase_if(ws, [](const TWatch& w) { return !IsWindow(w.Window); });
    return ws;
}

// Whether one of a watch's descriptors has something to read (or was closed).
bool Readable(const TWatch& w)
{
    std::vector<pollfd> fds;
    for (int fd : w.Fds())
        if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
    if (fds.empty()) return false;
    // The timeout of 0 makes this a look, not a wait. POLLHUP and POLLERR are reported without
    // being asked for, and count as readable so that the window gets to read the end of the
    // stream.
    if (poll(fds.data(), fds.size(), 0) <= 0) return false;
    for (const pollfd& p : fds)
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) return true;
    return false;
}

}  // namespace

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
        // Read under the lock that SetEventSource writes it under; Wake is called only after the
        // lock is released.
        source = Local().Source;
    }
    // The waiting thread may sleep on the condition, in Pump or in poll, so a post signals all
    // three.
    q.Posted.notify_all();
    if (source) source->Wake();
    WakePoller(q);
    return true;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWindow* w = Find(hwnd);
    if (!w) return 0;
    // The copied shared_ptr keeps the procedure alive while it runs, even if it destroys its
    // window or another procedure takes its place.
    std::shared_ptr<const WNDPROC> proc = w->Proc;
    if (HasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
        // A hook can destroy the window, so the pointer found before the call must not be used
        // after it.
        w = Find(hwnd);
        if (!w) return 0;
        proc = w->Proc;   // a hook may have subclassed the window meanwhile
    }
    TLocal& l = Local();
    ++l.SendDepth;
    // Lowers the depth also when the procedure throws. Sends nest, so InSendMessage stays true
    // until the outermost one returns.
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
    WakePoller(q);
}

bool InSendMessage() { return Local().SendDepth > 0; }
DWORD GetMessageTime() { return Local().LastTime; }
DWORD GetMessagePos()
{
    const POINT& p = Local().LastPos;
    return static_cast<DWORD>(MAKELPARAM(p.x, p.y));
}

namespace {

// Takes the oldest match; messages the filter passes over keep their place.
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

// A filter for one window leaves the quit waiting, the thread-only filter takes it. The range must
// include WM_QUIT (0x0012) or be 0..0.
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

// Nothing is stored, so there is no remove flag: the message is made again at each call while a
// descriptor stays readable. The cheap filter test comes before Readable, which costs a system
// call.
bool TakeWatchMessage(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg)
{
    for (const TWatch& w : LiveWatches()) {
        MSG m;
        m.hwnd = w.Window;
        m.message = w.Message;
        if (!MessageMatches(m, filter, minMsg, maxMsg) || !Readable(w)) continue;
        m.time = GetTickCount();
        GetCursorPos(&m.pt);
        *msg = m;
        return true;
    }
    return false;
}

bool AnyWatchReady()
{
    for (const TWatch& w : LiveWatches())
        if (Readable(w)) return true;
    return false;
}

bool QueueHasWork()
{
    {
        TQueue& q = Queue();
        std::lock_guard<std::mutex> g(q.Lock);
        if (!q.Messages.empty() || q.QuitPosted) return true;
    }
    // NextTimerDue is 0 for a timer that is due and negative when there is none. These calls run
    // after the queue's lock is released.
    return HasPendingInput() || HasPendingPaint() || NextTimerDue() == 0 || AnyWatchReady();
}

// Headless, sleeping on watched descriptors: wakes for them, for a post from
// another thread, or when the timeout passes. Answers false on the timeout.
bool PollWatched(int timeoutMs)
{
    TQueue& q = Queue();
    {
        std::lock_guard<std::mutex> g(q.Lock);
        if (!q.Messages.empty() || q.QuitPosted) return true;
        // Set under the same lock as the check above: an earlier post is seen there, a later one
        // finds Polling set and writes to WakeFd. Apart, a post could fall between check and poll
        // and be slept through.
        q.Polling = true;
    }
    std::vector<pollfd> fds = {{q.WakeFd, POLLIN, 0}};
    for (int fd : WatchedDescriptors()) fds.push_back(pollfd{fd, POLLIN, 0});
    int n = poll(fds.data(), fds.size(), timeoutMs);
    uint64_t drained;
    // WakeFd does not block, so the read that finds it empty fails and ends the loop. A count left
    // in it would make the next poll return at once.
    while (read(q.WakeFd, &drained, sizeof drained) > 0) {
    }
    std::lock_guard<std::mutex> g(q.Lock);
    q.Polling = false;
    return n > 0 || !q.Messages.empty() || q.QuitPosted;
}

}  // namespace

// Asks the sources in a fixed order and takes the first match: posted, input, quit, paint,
// watches, timers. Pump(0) comes first, so outside events already count as input.
bool PeekMessage(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags)
{
    if (TEventSource* source = Local().Source) source->Pump(0);
    bool remove = (removeFlags & PM_REMOVE) != 0;
    MSG m;
    bool got = TakePosted(&m, hwnd, minMsg, maxMsg, remove);
    // A posted message gets its time and position when it is taken, not when it was posted; with
    // PM_NOREMOVE only the copy is stamped.
    if (got) {
        m.time = GetTickCount();
        GetCursorPos(&m.pt);
    }
    got = got || TakeInputMessage(&m, hwnd, minMsg, maxMsg, remove) ||
          TakeQuit(&m, hwnd, minMsg, maxMsg, remove) ||
          TakePaintMessage(&m, hwnd, minMsg, maxMsg, remove) ||
          TakeWatchMessage(&m, hwnd, minMsg, maxMsg) ||
          TakeTimerMessage(&m, hwnd, minMsg, maxMsg, remove);
    if (!got) return false;
    if (m.message != WM_PAINT && m.message != WM_TIMER && !m.time) {
        m.time = GetTickCount();
        GetCursorPos(&m.pt);
    }
    // The hook gets a pointer to m, so what it changes reaches LastTime, LastPos and the caller.
    if (HasHooks(WH_GETMESSAGE))
        CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&m));
    if (remove) {
        Local().LastTime = m.time;
        Local().LastPos = m.pt;
    }
    if (msg) *msg = m;
    return true;
}

// Returns only through QueueHasWork; each kind of sleep may end early and just leads to another
// turn.
bool WaitMessage()
{
    TLocal& l = Local();
    for (;;) {
        if (QueueHasWork()) return true;
        if (l.BeforeWait) l.BeforeWait();
        if (VirtualClockInstalled()) {
            // Time stands still in a test until the test moves it: a wait with
            // nothing to come would never end.
            if (l.Idle && l.Idle()) continue;
            throw EMessageLoopStalled(
                "The message loop waits for input, but nothing is queued and no idle handler supplies any");
        }
        // Asked after BeforeWait has run, so that a timer started there shortens the sleep.
        long due = NextTimerDue();
        if (l.Source) {
            l.Source->Pump(due < 0 ? -1 : static_cast<int>(due));
            continue;
        }
        if (!l.Watches.empty() && Queue().WakeFd >= 0) {
            // With a timer due in 250 ms a timeout is expected and the loop turns; with due at -1
            // the sleep lasts 30000 ms and its timeout raises the exception.
            if (!PollWatched(due >= 0 ? static_cast<int>(due) : kHeadlessWaitLimitMs) && due < 0)
                throw EMessageLoopStalled("The message loop waited " + std::to_string(kHeadlessWaitLimitMs / 1000) +
                                          " s for a message that never came, with no display to bring input");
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

// Does not raise SendDepth, so dispatching alone does not make InSendMessage true.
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
    // Goes by the handle, not by w, because the procedure may have destroyed the window.
    if (msg->message == WM_PAINT) AfterValidateByDispatch(msg->hwnd);
    return r;
}

int ProcessPendingMessages()
{
    int count = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // PeekMessage has cleared the quit flag; setting it again with the same code lets the
            // outer loop end too.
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

void SetBeforeWaitHandler(TBeforeWaitHandler handler) { Local().BeforeWait = std::move(handler); }

void WatchDescriptors(HWND hwnd, UINT msg, TDescriptorList fds)
{
    // A refused call leaves the window's earlier watch in place.
    if (!IsWindow(hwnd) || !fds) return;
    UnwatchDescriptors(hwnd);
    Local().Watches.push_back(TWatch{hwnd, msg, std::move(fds)});
    if (TEventSource* source = Local().Source) source->Wake();   // a wait in progress learns of it
}

void UnwatchDescriptors(HWND hwnd)
{
    std::erase_if(Local().Watches, [&](const TWatch& w) { return w.Window == hwnd; });
}

std::vector<int> WatchedDescriptors()
{
    std::vector<int> out;
    for (const TWatch& w : LiveWatches())
        for (int fd : w.Fds())
            if (fd >= 0) out.push_back(fd);
    return out;
}

// The queue keeps only the pointer and never deletes it; null makes the queue headless again.
void SetEventSource(TEventSource* source)
{
    TQueue& q = Queue();
    std::lock_guard<std::mutex> g(q.Lock);
    Local().Source = source;
}
