/*
 * Does the integer arithmetic for rectangles and points and wraps one GDI region. The rectangle
 * functions work on plain values and nearly all funnel through MakeRect, which stores the sides as
 * given and never reorders them, so a crossed rectangle stays crossed until RectIsEmpty is asked.
 * RectContent is the one that changes its argument in place. TcxRegion holds a single handle that
 * its methods alter in place, and the destructor and ReleaseHandle share the one path that deletes
 * it.
 */
#include "ui/foundation/cxGeometry.h"

#include <algorithm>
#include <memory>

#include "platform/win/Gdi.h"
#include "platform/win/Region.h"

int RectWidth(const TRect& R) { return R.right - R.left; }
int RectHeight(const TRect& R) { return R.bottom - R.top; }
TSize SizeOfRect(const TRect& R) { return TSize{RectWidth(R), RectHeight(R)}; }
bool RectIsEmpty(const TRect& R) { return R.left >= R.right || R.top >= R.bottom; }

bool IntersectRects(TRect& Result, const TRect& R1, const TRect& R2)
{
    // All four sides are computed before Result is assigned, so Result may be the same object as
    // R1 or R2.
    Result = MakeRect(std::max(R1.left, R2.left), std::max(R1.top, R2.top), std::min(R1.right, R2.right),
                      std::min(R1.bottom, R2.bottom));
    if (!RectIsEmpty(Result)) return true;
    Result = MakeRect(0, 0, 0, 0);
    return false;
}

bool RectIntersects(const TRect& R1, const TRect& R2)
{
    TRect r;
    return IntersectRects(r, R1, R2);
}

// The arguments are not interchangeable, because only R2 is tested for emptiness. R1 = (0,0,0,0)
// with R2 = (5,5,10,10) gives (0,0,10,10).
TRect RectUnion(const TRect& R1, const TRect& R2)
{
    if (RectWidth(R2) <= 0 || RectHeight(R2) <= 0) return R1;
    return MakeRect(std::min(R1.left, R2.left), std::min(R1.top, R2.top), std::max(R1.right, R2.right),
                    std::max(R1.bottom, R2.bottom));
}

// Each side moves, so the width grows by twice DX: (0,0,10,10) inflated by 2 and 1 becomes
// (-2,-1,12,11). Negative values shrink.
TRect RectInflate(const TRect& R, int DX, int DY) { return RectInflateSides(R, DX, DY, DX, DY); }

TRect RectInflateSides(const TRect& R, int DLeft, int DTop, int DRight, int DBottom)
{
    return MakeRect(R.left - DLeft, R.top - DTop, R.right + DRight, R.bottom + DBottom);
}

TRect RectOffset(const TRect& R, int DX, int DY) { return MakeRect(R.left + DX, R.top + DY, R.right + DX, R.bottom + DY); }
TRect RectOffsetByPoint(const TRect& R, const TPoint& P) { return RectOffset(R, P.x, P.y); }
TRect RectOffsetByPoints(const TRect& R, std::initializer_list<TPoint> Points)
{
    return RectOffsetByPoint(R, SumPoints(Points));
}

bool RectContainsXY(const TRect& R, int X, int Y) { return R.left <= X && X < R.right && R.top <= Y && Y < R.bottom; }
bool RectContainsPoint(const TRect& R, const TPoint& P) { return RectContainsXY(R, P.x, P.y); }

TRect MakeRect(int Left, int Top, int Right, int Bottom)
{
    TRect r;
    r.left = Left;
    r.top = Top;
    r.right = Right;
    r.bottom = Bottom;
    return r;
}

TRect MakeBounds(int Left, int Top, int Width, int Height) { return MakeRect(Left, Top, Left + Width, Top + Height); }

TRect RectSetLeft(const TRect& R, int X, int Width) { return MakeRect(X, R.top, X + Width, R.bottom); }
TRect RectSetTop(const TRect& R, int Y, int Height) { return MakeRect(R.left, Y, R.right, Y + Height); }

// Centring something larger than R gives a negative offset, where truncation shows: width 8 in a
// rectangle from 0 to 5 gives -3 / 2 = -1, not -2, so the result runs from -1 to 7.
TRect CenterOfRect(const TRect& R, int Width, int Height)
{
    // C++ division truncates toward zero, which is the rule wanted here.
    const int left = (R.left + R.right - Width) / 2;
    const int top = (R.top + R.bottom - Height) / 2;
    return MakeBounds(left, top, Width, Height);
}

TRect& RectContent(TRect& R, const TRect& Margins)
{
    R.left += Margins.left;
    R.top += Margins.top;
    R.right -= Margins.right;
    R.bottom -= Margins.bottom;
    return R;
}

TPoint MakePoint(int X, int Y) { return TPoint{X, Y}; }
TPoint PointNegate(const TPoint& P) { return TPoint{-P.x, -P.y}; }

// An empty list sums to (0, 0), so RectOffsetByPoints then returns its rectangle unmoved.
TPoint SumPoints(std::initializer_list<TPoint> Points)
{
    TPoint sum{0, 0};
    for (const TPoint& p : Points) {
        sum.x += p.x;
        sum.y += p.y;
    }
    return sum;
}

TSize SizeFromWidthHeight(int Width, int Height) { return TSize{Width, Height}; }

// ---- TcxRegion ----------------------------------------------------------------------

TcxRegion::TcxRegion(HRGN AHandle) : FHandle(AHandle) {}
TcxRegion::TcxRegion(const TRect& R) : FHandle(CreateRectRgnIndirect(&R)) {}
TcxRegion::TcxRegion(int Left, int Top, int Right, int Bottom) : TcxRegion(MakeRect(Left, Top, Right, Bottom)) {}
// Makes a real region without area rather than a null handle, since CombineRgn needs an existing
// region as its destination.
TcxRegion::TcxRegion() : TcxRegion(0, 0, 0, 0) {}

TcxRegion::~TcxRegion()
{
    ReleaseHandle();
}

void TcxRegion::ReleaseHandle()
{
    // Clearing the handle below makes a second call, such as the destructor's after an explicit
    // release, do nothing.
    if (!FHandle) return;
    DeleteObject(FHandle);
    FHandle = nullptr;
}

bool TcxRegion::IsEmpty() const
{
    RECT box;
    return GetRgnBox(FHandle, &box) == NULLREGION;
}

// DestroyRegion defaults to true, so a caller whose Region lives on the stack or is still needed
// must pass false.
void TcxRegion::CombineWith(TcxRegion* Region, TcxRegionCombineMode Mode, bool DestroyRegion)
{
    // The argument goes even when combining fails, once it was handed over.
    std::unique_ptr<TcxRegion> owned(DestroyRegion ? Region : nullptr);
    // Indexed by the value of TcxRegionCombineMode, so the two orders must stay in step. For
    // rcmSubtract the result is this region minus Region.
    static const int modes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
    if (Mode == rcmSet)
        CombineRgn(FHandle, Region->FHandle, nullptr, RGN_COPY);
    else
        CombineRgn(FHandle, FHandle, Region->FHandle, modes[Mode]);
}

bool TcxRegion::SameAs(const TcxRegion* Region) const
{
    if (!Region) return false;
    if (IsEmpty() && Region->IsEmpty()) return true;
    return EqualRgn(FHandle, Region->FHandle);
}

bool TcxRegion::IsEqualToHandle(HRGN Handle) const
{
    return EqualRgn(FHandle, Handle);
}

void TcxRegion::Shift(int DX, int DY)
{
    OffsetRgn(FHandle, DX, DY);
}

bool TcxRegion::ContainsPoint(const TPoint& P) const
{
    // The leading :: selects the GDI function; without it the name would find the member
    // PtInRegion, which itself calls this method.
    return ::PtInRegion(FHandle, P.x, P.y);
}
