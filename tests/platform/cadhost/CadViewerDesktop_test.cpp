// The viewer on a desktop: under a real X server and window manager, its
// dialogs stay above it while the person clicks it, one at a time; closing
// it from the window manager asks about changes first; the Run-script
// dialog opens where Lorvane writes its scripts and shows hidden entries on
// Ctrl+H.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/controls/Dialogs.h"
#include "platform/ole/Automation.h"
#include "platform/cadhost/viewer/CadViewer.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

namespace {

using testsupport::WaitUntil;

// The X window (decimal id, as xdotool gives it) whose title matches the pattern.
std::string XWindowNamed(testsupport::XServer& Server, const std::string& Pattern)
{
    std::string id;
    WaitUntil([&] {
        try {
            // Messages are pumped while xdotool runs, because the viewer's window is served by
            // this same thread and would otherwise stand still during the search.
            id = Server.Run({"xdotool", "search", "--name", Pattern}, [] { ProcessPendingMessages(); });
        } catch (const std::exception&) {
            // A failed search counts as "not there yet": the id stays empty and the wait tries
            // again until its time is up.
            id.clear();
        }
        return !id.empty();
    }, 20000, [] { ProcessPendingMessages(); });
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    // Empty when no window turned up in time, so callers check it first. Only trailing blanks are
    // cut: with several matches the ids would stay joined by newlines, so the pattern must fit a
    // single window.
    return id;
}

// Rewrites an id in the hexadecimal form xprop prints, so that the two can be compared as text:
// "4194307" becomes "0x400003". An empty id makes std::stoul throw.
String XWindowIdText(const std::string& Decimal)
{
    std::ostringstream s;
    s << "0x" << std::hex << std::stoul(Decimal);
    return s.str();
}

TEST(CadViewerDesktop, TheRunScriptDialogStaysAboveTheViewerWhileItIsClicked)
{
    ResetWindowSystem();
    testsupport::XServer::Options options;
    // The root window's stacking list, read below, is kept by a window manager; a bare X server
    // has none.
    options.WindowManager = true;
    testsupport::XServer server(options);
    testsupport::ScopedEnv display("DISPLAY", server.Name().c_str());
    String error;
    ASSERT_TRUE(StartX11Presenter(&error)) << error;
    StartControls();
    // Declared after the server and DISPLAY but before the viewer: on any exit the viewer goes
    // first, then the controls and the presenter stop while their X server still runs.
    auto stop = guard::on_exit([] {
        SetModalHook(nullptr);
        StopControls();
        StopX11Presenter();
        ResetWindowSystem();
    });
    const auto pump = [] { ProcessPendingMessages(); };
    auto app = TAcadApplication::Create();
    app->NewDrawing();
    TCadViewer viewer(app);
    viewer.Show();
    const std::string viewerId = XWindowNamed(server, "^lorvane-cad - ");
    ASSERT_FALSE(viewerId.empty());

    int dialogs = 0;
    std::string hints, stacking, dialogId;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        ++dialogs;
        // Anything other than the dialog, such as a menu opened by a key that got through, is
        // cancelled at once but has already been counted.
        if (info.Kind != "dialog") return int(mrCancel);
        dialogId = XWindowNamed(server, "^运行脚本$");
        if (dialogId.empty()) return int(mrCancel);
        hints = server.Run({"xprop", "-id", dialogId, "WM_TRANSIENT_FOR", "_NET_WM_STATE"}, pump);
        // The person clicks the drawing, then asks for the File menu and the dialog again.
        server.Run({"xdotool", "mousemove", "--window", viewerId, "300", "300", "click", "1"}, pump);
        // If the viewer still took input, these keys would enter another modal loop and raise the
        // count above one.
        server.Run({"xdotool", "key", "alt+f", "r", "ctrl+r"}, pump);
        // The condition is never true, so this pumps for the full time and lets stray input take
        // effect before the stacking is read.
        WaitUntil([] { return false; }, 300, pump);
        stacking = server.Run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, pump);
        return int(mrCancel);
    });
    viewer.ChooseAndRunScript();
    ASSERT_FALSE(dialogId.empty());
    EXPECT_EQ(dialogs, 1);
    EXPECT_NE(hints.find("WM_TRANSIENT_FOR(WINDOW): window id # " + XWindowIdText(viewerId)), std::string::npos) << hints;
    EXPECT_NE(hints.find("_NET_WM_STATE_MODAL"), std::string::npos) << hints;
    // The window manager lists windows from the bottom of the stack up: the dialog stays above the viewer.
    std::vector<String> order;
    // The ids follow a '#', as in "... window id # 0x400003, 0x600001". Without a '#', npos + 1
    // wraps to 0 and the whole text is split, so the searches below fail and print it.
    std::istringstream ids(stacking.substr(stacking.find('#') + 1));
    for (std::string id; std::getline(ids, id, ',');) order.push_back(Trim(id));
    const auto viewerAt = std::find(order.begin(), order.end(), XWindowIdText(viewerId));
    const auto dialogAt = std::find(order.begin(), order.end(), XWindowIdText(dialogId));
    ASSERT_NE(viewerAt, order.end()) << stacking;
    ASSERT_NE(dialogAt, order.end()) << stacking;
    // Both iterators point into the same vector, so the greater one is higher in the stack. The
    // checks for end() come first because a missing dialog would also compare greater.
    EXPECT_GT(dialogAt, viewerAt) << stacking;
    EXPECT_TRUE(IsWindowEnabled(viewer.Window()));
}

// A desktop with the viewer on it, for the tests below.
class CadViewerOnDesktop : public ::testing::Test {
protected:
    // DISPLAY has to name the new server before the presenter starts, and the presenter and
    // controls have to run before the viewer is shown.
    void SetUp() override
    {
        ResetWindowSystem();
        testsupport::XServer::Options options;
        options.WindowManager = true;
        server = std::make_unique<testsupport::XServer>(options);
        display = std::make_unique<testsupport::ScopedEnv>("DISPLAY", server->Name().c_str());
        String error;
        ASSERT_TRUE(StartX11Presenter(&error)) << error;
        StartControls();
        app = TAcadApplication::Create();
        path = dir.File("map.dxf");
        // The drawing is empty and only carries this path; no file is written here, so a map.dxf
        // found later must come from a save.
        app->OpenDrawing(std::make_unique<TCadDrawing>(), path);
        viewer = std::make_unique<TCadViewer>(app);
        viewer->Show();
    }
    void TearDown() override
    {
        // The hook goes first, since it refers to locals of a test body that has already ended.
        // The rest is undone in reverse order of SetUp, with the X server last.
        SetModalHook(nullptr);
        viewer.reset();
        StopControls();
        StopX11Presenter();
        ResetWindowSystem();
        display.reset();
        server.reset();
    }
    void Pump() { ProcessPendingMessages(); }
    std::string Run(const std::vector<std::string>& Argv)
    {
        return server->Run(Argv, [] { ProcessPendingMessages(); });
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::XServer> server;
    std::unique_ptr<testsupport::ScopedEnv> display;
    std::shared_ptr<TAcadApplication> app;
    std::unique_ptr<TCadViewer> viewer;
    String path;
};

// Closed from the window manager (Alt+F4) with a changed drawing, the viewer
// asks in a box above it; Esc (Cancel) keeps it open and changed, No closes
// it without saving.
TEST_F(CadViewerOnDesktop, ClosingAChangedDrawingAsksInABoxAboveTheViewer)
{
    Variant(app).Get("ActiveDocument").Get("ModelSpace").Call("AddCircle", {VarArrayOf({0.0, 0.0, 0.0}, varDouble), 5.0});
    viewer->DrawingChanged();
    // "[*]" matches a literal star, the mark of unsaved changes, so this also waits until the
    // title shows the change.
    const std::string viewerId = XWindowNamed(*server, "^lorvane-cad - map.dxf [*]$");
    ASSERT_FALSE(viewerId.empty());
    // One key for each closing, used from the front; the number left also tells closeByManager
    // which outcome to wait for.
    std::vector<std::string> keys = {"Escape", "n"};
    std::vector<String> asked;
    std::string hints;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        asked.push_back(info.Text);
        // The anchors keep the viewer out of the match, as its own title goes on after
        // "lorvane-cad".
        const std::string boxId = XWindowNamed(*server, "^lorvane-cad$");
        if (boxId.empty() || keys.empty()) return IDCANCEL;
        hints = Run({"xprop", "-id", boxId, "WM_TRANSIENT_FOR"});
        Run({"xdotool", "windowactivate", "--sync", boxId});
        Run({"xdotool", "key", keys.front()});
        keys.erase(keys.begin());
        // Zero leaves the answer to the key just typed into the box; the hook itself decides
        // nothing here.
        return 0;
    });
    const HWND hwnd = viewer->Window();
    const auto closeByManager = [&] {
        const size_t before = asked.size();
        Run({"xdotool", "windowactivate", "--sync", viewerId});
        Run({"xdotool", "key", "alt+F4"});
        // Waits for a new question and for the outcome its key should bring. After Escape, "n" is
        // left, so the window must still exist; after "n", no key is left, so it must be gone.
        return testsupport::WaitUntil([&] { return asked.size() > before && !IsWindow(hwnd) == keys.empty(); }, 20000,
                                      [] { ProcessPendingMessages(); });
    };
    ASSERT_TRUE(closeByManager());
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetWindowText(hwnd), "lorvane-cad - map.dxf *");
    EXPECT_NE(hints.find("window id # " + XWindowIdText(viewerId)), std::string::npos) << hints;
    ASSERT_TRUE(closeByManager());
    EXPECT_FALSE(IsWindow(hwnd));
    // Two equal questions: cancelling the first did not drop the change, so the second closing
    // asked again.
    EXPECT_EQ(asked, std::vector<String>(2, "是否保存对 " + path + " 的修改？"));
    EXPECT_FALSE(FileExists(path));
}

// The Run-script dialog opens where Lorvane writes its scripts, a folder
// below a hidden one; Ctrl+H, typed to the dialog on the desktop, lists the
// hidden entries, and again hides them.
TEST_F(CadViewerOnDesktop, TheRunScriptDialogOpensInTheScriptFolderAndCtrlHShowsHiddenEntries)
{
    const String home = dir.File("home");
    const String scripts = home + "/.local/share/lorvane";
    ForceDirectories(scripts);
    // With ".local" this makes two entries in the home folder, both hidden, so its list is empty
    // until hidden entries are shown.
    ForceDirectories(home + "/.草稿");
    testsupport::WriteFileBytes(scripts + "/钻孔柱状图.scr", "LINE 0,0 1,1 \r\n");
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", (home + "/.local/share").c_str());
    const std::string viewerId = XWindowNamed(*server, "^lorvane-cad - map.dxf$");
    ASSERT_FALSE(viewerId.empty());
    String opened;
    std::vector<std::vector<String>> listed;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
        if (!form) return int(mrCancel);
        opened = form->Folder;
        // The script folder is listed before moving to the home folder, giving the first two of
        // four snapshots; each Ctrl+H adds one more.
        listed.push_back(form->ListedNames());
        form->Navigate(home);
        listed.push_back(form->ListedNames());
        const std::string dialogId = XWindowNamed(*server, "^运行脚本$");
        if (dialogId.empty()) return int(mrCancel);
        Run({"xdotool", "windowactivate", "--sync", dialogId});
        for (int i = 0; i < 2; ++i) {
            const size_t before = listed.size();
            Run({"xdotool", "key", "ctrl+h"});
            testsupport::WaitUntil([&] {
                // Compares with the latest snapshot and records the list only once it differs. A
                // key without effect runs into the time limit and leaves fewer than four
                // snapshots.
                if (form->ListedNames() == listed.back()) return false;
                listed.push_back(form->ListedNames());
                return listed.size() > before;
            }, 20000, [] { ProcessPendingMessages(); });
        }
        return int(mrCancel);
    });
    viewer->ChooseAndRunScript();
    EXPECT_EQ(opened, scripts);
    // Fatal on purpose: the lines below index all four snapshots.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], std::vector<String>{"钻孔柱状图.scr"});
    EXPECT_EQ(listed[1], std::vector<String>{});
    EXPECT_EQ(listed[2], (std::vector<String>{".local", ".草稿"}));
    EXPECT_EQ(listed[3], std::vector<String>{});
}

}  // namespace
