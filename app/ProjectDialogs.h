#pragma once
// The project chooser and the new-project window. The chooser lists the
// project folders and answers the one the user opened or created; making
// the folder a project and opening it stay with the main window.

#include "app/MainDialogs.h"

class TfrmMain;
class TButton;
class TEdit;
class TcxComboBox;
class TcxShellListView;

class TfrmWorkInfo : public TOKCancelDialog {
public:
    explicit TfrmWorkInfo(TComponent* AOwner);
    // mrOk with the folder made for the new project, or mrCancel. A name in
    // use or one the file system refuses is told and the window stays.
    int Execute(TfrmMain& Main, String& Folder);
    TEdit* edtWorkName;
    TcxComboBox* cmboxCompany;
    TcxComboBox* cmboxPhase;

private:
    void butOKClick();
    TfrmMain* FMain = nullptr;
    String FFolder;
};

class TfrmSelectWork : public TForm {
public:
    explicit TfrmSelectWork(TComponent* AOwner);
    // Lists the project folders; mrOk with the folder opened (OK or a double
    // click on one selected folder) or made (New), or mrCancel.
    int Execute(TfrmMain& Main, String& Folder);
    TcxShellListView* cxShellListView1;
    TButton* butNew;
    TButton* butOK;
    TButton* butDelete;   // kept hidden

private:
    void OpenSelected();
    void NewProject();
    TfrmMain* FMain = nullptr;
    String FFolder;
};
