#pragma once
// Thin owners of GDI+ brushes and graphics. They live in GDI+'s own memory,
// so they can be made only while GdiPlusAvailable; statuses are recorded,
// never raised.

#include "ui/navbar/dxGDIPlusAPI.h"

class TdxGPBase {
public:
    virtual ~TdxGPBase() = default;
    // std::bad_alloc when GDI+ is not available or has no memory.
    static void* operator new(size_t Size);
    static void operator delete(void* P);
};

class TdxGPBrush : public TdxGPBase {
public:
    TdxGPBrush(GpBrush* AHandle, GpStatus AStatus);
    ~TdxGPBrush() override;
    // A new brush owning a copy of this one's native brush.
    virtual TdxGPBrush* Clone();

    GpBrush* FBrushHandle = nullptr;
    GpStatus FLastStatus = Ok;
};

class TdxGPLinearGradientBrush : public TdxGPBrush {
public:
    // Tiled beyond R; AMode is the style's gradient mode, 0 to 3.
    TdxGPLinearGradientBrush(const GpRect& R, ARGB AColor1, ARGB AColor2, LinearGradientMode AMode);
};

class TdxGPGraphics : public TdxGPBase {
public:
    explicit TdxGPGraphics(HDC DC);
    ~TdxGPGraphics() override;
    void FillRectangle(TdxGPBrush* ABrush, const GpRect& R);

    GpGraphics* FGraphicsHandle = nullptr;
    GpStatus FLastStatus = Ok;
};
