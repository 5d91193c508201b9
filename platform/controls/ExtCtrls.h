#pragma once
// More controls of the class library: the timer component, the panel, the
// image, the splitter; the progress bar and the status bar.

#include <memory>
#include <vector>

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
    // 0 stops the timer.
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

// A container with bevels and a centred caption.
class TCustomPanel : public TCustomControl {
    LORVANE_CLASS(TCustomPanel, TCustomControl)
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

// A frame with a caption in its top edge that groups the controls inside it.
class TCustomGroupBox : public TCustomControl {
public:
    explicit TCustomGroupBox(TComponent* AOwner);

protected:
    void Paint() override;
    void AdjustClientRect(TRect& Rect) override;
    void Dispatch(TMessage& Message) override;

private:
    int CaptionHeight();
};

class TGroupBox : public TCustomGroupBox {
public:
    using TCustomGroupBox::TCustomGroupBox;
};

// Shows a picture, at its own size, stretched or centred.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool GetCenter() const { return FCenter; }
    void SetCenter(bool Value);
    bool Proportional = false;

protected:
    void Paint() override;
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;

private:
    void PictureChanged();
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false, FCenter = false;
};

// Resizes the control aligned on the same side just before it, as the user
// drags it; MinSize keeps both sides at least that large.
class TSplitter : public TGraphicControl {
public:
    explicit TSplitter(TComponent* AOwner);
    int MinSize = 30;
    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TControl* FindControl() const;
    bool FDragging = false;
    TPoint FDownPos;
    int FStartSize = 0;
};

// A bar that fills from Min to Max as Position grows.
class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* AOwner);
    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    int GetPosition() const { return FPosition; }
    // Position stays within Min..Max.
    void SetPosition(int Value);
    void SetRange(int AMin, int AMax);
    void StepIt() { SetPosition(FPosition + Step); }
    void StepBy(int Delta) { SetPosition(FPosition + Delta); }
    int Step = 10;
    // The colour of the filled part.
    TColor BarColor = clHighlight;

protected:
    void WMPaint(TMessage& Message) override;

private:
    // The filled part, inside the edge.
    RECT FilledRect();
    // Where the filled part of a bar whose inside is AInside ends, for a range and a position.
    static LONG FilledEnd(const RECT& AInside, int AMin, int AMax, int APosition);
    // Paints again what the range and position given changed.
    void InvalidateFilledChange(int AMin, int AMax, int APosition);
    int FMin = 0, FMax = 100, FPosition = 0;
};

class TStatusPanel {
public:
    String Text;
    int Width = 50;
    TAlignment Alignment = taLeftJustify;
};

// A bar at the bottom of a form with a simple text or panels of given widths
// (the last one takes the rest).
class TStatusBar : public TCustomControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    TStatusPanel* AddPanel();
    TStatusPanel* GetPanel(int Index) { return FPanels.at(Index).get(); }
    void ClearPanels();
    bool SimplePanel = false;
    String SimpleText;
    // The panel rectangle in client coordinates.
    TRect PanelRect(int Index);

protected:
    void Paint() override;

private:
    std::vector<std::unique_ptr<TStatusPanel>> FPanels;
};
