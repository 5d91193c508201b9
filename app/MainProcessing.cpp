// Processing the point table: sorting by chainage, contour interpolation,
// filling missing elevations and typing points by their map layer.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/MainHandlers.h"
#include "app/ProgramDialogs.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/db/Fields.h"
#include "platform/ole/Variant.h"
#include "platform/ole/VariantPack.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// A query on the project database that lives as long as the scope.
std::unique_ptr<TDaoTable> ScratchQuery(TDaoDatabase* Db, const String& Sql)
{
    auto q = std::make_unique<TDaoTable>(nullptr);
    q->SetDatabase(Db);
    if (!Sql.empty()) {
        q->SetSQLText(Sql);
        q->Open();
    }
    return q;
}

}  // namespace

void TfrmMain::RollbackQuietly()
{
    try {
        if (DB()->TransactionDepth() > 0) DB()->RollbackTrans();
    } catch (const Exception&) {
        // The first failure is the one the user hears of.
    }
}

void TfrmMain::OpenPoints()
{
    // The grid hears of the table once, opened with its display formats:
    // told of the open first, it would load every row, and again for the
    // formats.
    tableData->DisableControls();
    auto told = guard::on_exit([this] { tableData->EnableControls(); });
    tableData->Open();
}

void TfrmMain::ReopenPointsBy(const String& Order)
{
    try {
        tableData->SetSortedByText(Order);
        if (!tableData->GetActive()) OpenPoints();
    } catch (const Exception&) {
        // Left closed: the next command that needs the table reports it.
    }
}

void TfrmMain::SortData()
{
    TCursorScope cursor(crSQLWait);
    ProgressWindow.Finished = false;
    bool held = false;
    auto done = guard::on_exit([&] {
        ProgressWindow.Finished = true;
        CloseProgress();
        if (held) tableData->EnableControls();
    });
    bool inTransaction = false;
    try {
        // Closed before the controls are held back: the grid then loads the
        // sorted points once, when they show again (held back while open,
        // it would load them for the open and again for the change).
        tableData->Close();
        tableData->DisableControls();
        held = true;
        tableData->SetSortedByText("ID");
        int n = 0;
        {
            // Point numbers go into the drawing only while one is linked:
            // without it there is nowhere to write them, and the sort itself
            // still holds.
            const bool numbers = mnuOptionAutoAddText.GetChecked() && Link->CadLinked && !VarIsEmpty(Link->CadDocument);
            // The numbering reads only what it needs (the places only for the
            // drawing), in the order the table walks by chainage: equal
            // chainages keep the order they were added in.
            auto points = ScratchQuery(DB(), String("SELECT ID, Space, Dist") + (numbers ? ", X, Y" : "") +
                                                 " FROM GetPoint ORDER BY Dist");
            TField* fID = points->FieldByName("ID");
            TField* fSpace = points->FieldByName("Space");
            TField* fDist = points->FieldByName("Dist");
            ProgressWindow.Caption = "排序进程";
            ProgressWindow.labTitleMain = "按累计距离进行排序";
            ProgressWindow.labTitle = "正在排序过程中，请稍后...";
            ProgressWindow.Max = points->GetRecordCount();
            ProgressWindow.Position = 0;
            ShowProgress();
            RepaintProgress();
            double previous = 0;
            DB()->BeginTrans();
            inTransaction = true;
            Variant modelSpace = numbers ? Link->CadDocument.Get("ModelSpace") : Variant();
            // The new numbers and spacings are gathered as the walk goes and
            // written in one run when it ends (a post of its own for every
            // point cost three times the sort); an unassigned value leaves
            // what the point holds, and the run ends with the last point
            // that changes.
            TVarPacker renumbered;
            size_t changed = 0;
            for (points->First(); !points->GetEOF(); points->Next()) {
                ++n;
                // A point without a chainage is numbered, but has no spacing
                // and is no neighbour of the next point.
                const bool placed = !fDist->IsNull();
                const double dist = fDist->GetAsFloat();
                // A point numbered and spaced as the sort leaves it is not
                // written again: after a sort, or a capture taken in chainage
                // order, most points are.
                const bool numbered = !fID->IsNull() && fID->GetAsFloat() == n;
                const bool spaced = !placed || (!fSpace->IsNull() && fSpace->GetAsFloat() == dist - previous);
                if (numbered && spaced) {
                    renumbered.Value(Variant());
                    renumbered.Value(Variant());
                } else {
                    renumbered.Integer(n);
                    if (placed) renumbered.Double(dist - previous);
                    else renumbered.Value(Variant());
                    changed = renumbered.Count();
                }
                if (numbers) {
                    const Variant at = VarArrayOf({points->FieldByName("X")->GetAsFloat(),
                                                   points->FieldByName("Y")->GetAsFloat(), 0.0},
                                                  varDouble);
                    modelSpace.Call("AddText", {IntToStr(n), at, 1.5});
                }
                if (placed) previous = dist;
                ProgressWindow.Position = n;
                RepaintProgress();
            }
            renumbered.Truncate(changed);
            points->UpdateRecords({fID, fSpace}, renumbered);
        }
        OpenSection.PointCounter = n;
        DB()->CommitTrans();
        inTransaction = false;
        tableData->Open();
        tableAutoInsert->Open();
    } catch (const Exception& E) {
        if (inTransaction) RollbackQuietly();
        ReopenPointsBy("ID");
        MsgBox("错误：无法对数据按累距排序！\r\r描述：" + E.Message, 'E');
    }
}

void TfrmMain::mnuDataSortClick(TObject*)
{
    SortData();
    OpenSection.Modified = true;
    UpdateCommandState();
}

void TfrmMain::mnuSectionAutoInsertClick(TObject*)
{
    if (MsgBox("若相邻点高程相同，程序将以等高距:" + FormatFloat("0.0", frmSetplotLayer.edtStepH) +
                   "m的一半来进行等值插入" + "\r" + "\r" + "注意，运算有可能与实际地形不符，要继续吗？",
               'Q') == IDNO)
        return;
    tableData->DisableControls();
    bool inserted = false;
    {
        auto follow = guard::on_exit([this] { tableData->EnableControls(); });
        inserted = InterpolateContourPoints();
    }
    if (inserted) OpenSection.Modified = true;
    UpdateCommandState();
}

bool TfrmMain::InterpolateContourPoints()
{
    ProgressWindow.Finished = false;
    TCursorScope cursor(crDefault);
    auto done = guard::on_exit([] {
        ProgressWindow.Finished = true;
        CloseProgress();
    });
    bool inTransaction = false;
    try {
        tableData->SetSortedByText("Dist");
        if (!tableData->GetActive()) tableData->Open();
        // A point is interpolated between two neighbours; one point has none.
        if (tableData->GetRecordCount() < 2) throw Exception("剖面数据少于两个点，无法内插。");
        ProgressWindow.labTitleMain = "自动内插高程点";
        ProgressWindow.labTitle = "正在对数据进行内插运算，请稍后...";
        ProgressWindow.Max = tableData->GetRecordCount();
        ProgressWindow.Position = 0;
        ShowProgress();
        DB()->BeginTrans();
        inTransaction = true;
        tableAutoInsert->Open();
        tableAutoInsert->DeleteAllRecords();
        tableData->First();
        TField* fH = tableData->FieldByName("H");
        TField* fDist = tableData->FieldByName("Dist");
        // Points without a chainage sort first and lie nowhere on the line.
        while (!tableData->GetEOF() && fDist->IsNull()) tableData->Next();
        TField* fX = tableData->FieldByName("X");
        TField* fY = tableData->FieldByName("Y");
        TField* fAngle = tableData->FieldByName("SectionAngle");
        double prevH = fH->GetAsFloat(), prevDist = fDist->GetAsFloat(), prevX = fX->GetAsFloat(),
               prevY = fY->GetAsFloat(), prevAngle = fAngle->GetAsFloat();
        tableData->Next();
        bool rising = true;
        int i = 1;
        for (; !tableData->GetEOF(); tableData->Next(), ++i) {
            ProgressWindow.Position = i;
            RepaintProgress();
            if (fDist->IsNull()) continue;
            const double h = fH->GetAsFloat(), dist = fDist->GetAsFloat();
            const int c = CompareValue(prevH, h, FPrecision.HResolution);
            if (c < 0) {
                rising = true;
            } else if (c > 0) {
                rising = false;
            } else if (CompareValue(prevH, 0, FPrecision.HResolution) != 0) {
                const double space = (dist - prevDist) / 2;
                tableAutoInsert->Append();
                tableAutoInsert->FieldByName("PointType")->SetAsString("内插点");
                tableAutoInsert->FieldByName("X")->SetAsFloat((prevX + fX->GetAsFloat()) / 2);
                tableAutoInsert->FieldByName("Y")->SetAsFloat((prevY + fY->GetAsFloat()) / 2);
                tableAutoInsert->FieldByName("CurrentSection")->SetAsString(Capture->CurrentSectionHandle);
                const double half = frmSetplotLayer.ContourInterval * 0.5;
                tableAutoInsert->FieldByName("H")->SetAsFloat(rising ? prevH + half : prevH - half);
                tableAutoInsert->FieldByName("SectionAngle")->SetAsFloat(prevAngle);
                tableAutoInsert->FieldByName("Angle")->SetAsString(AzimuthToBearing(prevAngle, FPrecision));
                tableAutoInsert->FieldByName("Space")->SetAsFloat(space);
                tableAutoInsert->FieldByName("Dist")->SetAsFloat(prevDist + space);
                tableAutoInsert->Post();
                rising = !rising;
            }
            prevH = h;
            prevDist = dist;
            prevX = fX->GetAsFloat();
            prevY = fY->GetAsFloat();
            prevAngle = fAngle->GetAsFloat();
        }
        ScratchQuery(DB(), "")->ExecSQL("Insert into GetPoint Select * from AutoInsert");
        DB()->CommitTrans();
        inTransaction = false;
    } catch (const Exception& E) {
        if (inTransaction) RollbackQuietly();
        ReopenPointsBy("ID");
        MsgBox("错误：无法自动内插高程点！\r\r描述：" + E.Message, 'E');
        return false;
    }
    SortData();
    return true;
}

void TfrmMain::mnuPupAutoInsertClick(TObject*)
{
    if (InterpolateContourPoints()) OpenSection.Modified = true;
    UpdateCommandState();
}

std::vector<String> TfrmMain::MissingElevationStatements()
{
    struct TPoint {
        int Id;
        double Dist, H;
    };
    std::vector<TPoint> known, zero;
    {
        auto q = ScratchQuery(DB(), "Select ID,H,DIST,Layer From GetPoint WHERE H>0 ORDER BY Dist");
        for (; !q->GetEOF(); q->Next())
            if (!q->GetFields()->Fields(2)->IsNull())
                known.push_back({q->GetFields()->Fields(0)->GetAsInteger(), q->GetFields()->Fields(2)->GetAsFloat(),
                             q->GetFields()->Fields(1)->GetAsFloat()});
    }
    std::vector<String> out;
    if (known.size() <= 1) return out;
    // The points to fill, read once in chainage order; each range below takes
    // its part of them, as a query per range would return it.
    {
        // A point without a chainage is in no range: it keeps its zero.
        auto q = ScratchQuery(DB(), "Select ID,DIST From GetPoint WHERE H=0 ORDER BY Dist, ID");
        for (; !q->GetEOF(); q->Next())
            if (!q->GetFields()->Fields(1)->IsNull())
                zero.push_back({q->GetFields()->Fields(0)->GetAsInteger(), q->GetFields()->Fields(1)->GetAsFloat(), 0});
    }
    // Beyond the first and the last known point the slope of the nearest
    // pair goes on, but only as far as the next contour: the line crosses
    // none there, so the ground stays within one contour interval of the
    // known point it extends from (Extends; none between two known points).
    auto fill = [&](const TPoint& a, const TPoint& b, double from, double to, const TPoint* Extends) {
        const double slope = b.Dist - a.Dist <= 0.01 ? 0 : (b.H - a.H) / (b.Dist - a.Dist);
        auto it = std::lower_bound(zero.begin(), zero.end(), from, [](const TPoint& p, double d) { return p.Dist < d; });
        for (; it != zero.end() && it->Dist <= to; ++it) {
            double h = (it->Dist - a.Dist) * slope + a.H;
            const int interval = frmSetplotLayer.ContourInterval;
            if (Extends) h = std::min(std::max(h, Extends->H - interval), Extends->H + interval);
            out.push_back("UPDATE GetPoint SET H=" + DecimalText("0.00", h) + " ,Memo=\"高程系自动计算\"" +
                          " WHERE ID=" + IntToStr(it->Id));
        }
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k + 1 < known.size(); ++k)
        fill(known[k], known[k + 1], known[k].Dist, known[k + 1].Dist, nullptr);
    const size_t last = known.size() - 1;
    fill(known[last - 1], known[last], known[last].Dist, inf, &known[last]);
    fill(known[0], known[1], -inf, known[0].Dist, &known[0]);
    return out;
}

void TfrmMain::CalcMissingElevations()
{
    {
        auto count = ScratchQuery(DB(), "Select Count(H) From GetPoint WHERE H=0");
        if (count->GetFields()->Fields(0)->GetAsInteger() == 0) return;
    }
    TCursorScope cursor(crSQLWait);
    tableData->DisableControls();
    auto done = guard::on_exit([this] {
        ReopenPointsBy("ID");
        tableData->EnableControls();
    });
    bool inTransaction = false;
    try {
        const std::vector<String> statements = MissingElevationStatements();
        auto exec = ScratchQuery(DB(), "");
        DB()->BeginTrans();
        inTransaction = true;
        for (const String& sql : statements) exec->ExecSQL(sql);
        DB()->CommitTrans();
        inTransaction = false;
        if (tableData->GetActive()) tableData->Refresh();
    } catch (const Exception& E) {
        if (inTransaction) RollbackQuietly();
        MsgBox("错误：无法自动计算无标高线的高程！\r\r描述：" + E.Message, 'E');
    }
}

void TfrmMain::mnuAutoCalcHClick(TObject*)
{
    SortData();
    CalcMissingElevations();
    OpenSection.Modified = true;
    UpdateCommandState();
}

bool TfrmMain::ClassifyPointsByLayer()
{
    try {
        auto exec = ScratchQuery(DB(), "");
        auto typed = [&](const String& Layer, const char* Type) {
            const String layer = SqlText(Layer);
            exec->ExecSQL(String("UPDATE GetPoint SET PointType=\"") + Type + "\",Memo=" + layer + " WHERE " +
                          "Layer=" + layer + " AND PointType<>\"起点\" AND PointType<>\"终点\" AND PointType<>\"转点\"");
        };
        for (const TLayerTick& l : frmSetplotLayer.chklstSpecial)
            if (l.Checked) typed(l.Name, "特殊点");
        for (const TLayerTick& l : frmSetplotLayer.chklstSection)
            if (l.Checked) typed(l.Name, "剖面交点");
        std::vector<String> flatten;
        for (const TLayerTick& l : frmSetplotLayer.chklstRoad) {
            if (!l.Checked) continue;
            typed(l.Name, "特殊点");
            auto q = ScratchQuery(DB(), "Select ID,H,DIST From GetPoint Where Layer=" + SqlText(l.Name) + " ORDER BY DIST");
            std::vector<std::pair<int, double>> rows;
            for (; !q->GetEOF(); q->Next())
                if (!q->GetFields()->Fields(2)->IsNull())
                    rows.push_back({q->GetFields()->Fields(0)->GetAsInteger(), q->GetFields()->Fields(1)->GetAsFloat()});
            if (rows.size() < 2) continue;
            // Runs of consecutive point numbers lie flat at their lowest point.
            size_t start = 0;
            for (size_t k = 1; k <= rows.size(); ++k) {
                if (k < rows.size() && rows[k].first == rows[k - 1].first + 1) continue;
                if (k - start > 1) {
                    double minH = rows[start].second;
                    for (size_t j = start; j < k; ++j) minH = std::min(minH, rows[j].second);
                    flatten.push_back("UPDATE GetPoint SET H=" + DecimalText(minH) + " WHERE " + "ID>=" +
                                      IntToStr(rows[start].first) + " AND ID<=" + IntToStr(rows[k - 1].first));
                }
                start = k;
            }
        }
        for (const String& sql : flatten) exec->ExecSQL(sql);
        if (tableData->GetActive()) tableData->Refresh();
        return true;
    } catch (const Exception& E) {
        MsgBox("错误：无法将剖面点类型设为根据指定图层的特殊点！\r\r描述：" + E.Message, 'E');
        return false;
    }
}
