// Handing files and links to the desktop's opener.
#include "platform/shell/ShellOpen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "tests/support/TestSupport.h"

using testsupport::EnvScope;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// A stand-in opener on PATH that writes each argument it receives on a line
// of its own into a file, and then a line "end".
class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFileBytes(dir.File("xdg-open"),
                       "#!/bin/sh\nout=\"" + dir.File("args") + "\"\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                       "echo end >> \"$out.tmp\"; mv \"$out.tmp\" \"$out\"\n");
        chmod(dir.File("xdg-open").c_str(), 0755);
        path.emplace("PATH", dir.Path() + ":/usr/bin:/bin");
    }
    // What the opener received, once it has finished.
    std::string Received()
    {
        for (int i = 0; i < 2000 && access(dir.File("args").c_str(), F_OK) != 0; ++i) usleep(5000);
        std::string got = ReadFileBytes(dir.File("args"));
        unlink(dir.File("args").c_str());
        return got;
    }
    TempDir dir;
    std::optional<EnvScope> path;
};

TEST_F(ShellOpenTest, TheTargetArrivesAsOneArgumentLetterByLetter)
{
    const String injected = "a\"b'c $(touch " + dir.File("x") + ") `y`;z.xlsx";
    struct Case {
        String target, received;
    } const cases[] = {
        {"/tmp/钻孔 成果.xlsx", "/tmp/钻孔 成果.xlsx\nend\n"},
        {injected, injected + "\nend\n"},
        {"https://example.org/help?a=1&b=2", "https://example.org/help?a=1&b=2\nend\n"},
        // A name that looks like an option stays a file.
        {"-h.xlsx", "./-h.xlsx\nend\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_TRUE(ShellOpen(c.target));
        EXPECT_EQ(Received(), c.received);
    }
    EXPECT_NE(access(dir.File("x").c_str(), F_OK), 0) << "the name ran as a command";
}

TEST_F(ShellOpenTest, NoOpenerOrNoTargetAnswersFalse)
{
    EXPECT_FALSE(ShellOpen(""));
    EnvScope none("PATH", dir.File("nothing-here"));
    EXPECT_FALSE(ShellOpen("/tmp/a.xlsx"));
}

// The opener's answer: one that finds no program for the target ends at once
// with a failing status, as xdg-open does on a desktop without a browser;
// one that keeps running has started the program, which may hold it.
TEST_F(ShellOpenTest, AnOpenerThatFindsNoProgramAnswersFalse)
{
    struct Case {
        const char* name;
        const char* script;
        bool opened;
    } const cases[] = {
        {"no program for it", "#!/bin/sh\necho \"xdg-open: no method available\" >&2\nexit 3\n", false},
        {"opened", "#!/bin/sh\nexit 0\n", true},
        {"still running", "#!/bin/sh\nsleep 5\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir.File("xdg-open"), c.script);
        chmod(dir.File("xdg-open").c_str(), 0755);
        EXPECT_EQ(ShellOpen("/tmp/a.html"), c.opened);
    }
}

TEST_F(ShellOpenTest, AnInstalledOpenerTakesTheTargetsUntilItIsRemoved)
{
    std::vector<String> Opened;
    EXPECT_FALSE(SetShellOpener([&](const String& Target) {
        Opened.push_back(Target);
        return true;
    }));
    EXPECT_TRUE(ShellOpen("http://example.org/a b"));
    EXPECT_FALSE(ShellOpen(""));
    EXPECT_EQ(Opened, (std::vector<String>{"http://example.org/a b"}));
    EXPECT_TRUE(SetShellOpener(nullptr));
    ASSERT_TRUE(ShellOpen("/tmp/b.xlsx"));
    EXPECT_EQ(Received(), "/tmp/b.xlsx\nend\n");
}

}  // namespace
