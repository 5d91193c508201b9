/*
 * Draws text, frames, tiled fills, glyphs and rotated bitmaps through one platform canvas and its
 * GDI device context. Asking for the context's handle also selects the font, pen and brush, so the
 * text methods do that just before they measure or draw. The frame methods reduce to strips
 * painted by FillRect, which can then take the painted area out of the clip region through
 * SetClipRegion. Rectangles are in the caller's coordinates, while clip regions are held in device
 * coordinates, so the region methods shift by the device origin on the way in and out. Several
 * methods leave the brush or font changed, and callers have to allow for that.
 */
#include "ui/foundation/cxCanvas.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/ImgList.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/Text.h"

// Left and top alignment have no branch here because DT_LEFT and DT_TOP are zero. An ampersand is
// drawn as it stands unless ctfShowPrefix clears DT_NOPREFIX again.
UINT CanvasTextFlagsToDrawTextFlags(unsigned Flags)
{
    UINT result = DT_NOPREFIX;
    if (Flags & ctfAlignRight) result |= DT_RIGHT;
    if (Flags & ctfAlignHCenter) result |= DT_CENTER;
    if (Flags & ctfAlignBottom) result |= DT_BOTTOM;
    if (Flags & ctfAlignVCenter) result |= DT_VCENTER;
    if (Flags & ctfSingleLine) result |= DT_SINGLELINE;
    if (Flags & ctfNoClip) result |= DT_NOCLIP;
    if (Flags & ctfExpandTabs) result |= DT_EXPANDTABS;
    if (Flags & ctfShowPrefix) result &= ~DT_NOPREFIX;
    if (Flags & ctfWordBreak) {
        result |= DT_WORDBREAK;
        // DT_EDITCONTROL lets a word wider than the rectangle break between characters;
        // ctfDontBreakChars keeps such a word whole.
        if (!(Flags & ctfDontBreakChars)) result |= DT_EDITCONTROL;
    }
    if (Flags & ctfEndEllipsis) result |= DT_END_ELLIPSIS;
    if (Flags & ctfCalcRect) result |= DT_CALCRECT;
    if (Flags & ctfPathEllipsis) result |= DT_PATH_ELLIPSIS;
    return result;
}

namespace {

// Division that rounds toward minus infinity, so that the tile grid goes on
// left of and above the origin.
int FloorDiv(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

void TcxCanvas::MakeFontCurrent()
{
    // Asking for the handle selects the canvas's font, pen and brush.
    FCanvas->GetHandle();
}

void TcxCanvas::ExcludeClipRect(const TRect& R)
{
    ::ExcludeClipRect(GetHandle(), R.left, R.top, R.right, R.bottom);
}

void TcxCanvas::IntersectClipRect(const TRect& R)
{
    ::IntersectClipRect(GetHandle(), R.left, R.top, R.right, R.bottom);
}

bool TcxCanvas::RectVisible(const TRect& R)
{
    return ::RectVisible(GetHandle(), &R);
}

TPoint TcxCanvas::ReadWindowOrigin()
{
    TPoint p;
    GetWindowOrgEx(GetHandle(), &p);
    return p;
}

void TcxCanvas::WriteWindowOrigin(const TPoint& P)
{
    SetWindowOrgEx(GetHandle(), P.x, P.y, nullptr);
}

TPoint TcxCanvas::GetViewportOrigin()
{
    TPoint p;
    GetViewportOrgEx(GetHandle(), &p);
    return p;
}

// For a window origin of (10, 0) and a viewport origin of (0, 0) this gives (-10, 0): the caller's
// x = 10 lands on device x = 0. Adding the result turns caller coordinates into device
// coordinates, as SetClipRegion does.
TPoint TcxCanvas::GetDeviceOrigin()
{
    const TPoint window = ReadWindowOrigin(), viewport = GetViewportOrigin();
    return MakePoint(viewport.x - window.x, viewport.y - window.y);
}

void TcxCanvas::SetBrushColor(TColor Value)
{
    // A system colour is taken at its value now: a brush made before the
    // system colours changed would otherwise go on painting the old one.
    if ((Value & clSystemColor) == clSystemColor) Value = static_cast<TColor>(ColorToRGB(Value));
    if (GetBrush()->GetColor() != Value) GetBrush()->SetColor(Value);
}

void TcxCanvas::FillRect(const TRect& R, TBitmap* Bitmap, bool ExcludeRect)
{
    // An empty R also skips the clip change at the end.
    if (RectIsEmpty(R)) return;
    if (!Bitmap || Bitmap->GetEmpty()) {
        FCanvas->FillRect(R);
    } else {
        const int w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
        // Right and bottom lie outside the rectangle, hence the - 1. With tiles 16 high and R from
        // 20 to 48, the rows are 1 and 2; dividing 48 itself would add row 3, which has nothing to
        // draw.
        for (int row = FloorDiv(R.top, h); row <= FloorDiv(R.bottom - 1, h); ++row)
            for (int col = FloorDiv(R.left, w); col <= FloorDiv(R.right - 1, w); ++col) {
                TRect part;
                if (!IntersectRects(part, MakeBounds(col * w, row * h, w, h), R)) continue;
                // Subtracting the tile's corner gives the matching place inside the bitmap: a part
                // starting at x = 20 in column 1 of 16-wide tiles is read from x = 4.
                FCanvas->CopyRect(part, Bitmap->GetCanvas(), RectOffset(part, -col * w, -row * h));
            }
    }
    // The new region is handed over with DestroyRegion true, so it must not be freed here. Later
    // drawing then leaves R untouched until the clip region changes again.
    if (ExcludeRect) SetClipRegion(new TcxRegion(R), rcmSubtract, true, true);
}

void TcxCanvas::FrameRect(const TRect& R, TColor Color, int LineWidth, TcxBorders Borders, bool ExcludeFrame)
{
    if (RectIsEmpty(R)) return;
    // clDefault paints the frame with whatever brush the caller has set.
    if (Color != clDefault) SetBrushColor(Color);
    // The left and right strips take the full height, so they own the corners. With ExcludeFrame
    // each strip leaves the clip region once painted, and the top and bottom strips then no longer
    // touch those corners.
    if (Borders.Contains(bLeft))
        FillRect(MakeRect(R.left, R.top, std::min<int>(R.left + LineWidth, R.right), R.bottom), nullptr, ExcludeFrame);
    if (Borders.Contains(bRight))
        FillRect(MakeRect(std::max<int>(R.right - LineWidth, R.left), R.top, R.right, R.bottom), nullptr, ExcludeFrame);
    if (Borders.Contains(bTop))
        FillRect(MakeRect(R.left, R.top, R.right, std::min<int>(R.top + LineWidth, R.bottom)), nullptr, ExcludeFrame);
    if (Borders.Contains(bBottom))
        FillRect(MakeRect(R.left, std::max<int>(R.bottom - LineWidth, R.top), R.right, R.bottom), nullptr, ExcludeFrame);
}

void TcxCanvas::FrameAndFillRect(const TRect& R, const TcxViewParams& ViewParams, bool ExcludeRect, int LineWidth,
                                 TColor FrameColor, TcxBorders Borders)
{
    // The frame has to come first: with FrameColor clDefault it uses the caller's brush colour,
    // which the fill below replaces.
    FrameRect(R, FrameColor, LineWidth, Borders, ExcludeRect);
    // Only the sides that have a border move in by LineWidth, so the fill reaches R's edge where
    // no frame was drawn.
    TRect inside = RectInflateSides(R, Borders.Contains(bLeft) ? -LineWidth : 0,
                                    Borders.Contains(bTop) ? -LineWidth : 0, Borders.Contains(bRight) ? -LineWidth : 0,
                                    Borders.Contains(bBottom) ? -LineWidth : 0);
    GetBrush()->SetColor(ViewParams.Color);
    FillRect(inside, ViewParams.Bitmap, ExcludeRect);
}

// The order of the strips decides the corners: right is painted over top and bottom over left, so
// with all borders the top right and bottom left corners show RightBottomColor. Unlike in
// FrameRect the strips are not limited to R, so R should be at least LineWidth wide and high.
void TcxCanvas::DrawComplexFrame(const TRect& R, TColor LeftTopColor, TColor RightBottomColor, TcxBorders Borders,
                                 int LineWidth)
{
    if (Borders.Contains(bLeft)) {
        SetBrushColor(LeftTopColor);
        FillRect(MakeRect(R.left, R.top, R.left + LineWidth, R.bottom));
    }
    if (Borders.Contains(bTop)) {
        SetBrushColor(LeftTopColor);
        FillRect(MakeRect(R.left, R.top, R.right, R.top + LineWidth));
    }
    if (Borders.Contains(bRight)) {
        SetBrushColor(RightBottomColor);
        FillRect(MakeRect(R.right - LineWidth, R.top, R.right, R.bottom));
    }
    if (Borders.Contains(bBottom)) {
        SetBrushColor(RightBottomColor);
        FillRect(MakeRect(R.left, R.bottom - LineWidth, R.right, R.bottom));
    }
}

// One call paints a single ring one pixel wide; Outer only picks the pair of colours and does not
// move R.
void TcxCanvas::DrawEdge(const TRect& R, bool Sunken, bool Outer, TcxBorders Borders)
{
    TColor leftTop, rightBottom;
    if (Sunken) {
        leftTop = Outer ? clBtnShadow : cl3DDkShadow;
        rightBottom = Outer ? clBtnHighlight : cl3DLight;
    } else {
        leftTop = Outer ? cl3DLight : clBtnHighlight;
        rightBottom = Outer ? cl3DDkShadow : clBtnShadow;
    }
    DrawComplexFrame(R, leftTop, rightBottom, Borders, 1);
}

void TcxCanvas::DrawFocusRect(const TRect& R)
{
    // The focus rectangle is combined with the pixels beneath by XOR, so the context's colours
    // affect its pattern, and a second call on the same R removes it. The brush and font keep
    // these colours afterwards.
    SetBrushColor(clWhite);
    GetFont()->SetColor(clBlack);
    MakeFontCurrent();
    FCanvas->DrawFocusRect(R);
}

void TcxCanvas::InvertRect(const TRect& R)
{
    // cmDstInvert ignores the source pixels, so the canvas can serve as its own source. The copy
    // mode ends as cmSrcCopy, whatever it was before.
    FCanvas->CopyMode = cmDstInvert;
    FCanvas->CopyRect(R, FCanvas, R);
    FCanvas->CopyMode = cmSrcCopy;
}

// Multi-line text, prefixes and ellipses go through the system's DrawText; plain single-line text
// is placed by hand and put out with ExtTextOut. R is a copy, so the caller's rectangle stays as
// it was.
void TcxCanvas::DrawText(const String& Text, TRect R, unsigned Flags, bool Enabled)
{
    if (Text.empty()) return;
    const bool multiLine = !(Flags & ctfSingleLine);
    const bool throughDrawText = multiLine || (Flags & (ctfShowPrefix | ctfEndEllipsis | ctfPathEllipsis));
    const TSize extent = TextExtent(Text);
    // Text smaller than R both ways needs no clipping. The strict comparison leaves the spare
    // pixel that the embossed look takes up.
    if (extent.cx < RectWidth(R) && extent.cy < RectHeight(R)) Flags |= ctfNoClip;

    UINT drawFlags = 0, options = 0;
    if (throughDrawText) {
        // The system aligns to the bottom or middle only for single lines, so for several lines
        // R.top is moved instead. Bottom wins when both flags are set.
        if (multiLine && (Flags & (ctfAlignBottom | ctfAlignVCenter)))
            AlignMultiLineTextRectVertically(R, Text, Flags & ctfDontBreakChars, Enabled, Flags & ctfShowPrefix,
                                             Flags & ctfWordBreak, (Flags & ctfAlignBottom) ? 1 : 2);
        drawFlags = CanvasTextFlagsToDrawTextFlags(Flags);
    } else {
        // Disabled text is one pixel larger each way. With R.right = 100 and text 30 wide, right
        // alignment puts R.left at 69: the shadow starts there and the highlight at 70, ending at
        // the edge.
        const int extra = Enabled ? 0 : 1;
        // Text too wide for R stays at its left edge whatever the alignment, so its beginning
        // remains visible.
        if (extent.cx < RectWidth(R)) {
            const unsigned h = Flags & (ctfAlignLeft | ctfAlignRight | ctfAlignHCenter);
            if (h == ctfAlignRight)
                R.left = R.right - extent.cx - extra;
            else if (h == ctfAlignHCenter)
                R.left = (R.left + R.right - extent.cx) / 2;
        }
        if (extent.cy < RectHeight(R)) {
            const unsigned v = Flags & (ctfAlignTop | ctfAlignBottom | ctfAlignVCenter);
            if (v == ctfAlignBottom)
                R.top = R.bottom - extent.cy - extra;
            else if (v == ctfAlignVCenter)
                R.top = (R.top + R.bottom - extent.cy) / 2;
        }
        options = (Flags & ctfNoClip) ? 0 : ETO_CLIPPED;
    }
    // The handle is asked for on each pass because the font colour changes between the two. r is
    // taken by value, so nothing the system writes into it reaches the second pass.
    auto output = [&](TRect r) {
        MakeFontCurrent();
        if (throughDrawText)
            ::DrawText(GetHandle(), Text, &r, drawFlags);
        else
            ExtTextOut(GetHandle(), r.left, r.top, options, &r, Text);
    };

    const TBrushStyle brushStyle = GetBrush()->GetStyle();
    const TColor fontColor = GetFont()->GetColor();
    if (!Enabled) {
        // Embossed: the highlight one pixel down and right, then the shadow.
        ++R.left;
        ++R.top;
        // With a solid brush the second pass would paint its background over the highlight.
        GetBrush()->SetStyle(bsClear);
        GetFont()->SetColor(clBtnHighlight);
        output(R);
        // Only left and top were moved before, so (0, 0, 50, 20) gives (1, 1, 50, 20) for the
        // highlight and (0, 0, 49, 19) for the shadow. Both are the same size, and the lines
        // therefore break alike.
        R = RectOffset(R, -1, -1);
        GetFont()->SetColor(clBtnShadow);
    }
    output(R);
    if (GetBrush()->GetStyle() != brushStyle) GetBrush()->SetStyle(brushStyle);
    GetFont()->SetColor(fontColor);
}

// Replaces R with the rectangle the text needs, placed inside the old R by its alignment. If R is
// (0, 0, 100, 40) and measuring gives (0, 0, 30, 16), centring both ways moves it to (35, 12, 65,
// 28).
void TcxCanvas::CalcTextRect(const String& Text, TRect& R, unsigned Flags)
{
    const int width = RectWidth(R), height = RectHeight(R);
    const UINT flags = CanvasTextFlagsToDrawTextFlags(Flags);
    MakeFontCurrent();
    ::DrawText(GetHandle(), Text, &R, (flags & ~DT_VCENTER) | DT_CALCRECT);
    if (flags & DT_CENTER)
        R = RectOffset(R, (width - RectWidth(R)) / 2, 0);
    else if (flags & DT_RIGHT)
        R = RectOffset(R, width - RectWidth(R), 0);
    if (flags & DT_VCENTER)
        R = RectOffset(R, 0, (height - RectHeight(R)) / 2);
    else if (flags & DT_BOTTOM)
        R = RectOffset(R, 0, height - RectHeight(R));
}

void TcxCanvas::AlignMultiLineTextRectVertically(TRect& R, const String& Text, bool DontBreakChars, bool Enabled,
                                                 bool ShowPrefix, bool WordBreak, int Mode)
{
    // Any other mode leaves R alone; otherwise only R.top changes. Text taller than R moves the
    // top above where it was.
    if (Mode != 1 && Mode != 2) return;
    const int extra = Enabled ? 0 : 1;
    // Disabled text is drawn in a rectangle one pixel narrower, so it has to be measured at that
    // width to wrap the same way.
    TRect measured = MakeRect(0, 0, RectWidth(R) - extra, 0);
    unsigned flags = ctfAlignLeft | ctfAlignTop;
    if (WordBreak) flags |= ctfWordBreak;
    if (ShowPrefix) flags |= ctfShowPrefix;
    if (DontBreakChars) flags |= ctfDontBreakChars;
    CalcTextRect(Text, measured, flags);
    if (Mode == 1)
        R.top = R.bottom - RectHeight(measured) - extra;
    else
        R.top = (R.top + R.bottom - RectHeight(measured)) / 2;
}

TSize TcxCanvas::TextExtent(const String& Text)
{
    MakeFontCurrent();
    return FCanvas->TextExtent(Text);
}

// Font stays set on the canvas after the call.
int TcxCanvas::FontHeight(TFont* Font)
{
    SetFont(Font);
    return TextHeight("Qq");
}

// Bitmap is left as the caller had it. Font is the canvas's own font object, not a copy, so later
// changes to the canvas's font show through it.
void TcxCanvas::GetParams(TcxViewParams& ViewParams)
{
    ViewParams.Color = GetBrush()->GetColor();
    ViewParams.Font = GetFont();
    ViewParams.TextColor = GetFont()->GetColor();
}

void TcxCanvas::SetParams(const TcxViewParams& ViewParams)
{
    SetBrushColor(ViewParams.Color);
    if (ViewParams.Font) SetFont(ViewParams.Font);
    // Set after the font, since a font brings its own colour. Without a font in ViewParams this
    // recolours the current one.
    GetFont()->SetColor(ViewParams.TextColor);
}

void TcxCanvas::RotateBitmap(TBitmap* Bitmap, int Rotation, bool FlipVertically)
{
    if (!Bitmap || (Rotation == 0 && !FlipVertically) || Bitmap->GetEmpty()) return;
    const int w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    BITMAPINFO info;
    info.bmiHeader.biWidth = w;
    // A negative height asks for the rows from top to bottom, which the y * w + x indexing below
    // relies on.
    info.bmiHeader.biHeight = -h;
    std::vector<uint32_t> source(static_cast<size_t>(w) * h), rotated(source.size());
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, Bitmap->GetHandle(), 0, h, source.data(), &info, DIB_RGB_COLORS);
    const bool quarter = Rotation == 1 || Rotation == 2;
    const int newW = quarter ? h : w, newH = quarter ? w : h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps each source pixel to its new place. In a bitmap 3 wide and 2 high, the top
            // right pixel (2, 0) goes to (0, 0) for rotation 1 and to (1, 2) for rotation 2.
            int nx, ny;
            switch (Rotation) {
            case 1: nx = y, ny = w - 1 - x; break;
            case 2: nx = h - 1 - y, ny = x; break;
            case 3: nx = w - 1 - x, ny = h - 1 - y; break;
            default: nx = x, ny = y; break;
            }
            // The flip works on the rotated image, so it uses the new height.
            if (FlipVertically) ny = newH - 1 - ny;
            rotated[static_cast<size_t>(ny) * newW + nx] = source[static_cast<size_t>(y) * w + x];
        }
    if (quarter) {
        // A quarter turn swaps the sides. At height 0 the width can change with no pixels to carry
        // over; all of them are written below.
        Bitmap->SetHeight(0);
        Bitmap->SetWidth(newW);
        Bitmap->SetHeight(newH);
        info.bmiHeader.biWidth = newW;
        info.bmiHeader.biHeight = -newH;
    }
    SetDIBits(dc, Bitmap->GetHandle(), 0, newH, rotated.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
}

TcxRegion* TcxCanvas::CurrentClipRegion(bool ConsiderOrigin)
{
    auto* region = new TcxRegion();
    // GetClipRgn returns 1 only when a clip region is set. The large rectangle gives combining
    // something to work on, such as a subtraction.
    if (GetClipRgn(GetHandle(), region->GetHandle()) != 1) SetRectRgn(region->GetHandle(), 0, 0, 30000, 30000);
    if (ConsiderOrigin) {
        const TPoint origin = GetDeviceOrigin();
        region->Shift(-origin.x, -origin.y);
    }
    return region;
}

void TcxCanvas::SetClipRegion(TcxRegion* Region, TcxRegionCombineMode Operation, bool ConsiderOrigin,
                              bool DestroyRegion)
{
    // Combining is done on a copy of the current region in the same coordinates as Region, which
    // is then set by a second call. That call uses rcmSet, so the recursion ends there.
    if (Operation != rcmSet) {
        TcxRegion* current = CurrentClipRegion(ConsiderOrigin);
        current->CombineWith(Region, Operation, DestroyRegion);
        SetClipRegion(current, rcmSet, ConsiderOrigin, true);
        return;
    }
    const TPoint origin = ConsiderOrigin ? GetDeviceOrigin() : MakePoint(0, 0);
    Region->Shift(origin.x, origin.y);
    // The system takes a copy of the region, so Region may be freed or shifted back afterwards.
    SelectClipRgn(GetHandle(), Region->GetHandle());
    if (DestroyRegion)
        delete Region;
    else
        Region->Shift(-origin.x, -origin.y);
}

// ---- the screen canvas --------------------------------------------------------------

namespace {

// A canvas over the screen's device context, held from first use to the end.
class TScreenCanvas : public TCanvas {
public:
    ~TScreenCanvas() override
    {
        if (HDC dc = CurrentHandle()) {
            // The canvas lets go of the context before it is released, so it is not left holding a
            // dead handle.
            SetHandle(nullptr);
            ReleaseDC(nullptr, dc);
        }
    }

protected:
    void CreateHandle() override { SetHandle(GetDC(nullptr)); }
};

}  // namespace

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(new TScreenCanvas) {}

TcxScreenCanvas::~TcxScreenCanvas()
{
    // TcxCanvas does not own its canvas, so the one made in the constructor has to be freed here.
    delete GetCanvas();
}

void TcxCanvas::PaintGlyph(int X, int Y, TBitmap* Glyph, bool Enabled, TColor BackgroundColor)
{
    if (!Glyph || Glyph->GetEmpty()) return;
    const int w = Glyph->GetWidth(), h = Glyph->GetHeight();
    if (Enabled) {
        // Only the style is put back at the end; a colour set for BackgroundColor stays in the
        // brush.
        const TBrushStyle style = GetBrush()->GetStyle();
        if (BackgroundColor == clNone)
            GetBrush()->SetStyle(bsClear);
        else
            SetBrushColor(BackgroundColor);
        FCanvas->BrushCopy(MakeBounds(X, Y, w, h), Glyph, MakeRect(0, 0, w, h), Glyph->GetTransparentColor());
        GetBrush()->SetStyle(style);
        return;
    }
    TCustomImageList images(w, h);
    images.AddMasked(Glyph, Glyph->GetTransparentMode() == tmFixed ? Glyph->GetTransparentColor() : clDefault);
    if (BackgroundColor == clNone) {
        images.Draw(FCanvas, X, Y, 0, false);
        return;
    }
    // Background and glyph are put together off screen and reach the canvas in one draw.
    TBitmap back;
    back.SetSize(w, h);
    back.GetCanvas()->GetBrush()->SetColor(BackgroundColor);
    back.GetCanvas()->FillRect(MakeRect(0, 0, w, h));
    images.Draw(back.GetCanvas(), 0, 0, 0, false);
    FCanvas->Draw(X, Y, &back);
}

void TcxCanvas::PaintImage(TCustomImageList* Images, int X, int Y, int Index, bool Enabled)
{
    if (!Images || Index < 0 || Index >= Images->GetCount()) return;
    if (Enabled) {
        Images->Draw(FCanvas, X, Y, Index, true);
        return;
    }
    // The list's own disabled drawing changes the context's colours.
    HDC dc = GetHandle();
    const int saved = SaveDC(dc);
    Images->Draw(FCanvas, X, Y, Index, false);
    RestoreDC(dc, saved);
}

void TcxCanvas::SetFontAngle(int Angle)
{
    LOGFONT font;
    GetObject(GetFont()->GetHandle(), sizeof(font), &font);
    // The escapement is in tenths of a degree, so 90 becomes 900. It replaces the old angle rather
    // than adding to it, and 0 makes the text level again.
    font.lfEscapement = Angle * 10;
    // Raster fonts cannot be turned to any angle, so a TrueType font is asked for.
    if (Angle != 0) font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    HFONT handle = CreateFontIndirect(&font);
    GetFont()->SetHandle(handle);
    DeleteObject(handle);
}
