#pragma once
// The checks a borehole passes before its log is written, and the log's
// depth scale.

#include <vector>

#include "boreholes/LogScript.h"

// Drawing units per metre of depth for a log scale ("1:50" 20, "1:100" 10,
// "1:200" 5, "1:500" 2, "1:1000" 1); false for any other text.
bool LogScaleFactorOf(const String& Scale, double& Factor);

// A text split on single blanks: the hole structure (diameter, depth, ...),
// the layer lists of the exchange files.
std::vector<String> SplitOnBlanks(const String& Structure);

// What the checks found: an empty Message when the borehole may be drawn.
struct TBoreholeCheck {
    String Message;
    std::vector<String> Pairs;   // the hole structure split on single blanks
    double LogDepth = 0;         // the hole depth, once the structure ends there
    double ScaleFactor = 0;
};

// Runs the checks in order and stops at the first failure: the structure
// (present, diameters narrowing and depths growing downwards, ending at the
// hole depth within 1 cm), the core runs (core and sound core no longer than
// their run or each other, the last run at the hole depth), the strata (some,
// the last at the hole depth) and the scale. Numbers that are not numbers
// read as 0.
TBoreholeCheck CheckBorehole(const TBoreholeLog& Log);
