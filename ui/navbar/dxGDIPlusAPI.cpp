/*
 * Binds GDI+ at run time and converts colours and rectangles to its formats. One shared Binding
 * holds the module, the startup token and the resolved functions. GdiPlusAvailable triggers
 * GdipLoadLibrary, which resolves the names, fills the table handed out by GdipEntries and starts
 * GDI+; a failure on the way resets the binding. GdipUnloadLibrary undoes this, and after it the
 * table holds null pointers.
 */
#include "ui/navbar/dxGDIPlusAPI.h"

#include <array>

namespace {

// Every name the library must offer: the bar calls only some of them, but a
// library lacking any one is not the one the bar was written against.
constexpr std::array<const char*, 52> EntryNames = {
    "GdipAlloc", "GdipFree", "GdiplusStartup", "GdiplusShutdown", "GdipCloneBrush", "GdipDeleteBrush",
    "GdipGetBrushType", "GdipCreateSolidFill", "GdipSetSolidFillColor", "GdipGetSolidFillColor",
    "GdipCreateLineBrushFromRectI", "GdipGetLineRectI", "GdipSetLineColors", "GdipGetLineColors",
    "GdipSetLineWrapMode", "GdipGetLineWrapMode", "GdipCreateHatchBrush", "GdipGetHatchStyle",
    "GdipGetHatchForegroundColor", "GdipGetHatchBackgroundColor", "GdipCreatePen1", "GdipCreatePen2",
    "GdipClonePen", "GdipDeletePen", "GdipGetPenFillType", "GdipSetPenBrushFill", "GdipGetPenBrushFill",
    "GdipSetPenColor", "GdipGetPenColor", "GdipSetPenMode", "GdipGetPenMode", "GdipSetPenWidth",
    "GdipGetPenWidth", "GdipCreateFromHDC", "GdipDeleteGraphics", "GdipGetDC", "GdipReleaseDC",
    "GdipGraphicsClear", "GdipDrawLineI", "GdipFillRectangleI", "GdipDrawArcI", "GdipDrawBezierI",
    "GdipDrawRectangleI", "GdipDrawEllipseI", "GdipDrawPieI", "GdipDrawPolygonI", "GdipDrawCurve2I",
    "GdipDrawClosedCurve2I", "GdipFillPolygonI", "GdipFillEllipseI", "GdipFillPieI", "GdipFillClosedCurveI",
};

struct Binding {
    HMODULE Library = nullptr;
    bool Available = false;
    ULONG_PTR Token = 0;
    std::array<FARPROC, EntryNames.size()> Entries{};
    TdxGdipEntries Called;
    decltype(&gdiplus_flat::GdiplusStartup) Startup = nullptr;
    decltype(&gdiplus_flat::GdiplusShutdown) Shutdown = nullptr;
};

// Built on first use, so it does not depend on the order in which other files' static objects are
// constructed.
Binding& B()
{
    static Binding b;
    return b;
}

// Finds a resolved address by its position in EntryNames: "GdipFree" is at index 1 and gives
// Entries[1]. A name absent from that table gives nullptr, so a newly called function must be
// added there too.
template <typename F>
F Entry(const char* name)
{
    for (size_t i = 0; i < EntryNames.size(); ++i)
        if (std::string_view(EntryNames[i]) == name) return reinterpret_cast<F>(B().Entries[i]);
    return nullptr;
}

// Forgets a library that turned out unusable, so that the next try starts
// from a fresh load instead of piling up loads that are never given back.
void Forget()
{
    if (B().Library) FreeLibrary(B().Library);
    B().Library = nullptr;
    B().Available = false;
    B().Entries.fill(nullptr);
    B().Called = TdxGdipEntries{};
    B().Startup = nullptr;
    B().Shutdown = nullptr;
}

}  // namespace

FARPROC GdipLookupEntry(const char* Name)
{
    if (!B().Available) return nullptr;
    FARPROC p = GetProcAddress(B().Library, Name);
    // One missing name marks the whole binding unavailable. The loading loop relies on this and
    // tests the flag once at the end instead of each result.
    B().Available = p != nullptr;
    return p;
}

void GdipLoadLibrary()
{
    Binding& b = B();
    // Keeps GDI+ from being started twice, which would overwrite the token needed for shutdown.
    if (b.Available) return;
    b.Library = LoadLibrary("gdiplus.dll");
    b.Available = b.Library != nullptr;
    if (!b.Available) return;
    for (size_t i = 0; i < EntryNames.size(); ++i) b.Entries[i] = GdipLookupEntry(EntryNames[i]);
    if (!b.Available) {
        Forget();
        return;
    }
    b.Startup = Entry<decltype(b.Startup)>("GdiplusStartup");
    b.Shutdown = Entry<decltype(b.Shutdown)>("GdiplusShutdown");
    b.Called.Alloc = Entry<decltype(b.Called.Alloc)>("GdipAlloc");
    b.Called.Free = Entry<decltype(b.Called.Free)>("GdipFree");
    b.Called.CloneBrush = Entry<decltype(b.Called.CloneBrush)>("GdipCloneBrush");
    b.Called.DeleteBrush = Entry<decltype(b.Called.DeleteBrush)>("GdipDeleteBrush");
    b.Called.CreateLineBrushFromRectI =
        Entry<decltype(b.Called.CreateLineBrushFromRectI)>("GdipCreateLineBrushFromRectI");
    b.Called.CreateFromHDC = Entry<decltype(b.Called.CreateFromHDC)>("GdipCreateFromHDC");
    b.Called.DeleteGraphics = Entry<decltype(b.Called.DeleteGraphics)>("GdipDeleteGraphics");
    b.Called.FillRectangleI = Entry<decltype(b.Called.FillRectangleI)>("GdipFillRectangleI");
    GdiplusStartupInput input;   // version 1, no debug callback, background thread and codecs kept
    if (b.Startup(&b.Token, &input, nullptr) != Ok) Forget();
}

void GdipUnloadLibrary()
{
    Binding& b = B();
    // Shutdown must run while the module is still loaded, hence before Forget frees it.
    if (b.Available) b.Shutdown(b.Token);
    b.Token = 0;
    Forget();
}

// After a failure, each further call tries the load again.
bool GdiPlusAvailable()
{
    if (!B().Available) GdipLoadLibrary();
    return B().Available;
}

const TdxGdipEntries& GdipEntries()
{
    return B().Called;
}

// Each byte is widened before the shift, as a plain int would overflow for alpha values from 128
// up. Bytes 255, 18, 52, 86 give 0xFF123456.
ARGB ComposeArgb(BYTE Alpha, BYTE Red, BYTE Green, BYTE Blue)
{
    return (ARGB(Alpha) << 24) | (ARGB(Red) << 16) | (ARGB(Green) << 8) | ARGB(Blue);
}

// A COLORREF keeps red in its lowest byte, the reverse of GDI+, so the channels are swapped:
// 0x563412 with alpha 255 becomes 0xFF123456.
ARGB ColorToArgb(TColor AColor, BYTE Alpha)
{
    const auto c = static_cast<COLORREF>(AColor);
    return ComposeArgb(Alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

ARGB OpaqueArgb(TColor AColor)
{
    return ColorToArgb(AColor, 255);
}

// GDI+ wants a size instead of the far corner: (10, 20, 110, 50) becomes X 10, Y 20, width 100,
// height 30.
GpRect RectToGdipRect(const TRect& R)
{
    return GpRect{R.left, R.top, R.right - R.left, R.bottom - R.top};
}
