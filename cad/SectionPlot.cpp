// The section drawing command: its checks and dialogs, the plot scales, the
// base elevation, the plot copy of the points with reversal and extensions,
// the drawn section's segments, and the new drawing the steps draw into. A
// drawing that fails midway is closed again: no half drawing stays behind.
#include <cmath>
#include <memory>
#include <set>

#include "cad/SectionPlot.h"

#include "app/MainHandlers.h"
#include "app/MainHost.h"
#include "app/ProgramDialogs.h"
#include "app/Quietly.h"
#include "app/Shared.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeRecord.h"
#include "cad/CadLink.h"
#include "cad/SectionSheet.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Window.h"

namespace {

const char* const PlotFailed = "错误：在AutoCAD中绘图失败！\r\r描述：";

std::unique_ptr<TDaoTable> PlotQuery(TDaoDatabase* Db, const String& Sql)
{
    auto q = std::make_unique<TDaoTable>(nullptr);
    q->SetDatabase(Db);
    q->SetSQLText(Sql);
    q->Open();
    return q;
}

double Float(TDataSet& t, const char* Name) { return t.FieldByName(Name)->GetAsFloat(); }
String Text(TDataSet& t, const char* Name) { return t.FieldByName(Name)->GetAsString(); }

// Places a plot point Metres further along the section's direction from
// (X, Y) (drawing units are metres over the distance factor).
void MoveAlong(TSectionPoint& Point, double X, double Y, double Azimuth, double Metres, double DistRevise)
{
    const double units = DistRevise > 0 ? Metres / DistRevise : Metres;
    Point.X = X + units * std::sin(Azimuth * M_PI / 180);
    Point.Y = Y + units * std::cos(Azimuth * M_PI / 180);
}

}  // namespace

int RoundDownTick(int Value)
{
    if (Value >= 100) return (Value - 1) / 10 * 10;
    const int floor5 = Value >= 0 ? Value / 5 : -((-Value + 4) / 5);
    return floor5 * 5;
}

namespace {

// Every borehole by number, and the base elevation: a borehole reaching below
// the profile lowers it. Their detail rows are read later, only for those on
// the section.
void ReadPlotBoreholes(TDaoDatabase* Db, TPlotData& data, double minH)
{
    {
        auto holes = PlotQuery(Db, "Select * From Histogram");
        for (holes->First(); !holes->GetEOF(); holes->Next()) {
            TBoreholeLog log;
            log.Header = ReadBoreholeHeader(*holes);
            data.Boreholes.emplace(UpperCase(log.Header.ZKNumber), std::move(log));
        }
    }
    // A borehole reaches below the profile: its bottom lowers the base.
    // Without a collar elevation it stands on its profile point.
    double lowest = minH;
    {
        auto marks = PlotQuery(Db, "Select Memo, H From GetPoint Where PointType=\"钻孔位置\"");
        const TPointFields fields(*marks, {pcMemo, pcH});
        for (marks->First(); !marks->GetEOF(); marks->Next()) {
            const TSectionPoint mark = fields.Read();
            const TBoreholeLog* hole = data.Borehole(mark.Memo);
            if (!hole) continue;
            const double top = hole->Header.Altitude > 0 ? hole->Header.Altitude : mark.H;
            lowest = std::min(lowest, top - hole->Header.Depth);
        }
    }
    data.Base = RoundDownTick(int(std::trunc(lowest - data.Settings.AddDepth)));
}

// The plot copy of the points (SectionDataPlot): in chainage order, reversed
// when the section is drawn overturned, extended at its ends as Settings ask.
void WritePlotCopy(TDaoDatabase* Db, TDaoTable* Query, const TRecSetPlotInfo& Settings, double DistRevise)
{
    auto exec = [&](const String& Sql) {
        Query->Close();
        Query->ExecSQL(Sql);
    };
    exec("DELETE  * FROM SectionDataPlot");
    if (!Settings.PlotOverturn) {
        exec("INSERT Into SectionDataPlot SELECT * FROM GetPoint ORDER BY Dist");
    } else {
        exec("INSERT Into SectionDataPlot SELECT * FROM GetPoint ORDER BY Dist DESC");
        auto q = PlotQuery(Db, "SELECT Max(Dist) AS MaxDist FROM SectionDataPlot");
        const String maxDist = DecimalText(Float(*q, "MaxDist"));
        exec("UPDATE SectionDataPlot SET Dist=" + maxDist + "-Dist");
        exec("UPDATE SectionDataPlot SET SectionAngle=SectionAngle+180");
        exec("UPDATE SectionDataPlot SET SectionAngle=SectionAngle-360 WHERE SectionAngle>=360");
    }
    if (Settings.AddStart > 0 || Settings.AddEnd > 0) {
        int nextID = 0;
        {
            auto q = PlotQuery(Db, "Select Max(ID) as MaxID From SectionDataPlot");
            nextID = q->FieldByName("MaxID")->GetAsInteger() + 1;
        }
        TDaoTable plot(nullptr);
        plot.SetDatabase(Db);
        plot.SetTableName("SectionDataPlot");
        plot.Open();
        if (plot.IsEmpty()) throw Exception("错误的剖面数据！请检查剖面的起点、转点及终点");
        // The new end rows carry the elevation and direction of the rows
        // they extend, which become plain elevation points; their other
        // columns stay empty.
        const TPointFields extended(plot, {pcX, pcY, pcH, pcAngle, pcSectionAngle, pcDist});
        const TPointFields retyped(plot, {pcPointType});
        const TPointFields added(plot, {pcID, pcPointType, pcX, pcY, pcH, pcAngle, pcSectionAngle, pcDist});
        auto extend = [&](bool AtStart, double Metres, const char* Type) {
            if (AtStart) plot.First(); else plot.Last();
            TSectionPoint end = extended.Read();
            end.PointType = "高程点";
            plot.Edit();
            retyped.Write(end);
            plot.Post();
            TSectionPoint p;
            p.ID = nextID++;
            p.PointType = Type;
            p.H = end.H;
            p.SectionAngle = end.SectionAngle;
            p.Angle = end.Angle;
            p.Dist = AtStart ? -Metres : end.Dist + Metres;
            MoveAlong(p, end.X, end.Y, end.SectionAngle, AtStart ? -Metres : Metres, DistRevise);
            plot.Append();
            added.Write(p);
            plot.Post();
        };
        // New rows go to the end of the table: the end is extended while
        // the last row is still the section's end.
        if (Settings.AddEnd > 0) extend(false, Settings.AddEnd, "终点");
        if (Settings.AddStart > 0) extend(true, Settings.AddStart, "起点");
        plot.Close();
        if (Settings.AddStart > 0) exec("Update SectionDataPlot Set Dist=Dist+" + IntToStr(Settings.AddStart));
        exec("DELETE * FROM AutoInsert");
        exec("INSERT Into AutoInsert SELECT * FROM SectionDataPlot ORDER BY Dist");
        exec("DELETE * FROM SectionDataPlot");
        exec("INSERT Into SectionDataPlot SELECT * FROM AutoInsert ORDER BY Dist");
        exec("DELETE * FROM AutoInsert");
    }
}

// The plot copy's rows, the details of the boreholes on the section and the
// custom rows of the table under the section. A row below the drawing's base
// is told in a box captioned Title.
void ReadPlotRows(TDaoDatabase* Db, TPlotData& data, const String& Title)
{
    {
        auto rows = PlotQuery(Db, "Select * From SectionDataPlot Order By Dist,ID");
        // What the drawing steps draw from; the entity columns are not drawn.
        const TPointFields fields(
            *rows, {pcID, pcPointType, pcMemo, pcX, pcY, pcH, pcDist, pcSectionAngle, pcAngle});
        for (rows->First(); !rows->GetEOF(); rows->Next()) {
            TSectionPoint r = fields.Read();
            if (data.Y(r.H) < 0) MessageBox(nullptr, "Error", Title, MB_OK);
            data.Rows.push_back(std::move(r));
        }
    }
    data.Total = data.Rows.back().Dist;
    std::set<String> read;
    for (const TSectionPoint& r : data.Rows) {
        if (!data.IsExploration(r)) continue;
        const auto it = data.Boreholes.find(UpperCase(r.Memo));
        if (it != data.Boreholes.end() && read.insert(it->first).second) ReadBoreholeDetails(Db, it->second);
    }
    {
        auto custom = PlotQuery(Db, "Select Name, Hight, flagPlot From CustomTable");
        for (custom->First(); !custom->GetEOF(); custom->Next())
            data.CustomRows.push_back(
                {Text(*custom, "Name"), Float(*custom, "Hight"), custom->FieldByName("flagPlot")->GetAsBoolean()});
    }
}

}  // namespace

TSectionPlotter::TSectionPlotter(TSectionHost& Host, TCadLink& Link) : Host(Host), Link(Link)
{
    // Disabled in the layout until there are points to draw.
    nbSectionPlotCAD.SetEnabled(false);
}

void TSectionPlotter::ParsePlotScales()
{
    auto factor = [](const String& Scale) {
        double n = TextToFloatOrZero(Scale.size() > 2 ? Scale.substr(2) : String());
        if (n < 0.0001) n = 100;
        return 1000 / n;
    };
    PlotFactorH = factor(Host.PlotInfo().ScaleX);
    PlotFactorV = factor(Host.PlotInfo().ScaleY);
}

bool TSectionPlotter::LoadPlotSegments()
{
    try {
        // By chainage, as the plot rows are read: a segment ends where the
        // next direction starts along the line.
        auto q = PlotQuery(Host.DB(), "Select X, Y, Dist, SectionAngle From SectionDataPlot Order By Dist,ID");
        const TPointFields fields(*q, {pcX, pcY, pcDist, pcSectionAngle});
        // A direction is told from the next by its text, as the table shows it.
        auto direction = [](const TSectionPoint& P) {
            return P.Null.Contains(pcSectionAngle) ? String() : FloatToStr(P.SectionAngle);
        };
        auto close = [](TSectionInfo& Segment, const TSectionPoint& P) {
            Segment.EndX = P.X;
            Segment.EndY = P.Y;
            Segment.EndDist = P.Dist;
        };
        std::vector<TSectionInfo> segments;
        String previous;
        bool first = true;
        TSectionPoint p;
        for (q->First(); !q->GetEOF(); q->Next()) {
            fields.Read(p);
            const String angle = direction(p);
            if (first || angle != previous) {
                if (!segments.empty()) close(segments.back(), p);
                TSectionInfo s;
                s.StartX = p.X;
                s.StartY = p.Y;
                s.SectionAngle = p.SectionAngle;
                s.Angle = AzimuthToBearing(s.SectionAngle, Host.Precision());
                s.StartDist = p.Dist;
                segments.push_back(s);
            }
            first = false;
            previous = angle;
        }
        if (segments.empty()) {
            Host.MsgBox("错误的剖面数据！请检查剖面的起点、转点及终点", 'E');
            return false;
        }
        // The last row read ends the last segment.
        close(segments.back(), p);
        PlotSegments = std::move(segments);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TSectionPlotter::mnuPlotClick(TObject*)
{
    // The drawing program must be idle; one that is gone loses the link.
    try {
        if (!Link.CadState.Get("IsQuiescent").AsBoolean()) {
            Host.MsgBox("AutoCAD中尚有未结束的命令！", 'E');
            return;
        }
    } catch (const Exception& E) {
        Host.MsgBox(String(PlotFailed) + E.Message, 'E');
        Link.CadLinked = false;
        Link.mnuSetMap.SetEnabled(false);
        Link.AcadDocument1BeginClose(nullptr);
        return;
    }
    const String templateFile = Host.Program().Path + "dwt/Lorvane.dwt";
    if (!FileExists(templateFile)) {
        Host.MsgBox("工程制图模板文件不存在，无法绘图！\r\r请重新安装程序", 'E');
        return;
    }
    if (!Host.EnsureSectionNamed()) {
        Host.MsgBox("必须要指定剖面名称和编号，绘图中止！", 'I');
        return;
    }
    if (!Host.ConfirmPlotSettings()) return;
    ParsePlotScales();
    TCursorScope cursor(crHourGlass);
    Host.ProjectData().dbBasic->DisableControls();
    Variant drawing;
    try {
        auto cleanup = guard::on_exit([&] {
            ProgressWindow.Finished = true;
            CloseProgress();
            Host.ProjectData().dbBasic->EnableControls();
        });
        TPlotData data;
        data.Settings = Host.PlotInfo();
        data.Precision = Host.Precision();
        data.SectionName = Host.SectionTitleName();
        data.SectionNumber = Host.SectionTitleNumber();
        data.FactorH = PlotFactorH;
        data.FactorV = PlotFactorV;

        auto range = PlotQuery(Host.DB(), "Select Max(H) as MaxH,Min(H) as MinH From GetPoint");
        const double maxH = Float(*range, "MaxH"), minH = Float(*range, "MinH");
        if (maxH - minH > 500 &&
            Host.MsgBox("剖面最大高差：" + FormatFloat("0.00", maxH - minH) + ">500m，确定要继续吗？", 'Q') != IDYES)
            return;

        ReadPlotBoreholes(Host.DB(), data, minH);

        WritePlotCopy(Host.DB(), &Host.StatementQuery(), data.Settings, Host.MapLayers().DistRevise);
        if (!LoadPlotSegments()) return;
        data.Segments = PlotSegments;

        ProgressWindow.Caption = "绘图进程";
        ProgressWindow.labTitleMain = "与AutoCAD通讯中，请不要在AutoCAD中输入任何命令！！";
        ProgressWindow.labTitle = "正在分析数据...";
        ProgressWindow.Max = 100;
        ProgressWindow.Position = 0;
        ProgressWindow.Finished = false;
        ShowProgress();

        data.Range = int(std::nearbyint(maxH)) - data.Base;
        ReadPlotRows(Host.DB(), data, Host.Program().Title);

        ProgressWindow.Position = 100;
        ProgressWindow.labTitle = "开始绘制地表线...";
        ProgressWindow.Position = 0;
        RepaintProgress();

        Variant application = Link.CadDocument.Get("Application");
        application.Get("Documents").Call("Add", {templateFile});
        drawing = application.Get("ActiveDocument");
        TSectionSheet sheet(drawing);
        DrawSection(sheet, data);

        ProgressWindow.labTitle = "程序绘图完毕！";
        ProgressWindow.Position = 100;
        RepaintProgress();
        Link.ActivateCad();
        drawing.Call("Activate");
        drawing.Put("ActiveLayer", drawing.Get("Layers").Call("Item", {"分层"}));
        application.Call("ZoomExtents");
    } catch (const Exception& E) {
        if (!VarIsEmpty(drawing)) Quietly([&] { drawing.Call("Close"); });
        Host.MsgBox(String(PlotFailed) + E.Message, 'E');
        Link.CadLinked = false;
        Link.mnuSetMap.SetEnabled(false);
        Host.Texts().LinkStatus = "未链接";
        Link.AcadDocument1BeginClose(nullptr);
    }
}
