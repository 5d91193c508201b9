#pragma once
// The survey import window: the file's layout, the file (chosen through the
// open dialog behind the path's button) and a preview of its lines. The
// import itself is the main window's.

#include "app/MainDialogs.h"

class TfrmMain;
class TLabel;
class TButton;
class TOpenDialog;
class TcxRadioGroup;
class TcxButtonEdit;
class TcxMemo;

class TfrmInportData : public TOKCancelDialog {
public:
    explicit TfrmInportData(TComponent* AOwner);
    // Shows the last choices; on OK the main window takes the file and the
    // layout. Answers mrOk or mrCancel.
    int Execute(TfrmMain& Main);
    // The path's button: a file chosen in the open dialog is shown with its lines.
    void edtPathPropertiesButtonClick();

    TLabel* labTitle;
    TcxRadioGroup* cxRadioKinds;
    TcxButtonEdit* edtPath;
    TcxMemo* memFile;
    TOpenDialog* OpenDialog1;
};
