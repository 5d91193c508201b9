#include "platform/controls/ExtCtrls.h"

#include <set>

#include "platform/win/Text.h"
#include "platform/win/Timer.h"

// ---- TTimer -------------------------------------------------------------------------

namespace {
// The timers that may fire: a time-out for one that is gone finds it missing.
std::set<TTimer*>& LiveTimers()
{
    static std::set<TTimer*> timers;
    return timers;
}
}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { LiveTimers().insert(this); }

TTimer::~TTimer()
{
    LiveTimers().erase(this);
    if (FTimerId) KillTimer(nullptr, FTimerId);
}

void TTimer::UpdateTimer()
{
    if (FTimerId) KillTimer(nullptr, FTimerId);
    FTimerId = 0;
    if (!FEnabled || FInterval == 0 || !FOnTimer) return;
    TTimer* self = this;
    FTimerId = SetTimer(nullptr, 0, FInterval, [self](HWND, UINT, UINT_PTR id, DWORD) {
        if (LiveTimers().count(self) && self->FTimerId == id) self->Timer();
    });
}

void TTimer::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(UINT Value)
{
    if (FInterval == Value) return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value)
{
    FOnTimer = std::move(Value);
    UpdateTimer();
}

void TTimer::Timer()
{
    if (FEnabled && FOnTimer) FOnTimer(this);
}

// ---- TCustomPanel ---------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle += csAcceptsControls;
    ControlStyle += csOpaque;
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
    FParentColor = false;
    GetBrush()->SetColor(FColor);
}

void TCustomPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value)
{
    FBevelWidth = std::max(1, Value);
    Realign();
    Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    int bevel = (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
    if (BorderStyle == bsSingle) bevel += 1;
    Rect.left += bevel;
    Rect.top += bevel;
    Rect.right -= bevel;
    Rect.bottom -= bevel;
}

void TCustomPanel::Paint()
{
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    c->GetBrush()->SetColor(FColor);
    c->FillRect(r);
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        TColor topLeft = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        TColor bottomRight = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        if (cut == bvSpace) topLeft = bottomRight = FColor;
        for (int i = 0; i < FBevelWidth; ++i) {
            c->GetPen()->SetColor(topLeft);
            c->MoveTo(r.left, r.bottom - 1);
            c->LineTo(r.left, r.top);
            c->LineTo(r.right - 1, r.top);
            c->GetPen()->SetColor(bottomRight);
            c->LineTo(r.right - 1, r.bottom - 1);
            c->LineTo(r.left - 1, r.bottom - 1);
            r = Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        }
    };
    if (BorderStyle == bsSingle) {
        c->GetBrush()->SetColor(clWindowFrame);
        c->FrameRect(r);
        r = Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    }
    bevel(FBevelOuter);
    bevel(FBevelInner);
    if (!FText.empty()) {
        c->SetFont(GetFont());
        c->GetBrush()->SetStyle(bsClear);
        UINT align = Alignment == taCenter ? DT_CENTER : Alignment == taRightAlign ? DT_RIGHT : DT_LEFT;
        RECT tr = r;
        ::DrawText(c->GetHandle(), FText, &tr, align | DT_VCENTER | DT_SINGLELINE);
    }
}
