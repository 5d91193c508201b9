// The tab painters' module state (the lightened button face, the scheme
// colours and their notifier, the styles in the factory) and the shape and
// colour helpers the styles share.

#include "ui/pages/painters/cxPCPainters.h"

#include <algorithm>
#include <memory>

#include "platform/win/Region.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/dxOffice11.h"

// Holds a plain system colour only until StartPagePainters runs; after that it is a fixed RGB
// value. The palette notifier does not refresh it, unlike SchemeColors.
TColor LightBtnFaceColor = clBtnFace;
TColor SchemeColors[6] = {clBtnShadow, clBtnShadow, clWhite, 0x6A240A, clWhite, clBtnFace};

namespace {

std::unique_ptr<TcxSystemPaletteChangedNotifier> GSchemeNotifier;

// TColor keeps red in the low byte, so 0x6A240A is red 0x0A, green 0x24 and blue 0x6A. System
// colour constants carry no components and must go through ColorToRGB first.
int Red(TColor C) { return C & 0xFF; }
int Green(TColor C) { return (C >> 8) & 0xFF; }
int Blue(TColor C) { return (C >> 16) & 0xFF; }
// Nothing is clamped or masked here: each component must already lie in 0 to 255, or its extra
// bits run into the next one.
TColor MakeColor(int R, int G, int B) { return static_cast<TColor>(R | (G << 8) | (B << 16)); }

void ComputeLightBtnFaceColor()
{
    TColor face = ColorToRGB(clBtnFace);
    LightBtnFaceColor =
        MakeColor(std::min(Red(face) + 20, 255), std::min(Green(face) + 20, 255), std::min(Blue(face) + 20, 255));
}

void ComputeSchemeColors()
{
    static const TColor table[4][6] = {
        {clBtnShadow, clBtnShadow, clWhite, 0x6A240A, clWhite, clBtnFace},
        {0x9C613B, 0x9A3500, clWhite, 0x800000, clWhite, 0xF1A675},
        {0x588060, 0x6B7760, clWhite, 0x385D3F, clWhite, 0x8CC2B0},
        {0x947C7C, 0x927476, clWhite, 0x6F4B4B, clWhite, 0xCEB9BA},
    };
    int scheme = GetOffice11Scheme();
    // A scheme number outside the table's four rows falls back to row 0 instead of indexing past
    // the end.
    if (scheme < 0 || scheme > 3) scheme = 0;
    std::copy(table[scheme], table[scheme] + 6, SchemeColors);
}

}  // namespace

// The styles in the order the factory searches them from the last back for
// a control's default style.
static TClass const* PainterClasses(int& Count)
{
    static const TClass classes[] = {ClassOf<TcxPCTabsPainter>(),        ClassOf<TcxPCButtonsPainter>(),
                                     ClassOf<TcxPCFlatButtonsPainter>(), ClassOf<TcxPCExtraFlatPainter>(),
                                     ClassOf<TcxPCUltraFlatPainter>(),   ClassOf<TcxPCFlatPainter>(),
                                     ClassOf<TcxPCOffice11Painter>(),    ClassOf<TcxPCSlantedPainter>(),
                                     ClassOf<TcxPCOneNotePainter>()};
    Count = static_cast<int>(std::size(classes));
    return classes;
}

void StartPagePainters()
{
    ComputeLightBtnFaceColor();
    ComputeSchemeColors();
    GSchemeNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(true);
    // The handler rewrites the SchemeColors array in place and asks for no repaint itself;
    // painters pick up the new values when they next read the array.
    GSchemeNotifier->OnSystemPaletteChanged = [] { ComputeSchemeColors(); };
    int count;
    TClass const* classes = PainterClasses(count);
    for (int i = 0; i < count; ++i) TcxPCPaintersFactory::AddPainterClass(classes[i]);
}

void StopPagePainters()
{
    int count;
    TClass const* classes = PainterClasses(count);
    for (int i = 0; i < count; ++i) TcxPCPaintersFactory::RemovePainterClass(classes[i]);
    GSchemeNotifier.reset();
    FreePainterScreenCanvas();
}

// ---- helpers ------------------------------------------------------------------------------------

void DrawRectSides(TcxCanvas* Canvas, TRect& R, const std::vector<int>& Sides, const std::vector<TColor>& Colours,
                   bool Exclude)
{
    const TRect before = R;
    // The order of Sides decides who owns the corners, since each line shortens the ones after it.
    // With R at 0,0,10,10 and Sides {0, 1}, the left line takes x 0 over the full height, R.left
    // becomes 1, and the top line starts at x 1. Colours needs at least one entry for each side.
    for (size_t k = 0; k < Sides.size(); ++k) {
        Canvas->GetPen()->SetColor(Colours[k]);
        TPoint line[2];
        switch (Sides[k]) {
        case 0:
            line[0] = TPoint{R.left, R.top};
            line[1] = TPoint{R.left, R.bottom};
            ++R.left;
            break;
        case 1:
            line[0] = TPoint{R.left, R.top};
            line[1] = TPoint{R.right, R.top};
            ++R.top;
            break;
        case 2:
            line[0] = TPoint{R.right - 1, R.top};
            line[1] = TPoint{R.right - 1, R.bottom};
            --R.right;
            break;
        default:
            line[0] = TPoint{R.left, R.bottom - 1};
            line[1] = TPoint{R.right, R.bottom - 1};
            --R.bottom;
            break;
        }
        Canvas->Polyline(line, 2);
    }
    if (Exclude) {
        // What R lost since entry is exactly the band of lines, so cutting it from the clip keeps
        // later drawing on this canvas off them.
        auto* band = new TcxRegion(before);
        band->CombineWith(new TcxRegion(R), rcmSubtract);
        Canvas->SetClipRegion(band, rcmSubtract);
    }
}

bool HasLinePosition(TLinePosition Position, const TLinePositions& Positions)
{
    return std::find(Positions.begin(), Positions.end(), Position) != Positions.end();
}

TPoints BuildFigurePoints(TPoints Points, const TLinePositions& Positions, bool ForPainting)
{
    auto has = [&](TLinePosition p) { return HasLinePosition(p, Positions); };
    // Positions[k] names the edge from Points[k] to Points[k + 1], so n points have n - 1 edges.
    // Surplus positions are ignored, and empty Points give -1, which skips the loop.
    const int edges = std::min(static_cast<int>(Points.size()) - 1, static_cast<int>(Positions.size()));
    for (int k = 0; k < edges; ++k) {
        TPoint& s = Points[k];
        TPoint& e = Points[k + 1];
        const TLinePosition kind = Positions[k];
        // Neighbouring edges share a point and both move it, so the conditional shifts cancel the
        // surplus. Where lpL meets lpLT, the first adds 1 to x and takes 1 from y, the second adds
        // 1 to y, and the point ends one pixel to the right. With plain lpL and lpT, the points
        // 0,10 then 0,0 then 20,0 become 1,10 then 1,1 then 20,1.
        if (ForPainting) {
            switch (kind) {
            case lpL:
                s.x += 1;
                if (has(lpLB)) s.y += 1;
                e.x += 1;
                if (has(lpLT)) e.y -= 1;
                break;
            case lpLT:
                if (has(lpL)) s.y += 1; else s.x += 1;
                if (has(lpT)) e.x += 1; else e.y += 1;
                break;
            case lpT:
                s.y += 1;
                if (has(lpLT)) s.x -= 1;
                e.y += 1;
                if (has(lpRT)) e.x += 1;
                break;
            case lpLB:
                if (has(lpB)) s.x += 1; else s.y -= 1;
                if (has(lpL)) e.y -= 1; else e.x += 1;
                break;
            default: break;
            }
        } else {
            // GDI leaves the right and bottom boundary pixels out of a polygon region, so these
            // edges move out by one to take them in.
            switch (kind) {
            case lpRT:
                if (has(lpT)) s.x += 1; else s.y -= 1;
                if (has(lpR)) e.y -= 1; else e.x += 1;
                break;
            case lpR:
                s.x += 1;
                if (has(lpRT)) s.y += 1;
                e.x += 1;
                if (has(lpRB)) e.y -= 1;
                break;
            case lpRB:
                if (has(lpR)) s.y += 1; else s.x += 1;
                if (has(lpB)) e.x += 1; else e.y += 1;
                break;
            case lpB:
                s.y += 1;
                if (has(lpRB)) s.x -= 1;
                e.y += 1;
                if (has(lpLB)) e.x += 1;
                break;
            default: break;
            }
        }
    }
    return Points;
}

TcxRegion* BuildFigureRegion(TPoints Points, const TLinePositions& Positions, bool ForPainting)
{
    const TPoints figure = BuildFigurePoints(std::move(Points), Positions, ForPainting);
    std::vector<POINT> poly(figure.begin(), figure.end());
    return new TcxRegion(CreatePolygonRgn(poly.data(), static_cast<int>(poly.size()), WINDING));
}

void GetOrientedSize(const TRect& R, bool Horizontal, int& Width, int& Height)
{
    Width = Horizontal ? RectWidth(R) : RectHeight(R);
    Height = Horizontal ? RectHeight(R) : RectWidth(R);
}

TColor IncreaseBrightness(TColor Color, int Percent)
{
    // Works in hue, saturation and brightness so that only the brightness changes. For RGB
    // 200,100,50 and Percent 20 the saturation is 75 and the hue 20; the maximum rises to 240, the
    // minimum to 60, and green lands a third of the way between them, giving about 240,120,60.
    const TColor rgb = ColorToRGB(Color);
    const long double r = Red(rgb), g = Green(rgb), b = Blue(rgb);
    const long double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    long double brightness = mx * 100 / 255;
    const long double saturation = mx == 0 ? 0 : 100 - mn * 100 / mx;
    long double hue = 0;
    // Grey has equal maximum and minimum, so its hue stays 0 and the division by their difference
    // is not reached.
    if (saturation != 0) {
        if (mx == r)
            hue = (g - b) * 60 / (mx - mn);
        else if (mx == g)
            hue = (b - r) * 60 / (mx - mn) + 120;
        else
            hue = (r - g) * 60 / (mx - mn) + 240;
        // Red as the maximum with more blue than green gives a negative angle: 200,50,100 yields
        // -20, which becomes 340.
        if (hue < 0) hue += 360;
    }
    // Brightness stops at 100, so white stays white for a positive Percent and no component passes
    // 255.
    brightness = std::min<long double>((100 + Percent) * brightness / 100, 100);
    if (brightness == 0) return MakeColor(0, 0, 0);
    const long double v = brightness * 255 / 100;
    const long double m = v * (100 - saturation) / 100;
    const long double d = v - m;
    long double red, green, blue;
    if (hue <= 60) {
        red = v;
        green = m + d * hue / 60;
        blue = m;
    } else if (hue <= 120) {
        red = v - d * (hue - 60) / 60;
        green = v;
        blue = m;
    } else if (hue <= 180) {
        red = m;
        green = v;
        blue = m + d * (hue - 120) / 60;
    } else if (hue <= 240) {
        red = m;
        green = v + d * (180 - hue) / 60;
        blue = v;
    } else if (hue <= 300) {
        red = m + d * (hue - 240) / 60;
        green = m;
        blue = v;
    } else {
        red = v;
        green = m;
        blue = v + d * (300 - hue) / 60;
    }
    return MakeColor(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
}
