// The shell list view over a tree the test makes: the project chooser's
// settings, selection and the folder path, keys, changes made by another
// process, navigation, icons, a folder that goes away, dropping.
#include "ui/extra/shell/cxShellListView.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <algorithm>
#include <set>

#include "platform/classes/Filer.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/shell/ShellOpen.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "tests/ui/extra/shell/ShellFixture.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/foundation/PublishedValues.h"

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
        v->GetStyle()->SetHotTrack(false);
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
    // A view that browses: files too, navigation, drags and shell menus.
    TcxShellListView* Browser(int Height = 300)
    {
        auto* v = new TcxShellListView(form);
        v->SetParent(form);
        v->SetBounds(0, 0, 500, Height);
        v->SetViewStyle(vsReport);
        v->GetRoot()->SetBrowseFolder(bfCustomPath);
        v->GetRoot()->SetCustomPath(dir.Path());
        ProcessPendingMessages();
        return v;
    }
    POINT ScreenOf(TcxShellListView* v, int index, int dx = 0)
    {
        TcxInnerShellListView* inner = v->GetInnerListView();
        TRect r = inner->ItemRect(index);
        TPoint p = inner->ClientToScreen(Point(r.left + 40 + dx, r.top + 4));
        return POINT{p.x, p.y};
    }
    TForm* form = nullptr;
    int okays = 0;
};

// Takes what is dropped on the form around the list and writes it down.
class FormDropTarget : public IDropTarget {
public:
    std::vector<String> log;
    HRESULT DragEnter(IDataObject* Data, DWORD, POINT, DWORD* Effect) override
    {
        String paths;
        for (const String& p : Data->Paths()) paths += " " + p;
        log.push_back("enter" + paths);
        *Effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINT, DWORD* Effect) override
    {
        *Effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        log.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject*, DWORD, POINT, DWORD* Effect) override
    {
        log.push_back("drop");
        *Effect &= DROPEFFECT_COPY;
        return S_OK;
    }
};

TEST_F(ShellListViewTest, TheChooserListsTheFoldersAndNamesTheChosenOne)
{
    TcxShellListView* v = Chooser();
    TcxInnerShellListView* inner = v->GetInnerListView();
    // Folders and the link to one, in the folder's order; no file, nothing hidden.
    EXPECT_EQ(Captions(v), (std::vector<String>{"一号工程", "东滩剖面2024", "工程 A", "链接到一号"}));
    std::vector<String> columns;
    for (int i = 0; i < inner->GetColumnCount(); ++i) columns.push_back(inner->GetColumn(i).Caption);
    // The folder's own columns, as the desktop names them.
    EXPECT_EQ(columns, (std::vector<String>{"名称", "大小", "类型", "修改日期"}));
    EXPECT_EQ(v->GetFolderPath(), dir.Path());

    Click(v, 2);
    EXPECT_EQ(v->GetSelectedCount(), 1);
    EXPECT_EQ(v->GetFolderPath() + "/" + v->GetSelectedCaption(), dir.File("工程 A"));
    // The details of a folder: no size, its type.
    TListItem* item = inner->GetItem(2);
    ASSERT_EQ(item->SubItems.size(), 3u);
    EXPECT_EQ(item->SubItems[0], "");
    EXPECT_EQ(item->SubItems[1], "文件夹");
    // The date and time show whole in their column, in the list's font.
    TCanvas* canvas = inner->GetCanvas();
    canvas->GetFont()->Assign(inner->GetFont());
    EXPECT_EQ(item->SubItems[2].size(), 16u) << item->SubItems[2];
    EXPECT_LT(canvas->TextWidth(item->SubItems[2]) + 12, inner->GetColumn(3).Width);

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

// The project chooser's settings, written with its form and read by the
// class the program registers, make the same chooser: the folders of the
// same folder, in report view, with nothing dragged, no shell menus and no
// navigation.
TEST_F(ShellListViewTest, TheChooserReadFromAFormStreamIsTheSameChooser)
{
    TcxShellListView* v = Chooser();
    v->SetName("Projects");
    v->SetAlign(alTop);
    v->GetIconOptions()->SetWrapText(false);
    v->GetDragDropSettings()->DropEffect = TcxDropEffectSet{deCopy};
    v->GetDragDropSettings()->DefaultDropEffect = deCopy;
    TStringStream out;
    out.WriteComponent(form);

    auto* other = new TForm(Application);
    other->SetBorderStyle(bsNone);
    other->SetBounds(0, 0, 500, 300);
    TStringStream in(out.GetDataString());
    in.ReadComponent(other);
    other->Show();
    ProcessPendingMessages();
    auto* read = dynamic_cast<TcxShellListView*>(other->FindComponent("Projects"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetAlign(), alTop);
    EXPECT_EQ(read->GetViewStyle(), vsReport);
    EXPECT_FALSE(read->GetStyle()->GetHotTrack());
    EXPECT_EQ(read->GetStyle()->GetAssignedValues(), TcxContainerStyleValues{csvHotTrack});
    EXPECT_FALSE(read->GetIconOptions()->GetWrapText());
    EXPECT_FALSE(read->GetDragDropSettings()->GetAllowDragObjects());
    EXPECT_EQ(read->GetDragDropSettings()->DropEffect, TcxDropEffectSet{deCopy});
    EXPECT_EQ(read->GetDragDropSettings()->DefaultDropEffect, deCopy);
    EXPECT_FALSE(read->GetOptions()->ShowNonFolders);
    EXPECT_FALSE(read->GetOptions()->ContextMenus);
    EXPECT_FALSE(read->GetOptions()->AutoNavigate);
    EXPECT_EQ(read->GetRoot()->GetBrowseFolder(), bfCustomPath);
    EXPECT_EQ(read->GetRoot()->GetCustomPath(), dir.Path());
    EXPECT_EQ(Captions(read), Captions(v));
    EXPECT_EQ(read->GetFolderPath(), dir.Path());
    delete other;
}

// The list view publishes what its forms hold, by name, and nothing more:
// a stream naming anything else is refused as naming a property it does not
// have.
TEST_F(ShellListViewTest, TheListViewPublishesExactlyWhatItsFormsHold)
{
    TcxShellListView* v = Chooser();
    EXPECT_EQ(testsupport::PublishedNames(v), (std::set<String>{"Align",        "Anchors",     "Constraints",    "DragDropSettings", "Enabled",
                                       "Height",       "IconOptions", "Left",           "ListHotTrack",     "MultiSelect",
                                       "Options",      "ParentColor", "ParentFont",     "ParentShowHint",   "PopupMenu",
                                       "Root",         "ShowHint",    "Style",          "StyleDisabled",    "StyleFocused",
                                       "StyleHot",     "TabOrder",    "TabStop",        "Top",              "ViewStyle",
                                       "Visible",      "Width"}));
}

// A root path that does not exist is refused naming the list view and the
// path's property, and the form read into keeps nothing of the stream.
TEST_F(ShellListViewTest, AStreamWithARootThatIsNotThereIsRefused)
{
    TcxShellListView* v = Chooser();
    v->SetName("Projects");
    TStringStream out;
    out.WriteComponent(form);
    const String path = dir.Path();
    String gone = path;
    gone.back() = gone.back() == 'x' ? 'y' : 'x';
    testsupport::ExpectDamageRefused(out.GetDataString(), path, gone, "TcxShellListView", "a folder not there");
    testsupport::ExpectDamageRefused(out.GetDataString(), path, gone, "Root.CustomPath", "a folder not there");
}

// The application's add-folder event hears every named item with its folder
// object and may refuse it; without a listener no item makes a folder object
// (a large folder would bind a folder per item).
// The container's icon options and hot tracking are its inner list view's:
// assigned options reach the list's layout, and the hot item follows the mouse.
TEST_F(ShellListViewTest, IconOptionsAndListHotTrackReachTheInnerList)
{
    TcxShellListView* v = Chooser();
    TcxInnerShellListView* inner = v->GetInnerListView();
    ASSERT_GT(inner->GetItemCount(), 1);
    EXPECT_FALSE(v->GetListHotTrack());
    v->SetViewStyle(vsIcon);
    TIconOptions wanted(nullptr);
    wanted.SetArrangement(TIconArrangement::iaLeft);
    wanted.SetAutoArrange(true);
    wanted.SetWrapText(false);
    v->SetIconOptions(&wanted);
    EXPECT_EQ(inner->GetIconOptions()->GetArrangement(), TIconArrangement::iaLeft);
    EXPECT_TRUE(inner->GetIconOptions()->GetAutoArrange());
    EXPECT_FALSE(v->GetIconOptions()->GetWrapText());
    EXPECT_EQ(inner->ItemRect(1).top, inner->ItemRect(0).bottom);   // in a column

    v->SetListHotTrack(true);
    EXPECT_TRUE(inner->GetHotTrack());
    const TRect r = inner->ItemRect(1);
    Input::MouseMove(inner->ClientToScreen(Point(r.left + r.Width() / 2, r.top + 10)));
    ProcessPendingMessages();
    EXPECT_EQ(inner->GetHotIndex(), 1);
}

TEST_F(ShellListViewTest, TheAddFolderEventHearsEachItemAndMayRefuseIt)
{
    TcxShellListView* plain = Chooser();
    TcxShellListViewProducer* producer = plain->GetInnerListView()->GetProducer();
    ASSERT_EQ(producer->GetItemCount(), 4);
    for (int i = 0; i < producer->GetItemCount(); ++i)
        EXPECT_EQ(producer->GetItem(i)->ItemFolder, nullptr) << producer->GetItem(i)->Name;

    auto* v = new TcxShellListView(form);
    std::vector<String> heard;
    v->OnAddFolder = [&](TObject* Sender, TcxShellFolder* Folder, bool& CanAdd) {
        EXPECT_EQ(Sender, v);
        EXPECT_TRUE(CanAdd);
        heard.push_back(Folder->GetPathName());
        CanAdd = Folder->GetPathName() != dir.File("工程 A");
    };
    v->GetOptions()->ShowNonFolders = false;
    v->GetRoot()->SetBrowseFolder(bfCustomPath);
    v->GetRoot()->SetCustomPath(dir.Path());
    v->SetParent(form);
    ProcessPendingMessages();
    std::sort(heard.begin(), heard.end());
    std::vector<String> want{dir.File("一号工程"), dir.File("东滩剖面2024"), dir.File("工程 A"), dir.File("链接到一号")};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(heard, want);
    EXPECT_EQ(Captions(v), (std::vector<String>{"一号工程", "东滩剖面2024", "链接到一号"}));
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

// Items drag out of the list as their paths, over the list's own folders
// (which refuse them) to whatever takes them; the chooser drags nothing.
TEST_F(ShellListViewTest, ItemsDragOutAsTheirPathsAndTheChooserDragsNothing)
{
    FormDropTarget formTarget;
    ASSERT_EQ(RegisterDragDrop(form->GetHandle(), &formTarget), S_OK);
    auto revoke = guard::on_exit([&] { RevokeDragDrop(form->GetHandle()); });
    int drags = 0;
    SetModalHook([&](const TModalLoopInfo& info) {
        drags += info.Kind == "dragdrop";
        return 0;
    });
    auto gesture = [&](TcxShellListView* v, int from, POINT over, POINT to) {
        const POINT start = ScreenOf(v, from);
        Input::MouseDown(TInputButton::Left, start);
        Input::MouseMove(ScreenOf(v, from, 10));
        Input::MouseMove(over);
        Input::MouseUp(TInputButton::Left, to);
        ProcessPendingMessages();
    };
    TcxShellListView* v = Browser(200);
    TcxInnerShellListView* inner = v->GetInnerListView();
    const TPoint below = form->ClientToScreen(Point(40, 260));
    gesture(v, 4, ScreenOf(v, 1), POINT{below.x, below.y});   // 说明.txt, over 东滩剖面2024, to the form
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(formTarget.log, (std::vector<String>{"enter " + dir.File("说明.txt"), "drop"}));
    EXPECT_EQ(inner->GetDropTargetIndex(), -1);   // no highlight left behind
    EXPECT_EQ(inner->GetCurrentDropTarget(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);

    // Let go over a folder of the list: it refuses, nothing reaches the form.
    formTarget.log.clear();
    gesture(v, 4, ScreenOf(v, 2), ScreenOf(v, 0));
    EXPECT_EQ(drags, 2);
    EXPECT_TRUE(formTarget.log.empty());
    EXPECT_EQ(inner->GetDropTargetIndex(), -1);

    delete v;
    TcxShellListView* chooser = Chooser();
    gesture(chooser, 0, ScreenOf(chooser, 1), POINT{below.x, below.y});
    EXPECT_EQ(drags, 2);
    EXPECT_TRUE(formTarget.log.empty());
    EXPECT_EQ(DropTargetOfWindow(chooser->GetInnerListView()->GetHandle()), chooser->GetInnerListView());
}

// A right click on the selection shows the shell's menu, whose one command
// opens the items; without a selection, or in the chooser, the control's
// own popup menu shows instead.
TEST_F(ShellListViewTest, TheContextMenuOpensTheSelectedItems)
{
    std::vector<String> opened;
    SetShellOpener([&](const String& Target) {
        opened.push_back(Target);
        return true;
    });
    auto restore = guard::on_exit([] { SetShellOpener(nullptr); });
    std::vector<String> menus;
    int answer = 0;
    TcxShellListView* v = nullptr;
    SetModalHook([&](const TModalLoopInfo& info) {
        menus.push_back(info.Text);
        // The folder changes while the menu shows: the list is made anew,
        // which the menu must not hold up (it holds no lock on the items).
        if (v) v->GetInnerListView()->RefreshKeepSelection();
        if (answer == 0) Input::KeyPress(VK_ESCAPE);
        return answer;
    });
    auto* own = new TPopupMenu(form);
    auto* refresh = new TMenuItem(own);
    refresh->SetCaption("刷新(&R)");
    own->GetItems()->Add(refresh);

    v = Browser();
    v->SetPopupMenu(own);
    v->SetMultiSelect(true);
    struct Case {
        const char* what;
        std::vector<int> selected;
        int clickOn;   // -1: below the items
        int answer;
        String menu;
        std::vector<String> opened;
    };
    const Case cases[] = {
        {"open one file", {4}, 4, 1, "打开(O)", {dir.File("说明.txt")}},
        {"open two items", {0, 4}, 0, 1, "打开(O)", {dir.File("一号工程"), dir.File("说明.txt")}},
        {"Esc opens nothing", {2}, 2, 0, "打开(O)", {}},
        {"nothing selected", {}, -1, 0, "刷新(R)", {}},
    };
    TcxInnerShellListView* inner = v->GetInnerListView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menus.clear();
        opened.clear();
        answer = c.answer;
        inner->ClearSelection();
        for (int i : c.selected) inner->SetSelected(i, true);
        TPoint below = inner->ClientToScreen(Point(40, 280));
        Input::Click(TInputButton::Right, c.clickOn >= 0 ? ScreenOf(v, c.clickOn) : POINT{below.x, below.y});
        ProcessPendingMessages();
        EXPECT_EQ(menus, std::vector<String>{c.menu});
        EXPECT_EQ(opened, c.opened);
    }
    delete v;
    v = nullptr;
    TcxShellListView* chooser = Chooser();
    chooser->SetPopupMenu(own);
    Click(chooser, 1);
    menus.clear();
    answer = 0;
    Input::Click(TInputButton::Right, ScreenOf(chooser, 1));
    ProcessPendingMessages();
    EXPECT_EQ(menus, std::vector<String>{"刷新(R)"});
    EXPECT_TRUE(opened.empty());
}

// A folder's own menu whose items draw themselves hears the menu's messages
// through the menu's owner window, and the chosen command comes as its offset.
TEST_F(ShellListViewTest, AMenuThatDrawsItsItemsHearsItsMessages)
{
    class DrawnMenu : public IContextMenu2 {
    public:
        std::vector<UINT> heard;
        std::vector<uintptr_t> invoked;
        HRESULT QueryContextMenu(HMENU Menu, UINT, UINT First, UINT Last, UINT) override
        {
            EXPECT_EQ(First, 1u);
            EXPECT_EQ(Last, 0x7FFFu);
            AppendMenu(Menu, MF_STRING, First, "甲");
            AppendOwnerDrawnMenu(Menu, 0, First + 1, 0x51);
            return 2;
        }
        HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* Info) override
        {
            invoked.push_back(reinterpret_cast<uintptr_t>(Info->lpVerb));
            EXPECT_EQ(Info->cbSize, 36u);
            EXPECT_EQ(Info->nShow, SW_SHOWNORMAL);
            return S_OK;
        }
        HRESULT HandleMenuMsg(UINT Msg, WPARAM, LPARAM LParam) override
        {
            heard.push_back(Msg);
            if (Msg == WM_MEASUREITEM) reinterpret_cast<MEASUREITEMSTRUCT*>(LParam)->itemHeight = 20;
            return S_OK;
        }
    };
    class MenuFolder : public FakeFolder {
    public:
        using FakeFolder::FakeFolder;
        std::shared_ptr<DrawnMenu> menu = std::make_shared<DrawnMenu>();
        HRESULT GetUIObjectOf(HWND, UINT Count, const LPCITEMIDLIST*, TShellIID Iid, UINT*, IUnknownPtr* Out) override
        {
            if (Iid != TShellIID::IContextMenu || Count == 0) return E_NOINTERFACE;
            *Out = menu;
            return S_OK;
        }
    };
    MenuFolder folder({"甲"});
    TPidlHolder item(ShellListOfPath("/甲"));
    SetModalHook([](const TModalLoopInfo&) { return 2; });   // the owner-drawn item
    ShowShellContextMenu(form->GetHandle(), &folder, {item.get()}, POINT{50, 50});
    EXPECT_EQ(folder.menu->invoked, std::vector<uintptr_t>{1});
    ASSERT_FALSE(folder.menu->heard.empty());
    EXPECT_EQ(folder.menu->heard.front(), WM_INITMENUPOPUP);
    EXPECT_NE(std::find(folder.menu->heard.begin(), folder.menu->heard.end(), WM_MEASUREITEM), folder.menu->heard.end());
    // Nothing shows for no items.
    folder.menu->heard.clear();
    ShowShellContextMenu(form->GetHandle(), &folder, {}, POINT{50, 50});
    EXPECT_TRUE(folder.menu->heard.empty());
}

// F2 renames the folder on disk; the list shows the new name after the
// folder's notification. A name that is taken, or Esc, changes nothing.
TEST_F(ShellListViewTest, RenamingAnItemRenamesItAndNeverReplaces)
{
    TcxShellListView* v = Browser();
    TcxInnerShellListView* inner = v->GetInnerListView();
    struct Case {
        const char* what;
        String from, typed;
        int finish;
        std::vector<String> after;
    };
    const Case cases[] = {
        {"renamed", "工程 A", "工程 B", VK_RETURN, {"一号工程", "东滩剖面2024", "工程 B", "链接到一号", "说明.txt"}},
        {"a taken name", "工程 B", "一号工程", VK_RETURN, {"一号工程", "东滩剖面2024", "工程 B", "链接到一号", "说明.txt"}},
        {"Esc", "说明.txt", "备注.txt", VK_ESCAPE, {"一号工程", "东滩剖面2024", "工程 B", "链接到一号", "说明.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<String> before = Captions(v);
        const int index = static_cast<int>(std::find(before.begin(), before.end(), c.from) - before.begin());
        ASSERT_LT(index, static_cast<int>(before.size()));
        inner->SetFocus();
        inner->SetItemIndex(index);
        Input::KeyPress(VK_F2);
        ProcessPendingMessages();
        ASSERT_TRUE(inner->IsEditing());
        EXPECT_EQ(inner->GetEditControl()->GetText(), c.from);
        Input::Type(c.typed);
        Input::KeyPress(c.finish);
        ProcessPendingMessages();
        EXPECT_TRUE(WaitForList(v, c.after)) << testing::PrintToString(Captions(v));
    }
    struct stat st;
    EXPECT_EQ(stat(dir.File("一号工程").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));   // not replaced by 工程 B
    EXPECT_EQ(stat(dir.File("工程 A").c_str(), &st), -1);
}

// F2 opens the rename box only on an item the folder says may be renamed.
// (Tests run as root, who may rename anything on disk: the folder here
// answers for itself.)
TEST_F(ShellListViewTest, F2OpensNoRenameBoxOnAnItemThatCannotBeRenamed)
{
    class FixedFolder : public FakeFolder {
    public:
        using FakeFolder::FakeFolder;
        HRESULT GetAttributesOf(UINT Count, const LPCITEMIDLIST* Items, SFGAOF* InOut) override
        {
            const HRESULT hr = FakeFolder::GetAttributesOf(Count, Items, InOut);
            if (NameOf(Items[0]) == "2固定") *InOut &= ~static_cast<SFGAOF>(SFGAO_CANRENAME);
            return hr;
        }
    };
    TcxShellListView* v = Browser();
    TcxInnerShellListView* inner = v->GetInnerListView();
    auto folder = std::make_shared<FixedFolder>(std::vector<String>{"1可改", "2固定", "3可改"});
    TPidlHolder list(ShellListOfPath("/假的文件夹"));
    inner->GetProducer()->ClearItems();
    inner->GetProducer()->FillFromFolder(folder, list.get(), 10);
    ProcessPendingMessages();
    ASSERT_EQ(Captions(v), (std::vector<String>{"1可改", "2固定", "3可改"}));
    struct Case {
        int index;
        bool opens;
    };
    for (const Case& c : {Case{1, false}, Case{0, true}, Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.index);
        inner->SetFocus();
        inner->SetItemIndex(c.index);
        Input::KeyPress(VK_F2);
        ProcessPendingMessages();
        EXPECT_EQ(inner->IsEditing(), c.opens);
        if (inner->IsEditing()) {
            EXPECT_EQ(inner->GetEditControl()->GetText(), Captions(v)[static_cast<size_t>(c.index)]);
            Input::KeyPress(VK_ESCAPE);
            ProcessPendingMessages();
            EXPECT_FALSE(inner->IsEditing());
        }
    }
    inner->GetProducer()->ClearItems();
}

// The drop machine over a folder whose items offer targets of their own:
// each target hears of the drag in turn, entered before it is dragged over
// and left when the mouse goes; the empty area is the folder's own target.
TEST_F(ShellListViewTest, EachDropTargetHearsTheDragInTurn)
{
    class NamedTarget : public IShellUnknown, public IDropTarget {
    public:
        NamedTarget(String Name, std::vector<String>& Log) : name_(std::move(Name)), log_(Log) {}
        HRESULT DragEnter(IDataObject*, DWORD, POINT, DWORD*) override { return Note("enter"); }
        HRESULT DragOver(DWORD, POINT, DWORD*) override { return Note("over"); }
        HRESULT DragLeave() override { return Note("leave"); }
        HRESULT Drop(IDataObject*, DWORD, POINT, DWORD*) override { return Note("drop"); }

    private:
        HRESULT Note(const char* what)
        {
            log_.push_back(String(what) + " " + name_);
            return S_OK;
        }
        String name_;
        std::vector<String>& log_;
    };
    // Items "1甲" and "2乙" take drops; "3丙" offers no target.
    class DropFolder : public FakeFolder {
    public:
        using FakeFolder::FakeFolder;
        std::vector<String> log;
        HRESULT GetUIObjectOf(HWND, UINT Count, const LPCITEMIDLIST* Items, TShellIID Iid, UINT*, IUnknownPtr* Out) override
        {
            const String name = Count == 1 ? NameOf(Items[0]) : String();
            if (Iid != TShellIID::IDropTarget || name.empty() || name == "3丙") return E_NOINTERFACE;
            *Out = std::make_shared<NamedTarget>(name, log);
            return S_OK;
        }
        HRESULT CreateViewObject(HWND, TShellIID Iid, IUnknownPtr* Out) override
        {
            if (Iid != TShellIID::IDropTarget) return E_NOINTERFACE;
            *Out = std::make_shared<NamedTarget>("folder", log);
            return S_OK;
        }
    };
    TcxShellListView* v = Browser();
    TcxInnerShellListView* inner = v->GetInnerListView();
    auto folder = std::make_shared<DropFolder>(std::vector<String>{"1甲", "2乙", "3丙"});
    folder->folders = {"1甲", "2乙", "3丙"};
    TPidlHolder list(ShellListOfPath("/假的文件夹"));
    inner->GetProducer()->ClearItems();
    inner->GetProducer()->FillFromFolder(folder, list.get(), 10);
    ProcessPendingMessages();
    ASSERT_EQ(Captions(v), (std::vector<String>{"1甲", "2乙", "3丙"}));
    const TPoint empty = inner->ClientToScreen(Point(40, 280));
    struct Step {
        const char* what;
        int to;   // an item, or -1 for the empty area
        std::vector<String> heard;
        int highlight;
        DWORD effect;
    };
    // Entering, the list proposes its default effect (a move); afterwards
    // the effects asked for pass to the targets, which leave them here.
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const Step steps[] = {
        {"enter over 1甲", 0, {"enter 1甲"}, 0, DROPEFFECT_MOVE},
        {"on to 2乙", 1, {"leave 1甲", "enter 2乙", "over 2乙"}, 1, all},
        {"still 2乙", 1, {"over 2乙"}, 1, all},
        {"3丙 takes none", 2, {"leave 2乙"}, -1, DROPEFFECT_NONE},
        {"the empty area", -1, {"enter folder", "over folder"}, -1, all},
        {"dropped on 1甲", 0, {"leave folder", "enter 1甲", "drop 1甲", "leave 1甲"}, -1, all},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(s.what);
        folder->log.clear();
        const POINT at = s.to >= 0 ? ScreenOf(v, s.to) : POINT{empty.x, empty.y};
        DWORD effect = all;
        if (i == 0)
            EXPECT_EQ(inner->DragEnter(nullptr, MK_LBUTTON, at, &effect), S_OK);
        else if (i + 1 == std::size(steps))
            EXPECT_EQ(inner->Drop(nullptr, 0, at, &effect), S_OK);
        else
            EXPECT_EQ(inner->DragOver(MK_LBUTTON, at, &effect), S_OK);
        EXPECT_EQ(folder->log, s.heard);
        EXPECT_EQ(inner->GetDropTargetIndex(), s.highlight);
        EXPECT_EQ(effect, s.effect);
    }
    EXPECT_EQ(inner->GetCurrentDropTarget(), nullptr);
    // A drag that only leaves tells its target so.
    DWORD effect = 0;
    inner->DragEnter(nullptr, MK_LBUTTON, ScreenOf(v, 1), &effect);
    folder->log.clear();
    inner->DragLeave();
    EXPECT_EQ(folder->log, std::vector<String>{"leave 2乙"});
    EXPECT_EQ(inner->GetDropTargetIndex(), -1);
    inner->GetProducer()->ClearItems();
}

}  // namespace
