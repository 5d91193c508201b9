#pragma once
// Direct access to the pixels of a 32-bit bitmap of the window system, for
// the graphics classes' own codecs and conversions (not for other folders).
// Each pixel is 0x00RRGGBB in native order: bytes B, G, R, X.

#include <cstdint>

#include "platform/win/Gdi.h"

// The unused byte is kept at 0xFF, as the drawing layer writes it.
constexpr uint32_t kOpaque = 0xFF000000u;

struct TPixelRows {
    uint8_t* Data = nullptr;
    int Stride = 0;
    int Width = 0;
    int Height = 0;
    cairo_surface_t* Surface = nullptr;

    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(Data + static_cast<long>(y) * Stride); }
    // Tells the drawing layer that the pixels were written directly.
    void Touched() const;
};

// Empty (Data nullptr) for nullptr or an unknown handle.
TPixelRows PixelRows(HBITMAP Bitmap);
