/*
 * Checks the prepared images that the look-and-feel painters use by drawing them on small surfaces
 * and reading back single pixels. The radio glyphs and indicator cells are compared at points
 * chosen to tell one image from another, and the scroll bar page tiles are read straight from
 * their bitmaps. Expected colours mostly come from the system colours through Sys, so the fixture
 * binds the classic theme state and refreshes the Office 11 palette before each test.
 */
#include <gtest/gtest.h>

#include "platform/graphics/ImgList.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxPainterImages.h"
#include "ui/foundation/dxOffice11.h"

namespace {

class PainterImagesTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        BindIn(TThemeProviderState::Classic);
        // Comes after the bind, so that the palette is refreshed with the classic state already in
        // force.
        RefreshOffice11Palette();
    }
};

TEST_F(PainterImagesTest, RadioGlyphsAreOnePerKindStateAndFlag)
{
    TcxRadioButtonImageList* list = GetRadioButtonImageList();
    EXPECT_EQ(list->GetSize(), (TSize{13, 13}));
    // Checked, focused and highlighted give 8 combinations, so 128 glyphs are 16 sets of 8 over
    // the kinds and states.
    EXPECT_EQ(list->GlyphCount(), 128);
    EXPECT_EQ(PainterClassOf<TcxOffice11LookAndFeelPainter>()->RadioButtonSize(), (TSize{13, 13}));

    // (0, 6) lies on the outer ring's upper-left half, (6, 6) on the check dot.
    struct Case {
        const char* Name;
        TcxLookAndFeelKind Kind;
        TcxButtonState State;
        bool Checked, Focused, Highlighted;
        COLORREF Ring, Centre;
    };
    // The rows also fix which flag wins: disabled overrides focus on an ultra-flat ring, but
    // highlighting overrides disabled there, while the check dot still takes the disabled shadow
    // colour.
    const Case cases[] = {
        {"standard normal", lfStandard, cxbsNormal, false, false, false, Sys(clBtnShadow), Sys(clWindow)},
        {"standard checked", lfStandard, cxbsNormal, true, false, false, Sys(clBtnShadow), Sys(clWindowText)},
        {"flat pressed", lfFlat, cxbsPressed, false, false, false, Sys(clBtnShadow), Sys(clBtnFace)},
        {"ultra-flat focused but disabled", lfUltraFlat, cxbsDisabled, false, true, false, Sys(clBtnShadow),
         Sys(clBtnFace)},
        {"ultra-flat highlighted and disabled", lfUltraFlat, cxbsDisabled, true, false, true, Sys(clHighlight),
         Sys(clBtnShadow)},
        {"ultra-flat hot", lfUltraFlat, cxbsHot, false, false, false, Sys(clHighlight), GetUltraFlatHotColor()},
        {"office 2003 disabled checked", lfOffice11, cxbsDisabled, true, false, false, Sys(clGrayText),
         Sys(clGrayText)},
        {"office 2003 normal", lfOffice11, cxbsNormal, false, false, false, Sys(clBtnText), Sys(clWindow)},
    };
    for (const Case& c : cases) {
        // A new surface for each row keeps the previous glyph from showing through the masked
        // corner.
        Surface s(13, 13);
        TcxCanvas canvas(s.Bitmap.GetCanvas());
        // clDefault asks for no background, so the corner pixel keeps the white of the surface;
        // the clRed call after the loop shows the other case.
        list->Draw(&canvas, 0, 0, c.State, c.Checked, c.Highlighted, clDefault, c.Focused, c.Kind);
        EXPECT_EQ(s.At(0, 6), c.Ring) << c.Name;
        EXPECT_EQ(s.At(6, 6), c.Centre) << c.Name;
        EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255)) << c.Name << ": the corner is masked away";
    }

    // On a background colour the corner takes that colour.
    Surface s(13, 13);
    TcxCanvas canvas(s.Bitmap.GetCanvas());
    PainterClassOf<TcxFlatLookAndFeelPainter>()->DrawRadioButton(&canvas, 0, 0, cxbsNormal, false, false, clRed);
    EXPECT_EQ(s.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(s.At(0, 6), Sys(clBtnShadow));
}

TEST_F(PainterImagesTest, IndicatorCellsShowTheirImage)
{
    ASSERT_NE(cxIndicatorImages(), nullptr);
    EXPECT_EQ(cxIndicatorImages()->GetCount(), 5);
    struct Case {
        TcxIndicatorGlyph Kind;
        bool Marked;   // the insert mark's stem passes (9, 6)
    };
    // Only the insert mark puts black at (9, 6), so that one pixel tells it from the arrow and
    // from an empty cell.
    for (const Case& c : {Case{igInsert, true}, Case{igArrow, false}, Case{igNone, false}}) {
        Surface s(20, 20);
        TcxCanvas canvas(s.Bitmap.GetCanvas());
        PainterClassOf<TcxStandardLookAndFeelPainter>()->DrawIndicatorItem(&canvas, TRect{0, 0, 20, 20}, c.Kind,
                                                                           clBtnFace);
        EXPECT_EQ(s.At(9, 6) == RGB(0, 0, 0), c.Marked) << c.Kind;
        // The highlight on the left edge belongs to the cell and not to the image, so it is there
        // for igNone too.
        EXPECT_EQ(s.At(0, 10), Sys(clBtnHighlight)) << c.Kind;
    }
}

TEST_F(PainterImagesTest, PageTilesFollowTheSystemColours)
{
    SysColorScheme scheme = ClassicSysColorScheme();
    // A colour unlike the usual button face shows that the tile takes its pixels from the current
    // scheme.
    scheme[COLOR_BTNFACE] = RGB(200, 100, 50);
    SetSysColorScheme(scheme);
    // The scheme has to be set before the rebuild, since the tiles are drawn from the system
    // colours at that point.
    RebuildScrollBarBitmaps();
    TBitmap* tile = cxScrollBarPageBitmap(false);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetWidth(), 8);
    EXPECT_EQ(tile->PixelAt(0, 0), RGB(200, 100, 50));
    // Neighbouring pixels of a row differ: face at (0, 0), highlight at (1, 0). The tile fetched
    // with true has dark shadow and black instead.
    EXPECT_EQ(tile->PixelAt(1, 0), Sys(clBtnHighlight));
    EXPECT_EQ(cxScrollBarPageBitmap(true)->PixelAt(1, 0), Sys(cl3DDkShadow));
    EXPECT_EQ(cxScrollBarPageBitmap(true)->PixelAt(1, 1), RGB(0, 0, 0));
}

}  // namespace
