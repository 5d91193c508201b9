/*
 * Checks which colours, blending, gradient, font and alignment the bar's view infos report when
 * style items sit in the slots of the bar and its groups. The fixture programs a bar, the tests
 * fill a style item and put it in a slot, and the getters of the view info are then compared with
 * the given values or with the view's defaults. Two tests run tables of getters over every pair of
 * a set slot and a read element, so that a getter reading the wrong slot shows. The others cover
 * partly filled style items, scroll button states, the fallback of a group control to the group
 * background, and a change of view. The view info is asked for again after a style is changed.
 */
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
    // The tests use indexes 0 to 2, so the programmed bar must hold at least three style items.
    TdxNavBarStyleItem* Style(int AIndex) { return Bar->GetStyles()->Items(AIndex); }

    // Style(0) given every value, none of them any view's default.
    static constexpr TColor One = static_cast<TColor>(RGB(1, 2, 3)), Two = static_cast<TColor>(RGB(4, 5, 6)),
                            FontColor = static_cast<TColor>(RGB(7, 8, 9));
    // ExpectGiven and ExpectNotGiven compare with these same numbers, so a value changed here must
    // be changed there too. The two colours differ, and so do the two blendings (11 and 22), so
    // that a getter returning the other one of its pair fails.
    void GiveEveryValue()
    {
        TdxBaseNavBarStyle* given = Style(0)->GetStyle();
        given->SetBackColor(One);
        given->SetBackColor2(Two);
        given->SetAlphaBlending(11);
        given->SetAlphaBlending2(22);
        given->SetGradientMode(gmForwardDiagonal);
        given->GetFont()->SetColor(FontColor);
        given->SetHAlignment(TdxBarStyleHAlignment::haRight);
        given->SetVAlignment(TdxBarStyleVAlignment::vaBottom);
    }
    // A surface's five getters on a view info of class Info.
    template <class Info>
    struct Surface {
        const char* name;
        // Pointers to member functions let one pair of checks serve every element; the name is
        // only for the failure trace.
        TColor (Info::*back)();
        TColor (Info::*back2)();
        BYTE (Info::*alpha)();
        BYTE (Info::*alpha2)();
        TdxBarStyleGradientMode (Info::*mode)();
    };
    template <class Info>
    static void ExpectGiven(Info* AInfo, const Surface<Info>& S)
    {
        // The brackets around AInfo->*S.back are needed, because a call binds tighter than ->*
        // does.
        EXPECT_EQ((AInfo->*S.back)(), One);
        EXPECT_EQ((AInfo->*S.back2)(), Two);
        EXPECT_EQ((AInfo->*S.alpha)(), 11);
        EXPECT_EQ((AInfo->*S.alpha2)(), 22);
        EXPECT_EQ((AInfo->*S.mode)(), gmForwardDiagonal);
    }
    // Each value is compared on its own, so a single one leaking from another slot fails even when
    // the rest are right. The gradient mode is compared in ExpectGiven only.
    template <class Info>
    static void ExpectNotGiven(Info* AInfo, const Surface<Info>& S)
    {
        EXPECT_NE((AInfo->*S.back)(), One);
        EXPECT_NE((AInfo->*S.back2)(), Two);
        EXPECT_NE((AInfo->*S.alpha)(), 11);
        EXPECT_NE((AInfo->*S.alpha2)(), 22);
    }
};

// Only the first colour of the style item is set, so the caption must take that one value from the
// item and all the others from the view's defaults. A new TdxNavBarStyle holds clWhite and haLeft,
// so the clBtnFace and haCenter expected here cannot be its unassigned values passed on by
// mistake.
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

// The pressed style must follow the one button under the mouse. Both buttons share the sButton and
// sButtonPressed slots, so only the state of each button can tell them apart.
TEST_F(StyleValuesTest, EachScrollButtonShowsItsOwnState)
{
    // Fourteen more links in a bar 200 high are meant to overflow it, so that there is something
    // to scroll. The alignment is dropped before the height is set, since an aligned bar would
    // have its height decided by its parent.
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
    // The first press has to end before the other button is pressed, or the two states would mix.
    Release(down);
    // The top button's place is read from the layout only now, after the press on the bottom
    // button, and not from the pointer taken at the start.
    const TPoint up = Centre(Layout()->GetTopScrollButtonRectValue());
    Move(up);
    Press(up);
    EXPECT_EQ(Layout()->GetTopScrollButtonStyleItem(), Style(2));
    // The bottom button only has to be out of its pressed state; which other style it shows is
    // left open here.
    EXPECT_NE(Layout()->GetBottomScrollButtonStyleItem(), Style(2));
    Release(up);
}

// The control's first colour decides for the whole surface. While it is clNone, both colours, the
// blending and the gradient mode come from the group background; once it is a real colour, the
// control's own style is used.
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
    // A second colour is set although the first is clNone. If each colour fell back by itself,
    // RGB(9, 9, 9) would show below in place of the background's RGB(4, 5, 6).
    control->GetStyle()->SetBackColor2(static_cast<TColor>(RGB(9, 9, 9)));
    Group(0)->SetStyle(TdxNavBarGroup::sControl, control);
    TdxNavBarGroupViewInfo* work = GroupInfo(0);
    EXPECT_EQ(work->GetControlBackColor(), static_cast<TColor>(RGB(1, 2, 3)));
    EXPECT_EQ(work->GetControlBackColor2(), static_cast<TColor>(RGB(4, 5, 6)));
    EXPECT_EQ(work->GetControlAlphaBlending(), 90);
    EXPECT_EQ(work->GetControlGradientMode(), gmForwardDiagonal);
    control->GetStyle()->SetBackColor(static_cast<TColor>(RGB(7, 7, 7)));
    EXPECT_EQ(GroupInfo(0)->GetControlBackColor(), static_cast<TColor>(RGB(7, 7, 7)));
    // With a colour of its own the control no longer takes the background's blending of 90. Its
    // style item never set one, so the default of 255 shows.
    EXPECT_EQ(GroupInfo(0)->GetControlAlphaBlending(), 255);
}

// Every element of the bar reads each of its values from its own slot: a
// style item in one slot gives that element all five surface values, and
// no other element any of them.
TEST_F(StyleValuesTest, EachBarElementReadsEveryValueFromItsOwnSlot)
{
    using V = TdxNavBarViewInfo;
    // Several elements may have the same slot, as the two scroll buttons do. StyleCount, which is
    // one past the last slot, stands for an element without any.
    struct Element {
        TdxCustomNavBar::TStyleIndex slot;
        Surface<V> surface;
    };
    const Element elements[] = {
        {TdxCustomNavBar::sBackground,
         {"background", &V::GetBgBackColor, &V::GetBgBackColor2, &V::GetBgAlphaBlending, &V::GetBgAlphaBlending2,
          &V::GetBgGradientMode}},
        {TdxCustomNavBar::sHint,
         {"hint", &V::GetHintBackColor, &V::GetHintBackColor2, &V::GetHintAlphaBlending, &V::GetHintAlphaBlending2,
          &V::GetHintGradientMode}},
        {TdxCustomNavBar::sDropTargetGroup,
         {"drop target group", &V::GetDropTargetGroupBackColor, &V::GetDropTargetGroupBackColor2,
          &V::GetDropTargetGroupAlphaBlending, &V::GetDropTargetGroupAlphaBlending2,
          &V::GetDropTargetGroupGradientMode}},
        {TdxCustomNavBar::sNavigationPaneHeader,
         {"pane header", &V::GetPaneHeaderBackColor, &V::GetPaneHeaderBackColor2, &V::GetPaneHeaderAlphaBlending,
          &V::GetPaneHeaderAlphaBlending2, &V::GetPaneHeaderGradientMode}},
        {TdxCustomNavBar::sButton,
         {"bottom scroll button", &V::GetBottomScrollButtonBackColor, &V::GetBottomScrollButtonBackColor2,
          &V::GetBottomScrollButtonAlphaBlending, &V::GetBottomScrollButtonAlphaBlending2,
          &V::GetBottomScrollButtonGradientMode}},
        {TdxCustomNavBar::sButton,
         {"top scroll button", &V::GetTopScrollButtonBackColor, &V::GetTopScrollButtonBackColor2,
          &V::GetTopScrollButtonAlphaBlending, &V::GetTopScrollButtonAlphaBlending2,
          &V::GetTopScrollButtonGradientMode}},
        // The overflow panel has no slot: no style item gives it anything.
        {TdxCustomNavBar::StyleCount,
         {"overflow panel", &V::GetOverflowPanelBackColor, &V::GetOverflowPanelBackColor2,
          &V::GetOverflowPanelAlphaBlending, &V::GetOverflowPanelAlphaBlending2, &V::GetOverflowPanelGradientMode}},
    };
    GiveEveryValue();
    // Six of the seven entries are set in turn and all seven are read each time, which makes 42
    // checks. Eight of them expect the given values: one for each of the first four entries, and
    // two for each of the two scroll button entries.
    for (const Element& set : elements) {
        // The overflow panel is skipped here because StyleCount is no slot that could be set, but
        // the inner loop still reads it every time.
        if (set.slot == TdxCustomNavBar::StyleCount) continue;
        SCOPED_TRACE(set.surface.name);
        Bar->SetStyle(set.slot, Style(0));
        for (const Element& e : elements) {
            SCOPED_TRACE(e.surface.name);
            // Slots are compared and not entries, so a style in sButton is expected on both the
            // top and the bottom button.
            if (e.slot == set.slot)
                ExpectGiven(Layout(), e.surface);
            else
                ExpectNotGiven(Layout(), e.surface);
        }
        // The slot is emptied before the next round; otherwise its element would still show the
        // given values and fail ExpectNotGiven there.
        Bar->SetStyle(set.slot, nullptr);
    }
    // The values beyond the surface, each from its own element.
    Bar->SetStyle(TdxCustomNavBar::sNavigationPaneHeader, Style(0));
    EXPECT_EQ(Layout()->GetPaneHeaderFontColor(), FontColor);
    EXPECT_EQ(Layout()->GetPaneHeaderHAlignment(), TdxBarStyleHAlignment::haRight);
    EXPECT_EQ(Layout()->GetPaneHeaderVAlignment(), TdxBarStyleVAlignment::vaBottom);
    // The hint and the drop target link are read while only the pane header is styled, so a getter
    // that looks in the header's slot is caught.
    EXPECT_NE(Layout()->GetHintFont()->GetColor(), FontColor);
    EXPECT_NE(Layout()->GetDropTargetLinkColor(), One);
    Bar->SetStyle(TdxCustomNavBar::sNavigationPaneHeader, nullptr);
    Bar->SetStyle(TdxCustomNavBar::sHint, Style(0));
    EXPECT_EQ(Layout()->GetHintFont()->GetColor(), FontColor);
    EXPECT_NE(Layout()->GetPaneHeaderFontColor(), FontColor);
    Bar->SetStyle(TdxCustomNavBar::sHint, nullptr);
    // A drop target link has a single colour and no surface, which is why it is checked here and
    // not in the table.
    Bar->SetStyle(TdxCustomNavBar::sDropTargetLink, Style(0));
    EXPECT_EQ(Layout()->GetDropTargetLinkColor(), One);
    EXPECT_NE(Layout()->GetDropTargetGroupBackColor(), One);
}

// The same for a group's background, caption and control.
TEST_F(StyleValuesTest, EachGroupElementReadsEveryValueFromItsOwnSlot)
{
    using G = TdxNavBarGroupViewInfo;
    struct Element {
        TdxNavBarGroup::TStyleIndex slot;
        Surface<G> surface;
    };
    const Element elements[] = {
        {TdxNavBarGroup::sBackground,
         {"background", &G::GetBgBackColor, &G::GetBgBackColor2, &G::GetBgAlphaBlending, &G::GetBgAlphaBlending2,
          &G::GetBgGradientMode}},
        {TdxNavBarGroup::sHeader,
         {"caption", &G::GetCaptionBackColor, &G::GetCaptionBackColor2, &G::GetCaptionAlphaBlending,
          &G::GetCaptionAlphaBlending2, &G::GetCaptionGradientMode}},
        {TdxNavBarGroup::sControl,
         {"control", &G::GetControlBackColor, &G::GetControlBackColor2, &G::GetControlAlphaBlending,
          &G::GetControlAlphaBlending2, &G::GetControlGradientMode}},
    };
    GiveEveryValue();
    // Group 1 is not the active one: its caption reads the header slot.
    for (const Element& set : elements) {
        SCOPED_TRACE(set.surface.name);
        Group(1)->SetStyle(set.slot, Style(0));
        for (const Element& e : elements) {
            SCOPED_TRACE(e.surface.name);
            // A control without colours of its own shows the group background.
            const bool shown = e.slot == set.slot ||
                               (e.slot == TdxNavBarGroup::sControl && set.slot == TdxNavBarGroup::sBackground);
            if (shown)
                ExpectGiven(GroupInfo(1), e.surface);
            else
                ExpectNotGiven(GroupInfo(1), e.surface);
        }
        // Comparing two truth values checks both directions at once: the caption is aligned right
        // when its own slot is set, and is not when the same item, which also holds haRight, sits
        // in the background or control slot.
        EXPECT_EQ(GroupInfo(1)->GetCaptionHAlignment() == TdxBarStyleHAlignment::haRight,
                  set.slot == TdxNavBarGroup::sHeader);
        Group(1)->SetStyle(set.slot, nullptr);
    }
}

// The style pointers are taken once and read again after each change of view, so a new view must
// refill the existing style objects and not replace them.
TEST_F(StyleValuesTest, AViewChangeGivesEveryDefaultStyleTheNewViewsValues)
{
    TdxNavBarDefaultStyle* background = Bar->GetDefaultStyles()->GetStyle(TdxNavBarDefaultStyles::Background);
    EXPECT_EQ(background->GetBackColor(), clAppWorkSpace);
    // A value changed by hand does not survive a change of view: RGB(1, 1, 1) gives way to the new
    // view's clBtnFace.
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
