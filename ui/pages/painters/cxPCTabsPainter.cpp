// The notebook styles: the active tab larger and merged with a framed page,
// inactive tabs standing on the frame, the two corners away from the page cut
// by one pixel; Flat with a single-line frame and a brightened inner line.
// With the look-and-feel's native style and a visual style present, tabs,
// page and navigator buttons are drawn through the style's Tab, Spin and
// Window parts instead; otherwise the classic way in every theme state.

#include <algorithm>
#include <memory>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/pages/painters/cxPCPainters.h"

// Measures and paints the tabs, page frame and navigator buttons of a tab control, in a notebook
// look and, in the classes derived from the other painters here, as flat tabs or buttons. Geometry
// queries hand margins, paddings and clip regions to the base painter, and the paint methods draw
// to the same figures, so the two must change together. IsNativePainting is asked anew in each
// method that has a themed branch. During a themed Paint an off-screen picture of the parent and
// the pane is shared through FParentBackgroundDC; PaintNativeTabBackground copies from it into a
// tab's bitmap, which PaintTabFrame later puts on the canvas and frees.
bool IsHorizontalTabs(TcxCustomTabControl* Control) { return IsHorizontalTabPosition(Control->GetTabPosition()); }

namespace {

using Points = std::vector<TPoint>;

// R moved outward by N toward the page of a tab at Position.
TRect GrowTowardPage(const TRect& R, TcxTabPosition Position, int N)
{
    // The margins are given as for tabs on top, where the page lies below, and a negative margin
    // widens the rectangle. So just the edge facing the page moves: on top, a bottom of 20 with N
    // = 1 becomes 21. A negative N pulls that edge back, which PaintTabFrame uses for the focus
    // rectangle.
    return DeflateByRotatedMargins(R, TRect{0, 0, 0, -N}, Position);
}

// The style's tab pane and the parts a tab item is drawn with.
constexpr int TabPanePart = 9;

RECT ToRECT(const TRect& R) { return RECT{R.left, R.top, R.right, R.bottom}; }

// Margins measured on screen, given again as if the tabs were on top.
TRect MarginsForTabsOnTop(const TRect& M, TcxTabPosition Position)
{
    // The margin on the tabs' side always ends up as top and the one opposite as bottom; the other
    // two follow the turn. For tabs on the left, {1, 2, 3, 4} gives {4, 1, 2, 3}: the left margin
    // 1 is now the top one.
    switch (Position) {
    case tpBottom: return TRect{M.right, M.bottom, M.left, M.top};
    case tpLeft: return TRect{M.bottom, M.left, M.top, M.right};
    case tpRight: return TRect{M.top, M.right, M.bottom, M.left};
    default: return M;
    }
}

// How a tab's picture, drawn upright for a tab on top, is turned to the tab's
// draw kind: the rotation and whether it is mirrored.
struct Turn {
    // Handed to RotateBitmap as it stands. A rotation of 0 without mirroring means the picture is
    // right already, and PaintNativeTabBackground then skips the call.
    int Rotation;
    bool Mirrored;
};

Turn TurnForDrawKind(int Kind)
{
    // Kinds not listed keep the upright picture. Kind 8 is among them here, although
    // TurnBackForDrawKind does list it, so the two tables can't be derived from one another.
    switch (Kind) {
    case 2:
    case 9: return {2, false};
    case 3: return {1, false};
    case 4: return {3, true};
    case 5:
    case 10: return {0, true};
    case 6:
    case 11: return {1, true};
    case 7: return {3, false};
    case 12: return {2, true};
    default: return {0, false};
    }
}

// The quarter turn that brings a vertical caption's bitmap back upright, 0 for none.
int TurnBackForDrawKind(int Kind)
{
    // The caller tests the result as a condition, so 0 has to go on meaning that no turn is
    // needed.
    switch (Kind) {
    case 2:
    case 4:
    case 7:
    case 11: return 1;
    case 3:
    case 5:
    case 8:
    case 12: return 2;
    default: return 0;
    }
}

}  // namespace

// ---- Tabs ------------------------------------------------------------------------------------------

bool TcxPCTabsPainter::IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const
{
    // Two styles lead to this painter; pscFlat is left to TcxPCFlatPainter, so the two don't both
    // claim to be the default for one look-and-feel.
    TcxPainterStyleCode style = TabLookAndFeelStyle(LookAndFeel);
    return style == pscStandard || style == pscNative;
}

bool TcxPCTabsPainter::AcceptsLookAndFeel(TcxLookAndFeel* LookAndFeel) const { return LookAndFeel->GetNativeStyle(); }

TColor TcxPCTabsPainter::GetTabColor(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    // A disabled tab keeps the plain face colour even when highlighted. The button styles override
    // this without asking whether the tab is enabled.
    return tab->IsEnabled() && tab->GetHighlighted() ? clHighlight : clBtnFace;
}

TcxRegion* TcxPCTabsPainter::GetTabClipRegion(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    TRect r = tab->GetVisibleRect();
    // MergeWithPage draws on the line just beyond the tab's rectangle, over the page's frame.
    // Without this extra pixel those strokes would be clipped away and the frame would run on
    // under the active tab.
    if (tab->IsMain()) r = GrowTowardPage(r, tab->GetEffectivePosition(), 1);
    return new TcxRegion(r);
}

TcxRegionCombineMode TcxPCTabsPainter::GetTabClipOperation(int VisibleIndex)
{
    // The active tab's region replaces the clip in force, since intersecting could not win back
    // the pixel on the page's side if it had been left out before. The other tabs just narrow the
    // clip.
    return GetInfo()->GetTab(VisibleIndex)->IsMain() ? rcmSet : rcmIntersect;
}

void TcxPCTabsPainter::GetTabExpansion(int VisibleIndex, TRect& R)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    // Edge offsets, so negative left and top values enlarge the tab, as do positive right and
    // bottom ones. The active tab gains 2 pixels on three sides and 1 toward the page; for tabs on
    // top the page side is the bottom, hence {-2, -2, 2, 1}. Inactive tabs keep zero offsets.
    R = TRect{};
    if (!tab->IsMain()) return;
    switch (tab->GetEffectivePosition()) {
    case tpTop: R = TRect{-2, -2, 2, 1}; break;
    case tpBottom: R = TRect{-2, -1, 2, 2}; break;
    case tpLeft: R = TRect{-2, -2, 1, 2}; break;
    case tpRight: R = TRect{-1, -2, 2, 2}; break;
    }
}

void TcxPCTabsPainter::GetTabImageIndents(int VisibleIndex, TRect& R)
{
    TcxPCStandardPainter::GetTabImageIndents(VisibleIndex, R);
    int kind = GetInfo()->GetTab(VisibleIndex)->GetDrawKind();
    // The same three kinds get a pixel more in GetTabTextIndents and are shifted in
    // SetTabImageAndTextRects. Keep the three lists alike, or image and caption drift apart.
    if (kind == 5 || kind == 7 || kind == 10) R.bottom += 1;
}

void TcxPCTabsPainter::GetTabTextIndents(int VisibleIndex, TRect& R)
{
    TcxPCStandardPainter::GetTabTextIndents(VisibleIndex, R);
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    int kind = tab->GetDrawKind();
    if (kind == 5 || kind == 7 || kind == 10) R.bottom += 1;
    // With no image in front of it, the caption of the active tab starts 2 pixels further in. The
    // rotated size is asked for because cx must be the extent along the caption.
    if (tab->IsMain() && GetRotatedImageSize().cx == 0) R.left += 2;
}

void TcxPCTabsPainter::GetTabContentPadding(int VisibleIndex, TPoint& P)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    if (!IsTabPressed(VisibleIndex))
        P = TPoint{2, 2};
    else
        P = GetInfo()->GetRotate() ? TPoint{3, 4} : TPoint{4, 4};
    int kind = tab->GetDrawKind();
    // The swap shows just for a pressed, rotated tab, where {3, 4} becomes {4, 3}; {2, 2} and {4,
    // 4} are the same either way round.
    if (kind == 3 || kind == 6 || kind == 11) std::swap(P.x, P.y);
}

void TcxPCTabsPainter::GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P)
{
    GetTabContentPadding(VisibleIndex, P);
}

int TcxPCTabsPainter::GetTabContentHeight() { return TcxPCStandardPainter::GetTabContentHeight() - 3; }

TcxPCNavigatorButtonState TcxPCTabsPainter::GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset)
{
    return GetStockGlyphOffset(Button, Offset);
}

void TcxPCTabsPainter::GetPageFrameRect(TRect& R)
{
    TcxPCStandardPainter::GetPageFrameRect(R);
    // The frame starts one pixel nearer the tabs, so they stand on it. With the tabs hidden or no
    // rows laid out there is nothing to meet, and the standard frame stays.
    if (!GetInfo()->GetHideTabs() && GetInfo()->GetRowCount() > 0) R.top -= 1;
}

void TcxPCTabsPainter::CalculateTabsArea(TcxPCNavigatorButtons NavigatorButtons, TcxPCTabsArea& Area)
{
    TcxCustomTabControl* control = GetTabControl();
    const int a = GetNavigatorAreaLength(NavigatorButtons);
    const TcxTabPosition position = GetInfo()->GetTabPosition();
    // The 2 pixels lie on the side away from the page, where the active tab grows outward.
    // Rotation puts them on the edge across the rows, so the margins along the rows, set below,
    // don't overwrite them.
    TRect m = RotateRectByTabPosition(TRect{0, 2, 0, 0}, position);
    Area.AreaRect = GetControlBounds(control);
    const bool horizontal = IsHorizontalTabs(control);
    const bool farEnd = control->IsFarEndOrder();
    const int extent = horizontal ? control->GetWidth() : control->GetHeight();
    // References into m, so the assignments below change the margins RowsRect is built from. Low
    // and high are left and right for horizontal tabs, top and bottom for vertical ones.
    int& lowMargin = horizontal ? m.left : m.top;
    int& highMargin = horizontal ? m.right : m.bottom;
    if (GetInfo()->GetMultiLine()) {
        // With several rows no room is taken off for navigator buttons: 2 pixels are kept free at
        // either end for the active tab's growth, 4 in all.
        Area.LineWidth = extent - 4;
        lowMargin = 2;
        highMargin = 2;
    } else {
        // In far-end order the 2 free pixels belong at the high end, so none are kept at the low
        // end. They aren't set there directly; they come out of the subtraction for highMargin.
        lowMargin = farEnd ? 0 : 2;
        if (IsNavigatorAtStart()) {
            lowMargin += a;
            (horizontal ? Area.AreaRect.left : Area.AreaRect.top) = a;
        } else {
            (horizontal ? Area.AreaRect.right : Area.AreaRect.bottom) -= a;
        }
        // One row shares the extent with the buttons. With an extent of 200, buttons of 40 at the
        // end and normal order, LineWidth is 158, the low margin 2 and the high margin 200 - 158 -
        // 2 = 40, so the rows run from 2 to 160. In far-end order with the buttons at the start,
        // the margins are 40 and 2 instead.
        Area.LineWidth = extent - a - 2;
        highMargin = extent - Area.LineWidth - lowMargin;
    }
    TRect bounds = GetControlBounds(control);
    Area.RowsRect = TRect{bounds.left + m.left, bounds.top + m.top, bounds.right - m.right, bounds.bottom - m.bottom};
    Area.TopLeftExtension = position == tpTop || position == tpLeft ? 1 : 0;
    Area.BottomRightExtension = position == tpBottom || position == tpRight ? -1 : 0;
    Area.RowAreasGap = 0;
    CalculateNavigatorButtons(NavigatorButtons);
}

void TcxPCTabsPainter::PaintTabs()
{
    int first, last;
    GetDisplayedRange(first, last);
    // This is -1 when no tab is active. The active tab is tested with IsShown and not against
    // first and last, and the loop leaves it out so it isn't painted twice.
    const int main = GetInfo()->GetMainTabVisibleIndex();
    // The active tab first: drawn over its neighbours, its region then kept from them.
    if (main != -1 && GetInfo()->GetTab(main)->IsShown()) PaintTab(main);
    for (int i = first; i <= last; ++i)
        if (i != main) PaintTab(i);
}

void TcxPCTabsPainter::PaintTabFrame(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    TcxCanvas* canvas = GetCanvas();
    const TcxTabPosition side = tab->GetEffectivePosition();
    TRect full = tab->GetFullRect();
    if (IsNativePainting()) {
        // The picture the tab's parts, image and caption went into.
        auto release = guard::on_exit([tab] { tab->FreeNativeBitmap(); });
        // The same growth as in PaintNativeTabBackground, which sized the bitmap. If one changes
        // without the other, the picture no longer fits the place it is drawn at.
        TRect d = tab->IsMain() ? GrowTowardPage(full, side, 1) : full;
        TBitmap* bitmap = tab->GetNativeBitmap();
        if (!bitmap) return;
        if (int back = TurnBackForDrawKind(tab->GetDrawKind())) canvas->RotateBitmap(bitmap, back);
        canvas->Draw(d.left, d.top, bitmap);
        PaintTabFocusRect(VisibleIndex, RectInflate(d, -2, -2));
        return;
    }
    // Leaves a 2-pixel border for the lines of PaintTabEdges. A tab of {0, 0, 50, 20} on top is
    // filled over {2, 2, 48, 18}; the active one gets its 2 pixels toward the page back and
    // reaches down to 20, so no gap parts it from the page.
    TRect r = RectInflate(full, -2, -2);
    if (tab->IsMain()) r = GrowTowardPage(r, side, 2);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(GetTabColor(VisibleIndex));
    canvas->FillRect(r);
    if (tab->IsMain()) {
        PaintTabFocusRect(VisibleIndex, GrowTowardPage(r, side, -1));
    } else {
        // The strip between the tab and the page shows the control's colour.
        TRect strip = r;
        switch (side) {
        case tpTop: strip = TRect{r.left, r.bottom, r.right, full.bottom}; break;
        case tpBottom: strip = TRect{r.left, full.top, r.right, r.top}; break;
        case tpLeft: strip = TRect{r.right, r.top, full.right, r.bottom}; break;
        case tpRight: strip = TRect{full.left, r.top, r.left, r.bottom}; break;
        }
        // The brush still holds the tab's colour from the fill above. For the tab {0, 0, 50, 20}
        // the strip is {2, 18, 48, 20}.
        canvas->SetBrushColor(GetInfo()->GetColor());
        canvas->FillRect(strip);
    }
    PaintTabEdges(VisibleIndex);
}

void TcxPCTabsPainter::PaintTabEdges(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TRect f = tab->GetFullRect();
    const int L = f.left, T = f.top, R = f.right, B = f.bottom;
    // Light falls from the top left: the left and top edges get H outside and L3 inside, the right
    // and bottom ones D outside and S inside. The side facing the page gets no line in any
    // position, and right and bottom are exclusive, so the last pixels are R - 1 and B - 1.
    const TColor H = clBtnHighlight, L3 = cl3DLight, S = clBtnShadow, D = cl3DDkShadow;
    switch (tab->GetEffectivePosition()) {
    case tpTop:
        DrawPolyline({{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - 3, T}}, H);
        DrawPolyline({{L + 1, B - 1}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 3, T + 1}}, L3);
        DrawPolyline({{R - 1, B - 1}, {R - 1, T + 2}, {R - 2, T + 1}}, D);
        DrawPolyline({{R - 2, B - 1}, {R - 2, T + 2}}, S);
        break;
    case tpBottom:
        DrawPolyline({{L, T}, {L, B - 3}, {L + 1, B - 2}}, H);
        DrawPolyline({{L + 1, T}, {L + 1, B - 3}}, L3);
        DrawPolyline({{L + 2, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T}}, D);
        DrawPolyline({{L + 2, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T}}, S);
        break;
    case tpLeft:
        DrawPolyline({{L, B - 3}, {L, T + 2}, {L + 2, T}, {R - 1, T}}, H);
        DrawPolyline({{L + 1, B - 3}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 1, T + 1}}, L3);
        DrawPolyline({{L + 2, B - 2}, {L + 3, B - 1}, {R - 1, B - 1}}, D);
        DrawPolyline({{L + 1, B - 2}, {L + 2, B - 1}, {L + 3, B - 2}, {R - 1, B - 2}}, S);
        break;
    case tpRight:
        DrawPolyline({{L, T}, {R - 3, T}, {R - 2, T + 1}}, H);
        DrawPolyline({{L, T + 1}, {R - 3, T + 1}}, L3);
        DrawPolyline({{L, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T + 2}}, D);
        DrawPolyline({{L, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T + 2}}, S);
        break;
    }
    // Only an active tab opens the page's frame. An inactive one leaves the frame line whole, so
    // it looks as if it stands behind the page.
    if (tab->IsMain()) MergeWithPage(VisibleIndex);
    PaintTabCorners(VisibleIndex);
}

void TcxPCTabsPainter::MergeWithPage(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TRect f = tab->GetFullRect();
    const int L = f.left, T = f.top, R = f.right, B = f.bottom;
    const int width = GetInfo()->GetWidth(), height = GetInfo()->GetHeight();
    const TColor H = clBtnHighlight, L3 = cl3DLight, S = clBtnShadow, D = cl3DDkShadow, F = clBtnFace;
    TcxCanvas* canvas = GetCanvas();
    auto hline = [&](int x1, int x2, int y, TColor c) {
        // On a very narrow tab the middle run can turn out empty, as with L + 2 above R - 3.
        // Without the test it would be drawn backwards, over the end pixels.
        if (x2 >= x1) DrawPolyline({{x1, y}, {x2, y}}, c);
    };
    auto vline = [&](int x, int y1, int y2, TColor c) {
        if (y2 >= y1) DrawPolyline({{x, y1}, {x, y2}}, c);
    };
    switch (tab->GetEffectivePosition()) {
    case tpTop:
        // Row B is the first below the tab and holds the page's frame line. At the control's left
        // edge the page's own border must run on upward, so its two colours are repeated;
        // elsewhere the light line just turns into the tab. A tab from 0 to 50 in a control 200
        // wide gets H at 0, L3 at 1 and the face colour from 2 to 49.
        if (L == 0) {
            canvas->SetPixel(0, B, H);
            canvas->SetPixel(1, B, L3);
        } else {
            hline(L, L + 1, B, L3);
        }
        // A tab flush with the right end has the page's dark border running on below it, so the
        // face colour stops at R - 3 and the last two pixels continue that border.
        if (R == width) {
            hline(L + 2, R - 3, B, F);
            canvas->SetPixel(R - 2, B, S);
            canvas->SetPixel(R - 1, B, D);
        } else {
            hline(L + 2, R - 1, B, F);
        }
        break;
    case tpBottom: {
        // The page is above, so the line to open is T - 1. The face colour starts at the tab's
        // very first pixel unless the page's left border takes the first two.
        int start = L;
        if (L == 0) {
            canvas->SetPixel(0, T - 1, H);
            canvas->SetPixel(1, T - 1, L3);
            start = L + 2;
        }
        hline(start, R - 3, T - 1, F);
        if (R == width) {
            canvas->SetPixel(R - 2, T - 1, S);
            canvas->SetPixel(R - 1, T - 1, D);
        } else {
            // Here the tab ends in the middle of the page's dark edge. Two shadow pixels join the
            // tab's right side to that edge.
            hline(R - 2, R - 1, T - 1, S);
        }
        break;
    }
    case tpLeft:
        // The case of tabs on top turned on its side: the line to open is column R, and the
        // control's top and bottom take the part of its left and right ends.
        if (T == 0) {
            canvas->SetPixel(R, 0, H);
            canvas->SetPixel(R, 1, L3);
        } else {
            vline(R, T, T + 1, L3);
        }
        if (B == height) {
            vline(R, T + 2, B - 3, F);
            canvas->SetPixel(R, B - 2, S);
            canvas->SetPixel(R, B - 1, D);
        } else {
            vline(R, T + 2, B - 1, F);
        }
        break;
    case tpRight: {
        // Mirrors the case of tabs at the bottom, with column L - 1 as the line to open and the
        // shadow join at the lower end.
        int start = T;
        if (T == 0) {
            canvas->SetPixel(L - 1, 0, H);
            canvas->SetPixel(L - 1, 1, L3);
            start = T + 2;
        }
        vline(L - 1, start, B - 3, F);
        if (B == height) {
            canvas->SetPixel(L - 1, B - 2, S);
            canvas->SetPixel(L - 1, B - 1, D);
        } else {
            vline(L - 1, B - 2, B - 1, S);
        }
        break;
    }
    }
}

void TcxPCTabsPainter::PaintTabCorners(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TRect f = tab->GetFullRect();
    const int L = f.left, T = f.top, R = f.right, B = f.bottom;
    const TColor c = GetTabCornerColor();
    TcxCanvas* canvas = GetCanvas();
    auto pixels = [&](Points pts) {
        for (const TPoint& p : pts) canvas->SetPixel(p.x, p.y, c);
    };
    const TcxTabPosition side = tab->GetEffectivePosition();
    // Each corner is cut for the two positions in which it lies away from the page, so a tab gets
    // exactly two cut corners of three pixels each. The top left one, for example, is cut for tabs
    // on top and on the left.
    if (side == tpTop || side == tpLeft) pixels({{L, T + 1}, {L, T}, {L + 1, T}});
    if (side == tpBottom || side == tpLeft) pixels({{L, B - 2}, {L, B - 1}, {L + 1, B - 1}});
    if (side == tpTop || side == tpRight) pixels({{R - 2, T}, {R - 1, T}, {R - 1, T + 1}});
    if (side == tpBottom || side == tpRight) pixels({{R - 2, B - 1}, {R - 1, B - 1}, {R - 1, B - 2}});
}

void TcxPCTabsPainter::RepaintTab(int VisibleIndex, TcxPCTabChangeKind ChangeKind)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    // A tab that has just stopped being active has lost its expansion, so its own rectangle no
    // longer covers what it painted before, and the whole row area is invalidated. In the other
    // cases the tab alone is enough.
    if (ChangeKind != tckMain || tab->IsMain()) {
        // The bitmap of a vertical caption is kept between paints. It has to go when the tab's
        // look changes, or the old one would be shown again.
        if (IsTabTextVertical()) tab->FreeCaptionBitmap();
        InvalidateTab(VisibleIndex);
    } else {
        InvalidateTabRowArea(VisibleIndex);
    }
}

// ---- drawn through the visual style ---------------------------------------------------------------

bool TcxPCTabsPainter::IsNativePainting()
{
    TcxCustomTabControl* control = GetTabControl();
    // Asked before the look-and-feel is touched, so a painter without a control, or with one being
    // destroyed, falls back to the classic way.
    if (!control || control->GetComponentState().Contains(csDestroying)) return false;
    // The Tab class is opened here as part of the answer, which is why the themed tab and pane
    // code uses its handle without a test of its own. The Spin and Window classes aren't covered
    // by this.
    return control->GetLookAndFeel()->GetNativeStyle() && AreThemeClassesAvailable(TdxThemeClasses{}) &&
           OpenThemeClass(thcTab) != nullptr;
}

void TcxPCTabsPainter::GetPageClientRect(TRect& R)
{
    TcxPCStandardPainter::GetPageClientRect(R);
    if (!IsNativePainting()) return;
    // The pane's own border takes the place of the frame.
    const RECT huge{0, 0, 2147483647, 2147483647};
    RECT content{};
    // Measured on the control's window, or the screen before it has one.
    TcxCustomTabControl* control = GetTabControl();
    // GetDC with a null window returns the screen's context, so measuring doesn't force the
    // control to create its window. ReleaseDC must get the same value.
    HWND window = control->HandleAllocated() ? control->GetHandle() : nullptr;
    HDC dc = GetDC(window);
    auto release = guard::on_exit([&] { ReleaseDC(window, dc); });
    // If the style can't measure the pane, R keeps the standard margins set above.
    if (GetThemeBackgroundContentRect(OpenThemeClass(thcTab), dc, TabPanePart, 0, huge, content) != S_OK) return;
    const TRect measured{content.left, content.top, huge.right - content.right, huge.bottom - content.bottom};
    const TRect m = MarginsForTabsOnTop(measured, GetInfo()->GetTabPosition());
    // R holds margins, not coordinates, so the right and bottom are added to as well. On each side
    // 2 pixels come off for the classic frame and the measured border goes on: a margin of 6 with
    // a border of 3 becomes 7.
    R = TRect{R.left - 2 + m.left, R.top - 2 + m.top, R.right - 2 + m.right, R.bottom - 2 + m.bottom};
}

void TcxPCTabsPainter::GetTabNativePartAndState(int VisibleIndex, int& PartId, int& StateId)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    // A tab found in none of the row ranges counts as a row of its own.
    int first = VisibleIndex, last = VisibleIndex;
    for (const auto& range : GetRowsTabRanges())
        if (range.first <= VisibleIndex && VisibleIndex <= range.second) {
            first = range.first;
            last = range.second;
        }
    // Where the tab stands in its row: 0 first, 1 between, 2 last.
    int place;
    // When rows are filled out to the full width, each row's last tab meets the right edge;
    // otherwise just the last visible tab counts as last. With rows 0 to 3 and 4 to 6, tab 3 gets
    // place 2 when filled and 1 when ragged. A lone tab is last in the first case and first in the
    // second, as the order of the tests decides.
    if (GetInfo()->GetMultiLine() && !GetInfo()->GetRaggedRight())
        place = VisibleIndex == last ? 2 : VisibleIndex == first ? 0 : 1;
    else
        place = VisibleIndex == first                                                      ? 0
                : VisibleIndex == GetTabControl()->GetVisibleTabs()->GetCount() - 1 ? 2
                                                                                    : 1;
    // An active tab at the end is drawn as one in between: place 1, thus part 5.
    if (tab->IsMain() && place == 2) place = 1;
    static const int inactiveParts[] = {2, 1, 3}, activeParts[] = {6, 5, 7};
    PartId = tab->IsMain() ? activeParts[place] : inactiveParts[place];
    // Active wins over hot, so the active tab doesn't change under the mouse.
    StateId = tab->IsMain() ? 3 : tab->IsHot() ? 2 : 1;
}

void TcxPCTabsPainter::SetTabImageAndTextRects(int VisibleIndex, const TRect& ImageRect, const TRect& TextRect)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const int kind = tab->GetDrawKind();
    // Moves image and text down by one together, for the kinds that also get the extra indent.
    // Inactive tabs and classic painting keep the rectangles as given.
    if (IsNativePainting() && tab->IsMain() && (kind == 5 || kind == 7 || kind == 10)) {
        TcxPCStandardPainter::SetTabImageAndTextRects(VisibleIndex, RectOffset(ImageRect, 0, 1),
                                                      RectOffset(TextRect, 0, 1));
        return;
    }
    TcxPCStandardPainter::SetTabImageAndTextRects(VisibleIndex, ImageRect, TextRect);
}

int TcxPCTabsPainter::GetNavigatorButtonHeight() { return IsNativePainting() ? 17 : 20; }

int TcxPCTabsPainter::GetNavigatorButtonWidth(TcxPCNavigatorButton Button)
{
    if (!IsNativePainting()) return TcxPCStandardPainter::GetNavigatorButtonWidth(Button);
    // The other buttons are as wide as GetNavigatorButtonHeight makes them high. For nbGoDialog
    // the width is the style's own, with 17 again if the class can't be opened or the part not
    // measured.
    if (Button != nbGoDialog) return 17;
    SIZE size{};
    HTHEME spin = OpenThemeClass(thcSpin);
    if (!spin || GetThemePartSizeNoRect(spin, nullptr, 2, 1, TS_TRUE, size) != S_OK) return 17;
    return size.cx;
}

void TcxPCTabsPainter::Paint()
{
    if (!IsNativePainting()) {
        TcxPCStandardPainter::Paint();
        return;
    }
    TcxCustomTabControl* control = GetTabControl();
    const TRect bounds = GetControlBounds(control);
    HDC dc = CreateCompatibleDC(GetCanvas()->GetHandle());
    // Made from the control's canvas and not from dc: a new memory context holds a monochrome
    // bitmap, and a bitmap compatible with it would be monochrome too.
    HBITMAP picture = CreateCompatibleBitmap(GetCanvas()->GetHandle(), RectWidth(bounds), RectHeight(bounds));
    FParentBackgroundDC = dc;
    // SelectObject returns the bitmap that was selected before, so the field holds that one and
    // not the picture. It must be selected again before the picture is deleted, since GDI won't
    // delete a bitmap that is still in a context.
    FParentBackgroundBitmap = SelectObject(dc, picture);
    auto release = guard::on_exit([&] {
        SelectObject(dc, FParentBackgroundBitmap);
        DeleteObject(picture);
        DeleteDC(dc);
        // Once these are null, a tab background prepared outside Paint fills with a plain colour
        // instead of reading from a deleted context.
        FParentBackgroundDC = nullptr;
        FParentBackgroundBitmap = nullptr;
    });
    const RECT r = ToRECT(bounds);
    DrawThemeParentBackground(control->GetHandle(), dc, &r);
    {
        TCanvas plain;
        plain.SetHandle(dc);
        // Takes the borrowed context away from plain before plain is destroyed; dc belongs to the
        // outer guard, which still needs it.
        auto detach = guard::on_exit([&] { plain.SetHandle(nullptr); });
        TcxCanvas canvas(&plain);
        PaintNativePane(&canvas);
    }
    // Runs while the picture still exists, since the tabs painted in here copy their background
    // from it.
    TcxPCStandardPainter::Paint();
}

void TcxPCTabsPainter::PaintPage()
{
    if (IsNativePainting())
        PaintNativePane(GetCanvas());
    else
        TcxPCStandardPainter::PaintPage();
}

void TcxPCTabsPainter::PaintNativePane(TcxCanvas* Canvas)
{
    const TRect r = GetPageFrameRectInControl();
    if (RectIsEmpty(r)) return;
    HTHEME theme = OpenThemeClass(thcTab);
    // The pane is painted twice: into the picture Paint prepares, and onto the control. The
    // picture already has the parent's background under it and must not be clipped, so both extra
    // steps are for the control's canvas alone.
    const bool onControl = Canvas == GetCanvas();
    const RECT rc = ToRECT(r);
    if (onControl && IsThemeBackgroundPartiallyTransparent(theme, TabPanePart, 0))
        DrawThemeParentBackground(GetTabControl()->GetHandle(), Canvas->GetHandle(), &rc);
    DrawThemeBackground(theme, Canvas->GetHandle(), TabPanePart, 0, rc, nullptr);
    // Keeps what is painted later on this canvas from drawing over the finished pane.
    if (onControl) Canvas->ExcludeClipRect(r);
}

void TcxPCTabsPainter::PaintNavigatorButton(TcxPCNavigatorButton Button, const TRect& R)
{
    if (!IsNativePainting()) {
        TcxPCStandardPainter::PaintNavigatorButton(Button, R);
        return;
    }
    static const int states[] = {1, 3, 2, 4};   // normal, pressed, hot, disabled
    static const int spinParts[] = {1, 2, 4, 3};   // up, down, left, right
    // The two tables are indexed by the button state and the arrow direction, so their entries
    // must stay in the order of those enumerations. A pressed button, for example, has index 1 and
    // gets the style's state 3.
    const int state = states[GetInfo()->GetNavigatorButtonState(Button)];
    HTHEME theme = Button == nbClose ? OpenThemeClass(thcWindow) : OpenThemeClass(thcSpin);
    const int part = Button == nbClose ? 19 : spinParts[GetArrowDirection(Button)];
    const RECT rc = ToRECT(R);
    HDC dc = GetCanvas()->GetHandle();
    // Where the part lets its background through, the parent is drawn first; otherwise earlier
    // pixels would show in the gaps.
    if (IsThemeBackgroundPartiallyTransparent(theme, part, state))
        DrawThemeParentBackground(GetTabControl()->GetHandle(), dc, &rc);
    DrawThemeBackground(theme, dc, part, state, rc, nullptr);
}

void TcxPCTabsPainter::PaintNativeTabBackground(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TcxTabPosition side = tab->GetEffectivePosition();
    TRect r = tab->GetFullRect();
    if (tab->IsMain()) r = GrowTowardPage(r, side, 1);
    int w = RectWidth(r), h = RectHeight(r);
    // The style draws its parts upright, so the bitmap is made as if the tab were on top. A tab on
    // the left 20 wide and 80 high starts out as 80 by 20 and gets its real shape from the turn at
    // the end.
    if (!IsHorizontalTabPosition(side)) std::swap(w, h);
    TBitmap* bitmap = tab->PrepareNativeBitmap();
    bitmap->SetSize(w, h);
    TCanvas* target = bitmap->GetCanvas();
    // Tabs on top copy what lies behind them; elsewhere the pane is not
    // behind them and the parent's colour shows.
    if (GetInfo()->GetTabPosition() != tpTop || (GetInfo()->GetMultiLine() && GetInfo()->GetScrollOpposite()) ||
        !FParentBackgroundDC) {
        TWinControl* parent = GetTabControl()->GetParent();
        target->GetBrush()->SetStyle(bsSolid);
        target->GetBrush()->SetColor(parent ? parent->GetColor() : GetInfo()->GetColor());
        target->FillRect(TRect{0, 0, w, h});
    } else {
        // The picture spans the control's bounds, so the tab's own coordinates find the pixels
        // lying behind it.
        BitBlt(target->GetHandle(), 0, 0, w, h, FParentBackgroundDC, r.left, r.top, SRCCOPY);
    }
    int part, state;
    GetTabNativePartAndState(VisibleIndex, part, state);
    const RECT whole{0, 0, w, h};
    DrawThemeBackground(OpenThemeClass(thcTab), target->GetHandle(), part, state, whole, nullptr);
    const Turn turn = TurnForDrawKind(tab->GetDrawKind());
    // Comes after the part is drawn, since the turn applies to the finished picture. For some
    // kinds PaintTabFrame turns the bitmap once more before it is shown.
    if (turn.Rotation != 0 || turn.Mirrored) GetCanvas()->RotateBitmap(bitmap, turn.Rotation, turn.Mirrored);
}

// ---- Flat -----------------------------------------------------------------------------------------

bool TcxPCFlatPainter::IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const
{
    return TabLookAndFeelStyle(LookAndFeel) == pscFlat;
}

TcxRegion* TcxPCFlatPainter::GetTabClipRegion(int VisibleIndex)
{
    // No extra pixel toward the page for the active tab, unlike the base class: PaintTabEdges
    // doesn't call MergeWithPage in this style, so nothing is drawn beyond the tab.
    return new TcxRegion(GetInfo()->GetTab(VisibleIndex)->GetVisibleRect());
}

TColor TcxPCFlatPainter::GetTabCornerColor() { return GetInfo()->GetColor(); }

TcxPCNavigatorButtonState TcxPCFlatPainter::GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset)
{
    TcxPCNavigatorButtonState state = GetStockGlyphOffset(Button, Offset);
    // One pixel up and to the left of the stock position, to go with a button frame one pixel
    // thick.
    Offset.x -= 1;
    Offset.y -= 1;
    return state;
}

void TcxPCFlatPainter::PaintFrame()
{
    GetCanvas()->DrawComplexFrame(GetPageFrameRectInControl(), clBtnHighlight, clBtnShadow);
}

void TcxPCFlatPainter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State)
{
    if (State == nbsPressed)
        GetCanvas()->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
    else
        GetCanvas()->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
    // Hands back the area inside the one-pixel frame, so the caller must go on with the changed R.
    R = RectInflate(R, -1, -1);
}

void TcxPCFlatPainter::PaintTabEdges(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TRect f = tab->GetFullRect();
    const int L = f.left, T = f.top, R = f.right, B = f.bottom;
    const TColor H = clBtnHighlight, S = clBtnShadow, F = clBtnFace;
    // The inner light line: the tab's face brightened.
    const TColor C = IncreaseBrightness(GetTabColor(VisibleIndex), 85);
    switch (tab->GetEffectivePosition()) {
    case tpTop:
        DrawPolyline({{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - 3, T}, {R - 2, T + 1}}, H);
        DrawPolyline({{R - 1, T + 2}, {R - 1, B - 1}}, S);
        DrawPolyline({{L + 1, B - 1}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 3, T + 1}, {R - 2, T + 2}, {R - 2, B - 1}},
                     C);
        break;
    case tpBottom:
        DrawPolyline({{L, T}, {L, B - 3}, {L + 1, B - 2}}, H);
        DrawPolyline({{L + 2, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T}}, S);
        DrawPolyline({{L + 1, T}, {L + 1, B - 3}}, C);
        // For tabs at the bottom, as for those on the right, the inner line beside the shadow
        // takes the plain face colour; C is kept to the light side. On top and on the left C runs
        // round the whole inside.
        DrawPolyline({{L + 2, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T}}, F);
        break;
    case tpLeft:
        DrawPolyline({{R - 1, B - 1}, {L + 2, B - 1}}, S);
        DrawPolyline({{L + 1, B - 2}, {L, B - 3}, {L, T + 2}, {L + 2, T}, {R - 1, T}}, H);
        DrawPolyline({{R - 1, B - 2}, {L + 2, B - 2}, {L + 1, B - 3}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 1, T + 1}},
                     C);
        break;
    case tpRight:
        DrawPolyline({{L, T}, {R - 3, T}, {R - 2, T + 1}}, H);
        DrawPolyline({{R - 1, T + 2}, {R - 1, B - 3}, {R - 3, B - 1}, {L, B - 1}}, S);
        DrawPolyline({{L, T + 1}, {R - 3, T + 1}}, C);
        DrawPolyline({{R - 2, T + 2}, {R - 2, B - 3}, {R - 3, B - 2}, {L, B - 2}}, F);
        break;
    }
    PaintTabCorners(VisibleIndex);
}

// ---- Buttons and FlatButtons ----------------------------------------------------------------------

void TcxPCButtonedPainter::GetPageFrameRect(TRect& R)
{
    TcxPCStandardPainter::GetPageFrameRect(R);
    // Buttons don't join the page, so the frame moves 2 pixels away from them, where the notebook
    // styles move it closer.
    if (!GetInfo()->GetHideTabs() && GetInfo()->GetRowCount() > 0) R.top += 2;
}

TColor TcxPCButtonedPainter::GetTabColor(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    // Highlighting wins over the active tab's lighter face, and it counts for disabled tabs too.
    if (tab->GetHighlighted()) return clHighlight;
    return tab->IsMain() ? clBtnHighlight : clBtnFace;
}

bool TcxPCButtonedPainter::IsTabPressed(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    // Focus overrides the other three conditions: a focused tab isn't pressed here even when it is
    // the active one. TcxPCButtonsPainter turns this round and counts focus as pressed.
    return !tab->IsFocused() && (tab->IsPressed() || tab->GetSelected() || tab->IsMain());
}

TcxPCNavigatorButtonState TcxPCButtonedPainter::GetNavigatorGlyphOffset(TcxPCNavigatorButton Button,
                                                                        TPoint& Offset)
{
    return GetStockGlyphOffset(Button, Offset);
}

bool TcxPCButtonsPainter::IsTabPressed(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    return tab->IsFocused() || tab->IsPressed() || tab->GetSelected() || tab->IsMain();
}

void TcxPCButtonsPainter::GetTabContentPadding(int, TPoint& P)
{
    // With images present the padding along x is one pixel less, for tabs without an image of
    // their own as well, since the control's image size is what is asked.
    P = GetImageSize().cx > 0 ? TPoint{2, 3} : TPoint{3, 3};
}

void TcxPCButtonsPainter::GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P)
{
    GetTabContentPadding(VisibleIndex, P);
}

void TcxPCButtonsPainter::PaintTabFrame(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    TcxCanvas* canvas = GetCanvas();
    TRect r = tab->GetFullRect();
    // The same condition as in IsTabPressed; the two have to agree, or frame and content would
    // show different states. A sunken button has the dark colours at the top left, a raised one at
    // the bottom right.
    if (tab->IsPressed() || tab->GetSelected() || tab->IsMain() || tab->IsFocused()) {
        canvas->DrawComplexFrame(r, cl3DDkShadow, clBtnHighlight);
        r = RectInflate(r, -1, -1);
        canvas->DrawComplexFrame(r, clBtnShadow, cl3DLight);
    } else {
        canvas->DrawComplexFrame(r, clBtnHighlight, cl3DDkShadow);
        r = RectInflate(r, -1, -1);
        canvas->DrawComplexFrame(r, cl3DLight, clBtnShadow);
    }
    r = RectInflate(r, -1, -1);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(GetTabColor(VisibleIndex));
    canvas->FillRect(r);
    // The focus rectangle goes over the inner frame ring: a button from 0 to 50 is filled from 2
    // to 48 and gets its focus from 1 to 49.
    PaintTabFocusRect(VisibleIndex, RectInflate(r, 1, 1));
}

void TcxPCFlatButtonsPainter::PaintTabFrame(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    TcxCanvas* canvas = GetCanvas();
    TRect r = tab->GetFullRect();
    // Repeats the base's IsTabPressed. A focused tab therefore goes to the next branch and gets
    // the thin raised frame, and a tab in neither state has no frame and is filled to its edges.
    if (!tab->IsFocused() && (tab->IsPressed() || tab->GetSelected() || tab->IsMain())) {
        PaintButtonFrame(r, true, false);
        r = RectInflate(r, -2, -2);
    } else if (tab->IsHot() || tab->IsFocused()) {
        const int L = r.left, T = r.top, R = r.right, B = r.bottom;
        DrawPolyline({{L, B - 2}, {L, T}, {R - 2, T}}, clBtnHighlight);
        DrawPolyline({{L, B - 1}, {R - 1, B - 1}, {R - 1, T}}, clBtnShadow);
        r = RectInflate(r, -1, -1);
    }
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(GetTabColor(VisibleIndex));
    canvas->FillRect(r);
    PaintTabFocusRect(VisibleIndex, RectInflate(r, 1, 1));
}

void TcxPCFlatButtonsPainter::PaintTab(int VisibleIndex)
{
    // The button comes first; the separator then fills the gap beside it and takes that gap out of
    // the clip.
    TcxPCButtonedPainter::PaintTab(VisibleIndex);
    PaintSeparatorAfter(VisibleIndex);
}

void TcxPCFlatButtonsPainter::PaintSeparatorAfter(int VisibleIndex)
{
    TcxCustomTabControl* control = GetTabControl();
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    int first, last;
    GetDisplayedRange(first, last);
    if (!GetInfo()->GetRotate()) {
        // Without rotation a separator stands between neighbours in one row. The test against last
        // comes first, so VisibleIndex + 1 isn't looked up past the displayed range.
        if (VisibleIndex >= last || GetInfo()->GetTab(VisibleIndex + 1)->DisplayRow != tab->DisplayRow) return;
    } else {
        // With rotation the neighbour across the gap is in the next row, so the last row, or a
        // single one, gets no separator.
        if (GetInfo()->GetRowCount() <= 1 || tab->Row >= GetInfo()->GetRowCount() - 1) return;
        const bool horizontal = IsHorizontalTabs(control);
        bool below = false;
        for (int i = first; i <= last && !below; ++i) {
            TcxTab* other = GetInfo()->GetTab(i);
            // The next row may be shorter, so a displayed tab must stand there at the same offset;
            // otherwise the separator would border on empty space.
            below = other->Row == tab->Row + 1 &&
                    (horizontal ? other->Position.x == tab->Position.x : other->Position.y == tab->Position.y);
        }
        if (!below) return;
    }
    TPoint distance;
    // Asks the standard painter by name, so an override of GetTabsDistance in a derived class has
    // no effect on the width used here.
    TcxPCStandardPainter::GetTabsDistance(distance);
    const int g = distance.x;
    const TRect f = tab->GetFullRect();
    const bool vertical = IsTabTextVertical();
    const bool farEnd = control->IsFarEndOrder();
    // The gap follows the tab in the order of layout, so in far-end order it lies before the tab,
    // on the left or above.
    TRect gap = vertical ? (farEnd ? TRect{f.left, f.top - g, f.right, f.top} : TRect{f.left, f.bottom, f.right, f.bottom + g})
                         : (farEnd ? TRect{f.left - g, f.top, f.left, f.bottom} : TRect{f.right, f.top, f.right + g, f.bottom});
    if (!SetClipRect(gap, true)) return;
    TcxCanvas* canvas = GetCanvas();
    {
        // The clip is restored when this block ends, before the last line. Excluding the gap
        // inside the block would be undone by the restore.
        auto restore = guard::on_exit([this] { RestoreClipRegion(); });
        // Centres the two lines in the gap: with g = 8, c is 3 and leaves 3 pixels on either side;
        // with g = 7, c is 2 and the spare pixel falls after the lines.
        const int c = (g - 2) / 2;
        TRect band;
        if (vertical) {
            const int y = gap.top + c;
            DrawPolyline({{gap.left + 1, y}, {gap.right - 2, y}}, clBtnShadow);
            DrawPolyline({{gap.left + 1, y + 1}, {gap.right - 2, y + 1}}, clBtnHighlight);
            band = TRect{gap.left + 1, y, gap.right - 1, y + 2};
        } else {
            const int x = gap.left + c;
            DrawPolyline({{x, gap.top + 1}, {x, gap.bottom - 2}}, clBtnShadow);
            DrawPolyline({{x + 1, gap.top + 1}, {x + 1, gap.bottom - 2}}, clBtnHighlight);
            band = TRect{x, gap.top + 1, x + 2, gap.bottom - 1};
        }
        // The lines are drawn first and then protected, so the fill colours the rest of the gap
        // without painting over them.
        canvas->ExcludeClipRect(band);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->SetBrushColor(GetInfo()->GetColor());
        canvas->FillRect(gap);
    }
    // The gap is finished, so later drawing on this canvas is kept off it.
    canvas->ExcludeClipRect(gap);
}
