#pragma once
// The windows around the main window: the splash at start, the about window,
// the progress window of the long commands, and the one implementation of
// the program's dialogs that shows real windows (the program block installs
// it; tests of the logic script the dialogs instead).

#include "app/ProgramDialogs.h"
#include "platform/controls/Forms.h"

class TLabel;
class TProgressBar;
class TfrmInputSectionName;
class TfrmAddPoint;
class TfrmAddCliff;
class TfrmSetJD;
class TfrmSetplotLayer;
class TfrmExportSet;
class TfrmInportData;

// The program's picture, drawn over R: the splash and the about window show it.
void DrawProgramPicture(TCanvas* Canvas, const TRect& R);

class TfrmSPLASH : public TForm {
public:
    explicit TfrmSPLASH(TComponent* AOwner);
    TLabel* labInfo;
};

// Any click on it closes it; it frees itself when it closes.
class TfrmAbout : public TForm {
public:
    explicit TfrmAbout(TComponent* AOwner);
    TLabel* labVersion;
};

// Shown without waiting, centred on the main window, without system
// buttons; it refuses to close until its command is finished.
class TfrmProgress : public TForm {
public:
    explicit TfrmProgress(TComponent* AOwner);
    // Shows State's texts and gauge now (no messages are handled meanwhile).
    void ShowState(const TProgressState& State);
    TLabel* labTitleMain;
    TLabel* labTitle;
    TProgressBar* progress;

private:
    // The texts last painted: a step that changes none of them and leaves
    // the window and its bar nothing to paint is not painted.
    TProgressState FShown;
    bool FShownTexts = false;
};

class TWindowDialogs : public TProgramDialogs {
public:
    // Makes the windows that live for the whole run, owned by Owner, in the
    // order the program makes them.
    explicit TWindowDialogs(TComponent* Owner);
    int SelectWork(TfrmMain& Main, String& Folder) override;
    int InputSectionName(TfrmMain& Main) override;
    int SetJD(TfrmMain& Main, TSetJDValues& Values) override;
    int AddPoint(TfrmMain& Main) override;
    int AddCliff(TfrmMain& Main) override;
    int SetplotLayer(TfrmMain& Main) override;
    int ExportSet(TfrmMain& Main) override;
    int InportData(TfrmMain& Main) override;
    int SetPlot(TfrmMain& Main) override;
    int ManageSection(TfrmMain& Main) override;
    int HandKeyInput(TfrmMain& Main, THandKeyInput& Entry) override;
    void ProgressShow(const TProgressState& State) override;
    void ProgressRepaint(const TProgressState& State) override;
    void ProgressClose(const TProgressState& State) override;

    TfrmInputSectionName* frmInputSectionName;
    TfrmSetplotLayer* frmSetplotLayer;
    TfrmAddPoint* frmAddPoint;
    TfrmAddCliff* frmAddCliff;
    TfrmProgress* frmProgress;
    TfrmExportSet* frmExportSet;
    TfrmAbout* frmAbout;
    TfrmInportData* frmInportData;

private:
    TComponent* FOwner;
};
