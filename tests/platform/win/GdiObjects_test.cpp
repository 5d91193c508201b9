#include <gtest/gtest.h>

#include <cstring>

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

}  // namespace
