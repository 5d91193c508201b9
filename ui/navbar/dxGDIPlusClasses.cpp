/*
 * Wraps GDI+ brushes and graphics in objects that release their handles on destruction. Calls go
 * through the GdipEntries table, mostly without a null check, so GdiPlusAvailable must have
 * answered true before a brush or graphics is made. Drawing and creation failures are kept in
 * FLastStatus, not thrown.
 */
#include "ui/navbar/dxGDIPlusClasses.h"

#include <new>

// Throws bad_alloc when GDI+ is unavailable as well as when it has no memory left.
void* TdxGPBase::operator new(size_t Size)
{
    void* p = GdiPlusAvailable() ? GdipEntries().Alloc(Size) : nullptr;
    if (!p) throw std::bad_alloc();
    return p;
}

void TdxGPBase::operator delete(void* P)
{
    // Made only while available, and GDI+ stays available until the program ends.
    if (P && GdipEntries().Free) GdipEntries().Free(P);
}

TdxGPBrush::TdxGPBrush(GpBrush* AHandle, GpStatus AStatus) : FBrushHandle(AHandle), FLastStatus(AStatus) {}

TdxGPBrush::~TdxGPBrush()
{
    // The table is emptied on unload, so a brush destroyed after that skips the call.
    if (FBrushHandle && GdipEntries().DeleteBrush) GdipEntries().DeleteBrush(FBrushHandle);
}

TdxGPBrush* TdxGPBrush::Clone()
{
    GpBrush* copy = nullptr;
    GdipEntries().CloneBrush(FBrushHandle, &copy);
    return new TdxGPBrush(copy, FLastStatus);
}

namespace {
GpBrush* NewLineBrush(const GpRect& R, ARGB AColor1, ARGB AColor2, LinearGradientMode AMode, GpStatus& AStatus)
{
    GpLineGradient* handle = nullptr;
    AStatus = GdipEntries().CreateLineBrushFromRectI(&R, AColor1, AColor2, AMode, WrapModeTile, &handle);
    return reinterpret_cast<GpBrush*>(handle);
}
}  // namespace

TdxGPLinearGradientBrush::TdxGPLinearGradientBrush(const GpRect& R, ARGB AColor1, ARGB AColor2,
                                                   LinearGradientMode AMode)
    : TdxGPBrush(nullptr, Ok)
{
    FBrushHandle = NewLineBrush(R, AColor1, AColor2, AMode, FLastStatus);
}

TdxGPGraphics::TdxGPGraphics(HDC DC)
{
    FLastStatus = GdipEntries().CreateFromHDC(DC, &FGraphicsHandle);
}

TdxGPGraphics::~TdxGPGraphics()
{
    if (FGraphicsHandle && GdipEntries().DeleteGraphics) GdipEntries().DeleteGraphics(FGraphicsHandle);
}

void TdxGPGraphics::FillRectangle(TdxGPBrush* ABrush, const GpRect& R)
{
    const GpStatus s = GdipEntries().FillRectangleI(FGraphicsHandle, ABrush ? ABrush->FBrushHandle : nullptr, R.X,
                                                     R.Y, R.Width, R.Height);
    // A success does not clear an earlier failure, so one status check after several fills is
    // enough.
    if (s != Ok) FLastStatus = s;
}
