// The start and stop of the user interface as the shell controls' thread
// checks see it: only the folders beneath the shell controls, so that the
// program under ThreadSanitizer builds no more than those folders. The
// tests call these as they call the whole interface's in the usual build.
#include "platform/controls/Forms.h"
#include "platform/rtl/StartUp.h"
#include "platform/theme/Theme.h"
#include "ui/extra/shell/cxShellCommon.h"
#include "ui/foundation/Foundation.h"
#include "ui/startup/UserInterface.h"

namespace {

TStartSequence& ShellSequence()
{
    static TStartSequence sequence{
        {StartThemeProvider, StopThemeProvider},
        {StartFoundation, StopFoundation},
        {ShellCommonStartup, ShellCommonShutdown},
    };
    return sequence;
}

}  // namespace

void StartUserInterface() { ShellSequence().Start(); }

void StopUserInterface()
{
    if (Application) Application->DestroyComponents();
    ShellSequence().Stop();
}

bool IsUserInterfaceStarted() { return ShellSequence().IsStarted(); }
