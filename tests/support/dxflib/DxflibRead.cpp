// Reading a DXF drawing with dxflib, the way drawings were read before the
// reader of platform/cadhost/CadDxfLoad.cpp; kept to compare that reader
// against. The file is checked whole first (CadDxfScan.h); dxflib then reads
// the records the drawing holds and hands over each entity once it has read
// all of it; the few groups it does not pass on (polyline widths, the
// elevation of old-style polylines, the kind of polyline) are picked up from
// the raw groups it shows on the way.
//
// No exception may pass through dxflib: it would leave the file dxflib
// reads open and the process in the locale dxflib reads numbers in. Every
// call from dxflib keeps the first error and does nothing after it; the
// error is raised once dxflib has returned.

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <new>
#include <stdio.h>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfBuild.h"
#include "platform/cadhost/CadDxfScan.h"
#include "platform/cadhost/CadDxfText.h"
#include "platform/rtl/DisplayText.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/dxflib/DxflibRead.h"

namespace {

constexpr double kRad = M_PI / 180;
// Beyond this degree a spline is damage: evaluating it would take the
// square of its degree for every point drawn.
constexpr unsigned kMaxSplineDegree = 25;

// Groups of one record (entity or sub-record) that dxflib does not pass on.
struct TRawRecord {
    String Type;
    int Line = 0;                                    // of its code 0
    int Lines[10] = {};                              // of the values of codes 0 .. 9, 0 when absent
    double Z = 0;   // group 30 of an old-style polyline: its elevation
    double Angle = 0;   // group 50 of a multiline text, in degrees
    double ConstantWidth = 0;
    std::vector<std::pair<double, double>> Widths;   // per vertex (40, 41)
    double StartWidth = 0, EndWidth = 0;             // of a VERTEX record
    int VertexFlags = 0;                             // of a VERTEX record
    std::string Handle;                              // as written: it may be longer than dxflib's number
    std::string Name;                                // group 2
    std::vector<std::pair<int, std::string>> Groups; // every group of a hatch, in order
    // How many knots (40), weights (41), control points or vertices (10)
    // and fit points (11) the record holds. dxflib keeps the lists of the
    // last spline or lightweight polyline it read and hands them over again
    // for a record that gives no count of its own; only what the record
    // holds is taken.
    size_t Knots = 0, Weights = 0, Points = 0, FitPoints = 0;
};

// A number group's value, checked by the first pass; '.' is its decimal
// separator whatever the locale.
double Number(const std::string& Value)
{
    size_t b = Value.find_first_not_of(" \t+");
    if (b == std::string::npos) return 0;
    double v = 0;
    std::from_chars(Value.data() + b, Value.data() + Value.size(), v);
    return v;
}

class TReader : public DL_CreationAdapter {
public:
    TReader(TCadDrawing& D, const String& File, const std::vector<int>& Lines, std::vector<String>* Notes)
        : FDrawing(D), FFile(File), FLines(Lines), FNotes(Notes) {}

    // After dxflib returned: the first error any call met, raised.
    void Finish()
    {
        Guard([&] { CommitPending(); });
        if (FError) std::rethrow_exception(FError);
    }

    // ---- raw groups ---------------------------------------------------------
    void processCodeValuePair(unsigned int Code, const std::string& Value) override
    {
        Guard([&] {
            // dxflib shows every group it reads, and it reads only what was fed.
            assert(FPair < FLines.size());
            const int line = FPair < FLines.size() ? FLines[FPair] : 0;
            ++FPair;
            if (Code == 0) {
                if (FCurrent.Type == kDxfHatchRecord) Hatch(FCurrent);
                FDone = std::move(FCurrent);
                // dxflib passes over a block without a name, but not over
                // what it holds: that is kept out of model space here.
                if (FDone.Type == "BLOCK" && FDone.Name.empty()) {
                    CommitPending();
                    FTo.PassOver();
                }
                FCurrent = TRawRecord();
                FCurrent.Type = Value;
                FCurrent.Line = line;
                FCurrent.Lines[0] = line + 1;
                return;
            }
            if (Code < 10) FCurrent.Lines[Code] = line + 1;
            if (FCurrent.Type == kDxfHatchRecord) FCurrent.Groups.emplace_back(static_cast<int>(Code), Value);
            if (Code == 5) FCurrent.Handle = Value;
            if (Code == 40) ++FCurrent.Knots;
            if (Code == 41) ++FCurrent.Weights;
            if (Code == 10) ++FCurrent.Points;
            if (Code == 11) ++FCurrent.FitPoints;
            if (Code == 2) FCurrent.Name = Value;
            if (FCurrent.Type == "TABLE" && Code == 2) FTable = Value;
            if (FCurrent.Type == "SECTION" && Code == 9) FVariable = Value;
            if (FCurrent.Type == "SECTION" && FVariable == "$CLAYER" && Code == 8) FActiveLayerLine = line + 1;
            if (FCurrent.Type == "SECTION" && FVariable == "$TEXTSTYLE" && Code == 7) FActiveStyleLine = line + 1;
            // dxflib has no call for dimension styles: their names are read here.
            if (FCurrent.Type == "DIMSTYLE" && Code == 2) FDrawing.AddDimStyle(Text(Value, FCurrent, 2));
            const double v = Number(Value);
            if (FCurrent.Type == "LWPOLYLINE") {
                if (Code == 10) FCurrent.Widths.emplace_back(FCurrent.ConstantWidth, FCurrent.ConstantWidth);
                if (Code == 43) FCurrent.ConstantWidth = v;
                if (Code == 40 && !FCurrent.Widths.empty()) FCurrent.Widths.back().first = v;
                if (Code == 41 && !FCurrent.Widths.empty()) FCurrent.Widths.back().second = v;
            } else if (FCurrent.Type == "POLYLINE") {
                if (Code == 30) FCurrent.Z = v;
                if (Code == 40) FCurrent.StartWidth = v;
                if (Code == 41) FCurrent.EndWidth = v;
            } else if (FCurrent.Type == "MTEXT") {
                if (Code == 50) FCurrent.Angle = v;
            } else if (FCurrent.Type == "VERTEX") {
                if (Code == 40) FCurrent.StartWidth = v;
                if (Code == 41) FCurrent.EndWidth = v;
                if (Code == 70) FCurrent.VertexFlags = static_cast<int>(Number(Value));
            }
        });
    }

    void setVariableString(const std::string& Key, const std::string& Value, int) override
    {
        Guard([&] {
            if (Key == "$ACADVER") {
                int release = 0;
                if (std::sscanf(Value.c_str(), "AC%d", &release) == 1 && release >= 1021) FUtf8 = true;
            } else if (Key == "$DWGCODEPAGE") {
                FCodePage = DxfCodePageFromName(Value);
            } else if (Key == "$CLAYER") {
                FActiveLayer = Value;
            } else if (Key == "$TEXTSTYLE") {
                FActiveStyle = Value;
            }
        });
    }

    // ---- tables ------------------------------------------------------------
    void addLayer(const DL_LayerData& Data) override
    {
        Guard([&] {
            TCadLayer& l = FDrawing.AddLayer(Text(Data.name, 2));
            const int color = attributes.getColor();
            l.Color = std::abs(color) >= 1 && std::abs(color) <= 255 ? std::abs(color) : 7;
            l.Off = Data.off || color < 0;
            l.Frozen = (Data.flags & 1) != 0;
            l.Locked = (Data.flags & 4) != 0;
            if (!attributes.getLinetype().empty()) l.Linetype = Text(attributes.getLinetype(), 6);
        });
    }

    void addLinetype(const DL_LinetypeData& Data) override
    {
        Guard([&] {
            // dxflib hands over the dashes before the linetype they belong to.
            FDrawing.AddLinetype({Text(Data.name, 2), Text(Data.description, 3), FDashes});
            FDashes.clear();
        });
    }

    void addLinetypeDash(double Length) override
    {
        Guard([&] { FDashes.push_back(Length); });
    }

    void addTextStyle(const DL_StyleData& Data) override
    {
        Guard([&] {
            if (Data.name.empty()) return;   // shape files have no name
            FDrawing.AddTextStyle({Text(Data.name, 2), Text(Data.primaryFontFile, 3), Text(Data.bigFontFile, 4),
                                   Data.fixedTextHeight, Data.widthFactor > 0 ? Data.widthFactor : 1});
        });
    }

    void addBlock(const DL_BlockData& Data) override
    {
        Guard([&] {
            CommitPending();
            FTo.OpenBlock(Text(Data.name, 2), {Data.bpx, Data.bpy, Data.bpz});
        });
    }

    void endBlock() override
    {
        Guard([&] {
            CommitPending();
            FTo.CloseBlock();
        });
    }

    // ---- entities ----------------------------------------------------------
    void addLine(const DL_LineData& Data) override
    {
        Guard([&] {
            auto l = std::make_unique<TCadLine>();
            l->Start = {Data.x1, Data.y1, Data.z1};
            l->End = {Data.x2, Data.y2, Data.z2};
            Put(std::move(l));
        });
    }

    void addPolyline(const DL_PolylineData& Data) override
    {
        Guard([&] {
            CommitPending();
            const bool lw = FDone.Type == "LWPOLYLINE";
            if (Data.flags & 8) {
                auto p = std::make_unique<TCadPolyline3d>();
                p->Closed = Data.flags & 1;
                FPending = std::move(p);
            } else {
                auto p = std::make_unique<TCadPolyline>(!lw);
                p->Closed = Data.flags & 1;
                p->Elevation = lw ? Data.elevation : FDone.Z;
                FPendingWidths = lw ? FDone.Widths : std::vector<std::pair<double, double>>();
                FPending = std::move(p);
            }
            FPendingLw = lw;
            FPendingRecord = FDone.Line;
            Describe(*FPending);
        });
    }

    void addVertex(const DL_VertexData& Data) override
    {
        Guard([&] {
            if (!FPending) return;
            // A smoothed polyline also lists the frame it was fitted to; the
            // drawn curve runs through the other vertices only.
            if (!FPendingLw && (FDone.VertexFlags & 16)) return;
            if (auto* p3 = dynamic_cast<TCadPolyline3d*>(FPending.get())) {
                p3->Vertices.push_back({Data.x, Data.y, Data.z});
                return;
            }
            auto* p = dynamic_cast<TCadPolyline*>(FPending.get());
            if (!p) return;
            const TCadVertex v{Data.x, Data.y, Data.bulge};
            if (FPendingLw) {
                const size_t i = p->Vertices.size();
                if (i >= FDone.Points) return;
                if (i < FPendingWidths.size()) p->AddVertex(v, FPendingWidths[i].first, FPendingWidths[i].second);
                else p->AddVertex(v);
            } else {
                p->AddVertex(v, FDone.StartWidth, FDone.EndWidth);
            }
        });
    }

    void endSequence() override
    {
        Guard([&] { CommitPending(); });
    }

    void endEntity() override
    {
        Guard([&] {
            // A lightweight polyline and a spline end with their own record.
            if (FPending && (FPendingLw || FPending->Kind() == TCadEntityKind::Spline)) CommitPending();
        });
    }

    void addSpline(const DL_SplineData& Data) override
    {
        Guard([&] {
            CommitPending();
            auto s = std::make_unique<TCadSpline>();
            s->Curve.Degree = Data.degree <= kMaxSplineDegree ? static_cast<int>(Data.degree) : 0;
            FPending = std::move(s);
            FPendingLw = false;
            FPendingRecord = FDone.Line;
            FRational = (Data.flags & 4) != 0;
            FStartTangent = {Data.tangentStartX, Data.tangentStartY, Data.tangentStartZ};
            FEndTangent = {Data.tangentEndX, Data.tangentEndY, Data.tangentEndZ};
            Describe(*FPending);
        });
    }

    void addKnot(const DL_KnotData& Data) override
    {
        Guard([&] {
            auto* s = PendingSpline();
            if (s && s->Curve.Knots.size() < FDone.Knots) s->Curve.Knots.push_back(Data.k);
        });
    }

    void addControlPoint(const DL_ControlPointData& Data) override
    {
        Guard([&] {
            auto* s = PendingSpline();
            if (s && s->Curve.ControlPoints.size() < FDone.Points) {
                const bool weighed = s->Curve.Weights.size() < FDone.Weights;
                s->Curve.ControlPoints.push_back({Data.x, Data.y, Data.z});
                s->Curve.Weights.push_back(weighed && Data.w > 0 ? Data.w : 1);
            }
        });
    }

    void addFitPoint(const DL_FitPointData& Data) override
    {
        Guard([&] {
            auto* s = PendingSpline();
            if (s && s->FitPoints.size() < FDone.FitPoints) s->FitPoints.push_back({Data.x, Data.y, Data.z});
        });
    }

    void addArc(const DL_ArcData& Data) override
    {
        Guard([&] {
            auto a = std::make_unique<TCadArc>();
            a->Center = {Data.cx, Data.cy, Data.cz};
            a->Radius = Data.radius;
            a->StartAngle = NormalizeAngle(Data.angle1 * kRad);
            a->EndAngle = NormalizeAngle(Data.angle2 * kRad);
            Put(std::move(a));
        });
    }

    void addCircle(const DL_CircleData& Data) override
    {
        Guard([&] {
            auto c = std::make_unique<TCadCircle>();
            c->Center = {Data.cx, Data.cy, Data.cz};
            c->Radius = Data.radius;
            Put(std::move(c));
        });
    }

    void addPoint(const DL_PointData& Data) override
    {
        Guard([&] {
            auto p = std::make_unique<TCadPointEntity>();
            p->Position = {Data.x, Data.y, Data.z};
            Put(std::move(p));
        });
    }

    void addText(const DL_TextData& Data) override
    {
        Guard([&] {
            auto t = std::make_unique<TCadText>();
            t->Text = Text(Data.text, 1);
            t->InsertionPoint = {Data.ipx, Data.ipy, Data.ipz};
            t->AlignmentPoint = {Data.apx, Data.apy, Data.apz};
            t->Height = Data.height;
            t->WidthFactor = Data.xScaleFactor > 0 ? Data.xScaleFactor : 1;
            t->Rotation = NormalizeAngle(Data.angle);   // dxflib gives radians here
            t->StyleName = Data.style.empty() ? "Standard" : Text(Data.style, 7);
            t->Alignment = DxfTextAlignment(Data.hJustification, Data.vJustification);
            Put(std::move(t));
        });
    }

    // A multiline text comes as its text chunks before the entity itself.
    void addMTextChunk(const std::string& Chunk) override { FMTextChunks += Chunk; }

    void addMText(const DL_MTextData& Data) override
    {
        const std::string raw = FMTextChunks + Data.text;
        FMTextChunks.clear();
        Guard([&] {
            TDxfMText m;
            m.Text = Text(raw, 1);
            m.Insertion = {Data.ipx, Data.ipy, Data.ipz};
            m.Height = Data.height;
            m.LineSpacing = Data.lineSpacingFactor;
            m.DirX = Data.dirx;
            m.DirY = Data.diry;
            // dxflib gives the angle in degrees or in radians by a version
            // number it leaves unset: it is taken from the record's own group.
            m.AngleDegrees = FDone.Angle;
            m.Attachment = Data.attachmentPoint;
            if (!Data.style.empty()) m.Style = Text(Data.style, 7);
            for (auto& t : DxfMTextLines(m)) Put(std::move(t));
        });
    }

    void addInsert(const DL_InsertData& Data) override
    {
        Guard([&] {
            auto b = std::make_unique<TCadBlockReference>();
            b->Name = Text(Data.name, 2);
            b->InsertionPoint = {Data.ipx, Data.ipy, Data.ipz};
            b->XScale = Data.sx;
            b->YScale = Data.sy;
            b->ZScale = Data.sz;
            b->Rotation = NormalizeAngle(Data.angle * kRad);
            Put(std::move(b));
        });
    }

    void addDimAlign(const DL_DimensionData& Data, const DL_DimAlignedData& Edata) override
    {
        Guard([&] {
            auto d = std::make_unique<TCadAlignedDimension>();
            d->ExtLine1Point = {Edata.epx1, Edata.epy1, Edata.epz1};
            d->ExtLine2Point = {Edata.epx2, Edata.epy2, Edata.epz2};
            d->TextPosition = {Data.mpx, Data.mpy, Data.mpz};
            const String text = Text(Data.text, 1);
            d->TextOverride = text == "<>" ? String() : text;
            if (!Data.style.empty()) d->StyleName = Text(Data.style, 3);
            FDrawing.AddDimStyle(d->StyleName);
            Put(std::move(d));
        });
    }

    String ActiveLayer() const { return DecodeAt(FActiveLayer, FActiveLayerLine, "the current layer ($CLAYER)"); }
    String ActiveStyle() const { return DecodeAt(FActiveStyle, FActiveStyleLine, "the current text style ($TEXTSTYLE)"); }

private:
    // Runs one call from dxflib: nothing may leave it, and after the first
    // error nothing more is read.
    template <typename F>
    void Guard(F&& Work) noexcept
    {
        if (FError) return;
        try {
            Work();
        } catch (...) {
            FError = std::current_exception();
        }
    }

    String DecodeAt(const std::string& Raw, int Line, const String& What) const
    {
        try {
            return DecodeDxfText(Raw, FUtf8 ? TDxfCodePage::Utf8 : FCodePage);
        } catch (const EConvertError&) {
            throw EReadError(DxfPlace(FFile, Line) + What + "不是代码页 " +
                             DxfCodePageName(FUtf8 ? TDxfCodePage::Utf8 : FCodePage) + " 的文字。");
        }
    }

    // A text of the record dxflib is handing over, from its group Code.
    String Text(const std::string& Raw, int Code) const { return Text(Raw, FDone, Code); }

    String Text(const std::string& Raw, const TRawRecord& R, int Code) const
    {
        String what = "第 " + IntToStr(R.Line) + " 行 " + R.Type + " 的组 " + IntToStr(Code) + " 的文字";
        if (!FTable.empty() && R.Type != "TABLE" && FTable == R.Type) what += "（表 " + FTable + " 中）";
        return DecodeAt(Raw, R.Lines[Code] ? R.Lines[Code] : R.Line, what);
    }

    void Hatch(TRawRecord& R)
    {
        R.Type = "HATCH";
        std::vector<TDxfGroup> groups(R.Groups.size() + 1);
        for (size_t i = 0; i < R.Groups.size(); ++i)
            groups[i + 1] = {R.Groups[i].first, 0, R.Groups[i].second, Number(R.Groups[i].second)};
        const char* why = nullptr;
        auto h = DxfHatch(groups, [&](std::string_view Value, int Code) { return Text(std::string(Value), R, Code); }, why);
        if (!h) {
            if (FNotes) FNotes->push_back(String("HATCH at line ") + IntToStr(R.Line) + " is not read: " + why);
            return;
        }
        CommitPending();
        Store(std::move(h));
    }

    TCadSpline* PendingSpline() { return dynamic_cast<TCadSpline*>(FPending.get()); }

    // Layer, linetype, colour and handle of the entity dxflib is handing over.
    void Describe(TCadEntity& E)
    {
        E.Layer = attributes.getLayer().empty() ? String("0") : Text(attributes.getLayer(), 8);
        const std::string lt = attributes.getLinetype();
        E.Linetype = lt.empty() ? String("ByLayer") : Text(lt, 6);
        if (SameText(E.Linetype, "BYLAYER")) E.Linetype = "ByLayer";
        if (SameText(E.Linetype, "BYBLOCK")) E.Linetype = "ByBlock";
        E.LinetypeScale = attributes.getLinetypeScale() > 0 ? attributes.getLinetypeScale() : 1;
        E.Color = attributes.getColor();
        E.Handle = FDone.Handle;
    }

    void Put(std::unique_ptr<TCadEntity> E)
    {
        CommitPending();
        Describe(*E);
        Store(std::move(E));
    }

    void Store(std::unique_ptr<TCadEntity> E) { FTo.Store(std::move(E)); }

    // An entity of a kind the drawing holds that cannot be read: noted when
    // the caller keeps notes, else the whole drawing is refused.
    void Unreadable(const char* Type, int Line, const String& Why)
    {
        if (!FNotes) throw EReadError(DxfPlace(FFile, Line) + Type + " 不能读取：" + Why);
        FNotes->push_back("第 " + IntToStr(Line) + " 行的 " + String(Type) + " 不能读取：" + Why);
    }

    void CommitPending()
    {
        if (!FPending) return;
        std::unique_ptr<TCadEntity> e = std::move(FPending);
        if (auto* s = dynamic_cast<TCadSpline*>(e.get())) {
            if (!FRational) s->Curve.Weights.clear();
            if (s->Curve.ControlPoints.empty() && !s->FitPoints.empty()) {
                // Given by its fit points only: the curve runs through them.
                s->Curve = TCadSplineCurve::ThroughFitPoints(s->FitPoints, FStartTangent, FEndTangent);
                if (!s->Curve.Valid())
                    return Unreadable("SPLINE", FPendingRecord, "它的拟合点构不成曲线。");
            } else if (!s->Curve.Valid()) {
                return Unreadable("SPLINE", FPendingRecord, "它的阶数、节点、控制点和权值构不成曲线。");
            }
        }
        Store(std::move(e));
    }

    TCadDrawing& FDrawing;
    const String& FFile;
    const std::vector<int>& FLines;
    std::vector<String>* FNotes;
    std::exception_ptr FError;
    size_t FPair = 0;
    TRawRecord FCurrent, FDone;
    std::string FTable, FVariable;
    TDxfCodePage FCodePage = TDxfCodePage::Latin1;
    bool FUtf8 = false;
    std::string FActiveLayer, FActiveStyle;
    int FActiveLayerLine = 0, FActiveStyleLine = 0;
    std::vector<double> FDashes;
    TDxfDestination FTo{FDrawing};
    std::unique_ptr<TCadEntity> FPending;
    int FPendingRecord = 0;
    bool FPendingLw = false;
    bool FRational = false;
    TCadPoint FStartTangent, FEndTangent;
    std::vector<std::pair<double, double>> FPendingWidths;
    std::string FMTextChunks;   // of the multiline text still to come
};

// The file's bytes in one piece, read into a buffer of the file's size.
std::string ReadWhole(const String& FileName)
{
    FILE* f = std::fopen(FileName.c_str(), "rb");
    if (!f) throw EFOpenError("不能打开文件 \"" + Utf8ForDisplay(FileName) + "\"。");
    auto close = guard::on_exit([&] { std::fclose(f); });
    // Line numbers and places are counted in int: a larger file is refused
    // before any of it is taken into memory, and memory running out while
    // reading is a refusal of the file, not a crash.
    const auto tooLarge = [&] { return EReadError("\"" + Utf8ForDisplay(FileName) + "\" 太大，不能作为图形读取。"); };
    std::string bytes;
    try {
        if (std::fseek(f, 0, SEEK_END) == 0) {
            const long size = std::ftell(f);
            if (size > std::numeric_limits<int>::max()) throw tooLarge();
            if (size > 0) bytes.reserve(static_cast<size_t>(size));
            std::rewind(f);
        }
        char chunk[1 << 16];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
            if (bytes.size() + n > static_cast<size_t>(std::numeric_limits<int>::max())) throw tooLarge();
            bytes.append(chunk, n);
        }
    } catch (const std::bad_alloc&) {
        throw tooLarge();
    }
    if (std::ferror(f)) throw EReadError("不能读取 \"" + Utf8ForDisplay(FileName) + "\"。");
    return bytes;
}

std::unique_ptr<TCadDrawing> Read(const String& FileName, std::vector<String>* Notes)
{
    if (!FileExists(FileName)) throw EFOpenError("不能打开文件 \"" + Utf8ForDisplay(FileName) + "\"。");
    TDxfFeed feed = ScanDxfFeed(ReadWhole(FileName), FileName);
    auto drawing = std::make_unique<TCadDrawing>();
    std::vector<String> notes;
    TReader reader(*drawing, FileName, feed.Lines, Notes ? &notes : nullptr);
    if (!feed.Text.empty()) {
        // dxflib shows the raw groups only to a reader of a C stream; it
        // reads the checked groups from memory, in the locale it finds.
        FILE* text = fmemopen(feed.Text.data(), feed.Text.size(), "r");
        if (!text) throw EReadError("不能读取 \"" + Utf8ForDisplay(FileName) + "\"：内存不足。");
        auto close = guard::on_exit([&] { std::fclose(text); });
        DL_Dxf dxf;
        while (dxf.readDxfGroups(text, &reader)) {
        }
    }
    reader.Finish();
    if (TCadLayer* l = drawing->FindLayer(reader.ActiveLayer())) drawing->ActiveLayer = l->Name;
    if (TCadTextStyle* s = drawing->FindTextStyle(reader.ActiveStyle())) drawing->ActiveTextStyle = s->Name;
    if (Notes) {
        notes.insert(notes.end(), feed.NotRead.begin(), feed.NotRead.end());
        *Notes = std::move(notes);
    }
    return drawing;
}

}  // namespace

std::unique_ptr<TCadDrawing> LoadDxfWithDxflib(const String& FileName, std::vector<String>* Notes)
{
    return DxfRefusingFailures(FileName, [&] { return Read(FileName, Notes); });
}
