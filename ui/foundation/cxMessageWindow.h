#pragma once
// A hidden window whose messages go to an object, and the timer component
// that runs all its instances on one such shared window: a timer is known by
// itself, so a time-out that arrives after it was stopped or freed finds no
// running timer of that identity and is dropped.

#include "platform/classes/Classes.h"
#include "platform/controls/Messages.h"

// Frees the shared timer window and its list of running timers; the control
// utilities' end calls it. Timers still running stop.
void FreeTimerWindow();

class TcxMessageWindow : public TObject {
public:
    TcxMessageWindow();
    ~TcxMessageWindow() override;
    TcxMessageWindow(const TcxMessageWindow&) = delete;
    TcxMessageWindow& operator=(const TcxMessageWindow&) = delete;

    HWND GetHandle() const { return FHandle; }

protected:
    // The base passes every message to the default window procedure.
    virtual void WndProc(TMessage& Message);

private:
    HWND FHandle = nullptr;
};

class TcxTimer : public TComponent {
    LORVANE_CLASS(TcxTimer, TComponent)
public:
    explicit TcxTimer(TComponent* AOwner);
    ~TcxTimer() override;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    UINT GetInterval() const { return FInterval; }
    // 0 keeps the interval there is.
    void SetInterval(UINT Value);
    const TNotifyEvent& GetOnTimer() const { return FOnTimer; }
    // Always restarts the timer: a new handler counts from now.
    void SetOnTimer(TNotifyEvent Value);
    bool IsRunning() const { return FIsRunning; }

protected:
    // Fires OnTimer.
    virtual void TimeOut();

private:
    friend class TcxTimerWindow;
    friend void FreeTimerWindow();
    void Restart();
    void Start();
    void Stop();
    void SetIsRunning(bool Value);

    bool FEnabled = true;
    UINT FInterval = 1000;
    TNotifyEvent FOnTimer;
    bool FIsRunning = false;
};

