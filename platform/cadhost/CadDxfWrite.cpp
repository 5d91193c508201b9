// Writing a drawing as DXF. dxflib writes the file's frame (header, tables,
// block records, objects); the entities are written group by group so that
// they keep the drawing's own handles and every property the model has
// (polyline widths and elevations, text alignment, spline weights).
//
// The text goes out through a buffer of fixed size, a megabyte at a time:
// saving a large map holds the drawing and that buffer, not the file's
// text as well. The header's handle seed comes before every handle it must
// be above, so the handles are counted first, by a pass that writes
// nothing and steps over the entities. The entities of a large map's model
// space, most of its text, are written on several threads, into a few
// buffers more (CadDxfWrite.h).

#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfNumber.h"
#include "platform/cadhost/CadDxfText.h"
#include "platform/cadhost/CadDxfThreads.h"
#include "platform/cadhost/CadDxfWrite.h"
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
        if (FSink) FOwned.reset(new char[kBuffer]);
        FBegin = FAt = FOwned.get();
        FEnd = FBegin + (FSink ? kBuffer : 0);
    }

    // Writes from now on into Size bytes at Buffer, which Sink empties, the
    // next handle of its own being Next: a writer kept for the entities a
    // thread writes, one run of them after another.
    void Bind(char* Buffer, size_t Size, uint64_t Next, TDxfSink Sink)
    {
        assert(Size >= kDxfSmallestChunk);
        FBegin = FAt = Buffer;
        FEnd = Buffer + Size;
        FNext = Next;
        FSink = std::move(Sink);
    }
    // The bytes written into the buffer and not yet handed on.
    size_t Used() const { return static_cast<size_t>(FAt - FBegin); }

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
    // What empties the buffer.
    const TDxfSink& Sink() const { return FSink; }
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
        char* end = HexDigits(CodeLine(Room(kCodeRoom + kNumberRoom), Code), H.Number());
        *end++ = '\n';
        FAt = end;
    }

    // A group: its code right-aligned in three places, its value, each on a line.
    void Put(int Code, std::string_view Value) const
    {
        if (Counting()) return;
        if (Value.size() > kDxfMaxLine) RefuseLongLine(Value);
        static_assert(kDxfMaxLine + 1 + kCodeRoom < kDxfSmallestChunk, "a group fits in a buffer");
        char* at = CodeLine(Room(kCodeRoom + Value.size() + 1), Code);
        std::memcpy(at, Value.data(), Value.size());
        at[Value.size()] = '\n';
        FAt = at + Value.size() + 1;
    }
    // A real in the fewest digits that read back as the same number, with
    // a point where those digits have none (a real reads as one). The bulk
    // of a map's text: one look for room serves the group's two lines.
    void Real(int Code, double Value) const
    {
        if (Counting()) return;
        char* end = dxfnumber::ShortestRealWithPoint(CodeLine(Room(kCodeRoom + kRealRoom), Code), Value);
        *end++ = '\n';
        FAt = end;
    }
    void Int(int Code, long long Value) const
    {
        if (Counting()) return;
        char* at = CodeLine(Room(kCodeRoom + kNumberRoom), Code);
        char* end = std::to_chars(at, at + kNumberRoom - 1, Value).ptr;
        *end++ = '\n';
        FAt = end;
    }

    // Hands the buffered text on: at the end, or before a large value.
    void Flush() const
    {
        if (FAt == FBegin) return;
        const size_t size = Used();
        FAt = FBegin;
        FSink(FBegin, size);
    }

private:
    static constexpr size_t kNumberRoom = 40;   // a number's digits and the line's end
    static constexpr size_t kCodeRoom = 16;     // a group code's line
    // What ShortestRealWithPoint may write to, and the line's end.
    static constexpr size_t kRealRoom = dxfnumber::kRealWithPointRoom + 1;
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
        if (static_cast<size_t>(FEnd - FAt) < Size) Flush();
        return FAt;
    }

    // The line of group code Code at At, right-aligned in three places as
    // printf's "%3d" puts it; answers its end. Every code a file takes is
    // below 1000 but for the few of extended data: the line of each is
    // copied whole from a table, not made again for every group.
    static char* CodeLine(char* At, int Code)
    {
        if (Code >= 0 && Code < 1000) {
            std::memcpy(At, kCodeLines.Line[Code], 4);
            return At + 4;
        }
        // Four places or more; a negative code, never written, still comes
        // out as printf would right-align it.
        char digits[16];
        char* end = std::to_chars(digits, digits + sizeof digits, Code).ptr;
        for (long pad = 3 - (end - digits); pad > 0; --pad) *At++ = ' ';
        std::memcpy(At, digits, static_cast<size_t>(end - digits));
        At += end - digits;
        *At++ = '\n';
        return At;
    }
    static constexpr auto kCodeLines = [] {
        struct {
            char Line[1000][4];
        } t{};
        for (int code = 0; code < 1000; ++code) {
            t.Line[code][0] = code < 100 ? ' ' : static_cast<char>('0' + code / 100);
            t.Line[code][1] = code < 10 ? ' ' : static_cast<char>('0' + code / 10 % 10);
            t.Line[code][2] = static_cast<char>('0' + code % 10);
            t.Line[code][3] = '\n';
        }
        return t;
    }();

    mutable uint64_t FNext;
    const uint64_t FSeed;
    TDxfSink FSink;
    std::unique_ptr<char[]> FOwned;
    char* FBegin = nullptr;
    char* FEnd = nullptr;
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

// The handles of its own that writing E takes: one for each record of a
// vertex and one for the end of the sequence.
size_t SubHandles(const TCadEntity& E)
{
    switch (E.Kind()) {
    case TCadEntityKind::Polyline2d: return static_cast<const TCadPolyline&>(E).Vertices.size() + 1;
    case TCadEntityKind::Polyline3d: return static_cast<const TCadPolyline3d&>(E).Vertices.size() + 1;
    default: return 0;
    }
}

// More than the text of E will take, nearly always. A vertex of a light
// polyline is two or three groups; one of the other polylines is a record
// of its own. A text's value may take seven bytes a character escaped, but
// is never longer than a line.
size_t TextBound(const TCadEntity& E)
{
    switch (E.Kind()) {
    case TCadEntityKind::Polyline: return 512 + 96 * static_cast<const TCadPolyline&>(E).Vertices.size();
    case TCadEntityKind::Polyline2d: return 512 + 256 * static_cast<const TCadPolyline&>(E).Vertices.size();
    case TCadEntityKind::Polyline3d: return 512 + 256 * static_cast<const TCadPolyline3d&>(E).Vertices.size();
    case TCadEntityKind::Text: return 512 + std::min(7 * static_cast<const TCadText&>(E).Text.size(), kDxfMaxLine + 1);
    case TCadEntityKind::Spline: {
        const auto& s = static_cast<const TCadSpline&>(E);
        return 512 + 32 * (s.Curve.Knots.size() + 4 * s.Curve.ControlPoints.size() + 3 * s.FitPoints.size());
    }
    case TCadEntityKind::Hatch: {
        const auto& h = static_cast<const TCadHatch&>(E);
        size_t reals = 2 * h.Boundary.size();
        for (const TCadPatternLine& l : h.PatternLines) reals += 6 + l.Dashes.size();
        return 512 + 32 * reals;
    }
    default: return 512;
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
// usual.
size_t DxfSizeBound(const TCadDrawing& D)
{
    size_t bytes = 256 * 1024;   // the header, tables and objects
    for (const auto& b : D.Blocks())
        for (const auto& e : b->Entities) bytes += TextBound(*e);
    for (const auto& e : D.ModelSpace()) bytes += TextBound(*e);
    // A very large drawing's text is let grow past a gigabyte rather than
    // asking for more at once than a small machine would grant.
    return std::min(bytes, size_t(1) << 30);
}

// What a writer bound to a buffer of a run throws when the buffer is full.
struct TDxfBufferFull {};

// A run of the entities of model space, [Begin, End), and the first handle
// of its own it takes.
struct TEntityRun {
    size_t Begin = 0, End = 0;
    uint64_t FirstHandle = 0;
};

// Where a run's text stopped when its buffer was full: the entity that did
// not fit and the handle that entity takes first.
struct TRunRest {
    size_t From = 0;
    uint64_t Handle = 0;
};

// Writes the entities of model space, the bulk of a large map's text, in
// runs of about a buffer each on as many threads as Chunks allows. Each
// run's first handle is known before any is written: only polylines of the
// old kind take handles of their own, as many as their records. A run
// whose text outgrows its buffer (a polyline of a million vertices) keeps
// the entities that fit; the rest is written in its turn on this thread,
// through the same buffer, so memory stays a few buffers whatever the map.
// A small drawing is written on this thread alone, without a thread started.
void WriteEntities(const std::vector<std::shared_ptr<TCadEntity>>& All, TDxfWriter& w, const TPictures& Pictures,
                   const TDxfChunks& Chunks)
{
    const size_t chunk = std::max(Chunks.ChunkBytes ? Chunks.ChunkBytes : TDxfWriter::kBuffer, kDxfSmallestChunk);
    std::vector<TEntityRun> runs;
    size_t bytes = 0, runBytes = 0;
    uint64_t handle = w.NextHandle();
    for (size_t i = 0; i < All.size(); ++i) {
        const size_t bound = TextBound(*All[i]);
        if (runs.empty() || runBytes + bound > chunk) {
            runs.push_back({i, i, handle});
            runBytes = 0;
        }
        runs.back().End = i + 1;
        runBytes += bound;
        bytes += bound;
        handle += SubHandles(*All[i]);
    }
    const int threads = Chunks.Threads > 0 ? Chunks.Threads : DxfThreads();
    if (Chunks.Jobs) *Chunks.Jobs = 0;
    if (Chunks.Spilled) *Chunks.Spilled = 0;
    if (threads < 2 || bytes < Chunks.SmallestSection || runs.empty()) {
        TEntityWriter entities(w, Pictures);
        for (const auto& e : All) entities.Write(*e);
        return;
    }

    w.Flush();
    // A writer a thread, each made by its thread and kept from run to run.
    std::vector<std::unique_ptr<TDxfWriter>> writers(static_cast<size_t>(threads));
    const auto writerOf = [&](int Thread) -> TDxfWriter& {
        auto& writer = writers[static_cast<size_t>(Thread)];
        if (!writer) writer = std::make_unique<TDxfWriter>(0, 0, nullptr);
        return *writer;
    };
    std::vector<TRunRest> rests(runs.size());
    const TDxfSink full = [](const char*, size_t) { throw TDxfBufferFull(); };
    const auto format = [&](int Thread, size_t Job, char* Buffer, size_t Size) {
        const TEntityRun& run = runs[Job];
        TDxfWriter& out = writerOf(Thread);
        out.Bind(Buffer, Size, run.FirstHandle, full);
        TEntityWriter entities(out, Pictures);
        TRunRest& rest = rests[Job];
        size_t used = 0;
        try {
            for (rest.From = run.Begin; rest.From < run.End; ++rest.From) {
                used = out.Used();
                rest.Handle = out.NextHandle();
                entities.Write(*All[rest.From]);
            }
        } catch (const TDxfBufferFull&) {
            return used;
        }
        return out.Used();
    };
    int spilled = 0;
    const auto deliver = [&](size_t Job, char* Buffer, size_t Size, size_t Used) {
        const TDxfSink& sink = w.Sink();
        if (Used > 0) sink(Buffer, Used);
        const TRunRest& rest = rests[Job];
        if (rest.From == runs[Job].End) return;
        ++spilled;
        TDxfWriter& out = writerOf(0);
        out.Bind(Buffer, Size, rest.Handle, sink);
        TEntityWriter entities(out, Pictures);
        for (size_t i = rest.From; i < runs[Job].End; ++i) entities.Write(*All[i]);
        out.Flush();
    };
    FormatInOrder(runs.size(), threads, chunk, format, deliver);
    w.SkipHandles(handle - w.NextHandle());
    if (Chunks.Jobs) *Chunks.Jobs = static_cast<int>(runs.size());
    if (Chunks.Spilled) *Chunks.Spilled = spilled;
}

// Writes the drawing through w: the whole file, or, w counting, only the
// handles it takes.
void WriteDxf(const TCadDrawing& D, TDxfWriter& w, const TDxfChunks& Chunks)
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
    if (w.Counting())
        for (const auto& e : D.ModelSpace()) entities.Write(*e);
    else
        WriteEntities(D.ModelSpace(), w, pictures, Chunks);
    w.sectionEnd();
    dxf.writeObjects(w);
    dxf.writeObjectsEnd(w);
    w.dxfEOF();
}

void WriteDxf(const TCadDrawing& D, TDxfSink Sink, const TDxfChunks& Chunks)
{
    uint64_t seed;
    {
        TDxfWriter counting(D.HandleSeed(), 0, nullptr);
        WriteDxf(D, counting, Chunks);
        seed = counting.NextHandle();
    }
    TDxfWriter w(D.HandleSeed(), seed, std::move(Sink));
    WriteDxf(D, w, Chunks);
    assert(w.NextHandle() == seed);
    w.Flush();
}

}  // namespace

std::string DxfImage(const TCadDrawing& Drawing) { return DxfImageInChunks(Drawing, {}); }

std::string DxfImageInChunks(const TCadDrawing& Drawing, const TDxfChunks& Chunks)
{
    std::string text;
    text.reserve(DxfSizeBound(Drawing));
    WriteDxf(Drawing, [&](const char* Bytes, size_t Size) { text.append(Bytes, Size); }, Chunks);
    return text;
}

void SaveDxf(const TCadDrawing& Drawing, const String& FileName) { SaveDxfInChunks(Drawing, FileName, {}); }

void SaveDxfInChunks(const TCadDrawing& Drawing, const String& FileName, const TDxfChunks& Chunks)
{
    aside::AsideFile out(FileName);
    WriteDxf(Drawing, [&](const char* Bytes, size_t Size) { out.write(Bytes, Size); }, Chunks);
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
