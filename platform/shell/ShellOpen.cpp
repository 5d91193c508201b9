#include "platform/shell/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include <thread>
#include <vector>

extern char** environ;

namespace {

TShellOpener& InstalledOpener()
{
    static TShellOpener Opener;
    return Opener;
}

}  // namespace

TShellOpener SetShellOpener(TShellOpener Opener)
{
    TShellOpener Previous = std::move(InstalledOpener());
    InstalledOpener() = std::move(Opener);
    return Previous;
}

bool ShellOpen(const String& Target)
{
    if (Target.empty()) return false;
    if (InstalledOpener()) return InstalledOpener()(Target);
    String argument = Target;
    if (argument[0] == '-') argument = "./" + argument;
    String program = "xdg-open";
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The opener may live as long as the program it starts; a thread of its
    // own collects it, so that no finished opener is left behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
