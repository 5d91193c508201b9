#pragma once
// The test-hole edit window: the hole's rows are plain members that the
// window's basic-data grid stands for; the readings grid and the chart show
// the scratch table, which holds the readings of the one hole being edited
// until a save copies them back in one transaction. The hole's type, number,
// depth, layers, date, water level and scale are the window's own rows.

#include <memory>
#include <vector>

#include "boreholes/DptScript.h"
#include "platform/controls/Forms.h"

class TDaoTable;
class TDataSet;
class TDataSource;
class TDptCommands;
class TChart;
class TLineSeries;
class TfrmTJDT;
class TToolBar;
class TToolButton;
class TsuiPanel;
class TcxVerticalGrid;
class TcxGrid;
class TcxGridDBTableView;
class TEditRows;

class TfrmDongTan : public TForm {
public:
    // Commands are those that open the window: a save stores into their
    // holes and their items follow it.
    TfrmDongTan(TComponent* AOwner, TDptCommands& Commands);
    ~TfrmDongTan() override;
    TDptCommands& Commands;

    // ---- the rows of the basic-data grid ----
    String gridZKNumber;
    double gridAltitude = 300.0;
    double gridDepth = 0;
    String gridKinds = "超重型重力触探（N120）";
    String gridScale = "1:100";
    TDateTime gridBeginDate;
    String gridLocation;
    double gridGroundwater = 0;
    String gridFcInfo;
    TDptHole Hole() const;
    void ShowHole(const TDptHole& Hole);

    // Save is open while the window holds changes not yet stored: the
    // window's modified flag, shown by its tool button.
    bool GetSaveEnabled() const { return FSaveEnabled; }
    void SetSaveEnabled(bool Value);
    // The file last chosen in the window's open dialog (named by the curve
    // script's error).
    String OpenDialogFileName;

    TDaoTable* dbTest = nullptr;   // the scratch readings
    TDataSource* dsTest = nullptr;
    TChart* Chart = nullptr;       // N (red) and caclN (blue) against Depth
    TLineSeries* SeriesN = nullptr;
    TLineSeries* SeriesCaclN = nullptr;

    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void tbutSaveClick(TObject* Sender);
    bool SaveHole();
    void tbutClearClick(TObject* Sender);
    void tbutConvertClick(TObject* Sender);
    void ToolButton3Click(TObject* Sender);
    void dbTestNewRecord(TDataSet* DataSet);
    void dbTestAfterPost(TDataSet* DataSet);
    void dbTestAfterInsert(TDataSet* DataSet);
    void cxGridDBTableViewTestEditChanged();

    // ---- corrections, statistics, the curve and the workbook ----
    double CorrectionN120(int N, double L);
    double CorrectionN635(int N, double L);
    // Recomputes A and caclN of every scratch reading; false (after saying why) when it could not.
    bool ApplyDptCorrection();
    void CalcDptLayerStatistics();
    void tbutCaclClick(TObject* Sender);
    void tbutStatClick(TObject* Sender);
    void tbutPlotClick(TObject* Sender);
    void WriteDptCurveScript();
    void butToExcelClick(TObject* Sender);
    // The scratch readings in table order.
    std::vector<TDptRow> Readings();

    // ---- the controls (boreholes/DongTanWindow.cpp) ----
    TToolBar* ToolBar1 = nullptr;
    TToolButton *tbutSave = nullptr, *tbutCacl = nullptr, *tbutStat = nullptr, *tbutPlot = nullptr,
                *butToExcel = nullptr, *tbutClear = nullptr, *tbutConvert = nullptr, *ToolButton3 = nullptr;
    TsuiPanel* suiPanel1 = nullptr;
    TcxVerticalGrid* cxVerticalGrid1 = nullptr;
    TcxGrid* cxGridTest = nullptr;
    TcxGridDBTableView* cxGridDBTableViewTest = nullptr;
    // Shows the members in the rows.
    void ShowRows();

private:
    void BuildControls();
    void BuildRows();
    // Puts what is being typed where the handlers read it.
    void PostEdits();
    bool FSaveEnabled = true;
    bool FActivated = false;
    std::unique_ptr<TEditRows> FRows;
};

// The unit's state, set when a window is created.
extern double DptDepthStep, DptNextRodLength, DptLastDepth;
extern String DptEditKey;
// The three test types: super-heavy, heavy, light; their index selects the correction.
const std::vector<String>& DptTestTypes();
extern TfrmDongTan* frmDongTan;
extern TfrmTJDT* frmTJDT;
