#pragma once
// The navigation bar's tests start what the bar stands on, in the program's
// order, and stop it again; GDI+ is offered unless a test withholds it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/controls/Forms.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/graphics/Graphics.h"
#include "platform/theme/Theme.h"
#include "platform/win/Kernel.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/Foundation.h"
#include "ui/navbar/NavBar.h"
#include "ui/navbar/dxGDIPlusAPI.h"

class NavBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared pictures come from the program folder of the build.
        SetProgramFolder(testsupport::ProgramDir());
        ResetWindowSystem();
        StartControls();
        unsetenv("LORVANE_THEME");
        StartThemeProvider();
        StartFoundation();
        StartNavBar();
    }
    void TearDown() override
    {
        StopNavBar();
        WithholdNothing();
        StopFoundation();
        StopThemeProvider();
        StopControls();
        ResetWindowSystem();
        SetProgramFolder(String());
    }

    // A bitmap to draw on, filled with AColor.
    static std::unique_ptr<TBitmap> Paper(int AWidth, int AHeight, TColor AColor = clWhite)
    {
        auto b = std::make_unique<TBitmap>();
        b->SetSize(AWidth, AHeight);
        b->GetCanvas()->GetBrush()->SetStyle(bsSolid);
        b->GetCanvas()->GetBrush()->SetColor(AColor);
        b->GetCanvas()->FillRect(TRect{0, 0, AWidth, AHeight});
        return b;
    }
    static COLORREF Px(TBitmap* B, int X, int Y) { return static_cast<COLORREF>(B->GetCanvas()->GetPixel(X, Y)); }
};
