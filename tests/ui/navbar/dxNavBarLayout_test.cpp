#include "ui/navbar/dxNavBarViewInfo.h"

#include "tests/ui/navbar/NavBarFixture.h"
#include "ui/navbar/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarOffice11Views.h"

namespace {

// Bars of the other views, without a border, as tall as the test needs.
class LayoutTest : public NavBarFormTest {
protected:
    TdxNavBar* PlainBar(int AView, int AWidth, int AHeight, int AGroups, int ALinksInFirst = 0)
    {
        if (!Form) ShowForm();
        Bar = new TdxNavBar(Form);
        Bar->SetParent(Form);
        Bar->SetBounds(0, 0, AWidth, AHeight);
        Bar->SetView(AView);
        Small = FlatImages(16, ImageColors());
        Large = FlatImages(32, ImageColors());
        Bar->SetSmallImages(Small);
        Bar->SetLargeImages(Large);
        for (int i = 0; i < ALinksInFirst; ++i) AddItem(("i" + std::to_string(i)).c_str(), "链接", i % 23);
        for (int g = 0; g < AGroups; ++g) {
            TdxNavBarGroup* group = Bar->GetGroups()->Add();
            group->SetCaption("组" + std::to_string(g));
            if (g == 0)
                for (int i = 0; i < ALinksInFirst; ++i) group->CreateLink(Items.at("i" + std::to_string(i)));
        }
        Bar->SetActiveGroupIndex(0);
        Paint();
        return Bar;
    }
    int CaptionHeight(int AGroup, int AAddon)
    {
        return AAddon + GetFontTextHeight(GroupInfo(AGroup)->GetCaptionFont());
    }
};

// The active group takes the room left; the captions after it sit at the bottom.
TEST_F(LayoutTest, TheActiveGroupFillsTheBarDownToItsMinimum)
{
    PlainBar(0, 150, 300, 3);
    const int c = CaptionHeight(0, 6);
    EXPECT_EQ(GroupInfo(0)->ItemsRect.Height(), 300 - 3 * c);
    EXPECT_EQ(GroupInfo(1)->CaptionRect.top, 300 - 2 * c);
    EXPECT_EQ(GroupInfo(2)->Rect.bottom, 300);
    // Too short a bar: the items keep 2 x 16 + 3 x 6 = 50 pixels and the last captions run off.
    Bar->SetHeight(80);
    EXPECT_EQ(GroupInfo(0)->ItemsRect.Height(), 50);
    EXPECT_EQ(GroupInfo(2)->Rect.bottom, c + 50 + 2 * c);
    // The other groups show no links.
    EXPECT_EQ(GroupInfo(1)->Rect.Height(), c);
}

TEST_F(LayoutTest, AnExpandedGroupWithoutLinksIsTwoMarginsHighAndHiddenCaptionsHaveNoHeight)
{
    PlainBar(10, 200, 600, 2);
    const int c = CaptionHeight(0, 12);
    EXPECT_EQ(GroupInfo(0)->Rect.Height(), c + 16);
    Bar->SetShowGroupCaptions(false);
    EXPECT_EQ(Layout()->GroupCount(), 2);   // the explorer views still show every group
    Bar->SetView(0);
    ASSERT_EQ(Layout()->GroupCount(), 1);
    EXPECT_EQ(GroupInfo(0)->CaptionRect.Height(), 0);
}

TEST_F(LayoutTest, IconViewCellsWrapAtTheCaptionsEdge)
{
    PlainBar(0, 100, 400, 1, 4);
    Group(0)->SetShowAsIconView(true);
    Group(0)->SetLinksUseSmallImages(false);
    TdxNavBarGroupViewInfo* group = GroupInfo(0);
    const int top = group->CaptionRect.bottom + 8;
    ASSERT_EQ(group->LinkCount(), 4);
    const TRect expected[] = {{0, top, 40, top + 40}, {40, top, 80, top + 40}, {0, top + 40, 40, top + 80},
                              {40, top + 40, 80, top + 80}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(group->Links(i)->Rect, expected[i]) << i;
        EXPECT_EQ(group->Links(i)->ImageRect, (TRect{expected[i].left + 4, expected[i].top + 4,
                                                     expected[i].left + 36, expected[i].top + 36}))
            << i;
    }
}

TEST_F(LayoutTest, ToolboxScrollSquaresBesideTheCaptions)
{
    PlainBar(5, 200, 400, 3, 30);
    Bar->SetActiveGroupIndex(2);
    TdxNavBarGroupViewInfo* last = GroupInfo(2);
    const TRect caption = last->CaptionRect;
    const int h = caption.Height();
    EXPECT_EQ(caption.right, 200 - h - 2);   // shortened for the squares
    const TRect top{caption.right + 2, caption.top, caption.right + 2 + h, caption.bottom};
    EXPECT_EQ(Layout()->GetTopScrollButtonRect(), top);
    TRect bottom = top;
    OffsetRect(&bottom, 0, last->ItemsRect.Height());
    EXPECT_EQ(Layout()->GetBottomScrollButtonRect(), bottom);
    EXPECT_EQ(bottom.bottom, last->ItemsRect.bottom);
    // With the first group active the scroll-down square sits beside the next caption.
    Bar->SetActiveGroupIndex(0);
    const TRect next = GroupInfo(1)->CaptionRect;
    EXPECT_EQ(Layout()->GetBottomScrollButtonRect(), (TRect{next.right + 2, next.top, next.right + 2 + h, next.bottom}));
}

TEST_F(LayoutTest, TheNavigationPaneMovesButtonsThatDoNotFitIntoItsOverflowPanel)
{
    PlainBar(13, 200, 180, 5, 2);
    auto* pane = static_cast<TdxNavBarOffice11NavPaneViewInfo*>(Layout());
    const auto& items = pane->GetOverflowItems();
    ASSERT_FALSE(items.empty());
    const int buttons = pane->GroupCount() - 1;
    EXPECT_EQ(buttons + static_cast<int>(items.size()), 5);
    // From the bottom of the stack, shown right to left from the customize button.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].Group, Group(4 - i));
        const int right = i == 0 ? pane->GetCustomizeButtonRect().left : items[i - 1].ItemRect.left;
        EXPECT_EQ(items[i].ItemRect.right, right);
        EXPECT_EQ(items[i].ItemRect.Width(), 16 + 4);
    }
    EXPECT_EQ(pane->GetCustomizeButtonRect().right, 200 - 1);
    EXPECT_EQ(pane->GetOverflowPanelRect().bottom, 180);
    EXPECT_EQ(pane->GetOverflowPanelRect().Height(), 16 + 8);
    // The buttons that stay sit right above the panel.
    EXPECT_LE(pane->Groups(pane->GroupCount() - 1)->Rect.bottom, pane->GetOverflowPanelRect().top);
    // Without captions the stack is empty: only the active group's links stay, the others are in the panel.
    Bar->SetShowGroupCaptions(false);
    pane = static_cast<TdxNavBarOffice11NavPaneViewInfo*>(Layout());
    EXPECT_EQ(pane->GroupCount(), 1);
    for (int g = 1; g < 5; ++g) {
        bool inPanel = false;
        for (const auto& item : pane->GetOverflowItems()) inPanel = inPanel || item.Group == Group(g);
        EXPECT_TRUE(inPanel) << g;
    }
}

TEST_F(LayoutTest, DropPositionsBetweenLinks)
{
    PlainBar(0, 200, 400, 1, 3);
    TdxNavBarGroupViewInfo* group = GroupInfo(0);
    TdxNavBarGroupViewInfo* at = nullptr;
    TdxNavBarLinkViewInfo* before = nullptr;
    TdxNavBarLinkViewInfo* after = nullptr;
    const TRect first = group->Links(0)->Rect;
    EXPECT_EQ(Layout()->GetLinksAtDragPosition(TPoint{20, first.top + 1}, at, before, after), 0);
    EXPECT_EQ(at, group);
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(after, group->Links(0));
    EXPECT_EQ(Layout()->GetLinksAtDragPosition(TPoint{20, first.bottom - 1}, at, before, after), 1);
    EXPECT_EQ(before, group->Links(0));
    EXPECT_EQ(after, group->Links(1));
    const TRect last = group->Links(2)->Rect;
    EXPECT_EQ(Layout()->GetLinksAtDragPosition(TPoint{20, last.bottom - 1}, at, before, after), 3);
    EXPECT_EQ(before, group->Links(2));
    EXPECT_EQ(after, nullptr);
    // On the caption: before the first link; outside every group: nowhere.
    EXPECT_EQ(Layout()->GetLinksAtDragPosition(TPoint{20, group->CaptionRect.top + 1}, at, before, after), 0);
    EXPECT_EQ(after, group->Links(0));
    EXPECT_EQ(Layout()->GetLinksAtDragPosition(TPoint{-5, 10}, at, before, after), -1);
    EXPECT_EQ(at, nullptr);
}

}  // namespace
