#include "ui/editors/value/ValueEditors.h"

#include "platform/rtl/StartUp.h"
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxSpinEdit.h"

namespace {

// In dependency order: each step may use every step above it. The editors'
// registrations join here as they come.
TStartSequence& Steps()
{
    static TStartSequence steps{
        {InitCheckMarkMask, FreeCheckMarkMask},
        {RegisterSpinEditProperties, nullptr},
        {RegisterButtonEditProperties, nullptr},
    };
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
