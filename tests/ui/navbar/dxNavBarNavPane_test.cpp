#include "ui/navbar/views/dxNavBarOffice11Views.h"

#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "tests/ui/navbar/NavBarFixture.h"
#include "ui/foundation/dxOffice11.h"

namespace {

class NavPaneTest : public NavBarFormTest {
protected:
    TdxNavBarOffice11NavPaneViewInfo* Pane()
    {
        return static_cast<TdxNavBarOffice11NavPaneViewInfo*>(Layout());
    }
};

TEST_F(NavPaneTest, TheCustomizeMenuShowsMoreFewerAndEveryGroup)
{
    ProgramBar(13);
    TdxNavBarOffice11NavPaneViewInfo* pane = Pane();
    pane->CreateCustomizeMenu();
    TMenuItem* root = pane->GetCustomizeMenu()->GetItems();
    ASSERT_EQ(root->GetCount(), 3);
    EXPECT_EQ(root->GetItem(0)->GetCaption(), "更多(&M)");
    EXPECT_EQ(root->GetItem(1)->GetCaption(), "常用(&F)");
    EXPECT_EQ(root->GetItem(2)->GetCaption(), "添加删除按钮(&A)");
    // Two groups shown, at most two in the pane: none in the overflow panel, none to show more of.
    EXPECT_FALSE(root->GetItem(0)->GetEnabled());
    EXPECT_TRUE(root->GetItem(1)->GetEnabled());
    TMenuItem* groups = root->GetItem(2);
    ASSERT_EQ(groups->GetCount(), 4);
    const int n = Small->GetCount();
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(groups->GetItem(g)->GetCaption(), Group(g)->GetCaption());
        EXPECT_EQ(groups->GetItem(g)->GetChecked(), Group(g)->GetVisible());
        EXPECT_EQ(groups->GetItem(g)->ImageIndex, n + 2);   // no group image: the default one
    }
    // The menu's images: the bar's, then the two arrows and the default group picture.
    EXPECT_EQ(pane->GetMenuImages()->GetCount(), n + 3);
    // Unchecking a group hides it, checking it shows it again.
    groups->GetItem(1)->Click();
    EXPECT_FALSE(Group(1)->GetVisible());
    pane = Pane();
    pane->CreateCustomizeMenu();
    pane->GetCustomizeMenu()->GetItems()->GetItem(2)->GetItem(1)->Click();
    EXPECT_TRUE(Group(1)->GetVisible());
    // "Fewer" moves one more group into the overflow panel.
    pane = Pane();
    pane->CreateCustomizeMenu();
    pane->GetCustomizeMenu()->GetItems()->GetItem(1)->Click();
    EXPECT_EQ(Bar->OverflowGroupCount(), 1);
    EXPECT_EQ(Pane()->GetOverflowItems().size(), 1u);
}

// The customize menu pops up drawing each item in its state: rows of 2 x 3 +
// 16 = 22 pixels inside the menu's 2-pixel edge, the image column 22 wide.
TEST_F(NavPaneTest, TheCustomizeMenuDrawsEachItemInItsState)
{
    ProgramBar(13);
    int shown = 0;
    TModalHook previous = SetModalHook([&](const TModalLoopInfo& AInfo) {
        ++shown;
        // The mouse over "常用(&F)", the second row, highlights it.
        SendMessage(AInfo.Window, WM_MOUSEMOVE, 0, MAKELPARAM(60, 2 + 22 + 11));
        UpdateWindow(AInfo.Window);
        // The first row, disabled and not highlighted: the menu colour right of its column.
        EXPECT_EQ(GetScreenPixel(AInfo.Window, 100, 3), ColorToRGB(clMenu));
        // The highlighted row: a face framed in the pane's border colour over the whole row.
        EXPECT_EQ(GetScreenPixel(AInfo.Window, 100, 2 + 22), ColorToRGB(NavPaneBorderColor));
        EXPECT_NE(GetScreenPixel(AInfo.Window, 100, 2 + 22 + 2), ColorToRGB(clMenu));
        PostMessage(AInfo.Window, WM_CANCELMODE, 0, 0);
        return 0;
    });
    Pane()->ShowOverflowPanelMenu(300, 300);
    SetModalHook(previous);
    EXPECT_EQ(shown, 1);
}

// An overflow item of a group without an image shows the default picture.
TEST_F(NavPaneTest, OverflowItemsWithoutImagesShowTheDefaultPicture)
{
    ProgramBar(13);
    Bar->ShowFewerPaneGroups();
    TdxNavBarOffice11NavPaneViewInfo* pane = Pane();
    ASSERT_EQ(pane->GetOverflowItems().size(), 1u);
    const TRect image = pane->GetOverflowItems()[0].ImageRect;
    // The default small picture: an orange top, a light body framed in dark grey.
    EXPECT_EQ(Pixel(image.left + 8, image.top + 3), RGB(240, 160, 48));
    EXPECT_EQ(Pixel(image.left + 2, image.top + 10), RGB(64, 64, 64));
    EXPECT_EQ(Pixel(image.left + 8, image.top + 10), RGB(255, 214, 112));
    // With an image of its own the group shows it.
    pane->GetOverflowItems()[0].Group->SetSmallImageIndex(4);
    EXPECT_EQ(Pixel(image.left + 8, image.top + 8), ColorToRGB(ImageColors()[4]));
}

}  // namespace
