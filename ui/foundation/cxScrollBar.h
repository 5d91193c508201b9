#pragma once
// A scroll bar drawn by the look-and-feel painter instead of the system: the
// class library's scroll-bar vocabulary (Kind, Min, Max, PageSize, Position,
// SmallChange, LargeChange, OnScroll, OnChange), arrow and page clicks that
// repeat while held, a thumb that drags with a zone beyond which it snaps
// back, and a look that follows theme changes.

#include <memory>

#include "platform/controls/StdCtrls.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

class TcxCanvas;
class TcxLookAndFeel;
class TcxTimer;
class TdxThemeChangedNotificator;

using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// Read from a form stream, the bar keeps Min, Max, PageSize and Position as
// the stream gives them and takes them together once the whole form is read,
// so that a bar read back is the bar written whatever the order of its
// values (a Min above the Max it starts with, a Position past it).
class TcxScrollBar : public TCustomControl {
    LORVANE_CLASS(TcxScrollBar, TCustomControl)
public:
    explicit TcxScrollBar(TComponent* AOwner);
    ~TcxScrollBar() override;

    TScrollBarKind GetKind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    // While loading: the values read so far.
    int GetMin() const { return IsLoading() ? FRead.Min : FMin; }
    void SetMin(int Value);
    int GetMax() const { return IsLoading() ? FRead.Max : FMax; }
    void SetMax(int Value);
    int GetPageSize() const { return IsLoading() ? FRead.PageSize : FPageSize; }
    void SetPageSize(int Value);
    int GetPosition() const { return IsLoading() ? FRead.Position : FPosition; }
    void SetPosition(int Value);
    short SmallChange = 1;
    short LargeChange = 1;
    // The dragged thumb follows the mouse however far it goes.
    bool UnlimitedTracking = false;
    // Kept for the forms that set it: the bar draws by its look and feel,
    // whatever its own or its parent's Ctl3D says.
    bool ParentCtl3D = true;
    TcxLookAndFeel* GetLookAndFeel() const { return FLookAndFeel.get(); }
    void SetLookAndFeel(TcxLookAndFeel* Value);

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

    // EInvalidOperation "Scrollbar property out of range" when Max < Min or
    // Max < PageSize, and nothing changes; Position is clamped into the range.
    void SetScrollParams(int AMin, int AMax, int APosition, int APageSize, bool ARedraw = true);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    void Loading() override;
    void ReadState(TReader* Reader) override;
    void Loaded() override;
    // Scrolls as the code says, OnScroll deciding the position in the end.
    void ScrollByCode(TScrollCode ScrollCode);

    // The parts as laid out now (an empty thumb: none), and the press state.
    TRect GetPartBounds(TcxScrollBarZone Part) const;
    TcxScrollBarZone GetPressedPart() const { return FPressedPart; }
    TcxScrollBarZone GetHotPart() const { return FHotPart; }
    TcxScrollBarZone GetPartAt(int X, int Y);
    int GetMinThumbSize() const { return FMinThumbSize; }

protected:
    virtual void Change();
    virtual void Scroll(TScrollCode ScrollCode, int& ScrollPos);
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Dispatch(TMessage& Message) override;
    TcxLookAndFeelPainterClass Painter() const;

private:
    bool IsLoading() const { return GetComponentState().Contains(csLoading); }
    // AEnable: a new position enables the bar, except the one a form stream
    // gives it beside its own Enabled.
    void ApplyScrollParams(int AMin, int AMax, int APosition, int APageSize, bool ARedraw, bool AEnable);
    void CalculateRects();
    void CalculateThumb();
    void CalculateMinThumbSize();
    void TrackBounds(int& Start, int& End) const;
    int PositionFromThumb() const;
    void DragThumb(int X, int Y);
    void EndPress();
    void TimerTick();
    void ThemeChanged();
    TcxButtonState PartState(TcxScrollBarZone Part, TcxLookAndFeelPainterClass APainter) const;
    bool IsRepeatingPart(TcxScrollBarZone Part) const
    {
        return Part == szLineUp || Part == szLineDown || Part == szPageUp || Part == szPageDown;
    }

    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0, FMax = 100, FPageSize = 0, FPosition = 0;
    // What a stream being read gives the bar, taken in Loaded.
    struct {
        int Min = 0, Max = 100, PageSize = 0, Position = 0;
    } FRead;
    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TcxCanvas> FBitmapCanvas;
    std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
    std::unique_ptr<TdxThemeChangedNotificator> FThemeListener;
    TcxTimer* FTimer = nullptr;
    TRect FLineUp, FLineDown, FThumb, FPageUp, FPageDown;
    int FMinThumbSize = 8;
    TcxScrollBarZone FPressedPart = szNone;
    TcxScrollBarZone FHotPart = szNone;
    TPoint FDownPoint;
    int FSavePosition = 0;
    TPoint FSaveThumb;
};
