#pragma once
// The views in the look of the XP visual style: view 6 is the flat bar with
// caption gradients in the caption colours and themed selections and scroll
// buttons, view 7 the Office layout drawn with theme parts throughout, view
// 11 the explorer bar in the theme's task-pane colours and the shell's own
// style pictures and fonts. Without the theme or the shell style each falls
// back to the plain drawing of the view it derives from.

#include "ui/navbar/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarBaseViews.h"
#include "ui/navbar/views/dxNavBarViewSurfaces.h"
#include "ui/navbar/views/dxNavBarExplorerViews.h"

// ---- view 6 ------------------------------------------------------------------------------

class TdxNavBarXP1GroupViewInfo : public TdxNavBarGroupViewInfo {
public:
    using TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo;
    DX_NAVBAR_SURFACE_DECL(Bg)
    DX_NAVBAR_SURFACE_DECL(Caption)

private:
    bool BackgroundIsClassic();
    bool CaptionIsClassic();
};

class TdxNavBarXP1ViewInfo : public TdxNavBarBaseViewInfo {
public:
    using TdxNavBarBaseViewInfo::TdxNavBarBaseViewInfo;
    void AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle) override;
    void AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle) override;
};

class TdxNavBarXP1Painter : public TdxNavBarFlatPainter {
public:
    using TdxNavBarFlatPainter::TdxNavBarFlatPainter;
    TdxNavBarViewInfo* CreateViewInfo() override { return new TdxNavBarXP1ViewInfo(this); }
    TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup,
                                                bool ACaptionVisible, bool AItemsVisible) override;
    TdxBaseScrollButtonsPainterClass GetScrollButtonsPainterClass() override;
    TdxBaseSelectionPainterClass GetSelectionPainterClass() override;
    void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* AGroupViewInfo) override;
};

// ---- view 7 ------------------------------------------------------------------------------

class TdxNavBarXP2Painter : public TdxNavBarOffice1Painter {
public:
    using TdxNavBarOffice1Painter::TdxNavBarOffice1Painter;
    TdxBaseBackgroundPainterClass GetBackgroundPainterClass() override;
    TdxBaseButtonPainterClass GetButtonPainterClass() override;
    TdxBaseGroupBackgroundPainterClass GetGroupBackgroundPainterClass() override;
    TdxBaseScrollButtonsPainterClass GetScrollButtonsPainterClass() override;
    TdxBaseSelectionPainterClass GetSelectionPainterClass() override;
};

// ---- view 11 -----------------------------------------------------------------------------

// The shell's style pictures over the element while the ExplorerBar theme
// class opens and the shell's style has them; the plain explorer bar's
// drawing otherwise.
class TdxNavBarXPExplorerBarBackgroundPainter : public TdxNavBarBackgroundPainter {
public:
    void DrawBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture, bool AEraseBackground,
                        TColor ABackgroundColor, TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                        BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode) const override;
};

class TdxNavBarXPExplorerBarSignPainter : public TdxNavBarExplorerBarSignPainter {
public:
    void DrawSign(TCanvas* ACanvas, const TRect& R, TColor AForeColor, TColor ABackColor1, TColor ABackColor2,
                  TdxNavBarObjectStates AState) const override;
    // Lays ABitmap at (X, Y) of DC by its own alpha, each channel
    // ((source * alpha + (255 - alpha) * target) >> 8) + 1.
    static void AlphaBlendBitmap(int X, int Y, TBitmap* ABitmap, HDC DC);
};

class TdxNavBarXPExplorerBarButtonPainter : public TdxNavBarExplorerButtonPainter {
public:
    void DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1, TColor AColor2,
                    BYTE AAlphaBlend1, BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode,
                    TColor ABorderColor, TdxNavBarObjectStates AState) const override;
};

class TdxNavBarXPExplorerBarViewInfo : public TdxNavBarExplorerBarViewInfo {
public:
    using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;
    int GetGroupCaptionSignSize() override;
    void CreateColors() override;
    void RefreshColors() override;
    void ReleaseColors() override;
    DX_NAVBAR_SURFACE_DECL(Bg)
};

class TdxNavBarXPExplorerBarGroupViewInfo : public TdxNavBarGroupViewInfo {
public:
    using TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo;
    TColor GetBorderColor() override;
    TFont* GetCaptionFont() override;
    TColor GetCaptionFontColor() override;
    DX_NAVBAR_SURFACE_DECL(Bg)
    DX_NAVBAR_SURFACE_DECL(Caption)

private:
    // A colour of the theme's part for one of two properties, the second when the first fails.
    bool PartColor(int APart, int AProperty, int AFallbackProperty, TColor& AColor);
    int CaptionPart() { return State().Contains(osSpecial) ? 12 : 8; }
};

class TdxNavBarXPExplorerBarLinkViewInfo : public TdxNavBarLinkViewInfo {
public:
    using TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo;
    TFont* GetFont() override;
    TColor GetFontColor() override;
};

class TdxNavBarXPExplorerBarPainter : public TdxNavBarExplorerBarPainter {
public:
    using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;
    TdxNavBarViewInfo* CreateViewInfo() override { return new TdxNavBarXPExplorerBarViewInfo(this); }
    TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup,
                                                bool ACaptionVisible, bool AItemsVisible) override;
    TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo, TdxNavBarItemLink* ALink,
                                              bool ACaptionVisible, bool AImageVisible) override;
    TdxBaseBackgroundPainterClass GetBackgroundPainterClass() override;
    TdxBaseButtonPainterClass GetButtonPainterClass() override;
    TdxBaseSignPainterClass GetSignPainterClass() override;
};
