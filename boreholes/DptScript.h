#pragma once
// What a penetration-test hole gives out: the curve script for the drawing
// program and the result workbook filled through the spreadsheet's members.

#include <vector>

#include "platform/rtl/System.h"

class Variant;

struct TDptHole {
    String DTNumber;
    double Altitude = 0;
    double Depth = 0;
    String Scale;
    TDateTime TestDate = 0;
    String Coordinate;
    double Groundwater = 0;
    String TestType;
    String FcInfo;
};

struct TDptRow {
    double L = 0;
    double Depth = 0;
    int N = 0;
    double A = 0;
    double caclN = 0;
    bool BeyondTable = false;   // A is the 0 of a reading beyond its correction table
};

// Drawing units per metre for a scale text such as "1:100": 1000 over the
// number after the first two characters; -1 for "1:0"; EConvertError when
// that is not a whole number.
double DptScaleFactor(const String& Scale);

// The curve script's lines: the frame template from AppPath (with its
// trailing '/'), depth labels, the step curve of the corrected counts, the
// water level and the layer lines of Bottoms. EConvertError for a scale or
// bottom that is not a number; EInvalidArgument without readings.
std::vector<String> DptCurveScript(const TDptHole& Hole, const std::vector<TDptRow>& Readings,
                                   const std::vector<String>& Bottoms, const String& AppPath,
                                   const String& ProjectName);

// Fills the result sheet (a workbook made from the result template): the
// title, one row per reading from row 4 with the rod length merged over each
// run of equal lengths, the note and signature rows, and per layer of Bottoms
// the merged statistics cells and their formulas. A layer's rows are the
// readings written here down to its bottom; a layer without readings merges
// nothing and gets no formulas. A reading beyond its correction table shows
// its corrected count marked, as the note explains, and the formulas leave
// its row out; a layer of such readings only gets no formulas.
void FillDptWorkbook(const Variant& Sheet, const TDptHole& Hole, const std::vector<TDptRow>& Readings,
                     const std::vector<String>& Bottoms);
