#pragma once
// The start and end of the page controls' process-wide objects: the tab
// styles in their factory, the colours they derive from the system's and the
// screen canvas they measure captions on. The program and the tests call
// StartPages after the user-interface foundation (StartFoundation), so that
// a restart under another colour scheme takes the new colours, and StopPages
// before StopFoundation.

void StartPages();
void StopPages();
