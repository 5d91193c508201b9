// The ultra-flat family: one-pixel lines and solid fills; hot and pressed
// buttons take the highlight colour and colours mixed from the system ones.

#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxPainterSupport.h"

using namespace cxPaint;

// Gives group buttons, header sections and the filter button their fill. Only hot and pressed have
// a colour of their own; normal, default and disabled all share clBtnFace, so a disabled button
// has to be told apart by its frame or glyph.
TColor TcxUltraFlatLookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) const
{
    switch (AState) {
    case cxbsHot: return static_cast<TColor>(GetUltraFlatHotColor());
    case cxbsPressed: return static_cast<TColor>(GetUltraFlatPressedColor());
    default: return clBtnFace;
    }
}

TColor TcxUltraFlatLookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor) const
{
    // A pressed button ignores ADefaultColor, because its glyph stands on the pressed fill and
    // takes the highlight text colour.
    if (AState == cxbsPressed) return clHighlightText;
    // The class name in front is needed: a plain call would find this same method again and never
    // end.
    return TcxCustomLookAndFeelPainter::ButtonGlyphColor(AState, ADefaultColor);
}

// PaintButtonBorder asks for this in every state but cxbsDefault, which it frames by itself. Hot
// and pressed share one frame colour and differ only in their fill.
TColor TcxUltraFlatLookAndFeelPainter::ButtonFrameColor(TcxButtonState AState) const
{
    switch (AState) {
    case cxbsDisabled: return clBtnShadow;
    case cxbsHot:
    case cxbsPressed: return clHighlight;
    default: return clBtnText;
    }
}

TColor TcxUltraFlatLookAndFeelPainter::FilterDropDownButtonBorderColor(TcxButtonState AState) const
{
    // Every state other than normal, disabled included, gets the highlight colour.
    return AState == cxbsNormal ? clBtnShadow : clHighlight;
}

TRect TcxUltraFlatLookAndFeelPainter::ButtonFocusBounds(TcxCanvas*, const TRect& R) const
{
    const TRect inner = RectInflate(R, -3, -3);
    // A button too small to lose three pixels on each side keeps its full rectangle. A width of 6
    // would shrink to 0, so R is returned, while a width of 20 gives a focus rectangle 14 wide.
    return RectIsEmpty(inner) ? R : inner;
}

// These widths must agree with what DrawButtonInGroup leaves around the face of a normal button.
// In a group of three, the left and right widths are 2 and 1 for the first button, 1 and 1 for the
// middle one, and 1 and 2 for the last. Top and bottom are 2 for every button: one row left
// undrawn and one row of background colour.
void TcxUltraFlatLookAndFeelPainter::ButtonGroupBorderWidths(int AButtonCount, int AButtonIndex, int& ALeft,
                                                             int& ATop, int& ARight, int& ABottom) const
{
    ALeft = 1;
    ATop = 2;
    ARight = 1;
    ABottom = 2;
    if (AButtonIndex == 0)
        ALeft = 2;
    else if (AButtonIndex == AButtonCount - 1)
        ARight = 2;
}

TcxBorders TcxUltraFlatLookAndFeelPainter::HeaderEdges(TcxAdjacentSides ANeighbors) const
{
    // The neighbour's right or bottom line serves as this header's left or top.
    TcxBorders result = cxBordersAll;
    if (ANeighbors.Contains(nbLeft)) result.Exclude(bLeft);
    if (ANeighbors.Contains(nbTop)) result.Exclude(bTop);
    return result;
}

void TcxUltraFlatLookAndFeelPainter::PaintControlBorder(TcxCanvas* ACanvas, const TRect& R) const
{
    ACanvas->FrameRect(R, clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::PaintButtonBorder(TcxCanvas* ACanvas, const TRect& R,
                                                       TcxButtonState AState) const
{
    // The default button gets a frame two pixels thick, made of two nested one-pixel frames: for
    // {0,0,20,20} the second is {1,1,19,19}. All other states have a single line.
    if (AState == cxbsDefault) {
        ACanvas->FrameRect(R, clWindowFrame);
        ACanvas->FrameRect(RectInflate(R, -1, -1), clWindowFrame);
    } else {
        ACanvas->FrameRect(R, ButtonFrameColor(AState));
    }
}

// Paints one button of a group inside the group's outer line, which is left to
// DrawButtonGroupBorder. A normal or disabled button is set apart by a ring of background colour;
// in any other state it fills its whole cell, with hot-coloured lines towards its neighbours.
void TcxUltraFlatLookAndFeelPainter::DrawButtonInGroup(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                       int AButtonCount, int AButtonIndex,
                                                       TColor ABackgroundColor) const
{
    const bool first = AButtonIndex == 0, last = AButtonIndex == AButtonCount - 1;
    // The top and bottom rows stay undrawn for every button, the outer column only for the first
    // and last. With R {0,0,20,20} a middle button gets the cell {0,1,20,19} and a first one
    // {1,1,20,19}.
    TRect cell = RectInflate(R, 0, -1);
    if (first) ++cell.left;
    if (last) --cell.right;
    TRect rest = cell;
    if (AState == cxbsNormal || AState == cxbsDisabled) {
        ACanvas->FrameRect(cell, ABackgroundColor);
        // The face lies inside the ring: a middle button's cell {0,1,20,19} leaves {1,2,19,18},
        // matching the widths 1, 2, 1, 2 from ButtonGroupBorderWidths.
        rest = RectInflate(cell, -1, -1);
    } else {
        // Separator lines are drawn only on sides with a neighbour, and each takes one column from
        // the face, so the fill below does not cover it.
        if (!first) {
            Fill(ACanvas, TRect{cell.left, cell.top, cell.left + 1, cell.bottom}, BorderHotColor());
            ++rest.left;
        }
        if (!last) {
            Fill(ACanvas, TRect{cell.right - 1, cell.top, cell.right, cell.bottom}, BorderHotColor());
            --rest.right;
        }
    }
    Fill(ACanvas, rest, ButtonFaceColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::DrawButtonGroupBorder(TcxCanvas* ACanvas, const TRect& R, bool AIsActive,
                                                           bool AIsSelected) const
{
    // Active wins over selected: a group that is both gets clBtnText.
    ACanvas->FrameRect(R, AIsActive ? clBtnText : AIsSelected ? BorderHotColor() : clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::PaintExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                       TColor AColor) const
{
    ACanvas->FrameRect(R, clBtnShadow);
    const TRect inside = RectInflate(R, -1, -1);
    // clDefault means the caller has no colour of its own, so the button face colour is used.
    Fill(ACanvas, inside, AColor == clDefault ? clBtnFace : AColor);
    DrawExpandButtonCross(ACanvas, inside, AExpanded, clBtnText);
    // Must stay last. It takes the button out of the clipping region so that later painting of the
    // surroundings leaves it intact; done earlier, it would also cut off the drawing above.
    ACanvas->ExcludeClipRect(R);
}

void TcxUltraFlatLookAndFeelPainter::PaintCheckBorder(TcxCanvas* ACanvas, const TRect& R,
                                                      TcxButtonState AState) const
{
    ACanvas->FrameRect(R, clBtnText);
    // The inner ring follows the state through CheckButtonColor, while the outer line stays the
    // same.
    ACanvas->FrameRect(RectInflate(R, -1, -1), CheckButtonColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxAdjacentSides,
                                                       TcxBorders ABorders) const
{
    // Right and bottom are drawn even when ABorders lacks them; left and top only on request. The
    // neighbours are not looked at here, so a caller must already have left out the shared sides,
    // as HeaderEdges does.
    TcxBorders sides{bRight, bBottom};
    if (ABorders.Contains(bLeft)) sides.Include(bLeft);
    if (ABorders.Contains(bTop)) sides.Include(bTop);
    ACanvas->FrameRect(R, clBtnText, 1, sides);
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds,
                                                   const TRect& ATextAreaBounds, TcxAdjacentSides ANeighbors,
                                                   TcxBorders ABorders, TcxButtonState AState,
                                                   TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                   bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                   TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                   const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    DrawContent(ACanvas, ABounds, RectInflate(ATextAreaBounds, -1, -1), AState, AAlignmentHorz, AAlignmentVert,
                AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
    PaintHeaderBorder(ACanvas, RectInflate(ABounds, -1, -1), ANeighbors, ABorders);
}

void TcxUltraFlatLookAndFeelPainter::DrawHeaderSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                             TcxButtonState AState) const
{
    ACanvas->FrameRect(R, AState == cxbsDisabled ? clBtnShadow : clBlack, 1, ABorders);
}

void TcxUltraFlatLookAndFeelPainter::DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                              const TRect& ATextAreaBounds, TcxButtonState AState,
                                                              TAlignment AAlignmentHorz,
                                                              TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                              bool AShowEndEllipsis, const String& AText,
                                                              TFont* AFont, TColor ATextColor, TColor ABkColor) const
{
    // The caller's background colour counts only in the default and normal states; hot, pressed
    // and disabled sections take the button face colour instead. The fill comes before the text,
    // which it would otherwise cover.
    Fill(ACanvas, ABounds, AState == cxbsDefault || AState == cxbsNormal ? ABkColor : ButtonFaceColor(AState));
    DrawHeaderSectionText(ACanvas, HeaderSectionTextAreaBounds(ATextAreaBounds, AState), AState, AAlignmentHorz,
                          AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor);
}

void TcxUltraFlatLookAndFeelPainter::PaintSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const
{
    // Both colours of the arrow are the same, which makes it look flat rather than raised.
    DrawSortingArrow(ACanvas, R, clBtnShadow, clBtnShadow, AAscendingSorting);
}

void TcxUltraFlatLookAndFeelPainter::PaintFooterBorder(TcxCanvas* ACanvas, const TRect& R) const
{
    ACanvas->FrameRect(R, FooterSeparatorColor(), 1, TcxBorders{bRight, bBottom});
}

void TcxUltraFlatLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) const
{
    ACanvas->FrameRect(R, FooterSeparatorColor());
}

void TcxUltraFlatLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R,
                                                              TcxButtonState AState, bool AIsFilterActive) const
{
    ACanvas->FrameRect(R, FilterDropDownButtonBorderColor(AState));
    Fill(ACanvas, RectInflate(R, -1, -1), ButtonFaceColor(AState));
    // An active filter gives the arrow one fixed colour in every state, so it stays recognisable
    // even while the button is hot or pressed. Otherwise the glyph colour follows the state.
    DrawFilterDropDownArrow(ACanvas, R, AIsFilterActive ? TColor(0xFF0000) : ButtonGlyphColor(AState, clDefault));
}

void TcxUltraFlatLookAndFeelPainter::PaintTabBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders,
                                                    bool AVertical) const
{
    TRect r = R;
    TColor color = TabBorderColor();
    // Two sides use the dark colour: the right one of horizontal tabs and the bottom one of
    // vertical tabs. Only the right one is also shortened, by the border width at its lower end:
    // with a width of 1, a bottom of 20 becomes 19.
    if (!AVertical && ASide == bRight) {
        color = TabBorderDarkColor();
        r.bottom -= TabBorderWidth(AVertical);
    } else if (AVertical && ASide == bBottom) {
        color = TabBorderDarkColor();
    }
    Fill(ACanvas, r, color);
}

void TcxUltraFlatLookAndFeelPainter::PaintTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                   bool AVertical) const
{
    ACanvas->FrameRect(R, TabBorderColor(), TabBorderWidth(AVertical), ABorders);
}

void TcxUltraFlatLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                        TcxScrollBarZone APart, TcxButtonState AState) const
{
    // Both lambdas take the state as a parameter instead of using AState, so
    // PaintScrollBarPartWith decides which state each part is drawn in. They capture by reference
    // and must not be kept beyond this call. The arrow follows the button, since it is drawn on
    // top of it.
    auto lineButton = [&](TcxButtonState state) {
        PaintButton(ACanvas, R, "", state, true, clDefault, clDefault);
        DrawScrollBarArrow(ACanvas, R, state, ScrollBarLineArrow(AHorizontal, APart));
    };
    auto thumb = [&](TcxButtonState state) { PaintButton(ACanvas, R, "", state, true, clDefault, clDefault); };
    PaintScrollBarPartWith(ACanvas, R, APart, AState, lineButton, thumb);
}

void TcxUltraFlatLookAndFeelPainter::DrawToolBarButton(TcxCanvas* ACanvas, const TRect& R,
                                                       TcxButtonState AState) const
{
    // The flag is true only for hot and pressed, so a resting tool bar button is painted
    // differently from the scroll bar parts, which pass true in every state.
    PaintButton(ACanvas, R, "", AState, AState == cxbsHot || AState == cxbsPressed, clDefault, clDefault);
}

void TcxUltraFlatLookAndFeelPainter::DrawSplitter(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams,
                                                  bool AHorizontal) const
{
    const TColor color = DefaultFrameColor();
    TRect r = R;
    // A horizontal splitter has its lines above and below, a vertical one at the left and right.
    // Their colour is the default frame colour whatever AViewParams holds; those parameters affect
    // only the fill between the lines.
    if (AHorizontal) {
        ACanvas->FrameRect(r, color, 1, TcxBorders{bTop, bBottom});
        r = RectInflate(r, 1, -1);
    } else {
        ACanvas->FrameRect(r, color, 1, TcxBorders{bLeft, bRight});
        r = RectInflate(r, -1, 1);
    }
    FillViewParams(ACanvas, r, AViewParams);
}
