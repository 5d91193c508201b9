// The shell list view over a tree the test makes: the project chooser's
// settings, selection and the folder path, keys, changes made by another
// process, navigation, icons, a folder that goes away, dropping.
#include "ui/extra/shell/cxShellListView.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/graphics/ImgList.h"
#include "platform/win/Presenter.h"
#include "tests/ui/extra/shell/ShellFixture.h"

namespace {

using namespace std::chrono_literals;

class ShellListViewTest : public ShellTestBase {
protected:
    void SetUp() override
    {
        ShellTestBase::SetUp();
        MakeTree();
        form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 500, 300);
        form->Show();
        ProcessPendingMessages();
    }
    // The project chooser's list: report view of the folders only, no
    // navigation, no context menus, no dragging.
    TcxShellListView* Chooser()
    {
        auto* v = new TcxShellListView(form);
        v->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        v->GetDragDropSettings()->SetAllowDragObjects(false);
        v->GetOptions()->ShowNonFolders = false;
        v->GetOptions()->ContextMenus = false;
        v->GetOptions()->AutoNavigate = false;
        v->GetRoot()->SetBrowseFolder(bfCustomPath);
        v->SetViewStyle(vsReport);
        v->SetParent(form);
        v->SetBounds(0, 0, 500, 300);
        v->OnDblClick = [this](TObject*) { ++okays; };
        v->GetRoot()->SetCustomPath(dir.Path());
        ProcessPendingMessages();
        return v;
    }
    std::vector<String> Captions(TcxShellListView* v)
    {
        std::vector<String> out;
        TcxInnerShellListView* inner = v->GetInnerListView();
        for (int i = 0; i < inner->GetItemCount(); ++i) out.push_back(inner->GetItem(i)->Caption);
        return out;
    }
    // Runs the queue (really waiting) until the list shows what is wanted,
    // at most three seconds.
    bool WaitForList(TcxShellListView* v, const std::vector<String>& want)
    {
        for (int i = 0; i < 300; ++i) {
            std::this_thread::sleep_for(10ms);
            ProcessPendingMessages();
            RunFor(kShellNotifyPeriod);
            if (Captions(v) == want) return true;
        }
        return false;
    }
    void Click(TcxShellListView* v, int index, UINT msg = WM_LBUTTONDOWN)
    {
        TcxInnerShellListView* inner = v->GetInnerListView();
        TRect r = inner->ItemRect(index);
        PostMessage(inner->GetHandle(), msg, MK_LBUTTON, MAKELPARAM(r.left + 40, r.top + 4));
        PostMessage(inner->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(r.left + 40, r.top + 4));
        ProcessPendingMessages();
    }
    TForm* form = nullptr;
    int okays = 0;
};

TEST_F(ShellListViewTest, TheChooserListsTheFoldersAndNamesTheChosenOne)
{
    TcxShellListView* v = Chooser();
    TcxInnerShellListView* inner = v->GetInnerListView();
    // Folders and the link to one, in the folder's order; no file, nothing hidden.
    EXPECT_EQ(Captions(v), (std::vector<String>{"一号工程", "东滩剖面2024", "工程 A", "链接到一号"}));
    std::vector<String> columns;
    for (int i = 0; i < inner->GetColumnCount(); ++i) columns.push_back(inner->GetColumn(i).Caption);
    EXPECT_EQ(columns, (std::vector<String>{"Name", "Size", "Type", "Modified"}));
    EXPECT_EQ(v->GetFolderPath(), dir.Path());

    Click(v, 2);
    EXPECT_EQ(v->GetSelectedCount(), 1);
    EXPECT_EQ(v->GetFolderPath() + "/" + v->GetSelectedCaption(), dir.File("工程 A"));
    // The details of a folder: size 0, its type.
    TListItem* item = inner->GetItem(2);
    ASSERT_EQ(item->SubItems.size(), 3u);
    EXPECT_EQ(item->SubItems[0], "0 KB");
    EXPECT_EQ(item->SubItems[1], "文件夹");

    // Enter and a double click only tell the chooser; Backspace does nothing.
    inner->SetFocus();
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(okays, 1);
    TRect r = inner->ItemRect(2);
    Input::DoubleClick(TInputButton::Left, inner->ClientToScreen(Point(r.left + 40, r.top + 4)));
    ProcessPendingMessages();
    EXPECT_EQ(okays, 2);
    Input::KeyPress(VK_BACK);
    ProcessPendingMessages();
    EXPECT_EQ(v->GetFolderPath(), dir.Path());
    EXPECT_EQ(Captions(v).size(), 4u);
}

TEST_F(ShellListViewTest, TheListFollowsAnotherProcessAndF5KeepsTheSelection)
{
    TcxShellListView* v = Chooser();
    Click(v, 0);   // 一号工程
    const std::string d = dir.Path();
    const std::string script = "cd '" + d + "' && mkdir 新建工程 && mv '工程 A' 工程B && rmdir 东滩剖面2024";
    ASSERT_EQ(std::system(script.c_str()), 0);
    EXPECT_TRUE(WaitForList(v, {"一号工程", "工程B", "新建工程", "链接到一号"}))
        << testing::PrintToString(Captions(v));
    EXPECT_EQ(v->GetSelectedCaption(), "一号工程");   // kept across the rebuild
    Click(v, 2);
    Input::KeyPress(VK_F5);
    ProcessPendingMessages();
    EXPECT_EQ(v->GetSelectedCaption(), "新建工程");
}

TEST_F(ShellListViewTest, NavigationFollowsTheFolder)
{
    auto* v = new TcxShellListView(form);
    v->SetParent(form);
    v->SetBounds(0, 0, 500, 300);
    v->SetViewStyle(vsReport);
    std::vector<String> changes, before;
    v->OnCurrentFolderChanged = [&](TObject*) { changes.push_back(v->GetFolderPath()); };
    v->OnBeforeNavigation = [&](TObject*, LPCITEMIDLIST l) { before.push_back(GetPidlPath(l)); };
    v->GetRoot()->SetBrowseFolder(bfCustomPath);
    v->GetRoot()->SetCustomPath(dir.Path());
    ProcessPendingMessages();
    // Files too, after the folders.
    EXPECT_EQ(Captions(v), (std::vector<String>{"一号工程", "东滩剖面2024", "工程 A", "链接到一号", "说明.txt"}));
    changes.clear();
    Click(v, 0);
    Click(v, 0, WM_LBUTTONDBLCLK);   // into 一号工程 (navigation copies what it needs and lets the lock go)
    EXPECT_EQ(v->GetFolderPath(), dir.File("一号工程"));
    EXPECT_TRUE(Captions(v).empty());
    v->GetInnerListView()->SetFocus();
    Input::KeyPress(VK_BACK);
    ProcessPendingMessages();
    EXPECT_EQ(v->GetFolderPath(), dir.Path());
    EXPECT_EQ(changes, (std::vector<String>{dir.File("一号工程"), dir.Path()}));
    EXPECT_EQ(before, changes);
    // Alt+Up goes up too; the desktop is the top.
    Input::KeyDown(VK_MENU);
    Input::KeyPress(VK_UP);
    Input::KeyUp(VK_MENU);
    ProcessPendingMessages();
    TPidlHolder parent(ShellListOfPath(dir.Path() + "/.."));
    EXPECT_EQ(v->GetFolderPath(), GetPidlPath(parent.get()));
}

// Named pixels of the small icons: the folder's yellow, the page's white,
// and the link overlay's green in the link's corner.
TEST_F(ShellListViewTest, IconsAndTheLinkOverlayAreDrawnOnTheirRows)
{
    auto* v = new TcxShellListView(form);
    v->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
    v->SetParent(form);
    v->SetBounds(0, 0, 500, 300);
    v->SetViewStyle(vsReport);
    v->GetRoot()->SetBrowseFolder(bfCustomPath);
    v->GetRoot()->SetCustomPath(dir.Path());
    ProcessPendingMessages();
    // Every item fetched (the worker or the paint), and drawn again.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(5ms);
        ProcessPendingMessages();
    }
    TcxInnerShellListView* inner = v->GetInnerListView();
    inner->Invalidate();
    ProcessPendingMessages();
    HWND h = form->GetHandle();
    auto iconPixel = [&](int index, int x, int y) {
        TRect r = inner->ItemRect(index);
        TPoint p = inner->ClientToScreen(Point(r.left + 2 + x, r.top + (r.Height() - 16) / 2 + y));
        TPoint f = form->ScreenToClient(p);
        return GetScreenPixel(h, f.x, f.y);
    };
    const COLORREF folder = RGB(240, 200, 64), page = RGB(255, 255, 255), linkArrow = RGB(0, 160, 0);
    EXPECT_EQ(iconPixel(0, 8, 9), folder);      // 一号工程
    EXPECT_EQ(iconPixel(3, 10, 9), folder);     // the link: a folder...
    EXPECT_EQ(iconPixel(3, 3, 12), linkArrow);  // ...with the link overlay in its corner
    EXPECT_EQ(iconPixel(0, 3, 12), folder);     // no overlay on a plain folder
    EXPECT_EQ(iconPixel(4, 8, 3), page);        // 说明.txt: a page (its lines start lower)
}

TEST_F(ShellListViewTest, AFolderThatGoesAwayLeavesAnEmptyListThatSaysWhy)
{
    ASSERT_EQ(mkdir(dir.File("一号工程/剖面").c_str(), 0755), 0);
    auto* v = new TcxShellListView(form);
    v->SetParent(form);
    v->SetBounds(0, 0, 500, 300);
    v->GetRoot()->SetBrowseFolder(bfCustomPath);
    v->GetRoot()->SetCustomPath(dir.File("一号工程"));
    ProcessPendingMessages();
    ASSERT_EQ(Captions(v), (std::vector<String>{"剖面"}));
    ASSERT_EQ(std::system(("rm -rf '" + dir.File("一号工程") + "'").c_str()), 0);
    EXPECT_TRUE(WaitForList(v, {}));
    EXPECT_EQ(v->GetInnerListView()->GetEmptyMessage(),
              "“" + dir.File("一号工程") + "”: No such file or directory");
    EXPECT_EQ(v->GetFolderPath(), dir.File("一号工程"));   // still the folder it showed
    // An unreadable folder says so too (not as root, who reads everything).
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(dir.File("工程 A").c_str(), 0), 0);
        v->GetRoot()->SetCustomPath(dir.File("工程 A"));
        ProcessPendingMessages();
        EXPECT_EQ(v->GetInnerListView()->GetEmptyMessage(), "“" + dir.File("工程 A") + "”: Permission denied");
        chmod(dir.File("工程 A").c_str(), 0755);
    }
}

// Drops follow the mouse: the item under it (a folder's target) or the
// shown folder itself; our folders refuse every drop.
TEST_F(ShellListViewTest, TheDropTargetFollowsTheMouse)
{
    TcxShellListView* v = Chooser();
    TcxInnerShellListView* inner = v->GetInnerListView();
    auto screenOf = [&](int index) {
        TRect r = inner->ItemRect(index);
        TPoint p = inner->ClientToScreen(Point(r.left + 40, r.top + 4));
        return POINT{p.x, p.y};
    };
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(inner->DragEnter(nullptr, 0, screenOf(1), &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);   // refused
    EXPECT_EQ(inner->GetDropTargetIndex(), 1);
    ASSERT_NE(inner->GetCurrentDropTarget(), nullptr);
    inner->DragOver(0, screenOf(2), &effect);
    EXPECT_EQ(inner->GetDropTargetIndex(), 2);
    TPoint below = inner->ClientToScreen(Point(40, 280));
    inner->DragOver(0, POINT{below.x, below.y}, &effect);
    EXPECT_EQ(inner->GetDropTargetIndex(), -1);   // the folder itself
    EXPECT_NE(inner->GetCurrentDropTarget(), nullptr);
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(inner->Drop(nullptr, 0, screenOf(0), &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(inner->GetCurrentDropTarget(), nullptr);   // nothing kept after the drop
    EXPECT_EQ(inner->GetDropTargetIndex(), -1);
}

}  // namespace
