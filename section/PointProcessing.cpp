// Processing the point table: sorting by chainage, contour interpolation,
// the same-point filter, filling missing elevations and typing points by
// their map layer.
#include "section/PointProcessing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "app/MainHandlers.h"
#include "app/MainHost.h"
#include "app/ProgramDialogs.h"
#include "app/Settings.h"
#include "app/Shared.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Strings.h"
#include "platform/db/Fields.h"
#include "platform/ole/Variant.h"
#include "platform/ole/VariantPack.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuard.h"
#include "section/PointTable.h"
#include "section/SectionPoint.h"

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

// The filter's distance as the statements compare it: every digit of it,
// so that they drop exactly the rows the walk below takes for dropped.
String FilterBound(double Within)
{
    return WithDecimalPoint(FloatToStrF(Within, ffGeneral, 17, 0));
}

// The filter drops a contour row that lies on another point (a turn or the
// end of the section line snapped onto a contour, recorded once for each).
// Where the point that stays has no height and the dropped one was measured,
// the one that stays takes that height: the profile keeps every measured one.
std::vector<String> KeptHeightStatements(TDaoTable& Q, double Within)
{
    struct TKept {
        int Id = 0;
        double Dist = 0, H = 0;
        bool Placed = false;   // a row with a chainage came before
    } kept;
    std::vector<String> out;
    Q.Close();
    // Only a measured contour row the filter drops gives its height away:
    // without one, the table is not walked.
    Q.SetSQLText("Select Count(*) From GetPoint WHERE PointType=\"地形点\" AND H>0 AND Dist Is Not Null AND Space<=" +
                 FilterBound(Within));
    Q.Open();
    const bool giving = Q.GetFields()->Fields(0)->GetAsInteger() > 0;
    Q.Close();
    if (!giving) return out;
    Q.SetSQLText("Select ID, PointType, Space, H, Dist From GetPoint ORDER BY ID");
    Q.Open();
    for (; !Q.GetEOF(); Q.Next()) {
        TFields* f = Q.GetFields();
        const bool dropped = f->Fields(1)->GetAsString() == "地形点" && !f->Fields(2)->IsNull() &&
                             f->Fields(2)->GetAsFloat() <= Within;
        const double h = f->Fields(3)->GetAsFloat(), dist = f->Fields(4)->GetAsFloat();
        // A point without a chainage lies nowhere on the line: it gives and takes nothing.
        if (f->Fields(4)->IsNull()) continue;
        if (!dropped) {
            kept = {f->Fields(0)->GetAsInteger(), dist, h, true};
            continue;
        }
        if (kept.Placed && kept.H == 0 && h > 0 && std::fabs(dist - kept.Dist) <= Within + 1e-9) {
            out.push_back("UPDATE GetPoint SET H=" + DecimalText(h) + " WHERE ID=" + IntToStr(kept.Id));
            kept.H = h;
        }
    }
    Q.Close();
    return out;
}

}  // namespace

TPointProcessing::TPointProcessing(TComponent* Owner, TSectionHost& Host, TCadLink& Link, TSectionCapture& Capture)
    : Host(Host), Link(Link), Capture(Capture)
{
    tableAutoInsert = new TDaoTable(Owner);
    tableAutoInsert->SetName("tableAutoInsert");
    tableAutoInsert->SetTableName("AutoInsert");
}

void TPointProcessing::SortData()
{
    TDaoTable& table = Host.Points();
    TCursorScope cursor(crSQLWait);
    ProgressWindow.Finished = false;
    bool held = false;
    auto done = guard::on_exit([&] {
        ProgressWindow.Finished = true;
        CloseProgress();
        if (held) table.EnableControls();
    });
    bool inTransaction = false;
    try {
        // Closed before the controls are held back: the grid then loads the
        // sorted points once, when they show again (held back while open,
        // it would load them for the open and again for the change).
        table.Close();
        table.DisableControls();
        held = true;
        table.SetSortedByText("ID");
        int n = 0;
        {
            // Point numbers go into the drawing only while one is linked:
            // without it there is nowhere to write them, and the sort itself
            // still holds.
            const bool numbers =
                Host.ProcessingOptions().AutoAddText && Link.CadLinked && !VarIsEmpty(Link.CadDocument);
            // The numbering reads only what it needs (the places only for the
            // drawing), in the order the table walks by chainage: equal
            // chainages keep the order they were added in.
            auto points = ScratchQuery(Host.DB(), String("SELECT ID, Space, Dist") + (numbers ? ", X, Y" : "") +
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
            Host.DB()->BeginTrans();
            inTransaction = true;
            Variant modelSpace = numbers ? Link.CadDocument.Get("ModelSpace") : Variant();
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
                // A number or spacing the point already holds is not written
                // again: after a sort, or a capture taken in chainage order,
                // most points hold both, and after a point added before the
                // others only the numbers move (a spacing is no column the
                // table is indexed by: a row given a spacing alone is cheaper).
                const bool numbered = !fID->IsNull() && fID->GetAsFloat() == n;
                const bool spaced = !placed || (!fSpace->IsNull() && fSpace->GetAsFloat() == dist - previous);
                if (numbered) renumbered.Value(Variant());
                else renumbered.Integer(n);
                if (spaced) renumbered.Value(Variant());
                else renumbered.Double(dist - previous);
                if (!numbered || !spaced) changed = renumbered.Count();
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
        Host.Section().PointCounter = n;
        Host.DB()->CommitTrans();
        inTransaction = false;
        table.Open();
        tableAutoInsert->Open();
    } catch (const Exception& E) {
        if (inTransaction) RollbackQuietly(*Host.DB());
        ReopenPointsBy(table, "ID");
        Host.MsgBox("错误：无法对数据按累距排序！\r\r描述：" + E.Message, 'E');
    }
}

void TPointProcessing::mnuDataSortClick(TObject*)
{
    SortData();
    Host.Section().Modified = true;
    Host.UpdateCommandState();
}

void TPointProcessing::mnuSectionAutoInsertClick(TObject*)
{
    TDaoTable& table = Host.Points();
    if (Host.MsgBox("若相邻点高程相同，程序将以等高距:" + FormatFloat("0.0", Host.MapLayers().edtStepH) +
                        "m的一半来进行等值插入" + "\r" + "\r" + "注意，运算有可能与实际地形不符，要继续吗？",
                    'Q') == IDNO)
        return;
    table.DisableControls();
    bool inserted = false;
    {
        auto follow = guard::on_exit([&table] { table.EnableControls(); });
        inserted = InterpolateContourPoints();
    }
    if (inserted) Host.Section().Modified = true;
    Host.UpdateCommandState();
}

bool TPointProcessing::InterpolateContourPoints()
{
    TDaoTable& table = Host.Points();
    const TPointPrecision& precision = Host.Precision();
    ProgressWindow.Finished = false;
    TCursorScope cursor(crDefault);
    auto done = guard::on_exit([] {
        ProgressWindow.Finished = true;
        CloseProgress();
    });
    bool inTransaction = false;
    try {
        table.SetSortedByText("Dist");
        if (!table.GetActive()) table.Open();
        // A point is interpolated between two neighbours; one point has none.
        if (table.GetRecordCount() < 2) throw Exception("剖面数据少于两个点，无法内插。");
        ProgressWindow.labTitleMain = "自动内插高程点";
        ProgressWindow.labTitle = "正在对数据进行内插运算，请稍后...";
        ProgressWindow.Max = table.GetRecordCount();
        ProgressWindow.Position = 0;
        ShowProgress();
        Host.DB()->BeginTrans();
        inTransaction = true;
        tableAutoInsert->Open();
        tableAutoInsert->DeleteAllRecords();
        table.First();
        const TPointFields points(table, {pcX, pcY, pcH, pcSectionAngle, pcDist});
        // An interpolated point has no number, entity or memo.
        const TPointFields inserted(*tableAutoInsert, {pcCurrentSection, pcPointType, pcX, pcY, pcH, pcAngle,
                                                       pcSectionAngle, pcSpace, pcDist});
        TSectionPoint previous, p;
        // Points without a chainage sort first and lie nowhere on the line.
        for (; !table.GetEOF(); table.Next()) {
            points.Read(previous);
            if (!previous.Null.Contains(pcDist)) break;
        }
        table.Next();
        bool rising = true;
        int i = 1;
        for (; !table.GetEOF(); table.Next(), ++i) {
            ProgressWindow.Position = i;
            RepaintProgress();
            points.Read(p);
            if (p.Null.Contains(pcDist)) continue;
            const int c = CompareValue(previous.H, p.H, precision.HResolution);
            if (c < 0) {
                rising = true;
            } else if (c > 0) {
                rising = false;
            } else if (CompareValue(previous.H, 0, precision.HResolution) != 0) {
                TSectionPoint between;
                between.PointType = "内插点";
                between.X = (previous.X + p.X) / 2;
                between.Y = (previous.Y + p.Y) / 2;
                between.CurrentSection = Capture.CurrentSectionHandle;
                const double half = Host.MapLayers().ContourInterval * 0.5;
                between.H = rising ? previous.H + half : previous.H - half;
                between.SectionAngle = previous.SectionAngle;
                between.Angle = AzimuthToBearing(previous.SectionAngle, precision);
                between.Space = (p.Dist - previous.Dist) / 2;
                between.Dist = previous.Dist + between.Space;
                tableAutoInsert->Append();
                inserted.Write(between);
                tableAutoInsert->Post();
                rising = !rising;
            }
            previous = p;
        }
        ScratchQuery(Host.DB(), "")->ExecSQL("Insert into GetPoint Select * from AutoInsert");
        Host.DB()->CommitTrans();
        inTransaction = false;
    } catch (const Exception& E) {
        if (inTransaction) RollbackQuietly(*Host.DB());
        ReopenPointsBy(table, "ID");
        Host.MsgBox("错误：无法自动内插高程点！\r\r描述：" + E.Message, 'E');
        return false;
    }
    SortData();
    return true;
}

void TPointProcessing::mnuPupAutoInsertClick(TObject*)
{
    if (InterpolateContourPoints()) Host.Section().Modified = true;
    Host.UpdateCommandState();
}

std::vector<String> TPointProcessing::MissingElevationStatements()
{
    struct TPoint {
        int Id;
        double Dist, H;
    };
    std::vector<TPoint> known, zero;
    {
        auto q = ScratchQuery(Host.DB(), "Select ID,H,DIST,Layer From GetPoint WHERE H>0 ORDER BY Dist");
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
        auto q = ScratchQuery(Host.DB(), "Select ID,DIST From GetPoint WHERE H=0 ORDER BY Dist, ID");
        for (; !q->GetEOF(); q->Next())
            if (!q->GetFields()->Fields(1)->IsNull())
                zero.push_back({q->GetFields()->Fields(0)->GetAsInteger(), q->GetFields()->Fields(1)->GetAsFloat(), 0});
    }
    // Beyond the first and the last known point the slope of the nearest
    // pair goes on, but only as far as the next contour: the line crosses
    // none there, so the ground stays within one contour interval of the
    // known point it extends from (Extends; none between two known points).
    const int interval = Host.MapLayers().ContourInterval;
    auto fill = [&](const TPoint& a, const TPoint& b, double from, double to, const TPoint* Extends) {
        const double slope = b.Dist - a.Dist <= 0.01 ? 0 : (b.H - a.H) / (b.Dist - a.Dist);
        auto it = std::lower_bound(zero.begin(), zero.end(), from, [](const TPoint& p, double d) { return p.Dist < d; });
        for (; it != zero.end() && it->Dist <= to; ++it) {
            double h = (it->Dist - a.Dist) * slope + a.H;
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

void TPointProcessing::CalcMissingElevations()
{
    TDaoTable& table = Host.Points();
    {
        auto count = ScratchQuery(Host.DB(), "Select Count(H) From GetPoint WHERE H=0");
        if (count->GetFields()->Fields(0)->GetAsInteger() == 0) return;
    }
    TCursorScope cursor(crSQLWait);
    table.DisableControls();
    auto done = guard::on_exit([&table] {
        ReopenPointsBy(table, "ID");
        table.EnableControls();
    });
    bool inTransaction = false;
    try {
        const std::vector<String> statements = MissingElevationStatements();
        auto exec = ScratchQuery(Host.DB(), "");
        Host.DB()->BeginTrans();
        inTransaction = true;
        for (const String& sql : statements) exec->ExecSQL(sql);
        Host.DB()->CommitTrans();
        inTransaction = false;
        if (table.GetActive()) table.Refresh();
    } catch (const Exception& E) {
        if (inTransaction) RollbackQuietly(*Host.DB());
        Host.MsgBox("错误：无法自动计算无标高线的高程！\r\r描述：" + E.Message, 'E');
    }
}

void TPointProcessing::mnuAutoCalcHClick(TObject*)
{
    SortData();
    CalcMissingElevations();
    Host.Section().Modified = true;
    Host.UpdateCommandState();
}

bool TPointProcessing::ClassifyPointsByLayer()
{
    TDaoTable& table = Host.Points();
    const TSetplotLayerValues& layers = Host.MapLayers();
    try {
        auto exec = ScratchQuery(Host.DB(), "");
        auto typed = [&](const String& Layer, const char* Type) {
            const String layer = SqlText(Layer);
            exec->ExecSQL(String("UPDATE GetPoint SET PointType=\"") + Type + "\",Memo=" + layer + " WHERE " +
                          "Layer=" + layer + " AND PointType<>\"起点\" AND PointType<>\"终点\" AND PointType<>\"转点\"");
        };
        for (const TLayerTick& l : layers.chklstSpecial)
            if (l.Checked) typed(l.Name, "特殊点");
        for (const TLayerTick& l : layers.chklstSection)
            if (l.Checked) typed(l.Name, "剖面交点");
        std::vector<String> flatten;
        for (const TLayerTick& l : layers.chklstRoad) {
            if (!l.Checked) continue;
            typed(l.Name, "特殊点");
            auto q = ScratchQuery(Host.DB(), "Select ID,H,DIST From GetPoint Where Layer=" + SqlText(l.Name) + " ORDER BY DIST");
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
        if (table.GetActive()) table.Refresh();
        return true;
    } catch (const Exception& E) {
        Host.MsgBox("错误：无法将剖面点类型设为根据指定图层的特殊点！\r\r描述：" + E.Message, 'E');
        return false;
    }
}

void TPointProcessing::mnuAutoFilterClick(TObject*)
{
    TDaoTable& query = Host.StatementQuery();
    const double within = Host.ProcessingOptions().FilterDistance;
    TDaoTable& table = Host.Points();
    if (Host.PointCount() == 0) return;
    bool held = false;
    auto follow = guard::on_exit([&] {
        // The table is open again after a failure too: the window never
        // shows a closed point table.
        ReopenPointsBy(table, table.GetSortedBy()->GetText());
        if (held) table.EnableControls();
    });
    bool inTransaction = false;
    try {
        // Closed before the controls are held back: the grid loads the
        // points left once, when the table opens again.
        table.Close();
        table.DisableControls();
        held = true;
        Host.DB()->BeginTrans();
        inTransaction = true;
        for (const String& sql : KeptHeightStatements(query, within)) query.ExecSQL(sql);
        const int removed =
            query.ExecSQL("DELETE * FROM GetPoint where PointType=\"地形点\" and Space<=" + FilterBound(within));
        Host.DB()->CommitTrans();
        inTransaction = false;
        if (removed > 0) Host.Section().Modified = true;
    } catch (const Exception& E) {
        if (inTransaction) RollbackQuietly(*Host.DB());
        Host.MsgBox("错误：无法自动过滤相同地形点！\r\r描述：" + E.Message, 'E');
    }
}

