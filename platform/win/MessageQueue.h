#pragma once
// The user-interface thread's message queue. Sent messages call the window
// procedure at once (re-entrantly); posted messages, input, painting and
// timers wait in the queue and come out in that order of priority.

#include <functional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Messages.h"

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Posts a message; hwnd 0 posts to the thread. The one call another thread
// may make.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Same thread: the same as SendMessage, the result dropped.
bool SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Filters: hwnd 0 takes every message, (HWND)-1 only thread messages; a
// range of 0..0 takes every message number.
bool PeekMessage(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags);
// Waits for a message; false when it is WM_QUIT.
bool GetMessage(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg);
// Posts WM_CHAR / WM_SYSCHAR for a key press that makes a character.
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Waits until the queue holds something. In a test (the virtual clock runs)
// an empty queue asks the idle handler and otherwise raises
// EMessageLoopStalled; headless on the real clock it waits for due timers and
// for other threads, but never without end.
bool WaitMessage();

DWORD GetMessageTime();   // of the message last taken from the queue
DWORD GetMessagePos();    // its cursor position, x low and y high
// True while a message sent by SendMessage is being handled.
bool InSendMessage();

// ---- driving the queue -----------------------------------------------------
// Takes, translates and dispatches every message that is ready, including
// those the handlers produce, until none is left. A WM_QUIT stops it and
// stays in the queue. Answers the number of messages dispatched.
int ProcessPendingMessages();

// Called when a wait finds the queue empty while the virtual clock runs (in
// tests): it answers true when it made something happen (input, time). When
// it answers false, or none is set, the wait raises EMessageLoopStalled
// instead of hanging.
using TIdleHandler = std::function<bool()>;
void SetIdleHandler(TIdleHandler handler);

LORVANE_DECLARE_EXCEPTION(EMessageLoopStalled, Exception)

// Runs whenever a wait finds the queue empty, before the thread sleeps until
// something comes: what the program holds back to send later (requests to
// another program) goes then, before the thread waits on a person. Empty
// removes it.
using TBeforeWaitHandler = std::function<void()>;
void SetBeforeWaitHandler(TBeforeWaitHandler handler);

// ---- outside descriptors -----------------------------------------------------
// The queue waits on outside descriptors (sockets, pipes) together with the
// display, so that a program that serves others sleeps until something
// arrives. While one of the descriptors fds answers is readable, the queue
// holds msg for hwnd: made when nothing else is ready, once at a time, and
// again after it was taken as long as a descriptor stays readable (the
// window must read what arrived). A window has one watch; a destroyed
// window's watch ends.
using TDescriptorList = std::function<std::vector<int>()>;
void WatchDescriptors(HWND hwnd, UINT msg, TDescriptorList fds);
void UnwatchDescriptors(HWND hwnd);
// Every descriptor watched now, for a presenter's wait.
std::vector<int> WatchedDescriptors();

// What a presenter gives the queue so that waits sleep on its events.
class TEventSource {
public:
    virtual ~TEventSource() = default;
    // Turns pending outside events into input; waits at most timeoutMs
    // (-1 = until something happens) when none is pending, waking also when
    // a watched descriptor becomes readable.
    virtual void Pump(int timeoutMs) = 0;
    // Wakes a Pump that sleeps (called from PostMessage on any thread).
    virtual void Wake() = 0;
};
void SetEventSource(TEventSource* source);
// True when no presenter brings input from outside (tests, and programs before
// their display is open).
bool IsHeadless();
