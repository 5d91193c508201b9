/*
 * Runs the window in which one dynamic-penetration hole is entered, corrected, summarised, drawn
 * and exported. The commands at the end fill the scratch table dbDongtanDataEdit, open the window
 * on it, and the window works on that copy until SaveHole replaces the stored rows in one
 * transaction. Header values live in the grid members and travel as a TDptHole through Hole and
 * ShowHole. The correction pass writes A and caclN into the scratch rows, and the statistics and
 * the workbook run it first so that they use current values. File-level variables carry the
 * defaults for the next row and the number the hole was opened under.
 */
#include "boreholes/UnitDongTan.h"

#include <algorithm>
#include <cmath>

#include "app/MainHandlers.h"
#include "app/Shared.h"
#include "app/MainHost.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeChecks.h"
#include "boreholes/BoreholeData.h"
#include "boreholes/BoreholeFields.h"
#include "boreholes/EditWindowParts.h"
#include "boreholes/DptCommands.h"
#include "boreholes/DptCorrection.h"
#include "boreholes/UnitTJDT.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/controls/Chart.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/ScopeGuard.h"

// Defaults for the next new reading: dbTestAfterPost records the last posted row and
// dbTestNewRecord continues from it. They outlive the window, so FormCreate resets them.
double DptDepthStep = 0.1, DptNextRodLength = 1.2, DptLastDepth = 0;
// Upper-case number under which the hole was opened or last saved. SaveHole compares the typed
// number with it to tell a plain save from one under another number.
String DptEditKey;
TfrmDongTan* frmDongTan = nullptr;
// Owned by the entry window, which destroys it; ShowDptWindow therefore just clears this pointer.
TfrmTJDT* frmTJDT = nullptr;

const std::vector<String>& DptTestTypes()
{
    // The order carries meaning: TestTypeIndex returns positions in this list, and the code
    // compares them with 0 (N120), 1 (N63.5) and 2 (N10).
    static const std::vector<String> types{"超重型重力触探（N120）", "重型重力触探（N63.5）", "轻型重力触探（N10）"};
    return types;
}

namespace {

// Needs an exact match; any other text gives -1, which callers treat as a type without correction.
int TestTypeIndex(const String& Type)
{
    const auto& types = DptTestTypes();
    auto it = std::find(types.begin(), types.end(), Type);
    return it == types.end() ? -1 : static_cast<int>(it - types.begin());
}

}  // namespace

TfrmDongTan::TfrmDongTan(TComponent* AOwner, TDptCommands& ACommands)
    : TForm(AOwner), Commands(ACommands), gridBeginDate(EncodeDate(2006, 4, 7))
{
    SetCaption("动力触探孔数据");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 816, 578);
    dbTest = new TDaoTable(this);
    dbTest->SetName("dbTest");
    dbTest->SetDatabase(Commands.Host.ProjectData().DB);
    dbTest->SetTableName("dbDongtanDataEdit");
    KeepFieldLooks(*dbTest, "dbDongtanData");
    dbTest->OnNewRecord = [this](TDataSet* D) { dbTestNewRecord(D); };
    dbTest->BeforePost = [](TDataSet* D) { RefuseMissingValues(*D); };
    dbTest->AfterPost = [this](TDataSet* D) { dbTestAfterPost(D); };
    dbTest->AfterInsert = [this](TDataSet* D) { dbTestAfterInsert(D); };
    // A deletion shares the insert handler because both have just one effect, enabling Save.
    dbTest->AfterDelete = [this](TDataSet* D) { dbTestAfterInsert(D); };
    dsTest = new TDataSource(this);
    dsTest->SetDataSet(dbTest);
    Chart = new TChart(this);
    SeriesN = Chart->AddSeries();
    SeriesCaclN = Chart->AddSeries();
    for (TLineSeries* s : {SeriesN, SeriesCaclN}) {
        s->XValues = "Depth";
        s->SetDataSource(dsTest);
    }
    SeriesN->YValues = "N";
    SeriesN->SeriesColor = clRed;
    SeriesCaclN->YValues = "caclN";
    SeriesCaclN->SeriesColor = clBlue;
    BuildControls();
    OnActivate = [this](TObject* S) { FormActivate(S); };
    OnCloseQuery = [this](TObject* S, bool& CanClose) {
        // Posting comes first because the question depends on the Save state, which a posted
        // reading switches on through dbTestAfterPost.
        PostEdits();
        FormCloseQuery(S, CanClose);
    };
    FormCreate(this);
}

void TfrmDongTan::FormCreate(TObject*)
{
    DptDepthStep = 0.1;
    DptNextRodLength = 1.2;
    DptLastDepth = 0;
    if (!dbTest->GetActive()) dbTest->Open();
    // The program block made the correction tables at start; a window made
    // without it (the logic alone) makes them once for all that follow.
    TcxGridTableViewStyleSheet* sheet = Commands.Host.ProjectData().GridTableViewStyleSheetQuarnel;
    // With an application object the tables belong to it and outlast this window, so later windows
    // can use them.
    MakeCorrectionTables(Application ? static_cast<TComponent*>(Application) : this, Commands.Host.Program().Path, sheet);
    frmTJDT = new TfrmTJDT(this, sheet);
    // A newly opened window thus counts as unsaved, even before anything is typed.
    SetSaveEnabled(true);
}

// Only the first activation: the window is activated again whenever a box
// over it closes, by when the number may have been typed over.
void TfrmDongTan::FormActivate(TObject*)
{
    if (FActivated) return;
    FActivated = true;
    // By now ShowDptWindow has filled the window, so this is the number of the hole being edited,
    // or whatever the number field holds for a new one.
    DptEditKey = UpperCase(Trim(gridZKNumber));
}

namespace {

const THeaderMembers<TfrmDongTan, TDptHole>& HoleMembers()
{
    using W = TfrmDongTan;
    using H = TDptHole;
    // One list serves both directions, Gather into a record and Spread back into the window, so a
    // header field added here is both shown and saved.
    static const THeaderMembers<W, H> members{
        std::pair{&W::gridZKNumber, &H::DTNumber},
        std::pair{&W::gridAltitude, &H::Altitude},
        std::pair{&W::gridDepth, &H::Depth},
        std::pair{&W::gridScale, &H::Scale},
        std::pair{&W::gridBeginDate, &H::TestDate},
        std::pair{&W::gridLocation, &H::Coordinate},
        std::pair{&W::gridGroundwater, &H::Groundwater},
        std::pair{&W::gridKinds, &H::TestType},
        std::pair{&W::gridFcInfo, &H::FcInfo}};
    return members;
}

}  // namespace

TDptHole TfrmDongTan::Hole() const
{
    TDptHole h = HoleMembers().Gather(*this);
    // The number alone is trimmed; the other members are passed on as they were typed.
    h.DTNumber = Trim(h.DTNumber);
    return h;
}

void TfrmDongTan::ShowHole(const TDptHole& h)
{
    HoleMembers().Spread(h, *this);
    ShowRows();
}

// ---- readings --------------------------------------------------------------------------------

void TfrmDongTan::dbTestNewRecord(TDataSet* DataSet)
{
    // The step is chosen anew for each row, so a changed test type takes effect at the next one.
    // N10 gives 0.1; the other types, and an unknown one, give 0.3.
    DptDepthStep = TestTypeIndex(gridKinds) == 2 ? 0.1 : 0.3;
    DataSet->FieldByName("L")->SetAsFloat(DptNextRodLength);
    // Depths are kept to the millimetre: steps added up in binary fractions
    // would put a reading a hair below the layer bottom it was taken at,
    // and out of that layer's statistics.
    DataSet->FieldByName("Depth")->SetAsFloat(std::round((DptLastDepth + DptDepthStep) * 1000) / 1000);
}

void TfrmDongTan::dbTestAfterPost(TDataSet* DataSet)
{
    // This is the row posted last, not the deepest: after a correction to an earlier reading, the
    // next new row continues from that one.
    DptNextRodLength = DataSet->FieldByName("L")->GetAsFloat();
    DptLastDepth = DataSet->FieldByName("Depth")->GetAsFloat();
    SetSaveEnabled(true);
}

void TfrmDongTan::dbTestAfterInsert(TDataSet*) { SetSaveEnabled(true); }

void TfrmDongTan::cxGridDBTableViewTestEditChanged() { SetSaveEnabled(true); }

std::vector<TDptRow> TfrmDongTan::Readings()
{
    std::vector<TDptRow> rows;
    if (!dbTest->GetActive()) return rows;
    // Settles a pending edit first, so that the row being typed is among the readings. The walk
    // then moves the cursor, which is why the controls are detached, and ends on the first row.
    dbTest->CheckBrowseMode();
    dbTest->DisableControls();
    auto enable = guard::on_exit([this] { dbTest->EnableControls(); });
    for (dbTest->First(); !dbTest->GetEOF(); dbTest->Next()) {
        TDptRow r;
        r.L = dbTest->FieldByName("L")->GetAsFloat();
        r.Depth = dbTest->FieldByName("Depth")->GetAsFloat();
        r.N = dbTest->FieldByName("N")->GetAsInteger();
        r.A = dbTest->FieldByName("A")->GetAsFloat();
        r.caclN = dbTest->FieldByName("caclN")->GetAsFloat();
        r.BeyondTable = DptBeyondTable(dbTest->FieldByName("A")->GetAsVariant());
        rows.push_back(r);
    }
    dbTest->First();
    return rows;
}

// ---- save, clear, convert, close -------------------------------------------------------------

bool TfrmDongTan::SaveHole()
{
    // Saves in three stages: settle which stored hole is meant, write header and readings in one
    // transaction, then bring the window's state into line. True means the hole is stored; each
    // refusal, including a "no" to overwriting, answers false and so keeps the window open when
    // closing.
    String number = Trim(gridZKNumber);
    if (number.empty()) {
        NoticeBox("错误：无法保存钻孔数据！\r\r必须填写钻孔编号！", 'E');
        return false;
    }
    bool isNew = false;
    // An unchanged number, ignoring case, updates its hole without a question: "zk1" typed over
    // key "ZK1" is the same hole. Another number is looked up; if absent a record is appended, if
    // present the user must agree to overwrite it, and its stored spelling is used from then on.
    if (UpperCase(number) != DptEditKey) {
        try {
            const String stored = StoredNumber(Commands.Host.ProjectData().DB, "Dongtan", "DTNumber", number);
            isNew = stored.empty();
            if (!isNew) {
                number = stored;
                if (ConfirmBox("注意：编号为 " + number + " 的探孔已存在！\r\r是/否覆盖替换为当前输入的数据！") != IDYES)
                    return false;
            }
        } catch (const Exception& e) {
            NoticeBox("错误：无法保存探孔！\r\r描述：" + e.Message, 'E');
            return false;
        }
    }
    TDaoTable& d = *Commands.dbDongtan;
    try {
        // Has to precede the SQL below, which copies the scratch table and would miss a row still
        // being edited.
        dbTest->CheckBrowseMode();
        InTransaction(Commands.Host.ProjectData().DB, [&] {
            if (!d.GetActive()) d.Open();
            if (isNew) {
                d.Append();
                d.FieldByName("DTNumber")->SetAsString(number);
            } else {
                d.First();
                if (!LocateNumber(d, "DTNumber", number)) throw Exception("找不到编号为 " + number + " 的探孔！");
                d.Edit();
            }
            // Without this a failure after Append or Edit would leave the shared header table in
            // edit state. Quietly keeps an error in Cancel from replacing the one to be reported.
            auto cancel = guard::on_failure([&d] { Quietly([&d] { d.Cancel(); }); });
            WriteDptHeader(d, Hole());
            RefuseMissingValues(d);
            d.Post();
            const String n = SqlText(number);
            // The order matters: the old rows go first, then the scratch rows are stamped with the
            // number, then copied. New readings get no number when they are entered, so copying
            // before stamping would store them without their hole.
            ExecStatements(Commands.Host.StatementQuery(),
                           {"Delete * From dbDongtanData Where DTNumber=" + n, "Update dbDongtanDataEdit Set DTNumber=" + n,
                            "Insert INTO dbDongtanData SELECT * FROM dbDongtanDataEdit Order By Depth"});
        });
    } catch (const Exception& e) {
        Quietly([&d] { Reread(d); });
        NoticeBox("错误：无法修改钻孔！\r\r描述：" + e.Message, 'E');
        return false;
    }
    // The stamping was done by SQL behind the back of this open table, so it is read again.
    Quietly([this] { Reread(*dbTest); });
    // From now on this is the window's own hole, and saving it again asks no overwrite question.
    DptEditKey = UpperCase(number);
    SetSaveEnabled(false);
    // A new hole can be edited and deleted at once.
    Commands.UpdateDptCommands();
    return true;
}

void TfrmDongTan::tbutSaveClick(TObject*) { SaveHole(); }

void TfrmDongTan::tbutClearClick(TObject*)
{
    if (ConfirmBox("你确定真的要清除探孔：" + Trim(gridZKNumber) + "的所有试验数据吗？") != IDYES) return;
    try {
        // Clears the scratch rows alone; the stored readings stay until the next save. The table
        // is closed while SQL empties it, and reopened to show the result.
        dbTest->Close();
        ExecStatements(Commands.Host.StatementQuery(), {"Delete * From dbDongtanDataEdit"});
        dbTest->Open();
        SetSaveEnabled(true);
    } catch (const Exception& e) {
        NoticeBox(e.Message, 'E');
    }
}

void TfrmDongTan::tbutConvertClick(TObject*)
{
    if (ConfirmBox("是否需要将重型动力触探数据转换为超重型动力触探数据！\r\r准备将锤击数按55.5%~62.5%进行折减") != IDYES)
        return;
    try {
        dbTest->CheckBrowseMode();
        for (dbTest->First(); !dbTest->GetEOF(); dbTest->Next()) {
            const int n = dbTest->FieldByName("N")->GetAsInteger();
            dbTest->Edit();
            // Counts above 9 are multiplied by 0.555, the others by 0.625: 20 gives 11.1 and
            // becomes 11, 8 becomes 5. In the default rounding mode a half goes to the even
            // number, so 4 gives 2.5 and becomes 2. The count is overwritten, so a second run
            // reduces it again: 20, 11, 6.
            dbTest->FieldByName("N")->SetAsInteger(static_cast<int>(std::nearbyint(n * (n > 9 ? 0.555 : 0.625))));
            dbTest->Post();
        }
    } catch (const Exception& e) {
        Quietly([this] { dbTest->Cancel(); });
        NoticeBox(e.Message, 'E');
    }
}

void TfrmDongTan::ToolButton3Click(TObject*) { Close(); }

// Unsaved readings are not lost without a word: the question is the
// borehole window's, and only a save that succeeded lets the window go.
void TfrmDongTan::FormCloseQuery(TObject*, bool& CanClose)
{
    CanClose = MayCloseEditWindow(GetSaveEnabled(), [this] { return SaveHole(); });
}

// ---- corrections and statistics ---------------------------------------------------------------

double TfrmDongTan::CorrectionN120(int N, double L) { return ::CorrectionN120(frmCZXXZB->Table(), N, L); }

// The :: is needed: without it the name would find this two-argument member and the call would not
// compile.
double TfrmDongTan::CorrectionN635(int N, double L) { return ::CorrectionN635(frmZXXZB->Table(), N, L); }

// Fills A and caclN for each scratch row from its N, its rod length L and the hole's test type.
// Answers false after a notice has been shown, so callers stop or clear old results without a
// message of their own.
bool TfrmDongTan::ApplyDptCorrection()
{
    TCursorScope hourglass(crHourGlass);
    dbTest->DisableControls();
    auto enable = guard::on_exit([this] { dbTest->EnableControls(); });
    try {
        dbTest->CheckBrowseMode();
        const int type = TestTypeIndex(gridKinds);
        // The tables are read once a pass; a missing one fails the pass by name.
        TDptCorrectionTable table;
        // A table is fetched only for the type that needs it, so a light hole can be processed
        // without either.
        if (type == 0) table = frmCZXXZB->Table();
        if (type == 1) table = frmZXXZB->Table();
        for (dbTest->First(); !dbTest->GetEOF(); dbTest->Next()) {
            const int n = dbTest->FieldByName("N")->GetAsInteger();
            const double l = dbTest->FieldByName("L")->GetAsFloat();
            // A light hole, or one of no known type, is not corrected.
            const double a = type == 0 ? ::CorrectionN120(table, n, l) : type == 1 ? ::CorrectionN635(table, n, l) : 1.0;
            dbTest->Edit();
            dbTest->FieldByName("A")->SetAsFloat(a);
            // The product is kept unrounded: A = 0.9 with N = 12 gives 10.8. An uncorrected hole
            // has A = 1, so caclN equals N.
            dbTest->FieldByName("caclN")->SetAsFloat(a * n);
            dbTest->Post();
        }
        dbTest->First();
    } catch (const EDptCorrection& e) {
        // This handler stands before the general one so that the correction's own message is shown
        // without the general wording.
        Quietly([this] { dbTest->Cancel(); });
        NoticeBox(e.Message, 'E');
        return false;
    } catch (const Exception& e) {
        Quietly([this] { dbTest->Cancel(); });
        NoticeBox("错误，无法进行校正计算，请检查数据的正确性！\r\r描述：" + e.Message, 'E');
        return false;
    }
    return true;
}

// Groups the readings by the layer bottoms in gridFcInfo and hands the result to the statistics
// window without showing it. It does not correct anything itself, so the correction pass has to
// come first.
void TfrmDongTan::CalcDptLayerStatistics()
{
    TCursorScope wait(crSQLWait);
    // Every scratch reading counts, saved or not.
    const std::vector<TDptReading> readings = ReadDptReadings(*dbTest);
    frmTJDT->ShowStatistics(DptLayerStatistics(readings, SplitOnBlanks(Trim(gridFcInfo))));
}

void TfrmDongTan::tbutCaclClick(TObject*)
{
    // The result is not needed: a failed pass has already given its notice, and the chart is
    // redrawn from the rows either way.
    ApplyDptCorrection();
    Chart->RefreshData();
}

void TfrmDongTan::tbutStatClick(TObject*)
{
    {
        // Lives in an inner block so that the wait cursor is gone before the modal statistics
        // window opens.
        TCursorScope wait(crSQLWait);
        const std::vector<TDptRow> rows = Readings();
        if (rows.empty()) {
            NoticeBox("当前没有可用于统计的动探数据！", 'E');
            return;
        }
        if (rows.size() == 1) {
            NoticeBox("一个动探数据无法参与统计分析！", 'E');
            return;
        }
        const double last = rows.back().Depth;
        const std::vector<String> bottoms = SplitOnBlanks(Trim(gridFcInfo));
        const double lastBottom = bottoms.empty() ? 0 : TextToFloatOrZero(bottoms.back());
        // Three depths must agree within 0.01: the header's, the last reading's and the last layer
        // bottom's. Readings down to 12.0 with bottoms "3.5 12" and a header depth of 12.3 are
        // refused. An empty layer list counts as bottom 0.
        if (std::fabs(gridDepth - last) > 0.01 || std::fabs(lastBottom - last) > 0.01) {
            NoticeBox("数据错误\r\r地质分层中的最大深度与触探深度表格中的最大深度不相等！", 'E');
            return;
        }
        // After a failed pass the old results would pass for current ones.
        if (ApplyDptCorrection()) CalcDptLayerStatistics();
        else frmTJDT->ShowStatistics({});
    }
    frmTJDT->ShowModal();
}

// ---- curve script and workbook -----------------------------------------------------------------

void TfrmDongTan::tbutPlotClick(TObject*)
{
    if (!dbTest->GetActive() || dbTest->IsEmpty()) {
        NoticeBox("当前没有可以绘制的动探数据！", 'E');
        return;
    }
    WriteDptCurveScript();
}

void TfrmDongTan::WriteDptCurveScript()
{
    try {
        const std::vector<String> lines =
            DptCurveScript(Hole(), Readings(), SplitOnBlanks(Trim(gridFcInfo)), Commands.Host.Program().Path, Commands.Host.ProjectTexts().Text1);
        // The file name is fixed, so each run replaces the script of the one before, whichever
        // hole it was for.
        SaveScriptFile(lines, ScriptFolder() + "动探曲线脚本.scr");
    } catch (const Exception&) {
        ::MessageBox(nullptr, "错误的数据文件格式" + OpenDialogFileName + "！", "错误", MB_OK | MB_ICONWARNING);
        return;
    }
    NoticeBox("动探数据文件成果曲线已生成！\r\r请在AutoCAD中运行位于程序目录:" + ScriptFolder() + "\r\r下的脚本程序：动探曲线脚本.scr",
              'I');
}

void TfrmDongTan::butToExcelClick(TObject*)
{
    if (!dbTest->GetActive() || dbTest->IsEmpty()) {
        NoticeBox("当前没有可以导出的动探数据！", 'E');
        return;
    }
    Variant excel;
    if (!AttachSpreadsheet(excel)) {
        NoticeBox("错误，当前系统未安装Excel程序！", 'E');
        return;
    }
    TCursorScope hourglass(crHourGlass);
    // Run here so that the exported A and caclN match the counts, rod lengths and test type now in
    // the window.
    if (!ApplyDptCorrection()) return;
    try {
        // Hidden while the sheet is being filled; ShowSpreadsheet at the end is reached after
        // success and failure alike.
        excel.Put("Visible", false);
        excel.Get("Workbooks").Call("Add", {Variant(Commands.Host.Program().Path + "DongTan.xlt")});
        FillDptWorkbook(excel.Get("ActiveSheet"), Hole(), Readings(), SplitOnBlanks(Trim(gridFcInfo)));
        const String file = SaveWorkbookInProject(excel, Commands.Host.ProjectFolder(), Trim(gridZKNumber) + "动探试验");
        // An empty name means no file was written, and then no success notice is given.
        if (!file.empty()) NoticeBox("操作完成！所有数据均已导出到文件：\r\r" + file, 'I');
    } catch (const Exception& e) {
        DiscardWorkbook(excel);
        NoticeBox("错误，程序无法将数据导出为Excel文件！\r\r描述：" + e.Message, 'E');
    }
    ShowSpreadsheet(excel);
}

// ---- the commands that open it ----------------------------------------------------------------

namespace {

void ShowDptWindow(TDptCommands& Commands, const std::function<void(TfrmDongTan&)>& Fill)
{
    std::unique_ptr<TfrmDongTan> w(new TfrmDongTan(Application, Commands));
    frmDongTan = w.get();
    // Declared after the window, so it runs before the window is destroyed and the global pointers
    // do not outlast what they point to.
    auto forget = guard::on_exit([] {
        frmDongTan = nullptr;
        frmTJDT = nullptr;
    });
    // Must come before ShowModal: the first activation takes the opened number from the fields
    // filled here.
    Fill(*w);
    w->ShowModal();
}

}  // namespace

void TDptCommands::mnuDongtanAddClick(TObject*)
{
    try {
        // Emptied before the window is made, because its constructor opens this table.
        ExecStatements(Host.StatementQuery(), {"Delete * From dbDongtanDataEdit"});
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法新建探孔！\r\r描述：" + e.Message, 'E');
        return;
    }
    ShowDptWindow(*this, [](TfrmDongTan&) {});
}

void TDptCommands::mnuDongtanEditClick(TObject*)
{
    if (!dbDongtan->GetActive() || dbDongtan->IsEmpty()) {
        Host.MsgBox("当前没有可供修改的钻孔数据！", 'I');
        return;
    }
    TDptHole hole;
    try {
        // Header and readings are fetched before any window exists, so a failure here ends the
        // command with a notice and nothing opened. The header is kept in a local record until the
        // window can show it.
        hole = ReadDptHeader(*dbDongtan);
        ExecStatements(Host.StatementQuery(), {"Delete * From dbDongtanDataEdit",
                                             "Insert INTO dbDongtanDataEdit Select * FROM dbDongtanData Where DTNumber=" +
                                                 SqlText(hole.DTNumber) + " Order By Depth"});
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法修改钻孔！\r\r描述：" + e.Message, 'E');
        return;
    }
    ShowDptWindow(*this, [&](TfrmDongTan& w) { w.ShowHole(hole); });
}
