#pragma once
// The section drawing: what it is drawn from, gathered from the project
// before the first entity is made, and the few drawing calls every step
// uses. The steps draw into a new drawing through automation by member name.

#include <map>
#include <vector>

#include "app/SectionTypes.h"
#include "app/Settings.h"
#include "app/Shared.h"
#include "boreholes/LogScript.h"
#include "platform/ole/Variant.h"
#include "section/SectionPoint.h"

// One custom row of the bottom table.
struct TCustomRow {
    String Name;
    double Hight = 0;
    bool flagPlot = false;
};

// Everything the drawing reads, in drawing units where it says so.
struct TPlotData {
    TRecSetPlotInfo Settings;
    TPointPrecision Precision;           // the bearings' and attitudes' angle format
    String SectionName, SectionNumber;
    double FactorH = 10, FactorV = 10;   // drawing units per metre along and across
    int Base = 0;                        // the base elevation, at y = 0
    int Range = 0;                       // metres from the base to the rounded highest point
    double Total = 0;                    // chainage of the last row
    std::vector<TSectionPoint> Rows;     // the plot copy's rows, by chainage, then number
    std::vector<TSectionInfo> Segments;  // of the drawn section
    std::map<String, TBoreholeLog> Boreholes;   // by upper-cased number
    std::vector<TCustomRow> CustomRows;  // in table order

    double X(double Dist) const { return Dist * FactorH; }
    double Y(double H) const { return (H - Base) * FactorV; }
    double Width() const { return Total * FactorH; }
    // The borehole a memo names (numbers compare without regard to case); null when none.
    const TBoreholeLog* Borehole(const String& Memo) const;
    bool IsExploration(const TSectionPoint& Row) const
    {
        return Row.PointType == "钻孔位置" || Row.PointType == "探坑位置";
    }
};

// Text alignment codes.
enum TTextAlign {
    txCenter = 1, txRight = 2, txTopLeft = 6, txTopCenter = 7, txMiddleLeft = 9, txMiddleCenter = 10,
    txMiddleRight = 11, txBottomLeft = 12, txBottomCenter = 13, txBottomRight = 14
};

// The model space of one drawing and its current layer and style.
class TSectionSheet {
public:
    explicit TSectionSheet(const Variant& Document);

    Variant Document, ModelSpace;

    void SetLayer(const String& Name);
    void SetTextStyle(const String& Name);
    Variant Line(double X1, double Y1, double X2, double Y2);
    // A polyline through x, y pairs.
    Variant Polyline(const std::vector<double>& XY);
    // A text standing left on (X, Y).
    Variant Text(const String& Value, double X, double Y, double Height);
    // A text aligned at (X, Y) by the code Align.
    Variant Text(const String& Value, double X, double Y, double Height, TTextAlign Align);
    Variant Block(const String& Name, double X, double Y);
    static Variant Point(double X, double Y);
};

// The drawing steps above the bottom table: profile, points, boreholes,
// rulers, arrows, attitude, titles, crossing sections.
void DrawSectionProfile(TSectionSheet& Sheet, const TPlotData& Data);
// The bottom table and its frame.
void DrawSectionTable(TSectionSheet& Sheet, const TPlotData& Data);
// Every step, in order.
void DrawSection(TSectionSheet& Sheet, const TPlotData& Data);
// One borehole as a column whose axis is X, its top at Y unless its collar elevation is known.
void DrawBoreholeInSection(TSectionSheet& Sheet, const TPlotData& Data, const TBoreholeLog& Hole, double X, double Y);
// True when the whole text, blanks aside, is one number.
bool IsWholeNumber(const String& Text, double& Value);
// The base elevation below a value: multiples of 10 strictly below from 100 up,
// of 5 at or below under it (also below 0).
int RoundDownTick(int Value);
