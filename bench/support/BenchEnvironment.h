#pragma once
// The start-up every benchmark of controls makes before its first run: a
// fresh window system, the controls, then what the area measured needs
// (themes, foundation, its own classes), and a form to put controls on.

#include <initializer_list>

#include "platform/controls/Forms.h"
#include "platform/win/Window.h"

namespace benchsupport {

// The window system and the controls, then each of the area's start-ups in order.
inline void StartControlsWith(std::initializer_list<void (*)()> Starts)
{
    ResetWindowSystem();
    StartControls();
    for (void (*start)() : Starts) start();
}

// A form of the application at the top left corner; without a border its
// client area is the whole size asked for.
inline TForm* MakeForm(int Width, int Height, bool Borderless = true)
{
    auto* form = new TForm(Application);
    if (Borderless) form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, Width, Height);
    return form;
}

// The benchmark's environment, made at its first use and kept for the whole
// run: the controls in it live until the process ends.
template <typename TEnvironment>
TEnvironment& RunWide()
{
    static TEnvironment* env = new TEnvironment;
    return *env;
}

}  // namespace benchsupport
