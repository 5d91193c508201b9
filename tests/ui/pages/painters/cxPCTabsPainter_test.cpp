#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/pages/cxPCPainter.h"

namespace {

// Three tabs 60 wide on a 300 x 200 control whose colour (and so its page's)
// is aqua; the first tab is active. Expected pixels follow from each style's
// geometry, worked out from its rules.
class ClassicStylesTest : public PagesTest {
protected:
    TcxTabControl* MakeClassic(int Style, int TabWidth = 60, int TabHeight = 24)
    {
        auto* c = Place<TcxTabControl>(300, 200);
        c->SetTabStop(false);
        c->SetColor(clAqua);
        c->HandleNeeded();
        c->SetStyle(Style);
        c->SetTabWidth(TabWidth);
        c->SetTabHeight(TabHeight);
        for (const char* caption : {"one", "two", "three"}) c->GetTabs()->Add(caption);
        c->Invalidate();
        return c;
    }
    static COLORREF Aqua() { return RGB(0, 255, 255); }
};

TEST_F(ClassicStylesTest, TabsMergesTheActiveTabWithThePage)
{
    MakeClassic(1);
    // Rows start 2 in; the active tab (0, 0)-(64, 27) is 2 larger at its ends and top, 1 toward the page.
    ExpectPixels({
        {"active: light outer left edge", 0, 10, Sys(clBtnHighlight)},
        {"active: 3-D light inner left edge", 1, 10, Sys(cl3DLight)},
        {"active: dark outer right edge", 63, 10, Sys(cl3DDkShadow)},
        {"active: shadow inner right edge", 62, 10, Sys(clBtnShadow)},
        {"active: light top edge", 30, 0, Sys(clBtnHighlight)},
        {"active: cut corner", 0, 0, Sys(clBtnFace)},
        {"merge: light pixel at the frame's corner", 0, 27, Sys(clBtnHighlight)},
        {"merge: 3-D light pixel beside it", 1, 27, Sys(cl3DLight)},
        {"merge: the face along the tab", 30, 27, Sys(clBtnFace)},
        {"inactive: light top edge", 90, 2, Sys(clBtnHighlight)},
        {"inactive: the strip above the page shows the control colour", 90, 24, Aqua()},
        {"inactive: strip, second row", 90, 25, Aqua()},
        {"page frame: outer line", 90, 26, Sys(clBtnHighlight)},
        {"page frame: inner line", 90, 27, Sys(cl3DLight)},
        {"page frame: dark right", 299, 100, Sys(cl3DDkShadow)},
        {"page frame: shadow inside it", 298, 100, Sys(clBtnShadow)},
        {"page", 150, 100, Aqua()},
    });
}

TEST_F(ClassicStylesTest, FlatHasOneFrameLineAndABrightenedInnerLine)
{
    MakeClassic(7);
    // clBtnFace (212, 208, 200) brightened by 85 %: brightness full, hue 40 degrees.
    const COLORREF inner = RGB(255, 250, 240);
    ExpectPixels({
        {"active: light outer left edge", 0, 10, Sys(clBtnHighlight)},
        {"active: inner line", 1, 10, inner},
        {"active: shadow right edge", 63, 10, Sys(clBtnShadow)},
        {"active: inner line on the right", 62, 10, inner},
        {"active: corner in the control colour", 0, 0, Aqua()},
        {"active covers the frame line", 30, 26, Sys(clBtnFace)},
        {"page frame: one light line", 90, 26, Sys(clBtnHighlight)},
        {"page right after the line", 90, 27, Aqua()},
        {"page frame: shadow right", 299, 100, Sys(clBtnShadow)},
        {"page", 150, 100, Aqua()},
    });
}

TEST_F(ClassicStylesTest, ButtonsShowTheActiveTabSunken)
{
    MakeClassic(2);
    ExpectPixels({
        {"active: dark left", 0, 10, Sys(cl3DDkShadow)},
        {"active: shadow inside", 1, 10, Sys(clBtnShadow)},
        {"active: light right", 59, 10, Sys(clBtnHighlight)},
        {"active: 3-D light inside", 58, 10, Sys(cl3DLight)},
        {"active: white face", 4, 4, Sys(clBtnHighlight)},
        {"gap between buttons", 61, 10, Aqua()},
        {"raised: light left", 63, 10, Sys(clBtnHighlight)},
        {"raised: 3-D light inside", 64, 10, Sys(cl3DLight)},
        {"raised: dark right", 122, 10, Sys(cl3DDkShadow)},
        {"raised: shadow inside", 121, 10, Sys(clBtnShadow)},
        {"raised: face", 66, 4, Sys(clBtnFace)},
    });
}

TEST_F(ClassicStylesTest, FlatButtonsHaveAnEtchedLineInTheirGap)
{
    MakeClassic(3);
    ExpectPixels({
        {"active: sunken shadow left", 0, 10, Sys(clBtnShadow)},
        {"active: sunken dark inside", 1, 10, Sys(cl3DDkShadow)},
        {"active: sunken light right", 59, 10, Sys(clBtnHighlight)},
        {"gap before the line", 63, 10, Aqua()},
        {"etched line, 4 into the gap", 64, 10, Sys(clBtnShadow)},
        {"its light half", 65, 10, Sys(clBtnHighlight)},
        {"gap after the line", 66, 10, Aqua()},
        {"the line stops 1 from the gap's top", 64, 0, Aqua()},
        {"inactive: no frame", 70, 10, Sys(clBtnFace)},
        {"no line after the last tab", 204, 10, Aqua()},
    });
}

TEST_F(ClassicStylesTest, SlantedTabsOverlapByHalfTheirSlant)
{
    TcxTabControl* c = MakeClassic(9, 80, 30);
    // Rows 30 high: the slant is 29 wide and tabs overlap by 29 div 2.
    EXPECT_EQ(c->GetRowHeight(), 30);
    EXPECT_EQ(c->GetVisibleTabs()->GetTab(1)->Position.x - c->GetVisibleTabs()->GetTab(0)->Position.x, 80 - 14);
    ExpectPixels({
        {"the diagonal near its foot", 3, 27, Sys(clBtnShadow)},
        {"the diagonal's middle", 15, 15, Sys(clBtnShadow)},
        {"the diagonal's top", 30, 0, Sys(clBtnShadow)},
        {"outside the diagonal", 5, 5, Aqua()},
        {"the active tab's mark along its top", 75, 2, Sys(clHighlight)},
        {"the active tab's face", 75, 6, Aqua()},
        {"the next tab's diagonal beside it", 91, 5, Sys(clBtnShadow)},
        {"the base line beside the tabs", 250, 30, Sys(clBtnShadow)},
        {"the active tab opens onto the page", 40, 30, Aqua()},
        {"the active tab's square end on the base line", 80, 30, Sys(clBtnShadow)},
    });
}

TEST_F(ClassicStylesTest, OneNoteDrawsItsOutlineInTheSchemeFrameColour)
{
    MakeClassic(10, 100, 30);
    EXPECT_EQ(Pixel(60, 0), static_cast<COLORREF>(ColorToRGB(SchemeColors[0])));
}

TEST_F(ClassicStylesTest, OneNoteCannotRotate)
{
    TcxTabControl* c = MakeClassic(1);
    c->SetRotate(true);
    c->SetStyle(10);
    // The switch turns rotation off without a word.
    EXPECT_FALSE(c->GetRotate());
    EXPECT_EQ(testsupport::WhatThrew([&] { c->SetRotate(true); }),
              testsupport::Threw<Exception>("样式OneNote不支持标签页旋转。"));
    EXPECT_FALSE(c->GetRotate());
}

TEST_F(ClassicStylesTest, StyleZeroFollowsEveryLookAndFeelKind)
{
    struct Case {
        const char* Name;
        TcxLookAndFeelKind Kind;
        bool NativeStyle;
        int Style;
    } cases[] = {
        {"flat", lfFlat, false, 7},
        {"standard", lfStandard, false, 1},
        {"ultra-flat", lfUltraFlat, false, 6},
        {"Office 2003", lfOffice11, false, 8},
        {"native with the theme present", lfUltraFlat, true, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto* c = Place<TcxTabControl>(300, 200);
        c->HandleNeeded();
        c->GetLookAndFeel()->SetKind(k.Kind);
        c->GetLookAndFeel()->SetNativeStyle(k.NativeStyle);
        EXPECT_EQ(c->GetTabPainter()->GetStyleID(), k.Style);
        EXPECT_EQ(c->GetStyle(), 0);
        delete c;
    }
}

}  // namespace
