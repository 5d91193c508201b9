#pragma once
// More controls of the class library: the timer component and the panel.

#include "platform/controls/Controls.h"
#include "platform/controls/StdCtrls.h"

// Fires OnTimer every Interval milliseconds while Enabled and OnTimer is set.
// A timer that is stopped or freed never fires again, even for a time-out
// already waiting in the queue.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    UINT GetInterval() const { return FInterval; }
    // 0 stops the timer, as the class library's timer does.
    void SetInterval(UINT Value);
    TNotifyEvent GetOnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    bool FEnabled = true;
    UINT FInterval = 1000;
    TNotifyEvent FOnTimer;
    uintptr_t FTimerId = 0;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A container with bevels and a centred caption.
class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* AOwner);
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    int GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    TAlignment Alignment = taCenter;
    TBorderStyle BorderStyle = bsNone;

protected:
    void Paint() override;
    void AdjustClientRect(TRect& Rect) override;

private:
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
};
