/*
 * Draws with the bar's painters onto small bitmaps and reads single pixels back to check colours,
 * frames and edges. A painter comes from SubPainterClass or is called through a static method,
 * paints on the canvas of a fresh Paper, and Px fetches the pixels a table names. Paper starts
 * white, so an untouched pixel reads white. Gradients go through GDI+ when it can be had and
 * through plain bands otherwise; tests that depend on the second path withhold gdiplus.dll before
 * they draw, and the base fixture lifts that again.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "platform/win/Kernel.h"
#include "tests/ui/navbar/NavBarTestSupport.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/navbar/dxNavBarGraphics.h"

namespace {

// Red runs 0 to 200 and green 100 to 0 in every gradient below.
constexpr TColor From = RGB(0, 100, 0);
// Red rises by 200 while green falls by 100, so the two channels round at different steps and in
// opposite directions. Blue is 0 at both ends.
constexpr TColor To = RGB(200, 0, 0);

class NavBarGraphicsTest : public NavBarTest {};

// Without GDI+ the bands are those of the band formula: on 300 x 100 there are
// 256 columns (column i from x = MulDiv(i, 300, 256)) and 100 rows.
TEST_F(NavBarGraphicsTest, BandsWithoutGdiPlus)
{
    // Withheld before the first drawing, because the binding is made when it is first needed.
    WithholdModule("gdiplus.dll", true);
    struct Case {
        TdxBarStyleGradientMode Mode;
        int X, Y;
        COLORREF Rgb;
    };
    // The points sit on band edges. Column 1 starts at MulDiv(1, 300, 256) = 1, column 128 at 150
    // and column 255 at 299, the last pixel. The divisor is the band count less one (255 across,
    // 99 down), which lets the last band reach the second colour exactly. A diagonal averages the
    // column's and the row's change; the backward one first mirrors the column, so at (0, 99) both
    // parts stand at 200 red.
    const Case cases[] = {
        {gmHorizontal, 0, 40, RGB(0, 100, 0)},
        {gmHorizontal, 1, 40, RGB(1, 100, 0)},        // column 1: MulDiv(1, 200, 255) = 1, green -0.39 -> 0
        {gmHorizontal, 150, 0, RGB(100, 50, 0)},      // column 128: 25600 / 255 = 100.4, -50.2
        {gmHorizontal, 299, 99, RGB(200, 0, 0)},      // column 255 is the second colour
        {gmVertical, 150, 50, RGB(101, 49, 0)},       // row 50 of 100: 10000 / 99 = 101.01, -50.5 -> -51
        {gmForwardDiagonal, 150, 50, RGB(100, 50, 0)},   // (100 + 101) / 2, 100 + (-50 - 51) / 2 truncated
        {gmForwardDiagonal, 0, 99, RGB(100, 50, 0)},
        {gmBackwardDiagonal, 0, 99, RGB(200, 0, 0)},     // column 0 counts as column 255
        {gmBackwardDiagonal, 299, 0, RGB(0, 100, 0)},
    };
    for (const Case& c : cases) {
        auto paper = Paper(300, 100);
        SubPainterClass<TdxNavBarBackgroundPainter>()->DrawBackground(paper->GetCanvas(), TRect{0, 0, 300, 100},
                                                                      nullptr, false, clNone, From, To, 255, 255,
                                                                      c.Mode);
        EXPECT_EQ(Px(paper.get(), c.X, c.Y), c.Rgb) << "mode " << c.Mode << " at " << c.X << "," << c.Y;
    }
    // A tall rectangle away from the corner: 217 columns of one pixel and 256
    // rows of 2 or 3 pixels (row j from y = 20 + MulDiv(j, 700, 256)).
    const TRect tall{10, 20, 227, 720};
    // The number of bands follows the pixels up to 256, so 217 columns stay 217 and 700 rows
    // become 256. Positions count from the rectangle's corner: x = 118 is column 108. Row 1 starts
    // at 20 + MulDiv(1, 700, 256) = 23. Right and bottom are exclusive, so 226 and 719 are still
    // painted while 227 and 720 are not.
    const Case tallCases[] = {
        {gmVertical, 50, 22, RGB(0, 100, 0)},        // row 0 ends above y = 23
        {gmVertical, 50, 23, RGB(1, 100, 0)},        // row 1: MulDiv(1, 200, 255) = 1, green -0.39 -> 0
        {gmVertical, 200, 719, RGB(200, 0, 0)},
        {gmHorizontal, 118, 719, RGB(100, 50, 0)},   // column 108: MulDiv(108, 200, 216) = 100
        {gmHorizontal, 10, 300, RGB(0, 100, 0)},
        {gmForwardDiagonal, 118, 23, RGB(50, 75, 0)},   // (100 + 1) / 2, (-50 + 0) / 2
        {gmBackwardDiagonal, 226, 719, RGB(100, 50, 0)},
        // Outside the rectangle the paper stays.
        {gmForwardDiagonal, 9, 300, RGB(255, 255, 255)},
        {gmForwardDiagonal, 227, 300, RGB(255, 255, 255)},
        {gmVertical, 50, 19, RGB(255, 255, 255)},
        {gmVertical, 50, 720, RGB(255, 255, 255)},
    };
    for (const Case& c : tallCases) {
        auto paper = Paper(240, 730);
        TdxNavBarBackgroundPainter::DrawGdiGradient(paper->GetCanvas()->GetHandle(), tall, From, To, c.Mode);
        EXPECT_EQ(Px(paper.get(), c.X, c.Y), c.Rgb) << "mode " << c.Mode << " at " << c.X << "," << c.Y;
    }
    // One column of bands takes the first colour all the way.
    auto narrow = Paper(1, 50);
    // With a single column the count less one is 0, so the usual division has no divisor and this
    // case needs an answer of its own.
    TdxNavBarBackgroundPainter::DrawGdiGradient(narrow->GetCanvas()->GetHandle(), TRect{0, 0, 1, 50}, From, To,
                                                gmHorizontal);
    EXPECT_EQ(Px(narrow.get(), 0, 49), RGB(0, 100, 0));
    EXPECT_EQ(TdxNavBarBackgroundPainter::GradientColor(From, To, 10, 10, 3, 3, 7), 0u);   // no such mode
}

TEST_F(NavBarGraphicsTest, PictureEraseAndColourLayer)
{
    WithholdModule("gdiplus.dll", true);
    // A 2 x 2 picture of blue tiled over the area.
    TPicture picture;
    auto tile = Paper(2, 2, clBlue);
    picture.Assign(tile.get());

    struct Case {
        const char* What;
        TPicture* Picture;
        bool Erase;
        TColor Colour1, Colour2;
        BYTE Alpha1, Alpha2;
        COLORREF Rgb;
    };
    // Every layer has its own colour here: white is bare paper, yellow the erase colour, blue the
    // picture and red the colour layer. The picture takes the place of the erase colour, and the
    // colour layer goes on top of either. Erasing and the colour layer are independent, so the
    // fourth case has to turn off both to leave the paper white.
    const Case cases[] = {
        {"transparent layer over the erase colour", nullptr, true, clRed, clLime, 0, 0, RGB(255, 255, 0)},
        {"transparent layer over the picture", &picture, true, clRed, clLime, 0, 0, RGB(0, 0, 255)},
        {"an equal opaque pair covers the picture", &picture, true, clRed, clRed, 255, 255, RGB(255, 0, 0)},
        {"nothing erased without the flag", nullptr, false, clRed, clLime, 0, 0, RGB(255, 255, 255)},
        // Without GDI+ any alpha but 0 paints opaque bands.
        {"half alpha paints opaque without GDI+", nullptr, true, clRed, clRed, 128, 128, RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        auto paper = Paper(20, 10);
        SubPainterClass<TdxNavBarBackgroundPainter>()->DrawBackground(paper->GetCanvas(), TRect{0, 0, 20, 10},
                                                                      c.Picture, c.Erase, clYellow, c.Colour1,
                                                                      c.Colour2, c.Alpha1, c.Alpha2, gmHorizontal);
        EXPECT_EQ(Px(paper.get(), 5, 5), c.Rgb) << c.What;
    }
}

TEST_F(NavBarGraphicsTest, PictureTileWithoutAreaDrawsNothing)
{
    TPicture picture;
    TBitmap empty;
    // A bitmap 0 wide and 4 high has no area. A tiling loop that steps by such a width would never
    // reach the right edge, so the picture must be passed over before tiling starts.
    empty.SetSize(0, 4);
    picture.Assign(&empty);
    auto paper = Paper(10, 10);
    TdxNavBarBackgroundPainter::DrawPicture(paper->GetCanvas(), TRect{0, 0, 10, 10}, &picture);
    EXPECT_EQ(Px(paper.get(), 0, 0), RGB(255, 255, 255));
}

// Through GDI+ the brush spans the area grown by a pixel on each side:
// (9, 9) to (111, 31), so column 59's centre lies at t = 50.5 / 102.
TEST_F(NavBarGraphicsTest, GradientThroughGdiPlusBlendsBothAlphas)
{
    struct Case {
        BYTE Alpha;
        COLORREF Rgb;
    };
    // At t = 50.5 / 102 = 0.495 red is 0.495 * 200 = 99.02 and green 100 - 49.5 = 50.49. At alpha
    // 150 the white paper keeps a share of 105 / 255 and so adds 105 to every channel, which is
    // all that blue has.
    const Case cases[] = {
        {255, RGB(99, 50, 0)},   // red 99.02, green 50.49
        // 150 over white: (99 * 150 + 255 * 105) / 255 = 163.2, (50 * 150 + 26775) / 255 = 134.4, 105
        {150, RGB(163, 134, 105)},
        {0, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        auto paper = Paper(120, 40);
        // Both ends get the same alpha, so column 59 has exactly that alpha and not a value
        // between two. Calling DrawGradient directly leaves out the erase and picture layers.
        TdxNavBarBackgroundPainter::DrawGradient(paper->GetCanvas(), TRect{10, 10, 110, 30}, From, To, c.Alpha,
                                                 c.Alpha, gmHorizontal);
        EXPECT_EQ(Px(paper.get(), 59, 20), c.Rgb) << int(c.Alpha);
        EXPECT_EQ(Px(paper.get(), 9, 20), RGB(255, 255, 255)) << "left of the area";
    }
}

// C = grey 100: highlight 224 (a fifth of it over white), light 146, shadow 70,
// dark shadow 20.
TEST_F(NavBarGraphicsTest, SelectionFrames)
{
    const TColor C = RGB(100, 100, 100);
    const COLORREF hl = RGB(224, 224, 224), light = RGB(146, 146, 146), shadow = RGB(70, 70, 70),
                   dark = RGB(20, 20, 20), white = RGB(255, 255, 255);
    struct Case {
        TdxBaseSelectionPainterClass Painter;
        TdxNavBarObjectStates State;
        COLORREF Left, Right, InnerTop;
    };
    // A pressed or selected frame looks sunken, dark on the left and light on the right; a hot one
    // looks raised, with the sides exchanged. The toolbox painter uses softer shades when selected
    // and adds a second ring when hot, which is why InnerTop is light only there. An empty state
    // and the base painter leave the paper as it was.
    const Case cases[] = {
        {SubPainterClass<TdxNavBarSelectionPainter>(), {osPressed}, dark, hl, white},
        {SubPainterClass<TdxNavBarSelectionPainter>(), {osSelected}, dark, hl, white},
        {SubPainterClass<TdxNavBarSelectionPainter>(), {osHotTracked}, hl, dark, white},
        {SubPainterClass<TdxNavBarSelectionPainter>(), {}, white, white, white},
        {SubPainterClass<TdxNavBarVSToolBoxSelectionPainter>(), {osSelected}, shadow, light, white},
        {SubPainterClass<TdxNavBarVSToolBoxSelectionPainter>(), {osHotTracked}, hl, dark, light},
        {SubPainterClass<TdxBaseSelectionPainter>(), {osSelected}, white, white, white},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto paper = Paper(10, 10);
        c.Painter->DrawSelection(paper->GetCanvas(), TRect{0, 0, 10, 10}, C, c.State);
        // (0, 5) and (9, 5) lie halfway down the sides, clear of the corners where two edges meet.
        // (5, 1) is one row inside the top edge.
        EXPECT_EQ(Px(paper.get(), 0, 5), c.Left) << i;
        EXPECT_EQ(Px(paper.get(), 9, 5), c.Right) << i;
        EXPECT_EQ(Px(paper.get(), 5, 1), c.InnerTop) << i;
    }
}

TEST_F(NavBarGraphicsTest, UltraFlatSelectionPressedAndSelectedTakesTheHotColour)
{
    struct Case {
        TdxNavBarObjectStates State;
        COLORREF Fill;
    };
    const COLORREF hot = GetNearestScreenColor(MixSystemColors(-2, 30, 72));
    const COLORREF pressed = GetNearestScreenColor(MixSystemColors(14, 44, 40));
    // Both colours are worked out from the system colours at run time. If they came out equal, the
    // table could not tell the pressed fill from the hot one, so the test stops here.
    ASSERT_NE(hot, pressed);
    const Case cases[] = {
        {{osPressed}, pressed},
        {{osPressed, osSelected}, hot},
        {{osHotTracked}, hot},
        {{}, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        auto paper = Paper(10, 10);
        // The clRed passed in shows in neither of the pixels checked: fill and frame both come
        // from system colours.
        SubPainterClass<TdxNavBarUltraFlatSelectionPainter>()->DrawSelection(paper->GetCanvas(),
                                                                             TRect{0, 0, 10, 10}, clRed, c.State);
        EXPECT_EQ(Px(paper.get(), 5, 5), c.Fill);
        // The empty state draws no frame, so the corner is compared only for the others.
        if (!c.State.Empty()) {
            EXPECT_EQ(Px(paper.get(), 0, 0), ColorToRGB(clHighlight));
        }
    }
}

// Frames of a 20 x 10 button over colour C: the outer ring, the inner ring and
// the bottom row under an active caption.
TEST_F(NavBarGraphicsTest, ButtonFramesAndUnderline)
{
    const TColor C = RGB(100, 100, 100);
    const COLORREF hl = RGB(224, 224, 224), light = RGB(146, 146, 146), shadow = RGB(70, 70, 70),
                   dark = RGB(20, 20, 20), face = RGB(100, 100, 100), black = RGB(0, 0, 0);
    struct Case {
        const char* What;
        TdxBaseButtonPainterClass Painter;
        TdxNavBarObjectStates State;
        COLORREF OuterLeft, OuterRight, InnerLeft, Bottom;
    };
    // Both gradient colours are C at full alpha, so the face is 100 grey with or without GDI+.
    // Flat buttons have an inner ring only when pressed, office buttons when hot. The black bottom
    // row belongs to the standard painter's active caption; the toolbox painter keeps its dark
    // frame there. The explorer painter draws no frame even when pressed.
    const Case cases[] = {
        {"standard pressed", SubPainterClass<TdxNavBarButtonPainter>(), {osPressed}, dark, dark, shadow, dark},
        {"standard", SubPainterClass<TdxNavBarButtonPainter>(), {}, hl, dark, light, dark},
        {"standard active", SubPainterClass<TdxNavBarButtonPainter>(), {osActive}, hl, dark, light, black},
        {"flat", SubPainterClass<TdxNavBarFlatButtonPainter>(), {}, hl, shadow, face, shadow},
        {"flat pressed", SubPainterClass<TdxNavBarFlatButtonPainter>(), {osPressed}, dark, hl, shadow, hl},
        {"toolbox hot", SubPainterClass<TdxNavBarVSToolBoxButtonPainter>(), {osHotTracked}, hl, dark, light, dark},
        {"toolbox active, no underline", SubPainterClass<TdxNavBarVSToolBoxButtonPainter>(), {osActive}, hl, dark,
         light, dark},
        {"office hot", SubPainterClass<TdxNavBarOfficeButtonPainter>(), {osHotTracked}, hl, dark, light, dark},
        {"office", SubPainterClass<TdxNavBarOfficeButtonPainter>(), {}, hl, dark, face, dark},
        {"explorer", SubPainterClass<TdxNavBarExplorerButtonPainter>(), {osPressed}, face, face, face, face},
    };
    for (const Case& c : cases) {
        auto paper = Paper(20, 10);
        // clRed turns up in none of the expected values: at the pixels checked these painters take
        // their frame from C, not from this colour.
        c.Painter->DrawButton(paper->GetCanvas(), TRect{0, 0, 20, 10}, nullptr, C, C, 255, 255, gmHorizontal,
                              clRed, c.State);
        EXPECT_EQ(Px(paper.get(), 0, 5), c.OuterLeft) << c.What;
        EXPECT_EQ(Px(paper.get(), 19, 5), c.OuterRight) << c.What;
        EXPECT_EQ(Px(paper.get(), 1, 5), c.InnerLeft) << c.What;
        EXPECT_EQ(Px(paper.get(), 10, 9), c.Bottom) << c.What;
    }
}

TEST_F(NavBarGraphicsTest, RoundedCaptionCornersAndPaneButtons)
{
    auto paper = Paper(20, 10);
    SubPainterClass<TdxNavBarAdvExplorerButtonPainter>()->DrawButton(
        paper->GetCanvas(), TRect{0, 0, 20, 10}, nullptr, clRed, clRed, 255, 255, gmHorizontal, clBlack, {});
    // Three pixels are cut from the top left corner: (0, 0), (1, 0) and (0, 1). The right side
    // mirrors them by x -> 19 - x, so (1, 0) becomes (18, 0) and (0, 1) becomes (19, 1), while
    // (18, 1) is filled like (1, 1).
    const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255);
    EXPECT_EQ(Px(paper.get(), 0, 0), white);
    EXPECT_EQ(Px(paper.get(), 1, 0), white);
    EXPECT_EQ(Px(paper.get(), 0, 1), white);
    EXPECT_EQ(Px(paper.get(), 1, 1), red);
    EXPECT_EQ(Px(paper.get(), 2, 0), red);
    EXPECT_EQ(Px(paper.get(), 18, 0), white);
    EXPECT_EQ(Px(paper.get(), 19, 1), white);
    EXPECT_EQ(Px(paper.get(), 18, 1), red);
    // The clip is gone afterwards.
    paper->GetCanvas()->SetPixel(0, 0, clBlue);
    // (0, 0) is one of the cut pixels, so blue can arrive there only if the clip no longer holds.
    EXPECT_EQ(Px(paper.get(), 0, 0), RGB(0, 0, 255));

    auto pane = Paper(20, 10);
    SubPainterClass<TdxNavBarOffice11NavPaneGroupButtonPainter>()->DrawButton(
        pane->GetCanvas(), TRect{0, 0, 20, 10}, nullptr, clRed, clRed, 255, 255, gmHorizontal, clBlue, {});
    // A GDI line leaves out its end point, so x = 19 is the pixel that would be missed if the line
    // were ended at the last column instead of past it.
    EXPECT_EQ(Px(pane.get(), 19, 0), RGB(0, 0, 255));   // the top line runs to the right edge
    EXPECT_EQ(Px(pane.get(), 19, 1), red);
}

// A 20 x 16 button at the top left: s = 4, cx = 9. Down: apex (9, 9), base
// row 6 from x 6 to 12. Up: apex (9, 5), base row 8.
TEST_F(NavBarGraphicsTest, ScrollButtonArrows)
{
    struct Case {
        bool Down;
        TdxNavBarObjectStates State;
        POINT Apex, BaseLeft, BaseRight, Outside;
        COLORREF Ink;
    };
    const COLORREF black = RGB(0, 0, 0);
    // The arrow is s = 4 rows high and narrows from 2 * 4 - 1 = 7 pixels at the base (x 6 to 12)
    // to one at the apex. The outside points lie one row beyond the apex or, for the disabled
    // arrow, one row above the base, so an arrow that is a row too tall or shifted is caught.
    // Being disabled changes the ink and not the shape.
    const Case cases[] = {
        {true, {}, {9, 9}, {6, 6}, {12, 6}, {9, 10}, black},
        {true, {osDisabled}, {9, 9}, {6, 6}, {12, 6}, {9, 5}, ColorToRGB(clGrayText)},
        {false, {}, {9, 5}, {6, 8}, {12, 8}, {9, 4}, black},
    };
    for (const Case& c : cases) {
        auto paper = Paper(20, 16);
        auto* painter = SubPainterClass<TdxNavBarScrollButtonsPainter>();
        // The explorer painter draws no frame, and with a white face on white paper the arrow is
        // the only thing that leaves a mark.
        auto* face = SubPainterClass<TdxNavBarExplorerButtonPainter>();
        if (c.Down)
            painter->DrawBottomButton(paper->GetCanvas(), TRect{0, 0, 20, 16}, face, clWhite, clWhite, 255, 255,
                                      gmHorizontal, clBlack, c.State);
        else
            painter->DrawTopButton(paper->GetCanvas(), TRect{0, 0, 20, 16}, face, clWhite, clWhite, 255, 255,
                                   gmHorizontal, clBlack, c.State);
        EXPECT_EQ(Px(paper.get(), c.Apex.x, c.Apex.y), c.Ink);
        EXPECT_EQ(Px(paper.get(), c.BaseLeft.x, c.BaseLeft.y), c.Ink);
        EXPECT_EQ(Px(paper.get(), c.BaseRight.x, c.BaseRight.y), c.Ink);
        EXPECT_EQ(Px(paper.get(), c.Outside.x, c.Outside.y), RGB(255, 255, 255));
    }
}

// A 20 x 20 sign: middle row 10, cx 9, cy 6. Expanded, the first chevron's
// apex is (9, 6) and the second's (9, 10); collapsed they mirror to 14 and 10.
TEST_F(NavBarGraphicsTest, ExplorerBarSignChevrons)
{
    struct Case {
        bool Expanded;
        POINT Ink[4];
        POINT Blank;
    };
    // Chevron lines are two rows thick, hence (9, 6) and (9, 7), and an arm falls one row for each
    // column, reaching (6, 9) three columns out. Collapsing mirrors the sign about row 10 by y ->
    // 20 - y: 6 becomes 14, 7 becomes 13, 9 becomes 11, and the blank row 5 becomes 15. The second
    // apex at row 10 stays where it is.
    const Case cases[] = {
        {true, {{9, 6}, {9, 7}, {9, 10}, {6, 9}}, {9, 5}},
        {false, {{9, 14}, {9, 13}, {9, 10}, {6, 11}}, {9, 15}},
    };
    for (const Case& c : cases) {
        auto paper = Paper(20, 20);
        TdxNavBarObjectStates state;
        if (c.Expanded) state += osExpanded;
        SubPainterClass<TdxNavBarExplorerBarSignPainter>()->DrawSign(paper->GetCanvas(), TRect{0, 0, 20, 20},
                                                                     clNavy, clWhite, clWhite, state);
        for (POINT p : c.Ink) EXPECT_EQ(Px(paper.get(), p.x, p.y), ColorToRGB(clNavy)) << p.x << "," << p.y;
        EXPECT_EQ(Px(paper.get(), c.Blank.x, c.Blank.y), RGB(255, 255, 255));
    }
}

TEST_F(NavBarGraphicsTest, BorderLeavesTheTopToTheCaption)
{
    for (bool withCaption : {true, false}) {
        auto paper = Paper(10, 10);
        SubPainterClass<TdxNavBarExplorerBarBorderPainter>()->DrawBorder(paper->GetCanvas(), TRect{0, 0, 10, 10},
                                                                         clRed, withCaption);
        EXPECT_EQ(Px(paper.get(), 0, 5), RGB(255, 0, 0));
        EXPECT_EQ(Px(paper.get(), 9, 5), RGB(255, 0, 0));
        EXPECT_EQ(Px(paper.get(), 5, 9), RGB(255, 0, 0));
        // x = 5 is clear of the corners, which belong to the side lines too and would be red in
        // both cases.
        EXPECT_EQ(Px(paper.get(), 5, 0), withCaption ? RGB(255, 255, 255) : RGB(255, 0, 0));
    }
}

TEST_F(NavBarGraphicsTest, DropTargetGroupFramesWithoutGdiPlus)
{
    WithholdModule("gdiplus.dll", true);
    auto paper = Paper(20, 20);
    SubPainterClass<TdxNavBarDropTargetGroupPainter>()->DrawTargetGroup(paper->GetCanvas(), TRect{0, 0, 20, 20},
                                                                        clRed, clLime, 100, 100, gmVertical);
    // The colours come with alpha 100, yet the frame is full red. Blended over white it would be
    // (255, 155, 155), so alpha plays no part on this path, and the middle is left unpainted.
    EXPECT_EQ(Px(paper.get(), 10, 0), RGB(255, 0, 0));   // a 2-pixel frame in the first colour
    EXPECT_EQ(Px(paper.get(), 10, 10), RGB(255, 255, 255));
}

TEST_F(NavBarGraphicsTest, EmptyHintDrawsNothing)
{
    auto paper = Paper(20, 20);
    TFont font;
    SubPainterClass<TdxNavBarHintPainter>()->DrawHint(paper->GetCanvas(), TRect{0, 0, 20, 20}, "", nullptr, clRed,
                                                      clRed, 255, 255, gmHorizontal, &font);
    EXPECT_EQ(Px(paper.get(), 10, 10), RGB(255, 255, 255));
    SubPainterClass<TdxNavBarHintPainter>()->DrawHint(paper->GetCanvas(), TRect{0, 0, 20, 20}, "x", nullptr, clRed,
                                                      clRed, 255, 255, gmHorizontal, &font);
    // Both background colours are red, so the gradient gives pure red at any point. (15, 15) is
    // near the lower right corner and shows that the hint fills its rectangle and does not only
    // write its text.
    EXPECT_EQ(Px(paper.get(), 15, 15), RGB(255, 0, 0));
}

// Without an open theme class the themed painters draw as the plain ones do.
TEST_F(NavBarGraphicsTest, ThemedPaintersFallBackWithoutATheme)
{
    // Returns all 30 x 12 = 360 pixels row by row, so two painters are compared over the whole
    // button and not at chosen points.
    auto draw = [](TdxBaseButtonPainterClass painter) {
        auto paper = Paper(30, 12);
        painter->DrawButton(paper->GetCanvas(), TRect{0, 0, 30, 12}, nullptr, clRed, clBlue, 255, 255,
                            gmVertical, clBlack, {osHotTracked});
        std::vector<COLORREF> out;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 30; ++x) out.push_back(Px(paper.get(), x, y));
        return out;
    };
    const auto themed = draw(SubPainterClass<TdxNavBarXPButtonPainter>());
    // The two painters must differ while the theme is open; otherwise the equality below would
    // hold without any fallback taking place.
    EXPECT_NE(themed, draw(SubPainterClass<TdxNavBarOfficeButtonPainter>()));
    SetThemeProviderState(TThemeProviderState::Classic);
    // The office button is drawn again after the switch, so both sides of the comparison are made
    // under the same provider state.
    EXPECT_EQ(draw(SubPainterClass<TdxNavBarXPButtonPainter>()), draw(SubPainterClass<TdxNavBarOfficeButtonPainter>()));
}

}  // namespace
