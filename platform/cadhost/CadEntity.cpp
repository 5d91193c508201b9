/*
 * Gives drawing entities their geometry: extents, the pieces they are made of, and movement under
 * a plane affine map. Entities made of pieces get their box from those pieces by default, while
 * lines, texts, points, block references and dimensions work theirs out from their own points.
 * Transform changes an entity in place and leaves its z values alone. Copies pass through Detach,
 * so they start without an owner. A block reference looks its block up in the owning drawing by
 * name, so its extent depends on having an owner, and a dimension builds its lines and text afresh
 * on request.
 */
#include "platform/cadhost/CadEntity.h"

#include <algorithm>

#include "platform/cadhost/CadDrawing.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Maps x and y only; z stays as it was, because the transforms work in the plane.
void MovePoint(const TCadTransform& T, TCadPoint& p) { T.Apply(p.x, p.y); }

// Joins the boxes of the pieces at one height z. With no pieces the box stays empty, so a caller
// that can have points without pieces must add them itself, as TCadPolyline::Bounds does.
TCadBox PieceBounds(const TCadEntity& E, double z)
{
    TCadBox box;
    for (int i = 0; i < E.PieceCount(); ++i) {
        const TCadBox b = E.PieceBox(i);
        box.Add(b.minx, b.miny, z);
        box.Add(b.maxx, b.maxy, z);
    }
    return box;
}

// Width of a text line in drawing units: Chinese characters are as wide as
// they are high, Latin ones a little narrower.
double TextWidth(const String& Text, double Height, double WidthFactor)
{
    // Counts in units of the height. One Latin letter and one Chinese character give 0.7 + 1.0 =
    // 1.7, so at height 2 and width factor 1 the line is 3.4 wide.
    double w = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        // Without this skip a Chinese character of three UTF-8 bytes would count three times.
        if ((c & 0xC0) == 0x80) continue;   // continuation byte of a character
        w += c < 0x80 ? 0.7 : 1.0;
    }
    return w * Height * WidthFactor;
}

}  // namespace

// ---- transforms --------------------------------------------------------------

TCadTransform TCadTransform::Rotation(double Bx, double By, double Angle)
{
    TCadTransform t;
    const double c = std::cos(Angle), s = std::sin(Angle);
    t.a = c;
    t.b = -s;
    t.c = s;
    t.d = c;
    // The shift that leaves the base point where it is. Turning by 90 degrees about (1, 0) gives e
    // = 1 and f = -1, so (2, 0) goes to (1, 1) and (1, 0) stays.
    t.e = Bx - c * Bx + s * By;
    t.f = By - s * Bx - c * By;
    return t;
}

TCadTransform TCadTransform::Mirror(double X1, double Y1, double X2, double Y2)
{
    TCadTransform t;
    const double dx = X2 - X1, dy = Y2 - Y1, l2 = dx * dx + dy * dy;
    // Two equal points give no line to reflect about and would divide by zero below; the default
    // transform is returned instead.
    if (l2 == 0) return t;
    // Reflection about the line through the two points.
    t.a = (dx * dx - dy * dy) / l2;
    t.b = 2 * dx * dy / l2;
    t.c = t.b;
    t.d = -t.a;
    // Moves the reflection from the origin onto the line, so that the first point maps to itself.
    // For the line y = 2, a = 1, d = -1 and f = 4, which takes (3, 5) to (3, -1).
    t.e = X1 - t.a * X1 - t.b * Y1;
    t.f = Y1 - t.c * X1 - t.d * Y1;
    return t;
}

TCadTransform TCadTransform::Translation(double Dx, double Dy)
{
    TCadTransform t;
    t.e = Dx;
    t.f = Dy;
    return t;
}

void TCadTransform::Apply(double& x, double& y) const
{
    // The new x waits in a local, since y must still be computed from the old one.
    const double nx = a * x + b * y + e;
    y = c * x + d * y + f;
    x = nx;
}

// Sends the unit vector of the angle through the map without its shift, as a direction has no
// place, and reads the angle back. ApplyAngle(0) is therefore the turn that the map gives to the x
// axis.
double TCadTransform::ApplyAngle(double Angle) const
{
    const double cx = std::cos(Angle), sy = std::sin(Angle);
    return NormalizeAngle(std::atan2(c * cx + d * sy, a * cx + b * sy));
}

// ---- the base ------------------------------------------------------------------

// With its count of owners in the same allocation, a line and a text of a
// survey map each fill a size class of the allocator with nothing to spare.
static_assert(sizeof(TCadLine) <= 104 && sizeof(TCadText) <= 168, "entities outgrew their room");

// The name is made on the first call and lives until the program ends, so the reference may be
// kept. ByLayer and StandardStyle work the same way.
const TCadName& TCadEntity::LayerZero()
{
    static const TCadName name = TCadName::Lasting("0");
    return name;
}

const TCadName& TCadEntity::ByLayer()
{
    static const TCadName name = TCadName::Lasting("ByLayer");
    return name;
}

const TCadName& TCadEntity::StandardStyle()
{
    static const TCadName name = TCadName::Lasting("Standard");
    return name;
}

const char* TCadEntity::ObjectName() const
{
    // There is no default case, so compilers that check switches can point out a kind that has no
    // name here.
    switch (Kind()) {
    case TCadEntityKind::Line: return "AcDbLine";
    case TCadEntityKind::Polyline: return "AcDbPolyline";
    case TCadEntityKind::Polyline2d: return "AcDb2dPolyline";
    case TCadEntityKind::Polyline3d: return "AcDb3dPolyline";
    case TCadEntityKind::Spline: return "AcDbSpline";
    case TCadEntityKind::Arc: return "AcDbArc";
    case TCadEntityKind::Circle: return "AcDbCircle";
    case TCadEntityKind::Text: return "AcDbText";
    case TCadEntityKind::Point: return "AcDbPoint";
    case TCadEntityKind::BlockReference: return "AcDbBlockReference";
    case TCadEntityKind::AlignedDimension: return "AcDbAlignedDimension";
    case TCadEntityKind::Hatch: return "AcDbHatch";
    }
    return "AcDbEntity";
}

// Lists the kinds that are not curves, so a newly added kind counts as a curve until it is named
// here.
bool TCadEntity::IsCurve() const
{
    const TCadEntityKind k = Kind();
    return k != TCadEntityKind::Text && k != TCadEntityKind::Point && k != TCadEntityKind::BlockReference &&
           k != TCadEntityKind::AlignedDimension && k != TCadEntityKind::Hatch;
}

double TCadEntity::ZAt(int, double) const { return 0; }

// The last step of the Clone methods: takes a full copy and clears what ties it to a drawing,
// while layer, geometry and other properties stay. Until it has an owner, a copied block reference
// cannot find its block and its box is just the insertion point.
std::unique_ptr<TCadEntity> TCadEntity::Detach(std::unique_ptr<TCadEntity> Copy)
{
    // A copy belongs to no drawing until it is added to one.
    Copy->Handle.clear();
    Copy->Owner = nullptr;
    Copy->Slot = -1;
    Copy->Erased = false;
    Copy->Highlighted = false;
    return Copy;
}

TCadBox TCadEntity::Bounds() const { return PieceBounds(*this, 0); }

// ---- line ------------------------------------------------------------------------

TCadBox TCadLine::Bounds() const
{
    TCadBox b;
    b.Add(Start.x, Start.y, Start.z);
    b.Add(End.x, End.y, End.z);
    return b;
}

void TCadLine::Transform(const TCadTransform& T)
{
    MovePoint(T, Start);
    MovePoint(T, End);
}

// ---- polylines ----------------------------------------------------------------

std::unique_ptr<TCadEntity> TCadPolyline::Clone() const
{
    return Detach(std::make_unique<TCadPolyline>(*this));
}

namespace {

// Segments of a chain of Count vertices; a closed chain returns to its start.
int ChainSegments(size_t Count, bool Closed)
{
    const int n = static_cast<int>(Count);
    // A single vertex makes no segment, even in a closed chain. Four vertices make three segments
    // when open and four when closed.
    if (n < 2) return 0;
    return Closed ? n : n - 1;
}

// The vertex a piece ends at: the next one, or the first for the piece that
// closes the chain. Pieces are asked for by the million: no division.
size_t NextVertex(int Index, size_t Count)
{
    // Of four vertices, piece 3 would end at vertex 4, which does not exist, so it ends at vertex
    // 0.
    const auto next = static_cast<size_t>(Index) + 1;
    return next < Count ? next : 0;
}

}  // namespace

// FWidths is either empty or as long as Vertices, so polylines without widths pay nothing for
// them. The first vertex with a width fills in zeros for those before it: if it is the third, the
// list grows to two zero entries and then takes its own.
void TCadPolyline::AddVertex(const TCadVertex& V, double StartWidth, double EndWidth)
{
    assert(WidthsAligned());
    Vertices.push_back(V);
    if (!FWidths.empty() || StartWidth != 0 || EndWidth != 0) {
        FWidths.resize(Vertices.size() - 1);
        FWidths.push_back({StartWidth, EndWidth});
    }
}

void TCadPolyline::SetWidths(size_t Index, double Start, double End)
{
    assert(WidthsAligned() && Index < Vertices.size());
    // As the lists are aligned, this is true only when no widths are stored yet. Zero widths then
    // need no list; others create one with an entry for each vertex.
    if (FWidths.size() <= Index) {
        if (FWidths.empty() && Start == 0 && End == 0) return;
        FWidths.resize(Vertices.size());
    }
    FWidths[Index] = {Start, End};
}

void TCadPolyline::AssignVertices(const TCadPolyline& From)
{
    // Both lists must be copied together, or the widths would no longer match the vertices. Closed
    // and Elevation keep their values.
    Vertices = From.Vertices;
    FWidths = From.FWidths;
}

int TCadPolyline::SegmentCount() const { return ChainSegments(Vertices.size(), Closed); }

// The bulge belongs to the vertex a piece starts from, so the last vertex's bulge counts only in a
// closed chain. Index must be below SegmentCount.
TCadPiece TCadPolyline::Piece(int Index) const
{
    const TCadVertex& a = Vertices[Index];
    const TCadVertex& b = Vertices[NextVertex(Index, Vertices.size())];
    return TCadPiece::Bulged(a.x, a.y, b.x, b.y, a.Bulge);
}

TCadBox TCadPolyline::PieceBox(int Index) const { return PolylinePieceBox(Index); }

TCadBox TCadPolyline::Bounds() const
{
    TCadBox box = PieceBounds(*this, Elevation);
    // A polyline of one vertex has no pieces; adding the vertices still gives it a box.
    for (const TCadVertex& v : Vertices) box.Add(v.x, v.y, Elevation);
    return box;
}

void TCadPolyline::Transform(const TCadTransform& T)
{
    // A reflection turns every arc the other way round.
    for (TCadVertex& v : Vertices) {
        T.Apply(v.x, v.y);
        if (T.Reflects()) v.Bulge = -v.Bulge;
    }
}

int TCadPolyline3d::PieceCount() const { return ChainSegments(Vertices.size(), Closed); }

TCadPiece TCadPolyline3d::Piece(int Index) const
{
    const TCadPoint& a = Vertices[Index];
    const TCadPoint& b = Vertices[NextVertex(Index, Vertices.size())];
    return TCadPiece::Segment(a.x, a.y, b.x, b.y);
}

// Height at the fraction t of a segment: between z 10 and z 14, t = 0.25 gives 11.
double TCadPolyline3d::ZAt(int Index, double t) const
{
    const TCadPoint& a = Vertices[Index];
    const TCadPoint& b = Vertices[NextVertex(Index, Vertices.size())];
    return a.z + t * (b.z - a.z);
}

TCadBox TCadPolyline3d::Bounds() const
{
    TCadBox box;
    // The segments are straight, so the vertices alone bound them.
    for (const TCadPoint& v : Vertices) box.Add(v.x, v.y, v.z);
    return box;
}

void TCadPolyline3d::Transform(const TCadTransform& T)
{
    for (TCadPoint& v : Vertices) MovePoint(T, v);
}

// ---- spline ------------------------------------------------------------------------

TCadPiece TCadSpline::Piece(int) const
{
    // The one piece is the straight chord between the ends of the curve, whatever index is asked
    // for; the shape in between is not in it.
    const TCadPoint a = Curve.Evaluate(Curve.FirstParam()), b = Curve.Evaluate(Curve.LastParam());
    return TCadPiece::Segment(a.x, a.y, b.x, b.y);
}

void TCadSpline::Transform(const TCadTransform& T)
{
    // A B-spline follows its control points under any affine map.
    for (TCadPoint& p : Curve.ControlPoints) MovePoint(T, p);
    // The fit points move along so that they keep describing the same curve as the control points.
    for (TCadPoint& p : FitPoints) MovePoint(T, p);
}

// ---- arc and circle ------------------------------------------------------------------

double TCadArc::Sweep() const
{
    // Start 350 and end 10 degrees differ by -340, which normalizes to a sweep of 20. Equal angles
    // mean a full circle, not an empty arc.
    const double s = NormalizeAngle(EndAngle - StartAngle);
    return s == 0 ? 2 * M_PI : s;
}

TCadPoint TCadArc::StartPoint() const
{
    return {Center.x + Radius * std::cos(StartAngle), Center.y + Radius * std::sin(StartAngle), Center.z};
}

TCadPoint TCadArc::EndPoint() const
{
    return {Center.x + Radius * std::cos(EndAngle), Center.y + Radius * std::sin(EndAngle), Center.z};
}

TCadPiece TCadArc::Piece(int) const
{
    TCadPiece p = TCadPiece::ArcOf(Center.x, Center.y, Radius, StartAngle, Sweep());
    // Exact end points, so that chains of arcs and lines meet where they are drawn.
    const TCadPoint s = StartPoint(), e = EndPoint();
    p.x0 = s.x;
    p.y0 = s.y;
    p.x1 = e.x;
    p.y1 = e.y;
    return p;
}

void TCadArc::Transform(const TCadTransform& T)
{
    MovePoint(T, Center);
    if (T.Reflects()) {
        // Arcs run counterclockwise from start to end, and a reflection reverses that, so the ends
        // trade places. An arc from 0 to 90 degrees mirrored in the x axis runs from 270 to 0;
        // unswapped it would become the other 270 degrees. Both angles are computed before either
        // is stored.
        const double s = T.ApplyAngle(EndAngle), e = T.ApplyAngle(StartAngle);
        StartAngle = s;
        EndAngle = e;
    } else {
        StartAngle = T.ApplyAngle(StartAngle);
        EndAngle = T.ApplyAngle(EndAngle);
    }
}

TCadPiece TCadCircle::Piece(int) const { return TCadPiece::ArcOf(Center.x, Center.y, Radius, 0, 2 * M_PI); }

// The radius is kept, as in arcs, which fits maps that preserve lengths, such as the rotations,
// mirrors and translations made above.
void TCadCircle::Transform(const TCadTransform& T) { MovePoint(T, Center); }

// ---- outlined entities --------------------------------------------------------------

TCadPiece TCadOutlined::Side(const TCadBox& b, int Index)
{
    // The corners run counterclockwise from the lower left, and the first is repeated so that side
    // 3 can close the outline. Index must be 0 to 3.
    const double xs[5] = {b.minx, b.maxx, b.maxx, b.minx, b.minx};
    const double ys[5] = {b.miny, b.miny, b.maxy, b.maxy, b.miny};
    return TCadPiece::Segment(xs[Index], ys[Index], xs[Index + 1], ys[Index + 1]);
}

std::unique_ptr<TCadEntity> TCadText::Clone() const
{
    return Detach(std::make_unique<TCadText>(*this));
}

namespace {

// The text's extent around its anchor, before rotation: x0..x1 across, y0..y1
// up; (x0, y0) is the left end of the base line.
void TextExtent(const TCadText& T, double& x0, double& x1, double& y0, double& y1)
{
    double w = TextWidth(T.Text, T.Height, T.WidthFactor);
    const int a = T.Alignment;
    // h is the place across: 0 left, 1 centre, 2 right. The values from taTopLeft on come in rows
    // of three in that order, so the remainder gives the column.
    int h = a <= cadtext::taFit ? a : (a - cadtext::taTopLeft) % 3;
    if (a == cadtext::taAligned || a == cadtext::taFit) {
        // These two alignments stretch the line between two points, so the distance between them
        // replaces the estimated width.
        w = std::hypot(T.AlignmentPoint.x - T.InsertionPoint.x, T.AlignmentPoint.y - T.InsertionPoint.y);
        h = 2;   // the second point ends the line
    }
    if (a == cadtext::taMiddle) h = 1;
    // A width of 10 spans 0 to 10 from a left anchor, -5 to 5 from a centred one and -10 to 0 from
    // a right one.
    x0 = h == 0 ? 0 : h == 1 ? -w / 2 : -w;
    x1 = x0 + w;
    // Text with a top anchor hangs below it, middle text lies half above and half below, and the
    // rest stand on it.
    if (a >= cadtext::taTopLeft && a <= cadtext::taTopRight)
        y0 = -T.Height;
    else if (a == cadtext::taMiddle || (a >= cadtext::taMiddleLeft && a <= cadtext::taMiddleRight))
        y0 = -T.Height / 2;
    else
        y0 = 0;
    y1 = y0 + T.Height;
}

}  // namespace

void TCadText::SetAlignment(int Value)
{
    // Values outside the known range fall back to left alignment.
    if (Value < cadtext::taLeft || Value > cadtext::taBottomRight) Value = cadtext::taLeft;
    // Read before the alignment changes and set again after it, so the text hangs on the same
    // point in its new alignment.
    const TCadPoint anchor = AnchorPoint();
    Alignment = Value;
    SetAnchorPoint(anchor);
}

void TCadText::SetAnchorPoint(const TCadPoint& P)
{
    if (Alignment == cadtext::taLeft) {
        InsertionPoint = P;
        return;
    }
    AlignmentPoint = P;
    // Here the insertion point is the other end of the line, set on its own and not derived from
    // the anchor.
    if (Alignment == cadtext::taAligned || Alignment == cadtext::taFit) return;
    // Keep the base-line start where the alignment puts it.
    double x0, x1, y0, y1;
    TextExtent(*this, x0, x1, y0, y1);
    const double c = std::cos(Rotation), s = std::sin(Rotation);
    // Turns the offset of the base-line start by the text's rotation. Centred text 10 wide and 2
    // high has the offset (-5, -1); turned by 90 degrees about an anchor at (0, 0), it starts at
    // (1, -5).
    InsertionPoint = {P.x + c * x0 - s * y0, P.y + s * x0 + c * y0, P.z};
}

TCadBox TCadText::Bounds() const
{
    double x0, x1, y0, y1;
    TextExtent(*this, x0, x1, y0, y1);
    const TCadPoint p = (Alignment == cadtext::taAligned || Alignment == cadtext::taFit) ? InsertionPoint : AnchorPoint();
    if (Alignment == cadtext::taAligned || Alignment == cadtext::taFit) {
        // Measured from the insertion point here, so the extent runs forward from 0, not back from
        // the second point as in TextExtent.
        x0 = 0;
        x1 = std::hypot(AlignmentPoint.x - InsertionPoint.x, AlignmentPoint.y - InsertionPoint.y);
    }
    const double c = std::cos(Rotation), s = std::sin(Rotation);
    TCadBox box;
    // Turns all four corners, since under a rotation any of them may be the outermost.
    for (double x : {x0, x1})
        for (double y : {y0, y1}) box.Add(p.x + c * x - s * y, p.y + s * x + c * y, p.z);
    return box;
}

void TCadText::Transform(const TCadTransform& T)
{
    MovePoint(T, InsertionPoint);
    MovePoint(T, AlignmentPoint);
    // Texts stay readable under a reflection: only their place changes.
    if (!T.Reflects()) Rotation = NormalizeAngle(Rotation + T.ApplyAngle(0));
    // A mirrored insertion point would lie at the wrong end of text that still reads forward.
    // Centred text 10 wide with its anchor at x = 0 starts at -5; mirroring in the y axis moves
    // that to 5, and deriving it from the anchor again restores -5. Left, aligned and fit texts
    // keep their moved points.
    if (Alignment != cadtext::taLeft && Alignment != cadtext::taAligned && Alignment != cadtext::taFit) SetAnchorPoint(AlignmentPoint);
}

TCadBox TCadPointEntity::Bounds() const
{
    TCadBox b;
    b.Add(Position.x, Position.y, Position.z);
    return b;
}

void TCadPointEntity::Transform(const TCadTransform& T) { MovePoint(T, Position); }

std::unique_ptr<TCadEntity> TCadBlockReference::Clone() const
{
    return Detach(std::make_unique<TCadBlockReference>(*this));
}

TCadBox TCadBlockReference::Bounds() const
{
    TCadBox box;
    const TCadBlock* block = Owner ? Owner->FindBlock(Name) : nullptr;
    // With no owner, no such block or nothing in it, the reference still has a place, so its box
    // is the insertion point.
    if (!block || block->Entities.empty()) {
        box.Add(InsertionPoint.x, InsertionPoint.y, InsertionPoint.z);
        return box;
    }
    const double c = std::cos(Rotation), s = std::sin(Rotation);
    for (const auto& e : block->Entities) {
        const TCadBox b = e->Bounds();
        if (b.Empty()) continue;
        for (double x : {b.minx, b.maxx})
            for (double y : {b.miny, b.maxy}) {
                // Offsets are taken from the block's base and scaled before the rotation. With
                // base x 1 and scale 2, x = 3 gives 4, so an unrotated reference inserted at x =
                // 10 puts it at 14.
                const double lx = (x - block->Base.x) * XScale, ly = (y - block->Base.y) * YScale;
                box.Add(InsertionPoint.x + c * lx - s * ly, InsertionPoint.y + s * lx + c * ly,
                        InsertionPoint.z + (b.minz - block->Base.z) * ZScale);
            }
    }
    // Reached with an empty box when none of the block's entities has an extent.
    if (box.Empty()) box.Add(InsertionPoint.x, InsertionPoint.y, InsertionPoint.z);
    return box;
}

void TCadBlockReference::Transform(const TCadTransform& T)
{
    MovePoint(T, InsertionPoint);
    Rotation = NormalizeAngle(Rotation + T.ApplyAngle(0));
    if (T.Reflects()) YScale = -YScale;
}

std::unique_ptr<TCadEntity> TCadAlignedDimension::Clone() const
{
    return Detach(std::make_unique<TCadAlignedDimension>(*this));
}

// The distance in plan; a difference in z does not count.
double TCadAlignedDimension::Measurement() const
{
    return std::hypot(ExtLine2Point.x - ExtLine1Point.x, ExtLine2Point.y - ExtLine1Point.y);
}

std::vector<std::unique_ptr<TCadEntity>> TCadAlignedDimension::Picture() const
{
    const TCadPoint p1 = ExtLine1Point, p2 = ExtLine2Point;
    const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
    // Unit vector along the measured line. Two equal points give no direction, so the x axis is
    // used instead of dividing by zero.
    const double ux = len > 0 ? (p2.x - p1.x) / len : 1, uy = len > 0 ? (p2.y - p1.y) / len : 0;
    // Signed distance of the text from the measured line, along the normal (-uy, ux); the
    // dimension line is drawn at that distance. For points (0, 0) and (10, 0) with the text at (5,
    // 3) it is 3, and the line runs from (0, 3) to (10, 3).
    const double off = (TextPosition.x - p1.x) * -uy + (TextPosition.y - p1.y) * ux;
    const TCadPoint d1{p1.x - uy * off, p1.y + ux * off, p1.z}, d2{p2.x - uy * off, p2.y + ux * off, p2.z};
    std::vector<std::unique_ptr<TCadEntity>> picture;
    // Two extension lines, then the dimension line between their far ends.
    for (const auto& [a, b] : {std::pair{p1, d1}, std::pair{p2, d2}, std::pair{d1, d2}}) {
        auto l = std::make_unique<TCadLine>();
        l->Start = a;
        l->End = b;
        picture.push_back(std::move(l));
    }
    auto t = std::make_unique<TCadText>();
    const String measured = FormatFloat("0.00", Measurement());
    // An override may hold the measurement as "<>": with a length of 10, "L=<>" becomes "L=10.00".
    // An override without it replaces the number entirely.
    t->Text = TextOverride.empty() ? measured : StringReplace(TextOverride, "<>", measured, {rfReplaceAll});
    t->Alignment = cadtext::taMiddleCenter;
    t->AlignmentPoint = t->InsertionPoint = TextPosition;
    t->Rotation = std::atan2(uy, ux);
    if (!TextStyle.empty()) t->StyleName = TextStyle;
    picture.push_back(std::move(t));
    // The parts take the dimension's layer. They belong to the caller and are in no drawing.
    for (const auto& e : picture) e->Layer = Layer;
    return picture;
}

TCadBox TCadAlignedDimension::Bounds() const
{
    TCadBox b;
    for (const TCadPoint& p : {ExtLine1Point, ExtLine2Point, TextPosition}) b.Add(p.x, p.y, p.z);
    return b;
}

void TCadAlignedDimension::Transform(const TCadTransform& T)
{
    // Moving these three points is enough, because Picture derives the lines, the text angle and
    // the measurement from them.
    MovePoint(T, ExtLine1Point);
    MovePoint(T, ExtLine2Point);
    MovePoint(T, TextPosition);
}
