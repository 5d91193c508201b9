// Graphics objects: the handle table, stock objects, creation, selection and
// deletion.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "platform/win/GdiInternal.h"
#include "platform/win/HandleTable.h"

namespace gdi {

namespace {
// The table is made on the first call, so static objects in other files can register before main
// without depending on the order of initialisation.
handles::Table<Object>& Objects()
{
    // Never destroyed: objects still alive at exit (stock objects, the fonts
    // the text system lets go at exit) stay reachable through it.
    static auto* objects = new handles::Table<Object>(handles::Tag::GdiObject);
    return *objects;
}
}  // namespace

Object* ObjectOf(HGDIOBJ h)
{
    return Objects().Find(reinterpret_cast<uintptr_t>(h));
}

// Each object is registered once. The handle is also stored in the object, because Destroy needs
// it to find the table entry again.
HGDIOBJ Register(Object* o)
{
    assert(o && !o->handle);
    o->handle = reinterpret_cast<HGDIOBJ>(Objects().Add(o));
    return o->handle;
}

void ForEachObject(const std::function<void(Object*)>& fn)
{
    Objects().ForEach(fn);
}

namespace {
// The entry goes first, while the handle can still be read from the object; from then on ObjectOf
// no longer finds it. The virtual destructor lets a Bitmap drop its surface. Callers make sure
// that no DC has the object selected.
void Destroy(Object* o)
{
    Objects().Remove(reinterpret_cast<uintptr_t>(o->handle));
    delete o;
}
}  // namespace

void Retain(Object* o)
{
    if (o) ++o->selectCount;
}

// The counterpart of Retain, and the place where a postponed DeleteObject is carried out. A brush
// selected into one DC and then deleted has count 1 and deletePending set; this call brings the
// count to 0 and destroys it. The pointer must not be used afterwards. Calls have to balance,
// since a count that skips 0 never frees the object.
void Release(Object* o)
{
    if (!o) return;
    if (--o->selectCount == 0 && o->deletePending) Destroy(o);
}

Bitmap::~Bitmap()
{
    // Gives up only the bitmap's own reference; the pixels live on while someone else holds the
    // surface.
    if (surface) cairo_surface_destroy(surface);
}

cairo_surface_t* NewFilledSurface(int width, int height, uint32_t pixel)
{
    // Cairo clears the pixels of a surface it allocates, and every surface
    // here starts in a colour: the memory is ours, written once with it.
    // Cairo checks the size (at most 32,767 pixels a side) and the stride.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    // Cairo answers -1 as the stride of a width it cannot handle, so this also stops widths that
    // are too large before memory is requested.
    if (width <= 0 || height <= 0 || stride <= 0) return nullptr;
    // The stride is in bytes and an RGB24 pixel takes four, so a quarter of it is the number of
    // words in a row.
    const size_t words = static_cast<size_t>(stride / 4) * static_cast<size_t>(height);
    auto* data = static_cast<uint32_t*>(std::malloc(words * 4));
    if (!data) return nullptr;
    std::fill_n(data, words, pixel);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(data),
                                                                    CAIRO_FORMAT_RGB24, width, height, stride);
    static cairo_user_data_key_t pixelsKey;
    // Cairo does not own memory handed to it this way. Attaching it as user data with free as the
    // destructor ties it to the surface, so it goes with the last reference. The address of the
    // static key is what identifies the entry.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &pixelsKey, data, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        // On either failure the destructor was not attached, so destroying the surface leaves the
        // memory to be freed here.
        std::free(data);
        return nullptr;
    }
    return surface;
}

// The result has no handle yet, and the caller registers it. The depth is only recorded: a 1-bit
// bitmap also gets a surface with 32 bits a pixel.
Bitmap* NewBitmap(int width, int height, int bitsPerPixel, uint32_t pixel)
{
    // A surface that cannot be made (beyond 32,767 pixels a side or the
    // memory at hand) means no bitmap.
    cairo_surface_t* surface = NewFilledSurface(width, height, pixel);
    if (!surface) return nullptr;
    auto* b = new Bitmap;
    b->width = width;
    b->height = height;
    b->bitsPerPixel = bitsPerPixel;
    b->surface = surface;
    return b;
}

// The stock DC_PEN is one object shared by all DCs, so its colour has to be looked up in the DC at
// the time of drawing; the same holds for DC_BRUSH below.
COLORREF PenColor(DC* dc, Pen* p) { return p->dcPen ? dc->s.dcPenColor : p->color; }
COLORREF BrushColor(DC* dc, Brush* b) { return b->dcBrush ? dc->s.dcBrushColor : b->color; }

}  // namespace gdi

using namespace gdi;

namespace {

// Keeps only the line style bits, raises a width of 0 or less to 1 and drops the top byte of the
// colour. The pen still has to be registered.
Pen* MakePen(UINT style, int width, COLORREF color)
{
    auto* p = new Pen;
    p->style = style & PS_STYLE_MASK;
    p->width = std::max(1, width);
    p->color = color & 0xFFFFFF;
    return p;
}

Brush* MakeSolid(COLORREF color)
{
    auto* b = new Brush;
    b->style = BS_SOLID;
    b->color = color & 0xFFFFFF;
    return b;
}

template <typename T>
HGDIOBJ Stock(T* o)
{
    // The mark makes DeleteObject refuse the object, so handles kept in the stock table stay
    // valid.
    o->stock = true;
    return Register(o);
}

LOGFONT StockFont(LONG height, LONG weight, const char* face)
{
    LOGFONT lf;
    // In the Windows convention a negative height is that of the characters and a positive one
    // that of the whole cell.
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return lf;
}

HGDIOBJ StockFontObject(const LOGFONT& lf)
{
    auto* f = new Font;
    f->lf = lf;
    return Stock(f);
}

HGDIOBJ MakeStock(int which)
{
    switch (which) {
    case WHITE_BRUSH: return Stock(MakeSolid(RGB(255, 255, 255)));
    case LTGRAY_BRUSH: return Stock(MakeSolid(RGB(192, 192, 192)));
    case GRAY_BRUSH: return Stock(MakeSolid(RGB(128, 128, 128)));
    case DKGRAY_BRUSH: return Stock(MakeSolid(RGB(64, 64, 64)));
    case BLACK_BRUSH: return Stock(MakeSolid(RGB(0, 0, 0)));
    case NULL_BRUSH: {
        Brush* b = MakeSolid(0);
        // A null brush is a solid one with its style changed; the colour stays 0.
        b->style = BS_NULL;
        return Stock(b);
    }
    case WHITE_PEN: return Stock(MakePen(PS_SOLID, 1, RGB(255, 255, 255)));
    case BLACK_PEN: return Stock(MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
    case NULL_PEN: return Stock(MakePen(PS_NULL, 1, 0));
    case DC_BRUSH: {
        // The 0 is never painted with, because BrushColor reads the DC's colour when dcBrush is
        // set.
        Brush* b = MakeSolid(0);
        b->dcBrush = true;
        return Stock(b);
    }
    case DC_PEN: {
        Pen* p = MakePen(PS_SOLID, 1, 0);
        p->dcPen = true;
        return Stock(p);
    }
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return StockFontObject(StockFont(-12, FW_NORMAL, "Courier New"));
    case ANSI_VAR_FONT: return StockFontObject(StockFont(-11, FW_NORMAL, "MS Sans Serif"));
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return StockFontObject(StockFont(16, FW_BOLD, "System"));
    case DEFAULT_GUI_FONT: return StockFontObject(StockFont(-11, FW_NORMAL, "MS Shell Dlg"));
    default: return nullptr;
    }
}

}  // namespace

HGDIOBJ GetStockObject(int which)
{
    static HGDIOBJ table[20] = {};
    if (which < 0 || which >= 20) return nullptr;
    // Objects are made when first asked for, and later calls answer the same handle. An index that
    // MakeStock does not know stays null and is tried again each time.
    if (!table[which]) table[which] = MakeStock(which);
    return table[which];
}

namespace gdi {
// The 1x1 monochrome bitmap every memory DC starts with.
HBITMAP DefaultBitmap()
{
    // Made once and marked as stock, so all memory DCs can share it and DeleteObject leaves it
    // alone.
    static HBITMAP bitmap = [] {
        Bitmap* b = NewBitmap(1, 1, 1);
        b->stock = true;
        return Register(b);
    }();
    return bitmap;
}
}  // namespace gdi

HPEN CreatePen(int style, int width, COLORREF color)
{
    return Register(MakePen(static_cast<UINT>(style), width, color));
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    // The width is a POINT in this structure, and only its x counts.
    return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) { return Register(MakeSolid(color)); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // The pattern loop below has a case only for the styles in this range.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    Brush* b = MakeSolid(color);
    b->style = BS_HATCHED;
    b->hatch = hatch;
    // 1 marks the hatch lines.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            switch (hatch) {
            case HS_HORIZONTAL: on = y == 7; break;
            case HS_VERTICAL: on = x == 7; break;
            case HS_FDIAGONAL: on = x == y; break;
            case HS_BDIAGONAL: on = x + y == 7; break;
            case HS_CROSS: on = x == 7 || y == 7; break;
            case HS_DIAGCROSS: on = x == y || x + y == 7; break;
            }
            // The tile holds marks and not colours; the colour of the lines stays in the brush.
            // Horizontal and vertical lines sit in the last row or column, so repeated tiles give
            // one line every 8 pixels.
            b->pattern[y * 8 + x] = on ? 1 : 0;
        }
    return Register(b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    Bitmap* bm = As<Bitmap>(bitmap, Kind::Bitmap);
    if (!bm || bm->width < 1 || bm->height < 1) return nullptr;
    Brush* b = MakeSolid(0);
    b->style = BS_PATTERN;
    b->monoPattern = bm->bitsPerPixel == 1;
    // Only the number of the handle is kept, for GetObject. The pixels are copied below, so the
    // bitmap may be deleted while the brush is in use.
    b->patternBitmap = reinterpret_cast<uintptr_t>(bitmap);
    Pixels px = PixelsOf(bm->surface);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) b->pattern[y * 8 + x] = px.At(x % bm->width, y % bm->height) & 0xFFFFFF;
    return Register(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb) return nullptr;
    // The style decides what lbHatch means: a hatch number for BS_HATCHED, a bitmap handle for
    // BS_PATTERN.
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: {
        // A new object and not the stock null brush, so the caller can delete it like any other
        // brush.
        Brush* b = MakeSolid(0);
        b->style = BS_NULL;
        return Register(b);
    }
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf) return nullptr;
    auto* f = new Font;
    f->lf = *lf;
    // The caller's name may fill the array without a final zero, so the copy is always ended here.
    f->lf.lfFaceName[sizeof f->lf.lfFaceName - 1] = 0;
    return Register(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* faceName)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // The DWORD arguments keep only their low byte, so 256 would arrive as 0.
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName) std::strncpy(lf.lfFaceName, faceName, sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}

BOOL DeleteObject(HGDIOBJ obj)
{
    Object* o = ObjectOf(obj);
    if (!o || o->stock) return FALSE;
    // The object keeps its handle while it waits, so a second delete during that time also answers
    // TRUE.
    if (o->selectCount > 0) {
        // An object deleted while selected stays alive until the last DC lets it go.
        o->deletePending = true;
        return TRUE;
    }
    Destroy(o);
    return TRUE;
}

int GetObject(HGDIOBJ obj, int size, void* buf)
{
    Object* o = ObjectOf(obj);
    if (!o) return 0;
    // Shared by all kinds: without a buffer it answers the size needed, with one that is too small
    // it writes nothing and answers 0, and otherwise it copies the whole structure.
    auto give = [&](const auto& value) -> int {
        int n = static_cast<int>(sizeof value);
        if (!buf) return n;
        if (size < n) return 0;
        std::memcpy(buf, &value, sizeof value);
        return n;
    };
    switch (o->kind) {
    case Kind::Pen: {
        auto* p = static_cast<Pen*>(o);
        LOGPEN lp;
        lp.lopnStyle = p->style;
        lp.lopnWidth = POINT{p->width, 0};
        lp.lopnColor = p->color;
        return give(lp);
    }
    case Kind::Brush: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb;
        lb.lbStyle = b->style;
        lb.lbColor = b->color;
        // Fills the field the way CreateBrushIndirect reads it, so the result can be used to make
        // a like brush, for a pattern as long as its bitmap lives.
        lb.lbHatch = b->style == BS_PATTERN ? b->patternBitmap : static_cast<uintptr_t>(b->hatch);
        return give(lb);
    }
    case Kind::Font: return give(static_cast<Font*>(o)->lf);
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        BITMAP bm;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
        // Describes rows as CreateBitmap takes them and not as the surface stores them. One-bit
        // rows are rounded up to 16 bits: a width of 17 gives (17 + 15) / 16 * 2 = 4 bytes.
        bm.bmWidthBytes = b->bitsPerPixel == 1 ? (b->width + 15) / 16 * 2 : b->width * 4;
        bm.bmBits = b->dibSection ? cairo_image_surface_get_data(b->surface) : nullptr;
        return give(bm);
    }
    case Kind::Region: return 0;
    }
    return 0;
}

DWORD GetObjectType(HGDIOBJ obj)
{
    Object* o = ObjectOf(obj);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    }
    return 0;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width < 0 || height < 0 || planes != 1) return nullptr;
    // An empty size answers the shared 1 x 1 bitmap, which DeleteObject refuses to delete.
    if (width == 0 || height == 0) return DefaultBitmap();
    bool mono = bitsPerPixel == 1;
    if (!mono && bitsPerPixel != 32 && bits) return nullptr;   // only the layouts we can read
    // Any depth other than 1 becomes 32. Without bits the bitmap stays black, the default of
    // NewBitmap.
    Bitmap* b = NewBitmap(width, height, mono ? 1 : 32);
    if (!b) return nullptr;
    if (bits) {
        Pixels px = PixelsOf(b->surface);
        auto* src = static_cast<const BYTE*>(bits);
        int rowBytes = mono ? (width + 15) / 16 * 2 : width * 4;
        for (int y = 0; y < height; ++y) {
            const BYTE* row = src + static_cast<size_t>(y) * rowBytes;
            for (int x = 0; x < width; ++x) {
                if (mono) {
                    // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1
                    // shifted right by 7 - 2 = 5.
                    bool white = (row[x / 8] >> (7 - x % 8)) & 1;
                    px.At(x, y) = white ? 0xFFFFFFFFu : 0xFF000000u;
                } else {
                    const BYTE* p = row + x * 4;
                    // The source bytes are blue, green, red and one that is ignored; the top byte
                    // is set to 0xFF as in the rest of the surface.
                    px.At(x, y) = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
                }
            }
        }
        // Cairo has to be told that its pixels were written directly, after the flush in PixelsOf.
        Touch(b->surface);
    }
    return Register(b);
}

// The DC plays no part: the result has 32 bits a pixel even for a DC that holds a monochrome
// bitmap.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP CreateSolidBitmap(int width, int height, COLORREF colour)
{
    if (width <= 0 || height <= 0) return nullptr;
    // Pix swaps red and blue into the surface's order, so RGB(1, 2, 3), which is 0x030201, becomes
    // 0xFF010203. Unlike CreateBitmap, an empty size gives nullptr.
    Bitmap* b = NewBitmap(width, height, 32, Pix(colour));
    return b ? Register(b) : nullptr;
}

// The surface is lent without a new reference, so it is good only while the bitmap lives unless
// the caller takes one.
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap)
{
    Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
    return b ? b->surface : nullptr;
}

SIZE GetBitmapSize(HBITMAP bitmap)
{
    Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
    // A handle that is not a live bitmap gives a size of 0 x 0.
    return b ? SIZE{b->width, b->height} : SIZE{};
}
