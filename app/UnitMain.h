#pragma once
// The main window. It carries the commands of the whole program; each block
// below belongs to one subsystem, whose folder defines its handlers. The
// window builds no controls of its own here: what its controls show is plain
// state under their names (labels, status texts, each command's enabled
// state), which the window's layout reads and the handlers write.

#include <vector>

#include "platform/controls/Forms.h"

class TDaoTable;
class TDataSet;
class TStringList;

// One menu, navigation or popup item: what the layout shows of it.
struct TCommandItem {
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    int Tag = 0;
};

class TfrmMain : public TForm {
public:
    explicit TfrmMain(TComponent* AOwner);
    ~TfrmMain() override;

    // ==== Window life cycle, message boxes, command state ==================================
    void FormCreate(TObject* Sender);
    void mnuSectionExitClick(TObject* Sender);
    // A box captioned with the application's title. Kind '?' Yes/No/Cancel,
    // 'E' OK with a warning, 'I' OK with information, 'Q' Yes/No with No as
    // default; any other kind shows nothing and answers IDCANCEL.
    int MsgBox(const String& Text, char Kind);
    int AskYesNo(const String& Text);
    int AskYesNoCancel(const String& Text);
    void UpdateCommandState();
    void ResetSection();
    // The soil names, then the rock names, of the program folder's config.ini.
    TStringList* LoadRockSoilNames();

    // What the window shows.
    String labSectionNumber = "未知", labSectionName = "未知", labHandle = "未知", labLayer = "未知",
           labType = "未知", labElevation = "0.00", labLength = "0.00";
    String suiPanel1Caption = "AutoCAD图形文件：未链接";
    String StatusText[3] = {"未链接", "", ""};
    // The point numbers (ID) of the rows selected in the point grid.
    std::vector<int> SelectedPointIDs;

    // Menus.
    TCommandItem mnuChangeDir, mnuWorkInfo, mnuViewSection, mnuViewHistogram, mnuViewDongtan, mnuSectionExit;
    TCommandItem mnuSection, mnuLinkCAD, mnuSelectPline, mnuAutoGet, mnuHandGet, mnuNew, mnuSave, mnuSaveAs,
        mnuManageSection, mnuInputSection, mnuInportData, mnuInportOldType, mnuExportToSec, mnuDataExportText,
        mnuPlot;
    TCommandItem mnuData, mnuDataSort, mnuSectionAutoInsert, mnuAutoFilter, mnuDeleteSelect, mnuDeleteZeroHPoint,
        mnuDataClear, mnuAddCliff, mnuAddPoint, mnuAutoCalcH, mnuDataExportScr;
    TCommandItem mnuTools1;
    TCommandItem mnuOption, mnuOptionSetUnit, mnuOptionSetExport, mnuSetMap, mnuSetPlot, mnuOptionAutoCalcH,
        mnuOptionAutoInsert, mnuOptionAutoAddText, mnuOptionAutoFilter, mnuRegSectionFile;
    TCommandItem mnuList;
    TCommandItem mnuHistogram, mnuDongTan;
    TCommandItem mnuHelpTutorial, mnuHelpAbout, mnuLinkMyWebSite, mnuSendMail;
    // Navigation bar items.
    TCommandItem nbWorkDir, nbWorkInfo, nbWorkViewSection, nbWorkViewHistogram, nbWorkViewDongtan;
    TCommandItem nbSectionLinkCAD, nbSectionSelectLine, nbSectionAutoGetPoint, nbSectionHandGetPoint,
        nbSectionSaveData, nbSectionPlotCAD, nbSectionManage, nbSectionNewFile, nbSectionInput;
    // Popup menu of the point grid.
    TCommandItem mnuPupLookupCad, mnuPupHandInert, mnuPupAddCliff, mnuPupAddPoint, mnupupDeleteSelect;

    // The working tables: GetPoint, the interpolation staging table, the
    // section store, and the scratch query every command may use.
    TDaoTable* tableData = nullptr;
    TDaoTable* tableAutoInsert = nullptr;
    TDaoTable* tableSection = nullptr;
    TDaoTable* dbQuery = nullptr;

    // ==== Project ==========================================================================
    void mnuChangeDirClick(TObject* Sender);
    bool OpenProject();
    // Makes Folder ready to be a project: copies the template database into
    // it when it has none. Answers false (after saying why) when it cannot.
    bool PrepareWorkFolder(const String& Folder);
    // Switches to the section view.
    void mnuViewSectionClick(TObject* Sender);

    // ==== Working point table ==============================================================
    void tableDataNewRecord(TDataSet* DataSet);
    void tableDataAfterDelete(TDataSet* DataSet);
    void cxGrid1DBTableView1EditValueChanged();
    void cxGrid1DBTableView1SelectionChanged();
    bool ClearSectionPoints();
    // The number of rows of GetPoint (0 while it is closed).
    int PointCount();

    // ==== CAD link =========================================================================

    // ==== Boreholes ========================================================================

private:
    void SetDatabases();
};

extern TfrmMain* frmMain;

// Deletes Folder with everything in it; single failures are passed over.
bool DeleteFolderTree(const String& Folder);
// The last folder name of Path ("" for a path without '/').
String LastFolderName(const String& Path);
