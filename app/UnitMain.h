#pragma once
// The main window. It carries the commands of the whole program; each block
// below belongs to one subsystem. The work of the section's points, the
// store, capture, the link, the plot, boreholes and test holes is done by
// objects of section/, cad/ and boreholes/ the window builds; its handlers
// for their commands run them, one line each. What its controls show is state
// under their names (labels, status texts, each command's enabled state),
// which the handlers write; the controls, made by BuildWindow, are told every
// change. Without them (the logic alone) the state is all there is.

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/CommandItem.h"
#include "app/MainHost.h"
#include "app/SectionTypes.h"
#include "app/Settings.h"
#include "app/ShownText.h"
#include "platform/controls/Forms.h"
#include "platform/ole/Variant.h"

class TDaoDatabase;
class TdbMd;
class TBoreholeCommands;
class TCadLink;
class TDaoTable;
class TDptCommands;
class TPointProcessing;
class TSectionStore;
class TSectionCapture;
class TSectionPlotter;
class TSetPlotWizard;
class THandKeyInput;
class TDataSet;
class TOpenDialog;
class TSaveDialog;
class TStringList;
class TCustomIniFile;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TStatusBar;
class TPanel;
class TSplitter;
class TdxNavBar;
class TLabel;
class TcxPageControl;
class TcxTabSheet;
class TCheckBox;
class TChart;
class TDataSource;
class TcxGrid;
class TcxGridDBTableView;
class TcxGridDBColumn;

// One item of the column menu: ticked while its grid column shows.
struct TColumnMenuItem {
    String Caption;
    String Name;
    int Tag = 0;
    bool Checked = false;
};

class TfrmMain : public TForm, public TSectionHost {
public:
    explicit TfrmMain(TComponent* AOwner);
    ~TfrmMain() override;

    // ==== Window life cycle, message boxes, command state ==================================
    void FormCreate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void mnuSectionExitClick(TObject* Sender);
    // A box captioned with the application's title. Kind '?' Yes/No/Cancel,
    // 'E' OK with a warning, 'I' OK with information, 'Q' Yes/No with No as
    // default; any other kind shows nothing and answers IDCANCEL.
    int MsgBox(const String& Text, char Kind) override;
    int AskYesNo(const String& Text) override;
    int AskYesNoCancel(const String& Text) override;
    void UpdateCommandState() override;
    void ResetSection() override;
    // The soil names, then the rock names, of the program folder's config.ini.
    TStringList* LoadRockSoilNames();

    // What the window shows.
    TShownText labSectionNumber = "未知", labSectionName = "未知", labHandle = "未知", labLayer = "未知",
               labType = "未知", labElevation = "0.00", labLength = "0.00";
    TShownText suiPanel1Caption = "AutoCAD图形文件：未链接";
    TShownText StatusText[3] = {"未链接", "", ""};
    // The point numbers (ID) of the rows selected in the point grid.
    std::vector<int> SelectedPointIDs;

    // Menus.
    TCommandItem mnuProject, mnuChangeDir, mnuWorkInfo, mnuViewSection, mnuViewHistogram, mnuViewDongtan, mnuSectionExit;
    TCommandItem mnuSection, mnuInputSection, mnuInportData, mnuInportOldType, mnuExportToSec, mnuDataExportText;
    TCommandItem mnuData, mnuDeleteSelect, mnuDeleteZeroHPoint, mnuDataClear, mnuAddCliff, mnuAddPoint,
        mnuDataExportScr;
    TCommandItem mnuTools1;
    TCommandItem mnuOption, mnuOptionSetUnit, mnuOptionSetExport, mnuSetPlot, mnuOptionAutoCalcH,
        mnuOptionAutoInsert, mnuOptionAutoAddText, mnuOptionAutoFilter, mnuRegSectionFile;
    TCommandItem mnuList;
    TCommandItem mnuHelp, mnuHelpTutorial, mnuHelpAbout, mnuLinkMyWebSite, mnuSendMail, N10;
    // Navigation bar items.
    TCommandItem nbWorkDir, nbWorkInfo, nbWorkViewSection, nbWorkViewHistogram, nbWorkViewDongtan;
    TCommandItem nbSectionInput;
    // Popup menu of the point grid.
    TCommandItem mnuPupHandInert, mnuPupAddCliff, mnuPupAddPoint, mnupupDeleteSelect;

    // The working tables: GetPoint and the scratch query every command may use.
    TDaoTable* tableData = nullptr;
    TDaoTable* dbQuery = nullptr;
    TDaoTable& StatementQuery() override { return *dbQuery; }
    // The project's data module, made as the window is created (owned by the application).
    TdbMd* dbMd = nullptr;
    TdbMd& ProjectData() const override { return *dbMd; }
    // The open project's texts, which the borehole logs and test-hole curves print.
    TrecWorkInfo WorkInfo;
    const TrecWorkInfo& ProjectTexts() const override { return WorkInfo; }
    // The open project's folder, no trailing '/'; set once a project opened.
    String WorkDir;
    const String& ProjectFolder() const override { return WorkDir; }
    TProgramInfo ProgramInfo;
    const TProgramInfo& Program() const override { return ProgramInfo; }

    // ==== Project ==========================================================================
    void mnuChangeDirClick(TObject* Sender);
    bool OpenProject();
    // Makes Folder ready to be a project: copies the template database into
    // it when it has none. Answers false (after saying why) when it cannot.
    bool PrepareWorkFolder(const String& Folder);
    // The project chooser's rules. The new-project window enables its OK for
    // a name that is not "未命名" and not blank.
    static bool WorkInfoNameAccepted(const String& Name);
    // A chainage before the section's start is told and refused: true when refused.
    bool AddPointDistRefused(double Dist);
    // Makes the folder of a new project under the program's Data folder and
    // answers it in Folder; false (after saying why) when the project exists
    // or its folder cannot be made. WorkDir changes only when it opens.
    bool CreateProjectFolder(const String& Name, String& Folder);
    // Deletes a project folder after the user confirms; the open project is
    // refused. Answers whether it was deleted.
    bool DeleteProject(const String& Folder);
    // Switches to the section view.
    void mnuViewSectionClick(TObject* Sender);
    // The view the page control shows: 0 sections, 1 boreholes, 2 penetration tests.
    int ActiveView = 0;
    void SetActiveView(int View);
    TDaoDatabase* DB() const override;

    // ==== Section store ====================================================================
    // The working section: its stored row, whether it changed, its last point number.
    TOpenSection OpenSection;
    TOpenSection& Section() override { return OpenSection; }
    // Saving, loading, the manager and a new section: their commands, items
    // and the section-name dialog's texts. Each handler here runs the
    // command of the same name there.
    std::unique_ptr<TSectionStore> Store;
    void mnuSaveClick(TObject* Sender);
    void mnuSaveAsClick(TObject* Sender);
    void mnuNewClick(TObject* Sender);
    void mnuManageSectionClick(TObject* Sender);
    int InputSectionName() override;
    int ManageSection() override;

    // ==== Settings =========================================================================
    TSetJDValues frmSetJD;                     // the precision values last confirmed or read
    // The point precision frmSetJD chooses, in effect since SetJD.
    TPointPrecision FPrecision;
    const TPointPrecision& Precision() const override { return FPrecision; }
    TSetplotLayerValues frmSetplotLayer;
    TExportSetValues frmExportSet;
    // The open section's plot settings; the wizard, made with each project, edits them.
    TPlotSettings PlotSettings;
    const TRecSetPlotInfo& PlotInfo() const override { return PlotSettings.Info; }
    TPlotSettings& SectionPlotSettings() override { return PlotSettings; }
    std::unique_ptr<TSetPlotWizard> frmSetPlot;
    void SetJD();
    void mnuOptionSetUnitClick(TObject* Sender);
    void mnuOptionSetExportClick(TObject* Sender);
    // Shows the plot wizard with the current settings; its OK copies them back.
    void mnuSetPlotClick(TObject* Sender);
    void LoadOptions();
    void SaveOptions();
    void ToggleOption(TCommandItem& Item);
    void mnuOptionAutoCalcHClick(TObject*) { ToggleOption(mnuOptionAutoCalcH); }
    void mnuOptionAutoInsertClick(TObject*) { ToggleOption(mnuOptionAutoInsert); }
    void mnuOptionAutoAddTextClick(TObject*) { ToggleOption(mnuOptionAutoAddText); }
    void mnuOptionAutoFilterClick(TObject*) { ToggleOption(mnuOptionAutoFilter); }
    void BuildColumnMenu();
    void ToggleGridColumn(TColumnMenuItem& Item);
    bool ColumnVisible[PointGridColumnCount] = {};
    std::vector<TColumnMenuItem> mnuListItems;
    // The file dialogs: old section files are opened and saved, the text
    // export saved. Each save dialog starts in its folder of the settings.
    TOpenDialog* OpenDialogSection = nullptr;
    TSaveDialog* SaveDialogSection = nullptr;
    TSaveDialog* SaveDialogTxt = nullptr;
    // The two save dialogs: the folder each starts in, and the file last chosen ("" while unused).
    String SaveDialogSectionInitialDir, SaveDialogSectionFileName;
    String SaveDialogTxtInitialDir, SaveDialogTxtFileName;

    // ==== Working point table ==============================================================
    void tableDataNewRecord(TDataSet* DataSet);
    void tableDataAfterDelete(TDataSet* DataSet);
    void cxGrid1DBTableView1EditValueChanged();
    void cxGrid1DBTableView1SelectionChanged();
    bool ClearSectionPoints() override;
    // The number of rows of GetPoint (0 while it is closed).
    int PointCount() override;

    // ==== Point-table processing =============================================================
    // The sort, the interpolation, the filter, the elevation fill and the
    // typing by layer: their commands and items. Each handler here runs the
    // command of the same name there.
    std::unique_ptr<TPointProcessing> Processing;
    void SortData() override;
    bool InterpolateContourPoints() override;
    void FilterPoints() override;
    void CalcMissingElevations() override;
    bool ClassifyPointsByLayer() override;
    void mnuDataSortClick(TObject* Sender);
    void mnuSectionAutoInsertClick(TObject* Sender);
    void mnuPupAutoInsertClick(TObject* Sender);
    void mnuAutoFilterClick(TObject* Sender);
    void mnuAutoCalcHClick(TObject* Sender);

    // ==== Point-table edit commands ========================================================
    // The add-point and add-cliff dialogs' values.
    double edtPointDist = 0, edtPointH = 0;
    double edtCliffPointH = 0, edtPointCliffH = 0;
    void mnuAddPointClick(TObject* Sender);
    void mnuAddCliffClick(TObject* Sender);
    void mnuDeleteSelectClick(TObject* Sender);
    void mnuDeleteZeroHPointClick(TObject* Sender);
    void mnuDataClearClick(TObject* Sender);

    // ==== Help ==============================================================================
    // The tutorial shipped with the program, the maker's page and a mail to
    // the maker, each handed to the desktop; the about window.
    void mnuHelpTutorialClick(TObject* Sender);
    void mnuLinkMyWebSiteClick(TObject* Sender);
    void mnuSendMailClick(TObject* Sender);
    void mnuHelpAboutClick(TObject* Sender);
    void N10Click(TObject*) {}
    // Shows or hides the chart of the points above the point grid.
    void chkPreviewSectionClick(TObject* Sender);

    // ==== The window's controls ==============================================================
    // Made by BuildWindow (the program's window; the logic needs none of them):
    // each command item shows on its menu item, each shown text on its label.
    void BuildWindow();
    void BuildPreview();
    TMainMenu* MainMenu1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* ColumnMenu = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TdxNavBar* nbMain = nullptr;                // the navigation bar
    TSplitter* Splitter1 = nullptr;
    TcxPageControl* PageControl1 = nullptr;
    TcxTabSheet* cxTabSheet1 = nullptr;
    TcxTabSheet* cxTabSheet2 = nullptr;
    TcxTabSheet* cxTabSheet3 = nullptr;
    TPanel* suiPanel1 = nullptr;
    TcxGrid* cxGrid1 = nullptr;                 // the point grid over GetPoint
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    TDataSource* dsData = nullptr;              // GetPoint, for the point grid
    TCheckBox* chkPreviewSection = nullptr;
    TPanel* suiPanelPlot = nullptr;             // the preview, hidden at start
    TChart* DBChart1 = nullptr;
    TDataSource* dsPreview = nullptr;           // the points, for the chart while it shows
    std::vector<TLabel*> HeaderLabels;          // in the order of the header's rows
    // The column menu shows mnuListItems again.
    void ColumnMenuChanged();
    void BuildPointGrid();
    // The point grid's column of a field of GetPoint.
    TcxGridDBColumn* PointGridColumn(const String& FieldName) const;
    // The point grid shows the columns ColumnVisible says.
    void ShowPointGridColumns();
    // The point grid's editors show the precision settings' formats.
    void ShowPointGridFormats();
    // SelectedPointIDs takes the rows the grid has selected.
    void PointGridSelectionChanged();
    void cxGrid1DBTableView1MemoPropertiesButtonClick(TObject* Sender, int AButtonIndex);

    // ==== Survey import, exports, legacy files, manual entry ================================
    // The import window's choices: the file and its layout (0 azimuth,
    // chainage, elevation; 1 azimuth, spacing, elevation; 2 X, Y, elevation).
    String InportDataFileName, InportDataInitialDir;
    int InportDataLayout = 0;
    void InportDataFormCreate();
    void mnuInportDataClick(TObject* Sender);
    // Replaces GetPoint by the points of a survey file; false (after the
    // message) when the file cannot be read, GetPoint then unchanged.
    bool ReadInportData(const String& FileName, int Layout);
    // The text of a survey file, decoded from the system code page; raises
    // when it cannot be read or is far larger than any survey.
    static String ReadSurveyText(const String& FileName);
    String ExportTextContent();
    String TerrainScriptContent();
    void mnuDataExportTextClick(TObject* Sender);
    void mnuDataExportScrClick(TObject* Sender);
    void ImportLegacySection(const String& FileName);
    void ExportLegacySection(const String& FileName);
    void mnuInportOldTypeClick(TObject* Sender);
    void mnuExportToSecClick(TObject* Sender);
    void mnuRegSectionFileClick(TObject* Sender);
    void mnuInputSectionClick(TObject* Sender);
    // Whether the manual entry table holds rows to import.
    bool HandKeyInputHasRows();

    // ==== Section line, capture, link and plot ===============================================
    // The link to the drawing program, capture along the section line and
    // the section drawing: their commands, items and state. Each handler
    // here runs the command of the same name there.
    std::unique_ptr<TCadLink> Link;
    std::unique_ptr<TSectionCapture> Capture;
    std::unique_ptr<TSectionPlotter> Plotter;
    void mnuLinkCADClick(TObject* Sender);
    void AcadDocument1BeginClose(TObject* Sender);
    void mnuSetMapClick(TObject* Sender);
    void N26Click(TObject* Sender);
    void mnuSelectPlineClick(TObject* Sender);
    void mnuAutoGetClick(TObject* Sender);
    void mnuHandGetClick(TObject* Sender);
    void mnuPupLookupCadClick(TObject* Sender);
    void mnuPlotClick(TObject* Sender);

    // What the section's objects need of the window.
    TDaoTable& Points() override { return *tableData; }
    void ActivateMain() override;
    TSectionTexts Texts() override;
    TProcessingOptions ProcessingOptions() const override;
    TSetplotLayerValues& MapLayers() override { return frmSetplotLayer; }
    void ShowMapLayers() override;
    bool EnsureSectionNamed() override;
    bool ConfirmPlotSettings() override;
    String SectionTitleName() const override;
    String SectionTitleNumber() const override;

    // ==== Boreholes ========================================================================
    // The boreholes' work: their commands, view and exchange files. Each
    // handler here runs the command of the same name there.
    std::unique_ptr<TBoreholeCommands> Boreholes;
    void mnuHistogramClearAllClick(TObject* Sender);
    void mnuHistogramCalcClick(TObject* Sender);
    void mnuHistogramPlotClick(TObject* Sender);
    void mnuHistogramAddClick(TObject* Sender);
    void mnuHistogramEditClick(TObject* Sender);
    void mnuHistogramDelClick(TObject* Sender);
    void mnuHistogramExportClick(TObject* Sender);
    void mnuHistogramInportClick(TObject* Sender);
    void mnuHistogramExportTestClick(TObject* Sender);
    // The point grid's Memo button: a borehole picked for the current point.
    void PickBoreholeForPoint();

    // ==== Penetration tests ================================================================
    // The test holes' work: their table, commands and view. Each handler
    // here runs the command of the same name there.
    std::unique_ptr<TDptCommands> TestHoles;
    void mnuDongtanAddClick(TObject* Sender);
    void mnuDongtanEditClick(TObject* Sender);
    void mnuDongtanDelClick(TObject* Sender);
    void mnuDongtanClearClick(TObject* Sender);
    void mnuDPTExportClick(TObject* Sender);
    void mnuDPTInportClick(TObject* Sender);

    // ==== Data views =======================================================================
    // The section view's group; the borehole and test-hole groups are theirs.
    TCommandItem bgSection;
    void mnuViewHistogramClick(TObject* Sender);
    void mnuViewDongtanClick(TObject* Sender);
    // The borehole view and the test-hole view, made by BuildWindow.
    void BuildDataViews();

private:
    void BuildSectionView();
    void SetDatabases();
    void OpenTables(const String& Folder);
    void ApplyDisplayFormats();
    void CancelPointEdit();
    // Appends one row to GetPoint in a transaction of its own; Fill sets its columns.
    void AppendPoint(const std::function<void(TDataSet*)>& Fill);
};

extern TfrmMain* frmMain;

// Deletes Folder with everything in it; single failures are passed over.
bool DeleteFolderTree(const String& Folder);
// The last folder name of Path ("" for a path without '/').
String LastFolderName(const String& Path);
