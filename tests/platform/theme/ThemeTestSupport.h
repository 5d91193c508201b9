/*
 * Every test gets a reset window system, a registered window class and a started provider, and
 * teardown stops the provider before resetting the windows. Windows from TopLevel share one
 * procedure that appends to Heard in arrival order, so a test clears the list before the change it
 * measures. Surface works without the fixture: drawing goes in through dc() and At reads it back.
 */
#pragma once
// The provider's test fixture: a clean window system on the virtual clock,
// top-level windows that write down the broadcasts they hear, and a white
// surface with a DC over it whose pixels a test reads.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/theme/Theme.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        WNDCLASS wc;
        wc.lpszClassName = "ThemeTestWindow";
        // The lambda captures this, so no window of the class may outlive the fixture.
        wc.lpfnWndProc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_THEMECHANGED || m == WM_SYSCOLORCHANGE) Heard.emplace_back(h, m);
            return DefWindowProc(h, m, w, l);
        };
        ASSERT_NE(RegisterClass(wc), 0);
        // Must precede the start, which takes its initial state from this variable.
        unsetenv("LORVANE_THEME");
        StartThemeProvider();
    }
    void TearDown() override
    {
        // Also runs after a test that already stopped the provider.
        StopThemeProvider();
        unsetenv("LORVANE_THEME");
        ResetWindowSystem();
    }
    HWND TopLevel(DWORD style) { return CreateWindowEx(0, "ThemeTestWindow", "", style, 0, 0, 10, 10, nullptr); }
    static HTHEME Open(const wchar_t* classList) { return ThemeProvider::OpenThemeData(nullptr, classList); }

    std::vector<std::pair<HWND, UINT>> Heard;
};

// A white RGB surface with a DC over it.
class Surface {
public:
    Surface(int width, int height) : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height))
    {
        Clear();
        dc_ = CreateDCForSurface(surface_, POINT{}, nullptr);
    }
    ~Surface()
    {
        // The DC draws on the surface, so it goes first.
        DeleteDC(dc_);
        cairo_surface_destroy(surface_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return dc_; }
    void Clear()
    {
        cairo_t* cr = cairo_create(surface_);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    COLORREF At(int x, int y) const
    {
        cairo_surface_flush(surface_);
        // Stride counts bytes, so the row is found before the cast to 32-bit pixels.
        const auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
        // Cairo keeps red in the high byte, COLORREF in the low: 0x224A89 becomes RGB(34, 74,
        // 137).
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

private:
    cairo_surface_t* surface_;
    HDC dc_ = nullptr;
};
