#pragma once
// The point-picking precision: the display formats of the point table chosen
// in the precision window, the comparison tolerances they imply, and the
// tolerance of hand-picked points.

#include "platform/rtl/System.h"

struct TSetJDValues;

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
