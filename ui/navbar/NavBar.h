#pragma once
// The navigation bar's part of the program's start and end, after the
// foundation's: GDI+ offered as "gdiplus.dll", the shell's style function
// looked up; at the end the bar's binding shuts GDI+ down before the module
// goes.

void StartNavBar();
void StopNavBar();
