#pragma once
// The program's own dialogs and its progress window, reached through one
// interface: the windows implement it, tests script it. Files are chosen
// through the main window's open and save dialogs. The logic behind each
// dialog (what its buttons do to the project) lives with the main window;
// the dialog only gathers the user's answer.

#include "platform/rtl/Exceptions.h"

struct TSetJDValues;
class THandKeyInput;

class TfrmMain;

LORVANE_DECLARE_EXCEPTION(EDialogUnanswered, Exception)

// What the progress window shows while a long command runs.
struct TProgressState {
    String Caption = "取点进程";
    String labTitleMain = "与AutoCAD通讯中，请不要在AutoCAD中输入任何命令！！";
    String labTitle = "正在取点，请稍后...";
    int Max = 100;
    int Position = 0;
    bool Showing = false;
    // Set by the command when its work is done: until then neither the user
    // nor a command may close the window.
    bool Finished = false;
};

class TProgramDialogs {
public:
    virtual ~TProgramDialogs() = default;

    // The project chooser. Answers mrOk with the chosen project folder in
    // Folder (a folder the user picked or the chooser created), or mrCancel.
    virtual int SelectWork(TfrmMain& Main, String& Folder);
    // The section-name dialog over the store's edtSectionName / edtSectionNumber:
    // mrOk or mrCancel; the texts stay as the user left them.
    virtual int InputSectionName(TfrmMain& Main);
    // The section manager: the user opens or deletes stored sections through
    // the store's ManagerOpen and ManagerDelete; mrOk after an opening.
    virtual int ManageSection(TfrmMain& Main);
    // The precision window over Values (read from the registry): mrOk with
    // the values the user confirmed, or mrCancel.
    virtual int SetJD(TfrmMain& Main, TSetJDValues& Values);
    // The map-layer window over Main.frmSetplotLayer: the user ticks the
    // layers and sets the map scale and corrections; mrOk or mrCancel.
    virtual int SetplotLayer(TfrmMain& Main);
    // The add-point dialog over Main.edtPointDist / edtPointH, and the
    // add-cliff dialog over Main.edtCliffPointH / edtPointCliffH.
    virtual int AddPoint(TfrmMain& Main);
    virtual int AddCliff(TfrmMain& Main);
    // The plot wizard over Main.frmSetPlot->Values; it closes with mrOk only
    // after Main.frmSetPlot->butOKClick() answered true.
    virtual int SetPlot(TfrmMain& Main);
    // The export settings window over Main.frmExportSet.
    virtual int ExportSet(TfrmMain& Main);
    // The survey import window: sets Main.InportDataFileName and
    // InportDataLayout; mrOk when the user chose OK.
    virtual int InportData(TfrmMain& Main);
    // The manual entry window over Entry's table; the user types rows,
    // clears, saves and opens files through Entry.
    virtual int HandKeyInput(TfrmMain& Main, THandKeyInput& Entry);

    // The progress window: shown, repainted after a change, closed.
    virtual void ProgressShow(const TProgressState& State) { (void)State; }
    virtual void ProgressRepaint(const TProgressState& State) { (void)State; }
    virtual void ProgressClose(const TProgressState& State) { (void)State; }
};

// The dialogs in use; a program without windows answers none of them.
TProgramDialogs& ProgramDialogs();
// Installs Dialogs (not owned); nullptr puts back the one that answers nothing.
// Answers the one it replaces.
TProgramDialogs* SetProgramDialogs(TProgramDialogs* Dialogs);

// The progress window's state, shared by every long command.
extern TProgressState ProgressWindow;
// Shows it with its current texts and gauge.
void ShowProgress();
// Tells the window that texts or gauge changed (no messages run meanwhile).
void RepaintProgress();
// Closes it when its command is Finished; answers whether it closed.
bool CloseProgress();
