// The program's start: with no display it can be shown on, the window
// system's own check names the problem and the program fails; on a display,
// a program folder without its template database, or projects that have no
// folder to go to, are told and the program fails too.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

namespace {

struct Outcome {
    int Status;
    std::string Errors;
};

// Runs the built program with the given DISPLAY setting; its error output is kept.
Outcome RunProgram(const std::string& display)
{
    testsupport::TempDir dir;
    std::string errors = dir.File("stderr");
    std::string env = display.empty() ? "env -u DISPLAY" : "env DISPLAY='" + display + "'";
    std::string command = env + " '" + testsupport::ProgramDir() + "/lorvane' 2>'" + errors + "' >/dev/null";
    int status = std::system(command.c_str());
    return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadFileBytes(errors)};
}

TEST(Program, WithoutADisplayItSaysWhyAndFails)
{
    struct Case {
        const char* display;
        const char* message;
    };
    const Case cases[] = {
        {"", "lorvane: cannot show windows: no display (DISPLAY is not set)\n"},
        // A display that is named but cannot be opened is no display either.
        {":987", "lorvane: cannot show windows: cannot open display \":987\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        Outcome o = RunProgram(c.display);
        EXPECT_EQ(o.Status, 1);
        EXPECT_EQ(o.Errors, c.message);
    }
}

// The arguments are read before anything starts: --help and --version
// print the usage and the version and end well, on a display or not; any
// other argument is refused with the usage.
TEST(Program, HelpAndVersionArePrintedAndAnUnknownOptionRefused)
{
    const struct {
        const char* Args;
        int Status;
        const char* Out;
        const char* Errors;
    } cases[] = {
        {"--help", 0, "usage: lorvane [--help | --version]\nlorvane 2011β\n", ""},
        {"-h", 0, "usage: lorvane [--help | --version]\nlorvane 2011β\n", ""},
        {"--version", 0, "usage: lorvane [--help | --version]\nlorvane 2011β\n", ""},
        {"--bogus", 2, "", "lorvane: unknown option \"--bogus\"\nusage: lorvane [--help | --version]\n"},
        {"剖面.hdb", 2, "", "lorvane: unknown option \"剖面.hdb\"\nusage: lorvane [--help | --version]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args);
        testsupport::TempDir dir;
        const std::string out = dir.File("stdout"), errors = dir.File("stderr");
        // A display that cannot be opened: the arguments answer before it is looked for.
        const std::string command = "env DISPLAY=':987' '" + testsupport::ProgramDir() + "/lorvane' '" + c.Args +
                                    "' >'" + out + "' 2>'" + errors + "'";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.Status);
        EXPECT_EQ(testsupport::ReadFileBytes(out), c.Out);
        EXPECT_EQ(testsupport::ReadFileBytes(errors), c.Errors);
    }
}

// The program's window of that title, once it shows on the server.
std::string WaitForWindow(testsupport::XServer& server, const std::string& title)
{
    std::string id;
    testsupport::WaitUntil([&] {
        try {
            id = server.Run({"xdotool", "search", "--name", title});
        } catch (const std::runtime_error&) {
            id.clear();
        }
        return !id.empty();
    });
    return id.substr(0, id.find('\n'));
}

// A program folder without its template database, or a user's data folder
// where the projects' folder cannot be made: the box says so, Enter answers
// it and the program ends with a failure, never entering its loop.
TEST(Program, WhatItCannotStartWithoutIsToldAndItFails)
{
    struct Case {
        const char* what;
        bool database;     // data.mdb ships beside the program
        bool dataBlocked;  // a file stands where the projects' folder goes
    };
    const Case cases[] = {
        {"no template database", false, false},
        {"no projects folder", true, true},
    };
    testsupport::XServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        // A program folder of its own: the program and what ships beside it.
        const std::string folder = dir.Path() + "/program", shipped = testsupport::ProgramDir();
        const std::string skip = c.database ? "*/lorvane" : "*/lorvane|*/data.mdb";
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "' && cp '" + shipped + "/lorvane' '" + folder +
                               "/' && for f in '" + shipped + "'/*; do case \"$f\" in " + skip + ") ;; *) ln -s \"$f\" '" +
                               folder + "/';; esac; done")
                                  .c_str()),
                  0);
        const std::string user = dir.Path() + "/userdata";
        if (c.dataBlocked) {
            ForceDirectories(user + "/lorvane");
            testsupport::WriteFileBytes(user + "/lorvane/Data", "not a folder");
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("DISPLAY", server.Name().c_str(), 1);
            setenv("XDG_DATA_HOME", user.c_str(), 1);
            setenv("LORVANE_REGISTRY_DIR", (dir.Path() + "/registry").c_str(), 1);
            if (!freopen("/dev/null", "w", stderr)) _exit(126);
            execl((folder + "/lorvane").c_str(), "lorvane", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The box names what is missing; Enter answers it.
        const std::string box = WaitForWindow(server, "洛凡\\[Lorvane\\]");
        ASSERT_FALSE(box.empty());
        server.Run({"xdotool", "windowfocus", "--sync", box});
        server.Run({"xdotool", "key", "Return"});
        int status = 0;
        const bool ended = testsupport::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(ended);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // The projects' folder is made in the user's data folder, not beside the program.
        EXPECT_EQ(DirectoryExists(user + "/lorvane/Data"), !c.dataBlocked);
        EXPECT_FALSE(DirectoryExists(folder + "/Data"));
    }
}

}  // namespace
