/*
 * Checks the tab list behind the tab and page controls: its error messages, the choice of the
 * active tab, and what happens when tabs are moved, hidden or freed. A tab has two numbers, its
 * index among all tabs and its visible index among those not hidden, and many of the tests check
 * that the two stay in step. TcxTabs keeps the full list and TcxVisibleTabList the shorter one.
 * Changing the active tab goes through OnChanging, which can refuse, and then OnChange.
 */
#include "tests/ui/pages/PagesTestSupport.h"
#include "platform/graphics/ImgList.h"
#include "ui/pages/cxPCPainter.h"

namespace {

using testsupport::Threw;
using testsupport::WhatThrew;

class TabsTest : public PagesTest {
protected:
    TcxTabControl* MakeTabControl(std::vector<String> Captions)
    {
        auto* c = Place<TcxTabControl>(300, 200);
        c->HandleNeeded();
        for (const String& caption : Captions) c->GetTabs()->Add(caption);
        return c;
    }
    // Reads the captions back through the tab list in index order, so one comparison checks the
    // count, the order and the text.
    static std::vector<String> Captions(TcxCustomTabControl* c)
    {
        std::vector<String> result;
        for (int i = 0; i < c->GetTabs()->GetCount(); ++i) result.push_back(c->GetTabs()->Get(i));
        return result;
    }
};

TEST_F(TabsTest, EveryMessageOfAFailingCall)
{
    TcxTabControl* c = MakeTabControl({"a", "b", "c"});
    // The failing calls need controls in different states: c has three tabs and no images, this
    // one has no tabs, and withImages has exactly two images, which gives the range 0 to 1 in its
    // message.
    auto* empty = Place<TcxTabControl>(100, 100);
    auto* images = new TImageList(Form);
    auto* withImages = Place<TcxTabControl>(100, 100);
    TBitmap picture;
    picture.SetSize(16, 16);
    images->Add(&picture, nullptr);
    images->Add(&picture, nullptr);
    withImages->SetImages(images);
    // The calls are stored as lambdas and run later inside WhatThrew, so building the table throws
    // nothing. They share c, and the one that changes its style stands last, so the others run
    // with the style c started with.
    struct Case {
        const char* Name;
        std::function<void()> Call;
        testsupport::Thrown Expected;
    } cases[] = {
        {"a tab past the end", [&] { c->GetTabs()->GetTab(5); }, Threw<Exception>("TcxTabs.GetTab: 标签索引(5)超出范围")},
        {"a caption before the start", [&] { c->GetTabs()->Get(-1); }, Threw<Exception>("TcxTabs.Get: 标签索引(-1)超出范围")},
        {"inserting past the end", [&] { c->GetTabs()->Insert(4, "x"); },
         Threw<Exception>("TcxTabs.Insert: 标签索引(4)超出范围")},
        {"deleting past the end", [&] { c->GetTabs()->Delete(3); }, Threw<Exception>("TcxTabs.Delete: 标签索引(3)超出范围")},
        {"moving from a bad index", [&] { c->GetTabs()->Move(7, 0); }, Threw<Exception>("TcxTabs.Move: 标签索引(7)超出范围")},
        {"moving to a bad index", [&] { c->GetTabs()->Move(0, -2); },
         Threw<Exception>("TcxTabs.Move: 标签索引(-2)超出范围")},
        {"a visible tab past the visible ones", [&] { c->GetTabs()->GetVisibleTab(5); },
         Threw<Exception>("TcxTabs.GetVisibleTab: TabVisibleIndex(5)必须在0与2之间")},
        {"a visible tab of a list with some", [&] { c->GetVisibleTabs()->GetTab(3); },
         Threw<Exception>("TcxVisibleTabList.GetTab: TabVisibleIndex(3)必须在0与2之间")},
        {"a visible tab of an empty list", [&] { empty->GetVisibleTabs()->GetTab(0); },
         Threw<Exception>("TcxVisibleTabList.GetTab: 没有可见标签")},
        {"a painter of no class", [&] { TcxPCPaintersFactory::GetPainterInstance(nullptr, c); },
         Threw<Exception>("TcxPCPaintersFactory.GetPainterInstance: PCPainterClass为空")},
        {"an image without images", [&] { c->GetImageList()->Draw(c->GetCxCanvas(), 0, 0, 0, true, clWhite); },
         Threw<Exception>("TcxPCImageList.Draw: BaseImages未分配值")},
        {"an image past the last",
         [&] { withImages->GetImageList()->Draw(withImages->GetCxCanvas(), 0, 0, 5, true, clWhite); },
         Threw<Exception>("TcxPCImageList.Draw: 索引（5）必须在0与1之间")},
        {"rotating a style that cannot", [&] { c->SetStyle(10); c->SetRotate(true); },
         Threw<Exception>("样式OneNote不支持标签页旋转。")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(WhatThrew(k.Call), k.Expected);
        // A call that fails must leave the list as it was; this is checked after each case, so a
        // partial insert, delete or move is pinned to the call that made it.
        EXPECT_EQ(Captions(c), (std::vector<String>{"a", "b", "c"}));
    }
}

TEST_F(TabsTest, TheFirstTabBecomesActiveWithoutEvents)
{
    auto* c = Place<TcxTabControl>(300, 200);
    c->HandleNeeded();
    int events = 0;
    // Both handlers are attached before the first Add, so an event raised while tab 0 becomes
    // active would be counted.
    c->OnChanging = [&](TObject*, bool&) { ++events; };
    c->OnChange = [&](TObject*) { ++events; };
    c->GetTabs()->Add("first");
    c->GetTabs()->Add("second");
    EXPECT_EQ(c->GetTabIndex(), 0);
    EXPECT_EQ(events, 0);
    // A new tab shows the image of its own index until told otherwise.
    EXPECT_EQ(c->GetTabs()->GetTab(1)->GetStoredImageIndex(), 1);
    EXPECT_FALSE(c->GetTabs()->GetTab(1)->IsImageIndexStored());
}

TEST_F(TabsTest, OnChangingRefusingLeavesEverythingAsItWas)
{
    TcxTabControl* c = MakeTabControl({"a", "b", "c"});
    c->SetTabIndex(1);
    int changes = 0;
    // The refusing handler is set after tab 1 has been made active, as it would have refused that
    // change too.
    c->OnChanging = [](TObject*, bool& Allow) { Allow = false; };
    c->OnChange = [&](TObject*) { ++changes; };
    c->SetTabIndex(2);
    EXPECT_EQ(c->GetTabIndex(), 1);
    // The visible index of the main tab is checked besides the tab index, because a refused change
    // must not leave one moved and the other not.
    EXPECT_EQ(c->GetMainTabVisibleIndex(), 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(TabsTest, OutOfRangeTabIndexesAreIgnored)
{
    TcxTabControl* c = MakeTabControl({"a", "b"});
    // Two tabs have the indexes 0 and 1, so 2 is the first value past the end. Such a value is
    // ignored without an exception, unlike a bad index given to GetTab.
    for (int value : {-2, 2, 100}) {
        SCOPED_TRACE(value);
        c->SetTabIndex(value);
        EXPECT_EQ(c->GetTabIndex(), 0);
    }
}

// On a miss Find still reports a position, the place where the index would belong. Looking for 4
// in 0 2 3 5 6 gives 3, between the 3 at position 2 and the 5 at position 3; 7 gives 5, the length
// of the list, and -1 gives 0.
TEST_F(TabsTest, VisibleListFindsByHalving)
{
    TcxTabControl* c = MakeTabControl({"0", "1", "2", "3", "4", "5", "6"});
    c->GetTabs()->GetTab(1)->SetVisible(false);
    c->GetTabs()->GetTab(4)->SetVisible(false);
    TcxVisibleTabList* list = c->GetVisibleTabs();   // 0 2 3 5 6
    struct Case {
        int Index;
        bool Found;
        int Position;
    } cases[] = {{0, true, 0}, {1, false, 1}, {3, true, 2}, {4, false, 3}, {6, true, 4}, {7, false, 5}, {-1, false, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Index);
        // No search can yield -9, so a Find that left position unset on a miss would be noticed.
        int position = -9;
        EXPECT_EQ(list->Find(k.Index, position), k.Found);
        EXPECT_EQ(position, k.Position);
    }
    EXPECT_EQ(c->GetTabs()->GetTab(4)->GetVisibleIndex(), -1);
    // Two hidden tabs, 1 and 4, come before tab 5, so its visible index is 5 - 2 = 3. A hidden tab
    // reports -1.
    EXPECT_EQ(c->GetTabs()->GetTab(5)->GetVisibleIndex(), 3);
}

TEST_F(TabsTest, FreeingATabRemovesItOnce)
{
    TcxTabControl* c = MakeTabControl({"a", "b", "c"});
    // The tab is deleted directly and not through the list, so its destruction has to take it out
    // of both lists. Tab "c" then moves down from index 2 to 1.
    delete c->GetTabs()->GetTab(1);
    EXPECT_EQ(Captions(c), (std::vector<String>{"a", "c"}));
    EXPECT_EQ(c->GetTabs()->GetTab(1)->GetIndex(), 1);
    EXPECT_EQ(c->GetVisibleTabs()->GetCount(), 2);
}

TEST_F(TabsTest, MovingTabsRenumbersThem)
{
    TcxTabControl* c = MakeTabControl({"a", "b", "c", "d"});
    // The target is the index the tab has afterwards: "d" goes from 3 to 1, and "b" and "c" each
    // move up by one.
    c->GetTabs()->Move(3, 1);
    EXPECT_EQ(Captions(c), (std::vector<String>{"a", "d", "b", "c"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c->GetTabs()->GetTab(i)->GetIndex(), i);
}

// A single row scrolled so that the active tab, the last visible one, is out
// of view: hiding it makes the new last visible tab active.
TEST_F(TabsTest, HidingTheActiveTabScrolledOutOfViewActivatesTheNewLast)
{
    auto* pc = Place<TcxPageControl>(200, 150);
    pc->HandleNeeded();
    pc->SetStyle(TPagesTestPainter::StyleID);
    for (int i = 0; i < 5; ++i) {
        auto* page = new TcxTabSheet(Form);
        page->SetCaption("60");
        page->SetPageControl(pc);
    }
    // The last page is made active first and the row scrolled after that, which leaves the active
    // tab out of view. The assertion below makes sure of it, since the test would otherwise cover
    // only the ordinary case.
    pc->SetActivePageIndex(4);
    pc->ScrollTabs(-3);
    ASSERT_FALSE(pc->GetVisibleTabs()->GetTab(4)->IsShown());
    // Hiding the tab of page 4 leaves pages 0 to 3, so 3 is the new last one. The tab index, the
    // active page and the page's own visibility must all agree on it.
    pc->GetPage(4)->SetTabVisible(false);
    EXPECT_EQ(pc->GetTabIndex(), 3);
    EXPECT_EQ(pc->GetActivePage(), pc->GetPage(3));
    EXPECT_TRUE(pc->GetPage(3)->GetVisible());
}

// Setting the selection on tab 2 has no effect and raises no error, because the painter in use
// does not allow it; on the active tab 0 the same call reads back as true.
TEST_F(TabsTest, SelectionFollowsThePainter)
{
    TcxTabControl* c = MakeTabControl({"a", "b", "c"});
    // The flat styles select no tab but the active one.
    c->GetTabs()->GetTab(2)->SetSelected(true);
    EXPECT_FALSE(c->GetTabs()->GetTab(2)->GetSelected());
    c->GetTabs()->GetTab(0)->SetSelected(true);
    EXPECT_TRUE(c->GetTabs()->GetTab(0)->GetSelected());
}

}  // namespace
