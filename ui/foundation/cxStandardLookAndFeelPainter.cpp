// The raised and sunken 3-D family (two-pixel edges) and the flat family
// (the same elements with one-pixel edges).

#include "platform/win/GdiFrames.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxPainterSupport.h"

using namespace cxPaint;

namespace {

// Light falls from the top left: the first colour goes to the left and top edges, the second to
// the right and bottom. Swapping the two is all that separates this from Sunken, and B leaves out
// sides that must stay open.
void Raised(TcxCanvas* C, const TRect& R, TcxBorders B = cxBordersAll) { Frame(C, R, clBtnHighlight, clBtnShadow, B); }
void Sunken(TcxCanvas* C, const TRect& R, TcxBorders B = cxBordersAll) { Frame(C, R, clBtnShadow, clBtnHighlight, B); }
// Shrinks the rectangle by the same amount on all four sides, so nested calls give the next ring
// of a border.
TRect Inside(const TRect& R, int By = 1) { return RectInflate(R, -By, -By); }

// Paints the strip for one side of a tab. R arrives by value because the code trims it first, so
// the strip stops short of the corners it shares with the sides in ABorders; what is left after
// trimming is filled with one colour.
void StandardTabBorder(TcxCanvas* C, TRect R, TcxBorder ASide, TcxBorders ABorders, bool AVertical)
{
    TColor color = clBtnHighlight;
    if (AVertical) {
        if (ASide == bLeft) {
            // With both end borders present, a strip from 0 to 20 is trimmed to 2..18. The two
            // single pixels then land on rows 1 and 18, one column further in, which rounds the
            // corners and leaves rows 0 and 19 untouched.
            R.top += ABorders.Contains(bTop) ? 2 : 1;
            R.bottom -= ABorders.Contains(bBottom) ? 2 : 1;
            C->SetPixel(R.left + 1, R.top - 1, clBtnHighlight);
            C->SetPixel(R.left + 1, R.bottom, clBtnHighlight);
        } else {
            if (ABorders.Contains(bLeft)) ++R.left;
            if (ASide == bBottom) color = clBtnShadow;
        }
    } else {
        if (ASide == bLeft || ASide == bRight) {
            if (ABorders.Contains(bTop)) R.top += 2;
            if (ABorders.Contains(bBottom)) R.bottom -= 1;
            if (ASide == bRight) color = clBtnShadow;
        } else if (ASide == bTop) {
            // A strip from x = 10 to 50 is filled over 11..48 only. The pixels at 10 and 49 go one
            // row lower, so the top edge looks rounded at both ends.
            ++R.left;
            --R.right;
            C->SetPixel(R.left - 1, R.top + 1, clBtnHighlight);
            C->SetPixel(R.right, R.top + 1, clBtnHighlight);
        }
    }
    Fill(C, R, color);
}

// Shared by both painters. P is the painter that was asked, so the arrow is drawn by that
// painter's own method. Only the pressed state sinks the button; every other state looks raised.
void StandardFilterDropDownButton(TcxCanvas* C, const TRect& R, TcxButtonState AState, bool AIsFilterActive,
                                  const TcxCustomLookAndFeelPainter* P)
{
    if (AState == cxbsPressed)
        Sunken(C, R);
    else
        Raised(C, R);
    Fill(C, Inside(R), clBtnFace);
    // Drawn after the face has been filled, or the fill would cover it. An active filter shows
    // only in the colour of the arrow.
    P->DrawFilterDropDownArrow(C, R, AIsFilterActive ? TColor(0xFF0000) : clBtnText);
}

}  // namespace

// ---- standard ---------------------------------------------------------------------------------

void TcxStandardLookAndFeelPainter::PaintControlBorder(TcxCanvas* ACanvas, const TRect& R) const
{
    // Two nested one-pixel rings make the sunken edge, with the dark colours at the left and top
    // of both.
    Frame(ACanvas, R, clBtnShadow, clBtnHighlight);
    Frame(ACanvas, Inside(R), cl3DDkShadow, cl3DLight);
}

// The edge differs in width by state: two pixels when pressed or normal, three for the default
// button, whose black ring comes on top of the usual bevel. For a default button at 0..20 the
// bevel rings therefore start at 1 and 2.
void TcxStandardLookAndFeelPainter::PaintButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const
{
    TRect r = R;
    if (AState == cxbsPressed || AState == cxbsDefault) {
        ACanvas->FrameRect(r, clBlack);
        r = Inside(r);
    }
    // A pressed button has no bevel: a shadow ring inside the black one makes it look flat, and
    // the raised frames below must not be drawn over it.
    if (AState == cxbsPressed) {
        ACanvas->FrameRect(r, clBtnShadow);
        return;
    }
    Frame(ACanvas, r, clBtnHighlight, cl3DDkShadow);
    Frame(ACanvas, Inside(r), cl3DLight, clBtnShadow);
}

void TcxStandardLookAndFeelPainter::PaintExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                      TColor AColor) const
{
    Frame(ACanvas, R, clBtnHighlight, cl3DDkShadow);
    // The inner ring exists only at the right and bottom, so the left and top edges are one pixel
    // thick and the other two are two pixels thick.
    Frame(ACanvas, Inside(R), clNone, clBtnShadow, TcxBorders{bRight, bBottom});
    // The fill follows that uneven border. A button at 0..9 is filled over 1..6, which leaves one
    // pixel at the left and top and two at the right and bottom. clDefault stands for the ordinary
    // button face.
    Fill(ACanvas, TRect{R.left + 1, R.top + 1, R.right - 2, R.bottom - 2}, AColor == clDefault ? clBtnFace : AColor);
    DrawExpandButtonCross(ACanvas, R, AExpanded, clBtnText);
    // Background drawn after the button leaves it alone.
    ACanvas->ExcludeClipRect(R);
}

void TcxStandardLookAndFeelPainter::PaintGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                           TcxButtonState AState) const
{
    // Group buttons look the same in both families, so the flat painter does the work here.
    PainterClassOf<TcxFlatLookAndFeelPainter>()->PaintGroupExpandButton(ACanvas, R, AExpanded, AState);
}

// The state parameter is unnamed because this border does not depend on it; the flat version shows
// the state in its inner ring.
void TcxStandardLookAndFeelPainter::PaintCheckBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState) const
{
    Frame(ACanvas, R, cl3DDkShadow, cl3DLight);
    Frame(ACanvas, Inside(R), clBtnShadow, clBtnHighlight);
}

void TcxStandardLookAndFeelPainter::PaintHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxAdjacentSides ANeighbors,
                                                      TcxBorders ABorders) const
{
    Raised(ACanvas, R, ABorders);
    // Neighbouring headers join without notches.
    if (ANeighbors.Contains(nbLeft)) {
        // For headers that touch, the vertical edge is broken just inside the top and bottom
        // lines. In a header of 50 by 20, column 0 gets the face colour on rows 1 and 18. This
        // must follow Raised, which would paint the pixels over again.
        ACanvas->SetPixel(R.left, R.top + 1, clBtnFace);
        ACanvas->SetPixel(R.left, R.bottom - 2, clBtnFace);
    }
    if (ANeighbors.Contains(nbRight)) {
        // The right edge gets the same gaps, and its top pixel turns to highlight so that the
        // light top line runs on into the next header.
        ACanvas->SetPixel(R.right - 1, R.top, clBtnHighlight);
        ACanvas->SetPixel(R.right - 1, R.top + 1, clBtnFace);
        ACanvas->SetPixel(R.right - 1, R.bottom - 2, clBtnFace);
    }
}

// A pressed section gets a flat one-pixel frame in a single colour, any other state a raised edge
// of two pixels. ABorders limits both rings alike.
void TcxStandardLookAndFeelPainter::DrawHeaderSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                            TcxButtonState AState) const
{
    if (AState == cxbsPressed) {
        Frame(ACanvas, R, clBtnShadow, clBtnShadow, ABorders);
        return;
    }
    Frame(ACanvas, R, clBtnHighlight, cl3DDkShadow, ABorders);
    Frame(ACanvas, Inside(R), cl3DLight, clBtnShadow, ABorders);
}

void TcxStandardLookAndFeelPainter::PaintSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const
{
    DrawSortingArrow(ACanvas, R, clBtnHighlight, clBtnShadow, AAscendingSorting);
}

void TcxStandardLookAndFeelPainter::PaintFooterBorder(TcxCanvas* ACanvas, const TRect& R) const { Raised(ACanvas, R); }
void TcxStandardLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) const
{
    Sunken(ACanvas, R);
}

void TcxStandardLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                             bool AIsFilterActive) const
{
    // Passes itself so that the helper asks this painter for the arrow.
    StandardFilterDropDownButton(ACanvas, R, AState, AIsFilterActive, this);
}

void TcxStandardLookAndFeelPainter::PaintTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool) const
{
    Raised(ACanvas, R, ABorders);
}

void TcxStandardLookAndFeelPainter::PaintTabBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide,
                                                   TcxBorders ABorders, bool AVertical) const
{
    StandardTabBorder(ACanvas, R, ASide, ABorders, AVertical);
}

// Supplies the two pieces that differ between painters, the line button and the thumb, and leaves
// the choice by APart to PaintScrollBarPartWith. The lambdas capture by reference, so they must
// not be kept beyond this call.
void TcxStandardLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                       TcxScrollBarZone APart, TcxButtonState AState) const
{
    // Both variants cover the same two-pixel ring, so a part keeps its inner area when it is
    // pressed.
    auto border = [&](bool pressedLine) {
        if (pressedLine) {
            Frame(ACanvas, R, clBtnShadow, clBtnShadow);
            Frame(ACanvas, Inside(R), clBtnFace, clBtnFace);
        } else {
            Frame(ACanvas, R, clBtnFace, cl3DDkShadow);
            Frame(ACanvas, Inside(R), clBtnHighlight, clBtnShadow);
        }
    };
    auto lineButton = [&](TcxButtonState state) {
        // The order up, down, left, right has to match the index that ScrollBarLineArrow returns.
        static const UINT arrows[4] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
        UINT flags = arrows[ScrollBarLineArrow(AHorizontal, APart)];
        if (state == cxbsDisabled) flags |= DFCS_INACTIVE;
        if (state == cxbsPressed) flags |= DFCS_FLAT;
        // A pressed arrow moves one pixel right and down with the button. The copy is also needed
        // because DrawFrameControl takes a rectangle it may change.
        TRect r = state == cxbsPressed ? RectOffset(R, 1, 1) : R;
        DrawFrameControl(ACanvas->GetHandle(), &r, DFC_SCROLL, flags);
        // Comes after DrawFrameControl, so that this painter's border replaces the edge the system
        // has just drawn.
        border(state == cxbsPressed);
    };
    // Takes a state only to fit the expected signature: the thumb is raised in all of them.
    auto thumb = [&](TcxButtonState) {
        border(false);
        Fill(ACanvas, Inside(R, ButtonBorderWidth(cxbsNormal)), clBtnFace);
    };
    // This family has no hot look, so a part under the mouse is drawn as normal.
    PaintScrollBarPartWith(ACanvas, R, APart, AState == cxbsHot ? cxbsNormal : AState, lineButton, thumb);
}

void TcxStandardLookAndFeelPainter::PaintMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                                                     TcxAdjacentSides ANeighbors, const TcxViewParams& AViewParams,
                                                     TcxMonthHeaderArrows AArrows, int ASideWidth,
                                                     const TcxDrawBackgroundEvent& AOnDrawBackground) const
{
    // The black frame runs along the outer sides of a row of month headers only.
    TcxBorders outer = cxBordersAll;
    if (ANeighbors.Contains(nbRight)) outer.Exclude(bRight);
    if (ANeighbors.Contains(nbLeft)) outer.Exclude(bLeft);
    ACanvas->FrameRect(ABounds, clBlack, 1, outer);
    // The header goes inside the black frame. Where a neighbour has removed a side, that side
    // takes no space from the content.
    const TRect inside = HeaderContentBounds(ABounds, outer);
    // The header is given no neighbours and all its borders, so each month keeps a complete bevel
    // even within a row.
    DrawHeader(ACanvas, inside, inside, {}, cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false, AText,
               AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground, false);
    // Drawn last, on top of the header's background and text.
    DrawMonthHeaderArrows(ACanvas, ABounds, AArrows, ASideWidth, clWindowText);
}

void TcxStandardLookAndFeelPainter::DrawSplitter(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams,
                                                 bool AHorizontal) const
{
    TRect r = R;
    // Draws the two lines along the splitter's length and then steps r inward across it, so each
    // call works on the next ring. A horizontal bar 6 high gets rows 0 and 5 from the first call,
    // rows 1 and 4 from the second, and rows 2 and 3 are left for the fill.
    auto lines = [&](TColor first, TColor second) {
        if (AHorizontal) {
            Fill(ACanvas, TRect{r.left, r.top, r.right, r.top + 1}, first);
            Fill(ACanvas, TRect{r.left, r.bottom - 1, r.right, r.bottom}, second);
            r = RectInflate(r, 1, -1);
        } else {
            Fill(ACanvas, TRect{r.left, r.top, r.left + 1, r.bottom}, first);
            Fill(ACanvas, TRect{r.right - 1, r.top, r.right, r.bottom}, second);
            r = RectInflate(r, -1, 1);
        }
    };
    lines(clBtnFace, cl3DDkShadow);
    lines(clBtnHighlight, clBtnShadow);
    FillViewParams(ACanvas, r, AViewParams);
}

// ---- flat -------------------------------------------------------------------------------------

void TcxFlatLookAndFeelPainter::PaintControlBorder(TcxCanvas* ACanvas, const TRect& R) const { Sunken(ACanvas, R); }

// The edge is one pixel wide, except for the default button, where a black ring surrounds the
// raised one and makes it two.
void TcxFlatLookAndFeelPainter::PaintButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const
{
    if (AState == cxbsPressed) {
        Sunken(ACanvas, R);
    } else if (AState == cxbsDefault) {
        ACanvas->FrameRect(R, clBlack);
        Raised(ACanvas, Inside(R));
    } else {
        Raised(ACanvas, R);
    }
}

void TcxFlatLookAndFeelPainter::PaintExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                  TColor AColor) const
{
    PaintButton(ACanvas, R, "", cxbsNormal, true, AColor, clDefault);
    // The cross goes on after the button and is laid out inside its one-pixel edge. The clip
    // exclusion has to stay last, since nothing drawn later can reach R.
    DrawExpandButtonCross(ACanvas, Inside(R), AExpanded, clBtnText);
    ACanvas->ExcludeClipRect(R);
}

void TcxFlatLookAndFeelPainter::PaintCheckBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const
{
    Sunken(ACanvas, R);
    // The second ring takes the colour for the state, so hot or pressed check boxes can differ
    // without a change to the outer edge.
    ACanvas->FrameRect(Inside(R), CheckButtonColor(AState));
}

void TcxFlatLookAndFeelPainter::PaintHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxAdjacentSides ANeighbors,
                                                  TcxBorders ABorders) const
{
    // The standard header edge is already one pixel wide, so both families share it together with
    // its joining of neighbours.
    PainterClassOf<TcxStandardLookAndFeelPainter>()->PaintHeaderBorder(ACanvas, R, ANeighbors, ABorders);
}

void TcxFlatLookAndFeelPainter::DrawHeaderSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                        TcxButtonState AState) const
{
    // Unlike the standard section, which goes flat when pressed, this one inverts its one-pixel
    // edge.
    if (AState == cxbsPressed)
        Sunken(ACanvas, R, ABorders);
    else
        Raised(ACanvas, R, ABorders);
}

void TcxFlatLookAndFeelPainter::PaintSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const
{
    DrawSortingArrow(ACanvas, R, clBtnHighlight, clBtnShadow, AAscendingSorting);
}

void TcxFlatLookAndFeelPainter::PaintFooterBorder(TcxCanvas* ACanvas, const TRect& R) const { Raised(ACanvas, R); }
void TcxFlatLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) const { Sunken(ACanvas, R); }

void TcxFlatLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                         bool AIsFilterActive) const
{
    StandardFilterDropDownButton(ACanvas, R, AState, AIsFilterActive, this);
}

void TcxFlatLookAndFeelPainter::PaintTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool) const
{
    Raised(ACanvas, R, ABorders);
}

void TcxFlatLookAndFeelPainter::PaintTabBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide,
                                               TcxBorders ABorders, bool AVertical) const
{
    StandardTabBorder(ACanvas, R, ASide, ABorders, AVertical);
}

void TcxFlatLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                   TcxScrollBarZone APart, TcxButtonState AState) const
{
    auto lineButton = [&](TcxButtonState state) {
        PaintButton(ACanvas, R, "", state, true, clDefault, clDefault);
        // The arrow's box is measured with the normal border width whatever the state is, so it
        // does not change size when the button is pressed.
        DrawScrollBarArrow(ACanvas, Inside(R, ButtonBorderWidth(cxbsNormal)), state,
                           ScrollBarLineArrow(AHorizontal, APart));
    };
    // Hands its state on to PaintButton, unlike the standard thumb, which ignores it.
    auto thumb = [&](TcxButtonState state) { PaintButton(ACanvas, R, "", state, true, clDefault, clDefault); };
    PaintScrollBarPartWith(ACanvas, R, APart, AState == cxbsHot ? cxbsNormal : AState, lineButton, thumb);
}

void TcxFlatLookAndFeelPainter::DrawSplitter(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams,
                                             bool AHorizontal) const
{
    // One pair of lines instead of the standard painter's two: a horizontal bar 6 high has lines
    // on rows 0 and 5 and is filled over rows 1 to 4.
    TRect r = R;
    if (AHorizontal) {
        Fill(ACanvas, TRect{r.left, r.top, r.right, r.top + 1}, clBtnHighlight);
        Fill(ACanvas, TRect{r.left, r.bottom - 1, r.right, r.bottom}, clBtnShadow);
        r = RectInflate(r, 1, -1);
    } else {
        Fill(ACanvas, TRect{r.left, r.top, r.left + 1, r.bottom}, clBtnHighlight);
        Fill(ACanvas, TRect{r.right - 1, r.top, r.right, r.bottom}, clBtnShadow);
        r = RectInflate(r, -1, 1);
    }
    FillViewParams(ACanvas, r, AViewParams);
}
