// The page control as a dock site: a page for each docked control.
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "tests/ui/pages/PagesTestSupport.h"

namespace {

class PageDockTest : public PagesTest {
public:
    // A page control (300 x 200) with pages "Alpha" and "Beta" that is a dock
    // site, and a panel beside it that docks.
    void MakeScene()
    {
        Pages = Place<TcxPageControl>(300, 200);
        for (const char* caption : {"Alpha", "Beta"}) {
            auto* page = new TcxTabSheet(Form);
            page->SetCaption(caption);
            page->SetPageControl(Pages);
        }
        Pages->SetDockSite(true);
        Client = MakeClient("工具");
        ProcessPendingMessages();
    }
    TPanel* MakeClient(const char* Caption)
    {
        auto* c = new TPanel(Form);
        c->SetParent(Form);
        c->SetBounds(320, 220, 60, 40);
        c->SetCaption(Caption);
        c->DragKind = dkDock;
        c->SetDragMode(dmAutomatic);
        return c;
    }
    std::vector<String> Captions() const
    {
        std::vector<String> list;
        for (int i = 0; i < Pages->GetPageCount(); ++i) list.push_back(Pages->GetPage(i)->GetCaption());
        return list;
    }
    TPoint TabCentre(int VisibleIndex)
    {
        TRect r = Pages->GetVisibleTabs()->GetTab(VisibleIndex)->GetVisibleRect();
        return Pages->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    static TDragDockObject* DragTo(const TPoint& From, const TPoint& To)
    {
        Input::MouseDown(TInputButton::Left, From);
        ProcessPendingMessages();
        Input::MouseMove(To);
        ProcessPendingMessages();
        return dynamic_cast<TDragDockObject*>(CurrentDragObject());
    }
    static void DropAt(const TPoint& To)
    {
        Input::MouseUp(TInputButton::Left, To);
        ProcessPendingMessages();
    }
    TcxPageControl* Pages = nullptr;
    TPanel* Client = nullptr;
};

TEST_F(PageDockTest, AClientFreedWhileDockedTakesItsPageWithItButNoOtherEmptyPage)
{
    MakeScene();
    ASSERT_TRUE(Client->ManualDock(Pages));
    auto* gamma = new TcxTabSheet(Form);
    gamma->SetCaption("Gamma");
    gamma->SetPageControl(Pages);
    ASSERT_EQ(Captions(), (std::vector<String>{"Alpha", "Beta", "", "Gamma"}));
    Pages->SetActivePage(Pages->GetPage(2));
    delete Client;
    Client = nullptr;
    EXPECT_EQ(Captions(), (std::vector<String>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Pages->GetActivePage(), gamma);
    EXPECT_EQ(Pages->GetDockClientCount(), 0);
    // A second client docks and is freed the same way; the empty page of the
    // program's own stays.
    TPanel* second = MakeClient("图层");
    ASSERT_TRUE(second->ManualDock(Pages));
    ASSERT_EQ(Pages->GetPageCount(), 4);
    delete second;
    EXPECT_EQ(Captions(), (std::vector<String>{"Alpha", "Beta", "Gamma"}));
}

TEST_F(PageDockTest, ADockedControlGetsAPageOfItsOwnThatFollowsIt)
{
    MakeScene();
    TcxTabSheet* sheetWhileDocking = nullptr;
    Client->OnResize = [&](TObject*) {
        if (!sheetWhileDocking) sheetWhileDocking = Pages->GetNewDockSheet();
    };
    ASSERT_TRUE(Client->ManualDock(Pages));
    ASSERT_EQ(Pages->GetPageCount(), 3);
    TcxTabSheet* page = Pages->GetPage(2);
    EXPECT_EQ(sheetWhileDocking, page);
    EXPECT_EQ(Pages->GetNewDockSheet(), nullptr);
    EXPECT_EQ(Client->GetParent(), page);
    EXPECT_EQ(Client->GetHostDockSite(), Pages);
    EXPECT_EQ(Client->GetAlign(), alClient);
    EXPECT_EQ(Client->GetBoundsRect(), page->GetClientRect());
    EXPECT_EQ(Pages->GetActivePage(), page);
    EXPECT_EQ(Pages->GetTabIndex(), 2);
    EXPECT_EQ(Pages->GetDockClientCount(), 1);
    // Only a form lends its caption to the new page; later captions rename it
    // up to their first line break.
    EXPECT_EQ(page->GetCaption(), "");
    for (auto [caption, shown] : std::vector<std::pair<String, String>>{
             {"图层\n第二行", "图层"}, {"A\r\nB", "A"}, {"\n", ""}, {"一行", "一行"}}) {
        SCOPED_TRACE(caption);
        Client->SetCaption(caption);
        EXPECT_EQ(page->GetCaption(), shown);
        EXPECT_EQ(page->GetBoundTab()->GetCaption(), shown);
    }
    // Its visibility is the tab's.
    Client->Hide();
    EXPECT_FALSE(page->GetTabVisible());
    EXPECT_FALSE(page->GetBoundTab()->GetVisible());
    Client->Show();
    EXPECT_TRUE(page->GetTabVisible());
}

TEST_F(PageDockTest, AHiddenClientDocksOnAHiddenTabAndTheActivePageStays)
{
    MakeScene();
    Pages->SetActivePageIndex(1);
    Client->Hide();
    ASSERT_TRUE(Client->ManualDock(Pages));
    ASSERT_EQ(Pages->GetPageCount(), 3);
    EXPECT_FALSE(Pages->GetPage(2)->GetTabVisible());
    EXPECT_EQ(Pages->GetActivePageIndex(), 1);
}

TEST_F(PageDockTest, DockingAgainMovesTheClientsPageToTheEnd)
{
    MakeScene();
    TPanel* second = MakeClient("");
    ASSERT_TRUE(Client->ManualDock(Pages));
    ASSERT_TRUE(second->ManualDock(Pages));
    TcxTabSheet* first = Pages->GetPage(2);
    ASSERT_EQ(Client->GetParent(), first);
    Client->SetCaption("一");
    second->SetCaption("二");
    EXPECT_EQ(Captions(), (std::vector<String>{"Alpha", "Beta", "一", "二"}));
    bool undocked = false;
    Pages->OnUnDock = [&](TObject*, TControl*, TWinControl*, bool&) { undocked = true; };
    ASSERT_TRUE(Client->ManualDock(Pages));
    EXPECT_EQ(Captions(), (std::vector<String>{"Alpha", "Beta", "二", "一"}));
    EXPECT_EQ(Pages->GetPage(3), first);
    EXPECT_EQ(Client->GetParent(), first);
    EXPECT_EQ(Client->GetAlign(), alClient);
    EXPECT_FALSE(undocked);   // it never left
    EXPECT_EQ(Pages->GetDockClientCount(), 2);
}

TEST_F(PageDockTest, UndockingRemovesThePageAndShowsTheNext)
{
    MakeScene();
    ASSERT_TRUE(Client->ManualDock(Pages));
    Pages->SetActivePageIndex(0);
    ASSERT_TRUE(Client->ManualDock(Pages, nullptr, alNone));   // moved to the end: nothing changes
    Pages->SetActivePageIndex(2);
    TcxTabSheet* page = Pages->GetPage(2);
    TcxTabSheet* leavingSeen = nullptr;
    page->OnHide = [&](TObject*) { leavingSeen = Pages->GetUndockingSheet(); };
    ASSERT_TRUE(Client->ManualFloat(Bounds(500, 400, 60, 40)));
    EXPECT_EQ(leavingSeen, page);
    EXPECT_EQ(Pages->GetUndockingSheet(), nullptr);
    EXPECT_EQ(Captions(), (std::vector<String>{"Alpha", "Beta"}));
    EXPECT_EQ(Pages->GetActivePageIndex(), 0);   // the next page, going round
    EXPECT_EQ(Pages->GetDockClientCount(), 0);
    EXPECT_EQ(Client->GetAlign(), alClient);     // over its floating host
    EXPECT_TRUE(Client->GetFloating());

    // A page that is not shown goes without changing the page shown.
    ASSERT_TRUE(Client->ManualDock(Pages));
    Pages->SetActivePageIndex(1);
    ASSERT_TRUE(Client->ManualDock(nullptr));
    EXPECT_EQ(Captions(), (std::vector<String>{"Alpha", "Beta"}));
    EXPECT_EQ(Pages->GetActivePageIndex(), 1);
}

TEST_F(PageDockTest, OnUnDockRefusingKeepsThePage)
{
    MakeScene();
    ASSERT_TRUE(Client->ManualDock(Pages));
    Pages->OnUnDock = [&](TObject*, TControl* c, TWinControl* target, bool& allow) {
        EXPECT_EQ(c, Client);
        EXPECT_EQ(target, nullptr);
        allow = false;
    };
    EXPECT_FALSE(Client->ManualFloat(Bounds(500, 400, 60, 40)));
    EXPECT_EQ(Pages->GetPageCount(), 3);
    EXPECT_EQ(Pages->GetUndockingSheet(), nullptr);
    EXPECT_EQ(Client->GetParent(), Pages->GetPage(2));
    EXPECT_EQ(Client->GetAlign(), alClient);
    // Double click on its tab: still refused.
    Input::DoubleClick(TInputButton::Left, TabCentre(2));
    ProcessPendingMessages();
    EXPECT_EQ(Client->GetParent(), Pages->GetPage(2));
}

// The mouse: dragged over the page control the dock rectangle is its window;
// dropped, the control gets a page; dragged out by its tab it floats again,
// a double click on its tab floats it too.
TEST_F(PageDockTest, TheMouseDocksAndFloatsThroughTheTabs)
{
    MakeScene();
    TDragDockObject* dropSource = nullptr;
    Pages->OnDockDrop = [&](TObject*, TDragDockObject* src, int, int) {
        dropSource = src;
        EXPECT_EQ(Pages->GetPageCount(), 3);
    };
    RECT windowRect{};
    ::GetWindowRect(Pages->GetHandle(), &windowRect);
    const TRect window = windowRect;
    TPoint over = Pages->ClientToScreen(Point(150, 100));
    TDragDockObject* obj = DragTo(Client->ClientToScreen(Point(5, 5)), over);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetDockRect(), window);
    EXPECT_EQ(obj->GetShownDockRect(), window);
    DropAt(over);
    EXPECT_EQ(dropSource, obj);
    ASSERT_EQ(Pages->GetPageCount(), 3);
    EXPECT_EQ(Client->GetParent(), Pages->GetPage(2));

    // Dragged by its tab over its own page control: that site does not take
    // it again, so it would float.
    Client->SetCaption("停靠");
    obj = DragTo(TabCentre(2), over);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetControl(), Client);
    EXPECT_TRUE(obj->GetFloating());
    EXPECT_EQ(obj->GetDragTarget(), nullptr);
    // Out onto the form: it floats there, its page gone.
    TPoint out = Form->ClientToScreen(Point(350, 50));
    Input::MouseMove(out);
    DropAt(out);
    EXPECT_EQ(Captions(), (std::vector<String>{"Alpha", "Beta"}));
    ASSERT_TRUE(Client->GetFloating());

    // Back by the mouse, then a double click on its tab floats it at once.
    DragTo(Client->ClientToScreen(Point(5, 5)), over);
    DropAt(over);
    ASSERT_EQ(Pages->GetPageCount(), 3);
    EXPECT_EQ(Captions().back(), "");
    Input::DoubleClick(TInputButton::Left, TabCentre(2));
    ProcessPendingMessages();
    EXPECT_EQ(Pages->GetPageCount(), 2);
    EXPECT_TRUE(Client->GetFloating());
    EXPECT_EQ(CurrentDragObject(), nullptr);

    // A plain click on a docked client's tab only picks its page.
    ASSERT_TRUE(Client->ManualDock(Pages));
    Pages->SetActivePageIndex(0);
    Input::Click(TInputButton::Left, TabCentre(2));
    ProcessPendingMessages();
    EXPECT_EQ(Pages->GetActivePageIndex(), 2);
    EXPECT_EQ(Client->GetHostDockSite(), Pages);
}

// A form docks as a child window on a page named after it, with no frame of
// its own, its controls working there; a double click on its tab floats it
// back as a framed top-level window of the size it had.
TEST_F(PageDockTest, AFormDocksOnAPageNamedAfterItAndFloatsBackAsAForm)
{
    MakeScene();
    auto* tool = new TForm(Application);
    tool->SetCaption("图例");
    tool->SetBounds(500, 300, 200, 150);
    tool->DragKind = dkDock;
    auto* edit = new TEdit(tool);
    edit->SetParent(tool);
    edit->SetBounds(10, 10, 100, 22);
    tool->Show();
    ProcessPendingMessages();
    const HWND framed = tool->GetHandle();
    ASSERT_TRUE(tool->GetFloating());

    ASSERT_TRUE(tool->ManualDock(Pages));
    ProcessPendingMessages();
    ASSERT_EQ(Pages->GetPageCount(), 3);
    TcxTabSheet* page = Pages->GetPage(2);
    EXPECT_EQ(page->GetCaption(), "图例");
    EXPECT_EQ(tool->GetParent(), page);
    EXPECT_FALSE(tool->GetFloating());
    EXPECT_EQ(Pages->GetActivePage(), page);
    EXPECT_FALSE(IsWindow(framed));
    ASSERT_TRUE(tool->HandleAllocated());
    const LONG style = GetWindowLong(tool->GetHandle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_NE(style & WS_CAPTION, WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(::GetParent(tool->GetHandle()), page->GetHandle());
    EXPECT_EQ(tool->GetBoundsRect(), page->GetClientRect());
    EXPECT_TRUE(IsWindowVisible(edit->GetHandle()));
    // The form it lies in stays the active one, and takes the keys typed into the docked form's edit.
    EXPECT_EQ(GetActiveWindow(), Form->GetHandle());
    edit->SetFocus();
    EXPECT_EQ(GetFocus(), edit->GetHandle());
    Input::Type("ab");
    ProcessPendingMessages();
    EXPECT_EQ(edit->GetText(), "ab");
    EXPECT_EQ(GetActiveWindow(), Form->GetHandle());
    // Its caption renames the tab.
    tool->SetCaption("新图例\n说明");
    EXPECT_EQ(page->GetCaption(), "新图例");

    Input::DoubleClick(TInputButton::Left, TabCentre(2));
    ProcessPendingMessages();
    EXPECT_EQ(Pages->GetPageCount(), 2);
    EXPECT_TRUE(tool->GetFloating());
    EXPECT_EQ(tool->GetParent(), nullptr);
    ASSERT_TRUE(tool->HandleAllocated());
    const LONG floated = GetWindowLong(tool->GetHandle(), GWL_STYLE);
    EXPECT_FALSE(floated & WS_CHILD);
    EXPECT_EQ(floated & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(IsWindowVisible(tool->GetHandle()));
    EXPECT_EQ(GetWindowText(tool->GetHandle()), "新图例\n说明");
    EXPECT_EQ(tool->GetWidth(), 200);
    EXPECT_EQ(tool->GetHeight(), 150);
    EXPECT_EQ(edit->GetText(), "ab");
    EXPECT_TRUE(IsWindowVisible(edit->GetHandle()));
    delete tool;
}

// A page control that is no dock site (as the program's are) takes nothing.
TEST_F(PageDockTest, APageControlThatIsNoDockSiteTakesNothing)
{
    MakeScene();
    Pages->SetDockSite(false);
    TPoint over = Pages->ClientToScreen(Point(150, 100));
    TDragDockObject* obj = DragTo(Client->ClientToScreen(Point(5, 5)), over);
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->GetFloating());
    DropAt(over);
    EXPECT_EQ(Pages->GetPageCount(), 2);
    EXPECT_TRUE(Client->GetFloating());
}

}  // namespace
