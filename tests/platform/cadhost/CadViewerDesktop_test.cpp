// The viewer on a desktop: under a real X server and window manager, its
// dialogs stay above it while the person clicks it, one at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/viewer/CadViewer.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"
#include "tests/support/XServer.h"

namespace {

using testsupport::WaitUntil;

// The X window (decimal id, as xdotool gives it) whose title matches the pattern.
std::string XWindowNamed(testsupport::XServer& Server, const std::string& Pattern)
{
    std::string id;
    WaitUntil([&] {
        try {
            id = Server.Run({"xdotool", "search", "--name", Pattern}, [] { ProcessPendingMessages(); });
        } catch (const std::exception&) {
            id.clear();
        }
        return !id.empty();
    }, 20000, [] { ProcessPendingMessages(); });
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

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
    options.WindowManager = true;
    testsupport::XServer server(options);
    testsupport::ScopedEnv display("DISPLAY", server.Name().c_str());
    String error;
    ASSERT_TRUE(StartX11Presenter(&error)) << error;
    StartControls();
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
        if (info.Kind != "dialog") return int(mrCancel);
        dialogId = XWindowNamed(server, "^运行脚本$");
        if (dialogId.empty()) return int(mrCancel);
        hints = server.Run({"xprop", "-id", dialogId, "WM_TRANSIENT_FOR", "_NET_WM_STATE"}, pump);
        // The person clicks the drawing, then asks for the File menu and the dialog again.
        server.Run({"xdotool", "mousemove", "--window", viewerId, "300", "300", "click", "1"}, pump);
        server.Run({"xdotool", "key", "alt+f", "r", "ctrl+r"}, pump);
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
    std::istringstream ids(stacking.substr(stacking.find('#') + 1));
    for (std::string id; std::getline(ids, id, ',');) order.push_back(Trim(id));
    const auto viewerAt = std::find(order.begin(), order.end(), XWindowIdText(viewerId));
    const auto dialogAt = std::find(order.begin(), order.end(), XWindowIdText(dialogId));
    ASSERT_NE(viewerAt, order.end()) << stacking;
    ASSERT_NE(dialogAt, order.end()) << stacking;
    EXPECT_GT(dialogAt, viewerAt) << stacking;
    EXPECT_TRUE(IsWindowEnabled(viewer.Window()));
}

}  // namespace
