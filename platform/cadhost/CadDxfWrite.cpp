// Writing a drawing as DXF. dxflib writes the file's frame (header, tables,
// block records, objects); the entities are written group by group so that
// they keep the drawing's own handles and every property the model has
// (polyline widths and elevations, text alignment, spline weights).
//
// The text goes out through a buffer of fixed size, a megabyte at a time:
// saving a large map holds the drawing and that buffer, not the file's
// text as well. The header's handle seed comes before every handle it must
// be above, so the handles are counted first, by a pass that writes
// nothing and steps over the entities.

#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfNumber.h"
#include "platform/cadhost/CadDxfText.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WriteAside.h"

namespace {

constexpr double kDegreesPerRadian = 180 / M_PI;

// Where the text goes, a buffer's worth at a time: the file being written,
// or the text kept whole in memory.
using TDxfSink = std::function<void(const char* Bytes, size_t Size)>;

// dxflib's writer. dxflib gives the objects of the file's frame (tables,
// block records, dictionaries, layouts) handles of its own, some of them
// fixed small numbers; the drawing's entities keep the handles they were
// read with, which may be any numbers. Every handle dxflib writes is
// therefore given a new number above the drawing's handles (the same one
// wherever dxflib refers to it), so that no two objects share a handle.
// The objects section also gets the owner of each object, which dxflib
// leaves out, and $HANDSEED is set above every handle written (Seed, found
// by a pass without a sink, which writes nothing).
class TDxfWriter : public DL_WriterA {
public:
    static constexpr size_t kBuffer = 1 << 20;

    TDxfWriter(uint64_t FirstFree, uint64_t Seed, TDxfSink Sink)
        : DL_WriterA("/dev/null", DL_Codes::AC1015), FNext(FirstFree), FSeed(Seed), FSink(std::move(Sink))
    {
        if (FSink) FBuffer.reset(new char[kBuffer]);
        FAt = FBuffer.get();
    }

    void dxfReal(int Code, double Value) const override { Real(Code, Value); }
    void dxfInt(int Code, int Value) const override { Int(Code, Value); }
    void dxfHex(int Code, int Value) const override
    {
        if (FSeedNext) {
            FSeedNext = false;
            return Put(Code, Hex(FSeed));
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

    // Whether this pass only counts handles.
    bool Counting() const { return !FSink; }
    // A handle of our own, for the sub-records of an entity.
    void NewHandle() const { Put(5, Hex(FNext++)); }
    // Steps over Count such handles, as writing the entity that takes them would.
    void SkipHandles(size_t Count) const { FNext += Count; }
    // A handle of our own, for an entity made for the file.
    String FreeHandle() const { return Hex(FNext++); }
    // The handle given out last, plus one.
    uint64_t NextHandle() const { return FNext; }
    void Text(int Code, const String& Value) const { Put(Code, EncodeDxfText(Value)); }
    // A text that is mostly the same as the last one given with this code
    // (an entity's layer, a text's style): encoded once.
    void RepeatedText(int Code, const String& Value) const
    {
        TLastText& last = Code == 8 ? FLastLayer : FLastStyle;
        if (!last.Valid || last.Text != Value) {
            last.Encoded = EncodeDxfText(Value);
            last.Text = Value;
            last.Valid = true;
        }
        Put(Code, last.Encoded);
    }
    void Point(int Code, const TCadPoint& P) const
    {
        Real(Code, P.x);
        Real(Code + 10, P.y);
        Real(Code + 20, P.z);
    }

    // An entity's handle, as the drawing keeps it.
    void Handle(int Code, const TCadHandle& H) const
    {
        if (Counting()) return;
        if (H.Number() == 0) return Put(Code, H.str());
        PutCode(Code);
        char* at = Room(kNumberRoom);
        char* end = HexDigits(at, H.Number());
        *end++ = '\n';
        FAt = end;
    }

    // A group: its code right-aligned in three places, its value, each on a line.
    void Put(int Code, std::string_view Value) const
    {
        if (Counting()) return;
        if (Value.size() > kDxfMaxLine) RefuseLongLine(Value);
        static_assert(kDxfMaxLine + 1 + 16 < kBuffer, "a group fits in the buffer");
        PutCode(Code);
        char* at = Room(Value.size() + 1);
        std::memcpy(at, Value.data(), Value.size());
        at[Value.size()] = '\n';
        FAt = at + Value.size() + 1;
    }
    // A real in the fewest digits that read back as the same number, with
    // a point where those digits have none (a real reads as one).
    void Real(int Code, double Value) const
    {
        if (Counting()) return;
        PutCode(Code);
        char* at = Room(kRealRoom);
        const char* end = dxfnumber::ShortestReal(at, at + dxfnumber::kRealRoom, Value);
        bool marked = false;
        for (const char* c = at; c < end && !marked; ++c) marked = *c == '.' || *c == 'e' || *c == 'E' || *c == 'n';
        char* out = const_cast<char*>(end);
        if (!marked) {
            *out++ = '.';
            *out++ = '0';
        }
        *out++ = '\n';
        FAt = out;
    }
    void Int(int Code, long long Value) const
    {
        if (Counting()) return;
        PutCode(Code);
        char* at = Room(kNumberRoom);
        char* end = std::to_chars(at, at + kNumberRoom - 1, Value).ptr;
        *end++ = '\n';
        FAt = end;
    }

    // Hands the buffered text on: at the end, or before a large value.
    void Flush() const
    {
        const char* begin = FBuffer.get();
        if (FAt == begin) return;
        const size_t size = static_cast<size_t>(FAt - begin);
        FAt = FBuffer.get();
        FSink(begin, size);
    }

private:
    static constexpr size_t kNumberRoom = 40;   // a number's digits and the line's end
    // What ShortestReal may write to, ".0" and the line's end.
    static constexpr size_t kRealRoom = dxfnumber::kRealRoom + 3;
    struct TLastText {
        bool Valid = false;
        String Text;
        std::string Encoded;
    };

    // A value longer than a line of the file may be would make a file that
    // no reader takes back: the save stops before the file is replaced.
    [[noreturn]] static void RefuseLongLine(std::string_view Value)
    {
        // Cut between characters: a GBK pair stays whole.
        size_t cut = 0;
        while (cut < 200) cut += static_cast<unsigned char>(Value[cut]) > 0x80 ? 2 : 1;
        const String text = DecodeDxfText(std::string(Value.substr(0, cut)), TDxfCodePage::Gbk);
        std::u32string head = ToCodePoints(text);
        head.resize(std::min<size_t>(head.size(), 20));
        String shown;
        for (char32_t c : head) shown += CodePointToString(c);
        throw EWriteError("图形中的文字“" + shown + "…”写成 DXF 有 " + IntToStr(int(Value.size())) +
                          " 个字节，超过文件一行能存的 " + IntToStr(int(kDxfMaxLine)) + " 个字节。图形没有保存。");
    }

    static std::string Hex(uint64_t V)
    {
        char buf[24];
        return std::string(buf, HexDigits(buf, V));
    }
    // V's hexadecimal digits in capitals at At; answers their end.
    static char* HexDigits(char* At, uint64_t V)
    {
        char* end = std::to_chars(At, At + 16, V, 16).ptr;
        for (char* c = At; c < end; ++c)
            if (*c >= 'a') *c = static_cast<char>(*c - 'a' + 'A');
        return end;
    }

    // At least Size bytes of room at FAt.
    char* Room(size_t Size) const
    {
        if (static_cast<size_t>(FBuffer.get() + kBuffer - FAt) < Size) Flush();
        return FAt;
    }

    void PutCode(int Code) const
    {
        char* at = Room(16);
        if (Code >= 0 && Code < 10) {
            at[0] = ' ';
            at[1] = ' ';
            at[2] = static_cast<char>('0' + Code);
            at += 3;
        } else if (Code >= 10 && Code < 100) {
            at[0] = ' ';
            at[1] = static_cast<char>('0' + Code / 10);
            at[2] = static_cast<char>('0' + Code % 10);
            at += 3;
        } else {
            // Three places or more; a negative code, never written, still
            // comes out as printf would right-align it.
            char digits[16];
            char* end = std::to_chars(digits, digits + sizeof digits, Code).ptr;
            for (long pad = 3 - (end - digits); pad > 0; --pad) *at++ = ' ';
            std::memcpy(at, digits, static_cast<size_t>(end - digits));
            at += end - digits;
        }
        *at++ = '\n';
        FAt = at;
    }

    mutable uint64_t FNext;
    const uint64_t FSeed;
    const TDxfSink FSink;
    std::unique_ptr<char[]> FBuffer;
    mutable char* FAt = nullptr;
    mutable std::unordered_map<int, uint64_t> FRemap;
    mutable std::unordered_map<uint64_t, uint64_t> FOwner;   // object: the dictionary that lists it
    mutable bool FSeedNext = false, FLastSection = false, FInObjects = false, FRecordStart = false;
    mutable uint64_t FRecordHandle = 0;
    mutable TLastText FLastLayer, FLastStyle;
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
        if (w.Counting()) return w.SkipHandles(SubHandles(E));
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
    // The handles of its own that writing E takes: one for each record of
    // a vertex and one for the end of the sequence.
    static size_t SubHandles(const TCadEntity& E)
    {
        switch (E.Kind()) {
        case TCadEntityKind::Polyline2d: return static_cast<const TCadPolyline&>(E).Vertices.size() + 1;
        case TCadEntityKind::Polyline3d: return static_cast<const TCadPolyline3d&>(E).Vertices.size() + 1;
        default: return 0;
        }
    }

    void Head(const char* Type, const TCadEntity& E, const char* SubClass)
    {
        w.Put(0, Type);
        w.Handle(5, E.Handle);
        w.Put(100, "AcDbEntity");
        w.RepeatedText(8, E.Layer);
        if (!SameText(E.Linetype, "ByLayer")) w.Text(6, E.Linetype);
        if (E.Color != 256) w.Int(62, E.Color);
        if (E.LinetypeScale != 1) w.Real(48, E.LinetypeScale);
        w.Put(100, SubClass);
    }

    // A sub-record (vertex, end of sequence) with a handle of the file's own.
    void SubHead(const char* Type, const TCadEntity& E)
    {
        w.Put(0, Type);
        w.NewHandle();
        w.Put(100, "AcDbEntity");
        w.RepeatedText(8, E.Layer);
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
        w.Real(40, start);
        w.Real(41, end);
    }

    void LwPolyline(const TCadPolyline& P)
    {
        Head("LWPOLYLINE", P, "AcDbPolyline");
        w.Int(90, static_cast<int>(P.Vertices.size()));
        w.Int(70, P.Closed ? 1 : 0);
        w.Real(38, P.Elevation);
        for (size_t i = 0; i < P.Vertices.size(); ++i) {
            const TCadVertex& v = P.Vertices[i];
            w.Real(10, v.x);
            w.Real(20, v.y);
            Widths(P, i);
            if (v.Bulge != 0) w.Real(42, v.Bulge);
        }
    }

    void Polyline2d(const TCadPolyline& P)
    {
        Head("POLYLINE", P, "AcDb2dPolyline");
        w.Int(66, 1);
        w.Point(10, {0, 0, P.Elevation});
        w.Int(70, P.Closed ? 1 : 0);
        for (size_t i = 0; i < P.Vertices.size(); ++i) {
            const TCadVertex& v = P.Vertices[i];
            SubHead("VERTEX", P);
            w.Put(100, "AcDbVertex");
            w.Put(100, "AcDb2dVertex");
            w.Point(10, {v.x, v.y, P.Elevation});
            Widths(P, i);
            if (v.Bulge != 0) w.Real(42, v.Bulge);
            w.Int(70, 0);
        }
        SubHead("SEQEND", P);
    }

    void Polyline3d(const TCadPolyline3d& P)
    {
        Head("POLYLINE", P, "AcDb3dPolyline");
        w.Int(66, 1);
        w.Point(10, {0, 0, 0});
        w.Int(70, 8 | (P.Closed ? 1 : 0));
        for (const TCadPoint& v : P.Vertices) {
            SubHead("VERTEX", P);
            w.Put(100, "AcDbVertex");
            w.Put(100, "AcDb3dPolylineVertex");
            w.Point(10, v);
            w.Int(70, 32);
        }
        SubHead("SEQEND", P);
    }

    void Spline(const TCadSpline& S)
    {
        const TCadSplineCurve& c = S.Curve;
        Head("SPLINE", S, "AcDbSpline");
        w.Int(70, 8 | (c.Weights.empty() ? 0 : 4));   // planar, rational when weighted
        w.Int(71, c.Degree);
        w.Int(72, static_cast<int>(c.Knots.size()));
        w.Int(73, static_cast<int>(c.ControlPoints.size()));
        w.Int(74, static_cast<int>(S.FitPoints.size()));
        for (double k : c.Knots) w.Real(40, k);
        for (size_t i = 0; i < c.ControlPoints.size(); ++i) {
            w.Point(10, c.ControlPoints[i]);
            if (!c.Weights.empty()) w.Real(41, c.Weights[i]);
        }
        for (const TCadPoint& f : S.FitPoints) w.Point(11, f);
    }

    void Arc(const TCadArc& A)
    {
        Head("ARC", A, "AcDbCircle");
        w.Point(10, A.Center);
        w.Real(40, A.Radius);
        w.Put(100, "AcDbArc");
        w.Real(50, A.StartAngle * kDegreesPerRadian);
        w.Real(51, A.EndAngle * kDegreesPerRadian);
    }

    void Circle(const TCadCircle& C)
    {
        Head("CIRCLE", C, "AcDbCircle");
        w.Point(10, C.Center);
        w.Real(40, C.Radius);
    }

    void Text(const TCadText& T)
    {
        int h, v;
        Justification(T.Alignment, h, v);
        Head("TEXT", T, "AcDbText");
        w.Point(10, T.InsertionPoint);
        w.Real(40, T.Height);
        w.Text(1, T.Text);
        if (T.Rotation != 0) w.Real(50, T.Rotation * kDegreesPerRadian);
        if (T.WidthFactor != 1) w.Real(41, T.WidthFactor);
        w.RepeatedText(7, T.StyleName);
        if (h != 0) w.Int(72, h);
        if (T.Alignment != cadtext::taLeft) w.Point(11, T.AlignmentPoint);
        w.Put(100, "AcDbText");
        if (v != 0) w.Int(73, v);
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
        w.Real(41, B.XScale);
        w.Real(42, B.YScale);
        w.Real(43, B.ZScale);
        w.Real(50, B.Rotation * kDegreesPerRadian);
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
        if (picture != FPictures.end()) w.Put(2, picture->second);
        w.Point(10, {D.ExtLine2Point.x + nx * off, D.ExtLine2Point.y + ny * off, D.ExtLine2Point.z});
        w.Point(11, D.TextPosition);
        w.Int(70, 1 | 128);   // aligned, text placed by the user
        if (!D.TextOverride.empty()) w.Text(1, D.TextOverride);
        w.Text(3, D.StyleName);
        w.Put(100, "AcDbAlignedDimension");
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
        w.Int(70, 0);   // a pattern, not a solid fill
        w.Int(71, 0);   // not associative
        w.Int(91, 1);
        w.Int(92, 2 | 1);   // one outer path, given as a polyline
        w.Int(72, 0);
        w.Int(73, 1);
        w.Int(93, static_cast<int>(H.Boundary.size()));
        for (const TCadPoint& p : H.Boundary) {
            w.Real(10, p.x);
            w.Real(20, p.y);
        }
        w.Int(97, 0);
        w.Int(75, 1);   // outermost area only
        w.Int(76, 2);   // a pattern of our own file
        w.Real(52, H.PatternAngle * kDegreesPerRadian);
        w.Real(41, H.PatternScale);
        w.Int(77, 0);
        w.Int(78, static_cast<int>(H.PatternLines.size()));
        for (const TCadPatternLine& l : H.PatternLines) {
            w.Real(53, l.Angle);
            w.Real(43, l.X);
            w.Real(44, l.Y);
            w.Real(45, l.DX);
            w.Real(46, l.DY);
            w.Int(79, static_cast<int>(l.Dashes.size()));
            for (double d : l.Dashes) w.Real(49, d);
        }
        w.Int(98, 1);
        w.Real(10, H.Seed.x);
        w.Real(20, H.Seed.y);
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

// Writes the drawing through w: the whole file, or, w counting, only the
// handles it takes.
void WriteDxf(const TCadDrawing& D, TDxfWriter& w)
{
    DL_Dxf dxf;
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
}

void WriteDxf(const TCadDrawing& D, TDxfSink Sink)
{
    uint64_t seed;
    {
        TDxfWriter counting(D.HandleSeed(), 0, nullptr);
        WriteDxf(D, counting);
        seed = counting.NextHandle();
    }
    TDxfWriter w(D.HandleSeed(), seed, std::move(Sink));
    WriteDxf(D, w);
    assert(w.NextHandle() == seed);
    w.Flush();
}

}  // namespace

std::string DxfImage(const TCadDrawing& Drawing)
{
    std::string text;
    text.reserve(DxfSizeBound(Drawing));
    WriteDxf(Drawing, [&](const char* Bytes, size_t Size) { text.append(Bytes, Size); });
    return text;
}

void SaveDxf(const TCadDrawing& Drawing, const String& FileName)
{
    aside::AsideFile out(FileName);
    WriteDxf(Drawing, [&](const char* Bytes, size_t Size) { out.write(Bytes, Size); });
    out.commit();
}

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
