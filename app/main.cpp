// Lorvane's entry: the arguments read, a display required, the fonts loaded,
// then the program block (app/ProgramBlock.cpp) run; a failure on its way in,
// which nobody else can report, is told on the error output after the block
// went back.

#include <cstdio>
#include <optional>
#include <string>

#include "app/ProgramBlock.h"
#include "app/ProgramVersion.h"
#include "platform/win/Presenter.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"

namespace {

// The arguments, read before anything starts: the program takes none but
// these two. Answers the exit status when the program is to end at once.
std::optional<int> ReadArguments(int argc, char** argv)
{
    const auto usage = [](std::FILE* To) { std::fprintf(To, "usage: lorvane [--help | --version]\n"); };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "--version") {
            usage(stdout);
            std::printf("lorvane %s\n", kProgramVersion);
            return 0;
        }
        std::fprintf(stderr, "lorvane: unknown option \"%s\"\n", argv[i]);
        usage(stderr);
        return 2;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> status = ReadArguments(argc, argv)) return *status;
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
