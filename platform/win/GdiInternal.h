#pragma once
// The graphics layer's own view of its handles. Not for use outside
// platform/win: other code goes through Gdi.h, Region.h and Text.h.

#include <cairo.h>

#include <array>
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Region.h"

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    HGDIOBJ handle = nullptr;     // set by Register
    bool stock = false;
    bool deletePending = false;   // deleted while selected: goes with the last DC
    int selectCount = 0;          // DCs that have it selected
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false;           // DC_PEN: the colour comes from the DC
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    bool dcBrush = false;         // DC_BRUSH: the colour comes from the DC
    bool monoPattern = false;     // pattern bits: 1 = background colour, 0 = text colour
    std::array<uint32_t, 64> pattern{};   // 8x8 tile, 0x00RRGGBB (mono: 0 or 0xFFFFFF)
    uintptr_t patternBitmap = 0;  // the HBITMAP it was made from (GetObject)
};

struct FontData;   // Text.cpp: pango description, metrics, layout cache

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONT lf;
    std::shared_ptr<FontData> data;   // made on first use, shared by fonts alike
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    ~Bitmap() override;
    cairo_surface_t* surface = nullptr;   // RGB24; 1-bit bitmaps keep black/white pixels
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    bool dibSection = false;
    struct DC* selectedInto = nullptr;
};

struct Rgn : Object {
    Rgn() : Object(Kind::Region) {}
    RectRegion region;
};

// Everything SaveDC keeps.
struct DCState {
    POINT windowOrg{}, viewportOrg{};
    bool hasClip = false;
    RectRegion clip;              // device coordinates
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;     // memory DCs only
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0x000000;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int arcDirection = 1;   // AD_COUNTERCLOCKWISE
    UINT textAlign = 0;
    POINT brushOrg{};
    POINT pos{};
    int breakExtra = 0, breakCount = 0;
};

struct DC {
    HDC handle = nullptr;
    bool memory = false;
    cairo_surface_t* surface = nullptr;   // window DCs: the referenced surface
    POINT origin{};                       // device (0,0) on the surface
    bool hasBaseClip = false;
    RectRegion baseClip;                  // surface coordinates
    DCState s;
    std::vector<DCState> saved;
    // Cached: the drawable region in surface coordinates (base clip, surface
    // bounds and the selected clip together); rebuilt when any of them changes.
    bool effectiveValid = false;
    RectRegion effective;
    cairo_t* cr = nullptr;                // for text; its clip follows `effective`
    enum class PathState { None, Open, Done } path = PathState::None;
    std::vector<std::vector<POINT>> figures;   // device coordinates
    bool crClipValid = false;
};

// Handle conversion with a check that the object lives (nullptr otherwise):
// a handle of a deleted object is refused even when a new object took its
// memory (HandleTable.h).
Object* ObjectOf(HGDIOBJ h);
template <typename T>
T* As(HGDIOBJ h, Kind k) { Object* o = ObjectOf(h); return o && o->kind == k ? static_cast<T*>(o) : nullptr; }
inline HGDIOBJ HandleOf(const Object* o)
{
    assert(!o || o->handle);   // every object a DC holds was registered
    return o ? o->handle : nullptr;
}
HGDIOBJ Register(Object* o);          // takes ownership; answers the handle
void ForEachObject(const std::function<void(Object*)>& fn);
DC* DCOf(HDC h);

// The surface a DC draws into now, and its pixels.
cairo_surface_t* Surface(DC* dc);
struct Pixels {
    uint32_t* data = nullptr;
    int width = 0, height = 0;
    int stride = 0;               // in pixels
    uint32_t& At(int x, int y) { return data[static_cast<size_t>(y) * stride + x]; }
};
Pixels PixelsOf(cairo_surface_t* s);   // flushes; callers mark dirty with Touch
void Touch(cairo_surface_t* s);
const RectRegion& Effective(DC* dc);   // surface coordinates
void InvalidateClip(DC* dc);

// Logical to surface coordinates.
inline int SX(DC* dc, int x) { return x - dc->s.windowOrg.x + dc->s.viewportOrg.x + dc->origin.x; }
inline int SY(DC* dc, int y) { return y - dc->s.windowOrg.y + dc->s.viewportOrg.y + dc->origin.y; }
RECT ToSurface(DC* dc, const RECT& r);

inline uint32_t Pix(COLORREF c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF Ref(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }

// Raster operation helpers on 0x00RRGGBB values.
uint32_t Rop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t Rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst);

// Paint sources for spans of pixels.
struct Paint {
    enum Mode { NoPaint, Solid, Pattern } mode = NoPaint;
    uint32_t color = 0;               // 0x00RRGGBB
    std::array<uint32_t, 64> tile{};  // colours already resolved for the DC
    bool tileTransparent[64] = {};    // hatch gaps in TRANSPARENT mode
    POINT org{};                      // surface coordinates of pattern (0, 0)
    int rop2 = R2_COPYPEN;
};
Paint BrushPaint(DC* dc, Brush* b, int rop2);
Paint PenPaint(DC* dc, COLORREF c);
// Fills the rectangle (surface coordinates), clipped by the DC.
void FillSurfaceRect(DC* dc, const RECT& r, const Paint& p);
void FillSurfaceRegion(DC* dc, const RectRegion& rgn, const Paint& p);
void ApplyRop3Rect(DC* dc, const RECT& r, DWORD rop, Brush* brush);

COLORREF PenColor(DC* dc, Pen* p);
bool MonoTarget(DC* dc);

// Object lifetime while selected (GdiObjects.cpp).
void Retain(Object* o);
void Release(Object* o);
// nullptr when no surface of that size can be made; every pixel is Pixel.
Bitmap* NewBitmap(int width, int height, int bitsPerPixel, uint32_t pixel = 0xFF000000u);
// A surface of width x height whose every pixel (and the unused byte of
// each, as the drawing layer keeps it) is Pixel, written once; nullptr when
// no surface of that size can be made.
cairo_surface_t* NewFilledSurface(int width, int height, uint32_t pixel);
HBITMAP DefaultBitmap();
void DropCairo(DC* dc);

// Shapes as pixel sets (Region.cpp), in the coordinates they are given.
std::vector<std::pair<int, std::pair<int, int>>> EllipseRows(int l, int t, int r, int b);
RectRegion RoundRectRegion(int l, int t, int r, int b, int ew, int eh);
RectRegion PolygonRegion(const POINT* pts, int n, int fillMode);
RectRegion PolyPolygonRegion(const std::vector<std::vector<POINT>>& figures, int fillMode);

// Paths (GdiPath.cpp): while a path is open the line and shape calls record
// their outlines (device coordinates) instead of drawing.
bool PathOpen(DC* dc);
void PathMoveTo(DC* dc, POINT logical);
void PathLineTo(DC* dc, POINT logical);
void PathFigure(DC* dc, const POINT* logical, int n, bool closed);
RectRegion Erode(const RectRegion& shape, int width);   // peels `width` pixel layers off
COLORREF BrushColor(DC* dc, Brush* b);

// The screen's DC (GetDC(0)) has no surface of its own: an XOR drawing on it
// goes onto every shown top-level window beneath, each given a DC of the
// whole window and its top left on the screen. False for any other DC.
bool DrawOnScreenWindows(HDC dc, const std::function<void(HDC windowDC, POINT origin)>& draw);

}  // namespace gdi
