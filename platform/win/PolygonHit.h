#pragma once
// Whether one pixel lies in a polygon's region, answered without making the
// region: the answer PtInRegion gives for the region CreatePolygonRgn makes
// of the same points (pixels whose centres lie inside, by the fill mode).
// Hit tests over many shaped figures ask this instead of building regions.

#include "platform/win/WinTypes.h"

BOOL PtInPolygon(const POINT* points, int count, int fillMode, int x, int y);
