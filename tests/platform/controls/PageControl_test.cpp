/*
 * Page controls are built on a form and driven by clicks, keys and focus changes, then checked for
 * the active page, the visibility of the pages and the pixels on screen. The tests build the tree
 * first, then show the form, and pump the pending messages before reading results that depend on
 * input or painting. A click on a tab goes through OnChanging, which can refuse it, and then
 * OnChange, while a change caused by focus raises no OnChange.
 */
#include "platform/controls/ComCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Presenter.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using Pages = ControlsTest;

TEST_F(Pages, TabsShowTheirPages)
{
    TForm* form = new TForm(Application);
    form->SetBounds(0, 0, 300, 200);
    auto* pc = new TPageControl(form);
    pc->SetParent(form);
    pc->SetBounds(0, 0, 300, 200);
    std::vector<TTabSheet*> sheets;
    for (const char* caption : {"钻孔", "剖面", "图例"}) {
        auto* s = new TTabSheet(form);
        s->SetCaption(caption);
        s->SetPageControl(pc);
        sheets.push_back(s);
    }
    int changes = 0;
    bool allow = true;
    pc->OnChange = [&](TObject*) { ++changes; };
    // allow is read through the reference at the moment of the change, so setting it later alters
    // the answer without a new handler.
    pc->OnChanging = [&](TObject*, bool& a) { a = allow; };
    form->Show();
    ProcessPendingMessages();
    EXPECT_EQ(pc->GetActivePage(), sheets[0]);
    EXPECT_TRUE(sheets[0]->GetVisible());
    EXPECT_FALSE(sheets[1]->GetVisible());
    // The pages fill the room below the tabs.
    EXPECT_EQ(sheets[0]->GetLeft(), 2);
    EXPECT_GT(sheets[0]->GetTop(), pc->TabRect(0).bottom);

    TRect tab = pc->TabRect(1);
    // TabRect is relative to the page control, as is the point ClickAt takes; three pixels in is
    // inside the tab.
    ClickAt(pc, tab.left + 3, tab.top + 3);
    EXPECT_EQ(pc->GetActivePageIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(sheets[0]->GetVisible());

    allow = false;
    tab = pc->TabRect(2);
    ClickAt(pc, tab.left + 3, tab.top + 3);
    EXPECT_EQ(pc->GetActivePageIndex(), 1);
    allow = true;

    // Ctrl+Tab moves to the next page; a hidden tab is passed over.
    sheets[2]->SetTabVisible(false);
    Input::HoldModifiers(false, true, false);
    Input::KeyPress(VK_TAB);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    // From page 1 the next would be 2, but its tab is hidden, so the step wraps round to 0.
    EXPECT_EQ(pc->GetActivePageIndex(), 0);

    // Freeing the active page shows another.
    delete sheets[0];
    // The sheet takes itself out of the page control, and sheets[0] dangles from here on. The
    // sheet with the hidden tab still counts as a page, but it is not the one chosen.
    EXPECT_EQ(pc->GetPageCount(), 2);
    EXPECT_EQ(pc->GetActivePage(), sheets[1]);
}

// A focused page control shows a focus rectangle on its active tab, and
// nowhere else; it goes with the focus.
TEST_F(Pages, TheFocusShowsOnTheActiveTab)
{
    TForm* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(50, 50, 300, 200);
    auto* pages = new TPageControl(form);
    pages->SetParent(form);
    pages->SetBounds(10, 10, 280, 150);
    for (const char* caption : {"剖面", "钻孔"}) {
        auto* sheet = new TTabSheet(form);
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
    }
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 170, 100, 21);
    form->Show();
    other->SetFocus();
    ProcessPendingMessages();
    HWND h = form->GetHandle();
    // Reads the 280 by 150 pixels of the page control row by row from the form. The edit starts at
    // y 170, below this area, so its caret and focus cannot alter the picture.
    auto picture = [&] {
        std::vector<COLORREF> p;
        for (int y = 10; y < 160; ++y)
            for (int x = 10; x < 290; ++x) p.push_back(GetScreenPixel(h, x, y));
        return p;
    };
    std::vector<COLORREF> unfocused = picture();
    pages->SetFocus();
    ProcessPendingMessages();
    std::vector<COLORREF> focused = picture();
    TRect tab = pages->TabRect(0);
    int inside = 0, outside = 0;
    // i has to run in the same row order as picture(), one step for a pixel.
    for (int y = 10, i = 0; y < 160; ++y)
        for (int x = 10; x < 290; ++x, ++i) {
            if (focused[i] == unfocused[i]) continue;
            // Form coordinates become the page control's, the ones TabRect uses: form pixel (15,
            // 12) is (5, 2) there.
            int cx = x - 10, cy = y - 10;
            if (cx >= tab.left - 2 && cx < tab.right + 2 && cy >= tab.top - 2 && cy < tab.bottom + 1) ++inside;
            else ++outside;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    other->SetFocus();
    ProcessPendingMessages();
    EXPECT_EQ(picture(), unfocused);
}

// Focusing or showing a control on a page that is not active brings its page
// forward, through every page control it sits in.
TEST_F(Pages, AControlOnAHiddenPageShowsItsPageWhenFocusedOrShown)
{
    TForm* form = new TForm(Application);
    form->SetBounds(0, 0, 400, 300);
    auto* outer = new TPageControl(form);
    outer->SetParent(form);
    outer->SetBounds(0, 0, 400, 300);
    std::vector<TTabSheet*> outerPages, innerPages;
    for (const char* caption : {"钻孔", "剖面"}) {
        auto* s = new TTabSheet(form);
        s->SetCaption(caption);
        s->SetPageControl(outer);
        outerPages.push_back(s);
    }
    auto* inner = new TPageControl(form);
    inner->SetParent(outerPages[1]);
    inner->SetBounds(0, 0, 300, 200);
    for (const char* caption : {"图例", "数据"}) {
        auto* s = new TTabSheet(form);
        s->SetCaption(caption);
        s->SetPageControl(inner);
        innerPages.push_back(s);
    }
    auto* edit = new TEdit(form);
    edit->SetParent(innerPages[1]);
    edit->SetBounds(5, 5, 100, 21);
    auto* hidden = new TEdit(form);
    // Hidden before it gets a parent, so showing the form later leaves it hidden until Show().
    hidden->SetVisible(false);
    hidden->SetParent(innerPages[0]);
    hidden->SetBounds(5, 40, 100, 21);
    int changes = 0;
    outer->OnChange = [&](TObject*) { ++changes; };
    form->Show();
    ProcessPendingMessages();
    ASSERT_EQ(outer->GetActivePage(), outerPages[0]);
    ASSERT_EQ(inner->GetActivePage(), innerPages[0]);

    edit->SetFocus();
    ProcessPendingMessages();
    EXPECT_EQ(outer->GetActivePage(), outerPages[1]);
    EXPECT_EQ(inner->GetActivePage(), innerPages[1]);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(changes, 0);   // not the user's choice

    // The outer control goes back to its first page while the inner one still stands on its
    // second, so hidden->Show() has to switch both.
    outer->SetActivePage(outerPages[0]);
    hidden->Show();
    EXPECT_EQ(outer->GetActivePage(), outerPages[1]);
    EXPECT_EQ(inner->GetActivePage(), innerPages[0]);
    EXPECT_TRUE(hidden->GetVisible());
    EXPECT_TRUE(hidden->GetShowing());
}

}  // namespace
