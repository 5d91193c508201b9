#include "ui/foundation/Foundation.h"

#include "platform/rtl/StartUp.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxEditPaintUtils.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/foundation/cxFormatController.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/cxStyles.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

// In dependency order: each step may use every step above it.
TStartSequence& Steps()
{
    static TStartSequence steps{
        // Nothing fills the localizer's lists at start; a localizer that did
        // leaves them to be freed at the end.
        {[] {}, FreeLocalizerLists},
        {StartThemeManager, StopThemeManager},
        {StartGraphicsUtilities, StopGraphicsUtilities},
        {StartLookAndFeelPainters, StopLookAndFeelPainters},
        {StartLookAndFeels, StopLookAndFeels},
        {StartControlUtilities, StopControlUtilities},
        {StartStyles, StopStyles},
        {StartContainerUnit, StopContainerUnit},
        // The brush cache joins the palette listeners the look-and-feels brought.
        {StartEditPaintUtilities, StopEditPaintUtilities},
        {StartEditPropertiesUnit, StopEditPropertiesUnit},
        // The default controller of editor styles, the containers' default.
        {StartEditStyleUnit, StopEditStyleUnit},
        // The format controller is made on first use; its hidden window goes
        // before the window system does.
        {[] {}, FreeFormatController},
    };
    return steps;
}

}  // namespace

void StartFoundation()
{
    Steps().Start();
}

void StopFoundation()
{
    Steps().Stop();
}
