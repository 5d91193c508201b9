#pragma once
// The records of a section line and of the points captured along it. cad/
// fills and draws them and the main window's processing reads the points, so
// they live in a leaf header of app/ both see.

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

// One point on its way into GetPoint; each field fills the column of its name.
struct TSectionData {
    String Handle, Layer, ObjectType, PointType;
    double X = 0, Y = 0, H = 0, SectionAngle = 0;
    String Angle;
    double Dist = 0, Space = 0;
};
