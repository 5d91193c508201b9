#include "ui/foundation/Foundation.h"

#include "platform/rtl/StartUp.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLocalizer.h"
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
        {StartControlUtilities, StopControlUtilities},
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
