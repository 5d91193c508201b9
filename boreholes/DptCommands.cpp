// The test holes' commands: enabling, deleting one hole or all, and opening
// them for their view.
#include "boreholes/DptCommands.h"

#include "app/MainHost.h"
#include "app/Shared.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeData.h"
#include "boreholes/BoreholeFields.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// The table belongs to Owner and starts without a database; SetDatabase has to run before it is
// opened.
TDaoTable* NewDptTable(TComponent* Owner, const char* Name, const char* TableName)
{
    auto* t = new TDaoTable(Owner);
    t->SetName(Name);
    t->SetTableName(TableName);
    return t;
}

}  // namespace

// The three delete events of dbDongtan work as one: the first opens the transaction, the second
// removes the readings and commits, and the third undoes it all when the delete fails.
TDptCommands::TDptCommands(TComponent* Owner, TMainHost& AHost) : Host(AHost)
{
    dbDongtan = NewDptTable(Owner, "dbDongtan", "Dongtan");
    dbDongtan->BeforeDelete = [this](TDataSet* D) { dbDongtanBeforeDelete(D); };
    dbDongtan->AfterDelete = [this](TDataSet* D) { dbDongtanAfterDelete(D); };
    dbDongtan->OnDeleteError = [this](TDataSet*, EDatabaseError&, TDataAction&) { dbDongtanDeleteFailed(); };
    dbDPTTest = NewDptTable(Owner, "dbDPTTest", "dbDongtanData");
}

void TDptCommands::SetDatabase(TDaoDatabase* Database)
{
    for (TDaoTable* t : {dbDongtan, dbDPTTest}) t->SetDatabase(Database);
}

// Covers only the items that need an existing hole; adding and importing are left alone. A closed
// table counts as having none, and IsEmpty is asked only of an open one.
void TDptCommands::UpdateDptCommands()
{
    const bool any = dbDongtan->GetActive() && !dbDongtan->IsEmpty();
    for (TCommandItem* item : {&nbDongtanDel, &nbDongtanEdit, &mnuDongtanDel, &mnuDongtanEdit, &mnuDongtanClear})
        item->SetEnabled(any);
}

void TDptCommands::mnuDongtanDelClick(TObject*)
{
    if (!dbDongtan->GetActive() || dbDongtan->IsEmpty()) return;
    try {
        // The question to the user comes from dbDongtanBeforeDelete. Answering no raises EAbort
        // there, which ends the command without a message.
        dbDongtan->Delete();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法删除探孔！\r\r描述：" + e.Message, 'E');
    }
}

// A hole and its readings go in one transaction: a failure leaves both, so
// no readings outlive their hole for a later hole of that number to inherit.
void TDptCommands::dbDongtanBeforeDelete(TDataSet* DataSet)
{
    if (Host.AskYesNo("请确定要删除该动探孔\r\r数据删除后将不可恢复，是/否继续？") != IDYES) Abort();
    // Kept now because after the delete the current row is no longer this hole, and the readings
    // are found by its number.
    DeletedDptNumber = DataSet->FieldByName("DTNumber")->GetAsString();
    Host.ProjectData().DB->BeginTrans();
    // Set only once BeginTrans has returned, so a transaction that failed to start is not rolled
    // back.
    DptDeleteOpen = true;
}

void TDptCommands::dbDongtanAfterDelete(TDataSet*)
{
    // If removing the readings throws, the hole's own delete is rolled back as well.
    auto rollback = guard::on_failure([this] { dbDongtanDeleteFailed(); });
    ExecStatements(Host.StatementQuery(), {"Delete * From dbDongtanData Where DTnumber=" + SqlText(DeletedDptNumber)});
    if (DptDeleteOpen) {
        DptDeleteOpen = false;
        Host.ProjectData().DB->CommitTrans();
    }
    UpdateDptCommands();
}

// Reached from the dataset's delete error and from the guard in dbDongtanAfterDelete. The flag
// lets the first call do the work and makes a later one do nothing. Rereading after the rollback
// brings the hole back into the view.
void TDptCommands::dbDongtanDeleteFailed()
{
    if (!DptDeleteOpen) return;
    DptDeleteOpen = false;
    Quietly([this] { Host.ProjectData().DB->RollbackTrans(); });
    Quietly([this] { Reread(*dbDongtan); });
}

void TDptCommands::mnuDongtanClearClick(TObject*)
{
    if (Host.AskYesNo("警告！\r\r确定要清除当前所有的动探孔数据吗？") != IDYES) return;
    try {
        // Both tables are emptied or neither is. The statements go past the dataset, so its delete
        // events and their question do not run for each hole.
        InTransaction(Host.ProjectData().DB, [this] {
            ExecStatements(Host.StatementQuery(), {"Delete * from Dongtan", "Delete * From dbDongtanData"});
        });
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法清除探孔数据！\r\r描述：" + e.Message, 'E');
    }
    // Runs after a failure too, so the view shows what the database really holds.
    Quietly([this] { Reread(*dbDongtan); });
    UpdateDptCommands();
}

void TDptCommands::OpenView()
{
    if (!dbDongtan->GetActive()) OpenWithLooks(*dbDongtan);
    dbDongtan->EnableControls();
}
