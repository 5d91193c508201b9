#pragma once
// The colour a shown control has at one of its client points, read from its
// top-level window's surface as the presenter keeps it.

#include <cairo.h>

#include "platform/controls/Controls.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"

inline COLORREF ShownPixel(TWinControl* Control, int X, int Y)
{
    TWinControl* Top = Control;
    while (Top->GetParent()) Top = Top->GetParent();
    UpdateWindow(Top->GetHandle());
    const TPoint OnScreen = Control->ClientToScreen(Point(X, Y));
    RECT Window{};
    GetWindowRect(Top->GetHandle(), &Window);
    cairo_surface_t* Surface = GetWindowSurface(Top->GetHandle());
    cairo_surface_flush(Surface);
    const int Stride = cairo_image_surface_get_stride(Surface);
    const auto* Row =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(Surface) + (OnScreen.y - Window.top) * Stride);
    const uint32_t P = Row[OnScreen.x - Window.left];
    return RGB((P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF);
}
