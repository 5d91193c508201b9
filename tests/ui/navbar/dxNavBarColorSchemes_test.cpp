#include <gtest/gtest.h>

#include "tests/ui/navbar/NavBarTestSupport.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/navbar/dxNavBarColorSchemes.h"
#include "ui/navbar/dxNavBarGraphics.h"

namespace {

class NavBarColorSchemesTest : public NavBarTest {};

TEST_F(NavBarColorSchemesTest, ColoursFollowTheLunaVariant)
{
    struct Case {
        TThemeProviderState State;
        TColor BarBack1, LinkHot, SpecialHeaderText, Office11Link, Office11BarBack1;
    };
    const Case cases[] = {
        {TThemeProviderState::Blue, RGB(123, 162, 231), RGB(66, 142, 255), RGB(255, 255, 255), RGB(0, 61, 178),
         RGB(196, 218, 250)},
        {TThemeProviderState::Olive, RGB(204, 217, 173), RGB(114, 146, 29), RGB(255, 255, 255), RGB(116, 134, 94),
         RGB(243, 242, 231)},
        {TThemeProviderState::Silver, RGB(196, 200, 212), RGB(126, 124, 124), RGB(255, 255, 255),
         RGB(122, 121, 153), RGB(238, 238, 244)},
    };
    for (const Case& c : cases) {
        SetThemeProviderState(c.State);
        LoadAdvExplorerBarColors();
        LoadOffice11Colors();
        EXPECT_EQ(AdvBarBackColor1, c.BarBack1);
        EXPECT_EQ(AdvLinkHotColor, c.LinkHot);
        EXPECT_EQ(AdvSpecialHeaderTextColor, c.SpecialHeaderText);
        EXPECT_EQ(Office11LinkColor, c.Office11Link);
        EXPECT_EQ(Office11BarBackColor1, c.Office11BarBack1);
    }
}

TEST_F(NavBarColorSchemesTest, ClassicColoursComeFromTheSystem)
{
    SetThemeProviderState(TThemeProviderState::Classic);
    EXPECT_EQ(GetLunaColorScheme(), 0);
    LoadAdvExplorerBarColors();
    LoadOffice11Colors();
    EXPECT_EQ(AdvLinkColor, clActiveCaption);   // a reference: later changes of the colour show
    EXPECT_EQ(AdvSpecialSignColor, static_cast<TColor>(ColorToRGB(clHighlight)));
    EXPECT_EQ(AdvBarBackColor2, static_cast<TColor>(ColorToRGB(clInactiveCaption)));
    EXPECT_EQ(Office11HeaderTextColor, clBlack);
    EXPECT_EQ(Office11LinkColor, RGB(0, 0, 255));
    EXPECT_EQ(Office11BarBackColor2, static_cast<TColor>(ColorToRGB(clBtnFace)));   // all button face
}

TEST_F(NavBarColorSchemesTest, SignPicturesLiveWhileAViewHoldsThem)
{
    RefreshAdvExplorerBarResources();
    EXPECT_EQ(AdvExplorerBarSignBitmap(true), nullptr);
    AcquireAdvExplorerBarResources();
    AcquireAdvExplorerBarResources();
    ASSERT_NE(AdvExplorerBarSignBitmap(true), nullptr);
    EXPECT_EQ(AdvExplorerBarSignBitmap(false)->GetWidth(), 22);
    ReleaseAdvExplorerBarResources();
    EXPECT_NE(AdvExplorerBarSignBitmap(true), nullptr);
    ReleaseAdvExplorerBarResources();
    EXPECT_EQ(AdvExplorerBarSignBitmap(true), nullptr);
    ReleaseAdvExplorerBarResources();   // one release too many changes nothing
    AcquireAdvExplorerBarResources();
    EXPECT_NE(AdvExplorerBarSignBitmap(true), nullptr);
    ReleaseAdvExplorerBarResources();
}

// A picture with the key colour in its corner, a black pixel and grey levels.
std::unique_ptr<TBitmap> Levels(std::initializer_list<int> AReds)
{
    auto b = std::make_unique<TBitmap>();
    b->SetSize(static_cast<int>(AReds.size()) + 2, 1);
    b->GetCanvas()->SetPixel(0, 0, clFuchsia);
    b->GetCanvas()->SetPixel(1, 0, clBlack);
    int x = 2;
    for (int red : AReds) b->GetCanvas()->SetPixel(x++, 0, static_cast<TColor>(RGB(red, red, red)));
    return b;
}

TEST_F(NavBarColorSchemesTest, Office11SignSpreadsItsRedLevelsBetweenTheBackColours)
{
    struct Case {
        std::initializer_list<int> Reds;
        std::vector<TColor> Expected;   // from x = 2 on
    };
    // Weights of red: 100 at the highest level, 0 at the lowest; with one level
    // there is no range, and every pixel takes the first colour.
    const Case cases[] = {
        {{200, 100, 150}, {clRed, clBlue, static_cast<TColor>(RGB(128, 0, 128))}},
        {{180, 180}, {clRed, clRed}},
    };
    for (const Case& c : cases) {
        auto b = Levels(c.Reds);
        TdxNavBarOffice11SignPainter::RecolorSign(b.get(), clRed, clBlue);
        EXPECT_EQ(b->GetCanvas()->GetPixel(0, 0), clFuchsia);
        EXPECT_EQ(b->GetCanvas()->GetPixel(1, 0), clBlack);
        for (size_t i = 0; i < c.Expected.size(); ++i)
            EXPECT_EQ(b->GetCanvas()->GetPixel(static_cast<int>(i) + 2, 0), c.Expected[i]) << i;
    }
}

TEST_F(NavBarColorSchemesTest, SignsDrawnFromTheSharedPictures)
{
    AcquireAdvExplorerBarResources();
    AcquireOffice11Resources();
    const TColor green = static_cast<TColor>(RGB(0, 128, 0));
    auto paper = Paper(22, 22, green);
    SubPainterClass<TdxNavBarAdvExplorerBarSignPainter>()->DrawSign(paper->GetCanvas(), TRect{0, 0, 22, 22}, clRed,
                                                                    clNone, clNone, {osExpanded});
    EXPECT_EQ(Px(paper.get(), 0, 0), RGB(0, 128, 0));        // the key colour lets the caption show
    EXPECT_EQ(Px(paper.get(), 10, 6), RGB(255, 0, 0));       // the chevron's tip in the fore colour
    EXPECT_EQ(Px(paper.get(), 11, 4), RGB(255, 255, 255));   // white keeps its own colour
    // A rim pixel of grey 124 lets 51% of the green through: 124 * 49% = 61,
    // 128 * 51% + 61 = 126.
    EXPECT_EQ(Px(paper.get(), 1, 11), RGB(61, 126, 61));

    auto pane = Paper(16, 16);
    SubPainterClass<TdxNavBarOffice11SignPainter>()->DrawSign(pane->GetCanvas(), TRect{0, 0, 16, 16}, clNone,
                                                              clRed, clBlue, {osExpanded});
    EXPECT_EQ(Px(pane.get(), 0, 0), RGB(255, 255, 255));
    // Rows 1 and 14 hold the button's lightest and darkest levels (233 and 171).
    EXPECT_EQ(Px(pane.get(), 8, 1), RGB(255, 0, 0));     // the lightest level: the first colour
    EXPECT_EQ(Px(pane.get(), 8, 14), RGB(0, 0, 255));    // the darkest: the second
    EXPECT_EQ(Px(pane.get(), 7, 3), RGB(0, 0, 0));       // the upward chevron's tip stays black
    ReleaseOffice11Resources();
    ReleaseAdvExplorerBarResources();
}

}  // namespace
