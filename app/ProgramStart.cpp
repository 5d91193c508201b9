#include "app/ProgramStart.h"

#include "platform/controls/Forms.h"
#include "ui/startup/UserInterface.h"

void StartProgramLibrary()
{
    StartControls();
    StartUserInterface();
}

void StopProgramLibrary()
{
    StopUserInterface();
    StopControls();
}
