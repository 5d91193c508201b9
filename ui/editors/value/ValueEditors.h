#pragma once
// The start and end of the value editors' process-wide objects. The program
// and the tests call StartValueEditors after the user-interface foundation
// (StartFoundation) and StopValueEditors before StopFoundation.

void StartValueEditors();
void StopValueEditors();
