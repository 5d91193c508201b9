#pragma once
// The start and end of the user-interface foundation's process-wide objects.
// The program and the tests call StartFoundation after the platform
// (StartControls, StartThemeProvider) and the data folder, and StopFoundation
// before them.

void StartFoundation();
void StopFoundation();
