/*
 * Holds the drawing and measuring that the painter families share, built so that a family can
 * change one piece without rewriting the rest. Most composite operations paint a border through a
 * virtual hook, ask a matching virtual width how far to step in, fill the interior and then draw
 * text or a glyph on top. The arrow shapes come from a few geometry helpers working in whole
 * pixels. The painter holds no drawing state, but the canvas does: fonts, pen and brush colours
 * set here remain on it after a call.
 */
#include "ui/foundation/cxLookAndFeelPainters.h"

#include "platform/graphics/ImgList.h"
#include "platform/win/Kernel.h"
#include "ui/foundation/cxPainterSupport.h"

TcxLookAndFeelKind PainterStyleToKind(TcxPainterStyleCode AStyle)
{
    // The two enumerations part ways from 3 on: pscNative is 3, but so is lfOffice11. A cast would
    // therefore turn the native style into Office 11, where this switch sends pscNative and
    // pscStandard to lfStandard.
    switch (AStyle) {
    case pscFlat: return lfFlat;
    case pscUltraFlat: return lfUltraFlat;
    case pscOffice11: return lfOffice11;
    default: return lfStandard;
    }
}

TcxArrowHeading ScrollBarLineArrow(bool AHorizontal, TcxScrollBarZone APart)
{
    // Every part other than szLineUp gets the right or down arrow, so a caller should pass just
    // the two line buttons. On a horizontal bar szLineUp is the left end.
    if (AHorizontal) return APart == szLineUp ? arLeft : arRight;
    return APart == szLineUp ? arUp : arDown;
}

unsigned cxAlignmentsToTextFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AEndEllipsis)
{
    // One horizontal flag, one vertical flag and one line-mode flag are chosen, with centring as
    // the fallback of both alignments. Right, top, single line with an ellipsis gives
    // ctfAlignRight, ctfAlignTop, ctfSingleLine and ctfEndEllipsis together.
    unsigned flags = AHorz == taLeftJustify ? ctfAlignLeft : AHorz == taRightJustify ? ctfAlignRight : ctfAlignHCenter;
    flags |= AVert == vaTop ? ctfAlignTop : AVert == vaBottom ? ctfAlignBottom : ctfAlignVCenter;
    flags |= AMultiLine ? ctfWordBreak : ctfSingleLine;
    if (AEndEllipsis) flags |= ctfEndEllipsis;
    return flags;
}

using namespace cxPaint;

// ---- shared geometry ---------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::CalculateArrowPoints(TRect R, TPoint (&P)[3], TcxArrowHeading AArrowDirection,
                                                       bool AProportional)
{
    // Trims the longer axis about its centre to get a near square, so a long button does not get
    // an oversized arrow. A 20 x 13 rectangle has d = 3 and becomes 14 x 13; the odd pixel stays.
    // R is a copy, so the caller's rectangle is untouched.
    if (AProportional) {
        const int w = R.right - R.left, h = R.bottom - R.top;
        if (w > h) {
            const int d = (w - h) / 2;
            R.left += d;
            R.right -= d;
        } else if (h > w) {
            const int d = (h - w) / 2;
            R.top += d;
            R.bottom -= d;
        }
    }
    if (AArrowDirection == arUp || AArrowDirection == arDown) {
        // The base is about half the width and is made odd so that the tip has one middle pixel.
        // For 0,0,16,16 and arUp: b = 7, h = 4, y0 = 6, bx = 4, cx = 7, giving the points (7,6),
        // (4,9) and (10,9). A width of 1 or 2 gives b = 0, raised to 1, and the arrow shrinks to a
        // single point.
        int b = (R.right - R.left - 1) / 2;
        if (b % 2 == 0) ++b;
        // Half the base plus one makes both slanted edges move one column per row, which keeps
        // them even at small sizes.
        const int h = b / 2 + 1;
        const int y0 = MulDiv(R.top + R.bottom - h, 1, 2);
        const int bx = (R.left + R.right - b) / 2;
        // The -1 matches the truncation in bx, so the tip stays over the middle of the base: with
        // edges 0 and 16, bx + b / 2 = 4 + 3 = 7 and cx = 15 / 2 = 7.
        const int cx = (R.left + R.right - 1) / 2;
        if (AArrowDirection == arUp) {
            P[0] = TPoint{cx, y0};
            P[1] = TPoint{bx, y0 + h - 1};
            P[2] = TPoint{bx + b - 1, y0 + h - 1};
        } else {
            P[0] = TPoint{bx, y0};
            P[1] = TPoint{bx + b - 1, y0};
            P[2] = TPoint{cx, y0 + h - 1};
        }
    } else {
        int b = (R.bottom - R.top - 1) / 2;
        if (b % 2 == 0) ++b;
        const int h = b / 2 + 1;
        const int x0 = (R.left + R.right - h) / 2;
        // MulDiv rounds a half up where plain division drops it, which is what lines the base up
        // with cy. For edges 0 and 16 with b = 7, by is 5, so the middle of the base is 5 + 3 = 8,
        // the same as cy; truncation would put it at 7.
        const int by = MulDiv(R.top + R.bottom - b, 1, 2);
        const int cy = (R.top + R.bottom) / 2;
        if (AArrowDirection == arLeft) {
            P[0] = TPoint{x0, cy};
            P[1] = TPoint{x0 + h - 1, by};
            P[2] = TPoint{x0 + h - 1, by + b - 1};
        } else {
            P[0] = TPoint{x0, by};
            P[1] = TPoint{x0, by + b - 1};
            P[2] = TPoint{x0 + h - 1, cy};
        }
    }
}

void TcxCustomLookAndFeelPainter::DrawSortingArrow(TcxCanvas* ACanvas, const TRect& R, TColor ALightColor,
                                                  TColor ADarkColor, bool AAscendingSorting) const
{
    // The size comes from the family's SortMarkExtent, so the same code draws the 8 x 7 and the 7
    // x 8 triangle.
    const TPoint size = SortMarkExtent();
    const int w = size.x, h = size.y;
    int left = RangeMiddle(R.left, R.right) - w / 2;
    // An even width has no middle column, so the mark moves one pixel left. With width 8 and
    // middle m, left is m - 5, right is m + 2 and the apex is m - 1; with width 7 they are m - 3,
    // m + 3 and m.
    if (w % 2 == 0) --left;
    const int top = RangeMiddle(R.top, R.bottom) - h / 2;
    const int right = left + w - 1, bottom = top + h - 1, apex = left + w / 2;
    if (AAscendingSorting) {
        // The light edges go first in both directions, so that the dark ones win where two edges
        // share a corner pixel.
        Line(ACanvas, apex, top, right, bottom, ALightColor);
        Line(ACanvas, left, bottom, right, bottom, ALightColor);
        Line(ACanvas, left, bottom, apex, top, ADarkColor);
    } else {
        Line(ACanvas, right, top, apex, bottom, ALightColor);
        Line(ACanvas, left, top, right, top, ADarkColor);
        Line(ACanvas, left, top, apex, bottom, ADarkColor);
    }
}

void TcxCustomLookAndFeelPainter::DrawExpandButtonCross(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                       TColor AColor)
{
    // The arm length depends on the width alone, so R is expected to be square. A width of 9 gives
    // half = 2 and a bar of 5 pixels; the bar is 2 * half + 1 long, which keeps it symmetric about
    // the centre pixel.
    const int half = (R.right - R.left - 4) / 2;
    const int cx = RangeMiddle(R.left, R.right), cy = RangeMiddle(R.top, R.bottom);
    Fill(ACanvas, TRect{cx - half, cy, cx + half + 1, cy + 1}, AColor);
    if (!AExpanded) Fill(ACanvas, TRect{cx, cy - half, cx + 1, cy + half + 1}, AColor);
}

void TcxCustomLookAndFeelPainter::DrawMonthHeaderArrows(TcxCanvas* ACanvas, const TRect& ABounds,
                                                       TcxMonthHeaderArrows AArrows, int ASideWidth, TColor AColor)
{
    // The size follows the height and is forced odd, so that s + 1 is even and the tip falls
    // exactly halfway down the base. For a height of 18 starting at 0: s = 9, y = 4, the base runs
    // from 4 to 14 and the tip sits at 9, five pixels to the side.
    int s = (ABounds.bottom - ABounds.top) / 2;
    if (s % 2 == 0) ++s;
    const int y = (ABounds.top + ABounds.bottom - s) / 2;
    auto arrow = [&](int x, int tipX) {
        const TPoint p[3] = {TPoint{x, y}, TPoint{x, y + s + 1}, TPoint{tipX, y + s / 2 + 1}};
        FilledPolygon(ACanvas, p, AColor);
    };
    if (AArrows == mhaLeft || AArrows == mhaBoth) {
        // The base stands at the inner end of the side strip and the tip points outward; the right
        // arrow mirrors this from the other edge. mhaBoth passes both tests, mhaNone neither.
        const int x = ABounds.left + ASideWidth - 1;
        arrow(x, x - (s / 2 + 1));
    }
    if (AArrows == mhaRight || AArrows == mhaBoth) {
        const int x = ABounds.right - ASideWidth + 1;
        arrow(x, x + s / 2 + 1);
    }
}

// ---- content and arrows ------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawContent(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                              TcxButtonState, TAlignment AAlignmentHorz,
                                              TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                              bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                              TColor ATextColor, TColor ABkColor,
                                              const TcxDrawBackgroundEvent& AOnDrawBackground, bool) const
{
    // The empty test must come first, because calling an empty std::function throws. A handler
    // that answers false leaves the fill to the painter; the text is drawn in either case.
    if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, ABounds)) Fill(ACanvas, ABounds, ABkColor);
    DrawCellText(ACanvas, ATextAreaBounds, AText, AFont, ATextColor,
                 cxAlignmentsToTextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis));
}

TRect TcxCustomLookAndFeelPainter::FooterCellContentBounds(const TRect& ABounds) const
{
    const int w = FooterCellBorderWidth();
    return RectInflate(ABounds, -w, -w);
}

TRect TcxCustomLookAndFeelPainter::FooterCellTextAreaBounds(const TRect& ABounds) const
{
    // Builds on the virtual content bounds, so a family that changes its border width moves the
    // text too. With a border of 1 the text starts 3 pixels in from each side.
    return RectInflate(FooterCellContentBounds(ABounds), -2, -2);
}

void TcxCustomLookAndFeelPainter::DrawFilterDropDownArrow(TcxCanvas* ACanvas, const TRect& R, TColor AColor) const
{
    // Sized from the width alone. In a rectangle 15 wide and 17 high at 0,0, w = 7, h = 4, x = 4
    // and y = 7 (6.5 rounded up by MulDiv), giving the points (4,7), (10,7) and (7,10).
    int w = (R.right - R.left) / 2;
    if (w % 2 == 0) ++w;
    const int h = w / 2 + 1;
    const int x = (R.left + R.right - w) / 2;
    const int y = MulDiv(R.top + R.bottom - h, 1, 2);
    const TPoint p[3] = {TPoint{x, y}, TPoint{x + w - 1, y}, TPoint{x + w / 2, y + h - 1}};
    FilledPolygon(ACanvas, p, AColor);
}

void TcxCustomLookAndFeelPainter::DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowHeading AArrowDirection,
                                            TColor AColor) const
{
    TPoint p[3];
    // Squares the rectangle first, unlike DrawArrowButton, which sizes its arrow from the full
    // button.
    CalculateArrowPoints(R, p, AArrowDirection, true);
    FilledPolygon(ACanvas, p, AColor);
}

void TcxCustomLookAndFeelPainter::DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                  TcxArrowHeading AArrowDirection, bool ADrawButtonFace) const
{
    TPoint p[3];
    CalculateArrowPoints(R, p, AArrowDirection, false);
    // Without the face the button is a flat fill and PaintButtonBorder is not called. The glyph
    // comes last in both cases, since either background would cover it.
    if (ADrawButtonFace)
        DrawButtonFace(ACanvas, R, AState);
    else
        Fill(ACanvas, R, ButtonFaceColor(AState));
    FilledPolygon(ACanvas, p, ButtonGlyphColor(AState, clDefault));
}

void TcxCustomLookAndFeelPainter::DrawButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const
{
    Fill(ACanvas, R, ButtonFaceColor(AState));
    PaintButtonBorder(ACanvas, R, AState);
}

void TcxCustomLookAndFeelPainter::DrawScrollBarArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                     TcxArrowHeading AArrowDirection) const
{
    TPoint p[3];
    CalculateArrowPoints(R, p, AArrowDirection, true);
    // Moves the glyph by the same family shift that PaintButton gives a pressed caption; a family
    // with a shift of 0 keeps the arrow still.
    if (AState == cxbsPressed) OffsetPoints(p, ButtonCaptionShift(), ButtonCaptionShift());
    if (AState == cxbsDisabled) {
        // Embossed: a highlight copy one pixel down and right under the shadow.
        TPoint shifted[3] = {p[0], p[1], p[2]};
        OffsetPoints(shifted, 1, 1);
        FilledPolygon(ACanvas, shifted, clBtnHighlight);
        FilledPolygon(ACanvas, p, clBtnShadow);
    } else {
        FilledPolygon(ACanvas, p, ButtonGlyphColor(AState, clDefault));
    }
}

// ---- buttons ----------------------------------------------------------------------------------

TRect TcxCustomLookAndFeelPainter::ButtonFocusBounds(TcxCanvas*, const TRect& R) const
{
    // Leaves 4 pixels on each side, so a 75 x 23 button gets a 67 x 15 focus rectangle. A button
    // too small for that margin falls back to its full bounds.
    const TRect inner = RectInflate(R, -4, -4);
    return RectIsEmpty(inner) ? R : inner;
}

void TcxCustomLookAndFeelPainter::ButtonGroupBorderWidths(int, int, int& ALeft, int& ATop, int& ARight,
                                                          int& ABottom) const
{
    // Gives every button of the group the same four sides, whatever its place; families that share
    // edges between neighbours override this.
    ALeft = ATop = ARight = ABottom = ButtonBorderWidth(cxbsNormal);
}

TColor TcxCustomLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) const
{
    // Disabled wins over the caller's colour. Otherwise clDefault means "choose for me" and
    // becomes the system button text colour.
    if (AState == cxbsDisabled) return clBtnShadow;
    return ADefaultColor == clDefault ? clBtnText : ADefaultColor;
}

void TcxCustomLookAndFeelPainter::PaintButton(TcxCanvas* ACanvas, const TRect& R, const String& ACaption,
                                              TcxButtonState AState, bool ADrawBorder, TColor AColor,
                                              TColor ATextColor) const
{
    TRect r = R;
    if (ADrawBorder) {
        PaintButtonBorder(ACanvas, r, AState);
        const int w = ButtonBorderWidth(AState);
        // Steps in by the width for this very state, since a default button may have a thicker
        // border than a normal one. When no border is asked for, the fill covers the whole
        // rectangle.
        r = RectInflate(r, -w, -w);
    }
    Fill(ACanvas, r, AColor == clDefault ? ButtonFaceColor(AState) : AColor);
    if (ATextColor == clDefault) ATextColor = ButtonGlyphColor(AState, clDefault);
    // An even height keeps the caption on the same row in every state.
    if ((r.bottom - r.top) % 2 != 0) --r.bottom;
    // Works on the text rectangle after the fill, so the background does not change. An interior
    // from 0 to 17 first becomes 0 to 16, then -1 to 16, which lifts the centred caption slightly
    // in a low button.
    if (r.bottom - r.top < 18) --r.top;
    // Comes after the fill for the same reason: a pressed caption moves while the face stays where
    // it is.
    if (AState == cxbsPressed) r = RectOffset(r, ButtonCaptionShift(), ButtonCaptionShift());
    if (!ACaption.empty()) {
        // A clear brush lets the face show between the letters. Afterwards the brush is set to
        // solid, not to its earlier style, and the font keeps the caption colour. The caption uses
        // whatever font the caller has set on the canvas.
        ACanvas->GetBrush()->SetStyle(bsClear);
        ACanvas->GetFont()->SetColor(ATextColor);
        ACanvas->DrawText(ACaption, r, ctfAlignHCenter | ctfAlignVCenter | ctfSingleLine | ctfShowPrefix,
                          AState != cxbsDisabled);
        ACanvas->GetBrush()->SetStyle(bsSolid);
    }
}

void TcxCustomLookAndFeelPainter::DrawButtonInGroup(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                    int, int, TColor) const
{
    // An empty caption leaves just the border and face. The place in the group and the background
    // colour play no part here; the ultra-flat family overrides this to use them.
    PaintButton(ACanvas, R, "", AState, true, clDefault, clDefault);
}

void TcxCustomLookAndFeelPainter::DrawToolBarButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const
{
    PaintButton(ACanvas, R, "", AState, true, clDefault, clDefault);
}

// ---- expand buttons ----------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                         TcxButtonState AState) const
{
    PaintButton(ACanvas, R, "", AState, true, clDefault, clDefault);
    // The chevrons follow the button because its fill covers the whole interior.
    DrawGroupChevrons(ACanvas, R, AExpanded, ButtonGlyphColor(AState, clDefault));
}

void TcxCustomLookAndFeelPainter::DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                        TColor ABorderColor, TColor AColor) const
{
    ACanvas->FrameRect(R, ABorderColor);
    // clDefault leaves the inside unpainted, so what the caller drew beneath shows through around
    // the cross.
    if (AColor != clDefault) Fill(ACanvas, RectInflate(R, -1, -1), AColor);
    DrawExpandButtonCross(ACanvas, R, AExpanded, clBtnText);
}

bool TcxCustomLookAndFeelPainter::IsPointOverGroupExpandButton(const TRect& R, const TPoint& P) const
{
    return RectContainsPoint(R, P);
}

// ---- check boxes -------------------------------------------------------------------------------

TColor TcxCustomLookAndFeelPainter::CheckButtonColor(TcxButtonState AState) const
{
    return AState == cxbsPressed || AState == cxbsDisabled ? clBtnFace : clWindow;
}

void TcxCustomLookAndFeelPainter::PaintCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                 bool AChecked, TColor AColor) const
{
    // The fill runs even for an unchecked box, which is how a former mark is erased.
    Fill(ACanvas, R, CheckButtonColor(AState));
    if (!AChecked) return;
    // Traced for a 9 x 9 interior at 0,0: w = 7, h = 5, cx = 3 and y = 5, so the first line runs
    // (1,3), (3,5), (8,0).
    const int w = R.right - R.left - 2, h = R.bottom - R.top - 4;
    const int cx = (R.left + R.right) / 2 - 1;
    const int y = (R.top + R.bottom + h) / 2 - 2;
    // Turns a system colour constant into a real RGB value before it reaches the pen.
    ACanvas->GetPen()->SetColor(static_cast<TColor>(ColorToRGB(AColor)));
    // Three copies, each one pixel lower, make the mark three pixels thick.
    for (int down = 0; down < 3; ++down) {
        const TPoint p[3] = {TPoint{cx + 1 - w / 2, y - h / 2 + down}, TPoint{cx, y + down},
                             TPoint{cx + w / 2 + 2, y - h + down}};
        ACanvas->Polyline(p, 3);
    }
}

void TcxCustomLookAndFeelPainter::DrawCheckButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                  bool AChecked) const
{
    PaintCheckBorder(ACanvas, R, AState);
    const int w = CheckBorderSize();
    // PaintCheckMark fills the whole rectangle it is given, so the border must be taken off first
    // or it would be painted over.
    R = RectInflate(R, -w, -w);
    PaintCheckMark(ACanvas, R, AState, AChecked, AState == cxbsDisabled ? clGrayText : clBtnText);
}

// ---- headers -----------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                             TcxAdjacentSides ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                             TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                             bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                             TFont* AFont, TColor ATextColor, TColor ABkColor,
                                             const TcxDrawBackgroundEvent& AOnDrawBackground, bool) const
{
    PaintHeaderBorder(ACanvas, ABounds, ANeighbors, ABorders);
    // ABorders decides both which lines are drawn and how far the content steps in. On a side
    // without a border the background reaches the outer edge, leaving no gap to the next header.
    const TRect content = HeaderContentBounds(ABounds, ABorders);
    DrawContent(ACanvas, content, ATextAreaBounds, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
                AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TcxCustomLookAndFeelPainter::PaintHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds,
                                                const TRect& ATextAreaBounds, TcxAdjacentSides ANeighbors,
                                                TcxBorders ABorders, TcxButtonState AState,
                                                TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    // Goes through the virtual DrawHeader, so a family that overrides that one changes this
    // operation as well.
    DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert,
               AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TcxCustomLookAndFeelPainter::DrawHeaderPressed(TcxCanvas* ACanvas, const TRect& ABounds) const
{
    // Inversion undoes itself: a second call with the same bounds restores the header, so calls
    // must be paired.
    ACanvas->InvertRect(ABounds);
}

void TcxCustomLookAndFeelPainter::DrawHeaderSection(TcxCanvas* ACanvas, const TRect& ABounds,
                                                    const TRect& ATextAreaBounds, TcxAdjacentSides,
                                                    TcxBorders ABorders, TcxButtonState AState,
                                                    TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                    bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                    TFont* AFont, TColor ATextColor, TColor ABkColor) const
{
    DrawHeaderSectionBorder(ACanvas, ABounds, ABorders, AState);
    // The border size depends on the state, so border and content have to be given the same
    // AState.
    const TRect content = HeaderSectionContentBounds(ABounds, AState);
    DrawHeaderSectionContent(ACanvas, content, ATextAreaBounds, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
                             AShowEndEllipsis, AText, AFont, ATextColor, ABkColor);
}

void TcxCustomLookAndFeelPainter::DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                           const TRect& ATextAreaBounds, TcxButtonState AState,
                                                           TAlignment AAlignmentHorz,
                                                           TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                           bool AShowEndEllipsis, const String& AText,
                                                           TFont* AFont, TColor ATextColor, TColor ABkColor) const
{
    Fill(ACanvas, ABounds, ABkColor);
    // The text rectangle comes from the caller and is not cut to ABounds; a press moves it while
    // the background stays.
    DrawHeaderSectionText(ACanvas, HeaderSectionTextAreaBounds(ATextAreaBounds, AState), AState, AAlignmentHorz,
                          AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor);
}

void TcxCustomLookAndFeelPainter::DrawHeaderSectionText(TcxCanvas* ACanvas, const TRect& ATextAreaBounds,
                                                        TcxButtonState AState, TAlignment AAlignmentHorz,
                                                        TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                        bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                        TColor ATextColor) const
{
    const unsigned flags = cxAlignmentsToTextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis);
    if (AState == cxbsDisabled) {
        // The disabled look is a highlight copy one pixel down and right, with the shadow copy
        // drawn over it. The order matters, and ATextColor is not used here.
        DrawCellText(ACanvas, RectOffset(ATextAreaBounds, 1, 1), AText, AFont, clBtnHighlight, flags);
        DrawCellText(ACanvas, ATextAreaBounds, AText, AFont, clBtnShadow, flags);
    } else {
        DrawCellText(ACanvas, ATextAreaBounds, AText, AFont, ATextColor, flags);
    }
}

TRect TcxCustomLookAndFeelPainter::HeaderBounds(const TRect& ABounds, TcxAdjacentSides ANeighbors,
                                                TcxBorders ABorders) const
{
    // The sides whose line the neighbour draws are taken over the neighbour's line.
    const TcxBorders outward = ABorders - HeaderEdges(ANeighbors);
    const int w = HeaderBorderWidth();
    TRect r = ABounds;
    if (outward.Contains(bLeft)) r.left -= w;
    if (outward.Contains(bTop)) r.top -= w;
    if (outward.Contains(bRight)) r.right += w;
    if (outward.Contains(bBottom)) r.bottom += w;
    return r;
}

TRect TcxCustomLookAndFeelPainter::HeaderContentBounds(const TRect& ABounds, TcxBorders ABorders) const
{
    const int w = HeaderBorderWidth();
    TRect r = ABounds;
    // The inward counterpart of HeaderBounds. With a width of 1 and borders left and top,
    // 0,0,50,20 becomes 1,1,50,20.
    if (ABorders.Contains(bLeft)) r.left += w;
    if (ABorders.Contains(bTop)) r.top += w;
    if (ABorders.Contains(bRight)) r.right -= w;
    if (ABorders.Contains(bBottom)) r.bottom -= w;
    return r;
}

TRect TcxCustomLookAndFeelPainter::HeaderSectionTextAreaBounds(const TRect& ABounds, TcxButtonState AState) const
{
    return AState == cxbsPressed ? RectOffset(ABounds, 1, 1) : ABounds;
}

TRect TcxCustomLookAndFeelPainter::HeaderSectionContentBounds(const TRect& ABounds, TcxButtonState AState) const
{
    const int w = HeaderSectionBorderSize(AState);
    return RectInflate(ABounds, -w, -w);
}

int TcxCustomLookAndFeelPainter::HeaderWidth(TcxCanvas* ACanvas, TcxBorders ABorders, const String& AText,
                                             TFont* AFont) const
{
    // The font has to be selected before TextWidth, which measures with the canvas font; it stays
    // selected afterwards.
    ACanvas->SetFont(AFont);
    int width = ACanvas->TextWidth(AText) + 4;
    if (ABorders.Contains(bLeft)) width += HeaderBorderWidth();
    if (ABorders.Contains(bRight)) width -= HeaderBorderWidth();
    return width;
}

// ---- footers, filter buttons, indicator, month header ------------------------------------------

void TcxCustomLookAndFeelPainter::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                                                 TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                 const String& AText, TFont* AFont, TColor ATextColor,
                                                 TColor ABkColor,
                                                 const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    PaintFooterCellBorder(ACanvas, ABounds);
    // Drawn as normal content without an ellipsis, whatever the cell's situation. The border comes
    // first and the content stays inside it.
    DrawContent(ACanvas, FooterCellContentBounds(ABounds), FooterCellTextAreaBounds(ABounds), cxbsNormal,
                AAlignmentHorz, AAlignmentVert, AMultiLine, false, AText, AFont, ATextColor, ABkColor,
                AOnDrawBackground, true);
}

void TcxCustomLookAndFeelPainter::DrawFooterSeparator(TcxCanvas* ACanvas, const TRect& R) const
{
    Fill(ACanvas, R, FooterSeparatorColor());
}

void TcxCustomLookAndFeelPainter::DrawFilterActivateButton(TcxCanvas* ACanvas, const TRect& R,
                                                           TcxButtonState AState, bool AChecked) const
{
    // The filter button is a plain check box, so it takes its look from the family's check border
    // and mark.
    DrawCheckButton(ACanvas, R, AState, AChecked);
}

void TcxCustomLookAndFeelPainter::DrawFilterCloseButton(TcxCanvas* ACanvas, const TRect& R,
                                                        TcxButtonState AState) const
{
    PaintButtonBorder(ACanvas, R, AState);
    // Takes the normal width in every state, which keeps the interior the same size when the state
    // changes.
    const int w = ButtonBorderWidth(cxbsNormal);
    Fill(ACanvas, RectInflate(R, -w, -w), ButtonFaceColor(AState));
    // Half the family's button width, made odd: 16 gives 8, then 7.
    int s = FilterCloseButtonExtent().x / 2;
    if (s % 2 == 0) --s;
    const TColor color = ButtonGlyphColor(AState, clDefault);
    int left = (R.left + R.right - s) / 2, top = (R.top + R.bottom - s) / 2;
    // Asks ButtonGlyphState and not AState, so a family can keep the cross still by reporting a
    // pressed button as normal.
    if (ButtonGlyphState(AState) == cxbsPressed) {
        ++left;
        ++top;
    }
    // Two diagonals, each two pixels thick.
    for (int i = 0; i < s; ++i) {
        Fill(ACanvas, TRect{left + i, top + i, left + i + 2, top + i + 1}, color);
        Fill(ACanvas, TRect{left + s - 2 - i, top + i, left + s - i, top + i + 1}, color);
    }
}

void TcxCustomLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind,
                                                    TColor AColor,
                                                    const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    const TcxAdjacentSides neighbours{nbTop, nbBottom};
    // The item counts as having headers above and below, and the family decides through
    // HeaderEdges which lines that leaves. The header carries no text; the image goes on last
    // because the header fills its background.
    DrawHeader(ACanvas, R, R, neighbours, HeaderEdges(neighbours), cxbsNormal, taLeftJustify, vaTop, false, false,
               "", nullptr, clDefault, AColor, AOnDrawBackground, false);
    DrawIndicatorImage(ACanvas, R, AKind);
}

void TcxCustomLookAndFeelPainter::DrawIndicatorItemEx(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind,
                                                      TColor AColor,
                                                      const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    // Stands alone: no neighbours and a full border. It passes through PaintHeaderEx, so the
    // ultra-flat family's own version applies.
    PaintHeaderEx(ACanvas, R, R, {}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false, "", nullptr,
                  clDefault, AColor, AOnDrawBackground);
    DrawIndicatorImage(ACanvas, R, AKind);
}

void TcxCustomLookAndFeelPainter::PaintMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                                                   TcxAdjacentSides ANeighbors, const TcxViewParams& AViewParams,
                                                   TcxMonthHeaderArrows AArrows, int ASideWidth,
                                                   const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    DrawHeader(ACanvas, ABounds, ABounds, ANeighbors, HeaderEdges(ANeighbors), cxbsNormal, taCenter, vaCenter, false,
               false, AText, AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground, false);
    TRect r = ABounds;
    // Keeps the arrows off the frame, with one more pixel free at top and bottom. With a thickness
    // of 1, a header from 0 to 20 leaves 2 to 19, so the arrows get s = 9.
    r.top += BorderThickness();
    r = RectInflate(r, 0, -1);
    DrawMonthHeaderArrows(ACanvas, r, AArrows, ASideWidth, clWindowText);
}
