/*
 * Maps a drawing to the screen, turns its entities into polylines and texts, and finds the entity
 * nearest to a point. The view is a centre, a scale and a viewport size, and its zooms compute the
 * scale from the viewport, so the size has to be set first. The walk resolves colours, expands
 * block references through nested affine maps and hands shapes in drawing coordinates to a sink.
 * Drawing and picking use the same walk with different sinks, so a pick measures the shapes that
 * are shown.
 */
#include "platform/cadhost/viewer/CadView.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {

// Blocks may refer to themselves through other blocks; deeper than this is a cycle.
constexpr int kMaxBlockDepth = 8;
// A hatch denser than this shows its outline and as many strokes as fit.
constexpr size_t kMaxHatchStrokes = 20000;

}  // namespace

// ---- affine maps ------------------------------------------------------------------------

TCadAffine TCadAffine::Then(const TCadAffine& In) const
{
    // The inner shift passes through this map's linear part before this map's own shift is added,
    // so order matters. With this scaling by 2 and In moving x by 5, x = 1 becomes 2 * (1 + 5) =
    // 12; swapped it would be 7.
    TCadAffine r;
    r.a = a * In.a + b * In.c;
    r.b = a * In.b + b * In.d;
    r.c = c * In.a + d * In.c;
    r.d = c * In.b + d * In.d;
    r.e = a * In.e + b * In.f + e;
    r.f = c * In.e + d * In.f + f;
    return r;
}

double TCadAffine::Scale() const { return std::max(std::hypot(a, c), std::hypot(b, d)); }

double TCadAffine::Rotation() const { return std::atan2(c, a); }

TCadAffine TCadAffine::OfReference(const TCadBlockReference& R, const TCadPoint& Base)
{
    // A block point is scaled first and then rotated; the shift is computed last so that Base
    // lands on the insertion point. Without rotation, with XScale 2, Base.x 1 and insertion x 10,
    // m.e is 10 - 2 = 8, and x = 1 maps to 2 + 8 = 10.
    const double cs = std::cos(R.Rotation), sn = std::sin(R.Rotation);
    TCadAffine m;
    m.a = cs * R.XScale;
    m.b = -sn * R.YScale;
    m.c = sn * R.XScale;
    m.d = cs * R.YScale;
    m.e = R.InsertionPoint.x - (m.a * Base.x + m.b * Base.y);
    m.f = R.InsertionPoint.y - (m.c * Base.x + m.d * Base.y);
    return m;
}

// ---- the view -----------------------------------------------------------------------------

void TCadView::SetViewport(int Width, int Height)
{
    // At least one pixel each way: a size of zero could give ZoomTo a zero scale, and ToDrawing
    // divides by the scale.
    FWidth = std::max(1, Width);
    FHeight = std::max(1, Height);
}

void TCadView::ToScreen(double x, double y, double& sx, double& sy) const
{
    // ToDrawing must stay the exact inverse of this. In an 800 by 600 viewport centred on the
    // origin at scale 2, the point (10, 10) goes to pixel (420, 280).
    sx = (x - FCx) * FScale + FWidth / 2.0;
    sy = FHeight / 2.0 - (y - FCy) * FScale;
}

TCadPoint TCadView::ToDrawing(double sx, double sy) const
{
    return TCadPoint{FCx + (sx - FWidth / 2.0) / FScale, FCy - (sy - FHeight / 2.0) / FScale, 0};
}

TCadBox TCadView::Visible() const
{
    TCadBox box;
    const TCadPoint a = ToDrawing(0, FHeight), b = ToDrawing(FWidth, 0);
    box.Add(a.x, a.y);
    box.Add(b.x, b.y);
    return box;
}

void TCadView::ZoomTo(const TCadBox& Box)
{
    if (Box.Empty() || !std::isfinite(Box.minx) || !std::isfinite(Box.maxx)) {
        FCx = FCy = 0;
        return;
    }
    FCx = (Box.minx + Box.maxx) / 2;
    FCy = (Box.miny + Box.maxy) / 2;
    const double w = Box.maxx - Box.minx, h = Box.maxy - Box.miny;
    // A margin of a twentieth on every side, so that nothing touches the edge.
    const double margin = 0.9;
    if (w <= 0 && h <= 0) return;   // a single point: keep the scale
    const double sx = w > 0 ? margin * FWidth / w : INFINITY, sy = h > 0 ? margin * FHeight / h : INFINITY;
    FScale = std::min(sx, sy);
}

void TCadView::ZoomAt(double Factor, double sx, double sy)
{
    // The centre is moved by however far the point under the pixel slid. With width 800, centre x
    // 0 and scale 1, pixel 600 shows x = 200; doubling makes it 100, so the centre moves by 100.
    // Measuring after the clamp keeps this right at the limits.
    const TCadPoint before = ToDrawing(sx, sy);
    // Neither so far in that numbers lose their meaning nor so far out that the drawing vanishes.
    FScale = std::clamp(FScale * Factor, 1e-9, 1e9);
    const TCadPoint after = ToDrawing(sx, sy);
    FCx += before.x - after.x;
    FCy += before.y - after.y;
}

void TCadView::ZoomCenter(const TCadPoint& Center, double Height)
{
    FCx = Center.x;
    FCy = Center.y;
    if (Height > 0) FScale = std::clamp(FHeight / Height, 1e-9, 1e9);
}

void TCadView::PanBy(double dx, double dy)
{
    FCx -= dx / FScale;
    FCy += dy / FScale;
}

// ---- entities as shapes ---------------------------------------------------------------------

namespace {

// Draws one entity and what it contains. E is the entity at hand, Owner the top-level one reported
// to the sink, and A takes E's coordinates to drawing coordinates. PixelSize, in drawing units,
// sets curve fineness and marker size.
struct TWalk {
    TCadDrawing& Drawing;
    double PixelSize;
    TCadShapeSink& Sink;

    // The colour number an entity is drawn with; -1 when its layer is hidden.
    int ColorOf(const TCadEntity& E, int ByBlock) const
    {
        // A layer that is not found hides nothing. Colour 0 takes the colour handed down by the
        // enclosing block reference; 256 takes the layer's, without its sign, or 7 when there is
        // no layer.
        const TCadLayer* layer = Drawing.FindLayer(E.Layer);
        if (layer && (layer->Off || layer->Frozen)) return -1;
        if (E.Color == 0) return ByBlock;
        if (E.Color == 256) return layer ? std::abs(layer->Color) : 7;
        return E.Color;
    }

    void Emit(const TCadEntity& Owner, int Color, const TCadAffine& A, const std::vector<TCadPoint>& Local)
    {
        std::vector<TCadPoint> pts;
        pts.reserve(Local.size());
        for (const TCadPoint& p : Local) {
            TCadPoint q;
            A.Apply(p.x, p.y, q.x, q.y);
            pts.push_back(q);
        }
        Sink.Polyline(Owner, Color, pts);
    }

    void Pieces(const TCadEntity& E, const TCadEntity& Owner, int Color, const TCadAffine& A)
    {
        std::vector<TCadPoint> pts;
        const double scale = std::max(A.Scale(), 1e-300);
        // A quarter of a pixel off the true curve at most, in the entity's own units.
        const double tolerance = PixelSize / 4 / scale;
        for (int i = 0; i < E.PieceCount(); ++i) {
            const TCadPiece p = E.Piece(i);
            // The start of the first piece alone is added; later pieces continue from the last
            // point, so all of them form one polyline.
            if (pts.empty()) pts.push_back({p.x0, p.y0, 0});
            int n = 1;
            if (p.Arc && p.r > 0) {
                // A chord over the angle step strays r * (1 - cos(step / 2)) from its arc, solved
                // here for the tolerance. With r 100 and tolerance 0.25, step is about 0.1415, so
                // a full circle takes 45 chords. The inner min and max keep acos in range when the
                // tolerance exceeds the radius.
                const double step = 2 * std::acos(std::max(0.0, 1 - std::min(1.0, tolerance / p.r)));
                n = static_cast<int>(std::clamp(std::ceil(std::fabs(p.sweep) / std::max(step, 1e-3)), 2.0, 512.0));
            }
            for (int k = 1; k <= n; ++k) {
                double x, y;
                p.PointAt(static_cast<double>(k) / n, x, y);
                pts.push_back({x, y, 0});
            }
        }
        if (!pts.empty()) Emit(Owner, Color, A, pts);
    }

    void Cross(const TCadEntity& Owner, int Color, double x, double y)
    {
        const double r = 3 * PixelSize;
        Sink.Polyline(Owner, Color, {{x - r, y, 0}, {x + r, y, 0}});
        Sink.Polyline(Owner, Color, {{x, y - r, 0}, {x, y + r, 0}});
    }

    void Text(const TCadEntity& Owner, int Color, const TCadAffine& A, const TCadText& T)
    {
        TCadTextShape s;
        s.Text = T.Text;
        const bool twoPoints = T.Alignment == cadtext::taAligned || T.Alignment == cadtext::taFit;
        const TCadPoint at = twoPoints ? T.InsertionPoint : T.AnchorPoint();
        A.Apply(at.x, at.y, s.x, s.y);
        s.Height = T.Height * A.Scale();
        s.Rotation = T.Rotation + A.Rotation();
        const int a = T.Alignment;
        // From taTopLeft on, the alignments run in rows of three, left to right, then downwards.
        // Offset 5 gives Horizontal 5 % 3 = 2 and Vertical 3 - 5 / 3 = 2: middle right.
        if (a >= cadtext::taTopLeft) {
            s.Horizontal = (a - cadtext::taTopLeft) % 3;
            s.Vertical = 3 - (a - cadtext::taTopLeft) / 3;   // top, middle, bottom
        } else {
            s.Horizontal = (a == cadtext::taCenter || a == cadtext::taMiddle) ? 1 : a == cadtext::taRight ? 2 : 0;
            s.Vertical = a == cadtext::taMiddle ? 2 : 0;
        }
        Sink.Text(Owner, Color, s);
    }

    void Dimension(const TCadEntity& Owner, int Color, const TCadAffine& A, const TCadAlignedDimension& D)
    {
        // Whatever is not a line is cast to a text unchecked, so Picture must yield these two
        // kinds alone. Both are drawn in the dimension's colour, not their own.
        for (const auto& e : D.Picture()) {
            if (e->Kind() == TCadEntityKind::Line) {
                const auto& l = static_cast<const TCadLine&>(*e);
                Emit(Owner, Color, A, {l.Start, l.End});
            } else {
                Text(Owner, Color, A, static_cast<const TCadText&>(*e));
            }
        }
    }

    void Entity(const TCadEntity& E, const TCadEntity& Owner, const TCadAffine& A, int ByBlock, int Depth)
    {
        const int color = ColorOf(E, ByBlock);
        if (color < 0) return;
        switch (E.Kind()) {
        case TCadEntityKind::Text:
            Text(Owner, color, A, static_cast<const TCadText&>(E));
            return;
        case TCadEntityKind::Point: {
            const TCadPoint& p = static_cast<const TCadPointEntity&>(E).Position;
            double x, y;
            A.Apply(p.x, p.y, x, y);
            Cross(Owner, color, x, y);
            return;
        }
        case TCadEntityKind::AlignedDimension:
            Dimension(Owner, color, A, static_cast<const TCadAlignedDimension&>(E));
            return;
        case TCadEntityKind::Hatch: {
            Pieces(E, Owner, color, A);
            std::vector<std::pair<TCadPoint, TCadPoint>> strokes;
            static_cast<const TCadHatch&>(E).Strokes(kMaxHatchStrokes, strokes);
            for (const auto& [from, to] : strokes) Emit(Owner, color, A, {from, to});
            return;
        }
        case TCadEntityKind::BlockReference: {
            const auto& r = static_cast<const TCadBlockReference&>(E);
            const TCadBlock* block = Drawing.FindBlock(r.Name);
            // A reference to an unknown block, or one at depth 8, becomes a cross, which also ends
            // the recursion of a block that contains itself.
            if (!block || Depth >= kMaxBlockDepth) {
                double x, y;
                A.Apply(r.InsertionPoint.x, r.InsertionPoint.y, x, y);
                Cross(Owner, color, x, y);
                return;
            }
            // The reference's map applies first, then the one around it. Its colour becomes the
            // block colour of the contents, while Owner stays the top-level entity, so a pick
            // inside a block yields the reference.
            const TCadAffine inner = A.Then(TCadAffine::OfReference(r, block->Base));
            for (const auto& e : block->Entities) Entity(*e, Owner, inner, color, Depth + 1);
            return;
        }
        case TCadEntityKind::Spline: {
            const TCadSplineCurve* s = E.Spline();
            std::vector<TCadPoint> pts;
            if (s && s->Valid()) {
                for (double u : s->SampleParams(16)) pts.push_back(s->Evaluate(u));
            } else {
                // A spline given by its fit points alone is shown through them.
                pts = static_cast<const TCadSpline&>(E).FitPoints;
            }
            if (!pts.empty()) Emit(Owner, color, A, pts);
            return;
        }
        default:
            Pieces(E, Owner, color, A);
        }
    }
};

}  // namespace

void WalkDrawing(TCadDrawing& Drawing, const TCadBox& Area, double PixelSize, TCadShapeSink& Sink)
{
    TWalk walk{Drawing, PixelSize, Sink};
    for (const auto& e : Drawing.ModelSpace()) {
        if (!Area.Empty()) {
            const TCadBox b = e->Bounds();
            if (!b.Empty() && !b.OverlapsXY(Area, PixelSize)) continue;
        }
        walk.Entity(*e, *e, TCadAffine(), 7, 0);
    }
}

namespace {

double SegmentDistance(double px, double py, const TCadPoint& a, const TCadPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    // t runs from 0 at a to 1 at b. For the segment (0, 0) to (10, 0), the point (13, 4) gives t =
    // 1.3, clamped to 1, and a distance of 5.
    double t = l2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

class TDistanceSink : public TCadShapeSink {
public:
    TDistanceSink(double X, double Y) : FX(X), FY(Y) {}
    void Polyline(const TCadEntity&, int, const std::vector<TCadPoint>& P) override
    {
        if (P.size() == 1) Best = std::min(Best, std::hypot(FX - P[0].x, FY - P[0].y));
        for (size_t i = 1; i < P.size(); ++i) Best = std::min(Best, SegmentDistance(FX, FY, P[i - 1], P[i]));
    }
    void Text(const TCadEntity& Owner, int, const TCadTextShape&) override
    {
        // A text is picked anywhere on it.
        if (Owner.Kind() != TCadEntityKind::Text) return;
        // Texts inside blocks and dimensions have already returned, as their owner is of another
        // kind; for those owners the polylines decide.
        const TCadBox b = Owner.Bounds();
        if (FX >= b.minx && FX <= b.maxx && FY >= b.miny && FY <= b.maxy) Best = 0;
    }
    double Best = INFINITY;

private:
    double FX, FY;
};

}  // namespace

std::shared_ptr<TCadEntity> NearestEntity(TCadDrawing& Drawing, double x, double y, double Tolerance, double PixelSize)
{
    std::shared_ptr<TCadEntity> best;
    double bestDistance = Tolerance;
    TCadBox probe;
    probe.Add(x, y);
    for (const auto& e : Drawing.ModelSpace()) {
        const TCadBox b = e->Bounds();
        if (!b.Empty() && !b.OverlapsXY(probe, Tolerance)) continue;
        TDistanceSink sink(x, y);
        TWalk measure{Drawing, PixelSize, sink};
        measure.Entity(*e, *e, TCadAffine(), 7, 0);
        // Equal distances go to the later entity in model space, and a distance of exactly
        // Tolerance still counts.
        if (sink.Best <= bestDistance) {
            bestDistance = sink.Best;
            best = e;
        }
    }
    return best;
}

void ColorOfIndex(int Index, int& R, int& G, int& B)
{
    static const int basic[10][3] = {{255, 255, 255}, {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                                     {0, 0, 255},     {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    if (Index >= 0 && Index <= 9) {
        R = basic[Index][0];
        G = basic[Index][1];
        B = basic[Index][2];
        return;
    }
    if (Index >= 250 && Index <= 255) {
        R = G = B = 51 + (Index - 250) * 40;
        return;
    }
    if (Index < 10 || Index > 249) {
        R = G = B = 255;
        return;
    }
    // Hues every 15 degrees; within each hue, strong and pale shades growing darker.
    const double hue = ((Index - 10) / 10) * 15.0;
    // The last digit halved picks the brightness, and an odd digit halves the saturation: index 31
    // has v = 1 and s = 0.5.
    const int shade = Index % 10;
    static const double value[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
    const double v = value[shade / 2];
    const double s = (shade % 2) ? 0.5 : 1.0;
    // Converts hue, saturation and value to channels: c is the spread from weakest to strongest,
    // xx the middle one, m what all three share. Index 30 has hue 30, so h = 0.5, c = 1, xx = 0.5,
    // m = 0, giving (255, 128, 0).
    const double c = v * s, h = hue / 60.0, xx = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 1) { r = c; g = xx; }
    else if (h < 2) { r = xx; g = c; }
    else if (h < 3) { g = c; b = xx; }
    else if (h < 4) { g = xx; b = c; }
    else if (h < 5) { r = xx; b = c; }
    else { r = c; b = xx; }
    R = static_cast<int>(std::lround((r + m) * 255));
    G = static_cast<int>(std::lround((g + m) * 255));
    B = static_cast<int>(std::lround((b + m) * 255));
}
