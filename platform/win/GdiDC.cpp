// Device contexts: creation over surfaces and bitmaps, saved states, origins,
// clipping and object selection.

#include <algorithm>

#include "platform/win/GdiInternal.h"
#include "platform/win/HandleTable.h"
#include "platform/win/SysMetrics.h"

namespace gdi {

namespace {
// Maps HDC values to DC objects. NewDC adds an entry, DCOf looks one up and DeleteDC removes it.
handles::Table<DC>& LiveDCs()
{
    // Never destroyed, like the graphics objects' table.
    static auto* live = new handles::Table<DC>(handles::Tag::DC);
    return *live;
}
}  // namespace

// The way from a handle to its DC. The public calls test the result for null before they touch the
// DC, and new ones must do the same.
DC* DCOf(HDC h)
{
    return LiveDCs().Find(reinterpret_cast<uintptr_t>(h));
}

// The surface drawing lands on. A memory DC has none of its own and uses that of the selected
// bitmap, so the answer changes with SelectObject and RestoreDC. Null means there is nothing to
// draw on.
cairo_surface_t* Surface(DC* dc)
{
    if (dc->memory) return dc->s.bitmap ? dc->s.bitmap->surface : nullptr;
    return dc->surface;
}

// Gives direct access to a surface's pixels. The flush makes cairo finish pending drawing before
// memory is read or written. Cairo counts the stride in bytes, Pixels in 32-bit units, so a row of
// 40 bytes gives a stride of 10. Code that writes through the result must call Touch afterwards.
Pixels PixelsOf(cairo_surface_t* s)
{
    Pixels p;
    if (!s) return p;
    cairo_surface_flush(s);
    p.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    p.stride = cairo_image_surface_get_stride(s) / 4;
    return p;
}

// Tells cairo that the pixels were changed behind its back. Without it cairo may go on using what
// it remembers of the old contents.
void Touch(cairo_surface_t* s)
{
    if (s) cairo_surface_mark_dirty(s);
}

// Must follow a change of the selected clip or of the target bitmap. Two things depend on them:
// the cached region of Effective and the clip set on the cairo context. With a stale region,
// drawing could run past the edge of a smaller bitmap.
void InvalidateClip(DC* dc)
{
    dc->effectiveValid = false;
    dc->crClipValid = false;
}

// The region drawing may touch, in surface coordinates: the surface bounds, cut by the base clip
// and then by the selected clip. It is computed on demand and kept until InvalidateClip. With the
// origin at (10,20), a selected clip {0,0,50,50} counts as {10,20,60,70}. The result refers to the
// DC's cache, so copy it if it has to outlive the next change.
const RectRegion& Effective(DC* dc)
{
    if (dc->effectiveValid) return dc->effective;
    cairo_surface_t* s = Surface(dc);
    RectRegion r;
    // Without a surface the region stays empty, which makes drawing calls do nothing and pixel
    // calls fail before they reach for pixels.
    if (s) {
        r = RectRegion(RECT{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)});
        if (dc->hasBaseClip) r = r.Intersect(dc->baseClip);
        if (dc->s.hasClip && dc->origin.x == 0 && dc->origin.y == 0) {
            r = r.Intersect(dc->s.clip);   // device and surface coordinates agree: no copy to move
        } else if (dc->s.hasClip) {
            RectRegion c = dc->s.clip;
            c.Offset(dc->origin.x, dc->origin.y);
            r = r.Intersect(c);
        }
    }
    dc->effective = std::move(r);
    dc->effectiveValid = true;
    return dc->effective;
}

// The corners are converted one by one and not sorted. RectVisible, Rectangle and PatBlt put
// theirs in order before they call this.
RECT ToSurface(DC* dc, const RECT& r)
{
    return RECT{SX(dc, r.left), SY(dc, r.top), SX(dc, r.right), SY(dc, r.bottom)};
}


namespace {

// DCState holds plain pointers, so copying one takes no references. Each state that is kept,
// current or saved, needs one RetainState and later one ReleaseState.
void RetainState(DCState& s)
{
    Retain(s.pen);
    Retain(s.brush);
    Retain(s.font);
    Retain(s.bitmap);
}

void ReleaseState(DCState& s)
{
    Release(s.pen);
    Release(s.brush);
    Release(s.font);
    Release(s.bitmap);
}

// The stock objects are put in place but not yet retained. The creating function calls RetainState
// once, after it has set the remaining fields, so that a bitmap chosen there is counted as well.
DC* NewDC()
{
    auto* dc = new DC;
    dc->s.pen = As<Pen>(GetStockObject(BLACK_PEN), Kind::Pen);
    dc->s.brush = As<Brush>(GetStockObject(WHITE_BRUSH), Kind::Brush);
    dc->s.font = As<Font>(GetStockObject(SYSTEM_FONT), Kind::Font);
    dc->handle = reinterpret_cast<HDC>(LiveDCs().Add(dc));
    return dc;
}

}  // namespace

// A cairo context is tied to the surface it was made for, so it has to go when the DC gets another
// bitmap or is deleted. The clip flag is cleared with it because the clip was set on that context.
void DropCairo(DC* dc)
{
    if (dc->cr) cairo_destroy(dc->cr);
    dc->cr = nullptr;
    dc->crClipValid = false;
}

}  // namespace gdi

using namespace gdi;

// Image surfaces alone are accepted because the drawing code works on their memory directly. The
// DC takes its own reference, so the caller still owns the one it holds. The origin is the place
// of device point (0,0) on the surface.
HDC CreateDCForSurface(cairo_surface_t* surface, POINT origin, HRGN clip)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    DC* dc = NewDC();
    dc->surface = cairo_surface_reference(surface);
    dc->origin = origin;
    // The region is copied, so the DC does not depend on the caller's HRGN afterwards. Effective
    // applies it without adding the origin, which means it must be given in surface coordinates.
    if (const RectRegion* r = RegionOf(clip)) {
        dc->hasBaseClip = true;
        dc->baseClip = *r;
    }
    RetainState(dc->s);
    return dc->handle;
}

// The argument is ignored: the new DC is the same for every caller. It starts on the default
// bitmap, and drawing goes there until SelectObject puts in another one.
HDC CreateCompatibleDC(HDC)
{
    DC* dc = NewDC();
    dc->memory = true;
    dc->s.bitmap = As<Bitmap>(DefaultBitmap(), Kind::Bitmap);
    RetainState(dc->s);
    return dc->handle;
}

// Undoes everything the DC holds: the cairo context, the references of each saved state and of the
// current one, and the surface reference. The handle leaves the table before the object is
// deleted, so a lookup cannot find a dead pointer.
BOOL DeleteDC(HDC h)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    DropCairo(dc);
    for (auto& s : dc->saved) ReleaseState(s);
    // This comes before ReleaseState, which may free the bitmap. If the mark stayed, SelectObject
    // would refuse the bitmap in other DCs.
    if (dc->s.bitmap && dc->s.bitmap->selectedInto == dc) dc->s.bitmap->selectedInto = nullptr;
    ReleaseState(dc->s);
    if (dc->surface) cairo_surface_destroy(dc->surface);
    LiveDCs().Remove(reinterpret_cast<uintptr_t>(h));
    delete dc;
    return TRUE;
}

// The surface is lent without an added reference. For a memory DC it is the one of the bitmap
// selected at the moment of the call.
cairo_surface_t* GetDCSurface(HDC h)
{
    DC* dc = DCOf(h);
    return dc ? Surface(dc) : nullptr;
}

POINT GetDCSurfaceOrigin(HDC h)
{
    DC* dc = DCOf(h);
    return dc ? dc->origin : POINT{};
}

RectRegion GetDCDrawableRegion(HDC h)
{
    DC* dc = DCOf(h);
    return dc ? Effective(dc) : RectRegion();
}

// Where logical (0,0) lands on the surface, through the same SX and SY mapping that drawing uses.
// GetDCSurfaceOrigin gives the device origin alone.
POINT GetDCLogicalOrigin(HDC h)
{
    DC* dc = DCOf(h);
    return dc ? POINT{SX(dc, 0), SY(dc, 0)} : POINT{};
}

BOOL GdiFlush()
{
    return TRUE;
}

// The answers do not depend on the DC, and the handle is not checked. Colours are 32 bits deep,
// for which -1 stands as the colour count, and the resolution is fixed at 96 dots per inch. An
// index not listed gives 0.
int GetDeviceCaps(HDC h, int index)
{
    (void)h;
    switch (index) {
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    default: return 0;
    }
}

// Returns the new depth, 1 for the first save, which RestoreDC accepts as its argument. 0 means
// failure. The saved copy gets references of its own, so its objects live on when others are
// selected.
int SaveDC(HDC h)
{
    DC* dc = DCOf(h);
    if (!dc) return 0;
    dc->saved.push_back(dc->s);
    RetainState(dc->saved.back());
    return static_cast<int>(dc->saved.size());
}

// Goes back to a saved state and uses it up together with those saved after it. A positive number
// names a depth, a negative one counts back from the latest save.
BOOL RestoreDC(HDC h, int saved)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    int depth = static_cast<int>(dc->saved.size());
    // With three saved states, -1 gives 3 - 1 + 1 = 3, the latest, and -3 gives 1, the first. Both
    // 0 and -4 end up as 0 and are refused below.
    int target = saved < 0 ? depth + saved + 1 : saved;   // the depth to go back to
    if (target < 1 || target > depth) return FALSE;
    Bitmap* before = dc->s.bitmap;
    while (static_cast<int>(dc->saved.size()) > target) {
        ReleaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    ReleaseState(dc->s);
    dc->s = dc->saved.back();   // already retained by SaveDC
    // The references of this level now belong to dc->s, so it is removed without ReleaseState.
    dc->saved.pop_back();
    if (dc->s.bitmap != before) {
        if (before && before->selectedInto == dc) before->selectedInto = nullptr;
        if (dc->s.bitmap) dc->s.bitmap->selectedInto = dc;
        DropCairo(dc);
    }
    // Needed even when the bitmap is the same, since the restored state may carry another clip.
    InvalidateClip(dc);
    return TRUE;
}

namespace {
// The origins (window, viewport, brush) are all set, moved and read alike.
BOOL SetOrg(HDC h, POINT DCState::*field, bool offset, int x, int y, POINT* old)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    POINT& org = dc->s.*field;
    if (old) *old = org;
    // The cached clip stays valid here: the selected clip is kept in device coordinates, which
    // these origins do not move.
    org = offset ? POINT{org.x + x, org.y + y} : POINT{x, y};
    return TRUE;
}

BOOL GetOrg(HDC h, POINT DCState::*field, POINT* org)
{
    DC* dc = DCOf(h);
    if (!dc || !org) return FALSE;
    *org = dc->s.*field;
    return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) { return SetOrg(h, &DCState::windowOrg, false, x, y, old); }
BOOL GetWindowOrgEx(HDC h, POINT* org) { return GetOrg(h, &DCState::windowOrg, org); }
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) { return SetOrg(h, &DCState::windowOrg, true, dx, dy, old); }
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) { return SetOrg(h, &DCState::viewportOrg, false, x, y, old); }
BOOL GetViewportOrgEx(HDC h, POINT* org) { return GetOrg(h, &DCState::viewportOrg, org); }
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old)
{
    return SetOrg(h, &DCState::viewportOrg, true, dx, dy, old);
}
BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* old) { return SetOrg(h, &DCState::brushOrg, false, x, y, old); }
BOOL GetBrushOrgEx(HDC h, POINT* org) { return GetOrg(h, &DCState::brushOrg, org); }

// Device is logical minus window origin plus viewport origin, with no scaling. For a window origin
// (10,0) and a viewport origin (100,50), the point (15,5) becomes (105,55). The DC's place on its
// surface is not added, so the results are not surface coordinates.
BOOL LPtoDP(HDC h, POINT* points, int count)
{
    DC* dc = DCOf(h);
    if (!dc || !points) return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x += dc->s.viewportOrg.x - dc->s.windowOrg.x;
        points[i].y += dc->s.viewportOrg.y - dc->s.windowOrg.y;
    }
    return TRUE;
}

// The exact inverse of LPtoDP: with the same origins (105,55) goes back to (15,5).
BOOL DPtoLP(HDC h, POINT* points, int count)
{
    DC* dc = DCOf(h);
    if (!dc || !points) return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x -= dc->s.viewportOrg.x - dc->s.windowOrg.x;
        points[i].y -= dc->s.viewportOrg.y - dc->s.windowOrg.y;
    }
    return TRUE;
}

// ---- clipping ----------------------------------------------------------------------
namespace {

// The device area the DC can draw on when no clip is selected.
RectRegion DeviceArea(DC* dc)
{
    // A copy is taken because the shift back to device coordinates must not reach the cached
    // region.
    RectRegion all = Effective(dc);   // without a selected clip this is the drawable area
    all.Offset(-dc->origin.x, -dc->origin.y);
    return all;
}

// The last step of the calls that change the clip. It drops the cached region and reports the kind
// of the new drawable region, not of the selected clip: a clip lying wholly off the surface counts
// as empty.
int ClipKind(DC* dc)
{
    InvalidateClip(dc);
    return Effective(dc).Kind();
}

// The current clip as a region (device coordinates), the whole drawable area
// when none is selected, for the combining calls.
RectRegion CurrentClip(DC* dc)
{
    if (dc->s.hasClip) return dc->s.clip;
    InvalidateClip(dc);
    return DeviceArea(dc);
}

// From logical corners in either order to a sorted device rectangle. With l = 30, r = 10 and a
// shift of 5 the result runs from 15 to 35.
RECT DeviceRect(DC* dc, int l, int t, int r, int b)
{
    int dx = dc->s.viewportOrg.x - dc->s.windowOrg.x, dy = dc->s.viewportOrg.y - dc->s.windowOrg.y;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return RECT{l + dx, t + dy, r + dx, b + dy};
}

}  // namespace

// The region is taken in device coordinates and copied into the DC. No region together with
// RGN_COPY removes the selected clip; with the other modes it is an error, since there is nothing
// to combine.
int ExtSelectClipRgn(HDC h, HRGN rgn, int mode)
{
    DC* dc = DCOf(h);
    if (!dc) return RGN_ERROR;
    const RectRegion* r = RegionOf(rgn);
    if (!r) {
        if (mode != RGN_COPY) return RGN_ERROR;
        dc->s.hasClip = false;
        dc->s.clip = RectRegion();
        return ClipKind(dc);
    }
    if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
    // The result is built in next because current may refer to dc->s.clip itself, which must stay
    // whole while it is being read.
    RectRegion next, unclipped;
    // The selected clip is combined where it is, without a copy.
    const RectRegion& current = mode == RGN_COPY || dc->s.hasClip ? dc->s.clip : (unclipped = CurrentClip(dc));
    switch (mode) {
    case RGN_COPY: next = *r; break;
    case RGN_AND: next = current.Intersect(*r); break;
    case RGN_OR: next = current.Union(*r); break;
    case RGN_XOR: next = current.Xor(*r); break;
    // RGN_DIFF is what remains here, as the range check above has turned away values outside the
    // five modes.
    default: next = current.Subtract(*r); break;
    }
    dc->s.hasClip = true;
    dc->s.clip = std::move(next);
    return ClipKind(dc);
}

int SelectClipRgn(HDC h, HRGN rgn) { return ExtSelectClipRgn(h, rgn, RGN_COPY); }

// Takes logical coordinates, unlike ExtSelectClipRgn. With no clip selected it starts from the
// whole drawable area. An empty result is still a selected clip, one that lets nothing through,
// and is not the same as having none.
int IntersectClipRect(HDC h, int left, int top, int right, int bottom)
{
    DC* dc = DCOf(h);
    if (!dc) return RGN_ERROR;
    dc->s.clip = CurrentClip(dc).Intersect(RectRegion(DeviceRect(dc, left, top, right, bottom)));
    dc->s.hasClip = true;
    return ClipKind(dc);
}

// With no clip selected the rectangle is cut out of the drawable area: on a 100 by 100 surface at
// origin (0,0), excluding {0,0,100,40} leaves {0,40,100,100}.
int ExcludeClipRect(HDC h, int left, int top, int right, int bottom)
{
    DC* dc = DCOf(h);
    if (!dc) return RGN_ERROR;
    dc->s.clip = CurrentClip(dc).Subtract(RectRegion(DeviceRect(dc, left, top, right, bottom)));
    dc->s.hasClip = true;
    return ClipKind(dc);
}

// Moves the selected clip alone; the base clip and the surface bounds stay where they are. With
// nothing selected it just reports the current kind.
int OffsetClipRgn(HDC h, int dx, int dy)
{
    DC* dc = DCOf(h);
    if (!dc) return RGN_ERROR;
    if (dc->s.hasClip) dc->s.clip.Offset(dx, dy);
    return ClipKind(dc);
}

// Returns -1 on a bad handle, 0 when no clip is selected, with rgn left as it was, and 1 after
// copying the clip. The copy is in device coordinates and does not include the base clip or the
// surface bounds.
int GetClipRgn(HDC h, HRGN rgn)
{
    DC* dc = DCOf(h);
    if (!dc || !RegionOf(rgn)) return -1;
    if (!dc->s.hasClip) return 0;
    SetRgnRegion(rgn, dc->s.clip);
    return 1;
}

// The bounds of the drawable region in logical coordinates, so the shift from logical to surface
// is taken off. With the DC origin at (10,20) and a viewport origin of (5,0), a surface box
// {15,20,65,70} comes back as {0,0,50,50}. An empty box is not shifted.
int GetClipBox(HDC h, RECT* box)
{
    DC* dc = DCOf(h);
    if (!dc || !box) return RGN_ERROR;
    const RectRegion& e = Effective(dc);
    RECT b = e.Box();
    if (!e.Empty()) {
        int dx = dc->origin.x + dc->s.viewportOrg.x - dc->s.windowOrg.x;
        int dy = dc->origin.y + dc->s.viewportOrg.y - dc->s.windowOrg.y;
        OffsetRect(&b, -dx, -dy);
    }
    *box = b;
    return e.Kind();
}

BOOL RectVisible(HDC h, const RECT* r)
{
    DC* dc = DCOf(h);
    if (!dc || !r) return FALSE;
    RECT n = *r;
    if (n.left > n.right) std::swap(n.left, n.right);
    if (n.top > n.bottom) std::swap(n.top, n.bottom);
    return Effective(dc).Intersects(ToSurface(dc, n));
}

BOOL PtVisible(HDC h, int x, int y)
{
    DC* dc = DCOf(h);
    return dc && Effective(dc).Contains(SX(dc, x), SY(dc, y));
}

// ---- state -----------------------------------------------------------------------------
#define LORVANE_DC_SETTER(Set, Get, Type, field)      \
    Type Set(HDC h, Type v)                           \
    {                                                 \
        DC* dc = DCOf(h);                             \
        if (!dc) return Type{};                       \
        Type old = dc->s.field;                       \
        dc->s.field = v;                              \
        return old;                                   \
    }                                                 \
    Type Get(HDC h)                                   \
    {                                                 \
        DC* dc = DCOf(h);                             \
        return dc ? dc->s.field : Type{};             \
    }

// These pairs store the value as passed, without a range check, and the setter returns the
// previous one. An unknown handle gives zero.
LORVANE_DC_SETTER(SetTextColor, GetTextColor, COLORREF, textColor)
LORVANE_DC_SETTER(SetBkColor, GetBkColor, COLORREF, bkColor)
LORVANE_DC_SETTER(SetROP2, GetROP2, int, rop2)
LORVANE_DC_SETTER(SetTextAlign, GetTextAlign, UINT, textAlign)
LORVANE_DC_SETTER(SetStretchBltMode, GetStretchBltMode, int, stretchMode)
LORVANE_DC_SETTER(SetPolyFillMode, GetPolyFillMode, int, polyFillMode)
#undef LORVANE_DC_SETTER

int SetBkMode(HDC h, int mode)
{
    DC* dc = DCOf(h);
    // Neither mode has the value 0, so a caller can tell failure from a previous mode.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->s.bkMode;
    dc->s.bkMode = mode;
    return old;
}

int GetBkMode(HDC h)
{
    DC* dc = DCOf(h);
    return dc ? dc->s.bkMode : 0;
}

namespace {
// The top byte is cut off before storing, so 0x02112233 is kept as 0x112233 and a stored colour
// cannot be mistaken for CLR_INVALID.
COLORREF SetDCColor(HDC h, COLORREF DCState::*field, COLORREF c)
{
    DC* dc = DCOf(h);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->s.*field;
    dc->s.*field = c & 0xFFFFFF;
    return old;
}
}  // namespace

COLORREF SetDCBrushColor(HDC h, COLORREF c) { return SetDCColor(h, &DCState::dcBrushColor, c); }
COLORREF SetDCPenColor(HDC h, COLORREF c) { return SetDCColor(h, &DCState::dcPenColor, c); }

COLORREF GetNearestColor(HDC h, COLORREF c) { return DCOf(h) ? (c & 0xFFFFFF) : CLR_INVALID; }

// ---- selection -------------------------------------------------------------------------
namespace {
template <typename T>
HGDIOBJ Swap(T*& slot, T* next)
{
    T* old = slot;
    // The new object is retained before the old one is released. When both are the same object,
    // the other order could drop its last reference and leave the slot pointing at freed memory.
    Retain(next);
    slot = next;
    // The handle has to be read before the release, after which old may no longer exist.
    HGDIOBJ h = HandleOf(old);
    Release(old);   // may free an object deleted while selected: h is then only a value
    return h;
}
}  // namespace

// Returns the handle of the object that was selected before, or null on failure. A region is
// different: it becomes the clip as a copy, and the result is the region kind from SelectClipRgn
// cast to a handle.
HGDIOBJ SelectObject(HDC h, HGDIOBJ obj)
{
    DC* dc = DCOf(h);
    Object* o = ObjectOf(obj);
    if (!dc || !o) return nullptr;
    switch (o->kind) {
    case Kind::Pen: return Swap(dc->s.pen, static_cast<Pen*>(o));
    case Kind::Brush: return Swap(dc->s.brush, static_cast<Brush*>(o));
    case Kind::Font: return Swap(dc->s.font, static_cast<Font*>(o));
    case Kind::Region: return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(h, obj)));
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        if (!dc->memory) return nullptr;
        if (b->selectedInto && b->selectedInto != dc && !b->stock) return nullptr;   // one DC at a time
        // The marks are moved before Swap, whose release may free the old bitmap. Stock bitmaps
        // carry no mark, which lets several DCs hold the same one.
        if (dc->s.bitmap && dc->s.bitmap->selectedInto == dc) dc->s.bitmap->selectedInto = nullptr;
        if (!b->stock) b->selectedInto = dc;
        DropCairo(dc);
        // The region is not computed again until it is next asked for, and by then Swap has put
        // the new bitmap in place.
        InvalidateClip(dc);
        return Swap(dc->s.bitmap, b);
    }
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type)
{
    DC* dc = DCOf(h);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN: return HandleOf(dc->s.pen);
    case OBJ_BRUSH: return HandleOf(dc->s.brush);
    case OBJ_FONT: return HandleOf(dc->s.font);
    case OBJ_BITMAP: return dc->s.bitmap ? HandleOf(dc->s.bitmap) : nullptr;
    default: return nullptr;
    }
}
