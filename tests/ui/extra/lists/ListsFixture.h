#pragma once
// The list controls' tests: a clean window system on the virtual clock with
// the theme module offered (switched per test between absent and styled).

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls/Forms.h"
#include "platform/theme/Theme.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

class ListControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        unsetenv("LORVANE_THEME");
        StartThemeProvider();
        SetThemeProviderState(TThemeProviderState::Absent);
    }
    void TearDown() override
    {
        StopThemeProvider();
        SetSysColorScheme(ClassicSysColorScheme());
        StopControls();
        ResetWindowSystem();
    }
    static void Type(const String& text)
    {
        Input::Type(text);
        ProcessPendingMessages();
    }
};
