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

#include <cstring>
#include <map>
#include <memory>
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

// A large file is read on several threads: its ENTITIES section is cut
// into pieces between entities, each piece scanned (and built) apart, and
// the pieces joined in file order. The scan of every piece is the scan the
// whole file would get, when the scan before it left off inside the
// section between two entities; where it did not (a cut that fell
// elsewhere, a damaged file), the pieces are of no use and the file is read
// whole instead.

// Kinds of entity the drawing does not hold: how many, and the line of the first one.
using TDxfNotRead = std::map<String, std::pair<int, int>>;

// Where the scan of a piece left off.
struct TDxfPieceEnd {
    size_t At = 0;                  // the bytes read: the piece's end, or its section's ENDSEC
    int Lines = 0;                  // the lines read
    bool BetweenEntities = false;   // at At: inside the ENTITIES section, no table, block or sequence open
};

// Where a file may be cut: the first entity of its ENTITIES section, then
// the first entity at or after each target in turn. Targets are PieceBytes
// apart from the first entity on, or, when given, the offsets Targets. An
// entity here is a group 0 of a type other than VERTEX, SEQEND and ATTRIB;
// no cut comes after the section's ENDSEC. Empty when no section is found.
std::vector<size_t> DxfEntityCuts(std::string_view Bytes, size_t PieceBytes, const std::vector<size_t>& Targets = {});

// The scan of the head of a file cut into pieces, up to its first cut, and
// later of its tail, from the ENDSEC that the last piece stopped at: the
// same scan the whole file gets, the pieces left out.
class TDxfSplitScan {
public:
    TDxfSplitScan(std::string_view Bytes, const String& FileName, TDxfRecords& Sink);
    ~TDxfSplitScan();
    // Scans the bytes before End, the first cut.
    TDxfPieceEnd Head(size_t End);
    // Counts in the kinds a piece did not read; LinesBefore lines come before the piece.
    void AddNotRead(const TDxfNotRead& Piece, int LinesBefore);
    // Scans from At, with Lines lines before it, to the end; returns what ScanDxf returns.
    std::vector<String> Tail(size_t At, int Lines);

private:
    struct TImpl;
    std::string_view FBytes;
    std::unique_ptr<TImpl> FImpl;
};

// Scans the piece of the ENTITIES section from the cut Begin to the cut End
// or, Last, to the section's ENDSEC; lines are counted from the piece's
// start, in the errors raised as in NotRead.
TDxfPieceEnd ScanDxfPiece(std::string_view Bytes, size_t Begin, size_t End, bool Last, const String& FileName,
                          TDxfRecords& Sink, TDxfNotRead& NotRead);

// Whether a record's type, as it stands in the file less its blanks, is
// Name. Compared at a length known when compiled: every record's type is
// held against a dozen names.
template <size_t N>
inline bool DxfTypeIs(std::string_view Type, const char (&Name)[N])
{
    return Type.size() == N - 1 && std::memcmp(Type.data(), Name, N - 1) == 0;
}

// The start of every reader error about FileName: "\"map.dxf\" line 12: ".
String DxfPlace(const String& FileName, int Line);
