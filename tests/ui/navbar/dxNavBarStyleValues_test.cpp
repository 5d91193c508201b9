#include "ui/navbar/dxNavBarViewInfo.h"

#include "tests/ui/navbar/NavBarFixture.h"

namespace {

class StyleValuesTest : public NavBarFormTest {
protected:
    void SetUp() override
    {
        NavBarFormTest::SetUp();
        ProgramBar(0);
    }
    TdxNavBarStyleItem* Style(int AIndex) { return Bar->GetStyles()->Items(AIndex); }
};

TEST_F(StyleValuesTest, AStyleItemGivesOnlyTheValuesItWasGiven)
{
    const TColor red = static_cast<TColor>(RGB(200, 0, 0));
    Style(0)->GetStyle()->SetBackColor(red);
    Group(1)->SetStyle(TdxNavBarGroup::sHeader, Style(0));
    TdxNavBarGroupViewInfo* section = GroupInfo(1);
    EXPECT_EQ(section->GetCaptionStyleItem(), Style(0));
    EXPECT_EQ(section->GetCaptionBackColor(), red);
    EXPECT_EQ(section->GetCaptionBackColor2(), clBtnFace);
    EXPECT_EQ(section->GetCaptionAlphaBlending(), 255);
    EXPECT_EQ(section->GetCaptionFontColor(), clBtnText);
    EXPECT_EQ(section->GetCaptionHAlignment(), TdxBarStyleHAlignment::haCenter);
    // The active group asks its active header style, which is not set.
    Group(0)->SetStyle(TdxNavBarGroup::sHeader, Style(0));
    EXPECT_EQ(GroupInfo(0)->GetCaptionStyleItem(), nullptr);
    EXPECT_EQ(GroupInfo(0)->GetCaptionBackColor(), clBtnFace);
}

TEST_F(StyleValuesTest, EachScrollButtonShowsItsOwnState)
{
    for (int i = 0; i < 14; ++i) Group(0)->CreateLink(Items.at("nbHistogramAdd"));
    Bar->SetAlign(alNone);
    Bar->SetHeight(200);
    Bar->SetStyle(TdxCustomNavBar::sButton, Style(1));
    Bar->SetStyle(TdxCustomNavBar::sButtonPressed, Style(2));
    TdxNavBarViewInfo* layout = Layout();
    const TPoint down = Centre(layout->GetBottomScrollButtonRectValue());
    Move(down);
    Press(down);
    EXPECT_EQ(Layout()->GetBottomScrollButtonStyleItem(), Style(2));
    EXPECT_EQ(Layout()->GetTopScrollButtonStyleItem(), Style(1));
    Release(down);
    const TPoint up = Centre(Layout()->GetTopScrollButtonRectValue());
    Move(up);
    Press(up);
    EXPECT_EQ(Layout()->GetTopScrollButtonStyleItem(), Style(2));
    EXPECT_NE(Layout()->GetBottomScrollButtonStyleItem(), Style(2));
    Release(up);
}

TEST_F(StyleValuesTest, AGroupControlWithoutColoursTakesTheGroupBackground)
{
    TdxNavBarStyleItem* background = Style(0);
    background->GetStyle()->SetBackColor(static_cast<TColor>(RGB(1, 2, 3)));
    background->GetStyle()->SetBackColor2(static_cast<TColor>(RGB(4, 5, 6)));
    background->GetStyle()->SetAlphaBlending(90);
    background->GetStyle()->SetGradientMode(gmForwardDiagonal);
    Group(0)->SetStyle(TdxNavBarGroup::sBackground, background);
    TdxNavBarStyleItem* control = Style(1);
    control->GetStyle()->SetBackColor(clNone);
    control->GetStyle()->SetBackColor2(static_cast<TColor>(RGB(9, 9, 9)));
    Group(0)->SetStyle(TdxNavBarGroup::sControl, control);
    TdxNavBarGroupViewInfo* work = GroupInfo(0);
    EXPECT_EQ(work->GetControlBackColor(), static_cast<TColor>(RGB(1, 2, 3)));
    EXPECT_EQ(work->GetControlBackColor2(), static_cast<TColor>(RGB(4, 5, 6)));
    EXPECT_EQ(work->GetControlAlphaBlending(), 90);
    EXPECT_EQ(work->GetControlGradientMode(), gmForwardDiagonal);
    control->GetStyle()->SetBackColor(static_cast<TColor>(RGB(7, 7, 7)));
    EXPECT_EQ(GroupInfo(0)->GetControlBackColor(), static_cast<TColor>(RGB(7, 7, 7)));
    EXPECT_EQ(GroupInfo(0)->GetControlAlphaBlending(), 255);
}

TEST_F(StyleValuesTest, AViewChangeGivesEveryDefaultStyleTheNewViewsValues)
{
    TdxNavBarDefaultStyle* background = Bar->GetDefaultStyles()->GetStyle(TdxNavBarDefaultStyles::Background);
    EXPECT_EQ(background->GetBackColor(), clAppWorkSpace);
    background->SetBackColor(static_cast<TColor>(RGB(1, 1, 1)));
    Bar->SetView(2);
    EXPECT_EQ(background->GetBackColor(), clBtnFace);
    TdxNavBarDefaultStyle* disabled = Bar->GetDefaultStyles()->GetStyle(TdxNavBarDefaultStyles::ItemDisabled);
    EXPECT_EQ(disabled->GetFont()->GetColor(), clBtnShadow);
    Bar->SetView(8);
    EXPECT_EQ(background->GetBackColor(), clWindow);
    EXPECT_EQ(disabled->GetFont()->GetColor(), clGrayText);
    EXPECT_TRUE(Bar->GetDefaultStyles()
                    ->GetStyle(TdxNavBarDefaultStyles::ItemHotTracked)
                    ->GetFont()
                    ->GetStyle()
                    .Contains(fsUnderline));
}

}  // namespace
