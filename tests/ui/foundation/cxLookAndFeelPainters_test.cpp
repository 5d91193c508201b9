#include <gtest/gtest.h>

#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/dxOffice11.h"

namespace {

class PainterInterfaceTest : public FoundationTest {};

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
    BindIn(tpsClassic);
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
        EXPECT_EQ(p->ButtonBorderWidth(cxbsHot), c.ButtonNormal) << c.Name;
        EXPECT_EQ(p->ButtonCaptionOffset(), c.CaptionOffset) << c.Name;
        EXPECT_EQ(p->ButtonCaptionShift(), c.CaptionShift) << c.Name;
        EXPECT_EQ(p->ExpandButtonExtent(), c.Expand) << c.Name;
        EXPECT_EQ(p->SmallExpandButtonSize(), c.SmallExpand) << c.Name;
        EXPECT_EQ(p->HeaderBorderWidth(), c.HeaderWidth) << c.Name;
        EXPECT_EQ(p->HeaderHeight(13), c.HeaderHeight13) << c.Name;
        EXPECT_EQ(p->HeaderSectionBorderSize(cxbsPressed), c.SectionPressed) << c.Name;
        EXPECT_EQ(p->HeaderSectionBorderSize(cxbsNormal), c.SectionNormal) << c.Name;
        EXPECT_EQ(p->FooterCellIndent(), c.FooterIndent) << c.Name;
        EXPECT_EQ(p->SortMarkExtent().x, c.SortMark.x) << c.Name;
        EXPECT_EQ(p->SortMarkExtent().y, c.SortMark.y) << c.Name;
        EXPECT_EQ(p->SortingMarkAreaSize().x, 16) << c.Name;
        EXPECT_EQ(p->FilterCloseButtonExtent().x, c.FilterClose.x) << c.Name;
        EXPECT_EQ(p->FilterCloseButtonExtent().y, c.FilterClose.y) << c.Name;
        EXPECT_EQ(p->ButtonTracksHot(), c.TracksHot) << c.Name;
        EXPECT_EQ(p->IsHeaderHotTrack(), c.HeaderHot) << c.Name;
        EXPECT_EQ(p->ExpandButtonPaintedFirst(), c.ExpandFirst) << c.Name;
        EXPECT_EQ(p->HeaderDrawCellsFirst(), c.HeaderCellsFirst) << c.Name;
        EXPECT_EQ(p->FooterBorders(), c.Footer) << c.Name;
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
    struct Case {
        const char* Name;
        TcxLookAndFeelPainterClass Painter;
        TColor Frame, Header, Footer, Color33, SelectionText, FilterBorderNormal, FilterBorderHot;
    };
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
        EXPECT_EQ(c.Painter->DefaultFrameColor(), c.Frame) << c.Name;
        EXPECT_EQ(c.Painter->DefaultHeaderColor(), c.Header) << c.Name;
        EXPECT_EQ(c.Painter->DefaultFooterColor(), c.Footer) << c.Name;
        EXPECT_EQ(c.Painter->DefaultColor33(), c.Color33) << c.Name;
        EXPECT_EQ(c.Painter->DefaultCalendarSelectionTextColor(), c.SelectionText) << c.Name;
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
    Standard()->ButtonGroupBorderWidths(3, 1, l, t, r, b);
    EXPECT_EQ(l + t + r + b, 8);

    // Deflating a small button by its focus inset would leave nothing: the whole rectangle.
    EXPECT_EQ(Standard()->ButtonFocusBounds(nullptr, TRect{0, 0, 6, 6}), (TRect{0, 0, 6, 6}));
    EXPECT_EQ(Standard()->ButtonFocusBounds(nullptr, TRect{0, 0, 20, 20}), (TRect{4, 4, 16, 16}));
    EXPECT_EQ(UltraFlat()->ButtonFocusBounds(nullptr, TRect{0, 0, 20, 20}), (TRect{3, 3, 17, 17}));

    // A header with a left neighbour: the ultra-flat family takes over the
    // neighbour's line, the standard family draws its own.
    const TRect cell{10, 0, 50, 20};
    EXPECT_EQ(UltraFlat()->HeaderEdges({nbLeft}), (TcxBorders{bTop, bRight, bBottom}));
    EXPECT_EQ(UltraFlat()->HeaderBounds(cell, {nbLeft}, cxBordersAll), (TRect{9, 0, 50, 20}));
    EXPECT_EQ(Standard()->HeaderBounds(cell, {nbLeft}, cxBordersAll), cell);
    EXPECT_EQ(Office11()->HeaderEdges({nbLeft, nbTop}), cxBordersAll);
    EXPECT_EQ(Standard()->HeaderContentBounds(cell, {bLeft, bBottom}), (TRect{11, 0, 50, 19}));
    EXPECT_EQ(Standard()->FooterCellTextAreaBounds(cell), (TRect{13, 3, 47, 17}));
    EXPECT_EQ(Standard()->HeaderSectionTextAreaBounds(cell, cxbsPressed), (TRect{11, 1, 51, 21}));
}

TEST_F(PainterInterfaceTest, PainterClassesAreOneInstanceEach)
{
    EXPECT_EQ(PainterClassOf<TcxFlatLookAndFeelPainter>(), Flat());
    EXPECT_EQ(cxLookAndFeelPainter(lfFlat), Flat());
    EXPECT_EQ(cxLookAndFeelPainter(lfStandard), Standard());
    EXPECT_EQ(cxLookAndFeelPainter(lfUltraFlat), UltraFlat());
    EXPECT_EQ(cxLookAndFeelPainter(lfOffice11), Office11());
    EXPECT_EQ(PainterClassByClass(ClassOf<TcxWinXPLookAndFeelPainter>()), WinXP());
    EXPECT_EQ(PainterClassByClass(ClassOf<TcxLookAndFeel>()), nullptr);
    EXPECT_TRUE(ClassOf<TcxOffice11LookAndFeelPainter>()->InheritsFrom(ClassOf<TcxUltraFlatLookAndFeelPainter>()));
    EXPECT_TRUE(ClassOf<TcxWinXPLookAndFeelPainter>()->InheritsFrom(ClassOf<TcxStandardLookAndFeelPainter>()));
}

}  // namespace
