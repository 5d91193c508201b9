/*
 * Paints the parts of the navigation bar: backgrounds, selections, caption and scroll buttons,
 * expand signs, images, hints and drop marks. Painters reach one another through SubPainterClass,
 * and most filled parts end in DrawBackground, which lays down a picture or an erase colour and
 * then a solid fill or gradient over it. Gradients use GDI+ when it is available and otherwise
 * bands of plain GDI fills. Frames are built from strokes that share the canvas pen position, so
 * their order matters. The XP variants try a theme part first and fall back to the plain painters
 * when the theme cannot be opened.
 */
#include "ui/navbar/dxNavBarGraphics.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/graphics/Icon.h"
#include "platform/graphics/ImgList.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Kernel.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/navbar/dxGDIPlusClasses.h"
#include "ui/navbar/dxNavBarColorSchemes.h"

// ---- colour helpers ----------------------------------------------------------------------

TColor EdgeHighlightColor(TColor C) { return LightenColor(C, 20); }
// The edge tones are all worked out from one face colour, so a frame follows the colour of the
// surface it is drawn on.
TColor EdgeLightColor(TColor C) { return LightenColor(C, 70); }
TColor EdgeShadowColor(TColor C) { return ScaleColor(C, 70); }
TColor EdgeDarkShadowColor(TColor C) { return ScaleColor(C, 20); }
TColor PaleColor(TColor C) { return LightenColor(C, 40); }
TColor SoftColor(TColor C) { return LightenColor(C, 80); }
TColor DarkColor(TColor C) { return ScaleColor(C, 60); }

// Measures on the screen's device context, so no canvas is needed. The result is the font's full
// cell height, ascent plus descent, without the external leading between lines.
int GetFontTextHeight(TFont* AFont)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, AFont->GetHandle());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The old font goes back before the context is released, so that AFont's handle is not left
    // selected in it.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

// ---- line primitives ---------------------------------------------------------------------

namespace {

// Sets style, width and colour together, because the painters share one canvas pen and an earlier
// caller may have left any of them changed. It does not move the pen position, which
// BottomRightStroke depends on.
void SolidPen(TCanvas* ACanvas, TColor AColor, int AWidth = 1)
{
    ACanvas->GetPen()->SetStyle(psSolid);
    ACanvas->GetPen()->SetWidth(AWidth);
    ACanvas->GetPen()->SetColor(AColor);
}

void FillSolid(TCanvas* ACanvas, const TRect& R, TColor AColor)
{
    // The style has to be set each time: FrameRectangle and DrawHint leave the brush clear.
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->FillRect(R);
}

// Left edge upwards, then the top edge to AEndX.
void TopLeftStroke(TCanvas* ACanvas, TColor X, const TRect& R, int AEndX)
{
    // LineTo leaves out its end pixel, so the pixel at AEndX is not drawn but the pen rests there.
    // For a rectangle from 0,0 to 10,10 and AEndX 9, the top edge is drawn up to x = 8 and the pen
    // waits at (9, 0).
    SolidPen(ACanvas, X);
    ACanvas->MoveTo(R.left, R.bottom - 1);
    ACanvas->LineTo(R.left, R.top);
    ACanvas->LineTo(AEndX, R.top);
}

void TopLeftStroke(TCanvas* ACanvas, TColor X, const TRect& R)
{
    // Stopping at the last column leaves the top right pixel to the stroke that follows.
    TopLeftStroke(ACanvas, X, R, R.right - 1);
}

// Right edge downwards and the bottom edge leftwards, from the pen position.
void BottomRightStroke(TCanvas* ACanvas, TColor Y, const TRect& R)
{
    // Continues from the top right corner. The last line aims one pixel beyond the left edge
    // because the end pixel is not drawn; the bottom left pixel therefore takes this colour, over
    // the one TopLeftStroke gave it.
    SolidPen(ACanvas, Y);
    ACanvas->LineTo(R.right - 1, R.bottom - 1);
    ACanvas->LineTo(R.left - 1, R.bottom - 1);
}

// The top left stroke has to come first, since it leaves the pen where the second one starts. A
// light X with a dark Y looks raised, the reverse looks sunken.
void Frame3D(TCanvas* ACanvas, const TRect& R, TColor X, TColor Y)
{
    TopLeftStroke(ACanvas, X, R);
    BottomRightStroke(ACanvas, Y, R);
}

void FrameRectangle(TCanvas* ACanvas, const TRect& R, TColor AColor, int AWidth = 1)
{
    // A clear brush leaves the inside of the rectangle untouched.
    ACanvas->GetBrush()->SetStyle(bsClear);
    SolidPen(ACanvas, AColor, AWidth);
    ACanvas->Rectangle(R);
}

// Works on its own copy of R. A negative D shrinks the rectangle, which is how the painters get
// the ring just inside a frame.
TRect Inflated(TRect R, int D)
{
    InflateRect(&R, D, D);
    return R;
}

bool Pressed(TdxNavBarObjectStates S) { return S.Contains(osPressed); }
bool Hot(TdxNavBarObjectStates S) { return S.Contains(osHotTracked); }

// A bitmap of the picture's graphic to tile: the graphic itself when it is a
// bitmap, else drawn into one; nullptr for a graphic of another class.
TBitmap* PictureBitmap(TGraphic* AGraphic, std::unique_ptr<TBitmap>& ATemporary)
{
    // A bitmap graphic is returned as it is and still belongs to the picture.
    if (auto* bitmap = dynamic_cast<TBitmap*>(AGraphic)) return bitmap;
    if (!dynamic_cast<TJPEGImage*>(AGraphic) && !dynamic_cast<TIcon*>(AGraphic) &&
        !dynamic_cast<TMetafile*>(AGraphic))
        return nullptr;
    // The caller's ATemporary owns the drawn copy, so the returned pointer lasts only as long as
    // that variable.
    ATemporary = std::make_unique<TBitmap>();
    ATemporary->SetSize(AGraphic->GetWidth(), AGraphic->GetHeight());
    ATemporary->GetCanvas()->Draw(0, 0, AGraphic);
    return ATemporary.get();
}

// GradientColor's share of one direction: none across a single band.
int BandTerm(int AIndex, int ADelta, int ACount)
{
    // MulDiv rounds to the nearest whole number and returns -1 for a zero divisor, so a single
    // band is handled apart. With a delta of 100 over 5 bands, band 2 gets 50 and the last band
    // the full 100.
    return ACount - 1 == 0 ? 0 : MulDiv(AIndex, ADelta, ACount - 1);
}

void FillBand(HDC DC, const TRect& R, COLORREF AColour)
{
    HBRUSH brush = CreateSolidBrush(AColour);
    FillRect(DC, &R, brush);
    DeleteObject(brush);
}

// GradientColor of every band, from each direction's terms worked out once.
class TBandColours {
public:
    TBandColours(COLORREF C1, COLORREF C2, int ANx, int ANy, int AMode) : FMode(AMode)
    {
        // The channels lie in successive bytes of a COLORREF: red at shift 0, green at 8, blue at
        // 16.
        for (int k = 0; k < 3; ++k) {
            const int shift = 8 * k;
            FBase[k] = static_cast<int>((C1 >> shift) & 0xFF);
            const int d = static_cast<int>((C2 >> shift) & 0xFF) - FBase[k];
            FAcross[k].resize(ANx);
            FDown[k].resize(ANy);
            // The backward diagonal counts columns from the right, which puts the first colour in
            // the top right corner instead of the top left.
            for (int i = 0; i < ANx; ++i) FAcross[k][i] = BandTerm(AMode == gmBackwardDiagonal ? ANx - 1 - i : i, d, ANx);
            for (int j = 0; j < ANy; ++j) FDown[k][j] = BandTerm(j, d, ANy);
        }
    }
    // Whether row J's colours are those of row J - 1 whatever the column.
    bool RepeatsRowAbove(int J) const
    {
        // Columns alone decide the colour here, so this is true even for row 0. The caller must
        // check that it already holds a row.
        if (FMode == gmHorizontal) return true;
        if (J == 0) return false;
        // Rounding often makes neighbouring rows equal. A delta of 10 over 256 rows gives the term
        // 0 for rows 0 to 12 and 1 from row 13.
        for (int k = 0; k < 3; ++k)
            if (FDown[k][J] != FDown[k][J - 1]) return false;
        return true;
    }
    COLORREF At(int I, int J) const
    {
        COLORREF colour = 0;
        for (int k = 0; k < 3; ++k) {
            int v;
            switch (FMode) {
            case gmHorizontal: v = FBase[k] + FAcross[k][I]; break;
            case gmVertical: v = FBase[k] + FDown[k][J]; break;
            case gmForwardDiagonal:
            // Each direction can contribute the full difference, so the sum is halved: the corner
            // where both are at their end gets exactly the second colour.
            case gmBackwardDiagonal: v = FBase[k] + (FAcross[k][I] + FDown[k][J]) / 2; break;
            // An unknown mode yields black, as in GradientColor.
            default: v = 0; break;
            }
            // The mask keeps each channel within its own byte of the result.
            colour |= static_cast<COLORREF>(v & 0xFF) << (8 * k);
        }
        return colour;
    }

private:
    int FMode;
    // The channels of the first colour, to which the terms below are added.
    int FBase[3];
    // The share of the difference for each column and each row, per channel. Tables of ANx plus
    // ANy entries replace a division for every cell of the grid.
    std::vector<int> FAcross[3], FDown[3];
};

}  // namespace

// ---- backgrounds -------------------------------------------------------------------------

void TdxNavBarBackgroundPainter::DrawBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture,
                                                bool AEraseBackground, TColor ABackgroundColor, TColor AColor1,
                                                TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                                TdxBarStyleGradientMode AGradientMode) const
{
    // A usable picture takes the place of the erase colour. Without either, whatever is already on
    // the canvas stays and shows through translucent colours.
    if (APicture && APicture->GetGraphic() && !APicture->GetGraphic()->GetEmpty())
        DrawPicture(ACanvas, R, APicture);
    else if (AEraseBackground)
        FillSolid(ACanvas, R, ABackgroundColor);
    // The colours go over the picture too, so it is visible only where they are translucent. One
    // colour at full opacity needs no gradient, while equal colours with a lower alpha still have
    // to be blended by DrawGradient.
    if (AColor1 == AColor2 && AAlphaBlend1 == 255 && AAlphaBlend2 == 255)
        FillSolid(ACanvas, R, AColor1);
    else
        DrawGradient(ACanvas, R, AColor1, AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode);
}

void TdxNavBarBackgroundPainter::DrawPicture(TCanvas* ACanvas, const TRect& R, TPicture* APicture)
{
    std::unique_ptr<TBitmap> temporary;
    TBitmap* bitmap = PictureBitmap(APicture->GetGraphic(), temporary);
    // A graphic of a class that PictureBitmap does not handle draws nothing.
    if (!bitmap) return;
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    // A tile without area would never advance.
    if (w <= 0 || h <= 0) return;
    HDC dc = ACanvas->GetHandle();
    HDC source = bitmap->GetCanvas()->GetHandle();
    // Tiles start at the top left of R, and the last column and row are cut to fit. A tile 32 wide
    // in a width of 100 is drawn four times, the last time only 4 pixels wide.
    for (int y = R.top; y < R.bottom; y += h)
        for (int x = R.left; x < R.right; x += w)
            BitBlt(dc, x, y, std::min(w, R.right - x), std::min(h, R.bottom - y), source, 0, 0, SRCCOPY);
}

void TdxNavBarBackgroundPainter::DrawGradient(TCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2,
                                              BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                              TdxBarStyleGradientMode AGradientMode)
{
    if (GdiPlusAvailable()) {
        const ARGB c1 = ColorToArgb(ColorToRGB(AColor1), AAlphaBlend1);
        const ARGB c2 = ColorToArgb(ColorToRGB(AColor2), AAlphaBlend2);
        std::unique_ptr<TdxGPGraphics> graphics(new TdxGPGraphics(ACanvas->GetHandle()));
        // The brush spans one pixel more than the filled area on each side. A gradient brush
        // repeats outside its own rectangle, so with an exact fit the edge pixels could pick up
        // the colour of the opposite end.
        std::unique_ptr<TdxGPLinearGradientBrush> brush(
            new TdxGPLinearGradientBrush(RectToGdipRect(Inflated(R, 1)), c1, c2, AGradientMode));
        graphics->FillRectangle(brush.get(), RectToGdipRect(R));
    } else if (AAlphaBlend1 != 0 || AAlphaBlend2 != 0) {
        // This path does not blend: any alpha above zero gives an opaque gradient. Two zero alphas
        // draw nothing and leave the canvas as it was.
        DrawGdiGradient(ACanvas->GetHandle(), R, AColor1, AColor2, AGradientMode);
    }
}

void TdxNavBarBackgroundPainter::DrawGdiGradient(HDC DC, const TRect& R, TColor AColor1, TColor AColor2,
                                                 TdxBarStyleGradientMode AGradientMode)
{
    const COLORREF c1 = ColorToRGB(AColor1), c2 = ColorToRGB(AColor2);
    // Equal colours need no grid, just a single fill.
    if (c1 == c2) {
        FillBand(DC, R, c1);
        return;
    }
    const int w = R.right - R.left, h = R.bottom - R.top;
    // A channel has 256 levels, so more bands would add no shades. A smaller rectangle gets one
    // band per pixel; one 1000 pixels wide gets 256 bands of 3 or 4 pixels.
    const int nx = std::min(w, 256), ny = std::min(h, 256);
    // An empty or inverted rectangle stops here, before its size is used as a vector length.
    if (ny < 1 || nx < 1) return;
    // The bands form a grid: column i spans edges[i] to edges[i + 1].
    std::vector<int> edges(nx + 1, R.left);
    // Each edge is worked out from the whole width and not from the edge before it, so rounding
    // does not add up. The last one is exactly R.right, and neighbouring bands share an edge
    // without gap or overlap.
    for (int i = 0; i < nx; ++i) edges[i + 1] = R.left + MulDiv(i + 1, w, nx);
    const TBandColours colours(c1, c2, nx, ny, AGradientMode);
    // A row of bands that repeats the row above grows that row's block, and
    // bands of one colour side by side go out as one fill: the same pixels as
    // band by band, in far fewer fills.
    std::vector<COLORREF> block(nx), row(nx);
    // The block holds rows that are decided but not yet painted. Equal top and bottom mean that it
    // is empty, and its colours have no meaning then.
    int blockTop = R.top, blockBottom = R.top;
    // Paints the held rows, one fill for each run of equal neighbours. An empty block paints
    // nothing, so the first call in the loop is harmless.
    auto flush = [&] {
        for (int i = 0; i < nx && blockTop < blockBottom;) {
            int end = i + 1;
            while (end < nx && block[end] == block[i]) ++end;
            FillBand(DC, TRect{edges[i], blockTop, edges[end], blockBottom}, block[i]);
            i = end;
        }
    };
    for (int j = 0; j < ny; ++j) {
        // The cheap test comes first: when the row terms are equal, the row's colours need not be
        // worked out. It counts only once a row is held, because a horizontal gradient answers
        // true for row 0 as well.
        const bool repeats = blockTop < blockBottom && colours.RepeatsRowAbove(j);
        if (!repeats) {
            for (int i = 0; i < nx; ++i) row[i] = colours.At(i, j);
            // Rows with different terms can still come out equal, since the diagonals halve the
            // sum. Comparing the finished colours catches those too.
            if (blockTop == blockBottom || row != block) {
                flush();
                // After the swap, row holds the old colours, which are overwritten before they are
                // read again.
                block.swap(row);
                // The new block starts where the painted one ended. This has to follow flush,
                // which still needs the old top.
                blockTop = blockBottom;
            }
        }
        // Extends the block down to the end of row j, whether the row was new or repeated. The
        // last row ends exactly at R.bottom.
        blockBottom = R.top + MulDiv(j + 1, h, ny);
        if (blockBottom >= R.bottom) break;
    }
    // The last block is still waiting when the loop ends.
    flush();
}

// The colour of a single grid cell, by the same formula as TBandColours::At but without tables. A
// change to one must be made to the other, or the two will disagree. For a vertical gradient from
// 0 to 200 over 5 bands, row 1 gives 50.
COLORREF TdxNavBarBackgroundPainter::GradientColor(COLORREF ARGB1, COLORREF ARGB2, int ANx, int ANy, int AI,
                                                   int AJ, int AGradientMode)
{
    auto component = [&](int shift) {
        const int a = static_cast<int>((ARGB1 >> shift) & 0xFF);
        const int d = static_cast<int>((ARGB2 >> shift) & 0xFF) - a;
        int v;
        switch (AGradientMode) {
        case gmHorizontal: v = a + BandTerm(AI, d, ANx); break;
        case gmVertical: v = a + BandTerm(AJ, d, ANy); break;
        case gmForwardDiagonal: v = a + (BandTerm(AI, d, ANx) + BandTerm(AJ, d, ANy)) / 2; break;
        case gmBackwardDiagonal: v = a + (BandTerm(ANx - 1 - AI, d, ANx) + BandTerm(AJ, d, ANy)) / 2; break;
        default: v = 0; break;
        }
        return static_cast<COLORREF>(v & 0xFF) << shift;
    };
    return component(0) | component(8) | component(16);
}

void TdxNavBarGroupBackgroundPainter::DrawGroupBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture,
                                                          TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                                                          BYTE AAlphaBlend2,
                                                          TdxBarStyleGradientMode AGradientMode) const
{
    // Erasing is off, so clNone is never painted. Without a picture, translucent group colours
    // blend with what is already there.
    SubPainterClass<TdxNavBarBackgroundPainter>()->DrawBackground(
        ACanvas, R, APicture, false, clNone, AColor1, AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode);
}

void TdxNavBarExplorerBarBorderPainter::DrawBorder(TCanvas* ACanvas, const TRect& R, TColor AColor,
                                                   bool AWithCaption) const
{
    // Draws the left, bottom and right edges in one run. The last line aims one pixel above R.top
    // because the end pixel is left out, so the right edge still reaches the top row.
    SolidPen(ACanvas, AColor);
    ACanvas->MoveTo(R.left, R.top);
    ACanvas->LineTo(R.left, R.bottom - 1);
    ACanvas->LineTo(R.right - 1, R.bottom - 1);
    ACanvas->LineTo(R.right - 1, R.top - 1);
    // The top edge is drawn only for a group without a caption.
    if (!AWithCaption) {
        ACanvas->MoveTo(R.right - 1, R.top);
        ACanvas->LineTo(R.left - 1, R.top);
    }
}

namespace {
COLORREF ImageListColor(TColor AColor)
{
    // clNone and clDefault are markers and not real colours, so they are translated into the image
    // list's own markers. Other values are resolved to plain RGB.
    if (AColor == clNone) return CLR_NONE;
    if (AColor == clDefault) return CLR_DEFAULT;
    return ColorToRGB(AColor);
}
}  // namespace

void TdxNavBarImagePainter::DrawImage(TCanvas* ACanvas, TCustomImageList* AImageList, int AImageIndex,
                                      const TRect& R) const
{
    // A missing list, an index outside it or a list without a handle draws nothing.
    if (!AImageList || AImageIndex < 0 || AImageIndex >= AImageList->GetCount() || !AImageList->HandleAllocated())
        return;
    // Indexed by DrawingStyle, so the order here must match the order of that enumeration.
    static const UINT styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
    UINT style = styles[AImageList->DrawingStyle];
    if (AImageList->ImageType == itMask) style |= ILD_MASK;
    // Zero width and height mean the image's full size. Only the top left corner of R is used; the
    // image is neither centred nor clipped to it.
    ImageList_DrawEx(AImageList->GetHandle(), AImageIndex, ACanvas->GetHandle(), R.left, R.top, 0, 0,
                     ImageListColor(AImageList->GetBkColor()), ImageListColor(AImageList->BlendColor), style);
}

// ---- link selections ---------------------------------------------------------------------

void TdxNavBarSelectionPainter::DrawSelection(TCanvas* ACanvas, const TRect& R, TColor ABackColor,
                                              TdxNavBarObjectStates AState) const
{
    // Pressed and selected look sunken and win over hot, which looks raised. In any other state
    // nothing is drawn.
    if (Pressed(AState) || AState.Contains(osSelected))
        Frame3D(ACanvas, R, EdgeDarkShadowColor(ABackColor), EdgeHighlightColor(ABackColor));
    else if (Hot(AState))
        Frame3D(ACanvas, R, EdgeHighlightColor(ABackColor), EdgeDarkShadowColor(ABackColor));
}

void TdxNavBarUltraFlatSelectionPainter::DrawSelection(TCanvas* ACanvas, const TRect& R, TColor,
                                                       TdxNavBarObjectStates AState) const
{
    const bool selected = AState.Contains(osSelected);
    // Must come before the rectangle below, which would otherwise paint a link at rest.
    if (!selected && !Pressed(AState) && !Hot(AState)) return;
    SolidPen(ACanvas, clHighlight);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    // The first mix is for a link that is pressed but not selected. A selected link keeps the
    // second mix even while pressed, the same as a hot one.
    const COLORREF fill = Pressed(AState) && !selected ? GetNearestScreenColor(MixSystemColors(14, 44, 40))
                                                       : GetNearestScreenColor(MixSystemColors(-2, 30, 72));
    ACanvas->GetBrush()->SetColor(static_cast<TColor>(fill));
    // One call draws both the border, with the pen, and the fill, with the brush.
    ACanvas->Rectangle(R);
}

void TdxNavBarVSToolBoxSelectionPainter::DrawSelection(TCanvas* ACanvas, const TRect& R, TColor ABackColor,
                                                       TdxNavBarObjectStates AState) const
{
    if (Pressed(AState) || AState.Contains(osSelected)) {
        Frame3D(ACanvas, R, EdgeShadowColor(ABackColor), EdgeLightColor(ABackColor));
    } else if (Hot(AState)) {
        Frame3D(ACanvas, R, EdgeHighlightColor(ABackColor), EdgeDarkShadowColor(ABackColor));
        const TRect inner = Inflated(R, -1);
        // The stroke runs to inner.right, not one pixel short, because no bottom right stroke
        // follows to fill the corner.
        TopLeftStroke(ACanvas, EdgeLightColor(ABackColor), inner, inner.right);
    }
}

// ---- caption buttons ---------------------------------------------------------------------

void TdxNavBarCustomButtonPainter::DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1,
                                              TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                              TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                                              TdxNavBarObjectStates AState) const
{
    // The fixed order for most buttons: background, then the frame of the derived class, then the
    // underline. Derived painters usually replace only DrawFrame. AColor1 is also passed on as the
    // base for the edge tones.
    SubPainterClass<TdxNavBarBackgroundPainter>()->DrawBackground(ACanvas, R, APicture, false, clBtnFace, AColor1,
                                                                  AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode);
    DrawFrame(ACanvas, R, AColor1, ABorderColor, AState);
    // Drawn last so that the frame does not cover it. It takes up the bottom row of R across the
    // full width.
    if (UnderlinesActive() && AState.Contains(osActive)) {
        SolidPen(ACanvas, clBlack);
        ACanvas->MoveTo(R.left, R.bottom - 1);
        ACanvas->LineTo(R.right, R.bottom - 1);
    }
}

// No frame by default, so a painter that does not override this shows only its background.
void TdxNavBarCustomButtonPainter::DrawFrame(TCanvas*, const TRect&, TColor, TColor, TdxNavBarObjectStates) const {}

void TdxNavBarButtonPainter::DrawFrame(TCanvas* ACanvas, const TRect& R, TColor C, TColor,
                                       TdxNavBarObjectStates AState) const
{
    const TRect inner = Inflated(R, -1);
    if (Pressed(AState)) {
        // Pressed draws two rings of one tone each, so the button looks flat and dark; otherwise
        // both rings are raised.
        FrameRectangle(ACanvas, R, EdgeDarkShadowColor(C));
        FrameRectangle(ACanvas, inner, EdgeShadowColor(C));
    } else {
        Frame3D(ACanvas, R, EdgeHighlightColor(C), EdgeDarkShadowColor(C));
        Frame3D(ACanvas, inner, EdgeLightColor(C), EdgeShadowColor(C));
    }
}

void TdxNavBarFlatButtonPainter::DrawFrame(TCanvas* ACanvas, const TRect& R, TColor C, TColor,
                                           TdxNavBarObjectStates AState) const
{
    const TRect inner = Inflated(R, -1);
    if (Pressed(AState)) {
        Frame3D(ACanvas, R, EdgeDarkShadowColor(C), EdgeHighlightColor(C));
        // Only the top and left of the inner ring are shaded, which deepens the sunken look.
        TopLeftStroke(ACanvas, EdgeShadowColor(C), inner, inner.right);
    } else if (Hot(AState)) {
        Frame3D(ACanvas, R, EdgeHighlightColor(C), EdgeDarkShadowColor(C));
        // No top left stroke comes before this one, so the pen has to be placed at the inner top
        // right corner by hand.
        ACanvas->MoveTo(inner.right - 1, inner.top);
        BottomRightStroke(ACanvas, EdgeShadowColor(C), inner);
    } else {
        // At rest the lower edge uses the softer shadow tone, so the button stands out less than
        // when hot.
        Frame3D(ACanvas, R, EdgeHighlightColor(C), EdgeShadowColor(C));
    }
}

void TdxNavBarVSToolBoxButtonPainter::DrawFrame(TCanvas* ACanvas, const TRect& R, TColor C, TColor,
                                                TdxNavBarObjectStates AState) const
{
    const TRect inner = Inflated(R, -1);
    // Hot is not told apart from rest here; both get the raised frame with a light inner edge.
    if (Pressed(AState)) {
        Frame3D(ACanvas, R, EdgeDarkShadowColor(C), EdgeHighlightColor(C));
        TopLeftStroke(ACanvas, EdgeShadowColor(C), inner, inner.right);
    } else {
        Frame3D(ACanvas, R, EdgeHighlightColor(C), EdgeDarkShadowColor(C));
        TopLeftStroke(ACanvas, EdgeLightColor(C), inner, inner.right);
    }
}

void TdxNavBarOfficeButtonPainter::DrawFrame(TCanvas* ACanvas, const TRect& R, TColor C, TColor,
                                             TdxNavBarObjectStates AState) const
{
    const TRect inner = Inflated(R, -1);
    if (Pressed(AState)) {
        Frame3D(ACanvas, R, EdgeDarkShadowColor(C), EdgeHighlightColor(C));
        TopLeftStroke(ACanvas, EdgeShadowColor(C), inner, inner.right);
    } else if (Hot(AState)) {
        Frame3D(ACanvas, R, EdgeHighlightColor(C), EdgeDarkShadowColor(C));
        Frame3D(ACanvas, inner, EdgeLightColor(C), EdgeShadowColor(C));
    } else {
        // At rest there is a single raised ring. The hot state adds a second one inside it.
        Frame3D(ACanvas, R, EdgeHighlightColor(C), EdgeDarkShadowColor(C));
    }
}

void TdxNavBarOffice11NavPaneButtonPainter::DrawFrame(TCanvas* ACanvas, const TRect& R, TColor, TColor ABorderColor,
                                                      TdxNavBarObjectStates) const
{
    // A plain outline in the border colour, the same in every state. The other DrawFrame overrides
    // here ignore that colour and derive theirs from the face.
    FrameRectangle(ACanvas, R, ABorderColor);
}

void TdxNavBarOffice11NavPaneGroupButtonPainter::DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture,
                                                            TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                                                            BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode,
                                                            TColor ABorderColor, TdxNavBarObjectStates) const
{
    TRect below = R;
    // The background starts one row lower, which leaves the top row to the border line drawn
    // below.
    ++below.top;
    SubPainterClass<TdxNavBarBackgroundPainter>()->DrawBackground(
        ACanvas, below, APicture, false, clBtnFace, AColor1, AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode);
    SolidPen(ACanvas, ABorderColor);
    ACanvas->MoveTo(R.left, R.top);
    ACanvas->LineTo(R.right, R.top);
}

void TdxNavBarAdvExplorerButtonPainter::DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture,
                                                   TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                                                   BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode,
                                                   TColor, TdxNavBarObjectStates) const
{
    HDC dc = ACanvas->GetHandle();
    // Two pixels off each top corner round the caption.
    ExcludeClipRect(dc, R.left, R.top, R.left + 2, R.top + 1);
    // Together with the line above, this cuts three pixels in an L from the left corner: (0, 0),
    // (1, 0) and (0, 1) counted from the top left of R. The next two lines mirror it on the right.
    ExcludeClipRect(dc, R.left, R.top, R.left + 1, R.top + 2);
    ExcludeClipRect(dc, R.right - 2, R.top, R.right, R.top + 1);
    ExcludeClipRect(dc, R.right - 1, R.top, R.right, R.top + 2);
    // The corners have to be excluded before this fill, so that what was there before stays
    // visible in them.
    SubPainterClass<TdxNavBarBackgroundPainter>()->DrawBackground(ACanvas, R, APicture, false, clBtnFace, AColor1,
                                                                  AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode);
    SelectClipRgn(dc, nullptr);
}

// ---- scroll buttons ----------------------------------------------------------------------

namespace {

enum class Arrow { Up, Down };

void DrawScrollButton(TCanvas* ACanvas, const TRect& R, TdxBaseButtonPainterClass AButtonPainterClass,
                      TColor AColor1, TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                      TdxBarStyleGradientMode AGradientMode, TColor ABorderColor, TdxNavBarObjectStates AState,
                      Arrow AArrow)
{
    // The face comes from whichever button painter the caller passes in, without a picture. The
    // arrow goes on top, so it must be drawn afterwards.
    AButtonPainterClass->DrawButton(ACanvas, R, nullptr, AColor1, AColor2, AAlphaBlend1, AAlphaBlend2,
                                    AGradientMode, ABorderColor, AState);
    const TColor colour = AState.Contains(osDisabled) ? clGrayText : clBlack;
    // Pen and brush get the same colour, so the arrow's outline and filling form one solid shape.
    SolidPen(ACanvas, colour);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->GetBrush()->SetColor(colour);
    // The arrow is s rows high and 2s - 1 pixels wide. A 16 by 16 button at 0,0 gives s = 4 and cx
    // = 7; the down arrow has its tip at (7, 9) and its base from (4, 6) to (10, 6), the up arrow
    // its tip at (7, 5) and its base on row 8.
    const int h = R.bottom - R.top, s = h / 4;
    const int cx = R.left + (R.right - R.left) / 2 - 1;
    TPoint p[3];
    if (AArrow == Arrow::Down) {
        p[0] = {cx, R.top + h / 2 + s / 2 - 1};
        p[1] = {cx - (2 * s - 1) / 2, p[0].y - s + 1};
    } else {
        p[0] = {cx, R.top + h / 2 - s / 2 - 1};
        p[1] = {cx - (2 * s - 1) / 2, p[0].y + s - 1};
    }
    // The base is an odd number of pixels wide, so the tip sits exactly over its middle.
    p[2] = {p[1].x + 2 * s - 2, p[1].y};
    ACanvas->Polygon(p, 3);
}

}  // namespace

void TdxNavBarScrollButtonsPainter::DrawBottomButton(TCanvas* ACanvas, const TRect& R,
                                                     TdxBaseButtonPainterClass AButtonPainterClass, TColor AColor1,
                                                     TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                                     TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                                                     TdxNavBarObjectStates AState) const
{
    DrawScrollButton(ACanvas, R, AButtonPainterClass, AColor1, AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode,
                     ABorderColor, AState, Arrow::Down);
}

void TdxNavBarScrollButtonsPainter::DrawTopButton(TCanvas* ACanvas, const TRect& R,
                                                  TdxBaseButtonPainterClass AButtonPainterClass, TColor AColor1,
                                                  TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                                  TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                                                  TdxNavBarObjectStates AState) const
{
    DrawScrollButton(ACanvas, R, AButtonPainterClass, AColor1, AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode,
                     ABorderColor, AState, Arrow::Up);
}

// ---- caption signs -----------------------------------------------------------------------

void TdxNavBarExplorerBarSignPainter::DrawSignBackground(TCanvas* ACanvas, const TRect& R, TColor, TColor, TColor,
                                                         TdxNavBarObjectStates AState) const
{
    // Only a hot sign gets a raised edge; otherwise the caption shows unchanged behind it.
    if (!Hot(AState)) return;
    // DrawEdge takes a pointer to a rectangle that it may change, so it gets a copy.
    TRect r = R;
    DrawEdge(ACanvas->GetHandle(), &r, BDR_RAISEDINNER, BF_RECT);
}

void TdxNavBarExplorerBarSignPainter::DrawSign(TCanvas* ACanvas, const TRect& R, TColor AForeColor,
                                               TColor ABackColor1, TColor ABackColor2,
                                               TdxNavBarObjectStates AState) const
{
    DrawSignBackground(ACanvas, R, AForeColor, ABackColor1, ABackColor2, AState);
    SolidPen(ACanvas, AForeColor);
    const bool expanded = AState.Contains(osExpanded);
    const int middle = R.top + (R.bottom - R.top) / 2;
    // With a 16 by 16 sign at 0,0 the middle is 8, cx is 7 and cy is 4. Expanded, the first
    // chevron has its tip at y = 4 and its left foot at y = 7; collapsed, these turn into 12 and
    // 9, so it points down.
    const int cx = R.left + (R.right - R.left) / 2 - 1, cy = middle - 4;
    // Up when expanded; a collapsed group's chevrons are mirrored about the middle.
    auto y = [&](int v) { return expanded ? v : 2 * middle - v; };
    // Two chevrons, four pixels apart.
    for (int shift : {0, 4}) {
        // The second line runs parallel one pixel inside the first: 2-pixel strokes.
        const TPoint outer[3] = {{cx - 3, y(cy + 3 + shift)}, {cx, y(cy + shift)}, {cx + 4, y(cy + 4 + shift)}};
        // Polyline leaves out its last point, which is why the right ends lie one step further out
        // than the left ones. The outer line is given from cx - 3 to cx + 4 but drawn from cx - 3
        // to cx + 3, even on both sides.
        const TPoint inner[3] = {
            {cx - 2, y(cy + 3 + shift)}, {cx, y(cy + 1 + shift)}, {cx + 3, y(cy + 4 + shift)}};
        ACanvas->Polyline(outer, 3);
        ACanvas->Polyline(inner, 3);
    }
}

namespace {
// Draws a prepared sign with its corner colour left out.
void DrawTransparent(TCanvas* ACanvas, const TRect& R, TBitmap* ASign)
{
    // An empty bitmap has no corner pixel to read, and nothing to draw.
    if (ASign->GetEmpty()) return;
    ASign->SetTransparentMode(tmFixed);
    ASign->SetTransparentColor(ASign->GetCanvas()->GetPixel(0, 0));
    ASign->SetTransparent(true);
    ACanvas->Draw(R.left, R.top, ASign);
}

void CopySign(TBitmap* ATarget, TBitmap* AShared)
{
    // Works on a copy, because the callers recolour the pixels and the shared bitmap must stay as
    // it is for the next sign. Without a shared bitmap the target stays empty, which the later
    // steps test for.
    if (AShared) ATarget->Assign(AShared);
}
}  // namespace

void TdxNavBarAdvExplorerBarSignPainter::PrepareSignBitmap(TBitmap* ABitmap, TCanvas* ACanvas, const TRect& R,
                                                           TColor AForeColor, TdxNavBarObjectStates AState)
{
    CopySign(ABitmap, AdvExplorerBarSignBitmap(AState.Contains(osExpanded)));
    if (ABitmap->GetEmpty()) return;
    TCanvas* canvas = ABitmap->GetCanvas();
    // The corner pixel marks what is transparent. It is left unchanged below, because
    // DrawTransparent reads it again as the key.
    const TColor key = canvas->GetPixel(0, 0);
    for (int y = 0; y < ABitmap->GetHeight(); ++y)
        for (int x = 0; x < ABitmap->GetWidth(); ++x) {
            const TColor p = canvas->GetPixel(x, y);
            if (p == key) continue;
            // Pure blue stands for the foreground colour and is replaced outright, without
            // blending.
            if (p == static_cast<TColor>(RGB(0, 0, 255))) {
                canvas->SetPixel(x, y, AForeColor);
                continue;
            }
            // Dark pixels let the background through, light ones keep their own colour.
            const int backgroundShare = MulDiv(255 - GetRValue(static_cast<COLORREF>(p)), 100, 255);
            // Reads the canvas under the sign, so the caption background must be painted before
            // this runs. The share follows the red channel: 255 gives 0, 51 gives 80 and 0 gives
            // 100 percent background.
            canvas->SetPixel(x, y, MixColors(ACanvas->GetPixel(R.left + x, R.top + y), p, backgroundShare));
        }
}

void TdxNavBarAdvExplorerBarSignPainter::DrawSign(TCanvas* ACanvas, const TRect& R, TColor AForeColor, TColor,
                                                  TColor, TdxNavBarObjectStates AState) const
{
    TBitmap sign;
    // Prepared anew for each draw, since the result depends on the background at R as well as on
    // the colour and state.
    PrepareSignBitmap(&sign, ACanvas, R, AForeColor, AState);
    DrawTransparent(ACanvas, R, &sign);
}

void TdxNavBarOffice11SignPainter::RecolorSign(TBitmap* ABitmap, TColor ABackColor1, TColor ABackColor2)
{
    if (ABitmap->GetEmpty()) return;
    TCanvas* canvas = ABitmap->GetCanvas();
    const TColor key = canvas->GetPixel(0, 0);
    // The transparent key and pure black keep their colours; everything else is mapped to the two
    // back colours.
    auto recoloured = [&](TColor p) { return p != key && p != clBlack; };
    // The first pass finds the range of red levels, the second spreads that range over the two
    // colours. The passes cannot be merged, because the weight of the first pixel already needs
    // the final range.
    int highest = 1, lowest = 255;
    for (int y = 0; y < ABitmap->GetHeight(); ++y)
        for (int x = 0; x < ABitmap->GetWidth(); ++x)
            if (const TColor p = canvas->GetPixel(x, y); recoloured(p)) {
                const int red = GetRValue(static_cast<COLORREF>(p));
                highest = std::max(highest, red);
                lowest = std::min(lowest, red);
            }
    for (int y = 0; y < ABitmap->GetHeight(); ++y)
        for (int x = 0; x < ABitmap->GetWidth(); ++x)
            if (const TColor p = canvas->GetPixel(x, y); recoloured(p)) {
                const int red = GetRValue(static_cast<COLORREF>(p));
                // A picture of one red level has no range to spread: all of it is the first colour.
                const int weight = highest > lowest ? MulDiv(red - lowest, 100, highest - lowest) : 100;
                // With levels from 100 to 200, a pixel at 150 gets weight 50 and one at 200 gets
                // 100, the first colour alone.
                canvas->SetPixel(x, y, MixColors(ABackColor1, ABackColor2, weight));
            }
}

void TdxNavBarOffice11SignPainter::PrepareSignBitmap(TBitmap* ABitmap, TColor ABackColor1,
                                                     TdxNavBarObjectStates AState, TColor ABackColor2)
{
    // Expanded and collapsed have separate bitmaps, so unlike the drawn chevrons nothing is
    // mirrored here.
    CopySign(ABitmap, Office11SignBitmap(AState.Contains(osExpanded)));
    RecolorSign(ABitmap, ABackColor1, ABackColor2);
}

void TdxNavBarOffice11SignPainter::DrawSign(TCanvas* ACanvas, const TRect& R, TColor, TColor ABackColor1,
                                            TColor ABackColor2, TdxNavBarObjectStates AState) const
{
    TBitmap sign;
    PrepareSignBitmap(&sign, ABackColor1, AState, ABackColor2);
    DrawTransparent(ACanvas, R, &sign);
}

// ---- hints and drop marks ----------------------------------------------------------------

void TdxNavBarHintPainter::DrawHint(TCanvas* ACanvas, const TRect& R, const String& AHint, TPicture* APicture,
                                    TColor AColor1, TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                    TdxBarStyleGradientMode AGradientMode, TFont* AFont) const
{
    // An empty hint leaves the canvas untouched, without even a background or edge.
    if (AHint.empty()) return;
    // Erasing is on here, unlike for buttons and groups, so translucent colours blend with the
    // hint colour and not with what lay under the hint.
    SubPainterClass<TdxNavBarBackgroundPainter>()->DrawBackground(ACanvas, R, APicture, true, clInfoBk, AColor1,
                                                                  AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode);
    TRect r = R;
    DrawEdge(ACanvas->GetHandle(), &r, BDR_RAISEDOUTER, BF_RECT);
    // Starts again from R: one pixel all round for the edge, then two more at the left and top. A
    // hint of 100 by 20 at 0,0 gets its text in 3,3 to 99,19.
    r = Inflated(R, -1);
    r.left += 2;
    r.top += 2;
    ACanvas->SetFont(AFont);
    ACanvas->GetBrush()->SetStyle(bsClear);
    // The text wraps at word breaks within r, and an ampersand is shown as it is instead of
    // underlining the next letter.
    DrawText(ACanvas->GetHandle(), AHint, &r, DT_NOPREFIX | DT_WORDBREAK);
}

void TdxNavBarDropTargetLinkPainter::DrawTargetLink(TCanvas* ACanvas, TPoint ALineStart, TPoint ALeftTop,
                                                    TPoint ALeftBottom, TPoint ALineEnd, TPoint ARightTop,
                                                    TPoint ARightBottom, TColor AColor) const
{
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->GetBrush()->SetColor(AColor);
    SolidPen(ACanvas, AColor);
    // One outline covers both arrowheads and the line between them: round the left triangle back
    // to ALineStart, across to ALineEnd, and round the right triangle. Polygon closes the shape
    // back along the same line.
    const TPoint points[8] = {ALineStart, ALeftTop, ALeftBottom, ALineStart,
                              ALineEnd,   ARightTop, ARightBottom, ALineEnd};
    ACanvas->Polygon(points, 8);
}

void TdxNavBarDropTargetGroupPainter::DrawTargetGroup(TCanvas* ACanvas, const TRect& R, TColor AColor1,
                                                      TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                                      TdxBarStyleGradientMode AGradientMode) const
{
    // The gradient can mark the group translucently only with GDI+. The plain GDI gradient is
    // opaque and would hide the group's contents, so a two-pixel frame is drawn there instead.
    if (GdiPlusAvailable())
        SubPainterClass<TdxNavBarBackgroundPainter>()->DrawBackground(
            ACanvas, R, nullptr, false, clBlack, AColor1, AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode);
    else
        FrameRectangle(ACanvas, R, AColor1, 2);
}

// ---- the themed (XP) variants ------------------------------------------------------------

bool TdxNavBarXPPainter::DrawThemePart(TCanvas* ACanvas, const TRect& R, TdxThemeClass AThemeClass, int APart,
                                       int AState)
{
    HTHEME theme = OpenThemeClass(AThemeClass);
    // False means that nothing was drawn, and the callers then use their plain painter. True only
    // tells that the theme was opened.
    if (!theme) return false;
    DrawThemeBackground(theme, ACanvas->GetHandle(), APart, AState, R, nullptr);
    return true;
}

void TdxNavBarXPBackgroundPainter::DrawBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture,
                                                  bool AEraseBackground, TColor ABackgroundColor, TColor AColor1,
                                                  TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                                  TdxBarStyleGradientMode AGradientMode) const
{
    constexpr int TABP_BODY = 10;
    // With a theme, the tab body replaces everything: picture, erase colour, gradient and alpha
    // values are used only in the fallback.
    if (!TdxNavBarXPPainter::DrawThemePart(ACanvas, R, thcTab, TABP_BODY, 0))
        TdxNavBarBackgroundPainter::DrawBackground(ACanvas, R, APicture, AEraseBackground, ABackgroundColor, AColor1,
                                                   AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode);
}

void TdxNavBarXPGroupBackgroundPainter::DrawGroupBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture,
                                                            TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                                                            BYTE AAlphaBlend2,
                                                            TdxBarStyleGradientMode AGradientMode) const
{
    // Goes through the themed background painter, so a group gets the same tab body or, without a
    // theme, the same fallback.
    SubPainterClass<TdxNavBarXPBackgroundPainter>()->DrawBackground(
        ACanvas, R, APicture, false, clNone, AColor1, AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode);
}

void TdxNavBarXPSelectionPainter::DrawSelection(TCanvas* ACanvas, const TRect& R, TColor ABackColor,
                                                TdxNavBarObjectStates AState) const
{
    constexpr int TP_BUTTON = 1;
    // Pressed or selected gives 3, hot 2, anything else 1. A link at rest is also passed to the
    // theme, while the plain painter draws nothing for it.
    const int state = Pressed(AState) || AState.Contains(osSelected) ? 3 : Hot(AState) ? 2 : 1;
    if (!TdxNavBarXPPainter::DrawThemePart(ACanvas, R, thcToolBar, TP_BUTTON, state))
        TdxNavBarSelectionPainter::DrawSelection(ACanvas, R, ABackColor, AState);
}

namespace {
// The scroll bar's arrow button: states 1 to 4 point up, 5 to 8 down
// (normal, hot, pressed in each).
bool DrawThemedArrow(TCanvas* ACanvas, const TRect& R, TdxNavBarObjectStates AState, int AFirstState)
{
    // Tested before anything is drawn or clipped, so that a false answer leaves the canvas as it
    // was for the plain button.
    if (!OpenThemeClass(thcScrollBar)) return false;
    constexpr int SBP_ARROWBTN = 1;
    // AFirstState picks the direction and the offset the look: a pressed down arrow is 5 + 2 = 7,
    // a hot up arrow 1 + 1 = 2.
    const int state = AFirstState + (Pressed(AState) ? 2 : Hot(AState) ? 1 : 0);
    TdxNavBarXPPainter::DrawThemePart(ACanvas, R, thcScrollBar, SBP_ARROWBTN, state);
    // Later drawing must leave the button as it is.
    ExcludeClipRect(ACanvas->GetHandle(), R.left, R.top, R.right, R.bottom);
    return true;
}
}  // namespace

void TdxNavBarXPScrollButtonsPainter::DrawBottomButton(TCanvas* ACanvas, const TRect& R,
                                                       TdxBaseButtonPainterClass AButtonPainterClass, TColor AColor1,
                                                       TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                                       TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                                                       TdxNavBarObjectStates AState) const
{
    // The button painter class, the colours and the border matter only in the fallback; the themed
    // arrow is face and arrow in one.
    if (!DrawThemedArrow(ACanvas, R, AState, 5))
        TdxNavBarScrollButtonsPainter::DrawBottomButton(ACanvas, R, AButtonPainterClass, AColor1, AColor2,
                                                        AAlphaBlend1, AAlphaBlend2, AGradientMode, ABorderColor,
                                                        AState);
}

void TdxNavBarXPScrollButtonsPainter::DrawTopButton(TCanvas* ACanvas, const TRect& R,
                                                    TdxBaseButtonPainterClass AButtonPainterClass, TColor AColor1,
                                                    TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                                    TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                                                    TdxNavBarObjectStates AState) const
{
    if (!DrawThemedArrow(ACanvas, R, AState, 1))
        TdxNavBarScrollButtonsPainter::DrawTopButton(ACanvas, R, AButtonPainterClass, AColor1, AColor2,
                                                     AAlphaBlend1, AAlphaBlend2, AGradientMode, ABorderColor, AState);
}

void TdxNavBarXPButtonPainter::DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1,
                                          TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                          TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                                          TdxNavBarObjectStates AState) const
{
    constexpr int BP_PUSHBUTTON = 1;
    // The first match wins: an active button shows state 5 only while it is neither pressed nor
    // hot.
    const int state = Pressed(AState) ? 3 : Hot(AState) ? 2 : AState.Contains(osActive) ? 5 : 1;
    // The themed button takes the place of background, frame and underline together. Without a
    // theme the Office painter runs the full sequence.
    if (!TdxNavBarXPPainter::DrawThemePart(ACanvas, R, thcButton, BP_PUSHBUTTON, state))
        TdxNavBarOfficeButtonPainter::DrawButton(ACanvas, R, APicture, AColor1, AColor2, AAlphaBlend1, AAlphaBlend2,
                                                 AGradientMode, ABorderColor, AState);
}
