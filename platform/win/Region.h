#pragma once
// Rectangles and regions. Every rectangle is half-open (Left..Right-1,
// Top..Bottom-1). A region is an exact set of pixels kept as y-banded
// rectangles, so that combining, comparing and clipping never round.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/win/WinTypes.h"

// ---- rectangle helpers -------------------------------------------------------
BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);                 // Left >= Right or Top >= Bottom
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT p);
// Empty results come back as (0, 0, 0, 0) and FALSE.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);    // empty inputs are ignored
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b); // a minus b when that is a rectangle
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL InflateRect(RECT* r, int dx, int dy);

// ---- region values -----------------------------------------------------------
// Kinds of region answered by CombineRgn, GetRgnBox, SelectClipRgn ...
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Combine modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// A set of pixels as canonical y-bands: rectangles sorted by top then left;
// the rectangles of one band share top and bottom and neither overlap nor
// touch; vertically touching bands with the same spans are merged. Two equal
// pixel sets therefore always have equal rectangle lists.
class RectRegion {
public:
    RectRegion() = default;
    explicit RectRegion(const RECT& r);
    // The union of any rectangles (overlapping or not, empty ones ignored).
    static RectRegion FromRects(const std::vector<RECT>& rects);

    const std::vector<RECT>& Rects() const { return rects_; }
    bool Empty() const { return rects_.empty(); }
    RECT Box() const;                  // (0,0,0,0) when empty
    int Kind() const;                  // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& r) const;
    void Offset(int dx, int dy);

    RectRegion Intersect(const RectRegion& o) const;
    RectRegion Union(const RectRegion& o) const;
    RectRegion Subtract(const RectRegion& o) const;
    RectRegion Xor(const RectRegion& o) const;
    RectRegion Intersect(const RECT& r) const { return Intersect(RectRegion(r)); }

    bool operator==(const RectRegion& o) const { return rects_ == o.rects_; }

    // Builds a region row band by row band, top to bottom; spans of a band
    // must be sorted and must not overlap. Used by the shape rasterisers.
    class Builder {
    public:
        void AddBand(int top, int bottom, const std::vector<std::pair<int, int>>& spans);
        RectRegion Take();
    private:
        std::vector<RECT> rects_;
        std::size_t lastBand_ = 0;   // index of the first rectangle of the last band
    };

private:
    std::vector<RECT> rects_;
};

// ---- region handles ------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
// The ellipse inscribed in the half-open box, as the pixels Ellipse fills.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// Makes dst = src1 (op) src2; src2 is not read for RGN_COPY. dst may be one of
// the sources. Answers the kind of the result or RGN_ERROR.
int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* r);
int GetRgnBox(HRGN rgn, RECT* box);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);

// The region behind a handle (nullptr when the handle is not a region), and a
// new handle for a region value: for code of this layer that works on values.
const RectRegion* RegionOf(HRGN rgn);
HRGN CreateRgnFromRegion(const RectRegion& region);
void SetRgnRegion(HRGN rgn, const RectRegion& region);
