// Lorvane's program block: the stand-ins registered, the libraries started,
// the windows made behind the splash in their order, the message loop, and
// the way back in reverse.

#include <cstdio>
#include <memory>

#include "app/ProgramBlock.h"
#include "app/ProgramStart.h"
#include "platform/cadhost/RemoteCadHost.h"
#include "platform/classes/Registry.h"
#include "platform/controls/Forms.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/excel/ExcelApplication.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Presenter.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"

namespace {

// The stand-ins the program reaches by name: the database engine, the
// drawing program running as lorvane-cad, the spreadsheet.
void RegisterStandIns()
{
    RegisterDaoEngine();
    {
        // The database components look for the engine's registration, as an
        // installed engine leaves it.
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        if (!reg.KeyExists("DAO.DBEngine.36")) reg.CreateKey("DAO.DBEngine.36");
    }
    InstallCadHostResolver();
    RegisterExcelApplication();
}

void UnregisterStandIns()
{
    UnregisterExcelApplication();
    RemoveCadHostResolver();
    UnregisterDaoEngine();
}

// Start-up and the loop; answers the program's exit status.
int Run()
{
    RegisterStandIns();
    StartProgramLibrary();
    auto dialogs = MakeProgramWindows();

    // A start-up that found the program folder unusable has said so and
    // asked to end: the loop is not entered and the program fails.
    const bool refused = Application->GetTerminated();
    if (!refused) Application->Run();

    SetProgramDialogs(nullptr);
    StopProgramLibrary();
    dialogs.reset();
    UnregisterStandIns();
    return refused ? 1 : 0;
}

}  // namespace

int main()
{
    // Without a display the program can show nothing: the window system
    // names the problem and the program ends with an error.
    RequireDisplay("lorvane");
    LoadFontConfiguration();
    int status = 1;
    try {
        status = Run();
    } catch (const std::exception& e) {
        // Before the loop runs nobody else can report it: what ships with the
        // program is missing or damaged.
        std::fprintf(stderr, "lorvane: %s\n", e.what());
    }
    StopX11Presenter();
    ResetWindowSystem();
    return status;
}
