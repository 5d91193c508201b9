#include "app/ProgramStart.h"

#include "platform/cadhost/RemoteDispatch.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/MessageQueue.h"
#include "ui/startup/UserInterface.h"

void StartProgramLibrary()
{
    StartControls();
    // A folder that cannot start (a picture the program folder lacks) leaves
    // nothing started behind it: the folders before it are stopped by the
    // sequence itself, the controls here.
    auto stopControls = guard::on_failure([] { StopControls(); });
    StartUserInterface();
    // A pick waits on the drawing program for as long as the person takes:
    // a window uncovered meanwhile must not stay empty.
    SetRemoteWaitHook(PaintWaitingWindows);
    // Requests to the drawing program that wait for no answer are held until
    // the next one that does: before the program waits on the person, they
    // go, so that the drawing shows what the person is asked about.
    SetBeforeWaitHandler(FlushRemoteCalls);
}

void StopProgramLibrary()
{
    SetBeforeWaitHandler(nullptr);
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
