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

// Makes the windows, owned by the application (the libraries started). The
// dialogs are made by Make (the real ones when empty) and installed; the
// caller holds them and frees them after uninstalling them.
std::unique_ptr<TWindowDialogs> MakeProgramWindows(const TProgramDialogsMaker& Make = {});
