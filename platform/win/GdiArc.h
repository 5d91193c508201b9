#pragma once
// Elliptical arcs drawn with the DC's pen, in the DC's arc direction.

#include "platform/win/WinTypes.h"

constexpr int AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2;

// Answers the direction it replaces; 0 for a DC that is not one or a
// direction that is neither.
int SetArcDirection(HDC dc, int direction);
int GetArcDirection(HDC dc);
// The part of the ellipse bounded by (left, top, right, bottom) between the
// rays from its centre through (xStart, yStart) and (xEnd, yEnd).
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
