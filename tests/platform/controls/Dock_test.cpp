// Docking: controls dragged or moved by code onto dock sites and floating in
// hosts of their own.
#include "platform/controls/DockTree.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/win/Presenter.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using DockTest = ControlsTest;

// A form with a panel that docks (dkDock, dragged by the mouse) on a first
// site, and a second site beside it.
struct TDockScene {
    TForm* Form;
    TPanel* Client;
    TPanel* Home;
    TPanel* Site;
};

TDockScene MakeDockScene()
{
    TForm* form = new TForm(Application);
    form->SetBounds(100, 100, 400, 300);
    auto* home = new TPanel(form);
    home->SetParent(form);
    home->SetBounds(10, 10, 150, 120);
    home->SetDockSite(true);
    home->SetUseDockManager(false);
    auto* site = new TPanel(form);
    site->SetParent(form);
    site->SetBounds(200, 10, 150, 120);
    site->SetDockSite(true);
    site->SetUseDockManager(false);
    auto* client = new TPanel(form);
    client->SetCaption("工具");
    client->SetBounds(0, 0, 60, 40);
    client->DragKind = dkDock;
    client->SetDragMode(dmAutomatic);
    form->Show();
    ProcessPendingMessages();
    EXPECT_TRUE(client->ManualDock(home));
    return {form, client, home, site};
}

TCustomDockForm* HostOf(TControl* c) { return dynamic_cast<TCustomDockForm*>(c->GetHostDockSite()); }

TRect ScreenRect(TControl* c)
{
    TPoint o = c->ClientToScreen(Point(0, 0));
    return Bounds(o.x, o.y, c->GetWidth(), c->GetHeight());
}

// Presses at From and moves to To: the dock drag runs, not yet dropped.
TDragDockObject* DragTo(const TPoint& From, const TPoint& To)
{
    Input::MouseDown(TInputButton::Left, From);
    ProcessPendingMessages();
    Input::MouseMove(To);
    ProcessPendingMessages();
    return dynamic_cast<TDragDockObject*>(CurrentDragObject());
}

TEST_F(DockTest, ManualDockAndFloatKeepTheSitesClientListsAndTheFloatingHost)
{
    auto [form, client, home, site] = MakeDockScene();
    ASSERT_EQ(home->GetDockClientCount(), 1);
    EXPECT_EQ(home->GetDockClients(0), client);
    EXPECT_EQ(client->GetHostDockSite(), home);
    EXPECT_EQ(client->GetParent(), home);
    EXPECT_FALSE(client->GetFloating());

    // Onto the other site: the first one lets it go and forgets it.
    std::vector<std::pair<TControl*, TWinControl*>> undocks;
    home->OnUnDock = [&](TObject*, TControl* c, TWinControl* target, bool&) { undocks.push_back({c, target}); };
    ASSERT_TRUE(client->ManualDock(site));
    ASSERT_EQ(undocks.size(), 1u);
    EXPECT_EQ(undocks[0].first, client);
    EXPECT_EQ(undocks[0].second, site);
    EXPECT_EQ(home->GetDockClientCount(), 0);
    EXPECT_EQ(site->GetDockClientCount(), 1);
    EXPECT_EQ(client->GetParent(), site);

    // Floating: a host window of its own with the control's caption, at the
    // place asked for, the control over its whole client area.
    ASSERT_TRUE(client->ManualFloat(Bounds(500, 400, 90, 70)));
    TCustomDockForm* host = HostOf(client);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(site->GetDockClientCount(), 0);
    EXPECT_TRUE(client->GetFloating());
    EXPECT_EQ(client->GetParent(), host);
    EXPECT_EQ(host->GetCaption(), "工具");
    EXPECT_TRUE(host->GetVisible());
    EXPECT_EQ(host->GetParent(), nullptr);
    EXPECT_EQ(client->ClientToScreen(Point(0, 0)), Point(500, 400));
    EXPECT_EQ(client->GetWidth(), 90);
    EXPECT_EQ(client->GetHeight(), 70);
    EXPECT_TRUE(IsWindowVisible(host->GetHandle()));

    // The host follows the control's caption and visibility.
    client->SetCaption("图层\n第二行");
    EXPECT_EQ(host->GetCaption(), "图层\n第二行");
    client->Hide();
    EXPECT_FALSE(host->GetVisible());
    client->Show();
    EXPECT_TRUE(host->GetVisible());

    // Floating again moves the same host; docking back frees it.
    ASSERT_TRUE(client->ManualFloat(Bounds(300, 250, 90, 70)));
    EXPECT_EQ(HostOf(client), host);
    EXPECT_EQ(client->ClientToScreen(Point(0, 0)), Point(300, 250));
    int forms = Screen->GetFormCount();
    ASSERT_TRUE(client->ManualDock(site));
    EXPECT_EQ(client->GetParent(), site);
    EXPECT_FALSE(client->GetFloating());
    ProcessPendingMessages();
    EXPECT_EQ(Screen->GetFormCount(), forms - 1);
    // Floated by ManualDock without a site: at its place, at the size it floated at.
    client->SetBounds(5, 6, 20, 20);
    TPoint at = client->ClientToScreen(Point(0, 0));
    ASSERT_TRUE(client->ManualDock(nullptr));
    ASSERT_NE(HostOf(client), nullptr);
    EXPECT_EQ(client->ClientToScreen(Point(0, 0)), at);
    EXPECT_EQ(client->GetWidth(), 90);
    EXPECT_EQ(client->GetHeight(), 70);
}

TEST_F(DockTest, OnUnDockRefusingKeepsTheControlWhereItIs)
{
    auto [form, client, home, site] = MakeDockScene();
    home->OnUnDock = [](TObject*, TControl*, TWinControl*, bool& allow) { allow = false; };
    int forms = Screen->GetFormCount();
    EXPECT_FALSE(client->ManualFloat(Bounds(500, 400, 90, 70)));
    EXPECT_FALSE(client->ManualDock(site));
    EXPECT_FALSE(client->ManualDock(nullptr));
    EXPECT_EQ(client->GetHostDockSite(), home);
    EXPECT_EQ(client->GetParent(), home);
    EXPECT_EQ(home->GetDockClientCount(), 1);
    EXPECT_EQ(site->GetDockClientCount(), 0);
    EXPECT_EQ(Screen->GetFormCount(), forms);   // no host was made for nothing
}

TEST_F(DockTest, AControlCannotDockIntoItself)
{
    auto [form, client, home, site] = MakeDockScene();
    auto* inner = new TPanel(form);
    inner->SetParent(client);
    inner->SetDockSite(true);
    client->SetDockSite(true);
    EXPECT_FALSE(client->ManualDock(client));
    EXPECT_FALSE(client->ManualDock(inner));
    EXPECT_EQ(client->GetHostDockSite(), home);
}

// The mouse: a press on the control and a move over a site show the dock
// rectangle (the site's window) and the drop docks it there.
TEST_F(DockTest, DraggingOntoASiteDocksItWithTheEventsInOrder)
{
    auto [form, client, home, site] = MakeDockScene();
    std::vector<std::string> events;
    client->OnStartDock = [&](TObject*, TDragDockObject*& obj) {
        events.push_back("start");
        EXPECT_EQ(obj, nullptr);
    };
    site->OnGetSiteInfo = [&](TObject*, TControl* c, TRect& influence, TPoint, bool& canDock) {
        EXPECT_EQ(c, client);
        EXPECT_EQ(influence, [&] { TRect r = ScreenRect(site); InflateRect(&r, 10, 10); return r; }());
        EXPECT_TRUE(canDock);
    };
    TRect rectSeen{};
    site->OnDockOver = [&](TObject*, TDragDockObject* src, int, int, TDragState st, bool& accept) {
        events.push_back(st == dsDragEnter ? "enter" : st == dsDragMove ? "move" : "leave");
        EXPECT_TRUE(accept);
        EXPECT_EQ(src->GetControl(), client);
        rectSeen = src->GetDockRect();
    };
    TPoint dropAt{-1, -1};
    site->OnDockDrop = [&](TObject*, TDragDockObject* src, int x, int y) {
        events.push_back("drop");
        EXPECT_EQ(src->GetControl(), client);
        EXPECT_EQ(client->GetHostDockSite(), site);   // docked before the event
        dropAt = Point(x, y);
    };
    TObject* endTarget = nullptr;
    client->OnEndDock = [&](TObject*, TObject* target, int, int) {
        events.push_back("end");
        endTarget = target;
    };
    bool dragEnded = false;
    client->OnEndDrag = [&](TObject*, TObject*, int, int) { dragEnded = true; };

    TPoint from = client->ClientToScreen(Point(10, 10));
    TPoint to = site->ClientToScreen(Point(30, 40));
    Input::MouseDown(TInputButton::Left, from);
    ProcessPendingMessages();
    ASSERT_TRUE(client->Dragging());
    auto* obj = dynamic_cast<TDragDockObject*>(CurrentDragObject());
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetShownDockRect(), TRect{});   // nothing shows within the threshold
    Input::MouseMove(to);
    ProcessPendingMessages();
    EXPECT_EQ(rectSeen, ScreenRect(site));
    EXPECT_EQ(obj->GetDockRect(), ScreenRect(site));
    EXPECT_EQ(obj->GetShownDockRect(), ScreenRect(site));
    EXPECT_FALSE(obj->GetFloating());
    EXPECT_EQ(obj->GetDragTarget(), site);
    Input::MouseUp(TInputButton::Left, to);
    ProcessPendingMessages();
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(client->GetHostDockSite(), site);
    EXPECT_EQ(client->GetParent(), site);
    EXPECT_EQ(home->GetDockClientCount(), 0);
    EXPECT_EQ(endTarget, site);
    EXPECT_EQ(dropAt, Point(30, 40));
    EXPECT_FALSE(dragEnded);   // a dock drag ends as a dock
    EXPECT_EQ(events, (std::vector<std::string>{"start", "enter", "move", "drop", "end"}));
}

// Over nothing that docks, or over a site that refuses, the rectangle is the
// control's floating size under the mouse, and the drop floats it there.
TEST_F(DockTest, DroppingWhereNothingDocksFloatsTheControlUnderTheMouse)
{
    for (bool refusingSite : {false, true}) {
        SCOPED_TRACE(refusingSite ? "over a refusing site" : "over the form");
        auto [form, client, home, site] = MakeDockScene();
        site->OnDockOver = [](TObject*, TDragDockObject*, int, int, TDragState, bool& accept) { accept = false; };
        bool dropped = false;
        site->OnDockDrop = [&](TObject*, TDragDockObject*, int, int) { dropped = true; };
        TObject* endTarget = site;
        client->OnEndDock = [&](TObject*, TObject* target, int, int) { endTarget = target; };
        TPoint from = client->ClientToScreen(Point(10, 10));
        TPoint to = refusingSite ? site->ClientToScreen(Point(30, 40)) : form->ClientToScreen(Point(100, 200));
        auto* obj = DragTo(from, to);
        ASSERT_NE(obj, nullptr);
        EXPECT_TRUE(obj->GetFloating());
        TRect floatRect = Bounds(to.x - 10, to.y - 10, 60, 40);
        EXPECT_EQ(obj->GetShownDockRect(), floatRect);
        Input::MouseUp(TInputButton::Left, to);
        ProcessPendingMessages();
        EXPECT_FALSE(dropped);
        EXPECT_EQ(endTarget, nullptr);
        ASSERT_NE(HostOf(client), nullptr);
        EXPECT_EQ(ScreenRect(client), floatRect);
        EXPECT_EQ(home->GetDockClientCount(), 0);
        EXPECT_EQ(site->GetDockClientCount(), 0);
        delete form;
    }
}

// The floating host is a window of its own: dragging the control inside it
// moves the host, and dragging it over a site docks it back.
TEST_F(DockTest, AFloatingControlMovesWithItsHostAndDocksBack)
{
    auto [form, client, home, site] = MakeDockScene();
    ASSERT_TRUE(client->ManualFloat(Bounds(600, 100, 60, 40)));
    TCustomDockForm* host = HostOf(client);
    ASSERT_NE(host, nullptr);
    ProcessPendingMessages();
    TPoint from = client->ClientToScreen(Point(5, 5));
    Input::MouseDown(TInputButton::Left, from);
    ProcessPendingMessages();
    Input::MouseMove(Point(from.x + 40, from.y + 50));
    Input::MouseUp(TInputButton::Left, Point(from.x + 40, from.y + 50));
    ProcessPendingMessages();
    EXPECT_EQ(HostOf(client), host);
    EXPECT_EQ(client->ClientToScreen(Point(0, 0)), Point(640, 150));

    int forms = Screen->GetFormCount();
    from = client->ClientToScreen(Point(5, 5));
    TPoint to = home->ClientToScreen(Point(20, 20));
    Input::MouseDown(TInputButton::Left, from);
    ProcessPendingMessages();
    Input::MouseMove(to);
    Input::MouseUp(TInputButton::Left, to);
    ProcessPendingMessages();
    EXPECT_EQ(client->GetHostDockSite(), home);
    EXPECT_EQ(client->GetParent(), home);
    EXPECT_EQ(Screen->GetFormCount(), forms - 1);
}

// A cancelled drag (the right button) leaves everything as it was.
TEST_F(DockTest, ACancelledDockDragChangesNothing)
{
    auto [form, client, home, site] = MakeDockScene();
    TObject* endTarget = site;
    int ends = 0;
    client->OnEndDock = [&](TObject*, TObject* target, int, int) {
        ++ends;
        endTarget = target;
    };
    TPoint from = client->ClientToScreen(Point(10, 10));
    TPoint to = site->ClientToScreen(Point(30, 40));
    auto* obj = DragTo(from, to);
    ASSERT_NE(obj, nullptr);
    Input::MouseDown(TInputButton::Right, to);
    ProcessPendingMessages();
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endTarget, nullptr);
    EXPECT_EQ(client->GetHostDockSite(), home);
    EXPECT_EQ(site->GetDockClientCount(), 0);
}

// A dock client freed leaves its site's list; a floating one takes its host with it.
TEST_F(DockTest, AFreedClientLeavesItsSite)
{
    auto [form, client, home, site] = MakeDockScene();
    auto* other = new TPanel(form);
    ASSERT_TRUE(other->ManualDock(home));
    ASSERT_EQ(home->GetDockClientCount(), 2);
    delete client;
    ASSERT_EQ(home->GetDockClientCount(), 1);
    EXPECT_EQ(home->GetDockClients(0), other);

    int forms = Screen->GetFormCount();
    ASSERT_TRUE(other->ManualFloat(Bounds(500, 400, 50, 50)));
    EXPECT_EQ(Screen->GetFormCount(), forms + 1);
    delete other;
    ProcessPendingMessages();
    EXPECT_EQ(Screen->GetFormCount(), forms);

    // A site freed first: what it held forgets it.
    auto* third = new TPanel(form);
    third->SetParent(form);
    auto* lone = new TPanel(form);
    lone->SetParent(form);
    lone->SetDockSite(true);
    ASSERT_TRUE(third->ManualDock(lone));
    third->SetParent(form);   // moved away without undocking
    delete lone;
    EXPECT_EQ(third->GetHostDockSite(), nullptr);
}

}  // namespace
