/*
 * Reads hatch pattern files, lays their line families out in drawing units, cuts them into strokes
 * inside a boundary polygon, and finds the polygon of segments enclosing a point. A pattern goes
 * from the table through PlacePattern, which turns each step from along/across the line into a
 * drawing vector; Strokes relies on that vector form, so lines straight from the table would be
 * spaced wrongly. The boundary search is separate: FindBoundary picks the segments near the point
 * and sets the tolerance, and FaceAround splits them into a graph of points and edges and walks
 * its faces.
 */
#include "platform/cadhost/CadHatch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Line angles are kept in degrees, as the pattern file gives them; the angle passed to
// PlacePattern and the hatch's PatternAngle are in radians.
constexpr double kRadiansPerDegree = M_PI / 180;
// A pattern file is a few kilobytes; anything this large is not one.
constexpr std::streamoff kMaxPatternFile = 16 << 20;

// The whole trimmed text must be one finite number. Value may already be written when the result
// is false: "12x" stores 12 and is then refused for the characters left over.
bool ParsePatternNumber(const String& Text, double& Value)
{
    const String t = Trim(Text);
    if (t.empty()) return false;
    const char* b = t.data();
    // from_chars takes no leading plus sign, so it is stepped over here.
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, t.data() + t.size(), Value);
    // from_chars also reads "inf" and "nan"; isfinite keeps these out of the geometry.
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(Value);
}

// Empty parts are kept, so "45,,0" gives three parts and a trailing comma adds an empty last one.
// ParsePatternNumber later refuses these instead of letting the values after them shift by a
// place.
std::vector<String> SplitCommas(const String& Line)
{
    std::vector<String> parts;
    String cur;
    for (char c : Line) {
        if (c == ',') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

}  // namespace

// ---- patterns --------------------------------------------------------------------------

void TCadPatternTable::LoadFromFile(const String& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in) throw EFOpenError("Cannot open file \"" + FileName + "\".");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 when the position cannot be told, hence the test for a negative size.
    if (size < 0 || size > kMaxPatternFile) throw EReadError("\"" + FileName + "\" is not a pattern file.");
    in.seekg(0);
    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EReadError("\"" + FileName + "\" is too large to be read.");
    }
    if (!in.read(bytes.data(), size)) throw EReadError("Cannot read \"" + FileName + "\".");

    // Patterns gather here and reach FPatterns only after the last line has been read, so a file
    // that fails halfway leaves the table as it was.
    std::map<String, TCadPattern> read;
    TCadPattern* current = nullptr;
    std::istringstream lines(bytes);
    int lineNo = 0;
    for (std::string raw; std::getline(lines, raw);) {
        ++lineNo;
        const auto where = [&] { return "\"" + FileName + "\", line " + IntToStr(lineNo) + ": "; };
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        String line;
        try {
            line = Trim(GbkToUtf8(raw));
        } catch (const EConvertError&) {
            throw EReadError(where() + "not a GBK text.");
        }
        const size_t comment = line.find(';');
        if (comment != String::npos) line = Trim(line.substr(0, comment));
        if (line.empty()) continue;
        if (line[0] == '*') {
            // The name runs from after the star to the first comma: in "*ABC, text" the comma is
            // at 4, so 3 characters are taken from position 1.
            const String name = Trim(line.substr(1, line.find(',') == String::npos ? String::npos : line.find(',') - 1));
            if (name.empty()) throw EReadError(where() + "a pattern without a name.");
            // Elements of a std::map stay where they are when others are added, so this pointer
            // holds until the next name line replaces it.
            current = &read[AnsiUpperCase(name)];
            current->Name = name;
            // A name that occurs twice in the file keeps only the lines of its last definition.
            current->Lines.clear();
            continue;
        }
        if (!current) throw EReadError(where() + "a pattern line before any pattern name.");
        const std::vector<String> parts = SplitCommas(line);
        if (parts.size() < 5) throw EReadError(where() + "a pattern line needs angle, x, y, dx and dy.");
        std::vector<double> v(parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            if (!ParsePatternNumber(parts[i], v[i])) throw EReadError(where() + "\"" + Trim(parts[i]) + "\" is not a number.");
        // Strokes divides by the distance between neighbouring lines, which is this value once
        // scaled.
        if (std::fabs(v[4]) < 1e-12) throw EReadError(where() + "the lines of a family must be apart (dy is 0).");
        // The values after the fifth, if there are any, are the dash lengths; with none the line
        // is continuous.
        TCadPatternLine l{v[0], v[1], v[2], v[3], v[4], {v.begin() + 5, v.end()}};
        current->Lines.push_back(std::move(l));
    }
    // A pattern already in the table under the same upper-case name is replaced; the others stay.
    for (auto& [key, p] : read) FPatterns[key] = std::move(p);
}

void TCadPatternTable::Add(const TCadPattern& Pattern) { FPatterns[AnsiUpperCase(Pattern.Name)] = Pattern; }

// Letter case is ignored. A pattern that has a name but no lines counts as not found, so a
// non-null result has at least one family. The pointer refers into the table, and loading or
// adding the same name changes what it points to.
const TCadPattern* TCadPatternTable::Find(const String& Name) const
{
    const auto it = FPatterns.find(AnsiUpperCase(Name));
    return it == FPatterns.end() || it->second.Lines.empty() ? nullptr : &it->second;
}

// One family of continuous lines at 45 degrees, 3.175 apart before scaling; built on first use and
// shared by all callers.
const TCadPattern& TCadPatternTable::Fallback()
{
    static const TCadPattern plain{"", {{45, 0, 0, 0, 3.175, {}}}};
    return plain;
}

// Scales the pattern and turns it by Angle (radians) about the origin. Dashes keep their sign
// under a positive scale, which Strokes needs to tell a dash from a gap.
std::vector<TCadPatternLine> PlacePattern(const TCadPattern& Pattern, double Scale, double Angle)
{
    std::vector<TCadPatternLine> out;
    const double ca = std::cos(Angle), sa = std::sin(Angle);
    for (const TCadPatternLine& l : Pattern.Lines) {
        TCadPatternLine p;
        p.Angle = std::fmod(l.Angle + Angle / kRadiansPerDegree, 360.0);
        // fmod keeps the sign of its argument: 45 degrees turned by -90 gives -45, which becomes
        // 315.
        if (p.Angle < 0) p.Angle += 360;
        p.X = Scale * (ca * l.X - sa * l.Y);
        p.Y = Scale * (sa * l.X + ca * l.Y);
        // The step is given along and across the line; the drawing keeps it as a vector.
        const double u = p.Angle * kRadiansPerDegree;
        const double ux = std::cos(u), uy = std::sin(u);
        // With scale 1 and no turn, a 45 degree line stepping 0 along and 3.175 across gets the
        // vector (-2.245, 2.245); its projection on the line's normal is 3.175 again.
        p.DX = Scale * (l.DX * ux - l.DY * uy);
        p.DY = Scale * (l.DX * uy + l.DY * ux);
        for (double d : l.Dashes) p.Dashes.push_back(d * Scale);
        out.push_back(std::move(p));
    }
    return out;
}

// ---- the hatch entity ------------------------------------------------------------------

TCadPiece TCadHatch::Piece(int Index) const
{
    const TCadPoint& a = Boundary[Index];
    // The modulo joins the last point to the first, so the boundary is closed without repeating a
    // point. Boundary must not be empty and Index must lie within it.
    const TCadPoint& b = Boundary[(Index + 1) % Boundary.size()];
    return TCadPiece::Segment(a.x, a.y, b.x, b.y);
}

void TCadHatch::Transform(const TCadTransform& T)
{
    for (TCadPoint& p : Boundary) T.Apply(p.x, p.y);
    T.Apply(Seed.x, Seed.y);
    for (TCadPatternLine& l : PatternLines) {
        T.Apply(l.X, l.Y);
        // The step is a difference between two lines, not a place, so only the linear part of the
        // transform applies to it and no shift.
        const double dx = T.a * l.DX + T.b * l.DY, dy = T.c * l.DX + T.d * l.DY;
        l.DX = dx;
        l.DY = dy;
        l.Angle = T.ApplyAngle(l.Angle * kRadiansPerDegree) / kRadiansPerDegree;
    }
    PatternAngle = T.ApplyAngle(PatternAngle);
    // A reflection turns an anticlockwise boundary clockwise; reversing the points restores the
    // direction.
    if (T.Reflects()) std::reverse(Boundary.begin(), Boundary.end());
}

// Appends the visible strokes to Out. False means that Limit would be passed; Out may then hold
// part of the hatch. Limit applies to the whole of Out, including strokes it held before the call.
// Fewer than three boundary points give no strokes and true.
bool TCadHatch::Strokes(size_t Limit, std::vector<std::pair<TCadPoint, TCadPoint>>& Out) const
{
    const size_t n = Boundary.size();
    if (n < 3) return true;
    std::vector<double> ts;
    for (const TCadPatternLine& l : PatternLines) {
        const double ux = std::cos(l.Angle * kRadiansPerDegree), uy = std::sin(l.Angle * kRadiansPerDegree);
        const double nx = -uy, ny = ux;
        const double spacing = nx * l.DX + ny * l.DY;   // across the lines
        // Lines that do not move apart from step to step cannot fill an area, and the spacing is a
        // divisor below. Written as a negation, the test also skips a NaN.
        if (!(std::fabs(spacing) > 1e-12)) continue;
        double hmin = INFINITY, hmax = -INFINITY;
        for (const TCadPoint& p : Boundary) {
            // Signed height of the boundary point above the family's first line; the least and
            // greatest heights bound the line numbers that can cross the polygon.
            const double h = nx * (p.x - l.X) + ny * (p.y - l.Y);
            hmin = std::min(hmin, h);
            hmax = std::max(hmax, h);
        }
        double k0 = std::ceil(hmin / spacing), k1 = std::floor(hmax / spacing);
        if (k0 > k1) std::swap(k0 = std::ceil(hmax / spacing), k1 = std::floor(hmin / spacing));
        if (!(k1 - k0 < static_cast<double>(Limit))) return false;
        double period = 0;
        for (double d : l.Dashes) period += std::fabs(d);
        for (double k = k0; k <= k1; ++k) {
            const double qx = l.X + k * l.DX, qy = l.Y + k * l.DY;
            ts.clear();
            for (size_t i = 0; i < n; ++i) {
                const TCadPoint& a = Boundary[i];
                const TCadPoint& b = Boundary[(i + 1) % n];
                const double ha = nx * (a.x - qx) + ny * (a.y - qy), hb = nx * (b.x - qx) + ny * (b.y - qy);
                // A height of exactly 0 counts as below, on both edges that share the vertex. A
                // line through a vertex where the boundary rises from -3 over 0 to 5 is thus
                // crossed once, by the second edge, and the crossings of a closed polygon stay
                // even in number.
                if ((ha > 0) == (hb > 0)) continue;
                // The two ends lie on different sides, so the divisor is not 0. Heights 2 and -6
                // give 0.25, a quarter of the way from a to b.
                const double f = ha / (ha - hb);
                const double x = a.x + f * (b.x - a.x), y = a.y + f * (b.y - a.y);
                ts.push_back(ux * (x - qx) + uy * (y - qy));
            }
            std::sort(ts.begin(), ts.end());
            // Sorted along the line, the crossings pair up as entry and exit, so the line is drawn
            // between first and second, third and fourth, and left out between the pairs.
            for (size_t i = 0; i + 1 < ts.size(); i += 2) {
                const auto emit = [&](double t0, double t1) {
                    if (Out.size() >= Limit) return false;
                    Out.push_back({{qx + ux * t0, qy + uy * t0, 0}, {qx + ux * t1, qy + uy * t1, 0}});
                    return true;
                };
                const double t0 = ts[i], t1 = ts[i + 1];
                // Without this, dashes that are all zero would give a period of 0 and the loop
                // below would never advance.
                if (l.Dashes.empty() || !(period > 0)) {
                    if (!emit(t0, t1)) return false;
                    continue;
                }
                // Dashes repeat along the line from the family's own origin.
                if ((t1 - t0) / period * static_cast<double>(l.Dashes.size()) > static_cast<double>(Limit)) return false;
                // Starts at the last whole period at or before t0, so dashes line up across
                // separate spans of one line: with period 3, t0 = 7 starts at 6 and t0 = -1 at -3.
                for (double start = std::floor(t0 / period) * period; start < t1; start += period) {
                    double at = start;
                    for (double d : l.Dashes) {
                        const double len = std::fabs(d);
                        // A negative length is a gap and only moves the position on. A length of 0
                        // is a dot, emitted as a stroke whose ends coincide.
                        if (d >= 0) {
                            // A dash reaching over the boundary is cut to the span; one wholly
                            // outside it ends up with a > b and is dropped.
                            const double a = std::max(at, t0), b = std::min(at + len, t1);
                            if (a <= b && !emit(a, b)) return false;
                        }
                        at += len;
                    }
                }
            }
        }
    }
    return true;
}

// ---- boundaries ------------------------------------------------------------------------

namespace {

// An undirected graph of merged points. A point's number indexes both Points and Next, which grow
// together in PointAt. Next is in order of joining until FaceAround sorts it by angle, and the
// face walk depends on that order, so no edge may be joined afterwards.
struct TGraph {
    std::vector<TCadPoint> Points;
    std::vector<std::vector<int>> Next;   // neighbours of each point, by angle
    double Eps = 0;
    std::unordered_map<long long, std::vector<int>> Cells;

    // Two cells may share a key; this costs only extra comparisons, since PointAt checks the
    // coordinates themselves.
    long long Key(long long i, long long j) const { return i * 1000003LL + j; }

    int PointAt(double x, double y)
    {
        // Cells are Eps wide, so a point within Eps in x and y lies in this cell or one of its
        // eight neighbours. Eps must be above 0.
        const long long i = static_cast<long long>(std::floor(x / Eps)), j = static_cast<long long>(std::floor(y / Eps));
        for (long long a = i - 1; a <= i + 1; ++a)
            for (long long b = j - 1; b <= j + 1; ++b) {
                const auto it = Cells.find(Key(a, b));
                if (it == Cells.end()) continue;
                for (int id : it->second)
                    if (std::fabs(Points[id].x - x) <= Eps && std::fabs(Points[id].y - y) <= Eps) return id;
            }
        Points.push_back({x, y, 0});
        Next.emplace_back();
        Cells[Key(i, j)].push_back(static_cast<int>(Points.size() - 1));
        return static_cast<int>(Points.size() - 1);
    }

    void Join(int a, int b)
    {
        // A piece shorter than the tolerance has both ends merged into one point and adds no edge.
        if (a == b) return;
        // Segments that lie on one another would otherwise give parallel edges between the same
        // points, which the walk could not tell apart.
        if (std::find(Next[a].begin(), Next[a].end(), b) != Next[a].end()) return;
        Next[a].push_back(b);
        Next[b].push_back(a);
    }

    double AngleOf(int from, int to) const
    {
        return std::atan2(Points[to].y - Points[from].y, Points[to].x - Points[from].x);
    }
};

// Positive when b points anticlockwise from a, negative when clockwise, 0 when they are parallel.
double CrossZ(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Tests the distance from the endless line through S only; the caller has PieceParam check that
// the point lies between the ends.
bool OnSegment(const TCadSegment& S, double x, double y, double Eps)
{
    const double ex = S.x1 - S.x0, ey = S.y1 - S.y0;
    const double len = std::hypot(ex, ey);
    if (len == 0) return false;
    return std::fabs(CrossZ(ex, ey, x - S.x0, y - S.y0)) / len <= Eps;
}

// Counts the edges crossed by a ray towards greater x; an odd count is inside. The half-open test
// on y counts a shared vertex once and rules out level edges, whose division would be by 0.
bool Inside(const std::vector<TCadPoint>& Poly, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = Poly.size() - 1; i < Poly.size(); j = i++) {
        const TCadPoint &a = Poly[i], &b = Poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Positive for an anticlockwise polygon, negative for a clockwise one: (0,0), (2,0), (2,1) gives
// 1.
double Area(const std::vector<TCadPoint>& Poly)
{
    double s = 0;
    for (size_t i = 0, j = Poly.size() - 1; i < Poly.size(); j = i++) s += CrossZ(Poly[j].x, Poly[j].y, Poly[i].x, Poly[i].y);
    return s / 2;
}

// The face of the arrangement of Segments around (X, Y): its outer boundary,
// anticlockwise; empty when the point is enclosed by nothing or lies on a piece.
std::vector<TCadPoint> FaceAround(const std::vector<TCadSegment>& Segments, double X, double Y, double Eps)
{
    TGraph g;
    g.Eps = Eps;

    // Split every segment where others cross or touch it.
    const size_t n = Segments.size();
    std::vector<std::vector<double>> cuts(n);
    std::vector<TCadPiece> pieces;
    std::vector<TCadBox> boxes;
    for (const TCadSegment& s : Segments) {
        pieces.push_back(TCadPiece::Segment(s.x0, s.y0, s.x1, s.y1));
        boxes.push_back(pieces.back().Box());
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    // Ordered by left edge, the inner loop can stop at the first box starting right of the current
    // one, since all later boxes start no farther left.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].minx < boxes[b].minx; });
    std::vector<TCadHit> hits;
    for (size_t oi = 0; oi < n; ++oi) {
        const size_t i = order[oi];
        for (size_t oj = oi + 1; oj < n; ++oj) {
            const size_t j = order[oj];
            if (boxes[j].minx > boxes[i].maxx + g.Eps) break;
            if (!boxes[i].OverlapsXY(boxes[j], g.Eps)) continue;
            hits.clear();
            IntersectPieces(pieces[i], pieces[j], g.Eps, hits);
            for (const TCadHit& h : hits) {
                cuts[i].push_back(h.t);
                double t;
                // A hit carries its parameter along the first piece only, so the place on the
                // second is worked out from the point.
                if (PieceParam(pieces[j], h.x, h.y, g.Eps, t)) cuts[j].push_back(t);
            }
            // Pieces lying along one another meet where either ends.
            const auto endsOn = [&](size_t a, size_t b) {
                for (const int end : {0, 1}) {
                    const double x = end ? Segments[b].x1 : Segments[b].x0, y = end ? Segments[b].y1 : Segments[b].y0;
                    double t;
                    // PieceParam assumes a point on the piece's line, so OnSegment has to confirm
                    // that.
                    if (PieceParam(pieces[a], x, y, g.Eps, t) && OnSegment(Segments[a], x, y, g.Eps)) cuts[a].push_back(t);
                }
            };
            endsOn(i, j);
            endsOn(j, i);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        std::vector<double>& c = cuts[i];
        // Both ends are cuts too, so a segment that nothing crosses still becomes one edge.
        c.push_back(0);
        c.push_back(1);
        std::sort(c.begin(), c.end());
        int prev = -1;
        for (double t : c) {
            t = std::clamp(t, 0.0, 1.0);
            double x, y;
            pieces[i].PointAt(t, x, y);
            // Cuts that fall together get the same point number and Join ignores the pair: cuts 0,
            // 0.5, 0.5, 1 give two edges.
            const int id = g.PointAt(x, y);
            if (prev >= 0) g.Join(prev, id);
            prev = id;
        }
    }
    for (size_t v = 0; v < g.Next.size(); ++v)
        std::sort(g.Next[v].begin(), g.Next[v].end(),
                  [&](int a, int b) { return g.AngleOf(static_cast<int>(v), a) < g.AngleOf(static_cast<int>(v), b); });

    // Edges met by a ray from the point, nearest first; a slanted ray passes no vertex by chance.
    const double rx = std::cos(0.0123456789), ry = std::sin(0.0123456789);
    struct THit {
        double t;
        int a, b;
    };
    std::vector<THit> met;
    for (size_t a = 0; a < g.Next.size(); ++a)
        for (int b : g.Next[a]) {
            // Each edge is listed at both of its points; it is handled only from the
            // lower-numbered one.
            if (b < static_cast<int>(a)) continue;
            const TCadPoint &p = g.Points[a], &q = g.Points[b];
            const double ex = q.x - p.x, ey = q.y - p.y;
            const double den = CrossZ(rx, ry, ex, ey);
            const double wx = p.x - X, wy = p.y - Y;
            // The point lying on an edge is enclosed by nothing.
            const double len = std::hypot(ex, ey);
            if (len > 0) {
                const double dist = std::fabs(CrossZ(ex, ey, X - p.x, Y - p.y)) / len;
                const double along = ((X - p.x) * ex + (Y - p.y) * ey) / (len * len);
                if (dist <= g.Eps && along >= 0 && along <= 1) return {};
            }
            if (std::fabs(den) < 1e-15) continue;
            // Solves point + t * ray = p + s * edge: t is the distance along the ray, and s in
            // 0..1 means the hit lies between the edge's ends.
            const double t = CrossZ(wx, wy, ex, ey) / den;
            const double s = CrossZ(wx, wy, rx, ry) / den;
            if (t > 0 && s >= 0 && s <= 1) met.push_back({t, static_cast<int>(a), b});
        }
    std::sort(met.begin(), met.end(), [](const THit& a, const THit& b) { return a.t < b.t; });

    // One mark for each direction of each edge, because an edge borders one face on its left and
    // another on its right.
    std::vector<std::vector<bool>> seen(g.Next.size());
    for (size_t v = 0; v < g.Next.size(); ++v) seen[v].assign(g.Next[v].size(), false);
    const auto slot = [&](int from, int to) {
        return static_cast<size_t>(std::find(g.Next[from].begin(), g.Next[from].end(), to) - g.Next[from].begin());
    };
    for (const THit& h : met) {
        int u = h.a, v = h.b;
        const TCadPoint &p = g.Points[u], &q = g.Points[v];
        if (CrossZ(q.x - p.x, q.y - p.y, X - p.x, Y - p.y) < 0) std::swap(u, v);   // the point on the left
        // This side belongs to a face already walked from a nearer edge and not accepted.
        if (seen[u][slot(u, v)]) continue;
        // Walk the face on the left: at each point take the next edge clockwise from the way back.
        std::vector<int> cycle;
        const int su = u, sv = v;
        // No walk can use more than every edge in both directions; the guard ends one that fails
        // to come back to its start.
        size_t guard = 0, edges = 0;
        for (const auto& nb : g.Next) edges += nb.size();
        do {
            seen[u][slot(u, v)] = true;
            cycle.push_back(u);
            const std::vector<int>& nb = g.Next[v];
            const size_t back = slot(v, u);
            // Neighbours are sorted anticlockwise, so the one before the way back is the next
            // clockwise. Arriving eastwards with neighbours at 0, 90 and 180 degrees, the way back
            // is 180 and the walk turns to 90, its sharpest left. At a dead end the only neighbour
            // is the way back, and the walk returns.
            const int w = nb[(back + nb.size() - 1) % nb.size()];
            u = v;
            v = w;
        } while ((u != su || v != sv) && ++guard <= edges);
        // Spurs that go out and come back are walked twice: drop them.
        std::vector<int> clean;
        for (int id : cycle) {
            // The cycle 1, 2, 3, 2, 4 becomes 1, 2, 4: on meeting 2 again, 3 is removed and the
            // second 2 is not added.
            if (clean.size() >= 2 && clean[clean.size() - 2] == id) {
                clean.pop_back();
                continue;
            }
            clean.push_back(id);
        }
        // A spur can also lie across the start of the list: 2, 3, 4, 2, 5 closes back to 2, so 5
        // and one of the 2s go, leaving 3, 4, 2.
        while (clean.size() >= 3 && clean.front() == clean[clean.size() - 2]) {
            clean.pop_back();
            clean.erase(clean.begin());
        }
        std::vector<TCadPoint> poly;
        for (size_t i = 0; i < clean.size(); ++i) {
            const TCadPoint& prev = g.Points[clean[(i + clean.size() - 1) % clean.size()]];
            const TCadPoint& cur = g.Points[clean[i]];
            const TCadPoint& next = g.Points[clean[(i + 1) % clean.size()]];
            const double c = CrossZ(cur.x - prev.x, cur.y - prev.y, next.x - cur.x, next.y - cur.y);
            const double scale = std::hypot(cur.x - prev.x, cur.y - prev.y) * std::hypot(next.x - cur.x, next.y - cur.y);
            if (std::fabs(c) <= 1e-12 * scale) continue;   // a point inside a straight run
            poly.push_back(cur);
        }
        if (poly.size() < 3) continue;
        // Walked from outside, a separate shape comes out clockwise with negative area. It is
        // passed over and the search goes on with the next edge along the ray, so islands between
        // the point and its enclosing face do not stop it.
        if (Area(poly) > 0 && Inside(poly, X, Y)) return poly;
    }
    return {};
}

// From (X, Y) to the nearest point of S: along x and y.
void OffsetTo(const TCadSegment& S, double X, double Y, double& Dx, double& Dy)
{
    const double ex = S.x1 - S.x0, ey = S.y1 - S.y0, len2 = ex * ex + ey * ey;
    // Clamping keeps the nearest point on the segment: for (0,0) to (10,0) and the point (13,4),
    // 1.3 becomes 1 and the offset is (-3,-4). A segment of no length counts as its start point.
    const double t = len2 == 0 ? 0 : std::clamp(((X - S.x0) * ex + (Y - S.y0) * ey) / len2, 0.0, 1.0);
    Dx = S.x0 + t * ex - X;
    Dy = S.y0 + t * ey - Y;
}

double DistanceTo(const TCadSegment& S, double X, double Y)
{
    double dx, dy;
    OffsetTo(S, X, Y, dx, dy);
    return std::hypot(dx, dy);
}

// The square of that distance, without hypot's care (and cost): it ranks
// the segments, and only those it cannot tell from the nearest are measured.
double SquaredDistanceTo(const TCadSegment& S, double X, double Y)
{
    double dx, dy;
    OffsetTo(S, X, Y, dx, dy);
    return dx * dx + dy * dy;
}

// Points on the box's edge count as within. An empty polygon passes too, so the caller checks for
// that first.
bool Within(const std::vector<TCadPoint>& Poly, const TCadBox& Box)
{
    for (const TCadPoint& p : Poly)
        if (p.x < Box.minx || p.x > Box.maxx || p.y < Box.miny || p.y > Box.maxy) return false;
    return true;
}

}  // namespace

// Only the pieces near the point matter: the face is first sought among the
// pieces that reach a small square around the point, and the square grows
// until the face found lies inside it. Pieces that stay outside the square
// cannot cut or touch a face inside it, so that face is the face of all the
// pieces. Lines that cross one another in their thousands elsewhere in the
// view are never intersected.
std::vector<TCadPoint> FindBoundary(const std::vector<TCadSegment>& AllSegments, double X, double Y)
{
    std::vector<TCadSegment> segments;
    segments.reserve(AllSegments.size());
    std::vector<double> squares;   // of each segment's distance from the point
    squares.reserve(AllSegments.size());
    TCadBox box;
    double nearestSquare = std::numeric_limits<double>::infinity();
    for (TCadSegment s : AllSegments) {
        if (s.x0 == s.x1 && s.y0 == s.y1) continue;   // a point bounds nothing
        // Gives each segment one direction, lower end first by x and then y, so that the same line
        // drawn both ways compares equal when duplicates are dropped.
        if (std::tie(s.x1, s.y1) < std::tie(s.x0, s.y0)) s = {s.x1, s.y1, s.x0, s.y0};
        segments.push_back(s);
        box.Add(s.x0, s.y0);
        box.Add(s.x1, s.y1);
        squares.push_back(SquaredDistanceTo(s, X, Y));
        nearestSquare = std::min(nearestSquare, squares.back());
    }
    if (box.Empty()) return {};
    // The nearest distance exactly as hypot gives it: among the segments
    // whose squares lie within rounding of the least. Squares too small to
    // keep their digits, or too large for a double, rank nothing: then
    // every segment is measured.
    const bool ranked = nearestSquare >= 1e-290 && nearestSquare < std::numeric_limits<double>::infinity();
    const double candidate = nearestSquare * (1 + 1e-12);
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < segments.size(); ++i)
        if (!ranked || squares[i] <= candidate) nearest = std::min(nearest, DistanceTo(segments[i], X, Y));
    // Added only after the test for emptiness, which the point itself would defeat; from here on
    // the tolerance and the final square take the point into account.
    box.Add(X, Y);
    const double extent = std::max(box.maxx - box.minx, box.maxy - box.miny);
    // Grows with the size of the drawing and its distance from the origin, where doubles are
    // coarser. Coordinates from 0 to 100 on both axes give 1e-9 * 201, about 2e-7.
    const double eps = 1e-9 * (1 + extent + std::max({std::fabs(box.minx), std::fabs(box.maxx), std::fabs(box.miny),
                                                      std::fabs(box.maxy)}));
    std::vector<TCadSegment> near;
    // Twice the nearest distance makes the first square reach at least one segment, and the floor
    // of 16 eps keeps it from vanishing when the point lies on one. A nearest distance of 3 tries
    // 6, 12, 24 and so on, until a face is settled or the square covers everything.
    for (double r = std::max(2 * nearest, 16 * eps);; r *= 2) {
        TCadBox square;
        square.Add(X - r, Y - r);
        square.Add(X + r, Y + r);
        const bool all = square.minx <= box.minx && square.miny <= box.miny && square.maxx >= box.maxx &&
                         square.maxy >= box.maxy;
        near.clear();
        for (const TCadSegment& s : segments) {
            TCadBox b;
            b.Add(s.x0, s.y0);
            b.Add(s.x1, s.y1);
            // Compares bounding boxes only, so a slanted segment that misses the square may be
            // taken as well; that costs time but does not change the face.
            if (all || b.OverlapsXY(square, eps)) near.push_back(s);
        }
        // The same line drawn many times over bounds as once.
        const auto key = [](const TCadSegment& s) { return std::tie(s.x0, s.y0, s.x1, s.y1); };
        // unique drops only neighbours that are equal, so the sort has to come first.
        std::sort(near.begin(), near.end(), [&](const TCadSegment& a, const TCadSegment& b) { return key(a) < key(b); });
        near.erase(std::unique(near.begin(), near.end(),
                               [&](const TCadSegment& a, const TCadSegment& b) { return key(a) == key(b); }),
                   near.end());
        std::vector<TCadPoint> face = FaceAround(near, X, Y, eps);
        // Every segment took part, so this result is final even when it is empty.
        if (all) return face;
        if (!face.empty() && Within(face, square)) return face;
        // On a piece near the point: enclosed by nothing, whatever lies farther away.
        if (face.empty() && nearest <= eps) return face;
    }
}
