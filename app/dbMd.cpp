// The project data module.
#include "app/dbMd.h"

#include "app/Shared.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxStyles.h"
#include "ui/grid/cxGridTable.h"
#include "ui/vgrid/cxVGridStyleSheet.h"

namespace {

// Sets up the project's Access database and its tables, and keeps borehole detail rows in step
// with their main row. Five detail tables follow the current row of dbBasic through dsBasic,
// matched on ZKNumber. Deleting a main row spans three handlers that share DeletingNumber and
// FCascadeOpen: the first opens a transaction, then either the error handler rolls it back or the
// after-delete handler removes the detail rows and commits.
TDaoTable* NewTable(TComponent* Owner, TDaoDatabase* Db, const char* Name, const char* TableName)
{
    auto* t = new TDaoTable(Owner);
    t->SetName(Name);
    t->SetDatabase(Db);
    if (TableName[0]) t->SetTableName(TableName);
    return t;
}

}  // namespace

TdbMd::TdbMd(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("dbMd");
    DB = new TDaoDatabase(this);
    DB->SetName("DB");
    DB->SetDatabaseType("Access");
    DB->SetVersion("3.6");
    DB->SetEngineType(dao::dbUseJet);
    DB->SetUserName("Admin");
    DB->SetLoginPrompt(false);
    DB->SmartOpen = true;
    DB->SetTrackTransactions(true);
    DB->QueryTimeout = 60;
    DB->SetWorkspace("DaoWorkspace");
    // Called by hand once the properties are set, as these components are built in code and not
    // streamed from a form.
    DB->Loaded();

    dbBasic = NewTable(this, DB, "dbBasic", "Histogram");
    dbBasic->BeforeDelete = [this](TDataSet* D) { dbBasicBeforeDelete(D); };
    dbBasic->AfterDelete = [this](TDataSet* D) { dbBasicAfterDelete(D); };
    dbBasic->OnDeleteError = [this](TDataSet*, EDatabaseError&, TDataAction&) {
        // The row stayed: so do its detail rows.
        if (FCascadeOpen) {
            FCascadeOpen = false;
            DB->RollbackTrans();
        }
    };
    dsBasic = new TDataSource(this);
    dsBasic->SetName("dsBasic");
    dsBasic->SetDataSet(dbBasic);
    const std::pair<const char*, const char*> details[] = {{"dbBedInfo", "dbBedInfo"}, {"dbRQD", "dbRQD"},
                                                           {"dbSPT", "dbSPT"}, {"dbSample", "dbSample"},
                                                           {"dbHydrology", "dbHydrology"}};
    // Runs parallel to details: index 2 creates dbSPT and stores it in the dbSPT member. A further
    // table needs an entry at the same position in both arrays and a higher loop bound.
    TDaoTable** slots[] = {&dbBedInfo, &dbRQD, &dbSPT, &dbSample, &dbHydrology};
    for (size_t i = 0; i < 5; ++i) {
        TDaoTable* t = NewTable(this, DB, details[i].first, details[i].second);
        t->SetMasterSource(dsBasic);
        t->SetMasterFieldsText("ZKNumber");
        *slots[i] = t;
    }
    QueryBedInfo = NewTable(this, DB, "QueryBedInfo", "");
    // Has no master link, unlike dbBedInfo, so it is not limited to the current borehole.
    QueryBedInfo->SetSQLText("Select * from dbBedinfo");
    dbQuery = NewTable(this, DB, "dbQuery", "");

    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->SetName("cxStyleRepository1");
    GridTableViewStyleSheetQuarnel = NewGridTableViewStyleSheetQuarnel(cxStyleRepository1);
    cxVerticalGridStyleSheetQuarnel = NewVerticalGridStyleSheetQuarnel(cxStyleRepository1);
}

void TdbMd::dbBasicBeforeDelete(TDataSet* DataSet)
{
    // The number is saved now because the row can no longer be read once it is deleted. The flag
    // is set after BeginTrans, so a transaction that fails to start is never rolled back.
    DeletingNumber = DataSet->FieldByName("ZKNumber")->GetAsString();
    DB->BeginTrans();
    FCascadeOpen = true;
}

void TdbMd::dbBasicAfterDelete(TDataSet*)
{
    // When a statement below throws, this also restores the main row, whose deletion belongs to
    // the same transaction.
    auto rollback = guard::on_failure([this] {
        if (FCascadeOpen) {
            FCascadeOpen = false;
            DB->RollbackTrans();
        }
    });
    QueryBedInfo->Close();
    // Every stratum of every borehole is shown again whether or not the
    // cascade went through.
    auto reopen = guard::on_exit([this] { QueryBedInfo->Open(); });
    const String number = SqlText(DeletingNumber);
    for (const char* table : {"dbBedInfo", "dbHydrology", "dbRQD", "dbSample", "dbSPT"}) {
        dbQuery->Close();
        dbQuery->ExecSQL(String("Delete * From ") + table + " Where ZKnumber=" + number);
    }
    if (FCascadeOpen) {
        FCascadeOpen = false;
        DB->CommitTrans();
    }
}
