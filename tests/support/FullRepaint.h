#pragma once
// Whether a top-level window shows, after a step, what a full repaint of the
// same state shows, every pixel of it painted. Paint left from before (a
// page's header after the page changed, a scroll bar that went) and a band
// nobody paints both differ.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"

namespace testsupport {

inline std::vector<uint32_t> WindowPixels(HWND Top)
{
    std::vector<uint32_t> out;
    cairo_surface_t* s = GetWindowSurface(Top);
    if (!s) return out;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    out.reserve(size_t(w) * h + 1);
    out.push_back(uint32_t(w));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        out.insert(out.end(), row, row + w);
    }
    return out;
}

// Compares the window's pixels now with those a repaint of every part of it
// gives; on a difference names the rectangle the differing pixels lie in
// (window coordinates), and with LORVANE_REPAINT_PNG set writes both
// pictures there (name.shown.png, name.full.png).
inline ::testing::AssertionResult ShowsWhatAFullRepaintShows(HWND Top, const char* Step = "")
{
    ProcessPendingMessages();
    const std::vector<uint32_t> shown = WindowPixels(Top);
    const char* png = std::getenv("LORVANE_REPAINT_PNG");
    if (png) SaveWindowToPng(Top, std::string(png) + "/" + Step + ".shown.png");
    // A part the repaint leaves alone keeps this colour, which no window
    // paints: on a screen it would show whatever lay there before.
    if (cairo_surface_t* s = GetWindowSurface(Top)) {
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 0, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s);
    }
    RedrawWindow(Top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ProcessPendingMessages();
    const std::vector<uint32_t> full = WindowPixels(Top);
    if (png) SaveWindowToPng(Top, std::string(png) + "/" + Step + ".full.png");
    if (shown.empty() || shown.size() != full.size()) return ::testing::AssertionFailure() << Step << ": no pixels to compare";
    const int w = int(shown[0]);
    int n = 0, left = w, top = 1 << 30, right = -1, bottom = -1;
    for (size_t i = 1; i < shown.size(); ++i) {
        if (shown[i] == full[i]) continue;
        ++n;
        const int x = int((i - 1) % w), y = int((i - 1) / w);
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    if (n == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Step << ": " << n << " pixels differ from a full repaint, within (" << left
                                         << "," << top << ")-(" << right << "," << bottom << ")";
}

}  // namespace testsupport
