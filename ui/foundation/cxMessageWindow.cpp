/*
 * Runs timers on one shared hidden window, made when the first of them starts. Start hands the
 * timer's own address to the system as the timer id and enters it in the window's Running list;
 * WM_TIMER brings the address back, and TimeOut is called only if the list still holds it.
 * Changing the interval, handler or enabled flag goes through Restart, which stops and, if
 * allowed, starts again. FreeTimerWindow stops the listed timers before it releases the window.
 */
#include "ui/foundation/cxMessageWindow.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/controls/UtilWindow.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

TcxMessageWindow::TcxMessageWindow()
{
    // The lambda keeps this, so the object must stay at one address for as long as the window
    // lives.
    FHandle = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
}

TcxMessageWindow::~TcxMessageWindow() { DeallocateHWnd(FHandle); }

void TcxMessageWindow::WndProc(TMessage& Message)
{
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---- the shared timer window --------------------------------------------------------

class TcxTimerWindow : public TcxMessageWindow {
public:
    // The timers whose system timer runs now; a time-out reaches only these.
    std::vector<TcxTimer*> Running;

protected:
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg != WM_TIMER) {
            TcxMessageWindow::WndProc(Message);
            return;
        }
        auto* timer = reinterpret_cast<TcxTimer*>(Message.WParam);
        // The pointer is compared before it is used. TimeOut may start or stop timers and so
        // change Running; the iterator is not needed after the test.
        if (std::find(Running.begin(), Running.end(), timer) != Running.end()) timer->TimeOut();
    }
};

namespace {
std::unique_ptr<TcxTimerWindow> gTimerWindow;

TcxTimerWindow* TimerWindow()
{
    // A window system reset (between tests) takes the window with it.
    if (gTimerWindow && !IsWindow(gTimerWindow->GetHandle())) {
        gTimerWindow->Running.clear();
        gTimerWindow.reset();
    }
    if (!gTimerWindow) gTimerWindow = std::make_unique<TcxTimerWindow>();
    return gTimerWindow.get();
}
}  // namespace

void FreeTimerWindow()
{
    if (!gTimerWindow) return;
    // Timers outliving the window stop now, so none kills a timer later on a
    // window that is gone.
    std::vector<TcxTimer*> running = gTimerWindow->Running;
    // Stop erases the timer from gTimerWindow->Running, so the loop walks a copy.
    for (TcxTimer* t : running) t->Stop();
    gTimerWindow.reset();
}

// ---- TcxTimer ---------------------------------------------------------------------------

TcxTimer::TcxTimer(TComponent* AOwner) : TComponent(AOwner)
{
    static const bool published = [] {
        PublishBool<TcxTimer>("Enabled", &TcxTimer::GetEnabled, &TcxTimer::SetEnabled, true);
        // Milliseconds, unsigned 32-bit: a stream claiming more or less is
        // refused rather than wrapped round into another interval.
        PublishOrd<TcxTimer>("Interval", &TcxTimer::GetInterval, &TcxTimer::SetInterval, 1000).SetOrd =
            [](TObject& O, int64_t Value) {
                // Zero passes here and is then ignored by SetInterval; 4294967296, one past the
                // range, throws.
                if (Value < 0 || Value > 0xFFFFFFFFLL)
                    throw EPropertyError("Interval " + std::to_string(Value) + " is not a number of milliseconds");
                static_cast<TcxTimer&>(O).SetInterval(static_cast<UINT>(Value));
            };
        return true;
    }();
    (void)published;
}

TcxTimer::~TcxTimer() { Stop(); }

void TcxTimer::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Restart();
}

void TcxTimer::SetInterval(UINT Value)
{
    if (Value == 0 || Value == FInterval) return;
    FInterval = Value;
    Restart();
}

void TcxTimer::SetOnTimer(TNotifyEvent Value)
{
    FOnTimer = std::move(Value);
    Restart();
}

void TcxTimer::Restart()
{
    Stop();
    Start();
}

void TcxTimer::Start()
{
    // Without a handler no system timer is used; SetOnTimer restarts, so assigning one later
    // starts it.
    if (!FEnabled || FIsRunning || !FOnTimer) return;
    HWND wnd = TimerWindow()->GetHandle();
    // SetTimer returns 0 on failure, which leaves the timer marked as stopped and out of Running.
    SetIsRunning(SetTimer(wnd, reinterpret_cast<UINT_PTR>(this), FInterval) != 0);
}

void TcxTimer::Stop()
{
    if (!FIsRunning) return;
    // KillTimer does not remove a WM_TIMER already posted; leaving the Running list is what makes
    // a late one harmless.
    if (gTimerWindow) KillTimer(gTimerWindow->GetHandle(), reinterpret_cast<UINT_PTR>(this));
    SetIsRunning(false);
}

void TcxTimer::SetIsRunning(bool Value)
{
    if (FIsRunning == Value) return;
    FIsRunning = Value;
    if (!gTimerWindow) return;
    auto& list = gTimerWindow->Running;
    if (Value) list.push_back(this);
    else list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TcxTimer::TimeOut()
{
    if (FOnTimer) FOnTimer(this);
}
