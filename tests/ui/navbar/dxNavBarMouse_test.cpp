/*
 * Drives a navigation bar with mouse input and checks scrolling, selection, clicks, hot tracking,
 * hints, and dragging of links and groups. Tests take points from the current layout rectangles,
 * send moves, presses and releases there, and then read the bar's state or count its events. Timed
 * behaviour is stepped with RunFor, stopping one millisecond short of the limit to show that
 * nothing happens early. The drag tests reuse the same bar builder with another view and with
 * dragging allowed.
 */
#include "tests/ui/navbar/NavBarFixture.h"

namespace {

// A bar of one view, without border, its first group holding ALinks links.
class BarMouseTest : public NavBarFormTest {
protected:
    // The first group gets ALinks links and each further group gets three. Items are named by
    // group and position, as in "g0i1", and tests look them up by that name. Taking i % 23 keeps
    // the image index within 0 to 22 however many links are asked for.
    TdxNavBar* LinkedBar(int AView, int AHeight, int ALinks, int AGroups = 2)
    {
        if (!Form) ShowForm();
        Bar = new TdxNavBar(Form);
        Bar->SetParent(Form);
        Bar->SetBounds(0, 0, 150, AHeight);
        Bar->SetView(AView);
        Small = FlatImages(16, ImageColors());
        Bar->SetSmallImages(Small);
        for (int g = 0; g < AGroups; ++g) {
            TdxNavBarGroup* group = Bar->GetGroups()->Add();
            group->SetCaption("组" + std::to_string(g));
            for (int i = 0; i < (g == 0 ? ALinks : 3); ++i) {
                const std::string name = "g" + std::to_string(g) + "i" + std::to_string(i);
                group->CreateLink(AddItem(name.c_str(), name.c_str(), i % 23));
            }
        }
        // Group 0 starts out active, so a test that wants to see a group being opened has to click
        // another one first.
        Bar->SetActiveGroupIndex(0);
        Paint();
        return Bar;
    }
    int Top() { return Group(0)->GetTopVisibleLinkIndex(); }
};

TEST_F(BarMouseTest, HoldingTheScrollDownButtonScrollsEvery300msUntilTheLastLinkShows)
{
    LinkedBar(0, 200, 20);
    TdxNavBarGroupViewInfo* group = GroupInfo(0);
    const int linkHeight = group->Links(0)->Rect.Height();
    const int firstTop = group->Links(0)->Rect.top;
    const int bottom = group->Rect.bottom;
    // The button goes once the last link's bottom is no longer below the group's.
    int last = 0;
    while (firstTop + (20 - last) * linkHeight > bottom) ++last;
    // The steps below expect tops of 1, 2 and 3 with scrolling still going on, so the end must lie
    // further down.
    ASSERT_GT(last, 3);
    const TRect button = Layout()->GetBottomScrollButtonRectValue();
    ASSERT_FALSE(IsRectEmpty(&button));
    const TPoint p = Centre(button);
    Move(p);
    Press(p);
    // The press itself scrolls one link at once; the timer adds the following ones, each after a
    // full 300 ms.
    EXPECT_EQ(Top(), 1);
    RunFor(299);
    EXPECT_EQ(Top(), 1);
    RunFor(1);
    EXPECT_EQ(Top(), 2);
    RunFor(300);
    EXPECT_EQ(Top(), 3);
    // Thirty more periods are more than 20 links can use up, so the top index can stop at last
    // only because scrolling ends by itself, with the timer off and the button disabled.
    RunFor(300 * 30);
    EXPECT_EQ(Top(), last);
    EXPECT_FALSE(Bar->GetScrollTimer()->GetEnabled());
    EXPECT_TRUE(Layout()->GetBottomScrollButtonState().Contains(osDisabled));
    Release(p);
    // The scroll-up button takes one back per press.
    const TPoint up = Centre(Layout()->GetTopScrollButtonRectValue());
    Move(up);
    Press(up);
    Release(up);
    EXPECT_EQ(Top(), last - 1);
}

TEST_F(BarMouseTest, SelectionFollowsClicksOnlyWhenLinksMayBeSelected)
{
    LinkedBar(0, 400, 3);
    // Index 2 is the last of the second group's three links. It is set again before each later
    // click, so that its loss or survival can be told from that click alone.
    Group(1)->SetSelectedLinkIndex(2);
    const TPoint second = Centre(GroupInfo(0)->Links(1)->ImageRect);
    Click(second);
    EXPECT_EQ(Group(0)->GetSelectedLinkIndex(), -1);
    Bar->SetAllowSelectLinks(true);
    Group(1)->SetSelectedLinkIndex(2);
    Click(second);
    EXPECT_EQ(Group(0)->GetSelectedLinkIndex(), 1);
    EXPECT_EQ(Group(1)->GetSelectedLinkIndex(), -1);   // lost at the press
    Bar->SetEachGroupHasSelectedLink(true);
    Group(1)->SetSelectedLinkIndex(2);
    // Clicks a link other than the one already selected, so the change from 1 to 0 shows that the
    // click took effect while the other group kept its selection.
    Click(Centre(GroupInfo(0)->Links(0)->ImageRect));
    EXPECT_EQ(Group(0)->GetSelectedLinkIndex(), 0);
    EXPECT_EQ(Group(1)->GetSelectedLinkIndex(), 2);
}

TEST_F(BarMouseTest, AGroupsOwnClickComesFirstAndTheCaptionStillOpensTheGroup)
{
    LinkedBar(0, 400, 3);
    int own = 0, bars = 0;
    Bar->OnGroupClick = [&](TObject*, TdxNavBarGroup*) { ++bars; };
    Click(Centre(GroupInfo(1)->CaptionRect));
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(Bar->GetActiveGroup(), Group(1));
    // With its own handler set, the group takes the click and the bar's handler is not called, so
    // bars stays at 1. The caption click still activates the group in both cases.
    Group(0)->OnClick = [&](TObject*) { ++own; };
    Click(Centre(GroupInfo(0)->CaptionRect));
    EXPECT_EQ(own, 1);
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(Bar->GetActiveGroup(), Group(0));
}

TEST_F(BarMouseTest, ADisabledLinkIsDownButNeitherPressedNorClicked)
{
    LinkedBar(0, 400, 3);
    Items.at("g0i1")->SetEnabled(false);
    int presses = 0;
    Bar->OnLinkPress = [&](TObject*, TdxNavBarItemLink*) { ++presses; };
    const TPoint p = Centre(GroupInfo(0)->Links(1)->ImageRect);
    Move(p);
    Press(p);
    // Down and pressed are separate states: the link under the button is recorded as down even
    // when disabled, while the pressed link stays null and no press or click is reported.
    EXPECT_EQ(Bar->GetDownLink(), Group(0)->Links(1));
    EXPECT_EQ(Bar->GetPressedLink(), nullptr);
    Release(p);
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(BarMouseTest, ARightPressClearsHotTracking)
{
    LinkedBar(0, 400, 3);
    const TPoint p = Centre(GroupInfo(0)->Links(0)->ImageRect);
    Move(p);
    EXPECT_EQ(Bar->GetHotTrackedLink(), Group(0)->Links(0));
    PostMouse(WM_RBUTTONDOWN, MK_RBUTTON, p);
    EXPECT_EQ(Bar->GetHotTrackedLink(), nullptr);
    PostMouse(WM_RBUTTONUP, 0, p);
}

// The toolbox shows a link's hint at once, over the link, with its whole caption.
TEST_F(BarMouseTest, TheToolboxHintShowsAtOnceOverTheLink)
{
    LinkedBar(5, 400, 3);
    Bar->ShowLinksHint = true;
    Items.at("g0i0")->SetCaption("一个很长很长很长很长很长的链接标题");
    TdxNavBarLinkViewInfo* link = LinkInfo("g0i0");
    const TPoint p = Centre(link->ImageRect);
    Move(p);
    // No time is run between the move and this check, so a hint that waited for a delay would fail
    // here.
    ASSERT_TRUE(Bar->IsHintShown());
    TdxNavBarHintWindow* hint = Bar->GetHintWindow();
    EXPECT_EQ(hint->GetHintText(), "一个很长很长很长很长很长的链接标题");
    const TRect selection = link->GetSelectionRect();
    // The hint window is placed in screen coordinates, so the link's selection corner has to be
    // converted before comparing.
    const TPoint origin = Bar->ClientToScreen(TPoint{selection.left, selection.top});
    EXPECT_EQ(hint->GetLeft(), origin.x);
    EXPECT_EQ(hint->GetTop(), origin.y);
    EXPECT_GT(hint->GetWidth(), selection.Width());
}

// ---- drag and drop ---------------------------------------------------------------------------

class DragTest : public BarMouseTest {
protected:
    void SetUp() override
    {
        BarMouseTest::SetUp();
        LinkedBar(10, 600, 4);
        // Dragging and dropping are allowed separately for links and for groups; all four flags
        // are set so that each test can drag either kind.
        Bar->DragDropFlags = TdxNavBarDragDropFlags{fAllowDragLink, fAllowDropLink, fAllowDragGroup, fAllowDropGroup};
    }
    // Returns the item and not the link, because a copied item is shown by two links and is
    // recognised by the item they share.
    TdxNavBarItem* ItemAt(int AGroup, int AIndex) { return Group(AGroup)->Links(AIndex)->GetItem(); }
    // Drags from one point to another through the queue, moving in small steps.
    void Drag(TPoint AFrom, TPoint ATo, bool ACtrl = false)
    {
        Move(AFrom);
        Press(AFrom);
        // Ctrl goes down after the press and is let go only after the release, so it is held
        // throughout the drag and at the drop.
        if (ACtrl) Input::HoldModifiers(false, true, false);
        // A short move with the button down comes before the jump to the target, and one more
        // pixel there gives the target a second move before the drop.
        Move(TPoint{AFrom.x, AFrom.y + 5});
        Move(ATo);
        Move(TPoint{ATo.x + 1, ATo.y});
        Release(TPoint{ATo.x + 1, ATo.y});
        if (ACtrl) Input::ReleaseModifiers();
        Paint();
    }
};

TEST_F(DragTest, WithoutDragFlagsNothingDrags)
{
    Bar->DragDropFlags = TdxNavBarDragDropFlags();
    TdxNavBarItem* first = ItemAt(0, 0);
    Drag(Centre(GroupInfo(0)->Links(0)->ImageRect), Centre(GroupInfo(0)->Links(3)->ImageRect));
    EXPECT_FALSE(Bar->IsDragging());
    EXPECT_EQ(ItemAt(0, 0), first);
}

TEST_F(DragTest, ALinkMovesOnePlaceDownInsideItsGroup)
{
    TdxNavBarItem* first = ItemAt(0, 0);
    TdxNavBarItem* second = ItemAt(0, 1);
    // Between the second and the third link: the lower half of the second.
    const TRect target = GroupInfo(0)->Links(1)->Rect;
    // The lower half of the second link means insertion position 2. Taking the dragged link out of
    // position 0 shifts the rest up by one, so it ends at index 1.
    Drag(Centre(GroupInfo(0)->Links(0)->ImageRect), TPoint{40, target.bottom - 2});
    EXPECT_FALSE(Bar->IsDragging());
    EXPECT_EQ(ItemAt(0, 0), second);
    EXPECT_EQ(ItemAt(0, 1), first);
    EXPECT_EQ(Group(0)->LinkCount(), 4);
}

TEST_F(DragTest, DroppingALinkRightBesideItselfIsNotAccepted)
{
    TdxNavBarItem* second = ItemAt(0, 1);
    const TRect own = GroupInfo(0)->Links(1)->Rect;
    // The upper half of the link's own rectangle means the position it already has, so order and
    // count must stay as they are.
    Drag(Centre(GroupInfo(0)->Links(1)->ImageRect), TPoint{40, own.top + 2});
    EXPECT_EQ(ItemAt(0, 1), second);
    EXPECT_EQ(Group(0)->LinkCount(), 4);
}

TEST_F(DragTest, ALinkDraggedIntoAnotherGroupLeavesItsOwn)
{
    // Selects a link that is not the dragged one, to show that the source group loses its
    // selection when a link leaves it.
    Group(0)->SetSelectedLinkIndex(2);
    TdxNavBarItem* moved = ItemAt(0, 0);
    const TRect target = GroupInfo(1)->Links(0)->Rect;
    Drag(Centre(GroupInfo(0)->Links(0)->ImageRect), TPoint{40, target.top + 2});
    EXPECT_EQ(Group(0)->LinkCount(), 3);
    ASSERT_EQ(Group(1)->LinkCount(), 4);
    EXPECT_EQ(ItemAt(1, 0), moved);
    EXPECT_EQ(Group(0)->GetSelectedLinkIndex(), -1);
}

TEST_F(DragTest, WithCtrlTheDraggedItemIsCopied)
{
    TdxNavBarItem* copied = ItemAt(0, 0);
    const TRect target = GroupInfo(1)->Links(0)->Rect;
    Drag(Centre(GroupInfo(0)->Links(0)->ImageRect), TPoint{40, target.top + 2}, true);
    // The source keeps its 4 links while the target grows from 3 to 4, and both first links refer
    // to the same item.
    EXPECT_EQ(Group(0)->LinkCount(), 4);
    ASSERT_EQ(Group(1)->LinkCount(), 4);
    EXPECT_EQ(ItemAt(1, 0), copied);
    EXPECT_EQ(ItemAt(0, 0), copied);
}

TEST_F(DragTest, HoveringAClosedGroupsCaptionOpensIt)
{
    Group(1)->SetExpanded(false);
    int expanded = 0;
    Group(1)->OnExpanded = [&](TObject*) { ++expanded; };
    const TPoint from = Centre(GroupInfo(0)->Links(0)->ImageRect);
    const TPoint caption = Centre(GroupInfo(1)->CaptionRect);
    // The steps are sent one by one instead of through Drag, since the mouse has to rest on the
    // caption in the middle of the drag. The group opens after 300 ms, and its event fires once.
    Move(from);
    Press(from);
    Move(TPoint{from.x, from.y + 5});
    Move(caption);
    ASSERT_TRUE(Bar->IsDragging());
    RunFor(299);
    EXPECT_FALSE(Group(1)->GetExpanded());
    EXPECT_EQ(expanded, 0);
    RunFor(1);
    EXPECT_TRUE(Group(1)->GetExpanded());
    EXPECT_EQ(expanded, 1);
    Release(caption);
    EXPECT_FALSE(Bar->IsDragging());
}

TEST_F(DragTest, AGroupDraggedOntoAnotherTakesItsPlace)
{
    TdxNavBarGroup* first = Group(0);
    // With two groups, dropping the first on the second's caption puts it at index 1.
    Drag(Centre(GroupInfo(0)->CaptionRect), Centre(GroupInfo(1)->CaptionRect));
    EXPECT_EQ(Group(1), first);
}

}  // namespace
