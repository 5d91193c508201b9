#pragma once
// A private X server for the tests that show real windows: an Xvfb of its
// own (and a window manager only when a test asks for one), the helper
// programs of the desktop run against it, and bounded waits for what the
// server does when it gets round to it. A missing Xvfb fails the test that
// needs it: the test programs' dependencies install it.

#include <functional>
#include <string>
#include <vector>

struct _XDisplay;   // Xlib's Display

namespace testsupport {

// Sets an environment variable for a scope (nullptr unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};

// Calls step, then asks done, until done answers true or limitMs of real
// time have passed; answers done's last word. The pause between looks only
// spares the machine: correctness never rests on it.
bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000,
               const std::function<void()>& step = nullptr);

// Whether a window manager has taken the window on (it marks the window's
// WM_STATE). The display and window are Xlib's, kept opaque here.
bool ManagedByWindowManager(_XDisplay* display, unsigned long window);

class XServer {
public:
    struct Options {
        int Width = 800, Height = 600;
        bool WindowManager = false;   // openbox, ready before the constructor returns
    };
    XServer() : XServer(Options{}) {}
    // Throws std::runtime_error naming what is missing or failed.
    explicit XServer(const Options& options);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Name() const { return name_; }   // ":N"

    // Runs a program against this server and answers what it wrote to
    // standard output; input goes to its standard input. While it runs, pump
    // is called between looks (the program under test must answer the
    // helper, as for a paste). Throws std::runtime_error when it does not end
    // within limitMs or ends with a non-zero status.
    std::string Run(const std::vector<std::string>& argv, const std::function<void()>& pump = nullptr,
                    const std::string& input = std::string(), int limitMs = 20000);
    // Starts a program against this server that goes on by itself (a
    // clipboard owner); it is ended with the server.
    void Start(const std::vector<std::string>& argv, const std::string& input = std::string());
    // Gives each key symbol a key of its own on the keyboard (keys that had
    // none), so that a key press of it needs no remapping in between (which
    // a client reading its events late would miss). Throws std::runtime_error
    // when the keyboard has too few free keys.
    void BindKeySyms(const std::vector<unsigned long>& syms);
    // Stops the window manager (true) or lets it go on (false): what the
    // program asks of it meanwhile waits until then, as on a loaded machine
    // where the manager follows late. Throws std::runtime_error when the
    // server runs none.
    void HoldWindowManager(bool hold);

private:
    int Spawn(const std::vector<std::string>& argv, int in, int out);
    std::string name_;
    int serverPid_ = 0;
    int windowManagerPid_ = 0;
    std::vector<int> helpers_;
};

}  // namespace testsupport
