#pragma once
// The manual entry window: a tool bar (new, open, save, close), the bearing
// of the current row above the entry grid, and the grid where rows of
// chainage and elevation are typed. What the table does with them is the
// entry's (app/HandKeyInput.h).

#include "platform/controls/Forms.h"

class THandKeyInput;
class TDataSource;
class TcxGridTableViewStyleSheet;
class TLabel;
class TOpenDialog;
class TSaveDialog;
class TToolBar;
class TToolButton;
class TdxDBEdit;
class TcxGrid;
class TcxGridDBTableView;

class TfrmHandKeyInput : public TForm {
public:
    // Its grid shows in the looks of Sheet, the data module's.
    TfrmHandKeyInput(TComponent* AOwner, TcxGridTableViewStyleSheet* Sheet);
    // Over Entry's table until it closes.
    int Execute(THandKeyInput& Entry);
    void tbutClearClick();
    void tbutOpenClick();
    void tbutSaveClick();
    void tbutCLoseClick();

    TToolBar* ToolBar1;
    TToolButton* tbutClear;
    TToolButton* tbutOpen;
    TToolButton* tbutSave;
    TToolButton* tbutCLose;
    TLabel* labSectionAngle;
    TdxDBEdit* edtSectionAngle;
    TcxGrid* cxGrid1;
    TcxGridDBTableView* cxGrid1DBTableView1;
    TDataSource* DataSource1;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

private:
    THandKeyInput* FEntry = nullptr;
};
