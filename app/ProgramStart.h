#pragma once
// The start and end of the libraries the program's windows stand on, in one
// order: the controls, then the user interface over them (the theme
// provider, the foundation, the page controls, the text and value editors).
// Stopping runs it backwards.

void StartProgramLibrary();
void StopProgramLibrary();
// The user interface alone, over controls already started; stopping it
// frees every window still there first, while the styles they use live.
void StartUserInterface();
void StopUserInterface();
