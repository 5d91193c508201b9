// Block transfers between DCs (raster operations, stretching, a transparent
// colour, constant alpha) and 32-bit device-independent bitmaps.

#include <algorithm>
#include <cstring>

#include "platform/win/GdiInternal.h"

namespace gdi {
namespace {

// Whether the operation reads the source at all.
bool UsesSource(DWORD rop)
{
    // The third byte of the code is a truth table: bit 4·P + 2·S + D holds the result for those
    // pattern, source and destination bits.
    unsigned t = (rop >> 16) & 0xFF;
    // Compares the half of the table where S is 1 with the half where S is 0; if they match, the
    // source cannot change the result. SRCCOPY (0xCC) gives 0x33 against 0x00, so it reads the
    // source; PATCOPY (0xF0) gives 0x30 against 0x30, so it does not.
    return ((t >> 2) & 0x33) != (t & 0x33);
}

enum class BlitKind { Rop, Transparent, Alpha };

// What Blit does with each pixel. Only the field that belongs to kind is read: rop for Rop,
// transparent for Transparent, blend for Alpha. The defaults make a plain SRCCOPY.
struct BlitOp {
    BlitKind kind = BlitKind::Rop;
    DWORD rop = SRCCOPY;
    COLORREF transparent = 0;
    BLENDFUNCTION blend{};
};

// Mixes the three colour bytes one by one and answers an opaque pixel. With a constant alpha of
// 128 and no source alpha, 200 over 100 gives (200·128 + 100·127 + 127) / 255 = 150.
uint32_t BlendChannelwise(uint32_t s, uint32_t d, const BLENDFUNCTION& b)
{
    unsigned ca = b.SourceConstantAlpha;
    // The source's alpha scaled by the constant one. It weighs only the destination below: the
    // source colours are premultiplied and need just the constant factor.
    unsigned sa = (b.AlphaFormat & AC_SRC_ALPHA) ? ((s >> 24) & 0xFF) * ca / 255 : ca;
    uint32_t r = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        unsigned v = (b.AlphaFormat & AC_SRC_ALPHA) ? (sc * ca + dc * (255 - sa) + 127) / 255
                                                    : (sc * ca + dc * (255 - ca) + 127) / 255;
        // A source colour larger than its own alpha can push the sum past 255; without the limit
        // it would spill into the next channel.
        r |= std::min(255u, v) << shift;
    }
    return r;
}

struct Span {
    int start, length;
    bool mirror;
};

// Normalises a possibly negative extent into a start, a length and a mirror
// flag. A negative extent runs from `start` back: it covers start + length + 1
// up to start itself.
Span Extent(int start, int length)
{
    // Start 10 with length -4 becomes start 7, length 4, mirrored: pixels 7 to 10.
    if (length < 0) return Span{start + length + 1, -length, true};
    return Span{start, length, false};
}

// One row of pixels made opaque on the way. The rows lie on different
// surfaces and never overlap, which lets the compiler copy whole vectors: the
// buffered painters copy their full window this way on every paint.
void CopyOpaqueRow(uint32_t* __restrict to, const uint32_t* __restrict from, int count)
{
    // The top byte of a source pixel is dropped, whatever it holds, and 0xFF put in its place.
    for (int n = 0; n < count; ++n) to[n] = 0xFF000000u | (from[n] & 0xFFFFFFu);
}

// A one-to-one copy of colour pixels between two surfaces: each clipped row
// is copied straight, opaque, as the pixel-by-pixel path does for SRCCOPY.
// Pixels whose source lies outside the source surface stay as they were.
void PlainCopy(DC* d, DC* s, const RECT& logical, int sx, int sy)
{
    const RECT target = ToSurface(d, logical);
    const int srcX = SX(s, sx), srcY = SY(s, sy);
    Pixels sp = PixelsOf(Surface(s));
    Pixels dp = PixelsOf(Surface(d));
    // The part of the target whose source pixels exist, in destination surface coordinates. With
    // target.left 100 and srcX -5 it begins at 105, so the first five columns are left alone and
    // no row is read before its start.
    const RECT present{target.left - srcX, target.top - srcY, target.left - srcX + sp.width,
                       target.top - srcY + sp.height};
    RECT area;
    // The answer is not tested, so area must come out empty when the two do not meet; the loop
    // below then copies nothing.
    IntersectRect(&area, &target, &present);
    bool touched = false;
    for (const RECT& c : Effective(d).Rects()) {
        RECT piece;
        if (!IntersectRect(&piece, &c, &target)) continue;
        // Set before the source bounds are checked, as in Blit, so a target inside the clip counts
        // as touched even where no source pixel exists.
        touched = true;
        if (!IntersectRect(&piece, &piece, &area)) continue;
        const int width = piece.right - piece.left;
        for (int py = piece.top; py < piece.bottom; ++py)
            CopyOpaqueRow(&dp.At(piece.left, py), &sp.At(piece.left - target.left + srcX, py - target.top + srcY),
                          width);
    }
    if (touched) Touch(Surface(d));
}

// The common path of the four transfer functions. It tries the cheapest way first: an operation
// without a source, then a straight copy, then the general pixel loop with scaling, mirroring and
// colour conversion. FALSE means that a DC it needs is missing or has no surface; a transfer that
// is empty or wholly clipped still answers TRUE.
BOOL Blit(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, const BlitOp& op)
{
    DC* d = DCOf(hdst);
    if (!d || !Surface(d)) return FALSE;
    // Must come before the source DC is looked up: callers may pass no source for operations such
    // as PATCOPY or BLACKNESS.
    if (op.kind == BlitKind::Rop && !UsesSource(op.rop)) {
        RECT r{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
        ApplyRop3Rect(d, ToSurface(d, r), op.rop, d->s.brush);
        return TRUE;
    }
    DC* s = DCOf(hsrc);
    if (!s || !Surface(s)) return FALSE;
    Span dx = Extent(x, w), dy = Extent(y, h), ssx = Extent(sx, sw), ssy = Extent(sy, sh);
    // An empty source would leave block without any element for the loop below to index, and an
    // empty target has nothing to draw.
    if (dx.length == 0 || dy.length == 0 || ssx.length == 0 || ssy.length == 0) return TRUE;
    // Negative extents on both sides cancel out: the picture is mirrored only when the signs
    // differ.
    bool mirrorX = dx.mirror != ssx.mirror, mirrorY = dy.mirror != ssy.mirror;

    bool srcMono = MonoTarget(s), dstMono = MonoTarget(d);
    // The straight copy neither scales, mirrors nor converts monochrome pixels, and its rows must
    // not overlap, so two DCs on the same surface take the general path.
    if (op.kind == BlitKind::Rop && op.rop == SRCCOPY && !mirrorX && !mirrorY && dx.length == ssx.length &&
        dy.length == ssy.length && !srcMono && !dstMono && Surface(s) != Surface(d)) {
        PlainCopy(d, s, RECT{dx.start, dy.start, dx.start + dx.length, dy.start + dy.length}, ssx.start, ssy.start);
        return TRUE;
    }

    // Copy the source block first, so that a DC may copy onto itself.
    Pixels sp = PixelsOf(Surface(s));
    int srcX = SX(s, ssx.start), srcY = SY(s, ssy.start);
    std::vector<uint32_t> block(static_cast<size_t>(ssx.length) * ssy.length);
    // Marks the block's pixels that lie on the source surface. The others have no colour, and
    // their target pixels must stay unchanged rather than turn black.
    std::vector<bool> present(block.size());
    for (int j = 0; j < ssy.length; ++j)
        for (int i = 0; i < ssx.length; ++i) {
            int px = srcX + i, py = srcY + j;
            if (px < 0 || py < 0 || px >= sp.width || py >= sp.height) continue;
            block[static_cast<size_t>(j) * ssx.length + i] = sp.At(px, py);
            present[static_cast<size_t>(j) * ssx.length + i] = true;
        }

    // srcBk loses its top byte because it is compared with the low 24 bits of source pixels.
    uint32_t fg = Pix(d->s.textColor), bg = Pix(d->s.bkColor), srcBk = Pix(s->s.bkColor) & 0xFFFFFF;
    // The destination's brush supplies the pattern operand of the raster operation; the source
    // DC's brush plays no part.
    Paint pat = BrushPaint(d, d->s.brush, R2_COPYPEN);

    RECT target = ToSurface(d, RECT{dx.start, dy.start, dx.start + dx.length, dy.start + dy.length});
    Pixels dp = PixelsOf(Surface(d));
    bool touched = false;
    for (const RECT& c : Effective(d).Rects()) {
        RECT piece;
        if (!IntersectRect(&piece, &c, &target)) continue;
        touched = true;
        for (int py = piece.top; py < piece.bottom; ++py) {
            int j = py - target.top;
            // Takes the source row under the centre of the target row. Shrinking 4 rows to 2 picks
            // rows 1 and 3; stretching 2 to 4 picks 0, 0, 1, 1. As 2j + 1 is less than twice the
            // target height, the result stays below the source height.
            int sj = static_cast<int>((static_cast<long long>(2 * j + 1) * ssy.length) / (2LL * dy.length));
            if (mirrorY) sj = ssy.length - 1 - sj;
            for (int px = piece.left; px < piece.right; ++px) {
                int i = px - target.left;
                int si = static_cast<int>((static_cast<long long>(2 * i + 1) * ssx.length) / (2LL * dx.length));
                if (mirrorX) si = ssx.length - 1 - si;
                size_t k = static_cast<size_t>(sj) * ssx.length + si;
                if (!present[k]) continue;
                uint32_t raw = block[k];
                uint32_t& dst = dp.At(px, py);
                // Compares the source pixel before any monochrome conversion, and without its top
                // byte, which carries no colour.
                if (op.kind == BlitKind::Transparent && (raw & 0xFFFFFF) == (Pix(op.transparent) & 0xFFFFFF)) continue;
                uint32_t src = raw;
                // Monochrome white becomes the destination's background colour and black its text
                // colour. The other way round, only pixels in the source DC's background colour
                // turn white; all others turn black.
                if (srcMono && !dstMono) src = (raw & 0xFFFFFF) ? bg : fg;
                else if (!srcMono && dstMono) src = (raw & 0xFFFFFF) == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
                switch (op.kind) {
                case BlitKind::Transparent: dst = 0xFF000000u | src; break;
                case BlitKind::Alpha: dst = BlendChannelwise(raw, dst, op.blend); break;
                case BlitKind::Rop: {
                    uint32_t p = pat.color;
                    // The tile repeats every 8 pixels from the brush origin. The remainder is
                    // taken twice because pixels left of or above the origin give a negative one:
                    // -3 becomes 5.
                    if (pat.mode == Paint::Pattern)
                        p = pat.tile[((py - pat.org.y) % 8 + 8) % 8 * 8 + ((px - pat.org.x) % 8 + 8) % 8];
                    dst = Rop3(op.rop, p, src, dst);
                    break;
                }
                }
            }
        }
    }
    if (touched) Touch(Surface(d));
    return TRUE;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// Source and target share one extent, so nothing is scaled, and a negative width or height never
// mirrors because both sides flip together.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop)
{
    BlitOp op;
    op.rop = rop;
    return Blit(dst, x, y, width, height, src, sx, sy, width, height, op);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                DWORD rop)
{
    // The signs go through to Blit. Width -4 at x 10 with source columns 0 to 3 fills pixels 7 to
    // 10, with source column 0 landing on 10.
    BlitOp op;
    op.rop = rop;
    return Blit(dst, x, y, width, height, src, sx, sy, swidth, sheight, op);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth,
                    int sheight, UINT transparent)
{
    // Blit would take a negative extent as mirroring, so it is refused here; zero passes and draws
    // nothing.
    if (width < 0 || height < 0 || swidth < 0 || sheight < 0) return FALSE;
    BlitOp op;
    op.kind = BlitKind::Transparent;
    op.transparent = transparent & 0xFFFFFF;
    return Blit(dst, x, y, width, height, src, sx, sy, swidth, sheight, op);
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                BLENDFUNCTION blend)
{
    // Besides negative extents, any blend operation other than AC_SRC_OVER is refused, since
    // BlendChannelwise knows no other.
    if (width < 0 || height < 0 || swidth < 0 || sheight < 0 || blend.BlendOp != AC_SRC_OVER) return FALSE;
    BlitOp op;
    op.kind = BlitKind::Alpha;
    op.blend = blend;
    return Blit(dst, x, y, width, height, src, sx, sy, swidth, sheight, op);
}

// ---- device-independent bitmaps -------------------------------------------------------
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD)
{
    // Cleared first, so that every failure below leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A height of zero or more is refused here, which covers both empty and bottom-up layouts; the
    // height is negated below.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight >= 0) return nullptr;
    Bitmap* b = NewBitmap(h.biWidth, -h.biHeight, 32);
    if (!b) return nullptr;
    Pixels px = PixelsOf(b->surface);
    for (int y = 0; y < b->height; ++y) std::fill_n(&px.At(0, y), b->width, 0u);   // zeroed: the caller writes what it needs
    Touch(b->surface);
    b->dibSection = true;
    // The caller gets the surface's own memory, not a copy: it is valid only as long as the
    // surface and is not the caller's to free.
    if (bits) *bits = cairo_image_surface_get_data(b->surface);
    return Register(b);
}

namespace {
// A DIB's rows are padded to whole 32-bit words.
size_t DibRowBytes(int width, int bitCount) { return static_cast<size_t>((width * bitCount + 31) / 32) * 4; }

// Rows of a DIB: scan line `scan` (0 = first row in the buffer's order) is
// bitmap row `scan` for top-down layouts and counted from the bottom
// otherwise.
int RowOf(const BITMAPINFOHEADER& h, int bitmapHeight, int scan)
{
    // In a bitmap 10 rows high, scan 0 is row 0 top-down and row 9 bottom-up.
    return h.biHeight < 0 ? scan : bitmapHeight - 1 - scan;
}
}  // namespace

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
    if (!b || !info || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // A query: the caller learns the size and format, then allocates and calls again. The height
    // is stored positive, so a header passed back unchanged asks for bottom-up rows.
    if (!bits) {
        const int bitCount = b->bitsPerPixel == 1 ? 1 : 32;
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitCount);
        h.biCompression = BI_RGB;
        // A monochrome bitmap 33 pixels wide needs 8 bytes a row, two whole words.
        h.biSizeImage = static_cast<DWORD>(DibRowBytes(b->width, bitCount) * b->height);
        return b->height;
    }
    // Rows are copied whole and the buffer's row length follows from the bitmap's width, so the
    // widths must agree. Of biHeight only the sign matters.
    if (h.biCompression != BI_RGB || h.biWidth != b->width) return 0;
    Pixels px = PixelsOf(b->surface);
    auto* out = static_cast<BYTE*>(bits);
    int copied = 0;
    if (h.biBitCount == 1 && b->bitsPerPixel == 1) {
        // Rows of bits padded to 32, the leftmost pixel in the highest bit;
        // a set bit is white. No colour table is written: 0 is black, 1 white.
        const size_t rowBytes = DibRowBytes(b->width, 1);
        for (UINT i = 0; i < lines; ++i) {
            int scan = static_cast<int>(start + i);
            // Asking for 5 lines from 8 in a bitmap of 10 rows copies 2. The buffer is filled from
            // its beginning, whatever start is.
            if (scan >= b->height) break;
            BYTE* row = out + static_cast<size_t>(i) * rowBytes;
            std::memset(row, 0, rowBytes);
            const uint32_t* pixels = &px.At(0, RowOf(h, b->height, scan));
            for (int x = 0; x < b->width; ++x)
                if (pixels[x] & 0xFFFFFF) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            ++copied;
        }
        return copied;
    }
    // One-bit rows of a colour bitmap also end here with 0, since no conversion is made.
    if (h.biBitCount != 32) return 0;
    for (UINT i = 0; i < lines; ++i) {
        int scan = static_cast<int>(start + i);
        if (scan >= b->height) break;
        std::memcpy(out + static_cast<size_t>(i) * b->width * 4, &px.At(0, RowOf(h, b->height, scan)),
                    static_cast<size_t>(b->width) * 4);
        ++copied;
    }
    return copied;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
    if (!b || !info || !bits || usage != DIB_RGB_COLORS) return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Input must be 32-bit even for a monochrome bitmap; its pixels are reduced to black and white
    // after the copy.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth != b->width) return 0;
    Pixels px = PixelsOf(b->surface);
    auto* in = static_cast<const BYTE*>(bits);
    int copied = 0;
    for (UINT i = 0; i < lines; ++i) {
        int scan = static_cast<int>(start + i);
        if (scan >= b->height) break;
        uint32_t* row = &px.At(0, RowOf(h, b->height, scan));
        std::memcpy(row, in + static_cast<size_t>(i) * b->width * 4, static_cast<size_t>(b->width) * 4);
        // Any colour but pure black becomes white, so a dark grey does too.
        if (b->bitsPerPixel == 1)   // a monochrome bitmap keeps black and white only
            for (int x = 0; x < b->width; ++x) row[x] = (row[x] & 0xFFFFFF) ? 0xFFFFFFFFu : 0xFF000000u;
        ++copied;
    }
    Touch(b->surface);
    return copied;
}
