#pragma once
// The first pass over a DXF file, before dxflib reads it.
//
// dxflib trusts what a file claims: a vertex count makes it allocate that
// many vertices, a file cut short ends its parse without a word, a group it
// cannot read stops it where it stands. This pass reads the whole file as
// groups first and refuses, naming the file and the line, whatever would
// make the drawing wrong or the program fail:
//   - a group code that is not a number, a group without its value, a value
//     of a number group that is not a finite number, a NUL byte or a line
//     longer than dxflib reads;
//   - a section, table, block or vertex sequence left open, and a file that
//     ends before its closing EOF (a file cut anywhere ends so);
//   - a count that differs from what its record holds (vertices of a
//     lightweight polyline, knots, control and fit points of a spline,
//     dashes of a linetype), or one above kMaxDxfItems.
// dxflib then reads only the records the drawing holds, with the line of
// each group kept so that later errors can name it too.

#include <string>
#include <vector>

#include "platform/rtl/System.h"

// No record of a drawing holds more items (vertices, knots, control or fit
// points, dashes) than this; a count above it is damage, whatever the file's size.
constexpr long kMaxDxfItems = 1L << 24;

struct TDxfFeed {
    std::string Text;              // the groups dxflib reads, one line each for code and value
    std::vector<int> Lines;        // per group fed: the line of its code in the file
    std::vector<String> NotRead;   // one note per kind of entity the drawing does not hold
};

// Raises EReadError naming FileName (and the line, where there is one) when
// the file is damaged or is not a DXF drawing.
TDxfFeed ScanDxf(const std::string& Bytes, const String& FileName);

// The record type a HATCH is fed under: dxflib skips it, the reader reads its groups.
constexpr const char* kDxfHatchRecord = "LORVANE_HATCH";

// The start of every reader error about FileName: "\"map.dxf\" line 12: ".
String DxfPlace(const String& FileName, int Line);
