#pragma once
// The bar's binding to GDI+: "gdiplus.dll" is looked up by name on first
// use, never linked, so the bar starts and draws where it is missing (plain
// GDI then, without transparency).

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/Kernel.h"

// Loads the library when it is not available yet; every drawing path that
// could use GDI+ asks this first.
bool GdiPlusAvailable();
void GdipLoadLibrary();
void GdipUnloadLibrary();
// nullptr, without asking the module, once a lookup has failed.
FARPROC GdipLookupEntry(const char* Name);

// GDI+ colours keep alpha, red, green and blue from the top byte down.
ARGB ComposeArgb(BYTE Alpha, BYTE Red, BYTE Green, BYTE Blue);
// AColor must be a plain RGB value, not a system colour reference.
ARGB ColorToArgb(TColor AColor, BYTE Alpha);
ARGB OpaqueArgb(TColor AColor);
GpRect RectToGdipRect(const TRect& R);

// The entry points the bar calls, valid while GdiPlusAvailable.
struct TdxGdipEntries {
    decltype(&gdiplus_flat::GdipAlloc) Alloc = nullptr;
    decltype(&gdiplus_flat::GdipFree) Free = nullptr;
    decltype(&gdiplus_flat::GdipCloneBrush) CloneBrush = nullptr;
    decltype(&gdiplus_flat::GdipDeleteBrush) DeleteBrush = nullptr;
    decltype(&gdiplus_flat::GdipCreateLineBrushFromRectI) CreateLineBrushFromRectI = nullptr;
    decltype(&gdiplus_flat::GdipCreateFromHDC) CreateFromHDC = nullptr;
    decltype(&gdiplus_flat::GdipDeleteGraphics) DeleteGraphics = nullptr;
    decltype(&gdiplus_flat::GdipFillRectangleI) FillRectangleI = nullptr;
};
const TdxGdipEntries& GdipEntries();
