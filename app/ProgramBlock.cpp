#include "app/ProgramBlock.h"

#include "app/Shared.h"
#include "app/UnitMain.h"
#include "boreholes/UnitTJDT.h"
#include "platform/controls/StdCtrls.h"

std::unique_ptr<TWindowDialogs> MakeProgramWindows(const TProgramDialogsMaker& Make)
{
    Application->Title = "洛凡[Lorvane]  - 2011";
    Application->CreateForm(frmMain);
    frmMain->BuildWindow();
    MakeCorrectionTables(Application, ProgramFolder());

    // The splash shows while the rest is made; no messages run meanwhile,
    // so it is painted here and now.
    auto* splash = new TfrmSPLASH(Application);
    splash->labInfo->SetCaption("初始化程序...");
    splash->Show();
    splash->Repaint();
    std::unique_ptr<TWindowDialogs> dialogs = Make ? Make(Application) : std::make_unique<TWindowDialogs>(Application);
    SetProgramDialogs(dialogs.get());
    splash->Hide();
    delete splash;
    return dialogs;
}
