// The link to the drawing program: linking, a busy or absent program, the
// layer lists handed to the map-layer window, losing the link and bringing
// the program to the front.
#include "tests/cad/CadFixture.h"

#include <sstream>

#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/RemoteCadHost.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "tests/support/XServer.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "cad/SectionPlot.h"

namespace {

using CadLink = cadtest::CadFixture;

const char* const Linked = "已链接至AutoCAD lorvane-cad 1.0";
const char* const Busy = "AutoCAD中尚有未结束的命令！";

TEST_F(CadLink, LinkingShowsTheDrawingAndHandsItsLayersToTheMapWindow)
{
    Drawing().AddLayer("等高线");
    Drawing().AddLayer("道路");
    const String fullName = dir.Path() + "/地形 图.dwg";
    app->OpenDrawing(std::make_unique<TCadDrawing>(), fullName)->Drawing().AddLayer("剖面线");
    OnLayers = [](TfrmMain& m) { m.frmSetplotLayer.spinDistRevise = 2.5; };

    main->mnuLinkCADClick(main);

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(layerDialogs, 1);
    EXPECT_TRUE(main->Link->CadLinked);
    EXPECT_EQ(main->Link->CadDocument.Get("FullName").AsString(), fullName);
    EXPECT_EQ(main->suiPanel1Caption, "AutoCAD图形文件：地形 图.dwg");
    EXPECT_EQ(main->Link->suiPanel1Hint, fullName);
    EXPECT_EQ(main->StatusText[0], Linked);
    EXPECT_EQ(main->frmSetplotLayer.labCADInfo, "lorvane-cad 1.0");
    EXPECT_EQ(main->frmSetplotLayer.labFileName, "地形 图.dwg");
    for (const auto* list : {&main->frmSetplotLayer.chklstSpecial, &main->frmSetplotLayer.chklstDgxLine,
                             &main->frmSetplotLayer.chklstSection, &main->frmSetplotLayer.chklstRoad}) {
        ASSERT_EQ(list->size(), 2u);
        EXPECT_EQ((*list)[0].Name, "0");
        EXPECT_EQ((*list)[1].Name, "剖面线");
    }
    // The window's corrections take effect as it closes.
    EXPECT_EQ(main->frmSetplotLayer.DistRevise, 2.5);
    for (const TCommandItem* item : {&main->Capture->mnuSelectPline, &main->Capture->nbSectionSelectLine, &main->Link->mnuSetMap})
        EXPECT_TRUE(item->GetEnabled());
}

TEST_F(CadLink, AnUnnamedDrawingIsShownAsSuch)
{
    main->mnuLinkCADClick(main);
    EXPECT_EQ(main->suiPanel1Caption, "AutoCAD图形文件：未命名");
    EXPECT_EQ(main->Link->suiPanel1Hint, "");
    EXPECT_EQ(main->frmSetplotLayer.labFileName, "");
}

TEST_F(CadLink, LinkingAgainReplacesTheLayerListsAndTheirTicks)
{
    OnLayers = [](TfrmMain& m) {
        for (auto& t : m.frmSetplotLayer.chklstDgxLine) t.Checked = true;
    };
    main->mnuLinkCADClick(main);
    ASSERT_TRUE(main->frmSetplotLayer.chklstDgxLine.at(0).Checked);

    Drawing().AddLayer("新图层");
    OnLayers = nullptr;
    main->mnuLinkCADClick(main);
    ASSERT_EQ(main->frmSetplotLayer.chklstDgxLine.size(), 2u);
    for (const TLayerTick& t : main->frmSetplotLayer.chklstDgxLine) EXPECT_FALSE(t.Checked) << t.Name;
    EXPECT_EQ(main->frmSetplotLayer.chklstDgxLine[1].Name, "新图层");
}

// How the link command ends with the drawing program absent, busy or gone,
// from no link and from an existing one.
TEST_F(CadLink, AbsentBusyAndGoneProgramsTable)
{
    enum Trouble { Absent, BusyProgram, Gone };
    struct Case {
        Trouble trouble;
        bool linkedBefore;
        bool linkedAfter;
        const char* status;
        const char* panel;
        bool failureBox;
    } cases[] = {
        {Absent, false, false, "未链接", "AutoCAD图形文件：未链接", true},
        {Absent, true, false, "未链接", "AutoCAD图形文件：未命名", true},
        {BusyProgram, false, false, "未链接", "AutoCAD图形文件：未链接", false},
        // Busy keeps the link, its drawing and what the window shows of it.
        {BusyProgram, true, true, Linked, "AutoCAD图形文件：未命名", false},
        {Gone, false, false, "未链接", "AutoCAD图形文件：未链接", true},
        {Gone, true, false, "未链接", "AutoCAD图形文件：未命名", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trouble " << c.trouble << " linked before " << c.linkedBefore);
        app->Revoke();
        app = StartCadHost();
        main->Link->CadLinked = false;
        main->Link->CadDocument = Variant();
        main->suiPanel1Caption = "AutoCAD图形文件：未链接";
        main->StatusText[0] = "未链接";
        main->Link->mnuSetMap.SetEnabled(false);
        if (c.linkedBefore) {
            main->mnuLinkCADClick(main);
            // Another drawing becomes the active one after the link was made.
            app->OpenDrawing(std::make_unique<TCadDrawing>(), "/图/乙.dwg");
        }
        boxes.clear();
        if (c.trouble == Absent) app->Revoke();
        if (c.trouble == BusyProgram) app->SetQuiescent(false);
        if (c.trouble == Gone) app->SetGone(true);

        main->mnuLinkCADClick(main);

        ASSERT_EQ(boxes.size(), 1u);
        if (c.failureBox) {
            EXPECT_TRUE(boxes[0].Text.starts_with("错误：无法建立链接\r\r描述：")) << boxes[0].Text;
            EXPECT_TRUE(boxes[0].Text.ends_with("\r\r5.AutoCAD是否正在执行一个尚未结束的命令？")) << boxes[0].Text;
            EXPECT_FALSE(main->Link->mnuSetMap.GetEnabled());
        } else {
            EXPECT_EQ(boxes[0].Text, Busy);
            EXPECT_EQ(main->Link->mnuSetMap.GetEnabled(), c.linkedBefore);
        }
        EXPECT_EQ(main->Link->CadLinked, c.linkedAfter);
        EXPECT_EQ(main->StatusText[0], c.status);
        EXPECT_EQ(main->suiPanel1Caption, c.panel);
        if (c.trouble == BusyProgram && c.linkedBefore) {
            EXPECT_EQ(main->Link->CadDocument.Get("FullName").AsString(), "");
        }
    }
}

TEST_F(CadLink, LosingTheLinkDisablesTheCadCommands)
{
    main->mnuLinkCADClick(main);
    for (TCommandItem* item : {&main->Capture->mnuSelectPline, &main->Capture->mnuAutoGet, &main->Capture->mnuHandGet, &main->Plotter->mnuPlot})
        item->SetEnabled(true);
    main->AcadDocument1BeginClose(main);
    EXPECT_FALSE(main->Link->CadLinked);
    EXPECT_EQ(main->StatusText[0], "未链接");
    for (const TCommandItem* item :
         {&main->Capture->mnuSelectPline, &main->Capture->mnuAutoGet, &main->Capture->mnuHandGet, &main->Plotter->mnuPlot, &main->Link->mnuSetMap})
        EXPECT_FALSE(item->GetEnabled());
}

// The drawing program's window is the one it names by its number: another
// window with the same title is left alone, and a title that names another
// drawing (as after a plot, until the viewer catches up) does not hide it.
TEST_F(CadLink, BringingToTheFrontFindsTheViewerWindowByItsNumber)
{
    main->mnuLinkCADClick(main);
    HWND other = CreateWindowEx(0, "CadViewerStandIn", app->Caption(), WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr);
    EXPECT_FALSE(main->Link->ActivateCad());   // the program names no window of its own

    ShowViewer();
    SetWindowText(viewer, "lorvane-cad - Drawing2.dwg");
    SetForegroundWindow(other);
    EXPECT_TRUE(main->Link->ActivateCad());
    EXPECT_EQ(GetForegroundWindow(), viewer);

    ShowWindow(viewer, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(viewer));
    EXPECT_TRUE(main->Link->ActivateCad());
    EXPECT_FALSE(IsIconic(viewer));

    app->SetGone(true);
    EXPECT_FALSE(main->Link->ActivateCad());
    app->SetGone(false);
    DestroyWindow(viewer);   // a number naming a window that went
    EXPECT_FALSE(main->Link->ActivateCad());
    DestroyWindow(other);
}

TEST_F(CadLink, TheMapWindowPutsItsCorrectionsIntoEffect)
{
    OnLayers = [](TfrmMain& m) {
        m.frmSetplotLayer.spinHightRevise = 3;
        m.frmSetplotLayer.comboxSectionScale = 6;
    };
    main->mnuSetMapClick(main);
    EXPECT_EQ(layerDialogs, 1);
    EXPECT_EQ(main->frmSetplotLayer.HightRevise, 3);
    EXPECT_EQ(main->frmSetplotLayer.ContourInterval, 10);
}

// The program on a private X server reaches a lorvane-cad of its own over
// its socket: the link shows the file's layers, and bringing the drawing
// program forward raises the viewer's window above the program's; with
// none running, or once it is gone, there is nothing to bring forward.
class SocketCadLink : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        main = CreateMain();
        ASSERT_TRUE(OpenProjectNamed("剖面"));
        dialogs.OnSetplotLayer = [](TfrmMain&) { return int(mrOk); };
        server = std::make_unique<testsupport::XServer>();
        display = std::make_unique<testsupport::ScopedEnv>("DISPLAY", server->Name().c_str());
        socket = std::make_unique<testsupport::ScopedEnv>("LORVANE_CAD_SOCKET", dir.File("cad.sock").c_str());
        String error;
        ASSERT_TRUE(StartX11Presenter(&error)) << error;
        InstallCadHostResolver();
        boxes.clear();
    }
    void TearDown() override
    {
        viewerProcess.Stop();
        RemoveCadHostResolver();
        StopX11Presenter();
        socket.reset();
        display.reset();
        server.reset();
        AppFixture::TearDown();
    }
    bool Until(const std::function<bool()>& Done)
    {
        return testsupport::WaitUntil(Done, 20000, [] { ProcessPendingMessages(); });
    }

    TfrmMain* main = nullptr;
    std::unique_ptr<testsupport::XServer> server;
    std::unique_ptr<testsupport::ScopedEnv> display, socket;
    cadtest::ViewerProcess viewerProcess;
};

TEST_F(SocketCadLink, TheViewerOverItsSocketIsLinkedAndBroughtToTheFront)
{
    main->mnuLinkCADClick(main);
    EXPECT_FALSE(main->Link->CadLinked);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.rfind("错误：无法建立链接", 0), 0u) << boxes[0].Text;
    EXPECT_FALSE(main->Link->ActivateCad());

    TCadDrawing map;
    map.AddLayer("等高线");
    map.AddLayer("剖面线");
    const String file = dir.File("地形图.dxf");
    SaveDxf(map, file);
    ASSERT_TRUE(viewerProcess.Start(file));
    ASSERT_TRUE(Until([] { return !VarIsEmpty(ConnectRunningCadHost()); }));
    boxes.clear();
    main->mnuLinkCADClick(main);
    ASSERT_TRUE(main->Link->CadLinked);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main->suiPanel1Caption, "AutoCAD图形文件：地形图.dxf");
    std::vector<String> layers;
    for (const TLayerTick& t : main->frmSetplotLayer.chklstDgxLine) layers.push_back(t.Name);
    EXPECT_EQ(layers, (std::vector<String>{"0", "等高线", "剖面线"}));

    // The viewer's window, then one of the program's own over it.
    std::string id;
    ASSERT_TRUE(Until([&] {
        try {
            id = server->Run({"xdotool", "search", "--name", "^lorvane-cad - "});
        } catch (const std::exception&) {
            id.clear();
        }
        return !id.empty() && FindWindow("", "lorvane-cad - 地形图.dxf") != nullptr;
    }));
    // The number the viewer gives is its window's.
    const int64_t number = main->Link->CadDocument.Get("Application").Get("HWND").AsInt64();
    EXPECT_EQ(number, int64_t(std::stoul(id)));
    EXPECT_EQ(WindowFromDesktopId(uint64_t(number)), FindWindow("", "lorvane-cad - 地形图.dxf"));
    const unsigned long viewerWindow = std::stoul(id);
    HWND mine = CreateWindowEx(0, "STATIC", "洛凡主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr);
    ASSERT_NE(mine, nullptr);
    unsigned long mineWindow = 0;
    ASSERT_TRUE(Until([&] {
        try {
            mineWindow = std::stoul(server->Run({"xdotool", "search", "--name", "^洛凡主窗口$"}));
        } catch (const std::exception&) {
            mineWindow = 0;
        }
        return mineWindow != 0;
    }));
    // Whether the viewer's window stands above the program's: xwininfo lists
    // the root's children from the top of the stacking order down.
    auto viewerAbove = [&] {
        const std::string tree = server->Run({"xwininfo", "-root", "-children"});
        size_t viewerAt = std::string::npos, mineAt = std::string::npos;
        std::istringstream lines(tree);
        size_t n = 0;
        for (std::string line; std::getline(lines, line); ++n) {
            const size_t hex = line.find("0x");
            if (hex == std::string::npos || line.find("children") != std::string::npos) continue;
            const unsigned long w = std::stoul(line.substr(hex), nullptr, 16);
            if (w == viewerWindow) viewerAt = n;
            if (w == mineWindow) mineAt = n;
        }
        return viewerAt != std::string::npos && mineAt != std::string::npos && viewerAt < mineAt;
    };
    EXPECT_TRUE(Until([&] { return !viewerAbove(); }));
    EXPECT_TRUE(main->Link->ActivateCad());
    EXPECT_TRUE(Until(viewerAbove));
    // Drawn into, the viewer marks its title unsaved: it is still found and brought to the front.
    main->Link->CadDocument.Get("ModelSpace").Call("AddPoint", {VarArrayOf({1.0, 2.0, 0.0}, varDouble)});
    ASSERT_TRUE(Until([&] { return FindWindow("", "lorvane-cad - 地形图.dxf *") != nullptr; }));
    EXPECT_TRUE(main->Link->ActivateCad());
    DestroyWindow(mine);

    viewerProcess.Stop();
    EXPECT_FALSE(main->Link->ActivateCad());
}

}  // namespace
