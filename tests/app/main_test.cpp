// The program's start: with no display it can be shown on, the window
// system's own check names the problem and the program fails.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "tests/support/TestSupport.h"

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

}  // namespace
