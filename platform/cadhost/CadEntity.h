#pragma once
// The entities of a drawing. Every entity answers, in the XY projection, a
// chain of pieces (CadGeometry.h) on which crossings, fences and extents are
// computed; a spline answers its curve instead.

#include <algorithm>
#include <cassert>
#include <memory>
#include <vector>

#include "platform/cadhost/CadEntityStore.h"
#include "platform/cadhost/CadGeometry.h"
#include "platform/cadhost/CadHandle.h"
#include "platform/cadhost/CadName.h"
#include "platform/cadhost/CadSpline.h"
#include "platform/rtl/System.h"

class TCadDrawing;

// A plane transform that keeps lengths: a rotation or a reflection, with a shift.
struct TCadTransform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;   // x' = a x + b y + e, y' = c x + d y + f

    static TCadTransform Rotation(double Bx, double By, double Angle);
    static TCadTransform Mirror(double X1, double Y1, double X2, double Y2);
    static TCadTransform Translation(double Dx, double Dy);
    bool Reflects() const { return a * d - b * c < 0; }
    void Apply(double& x, double& y) const;
    // The image of a direction angle.
    double ApplyAngle(double Angle) const;
};

// What an entity is. Scoped: these are the drawing model's own words, and
// names such as Line, Text and Point must not meet the class library's.
enum class TCadEntityKind {
    Line,
    Polyline,       // lightweight polyline
    Polyline2d,
    Polyline3d,
    Spline,
    Arc,
    Circle,
    Text,
    Point,
    BlockReference,
    AlignedDimension,
    Hatch,
};

class TCadEntity {
public:
    TCadEntity() = default;
    TCadEntity(const TCadEntity&) = default;
    TCadEntity(TCadEntity&&) = default;
    TCadEntity& operator=(const TCadEntity&) = default;
    TCadEntity& operator=(TCadEntity&&) = default;
    virtual ~TCadEntity() = default;

    virtual TCadEntityKind Kind() const = 0;
    // The class name the automation interface reports ("AcDbLine", ...).
    const char* ObjectName() const;

    // Curves take part in crossings; texts, points, block references and
    // dimensions only in fences (by their outline).
    bool IsCurve() const;
    virtual int PieceCount() const = 0;
    virtual TCadPiece Piece(int Index) const = 0;
    // Where piece Index lies (the whole curve for a spline).
    virtual TCadBox PieceBox(int Index) const { return Piece(Index).Box(); }
    virtual const TCadSplineCurve* Spline() const { return nullptr; }
    // Height of the entity where a crossing lies on piece Index at t.
    virtual double ZAt(int Index, double t) const;
    // Extents in three dimensions, curves measured exactly.
    virtual TCadBox Bounds() const;
    virtual void Transform(const TCadTransform& T) = 0;
    virtual std::unique_ptr<TCadEntity> Clone() const = 0;
    // The entity moved into a new one that shares one allocation with its
    // count of owners (this one is left empty), as a drawing keeps it.
    virtual std::shared_ptr<TCadEntity> MoveToShared() = 0;
    // The entity moved into a store of entities read from a file (this one
    // is left empty).
    virtual TCadEntity* MoveInto(TCadEntityStore& Store) = 0;

    // The names every entity starts with.
    static const TCadName& LayerZero();
    static const TCadName& ByLayer();
    static const TCadName& StandardStyle();

    // A map holds hundreds of thousands of entities: the common part is
    // laid out in 55 bytes, and the small numbers share words (colour
    // numbers are 16-bit in a file and 0 to 256 here).
    TCadHandle Handle;
    TCadName Layer = LayerZero();
    TCadName Linetype = ByLayer();
    double LinetypeScale = 1;
    TCadDrawing* Owner = nullptr;
    int Slot : 31 = -1;   // place in the owner's entity table
    bool Erased : 1 = false;
    int Color : 16 = 256;   // by layer
    bool Highlighted : 1 = false;

protected:
    static std::unique_ptr<TCadEntity> Detach(std::unique_ptr<TCadEntity> Copy);
    template <typename TSelf>
    static std::shared_ptr<TCadEntity> MoveToSharedAs(TCadEntity& Self)
    {
        return std::make_shared<TSelf>(std::move(static_cast<TSelf&>(Self)));
    }
    template <typename TSelf>
    static TCadEntity* MoveIntoAs(TCadEntity& Self, TCadEntityStore& Store)
    {
        return Store.Place(std::move(static_cast<TSelf&>(Self)));
    }
};

template <typename TSelf, TCadEntityKind K>
class TCadEntityOf : public TCadEntity {
public:
    TCadEntityKind Kind() const override { return K; }
    std::unique_ptr<TCadEntity> Clone() const override
    {
        return Detach(std::make_unique<TSelf>(static_cast<const TSelf&>(*this)));
    }
    std::shared_ptr<TCadEntity> MoveToShared() override { return MoveToSharedAs<TSelf>(*this); }
    TCadEntity* MoveInto(TCadEntityStore& Store) override { return MoveIntoAs<TSelf>(*this, Store); }
};

class TCadLine : public TCadEntityOf<TCadLine, TCadEntityKind::Line> {
public:
    TCadPoint Start, End;
    int PieceCount() const override { return 1; }
    TCadPiece Piece(int) const override { return TCadPiece::Segment(Start.x, Start.y, End.x, End.y); }
    double ZAt(int, double t) const override { return Start.z + t * (End.z - Start.z); }
    TCadBox Bounds() const override;
    void Transform(const TCadTransform& T) override;
};

// A vertex of a polyline: where it lies, and the bulge of the segment that
// starts at it (0 for a straight one). Crossings and fences read vertices by
// the million, so widths, 0 in nearly every map, are kept apart (below).
struct TCadVertex {
    double x = 0, y = 0;
    double Bulge = 0;
};

// The widths a polyline's segment starts and ends with.
struct TCadSegmentWidths {
    double Start = 0, End = 0;
};

// A lightweight polyline (AcDbPolyline) or an old-style two-dimensional one
// (AcDb2dPolyline): vertices in the plane at one elevation, segments straight
// or bulged.
class TCadPolyline : public TCadEntity {
public:
    explicit TCadPolyline(bool Heavy = false) : FHeavy(Heavy) {}
    TCadEntityKind Kind() const override { return FHeavy ? TCadEntityKind::Polyline2d : TCadEntityKind::Polyline; }
    std::unique_ptr<TCadEntity> Clone() const override;
    std::shared_ptr<TCadEntity> MoveToShared() override { return MoveToSharedAs<TCadPolyline>(*this); }
    TCadEntity* MoveInto(TCadEntityStore& Store) override { return MoveIntoAs<TCadPolyline>(*this, Store); }

    // Vertices may be changed in place and added to freely while the
    // polyline has no widths; once it has, add them through AddVertex, which
    // keeps one pair of widths a vertex.
    std::vector<TCadVertex> Vertices;
    double Elevation = 0;
    bool Closed = false;

    // Appends a vertex with the widths of the segment it starts.
    void AddVertex(const TCadVertex& V, double StartWidth = 0, double EndWidth = 0);
    // The widths of the segment that starts at vertex Index: 0 unless set.
    double StartWidth(size_t Index) const { return WidthsAt(Index).Start; }
    double EndWidth(size_t Index) const { return WidthsAt(Index).End; }
    void SetWidths(size_t Index, double Start, double End);
    bool HasWidths() const { return !FWidths.empty(); }
    // Vertices and widths of another polyline, as they are.
    void AssignVertices(const TCadPolyline& From);

    int SegmentCount() const;
    int PieceCount() const override { return SegmentCount(); }
    TCadPiece Piece(int Index) const override;
    TCadBox PieceBox(int Index) const override;
    // PieceBox without a virtual call, for a loop over one polyline's pieces.
    [[gnu::always_inline]] TCadBox PolylinePieceBox(int Index) const
    {
        // Straight segments are boxed from their ends alone: the common case
        // in a contour map, and the one every fence and crossing test starts with.
        const TCadVertex& a = Vertices[static_cast<size_t>(Index)];
        if (a.Bulge != 0) return Piece(Index).Box();
        const size_t next = static_cast<size_t>(Index) + 1;
        const TCadVertex& b = Vertices[next < Vertices.size() ? next : 0];
        return {std::min(a.x, b.x), std::min(a.y, b.y), 0, std::max(a.x, b.x), std::max(a.y, b.y), 0};
    }
    double ZAt(int, double) const override { return Elevation; }
    TCadBox Bounds() const override;
    void Transform(const TCadTransform& T) override;

private:
    TCadSegmentWidths WidthsAt(size_t Index) const
    {
        assert(WidthsAligned() && Index < Vertices.size());
        // A vertex pushed past the widths, against the rule above, reads as
        // one without widths rather than beyond the side array.
        return Index < FWidths.size() ? FWidths[Index] : TCadSegmentWidths();
    }
    bool WidthsAligned() const { return FWidths.empty() || FWidths.size() == Vertices.size(); }

    // Empty while every width is 0, else one pair for every vertex.
    std::vector<TCadSegmentWidths> FWidths;
    bool FHeavy;
};

// The entity as a polyline of vertices in the plane, or null: told by its
// kind, which costs a fraction of a cast that searches the class tree.
inline const TCadPolyline* AsPolyline(const TCadEntity& E)
{
    const TCadEntityKind kind = E.Kind();
    return kind == TCadEntityKind::Polyline || kind == TCadEntityKind::Polyline2d ? static_cast<const TCadPolyline*>(&E)
                                                                                  : nullptr;
}

class TCadPolyline3d : public TCadEntityOf<TCadPolyline3d, TCadEntityKind::Polyline3d> {
public:
    std::vector<TCadPoint> Vertices;
    bool Closed = false;

    int PieceCount() const override;
    TCadPiece Piece(int Index) const override;
    double ZAt(int Index, double t) const override;
    TCadBox Bounds() const override;
    void Transform(const TCadTransform& T) override;
};

class TCadSpline : public TCadEntityOf<TCadSpline, TCadEntityKind::Spline> {
public:
    TCadSplineCurve Curve;
    std::vector<TCadPoint> FitPoints;   // the points Curve was fitted through, when the file gave them

    int PieceCount() const override { return 1; }
    TCadPiece Piece(int) const override;   // the chord, for callers that want one
    const TCadSplineCurve* Spline() const override { return &Curve; }
    TCadBox PieceBox(int) const override { return Curve.Box(); }
    TCadBox Bounds() const override { return Curve.Box(); }
    void Transform(const TCadTransform& T) override;
};

class TCadArc : public TCadEntityOf<TCadArc, TCadEntityKind::Arc> {
public:
    TCadPoint Center;
    double Radius = 0;
    double StartAngle = 0, EndAngle = 0;   // radians, counter-clockwise from start to end

    double Sweep() const;
    TCadPoint StartPoint() const;
    TCadPoint EndPoint() const;
    double ArcLength() const { return Radius * Sweep(); }
    int PieceCount() const override { return 1; }
    TCadPiece Piece(int) const override;
    double ZAt(int, double) const override { return Center.z; }
    void Transform(const TCadTransform& T) override;
};

class TCadCircle : public TCadEntityOf<TCadCircle, TCadEntityKind::Circle> {
public:
    TCadPoint Center;
    double Radius = 0;

    int PieceCount() const override { return 1; }
    TCadPiece Piece(int) const override;
    double ZAt(int, double) const override { return Center.z; }
    void Transform(const TCadTransform& T) override;
};

// Alignment codes of a text, as the automation interface numbers them. They
// live in their own namespace: the class library's paragraph alignment has
// enumerators of the same names with other values.
namespace cadtext {
enum TCadTextAlignment {
    taLeft = 0, taCenter = 1, taRight = 2, taAligned = 3, taMiddle = 4, taFit = 5,
    taTopLeft = 6, taTopCenter = 7, taTopRight = 8,
    taMiddleLeft = 9, taMiddleCenter = 10, taMiddleRight = 11,
    taBottomLeft = 12, taBottomCenter = 13, taBottomRight = 14,
};
}  // namespace cadtext
using cadtext::TCadTextAlignment;

// The outline of a box as four pieces, for fences through non-curves.
class TCadOutlined : public TCadEntity {
public:
    int PieceCount() const override { return 4; }
    TCadPiece Piece(int Index) const final { return Side(Bounds(), Index); }
    // Side Index of the outline of box B.
    static TCadPiece Side(const TCadBox& B, int Index);
};

class TCadText : public TCadOutlined {
public:
    TCadEntityKind Kind() const override { return TCadEntityKind::Text; }
    std::unique_ptr<TCadEntity> Clone() const override;
    std::shared_ptr<TCadEntity> MoveToShared() override { return MoveToSharedAs<TCadText>(*this); }
    TCadEntity* MoveInto(TCadEntityStore& Store) override { return MoveIntoAs<TCadText>(*this, Store); }

    // First: it takes the last byte of the common part's last word.
    int Alignment : 8 = cadtext::taLeft;
    String Text;
    TCadPoint InsertionPoint;
    TCadPoint AlignmentPoint;   // used by every alignment but left
    double Height = 2.5;
    double Rotation = 0;        // radians
    double WidthFactor = 1;
    TCadName StyleName = StandardStyle();

    // Setting an alignment keeps the text where it stands: the reference
    // point that now counts is the old position.
    void SetAlignment(int Value);
    // The point that places the text for its alignment.
    TCadPoint AnchorPoint() const { return Alignment == cadtext::taLeft ? InsertionPoint : AlignmentPoint; }
    void SetAnchorPoint(const TCadPoint& P);
    TCadBox Bounds() const override;
    void Transform(const TCadTransform& T) override;
};

class TCadPointEntity : public TCadEntityOf<TCadPointEntity, TCadEntityKind::Point> {
public:
    TCadPoint Position;
    int PieceCount() const override { return 1; }
    TCadPiece Piece(int) const override
    {
        return TCadPiece::Segment(Position.x, Position.y, Position.x, Position.y);
    }
    TCadBox Bounds() const override;
    void Transform(const TCadTransform& T) override;
};

class TCadBlockReference : public TCadOutlined {
public:
    TCadEntityKind Kind() const override { return TCadEntityKind::BlockReference; }
    std::unique_ptr<TCadEntity> Clone() const override;
    std::shared_ptr<TCadEntity> MoveToShared() override { return MoveToSharedAs<TCadBlockReference>(*this); }
    TCadEntity* MoveInto(TCadEntityStore& Store) override { return MoveIntoAs<TCadBlockReference>(*this, Store); }

    String Name;
    TCadPoint InsertionPoint;
    double XScale = 1, YScale = 1, ZScale = 1;
    double Rotation = 0;   // radians

    // The block's entities placed where this reference puts them.
    TCadBox Bounds() const override;
    void Transform(const TCadTransform& T) override;
};

class TCadAlignedDimension : public TCadOutlined {
public:
    TCadEntityKind Kind() const override { return TCadEntityKind::AlignedDimension; }
    std::unique_ptr<TCadEntity> Clone() const override;
    std::shared_ptr<TCadEntity> MoveToShared() override { return MoveToSharedAs<TCadAlignedDimension>(*this); }
    TCadEntity* MoveInto(TCadEntityStore& Store) override { return MoveIntoAs<TCadAlignedDimension>(*this, Store); }

    TCadPoint ExtLine1Point, ExtLine2Point, TextPosition;
    String TextOverride;
    String StyleName = "Standard";   // the dimension style
    String TextStyle;                // the text style its text uses, when set

    double Measurement() const;
    // What the dimension shows: its two extension lines, the dimension line
    // through the text position parallel to the measured points, and its
    // text (the measurement to two decimals, or the override with "<>"
    // standing for it), centred and turned along the dimension line.
    std::vector<std::unique_ptr<TCadEntity>> Picture() const;
    TCadBox Bounds() const override;
    void Transform(const TCadTransform& T) override;
};

// One family of parallel pattern lines of a hatch, as placed in the drawing
// (scaled and turned): the direction in degrees, a point the family passes
// through, the step from one line to the next, and the dash lengths
// (positive drawn, negative gaps, 0 dots; none for a solid line).
struct TCadPatternLine {
    double Angle = 0;
    double X = 0, Y = 0;
    double DX = 0, DY = 0;
    std::vector<double> Dashes;
};

// A hatch: one closed boundary filled with a named pattern of lines.
class TCadHatch : public TCadEntityOf<TCadHatch, TCadEntityKind::Hatch> {
public:
    String PatternName;
    double PatternScale = 1;
    double PatternAngle = 0;   // radians
    std::vector<TCadPatternLine> PatternLines;
    std::vector<TCadPoint> Boundary;   // closed: the last vertex joins the first
    TCadPoint Seed;                    // the point the boundary was found around

    int PieceCount() const override { return static_cast<int>(Boundary.size()); }
    TCadPiece Piece(int Index) const override;
    void Transform(const TCadTransform& T) override;

    // The strokes of the pattern inside the boundary, at most Limit of
    // them; false when there would be more.
    bool Strokes(size_t Limit, std::vector<std::pair<TCadPoint, TCadPoint>>& Out) const;
};
