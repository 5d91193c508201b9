/*
 * Draws control parts in one of three colour variants with plain GDI calls, and answers questions
 * about their sizes, margins, regions and colours. StartThemeProvider picks the state from the
 * environment and Offer registers the entry points by name under UxTheme.dll. OpenThemeData turns
 * a class list into a handle; the calls that take a handle and a part resolve both through Check
 * to a row of the Parts table. Colours are then worked out from that row, the state number and the
 * current variant. The state behind P() is shared by all of this and read afresh on each call, so
 * switching variant recolours handles that are already open.
 */
#include "platform/theme/Theme.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <set>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/HandleTable.h"
#include "platform/win/Kernel.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"

namespace {

// What a part's picture shows on top of its face.
enum Glyph {
    gNone,
    gCheck,      // tick when checked (states 5-8), a square when mixed (9-12)
    gRadio,      // dot when checked (states 5-8)
    gArrow,      // triangle; direction = (state - 1) / 4: up, down, left, right
    gGripH,      // three upright lines
    gGripV,      // three level lines
    gPlusMinus,  // plus in state 1, minus in state 2
    gChevron,    // up for the collapse part, down for the expand part
    gClose,      // a cross
};

// An ellipse fills the whole rectangle it is given and ignores Radius; only sRounded faces use it.
enum Shape { sRounded, sEllipse };

// One part of one class: everything the provider answers about it.
struct PartInfo {
    const char* Class;
    int Part;
    // MARGINS lists left, right, top, bottom, so {3, 3, 2, 3} in the Header rows means 2 at the
    // top and 3 on the other sides.
    MARGINS Content;   // insets of the content rectangle
    // Zero in a dimension means the part has no size of its own there, as with a group head that
    // is 25 high and as wide as its caller wants.
    SIZE TrueSize;
    SIZE MinSize;
    // DrawFace lowers this for small rectangles, so the table value is an upper limit there.
    int Radius;        // corner radius of the face; 0 for square corners
    Shape Form;
    Glyph Mark;
    // The default lets the table rows leave this out; the two gripper rows set it to false.
    bool Face = true;  // false: only the glyph is drawn (grippers)
};

// Part numbers are the visual-style definitions' numbers for these classes.
// Grippers 8 and 9 share one square size, whichever bar asks for which.
const PartInfo Parts[] = {
    {"Button", 1, {3, 3, 3, 3}, {8, 8}, {6, 6}, 3, sRounded, gNone},
    {"Button", 2, {0, 0, 0, 0}, {13, 13}, {13, 13}, 0, sEllipse, gRadio},
    {"Button", 3, {0, 0, 0, 0}, {13, 13}, {13, 13}, 0, sRounded, gCheck},
    {"ComboBox", 1, {1, 1, 1, 1}, {17, 20}, {9, 9}, 2, sRounded, gArrow},
    {"Edit", 0, {1, 1, 1, 1}, {0, 0}, {0, 0}, 0, sRounded, gNone},
    {"Edit", 1, {1, 1, 1, 1}, {0, 0}, {2, 2}, 0, sRounded, gNone},
    // The task pane: 1 its background, 5 a group's body, 8 and 12 the head of
    // a plain and of the special group (see PanelOf for their colours).
    {"ExplorerBar", 1, {0, 0, 0, 0}, {0, 0}, {0, 0}, 0, sRounded, gNone},
    {"ExplorerBar", 5, {1, 1, 1, 1}, {0, 0}, {2, 2}, 0, sRounded, gNone},
    {"ExplorerBar", 6, {0, 0, 0, 0}, {17, 17}, {17, 17}, 0, sEllipse, gChevron},
    {"ExplorerBar", 7, {0, 0, 0, 0}, {17, 17}, {17, 17}, 0, sEllipse, gChevron},
    {"ExplorerBar", 8, {10, 10, 0, 0}, {0, 25}, {0, 25}, 0, sRounded, gNone},
    {"ExplorerBar", 12, {10, 10, 0, 0}, {0, 25}, {0, 25}, 0, sRounded, gNone},
    {"Header", 1, {3, 3, 2, 3}, {0, 0}, {6, 6}, 0, sRounded, gNone},
    {"Header", 3, {3, 3, 2, 3}, {0, 0}, {6, 6}, 0, sRounded, gNone},
    {"ListView", 5, {1, 1, 1, 1}, {0, 0}, {2, 2}, 0, sRounded, gNone},
    {"ScrollBar", 1, {0, 0, 0, 0}, {17, 17}, {17, 17}, 2, sRounded, gArrow},
    {"ScrollBar", 2, {2, 2, 2, 2}, {8, 17}, {8, 8}, 2, sRounded, gNone},
    {"ScrollBar", 3, {2, 2, 2, 2}, {17, 8}, {8, 8}, 2, sRounded, gNone},
    {"ScrollBar", 4, {0, 0, 0, 0}, {0, 0}, {0, 0}, 0, sRounded, gNone},
    {"ScrollBar", 5, {0, 0, 0, 0}, {0, 0}, {0, 0}, 0, sRounded, gNone},
    {"ScrollBar", 6, {0, 0, 0, 0}, {0, 0}, {0, 0}, 0, sRounded, gNone},
    {"ScrollBar", 7, {0, 0, 0, 0}, {0, 0}, {0, 0}, 0, sRounded, gNone},
    {"ScrollBar", 8, {0, 0, 0, 0}, {8, 8}, {8, 8}, 0, sRounded, gGripH, false},
    {"ScrollBar", 9, {0, 0, 0, 0}, {8, 8}, {8, 8}, 0, sRounded, gGripV, false},
    {"Spin", 1, {0, 0, 0, 0}, {15, 10}, {7, 5}, 2, sRounded, gArrow},
    {"Spin", 2, {0, 0, 0, 0}, {15, 10}, {7, 5}, 2, sRounded, gArrow},
    {"Spin", 3, {0, 0, 0, 0}, {10, 15}, {5, 7}, 2, sRounded, gArrow},
    {"Spin", 4, {0, 0, 0, 0}, {10, 15}, {5, 7}, 2, sRounded, gArrow},
    // Tab items: 1 plain, 2 and 3 at the left and right end of a row, 4 alone
    // in one; 5 to 7 the same for the selected tab, which stands taller.
    {"Tab", 1, {2, 2, 2, 2}, {0, 0}, {6, 6}, 2, sRounded, gNone},
    {"Tab", 2, {2, 2, 2, 2}, {0, 0}, {6, 6}, 2, sRounded, gNone},
    {"Tab", 3, {2, 2, 2, 2}, {0, 0}, {6, 6}, 2, sRounded, gNone},
    {"Tab", 4, {2, 2, 2, 2}, {0, 0}, {6, 6}, 2, sRounded, gNone},
    {"Tab", 5, {2, 2, 2, 2}, {0, 0}, {6, 6}, 2, sRounded, gNone},
    {"Tab", 6, {2, 2, 2, 2}, {0, 0}, {6, 6}, 2, sRounded, gNone},
    {"Tab", 7, {2, 2, 2, 2}, {0, 0}, {6, 6}, 2, sRounded, gNone},
    {"Tab", 9, {1, 3, 1, 3}, {0, 0}, {4, 4}, 0, sRounded, gNone},
    // The body inside the pane: no border of its own (the pane has it).
    {"Tab", 10, {0, 0, 0, 0}, {0, 0}, {0, 0}, 0, sRounded, gNone},
    {"ToolBar", 1, {2, 2, 2, 2}, {0, 0}, {6, 6}, 2, sRounded, gNone},
    {"TrackBar", 1, {2, 2, 2, 2}, {0, 0}, {4, 4}, 0, sRounded, gNone},
    {"TreeView", 2, {0, 0, 0, 0}, {9, 9}, {9, 9}, 0, sRounded, gPlusMinus},
    {"Window", 19, {0, 0, 0, 0}, {13, 13}, {13, 13}, 2, sRounded, gClose},
};

// The classes the styles define, in the order of the table.
const char* const ClassNames[] = {"Button",    "ComboBox", "Edit", "ExplorerBar", "Header",   "ListView", "ScrollBar",
                                  "Spin",      "Tab",      "ToolBar", "TrackBar", "TreeView", "Window"};

// Holds the class only, no colours: what a handle draws depends on the provider's state at the
// time of the call, not at the time it was opened.
struct Theme {
    String Class;
};

// Open and Handles must change together. Open maps the handle values given to callers to raw
// pointers, and Handles keeps the objects behind those pointers alive.
struct Provider {
    TThemeProviderState State = TThemeProviderState::Absent;
    // True between StartThemeProvider and StopThemeProvider. Outside that span a state change is
    // recorded but the module registration is left alone.
    bool Offered = false;
    std::set<String> Withheld;   // upper-cased class names
    handles::Table<Theme> Open{handles::Tag::Theme};   // what callers hold
    std::vector<std::unique_ptr<Theme>> Handles;       // owns them
};

// Built on the first call, so it can be used no matter in which order the program's other static
// objects are set up.
Provider& P()
{
    static Provider p;
    return p;
}

// Relies on the order of TThemeProviderState: Absent and Classic come before Blue, and the
// coloured variants follow it. A new state must be placed on the right side of Blue.
bool StyleActive() { return P().State >= TThemeProviderState::Blue; }

// Callers take a null result to mean that the value is not an open handle.
Theme* FromHandle(HTHEME theme)
{
    return P().Open.Find(reinterpret_cast<uintptr_t>(theme));
}

// The class is compared exactly, case included, which works because OpenThemeData stores the
// table's own spelling and not the caller's. The result points into the constant table, so it
// outlives the handle.
const PartInfo* FindPart(const Theme* t, int part)
{
    for (const PartInfo& p : Parts)
        if (t->Class == p.Class && p.Part == part) return &p;
    return nullptr;
}

// ---- colours --------------------------------------------------------------------------

COLORREF Mix(COLORREF a, COLORREF b, int percentOfB)
{
    // Whole-number arithmetic that drops the fraction: 10 percent of a channel of 49 mixed into
    // 255 gives (255 * 90 + 49 * 10) / 100 = 234. percentOfB must stay within 0 to 100, or the
    // result may not fit a BYTE.
    auto ch = [&](BYTE x, BYTE y) { return static_cast<BYTE>((x * (100 - percentOfB) + y * percentOfB) / 100); };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

COLORREF Accent()
{
    switch (P().State) {
    case TThemeProviderState::Olive: return RGB(147, 160, 112);
    case TThemeProviderState::Silver: return RGB(165, 164, 189);
    // Also taken for Absent and Classic, so a handle left open after the style was switched off
    // still gets a colour to draw with.
    default: return RGB(49, 106, 197);
    }
}

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Grey = RGB(128, 128, 128);
// The hot colour does not follow the accent; it is the same in all three variants.
constexpr COLORREF Hot = RGB(248, 179, 48);

enum Look { lNormal, lHot, lPressed, lDisabled, lDefault, lSelected };

// How a state number looks; the numbering differs per part.
Look LookOf(const PartInfo& p, int state)
{
    int s = state;
    // Scroll bar arrows number their states in groups of four, one group per direction. State 6
    // becomes (6 - 1) % 4 + 1 = 2, hot, while DrawGlyph gets the direction from (6 - 1) / 4 = 1,
    // down.
    if (p.Mark == gArrow && p.Class == String("ScrollBar")) s = (state - 1) % 4 + 1;
    // Here the groups are unchecked, checked and mixed. State 12 becomes 4, disabled, and
    // DrawGlyph sees from the full number that it is mixed.
    if (p.Mark == gCheck || p.Mark == gRadio) s = (state - 1) % 4 + 1;
    // A tab item's third state is the selected tab, not a pressed one.
    if (p.Class == String("Tab") && p.Part != 9 && s == 3) return lSelected;
    // A tree glyph's two states are closed and opened, both at rest.
    if (p.Mark == gPlusMinus) return lNormal;
    switch (s) {
    case 2: return lHot;
    case 3: return lPressed;
    case 4: return lDisabled;
    // State 5 means different things: a tool button there looks hot, any other part that gets this
    // far gets the default look.
    case 5: return p.Class == String("ToolBar") ? lHot : lDefault;
    // Numbers outside the known range, zero included, look normal instead of failing.
    default: return lNormal;
    }
}

struct Colors {
    COLORREF Top, Bottom, Border, Text;
};

// Starts from the normal look and lets each case override only what differs. A pressed part
// therefore keeps the normal border, and only the disabled look changes the text colour.
Colors ColorsOf(const PartInfo& p, int state)
{
    const COLORREF a = Accent();
    Colors c{Mix(White, a, 10), Mix(White, a, 35), Mix(a, Black, 30), Black};
    switch (LookOf(p, state)) {
    case lHot:
        c.Top = Mix(White, Hot, 15);
        c.Bottom = Mix(White, Hot, 45);
        c.Border = Mix(Hot, Black, 20);
        break;
    case lPressed:
        c.Top = Mix(White, a, 45);
        c.Bottom = Mix(White, a, 70);
        break;
    case lDisabled:
        c.Top = c.Bottom = Mix(White, Grey, 15);
        c.Border = Mix(White, Grey, 50);
        c.Text = Mix(White, Grey, 70);
        break;
    case lDefault:
        // Only the border changes: the pure accent in place of the accent darkened by 30 percent
        // black.
        c.Border = a;
        break;
    case lSelected:
        c.Top = White;
        c.Bottom = Mix(White, a, 10);
        break;
    case lNormal:
        break;
    }
    return c;
}

// The task pane's panels and the tab body keep colours of their own in each
// variant rather than the accent's: either a gradient between two colours or
// a plain fill, perhaps a border, and the text drawn on them.
constexpr int TMT_GRADIENTCOLOR1 = 3810, TMT_GRADIENTCOLOR2 = 3811;

struct Panel {
    bool Gradient;   // Top to Bottom; else Top is the fill
    bool Down;       // the gradient runs down, else across
    COLORREF Top, Bottom;
    bool Bordered;
    COLORREF Border, Text;
};

// Tells which parts take their colours from PanelOf. Drawing, text and colour queries all ask here
// first, so a part added here changes in all three at once and also needs a case in PanelOf.
bool IsPanel(const PartInfo& p)
{
    if (p.Class == String("Tab")) return p.Part == 10;
    return p.Class == String("ExplorerBar") && (p.Part == 1 || p.Part == 5 || p.Part == 8 || p.Part == 12);
}

// Call it only for parts that IsPanel accepts; any other part number would fall through to the
// special group's head colours.
Panel PanelOf(const PartInfo& p)
{
    struct Row {
        COLORREF PaneTop, PaneBottom, Text, GroupBody, HeadLeft, HeadRight, SpecialLeft, SpecialRight;
    };
    static const Row Blue{RGB(123, 162, 231), RGB(99, 117, 214), RGB(33, 93, 198),   RGB(214, 223, 247),
                          RGB(255, 255, 255), RGB(198, 211, 247), RGB(0, 73, 181),  RGB(41, 93, 206)};
    static const Row Olive{RGB(204, 217, 173), RGB(165, 189, 132), RGB(86, 102, 45),   RGB(246, 246, 236),
                           RGB(255, 252, 236), RGB(224, 231, 184), RGB(119, 140, 64), RGB(150, 168, 103)};
    static const Row Silver{RGB(196, 200, 212), RGB(177, 179, 200), RGB(63, 61, 61),    RGB(240, 241, 245),
                            RGB(255, 255, 255), RGB(214, 215, 224), RGB(119, 119, 146), RGB(180, 182, 199)};
    // Any state other than Olive and Silver gets the Blue row, matching the default in Accent.
    const Row& r = P().State == TThemeProviderState::Olive    ? Olive
                   : P().State == TThemeProviderState::Silver ? Silver
                                                              : Blue;
    // The tab body has no row of its own: it runs from white down to a light tint of the current
    // accent.
    if (p.Class == String("Tab")) return {true, true, White, Mix(White, Accent(), 8), false, White, Black};
    switch (p.Part) {
    case 1: return {true, true, r.PaneTop, r.PaneBottom, false, White, r.Text};
    // The body's border takes the left colour of the plain head, so the two join up. Top and
    // Bottom are equal because only Top is used for a plain fill.
    case 5: return {false, false, r.GroupBody, r.GroupBody, true, r.HeadLeft, r.Text};
    case 8: return {true, false, r.HeadLeft, r.HeadRight, false, White, r.Text};
    default: return {true, false, r.SpecialLeft, r.SpecialRight, false, White, White};
    }
}

// A panel's colour property; E_NOTFOUND for one it does not have.
HRESULT PanelColor(const PartInfo& p, int propId, COLORREF* color)
{
    const Panel panel = PanelOf(p);
    switch (propId) {
    case TMT_BORDERCOLOR:
        // The output is written only on success; on E_NOTFOUND the caller's variable keeps its old
        // value.
        if (!panel.Bordered) return E_NOTFOUND;
        *color = panel.Border;
        return S_OK;
    case TMT_FACEFILLCOLOR:
    case TMT_FILLCOLOR:
        // A panel has either a fill colour or two gradient colours, never both, so a caller can
        // tell from the result which kind it is.
        if (panel.Gradient) return E_NOTFOUND;
        *color = panel.Top;
        return S_OK;
    case TMT_GRADIENTCOLOR1:
    case TMT_GRADIENTCOLOR2:
        if (!panel.Gradient) return E_NOTFOUND;
        *color = propId == TMT_GRADIENTCOLOR1 ? panel.Top : panel.Bottom;
        return S_OK;
    case TMT_TEXTCOLOR: *color = panel.Text; return S_OK;
    default: return E_NOTFOUND;
    }
}

// ---- drawing --------------------------------------------------------------------------

void Fill(HDC dc, int l, int t, int r, int b, COLORREF color)
{
    // Callers count on empty rectangles being dropped: in a face one or two pixels wide, DrawFace
    // asks for a middle strip with no width.
    if (l >= r || t >= b) return;
    RECT rc{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// How far row y (0 = top) of a rounded shape of height h stays inside each side.
int CornerInset(int radius, int y, int h)
{
    if (radius <= 0) return 0;
    // Distance to the nearer of the top and bottom edges, which makes the lower corners mirror the
    // upper ones.
    const int fromEdge = std::min(y, h - 1 - y);
    if (fromEdge >= radius) return 0;
    // Measures from the middle of the pixel row, hence the half. With radius 3, row 0 has dy =
    // 2.5, the root of 9 - 6.25 is about 1.66 and rounds to 2, so the inset is 1. Row 1 has dy =
    // 1.5, the root rounds to 3 and the inset is 0.
    const double dy = radius - fromEdge - 0.5;
    return radius - static_cast<int>(std::floor(std::sqrt(radius * radius - dy * dy) + 0.5));
}

// A face filled top to bottom from c.Top to c.Bottom, one colour per row, with
// a one-pixel border that follows the corners.
void DrawFace(HDC dc, const RECT& r, const PartInfo& p, const Colors& c)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    if (p.Form == sEllipse) {
        // An ellipse gets one flat colour halfway between the two, not a gradient by rows.
        HBRUSH brush = CreateSolidBrush(Mix(c.Top, c.Bottom, 50));
        HPEN pen = CreatePen(PS_SOLID, 1, c.Border);
        HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        // The old objects go back first, because GDI must not delete a brush or pen while it is
        // selected into a device context.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
        return;
    }
    // Keeps the corners from overlapping in small faces: a 3 by 3 face with radius 2 is drawn with
    // radius 1.
    const int radius = std::min({p.Radius, w / 2, h / 2});
    for (int y = 0; y < h; ++y) {
        const int inset = CornerInset(radius, y, h);
        const int left = r.left + inset, right = r.right - inset;
        const bool edgeRow = y == 0 || y == h - 1;
        // A one-row face would divide by zero without the test. With 21 rows, row 10 gets 10 * 100
        // / 20 = 50 percent of the bottom colour.
        const COLORREF row = h == 1 ? c.Top : Mix(c.Top, c.Bottom, y * 100 / (h - 1));
        if (edgeRow) {
            Fill(dc, left, r.top + y, right, r.top + y + 1, c.Border);
        } else {
            // The side borders start at this row's inset, which is what makes the outline follow
            // the rounded corners.
            Fill(dc, left, r.top + y, left + 1, r.top + y + 1, c.Border);
            Fill(dc, left + 1, r.top + y, right - 1, r.top + y + 1, row);
            Fill(dc, right - 1, r.top + y, right, r.top + y + 1, c.Border);
        }
    }
}

// A panel: one colour per row (down) or per column (across), from the first
// colour at the first line to the second at the last; then its border.
void DrawPanel(HDC dc, const RECT& r, const Panel& panel)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    const int n = panel.Down ? h : w;
    for (int i = 0; i < n; ++i) {
        const COLORREF c = !panel.Gradient || n == 1 ? panel.Top : Mix(panel.Top, panel.Bottom, i * 100 / (n - 1));
        if (panel.Down)
            Fill(dc, r.left, r.top + i, r.right, r.top + i + 1, c);
        else
            Fill(dc, r.left + i, r.top, r.left + i + 1, r.bottom, c);
    }
    // The border comes last because the fill above covers the full rectangle, edges included.
    if (!panel.Bordered) return;
    Fill(dc, r.left, r.top, r.right, r.top + 1, panel.Border);
    Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, panel.Border);
    Fill(dc, r.left, r.top, r.left + 1, r.bottom, panel.Border);
    Fill(dc, r.right - 1, r.top, r.right, r.bottom, panel.Border);
}

void Triangle(HDC dc, int cx, int cy, int dir, COLORREF color)
{
    // dir: 0 up, 1 down, 2 left, 3 right; a 7-pixel base, 4 rows deep. Row i
    // is i rows from the base towards the tip: the base lies on the side the
    // arrow points away from.
    for (int i = 0; i < 4; ++i) {
        // Half the width without the centre pixel: rows of 7, 5, 3 and 1 pixels. Pointing up, the
        // base lies at cy + 1 and the tip at cy - 2.
        const int half = 3 - i;
        switch (dir) {
        case 0: Fill(dc, cx - half, cy + 1 - i, cx + half + 1, cy + 2 - i, color); break;
        case 1: Fill(dc, cx - half, cy - 2 + i, cx + half + 1, cy - 1 + i, color); break;
        case 2: Fill(dc, cx + 1 - i, cy - half, cx + 2 - i, cy + half + 1, color); break;
        default: Fill(dc, cx - 2 + i, cy - half, cx - 1 + i, cy + half + 1, color); break;
        }
    }
}

void DrawGlyph(HDC dc, const RECT& r, const PartInfo& p, int state, const Colors& c)
{
    // For an odd size this is the true middle pixel: a 13 by 13 box at the origin gives 6. Glyphs
    // are built symmetrically around it, so the odd sizes in the table centre exactly.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (p.Mark) {
    case gNone: break;
    case gCheck:
        // The mixed states must be tested first, since they would also pass the test for checked.
        if (state >= 9) {
            Fill(dc, cx - 3, cy - 3, cx + 4, cy + 4, c.Text);
        } else if (state >= 5) {
            // A tick: down-right three rows, then up-right four, two pixels thick.
            for (int i = 0; i < 7; ++i) {
                const int x = cx - 3 + i;
                // Relative to cy, the seven columns start at -1, 0, 1, 0, -1, -2 and -3.
                const int y = i < 3 ? cy - 1 + i : cy + 1 - (i - 2);
                Fill(dc, x, y, x + 1, y + 2, c.Text);
            }
        }
        break;
    case gRadio:
        if (state >= 5) Fill(dc, cx - 2, cy - 2, cx + 3, cy + 3, c.Text);
        break;
    case gArrow: {
        // Spin parts point up, down, right and left.
        static const int spinDirections[] = {0, 1, 3, 2};
        // The clamp keeps odd scroll bar states within the four directions. The Spin index is in
        // range because the table has only Spin parts 1 to 4. What remains, the combo box button,
        // points down.
        const int dir = p.Class == String("ScrollBar") ? std::clamp((state - 1) / 4, 0, 3)
                        : p.Class == String("Spin")    ? spinDirections[p.Part - 1]
                                                       : 1;
        Triangle(dc, cx, cy, dir, c.Text);
        break;
    }
    case gGripH:
        for (int i = -2; i <= 2; i += 2) Fill(dc, cx + i, r.top + 1, cx + i + 1, r.bottom - 1, c.Border);
        break;
    case gGripV:
        for (int i = -2; i <= 2; i += 2) Fill(dc, r.left + 1, cy + i, r.right - 1, cy + i + 1, c.Border);
        break;
    case gPlusMinus:
        // The level stroke is shared by both signs; the upright one turns the minus into a plus.
        Fill(dc, cx - 2, cy, cx + 3, cy + 1, c.Text);
        if (state == 1) Fill(dc, cx, cy - 2, cx + 1, cy + 3, c.Text);
        break;
    case gChevron:
        Triangle(dc, cx, cy, p.Part == 6 ? 0 : 1, c.Text);
        break;
    case gClose:
        for (int i = -3; i <= 3; ++i) {
            Fill(dc, cx + i, cy + i, cx + i + 1, cy + i + 1, c.Text);
            Fill(dc, cx + i, cy - i, cx + i + 1, cy - i + 1, c.Text);
        }
        break;
    }
}

// Common first step of the calls that take a handle and a part. A value that is not an open handle
// gives E_HANDLE; an open class without that part gives E_NOTFOUND. On S_OK, info points to the
// row and can be used without a null test.
HRESULT Check(HTHEME theme, int part, const PartInfo** info)
{
    Theme* t = FromHandle(theme);
    if (!t) return E_HANDLE;
    *info = FindPart(t, part);
    return *info ? S_OK : E_NOTFOUND;
}

String Narrow(const wchar_t* text, int count)
{
    String out;
    // A negative count means text ends at its zero; otherwise exactly count characters are read,
    // and a zero among them does not stop the loop.
    for (int i = 0; count < 0 ? text[i] != 0 : i < count; ++i) rtl_utf8::Append(out, static_cast<char32_t>(text[i]));
    return out;
}

// Copies text into a caller's buffer of max characters, cut to fit.
void CopyOut(wchar_t* buffer, int max, const wchar_t* text)
{
    // A null or empty buffer is skipped, so a caller of GetCurrentThemeName can leave out the
    // names it does not want.
    if (!buffer || max <= 0) return;
    // One place is kept for the closing zero: a buffer of 5 gets "Norm" from "NormalSize".
    const int n = std::min<int>(static_cast<int>(std::wcslen(text)), max - 1);
    std::wmemcpy(buffer, text, n);
    buffer[n] = 0;
}

void CloseAll()
{
    // The table goes first, so it never holds pointers to objects that are already freed.
    P().Open.Clear();
    P().Handles.clear();
}

}  // namespace

// ---- entry points ---------------------------------------------------------------------

namespace ThemeProvider {

// Takes the first name in a list separated by semicolons that is a known class and not withheld.
// Each success creates a new Theme, so each handle needs its own CloseThemeData. Null means no
// style is active or no name fits, and the caller then has to draw the control itself.
HTHEME OpenThemeData(HWND, const wchar_t* classList)
{
    if (!StyleActive() || !classList) return nullptr;
    const String list = Narrow(classList, -1);
    size_t start = 0;
    // The <= lets an empty list or an empty last item go round once harmlessly; start then becomes
    // size + 1 and ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == String::npos) end = list.size();
        String name = list.substr(start, end - start);
        // A name of nothing but blanks is emptied here. In the next line find_last_not_of then
        // returns npos, and adding 1 wraps to 0, which is a valid position in an empty string.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        for (const char* known : ClassNames) {
            // A withheld class is passed over, not refused, so a later name in the list can still
            // be used.
            if (!SameText(name, known) || P().Withheld.count(UpperCase(known))) continue;
            auto theme = std::make_unique<Theme>();
            theme->Class = known;
            const uintptr_t handle = P().Open.Add(theme.get());
            P().Handles.push_back(std::move(theme));
            return reinterpret_cast<HTHEME>(handle);
        }
        start = end + 1;
    }
    return nullptr;
}

HRESULT CloseThemeData(HTHEME theme)
{
    Theme* t = FromHandle(theme);
    if (!t) return E_HANDLE;
    // The handle leaves the table before its object is freed below, so no lookup can reach the
    // freed object.
    P().Open.Remove(reinterpret_cast<uintptr_t>(theme));
    auto& h = P().Handles;
    // The result of the search is erased untested. This relies on OpenThemeData having put an
    // owner in Handles for each entry in the table.
    h.erase(std::find_if(h.begin(), h.end(), [t](const auto& p) { return p.get() == t; }));
    return S_OK;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    const PartInfo* p = nullptr;
    if (HRESULT hr = Check(theme, part, &p); hr != S_OK) return hr;
    if (!rect) return E_INVALIDARG;
    // Undoes the clip region below at the end, so the caller's device context comes back as it
    // was.
    const int saved = SaveDC(dc);
    if (clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    const Colors c = ColorsOf(*p, state);
    if (IsPanel(*p))
        DrawPanel(dc, *rect, PanelOf(*p));
    else if (p->Face)
        DrawFace(dc, *rect, *p, c);
    // Runs for panels too, but their table rows carry gNone, so nothing is drawn over them.
    DrawGlyph(dc, *rect, *p, state, c);
    RestoreDC(dc, saved);
    return S_OK;
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int count, DWORD flags,
                      DWORD, const RECT* rect)
{
    const PartInfo* p = nullptr;
    if (HRESULT hr = Check(theme, part, &p); hr != S_OK) return hr;
    if (!text || !rect) return E_INVALIDARG;
    // DrawText gets a pointer to this copy, so the caller's const rectangle cannot change.
    RECT r = *rect;
    const COLORREF oldColor = SetTextColor(dc, IsPanel(*p) ? PanelOf(*p).Text : ColorsOf(*p, state).Text);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, Narrow(text, count), &r, flags);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    return S_OK;
}

// Shrinks bounds by the table's insets, whatever the state. A push button with bounds 0, 0, 75, 25
// and insets of 3 gives 3, 3, 72, 22.
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC, int part, int, const RECT* bounds, RECT* content)
{
    const PartInfo* p = nullptr;
    if (HRESULT hr = Check(theme, part, &p); hr != S_OK) return hr;
    if (!bounds || !content) return E_INVALIDARG;
    *content = RECT{bounds->left + p->Content.cxLeftWidth, bounds->top + p->Content.cyTopHeight,
                    bounds->right - p->Content.cxRightWidth, bounds->bottom - p->Content.cyBottomHeight};
    return S_OK;
}

HRESULT GetThemePartSize(HTHEME theme, HDC, int part, int, const RECT* rect, THEMESIZE kind, SIZE* size)
{
    const PartInfo* p = nullptr;
    if (HRESULT hr = Check(theme, part, &p); hr != S_OK) return hr;
    if (!size) return E_INVALIDARG;
    switch (kind) {
    case TS_MIN: *size = p->MinSize; break;
    case TS_TRUE: *size = p->TrueSize; break;
    case TS_DRAW:
        *size = rect ? SIZE{rect->right - rect->left, rect->bottom - rect->top} : p->TrueSize;
        break;
    default: return E_INVALIDARG;
    }
    return S_OK;
}

// The region matches the outline of the face: ellipse, rounded or plain rectangle. The caller owns
// the new region and must delete it.
HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC, int part, int, const RECT* rect, HRGN* region)
{
    const PartInfo* p = nullptr;
    if (HRESULT hr = Check(theme, part, &p); hr != S_OK) return hr;
    if (!rect || !region) return E_INVALIDARG;
    if (p->Form == sEllipse)
        *region = CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
    else if (p->Radius > 0)
        *region = CreateRoundRectRgn(rect->left, rect->top, rect->right + 1, rect->bottom + 1, 2 * p->Radius,
                                     2 * p->Radius);
    else
        *region = CreateRectRgnIndirect(rect);
    return S_OK;
}

// Draws a one-pixel line on each side named in flags, in the border colour of the part's state;
// the edge style argument is not used.
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* dest, UINT, UINT flags, RECT* content)
{
    const PartInfo* p = nullptr;
    if (HRESULT hr = Check(theme, part, &p); hr != S_OK) return hr;
    if (!dest) return E_INVALIDARG;
    const COLORREF border = ColorsOf(*p, state).Border;
    const RECT& r = *dest;
    if (flags & BF_LEFT) Fill(dc, r.left, r.top, r.left + 1, r.bottom, border);
    if (flags & BF_TOP) Fill(dc, r.left, r.top, r.right, r.top + 1, border);
    if (flags & BF_RIGHT) Fill(dc, r.right - 1, r.top, r.right, r.bottom, border);
    if (flags & BF_BOTTOM) Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, border);
    if (content)
        *content = RECT{r.left + ((flags & BF_LEFT) ? 1 : 0), r.top + ((flags & BF_TOP) ? 1 : 0),
                        r.right - ((flags & BF_RIGHT) ? 1 : 0), r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)};
    return S_OK;
}

// True where the background leaves pixels of its rectangle unpainted: outside an ellipse, at
// rounded corners, or around a gripper's lines. The caller then has to paint what lies behind
// first. A bad handle or unknown part counts as opaque.
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int)
{
    const PartInfo* p = nullptr;
    if (Check(theme, part, &p) != S_OK) return FALSE;
    return p->Form == sEllipse || p->Radius > 0 || !p->Face;
}

// Fills with the system's button face colour and does not ask the parent window, whatever that
// window really shows.
HRESULT DrawThemeParentBackground(HWND, HDC dc, const RECT* rect)
{
    if (!rect) return E_INVALIDARG;
    Fill(dc, rect->left, rect->top, rect->right, rect->bottom, GetSysColor(COLOR_BTNFACE));
    return S_OK;
}

HRESULT GetThemeColor(HTHEME theme, int part, int state, int propId, COLORREF* color)
{
    const PartInfo* p = nullptr;
    if (HRESULT hr = Check(theme, part, &p); hr != S_OK) return hr;
    if (!color) return E_INVALIDARG;
    // Must come before ColorsOf: panels have fixed colours per variant and no states, and only
    // they answer the gradient properties.
    if (IsPanel(*p)) return PanelColor(*p, propId, color);
    const Colors c = ColorsOf(*p, state);
    switch (propId) {
    case TMT_FACEFILLCOLOR:
    // A single colour has to stand for the gradient, so this is the halfway mix that DrawFace also
    // uses for ellipses.
    case TMT_FILLCOLOR: *color = Mix(c.Top, c.Bottom, 50); break;
    case TMT_BORDERCOLOR: *color = c.Border; break;
    case TMT_TEXTCOLOR: *color = c.Text; break;
    default: return E_NOTFOUND;
    }
    return S_OK;
}

BOOL IsThemeActive()
{
    return StyleActive();
}

HRESULT GetCurrentThemeName(wchar_t* fileName, int maxFileChars, wchar_t* colorName, int maxColorChars,
                            wchar_t* sizeName, int maxSizeChars)
{
    if (!StyleActive()) return E_FAIL;
    const wchar_t* color = P().State == TThemeProviderState::Olive    ? L"HomeStead"
                           : P().State == TThemeProviderState::Silver ? L"Metallic"
                                                                      : L"NormalColor";
    CopyOut(fileName, maxFileChars, L"themes/Luna/Luna.msstyles");
    CopyOut(colorName, maxColorChars, color);
    CopyOut(sizeName, maxSizeChars, L"NormalSize");
    return S_OK;
}

}  // namespace ThemeProvider

// ---- the provider ----------------------------------------------------------------------

namespace {

using namespace ThemeProvider;

// Makes the registration follow the state. In Classic the module can still be found, but
// IsThemeActive says no and OpenThemeData returns null; in Absent the module itself is gone.
void Offer()
{
    if (P().State == TThemeProviderState::Absent) {
        UnregisterModule("UxTheme.dll");
        return;
    }
    // The casts drop the types, so callers must cast each pointer back to the same signature. The
    // compiler will not notice if a function here changes its parameters.
    RegisterModule("UxTheme.dll",
                   {
                       {"OpenThemeData", reinterpret_cast<FARPROC>(&OpenThemeData)},
                       {"CloseThemeData", reinterpret_cast<FARPROC>(&CloseThemeData)},
                       {"DrawThemeBackground", reinterpret_cast<FARPROC>(&DrawThemeBackground)},
                       {"DrawThemeText", reinterpret_cast<FARPROC>(&DrawThemeText)},
                       {"GetThemeBackgroundContentRect", reinterpret_cast<FARPROC>(&GetThemeBackgroundContentRect)},
                       {"GetThemePartSize", reinterpret_cast<FARPROC>(&GetThemePartSize)},
                       {"GetThemeBackgroundRegion", reinterpret_cast<FARPROC>(&GetThemeBackgroundRegion)},
                       {"DrawThemeEdge", reinterpret_cast<FARPROC>(&DrawThemeEdge)},
                       {"IsThemeBackgroundPartiallyTransparent",
                        reinterpret_cast<FARPROC>(&IsThemeBackgroundPartiallyTransparent)},
                       {"DrawThemeParentBackground", reinterpret_cast<FARPROC>(&DrawThemeParentBackground)},
                       {"GetThemeColor", reinterpret_cast<FARPROC>(&GetThemeColor)},
                       {"IsThemeActive", reinterpret_cast<FARPROC>(&IsThemeActive)},
                       {"GetCurrentThemeName", reinterpret_cast<FARPROC>(&GetCurrentThemeName)},
                   });
}

TThemeProviderState StateFromEnvironment()
{
    const char* value = std::getenv("LORVANE_THEME");
    if (!value || !*value) return TThemeProviderState::Blue;
    const String names[] = {"absent", "classic", "blue", "olive", "silver"};
    // The index is cast straight to the state, so the names above must stay in the order of the
    // enum. Case does not matter: "Olive" matches index 3.
    for (int i = 0; i < 5; ++i)
        if (SameText(value, names[i])) return static_cast<TThemeProviderState>(i);
    throw EInvalidArgument(String("LORVANE_THEME is \"") + value +
                           "\": it must be absent, classic, blue, olive or silver");
}

}  // namespace

// Throws EInvalidArgument on an unknown name, before the state, the withheld classes or the
// registration are touched.
void StartThemeProvider()
{
    P().State = StateFromEnvironment();
    P().Withheld.clear();
    Offer();
    P().Offered = true;
}

// Takes the entry points away before the handles are freed. Handles still held by callers are void
// afterwards, and no message announces it.
void StopThemeProvider()
{
    UnregisterModule("UxTheme.dll");
    CloseAll();
    P().Withheld.clear();
    P().Offered = false;
    P().State = TThemeProviderState::Absent;
}

TThemeProviderState GetThemeProviderState()
{
    return P().State;
}

void SetThemeProviderState(TThemeProviderState state)
{
    // Setting the current state again sends no messages, which spares the windows a needless
    // repaint.
    if (state == P().State) return;
    // Taken before the change, so that leaving a style is announced as well as entering one. Blue
    // to Classic broadcasts; Absent to Classic does not, as no style is active on either side.
    const bool wasActive = StyleActive();
    P().State = state;
    if (P().Offered) Offer();
    // Handles of a style that went stay open but draw in the new colours;
    // callers reopen them when they hear of the change.
    if (wasActive || StyleActive()) {
        BroadcastSystemMessage(WM_THEMECHANGED, 0, 0);
        BroadcastSystemMessage(WM_SYSCOLORCHANGE, 0, 0);
    }
}

// Only later calls of OpenThemeData are affected; handles already open for the class keep working.
// Names are stored in upper case because OpenThemeData looks them up that way, so the caller's
// spelling does not matter. Starting or stopping the provider clears the set.
void WithholdThemeClass(const String& className, bool withhold)
{
    if (withhold)
        P().Withheld.insert(UpperCase(className));
    else
        P().Withheld.erase(UpperCase(className));
}
