#pragma once
// A polyline's vertices field by field, as tests compare them: position,
// bulge and the widths of the segment each starts.

#include <ostream>
#include <vector>

#include "platform/cadhost/CadEntity.h"

namespace cadtest {

struct TVertexFields {
    double x, y, Bulge, StartWidth, EndWidth;
    bool operator==(const TVertexFields&) const = default;
};

inline std::ostream& operator<<(std::ostream& Out, const TVertexFields& V)
{
    return Out << "(" << V.x << "," << V.y << " bulge " << V.Bulge << " widths " << V.StartWidth << ","
               << V.EndWidth << ")";
}

inline std::vector<TVertexFields> Fields(const TCadPolyline& P)
{
    std::vector<TVertexFields> out;
    for (size_t i = 0; i < P.Vertices.size(); ++i)
        out.push_back({P.Vertices[i].x, P.Vertices[i].y, P.Vertices[i].Bulge, P.StartWidth(i), P.EndWidth(i)});
    return out;
}

}  // namespace cadtest
