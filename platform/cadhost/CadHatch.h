#pragma once
// Hatch patterns and hatch boundaries.
//
// A pattern file holds named patterns, each a header line "*NAME, text"
// followed by one line per family of parallel lines:
// "angle, x, y, dx, dy [, dash, ...]" (the step dx, dy measured along and
// across the line). The file is in the system code page (GBK).
//
// A boundary is found around a picked point as the smallest closed outline
// that the given straight pieces form around it.

#include <map>
#include <vector>

#include "platform/cadhost/CadEntity.h"

struct TCadPattern {
    String Name;
    std::vector<TCadPatternLine> Lines;   // unscaled, in the pattern's own frame
};

class TCadPatternTable {
public:
    // Reads a pattern file whole; raises EFOpenError when it cannot be read
    // and EReadError naming the file and line when it is damaged.
    void LoadFromFile(const String& FileName);
    void Add(const TCadPattern& Pattern);
    // The pattern of that name (letter case ignored), nullptr when absent.
    const TCadPattern* Find(const String& Name) const;
    size_t Count() const { return FPatterns.size(); }

    // What a name that no pattern has is drawn with: lines at 45 degrees.
    static const TCadPattern& Fallback();

private:
    std::map<String, TCadPattern> FPatterns;   // by upper-case name
};

// The pattern's lines placed in the drawing: turned by Angle (radians) and
// scaled by Scale about the origin.
std::vector<TCadPatternLine> PlacePattern(const TCadPattern& Pattern, double Scale, double Angle);

// A straight piece of the drawing seen by the boundary search.
struct TCadSegment {
    double x0, y0, x1, y1;
};

// The smallest closed outline around (X, Y) that the segments form, as a
// counter-clockwise polygon; empty when the point is not enclosed or lies
// on a segment.
std::vector<TCadPoint> FindBoundary(const std::vector<TCadSegment>& Segments, double X, double Y);
