// The standard painter: the metrics of the three standard kinds (tab-shaped,
// buttons, flat buttons), the navigator beside the row, and the painting
// sequence in which every part is drawn once and the rest filled last.

#include <algorithm>
#include <memory>

#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/pages/painters/cxPCPainters.h"

namespace {

bool IsHorizontal(TcxCustomTabControl* Control) { return IsHorizontalTabPosition(Control->GetTabPosition()); }

}  // namespace

// ---- class-level answers by the standard kind ------------------------------------------------------

bool TcxPCStandardPainter::MirrorsTabIndents() const { return GetStandardStyle() == tsTabs; }
bool TcxPCStandardPainter::AllowsMultiSelection() const { return GetStandardStyle() != tsTabs; }
bool TcxPCStandardPainter::HasPressedLook() const { return GetStandardStyle() != tsTabs; }

// This is only a floor: CalculateTabNormalHeight takes the larger of it, the content height and
// the set tab height.
int TcxPCStandardPainter::GetMinTabNormalHeight() { return GetStandardStyle() == tsTabs ? 18 : 20; }

// P.y ends up as the gap between rows in CalculateTabsArea, so tabs of the tsTabs kind have rows
// that touch.
void TcxPCStandardPainter::GetTabsDistance(TPoint& P)
{
    switch (GetStandardStyle()) {
    case tsTabs: P = TPoint{0, 0}; break;
    case tsButtons: P = TPoint{3, 3}; break;
    default: P = TPoint{10, 3}; break;
    }
}

// The main tab counts as the pressed one. The indents and paddings below depend on this, so image
// and text shift when another tab becomes main.
bool TcxPCStandardPainter::IsTabPressed(int VisibleIndex) { return GetInfo()->GetTab(VisibleIndex)->IsMain(); }

// R holds four separate side amounts rather than corners, so right may be smaller than left, and a
// side may be negative.
void TcxPCStandardPainter::GetTabImageIndents(int VisibleIndex, TRect& R)
{
    const bool pressed = IsTabPressed(VisibleIndex);
    if (GetStandardStyle() == tsTabs)
        R = pressed ? TRect{8, 1, 0, 3} : TRect{6, 1, 0, 0};
    else
        R = pressed ? TRect{7, -1, 0, 1} : TRect{6, -1, 0, 1};
}

void TcxPCStandardPainter::GetTabTextIndents(int VisibleIndex, TRect& R)
{
    const bool pressed = IsTabPressed(VisibleIndex);
    // Only the bottom amount differs between the two tsTabs cases. The other kinds use one set of
    // amounts whether pressed or not.
    if (GetStandardStyle() == tsTabs)
        R = pressed ? TRect{5, 1, 5, 2} : TRect{5, 1, 5, -1};
    else
        R = TRect{6, 0, 4, 1};
}

void TcxPCStandardPainter::GetTabContentPadding(int VisibleIndex, TPoint& P)
{
    const bool pressed = IsTabPressed(VisibleIndex);
    switch (GetStandardStyle()) {
    case tsTabs: P = pressed ? TPoint{4, 4} : TPoint{2, 2}; break;
    case tsButtons: P = TPoint{3, 3}; break;
    default: P = pressed ? TPoint{4, 2} : TPoint{2, 2}; break;
    }
}

// Differs from GetTabContentPadding in a single case: a pressed tab of the last kind gets 3
// instead of 4 horizontally. Keep the two in step when changing the rest.
void TcxPCStandardPainter::GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P)
{
    const bool pressed = IsTabPressed(VisibleIndex);
    switch (GetStandardStyle()) {
    case tsTabs: P = pressed ? TPoint{4, 4} : TPoint{2, 2}; break;
    case tsButtons: P = TPoint{3, 3}; break;
    default: P = pressed ? TPoint{3, 2} : TPoint{2, 2}; break;
    }
}

// ---- tab sizes -------------------------------------------------------------------------------------

TSize TcxPCStandardPainter::GetImagePart()
{
    TSize image = GetImageSize();
    return image;
}

int TcxPCStandardPainter::CalculateTabNormalWidth(TcxTab* Tab)
{
    const int tabWidth = GetInfo()->GetTabWidth();
    // A set tab width wins outright: neither the content nor the minimum width is looked at.
    if (tabWidth > 0) return tabWidth;
    TSize image = GetImageSize();
    // With no images the whole part is zero, border included. A 16 pixel image with a border of 1
    // gives 16 + 2 + 6 = 24, and a caption 40 pixels wide adds 52, making 76.
    int imagePart = image.cx > 0 ? image.cx + 2 * GetInfo()->GetImageBorder() + 6 : 0;
    int textPart = Tab->GetCaption().empty() ? 12 : GetTextSize(Tab->GetCaption(), GetCanvas()).cx + 12;
    return std::max(imagePart + textPart, GetMinTabNormalWidth());
}

// The sum equals the content width of a tab with an empty caption, so image parts here and in
// CalculateTabNormalWidth must be computed alike.
int TcxPCStandardPainter::GetMinTabNormalWidth()
{
    TSize image = GetImageSize();
    int imagePart = image.cx > 0 ? image.cx + 2 * GetInfo()->GetImageBorder() + 6 : 0;
    return std::max(GetDefaultMinTabWidth(), imagePart + 12);
}

int TcxPCStandardPainter::GetTabContentHeight()
{
    TcxCanvas* screen = PainterScreenCanvas();
    // The font comes from the control's canvas, but the measuring is done on the screen canvas.
    int textHeight = screen->FontHeight(GetCanvas()->GetFont());
    int result = textHeight + 8;
    TSize image = GetImageSize();
    // The taller of text and image decides. A 13 pixel font gives 21, while a 16 pixel image with
    // a border of 1 gives 24, so the result is 24.
    if (image.cy > 0) result = std::max(result, image.cy + 2 * GetInfo()->GetImageBorder() + 6);
    return result;
}

// Unlike the set tab width, the set tab height is just a lower bound: a larger font or image still
// makes the tab taller.
int TcxPCStandardPainter::CalculateTabNormalHeight()
{
    return std::max({GetTabContentHeight(), GetMinTabNormalHeight(), GetInfo()->GetTabHeight()});
}

TColor TcxPCStandardPainter::GetBackgroundColor() { return GetInfo()->GetColor(); }

// ---- the navigator ---------------------------------------------------------------------------------

bool TcxPCStandardPainter::IsNavigatorAtStart()
{
    TcxPCNavigatorPosition p = GetInfo()->GetNavigatorPosition();
    // Start means left for a horizontal row and top for a vertical one, so npLeftBottom is at the
    // start of the first but at the end of the second.
    if (IsHorizontal(GetTabControl())) return p == npLeftTop || p == npLeftBottom;
    return p == npLeftTop || p == npRightTop;
}

// Widths are measured along the row. In a vertical row this value becomes the button's vertical
// extent, as CalculateNavigatorButtons shows.
int TcxPCStandardPainter::GetNavigatorButtonWidth(TcxPCNavigatorButton Button)
{
    if (Button == nbGoDialog) return IsHorizontal(GetTabControl()) ? 12 : 13;
    return 20;
}

void TcxPCStandardPainter::GetOrderedNavigatorButtons(TcxPCNavigatorButtons Buttons,
                                                      TcxPCNavigatorButtonPositions& List)
{
    // The two orders put nbClose at the outer end of the row and nbGoDialog next to the tabs. The
    // arrows keep their relative order in both.
    static const TcxPCNavigatorButton atStart[] = {nbClose, nbTopLeft, nbBottomRight, nbGoDialog};
    static const TcxPCNavigatorButton atEnd[] = {nbGoDialog, nbTopLeft, nbBottomRight, nbClose};
    List.clear();
    // Bounds start out empty here; CalculateNavigatorButtons fills them in when it lays out the
    // row.
    for (TcxPCNavigatorButton b : IsNavigatorAtStart() ? atStart : atEnd)
        if (Buttons.Contains(b)) List.push_back(TcxPCNavigatorButtonPosition{b, TRect{}});
}

int TcxPCStandardPainter::GetNavigatorButtonsLength(TcxPCNavigatorButtons Buttons)
{
    TcxPCNavigatorButtonPositions list;
    GetOrderedNavigatorButtons(Buttons, list);
    int length = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        length += GetNavigatorButtonWidth(list[i].Button);
        // Spacing is counted between neighbours only, not after the last button.
        // CalculateNavigatorButtons steps the same way, so the last button ends exactly at the end
        // of NavigatorArea.
        if (i + 1 < list.size()) length += GetNavigatorButtonsSpacing(list[i].Button, list[i + 1].Button);
    }
    return length;
}

int TcxPCStandardPainter::GetNavigatorAreaLength(TcxPCNavigatorButtons Buttons)
{
    int length = GetNavigatorButtonsLength(Buttons);
    // With no buttons both margins vanish too, which leaves the full row to the tabs.
    return length > 0 ? length + GetNavigatorAreaEndOffset() + GetNavigatorAreaTabsGap() : 0;
}

// The area covers the buttons alone. Offset e keeps it away from the control's edge across the
// row, and f from the end of the row. With width 300, length 52 and f of 2 at the far end, it runs
// from 246 to 298.
void TcxPCStandardPainter::CalculateNavigatorArea(TcxPCNavigatorButtons Buttons)
{
    const int h = GetNavigatorButtonHeight();
    const int l = GetNavigatorButtonsLength(Buttons);
    const int e = GetNavigatorAreaEdgeOffset();
    const int f = GetNavigatorAreaEndOffset();
    const int width = GetInfo()->GetWidth(), height = GetInfo()->GetHeight();
    const TcxTabPosition position = GetInfo()->GetTabPosition();
    if (IsHorizontal(GetTabControl())) {
        NavigatorArea.left = IsNavigatorAtStart() ? f : width - l - f;
        NavigatorArea.top = position == tpTop ? e : height - h - e;
        NavigatorArea.right = NavigatorArea.left + l;
        NavigatorArea.bottom = NavigatorArea.top + h;
    } else {
        NavigatorArea.left = position == tpLeft ? e : width - h - e;
        NavigatorArea.top = IsNavigatorAtStart() ? f : height - l - f;
        NavigatorArea.right = NavigatorArea.left + h;
        NavigatorArea.bottom = NavigatorArea.top + l;
    }
}

void TcxPCStandardPainter::CalculateNavigatorButtons(TcxPCNavigatorButtons Buttons)
{
    if (Buttons.Empty()) {
        // NavigatorArea keeps its old value on this path, so it has meaning only while there are
        // buttons. InvalidateNavigatorArea checks for that first.
        NavigatorButtonPositions.clear();
        return;
    }
    CalculateNavigatorArea(Buttons);
    GetOrderedNavigatorButtons(Buttons, NavigatorButtonPositions);
    const bool horizontal = IsHorizontal(GetTabControl());
    // The running corner starts at the area's top left, so CalculateNavigatorArea has to run
    // before this.
    TPoint p{NavigatorArea.left, NavigatorArea.top};
    for (size_t i = 0; i < NavigatorButtonPositions.size(); ++i) {
        TcxPCNavigatorButtonPosition& entry = NavigatorButtonPositions[i];
        const int along = GetNavigatorButtonWidth(entry.Button);
        const int across = GetNavigatorButtonHeight();
        const int spacing = i + 1 < NavigatorButtonPositions.size()
                                ? GetNavigatorButtonsSpacing(entry.Button, NavigatorButtonPositions[i + 1].Button)
                                : 0;
        // Only one coordinate of p advances: x in a horizontal row, y in a vertical one, where the
        // two extents also change places.
        if (horizontal) {
            entry.Bounds = TRect{p.x, p.y, p.x + along, p.y + across};
            p.x = entry.Bounds.right + spacing;
        } else {
            entry.Bounds = TRect{p.x, p.y, p.x + across, p.y + along};
            p.y = entry.Bounds.bottom + spacing;
        }
    }
}

// Takes the navigator's share off one end of the row and gives the rest to the tabs. It also
// refreshes the button bounds that hit testing, invalidation and painting read, so a new button
// set must pass through here or CalculateNavigatorButtons.
void TcxPCStandardPainter::CalculateTabsArea(TcxPCNavigatorButtons NavigatorButtons, TcxPCTabsArea& Area)
{
    const int l = GetNavigatorAreaLength(NavigatorButtons);
    TRect indents;
    GetTabsAreaIndents(indents);
    TRect r = GetControlBounds(GetTabControl());
    RectContent(r, indents);
    // If the indented rectangle runs from 0 to 300 and the navigator needs 60 at the end, right
    // becomes 240 and LineWidth 240. At the start, left becomes 60 and the width is the same.
    if (IsHorizontal(GetTabControl())) {
        if (IsNavigatorAtStart())
            r.left += l;
        else
            r.right -= l;
        Area.LineWidth = r.right - r.left;
    } else {
        if (IsNavigatorAtStart())
            r.top += l;
        else
            r.bottom -= l;
        Area.LineWidth = r.bottom - r.top;
    }
    Area.AreaRect = r;
    Area.RowsRect = r;
    Area.TopLeftExtension = 0;
    Area.BottomRightExtension = 0;
    TPoint distance;
    GetTabsDistance(distance);
    // Only the y distance is used here, for vertical rows as well, because it is the gap between
    // rows and not between tabs in a row.
    Area.RowAreasGap = distance.y;
    CalculateNavigatorButtons(NavigatorButtons);
}

// Works on the bounds from the last layout. Button is written only on a hit, so a caller must test
// the result before reading it.
bool TcxPCStandardPainter::GetNavigatorButtonAt(int X, int Y, TcxPCNavigatorButton& Button)
{
    for (const TcxPCNavigatorButtonPosition& entry : NavigatorButtonPositions)
        if (RectContainsXY(entry.Bounds, X, Y)) {
            Button = entry.Button;
            return true;
        }
    return false;
}

void TcxPCStandardPainter::GetGoDialogButtonBounds(TRect& R)
{
    // Cleared first, so the caller gets an empty rectangle when the button is not in the list.
    R = TRect{};
    for (const TcxPCNavigatorButtonPosition& entry : NavigatorButtonPositions)
        if (entry.Button == nbGoDialog) R = entry.Bounds;
}

// The state is ignored: the button's full bounds are invalidated whatever it changes to. A button
// that is not laid out invalidates nothing.
void TcxPCStandardPainter::InvalidateNavigatorButton(TcxPCNavigatorButton Button, TcxPCNavigatorButtonState)
{
    for (const TcxPCNavigatorButtonPosition& entry : NavigatorButtonPositions)
        if (entry.Button == Button) InvalidateRect(entry.Bounds);
}

void TcxPCStandardPainter::InvalidateNavigatorArea()
{
    if (!GetInfo()->GetNavigatorButtons().Empty()) InvalidateRect(NavigatorArea);
}

void TcxPCStandardPainter::GetGoDialogPosition(const TPoint& PopupSize, TPoint& Position)
{
    // Rows are indexed by tab position and columns by navigator position, so the table depends on
    // the order of both enumerations. Codes 0 and 1 align left edges, 2 and 3 right edges; even
    // codes open below the button, odd ones above.
    static const int codes[4][4] = {{0, 0, 2, 2}, {1, 1, 3, 3}, {0, 1, 0, 1}, {2, 3, 2, 3}};
    TRect b{};
    bool found = false;
    for (const TcxPCNavigatorButtonPosition& entry : NavigatorButtonPositions)
        if (entry.Button == nbGoDialog) {
            b = entry.Bounds;
            found = true;
        }
    // Position is left untouched when there is no such button.
    if (!found) return;
    int c = codes[GetInfo()->GetTabPosition()][GetInfo()->GetNavigatorPosition()];
    // For code 2, a button from x 280 to 292 with its bottom at 22 and a popup 100 wide give the
    // position 192, 22.
    Position.x = c == 2 || c == 3 ? b.right - PopupSize.x : b.left;
    Position.y = c == 0 || c == 2 ? b.bottom : b.top - PopupSize.y;
}

// ---- glyphs -------------------------------------------------------------------------------------

int TcxPCStandardPainter::GetArrowDirection(TcxPCNavigatorButton Button)
{
    const bool horizontal = IsHorizontal(GetTabControl());
    // The result is 0 for up, 1 for down, 2 for left and 3 for right. It indexes the shapes table
    // in DrawNavigatorGlyphShape and picks the offset in GetStockGlyphOffset, so all three must
    // agree.
    switch (Button) {
    case nbTopLeft: return horizontal ? 2 : 0;
    case nbBottomRight: return horizontal ? 3 : 1;
    default: return 1;
    }
}

TSize TcxPCStandardPainter::GetNavigatorGlyphSize(TcxPCNavigatorButton Button)
{
    const bool horizontal = IsHorizontal(GetTabControl());
    switch (Button) {
    case nbTopLeft:
    // These sizes follow from the triangles in DrawNavigatorGlyphShape: with a step of 4, points
    // lie at 0, 4 and 8, which spans 9 pixels by 5. The step of 3 for nbGoDialog gives 7 by 4.
    case nbBottomRight: return horizontal ? TSize{5, 9} : TSize{9, 5};
    case nbGoDialog: return TSize{7, 4};
    default: return horizontal ? TSize{8, 7} : TSize{7, 8};
    }
}

TcxPCNavigatorButtonState TcxPCStandardPainter::GetCenteredGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset)
{
    TcxPCNavigatorButtonState state = GetInfo()->GetNavigatorButtonState(Button);
    int w = GetNavigatorButtonWidth(Button), h = GetNavigatorButtonHeight();
    // Button width runs along the row, so in a vertical row it must be swapped to become a real x
    // extent before centring.
    if (!IsHorizontal(GetTabControl())) std::swap(w, h);
    TSize glyph = GetNavigatorGlyphSize(Button);
    // Integer division drops the odd half pixel: a 5 pixel arrow in a 20 pixel button starts at 7,
    // and at 8 when pressed.
    Offset = TPoint{(w - glyph.cx) / 2, (h - glyph.cy) / 2};
    if (Button == nbGoDialog) Offset.y += 1;
    if (state == nbsPressed) {
        // The nbGoDialog glyph moves straight down when pressed, while the others move diagonally.
        if (Button != nbGoDialog) Offset.x += 1;
        Offset.y += 1;
    }
    return state;
}

// The alternative to centring: fixed offsets that ignore the button and glyph sizes. Here a
// pressed glyph shifts on both axes for every button, nbGoDialog included.
TcxPCNavigatorButtonState TcxPCStandardPainter::GetStockGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset)
{
    TcxPCNavigatorButtonState state = GetInfo()->GetNavigatorButtonState(Button);
    const bool horizontal = IsHorizontal(GetTabControl());
    switch (Button) {
    case nbGoDialog: Offset = horizontal ? TPoint{2, 8} : TPoint{6, 4}; break;
    case nbClose: Offset = TPoint{5, 5}; break;
    default:
        switch (GetArrowDirection(Button)) {
        case 0:
        case 1: Offset = TPoint{5, 7}; break;
        case 2: Offset = TPoint{6, 5}; break;
        default: Offset = TPoint{8, 5}; break;
        }
    }
    if (state == nbsPressed) {
        Offset.x += 1;
        Offset.y += 1;
    }
    return state;
}

TcxPCNavigatorButtonState TcxPCStandardPainter::GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset)
{
    return GetCenteredGlyphOffset(Button, Offset);
}

// A disabled state needs no colour of its own, since PaintNavigatorGlyph ignores these colours
// when Enabled is false.
TColor TcxPCStandardPainter::GetNavigatorGlyphColor(TcxPCNavigatorButtonState State)
{
    return State == nbsHot ? GetInfo()->HotTrackColor() : clBtnText;
}

void TcxPCStandardPainter::GetNavigatorGlyphInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info)
{
    TcxPCNavigatorButtonState state = GetInfo()->GetNavigatorButtonState(Button);
    Info.FillColor = Info.LineColor = GetNavigatorGlyphColor(state);
    // A disabled control greys its glyphs even if the button's own state is not nbsDisabled.
    Info.Enabled = GetTabControl()->GetEnabled() && state != nbsDisabled;
    Info.SmallCloseGlyph = false;
}

void TcxPCStandardPainter::DrawNavigatorGlyphShape(TcxPCNavigatorButton Button, const TPoint& P, bool SmallClose)
{
    TcxCanvas* canvas = GetCanvas();
    if (Button == nbClose) {
        struct Line {
            int x1, y1, x2, y2;
        };
        // Each diagonal of the cross is built from parallel lines one pixel apart, three in the
        // bold table and two in the small ones. The count below must match the table chosen.
        static const Line bold[] = {{1, 0, 8, 7}, {0, 0, 8, 8}, {0, 1, 7, 8}, {0, 7, 7, 0}, {0, 8, 8, 0}, {1, 8, 8, 1}};
        static const Line smallVertical[] = {{0, 0, 6, 6}, {0, 1, 6, 7}, {0, 6, 6, 0}, {0, 7, 6, 1}};
        static const Line smallHorizontal[] = {{1, 0, 7, 6}, {0, 0, 6, 6}, {0, 6, 6, 0}, {1, 6, 7, 0}};
        const Line* lines = bold;
        int count = 6;
        if (SmallClose) {
            lines = IsHorizontal(GetTabControl()) ? smallHorizontal : smallVertical;
            count = 4;
        }
        for (int i = 0; i < count; ++i) {
            const Line& l = lines[i];
            // The step follows the line's direction. For {0, 7, 7, 0} it is +1 and -1, so the line
            // is drawn towards 8, -1 and the pixel at 7, 0 is included.
            const int dx = l.x2 > l.x1 ? 1 : (l.x2 < l.x1 ? -1 : 0);
            const int dy = l.y2 > l.y1 ? 1 : (l.y2 < l.y1 ? -1 : 0);
            // Both end points are drawn: the line runs one step past its end.
            TPoint pts[2] = {TPoint{P.x + l.x1, P.y + l.y1}, TPoint{P.x + l.x2 + dx, P.y + l.y2 + dy}};
            canvas->Polyline(pts, 2);
        }
        return;
    }
    // Rows are in the order of the GetArrowDirection codes: up, down, left, right. Points are in
    // units that the loop below scales by a - 1.
    static const TPoint shapes[4][3] = {{{0, 1}, {1, 0}, {2, 1}},
                                        {{0, 0}, {2, 0}, {1, 1}},
                                        {{0, 1}, {1, 0}, {1, 2}},
                                        {{0, 0}, {1, 1}, {0, 2}}};
    const int a = Button == nbGoDialog ? 4 : 5;
    const TPoint* shape = shapes[GetArrowDirection(Button)];
    TPoint pts[3];
    for (int i = 0; i < 3; ++i) pts[i] = TPoint{P.x + shape[i].x * (a - 1), P.y + shape[i].y * (a - 1)};
    canvas->Polygon(pts, 3);
}

void TcxPCStandardPainter::PaintNavigatorGlyph(TcxPCNavigatorButton Button, const TcxPCNavigatorGlyphInfo& Info,
                                               const TPoint& P)
{
    TcxCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    if (Info.Enabled) {
        canvas->SetBrushColor(Info.FillColor);
        canvas->GetPen()->SetColor(Info.LineColor);
        DrawNavigatorGlyphShape(Button, P, Info.SmallCloseGlyph);
        return;
    }
    canvas->SetBrushColor(clBtnHighlight);
    canvas->GetPen()->SetColor(clBtnHighlight);
    // The highlight copy goes one pixel down and right and must come first, so that the shadow
    // copy lies on top and gives the engraved look.
    DrawNavigatorGlyphShape(Button, TPoint{P.x + 1, P.y + 1}, Info.SmallCloseGlyph);
    canvas->SetBrushColor(clBtnShadow);
    canvas->GetPen()->SetColor(clBtnShadow);
    DrawNavigatorGlyphShape(Button, P, Info.SmallCloseGlyph);
}

void TcxPCStandardPainter::PaintButtonFrame(const TRect& R, bool Sunken, bool Flat)
{
    const int l = R.left, t = R.top, r = R.right, b = R.bottom;
    auto line = [&](std::vector<TPoint> pts, TColor c) { DrawPolyline(pts, c); };
    if (Flat) {
        // Sunken swaps the two colours, which moves the light from the top left to the bottom
        // right.
        TColor c1 = Sunken ? cl3DDkShadow : cl3DLight, c2 = Sunken ? cl3DLight : cl3DDkShadow;
        line({{l, b - 2}, {l, t}, {r - 2, t}}, c1);
        line({{l, b - 1}, {r - 1, b - 1}, {r - 1, t}}, c2);
        return;
    }
    // The colours are, in order, outer top left, inner top left, outer bottom right and inner
    // bottom right. Sunken moves the two light ones to the bottom right.
    TColor c1 = Sunken ? clBtnShadow : cl3DLight, c2 = Sunken ? cl3DDkShadow : clBtnHighlight,
           c3 = Sunken ? clBtnHighlight : cl3DDkShadow, c4 = Sunken ? cl3DLight : clBtnShadow;
    // The top left lines stop at r - 2 and b - 2, which leaves the corner pixels at the top right
    // and bottom left to the bottom right lines.
    line({{l, b - 2}, {l, t}, {r - 2, t}}, c1);
    line({{l + 1, b - 3}, {l + 1, t + 1}, {r - 3, t + 1}}, c2);
    line({{l, b - 1}, {r - 1, b - 1}, {r - 1, t}}, c3);
    line({{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t + 1}}, c4);
}

void TcxPCStandardPainter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State)
{
    PaintButtonFrame(R, State == nbsPressed, false);
    // R is handed back without the two pixel frame, so that the background fill that follows does
    // not paint over it.
    R = RectInflate(R, -2, -2);
}

void TcxPCStandardPainter::PaintNavigatorButtonBackground(const TRect& R, TcxPCNavigatorButtonState State)
{
    TcxCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(GetNavigatorButtonColor(State));
    canvas->FillRect(R);
}

void TcxPCStandardPainter::PaintNavigatorButton(TcxPCNavigatorButton Button, const TRect& R)
{
    TcxPCNavigatorButtonState state = GetInfo()->GetNavigatorButtonState(Button);
    TRect r = R;
    PaintNavigatorButtonFrame(r, state);
    PaintNavigatorButtonBackground(r, state);
    TcxPCNavigatorGlyphInfo info;
    GetNavigatorGlyphInfo(Button, info);
    TPoint offset;
    GetNavigatorGlyphOffset(Button, offset);
    // The offset counts from the full button R, not from r, which the frame has narrowed; the
    // glyph offsets are computed for the whole button.
    PaintNavigatorGlyph(Button, info, TPoint{R.left + offset.x, R.top + offset.y});
}

void TcxPCStandardPainter::PaintNavigatorButtons()
{
    if (GetInfo()->GetNavigatorButtons().Empty()) return;
    // The loop walks a copy of the list, so it stays valid even if the layout is recalculated
    // while a button is being painted.
    for (const TcxPCNavigatorButtonPosition& entry : TcxPCNavigatorButtonPositions(NavigatorButtonPositions)) {
        // A button whose clip cannot be set is skipped before the guard exists, so there is no
        // restore for it.
        if (!SetClipRect(entry.Bounds, true)) continue;
        {
            auto restore = guard::on_exit([this] { RestoreClipRegion(); });
            PaintNavigatorButton(entry.Button, entry.Bounds);
        }
        // This has to follow the restore, which would otherwise undo it. Cutting the button out
        // keeps later fills off it.
        GetCanvas()->ExcludeClipRect(entry.Bounds);
    }
}

// ---- painting ------------------------------------------------------------------------------------

void TcxPCStandardPainter::Paint()
{
    TcxPCCustomPainter::Paint();
    TcxCanvas* canvas = GetCanvas();
    if (IsNativePainting()) {
        const TRect b = GetControlBounds(GetTabControl());
        // The theme call takes the platform's RECT, so the bounds are copied field by field.
        const RECT r{b.left, b.top, b.right, b.bottom};
        DrawThemeParentBackground(GetTabControl()->GetHandle(), canvas->GetHandle(), &r);
        return;
    }
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(GetBackgroundColor());
    // The fill covers the whole control and relies on the clip region. Anything painted earlier
    // must already be cut out, as PaintTab and PaintNavigatorButtons do, or it is overwritten.
    canvas->FillRect(GetControlBounds(GetTabControl()));
}

void TcxPCStandardPainter::PaintTabs()
{
    int first, last;
    GetDisplayedRange(first, last);
    // The range includes last, so nothing is painted when last is less than first.
    for (int i = first; i <= last; ++i) PaintTab(i);
}

void TcxPCStandardPainter::PaintTab(int VisibleIndex)
{
    // The region is owned here and used twice, first to limit the drawing and then to cut the tab
    // out, so it must live to the end of the method.
    std::unique_ptr<TcxRegion> region(GetTabClipRegion(VisibleIndex));
    const TcxRegionCombineMode operation = GetTabClipOperation(VisibleIndex);
    SaveClipRegion();
    {
        auto restore = guard::on_exit([this] { RestoreClipRegion(); });
        CombineClipRegion(region.get(), operation);
        // A custom draw that returns true replaces background, image, text and frame alike. It is
        // asked only when the control is owner drawn.
        if (!(IsOwnerDrawn() && DoCustomDrawTab(VisibleIndex))) {
            if (IsNativePainting()) PaintNativeTabBackground(VisibleIndex);
            PaintTabImageAndText(VisibleIndex);
            PaintTabFrame(VisibleIndex);
        }
    }
    // Runs after the clip is restored so that the cut lasts. A transparent tab loses only its
    // image and text, letting the later background fill show around them; an opaque one is removed
    // whole.
    if (IsTabTransparent(VisibleIndex))
        ExcludeTabImageAndText(VisibleIndex);
    else
        CombineClipRegion(region.get(), rcmSubtract);
}

void TcxPCStandardPainter::PaintFrame()
{
    TcxCanvas* canvas = GetCanvas();
    TRect r = GetPageFrameRectInControl();
    // Two nested one pixel frames make the raised edge; the second is drawn after shrinking the
    // rectangle by one on each side.
    canvas->DrawComplexFrame(r, clBtnHighlight, cl3DDkShadow);
    r = RectInflate(r, -1, -1);
    canvas->DrawComplexFrame(r, cl3DLight, clBtnShadow);
}

void TcxPCStandardPainter::PaintTabFocusRect(int VisibleIndex, const TRect& R)
{
    TcxTab* tab = GetInfo()->GetTab(VisibleIndex);
    // Leaving here comes before the guard is set up, so the clip is restored only if it was set.
    if (!SetClipRect(tab->GetVisibleRect(), false)) return;
    auto restore = guard::on_exit([this] { RestoreClipRegion(); });
    TcxCustomTabControl* control = GetTabControl();
    if (tab->IsEnabled() && tab->IsMain() && control->Focused()) {
        TcxCanvas* canvas = GetCanvas();
        canvas->GetPen()->SetColor(GetInfo()->GetFontColor());
        canvas->DrawFocusRect(RectInflate(R, -1, -1));
    }
}

// Translates G from control coordinates into those of the caption bitmap, whose origin corresponds
// to the top left of TextRect. Reversed tells the caller that the text runs the other way, so the
// area was measured from the opposite end.
TRect TcxPCStandardPainter::CaptionBitmapArea(TRect G, const TRect& TextRect, TBitmap* Bitmap, bool& Reversed)
{
    TPoint p{TextRect.left, TextRect.top};
    // For vertical text x and y change places in both the area and the origin, so the formulas
    // below work in the bitmap's own axes.
    if (IsTabTextVertical()) {
        G = TRect{G.top, G.left, G.bottom, G.right};
        p = TPoint{p.y, p.x};
    }
    const bool rotate = GetInfo()->GetRotate();
    const int orientation = GetTextOrientation();
    Reversed = (!rotate && orientation == 2) || (rotate && orientation == 1);
    // Mirrors the area along x. With a bitmap 100 wide, p.x of 10 and G from 20 to 50, the shift
    // is 40 and the result 60 to 90, the mirror image of the plain 10 to 40.
    if (rotate && orientation == 1) return RectOffset(G, Bitmap->GetWidth() + p.x - G.left - G.right, -p.y);
    // The same mirroring along y, using the bitmap's height, while x is only shifted to the
    // origin.
    if (!rotate && orientation == 2) return RectOffset(G, -p.x, p.y + Bitmap->GetHeight() - G.top - G.bottom);
    return RectOffset(G, -p.x, -p.y);
}

void TcxPCStandardPainter::RepaintTab(int VisibleIndex, TcxPCTabChangeKind)
{
    // Vertical captions are kept in a bitmap, which must be dropped before the repaint or the old
    // look could be drawn again. The kind of change is ignored, so the bitmap goes on every call.
    if (IsTabTextVertical()) GetInfo()->GetTab(VisibleIndex)->FreeCaptionBitmap();
    InvalidateTab(VisibleIndex);
}
