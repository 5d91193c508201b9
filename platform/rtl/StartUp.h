#pragma once
// The start and end of a folder's process-wide objects. Each folder offers one
// Start and one Stop routine built on a step list: steps start in the listed
// order and stop in the reverse order, so a step may rely on every step above
// it while it lives. The program and each folder's tests call the folders'
// routines in one order (the platform's StartControls first) and stop them in
// reverse, never by the order of static initialisers.

#include <cstddef>
#include <initializer_list>
#include <vector>

struct TStartStep {
    void (*Start)();
    void (*Stop)();   // nullptr: nothing to undo
};

class TStartSequence {
public:
    TStartSequence(std::initializer_list<TStartStep> Steps) : FSteps(Steps) {}

    bool IsStarted() const { return FStarted > 0; }

    // Starts every step once; a second call does nothing. A step that fails
    // stops the steps already started, in reverse, and its error goes on.
    void Start();
    // Stops the started steps, last first. A step that fails does not keep the
    // others alive: every step stops, then the first error goes on.
    void Stop();

private:
    void StopStarted(bool PassErrorOn);

    std::vector<TStartStep> FSteps;
    std::size_t FStarted = 0;
};
