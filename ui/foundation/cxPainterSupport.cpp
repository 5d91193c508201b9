/*
 * Paints the basic shapes that painters build on, from fills and lines to text, chevrons and
 * indicator images. Each function sets the brush, pen or font it needs on the canvas it is given
 * and keeps nothing between calls. Pen colours and text colours go through ColorToRGB first, so
 * system colours reach the canvas as plain RGB.
 */
#include "ui/foundation/cxPainterSupport.h"

#include "platform/graphics/ImgList.h"

namespace cxPaint {

void Fill(TcxCanvas* ACanvas, const TRect& R, TColor AColor)
{
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->SetBrushColor(AColor);
    ACanvas->FillRect(R);
}

void FillViewParams(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams)
{
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->SetBrushColor(AViewParams.Color);
    ACanvas->FillRect(R, AViewParams.Bitmap);
}

void Line(TcxCanvas* ACanvas, int X1, int Y1, int X2, int Y2, TColor AColor)
{
    ACanvas->GetPen()->SetColor(static_cast<TColor>(ColorToRGB(AColor)));
    ACanvas->MoveTo(X1, Y1);
    ACanvas->LineTo(X2, Y2);
    // LineTo stops one pixel short of its end point, so the last pixel is set by hand; the chevron
    // arms rely on it to meet at the apex.
    ACanvas->SetPixel(X2, Y2, AColor);
}

void FilledPolygon(TcxCanvas* ACanvas, const TPoint (&P)[3], TColor AColor)
{
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->SetBrushColor(AColor);
    ACanvas->GetPen()->SetColor(static_cast<TColor>(ColorToRGB(AColor)));
    ACanvas->Polygon(P, 3);
}

void OffsetPoints(TPoint (&P)[3], int DX, int DY)
{
    for (TPoint& p : P) {
        p.x += DX;
        p.y += DY;
    }
}

void DrawCellText(TcxCanvas* ACanvas, const TRect& R, const String& AText, TFont* AFont, TColor ATextColor,
                  unsigned AFlags)
{
    if (AText.empty()) return;
    // A null font keeps the one already on the canvas, and clDefault keeps that font's colour.
    if (AFont) ACanvas->SetFont(AFont);
    if (ATextColor != clDefault) ACanvas->GetFont()->SetColor(static_cast<TColor>(ColorToRGB(ATextColor)));
    ACanvas->GetBrush()->SetStyle(bsClear);
    ACanvas->DrawText(AText, R, AFlags);
    ACanvas->GetBrush()->SetStyle(bsSolid);
}

void DrawGroupChevrons(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor)
{
    const int x = (R.left + R.right - 7) / 2;
    int y = (R.top + R.bottom) / 2 - 4;
    // Keeps both states in the same nine rows: for R from 0 to 20, y is 6 collapsed and 9
    // expanded, and either way the arms cover rows 6 to 14.
    if (AExpanded) y += 3;
    // The arms' ends lie on the base row; the apex is three rows off it.
    const int apexDy = AExpanded ? -3 : 3;
    for (int chevron = 0; chevron < 2; ++chevron) {
        for (int line = 0; line < 2; ++line) {
            const int base = y + chevron * 4 + line;
            Line(ACanvas, x, base, x + 3, base + apexDy, AColor);
            Line(ACanvas, x + 3, base + apexDy, x + 6, base, AColor);
        }
    }
}

void DrawIndicatorImage(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind)
{
    TCustomImageList* images = cxIndicatorImages();
    if (AKind == igNone || !images) return;
    const int x = (R.left + R.right - images->GetWidth()) / 2;
    const int y = (R.top + R.bottom - images->GetHeight()) / 2;
    images->Draw(ACanvas->GetCanvas(), x, y, AKind - 1);
}

}  // namespace cxPaint
