/*
 * Supplies the colours, fonts, painters and pictures of views 6, 7 and 11. View 6 falls back on
 * the system's caption colours, view 7 replaces part painters, and view 11 asks the explorer bar
 * theme and the shell's style first and takes the inherited values where they have no answer. The
 * painters create the group and link view infos, whose getters supply the colours and fonts for
 * drawing. In view 11 the shell's style is shared by getters and painters; CreateColors acquires
 * it and ReleaseColors gives it up.
 */
#include "ui/navbar/views/dxNavBarXPViews.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/navbar/dxNavBarShellStyle.h"

// ---- view 6 ------------------------------------------------------------------------------
// Each surface falls back on the caption colours only when its own colours
// leave one of the two to be chosen.

bool TdxNavBarXP1GroupViewInfo::BackgroundIsClassic()
{
    // The base getters are named in full on purpose: this class's own GetBgBackColor calls this
    // method, so a plain virtual call would recurse without end.
    return dxNavBarEitherNone(TdxNavBarGroupViewInfo::GetBgBackColor(), TdxNavBarGroupViewInfo::GetBgBackColor2());
}

bool TdxNavBarXP1GroupViewInfo::CaptionIsClassic()
{
    // Asks the base class by name for the same reason as BackgroundIsClassic.
    return dxNavBarEitherNone(TdxNavBarGroupViewInfo::GetCaptionBackColor(),
                              TdxNavBarGroupViewInfo::GetCaptionBackColor2());
}

// Each of the five getters runs the test anew, so colours, opacity and gradient switch together as
// soon as the style's colours change. In the caption's set the second colour also depends on the
// mouse: equal to the first, hence flat, for the hot-tracked group, and darker otherwise.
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
    // With clNone for both colours the style leaves them to be chosen, which is the case the
    // group's own background colours are meant for.
    dxNavBarResetStyle(AStyle, clNone, clNone);
}

void TdxNavBarXP1ViewInfo::AssignDefaultGroupHeaderStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetStyle(AStyle, clNone, clNone);
    // Font colour and alignment are set after the reset, so that the reset cannot undo them.
    AStyle->GetFont()->SetColor(clCaptionText);
    AStyle->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarXP1ViewInfo::AssignDefaultItemStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarResetItemStyle(AStyle, clBtnText);
}

void TdxNavBarXP1ViewInfo::AssignDefaultItemDisabledStyle(TdxBaseNavBarStyle* AStyle)
{
    dxNavBarDeriveStyle(AStyle, DefaultStyle(TdxNavBarDefaultStyles::Item), clBtnShadow);
}

TdxNavBarGroupViewInfo* TdxNavBarXP1Painter::CreateGroupViewInfo(TdxNavBarViewInfo* AViewInfo,
                                                                 TdxNavBarGroup* AGroup, bool ACaptionVisible,
                                                                 bool AItemsVisible)
{
    // The caption and background colours above are reached only through this type; a plain group
    // view info would give the inherited ones.
    return new TdxNavBarXP1GroupViewInfo(AViewInfo, AGroup, ACaptionVisible, AItemsVisible);
}

TdxBaseScrollButtonsPainterClass TdxNavBarXP1Painter::GetScrollButtonsPainterClass()
{
    // View 7 uses this same scroll button painter, and the same selection painter, so a change to
    // either shows in both views.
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
    // Only the group's first caption colour is read; the second end of the face is derived from it
    // here, and GetCaptionBackColor2 plays no part.
    const TColor color2 = GetNavBar()->GetHotTrackedGroup() == G->GetGroup() ? SoftColor(color) : color;
    GetButtonPainterClass()->DrawButton(GetCanvas(), G->CaptionRect, G->GetCaptionImage(), PaleColor(color), color2,
                                        G->GetCaptionAlphaBlending(), G->GetCaptionAlphaBlending2(),
                                        G->GetCaptionGradientMode(), G->GetCaptionBorderColor(), G->State());
}

// ---- view 7 ------------------------------------------------------------------------------

TdxBaseBackgroundPainterClass TdxNavBarXP2Painter::GetBackgroundPainterClass()
{
    // View 7 changes how the parts are drawn, not which colours they get: the getters from here on
    // only name other painter types.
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

// The theme open and the shell's style there: the view takes the shell's fonts.
bool ShellStyled()
{
    return ExplorerBarTheme() && HasShellStyle();
}

// The shell's picture stretched over R, transparent where it is magenta.
void StretchShellBitmap(TCanvas* ACanvas, const TRect& R, TBitmap* ABitmap)
{
    // These settings stay on the bitmap that was passed in, so later uses of the same bitmap see
    // them as well.
    ABitmap->SetPixelFormat(pf32bit);
    ABitmap->SetTransparentColor(clFuchsia);
    ABitmap->SetTransparent(true);
    ACanvas->StretchDraw(R, ABitmap);
}

// A section of 32-bit pixels, top row first, selected into a memory DC.
struct TDib32 {
    HDC DC = nullptr;
    HBITMAP Section = nullptr;
    // The bitmap the DC held before Section was selected; it has to go back before the section is
    // deleted.
    HGDIOBJ Old = nullptr;
    uint32_t* Bits = nullptr;
};

// Bits stays null when no section could be made, and callers must test it before touching pixels.
// Even then the result may hold a DC, so it still has to go through DeleteDIB32.
TDib32 CreateDIB32(int AWidth, int AHeight)
{
    TDib32 dib;
    dib.DC = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = AWidth;
    info.bmiHeader.biHeight = -AHeight;
    void* bits = nullptr;
    dib.Section = CreateDIBSection(dib.DC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib.Section) dib.Old = SelectObject(dib.DC, dib.Section);
    dib.Bits = static_cast<uint32_t*>(bits);
    GdiFlush();
    return dib;
}

void DeleteDIB32(TDib32& ADib)
{
    GdiFlush();
    // GDI does not delete a bitmap that is still selected into a DC, so the order is fixed: put
    // the old one back, delete the section, then the DC.
    if (ADib.Old) SelectObject(ADib.DC, ADib.Old);
    if (ADib.Section) DeleteObject(ADib.Section);
    if (ADib.DC) DeleteDC(ADib.DC);
    // Clearing the handles makes a second call harmless, as each step above is skipped on null.
    ADib = TDib32{};
}

// Returns false and leaves AColor untouched when the theme is not open or lacks the property.
// Callers pass an uninitialised colour and may read it only after true.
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
    // The bar asks for part 1 with state -1, while the groups go through PartColor, which asks
    // with state 0.
    return ExplorerThemeColor(1, -1, 3810, color) ? color : TdxNavBarExplorerBarViewInfo::GetBgBackColor();
}

TColor TdxNavBarXPExplorerBarViewInfo::GetBgBackColor2()
{
    TColor color;
    return ExplorerThemeColor(1, -1, 3811, color) ? color : TdxNavBarExplorerBarViewInfo::GetBgBackColor2();
}

BYTE TdxNavBarXPExplorerBarViewInfo::GetBgAlphaBlending()
{
    // Opacity and gradient depend only on the theme being open, not on whether it has the colours.
    // A theme without a colour property thus gives the inherited colour, drawn opaque.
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
    // The second property is tried only when the first is missing. Both colours of a surface are
    // asked for with 3802 first, so a theme that has it gives two equal colours and a flat fill;
    // otherwise 3810 and 3811 give the two ends of the gradient.
    return ExplorerThemeColor(APart, 0, AProperty, AColor) || ExplorerThemeColor(APart, 0, AFallbackProperty, AColor);
}

void TdxNavBarXPExplorerBarViewInfo::CreateColors()
{
    // The fonts, border colour and pictures used by the groups, links and painters below come from
    // this shell style. They check for what is absent, so the view still draws when the style
    // offers nothing.
    AcquireShellStyle();
}

void TdxNavBarXPExplorerBarViewInfo::RefreshColors()
{
    RefreshShellStyle();
}

void TdxNavBarXPExplorerBarViewInfo::ReleaseColors()
{
    ReleaseShellStyle();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetBorderColor()
{
    // Three sources in order: the shell's border colour, then the theme's, then the inherited one.
    // The shell's is used only while the theme is open.
    if (ExplorerBarTheme() && ShellStyleBorderColor() != clNone) return ShellStyleBorderColor();
    TColor color;
    return ExplorerThemeColor(5, 0, 3801, color) ? color : TdxNavBarGroupViewInfo::GetBorderColor();
}

TFont* TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionFont()
{
    TFont* font = TdxNavBarGroupViewInfo::GetCaptionFont();
    if (!ShellStyled()) return font;
    TFont* shell = GetNavBar()->GetHotTrackedGroup() == GetGroup() ? ShellCaptionHotFont() : ShellCaptionFont();
    if (shell) {
        // The shell's font is copied into the font the base class returned, so taking the
        // underline off does not alter the shell's own font. A null shell font leaves the base
        // font as it was.
        font->Assign(shell);
        font->SetStyle(font->GetStyle() - fsUnderline);
    }
    return font;
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionFontColor()
{
    if (!ShellStyled()) return TdxNavBarGroupViewInfo::GetCaptionFontColor();
    // A special group's caption is white whatever the shell's font says. For others the colour
    // comes with the font, so GetCaptionFont has to run first to pick the hot or the normal one.
    return State().Contains(osSpecial) ? clWhite : GetCaptionFont()->GetColor();
}

TFont* TdxNavBarXPExplorerBarLinkViewInfo::GetFont()
{
    TFont* font = TdxNavBarLinkViewInfo::GetFont();
    if (!ShellStyled()) return font;
    TFont* shell = State().Contains(osHotTracked) ? ShellLinkHotFont() : ShellLinkFont();
    if (shell) {
        font->Assign(shell);
        // Unlike captions, links keep the shell's underline unless they are disabled.
        if (State().Contains(osDisabled)) font->SetStyle(font->GetStyle() - fsUnderline);
    }
    return font;
}

TColor TdxNavBarXPExplorerBarLinkViewInfo::GetFontColor()
{
    if (!ShellStyled()) return TdxNavBarLinkViewInfo::GetFontColor();
    // Calling GetFont first copies in the shell font for the link's present state, so the colour
    // read here is already the hot one under the mouse; a disabled link gets a softened form of
    // it.
    const TColor color = GetFont()->GetColor();
    return State().Contains(osDisabled) ? SoftColor(color) : color;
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
    // CaptionPart picks the theme part, and both caption colours must ask for the same one to
    // match each other.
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
    // Links need this type for the shell's fonts and colours, as groups need theirs above.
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

// ---- view 11: the shell's pictures -------------------------------------------------------

void TdxNavBarXPExplorerBarBackgroundPainter::DrawBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture,
                                                             bool AEraseBackground, TColor ABackgroundColor,
                                                             TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                                                             BYTE AAlphaBlend2,
                                                             TdxBarStyleGradientMode AGradientMode) const
{
    TBitmap* background = ShellStyleBitmap(dxShellBackground);
    // Both the theme and the picture are needed. When the picture is drawn, the colours,
    // opacities, gradient and APicture are ignored.
    if (ExplorerBarTheme() && background)
        StretchShellBitmap(ACanvas, R, background);
    else
        TdxNavBarBackgroundPainter::DrawBackground(ACanvas, R, APicture, AEraseBackground, ABackgroundColor, AColor1,
                                                   AColor2, AAlphaBlend1, AAlphaBlend2, AGradientMode);
}

void TdxNavBarXPExplorerBarButtonPainter::DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture,
                                                     TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                                                     BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode,
                                                     TColor ABorderColor, TdxNavBarObjectStates AState) const
{
    // Special groups have a caption picture of their own. Once a picture is used, the border
    // colour and the rest of the state have no effect on the caption.
    TBitmap* caption = ShellStyleCaptionBitmap(AState.Contains(osSpecial));
    if (ExplorerBarTheme() && caption)
        StretchShellBitmap(ACanvas, R, caption);
    else
        TdxNavBarExplorerButtonPainter::DrawButton(ACanvas, R, APicture, AColor1, AColor2, AAlphaBlend1, AAlphaBlend2,
                                                   AGradientMode, ABorderColor, AState);
}

void TdxNavBarXPExplorerBarSignPainter::DrawSign(TCanvas* ACanvas, const TRect& R, TColor AForeColor,
                                                 TColor ABackColor1, TColor ABackColor2,
                                                 TdxNavBarObjectStates AState) const
{
    const bool special = AState.Contains(osSpecial);
    TBitmap* sign = ShellStyleSignBitmap(special, AState.Contains(osExpanded), AState.Contains(osHotTracked));
    // The sign's picture is chosen by three states: special, expanded and hot-tracked. Without the
    // theme or the picture, the inherited sign is drawn in the colours passed in.
    if (!ExplorerBarTheme() || !sign) {
        TdxNavBarExplorerBarSignPainter::DrawSign(ACanvas, R, AForeColor, ABackColor1, ABackColor2, AState);
        return;
    }
    // Over the shell's caption picture the sign lies by its own alpha.
    if (ShellStyleCaptionBitmap(special))
        AlphaBlendBitmap(R.left, R.top, sign, ACanvas->GetHandle());
    else
        StretchShellBitmap(ACanvas, R, sign);
}

void TdxNavBarXPExplorerBarSignPainter::AlphaBlendBitmap(int X, int Y, TBitmap* ABitmap, HDC DC)
{
    const int w = ABitmap->GetWidth(), h = ABitmap->GetHeight();
    if (w <= 0 || h <= 0) return;
    TDib32 source = CreateDIB32(w, h), target = CreateDIB32(w, h);
    // Set up before the first check, so both sections are released on every way out, including
    // when only one of them could be made.
    auto release = guard::on_exit([&] {
        DeleteDIB32(source);
        DeleteDIB32(target);
    });
    // DC is written only by the last copy, so leaving here draws no sign and keeps what is on the
    // canvas.
    if (!source.Bits || !target.Bits) return;
    // The picture's pixels as they are, its alpha byte included.
    BITMAPINFO info{};
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    GetDIBits(source.DC, ABitmap->GetHandle(), 0, static_cast<UINT>(h), source.Bits, &info, DIB_RGB_COLORS);
    // Takes what is on the canvas now as the backdrop, so the caption must be drawn before its
    // sign.
    BitBlt(target.DC, 0, 0, w, h, DC, X, Y, SRCCOPY);
    // GDI may still hold drawing calls in its batch; they must be finished before the loop reads
    // the pixels directly.
    GdiFlush();
    // One index can run over all rows because rows of 32-bit pixels have no padding between them.
    for (int i = 0; i < w * h; ++i) {
        const uint32_t s = source.Bits[i], t = target.Bits[i], a = s >> 24;
        uint32_t out = a << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            // Dividing by 256 instead of 255 comes out slightly low, and the added 1 makes up for
            // it: source 200 over target 100 at alpha 128 gives 38300 >> 8 = 149, plus 1 = 150.
            // The largest case, 255 over 255, gives 254 + 1 = 255, so a channel cannot spill into
            // the next. The smallest result is 1, not 0.
            const uint32_t blended = ((((s >> shift) & 0xFF) * a + (255 - a) * ((t >> shift) & 0xFF)) >> 8) + 1;
            out |= blended << shift;
        }
        target.Bits[i] = out;
    }
    BitBlt(DC, X, Y, w, h, target.DC, 0, 0, SRCCOPY);
}
