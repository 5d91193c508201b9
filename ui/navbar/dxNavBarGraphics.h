#pragma once
// The sub-painters that draw: backgrounds and gradients (through GDI+ when it
// is there, else in solid bands), borders, images, link selections, caption
// buttons, scroll buttons, caption signs, hints and drop marks, with the
// colour helpers they share. All are stateless class references.

#include "ui/foundation/dxThemeManager.h"
#include "ui/navbar/dxNavBarSubPainters.h"

// ---- colour helpers ----------------------------------------------------------------------
TColor EdgeHighlightColor(TColor C);
TColor EdgeLightColor(TColor C);
TColor EdgeShadowColor(TColor C);
TColor EdgeDarkShadowColor(TColor C);
TColor PaleColor(TColor C);
TColor SoftColor(TColor C);
TColor DarkColor(TColor C);

// The character height of AFont as the screen measures it.
int GetFontTextHeight(TFont* AFont);

// ---- backgrounds -------------------------------------------------------------------------
class TdxNavBarBackgroundPainter : public TdxBaseBackgroundPainter {
public:
    // The picture (or the erase colour), then the colour layer over it: solid
    // when both colours are equal and opaque, else a gradient.
    void DrawBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture, bool AEraseBackground,
                        TColor ABackgroundColor, TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                        BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode) const override;

    // The picture tiled over R from its top-left corner.
    static void DrawPicture(TCanvas* ACanvas, const TRect& R, TPicture* APicture);
    // Through GDI+ with both alpha values; without it, opaque bands, or
    // nothing when both ends are wholly transparent.
    static void DrawGradient(TCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                             BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode);
    // At most 256 x 256 solid bands.
    static void DrawGdiGradient(HDC DC, const TRect& R, TColor AColor1, TColor AColor2,
                                TdxBarStyleGradientMode AGradientMode);
    // The colour of band (I, J) of (ANx, ANy) bands between two RGB colours.
    static COLORREF GradientColor(COLORREF ARGB1, COLORREF ARGB2, int ANx, int ANy, int AI, int AJ,
                                  int AGradientMode);
};

class TdxNavBarGroupBackgroundPainter : public TdxBaseGroupBackgroundPainter {
public:
    void DrawGroupBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1, TColor AColor2,
                             BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                             TdxBarStyleGradientMode AGradientMode) const override;
};

class TdxNavBarExplorerBarBorderPainter : public TdxBaseGroupBorderPainter {
public:
    void DrawBorder(TCanvas* ACanvas, const TRect& R, TColor AColor, bool AWithCaption) const override;
};

class TdxNavBarImagePainter : public TdxBaseImagePainter {
public:
    void DrawImage(TCanvas* ACanvas, TCustomImageList* AImageList, int AImageIndex, const TRect& R) const override;
};

// ---- link selections ---------------------------------------------------------------------
class TdxNavBarSelectionPainter : public TdxBaseSelectionPainter {
public:
    void DrawSelection(TCanvas* ACanvas, const TRect& R, TColor ABackColor,
                       TdxNavBarObjectStates AState) const override;
};

class TdxNavBarUltraFlatSelectionPainter : public TdxBaseSelectionPainter {
public:
    void DrawSelection(TCanvas* ACanvas, const TRect& R, TColor ABackColor,
                       TdxNavBarObjectStates AState) const override;
};

class TdxNavBarVSToolBoxSelectionPainter : public TdxBaseSelectionPainter {
public:
    void DrawSelection(TCanvas* ACanvas, const TRect& R, TColor ABackColor,
                       TdxNavBarObjectStates AState) const override;
};

// ---- caption buttons ---------------------------------------------------------------------
// Draws the background; the classes below add their frames.
class TdxNavBarCustomButtonPainter : public TdxBaseButtonPainter {
public:
    void DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1, TColor AColor2,
                    BYTE AAlphaBlend1, BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode,
                    TColor ABorderColor, TdxNavBarObjectStates AState) const override;

protected:
    virtual void DrawFrame(TCanvas* ACanvas, const TRect& R, TColor C, TColor ABorderColor,
                           TdxNavBarObjectStates AState) const;
    // Whether an active button gets a black line along its bottom.
    virtual bool UnderlinesActive() const { return false; }
};

class TdxNavBarButtonPainter : public TdxNavBarCustomButtonPainter {
protected:
    void DrawFrame(TCanvas* ACanvas, const TRect& R, TColor C, TColor ABorderColor,
                   TdxNavBarObjectStates AState) const override;
    bool UnderlinesActive() const override { return true; }
};

class TdxNavBarFlatButtonPainter : public TdxNavBarCustomButtonPainter {
protected:
    void DrawFrame(TCanvas* ACanvas, const TRect& R, TColor C, TColor ABorderColor,
                   TdxNavBarObjectStates AState) const override;
    bool UnderlinesActive() const override { return true; }
};

class TdxNavBarVSToolBoxButtonPainter : public TdxNavBarCustomButtonPainter {
protected:
    void DrawFrame(TCanvas* ACanvas, const TRect& R, TColor C, TColor ABorderColor,
                   TdxNavBarObjectStates AState) const override;
};

class TdxNavBarOfficeButtonPainter : public TdxNavBarCustomButtonPainter {
protected:
    void DrawFrame(TCanvas* ACanvas, const TRect& R, TColor C, TColor ABorderColor,
                   TdxNavBarObjectStates AState) const override;
    bool UnderlinesActive() const override { return true; }
};

class TdxNavBarOffice11NavPaneButtonPainter : public TdxNavBarCustomButtonPainter {
protected:
    void DrawFrame(TCanvas* ACanvas, const TRect& R, TColor C, TColor ABorderColor,
                   TdxNavBarObjectStates AState) const override;
};

class TdxNavBarOffice11NavPaneGroupButtonPainter : public TdxBaseButtonPainter {
public:
    void DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1, TColor AColor2,
                    BYTE AAlphaBlend1, BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode,
                    TColor ABorderColor, TdxNavBarObjectStates AState) const override;
};

// The background only.
class TdxNavBarExplorerButtonPainter : public TdxNavBarCustomButtonPainter {};

// The background with its two top corners cut off by two pixels each.
class TdxNavBarAdvExplorerButtonPainter : public TdxBaseButtonPainter {
public:
    void DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1, TColor AColor2,
                    BYTE AAlphaBlend1, BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode,
                    TColor ABorderColor, TdxNavBarObjectStates AState) const override;
};

class TdxNavBarOffice11ButtonPainter : public TdxNavBarAdvExplorerButtonPainter {};

// ---- scroll buttons ----------------------------------------------------------------------
class TdxNavBarScrollButtonsPainter : public TdxBaseScrollButtonsPainter {
public:
    void DrawBottomButton(TCanvas* ACanvas, const TRect& R, TdxBaseButtonPainterClass AButtonPainterClass,
                          TColor AColor1, TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                          TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                          TdxNavBarObjectStates AState) const override;
    void DrawTopButton(TCanvas* ACanvas, const TRect& R, TdxBaseButtonPainterClass AButtonPainterClass,
                       TColor AColor1, TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                       TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                       TdxNavBarObjectStates AState) const override;
};

// ---- caption signs -----------------------------------------------------------------------
class TdxNavBarExplorerBarSignPainter : public TdxBaseSignPainter {
public:
    void DrawSign(TCanvas* ACanvas, const TRect& R, TColor AForeColor, TColor ABackColor1, TColor ABackColor2,
                  TdxNavBarObjectStates AState) const override;
    virtual void DrawSignBackground(TCanvas* ACanvas, const TRect& R, TColor AForeColor, TColor ABackColor1,
                                    TColor ABackColor2, TdxNavBarObjectStates AState) const;
};

// The shared disc picture, its chevron in the fore colour and its grey
// levels showing the background through.
class TdxNavBarAdvExplorerBarSignPainter : public TdxNavBarExplorerBarSignPainter {
public:
    void DrawSign(TCanvas* ACanvas, const TRect& R, TColor AForeColor, TColor ABackColor1, TColor ABackColor2,
                  TdxNavBarObjectStates AState) const override;
    // The sign for AState recoloured over what ACanvas shows at R.
    static void PrepareSignBitmap(TBitmap* ABitmap, TCanvas* ACanvas, const TRect& R, TColor AForeColor,
                                  TdxNavBarObjectStates AState);
};

// The shared round button, its red levels spread between the two back colours.
class TdxNavBarOffice11SignPainter : public TdxNavBarExplorerBarSignPainter {
public:
    void DrawSign(TCanvas* ACanvas, const TRect& R, TColor AForeColor, TColor ABackColor1, TColor ABackColor2,
                  TdxNavBarObjectStates AState) const override;
    static void PrepareSignBitmap(TBitmap* ABitmap, TColor ABackColor1, TdxNavBarObjectStates AState,
                                  TColor ABackColor2);
    // The recolouring alone, on a picture given.
    static void RecolorSign(TBitmap* ABitmap, TColor ABackColor1, TColor ABackColor2);
};

// ---- hints and drop marks ----------------------------------------------------------------
class TdxNavBarHintPainter : public TdxBaseHintPainter {
public:
    void DrawHint(TCanvas* ACanvas, const TRect& R, const String& AHint, TPicture* APicture, TColor AColor1,
                  TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode,
                  TFont* AFont) const override;
};

class TdxNavBarDropTargetLinkPainter : public TdxBaseDropTargetLinkPainter {
public:
    void DrawTargetLink(TCanvas* ACanvas, TPoint ALineStart, TPoint ALeftTop, TPoint ALeftBottom, TPoint ALineEnd,
                        TPoint ARightTop, TPoint ARightBottom, TColor AColor) const override;
};

class TdxNavBarDropTargetGroupPainter : public TdxBaseDropTargetGroupPainter {
public:
    void DrawTargetGroup(TCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                         BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode) const override;
};

// ---- the themed (XP) variants ------------------------------------------------------------
class TdxNavBarXPPainter {
public:
    // Draws the part and state of the theme class into R; false, drawing
    // nothing, when the class does not open.
    static bool DrawThemePart(TCanvas* ACanvas, const TRect& R, TdxThemeClass AThemeClass, int APart,
                              int AState);
};

class TdxNavBarXPBackgroundPainter : public TdxNavBarBackgroundPainter {
public:
    void DrawBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture, bool AEraseBackground,
                        TColor ABackgroundColor, TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                        BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode) const override;
};

class TdxNavBarXPGroupBackgroundPainter : public TdxNavBarGroupBackgroundPainter {
public:
    void DrawGroupBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1, TColor AColor2,
                             BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                             TdxBarStyleGradientMode AGradientMode) const override;
};

class TdxNavBarXPSelectionPainter : public TdxNavBarSelectionPainter {
public:
    void DrawSelection(TCanvas* ACanvas, const TRect& R, TColor ABackColor,
                       TdxNavBarObjectStates AState) const override;
};

class TdxNavBarXPScrollButtonsPainter : public TdxNavBarScrollButtonsPainter {
public:
    void DrawBottomButton(TCanvas* ACanvas, const TRect& R, TdxBaseButtonPainterClass AButtonPainterClass,
                          TColor AColor1, TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                          TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                          TdxNavBarObjectStates AState) const override;
    void DrawTopButton(TCanvas* ACanvas, const TRect& R, TdxBaseButtonPainterClass AButtonPainterClass,
                       TColor AColor1, TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                       TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                       TdxNavBarObjectStates AState) const override;
};

class TdxNavBarXPButtonPainter : public TdxNavBarOfficeButtonPainter {
public:
    void DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1, TColor AColor2,
                    BYTE AAlphaBlend1, BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode,
                    TColor ABorderColor, TdxNavBarObjectStates AState) const override;
};
