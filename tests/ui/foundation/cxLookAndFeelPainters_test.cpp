/*
 * Pins down what the look-and-feel painters answer and draw: metrics, colours, rectangles and
 * single pixels, family by family. The first group of tests calls the painters' query methods and
 * compares the results with tables or literals. The drawing tests let a painter draw into a small
 * bitmap filled with a marker colour, then compare its pixels with expected colours, with another
 * painter's bitmap or with a direct call into the theme. Results depend on shared state, namely
 * the bound theme, the system colours and the Office 2003 palette, so that state has to be settled
 * before a test paints or reads a colour.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/dxOffice11.h"

namespace {

class PainterInterfaceTest : public FoundationTest {};

// These shorthands hand out the shared instance of a family, so two results can be compared by
// address, as PainterClassesAreOneInstanceEach does.
TcxLookAndFeelPainterClass Base() { return PainterClassOf<TcxCustomLookAndFeelPainter>(); }
TcxLookAndFeelPainterClass Standard() { return PainterClassOf<TcxStandardLookAndFeelPainter>(); }
TcxLookAndFeelPainterClass Flat() { return PainterClassOf<TcxFlatLookAndFeelPainter>(); }
TcxLookAndFeelPainterClass UltraFlat() { return PainterClassOf<TcxUltraFlatLookAndFeelPainter>(); }
TcxLookAndFeelPainterClass Office11() { return PainterClassOf<TcxOffice11LookAndFeelPainter>(); }
TcxLookAndFeelPainterClass WinXP() { return PainterClassOf<TcxWinXPLookAndFeelPainter>(); }

TEST_F(PainterInterfaceTest, EachFamilyAnswersItsMetrics)
{
    // The themed family is measured without a style here: it answers as the
    // standard family where its values come from the style.
    BindIn(TThemeProviderState::Classic);
    // Rows are filled by position. Twelve neighbouring columns are plain ints, so a column added
    // or moved here must be moved in the rows as well; the compiler would accept the values in the
    // wrong order.
    struct Case {
        const char* Name;
        TcxLookAndFeelPainterClass Painter;
        TcxPainterStyleCode Style;
        int Border, ButtonDefault, ButtonNormal, CaptionOffset, CaptionShift, Expand, SmallExpand, HeaderWidth;
        int HeaderHeight13, SectionPressed, SectionNormal, FooterIndent;
        TPoint SortMark, FilterClose;
        bool TracksHot, HeaderHot, ExpandFirst, HeaderCellsFirst;
        TcxBorders Footer;
    };
    const TcxBorders all = cxBordersAll, rightBottom{bRight, bBottom};
    const Case cases[] = {
        {"base", Base(), pscStandard, 0, 0, 0, 0, 0, 0, 9, 0, 17, 1, 1, 0, {0, 0}, {16, 14}, false, false, true, true,
         all},
        {"standard", Standard(), pscStandard, 2, 3, 2, 1, 1, 12, 9, 1, 19, 1, 2, 1, {8, 7}, {16, 14}, false, false,
         true, true, all},
        {"flat", Flat(), pscFlat, 1, 2, 1, 1, 1, 11, 9, 1, 19, 1, 1, 1, {8, 7}, {16, 14}, false, false, true, true,
         all},
        {"ultra-flat", UltraFlat(), pscUltraFlat, 1, 2, 1, 2, 0, 11, 9, 1, 19, 1, 1, 2, {7, 8}, {16, 15}, true, false,
         true, true, rightBottom},
        {"office 2003", Office11(), pscOffice11, 1, 2, 1, 2, 0, 11, 11, 1, 19, 1, 1, 2, {7, 8}, {16, 15}, true, true,
         false, true, rightBottom},
        {"themed, no style", WinXP(), pscNative, 2, 2, 2, 2, 0, 12, 9, 1, 19, 1, 1, 1, {7, 8}, {16, 14}, true, true,
         false, false, all},
    };
    for (const Case& c : cases) {
        const TcxCustomLookAndFeelPainter* p = c.Painter;
        EXPECT_EQ(p->PainterStyle(), c.Style) << c.Name;
        EXPECT_EQ(p->BorderThickness(), c.Border) << c.Name;
        EXPECT_EQ(p->ButtonBorderWidth(cxbsDefault), c.ButtonDefault) << c.Name;
        // The column called ButtonNormal is asked for with cxbsHot, so what it states is the width
        // of a hot button's border. In the standard family that is 2, one ring less than the 3 of
        // a default button.
        EXPECT_EQ(p->ButtonBorderWidth(cxbsHot), c.ButtonNormal) << c.Name;
        EXPECT_EQ(p->ButtonCaptionOffset(), c.CaptionOffset) << c.Name;
        EXPECT_EQ(p->ButtonCaptionShift(), c.CaptionShift) << c.Name;
        EXPECT_EQ(p->ExpandButtonExtent(), c.Expand) << c.Name;
        EXPECT_EQ(p->SmallExpandButtonSize(), c.SmallExpand) << c.Name;
        EXPECT_EQ(p->HeaderBorderWidth(), c.HeaderWidth) << c.Name;
        // For a text height of 13 the rows agree with 13 + 4 + twice the header border width: 17
        // for the base painter, whose border is 0, and 19 for the others, whose border is 1.
        EXPECT_EQ(p->HeaderHeight(13), c.HeaderHeight13) << c.Name;
        EXPECT_EQ(p->HeaderSectionBorderSize(cxbsPressed), c.SectionPressed) << c.Name;
        // Only the standard family tells the two states apart: its section border is 2 at rest and
        // shrinks to 1 when pressed. The other rows hold 1 for both.
        EXPECT_EQ(p->HeaderSectionBorderSize(cxbsNormal), c.SectionNormal) << c.Name;
        EXPECT_EQ(p->FooterCellIndent(), c.FooterIndent) << c.Name;
        EXPECT_EQ(p->SortMarkExtent().x, c.SortMark.x) << c.Name;
        EXPECT_EQ(p->SortMarkExtent().y, c.SortMark.y) << c.Name;
        // The width is the same 16 in every row, so it is a literal here and not a column of the
        // table.
        EXPECT_EQ(p->SortingMarkAreaSize().x, 16) << c.Name;
        EXPECT_EQ(p->FilterCloseButtonExtent().x, c.FilterClose.x) << c.Name;
        EXPECT_EQ(p->FilterCloseButtonExtent().y, c.FilterClose.y) << c.Name;
        EXPECT_EQ(p->ButtonTracksHot(), c.TracksHot) << c.Name;
        EXPECT_EQ(p->IsHeaderHotTrack(), c.HeaderHot) << c.Name;
        EXPECT_EQ(p->ExpandButtonPaintedFirst(), c.ExpandFirst) << c.Name;
        EXPECT_EQ(p->HeaderDrawCellsFirst(), c.HeaderCellsFirst) << c.Name;
        EXPECT_EQ(p->FooterBorders(), c.Footer) << c.Name;
        // The mapping back to a kind loses information: pscNative has no kind of its own and comes
        // out as lfStandard, as pscStandard does.
        EXPECT_EQ(PainterStyleToKind(p->PainterStyle()),
                  c.Style == pscFlat        ? lfFlat
                  : c.Style == pscUltraFlat ? lfUltraFlat
                  : c.Style == pscOffice11  ? lfOffice11
                                            : lfStandard)
            << c.Name;
    }
}

TEST_F(PainterInterfaceTest, ColoursComeFromTheSystemOrThePalette)
{
    // The two filter border columns are read only for painters derived from the ultra-flat one.
    // The clNone in the base and standard rows is a filler that is not compared with anything.
    struct Case {
        const char* Name;
        TcxLookAndFeelPainterClass Painter;
        TColor Frame, Header, Footer, Color33, SelectionText, FilterBorderNormal, FilterBorderHot;
    };
    // A TColor literal holds its bytes as blue, green, red from high to low: TColor(0x0000FF) is
    // pure red, and TColor(0xD5FFFF) has full red and green with blue at 0xD5, a pale yellow.
    const Case cases[] = {
        {"base", Base(), TColor(0x0000FF), clBtnFace, clBtnFace, TColor(0xD5FFFF), clHighlightText, clNone, clNone},
        {"standard", Standard(), TColor(0x0000FF), clBtnFace, clBtnFace, clWindow, clHighlightText, clNone, clNone},
        {"ultra-flat", UltraFlat(), clBtnShadow, clBtnFace, clBtnFace, TColor(0xD5FFFF), clHighlightText,
         clBtnShadow, clHighlight},
        {"office 2003", Office11(), Office11FrameColor,
         MixColors(Office11GradientLightColor, Office11GradientDarkColor, 50), Office11FaceColor, TColor(0xD5FFFF),
         clWindowText, Office11HeaderShadowColor, Office11HighlightBorderColor},
    };
    for (const Case& c : cases) {
        // Raw TColor values are compared here, without ColorToRGB. A painter that returned the
        // resolved RGB of the button face instead of the constant clBtnFace would fail, and its
        // colour would no longer follow a change of scheme.
        EXPECT_EQ(c.Painter->DefaultFrameColor(), c.Frame) << c.Name;
        EXPECT_EQ(c.Painter->DefaultHeaderColor(), c.Header) << c.Name;
        EXPECT_EQ(c.Painter->DefaultFooterColor(), c.Footer) << c.Name;
        EXPECT_EQ(c.Painter->DefaultColor33(), c.Color33) << c.Name;
        EXPECT_EQ(c.Painter->DefaultCalendarSelectionTextColor(), c.SelectionText) << c.Name;
        // The cast also succeeds for the Office 2003 painter because it inherits from the
        // ultra-flat one. For the base and standard painters it gives null and the block is
        // skipped.
        if (auto* u = dynamic_cast<const TcxUltraFlatLookAndFeelPainter*>(c.Painter)) {
            EXPECT_EQ(u->FilterDropDownButtonBorderColor(cxbsNormal), c.FilterBorderNormal) << c.Name;
            EXPECT_EQ(u->FilterDropDownButtonBorderColor(cxbsHot), c.FilterBorderHot) << c.Name;
        }
    }
    // Luna blue: the header's top colour is the even mix of the gradient's ends.
    EXPECT_EQ(ColorToRGB(Office11()->DefaultHeaderColor()), RGB(176, 203, 240));
}

TEST_F(PainterInterfaceTest, ButtonAndHeaderGeometry)
{
    int l, t, r, b;
    // Index counts from 0 within a row of Count buttons. In a row of three the first button gets 2
    // on its left and the last gets 2 on its right, while inner sides stay at 1. A button alone in
    // its row counts as a first button only: 2 on the left, 1 on the right.
    struct Group {
        int Count, Index, Left, Right;
    };
    // Navigator rows: the outer ends are two pixels wide.
    for (const Group& g : {Group{3, 0, 2, 1}, Group{3, 1, 1, 1}, Group{3, 2, 1, 2}, Group{1, 0, 2, 1}}) {
        UltraFlat()->ButtonGroupBorderWidths(g.Count, g.Index, l, t, r, b);
        EXPECT_EQ(l, g.Left) << g.Count << "/" << g.Index;
        EXPECT_EQ(r, g.Right) << g.Count << "/" << g.Index;
        EXPECT_EQ(t, 2);
        EXPECT_EQ(b, 2);
    }
    // Only the sum is tested: 8 is four sides of 2, the normal button border of the standard
    // family in the metrics table. The position in the group plays no part there.
    Standard()->ButtonGroupBorderWidths(3, 1, l, t, r, b);
    EXPECT_EQ(l + t + r + b, 8);

    // Deflating a small button by its focus inset would leave nothing: the whole rectangle.
    EXPECT_EQ(Standard()->ButtonFocusBounds(nullptr, TRect{0, 0, 6, 6}), (TRect{0, 0, 6, 6}));
    // The inset is 4 for the standard family and 3 for the ultra-flat one, each one more than the
    // default button border in the metrics table (3 and 2). A 6-pixel button less 4 on both sides
    // would have a width of -2, hence the whole rectangle above. The null canvas means that these
    // bounds have to be worked out without drawing or measuring on one.
    EXPECT_EQ(Standard()->ButtonFocusBounds(nullptr, TRect{0, 0, 20, 20}), (TRect{4, 4, 16, 16}));
    EXPECT_EQ(UltraFlat()->ButtonFocusBounds(nullptr, TRect{0, 0, 20, 20}), (TRect{3, 3, 17, 17}));

    // A header with a left neighbour: the ultra-flat family takes over the
    // neighbour's line, the standard family draws its own.
    const TRect cell{10, 0, 50, 20};
    EXPECT_EQ(UltraFlat()->HeaderEdges({nbLeft}), (TcxBorders{bTop, bRight, bBottom}));
    // The left side moves from 10 to 9, onto the last column of the neighbour, whose right edge
    // then serves as the divider. HeaderEdges leaves bLeft out to match, so the two results must
    // change together or the divider would be doubled or lost.
    EXPECT_EQ(UltraFlat()->HeaderBounds(cell, {nbLeft}, cxBordersAll), (TRect{9, 0, 50, 20}));
    EXPECT_EQ(Standard()->HeaderBounds(cell, {nbLeft}, cxBordersAll), cell);
    // Office 2003 inherits from the ultra-flat family but does not share this rule: its headers
    // keep all four edges even with neighbours on the left and on top.
    EXPECT_EQ(Office11()->HeaderEdges({nbLeft, nbTop}), cxBordersAll);
    // Only the sides that carry a border are pulled in: left goes from 10 to 11 and bottom from 20
    // to 19, while top and right, which are not in the set, stay where they are.
    EXPECT_EQ(Standard()->HeaderContentBounds(cell, {bLeft, bBottom}), (TRect{11, 0, 50, 19}));
    EXPECT_EQ(Standard()->FooterCellTextAreaBounds(cell), (TRect{13, 3, 47, 17}));
    // A pressed section moves its text by one pixel right and down without resizing it: the result
    // is still 40 by 20 and so reaches one pixel past the cell at the right and the bottom. The
    // footer text area above is shrunk by 3 on each side instead.
    EXPECT_EQ(Standard()->HeaderSectionTextAreaBounds(cell, cxbsPressed), (TRect{11, 1, 51, 21}));
}

TEST_F(PainterInterfaceTest, PainterClassesAreOneInstanceEach)
{
    // These are pointer comparisons: a lookup by type, by kind or by run-time class has to lead to
    // the same object and must not create a second one.
    EXPECT_EQ(PainterClassOf<TcxFlatLookAndFeelPainter>(), Flat());
    EXPECT_EQ(cxLookAndFeelPainter(lfFlat), Flat());
    EXPECT_EQ(cxLookAndFeelPainter(lfStandard), Standard());
    EXPECT_EQ(cxLookAndFeelPainter(lfUltraFlat), UltraFlat());
    EXPECT_EQ(cxLookAndFeelPainter(lfOffice11), Office11());
    EXPECT_EQ(PainterClassByClass(ClassOf<TcxWinXPLookAndFeelPainter>()), WinXP());
    // A class that is registered but is not a painter gives null, not some default painter, so a
    // caller has to be ready for that.
    EXPECT_EQ(PainterClassByClass(ClassOf<TcxLookAndFeel>()), nullptr);
    // The painters rely on these two relations: Office 2003 answers the filter border questions of
    // the ultra-flat family, and the themed family can fall back to what it inherits from the
    // standard one.
    EXPECT_TRUE(ClassOf<TcxOffice11LookAndFeelPainter>()->InheritsFrom(ClassOf<TcxUltraFlatLookAndFeelPainter>()));
    EXPECT_TRUE(ClassOf<TcxWinXPLookAndFeelPainter>()->InheritsFrom(ClassOf<TcxStandardLookAndFeelPainter>()));
}

// A canvas over a bitmap filled with a colour no painter uses, so that a
// pixel left alone is told from one drawn in a system colour.
constexpr COLORREF Untouched = RGB(9, 99, 199);

class Drawn {
public:
    // The default size is large enough for the shapes drawn in the tables below, the widest of
    // which is the pair of headers ending at x = 60. The fill happens before the wrapping canvas
    // is made, so the painter starts from a bitmap that is marked throughout.
    Drawn(int width = 64, int height = 48)
    {
        // At() steps four bytes per pixel, so the 32-bit format is a precondition for it and has
        // to be chosen before anything is read.
        Bitmap.SetPixelFormat(pf32bit);
        Bitmap.SetSize(width, height);
        Bitmap.GetCanvas()->GetBrush()->SetColor(static_cast<TColor>(Untouched));
        Bitmap.GetCanvas()->FillRect(TRect{0, 0, width, height});
        Canvas = std::make_unique<TcxCanvas>(Bitmap.GetCanvas());
    }
    COLORREF At(int x, int y)
    {
        // A pixel lies in memory as blue, green, red and one spare byte, while RGB() takes red
        // first, hence the reversed indices. The coordinates must lie inside the bitmap.
        const uint8_t* p = Bitmap.ScanLine(y) + 4 * x;
        return RGB(p[2], p[1], p[0]);
    }
    // The walk uses the size of this bitmap, so the other one must be at least as large. Two
    // bitmaps on which nothing was drawn are also equal; a test that needs proof of drawing has to
    // check a pixel against Untouched as well.
    bool SameAs(Drawn& other)
    {
        for (int y = 0; y < Bitmap.GetHeight(); ++y)
            for (int x = 0; x < Bitmap.GetWidth(); ++x)
                if (At(x, y) != other.At(x, y)) return false;
        return true;
    }
    // The pointer is borrowed: it is valid only while this object lives.
    TcxCanvas* C() { return Canvas.get(); }

    // Bitmap has to stay declared before Canvas. Members are destroyed in reverse order, so the
    // wrapper goes first, while the bitmap canvas it was built on still exists.
    TBitmap Bitmap;
    std::unique_ptr<TcxCanvas> Canvas;
};

using Element = std::function<void(TcxLookAndFeelPainterClass, TcxCanvas*)>;

// The colour is a resolved COLORREF, the form that At() returns. A system colour constant has to
// be turned into RGB before it goes in here.
struct Probe {
    int X, Y;
    COLORREF Color;
};

// One row of a drawing table: Draw is called with Painter and a fresh canvas, and Pixels lists the
// spots to look at afterwards. Pixels that are not listed are not checked.
struct Case {
    const char* Name;
    TcxLookAndFeelPainterClass Painter;
    Element Draw;
    std::vector<Probe> Pixels;
};

// Each case gets its own bitmap, so no row can pass thanks to pixels left by an earlier one. The
// expectations do not stop at a failure, and one run therefore reports all the wrong pixels of a
// shape, which helps to see whether it is shifted or miscoloured.
void Check(const Case& c)
{
    Drawn d;
    c.Draw(c.Painter, d.C());
    for (const Probe& p : c.Pixels) {
        const COLORREF got = d.At(p.X, p.Y);
        // The casts to int matter for the message: the colour components are bytes and would
        // otherwise be printed as characters.
        EXPECT_EQ(got, p.Color) << c.Name << " at (" << p.X << ", " << p.Y << "): got RGB(" << int(GetRValue(got))
                                << ", " << int(GetGValue(got)) << ", " << int(GetBValue(got)) << ")";
    }
}

Element Button(TcxButtonState state)
{
    // The state is captured by value because the returned function is called long after Button()
    // has ended. The rectangle is 20 by 20 with its right and bottom sides excluded, so its
    // outermost columns are 0 and 19.
    return [state](TcxLookAndFeelPainterClass p, TcxCanvas* c) {
        p->PaintButton(c, TRect{0, 0, 20, 20}, "", state);
    };
}

class PainterDrawingTest : public FoundationTest {};

TEST_F(PainterDrawingTest, ClassicFamiliesDrawTheirElementsPixelByPixel)
{
    BindIn(TThemeProviderState::Classic);
    // The palette is derived from the active theme, so it is rebuilt after the binding and not
    // before. The Office 2003 row in the table expects the classic colours.
    RefreshOffice11Palette();
    // These are looked up once, after the binding, and shared by all rows. They hold as long as
    // the colour scheme does not change before the cases run.
    const COLORREF face = Sys(clBtnFace), shadow = Sys(clBtnShadow), hi = Sys(clBtnHighlight),
                   dk = Sys(cl3DDkShadow), light = Sys(cl3DLight), text = Sys(clBtnText), window = Sys(clWindow),
                   black = RGB(0, 0, 0), highlight = Sys(clHighlight);
    // The button probes sit on row 10, half-way down, so x alone picks the ring: 0 and 19 are the
    // outermost, 1 and 18 the next. The column where the face starts agrees with
    // ButtonBorderWidth: a standard default button has three rings and shows its face at x = 3, a
    // normal one at x = 2. A probe that expects Untouched shows that the painter left that spot
    // alone, as inside the control borders, which are frames without a fill.
    const Case cases[] = {
        // Buttons: the middle of each edge, ring by ring, then the face.
        {"standard default", Standard(), Button(cxbsDefault),
         {{0, 10, black}, {1, 10, hi}, {18, 10, dk}, {2, 10, light}, {17, 10, shadow}, {3, 10, face}}},
        {"standard normal", Standard(), Button(cxbsNormal),
         {{0, 10, hi}, {19, 10, dk}, {1, 10, light}, {18, 10, shadow}, {2, 10, face}}},
        {"standard pressed", Standard(), Button(cxbsPressed),
         {{0, 10, black}, {19, 10, black}, {1, 10, shadow}, {18, 10, shadow}, {2, 10, face}}},
        {"flat default", Flat(), Button(cxbsDefault), {{0, 10, black}, {1, 10, hi}, {18, 10, shadow}, {2, 10, face}}},
        {"flat pressed", Flat(), Button(cxbsPressed), {{0, 10, shadow}, {19, 10, hi}, {1, 10, face}}},
        {"ultra-flat normal", UltraFlat(), Button(cxbsNormal), {{0, 10, text}, {19, 10, text}, {1, 10, face}}},
        {"ultra-flat hot", UltraFlat(), Button(cxbsHot),
         {{0, 10, highlight}, {1, 10, GetUltraFlatHotColor()}}},
        {"ultra-flat default", UltraFlat(), Button(cxbsDefault),
         {{0, 10, Sys(clWindowFrame)}, {1, 10, Sys(clWindowFrame)}, {2, 10, face}}},
        {"office 2003 disabled, classic", Office11(), Button(cxbsDisabled),
         {{0, 10, Sys(clGrayText)}, {1, 10, face}}},

        // Control borders.
        {"standard border", Standard(), [](auto p, auto c) { p->PaintControlBorder(c, TRect{0, 0, 20, 20}); },
         {{0, 10, shadow}, {1, 10, dk}, {19, 10, hi}, {18, 10, light}, {2, 10, Untouched}}},
        {"flat border", Flat(), [](auto p, auto c) { p->PaintControlBorder(c, TRect{0, 0, 20, 20}); },
         {{0, 10, shadow}, {19, 10, hi}, {1, 10, Untouched}}},
        {"ultra-flat border", UltraFlat(), [](auto p, auto c) { p->PaintControlBorder(c, TRect{0, 0, 20, 20}); },
         {{0, 10, shadow}, {19, 10, shadow}, {1, 10, Untouched}}},

        // The tick: three strokes one pixel apart; unchecked only fills.
        {"check mark", Base(),
         [](auto p, auto c) { p->PaintCheckMark(c, TRect{0, 0, 13, 13}, cxbsNormal, true, clBlack); },
         {{1, 5, black}, {3, 7, black}, {5, 9, black}, {5, 10, black}, {5, 11, black}, {1, 11, window},
          {12, 12, window}}},
        {"check mark unchecked", Base(),
         [](auto p, auto c) { p->PaintCheckMark(c, TRect{0, 0, 13, 13}, cxbsNormal, false, clBlack); },
         {{5, 9, window}, {1, 5, window}}},
        {"check mark pressed", Base(),
         [](auto p, auto c) { p->PaintCheckMark(c, TRect{0, 0, 13, 13}, cxbsPressed, false, clBlack); },
         {{5, 9, face}}},

        // The 9-pixel expand cross: arms of two pixels each side of the centre.
        {"small expand collapsed", Base(),
         [](auto p, auto c) { p->DrawSmallExpandButton(c, TRect{0, 0, 9, 9}, false, clBlack, clWindow); },
         {{0, 4, black}, {1, 4, window}, {2, 4, text}, {6, 4, text}, {7, 4, window}, {4, 2, text}, {4, 6, text},
          {4, 1, window}}},
        {"small expand expanded", Base(),
         [](auto p, auto c) { p->DrawSmallExpandButton(c, TRect{0, 0, 9, 9}, true, clBlack, clWindow); },
         {{2, 4, text}, {6, 4, text}, {4, 2, window}, {4, 6, window}}},
        // The button's rectangle leaves the clip region: a fill after it does not cover it.
        {"standard expand excluded", Standard(),
         [](auto p, auto c) {
             p->PaintExpandButton(c, TRect{0, 0, 12, 12}, false);
             c->SetBrushColor(clRed);
             // The fill spans the whole bitmap. Red at (12, 6), just right of the button, proves
             // that it ran; the dark line still standing at (11, 6) proves that the button was
             // left out of it.
             c->FillRect(TRect{0, 0, 64, 48});
         },
         {{0, 6, hi}, {11, 6, dk}, {10, 3, shadow}, {2, 6, text}, {6, 2, text}, {3, 3, face}, {12, 6, RGB(255, 0, 0)}}},
        {"ultra-flat expand", UltraFlat(), [](auto p, auto c) { p->PaintExpandButton(c, TRect{0, 0, 11, 11}, true); },
         {{0, 5, shadow}, {3, 5, text}, {7, 5, text}, {5, 3, face}, {2, 5, face}}},

        // Two headers side by side join without notches.
        {"standard header row", Standard(),
         [](auto p, auto c) {
             // Both calls pass all borders, so each header draws its own line at the join: shadow
             // at x = 29 for the first and highlight at x = 30 for the second. Near the top and
             // the bottom, in rows 1 and 18, both columns show the face, so the lines stop short
             // there.
             p->PaintHeaderBorder(c, TRect{0, 0, 30, 20}, {nbRight}, cxBordersAll);
             p->PaintHeaderBorder(c, TRect{30, 0, 60, 20}, {nbLeft}, cxBordersAll);
         },
         {{29, 0, hi}, {29, 1, face}, {29, 18, face}, {29, 10, shadow}, {30, 1, face}, {30, 18, face},
          {30, 10, hi}, {15, 0, hi}, {15, 19, shadow}}},
        {"ultra-flat header row", UltraFlat(),
         [](auto p, auto c) {
             // The edges come from HeaderEdges this time, so the second header is drawn without a
             // left edge. The divider is the single line at x = 29, the right edge of the first
             // header, and pixel (30, 10) stays untouched.
             p->PaintHeaderBorder(c, TRect{0, 0, 30, 20}, {nbRight}, p->HeaderEdges({nbRight}));
             p->PaintHeaderBorder(c, TRect{30, 0, 60, 20}, {nbLeft}, p->HeaderEdges({nbLeft}));
         },
         {{0, 10, text}, {29, 10, text}, {30, 10, Untouched}, {59, 10, text}, {45, 19, text}}},
        // Sort marks: an outline, the base and right edge light, the left edge dark.
        {"standard sort ascending", Standard(), [](auto p, auto c) { p->PaintSortMark(c, TRect{0, 0, 20, 20}, true); },
         {{8, 13, hi}, {12, 13, hi}, {5, 13, shadow}, {9, 7, shadow}, {9, 11, Untouched}}},
        {"standard sort descending", Standard(),
         [](auto p, auto c) { p->PaintSortMark(c, TRect{0, 0, 20, 20}, false); },
         {{8, 7, shadow}, {12, 7, shadow}, {9, 13, shadow}, {9, 9, Untouched}}},

        // Scroll-bar parts.
        {"standard page area", Standard(),
         [](auto p, auto c) { p->PaintScrollBarPart(c, false, TRect{0, 0, 16, 16}, szPageUp, cxbsNormal); },
         {{0, 0, face}, {1, 0, hi}, {0, 1, hi}, {1, 1, face}, {15, 14, hi}}},
        {"standard page area pressed", Standard(),
         [](auto p, auto c) { p->PaintScrollBarPart(c, false, TRect{0, 0, 16, 16}, szPageDown, cxbsPressed); },
         {{0, 0, black}, {1, 0, dk}}},
        {"standard thumb", Standard(),
         [](auto p, auto c) { p->PaintScrollBarPart(c, true, TRect{0, 0, 30, 16}, szThumb, cxbsHot); },
         {{0, 8, face}, {1, 8, hi}, {29, 8, dk}, {28, 8, shadow}, {15, 8, face}}},
        {"disabled thumb is not drawn", UltraFlat(),
         [](auto p, auto c) { p->PaintScrollBarPart(c, true, TRect{0, 0, 30, 16}, szThumb, cxbsDisabled); },
         {{0, 8, Untouched}, {15, 8, Untouched}}},
        {"ultra-flat pressed line button", UltraFlat(),
         [](auto p, auto c) { p->PaintScrollBarPart(c, false, TRect{0, 0, 16, 16}, szLineUp, cxbsPressed); },
         {{0, 8, highlight}, {1, 8, GetUltraFlatPressedColor()}, {7, 8, Sys(clHighlightText)}}},

        // Filter drop-down arrow: blue while the filter is active.
        {"active filter arrow", Standard(),
         [](auto p, auto c) { p->DrawFilterDropDownButton(c, TRect{0, 0, 15, 16}, cxbsNormal, true); },
         {{0, 8, hi}, {14, 8, shadow}, {1, 1, face}, {7, 7, RGB(0, 0, 255)}}},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(PainterDrawingTest, TheSameCanvasPaintsInTheNewSystemColours)
{
    Drawn d;
    // The first round paints in the old colours so that pens, brushes or glyphs kept from it would
    // show up in the second. The tick is drawn 30 pixels to the right, clear of the button.
    Button(cxbsNormal)(Standard(), d.C());
    Standard()->PaintCheckMark(d.C(), TRect{30, 0, 43, 13}, cxbsNormal, true, clBtnShadow);
    // Only two entries differ from the classic scheme, the face and the shadow, and each gets a
    // colour that differs from the other, so a mix-up would be seen too.
    SysColorScheme scheme = ClassicSysColorScheme();
    scheme[COLOR_BTNFACE] = RGB(200, 100, 50);
    scheme[COLOR_BTNSHADOW] = RGB(50, 60, 70);
    SetSysColorScheme(scheme);
    Button(cxbsNormal)(Standard(), d.C());
    Standard()->PaintCheckMark(d.C(), TRect{30, 0, 43, 13}, cxbsNormal, true, clBtnShadow);
    EXPECT_EQ(d.At(10, 10), RGB(200, 100, 50));
    // Column 18 is the inner right ring of a normal standard button, drawn in the shadow colour,
    // as in the table of the classic families.
    EXPECT_EQ(d.At(18, 10), RGB(50, 60, 70));
    // The tick box starts at x = 30, so this is its local pixel (5, 9), one of the tick's own
    // pixels in the "check mark" row. It was painted with clBtnShadow and must show the new value.
    EXPECT_EQ(d.At(35, 9), RGB(50, 60, 70));
}

TEST_F(PainterDrawingTest, Office2003HeadersAndExpandButtonsUnderLunaBlue)
{
    RefreshOffice11Palette();
    // The RGB literals below belong to this one scheme, so the test stops here if another is
    // active instead of reporting a long list of wrong pixels.
    ASSERT_EQ(GetOffice11Scheme(), 1);
    const COLORREF top = RGB(176, 203, 240), bottom = RGB(129, 169, 226), shadow = RGB(106, 140, 203),
                   highlight = RGB(241, 249, 255);
    // This builds a drawing function for a given state and set of neighbours. The inner function
    // copies both, since the parameters of the outer one are gone by the time Check() calls it.
    auto header = [](TcxButtonState state, TcxAdjacentSides neighbours) {
        return [=](TcxLookAndFeelPainterClass p, TcxCanvas* c) {
            p->DrawHeader(c, TRect{0, 0, 40, 20}, TRect{0, 0, 40, 20}, neighbours, cxBordersAll, state, taLeftJustify,
                          vaCenter, false, false, "", nullptr, clDefault, clDefault);
        };
    };
    // The corner pixels of a header that stands alone are even mixes with the shadow: at (39, 0)
    // red is (176 + 106) / 2 = 141, and at (39, 18) it is (129 + 106) / 2 = 117.5, rounded to 118.
    // Row 17 of the gradient lies three quarters of the way from the top colour to the bottom one:
    // 176 - 0.75 * 47 = 140.75, rounded to 141.
    const Case cases[] = {
        // The content: the top colour, then a four-row gradient down to the bottom colour.
        {"header alone", Office11(), header(cxbsNormal, {}),
         {{20, 10, top}, {20, 15, top}, {20, 18, bottom}, {20, 0, top}, {20, 19, shadow}, {0, 10, highlight},
          {0, 1, top}, {0, 18, bottom}, {39, 10, shadow}, {39, 0, RGB(141, 172, 222)}, {39, 18, RGB(118, 155, 215)}}},
        // With neighbours both sides: only the two top pixels of the right column take the top colour.
        {"header between two", Office11(), header(cxbsNormal, {nbLeft, nbRight}),
         {{39, 0, top}, {39, 1, top}, {39, 2, top}, {39, 3, shadow}, {39, 17, RGB(141, 178, 230)}, {39, 18, bottom},
          {0, 2, top}, {0, 3, highlight}, {0, 17, RGB(141, 178, 230)}}},
        // Hot: the light colour throughout, an orange-to-yellow underline at the bottom.
        {"hot header", Office11(), header(cxbsHot, {}),
         {{20, 10, RGB(221, 236, 254)}, {20, 16, RGB(221, 236, 254)}, {20, 17, RGB(255, 244, 204)},
          {20, 18, RGB(255, 208, 145)}}},
        {"blue button face", Office11(), Button(cxbsNormal), {{0, 10, Sys(clBtnText)}, {1, 10, RGB(158, 190, 245)}}},
        {"blue pressed button", Office11(), Button(cxbsPressed), {{0, 10, RGB(0, 0, 128)}, {1, 10, RGB(255, 211, 142)}}},
        {"blue border", Office11(), [](auto p, auto c) { p->PaintControlBorder(c, TRect{0, 0, 20, 20}); },
         {{0, 10, RGB(0, 45, 150)}}},
        // The corners blend with what the canvas showed: one quarter expand colour.
        {"expand button corners", Office11(),
         [](auto p, auto c) {
             c->SetPixel(0, 0, clRed);
             // With white underneath, the corner keeps three quarters of it and takes one quarter
             // of the sign's colour RGB(46, 70, 95): red is 0.75 * 255 + 0.25 * 46 = 202.75,
             // rounded to 203. Both pixels have to be set before the button is painted, or there
             // would be nothing known to blend with.
             c->SetPixel(10, 10, clWhite);
             p->PaintExpandButton(c, TRect{0, 0, 11, 11}, false);
         },
         {{0, 0, RGB(231, 44, 48)}, {10, 10, RGB(203, 209, 215)}, {0, 10, RGB(203, 209, 215)},
          {10, 0, RGB(203, 209, 215)}, {5, 5, RGB(46, 70, 95)}, {5, 3, RGB(46, 70, 95)}}},
        {"expand button expanded has no stem", Office11(),
         [](auto p, auto c) { p->PaintExpandButton(c, TRect{0, 0, 11, 11}, true); },
         {{5, 5, RGB(46, 70, 95)}, {3, 5, RGB(46, 70, 95)}}},
    };
    for (const Case& c : cases) Check(c);

    // Check() can only ask for equality, so the missing stem needs a bitmap of its own. Pixel (5,
    // 3) carries the sign's colour in the collapsed button above and must not do so here.
    Drawn expanded;
    Office11()->PaintExpandButton(expanded.C(), TRect{0, 0, 11, 11}, true);
    EXPECT_NE(expanded.At(5, 3), RGB(46, 70, 95));
}

TEST_F(PainterDrawingTest, ClassicOffice2003PressedSymbolsTurnHighlightText)
{
    BindIn(TThemeProviderState::Classic);
    RefreshOffice11Palette();
    // The constant itself is compared here, while the two resolved checks below go through
    // ColorToRGB.
    EXPECT_EQ(Office11()->ButtonGlyphColor(cxbsPressed), clHighlightText);
    EXPECT_EQ(ColorToRGB(Office11()->ButtonFaceColor(cxbsNormal)), Sys(clBtnFace));
    BindIn(TThemeProviderState::Blue);
    // The same painter instance gives a different answer after the second binding and refresh:
    // pressed symbols turn from highlight text to black. The colour is thus worked out from the
    // palette in force and not fixed when the painter is made.
    RefreshOffice11Palette();
    EXPECT_EQ(ColorToRGB(Office11()->ButtonGlyphColor(cxbsPressed)), RGB(0, 0, 0));
}

// Without a style the themed family draws exactly what the standard family draws.
TEST_F(PainterDrawingTest, WithoutAStyleTheThemedFamilyDrawsItsFallbacks)
{
    using Op = std::function<void(TcxLookAndFeelPainterClass, TcxCanvas*)>;
    struct Fallback {
        const char* Name;
        Op Draw;
    };
    // Each entry draws one element and is run twice, once per family, so it must not keep anything
    // from one call to the next. A new element that the themed family draws itself belongs in this
    // list, or its fallback goes unchecked.
    const Fallback ops[] = {
        {"button", Button(cxbsHot)},
        {"arrow button",
         [](auto p, auto c) { p->DrawArrowButton(c, TRect{0, 0, 16, 16}, cxbsPressed, arLeft, true); }},
        {"control border", [](auto p, auto c) { p->PaintControlBorder(c, TRect{0, 0, 20, 20}); }},
        {"expand button", [](auto p, auto c) { p->PaintExpandButton(c, TRect{0, 0, 12, 12}, false); }},
        {"check", [](auto p, auto c) { p->DrawCheckButton(c, TRect{0, 0, 13, 13}, cxbsNormal, true); }},
        {"header",
         [](auto p, auto c) {
             p->DrawHeader(c, TRect{0, 0, 40, 20}, TRect{0, 0, 40, 20}, {}, cxBordersAll, cxbsNormal, taLeftJustify,
                           vaCenter, false, false, "", nullptr, clDefault, clBtnFace);
         }},
        {"scroll-bar thumb",
         [](auto p, auto c) { p->PaintScrollBarPart(c, true, TRect{0, 0, 30, 16}, szThumb, cxbsNormal); }},
        {"scroll-bar line",
         [](auto p, auto c) { p->PaintScrollBarPart(c, true, TRect{0, 0, 16, 16}, szLineDown, cxbsNormal); }},
        {"filter drop-down",
         [](auto p, auto c) { p->DrawFilterDropDownButton(c, TRect{0, 0, 15, 16}, cxbsNormal, false); }},
        {"footer border", [](auto p, auto c) { p->PaintFooterBorder(c, TRect{0, 0, 40, 20}); }},
        {"group expand",
         [](auto p, auto c) { p->PaintGroupExpandButton(c, TRect{0, 0, 15, 15}, true, cxbsNormal); }},
        {"tool-bar button", [](auto p, auto c) { p->DrawToolBarButton(c, TRect{0, 0, 20, 20}, cxbsHot); }},
        {"splitter",
         [](auto p, auto c) {
             TcxViewParams params;
             params.Color = clBtnFace;
             p->DrawSplitter(c, TRect{0, 0, 40, 8}, params, true);
         }},
        {"tabs root",
         [](auto p, auto c) { p->PaintTabsRoot(c, TRect{0, 0, 40, 20}, TcxBorders{bTop}, false); }},
    };
    // The fallback has two causes, no theme provider at all and a provider that reports the
    // classic look. Both go through the whole list.
    for (TThemeProviderState state : {TThemeProviderState::Absent, TThemeProviderState::Classic}) {
        BindIn(state);
        for (const Fallback& op : ops) {
            Drawn themed, fallback;
            op.Draw(WinXP(), themed.C());
            op.Draw(Standard(), fallback.C());
            EXPECT_TRUE(themed.SameAs(fallback)) << op.Name << " in state " << static_cast<int>(state);
        }
    }

    // Active, but a style without the button class: buttons fall back, the
    // tree view's expand buttons stay themed.
    WithholdThemeClass("Button", true);
    BindIn(TThemeProviderState::Blue);
    Drawn themed, fallback;
    Button(cxbsHot)(WinXP(), themed.C());
    Button(cxbsHot)(Standard(), fallback.C());
    EXPECT_TRUE(themed.SameAs(fallback));
    // The check box follows the button class, so its border is back to 2 pixels; with the class
    // present it is 0, as the next test shows.
    EXPECT_EQ(WinXP()->CheckBorderSize(), 2);
    Drawn expandThemed, expandStandard;
    WinXP()->PaintExpandButton(expandThemed.C(), TRect{0, 0, 12, 12}, false);
    Standard()->PaintExpandButton(expandStandard.C(), TRect{0, 0, 12, 12}, false);
    // A difference is wanted here: it shows that the fallback is decided per theme class and that
    // a missing button class does not switch off the theme as a whole.
    EXPECT_FALSE(expandThemed.SameAs(expandStandard));
}

TEST_F(PainterDrawingTest, TheThemedFamilyDrawsThroughTheStyle)
{
    // A themed check box draws no border and ignores the colour.
    EXPECT_EQ(WinXP()->CheckBorderSize(), 0);
    // Two strongly different colours are passed in. Equal results mean that the style's glyph is
    // used and the colour argument has no effect.
    Drawn red, blue;
    WinXP()->PaintCheckMark(red.C(), TRect{0, 0, 13, 13}, cxbsNormal, true, clRed);
    WinXP()->PaintCheckMark(blue.C(), TRect{0, 0, 13, 13}, cxbsNormal, true, clBlue);
    EXPECT_TRUE(red.SameAs(blue));
    // The comparison above would also hold if neither call had drawn anything, so the middle of
    // the box must differ from the marker colour.
    EXPECT_NE(red.At(6, 6), Untouched);

    // The style's own part is what the painter draws, part and state as named.
    HTHEME scroll = OpenThemeClass(thcScrollBar);
    ASSERT_NE(scroll, nullptr);
    // Zone and Horizontal are what the painter is given; ThemePart and ThemeState are the numbers
    // expected to reach DrawThemeBackground for them.
    struct Part {
        TcxScrollBarZone Zone;
        bool Horizontal;
        int ThemePart, ThemeState;
    };
    for (const Part& p : {Part{szThumb, true, 2, 1}, Part{szPageUp, true, 4, 2}, Part{szPageDown, false, 7, 3},
                          Part{szLineUp, false, 1, 1}, Part{szLineDown, true, 1, 13}}) {
        // The button state is derived from the theme state: 2 is hot, 3 is pressed, the rest is
        // normal. The line buttons share part 1 and also carry their direction in the state, so 1
        // (vertical, up) and 13 (horizontal, down) both stand for a normal button.
        const TcxButtonState state = p.ThemeState == 2 ? cxbsHot : p.ThemeState == 3 ? cxbsPressed : cxbsNormal;
        Drawn painted, direct;
        const TRect r{0, 0, 30, 16};
        WinXP()->PaintScrollBarPart(painted.C(), p.Horizontal, r, p.Zone, state);
        DrawThemeBackground(scroll, direct.C()->GetHandle(), p.ThemePart, p.ThemeState, r, nullptr);
        // The thumb takes two calls: its body and then a second part on top, over the same
        // rectangle. The order counts, since the body would cover the other.
        if (p.Zone == szThumb) DrawThemeBackground(scroll, direct.C()->GetHandle(), 8, 0, r, nullptr);
        EXPECT_TRUE(painted.SameAs(direct)) << p.Zone << (p.Horizontal ? " horizontal" : " vertical");
    }

    // The trailing header of a row draws the right-item part under Luna blue
    // (the provider draws both items alike, so this shows the part is drawn whole).
    HTHEME header = OpenThemeClass(thcHeader);
    Drawn last, rightItem;
    WinXP()->DrawHeader(last.C(), TRect{0, 0, 40, 20}, TRect{0, 0, 40, 20}, {}, cxBordersAll, cxbsNormal,
                        taLeftJustify, vaCenter, false, false, "", nullptr, clDefault, clDefault, {}, true);
    DrawThemeBackground(header, rightItem.C()->GetHandle(), 3, 1, TRect{0, 0, 40, 20}, nullptr);
    EXPECT_TRUE(last.SameAs(rightItem));
}

}  // namespace
