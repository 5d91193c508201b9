/*
 * Checks the view registry, then each view it offers on the program's bar. Position in the
 * registry and view number are separate things: Items takes a position, IndexOfID turns a number
 * into one, and GetPainterClass and AddView go by number. A refused addition must leave the
 * registry as it was. The last test sets nothing up itself and expects cursors and class names to
 * be there from start-up.
 */
#include "ui/navbar/dxNavBarViewsFact.h"

#include "tests/ui/navbar/NavBarFixture.h"

namespace {

using ViewsFactoryTest = NavBarFormTest;

TEST_F(ViewsFactoryTest, EveryViewIsThereInTheOrderOfItsModules)
{
    TdxNavBarViewsFactory* views = dxNavBarViewsFactory();
    // Numbers do not follow positions: 8 stands at position 5, and 5 comes last, at position 13.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "BaseView"},          {1, "FlatView"},
        {2, "Office1View"},       {3, "Office2View"},
        {4, "Office3View"},       {8, "ExplorerBarView"},
        {9, "UltraFlatExplorerView"}, {10, "AdvExplorerBarView"},
        {6, "XP1View"},           {7, "XP2View"},
        {11, "XPExplorerBarView"}, {12, "Office11TaskPaneView"},
        {13, "Office11NavigatorPaneView"}, {5, "VSToolBoxView"},
    };
    ASSERT_EQ(views->Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < views->Count(); ++i) {
        EXPECT_EQ(views->Items(i)->ID, expected[i].first);
        EXPECT_EQ(views->Items(i)->Name, expected[i].second);
        EXPECT_EQ(views->IndexOfID(expected[i].first), i);
    }
    EXPECT_EQ(views->IndexOfID(14), -1);
}

TEST_F(ViewsFactoryTest, UnknownAndRepeatedNumbersAreRefusedByName)
{
    TdxNavBarViewsFactory* views = dxNavBarViewsFactory();
    using testsupport::Threw;
    using testsupport::WhatThrew;
    EXPECT_EQ(WhatThrew([&] { views->GetPainterClass(14); }), Threw<Exception>("未找到ID = 14的视图。"));
    // 0 and 5 are the first and last registered, 13 the highest number.
    for (int id : {0, 5, 13})
        EXPECT_EQ(WhatThrew([&] { views->AddView(id, "Again", views->GetPainterClass(0)); }),
                  Threw<Exception>("ID = " + std::to_string(id) + "的视图已存在。"));
    EXPECT_EQ(views->Count(), 14);
}

// The program's bar in each view: it lays out, paints and answers a click on a link.
TEST_F(ViewsFactoryTest, EveryViewPaintsAndClicksTheProgramBar)
{
    ProgramBar();
    for (int view = 0; view < 14; ++view) {
        SCOPED_TRACE(testing::Message() << "view " << view);
        Bar->SetView(view);
        // nbWorkDir is a link of group 0, so a view that shows only the active group's links has
        // it too.
        Bar->SetActiveGroupIndex(0);
        Clicks.clear();
        TdxNavBarLinkViewInfo* link = LinkInfo("nbWorkDir");
        ASSERT_NE(link, nullptr);
        const TPoint p = Centre(link->ImageRect);
        Click(p);
        EXPECT_EQ(Clicks, (std::vector<std::string>{"nbWorkDir"}));
        // Read just after the click on this very point, so the colour must hold in the state the
        // click leaves.
        EXPECT_EQ(Pixel(p.x, p.y), ColorToRGB(ImageColors()[0]));
    }
}

}  // namespace

namespace {

TEST_F(ViewsFactoryTest, StartUpLoadsTheCursorsAndNamesTheClasses)
{
    EXPECT_EQ(GetCursorName(Screen->GetCursors(dxcrDrag)), "DXNAVBARDRAGCURSOR");
    EXPECT_EQ(GetCursorName(Screen->GetCursors(dxcrDragCopy)), "DXNAVBARDRAGCOPYCURSOR");
    EXPECT_EQ(GetCursorName(Screen->GetCursors(dxcrLinks)), "DXNAVBARLINKSCURSOR");
    for (const char* name : {"TdxNavBar", "TdxNavBarGroup", "TdxNavBarItem", "TdxNavBarItemLink",
                             "TdxNavBarItemLinks", "TdxNavBarGroupControl"})
        EXPECT_NE(GetClass(name), nullptr) << name;
}

}  // namespace
