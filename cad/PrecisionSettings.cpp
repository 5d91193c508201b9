// The point-picking precision: display formats of the point table, the
// comparison tolerances they imply, and the tolerance of hand-picked points.
#include "cad/PrecisionSettings.h"

#include "app/Settings.h"
#include "app/Shared.h"

namespace {

// The smallest step a format shows: "0.00" gives 0.01.
double Resolution(const String& Format)
{
    if (Format.empty()) return 0;
    return TextToFloatOrZero(Format.substr(0, Format.size() - 1) + "1");
}

const char* FormatAt(int Index)
{
    return Index >= 0 && Index < 11 ? DisplayFormats[Index] : DisplayFormats[2];
}

}  // namespace

TPointPrecision PointPrecision(const TSetJDValues& Values)
{
    TPointPrecision p;
    p.FormatXY = FormatAt(Values.comboxXY);
    p.FormatH = FormatAt(Values.comboxH);
    p.FormatDist = FormatAt(Values.comboxDist);
    p.FormatAngle = FormatAt(Values.comboxAngle);
    p.AngleResolution = Resolution(p.FormatAngle);
    p.HResolution = Resolution(p.FormatH);
    p.DistResolution = Resolution(p.FormatDist);
    p.HandPointTolerance = Values.spainHandPointAngle;
    return p;
}
