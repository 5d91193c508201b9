#pragma once
// Direct access to the pixels of a 32-bit bitmap of the window system, for
// the graphics classes' own codecs and conversions (not for other folders).
// Each pixel is 0x00RRGGBB in native order: bytes B, G, R, X.

#include <cstdint>
#include <string>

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

// What a picture file may claim, whatever its header says: at most 32,767
// pixels a side (the largest surface the drawing layer makes) and at most
// 2^26 pixels in all (256 MB of pixels). A file beyond either is refused
// before anything is allocated for it.
constexpr int64_t kMaxPictureSide = 32767;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;

// The reason a picture of width x height may not be read ("" when it may).
std::string PictureSizeFault(int64_t Width, int64_t Height);
