// Automatic capture: the terrain profile along the section line, from the
// crossings of every contour-like entity with each segment, written into the
// point table in one transaction and then processed as the options say.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/MainHandlers.h"
#include "app/MainHost.h"
#include "app/ProgramDialogs.h"
#include "app/Quietly.h"
#include "app/Settings.h"
#include "app/Shared.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "cad/SegmentGeometry.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/ole/Dispatch.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const SelectionName = "Tarnwick_AutoSelect";
const char* const CaptureFailed = "错误：无法进行自动取点操作\r\r描述：";

// The members a capture asks of every entity it selected, kept: a long
// section asks them of thousands.
const TDispatchName kItem("Item"), kHandle("Handle"), kObjectName("ObjectName"), kElevation("Elevation"),
    kIntersectWith("IntersectWith"), kLayer("Layer");

// The elevation of an accepted crossing entity, by upper-cased object name;
// false for an entity that is no contour.
bool ContourElevation(const Variant& Entity, const String& UpperName, double& Z)
{
    if (UpperName == "ACDBPOLYLINE" || UpperName == "ACDB2DPOLYLINE" || UpperName == "ACDB3DPOLYLINE") {
        Z = Entity.Get(kElevation).AsDouble();
        return true;
    }
    if (UpperName == "ACDBSPLINE") {
        const Variant points = Entity.Get("ControlPoints");
        Z = points[VarArrayLowBound(points, 1) + 2].AsDouble();
        return true;
    }
    if (UpperName == "ACDBLINE") {
        Z = 0;
        return true;
    }
    return false;
}

struct TVertex3 {
    double X, Y, Z;
};

// The vertices of an entity that carries a height per vertex (a 3D polyline,
// a line), in order and closed where the entity is; empty for an entity at
// one elevation.
std::vector<TVertex3> SlopedVertices(const Variant& Entity, const String& UpperName)
{
    std::vector<TVertex3> v;
    auto add = [&](const Variant& Points, int From) {
        v.push_back({Points[From].AsDouble(), Points[From + 1].AsDouble(), Points[From + 2].AsDouble()});
    };
    if (UpperName == "ACDB3DPOLYLINE") {
        const Variant points = Entity.Get("Coordinates");
        const int low = VarArrayLowBound(points, 1), high = VarArrayHighBound(points, 1);
        for (int i = low; i + 2 <= high; i += 3) add(points, i);
        if (v.size() > 2 && Entity.Get("Closed").AsBoolean()) v.push_back(v.front());
    } else if (UpperName == "ACDBLINE") {
        for (const char* end : {"StartPoint", "EndPoint"}) {
            const Variant p = Entity.Get(end);
            add(p, VarArrayLowBound(p, 1));
        }
    }
    return v;
}

// The height at a crossing (X, Y) of a sloped entity: interpolated along the
// segment that passes through the crossing (the one nearest to it in plan).
double SlopedZ(const std::vector<TVertex3>& V, double X, double Y)
{
    double best = std::numeric_limits<double>::infinity(), z = V.front().Z;
    for (size_t i = 0; i + 1 < V.size(); ++i) {
        const TVertex3& a = V[i];
        const TVertex3& b = V[i + 1];
        const double dx = b.X - a.X, dy = b.Y - a.Y, length2 = dx * dx + dy * dy;
        const double t = length2 == 0 ? 0 : std::clamp(((X - a.X) * dx + (Y - a.Y) * dy) / length2, 0.0, 1.0);
        const double ex = a.X + t * dx - X, ey = a.Y + t * dy - Y, d2 = ex * ex + ey * ey;
        if (d2 < best) {
            best = d2;
            z = a.Z + t * (b.Z - a.Z);
        }
    }
    return z;
}

Variant Flat(const std::vector<double>& Values)
{
    std::vector<Variant> v(Values.begin(), Values.end());
    return VarArrayOf(v, varDouble);
}

}  // namespace

std::vector<TSectionPoint> TSectionCapture::CaptureSegment(int Index, const Variant& ModelSpace,
                                                          const Variant& SelectionSets)
{
    const TSectionInfo& seg = SectionSegments[Index];
    const TSetplotLayerValues& corrections = Host.MapLayers();
    std::vector<TSectionPoint> rows;
    const std::vector<double> fence{seg.StartX, seg.StartY, 0, seg.EndX, seg.EndY, 0};
    Variant temp = ModelSpace.Call("AddPolyline", {Flat(fence)});
    bool selecting = false;
    auto cleanup = guard::on_exit([&] {
        if (selecting) Quietly([&] { SelectionSets.Call("Item", {SelectionName}).Call("Delete"); });
        Quietly([&] { temp.Call("Delete"); });
    });
    int mode = 2;
    Variant area = Flat(fence);
    if (seg.Bulge != 0) {
        // The arc is selected through its box as a crossing polygon: what
        // crosses any side of it, or lies inside it, is a candidate.
        static const TDispatchName setBulge("SetBulge");
        temp.Perform(setBulge, {0, seg.Bulge});
        Variant lo, hi;
        temp.Call("GetBoundingBox", {VarByRef(lo), VarByRef(hi)});
        const double x0 = lo[VarArrayLowBound(lo, 1)].AsDouble(), y0 = lo[VarArrayLowBound(lo, 1) + 1].AsDouble();
        const double x1 = hi[VarArrayLowBound(hi, 1)].AsDouble(), y1 = hi[VarArrayLowBound(hi, 1) + 1].AsDouble();
        area = Flat({x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0});
        mode = 7;
    }
    Variant set = SelectionSets.Call("Add", {SelectionName});
    selecting = true;
    // Its answer is not read: the drawing program is not waited for until
    // the count is asked.
    static const TDispatchName selectByPolygon("SelectByPolygon");
    set.Perform(selectByPolygon, {mode, area});
    const int count = set.Get("Count").AsInteger();

    ProgressWindow.Max = count;
    ProgressWindow.Position = 0;
    ProgressWindow.labTitleMain = "自动获取剖面数据";
    ProgressWindow.labTitle = "正在读取第 " + IntToStr(Index + 1) + "/" + IntToStr(int(SectionSegments.size())) +
                              " 段剖面线数据，" + IntToStr(count) + " 个点，请稍后...";
    RepaintProgress();

    const String tempHandle = temp.Get("Handle").AsString();
    const String lineHandle = Host.Texts().Handle;
    for (int j = 0; j < count; ++j) {
        Variant item = set.Call(kItem, {j});
        const String handle = item.Get(kHandle).AsString();
        if (handle == lineHandle) continue;
        const String objectName = item.Get(kObjectName).AsString();
        const String upperName = UpperCase(objectName);
        double z = 0;
        if (!ContourElevation(item, upperName, z)) continue;
        temp.Put(kElevation, z);
        if (handle == tempHandle) continue;
        const Variant points = temp.Call(kIntersectWith, {item, 0});
        const int high = VarArrayHighBound(points, 1);
        if (high < 1) continue;
        const int low = VarArrayLowBound(points, 1);
        TSectionPoint d;
        static const TDispatchName handleName("handle");
        d.Handle = item.Get(handleName).AsString();
        d.Layer = item.Get(kLayer).AsString();
        d.ObjectType = objectName.substr(std::min<size_t>(4, objectName.size()));
        d.PointType = "地形点";
        d.SectionAngle = seg.SectionAngle;
        d.Angle = seg.Angle;
        d.H = RoundTo(z + corrections.HightRevise, -3);
        // A feature line that climbs (a road, a ridge line) has its height where it is crossed.
        const std::vector<TVertex3> sloped = SlopedVertices(item, upperName);
        for (int k = 0; k < (high - low + 1) / 3; ++k) {
            const double x = points[low + 3 * k].AsDouble(), y = points[low + 3 * k + 1].AsDouble();
            if (!sloped.empty()) d.H = RoundTo(SlopedZ(sloped, x, y) + corrections.HightRevise, -3);
            d.X = RoundTo(x, -3);
            d.Y = RoundTo(y, -3);
            const double along = seg.Bulge == 0 ? VarPointDistance({seg.StartX, seg.StartY}, {d.X, d.Y})
                                                : ProjectOnSegment(seg, d.X, d.Y).Along;
            d.Dist = RoundTo(seg.StartDist + along * corrections.DistRevise, -3);
            rows.push_back(d);
        }
        ProgressWindow.Position = j + 1;
    }
    return rows;
}

void TSectionCapture::mnuAutoGetClick(TObject*)
{
    try {
        if (!Link.CadState.Get("IsQuiescent").AsBoolean()) {
            Host.MsgBox("AutoCAD中尚有未结束的命令！", 'E');
            return;
        }
    } catch (const Exception& E) {
        Link.CadLinked = false;
        Link.mnuSetMap.SetEnabled(false);
        Link.AcadDocument1BeginClose(nullptr);
        Host.MsgBox(String(CaptureFailed) + E.Message + "\r\r当前没有活动的AutoCAD链接，请检查CAD是否已被关闭？", 'E');
        return;
    }
    if (Host.PointCount() > 0 && Host.MsgBox("自动获取剖面数据将清空所有已有数据，确定要继续吗？", 'Q') != IDYES) return;

    TCursorScope cursor(crSQLWait);
    auto finish = guard::on_exit([&] {
        ProgressWindow.Finished = true;
        CloseProgress();
        Host.UpdateCommandState();
    });
    TDaoDatabase* db = Host.DB();
    TDaoTable& points = Host.Points();
    const int counterBefore = Host.Section().PointCounter;
    const int depthBefore = db->TransactionDepth();
    bool ownTransaction = false;
    // Only the capture's own transaction, and what it nests, is rolled back;
    // GetPoint shows the restored rows again.
    auto rollBack = [&] {
        Quietly([&] {
            while (db->TransactionDepth() > depthBefore) db->RollbackTrans();
        });
        ownTransaction = false;
        Host.Section().PointCounter = counterBefore;
        Quietly([&] {
            points.Close();
            points.Open();
        });
    };
    try {
        // The old points go inside the transaction, so that a failure brings them back.
        db->BeginTrans();
        ownTransaction = true;
        // Closed before the controls are held back: the grid reads the
        // points captured once, when the table shows again (held back while
        // open, it would read them for the open and again for the change,
        // and each vertex row as it is added).
        points.Close();
        points.DisableControls();
        bool held = true;
        auto enable = guard::on_exit([&] {
            if (held) points.EnableControls();
        });
        if (!Host.ClearSectionPoints()) {
            rollBack();
            // The points brought back show before the message.
            held = false;
            points.EnableControls();
            Host.MsgBox("初始化剖面数据失败", 'E');
            return;
        }
        if (!InitSectionVertices(SectionElevation)) throw Exception("初始化剖面数据失败");

        Variant application = Link.CadDocument.Get("Application");
        static const TDispatchName zoomWindow("ZoomWindow");
        application.Perform(zoomWindow, {Flat({SectionBoxMin[0], SectionBoxMin[1], SectionBoxMin[2]}),
                                         Flat({SectionBoxMax[0], SectionBoxMax[1], SectionBoxMax[2]})});
        auto restoreView = guard::on_exit([&] { Quietly([&] { application.Call("ZoomPrevious"); }); });

        ProgressWindow.Caption = "取点进程";
        ProgressWindow.labTitleMain = "与AutoCAD通讯中，请不要在AutoCAD中输入任何命令！！";
        ProgressWindow.labTitle = "正在分析数据...";
        ProgressWindow.Position = 0;
        ProgressWindow.Finished = false;
        ShowProgress();

        const Variant modelSpace = Link.CadDocument.Get("ModelSpace");
        const Variant selectionSets = Link.CadDocument.Get("SelectionSets");
        for (int i = 0; i < int(SectionSegments.size()); ++i)
            for (const TSectionPoint& d : CaptureSegment(i, modelSpace, selectionSets)) AppendSectionPoint(d);

        ProgressWindow.Finished = true;
        CloseProgress();
        const TProcessingOptions options = Host.ProcessingOptions();
        if (options.AutoInsert) Host.InterpolateContourPoints();
        db->CommitTrans();
        ownTransaction = false;

        Host.SortData();
        if (options.AutoFilter) Host.FilterPoints();
        if (options.AutoCalcH) Host.CalcMissingElevations();
        Host.ClassifyPointsByLayer();
        Host.Section().Modified = true;
        if (OnCaptured) OnCaptured();
    } catch (const Exception& E) {
        if (ownTransaction) rollBack();
        Link.CadLinked = false;
        Link.mnuSetMap.SetEnabled(false);
        Host.Texts().LinkStatus = "未链接";
        Link.AcadDocument1BeginClose(nullptr);
        Host.MsgBox(String(CaptureFailed) + E.Message, 'E');
    }
}
