/*
 * Checks DrawEdge, DrawFrameControl, the system colours and the check-box bitmap by drawing on
 * small canvases and reading single pixels back. The expected colours are constants of the classic
 * scheme, so the tests count on that scheme being in force; the one test that changes it runs in a
 * fixture that puts it back. Edge pairs come from a table, and the bitmap sheet is compared pixel
 * by pixel with controls drawn afresh. Rectangles exclude their right and bottom, so one that ends
 * at 12 has its last column at 11.
 */
#include <gtest/gtest.h>

#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/SysColors.h"
#include "tests/platform/win/GdiTestSupport.h"

using gditest::Canvas;

namespace {

using gditest::White;
// Face and Light have the same value, as do Highlight and White, so a pixel check cannot tell the
// two of a pair apart.
const COLORREF Face = RGB(212, 208, 200);
const COLORREF Shadow = RGB(128, 128, 128);
const COLORREF DkShadow = RGB(64, 64, 64);
const COLORREF Light = RGB(212, 208, 200);
const COLORREF Highlight = RGB(255, 255, 255);

// Restores the classic scheme whatever a test did to it.
class ClassicColours : public testing::Test {
protected:
    // Google Test builds a new fixture for each test and destroys it afterwards, even when an
    // assertion failed, so changed colours do not leak into later tests of the same process.
    ~ClassicColours() override { SetSysColorScheme(ClassicSysColorScheme()); }
};

// TL is the colour of a layer's top and left sides, BR that of its bottom and right. Outer is the
// ring on the rectangle's border, inner the ring one pixel further in.
struct EdgeCase {
    const char* name;
    UINT edge, flags;
    COLORREF outerTL, outerBR, innerTL, innerBR;
};

// Google Test calls this to show a case in its messages, in place of a dump of the struct's bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class DrawEdgePairs : public testing::TestWithParam<EdgeCase> {};

TEST_P(DrawEdgePairs, DrawTheClassicColourPairsWithRightAndBottomOwningTheCorners)
{
    const EdgeCase& e = GetParam();
    Canvas c(20, 20);
    // No row of the table expects this colour, so an untouched pixel cannot pass for a drawn one.
    c.Clear(RGB(1, 2, 3));
    // The outer ring lies on columns 2 and 11 and rows 2 and 9, the inner one on columns 3 and 10
    // and rows 3 and 8.
    RECT r{2, 2, 12, 10};
    EXPECT_TRUE(DrawEdge(c.dc(), &r, e.edge, e.flags | BF_RECT));
    // Outer layer.
    EXPECT_EQ(c.At(2, 2), e.outerTL);
    EXPECT_EQ(c.At(5, 2), e.outerTL);
    EXPECT_EQ(c.At(2, 5), e.outerTL);
    EXPECT_EQ(c.At(11, 2), e.outerBR);   // top-right corner
    EXPECT_EQ(c.At(2, 9), e.outerBR);    // bottom-left corner
    EXPECT_EQ(c.At(11, 9), e.outerBR);
    EXPECT_EQ(c.At(5, 9), e.outerBR);
    // Inner layer.
    EXPECT_EQ(c.At(3, 3), e.innerTL);
    EXPECT_EQ(c.At(10, 3), e.innerBR);
    EXPECT_EQ(c.At(10, 8), e.innerBR);
    // Inside and outside untouched.
    EXPECT_EQ(c.At(5, 5), RGB(1, 2, 3));
    EXPECT_EQ(c.At(12, 5), RGB(1, 2, 3));
    EXPECT_EQ(r, (RECT{2, 2, 12, 10}));   // no BF_ADJUST: the rectangle stays
}

// BF_SOFT swaps the top-left colours of the two layers: plain raised goes Light then Highlight,
// soft raised Highlight then Light. Each name becomes part of a test name, so it must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Edges, DrawEdgePairs,
    testing::Values(EdgeCase{"Raised", EDGE_RAISED, 0, Light, DkShadow, Highlight, Shadow},
                    EdgeCase{"Sunken", EDGE_SUNKEN, 0, Shadow, Highlight, DkShadow, Light},
                    EdgeCase{"Etched", EDGE_ETCHED, 0, Shadow, Highlight, Highlight, Shadow},
                    EdgeCase{"Bump", EDGE_BUMP, 0, Light, DkShadow, DkShadow, Light},
                    EdgeCase{"RaisedSoft", EDGE_RAISED, BF_SOFT, Highlight, DkShadow, Light, Shadow},
                    EdgeCase{"SunkenSoft", EDGE_SUNKEN, BF_SOFT, DkShadow, Highlight, Shadow, Light},
                    EdgeCase{"Flat", EDGE_SUNKEN, BF_FLAT, Shadow, Shadow, Face, Face},
                    EdgeCase{"Mono", EDGE_RAISED, BF_MONO, RGB(0, 0, 0), RGB(0, 0, 0), White, White}),
    [](const testing::TestParamInfo<EdgeCase>& i) { return i.param.name; });

TEST(Edges, AdjustMiddleAndSingleSides)
{
    Canvas c(20, 20);
    RECT r{2, 2, 12, 10};
    // Two layers take two pixels from each side. (4,4) and (9,7) are the first and last pixels of
    // what remains, so BF_MIDDLE has to fill it right to the corners.
    DrawEdge(c.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE);
    EXPECT_EQ(r, (RECT{4, 4, 10, 8}));
    EXPECT_EQ(c.At(4, 4), Face);
    EXPECT_EQ(c.At(9, 7), Face);

    c.Clear(White);
    RECT s{2, 2, 12, 10};
    // One layer on one side moves only that side: the bottom goes from 10 to 9, and the line
    // itself is row 9.
    DrawEdge(c.dc(), &s, BDR_SUNKENOUTER, BF_BOTTOM | BF_ADJUST);
    EXPECT_EQ(s, (RECT{2, 2, 12, 9}));
    EXPECT_EQ(c.At(2, 9), Highlight);
    EXPECT_EQ(c.CountNot(White), 0);   // the highlight colour is white too: nothing else drawn
    // Works on the rectangle as shrunk above, so the left line runs down column 2 from row 2 to
    // row 8.
    DrawEdge(c.dc(), &s, BDR_RAISEDOUTER, BF_LEFT);
    EXPECT_EQ(c.At(2, 2), Light);
    EXPECT_EQ(c.At(2, 8), Light);
    EXPECT_EQ(c.At(3, 2), White);
}

TEST_F(ClassicColours, SchemesCanBeSwappedAndBrushesFollow)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
    EXPECT_EQ(GetSysColor(99), 0u);
    // Kept across the scheme change: the same handle must come back afterwards and paint in the
    // new colour.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_FALSE(DeleteObject(face));

    SysColorScheme scheme = ClassicSysColorScheme();
    scheme[COLOR_BTNFACE] = RGB(236, 233, 216);
    SetSysColorScheme(scheme);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(236, 233, 216));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    Canvas c(4, 4);
    RECT r{0, 0, 4, 4};
    FillRect(c.dc(), &r, face);
    EXPECT_EQ(c.At(1, 1), RGB(236, 233, 216));

    int index = COLOR_WINDOW;
    COLORREF grey = RGB(90, 90, 90);
    EXPECT_TRUE(SetSysColors(1, &index, &grey));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), grey);
    int bad = 31;
    EXPECT_FALSE(SetSysColors(1, &bad, &grey));
}

TEST(FrameControls, CheckBoxWithTickAndInactiveFace)
{
    Canvas c(13, 13);
    RECT r{0, 0, 13, 13};
    // The two-pixel edge leaves columns and rows 2 to 10 for the inside.
    DrawFrameControl(c.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK);
    EXPECT_EQ(c.At(0, 0), Shadow);
    EXPECT_EQ(c.At(1, 1), DkShadow);
    EXPECT_EQ(c.At(12, 12), Highlight);
    EXPECT_EQ(c.At(6, 6), White);
    EXPECT_EQ(c.CountNot(RGB(0, 0, 0)), 13 * 13);   // no black pixel: no tick

    DrawFrameControl(c.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    // The 7x7 tick centred in the 9x9 inside: its lowest point is the third column.
    EXPECT_EQ(c.At(3, 5), RGB(0, 0, 0));
    // Centring 7 in 9 leaves one pixel on each side, so the tick starts at 2 + 1 = 3 and its third
    // column is x = 5.
    EXPECT_EQ(c.At(5, 8), RGB(0, 0, 0));
    EXPECT_EQ(c.At(9, 3), RGB(0, 0, 0));
    EXPECT_EQ(c.At(3, 3), White);

    // Drawn over the ticked box without clearing, so the inside must be painted again in the face
    // colour.
    DrawFrameControl(c.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_INACTIVE);
    EXPECT_EQ(c.At(6, 6), Face);
}

TEST(FrameControls, RadioButtonAndItsMask)
{
    Canvas c(12, 12);
    RECT r{0, 0, 12, 12};
    DrawFrameControl(c.dc(), &r, DFC_BUTTON, DFCS_BUTTONRADIOMASK);
    EXPECT_EQ(c.At(0, 0), White);
    EXPECT_EQ(c.At(11, 11), White);
    EXPECT_EQ(c.At(6, 6), RGB(0, 0, 0));
    EXPECT_EQ(c.At(0, 5), RGB(0, 0, 0));

    // On a white canvas, untouched corners would look the same as corners painted white.
    c.Clear(RGB(1, 2, 3));
    DrawFrameControl(c.dc(), &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    EXPECT_EQ(c.At(0, 0), RGB(1, 2, 3));   // corners stay as they were
    EXPECT_EQ(c.At(0, 5), Shadow);          // left of the outer ring
    EXPECT_EQ(c.At(11, 6), Highlight);      // right of the outer ring
    EXPECT_EQ(c.At(5, 5), RGB(0, 0, 0));    // the dot
    EXPECT_EQ(c.At(3, 5), White);           // the inside around the dot
}

TEST(FrameControls, ScrollArrowsAndPushButtons)
{
    Canvas c(16, 16);
    RECT r{0, 0, 16, 16};
    DrawFrameControl(c.dc(), &r, DFC_SCROLL, DFCS_SCROLLUP);
    // A 7-pixel base and 4 rows: apex one pixel, centred.
    EXPECT_EQ(c.InkBox(Face), (RECT{0, 0, 16, 16}));
    int black = 0;
    // Leaves out the two-pixel frame, so only the arrow is counted.
    RECT glyph{2, 2, 14, 14};
    // Starts inside out, so the first black pixel sets all four sides.
    RECT box{99, 99, -1, -1};
    for (int y = glyph.top; y < glyph.bottom; ++y)
        for (int x = glyph.left; x < glyph.right; ++x)
            if (c.At(x, y) == RGB(0, 0, 0)) {
                ++black;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    EXPECT_EQ(black, 7 + 5 + 3 + 1);
    EXPECT_EQ(box.right - box.left, 7);
    EXPECT_EQ(box.bottom - box.top, 4);
    // The middle of seven columns is left + 3; the single apex pixel belongs there, in the top
    // row.
    EXPECT_EQ(c.At(box.left + 3, box.top), RGB(0, 0, 0));

    RECT push{0, 0, 16, 16};
    // The top-left corner is Highlight, as in the RaisedSoft row of the edge table, where plain
    // raised has Light. The pressed button below matches SunkenSoft in the same way.
    DrawFrameControl(c.dc(), &push, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    EXPECT_EQ(push, (RECT{2, 2, 14, 14}));
    EXPECT_EQ(c.At(0, 0), Highlight);
    EXPECT_EQ(c.At(15, 15), DkShadow);
    EXPECT_EQ(c.At(8, 8), Face);
    RECT pressed{0, 0, 16, 16};
    DrawFrameControl(c.dc(), &pressed, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    EXPECT_EQ(c.At(0, 0), DkShadow);

    RECT caption{0, 0, 16, 16};
    EXPECT_FALSE(DrawFrameControl(c.dc(), &caption, DFC_CAPTION, 0));
}

// Each cell of the check-box sheet is the frame control of its row and column.
TEST(FrameControls, TheCheckBoxSheetHoldsTwelveFrameControls)
{
    EXPECT_EQ(LoadBitmap(nullptr, 1), nullptr);
    HBITMAP sheet = LoadBitmap(nullptr, OBM_CHECKBOXES);
    ASSERT_NE(sheet, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, sheet);
    const UINT rows[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
    const UINT columns[4] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            // A new canvas is white and a radio button leaves its corners alone, so the sheet must
            // be white there too for the cells to match.
            Canvas cell(13, 13);
            RECT r{0, 0, 13, 13};
            DrawFrameControl(cell.dc(), &r, DFC_BUTTON, rows[row] | columns[column]);
            int differ = 0;
            for (int y = 0; y < 13; ++y)
                for (int x = 0; x < 13; ++x) differ += GetPixel(dc, column * 13 + x, row * 13 + y) != cell.At(x, y);
            EXPECT_EQ(differ, 0) << row << "/" << column;
        }
    // Four columns of 13 make 52, so x = 52 is the first column past the sheet.
    EXPECT_EQ(GetPixel(dc, 52, 0), CLR_INVALID);
    // The sheet is taken out of the DC first, so that DeleteObject can free it at once.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(sheet);
}

}  // namespace
