#pragma once
// A large topographic map as a DXF file (about 18 MB): 2,000 contour
// polylines of 250 vertices each with an elevation text beside each, written
// once by the stand-in into /tmp and removed by the benchmark at its end.

#include <cmath>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"

namespace benchsupport {

constexpr int kMapContours = 2000, kMapVertices = 250;

// A map of Contours contour polylines written to Path (about 9 KB a
// contour), centred on (5000, 5000) or, InSurveyCoordinates, on (500000,
// 3300000); with Stray, a line at the origin as well, as a map drawn in
// survey coordinates often has.
inline void WriteTopographicMap(int Contours, const std::string& Path, bool InSurveyCoordinates = false,
                                bool Stray = false)
{
    const double cx = InSurveyCoordinates ? 500000 : 5000, cy = InSurveyCoordinates ? 3300000 : 5000;
    TCadDrawing d;
    d.AddLayer("等高线");
    for (int k = 0; k < Contours; ++k) {
        auto p = std::make_unique<TCadPolyline>();
        p->Layer = "等高线";
        p->Elevation = 100 + k;
        for (int i = 0; i < kMapVertices; ++i) {
            const double a = 2 * M_PI * i / kMapVertices;
            p->Vertices.push_back({cx + (10.0 + k) * std::cos(a), cy + (10.0 + k) * std::sin(3 * a) / 3, 0});
        }
        d.Add(std::move(p));
        auto t = std::make_unique<TCadText>();
        t->Text = "高程 " + std::to_string(100 + k);
        t->InsertionPoint = {cx + 10 + k, cy, 0};
        d.Add(std::move(t));
    }
    if (Stray) {
        auto l = std::make_unique<TCadLine>();
        l->Start = {0, 0, 0};
        l->End = {1, 0, 0};
        d.Add(std::move(l));
    }
    SaveDxf(d, Path);
}

inline const std::string& TopographicMapFile()
{
    static const std::string file = [] {
        const std::string path = "/tmp/lorvane-map-bench-" + std::to_string(getpid()) + ".dxf";
        WriteTopographicMap(kMapContours, path);
        return path;
    }();
    return file;
}

}  // namespace benchsupport
