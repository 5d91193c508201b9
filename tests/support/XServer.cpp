#include "tests/support/XServer.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
}

bool WaitUntil(const std::function<bool()>& done, int limitMs, const std::function<void()>& step)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (step) step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

namespace {

void Terminate(int pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // A helper the test holds stopped ends too.
    kill(pid, SIGCONT);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

bool ManagedByWindowManager(Display* d, unsigned long w)
{
    Atom wmState = XInternAtom(d, "WM_STATE", False), type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(d, w, wmState, 0, 2, False, wmState, &type, &format, &n, &after, &data) ==
                     Success &&
                 n > 0;
    if (data) XFree(data);
    return found;
}

namespace {

bool HasRootProperty(Display* d, const char* name)
{
    Atom atom = XInternAtom(d, name, True);
    if (atom == None) return false;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(d, DefaultRootWindow(d), atom, 0, 1, False, AnyPropertyType, &type, &format, &n,
                                    &after, &data) == Success &&
                 type != None;
    if (data) XFree(data);
    return found;
}

// The window manager announces itself early in its start; it lists its
// clients once it manages windows, and only then is a window mapped by a
// test sure to be taken on.
bool HasWindowManager(Display* d)
{
    return HasRootProperty(d, "_NET_SUPPORTING_WM_CHECK") && HasRootProperty(d, "_NET_CLIENT_LIST");
}

// Even once it lists its clients, a window manager that is still starting
// can leave a window mapped at that moment unmanaged for good (seen with
// openbox on a loaded machine). A probe window it has taken on shows that
// its event loop runs; a probe it left alone is made again.
bool TakesWindowsOn(Display* d)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        ::Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(d, probe);
        XSync(d, False);
        bool taken = WaitUntil([&] { return ManagedByWindowManager(d, probe); }, 3000);
        XDestroyWindow(d, probe);
        XSync(d, False);
        if (taken) return true;
    }
    return false;
}

}  // namespace

XServer::XServer(const Options& options)
{
    const std::string bin = "/usr/bin/Xvfb";
    if (access(bin.c_str(), X_OK) != 0)
        throw std::runtime_error("Xvfb is not installed (" + bin + "): scripts/install-deps installs it");
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");
    // The server picks a free display number itself (-displayfd), so that
    // parallel tests and other servers never meet, and does not reset when
    // its first client leaves.
    std::string screen = std::to_string(options.Width) + "x" + std::to_string(options.Height) + "x24";
    int writeEnd = fcntl(fds[1], F_DUPFD, 3);   // without close-on-exec, for the server
    serverPid_ = Spawn({bin, "-displayfd", std::to_string(writeEnd), "-screen", "0", screen, "-nolisten", "tcp",
                        "-noreset"},
                       -1, -1);
    close(writeEnd);
    close(fds[1]);
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        Terminate(serverPid_);
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number;
    Display* d = XOpenDisplay(name_.c_str());
    if (!d) {
        Terminate(serverPid_);
        throw std::runtime_error("cannot open the display of Xvfb " + name_);
    }
    // A key a test presses is one key, however long a loaded machine takes
    // between its press and its release: held past the repeat delay, the
    // server would type it again (a Down more in a menu chooses the next item).
    XAutoRepeatOff(d);
    XSync(d, False);
    if (options.WindowManager) {
        windowManagerPid_ = Spawn({"/usr/bin/openbox", "--sm-disable"}, -1, -1);
        helpers_.push_back(windowManagerPid_);
        bool ready = WaitUntil([&] { return HasWindowManager(d); }) && TakesWindowsOn(d);
        if (!ready) {
            XCloseDisplay(d);
            for (int pid : helpers_) Terminate(pid);
            Terminate(serverPid_);
            throw std::runtime_error("the window manager (openbox) did not start on " + name_);
        }
    }
    XCloseDisplay(d);
}

void XServer::HoldWindowManager(bool hold)
{
    if (windowManagerPid_ <= 0) throw std::runtime_error("no window manager runs on " + name_);
    kill(windowManagerPid_, hold ? SIGSTOP : SIGCONT);
}

XServer::~XServer()
{
    for (int pid : helpers_) Terminate(pid);
    Terminate(serverPid_);
}

int XServer::Spawn(const std::vector<std::string>& argv, int in, int out)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    if (!name_.empty()) env.push_back("DISPLAY=" + name_);
    std::vector<char*> envp, args;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = argv;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (in >= 0) posix_spawn_file_actions_adddup2(&fa, in, 0);
    else posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&fa, out, 1);
    else posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    return pid;
}

namespace {

// A pipe for a child's standard input, filled and closed at once (the texts
// here are small, well within a pipe's buffer).
int InputPipe(const std::string& input)
{
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    if (!input.empty() && write(p[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        close(p[0]);
        close(p[1]);
        throw std::runtime_error("cannot write a helper's input");
    }
    close(p[1]);
    return p[0];
}

}  // namespace

std::string XServer::Run(const std::vector<std::string>& argv, const std::function<void()>& pump,
                         const std::string& input, int limitMs)
{
    int in = InputPipe(input);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in);
        throw std::runtime_error("cannot make a pipe");
    }
    int pid = 0;
    try {
        pid = Spawn(argv, in, out[1]);
    } catch (...) {
        close(in);
        close(out[0]);
        close(out[1]);
        throw;
    }
    close(in);
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string text;
    int status = 0;
    bool ended = false;
    auto drain = [&] {
        char buf[4096];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    };
    bool inTime = WaitUntil(
        [&] {
            drain();
            if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
            return ended;
        },
        limitMs, pump);
    drain();
    close(out[0]);
    if (!inTime) {
        Terminate(pid);
        throw std::runtime_error(argv[0] + " did not end within " + std::to_string(limitMs) + " ms");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " failed (status " + std::to_string(status) + ")");
    return text;
}

void XServer::BindKeySyms(const std::vector<unsigned long>& syms)
{
    Display* d = XOpenDisplay(name_.c_str());
    if (!d) throw std::runtime_error("cannot open display " + name_);
    int first = 0, last = 0, per = 0;
    XDisplayKeycodes(d, &first, &last);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(first), last - first + 1, &per);
    size_t next = 0;
    for (int code = last; code >= first && next < syms.size(); --code) {
        const KeySym* row = map + static_cast<size_t>(code - first) * per;
        if (std::any_of(row, row + per, [](KeySym k) { return k != NoSymbol; })) continue;
        KeySym sym = syms[next++];
        XChangeKeyboardMapping(d, code, 1, &sym, 1);
    }
    XFree(map);
    XSync(d, False);
    XCloseDisplay(d);
    if (next < syms.size()) throw std::runtime_error("too few free keys on display " + name_);
}

void XServer::Start(const std::vector<std::string>& argv, const std::string& input)
{
    int in = InputPipe(input);
    try {
        helpers_.push_back(Spawn(argv, in, -1));
    } catch (...) {
        close(in);
        throw;
    }
    close(in);
}

}  // namespace testsupport
