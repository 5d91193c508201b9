#include "app/ProgramBlock.h"

#include "app/ProgramStart.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "app/dbMd.h"
#include "boreholes/UnitTJDT.h"
#include "platform/cadhost/RemoteCadHost.h"
#include "platform/classes/Registry.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/excel/ExcelApplication.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

void Step(const TStartStepHook& Hook, const char* Name)
{
    if (Hook) Hook(Name);
}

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

}  // namespace

std::unique_ptr<TWindowDialogs> MakeProgramWindows(const TProgramDialogsMaker& Make, const TStartStepHook& Hook)
{
    Application->Title = "洛凡[Lorvane]  - 2011";
    Step(Hook, "main window");
    Application->CreateForm(frmMain);
    frmMain->BuildWindow();
    Step(Hook, "correction tables");
    MakeCorrectionTables(Application, ProgramFolder(), frmMain->dbMd->GridTableViewStyleSheetQuarnel);
    // A damaged table is said now; the program starts, and the corrections
    // refuse with the same words until the file is mended.
    for (TfrmCorrectionTable* table : {static_cast<TfrmCorrectionTable*>(frmCZXXZB), static_cast<TfrmCorrectionTable*>(frmZXXZB)})
        if (!table->GetDamage().empty()) NoticeBox(table->DamageNotice(), 'E');

    // The splash shows while the rest is made; no messages run meanwhile,
    // so it is painted here and now.
    Step(Hook, "splash");
    auto* splash = new TfrmSPLASH(Application);
    splash->labInfo->SetCaption("初始化程序...");
    splash->Show();
    splash->Repaint();
    Step(Hook, "dialogs");
    std::unique_ptr<TWindowDialogs> dialogs = Make ? Make(Application) : std::make_unique<TWindowDialogs>(Application);
    SetProgramDialogs(dialogs.get());
    // Nothing may keep the dialogs installed once they are gone.
    auto uninstall = guard::on_failure([] { SetProgramDialogs(nullptr); });
    Step(Hook, "splash hidden");
    splash->Hide();
    delete splash;
    return dialogs;
}

int RunProgramBlock(const TStartStepHook& Hook)
{
    // Each step taken is undone on the way back, last first, whether the
    // loop ended or a step failed: the windows are freed while the
    // libraries they stand on still live (StopProgramLibrary frees them
    // first), then the libraries stop, the dialogs go, then the stand-ins.
    Step(Hook, "stand-ins");
    RegisterStandIns();
    auto unregister = guard::on_exit([] { UnregisterStandIns(); });
    Step(Hook, "library");
    StartProgramLibrary();
    std::unique_ptr<TWindowDialogs> dialogs;
    auto stop = guard::on_exit([&] {
        SetProgramDialogs(nullptr);
        StopProgramLibrary();
        dialogs.reset();
    });
    dialogs = MakeProgramWindows({}, Hook);
    // A start-up that found the program folder unusable has said so and
    // asked to end: the loop is not entered and the program fails.
    const bool refused = Application->GetTerminated();
    Step(Hook, "loop");
    if (!refused) Application->Run();
    return refused ? 1 : 0;
}
