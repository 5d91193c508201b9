#include "app/ProgramStart.h"

#include "platform/cadhost/RemoteDispatch.h"
#include "platform/controls/Forms.h"
#include "platform/win/MessageQueue.h"
#include "ui/startup/UserInterface.h"

void StartProgramLibrary()
{
    StartControls();
    StartUserInterface();
    // A pick waits on the drawing program for as long as the person takes:
    // a window uncovered meanwhile must not stay empty.
    SetRemoteWaitHook(PaintWaitingWindows);
}

void StopProgramLibrary()
{
    SetRemoteWaitHook(nullptr);
    StopUserInterface();
    StopControls();
}

void PaintWaitingWindows()
{
    // Bounded: a handler that leaves its window invalid must not hold the wait.
    MSG m;
    for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++n) DispatchMessage(&m);
}
