// Lorvane's entry: a display required, the fonts loaded, then the program
// block (app/ProgramBlock.cpp) run; a failure on its way in, which nobody
// else can report, is told on the error output after the block went back.

#include <cstdio>

#include "app/ProgramBlock.h"
#include "platform/win/Presenter.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"

int main()
{
    // Without a display the program can show nothing: the window system
    // names the problem and the program ends with an error.
    RequireDisplay("lorvane");
    LoadFontConfiguration();
    int status = 1;
    try {
        status = RunProgramBlock();
    } catch (const std::exception& e) {
        // Before the loop runs nobody else can report it: what ships with the
        // program is missing or damaged.
        std::fprintf(stderr, "lorvane: %s\n", e.what());
    }
    StopX11Presenter();
    ResetWindowSystem();
    return status;
}
