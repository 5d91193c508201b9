#pragma once
// The record of a section line's segment. cad/ fills and draws it and the
// main window's processing reads it, so it lives in a leaf header of app/
// both see.

#include "platform/rtl/System.h"

// One segment of the section line, straight or bulged.
struct TSectionInfo {
    String Angle;              // bearing text of SectionAngle
    double SectionAngle = 0;   // azimuth of the chord, degrees clockwise from north
    double StartX = 0, StartY = 0;
    double EndX = 0, EndY = 0;
    double StartDist = 0;      // chainage of the start, metres
    double Bulge = 0;          // 0 for a straight segment
    double EndDist = 0;
};
