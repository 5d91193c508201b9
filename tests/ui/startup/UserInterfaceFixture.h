#pragma once
// The fixture of the tests above the editors: a clean window system on the
// virtual clock, the controls and then the whole user interface started the
// way the program starts it, stopped again in reverse.

#include <cstdlib>

#include "tests/support/TestSupport.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/startup/UserInterface.h"

class UserInterfaceTest : public ControlUtilsTest {
protected:
    void SetUp() override
    {
        ControlUtilsTest::SetUp();
        unsetenv("LORVANE_THEME");
        // The program's pictures are beside the test program.
        SetProgramFolder(testsupport::ProgramDir());
        StartUserInterface();
    }
    void TearDown() override
    {
        SetIdleHandler(nullptr);
        StopUserInterface();
        SetProgramFolder(String());
        ControlUtilsTest::TearDown();
    }
};
