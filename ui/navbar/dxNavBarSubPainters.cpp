/*
 * Gives each sub-painter kind a body that leaves the canvas untouched. The bodies are real
 * functions rather than pure virtuals, so a kind can be instantiated as it stands and stand in
 * wherever a view has nothing to draw. A drawing class overrides the one method it needs, or two
 * for the scroll buttons. The parameters are unnamed because none is read.
 */
#include "ui/navbar/dxNavBarSubPainters.h"

// The kinds draw nothing: a view that has no painter of a kind leaves that
// element out.

void TdxBaseBackgroundPainter::DrawBackground(TCanvas*, const TRect&, TPicture*, bool, TColor, TColor, TColor, BYTE,
                                              BYTE, TdxBarStyleGradientMode) const
{
}

// State and border colour are ignored as well, so a pressed or hot-tracked button leaves no trace
// either.
void TdxBaseButtonPainter::DrawButton(TCanvas*, const TRect&, TPicture*, TColor, TColor, BYTE, BYTE,
                                      TdxBarStyleGradientMode, TColor, TdxNavBarObjectStates) const
{
}

void TdxBaseDropTargetGroupPainter::DrawTargetGroup(TCanvas*, const TRect&, TColor, TColor, BYTE, BYTE,
                                                    TdxBarStyleGradientMode) const
{
}

void TdxBaseDropTargetLinkPainter::DrawTargetLink(TCanvas*, TPoint, TPoint, TPoint, TPoint, TPoint, TPoint,
                                                  TColor) const
{
}

void TdxBaseGroupBackgroundPainter::DrawGroupBackground(TCanvas*, const TRect&, TPicture*, TColor, TColor, BYTE, BYTE,
                                                        TdxBarStyleGradientMode) const
{
}

void TdxBaseGroupBorderPainter::DrawBorder(TCanvas*, const TRect&, TColor, bool) const {}

void TdxBaseHintPainter::DrawHint(TCanvas*, const TRect&, const String&, TPicture*, TColor, TColor, BYTE, BYTE,
                                  TdxBarStyleGradientMode, TFont*) const
{
}

void TdxBaseImagePainter::DrawImage(TCanvas*, TCustomImageList*, int, const TRect&) const {}

// The button painter passed in is not called, so with this kind no scroll button appears even when
// that painter is one that draws.
void TdxBaseScrollButtonsPainter::DrawBottomButton(TCanvas*, const TRect&, TdxBaseButtonPainterClass, TColor, TColor,
                                                   BYTE, BYTE, TdxBarStyleGradientMode, TColor,
                                                   TdxNavBarObjectStates) const
{
}

// Behaves as DrawBottomButton does: AButtonPainterClass is left uncalled.
void TdxBaseScrollButtonsPainter::DrawTopButton(TCanvas*, const TRect&, TdxBaseButtonPainterClass, TColor, TColor,
                                                BYTE, BYTE, TdxBarStyleGradientMode, TColor,
                                                TdxNavBarObjectStates) const
{
}

void TdxBaseSelectionPainter::DrawSelection(TCanvas*, const TRect&, TColor, TdxNavBarObjectStates) const {}

void TdxBaseSignPainter::DrawSign(TCanvas*, const TRect&, TColor, TColor, TColor, TdxNavBarObjectStates) const {}
