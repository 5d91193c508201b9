// The list controls' two-colour gradient fills: banded along one axis,
// nested boxes and diagonals, each drawn through a bitmap of the rectangle.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/win/Gdi.h"
#include "ui/extra/lists/RzCommon.h"

namespace {

// The narrowest band a gradient of that many steps draws, less one.
int GradientBandFloor(int Steps, int Divisor)
{
    return std::max((Steps <= 8 ? Steps : Divisor / std::max(Steps, 1) + 1) - 1, 0);
}

// Consecutive positions of one colour: [First, Last].
struct TGradientBand {
    int First, Last;
    COLORREF Colour;
};

// Count positions from colour From, each channel advancing (To - From) /
// Divisor a position in 16.16 fixed point. A band starts with the colour
// where it begins and takes positions while the colour stays the same or
// the band is narrower than MinBand.
std::vector<TGradientBand> GradientBands(int Count, int Divisor, COLORREF From, COLORREF To, int MinBand)
{
    assert(Divisor > 0);
    std::vector<TGradientBand> bands;
    if (Count <= 0) return bands;
    const int from[3] = {GetRValue(From), GetGValue(From), GetBValue(From)};
    const int to[3] = {GetRValue(To), GetGValue(To), GetBValue(To)};
    int64_t channel[3], step[3];
    for (int k = 0; k < 3; ++k) {
        channel[k] = static_cast<int64_t>(from[k]) << 16;
        step[k] = static_cast<int64_t>(to[k] - from[k]) * 65536 / Divisor;
    }
    auto colour = [&channel] {
        return RGB(static_cast<BYTE>(channel[0] >> 16), static_cast<BYTE>(channel[1] >> 16),
                   static_cast<BYTE>(channel[2] >> 16));
    };
    int at = 0;
    while (at < Count) {
        const COLORREF band = colour();
        const int begin = at;
        int taken = 0;
        do {
            ++taken;
            ++at;
            for (int k = 0; k < 3; ++k) channel[k] += step[k];
        } while (at < Count && (colour() == band || taken < MinBand));
        bands.push_back({begin, at - 1, band});
    }
    return bands;
}

void FillSolid(TCanvas* c, const TRect& R, COLORREF Colour)
{
    c->GetBrush()->SetColor(static_cast<TColor>(Colour));
    c->FillRect(R);
}

// Along one axis: the far end (right or bottom) takes A and each run fades
// toward B at its first pixel; the mirrored ones run from the middle out,
// A in the middle. Each band covers the whole breadth.
void GradientAlongAxis(TCanvas* c, int W, int H, bool AlongX, bool Mirrored, int Steps, COLORREF A, COLORREF B)
{
    const int extent = AlongX ? W : H;
    const int minBand = GradientBandFloor(Steps, 255);
    // A run of Count pixels backwards from Last.
    auto run = [&](int Last, int Count, COLORREF From, COLORREF To) {
        for (const TGradientBand& b : GradientBands(Count, Count + 1, From, To, minBand)) {
            const int lo = Last - b.Last, hi = Last - b.First;
            FillSolid(c, AlongX ? Rect(lo, 0, hi + 1, H) : Rect(0, lo, W, hi + 1), b.Colour);
        }
    };
    if (!Mirrored) {
        run(extent - 1, extent, A, B);
    } else {
        // Positions middle + 1 down to 1 from A, then the far end down to
        // middle + 2 with the colours swapped.
        const int middle = extent / 2;
        run(middle, middle + 1, A, B);
        run(extent - 1, extent - middle - 1, B, A);
    }
}

// Nested rings from A at the edges toward B at a centre pulled in by
// OffsetX and OffsetY on each side. The upper-left quadrant is worked out
// and mirrored into the other three; of an odd width or height the middle
// column or row belongs to the upper-left quadrant alone.
void GradientBoxes(TCanvas* c, int W, int H, int OffsetX, int OffsetY, int Steps, COLORREF A, COLORREF B)
{
    FillSolid(c, Rect(0, 0, W, H), B);
    if (A == B || W < 5 || H <= 4) return;
    const int quadW = (W + 1) / 2, quadH = (H + 1) / 2;
    const int spanX = W / 2 - OffsetX, spanY = H / 2 - OffsetY;
    const int rings = std::max(spanX, spanY) + 1;
    // The rings' left and top edges move in by their own 16.16 steps.
    const int64_t stepX = static_cast<int64_t>(spanX) * 65536 / rings, stepY = static_cast<int64_t>(spanY) * 65536 / rings;
    auto edgeX = [stepX](int Ring) { return static_cast<int>(Ring * stepX >> 16); };
    auto edgeY = [stepY](int Ring) { return static_cast<int>(Ring * stepY >> 16); };
    // A rectangle of the quadrant and its mirror images.
    auto fill = [&](TRect R, COLORREF Colour) {
        if (R.right <= R.left || R.bottom <= R.top) return;
        FillSolid(c, R, Colour);
        const int mirrorW = W / 2, mirrorH = H / 2;   // columns and rows that have a mirror image
        const TRect right = Rect(W - std::min<int>(R.right, mirrorW), R.top, W - R.left, R.bottom);
        const bool hasRight = R.left < mirrorW;
        if (hasRight) FillSolid(c, right, Colour);
        if (R.top < mirrorH) {
            const int top = H - std::min<int>(R.bottom, mirrorH), bottom = H - R.top;
            FillSolid(c, Rect(R.left, top, R.right, bottom), Colour);
            if (hasRight) FillSolid(c, Rect(right.left, top, right.right, bottom), Colour);
        }
    };
    for (const TGradientBand& b : GradientBands(rings, rings, A, B, GradientBandFloor(Steps, 256))) {
        const int x0 = edgeX(b.First), x1 = edgeX(b.Last + 1), y0 = edgeY(b.First), y1 = edgeY(b.Last + 1);
        fill(Rect(x0, y0, quadW, y1), b.Colour);   // the ring's top strip
        fill(Rect(x0, y1, x1, quadH), b.Colour);   // and its left strip below it
    }
}

// Stripes across the diagonal from the upper-left corner (A) toward the
// lower-right one, one colour step for each pixel of the diagonal's length
// and one more. Mirrored, the stripes run from the upper-right corner and the
// colours change places. A pixel takes the stripe its centre lies in.
void GradientDiagonal(TCanvas* c, int W, int H, bool Mirrored, int Steps, COLORREF A, COLORREF B)
{
    if (Mirrored) std::swap(A, B);
    const int n = static_cast<int>(std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H)) + 1;
    std::vector<COLORREF> colourOf(static_cast<size_t>(n));
    for (const TGradientBand& b : GradientBands(n, n, A, B, GradientBandFloor(Steps, 255)))
        std::fill(colourOf.begin() + b.First, colourOf.begin() + b.Last + 1, b.Colour);
    // The stripe of the pixel centre (x + 1/2, y + 1/2): the diagonal runs
    // over x / W + y / H from 0 to 2 in n stripes.
    const int64_t denominator = 4 * static_cast<int64_t>(W) * H;
    auto stripe = [&](int X, int Y) {
        const int64_t k = n * ((2 * static_cast<int64_t>(X) + 1) * H + (2 * static_cast<int64_t>(Y) + 1) * W) / denominator;
        return static_cast<int>(std::min<int64_t>(k, n - 1));
    };
    for (int y = 0; y < H; ++y) {
        int x = 0;
        while (x < W) {
            const int source = Mirrored ? W - 1 - x : x;
            const COLORREF colour = colourOf[static_cast<size_t>(stripe(source, y))];
            int end = x + 1;
            while (end < W && colourOf[static_cast<size_t>(stripe(Mirrored ? W - 1 - end : end, y))] == colour) ++end;
            FillSolid(c, Rect(x, y, end, y + 1), colour);
            x = end;
        }
    }
}

}  // namespace

void FillGradient(TCanvas* Canvas, const TRect& R, int Direction, int Steps, TColor A, TColor B)
{
    const int w = R.right - R.left, h = R.bottom - R.top;
    if (w <= 0 || h <= 0) return;
    const COLORREF a = ColorToRGB(A), b = ColorToRGB(B);
    TBitmap bmp;
    bmp.SetSize(w, h);
    TCanvas* c = bmp.GetCanvas();
    c->GetBrush()->SetStyle(bsSolid);
    switch (Direction) {
    case 0:
    case 1:
        if (a == b)
            FillSolid(c, Rect(0, 0, w, h), a);
        else
            GradientDiagonal(c, w, h, Direction == 1, Steps, a, b);
        break;
    case 2:
    case 3:
    case 5:
    case 6:
        if (a == b)
            FillSolid(c, Rect(0, 0, w, h), a);
        else
            GradientAlongAxis(c, w, h, Direction >= 5, Direction == 3 || Direction == 6, Steps, a, b);
        break;
    case 4: GradientBoxes(c, w, h, w / 4, 0, Steps, a, b); break;
    case 7: GradientBoxes(c, w, h, 0, h / 4, Steps, a, b); break;
    case 8: GradientBoxes(c, w, h, 0, 0, Steps, a, b); break;
    case 9: GradientBoxes(c, w, h, w / 4, h / 4, Steps, a, b); break;
    default: FillSolid(c, Rect(0, 0, w, h), b); break;
    }
    Canvas->Draw(R.left, R.top, &bmp);
}

void DrawGradientRing(TCanvas* Canvas, const TRect& R, int Direction, TColor A, TColor B)
{
    if (!DisplayHasTrueColor()) return;
    HDC dc = Canvas->GetHandle();
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, R.left + 2, R.top + 2, R.right - 2, R.bottom - 2);
    FillGradient(Canvas, R, Direction, 1, A, B);
    RestoreDC(dc, saved);
}
