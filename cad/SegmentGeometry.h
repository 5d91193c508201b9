#pragma once
// Where a point lies along one segment of the section line, straight or
// bulged: bulged segments are followed along their arc, in the arc's own
// sense, also past a half circle.

#include "app/SectionTypes.h"

struct TSegmentProjection {
    double Along = 0;    // drawing units from the segment's start; negative behind it
    double Offset = 0;   // distance of the point from the segment's line or circle
};

TSegmentProjection ProjectOnSegment(const TSectionInfo& Segment, double X, double Y);
// The length of the segment in drawing units.
double SegmentLength(const TSectionInfo& Segment);
