// Manual point entry.
#include "app/HandKeyInput.h"

#include <memory>

#include "app/MainHandlers.h"
#include "app/ProgramDialogs.h"
#include "app/Quietly.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "section/PointTable.h"
#include "section/SectionPoint.h"
#include "section/SectionStore.h"

// These outlive each THandKeyInput: a new entry finds its number again from the table, but goes on
// from the azimuth and elevation posted in the one before.
int HandKeyNextNumber = 1;
double HandKeyLastAzimuth = 0, HandKeyLastElevation = 0;

THandKeyInput::THandKeyInput(TComponent* Owner, TDaoDatabase* Database, const TPointPrecision& Precision)
    : Precision(Precision)
{
    DaoTable1 = new TDaoTable(Owner);
    DaoTable1->SetDatabase(Database);
    DaoTable1->SetTableName("HandKeyInput");
    // The handlers capture this, so the table must not outlive the entry; the destructor deletes
    // it. They are set before Open so that they serve from the first row on.
    DaoTable1->OnNewRecord = [this](TDataSet* D) { DaoTable1NewRecord(D); };
    DaoTable1->AfterInsert = [this](TDataSet* D) { DaoTable1AfterInsert(D); };
    DaoTable1->BeforePost = [this](TDataSet* D) { DaoTable1BeforePost(D); };
    DaoTable1->AfterPost = [this](TDataSet* D) { DaoTable1AfterPost(D); };
    DaoTable1->AfterDelete = [this](TDataSet* D) { DaoTable1AfterDelete(D); };
    DaoTable1->OnPostError = [this](TDataSet* D, EDatabaseError& E, TDataAction& Action) {
        DaoTable1PostError(D, E.Message);
        Action = daAbort;
    };
    // A failure here does not leave the constructor: the object stands with GridEnabled false, and
    // the entry window shows its grid disabled.
    try {
        DaoTable1->Open();
        DaoTable1->Last();
        HandKeyNextNumber = NextFree();
    } catch (const Exception& E) {
        GridEnabled = false;
        NoticeBox("错误：无法添加测量断面！\r\r描述：" + E.Message, 'E');
    }
}

THandKeyInput::~THandKeyInput()
{
    delete DaoTable1;
}

// Max(ID) has no number to give for an empty table, hence the test first. IDs 1, 4 and 9 give 10:
// gaps are not filled.
int THandKeyInput::NextFree()
{
    if (DaoTable1->IsEmpty()) return 1;
    auto q = std::make_unique<TDaoTable>(nullptr);
    q->SetDatabase(DaoTable1->GetDatabase());
    q->SetSQLText("Select Max(ID) From HandKeyInput");
    q->Open();
    return q->GetFields()->Fields(0)->GetAsInteger() + 1;
}

void THandKeyInput::DaoTable1NewRecord(TDataSet* D)
{
    // A new row goes on from the last one entered, in its direction and at its height.
    TSectionPoint p;
    p.ID = HandKeyNextNumber;
    p.PointType = "数据输入点";
    p.H = HandKeyLastElevation;
    p.SectionAngle = HandKeyLastAzimuth;
    // Only the four columns named are written; the other members of p stay out of the row.
    TPointFields(*D, {pcID, pcPointType, pcH, pcSectionAngle}).Write(p);
}

// The number is used up when the insert begins, not when the row is posted: a row given 5 and then
// cancelled leaves 6 for the next.
void THandKeyInput::DaoTable1AfterInsert(TDataSet*)
{
    ++HandKeyNextNumber;
}

// The bearing is worked out again from the azimuth at each post, so the two columns agree
// whichever way the azimuth was changed.
void THandKeyInput::DaoTable1BeforePost(TDataSet* D)
{
    TSectionPoint p = TPointFields(*D, {pcSectionAngle}).Read();
    p.Angle = AzimuthToBearing(p.SectionAngle, Precision);
    TPointFields(*D, {pcAngle}).Write(p);
}

// Taken from posted rows only; a cancelled row does not change what the next one starts with.
void THandKeyInput::DaoTable1AfterPost(TDataSet* D)
{
    const TSectionPoint p = TPointFields(*D, {pcH, pcSectionAngle}).Read();
    HandKeyLastAzimuth = p.SectionAngle;
    HandKeyLastElevation = p.H;
}

// Numbering restarts only once the last row is gone. With rows 1 to 3, deleting row 3 still leaves
// 4 as the next number.
void THandKeyInput::DaoTable1AfterDelete(TDataSet* D)
{
    if (D->IsEmpty()) HandKeyNextNumber = 1;
}

void THandKeyInput::tbutClearClick()
{
    if (!DaoTable1->IsEmpty() && ConfirmBox("新建文件并清空当前的所有数据吗？\r\r当前数据不可恢复!") == IDNO) return;
    DaoTable1->DeleteAllRecords();
    HandKeyNextNumber = 1;
    HandKeyLastAzimuth = 0;
}

bool THandKeyInput::SaveToFile(const String& FileName)
{
    try {
        DaoTable1->WriteTableStreamFile(FileName);
        return true;
    } catch (const Exception&) {
        NoticeBox("无法保存断面数据\r\r请确认你有权限访问磁盘及目录!", 'E');
        return false;
    }
}

bool THandKeyInput::OpenFromFile(const String& FileName)
{
    try {
        DaoTable1->ReadTableStreamFile(FileName, 1);
        // The opened rows carry their own numbers: new rows follow them.
        HandKeyNextNumber = NextFree();
        return true;
    } catch (const Exception&) {
        NoticeBox("无法打开断面数据\r\r请确认源文件的数据正确性!", 'E');
        return false;
    }
}

void THandKeyInput::DaoTable1PostError(TDataSet*, const String& Message)
{
    NoticeBox("错误：无法保存输入的数据！\r\r描述：" + Message, 'E');
}

bool TfrmMain::HandKeyInputHasRows()
{
    // Read from the table itself, as the import copies it. A table that
    // cannot be read is left to the import, which tells why.
    try {
        // The guard closes the query on every way out, during an exception too, where a second one
        // thrown by Close must not escape.
        auto close = guard::on_exit([this] { Quietly([this] { dbQuery->Close(); }); });
        dbQuery->Close();
        dbQuery->SetSQLText("Select Count(*) From HandKeyInput");
        dbQuery->Open();
        return dbQuery->GetFields()->Fields(0)->GetAsInteger() > 0;
    } catch (const Exception&) {
        return true;
    }
}

void TfrmMain::mnuInputSectionClick(TObject*)
{
    auto entry = std::make_unique<THandKeyInput>(this, DB(), FPrecision);
    ProgramDialogs().HandKeyInput(*this, *entry);
    // With no rows there is nothing to import: asking would offer to replace
    // the working section by an empty one.
    if (!HandKeyInputHasRows()) return;
    if (AskYesNo("已输入有测量断面数据，现在就导入吗") != IDYES) return;
    if (!Store->AskSaveBeforeImport()) return;
    TCursorScope cursor(crSQLWait);
    // Closed before the controls are held back: the grid reads the points
    // entered once, when the table shows again.
    tableData->Close();
    tableData->DisableControls();
    // Made before the try block, so it runs after the catch handler as well: whether the import
    // worked or not, the table is reopened before its controls are released.
    auto done = guard::on_exit([this] {
        ReopenPointsBy(*tableData, "ID");
        UpdateCommandState();
        tableData->EnableControls();
    });
    try {
        ResetSection();
        // Closed again after ResetSection, so that the table is not open while its rows are
        // replaced.
        tableData->Close();
        DB()->BeginTrans();
        {
            // Delete and insert take effect together or not at all. The guard's block ends right
            // after the commit, so a failure in the later sorting or marking does not try to undo
            // the import.
            auto rollback = guard::on_failure([this] { RollbackQuietly(*DB()); });
            dbQuery->ExecSQL("DELETE  * FROM GetPoint");
            dbQuery->ExecSQL("INSERT Into GetPoint SELECT * FROM HandKeyInput");
            DB()->CommitTrans();
        }
        entry->DaoTable1->Close();
        tableData->Open();
        // Sorting comes before the marking below, which takes the first and last rows as they then
        // stand.
        SortData();
        if (!tableData->IsEmpty()) {
            const TPointFields typed(*tableData, {pcPointType});
            TSectionPoint end;
            // Only the point type is written, so the empty members of end do not overwrite the
            // row. A single row is visited twice and keeps the second mark, "终点".
            for (bool first : {true, false}) {
                if (first) tableData->First();
                else tableData->Last();
                tableData->Edit();
                end.PointType = first ? "起点" : "终点";
                typed.Write(end);
                tableData->Post();
            }
        }
        // Reached only when all steps went through; after a failure the section is not marked
        // here.
        OpenSection.Modified = true;
    } catch (const Exception& E) {
        // The failure may have come between Edit and Post, so a pending edit is dropped before the
        // message and before the guard reopens the table.
        CancelPointEdit();
        MsgBox("错误：无法添加测量断面数据！\r\r描述：" + E.Message, 'E');
    }
}
