// lorvane-cad: shows a DXF drawing in a window and serves the drawing
// program's automation members on the local socket, so that Lorvane finds it
// as the running drawing program and captures terrain from it or draws into it.

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadScript.h"
#include "platform/cadhost/RemoteCadHost.h"
#include "platform/cadhost/RemoteDispatch.h"
#include "platform/cadhost/viewer/CadViewer.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/DisplayText.h"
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
    // Only a regular file or a new name is saved over: a device, a pipe or a
    // folder of that name is left as it is.
    if (!saveFile.empty()) {
        for (const String& name : {saveFile, DxfFileNameFor(saveFile)}) {
            struct stat st;
            if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
                std::fprintf(stderr, "%s: cannot save to %s: it is not a regular file.\n", program, name.c_str());
                return 1;
            }
        }
    }

    auto app = TAcadApplication::Create();
    // What went wrong before the window opened, shown in a box once it has.
    String startError;
    if (!drawingFile.empty()) {
        const String& path = drawingFile;
        try {
            std::vector<String> notes;
            app->OpenDrawing(LoadDxf(path, &notes), path);
            // What is not shown is said, so that no contour goes missing unnoticed.
            for (const String& note : notes) std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), note.c_str());
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s: cannot open %s: %s\n", program, path.c_str(), e.Message.c_str());
            // A batch run has nobody to tell but its caller.
            if (!saveFile.empty()) return 1;
            startError = "不能打开 " + Utf8ForDisplay(path) + "：" + e.Message;
            app->NewDrawing();
        }
    } else {
        app->NewDrawing();
    }
    if (!scriptFile.empty()) {
        try {
            for (const String& note : RunCadScript(*app, scriptFile)) std::fprintf(stderr, "%s: %s\n", program, note.c_str());
            // A batch run saves the drawing the script ends in, and needs no display.
            if (!saveFile.empty()) {
                // What is written is DXF, and it is named so, as a script's SAVEAS names it.
                const String written = DxfFileNameFor(saveFile);
                if (written != saveFile)
                    std::fprintf(stderr, "%s: %s is written as DXF: %s\n", program, saveFile.c_str(), written.c_str());
                app->ActiveDocument()->SaveAs(written);
                return 0;
            }
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s: %s\n", program, e.Message.c_str());
            if (!saveFile.empty()) return 1;
            startError = e.Message;
        }
    }

    // The desktop knows the drawing program by its own name, not Lorvane's.
    SetX11ProgramClass(program, "Lorvane-cad");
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
            server = std::make_unique<TRemoteServer>(app, CadHostSocketPath(), CadHostObjectMembers());
            viewer.AttachServer(server.get());
        } catch (const Exception& e) {
            // The drawing can still be looked at; Lorvane just cannot reach it.
            startError += String(startError.empty() ? "" : "\r\n\r\n") + "Lorvane 无法连接到这个 lorvane-cad：" +
                          e.Message + "\r\n请先关闭另一个 lorvane-cad，再打开这个图形。";
        }
        viewer.Show();
        if (!startError.empty()) viewer.ShowError(startError);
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
