#pragma once
// The test holes' work in the main window: their table, their commands
// (add, edit, delete, clear all, the exchange files) with the state of the
// menu and navigation items that run them, and the view over them. The main
// window builds it, binds its items to these commands and offers it its
// message boxes and statement dataset through TMainHost.

#include "app/CommandItem.h"
#include "platform/rtl/System.h"

class TComponent;
class TDaoDatabase;
class TDaoTable;
class TDataSet;
class TDataSource;
class TMainHost;
class TObject;
class TWinControl;
class TcxGrid;
class TcxGridDBTableView;

class TDptCommands {
public:
    // Its datasets and the view's components belong to Owner (the main window).
    TDptCommands(TComponent* Owner, TMainHost& Host);
    TDptCommands(const TDptCommands&) = delete;
    TDptCommands& operator=(const TDptCommands&) = delete;

    TMainHost& Host;
    TDaoTable* dbDongtan = nullptr;      // Dongtan, the test holes
    TDaoTable* dbDPTTest = nullptr;      // every reading
    // Both datasets work on the project's database.
    void SetDatabase(TDaoDatabase* Database);

    // The test-hole menu and navigation group, and their items.
    TCommandItem mnuDongTan, bgDongTan;
    TCommandItem nbDongtanAdd, nbDongtanDel, nbDongtanEdit, nbDongtanInport;
    TCommandItem mnuDongtanDel, mnuDongtanEdit, mnuDongtanClear;
    TCommandItem mnuDongtanAdd, mnuDPTExport, mnuDPTInport;
    void UpdateDptCommands();

    void mnuDongtanAddClick(TObject* Sender);
    void mnuDongtanEditClick(TObject* Sender);
    void mnuDongtanDelClick(TObject* Sender);
    void mnuDongtanClearClick(TObject* Sender);
    // A hole and its readings go in one transaction, opened before the hole
    // is deleted and ended after its readings are.
    String DeletedDptNumber;
    bool DptDeleteOpen = false;          // the delete's transaction is open
    void dbDongtanBeforeDelete(TDataSet* DataSet);
    void dbDongtanAfterDelete(TDataSet* DataSet);
    void dbDongtanDeleteFailed();

    // The exchange file of one test hole.
    void mnuDPTExportClick(TObject* Sender);
    void mnuDPTInportClick(TObject* Sender);
    // Whether the import replaces a stored hole of the file's number.
    bool ImportReplaceExisting = false;
    // 0 new, 1 replace (agreed), 2 failed, 3 the replacement declined.
    int ConfirmDptImport(const String& Number);
    bool ImportDtdFile(const String& FileName);

    // The view over the test holes, on Page (boreholes/DataViews.cpp).
    void BuildView(TComponent* Owner, TWinControl* Page);
    // Opens the holes for the view when they are closed; their controls hear them.
    void OpenView();
    TDataSource* DataSourceDongtan = nullptr;
    TcxGrid* cxGrid3 = nullptr;
    TcxGridDBTableView* cxGrid3DBTableView1 = nullptr;
};
