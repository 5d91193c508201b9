#include "ui/pages/painters/Pages.h"

#include "platform/rtl/StartUp.h"
#include "ui/pages/cxPC.h"
#include "ui/pages/painters/cxPCPainters.h"

namespace {

// In dependency order: each step may use every step above it.
TStartSequence& Steps()
{
    static TStartSequence steps{
        // The styles in the order the factory searches, with their colours.
        {StartPagePainters, StopPagePainters},
        // Known by name to the readers of form streams.
        {RegisterPageClasses, UnregisterPageClasses},
    };
    return steps;
}

}  // namespace

void StartPages()
{
    Steps().Start();
}

void StopPages()
{
    Steps().Stop();
}
