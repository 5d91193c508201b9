#include "ui/editors/text/TextEditors.h"

#include "platform/rtl/StartUp.h"

namespace {

// In dependency order: each step may use every step above it. The masks and
// their engine keep nothing process-wide; the editors' registrations join
// here as they come.
TStartSequence& Steps()
{
    static TStartSequence steps{};
    return steps;
}

}  // namespace

void StartTextEditors()
{
    Steps().Start();
}

void StopTextEditors()
{
    Steps().Stop();
}
