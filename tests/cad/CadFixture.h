#pragma once
// The program linked to a drawing program of its own: the stand-in running
// in-process, the map-layer window answered by script, and (headless) the
// viewer's window stood in for by a top-level window of this program titled
// as the viewer titles its own.

#include <memory>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>   // environ

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadEntity.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "cad/CadLink.h"

namespace cadtest {

// A lorvane-cad of the test's own, started on a map with the test's
// environment (its display, its socket) and ended with the test.
class ViewerProcess {
public:
    ViewerProcess() = default;
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;
    ~ViewerProcess() { Stop(); }

    // False when the program cannot be started.
    bool Start(const String& Map)
    {
        const std::string exe = testsupport::ProgramDir() + "/lorvane-cad";
        std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>(Map.c_str()), nullptr};
        return posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    }
    void Stop()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

// A top-level window standing in for the viewer of App, titled as it titles its own.
inline HWND ShowViewerStandIn(const TAcadApplication& App)
{
    WNDCLASS wc;
    wc.lpszClassName = "CadViewerStandIn";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); };
    RegisterClass(wc);
    HWND h = CreateWindowEx(0, "CadViewerStandIn", App.Caption(), WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr);
    // The program answers it as its window, as the viewer answers its own.
    App.Session().Window = [h] { return DesktopWindowId(h); };
    return h;
}

class CadFixture : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        main = CreateMain();
        ASSERT_TRUE(OpenProjectNamed("剖面"));
        boxes.clear();
        app = StartCadHost();
        dialogs.OnSetplotLayer = [this](TfrmMain& m) {
            ++layerDialogs;
            if (OnLayers) OnLayers(m);
            return int(mrOk);
        };
    }
    void TearDown() override
    {
        if (viewer && IsWindow(viewer)) DestroyWindow(viewer);
        app->Revoke();
        AppFixture::TearDown();
    }

    // The viewer's window, titled as the drawing program says it is.
    HWND ShowViewer() { return viewer = ShowViewerStandIn(*app); }

    // Links the program to the active drawing, its viewer window showing.
    void LinkWithViewer()
    {
        ShowViewer();
        main->mnuLinkCADClick(main);
        ASSERT_TRUE(main->Link->CadLinked);
        boxes.clear();
    }

    TCadDrawing& Drawing() { return app->ActiveDocument()->Drawing(); }

    template <typename T>
    String AddEntity(std::unique_ptr<T> E)
    {
        return Drawing().Add(std::move(E))->Handle;
    }

    // A lightweight polyline through (x, y, bulge) vertices.
    String AddPolyline(std::vector<TCadVertex> Vertices, double Elevation = 0, bool Heavy = false)
    {
        auto p = std::make_unique<TCadPolyline>(Heavy);
        p->Vertices = std::move(Vertices);
        p->Elevation = Elevation;
        return AddEntity(std::move(p));
    }

    void Pick(const String& Handle) { app->AddPick({TPickAnswer::Entity, Handle, {0, 0, 0}, 0}); }

    TfrmMain* main = nullptr;
    std::shared_ptr<TAcadApplication> app;
    HWND viewer = nullptr;
    int layerDialogs = 0;
    std::function<void(TfrmMain&)> OnLayers;
};

}  // namespace cadtest
