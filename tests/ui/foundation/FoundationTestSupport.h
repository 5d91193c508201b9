#pragma once
// A clean window system on the virtual clock with the platform started and the
// theme provider offered in the blue style; BindIn binds the theme module with
// the provider in another state. Everything is stopped again afterwards.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/theme/Theme.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Kernel.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/dxThemeManager.h"

// A system colour as the pixels show it under the scheme in force.
inline COLORREF Sys(TColor c) { return ColorToRGB(c); }

class ThemedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        unsetenv("LORVANE_THEME");
        StartThemeProvider();
    }
    void TearDown() override
    {
        StopThemeManager();
        StopThemeProvider();
        WithholdNothing();
        SetSysColorScheme(ClassicSysColorScheme());
        StopControls();
        ResetWindowSystem();
    }
    // Binds the theme module afresh with the provider in that state.
    static void BindIn(TThemeProviderState state)
    {
        StopThemeManager();
        SetThemeProviderState(state);
        StartThemeManager();
    }
};

// The same with the foundation's process-wide objects started (painters,
// palette listener, root look-and-feel).
// The program folder is the build's, where the program's pictures are.
class FoundationTest : public ThemedTest {
protected:
    void SetUp() override
    {
        ThemedTest::SetUp();
        SetProgramFolder(testsupport::ProgramDir());
        StartFoundation();
    }
    void TearDown() override
    {
        StopFoundation();
        SetProgramFolder(String());
        ThemedTest::TearDown();
    }
};

// A white bitmap to draw on through its DC, with its pixels read from memory.
class Surface {
public:
    Surface(int width, int height)
    {
        Bitmap.SetPixelFormat(pf32bit);
        Bitmap.SetSize(width, height);
        Bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
        Bitmap.GetCanvas()->FillRect(TRect{0, 0, width, height});
    }
    HDC dc() { return Bitmap.GetCanvas()->GetHandle(); }
    COLORREF At(int x, int y)
    {
        const uint8_t* p = Bitmap.ScanLine(y) + 4 * x;
        return RGB(p[2], p[1], p[0]);
    }
    // How many pixels differ from c.
    int CountNot(COLORREF c)
    {
        int n = 0;
        for (int y = 0; y < Bitmap.GetHeight(); ++y)
            for (int x = 0; x < Bitmap.GetWidth(); ++x) n += At(x, y) != c;
        return n;
    }

    TBitmap Bitmap;
};
