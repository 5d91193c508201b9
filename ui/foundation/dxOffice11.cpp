/*
 * Keeps a shared set of global colours, worked out from the system colours and replaced by fixed
 * values when one of three known visual style variants is in use. Users take a reference with
 * BuildOffice11Palette and give it back with FreeOffice11Palette; the first reference fills the
 * colours, and RefreshOffice11Palette works them out again. The expand button bitmaps are loaded
 * on first request and live no longer than the last reference. The colour functions at the end
 * mix, scale and lighten single colours and fill rectangles, and the palette itself is built with
 * some of them. All of this state is global and has no locking.
 */
#include "ui/foundation/dxOffice11.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>
#include <string>

#include "platform/graphics/ResourceBitmaps.h"
#include "platform/win/Kernel.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/dxThemeManager.h"

TColor Office11GradientLightColor, Office11GradientDarkColor, Office11FaceColor, Office11TabColor,
    Office11GroupByBoxColor, Office11GridGroupRowColor, Office11HeaderShadowColor, Office11HeaderHighlightColor,
    Office11FilterBoxColor, Office11FilterBoxTextColor, Office11BorderColor, Office11HighlightBorderColor,
    Office11HotColor1, Office11HotColor2, Office11PressedColor1, Office11PressedColor2, Office11TextColor,
    Office11DisabledTextColor, Office11GroupRowColor, Office11CalendarSelectionColor, Office11LightColor,
    Office11FrameColor, Office11GridColor1, Office11GridColor2;
// Filled by index in InitOffice11Palette. Under a scheme, entries 12 and 13 repeat 9 and 10.
TColor Office11NavPaneColors[14];
TColor Office11ExpandButtonLightColor, Office11ExpandButtonDarkColor;

namespace {

// 0 means no known scheme; 1, 2 and 3 are blue, olive and silver. The value minus one indexes the
// scheme tables, so they may be read only when it isn't 0.
TdxOffice11Scheme Scheme = 0;
bool SchemeActive = false;
int References = 0;

TColor C(COLORREF c) { return static_cast<TColor>(c); }
TColor Nearest(TColor c) { return C(GetNearestScreenColor(c)); }

// One entry: its blue, olive and silver values.
struct SchemeEntry {
    // Points at one of the global colours, which the table writes through but doesn't own.
    TColor* Entry;
    COLORREF Values[3];
};

void InitOffice11Palette()
{
    Scheme = GetLunaColorScheme();
    SchemeActive = Scheme != 0;
    // Every entry from the system colours first; a scheme then overrides.
    Office11GradientLightColor = MixColors(clBtnFace, clWindow, 22);
    // The percentage is the first colour's share, so this is nearly the plain button face, while
    // the light end above is mostly window colour.
    Office11GradientDarkColor = MixColors(clBtnFace, clWindow, 96);
    Office11FaceColor = C(ColorToRGB(clBtnFace));
    Office11TabColor = MixColors(clBtnFace, clWindow, 20);
    Office11GroupByBoxColor = MixColors(clBtnShadow, clBtnFace, 50);
    Office11GridGroupRowColor = C(ColorToRGB(clBtnShadow));
    Office11HeaderShadowColor = MixColors(clBtnShadow, clWindow, 70);
    Office11HeaderHighlightColor = clWhite;
    Office11FilterBoxColor = C(ColorToRGB(clBtnShadow));
    Office11FilterBoxTextColor = C(ColorToRGB(clBtnHighlight));
    Office11BorderColor = C(ColorToRGB(clBtnShadow));
    Office11HighlightBorderColor = C(ColorToRGB(clHighlight));
    Office11HotColor1 = Nearest(C(MixSystemColors(-2, 30, 72)));
    // Both ends are equal, so without a scheme a gradient between them takes the solid fill path
    // in FillGradientRect.
    Office11HotColor2 = Office11HotColor1;
    Office11PressedColor1 = Nearest(C(MixSystemColors(14, 44, 40)));
    Office11PressedColor2 = Office11PressedColor1;
    Office11TextColor = C(ColorToRGB(clBtnText));
    Office11DisabledTextColor = C(ColorToRGB(clGrayText));
    Office11GroupRowColor = C(ColorToRGB(clBtnFace));
    Office11CalendarSelectionColor = C(MixSystemColors(41, 11, 48));
    Office11LightColor = C(ColorToRGB(clBtnFace));
    Office11FrameColor = C(ColorToRGB(clBtnShadow));
    Office11GridColor1 = C(ColorToRGB(clBtnFace));
    Office11GridColor2 = C(ColorToRGB(clBtnShadow));
    TColor* nav = Office11NavPaneColors;
    nav[0] = Nearest(clBtnShadow);
    nav[1] = NavPaneCaptionColor(true);
    nav[2] = NavPaneCaptionColor(false);
    // Copies colours set above, so this block has to stay below them.
    nav[3] = Office11HotColor1;
    nav[4] = Office11HotColor2;
    nav[5] = C(MixSystemColors(41, 11, 48));
    nav[6] = nav[5];
    nav[7] = Office11PressedColor1;
    nav[8] = nav[7];
    nav[9] = nav[0];
    nav[10] = nav[0];
    nav[11] = C(ColorToRGB(clHighlightText));
    nav[12] = Nearest(clBtnFace);
    nav[13] = nav[0];
    if (!SchemeActive) return;

    // RGB leaves the top byte zero, so this marker can't be mistaken for a real colour.
    const COLORREF same = 0xFFFFFFFF;   // the blue value serves all three
    const SchemeEntry entries[] = {
        {&Office11GradientLightColor, {RGB(221, 236, 254), RGB(244, 247, 222), RGB(243, 244, 250)}},
        {&Office11GradientDarkColor, {RGB(129, 169, 226), RGB(183, 198, 145), RGB(153, 151, 181)}},
        {&Office11FaceColor, {RGB(158, 190, 245), RGB(217, 217, 167), RGB(215, 215, 229)}},
        {&Office11TabColor, {RGB(195, 218, 249), RGB(242, 240, 228), RGB(243, 243, 247)}},
        {&Office11GridGroupRowColor, {RGB(123, 164, 224), RGB(181, 196, 143), RGB(147, 145, 176)}},
        {&Office11HeaderShadowColor, {RGB(106, 140, 203), RGB(96, 128, 88), RGB(110, 109, 143)}},
        {&Office11HeaderHighlightColor, {RGB(241, 249, 255), RGB(244, 247, 222), RGB(255, 255, 255)}},
        {&Office11FilterBoxColor, {RGB(42, 102, 201), RGB(116, 134, 94), RGB(122, 121, 153)}},
        {&Office11FilterBoxTextColor, {RGB(255, 255, 255), same, same}},
        {&Office11BorderColor, {RGB(0, 45, 150), RGB(117, 141, 94), RGB(124, 124, 148)}},
        {&Office11HighlightBorderColor, {RGB(0, 0, 128), RGB(63, 93, 56), RGB(75, 75, 111)}},
        {&Office11HotColor1, {RGB(255, 244, 204), same, same}},
        {&Office11HotColor2, {RGB(255, 208, 145), same, same}},
        {&Office11PressedColor1, {RGB(255, 211, 142), same, same}},
        {&Office11PressedColor2, {RGB(254, 145, 78), same, same}},
        {&Office11TextColor, {RGB(0, 0, 0), same, same}},
        {&Office11DisabledTextColor, {RGB(141, 141, 141), same, same}},
        {&Office11GroupRowColor, {RGB(190, 218, 251), RGB(175, 186, 145), RGB(229, 229, 235)}},
        {&Office11CalendarSelectionColor, {RGB(251, 230, 148), same, same}},
        {&Office11LightColor, {RGB(196, 218, 250), RGB(242, 241, 228), RGB(243, 243, 247)}},
        {&Office11FrameColor, {RGB(0, 45, 150), RGB(96, 128, 88), RGB(124, 124, 148)}},
        {&Office11GridColor1, {RGB(253, 238, 201), same, same}},
        {&Office11GridColor2, {RGB(55, 104, 185), RGB(115, 137, 84), RGB(112, 111, 145)}},
        {&nav[0], {RGB(0, 45, 150), RGB(117, 141, 94), RGB(124, 124, 148)}},
        {&nav[1], {RGB(211, 229, 251), RGB(242, 245, 219), RGB(240, 241, 248)}},
        {&nav[2], {RGB(136, 174, 228), RGB(188, 201, 151), RGB(160, 158, 186)}},
        {&nav[3], {RGB(255, 255, 220), same, same}},
        {&nav[4], {RGB(247, 192, 91), same, same}},
        {&nav[5], {RGB(251, 230, 148), same, same}},
        {&nav[6], {RGB(238, 149, 21), same, same}},
        {&nav[7], {RGB(232, 127, 8), same, same}},
        {&nav[8], {RGB(247, 218, 124), same, same}},
        {&nav[9], {RGB(89, 135, 214), RGB(175, 192, 130), RGB(168, 167, 191)}},
        {&nav[10], {RGB(3, 56, 147), RGB(99, 122, 68), RGB(112, 111, 145)}},
        {&nav[11], {RGB(255, 255, 255), same, same}},
    };
    for (const SchemeEntry& e : entries) {
        // For scheme 3 the border entry gives 124, 124, 148, while the first hot colour holds the
        // marker there and falls back to its blue value of 255, 244, 204.
        const COLORREF v = e.Values[Scheme - 1];
        *e.Entry = C(v == same ? e.Values[0] : v);
    }
    // These two must be copied after the loop; earlier they would pick up the system values of
    // entries 9 and 10.
    nav[12] = nav[9];
    nav[13] = nav[10];
    // The group-by box mixes two colours of the variant.
    static const COLORREF boxA[3] = {RGB(0, 53, 145), RGB(96, 119, 107), RGB(118, 116, 146)};
    static const COLORREF boxB[3] = {RGB(123, 164, 224), RGB(181, 196, 143), RGB(147, 145, 176)};
    // For scheme 1 the red parts 0 and 123 give 0 + 62, green 53 and 164 give 27 + 82, and blue
    // 145 and 224 give 73 + 112: 62, 109, 185 before the nearest screen colour is taken.
    Office11GroupByBoxColor = MixColors(C(boxA[Scheme - 1]), C(boxB[Scheme - 1]), 50);
}

std::unique_ptr<TBitmap> ExpandPlus, ExpandMinus;

// In the default rounding mode a half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

TdxOffice11Scheme GetLunaColorScheme()
{
    if (!AreThemeClassesAvailable({})) return 0;
    std::wstring file(1024, L'\0'), color(1024, L'\0'), size(1024, L'\0');
    if (GetCurrentThemeName(file.data(), 1024, color.data(), 1024, size.data(), 1024) != S_OK) return 0;
    auto upper = [](std::wstring s) {
        // Cuts the fixed 1024-character buffer at its terminator. With the trailing zeros left in,
        // the comparisons below would never match.
        s.resize(std::wcslen(s.c_str()));
        for (wchar_t& ch : s) ch = static_cast<wchar_t>(std::towupper(ch));
        return s;
    };
    std::wstring name = upper(file);
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    if (name != L"LUNA.MSSTYLES") return 0;
    const std::wstring variant = upper(color);
    if (variant == L"NORMALCOLOR") return 1;
    if (variant == L"HOMESTEAD") return 2;
    if (variant == L"METALLIC") return 3;
    // An unknown variant counts as no scheme, so the palette stays on system colours.
    return 0;
}


void BuildOffice11Palette()
{
    // Only the step from 0 to 1 builds the colours; later calls just add a reference. Each call
    // needs its own FreeOffice11Palette.
    if (References++ > 0) return;
    InitOffice11Palette();
    // Fixed values set only here, so a refresh doesn't change them.
    Office11ExpandButtonLightColor = C(RGB(158, 174, 191));
    Office11ExpandButtonDarkColor = C(RGB(46, 70, 95));
}

// Nothing here notices a change of system colours or visual style, so the palette stays as it was
// until this is called. The reference count isn't touched. Bitmap pointers handed out earlier are
// invalid afterwards and must be fetched again.
void RefreshOffice11Palette()
{
    InitOffice11Palette();
    // Read again when next asked for.
    ExpandPlus.reset();
    ExpandMinus.reset();
}

void FreeOffice11Palette()
{
    // Extra calls at zero are ignored, so the count never goes negative. The colours keep their
    // last values after the final release; only the bitmaps go.
    if (References > 0 && --References == 0) {
        ExpandPlus.reset();
        ExpandMinus.reset();
    }
}

// The returned bitmap stays owned here: callers must not delete it or hold it past a refresh or
// the last release. The result is null while nobody holds a reference.
TBitmap* Office11ExpandButtonBitmap(bool AExpanded)
{
    if (References == 0) return nullptr;
    std::unique_ptr<TBitmap>& picture = AExpanded ? ExpandMinus : ExpandPlus;
    if (!picture) {
        // Loaded into a local first, so if loading throws, the slot stays empty and the next call
        // tries again.
        auto loaded = std::make_unique<TBitmap>();
        LoadBitmapFromResourceName(loaded.get(), AExpanded ? "DXEXPANDBUTTON_MINUS" : "DXEXPANDBUTTON_PLUS");
        picture = std::move(loaded);
    }
    return picture.get();
}

int Office11PaletteReferences() { return References; }
TdxOffice11Scheme GetOffice11Scheme() { return Scheme; }
bool IsOffice11SchemeActive() { return SchemeActive; }

TColor ScaleColor(TColor AColor, int APercent)
{
    const COLORREF c = ColorToRGB(AColor);
    // Percentages above 100 brighten, and the clamp stops a component from wrapping: 200 at 150
    // percent would be 300 and becomes 255.
    auto scale = [&](BYTE v) { return static_cast<BYTE>(std::clamp(RoundHalfEven(v * APercent / 100.0), 0, 255)); };
    return C(RGB(scale(GetRValue(c)), scale(GetGValue(c)), scale(GetBValue(c))));
}

TColor LightenColor(TColor AColor, int APercent)
{
    const COLORREF c = ColorToRGB(AColor);
    // APercent is the share of the colour that is kept; white fills the rest. At 40 percent white
    // adds 153, so a component of 100 becomes 40 + 153 = 193. At 50 percent white adds 128, and
    // 255 would reach 256 without the clamp.
    const int white = RoundHalfEven(255 - APercent / 100.0 * 255);
    // Both halves may round up at once; a component never carries into the next.
    auto lighten = [&](BYTE v) { return static_cast<BYTE>(std::clamp(RoundHalfEven(v * APercent / 100.0) + white, 0, 255)); };
    return C(RGB(lighten(GetRValue(c)), lighten(GetGValue(c)), lighten(GetBValue(c))));
}

TColor MixColors(TColor AColor1, TColor AColor2, int APercent)
{
    const COLORREF a = ColorToRGB(AColor1), b = ColorToRGB(AColor2);
    auto mix = [&](BYTE x, BYTE y) {
        // MulDiv rounds each share separately, so 255 and 255 at 50 percent give 128 + 128, which
        // the cap brings back to 255. There is no lower limit, so APercent must stay within 0 to
        // 100.
        return static_cast<BYTE>(std::min(255, MulDiv(x, APercent, 100) + MulDiv(y, 100 - APercent, 100)));
    };
    return Nearest(C(RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                         mix(GetBValue(a), GetBValue(b)))));
}

TColor NavPaneCaptionColor(bool ALight)
{
    const COLORREF f = ColorToRGB(clBtnFace);
    // The light form maps 0..255 to 128..255 and the dark one to 4..255, so neither overflows a
    // byte. A component of 240 becomes 119 + 128 = 247 when light and 240 + 4 - 3 = 241 when dark.
    auto part = [&](BYTE c) { return static_cast<BYTE>(ALight ? c * 127 / 255 + 128 : c + 4 - (c * 4 / 255)); };
    return Nearest(C(RGB(part(GetRValue(f)), part(GetGValue(f)), part(GetBValue(f)))));
}

void FillRectByColor(HDC DC, const TRect& ARect, TColor AColor)
{
    HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
    FillRect(DC, &ARect, brush);
    DeleteObject(brush);
}

void FillGradientRect(HDC DC, const TRect& ARect, TColor AColor1, bool AHorizontal, TColor AColor2)
{
    const COLORREF c1 = ColorToRGB(AColor1), c2 = ColorToRGB(AColor2);
    if (c1 == c2) {
        FillRectByColor(DC, ARect, AColor1);
        return;
    }
    const int extent = AHorizontal ? ARect.right - ARect.left : ARect.bottom - ARect.top;
    // At most 256 bands, since a component has no more steps than that, and never more than one
    // per pixel. An empty or inverted rectangle gives zero or less and draws nothing.
    const int bands = std::min(extent, 256);
    if (bands <= 0) return;
    const int nearEdge = AHorizontal ? ARect.left : ARect.top;
    const int farEdge = nearEdge + extent;
    int start = nearEdge;
    for (int i = 0; i < bands && start < farEdge; ++i) {
        // Each end is worked out from the near edge, so rounding errors don't add up and the last
        // band ends exactly at the far edge. For 600 pixels in 256 bands the first ends are 2 and
        // 5.
        const int end = nearEdge + MulDiv(i + 1, extent, bands);
        auto at = [&](BYTE a, BYTE b) {
            // The first band gets exactly the first colour and the last exactly the second; from
            // 200 to 100 in five bands the second is 175. A single band is handled apart because
            // bands - 1 would be a zero divisor.
            return static_cast<BYTE>(bands == 1 ? a : a + MulDiv(i, b - a, bands - 1));
        };
        const COLORREF color = RGB(at(GetRValue(c1), GetRValue(c2)), at(GetGValue(c1), GetGValue(c2)),
                                   at(GetBValue(c1), GetBValue(c2)));
        if (end > start) {
            const TRect band = AHorizontal ? TRect{start, ARect.top, end, ARect.bottom}
                                           : TRect{ARect.left, start, ARect.right, end};
            FillRectByColor(DC, band, static_cast<TColor>(color));
        }
        start = end;
    }
}
