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

class TStream;
// The bytes of Stream from its position to its end, for a reader that
// decodes them whole. EInvalidGraphic "<Kind> is not valid: a stream of N
// bytes" for an empty stream or one of 2 GB and more, EOutOfResources when
// they do not fit in memory.
std::string ReadGraphicBytes(TStream* Stream, const std::string& Kind);

// Little-endian fields of picture files.
inline uint32_t PictureU32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t PictureU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

class TBitmap;
// The bitmap as a PNG file; the pixels of its transparent colour, when it is
// transparent, become clear.
void SaveBitmapAsPng(TBitmap& Bitmap, TStream* Stream);
inline void PicturePut32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PicturePut16(std::string& s, uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
