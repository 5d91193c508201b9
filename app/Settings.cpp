// The settings windows' rules and their registry values.
#include "app/Settings.h"

#include "app/Shared.h"
#include "platform/classes/Registry.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"

// Backs the settings windows with rules that need no window: what is stored, what an index stands
// for and what takes effect. Each routine that touches the registry opens the one settings key for
// itself and falls back to defaults or to the values already held. Format indexes pass from
// ReadSetJDValues through PointPrecision, which turns them into format texts and comparison steps.
// In the layer record the edited corrections stay apart from those in effect until FormClose
// copies them over.
const char* const OptionsKey = "Software\\Tarnwick\\Lorvane";

// The position equals the number of decimals, and it is the position that the registry stores, so
// reordering the list would change the meaning of saved settings.
const char* const DisplayFormats[11] = {"0",        "0.0",       "0.00",       "0.000",
                                        "0.0000",   "0.00000",   "0.000000",   "0.0000000",
                                        "0.00000000", "0.000000000", "0.0000000000"};

// FormClose and comboxSectionScaleClick look up contour intervals by position in this list; keep
// their tables in the same order.
const char* const ScaleTexts[9] = {"1:100", "1:200", "1:500", "1:1000", "1:2000", "1:5000", "1:10000", "1:20000", "1:50000"};

const TPointColumn PointGridColumns[12] = {
    {"ID", "点号", 47, true},          {"PointType", "点类型", 89, true},   {"X", "X坐标", 78, true},
    {"Y", "Y坐标", 78, true},          {"H", "H高程", 88, true},            {"SectionAngle", "方位角", 67, true},
    {"Angle", "剖面方向", 72, true},   {"Dist", "累距", 71, true},          {"Space", "间距", 0, false},
    {"Layer", "交线图层", 72, true},   {"ObjectType", "交线类型", 0, false}, {"Memo", "备注", 95, true},
};

namespace {

// A stored index, when it names one of Count items.
int IndexOr(TRegistry& Reg, const char* Name, int Default, int Count)
{
    // A stored number outside the list counts as absent: with Count 11, a stored 10 stands while
    // 11 or -1 gives Default.
    if (!Reg.ValueExists(Name)) return Default;
    const int v = Reg.ReadInteger(Name);
    return v >= 0 && v < Count ? v : Default;
}

}  // namespace

// Starts from the record's own initialisers, so the result is complete even when the key cannot be
// opened.
TSetJDValues ReadSetJDValues()
{
    TSetJDValues v;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(OptionsKey, true)) {
        if (reg.ValueExists("HandPointAngle")) v.spainHandPointAngle = reg.ReadInteger("HandPointAngle");
        if (reg.ValueExists("FilterDist")) v.spainFilterDist = reg.ReadFloat("FilterDist");
        v.comboxXY = IndexOr(reg, "comboxXY", 3, 11);
        v.comboxAngle = IndexOr(reg, "comboxAngle", 0, 11);
        v.comboxH = IndexOr(reg, "comboxH", 2, 11);
    }
    // The distance format is fixed.
    v.comboxDist = 2;
    return v;
}

void WriteSetJDValues(const TSetJDValues& v)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(OptionsKey, true)) return;
    reg.WriteInteger("HandPointAngle", v.spainHandPointAngle);
    reg.WriteFloat("FilterDist", v.spainFilterDist);
    reg.WriteInteger("comboxXY", v.comboxXY);
    reg.WriteInteger("comboxDist", v.comboxDist);
    reg.WriteInteger("comboxH", v.comboxH);
    reg.WriteInteger("comboxAngle", v.comboxAngle);
}

namespace {

// The smallest step a format shows: "0.00" gives 0.01.
double FormatResolution(const String& Format)
{
    // Guards the subtraction below, which would wrap around for an empty text.
    if (Format.empty()) return 0;
    // Swapping the last character for 1 also works without decimals: "0" becomes "1", a step of 1.
    return TextToFloatOrZero(Format.substr(0, Format.size() - 1) + "1");
}

const char* DisplayFormatAt(int Index)
{
    return Index >= 0 && Index < 11 ? DisplayFormats[Index] : DisplayFormats[2];
}

}  // namespace

TPointPrecision PointPrecision(const TSetJDValues& Values)
{
    TPointPrecision p;
    p.FormatXY = DisplayFormatAt(Values.comboxXY);
    p.FormatH = DisplayFormatAt(Values.comboxH);
    p.FormatDist = DisplayFormatAt(Values.comboxDist);
    p.FormatAngle = DisplayFormatAt(Values.comboxAngle);
    p.AngleResolution = FormatResolution(p.FormatAngle);
    p.HResolution = FormatResolution(p.FormatH);
    p.DistResolution = FormatResolution(p.FormatDist);
    p.HandPointTolerance = Values.spainHandPointAngle;
    return p;
}

void TSetplotLayerValues::FormActivate()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Without the key the corrections keep what they held; with the key but no stored value they
    // go back to 1 and 0.
    if (!reg.OpenKey(OptionsKey, true)) return;
    spinDistRevise = reg.ValueExists("spinDistRevise") ? reg.ReadFloat("spinDistRevise") : 1;
    spinHightRevise = reg.ValueExists("spinHightRevise") ? reg.ReadFloat("spinHightRevise") : 0;
}

void TSetplotLayerValues::FormClose()
{
    static const int intervals[9] = {1, 1, 1, 1, 2, 5, 10, 20, 50};
    // No selection (-1) gives 1; index 4, the scale 1:2000, gives 2.
    ContourInterval = comboxSectionScale >= 0 && comboxSectionScale < 9 ? intervals[comboxSectionScale] : 1;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(OptionsKey, true)) {
        reg.WriteFloat("spinDistRevise", spinDistRevise);
        reg.WriteFloat("spinHightRevise", spinHightRevise);
    }
    // Outside the registry branch, so the corrections take effect for this run even if they could
    // not be stored.
    DistRevise = spinDistRevise;
    HightRevise = spinHightRevise;
}

void TSetplotLayerValues::comboxSectionScaleClick()
{
    static const double steps[9] = {1, 1, 1, 1, 2, 5, 10, 20, 50};
    // Unlike FormClose, an index out of range leaves the interval as it was.
    if (comboxSectionScale >= 0 && comboxSectionScale < 9) edtStepH = steps[comboxSectionScale];
}

bool TSetplotLayerValues::spinDistReviseValid(double Value, String& ErrorText)
{
    if (Value > 0) return true;
    ErrorText = "错误的距离修正值";
    return false;
}

void TExportSetValues::FormCreate()
{
    checklistExportFields.clear();
    // Columns hidden in the grid are offered too, and all start ticked.
    for (const TPointColumn& c : PointGridColumns) checklistExportFields.push_back({c.Caption, true});
    cmboxCH = 3;
}

bool TExportSetValues::butOKClick() const
{
    for (const TLayerTick& field : checklistExportFields)
        if (field.Checked) return true;
    // Without a column the export's statement would select nothing and fail
    // with the database's words: the user hears ours instead, here.
    NoticeBox("没有选择要导出的数据，请至少在一项数据前打勾！", 'E');
    return false;
}

char TExportSetValues::Separator() const
{
    // The numbers are positions in the export window's separator list; 3 and no selection both end
    // in the tab.
    switch (cmboxCH) {
    case 0: return ',';
    case 1: return ';';
    case 2: return ' ';
    case 4: return '_';
    default: return '\t';
    }
}

// Defined here because the header only forward-declares TMemoryStream, and destroying the
// unique_ptr needs the complete type.
TPlotSettings::TPlotSettings() = default;
TPlotSettings::~TPlotSettings() = default;
