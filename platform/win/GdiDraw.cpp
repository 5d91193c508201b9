// Pixel-exact primitives: fills, frames, lines, shapes and pixels. Nothing
// here is anti-aliased; every call touches whole pixels inside the DC's clip.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/win/GdiArc.h"
#include "platform/win/GdiInternal.h"

namespace gdi {

// Combines pen and destination bit by bit. The named cases are shortcuts for common codes. For the
// rest, R2_MASKPENNOT is 5, so the table is 4, just bit 2 is set, and the result is p & ~d. The
// complements also set the upper byte, so it is masked off at the end and replaced by opaque
// alpha.
uint32_t Rop2(int rop2, uint32_t pen, uint32_t dst)
{
    uint32_t p = pen & 0xFFFFFF, d = dst & 0xFFFFFF, r;
    switch (rop2) {
    case R2_COPYPEN: r = p; break;
    case R2_XORPEN: r = p ^ d; break;
    case R2_NOT: r = ~d; break;
    case R2_NOP: r = d; break;
    case R2_MASKPEN: r = p & d; break;
    case R2_MERGEPEN: r = p | d; break;
    default: {
        // The code less one is the truth table over (pen, destination) bits.
        unsigned t = static_cast<unsigned>(rop2 - 1) & 0xF;
        r = 0;
        if (t & 1) r |= ~p & ~d;
        if (t & 2) r |= ~p & d;
        if (t & 4) r |= p & ~d;
        if (t & 8) r |= p & d;
    }
    }
    return 0xFF000000u | (r & 0xFFFFFF);
}

// The three-operand counterpart of Rop2, with shortcuts for common codes and the truth table for
// others. Table 0x5A has bits 1, 3, 4 and 6 set: the first two give ~p & d for either source, the
// last two p & ~d, and together that is p ^ d.
uint32_t Rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst)
{
    uint32_t p = pat & 0xFFFFFF, s = src & 0xFFFFFF, d = dst & 0xFFFFFF, r;
    switch (rop) {
    case SRCCOPY: r = s; break;
    case SRCAND: r = s & d; break;
    case SRCPAINT: r = s | d; break;
    case SRCINVERT: r = s ^ d; break;
    case PATCOPY: r = p; break;
    case DSTINVERT: r = ~d; break;
    default: {
        // Bits 16..23 are the truth table indexed by pattern*4 + source*2 + destination.
        unsigned t = (rop >> 16) & 0xFF;
        r = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (!(t & (1u << i))) continue;
            // Entry i picks the bits where pattern, source and destination spell i in binary. The
            // eight choices do not overlap, so they can simply be joined with OR.
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
    }
    }
    return 0xFF000000u | (r & 0xFFFFFF);
}

// Such a bitmap limits the colours, not the storage: its pixels are written as 32-bit values like
// those of the others.
bool MonoTarget(DC* dc) { return dc->memory && dc->s.bitmap && dc->s.bitmap->bitsPerPixel == 1; }

namespace {

// Colours drawn into a monochrome bitmap become black or white.
uint32_t Resolve(DC* dc, COLORREF c)
{
    if (MonoTarget(dc)) {
        // The limit is an average of 128 per channel. (255,129,0) adds up to 384 and becomes
        // white, (255,128,0) to 383 and becomes black.
        int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
        return sum >= 3 * 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    return Pix(c);
}

}  // namespace

// Outlines take their raster operation from the DC through this Paint, so they follow SetROP2.
Paint PenPaint(DC* dc, COLORREF c)
{
    Paint p;
    p.mode = Paint::Solid;
    p.color = Resolve(dc, c);
    p.rop2 = dc->s.rop2;
    return p;
}

// Turns a brush into colours that can be written directly, for the DC as it is now. The caller
// chooses the raster operation: FillRect passes R2_COPYPEN, the shapes pass the DC's own. A
// missing or null brush leaves the Paint without a colour or pattern.
Paint BrushPaint(DC* dc, Brush* b, int rop2)
{
    Paint p;
    p.rop2 = rop2;
    if (!b || b->style == BS_NULL) return p;
    if (b->style == BS_SOLID) {
        p.mode = Paint::Solid;
        p.color = Resolve(dc, BrushColor(dc, b));
        return p;
    }
    p.mode = Paint::Pattern;
    // The tile is anchored at the brush origin, moved by the DC's place on the surface. Window and
    // viewport origins do not shift it.
    p.org = POINT{dc->s.brushOrg.x + dc->origin.x, dc->s.brushOrg.y + dc->origin.y};
    // The 8 by 8 tile is resolved once, row by row, so the pixel loops need just a lookup.
    for (int i = 0; i < 64; ++i) {
        uint32_t v = b->pattern[i];
        if (b->style == BS_HATCHED) {
            // Lines of the hatch take the brush colour. The gaps take the background colour in
            // OPAQUE mode and are otherwise marked to be skipped.
            if (v) p.tile[i] = Resolve(dc, b->color);
            else if (dc->s.bkMode == OPAQUE) p.tile[i] = Resolve(dc, dc->s.bkColor);
            else p.tileTransparent[i] = true;
        } else if (b->monoPattern) {
            // A monochrome pattern has no colours of its own: set entries take the background
            // colour and clear ones the text colour, as they stand when the brush is used.
            p.tile[i] = Resolve(dc, v ? dc->s.bkColor : dc->s.textColor);
        } else {
            // The stored pixel is turned back into a COLORREF so that it passes through Resolve
            // and is reduced to black or white on a monochrome target.
            p.tile[i] = Resolve(dc, Ref(v));
        }
    }
    return p;
}

namespace {

// Writes without checking bounds, so r must lie inside the surface. ForClipped sees to that by
// passing pieces of the drawable region.
void FillPixels(Pixels& px, const RECT& r, const Paint& p)
{
    // A plain colour in copy mode does not depend on the old pixels, so whole rows can be filled
    // at once.
    if (p.mode == Paint::Solid && p.rop2 == R2_COPYPEN) {
        for (int y = r.top; y < r.bottom; ++y) std::fill_n(&px.At(r.left, y), r.right - r.left, p.color);
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = &px.At(0, y);
        // The remainder keeps the sign of its operand in C++, and adding 8 makes it a valid index
        // to the left of or above the origin. For y - p.org.y = -3 the remainder is -3 and the row
        // is 5.
        int ty = ((y - p.org.y) % 8 + 8) % 8;
        for (int x = r.left; x < r.right; ++x) {
            uint32_t c = p.color;
            if (p.mode == Paint::Pattern) {
                int i = ty * 8 + ((x - p.org.x) % 8 + 8) % 8;
                if (p.tileTransparent[i]) continue;
                c = p.tile[i];
            }
            row[x] = Rop2(p.rop2, c, row[x]);
        }
    }
}

// Calls fn(pixels, piece) for each part of r (surface coordinates) inside the clip.
template <typename Fn>
void ForClipped(DC* dc, const RECT& r, Fn fn)
{
    if (IsRectEmpty(&r)) return;
    cairo_surface_t* s = Surface(dc);
    if (!s) return;
    const RectRegion& e = Effective(dc);
    Pixels px;
    bool any = false;
    for (const RECT& c : e.Rects()) {
        // The clip's rectangles are walked from top to bottom, so the first one that starts at or
        // below r ends the search.
        if (c.top >= r.bottom) break;
        RECT piece;
        if (!IntersectRect(&piece, &c, &r)) continue;
        // The surface is flushed once, at the first piece that is really visible. If nothing is
        // visible, it is neither flushed nor marked dirty.
        if (!any) px = PixelsOf(s);
        any = true;
        fn(px, piece);
    }
    if (any) Touch(s);
}

}  // namespace

// The common way to the pixels for fills, outlines and wide lines. It takes surface coordinates
// and does the clipping itself, so callers may pass rectangles that reach outside the surface.
void FillSurfaceRect(DC* dc, const RECT& r, const Paint& p)
{
    if (p.mode == Paint::NoPaint) return;
    ForClipped(dc, r, [&](Pixels& px, const RECT& piece) { FillPixels(px, piece, p); });
}

// Modes that read the old pixel, such as R2_NOT, rely on no pixel lying in two rectangles of the
// region, because it would be changed twice.
void FillSurfaceRegion(DC* dc, const RectRegion& rgn, const Paint& p)
{
    for (const RECT& r : rgn.Rects()) FillSurfaceRect(dc, r, p);
}

// Applies a raster operation that has no source bitmap. The source goes in as 0, so a code that
// reads it sees black.
void ApplyRop3Rect(DC* dc, const RECT& r, DWORD rop, Brush* brush)
{
    Paint pat = BrushPaint(dc, brush, R2_COPYPEN);
    // Compares the table's half for set pattern bits with the half for clear ones. Equal halves
    // mean the pattern has no effect: 0x55 gives 5 ^ 5 = 0, 0x5A gives 10 ^ 5 = 15. This lets
    // DSTINVERT work with a null brush, while codes that need a pattern draw nothing.
    bool usesPattern = (((rop >> 16) ^ (rop >> 20)) & 0x0F) != 0;
    if (usesPattern && pat.mode == Paint::NoPaint) return;
    ForClipped(dc, r, [&](Pixels& px, const RECT& piece) {
        for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x) {
                uint32_t p = pat.color;
                if (pat.mode == Paint::Pattern) {
                    int i = ((y - pat.org.y) % 8 + 8) % 8 * 8 + ((x - pat.org.x) % 8 + 8) % 8;
                    // The gaps of a hatched brush leave the destination alone whatever the
                    // operation is.
                    if (pat.tileTransparent[i]) continue;
                    p = pat.tile[i];
                }
                px.At(x, y) = Rop3(rop, p, 0, px.At(x, y));
            }
    });
}

// ---- lines --------------------------------------------------------------------------
namespace {

// Dash lengths of the cosmetic pen styles: on, off, on, off ...
const std::vector<int>& DashesOf(UINT style)
{
    // An empty list stands for an unbroken line and also serves styles not listed. The lists are
    // static, so LinePainter can keep a reference to one.
    static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
        dashDotDot{9, 3, 3, 3, 3, 3}, alternate{1, 1};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
    default: return solid;
    }
}

// Draws connected lines with one pen. One painter serves a whole polyline, so dashPos runs on from
// segment to segment and the dashes continue round corners. Callers ask Visible before they draw.
struct LinePainter {
    DC* dc;
    Pen* pen;
    Paint on, off;          // off: the gaps of a styled pen in OPAQUE mode
    const std::vector<int>& dashes;
    int dashPos = 0;        // pixels drawn along the pattern so far

    // Dashes apply to thin pens: a pen wider than one pixel is drawn solid whatever its style.
    LinePainter(DC* d, Pen* p)
        : dc(d), pen(p), on(PenPaint(d, PenColor(d, p))), dashes(DashesOf(p->width > 1 ? PS_SOLID : p->style))
    {
        if (!dashes.empty() && dc->s.bkMode == OPAQUE) off = PenPaint(d, dc->s.bkColor);
    }

    bool Visible() const { return pen->style != PS_NULL; }

    // Picks the paint for the next pixel and moves on by one, so with a dashed pen it must be
    // called exactly once per pixel. For the pattern 9, 6, 3, 6 the period is 24. Position 16
    // passes the first dash (7 left) and the first gap (1 left) and falls into the second dash,
    // which is on; position 10 falls into the first gap.
    const Paint& PaintFor()
    {
        if (dashes.empty()) return on;
        int period = 0;
        for (int d : dashes) period += d;
        int k = dashPos++ % period;
        for (size_t i = 0; i < dashes.size(); ++i) {
            if (k < dashes[i]) return i % 2 == 0 ? on : off;
            k -= dashes[i];
        }
        return on;
    }

    // Clipped pixels count too, because PaintFor is called first, so the dashes do not shift when
    // part of a line is hidden.
    void Plot(int x, int y)   // surface coordinates
    {
        const Paint& p = PaintFor();
        int w = pen->width;
        // A wide pen stamps a square around the point. Width 3 at x = 10 covers 9 to 11. An even
        // width leans to the left and top: 4 covers 8 to 11.
        RECT r = w > 1 ? RECT{x - w / 2, y - w / 2, x - w / 2 + w, y - w / 2 + w} : RECT{x, y, x + 1, y + 1};
        FillSurfaceRect(dc, r, p);
    }

    // From a to b in surface coordinates, b itself not drawn (Bresenham).
    void Segment(POINT a, POINT b)
    {
        int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        if (pen->width == 1 && dashes.empty() && (dx == 0 || dy == 0)) {
            // Straight runs are one rectangle.
            RECT r;
            // The cases cover the same pixels as the loop below, with a in and b out. From x = 10
            // to 5 the rectangle runs from 6 to 11, which is pixels 6 to 10.
            if (a.x < b.x) r = RECT{a.x, a.y, b.x, a.y + 1};
            else if (a.x > b.x) r = RECT{b.x + 1, a.y, a.x + 1, a.y + 1};
            else if (a.y < b.y) r = RECT{a.x, a.y, a.x + 1, b.y};
            else if (a.y > b.y) r = RECT{a.x, b.y + 1, a.x + 1, a.y + 1};
            else return;
            FillSurfaceRect(dc, r, on);
            return;
        }
        int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        // err tells which axis is behind, and a step may move x, y or both. From (0,0) to (3,1) it
        // starts at 2 and the loop plots (0,0), (1,0) and (2,1), then stops on reaching (3,1).
        int err = dx - dy;
        int x = a.x, y = a.y;
        while (x != b.x || y != b.y) {
            Plot(x, y);
            int e2 = 2 * err;
            if (e2 > -dy) { err -= dy; x += sx; }
            if (e2 < dx) { err += dx; y += sy; }
        }
    }
};

POINT ToS(DC* dc, POINT p) { return POINT{SX(dc, p.x), SY(dc, p.y)}; }

// Takes logical points and converts them here. Each segment leaves out its end, which the next one
// draws as its start, so an XOR pen does not cancel itself at a joint. An open line therefore
// lacks its last point, while a closed one ends where its first pixel is already drawn.
void DrawPolyline(DC* dc, const POINT* pts, int n, bool closed)
{
    LinePainter lp(dc, dc->s.pen);
    if (!lp.Visible() || n < 2) return;
    for (int i = 0; i + 1 < n; ++i) lp.Segment(ToS(dc, pts[i]), ToS(dc, pts[i + 1]));
    if (closed) lp.Segment(ToS(dc, pts[n - 1]), ToS(dc, pts[0]));
}

}  // namespace

// The pixels of `shape` more than `width` pixels inside its edge.
RectRegion Erode(const RectRegion& shape, int width)
{
    // Each pass keeps the pixels whose left, right, upper and lower neighbours also belong, which
    // takes one pixel off every side. A 10 by 10 square eroded by 2 leaves 6 by 6. A width of 0
    // gives the shape back unchanged.
    RectRegion inner = shape;
    for (int i = 0; i < width && !inner.Empty(); ++i) {
        RectRegion l = inner, r = inner, u = inner, d = inner;
        l.Offset(-1, 0);
        r.Offset(1, 0);
        u.Offset(0, -1);
        d.Offset(0, 1);
        inner = inner.Intersect(l).Intersect(r).Intersect(u).Intersect(d);
    }
    return inner;
}

namespace {

// Fills a shape (surface coordinates) with the brush and outlines it with the pen.
void DrawShape(DC* dc, const RectRegion& shape)
{
    Pen* pen = dc->s.pen;
    if (pen->style == PS_NULL) {
        FillSurfaceRegion(dc, shape, BrushPaint(dc, dc->s.brush, dc->s.rop2));
        return;
    }
    // The outline lies inside the shape. Brush and pen get separate parts, so a raster operation
    // that reads the old pixels is not applied to one pixel by both.
    RectRegion inner = Erode(shape, pen->width);
    FillSurfaceRegion(dc, inner, BrushPaint(dc, dc->s.brush, dc->s.rop2));
    FillSurfaceRegion(dc, shape.Subtract(inner), PenPaint(dc, PenColor(dc, pen)));
}

RECT Normal(int l, int t, int r, int b)
{
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return RECT{l, t, r, b};
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// Ignores the DC's ROP2 and always copies. The result is 1 whenever the arguments are usable, even
// if the clip hides the whole rectangle.
int FillRect(HDC h, const RECT* r, HBRUSH brush)
{
    DC* dc = DCOf(h);
    Brush* b = As<Brush>(brush, Kind::Brush);
    if (!dc || !r || !b) return 0;
    FillSurfaceRect(dc, ToSurface(dc, *r), BrushPaint(dc, b, R2_COPYPEN));
    return 1;
}

int FrameRect(HDC h, const RECT* r, HBRUSH brush)
{
    DC* dc = DCOf(h);
    Brush* b = As<Brush>(brush, Kind::Brush);
    if (!dc || !r || !b) return 0;
    if (IsRectEmpty(r)) return 1;
    RECT s = ToSurface(dc, *r);
    Paint p = BrushPaint(dc, b, R2_COPYPEN);
    // The frame is one pixel wide and lies inside the rectangle: {0,0,10,10} loses {1,1,9,9}.
    // Working with a region keeps the corners from being painted twice.
    RectRegion ring = RectRegion(s).Subtract(RectRegion(RECT{s.left + 1, s.top + 1, s.right - 1, s.bottom - 1}));
    FillSurfaceRegion(dc, ring, p);
    return 1;
}

// A rectangle of the screen DC in the coordinates of a window at origin.
static RECT OnWindow(DC* screen, const RECT& r, POINT origin)
{
    RECT s = ToSurface(screen, r);
    return RECT{s.left - origin.x, s.top - origin.y, s.right - origin.x, s.bottom - origin.y};
}

BOOL InvertRect(HDC h, const RECT* r)
{
    DC* dc = DCOf(h);
    if (!dc || !r) return FALSE;
    // When DrawOnScreenWindows returns true, the nested calls on the window DCs have done the
    // work, each with the rectangle moved into that window's coordinates. Otherwise the DC's own
    // surface is inverted below.
    if (DrawOnScreenWindows(h, [&](HDC w, POINT origin) {
            RECT on = OnWindow(dc, *r, origin);
            InvertRect(w, &on);
        }))
        return TRUE;
    Paint p;
    p.mode = Paint::Solid;
    // R2_NOT does not look at the paint's colour, but the mode must be Solid or FillSurfaceRect
    // would skip the fill. A second call restores the pixels.
    p.rop2 = R2_NOT;
    FillSurfaceRect(dc, ToSurface(dc, *r), p);
    return TRUE;
}

// The position is kept in logical coordinates, so a later change of the origins moves the place
// where the next LineTo starts. An open path is told about the move as well.
BOOL MoveToEx(HDC h, int x, int y, POINT* old)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    if (old) *old = dc->s.pos;
    dc->s.pos = POINT{x, y};
    if (PathOpen(dc)) PathMoveTo(dc, dc->s.pos);
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, POINT* p)
{
    DC* dc = DCOf(h);
    if (!dc || !p) return FALSE;
    *p = dc->s.pos;
    return TRUE;
}

// The end point is not drawn but becomes the current position, and the next LineTo starts with
// that pixel. Each call has a painter of its own, so dashes begin anew. With a path open the line
// is recorded instead of drawn, and the position still moves.
BOOL LineTo(HDC h, int x, int y)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    POINT pts[2] = {dc->s.pos, POINT{x, y}};
    if (PathOpen(dc)) PathLineTo(dc, pts[1]);
    else DrawPolyline(dc, pts, 2, false);
    dc->s.pos = pts[1];
    return TRUE;
}

// Neither uses nor changes the current position, unlike LineTo.
BOOL Polyline(HDC h, const POINT* points, int count)
{
    DC* dc = DCOf(h);
    if (!dc || !points || count < 2) return FALSE;
    if (PathOpen(dc)) PathFigure(dc, points, count, false);
    else DrawPolyline(dc, points, count, false);
    return TRUE;
}

BOOL PolyPolyline(HDC h, const POINT* points, const DWORD* counts, DWORD polylines)
{
    DC* dc = DCOf(h);
    if (!dc || !points || !counts) return FALSE;
    for (DWORD i = 0; i < polylines; ++i) {
        if (PathOpen(dc)) PathFigure(dc, points, static_cast<int>(counts[i]), false);
        else DrawPolyline(dc, points, static_cast<int>(counts[i]), false);
        // The figures follow one another in a single array: counts of 3 and 2 mean points 0 to 2,
        // then 3 and 4. The step is taken even for a figure too short to draw, so the ones after
        // it keep their points.
        points += counts[i];
    }
    return TRUE;
}

BOOL Polygon(HDC h, const POINT* points, int count)
{
    DC* dc = DCOf(h);
    if (!dc || !points || count < 2) return FALSE;
    // An open path just records the figure. Filling and outlining do not happen in this call.
    if (PathOpen(dc)) {
        PathFigure(dc, points, count, true);
        return TRUE;
    }
    // The region is built from converted copies. DrawPolyline converts for itself and so gets the
    // original logical points. The outline comes second and lies over the edge of the fill.
    std::vector<POINT> s(points, points + count);
    for (auto& p : s) p = POINT{SX(dc, p.x), SY(dc, p.y)};
    FillSurfaceRegion(dc, PolygonRegion(s.data(), count, dc->s.polyFillMode),
                      BrushPaint(dc, dc->s.brush, dc->s.rop2));
    DrawPolyline(dc, points, count, true);
    return TRUE;
}

// Right and bottom are exclusive. For {0,0,10,10} a pen outlines pixels 0 to 9 and the brush fills
// what is inside, while a null pen leaves a fill of pixels 0 to 8.
BOOL Rectangle(HDC h, int left, int top, int right, int bottom)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    if (PathOpen(dc)) {
        RECT n = Normal(left, top, right, bottom);
        POINT corners[4] = {{n.left, n.top}, {n.right, n.top}, {n.right, n.bottom}, {n.left, n.bottom}};
        PathFigure(dc, corners, 4, true);
        return TRUE;
    }
    RECT r = ToSurface(dc, Normal(left, top, right, bottom));
    if (dc->s.pen->style == PS_NULL) {
        // Without an outline the fill leaves out the right and bottom edges, where the outline would stand.
        FillSurfaceRect(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, BrushPaint(dc, dc->s.brush, dc->s.rop2));
        return TRUE;
    }
    DrawShape(dc, RectRegion(r));
    return TRUE;
}

BOOL Ellipse(HDC h, int left, int top, int right, int bottom)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    RECT r = ToSurface(dc, Normal(left, top, right, bottom));
    RectRegion::Builder b;
    // Each row of the ellipse becomes a band one pixel high. With the shape as a region, DrawShape
    // derives fill and outline from the same pixels and they fit without gaps.
    for (auto& [y, span] : EllipseRows(r.left, r.top, r.right, r.bottom)) b.AddBand(y, y + 1, {span});
    DrawShape(dc, b.Take());
    return TRUE;
}

BOOL RoundRect(HDC h, int left, int top, int right, int bottom, int ew, int eh)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    RECT r = ToSurface(dc, Normal(left, top, right, bottom));
    DrawShape(dc, RoundRectRegion(r.left, r.top, r.right, r.bottom, ew, eh));
    return TRUE;
}

// The directions are not 0, so 0 can report a bad handle or value.
int SetArcDirection(HDC h, int direction)
{
    DC* dc = DCOf(h);
    if (!dc || (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)) return 0;
    const int old = dc->s.arcDirection;
    dc->s.arcDirection = direction;
    return old;
}

int GetArcDirection(HDC h)
{
    DC* dc = DCOf(h);
    return dc ? dc->s.arcDirection : 0;
}

// The arc runs on the ellipse bounded by the rectangle from where the ray
// from its centre through the start point meets it to where the ray through
// the end point does, in the DC's arc direction (counter-clockwise as the
// screen shows it, y growing downwards, unless set otherwise); start and end
// on one ray draw the whole ellipse.
BOOL Arc(HDC h, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    const RECT r = Normal(left, top, right, bottom);
    // The right and bottom edges are exclusive, hence the -1. For {0,0,11,11} the centre is 5 and
    // the radius 5, so the curve reaches from pixel 0 to pixel 10.
    const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    const double rx = (r.right - r.left - 1) / 2.0, ry = (r.bottom - r.top - 1) / 2.0;
    // An empty rectangle gives a radius of -0.5 and is refused. One that is a single pixel wide
    // gives 0, which is allowed.
    if (rx < 0 || ry < 0) return FALSE;
    constexpr double kTwoPi = 6.283185307179586;
    // Angles as the screen shows them: counter-clockwise is towards smaller y.
    auto angleOf = [&](int x, int y) { return std::atan2(cy - y, x - cx); };
    const double a0 = angleOf(xStart, yStart);
    // The plain difference can have either sign, and the loops below bring it into the wanted
    // direction. From 90 degrees to 0 it is -90: counter-clockwise that becomes 270, clockwise it
    // stays.
    double sweep = angleOf(xEnd, yEnd) - a0;
    const bool ccw = dc->s.arcDirection == AD_COUNTERCLOCKWISE;
    if (ccw) {
        while (sweep <= 0) sweep += kTwoPi;
    } else {
        while (sweep >= 0) sweep -= kTwoPi;
    }
    // About one step for each pixel of arc length, so neighbouring points leave no visible
    // corners. A full circle of radius 50 takes 314 steps, and tiny arcs take at least 8.
    const int steps = std::max(8, static_cast<int>(std::abs(sweep) * std::max(rx, ry)));
    std::vector<POINT> pts;
    pts.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + sweep * i / steps;
        POINT p{static_cast<LONG>(std::lround(cx + rx * std::cos(a))), static_cast<LONG>(std::lround(cy - ry * std::sin(a)))};
        // Neighbouring steps often round to the same pixel, and dropping the repeats avoids
        // segments of no length.
        if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
    }
    // A very small arc may shrink to one point. Doubling it satisfies DrawPolyline, which then
    // draws nothing, and the step for the last pixel plots the point.
    if (pts.size() == 1) pts.push_back(pts.front());
    DrawPolyline(dc, pts.data(), static_cast<int>(pts.size()), false);
    // The last pixel, which a line leaves out, belongs to the arc.
    const POINT& last = pts.back();
    // A segment to the next pixel on the right plots just its start. The new painter begins its
    // dash pattern afresh, so this pixel is drawn with the pen colour.
    LinePainter lp(dc, dc->s.pen);
    if (lp.Visible()) lp.Segment(ToS(dc, last), ToS(dc, POINT{last.x + 1, last.y}));
    return TRUE;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF c)
{
    DC* dc = DCOf(h);
    if (!dc) return CLR_INVALID;
    int sx = SX(dc, x), sy = SY(dc, y);
    // This test also guards the access below: the region never reaches beyond the surface and is
    // empty when there is none, so px.At gets a valid position.
    if (!Effective(dc).Contains(sx, sy)) return CLR_INVALID;
    Pixels px = PixelsOf(Surface(dc));
    // The caller gets back the colour that was really stored, which on a monochrome bitmap is
    // black or white. ROP2 plays no part.
    uint32_t v = Resolve(dc, c);
    px.At(sx, sy) = v;
    Touch(Surface(dc));
    return Ref(v);
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF c) { return SetPixel(h, x, y, c) != CLR_INVALID; }

// Reading obeys the clip just as drawing does: a pixel that exists but is clipped away gives
// CLR_INVALID.
COLORREF GetPixel(HDC h, int x, int y)
{
    DC* dc = DCOf(h);
    if (!dc) return CLR_INVALID;
    int sx = SX(dc, x), sy = SY(dc, y);
    if (!Effective(dc).Contains(sx, sy)) return CLR_INVALID;
    Pixels px = PixelsOf(Surface(dc));
    return Ref(px.At(sx, sy));
}

namespace {
// Regions passed to the painting calls are in logical coordinates, unlike clip regions. Since the
// mapping does not scale, moving the region to where logical (0,0) lands is enough. The shift is
// made on a copy, and the caller's region stays as it was.
RectRegion LogicalRegionOnSurface(DC* dc, HRGN rgn)
{
    const RectRegion* r = RegionOf(rgn);
    if (!r) return RectRegion();
    RectRegion s = *r;
    s.Offset(SX(dc, 0), SY(dc, 0));
    return s;
}
}  // namespace

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush)
{
    DC* dc = DCOf(h);
    Brush* b = As<Brush>(brush, Kind::Brush);
    if (!dc || !b || !RegionOf(rgn)) return FALSE;
    FillSurfaceRegion(dc, LogicalRegionOnSurface(dc, rgn), BrushPaint(dc, b, R2_COPYPEN));
    return TRUE;
}

// Goes through FillRgn with the selected brush, so it paints in copy mode whatever ROP2 the DC
// has.
BOOL PaintRgn(HDC h, HRGN rgn)
{
    DC* dc = DCOf(h);
    return dc ? FillRgn(h, rgn, HandleOf(dc->s.brush)) : FALSE;
}

BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int width, int height)
{
    DC* dc = DCOf(h);
    Brush* b = As<Brush>(brush, Kind::Brush);
    if (!dc || !b || !RegionOf(rgn) || width < 1 || height < 1) return FALSE;
    RectRegion shape = LogicalRegionOnSurface(dc, rgn);
    // Inner pixels: those whose neighbours within width/height all belong.
    RectRegion inner = shape;
    // Every distance up to width is tested, not just the farthest, so a narrow gap nearby also
    // counts as an edge. The shifts start from shape and not from inner, which keeps the two
    // directions independent. For {0,0,20,20} with width 3 and height 2 the inner part is
    // {3,2,17,18}.
    for (int i = 1; i <= width; ++i) {
        RectRegion l = shape, r = shape;
        l.Offset(-i, 0);
        r.Offset(i, 0);
        inner = inner.Intersect(l).Intersect(r);
    }
    for (int i = 1; i <= height; ++i) {
        RectRegion u = shape, d = shape;
        u.Offset(0, -i);
        d.Offset(0, i);
        inner = inner.Intersect(u).Intersect(d);
    }
    FillSurfaceRegion(dc, shape.Subtract(inner), BrushPaint(dc, b, R2_COPYPEN));
    return TRUE;
}

BOOL InvertRgn(HDC h, HRGN rgn)
{
    DC* dc = DCOf(h);
    if (!dc || !RegionOf(rgn)) return FALSE;
    Paint p;
    p.mode = Paint::Solid;
    p.rop2 = R2_NOT;
    FillSurfaceRegion(dc, LogicalRegionOnSurface(dc, rgn), p);
    return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* r)
{
    DC* dc = DCOf(h);
    if (!dc || !r) return FALSE;
    if (IsRectEmpty(r)) return TRUE;
    if (DrawOnScreenWindows(h, [&](HDC w, POINT origin) {
            RECT on = OnWindow(dc, *r, origin);
            // The nested call builds its pattern from the colours of the window DC, so those of
            // the screen DC have to be handed over first.
            SetBkColor(w, dc->s.bkColor);
            SetTextColor(w, dc->s.textColor);
            DrawFocusRect(w, &on);
        }))
        return TRUE;
    RECT s = ToSurface(dc, *r);
    RectRegion ring = RectRegion(s).Subtract(RectRegion(RECT{s.left + 1, s.top + 1, s.right - 1, s.bottom - 1}));
    // A checkerboard XOR: every other pixel of the frame is XORed with the
    // background colour, the others with the text colour (black on white
    // inverts every other pixel), so a second call restores the pixels.
    Paint p;
    p.mode = Paint::Pattern;
    p.rop2 = R2_XORPEN;
    // The pattern is anchored at the DC's origin and not at the rectangle. The brush origin has no
    // influence, so changing it between two calls does not keep the second from removing the
    // frame.
    p.org = POINT{dc->origin.x, dc->origin.y};
    for (int i = 0; i < 64; ++i) p.tile[i] = Pix(((i / 8 + i % 8) % 2 == 0) ? dc->s.bkColor : dc->s.textColor);
    FillSurfaceRegion(dc, ring, p);
    return TRUE;
}

// Negative sizes reach left or up: x = 10 with width -4 covers 6 to 9. The two common pattern
// codes need no source and map to ROP2 modes, which go through the plain fill. The others are
// worked out per pixel by ApplyRop3Rect.
BOOL PatBlt(HDC h, int x, int y, int width, int height, DWORD rop)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    RECT r = ToSurface(dc, Normal(x, y, x + width, y + height));
    switch (rop) {
    case PATCOPY: FillSurfaceRect(dc, r, BrushPaint(dc, dc->s.brush, R2_COPYPEN)); break;
    case PATINVERT: FillSurfaceRect(dc, r, BrushPaint(dc, dc->s.brush, R2_XORPEN)); break;
    default: ApplyRop3Rect(dc, r, rop, dc->s.brush); break;
    }
    return TRUE;
}
