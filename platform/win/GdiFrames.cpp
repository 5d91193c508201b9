// DrawEdge and DrawFrameControl in the classic look.

#include "platform/win/GdiFrames.h"

#include <algorithm>

#include "platform/win/GdiInternal.h"
#include "platform/win/SysColors.h"

namespace gdi {
namespace {

// Fills a logical rectangle with a plain colour, ignoring ROP2.
void Fill(DC* dc, const RECT& r, COLORREF c)
{
    Paint p = PenPaint(dc, c);
    p.rop2 = R2_COPYPEN;
    FillSurfaceRect(dc, ToSurface(dc, r), p);
}

// The DC's mapping from logical to surface coordinates is a pure shift, so mapping the point (0,
// 0) gives the offset for the whole region. The copy keeps the caller's region in logical
// coordinates, which RadioButton and Ring need for further Subtract calls.
void Fill(DC* dc, const RectRegion& logical, COLORREF c)
{
    RectRegion s = logical;
    s.Offset(SX(dc, 0), SY(dc, 0));
    Paint p = PenPaint(dc, c);
    p.rop2 = R2_COPYPEN;
    FillSurfaceRegion(dc, s, p);
}

// Draws one layer of lines, then moves r inwards only on the sides that were drawn, so the next
// layer starts right inside this one. With BF_RECT, a rectangle (0, 0, 10, 10) comes back as (1,
// 1, 9, 9). An empty r is left untouched, and a one-pixel r turns inside out, which stops the
// layers and the fill that follow.
void Layer(DC* dc, RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight)
{
    if (IsRectEmpty(&r)) return;
    if (flags & BF_TOP) Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    if (flags & BF_LEFT) Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    // Right and bottom come after top and left, because the lines overlap at the corners and the
    // last one drawn keeps the pixel.
    if (flags & BF_RIGHT) Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    if (flags & BF_BOTTOM) Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
}

// Runs the outer layer first and the inner one second, on a working copy that Layer shrinks. A
// layer with neither a raised nor a sunken bit is skipped and takes no space. Mono wins over flat,
// and both hide the difference between raised and sunken.
void Edge(DC* dc, RECT* rect, UINT edge, UINT flags)
{
    RECT r = *rect;
    bool soft = flags & BF_SOFT;
    for (int outer = 1; outer >= 0; --outer) {
        UINT raised = outer ? BDR_RAISEDOUTER : BDR_RAISEDINNER;
        UINT sunken = outer ? BDR_SUNKENOUTER : BDR_SUNKENINNER;
        if (!(edge & (raised | sunken))) continue;
        int tl, br;
        if (flags & BF_MONO) {
            tl = br = outer ? COLOR_WINDOWFRAME : COLOR_WINDOW;
        } else if (flags & BF_FLAT) {
            tl = br = outer ? COLOR_BTNSHADOW : COLOR_BTNFACE;
        } else if (edge & raised) {
            // outer is 1 or 0 and soft converts to the same two values, so the comparison flips
            // the choice when BF_SOFT is set. A raised outer layer gives 1 != 0 and takes 3DLIGHT;
            // with BF_SOFT it gives 1 != 1 and takes BTNHIGHLIGHT.
            tl = (outer != soft) ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT;
            br = outer ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW;
        } else {
            tl = (outer != soft) ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW;
            br = outer ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT;
        }
        Layer(dc, r, flags, GetSysColor(tl), GetSysColor(br));
    }
    // By now r is what the layers left over, so the fill cannot cover the edge lines.
    if ((flags & BF_MIDDLE) && !IsRectEmpty(&r))
        Fill(dc, r, GetSysColor((flags & (BF_MONO | BF_FLAT)) ? COLOR_WINDOW : COLOR_BTNFACE));
    if (flags & BF_ADJUST) *rect = r;
}

// ---- buttons ----------------------------------------------------------------------------
RECT Square(const RECT& r)
{
    // The largest centred square. A rectangle 20 wide and 13 high gives size 13, moved right by
    // (20 - 13) / 2 = 3; an odd leftover pixel goes to the right or the bottom.
    int size = std::min(r.right - r.left, r.bottom - r.top);
    int left = r.left + (r.right - r.left - size) / 2;
    int top = r.top + (r.bottom - r.top - size) / 2;
    return RECT{left, top, left + size, top + size};
}

UINT EdgeStyle(UINT state)
{
    return (state & DFCS_MONO) ? BF_MONO : (state & DFCS_FLAT) ? BF_FLAT : 0;
}

// The classic tick: 7 columns, 3 pixels high each, down to the third column
// and up to the seventh.
void CheckMark(DC* dc, int x, int y, COLORREF c)
{
    // Top of each column, counted from y. The lowest column starts at 4 and is 3 high, so the tick
    // fills 7 x 7 pixels, the size CheckBox centres by.
    static const int rise[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) Fill(dc, RECT{x + i, y + rise[i], x + i + 1, y + rise[i] + 3}, c);
}

void PushButton(DC* dc, RECT* rect, UINT state)
{
    // A checked push button looks the same as one held down.
    UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
    RECT r = *rect;
    Edge(dc, &r, edge, BF_RECT | BF_SOFT | BF_MIDDLE | BF_ADJUST | EdgeStyle(state));
    if (state & DFCS_ADJUSTRECT) *rect = r;
}

void CheckBox(DC* dc, RECT* rect, UINT state)
{
    // A 13 x 13 box loses two pixels a side to the edge, leaving 9 x 9, so the tick starts (9 - 7)
    // / 2 = 1 pixel inside. The inside is filled here and not through BF_MIDDLE, since its colour
    // depends on the state.
    RECT box = Square(*rect);
    Edge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST | EdgeStyle(state));
    bool grey = state & (DFCS_INACTIVE | DFCS_PUSHED);
    Fill(dc, box, GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    if (state & DFCS_CHECKED) {
        COLORREF c = GetSysColor((state & DFCS_INACTIVE) || (state & DFCS_BUTTON3STATE) ? COLOR_BTNSHADOW
                                                                                         : COLOR_WINDOWTEXT);
        CheckMark(dc, box.left + (box.right - box.left - 7) / 2, box.top + (box.bottom - box.top - 7) / 2, c);
    }
    // The caller gets the inside of the centred square, not of the rectangle it passed.
    if (state & DFCS_ADJUSTRECT) *rect = box;
}

// EllipseRows gives a row and its horizontal span, and each becomes a band one pixel high.
RectRegion Disc(const RECT& box)
{
    RectRegion::Builder b;
    for (auto& [y, span] : EllipseRows(box.left, box.top, box.right, box.bottom)) b.AddBand(y, y + 1, {span});
    return b.Take();
}

// A ring split along the anti-diagonal: the top-left half in one colour, the
// bottom-right half in the other.
void Ring(DC* dc, const RectRegion& ring, const RECT& box, COLORREF topLeft, COLORREF bottomRight)
{
    // The 2 comes off because right and bottom lie one past the last pixel. Working with doubled
    // values keeps a centre between two pixels exact.
    int sum = box.left + box.top + box.right + box.bottom - 2;   // twice the centre, summed
    RectRegion::Builder tl;
    for (const RECT& r : ring.Rects())
        for (int y = r.top; y < r.bottom; ++y) {
            // Pixels with 2(x + y) < sum lie up and left of the diagonal.
            int limit = (sum - 2 * y + 1) / 2;
            // The limit is the first x that no longer belongs to the top-left half, held inside
            // the run. For a box (0, 0, 13, 13) sum is 24, so row 0 has limit 12: x = 11 is
            // top-left and x = 12, on the diagonal, is bottom-right.
            int right = std::min(static_cast<int>(r.right), std::max(static_cast<int>(r.left), limit));
            if (r.left < right) tl.AddBand(y, y + 1, {{r.left, right}});
        }
    RectRegion first = RectRegion::FromRects(tl.Take().Rects());
    Fill(dc, first, topLeft);
    // Taking the rest by subtraction gives each ring pixel exactly one of the two colours.
    Fill(dc, ring.Subtract(first), bottomRight);
}

void RadioButton(DC* dc, RECT* rect, UINT state)
{
    RECT box = Square(*rect);
    // Nested discs: shape minus one is the outer ring, one minus two the inner ring, two the
    // inside and dot the mark. In a 13-pixel box they are about 13, 11, 9 and 5 pixels across.
    RectRegion shape = Disc(box), one = Erode(shape, 1), two = Erode(shape, 2), dot = Erode(shape, 4);
    if (state & DFCS_BUTTONRADIOMASK) {
        // The mask: black where the button is, white around it.
        Fill(dc, box, RGB(255, 255, 255));
        Fill(dc, shape, RGB(0, 0, 0));
        return;
    }
    // Black corners make the image fit the mask: a target ANDed with the mask keeps only its
    // surroundings, and ORing the image in then adds the button without changing them. A plain
    // radio button leaves its corners as they were.
    if (state & DFCS_BUTTONRADIOIMAGE) Fill(dc, RectRegion(box).Subtract(shape), RGB(0, 0, 0));
    if (state & DFCS_MONO) {
        Fill(dc, shape.Subtract(one), GetSysColor(COLOR_WINDOWFRAME));
        Fill(dc, one.Subtract(two), GetSysColor(COLOR_WINDOW));
    } else if (state & DFCS_FLAT) {
        Fill(dc, shape.Subtract(one), GetSysColor(COLOR_BTNSHADOW));
        Fill(dc, one.Subtract(two), GetSysColor(COLOR_BTNFACE));
    } else {
        Ring(dc, shape.Subtract(one), box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        Ring(dc, one.Subtract(two), box, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    bool grey = state & (DFCS_INACTIVE | DFCS_PUSHED);
    Fill(dc, two, GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    // The dot lies within the inside just filled, so it has to come last.
    if (state & DFCS_CHECKED) Fill(dc, dot, GetSysColor((state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
}

// ---- scroll parts -------------------------------------------------------------------------
enum class Dir { Up, Down, Left, Right };

// A filled triangle centred in r: base B (odd), depth B / 2 + 1.
void Arrow(DC* dc, const RECT& r, Dir dir, COLORREF c)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    // Makes the base about half the shorter side and odd, so that the tip is a single pixel. A 16
    // x 16 rectangle gives 6, raised to 7, and depth 4, with rows of 7, 5, 3 and 1 pixels. A
    // shorter side of 3 still gives one pixel; below that nothing is drawn.
    int b = (std::min(w, h) - 4) / 2;
    if (b % 2 == 0) ++b;
    if (b < 1) return;
    int depth = b / 2 + 1;
    bool vertical = dir == Dir::Up || dir == Dir::Down;
    int x0 = r.left + (w - (vertical ? b : depth)) / 2;
    int y0 = r.top + (h - (vertical ? depth : b)) / 2;
    for (int i = 0; i < depth; ++i) {
        int len = b - 2 * i;   // each step towards the tip is two pixels shorter
        // Step 0 is the base in each direction, so Up and Left start at the far side of the
        // triangle's box and work back.
        switch (dir) {
        case Dir::Up: Fill(dc, RECT{x0 + i, y0 + depth - 1 - i, x0 + i + len, y0 + depth - i}, c); break;
        case Dir::Down: Fill(dc, RECT{x0 + i, y0 + i, x0 + i + len, y0 + i + 1}, c); break;
        case Dir::Left: Fill(dc, RECT{x0 + depth - 1 - i, y0 + i, x0 + depth - i, y0 + i + len}, c); break;
        case Dir::Right: Fill(dc, RECT{x0 + i, y0 + i, x0 + i + 1, y0 + i + len}, c); break;
        }
    }
}

void ScrollArrow(DC* dc, RECT* rect, UINT state, Dir dir)
{
    RECT r = *rect;
    if (state & DFCS_PUSHED) Edge(dc, &r, BDR_RAISEDOUTER | BDR_RAISEDINNER, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
    else Edge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE | BF_ADJUST | EdgeStyle(state));
    // The arrow is centred in the full rectangle and not in what the edge left over; when pushed
    // it moves one pixel right and down.
    RECT glyph = *rect;
    if (state & DFCS_PUSHED) OffsetRect(&glyph, 1, 1);
    if (state & DFCS_INACTIVE) {
        // Embossed: a highlight copy one pixel right and down under the shadow.
        RECT shifted = glyph;
        OffsetRect(&shifted, 1, 1);
        Arrow(dc, shifted, dir, GetSysColor(COLOR_BTNHIGHLIGHT));
        Arrow(dc, glyph, dir, GetSysColor(COLOR_BTNSHADOW));
    } else {
        Arrow(dc, glyph, dir, GetSysColor(COLOR_BTNTEXT));
    }
    if (state & DFCS_ADJUSTRECT) *rect = r;
}

// Diagonal ridges from the bottom-right corner: highlight, shadow, shadow,
// face, repeated three times.
void SizeGrip(DC* dc, const RECT& r)
{
    Fill(dc, r, GetSysColor(COLOR_BTNFACE));
    int size = std::min(r.right - r.left, r.bottom - r.top);
    // n is the distance of a diagonal from the corner pixel, which keeps the face colour. Stopping
    // at size keeps each diagonal inside the square, and every fourth one is skipped because the
    // background already has its colour.
    for (int n = 1; n < size && n <= 12; ++n) {
        int k = (n - 1) % 4;
        if (k == 3) continue;
        COLORREF c = GetSysColor(k == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
        for (int i = 0; i <= n; ++i) Fill(dc, RECT{r.right - 1 - n + i, r.bottom - 1 - i, r.right - n + i, r.bottom - i}, c);
    }
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL DrawEdge(HDC h, RECT* rect, UINT edge, UINT flags)
{
    DC* dc = DCOf(h);
    if (!dc || !rect) return FALSE;
    Edge(dc, rect, edge, flags);
    return TRUE;
}

BOOL DrawFrameControl(HDC h, RECT* rect, UINT type, UINT state)
{
    DC* dc = DCOf(h);
    if (!dc || !rect) return FALSE;
    if (type == DFC_BUTTON) {
        // DFCS_BUTTONCHECK is 0 and cannot be tested for, so the check box is what remains after
        // push and radio; the three-state kind goes there too.
        if (state & DFCS_BUTTONPUSH) PushButton(dc, rect, state);
        else if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) RadioButton(dc, rect, state);
        else CheckBox(dc, rect, state);
        return TRUE;
    }
    if (type == DFC_SCROLL) {
        // The low byte names the scroll part; the state flags start at 0x100 and would otherwise
        // keep the cases from matching.
        switch (state & 0xFF) {
        case DFCS_SCROLLUP: ScrollArrow(dc, rect, state, Dir::Up); return TRUE;
        case DFCS_SCROLLDOWN:
        case DFCS_SCROLLCOMBOBOX: ScrollArrow(dc, rect, state, Dir::Down); return TRUE;
        case DFCS_SCROLLLEFT: ScrollArrow(dc, rect, state, Dir::Left); return TRUE;
        case DFCS_SCROLLRIGHT: ScrollArrow(dc, rect, state, Dir::Right); return TRUE;
        case DFCS_SCROLLSIZEGRIP:
        case DFCS_SCROLLSIZEGRIPRIGHT: SizeGrip(dc, *rect); return TRUE;
        default: return FALSE;
        }
    }
    return FALSE;
}

HBITMAP LoadBitmap(HINSTANCE, int id)
{
    if (id != OBM_CHECKBOXES) return nullptr;
    constexpr int cell = 13;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP sheet = CreateCompatibleBitmap(dc, 4 * cell, 3 * cell);
    HGDIOBJ old = SelectObject(dc, sheet);
    // Round radio buttons leave their corners alone: those stay white.
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all{0, 0, 4 * cell, 3 * cell};
    FillRect(dc, &all, white);
    DeleteObject(white);
    // Rows pick the kind of button and columns its state, and ORing them gives the state word. Row
    // 1, column 2 is a pushed, unchecked radio button at (26, 13, 39, 26).
    const UINT rows[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
    const UINT columns[4] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            RECT r{column * cell, row * cell, (column + 1) * cell, (row + 1) * cell};
            DrawFrameControl(dc, &r, DFC_BUTTON, rows[row] | columns[column]);
        }
    // Takes the sheet out of the DC before the DC goes, so the caller receives a bitmap that is
    // not selected anywhere and can delete it at once.
    SelectObject(dc, old);
    DeleteDC(dc);
    return sheet;
}
