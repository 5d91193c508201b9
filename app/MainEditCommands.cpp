// The point-table edit commands: a point of known chainage and elevation, a
// cliff after the current point and the deletions.
#include "app/MainHandlers.h"
#include "app/ProgramDialogs.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Strings.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "section/PointTable.h"
#include "section/SectionPoint.h"

namespace {

// A point added by hand: no entity is crossed there, and it lies at the
// drawing's origin.
TSectionPoint AddedPoint(int Id, const char* Type, double H, const String& Angle, double SectionAngle, double Dist,
                         double Space)
{
    TSectionPoint p;
    p.ID = Id;
    p.PointType = Type;
    p.H = H;
    p.Angle = Angle;
    p.SectionAngle = SectionAngle;
    p.Dist = Dist;
    p.Space = Space;
    return p;
}

}  // namespace

// AppendPoint calls this while another error is on its way, so a failure to cancel is swallowed
// and the first error still reaches the user. Outside insert or edit state it does nothing.
void TfrmMain::CancelPointEdit()
{
    try {
        if (tableData->GetState() == dsInsert || tableData->GetState() == dsEdit) tableData->Cancel();
    } catch (const Exception&) {
    }
}

void TfrmMain::AppendPoint(const std::function<void(TDataSet*)>& Fill)
{
    DB()->BeginTrans();
    // Set up after BeginTrans, so a transaction that failed to start is not rolled back. A failure
    // in Fill, Post or CommitTrans first drops the pending row, then undoes the transaction, and
    // the exception goes on to the caller, which shows it.
    auto undo = guard::on_failure([this] {
        CancelPointEdit();
        RollbackQuietly(*DB());
    });
    tableData->Append();
    Fill(tableData);
    tableData->Post();
    DB()->CommitTrans();
}

bool TfrmMain::AddPointDistRefused(double Dist)
{
    if (Dist >= 0) return false;
    MsgBox("输入点的平距不能小于零！", 'I');
    return true;
}

void TfrmMain::mnuAddPointClick(TObject*)
{
    // With no points there is no current row to read, and the dialog opens on the values last
    // kept.
    if (PointCount() > 0) {
        const TSectionPoint current = TPointFields(*tableData, {pcDist, pcH}).Read();
        edtPointDist = current.Dist;
        edtPointH = current.H;
    }
    if (ProgramDialogs().AddPoint(*this) != mrOk) return;
    try {
        auto close = guard::on_exit([this] {
            try {
                dbQuery->Close();
            } catch (const Exception&) {
            }
        });
        dbQuery->Close();
        dbQuery->SetSQLText("Select Max(ID) From GetPoint");
        dbQuery->Open();
        // The new ID is one above the highest, not the row count: with IDs 1, 2 and 5 the next is
        // 6, so gaps left by deletions cause no duplicates.
        const int maxId = dbQuery->GetFields()->Fields(0)->GetAsInteger();
        const double d = edtPointDist;
        if (AddPointDistRefused(d)) return;
        TSectionPoint before;
        dbQuery->Close();
        dbQuery->SetSQLText("SELECT SectionAngle,Angle,Dist From GetPoint WHERE Dist<" + DecimalText("0.00", d) +
                            " ORDER BY Dist");
        dbQuery->Open();
        // Rows are sorted by rising chainage, so the last one is the nearest point before the new
        // one, whose angles it takes over. With points at 0, 10 and 25 and a new one at 18, that
        // is the point at 10 and Space becomes 8. With no earlier point, before keeps its initial
        // values.
        if (!dbQuery->GetEOF()) {
            dbQuery->Last();
            TPointFields(*dbQuery, {pcSectionAngle, pcAngle, pcDist}).Read(before);
        }
        dbQuery->Close();
        const TSectionPoint added =
            AddedPoint(maxId + 1, "数据输入点", edtPointH, before.Angle, before.SectionAngle, d, d - before.Dist);
        AppendPoint([&](TDataSet* T) { TPointFields(*T, AllPointColumns() - pcMemo).Write(added); });
        OpenSection.Modified = true;
        UpdateCommandState();
    } catch (const Exception& E) {
        MsgBox("错误：无法根据平距高程手动输入点！\r\r描述：" + E.Message, 'E');
    }
}

void TfrmMain::mnuAddCliffClick(TObject*)
{
    if (PointCount() == 0) return;
    const TPointFields fields(*tableData, {pcPointType, pcH, pcAngle, pcSectionAngle, pcDist});
    const TSectionPoint current = fields.Read();
    if (current.PointType == "陡崖或陡坎") {
        MsgBox("当前点已经是陡崖或陡坎，不允许再次添加！", 'I');
        return;
    }
    try {
        dbQuery->Close();
        dbQuery->SetSQLText("Select Max(ID),Max(Dist) From GetPoint");
        dbQuery->Open();
        const int maxId = dbQuery->GetFields()->Fields(0)->GetAsInteger();
        const double maxDist = dbQuery->GetFields()->Fields(1)->GetAsFloat();
        dbQuery->Close();
        // A cliff needs a point after it, so the current point must lie short of the greatest
        // chainage.
        if (!(maxDist > current.Dist)) {
            MsgBox("不允许在剖面的终点位置添加陡崖或陡坎！", 'I');
            return;
        }
        edtCliffPointH = current.H;
        // Moves the table to the following point, whose elevation the dialog proposes for the
        // cliff. fields reads whichever row is current, while current still holds the copy taken
        // earlier.
        tableData->Next();
        if (tableData->GetEOF()) return;
        edtPointCliffH = fields.Read().H;
        if (ProgramDialogs().AddCliff(*this) == mrOk) {
            // The cliff goes 0.01 beyond its point, so it sorts directly behind it: a point at 10
            // gives a cliff at 10.01.
            TSectionPoint cliff = AddedPoint(maxId + 1, "陡崖或陡坎", edtPointCliffH, current.Angle,
                                             current.SectionAngle, current.Dist + 0.01, 0.0001);
            cliff.Memo = edtPointCliffH < edtCliffPointH ? "↓" : "↑";
            AppendPoint([&](TDataSet* T) { TPointFields(*T, AllPointColumns()).Write(cliff); });
        }
        OpenSection.Modified = true;
        UpdateCommandState();
    } catch (const Exception& E) {
        MsgBox("错误：无法添加陡崖或陡坎！\r\r描述：" + E.Message, 'E');
    }
}

void TfrmMain::mnuDeleteSelectClick(TObject*)
{
    const int n = static_cast<int>(SelectedPointIDs.size());
    if (n == 0) return;
    if (n > 1 && MsgBox("确实要删除所选择的 " + IntToStr(n) + " 条记录吗？", 'Q') == IDNO) return;
    // The selection is emptied before the first row goes, so no deleted ID stays in it even if the
    // loop fails half way. IDs no longer in the table are skipped.
    const std::vector<int> ids = SelectedPointIDs;
    SelectedPointIDs.clear();
    try {
        tableData->DisableControls();
        auto follow = guard::on_exit([this] { tableData->EnableControls(); });
        for (int id : ids)
            if (tableData->Locate("ID", Variant(id), {})) tableData->Delete();
        OpenSection.Modified = true;
        UpdateCommandState();
    } catch (const Exception&) {
        MsgBox("数据库引用错误，无法删除所选数据！", 'E');
    }
}

void TfrmMain::mnuDeleteZeroHPointClick(TObject*)
{
    if (MsgBox("确定要删除所有高程为零的地形点吗？", 'Q') != IDYES) return;
    tableData->Close();
    // Open again after a failure; reopening an open table would load it twice.
    auto reopen = guard::on_exit([this] {
        if (!tableData->GetActive()) ReopenPointsBy(*tableData, tableData->GetSortedBy()->GetText());
    });
    // The statement works on the database directly, hence the closed table. Points entered by hand
    // and cliffs have other types and stay, even at elevation zero.
    dbQuery->ExecSQL("DELETE * FROM GetPoint where PointType=\"地形点\" and H=0");
    ReopenPointsBy(*tableData, tableData->GetSortedBy()->GetText());
    OpenSection.Modified = true;
    UpdateCommandState();
}

void TfrmMain::mnuDataClearClick(TObject*)
{
    if (MsgBox("确定要清空所有的剖面数据吗？", 'Q') != IDYES) return;
    tableData->Close();
    // Open again after a failure; reopening an open table would load it twice.
    auto reopen = guard::on_exit([this] {
        if (!tableData->GetActive()) ReopenPointsBy(*tableData, tableData->GetSortedBy()->GetText());
    });
    dbQuery->ExecSQL("DELETE * FROM GetPoint");
    ReopenPointsBy(*tableData, tableData->GetSortedBy()->GetText());
    // Unlike the other deletions, clearing leaves the section marked as unmodified and restarts
    // its point counter.
    OpenSection.PointCounter = 0;
    OpenSection.Modified = false;
    SelectedPointIDs.clear();
    UpdateCommandState();
}
