// The main window's life cycle, its message boxes, the command-state rules
// and the reset of the working section.
#include "app/UnitMain.h"

#include <type_traits>

#include "app/MainHandlers.h"
#include "app/SetPlot.h"
#include "app/Shared.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/DptCommands.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "cad/SectionPlot.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "section/PointProcessing.h"
#include "section/SectionPoint.h"
#include "section/SectionStore.h"

// Builds the main window's objects, answers message boxes and decides which commands are enabled.
// The constructor makes the point tables first, then the helper objects, which get the window as
// their host and are wired together by callbacks. FormCreate then makes the database module and
// hands its database to the tables, so nothing here can reach data before it has run.
// UpdateCommandState derives the enabled state from three facts: the number of points, the link to
// the drawing program and the grid selection. On closing, FormCloseQuery may ask about unsaved
// changes before FormClose stores the options and empties GetPoint.
TfrmMain* frmMain = nullptr;

namespace {

// Owner frees the table, so the raw pointers kept to it are never deleted by hand. An empty
// TableName leaves the table unbound, as for dbQuery, which is given its statements through
// ExecSQL.
TDaoTable* NewMainTable(TComponent* Owner, const char* Name, const char* TableName)
{
    auto* t = new TDaoTable(Owner);
    t->SetName(Name);
    if (TableName[0]) t->SetTableName(TableName);
    return t;
}

// An open dialog insists on an existing file; a save dialog asks before
// it replaces one.
template <typename Dialog>
Dialog* NewFileDialog(TComponent* Owner, const char* Name, const char* Title, const char* Filter, const char* Ext)
{
    auto* d = new Dialog(Owner);
    d->SetName(Name);
    d->Title = Title;
    d->Filter = Filter;
    d->DefaultExt = Ext;
    d->Options.Include(std::is_same_v<Dialog, TSaveDialog> ? ofOverwritePrompt : ofFileMustExist);
    return d;
}

}  // namespace

TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner)
{
    SetName("frmMain");
    // Disabled in the layout until code enables them.
    for (TCommandItem* item : {&mnuPupHandInert, &mnuPupAddCliff, &mnuPupAddPoint, &mnupupDeleteSelect, &mnuWorkInfo})
        item->SetEnabled(false);
    // The borehole and test-hole menus and their views show: hidden, half
    // of the program could not be reached.
    for (TCommandItem* item : {&mnuWorkInfo, &mnuInportOldType, &mnuExportToSec, &mnuTools1, &mnuRegSectionFile, &N10})
        item->SetVisible(false);
    // Items that belong to no navigation group never show.
    nbSectionInput.SetVisible(false);
    SetCommandsChecked({&mnuOptionAutoFilter, &mnuOptionAutoCalcH}, true);

    // Both tables must exist before the helpers below: these receive the window as host, and its
    // Points() and StatementQuery() dereference tableData and dbQuery.
    tableData = NewMainTable(this, "tableData", "GetPoint");
    tableData->OnNewRecord = [this](TDataSet* D) { tableDataNewRecord(D); };
    tableData->AfterDelete = [this](TDataSet* D) { tableDataAfterDelete(D); };
    dbQuery = NewMainTable(this, "dbQuery", "");
    Boreholes = std::make_unique<TBoreholeCommands>(*this);
    TestHoles = std::make_unique<TDptCommands>(this, *this);
    // The order follows the constructor arguments: Capture and Plotter take *Link, and Processing
    // takes both *Link and *Capture, so moving one of them up would dereference an empty
    // unique_ptr.
    Link = std::make_unique<TCadLink>(this, *this);
    Capture = std::make_unique<TSectionCapture>(*this, *Link);
    Plotter = std::make_unique<TSectionPlotter>(*this, *Link);
    Processing = std::make_unique<TPointProcessing>(this, *this, *Link, *Capture);
    Store = std::make_unique<TSectionStore>(this, *this);
    // A lost link switches capture off at once, and a finished capture enables the plot command
    // directly, without waiting for the next UpdateCommandState.
    Link->OnLinkLost = [this] { Capture->SetCaptureEnabled(false); };
    Capture->OnCaptured = [this] { Plotter->mnuPlot.SetEnabled(true); };

    // A filter alternates descriptions and patterns separated by '|', so this dialog offers two
    // choices, *.lvd and *.sec. The save dialogs add their default extension to a name typed
    // without one.
    OpenDialogSection = NewFileDialog<TOpenDialog>(this, "OpenDialogSection", "导入剖面数据文件",
                                                   "旧版洛凡数据文件格式(*.lvd)|*.lvd|旧版洛凡数据文件格式(*.sec)|*.sec", "");
    SaveDialogSection = NewFileDialog<TSaveDialog>(this, "SaveDialogSection", "保存剖面数据",
                                                   "洛凡数据文件(*.lvd)|*.lvd", "lvd");
    SaveDialogTxt = NewFileDialog<TSaveDialog>(this, "SaveDialogTxt", "剖面数据导出...", "文本文件(*.txt)|*.txt", "txt");

    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    tableData->AfterOpen = [this](TDataSet*) { ApplyDisplayFormats(); };
    // The window keeps its own copy of the default visibility, so that toggling a column does not
    // alter the shared PointGridColumns table.
    for (int i = 0; i < PointGridColumnCount; ++i) ColumnVisible[i] = PointGridColumns[i].Visible;
}

TfrmMain::~TfrmMain()
{
    // Reset here because the body runs before any member is destroyed; left to the members'
    // reverse order, the wizard would outlive the helper objects declared after it.
    frmSetPlot.reset();
    if (frmMain == this) frmMain = nullptr;
}

TDaoDatabase* TfrmMain::DB() const
{
    return dbMd->DB;
}

// Needs dbMd, Processing, Store and TestHoles to exist already, since each is dereferenced without
// a check.
void TfrmMain::SetDatabases()
{
    for (TDaoTable* t : {tableData, Processing->tableAutoInsert, Store->tableSection, dbQuery}) t->SetDatabase(dbMd->DB);
    TestHoles->SetDatabase(dbMd->DB);
}

// ---- life cycle ----------------------------------------------------------------------------

void TfrmMain::FormCreate(TObject*)
{
    // Title and path come first: MsgBox captions its boxes with the title, and the file check
    // below and LoadRockSoilNames build their paths from ProgramInfo.Path.
    ProgramInfo.Title = Application ? Application->Title : String();
    ProgramInfo.Path = ProgramFolder();
    if (!FileExists(ProgramInfo.Path + "data.mdb")) {
        MsgBox("丢失应用程序必须的数据文件data.mdb，无法启动程序！\r\r请重新安装程序", 'E');
        if (Application) Application->Terminate();
    }
    if (!DirectoryExists(ProjectsFolder()) && !ForceDirectories(ProjectsFolder())) {
        MsgBox("无法建立应用程序必须的数据目录\r\r程序将中止运行\r\r请检查你是否有访问此计算机目录的权利！", 'E');
        if (Application) Application->Terminate();
    }
    dbMd = new TdbMd(Application);
    SetDatabases();
    for (TCommandItem* item : {&mnuSection, &mnuData, &mnuOption, &mnuList, &mnuViewHistogram, &mnuViewSection,
                               &mnuViewDongtan, &Boreholes->mnuHistogram, &TestHoles->mnuDongTan, &nbWorkViewHistogram, &nbWorkViewDongtan,
                               &nbWorkViewSection, &Link->nbSectionLinkCAD, &nbWorkInfo})
        item->SetEnabled(false);
    Boreholes->RockSoilNames.reset(LoadRockSoilNames());
    SetWindowState(wsMaximized);
}

// The caller owns the list; FormCreate hands it to Boreholes->RockSoilNames. Keys count from 1, so
// Count=2 under SOIL reads NAME1 and NAME2 before ROCK is begun. A missing Count reads as 0 and
// adds nothing, while a missing name adds an empty entry and keeps the later positions.
TStringList* TfrmMain::LoadRockSoilNames()
{
    auto* names = new TStringList;
    TCursorScope hourglass(crHourGlass);
    try {
        TIniFile ini(ProgramInfo.Path + "config.ini");
        for (const char* section : {"SOIL", "ROCK"}) {
            const int count = ini.ReadInteger(section, "Count", 0);
            for (int i = 1; i <= count; ++i) names->Add(ini.ReadString(section, "NAME" + IntToStr(i), ""));
        }
    } catch (const Exception&) {
        // An unreadable list leaves the names read so far: the borehole
        // windows still work, with fewer names to pick from.
    }
    return names;
}

void TfrmMain::FormCloseQuery(TObject*, bool& CanClose)
{
    CanClose = true;
    // Unchanged sections and sections without points close without a question; otherwise the
    // answer from Store decides whether the window may close.
    if (!OpenSection.Modified || PointCount() == 0) return;
    CanClose = Store->AskSaveBeforeGoingOn();
}

void TfrmMain::FormClose(TObject*, TCloseAction& Action)
{
    // Stands outside the try block, so the options are saved whatever happens to the database
    // below.
    SaveOptions();
    if (mnuChangeDir.Tag == 1) {
        try {
            // The table is closed before its rows are deleted, and the deletion is committed
            // before the connection is dropped.
            tableData->Close();
            dbMd->DB->BeginTrans();
            dbQuery->ExecSQL("DELETE  * FROM GetPoint");
            dbMd->DB->CommitTrans();
            dbMd->DB->Disconnect();
            frmSetPlot.reset();
            PlotSettings.CustomTable.reset();
        } catch (const Exception&) {
            // The program ends either way; the next opening empties the table.
        }
    }
    Action = caFree;
}

void TfrmMain::mnuSectionExitClick(TObject*)
{
    Close();
}

// ---- message boxes ---------------------------------------------------------------------------

int TfrmMain::MsgBox(const String& Text, char Kind)
{
    UINT flags = 0;
    switch (Kind) {
    // No default button is named, so Enter answers Yes. AskYesNoCancel shows the same three
    // buttons but makes Cancel the default.
    case '?': flags = MB_YESNOCANCEL | MB_ICONQUESTION; break;
    case 'E': flags = MB_OK | MB_ICONWARNING; break;
    case 'I': flags = MB_OK | MB_ICONINFORMATION; break;
    case 'Q': flags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2; break;
    default: return IDCANCEL;
    }
    return MessageBox(nullptr, Text, ProgramInfo.Title, flags);
}

int TfrmMain::AskYesNo(const String& Text)
{
    return MessageBox(nullptr, Text, ProgramInfo.Title, MB_YESNO | MB_ICONQUESTION);
}

int TfrmMain::AskYesNoCancel(const String& Text)
{
    return MessageBox(nullptr, Text, ProgramInfo.Title, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3);
}

// ---- command state ---------------------------------------------------------------------------

int TfrmMain::PointCount()
{
    // A closed table counts as empty, so callers need not check whether a project is open before
    // asking.
    return tableData->GetActive() ? tableData->GetRecordCount() : 0;
}

void TfrmMain::UpdateCommandState()
{
    // With one point and a link, looking up in the drawing is enabled but plotting is not. With
    // two points, interpolation is enabled even without a link, and plotting once linked.
    const int rows = PointCount();
    const bool empty = rows == 0, many = rows > 1, linked = Link->CadLinked;
    const bool selected = !SelectedPointIDs.empty();
    // The handle is read from the table's current row, so an empty table gives an empty string
    // instead of a read without a row.
    Capture->CurrentSectionHandle =
        empty ? String() : TPointFields(*tableData, {pcCurrentSection}).Read().CurrentSection;
    SetCommandsEnabled({&Capture->mnuSelectPline, &Capture->nbSectionSelectLine}, linked);
    SetCommandsEnabled({&Capture->mnuPupLookupCad, &Plotter->nbSectionPlotCAD}, !empty && linked);
    Plotter->mnuPlot.SetEnabled(many && linked);
    Processing->mnuSectionAutoInsert.SetEnabled(many);
    for (TCommandItem* item : {&Store->nbSectionSaveData, &Store->mnuSave, &Store->mnuSaveAs, &mnuDataClear,
                               &mnuDataExportText, &Processing->mnuDataSort, &mnuDataExportScr, &mnuExportToSec, &mnuAddPoint, &mnuAddCliff,
                               &mnuPupAddCliff, &mnuPupAddPoint, &Processing->mnuAutoCalcH, &Processing->mnuAutoFilter,
                               &mnuDeleteZeroHPoint})
        item->SetEnabled(!empty);
    SetCommandsEnabled({&mnupupDeleteSelect, &mnuDeleteSelect}, selected);
}

void TfrmMain::ResetSection()
{
    // Points, capture and selection are cleared before UpdateCommandState, which reads the row
    // count and SelectedPointIDs; called earlier, it would leave commands enabled for the old
    // section.
    ClearSectionPoints();
    OpenSection.PointCounter = 0;
    OpenSection.Modified = false;
    Capture->SetCaptureEnabled(false);
    SelectedPointIDs.clear();
    UpdateCommandState();
    // The chain runs from right to left. TShownText's assignment copies only the text and keeps
    // each label's own OnChange, so each label whose text differs informs its own control.
    labSectionNumber = labSectionName = labHandle = labLayer = labType = "未知";
    labElevation = labLength = "0.00";
}
