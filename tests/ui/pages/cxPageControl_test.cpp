/*
 * Drives a page control by mouse, keyboard and code, and checks which events come, in what order,
 * and what state is left. The fixture builds the control and has its handlers append to a shared
 * log. A test sets up its pages, clears that log, acts once, then compares the log with the
 * expected list and checks the active page, tab index and page visibility. Setup fires page events
 * too, so the clearing has to come after it and just before the action. Tests that loop over cases
 * free the form after each case, so no page or handler carries over.
 */
#include "platform/controls/StdCtrls.h"
#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/pages/cxPCPainter.h"

namespace {

// The handlers MakePages installs capture this fixture and write to its members, so the fixture
// must outlive the control. The members are public because the case tables call them through a
// PageControlTest pointer from plain lambdas.
class PageControlTest : public PagesTest {
public:
    // A page control with pages "&Alpha", "&Beta", "&Gamma" on a 300 x 200 form,
    // every page event written to Log.
    TcxPageControl* MakePages(std::vector<String> Captions = {"&Alpha", "&Beta", "&Gamma"})
    {
        auto* pc = Place<TcxPageControl>(300, 200);
        for (const String& caption : Captions) {
            // The form owns the pages, so deleting the form frees them, and a test may also delete
            // a single page itself.
            auto* page = new TcxTabSheet(Form);
            page->SetCaption(caption);
            page->SetPageControl(pc);
            // The name is read from the caption when the event fires, not when the handler is set,
            // so a page must still have its caption while it is being hidden for removal.
            page->OnShow = [this, page](TObject*) { Log.push_back("show " + Name(page)); };
            page->OnHide = [this, page](TObject*) { Log.push_back("hide " + Name(page)); };
        }
        // The entry is logged before the answer is given, so a refused change still leaves its
        // "changing" line. NewPage is null when the control is about to show no page, which is
        // logged as "none".
        pc->OnPageChanging = [this](TObject*, TcxTabSheet* NewPage, bool& Allow) {
            Log.push_back("changing " + (NewPage ? Name(NewPage) : String("none")));
            Allow = AllowChange;
        };
        pc->OnChange = [this](TObject*) { Log.push_back("change"); };
        // Pending messages are handled before the log is cleared; the other way round, events they
        // set off would show up in the test's own log.
        ProcessPendingMessages();
        Log.clear();
        return pc;
    }
    // Drops the accelerator marks, so "&Alpha" is logged as "Alpha".
    static String Name(TcxTabSheet* Page) { return StringReplace(Page->GetCaption(), "&", "", {rfReplaceAll}); }
    // VisibleIndex counts the visible tabs, not the pages: with the first page's tab hidden, 0
    // would be the second page. The click lands in the middle of the tab, converted to the screen
    // coordinates that Input takes.
    void ClickTab(TcxPageControl* pc, int VisibleIndex)
    {
        TRect r = pc->GetVisibleTabs()->GetTab(VisibleIndex)->GetVisibleRect();
        TPoint p = pc->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Input::Click(TInputButton::Left, p);
        ProcessPendingMessages();
    }
    // Presses the held keys in the order given, taps Key while they are down, then releases them.
    // The keys go to whatever has the focus, so callers set it first.
    static void Keys(std::initializer_list<int> Held, int Key)
    {
        for (int k : Held) Input::KeyDown(k);
        Input::KeyPress(Key);
        for (int k : Held) Input::KeyUp(k);
        ProcessPendingMessages();
    }
    std::vector<String> Log;
    // Read at each OnPageChanging, so a test can turn refusal on midway. It stays as set until
    // changed again.
    bool AllowChange = true;
};

using Events = std::vector<String>;

TEST_F(PageControlTest, UserActionsSwitchPagesWithTheirEventsInOrder)
{
    struct Case {
        const char* Name;
        int Start;   // the active page before
        std::function<void(PageControlTest*, TcxPageControl*)> Act;
        // The page index expected afterwards, -1 when no page is active.
        int End;
        Events Expected;
    } cases[] = {
        {"a tab click", 0, [](PageControlTest* t, TcxPageControl* pc) { t->ClickTab(pc, 1); }, 1,
         {"changing Beta", "hide Alpha", "show Beta", "change"}},
        {"Ctrl+Tab on the last tab wraps to the first", 2,
         [](PageControlTest*, TcxPageControl* pc) {
             // Without the focus on the control the keys would not reach it.
             pc->SetFocus();
             Keys({VK_CONTROL}, VK_TAB);
         },
         0, {"changing Alpha", "hide Gamma", "show Alpha", "change"}},
        {"Ctrl+Shift+Tab goes back", 0,
         [](PageControlTest*, TcxPageControl* pc) {
             pc->SetFocus();
             Keys({VK_CONTROL, VK_SHIFT}, VK_TAB);
         },
         2, {"changing Gamma", "hide Alpha", "show Gamma", "change"}},
        {"Right on the last tab changes nothing", 2,
         [](PageControlTest*, TcxPageControl* pc) {
             // The arrow keys stop at the ends, unlike Ctrl+Tab, so not even OnPageChanging is
             // expected here.
             pc->SetFocus();
             Keys({}, VK_RIGHT);
         },
         2, {}},
        {"Left moves to the tab before", 2,
         [](PageControlTest*, TcxPageControl* pc) {
             pc->SetFocus();
             Keys({}, VK_LEFT);
         },
         1, {"changing Beta", "hide Gamma", "show Beta", "change"}},
        {"Ctrl+Tab typed in an edit on the page", 0,
         [](PageControlTest*, TcxPageControl* pc) {
             // The edit has the focus, so this checks that the page control gets Ctrl+Tab even
             // when the key is typed in a child of one of its pages.
             auto* edit = new TEdit(pc->GetPage(0));
             edit->SetParent(pc->GetPage(0));
             edit->SetBounds(10, 10, 80, 20);
             edit->SetFocus();
             ProcessPendingMessages();
             Keys({VK_CONTROL}, VK_TAB);
         },
         1, {"changing Beta", "hide Alpha", "show Beta", "change"}},
        {"Alt with a caption's accelerator", 0,
         [](PageControlTest*, TcxPageControl* pc) {
             // 'G' is the letter marked in "&Gamma", page 2.
             pc->SetFocus();
             Keys({VK_MENU}, 'G');
         },
         2, {"changing Gamma", "hide Alpha", "show Gamma", "change"}},
        {"SetActivePageIndex", 0, [](PageControlTest*, TcxPageControl* pc) { pc->SetActivePageIndex(2); }, 2,
         {"changing Gamma", "hide Alpha", "show Gamma", "change"}},
        {"SetActivePageIndex with hidden tabs", 0,
         [](PageControlTest*, TcxPageControl* pc) {
             // Hiding the whole tab row leaves each page's own TabVisible set, so the tab index is
             // still expected to follow the page to 1.
             pc->SetHideTabs(true);
             pc->SetActivePageIndex(1);
         },
         1, {"changing Beta", "hide Alpha", "show Beta", "change"}},
        {"SetActivePageIndex(-1) shows no page", 0, [](PageControlTest*, TcxPageControl* pc) { pc->SetActivePageIndex(-1); },
         -1, {"changing none", "hide Alpha", "change"}},
        {"an index past the last page shows no page", 1,
         [](PageControlTest*, TcxPageControl* pc) { pc->SetActivePageIndex(3); }, -1,
         {"changing none", "hide Beta", "change"}},
        {"OnPageChanging refusing keeps the page and its tab", 0,
         [](PageControlTest* t, TcxPageControl* pc) {
             t->AllowChange = false;
             t->ClickTab(pc, 1);
         },
         0, {"changing Beta"}},
        {"hiding the active page's tab activates the next", 0,
         [](PageControlTest*, TcxPageControl* pc) { pc->GetPage(0)->SetTabVisible(false); }, 1,
         {"changing Beta", "hide Alpha", "show Beta", "change"}},
        {"hiding the last tab while active activates the new last", 2,
         [](PageControlTest*, TcxPageControl* pc) { pc->GetPage(2)->SetTabVisible(false); }, 1,
         {"changing Beta", "hide Gamma", "show Beta", "change"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TcxPageControl* pc = MakePages();
        // The refusing case leaves this false, which would block the page changes of the cases
        // after it.
        AllowChange = true;
        // Moving to the start page fires events of its own, so the log is cleared again before the
        // action.
        pc->SetActivePageIndex(k.Start);
        ProcessPendingMessages();
        Log.clear();
        k.Act(this, pc);
        ProcessPendingMessages();
        // Whole lists are compared, so an extra, missing or misplaced event fails the case.
        EXPECT_EQ(Log, k.Expected);
        EXPECT_EQ(pc->GetActivePageIndex(), k.End);
        // The highlighted tab always belongs to the active page.
        int expectedTab = k.End >= 0 && pc->GetPage(k.End)->GetTabVisible() ? k.End : -1;
        EXPECT_EQ(pc->GetTabIndex(), expectedTab);
        // Exactly the active page is visible; with End at -1 none is.
        for (int i = 0; i < pc->GetPageCount(); ++i) EXPECT_EQ(pc->GetPage(i)->GetVisible(), i == k.End);
        delete Form;
        // Cleared so that the next MakePages does not build on the deleted form.
        Form = nullptr;
    }
}

TEST_F(PageControlTest, HidingTheOnlyVisibleTabLeavesNoPageActive)
{
    TcxPageControl* pc = MakePages();
    pc->GetPage(1)->SetTabVisible(false);
    pc->GetPage(2)->SetTabVisible(false);
    Log.clear();
    pc->GetPage(0)->SetTabVisible(false);
    // No "changing" entry: with no visible tab left to move to, OnPageChanging is not asked.
    // SetActivePageIndex(-1), by contrast, does ask and logs "changing none".
    EXPECT_EQ(Log, (Events{"hide Alpha", "change"}));
    EXPECT_EQ(pc->GetActivePage(), nullptr);
    EXPECT_EQ(pc->GetTabIndex(), -1);
}

TEST_F(PageControlTest, APageWithoutATabCanBeShownByCode)
{
    TcxPageControl* pc = MakePages();
    pc->GetPage(2)->SetTabVisible(false);
    Log.clear();
    pc->SetActivePageIndex(2);
    EXPECT_EQ(Log, (Events{"changing Gamma", "hide Alpha", "show Gamma", "change"}));
    EXPECT_EQ(pc->GetActivePage(), pc->GetPage(2));
    // The page is active but has no visible tab to highlight, so the tab index is -1 while the
    // active page index is 2.
    EXPECT_EQ(pc->GetTabIndex(), -1);
    EXPECT_TRUE(pc->GetPage(2)->GetVisible());
}

// Focusing an edit on a page that is not shown activates that page, as
// choosing it would, and a refusing handler keeps the page and the focus.
TEST_F(PageControlTest, FocusingAControlOnAHiddenPageShowsThatPage)
{
    TcxPageControl* pc = MakePages();
    auto* edit = new TEdit(Form);
    edit->SetParent(pc->GetPage(2));
    edit->SetBounds(10, 10, 80, 20);
    auto* label = new TLabel(Form);
    // Hidden before it gets its parent, so that the later Show is a real change from hidden to
    // visible.
    label->SetVisible(false);
    label->SetParent(pc->GetPage(1));
    Log.clear();
    edit->SetFocus();
    ProcessPendingMessages();
    EXPECT_EQ(Log, (Events{"changing Gamma", "hide Alpha", "show Gamma", "change"}));
    EXPECT_EQ(pc->GetActivePage(), pc->GetPage(2));
    EXPECT_EQ(pc->GetTabIndex(), 2);
    EXPECT_TRUE(edit->Focused());

    Log.clear();
    // Making a control visible brings up its page as focusing one does; a label never takes the
    // focus, so the change comes from Show alone.
    label->Show();
    EXPECT_EQ(Log, (Events{"changing Beta", "hide Gamma", "show Beta", "change"}));
    EXPECT_EQ(pc->GetActivePage(), pc->GetPage(1));
    EXPECT_TRUE(label->GetVisible());

    // Refused: the page stays and the edit cannot take the focus.
    AllowChange = false;
    Log.clear();
    try {
        edit->SetFocus();
        // Reached only if SetFocus did not throw. Without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "an edit on a page that stays hidden took the focus";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(String(e.what()), "Cannot focus a disabled or invisible window");
    }
    EXPECT_EQ(Log, (Events{"changing Gamma"}));
    EXPECT_EQ(pc->GetActivePage(), pc->GetPage(1));
}

TEST_F(PageControlTest, AnExitHandlerKeepingTheFocusMakesATabClickSnapBack)
{
    TcxPageControl* pc = MakePages();
    auto* edit = new TEdit(Form);
    edit->SetParent(pc->GetPage(0));
    edit->SetBounds(10, 10, 80, 20);
    edit->SetFocus();
    ProcessPendingMessages();
    // Set once the edit has the focus, so it first runs when the tab click tries to take the focus
    // away.
    edit->OnExit = [edit](TObject*) { edit->SetFocus(); };
    Log.clear();
    ClickTab(pc, 1);
    EXPECT_EQ(pc->GetActivePage(), pc->GetPage(0));
    EXPECT_EQ(pc->GetTabIndex(), 0);
    EXPECT_TRUE(pc->GetPage(0)->GetVisible());
    EXPECT_FALSE(pc->GetPage(1)->GetVisible());
    EXPECT_TRUE(edit->Focused());
    // Only the showing of Beta is ruled out. Whether OnPageChanging was asked before the focus
    // came back is left open.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), String("show Beta")), 0);
}

TEST_F(PageControlTest, RemovingAPageThatIsNotActiveKeepsTheActivePage)
{
    struct Case {
        const char* Name;
        int Active;
        int Removed;
        // The active page's tab index once the other page is gone: with page 2 active and page 0
        // removed, it drops from 2 to 1.
        int TabIndexAfter;
    } cases[] = {
        {"after the active page", 0, 2, 0},
        {"before the active page: the index follows", 2, 0, 1},
        {"just after the active page", 1, 2, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TcxPageControl* pc = MakePages();
        pc->SetActivePageIndex(k.Active);
        TcxTabSheet* active = pc->GetActivePage();
        Log.clear();
        delete pc->GetPage(k.Removed);
        // The active page stays the same even where its index shifts, so no page event is due.
        EXPECT_EQ(Log, Events{});
        EXPECT_EQ(pc->GetActivePage(), active);
        EXPECT_EQ(pc->GetTabIndex(), k.TabIndexAfter);
        EXPECT_EQ(pc->GetTabs()->Get(pc->GetTabIndex()), active->GetCaption());
        delete Form;
        Form = nullptr;
    }
}

TEST_F(PageControlTest, RemovingTheActivePageActivatesTheNext)
{
    TcxPageControl* pc = MakePages();
    pc->SetActivePageIndex(1);
    Log.clear();
    // Gamma moves from index 2 to 1 as Beta goes, so the index checked below is unchanged but
    // names another page. Beta's own OnHide still runs during its deletion.
    delete pc->GetPage(1);
    EXPECT_EQ(Log, (Events{"changing Gamma", "hide Beta", "show Gamma", "change"}));
    EXPECT_EQ(pc->GetActivePage(), pc->GetPage(1));
    EXPECT_EQ(pc->GetTabIndex(), 1);
}

TEST_F(PageControlTest, FreeingTheFormFiresNoPageEvents)
{
    // The two creation orders place the control before or after its pages among the form's owned
    // components, so freeing the form is checked with both.
    for (bool pagesFirst : {true, false}) {
        SCOPED_TRACE(pagesFirst ? "pages made before the control" : "control made before the pages");
        ShowForm();
        TcxPageControl* pc = nullptr;
        std::vector<TcxTabSheet*> pages;
        auto makePages = [&] {
            for (int i = 0; i < 3; ++i) pages.push_back(new TcxTabSheet(Form));
        };
        if (pagesFirst) makePages();
        pc = new TcxPageControl(Form);
        pc->SetParent(Form);
        if (!pagesFirst) makePages();
        for (TcxTabSheet* page : pages) {
            page->SetPageControl(pc);
            page->OnShow = [this](TObject*) { Log.push_back("show"); };
        }
        pc->SetActivePageIndex(1);
        pc->OnChange = [this](TObject*) { Log.push_back("change"); };
        pc->OnPageChanging = [this](TObject*, TcxTabSheet*, bool&) { Log.push_back("changing"); };
        ProcessPendingMessages();
        // Binding the pages and activating the second may log events; what counts is what deleting
        // the form adds.
        Log.clear();
        delete Form;
        Form = nullptr;
        EXPECT_EQ(Log, Events{});
    }
}

TEST_F(PageControlTest, MovingAPageKeepsTheTabIndexOnTheActivePage)
{
    struct Case {
        const char* Name;
        int Active;
        int Moved;
        int NewIndex;
        String ActiveAfter;
        Events Expected;
    } cases[] = {
        {"a page moved to the place the tab index holds: the index follows", 0, 2, 0, "Alpha", {}},
        {"the last page moved first while another is active becomes active", 1, 2, 0, "Gamma",
         {"changing Gamma", "hide Beta", "show Gamma", "change"}},
        {"the active page moved", 0, 0, 2, "Alpha", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TcxPageControl* pc = MakePages();
        pc->SetActivePageIndex(k.Active);
        Log.clear();
        // Worked through: with Alpha active, moving Gamma to 0 gives Gamma, Alpha, Beta, and the
        // tab index goes from 0 to 1. With Beta active, the same move makes Gamma active at 0.
        // Moving the active Alpha to 2 gives Beta, Gamma, Alpha, and the tab index goes to 2.
        pc->GetPage(k.Moved)->SetPageIndex(k.NewIndex);
        EXPECT_EQ(Log, k.Expected);
        EXPECT_EQ(Name(pc->GetActivePage()), k.ActiveAfter);
        EXPECT_EQ(pc->GetTabIndex(), pc->GetActivePage()->GetPageIndex());
        // The tab captions must be reordered along with the pages, or a tab would name the wrong
        // page.
        for (int i = 0; i < pc->GetPageCount(); ++i) EXPECT_EQ(pc->GetTabs()->Get(i), pc->GetPage(i)->GetCaption());
        delete Form;
        Form = nullptr;
    }
}

TEST_F(PageControlTest, APageIndexPastTheLastPageIsRefused)
{
    TcxPageControl* pc = MakePages();
    // With three pages the valid range is 0 to 2, and the message carries both the refused index
    // and those bounds.
    EXPECT_EQ(testsupport::WhatThrew([&] { pc->GetPage(0)->SetPageIndex(5); }),
              testsupport::Threw<EListError>("5不是合法的页索引值.页索引必须在0与2之间"));
    EXPECT_EQ(pc->GetPage(0)->GetPageIndex(), 0);
}

// As the data grid's customization form builds its pages in code.
TEST_F(PageControlTest, APageControlBuiltInCodeAndFreed)
{
    ShowForm();
    auto* pc = new TcxPageControl(Form);
    pc->SetParent(Form);
    pc->SetBounds(0, 0, 250, 200);
    pc->SetFocusable(false);
    pc->SetHotTrack(true);
    std::vector<TcxTabSheet*> pages;
    for (const char* caption : {"Bands", "Columns", "Hidden"}) {
        // Owned by the control rather than the form, so deleting the control further down frees
        // the pages with it.
        auto* page = new TcxTabSheet(pc);
        page->SetCaption(caption);
        page->SetPageControl(pc);
        pages.push_back(page);
    }
    pages[2]->SetTabVisible(false);
    pc->SetActivePage(pages[1]);
    ProcessPendingMessages();
    EXPECT_FALSE(pc->CanFocus());
    EXPECT_EQ(pc->GetActivePage(), pages[1]);
    EXPECT_EQ(pc->GetTabIndex(), 1);
    // The third page's tab is hidden, so two of the three count as visible.
    EXPECT_EQ(pc->GetVisibleTabs()->GetCount(), 2);
    // The first page bound was active until SetActivePage.
    EXPECT_FALSE(pages[0]->GetVisible());
    delete pc;
    ProcessPendingMessages();
    EXPECT_EQ(Form->GetControlCount(), 0);
}

TEST_F(PageControlTest, FindNextPageStepsCyclicallyAndSkipsHiddenTabs)
{
    TcxPageControl* pc = MakePages({"A", "B", "C", "D"});
    pc->GetPage(2)->SetTabVisible(false);
    // D keeps its visible tab but is disabled, while C has no visible tab, so a checked search has
    // to pass over both.
    pc->GetPage(3)->SetEnabled(false);
    struct Case {
        const char* Name;
        TcxTabSheet* From;
        bool Forward;
        // Whether hidden tabs and disabled pages are passed over. Forward from B with it set, C
        // and D are skipped and the search wraps to A; backward from no page without it, the
        // disabled D is returned.
        bool Check;
        TcxTabSheet* Expected;
    } cases[] = {
        {"forward", pc->GetPage(0), true, false, pc->GetPage(1)},
        {"forward skipping a hidden tab and a disabled page", pc->GetPage(1), true, true, pc->GetPage(0)},
        {"backward wraps", pc->GetPage(0), false, true, pc->GetPage(1)},
        {"from no page forward", nullptr, true, true, pc->GetPage(0)},
        {"from no page backward", nullptr, false, false, pc->GetPage(3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(pc->FindNextPage(k.From, k.Forward, k.Check), k.Expected);
    }
}

}  // namespace
