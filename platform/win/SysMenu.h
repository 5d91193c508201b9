#pragma once
// The window menu of a top-level window, the one its frame offers: restore,
// move, size, minimise, maximise, a separator and close. A program may take
// commands out of a window's own copy; the window then refuses them.

#include "platform/win/Menu.h"
#include "platform/win/Window.h"

// The window's own copy of its menu, made at the first call; nullptr for a
// window without WS_SYSMENU. Revert throws the copy away and answers nullptr:
// the window offers every command again.
HMENU GetSystemMenu(HWND hwnd, bool Revert);

// Whether the window still offers the minimise, maximise or restore command
// that a WM_SYSCOMMAND names; every other command, and every command of a
// window whose menu was never asked for, is offered.
bool SystemMenuOffers(HWND hwnd, WPARAM command);

// Which of the size commands a top-level window's menu still holds. A
// window manager offers the user only those the window will carry out:
// the presenter is told whenever the window's own menu changes.
struct TFrameCommands {
    bool Minimize = true;
    bool Maximize = true;
    bool Restore = true;
    // All three are there.
    bool All() const { return Minimize && Maximize && Restore; }
};
TFrameCommands FrameCommandsOf(HWND top);
