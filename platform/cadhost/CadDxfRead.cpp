// Reading a DXF drawing with dxflib. dxflib hands over each entity once it
// has read all of it; the few groups it does not pass on (polyline widths,
// the elevation of old-style polylines, the kind of polyline) are picked up
// from the raw groups it shows on the way.

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cmath>
#include <cstdio>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfText.h"
#include "platform/rtl/SysUtils.h"

namespace {

// LoadDxf runs dxflib over a file with a TReader receiving its callbacks, and the reader fills a
// TCadDrawing. Entities that arrive in one call go through Put into the drawing or the open block;
// polylines and splines, whose points come in later calls, wait in FPending until CommitPending
// stores them. At a group 0 the raw record just finished moves to FDone, where the callbacks for
// that record find what dxflib leaves out. Finish has to run after the parse, or an entity still
// pending would be lost.
constexpr double kRad = M_PI / 180;

// Groups of one record (entity or sub-record) that dxflib does not pass on.
struct TRawRecord {
    String Type;
    double Z = 0;   // group 30 of an old-style polyline: its elevation
    double ConstantWidth = 0;
    std::vector<std::pair<double, double>> Widths;   // per vertex (40, 41)
    double StartWidth = 0, EndWidth = 0;             // of a VERTEX record
    int VertexFlags = 0;                             // of a VERTEX record
};

// Folds the horizontal and vertical justification of a text into one alignment value. The sum
// below relies on the nine values from taTopLeft on being consecutive, row by row from the top,
// left to right.
int AlignmentOf(int H, int V)
{
    // Without a vertical justification, or with a horizontal one above 2, H is itself the
    // alignment; a value outside taLeft to taFit becomes taLeft.
    if (V <= 0 || H > 2) return H >= cadtext::taLeft && H <= cadtext::taFit ? H : cadtext::taLeft;
    // V 3 is the top row, 2 the middle and the rest the bottom: H 1 with V 2 gives taTopLeft + 1 *
    // 3 + 1, the middle of the middle row.
    const int row = V == 3 ? 0 : V == 2 ? 1 : 2;
    return cadtext::taTopLeft + row * 3 + std::max(0, H);
}

// State carries over between the callbacks: FBlock and FSkipping decide where Store puts an
// entity, and the inherited attributes describe the entity being handed over at that moment, so
// they are read during its own call and not at commit.
class TReader : public DL_CreationAdapter {
public:
    explicit TReader(TCadDrawing& D) : FDrawing(D) {}

    void Finish() { CommitPending(); }

    // ---- raw groups ---------------------------------------------------------
    void processCodeValuePair(unsigned int Code, const std::string& Value) override
    {
        if (Code == 0) {
            if (Value == "SECTION") FSawSection = true;
            // The callbacks for the finished record come after this group 0, so its groups must be
            // kept before FCurrent is cleared for the new record.
            FDone = FCurrent;
            FCurrent = TRawRecord();
            FCurrent.Type = Value;
            return;
        }
        // dxflib has no call for dimension styles: their names are read here.
        if (FCurrent.Type == "DIMSTYLE" && Code == 2) FDrawing.AddDimStyle(Text(Value));
        const double v = std::atof(Value.c_str());
        if (FCurrent.Type == "LWPOLYLINE") {
            // A group 10 opens a vertex with the constant width, which 40 and 41 then override.
            // With 43 = 0.5 read first, a vertex with 40 = 0.2 gets (0.2, 0.5) and one with
            // neither gets (0.5, 0.5).
            if (Code == 10) FCurrent.Widths.emplace_back(FCurrent.ConstantWidth, FCurrent.ConstantWidth);
            if (Code == 43) FCurrent.ConstantWidth = v;
            // A width before the first vertex has no entry to go to and is passed over.
            if (Code == 40 && !FCurrent.Widths.empty()) FCurrent.Widths.back().first = v;
            if (Code == 41 && !FCurrent.Widths.empty()) FCurrent.Widths.back().second = v;
        } else if (FCurrent.Type == "POLYLINE") {
            if (Code == 30) FCurrent.Z = v;
            if (Code == 40) FCurrent.StartWidth = v;
            if (Code == 41) FCurrent.EndWidth = v;
        } else if (FCurrent.Type == "VERTEX") {
            if (Code == 40) FCurrent.StartWidth = v;
            if (Code == 41) FCurrent.EndWidth = v;
            if (Code == 70) FCurrent.VertexFlags = std::atoi(Value.c_str());
        }
    }

    void setVariableString(const std::string& Key, const std::string& Value, int) override
    {
        if (Key == "$ACADVER") {
            int release = 0;
            // "AC1021" gives 1021 and turns on UTF-8; "AC1015" leaves the code page in charge.
            if (std::sscanf(Value.c_str(), "AC%d", &release) == 1 && release >= 1021) FUtf8 = true;
        } else if (Key == "$DWGCODEPAGE") {
            FCodePage = DxfCodePageFromName(Value);
        } else if (Key == "$CLAYER") {
            // Kept undecoded, since the header may name the code page after this variable;
            // ActiveLayer decodes it once the file is read.
            FActiveLayer = Value;
        } else if (Key == "$TEXTSTYLE") {
            FActiveStyle = Value;
        }
    }

    // ---- tables ------------------------------------------------------------
    void addLayer(const DL_LayerData& Data) override
    {
        TCadLayer& l = FDrawing.AddLayer(Text(Data.name));
        const int color = attributes.getColor();
        // The sign of a layer's colour says whether it is off: -3 is colour 3 on a layer that is
        // off. Numbers outside 1 to 255, such as 0 or 256, become 7.
        l.Color = std::abs(color) >= 1 && std::abs(color) <= 255 ? std::abs(color) : 7;
        l.Off = Data.off || color < 0;
        l.Frozen = (Data.flags & 1) != 0;
        l.Locked = (Data.flags & 4) != 0;
        if (!attributes.getLinetype().empty()) l.Linetype = Text(attributes.getLinetype());
    }

    void addLinetype(const DL_LinetypeData& Data) override
    {
        // dxflib hands over the dashes before the linetype they belong to.
        FDrawing.AddLinetype({Text(Data.name), Text(Data.description), FDashes});
        // Without this the next linetype would also get these dashes.
        FDashes.clear();
    }

    void addLinetypeDash(double Length) override { FDashes.push_back(Length); }

    void addTextStyle(const DL_StyleData& Data) override
    {
        if (Data.name.empty()) return;   // shape files have no name
        FDrawing.AddTextStyle({Text(Data.name), Text(Data.primaryFontFile), Text(Data.bigFontFile),
                               Data.fixedTextHeight, Data.widthFactor > 0 ? Data.widthFactor : 1});
    }

    void addBlock(const DL_BlockData& Data) override
    {
        // A pending entity belongs to wherever the reader was before this block, so it is stored
        // before FBlock changes.
        CommitPending();
        const String name = Text(Data.name);
        // Model and paper space are not blocks of the drawing's own.
        if (!name.empty() && name[0] == '*') {
            // Any name with a leading '*' is skipped, not just the two spaces; Store drops what
            // comes until endBlock.
            FSkipping = true;
            return;
        }
        // The pointer is used until endBlock, so the drawing must not move the block while
        // entities are added to it.
        FBlock = &FDrawing.AddBlock(name, {Data.bpx, Data.bpy, Data.bpz});
    }

    void endBlock() override
    {
        // Must come before FBlock and FSkipping are reset, or the block's last polyline would land
        // in the drawing itself.
        CommitPending();
        FBlock = nullptr;
        FSkipping = false;
    }

    // ---- entities ----------------------------------------------------------
    void addLine(const DL_LineData& Data) override
    {
        auto l = std::make_unique<TCadLine>();
        l->Start = {Data.x1, Data.y1, Data.z1};
        l->End = {Data.x2, Data.y2, Data.z2};
        Put(std::move(l));
    }

    void addPolyline(const DL_PolylineData& Data) override
    {
        CommitPending();
        // FPending is empty after the commit above, so addVertex ignores the vertices of the mesh
        // that follow.
        if (Data.flags & (16 | 64)) return;   // meshes are not drawn here
        const bool lw = FDone.Type == "LWPOLYLINE";
        if (Data.flags & 8) {
            auto p = std::make_unique<TCadPolyline3d>();
            p->Closed = Data.flags & 1;
            FPending = std::move(p);
        } else {
            auto p = std::make_unique<TCadPolyline>(!lw);
            p->Closed = Data.flags & 1;
            p->Elevation = lw ? Data.elevation : FDone.Z;
            // A lightweight polyline has all its widths in its own record, so they are copied
            // here; an old-style one gets them from its VERTEX records, in addVertex.
            FPendingWidths = lw ? FDone.Widths : std::vector<std::pair<double, double>>();
            FPending = std::move(p);
        }
        FPendingLw = lw;
        // Done now rather than at commit, when the attributes may already be those of another
        // entity.
        Describe(*FPending);
    }

    void addVertex(const DL_VertexData& Data) override
    {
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
        TCadVertex v{Data.x, Data.y, Data.bulge, 0, 0};
        if (FPendingLw) {
            // The vertices stored so far are the index of this one's widths, so the two lists
            // match as long as no lightweight vertex is left out.
            const size_t i = p->Vertices.size();
            if (i < FPendingWidths.size()) {
                v.StartWidth = FPendingWidths[i].first;
                v.EndWidth = FPendingWidths[i].second;
            }
        } else {
            // FDone is the VERTEX record this call is for.
            v.StartWidth = FDone.StartWidth;
            v.EndWidth = FDone.EndWidth;
        }
        p->Vertices.push_back(v);
    }

    void endSequence() override { CommitPending(); }

    // An old-style polyline stays pending here, because its vertices are records of their own and
    // are still to come; endSequence stores it.
    void endEntity() override
    {
        // A lightweight polyline and a spline end with their own record.
        if (FPending && (FPendingLw || FPending->Kind() == ekSpline)) CommitPending();
    }

    void addSpline(const DL_SplineData& Data) override
    {
        CommitPending();
        auto s = std::make_unique<TCadSpline>();
        s->Curve.Degree = static_cast<int>(Data.degree);
        FPending = std::move(s);
        FPendingLw = false;
        // Bit 4 marks a rational spline; without it CommitPending discards the weights collected
        // meanwhile.
        FRational = (Data.flags & 4) != 0;
        Describe(*FPending);
    }

    void addKnot(const DL_KnotData& Data) override
    {
        if (auto* s = PendingSpline()) s->Curve.Knots.push_back(Data.k);
    }

    void addControlPoint(const DL_ControlPointData& Data) override
    {
        if (auto* s = PendingSpline()) {
            s->Curve.ControlPoints.push_back({Data.x, Data.y, Data.z});
            // One weight goes in for each control point, with 1 in place of a zero or negative
            // one, so both lists keep the same length.
            s->Curve.Weights.push_back(Data.w > 0 ? Data.w : 1);
        }
    }

    void addFitPoint(const DL_FitPointData& Data) override
    {
        if (auto* s = PendingSpline()) s->FitPoints.push_back({Data.x, Data.y, Data.z});
    }

    void addArc(const DL_ArcData& Data) override
    {
        auto a = std::make_unique<TCadArc>();
        a->Center = {Data.cx, Data.cy, Data.cz};
        a->Radius = Data.radius;
        // dxflib gives arc angles in degrees: 90 becomes pi / 2.
        a->StartAngle = NormalizeAngle(Data.angle1 * kRad);
        a->EndAngle = NormalizeAngle(Data.angle2 * kRad);
        Put(std::move(a));
    }

    void addCircle(const DL_CircleData& Data) override
    {
        auto c = std::make_unique<TCadCircle>();
        c->Center = {Data.cx, Data.cy, Data.cz};
        c->Radius = Data.radius;
        Put(std::move(c));
    }

    void addPoint(const DL_PointData& Data) override
    {
        auto p = std::make_unique<TCadPointEntity>();
        p->Position = {Data.x, Data.y, Data.z};
        Put(std::move(p));
    }

    void addText(const DL_TextData& Data) override
    {
        auto t = std::make_unique<TCadText>();
        t->Text = Text(Data.text);
        t->InsertionPoint = {Data.ipx, Data.ipy, Data.ipz};
        t->AlignmentPoint = {Data.apx, Data.apy, Data.apz};
        t->Height = Data.height;
        t->WidthFactor = Data.xScaleFactor > 0 ? Data.xScaleFactor : 1;
        t->Rotation = NormalizeAngle(Data.angle);   // dxflib gives radians here
        t->StyleName = Data.style.empty() ? "Standard" : Text(Data.style);
        t->Alignment = AlignmentOf(Data.hJustification, Data.vJustification);
        Put(std::move(t));
    }

    void addInsert(const DL_InsertData& Data) override
    {
        auto b = std::make_unique<TCadBlockReference>();
        b->Name = Text(Data.name);
        b->InsertionPoint = {Data.ipx, Data.ipy, Data.ipz};
        b->XScale = Data.sx;
        b->YScale = Data.sy;
        b->ZScale = Data.sz;
        b->Rotation = NormalizeAngle(Data.angle * kRad);
        Put(std::move(b));
    }

    void addDimAlign(const DL_DimensionData& Data, const DL_DimAlignedData& Edata) override
    {
        auto d = std::make_unique<TCadAlignedDimension>();
        d->ExtLine1Point = {Edata.epx1, Edata.epy1, Edata.epz1};
        d->ExtLine2Point = {Edata.epx2, Edata.epy2, Edata.epz2};
        d->TextPosition = {Data.mpx, Data.mpy, Data.mpz};
        const String text = Text(Data.text);
        // "<>" stands for the measured length, which an empty override expresses here.
        d->TextOverride = text == "<>" ? String() : text;
        if (!Data.style.empty()) d->StyleName = Text(Data.style);
        // The style is registered even if no DIMSTYLE record named it, so AddDimStyle can get the
        // same name many times.
        FDrawing.AddDimStyle(d->StyleName);
        Put(std::move(d));
    }

    bool SawSection() const { return FSawSection; }
    String ActiveLayer() { return Text(FActiveLayer); }
    String ActiveStyle() { return Text(FActiveStyle); }

private:
    String Text(const std::string& Raw) const
    {
        // UTF-8 wins over a named code page, in whichever order the header gives the two
        // variables.
        return DecodeDxfText(Raw, FUtf8 ? TDxfCodePage::Utf8 : FCodePage);
    }

    // Null when nothing is pending or the pending entity is no spline, so stray knots and points
    // are ignored.
    TCadSpline* PendingSpline() { return dynamic_cast<TCadSpline*>(FPending.get()); }

    // Layer, linetype, colour and handle of the entity dxflib is handing over.
    void Describe(TCadEntity& E)
    {
        E.Layer = attributes.getLayer().empty() ? String("0") : Text(attributes.getLayer());
        const std::string lt = attributes.getLinetype();
        E.Linetype = lt.empty() ? String("ByLayer") : Text(lt);
        // Both special names are brought to one spelling, whatever case the file uses.
        if (SameText(E.Linetype, "BYLAYER")) E.Linetype = "ByLayer";
        if (SameText(E.Linetype, "BYBLOCK")) E.Linetype = "ByBlock";
        E.LinetypeScale = attributes.getLinetypeScale() > 0 ? attributes.getLinetypeScale() : 1;
        E.Color = attributes.getColor();
        // At least one hex digit and no padding: 255 becomes "FF". Without a handle the entity
        // keeps its default.
        if (attributes.getHandle() > 0) E.Handle = IntToHex(attributes.getHandle(), 1);
    }

    // Stores an entity that is complete in one call. The pending one goes first, which keeps the
    // entities in file order.
    void Put(std::unique_ptr<TCadEntity> E)
    {
        CommitPending();
        Describe(*E);
        Store(std::move(E));
    }

    void Store(std::unique_ptr<TCadEntity> E)
    {
        if (FSkipping) return;
        if (FBlock)
            FDrawing.AddToBlock(*FBlock, std::move(E));
        else
            FDrawing.Add(std::move(E));
    }

    void CommitPending()
    {
        if (!FPending) return;
        // Moving it out leaves FPending null, so a second commit does nothing, also after a spline
        // is dropped below.
        std::unique_ptr<TCadEntity> e = std::move(FPending);
        if (auto* s = dynamic_cast<TCadSpline*>(e.get())) {
            if (!FRational) s->Curve.Weights.clear();
            if (!s->Curve.Valid()) return;   // a spline that cannot be evaluated is dropped
        }
        Store(std::move(e));
    }

    TCadDrawing& FDrawing;
    TRawRecord FCurrent, FDone;
    // Used when the header names neither a code page nor a release with UTF-8.
    TDxfCodePage FCodePage = TDxfCodePage::Latin1;
    bool FUtf8 = false;
    bool FSawSection = false;
    std::string FActiveLayer, FActiveStyle;
    std::vector<double> FDashes;
    TCadBlock* FBlock = nullptr;
    bool FSkipping = false;
    std::unique_ptr<TCadEntity> FPending;
    bool FPendingLw = false;
    bool FRational = false;
    std::vector<std::pair<double, double>> FPendingWidths;
};

}  // namespace

std::unique_ptr<TCadDrawing> LoadDxf(const String& FileName)
{
    if (!FileExists(FileName)) throw EFOpenError("Cannot open file \"" + FileName + "\".");
    auto drawing = std::make_unique<TCadDrawing>();
    TReader reader(*drawing);
    DL_Dxf dxf;
    if (!dxf.in(FileName, &reader)) throw EFOpenError("Cannot open file \"" + FileName + "\".");
    reader.Finish();
    // A text file without any SECTION record can get through the parse, so this check is what
    // turns it away.
    if (!reader.SawSection()) throw EReadError("\"" + FileName + "\" is not a DXF drawing.");
    // The name is taken from the layer found, so it has the spelling of the layer table; an
    // unknown layer leaves the drawing's default.
    if (drawing->FindLayer(reader.ActiveLayer())) drawing->ActiveLayer = drawing->FindLayer(reader.ActiveLayer())->Name;
    if (drawing->FindTextStyle(reader.ActiveStyle()))
        drawing->ActiveTextStyle = drawing->FindTextStyle(reader.ActiveStyle())->Name;
    return drawing;
}
