#include "ui/startup/UserInterface.h"

#include "platform/classes/ClassRefs.h"
#include "platform/controls/Forms.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/StartUp.h"
#include "platform/theme/Theme.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/extra/lists/RzChkLst.h"
#include "ui/extra/oldedit/dxEditStyles.h"
#include "ui/extra/shell/cxShellCommon.h"
#include "ui/extra/skin/suiMenu.h"
#include "ui/foundation/Foundation.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/filter/cxFilterControl.h"
#include "ui/grid/filter/cxFilterControlUtils.h"
#include "ui/navbar/NavBar.h"
#include "ui/pages/painters/Pages.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

namespace {

// A form holds its data sources as components of its own, which grids,
// lookups and editors name: a form stream makes them by their class name.
void RegisterDataSources() { RegisterClass(ClassOf<TDataSource>()); }
void UnregisterDataSources() { UnRegisterClass(ClassOf<TDataSource>()); }

// A folder above may rely on every folder listed before it while it lives.
TStartSequence& Sequence()
{
    static TStartSequence sequence{
        {StartThemeProvider, StopThemeProvider},
        {RegisterDataSources, UnregisterDataSources},
        {StartFoundation, StopFoundation},
        {StartPages, StopPages},
        {StartNavBar, StopNavBar},
        {StartTextEditors, StopTextEditors},
        {StartValueEditors, StopValueEditors},
        // The grid's cursors, its hit-test pool and its list of view classes.
        {StartGrid, StopGrid},
        // The filter's helpers are registered per value-editor class.
        {StartFilterHelpers, StopFilterHelpers},
        {StartFilterControl, StopFilterControl},
        // Value-type names of the in-place items' data bindings.
        {StartInplaceContainer, StopInplaceContainer},
        {StartVerticalGrid, StopVerticalGrid},
        {ShellCommonStartup, ShellCommonShutdown},
        // The check mark every skinned popup menu shares.
        {StartSkins, StopSkins},
        // The older editors' default style controller and shadow brush.
        {StartOldEditors, StopOldEditors},
        {StartListControls, StopListControls},
    };
    return sequence;
}

}  // namespace

void StartUserInterface() { Sequence().Start(); }

void StopUserInterface()
{
    // The windows go first, while the styles and painters they use still live.
    if (Application) Application->DestroyComponents();
    Sequence().Stop();
}

bool IsUserInterfaceStarted() { return Sequence().IsStarted(); }
