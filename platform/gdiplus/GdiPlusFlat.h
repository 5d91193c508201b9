/*
 * Gives callers the handles, value types and signatures they need to draw through "gdiplus.dll"
 * without linking to it. The calls build on each other: GdiplusStartup hands out a token, create
 * calls hand out brushes, pens and graphics, drawing calls combine a graphics with a pen or a
 * brush, and the delete calls and GdiplusShutdown undo this in reverse. Since the return value is
 * taken by the status, results come back through pointer parameters. StartGdiPlusProvider has to
 * run before the module is looked up, and StopGdiPlusProvider after its last use, because it frees
 * what is still alive.
 */
#pragma once
// The flat interface of the GDI+ stand-in, as "gdiplus.dll" offers it. The
// program never calls these by name: it binds them at run time through
// LoadLibrary/GetProcAddress (platform/win/Kernel.h), so that it also runs
// where the module is withheld. This header gives the binding its types.
//
// Gradient fills, brushes and graphics over a DC are real (on cairo); every
// other entry point answers NotImplemented. Nothing raises: each call answers
// a status, and bad handles or parameters answer InvalidParameter without
// drawing.

#include <cstddef>
#include <cstdint>

#include "platform/win/WinTypes.h"

using GpStatus = int;
// Success is zero, so a status must be compared with Ok: used as a plain truth value it would read
// the wrong way round.
constexpr GpStatus Ok = 0;
constexpr GpStatus GenericError = 1;
constexpr GpStatus InvalidParameter = 2;
constexpr GpStatus OutOfMemory = 3;
constexpr GpStatus NotImplemented = 6;
constexpr GpStatus UnsupportedGdiplusVersion = 17;
constexpr GpStatus GdiplusNotInitialized = 18;

using ARGB = uint32_t;
using REAL = float;
using GpBrushType = int;
using GpWrapMode = int;
using GpHatchStyle = int;
using GpUnit = int;
using GpPenType = int;
using GpPenAlignment = int;
using GpFillMode = int;
using LinearGradientMode = int;

constexpr LinearGradientMode LinearGradientModeHorizontal = 0;
constexpr LinearGradientMode LinearGradientModeVertical = 1;
constexpr LinearGradientMode LinearGradientModeForwardDiagonal = 2;
constexpr LinearGradientMode LinearGradientModeBackwardDiagonal = 3;
constexpr GpWrapMode WrapModeTile = 0;
constexpr GpBrushType BrushTypeLinearGradient = 4;

// Position and extent, unlike the corner pairs of a RECT: the area from (10, 10) to (30, 50) is X
// 10, Y 10, Width 20, Height 40.
struct GpRect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
};
struct GpPoint {
    INT X = 0, Y = 0;
};

// Opaque handles.
struct GpBrush;
// To the compiler these types are unrelated and incomplete, so a GpSolidFill* needs an explicit
// cast before it can go to a call that takes GpBrush*, such as GdipDeleteBrush.
struct GpSolidFill;
struct GpLineGradient;
struct GpHatch;
struct GpPen;
struct GpGraphics;

using DebugEventProc = void (*)(int level, char* message);
// The defaults make a plain GdiplusStartupInput a valid request for version 1 without a debug
// callback; only unusual callers need to fill in fields.
struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

namespace gdiplus_flat {

// Memory from GdipAlloc goes back through GdipFree, not through delete or free, as the module may
// use another heap.
void* GdipAlloc(size_t size);
void GdipFree(void* ptr);
// The token written here is what GdiplusShutdown takes later, so the caller has to keep it for as
// long as it draws.
GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// A clone is a handle of its own: both it and the source need their own GdipDeleteBrush.
GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone);
GpStatus GdipDeleteBrush(GpBrush* brush);
GpStatus GdipGetBrushType(GpBrush* brush, GpBrushType* type);
// ARGB has alpha in the top byte and red above blue, so opaque red is 0xFFFF0000. A COLORREF holds
// red in the lowest byte and no alpha; passed unconverted, its red 0x000000FF would mean a fully
// transparent blue.
GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, LinearGradientMode mode,
                                      GpWrapMode wrapMode, GpLineGradient** brush);
GpStatus GdipGetLineRectI(GpLineGradient* brush, GpRect* rect);
GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2);
// Writes two values, the start and the end colour, so colors must point to room for two ARGB.
GpStatus GdipGetLineColors(GpLineGradient* brush, ARGB* colors);
GpStatus GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode);
GpStatus GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapMode);
GpStatus GdipCreateHatchBrush(GpHatchStyle style, ARGB foreColor, ARGB backColor, GpHatch** brush);
GpStatus GdipGetHatchStyle(GpHatch* brush, GpHatchStyle* style);
GpStatus GdipGetHatchForegroundColor(GpHatch* brush, ARGB* color);
GpStatus GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* color);

// Check the status before using the new pen: on a failure the out-parameter cannot be relied on to
// hold a handle.
GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipClonePen(GpPen* pen, GpPen** clone);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipGetPenFillType(GpPen* pen, GpPenType* type);
GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);
GpStatus GdipGetPenBrushFill(GpPen* pen, GpBrush** brush);
GpStatus GdipSetPenColor(GpPen* pen, ARGB color);
GpStatus GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus GdipSetPenMode(GpPen* pen, GpPenAlignment alignment);
GpStatus GdipGetPenMode(GpPen* pen, GpPenAlignment* alignment);
GpStatus GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus GdipGetPenWidth(GpPen* pen, REAL* width);

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
// Each DC obtained here is given back with GdipReleaseDC on the same graphics before drawing goes
// on.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* dc);
GpStatus GdipReleaseDC(GpGraphics* graphics, HDC dc);
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
// Angles are in degrees, clockwise from the x axis, and the rectangle bounds the whole ellipse of
// which the arc is a part.
GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle);
GpStatus GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4,
                         INT y4);
GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
GpStatus GdipDrawPieI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle);
// The count is in points, not in bytes or coordinates.
GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count);
GpStatus GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count, REAL tension);
GpStatus GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count, REAL tension);
GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count,
                          GpFillMode fillMode);
GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
GpStatus GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle);
GpStatus GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count);

}  // namespace gdiplus_flat

// Offers "gdiplus.dll" with its 52 entry points; called once at program start.
void StartGdiPlusProvider();
// Withdraws the module and frees whatever graphics and brushes are left.
void StopGdiPlusProvider();
