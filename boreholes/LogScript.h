#pragma once
// The borehole-log scripts: the drawing program's command lines that draw a
// borehole's engineering-geology columnar section on a frame template, after
// the SL73.2-95 or the DL/T 5127-2001 layout. Built from plain records, so
// that the same builder serves the command and its tests.

#include <vector>

#include "platform/rtl/System.h"

struct TBoreholeHeader {
    String ZKNumber;
    double Altitude = 0;
    double Depth = 0;
    String Scale;
    String PlotNumber;
    TDateTime BeginDate = 0, FinishDate = 0;
    String Structure;
    String Location, Coordinate, Kinds, Angle, Groundwater;
    TDateTime ObservationDate = 0;
    bool HaveRock = false;
    double Bedrock = 0, XXX = 0, XX = 0, X = 0;
};

struct TStratumRow {
    String DHinfo;
    double FCdepth = 0;
    String FCName;
    double DepthSpace = 0;
    String Text;
};

struct TCoreRunRow {
    double Depth = 0, DrillCoreLength = 0, RQDLength = 0;
};

struct TSptRow {
    double Depth = 0;
    int N635 = 0;
};

struct TSampleRow {
    double Depth = 0;
    String Kinds;
};

struct THydrologyRow {
    double BeginDepth = 0, FinishDepth = 0;
    String K, Kinds;
};

// The project texts of the header and title block.
struct TLogWorkInfo {
    String ProjectName, HeaderText2, HeaderText3, TitleText1, TitleText2, TitleText3;
};

// Everything one log is drawn from. Strata, core runs and tests come in
// depth order; samples and hydrological tests in their query order.
struct TBoreholeLog {
    TBoreholeHeader Header;
    std::vector<TStratumRow> Strata;
    std::vector<TCoreRunRow> CoreRuns;
    std::vector<TSptRow> Spt;
    std::vector<TSampleRow> Samples;
    std::vector<THydrologyRow> Hydrology;
    TLogWorkInfo WorkInfo;
    std::vector<String> RockSoilNames;   // the names that have a hatch pattern
    String AppPath;                      // the program folder, with its trailing '/'
    String WorkDir;                      // the project folder, without one
    double ScaleFactor = 0;              // drawing units per metre of depth
    double LogDepth = 0;                 // the hole depth the checks accepted
    // Whether a water-level text is a depth (the program's number test).
    bool (*IsNumberText)(const String& Text) = nullptr;
};

enum class TLogLayout { SL, DL };

// Builds the script's lines. Stretch is 0 for a log that fits its frame,
// else the column length in drawing units. Pairs is the hole structure split
// on single blanks (diameter, depth, ...); its diameters are replaced by the
// half-widths the strata step reads. Answers the failing step's message (and
// leaves Lines empty), or "" on success.
String BuildLogScript(TLogLayout Layout, const TBoreholeLog& Log, int Stretch, std::vector<String>& Pairs,
                      std::vector<String>& Lines);

// The script file: the lines in the system code page, each ended by CR LF,
// written beside the target and renamed over it only when whole.
// EWriteError naming the file, or EConvertError for a text the code page
// cannot hold.
void SaveScriptFile(const std::vector<String>& Lines, const String& FileName);
