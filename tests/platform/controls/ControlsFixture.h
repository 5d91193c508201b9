#pragma once
// A clean window system on the virtual clock, with Application and Screen,
// for every test of the control classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        StopControls();
        ResetWindowSystem();
    }

    // Clicks a control at a client point through its window's messages.
    static void ClickAt(TControl* c, int x, int y)
    {
        TWinControl* w = dynamic_cast<TWinControl*>(c);
        if (!w) {
            x += c->GetLeft();
            y += c->GetTop();
            w = c->GetParent();
        }
        PostMessage(w->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessage(w->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        ProcessPendingMessages();
    }
    static void Key(int vk)
    {
        Input::KeyPress(vk);
        ProcessPendingMessages();
    }
};

// A windowed control that remembers the CM_ notifications it receives.
class TRecorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<UINT> Seen;
    bool Saw(UINT msg) const { return std::find(Seen.begin(), Seen.end(), msg) != Seen.end(); }

protected:
    void Dispatch(TMessage& M) override
    {
        if (M.Msg >= CM_BASE && M.Msg < CN_BASE) Seen.push_back(M.Msg);
        TCustomControl::Dispatch(M);
    }
};
