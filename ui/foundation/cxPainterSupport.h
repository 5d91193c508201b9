#pragma once
// Small drawing steps the painter families share: solid fills, lines that
// include their last pixel, filled polygons, cell text and the group chevrons.

#include "ui/foundation/cxLookAndFeelPainters.h"

namespace cxPaint {

// The middle of A..B, rounded down.
inline int RangeMiddle(int A, int B)
{
    const int s = A + B;
    return s >= 0 ? s / 2 : -((-s + 1) / 2);
}
void Fill(TcxCanvas* ACanvas, const TRect& R, TColor AColor);
// The view params' colour, or their bitmap tiled.
void FillViewParams(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams);
// From (X1, Y1) to (X2, Y2), both ends drawn.
void Line(TcxCanvas* ACanvas, int X1, int Y1, int X2, int Y2, TColor AColor);
void FilledPolygon(TcxCanvas* ACanvas, const TPoint (&P)[3], TColor AColor);
void OffsetPoints(TPoint (&P)[3], int DX, int DY);
// Transparent text in the font and colour; the brush is solid again after.
void DrawCellText(TcxCanvas* ACanvas, const TRect& R, const String& AText, TFont* AFont, TColor ATextColor,
                  unsigned AFlags);
// Two chevrons pointing up (expanded) or down (collapsed).
void DrawGroupChevrons(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor);
// Image AKind - 1 of the indicator images, centred; nothing for igNone.
void DrawIndicatorImage(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind);
// One-pixel frames A/B: left and top in A, right and bottom in B.
inline void Frame(TcxCanvas* ACanvas, const TRect& R, TColor ALeftTop, TColor ARightBottom,
                  TcxBorders ABorders = cxBordersAll)
{
    ACanvas->DrawComplexFrame(R, ALeftTop, ARightBottom, ABorders);
}

// The part dispatch the classic families share: nothing for an empty
// rectangle or a disabled thumb; page areas tiled with the page bitmap (the
// pressed one while pressed); line buttons and the thumb as given.
template <typename LineButton, typename Thumb>
void PaintScrollBarPartWith(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarZone APart, TcxButtonState AState,
                            LineButton&& ALineButton, Thumb&& AThumb)
{
    if (RectIsEmpty(R) || (APart == szThumb && AState == cxbsDisabled)) return;
    switch (APart) {
    case szLineUp:
    case szLineDown: ALineButton(AState); break;
    case szThumb: AThumb(AState); break;
    case szPageUp:
    case szPageDown: ACanvas->FillRect(R, cxScrollBarPageBitmap(AState == cxbsPressed)); break;
    case szNone: break;
    }
}

}  // namespace cxPaint
