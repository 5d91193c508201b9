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

// The Tabs and Flat styles with the look-and-feel's native style, drawn
// through the blue visual style's parts. Its colours, from the accent
// RGB(49, 106, 197): borders are the accent at 70 %; a part's rows run from
// its top colour to its bottom colour, row y of h at y * 100 / (h - 1) %;
// a tab item's top is 10 % accent over white and its bottom 35 % (the pane
// the same), a selected tab's runs from white to 10 %.
class NativeTabsTest : public ClassicStylesTest {
protected:
    TcxTabControl* MakeNative(int Style)
    {
        TcxTabControl* c = MakeClassic(Style);
        c->GetLookAndFeel()->SetNativeStyle(true);
        c->Invalidate();
        return c;
    }
    static constexpr COLORREF Border = RGB(34, 74, 137);
};

TEST_F(NativeTabsTest, TabsAndPaneAreDrawnThroughTheStyleAndClassicWithoutIt)
{
    TcxTabControl* c = MakeNative(1);
    ASSERT_TRUE(c->GetTabPainter()->IsNativePainting());
    // The active tab (0, 0)-(64, 28) reaches one pixel into the pane; the
    // next tab (62, 2)-(122, 26) stands on it, partly behind the active one;
    // the pane fills the page frame (0, 26)-(300, 200).
    ExpectPixels({
        {"active: top border", 30, 0, Border},
        {"active: round corner shows the parent background", 0, 0, Sys(clBtnFace)},
        {"active: left border", 0, 10, Border},
        {"active: row 10 of 28, 37 % from white to 10 % accent", 5, 10, RGB(247, 249, 252)},
        {"active: row 26 lies over the pane's border", 5, 26, RGB(234, 240, 249)},
        {"active: its bottom border, inside the pane", 30, 27, Border},
        {"next: top border", 90, 2, Border},
        {"next: its round corner shows the parent background", 121, 2, Sys(clBtnFace)},
        {"next: row 12 of 24, 52 % from 10 % to 35 % accent", 66, 14, RGB(206, 220, 241)},
        {"next: its bottom border just above the pane", 90, 25, Border},
        {"pane: top border beside the tabs", 150, 26, Border},
        {"pane: row 74 of 174", 150, 100, RGB(212, 224, 242)},
        {"pane: right border", 299, 100, Border},
        {"beside the tabs: the parent background, not the control colour", 250, 10, Sys(clBtnFace)},
    });

    // Without a visual style the same control draws the classic way.
    SetThemeProviderState(TThemeProviderState::Classic);
    ProcessPendingMessages();
    EXPECT_FALSE(c->GetTabPainter()->IsNativePainting());
    ExpectPixels({
        {"classic: light outer left edge", 0, 10, Sys(clBtnHighlight)},
        {"classic: strip above the page in the control colour", 90, 24, Aqua()},
        {"classic: page", 150, 100, Aqua()},
    });
}

TEST_F(NativeTabsTest, APageShowsThePaneThroughItself)
{
    auto* pc = Place<TcxPageControl>(300, 200);
    pc->SetColor(clAqua);
    pc->HandleNeeded();
    pc->SetStyle(1);
    pc->SetTabWidth(60);
    pc->SetTabHeight(24);
    pc->GetLookAndFeel()->SetNativeStyle(true);
    for (const char* caption : {"one", "two"}) {
        auto* page = new TcxTabSheet(Form);
        page->SetCaption(caption);
        page->SetPageControl(pc);
    }
    ProcessPendingMessages();
    // The page lies inside the pane's content margins (1, 1, 3, 3) and draws
    // the pane, grown by 2 around the frame, in its own coordinates: screen
    // row 180 is its row 156 of 178.
    TcxTabSheet* page = pc->GetPage(0);
    EXPECT_EQ(page->GetBoundsRect(), (TRect{1, 27, 297, 197}));
    ExpectPixels({
        {"page: the pane's row 156 of 178", 150, 180, RGB(188, 206, 235)},
        {"control: its pane's right margin beside the page", 298, 100, RGB(212, 224, 242)},
        {"control: the pane's right border", 299, 100, Border},
    });
}

TEST_F(NativeTabsTest, PageMarginsAndNavigatorSizesFollowTheStyle)
{
    struct Case {
        const char* Name;
        int Style;
        bool Native;
        TRect FrameToClient;   // what the page client area lies inside the frame, per side
        int ArrowWidth, GoDialogWidth, Height;
    } cases[] = {
        {"Tabs, classic: the two-line frame", 1, false, {2, 2, 2, 2}, 20, 12, 20},
        {"Tabs, native: the pane's content margins", 1, true, {1, 1, 3, 3}, 17, 15, 17},
        {"Flat, classic: one line", 7, false, {1, 1, 1, 1}, 18, 10, 18},
        {"Flat, native: one pixel further out", 7, true, {0, 0, 2, 2}, 15, 13, 15},
    };
    for (const Case& k : cases) {
        for (TcxTabPosition position : {tpTop, tpBottom, tpLeft, tpRight}) {
            SCOPED_TRACE(testing::Message() << k.Name << ", position " << position);
            TcxTabControl* c = MakeClassic(k.Style);
            c->SetTabPosition(position);
            c->GetLookAndFeel()->SetNativeStyle(k.Native);
            auto* painter = dynamic_cast<TcxPCTabsPainter*>(c->GetTabPainter());
            ASSERT_NE(painter, nullptr);
            EXPECT_EQ(painter->IsNativePainting(), k.Native);
            const TRect frame = painter->GetPageFrameRectInControl();
            const TRect client = painter->GetPageClientRectInControl();
            EXPECT_EQ(client.left - frame.left, k.FrameToClient.left);
            EXPECT_EQ(client.top - frame.top, k.FrameToClient.top);
            EXPECT_EQ(frame.right - client.right, k.FrameToClient.right);
            EXPECT_EQ(frame.bottom - client.bottom, k.FrameToClient.bottom);
            EXPECT_EQ(painter->GetNavigatorButtonWidth(nbTopLeft), k.ArrowWidth);
            EXPECT_EQ(painter->GetNavigatorButtonHeight(), k.Height);
            if (IsHorizontalTabPosition(position)) {
                EXPECT_EQ(painter->GetNavigatorButtonWidth(nbGoDialog), k.GoDialogWidth);
            }
            delete c;
        }
    }
}

TEST_F(NativeTabsTest, EachTabTakesThePartOfItsPlaceInTheRowAndItsState)
{
    TcxTabControl* c = MakeNative(1);
    struct Case {
        int Active, Hot;
        std::vector<std::pair<int, int>> Expected;   // part and state per tab
    } cases[] = {
        // The first tab is a left edge, the last a right edge; the active tab
        // is taller and never a right edge.
        {0, -1, {{6, 3}, {1, 1}, {3, 1}}},
        {1, -1, {{2, 1}, {5, 3}, {3, 1}}},
        {2, 0, {{2, 2}, {1, 1}, {5, 3}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "active " << k.Active);
        c->SetTabIndex(k.Active);
        if (k.Hot != -1) {
            c->SetHotTrack(true);
            TRect r = c->GetVisibleTabs()->GetTab(k.Hot)->GetVisibleRect();
            const TPoint p = c->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            Input::MouseMove(POINT{p.x, p.y});
            ProcessPendingMessages();
        }
        for (int i = 0; i < 3; ++i) {
            int part = 0, state = 0;
            c->GetTabPainter()->GetTabNativePartAndState(i, part, state);
            EXPECT_EQ(part, k.Expected[i].first) << "tab " << i;
            EXPECT_EQ(state, k.Expected[i].second) << "tab " << i;
        }
    }
}

}  // namespace
