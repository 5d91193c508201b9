#pragma once
// What the program's benchmarks share: a user of their own (data folder,
// registry, the engine registered, the fonts read) with projects made by the
// program's own rules, and the real windows with the project chooser
// answering with the bench's project.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ProgramBlock.h"
#include "app/ProgramDialogs.h"
#include "app/ProgramStart.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "platform/classes/Registry.h"
#include "platform/controls/Forms.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"

namespace benchapp {

class TBenchDialogs : public TWindowDialogs {
public:
    using TWindowDialogs::TWindowDialogs;
    String Project;
    int SelectWork(TfrmMain&, String& Folder) override
    {
        Folder = Project;
        return mrOk;
    }
};

struct TBenchUser {
    std::string Root;
    explicit TBenchUser(const std::string& Name)
    {
        Root = std::filesystem::temp_directory_path() / ("lorvane-" + Name + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(Root);
        setenv("XDG_DATA_HOME", (Root + "/data").c_str(), 1);
        setenv("LORVANE_REGISTRY_DIR", (Root + "/registry").c_str(), 1);
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        reg.CreateKey("DAO.DBEngine.36");
        RegisterDaoEngine();
        LoadFontConfiguration();
    }
    ~TBenchUser()
    {
        UnregisterDaoEngine();
        std::filesystem::remove_all(Root);
    }
    TBenchUser(const TBenchUser&) = delete;
    TBenchUser& operator=(const TBenchUser&) = delete;

    // A project folder holding a copy of the template database; answers its folder.
    static String MakeProject(const String& Name)
    {
        const String folder = ProjectsFolder() + Name;
        ForceDirectories(folder);
        CopyFile(ProgramFolder() + "data.mdb", folder + "/LorvaneData.mdb", false);
        return folder;
    }
};

// The program library started and its windows made as the program block
// makes them, the project chooser answering with Project (which a bench may
// change before each opening); the answers are the caller's to keep.
inline std::unique_ptr<TWindowDialogs> StartBenchProgram(const String& Project = String())
{
    StartProgramLibrary();
    return MakeProgramWindows([&](TComponent* Owner) {
        auto made = std::make_unique<TBenchDialogs>(Owner);
        made->Project = Project;
        return std::unique_ptr<TWindowDialogs>(std::move(made));
    });
}

// The main window shown and the chooser's project opened through the project
// command, everything painted; a project that does not open ends the bench.
inline void ShowWithProjectOpen()
{
    frmMain->Show();
    frmMain->mnuChangeDirClick(frmMain);
    ProcessPendingMessages();
    if (frmMain->mnuChangeDir.Tag != 1) std::abort();
}

// Undoes StartBenchProgram in the program's own order, so the next start
// finds the window system and the shared state as a new process would.
inline void StopBenchProgram(std::unique_ptr<TWindowDialogs>& Dialogs)
{
    SetModalHook(nullptr);
    SetProgramDialogs(nullptr);
    Application->DestroyComponents();
    StopProgramLibrary();
    Dialogs.reset();
    ResetWindowSystem();
}

}  // namespace benchapp
