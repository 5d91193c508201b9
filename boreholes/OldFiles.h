#pragma once
// The old exchange files, read into records: the borehole file ".zhu" and
// the older layout of the test-hole file ".dtd" (numbered readings, or a
// client-dataset data packet). Both are INI text; what they claim is bounded
// by what they hold, and a damaged file is refused with EReadError naming the
// file and the place.

#include <optional>
#include <vector>

#include "boreholes/DptScript.h"
#include "boreholes/LogScript.h"

class TCustomIniFile;

struct TBoreholeFile {
    TBoreholeHeader Header;
    std::vector<TStratumRow> Strata;
    std::vector<TCoreRunRow> CoreRuns;
    std::vector<TSptRow> Spt;
    std::vector<TSampleRow> Samples;
    std::vector<THydrologyRow> Hydrology;
};

// The detail rows of an older ".hdb" file, whose sections hold data packets
// (as XML) rather than table-stream images; their columns by position.
void ReadHdbPackets(TCustomIniFile& Ini, TBoreholeFile& File);

// A ".zhu" file: dates it lacks are Today; strata named "未知" unless the
// list of names is as long as the list of bottoms.
TBoreholeFile ReadZhuFile(TCustomIniFile& Ini, TDateTime Today, bool (*IsNumberText)(const String&));

struct TOldDptFile {
    TDptHole Hole;
    std::optional<String> Scale, TestType;   // unset for codes outside the known ones
    std::vector<TDptRow> Readings;           // L, Depth and N
};

// An older ".dtd" file (no version key). A data packet that is not XML is
// refused: only the XML form of the packet is known here.
TOldDptFile ReadOldDtdFile(TCustomIniFile& Ini, TDateTime Today);
