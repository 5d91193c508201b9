#pragma once
// The start and end of the libraries the program's windows stand on, in one
// order: the controls, then the whole user interface over them
// (ui/startup/UserInterface.h). Stopping runs it backwards.

void StartProgramLibrary();
void StopProgramLibrary();
