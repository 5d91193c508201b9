// The section line: picking it in the linked drawing, its segment table,
// and the vertex points it writes into the point table.
#include <cmath>

#include "app/MainHandlers.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "dao/DaoTable.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const LostLinkText = "与 AutoCAD 失去链接！";
const char* const BusyText = "AutoCAD中尚有未结束的命令！";

// The kinds of entity a section line may be, by upper-cased object name.
int EntityKindIndex(const String& UpperName)
{
    static const char* const names[] = {"ACDBLINE", "ACDBPOLYLINE", "ACDB2DPOLYLINE", "ACDBARC"};
    for (int i = 0; i < 4; ++i)
        if (UpperName == names[i]) return i;
    return -1;
}

std::vector<double> Doubles(const Variant& A)
{
    std::vector<double> d;
    for (int i = VarArrayLowBound(A, 1); i <= VarArrayHighBound(A, 1); ++i) d.push_back(A[i].AsDouble());
    return d;
}

// The line as read from the drawing, kept apart until it is accepted.
struct TPickedLine {
    std::vector<TSectionInfo> Segments;
    std::vector<double> Vertices;
    std::array<double, 3> BoxMin{}, BoxMax{};
    double Elevation = 0;
};

// Segments from vertex i to vertex i + 1, with their chainages.
void BuildSegments(TPickedLine& Line, const std::vector<double>& Bulges)
{
    const size_t vertices = Line.Vertices.size() / 2;
    double dist = 0;
    for (size_t i = 0; i + 1 < vertices; ++i) {
        TSectionInfo s;
        s.StartX = Line.Vertices[2 * i];
        s.StartY = Line.Vertices[2 * i + 1];
        s.EndX = Line.Vertices[2 * i + 2];
        s.EndY = Line.Vertices[2 * i + 3];
        s.Bulge = i < Bulges.size() ? Bulges[i] : 0;
        const TPointArray p{s.StartX, s.StartY}, q{s.EndX, s.EndY};
        s.SectionAngle = VarPointAzimuth(p, q);
        s.Angle = AzimuthToBearing(s.SectionAngle);
        s.StartDist = dist;
        s.EndDist = dist + ArcLengthFromBulge(p, q, s.Bulge) * DistRevise;
        dist = s.EndDist;
        Line.Segments.push_back(s);
    }
}

}  // namespace

void TfrmMain::mnuSelectPlineClick(TObject*)
{
    if (!ActivateCad()) {
        MsgBox(LostLinkText, 'E');
        AcadDocument1BeginClose(this);
        return;
    }
    if (!CadState.Get("IsQuiescent").AsBoolean()) {
        MsgBox(BusyText, 'E');
        return;
    }

    String prompt = "请选择一条剖面线 [ESC 退出]";
    Variant entity;
    String handle, objectName;
    int kind = -1;
    for (;;) {
        try {
            Variant picked, at;
            CadDocument.Get("Utility").Call("GetEntity", {VarByRef(picked), VarByRef(at), prompt});
            handle = picked.Get("Handle").AsString();
            entity = CadDocument.Call("HandleToObject", {handle});
            objectName = entity.Get("ObjectName").AsString();
            kind = EntityKindIndex(UpperCase(objectName)) & 0xFF;
        } catch (const Exception&) {
            return;   // ESC, or a pick that failed: nothing changes
        }
        if (kind <= 3) break;
        prompt = "选择错误！剖面线必须是直线或者非拟合曲线多段线！请重新选择 [ESC 退出]";
    }
    ActivateMain();

    bool isNew = CurrentSectionHandle.empty();
    if (!isNew && CurrentSectionHandle != handle) {
        if (MsgBox("选择的剖面线不是已有数据链接的剖面线\r\r要使用新选择的剖面线吗（使用后将清空所有数据）？", 'Q') != IDYES)
            return;
        isNew = true;
    }

    tableData->DisableControls();
    auto restore = guard::on_exit([&] {
        tableData->EnableControls();
        if (Screen) Screen->SetCursor(crDefault);
    });

    TPickedLine line;
    Variant boxMin, boxMax;
    entity.Call("GetBoundingBox", {VarByRef(boxMin), VarByRef(boxMax)});
    const std::vector<double> lo = Doubles(boxMin), hi = Doubles(boxMax);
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
        MsgBox(objectName, 'I');
        const std::vector<double> start = Doubles(entity.Get("StartPoint")), end = Doubles(entity.Get("EndPoint"));
        line.Vertices = {start.at(0), start.at(1), end.at(0), end.at(1)};
        // The arc runs counter-clockwise from its start angle to its end
        // angle: its one segment is bulged by that sweep, so that capture and
        // picks follow the arc and not its chord.
        double sweep = entity.Get("EndAngle").AsDouble() - entity.Get("StartAngle").AsDouble();
        while (sweep <= 0) sweep += 2 * M_PI;
        while (sweep > 2 * M_PI) sweep -= 2 * M_PI;
        bulges = {std::tan(sweep / 4)};
    } else {
        line.Vertices = Doubles(entity.Get("Coordinates"));
        if (line.Vertices.size() < 4) {
            // Refused before anything of the current line is replaced.
            MsgBox("剖面线端点数据错误，请重新选择剖面线！", 'E');
            return;
        }
        line.Vertices.resize(line.Vertices.size() / 2 * 2);
        line.Elevation = entity.Get("Elevation").AsDouble();
        for (size_t i = 0; i + 1 < line.Vertices.size() / 2; ++i)
            bulges.push_back(entity.Call("getbulge", {int(i)}).AsDouble());
    }
    BuildSegments(line, bulges);
    const String layer = entity.Get("Layer").AsString();

    // The line is accepted: it replaces the current one whole.
    SectionSegments = std::move(line.Segments);
    SectionVertices = std::move(line.Vertices);
    SectionBoxMin = line.BoxMin;
    SectionBoxMax = line.BoxMax;
    SectionElevation = line.Elevation;
    SectionLineKind = kind;
    labElevation = FormatFloat(FormatH.empty() ? String("0.00") : FormatH, SectionElevation);
    labHandle = handle;
    labLayer = layer;
    labType = objectName.substr(std::min<size_t>(4, objectName.size()));
    labLength = FormatFloat("0.00", SectionSegments.back().EndDist);
    CurrentSectionHandle = handle;

    if (isNew) {
        if (!ClearSectionPoints() || !InitSectionVertices(SectionElevation)) {
            MsgBox("初始化剖面数据失败", 'E');
            return;
        }
        labSectionNumber = labSectionName = "未知";
    }
    SectionModified = true;
    UpdateCommandState();
    SetCommandsEnabled({&nbSectionHandGetPoint, &nbSectionAutoGetPoint, &mnuHandGet, &mnuAutoGet}, true);
}

bool TfrmMain::InitSectionVertices(double Elevation)
{
    try {
        CurrentSectionHandle = labHandle;
        PointCounter = 0;
        TSectionData d;
        d.Handle = CurrentSectionHandle;
        d.Layer = labLayer;
        d.ObjectType = labType;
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
        if (SectionSegments.empty()) return false;
        double previousStart = 0;
        for (const TSectionInfo& s : SectionSegments) {
            vertex("转点", s.StartX, s.StartY, s, s.StartDist, s.StartDist - previousStart);
            previousStart = s.StartDist;
        }
        const TSectionInfo& last = SectionSegments.back();
        vertex("终点", last.EndX, last.EndY, last, last.EndDist, last.EndDist - last.StartDist);
        tableData->First();
        tableData->Edit();
        auto drop = guard::on_failure([&] { tableData->Cancel(); });
        tableData->FieldByName("PointType")->SetAsString("起点");
        tableData->Post();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TfrmMain::AppendSectionPoint(const TSectionData& Data)
{
    tableData->Append();
    // A row that cannot be written is not left half-made in the table.
    auto drop = guard::on_failure([&] {
        if (tableData->GetState() == dsInsert || tableData->GetState() == dsEdit) tableData->Cancel();
    });
    tableData->FieldByName("Handle")->SetAsString(Data.Handle);
    tableData->FieldByName("CurrentSection")->SetAsString(CurrentSectionHandle);
    tableData->FieldByName("Layer")->SetAsString(Data.Layer);
    tableData->FieldByName("ObjectType")->SetAsString(Data.ObjectType);
    tableData->FieldByName("PointType")->SetAsString(Data.PointType);
    tableData->FieldByName("X")->SetAsFloat(Data.X);
    tableData->FieldByName("Y")->SetAsFloat(Data.Y);
    tableData->FieldByName("H")->SetAsFloat(Data.H);
    tableData->FieldByName("Angle")->SetAsString(Data.Angle);
    tableData->FieldByName("SectionAngle")->SetAsFloat(Data.SectionAngle);
    tableData->FieldByName("Dist")->SetAsFloat(Data.Dist);
    tableData->FieldByName("Space")->SetAsFloat(Data.Space);
    tableData->Post();
}
