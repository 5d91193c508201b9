/*
 * Checks the run-time binding to gdiplus.dll and the wrapper classes built on it. The fixture
 * offers the library for a test and withdraws it afterwards, while its two probes judge the result
 * from outside the binding, one by the module's load count, the other by trying to make a brush.
 * GdiPlusAvailable binds on demand and GdipUnloadLibrary undoes that, so availability is asked for
 * before the wrappers are used. The last test has no fixture and lets StartNavBar and StopNavBar
 * offer and withdraw the library.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/win/Gdi.h"
#include "platform/win/Kernel.h"
#include "ui/navbar/dxGDIPlusAPI.h"
#include "ui/navbar/NavBar.h"
#include "ui/navbar/dxGDIPlusClasses.h"

namespace {

class GdiPlusBindingTest : public ::testing::Test {
protected:
    void SetUp() override { StartGdiPlusProvider(); }
    void TearDown() override
    {
        // The binding is undone first, while the provider still runs. What a test withheld is then
        // lifted, or it would reach into the next test.
        GdipUnloadLibrary();
        WithholdNothing();
        StopGdiPlusProvider();
    }

    // True when the module holds loads nobody gave back: the test's own load
    // is returned first, then one more is tried.
    static bool LoadsLeftOver()
    {
        HMODULE m = LoadLibrary("gdiplus.dll");
        if (!m) return false;
        FreeLibrary(m);
        return FreeLibrary(m) != FALSE;
    }
    // Whether GdiplusStartup has run: GDI+ makes nothing before it.
    static bool Started()
    {
        // A 4 x 4 rectangle has an area, so a refusal points to the missing startup. An empty one
        // would be refused even after it.
        const GpRect r{0, 0, 4, 4};
        GpLineGradient* b = nullptr;
        const GpStatus s = gdiplus_flat::GdipCreateLineBrushFromRectI(&r, 0, 0, 0, WrapModeTile, &b);
        if (b) gdiplus_flat::GdipDeleteBrush(reinterpret_cast<GpBrush*>(b));
        return s == Ok;
    }
};

TEST_F(GdiPlusBindingTest, WithoutTheLibraryEveryCallTriesAgain)
{
    WithholdModule("gdiplus.dll", true);
    EXPECT_FALSE(GdiPlusAvailable());
    EXPECT_FALSE(GdiPlusAvailable());
    WithholdModule("gdiplus.dll", false);
    EXPECT_TRUE(GdiPlusAvailable());   // the next call found it
    EXPECT_TRUE(Started());
}

TEST_F(GdiPlusBindingTest, OneMissingNameMakesItUnavailableAndTheLoadIsGivenBack)
{
    // Names the bar never calls count as much as the ones it does.
    for (const char* missing : {"GdipFillClosedCurveI", "GdipFillRectangleI", "GdipAlloc", "GdiplusShutdown"}) {
        WithholdProc("gdiplus.dll", missing, true);
        // Should a failed bind keep its load, three attempts would leave three behind, and
        // LoadsLeftOver below would find one.
        for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(GdiPlusAvailable()) << missing;
        // GdipFree itself is not withheld, yet it must not be found: the names bind together or
        // not at all.
        EXPECT_EQ(GdipLookupEntry("GdipFree"), nullptr) << missing;
        EXPECT_FALSE(Started()) << missing;
        EXPECT_FALSE(LoadsLeftOver()) << missing;
        WithholdProc("gdiplus.dll", missing, false);
    }
}

TEST_F(GdiPlusBindingTest, UnloadShutsDownAndFreesTheLibrary)
{
    ASSERT_TRUE(GdiPlusAvailable());
    EXPECT_TRUE(Started());
    EXPECT_TRUE(LoadsLeftOver());
    GdipUnloadLibrary();
    EXPECT_FALSE(Started());
    EXPECT_FALSE(LoadsLeftOver());
}

TEST(GdiPlusColourTest, ColoursAndRectanglesAsGdiPlusTakesThem)
{
    // The alpha 150 is 0x96 and becomes the top byte. RGB keeps red in its lowest byte, so
    // 0x00563412 has to be turned round to end as 123456.
    EXPECT_EQ(ColorToArgb(RGB(0x12, 0x34, 0x56), 150), 0x96123456u);
    EXPECT_EQ(OpaqueArgb(clRed), 0xFFFF0000u);
    EXPECT_EQ(ComposeArgb(1, 2, 3, 4), 0x01020304u);
    const GpRect r = RectToGdipRect(TRect{10, 20, 110, 70});
    EXPECT_EQ(r.X, 10);
    EXPECT_EQ(r.Y, 20);
    EXPECT_EQ(r.Width, 100);
    EXPECT_EQ(r.Height, 50);
}

TEST_F(GdiPlusBindingTest, WrappersFillAndKeepTheirLastFailure)
{
    ASSERT_TRUE(GdiPlusAvailable());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    HDC dc = CreateDCForSurface(s, POINT{0, 0}, nullptr);
    {
        // The inner block destroys the wrappers before DeleteDC takes away the context they draw
        // on.
        auto graphics = std::make_unique<TdxGPGraphics>(dc);
        EXPECT_EQ(graphics->FLastStatus, Ok);
        auto brush = std::make_unique<TdxGPLinearGradientBrush>(GpRect{0, 0, 8, 8}, OpaqueArgb(clRed),
                                                                OpaqueArgb(clRed), LinearGradientModeVertical);
        EXPECT_EQ(brush->FLastStatus, Ok);
        graphics->FillRectangle(brush.get(), GpRect{0, 0, 8, 8});
        EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));

        auto empty = std::make_unique<TdxGPLinearGradientBrush>(GpRect{0, 0, 0, 8}, 0, 0, 0);
        EXPECT_EQ(empty->FLastStatus, InvalidParameter);
        // Clone hands over a new object that the caller must free, hence the unique_ptr.
        std::unique_ptr<TdxGPBrush> copy(empty->Clone());
        EXPECT_EQ(copy->FLastStatus, InvalidParameter);   // a copy carries the source's status
        graphics->FillRectangle(empty.get(), GpRect{0, 0, 8, 8});
        EXPECT_EQ(graphics->FLastStatus, InvalidParameter);
        graphics->FillRectangle(brush.get(), GpRect{0, 0, 8, 8});
        EXPECT_EQ(graphics->FLastStatus, InvalidParameter);   // a success leaves the failure recorded
    }
    DeleteDC(dc);
    cairo_surface_destroy(s);
}

}  // namespace

namespace {

TEST(NavBarStartTest, TheBarOffersGdiPlusWhileItRunsAndShutsItDownAtTheEnd)
{
    StartNavBar();
    ASSERT_TRUE(GdiPlusAvailable());
    StopNavBar();
    // A null module shows that the provider itself has gone, not just the binding to it.
    EXPECT_EQ(LoadLibrary("gdiplus.dll"), nullptr);
    EXPECT_FALSE(GdiPlusAvailable());
    StartNavBar();   // a restart binds afresh
    EXPECT_TRUE(GdiPlusAvailable());
    StopNavBar();
}

}  // namespace
