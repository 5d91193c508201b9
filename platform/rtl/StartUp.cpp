/*
 * Runs a step list forwards and unwinds it backwards, with FStarted marking how many steps from
 * the front are live.
 */
#include "platform/rtl/StartUp.h"

#include <exception>

#include "platform/rtl/ScopeGuard.h"

void TStartSequence::Start()
{
    if (IsStarted()) return;
    // The failing step's error is the one worth telling; the undo keeps quiet.
    auto undo = guard::on_failure([&] { StopStarted(false); });
    for (const TStartStep& step : FSteps) {
        step.Start();
        // Counted only once Start has returned, so the undo skips the step that failed.
        ++FStarted;
    }
}

void TStartSequence::Stop()
{
    StopStarted(true);
}

void TStartSequence::StopStarted(bool PassErrorOn)
{
    std::exception_ptr first;
    while (FStarted > 0) {
        // Lowered before the call, so a step whose Stop throws is not stopped again.
        const TStartStep& step = FSteps[--FStarted];
        if (!step.Stop) continue;
        try {
            step.Stop();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first && PassErrorOn) std::rethrow_exception(first);
}
