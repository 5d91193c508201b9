#include "platform/shell/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <thread>
#include <vector>

extern char** environ;

namespace {

// How long the opener is given to say that it found no program.
constexpr int kOpenerAnswersWithinMs = 1500, kOpenerPollMs = 10;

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
    // An opener that finds no program for the target says so at once, by
    // ending with a failing status: the caller tells the person. One still
    // running after a moment has started the program, and may live as long
    // as that program does.
    for (int waited = 0; waited < kOpenerAnswersWithinMs; waited += kOpenerPollMs) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR) return true;
        usleep(kOpenerPollMs * 1000);
    }
    // A thread of its own collects it, so that no finished opener is left behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
