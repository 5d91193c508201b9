// The section line: picking it in the linked drawing, its segment table,
// and the vertex points it writes into the point table.
#include <cmath>

#include "cad/SectionCapture.h"

#include "app/MainHandlers.h"
#include "app/MainHost.h"
#include "app/Settings.h"
#include "app/Shared.h"
#include "cad/CadLink.h"
#include "dao/DaoTable.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const LostLinkText = "与 AutoCAD 失去链接！";
const char* const BusyText = "AutoCAD中尚有未结束的命令！";

// The kinds of entity a section line may be, by upper-cased object name.
int EntityKindIndex(const String& UpperName)
{
    // The position here is the kind number stored in SectionLineKind, and mnuSelectPlineClick
    // branches on 0 and 3, so the order must not change.
    static const char* const names[] = {"ACDBLINE", "ACDBPOLYLINE", "ACDB2DPOLYLINE", "ACDBARC"};
    for (int i = 0; i < 4; ++i)
        if (UpperName == names[i]) return i;
    return -1;
}

// Copies an automation array into a zero-based vector, whatever lower bound the array has.
std::vector<double> Doubles(const Variant& A)
{
    std::vector<double> d;
    for (int i = VarArrayLowBound(A, 1); i <= VarArrayHighBound(A, 1); ++i) d.push_back(A[i].AsDouble());
    return d;
}

// The line as read from the drawing, kept apart until it is accepted.
struct TPickedLine {
    std::vector<TSectionInfo> Segments;
    // x, y pairs, so vertex i sits at 2 * i and 2 * i + 1.
    std::vector<double> Vertices;
    std::array<double, 3> BoxMin{}, BoxMax{};
    // Stays 0 for an arc, whose branch reads no elevation.
    double Elevation = 0;
};

// Segments from vertex i to vertex i + 1, with their chainages.
void BuildSegments(TPickedLine& Line, const std::vector<double>& Bulges, const TPointPrecision& Precision,
                   double DistRevise)
{
    const size_t vertices = Line.Vertices.size() / 2;
    double dist = 0;
    // Three vertices give two segments. Adding to i, instead of subtracting from the unsigned
    // count, keeps an empty list from wrapping round.
    for (size_t i = 0; i + 1 < vertices; ++i) {
        TSectionInfo s;
        s.StartX = Line.Vertices[2 * i];
        s.StartY = Line.Vertices[2 * i + 1];
        s.EndX = Line.Vertices[2 * i + 2];
        s.EndY = Line.Vertices[2 * i + 3];
        // A plain line comes with no bulges, so its segment counts as straight.
        s.Bulge = i < Bulges.size() ? Bulges[i] : 0;
        const TPointArray p{s.StartX, s.StartY}, q{s.EndX, s.EndY};
        // Taken between the end points, so a bulged segment carries the direction of its chord.
        s.SectionAngle = VarPointAzimuth(p, q);
        s.Angle = AzimuthToBearing(s.SectionAngle, Precision);
        s.StartDist = dist;
        // Each segment starts where the last one ended: a straight one from (0,0) to (30,40) with
        // DistRevise 2 adds 50 * 2 = 100 to the chainage.
        s.EndDist = dist + ArcLengthFromBulge(p, q, s.Bulge) * DistRevise;
        dist = s.EndDist;
        Line.Segments.push_back(s);
    }
}

}  // namespace

TSectionCapture::TSectionCapture(TSectionHost& Host, TCadLink& Link) : Host(Host), Link(Link)
{
    // Disabled in the layout until code enables them.
    SetCommandsEnabled({&nbSectionSelectLine, &nbSectionAutoGetPoint, &nbSectionHandGetPoint, &mnuPupLookupCad}, false);
}

void TSectionCapture::SetCaptureEnabled(bool Value)
{
    SetCommandsEnabled({&nbSectionHandGetPoint, &nbSectionAutoGetPoint, &mnuHandGet, &mnuAutoGet}, Value);
}

// Picks an entity, asks before replacing another line's points, reads the geometry into a local
// TPickedLine and only then overwrites the members. Picking the current line again refreshes its
// segments but keeps the captured points.
void TSectionCapture::mnuSelectPlineClick(TObject*)
{
    if (!Link.ActivateCad()) {
        Host.MsgBox(LostLinkText, 'E');
        Link.AcadDocument1BeginClose(nullptr);
        return;
    }
    if (!Link.CadState.Get("IsQuiescent").AsBoolean()) {
        Host.MsgBox(BusyText, 'E');
        return;
    }

    String prompt = "请选择一条剖面线 [ESC 退出]";
    Variant entity;
    String handle, objectName;
    int kind = -1;
    for (;;) {
        try {
            Variant picked, at;
            Link.CadDocument.Get("Utility").Call("GetEntity", {VarByRef(picked), VarByRef(at), prompt});
            handle = picked.Get("Handle").AsString();
            entity = Link.CadDocument.Call("HandleToObject", {handle});
            objectName = entity.Get("ObjectName").AsString();
            // The mask turns the -1 of an unlisted entity into 255, so the single test against 3
            // below refuses it too.
            kind = EntityKindIndex(UpperCase(objectName)) & 0xFF;
        } catch (const Exception&) {
            return;   // ESC, or a pick that failed: nothing changes
        }
        if (kind <= 3) break;
        prompt = "选择错误！剖面线必须是直线或者非拟合曲线多段线！请重新选择 [ESC 退出]";
    }
    Host.ActivateMain();

    // An empty handle means no points belong to a line yet, so nothing can be lost and no question
    // is asked.
    bool isNew = CurrentSectionHandle.empty();
    if (!isNew && CurrentSectionHandle != handle) {
        if (Host.MsgBox("选择的剖面线不是已有数据链接的剖面线\r\r要使用新选择的剖面线吗（使用后将清空所有数据）？", 'Q') != IDYES)
            return;
        isNew = true;
    }

    TDaoTable& points = Host.Points();
    points.DisableControls();
    // Runs on every way out below, including the early returns, so the table's controls are not
    // left disabled.
    auto restore = guard::on_exit([&] {
        points.EnableControls();
        if (Screen) Screen->SetCursor(crDefault);
    });

    TPickedLine line;
    Variant boxMin, boxMax;
    entity.Call("GetBoundingBox", {VarByRef(boxMin), VarByRef(boxMax)});
    const std::vector<double> lo = Doubles(boxMin), hi = Doubles(boxMax);
    // Copies only the coordinates both corners have; the others keep their 0.
    for (size_t i = 0; i < 3 && i < lo.size() && i < hi.size(); ++i) {
        line.BoxMin[i] = lo[i];
        line.BoxMax[i] = hi[i];
    }
    std::vector<double> bulges;
    if (kind == 0) {
        const std::vector<double> start = Doubles(entity.Get("StartPoint")), end = Doubles(entity.Get("EndPoint"));
        line.Vertices = {start.at(0), start.at(1), end.at(0), end.at(1)};
        line.Elevation = start.size() >= 3 ? start[2] : 0;
    } else if (kind == 3) {
        Host.MsgBox(objectName, 'I');
        const std::vector<double> start = Doubles(entity.Get("StartPoint")), end = Doubles(entity.Get("EndPoint"));
        line.Vertices = {start.at(0), start.at(1), end.at(0), end.at(1)};
        // The arc runs counter-clockwise from its start angle to its end
        // angle: its one segment is bulged by that sweep, so that capture and
        // picks follow the arc and not its chord.
        double sweep = entity.Get("EndAngle").AsDouble() - entity.Get("StartAngle").AsDouble();
        while (sweep <= 0) sweep += 2 * M_PI;
        while (sweep > 2 * M_PI) sweep -= 2 * M_PI;
        // A bulge is the tangent of a quarter of the sweep: from 270 to 90 degrees the sweep
        // becomes 180, and tan(45) gives 1, a half circle. The positive sign means
        // counter-clockwise.
        bulges = {std::tan(sweep / 4)};
    } else {
        line.Vertices = Doubles(entity.Get("Coordinates"));
        if (line.Vertices.size() < 4) {
            // Refused before anything of the current line is replaced.
            Host.MsgBox("剖面线端点数据错误，请重新选择剖面线！", 'E');
            return;
        }
        // Drops an odd trailing value (5 become 4), because the code after this reads two at a
        // time.
        line.Vertices.resize(line.Vertices.size() / 2 * 2);
        line.Elevation = entity.Get("Elevation").AsDouble();
        // One bulge per segment, taken from its start vertex; the last vertex starts no segment in
        // BuildSegments and is not asked.
        for (size_t i = 0; i + 1 < line.Vertices.size() / 2; ++i)
            bulges.push_back(entity.Call("getbulge", {int(i)}).AsDouble());
    }
    BuildSegments(line, bulges, Host.Precision(), Host.MapLayers().DistRevise);
    // The last read from the entity, made before any member changes, so a failing call up to here
    // leaves the current line as it was.
    const String layer = entity.Get("Layer").AsString();

    // The line is accepted: it replaces the current one whole.
    SectionSegments = std::move(line.Segments);
    SectionVertices = std::move(line.Vertices);
    SectionBoxMin = line.BoxMin;
    SectionBoxMax = line.BoxMax;
    SectionElevation = line.Elevation;
    SectionLineKind = kind;
    const TSectionTexts texts = Host.Texts();
    const String& formatH = Host.Precision().FormatH;
    texts.Elevation = FormatFloat(formatH.empty() ? String("0.00") : formatH, SectionElevation);
    // InitSectionVertices reads the handle, layer and type back from these texts, so they must be
    // filled in before it is called.
    texts.Handle = handle;
    texts.Layer = layer;
    // Cuts off the four-letter prefix: "AcDbLine" shows as "Line". The min keeps substr from
    // raising on a shorter name.
    texts.Type = objectName.substr(std::min<size_t>(4, objectName.size()));
    // back() needs at least one segment; every accepted kind has two or more vertices here.
    texts.Length = FormatFloat("0.00", SectionSegments.back().EndDist);
    CurrentSectionHandle = handle;

    if (isNew) {
        // The old points go first, since the vertex rows are appended to whatever the table holds.
        if (!Host.ClearSectionPoints() || !InitSectionVertices(SectionElevation)) {
            Host.MsgBox("初始化剖面数据失败", 'E');
            return;
        }
        texts.Number = texts.Name = "未知";
    }
    Host.Section().Modified = true;
    Host.UpdateCommandState();
    SetCaptureEnabled(true);
}

// Writes one row per segment start and one for the line's end, so two segments give three rows,
// then retypes the first row as the start point. Exceptions are turned into false for the caller
// to report.
bool TSectionCapture::InitSectionVertices(double Elevation)
{
    try {
        const TSectionTexts texts = Host.Texts();
        // AppendSectionPoint stamps each row with this handle, so it is set before the first row.
        CurrentSectionHandle = texts.Handle;
        Host.Section().PointCounter = 0;
        // One record serves all the rows: handle, layer, type and elevation are set once, and the
        // lambda changes only what differs between vertices.
        TSectionPoint d;
        d.Handle = CurrentSectionHandle;
        d.Layer = texts.Layer;
        d.ObjectType = texts.Type;
        d.H = Elevation;
        auto vertex = [&](const char* Type, double X, double Y, const TSectionInfo& S, double Dist, double Space) {
            d.PointType = Type;
            d.X = X;
            d.Y = Y;
            d.SectionAngle = S.SectionAngle;
            d.Angle = S.Angle;
            d.Dist = Dist;
            d.Space = Space;
            AppendSectionPoint(d);
        };
        // The end vertex below is taken from back(), which needs a segment.
        if (SectionSegments.empty()) return false;
        double previousStart = 0;
        for (const TSectionInfo& s : SectionSegments) {
            // Space is the distance from the previous vertex: starts at 0, 30 and 80 with the end
            // at 100 give 0, 30, 50 and, for the end row, 20.
            vertex("转点", s.StartX, s.StartY, s, s.StartDist, s.StartDist - previousStart);
            previousStart = s.StartDist;
        }
        const TSectionInfo& last = SectionSegments.back();
        vertex("终点", last.EndX, last.EndY, last, last.EndDist, last.EndDist - last.StartDist);
        TDaoTable& points = Host.Points();
        // The start vertex was written as a turning point like the others; it is the first row and
        // gets its own type here.
        points.First();
        points.Edit();
        auto drop = guard::on_failure([&] { points.Cancel(); });
        TSectionPoint start;
        start.PointType = "起点";
        // Only the type column is written, so the empty fields of this record do not overwrite the
        // row.
        TPointFields(points, {pcPointType}).Write(start);
        points.Post();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Shared by the vertex rows and the hand-picked points. An ID in Data is ignored, because that
// column is not among those written.
void TSectionCapture::AppendSectionPoint(const TSectionPoint& Data)
{
    // The point number comes from the table's new-row handler; a captured
    // point has no memo.
    static const TPointTableColumns written = AllPointColumns() - pcID - pcMemo;
    TDaoTable& points = Host.Points();
    TSectionPoint row = Data;
    // Set on the copy, so the row belongs to the current line whatever the caller filled in.
    row.CurrentSection = CurrentSectionHandle;
    points.Append();
    // A row that cannot be written is not left half-made in the table.
    auto drop = guard::on_failure([&] {
        // Cancels only while a row is still pending, as the failure may come when the table has
        // already left its editing state.
        if (points.GetState() == dsInsert || points.GetState() == dsEdit) points.Cancel();
    });
    TPointFields(points, written).Write(row);
    // Still under the guard, so a row the table refuses to post is dropped as well.
    points.Post();
}
