// The main window's test-hole commands: enabling, deleting one hole or all,
// and the three data views.
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeData.h"
#include "boreholes/BoreholeFields.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"

void TfrmMain::UpdateDptCommands()
{
    const bool any = dbDongtan->GetActive() && !dbDongtan->IsEmpty();
    for (TCommandItem* item : {&nbDongtanDel, &nbDongtanEdit, &mnuDongtanDel, &mnuDongtanEdit, &mnuDongtanClear})
        item->SetEnabled(any);
}

void TfrmMain::mnuDongtanDelClick(TObject*)
{
    if (!dbDongtan->GetActive() || dbDongtan->IsEmpty()) return;
    try {
        dbDongtan->Delete();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        MsgBox("错误：无法删除探孔！\r\r描述：" + e.Message, 'E');
    }
}

// A hole and its readings go in one transaction: a failure leaves both, so
// no readings outlive their hole for a later hole of that number to inherit.
void TfrmMain::dbDongtanBeforeDelete(TDataSet* DataSet)
{
    if (AskYesNo("请确定要删除该动探孔\r\r数据删除后将不可恢复，是/否继续？") != IDYES) Abort();
    DeletedDptNumber = DataSet->FieldByName("DTNumber")->GetAsString();
    dbMd->DB->BeginTrans();
    DptDeleteOpen = true;
}

void TfrmMain::dbDongtanAfterDelete(TDataSet*)
{
    auto rollback = guard::on_failure([this] { dbDongtanDeleteFailed(); });
    ExecStatements(*dbQuery, {"Delete * From dbDongtanData Where DTnumber=" + SqlText(DeletedDptNumber)});
    if (DptDeleteOpen) {
        DptDeleteOpen = false;
        dbMd->DB->CommitTrans();
    }
    UpdateDptCommands();
}

void TfrmMain::dbDongtanDeleteFailed()
{
    if (!DptDeleteOpen) return;
    DptDeleteOpen = false;
    Quietly([] { dbMd->DB->RollbackTrans(); });
    Quietly([this] { Reread(*dbDongtan); });
}

void TfrmMain::mnuDongtanClearClick(TObject*)
{
    if (AskYesNo("警告！\r\r确定要清除当前所有的动探孔数据吗？") != IDYES) return;
    try {
        InTransaction([this] { ExecStatements(*dbQuery, {"Delete * from Dongtan", "Delete * From dbDongtanData"}); });
    } catch (const Exception& e) {
        MsgBox("错误：无法清除探孔数据！\r\r描述：" + e.Message, 'E');
    }
    Quietly([this] { Reread(*dbDongtan); });
    UpdateDptCommands();
}

// ---- views -----------------------------------------------------------------------------------

void TfrmMain::mnuViewHistogramClick(TObject*)
{
    SetActiveView(1);
    if (!dbMd->dbBasic->GetActive()) OpenWithLooks(*dbMd->dbBasic);
    dbMd->dbBasic->EnableControls();
    if (!dbMd->QueryBedInfo->GetActive()) OpenWithLooks(*dbMd->QueryBedInfo);
    bgSection.SetVisible(false);
    SetCommandsEnabled({&mnuData, &mnuSection}, false);
    bgHistogram.SetVisible(true);
    mnuHistogram.SetEnabled(true);
    bgDongTan.SetVisible(false);
    mnuDongTan.SetEnabled(false);
    UpdateBoreholeCommands();
}

void TfrmMain::mnuViewDongtanClick(TObject*)
{
    SetActiveView(2);
    if (!dbDongtan->GetActive()) OpenWithLooks(*dbDongtan);
    dbDongtan->EnableControls();
    SetCommandsVisible({&bgHistogram, &bgSection}, false);
    SetCommandsEnabled({&mnuHistogram, &mnuData, &mnuSection}, false);
    bgDongTan.SetVisible(true);
    mnuDongTan.SetEnabled(true);
    UpdateDptCommands();
}
