#pragma once
// The start and end of the libraries the program's windows stand on, in one
// order: the controls, then the whole user interface over them
// (ui/startup/UserInterface.h). Stopping runs it backwards. While started, a
// call that waits on the drawing program keeps the windows painted.

void StartProgramLibrary();
void StopProgramLibrary();

// Paints every window that needs it and does nothing else: input stays queued
// for after, so no command runs inside the one that waits on the drawing program.
void PaintWaitingWindows();
