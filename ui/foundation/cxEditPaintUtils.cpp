/*
 * Supplies solid brushes by colour and uses them to draw the arrows, lines, glyphs and see-through
 * backgrounds of editors. GetSolidBrush takes system colours from the system table and sends other
 * colours to one cache held in module state. StartEditPaintUtilities makes that cache and
 * StopEditPaintUtilities destroys it; outside that span non-system colours get a null brush. Code
 * that keeps a cached brush while asking for further colours needs a TcxSolidBrushPaintScope,
 * since a miss in a full cache could otherwise delete the brush still in use.
 */
#include "ui/foundation/cxEditPaintUtils.h"

#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Kernel.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/SysColors.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

struct TEditPaintModule {
    std::unique_ptr<TcxSolidBrushCache> Cache;
    bool HotLightAvailable = false;
};
TEditPaintModule M;

// Both ends are included, which gives indices 0 to 30: 0xFF00000F becomes system colour 15 in
// GetSolidBrush.
constexpr uint32_t FirstSystemColor = 0xFF000000u, LastSystemColor = 0xFF00001Eu;

}  // namespace

// ---- the brush cache ------------------------------------------------------------------

TcxSolidBrushCache::TcxSolidBrushCache(int AMaxDepth)
    : FMaxDepth(AMaxDepth), FColors(AMaxDepth), FBrushes(AMaxDepth), FUseCounts(AMaxDepth),
      FNotifier(std::make_unique<TcxSystemPaletteChangedNotifier>(true))
{
    // Brushes are made from resolved RGB values, so a palette change can leave a stored brush with
    // an outdated colour; the next GetBrush builds a new one.
    FNotifier->OnSystemPaletteChanged = [this] { FreeBrushes(); };
}

TcxSolidBrushCache::~TcxSolidBrushCache()
{
    // The notifier's callback uses this object, so it goes first. Depth is then forced to zero,
    // which makes Release delete at once and lets EndPaint empty the retired list even if a
    // bracket was still open.
    FNotifier.reset();
    FPaintDepth = 0;
    FreeBrushes();
    EndPaint();
}

void TcxSolidBrushCache::Release(HBRUSH Brush)
{
    if (FPaintDepth > 0)
        FRetired.push_back(Brush);
    else
        DeleteObject(Brush);
}

// The vectors keep their size and old contents; GetBrush does not read a slot at FDepth or beyond
// until it has written it again.
void TcxSolidBrushCache::FreeBrushes()
{
    for (int i = 0; i < FDepth; ++i) Release(FBrushes[i]);
    FDepth = 0;
}

// Nested brackets only lower the count. A call with no bracket open leaves it at zero and still
// empties the list, which the destructor uses.
void TcxSolidBrushCache::EndPaint()
{
    if (FPaintDepth > 0) --FPaintDepth;
    if (FPaintDepth > 0) return;
    for (HBRUSH Brush : FRetired) DeleteObject(Brush);
    FRetired.clear();
}

// Binary search over the first FDepth slots, which stay sorted by the unsigned colour value
// without duplicates; the three vectors move in step. Outside a paint bracket the returned handle
// may be deleted by the next call that misses in a full cache.
HBRUSH TcxSolidBrushCache::GetBrush(TColor Color)
{
    const uint32_t Key = static_cast<uint32_t>(Color);
    auto Begin = FColors.begin();
    int Pos = static_cast<int>(
        std::lower_bound(Begin, Begin + FDepth, Key,
                         [](TColor C, uint32_t K) { return static_cast<uint32_t>(C) < K; }) - Begin);
    if (Pos < FDepth && static_cast<uint32_t>(FColors[Pos]) == Key) {
        ++FUseCounts[Pos];
        return FBrushes[Pos];
    }
    // On equal counts the lowest colour goes. With room for three, colours 10, 20, 30 and counts
    // 5, 0, 2, a request for 25 finds Pos 2; 20 is removed, 10 and 30 close up, and Pos drops to 1
    // because the gap lay before it. The result is 10, 25, 30.
    if (FDepth == FMaxDepth) {
        int Victim = static_cast<int>(std::min_element(FUseCounts.begin(), FUseCounts.begin() + FDepth) -
                                      FUseCounts.begin());
        Release(FBrushes[Victim]);
        for (int i = Victim; i < FDepth - 1; ++i) {
            FColors[i] = FColors[i + 1];
            FBrushes[i] = FBrushes[i + 1];
            FUseCounts[i] = FUseCounts[i + 1];
        }
        --FDepth;
        if (Victim < Pos) --Pos;
    }
    for (int i = FDepth; i > Pos; --i) {
        FColors[i] = FColors[i - 1];
        FBrushes[i] = FBrushes[i - 1];
        FUseCounts[i] = FUseCounts[i - 1];
    }
    ++FDepth;
    FColors[Pos] = Color;
    FBrushes[Pos] = CreateSolidBrush(ColorToRGB(Color));
    // Hits are counted, not requests, so a new colour starts at 0 and is among the first to go
    // until it is asked for again.
    FUseCounts[Pos] = 0;
    return FBrushes[Pos];
}

TcxSolidBrushCache* SolidBrushCache()
{
    return M.Cache.get();
}

TcxSolidBrushPaintScope::TcxSolidBrushPaintScope()
{
    if (M.Cache) M.Cache->BeginPaint();
}

TcxSolidBrushPaintScope::~TcxSolidBrushPaintScope()
{
    if (M.Cache) M.Cache->EndPaint();
}

HBRUSH GetSolidBrush(TColor Color)
{
    const uint32_t Key = static_cast<uint32_t>(Color);
    if (Key >= FirstSystemColor && Key <= LastSystemColor)
        return cxSysColorBrush(static_cast<int>(Key - FirstSystemColor));
    return M.Cache ? M.Cache->GetBrush(Color) : nullptr;
}

HBRUSH GetCanvasSolidBrush(TcxCanvas*, TColor Color)
{
    return GetSolidBrush(Color);
}

HBRUSH GetCanvasSolidBrush(TCanvas*, TColor Color)
{
    return GetSolidBrush(Color);
}

void FillRectWithBrush(HDC DC, const TRect& R, HBRUSH Brush)
{
    RECT Rc = R;
    FillRect(DC, &Rc, Brush);
}

void FillSolidRect(TcxCanvas* Canvas, const TRect& R, TColor Color)
{
    FillRectWithBrush(Canvas->GetHandle(), R, GetSolidBrush(Color));
}

// Inner must lie inside R. The four bands do not overlap: for R (0, 0, 10, 10) and Inner (2, 3, 8,
// 9) the top and bottom bands take the full width, and the side bands cover y 3 to 9.
void FillRectAroundRectWithBrush(TcxCanvas* Canvas, const TRect& R, const TRect& Inner, HBRUSH Brush)
{
    if (RectIsEmpty(R) || R == Inner) return;
    HDC DC = Canvas->GetHandle();
    if (RectIsEmpty(Inner)) {
        FillRectWithBrush(DC, R, Brush);
        return;
    }
    FillRectWithBrush(DC, Rect(R.left, R.top, R.right, Inner.top), Brush);
    FillRectWithBrush(DC, Rect(R.left, Inner.top, Inner.left, Inner.bottom), Brush);
    FillRectWithBrush(DC, Rect(Inner.right, Inner.top, R.right, Inner.bottom), Brush);
    FillRectWithBrush(DC, Rect(R.left, Inner.bottom, R.right, R.bottom), Brush);
}

// ---- arrows and lines ----------------------------------------------------------------

TSize ArrowSizeForButton(const TSize& ButtonSize, TcxArrowDirection Direction)
{
    // The base is made odd so that the point can be one centred pixel. For a 16 by 20 button S is
    // 16 and the base 7, so an up or down arrow is 7 by 4; with S 17 the base 8 becomes 9 and the
    // arrow 9 by 5.
    int S = std::min(ButtonSize.cx, ButtonSize.cy);
    int B = (S - 1) / 2;
    if (B % 2 == 0) ++B;
    if (Direction == adUp || Direction == adDown) return TSize{B, B / 2 + 1};
    return TSize{B / 2 + 1, B};
}

// ArrowSize is the number of one-pixel strips from point to base, the base being 2 * ArrowSize - 1
// long: size 4 pointing up gives strips 1, 3, 5 and 7 pixels wide. The whole area, both arrows
// included, is centred in R but not clipped to it.
void DrawArrowTriangles(TcxCanvas* Canvas, int ArrowSize, const TRect& R, TcxArrowDirection Direction,
                        bool TwoArrows, bool Pressed, TColor Color)
{
    const int N = TwoArrows ? 2 : 1;
    const bool Vertical = Direction == adUp || Direction == adDown;
    const int AreaW = Vertical ? 2 * ArrowSize - 1 : N * ArrowSize;
    const int AreaH = Vertical ? N * ArrowSize : 2 * ArrowSize - 1;
    int X = R.left + (R.Width() - AreaW) / 2;
    int Y = R.top + (R.Height() - AreaH) / 2;
    if (Pressed) {
        ++X;
        ++Y;
    }
    HDC DC = Canvas->GetHandle();
    HBRUSH Brush = GetSolidBrush(Color);
    const int Long = 2 * ArrowSize - 1;
    for (int Arrow = 0; Arrow < N; ++Arrow) {
        for (int i = 0; i < ArrowSize; ++i) {
            switch (Direction) {
            case adUp:
                FillRectWithBrush(DC, Rect(X + ArrowSize - 1 - i, Y + i, X + ArrowSize + i, Y + i + 1), Brush);
                break;
            case adDown:
                FillRectWithBrush(DC, Rect(X + i, Y + i, X + Long - i, Y + i + 1), Brush);
                break;
            case adLeft:
                FillRectWithBrush(DC, Rect(X + i, Y + ArrowSize - 1 - i, X + i + 1, Y + ArrowSize + i), Brush);
                break;
            case adRight:
                FillRectWithBrush(DC, Rect(X + i, Y + i, X + i + 1, Y + Long - i), Brush);
                break;
            }
        }
        if (Vertical)
            Y += ArrowSize;
        else
            X += ArrowSize;
    }
}

// Count is the index of the last point, so Points must hold Count + 1 entries. With the brush, a
// segment that is not horizontal is filled as a vertical run at its first point's x, so slanted
// segments must not be passed.
void DrawOrthogonalPolyline(TcxCanvas* Canvas, const TPoint* Points, int Count, TColor Color, bool UseBrush)
{
    if (Count < 0) return;
    if (!UseBrush) {
        Canvas->GetPen()->SetColor(Color);
        Canvas->Polyline(Points, Count + 1);
        // GDI's Polyline leaves out the last pixel.
        Canvas->SetPixel(Points[Count].x, Points[Count].y, Color);
        return;
    }
    HDC DC = Canvas->GetHandle();
    HBRUSH Brush = GetSolidBrush(Color);
    // A run holds its first point and leaves its last to the next run or the final fill. Going
    // left from x 5 to 2, the rectangle spans 3 to 6 with the right edge excluded: pixels 3, 4 and
    // 5.
    for (int i = 0; i < Count; ++i) {
        const TPoint A = Points[i], B = Points[i + 1];
        TRect Run;
        if (A.y == B.y)
            Run = A.x <= B.x ? Rect(A.x, A.y, B.x, A.y + 1) : Rect(B.x + 1, A.y, A.x + 1, A.y + 1);
        else
            Run = A.y <= B.y ? Rect(A.x, A.y, A.x + 1, B.y) : Rect(A.x, B.y + 1, A.x + 1, A.y + 1);
        FillRectWithBrush(DC, Run, Brush);
    }
    const TPoint Last = Points[Count];
    FillRectWithBrush(DC, Rect(Last.x, Last.y, Last.x + 1, Last.y + 1), Brush);
}

// R shrinks after all the drawing, so one side does not shift another. R (0, 0, 10, 10) with
// Borders 15 gets lines at 0 and 9 and comes back as (1, 1, 9, 9).
void DrawBorderLines(TcxCanvas* Canvas, TRect& R, int Borders, TColor Color)
{
    auto Line = [&](int X1, int Y1, int X2, int Y2) {
        TPoint P[2] = {{X1, Y1}, {X2, Y2}};
        DrawOrthogonalPolyline(Canvas, P, 1, Color, true);
    };
    const int Right = R.right - 1, Bottom = R.bottom - 1;
    if (Borders & 1) Line(R.left, R.top, R.left, Bottom);
    if (Borders & 4) Line(Right, R.top, Right, Bottom);
    if (Borders & 2) Line(R.left, R.top, Right, R.top);
    if (Borders & 8) Line(R.left, Bottom, Right, Bottom);
    if (Borders & 1) ++R.left;
    if (Borders & 4) --R.right;
    if (Borders & 2) ++R.top;
    if (Borders & 8) --R.bottom;
}

// ---- glyphs and images -------------------------------------------------------------

void DrawTransparentGlyph(TCanvas* Canvas, int X, int Y, TBitmap* Glyph, bool Enabled, TColor BkColor,
                          TBitmap* BackgroundBitmap)
{
    const int W = Glyph->GetWidth(), H = Glyph->GetHeight();
    const TRect GlyphRect = Rect(0, 0, W, H);
    // The brush is clear when the background must show through and takes BkColor otherwise.
    // Enabled or not, the glyph is drawn onto BackgroundBitmap itself before that is copied to the
    // canvas, so the caller's bitmap comes back changed.
    if (Enabled) {
        TBrush* Brush = BackgroundBitmap ? BackgroundBitmap->GetCanvas()->GetBrush() : Canvas->GetBrush();
        const TBrushStyle OldStyle = Brush->GetStyle();
        auto Restore = guard::on_exit([&] { Brush->SetStyle(OldStyle); });
        if (BackgroundBitmap || BkColor == clNone)
            Brush->SetStyle(bsClear);
        else
            Brush->SetColor(BkColor);
        if (BackgroundBitmap) {
            BackgroundBitmap->GetCanvas()->BrushCopy(GlyphRect, Glyph, GlyphRect, Glyph->GetTransparentColor());
            Canvas->Draw(X, Y, BackgroundBitmap);
        } else {
            Canvas->BrushCopy(Rect(X, Y, X + W, Y + H), Glyph, GlyphRect, Glyph->GetTransparentColor());
        }
        return;
    }
    TImageList Images(W, H);
    Images.AddMasked(Glyph, Glyph->GetTransparentColor());
    if (!BackgroundBitmap && BkColor != clNone) {
        TBitmap Buffer;
        Buffer.SetSize(W, H);
        FillRectWithBrush(Buffer.GetCanvas()->GetHandle(), GlyphRect, GetSolidBrush(BkColor));
        Images.Draw(Buffer.GetCanvas(), 0, 0, 0, false);
        Canvas->Draw(X, Y, &Buffer);
    } else if (BackgroundBitmap) {
        Images.Draw(BackgroundBitmap->GetCanvas(), 0, 0, 0, false);
        Canvas->Draw(X, Y, BackgroundBitmap);
    } else {
        Images.Draw(Canvas, X, Y, 0, false);
    }
}

void DrawTransparentGlyph(TcxCanvas* Canvas, int X, int Y, TBitmap* Glyph, bool Enabled, TColor BkColor,
                          TBitmap* BackgroundBitmap)
{
    DrawTransparentGlyph(Canvas->GetCanvas(), X, Y, Glyph, Enabled, BkColor, BackgroundBitmap);
}

// A Buffer from the caller must already hold the background: BkColor fills the temporary bitmap
// alone, and the image is drawn onto Buffer itself. Of R just the top left corner is used; nothing
// is stretched or clipped to it.
void DrawImageListItem(TcxCanvas* Canvas, TCustomImageList* Images, int Index, const TRect& R, TColor BkColor,
                       bool Enabled, TBitmap* Buffer)
{
    std::unique_ptr<TBitmap> Own;
    TBitmap* Bitmap = Buffer;
    if (!Bitmap) {
        Own = std::make_unique<TBitmap>();
        Own->SetSize(Images->GetWidth(), Images->GetHeight());
        FillRectWithBrush(Own->GetCanvas()->GetHandle(), Rect(0, 0, Images->GetWidth(), Images->GetHeight()),
                          GetSolidBrush(BkColor));
        Bitmap = Own.get();
    }
    Images->Draw(Bitmap->GetCanvas(), 0, 0, Index, Enabled);
    Canvas->Draw(R.left, R.top, Bitmap);
}

bool IsGlyphAssigned(TBitmap* Glyph)
{
    return Glyph && !Glyph->GetEmpty() && Glyph->GetWidth() > 0 && Glyph->GetHeight() > 0;
}

bool IsImageListAssigned(TCustomImageList* Images)
{
    return Images && Images->GetWidth() > 0 && Images->GetHeight() > 0;
}

// ---- the parent under a transparent control ---------------------------------------

namespace {

// Paints Window into DC with the window origin moved by Offset, then the
// window controls beneath StopAt (all of them when StopAt is nullptr) that
// meet Area. Area is in logical coordinates of the origin BaseOrg.
void PaintWindowInto(TWinControl* Window, HDC DC, const TPoint& Offset, const TRect& Area, const POINT& BaseOrg,
                     TControl* StopAt, TCanvas* Lockable)
{
    // The guards undo what is done to DC and to the paint-copy state, so the next sibling starts
    // from the same origin and clip.
    if (!Window->HandleAllocated()) return;
    HRGN Shape = CreateRectRgn(0, 0, 0, 0);
    auto FreeShape = guard::on_exit([&] { DeleteObject(Shape); });
    const int ShapeKind = GetWindowRgn(Window->GetHandle(), Shape);
    if (ShapeKind == NULLREGION) return;
    const int Saved = SaveDC(DC);
    Window->ControlState.Include(csPaintCopy);
    auto Undo = guard::on_exit([&] {
        Window->ControlState.Exclude(csPaintCopy);
        RestoreDC(DC, Saved);
    });
    POINT Old;
    OffsetWindowOrgEx(DC, Offset.x, Offset.y, &Old);
    POINT Org;
    GetWindowOrgEx(DC, &Org);
    // GetWindowRgn reports RGN_ERROR for a window without a region, and then the window rectangle
    // is the clip. A region is in window coordinates while clip regions are in device units, hence
    // the shift by the negative origin.
    if (ShapeKind != RGN_ERROR) {
        OffsetRgn(Shape, -Org.x, -Org.y);
        ExtSelectClipRgn(DC, Shape, RGN_AND);
    } else {
        IntersectClipRect(DC, 0, 0, Window->GetWidth(), Window->GetHeight());
    }
    // StopAt is set for the parent alone, whose painting starts at its client area. Nested
    // controls start at their outer bounds, so their edge is drawn here, and origin and clip then
    // move in to what DrawEdge left.
    if (StopAt == nullptr) {
        const LONG ExStyle = GetWindowLong(Window->GetHandle(), GWL_EXSTYLE);
        const LONG Style = GetWindowLong(Window->GetHandle(), GWL_STYLE);
        RECT Edge{0, 0, Window->GetWidth(), Window->GetHeight()};
        bool Framed = true;
        if (ExStyle & WS_EX_CLIENTEDGE)
            DrawEdge(DC, &Edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        else if (Style & WS_BORDER)
            DrawEdge(DC, &Edge, BDR_RAISEDOUTER | BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | BF_MONO);
        else
            Framed = false;
        if (Framed) {
            OffsetWindowOrgEx(DC, -Edge.left, -Edge.top, nullptr);
            IntersectClipRect(DC, 0, 0, Edge.right - Edge.left, Edge.bottom - Edge.top);
        }
    }
    // The lock is released before the loop below, as a nested call takes it for itself.
    if (Lockable) Lockable->Lock();
    {
        auto Unlock = guard::on_exit([&] {
            if (Lockable) Lockable->Unlock();
        });
        Window->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
        Window->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    }
    for (TControl* Child : Window->GetControls()) {
        if (Child == StopAt) break;
        auto* Win = dynamic_cast<TWinControl*>(Child);
        if (!Win || !Win->GetVisible()) continue;
        POINT Now;
        GetWindowOrgEx(DC, &Now);
        // Brings the child's bounds into the coordinates of Area: with BaseOrg at 0 and the
        // current origin at 10, a child at x 30 lands at 20.
        TRect Bounds = RectOffset(Win->GetBoundsRect(), BaseOrg.x - Now.x, BaseOrg.y - Now.y);
        TRect Meet;
        if (!IntersectRect(&Meet, &Bounds, &Area)) continue;
        PaintWindowInto(Win, DC, TPoint{-Win->GetLeft(), -Win->GetTop()}, Area, BaseOrg, nullptr, Lockable);
    }
}

}  // namespace

void DrawTransparentBackground(TControl* Control, TcxCanvas* Canvas, const TRect& R)
{
    TWinControl* Parent = Control->GetParent();
    if (!Parent) return;
    TRect Moved = R;
    // For a control at (10, 20) and R starting at (0, 0), the parent is painted with its point
    // (10, 20) at the canvas origin.
    Moved = RectOffset(Moved, Control->GetLeft(), Control->GetTop());
    HDC DC = Canvas->GetHandle();
    POINT BaseOrg;
    GetWindowOrgEx(DC, &BaseOrg);
    const TRect Area = Rect(BaseOrg.x, BaseOrg.y, BaseOrg.x + R.Width(), BaseOrg.y + R.Height());
    PaintWindowInto(Parent, DC, TPoint{Moved.left, Moved.top}, Area, BaseOrg, Control, Canvas->GetCanvas());
}

// ---- small helpers -----------------------------------------------------------------

void CenterSizeInRect(const TRect& R, const TSize& Size, int& X, int& Y, bool Pressed)
{
    X = R.left + (R.Width() - Size.cx) / 2;
    Y = R.top + (R.Height() - Size.cy) / 2;
    // The pressed shift happens only where the item stays inside R: size 4 in width 10 goes from 3
    // to 4, size 10 stays at 0.
    if (Pressed) {
        if (X + Size.cx < R.right) ++X;
        if (Y + Size.cy < R.bottom) ++Y;
    }
}

TcxLookAndFeelPainterClass GetLookAndFeelPainterClass(bool NativeStyle, TcxLookAndFeelKind Kind)
{
    if (NativeStyle && AreThemeClassesAvailable({})) return PainterClassOf<TcxWinXPLookAndFeelPainter>();
    switch (Kind) {
    case lfFlat: return PainterClassOf<TcxFlatLookAndFeelPainter>();
    case lfUltraFlat: return PainterClassOf<TcxUltraFlatLookAndFeelPainter>();
    case lfOffice11: return PainterClassOf<TcxOffice11LookAndFeelPainter>();
    case lfStandard: break;
    }
    return PainterClassOf<TcxStandardLookAndFeelPainter>();
}

TColor SystemHotTrackColor()
{
    // 0xFF0000 is pure blue, as colours keep red in the lowest byte. It is also the answer before
    // StartEditPaintUtilities has set the flag.
    return M.HotLightAvailable ? static_cast<TColor>(GetSysColor(COLOR_HOTLIGHT)) : static_cast<TColor>(0xFF0000);
}

String StripAccelerators(const String& S)
{
    String Result;
    Result.reserve(S.size());
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] != '&') {
            Result += S[i];
        } else if (i + 1 == S.size()) {
            Result += '_';
        } else {
            // The character after a prefix is taken as it is, so "&&" gives one "&".
            Result += S[++i];
        }
    }
    return Result;
}

TColor GetEditHighlightBorderColor(bool Office11)
{
    return Office11 ? Office11HighlightBorderColor : clHighlight;
}

// An unpressed button is taken as hot; the normal state has no answer here.
TColor GetUltraFlatButtonColor(bool Pressed, bool Office11)
{
    TcxLookAndFeelPainterClass Painter = Office11 ? PainterClassOf<TcxOffice11LookAndFeelPainter>()
                                                  : PainterClassOf<TcxUltraFlatLookAndFeelPainter>();
    return Painter->ButtonFaceColor(Pressed ? cxbsPressed : cxbsHot);
}

// ---- start and end -----------------------------------------------------------------

void StartEditPaintUtilities()
{
    OSVERSIONINFO Info;
    GetVersionEx(&Info);
    const bool Win9x = Info.dwPlatformId == 1;  // the 9x family
    const bool NT = Info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    M.HotLightAvailable = (Win9x && Info.dwMinorVersion > 0) || (NT && Info.dwMajorVersion == 5);
    M.Cache = std::make_unique<TcxSolidBrushCache>(128);
}

void StopEditPaintUtilities()
{
    // Retired brushes go too, so a handle got earlier for a non-system colour must not be used
    // after this.
    M.Cache.reset();
}
