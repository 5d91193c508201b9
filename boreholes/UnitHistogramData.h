#pragma once
// The borehole edit window. Its header rows are plain members that the
// window's basic-data grid stands for; the five detail grids show the
// scratch tables, which hold the rows of the one borehole being edited until
// a save copies them back in one transaction.

#include <memory>
#include <vector>

#include "boreholes/BoreholeGrids.h"
#include "boreholes/LogScript.h"
#include "platform/controls/Forms.h"

class TBoreholeCommands;
class TDaoTable;
class TDataSet;
class TToolBar;
class TToolButton;
class TWinControl;
class TcxPageControl;
class TcxTabSheet;
class TcxVerticalGrid;
class TcxGridDBTableView;
class TcxCustomRow;
class TcxEditorRowProperties;
class TEditRows;

class TfrmHistogramData : public TForm {
public:
    // Commands are those that open the window: a save goes through their
    // statement dataset and their items follow it; the plot button runs
    // their log command.
    TfrmHistogramData(TComponent* AOwner, TBoreholeCommands& Commands);
    ~TfrmHistogramData() override;
    TBoreholeCommands& Commands;

    // ---- the rows of the basic-data grid ----
    String gridZKNumber;
    double gridAltitude = 300.0;
    String gridStructure;
    double gridDepth = 0;
    String gridScale = "1:100";
    String gridPlotNumber;
    TDateTime gridBeginDate = 0, gridFinishDate = 0;
    String gridLocation, gridCoordinate = "X = ? , Y = ?";
    String gridKinds = "硬质合金钻头", gridAngle = "垂直地面", gridGroundwater;
    TDateTime gridObservationDate = 0;
    bool gridFlagHaveRock = true;
    double gridBedrock = 0, gridXXX = 0, gridXX = 0, gridX = 0;
    // The rows as a header record, and the other way round.
    TBoreholeHeader Header() const;
    void ShowHeader(const TBoreholeHeader& Header);

    // ---- toolbar and grids ----
    // Save is open while the window holds changes not yet stored: the
    // window's modified flag, shown by its tool button.
    bool GetSaveEnabled() const { return FSaveEnabled; }
    void SetSaveEnabled(bool Value);
    TToolButton* tbutSave = nullptr;
    bool tbutShowRQDDown = true;
    bool RQDLengthVisible = true;   // the core-run grid's RQD column
    std::vector<String> FCNameItems;   // the strata grid's name list

    // The scratch tables the grids show.
    TDaoTable* dbBedInfoEdit = nullptr;
    TDaoTable* dbRQDEdit = nullptr;
    TDaoTable* dbSPTEdit = nullptr;
    TDaoTable* dbSampleEdit = nullptr;
    TDaoTable* dbHydrologyEdit = nullptr;

    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void tbutSaveClick(TObject* Sender);
    // The save: true when the borehole was stored.
    bool SaveBorehole();
    void tbutClearClick(TObject* Sender);
    void tbutCancelClick(TObject* Sender);
    void tbutPlotClick(TObject* Sender);
    void tbutShowRQDClick(TObject* Sender);
    void dbBedInfoNewRecord(TDataSet* DataSet);
    // Any row's value changed (the structure row has none).
    void gridZKNumberEditPropertiesEditValueChanged(TObject* Sender);
    void gridBeginDateEditPropertiesEditValueChanged(TObject* Sender);

    // ---- the controls (boreholes/HistogramWindow.cpp) ----
    TToolBar* ToolBar1 = nullptr;
    TToolButton *tbutPlot = nullptr, *tbutClear = nullptr, *tbutCancel = nullptr, *tbutShowRQD = nullptr;
    TcxPageControl* cxPageControl1 = nullptr;
    TcxVerticalGrid* cxVerticalGrid1 = nullptr;
    TcxGridDBTableView *cxGridBedInfoView = nullptr, *cxGridRQDView = nullptr, *cxGridSPTView = nullptr,
                       *cxGridSampleView = nullptr, *cxGridHydrologyView = nullptr;
    // Shows the members in the rows.
    void ShowRows();

private:
    void BuildControls();
    void BuildRows();
    TcxGridDBTableView* AddDetailGrid(TcxTabSheet* Page, const String& Name, TDaoTable* Table, const String& Looks,
                                      const std::vector<TGridColumn>& Columns);
    static TcxCustomRow* RowOf(TcxEditorRowProperties* Row);
    // Puts what is being typed where the handlers read it.
    void PostEdits();
    std::unique_ptr<TEditRows> FRows;
    TcxEditorRowProperties* FBeginDateRow = nullptr;
    TDaoTable* Scratch(const char* Name, const char* Table);
    void SetLayerThicknesses();
    bool FSaveEnabled = true;
    bool FActivated = false;
};

// The trimmed number being saved (the stored spelling once found), and the
// upper-case number of the borehole the window shows as saved.
extern String EditBoreholeNumber, EditBoreholeKey;
extern TfrmHistogramData* frmHistogramData;
