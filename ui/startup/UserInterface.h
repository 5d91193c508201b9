#pragma once
// The start and end of every user-interface folder, in one order: the theme
// provider, the foundation, the page controls, the navigation bar, the text
// and value editors, the data grid and its filter, the vertical grid and its
// container, the shell controls, the older editors. Stopping runs the same
// list backwards. The program and the fixtures of every test above the
// editors call these two, over controls already started (StartControls),
// never the folders' own routines one by one.

void StartUserInterface();
// Frees every window still there first, while the styles and painters they
// use still live, then stops the folders last first.
void StopUserInterface();
bool IsUserInterfaceStarted();
