// Writing a drawing as DXF. dxflib writes the file's frame (header, tables,
// block records, objects); the entities are written group by group so that
// they keep the drawing's own handles and every property the model has
// (polyline widths and elevations, text alignment, spline weights).

#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfText.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WriteAside.h"

namespace {

constexpr double kDegreesPerRadian = 180 / M_PI;

// dxflib's writer, kept in memory. dxflib gives the objects of the file's
// frame (tables, block records, dictionaries, layouts) handles of its own,
// some of them fixed small numbers; the drawing's entities keep the handles
// they were read with, which may be any numbers. Every handle dxflib writes
// is therefore given a new number above the drawing's handles (the same one
// wherever dxflib refers to it), so that no two objects share a handle.
// The objects section also gets the owner of each object, which dxflib
// leaves out, and $HANDSEED is set above every handle written.
class TDxfWriter : public DL_WriterA {
public:
    explicit TDxfWriter(uint64_t FirstFree) : DL_WriterA("/dev/null", DL_Codes::AC1015), FNext(FirstFree) {}

    void dxfReal(int Code, double Value) const override
    {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, Value);
        std::string text(buf, r.ptr);
        if (text.find_first_of(".eEn") == std::string::npos) text += ".0";   // a real reads as one
        Put(Code, text);
    }
    void dxfInt(int Code, int Value) const override { Put(Code, std::to_string(Value)); }
    void dxfHex(int Code, int Value) const override
    {
        if (FSeedNext) {
            FSeedNext = false;
            Put(Code, "");
            FSeedAt = FOut.size() - 1;   // filled in once every handle is known
            return;
        }
        const bool handle = Code == 5 || Code == 105 || (Code >= 320 && Code <= 369) || (Code >= 390 && Code <= 399) ||
                            Code == 480 || Code == 481 || Code == 1005;
        if (!handle || Value == 0) return Put(Code, Hex(static_cast<unsigned>(Value)));
        uint64_t& mapped = FRemap[Value];
        if (mapped == 0) mapped = FNext++;
        if (FInObjects && (Code == 350 || Code == 360) && FRecordHandle) FOwner[mapped] = FRecordHandle;
        Put(Code, Hex(mapped));
        if (FInObjects && Code == 5 && FRecordStart) {
            FRecordHandle = mapped;
            FRecordStart = false;
            auto owner = FOwner.find(mapped);
            Put(330, owner == FOwner.end() ? std::string("0") : Hex(owner->second));
        }
    }
    void dxfString(int Code, const char* Value) const override { dxfString(Code, std::string(Value)); }
    void dxfString(int Code, const std::string& Value) const override
    {
        if (Code == 9 && Value == "$HANDSEED") FSeedNext = true;
        if (Code == 2 && FLastSection) FInObjects = Value == "OBJECTS";
        FLastSection = Code == 0 && Value == "SECTION";
        if (Code == 0) {
            FRecordStart = FInObjects;
            FRecordHandle = 0;
        }
        Put(Code, Value);
    }

    // A handle of our own, for the sub-records of an entity.
    void NewHandle() const { Put(5, Hex(FNext++)); }
    // A handle of our own, for an entity made for the file.
    String FreeHandle() const { return Hex(FNext++); }
    void Text(int Code, const String& Value) const { dxfString(Code, EncodeDxfText(Value)); }
    void Point(int Code, const TCadPoint& P) const
    {
        dxfReal(Code, P.x);
        dxfReal(Code + 10, P.y);
        dxfReal(Code + 20, P.z);
    }

    // Room for the whole text at once: grown as it goes, a large file's
    // text is copied into fresh memory at every doubling.
    void Reserve(size_t Bytes) const { FOut.reserve(Bytes); }

    // The file's text, with the handle seed above every handle in it.
    std::string Finish() const
    {
        if (FSeedAt) FOut.insert(FSeedAt, Hex(FNext));
        return std::move(FOut);
    }

private:
    static std::string Hex(uint64_t V)
    {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(V));
        return buf;
    }

    void Put(int Code, const std::string& Value) const
    {
        char code[16];
        std::snprintf(code, sizeof code, "%3d\n", Code);
        FOut += code;
        FOut += Value;
        FOut += '\n';
    }

    mutable std::string FOut;
    mutable uint64_t FNext;
    mutable std::unordered_map<int, uint64_t> FRemap;
    mutable std::unordered_map<uint64_t, uint64_t> FOwner;   // object: the dictionary that lists it
    mutable size_t FSeedAt = 0;
    mutable bool FSeedNext = false, FLastSection = false, FInObjects = false, FRecordStart = false;
    mutable uint64_t FRecordHandle = 0;
};

// Horizontal (72) and vertical (73) justification of an alignment code.
void Justification(int Alignment, int& H, int& V)
{
    if (Alignment <= cadtext::taFit) {
        H = Alignment;
        V = 0;
    } else {
        const int row = (Alignment - cadtext::taTopLeft) / 3;   // top, middle, bottom
        H = (Alignment - cadtext::taTopLeft) % 3;
        V = 3 - row;
    }
}

// The block that shows each aligned dimension, by dimension: "*D1", ...
using TPictures = std::unordered_map<const TCadEntity*, std::string>;

class TEntityWriter {
public:
    TEntityWriter(const TDxfWriter& W, const TPictures& Pictures) : w(W), FPictures(Pictures) {}

    void Write(const TCadEntity& E)
    {
        switch (E.Kind()) {
        case TCadEntityKind::Line: return Line(static_cast<const TCadLine&>(E));
        case TCadEntityKind::Polyline: return LwPolyline(static_cast<const TCadPolyline&>(E));
        case TCadEntityKind::Polyline2d: return Polyline2d(static_cast<const TCadPolyline&>(E));
        case TCadEntityKind::Polyline3d: return Polyline3d(static_cast<const TCadPolyline3d&>(E));
        case TCadEntityKind::Spline: return Spline(static_cast<const TCadSpline&>(E));
        case TCadEntityKind::Arc: return Arc(static_cast<const TCadArc&>(E));
        case TCadEntityKind::Circle: return Circle(static_cast<const TCadCircle&>(E));
        case TCadEntityKind::Text: return Text(static_cast<const TCadText&>(E));
        case TCadEntityKind::Point: return PointEntity(static_cast<const TCadPointEntity&>(E));
        case TCadEntityKind::BlockReference: return Insert(static_cast<const TCadBlockReference&>(E));
        case TCadEntityKind::AlignedDimension: return Dimension(static_cast<const TCadAlignedDimension&>(E));
        case TCadEntityKind::Hatch: return Hatch(static_cast<const TCadHatch&>(E));
        }
    }

private:
    void Head(const char* Type, const TCadEntity& E, const char* SubClass)
    {
        w.dxfString(0, Type);
        w.dxfString(5, E.Handle);
        w.dxfString(100, "AcDbEntity");
        w.Text(8, E.Layer);
        if (!SameText(E.Linetype, "ByLayer")) w.Text(6, E.Linetype);
        if (E.Color != 256) w.dxfInt(62, E.Color);
        if (E.LinetypeScale != 1) w.dxfReal(48, E.LinetypeScale);
        w.dxfString(100, SubClass);
    }

    // A sub-record (vertex, end of sequence) with a handle of the file's own.
    void SubHead(const char* Type, const TCadEntity& E)
    {
        w.dxfString(0, Type);
        w.NewHandle();
        w.dxfString(100, "AcDbEntity");
        w.Text(8, E.Layer);
    }

    void Line(const TCadLine& L)
    {
        Head("LINE", L, "AcDbLine");
        w.Point(10, L.Start);
        w.Point(11, L.End);
    }

    // The widths of the segment that starts at vertex Index, when it has any.
    void Widths(const TCadPolyline& P, size_t Index)
    {
        const double start = P.StartWidth(Index), end = P.EndWidth(Index);
        if (start == 0 && end == 0) return;
        w.dxfReal(40, start);
        w.dxfReal(41, end);
    }

    void LwPolyline(const TCadPolyline& P)
    {
        Head("LWPOLYLINE", P, "AcDbPolyline");
        w.dxfInt(90, static_cast<int>(P.Vertices.size()));
        w.dxfInt(70, P.Closed ? 1 : 0);
        w.dxfReal(38, P.Elevation);
        for (size_t i = 0; i < P.Vertices.size(); ++i) {
            const TCadVertex& v = P.Vertices[i];
            w.dxfReal(10, v.x);
            w.dxfReal(20, v.y);
            Widths(P, i);
            if (v.Bulge != 0) w.dxfReal(42, v.Bulge);
        }
    }

    void Polyline2d(const TCadPolyline& P)
    {
        Head("POLYLINE", P, "AcDb2dPolyline");
        w.dxfInt(66, 1);
        w.Point(10, {0, 0, P.Elevation});
        w.dxfInt(70, P.Closed ? 1 : 0);
        for (size_t i = 0; i < P.Vertices.size(); ++i) {
            const TCadVertex& v = P.Vertices[i];
            SubHead("VERTEX", P);
            w.dxfString(100, "AcDbVertex");
            w.dxfString(100, "AcDb2dVertex");
            w.Point(10, {v.x, v.y, P.Elevation});
            Widths(P, i);
            if (v.Bulge != 0) w.dxfReal(42, v.Bulge);
            w.dxfInt(70, 0);
        }
        SubHead("SEQEND", P);
    }

    void Polyline3d(const TCadPolyline3d& P)
    {
        Head("POLYLINE", P, "AcDb3dPolyline");
        w.dxfInt(66, 1);
        w.Point(10, {0, 0, 0});
        w.dxfInt(70, 8 | (P.Closed ? 1 : 0));
        for (const TCadPoint& v : P.Vertices) {
            SubHead("VERTEX", P);
            w.dxfString(100, "AcDbVertex");
            w.dxfString(100, "AcDb3dPolylineVertex");
            w.Point(10, v);
            w.dxfInt(70, 32);
        }
        SubHead("SEQEND", P);
    }

    void Spline(const TCadSpline& S)
    {
        const TCadSplineCurve& c = S.Curve;
        Head("SPLINE", S, "AcDbSpline");
        w.dxfInt(70, 8 | (c.Weights.empty() ? 0 : 4));   // planar, rational when weighted
        w.dxfInt(71, c.Degree);
        w.dxfInt(72, static_cast<int>(c.Knots.size()));
        w.dxfInt(73, static_cast<int>(c.ControlPoints.size()));
        w.dxfInt(74, static_cast<int>(S.FitPoints.size()));
        for (double k : c.Knots) w.dxfReal(40, k);
        for (size_t i = 0; i < c.ControlPoints.size(); ++i) {
            w.Point(10, c.ControlPoints[i]);
            if (!c.Weights.empty()) w.dxfReal(41, c.Weights[i]);
        }
        for (const TCadPoint& f : S.FitPoints) w.Point(11, f);
    }

    void Arc(const TCadArc& A)
    {
        Head("ARC", A, "AcDbCircle");
        w.Point(10, A.Center);
        w.dxfReal(40, A.Radius);
        w.dxfString(100, "AcDbArc");
        w.dxfReal(50, A.StartAngle * kDegreesPerRadian);
        w.dxfReal(51, A.EndAngle * kDegreesPerRadian);
    }

    void Circle(const TCadCircle& C)
    {
        Head("CIRCLE", C, "AcDbCircle");
        w.Point(10, C.Center);
        w.dxfReal(40, C.Radius);
    }

    void Text(const TCadText& T)
    {
        int h, v;
        Justification(T.Alignment, h, v);
        Head("TEXT", T, "AcDbText");
        w.Point(10, T.InsertionPoint);
        w.dxfReal(40, T.Height);
        w.Text(1, T.Text);
        if (T.Rotation != 0) w.dxfReal(50, T.Rotation * kDegreesPerRadian);
        if (T.WidthFactor != 1) w.dxfReal(41, T.WidthFactor);
        w.Text(7, T.StyleName);
        if (h != 0) w.dxfInt(72, h);
        if (T.Alignment != cadtext::taLeft) w.Point(11, T.AlignmentPoint);
        w.dxfString(100, "AcDbText");
        if (v != 0) w.dxfInt(73, v);
    }

    void PointEntity(const TCadPointEntity& P)
    {
        Head("POINT", P, "AcDbPoint");
        w.Point(10, P.Position);
    }

    void Insert(const TCadBlockReference& B)
    {
        Head("INSERT", B, "AcDbBlockReference");
        w.Text(2, B.Name);
        w.Point(10, B.InsertionPoint);
        w.dxfReal(41, B.XScale);
        w.dxfReal(42, B.YScale);
        w.dxfReal(43, B.ZScale);
        w.dxfReal(50, B.Rotation * kDegreesPerRadian);
    }

    void Dimension(const TCadAlignedDimension& D)
    {
        // The dimension line runs through the text, parallel to the measured points.
        const double dx = D.ExtLine2Point.x - D.ExtLine1Point.x, dy = D.ExtLine2Point.y - D.ExtLine1Point.y;
        const double len = std::hypot(dx, dy);
        double off = 0, nx = 0, ny = 0;
        if (len > 0) {
            nx = -dy / len;
            ny = dx / len;
            off = (D.TextPosition.x - D.ExtLine1Point.x) * nx + (D.TextPosition.y - D.ExtLine1Point.y) * ny;
        }
        Head("DIMENSION", D, "AcDbDimension");
        // Other programs show a dimension by its block and drop one without it.
        const auto picture = FPictures.find(&D);
        if (picture != FPictures.end()) w.dxfString(2, picture->second);
        w.Point(10, {D.ExtLine2Point.x + nx * off, D.ExtLine2Point.y + ny * off, D.ExtLine2Point.z});
        w.Point(11, D.TextPosition);
        w.dxfInt(70, 1 | 128);   // aligned, text placed by the user
        if (!D.TextOverride.empty()) w.Text(1, D.TextOverride);
        w.Text(3, D.StyleName);
        w.dxfString(100, "AcDbAlignedDimension");
        w.Point(13, D.ExtLine1Point);
        w.Point(14, D.ExtLine2Point);
    }

    // A hatch carries its pattern lines as placed, so that a program without
    // our pattern file shows the same strokes.
    void Hatch(const TCadHatch& H)
    {
        Head("HATCH", H, "AcDbHatch");
        w.Point(10, {0, 0, 0});
        w.Point(210, {0, 0, 1});
        w.Text(2, H.PatternName);
        w.dxfInt(70, 0);   // a pattern, not a solid fill
        w.dxfInt(71, 0);   // not associative
        w.dxfInt(91, 1);
        w.dxfInt(92, 2 | 1);   // one outer path, given as a polyline
        w.dxfInt(72, 0);
        w.dxfInt(73, 1);
        w.dxfInt(93, static_cast<int>(H.Boundary.size()));
        for (const TCadPoint& p : H.Boundary) {
            w.dxfReal(10, p.x);
            w.dxfReal(20, p.y);
        }
        w.dxfInt(97, 0);
        w.dxfInt(75, 1);   // outermost area only
        w.dxfInt(76, 2);   // a pattern of our own file
        w.dxfReal(52, H.PatternAngle * kDegreesPerRadian);
        w.dxfReal(41, H.PatternScale);
        w.dxfInt(77, 0);
        w.dxfInt(78, static_cast<int>(H.PatternLines.size()));
        for (const TCadPatternLine& l : H.PatternLines) {
            w.dxfReal(53, l.Angle);
            w.dxfReal(43, l.X);
            w.dxfReal(44, l.Y);
            w.dxfReal(45, l.DX);
            w.dxfReal(46, l.DY);
            w.dxfInt(79, static_cast<int>(l.Dashes.size()));
            for (double d : l.Dashes) w.dxfReal(49, d);
        }
        w.dxfInt(98, 1);
        w.dxfReal(10, H.Seed.x);
        w.dxfReal(20, H.Seed.y);
    }

    const TDxfWriter& w;
    const TPictures& FPictures;
};

void WriteDimStyles(const TCadDrawing& D, const TDxfWriter& w)
{
    w.dxfString(0, "TABLE");
    w.dxfString(2, "DIMSTYLE");
    w.handle();
    w.dxfString(100, "AcDbSymbolTable");
    w.dxfInt(70, static_cast<int>(D.DimStyles().size()));
    w.dxfString(100, "AcDbDimStyleTable");
    for (const String& name : D.DimStyles()) {
        w.dxfString(0, "DIMSTYLE");
        w.handle(105);
        w.dxfString(100, "AcDbSymbolTableRecord");
        w.dxfString(100, "AcDbDimStyleTableRecord");
        w.Text(2, name);
        w.dxfInt(70, 0);
        w.dxfReal(41, 2.5);    // arrow size
        w.dxfReal(42, 0.625);  // extension line offset
        w.dxfReal(44, 1.25);   // extension line extension
        w.dxfReal(140, 2.5);   // text height
        w.dxfReal(147, 0.625); // gap around the text
    }
    w.dxfString(0, "ENDTAB");
}

// More than the text of a drawing will take, nearly always: memory reserved
// and never written costs nothing, and a text that outgrows it grows as
// usual. A vertex of a light polyline is two or three groups; one of the
// other polylines is a record of its own.
size_t DxfSizeBound(const TCadDrawing& D)
{
    size_t bytes = 256 * 1024;   // the header, tables and objects
    const auto add = [&](const TCadEntity& E) {
        bytes += 512;
        if (E.Kind() == TCadEntityKind::Polyline)
            bytes += 96 * static_cast<const TCadPolyline&>(E).Vertices.size();
        else if (E.Kind() == TCadEntityKind::Polyline2d)
            bytes += 256 * static_cast<const TCadPolyline&>(E).Vertices.size();
        else if (E.Kind() == TCadEntityKind::Polyline3d)
            bytes += 256 * static_cast<const TCadPolyline3d&>(E).Vertices.size();
    };
    for (const auto& b : D.Blocks())
        for (const auto& e : b->Entities) add(*e);
    for (const auto& e : D.ModelSpace()) add(*e);
    // A very large drawing's text is let grow past a gigabyte rather than
    // asking for more at once than a small machine would grant.
    return std::min(bytes, size_t(1) << 30);
}

std::string DxfText(const TCadDrawing& D)
{
    DL_Dxf dxf;
    TDxfWriter w(D.HandleSeed());
    w.Reserve(DxfSizeBound(D));
    TPictures pictures;
    std::vector<const TCadAlignedDimension*> dimensions;
    const auto collect = [&](const TCadEntity& E) {
        if (E.Kind() != TCadEntityKind::AlignedDimension) return;
        dimensions.push_back(static_cast<const TCadAlignedDimension*>(&E));
        pictures[&E] = "*D" + std::to_string(dimensions.size());
    };
    for (const auto& b : D.Blocks())
        for (const auto& e : b->Entities) collect(*e);
    for (const auto& e : D.ModelSpace()) collect(*e);

    dxf.writeHeader(w);
    w.dxfString(9, "$DWGCODEPAGE");
    w.dxfString(3, "ANSI_936");
    w.dxfString(9, "$CLAYER");
    w.Text(8, D.ActiveLayer);
    w.dxfString(9, "$TEXTSTYLE");
    w.Text(7, D.ActiveTextStyle);
    w.sectionEnd();

    w.sectionTables();
    dxf.writeVPort(w);
    w.tableLinetypes(static_cast<int>(D.Linetypes().size()));
    for (const TCadLinetype& lt : D.Linetypes()) {
        std::vector<double> dashes = lt.Pattern;
        double total = 0;
        for (double d : dashes) total += std::fabs(d);
        dxf.writeLinetype(w, DL_LinetypeData(EncodeDxfText(lt.Name), EncodeDxfText(lt.Description), 0,
                                             static_cast<int>(dashes.size()), total,
                                             dashes.empty() ? nullptr : dashes.data()));
    }
    w.tableEnd();
    w.tableLayers(static_cast<int>(D.Layers().size()));
    for (const TCadLayer& l : D.Layers()) {
        const int flags = (l.Frozen ? 1 : 0) | (l.Locked ? 4 : 0);
        dxf.writeLayer(w, DL_LayerData(EncodeDxfText(l.Name), flags, l.Off),
                       DL_Attributes("", l.Color, -3, EncodeDxfText(l.Linetype), 1.0));
    }
    w.tableEnd();
    w.tableStyle(static_cast<int>(D.TextStyles().size()));
    for (const TCadTextStyle& s : D.TextStyles())
        dxf.writeStyle(w, DL_StyleData(EncodeDxfText(s.Name), 0, s.Height, s.WidthFactor, 0, 0, 2.5,
                                       EncodeDxfText(s.FontFile), EncodeDxfText(s.BigFontFile)));
    w.tableEnd();
    dxf.writeView(w);
    dxf.writeUcs(w);
    w.tableAppid(1);
    dxf.writeAppid(w, "ACAD");
    w.tableEnd();
    WriteDimStyles(D, w);
    dxf.writeBlockRecord(w);
    for (const auto& b : D.Blocks()) dxf.writeBlockRecord(w, EncodeDxfText(b->Name));
    for (const TCadAlignedDimension* d : dimensions) dxf.writeBlockRecord(w, pictures[d]);
    w.tableEnd();
    w.sectionEnd();

    TEntityWriter entities(w, pictures);
    w.sectionBlocks();
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(w, DL_BlockData(name, 0, 0, 0, 0));
        dxf.writeEndBlock(w, name);
    }
    for (const auto& b : D.Blocks()) {
        const std::string name = EncodeDxfText(b->Name);
        dxf.writeBlock(w, DL_BlockData(name, 0, b->Base.x, b->Base.y, b->Base.z));
        for (const auto& e : b->Entities) entities.Write(*e);
        dxf.writeEndBlock(w, name);
    }
    for (const TCadAlignedDimension* d : dimensions) {
        const std::string& name = pictures[d];
        dxf.writeBlock(w, DL_BlockData(name, 1, 0, 0, 0));   // anonymous
        for (const auto& e : d->Picture()) {
            e->Handle = w.FreeHandle();
            entities.Write(*e);
        }
        dxf.writeEndBlock(w, name);
    }
    w.sectionEnd();

    w.sectionEntities();
    for (const auto& e : D.ModelSpace()) entities.Write(*e);
    w.sectionEnd();
    dxf.writeObjects(w);
    dxf.writeObjectsEnd(w);
    w.dxfEOF();
    return w.Finish();
}

}  // namespace

std::string DxfImage(const TCadDrawing& Drawing) { return DxfText(Drawing); }

void SaveDxf(const TCadDrawing& Drawing, const String& FileName) { SaveDxfImage(DxfText(Drawing), FileName); }

String DxfFileNameFor(const String& FileName)
{
    const String ext = LowerCase(ExtractFileExt(FileName));
    if (ext == ".dxf") return FileName;
    return ext == ".dwg" ? ChangeFileExt(FileName, ".dxf") : FileName + ".dxf";
}

void SaveDxfImage(const std::string& text, const String& FileName)
{
    aside::write_file(FileName, text);
}
