#pragma once
// The drawing as dxflib reads it: the way drawings were read before the
// reader of platform/cadhost/CadDxfLoad.cpp, kept out of the program for the
// tests and the benchmarks to compare that reader against. It reads after
// the same checking scan, so both readers see the same checked records and
// must make the same drawing of them, or refuse the same file.

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

class TCadDrawing;

// Reads FileName as LoadDxf does (the same errors, the same notes), through dxflib.
std::unique_ptr<TCadDrawing> LoadDxfWithDxflib(const String& FileName, std::vector<String>* Notes = nullptr);

// The checked records as the text dxflib reads, one line each for code and value.
struct TDxfFeed {
    std::string Text;              // the groups dxflib reads
    std::vector<int> Lines;        // per group fed: the line of its code in the file
    std::vector<String> NotRead;   // one note per kind of entity the drawing does not hold
};

// Scans Bytes as ScanDxf does and writes what it hands on as dxflib's feed.
TDxfFeed ScanDxfFeed(const std::string& Bytes, const String& FileName);

// The record type a HATCH is fed under: dxflib skips it, the reader reads its groups.
constexpr const char* kDxfHatchRecord = "LORVANE_HATCH";
