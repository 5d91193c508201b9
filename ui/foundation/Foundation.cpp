#include "ui/foundation/Foundation.h"

#include "platform/rtl/StartUp.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

// In dependency order: each step may use every step above it.
TStartSequence& Steps()
{
    static TStartSequence steps{
        {StartThemeManager, StopThemeManager},
        {StartGraphicsUtilities, StopGraphicsUtilities},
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
