#pragma once
// What an X server shows of a window's client area, against the window's
// headless surface. Include it after the project's headers: the X headers
// define names that would clash with theirs.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>

#include "platform/win/Presenter.h"
#include "platform/win/Window.h"

namespace x11test {

// How many pixels of h's client area differ between the screen look shows
// and the headless picture; -1 while the screen cannot be read.
inline int ClientPixelsDiffering(Display* look, HWND h)
{
    cairo_surface_t* s = GetWindowSurface(h);
    if (!s) return -1;
    RECT wr, cr;
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    XImage* shot = XGetImage(look, DefaultRootWindow(look), o.x, o.y, static_cast<unsigned>(cr.Width()),
                             static_cast<unsigned>(cr.Height()), AllPlanes, ZPixmap);
    if (!shot) return -1;
    cairo_surface_flush(s);
    int differing = 0;
    for (int y = 0; y < cr.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                            (o.y - wr.top + y) * cairo_image_surface_get_stride(s));
        for (int x = 0; x < cr.Width(); ++x)
            if ((row[o.x - wr.left + x] & 0xFFFFFF) != (XGetPixel(shot, x, y) & 0xFFFFFF)) ++differing;
    }
    XDestroyImage(shot);
    return differing;
}

}  // namespace x11test
