#pragma once
// The windows of the program block, made in its order under the program's
// title: the main window with its controls, the two correction-table windows,
// then behind the splash the dialogs, installed as the program's. The program
// and its start benchmark make them by this one routine, so what is measured
// is what runs.

#include <functional>
#include <memory>

#include "app/ProgramWindows.h"

// Makes the program's dialogs, owned by Owner: the real windows, or a caller's
// kind of them (the benchmark answers the project chooser itself).
using TProgramDialogsMaker = std::function<std::unique_ptr<TWindowDialogs>(TComponent* Owner)>;

// Called with the name of each start-up step before it is taken ("stand-ins",
// "library", "main window", "correction tables", "splash", "dialogs",
// "splash hidden", "loop"); a test fails one there.
using TStartStepHook = std::function<void(const char* Step)>;

// Makes the windows, owned by the application (the libraries started). The
// dialogs are made by Make (the real ones when empty) and installed; the
// caller holds them and frees them after uninstalling them. A correction
// table whose file is damaged is said in a box; the start goes on.
std::unique_ptr<TWindowDialogs> MakeProgramWindows(const TProgramDialogsMaker& Make = {}, const TStartStepHook& Hook = {});

// The program's run: the stand-ins registered, the libraries started, the
// windows made, the loop, and the way back. A failure at any step of the way
// in goes back the same one way the loop's end does, each step taken undone
// last first (the windows freed while the libraries they use still live),
// and then goes on to the caller. Answers the exit status: 1 when the
// start-up refused the program folder and asked to end.
int RunProgramBlock(const TStartStepHook& Hook = {});
