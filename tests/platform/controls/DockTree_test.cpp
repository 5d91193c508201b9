// The dock manager's tree: docked controls tile the site.
#include "platform/controls/DockTree.h"
#include "platform/controls/ExtCtrls.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using DockTreeTest = ControlsTest;

// Docks panels into a site and compares the rectangles its dock manager gives them, in the site's
// client coordinates. Each test builds its own scene of a shown form, a site of 200 by 100 and
// some loose panels, then changes it by ManualDock, by resizing, by mouse or by switching the
// manager. The pointers here don't own anything: the form belongs to Application and the panels to
// the form.
struct TTreeScene {
    TForm* Form;
    TPanel* Site;
    std::vector<TPanel*> Clients;
};

// The panels start as plain children of the form, at y 300 and so well below the site, which ends
// at 110. None is docked until a test does it.
TTreeScene MakeTreeScene(int clients)
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 500, 400);
    auto* site = new TPanel(form);
    site->SetParent(form);
    site->SetBounds(10, 10, 200, 100);
    // Without a bevel the docked controls can fill the full 200 by 100, which the expected numbers
    // rely on.
    site->SetBevelOuter(bvNone);
    site->SetDockSite(true);
    site->SetUseDockManager(true);
    std::vector<TPanel*> list;
    for (int i = 0; i < clients; ++i) {
        auto* c = new TPanel(form);
        c->SetParent(form);
        c->SetBounds(0, 300, 30, 30);
        list.push_back(c);
    }
    form->Show();
    ProcessPendingMessages();
    return {form, site, list};
}

// The steps build on each other, so their order matters and a new one belongs at the end. Docking
// beside a control halves that control's zone only: D to the left of A turns A's 100 into 50 and
// 50 and leaves B alone.
TEST_F(DockTreeTest, DockedControlsSplitTheZoneTheyAreDroppedBeside)
{
    struct Step {
        const char* what;
        int client;          // docked (>= 0) or floated (-1 - index)
        TAlign side;
        int beside;          // -1: none
        std::vector<TRect> bounds;   // of clients 0..3 afterwards (empty rect: not docked)
    };
    // The empty rectangle is also what the tree reports for a control it doesn't hold.
    const TRect none{};
    // When A leaves, D is 50 wide and C 100, so the row's 200 is shared one to two: 66.7 rounds to
    // 67 for D, and C gets the remaining 133.
    const std::vector<Step> steps = {
        {"first takes the whole site", 0, alNone, -1, {{0, 0, 200, 100}, none, none, none}},
        {"right of A", 1, alRight, 0, {{0, 0, 100, 100}, {100, 0, 200, 100}, none, none}},
        {"below B", 2, alBottom, 1, {{0, 0, 100, 100}, {100, 0, 200, 50}, {100, 50, 200, 100}, none}},
        {"left of A, in A's row", 3, alLeft, 0,
         {{50, 0, 100, 100}, {100, 0, 200, 50}, {100, 50, 200, 100}, {0, 0, 50, 100}}},
        {"B leaves: C takes its area", -2, alNone, -1,
         {{50, 0, 100, 100}, none, {100, 0, 200, 100}, {0, 0, 50, 100}}},
        // The freed area goes to the neighbours in proportion: D had a third, C two.
        {"A leaves: its row closes up", -1, alNone, -1, {none, none, {67, 0, 200, 100}, {0, 0, 67, 100}}},
        {"A above C", 0, alTop, 2, {{67, 0, 200, 50}, none, {67, 50, 200, 100}, {0, 0, 67, 100}}},
        {"D leaves: the column takes the site", -4, alNone, -1,
         {{0, 0, 200, 50}, none, {0, 50, 200, 100}, none}},
    };
    auto [form, site, clients] = MakeTreeScene(4);
    TDockTree* tree = site->GetDockManager();
    ASSERT_NE(tree, nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.client >= 0) {
            ASSERT_TRUE(clients[s.client]->ManualDock(site, s.beside >= 0 ? clients[s.beside] : nullptr, s.side));
        } else {
            // Index -1 - client undoes the coding, so -2 is client 1. Docking on the form takes
            // the control out of the site's tree.
            ASSERT_TRUE(clients[-1 - s.client]->ManualDock(form));   // a site without a manager
        }
        // All four are checked after each step, so a change that wrongly moves a neighbour shows
        // up too.
        for (size_t i = 0; i < clients.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tree->GetControlBounds(clients[i]), s.bounds[i]);
            // A control that left has the form as its parent, so its own bounds say nothing about
            // the site.
            if (s.bounds[i] != none) {
                EXPECT_EQ(clients[i]->GetBoundsRect(), s.bounds[i]);
                EXPECT_EQ(clients[i]->GetParent(), site);
            }
        }
    }
}

// The third panel halves only the second one's zone, giving 100, 50 and 50. At width 401 the inner
// edges fall at 200.5 and 300.75, which round to 201 and 301.
TEST_F(DockTreeTest, TheSitesSizeIsSharedInProportion)
{
    auto [form, site, clients] = MakeTreeScene(3);
    ASSERT_TRUE(clients[0]->ManualDock(site));
    ASSERT_TRUE(clients[1]->ManualDock(site, clients[0], alRight));
    ASSERT_TRUE(clients[2]->ManualDock(site, clients[1], alRight));
    EXPECT_EQ(clients[0]->GetBoundsRect(), (TRect{0, 0, 100, 100}));
    EXPECT_EQ(clients[1]->GetBoundsRect(), (TRect{100, 0, 150, 100}));
    EXPECT_EQ(clients[2]->GetBoundsRect(), (TRect{150, 0, 200, 100}));
    site->SetBounds(10, 10, 401, 60);
    EXPECT_EQ(clients[0]->GetBoundsRect(), (TRect{0, 0, 201, 60}));   // rounded half up
    EXPECT_EQ(clients[1]->GetBoundsRect(), (TRect{201, 0, 301, 60}));
    EXPECT_EQ(clients[2]->GetBoundsRect(), (TRect{301, 0, 401, 60}));   // the last ends on the edge
}

// Dragged over a docked control, the drop side is its nearest edge and the
// rectangle is that half of its area.
TEST_F(DockTreeTest, TheDockRectangleIsTheHalfOfTheControlNearestTheMouse)
{
    auto [form, site, clients] = MakeTreeScene(2);
    ASSERT_TRUE(clients[0]->ManualDock(site));
    TPanel* moving = clients[1];
    // Together with automatic drag mode, this makes a plain mouse press and move start a docking
    // drag.
    moving->DragKind = dkDock;
    moving->SetDragMode(dmAutomatic);
    TPoint origin = site->ClientToScreen(Point(0, 0));
    struct Case {
        TPoint at;
        TAlign side;
        TRect rect;   // client coordinates of the site
    };
    // Each point is clearly nearest to one edge: 194 is 6 from the right edge at 200, and 97 is 3
    // from the bottom at 100.
    for (const Case& c : {Case{{5, 50}, alLeft, {0, 0, 100, 100}}, Case{{194, 50}, alRight, {100, 0, 200, 100}},
                          Case{{100, 3}, alTop, {0, 0, 200, 50}}, Case{{100, 97}, alBottom, {0, 50, 200, 100}}}) {
        SCOPED_TRACE(c.side);
        TPoint from = moving->ClientToScreen(Point(3, 3));
        TPoint to = Point(origin.x + c.at.x, origin.y + c.at.y);
        Input::MouseDown(TInputButton::Left, from);
        ProcessPendingMessages();
        Input::MouseMove(to);
        ProcessPendingMessages();
        auto* obj = dynamic_cast<TDragDockObject*>(CurrentDragObject());
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->DropOnControl, clients[0]);
        EXPECT_EQ(obj->DropAlign, c.side);
        // The drag object works in screen coordinates, so the expected half is shifted by the
        // site's origin.
        TRect expected{c.rect.left + origin.x, c.rect.top + origin.y, c.rect.right + origin.x, c.rect.bottom + origin.y};
        EXPECT_EQ(obj->GetDockRect(), expected);
        EXPECT_EQ(obj->GetShownDockRect(), expected);
        // The right press cancels the drag while the left button is still down. Both buttons are
        // then released so that the next case starts with none held.
        Input::MouseDown(TInputButton::Right, to);   // cancelled
        Input::MouseUp(TInputButton::Right, to);
        Input::MouseUp(TInputButton::Left, to);
        ProcessPendingMessages();
        EXPECT_EQ(moving->GetHostDockSite(), nullptr);
    }
    // Dropped on the right: the two share the site.
    TPoint from = moving->ClientToScreen(Point(3, 3));
    TPoint to = Point(origin.x + 194, origin.y + 50);
    Input::MouseDown(TInputButton::Left, from);
    ProcessPendingMessages();
    Input::MouseMove(to);
    Input::MouseUp(TInputButton::Left, to);
    ProcessPendingMessages();
    EXPECT_EQ(moving->GetHostDockSite(), site);
    EXPECT_EQ(clients[0]->GetBoundsRect(), (TRect{0, 0, 100, 100}));
    EXPECT_EQ(moving->GetBoundsRect(), (TRect{100, 0, 200, 100}));
}

// The manager exists only while both settings are on: each of them, switched off alone, removes
// it.
TEST_F(DockTreeTest, TheManagerComesAndGoesWithTheSiteSettings)
{
    auto [form, site, clients] = MakeTreeScene(2);
    site->SetUseDockManager(false);
    EXPECT_EQ(site->GetDockManager(), nullptr);
    ASSERT_TRUE(clients[0]->ManualDock(site));
    ASSERT_TRUE(clients[1]->ManualDock(site));
    // A manager made later takes the clients already docked, in their order.
    site->SetUseDockManager(true);
    // The clients are taken in docking order, so the first gets the whole site and the second then
    // halves it on the right.
    ASSERT_NE(site->GetDockManager(), nullptr);
    EXPECT_EQ(clients[0]->GetBoundsRect(), (TRect{0, 0, 100, 100}));
    EXPECT_EQ(clients[1]->GetBoundsRect(), (TRect{100, 0, 200, 100}));
    site->SetDockSite(false);
    EXPECT_EQ(site->GetDockManager(), nullptr);
}

}  // namespace
