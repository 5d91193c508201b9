// Entities of the stand-in as automation objects: the members every entity
// answers, and those of each kind. A member that a kind does not have is an
// unknown member for it, as in the drawing program.

#include <cmath>

#include "platform/cadhost/CadAutoInternal.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadIntersect.h"
#include "platform/ole/VariantPeek.h"

namespace {

// The base wrapper of an entity. It shares ownership of the entity but refers to the document
// weakly, so a script's reference keeps neither the drawing open nor an erased entity in use: E()
// checks both before it gives access. Wrappers for the single kinds derive from it and add their
// own members.
class TAcadEntity : public TAutoClass<TAcadEntity, TAcadObject> {
public:
    TAcadEntity(std::shared_ptr<TAcadSession> S, std::shared_ptr<TCadEntity> E, std::weak_ptr<TAcadDocument> D)
        : TAutoClass(std::move(S)), FEntity(std::move(E)), FDoc(std::move(D)) {}

    // Needed where the document itself is used, as in Drawing() and Mirror. Members that just read
    // the entity go through E(), which spares the lock.
    std::shared_ptr<TAcadDocument> Doc() const
    {
        auto d = FDoc.lock();
        if (!d) RaiseClosed();
        return d;
    }
    [[noreturn]] static void RaiseClosed() { throw EOleException("The drawing has been closed.", E_FAIL); }
    // The entity, which must still be in its drawing. Every member asks:
    // whether the drawing is still open is read, not locked.
    TCadEntity& E() const
    {
        // A closed drawing is reported ahead of an erased entity, so after closing the message is
        // the same for both.
        if (FDoc.expired()) RaiseClosed();
        // The flag can be read even after erasing, because FEntity keeps the object in memory.
        if (FEntity->Erased) throw EOleException("The object has been erased.", E_FAIL);
        return *FEntity;
    }
    const std::shared_ptr<TCadEntity>& Shared() const
    {
        // Called for its checks alone, so a shared pointer is not handed out for an erased entity
        // or a closed drawing.
        E();
        return FEntity;
    }
    // An unchecked cast to the concrete kind, made after the checks of E(). It depends on
    // WrapCadEntity having paired the wrapper class with Entity->Kind(); a wrong pairing there
    // would make this cast undefined behaviour.
    template <typename T>
    T& As() const
    {
        return static_cast<T&>(E());
    }
    // Goes through Doc(), so it raises when the drawing is closed. Setters use it to reach the
    // tables of layers, linetypes and styles.
    TCadDrawing& Drawing() const { return Doc()->Drawing(); }
    // After a change of geometry: fences must see the entity where it is now.
    void Moved() const { Drawing().Changed(E()); }

    static void DefineMembers(TDispatchMembers<TAcadEntity> M);

    // The wrapper V holds; raises when V holds anything else. Valid while V holds it.
    static const TAcadEntity& From(const Variant& V)
    {
        const Variant& v = V.Target();
        // Looks at the object inside the variant without taking a reference of its own, which is
        // why the result is valid just as long as V holds it.
        IDispatchObject* object = VarPeekDispatch(v);
        if (!object) v.AsDispatch();   // what is no object at all is refused as a conversion
        // Accepts the wrapper of any kind, since they derive from TAcadEntity. A null object gives
        // a null result here, so it ends in the same error as an object of another class, such as
        // a layer.
        const auto* w = dynamic_cast<const TAcadEntity*>(object);
        if (!w) throw EOleException("Invalid argument: an entity was expected.", E_INVALIDARG);
        return *w;
    }

private:
    // Shared with the drawing and with other wrappers of the same entity, so a change made through
    // one wrapper is seen through the others.
    std::shared_ptr<TCadEntity> FEntity;
    std::weak_ptr<TAcadDocument> FDoc;
};

// The members common to the kinds. The derived classes call this first from their own
// DefineMembers, so a change here reaches them too.
void TAcadEntity::DefineMembers(TDispatchMembers<TAcadEntity> M)
{
    M.Property("Handle", [](TAcadEntity& W) { return W.E().Handle.str(); });
    M.Property("ObjectName", [](TAcadEntity& W) { return String(W.E().ObjectName()); });
    M.Property("Layer", [](TAcadEntity& W) { return W.E().Layer.str(); },
               [](TAcadEntity& W, const Variant& V) {
                   // The layer must already exist; assigning an unknown name raises and does not
                   // create it.
                   const TCadLayer* l = W.Drawing().FindLayer(V.AsString());
                   if (!l) RaiseKeyNotFound(V.AsString());
                   // Stores the table's spelling, not the caller's. Name() supplies it in the form
                   // the entity's field holds, which the getter turns back into a String with
                   // str().
                   W.E().Layer = W.Drawing().Name(l->Name);
               });
    M.Property("Linetype", [](TAcadEntity& W) { return W.E().Linetype.str(); },
               [](TAcadEntity& W, const Variant& V) {
                   // Works like Layer: the linetype must be in the drawing's table, and an unknown
                   // name leaves the entity unchanged.
                   const TCadLinetype* lt = W.Drawing().FindLinetype(V.AsString());
                   if (!lt) RaiseKeyNotFound(V.AsString());
                   W.E().Linetype = W.Drawing().Name(lt->Name);
               });
    M.Property("LinetypeScale", [](TAcadEntity& W) { return W.E().LinetypeScale; },
               [](TAcadEntity& W, const Variant& V) {
                   const double s = FiniteFromVariant(V);
                   // The negated test refuses 0, negative numbers and anything that does not
                   // compare. It stands before the assignment, so the old scale is kept on
                   // failure.
                   if (!(s > 0)) throw EOleException("Invalid argument: the linetype scale must be above 0.", E_INVALIDARG);
                   W.E().LinetypeScale = s;
               });
    M.Property("Color", [](TAcadEntity& W) { return W.E().Color; },
               [](TAcadEntity& W, const Variant& V) {
                   const int c = V.AsInteger();
                   // Wider than for a layer: 0 and 256 are accepted here in addition to 1 to 255.
                   if (c < 0 || c > 256) throw EOleException("Invalid colour number.", E_INVALIDARG);
                   W.E().Color = c;
               });
    // E() runs first, so deleting an entity that is already erased raises. The wrapper itself
    // lives on, and its members answer with the error of E() from then on.
    M.Method("Delete", [](TAcadEntity& W) { W.Drawing().Erase(W.E()); });
    M.Method("Highlight", [](TAcadEntity& W, TDispatchArgs& A) { W.E().Highlighted = A[0].AsBoolean(); });
    // Hands back two corners through its arguments, the smallest x, y, z in 0 and the largest in
    // 1.
    M.Method("GetBoundingBox", [](TAcadEntity& W, TDispatchArgs& A) {
        const TCadBox b = W.E().Bounds();
        // An empty box has no meaningful corners, so this raises before either argument is
        // written.
        if (b.Empty()) throw EOleException("The object has no extents.", E_FAIL);
        A[0] = VariantFromPoint({b.minx, b.miny, b.minz});
        A[1] = VariantFromPoint({b.maxx, b.maxy, b.maxz});
    });
    M.Method("Rotate", [](TAcadEntity& W, TDispatchArgs& A) {
        const TCadPoint base = PointFromVariant(A[0]);
        // Turns the entity in the plan about the x and y of the base point; its z is not used. The
        // point and the angle are converted before Transform runs, so a bad argument leaves the
        // entity where it was.
        W.E().Transform(TCadTransform::Rotation(base.x, base.y, FiniteFromVariant(A[1])));
        // Must follow the transformation, because it reports the entity's new place to the
        // drawing. Without it a fence could go by the old position.
        W.Moved();
    });
    // The mirror image is a new entity on the same layer; the original stays.
    M.Method("Mirror", [](TAcadEntity& W, TDispatchArgs& A) {
        const TCadPoint p1 = PointFromVariant(A[0]), p2 = PointFromVariant(A[1]);
        // The work is done on a clone that is not yet in the drawing. It is mirrored first and
        // added afterwards, so the drawing receives it in its final place and no call of Moved()
        // is needed.
        std::unique_ptr<TCadEntity> copy = W.E().Clone();
        copy->Transform(TCadTransform::Mirror(p1.x, p1.y, p2.x, p2.y));
        return W.Doc()->Wrap(W.Drawing().Add(std::move(copy)));
    });
    M.Method("IntersectWith", [](TAcadEntity& W, const TDispatchArgs& A) {
        // Checks the other entity just like this one: an erased partner, or one whose drawing is
        // closed, raises before any crossing is sought.
        const TCadEntity& other = From(A[0]).E();
        // The option may be left out and then counts as 0.
        if (A.Get(1, 0).AsInteger() != 0)
            throw EOleException("Only crossings without extension (option 0) are supported.", E_INVALIDARG);
        // A capture asks this of every contour it selected: the crossings
        // and their numbers are gathered in room kept from one call to the
        // next (a very long list's room is not kept).
        thread_local std::vector<TCadPoint> crossings;
        // The answer's numbers in the order x, y, z, crossing after crossing.
        thread_local std::vector<double> flat;
        IntersectEntities(W.E(), other, crossings);
        // Sets the exact length, shrinking as well as growing, so numbers left from a longer
        // earlier call are not part of the answer. Two crossings give 6 numbers and none gives an
        // empty array.
        flat.resize(3 * crossings.size());
        for (size_t i = 0; i < crossings.size(); ++i) {
            // Crossing i fills places 3i to 3i + 2: the second one, with i = 1, goes to 3, 4 and
            // 5.
            flat[3 * i] = crossings[i].x;
            flat[3 * i + 1] = crossings[i].y;
            flat[3 * i + 2] = crossings[i].z;
        }
        // Given the pointer and the length, so it has to come after the loop has filled the array.
        Variant answer = VarArrayOfDoubles(flat.data(), flat.size());
        if (crossings.capacity() > 4096) {
            crossings = {};
            flat = {};
        }
        return answer;
    });
}

// ---- lines, arcs and circles --------------------------------------------------------------------

class TAcadLineObj : public TAutoClass<TAcadLineObj, TAcadEntity> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcadLineObj> M)
    {
        // Registers the common members in the same table first, with M seen as that of the base
        // class. Without this call a line would answer just the members listed here and would lack
        // Layer, Delete and the rest.
        TAcadEntity::DefineMembers(M.As<TAcadEntity>());
        M.Property("StartPoint", [](TAcadLineObj& W) { return VariantFromPoint(W.As<TCadLine>().Start); },
                   [](TAcadLineObj& W, const Variant& V) {
                       // The conversion can raise, and then neither the assignment nor Moved()
                       // takes place, so the line and the drawing's knowledge of it stay in step.
                       W.As<TCadLine>().Start = PointFromVariant(V);
                       W.Moved();
                   });
        M.Property("EndPoint", [](TAcadLineObj& W) { return VariantFromPoint(W.As<TCadLine>().End); },
                   [](TAcadLineObj& W, const Variant& V) {
                       W.As<TCadLine>().End = PointFromVariant(V);
                       // The drawing has to be told after the end point changes as well, since the
                       // line now covers other ground.
                       W.Moved();
                   });
        // Measured on the entity's piece 0, which for a line stands for the whole of it. It is
        // worked out on each read, so it follows changes of the end points.
        M.Property("Length", [](TAcadLineObj& W) { return W.E().Piece(0).Length(); });
    }
};

// The arc's own properties have no setters. Through this wrapper an arc changes its place by the
// common Rotate, while its radius stays as drawn.
class TAcadArcObj : public TAutoClass<TAcadArcObj, TAcadEntity> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcadArcObj> M)
    {
        TAcadEntity::DefineMembers(M.As<TAcadEntity>());
        // The end points are worked out by the arc, while centre, radius and angles are read from
        // its fields. After Rotate they therefore agree without being updated separately.
        M.Property("StartPoint", [](TAcadArcObj& W) { return VariantFromPoint(W.As<TCadArc>().StartPoint()); });
        M.Property("EndPoint", [](TAcadArcObj& W) { return VariantFromPoint(W.As<TCadArc>().EndPoint()); });
        M.Property("ArcLength", [](TAcadArcObj& W) { return W.As<TCadArc>().ArcLength(); });
        M.Property("Center", [](TAcadArcObj& W) { return VariantFromPoint(W.As<TCadArc>().Center); });
        M.Property("Radius", [](TAcadArcObj& W) { return W.As<TCadArc>().Radius; });
        M.Property("StartAngle", [](TAcadArcObj& W) { return W.As<TCadArc>().StartAngle; });
        M.Property("EndAngle", [](TAcadArcObj& W) { return W.As<TCadArc>().EndAngle; });
    }
};

// Like the arc, a circle can be read but not reshaped here. A script that needs another radius has
// to add a new circle and delete this one.
class TAcadCircleObj : public TAutoClass<TAcadCircleObj, TAcadEntity> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcadCircleObj> M)
    {
        TAcadEntity::DefineMembers(M.As<TAcadEntity>());
        M.Property("Center", [](TAcadCircleObj& W) { return VariantFromPoint(W.As<TCadCircle>().Center); });
        M.Property("Radius", [](TAcadCircleObj& W) { return W.As<TCadCircle>().Radius; });
    }
};

// ---- polylines and splines ----------------------------------------------------------------------

int SegmentArg(const TCadPolyline& P, const Variant& V)
{
    const int i = V.AsInteger();
    // The size is cast to int so that a negative index is compared as a signed number and does not
    // turn into a large unsigned one.
    if (i < 0 || i >= static_cast<int>(P.Vertices.size())) throw EOleException("Index out of range.", DISP_E_BADINDEX);
    return i;
}

// AcDbPolyline and AcDb2dPolyline: vertices in the plane at one elevation.
class TAcadPolylineObj : public TAutoClass<TAcadPolylineObj, TAcadEntity> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcadPolylineObj> M)
    {
        TAcadEntity::DefineMembers(M.As<TAcadEntity>());
        // x, y pairs, for both kinds: the height is the Elevation.
        M.Property("Coordinates", [](TAcadPolylineObj& W) {
            std::vector<double> flat;
            // Two numbers per vertex: vertices (0, 0) and (10, 5) give 0, 0, 10, 5. AddPolyline
            // takes three per point, so this list cannot be passed back to it without putting in
            // the heights.
            for (const TCadVertex& v : W.As<TCadPolyline>().Vertices) flat.insert(flat.end(), {v.x, v.y});
            return VariantFromDoubles(flat);
        });
        // One value for the whole polyline, which AddPolyline takes from its first point. The
        // setter accepts finite numbers.
        M.Property("Elevation", [](TAcadPolylineObj& W) { return W.As<TCadPolyline>().Elevation; },
                   [](TAcadPolylineObj& W, const Variant& V) { W.As<TCadPolyline>().Elevation = FiniteFromVariant(V); });
        M.Method("GetBulge", [](TAcadPolylineObj& W, TDispatchArgs& A) {
            const TCadPolyline& p = W.As<TCadPolyline>();
            // A bulge is 0 for a straight segment and otherwise the tangent of a quarter of the
            // arc's angle, so a half circle has the bulge 1 or -1 depending on its direction.
            return p.Vertices[SegmentArg(p, A[0])].Bulge;
        });
        // A width or bulge that is no finite number would be saved as one no
        // reader takes back, and the drawing would not open again.
        M.Method("SetBulge", [](TAcadPolylineObj& W, TDispatchArgs& A) {
            TCadPolyline& p = W.As<TCadPolyline>();
            // Index and value are both checked before the vertex is written, so a refused call
            // changes nothing.
            const int i = SegmentArg(p, A[0]);
            const double bulge = A[1].AsDouble();
            if (!std::isfinite(bulge)) throw EOleException("Invalid argument: a bulge is a finite number.", E_INVALIDARG);
            p.Vertices[static_cast<size_t>(i)].Bulge = bulge;
            // A bulge bends the segment away from its chord, so the polyline can reach ground it
            // did not cover before and the drawing must be told.
            W.Moved();
        });
        M.Method("SetWidth", [](TAcadPolylineObj& W, TDispatchArgs& A) {
            TCadPolyline& p = W.As<TCadPolyline>();
            const int i = SegmentArg(p, A[0]);
            const double s = A[1].AsDouble(), e = A[2].AsDouble();
            // Comparisons with a value that is not a number are false, so the tests against 0
            // refuse it, and isfinite refuses infinity. Start and end are checked together, so one
            // bad width leaves both as they were.
            if (!(s >= 0 && e >= 0 && std::isfinite(s) && std::isfinite(e)))
                throw EOleException("Invalid argument: a width is a number of 0 or more.", E_INVALIDARG);
            p.SetWidths(static_cast<size_t>(i), s, e);
        });
    }
};

// Kept apart from the plane polyline because its vertices carry their own heights. It has no
// members for bulge or width, so a script that calls them gets the unknown-member error.
class TAcad3dPolylineObj : public TAutoClass<TAcad3dPolylineObj, TAcadEntity> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcad3dPolylineObj> M)
    {
        TAcadEntity::DefineMembers(M.As<TAcadEntity>());
        M.Property("Coordinates", [](TAcad3dPolylineObj& W) {
            std::vector<double> flat;
            // Three numbers per vertex here, against two for a plane polyline. A caller has to
            // know the kind, for example from ObjectName, before it splits the list: 12 numbers
            // are 4 points here but 6 there.
            for (const TCadPoint& v : W.As<TCadPolyline3d>().Vertices) flat.insert(flat.end(), {v.x, v.y, v.z});
            return VariantFromDoubles(flat);
        });
        // A separate flag, because Coordinates lists the stored vertices as they are and does not
        // say whether the last is joined to the first.
        M.Property("Closed", [](TAcad3dPolylineObj& W) { return W.As<TCadPolyline3d>().Closed; });
        // A contour drawn as a 3D polyline keeps one height: that of its first vertex.
        M.Property("Elevation", [](TAcad3dPolylineObj& W) {
            const auto& v = W.As<TCadPolyline3d>().Vertices;
            // A polyline without vertices answers 0 and does not raise. The test is needed because
            // v[0] must not be read on an empty vector.
            return v.empty() ? 0.0 : v[0].z;
        });
    }
};

class TAcadSplineObj : public TAutoClass<TAcadSplineObj, TAcadEntity> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcadSplineObj> M)
    {
        TAcadEntity::DefineMembers(M.As<TAcadEntity>());
        M.Property("ControlPoints", [](TAcadSplineObj& W) {
            std::vector<double> flat;
            // The control points shape the curve but in general do not lie on it, so they should
            // not be taken for points of the contour.
            for (const TCadPoint& p : W.As<TCadSpline>().Curve.ControlPoints) flat.insert(flat.end(), {p.x, p.y, p.z});
            return VariantFromDoubles(flat);
        });
    }
};

// ---- texts, points, blocks and dimensions -------------------------------------------------------

class TAcadTextObj : public TAutoClass<TAcadTextObj, TAcadEntity> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcadTextObj> M)
    {
        TAcadEntity::DefineMembers(M.As<TAcadEntity>());
        // The content can be replaced at will, including by an empty text; the setter makes no
        // check beyond the conversion to a String.
        M.Property("TextString", [](TAcadTextObj& W) { return W.As<TCadText>().Text; },
                   [](TAcadTextObj& W, const Variant& V) { W.As<TCadText>().Text = V.AsString(); });
        // Height, rotation and insertion point can be read but not set. The insertion point is
        // affected by moving the text through its alignment or by Rotate.
        M.Property("Height", [](TAcadTextObj& W) { return W.As<TCadText>().Height; });
        M.Property("Rotation", [](TAcadTextObj& W) { return W.As<TCadText>().Rotation; });
        M.Property("InsertionPoint", [](TAcadTextObj& W) { return VariantFromPoint(W.As<TCadText>().InsertionPoint); });
        M.Property("Alignment", [](TAcadTextObj& W) { return W.As<TCadText>().Alignment; },
                   [](TAcadTextObj& W, const Variant& V) {
                       const int a = V.AsInteger();
                       // The range test takes the alignment constants as one unbroken run from
                       // taLeft to taBottomRight. A constant added outside that run would be
                       // refused here.
                       if (a < cadtext::taLeft || a > cadtext::taBottomRight) throw EOleException("Invalid alignment.", E_INVALIDARG);
                       // Set through the text's own method and not by writing the field, so the
                       // text can adjust what depends on the alignment. Moved() follows because
                       // the place of the letters may change.
                       W.As<TCadText>().SetAlignment(a);
                       W.Moved();
                   });
        // Places the text for its alignment; a left-aligned text does not use it.
        M.Property("TextAlignmentPoint",
                   [](TAcadTextObj& W) { return VariantFromPoint(W.As<TCadText>().AlignmentPoint); },
                   [](TAcadTextObj& W, const Variant& V) {
                       TCadText& t = W.As<TCadText>();
                       // The branch goes by the alignment the text has now. A script that wants
                       // the point to place the text must therefore set Alignment first; on a
                       // left-aligned text the point is merely stored.
                       if (t.Alignment == cadtext::taLeft)
                           t.AlignmentPoint = PointFromVariant(V);
                       else
                           t.SetAnchorPoint(PointFromVariant(V));
                       // Called for both branches, also for the one that just stores the point, so
                       // the two need not be told apart here.
                       W.Moved();
                   });
        M.Property("StyleName", [](TAcadTextObj& W) { return W.As<TCadText>().StyleName.str(); },
                   [](TAcadTextObj& W, const Variant& V) {
                       // The style must exist in the drawing. As with Layer, the name is stored as
                       // the table spells it.
                       const TCadTextStyle* s = W.Drawing().FindTextStyle(V.AsString());
                       if (!s) RaiseKeyNotFound(V.AsString());
                       W.As<TCadText>().StyleName = W.Drawing().Name(s->Name);
                   });
    }
};

class TAcadPointObj : public TAutoClass<TAcadPointObj, TAcadEntity> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcadPointObj> M)
    {
        TAcadEntity::DefineMembers(M.As<TAcadEntity>());
        // A single point of three numbers under the same name the polylines use for their vertex
        // lists, so the meaning of Coordinates depends on the kind.
        M.Property("Coordinates", [](TAcadPointObj& W) { return VariantFromPoint(W.As<TCadPointEntity>().Position); });
    }
};

// Describes one placement of a block: which block, where, how turned and how scaled. These are the
// values InsertBlock stored or the defaults it filled in, and they have no setters here.
class TAcadBlockRefObj : public TAutoClass<TAcadBlockRefObj, TAcadEntity> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcadBlockRefObj> M)
    {
        TAcadEntity::DefineMembers(M.As<TAcadEntity>());
        // The name of the definition that is placed, not of this reference; several references can
        // share it. Handle tells them apart.
        M.Property("Name", [](TAcadBlockRefObj& W) { return W.As<TCadBlockReference>().Name; });
        M.Property("InsertionPoint",
                   [](TAcadBlockRefObj& W) { return VariantFromPoint(W.As<TCadBlockReference>().InsertionPoint); });
        M.Property("Rotation", [](TAcadBlockRefObj& W) { return W.As<TCadBlockReference>().Rotation; });
        // The three factors are separate and may differ. InsertBlock does not restrict their sign
        // or refuse 0, so a caller should not divide by them unchecked.
        M.Property("XScaleFactor", [](TAcadBlockRefObj& W) { return W.As<TCadBlockReference>().XScale; });
        M.Property("YScaleFactor", [](TAcadBlockRefObj& W) { return W.As<TCadBlockReference>().YScale; });
        M.Property("ZScaleFactor", [](TAcadBlockRefObj& W) { return W.As<TCadBlockReference>().ZScale; });
    }
};

class TAcadDimAlignedObj : public TAutoClass<TAcadDimAlignedObj, TAcadEntity> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcadDimAlignedObj> M)
    {
        TAcadEntity::DefineMembers(M.As<TAcadEntity>());
        // The text shown instead of the measurement, when not empty.
        M.Property("TextOverride", [](TAcadDimAlignedObj& W) { return W.As<TCadAlignedDimension>().TextOverride; },
                   [](TAcadDimAlignedObj& W, const Variant& V) {
                       // Stores the text alone and leaves the measured points as they are.
                       // Assigning an empty text brings the measurement back into view.
                       W.As<TCadAlignedDimension>().TextOverride = V.AsString();
                   });
        // The dimension style that gives the dimension its look.
        M.Property("StyleName", [](TAcadDimAlignedObj& W) { return W.As<TCadAlignedDimension>().StyleName; },
                   [](TAcadDimAlignedObj& W, const Variant& V) {
                       const String name = V.AsString();
                       // HasDimStyle says just whether the style exists, so the name is stored as
                       // the caller wrote it. Layers and text styles take the table's spelling
                       // instead.
                       if (!W.Drawing().HasDimStyle(name)) RaiseKeyNotFound(name);
                       W.As<TCadAlignedDimension>().StyleName = name;
                   });
        // Asked of the dimension on each read and kept apart from TextOverride, so the measured
        // value can be had even when another text is shown.
        M.Property("Measurement", [](TAcadDimAlignedObj& W) { return W.As<TCadAlignedDimension>().Measurement(); });
        M.Property("TextPosition",
                   [](TAcadDimAlignedObj& W) { return VariantFromPoint(W.As<TCadAlignedDimension>().TextPosition); });
        M.Property("ExtLine1Point",
                   [](TAcadDimAlignedObj& W) { return VariantFromPoint(W.As<TCadAlignedDimension>().ExtLine1Point); });
        M.Property("ExtLine2Point",
                   [](TAcadDimAlignedObj& W) { return VariantFromPoint(W.As<TCadAlignedDimension>().ExtLine2Point); });
    }
};

// Builds the wrapper of class T for an entity. D is dereferenced for its session and so must not
// be null; the wrapper stores it as a weak pointer.
template <typename T>
Variant Make(const std::shared_ptr<TCadEntity>& E, const std::shared_ptr<TAcadDocument>& D)
{
    return std::make_shared<T>(D->SessionPtr(), E, D);
}

}  // namespace

// Chooses the wrapper class from the entity's kind, which is what makes the unchecked cast in As()
// valid. A new wrapper is made per call, so two wrappers of one entity are different objects, and
// Handle is the way to compare them.
Variant WrapCadEntity(const std::shared_ptr<TCadEntity>& Entity, const std::shared_ptr<TAcadDocument>& Doc)
{
    // Entity must not be null, so callers check a lookup by handle first. The switch has no
    // default, which lets a compiler that checks enumerations point out a kind added later and not
    // listed.
    switch (Entity->Kind()) {
    case TCadEntityKind::Line: return Make<TAcadLineObj>(Entity, Doc);
    case TCadEntityKind::Polyline:
    // Both kinds share one wrapper that casts to TCadPolyline, so entities of either kind must be
    // of that class.
    case TCadEntityKind::Polyline2d: return Make<TAcadPolylineObj>(Entity, Doc);
    case TCadEntityKind::Polyline3d: return Make<TAcad3dPolylineObj>(Entity, Doc);
    case TCadEntityKind::Spline: return Make<TAcadSplineObj>(Entity, Doc);
    case TCadEntityKind::Arc: return Make<TAcadArcObj>(Entity, Doc);
    case TCadEntityKind::Circle: return Make<TAcadCircleObj>(Entity, Doc);
    case TCadEntityKind::Text: return Make<TAcadTextObj>(Entity, Doc);
    case TCadEntityKind::Point: return Make<TAcadPointObj>(Entity, Doc);
    case TCadEntityKind::BlockReference: return Make<TAcadBlockRefObj>(Entity, Doc);
    case TCadEntityKind::AlignedDimension: return Make<TAcadDimAlignedObj>(Entity, Doc);
    // A hatch has no members of its own and gets the plain entity wrapper below, with Layer,
    // Color, Delete and the other common members.
    case TCadEntityKind::Hatch: break;
    }
    return Make<TAcadEntity>(Entity, Doc);
}

// The way back from a script's variant to the entity. Raises when V holds something else, when the
// drawing is closed or when the entity is erased. The returned shared pointer keeps the entity in
// memory after V is gone.
std::shared_ptr<TCadEntity> EntityFromVariant(const Variant& V)
{
    return TAcadEntity::From(V).Shared();
}
