#pragma once
// A clean window system on the virtual clock with the platform started and the
// theme provider offered in the blue style; BindIn binds the theme module with
// the provider in another state. Everything is stopped again afterwards.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls/Forms.h"
#include "platform/theme/Theme.h"
#include "platform/win/Kernel.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "ui/foundation/dxThemeManager.h"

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
