// Paths: outlines recorded between BeginPath and EndPath, then turned into a
// region, filled, stroked or made the clip.

#include "platform/win/GdiInternal.h"

namespace gdi {

bool PathOpen(DC* dc) { return dc->path == DC::PathState::Open; }

namespace {
POINT Device(DC* dc, POINT p)
{
    return POINT{p.x - dc->s.windowOrg.x + dc->s.viewportOrg.x, p.y - dc->s.windowOrg.y + dc->s.viewportOrg.y};
}
}  // namespace

void PathMoveTo(DC* dc, POINT logical) { dc->figures.push_back({Device(dc, logical)}); }

void PathLineTo(DC* dc, POINT logical)
{
    if (dc->figures.empty()) dc->figures.push_back({});
    // A figure continues from wherever the line starts.
    if (dc->figures.back().empty()) dc->figures.back().push_back(Device(dc, dc->s.pos));
    dc->figures.back().push_back(Device(dc, logical));
}

void PathFigure(DC* dc, const POINT* logical, int n, bool)
{
    std::vector<POINT> f;
    for (int i = 0; i < n; ++i) f.push_back(Device(dc, logical[i]));
    dc->figures.push_back(std::move(f));
}

namespace {

// The closed path as a region in device coordinates; the path is used up.
bool TakePath(DC* dc, RectRegion& out)
{
    if (dc->path != DC::PathState::Done) return false;
    out = PolyPolygonRegion(dc->figures, dc->s.polyFillMode);
    dc->figures.clear();
    dc->path = DC::PathState::None;
    return true;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL BeginPath(HDC h)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    dc->figures.clear();
    dc->path = DC::PathState::Open;
    return TRUE;
}

BOOL EndPath(HDC h)
{
    DC* dc = DCOf(h);
    if (!dc || dc->path != DC::PathState::Open) return FALSE;
    dc->path = DC::PathState::Done;
    return TRUE;
}

BOOL AbortPath(HDC h)
{
    DC* dc = DCOf(h);
    if (!dc) return FALSE;
    dc->figures.clear();
    dc->path = DC::PathState::None;
    return TRUE;
}

BOOL CloseFigure(HDC h)
{
    DC* dc = DCOf(h);
    if (!dc || dc->path != DC::PathState::Open) return FALSE;
    dc->figures.push_back({});   // the next line starts a figure of its own
    return TRUE;
}

HRGN PathToRegion(HDC h)
{
    DC* dc = DCOf(h);
    RectRegion r;
    if (!dc || !TakePath(dc, r)) return nullptr;
    return CreateRgnFromRegion(r);
}

BOOL FillPath(HDC h)
{
    DC* dc = DCOf(h);
    RectRegion r;
    if (!dc || !TakePath(dc, r)) return FALSE;
    r.Offset(dc->origin.x, dc->origin.y);
    FillSurfaceRegion(dc, r, BrushPaint(dc, dc->s.brush, dc->s.rop2));
    return TRUE;
}

BOOL SelectClipPath(HDC h, int mode)
{
    DC* dc = DCOf(h);
    RectRegion r;
    if (!dc || !TakePath(dc, r)) return FALSE;
    HRGN rgn = CreateRgnFromRegion(r);
    int kind = ExtSelectClipRgn(h, rgn, mode);
    DeleteObject(rgn);
    return kind != RGN_ERROR;
}
