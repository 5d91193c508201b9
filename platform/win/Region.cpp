/*
 * Does exact integer arithmetic on rectangles and on pixel sets, and wraps those sets in GDI
 * region handles. The shape functions (ellipse, rounded rectangle, polygon) turn outlines into
 * rows of spans and feed them top to bottom to RectRegion::Builder, which merges equal
 * neighbouring bands. Intersect, Union and Subtract choose between a cheap walk for a single
 * rectangle and the general sweep in Combine, and both end in the same Builder. The handle
 * functions look up the Rgn behind an HRGN, run the value operation and store or report the
 * result. Equality, early loop exits and Kind rely on the canonical band order, so code that edits
 * a rectangle list must keep it.
 */
#include "platform/win/Region.h"

#include <algorithm>
#include <cmath>

#include "platform/win/GdiInternal.h"
#include "platform/win/PolygonHit.h"

// ---- rectangle helpers -------------------------------------------------------
BOOL SetRect(RECT* r, int left, int top, int right, int bottom)
{
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src)
{
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

// Null counts as empty, and so do reversed edges, so a rectangle with left 5 and right 3 holds no
// pixels.
BOOL IsRectEmpty(const RECT* r) { return !r || r->left >= r->right || r->top >= r->bottom; }

// Compares coordinates, not pixels: two empty rectangles with different edges are unequal.
BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b; }

BOOL PtInRect(const RECT* r, POINT p)
{
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b) return FALSE;
    // The result is built in a local first, so dst may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b) return FALSE;
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = RECT{};
        return FALSE;
    }
    // An empty input is left out of the min/max, as its coordinates would otherwise stretch the
    // result: (0,0,0,0) joined with (5,5,9,9) gives (5,5,9,9), not (0,0,9,9).
    if (ea) *dst = *b;
    else if (eb) *dst = *a;
    else
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b) return FALSE;
    RECT r = *a;
    RECT i;
    // With a = (0,0,10,10), b = (0,0,4,10) spans the full height at the left edge and leaves
    // (4,0,10,10). A b of (3,0,6,10) would leave two pieces, so a comes back whole. If b covers a,
    // left moves to the right edge and the empty check below answers FALSE.
    if (IntersectRect(&i, a, b)) {
        // Only a cut that spans a whole side leaves a rectangle.
        if (i.top == r.top && i.bottom == r.bottom) {
            if (i.left == r.left) r.left = i.right;
            else if (i.right == r.right) r.right = i.left;
        } else if (i.left == r.left && i.right == r.right) {
            if (i.top == r.top) r.top = i.bottom;
            else if (i.bottom == r.bottom) r.bottom = i.top;
        }
    }
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy)
{
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* r, int dx, int dy)
{
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

// ---- region values -------------------------------------------------------------
using Spans = std::vector<std::pair<int, int>>;

// Bands must arrive from top to bottom, since a new one is compared with the last band alone.
// Empty row ranges and empty span lists are dropped here, and callers lean on that instead of
// testing first. Spans that touch each other are not joined here, so the caller must have merged
// them for the result to be canonical.
void RectRegion::Builder::AddBand(int top, int bottom, const Spans& spans)
{
    if (top >= bottom || spans.empty()) return;
    // Merge with the band above when it touches and has the same spans.
    if (!rects_.empty() && rects_.back().bottom == top && rects_.size() - lastBand_ == spans.size()) {
        bool same = true;
        for (size_t i = 0; i < spans.size() && same; ++i)
            same = rects_[lastBand_ + i].left == spans[i].first && rects_[lastBand_ + i].right == spans[i].second;
        if (same) {
            // Same spans directly below: the last band grows downwards instead of a new one
            // starting. Rows 0..3 and 3..8, both with span 2..6, become one rectangle (2,0,6,8).
            for (size_t i = lastBand_; i < rects_.size(); ++i) rects_[i].bottom = bottom;
            return;
        }
    }
    lastBand_ = rects_.size();
    for (auto& s : spans) rects_.push_back(RECT{s.first, top, s.second, bottom});
}

RectRegion RectRegion::Builder::Take()
{
    RectRegion r;
    // The rectangles move out and the band index is reset, so the builder can start another
    // region.
    r.rects_ = std::move(rects_);
    rects_.clear();
    lastBand_ = 0;
    return r;
}

RectRegion::RectRegion(const RECT& r)
{
    // An empty rectangle must not be stored, because Empty and Kind judge by the length of the
    // list alone.
    if (!IsRectEmpty(&r)) rects_.push_back(r);
}

RECT RectRegion::Box() const
{
    if (rects_.empty()) return RECT{};
    // Bands are sorted, so the first rectangle gives the top and the last gives the bottom. Left
    // and right can come from a band in between and need the scan.
    RECT b{rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
    for (auto& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
    }
    return b;
}

int RectRegion::Kind() const
{
    return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool RectRegion::Contains(int x, int y) const
{
    for (auto& r : rects_) {
        // Tops never decrease along the list, so nothing after this rectangle can reach row y.
        if (r.top > y) break;
        if (y < r.bottom && x >= r.left && x < r.right) return true;
    }
    return false;
}

bool RectRegion::Intersects(const RECT& q) const
{
    if (IsRectEmpty(&q)) return false;
    for (auto& r : rects_) {
        if (r.top >= q.bottom) break;
        if (r.bottom > q.top && r.left < q.right && r.right > q.left) return true;
    }
    return false;
}

void RectRegion::Offset(int dx, int dy)
{
    // Moving every rectangle by the same amount keeps their order and gaps, so the list stays
    // canonical without a rebuild.
    for (auto& r : rects_) OffsetRect(&r, dx, dy);
}

namespace {

// The spans of the band of `rects` that covers row y, starting the search at
// `i` (advanced past bands that end at or above y).
Spans BandAt(const std::vector<RECT>& rects, size_t& i, int y)
{
    while (i < rects.size() && rects[i].bottom <= y) ++i;
    // The index stays at the first rectangle of the band found, so the next call can resume there.
    // This needs calls with increasing y, as passed bands are not looked at again.
    Spans s;
    for (size_t j = i; j < rects.size() && rects[j].top <= y && rects[j].bottom > y; ++j)
        s.emplace_back(rects[j].left, rects[j].right);
    return s;
}

// Cuts the row at each span edge of either input, so that inside one piece membership in a and in
// b is constant, and asks op about each piece. For a = 0..10 and b = 5..15 the pieces are 0..5,
// 5..10 and 10..15; an exclusive-or keeps the first and last. Both inputs must be sorted, as ia
// and ib only move forward.
template <typename Op>
Spans CombineSpans(const Spans& a, const Spans& b, Op op)
{
    std::vector<int> xs;
    for (auto& s : a) { xs.push_back(s.first); xs.push_back(s.second); }
    for (auto& s : b) { xs.push_back(s.first); xs.push_back(s.second); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Spans out;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        int x = xs[k];
        while (ia < a.size() && a[ia].second <= x) ++ia;
        while (ib < b.size() && b[ib].second <= x) ++ib;
        bool inA = ia < a.size() && a[ia].first <= x;
        bool inB = ib < b.size() && b[ib].first <= x;
        if (!op(inA, inB)) continue;
        // Neighbouring pieces that are both kept are joined; a union of 0..10 and 5..15 must give
        // one span 0..15, or equal pixel sets could have different lists.
        if (!out.empty() && out.back().second == x) out.back().second = xs[k + 1];
        else out.emplace_back(x, xs[k + 1]);
    }
    return out;
}

// The vertical counterpart of CombineSpans: between two consecutive edges in ys neither input
// changes, so one pair of span lists describes the whole slice. Slices that come out alike are
// merged again by AddBand.
template <typename Op>
RectRegion Combine(const std::vector<RECT>& a, const std::vector<RECT>& b, Op op)
{
    std::vector<int> ys;
    for (auto& r : a) { ys.push_back(r.top); ys.push_back(r.bottom); }
    for (auto& r : b) { ys.push_back(r.top); ys.push_back(r.bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    RectRegion::Builder out;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        Spans sa = BandAt(a, ia, ys[k]);
        Spans sb = BandAt(b, ib, ys[k]);
        // A gap in both inputs is skipped without asking op, so op(false, false) is expected to be
        // false.
        if (sa.empty() && sb.empty()) continue;
        out.AddBand(ys[k], ys[k + 1], CombineSpans(sa, sb, op));
    }
    return out.Take();
}

// The region cut to one rectangle: each band's rows and spans clipped. Bands
// that end up with the same spans are merged as they are added, so the
// result is canonical, as Combine's is.
RectRegion IntersectWithRect(const std::vector<RECT>& rects, const RECT& q)
{
    RectRegion::Builder out;
    Spans spans;
    for (size_t i = 0; i < rects.size();) {
        const int top = rects[i].top, bottom = rects[i].bottom;
        if (top >= q.bottom) break;
        spans.clear();
        // Consumes the whole band, which is the run of rectangles sharing one top, and leaves i at
        // the next band.
        for (; i < rects.size() && rects[i].top == top; ++i) {
            const int l = std::max(rects[i].left, q.left), r = std::min(rects[i].right, q.right);
            if (l < r) spans.emplace_back(l, r);
        }
        // For a band wholly above q the clipped top is not less than the clipped bottom, and
        // AddBand drops it.
        out.AddBand(std::max(top, q.top), std::min(bottom, q.bottom), spans);
    }
    return out.Take();
}

// The region less one rectangle: a band that meets it splits into the rows
// above, beside and below it.
RectRegion SubtractRect(const std::vector<RECT>& rects, const RECT& q)
{
    RectRegion::Builder out;
    Spans band, cut;
    for (size_t i = 0; i < rects.size();) {
        const int top = rects[i].top, bottom = rects[i].bottom;
        band.clear();
        for (; i < rects.size() && rects[i].top == top; ++i) band.emplace_back(rects[i].left, rects[i].right);
        const int cutTop = std::max(top, q.top), cutBottom = std::min(bottom, q.bottom);
        // No shared rows: the band passes through unchanged.
        if (cutTop >= cutBottom) {
            out.AddBand(top, bottom, band);
            continue;
        }
        cut.clear();
        for (const auto& [l, r] : band) {
            if (r <= q.left || l >= q.right) {
                cut.emplace_back(l, r);
                continue;
            }
            if (l < q.left) cut.emplace_back(l, q.left);
            if (r > q.right) cut.emplace_back(q.right, r);
        }
        // Any of the three parts may have no rows, and cut may have no spans; AddBand ignores
        // those. Taking (3,3,6,6) from (0,0,10,10) gives rows 0..3 whole, rows 3..6 as 0..3 and
        // 6..10, and rows 6..10 whole: four rectangles.
        out.AddBand(top, cutTop, band);
        out.AddBand(cutTop, cutBottom, cut);
        out.AddBand(cutBottom, bottom, band);
    }
    return out.Take();
}

// The region with one rectangle added: the bands it crosses get its span
// merged in, and its rows that no band covers become bands of their own.
RectRegion AddRect(const std::vector<RECT>& rects, const RECT& q)
{
    RectRegion::Builder out;
    Spans band, joined;
    int uncovered = q.top;   // the first row of q not yet added
    auto addRows = [&](int top, int bottom) {
        if (top < bottom) out.AddBand(top, bottom, Spans{{q.left, q.right}});
    };
    for (size_t i = 0; i < rects.size();) {
        const int top = rects[i].top, bottom = rects[i].bottom;
        band.clear();
        for (; i < rects.size() && rects[i].top == top; ++i) band.emplace_back(rects[i].left, rects[i].right);
        // Rows of q that lie in the gap above this band must be added before the band itself, to
        // keep the top-to-bottom order AddBand needs.
        if (uncovered < std::min(top, q.bottom)) {
            addRows(uncovered, std::min(top, q.bottom));
            uncovered = std::min(top, q.bottom);
        }
        const int cutTop = std::max(top, q.top), cutBottom = std::min(bottom, q.bottom);
        if (cutTop >= cutBottom) {
            out.AddBand(top, bottom, band);
            continue;
        }
        joined.clear();
        // l and r grow as band spans are absorbed, and the grown span is written just before the
        // first band span clearly to its right, which keeps the list sorted. The strict
        // comparisons make spans that merely touch join too.
        int l = q.left, r = q.right;
        bool placed = false;
        for (const auto& [a, b] : band) {
            if (b < l) {
                joined.emplace_back(a, b);
            } else if (a > r) {
                if (!placed) joined.emplace_back(l, r);
                placed = true;
                joined.emplace_back(a, b);
            } else {   // overlapping or touching spans become one
                l = std::min(l, a);
                r = std::max(r, b);
            }
        }
        if (!placed) joined.emplace_back(l, r);
        out.AddBand(top, cutTop, band);
        out.AddBand(cutTop, cutBottom, joined);
        out.AddBand(cutBottom, bottom, band);
        uncovered = cutBottom;
    }
    // Adds what is left of q below the last band. For (0,0,10,10) plus (5,5,15,15), the loop
    // yields rows 0..5 with 0..10 and rows 5..10 with 0..15, and this adds rows 10..15 with 5..15.
    addRows(uncovered, q.bottom);
    return out.Take();
}

}  // namespace

RectRegion RectRegion::FromRects(const std::vector<RECT>& rects)
{
    // Each rectangle is a canonical region of its own; union them pairwise
    // in a balanced order so that large inputs stay fast.
    std::vector<RectRegion> parts;
    for (auto& r : rects)
        if (!IsRectEmpty(&r)) parts.emplace_back(r);
    if (parts.empty()) return RectRegion();
    while (parts.size() > 1) {
        std::vector<RectRegion> next;
        for (size_t i = 0; i + 1 < parts.size(); i += 2) next.push_back(parts[i].Union(parts[i + 1]));
        // With an odd count the last region has no partner and goes to the next round as it is.
        if (parts.size() % 2) next.push_back(std::move(parts.back()));
        parts = std::move(next);
    }
    return std::move(parts.front());
}

RectRegion RectRegion::Intersect(const RectRegion& o) const
{
    // Clipping to one rectangle, the usual case, needs no sweep.
    if (Empty() || o.Empty()) return RectRegion();
    if (o.rects_.size() == 1) return IntersectWithRect(rects_, o.rects_.front());
    // Intersection is symmetric, so the operands can be swapped to use the one-rectangle path.
    if (rects_.size() == 1) return IntersectWithRect(o.rects_, rects_.front());
    return Combine(rects_, o.rects_, [](bool a, bool b) { return a && b; });
}
RectRegion RectRegion::Union(const RectRegion& o) const
{
    if (o.Empty()) return *this;
    if (Empty()) return o;
    // Adding one rectangle, as invalidating a part of a window does, needs no sweep.
    if (o.rects_.size() == 1) return AddRect(rects_, o.rects_.front());
    if (rects_.size() == 1) return AddRect(o.rects_, rects_.front());
    return Combine(rects_, o.rects_, [](bool a, bool b) { return a || b; });
}
RectRegion RectRegion::Subtract(const RectRegion& o) const
{
    if (o.Empty() || Empty()) return *this;
    // Only the subtracted side has a shortcut, because a minus b cannot be swapped.
    if (o.rects_.size() == 1) return SubtractRect(rects_, o.rects_.front());
    return Combine(rects_, o.rects_, [](bool a, bool b) { return a && !b; });
}
RectRegion RectRegion::Xor(const RectRegion& o) const
{
    // Empty operands need no special case: BandAt returns no spans for them, and the other region
    // comes through.
    return Combine(rects_, o.rects_, [](bool a, bool b) { return a != b; });
}

// ---- region handles -------------------------------------------------------------
using gdi::As;
using gdi::Kind;
using gdi::Rgn;

// The pointer leads into the handle's own object, so a later change through the same handle shows
// through it. Copy the region to keep its value.
const RectRegion* RegionOf(HRGN rgn)
{
    Rgn* r = As<Rgn>(rgn, Kind::Region);
    return r ? &r->region : nullptr;
}

// The handle gets its own copy, so the caller's region can change afterwards without affecting it.
HRGN CreateRgnFromRegion(const RectRegion& region)
{
    auto* r = new Rgn;
    r->region = region;
    return gdi::Register(r);
}

void SetRgnRegion(HRGN rgn, const RectRegion& region)
{
    // A handle that is not a region is silently ignored; callers get no sign of it.
    if (Rgn* r = As<Rgn>(rgn, Kind::Region)) r->region = region;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // A rectangle given the wrong way round is normalised: callers pass its corners in either order.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Equal edges still make a handle, one that holds an empty region.
    return CreateRgnFromRegion(RectRegion(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* r)
{
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

namespace gdi {
// Spans of the ellipse inscribed in the half-open box (l, t, r, b), one per row:
// a pixel belongs when its centre lies inside the ellipse through the centres
// of the box's outer pixels. Rows with no pixel are skipped.
std::vector<std::pair<int, std::pair<int, int>>> EllipseRows(int l, int t, int r, int b)
{
    std::vector<std::pair<int, std::pair<int, int>>> rows;
    if (r - l < 1 || b - t < 1) return rows;
    // Pixel x is measured here by its centre, as the number x itself. A box 0..4 thus has its
    // centre at 1.5 and radius 2. For row 0, dy is -0.75 and hw about 1.32, which leaves columns 1
    // and 2, the span 1..3; row 1 fills 0..4.
    double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
    double a = (r - l) / 2.0, bb = (b - t) / 2.0;
    for (int y = t; y < b; ++y) {
        double dy = (y - cy) / bb;
        double q = 1.0 - dy * dy;
        if (q < 0) continue;
        double hw = a * std::sqrt(q);
        // The tiny offset pulls both ends inwards, so a pixel centre exactly on the outline is
        // left out. x1 is exclusive, hence the added 1.
        int x0 = static_cast<int>(std::ceil(cx - hw + 1e-9 - 0.5 + 0.5));
        int x1 = static_cast<int>(std::floor(cx + hw - 1e-9 + 0.5 - 0.5)) + 1;
        x0 = std::max(x0, l);
        x1 = std::min(x1, r);
        if (x0 < x1) rows.push_back({y, {x0, x1}});
    }
    return rows;
}

RectRegion RoundRectRegion(int l, int t, int r, int b, int ew, int eh)
{
    RectRegion::Builder out;
    if (l >= r || t >= b) return out.Take();
    // The sign of the corner size does not matter, and a corner ellipse larger than the box is cut
    // to the box, so the insets never cross.
    ew = std::min(std::abs(ew), r - l);
    eh = std::min(std::abs(eh), b - t);
    // A corner ellipse less than 2 pixels wide or high rounds nothing, and the plain rectangle is
    // returned.
    if (ew < 2 || eh < 2) {
        out.AddBand(t, b, {{l, r}});
        return out.Take();
    }
    // The corners are quarters of the ew x eh ellipse; the rows between them are full.
    auto rows = EllipseRows(0, 0, ew, eh);
    int half = eh / 2;
    for (auto& [y, span] : rows) {
        int insetLeft = span.first;                 // columns cut off at the left
        int insetRight = ew - span.second;          // and at the right
        // Upper ellipse rows count down from the top edge, the rest count up from the bottom edge.
        // With t = 0, b = 10 and eh = 4, rows 0 and 1 land on 0 and 1, and rows 2 and 3 on 8 and
        // 9.
        int yy = y < half ? t + y : b - (eh - y);
        // For an odd eh the middle ellipse row belongs to neither half; the full-width band covers
        // its place.
        if (y < half || y >= eh - half)
            out.AddBand(yy, yy + 1, {{l + insetLeft, r - insetRight}});
        // The straight middle goes in right after the last upper row, because AddBand needs it
        // before the lower rows. It is left out when the two halves meet.
        if (y == half - 1 && t + half < b - half) out.AddBand(t + half, b - half, {{l, r}});
    }
    return out.Take();
}
}  // namespace gdi

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    RectRegion::Builder out;
    // Rows with equal spans, such as those around the middle, are merged into one rectangle by
    // AddBand.
    for (auto& [y, span] : gdi::EllipseRows(left, top, right, bottom)) out.AddBand(y, y + 1, {span});
    return CreateRgnFromRegion(out.Take());
}

HRGN CreateEllipticRgnIndirect(const RECT* r)
{
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return CreateRgnFromRegion(gdi::RoundRectRegion(left, top, right, bottom, ew, eh));
}

namespace gdi {
namespace {
// The spans of row y whose pixel centres lie inside the figures; xs is room
// for the crossings, kept by the caller across rows.
void PolygonRowSpans(const std::vector<std::vector<POINT>>& figures, int fillMode, int y,
                     std::vector<std::pair<double, int>>& xs, Spans& spans)
{
    // Vertices have whole coordinates, so sampling at the middle of the row never hits one, and
    // horizontal edges can be skipped.
    const double yc = y + 0.5;
    xs.clear();
    spans.clear();
    for (auto& f : figures) {
        size_t n = f.size();
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) {
            POINT a = f[i], b = f[(i + 1) % n];
            if (a.y == b.y) continue;
            // The direction is taken before the swap below puts the upper end first; afterwards it
            // would be lost.
            int dir = a.y < b.y ? 1 : -1;
            if (a.y > b.y) std::swap(a, b);
            if (yc < a.y || yc >= b.y) continue;
            xs.push_back({a.x + (yc - a.y) * (b.x - a.x) / double(b.y - a.y), dir});
        }
    }
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        wind += xs[i].second;
        // Crossings i and i + 1 bound the stretch tested here. Two nested squares drawn the same
        // way round give winding 1, 2, 1 across the middle, so WINDING fills the inner one, while
        // ALTERNATE takes every other stretch and leaves a hole.
        bool inside = fillMode == WINDING ? wind != 0 : (i % 2) == 0;
        if (!inside) continue;
        // Gives the first pixel whose centre is at or right of the crossing: 2.5 gives 2, 2.6
        // gives 3. Using the same rounding at both ends makes a centre on the left edge belong and
        // one on the right edge not, so polygons sharing an edge do not both claim it.
        int x0 = static_cast<int>(std::ceil(xs[i].first - 0.5));
        int x1 = static_cast<int>(std::ceil(xs[i + 1].first - 0.5));
        if (x0 >= x1) continue;
        // Under WINDING consecutive stretches can both be inside and touch; they must become one
        // span, as AddBand does not join them.
        if (!spans.empty() && spans.back().second >= x0) spans.back().second = std::max(spans.back().second, x1);
        else spans.emplace_back(x0, x1);
    }
}
}  // namespace

// Pixels whose centres lie inside the figures (each one closed), row by row.
RectRegion PolyPolygonRegion(const std::vector<std::vector<POINT>>& figures, int fillMode)
{
    RectRegion::Builder out;
    bool any = false;
    int minY = 0, maxY = 0;
    for (auto& f : figures)
        for (auto& p : f) {
            minY = any ? std::min(minY, static_cast<int>(p.y)) : p.y;
            maxY = any ? std::max(maxY, static_cast<int>(p.y)) : p.y;
            any = true;
        }
    if (!any) return out.Take();
    std::vector<std::pair<double, int>> xs;   // crossing x, winding direction
    Spans spans;
    // Row maxY is left out, as its centre lies below the lowest vertex.
    for (int y = minY; y < maxY; ++y) {
        PolygonRowSpans(figures, fillMode, y, xs, spans);
        out.AddBand(y, y + 1, spans);
    }
    return out.Take();
}

RectRegion PolygonRegion(const POINT* pts, int n, int fillMode)
{
    if (!pts || n < 3) return RectRegion();
    return PolyPolygonRegion({std::vector<POINT>(pts, pts + n)}, fillMode);
}
}  // namespace gdi

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // Fewer than three points still give a handle, to an empty region; null is the answer only for
    // missing points or a negative count here.
    if (!points || count < 0) return nullptr;
    return CreateRgnFromRegion(gdi::PolygonRegion(points, count, fillMode));
}

BOOL PtInPolygon(const POINT* points, int count, int fillMode, int x, int y)
{
    if (!points || count < 3) return FALSE;
    std::vector<std::vector<POINT>> figure{std::vector<POINT>(points, points + count)};
    std::vector<std::pair<double, int>> xs;
    Spans spans;
    // Runs the same row routine as CreatePolygonRgn for row y alone, so the hit test agrees with
    // the pixels of that region.
    gdi::PolygonRowSpans(figure, fillMode, y, xs, spans);
    for (const auto& [x0, x1] : spans)
        if (x0 <= x && x < x1) return TRUE;
    return FALSE;
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode)
{
    Rgn* d = As<Rgn>(dst, Kind::Region);
    Rgn* a = As<Rgn>(src1, Kind::Region);
    // The destination must already be a region handle, since its content is replaced and no handle
    // is created here.
    if (!d || !a) return RGN_ERROR;
    // Handled before src2 is looked up, so a copy works with any value there.
    if (mode == RGN_COPY) {
        d->region = a->region;
        return d->region.Kind();
    }
    Rgn* b = As<Rgn>(src2, Kind::Region);
    if (!b) return RGN_ERROR;
    switch (mode) {
    // Each operation returns a new value before the assignment, so dst may also be a source. An
    // unknown mode leaves dst as it was.
    case RGN_AND: d->region = a->region.Intersect(b->region); break;
    case RGN_OR: d->region = a->region.Union(b->region); break;
    case RGN_XOR: d->region = a->region.Xor(b->region); break;
    case RGN_DIFF: d->region = a->region.Subtract(b->region); break;
    default: return RGN_ERROR;
    }
    return d->region.Kind();
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    const RectRegion* ra = RegionOf(a);
    const RectRegion* rb = RegionOf(b);
    // Comparing the lists is enough because equal pixel sets have the same canonical list. An
    // invalid handle gives FALSE, even against itself.
    return ra && rb && *ra == *rb;
}

int OffsetRgn(HRGN rgn, int dx, int dy)
{
    Rgn* r = As<Rgn>(rgn, Kind::Region);
    if (!r) return RGN_ERROR;
    r->region.Offset(dx, dy);
    return r->region.Kind();
}

BOOL PtInRegion(HRGN rgn, int x, int y)
{
    const RectRegion* r = RegionOf(rgn);
    return r && r->Contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rc)
{
    const RectRegion* r = RegionOf(rgn);
    // A rectangle without pixels meets nothing, even if it lies inside the region.
    return r && rc && r->Intersects(*rc);
}

int GetRgnBox(HRGN rgn, RECT* box)
{
    const RectRegion* r = RegionOf(rgn);
    // On failure the box is left untouched; for an empty region it is set to zeros and NULLREGION
    // is returned.
    if (!r || !box) return RGN_ERROR;
    *box = r->Box();
    return r->Kind();
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom)
{
    Rgn* r = As<Rgn>(rgn, Kind::Region);
    if (!r) return FALSE;
    // Corners may come in either order, as in CreateRectRgn, but here the existing handle keeps
    // its identity and takes the new content.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    r->region = RectRegion(RECT{left, top, right, bottom});
    return TRUE;
}
