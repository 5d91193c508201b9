#pragma once
// A clean window system on the virtual clock with the platform and the
// control utilities started, a shown form to work in, and the reports that
// reach the application's exception handler.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Theme.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/cxControlUtils.h"

class ControlUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        Application->OnException = [this](TObject*, const Exception& E) { Reported.push_back(E.Message); };
        StartControlUtilities();
    }
    void TearDown() override
    {
        StopControlUtilities();
        WithholdNothing();
        StopControls();
        ResetWindowSystem();
    }
    // A form shown at (100, 100) with a 300 x 200 client area.
    TForm* ShowForm()
    {
        auto* form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(100, 100, 300, 200);
        form->Show();
        ProcessPendingMessages();
        return form;
    }
    static void MoveMouse(int x, int y)
    {
        Input::MouseMove(Point(x, y));
        ProcessPendingMessages();
    }

    std::vector<String> Reported;
};

// As above, with the theme provider (blue style) and the whole foundation
// started, for the controls that draw through the look-and-feel painters
// (with the program's pictures beside the test program).
class FoundationControlTest : public ControlUtilsTest {
protected:
    void SetUp() override
    {
        ControlUtilsTest::SetUp();
        unsetenv("LORVANE_THEME");
        SetProgramFolder(testsupport::ProgramDir());
        StartThemeProvider();
        StartFoundation();
    }
    void TearDown() override
    {
        SetIdleHandler(nullptr);
        StopFoundation();
        StopThemeProvider();
        SetProgramFolder(String());
        ControlUtilsTest::TearDown();
    }
};
