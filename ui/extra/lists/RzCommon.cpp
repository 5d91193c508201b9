// The list controls' drawing routines.
#include "ui/extra/lists/RzCommon.h"

#include <algorithm>
#include <cmath>

#include "platform/theme/Theme.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"

namespace {

// Draws control frames and flat check boxes on a canvas, and supplies the colour, theme and font
// values that go with them. The frame routines build on DrawFrameLines, which draws one pixel per
// chosen side and returns the smaller rectangle, so a second ring is drawn by passing that result
// back in. PaintControlFrame picks between system colours and shades of the control's own colour;
// the shades come from a round trip through hue, lightness and saturation. Nothing is kept between
// calls except what is left in the canvas's pen and brush.
constexpr TColor kClNone = static_cast<TColor>(0x1FFFFFFF);

// GDI's LineTo leaves out the end point, so x2 is exclusive, like the right edge of a rectangle: 0
// to 10 paints pixels 0 to 9.
void HLine(TCanvas* c, int x1, int x2, int y, TColor colour)
{
    c->GetPen()->SetColor(colour);
    c->MoveTo(x1, y);
    c->LineTo(x2, y);
}

void VLine(TCanvas* c, int x, int y1, int y2, TColor colour)
{
    c->GetPen()->SetColor(colour);
    c->MoveTo(x, y1);
    c->LineTo(x, y2);
}

// The etched two-pixel line of the groove and bump styles.
TRect DrawEtched(TCanvas* c, TRect r, TColor dark, TColor light, TSides sides)
{
    // The light frame is shifted one pixel right and down from the dark one. Neither reaches the
    // upper-right and lower-left corner pixels, and where a side is missing the line next to it
    // stops one pixel short of the edge. The single pixels set below fill those gaps.
    const bool L = sides.Contains(sdLeft), T = sides.Contains(sdTop), R = sides.Contains(sdRight),
               B = sides.Contains(sdBottom);
    auto px = [c](int x, int y, TColor colour) { c->SetPixel(x, y, colour); };
    if (R) px(r.right - 1, r.top, light);
    if (T && !R) px(r.right - 1, r.top, dark);
    if (B) px(r.left, r.bottom - 1, light);
    if (L && !B) px(r.left, r.bottom - 1, dark);
    if (T && !L) px(r.left, r.top + 1, light);
    if (L && !T) px(r.left + 1, r.top, light);
    if (B && !R) px(r.right - 1, r.bottom - 2, dark);
    if (R && !B) px(r.right - 2, r.bottom - 1, dark);
    DrawFrameLines(c, Rect(r.left + 1, r.top + 1, r.right, r.bottom), light, light, sides);
    // Dark comes after light because the two shifted frames cross near the corners, and there the
    // dark line has to win.
    DrawFrameLines(c, Rect(r.left, r.top, r.right - 1, r.bottom - 1), dark, dark, sides);
    if (L) r.left += 2;
    if (T) r.top += 2;
    if (R) r.right -= 2;
    if (B) r.bottom -= 2;
    return r;
}

// One channel as a function of hue, with h in turns: a ramp from m1 to m2 over the first sixth, m2
// up to a half, a ramp back down until two thirds, then m1. At h = 1/12 the result is halfway
// between the two.
double HueToChannel(double m1, double m2, double h)
{
    // The caller shifts the hue by a third either way for red and blue, so h can leave 0..1 and is
    // wrapped by one turn.
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    if (6 * h < 1) return m1 + (m2 - m1) * h * 6;
    if (2 * h < 1) return m2;
    if (3 * h < 2) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
}

}  // namespace

THlsTriple ColorToHlsTriple(TColor Color)
{
    // Resolves system colours such as clWindow to real RGB values before the channels are taken
    // apart.
    const COLORREF c = ColorToRGB(Color);
    const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double h = 0, s = 0;
    const double l = (mx + mn) / 2;
    // Greys have no spread between channels; they keep hue and saturation 0, and the divisions by
    // d are avoided. Pure red gives hue 0, saturation 240 and lightness 120.
    if (mx != mn) {
        const double d = mx - mn;
        s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
        h /= 6;
        // With red the largest channel and blue above green the hue comes out negative. Red 1,
        // green 0, blue 0.5 gives -1/12, which wraps to 11/12 and is stored as 220.
        if (h < 0) h += 1;
    }
    return {static_cast<uint8_t>(std::lround(h * 240)), static_cast<uint8_t>(std::lround(s * 240)),
            static_cast<uint8_t>(std::lround(l * 240))};
}

TColor HlsTripleToColor(uint8_t Hue, uint8_t Saturation, uint8_t Lightness)
{
    const double h = Hue / 239.0, s = Saturation / 240.0, l = Lightness / 240.0;
    double r, g, b;
    if (s == 0) {
        r = g = b = l;
    } else {
        const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
        const double m1 = 2 * l - m2;
        if (m2 == 0) return clBlack;
        r = HueToChannel(m1, m2, h + 1.0 / 3);
        g = HueToChannel(m1, m2, h);
        b = HueToChannel(m1, m2, h - 1.0 / 3);
    }
    // A lightness above 240 makes the channels exceed 1. The cap turns them into 255, so such a
    // colour ends as plain white.
    auto ch = [](double v) { return static_cast<int>(std::lround(std::min(v, 1.0) * 255)); };
    return static_cast<TColor>(RGB(ch(r), ch(g), ch(b)));
}

TColor ReduceLightness(TColor Color, int Amount)
{
    THlsTriple t = ColorToHlsTriple(Color);
    // Stops at 0, since a negative lightness would wrap round in the byte. White less 50 goes from
    // 240 to 190, a grey of 202 in each channel.
    return HlsTripleToColor(t.Hue, t.Saturation, static_cast<uint8_t>(std::max(0, t.Lightness - Amount)));
}

TColor RaiseLightness(TColor Color, int Amount)
{
    THlsTriple t = ColorToHlsTriple(Color);
    // The limit is what a byte holds, not the 240 of the scale; HlsTripleToColor caps the excess.
    // Lightness 200 raised by 100 is stored as 255 and comes back white.
    return HlsTripleToColor(t.Hue, t.Saturation, static_cast<uint8_t>(std::min(255, t.Lightness + Amount)));
}

TRect DrawFrameLines(TCanvas* Canvas, TRect R, TColor UpperLeft, TColor LowerRight, TSides Sides)
{
    Canvas->GetPen()->SetWidth(1);
    // The drawing order settles the corners: right and bottom come last, so with all sides on the
    // upper-right and lower-left pixels take the LowerRight colour.
    if (Sides.Contains(sdLeft) && UpperLeft != kClNone) VLine(Canvas, R.left, R.top, R.bottom, UpperLeft);
    if (Sides.Contains(sdTop) && UpperLeft != kClNone) HLine(Canvas, R.left, R.right, R.top, UpperLeft);
    if (Sides.Contains(sdRight) && LowerRight != kClNone) VLine(Canvas, R.right - 1, R.top, R.bottom, LowerRight);
    if (Sides.Contains(sdBottom) && LowerRight != kClNone) HLine(Canvas, R.left, R.right, R.bottom - 1, LowerRight);
    // A side left undrawn because its colour is kClNone still takes its pixel off the rectangle;
    // only a side missing from Sides does not.
    if (Sides.Contains(sdLeft)) ++R.left;
    if (Sides.Contains(sdTop)) ++R.top;
    if (Sides.Contains(sdRight)) --R.right;
    if (Sides.Contains(sdBottom)) --R.bottom;
    return R;
}

TRect DrawFrameRings(TCanvas* Canvas, TRect R, TColor UpperLeft, TColor LowerRight, TSides Sides, int Count)
{
    for (int i = 0; i < Count; ++i) R = DrawFrameLines(Canvas, R, UpperLeft, LowerRight, Sides);
    return R;
}

TRect DrawBoxOutline(TCanvas* Canvas, const TRect& R, TColor Color)
{
    return DrawFrameLines(Canvas, R, Color, Color, AllSides());
}

TRect DrawStyledFrame(TCanvas* Canvas, const TRect& R, TFrameStyle Style, TSides Sides)
{
    // The first pair of colours is the outer ring, the second pair the ring just inside it, each
    // as upper-left then lower-right.
    auto two = [&](TColor a, TColor b, TColor c, TColor d) {
        return DrawFrameLines(Canvas, DrawFrameLines(Canvas, R, a, b, Sides), c, d, Sides);
    };
    switch (Style) {
    case fsNone: return R;
    case fsFlat: return DrawFrameLines(Canvas, R, cl3DDkShadow, cl3DDkShadow, Sides);
    case fsStatus: return DrawFrameLines(Canvas, R, clBtnShadow, clBtnHighlight, Sides);
    case fsPopup: return DrawFrameLines(Canvas, R, clBtnHighlight, clBtnShadow, Sides);
    case fsLowered: return two(clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight);
    case fsRaised: return two(cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow);
    case fsButtonDown: return two(clBtnText, clBtnText, clBtnShadow, clBtnShadow);
    case fsButtonUp: return two(clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow);
    case fsFlatBold: return DrawFrameRings(Canvas, R, clBtnShadow, clBtnShadow, Sides, 2);
    case fsGroove: return DrawEtched(Canvas, R, clBtnShadow, clBtnHighlight, Sides);
    case fsBump: return DrawEtched(Canvas, R, clBtnHighlight, clBtnShadow, Sides);
    }
    return R;
}

TRect DrawTintedFrame(TCanvas* Canvas, const TRect& R, TColor Face, TSides Sides, TFrameStyle Style)
{
    // D darkens and L lightens the face colour, so the frame suits a control of any colour where
    // the system shades might not.
    auto D = [Face](int n) { return ReduceLightness(Face, n); };
    auto L = [Face](int n) { return RaiseLightness(Face, n); };
    auto two = [&](TColor a, TColor b, TColor c, TColor d) {
        return DrawFrameLines(Canvas, DrawFrameLines(Canvas, R, a, b, Sides), c, d, Sides);
    };
    switch (Style) {
    case fsNone: return R;
    case fsFlat: return DrawFrameLines(Canvas, R, D(50), D(50), Sides);
    case fsGroove: return DrawEtched(Canvas, R, D(50), L(100), Sides);
    case fsBump: return DrawEtched(Canvas, R, L(100), D(50), Sides);
    case fsLowered: return two(D(50), L(100), D(100), L(50));
    case fsRaised: return two(L(50), D(100), L(100), D(50));
    case fsButtonDown: return two(D(100), D(100), D(50), D(50));
    case fsButtonUp: return two(L(100), D(100), L(40), D(50));
    case fsStatus: return DrawFrameLines(Canvas, R, D(50), L(100), Sides);
    case fsPopup: return DrawFrameLines(Canvas, R, L(100), D(50), Sides);
    case fsFlatBold: return DrawFrameRings(Canvas, R, D(50), D(50), Sides, 2);
    }
    return R;
}

void PaintControlFrame(TCanvas* Canvas, int Width, int Height, bool KeepRing, TSides Sides, TColor FrameColor,
                       TColor ControlColor, TFrameStyle Style)
{
    const TRect r = Rect(0, 0, Width, Height);
    // Clears a two-pixel border on all sides first, so that a thinner frame, or one with fewer
    // sides, leaves no trace of what was there.
    if (!KeepRing) DrawFrameRings(Canvas, r, ControlColor, ControlColor, AllSides(), 2);
    if (Style == fsFlat)
        DrawFrameLines(Canvas, r, FrameColor, FrameColor, Sides);
    else if (Style == fsFlatBold)
        DrawFrameRings(Canvas, r, FrameColor, FrameColor, Sides, 2);
    else if (ColorToRGB(ControlColor) == ColorToRGB(clWindow) && ControlColor == clWindow)
        DrawStyledFrame(Canvas, r, Style, Sides);
    else
        DrawTintedFrame(Canvas, r, ControlColor, Sides, Style);
}

void DrawFlatCheckBox(TCanvas* Canvas, const TRect& R, TCheckBoxState State, const TFlatCheckColors& Colors,
                      bool Focused, TFlatCheckLook Look)
{
    TColor frame = Colors.Frame, mark = Colors.Mark, fill;
    if (Look == fclHot && Colors.HotRingMode == 1) frame = Colors.HotLine;
    const TRect inner = DrawBoxOutline(Canvas, R, frame);
    switch (Look) {
    // The pressed fill derives from FocusFill whether or not the box has the focus.
    case fclPressed: fill = ReduceLightness(Colors.FocusFill, 20); break;
    case fclDisabled:
        fill = Colors.Disabled;
        mark = clBtnShadow;
        break;
    default: fill = Focused ? Colors.FocusFill : Colors.NormalFill;
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(fill);
    Canvas->FillRect(inner);
    if (State == cbChecked) {
        // Seven columns three pixels tall: down two steps, then up four.
        static const int kTop[7] = {4, 5, 6, 5, 4, 3, 2};
        Canvas->GetBrush()->SetColor(mark);
        for (int i = 0; i < 7; ++i) {
            // The offsets are fixed and do not scale. In a 13 by 13 box the inner area is 11 by
            // 11, and the mark covers columns and rows 2 to 8, which centres it.
            const int x = inner.left + 2 + i, y = inner.top + kTop[i];
            Canvas->FillRect(Rect(x, y, x + 1, y + 3));
        }
    } else if (State == cbGrayed) {
        Canvas->GetBrush()->SetColor(mark);
        Canvas->FillRect(Rect(inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2));
    }
    // The hot ring is drawn last because it lies over the outline made at the start.
    if (Look == fclHot) {
        if (Colors.HotRingMode == 0) {
            DrawGradientRing(Canvas, R, 1, Colors.HotLine, Colors.HotStart);
        } else if (Colors.HotRingMode == 1) {
            DrawBoxOutline(Canvas, R, Colors.HotLine);
        }
    }
}

bool DisplayHasTrueColor()
{
    HDC dc = GetDC(nullptr);
    const int colours = GetDeviceCaps(dc, NUMCOLORS);
    ReleaseDC(nullptr, dc);
    // GetDeviceCaps reports -1 for NUMCOLORS when the depth exceeds 8 bits per pixel; palette
    // displays give a real count.
    return colours == -1;
}

TColor ThemeElementColor(int Use)
{
    struct Source {
        const wchar_t* cls;
        int part, prop;
    };
    // The explorer bar's normal and special group backgrounds are parts 5 and
    // 9, its special group head part 12; the button's group box part 4.
    static const Source kSources[] = {{L"Edit", 1, TMT_BORDERCOLOR},
                                      {L"ExplorerBar", 5, TMT_TEXTCOLOR},
                                      {L"ExplorerBar", 9, TMT_TEXTCOLOR},
                                      {L"ExplorerBar", 5, TMT_FILLCOLOR},
                                      {L"ExplorerBar", 0, 3810},   // the first gradient colour
                                      {L"ExplorerBar", 12, TMT_FILLCOLOR},
                                      {L"Button", 4, TMT_TEXTCOLOR}};
    // Tested before the range of Use, so without a visual style even an unknown use gives the
    // button face and not white.
    if (!VisualStylesActive()) return clBtnFace;
    if (Use < 0 || Use >= static_cast<int>(std::size(kSources))) return clWhite;
    // Use is the index into the table, so its rows must keep the order the header lists.
    const Source& src = kSources[Use];
    COLORREF colour = 0;
    HTHEME theme = ThemeProvider::OpenThemeData(nullptr, src.cls);
    if (!theme) return clBtnFace;
    const HRESULT hr = ThemeProvider::GetThemeColor(theme, src.part, 1, src.prop, &colour);
    // Closed before the result is looked at, so a failed colour query does not leak the handle.
    ThemeProvider::CloseThemeData(theme);
    return hr == S_OK ? static_cast<TColor>(colour) : clBtnFace;
}

bool VisualStylesActive()
{
    const TThemeProviderState s = GetThemeProviderState();
    return s != TThemeProviderState::Absent && s != TThemeProviderState::Classic;
}

int ItemHeightForFont(TFont* Font)
{
    // The one-pixel bitmap only provides a device context to measure in, so no window is needed.
    // The font must be set before the metrics are read; a text height of 13 gives an item height
    // of 15.
    TBitmap b;
    b.SetSize(1, 1);
    b.GetCanvas()->SetFont(Font);
    TEXTMETRIC tm;
    GetTextMetrics(b.GetCanvas()->GetHandle(), &tm);
    return static_cast<int>(tm.tmHeight) + 2;
}

int AverageCharWidth(TFont* Font)
{
    TBitmap b;
    b.SetSize(1, 1);
    b.GetCanvas()->SetFont(Font);
    const int w = b.GetCanvas()->TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The sample has 52 letters, so a width of 312 gives 6; a half rounds up, 338 giving 7.
    return static_cast<int>(std::lround(w / 52.0));
}

int CountChar(char C, const String& Text) { return static_cast<int>(std::count(Text.begin(), Text.end(), C)); }
