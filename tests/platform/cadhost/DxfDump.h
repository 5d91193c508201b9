/*
 * Checks that a DXF file read in pieces gives the same result as the same file read whole, by
 * comparing plain strings. ExpectSameInPieces takes one whole read as the reference and repeats it
 * with different cuts. Each read goes through ReadOutcome, which loads the file and flattens the
 * drawing with Dump, or turns an exception into text. Dump walks the tables, blocks and model
 * space in stored order and hands each entity to DumpEntity, so a change of order shows up as a
 * difference just as a changed value does.
 */
#pragma once
// A drawing read from DXF as text, every field of every entity exact to the
// bit, so that two ways of reading one file can be compared whole.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxfBuild.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace dxftest {

// Exact: the bits of a number, every not-a-number alike.
std::string Num(double V)
{
    // Printed with %a, a not-a-number could come out as "nan" or "-nan" depending on its sign bit,
    // and two equal reads would then differ.
    if (std::isnan(V)) return "nan";
    char buf[40];
    // Hexadecimal floating point loses no digits, and it keeps -0.0 apart from 0.0. The longest
    // double, such as -0x1.fffffffffffffp+1023, takes 24 characters, so the buffer is large
    // enough.
    std::snprintf(buf, sizeof buf, "%a", V);
    return buf;
}

std::string Exact(const TCadPoint& P) { return Num(P.x) + "," + Num(P.y) + "," + Num(P.z); }

std::string Nums(const std::vector<double>& V)
{
    // The brackets keep an empty list visible as "[]" and stop its numbers from running into the
    // field that follows.
    std::string s = "[";
    for (double v : V) s += Num(v) + " ";
    return s + "]";
}

std::string Exacts(const std::vector<TCadPoint>& V)
{
    std::string s = "[";
    for (const TCadPoint& p : V) s += Exact(p) + " ";
    return s + "]";
}

// Every field of an entity, as one line.
std::string DumpEntity(const TCadEntity& E)
{
    // These fields are common to all kinds, and the cases below append to them. The handle is
    // among them, so both reads must also give the same handles.
    std::string s = std::string(E.ObjectName()) + " h=" + E.Handle + " layer=" + E.Layer + " lt=" + E.Linetype +
                    " lts=" + Num(E.LinetypeScale) + " color=" + std::to_string(E.Color);
    switch (E.Kind()) {
    case TCadEntityKind::Line: {
        const auto& l = static_cast<const TCadLine&>(E);
        return s + " " + Exact(l.Start) + " " + Exact(l.End);
    }
    // Both kinds are cast to TCadPolyline. Widths are asked of the polyline by vertex index, while
    // position and bulge come from the vertex itself.
    case TCadEntityKind::Polyline:
    case TCadEntityKind::Polyline2d: {
        const auto& p = static_cast<const TCadPolyline&>(E);
        s += " elev=" + Num(p.Elevation) + " closed=" + std::to_string(p.Closed);
        for (size_t i = 0; i < p.Vertices.size(); ++i) {
            const TCadVertex& v = p.Vertices[i];
            s += " (" + Num(v.x) + "," + Num(v.y) + "," + Num(v.Bulge) + "," + Num(p.StartWidth(i)) + "," +
                 Num(p.EndWidth(i)) + ")";
        }
        return s;
    }
    case TCadEntityKind::Polyline3d: {
        const auto& p = static_cast<const TCadPolyline3d&>(E);
        return s + " closed=" + std::to_string(p.Closed) + " " + Exacts(p.Vertices);
    }
    case TCadEntityKind::Spline: {
        const auto& p = static_cast<const TCadSpline&>(E);
        return s + " degree=" + std::to_string(p.Curve.Degree) + " knots=" + Nums(p.Curve.Knots) +
               " cps=" + Exacts(p.Curve.ControlPoints) + " w=" + Nums(p.Curve.Weights) + " fit=" + Exacts(p.FitPoints);
    }
    case TCadEntityKind::Arc: {
        const auto& a = static_cast<const TCadArc&>(E);
        return s + " " + Exact(a.Center) + " r=" + Num(a.Radius) + " " + Num(a.StartAngle) + " " + Num(a.EndAngle);
    }
    case TCadEntityKind::Circle: {
        const auto& c = static_cast<const TCadCircle&>(E);
        return s + " " + Exact(c.Center) + " r=" + Num(c.Radius);
    }
    case TCadEntityKind::Text: {
        const auto& t = static_cast<const TCadText&>(E);
        return s + " text=" + t.Text + " ip=" + Exact(t.InsertionPoint) + " ap=" + Exact(t.AlignmentPoint) +
               " height=" + Num(t.Height) + " rot=" + Num(t.Rotation) + " wf=" + Num(t.WidthFactor) +
               " style=" + t.StyleName + " align=" + std::to_string(t.Alignment);
    }
    case TCadEntityKind::Point: return s + " " + Exact(static_cast<const TCadPointEntity&>(E).Position);
    case TCadEntityKind::BlockReference: {
        const auto& b = static_cast<const TCadBlockReference&>(E);
        return s + " name=" + b.Name + " " + Exact(b.InsertionPoint) + " scale=" + Num(b.XScale) + "," + Num(b.YScale) +
               "," + Num(b.ZScale) + " rot=" + Num(b.Rotation);
    }
    case TCadEntityKind::AlignedDimension: {
        const auto& d = static_cast<const TCadAlignedDimension&>(E);
        return s + " " + Exact(d.ExtLine1Point) + " " + Exact(d.ExtLine2Point) + " " + Exact(d.TextPosition) +
               " text=" + d.TextOverride + " style=" + d.StyleName + " tstyle=" + d.TextStyle;
    }
    case TCadEntityKind::Hatch: {
        const auto& h = static_cast<const TCadHatch&>(E);
        s += " pattern=" + h.PatternName + " scale=" + Num(h.PatternScale) + " angle=" + Num(h.PatternAngle) +
             " boundary=" + Exacts(h.Boundary) + " seed=" + Exact(h.Seed);
        for (const TCadPatternLine& l : h.PatternLines)
            s += " line(" + Num(l.Angle) + "," + Num(l.X) + "," + Num(l.Y) + "," + Num(l.DX) + "," + Num(l.DY) + "," +
                 Nums(l.Dashes) + ")";
        return s;
    }
    }
    // A kind with no case above ends here with the common fields alone. A new kind needs its own
    // case, or differences in its own fields go unnoticed.
    return s;
}

// The whole drawing: its tables, blocks, model space and what is current.
std::string Dump(const TCadDrawing& D)
{
    std::string s;
    // The three flags are written as adjacent digits in the order off, frozen, locked: a layer
    // that is off and locked but not frozen ends in 101.
    for (const TCadLayer& l : D.Layers())
        s += "layer " + l.Name + " " + std::to_string(l.Color) + " " + l.Linetype + " " + std::to_string(l.Off) +
             std::to_string(l.Frozen) + std::to_string(l.Locked) + "\n";
    for (const TCadLinetype& t : D.Linetypes()) s += "linetype " + t.Name + " " + t.Description + " " + Nums(t.Pattern) + "\n";
    for (const TCadTextStyle& t : D.TextStyles())
        s += "style " + t.Name + " " + t.FontFile + " " + t.BigFontFile + " " + Num(t.Height) + " " + Num(t.WidthFactor) + "\n";
    for (const String& n : D.DimStyles()) s += "dimstyle " + n + "\n";
    for (const auto& b : D.Blocks()) {
        s += "block " + b->Name + " " + Exact(b->Base) + "\n";
        // The indent sets a block's entities apart from those of model space, so an entity that
        // moves from one to the other changes the text.
        for (const auto& e : b->Entities) s += "  " + DumpEntity(*e) + "\n";
    }
    for (const auto& e : D.ModelSpace()) s += DumpEntity(*e) + "\n";
    return s + "current " + D.ActiveLayer + " " + D.ActiveTextStyle + "\n";
}

// What a read makes of File: its drawing and notes, or its refusal.
inline std::string ReadOutcome(const std::string& File, bool Notes, const TDxfPieces& Pieces)
{
    try {
        std::vector<String> notes;
        // Without Notes the reader gets a null pointer instead of an empty list, so that mode of
        // reading is exercised too.
        auto d = LoadDxfInPieces(File, Notes ? &notes : nullptr, {}, Pieces);
        std::string s = Dump(*d);
        for (const String& n : notes) s += "note " + n + "\n";
        return s;
    } catch (const Exception& e) {
        // A refusal becomes text as well, so two reads agree only if they fail with the same class
        // and message. Exceptions not derived from Exception pass through to the caller.
        return "refused " + e.ClassName() + ": " + e.Message;
    }
}

// A file read in pieces on four threads makes what it makes read whole, or
// is refused the same: with every entity a piece of its own and, for a
// file of at most CutEachLine bytes, with one cut at each line in turn.
// Returns how many pieces were joined with every entity a piece (0: the
// pieces were not used).
inline int ExpectSameInPieces(const std::string& File, size_t CutEachLine = 4096)
{
    TDxfPieces whole;
    // No file reaches this size, so the reference read is never split. The zero set further down
    // does the opposite and lets even the smallest file be split.
    whole.SmallestFile = SIZE_MAX;
    const std::string bytes = testsupport::ReadFileBytes(File);
    int joined = 0;
    for (bool notes : {false, true}) {
        SCOPED_TRACE(notes ? "in pieces, with notes" : "in pieces, without notes");
        const std::string expected = ReadOutcome(File, notes, whole);
        TDxfPieces pieces;
        pieces.SmallestFile = 0;
        pieces.Threads = 4;
        pieces.PieceBytes = 1;
        pieces.Joined = &joined;
        EXPECT_EQ(ReadOutcome(File, notes, pieces), expected) << "every entity a piece";
        // Cutting at each line costs one full read per line, so larger files skip it. The loop
        // still goes on to the round with notes.
        if (bytes.size() > CutEachLine) continue;
        int cut = 0;
        // The reads below count into a separate variable, because joined is the return value and
        // must reflect only the reads with every entity a piece.
        pieces.Joined = &cut;
        pieces.PieceBytes = 0;
        // Here at is the start of a line. For "0\nEOF\n" it takes 0 and 2, then reaches the size,
        // 6, and the loop ends. An empty file gets no cut.
        for (size_t at = 0; at < bytes.size(); at = bytes.find('\n', at) + 1) {
            pieces.Targets = {at};
            EXPECT_EQ(ReadOutcome(File, notes, pieces), expected) << "cut at the line at byte " << at;
            // A last line without a newline must end the loop here: npos + 1 wraps to 0, and the
            // cuts would start over from the first line forever.
            if (bytes.find('\n', at) == std::string::npos) break;
        }
    }
    return joined;
}

}  // namespace dxftest
