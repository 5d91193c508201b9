#include "ui/editors/text/TextEditors.h"

#include "platform/rtl/StartUp.h"
#include "ui/editors/text/cxTextEdit.h"

namespace {

// In dependency order: each step may use every step above it. The masks and
// their engine keep nothing process-wide. Each editor's settings class is
// registered with its description and stays registered; the registry itself
// goes with the foundation.
TStartSequence& Steps()
{
    static TStartSequence steps{
        {&RegisterTextEditProperties, nullptr},
    };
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
