/*
 * Gives graphics tests drawing targets whose pixels can be read exactly, and owners that free
 * handles when a test leaves its scope. Tests draw through a Canvas's DC, while its own reads and
 * fills go straight to the surface memory, so they flush cairo first and mark the surface dirty
 * after writing. MemoryDC pairs a DC with a filled bitmap, and the stream operators let failed
 * comparisons print their values.
 */
#pragma once
// A small canvas for graphics tests: an RGB24 surface with a DC over it,
// filled white, and exact pixel reads.

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Gdi.h"

namespace gditest {

class Canvas {
public:
    // The fill writes to the surface itself, so the whole of it turns white even when the DC is
    // given a clip.
    Canvas(int width, int height, POINT origin = {}, HRGN clip = nullptr)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height))
    {
        Clear(RGB(255, 255, 255));
        dc_ = CreateDCForSurface(surface_, origin, clip);
    }
    ~Canvas()
    {
        // The DC draws on the surface, so it goes first.
        DeleteDC(dc_);
        cairo_surface_destroy(surface_);
    }
    // A copy would free the same DC and surface a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    cairo_surface_t* surface() const { return surface_; }

    void Clear(COLORREF c)
    {
        cairo_surface_flush(surface_);
        auto* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_));
        // The stride is in bytes and a pixel takes four, so this counts whole rows, padding
        // included.
        int n = cairo_image_surface_get_stride(surface_) / 4 * cairo_image_surface_get_height(surface_);
        // COLORREF keeps red in its low byte, while cairo's RGB24 keeps blue there, so the
        // channels are repacked: RGB(1, 2, 3) is 0x030201 and is stored as 0xFF010203.
        uint32_t v = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        for (int i = 0; i < n; ++i) d[i] = v;
        cairo_surface_mark_dirty(surface_);
    }

    // The colour of a surface pixel, whatever the DC's origin and clip.
    COLORREF At(int x, int y) const
    {
        cairo_surface_flush(surface_);
        auto* d = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_));
        uint32_t v = d[y * (cairo_image_surface_get_stride(surface_) / 4) + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

    // Counts the pixels of the surface that differ from c.
    int CountNot(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < cairo_image_surface_get_height(surface_); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(surface_); ++x) n += At(x, y) != c;
        return n;
    }

    // The box of the pixels that differ from c ((0,0,0,0) when none).
    RECT InkBox(COLORREF c) const
    {
        // Starts inside out, so the first differing pixel sets every side. Right and bottom are
        // exclusive: a lone pixel at (3,5) gives (3,5,4,6).
        RECT b{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        bool any = false;
        for (int y = 0; y < cairo_image_surface_get_height(surface_); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(surface_); ++x)
                if (At(x, y) != c) {
                    any = true;
                    b.left = std::min<LONG>(b.left, x);
                    b.top = std::min<LONG>(b.top, y);
                    b.right = std::max<LONG>(b.right, x + 1);
                    b.bottom = std::max<LONG>(b.bottom, y + 1);
                }
        return any ? b : RECT{};
    }

    void SavePng(const std::string& path) const { cairo_surface_write_to_png(surface_, path.c_str()); }

private:
    cairo_surface_t* surface_;
    HDC dc_;
};

// Owns a graphics object for the length of a test.
class Obj {
public:
    // Takes over the handle, so the test must not delete it as well.
    explicit Obj(HGDIOBJ h) : h_(h) {}
    ~Obj() { DeleteObject(h_); }
    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;
    // Lets an Obj be passed where a plain handle is wanted; ownership stays here.
    operator HGDIOBJ() const { return h_; }
private:
    HGDIOBJ h_;
};

inline constexpr COLORREF White = RGB(255, 255, 255);
inline constexpr COLORREF Black = RGB(0, 0, 0);
inline constexpr COLORREF Red = RGB(255, 0, 0);
inline constexpr COLORREF Green = RGB(0, 255, 0);
inline constexpr COLORREF Blue = RGB(0, 0, 255);
inline constexpr COLORREF Yellow = RGB(255, 255, 0);
inline constexpr COLORREF Magenta = RGB(255, 0, 255);

struct Px {
    int x, y;
    COLORREF c;
};

inline void ExpectPixels(const Canvas& c, const std::vector<Px>& pixels)
{
    // EXPECT_EQ carries on after a mismatch, so one run reports every wrong pixel.
    for (const Px& p : pixels) EXPECT_EQ(c.At(p.x, p.y), p.c) << "pixel " << p.x << "," << p.y;
}

// A memory DC with a bitmap of its own, freed with the object.
class MemoryDC {
public:
    MemoryDC(int w, int h, COLORREF fill, int bpp = 32)
        : dc_(CreateCompatibleDC(nullptr)), bmp_(CreateBitmap(w, h, 1, bpp, nullptr))
    {
        // The DC's first bitmap is remembered so that the destructor can put it back.
        old_ = SelectObject(dc_, bmp_);
        Obj brush(CreateSolidBrush(fill));
        RECT r{0, 0, w, h};
        FillRect(dc_, &r, brush);
    }
    ~MemoryDC()
    {
        // Deselecting comes first, so the bitmap is no longer in use when it is deleted.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bmp_);
    }
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bmp_; }
private:
    HDC dc_;
    HBITMAP bmp_;
    HGDIOBJ old_;
};

}  // namespace gditest

inline std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
inline std::ostream& operator<<(std::ostream& os, const POINT& p) { return os << "(" << p.x << "," << p.y << ")"; }
