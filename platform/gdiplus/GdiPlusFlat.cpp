#include "platform/gdiplus/GdiPlusFlat.h"

#include <cairo.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Kernel.h"
#include "platform/win/Region.h"

// The handles the module gives out. Each is checked against the live set on
// every call, so a stale or foreign handle is refused rather than followed.
struct GpBrush {
    GpRect rect;
    ARGB color1 = 0, color2 = 0;
    LinearGradientMode mode = LinearGradientModeHorizontal;
};

struct GpGraphics {
    cairo_surface_t* surface = nullptr;   // referenced for the graphics' life
    POINT origin{};                       // where logical (0, 0) lies on the surface
    RectRegion clip;                      // surface coordinates, as the DC had it
};

namespace gdiplus_flat {

namespace {

struct State {
    std::set<GpBrush*> brushes;
    std::set<GpGraphics*> graphics;
    std::set<ULONG_PTR> tokens;
    ULONG_PTR nextToken = 1;
};

State& S()
{
    static State s;
    return s;
}

bool Started() { return !S().tokens.empty(); }
bool LiveBrush(GpBrush* b) { return b && S().brushes.count(b); }
bool LiveGraphics(GpGraphics* g) { return g && S().graphics.count(g); }

void FreeGraphics(GpGraphics* g)
{
    cairo_surface_destroy(g->surface);
    delete g;
}

// ---- the gradient --------------------------------------------------------------------

struct Channels {
    double a, r, g, b;
};

Channels Split(ARGB c)
{
    return {double(c >> 24), double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)};
}

// One pixel's colour: both ends interpolated straight (not premultiplied),
// each channel rounded to a whole value.
struct Colour {
    uint32_t a, r, g, b;
};

// An opaque colour as a pixel of the surface.
inline uint32_t Packed(const Colour& c)
{
    return 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b;
}

struct Ramp {
    Channels from, delta;
    Colour At(double t) const
    {
        // The pattern repeats beyond the brush rectangle: only the fraction counts.
        auto whole = static_cast<long long>(t);
        if (t < whole) --whole;
        t -= static_cast<double>(whole);
        // Every channel lies in 0..255 here, so adding a half and cutting
        // rounds as lround does.
        auto ch = [t](double f, double d) { return static_cast<uint32_t>(f + d * t + 0.5); };
        return {ch(from.a, delta.a), ch(from.r, delta.r), ch(from.g, delta.g), ch(from.b, delta.b)};
    }
};

Ramp RampOf(const GpBrush& b)
{
    const Channels c1 = Split(b.color1), c2 = Split(b.color2);
    return {c1, {c2.a - c1.a, c2.r - c1.r, c2.g - c1.g, c2.b - c1.b}};
}

// A translucent colour made ready to lay over opaque pixels: its channels
// already weighted by its alpha, red and blue side by side in one word.
struct Weighted {
    uint32_t rb, g, keep;
};

inline Weighted WeightedOf(const Colour& c)
{
    return {(c.r * c.a) << 16 | (c.b * c.a), c.g * c.a, 255 - c.a};
}

// Source-over of every channel at once, (src * a + dst * (255 - a) + 127) / 255:
// each 16-bit lane holds the sum, at most 255 * 255, and with u = sum + 128,
// (u + (u >> 8)) >> 8 is that quotient for every such sum.
inline uint32_t Blend(uint32_t px, const Weighted& w)
{
    uint32_t rb = (px & 0x00FF00FFu) * w.keep + w.rb + 0x00800080u;
    uint32_t g = ((px >> 8) & 0xFFu) * w.keep + w.g + 0x80u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    return 0xFF000000u | rb | (g << 8);
}

// Source-over onto one pixel: RGB24 pixels are opaque; ARGB32 ones are
// premultiplied as cairo keeps them.
inline void Over(uint32_t& px, const Colour& c, bool withAlpha)
{
    if (c.a == 0) return;
    if (c.a == 255) {
        px = Packed(c);
        return;
    }
    const uint32_t dr = (px >> 16) & 0xFF, dg = (px >> 8) & 0xFF, db = px & 0xFF;
    if (!withAlpha) {
        px = Blend(px, WeightedOf(c));
        return;
    }
    const uint32_t da = px >> 24;
    const uint32_t keep = 255 - c.a;
    auto ch = [&](uint32_t s, uint32_t d) { return (s * c.a + d * keep + 127) / 255; };
    const uint32_t oa = c.a + (da * keep + 127) / 255;
    px = (oa << 24) | (ch(c.r, dr) << 16) | (ch(c.g, dg) << 8) | ch(c.b, db);
}

// What a gradient across the rectangle lays on each column: every row
// repeats the same colours.
struct Columns {
    std::vector<Colour> colours;
    std::vector<uint32_t> packed;     // the row as pixels, when every colour is opaque: a span is a copy
    // The colours ready to blend onto opaque pixels, a list per field so
    // that the blend runs over whole vectors of pixels.
    std::vector<uint32_t> rb, g, keep;
};

// Whether the brush lets anything show through (an opaque one simply replaces pixels).
bool Translucent(const GpBrush& b)
{
    return (b.color1 >> 24) != 255 || (b.color2 >> 24) != 255;
}

// A diagonal span onto opaque pixels: the colours of a stretch worked out
// first, then blended in one pass without a branch (opaque and clear colours
// blend to themselves and to the pixel).
void DiagonalOntoOpaque(uint32_t* row, int x0, int x1, double v, bool forward, const Ramp& ramp, const double* u)
{
    constexpr int Stretch = 64;
    uint32_t rb[Stretch], g[Stretch], keep[Stretch];
    for (int start = x0; start < x1; start += Stretch) {
        const int n = std::min(Stretch, x1 - start);
        for (int i = 0; i < n; ++i) {
            const double across = u[start + i];
            const Weighted w = WeightedOf(ramp.At(forward ? (across + v) / 2 : (1 - across + v) / 2));
            rb[i] = w.rb;
            g[i] = w.g;
            keep[i] = w.keep;
        }
        uint32_t* px = row + start;
        for (int i = 0; i < n; ++i) px[i] = Blend(px[i], Weighted{rb[i], g[i], keep[i]});
    }
}

// Fills one span of a row. u holds the gradient's parameter along x at each
// column's pixel centre (from uBase on), v the one along y for this row, both
// in units of the brush rectangle.
void FillSpan(uint32_t* row, int x0, int x1, double v, const GpBrush& b, const Ramp& ramp,
              const std::vector<double>& u, const Columns& columns, int uBase, bool withAlpha)
{
    switch (b.mode) {
    case LinearGradientModeHorizontal:
        if (!columns.packed.empty()) {
            std::memcpy(row + x0, columns.packed.data() + (x0 - uBase), static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
            break;
        }
        if (!withAlpha) {
            const uint32_t *rb = columns.rb.data() - uBase, *g = columns.g.data() - uBase,
                           *keep = columns.keep.data() - uBase;
            for (int x = x0; x < x1; ++x) row[x] = Blend(row[x], Weighted{rb[x], g[x], keep[x]});
            break;
        }
        for (int x = x0; x < x1; ++x) Over(row[x], columns.colours[x - uBase], withAlpha);
        break;
    case LinearGradientModeVertical: {
        const Colour c = ramp.At(v);
        if (c.a == 255) {
            std::fill(row + x0, row + x1, Packed(c));
            break;
        }
        if (c.a == 0) break;
        if (!withAlpha) {
            const Weighted w = WeightedOf(c);
            for (int x = x0; x < x1; ++x) row[x] = Blend(row[x], w);
            break;
        }
        for (int x = x0; x < x1; ++x) Over(row[x], c, withAlpha);
        break;
    }
    case LinearGradientModeForwardDiagonal:
        if (!withAlpha && Translucent(b)) {
            DiagonalOntoOpaque(row, x0, x1, v, true, ramp, u.data() - uBase);
            break;
        }
        for (int x = x0; x < x1; ++x) Over(row[x], ramp.At((u[x - uBase] + v) / 2), withAlpha);
        break;
    default:   // backward diagonal: runs from the right edge
        if (!withAlpha && Translucent(b)) {
            DiagonalOntoOpaque(row, x0, x1, v, false, ramp, u.data() - uBase);
            break;
        }
        for (int x = x0; x < x1; ++x) Over(row[x], ramp.At((1 - u[x - uBase] + v) / 2), withAlpha);
        break;
    }
}

// Clamps a logical span moved onto the surface to int range.
int Clamp(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

// ---- memory and start-up -------------------------------------------------------------

void* GdipAlloc(size_t size)
{
    return std::malloc(size ? size : 1);
}

void GdipFree(void* ptr)
{
    std::free(ptr);
}

GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    // Without the background thread the caller must take the hooks.
    if (input->SuppressBackgroundThread && !output) return InvalidParameter;
    if (output) *output = GdiplusStartupOutput{};
    *token = S().nextToken++;
    S().tokens.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    S().tokens.erase(token);
}

// ---- brushes ---------------------------------------------------------------------------

GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, LinearGradientMode mode,
                                      GpWrapMode wrapMode, GpLineGradient** brush)
{
    if (!brush) return InvalidParameter;
    *brush = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    if (!rect || rect->Width <= 0 || rect->Height <= 0) return InvalidParameter;
    if (mode < LinearGradientModeHorizontal || mode > LinearGradientModeBackwardDiagonal) return InvalidParameter;
    if (wrapMode != WrapModeTile) return NotImplemented;
    auto* b = new GpBrush{*rect, color1, color2, mode};
    S().brushes.insert(b);
    *brush = reinterpret_cast<GpLineGradient*>(b);
    return Ok;
}

GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone)
{
    if (!clone) return InvalidParameter;
    *clone = nullptr;
    if (!LiveBrush(brush)) return InvalidParameter;
    auto* b = new GpBrush(*brush);
    S().brushes.insert(b);
    *clone = b;
    return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* brush)
{
    if (!LiveBrush(brush)) return InvalidParameter;
    S().brushes.erase(brush);
    delete brush;
    return Ok;
}

// ---- graphics --------------------------------------------------------------------------

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics)
{
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    cairo_surface_t* surface = GetDCSurface(dc);
    if (!surface) return InvalidParameter;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return InvalidParameter;
    auto* g = new GpGraphics{cairo_surface_reference(surface), GetDCLogicalOrigin(dc), GetDCDrawableRegion(dc)};
    S().graphics.insert(g);
    *graphics = g;
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics)
{
    if (!LiveGraphics(graphics)) return InvalidParameter;
    S().graphics.erase(graphics);
    FreeGraphics(graphics);
    return Ok;
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height)
{
    if (!LiveGraphics(graphics) || !LiveBrush(brush) || width < 0 || height < 0) return InvalidParameter;
    if (width == 0 || height == 0) return Ok;
    const GpGraphics& g = *graphics;
    const GpBrush& b = *brush;
    const RECT target{Clamp(static_cast<long long>(x) + g.origin.x), Clamp(static_cast<long long>(y) + g.origin.y),
                      Clamp(static_cast<long long>(x) + g.origin.x + width),
                      Clamp(static_cast<long long>(y) + g.origin.y + height)};
    const RectRegion area = g.clip.Intersect(target);
    if (area.Empty()) return Ok;

    const RECT box = area.Box();
    std::vector<double> u(static_cast<size_t>(box.right - box.left));
    for (int sx = box.left; sx < box.right; ++sx)
        u[sx - box.left] = (sx - g.origin.x + 0.5 - b.rect.X) / b.rect.Width;
    const Ramp ramp = RampOf(b);
    const bool withAlpha = cairo_image_surface_get_format(g.surface) == CAIRO_FORMAT_ARGB32;
    Columns columns;
    if (b.mode == LinearGradientModeHorizontal) {
        columns.colours.reserve(u.size());
        bool opaque = true;
        for (double t : u) {
            columns.colours.push_back(ramp.At(t));
            opaque = opaque && columns.colours.back().a == 255;
        }
        if (opaque)
            for (const Colour& c : columns.colours) columns.packed.push_back(Packed(c));
        else if (!withAlpha)
            for (const Colour& c : columns.colours) {
                const Weighted w = WeightedOf(c);
                columns.rb.push_back(w.rb);
                columns.g.push_back(w.g);
                columns.keep.push_back(w.keep);
            }
    }

    cairo_surface_flush(g.surface);
    auto* data = cairo_image_surface_get_data(g.surface);
    const int stride = cairo_image_surface_get_stride(g.surface);
    for (const RECT& r : area.Rects()) {
        for (int sy = r.top; sy < r.bottom; ++sy) {
            const double v = (sy - g.origin.y + 0.5 - b.rect.Y) / b.rect.Height;
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(sy) * stride);
            FillSpan(row, r.left, r.right, v, b, ramp, u, columns, box.left, withAlpha);
        }
    }
    cairo_surface_mark_dirty(g.surface);
    return Ok;
}

// ---- bound but not offered ---------------------------------------------------------------
// The program binds these with the rest and never calls them.

GpStatus GdipGetBrushType(GpBrush*, GpBrushType*) { return NotImplemented; }
GpStatus GdipCreateSolidFill(ARGB, GpSolidFill**) { return NotImplemented; }
GpStatus GdipSetSolidFillColor(GpSolidFill*, ARGB) { return NotImplemented; }
GpStatus GdipGetSolidFillColor(GpSolidFill*, ARGB*) { return NotImplemented; }
GpStatus GdipGetLineRectI(GpLineGradient*, GpRect*) { return NotImplemented; }
GpStatus GdipSetLineColors(GpLineGradient*, ARGB, ARGB) { return NotImplemented; }
GpStatus GdipGetLineColors(GpLineGradient*, ARGB*) { return NotImplemented; }
GpStatus GdipSetLineWrapMode(GpLineGradient*, GpWrapMode) { return NotImplemented; }
GpStatus GdipGetLineWrapMode(GpLineGradient*, GpWrapMode*) { return NotImplemented; }
GpStatus GdipCreateHatchBrush(GpHatchStyle, ARGB, ARGB, GpHatch**) { return NotImplemented; }
GpStatus GdipGetHatchStyle(GpHatch*, GpHatchStyle*) { return NotImplemented; }
GpStatus GdipGetHatchForegroundColor(GpHatch*, ARGB*) { return NotImplemented; }
GpStatus GdipGetHatchBackgroundColor(GpHatch*, ARGB*) { return NotImplemented; }
GpStatus GdipCreatePen1(ARGB, REAL, GpUnit, GpPen**) { return NotImplemented; }
GpStatus GdipCreatePen2(GpBrush*, REAL, GpUnit, GpPen**) { return NotImplemented; }
GpStatus GdipClonePen(GpPen*, GpPen**) { return NotImplemented; }
GpStatus GdipDeletePen(GpPen*) { return NotImplemented; }
GpStatus GdipGetPenFillType(GpPen*, GpPenType*) { return NotImplemented; }
GpStatus GdipSetPenBrushFill(GpPen*, GpBrush*) { return NotImplemented; }
GpStatus GdipGetPenBrushFill(GpPen*, GpBrush**) { return NotImplemented; }
GpStatus GdipSetPenColor(GpPen*, ARGB) { return NotImplemented; }
GpStatus GdipGetPenColor(GpPen*, ARGB*) { return NotImplemented; }
GpStatus GdipSetPenMode(GpPen*, GpPenAlignment) { return NotImplemented; }
GpStatus GdipGetPenMode(GpPen*, GpPenAlignment*) { return NotImplemented; }
GpStatus GdipSetPenWidth(GpPen*, REAL) { return NotImplemented; }
GpStatus GdipGetPenWidth(GpPen*, REAL*) { return NotImplemented; }
GpStatus GdipGetDC(GpGraphics*, HDC*) { return NotImplemented; }
GpStatus GdipReleaseDC(GpGraphics*, HDC) { return NotImplemented; }
GpStatus GdipGraphicsClear(GpGraphics*, ARGB) { return NotImplemented; }
GpStatus GdipDrawLineI(GpGraphics*, GpPen*, INT, INT, INT, INT) { return NotImplemented; }
GpStatus GdipDrawArcI(GpGraphics*, GpPen*, INT, INT, INT, INT, REAL, REAL) { return NotImplemented; }
GpStatus GdipDrawBezierI(GpGraphics*, GpPen*, INT, INT, INT, INT, INT, INT, INT, INT) { return NotImplemented; }
GpStatus GdipDrawRectangleI(GpGraphics*, GpPen*, INT, INT, INT, INT) { return NotImplemented; }
GpStatus GdipDrawEllipseI(GpGraphics*, GpPen*, INT, INT, INT, INT) { return NotImplemented; }
GpStatus GdipDrawPieI(GpGraphics*, GpPen*, INT, INT, INT, INT, REAL, REAL) { return NotImplemented; }
GpStatus GdipDrawPolygonI(GpGraphics*, GpPen*, const GpPoint*, INT) { return NotImplemented; }
GpStatus GdipDrawCurve2I(GpGraphics*, GpPen*, const GpPoint*, INT, REAL) { return NotImplemented; }
GpStatus GdipDrawClosedCurve2I(GpGraphics*, GpPen*, const GpPoint*, INT, REAL) { return NotImplemented; }
GpStatus GdipFillPolygonI(GpGraphics*, GpBrush*, const GpPoint*, INT, GpFillMode) { return NotImplemented; }
GpStatus GdipFillEllipseI(GpGraphics*, GpBrush*, INT, INT, INT, INT) { return NotImplemented; }
GpStatus GdipFillPieI(GpGraphics*, GpBrush*, INT, INT, INT, INT, REAL, REAL) { return NotImplemented; }
GpStatus GdipFillClosedCurveI(GpGraphics*, GpBrush*, const GpPoint*, INT) { return NotImplemented; }

}  // namespace gdiplus_flat

// ---- the module ----------------------------------------------------------------------------

void StartGdiPlusProvider()
{
    using namespace gdiplus_flat;
#define LORVANE_GDIP_ENTRY(name) {#name, reinterpret_cast<FARPROC>(&name)}
    RegisterModule("gdiplus.dll",
                   {
                       LORVANE_GDIP_ENTRY(GdipAlloc), LORVANE_GDIP_ENTRY(GdipFree),
                       LORVANE_GDIP_ENTRY(GdiplusStartup), LORVANE_GDIP_ENTRY(GdiplusShutdown),
                       LORVANE_GDIP_ENTRY(GdipCloneBrush), LORVANE_GDIP_ENTRY(GdipDeleteBrush),
                       LORVANE_GDIP_ENTRY(GdipGetBrushType), LORVANE_GDIP_ENTRY(GdipCreateSolidFill),
                       LORVANE_GDIP_ENTRY(GdipSetSolidFillColor), LORVANE_GDIP_ENTRY(GdipGetSolidFillColor),
                       LORVANE_GDIP_ENTRY(GdipCreateLineBrushFromRectI), LORVANE_GDIP_ENTRY(GdipGetLineRectI),
                       LORVANE_GDIP_ENTRY(GdipSetLineColors), LORVANE_GDIP_ENTRY(GdipGetLineColors),
                       LORVANE_GDIP_ENTRY(GdipSetLineWrapMode), LORVANE_GDIP_ENTRY(GdipGetLineWrapMode),
                       LORVANE_GDIP_ENTRY(GdipCreateHatchBrush), LORVANE_GDIP_ENTRY(GdipGetHatchStyle),
                       LORVANE_GDIP_ENTRY(GdipGetHatchForegroundColor),
                       LORVANE_GDIP_ENTRY(GdipGetHatchBackgroundColor), LORVANE_GDIP_ENTRY(GdipCreatePen1),
                       LORVANE_GDIP_ENTRY(GdipCreatePen2), LORVANE_GDIP_ENTRY(GdipClonePen),
                       LORVANE_GDIP_ENTRY(GdipDeletePen), LORVANE_GDIP_ENTRY(GdipGetPenFillType),
                       LORVANE_GDIP_ENTRY(GdipSetPenBrushFill), LORVANE_GDIP_ENTRY(GdipGetPenBrushFill),
                       LORVANE_GDIP_ENTRY(GdipSetPenColor), LORVANE_GDIP_ENTRY(GdipGetPenColor),
                       LORVANE_GDIP_ENTRY(GdipSetPenMode), LORVANE_GDIP_ENTRY(GdipGetPenMode),
                       LORVANE_GDIP_ENTRY(GdipSetPenWidth), LORVANE_GDIP_ENTRY(GdipGetPenWidth),
                       LORVANE_GDIP_ENTRY(GdipCreateFromHDC), LORVANE_GDIP_ENTRY(GdipDeleteGraphics),
                       LORVANE_GDIP_ENTRY(GdipGetDC), LORVANE_GDIP_ENTRY(GdipReleaseDC),
                       LORVANE_GDIP_ENTRY(GdipGraphicsClear), LORVANE_GDIP_ENTRY(GdipDrawLineI),
                       LORVANE_GDIP_ENTRY(GdipFillRectangleI), LORVANE_GDIP_ENTRY(GdipDrawArcI),
                       LORVANE_GDIP_ENTRY(GdipDrawBezierI), LORVANE_GDIP_ENTRY(GdipDrawRectangleI),
                       LORVANE_GDIP_ENTRY(GdipDrawEllipseI), LORVANE_GDIP_ENTRY(GdipDrawPieI),
                       LORVANE_GDIP_ENTRY(GdipDrawPolygonI), LORVANE_GDIP_ENTRY(GdipDrawCurve2I),
                       LORVANE_GDIP_ENTRY(GdipDrawClosedCurve2I), LORVANE_GDIP_ENTRY(GdipFillPolygonI),
                       LORVANE_GDIP_ENTRY(GdipFillEllipseI), LORVANE_GDIP_ENTRY(GdipFillPieI),
                       LORVANE_GDIP_ENTRY(GdipFillClosedCurveI),
                   });
#undef LORVANE_GDIP_ENTRY
}

void StopGdiPlusProvider()
{
    using namespace gdiplus_flat;
    UnregisterModule("gdiplus.dll");
    for (GpBrush* b : S().brushes) delete b;
    for (GpGraphics* g : S().graphics) FreeGraphics(g);
    S().brushes.clear();
    S().graphics.clear();
    S().tokens.clear();
}
