#include "ui/navbar/dxNavBarCollns.h"

#include "tests/ui/navbar/NavBarFixture.h"

namespace {

using ModelTest = NavBarFormTest;

TEST_F(ModelTest, AGroupsPanelFollowsItsGroupAndRefusesAStrangeParent)
{
    ProgramBar();
    TdxNavBarGroup* section = Group(1);
    section->SetUseControl(true);
    TdxNavBarGroupControl* panel = section->GetControl();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), "bgSectionControl");
    EXPECT_EQ(panel->GetParent(), Bar);
    EXPECT_TRUE(section->GetShowControl());
    panel->SetOriginalHeight(120);
    Bar->InvalidateAll(doRecreate);
    TdxNavBarGroupViewInfo* info = GroupInfo(1);
    // The panel stands in the group's items area, one pixel inside it below the caption.
    EXPECT_EQ(info->ItemsRect.Height(), 120 + 2);
    EXPECT_EQ(panel->GetBoundsRect(), (TRect{info->ItemsRect.left + 1, info->ItemsRect.top,
                                             info->ItemsRect.right - 1, info->ItemsRect.bottom - 1}));
    EXPECT_TRUE(panel->GetVisible());
    section->SetVisible(false);
    EXPECT_FALSE(panel->GetVisible());
    section->SetVisible(true);

    // Only a bar that holds the panel's group may be its parent.
    auto* stranger = new TPanel(Form);
    stranger->SetParent(Form);
    EXPECT_EQ(testsupport::WhatThrew([&] { panel->SetParent(stranger); }),
              testsupport::Threw<Exception>("非法的TdxNavBarGroupControl 父或组。"));
    EXPECT_EQ(panel->GetParent(), Bar);
    auto* free = new TdxNavBarGroupControl(Form);
    EXPECT_EQ(testsupport::WhatThrew([&] { free->SetParent(Bar); }),
              testsupport::Threw<Exception>("非法的TdxNavBarGroupControl 父或组。"));
    // A layout naming a group beyond the bar's is refused the same way.
    free->GroupIndex = 9;
    EXPECT_EQ(testsupport::WhatThrew([&] { free->ReadLayout(Bar); }),
              testsupport::Threw<Exception>("非法的TdxNavBarGroupControl 父或组。"));
    free->GroupIndex = 1;   // taken by the panel already there
    EXPECT_EQ(testsupport::WhatThrew([&] { free->ReadLayout(Bar); }),
              testsupport::Threw<Exception>("非法的TdxNavBarGroupControl 父或组。"));

    // The panel going leaves the group without a control.
    delete panel;
    EXPECT_EQ(section->GetControl(), nullptr);
    EXPECT_FALSE(section->GetUseControl());
    Paint();
}

TEST_F(ModelTest, AnItemShowsItsActionWhileTheyAgree)
{
    ProgramBar();
    TdxNavBarItem* item = Items.at("nbWorkInfo");
    TAction action(nullptr);
    action.SetCaption("修改工程信息");
    action.SetImageIndex(7);
    action.SetEnabled(false);
    item->SetAction(&action);
    EXPECT_EQ(item->GetCaption(), "修改工程信息");
    EXPECT_EQ(item->GetSmallImageIndex(), 7);
    EXPECT_FALSE(item->GetEnabled());
    EXPECT_FALSE(item->IsCaptionStored());
    action.SetCaption("工程信息");
    EXPECT_EQ(item->GetCaption(), "工程信息");
    action.SetEnabled(true);
    EXPECT_TRUE(item->GetEnabled());
    // A caption of its own is stored again.
    item->SetCaption("别的");
    EXPECT_TRUE(item->IsCaptionStored());
    item->SetAction(nullptr);
    EXPECT_EQ(item->GetAction(), nullptr);
}

TEST_F(ModelTest, LoadingAppliesTheActiveGroupItStoredWithoutTellingAnyone)
{
    ProgramBar();
    Bar->Loading();
    Bar->SetActiveGroupIndex(1);
    Bar->Loaded();
    EXPECT_EQ(Bar->GetActiveGroupIndex(), 1);
    EXPECT_EQ(ActiveGroupChanges, 0);
    // An index beyond the groups leaves the stored group as it was.
    Bar->Loading();
    Bar->SetActiveGroupIndex(9);
    Bar->Loaded();
    EXPECT_EQ(Bar->GetActiveGroupIndex(), 1);
}

TEST_F(ModelTest, TheBitmapOnlyGrows)
{
    ProgramBar();
    const int width = Bar->GetCanvasBitmap()->GetWidth();
    const int height = Bar->GetCanvasBitmap()->GetHeight();
    Bar->SetAlign(alNone);
    Bar->SetBounds(0, 0, 300, 800);
    Paint();
    EXPECT_EQ(Bar->GetCanvasBitmap()->GetWidth(), 298 + 10);
    EXPECT_EQ(Bar->GetCanvasBitmap()->GetHeight(), 798 + 10);
    Bar->SetBounds(0, 0, 100, 100);
    Paint();
    EXPECT_EQ(Bar->GetCanvasBitmap()->GetWidth(), 308);
    EXPECT_GE(width, 215);
    EXPECT_GE(height, 698);
}

// A panel made a dock site tiles its dock clients; a group's panel never
// does: its controls keep the bounds they are given.
TEST_F(ModelTest, AGroupsPanelIsADockSiteWithoutADockManager)
{
    ProgramBar();
    TdxNavBarGroup* section = Group(1);
    section->SetUseControl(true);
    TdxNavBarGroupControl* panel = section->GetControl();
    ASSERT_NE(panel, nullptr);
    auto* plain = new TPanel(Form);
    plain->SetParent(Form);
    EXPECT_TRUE(plain->GetUseDockManager());
    EXPECT_FALSE(panel->GetUseDockManager());
    plain->SetDockSite(true);
    panel->SetDockSite(true);
    EXPECT_NE(plain->GetDockManager(), nullptr);
    EXPECT_EQ(panel->GetDockManager(), nullptr);
    auto* tool = new TPanel(Form);
    tool->SetParent(Form);
    tool->SetBounds(0, 0, 20, 10);
    ASSERT_TRUE(tool->ManualDock(panel));
    tool->SetBounds(3, 4, 20, 10);
    Bar->InvalidateAll(doRecreate);
    EXPECT_EQ(tool->GetParent(), panel);
    EXPECT_EQ(tool->GetBoundsRect(), (TRect{3, 4, 23, 14}));
}

}  // namespace
