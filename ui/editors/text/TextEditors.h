#pragma once
// The start and end of the text editors' process-wide objects. The program
// and the tests call StartTextEditors after the user-interface foundation
// (StartFoundation) and StopTextEditors before StopFoundation.

void StartTextEditors();
void StopTextEditors();
