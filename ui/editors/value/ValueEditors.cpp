#include "ui/editors/value/ValueEditors.h"

#include "platform/rtl/StartUp.h"

namespace {

// In dependency order: each step may use every step above it. The editors'
// registrations join here as they come.
TStartSequence& Steps()
{
    static TStartSequence steps{};
    return steps;
}

}  // namespace

void StartValueEditors()
{
    Steps().Start();
}

void StopValueEditors()
{
    Steps().Stop();
}
