#pragma once
// Small picture files made in the test itself: BMP, PNG and JPEG bytes of a
// noisy image (noise keeps the compressed data from being trivially small),
// and the header fields a test rewrites to make a file claim another size.

#include <cairo.h>

#include <cstdint>
#include <string>

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Jpeg.h"

namespace picturefiles {

// A bitmap of width x height with pixels from a fixed sequence.
inline void Noise(TBitmap& b, int width, int height, uint32_t seed = 7)
{
    b.SetPixelFormat(pf24bit);
    b.SetSize(width, height);
    uint32_t v = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            v = v * 1664525u + 1013904223u;
            b.GetCanvas()->SetPixel(x, y, static_cast<TColor>((v >> 8) & 0xFFFFFF));
        }
}

inline std::string StreamBytes(TMemoryStream& s)
{
    return std::string(reinterpret_cast<const char*>(s.GetMemory()), static_cast<size_t>(s.GetSize()));
}

inline std::string BmpBytes(int width, int height, TPixelFormat format)
{
    TBitmap b;
    Noise(b, width, height);
    b.SetPixelFormat(format);
    TMemoryStream s;
    b.SaveToStream(&s);
    return StreamBytes(s);
}

inline std::string JpegBytes(int width, int height, int quality = 75)
{
    TBitmap b;
    Noise(b, width, height);
    TJPEGImage j;
    j.CompressionQuality = quality;
    j.Assign(&b);
    return j.GetData();
}

inline std::string PngBytes(int width, int height)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    uint32_t v = 11;
    for (int i = 0; i < cairo_image_surface_get_stride(s) / 4 * height; ++i) px[i] = (v = v * 1664525u + 1013904223u);
    cairo_surface_mark_dirty(s);
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

inline void PutBE(std::string& b, size_t at, uint32_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k) b[at + k] = static_cast<char>(v >> (8 * (bytes - 1 - k)));
}

// The JPEG with the size in its frame header replaced.
inline std::string JpegClaiming(std::string jpeg, uint32_t width, uint32_t height)
{
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (static_cast<uint8_t>(jpeg[i]) == 0xFF && (static_cast<uint8_t>(jpeg[i + 1]) & 0xFC) == 0xC0) {
            PutBE(jpeg, i + 5, height, 2);
            PutBE(jpeg, i + 7, width, 2);
            break;
        }
    return jpeg;
}

// The PNG with the size in its header chunk replaced (its checksum is left
// as it was: the size must be refused before the checksum is looked at).
inline std::string PngClaiming(std::string png, uint32_t width, uint32_t height)
{
    PutBE(png, 16, width, 4);
    PutBE(png, 20, height, 4);
    return png;
}

}  // namespace picturefiles
