// The flat styles: tabs are cells in full-width row bands separated by thin
// lines, the active tab raised one pixel into the page; UltraFlat with a
// black active outline, Office11 in the Office 2003 colours and gradients.

#include <algorithm>
#include <memory>

#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/pages/painters/cxPCPainters.h"

namespace {

bool Horizontal(TcxCustomTabControl* Control) { return IsHorizontalTabPosition(Control->GetTabPosition()); }

// The side of R that faces the page for tabs at Position (0 left, 1 top, 2 right, 3 bottom).
int PageSide(TcxTabPosition Position)
{
    // Tabs on top have the page below them, hence side 3; the other positions follow in the same
    // way.
    switch (Position) {
    case tpTop: return 3;
    case tpBottom: return 1;
    case tpLeft: return 2;
    default: return 0;
    }
}

}  // namespace

// ---- values ----------------------------------------------------------------------------------------

bool TcxPCExtraFlatPainter::TabsShown() { return !GetInfo()->GetHideTabs() && GetInfo()->GetRowCount() > 0; }

// The dialog button sits flush against a scroll button. Any pair with the close button, and any
// pair without the dialog button, stays 3 pixels apart.
int TcxPCExtraFlatPainter::GetNavigatorButtonsSpacing(TcxPCNavigatorButton B1, TcxPCNavigatorButton B2)
{
    if ((B1 == nbGoDialog || B2 == nbGoDialog) && B1 != nbClose && B2 != nbClose) return 0;
    return 3;
}

// Inside the frame the buttons must also clear its width: a frame of 2 gives an offset of 3.
int TcxPCExtraFlatPainter::GetNavigatorAreaEndOffset() { return AreTabsInsideFrame() ? GetFrameWidth() + 1 : 1; }

// The page takes the colour of the main tab so that the two look like one surface. An index of -1
// means that no main tab is visible.
TColor TcxPCExtraFlatPainter::GetPageColor()
{
    int main = GetInfo()->GetMainTabVisibleIndex();
    return main != -1 ? GetInfo()->GetTabPageColor(main) : clBtnFace;
}

// Highlighting wins over being the main tab.
TColor TcxPCExtraFlatPainter::GetTabColor(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    if (tab->GetHighlighted()) return clHighlight;
    return tab->IsMain() ? clBtnFace : LightBtnFaceColor;
}

// The main tab grows by one pixel on each side; the others keep their size.
void TcxPCExtraFlatPainter::GetTabExpansion(int VisibleIndex, TRect& R)
{
    R = GetInfo()->GetTab(VisibleIndex)->IsMain() ? TRect{-1, -1, 1, 1} : TRect{};
}

// The main tab starts one pixel further out, so its indent is one larger: -1 + 3 puts the image
// where 0 + 2 puts it on other tabs. GetTabContentPadding differs by one for the same reason.
void TcxPCExtraFlatPainter::GetTabImageIndents(int VisibleIndex, TRect& R)
{
    R = GetInfo()->GetTab(VisibleIndex)->IsMain() ? TRect{3, 0, 0, 0} : TRect{2, 0, 0, 0};
}

void TcxPCExtraFlatPainter::GetTabTextIndents(int VisibleIndex, TRect& R)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const bool main = tab->IsMain();
    R = main ? TRect{6, 2, 3, 0} : TRect{5, 2, 3, 0};
    const int kind = tab->GetDrawKind();
    // These draw kinds get no indent above or below the text; the left and right ones stay.
    if (kind == 5 || kind == 7 || kind == 10) R.top = R.bottom = 0;
    // With an image the left indent is 7 on every tab: 6 + 1 on the main one, 5 + 2 on the others.
    if (GetRotatedImageSize().cx > 0) R.left += main ? 1 : 2;
}

void TcxPCExtraFlatPainter::GetTabContentPadding(int VisibleIndex, TPoint& P)
{
    P = GetInfo()->GetTab(VisibleIndex)->IsMain() ? TPoint{3, 3} : TPoint{2, 2};
}

void TcxPCExtraFlatPainter::GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P)
{
    GetTabContentPadding(VisibleIndex, P);
}

// x is the gap between neighbours, filled by the separator, and y the gap between rows. The latter
// equals what GetTabBandRect adds around a row, the edge lines on one side and 3 pixels on the
// other, so that adjoining bands meet without a gap. Change the two together.
void TcxPCExtraFlatPainter::GetTabsDistance(TPoint& P)
{
    P = TPoint{GetTabSeparatorWidth(), GetRowEdgeWidth() + 3};
    if (GetInfo()->GetRotate()) std::swap(P.x, P.y);
}

int TcxPCExtraFlatPainter::GetTabContentHeight() { return TcxPCStandardPainter::GetTabContentHeight() - 3; }

TColor TcxPCExtraFlatPainter::GetNavigatorButtonColor(TcxPCNavigatorButtonState State)
{
    return State == nbsPressed || State == nbsHot ? clBtnFace : LightBtnFaceColor;
}

TColor TcxPCExtraFlatPainter::GetNavigatorGlyphColor(TcxPCNavigatorButtonState State)
{
    // A disabled control greys every glyph, whatever the state of its button.
    if (GetTabControl()->GetEnabled() && State != nbsDisabled) return State == nbsPressed ? clBtnHighlight : clBtnText;
    return clBtnShadow;
}

// Room for the image, its border on both sides and 4 pixels more: an image of 16 with a border of
// 2 needs 16 + 4 + 4 = 24. Without images there is no minimum.
int TcxPCExtraFlatPainter::GetMinTabNormalWidth()
{
    TSize image = GetImageSize();
    return image.cx > 0 ? image.cx + 2 * GetInfo()->GetImageBorder() + 4 : 0;
}

// A fixed tab width applies unless the image needs more. Otherwise the caption is added to the
// image part: with 24 for the image and a text of 40 the tab is 24 + 40 + 9 = 73 wide, and with an
// empty caption 24 + 12 = 36.
int TcxPCExtraFlatPainter::CalculateTabNormalWidth(TcxTab* Tab)
{
    const int tabWidth = GetInfo()->GetTabWidth();
    if (tabWidth > 0) return std::max(tabWidth, GetMinTabNormalWidth());
    int width = GetMinTabNormalWidth();
    width += Tab->GetCaption().empty() ? 12 : GetTextSize(Tab->GetCaption(), GetCanvas()).cx + 9;
    return std::max(width, GetMinTabNormalWidth());
}

// The tallest demand wins. A tab height set on the control counts 4 pixels that are not part of
// the normal height, so 24 asks for 20 here.
int TcxPCExtraFlatPainter::CalculateTabNormalHeight()
{
    return std::max({GetTabContentHeight(), GetMinTabNormalHeight(), GetInfo()->GetTabHeight() - 4});
}

// ---- page rectangles -------------------------------------------------------------------------------

void TcxPCExtraFlatPainter::GetPageFrameRect(TRect& R)
{
    TcxPCCustomPainter::GetPageFrameRect(R);
    // R holds margins as they are for tabs on top, so the bottom one faces the rows on the
    // opposite side, which need 3 pixels of their own.
    if (!GetInfo()->GetHideTabs() && GetInfo()->HasOppositeRows()) R.bottom += 3;
}

void TcxPCExtraFlatPainter::GetPageClientRect(TRect& R)
{
    TcxPCCustomPainter::GetPageClientRect(R);
    // These two pixels are the strip between tabs and page that GetPageStripRect finds again by
    // growing the client rectangle.
    if (TabsShown()) R.top += 2;
    AdjustPageClientRect(R);
}

// With a frame the strip costs the client area one pixel instead of two.
void TcxPCExtraFlatPainter::AdjustPageClientRect(TRect& R)
{
    if (HasFrame() && TabsShown()) R.top -= 1;
}

void TcxPCExtraFlatPainter::GetPageStripRect(TRect& R)
{
    R = TRect{};
    if (!TabsShown()) return;
    TRect p = GetPageClientRectInControl();
    // A negative margin grows the page by 2 pixels toward the tabs, and the strip is what was
    // gained. For tabs on top and a client area starting at y 30, it runs from 28 to 30.
    TRect grown = NormalizeRect(DeflateByRotatedMargins(p, TRect{0, -2, 0, 0}, GetInfo()->GetTabPosition()));
    switch (GetInfo()->GetTabPosition()) {
    case tpTop: R = TRect{grown.left, grown.top, grown.right, p.top}; break;
    case tpBottom: R = TRect{grown.left, p.bottom, grown.right, grown.bottom}; break;
    case tpLeft: R = TRect{grown.left, grown.top, p.left, grown.bottom}; break;
    case tpRight: R = TRect{p.right, grown.top, grown.right, grown.bottom}; break;
    }
}

// ---- tabs area and bands ---------------------------------------------------------------------------

void TcxPCExtraFlatPainter::CalculateTabsArea(TcxPCNavigatorButtons NavigatorButtons, TcxPCTabsArea& Area)
{
    const int l = GetNavigatorAreaLength(NavigatorButtons);
    // Margins as for tabs on top, turned to the real position below: 6 at both ends of a row, 3 on
    // the outer side and none toward the page.
    TRect m{6, 3, 6, 0};
    if (AreTabsInsideFrame()) {
        m.top += GetFrameWidth();
        m.bottom += GetFrameWidth();
    }
    const TcxTabPosition position = GetInfo()->GetTabPosition();
    TcxCustomTabControl* control = GetTabControl();
    Area.RowsRect = DeflateByRotatedMargins(GetControlBounds(control), m, position);
    const bool horizontal = Horizontal(control);
    // The 12 are the two end margins of 6: a control 300 wide with 50 for the navigator leaves 238
    // for tabs. The length must agree with RowsRect, which gives up the same amount.
    Area.LineWidth = (horizontal ? control->GetWidth() : control->GetHeight()) - l - 12;
    // The navigator takes its length from the end of the rows where it stands.
    if (IsNavigatorAtStart())
        (horizontal ? Area.RowsRect.left : Area.RowsRect.top) += l;
    else
        (horizontal ? Area.RowsRect.right : Area.RowsRect.bottom) -= l;
    // One pixel more on three sides leaves room for the expanded main tab; the page side needs
    // none.
    Area.AreaRect = DeflateByRotatedMargins(Area.RowsRect, TRect{-1, -1, -1, 0}, position);
    Area.TopLeftExtension = position == tpTop || position == tpLeft ? 1 : 0;
    Area.BottomRightExtension = position == tpBottom || position == tpRight ? -1 : 0;
    TPoint distance;
    GetTabsDistance(distance);
    Area.RowAreasGap = distance.y - 1;
    CalculateNavigatorButtons(NavigatorButtons);
}

// For a whole row, or a tab other than the main one, the band is the normal rectangle grown by 3
// on the outer side and by the edge lines on the page side. The main tab gives its full rectangle
// less the one-pixel border on the three sides that PaintActiveTabSides draws. That uses the tab's
// own effective position, as the border does.
void TcxPCExtraFlatPainter::GetTabBandRect(int VisibleIndex, bool AsRow, TRect& R)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    if (AsRow || !tab->IsMain())
        R = DeflateByRotatedMargins(tab->GetNormalRect(), TRect{0, -3, 0, -GetRowEdgeWidth()},
                                    GetInfo()->GetTabPosition());
    else
        R = DeflateByRotatedMargins(tab->GetFullRect(), TRect{1, 1, 1, 0}, tab->GetEffectivePosition());
}

// The first tab of the row tells where the band lies across the row; along the row it is stretched
// over the whole control. A row out of range or without displayed tabs, marked by a first index of
// -1, gives an empty rectangle.
TRect TcxPCExtraFlatPainter::GetRowBandRect(int Row)
{
    std::vector<std::pair<int, int>> ranges = GetRowsTabRanges();
    TRect r{};
    if (Row < 0 || Row >= static_cast<int>(ranges.size()) || ranges[Row].first == -1) return r;
    GetTabBandRect(ranges[Row].first, true, r);
    TcxCustomTabControl* control = GetTabControl();
    if (Horizontal(control)) {
        r.left = 0;
        r.right = control->GetWidth();
        // The outermost pixel at each end is left to the frame.
        if (AreTabsInsideFrame()) {
            ++r.left;
            --r.right;
        }
    } else {
        r.top = 0;
        r.bottom = control->GetHeight();
        if (AreTabsInsideFrame()) {
            ++r.top;
            --r.bottom;
        }
    }
    return r;
}

// Without a visible main tab the row next to the page counts as active: the last one for tabs on
// top or left, row 0 for tabs at the bottom or right.
bool TcxPCExtraFlatPainter::IsActiveRow(int Row)
{
    int main = GetInfo()->GetMainTabVisibleIndex();
    if (main != -1) return GetInfo()->GetTab(main)->DisplayRow == Row;
    TcxTabPosition position = GetInfo()->GetTabPosition();
    if (position == tpBottom || position == tpRight) return Row == 0;
    return Row == GetInfo()->GetRowCount() - 1;
}

// ---- painting --------------------------------------------------------------------------------------

void TcxPCExtraFlatPainter::PaintContent()
{
    PaintPage();
    if (!GetInfo()->GetHideTabs()) {
        PaintNavigatorButtons();
        PaintTabs();
    }
}

void TcxPCExtraFlatPainter::PaintPage()
{
    // The strip is filled only while tabs are shown; without them its rectangle is empty and the
    // page reaches the border.
    if (TabsShown()) {
        TRect strip;
        GetPageStripRect(strip);
        TcxCanvas* canvas = GetCanvas();
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->SetBrushColor(GetPageStripColor());
        canvas->FillRect(strip);
    }
    TcxPCStandardPainter::PaintPage();
}

void TcxPCExtraFlatPainter::PaintTabBackground(TcxCanvas* Canvas, const TRect& R, int VisibleIndex)
{
    Canvas->GetBrush()->SetStyle(bsSolid);
    // An index of -1 stands for the part of a row band that no tab covers.
    Canvas->SetBrushColor(VisibleIndex == -1 ? LightBtnFaceColor : GetTabColor(VisibleIndex));
    Canvas->FillRect(R);
}

// Works from front to back. In each row come the tabs and the separators, then the edge lines and
// last the background over the whole band. What was painted earlier survives that fill only
// because it has been taken out of the clip region, so neither the order nor the excluding fills
// can be changed alone.
void TcxPCExtraFlatPainter::PaintTabs()
{
    TcxCanvas* canvas = GetCanvas();
    std::vector<std::pair<int, int>> ranges = GetRowsTabRanges();
    int first, last;
    GetDisplayedRange(first, last);
    const int main = GetInfo()->GetMainTabVisibleIndex();
    const bool horizontal = Horizontal(GetTabControl());
    const bool farEnd = GetTabControl()->IsFarEndOrder();
    for (int row = 0; row < static_cast<int>(ranges.size()); ++row) {
        if (ranges[row].first == -1) continue;
        TRect band = GetRowBandRect(row);
        // The exclusions made for single tabs and separators end with this row; after the restore
        // the band is excluded as a whole.
        SaveClipRegion();
        {
            auto restore = guard::on_exit([this] { RestoreClipRegion(); });
            for (int i = ranges[row].first; i <= ranges[row].second; ++i) {
                TcxTab* tab = GetInfo()->GetTab(i);
                // A range may span tabs that are not displayed in this row.
                if (tab->DisplayRow != row) continue;
                PaintTab(i);
                // No separator goes on either side of the main tab, after the last displayed tab
                // or at the end of a row. With tabs 0 to 4 in one row and 2 the main one, only 0
                // and 3 are followed by a line. The test against last also comes before the next
                // tab is looked up.
                if (i == main || i == last || i + 1 == main || i + 1 > last ||
                    GetInfo()->GetTab(i + 1)->DisplayRow != row)
                    continue;
                TRect t = tab->GetFullRect();
                TPoint indents;
                GetTabSeparatorIndents(indents);
                const int w = GetTabSeparatorWidth();
                TRect s;
                if (horizontal) {
                    s.top = t.top + indents.x;
                    s.bottom = t.bottom - indents.y;
                    // In far-end order the tabs run backwards, so the next one lies to the left,
                    // or above for vertical rows.
                    s.left = farEnd ? t.left - w : t.right;
                    s.right = s.left + w;
                } else {
                    s.left = t.left + indents.x;
                    s.right = t.right - indents.y;
                    s.top = farEnd ? t.top - w : t.bottom;
                    s.bottom = s.top + w;
                }
                PaintTabSeparator(s);
            }
            // Painting the edge moves the rectangle inward, and the whole band is still needed for
            // the exclusion below.
            TRect copy = band;
            PaintRowEdge(copy, row);
            PaintTabBackground(canvas, copy, -1);
        }
        // Whatever is painted later leaves the finished row alone.
        canvas->ExcludeClipRect(band);
    }
}

void TcxPCExtraFlatPainter::PaintTabSeparator(const TRect& R)
{
    TcxCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(clBtnShadow);
    canvas->FillRect(R, nullptr, true);
}

// The border comes first and shrinks the rectangle, so the background fills only what is inside
// it. A transparent tab is not filled here and shows the background that PaintTabs lays over the
// row.
void TcxPCExtraFlatPainter::PaintTabFrame(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    TRect r = tab->GetFullRect();
    if (tab->IsMain()) PaintActiveTabBorder(r);
    if (!IsTabTransparent(VisibleIndex)) PaintTabBackground(GetCanvas(), r, VisibleIndex);
    if (tab->IsMain()) {
        TRect focus;
        GetActiveTabFocusRect(focus);
        PaintTabFocusRect(VisibleIndex, focus);
    }
}

// Draws three sides and leaves the page side open, so that the tab runs into the page. The sides
// count as in PageSide. A visible main tab is required, since its index is used unchecked; R comes
// back without the drawn lines.
void TcxPCExtraFlatPainter::PaintActiveTabSides(TRect& R, TColor Light, TColor Dark)
{
    TcxCanvas* canvas = GetCanvas();
    const TRect before = R;
    switch (GetInfo()->GetTab(GetInfo()->GetMainTabVisibleIndex())->GetEffectivePosition()) {
    case tpTop: DrawRectSides(canvas, R, {0, 1, 2}, {Light, Light, Dark}); break;
    case tpBottom:
        DrawRectSides(canvas, R, {0, 3, 2}, {Light, Dark, Dark});
        // The light left side has also coloured the corner at the page edge, which belongs to the
        // dark line there.
        canvas->SetPixel(before.left, before.top, Dark);
        break;
    case tpLeft: DrawRectSides(canvas, R, {1, 0, 3}, {Light, Light, Dark}); break;
    case tpRight:
        DrawRectSides(canvas, R, {1, 2, 3}, {Light, Dark, Dark});
        canvas->SetPixel(before.left, before.top, Dark);
        break;
    }
}

void TcxPCExtraFlatPainter::PaintActiveTabBorder(TRect& R) { PaintActiveTabSides(R, clWhite, clBlack); }

// The rectangle reaches one pixel past the tab on the page side: for tabs on top {10, 5, 60, 25}
// becomes {10, 5, 59, 26}. Like the border, it needs a visible main tab.
void TcxPCExtraFlatPainter::GetActiveTabFocusRect(TRect& R)
{
    R = GetInfo()->GetTab(GetInfo()->GetMainTabVisibleIndex())->GetFullRect();
    switch (GetInfo()->GetTabPosition()) {
    case tpTop: R = TRect{R.left, R.top, R.right - 1, R.bottom + 1}; break;
    case tpBottom: R = TRect{R.left + 1, R.top - 1, R.right - 1, R.bottom - 1}; break;
    case tpLeft: R = TRect{R.left, R.top, R.right + 1, R.bottom - 1}; break;
    case tpRight: R = TRect{R.left - 1, R.top + 1, R.right - 1, R.bottom - 1}; break;
    }
}

// x shortens the separator at the top, y at the bottom; for vertical rows they apply at the left
// and the right.
void TcxPCExtraFlatPainter::GetTabSeparatorIndents(TPoint& P)
{
    TcxTabPosition position = GetInfo()->GetTabPosition();
    P = position == tpBottom || position == tpRight ? TPoint{2, 0} : TPoint{1, 1};
}

// Draws one line for each pixel of the edge, from the page side inward, so the first colour lies
// nearest the page. The shorter of edge width and colour list decides: surplus colours are
// ignored, and missing ones leave their lines to the row background.
void TcxPCExtraFlatPainter::PaintRowEdgeLines(TRect& R, const std::vector<TColor>& Colours)
{
    const int side = PageSide(GetInfo()->GetTabPosition());
    for (int n = 0; n < GetRowEdgeWidth() && n < static_cast<int>(Colours.size()); ++n)
        DrawRectSides(GetCanvas(), R, {side}, {Colours[n]});
}

void TcxPCExtraFlatPainter::PaintRowEdge(TRect& R, int)
{
    TcxTabPosition position = GetInfo()->GetTabPosition();
    // The innermost line takes the light colour when the page lies below or to the right of the
    // row, otherwise the dark one. The row index plays no part here, unlike in UltraFlat.
    PaintRowEdgeLines(R, {clBtnFace, clBtnFace, position == tpTop || position == tpLeft ? clWhite : clBlack});
}

void TcxPCExtraFlatPainter::PaintPageFrameSides(TColor Light, TColor Dark)
{
    TcxCanvas* canvas = GetCanvas();
    TRect r = GetPageFrameRectInControl();
    // Without tabs the frame is closed. Otherwise the side toward the tabs is left out, because
    // the edge line of the row takes its place.
    if (!TabsShown()) {
        canvas->DrawComplexFrame(r, Light, Dark);
        return;
    }
    switch (GetInfo()->GetTabPosition()) {
    case tpTop: DrawRectSides(canvas, r, {2, 3, 0}, {Dark, Dark, Light}); break;
    case tpBottom: DrawRectSides(canvas, r, {2, 1, 0}, {Dark, Light, Light}); break;
    case tpLeft: DrawRectSides(canvas, r, {3, 2, 1}, {Dark, Dark, Light}); break;
    case tpRight: DrawRectSides(canvas, r, {3, 0, 1}, {Dark, Light, Light}); break;
    }
}

void TcxPCExtraFlatPainter::PaintFrame() { PaintPageFrameSides(clBtnHighlight, clBtnShadow); }

void TcxPCExtraFlatPainter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State)
{
    // A button at rest has no frame and keeps its full rectangle; the others give up one pixel on
    // each side for it.
    if (State != nbsPressed && State != nbsHot) return;
    PaintButtonFrame(R, State == nbsPressed, true);
    R = RectInflate(R, -1, -1);
}

// Enabled is set even on a disabled control, as GetNavigatorGlyphColor already greys the glyph.
// The small glyph form also serves disabled buttons other than the close button; it is filled in
// the colour of a button at rest.
void TcxPCExtraFlatPainter::GetNavigatorGlyphInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info)
{
    TcxPCStandardPainter::GetNavigatorGlyphInfo(Button, Info);
    Info.Enabled = true;
    Info.SmallCloseGlyph = Button == nbClose || !GetTabControl()->GetEnabled() ||
                           GetInfo()->GetNavigatorButtonState(Button) == nbsDisabled;
    if (Info.SmallCloseGlyph) Info.FillColor = LightBtnFaceColor;
}

TcxPCNavigatorButtonState TcxPCExtraFlatPainter::GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset)
{
    TcxPCNavigatorButtonState state = GetInfo()->GetNavigatorButtonState(Button);
    const bool horizontal = Horizontal(GetTabControl());
    switch (Button) {
    // Only this glyph moves when pressed, one pixel down from 4 to 5; the others keep their place
    // in every state.
    case nbGoDialog: Offset = TPoint{3, state == nbsPressed ? 5 : 4}; break;
    case nbClose: Offset = horizontal ? TPoint{2, 3} : TPoint{3, 2}; break;
    default:
        switch (GetArrowDirection(Button)) {
        case 0: Offset = TPoint{2, 5}; break;
        case 1: Offset = TPoint{2, 3}; break;
        case 2: Offset = TPoint{5, 2}; break;
        default: Offset = TPoint{3, 2}; break;
        }
    }
    return state;
}

void TcxPCExtraFlatPainter::RepaintTab(int VisibleIndex, TcxPCTabChangeKind ChangeKind)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    // The caption of a vertical tab is kept as a bitmap that includes its background, so it must
    // be made anew for the changed look.
    if (IsTabTextVertical()) tab->FreeCaptionBitmap();
    // A tab that has stopped being the main one shrinks, and the separators beside it come back.
    // Those pixels lie outside the tab, so its row area is repainted as well.
    if (ChangeKind == tckMain && !tab->IsMain())
        InvalidateTabRowArea(VisibleIndex);
    else
        InvalidateTab(VisibleIndex);
}

// ---- UltraFlat --------------------------------------------------------------------------------------

bool TcxPCUltraFlatPainter::IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const
{
    return TabLookAndFeelStyle(LookAndFeel) == pscUltraFlat;
}

// These buttons have a frame in every state, so even the dialog button keeps one pixel of
// distance.
int TcxPCUltraFlatPainter::GetNavigatorButtonsSpacing(TcxPCNavigatorButton B1, TcxPCNavigatorButton B2)
{
    return B1 == nbClose || B2 == nbClose ? 3 : 1;
}

int TcxPCUltraFlatPainter::GetNavigatorButtonWidth(TcxPCNavigatorButton Button)
{
    switch (Button) {
    case nbGoDialog: return 11;
    case nbClose: return 14;
    default: return 15;
    }
}

TColor TcxPCUltraFlatPainter::GetNavigatorButtonColor(TcxPCNavigatorButtonState State)
{
    if (State == nbsHot) return clBtnFace;
    if (State == nbsPressed) return clBtnShadow;
    return LightBtnFaceColor;
}

TcxPCNavigatorButtonState TcxPCUltraFlatPainter::GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset)
{
    return GetCenteredGlyphOffset(Button, Offset);
}

// The fill takes the line colour, which makes the glyphs solid. Unlike in the base style, Enabled
// follows the control, and the small form is kept for the close button.
void TcxPCUltraFlatPainter::GetNavigatorGlyphInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info)
{
    TcxPCExtraFlatPainter::GetNavigatorGlyphInfo(Button, Info);
    Info.Enabled = GetTabControl()->GetEnabled();
    Info.SmallCloseGlyph = Button == nbClose;
    Info.FillColor = Info.LineColor;
}

void TcxPCUltraFlatPainter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State)
{
    // At rest the frame is only paler, not absent, so the inside has the same size in every state.
    TColor color = State == nbsPressed || State == nbsHot ? clBlack : clBtnShadow;
    GetCanvas()->DrawComplexFrame(R, color, color);
    R = RectInflate(R, -1, -1);
}

void TcxPCUltraFlatPainter::PaintFrame() { PaintPageFrameSides(clBtnShadow, clBtnShadow); }

// Stays inside the black outline on three sides and reaches the tab's edge on the page side: {10,
// 5, 60, 25} on top gives {11, 6, 59, 25}.
void TcxPCUltraFlatPainter::GetActiveTabFocusRect(TRect& R)
{
    R = DeflateByRotatedMargins(GetInfo()->GetTab(GetInfo()->GetMainTabVisibleIndex())->GetFullRect(),
                                TRect{1, 1, 1, 0}, GetInfo()->GetTabPosition());
}

void TcxPCUltraFlatPainter::PaintActiveTabBorder(TRect& R) { PaintActiveTabSides(R, clBlack, clBlack); }

// In the active row the black line is the third one, nearest the tabs, where it meets the outline
// of the main tab; in other rows it is the second.
void TcxPCUltraFlatPainter::PaintRowEdge(TRect& R, int RowIndex)
{
    if (IsActiveRow(RowIndex))
        PaintRowEdgeLines(R, {clBtnFace, clBtnFace, clBlack});
    else
        PaintRowEdgeLines(R, {clBtnFace, clBlack, clBtnFace});
}

// ---- Office11 -----------------------------------------------------------------------------------

bool TcxPCOffice11Painter::IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const
{
    return TabLookAndFeelStyle(LookAndFeel) == pscOffice11;
}

// Without the Office 11 colour scheme the system highlight colour stands in.
TColor TcxPCOffice11Painter::GetFrameColor() { return IsOffice11SchemeActive() ? Office11FrameColor : clHighlight; }

// An index of -1 paints the row background. The main tab is tested before highlighting, so a
// highlighted main tab keeps the active colours, unlike in GetTabColor. Without pcoGradient the
// area gets one colour mixed from both, and Reversed has no effect.
void TcxPCOffice11Painter::PaintOffice11Gradient(TcxCanvas* Canvas, const TRect& R, bool Reversed, bool Horz,
                                                 int VisibleIndex)
{
    TColor c1 = Office11BackgroundColor1, c2 = Office11BackgroundColor2;
    if (VisibleIndex != -1) {
        TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
        if (tab->IsMain()) {
            c1 = Office11ActiveColor1;
            c2 = Office11ActiveColor2;
        } else if (tab->GetHighlighted()) {
            c1 = c2 = clHighlight;
        }
    }
    if (GetInfo()->GetOptions().Contains(pcoGradient)) {
        if (Reversed) std::swap(c1, c2);
        FillGradientRect(Canvas->GetHandle(), R, c1, Horz, c2);
        return;
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->SetBrushColor(MixColors(c1, c2, 50));
    Canvas->FillRect(R);
}

void TcxPCOffice11Painter::PaintPageClientArea()
{
    TcxCanvas* canvas = GetCanvas();
    TRect r = GetPageClientRectInControl();
    TWinControl* page = GetInfo()->GetActivePageControl();
    canvas->GetBrush()->SetStyle(bsSolid);
    // A page that sets its own colour gets it plain, whatever the gradient options say.
    if (page && !page->GetParentColor()) {
        canvas->SetBrushColor(page->GetColor());
        canvas->FillRect(r);
        return;
    }
    TcxPCOptions options = GetInfo()->GetOptions();
    if (options.Contains(pcoGradient) && options.Contains(pcoGradientClientArea)) {
        FillGradientRect(canvas->GetHandle(), r, Office11BackgroundColor1, !Horizontal(GetTabControl()),
                         Office11BackgroundColor2);
        return;
    }
    canvas->SetBrushColor(MixColors(Office11BackgroundColor1, Office11BackgroundColor2, 50));
    canvas->FillRect(r);
}

// A gradient stretches over the whole client area, so a new size changes the colours everywhere
// and not just in the uncovered part. Must test the same options as PaintPageClientArea.
bool TcxPCOffice11Painter::NeedsRedrawOnResize()
{
    TcxPCOptions options = GetInfo()->GetOptions();
    return options.Contains(pcoGradient) && options.Contains(pcoGradientClientArea);
}

// Ordinary tabs are left unpainted so that the gradient of the row runs through them without a
// break.
bool TcxPCOffice11Painter::IsTabTransparent(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    return !tab->IsMain() && !tab->GetHighlighted();
}

void TcxPCOffice11Painter::PaintTabBackground(TcxCanvas* Canvas, const TRect& R, int VisibleIndex)
{
    PaintOffice11Gradient(Canvas, R, false, !Horizontal(GetTabControl()), VisibleIndex);
}

TColor TcxPCOffice11Painter::GetNavigatorGlyphColor(TcxPCNavigatorButtonState State)
{
    return State == nbsDisabled ? Office11GrayTextColor : Office11TextColor;
}

void TcxPCOffice11Painter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State)
{
    TColor color = GetTabControl()->GetEnabled() && State != nbsDisabled ? GetFrameColor() : Office11GrayTextColor;
    GetCanvas()->FrameRect(R, color, 1, cxBordersAll);
    R = RectInflate(R, -1, -1);
}

// Fills the band of row 0 with the clip set to the button, instead of filling the button itself.
// The gradient then has the same extent as in the row, and a button at rest blends into it.
void TcxPCOffice11Painter::PaintNavigatorButtonBackground(const TRect& R, TcxPCNavigatorButtonState State)
{
    // The guard that restores the region is set up only after the clip was set.
    if (!SetClipRect(R, true)) return;
    auto restore = guard::on_exit([this] { RestoreClipRegion(); });
    TcxCanvas* canvas = GetCanvas();
    TRect band = GetRowBandRect(0);
    const bool horz = !Horizontal(GetTabControl());
    if (State == nbsPressed || State == nbsHot) {
        TColor c1 = State == nbsPressed ? Office11PressedColor1 : Office11ActiveColor1;
        TColor c2 = State == nbsPressed ? Office11PressedColor2 : Office11ActiveColor2;
        if (GetInfo()->GetOptions().Contains(pcoGradient)) {
            FillGradientRect(canvas->GetHandle(), band, c1, horz, c2);
        } else {
            canvas->GetBrush()->SetStyle(bsSolid);
            canvas->SetBrushColor(MixColors(c1, c2, 50));
            canvas->FillRect(band);
        }
        return;
    }
    PaintTabBackground(canvas, band, -1);
}

void TcxPCOffice11Painter::PaintFrame()
{
    // The frame lies one pixel outside the client area.
    GetCanvas()->FrameRect(RectInflate(GetPageClientRectInControl(), 1, 1), GetFrameColor());
}

// PaintPage draws the line and GetPageClientRect reserves its pixel; both ask here so that they
// agree.
bool TcxPCOffice11Painter::DrawsOppositeLine() { return !HasFrame() && GetInfo()->HasOppositeRows(); }

void TcxPCOffice11Painter::PaintPage()
{
    if (DrawsOppositeLine()) {
        // A line along the page edge that faces the rows beyond the page.
        TRect p = GetPageFrameRectInControl();
        // One pixel wide, inside the frame rectangle: for tabs on top and a page ending at y 150
        // it covers row 149.
        TRect line;
        switch (GetInfo()->GetTabPosition()) {
        case tpTop: line = TRect{p.left, p.bottom - 1, p.right, p.bottom}; break;
        case tpBottom: line = TRect{p.left, p.top, p.right, p.top + 1}; break;
        case tpLeft: line = TRect{p.right - 1, p.top, p.right, p.bottom}; break;
        case tpRight: line = TRect{p.left, p.top, p.left + 1, p.bottom}; break;
        }
        GetCanvas()->GetBrush()->SetStyle(bsSolid);
        GetCanvas()->SetBrushColor(GetFrameColor());
        GetCanvas()->FillRect(line);
    }
    TcxPCExtraFlatPainter::PaintPage();
}

void TcxPCOffice11Painter::GetPageClientRect(TRect& R)
{
    TcxPCExtraFlatPainter::GetPageClientRect(R);
    // Bottom is a margin for tabs on top, thus the side where the line is drawn.
    if (DrawsOppositeLine()) R.bottom += 1;
}

// The active tab's gradient runs from colour 1 at the top or left to colour 2. Tabs on top or left
// therefore touch the page with colour 2, the others with colour 1, and the strip continues that
// colour. Without gradients it takes the same mix as the tab.
TColor TcxPCOffice11Painter::GetPageStripColor()
{
    TcxTabPosition position = GetInfo()->GetTabPosition();
    if (GetInfo()->GetOptions().Contains(pcoGradient))
        return position == tpBottom || position == tpRight ? Office11ActiveColor1 : Office11ActiveColor2;
    return MixColors(Office11ActiveColor1, Office11ActiveColor2, 50);
}

// Here the strip is the first two pixels of the page frame rectangle on the tab side, not a growth
// of the client area as in the base style.
void TcxPCOffice11Painter::GetPageStripRect(TRect& R)
{
    R = TRect{};
    if (!TabsShown()) return;
    TRect p = GetPageFrameRectInControl();
    switch (GetInfo()->GetTabPosition()) {
    case tpTop: R = TRect{p.left, p.top, p.right, p.top + 2}; break;
    case tpBottom: R = TRect{p.left, p.bottom - 2, p.right, p.bottom}; break;
    case tpLeft: R = TRect{p.left, p.top, p.left + 2, p.bottom}; break;
    case tpRight: R = TRect{p.right - 2, p.top, p.right, p.bottom}; break;
    }
}

// The -1 lets the separator reach one pixel past the tab.
void TcxPCOffice11Painter::GetTabSeparatorIndents(TPoint& P)
{
    TcxTabPosition position = GetInfo()->GetTabPosition();
    P = position == tpBottom || position == tpRight ? TPoint{3, -1} : TPoint{0, 2};
}

void TcxPCOffice11Painter::PaintActiveTabBorder(TRect& R) { PaintActiveTabSides(R, GetFrameColor(), GetFrameColor()); }

void TcxPCOffice11Painter::PaintTabSeparator(const TRect& R)
{
    TcxCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    // The dark line leaves the last column and row free for the light one, which is the same line
    // moved by (1, 1): {50, 5, 52, 20} gives dark {50, 5, 51, 19} and light {51, 6, 52, 20}.
    TRect dark{R.left, R.top, R.right - 1, R.bottom - 1};
    canvas->SetBrushColor(Office11SeparatorDarkColor);
    canvas->FillRect(dark, nullptr, true);
    canvas->SetBrushColor(Office11SeparatorLightColor);
    canvas->FillRect(RectOffset(dark, 1, 1), nullptr, true);
}

// One colour means at most one line, however wide the row edge is.
void TcxPCOffice11Painter::PaintRowEdge(TRect& R, int) { PaintRowEdgeLines(R, {GetFrameColor()}); }

// Lays the tab's background under a caption drawn into a bitmap, so that the bitmap does not stand
// out on the tab. The gradient must cover the whole band as it lies relative to the text, not just
// the bitmap, or the colours would not match. A negative index has no tab and leaves the bitmap
// untouched.
void TcxPCOffice11Painter::PrepareTabBitmap(TBitmap* Bitmap, const TRect& TextRect, int VisibleIndex)
{
    if (VisibleIndex < 0) return;
    TRect band;
    GetTabBandRect(VisibleIndex, false, band);
    // The edge lines are not part of the background, so their width is taken off on the page side.
    band = DeflateByRotatedMargins(band, TRect{0, 0, 0, GetRowEdgeWidth()}, GetInfo()->GetTabPosition());
    bool reversed;
    // The bitmap may run against the direction of the tab's gradient; reversed then swaps the two
    // colours.
    TRect g = CaptionBitmapArea(band, TextRect, Bitmap, reversed);
    TcxCanvas canvas(Bitmap->GetCanvas());
    PaintOffice11Gradient(&canvas, g, reversed, GetInfo()->GetRotate(), VisibleIndex);
}
