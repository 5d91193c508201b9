#pragma once
// The boreholes' work in the main window: their commands (add, edit,
// delete, clear all, the list, the log, the exchange files and the
// hydrological-test sheet) with the state of the menu and navigation items
// that run them, the view over them, and the borehole picked for a point.
// The main window builds it, binds its items to these commands and offers it
// its message boxes and statement dataset through TMainHost.

#include <memory>

#include "app/CommandItem.h"
#include "platform/rtl/System.h"

class TComponent;
class TCustomIniFile;
class TDaoTable;
class TDataSource;
class TMainHost;
class TObject;
class TStringList;
class TWinControl;
class TcxGrid;
class TcxGridDBTableView;
enum class TLogLayout;

class TBoreholeCommands {
public:
    explicit TBoreholeCommands(TMainHost& Host);
    ~TBoreholeCommands();
    TBoreholeCommands(const TBoreholeCommands&) = delete;
    TBoreholeCommands& operator=(const TBoreholeCommands&) = delete;

    TMainHost& Host;
    // The soil names, then the rock names, the main window reads at its
    // creation: the edit window offers them, the log knows their hatches.
    std::unique_ptr<TStringList> RockSoilNames;

    // The borehole menu and navigation group, and their items.
    TCommandItem mnuHistogram, bgHistogram;
    TCommandItem nbHistogramAdd, nbHistogramDel, nbHistogramEdit, nbHistogramCalc, nbHistogramPlotCAD;
    TCommandItem mnuHistogramDel, mnuHistogramEdit, mnuHistogramCalc, mnuHistogramPlot;
    TCommandItem mnuHistogramAdd, mnuHistogramClearAll, mnuHistogramInport, mnuHistogramExport, mnuHistogramExportTest;
    void UpdateBoreholeCommands();

    void mnuHistogramClearAllClick(TObject* Sender);
    void mnuHistogramCalcClick(TObject* Sender);
    void mnuHistogramPlotClick(TObject* Sender);
    // The log command's body for one layout: checks, the target drawing, the
    // scale and frame, the script.
    void PlotLog(TLogLayout Layout);
    // The edit window for a new borehole, and for the current one.
    void mnuHistogramAddClick(TObject* Sender);
    void mnuHistogramEditClick(TObject* Sender);
    void mnuHistogramDelClick(TObject* Sender);
    // The point grid's Memo button: a borehole picked for the current point
    // of Points (the section's points).
    void PickBoreholeForPoint(TDaoTable& Points);

    // Exchange files and the hydrological-test sheet.
    // Whether the import replaces a stored borehole of the file's number.
    bool ImportReplaceExisting = false;
    void mnuHistogramExportClick(TObject* Sender);
    void mnuHistogramInportClick(TObject* Sender);
    void mnuHistogramExportTestClick(TObject* Sender);
    // 1 go on, 0 skip, 2 failed.
    int ConfirmBoreholeImport(const String& Number);
    // One file each, in one transaction: true on success.
    bool ImportHdbFile(TCustomIniFile& Ini, const String& Number);
    bool ImportZhuFile(TCustomIniFile& Ini, const String& Number);

    // The view over the boreholes with their strata, on Page (boreholes/DataViews.cpp).
    void BuildView(TComponent* Owner, TWinControl* Page);
    // Opens the boreholes and the strata for the view when they are closed;
    // the boreholes' controls hear them.
    void OpenView();
    TDataSource* DataSourceHistogram = nullptr;
    TcxGrid* cxGrid2 = nullptr;
    TcxGridDBTableView* cxGrid2DBTableView1 = nullptr;
};
