#pragma once
// The values of the settings windows, as records their rules work on, and
// the registry key they live under. The windows show and edit these records.

#include <memory>
#include <vector>

#include "platform/rtl/System.h"

class TMemoryStream;

// The registry key of the program's settings (under HKEY_LOCAL_MACHINE).
extern const char* const OptionsKey;

// The eleven display formats offered by the precision window ("0" .. ten decimals).
extern const char* const DisplayFormats[11];
// The nine scales offered by the plot wizard and the map-layer window.
extern const char* const ScaleTexts[9];

// The precision window: pick tolerance, same-point distance, display formats
// (indexes into DisplayFormats).
struct TSetJDValues {
    int spainHandPointAngle = 1;
    double spainFilterDist = 0.01;
    int comboxXY = 3;
    int comboxDist = 2;
    int comboxAngle = 0;
    int comboxH = 2;
    bool operator==(const TSetJDValues&) const = default;
};
// The values the window starts with: the registry's, else the defaults.
TSetJDValues ReadSetJDValues();
// Writes confirmed values to the registry (when the key opens).
void WriteSetJDValues(const TSetJDValues& Values);

// The point-picking precision the precision window's values choose: the
// display formats of the point table, the comparison tolerances they imply,
// and the tolerance of hand-picked points. The main window keeps the one in
// effect and hands it to those that format or compare the points.
struct TPointPrecision {
    String FormatXY, FormatH, FormatDist, FormatAngle;
    // The smallest step each format shows ("0.00" gives 0.01).
    double AngleResolution = 0, HResolution = 0, DistResolution = 0;
    // How far from the section line a hand-picked point may lie.
    double HandPointTolerance = 0;
};
// The precision the window's values choose; a format index out of range
// stands for the two-decimal format.
TPointPrecision PointPrecision(const TSetJDValues& Values);

// One layer of the map-layer window's tick lists.
struct TLayerTick {
    String Name;
    bool Checked = false;
};

// The map-layer window.
struct TSetplotLayerValues {
    String labCADInfo = "未知版本";
    String labFileName = "未知";
    double spinDistRevise = 1;
    double spinHightRevise = 0;
    int comboxSectionScale = 2;
    double edtStepH = 1;
    std::vector<TLayerTick> chklstSpecial, chklstSection, chklstRoad, chklstDgxLine;
    // In effect since the window last closed: the factor captured chainages
    // are multiplied by, the height added to captured elevations, and the
    // contour interval of the chosen map scale.
    double DistRevise = 1, HightRevise = 0;
    int ContourInterval = 1;
    // The window shows: the corrections come from the registry.
    void FormActivate();
    // The window closes: the contour interval and the corrections take effect.
    void FormClose();
    // The user picks a map scale: the interval shown follows it.
    void comboxSectionScaleClick();
    // Refuses a distance correction not above 0 ("错误的距离修正值").
    static bool spinDistReviseValid(double Value, String& ErrorText);
};

// The export window: one tick per point-grid column, and the separator.
struct TExportSetValues {
    std::vector<TLayerTick> checklistExportFields;
    int cmboxCH = 3;   // "TAB键"
    void FormCreate();
    // OK: an export needs at least one column; answers whether the window
    // may close (after telling the user when not).
    bool butOKClick() const;
    // The separator the choice stands for.
    char Separator() const;
};

// The plot wizard's controls.
struct TSetPlotValues {
    int comboxScaleX = 2;
    int comboxScaleY = 2;
    int spinAddDepth = 0;
    int spinDimTextSpaceL = 50;
    bool chkPlotZKRQD = true;
    bool chkPlotZKTest = true;
    bool chkPlotOverturn = false;
    bool chkPlotStake = false;
    String edtStratum = "178/20";
    double edtLeftStartStake = 0;
    bool edtLeftStartStakeEnabled = false;
    int rdoPlotStyle = 1;
    int edtAddStart = 0;
    int edtAddEnd = 0;
    bool chkCloseGuide = false;
};

// The plot settings of one section, as the wizard's values give them.
struct TRecSetPlotInfo {
    int ScaleXIndex = 0;
    int ScaleYIndex = 0;
    String ScaleX;
    String ScaleY;
    int AddDepth = 0;
    int DimTextSpaceL = 0;
    bool PlotZKRQD = false;
    bool PlotZKTest = false;
    bool PlotDT = false;
    bool PlotOverturn = false;
    bool PlotStake = false;
    int DipDirection = 0;
    int DipAngle = 0;
    double LeftStartStake = 0;
    int PlotStyle = 0;
    int AddStart = 0;
    int AddEnd = 0;
    bool operator==(const TRecSetPlotInfo&) const = default;
};

// The open section's plot settings and the image of the custom rows of the
// table under it: the wizard writes both, the section store saves and reads
// them with the section, and the plot draws by the settings.
struct TPlotSettings {
    TPlotSettings();
    ~TPlotSettings();
    TRecSetPlotInfo Info;
    std::unique_ptr<TMemoryStream> CustomTable;   // none until a project opens
};

// One column of the point grid, in the grid's order.
struct TPointColumn {
    const char* FieldName;
    const char* Caption;
    int Width;
    bool Visible;   // in the layout
};
extern const TPointColumn PointGridColumns[12];
constexpr int PointGridColumnCount = 12;
