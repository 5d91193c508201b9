#pragma once
// The older editors' tests: a clean window system on the virtual clock with
// the editors' module started, and a form to put editors on.

#include <gtest/gtest.h>

#include "platform/controls/Forms.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "ui/extra/oldedit/dxEditStyles.h"

class OldEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        StartOldEditors();
        form = new TForm(Application);
    }
    void TearDown() override
    {
        delete form;
        StopOldEditors();
        StopControls();
        ResetWindowSystem();
    }
    TForm* form = nullptr;
};
