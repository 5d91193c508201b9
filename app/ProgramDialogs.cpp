// The dialogs in use and the progress window's state.
#include "app/ProgramDialogs.h"

#include "app/Shared.h"

namespace {

TProgramDialogs NoDialogs;
// Never null: with nothing installed it points at NoDialogs, so ProgramDialogs() can dereference
// it unchecked.
TProgramDialogs* Current = &NoDialogs;

[[noreturn]] void Unanswered(const char* Dialog)
{
    throw EDialogUnanswered(String("No window answers the dialog ") + Dialog);
}

}  // namespace

// The base answers throw instead of returning mrCancel, so a dialog nobody overrides is not
// mistaken for a user's refusal.
int TProgramDialogs::SelectWork(TfrmMain&, String&) { Unanswered("SelectWork"); }
int TProgramDialogs::InputSectionName(TfrmMain&) { Unanswered("InputSectionName"); }
int TProgramDialogs::ManageSection(TfrmMain&) { Unanswered("ManageSection"); }
int TProgramDialogs::SetJD(TfrmMain&, TSetJDValues&) { Unanswered("SetJD"); }
int TProgramDialogs::SetplotLayer(TfrmMain&) { Unanswered("SetplotLayer"); }
int TProgramDialogs::AddPoint(TfrmMain&) { Unanswered("AddPoint"); }
int TProgramDialogs::AddCliff(TfrmMain&) { Unanswered("AddCliff"); }
int TProgramDialogs::ExportSet(TfrmMain&) { Unanswered("ExportSet"); }
int TProgramDialogs::SetPlot(TfrmMain&) { Unanswered("SetPlot"); }
int TProgramDialogs::InportData(TfrmMain&) { Unanswered("InportData"); }
int TProgramDialogs::HandKeyInput(TfrmMain&, THandKeyInput&) { Unanswered("HandKeyInput"); }

TProgramDialogs& ProgramDialogs()
{
    return *Current;
}

TProgramDialogs* SetProgramDialogs(TProgramDialogs* Dialogs)
{
    TProgramDialogs* old = Current == &NoDialogs ? nullptr : Current;
    Current = Dialogs ? Dialogs : &NoDialogs;
    return old;
}

TProgressState ProgressWindow;

void ShowProgress()
{
    // Finished is left as it stands: a command clears it beforehand, or a true from the previous
    // run lets CloseProgress through at once.
    ProgressWindow.Showing = true;
    ProgramDialogs().ProgressShow(ProgressWindow);
}

void RepaintProgress()
{
    ProgramDialogs().ProgressRepaint(ProgressWindow);
}

bool CloseProgress()
{
    // The user may not close it while a command still works; neither may a
    // command that forgot to say it is done.
    if (!ProgressWindow.Finished || !ProgressWindow.Showing) return false;
    // Cleared first, so a repeated call answers false; Finished stays true because the window's
    // close query reads it.
    ProgressWindow.Showing = false;
    ProgramDialogs().ProgressClose(ProgressWindow);
    return true;
}
