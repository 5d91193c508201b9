#pragma once
// The section manager: the stored sections in a read-only grid, newest
// first; Open (or a double click) picks the focused one, Delete asks and
// deletes it, Exit closes. What opening and deleting do is the section
// store's (ManagerOpen, ManagerDelete).

#include "platform/controls/Forms.h"

class TSectionStore;
class TButton;
class TDataSource;
class TcxGridTableViewStyleSheet;
class TcxGrid;
class TcxGridDBTableView;

class TfrmManageSection : public TForm {
public:
    // Its grid shows in the looks of Sheet, the data module's.
    TfrmManageSection(TComponent* AOwner, TcxGridTableViewStyleSheet* Sheet);
    // Over Store.tableSection, open while it shows: mrOk after an opening,
    // else mrCancel.
    int Execute(TSectionStore& Store);
    void butOpenClick();
    void butDeleteClick();

    TcxGrid* cxGrid1;
    TcxGridDBTableView* cxGrid1DBTableView1;
    TDataSource* dsSection;
    TButton* butDelete;
    TButton* butOpen;
    TButton* butExit;

private:
    // The ID of the focused section; -1 when none is focused.
    int FocusedID() const;
    void ButtonsUpdate();
    TSectionStore* FStore = nullptr;
};
