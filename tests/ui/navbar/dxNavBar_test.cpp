/*
 * Exercises the bar from its properties down to its pixels: what a setter asks the painter to
 * rebuild, which group is active, where view 10 puts captions and links, and what mouse and hint
 * events come out. The tests start from ProgramBar, change something or send mouse input, and then
 * read flags, view infos, pixels or recorded events. Painting consumes the painter's flags, so
 * they are read before the next Paint. View infos belong to one layout and are looked up again
 * after a change that recreates it, while groups, items and links are the lasting objects.
 */
#include "ui/navbar/dxNavBar.h"

#include <algorithm>


#include "tests/ui/navbar/NavBarFixture.h"
#include "ui/navbar/dxNavBarColorSchemes.h"
#include "ui/navbar/dxNavBarGraphics.h"
#include "ui/navbar/dxNavBarViewsFact.h"

namespace {

using ChangeTest = NavBarFormTest;

// What a change asked the painter to rebuild.
struct Flags {
    // The flags come in steps in the cases below: a recreate brings a recalculation and a redraw,
    // a recalculation brings a redraw.
    bool Recreate, Recalc, Redraw;
    bool operator==(const Flags&) const = default;
};
// GoogleTest finds this by argument-dependent lookup; without it a failed comparison would print
// the struct as raw bytes.
void PrintTo(const Flags& f, std::ostream* os)
{
    *os << "{recreate " << f.Recreate << ", recalc " << f.Recalc << ", redraw " << f.Redraw << "}";
}

TEST_F(ChangeTest, EachSetterAsksForWhatItChanges)
{
    ProgramBar();
    // Without a limit on the navigation pane's groups, each change is reported as it is.
    Bar->SetNavigationPaneMaxVisibleGroups(-1);
    struct Case {
        const char* What;
        std::function<void()> Set;
        Flags Expected;
    };
    auto item = [this](const char* AName) { return Items.at(AName); };
    // All cases run on one bar, in order, and keep their effects: the selected link of group 1 is
    // set after that group was collapsed. The unchanged cases set what ProgramBar already left,
    // and must raise no flag.
    const std::vector<Case> cases = {
        {"item Enabled unchanged", [&] { item("nbWorkDir")->SetEnabled(true); }, {false, false, false}},
        {"item Enabled changed", [&] { item("nbSectionSelectLine")->SetEnabled(true); }, {false, false, true}},
        {"group Visible unchanged", [&] { Group(1)->SetVisible(true); }, {false, false, false}},
        {"group Visible changed", [&] { Group(2)->SetVisible(true); }, {true, true, true}},
        {"caption", [&] { item("nbWorkDir")->SetCaption("工程目录[&C]"); }, {false, true, true}},
        {"hint", [&] { item("nbWorkDir")->SetHint("打开工程"); }, {false, false, false}},
        {"small image", [&] { item("nbWorkDir")->SetSmallImageIndex(3); }, {false, false, true}},
        {"item Visible", [&] { item("nbWorkInfo")->SetVisible(false); }, {true, true, true}},
        {"group Expanded", [&] { Group(1)->SetExpanded(false); }, {true, true, true}},
        {"group SelectedLinkIndex", [&] { Group(1)->SetSelectedLinkIndex(2); }, {false, false, true}},
        {"group TopVisibleLinkIndex", [&] { Group(1)->SetTopVisibleLinkIndex(1); }, {false, true, true}},
        {"group ShowExpandButton", [&] { Group(1)->SetShowExpandButton(false); }, {false, false, true}},
        {"bar SpaceBetweenGroups -5", [&] { Bar->SetSpaceBetweenGroups(-5); }, {false, true, true}},
        {"bar AllowSelectLinks", [&] { Bar->SetAllowSelectLinks(true); }, {false, false, true}},
        {"bar ShowSpecialGroup unchanged", [&] { Bar->SetShowSpecialGroup(true); }, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Painting clears what the previous case raised, so the flags seen after Set are its own.
        Paint();
        TdxNavBarPainter* painter = Bar->GetPainter();
        ASSERT_EQ((Flags{painter->NeedRecreateViewInfo, painter->NeedRecalculateViewInfo, painter->NeedRedrawCanvas}),
                  (Flags{false, false, false}));
        c.Set();
        EXPECT_EQ((Flags{painter->NeedRecreateViewInfo, painter->NeedRecalculateViewInfo, painter->NeedRedrawCanvas}),
                  c.Expected);
    }
    // The -5 was clamped to 0 and still counted as a change, because the spacing had been
    // something else.
    EXPECT_EQ(Bar->GetSpaceBetweenGroups(), 0);
    EXPECT_EQ(Group(1)->GetSelectedLinkIndex(), 2);
    EXPECT_EQ(ActiveGroupChanges, 0);

    // With a limit, as the program's bar has, any change of a group may move
    // groups into or out of the overflow panel: the layout is made anew.
    Bar->SetNavigationPaneMaxVisibleGroups(2);
    // Clears whatever setting the limit raised, so that only the caption is measured.
    Paint();
    TdxNavBarPainter* painter = Bar->GetPainter();
    Group(0)->SetCaption("工程");
    EXPECT_EQ((Flags{painter->NeedRecreateViewInfo, painter->NeedRecalculateViewInfo, painter->NeedRedrawCanvas}),
              (Flags{true, true, true}));
    Paint();
    // An item is not a group: with the limit in force its Enabled still asks for a redraw only.
    Items.at("nbWorkDir")->SetEnabled(false);
    EXPECT_EQ((Flags{painter->NeedRecreateViewInfo, painter->NeedRecalculateViewInfo, painter->NeedRedrawCanvas}),
              (Flags{false, false, true}));
}

TEST_F(ChangeTest, TheActiveGroupFollowsWhatIsShown)
{
    ProgramBar();
    ASSERT_EQ(Bar->GetActiveGroup(), Group(0));
    // The main window's view switches show and hide the other groups: the project group stays active.
    for (int shown : {2, 3, 1}) {
        // Group 0 stays visible throughout. The last round leaves only group 1 beside it, which
        // the steps after the loop build on.
        for (int g = 1; g < 4; ++g) Group(g)->SetVisible(g == shown);
        EXPECT_EQ(Bar->GetActiveGroupIndex(), 0);
    }
    EXPECT_EQ(ActiveGroupChanges, 0);

    // Hiding the active group leaves none stored: the first visible group answers.
    Group(0)->SetVisible(false);
    EXPECT_EQ(ActiveGroupChanges, 1);
    EXPECT_EQ(Bar->GetActiveGroup(), Group(1));
    // With every group hidden there is none; a group shown then becomes the active one.
    Group(1)->SetVisible(false);
    EXPECT_EQ(Bar->GetActiveGroup(), nullptr);
    EXPECT_EQ(Bar->GetActiveGroupIndex(), -1);
    // Counted from here, since how often hiding group 1 told a change is not pinned.
    const int before = ActiveGroupChanges;
    Group(3)->SetVisible(true);
    EXPECT_EQ(Bar->GetActiveGroup(), Group(3));
    EXPECT_EQ(ActiveGroupChanges, before + 1);
}

TEST_F(ChangeTest, IndexSettersClampAndViewChangesForgetSelections)
{
    ProgramBar();
    TdxNavBarGroup* section = Group(1);
    // Group 1 has seven links, so the selection ranges from -1, none, to 6.
    section->SetSelectedLinkIndex(-5);
    EXPECT_EQ(section->GetSelectedLinkIndex(), -1);
    section->SetSelectedLinkIndex(99);
    EXPECT_EQ(section->GetSelectedLinkIndex(), 6);
    section->SetTopVisibleLinkIndex(99);
    EXPECT_EQ(section->GetTopVisibleLinkIndex(), 6);
    TdxNavBarGroup* empty = Bar->GetGroups()->Add();
    // With no links the last index is -1, so 3 ends there.
    empty->SetTopVisibleLinkIndex(3);
    EXPECT_EQ(empty->GetTopVisibleLinkIndex(), -1);
    Bar->SetNavigationPaneMaxVisibleGroups(-7);
    EXPECT_EQ(Bar->GetNavigationPaneMaxVisibleGroups(), -1);

    // The bar was in view 10; the selection of 6 does not outlive the change.
    Bar->SetView(0);
    EXPECT_EQ(section->GetSelectedLinkIndex(), -1);
    Bar->SetView(-1);
    EXPECT_EQ(Bar->GetView(), 0);
    Bar->SetView(99);
    EXPECT_EQ(Bar->GetView(), dxNavBarViewsFactory()->Count() - 1);
}

TEST_F(ChangeTest, DeletingAnItemTakesItsLinksAlong)
{
    ProgramBar();
    delete Items.at("nbWorkInfo");
    EXPECT_EQ(Group(0)->LinkCount(), 4);
    for (int i = 0; i < Group(0)->LinkCount(); ++i) EXPECT_NE(Group(0)->Links(i)->GetItem(), nullptr);
    // Painting must work from a layout that no longer refers to the deleted item.
    Paint();
}

// An item of another window is linked too: when it goes, so do its links.
TEST_F(ChangeTest, AnItemOfAnotherOwnerTakesItsLinksAlong)
{
    ProgramBar();
    auto* elsewhere = new TdxNavBarItem(nullptr);
    Group(0)->CreateLink(elsewhere);
    Group(1)->CreateLink(elsewhere);
    // Lays the new links out, so that the last Paint has to drop view infos built for them.
    Paint();
    delete elsewhere;
    EXPECT_EQ(Group(0)->LinkCount(), 5);
    EXPECT_EQ(Group(1)->LinkCount(), 7);
    Paint();
}

// ---- view 10: layout and pixels --------------------------------------------------------------

using ExplorerTest = NavBarFormTest;

TEST_F(ExplorerTest, GroupsStackWithCaptionsSignsAndLinksFromTheMeasuredFont)
{
    ProgramBar();
    TdxNavBarGroupViewInfo* work = GroupInfo(0);
    TdxNavBarGroupViewInfo* section = GroupInfo(1);
    ASSERT_TRUE(work && section);
    EXPECT_EQ(Layout()->GroupCount(), 2);   // the two hidden groups have none
    const int w = Bar->GetClientWidth();
    EXPECT_EQ(w, 215);   // 217 less the single border
    // With a text height of 13, c is 25 and the caption spans y 4 to 29. The 22-pixel sign then
    // has a margin m of 1 and lies at (182, 6) to (204, 28), the image runs from y 9 to 25, and
    // the caption text ends at x 181.
    const int c = 12 + GetFontTextHeight(work->GetCaptionFont());
    EXPECT_EQ(work->CaptionRect, (TRect{10, 4, w - 10, 4 + c}));
    const int m = (c - 22) / 2;
    EXPECT_EQ(work->CaptionSignRect, (TRect{w - 10 - m - 22, 4 + m + 1, w - 10 - m, 4 + m + 1 + 22}));
    const int imageTop = 4 + c - 16 - (c / 2 - 8);
    EXPECT_EQ(work->CaptionImageRect, (TRect{10, imageTop, 26, imageTop + 16}));
    EXPECT_EQ(work->CaptionTextRect.left, 30);
    EXPECT_EQ(work->CaptionTextRect.right, w - 10 - m - 22 - m);

    // Three links shown (two items hidden), each a small-image row.
    ASSERT_EQ(work->LinkCount(), 3);
    const int hl = GetFontTextHeight(work->Links(0)->GetFont());
    // With hl also 13 the first row starts at y 37: image 40 to 56, caption 40 to 53, row end 59,
    // where the next row begins. Three such rows end at 103, the group at 111, and the next group
    // starts at 115.
    int y = work->CaptionRect.bottom + 8;
    for (int i = 0; i < 3; ++i) {
        TdxNavBarLinkViewInfo* link = work->Links(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(link->ImageRect, (TRect{14, y + 3, 30, y + 19}));
        const int captionTop = y + 3 + 8 - (hl + 4) / 2;
        EXPECT_EQ(link->CaptionRect.left, 34);
        EXPECT_EQ(link->CaptionRect.top, captionTop);
        EXPECT_EQ(link->CaptionRect.bottom, captionTop + hl);
        // A row ends three pixels below the lower of image and caption; with hl up to 20 that is
        // the image, at y + 19.
        EXPECT_EQ(link->Rect, (TRect{10, y, w - 11, std::max(y + 19, captionTop + hl) + 3}));
        y = link->Rect.bottom;
    }
    EXPECT_EQ(work->Rect, (TRect{10, 4, w - 10, y + 8}));
    EXPECT_EQ(work->ItemsRect, (TRect{10, 4 + c, w - 10, y + 8}));
    // The next group starts four pixels below.
    EXPECT_EQ(section->CaptionRect.top, work->Rect.bottom + 4);
}

TEST_F(ExplorerTest, ACaptionClickCollapsesAndExpandsItsGroupAtOnce)
{
    ProgramBar();
    TdxNavBarGroupViewInfo* section = GroupInfo(1);
    // Group 0 above keeps its size, so the same point hits this caption again once the group is
    // collapsed. The point and height are copied out now because collapsing recreates the layout
    // and with it the view infos.
    const TPoint caption = Centre(section->CaptionRect);
    const int captionHeight = section->CaptionRect.Height();
    // Each change is told once, after it is made.
    std::vector<std::string> heard;
    for (int i : {0, 1}) {
        // The text gains a suffix when the sender is wrong or the event comes before the state has
        // changed, so the plain "collapsed 1" vouches for both.
        Group(i)->OnCollapsed = [this, &heard, i](TObject* Sender) {
            heard.push_back("collapsed " + std::to_string(i) + (Sender == Group(i) ? "" : " by another") +
                            (Group(i)->GetExpanded() ? " still open" : ""));
        };
        Group(i)->OnExpanded = [this, &heard, i](TObject* Sender) {
            heard.push_back("expanded " + std::to_string(i) + (Sender == Group(i) ? "" : " by another") +
                            (Group(i)->GetExpanded() ? "" : " still closed"));
        };
    }
    Click(caption);
    EXPECT_FALSE(Group(1)->GetExpanded());
    EXPECT_EQ(GroupInfo(1)->Rect.Height(), captionHeight);
    EXPECT_EQ(GroupInfo(1)->LinkCount(), 0);
    EXPECT_EQ(heard, std::vector<std::string>{"collapsed 1"});
    Click(caption);
    EXPECT_TRUE(Group(1)->GetExpanded());
    EXPECT_EQ(GroupInfo(1)->LinkCount(), 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"collapsed 1", "expanded 1"}));
    // Setting what already holds tells nothing.
    Group(1)->SetExpanded(true);
    Group(0)->SetExpanded(true);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ExplorerTest, BlueSchemePixels)
{
    ProgramBar();
    TdxNavBarGroupViewInfo* work = GroupInfo(0);
    TdxNavBarGroupViewInfo* section = GroupInfo(1);
    const int h = Bar->GetClientHeight();
    ASSERT_EQ(h, 698);
    // The stand-in's gradient over the rectangle grown by one pixel, at pixel centres.
    auto blend = [](COLORREF A, COLORREF B, double t) {
        auto ch = [&](int a, int b) { return a + (b - a) * t; };
        return std::array<double, 3>{ch(GetRValue(A), GetRValue(B)), ch(GetGValue(A), GetGValue(B)),
                                     ch(GetBValue(A), GetBValue(B))};
    };
    auto near = [](COLORREF P, std::array<double, 3> E) {
        return std::abs(GetRValue(P) - E[0]) <= 1.0 && std::abs(GetGValue(P) - E[1]) <= 1.0 &&
               std::abs(GetBValue(P) - E[2]) <= 1.0;
    };
    const COLORREF bar1 = RGB(123, 162, 231), bar2 = RGB(99, 117, 214);
    struct VCase {
        int X, Y;
    };
    // The bar: a vertical gradient, left of the groups.
    for (VCase p : {VCase{2, 0}, VCase{2, 349}, VCase{2, h - 1}, VCase{10, 4}, VCase{11, 4}, VCase{10, 5}}) {
        // The last three points are the pixels cut from the top left corner of the caption at (10,
        // 4), where the bar shows through.
        SCOPED_TRACE(testing::Message() << "background at " << p.X << "," << p.Y);
        // The grown rectangle runs from -1 to h + 1, so the centre of line Y lies Y + 1.5 below
        // its top. For Y 349 that is 350.5 / 700, just over half way, and red is about 111.
        EXPECT_TRUE(near(Pixel(p.X, p.Y), blend(bar1, bar2, (p.Y + 1.5) / (h + 2))));
    }
    // The special (active) group's caption: a horizontal gradient, its top corners cut.
    const TRect wc = work->CaptionRect;
    for (int x : {12, 100, wc.right - 3}) {
        SCOPED_TRACE(testing::Message() << "special caption at x " << x);
        // The caption is 195 wide from x 10, so at x 100 this is (100.5 - 9) / 197, about 0.46,
        // giving roughly (19, 82, 193).
        const double t = (x + 0.5 - (wc.left - 1)) / (wc.Width() + 2);
        EXPECT_TRUE(near(Pixel(x, wc.top + 1), blend(RGB(0, 73, 181), RGB(41, 93, 206), t)));
    }
    const TRect sc = section->CaptionRect;
    {
        const double t = (100.5 - (sc.left - 1)) / (sc.Width() + 2);
        EXPECT_TRUE(near(Pixel(100, sc.top + 1), blend(RGB(255, 255, 255), RGB(198, 211, 247), t)));
    }
    // The group box: solid group colour inside a white border on three sides.
    const TRect items = work->ItemsRect;
    // Three pixels in and two down lies inside the border yet short of the links, whose images
    // start at x 14 and rows eight pixels down.
    EXPECT_EQ(Pixel(items.left + 3, items.top + 2), RGB(214, 223, 247));
    EXPECT_EQ(Pixel(items.left, items.top + 2), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(items.right - 1, items.top + 2), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(items.left + 3, items.bottom - 1), RGB(255, 255, 255));
    // A link's image is the flat colour of its index.
    TdxNavBarLinkViewInfo* linkCad = LinkInfo("nbSectionLinkCAD");
    EXPECT_EQ(Pixel(linkCad->ImageRect.left + 8, linkCad->ImageRect.top + 8), ColorToRGB(ImageColors()[5]));
}

// ---- the mouse -----------------------------------------------------------------------------------

using MouseTest = NavBarFormTest;

TEST_F(MouseTest, ClickingALinkRunsItsItem)
{
    ProgramBar();
    Click(Centre(LinkInfo("nbSectionLinkCAD")->CaptionRect));
    EXPECT_EQ(Clicks, (std::vector<std::string>{"nbSectionLinkCAD"}));
    // A disabled command fires nothing.
    Click(Centre(LinkInfo("nbSectionSelectLine")->CaptionRect));
    EXPECT_EQ(Clicks.size(), 1u);
}

TEST_F(MouseTest, WithoutAnOnClickTheBarHearsTheClick)
{
    ProgramBar();
    TdxNavBarItem* item = Items.at("nbWorkDir");
    item->OnClick = nullptr;
    std::vector<TdxNavBarItemLink*> heard;
    Bar->OnLinkClick = [&](TObject*, TdxNavBarItemLink* L) { heard.push_back(L); };
    Click(Centre(LinkInfo("nbWorkDir")->ImageRect));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], Group(0)->Links(0));
    // An action takes precedence over the bar's event.
    TAction action(nullptr);
    int executed = 0;
    action.OnExecute = [&](TObject*) { ++executed; };
    item->SetAction(&action);
    Click(Centre(LinkInfo("nbWorkDir")->ImageRect));
    EXPECT_EQ(executed, 1);
    // Still one: the action ran in place of the bar's event.
    EXPECT_EQ(heard.size(), 1u);
    // The action is a local and goes before the bar does, so it is detached first.
    item->SetAction(nullptr);
}

// The mouse going over groups and links is told as it goes: the group or
// link it comes onto, none when it leaves, and the group a press lands on.
TEST_F(MouseTest, HotTrackingAndPressesAreTold)
{
    ProgramBar();
    std::vector<std::string> heard;
    // Leaving is told with a null link, which this turns into none; a link without an item reads
    // the same.
    auto name = [](TdxNavBarItemLink* L) { return L && L->GetItem() ? std::string(L->GetItem()->GetName()) : "none"; };
    Bar->OnGroupHotTrack = [&](TObject*, TdxNavBarGroup* G) {
        heard.push_back("hot group " + (G ? std::to_string(G->GetIndex()) : "none"));
    };
    Bar->OnLinkHotTrack = [&](TObject*, TdxNavBarItemLink* L) { heard.push_back("hot link " + name(L)); };
    Bar->OnGroupPress = [&](TObject*, TdxNavBarGroup* G) { heard.push_back("press group " + std::to_string(G->GetIndex())); };
    const TPoint caption = Centre(GroupInfo(1)->CaptionRect);
    const TPoint link = Centre(LinkInfo("nbSectionLinkCAD")->CaptionRect);
    Move(caption);
    EXPECT_EQ(heard, std::vector<std::string>{"hot group 1"});
    heard.clear();
    // Onto a link the group is left and the link taken, in either order.
    auto sorted = [&] {
        std::vector<std::string> v = heard;
        std::sort(v.begin(), v.end());
        return v;
    };
    Move(link);
    EXPECT_EQ(sorted(), (std::vector<std::string>{"hot group none", "hot link nbSectionLinkCAD"}));
    heard.clear();
    Move(TPoint{link.x + 1, link.y});
    EXPECT_EQ(heard, std::vector<std::string>{});
    Move(caption);
    EXPECT_EQ(sorted(), (std::vector<std::string>{"hot group 1", "hot link none"}));
    heard.clear();
    Press(caption);
    EXPECT_EQ(heard, std::vector<std::string>{"press group 1"});
    Release(caption);
}

// Sliding off a command before letting go takes it back.
TEST_F(MouseTest, AReleaseOffThePressedLinkOrCaptionDoesNothing)
{
    ProgramBar();
    const TPoint link = Centre(LinkInfo("nbSectionLinkCAD")->CaptionRect);
    Move(link);
    Press(link);
    // x 2 is left of the groups, which start at x 10, so the release meets bare background.
    Release(TPoint{2, 600});
    EXPECT_TRUE(Clicks.empty());
    EXPECT_EQ(Bar->GetPressedLink(), nullptr);
    const TPoint caption = Centre(GroupInfo(1)->CaptionRect);
    Press(caption);
    // A release on another caption toggles neither group: press and release must meet on the same
    // one.
    Release(Centre(GroupInfo(0)->CaptionRect));
    EXPECT_TRUE(Group(1)->GetExpanded());
    EXPECT_TRUE(Group(0)->GetExpanded());
}

// A link or group that goes between a press and its release is not reached by the release.
TEST_F(MouseTest, AReleaseAfterThePressedObjectWentDoesNothing)
{
    ProgramBar();
    const TPoint link = Centre(LinkInfo("nbSectionLinkCAD")->CaptionRect);
    Move(link);
    Press(link);
    EXPECT_EQ(Bar->GetDownLink(), Group(1)->Links(0));
    Group(1)->RemoveLink(0);
    // The bar lets go of the link at its removal, not at the release, which could otherwise reach
    // an object already gone.
    EXPECT_EQ(Bar->GetDownLink(), nullptr);
    // After the removal another link may lie at this point; it must not be clicked either.
    Release(link);
    EXPECT_TRUE(Clicks.empty());

    const TPoint caption = Centre(GroupInfo(1)->CaptionRect);
    Move(caption);
    Press(caption);
    EXPECT_EQ(Bar->GetDownGroup(), Group(1));
    // The test deletes the group directly, so the bar must forget it during its destruction and
    // drop it from its collection too.
    delete Group(1);
    EXPECT_EQ(Bar->GetDownGroup(), nullptr);
    Release(caption);
    EXPECT_EQ(Bar->GetGroups()->Count(), 3);
}

TEST_F(MouseTest, HintsShowAfterTheirPauseBesideTheMouseAndGoWithAKey)
{
    ProgramBar();
    // Only the part before the vertical stroke is shown as the hint, as checked below.
    Items.at("nbSectionLinkCAD")->SetHint("链接到AutoCAD|连接正在运行的绘图程序");
    const TPoint p = Centre(LinkInfo("nbSectionLinkCAD")->CaptionRect);
    Move(p);
    EXPECT_EQ(Bar->GetHotTrackedLink(), Group(1)->Links(0));
    // The hint is due after exactly 1000: nothing at 999, shown once one more has passed.
    RunFor(999);
    EXPECT_FALSE(Bar->IsHintShown());
    RunFor(1);
    ASSERT_TRUE(Bar->IsHintShown());
    TdxNavBarHintWindow* hint = Bar->GetHintWindow();
    EXPECT_EQ(hint->GetHintText(), "链接到AutoCAD");
    const TPoint screen = Bar->ClientToScreen(p);
    EXPECT_EQ(hint->GetLeft(), screen.x + 20);
    EXPECT_EQ(hint->GetTop(), screen.y);
    // Posted, so it waits in the queue until messages are processed, which the test leaves to
    // Paint.
    PostMessage(Bar->GetHandle(), WM_KEYDOWN, VK_DOWN, 0);
    Paint();
    EXPECT_FALSE(Bar->IsHintShown());
    // The window is read after the hint has gone, so it must be hidden rather than destroyed.
    EXPECT_FALSE(hint->GetVisible());
}

}  // namespace
