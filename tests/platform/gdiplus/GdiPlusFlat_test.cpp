/*
 * Paints gradients on a small cairo surface through the flat GDI+ calls and compares the resulting
 * pixels and status codes with worked-out values. The fixture starts the provider, then GDI+, then
 * makes the surface and a DC over it, and takes them down in the opposite order. A fill runs from
 * DC to graphics, takes a brush made separately, and lands in the surface, where the tests read it
 * back. The alpha test stands outside the fixture because it needs an ARGB32 surface, so it does
 * its own startup and shutdown.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/win/Gdi.h"
#include "platform/win/Kernel.h"

using namespace gdiplus_flat;

namespace {

// Channels are not masked, so each must lie in 0 to 255; a larger one would spill into the channel
// above it. Argb(102, 0, 0, 255) gives 0x660000FF.
constexpr ARGB Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr uint32_t White = 0xFFFFFF;

// A white RGB24 surface with a DC over it, and GDI+ started.
class GdiPlusFlatTest : public ::testing::Test {
protected:
    // A failed startup assertion ends SetUp early and the test body is skipped, but TearDown still
    // runs, then with surface_ and dc_ still null.
    void SetUp() override
    {
        StartGdiPlusProvider();
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
        FillSurface(White);
        dc_ = CreateDCForSurface(surface_, POINT{0, 0}, nullptr);
    }
    void TearDown() override
    {
        // The DC goes before the surface it draws on, and GDI+ before the provider behind it. The
        // withholding set by the module test is lifted last, so that a later test finds
        // gdiplus.dll and its names again.
        DeleteDC(dc_);
        cairo_surface_destroy(surface_);
        GdiplusShutdown(token_);
        StopGdiPlusProvider();
        WithholdNothing();
    }

    void FillSurface(uint32_t rgb)
    {
        // cairo wants pending drawing flushed before its pixel memory is touched directly, and to
        // be told afterwards that the memory changed; without the mark_dirty below it could go on
        // using stale contents.
        cairo_surface_flush(surface_);
        auto* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        // The stride counts bytes, so the row offset is added to the byte pointer before the cast;
        // the column index then steps in whole 32-bit pixels.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) reinterpret_cast<uint32_t*>(data + y * stride)[x] = rgb;
        cairo_surface_mark_dirty(surface_);
    }
    // The mask drops the top byte, which carries no meaning in an RGB24 surface, so results
    // compare directly with 0xRRGGBB values such as White.
    uint32_t Px(int x, int y)
    {
        cairo_surface_flush(surface_);
        const auto* data = cairo_image_surface_get_data(surface_);
        return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface_))[x] & 0xFFFFFF;
    }
    std::vector<uint32_t> All()
    {
        // Row by row, 800 values in all, so that two snapshots compare equal exactly when no
        // visible pixel changed.
        std::vector<uint32_t> out;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) out.push_back(Px(x, y));
        return out;
    }

    // One fill as the bar makes it: a graphics and a brush for the one call.
    GpStatus Fill(GpRect brushRect, ARGB c1, ARGB c2, int mode, GpRect fill)
    {
        // EXPECT is used here because a fatal ASSERT cannot stand in a function that returns a
        // value. The status handed back is that of the fill alone; brush and graphics are deleted
        // whether or not it succeeded.
        GpGraphics* g = nullptr;
        GpLineGradient* b = nullptr;
        EXPECT_EQ(GdipCreateFromHDC(dc_, &g), Ok);
        EXPECT_EQ(GdipCreateLineBrushFromRectI(&brushRect, c1, c2, mode, WrapModeTile, &b), Ok);
        const GpStatus s =
            GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(b), fill.X, fill.Y, fill.Width, fill.Height);
        GdipDeleteBrush(reinterpret_cast<GpBrush*>(b));
        GdipDeleteGraphics(g);
        return s;
    }

    // Filled by GdiplusStartup and given back to GdiplusShutdown; a test that restarts GDI+ must
    // store the new token here for TearDown.
    ULONG_PTR token_ = 0;
    cairo_surface_t* surface_ = nullptr;
    HDC dc_ = nullptr;
};

// Red runs 0 to 200 and green 100 to 0 across the brush rectangle (0, 0, 10, 10);
// pixel centres sit at x + 0.5, so column 4 lies at t = 0.45.
TEST_F(GdiPlusFlatTest, GradientColourAtPixelCentresForEachModeAndAlpha)
{
    // Mode 0 runs left to right, 1 top to bottom, 2 along the diagonal from the top left and 3
    // along the diagonal from the top right. A1 and A2 are the alphas at the start and end
    // colours, X and Y the pixel to look at.
    struct Case {
        int Mode;
        uint32_t A1, A2;
        int X, Y;
        uint32_t Rgb;
    };
    // Every colour follows from t: red is 200 * t and green 100 * (1 - t), then blended over white
    // by the alpha at t. For column 12, 12.5 / 10 = 1.25 wraps to t = 0.25, giving red 50 (0x32)
    // and green 75 (0x4B).
    const Case cases[] = {
        {0, 255, 255, 0, 5, 0x0A5F00},    // t 0.05: red 10, green 95
        {0, 255, 255, 4, 0, 0x5A3700},    // t 0.45: 90, 55
        {0, 255, 255, 9, 9, 0xBE0500},    // t 0.95: 190, 5
        {0, 255, 255, 12, 3, 0x324B00},   // beyond the rectangle it tiles: t 0.25
        {1, 255, 255, 7, 2, 0x324B00},    // t 0.25 down the rows
        {2, 255, 255, 1, 3, 0x324B00},    // (0.15 + 0.35) / 2
        {2, 255, 255, 9, 9, 0xBE0500},    // (0.95 + 0.95) / 2
        {3, 255, 255, 1, 3, 0x782800},    // ((10 - 1.5) / 10 + 0.35) / 2 = 0.6: 120, 40
        // Alpha 150 over white at t 0.45: (90 * 150 + 255 * 105) / 255 = 157.9 -> 158,
        // (55 * 150 + 26775) / 255 = 137.4 -> 137, blue 26775 / 255 = 105.
        {0, 150, 150, 4, 0, 0x9E8969},
        // Alpha itself runs 0 to 255: 114.75 -> 115 at t 0.45; red 90 * 115 + 255 * 140
        // over 255 = 180.6 -> 181, green (55 * 115 + 35700) / 255 = 164.8 -> 165, blue 140.
        {0, 0, 255, 4, 0, 0xB5A58C},
        {0, 0, 0, 4, 0, White},           // wholly transparent: nothing changes
        // Alpha 150 over white in the other modes: at t 0.25 (50, 75, 0) gives
        // (7500 + 26775) / 255 = 134.4, (11250 + 26775) / 255 = 149.1, 105;
        // at t 0.6 (120, 40, 0) gives 175.6 -> 176, 128.5 -> 129, 105.
        {1, 150, 150, 7, 2, 0x869569},
        {2, 150, 150, 1, 3, 0x869569},
        {3, 150, 150, 1, 3, 0xB08169},
        // Diagonal with alpha 0 to 255 at t 0.95: alpha 242.25 -> 242, red
        // (190 * 242 + 255 * 13) / 255 = 193.3, green (5 * 242 + 3315) / 255 = 17.7, blue 13.
        {2, 0, 255, 9, 9, 0xC1120D},
    };
    for (const Case& c : cases) {
        // The cases share one surface, and a translucent result depends on what lies beneath, so
        // each starts from white again.
        FillSurface(White);
        // The fill is 20 wide, twice the brush rectangle, so that column 12 shows the repeated
        // gradient.
        EXPECT_EQ(Fill({0, 0, 10, 10}, Argb(c.A1, 0, 100, 0), Argb(c.A2, 200, 0, 0), c.Mode, {0, 0, 20, 10}), Ok);
        EXPECT_EQ(Px(c.X, c.Y), c.Rgb) << "mode " << c.Mode << " alphas " << c.A1 << "/" << c.A2 << " at " << c.X
                                       << "," << c.Y;
    }
}

TEST_F(GdiPlusFlatTest, GraphicsKeepsTheOriginsAndClipTheDcHadWhenMade)
{
    // A child's DC: device (0, 0) at surface (4, 2), logical x 10 at device 0,
    // clipped to the logical box (10, 0)..(15, 5).
    HDC child = CreateDCForSurface(surface_, POINT{4, 2}, nullptr);
    // Logical x maps to surface x - 10 + 4 and logical y to y + 2, so logical (14, 4) is surface
    // (8, 6). The clip box is given in logical units too and covers surface (4, 2) up to but not
    // including (9, 7).
    SetWindowOrgEx(child, 10, 0, nullptr);
    IntersectClipRect(child, 10, 0, 15, 5);
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(child, &g), Ok);
    SelectClipRgn(child, nullptr);   // later changes to the DC do not reach the graphics
    SetWindowOrgEx(child, 0, 0, nullptr);

    // Brush and fill are both in logical units. Unclipped, the 10 x 10 fill would reach surface
    // column 13 and row 11, so white at (9, 2) and (4, 7) shows that the clip still holds after it
    // was removed from the DC.
    const GpRect r{10, 0, 10, 10};
    GpLineGradient* b = nullptr;
    ASSERT_EQ(GdipCreateLineBrushFromRectI(&r, Argb(255, 0, 100, 0), Argb(255, 200, 0, 0), 0, WrapModeTile, &b),
              Ok);
    EXPECT_EQ(GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(b), 10, 0, 10, 10), Ok);
    GdipDeleteBrush(reinterpret_cast<GpBrush*>(b));
    GdipDeleteGraphics(g);
    DeleteDC(child);

    EXPECT_EQ(Px(4, 2), 0x0A5F00u);   // logical (10, 0): t 0.05
    EXPECT_EQ(Px(8, 6), 0x5A3700u);   // logical (14, 4): t 0.45
    EXPECT_EQ(Px(9, 2), White);       // right of the clip
    EXPECT_EQ(Px(4, 7), White);       // below it
    EXPECT_EQ(Px(3, 2), White);       // left of the rectangle
}

TEST_F(GdiPlusFlatTest, BadParametersAnswerInvalidParameterAndDrawNothing)
{
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc_, &g), Ok);
    const GpRect r{0, 0, 10, 10};
    GpLineGradient* line = nullptr;
    ASSERT_EQ(GdipCreateLineBrushFromRectI(&r, 0xFF000000, 0xFF000000, 0, WrapModeTile, &line), Ok);
    auto* b = reinterpret_cast<GpBrush*>(line);
    // A clone deleted at once gives a handle that was once valid, while the original brush stays
    // usable for the other cases. The calls below must recognise such a dead handle instead of
    // reading through it.
    GpBrush* gone = nullptr;
    ASSERT_EQ(GdipCloneBrush(b, &gone), Ok);
    ASSERT_EQ(GdipDeleteBrush(gone), Ok);
    const std::vector<uint32_t> before = All();

    struct Case {
        const char* What;
        GpStatus Status;
    };
    // These start null and must still be null at the end: a refused call leaves its output
    // parameter alone.
    GpLineGradient* out = nullptr;
    GpGraphics* outG = nullptr;
    GpBrush* sink = nullptr;
    const GpRect flat{0, 0, 0, 10}, thin{0, 0, 10, -1};
    // The calls run here, in order, while the array is being filled; the loop below merely
    // compares the stored statuses. None of them may paint, which the snapshot comparison at the
    // end confirms.
    const Case cases[] = {
        {"no graphics", GdipFillRectangleI(nullptr, b, 0, 0, 5, 5)},
        {"no brush", GdipFillRectangleI(g, nullptr, 0, 0, 5, 5)},
        {"deleted brush", GdipFillRectangleI(g, gone, 0, 0, 5, 5)},
        {"negative width", GdipFillRectangleI(g, b, 0, 0, -5, 5)},
        {"negative height", GdipFillRectangleI(g, b, 0, 0, 5, -5)},
        {"brush of width 0", GdipCreateLineBrushFromRectI(&flat, 0, 0, 0, WrapModeTile, &out)},
        {"brush of height -1", GdipCreateLineBrushFromRectI(&thin, 0, 0, 0, WrapModeTile, &out)},
        {"no brush rectangle", GdipCreateLineBrushFromRectI(nullptr, 0, 0, 0, WrapModeTile, &out)},
        {"gradient mode 4", GdipCreateLineBrushFromRectI(&r, 0, 0, 4, WrapModeTile, &out)},
        {"gradient mode -1", GdipCreateLineBrushFromRectI(&r, 0, 0, -1, WrapModeTile, &out)},
        {"no DC", GdipCreateFromHDC(nullptr, &outG)},
        {"clone of a deleted brush", GdipCloneBrush(gone, &sink)},
        {"brush deleted twice", GdipDeleteBrush(gone)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Status, InvalidParameter) << c.What;
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outG, nullptr);
    EXPECT_EQ(sink, nullptr);
    EXPECT_EQ(GdipFillRectangleI(g, b, 0, 0, 0, 5), Ok);   // empty: nothing to do
    EXPECT_EQ(All(), before);

    GdipDeleteBrush(b);
    EXPECT_EQ(GdipDeleteGraphics(g), Ok);
    // The first delete ended the handle, so the second must be answered as a bad parameter, as
    // with brushes.
    EXPECT_EQ(GdipDeleteGraphics(g), InvalidParameter);
}

TEST_F(GdiPlusFlatTest, NothingIsMadeBeforeStartupOrAfterShutdown)
{
    // The DC and the surface outlive the shutdown, so the refusal below comes from GDI+ being
    // stopped and not from a bad DC.
    GdiplusShutdown(token_);
    GpGraphics* g = nullptr;
    EXPECT_EQ(GdipCreateFromHDC(dc_, &g), GdiplusNotInitialized);
    const GpRect r{0, 0, 10, 10};
    GpLineGradient* b = nullptr;
    EXPECT_EQ(GdipCreateLineBrushFromRectI(&r, 0, 0, 0, WrapModeTile, &b), GdiplusNotInitialized);

    // The same input with its default version is accepted further down, so the changed version is
    // the one reason for this refusal. Neither failed startup may leave GDI+ running or block the
    // good one that follows.
    GdiplusStartupInput wrongVersion;
    wrongVersion.GdiplusVersion = 2;
    EXPECT_EQ(GdiplusStartup(&token_, &wrongVersion, nullptr), UnsupportedGdiplusVersion);
    GdiplusStartupInput input;
    EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);
    // This stores a fresh token in token_, which TearDown then shuts down.
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    EXPECT_EQ(GdipCreateFromHDC(dc_, &g), Ok);
    GdipDeleteGraphics(g);
}

// The module as a binder finds it: every name, the uncalled ones answering
// NotImplemented; a withheld name or module is absent to the next lookup.
TEST_F(GdiPlusFlatTest, ModuleOffersEveryNameAndTestsCanWithholdThem)
{
    const char* names[] = {
        "GdipAlloc", "GdipFree", "GdiplusStartup", "GdiplusShutdown", "GdipCloneBrush", "GdipDeleteBrush",
        "GdipGetBrushType", "GdipCreateSolidFill", "GdipSetSolidFillColor", "GdipGetSolidFillColor",
        "GdipCreateLineBrushFromRectI", "GdipGetLineRectI", "GdipSetLineColors", "GdipGetLineColors",
        "GdipSetLineWrapMode", "GdipGetLineWrapMode", "GdipCreateHatchBrush", "GdipGetHatchStyle",
        "GdipGetHatchForegroundColor", "GdipGetHatchBackgroundColor", "GdipCreatePen1", "GdipCreatePen2",
        "GdipClonePen", "GdipDeletePen", "GdipGetPenFillType", "GdipSetPenBrushFill", "GdipGetPenBrushFill",
        "GdipSetPenColor", "GdipGetPenColor", "GdipSetPenMode", "GdipGetPenMode", "GdipSetPenWidth",
        "GdipGetPenWidth", "GdipCreateFromHDC", "GdipDeleteGraphics", "GdipGetDC", "GdipReleaseDC",
        "GdipGraphicsClear", "GdipDrawLineI", "GdipFillRectangleI", "GdipDrawArcI", "GdipDrawBezierI",
        "GdipDrawRectangleI", "GdipDrawEllipseI", "GdipDrawPieI", "GdipDrawPolygonI", "GdipDrawCurve2I",
        "GdipDrawClosedCurve2I", "GdipFillPolygonI", "GdipFillEllipseI", "GdipFillPieI", "GdipFillClosedCurveI",
    };
    // Loaded in upper case here and withheld in lower case below, so the module name must match
    // regardless of case.
    HMODULE m = LoadLibrary("GDIPLUS.DLL");
    ASSERT_NE(m, nullptr);
    for (const char* name : names) EXPECT_NE(GetProcAddress(m, name), nullptr) << name;

    // Taking the type from the declaration keeps the pointer's signature in step with the header.
    // The stub must answer NotImplemented and leave the pen null.
    auto createPen = GetProc<decltype(&GdipCreatePen1)>(m, "GdipCreatePen1");
    GpPen* pen = nullptr;
    EXPECT_EQ(createPen(0xFF000000, 1, 0, &pen), NotImplemented);
    EXPECT_EQ(pen, nullptr);

    // Withholding acts on a module that is already loaded: the same handle stops answering for
    // this one name and still answers for the others.
    WithholdProc("gdiplus.dll", "GdipGetPenWidth", true);
    EXPECT_EQ(GetProcAddress(m, "GdipGetPenWidth"), nullptr);
    EXPECT_NE(GetProcAddress(m, "GdipFillRectangleI"), nullptr);
    FreeLibrary(m);
    WithholdModule("gdiplus.dll", true);
    EXPECT_EQ(LoadLibrary("gdiplus.dll"), nullptr);
}

// A window surface may carry alpha: the fill keeps cairo's premultiplied form.
TEST(GdiPlusFlatAlphaSurfaceTest, TranslucentFillOverTranslucentPixels)
{
    // Everything the fixture would do is repeated here, with a surface whose top byte is real
    // alpha instead of unused.
    StartGdiPlusProvider();
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_surface_flush(s);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    px[0] = 0x80400000;   // half-covered dark red, premultiplied
    cairo_surface_mark_dirty(s);
    HDC dc = CreateDCForSurface(s, POINT{0, 0}, nullptr);
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
    const GpRect r{0, 0, 4, 4};
    GpLineGradient* b = nullptr;
    // Both ends have the same colour, so the result does not depend on t. Alpha 102 is 0.4 of 255,
    // which leaves 153 / 255 of the old pixel showing through in all four channels.
    ASSERT_EQ(GdipCreateLineBrushFromRectI(&r, Argb(102, 0, 0, 255), Argb(102, 0, 0, 255), 0, WrapModeTile, &b), Ok);
    ASSERT_EQ(GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(b), 0, 0, 1, 1), Ok);
    cairo_surface_flush(s);
    // alpha 102 + 128 * 153 / 255 = 102 + 76.8 -> 179; red 64 * 153 / 255 = 38.4 -> 38;
    // blue 255 * 102 / 255 = 102.
    EXPECT_EQ(px[0], 0xB3260066u);
    GdipDeleteBrush(reinterpret_cast<GpBrush*>(b));
    GdipDeleteGraphics(g);
    DeleteDC(dc);
    cairo_surface_destroy(s);
    GdiplusShutdown(token);
    StopGdiPlusProvider();
}

}  // namespace
