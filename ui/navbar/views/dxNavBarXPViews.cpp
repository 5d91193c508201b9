#include "ui/navbar/views/dxNavBarXPViews.h"

#include "ui/foundation/dxThemeManager.h"

// ---- view 6 ------------------------------------------------------------------------------
// Each surface falls back on the caption colours only when its own colours
// leave one of the two to be chosen.

bool TdxNavBarXP1GroupViewInfo::BackgroundIsClassic()
{
    return dxNavBarEitherNone(TdxNavBarGroupViewInfo::GetBgBackColor(), TdxNavBarGroupViewInfo::GetBgBackColor2());
}

bool TdxNavBarXP1GroupViewInfo::CaptionIsClassic()
{
    return dxNavBarEitherNone(TdxNavBarGroupViewInfo::GetCaptionBackColor(),
                              TdxNavBarGroupViewInfo::GetCaptionBackColor2());
}

DX_NAVBAR_OWN_SURFACE(TdxNavBarXP1GroupViewInfo, TdxNavBarGroupViewInfo, Bg, BackgroundIsClassic(),
                      PaleColor(clInactiveCaption), clInactiveCaption, gmHorizontal)

DX_NAVBAR_OWN_SURFACE(TdxNavBarXP1GroupViewInfo, TdxNavBarGroupViewInfo, Caption, CaptionIsClassic(), clActiveCaption,
                      GetNavBar()->GetHotTrackedGroup() == GetGroup() ? clActiveCaption : DarkColor(clActiveCaption),
                      gmHorizontal)

void TdxNavBarXP1ViewInfo::AssignDefaultBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clAppWorkSpace, clAppWorkSpace);
}

void TdxNavBarXP1ViewInfo::AssignDefaultGroupBackgroundStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clNone, clNone);
}

void TdxNavBarXP1ViewInfo::AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clNone, clNone);
    AStyle->GetFont()->SetColor(clCaptionText);
    AStyle->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarXP1ViewInfo::AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->ResetToDefaults();
    AStyle->GetFont()->SetColor(clBtnText);
    AStyle->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarXP1ViewInfo::AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle)
{
    AStyle->Assign(DefaultStyle(TdxNavBarDefaultStyles::Item));
    AStyle->GetFont()->SetColor(clBtnShadow);
}

TdxNavBarGroupViewInfo* TdxNavBarXP1Painter::CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo,
                                                                 TdxNavBarGroup* AGroup, bool ACaptionVisible,
                                                                 bool AItemsVisible)
{
    return new TdxNavBarXP1GroupViewInfo(AViewInfo, AGroup, ACaptionVisible, AItemsVisible);
}

TdxBaseScrollButtonsPainterClass TdxNavBarXP1Painter::GetScrollButtonsPainterClass()
{
    return SubPainterClass<TdxNavBarXPScrollButtonsPainter>();
}

TdxBaseSelectionPainterClass TdxNavBarXP1Painter::GetSelectionPainterClass()
{
    return SubPainterClass<TdxNavBarXPSelectionPainter>();
}

void TdxNavBarXP1Painter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G)
{
    // The face runs from the pale to the soft caption colour under the mouse,
    // from the pale to the caption colour elsewhere.
    const TColor color = G->GetCaptionBackColor();
    const TColor color2 = GetNavBar()->GetHotTrackedGroup() == G->GetGroup() ? SoftColor(color) : color;
    GetButtonPainterClass()->DrawButton(GetCanvas(), G->CaptionRect, G->GetCaptionImage(), PaleColor(color), color2,
                                        G->GetCaptionAlphaBlending(), G->GetCaptionAlphaBlending2(),
                                        G->GetCaptionGradientMode(), G->GetCaptionBorderColor(), G->State());
}

// ---- view 7 ------------------------------------------------------------------------------

TdxBaseBackgroundPainterClass TdxNavBarXP2Painter::GetBackgroundPainterClass()
{
    return SubPainterClass<TdxNavBarXPBackgroundPainter>();
}
TdxBaseButtonPainterClass TdxNavBarXP2Painter::GetButtonPainterClass()
{
    return SubPainterClass<TdxNavBarXPButtonPainter>();
}
TdxBaseGroupBackgroundPainterClass TdxNavBarXP2Painter::GetGroupBackgroundPainterClass()
{
    return SubPainterClass<TdxNavBarXPGroupBackgroundPainter>();
}
TdxBaseScrollButtonsPainterClass TdxNavBarXP2Painter::GetScrollButtonsPainterClass()
{
    return SubPainterClass<TdxNavBarXPScrollButtonsPainter>();
}
TdxBaseSelectionPainterClass TdxNavBarXP2Painter::GetSelectionPainterClass()
{
    return SubPainterClass<TdxNavBarXPSelectionPainter>();
}

// ---- view 11 -----------------------------------------------------------------------------
namespace {
HTHEME ExplorerBarTheme()
{
    return OpenThemeClass(thcExplorerBar);
}

bool ExplorerThemeColor(int APart, int AState, int AProperty, TColor& AColor)
{
    HTHEME theme = ExplorerBarTheme();
    COLORREF color = 0;
    if (!theme || GetThemeColor(theme, APart, AState, AProperty, color) != S_OK) return false;
    AColor = static_cast<TColor>(color);
    return true;
}
}  // namespace

int TdxNavBarXPExplorerBarViewInfo::GetGroupCaptionSignSize()
{
    return ExplorerBarTheme() ? 22 : TdxNavBarExplorerBarViewInfo::GetGroupCaptionSignSize();
}

TColor TdxNavBarXPExplorerBarViewInfo::GetBgBackColor()
{
    TColor color;
    return ExplorerThemeColor(1, -1, 3810, color) ? color : TdxNavBarExplorerBarViewInfo::GetBgBackColor();
}

TColor TdxNavBarXPExplorerBarViewInfo::GetBgBackColor2()
{
    TColor color;
    return ExplorerThemeColor(1, -1, 3811, color) ? color : TdxNavBarExplorerBarViewInfo::GetBgBackColor2();
}

BYTE TdxNavBarXPExplorerBarViewInfo::GetBgAlphaBlending()
{
    return ExplorerBarTheme() ? 255 : TdxNavBarExplorerBarViewInfo::GetBgAlphaBlending();
}

BYTE TdxNavBarXPExplorerBarViewInfo::GetBgAlphaBlending2()
{
    return ExplorerBarTheme() ? 255 : TdxNavBarExplorerBarViewInfo::GetBgAlphaBlending2();
}

TdxBarStyleGradientMode TdxNavBarXPExplorerBarViewInfo::GetBgGradientMode()
{
    return ExplorerBarTheme() ? gmVertical : TdxNavBarExplorerBarViewInfo::GetBgGradientMode();
}

bool TdxNavBarXPExplorerBarGroupViewInfo::PartColor(int APart, int AProperty, int AFallbackProperty, TColor& AColor)
{
    return ExplorerThemeColor(APart, 0, AProperty, AColor) || ExplorerThemeColor(APart, 0, AFallbackProperty, AColor);
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetBorderColor()
{
    TColor color;
    return ExplorerThemeColor(5, 0, 3801, color) ? color : TdxNavBarGroupViewInfo::GetBorderColor();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetBgBackColor()
{
    TColor color;
    return PartColor(5, 3802, 3810, color) ? color : TdxNavBarGroupViewInfo::GetBgBackColor();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetBgBackColor2()
{
    TColor color;
    return PartColor(5, 3802, 3811, color) ? color : TdxNavBarGroupViewInfo::GetBgBackColor2();
}

BYTE TdxNavBarXPExplorerBarGroupViewInfo::GetBgAlphaBlending()
{
    return ExplorerBarTheme() ? 255 : TdxNavBarGroupViewInfo::GetBgAlphaBlending();
}

BYTE TdxNavBarXPExplorerBarGroupViewInfo::GetBgAlphaBlending2()
{
    return ExplorerBarTheme() ? 255 : TdxNavBarGroupViewInfo::GetBgAlphaBlending2();
}

TdxBarStyleGradientMode TdxNavBarXPExplorerBarGroupViewInfo::GetBgGradientMode()
{
    return ExplorerBarTheme() ? gmHorizontal : TdxNavBarGroupViewInfo::GetBgGradientMode();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionBackColor()
{
    TColor color;
    return PartColor(CaptionPart(), 3802, 3810, color) ? color : TdxNavBarGroupViewInfo::GetCaptionBackColor();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionBackColor2()
{
    TColor color;
    return PartColor(CaptionPart(), 3802, 3811, color) ? color : TdxNavBarGroupViewInfo::GetCaptionBackColor2();
}

BYTE TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionAlphaBlending()
{
    return ExplorerBarTheme() ? 255 : TdxNavBarGroupViewInfo::GetCaptionAlphaBlending();
}

BYTE TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionAlphaBlending2()
{
    return ExplorerBarTheme() ? 255 : TdxNavBarGroupViewInfo::GetCaptionAlphaBlending2();
}

TdxBarStyleGradientMode TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionGradientMode()
{
    return ExplorerBarTheme() ? gmHorizontal : TdxNavBarGroupViewInfo::GetCaptionGradientMode();
}

TdxNavBarGroupViewInfo* TdxNavBarXPExplorerBarPainter::CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo,
                                                                           TdxNavBarGroup* AGroup,
                                                                           bool ACaptionVisible, bool AItemsVisible)
{
    return new TdxNavBarXPExplorerBarGroupViewInfo(AViewInfo, AGroup, ACaptionVisible, AItemsVisible);
}

TdxNavBarLinkViewInfo* TdxNavBarXPExplorerBarPainter::CreateLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo,
                                                                         TdxNavBarItemLink* ALink,
                                                                         bool ACaptionVisible, bool AImageVisible)
{
    return new TdxNavBarXPExplorerBarLinkViewInfo(AGroupViewInfo, ALink, ACaptionVisible, AImageVisible);
}

TdxBaseBackgroundPainterClass TdxNavBarXPExplorerBarPainter::GetBackgroundPainterClass()
{
    return SubPainterClass<TdxNavBarXPExplorerBarBackgroundPainter>();
}

TdxBaseButtonPainterClass TdxNavBarXPExplorerBarPainter::GetButtonPainterClass()
{
    return SubPainterClass<TdxNavBarXPExplorerBarButtonPainter>();
}

TdxBaseSignPainterClass TdxNavBarXPExplorerBarPainter::GetSignPainterClass()
{
    return SubPainterClass<TdxNavBarXPExplorerBarSignPainter>();
}
