// The drawing calls the section drawing's steps share.
#include "cad/SectionSheet.h"

#include "app/Quietly.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

TSectionSheet::TSectionSheet(const Variant& Doc) : Document(Doc), ModelSpace(Doc.Get("ModelSpace")) {}

void TSectionSheet::SetLayer(const String& Name)
{
    // The layer is looked up, not created, so the drawing's template has to contain it. It stays
    // active for all later entities until the next call.
    Document.Put("ActiveLayer", Document.Get("Layers").Call("Item", {Name}));
}

void TSectionSheet::SetTextStyle(const String& Name)
{
    Document.Put("ActiveTextStyle", Document.Get("TextStyles").Call("Item", {Name}));
}

Variant TSectionSheet::Point(double X, double Y)
{
    // Automation expects a point as an array of three doubles, hence the explicit element type and
    // the zero height.
    return VarArrayOf({X, Y, 0.0}, varDouble);
}

Variant TSectionSheet::Line(double X1, double Y1, double X2, double Y2)
{
    return ModelSpace.Call("AddLine", {Point(X1, Y1), Point(X2, Y2)});
}

Variant TSectionSheet::Polyline(const std::vector<double>& XY)
{
    std::vector<Variant> flat;
    flat.reserve(XY.size() / 2 * 3);
    // Pairs become triples with z = 0: 0, 5, 10, 6 turns into 0, 5, 0, 10, 6, 0. An odd last value
    // is dropped, and an empty list skips the loop.
    for (size_t i = 0; i + 1 < XY.size(); i += 2) {
        flat.emplace_back(XY[i]);
        flat.emplace_back(XY[i + 1]);
        flat.emplace_back(0.0);
    }
    return ModelSpace.Call("AddPolyline", {VarArrayOf(flat, varDouble)});
}

Variant TSectionSheet::Text(const String& Value, double X, double Y, double Height)
{
    return ModelSpace.Call("AddText", {Value, Point(X, Y), Height});
}

Variant TSectionSheet::Text(const String& Value, double X, double Y, double Height, TTextAlign Align)
{
    Variant t = Text(Value, X, Y, Height);
    // A text that could not be placed does not stay where it was added.
    auto undo = guard::on_failure([&] { Quietly([&] { t.Call("Delete"); }); });
    // The alignment has to be set first: a text that is still left-aligned does not accept an
    // alignment point.
    t.Put("Alignment", int(Align));
    t.Put("TextAlignmentPoint", Point(X, Y));
    return t;
}

Variant TSectionSheet::Block(const String& Name, double X, double Y)
{
    return ModelSpace.Call("InsertBlock", {Point(X, Y), Name, 1.0, 1.0, 1.0, 0.0});
}

const TBoreholeLog* TPlotData::Borehole(const String& Memo) const
{
    // The map's keys are upper-cased, so "zk1" finds "ZK1". The result points into the map and
    // holds only while that entry exists.
    const auto it = Boreholes.find(UpperCase(Memo));
    return it == Boreholes.end() ? nullptr : &it->second;
}

bool IsWholeNumber(const String& Text, double& Value)
{
    const String t = Trim(Text);
    return !t.empty() && TryStrToFloat(t, Value);
}

void DrawSection(TSectionSheet& Sheet, const TPlotData& Data)
{
    // The table sets no active layer or text style of its own, so it is drawn with those the
    // profile leaves behind.
    DrawSectionProfile(Sheet, Data);
    DrawSectionTable(Sheet, Data);
}
