#pragma once
// The pass over a DXF file that splits it into records of groups and checks
// them before anything is made of them.
//
// A file must not be trusted: a vertex count could ask for any memory, a
// file cut short could end a parse without a word. This pass refuses,
// naming the file and the line, whatever would make the drawing wrong or
// the program fail:
//   - a group code that is not a number, a group without its value, a value
//     of a number group that is not a finite number, a NUL byte or a line
//     longer than dxflib reads;
//   - a section, table, block or vertex sequence left open, and a file that
//     ends before its closing EOF (a file cut anywhere ends so);
//   - a count that differs from what its record holds (vertices of a
//     lightweight polyline, knots, control and fit points of a spline,
//     dashes of a linetype), or one above kMaxDxfItems.
// Records of kinds the drawing holds are handed on whole, checked, each
// group with its line so that later errors can name it too.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/System.h"

// No record of a drawing holds more items (vertices, knots, control or fit
// points, dashes) than this; a count above it is damage, whatever the file's size.
constexpr long kMaxDxfItems = 1L << 24;

// One group: its code, the line of its code (the value is on the next
// line), its value as it stands in the file, and the value as a number when
// the code is one of numbers (checked finite and in the code's range).
struct TDxfGroup {
    int Code = 0;
    int Line = 0;
    std::string_view Value;
    double Number = 0;
    bool NumberRead = false;   // the scan read Number as it split the lines
};

// A vertex of a lightweight polyline written as nearly every writer writes
// one: its x (10), its y (20) and maybe its bulge (42), plain numbers each.
struct TDxfVertex {
    double x = 0, y = 0, Bulge = 0;
};

// The code of the group that stands in a lightweight polyline's record for
// a run of such vertices, read in one go rather than group by group (no
// file has a negative code). Its Number is how many vertices, its Line the
// line of the first one's code 10, and its Value the text of the run.
constexpr int kDxfVertexRun = -1;

// Receives the checked records of kinds the drawing holds, in file order.
// The groups' values point into the scanned bytes.
class TDxfRecords {
public:
    virtual ~TDxfRecords() = default;
    // Whether records of lightweight polylines may come with vertex runs
    // (kDxfVertexRun); else every vertex comes as its groups.
    virtual bool TakesVertexRuns() const { return false; }
    // R[0] is the record's code 0 group (its type). Vertices are those of
    // R's vertex runs, one run after the other in the order of R.
    virtual void Record(const std::vector<TDxfGroup>& R, std::span<const TDxfVertex> Vertices) = 0;
};

// Scans Bytes whole, handing each record the drawing holds to Sink; returns
// one note per kind of entity the drawing does not hold. Raises EReadError
// naming FileName (and the line, where there is one) when the file is
// damaged or is not a DXF drawing; Sink may have received records then.
std::vector<String> ScanDxf(std::string_view Bytes, const String& FileName, TDxfRecords& Sink);

// The groups of the records, as text for dxflib, one line each for code and value.
struct TDxfFeed {
    std::string Text;              // the groups dxflib reads, one line each for code and value
    std::vector<int> Lines;        // per group fed: the line of its code in the file
    std::vector<String> NotRead;   // one note per kind of entity the drawing does not hold
};

TDxfFeed ScanDxf(const std::string& Bytes, const String& FileName);

// The record type a HATCH is fed under: dxflib skips it, the reader reads its groups.
constexpr const char* kDxfHatchRecord = "LORVANE_HATCH";

// The start of every reader error about FileName: "\"map.dxf\" line 12: ".
String DxfPlace(const String& FileName, int Line);
