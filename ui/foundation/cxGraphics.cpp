/*
 * Provides text measuring, bitmap blending, colour mixing and cached brushes on top of the canvas
 * classes. The module-wide state sits in M: StartGraphicsUtilities fills in the brushes and the
 * optional blend function, StopGraphicsUtilities gives them up, and the screen canvas appears on
 * first use. Blending takes the system function when it was found and falls back to mixing bytes
 * when it is absent or fails. TcxBrushCache is independent of M and keeps its own entries, lock
 * depth and count of pending removals.
 */
#include "ui/foundation/cxGraphics.h"

#include <algorithm>
#include <cmath>

#include "platform/win/Kernel.h"
#include "platform/win/Paint.h"
#include "platform/win/SysColors.h"

namespace {

using TAlphaBlendFunc = decltype(&::AlphaBlend);

// The handles here are released by hand in StopGraphicsUtilities; the struct has no destructor
// that would do it.
struct Module {
    std::unique_ptr<TcxScreenCanvas> ScreenCanvas;
    HBITMAP HalfToneBitmap = nullptr;
    HBRUSH HalfTone = nullptr;
    std::vector<HBRUSH> SysBrushes;
    HMODULE Blend = nullptr;
    // Stays null when the library or the function is not found, which sends AlphaBlendBitmaps to
    // its own loop.
    TAlphaBlendFunc AlphaBlend = nullptr;
};

Module M;

}  // namespace

TcxScreenCanvas* GetScreenCanvas()
{
    if (!M.ScreenCanvas) M.ScreenCanvas = std::make_unique<TcxScreenCanvas>();
    return M.ScreenCanvas.get();
}

TSize TextSizeWithFont(TFont* Font, const String& Text, int FontSize)
{
    TcxScreenCanvas* canvas = GetScreenCanvas();
    canvas->SetFont(Font);
    // The size goes to the canvas's font after the assignment, so that it applies to the font just
    // set. The shared canvas keeps this state after the call.
    if (FontSize != 0) canvas->GetFont()->SetSize(FontSize);
    return canvas->TextExtent(Text);
}

int TextWidthWithFont(TFont* Font, const String& Text, int FontSize)
{
    return TextSizeWithFont(Font, Text, FontSize).cx;
}

int TextHeightWithFont(TFont* Font, const String& Text, int FontSize)
{
    return TextSizeWithFont(Font, Text, FontSize).cy;
}

void ApplyViewParams(TcxCanvas* Canvas, const TcxViewParams& ViewParams)
{
    // Without a font in ViewParams the canvas keeps its current one, but that font still receives
    // the text colour.
    if (ViewParams.Font) Canvas->SetFont(ViewParams.Font);
    Canvas->GetFont()->SetColor(ViewParams.TextColor);
    Canvas->GetBrush()->SetColor(ViewParams.Color);
}

TBitmap* CreateBitmapOfSize(const TSize& Size, TPixelFormat PixelFormat)
{
    auto* bitmap = new TBitmap;
    bitmap->SetPixelFormat(PixelFormat);
    bitmap->SetSize(Size.cx, Size.cy);
    return bitmap;
}

// R is shifted separately for each side, so both areas have the same size and nothing is
// stretched. With R = (0,0,10,10), DestOffset (5,0) and SourceOffset (0,20), the area (0,20,10,30)
// lands on (5,0,15,10).
void CopyBitmapArea(TBitmap* Source, TBitmap* Dest, const TPoint& DestOffset, const TRect& R,
                    const TPoint& SourceOffset)
{
    Dest->GetCanvas()->CopyRect(RectOffsetByPoint(R, DestOffset), Source->GetCanvas(),
                                RectOffsetByPoint(R, SourceOffset));
}

void AlphaBlendBitmaps(TBitmap* Dest, TBitmap* Background, TBitmap* Source, int Alpha)
{
    Alpha = std::clamp(Alpha, 0, 255);
    if (M.AlphaBlend) {
        Dest->GetCanvas()->Draw(0, 0, Background);
        BLENDFUNCTION blend;
        blend.SourceConstantAlpha = static_cast<BYTE>(Alpha);
        // A failed call falls through to the loop below, which reads Background afresh and so does
        // not depend on what Dest holds by then.
        if (M.AlphaBlend(Dest->GetCanvas()->GetHandle(), 0, 0, Dest->GetWidth(), Dest->GetHeight(),
                         Source->GetCanvas()->GetHandle(), 0, 0, Dest->GetWidth(), Dest->GetHeight(), blend))
            return;
    }
    // By hand, over what all three bitmaps hold: a smaller source or
    // background is never read past its edge. The screen here always has
    // 32 bits per pixel, deep enough to mix.
    const int w = std::min({Dest->GetWidth(), Background->GetWidth(), Source->GetWidth()});
    const int h = std::min({Dest->GetHeight(), Background->GetHeight(), Source->GetHeight()});
    const double a = Alpha / 255.0;
    for (int y = 0; y < h; ++y) {
        uint8_t* d = Dest->ScanLine(y);
        const uint8_t* s = Source->ScanLine(y);
        const uint8_t* b = Background->ScanLine(y);
        for (int i = 0; i < 4 * w; ++i) {
            // The fourth byte of each pixel is not a colour channel; Dest keeps its own.
            if (i % 4 == 3) continue;
            // With Alpha 128, a source byte of 200 and a background byte of 100 give 100 + 50 =
            // 150. The rounded terms are at most Alpha and 255 - Alpha, so the sum fits a byte.
            d[i] = static_cast<uint8_t>(std::lround(a * s[i]) + std::lround(b[i] * (1 - a)));
        }
    }
}

COLORREF GetNearestScreenColor(TColor Color)
{
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetNearestColor(dc, ColorToRGB(Color));
    ReleaseDC(nullptr, dc);
    return c;
}

COLORREF MixSystemColors(int P1, int P2, int P3)
{
    const COLORREF face = ColorToRGB(clBtnFace), highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
    if (face == RGB(0, 0, 0) || face == RGB(255, 255, 255)) return highlight;
    // The percentages are signed bytes: a negative one takes away.
    auto pct = [](int p) { return static_cast<int>(static_cast<int8_t>(p)); };
    auto channel = [&](BYTE f, BYTE h, BYTE w) {
        // The sum is clamped before it is narrowed, as a negative percentage can take it below 0
        // and large ones above 255.
        const int sum = MulDiv(f, pct(P1), 100) + MulDiv(h, pct(P2), 100) + MulDiv(w, pct(P3), 100);
        return static_cast<BYTE>(std::clamp(sum, 0, 255));
    };
    return RGB(channel(GetRValue(face), GetRValue(highlight), GetRValue(window)),
               channel(GetGValue(face), GetGValue(highlight), GetGValue(window)),
               channel(GetBValue(face), GetBValue(highlight), GetBValue(window)));
}

COLORREF GetUltraFlatPressedColor()
{
    return GetNearestScreenColor(static_cast<TColor>(MixSystemColors(14, 44, 40)));
}

COLORREF GetUltraFlatHotColor()
{
    // For a channel with face 240, highlight 0 and window 255 this gives -5 + 0 + 184 = 179.
    return GetNearestScreenColor(static_cast<TColor>(MixSystemColors(-2, 30, 72)));
}

// ---- TcxBrushCache ---------------------------------------------------------------------

void TcxBrushCache::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the lock depth never goes below
    // zero.
    if (FLockCount == 0) return;
    if (--FLockCount == 0 && FDeletedCount > 0) Compact();
}

TBrush* TcxBrushCache::AcquireBrush(TColor Color)
{
    for (Entry& e : FEntries)
        if (e.Color == Color && e.RefCount >= 0) {
            ++e.RefCount;
            return e.Brush.get();
        }
    auto brush = std::make_unique<TBrush>();
    brush->SetColor(Color);
    FEntries.push_back({std::move(brush), Color, 1});
    // The brush lives behind a unique_ptr, so the returned pointer stays valid when FEntries grows
    // or moves its entries.
    return FEntries.back().Brush.get();
}

// Finds the entry by pointer, not by colour. A brush that the cache does not hold, or whose count
// has already run out, is ignored.
void TcxBrushCache::ReleaseBrush(TBrush* Brush)
{
    for (int i = 0; i < GetCount(); ++i) {
        Entry& e = FEntries[i];
        if (e.Brush.get() != Brush || e.RefCount <= 0) continue;
        if (--e.RefCount == 0) {
            // Marked before RemoveEntry runs, because inside a bracket the entry stays and Compact
            // recognises it by this value. Outside a bracket the brush is destroyed at once, and e
            // must not be used afterwards.
            e.RefCount = -1;
            RemoveEntry(i);
        }
        return;
    }
}

void TcxBrushCache::RemoveEntry(int Index)
{
    if (FLockCount > 0) {
        ++FDeletedCount;
        return;
    }
    FEntries.erase(FEntries.begin() + Index);
}

void TcxBrushCache::Compact()
{
    // Runs from the back so that an erase does not shift entries still to be visited, and stops
    // once the counted removals are done.
    for (int i = GetCount() - 1; i >= 0 && FDeletedCount > 0; --i)
        if (FEntries[i].RefCount < 0) {
            FEntries.erase(FEntries.begin() + i);
            --FDeletedCount;
        }
    FDeletedCount = 0;
}

// ---- start and end ------------------------------------------------------------------------

void StartGraphicsUtilities()
{
    // CreateBitmap expects each row padded to 16 bits, hence one WORD per row.
    static const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    M.HalfToneBitmap = CreateBitmap(8, 8, 1, 1, rows);
    M.HalfTone = CreatePatternBrush(M.HalfToneBitmap);
    for (int i = 0; i < SYS_COLOR_COUNT; ++i) M.SysBrushes.push_back(GetSysColorBrush(i));
    M.Blend = LoadLibrary("msimg32.dll");
    if (M.Blend) M.AlphaBlend = GetProc<TAlphaBlendFunc>(M.Blend, "AlphaBlend");
}

void StopGraphicsUtilities()
{
    // Only the list is dropped: brushes from GetSysColorBrush belong to the system and must not be
    // deleted.
    M.SysBrushes.clear();
    if (M.HalfTone) DeleteObject(M.HalfTone);
    if (M.HalfToneBitmap) DeleteObject(M.HalfToneBitmap);
    M.HalfTone = nullptr;
    M.HalfToneBitmap = nullptr;
    M.ScreenCanvas.reset();
    if (M.Blend) FreeLibrary(M.Blend);
    M.Blend = nullptr;
    // The pointer leads into the library just freed, so it has to go with it.
    M.AlphaBlend = nullptr;
}

HBRUSH cxHalfToneBrush()
{
    return M.HalfTone;
}

HBRUSH cxSysColorBrush(int Index)
{
    // The size test also covers the time before the start and after the stop, when the list is
    // empty.
    return Index >= 0 && Index < static_cast<int>(M.SysBrushes.size()) ? M.SysBrushes[Index] : nullptr;
}
