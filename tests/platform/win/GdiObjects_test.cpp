#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "platform/win/Gdi.h"
#include "tests/platform/win/GdiTestSupport.h"

using namespace gditest;

namespace {

TEST(Objects, StockObjectsCannotBeDeletedAndSelectedOnesLiveOn)
{
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
    EXPECT_EQ(GetStockObject(99), nullptr);

    Canvas c(4, 4);
    HBRUSH red = CreateSolidBrush(Red);
    HGDIOBJ old = SelectObject(c.dc(), red);
    EXPECT_TRUE(DeleteObject(red));            // freed when the DC lets it go
    EXPECT_EQ(GetObjectType(red), OBJ_BRUSH);
    PatBlt(c.dc(), 0, 0, 1, 1, PATCOPY);       // still usable while selected
    EXPECT_EQ(c.At(0, 0), Red);
    SelectObject(c.dc(), old);
    EXPECT_EQ(GetObjectType(red), 0u);         // gone now
    EXPECT_FALSE(DeleteObject(red));
}

TEST(Objects, GetObjectDescribesPensBrushesFontsAndBitmaps)
{
    Obj pen(CreatePen(PS_DOT, 1, Green));
    LOGPEN lp;
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, PS_DOT);
    EXPECT_EQ(lp.lopnColor, Green);

    Obj brush(CreateSolidBrush(Blue));
    LOGBRUSH lb;
    GetObject(brush, sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, Blue);
    EXPECT_EQ(lb.lbStyle, BS_SOLID);

    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "宋体");
    Obj font(CreateFontIndirect(&lf));
    LOGFONT back;
    GetObject(font, sizeof back, &back);
    EXPECT_EQ(back.lfHeight, -12);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_STREQ(back.lfFaceName, "宋体");

    Obj bmp(CreateCompatibleBitmap(nullptr, 7, 5));
    BITMAP bm;
    EXPECT_EQ(GetObject(bmp, 0, nullptr), static_cast<int>(sizeof bm));
    GetObject(bmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 7);
    EXPECT_EQ(bm.bmHeight, 5);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(GetObject(bmp, 2, &bm), 0);   // too small a buffer
}

TEST(Objects, ABitmapIsSelectedIntoOneMemoryDCAtATime)
{
    MemoryDC a(2, 2, Red);
    HDC b = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(b, a.bitmap()), nullptr);
    Canvas c(2, 2);
    EXPECT_EQ(SelectObject(c.dc(), a.bitmap()), nullptr);   // not into a window DC
    DeleteDC(b);
}

TEST(Objects, BitmapsBeyondTheSurfaceLimitAreRefused)
{
    BITMAPINFO wide{};
    wide.bmiHeader.biWidth = 40000;
    wide.bmiHeader.biHeight = -200;
    wide.bmiHeader.biBitCount = 32;
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"wide", 40000, 200}, {"tall", 200, 40000}, {"one past the limit", 32768, 1}};
    for (const Case& k : cases) {
        EXPECT_EQ(CreateBitmap(k.width, k.height, 1, 32, nullptr), nullptr) << k.name;
        EXPECT_EQ(CreateBitmap(k.width, k.height, 1, 1, nullptr), nullptr) << k.name;
        EXPECT_EQ(CreateCompatibleBitmap(nullptr, k.width, k.height), nullptr) << k.name;
    }
    void* bits = &wide;
    EXPECT_EQ(CreateDIBSection(nullptr, &wide, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);

    HBITMAP edge = CreateBitmap(32767, 1, 1, 32, nullptr);   // the largest side there is
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(GetBitmapSize(edge).cx, 32767);
    DeleteObject(edge);
}

// Every pixel of a new bitmap, whatever made it, is black, the unused byte
// kept at 0xFF as the drawing layer writes it.
TEST(Objects, NewBitmapsStartBlack)
{
    struct Case {
        const char* name;
        HBITMAP bitmap;
    } cases[] = {{"colour", CreateBitmap(7, 3, 1, 32, nullptr)},
                 {"mono", CreateBitmap(7, 3, 1, 1, nullptr)},
                 {"compatible", CreateCompatibleBitmap(nullptr, 7, 3)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(k.bitmap, nullptr);
        cairo_surface_t* s = GetBitmapSurface(k.bitmap);
        ASSERT_NE(s, nullptr);
        cairo_surface_flush(s);
        for (int y = 0; y < 3; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                                 y * cairo_image_surface_get_stride(s));
            for (int x = 0; x < 7; ++x) EXPECT_EQ(row[x], 0xFF000000u) << x << "," << y;
        }
        DeleteObject(k.bitmap);
    }
}

// A deleted object's handle is refused for good, even when the objects made
// after it reuse its memory at once (as an optimised allocator does): no
// call may reach the new object through the old handle.
TEST(Objects, StaleHandlesAreRefusedWhateverTakesTheirPlace)
{
    LOGFONT lf;
    lf.lfHeight = -12;
    struct Case {
        const char* name;
        std::function<HGDIOBJ()> make;
        DWORD type;
    } cases[] = {
        {"pen", [] { return CreatePen(PS_SOLID, 1, Red); }, OBJ_PEN},
        {"brush", [] { return CreateSolidBrush(Blue); }, OBJ_BRUSH},
        {"font", [&lf] { return CreateFontIndirect(&lf); }, OBJ_FONT},
        {"bitmap", [] { return CreateBitmap(3, 3, 1, 32, nullptr); }, OBJ_BITMAP},
        {"region", [] { return CreateRectRgn(0, 0, 2, 2); }, OBJ_REGION},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const Case& k : cases) {
        // One at a time: each new object lands where the last one was.
        std::vector<HGDIOBJ> stale;
        std::set<HGDIOBJ> seen;
        for (int i = 0; i < 200; ++i) {
            HGDIOBJ h = k.make();
            ASSERT_NE(h, nullptr) << k.name;
            EXPECT_TRUE(seen.insert(h).second) << k.name << ": handle " << i << " came round again";
            for (HGDIOBJ old : stale) ASSERT_NE(old, h) << k.name;
            ASSERT_TRUE(DeleteObject(h)) << k.name;
            stale.push_back(h);
        }
        // Many at once, then as many again.
        std::vector<HGDIOBJ> batch;
        for (int i = 0; i < 64; ++i) batch.push_back(k.make());
        for (HGDIOBJ h : batch) DeleteObject(h);
        stale.insert(stale.end(), batch.begin(), batch.end());
        std::vector<HGDIOBJ> fresh;
        for (int i = 0; i < 64; ++i) fresh.push_back(k.make());

        const HGDIOBJ penBefore = GetCurrentObject(dc, OBJ_PEN);
        const HGDIOBJ brushBefore = GetCurrentObject(dc, OBJ_BRUSH);
        for (HGDIOBJ h : stale) {
            EXPECT_EQ(GetObjectType(h), 0u) << k.name;
            EXPECT_EQ(GetObject(h, 0, nullptr), 0) << k.name;
            EXPECT_EQ(SelectObject(dc, h), nullptr) << k.name;
            EXPECT_FALSE(DeleteObject(h)) << k.name;
        }
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), penBefore) << k.name;
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brushBefore) << k.name;
        for (HGDIOBJ h : fresh) {
            EXPECT_EQ(GetObjectType(h), k.type) << k.name << ": the stale deletes left the new objects alone";
            EXPECT_TRUE(DeleteObject(h)) << k.name;
        }
    }
    DeleteDC(dc);
}

// An object deleted while selected goes when its DC lets it go; its handle is
// refused from then on, though a new object is made at once.
TEST(Objects, AnObjectDeletedWhileSelectedIsRefusedOnceItsDCLetsGo)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, Green);
    HGDIOBJ old = SelectObject(dc, pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    EXPECT_EQ(SelectObject(dc, old), pen);   // the value it was, though it goes now
    HPEN next = CreatePen(PS_SOLID, 1, Blue);
    EXPECT_NE(next, pen);
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), old);
    DeleteObject(next);
    DeleteDC(dc);
}

// DCs are checked the same way, and a handle of one kind never passes for
// another: a DC is not a graphics object, nor an object a DC.
TEST(Objects, StaleDCsAndHandlesOfTheWrongKindAreRefused)
{
    std::vector<HDC> stale;
    for (int i = 0; i < 100; ++i) {
        HDC dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        for (HDC old : stale) ASSERT_NE(old, dc);
        ASSERT_TRUE(DeleteDC(dc));
        stale.push_back(dc);
    }
    HDC live = CreateCompatibleDC(nullptr);
    Obj pen(CreatePen(PS_SOLID, 1, Red));
    for (HDC dc : stale) {
        EXPECT_FALSE(DeleteDC(dc));
        EXPECT_EQ(SelectObject(dc, pen), nullptr);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), nullptr);
        SetTextColor(dc, Red);
    }
    EXPECT_NE(GetCurrentObject(live, OBJ_PEN), pen) << "no stale call selected into the live DC";
    EXPECT_EQ(GetTextColor(live), Black) << "nor changed its colours";

    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(live)), 0u);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(live)));
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(static_cast<HGDIOBJ>(pen))));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    // Small numbers ("none", colour indexes) name nothing.
    for (uintptr_t n : {uintptr_t{0}, uintptr_t{1}, uintptr_t{6}, uintptr_t{0x1004}, ~uintptr_t{0}}) {
        EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(n)), 0u) << n;
        EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(n))) << n;
    }
    EXPECT_TRUE(DeleteDC(live));
}

}  // namespace
