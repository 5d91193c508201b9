#pragma once
// Integer pixel geometry every painter and hit test shares: rectangles are
// half-open (Left and Top inside, Right and Bottom outside) and empty when
// Left >= Right or Top >= Bottom; and TcxRegion, the owner of one region.

#include <initializer_list>

#include "platform/rtl/System.h"
#include "platform/win/WinTypes.h"

int RectWidth(const TRect& R);
int RectHeight(const TRect& R);
TSize SizeOfRect(const TRect& R);
bool RectIsEmpty(const TRect& R);
// Result is the common part; an empty one becomes (0, 0, 0, 0) and answers false.
bool IntersectRects(TRect& Result, const TRect& R1, const TRect& R2);
bool RectIntersects(const TRect& R1, const TRect& R2);
// The box of both; R2 without width or height leaves R1 as it is.
TRect RectUnion(const TRect& R1, const TRect& R2);
TRect RectInflate(const TRect& R, int DX, int DY);
TRect RectInflateSides(const TRect& R, int DLeft, int DTop, int DRight, int DBottom);
TRect RectOffset(const TRect& R, int DX, int DY);
TRect RectOffsetByPoint(const TRect& R, const TPoint& P);
TRect RectOffsetByPoints(const TRect& R, std::initializer_list<TPoint> Points);
bool RectContainsXY(const TRect& R, int X, int Y);
bool RectContainsPoint(const TRect& R, const TPoint& P);
TRect MakeRect(int Left, int Top, int Right, int Bottom);
TRect MakeBounds(int Left, int Top, int Width, int Height);
TRect RectSetLeft(const TRect& R, int X, int Width);
TRect RectSetTop(const TRect& R, int Y, int Height);
// A rectangle of that size centred in R; the halving truncates toward zero,
// which painters centring glyphs in small rectangles rely on.
TRect CenterOfRect(const TRect& R, int Width, int Height);
// Moves each side of R inward by the matching side of Margins.
TRect& RectContent(TRect& R, const TRect& Margins);
TPoint MakePoint(int X, int Y);
TPoint PointNegate(const TPoint& P);
TPoint SumPoints(std::initializer_list<TPoint> Points);
TSize SizeFromWidthHeight(int Width, int Height);

enum TcxRegionCombineMode { rcmSet = 0, rcmAdd = 1, rcmSubtract = 2, rcmIntersect = 3 };

// Owns one region handle from construction to destruction.
class TcxRegion : public TObject {
public:
    // Takes ownership of AHandle.
    explicit TcxRegion(HRGN AHandle);
    explicit TcxRegion(const TRect& R);
    TcxRegion(int Left, int Top, int Right, int Bottom);
    // An empty region.
    TcxRegion();
    ~TcxRegion() override;
    TcxRegion(const TcxRegion&) = delete;
    TcxRegion& operator=(const TcxRegion&) = delete;

    HRGN GetHandle() const { return FHandle; }
    // Deletes the handle now; the region is then nothing at all.
    void ReleaseHandle();
    bool IsEmpty() const;
    // rcmSet copies Region; the others combine with it. DestroyRegion frees
    // Region afterwards (its ownership passes here).
    void CombineWith(TcxRegion* Region, TcxRegionCombineMode Mode, bool DestroyRegion = true);
    // False for nullptr; true when both are empty or equal.
    bool SameAs(const TcxRegion* Region) const;
    bool IsEqualToHandle(HRGN Handle) const;
    void Shift(int DX, int DY);
    bool ContainsPoint(const TPoint& P) const;
    bool PtInRegion(int X, int Y) const { return ContainsPoint(MakePoint(X, Y)); }

private:
    HRGN FHandle;
};
