// lorvane-cad: shows a DXF drawing in a window and serves the drawing
// program's automation members on the local socket, so that Lorvane finds it
// as the running drawing program and captures terrain from it or draws into it.

#include <cstdio>
#include <cstring>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadScript.h"
#include "platform/cadhost/RemoteCadHost.h"
#include "platform/cadhost/RemoteDispatch.h"
#include "platform/cadhost/viewer/CadViewer.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"

int main(int argc, char** argv)
{
    const char* const program = "lorvane-cad";
    const auto usage = [&](int Status) {
        std::fprintf(stderr, "usage: %s [--run-script file.scr [--save out.dxf]] [drawing.dxf]\n", program);
        return Status;
    };
    String drawingFile, scriptFile, saveFile;
    for (int i = 1; i < argc; ++i) {
        const String arg = argv[i];
        if (arg == "-h" || arg == "--help") return usage(0);
        if ((arg == "--run-script" || arg == "--save") && i + 1 < argc) {
            (arg == "--save" ? saveFile : scriptFile) = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && drawingFile.empty()) {
            drawingFile = arg;
        } else {
            return usage(2);
        }
    }
    if (!saveFile.empty() && scriptFile.empty()) return usage(2);

    auto app = TAcadApplication::Create();
    if (!drawingFile.empty()) {
        const String& path = drawingFile;
        try {
            std::vector<String> notes;
            app->OpenDrawing(LoadDxf(path, &notes), path);
            // What is not shown is said, so that no contour goes missing unnoticed.
            for (const String& note : notes) std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), note.c_str());
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s: cannot open %s: %s\n", program, path.c_str(), e.Message.c_str());
            return 1;
        }
    } else {
        app->NewDrawing();
    }
    if (!scriptFile.empty()) {
        try {
            for (const String& note : RunCadScript(*app, scriptFile)) std::fprintf(stderr, "%s: %s\n", program, note.c_str());
            // A batch run saves the drawing the script ends in, and needs no display.
            if (!saveFile.empty()) {
                app->ActiveDocument()->SaveAs(saveFile);
                return 0;
            }
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s: %s\n", program, e.Message.c_str());
            return 1;
        }
    }

    RequireDisplay(program);
    LoadFontConfiguration();
    // The menus and the open dialog are controls.
    StartControls();
    int status = 0;
    {
        TCadViewer viewer(app);
        viewer.QuitWhenClosed = true;
        std::unique_ptr<TRemoteServer> server;
        try {
            server = std::make_unique<TRemoteServer>(app, CadHostSocketPath());
            viewer.AttachServer(server.get());
        } catch (const Exception& e) {
            // The drawing can still be looked at; Lorvane just cannot reach it.
            std::fprintf(stderr, "%s: not reachable by Lorvane: %s\n", program, e.Message.c_str());
        }
        viewer.Show();
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        status = static_cast<int>(msg.wParam);
        viewer.AttachServer(nullptr);
    }
    StopControls();
    StopX11Presenter();
    ResetWindowSystem();
    return status;
}
