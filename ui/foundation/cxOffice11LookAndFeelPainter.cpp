// The Office 2003 family: the ultra-flat drawing in the colours of the
// Office 2003 palette, with gradient headers and picture expand buttons.

#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxPainterSupport.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/foundation/dxThemeManager.h"

using namespace cxPaint;

// These colour methods look the palette up at each call and store nothing in the painter, so they
// hold no copy to refresh when the palette changes.
TColor TcxOffice11LookAndFeelPainter::DefaultFilterBoxColor() const { return Office11FilterBoxColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultFilterBoxTextColor() const { return Office11FilterBoxTextColor; }
// The footer, the calendar header, DefaultColor43 and the normal button face share
// Office11FaceColor, so changing that one entry moves them together.
TColor TcxOffice11LookAndFeelPainter::DefaultFooterColor() const { return Office11FaceColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultGroupColor() const { return Office11GroupRowColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultGroupByBoxColor() const { return Office11GroupByBoxColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultGroupByBoxTextColor() const { return Office11GradientLightColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultCalendarHeaderColor() const { return Office11FaceColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultCalendarSelectionColor() const { return Office11CalendarSelectionColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultFrameColor() const { return Office11FrameColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultColor32() const { return Office11LightColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultTabColor() const { return Office11TabColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultColor43() const { return Office11FaceColor; }
TColor TcxOffice11LookAndFeelPainter::BorderHotColor() const { return Office11HighlightBorderColor; }
// The dark end of the header shading. DrawContent and PaintHeaderBorder both take it from here,
// which keeps the border's end pixels in the same shade as the fill they touch.
TColor TcxOffice11LookAndFeelPainter::HeaderBottomColor() const { return Office11GradientDarkColor; }
TColor TcxOffice11LookAndFeelPainter::HeaderShadowColor() const { return Office11HeaderShadowColor; }
TColor TcxOffice11LookAndFeelPainter::HeaderHighlightColor() const { return Office11HeaderHighlightColor; }
TColor TcxOffice11LookAndFeelPainter::HeaderTopColor() const
{
    // Half way between the light and dark ends, so a normal header shades only through the darker
    // half; the pure light colour is left to the hot state in DrawContent.
    return MixColors(Office11GradientLightColor, Office11GradientDarkColor, 50);
}

TColor TcxOffice11LookAndFeelPainter::FilterDropDownButtonBorderColor(TcxButtonState AState) const
{
    // Only cxbsNormal gets the quiet shadow colour; any other state, disabled included, gets the
    // highlight border.
    return AState == cxbsNormal ? HeaderShadowColor() : Office11HighlightBorderColor;
}

TColor TcxOffice11LookAndFeelPainter::ButtonFaceColor(TcxButtonState AState) const
{
    // cxbsNormal and cxbsDefault both reach the last case. Body in cxPainterImages.cpp also calls
    // this for Office 11 radio glyphs that are not in the normal state, so a change here alters
    // those glyphs once they are rebuilt.
    switch (AState) {
    case cxbsHot: return Office11HotColor1;
    case cxbsPressed: return Office11PressedColor1;
    case cxbsDisabled: return clBtnFace;
    default: return Office11FaceColor;
    }
}

TColor TcxOffice11LookAndFeelPainter::ButtonGlyphColor(TcxButtonState AState, TColor) const
{
    // While the Office scheme is active a pressed glyph falls through to the ordinary text colour.
    // The colour the caller passes is ignored in every state.
    if (AState == cxbsPressed && !IsOffice11SchemeActive()) return clHighlightText;
    if (AState == cxbsDisabled) return Office11DisabledTextColor;
    return Office11TextColor;
}

TColor TcxOffice11LookAndFeelPainter::ButtonFrameColor(TcxButtonState AState) const
{
    switch (AState) {
    case cxbsDisabled: return Office11DisabledTextColor;
    case cxbsHot:
    case cxbsPressed: return Office11HighlightBorderColor;
    default: return clBtnText;
    }
}

TColor TcxOffice11LookAndFeelPainter::CheckButtonColor(TcxButtonState AState) const
{
    // The remaining states go straight to the common base painter, passing over the ultra-flat
    // class in between.
    if (AState == cxbsHot || AState == cxbsPressed || AState == cxbsDisabled) return ButtonFaceColor(AState);
    return TcxCustomLookAndFeelPainter::CheckButtonColor(AState);
}

void TcxOffice11LookAndFeelPainter::DrawContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                const TRect& ATextAreaBounds, TcxButtonState AState,
                                                TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                TFont* AFont, TColor ATextColor, TColor,
                                                const TcxDrawBackgroundEvent& AOnDrawBackground,
                                                bool ASolidFill) const
{
    // A handler that returns true has painted the background itself. With no handler, or one that
    // returns false, the painter fills it; text and hot underline are drawn in either case.
    if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, ABounds)) {
        const bool hot = AState == cxbsHot;
        // When hot, top and bottom are the same colour, so the gradient below comes out as a flat
        // fill.
        const TColor top = hot ? Office11GradientLightColor : HeaderTopColor();
        const TColor bottom = hot ? Office11GradientLightColor : HeaderBottomColor();
        if (ASolidFill) {
            Fill(ACanvas, ABounds, top);
        } else {
            // With bounds from 0 to 20 in height, the solid fill takes rows 0 to 16 and the
            // gradient rows 16 to 19. Row 16 is painted twice and the later gradient wins, so no
            // gap can show between them.
            Fill(ACanvas, TRect{ABounds.left, ABounds.top, ABounds.right, ABounds.bottom - 3}, top);
            FillGradientRect(ACanvas->GetHandle(), TRect{ABounds.left, ABounds.bottom - 4, ABounds.right, ABounds.bottom},
                             top, false, bottom);
        }
    }
    DrawCellText(ACanvas, ATextAreaBounds, AText, AFont, ATextColor,
                 cxAlignmentsToTextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis));
    // Drawn last, over background and text. For bounds 20 high it takes rows 18 and 19, and it
    // begins one pixel to the left of the bounds, over the neighbouring column.
    if (AState == cxbsHot) {
        // The hot underline along the bottom edge.
        FillGradientRect(ACanvas->GetHandle(),
                         TRect{ABounds.left - 1, ABounds.bottom - 2, ABounds.right, ABounds.bottom},
                         Office11HotColor1, false, Office11HotColor2);
    }
}

void TcxOffice11LookAndFeelPainter::PaintControlBorder(TcxCanvas* ACanvas, const TRect& R) const
{
    ACanvas->FrameRect(R, Office11BorderColor);
}

void TcxOffice11LookAndFeelPainter::PaintButtonBorder(TcxCanvas* ACanvas, const TRect& R,
                                                      TcxButtonState AState) const
{
    // The default button keeps the inherited border, so the clBtnText case of ButtonFrameColor is
    // not reached from here with cxbsDefault.
    if (AState == cxbsDefault)
        TcxUltraFlatLookAndFeelPainter::PaintButtonBorder(ACanvas, R, AState);
    else
        ACanvas->FrameRect(R, ButtonFrameColor(AState));
}

void TcxOffice11LookAndFeelPainter::PaintHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxAdjacentSides ANeighbors,
                                                      TcxBorders ABorders) const
{
    const TColor top = HeaderTopColor(), bottom = HeaderBottomColor(), shadow = HeaderShadowColor(),
                 highlight = HeaderHighlightColor();
    // Fills a line one pixel wide from y1 up to but not including y2.
    auto column = [&](int x, int y1, int y2, TColor c) { Fill(ACanvas, TRect{x, y1, x + 1, y2}, c); };
    if (ABorders.Contains(bTop)) Fill(ACanvas, TRect{R.left, R.top, R.right, R.top + 1}, top);
    if (ABorders.Contains(bBottom)) Fill(ACanvas, TRect{R.left, R.bottom - 1, R.right, R.bottom}, shadow);
    // The columns first; their ends then blend into the gradient.
    if (ABorders.Contains(bLeft)) {
        if (ANeighbors.Contains(nbLeft)) {
            // For R from 0 to 20 in height this colours rows 2 to 16. The pixels set afterwards
            // make rows 1 and 2 the top colour, row 17 a mix and row 18 the bottom colour, so
            // beside a neighbour the pure highlight shows only in rows 3 to 16.
            column(R.left, R.top + 2, R.bottom - 3, highlight);
            ACanvas->SetPixel(R.left, R.top + 2, top);
            ACanvas->SetPixel(R.left, R.bottom - 3, MixColors(top, bottom, 25));
        } else {
            // With no neighbour the line is longer: rows 1 to 17 of the same 20, of which row 1 is
            // then recoloured below.
            column(R.left, R.top + 1, R.bottom - 2, highlight);
        }
        // These two end pixels serve both cases. They must follow the column, which would
        // otherwise cover row 1 again when there is no neighbour.
        ACanvas->SetPixel(R.left, R.top + 1, top);
        ACanvas->SetPixel(R.left, R.bottom - 2, bottom);
    }
    if (ABorders.Contains(bRight)) {
        // R.right is exclusive, so the last column inside the header is one less.
        const int x = R.right - 1;
        if (ANeighbors.Contains(nbRight)) {
            column(x, R.top + 2, R.bottom - 3, shadow);
            ACanvas->SetPixel(x, R.top + 1, top);
            ACanvas->SetPixel(x, R.top + 2, top);
            ACanvas->SetPixel(x, R.bottom - 3, MixColors(top, bottom, 25));
            ACanvas->SetPixel(x, R.bottom - 2, bottom);
        } else {
            // At an outer edge the shadow runs nearly the full height and its ends are mixed with
            // the shading, which softens the corners. The pixel at R.top replaces one of the top
            // border line, so this has to come after that line is filled.
            column(x, R.top + 1, R.bottom - 2, shadow);
            ACanvas->SetPixel(x, R.top, MixColors(top, shadow, 50));
            ACanvas->SetPixel(x, R.bottom - 2, MixColors(bottom, shadow, 50));
        }
    }
}

void TcxOffice11LookAndFeelPainter::PaintHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds,
                                                  const TRect& ATextAreaBounds, TcxAdjacentSides ANeighbors,
                                                  TcxBorders ABorders, TcxButtonState AState,
                                                  TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                  bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                  TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                  const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    // The ultra-flat look draws headers its own way; this one goes back to the
    // common header (which reaches this painter's DrawHeader).
    TcxCustomLookAndFeelPainter::PaintHeaderEx(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState,
                                               AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText,
                                               AFont, ATextColor, ABkColor, AOnDrawBackground);
}

void TcxOffice11LookAndFeelPainter::DrawHeaderSection(TcxCanvas* ACanvas, const TRect& ABounds,
                                                      const TRect& ATextAreaBounds, TcxAdjacentSides ANeighbors,
                                                      TcxBorders ABorders, TcxButtonState AState,
                                                      TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                      bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                                      TFont* AFont, TColor ATextColor, TColor ABkColor) const
{
    // The empty handler means no caller can replace the background of a section. The pressed
    // effect goes on top of the finished header and so must come second.
    DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert,
               AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, {}, false);
    if (AState == cxbsPressed) DrawHeaderPressed(ACanvas, ABounds);
}

void TcxOffice11LookAndFeelPainter::PaintSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const
{
    // The arrow uses the two header edge colours, so it follows the palette along with the border.
    DrawSortingArrow(ACanvas, R, HeaderHighlightColor(), HeaderShadowColor(), AAscendingSorting);
}

void TcxOffice11LookAndFeelPainter::PaintExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                      TColor) const
{
    TBitmap* picture = Office11ExpandButtonBitmap(AExpanded);
    // Without a picture nothing is drawn. The bitmap is only borrowed: it is not freed here, and
    // the corner pixels below go into a local one instead.
    if (!picture) return;
    // The rounded corners take on what lies beneath them.
    TBitmap glyph;
    glyph.Assign(picture);
    // Both samples must be read before Draw covers them. The top left sample serves its own
    // corner, the bottom right one serves the other three.
    const TColor beneathTopLeft = ACanvas->GetCanvas()->GetPixel(R.left, R.top);
    const TColor beneathBottomRight = ACanvas->GetCanvas()->GetPixel(R.right - 1, R.bottom - 1);
    TCanvas* g = glyph.GetCanvas();
    // The coordinates 0 and 10 fit a picture of 11 by 11 pixels; one of another size needs them
    // changed. Draw uses only the left and top of R and does not stretch, so R should have that
    // size too for the bottom right sample to match its corner.
    g->SetPixel(0, 0, MixColors(Office11ExpandButtonLightColor, beneathTopLeft, 25));
    const TColor dark = MixColors(Office11ExpandButtonDarkColor, beneathBottomRight, 25);
    g->SetPixel(10, 10, dark);
    g->SetPixel(0, 10, dark);
    g->SetPixel(10, 0, dark);
    ACanvas->Draw(R.left, R.top, &glyph);
}

void TcxOffice11LookAndFeelPainter::DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor,
                                                          TColor) const
{
    // Both colours from the caller are dropped; clDefault merely fills a parameter that
    // PaintExpandButton ignores.
    PaintExpandButton(ACanvas, R, AExpanded, clDefault);
}

void TcxOffice11LookAndFeelPainter::PaintScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                       TcxScrollBarZone APart, TcxButtonState AState) const
{
    // Asked again for each part painted, so turning themes on or off takes effect at the next
    // repaint without any reset here.
    if (IsThemeClassAvailable(thcScrollBar))
        PainterClassOf<TcxWinXPLookAndFeelPainter>()->PaintScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
    else
        PainterClassOf<TcxStandardLookAndFeelPainter>()->PaintScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
}

void TcxOffice11LookAndFeelPainter::PaintMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                                                     TcxAdjacentSides, const TcxViewParams& AViewParams,
                                                     TcxMonthHeaderArrows AArrows, int ASideWidth,
                                                     const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    // Fill and text stay one pixel inside the bounds: a header of 100 by 20 gets 98 by 18 filled,
    // and its outermost ring is left as it was. A handler is given this smaller rectangle too.
    const TRect inside = RectInflate(ABounds, -1, -1);
    if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, inside)) FillViewParams(ACanvas, inside, AViewParams);
    DrawCellText(ACanvas, inside, AText, AViewParams.Font, AViewParams.TextColor,
                 ctfAlignHCenter | ctfAlignVCenter | ctfSingleLine);
    // The arrows get the full bounds, not the inset ones, and come last so that they lie over a
    // long caption. Their colour is fixed and does not follow the text colour in AViewParams.
    DrawMonthHeaderArrows(ACanvas, ABounds, AArrows, ASideWidth, clWindowText);
}

void TcxOffice11LookAndFeelPainter::PaintFrame(TcxCanvas* ACanvas, const TRect& R) const
{
    ACanvas->FrameRect(R, DefaultFrameColor());
}

void TcxOffice11LookAndFeelPainter::DrawToolBarButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const
{
    // Unlike the scroll bar parts, this does not ask whether a theme is available; what happens
    // without one is left to the painter called.
    PainterClassOf<TcxWinXPLookAndFeelPainter>()->DrawToolBarButton(ACanvas, R, AState);
}
