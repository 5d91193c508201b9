#pragma once
// What the viewer window shows of a drawing, without the window: the view
// (which part of the drawing lies where on the screen), the drawing's
// entities turned into polylines and texts to draw, and the entity nearest
// to a point, for picks.

#include <functional>
#include <memory>
#include <vector>

#include "platform/cadhost/CadDrawing.h"

// A plane affine map, for entities placed by block references.
struct TCadAffine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;   // x' = a x + b y + e, y' = c x + d y + f

    void Apply(double x, double y, double& X, double& Y) const
    {
        X = a * x + b * y + e;
        Y = c * x + d * y + f;
    }
    // This map after Inner: first Inner, then this.
    TCadAffine Then(const TCadAffine& Inner) const;
    // The length a unit length takes on (the larger of the two axes).
    double Scale() const;
    double Rotation() const;   // of the x axis, radians
    // Where a block reference puts the entities of its block.
    static TCadAffine OfReference(const TCadBlockReference& R, const TCadPoint& Base);
};

// Drawing units to pixels and back. The drawing's y axis points up, the
// screen's down.
class TCadView {
public:
    void SetViewport(int Width, int Height);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    double Scale() const { return FScale; }   // pixels per drawing unit
    void ToScreen(double x, double y, double& sx, double& sy) const;
    TCadPoint ToDrawing(double sx, double sy) const;
    // The part of the drawing the viewport shows.
    TCadBox Visible() const;

    // Shows Box whole, centred, with a small margin; an empty box keeps the
    // scale and shows the origin.
    void ZoomTo(const TCadBox& Box);
    // Scales by Factor keeping the drawing point under (sx, sy) where it is.
    void ZoomAt(double Factor, double sx, double sy);
    void ZoomCenter(const TCadPoint& Center, double Height);
    // Moves the drawing by (dx, dy) pixels on the screen.
    void PanBy(double dx, double dy);

private:
    int FWidth = 1, FHeight = 1;
    double FScale = 1;
    double FCx = 0, FCy = 0;   // the drawing point at the viewport's centre
};

// What one entity of a drawing looks like: polylines (in drawing
// coordinates) and texts, each with the entity that owns it at the top level
// (a block reference for what its block holds) and the colour number it is
// drawn with (by layer and by block resolved; 7 is white on the dark screen).
struct TCadTextShape {
    String Text;
    double x = 0, y = 0;   // the anchor
    double Height = 0;
    double Rotation = 0;
    int Horizontal = 0;    // 0 left, 1 centre, 2 right of the anchor
    int Vertical = 0;      // 0 base line, 1 bottom, 2 middle, 3 top
};

class TCadShapeSink {
public:
    virtual ~TCadShapeSink() = default;
    virtual void Polyline(const TCadEntity& Owner, int Color, const std::vector<TCadPoint>& Points) = 0;
    virtual void Text(const TCadEntity& Owner, int Color, const TCadTextShape& Text) = 0;
};

// Walks the visible entities of model space (layers off or frozen are
// skipped) whose extents meet Area (an empty box: everything). Curves are cut
// into straight pieces no longer than about PixelSize drawing units off the
// true curve.
void WalkDrawing(TCadDrawing& Drawing, const TCadBox& Area, double PixelSize, TCadShapeSink& Sink);

// The model-space entity nearest to (x, y) within Tolerance drawing units,
// nullptr when none is that near. Texts count as near anywhere inside their
// extents.
std::shared_ptr<TCadEntity> NearestEntity(TCadDrawing& Drawing, double x, double y, double Tolerance,
                                          double PixelSize);

// The colour number's screen colour (red, green, blue) on the dark screen.
void ColorOfIndex(int Index, int& R, int& G, int& B);
