#pragma once
// The section drawing in a test: a drawing made from the program's section
// template in a drawing program of the test's own, the data a drawing is
// made from, and the drawing read back by layer, kind and text.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "cad/SectionSheet.h"
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadEntity.h"
#include "tests/support/TestSupport.h"

namespace plottest {

inline String SectionTemplate() { return testsupport::ProgramDir() + "/dwt/Lorvane.dwt"; }

// A new drawing from the section template, active in its own drawing program.
struct TemplateDrawing {
    std::shared_ptr<TAcadApplication> app = TAcadApplication::Create();
    std::shared_ptr<TAcadDocument> doc = app->OpenDrawing(LoadDxf(SectionTemplate()), String());
    Variant Document() const { return Variant(doc); }
    TCadDrawing& Drawing() const { return doc->Drawing(); }
};

inline std::map<String, int> CountByLayer(const TCadDrawing& D)
{
    std::map<String, int> n;
    for (const auto& e : D.ModelSpace()) ++n[e->Layer];
    return n;
}

template <typename T>
std::vector<const T*> All(const TCadDrawing& D, TCadEntityKind Kind, const String& Layer = String())
{
    std::vector<const T*> out;
    for (const auto& e : D.ModelSpace())
        if (e->Kind() == Kind && (Layer.empty() || e->Layer == Layer)) out.push_back(static_cast<const T*>(e.get()));
    return out;
}

inline std::vector<const TCadText*> Texts(const TCadDrawing& D, const String& Layer = String())
{
    return All<TCadText>(D, TCadEntityKind::Text, Layer);
}

// The texts that read Value.
inline std::vector<const TCadText*> TextsReading(const TCadDrawing& D, const String& Value)
{
    std::vector<const TCadText*> out;
    for (const TCadText* t : Texts(D))
        if (t->Text == Value) out.push_back(t);
    return out;
}

inline std::vector<const TCadBlockReference*> Blocks(const TCadDrawing& D, const String& Name)
{
    std::vector<const TCadBlockReference*> out;
    for (const auto* b : All<TCadBlockReference>(D, TCadEntityKind::BlockReference))
        if (b->Name == Name) out.push_back(b);
    return out;
}

// A row of the plot copy with what the drawing steps draw from.
inline TSectionPoint PlotRow(int ID, const String& Type, const String& Memo, double X, double Y, double H, double Dist,
                             double SectionAngle, const String& Angle)
{
    TSectionPoint r;
    r.ID = ID;
    r.PointType = Type;
    r.Memo = Memo;
    r.X = X;
    r.Y = Y;
    r.H = H;
    r.Dist = Dist;
    r.SectionAngle = SectionAngle;
    r.Angle = Angle;
    return r;
}

// A section of two segments: east for 20 m, then north for 20 m, at 1:1000
// both ways (one unit a metre), the base at 100 and the highest point 112 m.
inline TPlotData TwoSegmentSection(int Style)
{
    TPlotData d;
    d.Settings.ScaleX = d.Settings.ScaleY = "1:1000";
    d.Settings.DimTextSpaceL = 50;
    d.Settings.PlotStyle = Style;
    d.Settings.DipDirection = 178;
    d.Settings.DipAngle = 20;
    d.SectionName = "工程地质剖面图";
    d.SectionNumber = "A";
    d.FactorH = d.FactorV = 1;
    d.Base = 100;
    d.Range = 12;
    d.Total = 40;
    d.Rows = {PlotRow(1, "起点", "", 3000, 2000, 110, 0, 90, "N90°E"),
              PlotRow(2, "转点", "", 3020, 2000, 112, 20, 0, "N0°E"),
              PlotRow(3, "终点", "", 3020, 2020, 111, 40, 0, "N0°E")};
    d.Segments = {{"N90°E", 90, 3000, 2000, 3020, 2000, 0, 0, 20}, {"N0°E", 0, 3020, 2000, 3020, 2020, 20, 0, 40}};
    return d;
}

}  // namespace plottest
