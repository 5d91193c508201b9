#include "app/ProgramStart.h"

#include "platform/controls/Forms.h"
#include "platform/theme/Theme.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/foundation/Foundation.h"
#include "ui/pages/painters/Pages.h"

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

void StartUserInterface()
{
    StartThemeProvider();
    StartFoundation();
    StartPages();
    StartTextEditors();
    StartValueEditors();
}

void StopUserInterface()
{
    // The windows go first, while the styles and painters they use still live.
    if (Application) Application->DestroyComponents();
    StopValueEditors();
    StopTextEditors();
    StopPages();
    StopFoundation();
    StopThemeProvider();
}
