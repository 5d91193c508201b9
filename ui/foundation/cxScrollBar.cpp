/*
 * Runs a scroll bar that lays out, paints and tracks its own arrows, page areas and thumb. Range,
 * page size and position pass through ApplyScrollParams, which checks them before CalculateThumb
 * turns them into rectangles; painting and hit testing both read those rectangles. A press sets
 * FPressedPart and scrolls through ScrollByCode, repeated by the timer for arrows and page areas,
 * while DragThumb goes the other way and derives the position from the thumb. EndPress closes each
 * press, whether it ends by mouse, message or timer. During loading the values wait in FRead until
 * Loaded applies them together.
 */
#include "ui/foundation/cxScrollBar.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/controls/ControlProperties.h"
#include "platform/theme/Theme.h"
#include "platform/win/Kernel.h"
#include "platform/win/Region.h"
#include "platform/win/SysMetrics.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/foundation/dxThemeManager.h"

namespace {
// How far the dragged thumb may stray from the bar and still follow the mouse.
constexpr int kTrackingAlong = 34;
constexpr int kTrackingAcross = 136;
// Milliseconds before a held press starts to repeat, then between repeats. TimerTick tells the
// first wait by comparing the interval with this value, so the two must differ.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kNextRepeats = 60;

const TRect kNoRect{};

const TEnumNames kKindNames = {"sbHorizontal", "sbVertical"};

// A 16-bit step: a stream claiming more is refused, not wrapped round.
void PublishStep(const String& Name, short TcxScrollBar::*Field)
{
    PublishField<TcxScrollBar>(Name, Field, short(1)).SetOrd = [Name, Field](TObject& O, int64_t Value) {
        // The test runs on the 64-bit value before the cast; 40000 would otherwise wrap to -25536.
        if (Value < INT16_MIN || Value > INT16_MAX)
            throw EPropertyError(Name + " " + std::to_string(Value) + " is not a 16-bit step");
        static_cast<TcxScrollBar&>(O).*Field = static_cast<short>(Value);
    };
}

void PublishScrollBar()
{
    using B = TcxScrollBar;
    // The range and the position are held while loading and taken together
    // in Loaded: a stream may hold them in any order.
    PublishEnum<B>("Kind", &B::GetKind, &B::SetKind, sbHorizontal, kKindNames);
    PublishOrd<B>("Min", &B::GetMin, &B::SetMin, 0);
    PublishOrd<B>("Max", &B::GetMax, &B::SetMax, 100);
    PublishOrd<B>("PageSize", &B::GetPageSize, &B::SetPageSize, 0);
    PublishOrd<B>("Position", &B::GetPosition, &B::SetPosition, 0);
    PublishStep("SmallChange", &B::SmallChange);
    PublishStep("LargeChange", &B::LargeChange);
    PublishField<B>("UnlimitedTracking", &B::UnlimitedTracking, false);
    PublishObject<B>("LookAndFeel", &B::GetLookAndFeel);
    PublishField<B>("Ctl3D", &TWinControl::Ctl3D, true);
    PublishField<B>("DragCursor", &TControl::DragCursor, TCursor(crDrag));
    PublishField<B>("ParentCtl3D", &B::ParentCtl3D, true);
    // A bar shows no text, takes no colour or font, and is no tab stop nor
    // a place to dock.
    UnpublishControlProps<B>({"BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth", "BiDiMode",
                              "Caption", "Color", "DockSite", "Font", "Hint", "ParentBiDiMode", "ParentColor",
                              "ParentFont", "TabOrder", "UseDockManager"});
}

bool IsEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// The scroll a press on an arrow or a page area makes.
TScrollCode RepeatCodeOf(TcxScrollBarZone Part)
{
    switch (Part) {
    case szLineDown: return scLineDown;
    case szPageUp: return scPageUp;
    case szPageDown: return scPageDown;
    default: return scLineUp;
    }
}
}  // namespace

TcxScrollBar::TcxScrollBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    // A static local is initialised once, so the properties are published when the first bar is
    // built and not again for later ones.
    static const bool published = (PublishScrollBar(), true);
    (void)published;
    ControlStyle = {csCaptureMouse, csFramed, csOpaque};
    FBitmap = std::make_unique<TBitmap>();
    FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->GetCanvas());
    FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) {
        CalculateRects();
        Invalidate();
    };
    FThemeListener = std::make_unique<TdxThemeChangedNotificator>();
    FThemeListener->OnThemeChanged = [this] { ThemeChanged(); };
    // The timer has no owner, so the destructor has to delete it.
    FTimer = new TcxTimer(nullptr);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(kFirstRepeat);
    FTimer->SetOnTimer([this](TObject*) { TimerTick(); });
    CalculateMinThumbSize();
    // Comes last because SetBounds uses FBitmap and lays out the parts, which needs the minimum
    // thumb size.
    SetBounds(GetLeft(), GetTop(), 121, GetSystemMetrics(SM_CYHSCROLL));
}

TcxScrollBar::~TcxScrollBar()
{
    // The timer, the theme listener and the look and feel hold callbacks into this bar, so they go
    // before the rest. The bitmap canvas wraps the bitmap's own canvas and must go before the
    // bitmap.
    delete FTimer;
    FThemeListener.reset();
    FLookAndFeel.reset();
    FBitmapCanvas.reset();
    FBitmap.reset();
}

void TcxScrollBar::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

TcxLookAndFeelPainterClass TcxScrollBar::Painter() const { return FLookAndFeel->GetPainter(); }

void TcxScrollBar::SetKind(TScrollBarKind Value)
{
    if (FKind == Value) return;
    FKind = Value;
    // Turning the bar swaps its sides, so 121 by 17 becomes 17 by 121. While loading, the bounds
    // are left alone and just the parts are laid out for the new direction.
    if (!GetComponentState().Contains(csLoading)) SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    else CalculateRects();
    Invalidate();
}

void TcxScrollBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const TRect before = GetBoundsRect();
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Unchanged bounds need no new layout unless the bitmap has no size yet, as on the first call
    // from the constructor.
    if (GetBoundsRect() == before && FBitmap->GetWidth() > 0) return;
    if (GetWidth() > 0 && GetHeight() > 0) {
        FBitmap->SetSize(GetWidth(), GetHeight());
        CalculateRects();
    }
}

void TcxScrollBar::SetMin(int Value)
{
    // Each single setter is checked against the other current values, so order matters. To go from
    // 0..100 to 200..300, set Max first, as a Min of 200 above a Max of 100 throws;
    // SetScrollParams changes them in one step.
    if (IsLoading()) FRead.Min = Value;
    else SetScrollParams(Value, FMax, FPosition, FPageSize);
}

void TcxScrollBar::SetMax(int Value)
{
    if (IsLoading()) FRead.Max = Value;
    else SetScrollParams(FMin, Value, FPosition, FPageSize);
}

void TcxScrollBar::SetPageSize(int Value)
{
    if (IsLoading()) FRead.PageSize = Value;
    else SetScrollParams(FMin, FMax, FPosition, Value);
}

void TcxScrollBar::SetPosition(int Value)
{
    if (IsLoading()) FRead.Position = Value;
    else SetScrollParams(FMin, FMax, Value, FPageSize);
}

void TcxScrollBar::Loading()
{
    TCustomControl::Loading();
    // A stream sets only what differs from the defaults: the rest stays as
    // the bar has it, and what a refused read left here goes.
    FRead = {FMin, FMax, FPageSize, FPosition};
}

void TcxScrollBar::ReadState(TReader* Reader)
{
    TCustomControl::ReadState(Reader);
    // A range no bar can have refuses the form while nothing of it is kept.
    Reader->AfterRead([this] {
        if (FRead.Max < FRead.Min || FRead.Max < FRead.PageSize)
            throw EReadError("Scrollbar property out of range: Min " + std::to_string(FRead.Min) + ", Max " +
                             std::to_string(FRead.Max) + ", PageSize " + std::to_string(FRead.PageSize));
    });
}

void TcxScrollBar::Loaded()
{
    TCustomControl::Loaded();
    // The last argument is false so that applying a loaded position does not enable a bar that was
    // loaded as disabled.
    ApplyScrollParams(FRead.Min, FRead.Max, FRead.Position, FRead.PageSize, true, false);
}

void TcxScrollBar::SetScrollParams(int AMin, int AMax, int APosition, int APageSize, bool ARedraw)
{
    ApplyScrollParams(AMin, AMax, APosition, APageSize, ARedraw, true);
}

// Takes the four values as one step. The check comes before any field is written, so a throw
// leaves the bar as it was, and before the clamp, which needs AMin not above AMax. A new range can
// move the position as well: at position 80, lowering the maximum to 50 gives 50 and calls Change.
void TcxScrollBar::ApplyScrollParams(int AMin, int AMax, int APosition, int APageSize, bool ARedraw, bool AEnable)
{
    if (AMax < AMin || AMax < APageSize) throw EInvalidOperation("Scrollbar property out of range");
    const bool redraw = ARedraw && HandleAllocated();
    APosition = std::clamp(APosition, AMin, AMax);
    if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) return;
    FMin = AMin;
    FMax = AMax;
    FPageSize = APageSize;
    // With the position unchanged the thumb may still need a new size or place, but Change is not
    // called and the enabled state stays.
    if (APosition == FPosition) {
        CalculateThumb();
        if (redraw) Repaint();
        return;
    }
    // Must come before CalculateThumb, which leaves a disabled bar without a thumb.
    if (AEnable) SetEnabled(true);
    FPosition = APosition;
    CalculateThumb();
    if (redraw) Repaint();
    Change();
}

void TcxScrollBar::Change()
{
    Changed();
    if (OnChange) OnChange(this);
}

void TcxScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos)
{
    if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

// Turns a scroll code into a position, lets OnScroll see and alter it, then applies it. From 95
// with a LargeChange of 10 and a maximum of 100, the handler is offered 100, not 105. Codes
// without a case, such as scTrack, offer the current position.
void TcxScrollBar::ScrollByCode(TScrollCode ScrollCode)
{
    int pos = FPosition;
    switch (ScrollCode) {
    case scLineUp: pos -= SmallChange; break;
    case scLineDown: pos += SmallChange; break;
    case scPageUp: pos -= LargeChange; break;
    case scPageDown: pos += LargeChange; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    default: break;
    }
    pos = std::clamp(pos, FMin, FMax);
    Scroll(ScrollCode, pos);
    // The handler gets pos by reference and may have put it out of range, so it is clamped a
    // second time.
    pos = std::clamp(pos, FMin, FMax);
    if (pos == FPosition) return;
    // While tracking, the position is stored directly, so OnChange is not called; other codes go
    // through SetPosition, which calls it.
    if (ScrollCode == scTrack) {
        FPosition = pos;
        CalculateThumb();
        Repaint();
    } else {
        SetPosition(pos);
    }
}

// ---- layout ----------------------------------------------------------------------------

void TcxScrollBar::CalculateMinThumbSize()
{
    // The fallback for every early return below: another painter, no theme or a failed size query.
    FMinThumbSize = 8;
    if (!FLookAndFeel) return;
    if (FLookAndFeel->GetPainterForThemeClass(thcScrollBar) != PainterClassOf<TcxWinXPLookAndFeelPainter>()) return;
    HTHEME theme = OpenThemeClass(thcScrollBar);
    if (!theme) return;
    // The gripper of a vertical thumb is part 8, of a horizontal one part 9.
    const int part = FKind == sbVertical ? 8 : 9;
    SIZE minSize, trueSize;
    if (GetThemePartSizeNoRect(theme, nullptr, part, 0, TS_MIN, minSize) != S_OK) return;
    const int along = FKind == sbVertical ? minSize.cy : minSize.cx;
    int size = along;
    // The thumb must also hold the gripper at its true size plus four pixels: with a minimum of 8
    // and a gripper of 9 the result is 13.
    if (GetThemePartSizeNoRect(theme, nullptr, part, 0, TS_TRUE, trueSize) == S_OK)
        size = std::max(along, (FKind == sbVertical ? trueSize.cy : trueSize.cx) + 4);
    FMinThumbSize = std::max(size, 8);
}

void TcxScrollBar::CalculateRects()
{
    const int w = GetWidth(), h = GetHeight();
    if (FKind == sbHorizontal) {
        // Each arrow gets at most half the length, so the two never overlap in a short bar. With a
        // system size of 17 and a width of 20 each gets 10 and the track is empty.
        const int len = std::min(GetSystemMetrics(SM_CYHSCROLL), w / 2);
        FLineUp = Rect(0, 0, len, h);
        FLineDown = Rect(w - len, 0, w, h);
    } else {
        const int len = std::min(GetSystemMetrics(SM_CXVSCROLL), h / 2);
        FLineUp = Rect(0, 0, w, len);
        FLineDown = Rect(0, h - len, w, h);
    }
    CalculateThumb();
}

void TcxScrollBar::TrackBounds(int& Start, int& End) const
{
    Start = FKind == sbHorizontal ? FLineUp.right : FLineUp.bottom;
    End = FKind == sbHorizontal ? FLineDown.left : FLineDown.top;
}

void TcxScrollBar::CalculateThumb()
{
    // The parts are emptied first, so each early return below leaves a bar without a thumb. Paint
    // and GetPartAt both test for that empty thumb.
    FThumb = FPageUp = FPageDown = kNoRect;
    if (!GetEnabled()) return;
    int start, end;
    TrackBounds(start, end);
    const int track = end - start;
    int length, offset;
    if (FPageSize > 0) {
        // The thumb takes the page's share of the track. For 0 to 99 with a page of 20 on a track
        // of 200, the length is 40 and the range below is 80, so position 40 gives an offset of 80
        // out of the 160 left.
        length = std::min(track, MulDiv(FPageSize, track, FMax - FMin + 1));
        if (track < FMinThumbSize || FMax == FMin) return;
        length = std::max(length, FMinThumbSize);
        // A page that covers the whole range leaves nothing to move through:
        // the thumb fills the track and stays at its start.
        const int range = FMax - FMin - FPageSize + 1;
        // Positions past the last full page are capped at range: in that example position 99
        // counts as 80 and the thumb rests at the end of the track.
        offset = range <= 0 ? 0 : MulDiv(track - length, std::min(FPosition - FMin, range), range);
    } else {
        length = GetSystemMetrics(FKind == sbVertical ? SM_CYVTHUMB : SM_CXHTHUMB);
        if (track < length) return;
        // Equal limits would make the divisor zero, so the thumb stays at the start.
        offset = track - length <= 0 || FMax == FMin ? 0 : MulDiv(track - length, FPosition - FMin, FMax - FMin);
    }
    // MulDiv returns -1 when its result overflows; the clamp turns that into 0 and keeps the thumb
    // inside the track.
    offset = std::clamp(offset, 0, std::max(track - length, 0));
    const int w = GetWidth(), h = GetHeight();
    if (FKind == sbHorizontal) {
        FThumb = Rect(start + offset, 0, start + offset + length, h);
        FPageUp = Rect(start, 0, FThumb.left, h);
        FPageDown = Rect(FThumb.right, 0, end, h);
    } else {
        FThumb = Rect(0, start + offset, w, start + offset + length);
        FPageUp = Rect(0, start, w, FThumb.top);
        FPageDown = Rect(0, FThumb.bottom, w, end);
    }
}

TRect TcxScrollBar::GetPartBounds(TcxScrollBarZone Part) const
{
    switch (Part) {
    case szLineUp: return FLineUp;
    case szLineDown: return FLineDown;
    case szThumb: return FThumb;
    case szPageUp: return FPageUp;
    case szPageDown: return FPageDown;
    default: return kNoRect;
    }
}

TcxScrollBarZone TcxScrollBar::GetPartAt(int X, int Y)
{
    const TPoint p = Point(X, Y);
    const TRect client = GetClientRect();
    if (!PtInRect(&client, p)) return szNone;
    if (PtInRect(&FLineUp, p)) return szLineUp;
    if (PtInRect(&FLineDown, p)) return szLineDown;
    // Without a thumb the track has no page areas, so a press between the arrows does nothing.
    if (IsEmpty(FThumb)) return szNone;
    if (PtInRect(&FThumb, p)) return szThumb;
    if (PtInRect(&FPageUp, p)) return szPageUp;
    if (PtInRect(&FPageDown, p)) return szPageDown;
    return szNone;
}

// The inverse of CalculateThumb, so both must use the same range. A thumb 80 past the start, with
// 160 to move in and a range of 80, gives 40 above FMin. MulDiv rounds to the nearest step, so on
// a short track neighbouring positions can share a pixel.
int TcxScrollBar::PositionFromThumb() const
{
    int start, end;
    TrackBounds(start, end);
    const bool horz = FKind == sbHorizontal;
    const int length = horz ? FThumb.Width() : FThumb.Height();
    const int room = end - start - length;
    if (room <= 0) return FPosition;   // a thumb that fills the track does not move
    int range = FMax - FMin;
    if (FPageSize > 0) range += 1 - FPageSize;
    return FMin + MulDiv(range, (horz ? FThumb.left : FThumb.top) - start, room);
}

// ---- painting ----------------------------------------------------------------------------

TcxButtonState TcxScrollBar::PartState(TcxScrollBarZone Part, TcxLookAndFeelPainterClass APainter) const
{
    if (!GetEnabled()) return cxbsDisabled;
    if (Part == szThumb && !APainter->ButtonTracksHot()) return cxbsNormal;
    // A pressed part looks pressed while the mouse is over it and normal once the mouse leaves.
    // During a press no other part looks hot.
    if (FPressedPart != szNone) return Part == FPressedPart && Part == FHotPart ? cxbsPressed : cxbsNormal;
    if (Part == FHotPart && !GetComponentState().Contains(csDesigning)) return cxbsHot;
    return cxbsNormal;
}

void TcxScrollBar::Paint()
{
    if (FBitmap->GetWidth() != GetWidth() || FBitmap->GetHeight() != GetHeight())
        FBitmap->SetSize(GetWidth(), GetHeight());
    TcxLookAndFeelPainterClass painter = Painter();
    const bool horz = FKind == sbHorizontal;
    // Without a thumb the whole client area is painted as one page area. The arrows are drawn
    // after it, as they would be covered otherwise.
    if (IsEmpty(FThumb))
        painter->PaintScrollBarPart(FBitmapCanvas.get(), horz, GetClientRect(), szPageUp,
                                    GetEnabled() ? cxbsNormal : cxbsDisabled);
    else
        painter->PaintScrollBarPart(FBitmapCanvas.get(), horz, FThumb, szThumb, PartState(szThumb, painter));
    painter->PaintScrollBarPart(FBitmapCanvas.get(), horz, FLineUp, szLineUp, PartState(szLineUp, painter));
    painter->PaintScrollBarPart(FBitmapCanvas.get(), horz, FLineDown, szLineDown, PartState(szLineDown, painter));
    if (!IsEmpty(FPageUp))
        painter->PaintScrollBarPart(FBitmapCanvas.get(), horz, FPageUp, szPageUp, PartState(szPageUp, painter));
    if (!IsEmpty(FPageDown))
        painter->PaintScrollBarPart(FBitmapCanvas.get(), horz, FPageDown, szPageDown, PartState(szPageDown, painter));
    GetCanvas()->Draw(0, 0, FBitmap.get());
}

// ---- the mouse -----------------------------------------------------------------------------

void TcxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const TcxScrollBarZone part = GetPartAt(X, Y);
    if (part == szNone) return;
    if (part == szThumb) {
        // The mouse point, thumb corner and position at the press are kept: DragThumb measures
        // from the first two and returns to the third when the mouse strays too far.
        FDownPoint = Point(X, Y);
        FSavePosition = FPosition;
        FSaveThumb = Point(FThumb.left, FThumb.top);
        ScrollByCode(scTrack);
    }
    FPressedPart = FHotPart = part;
    if (IsRepeatingPart(part)) {
        // The first scroll happens at once; the timer then waits the longer interval before the
        // next.
        ScrollByCode(RepeatCodeOf(part));
        FTimer->SetInterval(kFirstRepeat);
        FTimer->SetEnabled(true);
    }
    Repaint();
}

void TcxScrollBar::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (FPressedPart == szThumb) {
        DragThumb(X, Y);
        return;
    }
    const TcxScrollBarZone part = GetPartAt(X, Y);
    // Repeating pauses while the mouse is off the pressed part and resumes when it comes back,
    // without ending the press.
    if (IsRepeatingPart(FPressedPart)) FTimer->SetEnabled(part == FPressedPart);
    if (part != FHotPart) {
        FHotPart = part;
        if (Painter()->ButtonTracksHot()) Repaint();
    }
}

void TcxScrollBar::DragThumb(int X, int Y)
{
    const bool horz = FKind == sbHorizontal;
    TRect zone = GetClientRect();
    // A horizontal bar of 121 by 17 follows the mouse up to 34 pixels past its ends and 136 above
    // or below; a vertical one swaps the two.
    InflateRect(&zone, horz ? kTrackingAlong : kTrackingAcross, horz ? kTrackingAcross : kTrackingAlong);
    const int before = FPosition;
    if (UnlimitedTracking || PtInRect(&zone, Point(X, Y))) {
        int start, end;
        TrackBounds(start, end);
        const int length = horz ? FThumb.Width() : FThumb.Height();
        // The place is worked out from the press and not from the last move, so rounding does not
        // add up over a long drag. The inner max keeps the upper bound from falling below start,
        // which std::clamp requires.
        const int at = std::clamp((horz ? FSaveThumb.x + X - FDownPoint.x : FSaveThumb.y + Y - FDownPoint.y), start,
                                  std::max(start, end - length));
        if (horz) {
            FThumb = Rect(at, FThumb.top, at + length, FThumb.bottom);
            FPageUp.right = FThumb.left;
            FPageDown.left = FThumb.right;
        } else {
            FThumb = Rect(FThumb.left, at, FThumb.right, at + length);
            FPageUp.bottom = FThumb.top;
            FPageDown.top = FThumb.bottom;
        }
        // Stored directly, so OnChange is not called on each move.
        FPosition = PositionFromThumb();
        Repaint();
    } else if (FPosition != FSavePosition) {
        SetPosition(FSavePosition);
    } else {
        CalculateThumb();   // back where it was at the press
        Repaint();
    }
    // FPosition already holds the new value here, so this call reports the move to OnScroll and
    // goes further just when the handler alters the value.
    if (FPosition != before) ScrollByCode(scTrack);
}

void TcxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        EndPress();
        // EndPress clears the hot part, so the one under the mouse is looked up again afterwards.
        FHotPart = GetPartAt(X, Y);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxScrollBar::EndPress()
{
    // Several messages and the timer may call this for the same press; once the pressed part is
    // cleared, further calls return here.
    if (FPressedPart == szNone) return;
    if (FPressedPart == szThumb) {
        int pos = PositionFromThumb();
        Scroll(scPosition, pos);
        pos = std::clamp(pos, FMin, FMax);
        if (pos != FPosition) SetPosition(pos);
    }
    FTimer->SetEnabled(false);
    FPressedPart = FHotPart = szNone;
    int pos = FPosition;
    // The handler's changes to this pos are dropped; the scPosition call above is the one that can
    // still move the bar.
    Scroll(scEndScroll, pos);
    // Puts a dragged thumb on the exact place of the final position, since the drag may have left
    // it between two steps.
    CalculateThumb();
    Invalidate();
}

void TcxScrollBar::TimerTick()
{
    // Losing the mouse capture means the button release may never arrive here, so the press is
    // ended from the timer.
    if (GetCaptureControl() != this || !IsRepeatingPart(FPressedPart)) {
        EndPress();
        return;
    }
    if (FTimer->GetInterval() == kFirstRepeat) FTimer->SetInterval(kNextRepeats);
    ScrollByCode(RepeatCodeOf(FPressedPart));
    const TPoint p = ScreenToClient(GetCursorScreenPos());
    // The scroll may have brought the thumb under the mouse, in which case the page area is no
    // longer hit and the repeat stops there. MouseMove starts it again if the mouse returns to the
    // pressed part.
    FTimer->SetEnabled(GetPartAt(p.x, p.y) == FPressedPart);
}

void TcxScrollBar::ThemeChanged()
{
    // Must precede CalculateRects, whose thumb depends on the minimum size.
    CalculateMinThumbSize();
    CalculateRects();
    RebuildScrollBarBitmaps();
    Invalidate();
    if (GetParent()) GetParent()->Realign();
}

// ---- messages ---------------------------------------------------------------------------------

void TcxScrollBar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // Reports the background as erased, since Paint covers the whole client area from the
        // bitmap; erasing first would flicker.
        Message.Result = 1;
        return;
    case WM_CANCELMODE:
        EndPress();
        break;
    case CM_ENABLEDCHANGED:
        TCustomControl::Dispatch(Message);
        // Enabling or disabling decides whether there is a thumb at all, so the layout follows the
        // base class's handling.
        CalculateRects();
        if (!GetEnabled()) EndPress();
        Invalidate();
        return;
    case CM_VISIBLECHANGED:
        TCustomControl::Dispatch(Message);
        if (!GetVisible()) EndPress();
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        TCustomControl::Dispatch(Message);
        // A dragged thumb stays the hot part outside the bar, because PartState shows it pressed
        // only while the two match.
        if (Message.Msg == CM_MOUSELEAVE && FPressedPart != szThumb) FHotPart = szNone;
        if (Painter()->ButtonTracksHot() || IsRepeatingPart(FPressedPart)) Repaint();
        return;
    case CM_SYSCOLORCHANGE:
        RebuildScrollBarBitmaps();
        break;
    case CN_CTLCOLORSCROLLBAR:
        RebuildScrollBarBitmaps();
        Message.Result = DefWindowProc(GetHandle(), Message.Msg, Message.WParam, Message.LParam);
        return;
    case CN_HSCROLL:
    case CN_VSCROLL:
        // The low word is cast straight to TScrollCode, so that enum has to keep the numeric order
        // of the system's scroll codes.
        ScrollByCode(static_cast<TScrollCode>(LOWORD(Message.WParam)));
        return;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}
