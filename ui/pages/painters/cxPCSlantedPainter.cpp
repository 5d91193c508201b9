// The polygon styles: tab ends slanted, cut at the corner or square as the
// control's slant settings say, neighbouring tabs overlapping with the active
// one on top, gradient faces and a frame-coloured base line under every row;
// OneNote with its own outline in the Office 2003 scheme colours.

#include <algorithm>
#include <memory>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/PolygonHit.h"
#include "platform/win/Region.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/pages/painters/cxPCPainters.h"

namespace {

// The tab's full rectangle seen as a tab on top: left, bottom, and the
// extents along (w) and across (h) the row.
struct Normalised {
    int L, B, W, H;
};

// L and B stay the real left and bottom of R whatever the side; just the two extents change roles.
// Outlines are worked out from this as if the tab stood on top, then turned into place by
// TransformPoint, TransformPoints or DrawPolylineForPosition, which need the same rectangle that
// was normalised.
Normalised NormaliseRect(const TRect& R, TcxTabPosition Side)
{
    if (IsHorizontalTabPosition(Side)) return Normalised{R.left, R.bottom, RectWidth(R), RectHeight(R)};
    // On the left and right sides the row runs vertically, so a tab 20 wide and 80 high gives W =
    // 80 and H = 20.
    return Normalised{R.left, R.bottom, RectHeight(R), RectWidth(R)};
}

// Translates the direction of an outline segment from the tab-on-top frame to the real side.
// Values without a case come back unchanged, which is also how tpTop is handled.
TLinePosition MapToSide(TLinePosition P, TcxTabPosition Side)
{
    switch (Side) {
    // A bottom tab is a vertical mirror image, so lpL and lpR keep their meaning and the top
    // values become bottom ones.
    case tpBottom:
        switch (P) {
        case lpLT: return lpLB;
        case lpT: return lpB;
        case lpRT: return lpRB;
        default: return P;
        }
    case tpLeft:
        switch (P) {
        case lpL: return lpB;
        case lpLT: return lpLB;
        case lpT: return lpL;
        case lpRT: return lpLT;
        case lpR: return lpT;
        default: return P;
        }
    // Here top becomes right and right becomes top, so lpRT maps to itself and the default covers
    // it.
    case tpRight:
        switch (P) {
        case lpL: return lpB;
        case lpLT: return lpRB;
        case lpT: return lpR;
        case lpR: return lpT;
        default: return P;
        }
    default: return P;
    }
}

// Gives the one-pixel step along a segment when the outline is walked clockwise: up the left edge,
// right along the top, down the right edge. The default is lpLB, up and to the left. GetTabPolygon
// uses it to lengthen the open end of an outline.
TPoint PositionStep(TLinePosition P)
{
    switch (P) {
    case lpL: return TPoint{0, -1};
    case lpLT: return TPoint{1, -1};
    case lpT: return TPoint{1, 0};
    case lpRT: return TPoint{1, 1};
    case lpR: return TPoint{0, 1};
    case lpRB: return TPoint{-1, 1};
    case lpB: return TPoint{-1, 0};
    default: return TPoint{-1, -1};
    }
}

// The one-pixel strip between R and the page for a tab at Side.
TRect StripTowardPage(const TRect& R, TcxTabPosition Side)
{
    switch (Side) {
    case tpTop: return TRect{R.left, R.bottom, R.right, R.bottom + 1};
    case tpBottom: return TRect{R.left, R.top - 1, R.right, R.top};
    case tpLeft: return TRect{R.right, R.top, R.right + 1, R.bottom};
    default: return TRect{R.left - 1, R.top, R.left, R.bottom};
    }
}

}  // namespace

// ---- values ----------------------------------------------------------------------------------------

TColor TcxPCSlantedPainter::GetTabColor(int VisibleIndex) { return GetInfo()->GetTabPageColor(VisibleIndex); }

// Names the ends at which neighbouring tabs overlap. Cut corners and rotated tabs give an empty
// set, so spacing, area indents and base lines treat their ends as straight even when positions
// are set.
TcxTabSlantPositions TcxPCSlantedPainter::GetSlantedSides()
{
    TcxTabSlants* slants = GetInfo()->GetTabSlants();
    if (slants->GetKind() == skSlant && !GetInfo()->GetRotate()) return slants->GetPositions();
    return TcxTabSlantPositions{};
}

int TcxPCSlantedPainter::GetSlantWidth()
{
    // A slant runs at 45 degrees, so its width follows the tab height: a height of 20 gives 19. A
    // cut corner takes a fixed 6, the same 6 that BuildTabOutline cuts off.
    return GetInfo()->GetTabSlants()->GetKind() == skSlant ? CalculateTabNormalHeight() - 1 : 6;
}

int TcxPCSlantedPainter::GetMinTabSlantedWidth()
{
    // Rotated tabs set no minimum of their own here, which leaves GetTabMinContentWidth with the
    // padding and image alone.
    if (GetInfo()->GetRotate()) return 0;
    TcxTabSlants* slants = GetInfo()->GetTabSlants();
    const int n = slants->GetPositions().Contains(spLeft) + slants->GetPositions().Contains(spRight);
    if (n == 0) return 8;
    // With a slant width of 19 and both ends slanted this is 2 * 19 - 4 + 8 = 42; with one end it
    // is 19 - 2 + 8 = 25.
    if (slants->GetKind() == skSlant) return n * GetSlantWidth() - 2 * n + 8;
    // An end that isn't cut contributes the frame width instead of the 6 of a cut: both ends cut
    // give 2 * 6 + 4 = 16, one gives 6 + frame width + 4.
    return n * GetSlantWidth() + GetFrameWidth() * (2 - n) + 4;
}

void TcxPCSlantedPainter::GetImageAreaSize(TPoint& P)
{
    TSize image = GetImageSize();
    const int border = 2 * GetInfo()->GetImageBorder();
    // The border is added per axis and just where there is an image, so a missing image takes no
    // room. A 16 by 16 image with a border of 1 takes 18 by 18.
    P = TPoint{image.cx > 0 ? image.cx + border : 0, image.cy > 0 ? image.cy + border : 0};
}

void TcxPCSlantedPainter::GetTabImageIndents(int, TRect& R)
{
    const int fw = GetFrameWidth();
    if (!GetInfo()->GetRotate()) {
        R = TRect{0, fw + 3, 0, 1};
        return;
    }
    TcxTabSlants* slants = GetInfo()->GetTabSlants();
    // Rotated tabs with cut corners keep the image one pixel further from both edges;
    // ContentPadding makes a matching allowance.
    const int v = slants->GetKind() == skCutCorner && !slants->GetPositions().Empty() ? fw + 2 : fw + 1;
    R = TRect{0, v, 0, v};
}

void TcxPCSlantedPainter::GetTabTextIndents(int, TRect& R)
{
    const int fw = GetFrameWidth();
    R = GetInfo()->GetRotate() ? TRect{0, fw + 3, 0, fw + 1} : TRect{0, fw + 4, 0, 1};
}

// P.x is the padding before the content and P.y the padding after it, both along the text, so they
// are two ends of one axis and not a horizontal and a vertical value.
TPoint TcxPCSlantedPainter::ContentPadding(TcxTabPosition Side)
{
    const int fw = GetFrameWidth();
    TcxTabSlants* slants = GetInfo()->GetTabSlants();
    const int orientation = GetTextOrientation();
    TPoint p;
    if (GetInfo()->GetRotate()) {
        p = TPoint{2, fw + 5};
        if (slants->GetKind() == skCutCorner && !slants->GetPositions().Empty()) p.y += 1;
        // In these combinations the text starts from the opposite end, so the larger padding has
        // to change ends with it.
        if ((Side == tpTop && orientation == 2) || (Side == tpBottom && orientation == 1) || Side == tpLeft)
            std::swap(p.x, p.y);
        return p;
    }
    p = TPoint{fw + 2, fw + 2};
    const int slant = slants->GetKind() == skCutCorner ? 6 : GetSlantWidth();
    // The slant replaces the plain frame padding at that end and isn't added to it; the text
    // starts where the sloping edge has reached its full height.
    if (slants->GetPositions().Contains(spLeft)) p.x = slant;
    if (slants->GetPositions().Contains(spRight)) p.y = slant;
    // Orientation 2 reads the other way, so the end that spLeft refers to comes after the text.
    if (orientation == 2) std::swap(p.x, p.y);
    return p;
}

void TcxPCSlantedPainter::GetTabContentPadding(int VisibleIndex, TPoint& P)
{
    P = ContentPadding(GetInfo()->GetTab(VisibleIndex)->GetEffectivePosition());
}

void TcxPCSlantedPainter::GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P)
{
    GetTabContentPadding(VisibleIndex, P);
}

void TcxPCSlantedPainter::GetTabsDistance(TPoint& P)
{
    TcxTabSlantPositions sides = GetSlantedSides();
    const int n = sides.Contains(spLeft) + sides.Contains(spRight);
    // A negative distance makes neighbours overlap by half a slant for each slanted end. The
    // halving comes before the multiplication: a slant width of 19 with both ends slanted gives -9
    // * 2 = -18. Straight tabs stand 1 apart, and rows overlap by 3, which PaintRowBaseLine allows
    // for.
    P = TPoint{n > 0 ? -(GetSlantWidth() / 2) * n : 1, -3};
    if (GetInfo()->GetRotate()) std::swap(P.x, P.y);
}

void TcxPCSlantedPainter::GetTabsAreaIndents(TRect& R)
{
    TcxTabSlantPositions sides = GetSlantedSides();
    R = TRect{};
    const int start = sides.Contains(spLeft) ? 1 : 0, end = sides.Contains(spRight) ? 1 : 0;
    if (IsHorizontalTabs(GetTabControl())) {
        R.left = start;
        R.right = end;
    } else {
        // In a vertical row the left end of the tab-on-top outline lies at the bottom, as in
        // MapToSide, so the start indent goes there.
        R.bottom = start;
        R.top = end;
    }
}

int TcxPCSlantedPainter::GetNavigatorButtonWidth(TcxPCNavigatorButton Button)
{
    switch (Button) {
    case nbGoDialog: return 13;
    case nbClose: return 16;
    default: return 17;
    }
}

int TcxPCSlantedPainter::GetNavigatorButtonsSpacing(TcxPCNavigatorButton B1, TcxPCNavigatorButton B2)
{
    return B1 == nbClose || B2 == nbClose ? 3 : 1;
}

TColor TcxPCSlantedPainter::GetNavigatorButtonColor(TcxPCNavigatorButtonState State)
{
    const TColor color = GetInfo()->GetColor();
    if (State == nbsHot) return MixColors(color, clWhite, 35);
    if (State == nbsPressed) return MixColors(color, clBlack, 90);
    return color;
}

TColor TcxPCSlantedPainter::GetNavigatorGlyphColor(TcxPCNavigatorButtonState State)
{
    if (State == nbsDisabled || !GetTabControl()->GetEnabled()) return clBtnShadow;
    if (State == nbsPressed) return MixColors(GetInfo()->GetColor(), clWhite, 10);
    return clBtnText;
}

void TcxPCSlantedPainter::GetNavigatorGlyphInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info)
{
    // The inherited values come first because the two assignments below replace part of them.
    // Enabled is set for all buttons; the disabled look comes from the shadow colour in
    // GetNavigatorGlyphColor.
    TcxPCStandardPainter::GetNavigatorGlyphInfo(Button, Info);
    Info.Enabled = true;
    Info.SmallCloseGlyph = Button == nbClose;
}

void TcxPCSlantedPainter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State)
{
    TColor color = State == nbsPressed || State == nbsHot ? clBlack : clBtnShadow;
    GetCanvas()->DrawComplexFrame(R, color, color);
    // R is handed back without the one-pixel frame, so the caller goes on with the inside of the
    // button.
    R = RectInflate(R, -1, -1);
}

void TcxPCSlantedPainter::PaintFrame()
{
    GetCanvas()->FrameRect(RectInflate(GetPageClientRectInControl(), 1, 1), GetTabFrameColor());
}

void TcxPCSlantedPainter::GetPageClientRect(TRect& R)
{
    TcxPCStandardPainter::GetPageClientRect(R);
    // Without a page frame the base line of the rows still needs a pixel of its own, so the page
    // gives one up, and another at the opposite edge when there are rows there. Hidden tabs or
    // zero rows leave the inherited rectangle as it is.
    if (!HasFrame() && !GetInfo()->GetHideTabs() && GetInfo()->GetRowCount() > 0) {
        R.top += 1;
        if (GetInfo()->HasOppositeRows()) R.bottom += 1;
    }
}

// ---- sizes -----------------------------------------------------------------------------------------

int TcxPCSlantedPainter::GetTabMinContentWidth(int VisibleIndex)
{
    TPoint padding;
    GetTabContentPadding(VisibleIndex, padding);
    // Both members are added because they are the padding before and after the content.
    int width = padding.x + padding.y;
    if (HasTabImage(VisibleIndex)) {
        TPoint image;
        GetImageAreaSize(image);
        width += image.x;
    }
    // The result can't fall below the room the slanted or cut ends need to meet without crossing.
    return std::max(width, GetMinTabSlantedWidth());
}

int TcxPCSlantedPainter::CalculateTabNormalWidth(TcxTab* Tab)
{
    const int visibleIndex = Tab->GetVisibleIndex();
    // A tab that isn't visible has no index to measure with and takes no width.
    if (visibleIndex == -1) return 0;
    const int minimum = GetTabMinContentWidth(visibleIndex);
    // A fixed tab width is still raised to the minimum, so a setting of 20 with a minimum of 42
    // gives 42. The caption isn't measured in that case.
    if (GetInfo()->GetTabWidth() > 0) return std::max(GetInfo()->GetTabWidth(), minimum);
    int width = minimum;
    if (!Tab->GetCaption().empty()) {
        // The caption is added on top of the minimum, not compared with it: a minimum of 42 and a
        // text of 50 give 92. The gap between image and text counts just when both are present.
        width += GetTextSize(Tab->GetCaption(), GetCanvas()).cx;
        if (HasTabImage(visibleIndex)) width += GetImageTextDistance();
    }
    return width;
}

int TcxPCSlantedPainter::GetTabContentHeight()
{
    TRect text, image;
    GetTabTextIndents(0, text);
    GetTabImageIndents(0, image);
    TPoint area;
    GetImageAreaSize(area);
    const int fontHeight = PainterScreenCanvas()->FontHeight(GetCanvas()->GetFont());
    // Text and image share the height side by side, so the taller one with its own indents
    // decides. Unrotated, with a frame width of 1, an 18-high image area needs 18 + 4 + 1 = 23 and
    // a 13-high font 13 + 5 + 1 = 19, so the result is 23.
    return std::max(fontHeight + text.top + text.bottom, area.y + image.top + image.bottom);
}

// ---- outline and region ----------------------------------------------------------------------------

void TcxPCSlantedPainter::BuildTabOutline(int VisibleIndex, TPoints& Points, TLinePositions& Positions)
{
    // Builds an open outline in the tab-on-top frame, from the lower left up, across and down to
    // the lower right. Positions[i] is the direction of the segment from Points[i] to Points[i +
    // 1], so there is one position fewer than points. Callers turn the points to the real side
    // themselves.
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const Normalised n = NormaliseRect(tab->GetFullRect(), tab->GetEffectivePosition());
    const int L = n.L, B = n.B, w = n.W, h = n.H;
    TcxTabSlants* slants = GetInfo()->GetTabSlants();
    const TcxTabSlantKind kind = slants->GetKind();
    const TcxTabSlantPositions p = slants->GetPositions();
    const bool rotateSlant = GetInfo()->GetRotate() && kind == skSlant;
    // Rotation switches off full slants but not cut corners. A rotated slant therefore falls
    // through to the last branch at each end and gets the small 2-pixel bevel.
    const bool sl = p.Contains(spLeft) && !rotateSlant, sr = p.Contains(spRight) && !rotateSlant;
    Points = {TPoint{L, B - 1}};
    Positions.clear();
    auto to = [&](int X, int Y, TLinePosition Position) {
        Points.push_back(TPoint{X, Y});
        Positions.push_back(Position);
    };
    if (sl && kind == skSlant) {
        // Equal steps across and up give the 45-degree edge. With L = 0, B = 20, w = 80, h = 20
        // and both ends slanted, the points are (0,19), (19,0), (60,0) and (79,19).
        to(L + h - 1, B - h, lpLT);
    } else if (sl) {
        to(L, B + 6 - h, lpL);
        to(L + 6, B - h, lpLT);
    } else if (kind == skCutCorner && !p.Empty()) {
        // When one corner is cut, the other stays square instead of getting the 2-pixel bevel.
        to(L, B - h, lpL);
    } else {
        to(L, B + 2 - h, lpL);
        to(L + 2, B - h, lpLT);
    }
    if (sr && kind == skSlant) {
        to(L + w - h, B - h, lpT);
        to(L + w - 1, B - 1, lpRT);
    } else if (sr) {
        to(L + w - 7, B - h, lpT);
        to(L + w - 1, B + 6 - h, lpRT);
        to(L + w - 1, B - 1, lpR);
    } else if (kind == skCutCorner && !p.Empty()) {
        to(L + w - 1, B - h, lpT);
        to(L + w - 1, B - 1, lpR);
    } else {
        to(L + w - 3, B - h, lpT);
        to(L + w - 1, B + 2 - h, lpRT);
        to(L + w - 1, B - 1, lpR);
    }
}

TcxRegion* TcxPCSlantedPainter::GetTabRegion(int VisibleIndex, bool ForPainting)
{
    // Returns a newly allocated region on each call. The shape comes from GetTabPolygon, which
    // IsPointInTabClipRegion also uses, so clipping and hit testing follow the same figure.
    std::vector<POINT> points;
    int fillMode = WINDING;
    GetTabPolygon(VisibleIndex, ForPainting, points, fillMode);
    return new TcxRegion(CreatePolygonRgn(points.data(), static_cast<int>(points.size()), fillMode));
}

void TcxPCSlantedPainter::GetTabPolygon(int VisibleIndex, bool ForPainting, std::vector<POINT>& Points,
                                        int& FillMode)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TcxTabPosition side = tab->GetEffectivePosition();
    TPoints points;
    TLinePositions positions;
    BuildTabOutline(VisibleIndex, points, positions);
    TransformPoints(tab->GetFullRect(), points, side);
    // Turning the outline to the bottom or right side mirrors it and reverses its direction of
    // travel. Reversing both lists makes it clockwise again, which PositionStep expects; they must
    // be reversed together to keep segments and directions paired.
    if (side == tpBottom || side == tpRight) {
        std::reverse(points.begin(), points.end());
        std::reverse(positions.begin(), positions.end());
    }
    for (TLinePosition& p : positions) p = MapToSide(p, side);
    if (!positions.empty()) {
        // The outline stops on the tab's last pixel, while a polygon region leaves out its right
        // and bottom boundary. One more step along the last segment carries the shape to the page:
        // for a top tab with a straight right end, y goes from B - 1 to B.
        TPoint step = PositionStep(positions.back());
        points.back().x += step.x;
        points.back().y += step.y;
        // On the left side a slanted first segment runs up and to the left, so its start is pushed
        // back by the opposite step, (1, 1), to reach the page as well.
        if (side == tpLeft && positions.front() == lpLB) {
            points.front().x += 1;
            points.front().y += 1;
        }
    }
    const TPoints figure = BuildFigurePoints(points, positions, ForPainting);
    Points.assign(figure.begin(), figure.end());
    FillMode = WINDING;
}

TcxRegion* TcxPCSlantedPainter::GetTabClipRegion(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    TcxRegion* region = GetTabRegion(VisibleIndex, false);
    const TRect visible = tab->GetVisibleRect();
    // Intersecting has to come before adding the strip: the strip lies outside the visible
    // rectangle and would be cut away again. With it the active tab's region also covers the base
    // line it opens.
    region->CombineWith(new TcxRegion(visible), rcmIntersect);
    if (tab->IsMain()) region->CombineWith(new TcxRegion(StripTowardPage(visible, tab->GetEffectivePosition())), rcmAdd);
    return region;
}

// The clip region's test without the region: (shape and visible rectangle),
// or the strip toward the page of the active tab.
bool TcxPCSlantedPainter::IsPointInTabClipRegion(int VisibleIndex, int X, int Y)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TRect visible = tab->GetVisibleRect();
    // The strip is tested first because it lies outside the visible rectangle, so the next check
    // would reject its points. That check in turn spares building the polygon for points well away
    // from the tab.
    if (tab->IsMain() && RectContainsXY(StripTowardPage(visible, tab->GetEffectivePosition()), X, Y)) return true;
    if (!RectContainsXY(visible, X, Y)) return false;
    std::vector<POINT> points;
    int fillMode = WINDING;
    GetTabPolygon(VisibleIndex, false, points, fillMode);
    return PtInPolygon(points.data(), static_cast<int>(points.size()), fillMode, X, Y);
}

bool TcxPCSlantedPainter::IsPointOverTab(int VisibleIndex, int X, int Y)
{
    if (!IsPointInTabClipRegion(VisibleIndex, X, Y)) return false;
    int first, last;
    // The range limits the look at the following tab, so the last displayed one has no neighbour
    // to give way to.
    GetDisplayedRange(first, last);
    // The overlapping active tab wins.
    if (VisibleIndex + 1 <= last && GetInfo()->GetTab(VisibleIndex + 1)->IsMain())
        return !IsPointInTabClipRegion(VisibleIndex + 1, X, Y);
    return true;
}

// ---- painting ------------------------------------------------------------------------------------

void TcxPCSlantedPainter::GetTabGradientColors(int VisibleIndex, TColor& Color1, TColor& Color2)
{
    const TColor t = GetTabColor(VisibleIndex);
    // A hot tab fades from a lighter shade into its own colour; the others end in a darker one.
    if (GetInfo()->GetTab(VisibleIndex)->IsHot()) {
        Color1 = IncreaseBrightness(t, 20);
        Color2 = t;
    } else {
        Color1 = IncreaseBrightness(t, 13);
        Color2 = ScaleColor(t, 90);
    }
}

void TcxPCSlantedPainter::PaintTabBackground(TcxCanvas* Canvas, const TRect& R, bool Reversed, bool Horizontal,
                                             int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const bool hotActive = HasHotActiveTab() && tab->IsHot();
    // The active tab is filled flat in its page colour so that it runs into the page without a
    // seam. A hot active tab goes on to the gradient code if the painter marks such tabs.
    if (tab->IsMain() && !hotActive) {
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->SetBrushColor(GetTabColor(VisibleIndex));
        Canvas->FillRect(R);
        return;
    }
    TColor c1, c2;
    if (GetInfo()->GetOptions().Contains(pcoGradient))
        GetTabGradientColors(VisibleIndex, c1, c2);
    else
        c1 = c2 = GetTabColor(VisibleIndex);
    const TcxTabPosition side = tab->GetEffectivePosition();
    // The hot gradient ends in the plain tab colour, and that end has to meet the page. On the
    // bottom and right sides the page is at the start of the fill, so the colours change places.
    // Together with Reversed the two swaps cancel out.
    if (tab->IsMain() && hotActive && (side == tpBottom || side == tpRight)) std::swap(c1, c2);
    if (Reversed) std::swap(c1, c2);
    FillGradientRect(Canvas->GetHandle(), R, c1, Horizontal, c2);
}

void TcxPCSlantedPainter::PaintTabOutline(int VisibleIndex, const TRect& R)
{
    TPoints points;
    TLinePositions positions;
    // The points are passed on untransformed, as DrawPolylineForPosition gets the side and turns
    // them itself.
    BuildTabOutline(VisibleIndex, points, positions);
    DrawPolylineForPosition(R, points, GetTabFrameColor(), GetInfo()->GetTab(VisibleIndex)->GetEffectivePosition());
}

void TcxPCSlantedPainter::PaintHotMark(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    if (!tab->IsHot() && !tab->IsMain()) return;
    const TRect f = tab->GetFullRect();
    // The band lies along the edge away from the page. PaintTabBackground fills the whole tab
    // rectangle afterwards, so the band depends on the true passed to FillRect to stay visible.
    const int band = GetFrameWidth() + 3;
    TRect r;
    switch (tab->GetEffectivePosition()) {
    case tpTop: r = TRect{f.left, f.top, f.right, f.top + band}; break;
    case tpBottom: r = TRect{f.left, f.bottom - band, f.right, f.bottom}; break;
    case tpLeft: r = TRect{f.left, f.top, f.left + band, f.bottom}; break;
    case tpRight: r = TRect{f.right - band, f.top, f.right, f.bottom}; break;
    }
    TcxCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(clHighlight);
    canvas->FillRect(r, nullptr, true);
}

void TcxPCSlantedPainter::PaintTabBaseLine(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TcxTabPosition side = tab->GetEffectivePosition();
    const TRect strip = StripTowardPage(tab->GetVisibleRect(), side);
    TcxCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    // The page colour covers the strip between tab and page, so no frame line separates the two.
    canvas->SetBrushColor(GetInfo()->GetTabPageColor(VisibleIndex));
    canvas->FillRect(strip);
    const TRect f = tab->GetFullRect();
    const Normalised n = NormaliseRect(f, side);
    TcxTabSlantPositions slanted = GetSlantedSides();
    // A straight edge has to continue through the strip to meet the row's base line, so its end
    // pixel gets the frame colour. A slanted edge leaves the strip open at that end. n.B is the
    // first pixel beyond the tab, which is the strip itself.
    if (!slanted.Contains(spLeft)) {
        TPoint p = TransformPoint(f, TPoint{n.L, n.B}, side);
        canvas->SetPixel(p.x, p.y, GetTabFrameColor());
    }
    if (!slanted.Contains(spRight)) {
        TPoint p = TransformPoint(f, TPoint{n.L + n.W - 1, n.B}, side);
        canvas->SetPixel(p.x, p.y, GetTabFrameColor());
    }
}

void TcxPCSlantedPainter::PaintTabFrame(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TRect r = tab->GetFullRect();
    TcxCanvas* canvas = GetCanvas();
    SaveClipRegion();
    {
        // The guard puts the old clip region back even if painting throws, and its scope ends
        // before the outline, which needs pixels outside the inner region.
        auto restore = guard::on_exit([this] { RestoreClipRegion(); });
        // Intersecting keeps the clipping already in force, so parts of the tab excluded earlier
        // stay untouched.
        canvas->SetClipRegion(GetTabRegion(VisibleIndex, true), rcmIntersect);
        PaintHotMark(VisibleIndex);
        const TcxTabPosition side = tab->GetEffectivePosition();
        PaintTabBackground(canvas, r, false, side == tpLeft || side == tpRight, VisibleIndex);
    }
    // Regions take the pixels whose centres lie inside, so a slanted edge of
    // the inner region reaches the outline's pixels: the outline goes on top.
    PaintTabOutline(VisibleIndex, r);
    // The base line of the active tab comes after the outline and opens the tab toward the page.
    if (tab->IsMain()) PaintTabBaseLine(VisibleIndex);
    if (!RectIsEmpty(DrawnTextRect)) {
        TRect focus = IsTabTextVertical() ? RectInflate(DrawnTextRect, 2, 3) : RectInflate(DrawnTextRect, 3, 2);
        canvas->SetBrushColor(GetTabColor(VisibleIndex));
        PaintTabFocusRect(VisibleIndex, focus);
    }
}

void TcxPCSlantedPainter::PaintRowBaseLine(int Row, int First, int Last)
{
    TcxCustomTabControl* control = GetTabControl();
    const int u = GetInfo()->GetTopLeftRowCount();
    const int rows = GetInfo()->GetRowCount();
    // Rows before u lie at the top or left and the rest opposite, so u - 1 and u are the two that
    // touch the page. With u = 2 and 4 rows these are 1 and 2, and the outermost rows are 0 and 3.
    const bool nextToPage = Row == u - 1 || Row == u;
    const bool outermost = Row < u ? Row == 0 : Row == rows - 1;
    TcxTabSlantPositions slanted = GetSlantedSides();
    const bool horizontal = IsHorizontalTabs(control);
    const bool farEnd = control->IsFarEndOrder();
    int first = First, last = Last;
    // Makes first the leftmost or topmost tab and last the one at the other end. Vertical rows run
    // from bottom to top by default, so there the swap applies when the order is not far-end.
    if (horizontal ? farEnd : !farEnd) std::swap(first, last);
    const TRect a = GetInfo()->GetTab(first)->GetVisibleRect();
    const TRect b = GetInfo()->GetTab(last)->GetVisibleRect();
    TRect r;
    if (horizontal) {
        // The row next to the page gets a line across the whole control; other rows stop at their
        // outer tabs, except at a slanted end, where the line also runs to the control's edge.
        r.left = nextToPage || slanted.Contains(spLeft) ? 0 : a.left;
        r.right = nextToPage || slanted.Contains(spRight) ? control->GetWidth() : b.right;
        r.top = a.top;
        r.bottom = a.bottom;
    } else {
        r.top = nextToPage || slanted.Contains(spRight) ? 0 : a.top;
        r.bottom = nextToPage || slanted.Contains(spLeft) ? control->GetHeight() : b.bottom;
        r.left = a.left;
        r.right = a.right;
    }
    // 3 in from the side away from the page (where the rows overlap), 1 out toward it.
    const TcxTabPosition side = GetInfo()->GetTab(First)->GetEffectivePosition();
    // The margin of -1 puts the line into the strip that PaintTabBaseLine uses: a top row ending
    // at bottom = 20 becomes 21, and its last pixel row is y = 20.
    r = DeflateByRotatedMargins(r, TRect{0, 3, 0, -1}, side);
    std::vector<int> sides;
    std::vector<TColor> colours;
    // Side numbers are 0 left, 1 top, 2 right and 3 bottom. Inner rows with slanted ends also get
    // lines at those ends; in a vertical row spLeft is the bottom and spRight the top.
    if (!outermost) {
        if (slanted.Contains(spLeft)) sides.push_back(horizontal ? 0 : 3);
        if (slanted.Contains(spRight)) sides.push_back(horizontal ? 2 : 1);
    }
    switch (side) {
    case tpTop: sides.push_back(3); break;
    case tpBottom: sides.push_back(1); break;
    case tpLeft: sides.push_back(2); break;
    case tpRight: sides.push_back(0); break;
    }
    // DrawRectSides takes one colour per side, so the lists must have the same length.
    colours.assign(sides.size(), GetTabFrameColor());
    DrawRectSides(GetCanvas(), r, sides, colours, true);
}

void TcxPCSlantedPainter::PaintTabs()
{
    int first, last;
    GetDisplayedRange(first, last);
    const int main = GetInfo()->GetMainTabVisibleIndex();
    // The active tab is painted ahead of the rows, if it is in the displayed range, and the loop
    // below skips it.
    if (main != -1 && main >= first && main <= last) PaintTab(main);
    std::vector<std::pair<int, int>> ranges = GetRowsTabRanges();
    const int u = GetInfo()->GetTopLeftRowCount();
    std::vector<int> order;
    // Rows are painted from the page outward on both sides: with u = 2 and 4 rows the order is 1,
    // 0, 2, 3.
    for (int row = u - 1; row >= 0; --row) order.push_back(row);
    for (int row = u; row < static_cast<int>(ranges.size()); ++row) order.push_back(row);
    for (int row : order) {
        // A first index of -1 marks a row without tabs, which has nothing to take a base line's
        // extent from.
        if (row < 0 || row >= static_cast<int>(ranges.size()) || ranges[row].first == -1) continue;
        // A row's index range may contain tabs shown in another row, so DisplayRow is checked for
        // each one.
        for (int i = ranges[row].first; i <= ranges[row].second; ++i)
            if (i != main && GetInfo()->GetTab(i)->DisplayRow == row) PaintTab(i);
        PaintRowBaseLine(row, ranges[row].first, ranges[row].second);
    }
}

void TcxPCSlantedPainter::PrepareTabBitmap(TBitmap* Bitmap, const TRect& TextRect, int VisibleIndex)
{
    if (VisibleIndex < 0) return;
    bool reversed;
    // The area is derived from the full tab and not just the text, so the gradient behind the
    // caption is the same slice of it that the tab shows there.
    TRect g = CaptionBitmapArea(GetInfo()->GetTab(VisibleIndex)->GetFullRect(), TextRect, Bitmap, reversed);
    TcxCanvas canvas(Bitmap->GetCanvas());
    PaintTabBackground(&canvas, g, reversed, GetInfo()->GetRotate(), VisibleIndex);
}

// ---- OneNote ---------------------------------------------------------------------------------------

void TcxPCOneNotePainter::GetTabContentPadding(int, TPoint& P)
{
    // The slope takes up the whole leading end, while the trailing end has just a small corner and
    // needs 4. Orientation 2 turns the two round.
    P = TPoint{GetSlantWidth(), 4};
    if (GetTextOrientation() == 2) std::swap(P.x, P.y);
}

void TcxPCOneNotePainter::GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P)
{
    GetTabContentPadding(VisibleIndex, P);
}

void TcxPCOneNotePainter::GetTabsAreaIndents(TRect& R)
{
    R = IsHorizontalTabs(GetTabControl()) ? TRect{4, 0, 4, 0} : TRect{0, 4, 0, 4};
}

void TcxPCOneNotePainter::GetTabPolygon(int VisibleIndex, bool ForPainting, std::vector<POINT>& Points,
                                        int& FillMode)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TcxTabPosition side = tab->GetEffectivePosition();
    TRect r = tab->GetFullRect();
    TPoints points;
    if (ForPainting) {
        // The painting shape lies inside the outline, and these shifts of one pixel fit it to each
        // side. They must come before normalising, since L, B, w and h are taken from the shifted
        // rectangle.
        switch (side) {
        case tpTop:
            r.top += 1;
            r.bottom += 1;
            break;
        case tpBottom: r.left += 1; break;
        case tpLeft:
            r.top += 1;
            r.left += 1;
            r.right += 1;
            break;
        case tpRight: r.top += 1; break;
        }
        const Normalised n = NormaliseRect(r, side);
        const int L = n.L, B = n.B, w = n.W, h = n.H;
        if (IsHorizontalTabPosition(side)) {
            const int f = side == tpTop ? -2 : -3, e = side == tpTop ? 3 : 4;
            // For a top tab of 100 by 20 at the origin, the shifted rectangle has B = 21, and the
            // points are (2,20), (18,4), (22,2), (98,2) and (98,20). The outline peaks at y = 0,
            // so the fill starts below both the outer and the inner line.
            points = {{L + 2, B - 1}, {L + h + f, B - h + e}, {L + h + 2, B - h + 1}, {L + w - 2, B - h + 1},
                      {L + w - 2, B - 1}};
        } else {
            const int g = side == tpLeft ? -2 : -1;
            points = {{L + 2, B - 1}, {L + h + g, B - h + 3}, {L + h + g + 4, B - h + 1}, {L + w - 2, B - h + 1},
                      {L + w - 2, B - 1}};
        }
    } else {
        // The clip shape has to contain the outline's own pixels, but a polygon region drops its
        // right and bottom boundary. Growing the rectangle by one on each side makes up for that.
        r = RectInflate(r, 1, 1);
        const Normalised n = NormaliseRect(r, side);
        const int L = n.L, B = n.B, w = n.W, h = n.H;
        if (side != tpRight) {
            const int q = side == tpLeft ? 5 : 4, s = side == tpLeft ? 4 : 3;
            points = {{L, B - 2},         {L + 1, B - 2},    {L + h - 3, B - h + 3},    {L + h + 2, B - h},
                      {L + w - q, B - h}, {L + w - 1, B - h + s}, {L + w - 1, B - 1}};
        } else {
            points = {{L - 1, B - 1},     {L - 1, B - 3},    {L + 2, B - 3},        {L + h - 2, B - h + 2},
                      {L + h + 2, B - h}, {L + w - 4, B - h}, {L + w - 1, B - h + 3}, {L + w - 1, B - 1}};
        }
    }
    // Uses the adjusted r, the same rectangle the points were computed from; the tab's full
    // rectangle would shift them.
    TransformPoints(r, points, side);
    Points.assign(points.begin(), points.end());
    FillMode = ALTERNATE;
}

TColor TcxPCOneNotePainter::ColorOutside(const TPoint& P)
{
    // Finds what lies behind an edge pixel, a neighbouring tab or the bare control, so that the
    // softened corners blend into the right colour.
    int tab = GetTabControl()->GetTabAtPoint(P.x, P.y);
    return tab != -1 ? GetInfo()->GetTabPageColor(tab) : GetInfo()->GetColor();
}

void TcxPCOneNotePainter::PaintTabOutline(int VisibleIndex, const TRect& R)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TcxTabPosition side = tab->GetEffectivePosition();
    const TColor x = GetTabColor(VisibleIndex);
    TColor o, in, e;
    // Hot is tested before active, so a hot active tab gets the hot colour for all three lines.
    // Otherwise o is the outer line, in the highlight just inside it and e the inner line at the
    // trailing end.
    if (tab->IsHot()) {
        o = in = e = SchemeColors[3];
    } else if (tab->IsMain()) {
        o = SchemeColors[0];
        in = MixColors(clWhite, x, 60);
        e = MixColors(in, x, 70);
    } else {
        o = SchemeColors[1];
        in = MixColors(MixColors(clWhite, SchemeColors[5], 50), x, 50);
        e = MixColors(SchemeColors[5], x, 50);
    }
    const Normalised n = NormaliseRect(R, side);
    const int L = n.L, B = n.B, w = n.W, h = n.H;
    TcxCanvas* canvas = GetCanvas();
    auto at = [&](int X, int Y) { return TransformPoint(R, TPoint{X, Y}, side); };
    TPoint p = at(L, B - 1);
    canvas->SetPixel(p.x, p.y, MixColors(o, ColorOutside(at(L - 1, B - 1)), 25));
    DrawPolylineForPosition(R,
                            {{L + 1, B - 1}, {L + 1, B - 1}, {L + h - 3, B - h + 3}, {L + h + 2, B - h},
                             {L + w - 3, B - h}, {L + w - 1, B - h + 2}, {L + w - 1, B - 1}},
                            o, side);
    p = at(L + h + 2, B - h);
    // This pixel lies on the line just drawn, so it has to be set afterwards. Mixing in the colour
    // behind it softens the bend where the slope meets the top.
    canvas->SetPixel(p.x, p.y, MixColors(o, ColorOutside(at(L + h + 1, B - h)), 60));
    DrawPolylineForPosition(R, {{L + 2, B - 1}, {L + h - 3, B - h + 4}, {L + h + 2, B - h + 1}, {L + w - 4, B - h + 1}},
                            in, side);
    DrawPolylineForPosition(R, {{L + w - 3, B - h + 1}, {L + w - 2, B - h + 2}, {L + w - 2, B - 1}}, e, side);
}

void TcxPCOneNotePainter::PaintTabBaseLine(int VisibleIndex)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    const TcxTabPosition side = tab->GetEffectivePosition();
    const TRect f = tab->GetFullRect();
    const Normalised n = NormaliseRect(f, side);
    const TColor frame = GetTabFrameColor();
    // The active tab opens to the page with its page colour; for another tab the frame colour
    // stays, and the mix below then yields that same frame colour.
    const TColor c = tab->IsMain() ? GetInfo()->GetTabPageColor(VisibleIndex) : frame;
    TPoint p = TransformPoint(f, TPoint{n.L, n.B}, side);
    GetCanvas()->SetPixel(p.x, p.y, MixColors(frame, c, 50));
    std::vector<TPoint> line{{n.L + 1, n.B}, {n.L + n.W - 1, n.B}};
    TransformPoints(f, line, side);
    GetCanvas()->GetPen()->SetColor(c);
    TPoint pts[2] = {line[0], line[1]};
    GetCanvas()->Polyline(pts, 2);
    // GDI leaves out the last point of a polyline, so the end pixel is set separately.
    GetCanvas()->SetPixel(line[1].x, line[1].y, c);
}
